// The log's cost to its caller and the writer's throughput.
//
// Goals: a caller pays under 2 microseconds per line (median) while the
// writer flushes to disk, and the writer keeps up with 200,000 lines a
// second. Run: bench_lib (the counters give median and 99th percentile per
// call, and lines written per second).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <vector>

#include "uLog.h"

namespace {

using Clock = std::chrono::steady_clock;

std::unique_ptr<TLog> MakeLog(const QTemporaryDir& dir) {
  auto log = std::make_unique<TLog>(true, true);
  log->SetLogDate(true);
  log->SetPath(dir.path());
  log->SetLogName(QStringLiteral("ktrlog.txt"));
  log->SetLogTypes({ltStandard, ltError, ltDebug, ltEngine, ltImportant});
  return log;
}

const QString Message = QStringLiteral("TmodDataParent.GetProcesID(SubjectNr: 12345, Produkt: 7): 4711");

// Every call timed on its own, so the counters show the distribution the
// caller sees while the writer thread is busy with the disk.
void BM_AddLogCaller(benchmark::State& state) {
  state.counters["goal_median_ns"] = 2000;
  QTemporaryDir dir;
  auto log = MakeLog(dir);
  std::vector<std::int64_t> nanos;
  nanos.reserve(1 << 22);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    log->AddLog(ltDebug, Message);
    const auto t1 = Clock::now();
    if (nanos.size() < nanos.capacity())
      nanos.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count());
  }
  std::sort(nanos.begin(), nanos.end());
  if (!nanos.empty()) {
    state.counters["median_ns"] = double(nanos[nanos.size() / 2]);
    state.counters["p99_ns"] = double(nanos[nanos.size() * 99 / 100]);
  }
  state.SetItemsProcessed(state.iterations());
  log.reset();  // the writer's last lines are written outside the timing
}
BENCHMARK(BM_AddLogCaller)->Iterations(1000000)->Unit(benchmark::kNanosecond);

// 200,000 lines logged as fast as the caller can, timed until every line is
// on disk (the log's shutdown writes what the writer still holds).
void BM_WriterThroughput(benchmark::State& state) {
  state.counters["goal_min_lines_per_second"] = 200000;
  const int lines = int(state.range(0));
  qint64 bytes = 0;
  for (auto _ : state) {
    QTemporaryDir dir;
    auto log = MakeLog(dir);
    const auto t0 = Clock::now();
    for (int i = 0; i < lines; ++i) log->AddLog(ltDebug, Message);
    log.reset();
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(seconds);
    state.counters["lines_per_second"] = lines / seconds;
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
      bytes += QFileInfo(dir.filePath(name)).size();
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_WriterThroughput)->Arg(200000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
