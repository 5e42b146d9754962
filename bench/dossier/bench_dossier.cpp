// The dossier's lists: the persons list of a subject with 200 persons and
// the fee list of a subject with 500 fees whose amounts are computed (each
// reads its unit amount), filled into their list views as the dossier does.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "BenchDatabase.h"
#include "dmPersoonLib.h"
#include "dmZAVIniFile.h"
#include "fmDigDossierParent.h"
#include "uZavDatabase.h"

namespace {

constexpr int kPersonenSubject = 1;
constexpr int kLegesSubject = 2;

void Exec(const QString& sql) { ZavDatabase->ExecuteSQLStatement(sql); }

void FillDatabase() {
  for (const int subject : {kPersonenSubject, kLegesSubject})
    Exec(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted) values (%1, 'Subject %1', 1, 0)")
             .arg(subject));
  // 200 persons with two roles each, every tenth a legal person.
  Exec(QStringLiteral(
      "execute block as declare i integer = 0; begin while (i < 200) do begin "
      "insert into persoon (persoonid, achternaam, voornaam, tussenvoegsel, naam, isrechtspersoon, isgevaarlijk, "
      "telefoonnummer) values (:i + 1, 'Achternaam ' || (200 - :i), 'Voornaam', iif(mod(:i, 3) = 0, 'van', ''), "
      "'B.V. ' || :i, iif(mod(:i, 10) = 0, 1, 0), iif(mod(:i, 7) = 0, 1, 0), '010-' || :i); "
      "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (:i + 1, %1, 1, mod(:i, 8) + 3); "
      "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (:i + 1, %1, 1, mod(:i, 3)); "
      "i = i + 1; end end")
           .arg(kPersonenSubject));
  // 500 attendance fees over varying periods without a stored amount, ten
  // cases, ten unit amounts.
  Exec(QStringLiteral(
      "execute block as declare i integer = 0; begin while (i < 10) do begin "
      "insert into legesw (legeswid, produkttypenr, soortleges, gebiednr, vanaf, waarde) values "
      "(:i + 1, 5, 1, 1, dateadd(:i * 100 day to date '2000-01-01'), 10000 + :i); "
      "insert into zaak (zaakid, subjectnr, registratienummer) values (:i + 1, %1, 'AW-' || :i); "
      "i = i + 1; end end")
           .arg(kLegesSubject));
  Exec(QStringLiteral("insert into legesnaam (produkttypenr, soortleges, naam) values (5, 1, 'Jaarleges')"));
  Exec(QStringLiteral(
      "execute block as declare i integer = 0; begin while (i < 500) do begin "
      "insert into leges (legesid, subjectnr, produkttypenr, soortleges, periodestart, periodeeind, aantal, waarde, "
      "betaald, zaaknr) values (:i + 1, %1, 5, 1, dateadd(:i day to date '2000-01-01'), "
      "dateadd(:i + mod(:i, 400) day to date '2000-01-01'), mod(:i, 4) + 1, 0, mod(:i, 2), mod(:i, 10) + 1); "
      "i = i + 1; end end")
           .arg(kLegesSubject));
  ZavDatabase->CommitRetaining();
}

void BM_PersonenList(benchmark::State& state) {
  TsfmDigDossierParent frame;
  frame.SetSubjectID(kPersonenSubject);
  TDossierListView list;
  TsfmDigDossierParent::AddPersonenColumns(&list);
  for (auto _ : state) frame.UpdateUIPersonenList(1, &list, -1, true);
  state.counters["rows"] = list.topLevelItemCount();
}

void BM_LegesList(benchmark::State& state) {
  TsfmDigDossierParent frame;
  frame.SetSubjectID(kLegesSubject);
  TDossierListView list;
  TsfmDigDossierParent::AddLegesColumns(&list);
  for (auto _ : state) frame.UpdateUILegesList(&list);
  state.counters["rows"] = list.topLevelItemCount();
}

BENCHMARK(BM_PersonenList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LegesList)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  GlobalLog->SetLogTypes({ltError});
  GlobalLog->SetLogToFile(false);
  QTemporaryDir dir;
  CreateProgramDatabase(dir.path(), QStringLiteral("bench.fdb"));
  FillDatabase();
  {
    TBenchDataModules modules;
    TmodZavIniFile ini;
    modZavIniFile = &ini;
    TmodPersoonLib persoonLib;
    modPersoonLib = &persoonLib;
    RunBenchmarks(argc, argv);
    modPersoonLib = nullptr;
    modZavIniFile = nullptr;
  }
  CloseProgramDatabase();
  return 0;
}
