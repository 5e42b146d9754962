#pragma once
// A logout or shutdown of the desktop (SIGTERM, SIGHUP) or Ctrl+C (SIGINT)
// ends the program through its normal close, after it let go of every lock
// it holds first: subject windows released, user settings saved, database
// closed. The signal only writes a byte into a pipe; the event loop reads
// it and runs the close, so nothing unsafe happens inside the signal
// handler. Where the window's thread is in a wait meanwhile (on another
// process, through the database engine) that still waits a few seconds
// after the signal, the program ends at once (EndProgramOnSignal: what was
// committed stays); so does an end that has not ended within its bound
// (kEndingSignalBoundMs, long enough for a slow link), and a second signal.
// The embedded database engine watches the same signals to shut its
// connections: the program takes them back.
#include <QObject>
#include <QString>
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
  // Before any thread of the program exists (before its static objects are
  // made: the log starts threads of its own): the signals are blocked in
  // every thread (the mask is inherited) and one thread of our own waits
  // for them. A handler could otherwise interrupt a database thread in the
  // middle of its work, and a signal that came before the program listened
  // would end it by the signal's default. Runs once.
  static void WaitForSignalsInOwnThread();
  TSignalClose(const TSignalClose&) = delete;
  TSignalClose& operator=(const TSignalClose&) = delete;

 private:
  void ReadSignals();

  std::function<void(int)> FOnSignal;
  QSocketNotifier* FNotifier = nullptr;
};

// What the program does on such a signal: the work of an open dialog is
// not stored and every lock is let go (committed), then open dialogs are
// closed (a login prompt counts as cancelled) and the main window closes.
void CloseProgramOnSignal(int Signal);

// Where the program says a connection given up (SetConnectionGivenUpNotice:
// a server that no longer answers, a stopped program that holds the
// database, a connection lost): once, in a box while the program runs and
// only in the log and on the standard error stream at its close, and the
// program ends at once (exit code 1), so that no later step waits on that
// connection again; what was committed stays. From another thread than the
// window's, the window's thread says it and that thread waits for the end.
void EndProgramOnConnectionGivenUp(const QString& Text, bool Stuck);
