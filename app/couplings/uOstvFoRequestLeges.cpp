// The fees of a front-office message's cost calculation, and the persons
// it names (employees, managers, an event's supervisors and applicant)
// with their roles on the subject.
#include "dmData.h"
#include "dmDataParent.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvxmllib.h"
#include "uLog.h"
#include "uNotify.h"
#include "uOstvFoRequest.h"
#include "uOstvFoRequestCodes.h"
#include "uSubjectPersonen.h"
#include "uZavDatabase.h"

namespace {

// Books the fees of the request and brings the persons on the subject in line with the message.
// Each cost line is mapped to a product type and becomes a leges row on the running case of that
// product's process, so processes and cases must exist before SaveLeges runs. For persons, each
// element is matched to a stored person or leads to a new one, after which roles are set or the
// person is taken off the subject. Both parts work on FSubjectID, and the FIs... flags decide
// which elements are read and which roles are given.
void LogDebug(const QString& Text) { GlobalLog->AddLog(ltDebug, Text); }

constexpr TDatabaseType kDialect = dtInterbase;

}  // namespace

// --- fees -------------------------------------------------------------------------------------

void TOstvFoRequest::SaveLeges() {
  LogDebug(QStringLiteral("SaveLeges"));
  // Cost lines are taken from below the calculation only, and each one yields its own row; lines
  // for the same product are not added up.
  const TXmlNode calculatie = Vereist(QStringLiteral("kostCalculatie"));
  for (const TXmlNode& regel : calculatie.selectNodes(QStringLiteral(".//*[local-name()='kostRegel']")))
    VerwerkKostRegel(regel);
}

void TOstvFoRequest::VerwerkKostRegel(const TXmlNode& KostRegel) {
  const int bedrag = StrToIntOrMinusOne(Onder(KostRegel, QStringLiteral("bedrag")));
  const int produktType = ostvfo::KostenpostNaarProdukttype(Onder(KostRegel, QStringLiteral("kostenPost")));
  // The amount is stored in hundredths: a bedrag of 25 becomes 2500.
  InsertLeges(produktType, bedrag * 100);
}

void TOstvFoRequest::InsertLeges(int ProduktType, int Waarde) {
  TmodDataParent& dp = *modDataParent;
  int procesID = -1;
  if (!dp.SubjectHeeftProces(FSubjectID, ProduktType, procesID))
    throw Exception(Fmt(QStringLiteral("VerwerkElementBetaalgegevens voor product %s, maar nog geen procesid."),
                        dp.GetProduktType(ProduktType)));
  // A process alone isn't enough, because the fee row also refers to a case. Both checks raise
  // before an id is drawn or a row is written.
  const int zaakID = dp.GetLopendZaakID(procesID);
  if (zaakID == -1)
    throw Exception(Fmt(QStringLiteral("VerwerkElementBetaalgegevens voor product %s, maar nog geen lopende zaak."),
                        dp.GetProduktType(ProduktType)));
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_LEGESID"));
  // The request date serves as start of the period and, for a paid request, as payment date too.
  const QString datum = SqlDateTimeLiteral(kDialect, FAanvraagDatum);
  // The statements differ in the payment date: the unpaid one leaves betalingdd out of its column
  // list, so no payment date is supplied for a fee that is still open.
  if (FBetaald)
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("insert into leges (legesid, produkttypenr, betaald , subjectnr , zaaknr, waarde, periodestart, "
                           "betalingdd) values (%d     , %d           , %d      , %d        , %d    , %d    , %s          "
                           ", %s)"),
            id, ProduktType, 1, FSubjectID, zaakID, Waarde, datum, datum));
  else
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("insert into leges (legesid, produkttypenr, betaald , subjectnr , zaaknr, waarde, periodestart) "
                           "values (%d     , %d           , %d      , %d        , %d    , %d    , %s)"),
            id, ProduktType, 0, FSubjectID, zaakID, Waarde, datum));
}

// --- persons and roles -----------------------------------------------------------------------

void TOstvFoRequest::VerwerkElementenMedewerker() {
  LogDebug(QStringLiteral("VerwerkElementenMedewerker"));
  // The question appears only in debug mode outside the service, so an unattended run never waits
  // for an answer. Any answer but Yes skips the whole step, including the clean-up at the end.
  if (modData->DebugMode() && !FIsService &&
      MessageDlg(QStringLiteral("Wilt u betrokkenen toevoegen? (Let op: gebruikt GBA!)"), mtConfirmation,
                 MsgButtons({mbYes, mbNo})) != mrYes)
    return;
  // A managers change takes precedence over an event when choosing the element name; without
  // either flag the employees are read.
  const QString naam = FIsWijzigingLeidinggevenden ? QStringLiteral("beheerder")
                       : FIsEvenementAanvraag      ? QStringLiteral("leidinggevenden")
                                                   : QStringLiteral("medewerker");
  // Gathers the persons the message keeps; whoever is not in it may be taken off the subject
  // below.
  QList<int> ids;
  const TXmlNodeList elementen = FRequest.selectNodes(QStringLiteral("//*[local-name()='%1']").arg(naam));
  for (const TXmlNode& element : elementen) VerwerkElementMedewerker(element, ids, true);
  // Only a hospitality request counts as the complete list of persons. A message without a single
  // person element doesn't clear the subject.
  if (!FIsHorecaAanvraag || elementen.length() == 0) return;
  // The persons to remove are collected first and removed after the block has closed the query, so
  // the roles don't change while they are being read. If the subject has 7, 9 and 12 and the
  // message yields 7 and 12, only 9 goes.
  QList<int> anderen;
  {
    // From the subject's roles (see uSubjectPersonen.h).
    TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("SELECT P.PERSOONID FROM ") + SubjectPersonenBron(FSubjectID) +
                                           QStringLiteral(" ORDER BY P.PERSOONID"));
    for (; !q->Eof(); q->Next()) {
      const int persoon = FieldIntDef(*q, QStringLiteral("PERSOONID"), -1);
      if (!ids.contains(persoon)) anderen << persoon;
    }
  }
  for (const int persoon : anderen) modData->DeletePersoonFromSubject(persoon, FSubjectID);
}

int TOstvFoRequest::VerwerkElementMedewerker(const TXmlNode& Element, QList<int>& PersoonIDs, bool MetRollen) {
  LogDebug(QStringLiteral("VerwerkElementMedewerker"));
  TmodDataParent& dp = *modDataParent;
  // Only the exact text VERWIJDEREN removes; a missing or different value means add or update.
  const bool verwijderen = Onder(Element, QStringLiteral("toevoegenverwijderen")) == QLatin1String("VERWIJDEREN");
  const QString bsn = Onder(Element, QStringLiteral("bsn"));
  LogDebug(Fmt(QStringLiteral("Wijziging lg: %s; BSN: %s; Wissen: %s"), BooleanToJaNee(FIsWijzigingLeidinggevenden), bsn,
               BooleanToJaNee(verwijderen)));
  // Persons stored without BSN (an event's organisations) all match an
  // empty BSN: without one, only the name finds a person.
  int persoonID = bsn.isEmpty() ? -1 : dp.GetIdFromBSN(bsn, QStringLiteral("Persoon"));
  // A value below -1 is the negated number of matches: -3 is reported as three times. Choosing one
  // of them could change the wrong person, so the reader stops.
  if (persoonID < -1)
    throw Exception(Fmt(QStringLiteral("Persoon met BSN %s komt %d keer voor in de database. Voeg deze entries samen en "
                                       "probeer het nog een keer."),
                        bsn, -persoonID));
  const QString achternaam = Onder(Element, QStringLiteral("achternaam"));
  // The name is also tried when a BSN was given but not found. A surname is required, since the
  // other details alone say too little.
  if (persoonID == -1 && !achternaam.isEmpty())
    persoonID = dp.GetPersoonByNaam(Onder(Element, QStringLiteral("voornaam")), achternaam,
                                    Onder(Element, QStringLiteral("geboorteplaats")),
                                    XmlNodeDate(Element.selectSingleNode(QStringLiteral(".//*[local-name()='geboortedatum']"))));
  const QString email = Onder(Element, QStringLiteral("email"));
  const QString telefoon = Onder(Element, QStringLiteral("telefoonNummer"));
  if (persoonID >= 0) {
    if (verwijderen) {
      modData->DeletePersoonFromSubject(persoonID, FSubjectID);
      // Returns before the id reaches PersoonIDs, so a removed person is not counted as kept.
      return -1;
    }
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("update persoon set emailadres='%s', telefoonnummer='%s' where persoonid=%d"),
            SqlEscape(email, 80), SqlEscape(telefoon, 15), persoonID));
  } else {
    // Removing an unknown person is a no-op; without this return the person would first be
    // created.
    if (verwijderen) return -1;
    persoonID = PersoonXmlToDb(bsn, email, telefoon, false, false, false);
  }
  if (MetRollen) {
    if (FIsEvenementAanvraag) {
      // An event gives the person two roles, one for each of these product types.
      SetRol(persoonID, 6, cpTapOntheffing);
      SetRol(persoonID, -1, cpEvenementen);
    } else {
      const QString soort = Onder(Element, QStringLiteral("soort"));
      // In a managers change the role is 5 whatever 'soort' says. Otherwise EXPLOITANT gives 4,
      // MEDEWERKER 5 and any other text -1.
      const int rol = FIsWijzigingLeidinggevenden                   ? 5
                      : soort == QLatin1String("EXPLOITANT") ? 4
                      : soort == QLatin1String("MEDEWERKER") ? 5
                                                             : -1;
      dp.HidePersoon(persoonID, FSubjectID, false);
      SetRol(persoonID, rol);
    }
  }
  // The caller's clean-up spares exactly the ids added here, so new persons must be added as well
  // as existing ones.
  PersoonIDs.append(persoonID);
  return persoonID;
}
