#include "dmStUFbgVSKoppeling.h"

#include <QStringList>
#include <utility>

#include "dmZAVIniFile.h"
#include "qvxmllib.h"
#include "uCallQvSoapService.h"
#include "uCompat.h"
#include "uLog.h"
#include "uZavDatabase.h"

TmodStUFbgVSKoppeling* modStUFbgVSKoppeling = nullptr;

const QString VariZidServiceName = QStringLiteral("VariZid-relay");

namespace {

QString Setting(const QString& Name, int Gebied) { return TmodZavIniFile::InstellingByName(Name, Gebied); }

QString Element(const QString& Name, const QString& Value) {
  return QStringLiteral("<%1>%2</%1>").arg(Name, XmlEscape(Value));
}

// One call of a VariZid operation with the relay's settings of the area.
template <typename F>
void CallVariZid(int GebiedID, const QString& Operation, F&& Call) {
  if (Setting(QStringLiteral("gba_use_varizidservice"), GebiedID) != QLatin1String("ja"))
    throw Exception(QStringLiteral("De StUFbgVSClient wordt niet meer ondersteund. Gebruik de VariZidService."));
  GlobalLog->AddLog(ltDebug, QStringLiteral("Gebruik VariZidService."));
  TCallQvSoapService service;
  service.SetMessageName(Operation + QStringLiteral("Message"));
  service.SetMessageNameSpace(VariZidBaseUri + QStringLiteral("/VariZid"));
  service.SetSoapAction(VariZidBaseUri + QLatin1Char('/') + Operation);
  service.SetServerAddress(Setting(QStringLiteral("gba_varizidservice_address"), GebiedID));
  CallSoapService(VariZidServiceName, GebiedID, [&] { std::forward<F>(Call)(service); });
}

}  // namespace

void TmodStUFbgVSKoppeling::GetPersonInformation(int GebiedID, QString& PersonXML, const QString& Settings,
                                                 QString& Success) {
  CallVariZid(GebiedID, QStringLiteral("GetInformation"), [&](TCallQvSoapService& service) {
    QString reply;
    service.CallService(PersonXML, Settings, reply, Success);
    PersonXML = reply;
  });
}

QString TmodStUFbgVSKoppeling::UpdatePersonRegistration(int GebiedID, const QString& PersonXML,
                                                        const QString& Settings, const QString& Action) {
  QString success;
  CallVariZid(GebiedID, QStringLiteral("UpdateRegistration"), [&](TCallQvSoapService& service) {
    QString reply;
    service.CallService(PersonXML, Action, Settings, reply, success);
  });
  return success;
}

QString BsnMetVoorloopnullen(const QString& BSN) { return BSN.rightJustified(9, QLatin1Char('0')); }

QString MaakPersoonXml(const QString& Sleutel, const QString& SleutelGBA) {
  QString xml = QStringLiteral("<person>");
  for (const char* name : {"geboortedatum", "geboorteland", "geboorteplaats", "geslacht", "geslachtsnaam"})
    xml += Element(QLatin1String(name), QString());
  xml += Element(QStringLiteral("sofinummer"), BsnMetVoorloopnullen(Sleutel));
  for (const char* name : {"telefoonnummer", "voornamen", "tussenvoegsel", "huisletter", "huisnummer", "straatnaam",
                           "postcode", "woonplaatsnaam", "indicatiegeheim", "datumvertrekuitnederland"})
    xml += Element(QLatin1String(name), QString());
  xml += Element(QStringLiteral("sleutelVerzendend"), Sleutel);
  xml += Element(QStringLiteral("sleutelOntvangend"), SleutelGBA);
  return xml + QStringLiteral("</person>");
}

QString MaakSettingsXml(int Gebied, const QString& Mode, bool ServiceMode) {
  const bool asynchroon = Mode == QLatin1String("asynchroon");
  const QString leverancier = Setting(QStringLiteral("gba_leverancier_brs"), Gebied);
  QString logPath = Setting(ServiceMode ? QStringLiteral("duvuvedevazud_temp") : QStringLiteral("log_directory"), Gebied);
  // The relay runs on Windows: its log folder is a Windows path.
  if (logPath.isEmpty()) logPath = QStringLiteral("c:\\");
  if (!logPath.endsWith(QLatin1Char('\\'))) logPath += QLatin1Char('\\');
  const QString refNumber = Setting(QStringLiteral("gemeentepostcode"), Gebied).remove(QLatin1Char(' ')) +
                            QString::number(ZavDatabase->GetAnyID(QStringLiteral("GEN_STUFBGID")));

  QString xml = QStringLiteral("<settings>");
  xml += Element(QStringLiteral("serveraddress"),
                 Setting(asynchroon ? QStringLiteral("gba_server_adres_asynchroon") : QStringLiteral("gba_server_adres_synchroon"),
                         Gebied));
  xml += Element(QStringLiteral("sendingadministration"), Setting(QStringLiteral("gba_zender_administratie"), Gebied));
  xml += Element(QStringLiteral("sendingapplication"), Setting(QStringLiteral("gba_zender_applicatie"), Gebied));
  xml += Element(QStringLiteral("sendingorganisation"), Setting(QStringLiteral("gba_zender_organisatie"), Gebied));
  xml += Element(QStringLiteral("sendinguser"), Setting(QStringLiteral("gba_zender_gebruiker"), Gebied));
  xml += Element(QStringLiteral("receivingadministration"), Setting(QStringLiteral("gba_ontvanger_administratie"), Gebied));
  xml += Element(QStringLiteral("receivingapplication"),
                 Setting(leverancier == QLatin1String("GetronicsPinkRoccade") && asynchroon
                             ? QStringLiteral("gba_ontvanger_applicatie_asynchroon")
                             : QStringLiteral("gba_ontvanger_applicatie"),
                         Gebied));
  xml += Element(QStringLiteral("receivingorganisation"), Setting(QStringLiteral("gba_ontvanger_organisatie"), Gebied));
  xml += Element(QStringLiteral("receivinguser"), Setting(QStringLiteral("gba_ontvanger_gebruiker"), Gebied));
  xml += Element(QStringLiteral("dolog"), BooleanToTrueFalse(GlobalLog->LogTypes().Contains(ltDebug)));
  xml += Element(QStringLiteral("logpath"), logPath);
  xml += Element(QStringLiteral("refnumber"), refNumber);
  xml += Element(QStringLiteral("soapversion"), Setting(QStringLiteral("gba_versie_soap"), Gebied));
  xml += Element(QStringLiteral("stufbgversion"),
                 QStringLiteral("0") + Setting(QStringLiteral("gba_versie_stufbg"), Gebied).remove(QLatin1Char('.')));
  xml += Element(QStringLiteral("usessl"), Setting(QStringLiteral("gba_gebruikt_ssl"), Gebied));
  xml += Element(QStringLiteral("leverancier"), leverancier);
  xml += Element(QStringLiteral("certificateThumbprint"), Setting(QStringLiteral("gba_vingerafdruk_certificaat_zav"), Gebied));
  return xml + QStringLiteral("</settings>");
}
