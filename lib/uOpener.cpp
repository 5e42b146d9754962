#include "uOpener.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QSet>
#include <QTimer>

namespace {

// xdg-open ends at once with a failure when the desktop has no program for
// the file (status 3, "no method available"). With a program it hands the
// file over and ends, or stays while that program runs. This long tells the
// two apart without keeping the user from a program that did open.
constexpr int kOpenerVerdictMs = 1500;

// Openers still running after the wait. They are kept until they end, so
// that they are reaped and never killed, also not when the program ends
// first; the set is never freed, so what it holds stays reachable.
QSet<QProcess*>& RunningOpeners() {
  static auto* running = new QSet<QProcess*>;
  return *running;
}

// Whether the process ended within the time. Paints and timers go on
// meanwhile; the user's input waits until the answer is known.
bool EndsWithin(QProcess& process, int ms) {
  if (!QCoreApplication::instance()) return process.waitForFinished(ms);
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  timer.start(ms);
  if (process.state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
  return process.state() == QProcess::NotRunning;
}

class TDesktopOpener : public IOpener {
 public:
  bool OpenDocument(const QString& fileOrUrl) override {
    auto* process = new QProcess;
    process->setProgram(QStringLiteral("xdg-open"));
    process->setArguments({fileOrUrl});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted() || EndsWithin(*process, kOpenerVerdictMs)) {
      const bool opened = process->error() != QProcess::FailedToStart &&
                          process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
      delete process;
      return opened;
    }
    RunningOpeners().insert(process);
    QObject::connect(process, &QProcess::finished, process, [process] {
      RunningOpeners().remove(process);
      process->deleteLater();
    });
    return true;
  }

  bool StartProgram(const QString& program, const QStringList& arguments, bool wait,
                    const QString& workingDirectory) override {
    if (!wait) return QProcess::startDetached(program, arguments, workingDirectory);
    QProcess process;
    if (!workingDirectory.isEmpty()) process.setWorkingDirectory(workingDirectory);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted()) return false;
    process.waitForFinished(-1);
    return true;
  }
};

TDesktopOpener gDesktopOpener;
IOpener* gOpener = &gDesktopOpener;

}  // namespace

IOpener& Opener() { return *gOpener; }

void SetOpener(IOpener* opener) { gOpener = opener ? opener : &gDesktopOpener; }

TOpenerRecorder::TOpenerRecorder() : FPrevious(gOpener) { SetOpener(this); }

TOpenerRecorder::~TOpenerRecorder() {
  if (gOpener == this) gOpener = FPrevious;
}

bool TOpenerRecorder::OpenDocument(const QString& fileOrUrl) {
  Opened << fileOrUrl;
  return Succeed;
}

bool TOpenerRecorder::StartProgram(const QString& program, const QStringList& arguments, bool wait,
                                   const QString& workingDirectory) {
  Programs.append({program, arguments, wait, workingDirectory});
  return Succeed;
}
