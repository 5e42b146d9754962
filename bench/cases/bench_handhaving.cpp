// Enforcement: the feed's second run (start-up and every F5) over 200
// inspections of 100 subjects with two processes each, already taken in by
// the first run (target: under 50 ms per inspection); and the enforcement
// tab of a company with 200 inspections of 3 violations and 1 measure each
// (target: under 500 ms); and the tap exemption dialog prepared with 5,000
// earlier tap exemptions to offer (target: under 300 ms).
#include <benchmark/benchmark.h>

#include <QComboBox>

#include <QTreeWidget>
#include <tuple>

#include "BenchDatabase.h"
#include "dmHandhaving.h"
#include "fmHandHaving.h"
#include "uMaakTapOntheffing.h"
#include "uZavDatabase.h"

namespace {

void Exec(const QString& sql) { ZavDatabase->ExecuteSQLStatement(sql); }

// The benchmark database keeps rows of earlier runs, some with ids of their
// own: the generator moves past the highest id in use.
void VoorbijHoogste(const char* Generator, const char* Tabel, const char* Kolom) {
  const int hoogste = ZavDatabase->GetInteger(
      QStringLiteral("select coalesce(max(%1), 0) from %2").arg(QLatin1String(Kolom), QLatin1String(Tabel)), 0);
  const int huidig = ZavDatabase->GetInteger(
      QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(QLatin1String(Generator)), 0);
  if (huidig < hoogste) {
    Exec(QStringLiteral("SET GENERATOR %1 TO %2").arg(QLatin1String(Generator)).arg(hoogste));
    ZavDatabase->CommitRetaining();
  }
}

void Vullen() {
  for (const auto& [generator, tabel, kolom] :
       {std::tuple{"GEN_SUBJECTID", "SUBJECT", "SUBJECTID"}, std::tuple{"GEN_PROCESID", "PROCES", "PROCESID"},
        std::tuple{"GEN_CONTROLEID", "CONTROLE", "CONTROLEID"}, std::tuple{"GEN_EDGEID", "EDGE", "EDGEID"}})
    VoorbijHoogste(generator, tabel, kolom);
  const int edge = ZavDatabase->GetAnyID(QStringLiteral("GEN_EDGEID"));
  Exec(QStringLiteral("insert into edge (edgeid, code) values (%1, 'hh2_0b-1')").arg(edge));
  Exec(QStringLiteral("insert into edgestatelist (edgenr, statelistnr) values (%1, 12)").arg(edge));
  Exec(QStringLiteral(
      "execute block as declare i integer = 0; declare s integer; begin "
      "while (i < 100) do begin s = gen_id(gen_subjectid, 1); "
      "insert into subject (subjectid, naam, gebiednr, deleted, rolgelijk) values (:s, 'Bench', 1, 0, 1); "
      "insert into proces (procesid, subjectnr, produkttypenr, groepnr, zaaknr) values (gen_id(gen_procesid, 1), :s, 1, 0, 0); "
      "insert into proces (procesid, subjectnr, produkttypenr, groepnr, zaaknr) values (gen_id(gen_procesid, 1), :s, 3, 0, 0); "
      "insert into controle (controleid, subjectnr, controledd, status) values (gen_id(gen_controleid, 1), :s, "
      "'2024-03-01 10:00', 'nieuw'); "
      "insert into controle (controleid, subjectnr, controledd, status) values (gen_id(gen_controleid, 1), :s, "
      "'2024-03-08 10:00', 'nieuw'); "
      "i = i + 1; end end"));
  ZavDatabase->CommitRetaining();
}

void BM_HandhavingFeedTweedeRonde(benchmark::State& state) {
  state.counters["goal_ms"] = 200 * 50;  // per iteration: 50 ms for each of the 200 inspections
  // The inspections and what the feed makes of them go when the call ends.
  TBenchRows rows;
  Vullen();
  TmodHandhaving feed;
  feed.DoHandhavingUpdate(1);
  for (auto _ : state) feed.DoHandhavingUpdate(1);
  // Per inspection: the time divided by the items.
  state.SetItemsProcessed(state.iterations() * 200);
  state.counters["processen19"] =
      ZavDatabase->GetInteger(QStringLiteral("select count(*) from proces where produkttypenr = 19"), 0);
}

BENCHMARK(BM_HandhavingFeedTweedeRonde)->Unit(benchmark::kMillisecond);

void BM_HandhavingBevindingen(benchmark::State& state) {
  state.counters["goal_ms"] = 500;
  // Google Benchmark calls this more than once: the rows are made for each
  // call and go when it ends.
  TBenchRows rows;
  const int bedrijf = [] {
    for (const auto& [generator, tabel, kolom] :
         {std::tuple{"GEN_SUBJECTID", "SUBJECT", "SUBJECTID"}, std::tuple{"GEN_BEDRIJFID", "BEDRIJF", "BEDRIJFID"},
          std::tuple{"GEN_CONTROLEID", "CONTROLE", "CONTROLEID"}, std::tuple{"GEN_OVERTREDINGID", "OVERTREDING", "OVERTREDINGID"},
          std::tuple{"GEN_BESTMAATREGELOSTVID", "BESTMAATREGELOSTV", "BESTMAATREGELOSTVID"}})
      VoorbijHoogste(generator, tabel, kolom);
    const int subject = ZavDatabase->GetAnyID(QStringLiteral("GEN_SUBJECTID"));
    const int bedrijf = ZavDatabase->GetAnyID(QStringLiteral("GEN_BEDRIJFID"));
    Exec(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted, rolgelijk) values (%1, 'Bench', 1, 0, 1)")
             .arg(subject));
    Exec(QStringLiteral("insert into bedrijf (bedrijfid, subjectnr, naam) values (%1, %2, 'Bench')").arg(bedrijf).arg(subject));
    Exec(QStringLiteral(
             "execute block as declare i integer = 0; declare j integer; declare c integer; begin "
             "while (i < 200) do begin c = gen_id(gen_controleid, 1); "
             "insert into controle (controleid, subjectnr, controledd, status, controleinstantie) values (:c, %1, "
             "dateadd(:i day to timestamp '2023-01-01 21:00'), 'afgehandeld', 'Politie'); j = 0; "
             "while (j < 3) do begin insert into overtreding (overtredingid, subjectnr, controlenr, trede, "
             "overtredingtypenr, afhandeling, opmerking) values (gen_id(gen_overtredingid, 1), %1, :c, :j + 1, 1, "
             "'brief', 'opmerking'); j = j + 1; end "
             "insert into bestmaatregelostv (bestmaatregelostvid, subjectnr, maatregelnr, overtredingtypenr, controlenr) "
             "values (gen_id(gen_bestmaatregelostvid, 1), %1, 1, 1, :c); i = i + 1; end end")
             .arg(subject));
    ZavDatabase->CommitRetaining();
    return bedrijf;
  }();
  TsfmHandhaving frame;
  frame.resize(700, 300);
  frame.SetBedrijfID(bedrijf);
  for (auto _ : state) frame.UpdateUI();
  state.counters["rijen"] = frame.lstvConstateringen->topLevelItemCount();
}

BENCHMARK(BM_HandhavingBevindingen)->Unit(benchmark::kMillisecond);

void BM_TapOntheffingVoorbereiden(benchmark::State& state) {
  state.counters["goal_ms"] = 300;
  // Google Benchmark calls this more than once: the rows are made for each
  // call and go when it ends.
  TBenchRows rows;
  const int subject = [] {
    for (const auto& [generator, tabel, kolom] :
         {std::tuple{"GEN_SUBJECTID", "SUBJECT", "SUBJECTID"}, std::tuple{"GEN_ZAAKID", "ZAAK", "ZAAKID"},
          std::tuple{"GEN_ONTHEFFINGID", "ONTHEFFING", "ONTHEFFINGID"}, std::tuple{"GEN_PROCESID", "PROCES", "PROCESID"}})
      VoorbijHoogste(generator, tabel, kolom);
    const int eerder = ZavDatabase->GetAnyID(QStringLiteral("GEN_SUBJECTID"));
    const int subject = ZavDatabase->GetAnyID(QStringLiteral("GEN_SUBJECTID"));
    for (int s : {eerder, subject})
      Exec(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted, rolgelijk) values (%1, 'Bench', 1, 0, 1)")
               .arg(s));
    Exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr, zaaknr) values "
                        "(gen_id(gen_procesid, 1), %1, 9, 0, 0)")
             .arg(subject));
    Exec(QStringLiteral(
             "execute block as declare i integer = 0; declare z integer; begin "
             "while (i < 5000) do begin z = gen_id(gen_zaakid, 1); "
             "insert into zaak (zaakid, subjectnr, produkttypenr, registratienummer) values (:z, %1, 9, 'T/' || :i); "
             "insert into tapontheffing (zaaknr, registratienummer) values (:z, 'T/' || :i); "
             "insert into ontheffing (ontheffingid, subjectnr, typeontheffingnr, zaaknr, beschrijving, datumverlening) "
             "values (gen_id(gen_ontheffingid, 1), %1, 6, :z, 'Tap ' || :i, dateadd(:i minute to timestamp "
             "'2020-01-01 10:00')); i = i + 1; end end")
             .arg(eerder));
    ZavDatabase->CommitRetaining();
    return subject;
  }();
  for (auto _ : state) {
    TfrmMaakTapOntheffing dialog;
    if (!dialog.Bereid(subject)) {
      state.SkipWithError("the dialog was not prepared");
      break;
    }
    state.counters["keuzes"] = dialog.cbxTapOntheffing->count();
  }
}

BENCHMARK(BM_TapOntheffingVoorbereiden)->Unit(benchmark::kMillisecond);

}  // namespace
