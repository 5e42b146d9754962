// What every subject list shares: the alarm phase of a row, the sort
// columns, and the rows the list filler writes from subject rows.
#include "SearchFixture.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "uSubjectListView.h"
#include "uZavDatabase.h"
#include "uZoeken.h"

using apptest::Lit;

namespace {

// Each test writes subjects straight into the database, lets the list filler turn them into rows,
// and then reads the rows back by position. One list view lives for a whole test, so a second fill
// also shows what the filler does with rows, captions and a selection that are already there.
class ZoekLijstTest : public SearchTest {
 protected:
  // The list filled from every subject, ordered by id.
  void Fill(TSubjectListView& lijst, bool clear = true, bool doeOrg = false) {
    // The order by id makes Item(n) the n-th subject inserted, which the tests rely on when they
    // address rows by index. It holds until a test gives the list its own sort type.
    TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("select * from subject order by subjectid"));
    TfrmZoeken::VulLijstMetBedrijven(*q, lijst, clear, doeOrg);
  }
  static QString Deadline(int days) { return SqlDateTimeLiteral(dtInterbase, Now() + days); }

  TSubjectListView lijst;

  void SetUp() override {
    SearchTest::SetUp();
    // The columns must exist before the first fill, because the filler changes some captions.
    // Column 0 is the row's Caption, so SubItem(n) stands under column n + 1: the place is
    // SubItem(1) under ColumnCaption(2).
    lijst.SetColumns(TfrmZoeken::ColumnCaptions(), TfrmZoeken::ColumnWidths());
  }
};

}  // namespace

// The cases sit on the edges of each phase. With a short term, 3 days left is no alarm, 2 is low
// and 1 is middle. With a normal term those edges lie at 14, 13 and 6. Zero or fewer days is high
// for both terms.
TEST_F(ZoekLijstTest, AlarmPhaseOfDaysLeftByTerm) {
  struct TCase {
    int Dagen;
    bool Kort;
    TAlarmFase Fase;
  };
  const TCase cases[] = {
      {2, true, afLaag},    {3, true, afNul},      {1, true, afMiddel},   {6, false, afMiddel}, {7, false, afLaag},
      {13, false, afLaag},  {14, false, afNul},    {0, true, afHoog},     {0, false, afHoog},   {-4, true, afHoog},
      {-4, false, afHoog},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TfrmZoeken::GetAlarmFase(c.Dagen, c.Kort), c.Fase) << c.Dagen << (c.Kort ? " short" : " normal");
}

TEST_F(ZoekLijstTest, RowPhaseIsTheHigherOfStepAndEndDate) {
  const TDateTime today = Now();
  struct TCase {
    TDateTime Stap;
    TDateTime Einde;
    TAlarmFase Fase;
  };
  // The step date is judged by the short term and the end date by the normal one, then the higher
  // phase wins. In the fourth case 2 days short gives low and 3 days normal gives middle, so the
  // row is middle.
  const TCase cases[] = {
      {0, today + 1, afMiddel},         // end date tomorrow, normal term
      {today + 1, 0, afMiddel},         // step date tomorrow, short term
      {today + 2, today + 10, afLaag},  // both low
      {today + 2, today + 3, afMiddel}, // the end date is higher
      {today + 30, today + 30, afNul},
      {100, 50, afNul},                 // dates of 100 or less do not count
      {0, 0, afNul},
  };
  for (const TCase& c : cases) EXPECT_EQ(TfrmZoeken::GetAlarmFaseDeadlines(c.Stap, c.Einde), c.Fase);
}

TEST_F(ZoekLijstTest, SortOrderAndColumnMapBothWays) {
  // The loop casts plain integers to the enum, so the sort orders from soNaam to soDeadlineEnd
  // must stay consecutive. Each one must have a column of its own, or the way back would give
  // another order.
  for (int order = soNaam; order <= soDeadlineEnd; ++order)
    EXPECT_EQ(TfrmZoeken::KolomToSortorder(TfrmZoeken::SortOrderToKolom(TSortOrder(order))), TSortOrder(order));
  EXPECT_EQ(TfrmZoeken::SortOrderToKolom(soDeadLineStep), 12);
  // An unknown sort order gives the marker -99, while a column or caption without an order of its
  // own falls back to sorting by name.
  EXPECT_EQ(TfrmZoeken::SortOrderToKolom(TSortOrder(42)), -99);
  EXPECT_EQ(TfrmZoeken::KolomToSortorder(5), soNaam);
  EXPECT_EQ(TfrmZoeken::CaptionToSortOrder(QStringLiteral("Deadline stap")), soDeadLineStep);
  EXPECT_EQ(TfrmZoeken::CaptionToSortOrder(QStringLiteral("ID")), soNaam);
}

TEST_F(ZoekLijstTest, RowsCarryTheSubjectListLayout) {
  const int kroon = Bedrijf(QStringLiteral("Cafe De Kroon"), QStringLiteral("Kerkstraat 1"), QStringLiteral("Dorp"));
  // The org_ values differ from the current ones, so a row that mixes the two sets shows up in
  // either fill below.
  Exec(QStringLiteral("update subject set telefoonnummer = '010-1', contactpersoon = 'Jan', org_naam = 'Kroon (oud)', "
                      "org_telefoon = '010-9', org_contactpersoon = 'Piet', org_subjectsoort = 'Slijterij', eigenaar = "
                      "'Beheerder', isinaanvraag = 1, melding = 'Let op', dddeadlinestep = %1, dddeadlineend = %2 where "
                      "subjectid = %3")
           .arg(Deadline(2), Deadline(40))
           .arg(kroon));
  const int archief = Bedrijf(QStringLiteral("Oud Archief"));
  // This subject has the same warning text as the first one, which shows that being archived takes
  // precedence: the text and the image of the row are those of the archive.
  Exec(QStringLiteral("update subject set deleted = 1, melding = 'Let op', subjecttypenr = 2 where subjectid = %1").arg(archief));
  const int zonderType = AddSubject(QStringLiteral("Zonder type"));
  // A date of 5 or less is no date: empty text, no warning.
  Exec(QStringLiteral("update subject set dddeadlineend = %1 where subjectid = %2")
           .arg(SqlDateTimeLiteral(dtInterbase, 3))
           .arg(zonderType));
  const int persoon = Persoon(QStringLiteral("Jansen"));
  Exec(QStringLiteral("update subject set dddeadlineend = %1 where subjectid = %2").arg(Deadline(-1)).arg(persoon));

  Fill(lijst);
  // The query does not filter on deleted, so the archived subject gets a row too.
  ASSERT_EQ(lijst.Count(), 4);
  const TListRow& k = lijst.Item(0);
  EXPECT_EQ(k.Caption, QStringLiteral("Cafe De Kroon"));
  EXPECT_EQ(k.SubItems.mid(0, 7),
            (QStringList{QStringLiteral("Kerkstraat 1"), QStringLiteral("Dorp"), QStringLiteral("010-1"),
                         QStringLiteral("Jan"), QString::number(kroon), QStringLiteral("-1"), QStringLiteral("Horeca")}));
  EXPECT_EQ(k.SubItem(7), FormatDateTime(QStringLiteral("d mmmm"), Now() + 2));
  EXPECT_EQ(k.SubItem(9), QStringLiteral("Let op"));
  EXPECT_EQ(k.SubItem(10), QStringLiteral("Beheerder"));
  EXPECT_EQ(k.SubItem(11), QStringLiteral("1"));
  // The step deadline is also kept as a whole day number, with the time of day cut off: 46000.7
  // plus 2 days reads as 46002.
  EXPECT_EQ(k.SubItem(12), QString::number(qint64(Now()) + 2));
  // The step date at 2 days is low and the end date at 40 days is no alarm, so the row is low.
  EXPECT_EQ(k.SubItem(14), QString::number(afLaag));
  EXPECT_EQ(k.ImageIndex, 1);  // company with a warning

  EXPECT_EQ(lijst.Item(1).SubItem(9), QStringLiteral("Statisch archief"));
  EXPECT_EQ(lijst.Item(1).ImageIndex, 2);
  EXPECT_EQ(lijst.Item(2).ImageIndex, 6);  // no subject type
  EXPECT_EQ(lijst.Item(2).SubItem(8), QString());
  EXPECT_EQ(lijst.Item(2).SubItem(14), QString::number(afNul));
  EXPECT_EQ(lijst.Item(3).ImageIndex, 5);  // person, overdue
  EXPECT_EQ(lijst.Item(3).SubItem(14), QString::number(afHoog));
  EXPECT_EQ(TfrmZoeken::RowColor(lijst.Item(3)), QColor(255, 0, 0));

  // The ORG_ columns with DoeOrg.
  Fill(lijst, true, true);
  EXPECT_EQ(lijst.Item(0).Caption, QStringLiteral("Kroon (oud)"));
  EXPECT_EQ(lijst.Item(0).SubItem(2), QStringLiteral("010-9"));
  EXPECT_EQ(lijst.Item(0).SubItem(3), QStringLiteral("Piet"));
  EXPECT_EQ(lijst.Item(0).SubItem(6), QStringLiteral("Slijterij"));
}

TEST_F(ZoekLijstTest, SharedColumnsShowEachRowsOwnValue) {
  // Place, kind, official and the pending flag are made once per value:
  // values that differ only in case, accents or a trailing blank stay
  // apart, NULL and the empty text both read as empty, and a value met
  // again reads as the first time.
  struct TCase {
    const char* Plaats;
    const char* Soort;
    const char* Eigenaar;
    const char* Aanvraag;
  };
  // Entries 6 and 8 repeat entries 0 and 1 after other spellings have come by. Sharing that
  // ignored case would already show "Dorp" for the "dorp" of entry 1.
  const TCase cases[] = {
      {"Dorp", "Horeca", "Beheerder", "1"},   {"dorp", "horeca", "beheerder", "0"}, {nullptr, nullptr, nullptr, nullptr},
      {"Dorp ", "Horeca ", "Beheerder ", "1"}, {"", "", "", "0"},                     {"Dörp", "Hóreca", "Behéerder", "2"},
      {"Dorp", "Horeca", "Beheerder", "1"},   {nullptr, "", nullptr, nullptr},       {"dorp", "horeca", "beheerder", "0"},
  };
  // A null pointer becomes SQL null and "" becomes a quoted empty text, so both kinds of empty
  // really reach the table.
  auto literal = [](const char* value) { return value ? Lit(QString::fromUtf8(value)) : QStringLiteral("null"); };
  // Rising ids keep the row order equal to the order of the cases, which the index i below depends
  // on.
  int id = 500;
  for (const TCase& c : cases) {
    Exec(QStringLiteral("insert into subject (subjectid, naam, plaats, subjectsoort, eigenaar, isinaanvraag, deleted) "
                        "values (%1, 'S%1', %2, %3, %4, %5, 0)")
             .arg(id++)
             .arg(literal(c.Plaats), literal(c.Soort), literal(c.Eigenaar),
                  c.Aanvraag ? QString::fromLatin1(c.Aanvraag) : QStringLiteral("null")));
  }
  Fill(lijst);
  ASSERT_EQ(lijst.Count(), int(std::size(cases)));
  for (int i = 0; i < lijst.Count(); ++i) {
    const TCase& c = cases[i];
    const TListRow& row = lijst.Item(i);
    SCOPED_TRACE(row.Caption.toStdString());
    // fromUtf8 of a null pointer is a null QString, which compares equal to an empty one, so the
    // same check serves both.
    EXPECT_EQ(row.SubItem(1), QString::fromUtf8(c.Plaats));
    EXPECT_EQ(row.SubItem(6), QString::fromUtf8(c.Soort));
    EXPECT_EQ(row.SubItem(10), QString::fromUtf8(c.Eigenaar));
    EXPECT_EQ(row.SubItem(11), QString::fromLatin1(c.Aanvraag));
  }
}

TEST_F(ZoekLijstTest, PlaceColumnShowsTheDistrictOrTheAreaWhenTheSettingsSaySo) {
  const int kroon = Bedrijf(QStringLiteral("Cafe De Kroon"), QStringLiteral("Kerkstraat 1"), QStringLiteral("Dorp"));
  Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (4, 'Deelgemeente Noord', 'N')"));
  Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (2, 'Haven')"));
  // The subject has a place, a district and an area at once, so only the settings decide which one
  // is shown.
  Exec(QStringLiteral("update subject set stadsdeelnr = 4, gebiednr = 2 where subjectid = %1").arg(kroon));
  // The district was inserted by plain SQL, so the cached district list is renewed before the
  // fill.
  modDataParent->UpdateStadsdeelCacheList();

  Fill(lijst);
  EXPECT_EQ(lijst.ColumnCaption(2), QStringLiteral("Plaats"));
  EXPECT_EQ(lijst.Item(0).SubItem(1), QStringLiteral("Dorp"));

  SetSetting(QStringLiteral("toon_stadsdeel_ipv_plaats"), QStringLiteral("ja"));
  Fill(lijst);
  EXPECT_EQ(lijst.ColumnCaption(2), QStringLiteral("Stadsdeel"));
  // The leading word "Deelgemeente" is left out of the district name shown.
  EXPECT_EQ(lijst.Item(0).SubItem(1), QStringLiteral("Noord"));

  // The area wins.
  SetSetting(QStringLiteral("toon_gebied_ipv_plaats"), QStringLiteral("ja"));
  Fill(lijst);
  EXPECT_EQ(lijst.ColumnCaption(2), QStringLiteral("Gebied"));
  EXPECT_EQ(lijst.Item(0).SubItem(1), QStringLiteral("Haven"));
}

TEST_F(ZoekLijstTest, StartDateModeShowsTheStartDateAndASelectionSurvivesARefill) {
  // Start-date mode: the installation has exactly one start edge
  // 'edge_iaex1_0' without start step, and the user works on events only.
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (1, 22, null, 'edge_iaex1_0')"));
  modZavIniFile->UserSetting().SetEvenementen(true);
  modZavIniFile->UserSetting().SetDrankEnHoreca(false);
  const int a = Bedrijf(QStringLiteral("Alpha"));
  const int b = Bedrijf(QStringLiteral("Beta"));
  // The start date and the step deadline lie 19 days apart, so the text in the shared column tells
  // which of them was used.
  Exec(QStringLiteral("update subject set miscdd = %1, dddeadlinestep = %2 where subjectid = %3")
           .arg(Deadline(20), Deadline(1))
           .arg(b));
  Fill(lijst);
  EXPECT_EQ(lijst.ColumnCaption(8), QStringLiteral("Begindatum"));
  EXPECT_EQ(lijst.Item(1).SubItem(7), FormatDateTime(QStringLiteral("d mmmm"), Now() + 20));

  modZavIniFile->UserSetting().SetDrankEnHoreca(true);
  lijst.SetSelected(1);
  // The newest subject sorts first by name, which moves Beta from row 1 to row 2. A selection kept
  // by row number would now point at Alpha, so the check below compares ids.
  const int c = Bedrijf(QStringLiteral("Aardig"));
  lijst.SetSortType(TSubjectListView::stText);
  Fill(lijst);
  EXPECT_EQ(lijst.ColumnCaption(8), QStringLiteral("Deadline stap"));
  ASSERT_EQ(lijst.Count(), 3);
  ASSERT_GE(lijst.Selected(), 0);
  EXPECT_EQ(lijst.Item(lijst.Selected()).SubItem(4), QString::number(b));
  EXPECT_EQ(lijst.Item(0).SubItem(4), QString::number(c));
  Q_UNUSED(a);
}
