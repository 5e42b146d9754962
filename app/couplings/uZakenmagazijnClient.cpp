/*
 * Registers cases with a municipal case registry over SOAP, changes their dates and status, and
 * asks a second service for new case numbers. Messages are written line by line with TBericht,
 * whose constructor opens the envelope and whose Text closes it. Send passes them on with the
 * area's address, which is looked up per call and leaves its base in FServerAdres. The answers to
 * a creation or an update go through CheckOperatieStatus, which turns a refusal into an exception.
 * An update first asks ZaakBestaat, so a case the registry does not know costs one call and
 * changes nothing.
 */
#include "uZakenmagazijnClient.h"

#include <QRegularExpression>
#include <QStringList>
#include <initializer_list>

#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "qvxmllib.h"
#include "uLog.h"
#include "uQvSoapClient.h"
#include "uXmlBerichtLaden.h"
#include "uXmlDom.h"
#include "uZavXmlLib.h"

const QString ZakenmagazijnServiceName = QStringLiteral("Zakenmagazijn");
const QString ZakenmagazijnAddressingNamespace =
    QStringLiteral("http://schemas.platform.invalid/ws/2005/05/addressing/none");
const QString ZakenmagazijnNamespace = QStringLiteral("http://zakenmagazijn.gemeente.invalid/webplus/statuswfm_v2");
const QString ZaaknummerNamespace = QStringLiteral("http://zakenmagazijn.gemeente.invalid/zkn/zaaknummer");
const QString ZakenmagazijnTestAdres = QStringLiteral("http://zakenmagazijn-test.gemeente.invalid/zm");
const QString ZakenmagazijnOehNaam = QStringLiteral("Vergunningen, Handhaving en Evenementen");

TZakenmagazijnClient* ZakenmagazijnClient = nullptr;

namespace {

const QString kSoapEnvelope = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString kMultiple = QStringLiteral("multiplerequest");
const QString kZaakdetail = QStringLiteral("zaakdetail");

void LogDebug(const QString& Text) { GlobalLog->AddLog(ltDebug, Text); }

// A message as lines, indented by two spaces per level.
class TBericht {
 public:
  // Request is kept in FRequest because Text must close the same element later. The constructor
  // leaves three elements open, so what a caller adds starts at level 3, six spaces in: Envelope
  // is at 0, Body at 1 and the request element at 2. Namespace becomes the default one, so the
  // elements added later need no prefix.
  TBericht(const QString& Operation, const QString& Request, const QString& Namespace) : FRequest(Request) {
    Open(QStringLiteral("s:Envelope xmlns:s=\"%1\"").arg(kSoapEnvelope));
    Open(QStringLiteral("s:Header"));
    Line(QStringLiteral("<Action s:mustUnderstand=\"1\" xmlns=\"%1\">%2</Action>")
             .arg(ZakenmagazijnAddressingNamespace, XmlEscape(Operation)));
    Close(QStringLiteral("s:Header"));
    Open(QStringLiteral("s:Body xmlns:xsi=\"%1\" xmlns:xsd=\"%2\"").arg(kXsi, kXsd));
    Open(QStringLiteral("%1 xmlns=\"%2\"").arg(Request, Namespace));
  }

  // Tag is written as given, attributes included, while Close takes the bare name. Nothing checks
  // that the two match: a caller must close in reverse order of opening, or the message is no
  // longer well-formed.
  void Open(const QString& Tag) {
    Line(QLatin1Char('<') + Tag + QLatin1Char('>'));
    ++FLevel;
  }
  void Close(const QString& Name) {
    --FLevel;
    Line(QStringLiteral("</") + Name + QLatin1Char('>'));
  }
  void Element(const QString& Name, const QString& Value) {
    Line(QLatin1Char('<') + Name + QLatin1Char('>') + XmlEscape(Value) + QStringLiteral("</") + Name +
         QLatin1Char('>'));
  }
  // The xsi prefix is declared on the Body, so this works for elements inside the request but not
  // for the header.
  void Nil(const QString& Name) { Line(QLatin1Char('<') + Name + QStringLiteral(" xsi:nil=\"true\" />")); }

  // Call it once, as the last step: it appends the three closing tags to FLines and brings FLevel
  // back from 3 to 0, and a second call would append them again.
  QString Text() {
    Close(FRequest);
    Close(QStringLiteral("s:Body"));
    Close(QStringLiteral("s:Envelope"));
    return FLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
  }

 private:
  void Line(const QString& Text) { FLines.append(QString(2 * FLevel, QLatin1Char(' ')) + Text); }

  QString FRequest;
  QStringList FLines;
  int FLevel = 0;
};

// The creation and the update must name the same responsible unit, so its id and name are written
// in one place.
void VerantwoordelijkeOeh(TBericht& B) {
  B.Open(QStringLiteral("Zaak_verantwoordelijke_oeh"));
  B.Element(QStringLiteral("oeh_id"), QStringLiteral("ZAV_SHV"));
  B.Element(QStringLiteral("oeh_naam"), ZakenmagazijnOehNaam);
  B.Close(QStringLiteral("Zaak_verantwoordelijke_oeh"));
}

// A damaged or hostile answer raises EDamagedAnswer; one that is no XML
// gives an empty document, which each caller reports in its own way.
TXmlDocument LoadAnswer(const QString& Response) { return LaadAntwoord(ZakenmagazijnServiceName, Response); }

// Matches on the local name, so the prefix the registry chooses does not matter. The first match
// in document order wins; without one the node is null, which the callers test before reading it.
TXmlNode First(const TXmlDocument& Doc, const QString& LocalName) {
  return Doc.selectSingleNode(QStringLiteral("//*[local-name()='%1']").arg(LocalName));
}

}  // namespace

// The time part of the format is quoted text, so the hours of a value are dropped, not converted:
// 5 March 2024 14:30 becomes 2024-03-05T00:00:00+00:00.
TZakenmagazijnClient::TZakenmagazijnClient(int GebiedID)
    : FHuidigGebied(GebiedID), FDateTimeFormat(QStringLiteral("yyyy-mm-dd\"T00:00:00+00:00\"")) {}

QString TZakenmagazijnClient::GetZakenmagazijnUrl() {
  FServerAdres = TmodZavIniFile::InstellingByName(QStringLiteral("zakenmagazijn_server_adres_base"), FHuidigGebied);
  // An empty base must stay empty. With the path added it would look like an address, and the
  // missing setting would no longer be recognised.
  if (FServerAdres.isEmpty()) return QString();
  // A base that differs from the test address by no more than a closing slash already gets the
  // path of the ordinary service.
  return FServerAdres + (FServerAdres == ZakenmagazijnTestAdres ? QStringLiteral("/ZakenmagazijnManager")
                                                                : QStringLiteral("/ZakenmagazijnService"));
}

// Uses the same base setting as GetZakenmagazijnUrl with the paths of the number service; both
// overwrite FServerAdres.
QString TZakenmagazijnClient::GetZaaknummerUrl() {
  FServerAdres = TmodZavIniFile::InstellingByName(QStringLiteral("zakenmagazijn_server_adres_base"), FHuidigGebied);
  if (FServerAdres.isEmpty()) return QString();
  return FServerAdres +
         (FServerAdres == ZakenmagazijnTestAdres ? QStringLiteral("/Zaaknummer") : QStringLiteral("/ZaaknummerService"));
}

QString TZakenmagazijnClient::Send(const QString& Address, const QString& Operation, const QString& Message) const {
  return CallSoapService(ZakenmagazijnServiceName, FHuidigGebied,
                         [&] { return TQvSoapClient::SimplySendRequest(Address, Operation, Message); });
}

QString TZakenmagazijnClient::Datum(TDateTime Value) const { return FormatDateTime(FDateTimeFormat, Value); }

bool TZakenmagazijnClient::GetZaaktypeCode(const QString& Zaaknummer, QString& ZaaktypeCode) {
  // Three characters and then a dot, at the very start. ABC.2024.7 gives ABC; ABCD.7 has a D in
  // fourth place and AB.7 a 7, so both fail.
  static const QRegularExpression pattern(QStringLiteral("^(...)\\."));
  const QRegularExpressionMatch match = pattern.match(Zaaknummer);
  ZaaktypeCode = match.hasMatch() ? match.captured(1) : QString();
  return match.hasMatch();
}

bool TZakenmagazijnClient::CreeerZaak(const QString& OstvZaaknummer, const QString& BIN, const QString& BSN,
                                      const QString& ZaaktypeOmschrijving, TDateTime EinddatumGepland) {
  LogDebug(Fmt(QStringLiteral("TZakenmagazijnClient.CreeerZaak(OstvZaaknummer: %s)"), OstvZaaknummer));
  QString code;
  // The code is taken from the number before anything is sent, so a number of the wrong form
  // leaves the registry untouched.
  if (!GetZaaktypeCode(OstvZaaknummer, code))
    throw Exception(Fmt(QStringLiteral("Zaakidentificatie (%s) heeft onverwacht formaat."), OstvZaaknummer));
  const QString request =
      GetCreeerZaakRequest(OstvZaaknummer, code, BIN, BSN, ZaaktypeOmschrijving, EinddatumGepland);
  // CheckOperatieStatus raises by itself when the registry gives a reason. Its false stands for a
  // refusal without one, which gets this general text.
  if (!CheckOperatieStatus(Send(GetZakenmagazijnUrl(), kMultiple, request)))
    throw Exception(Fmt(QStringLiteral("Registratie zaak %s in zakenmagazijn is niet gelukt."), OstvZaaknummer));
  return true;
}

QString TZakenmagazijnClient::GetCreeerZaakRequest(const QString& Zaaknummer, const QString& ZaaktypeCode,
                                                   const QString& BIN, const QString& BSN,
                                                   const QString& ZaaktypeOmschrijving,
                                                   TDateTime EinddatumGepland) const {
  LogDebug(QStringLiteral("Fabriceer request."));
  // One value for both the submission date and the start date, so that they cannot fall on
  // different days around midnight.
  const QString nu = Datum(Now());
  TBericht b(kMultiple, QStringLiteral("Multiple"), ZakenmagazijnNamespace);
  // One message carries three blocks: the request, the case and its first status. The request uses
  // the case number as its own identification, and the other two repeat that number, which ties
  // the blocks together.
  b.Open(QStringLiteral("Verzoek"));
  b.Open(QStringLiteral("Subject"));
  // BIN decides the kind of subject: when both numbers are given, the BSN is not sent.
  if (!BIN.isEmpty()) {
    b.Open(QStringLiteral("Subject_niet_natuurlijk"));
    b.Element(QStringLiteral("Bin"), BIN);
    b.Close(QStringLiteral("Subject_niet_natuurlijk"));
  } else {
    b.Open(QStringLiteral("Subject_natuurlijk"));
    b.Element(QStringLiteral("Bsn"), BSN);
    b.Close(QStringLiteral("Subject_natuurlijk"));
  }
  b.Close(QStringLiteral("Subject"));
  b.Element(QStringLiteral("DatumIndiening"), nu);
  b.Nil(QStringLiteral("DatumAfgehandeld"));
  b.Element(QStringLiteral("Verzoekidentificatie"), Zaaknummer);
  b.Element(QStringLiteral("VerzoekOmschrijving"), ZaaktypeOmschrijving);
  b.Element(QStringLiteral("Oge_id"), QStringLiteral("0"));
  b.Close(QStringLiteral("Verzoek"));
  b.Open(QStringLiteral("Zaak"));
  VerantwoordelijkeOeh(b);
  b.Element(QStringLiteral("Zaakidentificatie"), Zaaknummer);
  b.Element(QStringLiteral("Startdatum"), nu);
  b.Element(QStringLiteral("Zaaktypecode"), ZaaktypeCode);
  b.Element(QStringLiteral("Zaaktypeomschrijving"), ZaaktypeOmschrijving);
  b.Nil(QStringLiteral("Einddatum"));
  // Zero means that no end date is planned. The element is then left out, unlike Einddatum, which
  // is sent as nil.
  if (EinddatumGepland != 0) b.Element(QStringLiteral("Einddatumgepland"), Datum(EinddatumGepland));
  b.Element(QStringLiteral("Verzoekidentificatie"), Zaaknummer);
  b.Element(QStringLiteral("Oge_id"), QStringLiteral("0"));
  b.Close(QStringLiteral("Zaak"));
  b.Open(QStringLiteral("Status"));
  b.Element(QStringLiteral("Zaakidentificatie"), Zaaknummer);
  b.Element(QStringLiteral("Statuscode"), QStringLiteral("ON"));
  b.Element(QStringLiteral("Statusomschrijving"), QStringLiteral("Ontvangen"));
  b.Element(QStringLiteral("Oge_id"), QStringLiteral("0"));
  b.Close(QStringLiteral("Status"));
  return b.Text();
}

bool TZakenmagazijnClient::UpdateZaak(int ZaakID, const QString& Statuscode, TDateTime EinddatumGepland) {
  return UpdateZaak(modDataParent->GetExternZaakIDByZaakID(ZaakID), Statuscode, EinddatumGepland);
}

bool TZakenmagazijnClient::UpdateZaak(const QString& OstvZaaksleutel, const QString& Statuscode,
                                      TDateTime EinddatumGepland) {
  LogDebug(Fmt(QStringLiteral("TZakenmagazijnClient.UpdateZaak(OstvZaaksleutel: %s; Statuscode: %s)"), OstvZaaksleutel,
               Statuscode));
  // A case that was never registered there is no error for the callers, so the answer is true
  // without an update.
  if (!ZaakBestaat(OstvZaaksleutel)) return true;
  return CheckOperatieStatus(
      Send(GetZakenmagazijnUrl(), kMultiple, GetUpdateZaakRequest(OstvZaaksleutel, Statuscode, EinddatumGepland)));
}

bool TZakenmagazijnClient::SluitZaak(int ZaakID, TDateTime Einddatum) {
  LogDebug(Fmt(QStringLiteral("TZakenmagazijnClient.SluitZaak(ZaakID: %d)"), ZaakID));
  // Status AF makes GetUpdateZaakRequest write the date as the actual end date and not as the
  // planned one.
  return UpdateZaak(modDataParent->GetExternZaakIDByZaakID(ZaakID), QStringLiteral("AF"), Einddatum);
}

QString TZakenmagazijnClient::GetUpdateZaakRequest(const QString& Zaaknummer, const QString& Statuscode,
                                                   TDateTime Datum) const {
  LogDebug(QStringLiteral("Fabriceer request."));
  static const QList<QPair<QString, QString>> statussen{{QStringLiteral("ACC"), QStringLiteral("In behandeling")},
                                                        {QStringLiteral("ON"), QStringLiteral("Ontvangen")},
                                                        {QStringLiteral("AF"), QStringLiteral("Afgehandeld")}};
  TBericht b(kMultiple, QStringLiteral("Multiple"), ZakenmagazijnNamespace);
  b.Open(QStringLiteral("ZaakUpdate"));
  b.Element(QStringLiteral("Zaakidentificatie"), Zaaknummer);
  VerantwoordelijkeOeh(b);
  // The parameter Datum hides the method of that name, hence the explicit this. The one date
  // serves two purposes: with AF it is written as Einddatum, with ACC or ON as Einddatumgepland.
  b.Element(Statuscode == QLatin1String("AF") ? QStringLiteral("Einddatum") : QStringLiteral("Einddatumgepland"),
            this->Datum(Datum));
  b.Element(QStringLiteral("Oge_id"), QStringLiteral("0"));
  b.Close(QStringLiteral("ZaakUpdate"));
  b.Open(QStringLiteral("Status"));
  b.Element(QStringLiteral("Zaakidentificatie"), Zaaknummer);
  // ACC writes the pair ACC and "In behandeling". A code outside the list matches no pair, and the
  // Status block then goes out without code and description.
  for (const auto& [code, omschrijving] : statussen) {
    if (code != Statuscode) continue;
    b.Element(QStringLiteral("Statuscode"), code);
    b.Element(QStringLiteral("Statusomschrijving"), omschrijving);
  }
  b.Element(QStringLiteral("Oge_id"), QStringLiteral("0"));
  b.Close(QStringLiteral("Status"));
  return b.Text();
}

bool TZakenmagazijnClient::CheckOperatieStatus(const QString& Response) {
  const TXmlDocument doc = LoadAnswer(Response);
  const TXmlNode status = First(doc, QStringLiteral("Operatiestatus"));
  QString message;
  if (!status.isNull()) {
    // The success text must match exactly; another text is an error, with the Operatiefout added
    // when there is one. Status "mislukt" with fault "dubbel" raises "mislukt, foutmelding:
    // dubbel".
    if (XmlNodeText(status) == QLatin1String("operatie succesvol")) return true;
    message = XmlNodeText(status);
    const TXmlNode fout = First(doc, QStringLiteral("Operatiefout"));
    if (!fout.isNull()) message += QStringLiteral(", foutmelding: ") + XmlNodeText(fout);
  } else {
    message = QStringLiteral("Foutmelding: ") + Response;
  }
  // The message is empty only when the status element has no text and there is no Operatiefout.
  if (!message.isEmpty()) throw Exception(message);
  return false;
}

bool TZakenmagazijnClient::ZaakBestaat(const QString& Zaaknummer) {
  LogDebug(Fmt(QStringLiteral("TZakenmagazijnClient.ZaakBestaat(const Zaaknummer: %s): Boolean;"), Zaaknummer));
  LogDebug(QStringLiteral("Fabriceer request."));
  TBericht b(kZaakdetail, QStringLiteral("ZaakDetailRequest"), ZakenmagazijnNamespace);
  b.Element(QStringLiteral("Identificatie"), Zaaknummer);
  b.Element(QStringLiteral("Oge_id"), QStringLiteral("0"));
  const QString response = Send(GetZakenmagazijnUrl(), kZaakdetail, b.Text());
  const TXmlNode fault = First(LoadAnswer(response), QStringLiteral("faultstring"));
  bool result = true;
  if (!fault.isNull()) {
    // An unknown case is recognised by this one sentence with the number filled in. Another fault
    // is no proof that the case is absent, so it raises: returning false would make UpdateZaak
    // skip the update and still report success.
    if (XmlNodeText(fault) != Fmt(QStringLiteral("Zaak met identificatie %s niet gevonden"), Zaaknummer))
      throw Exception(Fmt(QStringLiteral("ZakenMagazijn retourneert onverwachte foutmelding in ZaakBestaat(%s): %s"),
                          Zaaknummer, response));
    result = false;
  }
  LogDebug(Fmt(QStringLiteral("TZakenmagazijnClient.ZaakBestaat(const Zaaknummer: %s): %s;"), Zaaknummer,
               result ? QStringLiteral("true") : QStringLiteral("false")));
  return result;
}

QString TZakenmagazijnClient::NieuwZaaknummer(const QString& Zaaktype, int Jaartal, int Maand) {
  LogDebug(Fmt(QStringLiteral("TZakenmagazijnClient.NieuwZaaknummer(Zaaktype: %s; Jaartal: %d; Maand: %d)"), Zaaktype,
               Jaartal, Maand));
  LogDebug(QStringLiteral("Fabriceer request."));
  TBericht b(QStringLiteral("nieuwZaaknummer"), QStringLiteral("nieuwZaaknummerRequest"), ZaaknummerNamespace);
  b.Element(QStringLiteral("zaaktype"), Zaaktype);
  // Year and month are written without leading zeros: March is 3, not 03.
  b.Element(QStringLiteral("jaartal"), QString::number(Jaartal));
  b.Element(QStringLiteral("maand"), QString::number(Maand));
  QString nummer;
  GetNodeText(LoadAnswer(Send(GetZaaknummerUrl(), QStringLiteral("nieuwZaaknummer"), b.Text())),
              QStringLiteral("zaaknummerResponse"), nummer);
  return nummer;
}
