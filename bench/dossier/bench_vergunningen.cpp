// The permits list of a subject with 500 permits, each with its case and
// one annex with a case of its own, filled as the dossier fills it.
#include <benchmark/benchmark.h>

#include <QTreeWidget>

#include "fmVergunningenLijst.h"
#include "uZavDatabase.h"

namespace {

// Ties the rows made by FillVergunningenRows to the frame being measured; if the two used
// different ids, the list would not show those rows.
constexpr int kSubject = 80050;

void Exec(const QString& sql) { ZavDatabase->ExecuteSQLStatement(sql); }

void BM_VergunningenLijst(benchmark::State& state) {
  TsfmVergunningenLijst frame;
  frame.SetSubjectID(kSubject);
  frame.Initialize();
  // Only the refill is timed; creating and initializing the frame stay outside the loop, and each
  // later pass fills a frame that was filled before.
  for (auto _ : state) frame.UpdateUI(false);
  state.counters["rows"] = frame.lstvVergunningen->topLevelItemCount();
  frame.Finalize();
}

BENCHMARK(BM_VergunningenLijst)->Unit(benchmark::kMillisecond);

}  // namespace

// Has external linkage so that code outside this file can call it. The ids are fixed and nothing
// guards against a second call, which would insert the same ids again.
void FillVergunningenRows() {
  Exec(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted) values (%1, 'Vergunningen', 1, 0)")
           .arg(kSubject));
  // One arg() call replaces every %1 with the subject. For i = 7: cases 100007 (V-7) and 200007
  // (A-7), permit 100007 of product type 7 mod 5 + 1 = 3, granted 2020-01-08, and annex 100007,
  // which has case 200007 as its own and points to the permit's case through verg_zaaknr.
  Exec(QStringLiteral(
      "execute block as declare i integer = 0; begin while (i < 500) do begin "
      "insert into zaak (zaakid, subjectnr, produkttypenr, registratienummer) values (100000 + :i, %1, 1, 'V-' || :i); "
      "insert into zaak (zaakid, subjectnr, produkttypenr, registratienummer) values (200000 + :i, %1, 1, 'A-' || :i); "
      "insert into vergunning (vergunningid, subjectnr, produkttypenr, apvmodulenr, zaaknr, verleningdatum, "
      "geldigheidsdatum, pad) values (100000 + :i, %1, mod(:i, 5) + 1, -1, 100000 + :i, dateadd(:i day to date "
      "'2020-01-01'), dateadd(:i day to date '2030-01-01'), 'vergunning' || :i || '.pdf'); "
      "insert into aanhangsel (aanhangselid, zaaknr, verg_zaaknr, volgnummer, verleningdatum, pad) values (100000 + :i, "
      "200000 + :i, 100000 + :i, 1, dateadd(:i day to date '2021-01-01'), 'aanhangsel' || :i || '.pdf'); "
      "i = i + 1; end end")
           .arg(kSubject));
  ZavDatabase->CommitRetaining();
}
