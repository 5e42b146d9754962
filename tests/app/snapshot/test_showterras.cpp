// The terrace window: a terrace of a snapshot in teal or of the current
// tables in black, its yes/no fields, its granted remark and its hours.
#include <QLabel>
#include <QTableWidget>

#include "SnapshotFixture.h"
#include "TestSupport.h"
#include "fmDigDossierParent.h"
#include "uShowTerras.h"
#include "uZavDatabase.h"

namespace {

using ht::Exec;

// A stored snapshot terrace, id 500 with hours for four days, is loaded into TfrmShowTerras
// without opening the window, and its labels, colours and grid cells are compared. SetUp writes
// the rows, and Toon passes subject, terrace and source before it refreshes the window. Rij turns
// one grid row into texts, with an empty string where a cell has no item, so absent and blank
// cells compare alike. The live case uses a terrace that SetUp here does not add.
QStringList Rij(const QTableWidget* grid, int rij) {
  QStringList cellen;
  for (int k = 0; k < grid->columnCount(); ++k) cellen << (grid->item(rij, k) ? grid->item(rij, k)->text() : QString());
  return cellen;
}

class ShowTerrasTest : public SnapshotTest {
 protected:
  void SetUp() override {
    SnapshotTest::SetUp();
    Exec(QStringLiteral("insert into ges_terras (ges_terrasid, ges_bedrijfnr, nummer, beschrijving, ligging, lengte, "
                        "breedte, oppervlakte, afmeting, openvan, opentot, parasols, terrasschotten, inpandigterras, "
                        "eilandterras, drijvendterras, luifels, winterterras, vergverleend, overig) values (500, %1, 9, "
                        "'Plein', 'Aan de gracht', 1250, 400, 50000, '12.5 x 4', '2024-04-01', '2024-10-31', 1, 0, 0, "
                        "1, 0, 1, 0, 1, 'Met parasols')")
             .arg(FSnapshot));
    // Each string holds dag, checked, van1, tot1, van2 and tot2 and is pasted into the insert as
    // it stands, so NULL arrives as a database null. Days 4 to 6 get no row at all.
    const char* const tijden[] = {"1, 1, '10:00', '22:00', '00:00', '00:00'", "2, 0, '10:00', '22:00', NULL, NULL",
                                  "3, 1, '00:00', '23:00', '00:00', '01:00'", "7, 1, '00:00', '00:00', NULL, NULL"};
    int id = 510;
    for (const char* tijd : tijden)
      Exec(QStringLiteral("insert into ges_teroptijden (ges_teroptijdenid, ges_terrasnr, dag, checked, van1, tot1, van2, "
                          "tot2) values (%1, 500, %2)")
               .arg(id++)
               .arg(QLatin1String(tijd)));
  }
  // UpdateUI comes last because it works from the ids and the source set before it. A second call
  // on the same window replaces what the first one showed.
  void Toon(TfrmShowTerras& terras, int id, bool live) {
    terras.SetSubjectID(FBedrijf.Subject);
    terras.SetTerrasID(id);
    terras.SetToonAanvraagInfo(live);
    terras.UpdateUI();
  }
};

TEST_F(ShowTerrasTest, ASnapshotTerraceInTealWithItsDetailsAndHours) {
  TfrmShowTerras terras;
  Toon(terras, 500, false);
  EXPECT_EQ(terras.lblBeschrijving->text(), QStringLiteral("Plein"));
  EXPECT_EQ(terras.lblAfmeting->text(), QStringLiteral("12.5 x 4"));
  // The stored sizes are shown divided by 100: 1250 gives 12.5 and 400 gives 4 without decimals.
  // The stored area of 50000 likewise reads 500.
  EXPECT_EQ(terras.lblLengte->text(), QStringLiteral("12.5"));
  EXPECT_EQ(terras.lblBreedte->text(), QStringLiteral("4"));
  EXPECT_EQ(terras.lblOppervlakte->text(), QStringLiteral("500"));
  EXPECT_EQ(terras.lblParasols->text(), QStringLiteral("ja"));
  EXPECT_EQ(terras.lblTerrasschotten->text(), QStringLiteral("nee"));
  EXPECT_EQ(terras.lblEilandterras->text(), QStringLiteral("ja"));
  // Only day and month appear: 2024-04-01 becomes "01 april", with the leading zero kept.
  EXPECT_EQ(terras.lblOpenVan->text(), QStringLiteral("01 april"));
  EXPECT_EQ(terras.lblOpenTot->text(), QStringLiteral("31 oktober"));
  for (const QLabel* label : terras.Waarden())
    EXPECT_EQ(label->palette().color(QPalette::WindowText), TsfmDigDossierParent::kSnapshotColor);
  const QTableWidget* grid = terras.sgrdOpeningstijden;
  // Day 1 sits in grid row 0, and the day names are padded to nine characters. The second pair is
  // stored as 00:00 to 00:00, which counts as no times and leaves both cells blank.
  EXPECT_EQ(Rij(grid, 0), (QStringList{QStringLiteral("Maandag  "), QStringLiteral("10:00"), QStringLiteral("22:00"),
                                      QString(), QString()}));
  // Not checked: no times.
  EXPECT_EQ(Rij(grid, 1), (QStringList{QStringLiteral("Dinsdag  "), QString(), QString(), QString(), QString()}));
  // 00:00 with another end shows both.
  EXPECT_EQ(Rij(grid, 2), (QStringList{QStringLiteral("Woensdag "), QStringLiteral("00:00"), QStringLiteral("23:00"),
                                      QStringLiteral("00:00"), QStringLiteral("01:00")}));
  // Day 7 is checked, yet stays blank: its first pair is 00:00 to 00:00 and its second is null.
  EXPECT_EQ(Rij(grid, 6), (QStringList{QStringLiteral("Zondag   "), QString(), QString(), QString(), QString()}));
  // Grid items carry their own text colour, so the label check above does not cover them.
  EXPECT_EQ(grid->item(0, 1)->foreground().color(), TsfmDigDossierParent::kSnapshotColor);
  EXPECT_TRUE(terras.grab().save(testsupport::BuildDir() + QStringLiteral("/snapshot-terrace.png")));
}

TEST_F(ShowTerrasTest, TheGrantedRemarkNeedsATerracePermitProcess) {
  struct Case {
    const char* overig;
    bool proces;
    const char* verwacht;
  };
  // The sentence about the permit needs the process. It follows a stored remark after a comma in
  // lower case, and stands alone with a capital when the remark is empty.
  const Case cases[] = {
      {"Met parasols", false, "Met parasols"},
      {"Met parasols", true, "Met parasols, de vergunning is verleend."},
      {"", true, "De vergunning is verleend."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verwacht);
    Exec(QStringLiteral("update ges_terras set overig = '%1' where ges_terrasid = 500").arg(QLatin1String(c.overig)));
    // Clears the process added in an earlier turn, so that c.proces alone decides whether one
    // exists.
    Exec(QStringLiteral("delete from proces where produkttypenr = 4"));
    if (c.proces) AddProces(FBedrijf.Subject, 4);
    TfrmShowTerras terras;
    Toon(terras, 500, false);
    EXPECT_EQ(terras.lblOverig->text(), QString::fromLatin1(c.verwacht));
  }
  // Not granted: the remark stays as stored.
  Exec(QStringLiteral("update ges_terras set vergverleend = 0, overig = 'x' where ges_terrasid = 500"));
  // The process of the last case is still there, so only the cleared vergverleend can keep the
  // sentence away.
  TfrmShowTerras terras;
  Toon(terras, 500, false);
  EXPECT_EQ(terras.lblOverig->text(), QStringLiteral("x"));
}

TEST_F(ShowTerrasTest, ALiveTerraceInBlackAndNoTerraceAtAll) {
  const int terrasID = ZavDatabase->GetInteger(
      QStringLiteral("select terrasid from terras where bedrijfnr = %1 and nummer = 1").arg(FBedrijf.Bedrijf), -1);
  TfrmShowTerras terras;
  Toon(terras, terrasID, true);
  EXPECT_EQ(terras.lblBeschrijving->text(), QStringLiteral("Voor 't raam"));
  EXPECT_EQ(terras.lblLigging->palette().color(QPalette::WindowText), TsfmDigDossierParent::kLiveColor);
  // mid(1) drops the day name and leaves the four times.
  EXPECT_EQ(Rij(terras.sgrdOpeningstijden, 0).mid(1),
            (QStringList{QStringLiteral("10:00"), QStringLiteral("14:00"), QStringLiteral("15:30"),
                         QStringLiteral("23:00")}));
  EXPECT_EQ(terras.sgrdOpeningstijden->item(0, 1)->foreground().color(), TsfmDigDossierParent::kLiveColor);

  // The same window is reused after a filled terrace, so the empty labels also show that old
  // values are wiped when the id is not found.
  Toon(terras, 99999, true);
  EXPECT_EQ(terras.lblBeschrijving->text(), QStringLiteral("Geen terras"));
  EXPECT_EQ(terras.lblLigging->text(), QString());
  EXPECT_EQ(terras.lblParasols->text(), QString());
  Toon(terras, 99999, false);
  EXPECT_EQ(terras.lblBeschrijving->text(), QStringLiteral("Geen terras"));
}

}  // namespace
