#pragma once
// The database of the data-module benchmarks: a new program database
// (schema and first rows) on embedded Firebird, with ZavDatabase on it.
#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>
#include <QSet>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

#include "uLog.h"

class TmodData;
class TmodDataParent;
class TNotificationRecorder;
class TProgramInstances;

// What the main window started by StartBenchMainWindow needs while it runs.
struct TBenchMainWindow {
  std::unique_ptr<TNotificationRecorder> Notes;
  std::unique_ptr<TProgramInstances> Instances;
  TBenchMainWindow();
  TBenchMainWindow(TBenchMainWindow&&) noexcept;
  TBenchMainWindow& operator=(TBenchMainWindow&&) noexcept;
  ~TBenchMainWindow();
};

// Writes Folder/ktrw.ini naming Database, starts the main window on it with
// user 1 logged in under UserSettings and shows it at 1100 by 700, its start
// sequence having run step by step. Password is SYSDBA's, for a database
// through a server. Raises when ktrw.ini cannot be written.
TBenchMainWindow StartBenchMainWindow(const QString& Folder, const QString& Database, const QString& UserSettings,
                                      const QString& Password = QString());

// This process's resident set size ("VmRSS") or its peak ("VmHWM") in kB.
long StatusKb(const char* Field);

// The source tree's db folder: that of CALVANE_SOURCE_DIR when it is set,
// else the one the benchmarks were built from.
QString BenchScriptFolder();

// Prepares embedded Firebird in Folder, creates Folder/FileName from
// db/schema.sql and db/initial-data.sql and connects ZavDatabase to it.
// Raises on any failure.
void CreateProgramDatabase(const QString& Folder, const QString& FileName);

// The central data modules of a benchmark run, installed as the program's
// modDataParent and modData for their lifetime.
class TBenchDataModules {
 public:
  TBenchDataModules();
  ~TBenchDataModules();
  TBenchDataModules(const TBenchDataModules&) = delete;
  TBenchDataModules& operator=(const TBenchDataModules&) = delete;
  TmodDataParent* Parent() const { return FParent.get(); }
  TmodData* Data() const { return FData.get(); }

 private:
  std::unique_ptr<TmodDataParent> FParent;
  std::unique_ptr<TmodData> FData;
};

// The statements, queries and generator calls of ZavDatabase while Work
// runs, counted from the database object's own log lines.
class TStatementCounter : public ILogMemo {
 public:
  int LineCount() const override { return 0; }
  void Clear() override {}
  void AppendText(const QString& text) override;
  void MoveCaretToEnd() override {}
  // Counts what Work runs (the counts add up over several calls); a blob
  // update counts as a statement.
  void Count(const std::function<void()>& Work);
  int Statements = 0;
  int Queries = 0;
  int Ids = 0;
};

// The rows a benchmark adds to ZavDatabase, removed again when it ends so
// that the benchmarks after it find the database as before: every row of a
// table with a one-column primary key whose key was not there at the start,
// and in a table without one the rows written since the start when that
// many rows were added (else they are left, with a warning). Rows changed
// or removed are not restored; the dead versions are collected (see
// CollectGarbage). Reads every key at the start: meant for the modest
// databases of the couplings' and screens' benchmarks. Google Benchmark
// calls a benchmark function more than once: make the guard, and the rows,
// in each call.
class TBenchRows {
 public:
  TBenchRows();
  ~TBenchRows();
  TBenchRows(const TBenchRows&) = delete;
  TBenchRows& operator=(const TBenchRows&) = delete;
  // Removes what was added so far (also what the destructor does).
  void Remove();

 private:
  struct TTable {
    QString Key;  // the primary key's column, empty without one
    QSet<QString> Keys;
    int Rows = 0;
  };
  int FTransaction = 0;
  std::map<QString, TTable> FTables;
};

// Commits ZavDatabase's transaction for good and reads every row of Tables,
// so that Firebird removes the versions of the rows deleted there: a commit
// that retains the transaction keeps the oldest snapshot where it was, and
// every later read of those tables would still step over the dead rows.
void CollectGarbage(const QStringList& Tables);

// What the main of a data benchmark makes first: the application (for
// benchmarks of windows a QApplication, offscreen unless a platform is set),
// the log quiet but for errors, and a program database FileName in a
// temporary folder. The database is closed when the object goes, so make
// every module after it.
class TBenchProgram {
 public:
  enum TKind { Core, Widgets };
  TBenchProgram(int& argc, char** argv, const QString& FileName, TKind Kind = Core);
  ~TBenchProgram();
  TBenchProgram(const TBenchProgram&) = delete;
  TBenchProgram& operator=(const TBenchProgram&) = delete;
  // The temporary folder, which holds the database.
  QString Folder() const { return FDir.path(); }

 private:
  std::unique_ptr<QCoreApplication> FApp;
  QTemporaryDir FDir;
};

// The main of a data benchmark: the program (TBenchProgram), the central
// data modules while Body builds its rows and runs the benchmarks, then the
// database closed.
int RunDataBenchmarks(int argc, char** argv, const QString& FileName, const std::function<void(TBenchDataModules&)>& Body);

// Runs the benchmarks registered in this executable. With the environment
// variable CALVANE_BENCH_LEFTOVERS set it says after each benchmark which
// tables hold another number of rows and which settings of area 1 changed.
void RunBenchmarks(int argc, char** argv);

// Lets go of ZavDatabase and embedded Firebird; call after every module is gone.
void CloseProgramDatabase();
