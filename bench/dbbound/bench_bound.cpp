// What the bound of a connection's waits costs: a statement (an update)
// and a commit (an update and its commit), each run in the connection's
// own thread within the bound (Bounded: 1) against the same calls made in
// the caller's thread without it (0), embedded and, where
// CALVANE_FB_SERVER names one, through a server. Through the bound each
// should cost at most 1.1 times the call without it; the turns measure
// that ratio where the machine is busy with other work.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <vector>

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

// The same calls with and without the bound, in turns of kTurn calls each
// on one connection, the order changing every round: what the machine
// does meanwhile weighs on both alike. Each round gives the ratio of its
// two turns; their median is the counter "ratio" (goal 1.1). The control
// runs both turns bare: its ratio shows what the measure itself spreads.
void RunInTurns(benchmark::State& State, const QString& DatabaseString, bool Commit, bool Control = false) {
  if (DatabaseString.isEmpty()) {
    State.SkipWithError("CALVANE_FB_SERVER not set: no Firebird server to measure through");
    return;
  }
  constexpr int kTurn = 20;
  auto db = Connect(DatabaseString);
  const auto turn = [&](bool Bounded) {
    TBoundCalls::SetUnbounded(Control || !Bounded);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kTurn; ++i) {
      db->ExecuteSQLStatement(QStringLiteral("update teller set n = n + 1 where id = 1"));
      if (Commit) db->CommitRetaining();
    }
    return double(clock.nsecsElapsed());
  };
  std::vector<double> ratios;
  bool boundFirst = false;
  for (auto _ : State) {
    boundFirst = !boundFirst;
    const double first = turn(boundFirst);
    const double second = turn(!boundFirst);
    ratios.push_back(boundFirst ? first / second : second / first);
  }
  db->RollbackRetaining();
  TBoundCalls::SetUnbounded(false);
  std::sort(ratios.begin(), ratios.end());
  State.counters["ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
  if (!Control) State.counters["goal_ratio"] = 1.1;
}

void BM_StatementInTurnsEmbedded(benchmark::State& State) { RunInTurns(State, gEmbedded, false); }
void BM_CommitInTurnsEmbedded(benchmark::State& State) { RunInTurns(State, gEmbedded, true); }
void BM_StatementInTurnsServer(benchmark::State& State) { RunInTurns(State, gServer, false); }
void BM_CommitInTurnsServer(benchmark::State& State) { RunInTurns(State, gServer, true); }
void BM_StatementInTurnsEmbeddedControl(benchmark::State& State) { RunInTurns(State, gEmbedded, false, true); }
void BM_CommitInTurnsEmbeddedControl(benchmark::State& State) { RunInTurns(State, gEmbedded, true, true); }
void BM_StatementInTurnsServerControl(benchmark::State& State) { RunInTurns(State, gServer, false, true); }
void BM_CommitInTurnsServerControl(benchmark::State& State) { RunInTurns(State, gServer, true, true); }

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

BENCHMARK(BM_StatementInTurnsEmbedded)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommitInTurnsEmbedded)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementInTurnsServer)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommitInTurnsServer)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementInTurnsEmbeddedControl)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommitInTurnsEmbeddedControl)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementInTurnsServerControl)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommitInTurnsServerControl)->Iterations(20)->Unit(benchmark::kMillisecond);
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
