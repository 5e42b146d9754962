// The ventilation calculator: floor area to capacity and back.
#include <QComboBox>
#include <QTest>

#include "ToolsFixture.h"
#include "uNumEdit.h"
#include "uRekenHulpLuchtVerversing.h"
#include "uShellServices.h"

namespace {

// The numbers rest on 0.0038 per second for each unit of area: 100 gives 0.38 per second, 22.8 per
// minute (times 60) and 1368 per hour (times 3600).
TEST(RekenHulp, ConvertsAreaAndCapacityInTheChosenUnit) {
  TfrmRekenHulpLuchtVerversing hulp;
  EXPECT_EQ(hulp.cbxTijdeenheid->currentText(), QStringLiteral("per seconde"));
  const struct {
    int Eenheid;
    double Factor;
  } factors[] = {{0, 1}, {1, 60}, {2, 3600}, {-1, 1}};
  // Index -1, a list with nothing chosen, falls back to the factor for seconds.
  for (const auto& f : factors) {
    hulp.cbxTijdeenheid->setCurrentIndex(f.Eenheid);
    EXPECT_EQ(hulp.GetTijdFactor(), f.Factor) << f.Eenheid;
  }

  hulp.cbxTijdeenheid->setCurrentIndex(0);
  hulp.numOppervlakte->setText(QStringLiteral("100"));
  EXPECT_NEAR(hulp.numCapaciteit->Value(), 0.38, 1e-9);
  EXPECT_EQ(hulp.numOppervlakte->text(), QStringLiteral("100"));  // not rewritten while typed
  hulp.cbxTijdeenheid->setCurrentIndex(2);
  EXPECT_NEAR(hulp.numCapaciteit->Value(), 1368, 1e-9);
  hulp.cbxTijdeenheid->setCurrentIndex(1);
  EXPECT_NEAR(hulp.numCapaciteit->Value(), 22.8, 1e-9);

  // A capacity gives the area; a unit change then recomputes the capacity
  // from that area, never the area.
  hulp.cbxTijdeenheid->setCurrentIndex(2);
  // Worked backwards: 2736 / 3600 / 0.0038 = 200. The typed text itself must stay as it was.
  hulp.numCapaciteit->setText(QStringLiteral("2736"));
  EXPECT_NEAR(hulp.numOppervlakte->Value(), 200, 1e-9);
  EXPECT_EQ(hulp.numCapaciteit->text(), QStringLiteral("2736"));
  hulp.cbxTijdeenheid->setCurrentIndex(0);
  EXPECT_NEAR(hulp.numOppervlakte->Value(), 200, 1e-9);
  EXPECT_NEAR(hulp.numCapaciteit->Value(), 0.76, 1e-9);
  hulp.cbxTijdeenheid->setCurrentIndex(2);
  hulp.numCapaciteit->setText(QStringLiteral("1368"));
  EXPECT_NEAR(hulp.numOppervlakte->Value(), 100, 1e-9);

  // The handlers are attached again after each update.
  EXPECT_TRUE(bool(hulp.numOppervlakte->OnChange));
  EXPECT_TRUE(bool(hulp.numCapaciteit->OnChange));
}

class RekenHulpTest : public ToolsTest {};

// ShellScreen returns mrOk while the window is still open, so the fields can be used afterwards.
TEST_F(RekenHulpTest, TheMainWindowsActionShowsItWithoutBlocking) {
  TfrmRekenHulpLuchtVerversing hulp;
  frmRekenHulpLuchtVerversing = &hulp;
  RegisterRekenHulpLuchtVerversing();
  EXPECT_EQ(ShellScreen(TShellScreen::RekenHulpLuchtVerversing), int(mrOk));
  EXPECT_TRUE(hulp.isVisible());
  EXPECT_EQ(hulp.windowTitle(), QStringLiteral("Rekenhulp luchtverversingscapaciteit"));
  hulp.numOppervlakte->setText(QStringLiteral("100"));
  EXPECT_TRUE(SaveScreenshot(hulp, QStringLiteral("ventilation-calculator.png")));
  // The window lives on the stack, so both the registration and the shared pointer are cleared
  // before it goes out of scope.
  UnregisterRekenHulpLuchtVerversing();
  frmRekenHulpLuchtVerversing = nullptr;
}

}  // namespace
