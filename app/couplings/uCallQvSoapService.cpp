/*
 * Performs one relay call: it packs request and settings into a SOAP envelope, posts it with the
 * inherited SendRequest and unpacks the answer. Message name, namespace and server address must be
 * set before CallService. An HTTP error's content and the answer's "succes" element both end up in
 * Success, and any text there is turned into an exception at the end, so callers see a normal
 * return only when it is empty.
 */
#include "uCallQvSoapService.h"

#include <QStringDecoder>

#include "qvxmllib.h"
#include "uCompat.h"
#include "uLog.h"
#include "uXmlBerichtLaden.h"
#include "uZavXmlLib.h"

const QString VariZidBaseUri = QStringLiteral("http://schemas.calvane.nl/relay/varizid");
const QString DoraDezBaseUri = QStringLiteral("http://schemas.calvane.nl/relay/doradez");

namespace {

void LogDebug(const QString& Text) { GlobalLog->AddLog(ltDebug, Text); }

QString Base64(const QString& Text) { return QString::fromLatin1(Text.toUtf8().toBase64()); }

// The decoded text of an element of the answer, found by local names so a
// ResponseMessage in a default namespace is read too. Bytes that are no
// UTF-8 would otherwise be stored with replacement characters.
QString AnswerPart(const QString& Service, const TXmlDocument& Doc, const QString& Name) {
  const TXmlNode node = Doc.selectSingleNode(
      QStringLiteral("//*[local-name()='ResponseMessage']/*[local-name()='%1']").arg(Name));
  // A missing element reads as empty, so an answer without "succes" counts as free of errors.
  if (node.isNull()) return QString();
  QStringDecoder utf8(QStringDecoder::Utf8);
  // Qt's fromBase64 skips characters outside the base64 alphabet by default, so line breaks inside
  // the element do no harm.
  QString text = utf8.decode(QByteArray::fromBase64(XmlNodeText(node).toLatin1()));
  if (utf8.hasError()) throw EDamagedAnswer(Service, QStringLiteral("de inhoud is geen geldige UTF-8"));
  return text;
}

}  // namespace

QString TCallQvSoapService::BuildRequest(const QString& Request, const QString& Action,
                                         const QString& Settings) const {
  // Base64 text holds no characters that XML reserves, so settings and message go in unescaped,
  // whatever they contain. The message name is used as the element name as it stands and must be
  // valid as one.
  QStringList lines;
  lines << QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">")
        << QStringLiteral("  <s:Header />")
        << QStringLiteral("  <s:Body xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">")
        << QStringLiteral("    <%1 xmlns=\"%2\">").arg(FMessageName, XmlEscape(FMessageNameSpace))
        << QStringLiteral("      <settings>%1</settings>").arg(Base64(Settings))
        << QStringLiteral("      <message>%1</message>").arg(Base64(Request));
  // Without an action the element is left out altogether rather than sent empty.
  if (!Action.isEmpty()) lines << QStringLiteral("      <action>%1</action>").arg(XmlEscape(Action));
  lines << QStringLiteral("    </%1>").arg(FMessageName) << QStringLiteral("  </s:Body>")
        << QStringLiteral("</s:Envelope>");
  return lines.join(QStringLiteral("\r\n"));
}

void TCallQvSoapService::CallService(const QString& Request, const QString& Settings, QString& Reply,
                                     QString& Success) {
  CallService(Request, QString(), Settings, Reply, Success);
}

void TCallQvSoapService::CallService(const QString& Request, const QString& Action, const QString& Settings,
                                     QString& Reply, QString& Success) {
  LogDebug(QStringLiteral("Roep QvSoapService aan"));
  // Cleared first, so that an exception leaves no text of an earlier call behind. Reply and
  // Success must therefore be other variables than Request, Action and Settings, which are
  // references and are read only after this.
  Reply.clear();
  Success.clear();
  if (FMessageName.isEmpty()) throw Exception(QStringLiteral("MessageName not set."));
  if (FMessageNameSpace.isEmpty()) throw Exception(QStringLiteral("MessageNameSpace not set."));
  LogDebug(Fmt(QStringLiteral("MessageName: %s"), FMessageName));
  LogDebug(Fmt(QStringLiteral("MessageNameSpace: %s"), FMessageNameSpace));

  LogDebug(QStringLiteral("Fabriceer request."));
  const QString request = BuildRequest(Request, Action, Settings);
  LogDebug(QStringLiteral("Request:"));
  LogDebug(request);

  int errorCode = 0;
  QString errorMessage;
  const QString answer = SendRequest(request, errorCode, errorMessage);
  if (errorCode >= 1) {
    // Without content an error would read as a normal return: a refused
    // subscription change would count as sent, a failed look-up as nobody.
    if (errorMessage.isEmpty())
      throw ESoapTransportError(MaskAddressPassword(ServerAddress()),
                                Fmt(QStringLiteral("HTTP-fout %d zonder inhoud"), errorCode));
    // The error content takes the place of the "succes" text, so the fault handling below serves
    // both cases. Reply stays empty.
    Success = errorMessage;
  } else {
    LogDebug(QStringLiteral("Enter ExtractInfo."));
    const TXmlDocument doc = LaadAntwoord(FServiceName, answer);
    Reply = AnswerPart(FServiceName, doc, QStringLiteral("message"));
    Success = AnswerPart(FServiceName, doc, QStringLiteral("succes"));
    LogDebug(QStringLiteral("Extracted message:"));
    LogDebug(Reply);
    LogDebug(QStringLiteral("Extracted succes:"));
    LogDebug(Success);
  }
  // The only normal way out; everything past this line raises.
  if (Success.isEmpty()) return;

  // Success can be a fault document or plain text. Plain text gives a document without a root
  // element and is raised as it is.
  const TXmlDocument fault = LaadAntwoord(FServiceName, Success);
  if (!fault.documentElement().isNull()) {
    // Matching on local names finds the fault under any namespace prefix. A fault without "msg",
    // or with an empty one, falls through to the whole text.
    const QString msg = XmlNodeText(fault.selectSingleNode(
        QStringLiteral("//*[local-name()='fault']/*[local-name()='msg']")));
    if (!msg.isEmpty()) throw Exception(msg);
  }
  // An error answer is quoted by its start.
  throw Exception(errorCode >= 1 ? QuoteErrorContent(Success, ErrorSize()) : Success);
}
