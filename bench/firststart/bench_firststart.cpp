// The built program started in a folder holding a copy of the program
// folder, until its login window is up: the first start (ini file and
// database made) and the second (both found).
//
// A start on a database of 100,000 waiting start states, whose deadlines a
// start earlier that day has moved: under 0.5 s to the login window, with
// the ratio to a bare client-library loop over the start's statement on
// those states ("ratio_to_bare").
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "dmProcesControl.h"
#include "uCompat.h"
#include "uFbBaseDatabase.h"
#include "BareConnection.h"
#include "uFbEmbedded.h"

namespace {

// Copies what the program folder carries for a workstation: the program,
// the database scripts with the sample, the step models, the templates and
// the manual; not the build's own files (make files, generated sources, the
// library and the template tool) nor this machine's ini and database.
bool CopyProgramFolder(const QString& From, const QString& To) {
  const QStringList skipped{QStringLiteral("CMakeFiles"), QStringLiteral("manual-profile"), QStringLiteral("data"),
                            QStringLiteral("ktrw.ini"), QStringLiteral("cmake_install.cmake"),
                            QStringLiteral("calvane_dbtemplate")};
  QDirIterator it(From, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo entry(it.next());
    const QString relative = QDir(From).relativeFilePath(entry.absoluteFilePath());
    const QString top = relative.section(QLatin1Char('/'), 0, 0);
    if (skipped.contains(top) || top.endsWith(QLatin1String("_autogen")) || relative.endsWith(QLatin1String(".a")))
      continue;
    const bool copied = entry.isDir() ? QDir().mkpath(QDir(To).filePath(relative))
                                      : QFile::copy(entry.absoluteFilePath(), QDir(To).filePath(relative));
    if (!copied) return false;
  }
  return true;
}

// A folder with a copy of the program folder, run as a user of its own.
class TProgramFolder {
 public:
  TProgramFolder() {
    FReady = CopyProgramFolder(QFileInfo(QStringLiteral(CALVANE_PROGRAM)).absolutePath(), FDir.path()) &&
             QDir().mkpath(FDir.filePath(QStringLiteral("home")));
  }
  bool Ready() const { return FReady; }
  bool HasDatabase() const { return QFile::exists(Database()); }
  QString Database() const { return FDir.filePath(QStringLiteral("data/calvane.fdb")); }
  QString DataFolder() const { return FDir.filePath(QStringLiteral("data")); }

  // Runs the program until it gives up at its login window; false with the
  // reason when it did not end by itself.
  bool RunToLogin(QString& Reason) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = FDir.filePath(QStringLiteral("home"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/share"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("CALVANE_QUIT_AT_LOGIN"), QStringLiteral("1"));
    env.remove(QStringLiteral("CALVANE_NO_SAMPLE"));
    env.remove(QStringLiteral("FIREBIRD"));
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(FDir.filePath(QStringLiteral("calvane")), {});
    if (!process.waitForFinished(60000)) {
      process.kill();
      process.waitForFinished(10000);
      Reason = QStringLiteral("no login window within a minute: ") + QString::fromUtf8(process.readAll());
      return false;
    }
    return true;
  }

 private:
  QTemporaryDir FDir;
  bool FReady = false;
};

void RunStart(benchmark::State& state, bool first) {
  for (auto _ : state) {
    state.PauseTiming();
    TProgramFolder folder;
    QString reason;
    if (!folder.Ready()) {
      state.SkipWithError("the program folder could not be copied");
      break;
    }
    if (!first && !folder.RunToLogin(reason)) {
      state.SkipWithError(reason.toUtf8().constData());
      break;
    }
    state.ResumeTiming();
    const bool ended = folder.RunToLogin(reason);
    state.PauseTiming();
    if (!ended || !folder.HasDatabase()) {
      state.SkipWithError(ended ? "no database was made" : reason.toUtf8().constData());
      break;
    }
    state.ResumeTiming();
  }
}

void BM_FirstStartToLogin(benchmark::State& state) { RunStart(state, true); }
BENCHMARK(BM_FirstStartToLogin)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SecondStartToLogin(benchmark::State& state) { RunStart(state, false); }
BENCHMARK(BM_SecondStartToLogin)->Unit(benchmark::kMillisecond)->Iterations(5);

// The statement run Runs times by a bare client-library loop on a
// connection of its own, with the program's transaction parameters, each
// run committed; the mean time in ms.
double BareExecuteMs(const QString& Database, const QString& Sql, int Runs) {
  TBareConnection connection(Database);
  const QByteArray sql = Sql.toUtf8();
  double total = 0;
  for (int run = 0; run < Runs; ++run) {
    QElapsedTimer clock;
    clock.start();
    connection.Execute(sql);
    total += double(clock.nsecsElapsed()) / 1e6;
  }
  return total / Runs;
}

// 100,000 companies, each with an unlocked process whose state waits on a
// start edge of its own, with a deadline of long ago.
void AddWaitingStartStates(const QString& Database, int Count) {
  TFbBaseDatabase db;
  db.SetDatabaseName(QStringLiteral("benchSetup"));
  db.SetDatabaseString(Database);
  db.SetUserName(QStringLiteral("SYSDBA"));
  db.Connect();
  db.ExecuteSQLStatement(QStringLiteral(
      "insert into edge (edgeid, procestypenr, startstepnr, code) values (900001, 1, null, 'bench_start')"));
  db.ExecuteSQLStatement(QStringLiteral(
      "execute block as declare i integer = 0; declare s integer; begin while (i < %1) do begin "
      "s = 1000000 + i; "
      "insert into subject (subjectid, gebiednr, naam, deleted) values (:s, 1, 'Wachtend ' || :i, 0); "
      "insert into bedrijf (bedrijfid, subjectnr, naam, hercontrole) values (:s, :s, 'Wachtend ' || :i, 0); "
      "insert into proces (procesid, subjectnr, produkttypenr, gebruikernr, locked_by) values (:s, :s, 1, 1, -1); "
      "insert into state (stateid, procesnr, edgenr, entity, deadline) values (:s, :s, 900001, :s, '2000-01-01'); "
      "i = i + 1; end end")
                             .arg(Count));
  db.CommitRetaining();
  db.DisConnect();
}

void BM_StartToLoginWithWaitingStartStates(benchmark::State& state) {
  const int count = int(state.range(0));
  state.counters["goal_ms"] = 500;
  TProgramFolder folder;
  QString reason;
  // The first start makes the database; the rows are added, and a start
  // moves their deadlines, as the first start of the day does.
  if (!folder.Ready() || !folder.RunToLogin(reason)) {
    state.SkipWithError(folder.Ready() ? reason.toUtf8().constData() : "the program folder could not be copied");
    return;
  }
  try {
    PrepareEmbeddedFirebird(folder.DataFolder());
    AddWaitingStartStates(folder.Database(), count);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  QElapsedTimer first;
  first.start();
  if (!folder.RunToLogin(reason)) {
    state.SkipWithError(reason.toUtf8().constData());
    return;
  }
  state.counters["first_of_day_ms"] = double(first.nsecsElapsed()) / 1e6;
  double total = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    const bool ended = folder.RunToLogin(reason);
    total += double(clock.nsecsElapsed()) / 1e6;
    if (!ended) {
      state.SkipWithError(reason.toUtf8().constData());
      break;
    }
  }
  try {
    const double bare = BareExecuteMs(folder.Database(), TmodProcesControl::StartDeadlinesSQL(Now()), 5);
    state.counters["bare_ms"] = bare;
    state.counters["ratio_to_bare"] = total / double(std::max<benchmark::IterationCount>(1, state.iterations())) / bare;
  } catch (...) {
    state.SkipWithError("the bare loop failed");
  }
}
BENCHMARK(BM_StartToLoginWithWaitingStartStates)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
