/*
 * Creates the modules picked by a bit mask, publishes them through global pointers and withdraws
 * them on destruction. Two helpers prepare test data: one lifts the write gate around a callback,
 * the other runs its inserts through it. AddWorkingUser needs ZavDatabase, modData and
 * modDataParent in place.
 */
#include "AppModules.h"

#include <QScopeGuard>

#include "dmData.h"
#include "dmDataParent.h"
#include "dmHistory.h"
#include "dmPersoonLib.h"
#include "dmProcesControl.h"
#include "dmXmlMotorHelper.h"
#include "dmXmlMotorImportExport.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "uSchrijfPoort.h"
#include "uZavDatabase.h"

// The order of these blocks, not the bit values, sets the creation order: amXmlMotorHelper |
// amPersoonLib makes the helper first. A zero mask makes nothing.
TAppModules::TAppModules(unsigned Modules) {
  if (Modules & amIniFile) {
    FIniFile = std::make_unique<TmodZavIniFile>();
    modZavIniFile = FIniFile.get();
  }
  if (Modules & amProcesControl) {
    FProcesControl = std::make_unique<TmodProcesControl>();
    FProcesControl->DataModuleCreate(nullptr);
    modProcesControl = FProcesControl.get();
  }
  if (Modules & amHistory) {
    FHistory = std::make_unique<TmodHistory>();
    modHistory = FHistory.get();
  }
  if (Modules & amXmlMotorHelper) {
    FXmlMotorHelper = std::make_unique<TmodXmlMotorHelper>();
    modXmlMotorHelper = FXmlMotorHelper.get();
  }
  if (Modules & amPersoonLib) {
    FPersoonLib = std::make_unique<TmodPersoonLib>();
    FPersoonLib->DataModuleCreate(nullptr);
    modPersoonLib = FPersoonLib.get();
  }
  if (Modules & amXmlMotor) {
    FXmlMotor = std::make_unique<TmodXmlMotorImportExport>();
    modXmlMotorImportExport = FXmlMotor.get();
  }
}

// A global is cleared only when this object made its module, so one installed elsewhere stays.
// Clearing comes first, so the module's destructor already runs with a null global.
TAppModules::~TAppModules() {
  if (FXmlMotor) {
    modXmlMotorImportExport = nullptr;
    FXmlMotor.reset();
  }
  if (FPersoonLib) {
    modPersoonLib = nullptr;
    FPersoonLib.reset();
  }
  if (FXmlMotorHelper) {
    modXmlMotorHelper = nullptr;
    FXmlMotorHelper.reset();
  }
  if (FHistory) {
    modHistory = nullptr;
    FHistory.reset();
  }
  if (FProcesControl) {
    modProcesControl = nullptr;
    FProcesControl.reset();
  }
  if (FIniFile) {
    modZavIniFile = nullptr;
    FIniFile.reset();
  }
}

namespace apptest {
void BuitenDePoort(const std::function<void()>& Opzet) {
  auto vorige = schrijfpoort::TestDoorlaten([](const QString&) { return true; });
  // Puts the previous check back even when Opzet throws; nested calls each restore the one they
  // found.
  const auto terug = qScopeGuard([&vorige] { schrijfpoort::TestDoorlaten(std::move(vorige)); });
  Opzet();
}

void AddWorkingUser(int Id, const QString& Naam, const QString& Inlognaam, int Afdeling, int WfRol) {
  const auto exec = [](const QString& Sql) { BuitenDePoort([&] { ZavDatabase->ExecuteSQLStatement(Sql); }); };
  // Id 7, Afdeling 3 and WfRol 12 give (7, ..., 0, 3) here and (12, 3) in the role row below.
  exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, gebruikertype, instantienr) values (%1, "
                      "'%2', '%3', 0, %4)")
           .arg(Id)
           .arg(SqlEscape(Naam), SqlEscape(Inlognaam))
           .arg(Afdeling));
  for (TmodInstance* m : {static_cast<TmodInstance*>(modData), static_cast<TmodInstance*>(modDataParent)}) {
    m->SetGebruikernummer(Id);
    m->SetAfdelingNR(Afdeling);
  }
  exec(QStringLiteral("insert into wfroleinstantie (wfrolenr, instantienr) values (%1, %2)").arg(WfRol).arg(Afdeling));
}
}  // namespace apptest
