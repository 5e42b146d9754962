// The writing steps of the case system's intake: cases and processes,
// the subject, persons and roles, operator, premises, terraces, opening
// hours, event, and the key of a minimal message. Nothing here commits.
#include <QMap>

#include "dmData.h"
#include "dmDataParent.h"
#include "dmHistory.h"
#include "dmProcesControl.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvxmllib.h"
#include "uDataSet.h"
#include "uExceptions.h"
#include "uLog.h"
#include "uSchrijfPoort.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"
#include "uZsDmsRequest.h"

namespace {

TZavDatabase& Db() { return *ZavDatabase; }
void LogDebug(const QString& Text) { GlobalLog->AddLog(ltDebug, Text); }
QString TF(bool Value) { return Value ? QStringLiteral("True") : QStringLiteral("False"); }
QString Datum(TDateTime Value) { return SqlDateTimeLiteral(dtInterbase, Value); }

// Raises EAssertionFailed with the given text. The writing steps use it for conditions that
// earlier steps should already have met, so a failure stops the step instead of adding a park
// reason.
void Check(bool Ok, const QString& Tekst) {
  if (!Ok) throw EAssertionFailed(Tekst);
}

TXmlNode ExtraElement(const TXmlNode& ExtraElementen, const QString& Naam) {
  return ZsDmsExtraElement(ExtraElementen, Naam);
}

// Reads one child of the person root of a stored person message, trimmed. The callers join these
// texts into an address, so stray blanks would otherwise end up in the middle of it.
QString PersoonWaarde(const TXmlDocument& Doc, const char* Naam) {
  return XmlNodeText(Doc.selectSingleNode(QStringLiteral("/person/") + QLatin1String(Naam))).trimmed();
}

}  // namespace

// Only ieTerras goes to TERRAS. Every other type, ieNone included, becomes a LOKALITEIT row. Just
// the counter of the table written to moves on, so the two numberings stay independent of each
// other.
void TInrichtingsElement::InsertIntoDb(int BedrijfID, int& Lokaliteitnummer, int& Terrasnummer) const {
  if (FIeType == ieTerras) {
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("insert into TERRAS (TERRASID, bedrijfnr, nummer, oppervlakte , "
                                                "beschrijving) values (%d      , %d       , %d    , %d          , "
                                                "'%s'      )"),
                                 Db().GetAnyID(QStringLiteral("GEN_TERRASID")), BedrijfID, Terrasnummer, FOppervlakte,
                                 SqlEscape(FNaam, 255)));
    ++Terrasnummer;
  } else {
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("insert into LOKALITEIT (lokaliteitid, bedrijfnr, nummer, oppervlakte , "
                                                "beschrijving) values (%d          , %d       , %d    , %d          , "
                                                "'%s')"),
                                 Db().GetAnyID(QStringLiteral("GEN_LOKALITEITID")), BedrijfID, Lokaliteitnummer,
                                 FOppervlakte, SqlEscape(FNaam, 255)));
    ++Lokaliteitnummer;
  }
}

// The order here is from, to, from, to, while the constructor takes both from-times before both
// to-times. Swapping arguments would compile, as all four are TDateTime.
void TOpeningstijden::InsertIntoDb(int BedrijfID) const {
  modDataParent->SetBedrijfOpTijden(FVan1, FTot1, FVan2, FTot2, BedrijfID, FDagnr);
}

// Walks the requested product types and gives each one that qualifies a process, a case, dates and
// a signal. A product that does not qualify is passed over, with a park reason added either at
// once or, for types sharing a main case, after the loop. It needs FSubjectID to be known, and
// leaves the event's case id in FZaakIDEvenement for InsertEvenement.
void TZsDmsRequest::StartProces(bool IsSubPersoon) {
  LogDebug(QStringLiteral("TZsDmsRequest.StartProces"));
  QMap<QString, int> hoofdzaken;
  QMap<QString, int> wijzigingen;
  for (const auto& [p, info] : FAangevraagdeProduktTypes) {
    // An entry without info counts as not requested.
    if (!info) continue;
    const int produkt = int(p);
    const QString beschrijving = modDataParent->GetProduktType(produkt);
    LogDebug(Fmt(QStringLiteral("Produkt: %s"), beschrijving));
    bool isApv = false;
    const QString code = GetProcesTypeCode(info->FEdgeCode, isApv);
    int procesID = -1;
    const bool heeftProces = modDataParent->SubjectHeeftProces(FSubjectID, produkt, procesID);
    // For process code bz5 the permit is looked up under product type 1 instead of the product's
    // own type; the process check above still uses the own type.
    const bool heeftVergunning =
        modDataParent->SubjectHeeftVergunning(FSubjectID, code == QLatin1String("bz5") ? 1 : produkt);
    // These two product types may run several times side by side for one subject, so they get a
    // new process each time and are exempt from the check on a running request below.
    const bool altijdNieuw = produkt == cpAPV || produkt == cpEvenementen;
    bool skip = false;
    if (info->FIsWijziging) {
      LogDebug(QStringLiteral("Aanvraag betreft wijziging."));
      // A change needs something to change: both an existing process and a valid permit. With
      // either one missing the product is skipped.
      skip = !(heeftProces && heeftVergunning);
      LogDebug(Fmt(QStringLiteral("skipThis: %s"), TF(skip)));
      if (info->FKrijgtHoofdzaak) {
        LogDebug(QStringLiteral("Aanvraag krijgt hoofdzaak (start meerdere zaken in ZAV)."));
        // Counts per external case type how many products passed the check. Adding 0 still creates
        // the map entry, and that entry is what the loop at the end looks for. Two products under
        // one type, one skipped and one passed, give 0 + 1 = 1 and no reason; both skipped give 0
        // and one shared reason.
        wijzigingen[info->FExternZaaktype] += skip ? 0 : 1;
      } else if (skip) {
        // Without a main case the product stands alone, so its reason is given here. The two tests
        // are separate, and a subject with neither process nor permit gets both reasons.
        if (!heeftProces)
          VoegParkeerRedenToe(Fmt(QStringLiteral("Wijziging %s aangevraagd, maar heeft geen proces."), beschrijving),
                              cPrkInhoudelijk);
        if (!heeftVergunning)
          VoegParkeerRedenToe(
              Fmt(QStringLiteral("Wijziging %s aangevraagd, maar heeft geen geldige vergunning."), beschrijving),
              cPrkInhoudelijk);
      }
    }
    if (skip) continue;
    bool isInAanvraag = false;
    modHistory->MakeTempHistory(FSubjectID, produkt, isInAanvraag, false);
    const int gebruiker = modData->Gebruikernummer();
    // For these types InsertProces runs twice, with a different fifth argument. The result of this
    // call is dropped; procesID comes from the call below.
    if (altijdNieuw) modData->InsertProces(true, FSubjectID, gebruiker, produkt, false, 0, false);
    // Otherwise an existing process is reused, with the procesID that SubjectHeeftProces filled
    // in, and only a subject without one gets a new row.
    if (!heeftProces || altijdNieuw)
      procesID = modData->InsertProces(true, FSubjectID, gebruiker, produkt, altijdNieuw, 0, false);
    // A second request for a product that is still running is parked, and no case is made for it.
    // The test comes before the zaak insert for that reason.
    if (modData->SubjectHeeftLopendProces(FSubjectID, produkt) && !altijdNieuw) {
      VoegParkeerRedenToe(Fmt(QStringLiteral("Heeft al een lopende aanvraag '%s'."), beschrijving), cPrkInhoudelijk);
      continue;
    }
    const int zaakID = Db().GetAnyID(QStringLiteral("GEN_ZAAKID"));
    QString zaaktype, zaaktypeBeschrijving;
    modDataParent->GetZaakType(info->FEdgeCode, zaaktype, zaaktypeBeschrijving);
    // The external key is stored twice, cut to 30 characters as registratienummer and to 40 as
    // externezaaksleutel. All cases of one message share that key, so a single case is found by
    // key and product type together, as UpdateProces does.
    Db().ExecuteSQLStatement(
        QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, registratienummer, produkttypenr, aanvraagdd, "
                       "externezaaksleutel, zaakinitiatornr, zaaktype) ") +
        Fmt(QStringLiteral("values (%d, %d, %d, '%s', %d, %s, '%s', 3, '%s')"), zaakID, FSubjectID, procesID,
            SqlEscape(FExterneZaaksleutel, 30), produkt, Datum(FAanvraagDatum), SqlEscape(FExterneZaaksleutel, 40),
            SqlEscape(zaaktype)));
    if (info->FKrijgtHoofdzaak) {
      // The first case started for an external case type becomes the main case of that type, and
      // it also refers to itself. If cases 501 and 502 are started for the same type, in that
      // order, both get hoofdzaaknr 501.
      if (!hoofdzaken.contains(info->FExternZaaktype)) hoofdzaken.insert(info->FExternZaaktype, zaakID);
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("update zaak set hoofdzaaknr = %d where zaakid = %d"),
                                   hoofdzaken.value(info->FExternZaaktype), zaakID));
    }
    // An exploitation request has its own reason text; the other products share the general one.
    const QString reden = produkt == cpExploitatie ? FRedenAanvraagEx : FRedenAanvraag;
    // Links the process to its new case. InsertEvenement later finds the process through this
    // zaaknr.
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("update proces set contactpersoon = '%s', aanvraagnaam = '%s', zaaknr = "
                                                "%d, redenaanvraag = '%s' where procesid = %d"),
                                 SqlEscape(FBriefaanhef, 80), SqlEscape(FBriefaanhef, 80), zaakID,
                                 SqlEscape(reden, 255), procesID));
    modProcesControl->RestartProces(FSubjectID, procesID, FAanvraagDatum, info->FEdgeCode, false);
    int termijn = modDataParent->GetMaxBehandeltijd(info->FEdgeCode, FHuidigGebied);
    // Only this product type gets an extension on top of the term. Business form 3 takes the
    // paracom setting, except for process code dh13, which adds a fixed 4; all other forms take
    // the general setting.
    if (produkt == cpDrankHoreca) {
      if (FOndernemingsvormnr != 3)
        termijn += TmodZavIniFile::IntInstellingByName(QStringLiteral("verlenging_behandeltijd"), FHuidigGebied);
      else if (code == QLatin1String("dh13"))
        termijn += 4;
      else
        termijn += TmodZavIniFile::IntInstellingByName(QStringLiteral("verlenging_behandeltijdparacom"), FHuidigGebied);
    }
    // Kept for InsertEvenement, which refuses to run without it.
    if (produkt == cpEvenementen) FZaakIDEvenement = zaakID;
    // A term of zero or more counts weeks, a negative one counts days. A term of 8 ends 56 days
    // after the request date; a term of -10 ends 10 days after it, because subtracting the
    // negative number adds the days.
    const TDateTime eind = termijn >= 0 ? FAanvraagDatum + 7.0 * termijn : FAanvraagDatum - termijn;
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("update proces set aanvraagdatum=%s, starttermijn=%s, eindtermijn=%s, "
                                                "gebruikernr=%d where procesid=%d"),
                                 Datum(FAanvraagDatum), Datum(FAanvraagDatum), Datum(eind), gebruiker, procesID));
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("insert into signal (signalid, procesnr, code) values (%d, %d, '%s')"),
                                 Db().GetAnyID(QStringLiteral("GEN_SIGNALID")), procesID,
                                 IsSubPersoon ? QStringLiteral("persoon") : QStringLiteral("bedrijf")));
  }
  // Products that share a main case are judged together: a reason is added only when none of the
  // products under an external case type passed the check, which is when its count is still 0.
  if (!wijzigingen.isEmpty()) {
    LogDebug(QStringLiteral("Sommige aanvragen starten meerdere zaken in ZAV."));
    for (auto it = wijzigingen.cbegin(); it != wijzigingen.cend(); ++it)
      if (it.value() == 0)
        VoegParkeerRedenToe(Fmt(QStringLiteral("Wijziging aangevraagd (extern zaaktype %s), maar geen bijbehorend "
                                               "product heeft proces en geldige vergunning."),
                                it.key()),
                            cPrkInhoudelijk);
  }
}

// Writes the data read from the message to the person or company row first, and then to the
// general SUBJECT row. The names and the subject kind settled in the first part are reused in the
// second, so the order matters.
void TZsDmsRequest::UpdateSubject(bool IsSubPersoon) {
  LogDebug(QStringLiteral("TZsDmsRequest.UpdateSubject"));
  if (IsSubPersoon) {
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("update subpersoon set aanvraagnaam = '%s' where subpersoonid = %d"),
                                 SqlEscape(FBriefhoofd, 80), FSubpersoonID));
  } else {
    // The subject name falls back on the statutory name, and then on a made-up name with the
    // subject's id.
    if (FSubjectNaam.isEmpty()) FSubjectNaam = FStatutaireNaam.trimmed();
    // Legal form 2 gets the made-up name even when a name was received. With subject 12 and
    // statutory name "Jansen", NAAM becomes "Extern subject 12" and HANDELSNAAM stays "Jansen".
    if (FSubjectNaam.isEmpty() || FRechtsvormNr == 2) FSubjectNaam = Fmt(QStringLiteral("Extern subject %d"), FSubjectID);
    // This must follow the two lines above: only then is the subject name certain to be filled, so
    // that the trade name is never written empty.
    if (FStatutaireNaam.isEmpty()) FStatutaireNaam = FSubjectNaam;
    // Each .arg binds to its own literal before the + joins them, so the numbering starts again at
    // %1 in the second literal. A new column needs its placeholder and its value on the same
    // literal.
    Db().ExecuteSQLStatement(
        QStringLiteral("UPDATE BEDRIJF SET STRAATNAAM = '%1', STRAATNUMMER = %2, STRAATLETTER = '%3', "
                       "POSTCODECIJFER = '%4', POSTCODELETTER = '%5', POSTCODE = '%6', "
                       "PLAATS = '%7', TELEFOONNUMMER = '%8', EMAILADRES = '%9', ")
            .arg(SqlEscape(FStraatnaam, 50))
            .arg(FHuisnummer)
            .arg(SqlEscape(FHuisnummerToevoeging, 15), SqlEscape(FPostcodeCijfer, 4), SqlEscape(FPostcodeLetter, 2),
                 SqlEscape(FPostcodeCijfer + FPostcodeLetter, 6), SqlEscape(FPlaatsnaam, 50),
                 SqlEscape(FTelefoonnummer, 15), SqlEscape(FEmailAdres, 80)) +
        QStringLiteral("NAAM = '%1', HANDELSNAAM = '%2', AANVRAAGNAAM = '%3', KVKNUMMER = '%4', "
                       "RECHTSVORMNR = %5, ONDERNEMINGSVORMNR = %6 WHERE BEDRIJFID = %7")
            .arg(SqlEscape(FSubjectNaam, 80), SqlEscape(FStatutaireNaam, 80), SqlEscape(FBriefhoofd, 80),
                 SqlEscape(FKvk, 12))
            .arg(FRechtsvormNr)
            .arg(FOndernemingsvormnr)
            .arg(FBedrijfID));
  }
  // A person has no kind of its own and gets the fixed text with number 0, without a lookup in
  // subjectsoort.
  if (IsSubPersoon) {
    FSubjectSoortnr = 0;
    FSubjectSoort = QStringLiteral("Persoon");
  } else {
    FSubjectSoortnr = modData->GetSubjectSoortNr(SqlEscape(FSubjectSoort));
    // A kind that is named but not yet listed is added to the table, and its new id is used below.
    // An empty kind adds nothing.
    if (!FSubjectSoort.isEmpty() && FSubjectSoortnr <= 0) {
      FSubjectSoortnr = Db().GetAnyID(QStringLiteral("GEN_SUBJECTSOORTID"));
      // A named variable, so that the scope lasts until the end of the block and covers the insert
      // below. An unnamed temporary would be gone before the insert runs.
      const schrijfpoort::TEigenWerkScope eigen(TEigenWerk::SubjectsoortVanAanvraag);
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("insert into subjectsoort (subjectsoortid, beschrijving) values (%d, '%s')"),
                                   FSubjectSoortnr, SqlEscape(FSubjectSoort, 40)));
    }
  }
  // Copies the current name, phone, contact and kind to the ORG_ columns. The text is built once
  // and run either before or after the update below, depending on whether the subject is new.
  const QString bewaar = Fmt(QStringLiteral("UPDATE SUBJECT SET ORG_NAAM = NAAM, ORG_TELEFOON = TELEFOONNUMMER, "
                                            "ORG_CONTACTPERSOON = CONTACTPERSOON, ORG_SUBJECTSOORTNR = SUBJECTSOORTNR,  "
                                            "ORG_SUBJECTSOORT = SUBJECTSOORT WHERE SUBJECTID=%d"),
                             FSubjectID);
  // For an existing subject the copy is made first, so the ORG_ columns hold the values from
  // before this message. After the update those values would be lost.
  if (!FIsNewSubject) Db().ExecuteSQLStatement(bewaar);
  Db().ExecuteSQLStatement(
      QStringLiteral("UPDATE SUBJECT SET MELDING='%1', NAAM = '%2', STRAAT = '%3', PLAATS='%4', EIGENAAR='%5', ")
          .arg(QStringLiteral("Via extern zaaksysteem."), SqlEscape(FSubjectNaam, 80), SqlEscape(FStraat, 60),
               SqlEscape(FPlaatsnaam, 50), modDataParent->GetCurrentDBGebruikerNaam()) +
      QStringLiteral("TELEFOONNUMMER = '%1', CONTACTPERSOON = '%2', SUBJECTTYPE = '%3', SUBJECTTYPENR = %4, ")
          .arg(SqlEscape(FTelefoonnummer, 15), SqlEscape(FBriefhoofd, 80),
               SqlEscape(modDataParent->GetSubjecttype(FSubjecttypenr)))
          .arg(FSubjecttypenr) +
      QStringLiteral("SUBJECTSOORTNR = %1, SUBJECTSOORT = '%2' WHERE SUBJECTID = %3")
          .arg(FSubjectSoortnr)
          .arg(SqlEscape(FSubjectSoort, 30))
          .arg(FSubjectID));
  // A new subject has no earlier values worth keeping; copying after the update makes the ORG_
  // columns equal to what was just written.
  if (FIsNewSubject) Db().ExecuteSQLStatement(bewaar);
}

// Handles the persons in message order, each according to the roles collected for it. Role 100
// goes to the operator table, role 200 takes the person off the subject, and any other person is
// found or created and then given every role in its list.
void TZsDmsRequest::InsertBetrokkenen() {
  LogDebug(QStringLiteral("TZsDmsRequest.InsertBetrokkenen"));
  for (const auto& [id, rollen] : FRollen) {
    LogDebug(Fmt(QStringLiteral("BSN: %s"), id));
    if (rollen.contains(100)) {
      // An operator is not stored as a person here, so further roles would have no person to be
      // attached to. A combination therefore stops the step.
      Check(rollen.size() == 1, Fmt(QStringLiteral("Exploitant speelautomaten heeft andere rol dan %d."), 100));
      InsertAwExploitant(id);
      continue;
    }
    int persoonID = -1;
    // With role 10 there is no lookup by BSN: persoonID stays -1, so a person is created below,
    // and PersoonXmlToDb is told about the role by its last argument.
    if (!rollen.contains(10)) {
      persoonID = modDataParent->GetIdFromBSN(id, QStringLiteral("Persoon"));
      // The lookup result carries three meanings: 0 or more is the person's id, -1 is not found,
      // and anything lower is the negated number of matches. A result of -3 is reported as 3
      // entries. Picking one of them could attach the roles to the wrong row.
      if (persoonID < -1)
        throw Exception(Fmt(QStringLiteral("Persoon met BSN %s komt %d keer voor in de database. Voeg deze entries samen "
                                           "en probeer het nog een keer."),
                            id, -persoonID));
    }
    // Removal wins over other roles of the same person, because the loop moves on without setting
    // any. A person who is not found has nothing to remove.
    if (rollen.contains(200)) {
      if (persoonID >= 0) modData->DeletePersoonFromSubject(persoonID, FSubjectID);
      continue;
    }
    // Only an unknown person is built from the message; a person that was found keeps the stored
    // data and just receives the roles.
    if (persoonID < 0) persoonID = PersoonXmlToDb(id, QString(), QString(), false, true, rollen.contains(10));
    for (const int rol : rollen) SetRol(persoonID, rol);
    // The person has been dealt with, so its message leaves the list. Entries with role 100 or 200
    // do not get here and stay in it.
    FBetrokkenen.remove(id);
  }
}

// Turns the stored person message of the gaming machine operator into an operator record and keeps
// its id in FExploitantID. A missing message raises, since there would be no name or address to
// write.
void TZsDmsRequest::InsertAwExploitant(const QString& Id) {
  LogDebug(Fmt(QStringLiteral("TZsDmsRequest.InsertAwExploitant(const ExternID: %s)"), Id));
  if (!FBetrokkenen.contains(Id)) throw Exception(QStringLiteral("Exploitant speelautomaten is zoek geraakt."));
  TXmlDocument doc = TXmlDocument::create();
  doc.loadXML(FBetrokkenen.value(Id));
  // The inner trim removes the blank left by a missing house letter, the outer one the blank left
  // by a missing street or number. "Kerkstraat", "12" and no letter give "Kerkstraat 12"; three
  // empty parts give an empty text.
  const QString straat = (PersoonWaarde(doc, "straatnaam") + QLatin1Char(' ') +
                          (PersoonWaarde(doc, "huisnummer") + QLatin1Char(' ') + PersoonWaarde(doc, "huisletter")).trimmed())
                             .trimmed();
  FExploitantID = modDataParent->AddOrUpdateExploitant(PersoonWaarde(doc, "statutaireNaam"), straat,
                                                       PersoonWaarde(doc, "postcode"), QString(),
                                                       PersoonWaarde(doc, "woonplaatsnaam"), QString(), QString(),
                                                       QString(), PersoonWaarde(doc, "annidentificatie"), -1, false);
}

void TZsDmsRequest::InsertInrichtsElementen() {
  LogDebug(QStringLiteral("TZsDmsRequest.InsertInrichtsElementen"));
  // The counters are shared by all elements and raised by the element that uses them. Premises,
  // terrace, premises are numbered 1, 1, 2.
  int lokaliteit = 1;
  int terras = 1;
  for (const auto& element : FInrichtingselementen) element->InsertIntoDb(FBedrijfID, lokaliteit, terras);
}

void TZsDmsRequest::InsertOpeningstijden() {
  LogDebug(QStringLiteral("TZsDmsRequest.InsertOpeningstijden"));
  for (const auto& dag : FOpeningstijden) dag->InsertIntoDb(FBedrijfID);
}

// Builds one graph for each numbered date in a series of extra elements. Format is filled with a
// number and a field name: "ev.periode.%d.%s" with 2 and "datum" asks for "ev.periode.2.datum".
// First and Last are only widened, and Iteration runs on, so the caller can chain several series;
// Graphs is emptied at the start.
void TZsDmsRequest::MaakPeriodeGraphs(const QString& Format, const QString& Bouw, int& Iteration, int& Nummer,
                                      TDateTime& First, TDateTime& Last, QString& Graphs) {
  Graphs.clear();
  for (;; ++Nummer) {
    const TXmlNode datumNode = ExtraElement(FExtraElementenEvenementen, Fmt(Format, Nummer, QStringLiteral("datum")));
    // The first number without a date ends the series. With dates 1, 2 and 4, number 4 is not
    // read.
    if (datumNode.isNull()) break;
    const TDateTime datum = StufDatum(XmlNodeText(datumNode));
    // An empty Bouw marks the event periods themselves; build-up and tear-down share the other
    // graph name.
    Graphs += Fmt(QStringLiteral("<graph iteration=\"%d\" name=\"%s\" tuplestatus=\"new\" visibility=\"visible\">"),
                  Iteration, Bouw.isEmpty() ? QStringLiteral("io_data") : QStringLiteral("io_bouwdata"));
    if (datum < First) First = datum;
    if (datum > Last) Last = datum;
    // Declared inside the loop, so each graph starts with an empty node.
    QString node;
    MaakDatumNode(XmlNodeText(ExtraElement(FExtraElementenEvenementen, Fmt(Format, Nummer, QStringLiteral("van")))),
                  XmlNodeText(ExtraElement(FExtraElementenEvenementen, Fmt(Format, Nummer, QStringLiteral("tot")))),
                  node, Bouw, datum, datum);
    Graphs += node + QStringLiteral("</graph>");
    ++Iteration;
  }
}

// Writes the event's own row with its periods, after StartProces has made the case. If that step
// skipped the event, FZaakIDEvenement is still -1 and the check raises. Without extra elements no
// event row is written and the case stays as it is.
void TZsDmsRequest::InsertEvenement() {
  LogDebug(QStringLiteral("TZsDmsRequest.InsertEvenement"));
  Check(FZaakIDEvenement > 0, QStringLiteral("Evenement aangevraagd, maar daarvoor geen zaak gemaakt."));
  if (FExtraElementenEvenementen.isNull()) {
    LogDebug(QStringLiteral("Geen extra elementen voor evenementen aangeleverd."));
    return;
  }
  const auto extra = [this](const char* naam) {
    return XmlNodeText(ExtraElement(FExtraElementenEvenementen, QLatin1String(naam)));
  };
  const QString locatie = extra("ev.locatie");
  const QString naam = extra("ev.naam");
  const QString categorie = extra("ev.categorie");
  const QDateTime nu = DateTimeToQDateTime(Now());
  // The search for the earliest and latest date starts from reversed limits: first at ten years
  // ahead, last at ten years back. Any date between them moves both.
  const TDateTime grens = QDateTimeToDateTime(nu.addMonths(120));
  const TDateTime ondergrens = QDateTimeToDateTime(nu.addMonths(-120));
  TDateTime first = grens;
  TDateTime last = ondergrens;
  int iteration = 0;
  int nummer = 1;
  QString graphs;
  MaakPeriodeGraphs(QStringLiteral("ev.periode.%d.%s"), QString(), iteration, nummer, first, last, graphs);
  const QString data = QStringLiteral("<dataset name=\"\">") + graphs + QStringLiteral("</dataset>");
  // The build data is a dataset of its own, so its iterations start at 0 again.
  iteration = 0;
  nummer = 1;
  QString opbouw, afbouw;
  MaakPeriodeGraphs(QStringLiteral("ev.opbouw.%d.%s"), QStringLiteral("op"), iteration, nummer, first, last, opbouw);
  // Tear-down elements are numbered from 1 again, but iteration is left running because both
  // series end up in one dataset. Two build-up dates and one tear-down date get iterations 0, 1
  // and 2.
  nummer = 1;
  MaakPeriodeGraphs(QStringLiteral("ev.afbouw.%d.%s"), QStringLiteral("af"), iteration, nummer, first, last, afbouw);
  const QString bouwdata = QStringLiteral("<dataset name=\"\">") + opbouw + afbouw + QStringLiteral("</dataset>");
  // Fails when no date was received, and also when the only date lies beyond a limit: a single
  // date eleven years ahead moves last but leaves first at its starting value.
  Check(first < grens && last > ondergrens, QStringLiteral("Geen datums evenement ontvangen."));
  // All three series have widened first and last, so the described period runs from the earliest
  // build-up date to the latest tear-down date. A single day is shown without "t/m".
  const QString periode = first == last ? FormatDateTime(QStringLiteral("dd-mm-yyyy"), first)
                                        : Fmt(QStringLiteral("%s t/m %s"), FormatDateTime(QStringLiteral("dd-mm-yyyy"), first),
                                              FormatDateTime(QStringLiteral("dd-mm-yyyy"), last));
  bool ok = false;
  const int evenementtype = categorie.toInt(&ok);
  // An empty category fails here as well, before anything of the event has been written.
  if (!ok) throw Exception(Fmt(QStringLiteral("'%s' is geen geldige integer."), categorie));
  const int id = Db().GetAnyID(QStringLiteral("gen_hoofdeventid"));
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("insert into hoofdevent (hoofdeventid, subjectnr, zaaknr, naam, "
                                              "beschrijvingperiode, beschrijvinglocatie, evenementtypenr) values (%d, %d, "
                                              "%d, '%s', '%s', '%s', %d)"),
                               id, FSubjectID, FZaakIDEvenement, SqlEscape(naam, 80), SqlEscape(periode, 255),
                               SqlEscape(locatie, 255), evenementtype));
  // The XML is passed as a parameter to a separate update, so it needs no escaping and has no
  // length limit from the statement text. The row must exist first.
  Db().UpdateBlob(Fmt(QStringLiteral("update hoofdevent set data = :datablob where hoofdeventid=%d"), id),
                  QStringLiteral("datablob"), data);
  Db().UpdateBlob(Fmt(QStringLiteral("update hoofdevent set bouwdata = :bouwdatablob where hoofdeventid=%d"), id),
                  QStringLiteral("bouwdatablob"), bouwdata);
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("update proces set stapbeschrijving = '%s' where zaaknr = %d"),
                               SqlEscape(naam, 255), FZaakIDEvenement));
}

// Handles the minimal message: looks up the case that carries the related key FHoortBij for the
// current product type, and replaces that key by the message's own. FSubjectID must be known
// beforehand, as it is compared with the owner of the case.
void TZsDmsRequest::UpdateProces() {
  LogDebug(QStringLiteral("TZsDmsRequest.UpdateProces"));
  int zaakID = -1;
  int subject = -1;
  {
    // The block ends the query before the same row is updated below.
    TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("select zaakid, subjectnr from zaak where produkttypenr = %d and "
                                                      "externezaaksleutel = '%s'"),
                                       int(FHuidigZaaktype), SqlEscape(FHoortBij)));
    if (!q->Eof()) {
      zaakID = FieldIntDef(*q, QStringLiteral("ZAAKID"), -1);
      subject = FieldIntDef(*q, QStringLiteral("SUBJECTNR"), -1);
    }
  }
  Check(zaakID != -1, Fmt(QStringLiteral("Geen zaak gevonden bij gerelateerde zaaksleutel (%s)."), FHoortBij));
  // A key that leads to another subject's case raises, so a wrong reference cannot rename the case
  // of someone else.
  Check(subject == FSubjectID, Fmt(QStringLiteral("Gevonden zaak (ID %d, bij subject met ID %d) hoort niet bij gevonden "
                                                  "subject (id %d)."),
                                   zaakID, subject, FSubjectID));
  // Both columns get the new key, with the same lengths as in StartProces. From here on the case
  // is found under the new key and no longer under the old one.
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("update zaak set externezaaksleutel = '%s', registratienummer = '%s' where "
                                              "zaakid = %d"),
                               SqlEscape(FExterneZaaksleutel, 40), SqlEscape(FExterneZaaksleutel, 30), zaakID));
}
