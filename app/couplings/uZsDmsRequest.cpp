/*
 * Reads a StUF case message into members and then brings the subject, the process and what belongs
 * to it up to date. VerwerkAanvraag drives the steps in a fixed order: the requested case types
 * come early, because later steps ask which products were requested and whether the message is
 * full or minimal. Relations put each person or company into a map of small "person" XML texts,
 * keyed by identification, with the roles in a list beside it. After that the subject is looked
 * up, and locked or created, before a process is started or updated. Exceptions along this path
 * become park reasons, and the outcome is true when there are none.
 */
#include "uZsDmsRequest.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "dmData.h"
#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "qvlibWindows.h"
#include "qvxmllib.h"
#include "uExceptions.h"
#include "uLog.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"
#include "uZsDmsClient.h"

namespace {

void LogDebug(const QString& Text) { GlobalLog->AddLog(ltDebug, Text); }
QString TF(bool Value) { return Value ? QStringLiteral("True") : QStringLiteral("False"); }

// An XPath step that matches on the local name, so the prefix and namespace a sender uses make no
// difference. The name is put between single quotes as it stands and so must not contain one; XML
// element names cannot.
QString Lokaal(const QString& Naam) { return QStringLiteral("*[local-name()='%1']").arg(Naam); }

// The first element of that local name at or below Node.
TXmlNode Eerste(const TXmlNode& Node, const QString& Naam) {
  // A null node gives a null node back, so lookups can be chained without a check after each one.
  if (Node.isNull()) return TXmlNode();
  return Node.selectSingleNode(QStringLiteral("descendant-or-self::") + Lokaal(Naam));
}
QString EersteTekst(const TXmlNode& Node, const QString& Naam) { return XmlNodeText(Eerste(Node, Naam)); }

// The first element Naam that is a direct child of an element Ouder at or
// below Node.
TXmlNode Onder(const TXmlNode& Node, const QString& Ouder, const QString& Naam) {
  if (Node.isNull()) return TXmlNode();
  // Onder(FRequest, "object", "startdatum") finds a startdatum directly under an object, not one
  // that sits deeper in a relation of that object.
  return Node.selectSingleNode(QStringLiteral("descendant-or-self::") + Lokaal(Ouder) + QLatin1Char('/') + Lokaal(Naam));
}

TXmlNode ExtraElement(const TXmlNode& ExtraElementen, const QString& Naam) {
  return ZsDmsExtraElement(ExtraElementen, Naam);
}
// Tells a missing element from an empty one, which the text alone would not show.
bool HeeftExtra(const TXmlNode& ExtraElementen, const QString& Naam) { return !ExtraElement(ExtraElementen, Naam).isNull(); }
QString Extra(const TXmlNode& ExtraElementen, const QString& Naam) {
  return XmlNodeText(ExtraElement(ExtraElementen, Naam));
}
// Leaves Target unchanged when the element is missing.
void ExtraAls(const TXmlNode& ExtraElementen, const QString& Naam, QString& Target) {
  // An element that is present but empty does count: its text replaces the value that Target had.
  const TXmlNode e = ExtraElement(ExtraElementen, Naam);
  if (!e.isNull()) Target = XmlNodeText(e);
}

// "9:30" or "9.30" as a time of day; 0 when missing or unreadable.
TDateTime LeesTijd(const QString& Waarde) {
  // A colon wins over a dot, so "9.30" is split at the dot only because it holds no colon.
  const QChar scheiding = Waarde.contains(QLatin1Char(':')) ? QLatin1Char(':') : QLatin1Char('.');
  const QStringList delen = Waarde.trimmed().split(scheiding);
  // A time with seconds, such as "9:30:00", gives three parts and therefore 0.
  if (delen.size() != 2) return 0;
  bool okUur = false, okMin = false;
  const int uur = delen[0].toInt(&okUur);
  const int minuut = delen[1].toInt(&okMin);
  if (!okUur || !okMin || uur < 0 || uur > 23 || minuut < 0 || minuut > 59) return 0;
  // The time is a fraction of a day: "9:30" gives 570 minutes, and 570 / 1440 is about 0.396.
  // Midnight gives 0 as well, so the result cannot tell it from a missing time.
  return (uur * 60 + minuut) / 1440.0;
}

// Raises EAssertionFailed when the condition does not hold. Within VerwerkAanvraag that ends the
// processing and turns Tekst into part of a park reason.
void Check(bool Ok, const QString& Tekst) {
  if (!Ok) throw EAssertionFailed(Tekst);
}

}  // namespace

// Looks at the direct extraElement children only and returns the first whose attribute "naam"
// equals Naam, case-sensitively. The attributes are walked one by one to compare local names, so a
// prefixed naam matches too.
TXmlNode ZsDmsExtraElement(const TXmlNode& ExtraElementen, const QString& Naam) {
  if (ExtraElementen.isNull()) return TXmlNode();
  for (const TXmlNode& e : ExtraElementen.selectNodes(Lokaal(QStringLiteral("extraElement"))))
    for (int i = 0; i < e.attributes().length(); ++i) {
      const TXmlNode a = e.attributes().item(i);
      if (a.localName() == QLatin1String("naam") && a.text() == Naam) return e;
    }
  return TXmlNode();
}

// Takes yyyymmdd: "20240315" becomes EncodeDate(2024, 3, 15). Empty text means no date and gives
// 0. "2024-03-15" fails on its dashes and "202403" on its length, each with an exception of its
// own.
TDateTime StufDatum(const QString& Tekst) {
  if (Tekst.isEmpty()) return 0;
  for (const QChar c : Tekst)
    if (!c.isDigit()) throw Exception(QStringLiteral("Tijdstip is geen nummer."));
  if (Tekst.size() != 8) throw Exception(QStringLiteral("Tijdstip in ongeldig formaat."));
  return EncodeDate(Tekst.left(4).toInt(), Tekst.mid(4, 2).toInt(), Tekst.mid(6, 2).toInt());
}

// --- helper classes ---------------------------------------------------------------------

TInrichtingsElement::TInrichtingsElement(const QString& Naam, TInrichtingsElementType IeType, int Oppervlakte,
                                         bool Art46)
    : FIeType(IeType), FOppervlakte(Oppervlakte), FArt46(Art46), FNaam(Naam) {}

// Compares without regard to case. An unknown type gives ieNone instead of an exception, so the
// element is still kept in the list.
TInrichtingsElementType TInrichtingsElement::InrichtingsElementType(const QString& AType) {
  const QString t = AType.toLower();
  if (t == QLatin1String("terras")) return ieTerras;
  if (t == QLatin1String("lokaliteit")) return ieLokaliteit;
  return ieNone;
}

// Both opening times come before both closing times. All four have the same type, so the compiler
// will not notice a call that passes them as van1, tot1, van2, tot2.
TOpeningstijden::TOpeningstijden(int Dagnr, TDateTime Van1, TDateTime Van2, TDateTime Tot1, TDateTime Tot2)
    : FVan1(Van1), FTot2(Tot2), FTot1(Tot1), FDagnr(Dagnr), FVan2(Van2) {}

// --- the request ------------------------------------------------------------------------

TZsDmsRequest::TZsDmsRequest(int GebiedID) {
  // The area is fixed for the lifetime of the object. The client is made for the same area, and
  // its supplier later decides how the case types of the message are treated.
  FHuidigGebied = GebiedID;
  FZaakIDEvenement = -1;
  FZsDmsClient = std::make_unique<TZsDmsClient>(GebiedID);
  FHeeftExterneZsDms = TmodZavIniFile::InstellingIsJa(QStringLiteral("zsdms_externe_service_aan"), GebiedID);
  FBedrijfsadresBekend = false;
}

// Defined here, where uZsDmsClient.h is included, because the unique_ptr needs the complete type
// TZsDmsClient to destroy it.
TZsDmsRequest::~TZsDmsRequest() = default;

// Takes the same path as a first attempt, but with an empty SOAP text. The retry flag and the
// document ID are set before the call, since VerwerkAanvraag has no parameters for them.
bool TZsDmsRequest::VerwerkAanvraagRetry(const TXmlDocument& Request, TDateTime Aanvraagdatum,
                                         const QString& SoapExternDocID) {
  FIsRetry = true;
  FSoapExternDocID = SoapExternDocID;
  return VerwerkAanvraag(Request, QString(), Aanvraagdatum);
}

// Reading comes first, writing after it. VerwerkObject must run before the relations because it
// sets the defaults they overwrite, and the case types must be known before the opening times and
// relations, which depend on IsAangevraagd. Returns true when no park reason was recorded.
bool TZsDmsRequest::VerwerkAanvraag(const TXmlDocument& Request, const QString& SoapMsg, TDateTime Aanvraagdatum) {
  LogDebug(QStringLiteral("TZsDmsRequest.VerwerkZsDmsAanvraag"));
  BeginVerwerking();
  try {
    VerwerkAanvraagAlgemeen(Request, SoapMsg, true, Aanvraagdatum);
    VerwerkObject();
    VerwerkAangevraagdeZaaktypes();
    VerwerkObjectExtraElementen();
    VerwerkHeeftBetrekkingOp();
    VerwerkHeeftAlsInitiator();
    if (FIsMaximaalGevuldBericht) VerwerkHeeftAlsOverigBetrokkene();
    bool isSubPersoon = false;
    TryFindSubject(isSubPersoon);
    // Reasons recorded while reading skip the whole writing part, so no subject is locked or
    // created for a message that is going to be parked.
    if (FParkeerRedenen.empty()) {
      // A minimal message adds to something that exists already, so without a known subject it is
      // parked.
      Check(FIsMaximaalGevuldBericht || FSubjectID > 0,
            QStringLiteral("Minimaal bericht, maar geen bestaand subject gevonden."));
      // When the request consists of changes only, FMayCreateOrModify is false and an unknown
      // subject is an error, not a reason to create one.
      Check(FMayCreateOrModify || FSubjectID > 0,
            QStringLiteral("Mag geen subject maken, maar geen bestaand subject gevonden."));
      // -1 means not found. As the lock comes before the creation, it applies to subjects that
      // were found and not to the one made on the next line.
      if (FSubjectID >= 0) LockSubject();
      if (FSubjectID == -1) CreateSubject(isSubPersoon);
      LogDebug(Fmt(QStringLiteral("FBsn: %s; FKvk: %s; FVestigingsnummer: %s"), FBsn, FKvk, FVestigingsnummer));
      LogDebug(Fmt(QStringLiteral("FSubjectID: %d; FBedrijfID: %d; FSubpersoonID: %d"), FSubjectID, FBedrijfID,
                   FSubpersoonID));
      // A full message starts a process and fills in its details; a minimal one updates a process
      // instead. UpdateSubject is skipped for requests that hold changes only, which keeps the
      // data of the existing subject as it is.
      if (FIsMaximaalGevuldBericht) {
        StartProces(isSubPersoon);
        if (FMayCreateOrModify) UpdateSubject(isSubPersoon);
        InsertBetrokkenen();
        InsertInrichtsElementen();
        InsertOpeningstijden();
        InsertKansspelautomaten();
        if (IsAangevraagd(cpEvenementen)) InsertEvenement();
      } else {
        UpdateProces();
      }
      // A content reason parks the message and rolls all of it back: its
      // attachment would only leave a file in the subject's folder without
      // a row (and a misleading second reason for a case never made).
      if (FParkeerRedenen.empty()) VerwerkBijlages();
    }
  } catch (...) {
    // The exception is not passed on: callers learn of the failure through the return value and
    // the park reason, and the closing step below still runs.
    VoegParkeerRedenToe(Fmt(QStringLiteral("Fout in VerwerkHorecaAanvraag: %s"),
                            ExceptionMessage(std::current_exception())),
                        cPrkException);
  }
  // Runs after success and failure alike. The result is determined after it, so a reason added
  // while closing also counts.
  AfrondenVerwerking();
  return FParkeerRedenen.empty();
}

// Saves the message to a file first, because both ways onward need one: AddDocument receives its
// path, and otherwise the file waits as an attachment. FExterneZaaksleutel must be filled by then,
// as it goes into the file name and the registration.
void TZsDmsRequest::RegistreerSoapMsg(const QString& SoapMsg) {
  // The folder always ends in a separator, so the file lands inside it.
  const QString folder = WithTrailingBackslash(TmodZavIniFile::InstellingByName(
      FIsService ? QStringLiteral("zsdms_service_temp") : QStringLiteral("log_directory"), FHuidigGebied));
  if (!folder.isEmpty()) QDir().mkpath(folder);
  // The key comes from outside: masked, it cannot lead out of the folder.
  const QString sleutel = FExterneZaaksleutel.isEmpty() ? QString() : MaskInvalidFileNameChars(FExterneZaaksleutel);
  // Key "123" gives aanvraag123.xml; without a key the name is plain aanvraag.xml.
  const QString bestand = PathInFolder(folder, Fmt(QStringLiteral("aanvraag%s.xml"), sleutel));
  SaveStringToUtf8File(bestand, SoapMsg);
  const QString omschrijving = QStringLiteral("Cre\u00eber-zaakbericht afkomstig uit zaaksysteem");
  // Without the external service setting, registration still takes place when running as a service
  // for an area with supplier Halvern.
  if (FHeeftExterneZsDms || (FIsService && FZsDmsClient->Leverancier() == lvHalvern)) {
    bool gelukt = false;
    // AddDocument can fail by returning false or by raising. The exception is logged here, and
    // both cases then meet in the test below.
    try {
      gelukt = FZsDmsClient->AddDocument(FSoapExternDocID, FExterneZaaksleutel, bestand, omschrijving,
                                         QStringLiteral("ZAV Duvuvedevazud"), omschrijving, dtAanvraag, Now());
    } catch (...) {
      GlobalLog->AddLog(ltError, QStringLiteral("AddDocument mislukt: ") + ExceptionMessage(std::current_exception()));
    }
    if (!gelukt) {
      // The ID is cleared before raising, so that no document ID remains for a registration that
      // failed. The file stays on disk, and the message names its path.
      FSoapExternDocID.clear();
      throw Exception(
          Fmt(QStringLiteral("Registratie cre\u00eber-zaakbericht in Dms is niet gelukt. Opgeslagen als '%s'."), bestand));
    }
    // The local copy goes only after the registration succeeded; until then it may be the sole
    // copy at hand.
    TryDeleteFile(bestand);
  } else {
    LogDebug(Fmt(QStringLiteral("Geen extern Dms beschikbaar. File wordt later aan ZAV toegevoegd en nu dus niet "
                                "verwijderd: %s"),
                 bestand));
    // The entry in FBijlages owns the document object, but the content is still in the file that
    // TempFilePath points to. That file must therefore not be deleted here.
    auto document = std::make_unique<TExternDocument>();
    document->ZaakIdentificatie = FExterneZaaksleutel;
    document->Bestandsnaam = QFileInfo(bestand).fileName();
    document->LokaalOpslaan = true;
    document->TempFilePath = bestand;
    document->Omschrijving = omschrijving;
    FBijlages.emplace_back(QStringLiteral("Aanvraag"), std::move(document));
  }
}

// Puts the result members back to their starting values before anything is read. The -1 in the
// three IDs means not found, and VerwerkAanvraag relies on it to decide whether to create a
// subject.
void TZsDmsRequest::VerwerkObject() {
  LogDebug(QStringLiteral("TZsDmsRequest.VerwerkObject"));
  FSubjectID = -1;
  FBedrijfID = -1;
  FSubpersoonID = -1;
  FIsNewSubject = false;
  // These two defaults stand until a relation in heeftBetrekkingOp brings another form, so they
  // must be set before those relations are read.
  FOndernemingsvormnr = 4;
  FRechtsvormNr = 1;
  // A missing date gives 0, while one that is malformed raises and parks the message.
  FAanvraagDatum = StufDatum(XmlNodeText(Onder(FRequest, QStringLiteral("object"), QStringLiteral("startdatum"))));
  FRegistratiedatum =
      StufDatum(XmlNodeText(Onder(FRequest, QStringLiteral("object"), QStringLiteral("registratiedatum"))));
}

// Decides where the subject comes from. For these products it is the initiator, found by BSN or
// KvK number; for others it is the company at the business address, with the KvK number as
// fallback.
bool TZsDmsRequest::IsAangevraagd20Of22() const { return IsAangevraagd(cpAPV) || IsAangevraagd(cpEvenementen); }

// Settles which products are requested, whether the message is full, and whether a subject may be
// created or modified. Nearly all later steps depend on these outcomes.
void TZsDmsRequest::VerwerkAangevraagdeZaaktypes() {
  LogDebug(QStringLiteral("TZsDmsRequest.VerwerkAangevraagdeZaaktypes"));
  const TLeverancierZsDms leverancier = FZsDmsClient->Leverancier();
  // For suppliers other than Exxellence and Halvern the case's own type counts as a request, and
  // the message is taken as full unless the extra elements say otherwise.
  const bool registreerEigen = leverancier != lvExxellence && leverancier != lvHalvern;
  FIsMaximaalGevuldBericht = registreerEigen;
  FMayCreateOrModify = false;
  QString typeInrichting;
  bool heeftTypeInrichting = false;
  int produktType = 0;
  const TXmlNode extra = Onder(FRequest, QStringLiteral("object"), QStringLiteral("extraElementen"));
  if (!extra.isNull()) {
    // Once there are extra elements, the presence of aangevraagdeZaaktypes alone decides, whatever
    // the supplier. An empty element also makes the message full.
    FIsMaximaalGevuldBericht = HeeftExtra(extra, QStringLiteral("aangevraagdeZaaktypes"));
    heeftTypeInrichting = HeeftExtra(extra, QStringLiteral("aw.typeInrichting"));
    typeInrichting = Extra(extra, QStringLiteral("aw.typeInrichting"));
    // A match uses up its closing bar, so each type needs a pair of its own: "|A||B|" gives A and
    // B, but "|A|B|" gives A only.
    static const QRegularExpression tussenStrepen(QStringLiteral("\\|([^|]+)\\|"));
    for (auto it = tussenStrepen.globalMatch(Extra(extra, QStringLiteral("aangevraagdeZaaktypes"))); it.hasNext();)
      VerwerkZaaktype(it.next().captured(1), typeInrichting, heeftTypeInrichting, produktType, true);
  }
  // The parentheses make [1] pick the first code of the whole document. Without them it would pick
  // the first one under each parent.
  const QString code = XmlNodeText(FRequest.selectSingleNode(QStringLiteral("(//") + Lokaal(QStringLiteral("isVan")) +
                                                             QStringLiteral("//") + Lokaal(QStringLiteral("code")) +
                                                             QStringLiteral(")[1]")));
  // Handled last, so the case's own type determines FHuidigZaaktype even when it is not
  // registered. If it has no edge codes, the number left by the requested types stands, or 0 when
  // there were none.
  VerwerkZaaktype(code, typeInrichting, heeftTypeInrichting, produktType, registreerEigen);
  FHuidigZaaktype = TCurrentProduktType(produktType);
}

// Translates one external case type into edge codes and, with Register, records a request for
// each. ProduktTypeNr is overwritten for each code, so the last one remains; a type without codes
// leaves it alone.
void TZsDmsRequest::VerwerkZaaktype(const QString& ExternZaaktype, const QString& TypeInrichting,
                                    bool HasTypeInrichting, int& ProduktTypeNr, bool Register) {
  QStringList edges;
  modData->GetEdgeCodeByZaaktype(ExternZaaktype, edges);
  for (QString edge : edges) {
    ProduktTypeNr = GetProduktTypeNrFromEdgeCode(edge);
    // Replaces the code before it is stored and before isWijziging judges it, so both work with
    // the gaming hall's code.
    if (ProduktTypeNr == 5 && HasTypeInrichting && TypeInrichting == QLatin1String("Speelautomatenhal"))
      edge = QStringLiteral("aw2_1a-1b");
    LogDebug(Fmt(QStringLiteral("TZsDmsRequest.VerwerkAangevraagdeZaaktypes -- externZaaktype: %s; edgecode: %s; "
                                "produkttypeNr: %d"),
                 ExternZaaktype, edge, ProduktTypeNr));
    if (Register) {
      auto info = std::make_unique<TZaaktypeInfo>();
      info->FEdgeCode = edge;
      info->FExternZaaktype = ExternZaaktype;
      // Holds for every request from a type with more than one edge code: with two codes both get
      // true, with a single code false.
      info->FKrijgtHoofdzaak = edges.size() > 1;
      info->FIsWijziging = isWijziging(edge, info->FBetreftLeidinggevenden);
      // One request that is not a change is enough. A change followed by a new request gives true,
      // and a later change does not undo it. Computed before the move below, after which info is
      // empty.
      FMayCreateOrModify = FMayCreateOrModify || !info->FIsWijziging;
      VraagAan(TCurrentProduktType(ProduktTypeNr), std::move(info));
      LogDebug(Fmt(QStringLiteral("FMayCreateOrModify: %s"), TF(FMayCreateOrModify)));
    }
  }
}

// The bars around the code force a match on the whole code: "dh10" becomes "|dh10|", which does
// not occur in a list holding "|dh10I|". An empty code becomes "||" and is in neither list. Upper
// and lower case differ.
bool TZsDmsRequest::isWijziging(const QString& EdgeCode, bool& BetreftLeidinggevenden) {
  bool isApv = false;
  const QString code = GetProcesTypeCode(EdgeCode, isApv);
  const QString gezocht = QLatin1Char('|') + code + QLatin1Char('|');
  const bool result = QStringLiteral("|bz5|dh10I|dh13|ex2|ex3|").contains(gezocht);
  BetreftLeidinggevenden = QStringLiteral("|dh13|ex2|").contains(gezocht);
  LogDebug(Fmt(QStringLiteral("isWijziging(EdgeCode: %s -> typeProces %s; BetreftLeidinggevenden: %s): %s"), EdgeCode,
               code, TF(BetreftLeidinggevenden), TF(result)));
  return result;
}

// Needs the outcome of the case types. A full message yields opening times and the reasons for the
// request, a minimal one only the case it belongs to.
void TZsDmsRequest::VerwerkObjectExtraElementen() {
  LogDebug(QStringLiteral("TZsDmsRequest.VerwerkObjectExtraElementen"));
  const TXmlNode extra = Onder(FRequest, QStringLiteral("object"), QStringLiteral("extraElementen"));
  if (extra.isNull()) return;
  if (FIsMaximaalGevuldBericht) {
    if ((IsAangevraagd(cpDrankHoreca) || IsAangevraagd(cpExploitatie)) && FMayCreateOrModify)
      VerwerkOpeningstijden(extra);
    if (HeeftExtra(extra, QStringLiteral("dh.redenAanvraag"))) {
      FRedenAanvraag.clear();
      FRedenAanvraag = Extra(extra, QStringLiteral("dh.redenAanvraag"));
    }
    if (HeeftExtra(extra, QStringLiteral("ex.redenAanvraag"))) {
      FRedenAanvraagEx.clear();
      FRedenAanvraagEx = Extra(extra, QStringLiteral("ex.redenAanvraag"));
    }
  } else {
    // A minimal message carries no request of its own, so without a reference to another case it
    // is parked.
    Check(HeeftExtra(extra, QStringLiteral("hoortBij")),
          QStringLiteral("Zaak is minimaal gevuld, maar hoort bij geen andere zaak."));
    FHoortBij = Extra(extra, QStringLiteral("hoortBij"));
  }
}

// Makes seven entries, one for each day, also when times are missing; those become 0. When both
// products are requested, the "dh" times are used and the "ex" times are not read.
void TZsDmsRequest::VerwerkOpeningstijden(const TXmlNode& ExtraElementen) {
  // Sunday comes first, so day number 1 is zondag and 7 is zaterdag. The order of this list fixes
  // the day numbers that are stored.
  static const char* const kDagen[] = {"zondag", "maandag", "dinsdag", "woensdag", "donderdag", "vrijdag", "zaterdag"};
  const QString voorvoegsel = IsAangevraagd(cpDrankHoreca) ? QStringLiteral("dh") : QStringLiteral("ex");
  FOpeningstijden.clear();
  for (int dag = 1; dag <= 7; ++dag) {
    const auto tijd = [&](const char* deel) {
      // For day 2 and part "van1" with prefix "dh" the name becomes
      // dh.openingstijden.maandag.van1.
      return LeesTijd(Extra(ExtraElementen, Fmt(QStringLiteral("%s.openingstijden.%s.%s"), voorvoegsel,
                                                QLatin1String(kDagen[dag - 1]), QLatin1String(deel))));
    };
    FOpeningstijden.push_back(std::make_unique<TOpeningstijden>(dag, tijd("van1"), tijd("van2"), tijd("tot1"), tijd("tot2")));
  }
}

// The relations share the same members, so with several of them a later one overwrites address,
// form or number of an earlier one, while inrichtingselementen add up.
void TZsDmsRequest::VerwerkHeeftBetrekkingOp() {
  LogDebug(QStringLiteral("TZsDmsRequest.VerwerkHeeftBetrekkingOp"));
  for (const TXmlNode& d : FRequest.selectNodes(QStringLiteral("//") + Lokaal(QStringLiteral("heeftBetrekkingOp")))) {
    const TXmlNode adres = Onder(d, QStringLiteral("gerelateerde"), QStringLiteral("adres"));
    if (!adres.isNull()) VerwerkBedrijfsadres(adres);
    const TXmlNode extra = Eerste(d, QStringLiteral("extraElementen"));
    const TXmlNode element = Onder(d, QStringLiteral("gerelateerde"), QStringLiteral("inrichtingselement"));
    if (!element.isNull()) VerwerkInrichtingselement(element, extra);
    if (!Onder(d, QStringLiteral("gerelateerde"), QStringLiteral("natuurlijkPersoon")).isNull())
      throw Exception(QStringLiteral("Aanvraag kan geen betrekking hebben op natuurlijk persoon."));
    // Must precede the extra elements: VerwerkRelatie sets FKvk and the legal form from the
    // company itself, and the extra elements may then replace them.
    if (!Onder(d, QStringLiteral("gerelateerde"), QStringLiteral("nietNatuurlijkPersoon")).isNull()) VerwerkRelatie(d, 1);
    if (!extra.isNull()) VerwerkExtraElementenHBO(extra);
    // Follows the form just read. TryFindSubject may still replace it when the subject turns out
    // to be a person.
    FSubjecttypenr = FOndernemingsvormnr;
  }
}

void TZsDmsRequest::VerwerkBedrijfsadres(const TXmlNode& Adres) {
  bool ok = false;
  FHuisnummer = EersteTekst(Adres, QStringLiteral("huisnummer")).toInt(&ok);
  // -1 stands for a missing or unreadable house number, as it does for the initiator's address.
  if (!ok) FHuisnummer = -1;
  // Letter "A" and addition "2" become "A 2"; trimming removes the space when one of them is
  // missing.
  FHuisnummerToevoeging = (EersteTekst(Adres, QStringLiteral("huisletter")) + QLatin1Char(' ') +
                           EersteTekst(Adres, QStringLiteral("huisnummertoevoeging")))
                              .trimmed();
  QString postcode;
  // Digits and letters are kept apart; TryFindSubject joins them again to search by address.
  NormalizePostcodeString(EersteTekst(Adres, QStringLiteral("postcode")), FPostcodeCijfer, FPostcodeLetter, postcode,
                          false, false);
  FPlaatsnaam = EersteTekst(Adres, QStringLiteral("wpl.woonplaatsNaam"));
  FStraatnaam = EersteTekst(Adres, QStringLiteral("gor.openbareRuimteNaam"));
  FStraat = FormatStraatHuisnummer(FStraatnaam, FHuisnummer, FHuisnummerToevoeging, false);
  // Lets TryFindSubject search by address. Without this flag it goes by KvK number alone.
  FBedrijfsadresBekend = true;
}

void TZsDmsRequest::VerwerkInrichtingselement(const TXmlNode& Element, const TXmlNode& ExtraElementen) {
  const TInrichtingsElementType type =
      TInrichtingsElement::InrichtingsElementType(EersteTekst(Element, QStringLiteral("type")));
  const QString naam = EersteTekst(Element, QStringLiteral("naam"));
  bool ok = false;
  // A missing or unreadable area becomes 0 and does not stop the message.
  int oppervlakte = Extra(ExtraElementen, QStringLiteral("oppervlakte")).toInt(&ok);
  if (!ok) oppervlakte = 0;
  const bool art46 = Extra(ExtraElementen, QStringLiteral("art.46")).toLower() == QLatin1String("true");
  FInrichtingselementen.push_back(std::make_unique<TInrichtingsElement>(naam, type, oppervlakte, art46));
}

// The parameter hides the helper function of the same name, which is why that one is called as
// ::Extra here. Members whose element is missing keep their value, and an unknown bedrijfstype
// leaves the form as it was.
void TZsDmsRequest::VerwerkExtraElementenHBO(const TXmlNode& Extra) {
  if (HeeftExtra(Extra, QStringLiteral("bedrijfstype"))) {
    const QString type = ::Extra(Extra, QStringLiteral("bedrijfstype"));
    if (type == QStringLiteral("Commerci\u00eble horecaonderneming")) FOndernemingsvormnr = 1;
    else if (type == QStringLiteral("Paracommerci\u00eble instelling")) FOndernemingsvormnr = 3;
    else if (type == QLatin1String("Slijterij")) FOndernemingsvormnr = 2;
  }
  // Value 2 has a later effect: VerwerkRelatieGegevens then takes the statutory name from the
  // person with role 3. These elements must therefore be read before the other parties.
  if (::Extra(Extra, QStringLiteral("rechtsvorm")) == QLatin1String("eenmanszaak")) FRechtsvormNr = 2;
  // Each name found overwrites the one before, so the order is one of rising priority: a plain
  // kvknummer wins over aw.kvknummer.
  for (const char* naam : {"aw.kvknummer", "dhlg.kvknummer", "incf.kvknummer", "ex.kvknummer", "kvknummer"})
    ExtraAls(Extra, QLatin1String(naam), FKvk);
  for (const char* naam : {"ex.naamHorecabedrijf", "dh.naamHorecabedrijf", "incf.naamHorecabedrijf"})
    ExtraAls(Extra, QLatin1String(naam), FSubjectNaam);
  ExtraAls(Extra, QStringLiteral("telefoonnummerHorecabedrijf"), FTelefoonnummer);
  ExtraAls(Extra, QStringLiteral("soortBedrijf"), FSubjectSoort);
  if (HeeftExtra(Extra, QStringLiteral("aw.aantalAutomaten"))) {
    bool ok = false;
    FAantalKans = ::Extra(Extra, QStringLiteral("aw.aantalAutomaten")).toInt(&ok);
    if (!ok) FAantalKans = 0;
  }
  if (IsAangevraagd(cpEvenementen)) FExtraElementenEvenementen = Extra;
}

void TZsDmsRequest::VerwerkHeeftAlsInitiator() {
  LogDebug(QStringLiteral("TZsDmsRequest.VerwerkHeeftAlsInitiator"));
  const TXmlNode initiator = FRequest.selectSingleNode(QStringLiteral("//") + Lokaal(QStringLiteral("heeftAlsInitiator")));
  // The initiator is required in minimal messages too; without one the message is parked.
  Check(!initiator.isNull(), QStringLiteral("Bericht bevat geen initiator."));
  FAanvragerIdentificatie = VerwerkRelatie(initiator, 0);
}

void TZsDmsRequest::VerwerkHeeftAlsOverigBetrokkene() {
  LogDebug(QStringLiteral("TZsDmsRequest.VerwerkHeeftAlsOverigBetrokkene"));
  for (const TXmlNode& r : FRequest.selectNodes(QStringLiteral("//") + Lokaal(QStringLiteral("heeftAlsOverigBetrokkene"))))
    VerwerkRelatie(r, 2);
}

// Handles one relation of any kind: 0 for the initiator, 1 for what the case is about, 2 for
// another party. It finds the identification, determines the role, stores person and role, and
// returns the identification.
QString TZsDmsRequest::VerwerkRelatie(const TXmlNode& Relatie, int Kind) {
  const TXmlNode gerelateerde = Eerste(Relatie, QStringLiteral("gerelateerde"));
  Check(!gerelateerde.isNull(), QStringLiteral("Relatie bevat geen gerelateerde."));
  // Skips white space and comments between the tags. The local name of the first real element
  // tells what sort of party this is.
  TXmlNode eerste = gerelateerde.firstChild();
  while (!eerste.isNull() && eerste.nodeType() != ntElement) eerste = eerste.nextSibling();
  const QString soort = eerste.isNull() ? QString() : eerste.localName();
  LogDebug(Fmt(QStringLiteral("SoortGerelateerde: %s"), soort));
  const TXmlNode s = soort.isEmpty() ? TXmlNode() : Eerste(Relatie, soort);
  QString id;
  if (!s.isNull()) {
    if (soort == QLatin1String("natuurlijkPersoon")) {
      id = EersteTekst(s, QStringLiteral("inp.bsn"));
      if (id.isEmpty()) id = EersteTekst(s, QStringLiteral("anp.identificatie"));
    } else if (soort == QLatin1String("nietNatuurlijkPersoon")) {
      id = EersteTekst(s, QStringLiteral("inn.nnpId"));
      if (id.isEmpty()) id = EersteTekst(s, QStringLiteral("ann.identificatie"));
      // An identification that is empty or holds only zeros, such as "000000000", is replaced by a
      // new GUID. Otherwise different companies without a number would share one key and merge
      // into one party.
      if (QString(id).remove(QLatin1Char('0')).trimmed().isEmpty()) id = NewGuidHex();
    } else if (soort == QLatin1String("vestiging")) {
      id = EersteTekst(s, QStringLiteral("vestigingsNummer"));
    }
  }
  // A person or establishment without a number ends here, as does a sort not handled above. A
  // nietNatuurlijkPersoon has received a GUID by now.
  Check(!id.isEmpty(), QStringLiteral("Gerelateerde heeft geen identificatie, of is van een onbekend type."));
  int rol = 10;
  if (Kind == 0) {
    rol = 0;
    // For these products the initiator is the subject, and TryFindSubject searches by the numbers
    // set here.
    if (IsAangevraagd20Of22()) {
      if (soort == QLatin1String("natuurlijkPersoon")) FBsn = id;
      else if (soort == QLatin1String("nietNatuurlijkPersoon")) FKvk = id;
      else if (soort == QLatin1String("vestiging")) FVestigingsnummer = id;
    }
  } else if (Kind == 2) {
    const TXmlNode codeNode = Eerste(Relatie, QStringLiteral("code"));
    Check(!codeNode.isNull(), QStringLiteral("Geen code gevonden bij overig betrokkene."));
    const QString code = XmlNodeText(codeNode);
    if (code == QLatin1String("DH-OD") || code == QLatin1String("DH-ODLG")) rol = 3;
    else if (code == QLatin1String("DH-BSLG")) rol = 4;
    else if (code == QLatin1String("DH-LG")) rol = 5;
    else if (code == QLatin1String("DH-BS")) rol = 7;
    else if (code == QLatin1String("RP")) rol = 10;
    else if (code == QLatin1String("AW-EX")) rol = 100;
    else throw Exception(Fmt(QStringLiteral("Onbekende code (%s) gevonden bij overig betrokkene."), code));
  }
  // The role is passed by reference and can come back as 200 for a person to be removed, so it may
  // be recorded only after this call.
  const QString persoon = VerwerkRelatieGegevens(Relatie, soort, Kind, rol);
  AddRol(id, rol);
  // The operator of gaming machines becomes an EXPLOITANT, never a person:
  // the role every other non-natural person gets would make it fail the
  // operator's own check.
  if ((soort == QLatin1String("nietNatuurlijkPersoon") || soort == QLatin1String("vestiging")) && rol != 100)
    AddRol(id, 10);
  // The first description of a party is kept, while its roles add up: someone who is initiator and
  // also "DH-LG" has roles 0 and 5, with the data from the initiator relation.
  if (!FBetrokkenen.contains(id)) FBetrokkenen.insert(id, persoon);
  LogDebug(Fmt(QStringLiteral("TZsDmsRequest.VerwerkRelatie: %s"), id));
  return id;
}

// Keeps one entry per identification, in order of first appearance, and adds a role at most once.
// The loop binds by reference, so the append changes the stored list itself.
void TZsDmsRequest::AddRol(const QString& Id, int Rol) {
  LogDebug(Fmt(QStringLiteral("TZsDmsRequest.AddRol(PersoonIdentificatie: %s; Rol: %d)"), Id, Rol));
  for (auto& [id, rollen] : FRollen)
    if (id == Id) {
      if (!rollen.contains(Rol)) rollen.append(Rol);
      return;
    }
  FRollen.emplace_back(Id, QList<int>{Rol});
}

// Builds the "person" XML of a party and meanwhile fills members of the request, depending on
// Kind, Soort and the products requested. Rol goes in and out, as a removal changes it.
QString TZsDmsRequest::VerwerkRelatieGegevens(const TXmlNode& Relatie, const QString& Soort, int Kind, int& Rol) {
  const TXmlNode extra = Eerste(Relatie, QStringLiteral("extraElementen"));
  const auto waarde = [&Relatie](const char* naam) { return EersteTekst(Relatie, QLatin1String(naam)); };
  QString bsn, voornamen, voorletters, voorvoegsel, geslachtsnaam, geslacht, annId, statutaireNaam, rechtsvorm,
      vestigingsnummer, handelsnaam;
  TDateTime geboortedatum = 0;
  TXmlNode adres;
  QString cpVoorvoegsel, cpAchternaam, cpGeslacht;
  if (Soort == QLatin1String("natuurlijkPersoon")) {
    bsn = waarde("inp.bsn");
    voornamen = waarde("voornamen");
    voorletters = waarde("voorletters");
    voorvoegsel = waarde("voorvoegselGeslachtsnaam");
    geslachtsnaam = waarde("geslachtsnaam");
    geboortedatum = StufDatum(waarde("geboortedatum"));
    geslacht = waarde("geslachtsaanduiding");
    adres = Eerste(Relatie, QStringLiteral("verblijfsadres"));
    // A removal replaces the role from the code by 200. For role 3 it is refused, which parks the
    // message.
    if (Extra(extra, QStringLiteral("dhlg.actie")) == QLatin1String("schrappen")) {
      Check(Rol != 3, QStringLiteral("Ondernemer wordt als leidinggevende geschrapt. Dat mag niet."));
      Rol = 200;
    }
  } else if (Soort == QLatin1String("nietNatuurlijkPersoon")) {
    annId = waarde("ann.identificatie");
    statutaireNaam = waarde("statutaireNaam");
    rechtsvorm = waarde("inn.rechtsvorm");
    adres = Eerste(Relatie, QStringLiteral("bezoekadres"));
    cpVoorvoegsel = Extra(extra, QStringLiteral("contactpersoon.voorvoegsel"));
    cpAchternaam = Extra(extra, QStringLiteral("contactpersoon.achternaam"));
    cpGeslacht = Extra(extra, QStringLiteral("contactpersoon.geslacht"));
    // When this element is present it takes the place of ann.identificatie, and for Kind 1 it then
    // also ends up in FKvk.
    ExtraAls(extra, QStringLiteral("aw.exploitatievergunning"), annId);
    if (Kind == 1) {
      FKvk = annId;
      FStatutaireNaam = statutaireNaam;
      const int vorm = modDataParent->GetRechtsvorm(rechtsvorm);
      FRechtsvormNr = vorm;
    }
  } else if (Soort == QLatin1String("vestiging")) {
    vestigingsnummer = waarde("vestigingsNummer");
    handelsnaam = waarde("handelsnaam");
    adres = Eerste(Relatie, QStringLiteral("verblijfsadres"));
  }
  // Spaces are removed, so "1234 AB" is stored as "1234AB".
  const QString postcode = EersteTekst(adres, QStringLiteral("aoa.postcode")).remove(QLatin1Char(' '));
  const QString woonplaats = EersteTekst(adres, QStringLiteral("wpl.woonplaatsNaam"));
  const QString straatnaam = EersteTekst(adres, QStringLiteral("gor.openbareRuimteNaam"));
  const QString huisnummer = EersteTekst(adres, QStringLiteral("aoa.huisnummer"));
  const QString huisletter = EersteTekst(adres, QStringLiteral("aoa.huisletter"));
  const QString toevoeging = EersteTekst(adres, QStringLiteral("aoa.huisnummertoevoeging"));
  const QString telefoon = Extra(extra, QStringLiteral("telefoonnummer"));
  const QString email = Extra(extra, QStringLiteral("emailadres"));
  QString volledigeNaam;
  FormatVolledigeNaam(voorletters, voorvoegsel, geslachtsnaam, voornamen, volledigeNaam);
  if (Kind == 0) {
    // The company's number from the earlier extra elements takes precedence; the initiator's own
    // number only fills the gap.
    if (FTelefoonnummer.isEmpty()) FTelefoonnummer = telefoon;
    FAanvragerEmail = email;
    FEmailAdres = email;
    // A natural person is addressed by their own name. For other initiators the contact person
    // from the extra elements is used.
    if (Soort == QLatin1String("natuurlijkPersoon"))
      FormatAanhef(voorvoegsel, geslachtsnaam, geslacht, FBriefhoofd, FBriefaanhef);
    else
      FormatAanhef(cpVoorvoegsel, cpAchternaam, cpGeslacht, FBriefhoofd, FBriefaanhef);
    // The initiator is the subject for these products, so address and name replace what was read
    // from the business address.
    if (IsAangevraagd20Of22()) {
      bool ok = false;
      int nummer = huisnummer.toInt(&ok);
      if (!ok) nummer = -1;
      FStraat = FormatStraatHuisnummer(straatnaam, nummer, huisletter, false);
      FPlaatsnaam = woonplaats;
      QString naam;
      FormatVolledigeNaam(QString(), voorvoegsel, geslachtsnaam, voornamen, naam);
      FSubjectNaam = naam;
    }
  }
  // With legal form 2 the name of the person with role 3 serves as statutory name, built with
  // initials and without first names.
  if (FRechtsvormNr == 2 && Rol == 3) {
    QString naam;
    FormatVolledigeNaam(voorletters, voorvoegsel, geslachtsnaam, QString(), naam);
    FStatutaireNaam = naam;
  }
  TXmlDocument doc = TXmlDocument::create();
  TXmlNode person = doc.createElement(QStringLiteral("person"));
  doc.appendChild(person);
  // Adds a child element even for an empty value, so the result has the same elements in the same
  // order for every sort of party. Setting the text through the DOM takes care of escaping.
  const auto kind = [&doc, &person](const char* naam, const QString& tekst) {
    TXmlNode e = doc.createElement(QLatin1String(naam));
    e.setText(tekst);
    person.appendChild(e);
  };
  kind("type", Soort);
  kind("uitgbav", QStringLiteral("false"));
  // Stored as a whole day number, with "0" for an unknown date.
  kind("geboortedatum", geboortedatum > 0 ? QString::number(qint64(geboortedatum)) : QStringLiteral("0"));
  kind("geslachtsnaam", geslachtsnaam);
  kind("sofinummer", bsn);
  kind("voornamen", voornamen);
  kind("voorletters", voorletters);
  kind("tussenvoegsel", voorvoegsel);
  kind("annidentificatie", annId);
  kind("statutaireNaam", statutaireNaam);
  kind("innrechtsvorm", rechtsvorm);
  kind("vestigingsNummer", vestigingsnummer);
  kind("handelsnaam", handelsnaam);
  kind("telefoonNummer", telefoon);
  kind("email", email);
  kind("huisnummer", huisnummer);
  kind("huisletter", (huisletter + QLatin1Char(' ') + toevoeging).trimmed());
  kind("straatnaam", straatnaam);
  kind("postcode", postcode);
  kind("woonplaatsnaam", woonplaats);
  kind("geslacht", geslacht);
  // The text of the element itself; VerwerkRelatie stores it under the party's identification.
  return person.xml();
}

// Looks for an existing subject and leaves FSubjectID at -1 when there is none. IsSubPersoon
// becomes true only for an initiator with a BSN, also when that person is not found, so that
// CreateSubject knows to make a person.
void TZsDmsRequest::TryFindSubject(bool& IsSubPersoon) {
  LogDebug(QStringLiteral("TZsDmsRequest.TryFindSubject(out IsSubPersoon)"));
  IsSubPersoon = false;
  if (IsAangevraagd20Of22()) {
    if (!FBsn.isEmpty()) {
      IsSubPersoon = true;
      FSubjectID = modDataParent->GetSubjectIDByBsn(FBsn, FSubpersoonID);
      FSubjecttypenr = 5;
    } else if (!FKvk.isEmpty()) {
      // An establishment without KvK number finds no company with an
      // empty one.
      FSubjectID = modData->GetSubjectIDByKvKnummer(FKvk, QString(), FBedrijfID);
    }
  } else {
    // The address goes first. The KvK number is tried afterwards if the address is unknown or gave
    // no company.
    if (FBedrijfsadresBekend) {
      int subject = -1;
      FBedrijfID = modDataParent->GetBedrijfOrSubpersoonByPostcode(FPostcodeCijfer + FPostcodeLetter, FHuisnummer,
                                                                   FHuisnummerToevoeging, QStringLiteral("bedrijf"),
                                                                   subject);
      // The subject filled in by the search counts only when a company was found; otherwise -1
      // keeps the KvK search below open.
      FSubjectID = FBedrijfID == -1 ? -1 : subject;
    }
    if (FSubjectID == -1 && !FKvk.isEmpty()) FSubjectID = modData->GetSubjectIDByKvKnummer(FKvk, QString(), FBedrijfID);
  }
  LogDebug(Fmt(QStringLiteral("TZsDmsRequest.TryFindSubject(IsSubPersoon: %s)"), TF(IsSubPersoon)));
}

// Reached with FSubjectID at -1, which the checks in VerwerkAanvraag allow only for a full message
// that may create. The subject is made first, because the company row refers to its number.
void TZsDmsRequest::CreateSubject(bool IsSubPersoon) {
  LogDebug(QStringLiteral("TZsDmsRequest.CreateSubject"));
  FIsNewSubject = true;
  FSubjectID = modDataParent->CreateSubject(FHuidigGebied);
  if (IsSubPersoon) {
    FSubpersoonID = PersoonXmlToDb(FBsn, QString(), QString(), true, true, false);
  } else {
    // The ID is drawn before the insert, so FBedrijfID is known without reading the row back. NAAM
    // starts out empty.
    FBedrijfID = ZavDatabase->GetAnyID(QStringLiteral("GEN_BEDRIJFID"));
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("INSERT INTO BEDRIJF (BEDRIJFID, SUBJECTNR, NAAM) VALUES (%d, %d, '')"), FBedrijfID,
            FSubjectID));
  }
}
