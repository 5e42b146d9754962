// The start moves the deadlines of waiting start states: the same states as
// the former statement, which read every state through its IN lists and is
// kept here to compare with. A start on a day the deadlines were moved
// already writes nothing, and a start that finds the rows in use by another
// workstation leaves them to it and goes on; four programs started together
// on one server database all come to their login window.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <unistd.h>

#include <memory>
#include <vector>

#include "ShellTestFixture.h"
#include "TestSupport.h"
#include "uClock.h"
#include "uMain.h"
#include "uZavDatabase.h"

namespace {

const QString kFormer = QStringLiteral(
    "update state set deadline = '2099-01-01' where edgenr in (select edgeid from edge where startstepnr is null ) and "
    "procesnr in (select procesid from proces where locked_by=-1 and subjectnr in  (select subjectnr from bedrijf "
    "where hercontrole=0) )");

}  // namespace

TEST_F(ShellTest, StartMovesTheDeadlinesOfTheStatesTheFormerStatementMoved) {
  // Start edges 10 and 11; switched off (start step 0) 12; ordinary 13.
  AddEdge(10, 1, 1, -1, QStringLiteral("edge_dh1_0"));
  AddEdge(11, 2, 1, -1);
  AddEdge(12, 1, 1, 0);
  AddEdge(13, 1, 1, 1);
  // Companies: without ten-year control (100), with it (101), unknown
  // (102); one with two company rows, one of each (103); a person (104).
  for (int id = 100; id <= 103; ++id) AddBedrijf(id, QStringLiteral("B%1").arg(id));
  AddPersoon(104, QStringLiteral("Persoon"));
  Exec(QStringLiteral("update bedrijf set hercontrole = 1 where bedrijfid = 101"));
  Exec(QStringLiteral("update bedrijf set hercontrole = null where bedrijfid = 102"));
  Exec(QStringLiteral("insert into bedrijf (bedrijfid, subjectnr, naam, hercontrole) values (1103, 103, 'Tweede', 1)"));
  // Per subject an unlocked, a locked and a process of unknown lock.
  int state = 300;
  for (int subject = 100; subject <= 104; ++subject) {
    for (int kind = 0; kind < 3; ++kind) {
      const int proces = AddProces(subject * 10 + kind, subject, 1);
      if (kind == 1) Exec(QStringLiteral("update proces set locked_by = 5001 where procesid = %1").arg(proces));
      if (kind == 2) Exec(QStringLiteral("update proces set locked_by = null where procesid = %1").arg(proces));
      for (const int edge : {10, 11, 12, 13}) AddState(state++, proces, edge, subject, -30);
    }
  }
  // States without process or edge, or of a process that is gone.
  Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr) values (900, null, 10)"));
  Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr) values (901, 1000, null)"));
  Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr) values (902, 99999, 10)"));

  const QString moved = QStringLiteral("select list(stateid) from (select stateid from state where deadline > "
                                       "'2001-01-01' order by stateid)");
  Exec(QStringLiteral("update state set deadline = '2000-01-01'"));
  Exec(kFormer);
  const QString former = Text(moved);
  Exec(QStringLiteral("update state set deadline = '2000-01-01'"));
  // Start edges of unlocked processes of company 100 and of 103 (one row
  // without control): two edges each.
  ASSERT_EQ(former.split(QLatin1Char(',')).size(), 4);

  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  EXPECT_EQ(Text(moved).toStdString(), former.toStdString());
  EXPECT_EQ(Int(QStringLiteral("select count(*) from state where deadline > '2001-01-01' and cast(deadline as date) "
                               "<> cast(dateadd(365 day to current_date) as date)")),
            0);
}

namespace {

// The waiting start states of company subjects on start edge 10, from
// subject 100 on, with deadlines of long ago.
QString AddWaitingStates(int Count) {
  return QStringLiteral(
             "execute block as declare i integer = 100; begin while (i < %1) do begin "
             "insert into subject (subjectid, gebiednr, naam, deleted) values (:i, 1, 'B' || :i, 0); "
             "insert into bedrijf (bedrijfid, subjectnr, naam, hercontrole) values (:i, :i, 'B' || :i, 0); "
             "insert into proces (procesid, subjectnr, produkttypenr, gebruikernr, locked_by) values (:i, :i, 1, 1, "
             "-1); "
             "insert into state (stateid, procesnr, edgenr, entity, deadline) values (:i, :i, 10, :i, "
             "'2000-01-01'); "
             "i = i + 1; end end")
      .arg(100 + Count);
}

const QString kDeadlines = QStringLiteral("select list(distinct deadline) from state where edgenr = 10");

}  // namespace

TEST_F(ShellTest, AStartWritesTheDeadlinesOnlyOnItsFirstDay) {
  AddEdge(10, 1, 1, -1, QStringLiteral("edge_dh1_0"));
  Exec(AddWaitingStates(3));
  TFixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  EXPECT_EQ(Text(kDeadlines).toStdString(), "2025-03-05 09:00:00.0000");
  // Later the same day the deadlines stay a year from the first start.
  Restart();
  clock.SetNow(QDateTime(QDate(2024, 3, 5), QTime(17, 30)));
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  EXPECT_EQ(Text(kDeadlines).toStdString(), "2025-03-05 09:00:00.0000");
  // The next morning, less than a day after, they move to the next day.
  Restart();
  clock.SetNow(QDateTime(QDate(2024, 3, 6), QTime(8, 15)));
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  EXPECT_EQ(Text(kDeadlines).toStdString(), "2025-03-06 08:15:00.0000");
  // A deadline set to another day, later as well, is set again.
  Exec(QStringLiteral("update state set deadline = '2025-03-07 08:15' where stateid = 101"));
  Exec(QStringLiteral("update state set deadline = null where stateid = 102"));
  Restart();
  StartProgram();
  EXPECT_EQ(Text(kDeadlines).toStdString(), "2025-03-06 08:15:00.0000");
}

TEST_F(ShellTest, AStartLeavesTheDeadlinesInUseByAnotherWorkstationToIt) {
  AddEdge(10, 1, 1, -1, QStringLiteral("edge_dh1_0"));
  Exec(AddWaitingStates(3));
  TFixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
  // Another workstation has written one of the states and not committed.
  std::unique_ptr<TFbBaseDatabase> other = FDb->Connect(QStringLiteral("werkplekB"));
  other->ExecuteSQLStatement(QStringLiteral("update state set deadline = '2025-03-05 08:59' where stateid = 101"));
  StartProgram();
  EXPECT_FALSE(frmMain->Closing());
  EXPECT_TRUE(FNotes->Texts().isEmpty()) << FNotes->Texts().join(QLatin1Char('\n')).toStdString();
  // None of them written by this start: the server undid its statement.
  other->CommitRetaining();
  EXPECT_EQ(Text(kDeadlines).toStdString(), "2000-01-01 00:00:00.0000,2025-03-05 08:59:00.0000");
  other->DisConnect();
}

namespace {

// The built program run from a copy of its folder until it gives up at its
// login window (CALVANE_QUIT_AT_LOGIN), as a user of its own. It ends by
// itself only there: a start that fails shows its message and waits.
class TLoginRun {
 public:
  TLoginRun(const QString& ProgramFolder, const QString& Home) {
    QDir().mkpath(Home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), Home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), Home + QStringLiteral("/share"));
    env.insert(QStringLiteral("CALVANE_QUIT_AT_LOGIN"), QStringLiteral("1"));
    env.remove(QStringLiteral("FIREBIRD"));
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    FProcess.setProcessEnvironment(env);
    FProcess.setWorkingDirectory(Home);
    FProcess.setProgram(ProgramFolder + QStringLiteral("/calvane"));
    FProcess.setProcessChannelMode(QProcess::MergedChannels);
  }
  ~TLoginRun() {
    if (FProcess.state() != QProcess::NotRunning) {
      FProcess.kill();
      FProcess.waitForFinished(10000);
    }
  }
  void Start() { FProcess.start(); }
  // Waits until the program has ended by itself at its login window; one
  // that stands still at a message is ended after minutes and reported.
  bool ReachedLogin() {
    if (FProcess.waitForFinished(3 * 60 * 1000)) return FProcess.exitStatus() == QProcess::NormalExit;
    FProcess.kill();
    FProcess.waitForFinished(10000);
    return false;
  }
  QString Output() { return QString::fromUtf8(FProcess.readAll()); }

 private:
  QProcess FProcess;
};

// The updates of state rows on the server since the database was opened,
// by every connection, also those that have gone.
qint64 StateUpdates(TFbBaseDatabase& Monitor) {
  Monitor.Refresh();
  return Monitor.GetInteger(QStringLiteral(
      "select coalesce(sum(r.mon$record_updates), 0) from mon$table_stats t join mon$record_stats r on "
      "r.mon$stat_id = t.mon$record_stat_id where t.mon$stat_group = 0 and t.mon$table_name = 'STATE'"), -1);
}

}  // namespace

TEST(StartTogether, FourProgramsOnOneServerDatabaseAllComeToTheirLogin) {
  const testsupport::TFbTestServer server = testsupport::FbTestServer();
  if (!server.Enabled()) GTEST_SKIP() << "CALVANE_FB_SERVER is not set: no Firebird server for this test";
  const QString program = testsupport::BuildDir() + QStringLiteral("/app/calvane");
  if (!QFile::exists(program)) GTEST_SKIP() << "the program is not built: " << program.toStdString();
  testsupport::TDbFixture database(testsupport::NewDatabaseScript(), true);
  TFbBaseDatabase& db = database.Db();
  constexpr int kWaiting = 30000;
  db.ExecuteSQLStatement(
      QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (10, 1, null, 'edge_dh1_0')"));
  db.ExecuteSQLStatement(AddWaitingStates(kWaiting));
  db.CommitRetaining();

  // The program's folder holds its ini file: a folder of its own with the
  // built program linked into it (the start reads nothing else there).
  QTemporaryDir folder;
  const QString linked = folder.filePath(QStringLiteral("calvane"));
  if (::link(QFile::encodeName(program).constData(), QFile::encodeName(linked).constData()) != 0)
    ASSERT_TRUE(QFile::copy(program, linked));
  QFile ini(folder.filePath(QStringLiteral("ktrw.ini")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write(QStringLiteral("filename=%1\nusername=SYSDBA\npassword=%2\n")
                .arg(database.DatabaseString(), server.Password)
                .toUtf8());
  ini.close();

  // Four workstations started in the same moment.
  std::vector<std::unique_ptr<TLoginRun>> runs;
  for (int i = 0; i < 4; ++i)
    runs.push_back(std::make_unique<TLoginRun>(folder.path(), folder.filePath(QStringLiteral("home-%1").arg(i))));
  for (auto& run : runs) run->Start();
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(runs[i]->ReachedLogin()) << runs[i]->Output().toStdString();
  }
  // One of them moved every deadline to one day a year ahead.
  EXPECT_EQ(db.GetInteger(QStringLiteral("select count(*) from state where edgenr = 10 and deadline < "
                                         "dateadd(364 day to current_date)"),
                          -1),
            0);

  // A start later that day writes no state.
  const qint64 before = StateUpdates(db);
  ASSERT_GE(before, kWaiting);
  TLoginRun again(folder.path(), folder.filePath(QStringLiteral("home-again")));
  again.Start();
  ASSERT_TRUE(again.ReachedLogin()) << again.Output().toStdString();
  EXPECT_EQ(StateUpdates(db), before);
}
