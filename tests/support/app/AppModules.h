#pragma once
// The program's modules beyond the central data modules that the code under
// test reaches through their globals. Each module asked for is made as the
// program makes it (DataModuleCreate) and installed as its global
// (modZavIniFile, modProcesControl, ...) for the object's lifetime; the
// globals are cleared and the modules freed in the reverse order. Make it
// once the central data modules are there (AppDbTest::SetUp) and free it
// before they go. The benchmarks use it too: it needs no test framework.
#include <QString>
#include <functional>
#include <memory>

class TmodHistory;
class TmodPersoonLib;
class TmodProcesControl;
class TmodXmlMotorHelper;
class TmodXmlMotorImportExport;
class TmodZavIniFile;

class TAppModules {
 public:
  enum TModule : unsigned {
    amIniFile = 1u << 0,
    amProcesControl = 1u << 1,
    amHistory = 1u << 2,
    amPersoonLib = 1u << 3,
    amXmlMotorHelper = 1u << 4,
    amXmlMotor = 1u << 5,
    // What the case screens reach: settings, process control and snapshots.
    amCaseModules = amIniFile | amProcesControl | amHistory,
    // The data motor the letters and exports write their records through.
    amMotorModules = amXmlMotorHelper | amPersoonLib | amXmlMotor,
  };

  explicit TAppModules(unsigned Modules);
  ~TAppModules();
  TAppModules(const TAppModules&) = delete;
  TAppModules& operator=(const TAppModules&) = delete;

  // The module, or null when it was not asked for.
  TmodZavIniFile* IniFile() const { return FIniFile.get(); }
  TmodProcesControl* ProcesControl() const { return FProcesControl.get(); }
  TmodHistory* History() const { return FHistory.get(); }
  TmodPersoonLib* PersoonLib() const { return FPersoonLib.get(); }
  TmodXmlMotorHelper* XmlMotorHelper() const { return FXmlMotorHelper.get(); }
  TmodXmlMotorImportExport* XmlMotor() const { return FXmlMotor.get(); }

 private:
  std::unique_ptr<TmodZavIniFile> FIniFile;
  std::unique_ptr<TmodProcesControl> FProcesControl;
  std::unique_ptr<TmodHistory> FHistory;
  std::unique_ptr<TmodXmlMotorHelper> FXmlMotorHelper;
  std::unique_ptr<TmodPersoonLib> FPersoonLib;
  std::unique_ptr<TmodXmlMotorImportExport> FXmlMotor;
};

namespace apptest {
// Runs the test's own statements past the write gate: the rows a test sets
// up stand for what others and earlier runs stored, not for a write of the
// user the test logged in.
void BuitenDePoort(const std::function<void()>& Opzet);
// The user who works the cases: a user of the department, the department
// holding the workflow role, made the user and department of modDataParent
// and modData.
void AddWorkingUser(int Id, const QString& Naam, const QString& Inlognaam, int Afdeling, int WfRol);
}  // namespace apptest
