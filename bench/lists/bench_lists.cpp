// The main window's subject lists for 1,000, 10,000 and 30,000 subjects of
// one user: the work tray and the lists 991, 992 and 993, each built and
// opened with all its rows fetched, as the main window does. Counters: the
// rows, the length of the SQL text and the process's resident memory after
// the run (MB). Also the lock and release of a subject with 30 processes.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "BenchDatabase.h"
#include "dmData.h"
#include "qvlibWindows.h"
#include "uFbBaseDatabase.h"
#include "uFbEmbedded.h"
#include "uZavDatabase.h"

namespace {

TmodData* gData = nullptr;
TmodDataParent* gParent = nullptr;
constexpr int kTrayEdge = 20;
constexpr int kAfdeling = 100;
constexpr int kLockSubject = 1;
// The user that owns Count subjects.
int UserOf(int count) { return 1000 + count / 1000; }

void Exec(const QString& sql) { ZavDatabase->ExecuteSQLStatement(sql); }

// Per size a user with that many subjects, each with a process of product
// type 1 standing in tray 1 (every third with a valid permit); the users'
// department may take the tray's edge. One more subject has 30 processes.
void FillDatabase() {
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (1, 1, null, 'edge_dh1_0')"));
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (%1, 1, 1, 'dh1_1a-1b')")
           .arg(kTrayEdge));
  Exec(QStringLiteral("insert into edgestatelist (edgenr, statelistnr) values (%1, 1)").arg(kTrayEdge));
  Exec(QStringLiteral("insert into wfroleinstantie (wfrolenr, instantienr) values (5, %1)").arg(kAfdeling));
  Exec(QStringLiteral("insert into edgewfrole (edgenr, wfrolenr) values (%1, 5)").arg(kTrayEdge));
  Exec(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted) values (%1, 'Slot', 1, 0)")
           .arg(kLockSubject));
  for (int i = 0; i < 30; ++i)
    Exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr) values (%1, %2, 1, %3)")
             .arg(1 + i)
             .arg(kLockSubject)
             .arg(i));
  int next = 100;
  for (const int count : {1000, 10000, 30000}) {
    const int user = UserOf(count);
    Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, instantienr) values (%1, 'U%1', 'u%1', %2)")
             .arg(user)
             .arg(kAfdeling));
    Exec(QStringLiteral(
             "execute block as declare i integer = 0; declare s integer; begin while (i < %1) do begin "
             "s = %2 + i; "
             "insert into subject (subjectid, gebiednr, naam, straat, plaats, deleted) values "
             "(:s, 1, 'Bedrijf ' || :s, 'Dorpsstraat ' || mod(:s, 300), 'Dorp', 0); "
             "insert into proces (procesid, subjectnr, produkttypenr, groepnr, gebruikernr) values (:s, :s, 1, 0, %3); "
             "insert into state (stateid, procesnr, edgenr, entity) values (:s, :s, %4, :s); "
             "if (mod(:i, 3) = 0) then insert into vergunning (vergunningid, subjectnr, produkttypenr) values (:s, :s, 1); "
             "i = i + 1; end end")
             .arg(count)
             .arg(next)
             .arg(user)
             .arg(kTrayEdge));
    next += count;
  }
  ZavDatabase->CommitRetaining();
}

void UseUser(int count) {
  for (TmodInstance* module : {static_cast<TmodInstance*>(gParent), static_cast<TmodInstance*>(gData)}) {
    module->SetGebruikernummer(UserOf(count));
    module->SetAfdelingNR(kAfdeling);
  }
  TCurrentProduktTypes types;
  types.Include(cpDrankHoreca);
  gParent->SetCurrentProduktType(types);
}

// Builds the list's SQL and fetches all its rows, as the main window does.
void RunList(benchmark::State& state, const std::function<QString()>& build) {
  const int count = static_cast<int>(state.range(0));
  UseUser(count);
  int rows = 0;
  qsizetype length = 0;
  for (auto _ : state) {
    const QString sql = build();
    TDataSetPtr q = ZavDatabase->OpenQuery(sql);
    rows = q->RecordCount();
    length = sql.size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = rows;
  state.counters["sql_chars"] = static_cast<double>(length);
  state.counters["rss_MB"] = static_cast<double>(ProcessWorkingSetSize()) / (1024.0 * 1024.0);
}

void BM_Tray(benchmark::State& state) {
  RunList(state, [] { return gData->ActivateBedrijfStatusList(1); });
}
void BM_List991(benchmark::State& state) {
  RunList(state, [] { return gData->ActivateSubjectLijst(false); });
}
void BM_List992(benchmark::State& state) {
  RunList(state, [] { return gData->ActivateSubjectLijst(true); });
}
void BM_List993(benchmark::State& state) {
  RunList(state, [] { return gData->ActivateLopendeZakenLijst(); });
}

void BM_LockUnlockSubjectOf30Processes(benchmark::State& state) {
  UseUser(1000);
  for (auto _ : state) {
    QString andere;
    if (!gData->LockSubject(kLockSubject, andere)) state.SkipWithError("lock refused");
    gData->UnLockSubject(kLockSubject, false);
  }
  state.counters["rss_MB"] = static_cast<double>(ProcessWorkingSetSize()) / (1024.0 * 1024.0);
}

BENCHMARK(BM_Tray)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List991)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List992)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List993)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LockUnlockSubjectOf30Processes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  CreateProgramDatabase(dir.path(), QStringLiteral("bench.fdb"));
  FillDatabase();

  {
    TBenchDataModules modules;
    gParent = modules.Parent();
    gData = modules.Data();
    RunBenchmarks(argc, argv);
  }
  CloseProgramDatabase();
  return 0;
}
