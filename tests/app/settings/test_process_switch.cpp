// Switching a process type on writes its start states in one statement: the
// same rows as the former statement per process, which this test keeps to
// compare with.
#include <QMap>
#include <QTreeWidget>

#include "QueryRows.h"
#include "SettingsFixture.h"
#include "fmManageProces.h"
#include "qvdblib.h"
#include "uCompat.h"
#include "uZavDatabase.h"

namespace {

constexpr int kStart = 603;

class ProcessSwitchTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    Exec(QStringLiteral("insert into step (stepid, description) values (502, 'Intake')"));
    // id, product type, start step (-1 NULL), group. Type 4 group 2 is the
    // one switched on; its running edges are 604 and the switched-off 611
    // (a start step 0 is not NULL).
    const struct {
      int id, pt, start, groep;
    } edges[] = {{kStart, 4, 0, 2}, {604, 4, 502, 2}, {605, 4, -1, 2}, {611, 4, 0, 2},
                 {620, 4, 502, 5}, {630, 3, 502, 2}, {640, 3, -1, 1}};
    for (const auto& e : edges)
      Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, endstepnr, code, dlmessage, groep) "
                          "values (%1, %2, %3, %4, 'e%1', 'Edge %1', %5)")
               .arg(e.id)
               .arg(e.pt)
               .arg(e.start < 0 ? QStringLiteral("NULL") : QString::number(e.start))
               .arg(e.id == kStart ? 502 : 9999)
               .arg(e.groep));
    // Processes of type 4: idle; running (604, or the switched-off 611, or
    // besides a state elsewhere); with states only elsewhere (a start edge of
    // the group, another group, the group's edge of another type); two of
    // one subject; one without subject (0). Type 3 processes get nothing.
    const struct {
      int pt, subject;
      QList<int> states;
    } processes[] = {{4, 1, {}},    {4, 2, {604}},      {4, 3, {605}}, {4, 4, {620}},        {4, 5, {630}},
                     {4, 6, {611}}, {4, 7, {605, 604}}, {4, 7, {}},    {4, 8, {620, 630}},   {4, 0, {}},
                     {3, 9, {}},    {3, 10, {640}}};
    QMap<int, int> subjects;
    for (const auto& p : processes) {
      if (p.subject != 0 && !subjects.contains(p.subject)) subjects[p.subject] = AddSubject(QStringLiteral("S"));
      const int subject = subjects.value(p.subject, 0);
      const int proces = AddProces(subject, p.pt);
      if (subject == 0) Exec(QStringLiteral("update proces set subjectnr = null where procesid = %1").arg(proces));
      for (const int edge : p.states)
        Exec(QStringLiteral("insert into state (stateid, edgenr, procesnr, entity) values (gen_id(gen_stateid, 1), %1, "
                            "%2, %3)")
                 .arg(edge)
                 .arg(proces)
                 .arg(subject));
    }
    ZavDatabase->CommitRetaining();
  }

  static int Generator() { return Int(QStringLiteral("select gen_id(gen_stateid, 0) from rdb$database")); }

  // The states written since the generator stood at From, the key as its
  // distance from there, and every other state.
  static QStringList StatesSince(int From) {
    return apptest::QueryRows(QStringLiteral("select stateid - %1, edgenr, entity, procesnr, edgecondition, lastresult, "
                                             "set_ts is not null from state where stateid > %1 order by stateid")
                                  .arg(From)) +
           apptest::QueryRows(QStringLiteral("select stateid, edgenr, entity, procesnr from state where stateid <= %1 "
                                             "order by stateid")
                                  .arg(From));
  }

  // The former writing of the start states: the edge switched on, then one
  // insert per process of the type that is not running in the group.
  static void SwitchOnPerProcess(int Edge) {
    TZavDatabase& db = *ZavDatabase;
    db.ExecuteSQLStatement(QStringLiteral("update edge set startstepnr = NULL where edgeid = %1").arg(Edge));
    const int groep = Int(QStringLiteral("select groep from edge where edgeid = %1").arg(Edge));
    const int type = Int(QStringLiteral("select procestypenr from edge where edgeid = %1").arg(Edge));
    const QString nu = SqlDateTimeLiteral(dtInterbase, Now());
    TDataSetPtr q =
        db.OpenQuery(QStringLiteral("select procesid, subjectnr from proces where produkttypenr = %1").arg(type));
    QList<QPair<int, int>> processen;
    for (; !q->Eof(); q->Next())
      processen.append({FieldIntDef(*q, QStringLiteral("PROCESID"), 0), FieldIntDef(*q, QStringLiteral("SUBJECTNR"), 0)});
    q.reset();
    for (const auto& [proces, subject] : processen) {
      if (Count(QStringLiteral("select count(stateid) from state where procesnr = %1 and edgenr in (select edgeid from "
                               "edge where groep = %2 and procestypenr = %3 and not (startstepnr is null))")
                    .arg(proces)
                    .arg(groep)
                    .arg(type)) > 0)
        continue;
      db.ExecuteSQLStatement(QStringLiteral("insert into state (stateid, edgenr, set_ts, entity, procesnr, "
                                            "edgecondition, lastresult) values (%1, %2, %3, %4, %5, 'ok', 'ok')")
                                 .arg(SqlNextIdExpr(QStringLiteral("GEN_STATEID"), 1, dtInterbase))
                                 .arg(Edge)
                                 .arg(nu)
                                 .arg(subject)
                                 .arg(proces));
    }
  }
};

}  // namespace

TEST_F(ProcessSwitchTest, SwitchingOnWritesTheRowsOfTheStatementPerProcess) {
  int from = Generator();
  SwitchOnPerProcess(kStart);
  const QStringList expected = StatesSince(from);
  ZavDatabase->RollbackRetaining();
  // Seven idle processes of type 4.
  ASSERT_EQ(expected.size() - Count(QStringLiteral("select count(*) from state")), 7);

  TsfmManageProces frame;
  frame.Initialize();
  const QList<QTreeWidgetItem*> rows = frame.lstvProcesses->findItems(QStringLiteral("Edge 603"), Qt::MatchExactly);
  ASSERT_EQ(rows.size(), 1);
  rows.first()->setCheckState(0, Qt::Checked);
  from = Generator();
  frame.Write();
  EXPECT_EQ(StatesSince(from).join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
  EXPECT_EQ(Count(QStringLiteral("select count(distinct set_ts) from state where edgenr = %1").arg(kStart)), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from edge where edgeid = %1 and startstepnr is null").arg(kStart)), 1);

  // Off again: every state on the start edge goes, the others stay.
  const int others = Count(QStringLiteral("select count(*) from state where edgenr <> %1").arg(kStart));
  rows.first()->setCheckState(0, Qt::Unchecked);
  frame.Write();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from state where edgenr = %1").arg(kStart)), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from state")), others);
  EXPECT_EQ(Int(QStringLiteral("select startstepnr from edge where edgeid = %1").arg(kStart)), 0);
}
