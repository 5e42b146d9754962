/*
 * Counts the record reads and page fetches of the other attachments to a fixture's database, by
 * querying Firebird's monitoring tables over a connection of its own. The figures are running
 * totals, so the cost of a step is the difference between a Work() before it and one after it.
 */
#include "DbWorkMonitor.h"

#include "uDataSet.h"

namespace testsupport {

TDbWorkMonitor::TDbWorkMonitor(const TDbFixture& Fixture) : FDb(std::make_unique<TFbBaseDatabase>()) {
  FDb->SetDatabaseName(QStringLiteral("monitor"));
  FDb->SetDatabaseString(Fixture.DatabaseString());
  FDb->SetUserName(QStringLiteral("SYSDBA"));
  // The two strings differ only when the fixture goes through the server.
  if (Fixture.DatabaseString() != Fixture.FilePath()) FDb->SetPassword(FbTestServer().Password);
  FDb->Connect();
}

TDbWorkMonitor::~TDbWorkMonitor() { FDb->DisConnect(); }

TDbWorkMonitor::TWork TDbWorkMonitor::Work() {
  // A transaction keeps the snapshot of the monitoring tables it took first.
  FDb->Refresh();
  const QString others = QStringLiteral(
      "from mon$attachments a where a.mon$attachment_id <> current_connection and a.mon$system_flag = 0");
  // The system tables, which every statement's preparation reads, are left out.
  const qint64 reads = FDb->OpenQuery(QStringLiteral(
      "select coalesce(sum(r.mon$record_seq_reads + r.mon$record_idx_reads), 0) as n from mon$table_stats t "
      "join mon$record_stats r on r.mon$stat_id = t.mon$record_stat_id where t.mon$stat_group = 1 and "
      "t.mon$table_name not starting with 'RDB$' and t.mon$table_name not starting with 'MON$' and "
      "t.mon$stat_id in (select a.mon$stat_id %1)").arg(others))->FieldByName(QStringLiteral("N")).AsLargeInt();
  // Page fetches are not split by table, so the pages of system tables count here, unlike in the
  // reads above.
  const qint64 fetches = FDb->OpenQuery(QStringLiteral(
      "select coalesce(sum(io.mon$page_fetches), 0) as n from mon$io_stats io where io.mon$stat_id in "
      "(select a.mon$stat_id %1)").arg(others))->FieldByName(QStringLiteral("N")).AsLargeInt();
  return {reads, fetches};
}

}  // namespace testsupport
