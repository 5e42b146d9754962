// The document store client and the documents list against the loopback
// store, which streams what it receives and what it sends:
// - a 20 MB upload (MTOM, the file streamed from disk) with its read-back:
//   goal under 2 s, peak growth under 45 MB (never two copies);
// - a 20 MB attachment fetched: under 1 s, growth under 45 MB;
// - the documents list rebuilt with the store coupled and its 10 documents
//   known (no wait): under 300 ms.
// The "peak_MB" counter is the highest resident size during an iteration
// less the size before it.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>

#include "BenchCouplings.h"
#include "TEDocsStub.h"
#include "dmDataParent.h"
#include "fmDocumentenLijst.h"
#include "qvlibWindows.h"
#include "uCouplingRegistration.h"
#include "uZavDatabase.h"
#include "ueDocsClient.h"

using namespace couplingtest;
using namespace benchcouplings;

namespace {

// That is 20971520 bytes, counted in units of 1024 like peak_MB, so that the size sent and the
// growth can be compared directly.
constexpr qint64 kBig = 20 * 1024 * 1024;

// The store for area 1 with its own folder.
struct TEDocsBench {
  // Members are destroyed in reverse order, so the settings are undone after the folder and the
  // stub have gone.
  TBenchScope Scope;
  TEDocsStub Stub;
  QTemporaryDir Dir;

  // The stub exists before this body runs, so its address can be written into the settings; a
  // client has to be made after that.
  explicit TEDocsBench(bool Streaming) {
    Stub.SetStreaming(Streaming);
    Scope.Set(QStringLiteral("edocs_server_adres"), Stub.Adres());
    // filePath gives a path without a closing slash, hence the one added here.
    Scope.Set(QStringLiteral("doelbestanden"), Dir.filePath(QStringLiteral("docs")) + QLatin1Char('/'));
  }
};

void BM_EDocsUploadOf20MB(benchmark::State& state) {
  state.counters["goal_ms"] = 2000;
  state.counters["goal_peak_MB"] = 45;
  TEDocsBench bench(true);
  const QString file = bench.Dir.filePath(QStringLiteral("groot.pdf"));
  {
    // The block closes the file, so all bytes are on disk before the client reads them. The 20 MB
    // buffer is a temporary that is gone before the first measurement and does not count in the
    // peak.
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(kBig, 'u'));
  }
  TeDocsClient client(1, QStringLiteral("ZAV"));
  long peak = 0;
  for (auto _ : state) {
    // The high-water mark does not fall by itself, so it is reset in each iteration; otherwise an
    // earlier peak would hide this one. With 60000 kB before and a mark of 90000 kB the growth is
    // 30000 kB, or 29.3 MB.
    const long before = ResetPeak();
    QString id;
    try {
      if (!client.AddDocument(id, QStringLiteral("ZAV.2024.001"), file, dtBijlage, QStringLiteral("Groot"),
                              rvVertrouwelijk))
        state.SkipWithError("no document id");
    } catch (const std::exception& e) {
      const std::string text = ExceptionChainText(e).toStdString();
      state.SkipWithError(text.c_str());
      // SkipWithError marks the run as failed but does not leave a range-for loop; the break does.
      break;
    }
    // The worst iteration counts, not the average.
    peak = std::max(peak, StatusKb("VmHWM") - before);
  }
  const std::vector<TStubRequest> requests = bench.Stub.Requests();
  // The comparison is "at least", because the message around the file adds bytes of its own. The
  // first request stands for the run.
  if (requests.empty() || requests.front().Size < kBig) state.SkipWithError("the file did not travel whole");
  state.counters["peak_MB"] = double(peak) / 1024.0;
  state.SetBytesProcessed(state.iterations() * kBig);
}
BENCHMARK(BM_EDocsUploadOf20MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EDocsAttachmentOf20MB(benchmark::State& state) {
  state.counters["goal_ms"] = 1000;
  state.counters["goal_peak_MB"] = 45;
  TEDocsBench bench(true);
  TEDocsStub::TDocument d;
  d.Id = QStringLiteral("G1");
  // The version itself holds one byte. The 20 MB come from the answer set for the action below,
  // which is given as a type and a size.
  d.Versies.append({"x", QStringLiteral("application/pdf"), QStringLiteral("groot.pdf")});
  bench.Stub.AddDocument(d);
  bench.Stub.AnswerAction(EDocsWsdlNamespace + QStringLiteral("documentVersieOpvragen"),
                          TEDocsStub::StreamedAttachment(QStringLiteral("application/pdf"), kBig));
  const QString file = bench.Dir.filePath(QStringLiteral("opgehaald.pdf"));
  TeDocsClient client(1, QStringLiteral("ZAV"));
  long peak = 0;
  for (auto _ : state) {
    const long before = ResetPeak();
    // Every iteration writes to the same path, so the size check after the loop judges the last
    // fetch.
    client.GetDocument(-1, QStringLiteral("G1"), file, false, true);
    peak = std::max(peak, StatusKb("VmHWM") - before);
  }
  // Here the size must be exact, since the saved file has no message around it. A file that is
  // missing has size 0 and fails as well.
  if (QFileInfo(file).size() != kBig) state.SkipWithError("the document did not arrive whole");
  state.counters["peak_MB"] = double(peak) / 1024.0;
  state.SetBytesProcessed(state.iterations() * kBig);
}
BENCHMARK(BM_EDocsAttachmentOf20MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DocumentListWithTheStore(benchmark::State& state) {
  state.counters["goal_ms"] = 300;
  TEDocsBench bench(false);
  TZavDatabase& db = *ZavDatabase;
  // The three ids are drawn before any insert, because the process row names the case and the case
  // row names the process.
  const int subject = db.GetAnyID(QStringLiteral("GEN_SUBJECTID"));
  const int zaak = db.GetAnyID(QStringLiteral("GEN_ZAAKID"));
  const int proces = db.GetAnyID(QStringLiteral("GEN_PROCESID"));
  db.ExecuteSQLStatement(
      QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted, rolgelijk) values (%1, 'L', 1, 0, 1)")
          .arg(subject));
  db.ExecuteSQLStatement(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr, zaaknr) "
                                        "values (%1, %2, 1, 0, %3)")
                             .arg(proces)
                             .arg(subject)
                             .arg(zaak));
  db.ExecuteSQLStatement(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, "
                                        "externezaaksleutel) values (%1, %2, %3, 1, 'ZAV.2024.010')")
                             .arg(zaak)
                             .arg(subject)
                             .arg(proces));
  // Each document exists twice: in the stub under its Id and in the database under externid. Both
  // sides must agree (L3 with L3), as must the case key of the stub and externezaaksleutel above.
  for (int i = 0; i < 10; ++i) {
    TEDocsStub::TDocument d;
    d.Id = QStringLiteral("L%1").arg(i);
    d.Zaak = QStringLiteral("ZAV.2024.010");
    bench.Stub.AddDocument(d);
    // arg replaces every place with the same number, so i = 3 fills %4 three times: l3.pdf, l3.pdf
    // and L3.
    db.ExecuteSQLStatement(QStringLiteral("insert into document (documentid, subjectnr, procesnr, naam, pad, "
                                          "md5checksum, externid) values (%1, %2, %3, 'l%4.pdf', 'l%4.pdf', '99', 'L%4')")
                               .arg(db.GetAnyID(QStringLiteral("GEN_DOCUMENTID")))
                               .arg(subject)
                               .arg(proces)
                               .arg(i));
  }
  bench.Scope.Set(QStringLiteral("edocs_koppeling"), QStringLiteral("ja"));
  db.CommitRetaining();
  RegisterCouplings();
  {
    // The block destroys the frame before the couplings are unregistered.
    TsfmDocumentenLijst frame;
    frame.RebuildWaitMs = 0;
    frame.Initialize();
    // The first fill happens outside the loop, so the iterations time a repeated rebuild and not
    // the set-up.
    frame.UpdateValues(subject, 1, 2, -1, true, false);
    frame.UpdateUI();
    for (auto _ : state) frame.UpdateDocumentList();
    state.counters["rows"] = frame.lstvDocumenten->topLevelItemCount();
    // Exactly ten also proves that a rebuild replaces the rows: had they been added to the old
    // ones, two iterations would give 20.
    if (frame.lstvDocumenten->topLevelItemCount() != 10) state.SkipWithError("not every document was listed");
    frame.Finalize();
  }
  UnregisterCouplings();
}
BENCHMARK(BM_DocumentListWithTheStore)->Unit(benchmark::kMillisecond);

}  // namespace
