// The built program started in a folder holding a copy of the program
// folder, until its login window is up: the first start (ini file and
// database made) and the second (both found).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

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
  bool HasDatabase() const { return QFile::exists(FDir.filePath(QStringLiteral("data/calvane.fdb"))); }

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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
