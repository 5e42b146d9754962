// The administration dialogs on the running program: the property-owner
// register's list of 5,000 owners, without and with a filter (target: under
// 100 ms each), and saving a user with 1,000 rights (target: under 300 ms).
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

#include "uFilterPandeigenaars.h"
#include "uGebruiker.h"
#include "uPandeigenaars.h"
#include "BenchDatabase.h"
#include "uZavDatabase.h"

namespace {

// Fills the program's database with bench rows and drives the administration dialogs by calling
// their handlers directly. Each benchmark creates a TRijen before it touches a dialog, so the rows
// are committed by the time the dialog reads them, and they are deleted when the function ends,
// also on an early return. Constructor and destructor share fixed ids and a name prefix, so a
// change to one needs the same change in the other.
constexpr int kEigenaars = 5000;
constexpr int kRechten = 1000;

// The owners, rights, department and user of one benchmark, removed again
// when it ends so that the benchmarks after it find the program's database
// as before.
class TRijen {
 public:
  TRijen();
  ~TRijen();
  // A copy would delete the shared rows in its destructor while the original was still in use.
  TRijen(const TRijen&) = delete;
  TRijen& operator=(const TRijen&) = delete;
};

TRijen::TRijen() {
  // 7919 shares no factor with 5000, so the names are all different but not in id order: i = 1
  // gives 'Eigenaar 02919', i = 2 gives 'Eigenaar 00838'.
  ZavDatabase->ExecuteSQLStatement(QStringLiteral(
      "execute block as declare i integer = 1; begin while (i <= %1) do begin "
      "insert into pandeigenaar (pandeigenaarid, naam, contactpersoon, straatnaam, plaats, postcode) values "
      "(100000 + :i, 'Eigenaar ' || lpad(mod(:i * 7919, %1), 5, '0'), 'Contact ' || :i, 'Straat ' || mod(:i, 300), "
      "'Dorp', '1234AB'); i = i + 1; end end")
                                       .arg(kEigenaars));
  ZavDatabase->ExecuteSQLStatement(QStringLiteral(
      "execute block as declare i integer = 1; begin while (i <= %1) do begin "
      "insert into onderdeel (onderdeelid, beschrijving) values ('bt_bench' || :i, 'Recht ' || :i); "
      "i = i + 1; end end")
                                       .arg(kRechten));
  // The department comes before the user, whose instantienr refers to it.
  ZavDatabase->ExecuteSQLStatement(
      QStringLiteral("insert into instantie (instantieid, typeinst, regio) values (900, 2, 'Bench')"));
  ZavDatabase->ExecuteSQLStatement(QStringLiteral(
      "insert into gebruiker (gebruikerid, naam, inlognaam, instantienr, gebruikertype) values (900, 'Bench', "
      "'bench', 900, 0)"));
  ZavDatabase->CommitRetaining();
}

TRijen::~TRijen() {
  ZavDatabase->ExecuteSQLStatement(
      QStringLiteral("delete from pandeigenaar where pandeigenaarid between 100001 and %1").arg(100000 + kEigenaars));
  // The constructor inserts no rows here; this clears what saving the user may have written,
  // before the rights and the user themselves go.
  ZavDatabase->ExecuteSQLStatement(QStringLiteral("delete from gebruikerrechten where gebruikernr = 900"));
  ZavDatabase->ExecuteSQLStatement(QStringLiteral("delete from onderdeel where onderdeelid starting with 'bt_bench'"));
  ZavDatabase->ExecuteSQLStatement(QStringLiteral("delete from gebruiker where gebruikerid = 900"));
  ZavDatabase->ExecuteSQLStatement(QStringLiteral("delete from instantie where instantieid = 900"));
  ZavDatabase->CommitRetaining();
  // Deleted rows stay in a Firebird database as old versions until they are collected. Doing that
  // here, after the commit, keeps the cost out of later benchmarks.
  CollectGarbage({QStringLiteral("pandeigenaar"), QStringLiteral("gebruikerrechten"), QStringLiteral("onderdeel"),
                  QStringLiteral("gebruiker"), QStringLiteral("instantie")});
}

void BM_PandeigenaarsLijst(benchmark::State& state) {
  state.counters["goal_ms"] = 100;
  TRijen rijen;
  const bool filter = state.range(0) == 1;
  // The filter text is set in both runs; only the check box, on for argument 1, tells them apart.
  frmFilterPandeigenaars->txtFilter->setText(QStringLiteral("12"));
  frmFilterPandeigenaars->cmdOKClick();
  frmPandeigenaars->chkFilter->setChecked(filter);
  for (auto _ : state) frmPandeigenaars->Refresh();
  state.counters["regels"] = frmPandeigenaars->lbxOverzicht->count();
}
BENCHMARK(BM_PandeigenaarsLijst)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GebruikerOpslaan(benchmark::State& state) {
  state.counters["goal_ms"] = 300;
  TRijen rijen;
  frmGebruikers->FormShow();
  const auto found = frmGebruikers->lbxOverzicht->findItems(QStringLiteral("Bench"), Qt::MatchExactly);
  // Leaving here still runs the destructor of rijen, so the bench rows are removed.
  if (found.isEmpty()) {
    state.SkipWithError("no user");
    return;
  }
  frmGebruikers->lbxOverzicht->setCurrentItem(found.first());
  for (auto _ : state) {
    // Opening the user for editing is repeated before each save but kept out of the time, which
    // covers cmdOKClick alone.
    state.PauseTiming();
    frmGebruikers->cmdAanpassenClick();
    state.ResumeTiming();
    frmGebruikers->cmdOKClick();
  }
}
BENCHMARK(BM_GebruikerOpslaan)->Unit(benchmark::kMillisecond);

}  // namespace
