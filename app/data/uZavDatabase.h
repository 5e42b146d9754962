#pragma once
// The application's own database class and its one instance, through which
// every statement of the data layer runs unless another object is handed in.
#include "uFbBaseDatabase.h"
#include "uProduktType.h"

class TZavDatabase : public TFbBaseDatabase {
 public:
  using TFbBaseDatabase::TFbBaseDatabase;

 protected:
  // Every write and commit passes the write gate (uSchrijfPoort).
  void BeforeStatement(const QString& SQLStatement) override;
  void BeforeCommit() override;
};

// Access to the program's one database object. It exists (unconnected, with
// no connection properties) from its first use, at the latest while the
// program's static objects are initialised, and is freed after main has
// returned, after the forms and data modules.
class TZavDatabaseRef {
 public:
  TZavDatabase* operator->() const { return Get(); }
  TZavDatabase& operator*() const { return *Get(); }
  operator TZavDatabase*() const { return Get(); }
  TZavDatabase* Get() const;
};

extern const TZavDatabaseRef ZavDatabase;

// Frees the program's database object early (it disconnects first). The
// program calls it at shutdown, before the client library is stopped; a
// later use of ZavDatabase makes a fresh, unconnected object.
void FreeZavDatabase();

// The kinds of person in the management of a company.
enum TTypePersoon : int {
  tpBestuurder,        // director
  tpBestuurderGL,      // director without day-to-day management
  tpOndernemer,        // entrepreneur
  tpLeidinggevende,    // manager
  tpNOLeidinggevende,  // non-operational manager
  tpVrijwilliger       // volunteer
};
using TTypePersonen = TEnumSet<TTypePersoon>;
