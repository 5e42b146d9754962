// Finding persons by surname and BSN, and merging the persons a user marked
// as one.
#include <QStringList>

#include "AppDbTest.h"
#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"
#include "uZoekPersoon.h"

namespace {

using apptest::Count;
using apptest::Exec;
using apptest::Lit;

// Checks the person search first as SQL text and then by the ids it finds, and after that the
// choice of duplicates and their merge. AddPersoon inserts the persons under generated ids, and
// the expected results are written in terms of those ids. The merge test counts rows before and
// after, with a second connection holding a row to force a failure halfway.
int AddPersoon(const QString& achternaam, const QString& sofinummer, const QString& rechtspersoon = QStringLiteral("0"),
               const QString& naam = QString()) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
  // The legal person flag goes in as bare SQL text, so "0", "1" and "NULL" can all be stored,
  // while the names pass through Lit because of quotes such as the one in O'Brien.
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, naam, sofinummer, isrechtspersoon) "
                      "values (%1, %2, %3, %4, %5)")
           .arg(id)
           .arg(Lit(achternaam), naam.isEmpty() ? QStringLiteral("NULL") : Lit(naam), Lit(sofinummer), rechtspersoon));
  return id;
}

class ZoekPersoonTest : public AppDbTest {};

TEST_F(ZoekPersoonTest, StatementPerCondition) {
  // In SQL a null joined to a string gives null, so without coalesce a person lacking one of the
  // two names would lose the other as a sort key.
  const QString order = QStringLiteral(" order by lower(coalesce(achternaam, '') || coalesce(naam, ''))");
  // The null test is needed because null<>1 is not true in SQL; without it persons with an unset
  // flag would be hidden like legal persons.
  const QString rechtspersonen = QStringLiteral("(isrechtspersoon<>1 or isrechtspersoon is null)");
  // The criteria are surname, BSN, only persons without a role, and legal persons included. A
  // field of blanks gives no condition, yet the blank in "Dijk " is kept in the pattern. "O'Br" is
  // lowered and its quote doubled, giving '%o''br%'.
  struct Case {
    TZoekPersoonCriteria criteria;
    QString where;
  } cases[] = {
      {{QString(), QString(), false, true}, QString()},
      {{QStringLiteral("  "), QStringLiteral(" "), false, true}, QString()},
      {{QString(), QString(), false, false}, QStringLiteral(" where ") + rechtspersonen},
      {{QStringLiteral("O'Br"), QString(), false, true}, QStringLiteral(" where lower(achternaam) like '%o''br%'")},
      // The surname is taken as typed, blanks included.
      {{QStringLiteral("Dijk "), QStringLiteral("1234"), false, false},
       QStringLiteral(" where ") + rechtspersonen +
           QStringLiteral(" and lower(achternaam) like '%dijk %' and sofinummer like '%1234%'")},
      {{QString(), QString(), true, true},
       QStringLiteral(" where persoonid not in (select persoonnr from rolpersoon)")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZoekPersoonSql(c.criteria), QStringLiteral("select persoonid from persoon") + c.where + order)
        << c.criteria.Achternaam.toStdString();
}

TEST_F(ZoekPersoonTest, SearchesByFragmentsAndHidesLegalPersonsUnlessAsked) {
  const int dijk = AddPersoon(QStringLiteral("van Dijk"), QStringLiteral("123456782"));
  const int obrien = AddPersoon(QStringLiteral("O'Brien"), QStringLiteral("987654321"));
  const int bv = AddPersoon(QStringLiteral("Dijkhuis"), QStringLiteral("111222333"), QStringLiteral("1"),
                            QStringLiteral(" BV"));
  // The null flag makes Dijkman the row that tests the "is null" half of the legal person
  // condition.
  const int onbekend = AddPersoon(QStringLiteral("Dijkman"), QString(), QStringLiteral("NULL"));
  Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (%1, 1, 1, 3)")
           .arg(dijk));

  // Default criteria leave out the company. The order follows the lowered names: dijkman, o'brien,
  // van dijk. When legal persons are included, "dijkhuis bv" sorts before "dijkman".
  EXPECT_EQ(ZoekPersonen({}), (QList<int>{onbekend, obrien, dijk}));
  EXPECT_EQ(ZoekPersonen({QStringLiteral("DIJK"), QString(), false, true}), (QList<int>{bv, onbekend, dijk}));
  EXPECT_EQ(ZoekPersonen({QStringLiteral("o'br"), QString(), false, false}), QList<int>{obrien});
  EXPECT_EQ(ZoekPersonen({QString(), QStringLiteral("4567"), false, false}), QList<int>{dijk});
  // Three surnames contain "dijk", but van Dijk has a role and Dijkhuis is a legal person, so one
  // is left.
  EXPECT_EQ(ZoekPersonen({QStringLiteral("dijk"), QString(), true, false}), QList<int>{onbekend});
}

TEST_F(ZoekPersoonTest, DuplicatesAreTheOtherSelectedPersonsOnce) {
  EXPECT_EQ(DubbelePersonen(5, {5}), QList<int>{});
  // From 7, 5, 3, 7 the main person 5 and the repeated 7 are dropped, and the order of selection
  // is kept. A selection of just the main person gives an empty list.
  EXPECT_EQ(DubbelePersonen(5, {7, 5, 3, 7}), (QList<int>{7, 3}));
}

// Rows that refer to a person.
void AddPersonRows(int persoon, int key) {
  // The key serves as the primary id in both kind and documentp, so each call needs its own
  // number.
  Exec(QStringLiteral("insert into kind (kindid, persoonnr) values (%1, %2)").arg(key).arg(persoon));
  Exec(QStringLiteral("insert into documentp (documentpid, persoonnr) values (%1, %2)").arg(key).arg(persoon));
  Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (%1, 1, 1, 3)")
           .arg(persoon));
  Exec(QStringLiteral("insert into ges_rolpersoon (persoonnr, ges_bedrijfnr, rolnr) values (%1, 1, 3)").arg(persoon));
}

// Returns five counts: the persons left of the three, the documents and the two sorts of roles of
// the main person, and the children of all three.
QStringList Rows(int hoofd, int a, int b) {
  QStringList rows;
  for (const char* sql : {"select count(*) from persoon where persoonid in (%1, %2, %3)",
                          "select count(*) from documentp where persoonnr = %1",
                          "select count(*) from rolpersoon where persoonnr = %1",
                          "select count(*) from ges_rolpersoon where persoonnr = %1",
                          "select count(*) from kind where persoonnr in (%1, %2, %3)"})
    rows << QString::number(Count(QString::fromLatin1(sql)
                                      .replace(QStringLiteral("%1"), QString::number(hoofd))
                                      .replace(QStringLiteral("%2"), QString::number(a))
                                      .replace(QStringLiteral("%3"), QString::number(b))));
  return rows;
}

TEST_F(ZoekPersoonTest, MergeMovesEverythingOrNothing) {
  const int hoofd = AddPersoon(QStringLiteral("Dijk"), QStringLiteral("123456782"));
  const int a = AddPersoon(QStringLiteral("Dijk"), QStringLiteral("123456782"));
  const int b = AddPersoon(QStringLiteral("Dijk"), QStringLiteral("123456782"));
  AddPersonRows(hoofd, 1);
  AddPersonRows(a, 2);
  AddPersonRows(b, 3);
  // Committed so that the second connection can see and hold the rows.
  ZavDatabase->CommitRetaining();

  // Another user holds the second duplicate: the first one's merge is undone
  // with it.
  auto other = FDb->Connect(QStringLiteral("otherUser"));
  other->ExecuteSQLStatement(QStringLiteral("update persoon set voornaam = 'Jan' where persoonid = %1").arg(b));
  EXPECT_ANY_THROW(VoegPersonenSamen(hoofd, {a, b}));
  // All counts are as they started: three persons, one row of each sort on the main person, three
  // children. The merge of a, done before b failed, has left nothing behind.
  EXPECT_EQ(Rows(hoofd, a, b), (QStringList{"3", "1", "1", "1", "3"}));
  other->RollbackRetaining();
  other->DisConnect();

  VoegPersonenSamen(hoofd, {a, b});
  // One person remains with three documents and three of each sort of role. Equal roles are moved
  // as they are and not joined into one. The children of the duplicates are deleted, so only the
  // main person's own child is left.
  EXPECT_EQ(Rows(hoofd, a, b), (QStringList{"1", "3", "3", "3", "1"}));
  // Nothing was committed.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from persoon")), 3);
}

}  // namespace
