// One fill of the documents the ZS-DMS reported: 100 and 1,000 stored
// messages of one case, all of a letter named "brief.pdf" (as a DMS sends
// a case's letters), each becoming a document in the case's dossier. On an
// embedded database and through the Firebird test server (CALVANE_FB_SERVER
// and CALVANE_FB_PASSWORD; that run is skipped without them). Another
// workstation's program is connected meanwhile and holds a transaction open,
// as a running one does, so the database keeps every old version the fill
// makes. Goal: the fill of 1,000 within 12 times that of 100 ("ratio", on
// the 1,000 run; the 100 run goes first), so that a message costs what it
// costs whatever came before it. "per_message_ms": the fill's time over its
// messages.
// The same fill of 1,000 as the documents list runs it, in steps from the
// event loop while the window shows how far it is: "longest_pause_ms" is the
// longest time between two of the window's paints while the steps run (the
// window answers nothing meanwhile), "median_pause_ms" and "p90_pause_ms"
// their median and 90th percentile. Goal: the longest within 300 ms
// ("goal_longest_pause_ms").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "BenchDatabase.h"
#include "FillDatabase.h"
#include "dmData.h"
#include "dmDataParent.h"
#include "fmDocumentenLijst.h"
#include "qvdblib.h"
#include "uCouplingRegistration.h"
#include "uLog.h"
#include "uZavDatabase.h"

using namespace couplingtest;

namespace {

// The time of the 100 run, per kind of database, for the ratio.
std::map<bool, double> MsAt100;

// A database of its own for one run.
class TFillRun : public TFillDatabase {
 public:
  using TFillDatabase::TFillDatabase;
  // A subject with a case "ZK-1" and Count messages for it, committed; the
  // subject's id.
  int Messages(int Count) {
    const int subject = Case();
    for (int i = 0; i < Count; ++i) Store(i, Message(i));
    ZavDatabase->CommitRetaining();
    return subject;
  }
};

// A run through the server is skipped when there is none to measure through.
bool NoServerFor(benchmark::State& state, bool Server) {
  if (!Server || testsupport::FbTestServer().Enabled()) return false;
  state.SkipWithError("CALVANE_FB_SERVER not set: no Firebird server to measure through");
  return true;
}

void BM_ZsDmsFillOfOneCase(benchmark::State& state) {
  const int count = int(state.range(0));
  const bool server = state.range(1) != 0;
  if (NoServerFor(state, server)) return;
  double ms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TFillRun run(server);
    run.Messages(count);
    run.AndereWerkplek();
    QElapsedTimer clock;
    clock.start();
    state.ResumeTiming();
    modData->ProcessTabelZsDmsZaakHasDoc(1);
    state.PauseTiming();
    ms += double(clock.nsecsElapsed()) / 1e6;
    if (!TFillDatabase::Filled(count))
      state.SkipWithError("not every message became a document of its own");
    state.ResumeTiming();
  }
  ms /= double(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["per_message_ms"] = ms / count;
  if (count == 100) MsAt100[server] = ms;
  if (count == 1000 && MsAt100.count(server) && MsAt100[server] > 0) {
    state.counters["ratio"] = ms / MsAt100[server];
    state.counters["goal_ratio"] = 12;
  }
}

BENCHMARK(BM_ZsDmsFillOfOneCase)
    ->ArgNames({"messages", "server"})
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The times at which a widget painted.
class TPaints : public QObject {
 public:
  explicit TPaints(QWidget* Widget) : FWidget(Widget) {
    FClock.start();
    Widget->installEventFilter(this);
  }
  ~TPaints() override { FWidget->removeEventFilter(this); }
  std::vector<qint64> Ms;

 protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) Ms.push_back(FClock.elapsed());
    return false;
  }

 private:
  QWidget* FWidget;
  QElapsedTimer FClock;
};

void BM_ZsDmsFillInTheWindow(benchmark::State& state) {
  const int count = int(state.range(0));
  const bool server = state.range(1) != 0;
  if (NoServerFor(state, server)) return;
  std::vector<qint64> pauses;
  for (auto _ : state) {
    state.PauseTiming();
    TFillRun run(server);
    const int subject = run.Messages(count);
    run.AndereWerkplek();
    TFillDatabase::SetSetting(QStringLiteral("zsdms_service_aan"), QStringLiteral("ja"));
    ZavDatabase->CommitRetaining();
    TsfmDocumentenLijst frame;
    frame.RebuildWaitMs = 0;
    frame.Initialize();
    frame.UpdateValues(subject, 1, 12, -1, true, false);
    frame.SetSubjectID(subject);
    frame.resize(1000, 400);
    frame.show();
    QCoreApplication::processEvents();
    TPaints paints(frame.lblZsDmsVoortgang);
    state.ResumeTiming();
    frame.UpdateDocumentList();
    while (!frame.lblZsDmsVoortgang->isHidden()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    state.PauseTiming();
    for (size_t i = 1; i < paints.Ms.size(); ++i) pauses.push_back(paints.Ms[i] - paints.Ms[i - 1]);
    if (ZavDatabase->GetInteger(QStringLiteral("select count(distinct pad) from document"), -1) != count)
      state.SkipWithError("not every message became a document of its own");
    state.ResumeTiming();
  }
  if (pauses.empty()) return;
  std::sort(pauses.begin(), pauses.end());
  state.counters["longest_pause_ms"] = double(pauses.back());
  state.counters["median_pause_ms"] = double(pauses[pauses.size() / 2]);
  state.counters["p90_pause_ms"] = double(pauses[pauses.size() * 9 / 10]);
  state.counters["goal_longest_pause_ms"] = 300;
}
BENCHMARK(BM_ZsDmsFillInTheWindow)
    ->ArgNames({"messages", "server"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // The fill in the window shows it.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  GlobalLog->SetLogTypes({ltError});
  GlobalLog->SetLogToFile(false);
  // Prepared once; Firebird shuts down when the program ends.
  testsupport::FirebirdDataFolder();
  RunBenchmarks(argc, argv);
  return 0;
}
