/*
 * Calls the VariZid relay for a person look-up and for a subscription change, and builds the
 * person and settings documents that go along. Both methods run through CallVariZid, which reads
 * the area's relay settings, prepares a new service object and lets the caller's lambda do the one
 * call that differs. The class keeps no state: the documents come in as arguments, made beforehand
 * by the free functions at the end. MaakSettingsXml uses the shared ZavDatabase and GlobalLog, so
 * both must be set before it runs.
 */
#include "dmStUFbgVSKoppeling.h"

#include <QStringList>
#include <utility>

#include "dmZAVIniFile.h"
#include "qvxmllib.h"
#include "uCallQvSoapService.h"
#include "uCompat.h"
#include "uLog.h"
#include "uXmlBerichtLaden.h"
#include "uZavDatabase.h"

TmodStUFbgVSKoppeling* modStUFbgVSKoppeling = nullptr;

const QString VariZidServiceName = QStringLiteral("VariZid-relay");

namespace {

// Only the value is escaped, so Name must be a fixed, valid element name. Both texts go into one
// arg() call, which substitutes in a single pass: a value that itself contains "%1" stays as it
// is, where chained arg() calls would replace it.
QString TextElement(const QString& Name, const QString& Value) {
  return QStringLiteral("<%1>%2</%1>").arg(Name, XmlEscape(Value));
}

// One call of a VariZid operation with the relay's settings of the area.
template <typename F>
void CallVariZid(int GebiedID, const QString& Operation, F&& Call) {
  const QHash<QString, QString> setting = TmodZavIniFile::InstellingenByName(
      {QStringLiteral("gba_use_varizidservice"), QStringLiteral("gba_varizidservice_address")}, GebiedID);
  // The comparison is exact, and an absent setting reads as an empty string, so both "Ja" and a
  // missing value end here, before a service object exists or anything is sent.
  if (setting.value(QStringLiteral("gba_use_varizidservice")) != QLatin1String("ja"))
    throw Exception(QStringLiteral("De StUFbgVSClient wordt niet meer ondersteund. Gebruik de VariZidService."));
  GlobalLog->AddLog(ltDebug, QStringLiteral("Gebruik VariZidService."));
  TCallQvSoapService service;
  // The operation word yields two names: "GetInformation" gives the message name
  // "GetInformationMessage" and an action URI ending in "/GetInformation".
  service.SetMessageName(Operation + QStringLiteral("Message"));
  service.SetMessageNameSpace(VariZidBaseUri + QStringLiteral("/VariZid"));
  service.SetSoapAction(VariZidBaseUri + QLatin1Char('/') + Operation);
  service.SetServerAddress(setting.value(QStringLiteral("gba_varizidservice_address")));
  service.SetServiceName(VariZidServiceName);
  // The lambda borrows service and Call by reference, so it may not outlive this function. The
  // name and the area are passed for the text of a connection error.
  CallSoapService(VariZidServiceName, GebiedID, [&] { std::forward<F>(Call)(service); });
}

}  // namespace

void TmodStUFbgVSKoppeling::GetPersonInformation(int GebiedID, QString& PersonXML, const QString& Settings,
                                                 QString& Success) {
  CallVariZid(GebiedID, QStringLiteral("GetInformation"), [&](TCallQvSoapService& service) {
    // A separate variable is needed because CallService clears its Reply before it builds the
    // request: with PersonXML in both places the relay would get an empty message. It also leaves
    // PersonXML untouched when the call or the check below raises.
    QString reply;
    service.CallService(PersonXML, Settings, reply, Success);
    // The person is read from this text later: one that declares a DTD
    // fails the look-up here. A text that is no XML goes on as before.
    LaadAntwoord(VariZidServiceName, reply);
    PersonXML = reply;
  });
}

QString TmodStUFbgVSKoppeling::UpdatePersonRegistration(int GebiedID, const QString& PersonXML,
                                                        const QString& Settings, const QString& Action) {
  QString success;
  CallVariZid(GebiedID, QStringLiteral("UpdateRegistration"), [&](TCallQvSoapService& service) {
    // The relay's reply is dropped here. A refusal does not come back as text either, since
    // CallService raises on any non-empty success text.
    QString reply;
    service.CallService(PersonXML, Action, Settings, reply, success);
  });
  return success;
}

// Pads but does not cut: "12345678" becomes "012345678", ten characters come back unchanged, and
// an empty BSN gives nine zeros.
QString BsnMetVoorloopnullen(const QString& BSN) { return BSN.rightJustified(9, QLatin1Char('0')); }

QString MaakPersoonXml(const QString& Sleutel, const QString& SleutelGBA) {
  QString xml = QStringLiteral("<person>");
  // Items without a value are still written, as empty elements in a fixed order around
  // "sofinummer". For Sleutel "12345678" the document holds "012345678" as "sofinummer" and
  // "12345678" as "sleutelVerzendend".
  for (const char* name : {"geboortedatum", "geboorteland", "geboorteplaats", "geslacht", "geslachtsnaam"})
    xml += TextElement(QLatin1String(name), QString());
  xml += TextElement(QStringLiteral("sofinummer"), BsnMetVoorloopnullen(Sleutel));
  for (const char* name : {"telefoonnummer", "voornamen", "tussenvoegsel", "huisletter", "huisnummer", "straatnaam",
                           "postcode", "woonplaatsnaam", "indicatiegeheim", "datumvertrekuitnederland"})
    xml += TextElement(QLatin1String(name), QString());
  xml += TextElement(QStringLiteral("sleutelVerzendend"), Sleutel);
  xml += TextElement(QStringLiteral("sleutelOntvangend"), SleutelGBA);
  return xml + QStringLiteral("</person>");
}

QString MaakSettingsXml(int Gebied, const QString& Mode, bool ServiceMode) {
  // Any other word than exactly "asynchroon" is treated as synchronous. The choice decides the
  // server address and, for one supplier, the receiving application.
  const bool asynchroon = Mode == QLatin1String("asynchroon");
  const QString adres = asynchroon ? QStringLiteral("gba_server_adres_asynchroon") : QStringLiteral("gba_server_adres_synchroon");
  const QString logMap = ServiceMode ? QStringLiteral("duvuvedevazud_temp") : QStringLiteral("log_directory");
  // One read for all: a subscription run builds a document per person.
  const QHash<QString, QString> setting = TmodZavIniFile::InstellingenByName(
      {adres, logMap, QStringLiteral("gba_leverancier_brs"), QStringLiteral("gba_zender_administratie"),
       QStringLiteral("gba_zender_applicatie"), QStringLiteral("gba_zender_organisatie"),
       QStringLiteral("gba_zender_gebruiker"), QStringLiteral("gba_ontvanger_administratie"),
       QStringLiteral("gba_ontvanger_applicatie"), QStringLiteral("gba_ontvanger_applicatie_asynchroon"),
       QStringLiteral("gba_ontvanger_organisatie"), QStringLiteral("gba_ontvanger_gebruiker"),
       QStringLiteral("gemeentepostcode"), QStringLiteral("gba_versie_soap"), QStringLiteral("gba_versie_stufbg"),
       QStringLiteral("gba_gebruikt_ssl"), QStringLiteral("gba_vingerafdruk_certificaat_zav")},
      Gebied);
  const QString leverancier = setting.value(QStringLiteral("gba_leverancier_brs"));
  QString logPath = setting.value(logMap);
  // The relay runs on Windows: its log folder is a Windows path.
  if (logPath.isEmpty()) logPath = QStringLiteral("c:\\");
  // "d:\logs" becomes "d:\logs\"; the default set above already ends in a backslash and stays as
  // it is.
  if (!logPath.endsWith(QLatin1Char('\\'))) logPath += QLatin1Char('\\');
  // Postcode "1234 AB" with generator value 57 gives "1234AB57". The value is drawn on every call,
  // so a document built again for the same message carries another number.
  const QString refNumber = QString(setting.value(QStringLiteral("gemeentepostcode"))).remove(QLatin1Char(' ')) +
                            QString::number(ZavDatabase->GetAnyID(QStringLiteral("GEN_STUFBGID")));
  // Reads from the hash filled above, not from the database. A name that is not in that list gives
  // an empty element without an error, so a new setting has to be added in both places.
  auto from = [&](const char* Element, const QString& Name) { return TextElement(QLatin1String(Element), setting.value(Name)); };

  QString xml = QStringLiteral("<settings>");
  xml += from("serveraddress", adres);
  xml += from("sendingadministration", QStringLiteral("gba_zender_administratie"));
  xml += from("sendingapplication", QStringLiteral("gba_zender_applicatie"));
  xml += from("sendingorganisation", QStringLiteral("gba_zender_organisatie"));
  xml += from("sendinguser", QStringLiteral("gba_zender_gebruiker"));
  xml += from("receivingadministration", QStringLiteral("gba_ontvanger_administratie"));
  // The separate asynchronous receiver applies only when supplier and mode both match; the same
  // supplier in a synchronous call gets the ordinary one.
  xml += from("receivingapplication", leverancier == QLatin1String("GetronicsPinkRoccade") && asynchroon
                                          ? QStringLiteral("gba_ontvanger_applicatie_asynchroon")
                                          : QStringLiteral("gba_ontvanger_applicatie"));
  xml += from("receivingorganisation", QStringLiteral("gba_ontvanger_organisatie"));
  xml += from("receivinguser", QStringLiteral("gba_ontvanger_gebruiker"));
  // The relay's own logging follows this program's: it is on when debug lines are being logged
  // here.
  xml += TextElement(QStringLiteral("dolog"), BooleanToTrueFalse(GlobalLog->LogTypes().Contains(ltDebug)));
  xml += TextElement(QStringLiteral("logpath"), logPath);
  xml += TextElement(QStringLiteral("refnumber"), refNumber);
  xml += from("soapversion", QStringLiteral("gba_versie_soap"));
  // The dots go out and a zero goes in front: "1.2" becomes "012", and an empty setting becomes
  // "0".
  xml += TextElement(QStringLiteral("stufbgversion"),
                  QStringLiteral("0") + QString(setting.value(QStringLiteral("gba_versie_stufbg"))).remove(QLatin1Char('.')));
  xml += from("usessl", QStringLiteral("gba_gebruikt_ssl"));
  xml += TextElement(QStringLiteral("leverancier"), leverancier);
  xml += from("certificateThumbprint", QStringLiteral("gba_vingerafdruk_certificaat_zav"));
  return xml + QStringLiteral("</settings>");
}
