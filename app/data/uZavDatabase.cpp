#include "uZavDatabase.h"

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
