// The tools of the main window that open windows of their own: the event
// calendar, the ventilation calculator and the About box's map test.
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "ActionsFixture.h"
#include "uAbout.h"
#include "uEvenementLijst.h"
#include "uGMaps.h"
#include "uMain.h"
#include "uMapView.h"
#include "uRekenHulpLuchtVerversing.h"
#include "uShellServices.h"

namespace {

// Opens three windows from the running program and checks them while they stand open: the calendar
// and the calculator must hand control back at once, while the map is modal. Both tests start the
// program themselves and reach the windows through the global form pointers.
class ToolsActionsTest : public ActionsTest {};

TEST_F(ToolsActionsTest, TheCalendarAndTheCalculatorOpenWithoutBlocking) {
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  FNotes->Clear();
  frmMain->acEvenementenKalender->trigger();
  ASSERT_NE(frmEvenementLijst, nullptr);
  EXPECT_TRUE(frmEvenementLijst->isVisible());
  EXPECT_EQ(frmEvenementLijst->windowTitle(), QStringLiteral("Evenementenkalender"));
  EXPECT_EQ(frmEvenementLijst->ColCount(), 7);
  frmMain->acRekenhulp->trigger();
  ASSERT_NE(frmRekenHulpLuchtVerversing, nullptr);
  EXPECT_TRUE(frmRekenHulpLuchtVerversing->isVisible());
  EXPECT_FALSE(FNotes->Texts().contains(kNogNietBeschikbaar));
  frmEvenementLijst->close();
  frmRekenHulpLuchtVerversing->close();
}

TEST_F(ToolsActionsTest, TheAboutBoxsMapTestShowsTheSamplePointsAndCancelClearsThem) {
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  ASSERT_NE(frmGMaps, nullptr);
  // No count can be -1, so a callback that never met the map fails the check for 5.
  int pins = -1;
  // Made before the key press, because that call returns after the map has closed; the pins are
  // counted inside, as Cancel brings the count back to 0.
  TWhenModal cancel([&](QWidget* window) {
    if (window == frmGMaps) pins = frmGMaps->GMMap->MarkerCount();
    frmGMaps->cmdCancel->click();
  });
  QTest::keyClicks(frmAbout->cmdOK, QStringLiteral("K"));
  EXPECT_TRUE(cancel.Done());
  EXPECT_EQ(pins, 5);
  EXPECT_EQ(frmGMaps->GMMap->MarkerCount(), 0);
  EXPECT_EQ(frmGMaps->GetLocations(), QString());
}

}  // namespace
