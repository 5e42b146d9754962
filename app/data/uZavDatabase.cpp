#include "uZavDatabase.h"

#include "uRowSetSize.h"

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

TZavDatabase* TZavDatabaseRef::Get() const {
  std::unique_ptr<TZavDatabase>& holder = Holder();
  if (!holder) holder = std::make_unique<TZavDatabase>();
  return holder.get();
}

void FreeZavDatabase() { Holder().reset(); }

namespace {

// The rows of the set, counted up to Cap.
int CountUpTo(TFbBaseDatabase& Database, const QString& FromWhere, int Cap) {
  if (Cap <= 0) return 0;
  return Database.GetInteger(
      QStringLiteral("SELECT COUNT(*) FROM (SELECT FIRST %1 1 AS X %2)").arg(Cap).arg(FromWhere), 0);
}

}  // namespace

TSmallerRowSet SmallerRowSet(TFbBaseDatabase& Database, const QString& First, const QString& Second) {
  for (const int cap : {1024, 8192}) {
    const int second = CountUpTo(Database, Second, cap);
    const int first = CountUpTo(Database, First, second);
    // Below the cap the second is counted whole, and the first is smaller
    // when it stopped short of it; at the cap, the first is smaller when it
    // stopped short of the cap.
    if (first < second) return TSmallerRowSet::First;
    if (second < cap) return TSmallerRowSet::Second;
  }
  return TSmallerRowSet::BothLarge;
}
