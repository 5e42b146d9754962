// The start moves the deadlines of waiting start states: the same states as
// the former statement, which read every state through its IN lists and is
// kept here to compare with.
#include <QStringList>

#include "ShellTestFixture.h"
#include "uMain.h"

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
