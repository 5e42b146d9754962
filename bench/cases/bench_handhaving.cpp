// The enforcement feed's second run (start-up and every F5): 200 inspections
// of 100 subjects with two processes each, already taken in by the first run
// (target: under 50 ms per inspection).
#include <benchmark/benchmark.h>

#include "dmHandhaving.h"
#include "uZavDatabase.h"

namespace {

void Exec(const QString& sql) { ZavDatabase->ExecuteSQLStatement(sql); }

void Vullen() {
  // The benchmark database's rows carry ids of their own: keys from here on
  // lie beyond them.
  for (const char* generator : {"GEN_SUBJECTID", "GEN_PROCESID", "GEN_STATEID", "GEN_CONTROLEID", "GEN_ZAAKID"})
    Exec(QStringLiteral("SET GENERATOR %1 TO 7000000").arg(QLatin1String(generator)));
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

}  // namespace
