// What the bound of a connection's waits costs: a statement (an update)
// and a commit (an update and its commit), each run in the connection's
// own thread within the bound (Bounded: 1) against the same calls made in
// the caller's thread without it (0), embedded and, where
// CALVANE_FB_SERVER names one, through a server. Through the bound each
// should cost at most 1.2 times the processor time of the call without it,
// and as much wall time with every processor busy; the turns measure those
// ratios where the machine is busy with other work.
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <sched.h>
#include <time.h>
#include <sys/stat.h>

#include "uFbBaseDatabase.h"
#include "uFbEmbedded.h"

namespace {

QString gEmbedded;
QString gServer;

std::unique_ptr<TFbBaseDatabase> Connect(const QString& DatabaseString) {
  auto db = std::make_unique<TFbBaseDatabase>();
  db->SetDatabaseName(QStringLiteral("benchDatabase"));
  db->SetDatabaseString(DatabaseString);
  if (!IsEmbeddedDatabaseString(DatabaseString)) {
    db->SetUserName(QStringLiteral("SYSDBA"));
    db->SetPassword(qEnvironmentVariable("CALVANE_FB_PASSWORD"));
  }
  db->Connect();
  return db;
}

void Run(benchmark::State& State, const QString& DatabaseString, bool Commit) {
  if (DatabaseString.isEmpty()) {
    State.SkipWithError("CALVANE_FB_SERVER not set: no Firebird server to measure through");
    return;
  }
  TBoundCalls::SetUnbounded(State.range(0) == 0);
  {
    auto db = Connect(DatabaseString);
    for (auto _ : State) {
      db->ExecuteSQLStatement(QStringLiteral("update teller set n = n + 1 where id = 1"));
      if (Commit) db->CommitRetaining();
    }
    db->RollbackRetaining();
  }
  TBoundCalls::SetUnbounded(false);
}

// The processors this process may use.
std::vector<int> Processors() {
  std::vector<int> found;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return found;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) found.push_back(cpu);
  return found;
}

// Puts the calling thread on one processor (or back on all of them); a
// thread made by it afterwards starts there too.
void RunOn(const std::vector<int>& Cpus) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (const int cpu : Cpus) CPU_SET(cpu, &set);
  ::sched_setaffinity(0, sizeof set, &set);
}

// One connection of a measure in turns: a step (the calls measured) and
// its end.
struct TSession {
  std::function<void()> Step;
  std::function<void()> End;
};

// The same calls with and without the bound, in turns of kTurn steps each
// on one connection, the order changing every round: what the machine
// does meanwhile weighs on both alike. Each round gives the ratio of its
// two turns.
//
// The processors of a virtual machine differ in speed, one at times half
// as fast as the others while the host runs other work on it: where the
// connection's thread does the work, rather than the caller, would weigh
// on the ratio more than the bound does (0.8 to 1.6 from one start to the
// next). So the work runs on the same processor in both turns: the
// connection is opened on processor B, which makes its thread there, the
// caller runs the bare turns on B and waits for the bounded ones on A. The
// rounds are spread over kSessions connections, on pairs of processors
// taken both ways round (the caller's own work runs on A in the one turn
// and on B in the other): the median of the sessions' medians is "ratio", "lowest" and "highest" their spread. The control runs both
// turns bare: its ratio shows what the measure itself spreads. The busy
// control does too, with a thread spinning on A during one of them, as the
// caller spins while its call runs: what a busy processor costs the rest of
// the machine, whatever the bound does.
//
// Each turn also takes the process's processor time (every thread of it:
// the caller, the connection's thread, the client's and, embedded, the
// engine's): "cpu_ratio" is what the bound costs the processor per call
// against the same calls unbounded (goal 1.2). The busy measure runs the
// bound's turns against the bare ones with a thread spinning on every
// processor of the machine meanwhile (a terminal server with many users):
// its "ratio" is the wall time the bound costs then (goal 1.2).
enum class TTurns { kBound, kControl, kBusyControl, kBusy };

double ProcessorNs() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

void InTurns(benchmark::State& State, TTurns Kind, const std::function<TSession()>& Open) {
  const bool Control = Kind == TTurns::kControl || Kind == TTurns::kBusyControl;
  constexpr int kTurn = 20;
  constexpr int kSessions = 8;
  const std::vector<int> cpus = Processors();
  const bool pinned = cpus.size() >= 2;
  const int64_t rounds = std::max<int64_t>(1, State.max_iterations / kSessions);
  TSession session;
  int sessionCount = 0;
  std::vector<int> work, wait;
  double turnProcessor = 0;
  const auto turn = [&](bool Bounded) {
    if (pinned) RunOn(Bounded && !Control ? wait : work);
    TBoundCalls::SetUnbounded(Control || !Bounded);
    std::atomic<bool> spun{false};
    std::thread spinner;
    if (Kind == TTurns::kBusyControl && Bounded && pinned)
      spinner = std::thread([&] {
        RunOn(wait);
        while (!spun.load(std::memory_order_relaxed)) __builtin_ia32_pause();
      });
    QElapsedTimer clock;
    const double processor = ProcessorNs();
    clock.start();
    for (int i = 0; i < kTurn; ++i) session.Step();
    const double elapsed = double(clock.nsecsElapsed());
    turnProcessor = ProcessorNs() - processor;
    spun = true;
    if (spinner.joinable()) spinner.join();
    return elapsed;
  };
  const auto median = [](std::vector<double> Values) {
    std::sort(Values.begin(), Values.end());
    return Values.empty() ? 0.0 : Values[Values.size() / 2];
  };
  std::vector<double> sessions, processorSessions;
  std::vector<double> ratios, processorRatios;
  const auto endSession = [&] {
    TBoundCalls::SetUnbounded(false);
    session.End();
    session = {};
    sessions.push_back(median(ratios));
    processorSessions.push_back(median(processorRatios));
    ratios.clear();
    processorRatios.clear();
  };
  // Every processor busy for the whole measure.
  std::atomic<bool> busyEnd{false};
  std::vector<std::thread> busy;
  if (Kind == TTurns::kBusy)
    for (const int cpu : cpus)
      busy.emplace_back([cpu, &busyEnd] {
        RunOn({cpu});
        while (!busyEnd.load(std::memory_order_relaxed)) __builtin_ia32_pause();
      });
  bool boundFirst = false;
  int64_t round = 0;
  for (auto _ : State) {
    if (round++ % rounds == 0) {
      State.PauseTiming();
      if (session.End) endSession();
      if (pinned) {
        // Each pair twice, the other way round the second time.
        const size_t pair = size_t(sessionCount / 2) * 2;
        const bool turned = sessionCount % 2 != 0;
        const int first = cpus[pair % cpus.size()];
        const int second = cpus[(pair + 1) % cpus.size()];
        work = {turned ? second : first};
        wait = {turned ? first : second};
        RunOn(work);
      }
      ++sessionCount;
      TBoundCalls::SetUnbounded(false);
      session = Open();
      State.ResumeTiming();
    }
    boundFirst = !boundFirst;
    const double first = turn(boundFirst);
    const double firstProcessor = turnProcessor;
    const double second = turn(!boundFirst);
    const double secondProcessor = turnProcessor;
    ratios.push_back(boundFirst ? first / second : second / first);
    processorRatios.push_back(boundFirst ? firstProcessor / secondProcessor : secondProcessor / firstProcessor);
  }
  if (session.End) endSession();
  busyEnd = true;
  for (std::thread& each : busy) each.join();
  if (pinned) RunOn(cpus);
  State.counters["ratio"] = median(sessions);
  State.counters["lowest"] = sessions.empty() ? 0 : *std::min_element(sessions.begin(), sessions.end());
  State.counters["highest"] = sessions.empty() ? 0 : *std::max_element(sessions.begin(), sessions.end());
  // The busy measures' spinners count in the process's processor time.
  if (Kind == TTurns::kBound || Kind == TTurns::kControl) State.counters["cpu_ratio"] = median(processorSessions);
  if (!Control) State.counters["goal_ratio"] = 1.2;
}

// A statement (and its commit) of the program's database layer.
void RunInTurns(benchmark::State& State, const QString& DatabaseString, bool Commit, TTurns Kind = TTurns::kBound) {
  if (DatabaseString.isEmpty()) {
    State.SkipWithError("CALVANE_FB_SERVER not set: no Firebird server to measure through");
    return;
  }
  InTurns(State, Kind, [&] {
    const QString update = QStringLiteral("update teller set n = n + 1 where id = 1");
    std::shared_ptr<TFbBaseDatabase> db = Connect(DatabaseString);
    // Its first bounded call makes the connection's thread.
    db->ExecuteSQLStatement(update);
    return TSession{[db, update, Commit] {
                      db->ExecuteSQLStatement(update);
                      if (Commit) db->CommitRetaining();
                    },
                    [db] { db->RollbackRetaining(); }};
  });
}

void BM_StatementInTurnsEmbedded(benchmark::State& State) { RunInTurns(State, gEmbedded, false); }
void BM_CommitInTurnsEmbedded(benchmark::State& State) { RunInTurns(State, gEmbedded, true); }
void BM_StatementInTurnsServer(benchmark::State& State) { RunInTurns(State, gServer, false); }
void BM_CommitInTurnsServer(benchmark::State& State) { RunInTurns(State, gServer, true); }
void BM_StatementInTurnsEmbeddedControl(benchmark::State& State) {
  RunInTurns(State, gEmbedded, false, TTurns::kControl);
}
void BM_CommitInTurnsEmbeddedControl(benchmark::State& State) { RunInTurns(State, gEmbedded, true, TTurns::kControl); }
void BM_StatementInTurnsServerControl(benchmark::State& State) { RunInTurns(State, gServer, false, TTurns::kControl); }
void BM_CommitInTurnsServerControl(benchmark::State& State) { RunInTurns(State, gServer, true, TTurns::kControl); }
void BM_StatementInTurnsEmbeddedBusy(benchmark::State& State) { RunInTurns(State, gEmbedded, false, TTurns::kBusy); }
void BM_CommitInTurnsEmbeddedBusy(benchmark::State& State) { RunInTurns(State, gEmbedded, true, TTurns::kBusy); }
void BM_StatementInTurnsServerBusy(benchmark::State& State) { RunInTurns(State, gServer, false, TTurns::kBusy); }
void BM_CommitInTurnsServerBusy(benchmark::State& State) { RunInTurns(State, gServer, true, TTurns::kBusy); }
void BM_StatementInTurnsServerBusyControl(benchmark::State& State) {
  RunInTurns(State, gServer, false, TTurns::kBusyControl);
}
void BM_CommitInTurnsServerBusyControl(benchmark::State& State) {
  RunInTurns(State, gServer, true, TTurns::kBusyControl);
}

// One call of the engine alone (an update through the client's interface,
// none of the database layer's own work around it), with and without the
// bound: what the hand-over costs a call of some tens of microseconds.
void BM_EngineCallInTurnsEmbedded(benchmark::State& State) {
  InTurns(State, TTurns::kBound, [] {
    using namespace Firebird;
    IMaster* const master = fb_get_master_interface();
    auto status = std::make_shared<ThrowStatusWrapper>(master->getStatus());
    IProvider* const provider = master->getDispatcher();
    const QByteArray path = gEmbedded.toUtf8();
    IAttachment* const attachment = provider->attachDatabase(status.get(), path.constData(), 0, nullptr);
    provider->release();
    ITransaction* const transaction = attachment->startTransaction(status.get(), 0, nullptr);
    auto calls = std::make_shared<TBoundCalls>(gEmbedded);
    // Made once and run by reference, as the database layer runs its calls.
    auto update = std::make_shared<std::function<void()>>([status = status.get(), attachment, transaction] {
      attachment->execute(status, transaction, 0, "update teller set n = n + 1 where id = 1", SQL_DIALECT_V6, nullptr,
                          nullptr, nullptr, nullptr);
    });
    calls->Run(*update);
    return TSession{[calls = calls.get(), update = update.get()] { calls->Run(*update); },
                    [calls, update, status, attachment, transaction]() mutable {
                      calls.reset();
                      transaction->rollback(status.get());
                      attachment->detach(status.get());
                      status->dispose();
                    }};
  });
}

// The hand-off alone: a call that does nothing, run in the connection's
// thread and waited for.
void BM_EmptyCall(benchmark::State& State) {
  TBoundCalls::SetUnbounded(State.range(0) == 0);
  {
    TBoundCalls calls(gEmbedded);
    int n = 0;
    for (auto _ : State) calls.Run([&] { benchmark::DoNotOptimize(++n); });
  }
  TBoundCalls::SetUnbounded(false);
}

void BM_StatementEmbedded(benchmark::State& State) { Run(State, gEmbedded, false); }
void BM_CommitEmbedded(benchmark::State& State) { Run(State, gEmbedded, true); }
void BM_StatementServer(benchmark::State& State) { Run(State, gServer, false); }
void BM_CommitServer(benchmark::State& State) { Run(State, gServer, true); }

// Rounds in all, over the sessions: some seconds each.
BENCHMARK(BM_StatementInTurnsEmbedded)->Iterations(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommitInTurnsEmbedded)->Iterations(160)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementInTurnsServer)->Iterations(240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommitInTurnsServer)->Iterations(80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementInTurnsEmbeddedControl)->Iterations(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommitInTurnsEmbeddedControl)->Iterations(160)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementInTurnsServerControl)->Iterations(240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommitInTurnsServerControl)->Iterations(80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementInTurnsServerBusyControl)->Iterations(240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommitInTurnsServerBusyControl)->Iterations(80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementInTurnsEmbeddedBusy)->Iterations(160)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommitInTurnsEmbeddedBusy)->Iterations(80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementInTurnsServerBusy)->Iterations(80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommitInTurnsServerBusy)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineCallInTurnsEmbedded)->Iterations(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyCall)->ArgName("Bounded")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StatementEmbedded)->ArgName("Bounded")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CommitEmbedded)->ArgName("Bounded")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StatementServer)->ArgName("Bounded")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CommitServer)->ArgName("Bounded")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void MakeDatabase(const QString& DatabaseString) {
  const bool embedded = IsEmbeddedDatabaseString(DatabaseString);
  CreateFirebirdDatabase(DatabaseString, embedded ? QString() : QStringLiteral("SYSDBA"),
                         embedded ? QString() : qEnvironmentVariable("CALVANE_FB_PASSWORD"));
  auto db = Connect(DatabaseString);
  ExecuteSqlScript(*db, QStringLiteral("CREATE TABLE TELLER (ID INTEGER NOT NULL PRIMARY KEY, N INTEGER);\n"
                                       "INSERT INTO TELLER VALUES (1, 0);\n"));
  db->DisConnect();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  PrepareEmbeddedFirebird(dir.path());
  gEmbedded = dir.filePath(QStringLiteral("bound.fdb"));
  MakeDatabase(gEmbedded);
  // The server's own account makes its file in a folder of its own.
  QTemporaryDir served;
  const QString host = qEnvironmentVariable("CALVANE_FB_SERVER");
  if (!host.isEmpty()) {
    ::chmod(QFile::encodeName(served.path()).constData(), 0777);
    gServer = host + QLatin1Char(':') + served.filePath(QStringLiteral("bound.fdb"));
    MakeDatabase(gServer);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ShutdownFirebird();
  return 0;
}
