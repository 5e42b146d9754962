// The work tray reads its edges first and writes them into its statement:
// it gives the rows of the statement that joined EDGESTATELIST, column for
// column and in the same order, for a user with 1,000 and with 30,000
// subjects, for every user, with the product filter, for a list of two
// edges (one listed twice) and for one of more than 1,000 edges.
#include <QStringList>

#include "QueryRows.h"
#include "AppDbTest.h"
#include "dmDataParent.h"
#include "uDataSet.h"
#include "uProduktType.h"
#include "uZavDatabase.h"

namespace {

constexpr int kTrayEdge = 20;
constexpr int kOtherEdge = 21;
constexpr int kManyEdgesFrom = 5000;
constexpr int kManyEdges = 1001;
constexpr int kSizes[] = {1000, 30000};

int UserOf(int count) { return 1000 + count / 1000; }

// The columns the subject lists show, EIGENAAR twice as the list filler reads
// them.
const QString kColumns = QStringLiteral(
    "SUBJECT.SUBJECTID, NAAM, STRAAT, TELEFOONNUMMER, CONTACTPERSOON, MELDING, EIGENAAR, PLAATS, DELETED, EIGENAAR, "
    "DDDEADLINESTEP, DDDEADLINEEND, GEBIEDNR, STADSDEELNR, MISCDD, ORG_NAAM, ORG_TELEFOON, ORG_CONTACTPERSOON, "
    "ORG_SUBJECTSOORT, SUBJECTSOORT, SUBJECTTYPENR, ISINAANVRAAG");

QStringList Rows(const QString& sql) { return apptest::QueryRows(sql); }

// The tray as one statement joining EDGESTATELIST; User 0 for every user,
// Produkt empty without the product filter.
QString JoinedTray(int Status, int User, const QString& Produkt) {
  QString processes = QStringLiteral(
                          "SELECT DISTINCT PROCES.SUBJECTNR FROM PROCES JOIN STATE ON STATE.PROCESNR = PROCES.PROCESID "
                          "JOIN EDGESTATELIST ON EDGESTATELIST.EDGENR = STATE.EDGENR WHERE EDGESTATELIST.STATELISTNR = %1")
                          .arg(Status);
  if (!Produkt.isEmpty()) processes += QStringLiteral(" AND ") + Produkt;
  if (User != 0)
    processes += QStringLiteral(
                     " AND PROCES.GEBRUIKERNR=%1 PLAN SORT (JOIN (PROCES INDEX (IDX_PROCES_GEBRUIKERNR), STATE INDEX "
                     "(IDX_STATE_PROCESNR), EDGESTATELIST INDEX (IDX_EDGESTATELIST_EDGENR)))")
                     .arg(User);
  return QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM SUBJECT JOIN (") + processes +
         QStringLiteral(") TRAY ON TRAY.SUBJECTNR = SUBJECT.SUBJECTID WHERE SUBJECT.DELETED<>1 ");
}

class TrayCompareTest : public AppDbTest {
 protected:
  // As the lists benchmark, and more mixed: per size a user with that many
  // subjects, some deleted, most with a process in tray 1, every seventh
  // with a second one, every eleventh process on an edge of tray 2 (an edge
  // the list names twice) or outside every tray, every thirteenth of another
  // product, every nineteenth on one of the many edges of tray 3. Tray 4
  // names no edge but NULL.
  void SetUp() override {
    AppDbTest::SetUp();
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (1, 1, null, 'edge_0')"));
    for (const int edge : {kTrayEdge, kOtherEdge})
      Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (%1, 1, 1, 'e%1')").arg(edge));
    Exec(QStringLiteral("insert into edgestatelist (edgenr, statelistnr) values (%1, 1)").arg(kTrayEdge));
    Exec(QStringLiteral("insert into edgestatelist (edgenr, statelistnr) values (%1, 2)").arg(kOtherEdge));
    Exec(QStringLiteral("insert into edgestatelist (edgenr, statelistnr) values (%1, 2)").arg(kOtherEdge));
    Exec(QStringLiteral("insert into edgestatelist (edgenr, statelistnr) values (%1, 2)").arg(kTrayEdge));
    Exec(QStringLiteral("insert into edgestatelist (edgenr, statelistnr) values (null, 4)"));
    Exec(QStringLiteral("execute block as declare e integer = %1; begin while (e < %2) do begin "
                        "insert into edge (edgeid, procestypenr, startstepnr, code) values (:e, 1, 1, 'm' || :e); "
                        "insert into edgestatelist (edgenr, statelistnr) values (:e, 3); e = e + 1; end end")
             .arg(kManyEdgesFrom)
             .arg(kManyEdgesFrom + kManyEdges));
    int next = 100;
    for (const int count : kSizes) {
      Exec(QStringLiteral(
               "execute block as declare i integer = 0; declare s integer; declare p integer; begin "
               "while (i < %1) do begin "
               "s = %2 + i; p = 2 * s; "
               "insert into subject (subjectid, gebiednr, naam, straat, plaats, deleted) values "
               "(:s, 1, 'Bedrijf ' || :s, 'Dorpsstraat ' || mod(:s, 300), 'Dorp', iif(mod(:i, 97) = 5, 1, 0)); "
               "if (mod(:i, 50) <> 7) then begin "
               "insert into proces (procesid, subjectnr, produkttypenr, groepnr, gebruikernr) "
               "values (:p, :s, iif(mod(:i, 13) = 4, 3, 1), 0, iif(mod(:i, 17) = 2, 999, %3)); "
               "insert into state (stateid, procesnr, edgenr, entity) values (:p, :p, "
               "iif(mod(:i, 11) = 3, 1, iif(mod(:i, 11) = 6, %5, iif(mod(:i, 19) = 8, %6 + mod(:i, %7), %4))), :s); "
               "end "
               "if (mod(:i, 7) = 1) then begin "
               "insert into proces (procesid, subjectnr, produkttypenr, groepnr, gebruikernr) values (:p + 1, :s, 1, 1, %3); "
               "insert into state (stateid, procesnr, edgenr, entity) values (:p + 1, :p + 1, %4, :s); "
               "end "
               "i = i + 1; end end")
               .arg(count)
               .arg(next)
               .arg(UserOf(count))
               .arg(kTrayEdge)
               .arg(kOtherEdge)
               .arg(kManyEdgesFrom)
               .arg(kManyEdges));
      next += count;
    }
    ZavDatabase->CommitRetaining();
    TCurrentProduktTypes types;
    types.Include(cpDrankHoreca);
    FParent->SetCurrentProduktType(types);
  }

  // The tray's rows as the statement of the data module gives them and as
  // the joined statement did; at least Least rows. AllUsers: the user sees
  // every user's processes.
  void ExpectSameRows(int Status, int User, bool ProductFilter, int Least, bool AllUsers = false) {
    SCOPED_TRACE(QStringLiteral("tray %1, user %2, product filter %3, all users %4")
                     .arg(Status)
                     .arg(User)
                     .arg(ProductFilter)
                     .arg(AllUsers)
                     .toStdString());
    FData->SetGebruikernummer(User);
    FData->SetFilterInStatusBak(ProductFilter);
    FData->SetShowAllBedrijven(AllUsers);
    const QStringList joined =
        Rows(JoinedTray(Status, AllUsers ? 0 : User, ProductFilter ? FParent->SQLStringProduktType() : QString()));
    ASSERT_GE(joined.size(), Least);
    EXPECT_EQ(Rows(FData->ActivateBedrijfStatusList(Status)), joined);
  }
};

TEST_F(TrayCompareTest, AUsersTrayOf1000And30000SubjectsGivesTheJoinedStatementsRows) {
  for (const int count : kSizes) {
    ExpectSameRows(1, UserOf(count), false, count / 2);
    ExpectSameRows(1, UserOf(count), true, count / 2);
  }
}

TEST_F(TrayCompareTest, EveryUsersTrayGivesTheJoinedStatementsRows) {
  ExpectSameRows(1, 0, false, 20000);
  ExpectSameRows(2, UserOf(1000), true, 100, true);
}

TEST_F(TrayCompareTest, TraysOfSeveralOrManyEdgesOrNoneGiveTheJoinedStatementsRows) {
  for (const int count : kSizes) {
    ExpectSameRows(2, UserOf(count), false, count / 20);
    ExpectSameRows(3, UserOf(count), false, count / 40);
  }
  ExpectSameRows(3, 0, true, 500);
  ExpectSameRows(4, UserOf(1000), false, 0);
  const TDataSetPtr empty = ZavDatabase->OpenQuery(FData->ActivateBedrijfStatusList(4));
  const TDataSetPtr all = ZavDatabase->OpenQuery(FData->ActivateBedrijfStatusList(1));
  EXPECT_EQ(empty->RecordCount(), 0);
  ASSERT_EQ(empty->FieldCount(), all->FieldCount());
  for (int i = 0; i < all->FieldCount(); ++i) EXPECT_EQ(empty->Fields(i).FieldName(), all->Fields(i).FieldName());
}

}  // namespace
