#pragma once
// Another process that holds a lock (flock) on a file or folder until the
// object goes, as any program of an account that may read the file could.
// The process is a copy of the test (fork) that does nothing else.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

class THeldLock {
 public:
  // Operation: LOCK_EX or LOCK_SH; taken without waiting (Held() says
  // whether it was had). 0 only keeps the file open, without a lock.
  THeldLock(const QString& Path, int Operation) {
    const QByteArray path = QFile::encodeName(Path);
    int ready[2], release[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    if (::pipe2(release, O_CLOEXEC) != 0) {
      ::close(ready[0]);
      ::close(ready[1]);
      return;
    }
    FPid = ::fork();
    if (FPid == 0) {
      // Its own copy of the end the test closes would keep it waiting.
      ::close(release[1]);
      ::close(ready[0]);
      const int fd = ::open(path.constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
      const char held = fd >= 0 && (Operation == 0 || ::flock(fd, Operation | LOCK_NB) == 0) ? '1' : '0';
      (void)!::write(ready[1], &held, 1);
      char end;
      (void)!::read(release[0], &end, 1);  // until the test lets go: end of file
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    FRelease = release[1];
    char held = '0';
    if (FPid > 0) (void)!::read(ready[0], &held, 1);
    ::close(ready[0]);
    FHeld = held == '1';
  }
  ~THeldLock() { Release(); }
  THeldLock(const THeldLock&) = delete;
  THeldLock& operator=(const THeldLock&) = delete;

  bool Held() const { return FHeld; }
  qint64 Pid() const { return FPid; }
  void Release() {
    if (FRelease < 0) return;
    ::close(FRelease);
    FRelease = -1;
    if (FPid > 0) ::waitpid(FPid, nullptr, 0);
  }

 private:
  pid_t FPid = -1;
  int FRelease = -1;
  bool FHeld = false;
};

// The name the system gives this program's processes (/proc/self/comm),
// as a refusal names a program that holds a lock.
inline QString OwnProgramName() {
  QFile comm(QStringLiteral("/proc/self/comm"));
  return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll().trimmed()) : QString();
}

}  // namespace testsupport
