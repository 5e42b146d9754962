// The three windows of the synchronisation: the date dialog, the company
// picker and the waiting window.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "DialogTestHelpers.h"
#include "LogCapture.h"
#include "SyncFixture.h"
#include "uCompat.h"
#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"

using VenstersTest = SyncFixture;

// --- the date dialog ------------------------------------------------------------------

TEST_F(VenstersTest, TheDateEditsKeepTheTimeOfDayAndTakeAnEmptyDate) {
  TfrmBijwerkenSquitXO& dialoog = *FBijwerken;
  EXPECT_EQ(dialoog.windowTitle(), QStringLiteral("Bijwerken informatie uit Squit XO"));
  // The expectations below need a fixed clock: Now() has to stand at 15-03-2024 09:00, since three
  // days earlier is shown as 12-03-2024 and the time reads 09:00.
  const TDateTime nu = Now();
  dialoog.SetStartDatum(nu - 3);
  dialoog.SetEindDatum(nu);
  EXPECT_EQ(dialoog.StartDatum(), nu - 3);
  EXPECT_EQ(dialoog.EindDatum(), nu);
  EXPECT_EQ(dialoog.dtpStartdatum->text(), QStringLiteral("12-03-2024"));

  // Another day keeps the time of day given.
  dialoog.dtpStartdatum->setDate(QDate(2024, 3, 1));
  // setDate passes only a day, so the 09:00 can come only from the value that SetStartDatum left
  // behind.
  EXPECT_EQ(FormatDateTime(QStringLiteral("dd-mm-yyyy hh:nn"), dialoog.StartDatum()), QStringLiteral("01-03-2024 09:00"));

  // No date: shown empty, read as 0.
  dialoog.SetEindDatum(0);
  // TDateTime has no null, so 0 stands for "no date" in both directions: given to SetEindDatum it
  // blanks the edit, and a blank edit gives it back.
  EXPECT_EQ(dialoog.EindDatum(), 0);
  EXPECT_TRUE(dialoog.dtpEinddatum->text().trimmed().isEmpty());

  // Emptied by the user: the whole text selected and deleted.
  dialoog.dtpStartdatum->setFocus();
  // Goes through the keyboard instead of a setter, because the edit has to accept an empty text
  // while the user types.
  dialoog.dtpStartdatum->selectAll();
  QTest::keyClick(dialoog.dtpStartdatum, Qt::Key_Delete);
  EXPECT_EQ(dialoog.StartDatum(), 0);
  // An edit that was emptied must take a date again, with its time of day.
  dialoog.SetStartDatum(nu);
  EXPECT_EQ(dialoog.StartDatum(), nu);
}

// Execute blocks until the dialog closes, so each round registers its WhenModal callback first;
// the callback then clicks a button from inside the modal loop. The dialog is reused for the
// second round, so closing it with one result must not affect the next.
TEST_F(VenstersTest, TheDateDialogAnswersWithItsButtons) {
  // With a chooser installed the dialog would be answered by code; null lets Execute show the real
  // window that WhenModal waits for.
  BijwerkenSquitXOChooser() = nullptr;
  FBijwerken->SetStartDatum(Now() - 3);
  FBijwerken->SetEindDatum(Now());
  const struct {
    QPushButton* Knop;
    int Result;
  } gevallen[] = {{FBijwerken->cmdClose, mrOk}, {FBijwerken->cmdCancel, mrCancel}};
  for (const auto& geval : gevallen) {
    WhenModal<TfrmBijwerkenSquitXO>([&](TfrmBijwerkenSquitXO* Dialoog) {
      EXPECT_TRUE(SaveScreenshot(*Dialoog, QStringLiteral("squitxo_bijwerken.png")));
      geval.Knop->click();
    });
    EXPECT_EQ(FBijwerken->Execute(), geval.Result);
  }
  // Despite its name cmdClose is the accepting button: it gives mrOk, and as the default button it
  // also answers Enter.
  EXPECT_EQ(FBijwerken->cmdClose->text(), QStringLiteral("&Bijwerken"));
  EXPECT_TRUE(FBijwerken->cmdClose->isDefault());
}

// --- the company picker --------------------------------------------------------------------

TEST_F(VenstersTest, ThePickerShowsTheRowsReadOnlyAndMakesTheChosenOneCurrent) {
  // The fixture already has one company, so this makes two rows. The query sorts on subjectnr,
  // which puts the later subject in row 1, counted from 0.
  const int tweede = AddSubject(QStringLiteral("Tweede"));
  AddBedrijf(tweede, QStringLiteral("Tweede"));
  Exec(QStringLiteral("update bedrijf set straat = 'Markt 12', plaats = 'Utrecht'"));
  SelectFromDatasetChooser() = nullptr;
  TfrmSelectFromDataset kiezer;
  EXPECT_EQ(kiezer.windowTitle(), QStringLiteral("Selecteer, indien mogelijk, het juiste bedrijf"));
  EXPECT_EQ(kiezer.DbGrid->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(kiezer.DbGrid->selectionBehavior(), QAbstractItemView::SelectRows);

  TDataSetPtr q = ZavDatabase->OpenQuery(
      QStringLiteral("select subjectnr, naam, straat, plaats from bedrijf order by subjectnr"));
  WhenModal<TfrmSelectFromDataset>([&](TfrmSelectFromDataset* Dialoog) {
    EXPECT_EQ(Dialoog->DbGrid->model()->rowCount(), 2);
    // Row 1, column 1 is the naam of the second company, as subjectnr is column 0 in the select.
    EXPECT_EQ(Dialoog->DbGrid->model()->index(1, 1).data().toString(), QStringLiteral("Tweede"));
    Dialoog->KiesRij(1);
    EXPECT_TRUE(SaveScreenshot(*Dialoog, QStringLiteral("squitxo_bedrijfkiezen.png")));
    Dialoog->cmdOK->click();
  });
  EXPECT_EQ(kiezer.ToonBedrijven(*q), mrOk);
  // The picker returns only a button result; the choice itself is the query's current record. Row
  // 1 was picked, so the caller reads the second subject's number from the same query.
  EXPECT_EQ(q->FieldByName(QStringLiteral("subjectnr")).AsInteger(), tweede);
  EXPECT_EQ(kiezer.DbGrid->model()->rowCount(), 0) << "the grid lets go of the data set";

  // The same picker and the still open query are used again, so letting go of the data set after
  // the first answer must not prevent another showing.
  WhenModal<TfrmSelectFromDataset>([](TfrmSelectFromDataset* Dialoog) { Dialoog->cmdCancel->click(); });
  EXPECT_EQ(kiezer.ToonBedrijven(*q), mrCancel);
}

// --- the waiting window -------------------------------------------------------------------

TEST_F(VenstersTest, TheWaitingWindowFloatsWithoutFrameAndCyclesItsPagesUntilClosed) {
  TfrmSquitXOWaiting& venster = *FWachten;
  EXPECT_TRUE(venster.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(venster.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_LT(venster.windowOpacity(), 1.0);
  EXPECT_EQ(venster.size(), QSize(282, 142));
  EXPECT_EQ(venster.lblCaption->text(), QStringLiteral("Koppelen met SquitXO"));
  EXPECT_EQ(venster.lblMessage->text(), QStringLiteral("..."));
  EXPECT_EQ(venster.Timer1->interval(), 200);

  // Starts on another page so that the check after Show proves that Show itself goes back to page
  // 0.
  venster.pcAnimatie->setCurrentIndex(2);
  venster.Show();
  EXPECT_TRUE(venster.isVisible());
  EXPECT_EQ(venster.pcAnimatie->currentIndex(), 0);
  EXPECT_TRUE(venster.Timer1->isActive());
  QList<int> paginas;
  // Waits for five page changes. With a timer of 200 ms each should come well within the 2 seconds
  // allowed; if the page stands still, the old index is recorded and the comparison fails instead
  // of the test hanging. From page 0 the changes give 1, 2, 3 and then 0 again, so the cycle has
  // four pages.
  for (int i = 0; i < 5; ++i) {
    const int vorige = venster.pcAnimatie->currentIndex();
    QElapsedTimer wacht;
    wacht.start();
    while (venster.pcAnimatie->currentIndex() == vorige && wacht.elapsed() < 2000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    paginas << venster.pcAnimatie->currentIndex();
  }
  EXPECT_EQ(paginas, (QList<int>{1, 2, 3, 0, 1}));

  // Lives to the end of the test, so it catches the lines of both SetMessage calls, the one with
  // the window visible and the one after closing.
  testsupport::TLogCapture log;
  venster.SetMessage(QStringLiteral("Zaken synchroniseren..."));
  EXPECT_EQ(venster.lblMessage->text(), QStringLiteral("Zaken synchroniseren..."));
  EXPECT_TRUE(log.Contains(QStringLiteral("TfrmSquitXOWaiting.SetMessage Zaken synchroniseren...")));
  EXPECT_TRUE(SaveScreenshot(venster, QStringLiteral("squitxo_wachten.png")));

  venster.close();
  EXPECT_FALSE(venster.isVisible());
  // Closing has to stop the timer too, otherwise the animation would go on in a hidden window.
  EXPECT_FALSE(venster.Timer1->isActive());

  // Hidden, it still takes and logs its text.
  venster.SetMessage(QStringLiteral("Bekende zaak."));
  EXPECT_EQ(venster.lblMessage->text(), QStringLiteral("Bekende zaak."));
  EXPECT_TRUE(log.Contains(QStringLiteral("TfrmSquitXOWaiting.SetMessage Bekende zaak.")));
}

TEST_F(VenstersTest, TheWaitingWindowLetsPendingWorkRunAndStaysHiddenInAServer) {
  // A zero timer fires only when events are processed. Nothing in the test does so before the
  // check, so the flag can be set only if SetMessage runs the event loop itself.
  bool gedaan = false;
  QTimer::singleShot(0, [&gedaan] { gedaan = true; });
  FWachten->SetMessage(QStringLiteral("bezig"));
  EXPECT_TRUE(gedaan) << "pending messages run, so the window paints";

  // In server mode Show must do nothing at all: the window stays hidden and the animation timer is
  // not started.
  SetServer(true);
  FWachten->Show();
  EXPECT_FALSE(FWachten->isVisible());
  EXPECT_FALSE(FWachten->Timer1->isActive());
}
