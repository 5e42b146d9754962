// The subject lists on a municipality's worth of subjects: every list gives
// the same rows, column for column and in the same order, as the plain
// statements they replaced (the tray's DISTINCT over the subject rows, and
// the id lists fetched and intersected by the client).
#include <QRegularExpression>
#include <QSet>

#include "QueryRows.h"
#include "ListsFixture.h"
#include "uDataSet.h"
#include "uProduktType.h"
#include "uZavDatabase.h"

namespace {

// Checks that the list builders return the same rows in the same order as plain reference
// statements, at 1,000 and at 30,000 subjects. The set-up generates both groups in one database,
// each under its own user, and a test picks a group by setting that user before it builds a list.
// The tray is compared with one DISTINCT statement. For the other lists the ids are collected and
// combined in sets here, and then used to pick rows from a plain read of the table.
constexpr int kTrayEdge = 20;
constexpr int kAfdeling = 100;
constexpr int kSizes[] = {1000, 30000};

// Gives each size its own user: 1000 becomes user 1001 and 30000 user 1030. Sizes within the same
// thousand would share one.
int UserOf(int count) { return 1000 + count / 1000; }

// SUBJECTID has to stay first, since OldRows takes the id from field 0. The order and the repeated
// EIGENAAR matter too, because rows are compared cell by cell.
const char* const kColumns =
    "SUBJECTID, NAAM, STRAAT, TELEFOONNUMMER, CONTACTPERSOON, MELDING, EIGENAAR, PLAATS, DELETED, EIGENAAR, "
    "DDDEADLINESTEP, DDDEADLINEEND, GEBIEDNR, STADSDEELNR, MISCDD, ORG_NAAM, ORG_TELEFOON, ORG_CONTACTPERSOON, "
    "ORG_SUBJECTSOORT, SUBJECTSOORT, SUBJECTTYPENR, ISINAANVRAAG";

QStringList Rows(const QString& sql) { return apptest::QueryRows(sql); }

// Collects the first column; NULLs are skipped and duplicates fall together.
QSet<int> IdSet(const QString& sql) {
  QSet<int> ids;
  TDataSetPtr q = ZavDatabase->OpenQuery(sql);
  for (; !q->Eof(); q->Next())
    if (!q->Fields(0).IsNull()) ids.insert(q->Fields(0).AsInteger());
  return ids;
}

// The rows of the given subjects as the old statements gave them: the list
// columns of the subjects not deleted, in the table's own order.
QStringList OldRows(const QString& columns, const QSet<int>& ids) {
  QStringList rows;
  // Has no ORDER BY on purpose of the comparison: the rows are kept in the order they are read,
  // and the lists must give that same order.
  TDataSetPtr q =
      ZavDatabase->OpenQuery(QStringLiteral("select %1 from subject where deleted <> 1").arg(columns));
  for (; !q->Eof(); q->Next()) {
    if (!ids.contains(q->Fields(0).AsInteger())) continue;
    QStringList cells;
    for (int i = 0; i < q->FieldCount(); ++i) cells << q->Fields(i).AsString();
    rows << cells.join(QLatin1Char('|'));
  }
  return rows;
}

class ListsCompareTest : public ListsTest {
 protected:
  // As the lists benchmark: per size a user with that many subjects, each
  // with a process standing in tray 1, every third with a valid permit, some
  // deleted, some where the user takes part without a process.
  void SetUp() override {
    ListsTest::SetUp();
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (1, 1, null, 'edge_dh1_0')"));
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (%1, 1, 1, 'dh1_1a-1b')")
             .arg(kTrayEdge));
    Exec(QStringLiteral("insert into edgestatelist (edgenr, statelistnr) values (%1, 1)").arg(kTrayEdge));
    Exec(QStringLiteral("insert into wfroleinstantie (wfrolenr, instantienr) values (5, %1)").arg(kAfdeling));
    Exec(QStringLiteral("insert into edgewfrole (edgenr, wfrolenr) values (%1, 5)").arg(kTrayEdge));
    // The ids are handed out here and not drawn from generators: the first group gets 100 to 1099,
    // the second 1100 to 31099.
    int next = 100;
    for (const int count : kSizes) {
      const int user = UserOf(count);
      Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, instantienr) values (%1, 'U%1', 'u%1', %2)")
               .arg(user)
               .arg(kAfdeling));
      // The remainders of i spread the cases. For example, i = 7 takes part without a process, i =
      // 3 stands on edge 1, which has no tray or role, and i = 5 is deleted. Permits go to i = 0,
      // 3, 6 and so on; 0 and every ninth after it expired in 2001, the others have no end date.
      Exec(QStringLiteral(
               "execute block as declare i integer = 0; declare s integer; begin while (i < %1) do begin "
               "s = %2 + i; "
               "insert into subject (subjectid, gebiednr, naam, straat, plaats, deleted) values "
               "(:s, 1, 'Bedrijf ' || :s, 'Dorpsstraat ' || mod(:s, 300), 'Dorp', iif(mod(:i, 97) = 5, 1, 0)); "
               "if (mod(:i, 50) <> 7) then begin "
               "insert into proces (procesid, subjectnr, produkttypenr, groepnr, gebruikernr) values (:s, :s, 1, 0, %3); "
               "insert into state (stateid, procesnr, edgenr, entity) values (:s, :s, iif(mod(:i, 11) = 3, 1, %4), :s); "
               "end else insert into internebetrokkene (subjectnr, gebruikernr) values (:s, %3); "
               "if (mod(:i, 3) = 0) then insert into vergunning (vergunningid, subjectnr, produkttypenr, "
               "geldigheidsdatum) values (:s, :s, 1, iif(mod(:i, 9) = 0, '2001-01-01', null)); "
               "i = i + 1; end end")
               .arg(count)
               .arg(next)
               .arg(user)
               .arg(kTrayEdge));
      next += count;
    }
    ZavDatabase->CommitRetaining();
    TCurrentProduktTypes types;
    types.Include(cpDrankHoreca);
    FParent->SetCurrentProduktType(types);
    FData->SetAfdelingNR(kAfdeling);
  }

  void UseUser(int count) { FData->SetGebruikernummer(UserOf(count)); }
};

TEST_F(ListsCompareTest, TrayGivesTheRowsOfTheDistinctSubjectStatement) {
  for (const int count : kSizes) {
    SCOPED_TRACE(count);
    UseUser(count);
    // The list's columns, each of SUBJECT.
    const QString columns = QString::fromLatin1(kColumns).replace(QRegularExpression(QStringLiteral("(\\w+)")),
                                                                   QStringLiteral("SUBJECT.\\1"));
    // The columns carry the table name because PROCES is joined in. No order is asked for, so the
    // tray must match the order DISTINCT happens to give.
    const QStringList old = Rows(QStringLiteral(
        "SELECT DISTINCT %2 FROM SUBJECT,PROCES WHERE SUBJECT.SUBJECTID=PROCES.SUBJECTNR AND "
        "SUBJECT.DELETED<>1 AND PROCES.GEBRUIKERNR=%1 AND (PROCES.PROCESID IN (select procesnr from state where "
        "edgenr in (select edgenr from edgestatelist where statelistnr = 1)))")
                                     .arg(UserOf(count))
                                     .arg(columns));
    // Keeps two empty results from passing as equal. Of 1,000 subjects 881 should remain: 20 have
    // no process, another 89 stand on edge 1 and 10 more are deleted.
    ASSERT_GT(old.size(), count / 2);
    EXPECT_EQ(Rows(FData->ActivateBedrijfStatusList(1)), old);
  }
}

TEST_F(ListsCompareTest, FixedListsGiveTheRowsOfTheirIdLists) {
  const QString columns = QString::fromLatin1(kColumns);
  for (const int count : kSizes) {
    SCOPED_TRACE(count);
    UseUser(count);
    const int user = UserOf(count);
    const QSet<int> inProces =
        IdSet(QStringLiteral("select distinct subjectnr from proces where (PRODUKTTYPENR = 1) and "
                             "proces.gebruikernr = %1")
                  .arg(user));
    // Holds the valid permits of both groups; combining it with inProces brings it back to the
    // current user.
    const QSet<int> permits = IdSet(QStringLiteral(
        "select distinct subjectnr from vergunning where (PRODUKTTYPENR = 1) and (geldigheidsdatum is null or "
        "geldigheidsdatum > current_timestamp)"));
    // Works on a copy, since intersect and subtract change the set they are called on and inProces
    // is needed twice.
    const QSet<int> with = QSet<int>(inProces).intersect(permits);
    const QSet<int> without = QSet<int>(inProces).subtract(permits);
    // These are process ids, not subject ids, so the loop below tests the process and then adds
    // its subject.
    const QSet<int> department = IdSet(QStringLiteral("select procesnr from state where edgenr = %1").arg(kTrayEdge));
    QSet<int> running = IdSet(QStringLiteral("select subjectnr from internebetrokkene where gebruikernr = %1").arg(user));
    TDataSetPtr q = ZavDatabase->OpenQuery(
        QStringLiteral("select procesid, subjectnr from proces where (PRODUKTTYPENR = 1) and gebruikernr = %1").arg(user));
    for (; !q->Eof(); q->Next())
      if (department.contains(q->Fields(0).AsInteger())) running.insert(q->Fields(1).AsInteger());

    // All three statements are built before the first is run, so building one list may not disturb
    // another.
    for (const auto& [name, sql, ids] :
         {std::tuple{"991", FData->ActivateSubjectLijst(false), without},
          std::tuple{"992", FData->ActivateSubjectLijst(true), with},
          std::tuple{"993", FData->ActivateLopendeZakenLijst(), running}}) {
      SCOPED_TRACE(name);
      const QStringList old = OldRows(columns, ids);
      // The list of valid permits comes closest to this bound: of 1,000 subjects 222 have one, 5
      // of those have no process and 3 are deleted, which leaves 214 against 200.
      ASSERT_GT(old.size(), count / 5);
      EXPECT_EQ(Rows(sql), old);
    }
  }
}

}  // namespace
