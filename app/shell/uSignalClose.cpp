#include "uSignalClose.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#include "uLog.h"
#include "uMain.h"

namespace {

int gPipe[2] = {-1, -1};
const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void WriteSignal(int Signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(Signal);
  if (gPipe[1] >= 0) {
    [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &byte, 1);
  }
  errno = saved;
}

void OnSignal(int Signal) { WriteSignal(Signal); }

bool MakePipe() {
  if (gPipe[0] >= 0) return true;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gPipe) != 0) {
    GlobalLog->AddLog(ltError, QStringLiteral("Signalen: geen pijp: %1").arg(QString::fromLocal8Bit(strerror(errno))));
    return false;
  }
  ::fcntl(gPipe[1], F_SETFL, ::fcntl(gPipe[1], F_GETFL) | O_NONBLOCK);
  // More than one listener may watch the pipe (the program's main block and
  // its instances): the one that finds the byte taken reads nothing.
  ::fcntl(gPipe[0], F_SETFL, ::fcntl(gPipe[0], F_GETFL) | O_NONBLOCK);
  return true;
}

}  // namespace

void TSignalClose::WaitForSignalsInOwnThread() {
  if (!MakePipe()) return;
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kSignals) sigaddset(&set, signal);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread([set] {
    for (;;) {
      int signal = 0;
      if (sigwait(&set, &signal) == 0) WriteSignal(signal);
    }
  }).detach();
}

TSignalClose::TSignalClose(std::function<void(int)> OnSignalRun) : FOnSignal(std::move(OnSignalRun)) {
  if (!MakePipe()) return;
  TakeSignals();
  FNotifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, [this] { ReadSignals(); });
}

void TSignalClose::TakeSignals() {
  if (gPipe[1] < 0) return;
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

TSignalClose::~TSignalClose() {
  // The handlers stay (a signal during the rest of the shutdown only writes
  // a byte nobody reads); this object just stops listening.
  delete FNotifier;
}

void TSignalClose::ReadSignals() {
  unsigned char bytes[16];
  const ssize_t count = ::read(gPipe[0], bytes, sizeof bytes);
  for (ssize_t i = 0; i < count; ++i)
    if (FOnSignal) FOnSignal(bytes[i]);
}

void CloseProgramOnSignal(int Signal) {
  GlobalLog->AddLog(ltImportant, QStringLiteral("Signaal %1 ontvangen: het programma sluit af.").arg(Signal));
  // A dialog waiting for the user is answered with Cancel first: its own
  // event loop must end before the main window can close.
  for (int i = 0; i < 20; ++i) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) break;
    modal->close();
  }
  if (frmMain) frmMain->RequestClose();
}
