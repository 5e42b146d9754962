// The person search without conditions over 10,000 more persons: the
// statement, the display names and the list filled, as "Zoek" does; and its
// two parts, the ids and the names.
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QListWidget>

#include "uZavDatabase.h"
#include "uZoekPersoon.h"

// Adds persons 100000 to 109999, with surnames that count down as the ids count up: the first is
// "Achternaam 10000", the last "Achternaam 1". Every third has a prefix and every tenth is marked
// as a legal person. Nothing is committed here; that is left to the caller.
void FillZoekPersoonRows() {
  ZavDatabase->ExecuteSQLStatement(QStringLiteral(
      "execute block as declare i integer = 0; begin while (i < 10000) do begin "
      "insert into persoon (persoonid, achternaam, voornaam, tussenvoegsel, isrechtspersoon, geboortedatum, "
      "geboorteplaats) values (:i + 100000, 'Achternaam ' || (10000 - :i), 'Voornaam', iif(mod(:i, 3) = 0, 'van', ''), "
      "iif(mod(:i, 10) = 0, 1, 0), dateadd(:i day to date '1960-01-01'), 'Dorp'); i = i + 1; end end"));
}

namespace {

// Matches the box ticked in the dialog's benchmark, so the whole and its two parts measure the
// same search.
TZoekPersoonCriteria ZonderVoorwaarden() {
  TZoekPersoonCriteria criteria;
  criteria.OokRechtspersonen = true;
  return criteria;
}

void BM_ZoekPersoonZonderVoorwaarden(benchmark::State& state) {
  TfrmZoekPersoon dialog;
  dialog.chkOokRechtspersonen->setChecked(true);
  for (auto _ : state) dialog.Zoek();
  state.counters["rows"] = dialog.lvPersonen->count();
}

void BM_ZoekPersoonIds(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ZoekPersonen(ZonderVoorwaarden()));
}

void BM_ZoekPersoonNamen(benchmark::State& state) {
  // Fetched before the loop, so that the search for the ids stays out of the time of the names.
  const QList<int> ids = ZoekPersonen(ZonderVoorwaarden());
  for (auto _ : state) benchmark::DoNotOptimize(PersoonNamen(ids));
}

BENCHMARK(BM_ZoekPersoonZonderVoorwaarden)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoekPersoonIds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoekPersoonNamen)->Unit(benchmark::kMillisecond);

}  // namespace
