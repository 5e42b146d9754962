// The settings screen on the shell benchmark's program (10,000 companies,
// each with a process of product type 1):
// - the tree of 1,000 settings in 80 groups built, and an area switch that
//   rebuilds it: under 200 ms each;
// - the fees of an area (2,000 rows) copied to the 9 other areas: under 3 s;
// - a process type switched on while 10,000 processes of its product type
//   are idle (10,000 start states written): under 1 s; with 100,000: under
//   5 s. Each on a database of its own holding just those processes.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "dmDataParent.h"
#include "fmLeges.h"
#include "fmManageProces.h"
#include "uInstellingen.h"
#include "uNotify.h"
#include "uSchrijfPoort.h"
#include "BenchDatabase.h"
#include "uExceptions.h"
#include "uFbEmbedded.h"
#include "uZavDatabase.h"

namespace {

void Exec(const QString& sql) { ZavDatabase->ExecuteSQLStatement(sql); }

// Settings, areas, fees and a switched-off start edge for one benchmark,
// removed again when it ends: every setting the program reads scans the
// settings of area 1, so the benchmarks after these would otherwise read
// with 960 settings more.
class TSettingsRows {
 public:
  TSettingsRows();
  ~TSettingsRows();
  TSettingsRows(const TSettingsRows&) = delete;
  TSettingsRows& operator=(const TSettingsRows&) = delete;

 private:
  int FLeges = 0;
  int FGebied = 0;
  int FModule = 0;
};

TSettingsRows::TSettingsRows() {
  FLeges = ZavDatabase->GetInteger(QStringLiteral("select coalesce(max(legeswid), 0) from legesw"), 0);
  FGebied = ZavDatabase->GetInteger(QStringLiteral("select coalesce(max(gebiedid), 0) from gebied"), 0);
  FModule = ZavDatabase->GetInteger(QStringLiteral("select coalesce(max(apvmoduleid), 0) from apvmodule"), 0);
  Exec(QStringLiteral(
      "execute block as declare g integer = 0; declare i integer; begin while (g < 80) do begin "
      "insert into instelling (instellingid, papaid, naam, waarde, typewaarde) values (50000 + :g, -1, 'groep_' || :g, "
      "'', 'hoofd'); i = 0; while (i < 12) do begin insert into instelling (instellingid, papaid, naam, waarde, "
      "typewaarde) values (60000 + :g * 100 + :i, 50000 + :g, 'instelling_' || :g || '_' || :i || '_ex', 'waarde', "
      "'string'); i = i + 1; end g = g + 1; end end"));
  Exec(QStringLiteral("execute block as declare a integer = 2; begin while (a <= 10) do begin insert into gebied "
                      "(gebiedid, beschrijving) values (:a, 'Gebied ' || :a); a = a + 1; end end"));
  Exec(QStringLiteral("insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) select g.gebiedid * 100000 + "
                      "i.instellingid, g.gebiedid, i.instellingid, i.waarde from instelling i, gebied g where "
                      "i.instellingid >= 50000 and not exists (select 1 from gebiedinst x where x.instellingnr = "
                      "i.instellingid and x.gebiednr = g.gebiedid)"));
  Exec(QStringLiteral("execute block as declare i integer = 0; begin while (i < 2000) do begin insert into legesw "
                      "(legeswid, produkttypenr, apvmodulenr, soortleges, vanaf, gebiednr, waarde) values "
                      "(gen_id(gen_legeswid, 1), mod(:i, 33), 0, mod(:i, 7), '2020-01-01', 1, :i); i = i + 1; end end"));
  Exec(QStringLiteral("insert into step (stepid, description) values (900, 'Start')"));
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, endstepnr, code, dlmessage, groep) values "
                      "(900, 1, 0, 900, 'bench_start', 'Bench (Standaard)', 77)"));
  // The program's rows were made with their own keys.
  ZavDatabase->GetInteger(QStringLiteral("select gen_id(gen_stateid, 100000) from rdb$database"), 0);
  ZavDatabase->CommitRetaining();
  frmInstellingen->ResetGebied();
}

TSettingsRows::~TSettingsRows() {
  // What a benchmark made and did not roll back itself (the areas and
  // bye-law modules of the new fee period) goes with the rest.
  Exec(QStringLiteral("delete from legesw where legeswid > %1").arg(FLeges));
  Exec(QStringLiteral("delete from gebiedinst where instellingnr >= 50000"));
  Exec(QStringLiteral("delete from instelling where instellingid >= 50000"));
  Exec(QStringLiteral("delete from gebied where gebiedid > %1").arg(FGebied));
  Exec(QStringLiteral("delete from apvmodule where apvmoduleid > %1").arg(FModule));
  Exec(QStringLiteral("delete from edge where edgeid = 900"));
  Exec(QStringLiteral("delete from step where stepid = 900"));
  ZavDatabase->CommitRetaining();
  CollectGarbage({QStringLiteral("legesw"), QStringLiteral("gebiedinst"), QStringLiteral("instelling"),
                  QStringLiteral("gebied"), QStringLiteral("apvmodule"), QStringLiteral("edge"), QStringLiteral("step")});
  frmInstellingen->ResetGebied();
}

void BM_SettingsTreeBuilt(benchmark::State& state) {
  state.counters["goal_ms"] = 200;
  TSettingsRows rows;
  for (auto _ : state) {
    frmInstellingen->BuildTree();
    benchmark::DoNotOptimize(frmInstellingen->tvInstellingen->topLevelItemCount());
  }
}
BENCHMARK(BM_SettingsTreeBuilt)->Unit(benchmark::kMillisecond);

void BM_SettingsAreaSwitch(benchmark::State& state) {
  state.counters["goal_ms"] = 200;
  TSettingsRows rows;
  int gebied = 1;
  for (auto _ : state) {
    gebied = gebied == 1 ? 2 : 1;
    frmInstellingen->rgGebiedenClick(gebied);
  }
  frmInstellingen->rgGebiedenClick(1);
}
BENCHMARK(BM_SettingsAreaSwitch)->Unit(benchmark::kMillisecond);

void BM_FeesCopiedToNineAreas(benchmark::State& state) {
  state.counters["goal_ms"] = 3000;
  TSettingsRows rows;
  frmInstellingen->BuildTree();
  frmInstellingen->SelectNodeByID(-112);
  TNotificationRecorder notes;
  for (auto _ : state) {
    notes.Answer(mrYes);
    frmInstellingen->mnuKopieerInstellingClick();
  }
  state.counters["rows"] = ZavDatabase->CountRecord(QStringLiteral("select count(*) from legesw"), ltDebug);
  ZavDatabase->RollbackRetaining();
}
BENCHMARK(BM_FeesCopiedToNineAreas)->Unit(benchmark::kMillisecond)->Iterations(3);

// A database of its own for the process-type switch, ZavDatabase on it
// while the object lives: Processes processes of product type 1, each
// running in another group (a state on an ordinary edge), and the start
// edge of group 77 switched off. The shared database holds the trays'
// 141,000 processes of that type, more than the benchmark names.
class TProcessDatabase {
 public:
  explicit TProcessDatabase(int Processes);
  ~TProcessDatabase();
  TProcessDatabase(const TProcessDatabase&) = delete;
  TProcessDatabase& operator=(const TProcessDatabase&) = delete;

 private:
  QTemporaryDir FFolder;
  QString FShared;
};

TProcessDatabase::TProcessDatabase(int Processes) : FShared(ZavDatabase->DatabaseString()) {
  const QString path = FFolder.filePath(QStringLiteral("processen.fdb"));
  CreateFirebirdDatabase(path, QString(), QString(), false);
  ZavDatabase->CommitRetaining();
  ZavDatabase->DisConnect();
  ZavDatabase->SetDatabaseString(path);
  ZavDatabase->Connect();
  // The new database is made as the program makes one, before anyone acts;
  // the user who then switches the process type on is its administrator.
  const int gebruiker = modDataParent->Gebruikernummer();
  const schrijfpoort::TNamens niemand(0);
  auto script = [](const QString& name) {
    QFile file(QDir(BenchScriptFolder()).filePath(name));
    if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Cannot read %1").arg(file.fileName()));
    return QString::fromUtf8(file.readAll());
  };
  ExecuteSqlScript(*ZavDatabase, script(QStringLiteral("schema.sql")) + QStringLiteral("\nCOMMIT;\n") +
                                     script(QStringLiteral("initial-data.sql")) + QStringLiteral("\nCOMMIT;\n"));
  Exec(QStringLiteral("insert into step (stepid, description) values (900, 'Start')"));
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, endstepnr, code, dlmessage, groep) values "
                      "(900, 1, 0, 900, 'bench_start', 'Bench (Standaard)', 77)"));
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, endstepnr, code, groep) values (901, 1, "
                      "900, 900, 'bench_1', 77)"));
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, endstepnr, code, groep) values (20, 1, 1, "
                      "1, 'dh1_1a-1b', 1)"));
  Exec(QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin "
                      "insert into proces (procesid, subjectnr, produkttypenr, gebruikernr, locked_by) values (:i, :i, "
                      "1, 1, -1); "
                      "insert into state (stateid, procesnr, edgenr, entity) values (:i, :i, 20, :i); "
                      "i = i + 1; end end")
           .arg(Processes));
  ZavDatabase->GetInteger(QStringLiteral("select gen_id(gen_stateid, %1) from rdb$database").arg(Processes), 0);
  if (gebruiker > 0)
    Exec(QStringLiteral("update or insert into gebruiker (gebruikerid, naam, inlognaam, gebruikertype) values (%1, "
                        "'Bench', 'bench%1', 1) matching (gebruikerid)")
             .arg(gebruiker));
  ZavDatabase->CommitRetaining();
}

TProcessDatabase::~TProcessDatabase() {
  try {
    ZavDatabase->RollbackRetaining();
    ZavDatabase->DisConnect();
  } catch (const std::exception&) {
  }
  ZavDatabase->SetDatabaseString(FShared);
  ZavDatabase->Connect();
}

// Goals: 10,000 start states under 1 s, 100,000 under 5 s.
void BM_ProcessTypeSwitchedOnForIdleProcesses(benchmark::State& state) {
  const int processes = int(state.range(0));
  TProcessDatabase database(processes);
  TsfmManageProces* frame = frmInstellingen->sfmManageProces1;
  for (auto _ : state) {
    state.PauseTiming();
    frame->Initialize();
    for (int i = 0; i < frame->lstvProcesses->topLevelItemCount(); ++i)
      if (frame->lstvProcesses->topLevelItem(i)->text(0) == QLatin1String("Bench (Standaard)"))
        frame->lstvProcesses->topLevelItem(i)->setCheckState(0, Qt::Checked);
    state.ResumeTiming();
    frame->Write();
    state.PauseTiming();
    const int states = ZavDatabase->CountRecord(QStringLiteral("select count(*) from state where edgenr = 900"), ltDebug);
    state.counters["states"] = states;
    if (states != processes) state.SkipWithError("wrong number of start states");
    ZavDatabase->RollbackRetaining();
    // A rollback this large leaves the written versions behind: without
    // their removal each later iteration would step over them.
    CollectGarbage({QStringLiteral("state")});
    state.ResumeTiming();
  }
  state.counters["goal_ms"] = processes <= 10000 ? 1000 : 5000;
}
BENCHMARK(BM_ProcessTypeSwitchedOnForIdleProcesses)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

namespace {

// "Nieuwe periode" over 20 areas, 33 product types and 150 bye-law modules:
// 3,660 amounts of 0. Target: under 1 s.
void BM_NewFeePeriodForTwentyAreas(benchmark::State& state) {
  state.counters["goal_ms"] = 1000;
  TSettingsRows rows;
  Exec(QStringLiteral("execute block as declare a integer = 11; begin while (a <= 20) do begin insert into gebied "
                      "(gebiedid, beschrijving) values (:a, 'Gebied ' || :a); a = a + 1; end end"));
  Exec(QStringLiteral("execute block as declare m integer = 1; begin while (m <= 150) do begin insert into apvmodule "
                      "(apvmoduleid, naam) values (:m, 'Module ' || :m); m = m + 1; end end"));
  ZavDatabase->CommitRetaining();
  TsfmLeges* frame = frmInstellingen->sfmLeges1;
  TNotificationRecorder notes;
  for (auto _ : state) {
    notes.AnswerText(QStringLiteral("01-01-2030"));
    frame->cmdNieuwePeriodeClick();
    state.PauseTiming();
    state.counters["rows"] =
        ZavDatabase->CountRecord(QStringLiteral("select count(*) from legesw where vanaf = '2030-01-01'"), ltDebug);
    ZavDatabase->RollbackRetaining();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_NewFeePeriodForTwentyAreas)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
