#pragma once
// Relay services for tests, on TSoapStub: TRelayStub decodes the relay
// envelope (operation, settings, message, action) and answers or faults in
// the relay's envelope; TVariZidStub answers the person register's two
// operations with person documents from fixture files.
#include <QString>
#include <functional>
#include <map>

#include "TSoapStub.h"

namespace couplingtest {

struct TRelayCall {
  QString MessageName;       // local name of the body element
  QString MessageNameSpace;  // its namespace
  QString Settings;          // decoded
  QString Message;           // decoded
  QString Action;
  bool HasAction = false;
  TStubRequest Request;
};

class TRelayStub : public TSoapStub {
 public:
  using TSoapStub::TSoapStub;

  // The relay's answer: ResponseMessage (in the operation's default
  // namespace, as the relay writes it) with the base64 "message" and
  // "succes".
  static TStubAnswer Reply(const QString& Message, const QString& Succes = QString());
  // A relay fault: "succes" holding "<fault><msg>Msg</msg></fault>".
  static TStubAnswer Fault(const QString& Msg);

  // Decodes a relay request; a request that is not one gives an empty call.
  static TRelayCall Decode(const TStubRequest& Request);
  std::vector<TRelayCall> Calls() const;

  // Answers every call that no queue entry, path or action claims; by
  // default AnswerCall.
  std::function<TStubAnswer(const TRelayCall&)> OnCall;

 protected:
  TStubAnswer Answer(const TStubRequest& Request) override;
  // An empty reply.
  virtual TStubAnswer AnswerCall(const TRelayCall& Call);
};

class TVariZidStub : public TRelayStub {
 public:
  // Person documents are read from FixtureFolder/<sofinummer>.xml; a BSN
  // without file gets "<person/>".
  explicit TVariZidStub(const QString& FixtureFolder);

 protected:
  TStubAnswer AnswerCall(const TRelayCall& Call) override;

 private:
  QString FFolder;
};

}  // namespace couplingtest
