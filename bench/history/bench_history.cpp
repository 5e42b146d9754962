// Snapshot and restore of a large company dossier: 50 premises, 20 terraces
// (each with two days of hours), 200 documents, 100 roles, plus a week of
// opening and serving hours, exemptions, gaming machines and permits with
// appendices. Each iteration takes the application snapshot and restores
// it, then rolls back (untimed) so every iteration starts from the same
// dossier. The counters give the statements, queries and generator calls of
// one iteration.
#include <benchmark/benchmark.h>

#include <memory>

#include "AppModules.h"
#include "BenchDatabase.h"
#include "dmData.h"
#include "dmHistory.h"
#include "qvdblib.h"
#include "uFbBaseDatabase.h"
#include "uFbEmbedded.h"
#include "uLog.h"
#include "uZavDatabase.h"

namespace {

// Builds one company dossier with plain SQL, commits it, and then times a snapshot followed by a
// restore of that dossier. BuildCompany stores the new subject's id in gSubject and SaveAndRestore
// reads it, so the company must be built before a benchmark runs. Because the dossier is
// committed, the rollback after an iteration undoes only what that iteration wrote. The statement
// counters come from a separate pass ahead of the timed loop.
int gSubject = -1;

void Exec(const QString& sql) { ZavDatabase->ExecuteSQLStatement(sql); }
// Firebird generators stand outside transactions, so a rollback does not give back the numbers
// drawn; ids keep rising from one iteration to the next.
int NewId(const char* generator) { return ZavDatabase->GetAnyID(QString::fromLatin1(generator)); }

// Inserts parent rows before the rows that refer to them, keeping an id in a local only where
// later rows need it. The doubled quotes are SQL escapes: the stored name is Cafe 't Hoekje.
void BuildCompany() {
  gSubject = NewId("GEN_SUBJECTID");
  Exec(QStringLiteral("insert into subject (subjectid, gebiednr, naam, org_naam, deleted, rolgelijk) values (%1, 1, "
                      "'Cafe ''t Hoekje', 'Cafe ''t Hoekje', 0, 1)")
           .arg(gSubject));
  const int bedrijf = NewId("GEN_BEDRIJFID");
  Exec(QStringLiteral("insert into bedrijf (bedrijfid, subjectnr, naam, handelsnaam, straatnaam, straatnummer, plaats, "
                      "post_straatnaam, telefoonnummer, kvkinschrijfdatum) values (%1, %2, 'Cafe ''t Hoekje', 'Hoekje', "
                      "'Markt', 12, 'Den Bosch', 'Postweg', '073-1234', cast('01-Feb-2020' as timestamp))")
           .arg(bedrijf)
           .arg(gSubject));
  const int proces = NewId("GEN_PROCESID");
  Exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr, iscopy) values (%1, %2, 1, 0, 0)")
           .arg(proces)
           .arg(gSubject));
  // QString::arg fills every occurrence of a marker, so %3 supplies both the number and the text:
  // i = 7 gives nummer 7 and 'Ruimte 7'.
  for (int i = 1; i <= 50; ++i)
    Exec(QStringLiteral("insert into lokaliteit (lokaliteitid, bedrijfnr, nummer, beschrijving, oppervlakte, hoogte, "
                        "controledatum, toelichtinghoogte) values (%1, %2, %3, 'Ruimte %3', 40, 3, cast('01-Feb-2020' as "
                        "timestamp), 'Zo''n hoogte')")
             .arg(NewId("GEN_LOKALITEITID"))
             .arg(bedrijf)
             .arg(i));
  for (int i = 1; i <= 20; ++i) {
    // Kept in a local because both rows of hours below refer to this terrace; 20 terraces give 40
    // such rows.
    const int terras = NewId("GEN_TERRASID");
    Exec(QStringLiteral("insert into terras (terrasid, bedrijfnr, nummer, beschrijving, lengte, breedte, oppervlakte, openvan, "
                        "opentot) values (%1, %2, %3, 'Terras %3', 4, 5, 20, cast('01-Apr-2024' as timestamp), "
                        "cast('01-Oct-2024' as timestamp))")
             .arg(terras)
             .arg(bedrijf)
             .arg(i));
    for (int dag = 1; dag <= 2; ++dag)
      Exec(QStringLiteral("insert into terrasoptijden (terrasoptijdenid, terrasnr, dag, van1, tot1) values (%1, %2, %3, "
                          "'10:00', '23:00')")
               .arg(NewId("GEN_TERRASOPTIJDENID"))
               .arg(terras)
               .arg(dag));
  }
  for (int dag = 1; dag <= 7; ++dag) {
    Exec(QStringLiteral("insert into bedrijfoptijden (bedrijfoptijdenid, bedrijfnr, dag, van1, tot1) values (%1, %2, %3, "
                        "'10:00', '02:00')")
             .arg(NewId("GEN_BEDRIJFOPTIJDENID"))
             .arg(bedrijf)
             .arg(dag));
    Exec(QStringLiteral("insert into schenktijden (schenktijdenid, bedrijfnr, dag, van, tot, vanvoor, totna) values (%1, %2, "
                        "%3, '10:00', '02:00', 'voor', 'na')")
             .arg(NewId("GEN_SCHENKTIJDENID"))
             .arg(bedrijf)
             .arg(dag));
  }
  // 50 persons with a role under each of two product types make the 100 roles. The role number i %
  // 5 + 3 runs from 3 to 7: i = 4 gives 7, i = 5 gives 3.
  for (int i = 1; i <= 50; ++i) {
    const int persoon = NewId("GEN_PERSOONID");
    Exec(QStringLiteral("insert into persoon (persoonid, achternaam) values (%1, 'Persoon %2')").arg(persoon).arg(i));
    for (const int produktType : {1, 3})
      Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr, startdd) values (%1, %2, %3, %4, "
                          "cast('01-Feb-2020' as date))")
               .arg(persoon)
               .arg(gSubject)
               .arg(produktType)
               .arg(i % 5 + 3));
  }
  // All documents hang on the one process made above. %4 fills both name and path, so i = 7 gives
  // 'Brief 7' and 'docs/brief7.doc'.
  for (int i = 1; i <= 200; ++i)
    Exec(QStringLiteral("insert into document (documentid, subjectnr, procesnr, produkttypenr, stapnr, naam, beschrijving, "
                        "datum, pad) values (%1, %2, %3, 1, 1, 'Brief %4', 'Brief aan ''t Hoekje', cast('01-Feb-2020' as "
                        "timestamp), 'docs/brief%4.doc')")
             .arg(NewId("GEN_DOCUMENTID"))
             .arg(gSubject)
             .arg(proces)
             .arg(i));
  // Inserted once, ahead of the loop, because all five exemptions point to this type by its fixed
  // id 40.
  Exec(QStringLiteral("insert into typeontheffing (typeontheffingid, produkttypenr, beschrijving) values (40, 20, 'Nacht')"));
  for (int i = 1; i <= 5; ++i) {
    Exec(QStringLiteral("insert into ontheffing (ontheffingid, subjectnr, typeontheffingnr, beschrijving) values (%1, %2, 40, "
                        "'Ontheffing %3')")
             .arg(NewId("GEN_ONTHEFFINGID"))
             .arg(gSubject)
             .arg(i));
    Exec(QStringLiteral("insert into speelauto (speelautoid, bedrijfnr, speelautotypenr, serienummer) values (%1, %2, 1, "
                        "'S-%3')")
             .arg(NewId("GEN_SPEELAUTOID"))
             .arg(bedrijf)
             .arg(i));
    // The case number ties a permit to its appendix: it goes into the permit's zaaknr and the
    // appendix's verg_zaaknr, while the appendix's own zaaknr stays 0.
    const int zaak = NewId("GEN_ZAAKID");
    Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, zaaknr, produkttypenr, verleningdatum) values (%1, "
                        "%2, %3, 1, cast('01-Feb-2020' as timestamp))")
             .arg(NewId("GEN_VERGUNNINGID"))
             .arg(gSubject)
             .arg(zaak));
    Exec(QStringLiteral("insert into aanhangsel (aanhangselid, zaaknr, verg_zaaknr, volgnummer) values (%1, 0, %2, 1)")
             .arg(NewId("GEN_AANHANGSELID"))
             .arg(zaak));
  }
  // Without this commit the first RollbackRetaining would remove the company together with the
  // changes of the iteration.
  ZavDatabase->CommitRetaining();
}

// Snapshot first, so that the restore has the state just saved to work from. Nothing is committed
// or rolled back here; that is left to the caller, which must roll back before the next call to
// start from the same dossier.
void SaveAndRestore() {
  modHistory->SaveToHistoryForAanvraag(gSubject, -1, false);
  modHistory->RestoreHistory(gSubject, false);
}

void BM_SaveAndRestoreCompany(benchmark::State& state) {
  // Counts one pass outside the timed loop, so the counters do not grow with the number of
  // iterations. The pass ends with its own rollback, which leaves the dossier as committed for the
  // first timed iteration.
  TStatementCounter memo;
  memo.Count([] {
    SaveAndRestore();
    ZavDatabase->RollbackRetaining();
  });
  for (auto _ : state) {
    SaveAndRestore();
    // The clock stands still during the rollback, so the time covers only the snapshot and the
    // restore.
    state.PauseTiming();
    ZavDatabase->RollbackRetaining();
    state.ResumeTiming();
  }
  // Plain counters are reported as set, not divided by the iterations, which fits figures that
  // already describe a single pass.
  state.counters["statements"] = memo.Statements;
  state.counters["queries"] = memo.Queries;
  state.counters["ids"] = memo.Ids;
}

BENCHMARK(BM_SaveAndRestoreCompany)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunDataBenchmarks(argc, argv, QStringLiteral("history.fdb"), [&](TBenchDataModules&) {
    // A local of the lambda, so it is constructed before the company is built and lives until the
    // benchmarks have run.
    TAppModules history(TAppModules::amHistory);
    BuildCompany();
    RunBenchmarks(argc, argv);
  });
}
