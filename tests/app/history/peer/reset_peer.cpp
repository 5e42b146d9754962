// Another copy of the program on a test's database that resets one process
// and may stop dead at a named point inside the reset:
//   test_app_history_peer <firebird data folder> <database> <subject> <process> <point or ->
// Prints "done" after a reset that ran to its end; at the point it kills
// itself (SIGKILL), as a power cut or a killed program would end it.
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "AppModules.h"
#include "dmData.h"
#include "dmProcesControl.h"
#include "uExceptions.h"
#include "uFbEmbedded.h"
#include "uZavDatabase.h"

namespace {

const char* gStopAt = "";

void StopHere(const char* point) {
  if (std::strcmp(point, gStopAt) == 0) ::kill(::getpid(), SIGKILL);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s <data folder> <database> <subject> <process> <point>\n", argv[0]);
    return 2;
  }
  gStopAt = argv[5];
  try {
    PrepareEmbeddedFirebird(QString::fromLocal8Bit(argv[1]));
    ZavDatabase->SetDatabaseName(QStringLiteral("zavDatabase"));
    ZavDatabase->SetDatabaseString(QString::fromLocal8Bit(argv[2]));
    ZavDatabase->Connect();
    {
      auto parent = TmodInstance::Create<TmodDataParent>();
      auto data = TmodInstance::Create<TmodData>();
      modDataParent = parent.get();
      modData = data.get();
      {
        TAppModules modules(TAppModules::amCaseModules);
        ProcesControlTestHook = &StopHere;
        modProcesControl->ResetProces(std::atoi(argv[3]), std::atoi(argv[4]), true, false, false, false, true);
      }
      modDataParent = nullptr;
      modData = nullptr;
    }
    ZavDatabase->DisConnect();
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.Message().toLocal8Bit().constData());
    return 1;
  }
  ShutdownFirebird();
  std::printf("done\n");
  return 0;
}
