// The event calendar on the shell benchmark's program: 31 days holding 500
// events of 100 cases, each with a location, filled: under 150 ms.
#include <benchmark/benchmark.h>

#include <QSpinBox>
#include <QDateEdit>

#include "uEvenementLijst.h"
#include "BenchDatabase.h"
#include "uZavDatabase.h"

namespace {

// The events of one benchmark, removed again when it ends.
struct TEvenementen {
  TEvenementen();
  ~TEvenementen();
  // A copy's destructor would delete the rows while the other object still counts on them.
  TEvenementen(const TEvenementen&) = delete;
  TEvenementen& operator=(const TEvenementen&) = delete;
};

TEvenementen::TEvenementen() {
  // Event i belongs to case 800000 + i mod 100, so five events share each case. It starts i mod 31
  // days after 1 March and ends i mod 4 days later: event 34 runs from 4 to 6 March, and event 30
  // from 31 March into April.
  ZavDatabase->ExecuteSQLStatement(QStringLiteral(
      "execute block as declare i integer = 0; begin while (i < 500) do begin insert into evenement (evenementid, "
      "zaaknr, naam, startdd, einddd, inaanvraag) values (900000 + :i, 800000 + mod(:i, 100), 'Evenement ' || :i, "
      "dateadd(mod(:i, 31) day to date '2024-03-01'), dateadd(mod(:i, 31) + mod(:i, 4) day to date '2024-03-01'), "
      "mod(:i, 2)); i = i + 1; end end"));
  // One location per case, under the same case numbers 800000 to 800099 as the events.
  ZavDatabase->ExecuteSQLStatement(QStringLiteral(
      "execute block as declare i integer = 0; begin while (i < 100) do begin insert into evenementloc "
      "(evenementlocid, zaaknr, straat) values (900000 + :i, 800000 + :i, 'Straat ' || :i); i = i + 1; end end"));
  ZavDatabase->CommitRetaining();
  frmEvenementLijst->resize(1200, 700);
  // With the 31 days below, the period covers every start date inserted above.
  frmEvenementLijst->dtpStartDate->setDate(QDate(2024, 3, 1));
  frmEvenementLijst->numNumberOfDays->setValue(31);
}

TEvenementen::~TEvenementen() {
  // Both ranges include their ends and mirror the inserted keys, so a changed row count must be
  // changed here too.
  ZavDatabase->ExecuteSQLStatement(QStringLiteral("delete from evenement where evenementid between 900000 and 900499"));
  ZavDatabase->ExecuteSQLStatement(QStringLiteral("delete from evenementloc where evenementlocid between 900000 and 900099"));
  ZavDatabase->CommitRetaining();
  // Firebird can clear away deleted rows only once their delete is committed.
  CollectGarbage({QStringLiteral("evenement"), QStringLiteral("evenementloc")});
}

void BM_EvenementenKalenderGevuld(benchmark::State& state) {
  state.counters["goal_ms"] = 150;
  // Made before the loop, so inserting and deleting the rows stays outside the measured time.
  TEvenementen evenementen;
  for (auto _ : state) {
    frmEvenementLijst->VulKalender();
    benchmark::DoNotOptimize(frmEvenementLijst->ZaakList().Count());
  }
}
BENCHMARK(BM_EvenementenKalenderGevuld)->Unit(benchmark::kMillisecond);

}  // namespace
