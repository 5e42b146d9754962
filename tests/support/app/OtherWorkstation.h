#pragma once
// Another workstation on the test's database: a connection of its own and
// a data module of the user on it, whose locks the program under test sees
// as someone else's.
#include <QString>
#include <memory>

#include "DbFixture.h"
#include "dmData.h"
#include "uFbBaseDatabase.h"

class TOtherWorkstation {
 public:
  TOtherWorkstation(const testsupport::TDbFixture& Db, int Gebruiker)
      : FDb(Db.Connect(QStringLiteral("werkplekB"))), FData(TmodInstance::Create<TmodData>()) {
    FData->SetLockDatabase(FDb.get());
    FData->SetGebruikernummer(Gebruiker);
  }
  ~TOtherWorkstation() {
    FData.reset();
    FDb->DisConnect();
  }
  TOtherWorkstation(const TOtherWorkstation&) = delete;
  TOtherWorkstation& operator=(const TOtherWorkstation&) = delete;

  TmodData& Data() const { return *FData; }
  TFbBaseDatabase& Db() const { return *FDb; }

 private:
  std::unique_ptr<TFbBaseDatabase> FDb;
  std::unique_ptr<TmodData> FData;
};
