#include "uSignalClose.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#include <QThread>

#include "dmData.h"
#include "uExceptions.h"
#include "uFbBaseDatabase.h"
#include "uFbEmbedded.h"
#include "uLog.h"
#include "uMain.h"
#include "uNotify.h"
#include "uOpener.h"
#include "uSavepointGuard.h"
#include "uSplashScreen.h"
#include "uZavDatabase.h"

namespace {

int gPipe[2] = {-1, -1};
const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// How long the program has, from the signal, to let go of its locks and
// end by its normal close, before it ends at once: long enough for a slow
// link, where each answer of the server comes late. A wait in the engine
// that the end began is ended at the same bound, saying what it waited for;
// this one, a moment later, ends any other.
constexpr int kClosedWithinMs = kEndingSignalBoundMs + 1000;

void WriteSignal(int Signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(Signal);
  if (gPipe[1] >= 0) {
    [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &byte, 1);
  }
  errno = saved;
}

// Only where a thread does not block the signals (a program that does not
// wait for them in a thread of its own, as the tests): async-signal-safe.
void OnSignal(int Signal) { WriteSignal(Signal); }

bool MakePipe() {
  if (gPipe[0] >= 0) return true;
  // Early, before the log exists: said on the standard error stream.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gPipe) != 0) {
    std::fprintf(stderr, "Signalen: geen pijp: %s\n", std::strerror(errno));
    return false;
  }
  ::fcntl(gPipe[1], F_SETFL, ::fcntl(gPipe[1], F_GETFL) | O_NONBLOCK);
  // More than one listener may watch the pipe (the program's main block and
  // its instances): the one that finds the byte taken reads nothing.
  ::fcntl(gPipe[0], F_SETFL, ::fcntl(gPipe[0], F_GETFL) | O_NONBLOCK);
  return true;
}

void SleepMs(int Ms) {
  const struct timespec pause {Ms / 1000, (Ms % 1000) * 1000000L};
  ::nanosleep(&pause, nullptr);
}

// On the signal thread: the event loop is asked to close the program; the
// program ends at once where the close has not ended within its bound
// (a wait the window's thread was in and that does not end is cut a few
// seconds after the signal by the wait itself), and on a second signal.
void OnEndingSignal(int Signal) {
  if (EndingSignal() != 0) EndProgramOnSignal(Signal, QString());
  NoteEndingSignal(Signal);
  WriteSignal(Signal);
  std::thread([Signal] {
    SleepMs(kClosedWithinMs);
    EndProgramOnSignal(Signal, QString());
  }).detach();
}

// Before anything else of the end: the work of an open dialog is not
// stored (as on "Annuleren"), then every lock the program holds is let go
// and committed, so that a close cut short later (its bound, a server that
// stops answering) leaves no subject locked for the other users.
void LetGoOfLocks() {
  if (!modData || !ZavDatabase->Connected()) return;
  try {
    TFbBaseDatabase& db = modData->LockDatabase();
    // The release commits: an open unit's unsaved work would go with it.
    if (UnitOpen(db)) {
      GlobalLog->AddLog(ltImportant, QStringLiteral("Het programma sluit af: niet opgeslagen werk wordt niet bewaard."));
      db.Rollback();
    }
    modData->ReleaseOwnLocks();
    GlobalLog->AddLog(ltStandard, QStringLiteral("Alle vergrendelingen van het programma zijn vrijgegeven."));
  } catch (...) {
    GlobalLog->AddLog(ltError, QStringLiteral("Vergrendelingen bij het afsluiten niet vrijgegeven: %1")
                                   .arg(ExceptionMessage(std::current_exception())));
  }
}

}  // namespace

void TSignalClose::WaitForSignalsInOwnThread() {
  static bool listening = false;
  if (listening || !MakePipe()) return;
  listening = true;
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kSignals) sigaddset(&set, signal);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread([set] {
    for (;;) {
      int signal = 0;
      if (sigwait(&set, &signal) == 0) OnEndingSignal(signal);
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
  // In the middle of the start, outside its dialogs (before its sequence
  // began, or where it lets the events run between its steps), the close
  // would pull the database away from under it; nothing is to be saved yet.
  if (frmSplashScreen && !QApplication::activeModalWidget()) EndProgramOnSignal(Signal, QString());
  GlobalLog->AddLog(ltImportant, QStringLiteral("Signaal %1 ontvangen: het programma sluit af.").arg(Signal));
  // Nobody answers any more: a question of a dialog being closed (close
  // without saving?) must not hold up the end.
  SetProgramEnding(true);
  LetGoOfLocks();
  // A wait for a program it started (a text program) ends too; that
  // program is left running.
  EndProgramWaits();
  // A dialog waiting for the user is answered with Cancel first: its own
  // event loop must end before the main window can close. One that refuses
  // (its question answered with No) is ended as it stands: its unsaved
  // work is not stored, and the close lets go of every lock.
  for (int i = 0; i < 20; ++i) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) break;
    modal->close();
    if (QApplication::activeModalWidget() != modal || !modal->isVisible()) continue;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      GlobalLog->AddLog(ltStandard,
                        QStringLiteral("Het venster %1 sluit zonder opslaan.").arg(dialog->windowTitle()));
      dialog->QDialog::done(QDialog::Rejected);
    } else {
      modal->hide();
    }
  }
  if (frmMain) frmMain->RequestClose();
}

void EndProgramOnConnectionGivenUp(const QString& Text, bool /*Stuck*/) {
  if (QThread::currentThread() != qApp->thread()) {
    // This thread's call may still be in the engine: it never returns.
    QMetaObject::invokeMethod(qApp, [Text] { EndProgramOnConnectionGivenUp(Text, false); }, Qt::QueuedConnection);
    for (;;) ::pause();
  }
  // Another connection given up while the box shows ends the program at
  // once: one box says it.
  static bool showing = false;
  if (!showing && (!frmMain || !frmMain->Finalizing())) {
    showing = true;
    // While the box waits for the user, timers and queued work of the
    // window still run and meet the connection given up: each refusal
    // would say the same again in a box over this one, and this one's end
    // would wait for all of them.
    WatchMessage(Text);
    ShowError(Text);
  }
  EndProgramNow(1, Text);
}
