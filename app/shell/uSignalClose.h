#pragma once
// A logout or shutdown of the desktop (SIGTERM, SIGHUP) or Ctrl+C (SIGINT)
// ends the program through its normal close: subject windows released,
// user settings saved, database closed. The signal only writes a byte into
// a pipe; the event loop reads it and runs the close, so nothing unsafe
// happens inside the signal handler. The embedded database engine watches
// the same signals to shut its connections: the program takes them back.
#include <QObject>
#include <functional>

class QSocketNotifier;

class TSignalClose : public QObject {
 public:
  // OnSignal runs in the event loop with the signal's number, once per
  // signal that arrives.
  explicit TSignalClose(std::function<void(int Signal)> OnSignal);
  ~TSignalClose() override;
  // Takes the signals (again). The database client installs its own
  // handlers when it first attaches, which shut its connections down; the
  // program takes them back right after connecting, so the close below still
  // has its database.
  static void TakeSignals();
  // For the program's main block, before any thread exists: the signals are
  // blocked in every thread (the mask is inherited) and one thread of our
  // own waits for them. A handler could otherwise interrupt a database
  // thread in the middle of its work.
  static void WaitForSignalsInOwnThread();
  TSignalClose(const TSignalClose&) = delete;
  TSignalClose& operator=(const TSignalClose&) = delete;

 private:
  void ReadSignals();

  std::function<void(int)> FOnSignal;
  QSocketNotifier* FNotifier = nullptr;
};

// What the program does on such a signal: open dialogs are closed (a login
// prompt counts as cancelled), then the main window closes.
void CloseProgramOnSignal(int Signal);
