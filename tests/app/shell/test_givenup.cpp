// The program through a server that stops answering once the program is up,
// or at the login's OK: a tray click, a save, the login and the close each
// end by themselves within the bound (shortened here), saying in Dutch which
// server does not answer, and the program ends (exit code 1) without
// waiting on that server again. Each runs in a process of its own (a death
// test), as the program ends at once; what the server committed before
// stays.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include "Relay.h"
#include "ShellTestFixture.h"
#include "uFbBaseDatabase.h"
#include "uFbEmbedded.h"
#include "uInlog.h"
#include "uInstellingen.h"
#include "uMain.h"
#include "uSignalClose.h"
#include "uZavDatabase.h"

namespace {

class ServerStopsAnswering : public ShellTest {
 protected:
  // The program's database on the server, reached through a relay that
  // Stop() holds back: the ini file names the relay.
  void ThroughRelay() {
    FDb = std::make_unique<testsupport::TDbFixture>(testsupport::NewDatabaseScript(), true);
    FRelay = std::make_unique<testsupport::TRelay>();
    QFile ini(QDir(FProgramFolder.path()).filePath(QStringLiteral("ktrw.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("filename=127.0.0.1/%1:%2\nusername=SYSDBA\npassword=%3\n")
                  .arg(FRelay->Port())
                  .arg(FDb->FilePath(), testsupport::FbTestServer().Password)
                  .toUtf8());
    ini.close();
    SetWaitBounds({1, 3, 10});
    SetConnectionGivenUpNotice(EndProgramOnConnectionGivenUp);
  }
  // The program ends within this; returning means it did not.
  static void RunEvents(int Ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < Ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  std::unique_ptr<testsupport::TRelay> FRelay;
};

TEST_F(ServerStopsAnswering, EachStepEndsWithinTheBoundNamingTheServer) {
  if (!testsupport::FbTestServer().Enabled()) GTEST_SKIP() << "CALVANE_FB_SERVER is not set";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The processes' temporary folders go where this one removes them: they
  // end without their own clean-up. The server reaches its files there.
  QTemporaryDir temporary;
  QFile::setPermissions(temporary.path(), QFileDevice::Permissions(0x7755));
  const QByteArray tmp = qgetenv("TMPDIR");
  qputenv("TMPDIR", QFile::encodeName(temporary.path()));
  const char* refusal =
      "De databaseserver 127\\.0\\.0\\.1/[0-9]+ antwoordt niet: het programma wacht al langer dan 3 seconden op een "
      "antwoord en kan zolang niet verder werken met de database\\.";
  struct TStep {
    const char* Name;
    std::function<void()> Run;
  };
  const TStep steps[] = {
      {"a tray click",
       [this] {
         StartProgram();
         FRelay->Stop();
         frmMain->TrayButton(1)->click();
       }},
      {"a save of the settings",
       [this] {
         StartProgram();
         FRelay->Stop();
         frmInstellingen->show();
         frmInstellingen->cmdOK->click();
       }},
      {"the close",
       [this] {
         StartProgram();
         FRelay->Stop();
         frmMain->close();
       }},
      {"the login's OK",
       [this] {
         // The server stops as the user gives his name.
         FLogin.reset();
         QTimer login;
         login.setInterval(5);
         QObject::connect(&login, &QTimer::timeout, [&] {
           if (!frmInlog || !frmInlog->isVisible()) return;
           login.stop();
           FRelay->Stop();
           frmInlog->txtNaam->setEditText(QStringLiteral("beheer"));
           frmInlog->cmdOK->click();
         });
         login.start();
         frmMain->FormShow();
         RunEvents(30000);
       }},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    EXPECT_EXIT(
        {
          ThroughRelay();
          step.Run();
          RunEvents(30000);
        },
        testing::ExitedWithCode(1), refusal);
  }
  if (tmp.isNull())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", tmp);
}

}  // namespace
