#include "uOpener.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QMetaObject>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <QTimer>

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

// The waits for a started program that are running (nested, the last
// innermost); an ending signal ends them all.
std::vector<QEventLoop*>& ProgramWaits() {
  static std::vector<QEventLoop*> waits;
  return waits;
}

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
  // The window's thread keeps its events going (it repaints, a signal is
  // heard) but takes no input meanwhile: nothing else starts halfway.
  QEventLoop loop;
  QObject::connect(&Process, &QProcess::finished, &loop, &QEventLoop::quit);
  QTimer notice;
  notice.setSingleShot(true);
  bool said = false;
  QObject::connect(&notice, &QTimer::timeout, &loop, [&] {
    SayWaiting(QStringLiteral("Het programma wacht tot %1 (proces %2) klaar is; zolang kan het niets anders doen. Sluit "
                              "%1 om verder te gaan.")
                   .arg(What)
                   .arg(Process.processId()));
    said = true;
  });
  notice.start(WaitBounds().First * 1000);
  ProgramWaits().push_back(&loop);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  std::erase(ProgramWaits(), &loop);
  if (said) SayWaiting(QString());
  return Process.state() == QProcess::NotRunning;
}

void EndProgramWaits() {
  for (QEventLoop* loop : ProgramWaits()) loop->quit();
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
