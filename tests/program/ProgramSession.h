#pragma once
// One session of the built program in a real window on a display of its
// own, as a user has it: started from a copy of its folder, its log's box
// answered, logged in with the keyboard.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

#include "ProgramRun.h"
#include "ProgramWindow.h"

namespace programwindow {

// Skips the test where no program can be shown in a window of its own.
#define SKIP_WITHOUT_WINDOWS()                                                                   \
  do {                                                                                           \
    QString missing;                                                                             \
    if (!programwindow::Available(&missing))                                                     \
      GTEST_SKIP() << missing.toStdString() << " not found: the program is not run in a window"; \
  } while (false)

class TSession {
 public:
  // Waits bounded by CALVANE_WAIT_SECONDS "<first>,<longest>".
  TSession(programrun::TFreshMachine& Machine, const QString& User, const QString& WaitSeconds)
      : Run(Machine.Folder.path(), Machine.Home(User)) {
    Run.SetEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    Run.SetEnvironment(QStringLiteral("DISPLAY"), Display.Name());
    Run.SetEnvironment(QStringLiteral("CALVANE_WAIT_SECONDS"), WaitSeconds);
    // A session after another one of the same user reads only its own part
    // of the log.
    FLogFrom = Run.Log().size();
  }

  TDisplay Display;
  programrun::TProgramRun Run;
  unsigned long Main = 0;
  // A window the user opened over the main window.
  unsigned long Dialog = 0;

  // The log from the mark on; a log shorter than the mark was begun anew
  // (the log is rotated by its size) and is read whole.
  QString LogFrom(qsizetype From) const {
    const QString log = Run.Log();
    return log.size() >= From ? log.mid(From) : log;
  }
  QString Log() const { return LogFrom(FLogFrom); }
  qsizetype Mark() const { return Run.Log().size(); }
  // Waits until the log holds the text after the mark (or the program
  // ended, or the time passed).
  bool WaitForLog(const QString& Text, qsizetype From = -1, int Ms = 60000) {
    const qsizetype from = From < 0 ? FLogFrom : From;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < Ms) {
      if (LogFrom(from).contains(Text)) return true;
      if (Run.Process().state() == QProcess::NotRunning) return LogFrom(from).contains(Text);
      QThread::msleep(50);
    }
    return false;
  }
  // A box of the program: its windows with no more than its name as
  // title. Before the login the main window has that title too; the box,
  // made after it, has the higher number (X numbers a program's windows in
  // the order it makes them).
  unsigned long WaitForBox(int Ms = 60000, bool BesideMain = false) {
    QElapsedTimer timer;
    timer.start();
    do {
      const QList<unsigned long> windows = Display.Windows(QStringLiteral("^Calvane$"));
      if (windows.size() >= (BesideMain ? 2 : 1)) return *std::max_element(windows.begin(), windows.end());
      QThread::msleep(100);
    } while (timer.elapsed() < Ms);
    return 0;
  }
  // Answers the box with Enter, as the user reads it and goes on.
  void AnswerBox(unsigned long Box) {
    Display.Focus(Box);
    Display.Key(QStringLiteral("Return"));
  }

  // Starts the program up to its login window; the box saying where the
  // log goes (logging is on) is answered on the way.
  void StartToLogin(unsigned long* Login) {
    ASSERT_FALSE(Display.Name().isEmpty()) << "Xvfb did not come up";
    Run.Start();
    ASSERT_TRUE(Run.Process().waitForStarted(10000));
    if (!WaitForLog(QString::fromLatin1(programrun::kUp))) {
      Display.SaveScreen(testsupport::BuildDir() + QStringLiteral("/test_program_not_up.png"));
      FAIL() << "not up (screen in test_program_not_up.png of the build): " << Run.Output().toStdString()
             << Log().right(3000).toStdString();
    }
    const unsigned long box = WaitForBox(60000, true);
    ASSERT_NE(box, 0u);
    AnswerBox(box);
    *Login = Display.WaitForWindow(QStringLiteral("Inlogscherm"));
    ASSERT_NE(*Login, 0u) << Log().right(2000).toStdString();
  }
  // Types the name into the login window (the proposed one is replaced).
  void TypeName(unsigned long Login, const QString& Name) {
    Display.Focus(Login);
    Display.Key(QStringLiteral("ctrl+a"));
    Display.Type(Name);
  }
  // Starts the program and logs the user in; the main window is up with its
  // first list.
  void StartAndLogIn(const QString& Name) {
    unsigned long login = 0;
    ASSERT_NO_FATAL_FAILURE(StartToLogin(&login));
    TypeName(login, Name);
    Display.Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForLog(QStringLiteral("Login done"))) << Log().right(2000).toStdString();
    ASSERT_TRUE(WaitForLog(QStringLiteral("Eerste lijst: "))) << Log().right(2000).toStdString();
    Main = Display.WaitForWindow(QStringLiteral("^Calvane [0-9]"));
    ASSERT_NE(Main, 0u);
  }

 private:
  qsizetype FLogFrom = 0;
};

}  // namespace programwindow
