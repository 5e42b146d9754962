/*
 * Sends XML requests to the case system through a SOAP relay and hands back the reply. The shorter
 * CallClient forms end in the one that takes both Reply and Error, which reads the relay's address
 * from the area's settings, logs the exchange and makes the call. A caller first obtains a
 * settings document from GetSettings, a new one for each request because it carries its own
 * reference number; PutDocument does both steps itself. The flag for running in a server program
 * changes the application name that is sent.
 */
#include "dmSquitXOCustomClientKoppeling.h"

#include <QFile>

#include "dmZAVIniFile.h"
#include "qvxmllib.h"
#include "uCallQvSoapService.h"
#include "uCompat.h"
#include "qvlib.h"
#include "uExceptions.h"
#include "uLog.h"
#include "uQvSoapClient.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

TmodSquitXOCustomClientKoppeling* modSquitXOCustomClientKoppeling = nullptr;

// A const at namespace level has internal linkage by default; the extern declaration in the header
// is what makes this one visible to the other sources.
const QString SquitXOServiceName = QStringLiteral("Squit XO");

namespace {

void LogDebug(const QString& Text) { GlobalLog->AddLog(ltDebug, Text); }

QString TextElement(const QString& Name, const QString& Value) {
  // The two-argument arg fills its places in one pass, so a "%1" inside Value stays as it is.
  return QStringLiteral("<%1>%2</%1>").arg(Name, XmlEscape(Value));
}

}  // namespace

bool SquitXODraaitInWebserver() {
  return modSquitXOCustomClientKoppeling && modSquitXOCustomClientKoppeling->DraaitInWebserver();
}

QString TmodSquitXOCustomClientKoppeling::GetSettings(int GebiedID, TSxoServiceType, const QString&) {
  // Day before month, as the relay has always been sent it; cut after the
  // first digit of the milliseconds pair. The generator keeps two documents
  // of one moment apart.
  const QString moment = FormatDateTime(QStringLiteral("yyyyddmmhhnnsszzz"), Now()).left(16);
  // The generator value gets leading zeros up to ten digits: 42 ends the number in 0000000042.
  const QString refNumber =
      TmodZavIniFile::InstellingByName(QStringLiteral("gemeentepostcode"), GebiedID).remove(QLatin1Char(' ')) + moment +
      Fmt(QStringLiteral("%.10d"), ZavDatabase->GetAnyID(QStringLiteral("Gen_StUFsxoID")));
  const bool doLog = GlobalLog->LogTypes().Contains(ltDebug);
  return QStringLiteral("<settings>") +
         TextElement(QStringLiteral("sendingapplication"),
                     FDraaitInWebserver ? QStringLiteral("ZavSxoServer") : QStringLiteral("ZAV")) +
         TextElement(QStringLiteral("dolog"), BooleanToTrueFalse(doLog)) + TextElement(QStringLiteral("refnumber"), refNumber) +
         QStringLiteral("</settings>");
}

bool TmodSquitXOCustomClientKoppeling::CallClient(int GebiedID, const QString& Settings, const QString& Request,
                                                  QString& Reply, QString& Error) {
  LogDebug(QStringLiteral("Vraag: ") + Request);
  LogDebug(QStringLiteral("Settings: ") + Settings);
  LogDebug(QStringLiteral("Gebruik DoraDEZService."));
  // Emptied before the call, so that after a raised failure the caller holds no reply of an
  // earlier request. Request must therefore be another string than Reply.
  Reply.clear();
  Error.clear();
  TCallQvSoapService service;
  service.SetMessageName(QStringLiteral("CallMessage"));
  service.SetMessageNameSpace(DoraDezBaseUri + QStringLiteral("/DoraDez"));
  service.SetServerAddress(TmodZavIniFile::InstellingByName(QStringLiteral("squit_doradezservice_address"), GebiedID));
  service.SetSoapAction(DoraDezBaseUri + QStringLiteral("/Call"));
  service.SetServiceName(SquitXOServiceName);
  QString success;
  CallSoapService(SquitXOServiceName, GebiedID, [&] { service.CallService(Request, Settings, Reply, success); });
  LogDebug(QStringLiteral("Antwoord:\r\n") + Reply);
  return true;
}

bool TmodSquitXOCustomClientKoppeling::CallClient(int GebiedID, QString& IOXML, const QString& Settings) {
  // A separate reply is needed: passing IOXML as both Request and Reply would empty the request
  // before it was sent. When the call raises, IOXML still holds the request.
  QString reply, error;
  const bool result = CallClient(GebiedID, Settings, IOXML, reply, error);
  IOXML = reply;
  return result;
}

bool TmodSquitXOCustomClientKoppeling::CallClient(int GebiedID, const QString& Settings, const QString& Request,
                                                  QString& Error) {
  QString reply;
  return CallClient(GebiedID, Settings, Request, reply, Error);
}

bool TmodSquitXOCustomClientKoppeling::PutDocument(int GebiedID, const QString& Document, const QString& Gebruikercode,
                                                   const QString& Kenmerk, const QString& Omschrijving,
                                                   const QString& SXOZaakNummer) {
  if (!QFile::exists(Document))
    throw EAssertionFailed(
        Fmt(QStringLiteral("Het document dat naar Squit XO gestuurd moet worden, \"%s\", bestaat niet. "
                           "(dmSquitXOCustomClientKoppeling)"),
            Document));
  QString inhoud = Document;
  if (TmodZavIniFile::InstellingIsJa(QStringLiteral("squit_use_doradezservice"), GebiedID)) {
    LogDebug(Fmt(QStringLiteral("Base64Encoding file %s."), Document));
    QFile file(Document);
    if (!file.open(QIODevice::ReadOnly))
      throw Exception(Fmt(QStringLiteral("Cannot open file \"%s\". %s"), Document, file.errorString()));
    // The whole file is held in memory, and base64 makes it a third larger: 3 million bytes become
    // 4 million characters.
    inhoud = QString::fromLatin1(file.readAll().toBase64());
  }
  const QString request = QStringLiteral("<putDocument>") + TextElement(QStringLiteral("document"), inhoud) +
                          TextElement(QStringLiteral("bestandsnaam"), Document) +
                          TextElement(QStringLiteral("kenmerk"), Kenmerk) +
                          TextElement(QStringLiteral("omschrijving"), Omschrijving) +
                          TextElement(QStringLiteral("gebruikerNaam"), Gebruikercode) +
                          TextElement(QStringLiteral("zaaknummer"), SXOZaakNummer) + QStringLiteral("</putDocument>");
  QString error;
  return CallClient(GebiedID, GetSettings(GebiedID, sxoDocument), request, error);
}
