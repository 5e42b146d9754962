#pragma once
// Small helpers shared by every test executable.
#include <QString>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <condition_variable>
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

}  // namespace testsupport
