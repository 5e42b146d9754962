#include "uFbEmbedded.h"

#include <functional>

#include <firebird/Interface.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <atomic>
#include <cerrno>
#include <mutex>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "uFbBaseDatabase.h"

namespace {

std::atomic<bool> gClientUsed{false};
std::mutex gSetupMutex;
QString gPreparedFolder;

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

void EnsureFolder(const QString& folder) {
  if (!QDir().mkpath(folder)) throw Exception(QStringLiteral("Could not create path %1.").arg(folder));
}

// Writes the file only when its content differs, atomically, so that a second
// process preparing the same folder never reads half a file.
void WriteFileIfChanged(const QString& path, const QByteArray& content) {
  QFile existing(path);
  if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content) return;
  existing.close();
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
    throw Exception(QStringLiteral("Could not write %1: %2").arg(path, file.errorString()));
}

void EnsureSymlink(const QString& link, const QString& target) {
  const QFileInfo info(link);
  if (info.isSymLink() && info.symLinkTarget() == QFileInfo(target).absoluteFilePath()) return;
  if (info.exists() || info.isSymLink()) QFile::remove(link);
  if (!QFile::link(target, link) && QFileInfo(link).symLinkTarget() != QFileInfo(target).absoluteFilePath())
    throw Exception(QStringLiteral("Could not link %1 to %2.").arg(link, target));
}

// The engine loads character sets from intl/ relative to the folder named by
// FIREBIRD and refuses links there, so intl/ is copied (links resolved).
void CopyFolder(const QString& from, const QString& to) {
  EnsureFolder(to);
  const QFileInfoList entries =
      QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const QFileInfo& entry : entries) {
    const QString target = to + QLatin1Char('/') + entry.fileName();
    if (entry.isDir()) {
      CopyFolder(entry.absoluteFilePath(), target);
      continue;
    }
    const QString source = entry.canonicalFilePath();
    if (source.isEmpty()) continue;  // a dangling link
    const QFileInfo existing(target);
    if (existing.exists() && !existing.isSymLink() && existing.size() == QFileInfo(source).size()) continue;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
      throw Exception(QStringLiteral("Could not read %1: %2").arg(source, in.errorString()));
    if (existing.isSymLink()) QFile::remove(target);
    WriteFileIfChanged(target, in.readAll());
  }
}

}  // namespace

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
  const QString data = CleanPath(dataFolder);
  if (data == gPreparedFolder) return;
  if (gClientUsed)
    throw Exception(QStringLiteral("The Firebird client library is already in use; "
                                   "it cannot be prepared for %1 any more.")
                        .arg(data));

  const QString install = FirebirdInstallFolder();
  if (install.isEmpty())
    throw Exception(QStringLiteral("No Firebird installation found (package firebird3.0-server-core)."));

  const QString config = data + QStringLiteral("/firebird");
  const QString locks = data + QStringLiteral("/firebird-lock");
  EnsureFolder(config);
  EnsureFolder(locks);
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

QString SizeText(qint64 bytes) {
  if (bytes >= 1024 * 1024) return QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
  return QStringLiteral("%1 kB").arg(bytes / 1024);
}

[[noreturn]] void RaiseDiskFull(const QString& folder, qint64 available) {
  throw EDiskFull(QStringLiteral("Te weinig vrije schijfruimte in de map %1: %2 vrij, ten minste %3 nodig. Maak ruimte "
                                 "vrij en start het programma opnieuw.")
                      .arg(QDir::toNativeSeparators(folder), SizeText(available), SizeText(kMinFreeDiskSpace)));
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

// What the embedded connections this process holds open may come to take
// in the engine's lock table. Every process on one lock folder shares its
// lock table, so each keeps its own figure in a small record there (see
// WriteLockRecord) and reserves room for the sum of all of them.
std::mutex gLockBytesMutex;
qint64 gLockBytes = 0;
int gLockRecord = -1;
QString gLockRecordPath;

constexpr char kLockRecordPrefix[] = "calvane_lockroom.";
constexpr int kLockRecordSize = 20;

qint64 LockBytes(int CachePages) { return CachePages * kLockBytesPerCachePage + kLockBytesPerConnection; }

bool IsDiskFull(int error) { return error == ENOSPC || error == EDQUOT; }

// Puts Bytes in this process's record "calvane_lockroom.<pid>" in the lock
// folder, made on first use and overwritten in place (a fixed-size number),
// so that lowering it never needs a new block. False only when the disk is
// full; a folder where the record cannot be made (another user's) is left
// as it is: the engine sees to it.
bool WriteLockRecord(const QString& locks, qint64 Bytes) {
  const QString path = locks + QLatin1Char('/') + QLatin1String(kLockRecordPrefix) + QString::number(::getpid());
  if (gLockRecord < 0 || gLockRecordPath != path) {
    if (gLockRecord >= 0) ::close(gLockRecord);
    gLockRecordPath = path;
    gLockRecord = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (gLockRecord < 0) return !IsDiskFull(errno);
  }
  const QByteArray text = QByteArray::number(Bytes).rightJustified(kLockRecordSize - 1, '0') + '\n';
  return ::pwrite(gLockRecord, text.constData(), kLockRecordSize, 0) == kLockRecordSize || !IsDiskFull(errno);
}

// The sum of the other processes' records among Files. A record whose
// process has ended is removed.
qint64 OtherProcessesLockBytes(const QFileInfoList& Files) {
  qint64 sum = 0;
  for (const QFileInfo& file : Files) {
    if (!file.fileName().startsWith(QLatin1String(kLockRecordPrefix))) continue;
    bool ok = false;
    const qint64 pid = file.fileName().mid(int(sizeof kLockRecordPrefix) - 1).toLongLong(&ok);
    if (!ok || pid <= 0 || pid == ::getpid()) continue;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) {
      QFile::remove(file.absoluteFilePath());
      continue;
    }
    QFile record(file.absoluteFilePath());
    if (record.open(QIODevice::ReadOnly)) sum += qMax(qint64(0), record.read(kLockRecordSize).trimmed().toLongLong());
  }
  return sum;
}

// Gives every block of the file to it now (a file made by ftruncate has
// none until a page is written) and, for the lock table, blocks past its end
// up to Reach and at least one growth step, without changing its size, for
// the engine to grow the file into. False only when the disk is full.
bool AllocateFile(const QString& path, bool LockTable, qint64 Reach) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return true;  // another user's file: the engine sees to it
  struct stat info {};
  int result = 0;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    bool whole = qint64(info.st_blocks) * 512 < qint64(info.st_size);
    if (LockTable) {
      // Blocks past the end stay with the file when the engine's ftruncate
      // later makes it longer (ext4, xfs, tmpfs).
      const qint64 length = qMax(qint64(info.st_size) + kLockTableStep, Reach);
      result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) == 0 ? 0 : errno;
      if (result == EOPNOTSUPP || result == ENOSYS)
        result = 0;
      else
        whole = false;
    }
    if (whole) result = ::posix_fallocate(fd, 0, info.st_size);
  }
  ::close(fd);
  return result != ENOSPC && result != EDQUOT;
}

}  // namespace

void ReserveDiskSpace(const QString& databaseString, TLockSpaceStage Stage, int CachePages) {
  if (!IsEmbeddedDatabaseString(databaseString)) return;
  const QString locks = qEnvironmentVariable("FIREBIRD_LOCK");
  if (Stage == TLockSpaceStage::kBeforeAttach) {
    if (locks.isEmpty()) return;
    CheckFreeSpace(locks);
    CheckFreeSpace(QFileInfo(databaseString).absolutePath());
    return;
  }
  std::lock_guard<std::mutex> guard(gLockBytesMutex);
  gLockBytes += LockBytes(CachePages);
  if (locks.isEmpty()) return;
  const auto refuse = [&] {
    gLockBytes -= LockBytes(CachePages);
    WriteLockRecord(locks, gLockBytes);
    RaiseDiskFull(locks, FreeSpace(locks));
  };
  // The record is written before the folder is read: of two processes
  // reserving at once, the later reader counts the other's connections.
  if (!WriteLockRecord(locks, gLockBytes)) refuse();
  const QFileInfoList files = QDir(locks).entryInfoList(QDir::Files | QDir::Hidden);
  // Of the engine's files only the lock table grows with the connections:
  // mostly by the page locks of every connection's cache (of every process
  // on the folder), which fill up as the connections read, maybe long after
  // the disk has filled. So it gets room for all of them now, in whole
  // growth steps, and one step more. The monitoring table grows only when
  // its tables are read, which the program never does.
  const qint64 bytes = gLockBytes + OtherProcessesLockBytes(files);
  const qint64 reach = (bytes + kLockTableStep - 1) / kLockTableStep * kLockTableStep + kLockTableStep;
  for (const QFileInfo& file : files) {
    if (file.fileName().startsWith(QLatin1String(kLockRecordPrefix))) continue;
    if (!AllocateFile(file.absoluteFilePath(), file.fileName().startsWith(QLatin1String("fb_lock_")), reach)) refuse();
  }
}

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

// Creates or attaches a database with the given parameter block entries and
// detaches again; raises EFbError on failure.
void AttachAndDetach(const QString& databaseString, const QString& userName, const QString& password, bool create,
                     const std::function<void(Firebird::ThrowStatusWrapper&, Firebird::IXpbBuilder*)>& moreParameters) {
  using namespace Firebird;
  // Making a database maps the engine's lock table as opening one does.
  ReserveDiskSpace(databaseString, TLockSpaceStage::kBeforeAttach);
  IMaster* master = FbMaster();
  IStatus* rawStatus = master->getStatus();
  ThrowStatusWrapper status(rawStatus);
  IXpbBuilder* dpb = nullptr;
  try {
    dpb = master->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
    const QByteArray user = (userName.isEmpty() ? QStringLiteral("SYSDBA") : userName).toUtf8();
    dpb->insertString(&status, isc_dpb_user_name, user.constData());
    if (!password.isEmpty()) dpb->insertString(&status, isc_dpb_password, password.toUtf8().constData());
    moreParameters(status, dpb);
    if (IsEmbeddedDatabaseString(databaseString)) dpb->insertString(&status, isc_dpb_config, "Providers=Engine12");
    IProvider* provider = master->getDispatcher();
    const QByteArray path = QFile::encodeName(databaseString);
    IAttachment* attachment = nullptr;
    try {
      attachment = create ? provider->createDatabase(&status, path.constData(), dpb->getBufferLength(&status),
                                                     dpb->getBuffer(&status))
                          : provider->attachDatabase(&status, path.constData(), dpb->getBufferLength(&status),
                                                     dpb->getBuffer(&status));
    } catch (...) {
      provider->release();
      throw;
    }
    provider->release();
    try {
      attachment->detach(&status);
    } catch (...) {
      attachment->release();
      throw;
    }
    dpb->dispose();
    rawStatus->dispose();
  } catch (const FbException& e) {
    if (dpb) dpb->dispose();
    try {
      RaiseFbError(e.getStatus());
    } catch (...) {
      rawStatus->dispose();
      throw;
    }
  }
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
    if (!gClientUsed) return;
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
    std::lock_guard<std::mutex> guard(gLockBytesMutex);
    if (gLockRecord < 0) return;
    ::close(gLockRecord);
    gLockRecord = -1;
    QFile::remove(gLockRecordPath);
  });
}
