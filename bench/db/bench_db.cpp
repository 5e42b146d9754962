// Fetching 20,000 rows: through the database object (OpenQuery into a
// dataset) against a bare client-library fetch loop over the same statement.
// The database object should cost at most 1.5 times the bare loop.
// GetIntegerList over the same 20,000 keys must cost about as much as the
// fetch: it keeps each value once without searching the list.
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "QvIntlist.h"
#include "uFbBaseDatabase.h"
#include "BareConnection.h"
#include "uFbEmbedded.h"

namespace {

constexpr int kRows = 20000;
const char kQuery[] = "select nr, tekst, bedrag, moment from reeks";

QString gDatabase;

std::unique_ptr<TFbBaseDatabase> ConnectObject() {
  auto db = std::make_unique<TFbBaseDatabase>();
  db->SetDatabaseName(QStringLiteral("benchDatabase"));
  db->SetDatabaseString(gDatabase);
  db->Connect();
  return db;
}

void BM_OpenQuery(benchmark::State& state) {
  auto db = ConnectObject();
  for (auto _ : state) {
    TDataSetPtr ds = db->OpenQuery(QString::fromLatin1(kQuery));
    if (ds->RecordCount() != kRows) state.SkipWithError("wrong row count");
    benchmark::DoNotOptimize(ds.get());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_GetIntegerList(benchmark::State& state) {
  auto db = ConnectObject();
  TIntegerList list;
  for (auto _ : state) {
    db->GetIntegerList(QStringLiteral("select nr from reeks"), list, false, true, 0);
    if (list.Count() != kRows) state.SkipWithError("wrong id count");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// 200,000 ids kept once each: each value looked up once against what came
// before, not searched for in the list (some 2e10 comparisons).
void BM_GetIntegerListOf200000Ids(benchmark::State& state) {
  auto db = ConnectObject();
  const QString query = QStringLiteral(
      "with recursive r(n) as (select 0 from rdb$database union all select n + 1 from r where n < 999) "
      "select a.n * 1000 + b.n from r a cross join r b where a.n < 200");
  TIntegerList list;
  for (auto _ : state) {
    db->GetIntegerList(query, list, false, true, 0);
    if (list.Count() != 200000) state.SkipWithError("wrong id count");
  }
  state.counters["goal_ms"] = 1500;
}

void BM_BareFetchLoop(benchmark::State& state) {
  TBareConnection connection(gDatabase);
  Firebird::ITransaction* transaction = connection.StartTransaction();
  for (auto _ : state) {
    if (connection.FetchAll(transaction, kQuery) != kRows) state.SkipWithError("wrong row count");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  transaction->commit(&connection.Status());
}

BENCHMARK(BM_OpenQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareFetchLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetIntegerList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetIntegerListOf200000Ids)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  PrepareEmbeddedFirebird(dir.path());
  gDatabase = dir.filePath(QStringLiteral("bench.fdb"));
  CreateFirebirdDatabase(gDatabase, QString(), QString());
  {
    auto db = ConnectObject();
    ExecuteSqlScript(*db, QStringLiteral("CREATE TABLE REEKS (NR INTEGER NOT NULL PRIMARY KEY, TEKST VARCHAR(40), "
                                         "BEDRAG NUMERIC(9,2), MOMENT TIMESTAMP);\n"
                                         "SET TERM ^ ;\n"
                                         "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                                         "I = I + 1; INSERT INTO REEKS VALUES (:I, 'regel ' || :I, :I / 4.0, "
                                         "DATEADD(:I MINUTE TO TIMESTAMP '2018-03-05 14:07:00')); END END^\n"
                                         "SET TERM ; ^\n")
                              .arg(kRows));
    db->DisConnect();
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ShutdownFirebird();
  return 0;
}
