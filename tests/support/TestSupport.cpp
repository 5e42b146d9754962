#include "TestSupport.h"

#include <QDir>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace testsupport {

QString SourceDir() {
  const QByteArray dir = qgetenv("CALVANE_SOURCE_DIR");
  return dir.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(dir);
}

QString BuildDir() {
  const QByteArray dir = qgetenv("CALVANE_BUILD_DIR");
  return dir.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(dir);
}

QString FixturePath(const QString& relative) {
  return QDir(SourceDir()).filePath(QStringLiteral("tests/") + relative);
}

}  // namespace testsupport

namespace testsupport {

TTestDeadline::TTestDeadline(int Seconds, QString What) {
  FWatch = std::thread([this, Seconds, What = std::move(What)] {
    std::unique_lock<std::mutex> lock(FMutex);
    if (FDone.wait_for(lock, std::chrono::seconds(Seconds), [this] { return FLeft; })) return;
    std::fprintf(stderr, "Deadline of %d s passed: %s\n", Seconds, What.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(3);
  });
}

TTestDeadline::~TTestDeadline() {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FLeft = true;
  }
  FDone.notify_all();
  FWatch.join();
}

TFileSizeLimit::TFileSizeLimit(rlim_t Bytes) {
  getrlimit(RLIMIT_FSIZE, &FOld);
  FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = FOld;
  limit.rlim_cur = Bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

TFileSizeLimit::~TFileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &FOld);
  std::signal(SIGXFSZ, FOldHandler);
}

}  // namespace testsupport
