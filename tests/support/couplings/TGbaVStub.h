#pragma once
// GBA-V for tests, on TSoapStub: a question "vraag" is answered with the
// bytes set for its BSN ("zoekwaarde"), else with FixtureFolder/<bsn>.xml,
// else with an answer that counts no person.
#include <QByteArray>
#include <QString>
#include <map>
#include <mutex>

#include "TSoapStub.h"

namespace couplingtest {

class TGbaVStub : public TSoapStub {
 public:
  explicit TGbaVStub(const QString& FixtureFolder, const TTestCa* Ca = nullptr);
  ~TGbaVStub() override;

  void SetAnswer(const QString& BSN, const QByteArray& Bytes);
  QByteArray Fixture(const QString& Name) const;

  // An answer with this result and, inside the person list, Categorieen
  // (category elements as the register writes them).
  static QByteArray Antwoord(const QString& Code, const QString& Letter, const QString& Omschrijving,
                             const QString& Categorieen = QString());

 protected:
  TStubAnswer Answer(const TStubRequest& Request) override;

 private:
  QString FFolder;
  std::mutex FAnswersLock;
  std::map<QString, QByteArray> FAnswers;
};

}  // namespace couplingtest
