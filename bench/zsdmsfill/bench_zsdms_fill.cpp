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
#include "DbFixture.h"
#include "TZsDmsStub.h"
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

void Exec(const QString& Sql) { ZavDatabase->ExecuteSQLStatement(Sql); }

void SetSetting(const QString& Naam, const QString& Waarde) {
  TZavDatabase& db = *ZavDatabase;
  int instelling =
      db.GetInteger(QStringLiteral("select instellingid from instelling where naam = '%1'").arg(Naam), -1);
  if (instelling == -1) {
    instelling = db.GetAnyID(QStringLiteral("GEN_INSTELLINGID"));
    Exec(QStringLiteral("insert into instelling (instellingid, papaid, naam, typewaarde) values (%1, -1, '%2', "
                        "'string')")
             .arg(instelling)
             .arg(Naam));
  }
  Exec(QStringLiteral("delete from gebiedinst where gebiednr = 1 and instellingnr = %1").arg(instelling));
  Exec(QStringLiteral("insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (%1, 1, %2, '%3')")
           .arg(db.GetAnyID(QStringLiteral("GEN_GEBIEDINSTID")))
           .arg(instelling)
           .arg(SqlEscape(Waarde)));
}

// A database of its own for one run, ZavDatabase on it, and the central data
// modules and couplings of the program.
class TFillRun {
 public:
  explicit TFillRun(bool ThroughServer)
      : FDb(std::make_unique<testsupport::TDbFixture>(testsupport::NewDatabaseScript(), ThroughServer)),
        FStub(QStringLiteral(CALVANE_ZSDMS_FIXTURES)) {
    ZavDatabase->SetDatabaseName(QStringLiteral("zavDatabase"));
    ZavDatabase->SetDatabaseString(FDb->DatabaseString());
    ZavDatabase->SetUserName(ThroughServer ? QStringLiteral("SYSDBA") : QString());
    ZavDatabase->SetPassword(ThroughServer ? testsupport::FbTestServer().Password : QString());
    ZavDatabase->Connect();
    FParent = TmodInstance::Create<TmodDataParent>();
    FData = TmodInstance::Create<TmodData>();
    modDataParent = FParent.get();
    modData = FData.get();
    RegisterCouplings();
    qputenv("XDG_DATA_HOME", QFile::encodeName(FDir.filePath(QStringLiteral("user"))));
    SetSetting(QStringLiteral("doelbestanden"), FDir.filePath(QStringLiteral("docs")));
  }
  ~TFillRun() {
    FAndere.reset();
    qunsetenv("XDG_DATA_HOME");
    UnregisterCouplings();
    modDataParent = nullptr;
    modData = nullptr;
    FData.reset();
    FParent.reset();
    ZavDatabase->DisConnect();
    FDb.reset();
  }

  // A subject with a case "ZK-1" and Count messages for it, committed; the
  // subject's id.
  int Messages(int Count) {
    TZavDatabase& db = *ZavDatabase;
    const int subject = db.GetAnyID(QStringLiteral("GEN_SUBJECTID"));
    const int zaak = db.GetAnyID(QStringLiteral("GEN_ZAAKID"));
    const int proces = db.GetAnyID(QStringLiteral("GEN_PROCESID"));
    Exec(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted, rolgelijk) values (%1, 'B', 1, 0, 1)")
             .arg(subject));
    Exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr, zaaknr, documentvlgnr) values "
                        "(%1, %2, 1, 0, %3, 1)")
             .arg(proces)
             .arg(subject)
             .arg(zaak));
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, zaaktype, externezaaksleutel) "
                        "values (%1, %2, %3, 1, 'DHW', 'ZK-1')")
             .arg(zaak)
             .arg(subject)
             .arg(proces));
    for (int i = 0; i < Count; ++i) {
      TZsDmsStubDocument d;
      d.Identificatie = QStringLiteral("DOC-%1").arg(i);
      d.ZaakIdentificatie = QStringLiteral("ZK-1");
      d.Beschrijving = QStringLiteral("Brief %1").arg(i);
      d.Bestandsnaam = QStringLiteral("brief.pdf");
      d.Inhoud = QByteArray(4096, 'b') + QByteArray::number(i);
      db.UpdateBlob(QStringLiteral("insert into zsdmszaakhasdoc (externezaaksleutel, externedocsleutel, toegevoegddd, "
                                   "bericht) values ('ZK-1', '%1', current_timestamp, :B)")
                        .arg(d.Identificatie),
                    QStringLiteral("B"),
                    QString::fromUtf8(FStub.La01(QStringLiteral("edcLk01"), QStringLiteral("EDC"), QString(),
                                                 FStub.DocumentObject(d))));
    }
    db.CommitRetaining();
    return subject;
  }

  // Another workstation's program, running and idle: its connection holds
  // a transaction open for the whole fill.
  void AndereWerkplek() {
    FAndere = FDb->Connect(QStringLiteral("andereWerkplek"));
    FAndere->GetInteger(QStringLiteral("select count(*) from proces"), 0);
  }

 private:
  QTemporaryDir FDir;
  std::unique_ptr<testsupport::TDbFixture> FDb;
  TZsDmsStub FStub;
  std::unique_ptr<TmodDataParent> FParent;
  std::unique_ptr<TmodData> FData;
  std::unique_ptr<TFbBaseDatabase> FAndere;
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
    if (ZavDatabase->GetInteger(QStringLiteral("select count(*) from zsdmszaakhasdoc"), -1) != 0 ||
        ZavDatabase->GetInteger(QStringLiteral("select count(distinct pad) from document"), -1) != count)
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
    SetSetting(QStringLiteral("zsdms_service_aan"), QStringLiteral("ja"));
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
