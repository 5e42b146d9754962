#include "uOpener.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QMetaObject>
#include <QProcess>
#include <QSet>
#include <QPointer>
#include <QThread>

#include <vector>

#include "uChildProcess.h"
#include "uFbEmbedded.h"

namespace {

// Processes started and not waited for whose process has not ended. A
// QProcess kills its process when it is destroyed, so each is destroyed only
// after its process ended and was reaped. The set is never freed: a process
// still running when the program ends is left running (the system then
// reaps it), and what the set holds stays reachable.
QSet<QProcess*>& RunningStarts() {
  static auto* running = new QSet<QProcess*>;
  return *running;
}

// The caller that opened is off the stack when the failure is said, also
// when the process failed to start at once.
void SayFailedLater(const std::function<void()>& failed) {
  if (failed) QMetaObject::invokeMethod(QCoreApplication::instance(), failed, Qt::QueuedConnection);
}

// A wait for a started program that is running: ended by an ending signal
// (EndProgramWaits). Nested waits are kept in order, the last innermost.
struct TProgramWait {
  bool Ended = false;
};

std::vector<TProgramWait*>& ProgramWaits() {
  static std::vector<TProgramWait*> waits;
  return waits;
}

// While a step waits for a program it started, a window's close (the user's
// close box, or work queued before the step that closes one) would run the
// close's handler halfway through the step: the close is held, said, and
// done once the wait is over.
class TCloseHeld : public QObject {
 public:
  TCloseHeld(const bool& Ended, std::function<void()> Held) : FEnded(Ended), FHeld(std::move(Held)) {}
  QList<QPointer<QObject>> Windows;

 protected:
  // On the widget (a window's close from the window system reaches its
  // widget as well): ignored there, the window stays.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    // A wait that an ending signal ended holds nothing: the end closes
    // every window itself, before this wait returns.
    if (FEnded || Event->type() != QEvent::Close || !Watched->isWidgetType()) return false;
    Event->ignore();
    if (!Windows.contains(Watched)) {
      Windows << Watched;
      if (FHeld) FHeld();
    }
    return true;
  }

 private:
  const bool& FEnded;
  std::function<void()> FHeld;
};

// Starts Process (new, set up) without waiting for it; it is kept until its
// process ended and reaped from the event loop. Ended hears once whether it
// ended well: false when it did not start (perhaps before this returns),
// crashed or ended with another code than 0.
void StartKept(QProcess* process, const std::function<void(bool)>& Ended) {
  RunningStarts().insert(process);
  // A failed start comes without an end, an end after a crash comes after
  // the crash's error: the first verdict counts.
  const auto ended = [process, Ended](bool well) {
    if (!RunningStarts().remove(process)) return;
    process->deleteLater();
    if (Ended) Ended(well);
  };
  QObject::connect(process, &QProcess::errorOccurred, process, [ended](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) ended(false);
  });
  QObject::connect(process, &QProcess::finished, process, [ended](int exitCode, QProcess::ExitStatus status) {
    ended(status == QProcess::NormalExit && exitCode == 0);
  });
  process->start();
}

class TDesktopOpener : public IOpener {
 public:
  // xdg-open ends with a failure when the desktop has no program for the
  // file; how long that takes varies from a fraction of a second to seconds
  // under load, and with a program it may stay while that program runs. So
  // nothing waits for it: its end gives the verdict whenever it comes.
  void OpenDocument(const QString& fileOrUrl, std::function<void()> failed) override {
    auto* process = new TChildProcess;
    process->setProgram(QStringLiteral("xdg-open"));
    process->setArguments({fileOrUrl});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    StartKept(process, [failed](bool opened) {
      if (!opened) SayFailedLater(failed);
    });
  }

  bool StartProgram(const QString& program, const QStringList& arguments, bool wait,
                    const QString& workingDirectory) override {
    if (!wait) {
      // As a detached start: its own session, this program's input and
      // output, reaped when it ends.
      auto* process = new TChildProcess;
      process->SetOwnSession();
      process->setProgram(program);
      process->setArguments(arguments);
      if (!workingDirectory.isEmpty()) process->setWorkingDirectory(workingDirectory);
      process->setInputChannelMode(QProcess::ForwardedInputChannel);
      process->setProcessChannelMode(QProcess::ForwardedChannels);
      StartKept(process, {});
      return process->waitForStarted();
    }
    auto* process = new TChildProcess;
    if (!workingDirectory.isEmpty()) process->setWorkingDirectory(workingDirectory);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(program, arguments);
    if (!process->waitForStarted()) {
      delete process;
      return false;
    }
    if (WaitForStartedProgram(*process, QFileInfo(program).fileName())) {
      delete process;
      return true;
    }
    // The wait was ended (the program ends on a signal) while it runs on:
    // reaped when it ends, never killed.
    RunningStarts().insert(process);
    QObject::connect(process, &QProcess::finished, process, [process] {
      RunningStarts().remove(process);
      process->deleteLater();
    });
    return true;
  }
};

TDesktopOpener gDesktopOpener;
IOpener* gOpener = &gDesktopOpener;

}  // namespace

IOpener& Opener() { return *gOpener; }

bool WaitForStartedProgram(QProcess& Process, const QString& What) {
  if (Process.state() == QProcess::NotRunning) return true;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) {
    Process.waitForFinished(-1);
    return Process.state() == QProcess::NotRunning;
  }
  // The window's thread keeps the window system's events going (it
  // repaints, a signal is heard) but runs nothing that could start halfway
  // through the step that waits: no input of the user, no timer (they fire
  // again after the wait), and a window's close is held until it ends.
  const QString waiting = QStringLiteral(
                              "Het programma wacht tot %1 (proces %2) klaar is; zolang kan het niets anders doen. Sluit "
                              "%1 om verder te gaan.")
                              .arg(What)
                              .arg(Process.processId());
  bool said = false;
  TProgramWait wait;
  TCloseHeld held(wait.Ended, [&] {
    SayWaiting(waiting + QStringLiteral(" Het venster sluit zodra %1 klaar is.").arg(What));
    said = true;
  });
  app->installEventFilter(&held);
  ProgramWaits().push_back(&wait);
  const QDeadlineTimer notice(qint64(WaitBounds().First) * 1000);
  constexpr int kStepMs = 50;
  for (;;) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
    if (wait.Ended || Process.state() == QProcess::NotRunning) break;
    if (!said && notice.hasExpired()) {
      SayWaiting(waiting);
      said = true;
    }
    // Sleeps on the program's end, a step at a time, for the window's
    // events between the steps.
    Process.waitForFinished(kStepMs);
  }
  std::erase(ProgramWaits(), &wait);
  app->removeEventFilter(&held);
  if (said) SayWaiting(QString());
  // A close the wait held is done now, from the event loop, after the step;
  // not after a signal, whose end closes every window itself.
  if (!wait.Ended)
    for (const QPointer<QObject>& window : held.Windows)
      if (window) QMetaObject::invokeMethod(window.data(), "close", Qt::QueuedConnection);
  return Process.state() == QProcess::NotRunning;
}

void EndProgramWaits() {
  for (TProgramWait* wait : ProgramWaits()) wait->Ended = true;
}

void SetOpener(IOpener* opener) { gOpener = opener ? opener : &gDesktopOpener; }

TOpenerRecorder::TOpenerRecorder() : FPrevious(gOpener) { SetOpener(this); }

TOpenerRecorder::~TOpenerRecorder() {
  if (gOpener == this) gOpener = FPrevious;
}

void TOpenerRecorder::OpenDocument(const QString& fileOrUrl, std::function<void()> Failed) {
  Opened << fileOrUrl;
  if (!Succeed) SayFailedLater(Failed);
}

bool TOpenerRecorder::StartProgram(const QString& program, const QStringList& arguments, bool wait,
                                   const QString& workingDirectory) {
  Programs.append({program, arguments, wait, workingDirectory});
  return Succeed;
}
