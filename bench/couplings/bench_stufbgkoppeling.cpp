// The person-register coupling's batch work against the loopback relay:
// - 1,000 change notifications, each for a person with a subject: goal
//   under 10 s;
// - 1,000 pending "Add" subscription rows sent through the relay: goal
//   under 5 s.
#include <benchmark/benchmark.h>

#include "BenchCouplings.h"
#include "TRelayStub.h"
#include "dmStUFbgKoppeling.h"
#include "uZavDatabase.h"

using namespace couplingtest;

namespace {

// Times two batch runs of the koppeling against a stub relay in the same process. Each benchmark
// sets the relay's address first and then builds the module, fills the tables with the clock
// paused, and times a single call. The goal counters are reported beside the time; nothing here
// compares the two. kEigen is the floor for the first benchmark's own ids, which run from 1000001
// to 1001000.
constexpr int kEigen = 1000000;

void Exec(const QString& Sql) { ZavDatabase->ExecuteSQLStatement(Sql); }


void BM_1000ChangeNotifications(benchmark::State& state) {
  state.counters["goal_ms"] = 10000;
  benchcouplings::TBenchScope scope;
  TRelayStub stub;
  scope.Set(QStringLiteral("gba_varizidservice_address"), stub.Url());
  TmodStUFbgKoppeling koppeling;
  koppeling.SetServiceMode(true);
  for (auto _ : state) {
    state.PauseTiming();
    // Own rows far above every generator, so that the other benchmarks'
    // subjects, processes and persons stay and their new ids stay free.
    Exec(QStringLiteral("delete from stufbgkennisgeving"));
    Exec(QStringLiteral("delete from stufbgwijziging"));
    // The link rows in rolpersoon go first, then proces, and persoon and subject last, so that no
    // row is left pointing at a deleted one. The inserts below run the other way round.
    Exec(QStringLiteral("delete from rolpersoon where subjectnr > %1").arg(kEigen));
    Exec(QStringLiteral("delete from proces where procesid > %1").arg(kEigen));
    Exec(QStringLiteral("delete from persoon where persoonid > %1").arg(kEigen));
    Exec(QStringLiteral("delete from subject where subjectid > %1").arg(kEigen));
    for (int i = kEigen + 1; i <= kEigen + 1000; ++i) {
      // Pads to eight digits behind a leading 1, so 1000001 gives "101000001": nine digits, unique
      // for each person. The notification below carries the same number in sleutelontvangend.
      const QString bsn = QStringLiteral("1%1").arg(i, 8, 10, QLatin1Char('0'));
      Exec(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted, rolgelijk) values (%1, 'S', 1, 0, "
                          "1)")
               .arg(i));
      // One number serves as subject, process and person id, so rolpersoon can tie person i to
      // subject i without a look-up.
      Exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr) values (%1, %1, 1)").arg(i));
      Exec(QStringLiteral("insert into persoon (persoonid, achternaam, sofinummer) values (%1, 'P', '%2')").arg(i).arg(bsn));
      Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (%1, %1, 1, 1)")
               .arg(i));
      Exec(QStringLiteral("insert into stufbgkennisgeving (stufbgkennisgevingid, kennisgevingverwerkt, mutatiesoort, "
                          "sleutelverzendend, sleutelontvangend, adrgroep1, prsgroep1, straatnaam, straatnummer, "
                          "postcode, woonplaats, achternaam, telefoonnummer) values (%1, 0, 'W', 'G%1', '%2', 1, 1, "
                          "'Laan', %1, '1234AB', 'Dorp', 'Nieuw', '030')")
               .arg(i)
               .arg(bsn));
    }
    // Commits while the clock is paused, so that the set-up's own commit is not charged to the
    // timed call.
    ZavDatabase->CommitRetaining();
    state.ResumeTiming();
    koppeling.DoStUFbgUpdate(true, false);
  }
  state.counters["reports"] = ZavDatabase->GetInteger(QStringLiteral("select count(*) from stufbgwijziging"), 0);
}
// Fixed at one pass, as a pass already handles 1,000 notifications; the library would otherwise
// choose the count itself.
BENCHMARK(BM_1000ChangeNotifications)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_1000PendingAddRows(benchmark::State& state) {
  state.counters["goal_ms"] = 5000;
  benchcouplings::TBenchScope scope;
  TRelayStub stub;
  scope.Set(QStringLiteral("gba_varizidservice_address"), stub.Url());
  TmodStUFbgKoppeling koppeling;
  koppeling.SetServiceMode(true);
  for (auto _ : state) {
    state.PauseTiming();
    // Each of the three passes inserts the same keys, '200000001' with 'G00000001' and on, so the
    // rows of the pass before must go.
    Exec(QStringLiteral("delete from stufbgpersoon"));
    for (int i = 1; i <= 1000; ++i)
      Exec(QStringLiteral("insert into stufbgpersoon (sleutelzav, sleutelgba, nieuw, gesynchroniseerd, "
                          "abonnementopzeggen, abonnementbevestigd, gebiednr, uitgbav) values ('2%1', 'G%1', 1, 0, 0, 0, "
                          "1, 0)")
               .arg(i, 8, 10, QLatin1Char('0')));
    // Cleared on each pass, so that the count read after the loop is that of the last pass and not
    // a sum of three.
    stub.ClearRequests();
    state.ResumeTiming();
    koppeling.VerwerkAbonnementenUpdates();
  }
  state.counters["requests"] = double(stub.RequestCount());
}
BENCHMARK(BM_1000PendingAddRows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
