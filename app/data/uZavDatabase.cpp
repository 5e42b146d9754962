#include "uZavDatabase.h"

#include <QScopeGuard>
#include <utility>

#include "uRowSetSize.h"
#include "uSchrijfPoort.h"
#include "uSchrijfWacht.h"

#include <memory>

namespace {

std::unique_ptr<TZavDatabase>& Holder() {
  static std::unique_ptr<TZavDatabase> database;
  return database;
}

// Makes the object while static objects are initialised, so it exists before
// any form or data module, and so that it is freed after them.
[[maybe_unused]] const bool gCreated = (ZavDatabase.Get(), true);

}  // namespace

const TZavDatabaseRef ZavDatabase;

namespace {

schrijfwacht::TWacht gWacht;
bool gInWacht = false;

}  // namespace

schrijfwacht::TWacht schrijfwacht::Zet(TWacht Wacht) { return std::exchange(gWacht, std::move(Wacht)); }

void TZavDatabase::BeforeStatement(const QString& SQLStatement) {
  schrijfpoort::VoorStatement(*this, SQLStatement);
  if (!gWacht || gInWacht) return;
  gInWacht = true;
  const auto klaar = qScopeGuard([] { gInWacht = false; });
  gWacht(SQLStatement);
}

void TZavDatabase::BeforeCommit() { schrijfpoort::VoorCommit(*this); }

TZavDatabase* TZavDatabaseRef::Get() const {
  std::unique_ptr<TZavDatabase>& holder = Holder();
  if (!holder) holder = std::make_unique<TZavDatabase>();
  return holder.get();
}

void FreeZavDatabase() { Holder().reset(); }

int CountRowsUpTo(TFbBaseDatabase& Database, const QString& FromWhere, int Cap) {
  if (Cap <= 0) return 0;
  return Database.GetInteger(
      QStringLiteral("SELECT COUNT(*) FROM (SELECT FIRST %1 1 AS X %2)").arg(Cap).arg(FromWhere), 0);
}

TSmallerRowSet SmallerRowSet(TFbBaseDatabase& Database, const QString& First, const QString& Second) {
  constexpr int kSmall = 1024;
  for (const int cap : {kSmall, 8 * kSmall}) {
    const int second = CountRowsUpTo(Database, Second, cap);
    if (second < kSmall) return TSmallerRowSet::Second;
    const int first = CountRowsUpTo(Database, First, second);
    // Below the cap the second is counted whole, and the first is smaller
    // when it stopped short of it; at the cap, the first is smaller when it
    // stopped short of the cap.
    if (first < second) return TSmallerRowSet::First;
    if (second < cap) return TSmallerRowSet::Second;
  }
  return TSmallerRowSet::BothLarge;
}
