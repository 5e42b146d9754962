#pragma once
// The caller of the relay services: wraps a message for the outside system
// and the relay's settings document, both base64 over UTF-8, into one body
// element, posts it through the SOAP transport, unpacks the base64 answer
// and turns a relay error into an exception.
#include <QString>

#include "uQvSoapClient.h"

// The relays' address spaces: a relay's message namespace is its base
// followed by "/VariZid" or "/DoraDez", its action URIs the base followed by
// the operation ("/GetInformation").
extern const QString VariZidBaseUri;
extern const QString DoraDezBaseUri;

class TCallQvSoapService : public TQvSoapClient {
 public:
  TCallQvSoapService() = default;
  ~TCallQvSoapService() override = default;

  // The body element's name (the relay operation's message name) and its
  // namespace.
  const QString& MessageName() const { return FMessageName; }
  void SetMessageName(const QString& Value) { FMessageName = Value; }
  const QString& MessageNameSpace() const { return FMessageNameSpace; }
  void SetMessageNameSpace(const QString& Value) { FMessageNameSpace = Value; }
  // The service as its user knows it, for a damaged answer's message.
  const QString& ServiceName() const { return FServiceName; }
  void SetServiceName(const QString& Value) { FServiceName = Value; }

  // One relay call; the same as the next form with an empty Action.
  void CallService(const QString& Request, const QString& Settings, QString& Reply, QString& Success);
  // One relay call with an optional operation word. On return Reply holds
  // the relay's decoded answer and Success is empty; an answer without
  // ResponseMessage returns both empty. Raises Exception "MessageName not
  // set." or "MessageNameSpace not set." before sending; a relay fault as
  // its "fault/msg" text, or else the whole fault text; an HTTP error
  // without content as ESoapTransportError "HTTP-fout %d zonder inhoud";
  // transport failures as the transport raises them; an answer or fault
  // that declares a DTD, or a message whose bytes are no UTF-8, as
  // EDamagedAnswer of ServiceName.
  void CallService(const QString& Request, const QString& Action, const QString& Settings, QString& Reply,
                   QString& Success);

  // The request CallService posts (lines joined by CR LF).
  QString BuildRequest(const QString& Request, const QString& Action, const QString& Settings) const;

 private:
  QString FMessageName;
  QString FMessageNameSpace;
  QString FServiceName = QStringLiteral("relay");
};
