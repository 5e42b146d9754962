// An ending signal ends the program whatever it is doing: the end lets go
// of every lock the program holds, whatever dialog is open over a subject,
// and a wait for a program it started ends too. A lock of the user's own
// program that no longer runs is his again, another program's live one is
// not.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <functional>

#include "ShellTestFixture.h"
#include "fmZoekScherm.h"
#include "uEditBedrijf.h"
#include "uEditSubPersoon.h"
#include "uFbEmbedded.h"
#include "uMain.h"
#include "uOpener.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uSubjectListView.h"
#include "dmData.h"
#include "uZavDatabase.h"
#include "uZoeken.h"

namespace {

class EndingSignalTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    AddBedrijf(100, QStringLiteral("Cafe Het Hoekje"));
    AddBedrijf(101, QStringLiteral("Bakkerij De Kroon"));
    AddPersoon(110, QStringLiteral("Jansen"));
    Exec(QStringLiteral("update subject set org_naam = naam, org_subjectsoort = subjectsoort"));
    AddProces(200, 100, 1);
    AddProces(201, 101, 1);
    AddProces(210, 110, 22);
  }
  int Locked(int Subject) {
    return Int(QStringLiteral("select count(*) from proces where subjectnr = %1 and locked_by <> -1").arg(Subject));
  }
  // The search window with the one subject of that name selected.
  static void Gezocht(const QString& Naam) {
    frmZoeken->SetZoeken(true);
    frmZoeken->sfmZoekScherm1->txtNaam->setText(Naam);
    frmZoeken->cmdZoek->click();
    ASSERT_EQ(frmZoeken->lstvBak->Count(), 1);
    frmZoeken->lstvBak->SetSelected(0);
  }
};

}  // namespace

TEST_F(EndingSignalTest, ATerminationSignalWithASubjectsDialogOpenLetsGoOfEveryLock) {
  // A dialog that asks before it closes, as nobody answers; and the unit of
  // work it keeps open past its end, as the edit dialogs keep theirs.
  class TAskingDialog : public QDialog {
    void closeEvent(QCloseEvent* Event) override { Event->ignore(); }
  };
  std::unique_ptr<TAskingDialog> asking;
  std::unique_ptr<TSavepointGuard> leftUnit;
  struct TRoad {
    const char* Name;
    int Subject;  // -1: a new one
    std::function<QWidget*()> Dialog;
    std::function<void()> Open;
  };
  const TRoad roads[] = {
      {"company, Aanpassen in its window", 100, [] { return static_cast<QWidget*>(frmEditBedrijf); },
       [] {
         frmMain->OpenSubject(100, -1, QString());
         ASSERT_EQ(frmMain->SubjectFormCount(), 1);
         auto* aanpassen = frmMain->SubjectForm(0)->Widget()->findChild<QPushButton*>(QStringLiteral("cmdAanpassenSubject"));
         ASSERT_NE(aanpassen, nullptr);
         aanpassen->click();
       }},
      {"company, Alt+E in the search window", 101, [] { return static_cast<QWidget*>(frmEditBedrijf); },
       [] {
         Gezocht(QStringLiteral("Kroon"));
         frmZoeken->mnuBewerken->trigger();
       }},
      {"person, Alt+E in the search window", 110, [] { return static_cast<QWidget*>(frmEditSubPersoon); },
       [] {
         Gezocht(QStringLiteral("Jansen"));
         frmZoeken->mnuBewerken->trigger();
       }},
      {"new company", -1, [] { return static_cast<QWidget*>(frmEditBedrijf); },
       [] { frmMain->acToevoegen->trigger(); }},
      {"a lock no window lets go, under another dialog", 101, [&] { return static_cast<QWidget*>(asking.get()); },
       [&] {
         QString andere;
         ASSERT_TRUE(modData->LockSubject(101, andere));
         leftUnit = std::make_unique<TSavepointGuard>(*ZavDatabase);
         asking = std::make_unique<TAskingDialog>();
         asking->exec();
       }},
  };
  for (const TRoad& road : roads) {
    SCOPED_TRACE(road.Name);
    Exec(QStringLiteral("update gebruiker set instelling = NULL where gebruikerid = 1"));
    const int subjects = Int(QStringLiteral("select count(*) from subject"));
    StartProgram();
    ASSERT_FALSE(frmMain->Closing());
    // Nobody is there to say Yes to "close without saving?".
    for (int i = 0; i < 50; ++i) FNotes->Answer(mrNo);
    QWidget* openAtSignal = nullptr;
    int lockedAtSignal = -1;
    QTimer::singleShot(300, [&] {
      openAtSignal = QApplication::activeModalWidget();
      if (road.Subject >= 0) lockedAtSignal = Locked(road.Subject);
      FNotes->Messages.clear();
      ::raise(SIGTERM);
    });
    road.Open();
    ASSERT_TRUE(WaitForClose());
    leftUnit.reset();
    EXPECT_EQ(openAtSignal, road.Dialog());
    if (road.Subject >= 0) EXPECT_EQ(lockedAtSignal, 1);
    EXPECT_TRUE(FNotes->Messages.isEmpty()) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Int(QStringLiteral("select count(*) from proces where locked_by <> -1")), 0);
    // A new subject goes as on Cancel; what the close stores after the
    // dialog's unsaved work was let go is stored.
    EXPECT_EQ(Int(QStringLiteral("select count(*) from subject")), subjects);
    EXPECT_FALSE(Text(QStringLiteral("select coalesce(instelling, '') from gebruiker where gebruikerid = 1")).isEmpty());

    // The same user opens the subject at his next start.
    Restart();
    if (road.Subject >= 0) {
      StartProgram();
      frmMain->OpenSubject(road.Subject, -1, QString());
      EXPECT_EQ(frmMain->SubjectFormCount(), 1);
      EXPECT_EQ(Locked(road.Subject), 1);
      Restart();
    }
    // The answers nobody asked for go with the recorder.
    FNotes.reset();
    FNotes = std::make_unique<TNotificationRecorder>();
  }
}

TEST_F(EndingSignalTest, AnOwnLockOfAProgramThatNoLongerRunsIsHisAgainALiveOneIsNot) {
  // The test's own connection stands for another copy of the program of the
  // same user that still runs: it carries its run number as the program's
  // connections do.
  FDb->Db().GetInteger(QStringLiteral("select rdb$set_context('USER_SESSION', 'CALVANE_LOCKRUN', '888') from rdb$database"),
                       -1);
  struct TCase {
    const char* Name;
    int Subject;
    int Proces;
    int Token;
    bool Opens;
  };
  const TCase cases[] = {
      {"own lock, its program gone", 100, 200, 777001, true},
      {"own lock, its program still running", 101, 201, 888001, false},
      {"another user's lock, its program gone", 110, 210, 777002, false},
  };
  for (const TCase& c : cases)
    Exec(QStringLiteral("update proces set locked_by = %1, locked_time = current_timestamp where procesid = %2")
             .arg(c.Token)
             .arg(c.Proces));
  StartProgram();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    bool opened = true;
    try {
      frmMain->OpenSubject(c.Subject, -1, QString());
    } catch (const std::exception&) {
      opened = false;
    }
    EXPECT_EQ(opened, c.Opens);
    const int token = Int(QStringLiteral("select locked_by from proces where procesid = %1").arg(c.Proces));
    if (c.Opens)
      EXPECT_TRUE(token != c.Token && token % 1000 == 1) << token;
    else
      EXPECT_EQ(token, c.Token);
  }
}

TEST_F(EndingSignalTest, ATerminationSignalEndsTheWaitForAStartedProgramWhichRunsOn) {
  // The text program waited for held the window without end and without a
  // word, and a signal did not end the wait.
  const TWaitBounds before = WaitBounds();
  SetWaitBounds({1, before.Longest, before.OtherStart});
  QStringList said;
  SetWaitNotice([&said](const QString& Text) { said << Text; });
  const auto restore = qScopeGuard([&] {
    SetWaitNotice(nullptr);
    SetWaitBounds(before);
  });
  StartProgram();
  QTemporaryDir folder;
  const QString done = folder.filePath(QStringLiteral("klaar"));
  QTimer::singleShot(1500, [] { ::raise(SIGTERM); });
  EXPECT_TRUE(Opener().StartProgram(QStringLiteral("/bin/sh"),
                                    {QStringLiteral("-c"), QStringLiteral("sleep 8; touch '%1'").arg(done)}, true));
  EXPECT_FALSE(QFile::exists(done)) << "the wait lasted until the program ended";
  ASSERT_FALSE(said.isEmpty());
  EXPECT_TRUE(said.first().startsWith(QStringLiteral("Het programma wacht tot sh (proces "))) << said.first().toStdString();
  EXPECT_TRUE(said.last().isEmpty());
  EXPECT_TRUE(WaitForClose());
}
