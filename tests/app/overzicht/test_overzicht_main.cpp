// The main window's "Overzicht" (F4) shows the process overview of the
// selected subject.
#include <QAction>
#include <QComboBox>
#include <QStackedWidget>
#include <QTest>

#include "ActionsFixture.h"
#include "fmOverzicht.h"
#include "uMain.h"
#include "uOverzicht.h"
#include "uShellServices.h"

namespace {

using OverzichtMainTest = ActionsTest;

// All rows are in the database before the program starts, so the main window can list the subject.
// The single flag is a process start, which gives one choice and opens page 0.
TEST_F(OverzichtMainTest, F4ShowsTheOverviewOfTheSelectedSubject) {
  AddBedrijf(100, QStringLiteral("Cafe Centraal"));
  AddProces(200, 100, 1);
  Exec(QStringLiteral("update subject set org_naam = naam"));
  Exec(QStringLiteral("insert into vlaghistorie (vlaghistorieid, procesnr, code, datum) values "
                      "(1, 200, 'dh1_5a-5b', '2024-03-15 10:00')"));
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  ASSERT_TRUE(SelectRow(QStringLiteral("Cafe Centraal")));
  // Called directly, so the state of the action follows the new selection before it is read.
  frmMain->UpdateActions();
  ASSERT_TRUE(frmMain->acOverzicht->isEnabled());
  EXPECT_EQ(frmMain->acOverzicht->shortcut(), QKeySequence(Qt::Key_F4));
  // Drops what starting up may have reported, so the check after the trigger sees only messages of
  // the action itself.
  FNotes->Clear();
  frmMain->acOverzicht->trigger();
  EXPECT_FALSE(FNotes->Texts().contains(kNogNietBeschikbaar));
  // Fatal, because everything after it goes through this pointer.
  ASSERT_NE(frmOverzicht, nullptr);
  EXPECT_TRUE(frmOverzicht->isVisible());
  EXPECT_EQ(frmOverzicht->windowTitle(), QStringLiteral("Overzicht van Cafe Centraal"));
  EXPECT_EQ(frmOverzicht->sfmOverzicht1->cbxKeuze->count(), 1);
  EXPECT_EQ(frmOverzicht->sfmOverzicht1->cbxKeuze->itemText(0), QStringLiteral("Aanvraag Drank en Horeca (15 maart 2024)"));
  EXPECT_EQ(frmOverzicht->sfmOverzicht1->PageControl->currentIndex(), 0);
  frmOverzicht->close();
}

}  // namespace
