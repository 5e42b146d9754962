// The Corsa coupling against a loopback Corsa that streams the large
// requests and answers: a 20 MB file stored (CreateFileVersion) and fetched
// (GetFileVersion). Goal: under 2 s each, extra peak memory under five
// times the file. The "peak_MB" counter is the highest resident size during
// an iteration less the size before it.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

#include "BenchCouplings.h"
#include "TCorsaStub.h"
#include "dmCorsaKoppeling.h"
#include "qvlibWindows.h"
#include "uCorsaKoppeling.h"
#include "uZavDatabase.h"

using namespace couplingtest;
using namespace benchcouplings;

namespace {

constexpr qint64 kBig = 20 * 1024 * 1024;

// Corsa for area 1 and a subject with a case; requests above 1 MB are
// streamed.
struct TCorsaBench {
  // Declared first and so destroyed last: the settings go back once the stub and the directory are
  // gone.
  TBenchScope Scope;
  TCorsaStub Stub;
  QTemporaryDir Dir;
  int Subject = 0;
  int Zaak = 0;

  TCorsaBench() {
    Stub.SetStreamingAbove(1024 * 1024);
    Scope.Set(QStringLiteral("corsa_url"), Stub.Adres());
    Scope.Set(QStringLiteral("doelbestanden"), Dir.filePath(QStringLiteral("docs")) + QLatin1Char('/'));
    TZavDatabase& db = *ZavDatabase;
    // The three ids are drawn before the first insert because the process and the case refer to
    // each other: the process row already names the case that is inserted after it.
    Subject = db.GetAnyID(QStringLiteral("GEN_SUBJECTID"));
    Zaak = db.GetAnyID(QStringLiteral("GEN_ZAAKID"));
    const int proces = db.GetAnyID(QStringLiteral("GEN_PROCESID"));
    db.ExecuteSQLStatement(
        QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted, rolgelijk) values (%1, 'C', 1, 0, 1)")
            .arg(Subject));
    db.ExecuteSQLStatement(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr, zaaknr) "
                                          "values (%1, %2, 1, 0, %3)")
                               .arg(proces)
                               .arg(Subject)
                               .arg(Zaak));
    db.ExecuteSQLStatement(
        QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr) values (%1, %2, %3, 1)")
            .arg(Zaak)
            .arg(Subject)
            .arg(proces));
  }
};

// Stores the same file in each iteration and keeps the largest growth in memory over all of them.
// The file is made before the first measurement, so its 20 MB buffer is freed by then.
void BM_CorsaStoreOf20MB(benchmark::State& state) {
  state.counters["goal_ms"] = 2000;
  state.counters["goal_peak_MB"] = 5 * 20;
  TCorsaBench bench;
  const QString file = bench.Dir.filePath(QStringLiteral("groot.pdf"));
  {
    // The inner block closes the file, and so flushes it, before the module reads it.
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(kBig, 'c'));
  }
  TmodCorsaKoppeling module;
  TDocumentMetadata metadata;
  metadata.SetZavInhoud(QStringLiteral("Groot"));
  long peak = 0;
  for (auto _ : state) {
    // Puts the peak back to the present size; without it VmHWM would still hold the highest size
    // of earlier work.
    const long before = ResetPeak();
    try {
      module.AddToCorsa(bench.Subject, bench.Zaak, file, QString(), metadata);
    } catch (const std::exception& e) {
      // The text has its own variable because SkipWithError gets a pointer into it.
      const std::string text = ExceptionChainText(e).toStdString();
      state.SkipWithError(text.c_str());
      break;
    }
    peak = std::max(peak, StatusKb("VmHWM") - before);
  }
  // The sizes are in kB, so dividing by 1024 gives MB.
  state.counters["peak_MB"] = double(peak) / 1024.0;
  state.SetBytesProcessed(state.iterations() * kBig);
}
BENCHMARK(BM_CorsaStoreOf20MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// Fetches one document to the same path in each iteration. The stub makes up the answer as it
// sends it, so no source file is needed.
void BM_CorsaFetchOf20MB(benchmark::State& state) {
  state.counters["goal_ms"] = 2000;
  state.counters["goal_peak_MB"] = 5 * 20;
  TCorsaBench bench;
  // 20 MB in base64.
  bench.Stub.AnswerAction(CorsaNamespace + QStringLiteral("/GetFileVersion"),
                          TCorsaStub::StreamedFile(QStringLiteral("groot.pdf"), kBig / 3 * 4));
  TmodCorsaKoppeling module;
  const QString file = bench.Dir.filePath(QStringLiteral("opgehaald.pdf"));
  long peak = 0;
  for (auto _ : state) {
    const long before = ResetPeak();
    if (!module.GetFile(-1, QStringLiteral("D-1"), file)) state.SkipWithError("not fetched");
    peak = std::max(peak, StatusKb("VmHWM") - before);
  }
  // Base64 turns 3 bytes into 4 characters, and kBig is no multiple of 3. 20,971,520 / 3 is
  // 6,990,506 whole groups, so the stub sends 27,962,024 characters and the file must be
  // 20,971,518 bytes, two less than kBig. Looked at after the loop, this is the file of the last
  // fetch.
  if (QFileInfo(file).size() != kBig / 3 * 3) state.SkipWithError("the document did not arrive whole");
  state.counters["peak_MB"] = double(peak) / 1024.0;
  state.SetBytesProcessed(state.iterations() * kBig);
}
BENCHMARK(BM_CorsaFetchOf20MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
