// A subject window that closes while a handler of it waits in a dialog (the
// end of a session closes every window so) stays until that handler has
// returned: the main window's tick that frees closed windows may come
// inside the dialog's loop, whether the dialog still shows or the end
// closed it too. The next tick outside the handler frees it.
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include "PendingWork.h"
#include "ShellTestFixture.h"
#include "TestSupport.h"
#include "uMain.h"
#include "uShellServices.h"

namespace {

class VrijgevenTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    UseDatabase(testsupport::SampleDatabaseScript());
    StartProgram();
    frmMain->show();
  }
  // The café's window, opened as from a search.
  static QWidget* Cafe() {
    frmMain->OpenSubject(1, -1, QString());
    apptest::LetPendingWorkRun();
    for (int i = 0; i < frmMain->SubjectFormCount(); ++i)
      if (frmMain->SubjectForm(i)->SubjectID() == 1 && !frmMain->SubjectForm(i)->OfficiallyDead())
        return frmMain->SubjectForm(i)->Widget();
    return nullptr;
  }
};

TEST_F(VrijgevenTest, AWindowClosedWhileItsHandlerWaitsInADialogIsFreedAfterTheHandler) {
  struct TGeval {
    const char* Naam;
    // The handler runs from the main loop, as the user's clicks do (else
    // from no loop, as a test's call).
    bool InLus;
    bool DialoogDicht;
  };
  const TGeval gevallen[] = {
      {"the dialog still shows", true, false},
      {"the dialog closed with the window", true, true},
      {"the dialog still shows, outside a loop", false, false},
  };
  for (const TGeval& g : gevallen) {
    SCOPED_TRACE(g.Naam);
    const QPointer<QWidget> venster(Cafe());
    ASSERT_TRUE(venster);
    // The handler's dialog, a child of the window as the program makes it.
    const QPointer<QDialog> dialoog(new QDialog(venster));
    bool binnen = false, naDialoog = false;
    const auto handler = [&] {
      QTimer::singleShot(0, dialoog, [&] {
        RunHandler([&] { venster->close(); });
        if (g.DialoogDicht) dialoog->reject();
        RunHandler([] { frmMain->tmrFreeBedrijfFormTimer(); });
        binnen = !venster.isNull();
        if (dialoog) dialoog->reject();
      });
      dialoog->exec();
      naDialoog = venster && dialoog;
    };
    if (g.InLus) {
      QEventLoop lus;
      QTimer::singleShot(0, &lus, [&] {
        RunHandler(handler);
        lus.quit();
      });
      lus.exec();
    } else {
      RunHandler(handler);
    }
    EXPECT_TRUE(binnen) << "freed at the tick inside the handler's dialog";
    EXPECT_TRUE(naDialoog) << "gone when the handler goes on after its dialog";
    frmMain->tmrFreeBedrijfFormTimer();
    EXPECT_FALSE(venster) << "not freed at the tick after the handler";
    EXPECT_FALSE(dialoog);
  }
}

// The program's close (its timer after an ending signal) may come inside
// such a dialog too: it closes and lets go of every window, and a window
// whose handler still waits, its dialog's loop running on, is freed only
// with the main window, after the loop.
TEST_F(VrijgevenTest, TheProgramsCloseInsideAHandlersDialogFreesItsWindowAfterTheHandler) {
  const QPointer<QWidget> venster(Cafe());
  ASSERT_TRUE(venster);
  const QPointer<QDialog> dialoog(new QDialog(venster));
  bool binnen = false, dialoogLoopt = false, naDialoog = false;
  QEventLoop lus;
  QTimer::singleShot(0, &lus, [&] {
    RunHandler([&] {
      QTimer::singleShot(0, dialoog, [&] {
        RunHandler([] { frmMain->close(); });
        binnen = !venster.isNull() && !dialoog.isNull();
        // Answered later: the dialog's loop turns a few times first.
        QTimer::singleShot(50, &lus, [&] {
          dialoogLoopt = !venster.isNull() && !dialoog.isNull();
          if (dialoog) dialoog->reject();
        });
      });
      dialoog->exec();
      naDialoog = venster && dialoog;
    });
    lus.quit();
  });
  lus.exec();
  EXPECT_TRUE(binnen) << "freed by the close inside the handler's dialog";
  EXPECT_TRUE(dialoogLoopt) << "freed by the dialog's loop after the close";
  EXPECT_TRUE(naDialoog) << "gone when the handler goes on after its dialog";
  EXPECT_EQ(frmMain->SubjectFormCount(), 0);
  FInstances.reset();
  EXPECT_FALSE(venster) << "never freed";
}

}  // namespace
