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
#include <thread>

#include <QThread>
#include <unistd.h>

#include "ShellTestFixture.h"
#include "fmZoekScherm.h"
#include "uEditBedrijf.h"
#include "uEditSubPersoon.h"
#include "DbFixture.h"
#include "uFbEmbedded.h"
#include "uFbBaseDatabase.h"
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
  // From a thread: no timer runs while the program is waited for.
  std::thread signal([] {
    QThread::msleep(1500);
    ::kill(::getpid(), SIGTERM);
  });
  EXPECT_TRUE(Opener().StartProgram(QStringLiteral("/bin/sh"),
                                    {QStringLiteral("-c"), QStringLiteral("sleep 8; touch '%1'").arg(done)}, true));
  signal.join();
  EXPECT_FALSE(QFile::exists(done)) << "the wait lasted until the program ended";
  ASSERT_FALSE(said.isEmpty());
  EXPECT_TRUE(said.first().startsWith(QStringLiteral("Het programma wacht tot sh (proces "))) << said.first().toStdString();
  EXPECT_TRUE(said.last().isEmpty());
  EXPECT_TRUE(WaitForClose());
}

// The person dialog's unit holds what it and its pages wrote; at the end
// none of it is stored, whichever way the dialog goes: closed by the
// signal's close, or ended as it stands, as the end ends a dialog that
// stays open after its close.
TEST_F(EndingSignalTest, ATerminationSignalWithThePersonDialogOpenStoresNoneOfItsUnsavedWork) {
  struct TRoad {
    const char* Name;
    bool EndedAsItStands;
  };
  for (const TRoad road : {TRoad{"closed by the signal", false}, TRoad{"ended as it stands", true}}) {
    SCOPED_TRACE(road.Name);
    StartProgram();
    const QString name = Text(QStringLiteral("select achternaam from subpersoon where subpersoonid = 110"));
    bool open = false;
    QTimer::singleShot(300, [&] {
      open = QApplication::activeModalWidget() == frmEditSubPersoon;
      // What the dialog and its pages wrote into its unit and nobody saved.
      ZavDatabase->ExecuteSQLStatement(
          QStringLiteral("update subpersoon set achternaam = 'Niet bewaard' where subpersoonid = 110"));
      ZavDatabase->ExecuteSQLStatement(
          QStringLiteral("insert into subjectinfo (subjectnr, infonr, infotext) values (110, 9110, 'Niet bewaard')"));
      if (road.EndedAsItStands)
        frmEditSubPersoon->QDialog::done(QDialog::Rejected);
      else
        ::raise(SIGTERM);
    });
    Gezocht(QStringLiteral("Jansen"));
    frmZoeken->mnuBewerken->trigger();
    EXPECT_TRUE(open);
    EXPECT_EQ(Text(QStringLiteral("select achternaam from subpersoon where subpersoonid = 110")), name);
    EXPECT_EQ(Int(QStringLiteral("select count(*) from subjectinfo where infonr = 9110")), 0);
    if (road.EndedAsItStands) ::raise(SIGTERM);
    ASSERT_TRUE(WaitForClose());
    EXPECT_EQ(Text(QStringLiteral("select achternaam from subpersoon where subpersoonid = 110")), name);
    EXPECT_EQ(Int(QStringLiteral("select count(*) from subjectinfo where infonr = 9110")), 0);
    EXPECT_EQ(Int(QStringLiteral("select count(*) from proces where locked_by <> -1")), 0);
    Restart();
  }
}

// While a step waits for a program it started, a timer's work ran inside
// the step's handler, and so did a close of the main window (from the
// window manager, or queued before): both wait for the step, the close is
// said, and it is done after the wait.
TEST_F(EndingSignalTest, NoTimerNorACloseOfTheMainWindowRunsInsideTheWaitForAStartedProgram) {
  QStringList said;
  SetWaitNotice([&said](const QString& Text) { said << Text; });
  const auto restore = qScopeGuard([] { SetWaitNotice(nullptr); });
  StartProgram();
  bool waiting = true;
  bool timerInside = false;
  bool timerRan = false;
  QTimer::singleShot(100, [&] {
    timerRan = true;
    timerInside = waiting;
  });
  std::thread close([] {
    QThread::msleep(400);
    QMetaObject::invokeMethod(frmMain, [] { frmMain->close(); }, Qt::QueuedConnection);
  });
  EXPECT_TRUE(Opener().StartProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 1.5")}, true));
  waiting = false;
  close.join();
  EXPECT_FALSE(timerInside);
  EXPECT_FALSE(frmMain->Finalizing());
  ASSERT_FALSE(said.isEmpty());
  EXPECT_TRUE(said.first().contains(QStringLiteral("Het venster sluit zodra sh klaar is."))) << said.first().toStdString();
  EXPECT_TRUE(said.last().isEmpty());
  // After the step both run.
  EXPECT_TRUE(WaitForClose(10000));
  EXPECT_TRUE(timerRan);
}

// A login of the server that is not the database's owner nor its
// administrator sees only its own login's attachments: the user's own lock
// of a run that had ended stayed held for him too, a day long. A run he
// marked under that same login is known to have ended; one marked under
// another login, or still running, stays held.
TEST_F(EndingSignalTest, AnOwnLockOfAnEndedRunIsHisAgainThroughALoginThatIsNotTheOwner) {
  if (!testsupport::FbTestServer().Enabled()) GTEST_SKIP() << "CALVANE_FB_SERVER is not set";
  StartProgram();
  QTemporaryDir home;
  const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", home.path().toUtf8());
  testsupport::TDbFixture server(testsupport::SampleDatabaseScript(), true);
  TFbBaseDatabase& sysdba = server.Db();
  const QString login = QStringLiteral("CALVANE_LOCKS_%1").arg(::getpid());
  const QString password = QStringLiteral("slot135");
  sysdba.ExecuteSQLStatement(QStringLiteral("create or alter user %1 password '%2'").arg(login, password));
  sysdba.CommitRetaining();
  const auto cleanup = qScopeGuard([&] {
    try {
      sysdba.ExecuteSQLStatement(QStringLiteral("drop user %1").arg(login));
      sysdba.CommitRetaining();
    } catch (...) {
    }
    if (dataHome.isNull())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", dataHome);
  });
  for (const QString& sql :
       {QStringLiteral("grant select, update on proces to user %1").arg(login),
        QStringLiteral("grant select on gebruiker to user %1").arg(login),
        QStringLiteral("insert into subject (subjectid, gebiednr, naam, subjecttypenr, subjectsoort, deleted) values (120, "
                       "1, 'Hoek', 3, 'Persoon', 0)"),
        QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, gebruikernr, locked_by) values (220, 120, "
                       "22, 1, -1)"),
        QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, gebruikernr, locked_by) values (221, 120, "
                       "22, 1, -1)"),
        QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, gebruikernr, locked_by) values (222, 120, "
                       "22, 1, -1)")})
    sysdba.ExecuteSQLStatement(sql);
  sysdba.CommitRetaining();

  const auto connect = [&](const QString& User, const QString& Password) {
    auto db = std::make_unique<TFbBaseDatabase>();
    db->SetDatabaseName(QStringLiteral("werkplek"));
    db->SetDatabaseString(server.DatabaseString());
    db->SetUserName(User);
    db->SetPassword(Password);
    db->Connect();
    return db;
  };
  // A run of the user (1) on a connection of its own that takes the lock.
  const auto lockOn = [](TFbBaseDatabase& Db, int Proces) {
    auto data = TmodInstance::Create<TmodData>();
    data->SetLockDatabase(&Db);
    data->SetGebruikernummer(1);
    QString other;
    EXPECT_TRUE(data->LockProces(Proces, other));
    Db.CommitRetaining();
  };
  {
    auto ended = connect(login, password);
    lockOn(*ended, 220);
  }
  auto running = connect(login, password);
  lockOn(*running, 221);
  {
    auto otherLogin = connect(QStringLiteral("SYSDBA"), testsupport::FbTestServer().Password);
    lockOn(*otherLogin, 222);
  }

  // His next start, through the same login.
  auto next = connect(login, password);
  auto data = TmodInstance::Create<TmodData>();
  data->SetLockDatabase(next.get());
  data->SetGebruikernummer(1);
  struct TCase {
    const char* Name;
    int Proces;
    bool Held;
  };
  const TCase cases[] = {
      {"his run under this login, ended", 220, false},
      {"his run under this login, still running", 221, true},
      {"his run under another login, unseen from this one", 222, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QString holder;
    TDateTime time = 0;
    EXPECT_EQ(data->ProcessIsLocked(c.Proces, holder, time), c.Held);
  }
}
