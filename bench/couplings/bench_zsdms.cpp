// The ZS-DMS client and the import of reported documents against the
// loopback ZS-DMS:
// - a 20 MB upload and a 20 MB read: goal under 2 s each, peak memory
//   under 60 MB (three times the document);
// - a list of 25 documents of 1 MB (one list, 25 reads): under 1 s;
// - 100 reported documents of 200 KB imported into their dossiers: under 5 s.
// The "peak_MB" counter is the highest resident size during an iteration
// less the size before it.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <string>

#include "BenchCouplings.h"
#include "TZsDmsStub.h"
#include "dmData.h"
#include "dmDataParent.h"
#include "qvdblib.h"
#include "uCouplingRegistration.h"
#include "uQvSoapClient.h"
#include "uZavDatabase.h"
#include "uZsDmsClient.h"

using namespace couplingtest;
using namespace benchcouplings;

namespace {

constexpr qint64 kBig = 20 * 1024 * 1024;

QString Fixtures() {
  const QString root = qEnvironmentVariable("CALVANE_SOURCE_DIR");
  return root.isEmpty() ? QStringLiteral(CALVANE_ZSDMS_FIXTURES)
                        : root + QStringLiteral("/tests/app/couplings/fixtures/zsdms");
}

// A ZS-DMS for area 1 with a case "ZK-B" of a subject; the stub and the
// area's document folder live as long as the set-up.
struct TZsDmsBench {
  TZsDmsStub Stub{Fixtures()};
  QTemporaryDir Dir;
  int Zaak = 0;

  TZsDmsBench() {
    SetSetting(QStringLiteral("zsdms_externe_leverancier"), QStringLiteral("Halvern"));
    SetSetting(QStringLiteral("zsdms_externe_adres_beantwoordvraag"), Stub.VraagUrl());
    SetSetting(QStringLiteral("zsdms_externe_adres_ontvangasynchroon"), Stub.KennisgevingUrl());
    SetSetting(QStringLiteral("zsdms_externe_adres_vrijeberichten"), Stub.VrijeBerichtenUrl());
    SetSetting(QStringLiteral("zsdms_externe_zender_applicatie"), QStringLiteral("CALVANE"));
    SetSetting(QStringLiteral("doelbestanden"), Dir.filePath(QStringLiteral("docs")));
    Zaak = NieuweZaak(QStringLiteral("ZK-B"));
  }

  static int NieuweZaak(const QString& Sleutel) {
    TZavDatabase& db = *ZavDatabase;
    const int subject = db.GetAnyID(QStringLiteral("GEN_SUBJECTID"));
    const int zaak = db.GetAnyID(QStringLiteral("GEN_ZAAKID"));
    const int proces = db.GetAnyID(QStringLiteral("GEN_PROCESID"));
    db.ExecuteSQLStatement(
        QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted, rolgelijk) values (%1, 'B', 1, 0, 1)")
            .arg(subject));
    db.ExecuteSQLStatement(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr, zaaknr, "
                                          "documentvlgnr) values (%1, %2, 1, 0, %3, 1)")
                               .arg(proces)
                               .arg(subject)
                               .arg(zaak));
    db.ExecuteSQLStatement(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, zaaktype, "
                                          "externezaaksleutel) values (%1, %2, %3, 1, 'DHW', '%4')")
                               .arg(zaak)
                               .arg(subject)
                               .arg(proces)
                               .arg(Sleutel));
    return zaak;
  }

  TZsDmsStubDocument Document(const QString& Id, const QString& Zaak, qint64 Size) const {
    TZsDmsStubDocument d;
    d.Identificatie = Id;
    d.ZaakIdentificatie = Zaak;
    d.Bestandsnaam = Id + QStringLiteral(".pdf");
    d.Beschrijving = QStringLiteral("Document ") + Id;
    d.Inhoud = QByteArray(Size, 'd');
    return d;
  }
};

void BM_ZsDmsUploadOf20MB(benchmark::State& state) {
  state.counters["goal_ms"] = 2000;
  state.counters["goal_peak_MB"] = 60;
  TZsDmsBench bench;
  // The peer hashes the document instead of keeping it, so that the counter
  // shows the client's memory and not that of the peer, which shares the
  // process here; it answers from the message's head.
  bench.Stub.SetStreamingAbove(1024 * 1024);
  bench.Stub.SetStreamingKeepsHead(64 * 1024);
  const QString file = bench.Dir.filePath(QStringLiteral("groot.pdf"));
  {
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(kBig, 'u'));
  }
  TZsDmsClient client(1);
  long peak = 0;
  for (auto _ : state) {
    const long before = ResetPeak();
    QString id;
    client.AddDocument(id, QStringLiteral("ZK-B"), file, QString(), QString(), QString(), QStringLiteral("x"), 0);
    peak = std::max(peak, StatusKb("VmHWM") - before);
    state.PauseTiming();
    bench.Stub.ClearRequests();
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = double(peak) / 1024.0;
  state.SetBytesProcessed(state.iterations() * kBig);
}
BENCHMARK(BM_ZsDmsUploadOf20MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ZsDmsReadOf20MB(benchmark::State& state) {
  state.counters["goal_ms"] = 2000;
  state.counters["goal_peak_MB"] = 60;
  TZsDmsBench bench;
  // The peer streams its answer: the document's base64 is generated while
  // it is sent, so that the counter shows the client's memory and not that
  // of the peer, which shares the process here. A one-byte document marks
  // where the generated content goes.
  TZsDmsStubDocument marker = bench.Document(QStringLiteral("DOC-G"), QStringLiteral("ZK-B"), 0);
  marker.Inhoud = "@";
  const QByteArray la01 =
      bench.Stub.La01(QStringLiteral("edcLa01"), QStringLiteral("EDC"), QString(),
                      "<ZKN:antwoord>" + bench.Stub.DocumentObject(marker) + "</ZKN:antwoord>");
  const qsizetype at = la01.indexOf(QByteArray("@").toBase64());
  TStubAnswer answer;
  answer.StreamHead = la01.left(at);
  answer.StreamTail = la01.mid(at + 4);
  // Base64 characters ('x', as the peer generates them) for kBig bytes.
  answer.StreamSize = (kBig * 4 + 2) / 3;
  const QString file = bench.Dir.filePath(QStringLiteral("gelezen.pdf"));
  TZsDmsClient client(1);
  long peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench.Stub.Queue(answer);
    state.ResumeTiming();
    const long before = ResetPeak();
    client.GetDocument(-1, QStringLiteral("DOC-G"), file, nullptr, false, true);
    peak = std::max(peak, StatusKb("VmHWM") - before);
  }
  if (QFileInfo(file).size() != kBig) state.SkipWithError("the document did not arrive whole");
  state.counters["peak_MB"] = double(peak) / 1024.0;
  state.SetBytesProcessed(state.iterations() * kBig);
}
BENCHMARK(BM_ZsDmsReadOf20MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ZsDmsListOf25DocumentsOf1MB(benchmark::State& state) {
  state.counters["goal_ms"] = 1000;
  TZsDmsBench bench;
  for (int i = 0; i < 25; ++i)
    bench.Stub.AddDocument(bench.Document(QStringLiteral("DOC-%1").arg(i), QStringLiteral("ZK-B"), 1024 * 1024));
  TZsDmsClient client(1);
  for (auto _ : state) {
    if (client.GetAllDocuments(bench.Zaak).size() != 25) state.SkipWithError("not every document was listed");
  }
}
BENCHMARK(BM_ZsDmsListOf25DocumentsOf1MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Import100ReportedDocumentsOf200KB(benchmark::State& state) {
  state.counters["goal_ms"] = 5000;
  TZsDmsBench bench;
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  RegisterCouplings();
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++run;
    for (int i = 0; i < 100; ++i) {
      const QString sleutel = QStringLiteral("ZK-%1-%2").arg(run).arg(i);
      TZsDmsBench::NieuweZaak(sleutel);
      const QByteArray bericht = bench.Stub.La01(
          QStringLiteral("edcLk01"), QStringLiteral("EDC"), QString(),
          bench.Stub.DocumentObject(bench.Document(QStringLiteral("D-%1-%2").arg(run).arg(i), sleutel, 200 * 1024)));
      ZavDatabase->UpdateBlob(QStringLiteral("insert into zsdmszaakhasdoc (externezaaksleutel, externedocsleutel, "
                                             "toegevoegddd, bericht) values ('%1', 'D-%2-%3', current_timestamp, :B)")
                                  .arg(sleutel)
                                  .arg(run)
                                  .arg(i),
                              QStringLiteral("B"), QString::fromUtf8(bericht));
    }
    state.ResumeTiming();
    modData->ProcessTabelZsDmsZaakHasDoc(1);
  }
  if (ZavDatabase->GetInteger(QStringLiteral("select count(*) from zsdmszaakhasdoc"), -1) != 0)
    state.SkipWithError("reports were left");
  UnregisterCouplings();
  qunsetenv("XDG_DATA_HOME");
}
BENCHMARK(BM_Import100ReportedDocumentsOf200KB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
