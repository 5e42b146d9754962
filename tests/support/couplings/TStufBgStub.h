#pragma once
// A StUF-bg 0204 person register for tests, on TSoapStub: a question
// (vraagBericht) is answered with the bytes of FixtureFolder/<bsn>.xml or of
// an answer set for that BSN, and otherwise with an answer without person;
// a notification (kennisgevingsBericht) with a confirmation.
#include <QByteArray>
#include <QString>
#include <map>

#include "TSoapStub.h"

namespace couplingtest {

class TStufBgStub : public TSoapStub {
 public:
  explicit TStufBgStub(const QString& FixtureFolder);

  // The answer to a question for this BSN, as bytes (before the fixture
  // file).
  void SetAnswer(const QString& BSN, const QByteArray& Bytes);
  // The bytes of a fixture file of the folder.
  QByteArray Fixture(const QString& Name) const;

  // A synchronous answer holding the entities given (StUF-bg body content).
  static QByteArray SynchroonAntwoord(const QString& BodyContent);

 protected:
  TStubAnswer Answer(const TStubRequest& Request) override;

 private:
  QString FFolder;
  std::mutex FAnswersLock;
  std::map<QString, QByteArray> FAnswers;
};

}  // namespace couplingtest
