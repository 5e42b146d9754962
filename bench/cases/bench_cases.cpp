// The case screens: the case list of a subject with 2,000 cases (read in
// two runs of ids and merged by decision date), and the history of a
// person who has a role at 200 company subjects, each with its role
// history and a snapshot, and its refusal and enforcement case lists. The
// person search's benchmarks are in bench_zoekpersoon.cpp.
#include <benchmark/benchmark.h>

#include <QTreeWidget>

#include "AppModules.h"
#include "BenchDatabase.h"
#include "dmZAVIniFile.h"
#include "fmPersoonHistorie.h"
#include "fmZaakOverzicht.h"
#include "uZavDatabase.h"

// The rows of the person search's benchmarks (bench_zoekpersoon.cpp).
void FillZoekPersoonRows();

namespace {

constexpr int kZakenSubject = 1;
constexpr int kPersoon = 1;

void Exec(const QString& sql) { ZavDatabase->ExecuteSQLStatement(sql); }

void FillDatabase() {
  Exec(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted) values (%1, 'Groot', 1, 0)")
           .arg(kZakenSubject));
  // 2,000 cases, every fourth undecided.
  Exec(QStringLiteral(
      "execute block as declare i integer = 0; begin while (i < 2000) do begin "
      "insert into zaak (zaakid, subjectnr, produkttypenr, besluitdd, besluit, fasebeschrijving, zaaktype, "
      "registratienummer) values (:i + 1, %1, mod(:i, 5) + 1, iif(mod(:i, 4) = 0, null, "
      "dateadd(:i day to date '2015-01-01')), 'verleend', 'klaar', 'T', 'R-' || :i); i = i + 1; end end")
           .arg(kZakenSubject));
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voornaam, sofinummer) values (%1, 'Dijk', 'Jan', "
                      "'123456782')")
           .arg(kPersoon));
  // 200 company subjects with a current role, a role in the history and a
  // snapshot role of the person, and ten enforcement cases each.
  Exec(QStringLiteral(
      "execute block as declare i integer = 0; declare s integer; declare j integer; begin while (i < 200) do begin "
      "s = :i + 100; "
      "insert into subject (subjectid, naam, org_naam, straat, plaats, gebiednr, deleted) values (:s, 'S' || :i, "
      "'Subject ' || :i, 'Straat', 'Plaats', 1, 0); "
      "insert into bedrijf (bedrijfid, subjectnr, naam) values (:s, :s, 'B' || :i); "
      "insert into ges_bedrijf (ges_bedrijfid, bedrijfnr) values (:s, :s); "
      "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr, startdd) values (%1, :s, 1, 3, "
      "date '2010-01-01'); "
      "insert into ges_rolpersoon (persoonnr, bedrijfnr, produkttypenr, rolnr, startdd, einddd) values (%1, :s, 1, 4, "
      "date '2005-01-01', date '2009-12-31'); "
      "insert into ges_rolpersoon (persoonnr, ges_bedrijfnr, produkttypenr, rolnr, startdd) values (%1, :s, 1, 3, "
      "date '2010-01-01'); "
      "j = 0; while (j < 10) do begin "
      "insert into zaak (zaakid, subjectnr, produkttypenr, besluitdd) values (10000 + :i * 10 + :j, :s, 19, "
      "dateadd(:j * 400 day to date '2004-01-01')); j = j + 1; end "
      "i = i + 1; end end")
           .arg(kPersoon));
  FillZoekPersoonRows();
  ZavDatabase->CommitRetaining();
}

void BM_ZaakOverzicht2000(benchmark::State& state) {
  TsfmZaakOverzicht frame;
  frame.SetSubjectID(kZakenSubject);
  for (auto _ : state) frame.UpdateUI(zotSubject);
  state.counters["rows"] = frame.lstvZaken->topLevelItemCount();
}

void BM_PersoonHistorie200(benchmark::State& state) {
  TsfmPersoonHistorie frame;
  frame.SetPersoonID(kPersoon);
  for (auto _ : state) frame.UpdateUI();
  state.counters["subjects"] = frame.lstvSubjecten->topLevelItemCount();
  state.counters["handhaving"] = frame.sfmZaakOverzichtHandhaving->lstvZaken->topLevelItemCount();
}

BENCHMARK(BM_ZaakOverzicht2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PersoonHistorie200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  TBenchProgram program(argc, argv, QStringLiteral("bench.fdb"), TBenchProgram::Widgets);
  FillDatabase();
  TBenchDataModules modules;
  TAppModules ini(TAppModules::amIniFile);
  RunBenchmarks(argc, argv);
  return 0;
}
