// The terrace frame: the season in 2000, the area from its sides, the
// other feature, the captions and the round trip through the object.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSpinBox>

#include "DossierFixture.h"
#include "fmTerras.h"
#include "uNumEdit.h"

// Runs the terrace frame, first on its own values and then tied to a TTerrasObject.
// SetCurrentTerrasObject writes the frame into the object it held and takes the next one;
// ReadFromTerrasObject then fills the frame, so the two are called in that order. Clear drops the
// object without writing. The frame outlives the objects local to a test, so it has to let go of
// them before the test ends.
class TerrasFrameTest : public DossierTest {
 protected:
  TsfmTerras FFrame;
};

TEST_F(TerrasFrameTest, SeasonDaysAreLoweredToTheMonthsLastDayIn2000) {
  FFrame.Clear();
  struct Case {
    int dag;
    int maand;
    int y, m, d;
  };
  // The month is a list index from 0: index 1 is February, where 31 becomes 29 as 2000 is a leap
  // year, and index 10 is November, where it becomes 30.
  for (const Case& c : {Case{31, 1, 2000, 2, 29}, Case{31, 10, 2000, 11, 30}, Case{1, 0, 2000, 1, 1}}) {
    // Set while the month of the previous case still stands: the box must accept 31 with February
    // selected, or the November case would end on 29.
    FFrame.txtDagTot->setValue(c.dag);
    FFrame.cbxMaandTot->setCurrentIndex(c.maand);
    EXPECT_EQ(FFrame.OpenTot(), EncodeDate(c.y, c.m, c.d)) << c.dag << " " << c.maand;
  }
  EXPECT_EQ(FFrame.cbxMaandVan->itemText(1), QStringLiteral("februari"));
  // The clock stands in 2024: a cleared frame's season is that whole year.
  EXPECT_EQ(FFrame.OpenVan(), EncodeDate(2000, 1, 1));
  EXPECT_EQ(FFrame.txtDagTot->maximum(), 31);
}

TEST_F(TerrasFrameTest, AreaFollowsTheSidesAndOtherEnablesItsText) {
  FFrame.Clear();
  FFrame.numLengte->setText(QStringLiteral("4.5"));
  FFrame.numBreedte->setText(QStringLiteral("2"));
  // 4.5 by 2 is 9.00, kept as 900 hundredths. The sides are hundredths too, 450 and 200, so their
  // product 90000 is divided by 100.
  EXPECT_EQ(FFrame.Oppervlakte(), 900);
  EXPECT_EQ(FFrame.Lengte(), 450);
  EXPECT_FALSE(FFrame.txtOverig->isEnabled());
  FFrame.chkOverig->click();
  EXPECT_TRUE(FFrame.txtOverig->isEnabled());
  FFrame.txtOverig->setText(QStringLiteral("Heaters"));
  EXPECT_EQ(FFrame.Overig(), QStringLiteral("Heaters"));
  FFrame.chkOverig->click();
  EXPECT_FALSE(FFrame.txtOverig->isEnabled());
  // Without the tick the text doesn't count, although Heaters was typed.
  EXPECT_EQ(FFrame.Overig(), QString());
}

TEST_F(TerrasFrameTest, TheFrameWritesIntoTheTerraceItHeldBeforeTakingTheNext) {
  TTerrasObject een, twee;
  een.Nummer = 1;
  een.Beschrijving = QStringLiteral("voor");
  een.OpenVan = EncodeDate(2000, 4, 1);
  een.OpenTot = EncodeDate(2000, 10, 1);
  een.Luifels = 1;
  een.Overig = QStringLiteral("kachels");
  een.VergunningZichtbaar = true;
  een.HeeftVergunning = true;
  twee.Nummer = 2;
  twee.Beschrijving = QStringLiteral("achter");
  twee.OpenVan = EncodeDate(2000, 1, 1);
  twee.OpenTot = EncodeDate(2000, 12, 31);
  int changes = 0;
  FFrame.OnChangeBeschrijving = [&](QObject*) { ++changes; };

  FFrame.SetCurrentTerrasObject(&een);
  FFrame.ReadFromTerrasObject();
  EXPECT_EQ(FFrame.gbxTerras->title(), QStringLiteral("Terras 1, voor"));
  EXPECT_TRUE(FFrame.chkLuifels->isChecked());
  // The object has no separate tick for this: a text in Overig is what sets the box.
  EXPECT_TRUE(FFrame.chkOverig->isChecked());
  EXPECT_TRUE(FFrame.VergunningZichtbaar());
  FFrame.chkParasols->setChecked(true);
  FFrame.txtBeschrijving->setText(QStringLiteral("voorkant"));
  // setText moves no focus, so the event is sent by hand. Edit and leave together must report one
  // change.
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(FFrame.txtBeschrijving, &out);
  EXPECT_EQ(changes, 1);
  // The description is in the object at once, while the parasol tick is checked only after the
  // switch below.
  EXPECT_EQ(een.Beschrijving, QStringLiteral("voorkant"));

  // Writes the frame into een first; reading twee without this call would lose the parasol tick.
  FFrame.SetCurrentTerrasObject(&twee);
  FFrame.ReadFromTerrasObject();
  EXPECT_EQ(een.Parasols, 1);
  EXPECT_EQ(een.Luifels, 1);
  // Fields that were not touched come back with the values they had before the round trip.
  EXPECT_EQ(een.OpenVan, EncodeDate(2000, 4, 1));
  EXPECT_TRUE(een.HeeftVergunning);
  EXPECT_EQ(FFrame.gbxTerras->title(), QStringLiteral("Terras 2, achter"));
  // The tick belonged to een and must not stay behind in the frame for twee.
  EXPECT_FALSE(FFrame.chkParasols->isChecked());
  EXPECT_FALSE(FFrame.VergunningZichtbaar());

  // Clear lets go without writing the frame into the object again.
  FFrame.txtBeschrijving->setText(QStringLiteral("weg"));
  FFrame.Clear();
  EXPECT_EQ(FFrame.CurrentTerrasObject(), nullptr);
  EXPECT_EQ(twee.Beschrijving, QStringLiteral("achter"));
}
