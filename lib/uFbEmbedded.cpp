#include "uFbEmbedded.h"

#include <algorithm>
#include <array>
#include <typeinfo>
#include <functional>

#include <firebird/Interface.h>

#include <QDir>
#include <QFile>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QtNumeric>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>
#include <limits>
#include <mutex>

#include <fcntl.h>
#include <pthread.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <dirent.h>
#include <netdb.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <linux/futex.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

#include "uFbBaseDatabase.h"
#include "uLog.h"

namespace {

std::atomic<bool> gClientUsed{false};
std::mutex gSetupMutex;
QString gPreparedFolder;

// The ending signal and when it came (ms of the monotonic clock).
std::atomic<int> gEndingSignal{0};
std::atomic<qint64> gEndingSignalAt{0};
std::atomic<bool> gEnding{false};
// A wait that already held the program when the signal came is given this
// long after it: an answer a slow link brings late still comes, and the end
// (which lets go of the locks first) can begin; one that is stuck ends the
// program then. A wait the end itself began has the end's whole bound.
constexpr qint64 kSignalGraceMs = 3000;

qint64 MonotonicMs() {
  struct timespec now {};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void WriteToStandardError(const QString& Text) {
  const QByteArray line = Text.toLocal8Bit() + '\n';
  std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
  std::fflush(stderr);
}

std::mutex gNoticeMutex;
std::function<void(const QString&)> gNotice;

// Says what a wait waits for: in the log, on the standard error stream and
// through the notice; an empty text only ends the notice.
void Say(const QString& Text) {
  if (!Text.isEmpty()) {
    if (GlobalLog) GlobalLog->AddLog(ltImportant, Text);
    WriteToStandardError(Text);
  }
  std::function<void(const QString&)> notice;
  {
    std::lock_guard<std::mutex> guard(gNoticeMutex);
    notice = gNotice;
  }
  if (notice) notice(Text);
}

// "<first>,<longest>[,<other start>]" from CALVANE_WAIT_SECONDS; the
// defaults for what is missing or out of range.
TWaitBounds ReadWaitBounds() {
  TWaitBounds bounds;
  const QStringList parts = qEnvironmentVariable("CALVANE_WAIT_SECONDS").split(QLatin1Char(','));
  int* fields[] = {&bounds.First, &bounds.Longest, &bounds.OtherStart};
  for (int i = 0; i < 3 && i < parts.size(); ++i) {
    bool ok = false;
    const int value = parts[i].trimmed().toInt(&ok);
    if (ok && value >= 1 && value <= 3600) *fields[i] = value;
  }
  bounds.Longest = qMax(bounds.Longest, bounds.First);
  return bounds;
}

TWaitBounds& Bounds() {
  static TWaitBounds bounds = ReadWaitBounds();
  return bounds;
}

}  // namespace

const TWaitBounds& WaitBounds() { return Bounds(); }

void SetWaitBounds(const TWaitBounds& Value) { Bounds() = Value; }

void SayWaiting(const QString& Text) { Say(Text); }

void SetWaitNotice(std::function<void(const QString&)> Notice) {
  std::lock_guard<std::mutex> guard(gNoticeMutex);
  gNotice = std::move(Notice);
}

void NoteEndingSignal(int Signal) {
  // One thread notes them; the first one counts.
  if (gEndingSignal.load() != 0) return;
  gEndingSignalAt.store(MonotonicMs());
  gEndingSignal.store(Signal);
}

int EndingSignal() { return gEndingSignal.load(); }

void EndProgramOnSignal(int Signal, const QString& During) {
  const QString text =
      During.isEmpty()
          ? QStringLiteral("Signaal %1 ontvangen: het programma stopt meteen, zonder verder te wachten. Wat vastgelegd "
                           "is, blijft bewaard.")
                .arg(Signal)
          : QStringLiteral("Signaal %1 ontvangen terwijl het programma wachtte op %2: het programma stopt meteen, "
                           "zonder verder te wachten. Wat vastgelegd is, blijft bewaard.")
                .arg(Signal)
                .arg(During);
  EndProgramNow(128 + Signal, text);
}

void EndProgramNow(int Code, const QString& Text) {
  if (gEnding.exchange(true)) {
    // Another thread is ending the program already.
    for (;;) ::pause();
  }
  const QString& text = Text;
  WriteToStandardError(text);
  if (GlobalLog) {
    GlobalLog->AddLog(ltImportant, text);
    // The log's own threads write what it holds: joined from the program's
    // main thread, given a moment from any other (the main thread may still
    // be using the log).
    if (::gettid() == ::getpid())
      FreeGlobalLog();
    else
      ::usleep(200 * 1000);
  }
  ::_exit(Code);
}

void LookAtEndingSignal(const QElapsedTimer& Waited, const std::function<QString()>& During) {
  const int signal = gEndingSignal.load();
  if (signal == 0) return;
  const qint64 sinceSignal = MonotonicMs() - gEndingSignalAt.load();
  const bool heldAtSignal = Waited.elapsed() > sinceSignal;
  if (sinceSignal < (heldAtSignal ? kSignalGraceMs : qint64(kEndingSignalBoundMs))) return;
  EndProgramOnSignal(signal, During ? During() : QString());
}

namespace {

QByteArray ConfigText() {
  return QByteArrayLiteral(
             "# Written by the program: several processes may open one database file.\n"
             "ServerMode = SuperClassic\n"
             "# The lock table's first size and the step it grows by; the program\n"
             "# keeps room for it on the disk for its connections' page locks.\n"
             "LockMemSize = ") +
         QByteArray::number(kLockTableStep) + '\n';
}

QString CleanPath(const QString& path) { return QDir::cleanPath(QDir(path).absolutePath()); }

bool IsInstallFolder(const QString& folder) {
  return !folder.isEmpty() && QFileInfo::exists(folder + QStringLiteral("/firebird.msg")) &&
         QFileInfo(folder + QStringLiteral("/plugins")).isDir();
}

QString ErrorReasonText(int Error);
QString SizeText(qint64 bytes);
qint64 FileSizeLimit();
qint64 FreeSpace(const QString& folder);
[[noreturn]] void RaiseDiskFull(const QString& folder, qint64 available, qint64 needed = kMinFreeDiskSpace);
[[noreturn]] void RaiseFileSizeLimit(const QString& What, qint64 Needed);
[[noreturn]] void RaiseTooLarge(const QString& Path, qint64 Size);

// What the program makes for the engine could not be made: a full disk and
// a file too large are said as such, anything else with its reason. Size is
// what the file was to hold.
[[noreturn]] void RaiseNotMade(const QString& Path, int Error, const QString& What, qint64 Size = 0) {
  if (Error == ENOSPC || Error == EDQUOT) RaiseDiskFull(QFileInfo(Path).path(), FreeSpace(QFileInfo(Path).path()));
  if (Error == EFBIG) RaiseTooLarge(Path, Size);
  throw Exception(QStringLiteral("Kan %1 %2 niet maken: %3. Verhelp dat en start het programma opnieuw.")
                      .arg(What, QDir::toNativeSeparators(Path), ErrorReasonText(Error)));
}

// Makes the folder and the folders above it that are missing, from the
// top, so that the one that cannot be made is known with its own reason (a
// folder above it the account may not write, rather than the last one's
// "does not exist"): false with that folder (Failed) and errno's code.
bool MakeFoldersFromTheTop(const QString& Folder, QString& Failed, int& Error) {
  if (QFileInfo(Folder).isDir()) return true;
  QStringList missing;
  struct stat info {};
  for (QString at = CleanPath(Folder); ::stat(QFile::encodeName(at).constData(), &info) != 0 && errno == ENOENT;) {
    missing.prepend(at);
    const QString parent = QFileInfo(at).path();
    if (parent == at) break;
    at = parent;
  }
  if (missing.isEmpty()) missing << CleanPath(Folder);
  for (const QString& each : missing) {
    // As any folder the program makes: what the umask leaves of every right.
    if (::mkdir(QFile::encodeName(each).constData(), 0777) == 0) continue;
    Error = errno;
    if (Error == EEXIST && QFileInfo(each).isDir()) continue;  // made by another start meanwhile
    Failed = each;
    return false;
  }
  return true;
}

void EnsureFolder(const QString& folder) {
  QString failed;
  int error = 0;
  if (MakeFoldersFromTheTop(folder, failed, error)) return;
  if (error == EACCES || error == EPERM) throw Exception(FolderNotMadeText(failed));
  RaiseNotMade(failed, error, QStringLiteral("de map"));
}

// Writes the file only when its content differs, atomically, so that a second
// process preparing the same folder never reads half a file.
void WriteFileIfChanged(const QString& path, const QByteArray& content) {
  QFile existing(path);
  if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content) return;
  existing.close();
  const QByteArray temporary = QFile::encodeName(path + QStringLiteral(".neu-%1").arg(::getpid()));
  int error = 0;
  const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = errno;
  } else {
    qint64 done = 0;
    while (error == 0 && done < content.size()) {
      const ssize_t written = ::write(fd, content.constData() + done, size_t(content.size() - done));
      if (written < 0 && errno == EINTR) continue;
      if (written < 0)
        error = errno;
      else if (written == 0)
        error = ENOSPC;
      else
        done += written;
    }
    if (::close(fd) != 0 && error == 0) error = errno;
  }
  if (error == 0 && ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) error = errno;
  if (error == 0) return;
  ::unlink(temporary.constData());
  RaiseNotMade(path, error, QStringLiteral("het bestand"), content.size());
}

void EnsureSymlink(const QString& link, const QString& target) {
  const QFileInfo info(link);
  if (info.isSymLink() && info.symLinkTarget() == QFileInfo(target).absoluteFilePath()) return;
  if (info.exists() || info.isSymLink()) QFile::remove(link);
  if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) != 0 &&
      QFileInfo(link).symLinkTarget() != QFileInfo(target).absoluteFilePath())
    RaiseNotMade(link, errno, QStringLiteral("de koppeling"));
}

// The engine loads character sets from intl/ relative to the folder named by
// FIREBIRD and refuses links there, so intl/ is copied (links to files
// resolved). A link to a folder is not followed: one to the folder itself
// or above it would be copied without end, and the engine looks for no
// folder there.
void CopyFolder(const QString& from, const QString& to) {
  EnsureFolder(to);
  const QFileInfoList entries =
      QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const QFileInfo& entry : entries) {
    const QString target = to + QLatin1Char('/') + entry.fileName();
    if (entry.isDir()) {
      if (!entry.isSymLink()) CopyFolder(entry.absoluteFilePath(), target);
      continue;
    }
    const QString source = entry.canonicalFilePath();
    if (source.isEmpty()) continue;  // a dangling link
    const QFileInfo existing(target);
    if (existing.exists() && !existing.isSymLink() && existing.size() == QFileInfo(source).size()) continue;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
      // QFile says why in English: the reason is asked of the system again.
      const int fd = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
      const int error = fd < 0 ? errno : EIO;
      if (fd >= 0) ::close(fd);
      throw Exception(QStringLiteral("Kan het bestand %1 van Firebird niet lezen: %2. Vraag de beheerder Firebird "
                                     "opnieuw te installeren.")
                          .arg(QDir::toNativeSeparators(source), ErrorReasonText(error)));
    }
    if (existing.isSymLink()) QFile::remove(target);
    WriteFileIfChanged(target, in.readAll());
  }
}

// An account's name, or its number where it has none.
QString AccountName(uid_t Uid) {
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(Uid, &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name && *found->pw_name)
    return QString::fromLocal8Bit(found->pw_name);
  return QString::number(Uid);
}

// The engine's own account ("firebird"): what a start as root gives the
// engine's files to. -1 where there is none.
qint64 EngineAccount() {
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[4096];
  if (::getpwnam_r("firebird", &entry, buffer, sizeof buffer, &found) == 0 && found) return found->pw_uid;
  return -1;
}

// The program's own records in the lock folder (see WriteLockRecord).
constexpr char kLockRecordPrefix[] = "calvane_lockroom.";

// Whether a name in the lock folder is one of the engine's own files there:
// every name but the program's records, as the engine names its files by
// version and purpose (fb_init, fb_lock_*, fb12_trace, fb12_monitor_*, ...).
bool IsEngineFileName(const QString& Name) { return !Name.startsWith(QLatin1String(kLockRecordPrefix)); }

// The path, or where it does not exist the nearest folder above it that
// does, with its status; empty when none can be read.
QString NearestFolder(const QString& Path, struct stat& Info) {
  QString folder = Path;
  while (::stat(QFile::encodeName(folder).constData(), &Info) != 0) {
    const QString parent = QFileInfo(folder).path();
    if (parent == folder) return QString();
    folder = parent;
  }
  return folder;
}

// Root's own program folder where other accounts may write too (a folder
// of a group, or of everyone): those accounts could start the program
// there, and after a start as root no longer could, as the lock folder and
// the engine's files in it would be root's and the engine's. So root is
// refused there too, before anything is made, saying as whom to start. What
// decides is the lock folder, or before it exists the folder it would be
// made in.
void RefuseRootOnASharedFolder(const QString& Locks) {
  struct stat info {};
  const QString folder = NearestFolder(Locks, info);
  if (folder.isEmpty()) return;
  if (!(info.st_mode & (S_IWGRP | S_IWOTH))) return;
  QString group = QString::number(info.st_gid);
  struct group entry {};
  struct group* found = nullptr;
  char buffer[4096];
  if (::getgrgid_r(info.st_gid, &entry, buffer, sizeof buffer, &found) == 0 && found && found->gr_name &&
      *found->gr_name)
    group = QString::fromLocal8Bit(found->gr_name);
  const QString whom = (info.st_mode & S_IWOTH) ? QStringLiteral("een andere gebruiker dan root")
                                                : QStringLiteral("een gebruiker van de groep %1").arg(group);
  throw Exception(QStringLiteral("Het programma is gestart als root, maar ook andere gebruikers mogen in de "
                                 "programmamap schrijven (map %1, groep %2). Als root zou het de bestanden van de "
                                 "database in %3 aan de gebruiker firebird geven, waarna die gebruikers het programma "
                                 "daar niet meer kunnen starten. Start het programma als %4.")
                      .arg(QDir::toNativeSeparators(folder), group, QDir::toNativeSeparators(Locks), whom));
}

// Run as root, the engine gives every file it opens in the lock folder to
// its own account (mode 0660), and no other account may use those files
// afterwards: one start as root would lock the account that keeps the
// program folder out of it for good. So root is refused on a data folder
// (or, before it exists, the folder it goes in) of another account, and on
// a lock folder that another account made or whose engine files are
// another account's; nothing is made there first.
void RefuseRootOnAnothersFolder(const QString& Data, const QString& Locks) {
  if (::geteuid() != 0) return;
  struct stat info {};
  const QString folder = NearestFolder(Data, info);
  if (folder.isEmpty()) return;
  uid_t owner = info.st_uid;
  QString what = folder;
  if (owner == 0 && ::stat(QFile::encodeName(Locks).constData(), &info) == 0) {
    owner = info.st_uid;
    what = Locks;
    const qint64 engine = EngineAccount();
    for (const QFileInfo& file : QDir(Locks).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
      if (owner != 0) break;
      if (!IsEngineFileName(file.fileName()) ||
          ::lstat(QFile::encodeName(file.absoluteFilePath()).constData(), &info) != 0 || info.st_uid == 0 ||
          qint64(info.st_uid) == engine)
        continue;
      owner = info.st_uid;
      what = file.absoluteFilePath();
    }
  }
  if (owner == 0) {
    RefuseRootOnASharedFolder(Locks);
    return;
  }
  const QString name = AccountName(owner);
  throw Exception(QStringLiteral("Het programma is gestart als root, maar de programmamap is van de gebruiker %1 (%2). "
                                 "Als root zou het de bestanden van de database in %3 aan de gebruiker firebird geven, "
                                 "waarna %1 het programma niet meer kan starten. Start het programma als de gebruiker "
                                 "%1.")
                      .arg(name, QDir::toNativeSeparators(what), QDir::toNativeSeparators(Locks)));
}

// A start waits WaitBounds().First seconds for a lock that another process
// holds in the lock folder. The engine holds its own for moments, a
// starting copy of the program the folder's for as long as it makes the
// configuration; a lock held longer is held by something else, which is
// named instead of waited on.

// "Het bestand <name> in de map <folder>", or "De map <path>" for a folder.
QString Named(const QString& Path, bool Folder) {
  if (Folder) return QStringLiteral("De map %1").arg(QDir::toNativeSeparators(Path));
  return QStringLiteral("Het bestand %1 in de map %2")
      .arg(QFileInfo(Path).fileName(), QDir::toNativeSeparators(QFileInfo(Path).path()));
}

// The same inside a sentence: "het bestand ...", "de map ...".
QString NamedInText(const QString& Path, bool Folder) {
  QString text = Named(Path, Folder);
  text[0] = text[0].toLower();
  return text;
}

// "1 seconde", "5 seconden".
QString SecondsText(int Seconds) {
  return Seconds == 1 ? QStringLiteral("1 seconde") : QStringLiteral("%1 seconden").arg(Seconds);
}

// Takes a lock (flock) on an open file or folder (at Path), trying again
// while another process holds one in the way, up to WaitBounds().First
// seconds: true when it is still held then. False also where the file
// system keeps no such locks: the start then goes on as it would without
// them. An ending signal meanwhile ends the program, naming the lock and
// who holds it.
bool HeldBeyondWait(int Fd, int Operation, const QString& Path);

// A lock of a process on a file, as /proc/locks lists it.
struct TFileLockEntry {
  bool Waiting = false;  // asked for, not had yet
  qint64 Pid = 0;        // -1 or 0 where the kernel names no process
  unsigned Major = 0, Minor = 0;
  quint64 Inode = 0;
};

QList<TFileLockEntry> FileLocks() {
  QList<TFileLockEntry> entries;
  QFile file(QStringLiteral("/proc/locks"));
  if (!file.open(QIODevice::ReadOnly)) return entries;
  // "1: FLOCK  ADVISORY  WRITE 1234 08:02:131 0 EOF", a waiter with "->"
  // after the number.
  for (const QByteArray& line : file.readAll().split('\n')) {
    QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 6) continue;
    TFileLockEntry entry;
    entry.Waiting = fields[1] == "->";
    if (entry.Waiting) fields.removeAt(1);
    if (fields.size() < 6) continue;
    const QList<QByteArray> device = fields[5].split(':');
    if (device.size() != 3) continue;
    bool ok = false;
    entry.Pid = fields[4].toLongLong(&ok);
    if (!ok) continue;
    entry.Major = device[0].toUInt(nullptr, 16);
    entry.Minor = device[1].toUInt(nullptr, 16);
    entry.Inode = device[2].toULongLong(&ok);
    if (ok) entries << entry;
  }
  return entries;
}

bool SameFile(const TFileLockEntry& Entry, const struct stat& Info, bool Device) {
  return Entry.Inode == quint64(Info.st_ino) &&
         (!Device || (Entry.Major == major(Info.st_dev) && Entry.Minor == minor(Info.st_dev)));
}

// Whether the process is stopped (by a signal, Ctrl+Z, or held by a
// debugger): its state in /proc/<pid>/stat, after the name in parentheses.
bool ProcessStopped(qint64 Pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(Pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = stat.readAll();
  const QByteArray state = text.mid(text.lastIndexOf(')') + 2, 1);
  return state == "T" || state == "t";
}

// What can be known of a process: its program's name, its account and
// whether it is stopped.
TLockHolder DescribeProcess(qint64 Pid) {
  TLockHolder holder;
  holder.Pid = Pid;
  QFile comm(QStringLiteral("/proc/%1/comm").arg(Pid));
  if (comm.open(QIODevice::ReadOnly)) holder.Program = QString::fromLocal8Bit(comm.readAll().trimmed());
  QFile status(QStringLiteral("/proc/%1/status").arg(Pid));
  if (status.open(QIODevice::ReadOnly))
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("Uid:")) {
        const QList<QByteArray> ids = line.mid(4).simplified().split(' ');
        bool ok = false;
        const uint effective = ids.value(1).toUInt(&ok);
        holder.AccountKnown = ok;
        holder.Account = uid_t(effective);
      }
  holder.Stopped = ProcessStopped(Pid);
  return holder;
}

bool ProcessLives(qint64 Pid) { return !(::kill(pid_t(Pid), 0) != 0 && errno == ESRCH); }

QList<TLockHolder> FileUsers(const QList<struct stat>& Files, bool& Hidden);

// The process that holds a lock on a file (not this process), as far as it
// can be known; Pid 0 where none can be named.
TLockHolder FindLockHolder(const struct stat& Info) {
  const QList<TFileLockEntry> entries = FileLocks();
  // Some file systems show another device number there than stat does:
  // the inode alone is taken where no entry matches both.
  for (const bool device : {true, false})
    for (const TFileLockEntry& entry : entries) {
      if (entry.Waiting || entry.Pid <= 0 || entry.Pid == ::getpid() || !SameFile(entry, Info, device)) continue;
      if (ProcessLives(entry.Pid)) return DescribeProcess(entry.Pid);
      // The kernel names the process that took the lock, which may have
      // ended while one that shares its open file keeps it (as a shell that
      // lets a "flock" take it on a descriptor of its own): the holder is
      // among those that have the file open.
      bool hidden = false;
      const QList<TLockHolder> users = FileUsers({Info}, hidden);
      return users.isEmpty() ? TLockHolder() : users.first();
    }
  return TLockHolder();
}

// What to do about a stopped program of the account: it answers nobody
// until it goes on.
QString StoppedAdvice(qint64 Pid, bool AccountKnown, uid_t Account) {
  if (AccountKnown && Account == ::geteuid())
    return QStringLiteral("Laat dat programma verder gaan (\"kill -CONT %1\", of \"fg\" in de terminal waarin het "
                          "stilstaat) of sluit het af")
        .arg(Pid);
  if (!AccountKnown || Account == 0 || qint64(Account) == EngineAccount())
    return QStringLiteral("Vraag de beheerder dat programma verder te laten gaan of af te sluiten");
  return QStringLiteral("Vraag de gebruiker %1 dat programma verder te laten gaan of af te sluiten")
      .arg(AccountName(Account));
}

// "het programma <name> (proces <pid>) van de gebruiker <account>", and
// whom to ask to end it (Advice).
QString ProcessText(const TLockHolder& Holder, QString& Advice) {
  if (Holder.Pid <= 0) {
    Advice = QStringLiteral("Sluit de andere programma's op deze programmamap af of vraag de beheerder welk "
                            "programma het bestand vasthoudt");
    return QStringLiteral("een ander programma (welk programma en van welke gebruiker kan het programma niet nagaan)");
  }
  const QString program = Holder.Program.isEmpty()
                              ? QStringLiteral("het proces %1").arg(Holder.Pid)
                              : QStringLiteral("het programma %1 (proces %2)").arg(Holder.Program).arg(Holder.Pid);
  if (!Holder.AccountKnown) {
    Advice = QStringLiteral("Vraag de beheerder dat programma af te sluiten");
    return program + QStringLiteral(", van een gebruiker die het programma niet kan nagaan");
  }
  const QString account = AccountName(Holder.Account);
  if (Holder.Account == ::geteuid())
    Advice = QStringLiteral("Sluit dat programma af");
  else if (Holder.Account == 0 || qint64(Holder.Account) == EngineAccount())
    Advice = QStringLiteral("Vraag de beheerder dat programma af te sluiten");
  else
    Advice = QStringLiteral("Vraag de gebruiker %1 dat programma af te sluiten").arg(account);
  return program + QStringLiteral(" van de gebruiker %1").arg(account);
}

// Who holds the lock, and that it is stopped, with what to do (Advice): a
// stopped program lets go of nothing until it goes on.
QString HolderText(const TLockHolder& Holder, QString& Advice) {
  const QString text = ProcessText(Holder, Advice);
  if (Holder.Pid <= 0 || !Holder.Stopped) return text;
  Advice = StoppedAdvice(Holder.Pid, Holder.AccountKnown, Holder.Account);
  return text + QStringLiteral(", dat stilgezet is (met Ctrl+Z of door een debugger)");
}

bool HeldBeyondWait(int Fd, int Operation, const QString& Path) {
  QElapsedTimer waited;
  waited.start();
  const qint64 bound = qint64(WaitBounds().First) * 1000;
  const auto during = [&] {
    struct stat info {};
    if (::fstat(Fd, &info) != 0) return QStringLiteral("een vergrendeling van %1").arg(NamedInText(Path, false));
    QString advice;
    return QStringLiteral("een vergrendeling van %1, die vastgehouden wordt door %2")
        .arg(NamedInText(Path, S_ISDIR(info.st_mode)), HolderText(FindLockHolder(info), advice));
  };
  long pause = 1;
  for (;;) {
    if (::flock(Fd, Operation | LOCK_NB) == 0) return false;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return false;
    LookAtEndingSignal(waited, during);
    if (waited.elapsed() >= bound) return true;
    const struct timespec wait {0, pause * 1000000L};
    ::nanosleep(&wait, nullptr);
    pause = qMin(pause * 2, 50L);
  }
}

// What a refusal ends with: what to do and to start again, or, for a close
// (Ending), that the program ends without waiting and what to do before
// the next start.
QString RefusalTail(const QString& Advice, bool Ending) {
  if (!Ending) return Advice + QStringLiteral(", en start het programma daarna opnieuw.");
  return QStringLiteral("Het programma stopt zonder daarop te wachten; wat vastgelegd is, blijft bewaard. %1 voordat u "
                        "het programma opnieuw start.")
      .arg(Advice);
}

// A lock that another process holds longer than a start waits: names the
// file (or folder), who holds it and what to do. What cannot happen
// meanwhile is Blocked ("de database niet openen").
[[noreturn]] void RaiseHeldTooLong(const QString& Path, const struct stat& Info,
                                   const QString& Blocked = QStringLiteral("de database niet openen")) {
  throw Exception(HeldTooLongText(Path, S_ISDIR(Info.st_mode), FindLockHolder(Info), Blocked, WaitBounds().First));
}

// The facts about a file (or folder) in the way that its refusal needs.
TInTheWay FactsOf(const QString& Path, const struct stat& Info) {
  TInTheWay facts;
  facts.Folder = S_ISDIR(Info.st_mode);
  facts.Self = ::geteuid();
  facts.Owner = Info.st_uid;
  facts.EngineAccount = EngineAccount();
  const QByteArray folder = QFile::encodeName(QFileInfo(Path).path());
  struct stat folderInfo {};
  if (::stat(folder.constData(), &folderInfo) == 0) {
    facts.FolderOwner = folderInfo.st_uid;
    facts.Sticky = folderInfo.st_mode & S_ISVTX;
  }
  facts.FolderWritable = ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0;
  return facts;
}

// A file in the lock folder (or the folder itself) that this account may
// not use, named with what to do (see EngineFileUnusableText).
[[noreturn]] void RaiseEngineFileUnusable(const QString& Path, const struct stat& Info, const QString& Locks,
                                          bool Sure) {
  const TInTheWay facts = FactsOf(Path, Info);
  // The lock folder goes with all that is in it: every name there must be
  // this account's to remove, and the folder itself.
  bool removable = false;
  struct stat locksInfo {};
  if (Sure && ::stat(QFile::encodeName(Locks).constData(), &locksInfo) == 0) {
    removable = MayRemove(FactsOf(Locks, locksInfo));
    for (const QFileInfo& file : QDir(Locks).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                                           QDir::System)) {
      struct stat info {};
      if (!removable) break;
      removable = ::lstat(QFile::encodeName(file.absoluteFilePath()).constData(), &info) == 0 &&
                  MayRemove(FactsOf(file.absoluteFilePath(), info));
    }
  }
  throw Exception(EngineFileUnusableText(Path, Locks, facts, Sure, removable));
}

// One process at a time makes the configuration folder and, before it
// attaches, writes its record in the lock folder and looks at the others':
// so of two processes starting at once the later one sees the first one's
// files whole. The lock is on the lock folder itself, which every account
// that may read it can take.
class TStartLock {
 public:
  explicit TStartLock(const QString& Locks) {
    const QByteArray path = QFile::encodeName(Locks);
    do FFd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
    while (FFd < 0 && errno == EINTR);
    struct stat info {};
    if (FFd < 0) {
      // A lock folder this account cannot read: nor can it see who uses it.
      if (errno == EACCES && ::stat(path.constData(), &info) == 0) RaiseEngineFileUnusable(Locks, info, Locks, false);
      return;  // nothing there to use; making the record says why
    }
    if (!HeldBeyondWait(FFd, LOCK_EX, Locks) || ::fstat(FFd, &info) != 0) return;
    ::close(FFd);
    FFd = -1;
    RaiseHeldTooLong(Locks, info);
  }
  ~TStartLock() {
    if (FFd >= 0) ::close(FFd);
  }
  TStartLock(const TStartLock&) = delete;
  TStartLock& operator=(const TStartLock&) = delete;

 private:
  int FFd = -1;
};

}  // namespace

QString HeldTooLongText(const QString& Path, bool Folder, const TLockHolder& Holder, const QString& Blocked, int Seconds,
                        const QString& Work, bool Ending) {
  QString advice;
  QString holder = HolderText(Holder, advice);
  if (!Work.isEmpty() && !Holder.Stopped) {
    holder += QStringLiteral(", dat %1").arg(Work);
    advice = Holder.AccountKnown && Holder.Account == ::geteuid()
                 ? QStringLiteral("Wacht tot dat programma daarmee klaar is of sluit het af")
                 : QStringLiteral("Wacht tot dat programma daarmee klaar is");
  }
  return QStringLiteral("%1 wordt al langer dan %2 vastgehouden door %3; zolang kan het programma %4. %5")
      .arg(Named(Path, Folder), SecondsText(Seconds), holder, Blocked, RefusalTail(advice, Ending));
}

bool MayRemove(const TInTheWay& Facts) {
  if (Facts.Self == 0) return true;
  if (!Facts.FolderWritable) return false;
  return !Facts.Sticky || Facts.Self == Facts.Owner || Facts.Self == Facts.FolderOwner;
}

namespace {

// Whom to ask about a file of an account: that user, or for files of root
// and of the engine's own account the administrator.
QString WhomToAsk(uid_t Owner, qint64 Engine) {
  if (Owner == 0 || qint64(Owner) == Engine) return QStringLiteral("de beheerder");
  return QStringLiteral("de gebruiker %1").arg(AccountName(Owner));
}

}  // namespace

QString RemovalAdvice(const TInTheWay& Facts) {
  if (MayRemove(Facts)) return QStringLiteral("Verwijder het");
  const QString self = AccountName(Facts.Self);
  if (!Facts.FolderWritable) {
    if (Facts.FolderOwner == Facts.Self)
      return QStringLiteral("De gebruiker %1 mag in die map niet schrijven, al is de map van die gebruiker: geef de "
                            "map schrijfrechten voor de gebruiker %1 (chmod u+wx) en verwijder het dan")
          .arg(self);
    return QStringLiteral("De gebruiker %1 mag in die map niet schrijven. Vraag %2 het te verwijderen")
        .arg(self, WhomToAsk(Facts.FolderOwner, Facts.EngineAccount));
  }
  // A folder with the sticky bit (as /tmp): only the owner of a name, of
  // the folder and root remove it.
  return QStringLiteral("In die map mag alleen de eigenaar iets verwijderen, en het is van de gebruiker %1. Vraag %2 "
                        "het te verwijderen")
      .arg(AccountName(Facts.Owner), WhomToAsk(Facts.Owner, Facts.EngineAccount));
}

QString FolderNotMadeText(const QString& Folder) {
  const QString parent = QFileInfo(Folder).path();
  struct stat info {};
  if (::stat(QFile::encodeName(parent).constData(), &info) != 0)
    return QStringLiteral("Kan de map %1 niet maken: %2. Verhelp dat en start het programma opnieuw.")
        .arg(QDir::toNativeSeparators(Folder), ErrorReasonText(EACCES));
  return FolderNotMadeText(Folder, FactsOf(Folder, info));
}

QString FolderNotMadeText(const QString& Folder, const TInTheWay& Facts) {
  const QString folder = QDir::toNativeSeparators(Folder);
  const QString parent = QDir::toNativeSeparators(QFileInfo(Folder).path());
  const QString self = AccountName(Facts.Self);
  if (Facts.FolderOwner == Facts.Self)
    return QStringLiteral("De map %1 kan niet gemaakt worden: de gebruiker %2 mag in de map %3 niets maken, al is die "
                          "map van die gebruiker. Geef de map %3 schrijfrechten voor de gebruiker %2 (chmod u+wx), en "
                          "start het programma daarna opnieuw.")
        .arg(folder, self, parent);
  return QStringLiteral("De map %1 kan niet gemaakt worden: de gebruiker %2 mag in de map %3 (van de gebruiker %4) niets "
                        "maken. Vraag %5 de map %1 te maken en aan de gebruiker %2 te geven (of zet een kopie van de "
                        "programmamap in een map van de gebruiker %2), en start het programma daarna opnieuw.")
      .arg(folder, self, parent, AccountName(Facts.FolderOwner), WhomToAsk(Facts.FolderOwner, Facts.EngineAccount));
}

QString EngineFileUnusableText(const QString& Path, const QString& Locks, const TInTheWay& Facts, bool Sure,
                               bool LocksRemovable) {
  const QString named = Named(Path, Facts.Folder);
  const QString account = AccountName(Facts.Self);
  const QString locks = QDir::toNativeSeparators(Locks);
  const QString inUse = Sure ? QStringLiteral("Geen programma van een andere gebruiker gebruikt die map nu.")
                             : QStringLiteral("Het programma kan niet nagaan of een ander programma die map nu gebruikt.");
  if (Facts.Owner == Facts.Self) {
    // Its own: the account gives itself the rights back, or, where nothing
    // uses it, removes it.
    const QString rights = Facts.Folder ? QStringLiteral("chmod u+rwx") : QStringLiteral("chmod u+rw");
    const QString remove = Sure && MayRemove(Facts) ? QStringLiteral(" of verwijder het (het programma maakt het "
                                                                      "opnieuw)")
                                                    : QString();
    return QStringLiteral("%1 is van de gebruiker %2 zelf, maar die mag het niet lezen en schrijven. Geef het weer "
                          "lees- en schrijfrechten voor de gebruiker %2 (%3)%4, en start het programma daarna opnieuw.")
        .arg(named, account, rights, remove);
  }
  const QString owner = AccountName(Facts.Owner);
  if (Sure && LocksRemovable)
    return QStringLiteral("%1 is van de gebruiker %2 en kan door de gebruiker %3 niet gebruikt worden. %4 Sluit elk "
                          "ander programma op deze programmamap af en verwijder dan de map %5 (het programma maakt "
                          "haar opnieuw), of laat de beheerder de bestanden daarin aan de gebruiker %3 geven. Start "
                          "het programma daarna opnieuw.")
        .arg(named, owner, account, inUse, locks);
  // Only the administrator gives a file to another account; its owner may
  // remove it where the folder lets him, and it is advised only where
  // nothing uses the folder.
  const bool ownerRemoves = Facts.Owner == Facts.FolderOwner || Facts.Sticky;
  const QString byOwner = Facts.Owner == 0 || qint64(Facts.Owner) == Facts.EngineAccount || !ownerRemoves || !Sure
                              ? QString()
                              : QStringLiteral(", of de gebruiker %1 om het te verwijderen").arg(owner);
  return QStringLiteral("%1 is van de gebruiker %2 en kan door de gebruiker %3 niet gebruikt worden. %4 Vraag de "
                        "beheerder om de map %5 met wat erin staat aan de gebruiker %3 te geven zodra geen programma op "
                        "deze programmamap meer draait%6, en start het programma daarna opnieuw.")
      .arg(named, owner, account, inUse, locks, byOwner);
}

QString FirebirdInstallFolder() {
  const QString own = gPreparedFolder.isEmpty() ? QString() : gPreparedFolder + QStringLiteral("/firebird");
  const QString fromEnv = qEnvironmentVariable("FIREBIRD");
  // FIREBIRD may already name our own folder (a child process inherits it).
  if (!fromEnv.isEmpty() && CleanPath(fromEnv) != own && IsInstallFolder(fromEnv) &&
      !QFileInfo(fromEnv + QStringLiteral("/firebird.msg")).isSymLink())
    return CleanPath(fromEnv);
  for (const char* candidate :
       {"/usr/lib/x86_64-linux-gnu/firebird/3.0", "/usr/lib/aarch64-linux-gnu/firebird/3.0",
        "/usr/lib/firebird/3.0", "/usr/lib64/firebird", "/opt/firebird"}) {
    const QString folder = QString::fromLatin1(candidate);
    if (IsInstallFolder(folder)) return folder;
  }
  return QString();
}

void PrepareEmbeddedFirebird(const QString& dataFolder) {
  std::lock_guard<std::mutex> guard(gSetupMutex);
  // A write past a file size limit (RLIMIT_FSIZE) fails with EFBIG, which is
  // reported as any failed write is, instead of ending the process by the
  // signal's default.
  struct sigaction current {};
  if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
      !(current.sa_flags & SA_SIGINFO))
    ::signal(SIGXFSZ, SIG_IGN);
  const QString data = CleanPath(dataFolder);
  if (data == gPreparedFolder) return;
  if (gClientUsed)
    throw Exception(QStringLiteral("The Firebird client library is already in use; "
                                   "it cannot be prepared for %1 any more.")
                        .arg(data));

  const QString install = FirebirdInstallFolder();
  if (install.isEmpty())
    throw Exception(QStringLiteral("Firebird is op deze computer niet gevonden. Vraag de beheerder het pakket "
                                   "firebird3.0-server-core te installeren."));

  const QString config = data + QStringLiteral("/firebird");
  const QString locks = data + QStringLiteral("/firebird-lock");
  RefuseRootOnAnothersFolder(data, locks);
  // The engine's lock table alone takes a growth step or two; the database
  // is seen to when it is opened.
  CheckFileSizeLimit(2 * kLockTableStep + kMinFreeDiskSpace,
                     QStringLiteral("de database-engine in %1").arg(QDir::toNativeSeparators(locks)));
  EnsureFolder(locks);
  const TStartLock starting(locks);
  EnsureFolder(config);
  WriteFileIfChanged(config + QStringLiteral("/firebird.conf"), ConfigText());
  const QFileInfoList entries =
      QDir(install).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
  for (const QFileInfo& entry : entries) {
    const QString name = entry.fileName();
    if (name == QLatin1String("firebird.conf")) continue;
    if (name == QLatin1String("intl")) {
      CopyFolder(entry.absoluteFilePath(), config + QStringLiteral("/intl"));
      continue;
    }
    EnsureSymlink(config + QLatin1Char('/') + name, entry.absoluteFilePath());
  }

  qputenv("FIREBIRD", QFile::encodeName(config));
  qputenv("FIREBIRD_LOCK", QFile::encodeName(locks));
  gPreparedFolder = data;
}

namespace {

constexpr qint64 kMaxFileBytes = std::numeric_limits<qint64>::max();

// errno's code in Dutch words, for the reasons a start meets; any other by
// its number and its name, as the system's own text is English.
QString ErrorReasonText(int Error) {
  switch (Error) {
    case ENOSPC:
      return QStringLiteral("de schijf is vol");
    case EDQUOT:
      return QStringLiteral("de schijfruimte die deze gebruiker mag gebruiken (quotum) is op");
    case EFBIG: {
      // Said as the limit of this process only where it has one: else the
      // file system itself allows no larger file.
      // The size the write would have reached is not known here.
      const qint64 limit = FileSizeLimit();
      if (limit >= 0)
        return QStringLiteral("het bestand zou groter worden dan voor dit programma mag (ulimit -f: %1) of dan het "
                              "bestandssysteem toestaat")
            .arg(SizeText(limit));
      return QStringLiteral("het bestandssysteem staat geen groter bestand toe");
    }
    case EACCES:
    case EPERM:
      return QStringLiteral("geen toegang (ontbrekende rechten)");
    case EROFS:
      return QStringLiteral("de schijf is alleen te lezen");
    case ENOENT:
      return QStringLiteral("het bestand of de map bestaat niet");
    case ENOTDIR:
      return QStringLiteral("een deel van het pad is geen map");
    case EISDIR:
      return QStringLiteral("op die plaats staat een map");
    case ELOOP:
      return QStringLiteral("te veel koppelingen achter elkaar in het pad");
    case ENAMETOOLONG:
      return QStringLiteral("het pad is te lang");
    case EIO:
      return QStringLiteral("een fout van de schijf (invoer/uitvoer)");
    case EEXIST:
      return QStringLiteral("er staat al iets met die naam");
    case EMFILE:
      return QStringLiteral("dit programma heeft te veel bestanden open");
    case ENFILE:
      return QStringLiteral("het systeem heeft te veel bestanden open");
    case ENOMEM:
      return QStringLiteral("te weinig geheugen");
    case EBUSY:
    case ETXTBSY:
      return QStringLiteral("het bestand is in gebruik");
    case EWOULDBLOCK:
      // Outside a lock call (see LockFailureReason) it locks nothing.
      return QStringLiteral("het systeem kan dat op dit moment niet (tijdelijk niet beschikbaar)");
    case ENOLCK:
      return QStringLiteral("het systeem kan geen vergrendeling meer geven");
    case EXDEV:
      return QStringLiteral("de plaatsen liggen op verschillende schijven");
    case ESTALE:
      return QStringLiteral("het bestand op de netwerkschijf is er niet meer");
    case ENXIO:
    case ENODEV:
      return QStringLiteral("het apparaat is er niet (meer)");
    case EOPNOTSUPP:
    case ENOSYS:
      return QStringLiteral("het bestandssysteem kan dat niet");
    case EINTR:
      return QStringLiteral("onderbroken");
    default: {
      const char* name = ::strerrorname_np(Error);
      return name ? QStringLiteral("systeemfout %1 (%2)").arg(Error).arg(QLatin1String(name))
                  : QStringLiteral("systeemfout %1").arg(Error);
    }
  }
}

QString SizeText(qint64 bytes) {
  if (bytes >= 1024 * 1024) return QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
  return QStringLiteral("%1 kB").arg(bytes / 1024);
}

[[noreturn]] void RaiseDiskFull(const QString& folder, qint64 available, qint64 needed) {
  throw EDiskFull(QStringLiteral("Te weinig vrije schijfruimte in de map %1: %2 vrij, ten minste %3 nodig. Maak ruimte "
                                 "vrij en start het programma opnieuw.")
                      .arg(QDir::toNativeSeparators(folder), SizeText(available), SizeText(needed)));
}

// Free bytes for an ordinary user of the folder's file system; -1 when it
// cannot be told.
qint64 FreeSpace(const QString& folder) {
  struct statvfs info {};
  if (::statvfs(QFile::encodeName(folder).constData(), &info) != 0) return -1;
  return qint64(info.f_bavail) * qint64(info.f_frsize);
}

void CheckFreeSpace(const QString& folder) {
  const qint64 available = FreeSpace(folder);
  if (available >= 0 && available < kMinFreeDiskSpace) RaiseDiskFull(folder, available);
}

// The largest file this process may write (RLIMIT_FSIZE); -1 without limit.
qint64 FileSizeLimit() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return -1;
  return qint64(qMin<rlim_t>(limit.rlim_cur, rlim_t(kMaxFileBytes)));
}

[[noreturn]] void RaiseFileSizeLimit(const QString& What, qint64 Needed) {
  struct rlimit limit {};
  qint64 hard = -1;
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_max != RLIM_INFINITY)
    hard = qint64(qMin<rlim_t>(limit.rlim_max, rlim_t(kMaxFileBytes)));
  // Root may raise its hard limit too.
  throw EDiskFull(FileSizeLimitText(qMax(FileSizeLimit(), qint64(0)), hard, ::geteuid() == 0, What, Needed));
}

// A write refused as too large (EFBIG) for a file that was to hold Size
// bytes: past this process's limit (RLIMIT_FSIZE) only where the file went
// beyond it, else past what the file system allows a file.
[[noreturn]] void RaiseTooLarge(const QString& Path, qint64 Size) {
  const qint64 limit = FileSizeLimit();
  if (limit >= 0 && Size > limit) RaiseFileSizeLimit(QDir::toNativeSeparators(Path), qMax(Size, kMinFreeDiskSpace));
  throw EDiskFull(QStringLiteral("%1 kan niet geschreven worden: het bestandssysteem van die map staat een bestand van "
                                 "die grootte (%2) niet toe. Vraag de beheerder de programmamap op een andere schijf "
                                 "te zetten, en start het programma daarna opnieuw.")
                      .arg(Named(Path, false), SizeText(Size)));
}

// What the embedded connections this process holds open may come to take
// in the engine's lock table. Every process on one lock folder shares its
// lock table, so each keeps its own figure in a small record there (see
// WriteLockRecord) and reserves room for the sum of all of them.
std::mutex gLockBytesMutex;
qint64 gLockBytes = 0;
int gLockRecord = -1;
QString gLockRecordPath;
// Whether the last record that could not be made failed at its lock.
bool gRecordLockFailed = false;

constexpr int kLockRecordSize = 20;
constexpr qint64 kMaxBytes = std::numeric_limits<qint64>::max();

qint64 LockBytes(int CachePages) { return CachePages * kLockBytesPerCachePage + kLockBytesPerConnection; }

// Sums of figures read from files others can write: they stop at the
// largest number instead of turning negative.
qint64 AddBytes(qint64 a, qint64 b) {
  qint64 sum = 0;
  return qAddOverflow(a, b, &sum) ? kMaxBytes : sum;
}

// When the process came to be, in clock ticks after boot (field 22 of
// /proc/<pid>/stat): with the pid it names one process, where a pid alone
// may be handed to another process once its own has ended. -1 when it
// cannot be read.
qint64 ProcessStartTime(qint64 Pid) {
  const QByteArray path = "/proc/" + QByteArray::number(Pid) + "/stat";
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char buffer[1024];
  ssize_t length;
  do length = ::read(fd, buffer, sizeof buffer - 1);
  while (length < 0 && errno == EINTR);
  ::close(fd);
  if (length <= 0) return -1;
  // The program's name (field 2) stands between parentheses and may hold
  // blanks and parentheses itself: the fields are counted after the last ')'.
  const QByteArray text(buffer, int(length));
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 1).simplified().split(' ');
  constexpr int kStartTimeField = 22 - 3;  // fields[0] is field 3, the state
  if (fields.size() <= kStartTimeField) return -1;
  bool ok = false;
  const qint64 start = fields[kStartTimeField].toLongLong(&ok);
  return ok && start >= 0 ? start : -1;
}

// This process's record: "calvane_lockroom.<pid>.<start time>" (0 for a
// start time that cannot be read, as then no other process can read one).
// The name is given once: renamed after a failed read, the record would be
// taken by the others for an ended process's and removed, while the one
// under the first name went on counting.
const QString& OwnLockRecordName() {
  static const QString name = QLatin1String(kLockRecordPrefix) + QString::number(::getpid()) + QLatin1Char('.') +
                              QString::number(qMax(ProcessStartTime(::getpid()), qint64(0)));
  return name;
}

// Whether an open file may be taken as a record: a plain file of this user
// and under one name only. A folder, a device, a file of another user or a
// second name of a file elsewhere is never read or written as one.
bool IsRecordFile(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_nlink == 1;
}

// Opens a record without following a link in its place, and without
// waiting on a pipe there; -1 when it is not a record file (see above),
// errno telling why.
int OpenRecord(const QString& Path, int Flags) {
  int fd;
  do fd = ::open(QFile::encodeName(Path).constData(), Flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  while (fd < 0 && errno == EINTR);
  if (fd >= 0 && !IsRecordFile(fd)) {
    ::close(fd);
    errno = EPERM;
    return -1;
  }
  return fd;
}

// Writes the whole figure at the start of the record; 0 when written, else
// errno's code. A short write is followed by another for the rest, which
// tells why it stopped (a full disk, a file size limit: EFBIG).
int WriteFigure(int Fd, qint64 Bytes) {
  const QByteArray text = QByteArray::number(Bytes).rightJustified(kLockRecordSize - 1, '0') + '\n';
  qint64 done = 0;
  while (done < kLockRecordSize) {
    const ssize_t written = ::pwrite(Fd, text.constData() + done, size_t(kLockRecordSize - done), off_t(done));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno != 0 ? errno : EIO;
    if (written == 0) return ENOSPC;
    done += written;
  }
  return 0;
}

// Makes this process's record under its name, already locked: the kernel
// holds the lock (flock, exclusive) for as long as the file stays open in
// this process, and drops it when the process ends, however it ends. Made
// under a name of its own, written, locked and readable for every account
// (whatever the umask: the others try its lock), then put under the record's
// name without replacing anything there; so no process ever sees it unlocked
// under that name. The open file, or -1 with errno telling why.
int MakeRecord(const QString& Path, qint64 Bytes) {
  const QString made = Path + QStringLiteral(".neu");
  const QByteArray madeName = QFile::encodeName(made);
  // What stands under the name in the making is this process's own or
  // planted: an ended process with this pid and start time left it.
  ::unlink(madeName.constData());
  const int fd = OpenRecord(made, O_RDWR | O_CREAT | O_EXCL);
  if (fd < 0) return -1;
  int error = 0;
  gRecordLockFailed = false;
  if (::fchmod(fd, 0644) != 0) {
    error = errno != 0 ? errno : EPERM;
  } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = errno != 0 ? errno : EPERM;
    gRecordLockFailed = true;
  }
  if (error == 0) error = WriteFigure(fd, Bytes);
  if (error == 0 &&
      ::renameat2(AT_FDCWD, madeName.constData(), AT_FDCWD, QFile::encodeName(Path).constData(), RENAME_NOREPLACE) != 0) {
    error = errno;
    // A file system without that kind of rename: a second name, then the
    // first one removed.
    if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP)
      error = ::link(madeName.constData(), QFile::encodeName(Path).constData()) == 0 ? 0 : errno;
  }
  ::unlink(madeName.constData());
  if (error == 0) return fd;
  ::close(fd);
  errno = error;
  return -1;
}

// Puts Bytes in this process's record in the lock folder, made on first use
// (see MakeRecord) and overwritten in place (a fixed-size number), so that
// lowering it never needs a new block. 0 when written, else why not (errno's
// code): a full disk (ENOSPC, EDQUOT) or anything else in the way (a link, a
// folder or another file in its place, no right to write the folder, a file
// size limit). The other processes would then not count this one's
// connections, nor see that its account uses the folder.
int WriteLockRecord(const QString& locks, qint64 Bytes) {
  const QString path = locks + QLatin1Char('/') + OwnLockRecordName();
  if (gLockRecord < 0 || gLockRecordPath != path) {
    if (gLockRecord >= 0) ::close(gLockRecord);
    gLockRecordPath = path;
    gLockRecord = MakeRecord(path, Bytes);
    if (gLockRecord < 0) return errno != 0 ? errno : EPERM;
    return 0;
  }
  return WriteFigure(gLockRecord, Bytes);
}

bool IsDiskFull(int Error) { return Error == ENOSPC || Error == EDQUOT; }

[[noreturn]] void RaiseRecordUnwritable(const QString& path, int Error) {
  if (Error == EFBIG) RaiseTooLarge(path, kLockRecordSize);
  const QString folder = QFileInfo(path).path();
  struct stat standing {};
  struct stat folderInfo {};
  const bool stands = ::lstat(QFile::encodeName(path).constData(), &standing) == 0;
  QString what;
  if (stands) {
    const QString kind = S_ISDIR(standing.st_mode)   ? QStringLiteral("een map")
                         : S_ISLNK(standing.st_mode) ? QStringLiteral("een koppeling")
                         : standing.st_uid != ::geteuid()
                             ? QStringLiteral("een bestand van de gebruiker %1").arg(AccountName(standing.st_uid))
                         : S_ISREG(standing.st_mode) ? QStringLiteral("een bestand met nog een naam elders")
                                                     : QStringLiteral("een bijzonder bestand");
    what = QStringLiteral("Op die plaats staat al %1. %2").arg(kind, RemovalAdvice(FactsOf(path, standing)));
  } else if (::stat(QFile::encodeName(folder).constData(), &folderInfo) == 0 &&
             !FactsOf(path, folderInfo).FolderWritable) {
    const QString self = AccountName(::geteuid());
    what = folderInfo.st_uid == ::geteuid()
               ? QStringLiteral("De gebruiker %1 mag in die map niet schrijven, al is de map van die gebruiker. Geef de "
                                "map schrijfrechten voor de gebruiker %1 (chmod u+wx)")
                     .arg(self)
               : QStringLiteral("De gebruiker %1 mag in die map niet schrijven. Vraag %2 de gebruiker %1 daar "
                                "schrijfrechten te geven")
                     .arg(self, WhomToAsk(folderInfo.st_uid, EngineAccount()));
  } else {
    what = QStringLiteral("Reden: %1. Verhelp dat").arg(gRecordLockFailed ? LockFailureReason(Error) : ErrorReasonText(Error));
  }
  throw Exception(QStringLiteral("%1 kan niet geschreven worden. Daarin houdt het programma bij hoeveel schijfruimte "
                                 "zijn verbindingen nodig hebben. %2, en start het programma opnieuw.")
                      .arg(Named(path, false), what));
}

// The pid and start time a record's name gives; false for any other name.
bool ParseRecordName(const QString& Name, qint64& Pid, qint64& Start) {
  if (!Name.startsWith(QLatin1String(kLockRecordPrefix))) return false;
  const QStringList parts = Name.mid(int(sizeof kLockRecordPrefix) - 1).split(QLatin1Char('.'));
  if (parts.size() != 2) return false;
  for (const QString& part : parts) {
    if (part.isEmpty() || part.size() > 18) return false;
    for (const QChar c : part)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  }
  Pid = parts[0].toLongLong();
  Start = parts[1].toLongLong();
  return Pid > 0;
}

// Whether the process a record names still runs: the pid lives and, where
// its start time can be read, started when the record says.
bool RecordedProcessLives(qint64 Pid, qint64 Start) {
  const qint64 start = ProcessStartTime(Pid);
  if (start >= 0) return start == Start;
  return !(::kill(pid_t(Pid), 0) != 0 && errno == ESRCH);
}

// The figure of a record: its digits, stopping at the largest number; 0
// for a record not written yet.
qint64 ReadRecord(int fd) {
  char text[kLockRecordSize];
  ssize_t length;
  do length = ::pread(fd, text, sizeof text, 0);
  while (length < 0 && errno == EINTR);
  qint64 bytes = 0;
  for (ssize_t i = 0; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
    qint64 tens = 0;
    bytes = qMulOverflow(bytes, qint64(10), &tens) ? kMaxBytes : AddBytes(tens, text[i] - '0');
  }
  return bytes;
}

// The sum of the other processes' records among Files. A record whose
// process has ended is removed; a name that is no record file is neither
// followed nor read.
qint64 OtherProcessesLockBytes(const QFileInfoList& Files, const QString& Own) {
  qint64 sum = 0;
  for (const QFileInfo& file : Files) {
    qint64 pid = 0, start = 0;
    if (!ParseRecordName(file.fileName(), pid, start) || file.fileName() == Own) continue;
    const QByteArray path = QFile::encodeName(file.absoluteFilePath());
    if (!RecordedProcessLives(pid, start)) {
      ::unlink(path.constData());  // a link goes, not what it names
      continue;
    }
    const int fd = OpenRecord(file.absoluteFilePath(), O_RDONLY);
    if (fd < 0) continue;
    sum = AddBytes(sum, ReadRecord(fd));
    ::close(fd);
  }
  return sum;
}

// A record of another account that is held, or that cannot be tested.
struct TOtherRecord {
  QString Path;
  uid_t Owner = 0;
  bool Untestable = false;
  int LockError = 0;  // why its lock could not be tried, where it could be read
};

[[noreturn]] void RaiseOtherAccount(const QString& locks, const TOtherRecord& Record) {
  const QString why =
      !Record.Untestable ? QStringLiteral("wordt vastgehouden door een programma dat nog loopt")
      : Record.LockError ? QStringLiteral("kan niet nagegaan worden (zijn vergrendeling kan niet geprobeerd worden: %1), "
                                          "en het proces dat het maakte loopt nog")
                               .arg(LockFailureReason(Record.LockError))
                         : QStringLiteral("kan niet gelezen worden, en het proces dat het maakte loopt nog");
  throw Exception(QStringLiteral("De programmamap wordt al gebruikt door een andere gebruiker van deze computer (map "
                                 "%1): het bestand %2 daarin, van de gebruiker %3, %4. Meerdere gebruikers delen een "
                                 "database via de databaseserver: geef elke gebruiker een eigen programmamap en zet in "
                                 "ktrw.ini de database als host:pad, zoals voor een tweede werkplek.")
                      .arg(QDir::toNativeSeparators(locks), QFileInfo(Record.Path).fileName(),
                           AccountName(Record.Owner), why));
}

// Whether a file in the lock folder is the record of a process of another
// account that still holds it: a plain file of another account under a
// record's name, on which a lock of this process's own cannot be had. The
// kernel drops a process's lock when it ends, so a record left behind or
// planted, whatever process it names, counts for nobody; and no look in
// /proc is needed, which may hide other accounts' processes. A record of
// another account that cannot be tested (not readable, or no lock to be
// had) counts as held while the process it names may live.
bool IsOtherAccountsRecord(const QFileInfo& File, TOtherRecord& Record) {
  qint64 pid = 0, start = 0;
  if (!ParseRecordName(File.fileName(), pid, start)) return false;
  const QByteArray path = QFile::encodeName(File.absoluteFilePath());
  Record.Path = File.absoluteFilePath();
  Record.Untestable = true;
  Record.LockError = 0;
  struct stat record {};
  int fd;
  do fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno != EACCES && errno != EPERM) return false;  // gone, or a link: never followed
    if (::lstat(path.constData(), &record) != 0 || !S_ISREG(record.st_mode) || record.st_uid == ::geteuid())
      return false;
    Record.Owner = record.st_uid;
    return RecordedProcessLives(pid, start);
  }
  bool held = false;
  if (::fstat(fd, &record) == 0 && S_ISREG(record.st_mode) && record.st_uid != ::geteuid()) {
    int result;
    do result = ::flock(fd, LOCK_SH | LOCK_NB);
    while (result != 0 && errno == EINTR);
    Record.Owner = record.st_uid;
    Record.Untestable = result != 0 && errno != EWOULDBLOCK;
    Record.LockError = Record.Untestable ? errno : 0;
    held = result != 0 && (!Record.Untestable || RecordedProcessLives(pid, start));
  }
  ::close(fd);  // and with it the lock just had, if any
  return held;
}

bool FindOtherAccountsRecord(const QFileInfoList& Files, TOtherRecord& Record) {
  for (const QFileInfo& file : Files)
    if (IsOtherAccountsRecord(file, Record)) return true;
  return false;
}

// Opens a file in the lock folder to try its lock, without following a
// link or waiting on a pipe; -1 when it cannot be opened.
int OpenToLock(const QString& Path) {
  int fd;
  do fd = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// Whether no process uses the engine's files in the lock folder: each can
// be opened and locked exclusively now (the engine holds a shared lock on
// each file it maps, for as long as it does). The engine's set-up lock
// (fb_init) is taken first and kept meanwhile, so that no engine sets up a
// file while it is tried.
bool NoProcessUsesEngineFiles(const QString& Locks, const QFileInfoList& Files) {
  const int init = OpenToLock(Locks + QStringLiteral("/fb_init"));
  if (init < 0 || ::flock(init, LOCK_EX | LOCK_NB) != 0) {
    if (init >= 0) ::close(init);
    return false;
  }
  bool free = true;
  for (const QFileInfo& file : Files) {
    if (!free) break;
    if (!IsEngineFileName(file.fileName()) || file.fileName() == QLatin1String("fb_init")) continue;
    const int fd = OpenToLock(file.absoluteFilePath());
    free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0) ::close(fd);
  }
  ::close(init);
  return free;
}

// Whether this process ever got past KeepToOneAccount: the engine may have
// the lock folder's files in use since, so its record stays until the end.
bool gPassedOneAccount = false;

// One account at a time on a lock folder. The engine makes its files there
// for the account whose process makes them (for the engine's own account
// when that process runs as root), and opened by a process of another
// account they may change owner under the first one's processes, which then
// end by an abort in the engine when they close. So a process makes its
// locked record before it attaches and then looks for a record of another
// account that its process still holds; one process at a time does so (see
// TStartLock), so that of two accounts starting at once the later one sees
// the other. Where no other account uses the folder, an engine file there
// that this account may not use (left by another account, or by a start as
// root) is named, with what to do. The engine waits without end for a lock
// on its files that another process holds: a lock held longer than a start
// waits is named instead.
void KeepToOneAccount(const QString& locks) {
  const TStartLock starting(locks);
  TOtherRecord other;
  if (const int error = WriteLockRecord(locks, gLockBytes); error != 0) {
    // Where another account's program runs, that is what keeps this one out.
    if (FindOtherAccountsRecord(QDir(locks).entryInfoList(QDir::Files | QDir::Hidden | QDir::System), other))
      RaiseOtherAccount(locks, other);
    if (!IsDiskFull(error)) RaiseRecordUnwritable(locks + QLatin1Char('/') + OwnLockRecordName(), error);
    RaiseDiskFull(locks, FreeSpace(locks));
  }
  // Refused, a process that never used the engine keeps no record, so that
  // the other account's processes go on working meanwhile.
  const auto withdraw = [] {
    if (gLockBytes != 0 || gPassedOneAccount) return;
    ::unlink(QFile::encodeName(gLockRecordPath).constData());
    ::close(gLockRecord);
    gLockRecord = -1;
  };
  const QFileInfoList files = QDir(locks).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
  if (FindOtherAccountsRecord(files, other)) {
    withdraw();
    RaiseOtherAccount(locks, other);
  }
  for (const QFileInfo& file : files) {
    if (!IsEngineFileName(file.fileName())) continue;
    const QByteArray path = QFile::encodeName(file.absoluteFilePath());
    struct stat info {};
    if (::faccessat(AT_FDCWD, path.constData(), R_OK | W_OK, AT_EACCESS) != 0 && errno == EACCES &&
        ::lstat(path.constData(), &info) == 0) {
      withdraw();
      RaiseEngineFileUnusable(file.absoluteFilePath(), info, locks, NoProcessUsesEngineFiles(locks, files));
    }
  }
  // The engine takes its set-up lock exclusively and, on every other file,
  // a shared lock, each waiting as long as another process holds one that
  // stands in the way; its set-up lock is kept meanwhile, as above.
  int init = -1;
  const auto tryLock = [&](const QFileInfo& File, int Operation) {
    const int fd = OpenToLock(File.absoluteFilePath());
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        HeldBeyondWait(fd, Operation, File.absoluteFilePath())) {
      ::close(fd);
      if (init >= 0) ::close(init);
      withdraw();
      RaiseHeldTooLong(File.absoluteFilePath(), info);
    }
    return fd;
  };
  init = tryLock(QFileInfo(locks + QStringLiteral("/fb_init")), LOCK_EX);
  for (const QFileInfo& file : files) {
    if (!IsEngineFileName(file.fileName()) || file.fileName() == QLatin1String("fb_init")) continue;
    const int fd = tryLock(file, LOCK_SH);
    if (fd >= 0) ::close(fd);
  }
  if (init >= 0) ::close(init);
  gPassedOneAccount = true;
}

// Gives every block of the file to it now (a file made by ftruncate has
// none until a page is written) and, for the lock table, blocks past its end
// up to Reach and at least one growth step, without changing its size, for
// the engine to grow the file into. False when that room cannot be had: a
// full disk, or a reach no file may have (from figures no disk holds). A
// link in the folder is not followed.
bool AllocateFile(const QString& path, bool LockTable, qint64 Reach) {
  int fd;
  do fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return true;  // another user's file: the engine sees to it
  struct stat info {};
  int result = 0;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    bool whole = qint64(info.st_blocks) * 512 < qint64(info.st_size);
    if (LockTable) {
      // Blocks past the end stay with the file when the engine's ftruncate
      // later makes it longer (ext4, xfs, tmpfs).
      const qint64 length = qMax(AddBytes(info.st_size, kLockTableStep), Reach);
      do result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) == 0 ? 0 : errno;
      while (result == EINTR);
      if (result == EOPNOTSUPP || result == ENOSYS)
        result = 0;
      else
        whole = false;
    }
    if (whole) {
      do result = ::posix_fallocate(fd, 0, info.st_size);
      while (result == EINTR);
      if (result == EOPNOTSUPP || result == ENOSYS) result = 0;
    }
  }
  ::close(fd);
  return result == 0;
}

}  // namespace

void ReserveDiskSpace(const QString& databaseString, TLockSpaceStage Stage, int CachePages) {
  if (!IsEmbeddedDatabaseString(databaseString)) return;
  const QString locks = qEnvironmentVariable("FIREBIRD_LOCK");
  if (Stage == TLockSpaceStage::kBeforeAttach) {
    if (locks.isEmpty()) return;
    // The database and the engine's files may grow past what they are
    // now: by the room a start asks on the disk.
    qint64 largest = qMax(QFileInfo(databaseString).size(), 2 * kLockTableStep);
    QString what = QDir::toNativeSeparators(QFileInfo(databaseString).absoluteFilePath());
    for (const QFileInfo& file : QDir(locks).entryInfoList(QDir::Files | QDir::Hidden))
      if (file.size() > largest) {
        largest = file.size();
        what = QDir::toNativeSeparators(file.absoluteFilePath());
      }
    CheckFileSizeLimit(AddBytes(largest, kMinFreeDiskSpace), what);
    CheckFreeSpace(locks);
    CheckFreeSpace(QFileInfo(databaseString).absolutePath());
    std::lock_guard<std::mutex> guard(gLockBytesMutex);
    KeepToOneAccount(locks);
    return;
  }
  std::lock_guard<std::mutex> guard(gLockBytesMutex);
  gLockBytes += LockBytes(CachePages);
  if (locks.isEmpty()) return;
  const auto refuse = [&](int Error, qint64 Needed = kMinFreeDiskSpace) {
    gLockBytes -= LockBytes(CachePages);
    WriteLockRecord(locks, gLockBytes);
    if (!IsDiskFull(Error)) RaiseRecordUnwritable(locks + QLatin1Char('/') + OwnLockRecordName(), Error);
    RaiseDiskFull(locks, FreeSpace(locks), Needed);
  };
  // The record is written before the folder is read: of two processes
  // reserving at once, the later reader counts the other's connections.
  if (const int error = WriteLockRecord(locks, gLockBytes); error != 0) refuse(error);
  const QFileInfoList files = QDir(locks).entryInfoList(QDir::Files | QDir::Hidden);
  // Of the engine's files only the lock table grows with the connections:
  // mostly by the page locks of every connection's cache (of every process
  // on the folder), which fill up as the connections read, maybe long after
  // the disk has filled. So it gets room for all of them now, in whole
  // growth steps, and one step more. The monitoring table grows only when
  // its tables are read, which the program never does.
  const qint64 bytes = AddBytes(gLockBytes, OtherProcessesLockBytes(files, QFileInfo(gLockRecordPath).fileName()));
  const qint64 steps = bytes / kLockTableStep + (bytes % kLockTableStep != 0) + 1;
  const qint64 reach = steps > kMaxBytes / kLockTableStep ? kMaxBytes : steps * kLockTableStep;
  for (const QFileInfo& file : files) {
    if (file.fileName().startsWith(QLatin1String(kLockRecordPrefix))) continue;
    const bool table = file.fileName().startsWith(QLatin1String("fb_lock_"));
    if (!AllocateFile(file.absoluteFilePath(), table, reach)) {
      // Said with what the file still needs, which may be far more than the
      // free room a start asks for.
      struct stat info {};
      const qint64 has =
          ::lstat(QFile::encodeName(file.absoluteFilePath()).constData(), &info) == 0 ? qint64(info.st_blocks) * 512 : 0;
      refuse(ENOSPC, qMax(kMinFreeDiskSpace, (table ? reach : file.size()) - has));
    }
  }
}

QString ErrorReason(int Error) { return ErrorReasonText(Error); }

bool MakeFolders(const QString& Folder, QString& Failed, int& Error) {
  return MakeFoldersFromTheTop(Folder, Failed, Error);
}

QString LockFailureReason(int Error) {
  if (Error == EWOULDBLOCK) return QStringLiteral("het bestand is vergrendeld door een ander programma");
  return ErrorReasonText(Error);
}

QString FileSizeLimitText(qint64 Soft, qint64 Hard, bool MayRaiseHard, const QString& What, qint64 Needed) {
  const QString limited = QStringLiteral("De grootte van bestanden is voor dit programma beperkt tot %1 (ulimit -f), maar "
                                         "%2 heeft ten minste %3 nodig. ")
                              .arg(SizeText(Soft), What, SizeText(Needed));
  if (Hard < 0 || MayRaiseHard)
    return limited + QStringLiteral("Start het programma zonder die beperking (of met een grotere, bijvoorbeeld na "
                                    "\"ulimit -f unlimited\" in de terminal waaruit u het start).");
  // Above its hard limit ("ulimit -H -f") an account may not raise it.
  if (Hard >= Needed)
    return limited + QStringLiteral("Start het programma met een grotere beperking, bijvoorbeeld na \"ulimit -f %1\" in "
                                    "de terminal waaruit u het start (meer mag deze gebruiker niet: %2).")
                         .arg(Hard / 1024)
                         .arg(SizeText(Hard));
  return limited + QStringLiteral("Deze gebruiker mag die beperking niet verder verhogen dan %1 (ulimit -H -f). Vraag de "
                                  "beheerder die grens voor deze gebruiker te verhogen (bijvoorbeeld in "
                                  "/etc/security/limits.conf), en start het programma daarna opnieuw.")
                       .arg(SizeText(Hard));
}

void CheckFileSizeLimit(qint64 Needed, const QString& What) {
  const qint64 limit = FileSizeLimit();
  if (limit >= 0 && limit < Needed) RaiseFileSizeLimit(What, Needed);
}

void CheckRoomFor(const QString& Folder, qint64 Needed) {
  const qint64 available = FreeSpace(Folder);
  if (available >= 0 && available < Needed) RaiseDiskFull(Folder, available, Needed);
}

qint64 FreeDiskSpace(const QString& Folder) { return FreeSpace(Folder); }

void LockWithinBound(int Fd, const QString& Path, const QString& Blocked, const QString& Work,
                     const std::function<bool(qint64 HolderPid)>& HolderWorks) {
  QElapsedTimer waited;
  waited.start();
  const TWaitBounds& bounds = WaitBounds();
  bool said = false;
  const auto unsay = qScopeGuard([&] {
    if (said) Say(QString());
  });
  for (;;) {
    if (!HeldBeyondWait(Fd, LOCK_EX, Path)) return;
    struct stat info {};
    if (::fstat(Fd, &info) != 0) return;
    const TLockHolder holder = FindLockHolder(info);
    // A stopped holder gets on with nothing, whatever its files show.
    const bool works = !holder.Stopped && HolderWorks && HolderWorks(holder.Pid);
    const bool longest = waited.elapsed() >= qint64(bounds.OtherStart) * 1000;
    if (works && !longest) {
      if (!said) {
        QString advice;
        Say(QStringLiteral("%1 wordt vastgehouden door %2, dat %3; zolang kan het programma %4. Het wacht daarop, ten "
                           "hoogste %5.")
                .arg(Named(Path, false), HolderText(holder, advice), Work, Blocked, SecondsText(bounds.OtherStart)));
        said = true;
      }
      continue;
    }
    throw Exception(HeldTooLongText(Path, false, holder, Blocked, works ? bounds.OtherStart : bounds.First,
                                    works ? Work : QString()));
  }
}

// The engine's waits for its locks ----------------------------------------------------

namespace {

// The file in the lock folder on which this process waits for a lock,
// with its status; false when it waits on none there.
bool WaitedOnFile(const QString& Locks, QString& Path, struct stat& Info) {
  const QList<TFileLockEntry> entries = FileLocks();
  QList<TFileLockEntry> mine;
  for (const TFileLockEntry& entry : entries)
    if (entry.Waiting && entry.Pid == ::getpid()) mine << entry;
  if (mine.isEmpty()) return false;
  QFileInfoList files = QDir(Locks).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
  files.prepend(QFileInfo(Locks));
  for (const bool device : {true, false})
    for (const QFileInfo& file : files) {
      if (::stat(QFile::encodeName(file.absoluteFilePath()).constData(), &Info) != 0) continue;
      for (const TFileLockEntry& entry : mine)
        if (SameFile(entry, Info, device)) {
          Path = file.absoluteFilePath();
          return true;
        }
    }
  return false;
}

// The processes other than this one that have one of the files open: those
// that hold a lock on it (the engine holds one on a database for as long as
// it has it open, and on each of its files in the lock folder for as long
// as it maps it), which /proc/locks shows to every account, and those with
// it among their open files in /proc, as far as this process may look (all
// of them as root, else those of its own account that allow it). Hidden
// tells whether there were processes it may not look into.
QList<TLockHolder> FileUsers(const QList<struct stat>& Files, bool& Hidden) {
  const auto any = [&](const std::function<bool(const struct stat&)>& Is) {
    return std::any_of(Files.begin(), Files.end(), Is);
  };
  QList<qint64> pids;
  const QList<TFileLockEntry> locks = FileLocks();
  for (const bool device : {true, false}) {
    for (const TFileLockEntry& entry : locks)
      if (!entry.Waiting && entry.Pid > 0 && entry.Pid != ::getpid() && !pids.contains(entry.Pid) &&
          ProcessLives(entry.Pid) && any([&](const struct stat& File) { return SameFile(entry, File, device); }))
        pids << entry.Pid;
    if (!pids.isEmpty()) break;
  }
  Hidden = false;
  for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool ok = false;
    const qint64 pid = name.toLongLong(&ok);
    if (!ok || pid == ::getpid() || pids.contains(pid)) continue;
    DIR* folder = ::opendir(QFile::encodeName(QStringLiteral("/proc/%1/fd").arg(pid)).constData());
    if (!folder) {
      if (errno == EACCES || errno == EPERM) Hidden = true;
      continue;
    }
    while (const struct dirent* entry = ::readdir(folder)) {
      struct stat info {};
      if (entry->d_name[0] != '.' && ::fstatat(::dirfd(folder), entry->d_name, &info, 0) == 0 &&
          any([&](const struct stat& File) { return info.st_ino == File.st_ino && info.st_dev == File.st_dev; })) {
        pids << pid;
        break;
      }
    }
    ::closedir(folder);
  }
  QList<TLockHolder> users;
  for (const qint64 pid : pids) users << DescribeProcess(pid);
  return users;
}

// The refusal of a database file this account may not read and write
// (Error: why not), with what to do and who can.
QString DatabaseUnusableText(const QString& Database, const struct stat& Info, int Error) {
  const QString named = Named(Database, false);
  const QString account = AccountName(::geteuid());
  if (Error == EROFS)
    return QStringLiteral("%1 (de database) staat op een schijf die alleen te lezen is, en het programma moet haar ook "
                          "schrijven. Vraag de beheerder die schijf te laten beschrijven, en start het programma daarna "
                          "opnieuw.")
        .arg(named);
  if (Info.st_uid == ::geteuid())
    return QStringLiteral("%1 (de database) is van de gebruiker %2 zelf, maar die mag het niet lezen en schrijven. Geef "
                          "het weer lees- en schrijfrechten voor de gebruiker %2 (chmod u+rw), en start het programma "
                          "daarna opnieuw.")
        .arg(named, account);
  const qint64 engine = EngineAccount();
  const QString whom = Info.st_uid == 0 || qint64(Info.st_uid) == engine
                           ? QStringLiteral("de beheerder")
                           : QStringLiteral("de gebruiker %1 of de beheerder").arg(AccountName(Info.st_uid));
  return QStringLiteral("%1 (de database) is van de gebruiker %2, en de gebruiker %3 mag het niet lezen en schrijven. "
                        "Vraag %4 de gebruiker %3 lees- en schrijfrechten op het bestand te geven, en start het "
                        "programma daarna opnieuw.")
      .arg(named, AccountName(Info.st_uid), account, whom);
}

// What a call is for, as its texts say it.
struct TCallWords {
  QString Cannot;   // "de database niet openen": what cannot happen meanwhile
  QString Waiting;  // "het openen van de database": what the program waits for
  bool Ending = false;  // a close or a stop: the program ends without waiting
};

TCallWords WordsOf(TEngineCall What) {
  switch (What) {
    case TEngineCall::kCreate:
      return {QStringLiteral("de nieuwe database niet maken"), QStringLiteral("het maken van de nieuwe database")};
    case TEngineCall::kClose:
      return {QStringLiteral("de database niet sluiten"), QStringLiteral("het sluiten van de database"), true};
    case TEngineCall::kStop:
      return {QStringLiteral("de database-engine niet stoppen"), QStringLiteral("het stoppen van de database-engine"),
              true};
    case TEngineCall::kWork:
      return {QStringLiteral("niet verder werken met de database"), QStringLiteral("het werk met de database"), true};
    case TEngineCall::kOpen:
      break;
  }
  return {QStringLiteral("de database niet openen"), QStringLiteral("het openen van de database")};
}

// Who else uses what a call waits for in the engine, on no file of the
// lock folder: a lock in the engine's lock table, on the database, or of the
// engine itself (with no database named), that another process holds.
struct TOthers {
  QList<TLockHolder> Users;  // that have the database open
  bool OfEngine = false;     // none: these use the engine's files in the lock folder
  bool Hidden = false;       // there are processes the program may not look into
};

// The refusal of such a wait: a stopped process that has the database open
// is named with how to let it go on; else, past the bound, the processes
// that have it open (or use the engine), or that they cannot be known.
QString LockTableWaitText(const QString& Database, const QString& Locks, const TOthers& Others,
                          const TCallWords& Words, int Seconds) {
  const QString what = Database.isEmpty() ? QStringLiteral("de database-engine") : QStringLiteral("de database");
  for (const TLockHolder& user : Others.Users) {
    if (!user.Stopped || Others.OfEngine) continue;
    // A stopped program answers no other's request to let a lock go.
    QString ignored;
    QString holder = ProcessText(user, ignored);
    holder[0] = holder[0].toUpper();
    const QString advice = StoppedAdvice(user.Pid, user.AccountKnown, user.Account);
    return QStringLiteral("Het programma kan %1: het wacht al langer dan %2 op een vergrendeling van %3. %4 heeft de "
                          "database open en is stilgezet (met Ctrl+Z of door een debugger), en laat zo zijn "
                          "vergrendelingen niet los. %5")
        .arg(Words.Cannot, SecondsText(Seconds), what, holder, RefusalTail(advice, Words.Ending));
  }
  QStringList users;
  for (const TLockHolder& user : Others.Users) {
    QString advice;
    users << HolderText(user, advice);
  }
  const QString perhapsHidden =
      Others.Hidden ? QStringLiteral(" (en misschien door programma's waarin het programma niet mag kijken)") : QString();
  QString who;
  if (users.isEmpty())
    who = Others.Hidden ? QStringLiteral(" Welk programma die vergrendeling vasthoudt kan het programma niet nagaan: het "
                                         "mag niet in elk programma op deze computer kijken.")
                        : QStringLiteral(" Welk programma die vergrendeling vasthoudt kan het programma niet nagaan.");
  else if (Others.OfEngine)
    who = QStringLiteral(" De database-engine in de map %1 wordt ook gebruikt door %2%3.")
              .arg(QDir::toNativeSeparators(Locks), users.join(QStringLiteral(", ")), perhapsHidden);
  else
    who = QStringLiteral(" De database is ook geopend door %1%2.").arg(users.join(QStringLiteral(", ")), perhapsHidden);
  const QString named = Database.isEmpty() ? what : NamedInText(Database, false);
  return QStringLiteral("Het programma kan %1: het wacht al langer dan %2 op een vergrendeling van %3.%4 %5")
      .arg(Words.Cannot, SecondsText(Seconds), named, who,
           RefusalTail(QStringLiteral("Sluit de andere programma's op deze database af, of vraag de beheerder welk "
                                      "programma de database vasthoudt"),
                       Words.Ending));
}

// Whether a thread of this process sleeps (waits for something), rather
// than working or waiting for the disk.
bool ThreadSleeps(pid_t Tid) {
  QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(Tid));
  if (Tid <= 0 || !stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = stat.readAll();
  return text.mid(text.lastIndexOf(')') + 2, 1) == "S";
}

// The server of a connection string "host:path" or "host/port:path".
QString ServerOf(const QString& DatabaseString) { return DatabaseString.section(QLatin1Char(':'), 0, 0); }

// Calls left waiting in the engine (see CallWithinBound).
std::atomic<int> gCallsLeft{0};

// What a call waits for, with who holds it where that is known, as the end
// of the program on a signal says it.
// For a server, Server says what the wait found of it.
enum class TServerSeen { kNotYet, kSilent, kAnswers, kWorks };

QString WaitingFor(const QString& DatabaseString, const QString& Locks, const TCallWords& Words,
                   TServerSeen Server = TServerSeen::kSilent) {
  if (!IsEmbeddedDatabaseString(DatabaseString)) {
    const QString server = ServerOf(DatabaseString);
    switch (Server) {
      case TServerSeen::kNotYet:
        return QStringLiteral("%1 op de databaseserver %2").arg(Words.Waiting, server);
      case TServerSeen::kAnswers:
        return QStringLiteral("%1 (de databaseserver %2 antwoordt, maar het antwoord op deze vraag van het programma "
                              "bleef uit)")
            .arg(Words.Waiting, server);
      case TServerSeen::kWorks:
        return QStringLiteral("%1 (de databaseserver %2 werkte er nog aan)").arg(Words.Waiting, server);
      case TServerSeen::kSilent:
        break;
    }
    return QStringLiteral("%1 (de databaseserver %2 antwoordt nog niet)").arg(Words.Waiting, server);
  }
  QString path;
  struct stat info {};
  if (Locks.isEmpty() || !WaitedOnFile(Locks, path, info)) return Words.Waiting;
  QString advice;
  return QStringLiteral("%1 (%2 wordt vastgehouden door %3)")
      .arg(Words.Waiting, NamedInText(path, S_ISDIR(info.st_mode)), HolderText(FindLockHolder(info), advice));
}

// What a call (in the thread Tid) that has waited its first seconds meets:
// a refusal where it cannot get through (a lock held on a file of the lock
// folder, a stopped program, the bound), else what to say about the wait.
struct TLook {
  QString Refusal;
  QString Notice;
  // For a server: that it answers a probe of its own (a new connection).
  bool ServerAnswers = false;
};

TLook LookAtWait(TEngineCall What, const QString& DatabaseString, const QString& Locks, const TCallWords& Words,
                 bool PastBound, pid_t Tid) {
  const TWaitBounds& bounds = WaitBounds();
  TLook look;
  if (!IsEmbeddedDatabaseString(DatabaseString)) {
    const QString server = ServerOf(DatabaseString);
    // A server that answers a probe of its own may be working on the call,
    // or this connection was lost on the way: its caller asks the server.
    if (What == TEngineCall::kWork && ServerAnswers(DatabaseString, 1000)) {
      look.ServerAnswers = true;
      look.Notice = QStringLiteral("De databaseserver %1 antwoordt, maar het antwoord op deze vraag van het programma "
                                   "blijft uit. Het programma gaat na of de server er nog aan werkt; werkt hij er niet "
                                   "meer aan, dan geeft het de verbinding na ten hoogste %2 op. Zolang kan het "
                                   "programma %3.")
                        .arg(server, SecondsText(bounds.Longest), Words.Cannot);
      return look;
    }
    if (PastBound)
      look.Refusal = QStringLiteral("De databaseserver %1 antwoordt niet: het programma wacht al langer dan %2 op een "
                                    "antwoord en kan zolang %3. %4")
                         .arg(server, SecondsText(bounds.Longest), Words.Cannot,
                              RefusalTail(QStringLiteral("Ga na of de server aan staat en over het netwerk bereikbaar "
                                                         "is, of vraag het de beheerder"),
                                          Words.Ending));
    else
      look.Notice = QStringLiteral("De databaseserver %1 antwoordt nog niet: het programma wacht daarop, ten hoogste %2; "
                                   "zolang kan het programma %3.")
                        .arg(server, SecondsText(bounds.Longest), Words.Cannot);
    return look;
  }
  QString path;
  struct stat info {};
  if (!Locks.isEmpty() && WaitedOnFile(Locks, path, info)) {
    look.Refusal = HeldTooLongText(path, S_ISDIR(info.st_mode), FindLockHolder(info), Words.Cannot, bounds.First,
                                   QString(), Words.Ending);
    return look;
  }
  // Waiting on no file there: on a lock in the engine's lock table, which a
  // stopped process never lets go, and another only as long as it takes.
  // A call that works (or waits for the disk), or that no other process can
  // be in the way of, waits for nothing but itself.
  if (!ThreadSleeps(Tid)) return look;
  const QString database = DatabaseString.isEmpty() ? QString() : QFileInfo(DatabaseString).absoluteFilePath();
  TOthers others;
  if (!database.isEmpty() && ::stat(QFile::encodeName(database).constData(), &info) == 0)
    others.Users = FileUsers({info}, others.Hidden);
  if (others.Users.isEmpty() && !Locks.isEmpty()) {
    QList<struct stat> files;
    for (const QFileInfo& file : QDir(Locks).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
      if (IsEngineFileName(file.fileName()) && ::stat(QFile::encodeName(file.absoluteFilePath()).constData(), &info) == 0)
        files << info;
    others.Users = FileUsers(files, others.Hidden);
    others.OfEngine = true;
  }
  if (others.Users.isEmpty() && !others.Hidden) return look;
  const bool stopped =
      !others.OfEngine &&
      std::any_of(others.Users.begin(), others.Users.end(), [](const TLockHolder& U) { return U.Stopped; });
  if (stopped)
    look.Refusal = LockTableWaitText(database, Locks, others, Words, bounds.First);
  else if (PastBound)
    look.Refusal = LockTableWaitText(database, Locks, others, Words, bounds.Longest);
  else
    look.Notice = QStringLiteral("Het programma wacht op een vergrendeling van %1; zolang kan het %2. Het wacht daarop, "
                                 "ten hoogste %3.")
                      .arg(database.isEmpty() ? QStringLiteral("de database-engine") : NamedInText(database, false),
                           Words.Cannot, SecondsText(bounds.Longest));
  return look;
}

// An open the engine refused: a database file that another process holds
// locked exclusively (a server, an engine on another lock folder) names
// that process, and one this account may not read and write says so; the
// engine gives up at once for both, in English.
void ExplainRefusedOpen(const QString& DatabaseString) {
  if (!IsEmbeddedDatabaseString(DatabaseString)) return;
  const QString database = QFileInfo(DatabaseString).absoluteFilePath();
  const int fd = OpenToLock(database);
  struct stat info {};
  const bool held = fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK && ::fstat(fd, &info) == 0;
  if (fd >= 0) ::close(fd);
  if (held) {
    QString advice;
    const QString holder = HolderText(FindLockHolder(info), advice);
    throw Exception(QStringLiteral("%1 wordt vastgehouden door %2; zolang kan het programma de database niet openen. %3")
                        .arg(Named(database, false), holder, RefusalTail(advice, false)));
  }
  const int access =
      ::faccessat(AT_FDCWD, QFile::encodeName(database).constData(), R_OK | W_OK, AT_EACCESS) == 0 ? 0 : errno;
  if ((access == EACCES || access == EPERM || access == EROFS) &&
      ::stat(QFile::encodeName(database).constData(), &info) == 0)
    throw Exception(DatabaseUnusableText(database, info, access));
}

}  // namespace

namespace {

// One call in the thread that runs it, and its caller's wait for it.
enum TCourse : uint32_t {
  kRuns,
  // Its caller sleeps on the line until the end.
  kWaitedFor,
  kEnded,
  // Its caller gave it up: whoever ends it undoes what it did.
  kLeft,
};

struct TCallState {
  // Where the call is (TCourse): the caller sleeps on this line, and the
  // thread that ends the call wakes it only when it does.
  std::atomic<uint32_t> Course{kRuns};
  // How long the call took, written before its end.
  std::chrono::nanoseconds Took{0};
  // Set by the caller that left the call.
  bool Left = false;
  std::exception_ptr Error;
  std::atomic<pid_t> Tid{0};
  std::function<void()> UndoLeft;
};

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free);

// Sleeps while Word holds Expected, at most Timeout (none: until woken); a
// wake-up without cause is the caller's to look past.
void SleepWhile(std::atomic<uint32_t>& Word, uint32_t Expected, std::chrono::nanoseconds Timeout) {
  timespec bound{};
  if (Timeout.count() > 0) {
    bound.tv_sec = time_t(Timeout.count() / 1000000000);
    bound.tv_nsec = long(Timeout.count() % 1000000000);
  }
  ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&Word), FUTEX_WAIT_PRIVATE, Expected,
            Timeout.count() > 0 ? &bound : nullptr, nullptr, 0);
}

void WakeAll(std::atomic<uint32_t>& Word) {
  ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&Word), FUTEX_WAKE_PRIVATE, std::numeric_limits<int>::max(),
            nullptr, nullptr, 0);
}

// A short call of the work (a statement on the engine in this process, a
// fetch from its cache) ends within some tens of microseconds: its caller
// looks for its end that long on the processor before it sleeps, and the
// connection's thread looks for the next call as long, so that such a call
// costs no sleep and wake-up. On a virtual machine a wake-up on another
// processor costs the process more processor time than the call itself
// (with no spin at all a statement embedded took 2.7 times the processor
// time of the same statement unbounded). Where the spin does not pay, it is
// left out: the caller spins only for a call from a place whose calls
// mostly ended within it (a commit that waits for the disk never does, a
// statement through a server seldom), and the connection's thread only while
// the next calls mostly came within it. A spin that waits for what does
// not come costs its whole length every call. Measured in turns
// (bench_dbbound, one run, the machine busy with other work), against the
// same calls unbounded, a statement embedded, a commit embedded, a
// statement and a commit through a server cost 2.02, 1.59, 1.62 and 1.58
// times the processor time (with 80 microseconds on every call and a
// sleep on a condition variable: 2.07, 1.98, 2.04 and 2.19), and with every
// processor busy 1.20, 1.24, 1.55 and 1.20 times the wall time (1.16,
// 1.29, 2.59 and 1.51). The statement embedded varies most with the load:
// 1.13 to 1.83 in three more runs (1.71 to 1.92 before). The futex alone,
// with both spins at 80 microseconds, changed little (a statement through
// a server 2.19 against 2.34). Ending a spin once it lost the processor
// helped a statement embedded with every processor busy and hurt one
// through a server, and is left out.
//
// Where the connection's thread can be bound to its caller's processor,
// neither spins (a spin there only keeps the other thread off it): the
// caller sleeps, the thread runs the call on that processor and wakes it,
// and no other processor is woken. A call then costs two switches more
// than without the bound: about 3 microseconds for an empty call, about 10
// for a statement through a server, whose thread also waits for the
// network. Measured in turns on the program's actions (bench_acties, both
// turns on one processor, against the same actions unbounded), opening a
// subject window, three "Volgende" and saving a company cost 1.01, 1.02
// and 1.04 times the processor time embedded and 1.01, 1.02 and 1.09
// through a server; a fill of 1,000 case-system messages 1.04 embedded and
// 1.10 to 1.27 through a server (four runs), and 1.12 to 1.21 (three runs)
// once each message made 27 calls instead of 34. With every processor busy
// the wall times were within 1.02. Leaving out the spins only where both
// threads happened to share a processor, without binding, measured as the
// spins. On single calls (bench_dbbound, likewise) a statement and a
// commit embedded, a statement and a commit through a server cost 1.07,
// 1.06, 1.18 and 1.14 times the processor time. A batch thread (which a
// wake-up does not let take the processor at once) cost through a server
// as little processor time, but with every processor busy each answer of
// the server waited for the running program's turn to end: opening a
// subject window took 5.9 times as long.
constexpr std::chrono::microseconds kCallerSpin{80};
constexpr std::chrono::microseconds kWorkerSpin{80};

template <typename Ready>
bool SpinFor(std::chrono::nanoseconds Spin, const Ready& IsReady) {
  if (IsReady()) return true;
  if (Spin.count() <= 0) return false;
  const auto start = std::chrono::steady_clock::now();
  while (!IsReady()) {
    if (std::chrono::steady_clock::now() - start >= Spin) return false;
    __builtin_ia32_pause();
  }
  return true;
}

// The last eight answers to "did it come within the spin?": a spin is
// worth it while most did.
struct TSpinHistory {
  uint8_t Bits = 0xff;
  void Note(bool Within) { Bits = uint8_t((Bits << 1) | (Within ? 1 : 0)); }
  bool Worth() const { return __builtin_popcount(Bits) >= 4; }
};

// The calling thread's id, asked of the kernel once per thread: every call
// of the work looks at it.
pid_t ThisThread() {
  thread_local const pid_t tid = ::gettid();
  return tid;
}

// Runs the call in the thread that is to run it; true when its caller had
// left it meanwhile.
bool RunCall(TCallState& State, const std::function<void()>& Call) {
  // Written only when another thread runs it: the caller looks at this line
  // while it waits.
  if (State.Tid.load(std::memory_order_relaxed) != ThisThread()) State.Tid = ThisThread();
  const auto start = std::chrono::steady_clock::now();
  try {
    Call();
  } catch (...) {
    State.Error = std::current_exception();
  }
  State.Took = std::chrono::steady_clock::now() - start;
  const uint32_t was = State.Course.exchange(kEnded, std::memory_order_acq_rel);
  if (was == kLeft) {
    // Nobody waits for it any more: what it did is undone.
    if (!State.Error && State.UndoLeft) try {
        State.UndoLeft();
      } catch (...) {
      }
    --gCallsLeft;
    return true;
  }
  if (was == kWaitedFor) WakeAll(State.Course);
  return false;
}

// The refusal of a call whose server answers a probe of its own but not
// the call, and no longer works on it: the connection was lost on the way
// (a network device that forgot it, packets lost), which the connection
// itself may not notice for many minutes.
QString LostOnTheWayText(const QString& DatabaseString, const TCallWords& Words) {
  return QStringLiteral("De databaseserver %1 antwoordt, maar op deze vraag van het programma kwam langer dan %2 geen "
                        "antwoord, en de server werkt er niet meer aan: de verbinding met de server is onderweg "
                        "verloren gegaan (bijvoorbeeld doordat het netwerk een verbinding vergat die lang niets deed). "
                        "Het programma kan zolang %3. %4")
      .arg(ServerOf(DatabaseString), SecondsText(WaitBounds().Longest), Words.Cannot,
           RefusalTail(QStringLiteral("Ga na of het netwerk naar de server goed werkt, of vraag het de beheerder"),
                       Words.Ending));
}

// What a wait says while the server works on the call (a large report, a
// commit of much work): it goes on as long as that takes, and the user may
// end the program.
QString ServerWorksText(const QString& DatabaseString, const TCallWords& Words) {
  return QStringLiteral("De databaseserver %1 werkt nog aan deze vraag van het programma (bijvoorbeeld een groot "
                        "overzicht of het vastleggen van veel werk): het programma wacht daarop zolang dat duurt, en kan zolang %2. Wilt u niet "
                        "wachten, beëindig het programma dan; wat vastgelegd is, blijft bewaard.")
      .arg(ServerOf(DatabaseString), Words.Cannot);
}

// Waits for a call running in another thread within the bounds (see
// CallWithinBound): empty once it finished, else the refusal, with the
// call left waiting (State.Left) unless shutting the server's sockets
// (Unstick, for a server) ended it. A server that answers a probe of its
// own is asked past the bound, through WorkCheck, whether it still works
// on the call: only then is the call waited for longer.
QString AwaitCall(TEngineCall What, const QString& DatabaseString, TCallState& State,
                  const std::function<void()>& Unstick, const std::function<int()>& WorkCheck,
                  std::chrono::nanoseconds Spin) {
  const auto ended = [&] { return State.Course.load(std::memory_order_acquire) == kEnded; };
  // Most short calls end while their caller spins: nothing more is asked then.
  if (SpinFor(Spin, ended)) return QString();
  uint32_t running = kRuns;
  if (!State.Course.compare_exchange_strong(running, kWaitedFor)) return QString();
  QElapsedTimer waited;
  waited.start();
  // Sleeps until the end, at most Timeout; whether the call ended.
  const auto sleepFor = [&](std::chrono::milliseconds Timeout) {
    const auto until = std::chrono::steady_clock::now() + Timeout;
    for (std::chrono::nanoseconds left = Timeout; !ended(); left = until - std::chrono::steady_clock::now()) {
      if (left.count() <= 0) return false;
      SleepWhile(State.Course, kWaitedFor, left);
    }
    return true;
  };
  // The engine and the client are looked at in short steps. Most calls end
  // within the first: what the looks need is made only after it.
  constexpr std::chrono::milliseconds kLookStep{50};
  if (sleepFor(kLookStep)) return QString();
  const TCallWords words = WordsOf(What);
  const TWaitBounds& bounds = WaitBounds();
  QDeadlineTimer nextLook = DeadlineFromStart(qint64(bounds.First) * 1000, waited.elapsed());
  // When the server is next asked whether it works on the call.
  QDeadlineTimer nextAsk = DeadlineFromStart(qint64(bounds.Longest) * 1000, waited.elapsed());
  bool lookedAtBound = false;
  QString said;
  TServerSeen seen = TServerSeen::kNotYet;
  const bool embedded = IsEmbeddedDatabaseString(DatabaseString);
  const QString locks = embedded ? qEnvironmentVariable("FIREBIRD_LOCK") : QString();
  for (bool first = true; first || !sleepFor(kLookStep); first = false) {
    LookAtEndingSignal(waited, [&] { return WaitingFor(DatabaseString, locks, words, seen); });
    TLook look;
    const bool pastBound = waited.elapsed() >= qint64(bounds.Longest) * 1000;
    if (nextLook.hasExpired() || (pastBound && !lookedAtBound)) {
      // Twice a second, and once more at the bound.
      lookedAtBound = pastBound;
      nextLook.setRemainingTime(500);
      look = LookAtWait(What, DatabaseString, locks, words, pastBound, State.Tid);
      if (look.ServerAnswers) {
        if (seen != TServerSeen::kWorks) seen = TServerSeen::kAnswers;
        if (pastBound && nextAsk.hasExpired()) {
          if ((WorkCheck ? WorkCheck() : -1) == 1) {
            seen = TServerSeen::kWorks;
            nextAsk.setRemainingTime(qint64(bounds.Longest) * 1000);
          } else {
            look.Refusal = LostOnTheWayText(DatabaseString, words);
          }
        }
        if (seen == TServerSeen::kWorks) look.Notice = ServerWorksText(DatabaseString, words);
      } else if (!embedded) {
        seen = TServerSeen::kSilent;
      }
      if (look.Refusal.isEmpty() && !look.Notice.isEmpty() && look.Notice != said) {
        Say(look.Notice);
        said = look.Notice;
      }
    }
    // A call whose answer came while the wait looked stands (a commit the
    // server made is made): its sockets are not shut under it.
    if (ended()) break;
    if (look.Refusal.isEmpty()) continue;
    // The call ends with its connection's sockets, in a moment; what it met
    // then (a part of it may have got through) is the refusal's.
    if (Unstick) {
      Unstick();
      sleepFor(std::chrono::seconds(2));
    }
    // Counted before it is left, so that the count never dips below.
    ++gCallsLeft;
    uint32_t waiting = kWaitedFor;
    State.Left = State.Course.compare_exchange_strong(waiting, kLeft, std::memory_order_acq_rel);
    if (!State.Left) --gCallsLeft;
    if (!said.isEmpty()) Say(QString());
    // A close has nobody to show it to: the program ends after it. The
    // work's refusal is said by the connection it gives up.
    if (words.Ending && What != TEngineCall::kWork) Say(look.Refusal);
    return look.Refusal;
  }
  if (!said.isEmpty()) Say(QString());
  return QString();
}

}  // namespace

void CallWithinBound(TEngineCall What, const QString& DatabaseString, const std::function<void()>& Call,
                     const std::function<void()>& UndoLeft) {
  const auto state = std::make_shared<TCallState>();
  state->UndoLeft = UndoLeft;
  std::thread calling([state, Call] { RunCall(*state, Call); });
  const QString refusal = AwaitCall(What, DatabaseString, *state, {}, {}, kCallerSpin);
  if (!refusal.isEmpty()) {
    calling.detach();
    throw EEngineCallLeft(refusal);
  }
  calling.join();
  if (!state->Error) return;
  if (What == TEngineCall::kOpen) ExplainRefusedOpen(DatabaseString);
  std::rethrow_exception(state->Error);
}

// --- The calls of a connection's work ---------------------------------------

namespace {

std::atomic<bool> gUnbounded{false};

// The host and port of a server's connection string.
bool ServerAddress(const QString& DatabaseString, QByteArray& Host, QByteArray& Port) {
  if (IsEmbeddedDatabaseString(DatabaseString)) return false;
  QString server = ServerOf(DatabaseString);
  if (server.startsWith(QLatin1String("inet://"))) server = server.mid(7);
  const qsizetype slash = server.indexOf(QLatin1Char('/'));
  Host = (slash < 0 ? server : server.left(slash)).toUtf8();
  Port = slash < 0 ? QByteArray("3050") : server.mid(slash + 1).toUtf8();
  if (Host.startsWith('[') && Host.endsWith(']')) Host = Host.mid(1, Host.size() - 2);
  return !Host.isEmpty();
}

QList<QByteArray> ServerSocketAddresses(const QString& DatabaseString) {
  QByteArray host, port;
  QList<QByteArray> found;
  if (!ServerAddress(DatabaseString, host, port)) return found;
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (::getaddrinfo(host.constData(), port.constData(), &hints, &list) != 0) return found;
  for (addrinfo* a = list; a; a = a->ai_next)
    found << QByteArray(reinterpret_cast<const char*>(a->ai_addr), int(a->ai_addrlen));
  ::freeaddrinfo(list);
  return found;
}

// The first packet of the server's protocol (a connect request): any
// server answers it at once, from its own listening thread.
QByteArray ConnectRequest() {
  QByteArray packet;
  const auto put = [&](quint32 V) {
    const char bytes[4] = {char(V >> 24), char(V >> 16), char(V >> 8), char(V)};
    packet.append(bytes, 4);
  };
  const QByteArray file("probe");
  put(1);   // op_connect
  put(19);  // op_attach
  put(3);   // the connect version
  put(1);   // generic architecture
  put(quint32(file.size()));
  packet.append(file);
  while (packet.size() % 4) packet.append('\0');
  put(1);  // one protocol offered
  put(0);  // no user identification
  for (const quint32 v : {10u, 1u, 2u, 5u, 2u}) put(v);  // protocol 10, generic, rpc to lazy, weight
  return packet;
}

QList<int> ServerSockets(const QString& DatabaseString);

// Shuts every socket of this process that is connected to the server: a
// call waiting on it then ends at once with a lost connection.
void ShutServerSockets(const QString& DatabaseString) {
  for (const int fd : ServerSockets(DatabaseString)) ::shutdown(fd, SHUT_RDWR);
}

// Every socket of this process connected to the server of the string.
QList<int> ServerSockets(const QString& DatabaseString) {
  QList<int> sockets;
  const QList<QByteArray> addresses = ServerSocketAddresses(DatabaseString);
  if (addresses.isEmpty()) return sockets;
  QDir fds(QStringLiteral("/proc/self/fd"));
  for (const QString& name : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
    bool ok = false;
    const int fd = name.toInt(&ok);
    if (!ok) continue;
    char target[64] = {};
    const ssize_t link = ::readlink(QFile::encodeName(fds.filePath(name)).constData(), target, sizeof target - 1);
    if (link <= 0 || !QByteArray(target, int(link)).startsWith("socket:")) continue;
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) continue;
    if (addresses.contains(QByteArray(reinterpret_cast<const char*>(&peer), int(length)))) sockets << fd;
  }
  return sockets;
}

}  // namespace

int GuardServerSockets(const QString& DatabaseString) {
  const TWaitBounds& bounds = WaitBounds();
  // Probes from the first seconds of quiet on, so that the last one fails
  // by the bound; the user timeout ends the connection there in any case.
  const int idle = qMax(1, bounds.First);
  const int interval = qMax(1, qMin(5, (bounds.Longest - idle) / 3));
  const int count = qMax(1, (bounds.Longest - idle) / interval);
  const unsigned int userTimeout = unsigned(bounds.Longest) * 1000u;
  const int on = 1;
  int set = 0;
  for (const int fd : ServerSockets(DatabaseString)) {
    const bool ok = ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) == 0 &&
                    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle) == 0 &&
                    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval) == 0 &&
                    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count) == 0 &&
                    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout) == 0;
    if (ok) ++set;
  }
  return set;
}

bool ServerAnswers(const QString& DatabaseString, int Ms) {
  QElapsedTimer timer;
  timer.start();
  const QByteArray request = ConnectRequest();
  for (const QByteArray& address : ServerSocketAddresses(DatabaseString)) {
    const auto* to = reinterpret_cast<const sockaddr*>(address.constData());
    const int fd = ::socket(to->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    if (::connect(fd, to, socklen_t(address.size())) != 0 && errno != EINPROGRESS) continue;
    // Waits in short steps: an ending signal ends the wait at once.
    const auto ready = [&](short Events) {
      pollfd polled{fd, Events, 0};
      while (timer.elapsed() < Ms && EndingSignal() == 0) {
        const int got = ::poll(&polled, 1, int(qMin<qint64>(100, qMax<qint64>(1, Ms - timer.elapsed()))));
        if (got == 1) return (polled.revents & Events) != 0 || Events == POLLIN;
        if (got < 0 && errno != EINTR) return false;
      }
      return false;
    };
    if (!ready(POLLOUT)) continue;
    if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size()) continue;
    // Any answer, a refusal or a close too, is the server's.
    return ready(POLLIN);
  }
  return false;
}

// The connection's thread and the hand-over of its calls. A call's caller
// and this thread pass it and its end through a line each (Job, and the
// state's Course), without a lock or an allocation per call: on a virtual
// machine every line that changes processor costs, and a lock, a shared
// pointer's count and an allocation each moved some per call (with them a
// call of the engine cost 1.15 times the bare call, without them 1.07).
struct TBoundCalls::TWorker {
  explicit TWorker(const QString& DatabaseString) {
    if (!IsEmbeddedDatabaseString(DatabaseString))
      Unstick = [DatabaseString] { ShutServerSockets(DatabaseString); };
  }
  // 1 while the thread sleeps on it: a caller that hands a call over (or
  // the end) sets it to 0 and wakes the thread.
  std::atomic<uint32_t> Sleeping{0};
  std::atomic<bool> Quit{false};
  // The call handed over; the caller keeps the function until its end, or
  // for good when it is left (the program ends without unwinding it).
  alignas(64) std::atomic<const std::function<void()>*> Job{nullptr};
  // One call at a time: the state is the next call's once the last ended.
  alignas(64) std::shared_ptr<TCallState> State = std::make_shared<TCallState>();
  // For a server: shuts the connection's sockets, which ends a call.
  std::function<void()> Unstick;
  std::atomic<pid_t> Tid{0};
  std::thread Thread;
  // The processor the caller was last seen on, and whether this thread is
  // bound to it (then neither spins).
  int CallerCpu = -1;
  std::atomic<bool> SameCpu{false};
  // Whether the calls of each place ended within the caller's spin (the
  // caller's own): a statement often does, a commit that waits for the
  // disk never.
  struct TPlace {
    const std::type_info* Type = nullptr;
    TSpinHistory Ended;
  };
  std::array<TPlace, 16> Places;
  TSpinHistory& PlaceOf(const std::function<void()>& Call) {
    const std::type_info* type = &Call.target_type();
    TPlace& place = Places[(reinterpret_cast<std::uintptr_t>(type) >> 4) % Places.size()];
    if (place.Type != type) place = TPlace{type, {}};
    return place.Ended;
  }
};

namespace {

// Wakes the connection's thread should it sleep.
void WakeWorker(std::atomic<uint32_t>& Sleeping) {
  if (Sleeping.load() == 1 && Sleeping.exchange(0) == 1) WakeAll(Sleeping);
}

}  // namespace

TBoundCalls::TBoundCalls(QString DatabaseString) : FDatabaseString(std::move(DatabaseString)) {}

TBoundCalls::~TBoundCalls() {
  if (!FWorker) return;
  FWorker->Quit = true;
  WakeWorker(FWorker->Sleeping);
  if (FWorker->Thread.joinable()) FWorker->Thread.join();
}

void TBoundCalls::SetUnbounded(bool Value) { gUnbounded = Value; }

void TBoundCalls::Run(const std::function<void()>& Call) {
  if (gUnbounded || (FWorker && FWorker->Tid == ThisThread())) {
    Call();
    return;
  }
  if (!FWorker) {
    FWorker = std::make_shared<TWorker>(FDatabaseString);
    // The thread holds the worker: one left in the engine outlives this.
    FWorker->Thread = std::thread([worker = FWorker] {
      worker->Tid = ThisThread();
      // Whether the next call came within this thread's spin.
      TSpinHistory gaps;
      const auto handed = [&] { return worker->Job.load(std::memory_order_acquire) != nullptr; };
      for (;;) {
        // The next call of the work often follows at once.
        const bool spin = gaps.Worth() && !worker->SameCpu.load(std::memory_order_relaxed);
        bool within = SpinFor(spin ? std::chrono::nanoseconds(kWorkerSpin) : std::chrono::nanoseconds(0), handed);
        const std::function<void()>* call = worker->Job.exchange(nullptr);
        const auto idle = std::chrono::steady_clock::now();
        while (!call) {
          // Said before the last look: a caller that hands a call over
          // after it wakes this thread.
          worker->Sleeping.store(1);
          call = worker->Job.exchange(nullptr);
          if (call) break;
          if (worker->Quit.load()) return;
          SleepWhile(worker->Sleeping, 1, std::chrono::nanoseconds(0));
          call = worker->Job.exchange(nullptr);
        }
        worker->Sleeping.store(0, std::memory_order_relaxed);
        if (!within && !spin) within = std::chrono::steady_clock::now() - idle < kWorkerSpin;
        gaps.Note(within);
        if (RunCall(*worker->State, *call)) return;
      }
    });
  }
  // The connection's thread follows its caller to the caller's processor
  // (seldom: a window's thread rarely moves). Where it may not run there,
  // it stays where it is and the spins stand.
  const int cpu = ::sched_getcpu();
  if (cpu != FWorker->CallerCpu) {
    FWorker->CallerCpu = cpu;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (cpu >= 0) CPU_SET(cpu, &set);
    FWorker->SameCpu.store(cpu >= 0 && ::pthread_setaffinity_np(FWorker->Thread.native_handle(), sizeof set, &set) == 0,
                           std::memory_order_relaxed);
  }
  const bool sameCpu = FWorker->SameCpu.load(std::memory_order_relaxed);
  TCallState& state = *FWorker->State;
  state.Error = nullptr;
  state.Course.store(kRuns, std::memory_order_relaxed);
  FWorker->Job.store(&Call);
  WakeWorker(FWorker->Sleeping);
  TSpinHistory& place = FWorker->PlaceOf(Call);
  const QString refusal = AwaitCall(TEngineCall::kWork, FDatabaseString, state, FWorker->Unstick, FWorkCheck,
                                    place.Worth() && !sameCpu ? std::chrono::nanoseconds(kCallerSpin)
                                                  : std::chrono::nanoseconds(0));
  if (!refusal.isEmpty()) {
    if (state.Left) {
      // Left in the engine with what the call uses: the thread ends when it
      // gets through, if ever.
      FStuck = true;
      FWorker->Thread.detach();
      FWorker.reset();
    }
    throw EEngineCallLeft(refusal);
  }
  place.Note(state.Took <= kCallerSpin);
  if (state.Error) std::rethrow_exception(state.Error);
}

bool EngineStuck() { return gCallsLeft > 0; }

QDeadlineTimer DeadlineFromStart(qint64 Ms, qint64 Elapsed) { return QDeadlineTimer(qMax<qint64>(0, Ms - Elapsed)); }

void ReleaseLockSpace(int CachePages) {
  std::lock_guard<std::mutex> guard(gLockBytesMutex);
  gLockBytes -= LockBytes(CachePages);
  if (gLockRecord >= 0) WriteLockRecord(QFileInfo(gLockRecordPath).path(), gLockBytes);
}

bool IsEmbeddedDatabaseString(const QString& databaseString) {
  return databaseString.startsWith(QLatin1Char('/')) || !databaseString.contains(QLatin1Char(':'));
}

Firebird::IMaster* FbMaster() {
  gClientUsed = true;
  return Firebird::fb_get_master_interface();
}

namespace {

// Runs a block of client calls on a status object of its own, turning their
// failures into EFbError.
template <typename F>
void EngineCall(F&& Block) {
  using namespace Firebird;
  IStatus* raw = FbMaster()->getStatus();
  ThrowStatusWrapper status(raw);
  try {
    Block(&status);
  } catch (const FbException& e) {
    try {
      RaiseFbError(e.getStatus());
    } catch (...) {
      raw->dispose();
      throw;
    }
  }
  raw->dispose();
}

// Creates or attaches a database with the given parameter block entries and
// detaches again, each within its bound; raises EFbError on failure.
void AttachAndDetach(const QString& databaseString, const QString& userName, const QString& password, bool create,
                     const std::function<void(Firebird::ThrowStatusWrapper&, Firebird::IXpbBuilder*)>& moreParameters) {
  using namespace Firebird;
  // Making a database maps the engine's lock table as opening one does.
  ReserveDiskSpace(databaseString, TLockSpaceStage::kBeforeAttach);
  QByteArray parameters;
  EngineCall([&](ThrowStatusWrapper* status) {
    IXpbBuilder* dpb = FbMaster()->getUtilInterface()->getXpbBuilder(status, IXpbBuilder::DPB, nullptr, 0);
    try {
      const QByteArray user = (userName.isEmpty() ? QStringLiteral("SYSDBA") : userName).toUtf8();
      dpb->insertString(status, isc_dpb_user_name, user.constData());
      if (!password.isEmpty()) dpb->insertString(status, isc_dpb_password, password.toUtf8().constData());
      moreParameters(*status, dpb);
      if (IsEmbeddedDatabaseString(databaseString)) dpb->insertString(status, isc_dpb_config, "Providers=Engine12");
      parameters = QByteArray(reinterpret_cast<const char*>(dpb->getBuffer(status)), int(dpb->getBufferLength(status)));
    } catch (...) {
      dpb->dispose();
      throw;
    }
    dpb->dispose();
  });
  // Copies: a call left waiting in the engine may outlive this one.
  const QByteArray path = QFile::encodeName(databaseString);
  const auto attached = std::make_shared<IAttachment*>(nullptr);
  const auto detach = [](IAttachment* Attachment) {
    EngineCall([&](ThrowStatusWrapper* status) {
      try {
        Attachment->detach(status);
      } catch (...) {
        Attachment->release();
        throw;
      }
    });
  };
  CallWithinBound(
      create ? TEngineCall::kCreate : TEngineCall::kOpen, databaseString,
      [attached, path, parameters, create] {
        EngineCall([&](ThrowStatusWrapper* status) {
          IProvider* provider = FbMaster()->getDispatcher();
          const auto length = unsigned(parameters.size());
          const auto buffer = reinterpret_cast<const unsigned char*>(parameters.constData());
          try {
            *attached = create ? provider->createDatabase(status, path.constData(), length, buffer)
                               : provider->attachDatabase(status, path.constData(), length, buffer);
          } catch (...) {
            provider->release();
            throw;
          }
          provider->release();
        });
      },
      [attached, detach] { detach(*attached); });
  IAttachment* attachment = *attached;
  CallWithinBound(TEngineCall::kClose, databaseString, [attachment, detach] { detach(attachment); });
}

}  // namespace

void CreateFirebirdDatabase(const QString& databaseString, const QString& userName, const QString& password,
                            bool forcedWrites) {
  AttachAndDetach(databaseString, userName, password, true,
                  [forcedWrites](Firebird::ThrowStatusWrapper& status, Firebird::IXpbBuilder* dpb) {
                    dpb->insertString(&status, isc_dpb_set_db_charset, "UTF8");
                    dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
                    dpb->insertInt(&status, isc_dpb_page_size, 16384);
                    dpb->insertInt(&status, isc_dpb_sql_dialect, 3);
                    // Without forced writes the engine leaves flushing to the
                    // system: much faster to fill, for a file that is thrown
                    // away or flushed as a whole before it is used.
                    if (!forcedWrites) dpb->insertInt(&status, isc_dpb_force_write, 0);
                  });
}

void SwitchOnForcedWrites(const QString& databaseString, const QString& userName, const QString& password) {
  AttachAndDetach(databaseString, userName, password, false,
                  [](Firebird::ThrowStatusWrapper& status, Firebird::IXpbBuilder* dpb) {
                    dpb->insertInt(&status, isc_dpb_force_write, 1);
                  });
}

namespace {

// The first words of isql commands that are no SQL for the server.
bool IsIsqlCommand(const QString& statement) {
  const QStringList words = statement.simplified().toUpper().split(QLatin1Char(' '));
  const QString first = words.value(0);
  const QString second = words.value(1);
  if (first == QLatin1String("SET"))
    return second != QLatin1String("GENERATOR") && second != QLatin1String("STATISTICS") &&
           second != QLatin1String("TRANSACTION");
  if (first == QLatin1String("CONNECT") || first == QLatin1String("INPUT") ||
      first == QLatin1String("OUTPUT") || first == QLatin1String("SHOW"))
    return true;
  return first == QLatin1String("CREATE") &&
         (second == QLatin1String("DATABASE") || second == QLatin1String("SCHEMA"));
}

}  // namespace

QStringList SplitSqlScript(const QString& script) {
  QStringList statements;
  QString terminator = QStringLiteral(";");
  QString current;
  const qsizetype n = script.size();
  auto finish = [&] {
    const QString statement = current.trimmed();
    current.clear();
    if (statement.isEmpty()) return;
    const QStringList words = statement.simplified().split(QLatin1Char(' '));
    if (words.size() == 3 && words[0].compare(QLatin1String("SET"), Qt::CaseInsensitive) == 0 &&
        words[1].compare(QLatin1String("TERM"), Qt::CaseInsensitive) == 0) {
      terminator = words[2];
      return;
    }
    if (!IsIsqlCommand(statement)) statements << statement;
  };
  for (qsizetype i = 0; i < n;) {
    const QChar c = script.at(i);
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      qsizetype j = i + 1;
      while (j < n && script.at(j) != c) ++j;
      current += script.mid(i, j + 1 - i);
      i = j + 1;
    } else if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
      const qsizetype j = script.indexOf(QLatin1Char('\n'), i);
      i = j < 0 ? n : j;
    } else if (c == QLatin1Char('/') && i + 1 < n && script.at(i + 1) == QLatin1Char('*')) {
      const qsizetype j = script.indexOf(QLatin1String("*/"), i + 2);
      i = j < 0 ? n : j + 2;
      current += QLatin1Char(' ');
    } else if (QStringView(script).mid(i).startsWith(terminator, Qt::CaseInsensitive)) {
      i += terminator.size();
      finish();
    } else {
      current += c;
      ++i;
    }
  }
  finish();
  return statements;
}

namespace {

// Rows going in, changed or removed: statements that need no commit of their
// own. Anything else (definitions above all) is committed by itself.
bool ChangesRowsOnly(const QString& statement) {
  const QStringView text = QStringView(statement).trimmed();
  for (const char* word : {"INSERT", "UPDATE", "DELETE", "MERGE"}) {
    const QLatin1String keyword(word);
    if (text.startsWith(keyword, Qt::CaseInsensitive) &&
        (text.size() == keyword.size() || text.at(keyword.size()).isSpace()))
      return true;
  }
  return false;
}

}  // namespace

void ExecuteSqlScript(TFbBaseDatabase& database, const QString& script) {
  // Rows that follow each other go in under one commit: a commit per row
  // made filling a new database several times slower. A definition still
  // stands alone, as a table must be committed before rows can go into it.
  bool pending = false;
  try {
    for (const QString& statement : SplitSqlScript(script)) {
      const QString word = statement.simplified().toUpper();
      if (word == QLatin1String("COMMIT") || word == QLatin1String("COMMIT WORK")) {
        database.CommitRetaining();
        pending = false;
        continue;
      }
      const bool rows = ChangesRowsOnly(statement);
      if (!rows && pending) {
        database.CommitRetaining();
        pending = false;
      }
      database.ExecuteSQLStatement(statement);
      if (rows)
        pending = true;
      else
        database.CommitRetaining();
    }
  } catch (...) {
    // What ran before the failing statement stays committed, as when every
    // statement was committed by itself.
    if (pending) {
      try {
        database.CommitRetaining();
      } catch (...) {
      }
    }
    throw;
  }
  if (pending) database.CommitRetaining();
}

void ShutdownFirebird() {
  static std::once_flag once;
  std::call_once(once, [] {
    // A call left waiting in the engine holds it: stopping it would wait too.
    if (!gClientUsed || EngineStuck()) return;
    try {
      CallWithinBound(TEngineCall::kStop, QString(), [] {
        using namespace Firebird;
        IMaster* master = fb_get_master_interface();
        IStatus* rawStatus = master->getStatus();
        ThrowStatusWrapper status(rawStatus);
        IProvider* provider = master->getDispatcher();
        try {
          // Throws when the engine never started; nothing is left to stop then.
          provider->shutdown(&status, 0, fb_shutrsn_app_stopped);
        } catch (const FbException&) {
        }
        provider->release();
        rawStatus->dispose();
      });
    } catch (const EEngineCallLeft&) {
      // Said; the program ends without the engine.
      return;
    }
    std::lock_guard<std::mutex> guard(gLockBytesMutex);
    if (gLockRecord < 0) return;
    // Removed while still locked: no process sees it under its name unlocked.
    ::unlink(QFile::encodeName(gLockRecordPath).constData());
    ::close(gLockRecord);
    gLockRecord = -1;
  });
}
