/*
 * Translates between the relay's base64 envelope and TRelayCall. A request that TSoapStub has no
 * prepared answer for arrives in Answer, is decoded, and goes to OnCall when that is set, else to
 * the virtual AnswerCall. Decoded calls are not stored: Calls decodes the recorded requests again
 * each time. OnCall runs on a server thread, so set it before the client sends its first request.
 */
#include "TRelayStub.h"

#include <QFile>

#include "qvxmllib.h"
#include "uXmlDom.h"

namespace couplingtest {

namespace {

QString Base64(const QString& Text) { return QString::fromLatin1(Text.toUtf8().toBase64()); }

// Looks at direct children only and matches the local name, so the namespace prefix a client
// chooses does not matter.
QString Decoded(const TXmlNode& Parent, const QString& Name) {
  const TXmlNode node = Parent.selectSingleNode(QStringLiteral("*[local-name()='%1']").arg(Name));
  return QString::fromUtf8(QByteArray::fromBase64(node.text().toLatin1()));
}

}  // namespace

TStubAnswer TRelayStub::Reply(const QString& Message, const QString& Succes) {
  const QString body =
      QStringLiteral(
          "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
          "<RelayResponse xmlns=\"http://schemas.calvane.nl/relay\"><ResponseMessage>"
          "<message>%1</message><succes>%2</succes>"
          "</ResponseMessage></RelayResponse></s:Body></s:Envelope>")
          .arg(Base64(Message), Base64(Succes));
  return TStubAnswer::Xml(body.toUtf8());
}

// Msg is escaped for the inner fault document: "a<b" becomes "a&lt;b" there, and Reply then
// encodes that whole document as base64. The message part stays empty.
TStubAnswer TRelayStub::Fault(const QString& Msg) {
  return Reply(QString(), QStringLiteral("<fault><msg>%1</msg></fault>").arg(XmlEscape(Msg)));
}

TRelayCall TRelayStub::Decode(const TStubRequest& Request) {
  TRelayCall call;
  // Stored before any parsing, so a request that cannot be decoded still carries its raw form.
  call.Request = Request;
  TXmlDocument doc = TXmlDocument::create();
  if (!doc.loadXML(Request.Text())) return call;
  const TXmlNode element = doc.selectSingleNode(QStringLiteral("//*[local-name()='Body']/*"));
  if (element.isNull()) return call;
  call.MessageName = element.localName();
  call.MessageNameSpace = element.namespaceURI();
  call.Settings = Decoded(element, QStringLiteral("settings"));
  call.Message = Decoded(element, QStringLiteral("message"));
  const TXmlNode action = element.selectSingleNode(QStringLiteral("*[local-name()='action']"));
  // Tells an action element that is present but empty from one that is missing.
  call.HasAction = !action.isNull();
  call.Action = action.text();
  return call;
}

std::vector<TRelayCall> TRelayStub::Calls() const {
  std::vector<TRelayCall> calls;
  for (const TStubRequest& request : Requests()) calls.push_back(Decode(request));
  return calls;
}

TStubAnswer TRelayStub::Answer(const TStubRequest& Request) {
  const TRelayCall call = Decode(Request);
  return OnCall ? OnCall(call) : AnswerCall(call);
}

TStubAnswer TRelayStub::AnswerCall(const TRelayCall&) { return Reply(QString()); }

TVariZidStub::TVariZidStub(const QString& FixtureFolder) : FFolder(FixtureFolder) {}

TStubAnswer TVariZidStub::AnswerCall(const TRelayCall& Call) {
  if (Call.MessageName != QLatin1String("GetInformationMessage")) return Reply(QString());
  TXmlDocument request = TXmlDocument::create();
  request.loadXML(Call.Message);
  const QString bsn = request.selectSingleNode(QStringLiteral("//sofinummer")).text();
  QFile file(FFolder + QLatin1Char('/') + bsn + QStringLiteral(".xml"));
  // An empty number is caught before the open, so a file named ".xml" is never served.
  if (bsn.isEmpty() || !file.open(QIODevice::ReadOnly)) return Reply(QStringLiteral("<person/>"));
  return Reply(QString::fromUtf8(file.readAll()).trimmed());
}

}  // namespace couplingtest
