#pragma once
// What a test's other connections did to its database, as Firebird's
// monitoring tables count it: for checks that something reads nothing, or
// only a few rows, whatever connection it runs on.
#include <QtGlobal>
#include <memory>

#include "DbFixture.h"
#include "uFbBaseDatabase.h"

namespace testsupport {

// The records of the database's own tables read (in storage order or
// through an index; the system tables every statement's preparation reads
// are left out) and the pages fetched, by every user attachment to the
// fixture's database but the monitor's own. The monitor attaches as SYSDBA, who sees every user's
// attachments; each Work() reads a new snapshot. An attachment that closes
// in between takes its figures with it.
class TDbWorkMonitor {
 public:
  struct TWork {
    qint64 Reads = 0;
    qint64 Fetches = 0;
  };
  explicit TDbWorkMonitor(const TDbFixture& Fixture);
  ~TDbWorkMonitor();
  TDbWorkMonitor(const TDbWorkMonitor&) = delete;
  TDbWorkMonitor& operator=(const TDbWorkMonitor&) = delete;
  TWork Work();

 private:
  std::unique_ptr<TFbBaseDatabase> FDb;
};

}  // namespace testsupport
