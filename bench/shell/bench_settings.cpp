// The settings screen on the shell benchmark's program (10,000 companies,
// each with a process of product type 1):
// - the tree of 1,000 settings in 80 groups built, and an area switch that
//   rebuilds it: under 200 ms each;
// - the fees of an area (2,000 rows) copied to the 9 other areas: under 3 s;
// - a process type switched on while 10,000 processes of its product type
//   are idle (10,000 start states written): under 3 s.
#include <benchmark/benchmark.h>

#include <QTreeWidget>

#include "fmLeges.h"
#include "fmManageProces.h"
#include "uInstellingen.h"
#include "uNotify.h"
#include "BenchDatabase.h"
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
  TSettingsRows rows;
  for (auto _ : state) {
    frmInstellingen->BuildTree();
    benchmark::DoNotOptimize(frmInstellingen->tvInstellingen->topLevelItemCount());
  }
}
BENCHMARK(BM_SettingsTreeBuilt)->Unit(benchmark::kMillisecond);

void BM_SettingsAreaSwitch(benchmark::State& state) {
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

void BM_ProcessTypeSwitchedOnForTenThousandProcesses(benchmark::State& state) {
  TSettingsRows rows;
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
    state.counters["states"] = ZavDatabase->CountRecord(QStringLiteral("select count(*) from state where edgenr = 900"), ltDebug);
    ZavDatabase->RollbackRetaining();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ProcessTypeSwitchedOnForTenThousandProcesses)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

namespace {

// "Nieuwe periode" over 20 areas, 33 product types and 150 bye-law modules:
// 3,660 amounts of 0. Target: under 1 s.
void BM_NewFeePeriodForTwentyAreas(benchmark::State& state) {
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
