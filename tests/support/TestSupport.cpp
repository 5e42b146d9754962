/*
 * Finds the trees the tests read from and shapes the process around a test: its time, file sizes,
 * disk space and PATH. The limit and opener guards save the process-wide state they replace and
 * put it back when they go, so two of one kind must end in the reverse order of their making. The
 * opener's script and the test share nothing but files in a temporary folder: the script appends
 * lines, the test polls them, and removing one file lets held scripts go on. The event loop
 * helpers at the end work on the calling thread's events.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/statvfs.h>

namespace testsupport {

QString SourceDir() {
  // Read anew at each call; unset and empty count alike. The fallback is the working folder of
  // that moment, so it moves with a later change of folder.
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

// The iterator gives a folder before what lies in it, so mkpath has made the target folder by the
// time its files are copied. QFile::copy does not overwrite: a file already in Folder makes the
// result false, with the copies made so far left in place.
bool CopyProgramFolder(const QString& Folder, bool WithProgram) {
  const QString from = QDir(BuildDir()).filePath(QStringLiteral("app"));
  QStringList skipped{QStringLiteral("CMakeFiles"),         QStringLiteral("manual-profile"),
                      QStringLiteral("cmake_install.cmake"), QStringLiteral("calvane_dbtemplate"),
                      QStringLiteral("ktrw.ini"),            QStringLiteral("data")};
  if (!WithProgram) skipped << QStringLiteral("calvane");
  QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo entry(it.next());
    const QString relative = QDir(from).relativeFilePath(entry.absoluteFilePath());
    // The first part of the path decides for the whole subtree: "data/a/b" has top "data" and is
    // left out, while "sub/ktrw.ini" has top "sub" and is copied. The ".a" ending counts at any
    // depth.
    const QString top = relative.section(QLatin1Char('/'), 0, 0);
    if (skipped.contains(top) || top.endsWith(QLatin1String("_autogen")) || relative.endsWith(QLatin1String(".a")))
      continue;
    const QString to = QDir(Folder).filePath(relative);
    if (!(entry.isDir() ? QDir().mkpath(to) : QFile::copy(entry.absoluteFilePath(), to))) return false;
  }
  return true;
}

}  // namespace testsupport

namespace testsupport {

TTestDeadline::TTestDeadline(int Seconds, QString What) {
  FWatch = std::thread([this, Seconds, What = std::move(What)] {
    std::unique_lock<std::mutex> lock(FMutex);
    // The predicate is tested before the first sleep as well, so a scope left before this thread
    // got here still ends it quietly.
    if (FDone.wait_for(lock, std::chrono::seconds(Seconds), [this] { return FLeft; })) return;
    std::fprintf(stderr, "Deadline of %d s passed: %s\n", Seconds, What.toLocal8Bit().constData());
    std::fflush(stderr);
    // Ends without destructors or exit handlers, which could block on whatever hangs in the other
    // threads; the message is flushed by hand for that reason.
    std::_Exit(3);
  });
}

TTestDeadline::~TTestDeadline() {
  {
    // Setting the flag under the lock keeps the notification from falling between the watcher's
    // test and its sleep, which would make the join last until the deadline. The lock is released
    // before the join, because the watcher needs it to return from its wait.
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
  // Only the soft limit is lowered. The hard one stays as it was, so an unprivileged process can
  // raise the soft limit again afterwards.
  limit.rlim_cur = Bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

TFileSizeLimit::~TFileSizeLimit() {
  // The limit goes back first, while the signal is still ignored.
  setrlimit(RLIMIT_FSIZE, &FOld);
  std::signal(SIGXFSZ, FOldHandler);
}

TSmallDisk::TSmallDisk(const QString& Folder, const QString& Size) : FFolder(Folder) {
  QProcess mount;
  mount.setProcessChannelMode(QProcess::ForwardedOutputChannel);
  mount.setStandardErrorFile(QProcess::nullDevice());
  mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                        QStringLiteral("size=") + Size, QStringLiteral("tmpfs"), Folder});
  // Also false when the mount program could not be started; without a mount the destructor and
  // ReadOnly run no command.
  FMounted = mount.waitForFinished(-1) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
}

TSmallDisk::~TSmallDisk() {
  // A lazy unmount detaches the folder even while a file on it is still open.
  if (FMounted) QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), FFolder});
}

void TSmallDisk::FillLeaving(qint64 Leave) {
  struct statvfs info {};
  if (::statvfs(QFile::encodeName(FFolder).constData(), &info) != 0) return;
  // Whole blocks are written, so what stays free is Leave rounded up to 4096: with 262144 bytes
  // free and Leave 10000, take is 252144, 61 blocks fit and 12288 bytes remain. A negative take
  // writes nothing.
  const qint64 take = qint64(info.f_bavail) * qint64(info.f_frsize) - Leave;
  QFile file(FFolder + QStringLiteral("/.vol"));
  if (!file.open(QIODevice::Append)) return;
  const QByteArray block(4096, 'x');
  for (qint64 written = 0; written + block.size() <= take; written += block.size())
    if (file.write(block) != block.size()) break;
  file.flush();
}

void TSmallDisk::Empty() { QFile::remove(FFolder + QStringLiteral("/.vol")); }

bool TSmallDisk::ReadOnly() {
  return FMounted && QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"),
                                                                FFolder}) == 0;
}

}  // namespace testsupport

namespace testsupport {

TStubDesktopOpener::TStubDesktopOpener(TMode Mode, const QString& Ending) : FPath(qgetenv("PATH")) {
  if (Mode == Missing) {
    // PATH is then just the empty temporary folder, so other programs looked up by name are not
    // found either.
    qputenv("PATH", FDir.path().toLocal8Bit());
    return;
  }
  const QString dir = FDir.path();
  // The argument is recorded before the process id, so once WaitForCalls has counted a call, its
  // line in Opened is there too.
  QString script = QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1/opened'\necho $$ >> '%1/pids'\n").arg(dir);
  if (Mode == Held) {
    QFile(FDir.filePath(QStringLiteral("hold"))).open(QIODevice::WriteOnly);
    // At most 1200 rounds of 0.05 s, which makes the minute. The hold file exists before the
    // script can be found on PATH, so no call slips past it.
    script += QStringLiteral("i=0\nwhile [ -e '%1/hold' ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\n").arg(dir);
  }
  // Ending is appended after the last arg call, so a percent sign in it stays as written.
  script += QStringLiteral("echo $$ >> '%1/finished'\n").arg(dir) + Ending + QLatin1Char('\n');
  QFile file(FDir.filePath(QStringLiteral("xdg-open")));
  file.open(QIODevice::WriteOnly);
  file.write(script.toUtf8());
  file.close();
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // Set last, when the script is complete and executable. The old PATH follows it, since the
  // script itself needs sleep.
  qputenv("PATH", dir.toLocal8Bit() + ':' + FPath);
}

TStubDesktopOpener::~TStubDesktopOpener() {
  Release();
  qputenv("PATH", FPath);
}

QString TStubDesktopOpener::Read(const QString& Name) const {
  QFile f(FDir.filePath(Name));
  // A record file no call has written yet reads as empty text, which gives empty lists above it.
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList TStubDesktopOpener::Opened() const { return Read(QStringLiteral("opened")).split(u'\n', Qt::SkipEmptyParts); }

static QList<qint64> Ids(const QString& text) {
  QList<qint64> ids;
  for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) ids << line.toLongLong();
  return ids;
}

QList<qint64> TStubDesktopOpener::Pids() const { return Ids(Read(QStringLiteral("pids"))); }

QList<qint64> TStubDesktopOpener::Finished() const { return Ids(Read(QStringLiteral("finished"))); }

void TStubDesktopOpener::WaitForCalls(int Count) const {
  // The records are files the calls write: nothing for an event loop to
  // wait on.
  while (Pids().size() < Count) QThread::msleep(10);
}

void TStubDesktopOpener::Release() { QFile::remove(FDir.filePath(QStringLiteral("hold"))); }

bool TStubDesktopOpener::ProcessExists(qint64 Pid) {
  return QFileInfo::exists(QStringLiteral("/proc/%1").arg(Pid));
}

bool TStubDesktopOpener::ProcessRuns(qint64 Pid) {
  // The state follows the name in parentheses, which may hold anything.
  QFile stat(QStringLiteral("/proc/%1/stat").arg(Pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = stat.readAll();
  const qsizetype close = text.lastIndexOf(')');
  // In "42 (a) b) S 1" the last parenthesis is at 8 and the state at 10. Z is a process that ended
  // but was not reaped, X a dead one; ProcessExists still says true for the first.
  return close >= 0 && close + 2 < text.size() && text[close + 2] != 'Z' && text[close + 2] != 'X';
}

bool EventLoopRanWithin(const std::function<void()>& Run) {
  // The posted call belongs to this object. If Run never let the loop turn, the call is dropped
  // with it on return and cannot touch the local flag later.
  QObject scope;
  bool ran = false;
  QMetaObject::invokeMethod(&scope, [&ran] { ran = true; }, Qt::QueuedConnection);
  Run();
  return ran;
}

void RunEventsUntil(const std::function<bool()>& Done) {
  while (!Done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace testsupport
