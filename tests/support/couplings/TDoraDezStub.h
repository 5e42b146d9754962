#pragma once
// The DoraDez relay with the Squit XO case system behind it, for tests: on
// TRelayStub (loopback, ephemeral port, in-process), it records each call
// with its settings and message decoded and answers by the message's root
// element from the fixture folder:
//   getZakenLijst with a key   zaak.xml (a "zaakDetail")
//   getZakenLijst without      zakenlijst.xml
//   getLocatieDossier          locatiedossier.xml
//   getReferentieTabel         referentietabel-<tabelnaam>.xml
//   any other root             <root>.xml, else "<ok/>"
// Antwoorden set by a test take precedence (by the same names, without
// ".xml"); faults and silence go through the queue of TSoapStub.
#include <QString>
#include <map>
#include <vector>

#include "TRelayStub.h"

namespace couplingtest {

class TDoraDezStub : public TRelayStub {
 public:
  // Default folder: tests/app/couplings/fixtures/squitxo.
  explicit TDoraDezStub(const QString& FixtureFolder = QString(), const TTestCa* Ca = nullptr);
  ~TDoraDezStub() override;

  // The name a message is answered by ("zaak", "zakenlijst",
  // "referentietabel-Actor", "putZaak", ...).
  static QString AntwoordNaam(const QString& Message);
  // The messages received, decoded, in order.
  QStringList Berichten() const;

  // Answers by name, in place of the fixture file.
  std::map<QString, QString> Antwoorden;

 protected:
  TStubAnswer AnswerCall(const TRelayCall& Call) override;

 private:
  QString FFolder;
};

}  // namespace couplingtest
