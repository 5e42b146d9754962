// The program: the application object, the application-wide instances, the
// splash screen and the main window, the message loop, and the orderly end.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QThread>

#include <cstdio>
#include <unistd.h>

#include "dmZAVIniFile.h"
#include "uCurlGlobal.h"
#include "uSignalClose.h"
#include "uSubjectListView.h"
#include "uExceptions.h"
#include "uFbEmbedded.h"
#include "uLog.h"
#include "uMain.h"
#include "uFbBaseDatabase.h"
#include "uProgram.h"
#include "uQtEngineUI.h"
#include "uQtNotification.h"
#include "uUserManagement.h"
#include "uZavDatabase.h"

namespace {

// Errors nobody caught on the way out of an event handler reach the log's
// handler, which logs and shows them; the program goes on.
class TCalvaneApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      GlobalLog->HandleException(std::current_exception());
      return false;
    }
  }
};

// The program listens for the signals that end it before anything else
// runs: before its static objects are made (the log starts threads of its
// own, which must block them too), so that no signal ends it by its
// default and none reaches a thread that could be in the middle of work.
__attribute__((constructor(101))) void ListenForEndingSignalsFirst() { TSignalClose::WaitForSignalsInOwnThread(); }

// What a wait on another process says once it has lasted its first seconds
// (who holds what it waits for): the window's thread waits meanwhile, so it
// is shown at once in a small window of its own, until the wait is over.
class TWaitNotice {
 public:
  TWaitNotice() {
    SetWaitNotice([this](const QString& Text) { Show(Text); });
  }
  ~TWaitNotice() { SetWaitNotice(nullptr); }
  TWaitNotice(const TWaitNotice&) = delete;
  TWaitNotice& operator=(const TWaitNotice&) = delete;

 private:
  void Show(const QString& Text) {
    // A wait of another thread (a list read in the background) is only logged.
    if (QThread::currentThread() != qApp->thread()) return;
    if (Text.isEmpty()) {
      FLabel.hide();
      return;
    }
    FLabel.setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    FLabel.setWindowTitle(QApplication::applicationDisplayName());
    FLabel.setWordWrap(true);
    FLabel.setMargin(12);
    FLabel.setFixedWidth(480);
    FLabel.setText(Text);
    FLabel.adjustSize();
    FLabel.show();
    FLabel.repaint();
  }

  QLabel FLabel;
};

}  // namespace

int main(int argc, char** argv) {
  KeepHeapForLongLists();
  CurlGlobalInit();
  TCalvaneApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Calvane"));
  QApplication::setApplicationDisplayName(QStringLiteral("Calvane"));
  TQtNotification notification;
  SetUserNotification(&notification);
  TQtEngineUI engineUI;
  SetEngineUI(&engineUI);
  const TWaitNotice waitNotice;
  SetConnectionGivenUpNotice(EndProgramOnConnectionGivenUp);
  // A commit whose answer never came names the window its work was done
  // in, for the user to look there after the restart.
  SetSavingDescription([] {
    const QWidget* window = QApplication::activeModalWidget();
    const QString title = window ? window->windowTitle().trimmed() : QString();
    if (title.isEmpty() || title == QApplication::applicationDisplayName()) return QString();
    return QStringLiteral("het werk in het venster \"%1\"").arg(title);
  });

  // A start refused before the program's instances exist shows its refusal
  // in a box: a signal then still ends the program the normal way.
  TSignalClose signalClose(CloseProgramOnSignal);

  int result = 1;
  try {
    // Every copy of the program on one embedded database shares this
    // folder's Firebird configuration and lock files.
    PrepareEmbeddedFirebird(TmodZavIniFile::ProgramFolder() + QStringLiteral("/data"));
    // Outlives every instance that may use it and is freed while the
    // application object still exists.
    CreateUserManagement();
    {
      TProgramInstances instances(true);
      QObject::connect(frmMain, &TfrmMain::Closed, &app, &QCoreApplication::quit);
      frmMain->show();
      result = app.exec();
      if (result == 0) result = frmMain->ExitCode();
      GlobalLog->BeginApplicationDestruction();
    }
  } catch (...) {
    // The engine, loaded on the way, may have taken the signals.
    TSignalClose::TakeSignals();
    GlobalLog->HandleException(std::current_exception());
  }
  FreeUserManagement();
  SetEngineUI(nullptr);
  SetUserNotification(nullptr);
  FreeZavDatabase();
  ShutdownFirebird();
  // A start refused while the engine waited for a lock another program
  // holds leaves that wait behind: the process ends without the engine's
  // own clean-up, which would wait for it.
  if (EngineStuck()) {
    ::fflush(nullptr);
    ::_exit(result);
  }
  return result;
}
