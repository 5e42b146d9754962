// A Squit XO case onto this program: the process and case (through the
// start-case dialog's CheckProces), the applicant's names, and the applicant
// and other parties as persons with a role on the subject.
#include "dmData.h"
#include "dmSquitXOClientKoppeling.h"
#include "dmSquitXOClientKoppelingIntern.h"
#include "dmSquitXOCustomClientKoppeling.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uExceptions.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uProduktType.h"
#include "uStartZaak.h"
#include "uZavUtil.h"

using namespace squitxo;

namespace {

// Shared by the starttermijn update and the birth date search, so both write their date literals
// in the same form.
constexpr TDatabaseType kDialect = dtInterbase;

QString TF(bool Value) { return BooleanToTrueFalse(Value); }

// Text kinds of UpdateVeld.
constexpr int kTekst = 1;
// Goes with STRAATNUMMER and ISRECHTSPERSOON; the value itself still travels as text.
constexpr int kGetal = 3;
// Values of this kind must first go through DagNummer; the raw digits from the XML are not passed
// on.
constexpr int kDatum = 9;

// A date as UpdateVeld takes it: the day number of a digit date, rounded
// halves to even (an empty text gives day 0).
QString DagNummer(const QString& Digits) { return QString::number(BankersRound(CompactDigitsToDateTime(Digits))); }

}  // namespace

// Loads the XML, lets updateZaak or addZaak settle the case, and then handles the persons. Both
// branches hand back the process and product type through their reference parameters, and
// VerwerkPersonen needs these, so it has to come last.
void TmodSquitXOClientKoppeling::AddOrUpdateZaak(int SubjectID, int SXOZaakNummer, const QString& HoofdzaakXML,
                                                 const QString& DeelzaakXML, bool UpdateOnly, bool BasisIsHoofdzaak) {
  LogDebug(Fmt(QStringLiteral("AddOrUpdateZaak(SubjectID: %d; SXOZaakNummer: %d; HoofdzaakXML, DeelzaakXML: String; "
                              "UpdateOnly: %s; BasisIsHoofdzaak: %s)"),
               SubjectID, SXOZaakNummer, TF(UpdateOnly), TF(BasisIsHoofdzaak)));
  TXmlDocument zaakDoc;
  TXmlDocument hoofdzaakDoc;
  if (BasisIsHoofdzaak) {
    // For a main case only HoofdzaakXML is read; DeelzaakXML is ignored.
    zaakDoc = LaadXml(HoofdzaakXML, QStringLiteral("Zaak"));
    // Case and main case are the same here, so on the server addZaak finds the case's own
    // onderdeelCode, and its own sxoSleutel ends up in HOOFDZAAKNR.
    hoofdzaakDoc = zaakDoc;
  } else {
    zaakDoc = LaadXml(DeelzaakXML, QStringLiteral("Deelzaak"));
    // The desktop program has no main case at hand: a part case brings no
    // persons there.
    hoofdzaakDoc = SquitXODraaitInWebserver() ? LaadXml(HoofdzaakXML, QStringLiteral("Hoofdzaak"))
                                              : TXmlDocument::create();
  }
  const TDateTime startDatum = CompactDigitsToDateTime(Tekst(zaakDoc, QStringLiteral("//zaak/startdatum")));
  const QString registratienummer = Tekst(zaakDoc, QStringLiteral("//zaak/identificatie"));
  // Both are output slots for the branch below. updateZaak and addZaak log them before filling
  // them, so their first log line shows -1.
  int procesID = -1;
  int produkttypeNr = -1;
  if (UpdateOnly)
    updateZaak(SXOZaakNummer, startDatum, registratienummer, procesID, produkttypeNr);
  else
    addZaak(zaakDoc, hoofdzaakDoc, SubjectID, SXOZaakNummer, startDatum, registratienummer, procesID, produkttypeNr);
  // The persons come from the main case's document, also when the case itself is a part case.
  VerwerkPersonen(hoofdzaakDoc, procesID, SubjectID, produkttypeNr);
  // addZaak has already committed its own work. This commit covers what is still pending: the
  // person changes and, on the update path, the change to zaak.
  Db().CommitRetaining();
}

// Refreshes only the start date and registration number of a known case. The process and product
// type are looked up for the caller and not changed.
void TmodSquitXOClientKoppeling::updateZaak(int SXOZaakNummer, TDateTime StartDatum, const QString& Registratienummer,
                                            int& ProcesID, int& ProdukttypeNr) {
  LogDebug(Fmt(QStringLiteral("updateZaak(StartDatum: %s; Registratienummer: %s; var ProcesID: %d; ProdukttypeNr: %d)"),
               FormatDateTime(QStringLiteral("yyyy/mm/dd"), StartDatum), Registratienummer, ProcesID, ProdukttypeNr));
  ProcesID = modData->GetProcesnrBySxoZaaknr(SXOZaakNummer);
  // The same SXO number leads to two keys: the process ID goes back to the caller, the zaak ID is
  // used only in the statement below.
  const int zaakID = modDataParent->GetZaakIDBySxoZaaksleutel(SXOZaakNummer);
  // Derived from the process, so ProcesID must be filled first.
  ProdukttypeNr = modDataParent->GetProduktTypeNrFromProcesID(ProcesID);
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("update zaak set starttermijn = %s, registratienummer = '%s' where zaakid = %d"),
          SqlDateTimeOrNull(kDialect, StartDatum), SqlEscape(Registratienummer), zaakID));
  LogDebug(QStringLiteral("Zaak geüpdatet."));
}

// Finds the case type, translates it through an edge code to a product type, has CheckProces
// supply the process, and on the server links the case to its main case. Both exceptions for
// missing data come before CheckProces, so nothing has been written by then.
void TmodSquitXOClientKoppeling::addZaak(const TXmlDocument& ZaakDoc, const TXmlDocument& HoofdzaakDoc, int SubjectID,
                                         int SXOZaakNummer, TDateTime StartDatum, const QString& Registratienummer,
                                         int& ProcesID, int& ProdukttypeNr) {
  LogDebug(Fmt(QStringLiteral("addZaak(ZaakDoc, HoofdzaakDoc: IXMLDOMDocument; StartDatum: %s; Registratienummer: %s; "
                              "var ProcesID: %d; ProdukttypeNr: %d)"),
               FormatDateTime(QStringLiteral("yyyy/mm/dd"), StartDatum), Registratienummer, ProcesID, ProdukttypeNr));
  const bool server = SquitXODraaitInWebserver();
  // onderdeel stays empty outside the web server and is passed on that way to
  // GetEdgeCodeByZaaktype.
  QString zaaktype;
  QString onderdeel;
  if (server) {
    zaaktype = Tekst(ZaakDoc, QStringLiteral("//zaak/categorie/sxozaaktype"));
    // The main-case document is the case itself when the case is the main
    // case.
    onderdeel = Tekst(HoofdzaakDoc, QStringLiteral("//zaak/onderdeelCode"));
    if (onderdeel.isEmpty()) throw Exception(QStringLiteral("Hoofdzaak bevat geen onderdeelCode."));
  } else {
    zaaktype = Tekst(ZaakDoc, QStringLiteral("//zaak/categorie/type"));
  }
  LogDebug(Fmt(QStringLiteral("addZaak -- zaaktype: %s; onderdeel: %s"), zaaktype, onderdeel));
  if (zaaktype.isEmpty()) throw Exception(QStringLiteral("Geen zaaktype gevonden in zaak SXO."));

  const QString edgeCode = modData->GetEdgeCodeByZaaktype(zaaktype, onderdeel, true);
  ProdukttypeNr = GetProduktTypeNrFromEdgeCode(edgeCode);
  LogDebug(Fmt(QStringLiteral("addZaak -- edgecode: %s; produkttypeNr: %d"), edgeCode, ProdukttypeNr));

  // Without the start-case form the free function takes the same arguments, so this path does not
  // depend on the form existing.
  ProcesID = frmStartZaak ? frmStartZaak->CheckProces(true, StartDatum, ProdukttypeNr, Registratienummer, edgeCode,
                                                      SubjectID, SXOZaakNummer)
                          : StartZaakCheckProces(true, StartDatum, ProdukttypeNr, Registratienummer, edgeCode,
                                                 SubjectID, SXOZaakNummer);

  // Looked up after CheckProces, by the same SXO number that was passed to it.
  const int zaakID = modDataParent->GetZaakIDBySxoZaaksleutel(SXOZaakNummer);
  if (server) {
    // The main case's key is a number; anything else leaves no main case.
    const QString hoofdzaak = Tekst(HoofdzaakDoc, QStringLiteral("//zaak/sxoSleutel"));
    // The placeholder is an unquoted %s so that it can carry either digits or the word NULL: a
    // sxoSleutel of 4711 gives HOOFDZAAKNR = 4711, while a text such as Z12 gives HOOFDZAAKNR =
    // NULL.
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("update zaak set HOOFDZAAKNR = %s where zaakid = %d"),
                                 IsIntegerText(hoofdzaak) ? QString::number(StrToIntOrZero(hoofdzaak))
                                                          : QStringLiteral("NULL"),
                                 zaakID));
  }
  LogDebug(QStringLiteral("Nieuwe zaak toegevoegd."));
  // Commits the new case before the persons are handled. An exception in VerwerkPersonen therefore
  // does not undo the case.
  Db().CommitRetaining();
}

// Sets the applicant's names first, then walks through the applicant and the other parties. With
// an empty document the loop does nothing, but MaakContactpersoon still runs its updates.
void TmodSquitXOClientKoppeling::VerwerkPersonen(const TXmlDocument& Doc, int ProcesID, int SubjectID,
                                                 int ProdukttypeNr) {
  LogDebug(QStringLiteral("VerwerkPersonen"));
  MaakContactpersoon(Doc, ProcesID, SubjectID);
  // Both paths lead to a container; the persons are its child elements.
  for (const QString& pad : {QStringLiteral("//zaak/aanvrager"), QStringLiteral("//zaak/externeBetrokkenen")}) {
    const TXmlNode groep = Doc.selectSingleNode(pad);
    if (groep.isNull()) continue;
    for (const TXmlNode& betrokkene : groep.childNodes()) {
      // Skips whitespace text and comments between the elements.
      if (betrokkene.nodeType() != ntElement) continue;
      // The local name is compared, so a namespace prefix makes no difference. Every element with
      // another name is handled as a natural person.
      if (betrokkene.localName() == QLatin1String("rechtspersoon"))
        VerwerkRechtspersoon(betrokkene, SubjectID, ProdukttypeNr);
      else
        VerwerkPersoon(betrokkene, SubjectID, ProdukttypeNr);
    }
  }
}

// Builds the applicant's names and writes them to the process, the subject and the company.
// Without an applicant both names stay empty and the three updates still run, so they overwrite
// earlier names with empty text.
void TmodSquitXOClientKoppeling::MaakContactpersoon(const TXmlDocument& Doc, int ProcesID, int SubjectID) {
  LogDebug(QStringLiteral("Contactpersoon maken."));
  QString aanvraagnaam;
  QString contactpersoon;
  const TXmlNode aanvrager = Doc.selectSingleNode(QStringLiteral("//zaak/aanvrager"));
  if (!aanvrager.isNull()) {
    LogDebug(QStringLiteral("Aanvrager toegewezen."));
    // Only the first child supplies the names, even if the applicant element holds more.
    const TXmlNode persoon = aanvrager.firstChild();
    if (!persoon.isNull()) {
      LogDebug(QStringLiteral("Persoon toegewezen."));
      // The last two arguments are outputs: they receive the names that are written below.
      FormatAanhef(Tekst(persoon, QStringLiteral("voorvoegsel")), Tekst(persoon, QStringLiteral("geslachtsnaam")),
                   Tekst(persoon, QStringLiteral("geslachtsaanduiding")), aanvraagnaam, contactpersoon);
    } else {
      LogDebug(QStringLiteral("Node persoon was leeg."));
    }
  }
  LogDebug(QStringLiteral("Aanvraagnaam: ") + aanvraagnaam + QStringLiteral("; contactpersoon: ") + contactpersoon);
  // The names come from outside and are placed between quotes in the SQL, so they are escaped
  // first. The first form goes to both columns of proces, the second to subject and bedrijf.
  const QString lang = SqlEscape(aanvraagnaam);
  const QString kort = SqlEscape(contactpersoon);
  LogDebug(QStringLiteral("Contactpersoon verzonnen."));
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("update proces set aanvraagnaam='%s', contactpersoon='%s' where procesid = %d"), lang, lang,
          ProcesID));
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("update subject set contactpersoon='%s' where subjectid = %d"), kort, SubjectID));
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("update bedrijf set aanvraagnaam='%s' where subjectnr = %d"), kort, SubjectID));
}

// ---------------------------------------------------------------------------
// Natural persons

void TmodSquitXOClientKoppeling::VerwerkPersoon(const TXmlNode& Persoon, int SubjectID, int ProdukttypeNr) {
  // The ID must come first: a new person starts as a bare row with a placeholder name, and the
  // update then fills in the real data. An existing person gets the same update.
  const int persoonID = GetPersoonID(Persoon, SubjectID, ProdukttypeNr);
  UpdateNatuurlijkPersoon(persoonID, Persoon);
}

// Searches in three steps, each tried only while the result is still -1: by BSN, by SXO number,
// and by surname, prefix and birth date together. For example, a person with an unknown BSN but a
// known sxoNr is found in the second step, and the name search is skipped.
int TmodSquitXOClientKoppeling::GetPersoonID(const TXmlNode& Persoon, int SubjectID, int ProdukttypeNr) {
  const int rolNr = GetRolNrFromSxoRol(Tekst(Persoon, QStringLiteral("sxoRol")));
  // Zero stands for no number: it skips the search by sxonr and is stored as NULL for a new
  // person.
  const int sxoNr = StrToIntOrZero(Tekst(Persoon, QStringLiteral("sxoNr")));
  const QString bsn = Tekst(Persoon, QStringLiteral("bsn"));
  int result = -1;
  // An empty BSN or number is no key: it would find whoever has none.
  if (!bsn.isEmpty()) result = modDataParent->GetIdFromBSN(bsn, QStringLiteral("Persoon"));
  if (result == -1 && sxoNr != 0)
    result = Db().GetInteger(Fmt(QStringLiteral("select persoonid from persoon where sxonr = %d"), sxoNr), -1);
  if (result == -1)
    result = Db().GetInteger(
        Fmt(QStringLiteral("select persoonid from persoon where achternaam = '%s' and tussenvoegsel = '%s' and "
                           "geboortedatum = %s"),
            SqlEscape(Tekst(Persoon, QStringLiteral("geslachtsnaam"))),
            SqlEscape(Tekst(Persoon, QStringLiteral("voorvoegsel"))),
            SqlDateTimeLiteral(kDialect, CompactDigitsToDateTime(Tekst(Persoon, QStringLiteral("geboortedatum"))))),
        -1);
  // Only -1 means not found. Any other value below 1 is refused, so no role or update is tied to
  // an invalid key. NieuwPersoon adds the role itself, which is why only the branch for an
  // existing person does so here.
  if (result == -1) {
    result = NieuwPersoon(bsn, SubjectID, rolNr, sxoNr, ProdukttypeNr);
  } else if (result < 1) {
    throw Exception(Fmt(QStringLiteral("Geen geldig persoonid gevonden: %d"), result));
  } else {
    modDataParent->AddRolPersoon(rolNr, result, ProdukttypeNr, SubjectID, Now());
  }
  return result;
}

// Serves both kinds of person: Nummer is the BSN of a natural person or the handelsRegisternummer
// of a legal person, and either one is stored in sofinummer.
int TmodSquitXOClientKoppeling::NieuwPersoon(const QString& Nummer, int SubjectID, int RolNr, int SxoNr,
                                             int ProdukttypeNr) {
  // The key is drawn before the insert because the role and the caller need it as well.
  const int id = Db().GetAnyID(QStringLiteral("GEN_PERSOONID"));
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("insert into persoon (persoonid, naam,               sofinummer, rechtspersoonnr, sxonr ) "
                         "values (%d,        'roxitpersonnew', '%s',     -1,              %s)"),
          id, SqlEscape(Nummer), SxoNr == 0 ? QStringLiteral("NULL") : QString::number(SxoNr)));
  modDataParent->AddRolPersoon(RolNr, id, ProdukttypeNr, SubjectID, Now());
  return id;
}

void TmodSquitXOClientKoppeling::UpdatePersoonVeld(int PersoonID, const QString& Veld, int Soort,
                                                   const QString& Waarde) {
  UpdateVeld(QStringLiteral("PERSOON"), Veld, Soort, QString::number(PersoonID), QStringLiteral("PERSOONID"), Waarde);
}

// Copies the person's elements to the columns of the PERSOON row, one UpdateVeld call per column.
void TmodSquitXOClientKoppeling::UpdateNatuurlijkPersoon(int PersoonID, const TXmlNode& Persoon) {
  // Pairs a column with the child element that feeds it; text is the default kind. The birth date
  // does not use it, because its value has to be converted first.
  auto veld = [&](const char* Veld, const char* Element, int Soort = kTekst) {
    UpdatePersoonVeld(PersoonID, QString::fromLatin1(Veld), Soort, Tekst(Persoon, QString::fromLatin1(Element)));
  };
  veld("ACHTERNAAM", "geslachtsnaam");
  veld("VOORNAAM", "roepnaam");
  veld("VOORLETTERS", "voorletters");
  veld("TUSSENVOEGSEL", "voorvoegsel");
  veld("GESLACHT", "geslachtsaanduiding");
  UpdatePersoonVeld(PersoonID, QStringLiteral("GEBOORTEDATUM"), kDatum,
                    DagNummer(Tekst(Persoon, QStringLiteral("geboortedatum"))));
  veld("TELEFOONNUMMER", "telefoonnummer");
  const TXmlNode adres = Persoon.selectSingleNode(QStringLiteral("adres"));
  // An absent or empty address element leaves the stored address untouched. The house number
  // addition is read from the person element, not from the address, and is therefore passed
  // separately.
  if (!adres.isNull() && adres.hasChildNodes())
    UpdateAdres(PersoonID, adres, Tekst(Persoon, QStringLiteral("huisnummertoevoeging")));
}

// Shared by natural and legal persons. The paths start with .// so that they search at any depth,
// but only below this address node; a plain // would search the whole document.
void TmodSquitXOClientKoppeling::UpdateAdres(int PersoonID, const TXmlNode& Adres, const QString& Toevoeging) {
  UpdatePersoonVeld(PersoonID, QStringLiteral("STRAATNAAM"), kTekst, Tekst(Adres, QStringLiteral(".//straatnaam")));
  // An integer column: an address without number leaves it empty.
  UpdatePersoonVeld(PersoonID, QStringLiteral("STRAATNUMMER"), kGetal, Tekst(Adres, QStringLiteral(".//huisnummer")));
  // Letter and addition share one column: letter A with addition 2 is stored as A2.
  UpdatePersoonVeld(PersoonID, QStringLiteral("STRAATLETTER"), kTekst,
                    Tekst(Adres, QStringLiteral(".//huisletter")) + Toevoeging);
  UpdatePersoonVeld(PersoonID, QStringLiteral("POSTCODE"), kTekst, Tekst(Adres, QStringLiteral(".//postcode")));
  UpdatePersoonVeld(PersoonID, QStringLiteral("PLAATS"), kTekst, Tekst(Adres, QStringLiteral(".//plaatsnaam")));
}

// ---------------------------------------------------------------------------
// Legal persons

void TmodSquitXOClientKoppeling::VerwerkRechtspersoon(const TXmlNode& Rechtspersoon, int SubjectID,
                                                      int ProdukttypeNr) {
  const int persoonID = GetRechtspersoonID(Rechtspersoon, SubjectID, ProdukttypeNr);
  UpdateRechtspersoon(persoonID, Rechtspersoon);
}

// The trade register number is the only search key. Without one there is no search, and a new
// person row is added.
int TmodSquitXOClientKoppeling::GetRechtspersoonID(const TXmlNode& Rechtspersoon, int SubjectID, int ProdukttypeNr) {
  const QString kvk = Tekst(Rechtspersoon, QStringLiteral("handelsRegisternummer"));
  int result = kvk.isEmpty() ? -1 : modDataParent->GetIdFromBSN(kvk, QStringLiteral("Persoon"));
  // The zero means no SXO number, so NieuwPersoon stores NULL in sxonr.
  if (result == -1)
    result = NieuwPersoon(kvk, SubjectID, 10, 0, ProdukttypeNr);
  else if (result < 1)
    throw Exception(Fmt(QStringLiteral("Geen geldig persoonid gevonden voor kvk %s: %d"), kvk, result));
  return result;
}

// Stores an organisation in the columns of a natural person: its name in ACHTERNAAM, its
// registered seat in GEBOORTEPLAATS and its starting date in GEBOORTEDATUM. ISRECHTSPERSOON tells
// the two kinds apart.
void TmodSquitXOClientKoppeling::UpdateRechtspersoon(int PersoonID, const TXmlNode& Rechtspersoon) {
  QString naam = Tekst(Rechtspersoon, QStringLiteral("zaakNaam"));
  // The statutory name is used only when there is no zaakNaam.
  if (naam.isEmpty()) naam = Tekst(Rechtspersoon, QStringLiteral("statutaireNaam"));
  UpdatePersoonVeld(PersoonID, QStringLiteral("ACHTERNAAM"), kTekst, naam);
  UpdatePersoonVeld(PersoonID, QStringLiteral("ISRECHTSPERSOON"), kGetal, QStringLiteral("1"));
  UpdatePersoonVeld(PersoonID, QStringLiteral("GEBOORTEPLAATS"), kTekst,
                    Tekst(Rechtspersoon, QStringLiteral("statutaireZetel")));
  UpdatePersoonVeld(PersoonID, QStringLiteral("GEBOORTEDATUM"), kDatum,
                    DagNummer(Tekst(Rechtspersoon, QStringLiteral("datumAanvang"))));
  UpdatePersoonVeld(PersoonID, QStringLiteral("TELEFOONNUMMER"), kTekst,
                    Tekst(Rechtspersoon, QStringLiteral("telefoonnummer")));
  UpdatePersoonVeld(PersoonID, QStringLiteral("FAXNUMMER"), kTekst, Tekst(Rechtspersoon, QStringLiteral("faxnummer")));
  TXmlNode adres = Rechtspersoon.selectSingleNode(QStringLiteral("correspondentieadres"));
  // The correspondence address goes first; the visiting address replaces it as a whole when it is
  // missing or empty, so the two are not mixed. If neither has content, the stored address stays
  // as it is.
  if (adres.isNull() || !adres.hasChildNodes()) adres = Rechtspersoon.selectSingleNode(QStringLiteral("bezoekadres"));
  if (!adres.isNull() && adres.hasChildNodes())
    UpdateAdres(PersoonID, adres, Tekst(Rechtspersoon, QStringLiteral("huisnummertoevoeging")));
}
