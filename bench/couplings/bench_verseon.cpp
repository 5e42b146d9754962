// The Verseon coupling against a loopback Verseon that streams the large
// requests and answers: a 20 MB file stored (BewaarDocument) and fetched
// (OpvragenDocument, as a new document of the dossier). Goal: under 2 s
// each, extra peak memory under five times the file. The "peak_MB" counter
// is the highest resident size during an iteration less the size before it.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

#include "BenchCouplings.h"
#include "TVerseonStub.h"
#include "uVerseon.h"
#include "uZavDatabase.h"

using namespace couplingtest;
using namespace benchcouplings;

namespace {

constexpr qint64 kBig = 20 * 1024 * 1024;

// Verseon for area 1 and a subject with a process and a linked case;
// requests above 1 MB are streamed.
struct TVerseonBench {
  TBenchScope Scope;
  TVerseonStub Stub;
  QTemporaryDir Dir;
  int Subject = 0;
  int Zaak = 0;

  TVerseonBench() {
    Stub.SetStreamingAbove(1024 * 1024);
    Scope.Set(QStringLiteral("verseon_serveradres"), Stub.Adres());
    Scope.Set(QStringLiteral("doelbestanden"), Dir.filePath(QStringLiteral("docs")) + QLatin1Char('/'));
    TZavDatabase& db = *ZavDatabase;
    Subject = db.GetAnyID(QStringLiteral("GEN_SUBJECTID"));
    Zaak = db.GetAnyID(QStringLiteral("GEN_ZAAKID"));
    const int proces = db.GetAnyID(QStringLiteral("GEN_PROCESID"));
    db.ExecuteSQLStatement(
        QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted, rolgelijk) values (%1, 'V', 1, 0, 1)")
            .arg(Subject));
    db.ExecuteSQLStatement(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr, zaaknr) "
                                          "values (%1, %2, 1, 0, %3)")
                               .arg(proces)
                               .arg(Subject)
                               .arg(Zaak));
    db.ExecuteSQLStatement(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, "
                                          "verseonzaaksleutel) values (%1, %2, %3, 1, 'VZ-1')")
                               .arg(Zaak)
                               .arg(Subject)
                               .arg(proces));
  }
};

void BM_VerseonStoreOf20MB(benchmark::State& state) {
  state.counters["goal_ms"] = 2000;
  state.counters["goal_peak_MB"] = 5 * 20;
  TVerseonBench bench;
  const QString file = bench.Dir.filePath(QStringLiteral("groot.pdf"));
  {
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(kBig, 'c'));
  }
  TfrmVerseon form;
  form.SetHuidigGebied(1);
  form.SetSubjectID(bench.Subject);
  long peak = 0;
  for (auto _ : state) {
    const long before = ResetPeak();
    QString id;
    if (!form.AddDocument(id, file, bench.Zaak)) {
      state.SkipWithError("not stored");
      break;
    }
    peak = std::max(peak, StatusKb("VmHWM") - before);
  }
  state.counters["peak_MB"] = double(peak) / 1024.0;
  state.SetBytesProcessed(state.iterations() * kBig);
}
BENCHMARK(BM_VerseonStoreOf20MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_VerseonFetchOf20MB(benchmark::State& state) {
  state.counters["goal_ms"] = 2000;
  state.counters["goal_peak_MB"] = 5 * 20;
  TVerseonBench bench;
  // 20 MB in base64.
  bench.Stub.AnswerAction(VerseonNamespace + QStringLiteral("/OpvragenDocument"),
                          TVerseonStub::StreamedDocument(kBig / 3 * 4));
  TfrmVerseon form;
  form.SetHuidigGebied(1);
  form.SetSubjectID(bench.Subject);
  int n = 0;
  QString last;
  long peak = 0;
  for (auto _ : state) {
    const long before = ResetPeak();
    last = QStringLiteral("groot%1.pdf").arg(++n);
    if (!form.GetNewFile(QStringLiteral("VD-%1").arg(n), last, 1)) state.SkipWithError("not fetched");
    peak = std::max(peak, StatusKb("VmHWM") - before);
  }
  const QString path = QDir(bench.Dir.filePath(QStringLiteral("docs/%1").arg(bench.Subject))).filePath(last);
  if (QFileInfo(path).size() != kBig / 3 * 3) state.SkipWithError("the document did not arrive whole");
  state.counters["peak_MB"] = double(peak) / 1024.0;
  state.SetBytesProcessed(state.iterations() * kBig);
}
BENCHMARK(BM_VerseonFetchOf20MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
