// The lists with and without a permit test the permit per subject id before
// the subject row is read: they give the rows of the statement that tested it
// on the joined subject rows, column for column and in the same order, for a
// user with 1,000 and with 30,000 subjects, for every user, with and without
// the "artikel 35" exemption and with the fast product filter.
#include <QStringList>

#include "QueryRows.h"
#include "AppDbTest.h"
#include "dmDataParent.h"
#include "qvdblib.h"
#include "uCompat.h"
#include "uDataSet.h"
#include "uProduktType.h"
#include "uZavDatabase.h"

namespace {

constexpr int kArtikel35 = 35;
constexpr int kSizes[] = {1000, 30000};

int UserOf(int count) { return 1000 + count / 1000; }

const QString kColumns = QStringLiteral(
    "SUBJECTID, NAAM, STRAAT, TELEFOONNUMMER, CONTACTPERSOON, MELDING, EIGENAAR, PLAATS, DELETED, EIGENAAR, "
    "DDDEADLINESTEP, DDDEADLINEEND, GEBIEDNR, STADSDEELNR, MISCDD, ORG_NAAM, ORG_TELEFOON, ORG_CONTACTPERSOON, "
    "ORG_SUBJECTSOORT, SUBJECTSOORT, SUBJECTTYPENR, ISINAANVRAAG");

QStringList Rows(const QString& sql) { return apptest::QueryRows(sql); }

// The list as the statement that tested the permit on the joined subject
// rows; User 0 for every user, Ontheffing 0 without the exemption.
QString JoinedList(bool HeeftVergunning, const QString& Produkt, int User, int Ontheffing) {
  QString user;
  if (User != 0) user = QStringLiteral(" and proces.gebruikernr = %1").arg(User);
  const QString inProces = QStringLiteral("select distinct subjectnr from proces where %1%2").arg(Produkt, user);
  const QString now = SqlDateTimeLiteral(dtInterbase, Now());
  QString permit = QStringLiteral("exists (select 1 from vergunning where vergunning.subjectnr = subject.subjectid "
                                  "and %1 and (geldigheidsdatum is null or geldigheidsdatum > %2))")
                       .arg(Produkt, now);
  if (Ontheffing != 0)
    permit += QStringLiteral(" or exists (select 1 from ontheffing where ontheffing.subjectnr = subject.subjectid "
                             "and typeontheffingnr = %1 and (geldigheidsdatumeinde is null or "
                             "geldigheidsdatumeinde > %2))")
                  .arg(Ontheffing)
                  .arg(now);
  return QStringLiteral("select %1 from subject join (%2) inproces on inproces.subjectnr = subject.subjectid "
                        "where deleted <> 1 and %3(%4)")
      .arg(kColumns, inProces, HeeftVergunning ? QString() : QStringLiteral("not "), permit);
}

class ListCompareTest : public AppDbTest {
 protected:
  // Per size a user with that many subjects, some deleted; most with a
  // process of product 1, every seventh with a second one, every thirteenth
  // of product 9 instead, every seventeenth of another user, every fiftieth
  // none. Permits of product 1: every third valid without an end, others
  // ended long ago or valid for long, every eleventh a second valid one;
  // some of product 3 or 9. "artikel 35" exemptions: every sixth valid,
  // others ended.
  void SetUp() override {
    AppDbTest::SetUp();
    Exec(QStringLiteral("insert into typeontheffing (typeontheffingid, beschrijving, produkttypenr) "
                        "values (%1, 'artikel 35', 9)")
             .arg(kArtikel35));
    int next = 100;
    for (const int count : kSizes) {
      Exec(QStringLiteral(
               "execute block as declare i integer = 0; declare s integer; declare p integer; begin "
               "while (i < %1) do begin "
               "s = %2 + i; p = 2 * s; "
               "insert into subject (subjectid, gebiednr, naam, straat, plaats, deleted) values "
               "(:s, 1, 'Bedrijf ' || :s, 'Dorpsstraat ' || mod(:s, 300), 'Dorp', iif(mod(:i, 97) = 5, 1, 0)); "
               "if (mod(:i, 50) <> 7) then "
               "insert into proces (procesid, subjectnr, produkttypenr, groepnr, gebruikernr) "
               "values (:p, :s, iif(mod(:i, 13) = 4, 9, 1), 0, iif(mod(:i, 17) = 2, 999, %3)); "
               "if (mod(:i, 7) = 1) then "
               "insert into proces (procesid, subjectnr, produkttypenr, groepnr, gebruikernr) values (:p + 1, :s, 1, 1, %3); "
               "if (mod(:i, 3) = 0) then "
               "insert into vergunning (vergunningid, subjectnr, produkttypenr) values (:p, :s, 1); "
               "else if (mod(:i, 5) = 0) then "
               "insert into vergunning (vergunningid, subjectnr, produkttypenr, geldigheidsdatum) "
               "values (:p, :s, 1, '2001-01-01'); "
               "else if (mod(:i, 5) = 1) then "
               "insert into vergunning (vergunningid, subjectnr, produkttypenr, geldigheidsdatum) "
               "values (:p, :s, 1, '2100-01-01'); "
               "else if (mod(:i, 4) = 0) then "
               "insert into vergunning (vergunningid, subjectnr, produkttypenr) values (:p, :s, iif(mod(:i, 8) = 0, 3, 9)); "
               "if (mod(:i, 11) = 4) then "
               "insert into vergunning (vergunningid, subjectnr, produkttypenr) values (:p + 1, :s, 1); "
               "if (mod(:i, 6) = 2) then "
               "insert into ontheffing (ontheffingid, subjectnr, typeontheffingnr) values (:p, :s, %4); "
               "else if (mod(:i, 6) = 4) then "
               "insert into ontheffing (ontheffingid, subjectnr, typeontheffingnr, geldigheidsdatumeinde) "
               "values (:p, :s, %4, '2001-01-01'); "
               "i = i + 1; end end")
               .arg(count)
               .arg(next)
               .arg(UserOf(count))
               .arg(kArtikel35));
      next += count;
    }
    ZavDatabase->CommitRetaining();
  }

  // Both lists as the data module gives them and as the joined statement
  // did; at least Least rows in each. User 0: the user sees every user's
  // processes.
  void ExpectSameRows(const TCurrentProduktTypes& Types, int FastFilter, int User, int Least) {
    FParent->SetCurrentProduktType(Types);
    FParent->SetFastFilter(FastFilter);
    FData->SetGebruikernummer(User == 0 ? UserOf(1000) : User);
    FData->SetShowAllBedrijven(User == 0);
    const bool exemption = FastFilter == cpTapOntheffing || Types.Contains(cpTapOntheffing);
    for (const bool heeftVergunning : {false, true}) {
      SCOPED_TRACE(QStringLiteral("product filter %1, user %2, with permit %3")
                       .arg(FParent->SQLStringProduktType())
                       .arg(User)
                       .arg(heeftVergunning)
                       .toStdString());
      const QStringList joined = Rows(
          JoinedList(heeftVergunning, FParent->SQLStringProduktType(), User, exemption ? kArtikel35 : 0));
      ASSERT_GE(joined.size(), Least);
      EXPECT_EQ(Rows(FData->ActivateSubjectLijst(heeftVergunning)), joined);
    }
  }
};

TEST_F(ListCompareTest, AUsersListsOf1000And30000SubjectsGiveTheJoinedStatementsRows) {
  TCurrentProduktTypes drank;
  drank.Include(cpDrankHoreca);
  TCurrentProduktTypes withExemption = drank;
  withExemption.Include(cpTapOntheffing);
  for (const int count : kSizes) {
    ExpectSameRows(drank, 0, UserOf(count), count / 5);
    ExpectSameRows(withExemption, 0, UserOf(count), count / 5);
    ExpectSameRows(drank, cpTapOntheffing, UserOf(count), count / 100);
  }
}

TEST_F(ListCompareTest, EveryUsersListsGiveTheJoinedStatementsRows) {
  TCurrentProduktTypes withExemption;
  withExemption.Include(cpDrankHoreca);
  withExemption.Include(cpTapOntheffing);
  ExpectSameRows(withExemption, 0, 0, 5000);
}

}  // namespace
