// The readers of a hospitality request's elements (and the product list of
// a managers change): the product types asked for, the company's legal and
// enterprise form, premises, terraces, opening hours, activities, the
// presence permit's operator and machines, the gaming hall, the provisional
// permit's link and the sex establishment's data.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "dmData.h"
#include "dmDataParent.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvxmllib.h"
#include "uAanvraag.h"
#include "uLog.h"
#include "uOstvFoRequest.h"
#include "uOstvFoRequestCodes.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"
#include "uZavXmlLib.h"

namespace {

// Reads the hospitality elements of the XML message in FRequest and writes them to database rows,
// extra-info items and fields of the request form. Each reader looks up its elements by local
// name, so namespace prefixes in the message don't matter. Readers of optional permit parts return
// when their element is absent, while data that can't be done without raises an exception. Rows
// are written under FSubjectID and FBedrijfID, so both ids must be set before those readers run.
// Readers also pass values on through members: the company type sets FOndernemingsvormnr, which
// the liquor licence reader later checks and stores.
void LogDebug(const QString& Text) { GlobalLog->AddLog(ltDebug, Text); }

QString TF(bool Value) { return BooleanToTrueFalse(Value); }

// The lookup tables hold plain char pointers, which this turns into QString as UTF-8 at the moment
// of use.
QString L(const char* Text) { return QString::fromUtf8(Text); }

// These two texts are keys under which extra info is stored and found again, shared by the terrace
// and exploitation readers. Changing a character makes the code address a different item.
const QString kActiviteiten = QStringLiteral("tabel activiteiten");
const QString kBinnenruimte = QStringLiteral("(01) binnenruimte (oppervlakte in m2)");

// The subject's remarks within the request's unit of work: a failure is
// raised (and so parks the request) instead of being rolled back and shown
// in the middle of an unattended run.
void SchrijfBijzonderheden(int SubjectID, const QString& Bijzonderheden) {
  // Trimmed and escaped once here, because both the insert and the update below take the same
  // text.
  const QString tekst = SqlEscape(Bijzonderheden.trimmed());
  TmodDataParent& dp = *modDataParent;
  // Counts the notes named 'bijzonderheden' of this subject alone. The outcome decides between
  // insert and update, so a message that is processed again doesn't add a second note.
  const int aantal = ZavDatabase->CountRecord(
      Fmt(QStringLiteral("SELECT COUNT(AANTEKENINGID) FROM AANTEKENING WHERE SUBJECTNR=%d AND NAAM='bijzonderheden'"),
          SubjectID),
      ltDebug);
  // The first remark is inserted with the current time and the current user's name. A later one
  // replaces the text of the existing note, so earlier remarks are not kept alongside it.
  if (aantal <= 0)
    dp.InsertAantekening(SubjectID, Now(), dp.GetGebruikerNaam(dp.Gebruikernummer()), QStringLiteral("bijzonderheden"),
                         tekst);
  else
    dp.UpdateAantekening(SubjectID, QStringLiteral("bijzonderheden"), tekst);
}

}  // namespace

// --- product types ---------------------------------------------------------------------

void TOstvFoRequest::VulAangevraagdeProdukttypesDh() {
  LogDebug(QStringLiteral("VulAangevraagdeProdukttypesDh"));
  // Pairs the name of a message element with the product type it stands for. The mere presence of
  // the element is the request; its content is read later by the element's own reader.
  static const std::pair<const char*, TCurrentProduktType> elementen[] = {
      {"exploitatie", cpExploitatie},   {"seksbedrijf", cpSeksInrichting},        {"aanwezigheid", cpAanwezigheid},
      {"drankenhoreca", cpDrankHoreca}, {"speelautomatenhal", cpSpeelautomaten}, {"voorlopig", cpVoorlopigeVergunning},
  };
  bool iets = false;
  for (const auto& [naam, produktType] : elementen) {
    const bool aangevraagd = Aanwezig(L(naam));
    if (aangevraagd) VraagAan(produktType);
    // Stays true once one element has been found, so a later absent element can't reset it. With
    // only 'exploitatie' present it becomes true in the first round and is still true after the
    // sixth.
    iets = iets || aangevraagd;
    LogDebug(Fmt(QStringLiteral("Product %s: Aangevraagd: %s"), modDataParent->GetProduktType(produktType),
                 TF(aangevraagd)));
  }
  bool coffeeshop = false;
  // A coffeeshop has no element in the table above and is recognised by its cost lines. They are
  // searched only when the table gave nothing, so a message with 'exploitatie' and a COFFEESHOP_
  // cost line asks for cpExploitatie and not for cpExploitatieCoffeeshop.
  if (!iets) {
    for (const TXmlNode& regel : FRequest.selectNodes(QStringLiteral("//*[local-name()='kostRegel']")))
      if (regel.text().contains(QStringLiteral("COFFEESHOP_"))) coffeeshop = true;
    // Requested once after the loop, however many cost lines contain the marker.
    if (coffeeshop) VraagAan(cpExploitatieCoffeeshop);
  }
  LogDebug(Fmt(QStringLiteral("Product %s: Aangevraagd: %s"), modDataParent->GetProduktType(cpExploitatieCoffeeshop),
               TF(coffeeshop)));
  // A message without a recognised product stops here, before an empty request can be taken in.
  if (!iets && !coffeeshop) throw EAssertionFailed(QStringLiteral("Er lijkt helemaal niets aangevraagd te worden."));
}

// Reads the products from the text of the 'product' elements instead of from the presence of named
// elements. A text that maps to zero or less is logged and skipped, and unlike the Dh variant
// nothing is raised when no product is left.
void TOstvFoRequest::VulAangevraagdeProdukttypesWbDh() {
  LogDebug(QStringLiteral("VulAangevraagdeProdukttypesWbDh"));
  for (const TXmlNode& product : FRequest.selectNodes(QStringLiteral("//*[local-name()='product']"))) {
    const QString tekst = product.text();
    LogDebug(Fmt(QStringLiteral("Gevraagd: %s"), tekst));
    const int produktType = ostvfo::ProdukttypeVanBeheerdersProduct(tekst);
    if (produktType > 0) VraagAan(TCurrentProduktType(produktType));
  }
}

// --- the company ---------------------------------------------------------------------------

void TOstvFoRequest::VerwerkBedrijfstype() {
  const QString bedrijfstype =
      GetNodeTextQry(FRequest, QStringLiteral("//*[local-name()='drankenhoreca']/*[local-name()='bedrijfstype']"));
  // Must run before VerwerkElementDrankEnHoreca, which refuses form number 4 and otherwise stores
  // this number with the company.
  FOndernemingsvormnr = ostvfo::OndernemingsvormVanBedrijfstype(bedrijfstype);
  if (bedrijfstype == QLatin1String("SLIJTERIJ")) {
    QComboBox* soort = FfrmAanvraag->cbxSubjectSoort;
    // MatchFixedString compares the whole text without regard to case, so "Slijterij" in the list
    // is found too. findText returns -1 when there is no match, and the current choice then stays
    // as it is.
    const int index = soort->findText(QStringLiteral("slijterij"), Qt::MatchFixedString);
    if (index >= 0) soort->setCurrentIndex(index);
  }
}

void TOstvFoRequest::VerwerkElementZaak() {
  LogDebug(QStringLiteral("VerwerkElementZaak"));
  const TXmlNode zaak = Vereist(QStringLiteral("zaak"));
  FRechtsvormNr = GetRechtsvormNr(Onder(zaak, QStringLiteral("rechtsvorm")));
  FfrmAanvraag->txtHandelsNaam->setText(Onder(zaak, QStringLiteral("naam")));
  FfrmAanvraag->txtTelefoon->setText(Onder(zaak, QStringLiteral("telefoonNummer")));
  // The address is filled in only while the form holds -1 as its subject. For any other subject
  // the address on the form is left alone.
  if (FfrmAanvraag->SubjectId == -1) VulFrmAanvraagAdres();
}

// Works in two steps: the message code becomes a description, and the database is asked for the
// number of that description. A new code therefore needs both a description and a matching legal
// form in the database.
int TOstvFoRequest::GetRechtsvormNr(const QString& Code) {
  return modDataParent->GetRechtsvorm(ostvfo::RechtsvormBeschrijving(Code));
}

// --- premises and terraces -------------------------------------------------------------------

void TOstvFoRequest::VerwerkElementenInrichtingsgegevens(const QString& ElementNaam) {
  LogDebug(Fmt(QStringLiteral("VerwerkElementenInrichtingsgegevens('%s')"), ElementNaam));
  // Numbering starts at 1 in document order and restarts on every call. Premises and the
  // 'werkruimte' elements of a sex establishment each get their own series, though both end up in
  // LOKALITEIT.
  int nummer = 0;
  for (const TXmlNode& element : FRequest.selectNodes(QStringLiteral("//*[local-name()='%1']").arg(ElementNaam)))
    VerwerkElementInrichtingsgegevens(element, ++nummer, ElementNaam);
}

void TOstvFoRequest::VerwerkElementInrichtingsgegevens(const TXmlNode& Element, int Nummer,
                                                       const QString& ElementNaam) {
  LogDebug(QStringLiteral("VerwerkElementInrichtingsgegevens"));
  const QString beschrijving = SqlEscape(Onder(Element, QStringLiteral("ligging")), 120);
  // One column serves two meanings. For 'inrichtingsgegevens' it holds the surface in hundredths,
  // for other element names the number of rooms as a whole number. Whoever reads OPPERVLAKTE has
  // to know which kind of row it is.
  const int waarde = ElementNaam == QLatin1String("inrichtingsgegevens")
                         ? ostvfo::Honderdsten(Onder(Element, QStringLiteral("oppervlakte")))
                         : StrToIntOrMinusOne(Onder(Element, QStringLiteral("aantalkamers")));
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("insert into LOKALITEIT (lokaliteitid, bedrijfnr, nummer, oppervlakte, beschrijving) values "
                         "(%d, %d, %d, %d, '%s')"),
          ZavDatabase->GetAnyID(QStringLiteral("GEN_LOKALITEITID")), FBedrijfID, Nummer, waarde, beschrijving));
}

void TOstvFoRequest::VerwerkElementenTerrasgegevens() {
  LogDebug(QStringLiteral("VerwerkElementenTerrasgegevens"));
  // The path starts with a double slash, so terraces are collected from the whole message and not
  // just from below one parent element.
  const TXmlNodeList terrassen = FRequest.selectNodes(QStringLiteral("//*[local-name()='terrasgegevens']"));
  modDataParent->SetExtraInfo(FSubjectID, kActiviteiten, kBinnenruimte, terrassen.length() > 0);
  int nummer = 0;
  for (const TXmlNode& terras : terrassen) VerwerkElementTerrasgegevens(terras, ++nummer);
}

void TOstvFoRequest::VerwerkElementTerrasgegevens(const TXmlNode& Element, int Nummer) {
  LogDebug(QStringLiteral("VerwerkElementTerrasgegevens"));
  const QString ligging = SqlEscape(Onder(Element, QStringLiteral("ligging")), 255);
  const int oppervlakte = ostvfo::Honderdsten(Onder(Element, QStringLiteral("oppervlakte")));
  const QString afmeting = SqlEscape(Onder(Element, QStringLiteral("afmeting")), 100);
  const QString locatie = Onder(Element, QStringLiteral("locatie"));
  // The location becomes two separate flags: OPENBARE_WEG gives openbaar 1 and eigenterrein 0,
  // EIGEN_TERREIN gives 0 and 1. Any other text gives 0 for both. The spaces among the values only
  // line them up with the column names and have no meaning in SQL.
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("insert into TERRAS (TERRASID, bedrijfnr, nummer, oppervlakte, openbaar, eigenterrein, ligging, "
                         "afmeting) values (%d      , %d       , %d    , %d         , %d      , %d          , '%s' , "
                         "'%s')"),
          ZavDatabase->GetAnyID(QStringLiteral("GEN_TERRASID")), FBedrijfID, Nummer, oppervlakte,
          int(locatie == QLatin1String("OPENBARE_WEG")), int(locatie == QLatin1String("EIGEN_TERREIN")), ligging,
          afmeting));
}

// --- exploitation: category, activities, opening hours ---------------------------------------

void TOstvFoRequest::VerwerkElementExploitatie() {
  LogDebug(QStringLiteral("VerwerkElementExploitatie"));
  if (!Aanwezig(QStringLiteral("exploitatie"))) return;
  TmodDataParent& dp = *modDataParent;
  // The category is needed twice below, as extra info and as part of the subject's kind. Without
  // one the reader stops before it has written anything.
  const QString categorie = ostvfo::ExploitatieCategorie(Tekst(QStringLiteral("categorie")));
  if (categorie.isEmpty()) throw EAssertionFailed(QStringLiteral("Kan geen categorie uit bericht halen."));
  dp.SetExtraInfo(FSubjectID, QStringLiteral("exploitatiecategorie"), QStringLiteral("categorie"), SqlEscape(categorie));
  // The kind is looked up with the prefix, so each category the message can yield needs a subject
  // kind named "categorie " followed by that category.
  SetSubjectSoort(QStringLiteral("categorie ") + categorie);

  dp.SetExtraInfo(FSubjectID, kActiviteiten, kBinnenruimte, true);
  for (const ostvfo::TActiviteitItem& activiteit : ostvfo::ActiviteitItems()) {
    // The group element may be missing. The lambda then answers false, so the activities of that
    // group are written as false rather than skipped.
    const TXmlNode groep = Element(L(activiteit.Groep));
    // Looks at direct children of the group only and accepts just the exact text "true"; "1"
    // counts as false here, unlike in the sex establishment's reader.
    const auto waar = [&](const QString& Naam) {
      return !groep.isNull() &&
             XmlNodeText(groep.selectSingleNode(QStringLiteral("*[local-name()='%1']").arg(Naam))) ==
                 QLatin1String("true");
    };
    bool ja = waar(L(activiteit.Element));
    // An activity holds only if its own element and all its conditions are true. With the element
    // true and conditions true and false, ja goes from true to true to false, and false is stored.
    for (const QString& voorwaarde : activiteit.Voorwaarden) ja = ja && waar(voorwaarde);
    dp.SetExtraInfo(FSubjectID, kActiviteiten, L(activiteit.Item), ja);
  }

  // One code from the message is spread over a series of yes/no items. Items whose code differs
  // are written as false explicitly, so a choice from an earlier request doesn't remain set.
  const QString binnen = Tekst(QStringLiteral("openingstijden"), QStringLiteral("openingstijden"));
  for (const ostvfo::TCodeItem& item : ostvfo::OpeningstijdenItems())
    dp.SetExtraInfo(FSubjectID, kActiviteiten, L(item.Item), binnen == QLatin1String(item.Code));
  // Only the indoor code fills the company's times per day; the terrace code below ends up in the
  // extra info alone.
  SetOpeningstijden(binnen);
  const QString terras = Tekst(QStringLiteral("openingstijden"), QStringLiteral("openingstijdenTerras"));
  for (const ostvfo::TCodeItem& item : ostvfo::TerrasOpeningstijdenItems())
    dp.SetExtraInfo(FSubjectID, kActiviteiten, L(item.Item), terras == QLatin1String(item.Code));
}

void TOstvFoRequest::SetOpeningstijden(const QString& Code) {
  // Writes all seven days, since the hours that belong to one code can differ per day.
  for (int dag = 1; dag <= 7; ++dag) {
    const ostvfo::TOpeningstijd tijd = ostvfo::Openingstijd(Code, dag);
    modDataParent->SetBedrijfOpTijden(tijd.Van, tijd.Tot, 0, 0, FBedrijfID, dag);
  }
}

void TOstvFoRequest::SetSubjectSoort(const QString& Soort) {
  // The kind comes from the message: escaped for the look-up and the update.
  const QString soort = SqlEscape(Soort);
  const int nummer = modData->GetSubjectSoortNr(soort);
  // Raised before the update, so a subject is never given a kind without a valid number. The
  // message shows the unescaped text, as it came in.
  if (nummer <= 0) throw EAssertionFailed(Fmt(QStringLiteral("%s is geen bekende subjectsoort"), Soort));
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("update subject set subjectsoort = '%s', subjectsoortnr = %d where subjectid = %d"), soort,
          nummer, FSubjectID));
}

// --- liquor licence, presence permit, gaming hall, provisional permit ------------------------

void TOstvFoRequest::VerwerkElementDrankEnHoreca() {
  LogDebug(QStringLiteral("VerwerkElementDrankEnHoreca"));
  if (!Aanwezig(QStringLiteral("drankenhoreca"))) return;
  // Relies on VerwerkBedrijfstype having set the form. The check precedes the updates, so a
  // refused request leaves no liquor data from this reader behind.
  if (FOndernemingsvormnr == 4)
    throw EAssertionFailed(QStringLiteral("Een DH-aanvraag moet een ondernemingsvorm (bedrijfstype) hebben."));
  int procesID = -1;
  // procesID is filled by this call and is meaningful only when it returns true. Without a liquor
  // process the reason is skipped, yet the company's form below is still stored.
  if (modDataParent->SubjectHeeftProces(FSubjectID, cpDrankHoreca, procesID)) {
    const QString reden = FfrmAanvraag->RedenAanvraagDH;
    LogDebug(Fmt(QStringLiteral("Zet reden aanvraag voor DH: %s"), reden));
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("update proces set redenaanvraag='%s' where procesid=%d"), SqlEscape(reden), procesID));
    // The reason is kept with the process and with its case; change both together or they will
    // disagree.
    ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("update zaak set redenaanvraag='%s' where zaakid=%d"),
                                         SqlEscape(reden), modDataParent->GetZaakID(procesID)));
  }
  ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("update bedrijf set ondernemingsvormnr=%d where bedrijfID=%d"),
                                       FOndernemingsvormnr, FBedrijfID));
}

void TOstvFoRequest::VerwerkElementAanwezigheid() {
  LogDebug(QStringLiteral("VerwerkElementAanwezigheid"));
  const TXmlNode aanwezigheid = Element(QStringLiteral("aanwezigheid"));
  if (aanwezigheid.isNull()) return;
  const auto waar = [&](const char* Naam) { return Onder(aanwezigheid, L(Naam)) == QLatin1String("true"); };
  const int type =
      ostvfo::OndernemingstypeAanwezigheid(waar("alcoholMaaltijd"), waar("aparteRuimteAlcoholMaaltijd"), waar("dartborden"));
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("update bedrijf set ondernemingstypenr=%d where bedrijfid=%d"), type, FBedrijfID));
  const QString andere = Onder(aanwezigheid, QStringLiteral("andereactiviteiten"));
  // Without other activities the existing remarks stay untouched instead of being replaced by an
  // empty text.
  if (!andere.isEmpty()) SchrijfBijzonderheden(FSubjectID, andere);
  // The leading dot keeps the search inside 'aanwezigheid', so a supplier elsewhere in the message
  // isn't picked up.
  const TXmlNode leverancier =
      aanwezigheid.selectSingleNode(QStringLiteral(".//*[local-name()='leverancier']"));
  // The company type and the remarks have already been written at this point, so undoing them is
  // up to whoever handles the exception.
  if (leverancier.isNull()) throw Exception(ostvfo::OntbrekendElement(QStringLiteral("leverancier")));
  FExploitantID = VerwerkElementLeverancier(leverancier);
  // The operator and the number of machines are put in their fields before
  // InsertKansspelautomaten, which takes no arguments, is called. Keep that order.
  FAantalKans = StrToIntOrMinusOne(Onder(aanwezigheid, QStringLiteral("aantalkansspelautomaten")));
  InsertKansspelautomaten();
}

int TOstvFoRequest::VerwerkElementLeverancier(const TXmlNode& Element) {
  LogDebug(QStringLiteral("VerwerkElementLeverancier"));
  const auto tekst = [&](const char* Naam) { return Onder(Element, L(Naam)).trimmed(); };
  // Trimming after joining removes the space that an empty part leaves. "12" without an addition
  // stays "12", and "Kade" with "12" and "a" becomes "Kade 12 a" in the next step.
  const QString huisnummer =
      (tekst("huisnummer") + QLatin1Char(' ') + tekst("huisnummertoevoeging")).trimmed();
  const QString straat = (tekst("straat") + QLatin1Char(' ') + huisnummer).trimmed();
  return modDataParent->AddOrUpdateExploitant(tekst("naam"), straat, tekst("postcode"), QString(), tekst("plaats"),
                                              tekst("telefoonNummer"), QString(), tekst("email"),
                                              tekst("exploitatienummer"), -1, true);
}

void TOstvFoRequest::VerwerkElementSpeelautomatenhal() {
  LogDebug(QStringLiteral("VerwerkElementSpeelautomatenhal"));
  const TXmlNode hal = Element(QStringLiteral("speelautomatenhal"));
  if (hal.isNull()) return;
  static const std::pair<const char*, const char*> items[] = {
      {"aantalkansspelautomaten", "Aantal kansspelautomaten oude stijl"},
      {"aantalmeerspelers", "Aantal meerspelers"},
      {"totaalaantalspeelautomaten", "Totaal aantal speelautomaten"},
  };
  // All three items are written whenever the hall is present, as the text from the message and
  // without conversion to a number.
  for (const auto& [element, item] : items)
    modDataParent->SetExtraInfo(FSubjectID, QStringLiteral("Speelhal"), L(item), SqlEscape(Onder(hal, L(element))));
}

void TOstvFoRequest::VerwerkElementVoorlopigeVergunning() {
  LogDebug(QStringLiteral("VerwerkElementVoorlopigeVergunning"));
  const TXmlNode voorlopig = Element(QStringLiteral("voorlopig"));
  int procesID = -1;
  // The link belongs to the exploitation process, not to one for the provisional permit itself.
  // Without that process there is nothing to attach it to, and the reader returns quietly.
  if (voorlopig.isNull() || !modDataParent->SubjectHeeftProces(FSubjectID, cpExploitatie, procesID)) return;
  const QString nummer = SqlEscape(Onder(voorlopig, QStringLiteral("exploitatienummer")), 30);
  // Removing earlier links first keeps one per process when a request is processed again. The
  // number follows the prefix, so 123 is stored as "koppelreg:123".
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("delete from signal where procesnr=%d and code like 'koppelreg:%%'"), procesID));
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("insert into signal (signalid, procesnr, code) values (%d, %d, 'koppelreg:%s')"),
          ZavDatabase->GetAnyID(QStringLiteral("GEN_SIGNALID")), procesID, nummer));
}

// --- sex establishment -------------------------------------------------------------------------

void TOstvFoRequest::VerwerkElementSeksbedrijf() {
  LogDebug(QStringLiteral("VerwerkElementSeksbedrijf"));
  const TXmlNode seksbedrijf = Element(QStringLiteral("seksbedrijf"));
  if (seksbedrijf.isNull()) return;
  // Overwrites the same subject columns as the category in VerwerkElementExploitatie, so if both
  // run, the last one determines the kind.
  SetSubjectSoort(QStringLiteral("seksbedrijf"));
  for (const ostvfo::TCodeItem& item : ostvfo::SeksbedrijfItems()) {
    const QString waarde = Onder(seksbedrijf, L(item.Code));
    modDataParent->SetExtraInfo(FSubjectID, QStringLiteral("Seksbedrijf"), L(item.Item),
                                waarde == QLatin1String("true") || waarde == QLatin1String("1"));
  }
  VerwerkElementSeksbedrijfTelefoonnummer(seksbedrijf);
  // Reuses the premises reader, which takes the number of rooms for this element name and searches
  // the whole message.
  VerwerkElementenInrichtingsgegevens(QStringLiteral("werkruimte"));
}

void TOstvFoRequest::VerwerkElementSeksbedrijfTelefoonnummer(const TXmlNode& Element) {
  LogDebug(QStringLiteral("VerwerkElementSeksbedrijfTelefoonnummer"));
  QStringList graphs;
  for (const TXmlNode& nummer : Element.selectNodes(QStringLiteral(".//*[local-name()='telefoonNummer']"))) {
    LogDebug(Fmt(QStringLiteral("Escorttelefoonnummer %d: %s"), graphs.size(), nummer.text()));
    // The list's size before appending serves as the index, so the first number gets 0 and the
    // second 1.
    graphs << ostvfo::EscortGraph(graphs.size(), nummer.text());
  }
  // Also runs when no number was found, so the field is then written from an empty list rather
  // than left as it was.
  modDataParent->UpdateShadowField(QStringLiteral("SUBJECT"), QStringLiteral("ESCORTTELEFOONNUMMER"),
                                   ostvfo::DatasetTekst(graphs), FSubjectID);
}
