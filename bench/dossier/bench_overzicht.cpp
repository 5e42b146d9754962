// The process overview of a subject in a history of 200,000 flags of 20,000
// processes over 600 steps (the choice list and the reached steps of the
// latest start), and a company snapshot of 200 persons, 100 premises, 20
// terraces and 100 permits filled into its window. The rows are made on the
// first run of each benchmark, after the database's index statistics were
// taken on the empty schema, as on a real installation.
#include <benchmark/benchmark.h>

#include <QComboBox>

#include "fmDigDossierParent.h"
#include "fmOverzicht.h"
#include "uBedrijfHistory.h"
#include "uZavDatabase.h"

namespace {

constexpr int kSubject = 70001;
constexpr int kProcesBasis = 700000;
constexpr int kSnapshotSubject = 70002;
constexpr int kSnapshot = 70003;

void Exec(const QString& sql) { ZavDatabase->ExecuteSQLStatement(sql); }

void FillOverzicht() {
  static bool gevuld = false;
  if (gevuld) return;
  gevuld = true;
  Exec(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted) values (%1, 'Overzicht', 1, 0)")
           .arg(kSubject));
  // 600 steps, each the end of an edge of the same code; the first ones
  // carry the codes of the first diagram.
  Exec(QStringLiteral(
      "execute block as declare i integer = 0; begin while (i < 600) do begin "
      "insert into step (stepid, code, description) values (800000 + :i, 'dh1_' || :i, 'Stap'); "
      "insert into edge (edgeid, procestypenr, endstepnr, code) values (800000 + :i, 1, 800000 + :i, "
      "iif(:i = 0, 'dh1_5a-5b', 'e' || :i)); i = i + 1; end end"));
  // 20,000 processes, ten of the subject; ten flags each, the first of
  // each process a start.
  Exec(QStringLiteral(
      "execute block as declare p integer = 0; declare f integer; begin while (p < 20000) do begin "
      "insert into proces (procesid, subjectnr, produkttypenr, groepnr) values (%1 + :p, iif(:p < 10, %2, 80000 + "
      ":p), 1, 0); f = 0; while (f < 10) do begin insert into vlaghistorie (vlaghistorieid, procesnr, code, datum) "
      "values (1000000 + :p * 10 + :f, %1 + :p, iif(:f = 0, 'dh1_5a-5b', 'e' || mod(:p * 7 + :f, 600)), "
      "dateadd(:p * 10 + :f minute to timestamp '2020-01-01 00:00')); f = f + 1; end p = p + 1; end end")
           .arg(kProcesBasis)
           .arg(kSubject));
  ZavDatabase->CommitRetaining();
}

void FillSnapshot() {
  static bool gevuld = false;
  if (gevuld) return;
  gevuld = true;
  Exec(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted) values (%1, 'Momentopname', 1, 0)")
           .arg(kSnapshotSubject));
  Exec(QStringLiteral("insert into ges_bedrijf (ges_bedrijfid, naam, snapshotdd, plaats, stadsdeel) values (%1, "
                      "'Momentopname', '2024-03-15', 'Dorp', 'Centrum')")
           .arg(kSnapshot));
  Exec(QStringLiteral(
      "execute block as declare i integer = 0; begin while (i < 200) do begin "
      "insert into ges_persoon (ges_persoonid, ges_bedrijfnr, isrechtspersoon, achternaam, voornaam, telefoonnummer) "
      "values (70000 + :i, %1, iif(mod(:i, 10) = 0, 1, 0), 'Achternaam ' || :i, 'Voornaam', '010-' || :i); "
      "if (i < 100) then begin "
      "insert into ges_lok (ges_lokid, ges_bedrijfnr, nummer, beschrijving, oppervlakte, hoogte) values "
      "(70000 + :i, %1, :i, 'Ruimte ' || :i, 1000 + :i, 250); "
      "insert into ges_vergunning (ges_vergunningid, ges_bedrijfnr, produkttype, zaaknr, verleningdatum, pad) values "
      "(70000 + :i, %1, 'Drank en Horeca', :i, dateadd(:i day to date '2020-01-01'), 'docs/v' || :i || '.pdf'); end "
      "if (i < 20) then insert into ges_terras (ges_terrasid, ges_bedrijfnr, nummer, beschrijving, lengte, breedte, "
      "oppervlakte) values (70000 + :i, %1, :i, 'Terras ' || :i, 500, 400, 200000); "
      "i = i + 1; end end")
           .arg(kSnapshot));
  ZavDatabase->CommitRetaining();
}

void BM_OverzichtUpdateUI(benchmark::State& state) {
  FillOverzicht();
  TsfmOverzicht frame;
  frame.Initialize();
  for (auto _ : state) {
    frame.UpdateUI(kSubject);
    benchmark::DoNotOptimize(frame.cbxKeuze->count());
  }
  frame.Finalize();
}

void BM_OverzichtSelectProces(benchmark::State& state) {
  FillOverzicht();
  TsfmOverzicht frame;
  frame.Initialize();
  frame.UpdateUI(kSubject);
  for (auto _ : state) frame.SelectProces(0);
  frame.Finalize();
}

void BM_MomentopnameVenster(benchmark::State& state) {
  FillSnapshot();
  for (auto _ : state) {
    TfrmBedrijfHistory venster;
    venster.SetSubjectID(kSnapshotSubject);
    venster.SetGesBedrijfID(kSnapshot);
    venster.UpdateUI();
    benchmark::DoNotOptimize(venster.lstvVergunningen->topLevelItemCount());
  }
}

}  // namespace

BENCHMARK(BM_OverzichtUpdateUI)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverzichtSelectProces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MomentopnameVenster)->Unit(benchmark::kMillisecond);
