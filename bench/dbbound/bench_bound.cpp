// What the bound of a connection's waits costs: a statement (an update)
// and a commit (an update and its commit), each run in the connection's
// own thread within the bound (Bounded: 1) against the same calls made in
// the caller's thread without it (0), embedded and, where
// CALVANE_FB_SERVER names one, through a server. Through the bound each
// should cost at most 1.2 times the processor time of the call without it,
// and as much wall time with every processor busy; the turns measure those
// ratios where the machine is busy with other work (BoundTurns.h).
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include <sys/stat.h>

#include "BoundTurns.h"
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
    return TTurnSession{[db, update, Commit] {
                      db->ExecuteSQLStatement(update);
                      if (Commit) db->CommitRetaining();
                    },
                    [db] { db->RollbackRetaining(); }, {}};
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
    return TTurnSession{[calls = calls.get(), update = update.get()] { calls->Run(*update); },
                    [calls, update, status, attachment, transaction]() mutable {
                      calls.reset();
                      transaction->rollback(status.get());
                      attachment->detach(status.get());
                      status->dispose();
                    },
                    {}};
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
