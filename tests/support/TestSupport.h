#pragma once
// Small helpers shared by every test executable.
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace testsupport {

// The source tree (for fixture files) and the build tree (for artefacts a
// person may want to look at, such as screenshots).
QString SourceDir();
QString BuildDir();

// A fixture file below tests/, given relative to tests/.
QString FixturePath(const QString& relative);

// Copies the build's program folder (app/ of the build tree) into Folder as
// a workstation gets it: the program and what its first start reads, without
// the build's own files and without an ini file or database of this machine.
// Without WithProgram the executable stays out, for a test that plays the
// program in-process. False when a copy fails.
bool CopyProgramFolder(const QString& Folder, bool WithProgram = true);

// Ends the whole test program with a message when the scope is not left
// within the given seconds: a limit test whose guard has gone then fails
// at once instead of hanging until ctest's time-out.
class TTestDeadline {
 public:
  TTestDeadline(int Seconds, QString What);
  ~TTestDeadline();
  TTestDeadline(const TTestDeadline&) = delete;
  TTestDeadline& operator=(const TTestDeadline&) = delete;

 private:
  std::mutex FMutex;
  std::condition_variable FDone;
  bool FLeft = false;
  std::thread FWatch;
};

// Limits the size of files the process writes for its lifetime, and
// ignores the signal of a file grown beyond it, so that the write fails
// with an error instead: a disk that fills part way through a write.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t Bytes);
  ~TFileSizeLimit();
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  rlimit FOld{};
  void (*FOldHandler)(int);
};

// A small tmpfs mounted on an existing folder for the object's life, so
// that writes below it fail with a full disk (ENOSPC) for real. Needs root;
// Mounted() says whether it is there (a test skips without it).
class TSmallDisk {
 public:
  TSmallDisk(const QString& Folder, const QString& Size = QStringLiteral("256k"));
  ~TSmallDisk();
  TSmallDisk(const TSmallDisk&) = delete;
  TSmallDisk& operator=(const TSmallDisk&) = delete;
  bool Mounted() const { return FMounted; }
  // Takes the free space but for Leave bytes, in the file ".vol".
  void FillLeaving(qint64 Leave = 0);
  void Empty();
  // Mounts it again read-only: every write there fails as in a read-only
  // folder (also for root, whom no file mode stops).
  bool ReadOnly();

 private:
  QString FFolder;
  bool FMounted = false;
};

// A stand-in for the desktop's opener (xdg-open), first on PATH for its
// lifetime. Each call records its argument and its process id, then runs
// its Ending (shell commands: "exit 3", "sleep 3; exit 4", "kill -KILL $$").
// A Held call first stays until Release, as an opener does while the
// program it started keeps the file open (after a minute it goes on by
// itself, so none outlives a test that failed before its release). A call
// records its id once more when it comes to its Ending, so one stopped from
// outside before that is never among Finished. With Missing there is no
// opener on PATH.
class TStubDesktopOpener {
 public:
  enum TMode { EndsAtOnce, Held, Missing };
  explicit TStubDesktopOpener(TMode Mode, const QString& Ending = QStringLiteral("exit 0"));
  // Releases the calls still held and restores PATH.
  ~TStubDesktopOpener();
  TStubDesktopOpener(const TStubDesktopOpener&) = delete;
  TStubDesktopOpener& operator=(const TStubDesktopOpener&) = delete;

  QStringList Opened() const;
  QList<qint64> Pids() const;
  QList<qint64> Finished() const;
  // Waits until Count calls have recorded themselves (a call records itself
  // as soon as it runs, also a held one), with no time limit of its own.
  void WaitForCalls(int Count) const;
  void Release();
  // Whether the process is there, also when it ended and was never reaped.
  static bool ProcessExists(qint64 Pid);
  // Whether it is there and has not ended.
  static bool ProcessRuns(qint64 Pid);

 private:
  QString Read(const QString& Name) const;

  QTemporaryDir FDir;
  QByteArray FPath;
};

// Whether the event loop ran while Run ran (a nested loop, or events
// processed on the spot): a call posted before Run that only the event
// loop delivers has come. A modal dialog runs one as well.
bool EventLoopRanWithin(const std::function<void()>& Run);

// Lets the event loop run until Done holds, with no time limit of its own
// (ctest's bounds the test). Each pass waits for the next event, so Done
// must come true through one: a posted call, or the end of a process the
// program started (its reaping).
void RunEventsUntil(const std::function<bool()>& Done);

}  // namespace testsupport
