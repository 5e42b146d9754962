// The built program while another process takes a file of the database
// engine's lock folder (its set-up lock fb_init, or any other of its files)
// from a random moment of a first start, of a later start, or from before
// the close, and keeps it for ever: each start and each close ends within
// its bound (shortened here), saying in Dutch who holds the file; a
// termination signal ends the program at any moment; once the file is let
// go, the next start comes up with every row. The holding process is this
// test program.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

#include <atomic>
#include <csignal>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "HeldLock.h"
#include "ProgramRun.h"

namespace {

using namespace programrun;

// Takes an exclusive lock on a file of a kind in the lock folder (its name
// begins with Kind: the engine names its files by the database they serve)
// from the moment Ready says so (the file there, the lock free: tried again
// and again without waiting) and keeps it until the object goes.
class TLateHold {
 public:
  TLateHold(const QString& Folder, const QString& Kind, std::function<bool()> Ready) : FReady(std::move(Ready)) {
    FThread = std::thread([this, Folder, Kind] {
      while (!FStop) {
        if (FFd < 0 && FReady()) {
          const QStringList names = QDir(Folder).entryList({Kind + QLatin1Char('*')}, QDir::Files | QDir::System);
          if (!names.isEmpty())
            FFd = ::open(QFile::encodeName(Folder + QLatin1Char('/') + names.first()).constData(), O_RDONLY | O_CLOEXEC);
        }
        if (FFd >= 0 && ::flock(FFd, LOCK_EX | LOCK_NB) == 0) {
          FHeld = true;
          return;
        }
        QThread::usleep(500);
      }
    });
  }
  ~TLateHold() {
    FStop = true;
    FThread.join();
    if (FFd >= 0) ::close(FFd);
  }
  bool Held() const { return FHeld; }

 private:
  std::function<bool()> FReady;
  std::atomic<bool> FStop{false};
  std::atomic<bool> FHeld{false};
  int FFd = -1;
  std::thread FThread;
};

int Random(int Below) { return int(QRandomGenerator::global()->bounded(Below)); }

// The threads of the process that do not block SIGTERM, SIGINT and SIGHUP
// (a signal reaching one of them would run a handler in the middle of its
// work, or end the program by the signal's default).
QStringList ThreadsNotBlockingEndingSignals(qint64 Pid) {
  const quint64 ending = (1ull << (SIGTERM - 1)) | (1ull << (SIGINT - 1)) | (1ull << (SIGHUP - 1));
  QStringList open;
  const QString tasks = QStringLiteral("/proc/%1/task").arg(Pid);
  for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    // The thread that waits for them lets them through while it waits.
    QFile call(tasks + QLatin1Char('/') + task + QStringLiteral("/syscall"));
    if (call.open(QIODevice::ReadOnly) && call.readAll().split(' ').value(0).toInt() == SYS_rt_sigtimedwait) continue;
    QFile status(tasks + QLatin1Char('/') + task + QStringLiteral("/status"));
    if (!status.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("SigBlk:") && (line.mid(7).trimmed().toULongLong(nullptr, 16) & ending) != ending)
        open << task;
  }
  return open;
}

// Waits until the program listens for the signals that end it (its first
// thread blocks them), or ten seconds.
bool Listening(TProgramRun& Run) {
  QElapsedTimer timer;
  timer.start();
  const qint64 pid = Run.Process().processId();
  while (timer.elapsed() < 10000 && Run.Process().state() == QProcess::Running) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly) && ThreadsNotBlockingEndingSignals(pid).isEmpty()) return true;
    QThread::usleep(200);
  }
  return false;
}

QString LockFolder(TFreshMachine& Machine) { return Machine.Folder.filePath(QStringLiteral("data/firebird-lock")); }

// The kinds of the engine's files a start leaves in the lock folder (their
// names without the database's part), fb_init first.
QStringList EngineFileKinds(TFreshMachine& Machine) {
  QStringList kinds{QStringLiteral("fb_init")};
  for (const QString& name : QDir(LockFolder(Machine)).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (name.startsWith(QLatin1String("calvane_lockroom."))) continue;
    // "fb_lock_<database>", "fb_trace_<random>"; "fb_init" has no such part.
    const qsizetype cut = name.lastIndexOf(QLatin1Char('_'));
    const QString kind = cut > 0 && name.size() - cut > 6 ? name.left(cut + 1) : name;
    if (!kinds.contains(kind)) kinds << kind;
  }
  return kinds;
}

// A run of the program with shortened bounds: a first second before it
// names a holder, three at most for any wait.
void Prepare(TProgramRun& Run, bool QuitAtLogin) {
  Run.SetEnvironment(QStringLiteral("CALVANE_WAIT_SECONDS"), QStringLiteral("1,3,10"));
  if (!QuitAtLogin) return;
  // Without the log's own notice, which waits for the user.
  Run.Process().setArguments({});
  Run.SetEnvironment(QStringLiteral("CALVANE_QUIT_AT_LOGIN"), QStringLiteral("1"));
}

// Reads what the program says until Done says so or it ends; false when it
// still runs after a minute.
bool Follow(TProgramRun& Run, const std::function<bool()>& Done) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 60000) {
    Run.Process().waitForReadyRead(50);
    Run.Said += QString::fromUtf8(Run.Process().readAll());
    if (Run.Process().state() == QProcess::NotRunning || Done()) return true;
  }
  return false;
}

// Ends the program with a signal that ends it (SIGTERM, SIGINT or SIGHUP),
// where it still runs; false when it does not end (the test's own bound: a
// minute).
bool Terminate(TProgramRun& Run, int Signal = SIGTERM) {
  if (Run.Process().state() == QProcess::Running) ::kill(pid_t(Run.Process().processId()), Signal);
  const bool ended = Follow(Run, [] { return false; });
  Run.Said += QString::fromUtf8(Run.Process().readAll());
  return ended && Run.Process().state() == QProcess::NotRunning;
}

// What the program said names this test program as the holder wherever it
// says it waited for something held or refused for it, never in the
// engine's English words; after the signal (From: where the output stood
// when it was sent) no error box came but a refusal for the hold.
void ExpectTrueWords(TProgramRun& Run, qsizetype From, int& Named) {
  const QString holder = QStringLiteral("(proces %1)").arg(::getpid());
  const bool refused =
      Run.Said.contains(QStringLiteral("vastgehouden door")) || Run.Said.contains(QStringLiteral("wacht al langer dan"));
  if (refused) {
    EXPECT_TRUE(Run.Said.contains(holder)) << Run.Said.toStdString();
    ++Named;
  }
  for (const char* english : {"connection shutdown", "lock time-out", "Error while", "operating system directive"})
    EXPECT_FALSE(Run.Said.contains(QLatin1String(english), Qt::CaseInsensitive)) << Run.Said.toStdString();
  const QString after = From >= 0 ? Run.Said.mid(From) : QString();
  if (after.contains(QStringLiteral("ZAV opstarten mislukt"))) {
    EXPECT_TRUE(after.contains(holder)) << Run.Said.toStdString();
  }
  EXPECT_EQ(Run.Process().exitStatus(), QProcess::NormalExit) << Run.Said.toStdString();
}

// With the hold let go, the next start comes up with every row.
void ExpectNextStartHasEveryRow(TFreshMachine& Machine, const QList<int>& Rows) {
  ASSERT_NO_FATAL_FAILURE(StartAndEnd(Machine, QStringLiteral("next")));
  EXPECT_EQ(SampleRows(Machine), Rows);
}

class ProgramHolds : public testing::Test {
 protected:
  void SetUp() override {
    if (!QFile::exists(BuiltProgram())) GTEST_SKIP() << "the program is not built: " << BuiltProgram().toStdString();
    // A later start's folder, and what every start must find in it: made
    // once for all the tests.
    if (Made()) return;
    auto made = std::make_unique<TFreshMachine>();
    ASSERT_NO_FATAL_FAILURE(StartAndEnd(*made, QStringLiteral("first")));
    FRows = SampleRows(*made);
    FKinds = EngineFileKinds(*made);
    Made() = std::move(made);
  }
  static void TearDownTestSuite() { Made().reset(); }
  void TearDown() override { RecordProperty("holder_named", FNamed); }

  static std::unique_ptr<TFreshMachine>& Made() {
    static std::unique_ptr<TFreshMachine> made;
    return made;
  }

  // A later start's machine: a copy of the one made by the first start.
  std::unique_ptr<TFreshMachine> LaterMachine() {
    auto machine = std::make_unique<TFreshMachine>();
    const QString data = machine->Folder.filePath(QStringLiteral("data"));
    EXPECT_TRUE(QDir().mkpath(data));
    EXPECT_TRUE(QFile::copy(Made()->Folder.filePath(QStringLiteral("ktrw.ini")),
                            machine->Folder.filePath(QStringLiteral("ktrw.ini"))));
    EXPECT_TRUE(QFile::copy(Made()->Folder.filePath(QStringLiteral("data/calvane.fdb")),
                            data + QStringLiteral("/calvane.fdb")));
    return machine;
  }

  static inline QList<int> FRows;
  static inline QStringList FKinds;
  int FNamed = 0;
};

// Held from a random moment of a first and of a later start, the program
// going on to its close by itself (it leaves at its login): the start is
// refused, or the close ends, within its bound naming the holder.
TEST_F(ProgramHolds, HeldFromARandomMomentOfAStartEachStartAndCloseEndsNamingTheHolder) {
  for (const bool first : {true, false}) {
    for (const QString& kind : FKinds) {
      SCOPED_TRACE(QStringLiteral("%1 start, %2").arg(first ? "first" : "later", kind).toStdString());
      auto machine = first ? std::make_unique<TFreshMachine>() : LaterMachine();
      {
        TProgramRun run(machine->Folder.path(), machine->Home(QStringLiteral("a")));
        Prepare(run, true);
        QElapsedTimer started;
        started.start();
        const int moment = Random(first ? 4000 : 1500);
        TLateHold hold(LockFolder(*machine), kind, [&] { return started.elapsed() >= moment; });
        run.Start();
        ASSERT_TRUE(run.Process().waitForStarted(10000));
        const QString holder = QStringLiteral("(proces %1)").arg(::getpid());
        ASSERT_TRUE(Follow(run, [&] { return run.Said.contains(holder); })) << run.Said.toStdString();
        // A refused start shows its refusal until it is ended.
        ASSERT_TRUE(Terminate(run)) << run.Said.toStdString();
        ExpectTrueWords(run, -1, FNamed);
      }
      ExpectNextStartHasEveryRow(*machine, FRows);
    }
  }
}

// Held from before the close (the program up at its login), then a
// termination signal: the close ends, naming the holder where it waited.
TEST_F(ProgramHolds, HeldFromBeforeTheCloseTheCloseEndsNamingTheHolder) {
  for (const QString& kind : FKinds) {
    SCOPED_TRACE(kind.toStdString());
    auto machine = LaterMachine();
    {
      TProgramRun run(machine->Folder.path(), machine->Home(QStringLiteral("a")));
      Prepare(run, false);
      run.Start();
      ASSERT_TRUE(run.Process().waitForStarted(10000));
      ASSERT_TRUE(run.WaitForLog(QString::fromLatin1(kUp))) << run.Output().toStdString();
      // Up, with the engine's threads: none of them takes the signals.
      EXPECT_EQ(ThreadsNotBlockingEndingSignals(run.Process().processId()), QStringList());
      TLateHold hold(LockFolder(*machine), kind, [] { return true; });
      QThread::msleep(100 + Random(400));
      const qsizetype signalled = run.Said.size();
      ASSERT_TRUE(Terminate(run)) << run.Said.toStdString();
      ExpectTrueWords(run, signalled, FNamed);
      EXPECT_TRUE(run.Log().contains(QStringLiteral("Signaal 15 ontvangen"))) << run.Log().right(3000).toStdString();
    }
    ExpectNextStartHasEveryRow(*machine, FRows);
  }
}

// A signal that ends the program (each of the three in turn) at a random
// moment of a first or a later start (from the moment the program listens:
// at once in the first rounds), while a file is held from another random
// moment: the program ends, the normal way or at once, never by the signal
// itself nor with an error box after it.
TEST_F(ProgramHolds, ATerminationSignalAtAnyMomentEndsTheProgram) {
  const int endingSignals[] = {SIGTERM, SIGINT, SIGHUP};
  for (int round = 0; round < 6; ++round) {
    const bool first = round % 2 == 0;
    const int ending = endingSignals[round % 3];
    const QString kind = FKinds.at(Random(int(FKinds.size())));
    SCOPED_TRACE(QStringLiteral("round %1, %2 start, %3, signal %4")
                     .arg(round)
                     .arg(first ? "first" : "later", kind)
                     .arg(ending)
                     .toStdString());
    auto machine = first ? std::make_unique<TFreshMachine>() : LaterMachine();
    {
      TProgramRun run(machine->Folder.path(), machine->Home(QStringLiteral("a")));
      Prepare(run, false);
      QElapsedTimer started;
      started.start();
      const int moment = Random(3000);
      TLateHold hold(LockFolder(*machine), kind, [&] { return started.elapsed() >= moment; });
      run.Start();
      ASSERT_TRUE(run.Process().waitForStarted(10000));
      // From the moment it listens, at once in the first rounds.
      ASSERT_TRUE(Listening(run));
      QElapsedTimer listening;
      listening.start();
      const int signal = round < 2 ? 0 : Random(first ? 4000 : 2000);
      ASSERT_TRUE(Follow(run, [&] { return listening.elapsed() >= signal; }));
      const qsizetype signalled = run.Said.size();
      ASSERT_TRUE(Terminate(run, ending)) << run.Said.toStdString();
      ExpectTrueWords(run, signalled, FNamed);
    }
    ExpectNextStartHasEveryRow(*machine, FRows);
  }
}

// A start that waits for the engine's set-up lock, held from before it,
// with bounds of an hour: a termination signal ends the wait and the
// program, saying what it waited for and who holds it.
TEST_F(ProgramHolds, ATerminationSignalEndsAWaitOfAnyLength) {
  auto machine = LaterMachine();
  const QString init = LockFolder(*machine) + QStringLiteral("/fb_init");
  ASSERT_TRUE(QDir().mkpath(LockFolder(*machine)));
  {
    QFile made(init);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
  }
  {
    testsupport::THeldLock held(init, LOCK_EX);
    ASSERT_TRUE(held.Held());
    TProgramRun run(machine->Folder.path(), machine->Home(QStringLiteral("a")));
    Prepare(run, false);
    run.SetEnvironment(QStringLiteral("CALVANE_WAIT_SECONDS"), QStringLiteral("3600,3600,3600"));
    run.Start();
    ASSERT_TRUE(run.Process().waitForStarted(10000));
    ASSERT_TRUE(Listening(run));
    // Into its wait.
    QThread::msleep(2000);
    ASSERT_TRUE(Terminate(run)) << run.Said.toStdString();
    EXPECT_EQ(run.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(run.Said.contains(QStringLiteral("Signaal 15 ontvangen"))) << run.Said.toStdString();
    if (run.Said.contains(QStringLiteral("wachtte op"))) {
      EXPECT_TRUE(run.Said.contains(QStringLiteral("het bestand fb_init in de map %1, die vastgehouden wordt door het "
                                                   "programma %2 (proces %3)")
                                        .arg(LockFolder(*machine), testsupport::OwnProgramName())
                                        .arg(held.Pid())))
          << run.Said.toStdString();
    }
  }
  ExpectNextStartHasEveryRow(*machine, FRows);
}

}  // namespace
