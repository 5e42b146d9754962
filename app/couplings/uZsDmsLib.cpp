/*
 * Builds the XML pieces of StUF-ZKN messages and reads document objects out of the answers. The
 * message helpers return text fragments in which GetTextElement escapes the values; the StUF, ZKN
 * and xsi prefixes are used but not declared here, so the enclosing envelope has to bind them. In
 * the other direction, an answer's object node is turned into a TExternDocument, a file on disk,
 * or both. The rest translates settings and decisions into fixed values and raises on a text it
 * does not know.
 */
#include "uZsDmsLib.h"

#include <QFileInfo>

#include "dmZAVIniFile.h"
#include "qvlibWindows.h"
#include "qvxmllib.h"
#include "uExternDocument.h"
#include "uLog.h"
#include "uStUFbgLib.h"
#include "uZavAssert.h"
#include "uZavXmlLib.h"

const QString SoapEnvelopeNamespace = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString StUFNamespace = QStringLiteral("http://www.egem.nl/StUF/StUF0301");
const QString ZknNamespace = QStringLiteral("http://www.egem.nl/StUF/sector/zkn/0310");
const QString BgNamespace = QStringLiteral("http://www.egem.nl/StUF/sector/bg/0310");
const QString XmimeNamespace = QStringLiteral("http://www.w3.org/2005/05/xmlmime");
const QString XsiNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

namespace {

// The comparison is exact and case-sensitive, so an empty setting or one in other capitals raises
// too.
TLeverancierZsDms LeverancierVan(const QString& Naam) {
  if (Naam == QLatin1String("Exxellence")) return lvExxellence;
  if (Naam == QLatin1String("Decos")) return lvDecos;
  if (Naam == QLatin1String("PerfectView")) return lvPerfectView;
  if (Naam == QLatin1String("Halvern")) return lvHalvern;
  throw Exception(Fmt(QStringLiteral("Onbekende leverancier ZsDms: '%s'."), Naam));
}

// Only the application is written even when empty; the other parts are left out when they have no
// value. Name becomes part of the tag and is not escaped.
QString Systeem(const QString& Name, const TStufSysteem& S) {
  QString xml = QStringLiteral("<StUF:%1>").arg(Name);
  if (!S.Organisatie.isEmpty()) xml += GetTextElement(QStringLiteral("StUF:organisatie"), S.Organisatie);
  xml += GetTextElement(QStringLiteral("StUF:applicatie"), S.Applicatie);
  if (!S.Administratie.isEmpty()) xml += GetTextElement(QStringLiteral("StUF:administratie"), S.Administratie);
  if (!S.Gebruiker.isEmpty()) xml += GetTextElement(QStringLiteral("StUF:gebruiker"), S.Gebruiker);
  return xml + QStringLiteral("</StUF:%1>").arg(Name);
}

// The first element with the local name at or below the node.
TXmlNode First(const TXmlNode& Node, const QString& LocalName) {
  // Matching on the local name makes the lookup independent of the prefixes and namespaces the
  // sender chose. LocalName is placed between single quotes in the XPath, so it must not contain
  // one.
  return Node.selectSingleNode(QStringLiteral("descendant-or-self::*[local-name()='%1']").arg(LocalName));
}

// The null check lets calls be nested: a missing parent element gives an empty text instead of a
// search on a null node.
QString FirstText(const TXmlNode& Node, const QString& LocalName) {
  return Node.isNull() ? QString() : XmlNodeText(First(Node, LocalName));
}

// The extension (with its point) of the name's file-name part; empty when
// it has none.
QString Extensie(const QString& Bestandsnaam) {
  const QString part = ExternBestandsnaam(Bestandsnaam);
  const qsizetype dot = part.lastIndexOf(QLatin1Char('.'));
  return dot >= 0 ? part.mid(dot) : QString();
}

QString MetExtensie(const QString& Path, const QString& Extension) {
  const QFileInfo info(Path);
  const QString name = info.fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // Only the last extension is replaced and the directory part stays as given: "/tmp/a.b.txt" with
  // ".pdf" becomes "/tmp/a.b.pdf". An empty Extension removes the old one.
  return Path.left(Path.size() - name.size()) + (dot >= 0 ? name.left(dot) : name) + Extension;
}

}  // namespace

TLeverancierZsDms GetLeverancierZsDms(TFbBaseDatabase* ADatabase, int GebiedID) {
  return LeverancierVan(TmodZavIniFile::InstellingByName(ADatabase, QStringLiteral("zsdms_externe_leverancier"), GebiedID));
}

TLeverancierZsDms GetLeverancierZsDms(int GebiedID) {
  return LeverancierVan(TmodZavIniFile::InstellingByName(QStringLiteral("zsdms_externe_leverancier"), GebiedID));
}

QString GetStuurgegevens(const QString& Berichtcode, const QString& CrossRefnummer, const QString& Functie,
                         const TStufSysteem& Zender, const TStufSysteem& Ontvanger, const QString& Entiteittype,
                         QString& Referentienummer) {
  // Overwrites whatever the caller passed in: each message gets a fresh reference, handed back so
  // that the answer can be matched to it.
  Referentienummer = NewGuidHex();
  QString xml = QStringLiteral("<ZKN:stuurgegevens>");
  xml += GetTextElement(QStringLiteral("StUF:berichtcode"), Berichtcode);
  xml += Systeem(QStringLiteral("zender"), Zender);
  xml += Systeem(QStringLiteral("ontvanger"), Ontvanger);
  xml += GetTextElement(QStringLiteral("StUF:referentienummer"), Referentienummer);
  xml += GetTextElement(QStringLiteral("StUF:tijdstipBericht"), DatumNaarStUF(true, Now()));
  // The optional elements are omitted when empty, not sent as empty tags. Keep the order of the
  // elements, because the StUF schema defines them as a sequence.
  if (!CrossRefnummer.isEmpty()) xml += GetTextElement(QStringLiteral("StUF:crossRefnummer"), CrossRefnummer);
  if (!Functie.isEmpty()) xml += GetTextElement(QStringLiteral("StUF:functie"), Functie);
  if (!Entiteittype.isEmpty()) xml += GetTextElement(QStringLiteral("StUF:entiteittype"), Entiteittype);
  return xml + QStringLiteral("</ZKN:stuurgegevens>");
}

// An empty Value becomes an explicit nil element, with NoValue as the reason. Thus an empty Value
// with NoValue "geenWaarde" gives xsi:nil="true" and StUF:noValue="geenWaarde".
QString GetStufElement(const QString& Name, const QString& Value, const QString& NoValue) {
  return Value.isEmpty() ? GetStufNilElement(Name, NoValue) : GetTextElement(Name, Value);
}

QString GetStufNilElement(const QString& Name, const QString& NoValue) {
  if (NoValue.isEmpty()) return QStringLiteral("<%1 xsi:nil=\"true\"/>").arg(Name);
  // Both arguments go into one arg call, so a percent sequence in the first is not taken for a
  // placeholder.
  return QStringLiteral("<%1 xsi:nil=\"true\" StUF:noValue=\"%2\"/>").arg(Name, XmlEscape(NoValue));
}

QString GetTextElement(const QString& Name, const QString& Value) {
  // Joined without arg, so text such as "%1" in the value survives. Name is not escaped and must
  // be a valid tag name.
  return QLatin1Char('<') + Name + QLatin1Char('>') + XmlEscape(Value) + QStringLiteral("</") + Name +
         QLatin1Char('>');
}

QString BesluitNaarResultaat(const QString& Besluit) {
  struct TRegel {
    QStringList Besluiten;
    const char* Resultaat;
  };
  // Both spellings of "paracommerciële" in both lists: models carry either.
  static const TRegel regels[] = {
      {{QStringLiteral("buiten behandeling gesteld"), QStringLiteral("buitenbehandeling"),
        QStringLiteral("geen automaten aangevraagd")},
       "Buiten behandeling gesteld"},
      {{QStringLiteral("aanvraag paracommerciële ontheffing niet akkoord"),
        QStringLiteral("aanvraag paracommericiële ontheffing niet akkoord"), QStringLiteral("melding festiviteit niet akkoord"),
        QStringLiteral("vooraanvraag afgewezen"), QStringLiteral("weiger bijschrijven leidinggevende"),
        QStringLiteral("weiger vergunningverlening"), QStringLiteral("weigeren")},
       "Geweigerd"},
      {{QStringLiteral("accepteer melding"), QStringLiteral("melding festiviteit akkoord"),
        QStringLiteral("schrijf leidinggevende bij op aanhangsel"),
        QStringLiteral("schrijf deel leidinggevenden bij op aanhangsel")},
       "Toegekend"},
      {{QStringLiteral("aanvraag paracommericiële ontheffing akkoord"),
        QStringLiteral("aanvraag paracommerciële ontheffing akkoord"), QStringLiteral("verleen gewijzigde vergunning"),
        QStringLiteral("verleen vergunning"), QStringLiteral("verlenen")},
       "Verleend"},
  };
  // The table is compared with the lowercased decision, so its entries must be in lower case or
  // they can never match.
  const QString besluit = Besluit.toLower();
  for (const TRegel& regel : regels)
    if (regel.Besluiten.contains(besluit)) return QString::fromUtf8(regel.Resultaat);
  // Reached only when no table entry equals the whole text. Here a part is enough: "Stop zaak op
  // verzoek" gives "Ingetrokken", whereas "weigeren" with extra words matches nothing and raises.
  if (besluit == QLatin1String("behandeling gestopt") || besluit.contains(QLatin1String("stop zaak")))
    return QStringLiteral("Ingetrokken");
  throw Exception(Fmt(QStringLiteral("Besluit %s kan niet vertaald worden naar een resultaat."), Besluit));
}

// Doc may be null when only the file is wanted, and Path empty when only the data is. Doc is
// filled before the file is written, so it holds the data even when the result is false.
bool ZsDmsObjectToExternDocument(const TXmlNode& Node, const QString& Path, TExternDocument* Doc, bool SetExtension) {
  const TXmlNode object = First(Node, QStringLiteral("object"));
  // Only the start of the message: it may hold a whole file.
  if (object.isNull())
    throw EAssertionFailed(Fmt(QStringLiteral("Cannot parse response: %s"), TextExcerpt(Node.xml())));
  // Takes the first match at any depth, so it relies on the object's own identification preceding
  // the one nested in isRelevantVoor.
  const QString identificatie = FirstText(object, QStringLiteral("identificatie"));
  GlobalLog->AddLog(ltDebug, QStringLiteral("Processing docID: ") + identificatie);
  const TXmlNode inhoud = First(object, QStringLiteral("inhoud"));
  // Read outside the Doc block because the extension below needs it even without a Doc. The lookup
  // is by namespace, as the attribute's prefix may vary.
  const QString bestandsnaam = inhoud.attributes().getQualifiedItem(QStringLiteral("bestandsnaam"), StUFNamespace).text();
  if (Doc) {
    Doc->Auteur = FirstText(object, QStringLiteral("auteur"));
    Doc->Bestandsnaam = bestandsnaam;
    Doc->ContentType = inhoud.attributes().getQualifiedItem(QStringLiteral("contentType"), XmimeNamespace).text();
    Doc->Identificatie = identificatie;
    Doc->Link = FirstText(object, QStringLiteral("link"));
    Doc->Omschrijving = FirstText(object, QStringLiteral("beschrijving"));
    Doc->Titel = FirstText(object, QStringLiteral("titel"));
    Doc->Vertrouwelijkheid = FirstText(object, QStringLiteral("vertrouwelijkheidAanduiding"));
    // The search starts at isRelevantVoor to get the case's identification, not the document's;
    // without that element it stays empty.
    Doc->ZaakIdentificatie = FirstText(First(object, QStringLiteral("isRelevantVoor")), QStringLiteral("identificatie"));
  }
  QString path = Path;
  if (SetExtension && !path.isEmpty()) {
    // The extension comes from the name in the answer: "/tmp/x.tmp" with "brief.pdf" is written as
    // "/tmp/x.pdf". The caller learns the changed path only through TempFilePath, which is
    // otherwise left untouched.
    path = MetExtensie(Path, Extensie(bestandsnaam));
    if (Doc) Doc->TempFilePath = path;
  }
  // Having nothing to write counts as success; false can only come from saving the content.
  if (path.isEmpty()) return true;
  return SaveNodeBase64ToFile(inhoud, path);
}
