// The dossier frames' list fillers: fee periods and amounts, persons with
// their roles and colours, penalty-payment orders.
#include <QTreeWidget>

#include "DossierFixture.h"
#include "fmDigDossierParent.h"
#include "uZavDatabase.h"

using apptest::Lit;

namespace {

TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }

// The quotes are part of the result, so it goes into a statement as it stands: Ts(2023, 1, 1)
// gives '2023-1-1', month and day without leading zeros.
QString Ts(int y, int m, int d) { return QStringLiteral("'%1-%2-%3'").arg(y).arg(m).arg(d); }

}  // namespace

class DossierListsTest : public DossierTest {
 protected:
  // Area 1 has to match the gebiednr that AddLegesWaarde writes with its rates.
  void SetUp() override {
    DossierTest::SetUp();
    FSubject = AddSubject(QStringLiteral("Cafe 't Hoekje"));
    FFrame.SetSubjectID(FSubject);
    FFrame.SetHuidigGebied(1);
  }

  // Start and Eind are SQL literals with their quotes, as Ts makes them; an empty Eind is stored
  // as NULL. Waarde is text so that a caller can pass NULL as well as an amount in cents. A
  // negative ProduktType becomes NULL too.
  int AddLeges(int ProduktType, const QString& Start, const QString& Eind, int Aantal, const QString& Waarde,
               int Soort = 1, int Betaald = 0, int Zaak = 0) {
    // The id is drawn before the insert so that it can be returned. The fee list test counts on
    // successive calls giving successive ids.
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_LEGESID"));
    Exec(QStringLiteral("insert into leges (legesid, subjectnr, produkttypenr, soortleges, periodestart, periodeeind, "
                        "aantal, waarde, betaald, zaaknr) values (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10)")
             .arg(id)
             .arg(FSubject)
             .arg(ProduktType < 0 ? QStringLiteral("NULL") : QString::number(ProduktType))
             .arg(Soort)
             .arg(Start, Eind.isEmpty() ? QStringLiteral("NULL") : Eind)
             .arg(Aantal)
             .arg(Waarde)
             .arg(Betaald)
             .arg(Zaak));
    return id;
  }

  // Waarde is in cents and Vanaf a quoted literal. No test needs the key, so the statement draws
  // it from the generator itself.
  void AddLegesWaarde(int ProduktType, int Soort, const QString& Vanaf, int Waarde) {
    Exec(QStringLiteral("insert into legesw (legeswid, produkttypenr, soortleges, gebiednr, vanaf, waarde) values "
                        "(gen_id(gen_legeswid, 1), %1, %2, 1, %3, %4)")
             .arg(ProduktType)
             .arg(Soort)
             .arg(Vanaf)
             .arg(Waarde));
  }

  int FSubject = -1;
  TsfmDigDossierParent FFrame;
  TDossierListView FList;
};

// The year has to be tried before the months: 1 January to 31 December 2018 also runs from the
// first day of a month to the last day of one. An end on the first of a month reads "tot", on the
// last day "t/m"; a pair that fits neither is written as full dates.
TEST(LegesPeriode, ReadsThePeriodByTheFirstRuleThatHolds) {
  struct TCase {
    TDateTime Start;
    // 0 stands for no end date; the start day is then shown alone.
    TDateTime Eind;
    const char* Expected;
  };
  const TCase cases[] = {
      {D(2018, 1, 1), D(2019, 1, 1), "Het jaar 2018"},
      {D(2018, 1, 1), D(2018, 12, 31), "Het jaar 2018"},
      {D(2018, 3, 1), D(2018, 6, 1), "maart tot juni van het jaar 2018"},
      {D(2018, 3, 1), D(2018, 5, 31), "maart t/m mei van het jaar 2018"},
      {D(2018, 3, 15), D(2018, 6, 20), "15 maart 2018 t/m 20 juni 2018"},
      {D(2018, 3, 1), D(2019, 2, 1), "maart 2018 tot februari 2019"},
      {D(2018, 3, 1), D(2019, 1, 31), "maart 2018 t/m januari 2019"},
      {D(2017, 3, 3), 0, "3 maart 2017"},
      // A time of day does not move the day.
      {D(2018, 3, 1) + 0.75, D(2018, 5, 31) + 0.5, "maart t/m mei van het jaar 2018"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TsfmDigDossierParent::LegesPeriode(c.Start, c.Eind), QString::fromUtf8(c.Expected))
        << FormatDateTime(QStringLiteral("dd-mm-yyyy"), c.Start).toStdString();
}

TEST(LegesBedrag, CountsInWholeCents) {
  // Year factor in hundredths: whole days, the end day included.
  EXPECT_EQ(TsfmDigDossierParent::LegesJaarFactor(D(2023, 1, 1), D(2023, 12, 31)), 100);
  EXPECT_EQ(TsfmDigDossierParent::LegesJaarFactor(D(2023, 1, 1), D(2023, 6, 30)), 49);  // 181 days: 49.58...
  // 11 x 100 / 365 = 3.01, cut to 3.
  EXPECT_EQ(TsfmDigDossierParent::LegesJaarFactor(D(2023, 1, 1), D(2023, 1, 11)), 3);
  // Without an end date the fee counts as a full year.
  EXPECT_EQ(TsfmDigDossierParent::LegesJaarFactor(D(2023, 1, 1), 0), 100);
  // 2 x 7.50 at 0.03: 0.45 exactly; the same in doubles truncates to 0.44.
  EXPECT_EQ(TsfmDigDossierParent::LegesBedragCenten(2, 750, 0, 3), 45);
  // Number, rate, base amount and factor, the money in cents: (5000 + 3 x 10000) x 100 / 100.
  EXPECT_EQ(TsfmDigDossierParent::LegesBedragCenten(3, 10000, 5000, 100), 35000);
  // The base amount shrinks along with the units: 35000 x 49 / 100 = 17150. Scaling the units
  // alone would give 19700.
  EXPECT_EQ(TsfmDigDossierParent::LegesBedragCenten(3, 10000, 5000, 49), 17150);
}

TEST_F(DossierListsTest, FeeListComputesAttendanceFeesAndShowsStoredOnes) {
  // This setting is in whole euros while the rates are in cents: 3 units for a full year cost
  // 50.00 + 3 x 100.00 = 350.00.
  SetSetting(QStringLiteral("basisbedrag_aw"), QStringLiteral("50"));
  AddLegesWaarde(5, 1, Ts(2023, 1, 1), 10000);
  // Both rates are equal, so the amounts expected below hold whichever of the two a fee gets.
  AddLegesWaarde(5, 1, Ts(2023, 8, 1), 10000);
  Exec(QStringLiteral("insert into legesnaam (produkttypenr, soortleges, naam) values (5, 1, 'Jaarleges')"));
  // The first fee refers to this case by its id 70, which puts the registration number in its last
  // column; the others pass 0 and leave it empty.
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, registratienummer) values (70, %1, 'AW-2023-1')").arg(FSubject));
  Exec(QStringLiteral("insert into apvmodule (apvmoduleid, naam) values (3, 'Standplaats')"));
  const int jaar = AddLeges(5, Ts(2023, 1, 1), Ts(2023, 12, 31), 3, QStringLiteral("NULL"), 1, 1, 70);
  // A stored 0 is computed just like NULL: 181 days give factor 49, and 35000 x 49 / 100 = 171.50.
  AddLeges(5, Ts(2023, 1, 2), Ts(2023, 7, 1), 3, QStringLiteral("0"));
  // A stored amount wins over the computed one, which would be 52.50 here: 57 days give factor 15.
  AddLeges(5, Ts(2023, 1, 3), Ts(2023, 2, 28), 3, QStringLiteral("12345"));
  // After a row with an end date: the factor of a row without one is 1.
  AddLeges(5, Ts(2023, 8, 1), QString(), 3, QStringLiteral("NULL"));
  // Without a product type the first column falls back to "vergunning", and a kind without a row
  // in legesnaam reads "onbekend".
  AddLeges(-1, Ts(2023, 9, 1), QString(), 0, QStringLiteral("2500"), 7);
  const int apv = AddLeges(20, Ts(2023, 10, 1), QString(), 0, QStringLiteral("100"), 2);
  // The module's name then takes the place of the product's in the first column.
  Exec(QStringLiteral("update leges set apvmodulenr = 3 where legesid = %1").arg(apv));

  TsfmDigDossierParent::AddLegesColumns(&FList);
  FFrame.UpdateUILegesList(&FList);

  // Amounts are padded to eight characters so that they line up, hence the leading spaces.
  const QStringList expected = {
      QStringLiteral("Aanwezigheidsvergunning|Jaarleges|Het jaar 2023|  350.00|ja|%1|AW-2023-1").arg(jaar),
      QStringLiteral("Aanwezigheidsvergunning|Jaarleges|2 januari 2023 t/m 1 juli 2023|  171.50|nee|%1|").arg(jaar + 1),
      QStringLiteral("Aanwezigheidsvergunning|Jaarleges|3 januari 2023 t/m 28 februari 2023|  123.45|nee|%1|")
          .arg(jaar + 2),
      QStringLiteral("Aanwezigheidsvergunning|Jaarleges|1 augustus 2023|  350.00|nee|%1|").arg(jaar + 3),
      QStringLiteral("vergunning|onbekend|1 september 2023|   25.00|nee|%1|").arg(jaar + 4),
      QStringLiteral("Standplaats|onbekend|1 oktober 2023|    1.00|nee|%1|").arg(apv),
  };
  EXPECT_EQ(TreeRows(&FList), expected);
  EXPECT_TRUE(FList.isColumnHidden(5)) << "the key column is hidden";
}

TEST_F(DossierListsTest, FeeOfElevenDaysIsExactToTheCent) {
  // No base amount; 2 units of 7.50 over 11 days (factor 0.03).
  AddLegesWaarde(11, 1, Ts(2023, 1, 1), 750);
  // The stored 0 makes the list compute: 2 x 750 x 3 / 100 = 45 cents, the same sum as in the
  // LegesBedrag test but now with the rate and days read from the database.
  AddLeges(11, Ts(2023, 1, 1), Ts(2023, 1, 11), 2, QStringLiteral("0"));
  TsfmDigDossierParent::AddLegesColumns(&FList);
  FFrame.UpdateUILegesList(&FList);
  ASSERT_EQ(FList.topLevelItemCount(), 1);
  EXPECT_EQ(FList.topLevelItem(0)->text(3), QStringLiteral("    0.45"));
}

TEST_F(DossierListsTest, PersonsShowNameMarkerRoleAndTheColourOfTheirSource) {
  const int bv = AddPersoon(QString(), QString(), QString(), 1, 1, QStringLiteral("Hoekje B.V."));
  const int dijk = AddPersoon(QStringLiteral("Dijk"), QStringLiteral("Jan"), QStringLiteral("van"), 0, 1);
  const int appel = AddPersoon(QStringLiteral("appel"), QStringLiteral("Piet"));
  AddRol(bv, FSubject, 3);
  AddRol(dijk, FSubject, 6);
  // Two roles of one person share a single row, joined by a comma.
  AddRol(dijk, FSubject, 0);
  AddRol(appel, FSubject, 5);
  // The live role of this person is 5 and the snapshot role 6, so the role text tells which source
  // was read.
  AddSnapshotRol(appel, 900, 6);

  TsfmDigDossierParent::AddPersonenColumns(&FList);
  // -1 asks for the live roles, so the role from snapshot 900 must not appear.
  FFrame.UpdateUIPersonenList(1, &FList, -1, true);
  // Sorted by caption regardless of case; the legal person shows its name
  // without the marker even when flagged.
  EXPECT_EQ(TreeRows(&FList), (QStringList{
                              QStringLiteral("appel|Piet|010-1|06-1|Leidinggevende, niet zijnde ondernemer of bestuurslid|%1|").arg(appel),
                              QStringLiteral("Hoekje B.V.|Rechtspersoon|||Ondernemer|%1|").arg(bv),
                              QStringLiteral("van Dijk *|Jan|010-1|06-1|Bedrijfsleider, aanvrager|%1|").arg(dijk),
                          }));
  EXPECT_EQ(FList.topLevelItem(0)->foreground(0).color(), QColor(Qt::black));

  // Filling again replaces the earlier rows: just the one person of snapshot 900 is left.
  FFrame.UpdateUIPersonenList(1, &FList, 900, false);
  ASSERT_EQ(TreeRows(&FList), QStringList{QStringLiteral("appel|Piet|010-1|06-1|Bedrijfsleider|%1|").arg(appel)});
  EXPECT_EQ(FList.topLevelItem(0)->foreground(0).color(), QColor(0, 128, 128));
  EXPECT_EQ(FList.FontColor(), QColor(0, 128, 128));

  // The host's compare handler decides the order when it has one.
  FList.OnCompare = [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
    return b->text(1).compare(a->text(1));
  };
  FFrame.UpdateUIPersonenList(1, &FList, -1, true);
  EXPECT_EQ(FList.topLevelItem(0)->text(1), QStringLiteral("Rechtspersoon"));
  EXPECT_EQ(FList.topLevelItem(2)->text(1), QStringLiteral("Jan"));
}

TEST_F(DossierListsTest, PenaltyOrdersShowTrimmedAmountsAndUnknownDates) {
  Exec(QStringLiteral("insert into lodwangsom (lodwangsomid, subjectnr, produkttypenr, bedragperdag, totaalbedrag, "
                      "startdatum, einddatum, begstartdatum, begeinddatum) values (41, %1, 3, 2500, 2550, '2024-1-5', "
                      "'2024-2-5', NULL, '2024-1-20')")
           .arg(FSubject));
  // No product, amounts or dates: the title loses its "vanuit" part, the amounts become 0 and the
  // dates "onbekend".
  Exec(QStringLiteral("insert into lodwangsom (lodwangsomid, subjectnr) values (42, %1)").arg(FSubject));
  TsfmDigDossierParent::AddLODColumns(&FList);
  const QString sql = QStringLiteral("SELECT * FROM LODWANGSOM WHERE SUBJECTNR = %1 ORDER BY LODWANGSOMID").arg(FSubject);
  FFrame.UpdateUILODList(&FList, sql, QStringLiteral("LODWANGSOMID"));
  // Amounts are stored in cents and lose their trailing zeros: 2500 becomes 25 and 2550 becomes
  // 25.5.
  EXPECT_EQ(TreeRows(&FList),
            (QStringList{
                QStringLiteral("Last onder dwangsom, vanuit Exploitatie|25|25.5|05-01-2024|05-02-2024|onbekend|20-01-2024|41"),
                QStringLiteral("Last onder dwangsom|0|0|onbekend|onbekend|onbekend|onbekend|42"),
            }));

  // A key column the statement does not return fails on the first row.
  try {
    FFrame.UpdateUILODList(&FList, sql, QStringLiteral("GES_LODWANGSOMID"));
    FAIL() << "the key column is missing";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("GES_LODWANGSOMID"))) << e.Message().toStdString();
  }
}
