/*
 * Asks the national register for one person by BSN and turns the answer into a person document.
 * GetPersoon chains the work: MaakVraag writes the envelope as indented lines, CallSoapService
 * wraps the sending, and LeesAntwoord reads the reply. Reading goes from outside in: first the
 * result code, then the number of persons in the description, and after that the values by
 * category and element number. Supplier and address are fixed in the constructor, while the values
 * of the Centric header are looked up when a question is built.
 */
#include "uGbaVClient.h"

#include <QRegularExpression>
#include <QStringList>

#include "dmZAVIniFile.h"
#include "qvxmllib.h"
#include "uCompat.h"
#include "uLog.h"
#include "uPersonDocument.h"
#include "uQvSoapClient.h"
#include "uStUFbgLib.h"
#include "uXmlBerichtLaden.h"
#include "uXmlDom.h"
#include "uZavXmlLib.h"

const QString GbaVServiceName = QStringLiteral("Persoonsregister GBA-V");
const QString LrdPlusNamespace = QStringLiteral("http://www.bprbzk.nl/GBA/LRDPlus/version1.1");

namespace {

const QString kCentricHeaderNamespace = QStringLiteral("urn:Centric/PIV/GBAV/GeneriekBevragingsComponent/v1.0");

// Category number and element number of every item asked for.
const char* const kMasker[] = {"10110", "10120", "10210", "10230", "10240", "10310", "10320",
                               "10330", "10410", "60810", "77010", "80910", "81010", "81110",
                               "81120", "81130", "81140", "81150", "81160", "81320"};

// Level counts steps of two spaces. Name and value go into one arg call, so a value that itself
// contains "%1" is left as it is. The name is not escaped and has to be a valid element name. For
// example, level 3 with the value "A&B" gives six spaces and the text "A&amp;B" between the tags.
QString Element(int Level, const QString& Name, const QString& Value) {
  return QString(Level * 2, QLatin1Char(' ')) + QStringLiteral("<%1>%2</%1>").arg(Name, XmlEscape(Value));
}

// Text goes in unescaped, so this is for fixed markup; values go through Element.
QString Line(int Level, const QString& Text) { return QString(Level * 2, QLatin1Char(' ')) + Text; }

// The text of the first child element of Node with that local name.
QString ChildText(const TXmlNode& Node, const QString& Name) {
  return GetNodeTextQry(Node, QStringLiteral("*[local-name()=\"%1\"]").arg(Name));
}

// The "elementen" of a category as a document of its own; null when the
// answer has no such category.
TXmlDocument Categorie(const TXmlNode& Answer, int Nummer) {
  TXmlDocument doc;
  // The category number is compared as text: "8" is found, "08" would count as a missing category.
  GetNodeAsDocQry(Answer,
                  QStringLiteral("//*[local-name()=\"categorienummer\" and text()=\"%1\"]"
                                 "/following-sibling::*[local-name()=\"elementen\"]")
                      .arg(Nummer),
                  doc);
  return doc;
}

// The value of an element of a category; empty when either is missing.
QString Waarde(const TXmlDocument& Categorie, int Nummer) {
  // Here Categorie is the parameter, which hides the function of that name. It holds the elements
  // of one category, so the search from its root cannot hit the same element number in another
  // category.
  if (Categorie.isNull()) return QString();
  return GetNodeTextQry(Categorie, QStringLiteral("//*[local-name()=\"nummer\" and text()=\"%1\"]"
                                                  "/following-sibling::*[local-name()=\"waarde\"]")
                                       .arg(Nummer));
}

}  // namespace

// Both settings are copied into the client, so an existing client keeps its supplier and address
// when the settings change.
TGbaVClient::TGbaVClient(int Gebied)
    : FGebied(Gebied),
      FIsCentric(TmodZavIniFile::InstellingByName(QStringLiteral("gba_leverancier_brs"), Gebied) ==
                 QLatin1String("Centric")),
      FServerAddress(TmodZavIniFile::InstellingByName(QStringLiteral("gba_server_adres_gba-v"), Gebied)) {}

QString TGbaVClient::MaakVraag(const QString& BSNummer) const {
  QStringList lines;
  lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>")
        << QStringLiteral("<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"")
        << Line(1, QStringLiteral("xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""))
        << Line(1, QStringLiteral("xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"));
  // Only Centric gets a SOAP header, and its four settings are fetched in one call. One that is
  // absent from the result becomes an empty element; the question is still sent.
  if (FIsCentric) {
    const QHash<QString, QString> setting = TmodZavIniFile::InstellingenByName(
        {QStringLiteral("gba_gba-v_gebruiker"), QStringLiteral("gba_gba-v_afdeling"),
         QStringLiteral("gba_gba-v_afnemerscode"), QStringLiteral("gba_gba-v_applicatie")},
        FGebied);
    lines << Line(1, QStringLiteral("<soap:Header>"))
          << Line(2, QStringLiteral("<Header xmlns=\"%1\">").arg(kCentricHeaderNamespace))
          << Element(3, QStringLiteral("Gebruiker"), setting.value(QStringLiteral("gba_gba-v_gebruiker")))
          << Element(3, QStringLiteral("Afdeling"), setting.value(QStringLiteral("gba_gba-v_afdeling")))
          << Element(3, QStringLiteral("AfnemerscodeGBA"), setting.value(QStringLiteral("gba_gba-v_afnemerscode")))
          << Element(3, QStringLiteral("Applicatie"), setting.value(QStringLiteral("gba_gba-v_applicatie")))
          << Line(2, QStringLiteral("</Header>")) << Line(1, QStringLiteral("</soap:Header>"));
  }
  lines << Line(1, QStringLiteral("<soap:Body>")) << Line(2, QStringLiteral("<vraag xmlns=\"%1\">").arg(LrdPlusNamespace))
        << Line(3, QStringLiteral("<in0>")) << Element(4, QStringLiteral("indicatieAdresvraag"), QStringLiteral("0"))
        << Element(4, QStringLiteral("indicatieZoekenInHistorie"), QStringLiteral("0"))
        << Line(4, QStringLiteral("<masker>"));
  // LeesAntwoord reads these same items back, split into category and element: "81120" is category
  // 8, element 1120, read as Waarde(verblijf, 1120). A new value therefore needs a line in kMasker
  // as well as one in LeesAntwoord.
  for (const char* item : kMasker) lines << Element(5, QStringLiteral("item"), QLatin1String(item));
  // The one search condition uses item 10120, the item that LeesAntwoord puts into "sofinummer".
  lines << Line(4, QStringLiteral("</masker>")) << Line(4, QStringLiteral("<parameters>"))
        << Line(5, QStringLiteral("<item>")) << Element(6, QStringLiteral("rubrieknummer"), QStringLiteral("10120"))
        << Element(6, QStringLiteral("zoekwaarde"), BSNummer) << Line(5, QStringLiteral("</item>"))
        << Line(4, QStringLiteral("</parameters>")) << Line(3, QStringLiteral("</in0>"))
        << Line(2, QStringLiteral("</vraag>")) << Line(1, QStringLiteral("</soap:Body>"))
        << QStringLiteral("</soap:Envelope>");
  return lines.join(QStringLiteral("\r\n"));
}

bool TGbaVClient::GetPersoon(const QString& BSNummer, QString& Persoon, QString& Error) {
  GlobalLog->AddLog(ltDebug, QStringLiteral("TGbaVClient.GetPersoon(BSNummer, Persoon, Error)"));
  const QString vraag = MaakVraag(BSNummer);
  // Other suppliers get SOAP 1.1's empty action; which action they expect
  // is not known.
  TSoapOptions options;
  // This goes together with the action passed below: the empty action is allowed exactly when an
  // empty one is sent.
  options.AllowEmptySoapAction = !FIsCentric;
  const QString antwoord = CallSoapService(GbaVServiceName, FGebied, [&] {
    return TQvSoapClient::SimplySendRequest(FServerAddress, FIsCentric ? QStringLiteral("Vraag") : QString(), vraag,
                                            options);
  });
  return LeesAntwoord(antwoord, Persoon, Error);
}

bool TGbaVClient::LeesAntwoord(const QString& Antwoord, QString& Persoon, QString& Error) {
  // Set before anything can fail, so that an early return or an exception leaves the caller with
  // an empty person document and not with the previous person.
  Persoon = TPersonDocument().Xml();
  Error.clear();
  // A damaged answer (a DTD, nesting too deep) raises naming the service.
  // One that is no XML has no "resultaat" either; why goes to the log.
  const TXmlDocument doc = LaadAntwoord(GbaVServiceName, Antwoord);
  if (doc.documentElement().isNull()) {
    const TXmlParseError error = doc.parseError();
    GlobalLog->AddLog(ltError, Fmt(QStringLiteral("GBA-V answer is no XML. Line: %d, pos: %d, reason: %s, doc: %s"),
                                   error.line, error.linepos, error.reason, TextExcerpt(Antwoord)));
  }
  const TXmlNode resultaat = doc.selectSingleNode(QStringLiteral("//*[local-name()=\"resultaat\"]"));
  if (resultaat.isNull()) {
    Error = QStringLiteral("Antwoord van GBA-V bevat geen node \"resultaat\".");
    return false;
  }
  bool ok = false;
  int code = ChildText(resultaat, QStringLiteral("code")).trimmed().toInt(&ok);
  // toInt gives 0 on failure, which would pass for success. With -1 a missing or unreadable code
  // ends up in the error branch.
  if (!ok) code = -1;
  // The description has two uses: explanation when the code is not 0, carrier of the number of
  // persons when it is.
  const QString omschrijving = ChildText(resultaat, QStringLiteral("omschrijving"));
  const QString letter = ChildText(resultaat, QStringLiteral("letter"));
  if (code != 0) {
    Error = Fmt(QStringLiteral("GBA-V retourneert fout. Code: %d; letter: %s; omschrijving \"%s\""), code, letter,
                omschrijving);
    return false;
  }
  // The whole description has to fit: "Aantal: 1." gives 1, while "Aantal: 1" without the full
  // stop is reported as unexpected content.
  static const QRegularExpression aantal(QStringLiteral("^Aantal: (\\d+)\\.$"));
  const QRegularExpressionMatch match = aantal.match(omschrijving);
  if (!match.hasMatch()) {
    Error = Fmt(QStringLiteral("Omschrijving heeft onverwachte inhoud: \"%s\""), omschrijving);
    return false;
  }
  // A number too large for an int makes ok false and is reported as -1; "Aantal: 0." is reported
  // as 0.
  const int personen = match.captured(1).toInt(&ok);
  if (!ok || personen != 1) {
    Error = Fmt(QStringLiteral("Aantal personen uit GBA-V ongelijk aan 1: %d"), ok ? personen : -1);
    return false;
  }

  // These searches run over the whole answer, which is why the check for exactly one person comes
  // first: with two persons the values could not be told apart.
  const TXmlDocument persoon = Categorie(doc, 1);
  const TXmlDocument overlijden = Categorie(doc, 6);
  const TXmlDocument inschrijving = Categorie(doc, 7);
  const TXmlDocument verblijf = Categorie(doc, 8);
  QString functieadres = Waarde(verblijf, 1010);
  // An absent or empty function address counts as "W".
  if (functieadres.isEmpty()) functieadres = QStringLiteral("W");
  QString toevoeging = Waarde(verblijf, 1140);
  // Element 1150 is used only when 1140 is empty; when both are filled, 1150 is dropped.
  if (toevoeging.isEmpty()) toevoeging = Waarde(verblijf, 1150);
  // Letter and addition share one field, in the form SplitsHuisletter takes apart. "a" and "12"
  // give "a 12"; trimming removes the loose space when either is empty, so "a" alone stays "a".
  const QString huisletter = (Waarde(verblijf, 1130) + QLatin1Char(' ') + toevoeging).trimmed();

  TPersonDocument person;
  person.Add(QStringLiteral("uitgbav"), QStringLiteral("true"));
  person.Add(QStringLiteral("anummer"), Waarde(persoon, 110));
  // A text that is no StUF date raises here and leaves through the caller. Persoon is assigned at
  // the very end, so it still holds the empty document then.
  person.AddDate(QStringLiteral("geboortedatum"), StUFNaarDatum(Waarde(persoon, 310)));
  person.Add(QStringLiteral("indicatieGeheim"), Waarde(inschrijving, 7010));
  person.Add(QStringLiteral("geboorteland"), Waarde(persoon, 330));
  person.Add(QStringLiteral("geboorteplaats"), Waarde(persoon, 320));
  person.Add(QStringLiteral("geslachtsnaam"), Waarde(persoon, 240));
  person.Add(QStringLiteral("sofinummer"), Waarde(persoon, 120));
  person.Add(QStringLiteral("voornamen"), Waarde(persoon, 210));
  person.Add(QStringLiteral("voorletters"), QString());
  person.Add(QStringLiteral("tussenvoegsel"), Waarde(persoon, 230));
  person.AddDate(QStringLiteral("datumvertrekuitnederland"), StUFNaarDatum(Waarde(verblijf, 1320)));
  person.AddDate(QStringLiteral("datumOverlijden"), StUFNaarDatum(Waarde(overlijden, 810)));
  person.Add(QStringLiteral("huisnummer"), Waarde(verblijf, 1120));
  person.Add(QStringLiteral("huisletter"), huisletter);
  person.Add(QStringLiteral("straatnaam"), Waarde(verblijf, 1110));
  person.Add(QStringLiteral("postcode"), Waarde(verblijf, 1160));
  person.Add(QStringLiteral("woonplaatsnaam"), Waarde(verblijf, 910));
  person.Add(QStringLiteral("functieadres"), functieadres);
  person.Add(QStringLiteral("geslacht"), Waarde(persoon, 410));
  // Both keys are passed empty, as "voorletters" is above: no item of the question supplies them.
  person.Add(QStringLiteral("sleutelVerzendend"), QString());
  person.Add(QStringLiteral("sleutelOntvangend"), QString());
  Persoon = person.Xml();
  return true;
}
