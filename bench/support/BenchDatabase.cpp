#include "BenchDatabase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "dmData.h"
#include "dmDataParent.h"
#include "uExceptions.h"
#include "uFbBaseDatabase.h"
#include "uFbEmbedded.h"
#include "uZavDatabase.h"

namespace {

QString ReadScript(const QString& name) {
  QString root = qEnvironmentVariable("CALVANE_SOURCE_DIR");
  root = root.isEmpty() ? QStringLiteral(CALVANE_BENCH_DB_DIR) : QDir(root).filePath(QStringLiteral("db"));
  QFile file(QDir(root).filePath(name));
  if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("cannot read ") + file.fileName());
  return QString::fromUtf8(file.readAll());
}

}  // namespace

void CreateProgramDatabase(const QString& Folder, const QString& FileName) {
  PrepareEmbeddedFirebird(Folder);
  const QString database = QDir(Folder).filePath(FileName);
  CreateFirebirdDatabase(database, QString(), QString(), false);
  ZavDatabase->SetDatabaseName(QStringLiteral("zavDatabase"));
  ZavDatabase->SetDatabaseString(database);
  ZavDatabase->Connect();
  ExecuteSqlScript(*ZavDatabase, ReadScript(QStringLiteral("schema.sql")) + QStringLiteral("\nCOMMIT;\n") +
                                     ReadScript(QStringLiteral("initial-data.sql")) + QStringLiteral("\nCOMMIT;\n"));
}

TBenchDataModules::TBenchDataModules()
    : FParent(TmodInstance::Create<TmodDataParent>()), FData(TmodInstance::Create<TmodData>()) {
  modDataParent = FParent.get();
  modData = FData.get();
}

TBenchDataModules::~TBenchDataModules() {
  modData = nullptr;
  modDataParent = nullptr;
}

void TStatementCounter::AppendText(const QString& text) {
  if (text.contains(QStringLiteral(".ExecuteSQLStatement('")) ||
      text.contains(QStringLiteral(".UpdateBlob: Executing : ")))
    ++Statements;
  else if (text.endsWith(QStringLiteral(" opened")))
    ++Queries;
  else if (text.contains(QStringLiteral(".GetAnyID('")) && text.endsWith(QStringLiteral("');")))
    ++Ids;
}

void TStatementCounter::Count(const std::function<void()>& Work) {
  TLog counting(false, false);
  counting.SetLogToFile(false);
  counting.SetLogTypes({ltDebug, ltError});
  counting.SetMemo(this);
  ZavDatabase->SetLogTo(&counting);
  try {
    Work();
  } catch (...) {
    ZavDatabase->SetLogTo(nullptr);
    counting.SetMemo(nullptr);
    throw;
  }
  ZavDatabase->SetLogTo(nullptr);
  counting.SetMemo(nullptr);
}

void RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

TBenchProgram::TBenchProgram(int& argc, char** argv, const QString& FileName, TKind Kind) {
  if (Kind == Widgets) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    FApp = std::make_unique<QApplication>(argc, argv);
  } else {
    FApp = std::make_unique<QCoreApplication>(argc, argv);
  }
  GlobalLog->SetLogTypes({ltError});
  GlobalLog->SetLogToFile(false);
  CreateProgramDatabase(FDir.path(), FileName);
}

TBenchProgram::~TBenchProgram() { CloseProgramDatabase(); }

int RunDataBenchmarks(int argc, char** argv, const QString& FileName, const std::function<void(TBenchDataModules&)>& Body) {
  TBenchProgram program(argc, argv, FileName);
  TBenchDataModules modules;
  Body(modules);
  return 0;
}

void CloseProgramDatabase() {
  FreeZavDatabase();
  ShutdownFirebird();
}
