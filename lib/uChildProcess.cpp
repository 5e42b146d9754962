#include "uChildProcess.h"

#include <csignal>
#include <unistd.h>

namespace {

// Runs in the child between fork and exec: only calls that are safe there.
// Exec itself resets the caught signals, but not the ignored ones nor the
// mask.
void DefaultSignals() {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  // The C library refuses its own internal signals: harmless.
  for (int signal = 1; signal < NSIG; ++signal)
    if (signal != SIGKILL && signal != SIGSTOP) ::sigaction(signal, &action, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace

TChildProcess::TChildProcess(QObject* Parent) : QProcess(Parent) { setChildProcessModifier(DefaultSignals); }

void TChildProcess::SetOwnSession() {
  setChildProcessModifier([] {
    DefaultSignals();
    ::setsid();
  });
}
