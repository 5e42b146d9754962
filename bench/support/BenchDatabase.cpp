/*
 * Builds a fresh program database in a given folder, runs benchmarks against it through the global
 * ZavDatabase and undoes or reports what they leave behind. The database must be open before data
 * modules, counters, row snapshots or the leftover reporter are used, because they all reach it
 * through that global. Row snapshots compare record versions and keys from before the work with
 * those after it; the statement counter listens to the database's log instead. TBenchProgram ties
 * the database to an application object, and closing frees the connection before Firebird is shut
 * down.
 */
#include "BenchDatabase.h"

#include <fstream>
#include <string>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <iostream>
#include <map>

#include <benchmark/benchmark.h>

#include "dmData.h"
#include "dmDataParent.h"
#include "qvdblib.h"
#include "uExceptions.h"
#include "uFbBaseDatabase.h"
#include "uFbEmbedded.h"
#include "uInlog.h"
#include "uMain.h"
#include "uNotify.h"
#include "uProgram.h"
#include "uZavDatabase.h"
#include "dmZAVIniFile.h"

// An unset or empty variable gives the folder compiled in; a value of /src gives /src/db.
QString BenchScriptFolder() {
  const QString root = qEnvironmentVariable("CALVANE_SOURCE_DIR");
  return root.isEmpty() ? QStringLiteral(CALVANE_BENCH_DB_DIR) : QDir(root).filePath(QStringLiteral("db"));
}

namespace {

QString ReadScript(const QString& name) {
  QFile file(QDir(BenchScriptFolder()).filePath(name));
  if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("cannot read ") + file.fileName());
  return QString::fromUtf8(file.readAll());
}

// The row count of every table and the value of every setting of area 1.
struct TDatabaseState {
  std::map<QString, int> Rows;
  std::map<QString, QString> Settings;
};

TDatabaseState ReadDatabaseState() {
  TDatabaseState state;
  TZavDatabase& db = *ZavDatabase;
  TDataSetPtr tables = db.OpenQuery(QStringLiteral(
      "select trim(rdb$relation_name) as naam from rdb$relations where coalesce(rdb$system_flag, 0) = 0 and "
      "rdb$view_blr is null"));
  QStringList names;
  for (; !tables->Eof(); tables->Next()) names << FieldText(*tables, QStringLiteral("NAAM"));
  for (const QString& name : names) state.Rows[name] = db.GetInteger(QStringLiteral("select count(*) from ") + name, -1);
  TDataSetPtr settings = db.OpenQuery(QStringLiteral(
      "select lower(i.naam) as naam, g.waarde from gebiedinst g join instelling i on i.instellingid = g.instellingnr "
      "where g.gebiednr = 1"));
  // A name that occurs in several rows gets their values joined, so a change in one of them shows
  // up in the comparison.
  for (; !settings->Eof(); settings->Next())
    state.Settings[FieldText(*settings, QStringLiteral("NAAM"))] += FieldText(*settings, QStringLiteral("WAARDE"));
  return state;
}

// The display reporter that also tells, after each benchmark, which tables
// hold another number of rows and which settings of area 1 changed: what a
// benchmark left behind for the ones after it.
class TLeftoverReporter : public benchmark::BenchmarkReporter {
 public:
  explicit TLeftoverReporter(benchmark::BenchmarkReporter* Display) : FDisplay(Display) {}
  bool ReportContext(const Context& context) override {
    // The baseline for the first benchmark, read before it has run.
    FState = ReadDatabaseState();
    return FDisplay->ReportContext(context);
  }
  void ReportRuns(const std::vector<Run>& runs) override {
    FDisplay->ReportRuns(runs);
    const TDatabaseState now = ReadDatabaseState();
    QStringList changes;
    // A table that went from 5 rows to 8 is listed as "+3 rows". One that is missing from the old
    // state counts as 0 rows there.
    for (const auto& [table, count] : now.Rows)
      if (FState.Rows[table] != count) changes << table + QString::asprintf(" %+d rows", count - FState.Rows[table]);
    std::map<QString, QString> settings = FState.Settings;
    // Adds the names that exist only in the new state, with an empty old value, and leaves the
    // others untouched. The loop below then sees new settings as well as vanished ones, which it
    // shows as "(none)".
    for (const auto& [naam, waarde] : now.Settings) settings.try_emplace(naam);
    for (const auto& [naam, waarde] : settings) {
      const auto found = now.Settings.find(naam);
      const QString nieuw = found == now.Settings.end() ? QStringLiteral("(none)") : found->second;
      if (nieuw != waarde) changes << QStringLiteral("setting %1 \"%2\" -> \"%3\"").arg(naam, waarde, nieuw);
    }
    if (!changes.isEmpty() && !runs.empty())
      std::cerr << "leftovers of " << runs.front().benchmark_name() << ": "
                << changes.join(QStringLiteral("; ")).toStdString() << std::endl;
    // The next benchmark is compared with this state, so a leftover is reported once, under the
    // benchmark that made it.
    FState = now;
  }
  void Finalize() override { FDisplay->Finalize(); }

 private:
  benchmark::BenchmarkReporter* FDisplay;
  TDatabaseState FState;
};

}  // namespace

// Finds the line that starts with Field and a colon; the colon keeps a longer name with the same
// beginning from matching. std::stol skips the blanks and stops at the unit, so "VmRSS:  1234 kB"
// gives 1234. Without such a line the result is 0.
long StatusKb(const char* Field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(Field) + ":";
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  return 0;
}

void CreateProgramDatabase(const QString& Folder, const QString& FileName) {
  PrepareEmbeddedFirebird(Folder);
  const QString database = QDir(Folder).filePath(FileName);
  CreateFirebirdDatabase(database, QString(), QString(), false);
  ZavDatabase->SetDatabaseName(QStringLiteral("zavDatabase"));
  ZavDatabase->SetDatabaseString(database);
  ZavDatabase->Connect();
  // The commit between the scripts makes the new tables usable for the inserts, as Firebird
  // applies table definitions at commit.
  ExecuteSqlScript(*ZavDatabase, ReadScript(QStringLiteral("schema.sql")) + QStringLiteral("\nCOMMIT;\n") +
                                     ReadScript(QStringLiteral("initial-data.sql")) + QStringLiteral("\nCOMMIT;\n"));
}

TBenchDataModules::TBenchDataModules()
    : FParent(TmodInstance::Create<TmodDataParent>()), FData(TmodInstance::Create<TmodData>()) {
  modDataParent = FParent.get();
  modData = FData.get();
}

TBenchDataModules::~TBenchDataModules() {
  // The body runs before the members are destroyed, so the globals are already null while the
  // modules are torn down.
  modData = nullptr;
  modDataParent = nullptr;
}

// Sorts log lines by their wording, so a change to those log texts silently changes the counts.
// The tests exclude each other: a line raises at most one counter.
void TStatementCounter::AppendText(const QString& text) {
  if (text.contains(QStringLiteral(".ExecuteSQLStatement('")) ||
      text.contains(QStringLiteral(".UpdateBlob: Executing : ")))
    ++Statements;
  else if (text.endsWith(QStringLiteral(" opened")))
    ++Queries;
  else if (text.contains(QStringLiteral(".GetAnyID('")) && text.endsWith(QStringLiteral("');")))
    ++Ids;
}

// Points the database's log at a local TLog that hands its lines to this counter while Work runs.
// Counters are not reset here, so a second call adds to the first. Afterwards the database has no
// log, whatever it had before.
void TStatementCounter::Count(const std::function<void()>& Work) {
  TLog counting(false, false);
  counting.SetLogToFile(false);
  counting.SetLogTypes({ltDebug, ltError});
  counting.SetMemo(this);
  ZavDatabase->SetLogTo(&counting);
  try {
    Work();
  } catch (...) {
    // The log must be unhooked on this path too; the database would otherwise keep a pointer to a
    // local that is gone.
    ZavDatabase->SetLogTo(nullptr);
    counting.SetMemo(nullptr);
    throw;
  }
  ZavDatabase->SetLogTo(nullptr);
  counting.SetMemo(nullptr);
}

TBenchRows::TBenchRows() {
  TZavDatabase& db = *ZavDatabase;
  // Ends the current transaction number, so that rows written earlier carry a lower one than
  // FTransaction.
  db.CommitRetaining();
  // Rows written from here on carry this transaction's number or a later one.
  FTransaction = db.GetCurrentTransaction();
  // Only a primary key of one column is returned. For a key on two columns the count is 2, the
  // having clause drops the row and the key stays empty, where min alone would have named one of
  // the two.
  TDataSetPtr tables = db.OpenQuery(QStringLiteral(
      "select trim(r.rdb$relation_name) as naam, (select trim(min(s.rdb$field_name)) from rdb$relation_constraints c "
      "join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name where c.rdb$relation_name = "
      "r.rdb$relation_name and c.rdb$constraint_type = 'PRIMARY KEY' having count(*) = 1) as sleutel from "
      "rdb$relations r where coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$view_blr is null"));
  for (; !tables->Eof(); tables->Next())
    FTables[FieldText(*tables, QStringLiteral("NAAM"))].Key = FieldText(*tables, QStringLiteral("SLEUTEL"));
  for (auto& [name, table] : FTables) {
    table.Rows = db.GetInteger(QStringLiteral("select count(*) from ") + name, 0);
    // Without a single key column the row count is all that Remove has to go by.
    if (table.Key.isEmpty()) continue;
    TDataSetPtr keys = db.OpenQuery(QStringLiteral("select %1 as k from %2").arg(table.Key, name));
    for (; !keys->Eof(); keys->Next()) table.Keys.insert(FieldText(*keys, QStringLiteral("K")));
  }
}

TBenchRows::~TBenchRows() {
  try {
    Remove();
  } catch (const std::exception& e) {
    std::cerr << "the rows of a benchmark were not removed: " << e.what() << std::endl;
  }
}

// Counting visits every record of a table, which lets Firebird clear out the dead versions it
// meets there.
void CollectGarbage(const QStringList& Tables) {
  TZavDatabase& db = *ZavDatabase;
  db.Refresh();
  for (const QString& table : Tables) db.GetInteger(QStringLiteral("select count(*) from ") + table, 0);
}

// Deletes the rows added since the constructor ran. Rows that were updated or deleted in the
// meantime are not restored.
void TBenchRows::Remove() {
  TZavDatabase& db = *ZavDatabase;
  db.CommitRetaining();
  QStringList changed;
  // The record version is the number of the transaction that last wrote the row, so this finds
  // updated rows as well as new ones.
  const QString written = QStringLiteral(" where rdb$record_version >= %1").arg(FTransaction);
  for (const auto& [name, table] : FTables) {
    if (table.Key.isEmpty()) {
      const int nieuw = db.GetInteger(QStringLiteral("select count(*) from ") + name + written, 0);
      if (nieuw == 0) continue;
      // Without a key, new and updated rows look alike, so their number must equal the growth of
      // the table. From 10 rows to 13 with 3 written, those 3 are deleted; with 4 written, the
      // table is left alone.
      if (nieuw == db.GetInteger(QStringLiteral("select count(*) from ") + name, 0) - table.Rows) {
        db.ExecuteSQLStatement(QStringLiteral("delete from ") + name + written);
        changed << name;
      } else
        std::cerr << "rows of " << name.toStdString() << " were changed, not only added: left as they are" << std::endl;
      continue;
    }
    QStringList added;
    TDataSetPtr keys = db.OpenQuery(QStringLiteral("select %1 as k from %2").arg(table.Key, name) + written);
    for (; !keys->Eof(); keys->Next()) {
      const QString key = FieldText(*keys, QStringLiteral("K"));
      // A key from the snapshot belongs to an old row that was updated, which must stay.
      if (!table.Keys.contains(key)) added << QLatin1Char('\'') + SqlEscape(key) + QLatin1Char('\'');
    }
    // Firebird takes at most 1,500 values in a list.
    for (qsizetype i = 0; i < added.size(); i += 1000)
      db.ExecuteSQLStatement(QStringLiteral("delete from %1 where %2 in (%3)")
                                 .arg(name, table.Key, added.mid(i, 1000).join(QLatin1Char(','))));
    if (!added.isEmpty()) changed << name;
  }
  // The deletes have to be committed first, as versions of an open transaction cannot be
  // collected.
  db.CommitRetaining();
  CollectGarbage(changed);
}

void RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Being set is enough, even to an empty value. The reporter reads ZavDatabase, so the database
  // must be open by then.
  if (qEnvironmentVariableIsSet("CALVANE_BENCH_LEFTOVERS")) {
    TLeftoverReporter reporter(benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&reporter);
  } else {
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
}

TBenchProgram::TBenchProgram(int& argc, char** argv, const QString& FileName, TKind Kind) {
  if (Kind == Widgets) {
    // Qt reads the platform when the QApplication is constructed, so it must be set before that. A
    // platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    FApp = std::make_unique<QApplication>(argc, argv);
  } else {
    FApp = std::make_unique<QCoreApplication>(argc, argv);
  }
  GlobalLog->SetLogTypes({ltError});
  GlobalLog->SetLogToFile(false);
  CreateProgramDatabase(FDir.path(), FileName);
}

// Closes the database while FApp and FDir still exist, since members are destroyed after this
// body.
TBenchProgram::~TBenchProgram() { CloseProgramDatabase(); }

int RunDataBenchmarks(int argc, char** argv, const QString& FileName, const std::function<void(TBenchDataModules&)>& Body) {
  TBenchProgram program(argc, argv, FileName);
  // Declared after program and therefore destroyed before it, while the database is still open,
  // also when Body throws.
  TBenchDataModules modules;
  Body(modules);
  return 0;
}

void CloseProgramDatabase() {
  // The connection goes first, as it needs the Firebird library that the next call shuts down.
  FreeZavDatabase();
  ShutdownFirebird();
}

TBenchMainWindow::TBenchMainWindow() = default;
TBenchMainWindow::TBenchMainWindow(TBenchMainWindow&&) noexcept = default;
TBenchMainWindow& TBenchMainWindow::operator=(TBenchMainWindow&&) noexcept = default;
TBenchMainWindow::~TBenchMainWindow() = default;

// Writes the ini file, then goes through the program's start by hand. The result owns the Notes
// and Instances objects, so the caller has to keep it for as long as the window is used.
TBenchMainWindow StartBenchMainWindow(const QString& Folder, const QString& Database, const QString& UserSettings,
                                      const QString& Password) {
  QFile ini(QDir(Folder).filePath(QStringLiteral("ktrw.ini")));
  if (!ini.open(QIODevice::WriteOnly)) throw Exception(QStringLiteral("Cannot write ktrw.ini"));
  QString settings = QStringLiteral("filename=%1\nusername=SYSDBA\n").arg(Database);
  if (!Password.isEmpty()) settings += QStringLiteral("password=%1\n").arg(Password);
  ini.write(settings.toUtf8());
  // Closing flushes the settings to disk before the program is pointed at the folder.
  ini.close();
  TmodZavIniFile::SetProgramFolder(Folder);
  TBenchMainWindow started;
  started.Notes = std::make_unique<TNotificationRecorder>();
  started.Instances = std::make_unique<TProgramInstances>(false);
  frmMain->SetCommandLine({QStringLiteral("calvane")});
  frmMain->Initialize();
  frmInlog->SetID(1);
  frmInlog->CheckRights();
  frmMain->ReadUserSettings(UserSettings);
  frmMain->SetActionsSuspended(false);
  frmMain->resize(1100, 700);
  frmMain->show();
  // Showing the window queues its start sequence, which has run above
  // step by step.
  QCoreApplication::removePostedEvents(frmMain, QEvent::MetaCall);
  return started;
}
