#pragma once
// The opener seam: opening a file or address with the desktop's program and
// starting programs (never through a shell). Tests install TOpenerRecorder
// to see what would be opened or started.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class IOpener {
 public:
  virtual ~IOpener() = default;
  // Hands a file or URL to the desktop's associated program and returns at
  // once, without waiting for a verdict. When the desktop cannot open it (its
  // opener does not start, ends with a failure or is ended by a signal),
  // Failed is called, however late that is, from the event loop and never
  // from within this call. An opener that runs on is reaped when it ends and
  // never killed, also not when the program ends first. Needs the
  // application object.
  virtual void OpenDocument(const QString& fileOrUrl, std::function<void()> Failed) = 0;
  // Starts a program with its arguments, without a shell. With Wait the call
  // returns when the program has ended; without, the program runs in a
  // session of its own and is reaped from the event loop when it ends, never
  // killed. Returns false when it could not start.
  virtual bool StartProgram(const QString& program, const QStringList& arguments, bool wait,
                            const QString& workingDirectory = QString()) = 0;
};

IOpener& Opener();

class QProcess;
// Waits for a started program to end. On the window's thread the window
// system's events go on meanwhile (it repaints), but nothing runs that could
// start halfway through the step that waits: no input of the user, no
// timer (they fire after the wait), and a window's close is held, said,
// and done once the wait is over. The wait is said once it has lasted its
// first seconds (What: the program's name) and an ending signal ends it
// (EndProgramWaits); elsewhere it simply waits. True when the program
// ended, false when the wait was ended while it runs on.
bool WaitForStartedProgram(QProcess& Process, const QString& What);
// Ends every wait for a started program that is running (the program ends).
void EndProgramWaits();
// Installs an opener (not owned); nullptr restores the desktop opener.
void SetOpener(IOpener* opener);

// For tests: records the requests and reports them as started. With Succeed
// set to false a program does not start, and an opened file or URL fails
// the way the desktop's does: Failed is called from the event loop, so a
// test lets the loop run (or sends the posted events) before it looks.
// Installs itself for its lifetime.
class TOpenerRecorder : public IOpener {
 public:
  struct Started {
    QString Program;
    QStringList Arguments;
    bool Wait;
    QString WorkingDirectory;
  };
  TOpenerRecorder();
  ~TOpenerRecorder() override;
  void OpenDocument(const QString& fileOrUrl, std::function<void()> Failed) override;
  bool StartProgram(const QString& program, const QStringList& arguments, bool wait,
                    const QString& workingDirectory) override;

  QStringList Opened;
  QList<Started> Programs;
  bool Succeed = true;

 private:
  IOpener* FPrevious;
};
