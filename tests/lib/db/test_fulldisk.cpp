// A full disk under the engine's lock folder or the database: the program
// gets a clear error naming the folder and its free space, or a database
// error, never a bus error (SIGBUS) from the engine's memory-mapped lock
// table. Runs where a small tmpfs can be mounted (as root); skipped with a
// message elsewhere.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <thread>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <fcntl.h>
#include <linux/fs.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DbFixture.h"
#include "DbPeer.h"
#include "HeldLock.h"
#include "VolleSchijf.h"
#include "TestSupport.h"
#include "uFbBaseDatabase.h"
#include "uFbEmbedded.h"

using namespace testsupport;

namespace {

const char kNoDisk[] = "No small tmpfs can be mounted here (needs root); the full-disk test is skipped.";

// "<class>|<message>" of the exception the action raises; "none" without one.
QString Raised(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const Exception& e) {
    return e.ClassName() + QLatin1Char('|') + e.Message();
  }
  return QStringLiteral("none");
}

QString RefusalText(const QString& Folder) {
  return QStringLiteral("EDiskFull|Te weinig vrije schijfruimte in de map %1: ").arg(Folder);
}

// The size of the engine's lock table in the lock folder; 0 when there is none.
qint64 LockTableSize(const QString& Locks) {
  const QFileInfoList tables = QDir(Locks).entryInfoList({QStringLiteral("fb_lock_*")}, QDir::Files);
  return tables.isEmpty() ? 0 : tables.first().size();
}

// When a process started (field 22 of /proc/<pid>/stat, after the name in
// parentheses); -1 when it cannot be read.
qint64 StartTime(qint64 Pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(Pid));
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  const QByteArray text = stat.readAll();
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  return fields.size() > 19 ? fields[19].toLongLong() : -1;
}

// The record a process keeps in the lock folder, named by its pid and start
// time; Shift names a process of that pid that started at another time.
QString RecordPath(const QString& Locks, qint64 Pid, qint64 Shift = 0) {
  return QStringLiteral("%1/calvane_lockroom.%2.%3").arg(Locks).arg(Pid).arg(StartTime(Pid) + Shift);
}

// The refusal of a connection whose process cannot write its record.
QString RecordRefusal(const QString& Locks, qint64 Pid) {
  return QStringLiteral("error Exception|Het bestand %1 in de map %2 kan niet geschreven worden.")
      .arg(QFileInfo(RecordPath(Locks, Pid)).fileName(), Locks);
}

void WriteFile(const QString& Path, const QByteArray& Content) {
  QFile file(Path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << Path.toStdString();
  ASSERT_EQ(file.write(Content), Content.size());
}

QByteArray ReadFile(const QString& Path) {
  QFile file(Path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The figure a record holds when it is one: a plain file of this user under
// one name; -1 for anything else.
qint64 RecordFigure(const QString& Path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(Path).constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_uid != ::geteuid() || info.st_nlink != 1)
    return -1;
  return ReadFile(Path).trimmed().toLongLong();
}

const QByteArray kTerabyte = "0000001099511627776\n";

TEST(FullDisk, AFullLockFolderGivesAClearErrorAndAFillingOneNoBusError) {
  QTemporaryDir data;
  const QString locks = data.filePath(QStringLiteral("firebird-lock"));
  ASSERT_TRUE(QDir().mkpath(locks));
  TSmallDisk disk(locks, QStringLiteral("6m"));
  if (!disk.Mounted()) GTEST_SKIP() << kNoDisk;
  // A new tmpfs is everyone's to write (1777), where root would not start.
  ASSERT_EQ(::chmod(QFile::encodeName(locks).constData(), 0755), 0);
  // A database of its own, never opened by this process: every process on
  // one file must share one lock folder.
  const QString database = data.filePath(QStringLiteral("vol.fdb"));
  ASSERT_TRUE(QFile::copy(TemplateDatabase(FixturePath(QStringLiteral("lib/db/schema.sql"))), database));
  const QString connect = QStringLiteral("connect %1|%2").arg(data.path(), database);

  // Nearly full at the start: refused with the folder and its free space.
  disk.FillLeaving(256 * 1024);
  {
    TPeer peer;
    const QString answer = peer.Send(connect);
    EXPECT_TRUE(answer.startsWith(QStringLiteral("error EDiskFull|Te weinig vrije schijfruimte in de map %1: ").arg(locks)))
        << answer.toStdString();
    EXPECT_TRUE(answer.contains(QStringLiteral(" kB vrij, ten minste 4.0 MB nodig."))) << answer.toStdString();
  }
  // Refused before the engine was asked: it made nothing in the folder.
  EXPECT_EQ(QDir(locks).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString(), ".vol");

  // Room at the start, then the disk fills up while the program works: the
  // lock table has its blocks already, so the work goes on.
  disk.Empty();
  TPeer peer;
  ASSERT_EQ(peer.Send(connect), QStringLiteral("ok"));
  disk.FillLeaving(0);
  EXPECT_EQ(peer.Send(QStringLiteral("exec execute block as declare i integer = 0; begin while (i < 20000) do begin "
                                     "insert into getal values (:i, 1000000 + :i); i = i + 1; end end")),
            QStringLiteral("ok"));
  EXPECT_EQ(peer.Send(QStringLiteral("commit")), QStringLiteral("ok"));
  EXPECT_EQ(peer.Send(QStringLiteral("int select count(*) from getal where waarde >= 1000000")), QStringLiteral("ok 20000"));
}

// The database's own folder nearly full, the lock folder roomy (this
// process's own): opening and making a database are refused before the
// engine writes anything.
TEST(FullDisk, ANearlyFullDatabaseFolderRefusesOpeningAndMakingADatabase) {
  QTemporaryDir data;
  const QString folder = data.filePath(QStringLiteral("db"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString source = TemplateDatabase(FixturePath(QStringLiteral("lib/db/schema.sql")));
  TSmallDisk disk(folder, QStringLiteral("8m"));
  if (!disk.Mounted()) GTEST_SKIP() << kNoDisk;
  const QString database = folder + QStringLiteral("/vol.fdb");
  ASSERT_TRUE(QFile::copy(source, database));
  disk.FillLeaving(256 * 1024);

  TFbBaseDatabase db;
  db.SetDatabaseName(QStringLiteral("volDatabase"));
  db.SetDatabaseString(database);
  const QString opening = Raised([&] { db.Connect(); });
  EXPECT_TRUE(opening.startsWith(RefusalText(folder))) << opening.toStdString();
  EXPECT_FALSE(db.Connected());

  const QString fresh = folder + QStringLiteral("/nieuw.fdb");
  const QString making = Raised([&] { CreateFirebirdDatabase(fresh, QString(), QString()); });
  EXPECT_TRUE(making.startsWith(RefusalText(folder))) << making.toStdString();
  EXPECT_FALSE(QFileInfo::exists(fresh)) << "a half-made database stayed behind";
}

// Every process on a lock folder records in it what its connections may
// take in the lock table; a new connection gets room for them all, in whole
// growth steps and one step more. Only the record of a living process (pid
// and start time) counts; an ended process's record is removed. What is no
// record of this user is neither followed nor read, and figures from files
// stop at the largest number instead of turning negative.
TEST(FullDisk, TheRoomKeptCountsTheConnectionsOfEveryLivingProcessOnTheLockFolder) {
  QTemporaryDir data;
  const QString locks = data.filePath(QStringLiteral("firebird-lock"));
  ASSERT_TRUE(QDir().mkpath(locks));
  TSmallDisk disk(locks, QStringLiteral("16m"));
  if (!disk.Mounted()) GTEST_SKIP() << kNoDisk;
  // A new tmpfs is everyone's to write (1777), where root would not start.
  ASSERT_EQ(::chmod(QFile::encodeName(locks).constData(), 0755), 0);
  const QString database = data.filePath(QStringLiteral("vol.fdb"));
  ASSERT_TRUE(QFile::copy(TemplateDatabase(FixturePath(QStringLiteral("lib/db/schema.sql"))), database));
  const pid_t child = ::fork();
  if (child == 0) {
    ::pause();
    ::_exit(0);
  }
  const QString ended = RecordPath(locks, child);
  ::kill(child, SIGKILL);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  WriteFile(ended, kTerabyte);
  // init (pid 1) lives as long as the test: its record counts. 5 MB and
  // this peer's one connection (less than a step) come to 6 MB in whole
  // steps, and the lock table gets one step past that.
  const QString living = RecordPath(locks, 1);
  WriteFile(living, QByteArray::number(5 * kLockTableStep).rightJustified(19, '0') + '\n');
  TPeer peer;
  ASSERT_EQ(peer.Send(QStringLiteral("connect %1|%2").arg(data.path(), database)).toStdString(), "ok");
  EXPECT_FALSE(QFileInfo::exists(ended)) << "an ended process's record stayed";
  const QFileInfoList tables = QDir(locks).entryInfoList({QStringLiteral("fb_lock_*")}, QDir::Files);
  ASSERT_EQ(tables.size(), 1);
  struct stat table {};
  ASSERT_EQ(::stat(QFile::encodeName(tables.first().absoluteFilePath()).constData(), &table), 0);
  EXPECT_GE(qint64(table.st_blocks) * 512, 7 * kLockTableStep) << "no step kept past the sum in whole steps";
  ASSERT_TRUE(QFile::remove(living));

  // Records planted for living processes: init and this test.
  const QString outside = data.filePath(QStringLiteral("buiten.txt"));
  WriteFile(outside, kTerabyte);
  enum TKind { kFile, kLink, kOtherUsers };
  struct TRecord {
    qint64 Pid;
    qint64 Shift;
    QByteArray Figure;
    TKind Kind = kFile;
  };
  const qint64 self = ::getpid();
  const QByteArray threeQuarters = QByteArray::number(qint64(3) << 61) + '\n';
  const struct {
    const char* What;
    std::vector<TRecord> Records;
    bool Counted;
  } cases[] = {
      {"a terabyte of a living process", {{1, 0, kTerabyte}}, true},
      {"a terabyte of an ended process whose pid another one has now", {{1, 1, kTerabyte}}, false},
      {"two records adding past 2^63", {{1, 0, threeQuarters}, {self, 0, threeQuarters}}, true},
      {"a figure past the largest number", {{1, 0, "9999999999999999999\n"}}, true},
      {"a link to a terabyte outside the lock folder", {{1, 0, kTerabyte, kLink}}, false},
      {"another user's file with a terabyte", {{1, 0, kTerabyte, kOtherUsers}}, false},
  };
  for (const auto& each : cases) {
    QStringList paths;
    for (const TRecord& record : each.Records) {
      paths << RecordPath(locks, record.Pid, record.Shift);
      if (record.Kind == kLink) {
        ASSERT_TRUE(QFile::link(outside, paths.last()));
        continue;
      }
      WriteFile(paths.last(), record.Figure);
      if (record.Kind == kOtherUsers) {
        ASSERT_EQ(::chown(QFile::encodeName(paths.last()).constData(), 65534, 65534), 0);
      }
    }
    const QString answer = peer.Send(QStringLiteral("connections 1|select count(*) from rdb$database"));
    if (each.Counted) {
      EXPECT_TRUE(answer.startsWith(QStringLiteral("error ") + RefusalText(locks)))
          << each.What << ": " << answer.toStdString();
      // The room said to be needed is what the lock table lacks, more than
      // is free (it said the room a start asks for, less than was free).
      const QRegularExpressionMatch said =
          QRegularExpression(QStringLiteral("([0-9.]+) (MB|kB) vrij, ten minste ([0-9.]+) (MB|kB) nodig")).match(answer);
      ASSERT_TRUE(said.hasMatch()) << answer.toStdString();
      const auto bytes = [&](int At) {
        return said.captured(At).toDouble() * (said.captured(At + 1) == QLatin1String("MB") ? 1024 * 1024 : 1024);
      };
      EXPECT_GT(bytes(3), bytes(1)) << each.What << ": " << answer.toStdString();
    } else {
      EXPECT_EQ(answer.toStdString(), "ok 1") << each.What;
    }
    for (size_t i = 0; i < each.Records.size(); ++i) {
      if (each.Records[i].Shift != 0) {
        EXPECT_FALSE(QFileInfo::exists(paths[int(i)])) << each.What << ": the record stayed";
      }
    }
    for (const QString& path : paths) QFile::remove(path);
  }
  EXPECT_EQ(ReadFile(outside), kTerabyte);
  EXPECT_EQ(peer.Finish().toStdString(), "ended with code 0");
}

// Figures that add up past what any file may hold, on an ordinary disk
// (where the file system's size limit answers before its free space does):
// the room cannot be had, so the connection is refused, until they are gone.
TEST(FullDisk, RoomPastWhatAFileMayHoldIsRefusedOnAnOrdinaryDisk) {
  QTemporaryDir data;
  const QString locks = data.filePath(QStringLiteral("firebird-lock"));
  ASSERT_TRUE(QDir().mkpath(locks));
  {
    QFile probe(data.filePath(QStringLiteral("probe")));
    ASSERT_TRUE(probe.open(QIODevice::WriteOnly));
    if (::fallocate(probe.handle(), FALLOC_FL_KEEP_SIZE, 0, 4096) != 0 && errno == EOPNOTSUPP)
      GTEST_SKIP() << "The temporary folder's file system keeps no room ahead; nothing to refuse.";
  }
  const QString database = data.filePath(QStringLiteral("vol.fdb"));
  ASSERT_TRUE(QFile::copy(TemplateDatabase(FixturePath(QStringLiteral("lib/db/schema.sql"))), database));
  const QByteArray threeQuarters = QByteArray::number(qint64(3) << 61) + '\n';
  const QStringList records = {RecordPath(locks, 1), RecordPath(locks, ::getpid())};
  for (const QString& record : records) WriteFile(record, threeQuarters);
  TPeer peer;
  const QString connect = QStringLiteral("connect %1|%2").arg(data.path(), database);
  const QString refused = peer.Send(connect);
  EXPECT_TRUE(refused.startsWith(QStringLiteral("error ") + RefusalText(locks))) << refused.toStdString();
  for (const QString& record : records) ASSERT_TRUE(QFile::remove(record));
  EXPECT_EQ(peer.Send(connect).toStdString(), "ok");
  EXPECT_EQ(peer.Finish().toStdString(), "ended with code 0");
}

// 120 connections, of one process or of eight processes with 15 each,
// opened while there was room, read on a disk that has filled up meanwhile:
// the lock table they share grows with their page locks, several steps,
// into the room kept for all of them, a further connection is refused and a
// write fails with the engine's error; never a bus error, and the database
// stays sound. The lock folder and the database share the small disk.
//
// Beside the readers, records in the way: further processes find a link
// (to a file outside the lock folder, or to none), a folder, a file that
// cannot be written or another user's file where their own record goes,
// and a record names a living pid with another start time. Those processes
// are refused saying that their record cannot be written, or connect with
// a record of their own that counts, and no file outside the lock folder
// changes. Records of living processes that add past 2^63 refuse every
// connection. Every process ends by itself, never by a signal; one that
// hangs holds the test up to its time-out.
enum class THostile { kNone, kRecordsInTheWay, kPastTheLargestNumber };
struct TReadersCase {
  int Processes;
  THostile Hostile;
  const char* Name;
};

void PrintTo(const TReadersCase& Case, std::ostream* Out) { *Out << Case.Name; }

class FullDiskReaders : public testing::TestWithParam<TReadersCase> {};

TEST_P(FullDiskReaders, ManyConnectionsReadingOnAFilledDiskEndInAnErrorNeverASignal) {
  const int processes = GetParam().Processes;
  const THostile hostile = GetParam().Hostile;
  QTemporaryDir data;
  const QString mount = data.filePath(QStringLiteral("disk"));
  ASSERT_TRUE(QDir().mkpath(mount));
  const QString source = TemplateDatabase(FixturePath(QStringLiteral("lib/db/schema.sql")));
  TSmallDisk disk(mount, QStringLiteral("48m"));
  if (!disk.Mounted()) GTEST_SKIP() << kNoDisk;
  const QString locks = data.filePath(QStringLiteral("firebird-lock"));
  ASSERT_TRUE(QDir().mkpath(mount + QStringLiteral("/firebird-lock")));
  ASSERT_TRUE(QFile::link(mount + QStringLiteral("/firebird-lock"), locks));
  const QString database = mount + QStringLiteral("/vol.fdb");
  ASSERT_TRUE(QFile::copy(source, database));
  const QString connect = QStringLiteral("connect %1|%2").arg(data.path(), database);
  const QString count = QStringLiteral("select count(*) from persoon");
  const QString refusal = QStringLiteral("error ") + RefusalText(locks);
  constexpr int kRows = 2 + 80000;
  const QString outside = data.filePath(QStringLiteral("buiten.txt"));
  const QString absent = data.filePath(QStringLiteral("afwezig.txt"));
  const QByteArray untouched = "niet veranderen\n";
  WriteFile(outside, untouched);

  std::vector<std::unique_ptr<TPeer>> readers;
  for (int i = 0; i < processes; ++i) readers.push_back(std::make_unique<TPeer>());
  std::vector<std::unique_ptr<TPeer>> others;
  QStringList inTheWay;
  const QByteArray zeros = "0000000000000000000\n";
  QString othersFile;
  if (hostile == THostile::kRecordsInTheWay) {
    const auto next = [&] {
      others.push_back(std::make_unique<TPeer>());
      inTheWay << RecordPath(locks, others.back()->Pid());
      return inTheWay.last();
    };
    ASSERT_TRUE(QFile::link(outside, next()));
    ASSERT_TRUE(QFile::link(absent, next()));
    ASSERT_TRUE(QDir().mkdir(next()));
    // Read-only, and where the file system and the user allow, immutable:
    // not even root may write it then.
    const QByteArray readOnly = QFile::encodeName(next());
    WriteFile(inTheWay.last(), zeros);
    ASSERT_EQ(::chmod(readOnly.constData(), 0444), 0);
    const int fd = ::open(readOnly.constData(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
    othersFile = next();
    WriteFile(othersFile, zeros);
    ASSERT_EQ(::chown(QFile::encodeName(othersFile).constData(), 65534, 65534), 0);
    WriteFile(RecordPath(locks, 1, 1), kTerabyte);
  } else if (hostile == THostile::kPastTheLargestNumber) {
    const QByteArray threeQuarters = QByteArray::number(qint64(3) << 61) + '\n';
    WriteFile(RecordPath(locks, 1), threeQuarters);
    WriteFile(RecordPath(locks, ::getpid()), threeQuarters);
  }

  std::vector<TPeer*> working;
  for (const auto& each : readers) {
    const QString answer = each->Send(connect);
    if (hostile == THostile::kPastTheLargestNumber) {
      EXPECT_TRUE(answer.startsWith(refusal)) << answer.toStdString();
      continue;
    }
    ASSERT_EQ(answer.toStdString(), "ok");
    working.push_back(each.get());
  }
  for (size_t i = 0; i < others.size(); ++i) {
    const QString answer = others[i]->Send(connect);
    if (answer == QLatin1String("ok")) {
      EXPECT_GE(RecordFigure(inTheWay[int(i)]), kLockBytesPerConnection)
          << inTheWay[int(i)].toStdString() << ": connected without a record that counts";
      working.push_back(others[i].get());
    } else {
      EXPECT_TRUE(answer.startsWith(RecordRefusal(locks, others[i]->Pid()))) << answer.toStdString();
    }
  }

  if (!working.empty()) {
    TPeer& peer = *working.front();
    // Rows enough (random text, which the engine cannot compress) that
    // every reader fills its page cache, each cached page holding a lock in
    // the lock table.
    ASSERT_EQ(peer.Send(QStringLiteral("exec execute block as declare i integer = 10; begin while (i < 80010) do begin "
                                       "insert into persoon (persoonid, naam) values (:i, uuid_to_char(gen_uuid()) || "
                                       "uuid_to_char(gen_uuid())); i = i + 1; end end"))
                  .toStdString(),
              "ok");
    ASSERT_EQ(peer.Send(QStringLiteral("commit")).toStdString(), "ok");
    for (TPeer* each : working)
      ASSERT_EQ(each->Send(QStringLiteral("connections %1|select count(*) from rdb$database").arg(120 / processes - 1))
                    .toStdString(),
                "ok 1");
    const qint64 lockTable = LockTableSize(locks);

    disk.FillLeaving(0);
    for (TPeer* each : working)
      EXPECT_EQ(each->Send(QStringLiteral("each ") + count).toStdString(), "ok " + std::to_string(kRows));
    ASSERT_GE(LockTableSize(locks), lockTable + 2 * kLockTableStep)
        << "the readers no longer make the lock table grow by two steps; the case tests nothing";

    const QString another = readers.back()->Send(QStringLiteral("connections 1|") + count);
    EXPECT_TRUE(another.startsWith(refusal)) << another.toStdString();
    // Rows that need new pages of the database, which the full disk cannot
    // give: the insert or its commit fails with the engine's error.
    QString write = peer.Send(QStringLiteral("exec execute block as declare i integer = 0; begin while (i < 200000) do "
                                             "begin insert into getal values (:i, :i); i = i + 1; end end"));
    if (write == QLatin1String("ok")) write = peer.Send(QStringLiteral("commit"));
    EXPECT_TRUE(write.startsWith(QStringLiteral("error ")) && write.contains(QStringLiteral("I/O error")))
        << write.toStdString();
  }
  for (const auto& each : readers) EXPECT_EQ(each->Finish().toStdString(), "ended with code 0");
  for (const auto& each : others) EXPECT_EQ(each->Finish().toStdString(), "ended with code 0");
  EXPECT_EQ(ReadFile(outside), untouched);
  EXPECT_FALSE(QFileInfo::exists(absent)) << "a record was made through a link";
  if (!othersFile.isEmpty()) {
    EXPECT_EQ(ReadFile(othersFile), zeros) << "another user's file was written";
  }
  if (working.empty()) return;

  disk.Empty();
  {
    TPeer peer;
    ASSERT_EQ(peer.Send(connect).toStdString(), "ok");
    EXPECT_EQ(peer.Send(QStringLiteral("int ") + count).toStdString(), "ok " + std::to_string(kRows));
    EXPECT_EQ(peer.Send(QStringLiteral("int select count(*) from getal")).toStdString(), "ok 0");
  }
  const QString gfix = QStandardPaths::findExecutable(QStringLiteral("gfix"));
  if (gfix.isEmpty()) return;  // firebird3.0-utils absent: the counts above must do
  // The engine's own validation, through the same configuration and lock
  // folder as the peer.
  QProcess check;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("FIREBIRD"), data.filePath(QStringLiteral("firebird")));
  environment.insert(QStringLiteral("FIREBIRD_LOCK"), locks);
  check.setProcessEnvironment(environment);
  check.setProcessChannelMode(QProcess::MergedChannels);
  check.start(gfix,
              {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), database});
  ASSERT_TRUE(check.waitForFinished(-1));
  EXPECT_EQ(check.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(check.exitCode(), 0);
  EXPECT_EQ(check.readAll().trimmed(), QByteArray()) << "validation found faults";
}

INSTANTIATE_TEST_SUITE_P(FullDisk, FullDiskReaders,
                         testing::Values(TReadersCase{1, THostile::kNone, "OneProcess"},
                                         TReadersCase{8, THostile::kNone, "EightProcesses"},
                                         TReadersCase{8, THostile::kRecordsInTheWay,
                                                      "EightProcessesAndRecordsInTheWay"},
                                         TReadersCase{8, THostile::kPastTheLargestNumber,
                                                      "EightProcessesAndRecordsPastTheLargestNumber"}),
                         [](const testing::TestParamInfo<TReadersCase>& info) { return std::string(info.param.Name); });

// Names in the lock folder that are no record of the process they name: a
// second name (a hard link) of a file elsewhere or a symbolic link is never
// written as this process's record nor counted as another's, a folder is
// not written either, and the record of an ended process that is a link
// goes as the link, never through what it names. A record that cannot be
// written refuses the connection saying so. On an ordinary disk: a figure
// counted would ask more room than a file may hold.
TEST(LockRecords, ANameThatIsNoRecordIsNeitherWrittenNorCountedAndADeadLinkGoesAsTheLink) {
  QTemporaryDir probeDir;
  {
    QFile probe(probeDir.filePath(QStringLiteral("probe")));
    ASSERT_TRUE(probe.open(QIODevice::WriteOnly));
    if (::fallocate(probe.handle(), FALLOC_FL_KEEP_SIZE, 0, 4096) != 0 && errno == EOPNOTSUPP)
      GTEST_SKIP() << "The temporary folder's file system keeps no room ahead; a figure counted would not show.";
  }
  const QString source = TemplateDatabase(FixturePath(QStringLiteral("lib/db/schema.sql")));
  const QByteArray huge = QByteArray::number(qint64(1) << 62) + '\n';
  enum TName { kOwnHardLink, kOwnSymbolicLink, kOwnFolder, kLivingHardLink, kEndedSymbolicLink };
  const struct {
    const char* What;
    TName Name;
  } cases[] = {
      {"a second name of a file elsewhere as this process's record", kOwnHardLink},
      {"a symbolic link as this process's record", kOwnSymbolicLink},
      {"a folder as this process's record", kOwnFolder},
      {"a second name of a file elsewhere as a living process's record", kLivingHardLink},
      {"a symbolic link as an ended process's record", kEndedSymbolicLink},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.What);
    QTemporaryDir data;
    const QString locks = data.filePath(QStringLiteral("firebird-lock"));
    ASSERT_TRUE(QDir().mkpath(locks));
    const QString database = data.filePath(QStringLiteral("vol.fdb"));
    ASSERT_TRUE(QFile::copy(source, database));
    const QString outside = data.filePath(QStringLiteral("buiten.txt"));
    WriteFile(outside, huge);
    TPeer peer;
    QString name;
    switch (each.Name) {
      case kOwnHardLink:
        name = RecordPath(locks, peer.Pid());
        ASSERT_EQ(::link(QFile::encodeName(outside).constData(), QFile::encodeName(name).constData()), 0);
        break;
      case kOwnSymbolicLink:
        name = RecordPath(locks, peer.Pid());
        ASSERT_TRUE(QFile::link(outside, name));
        break;
      case kOwnFolder:
        name = RecordPath(locks, peer.Pid());
        ASSERT_TRUE(QDir().mkdir(name));
        break;
      case kLivingHardLink:
        name = RecordPath(locks, 1);
        ASSERT_EQ(::link(QFile::encodeName(outside).constData(), QFile::encodeName(name).constData()), 0);
        break;
      case kEndedSymbolicLink: {
        const pid_t child = ::fork();
        if (child == 0) {
          ::pause();
          ::_exit(0);
        }
        name = RecordPath(locks, child);
        ::kill(child, SIGKILL);
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);
        ASSERT_TRUE(QFile::link(outside, name));
        break;
      }
    }
    const QString answer = peer.Send(QStringLiteral("connect %1|%2").arg(data.path(), database));
    if (each.Name == kOwnHardLink || each.Name == kOwnSymbolicLink || each.Name == kOwnFolder) {
      EXPECT_TRUE(answer.startsWith(RecordRefusal(locks, peer.Pid()))) << answer.toStdString();
      EXPECT_FALSE(answer.contains(QStringLiteral(" vrij"))) << answer.toStdString();
    } else {
      EXPECT_EQ(answer.toStdString(), "ok");
    }
    if (each.Name == kEndedSymbolicLink) {
      EXPECT_FALSE(QFileInfo(name).isSymLink()) << "the ended process's record stayed";
    }
    EXPECT_EQ(ReadFile(outside).toStdString(), huge.toStdString()) << "the file elsewhere changed or went";
    EXPECT_EQ(peer.Finish().toStdString(), "ended with code 0");
  }
}

// A process's record keeps the name it was first given, also when its
// start time can no longer be read: the others would take a record under
// another name for an ended process's and remove it, while the first one
// went on counting. The peer's own start time is hidden from it for a
// while (a file mounted over it, in a mount namespace of its own); runs as
// root, skipped elsewhere.
TEST(LockRecords, ARecordKeepsItsNameWhenTheStartTimeCannotBeReadLater) {
  const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
  const QString nsenter = QStandardPaths::findExecutable(QStringLiteral("nsenter"));
  const QStringList ownMounts = {unshare, QStringLiteral("--mount"), QStringLiteral("--propagation"),
                                 QStringLiteral("private")};
  if (::geteuid() != 0 || unshare.isEmpty() || nsenter.isEmpty() ||
      QProcess::execute(ownMounts.first(), ownMounts.mid(1) << QStringLiteral("true")) != 0)
    GTEST_SKIP() << "Needs root, unshare and nsenter to hide a process's start time from it.";
  QTemporaryDir data;
  const QString locks = data.filePath(QStringLiteral("firebird-lock"));
  const QString database = data.filePath(QStringLiteral("vol.fdb"));
  ASSERT_TRUE(QFile::copy(TemplateDatabase(FixturePath(QStringLiteral("lib/db/schema.sql"))), database));
  const QString empty = data.filePath(QStringLiteral("leeg"));
  WriteFile(empty, QByteArray());
  TPeer peer(ownMounts);
  ASSERT_EQ(peer.Send(QStringLiteral("connect %1|%2").arg(data.path(), database)).toStdString(), "ok");
  ASSERT_EQ(peer.Send(QStringLiteral("connections 2|select count(*) from rdb$database")).toStdString(), "ok 1");
  const QString record = RecordPath(locks, peer.Pid());
  const qint64 three = RecordFigure(record);
  ASSERT_GT(three, 0);
  const QString stat = QStringLiteral("/proc/%1/stat").arg(peer.Pid());
  const auto inPeer = [&](const QStringList& Command) {
    return QProcess::execute(nsenter, QStringList{QStringLiteral("-t"), QString::number(peer.Pid()), QStringLiteral("-m")} + Command);
  };
  if (inPeer({QStringLiteral("mount"), QStringLiteral("--bind"), empty, stat}) != 0)
    GTEST_SKIP() << "A file cannot be mounted over a process's start time here.";
  // Connections closed and opened while the start time cannot be read.
  const QString closed = peer.Send(QStringLiteral("drop 1"));
  const QString opened = peer.Send(QStringLiteral("connections 1|select count(*) from rdb$database"));
  EXPECT_EQ(inPeer({QStringLiteral("umount"), stat}), 0);
  EXPECT_EQ(closed.toStdString(), "ok");
  EXPECT_EQ(opened.toStdString(), "ok 1");
  QStringList records = QDir(locks).entryList({QStringLiteral("calvane_lockroom.*")}, QDir::Files);
  EXPECT_EQ(records.join(QLatin1Char(' ')).toStdString(), QFileInfo(record).fileName().toStdString());
  EXPECT_EQ(RecordFigure(record), three);
  EXPECT_EQ(peer.Send(QStringLiteral("drop 1")).toStdString(), "ok");
  EXPECT_LT(RecordFigure(record), three);
  EXPECT_EQ(peer.Finish().toStdString(), "ended with code 0");
  EXPECT_FALSE(QFileInfo::exists(record));
}

// A file size limit (RLIMIT_FSIZE, "ulimit -f" in blocks of 1 kB) below
// what the engine's files and the database need: with the limit's signal
// (SIGXFSZ) ignored, the engine's lock table, mapped past the end it could
// not give its file, ended the process by a bus error (SIGBUS), and a write
// stopped half way was said as a record that cannot be written ("remove
// what stands there", where nothing stood). Now the connection is refused
// before anything is written, naming the limit and what to do, on a new
// lock folder and on one in use alike; the process ends without a signal,
// leaves no half-made record, and a start without the limit works.
TEST(LockRecords, AFileSizeLimitRefusesTheConnectionInWordsAndNoSignalEndsIt) {
  const QString source = TemplateDatabase(FixturePath(QStringLiteral("lib/db/schema.sql")));
  for (const int blocks : {0, 10, 1000}) {
    for (const bool inUse : {false, true}) {
      SCOPED_TRACE(QStringLiteral("%1 blocks, lock folder %2").arg(blocks).arg(inUse ? "in use" : "new").toStdString());
      QTemporaryDir data;
      const QString locks = data.filePath(QStringLiteral("firebird-lock"));
      const QString database = data.filePath(QStringLiteral("vol.fdb"));
      ASSERT_TRUE(QFile::copy(source, database));
      const QString connect = QStringLiteral("connect %1|%2").arg(data.path(), database);
      std::unique_ptr<TPeer> first;
      if (inUse) {
        first = std::make_unique<TPeer>();
        ASSERT_EQ(first->Send(connect).toStdString(), "ok");
      }
      TPeer limited;
      ASSERT_EQ(limited.Send(QStringLiteral("fsize %1").arg(blocks * 1024)).toStdString(), "ok");
      const QString answer = limited.Send(connect);
      EXPECT_TRUE(answer.startsWith(QStringLiteral("error EDiskFull|De grootte van bestanden is voor dit programma "
                                                   "beperkt tot %1 kB (ulimit -f), maar ")
                                        .arg(blocks)))
          << answer.toStdString();
      EXPECT_TRUE(answer.contains(QStringLiteral("Start het programma zonder die beperking"))) << answer.toStdString();
      EXPECT_EQ(limited.Finish().toStdString(), "ended with code 0");
      EXPECT_EQ(QDir(locks).entryList({QStringLiteral("*.neu*")}, QDir::AllEntries | QDir::Hidden).join(' ').toStdString(),
                "");
      TPeer unlimited;
      EXPECT_EQ(unlimited.Send(connect).toStdString(), "ok");
      EXPECT_EQ(unlimited.Send(QStringLiteral("int select count(*) from rdb$database")).toStdString(), "ok 1");
      EXPECT_EQ(unlimited.Finish().toStdString(), "ended with code 0");
      if (first) {
        EXPECT_EQ(first->Finish().toStdString(), "ended with code 0");
      }
    }
  }
}

// A disk too full for the engine's configuration, which a first start
// copies into the program folder (its character sets above all): the
// start said "Could not write ...: Unknown error". Now it is refused as a
// full disk, naming the folder, and leaves nothing half-written; once
// there is room, the start works.
TEST(FullDisk, AFullDiskForTheEnginesConfigurationIsSaidAsSuch) {
  QTemporaryDir data;
  QTemporaryDir elsewhere;
  const QString database = elsewhere.filePath(QStringLiteral("vol.fdb"));
  ASSERT_TRUE(QFile::copy(TemplateDatabase(FixturePath(QStringLiteral("lib/db/schema.sql"))), database));
  const QString connect = QStringLiteral("connect %1|%2").arg(data.path(), database);
  {
    TVolleSchijf full(data.path(), 64 * 1024);
    if (!full.Gekoppeld()) GTEST_SKIP() << kNoDisk;
    // A new tmpfs is everyone's to write (1777), where root would not start.
    ASSERT_EQ(::chmod(QFile::encodeName(data.path()).constData(), 0755), 0);
    TPeer peer;
    const QString answer = peer.Send(connect);
    EXPECT_TRUE(answer.startsWith(QStringLiteral("error EDiskFull|Te weinig vrije schijfruimte in de map %1/firebird")
                                      .arg(data.path())))
        << answer.toStdString();
    EXPECT_EQ(peer.Finish().toStdString(), "ended with code 0");
    EXPECT_EQ(TVolleSchijf::Bestanden(data.path()).filter(QStringLiteral(".neu")).join(' ').toStdString(), "");
  }
  TPeer peer;
  EXPECT_EQ(peer.Send(connect).toStdString(), "ok");
  EXPECT_EQ(peer.Finish().toStdString(), "ended with code 0");
}

// The name of a file's account, or its number where it has none.
QString OwnerName(const QString& Path) {
  struct stat info {};
  if (::stat(QFile::encodeName(Path).constData(), &info) != 0) return QStringLiteral("(none)");
  const struct passwd* entry = ::getpwuid(info.st_uid);
  return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(info.st_uid);
}

// The refusal of a start that waited its bound for a lock another process
// of this account holds (the test's helper, a copy of the test program).
QString HeldRefusal(const QString& Named, qint64 Holder) {
  const struct passwd* entry = ::getpwuid(::geteuid());
  return QStringLiteral("error Exception|%1 wordt al langer dan %2 seconden vastgehouden door het programma %3 (proces "
                        "%4) van de gebruiker %5; zolang kan het programma de database niet openen. Sluit dat "
                        "programma af, en start het programma daarna opnieuw.")
      .arg(Named)
      .arg(kLockWaitSeconds)
      .arg(OwnProgramName())
      .arg(Holder)
      .arg(entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(::geteuid()));
}

QString NamedFile(const QString& Path) {
  return QStringLiteral("Het bestand %1 in de map %2").arg(QFileInfo(Path).fileName(), QFileInfo(Path).path());
}

// The engine waits without end for a lock on its files in the lock folder
// that another process holds (its set-up lock fb_init, held exclusively or
// shared, or any other of its files held exclusively: the lock table, the
// trace and monitoring files, whatever their names), so a start hung
// without a word: such a lock held for longer than a start waits refuses
// the connection, naming the file and the program, process and account
// that hold it, and so does a lock held on the lock folder itself (which
// one starting process at a time takes). The files are those a start
// leaves in the lock folder. Once the lock is let go, the start works.
TEST(LockRecords, ALockHeldOnTheEnginesFilesRefusesTheStartNamingTheFile) {
  QTemporaryDir data;
  const QString locks = data.filePath(QStringLiteral("firebird-lock"));
  const QString database = data.filePath(QStringLiteral("vol.fdb"));
  ASSERT_TRUE(QFile::copy(TemplateDatabase(FixturePath(QStringLiteral("lib/db/schema.sql"))), database));
  const QString connect = QStringLiteral("connect %1|%2").arg(data.path(), database);
  QStringList engineFiles;
  {
    TPeer first;
    ASSERT_EQ(first.Send(connect).toStdString(), "ok");
    // Read while it runs: the monitoring file is made as it is used.
    ASSERT_EQ(first.Send(QStringLiteral("int select count(*) from mon$attachments")).left(3).toStdString(), "ok ");
    for (const QString& name : QDir(locks).entryList(QDir::Files | QDir::Hidden | QDir::System))
      if (!name.startsWith(QLatin1String("calvane_lockroom.")) && name != QLatin1String("fb_init")) engineFiles << name;
    EXPECT_EQ(first.Finish().toStdString(), "ended with code 0");
  }
  EXPECT_GE(engineFiles.size(), 2) << engineFiles.join(' ').toStdString();
  struct TCase {
    QString Path;
    int Operation;
  };
  QList<TCase> cases{{locks + QStringLiteral("/fb_init"), LOCK_EX},
                     {locks + QStringLiteral("/fb_init"), LOCK_SH},
                     {locks, LOCK_EX}};
  for (const QString& name : engineFiles) cases.append({locks + QLatin1Char('/') + name, LOCK_EX});
  // Names the engine may give files it has not made in this run.
  for (const char* planted : {"fb12_trace", "fb12_monitor_planted"})
    if (!engineFiles.contains(QLatin1String(planted))) cases.append({locks + QLatin1Char('/') + planted, LOCK_EX});
  for (const TCase& each : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(each.Path).arg(each.Operation == LOCK_EX ? "exclusively" : "shared").toStdString());
    if (!QFileInfo::exists(each.Path)) WriteFile(each.Path, QByteArray());
    THeldLock held(each.Path, each.Operation);
    ASSERT_TRUE(held.Held());
    const QString named = each.Path == locks ? QStringLiteral("De map %1").arg(locks) : NamedFile(each.Path);
    TPeer peer;
    EXPECT_EQ(peer.Send(connect).toStdString(), HeldRefusal(named, held.Pid()).toStdString());
    EXPECT_FALSE(QFileInfo::exists(RecordPath(locks, peer.Pid()))) << "a refused process kept its record";
    held.Release();
    EXPECT_EQ(peer.Send(connect).toStdString(), "ok");
    EXPECT_EQ(peer.Finish().toStdString(), "ended with code 0");
  }
  // A process that prepared the folder before takes the folder's lock again
  // for each connection's check of the records.
  TPeer peer;
  ASSERT_EQ(peer.Send(connect).toStdString(), "ok");
  ASSERT_EQ(peer.Send(QStringLiteral("close")).toStdString(), "ok");
  THeldLock held(locks, LOCK_EX);
  ASSERT_TRUE(held.Held());
  EXPECT_EQ(peer.Send(connect).toStdString(), HeldRefusal(QStringLiteral("De map %1").arg(locks), held.Pid()).toStdString());
  held.Release();
  EXPECT_EQ(peer.Send(connect).toStdString(), "ok");
  EXPECT_EQ(peer.Finish().toStdString(), "ended with code 0");
}

// The check before the attach lets the engine's set-up lock go again, and
// another process may take it right after: the engine's own wait for it is
// bounded as well. A process here takes the lock the moment it is free
// once the starting process has written its record (so between the check
// and the engine, or before the check): the start ends within its bound,
// working or with the refusal naming the file and who holds it, never
// waiting for good.
TEST(LockRecords, ALockTakenRightAfterTheCheckEndsTheEnginesWaitWithinItsBound) {
  QTemporaryDir data;
  const QString locks = data.filePath(QStringLiteral("firebird-lock"));
  const QString database = data.filePath(QStringLiteral("vol.fdb"));
  ASSERT_TRUE(QFile::copy(TemplateDatabase(FixturePath(QStringLiteral("lib/db/schema.sql"))), database));
  const QString connect = QStringLiteral("connect %1|%2").arg(data.path(), database);
  {
    TPeer first;
    ASSERT_EQ(first.Send(connect).toStdString(), "ok");
    EXPECT_EQ(first.Finish().toStdString(), "ended with code 0");
  }
  const QString init = locks + QStringLiteral("/fb_init");
  const QString refusal = HeldRefusal(NamedFile(init), ::getpid());
  int refused = 0;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    TPeer peer;
    const QString record = RecordPath(locks, peer.Pid());
    const int fd = ::open(QFile::encodeName(init).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::atomic<bool> stop{false};
    std::thread taker([&] {
      // The record appears under the start's lock, just before the check.
      while (!stop && !QFileInfo::exists(record)) std::this_thread::yield();
      while (!stop && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      }
    });
    const QString answer = peer.Send(connect);
    stop = true;
    taker.join();
    ::close(fd);
    if (answer != QLatin1String("ok")) {
      EXPECT_EQ(answer.toStdString(), refusal.toStdString());
      ++refused;
      EXPECT_EQ(peer.Send(connect).toStdString(), "ok");
    }
    EXPECT_EQ(peer.Finish().toStdString(), "ended with code 0");
  }
  RecordProperty("refused", refused);
}

// Further accounts for the tests below, without a name: a clerk, a
// colleague in the clerk's group, and the clerk's group.
constexpr int kClerk = 61001;
constexpr int kColleague = 61002;
constexpr int kClerksGroup = 61000;

// Why the tests with other accounts cannot run here; empty when they can.
// They need root and setpriv, and the other accounts must reach the peer
// program and the temporary folder.
QString NoOtherAccounts() {
  if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
    return QStringLiteral("Needs root and setpriv to run as other accounts.");
  for (QString path : {QStringLiteral(CALVANE_DB_PEER), QDir::tempPath()}) {
    for (; path != QStringLiteral("/"); path = QFileInfo(path).path()) {
      struct stat info {};
      if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !(info.st_mode & S_IXOTH))
        return path + QStringLiteral(" cannot be reached by other accounts.");
    }
  }
  return QString();
}

// What runs a program as an account.
QStringList AsAccount(int Uid, int Gid = kClerksGroup) {
  return {QStandardPaths::findExecutable(QStringLiteral("setpriv")), QStringLiteral("--reuid=%1").arg(Uid),
          QStringLiteral("--regid=%1").arg(Gid), QStringLiteral("--clear-groups")};
}

const char kInUse[] = "error Exception|De programmamap wordt al gebruikt door een andere gebruiker";
const char kRootRefused[] = "error Exception|Het programma is gestart als root, maar de programmamap is van de gebruiker ";

// A program folder of root (as the tests' temporary folders are) that
// every account may write (or with another mode, as root's own: 0755),
// with a database every account may write.
struct TSharedFolder {
  explicit TSharedFolder(mode_t Mode = 0777) {
    EXPECT_EQ(::chmod(QFile::encodeName(Data.path()).constData(), Mode), 0);
    EXPECT_TRUE(QFile::copy(TemplateDatabase(FixturePath(QStringLiteral("lib/db/schema.sql"))), Database));
    EXPECT_TRUE(QFile::setPermissions(Database, QFileDevice::Permissions(0x6666)));
  }
  QTemporaryDir Data;
  const QString Database = Data.filePath(QStringLiteral("vol.fdb"));
  const QString Locks = Data.filePath(QStringLiteral("firebird-lock"));
  const QString Connect = QStringLiteral("connect %1|%2").arg(Data.path(), Database);
};

// Files either account makes are theirs to share, for a test's life.
struct TOpenUmask {
  TOpenUmask() : Old(::umask(0)) {}
  ~TOpenUmask() { ::umask(Old); }
  mode_t Old;
};

// Two accounts on one program folder (as on a shared terminal server),
// whose files both may read and write: the second account's process is
// refused at its connect while the first one's runs, saying that several
// accounts share a database through the server and naming the first one's
// record and account; the first one works on and ends without a signal,
// and what it wrote stays. Root is refused on a lock folder that an
// account made (saying to start as that account), and runs only on a
// folder of its own. Alone afterwards, the second account works where the
// engine's files let it; where they do not (a start as root gave them to
// the engine's own account), the refusal names the file and whom to ask,
// and advises no removal: the account cannot try those files' locks. Runs
// as root; skipped elsewhere.
TEST(LockFolderAccounts, ASecondAccountIsRefusedAndTheFirstEndsWithoutASignal) {
  if (const QString why = NoOtherAccounts(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  const QStringList root;
  const QStringList clerk = AsAccount(kClerk);
  const QStringList colleague = AsAccount(kColleague);
  const QString engineFile = QStringLiteral("error Exception|Het bestand fb_");
  const struct {
    const char* What;
    QStringList First;
    QStringList Second;
    QString Refused;
    QString Alone;  // empty: it works
    mode_t Mode;
  } cases[] = {
      {"an account, then root", clerk, root, QLatin1String(kRootRefused), QLatin1String(kRootRefused), 0777},
      {"root on a folder of its own, then an account", root, clerk, QLatin1String(kInUse), engineFile, 0755},
      {"two accounts of one group", clerk, colleague, QLatin1String(kInUse), QString(), 0777},
  };
  TOpenUmask open;
  for (const auto& each : cases) {
    SCOPED_TRACE(each.What);
    TSharedFolder folder(each.Mode);
    const QString insert = QStringLiteral("exec insert into getal values (%1, %1)");
    {
      TPeer first(each.First);
      ASSERT_EQ(first.Send(folder.Connect).toStdString(), "ok");
      ASSERT_EQ(first.Send(insert.arg(900001)).toStdString(), "ok");
      ASSERT_EQ(first.Send(QStringLiteral("commit")).toStdString(), "ok");
      TPeer second(each.Second);
      const QString refused = second.Send(folder.Connect);
      EXPECT_TRUE(refused.startsWith(each.Refused)) << refused.toStdString();
      EXPECT_FALSE(QFileInfo::exists(RecordPath(folder.Locks, second.Pid()))) << "a refused process kept its record";
      if (each.Refused == QLatin1String(kInUse)) {
        EXPECT_TRUE(refused.contains(QStringLiteral("host:pad"))) << refused.toStdString();
        EXPECT_TRUE(refused.contains(QStringLiteral("het bestand %1 daarin, van de gebruiker %2, wordt vastgehouden")
                                         .arg(QFileInfo(RecordPath(folder.Locks, first.Pid())).fileName(),
                                              each.First.isEmpty() ? QStringLiteral("root") : QString::number(kClerk))))
            << refused.toStdString();
      }
      EXPECT_EQ(first.Send(insert.arg(900002)).toStdString(), "ok");
      EXPECT_EQ(first.Send(QStringLiteral("commit")).toStdString(), "ok");
      EXPECT_EQ(first.Send(QStringLiteral("connections 1|select count(*) from getal where volgorde > 900000")).toStdString(),
                "ok 2");
      EXPECT_EQ(second.Finish().toStdString(), "ended with code 0");
      EXPECT_EQ(first.Finish().toStdString(), "ended with code 0");
    }
    TPeer alone(each.Second);
    const QString answer = alone.Send(folder.Connect);
    if (each.Alone.isEmpty()) {
      EXPECT_EQ(answer.toStdString(), "ok");
      EXPECT_EQ(alone.Send(QStringLiteral("int select count(*) from getal where volgorde > 900000")).toStdString(), "ok 2");
    } else {
      EXPECT_TRUE(answer.startsWith(each.Alone)) << answer.toStdString();
    }
    if (!each.Alone.isEmpty()) {
      EXPECT_FALSE(QFileInfo::exists(RecordPath(folder.Locks, alone.Pid()))) << "a refused process kept its record";
    }
    if (each.Alone == engineFile) {
      // Whom to ask to give the files back; nothing to remove.
      EXPECT_TRUE(answer.contains(QStringLiteral(" in de map %1 is van de gebruiker firebird").arg(folder.Locks)))
          << answer.toStdString();
      EXPECT_TRUE(answer.contains(QStringLiteral("Vraag de beheerder om de map %1").arg(folder.Locks)))
          << answer.toStdString();
      EXPECT_FALSE(answer.contains(QStringLiteral("erwijder"))) << answer.toStdString();
    }
    EXPECT_EQ(alone.Finish().toStdString(), "ended with code 0");
  }
}

// A start as root where another account could start is refused before
// anything is made there, saying as whom to start: on a program folder
// that an account keeps (the data folder is the account's, or the account
// made the lock folder in it), and on a folder of root that other accounts
// may write (a group's, with the set-group-ID bit, or everyone's, with the
// sticky bit), where what root made (a data folder theirs to read only,
// the engine's files the engine's account's) would keep them out. The
// account then starts as before. Runs as root; skipped elsewhere.
TEST(LockFolderAccounts, RootIsRefusedWhereAnotherAccountCouldStartAndThatAccountStartsAfterwards) {
  if (const QString why = NoOtherAccounts(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  const QString source = TemplateDatabase(FixturePath(QStringLiteral("lib/db/schema.sql")));
  const QStringList clerk = AsAccount(kClerk);
  enum class TFolder { kAccountsData, kAccountsLockFolder, kShared };
  const QString shared = QStringLiteral("Het programma is gestart als root, maar ook andere gebruikers mogen in de "
                                        "programmamap schrijven (map ");
  const QString accounts = QLatin1String(kRootRefused).mid(int(std::strlen("error Exception|")));
  const struct {
    const char* What;
    TFolder Folder;
    mode_t Mode;  // of the program folder
    gid_t Group;
    QString Refusal;
    QString Whom;
  } cases[] = {
      {"the data folder is the account's", TFolder::kAccountsData, 0755, 0, accounts + QString::number(kClerk),
       QStringLiteral("de gebruiker %1").arg(kClerk)},
      {"the account made the lock folder", TFolder::kAccountsLockFolder, 0755, 0, accounts + QString::number(kClerk),
       QStringLiteral("de gebruiker %1").arg(kClerk)},
      {"a group's folder", TFolder::kShared, 02775, kClerksGroup, shared,
       QStringLiteral("een gebruiker van de groep %1").arg(kClerksGroup)},
      {"everyone's folder", TFolder::kShared, 01777, 0, shared, QStringLiteral("een andere gebruiker dan root")},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.What);
    QTemporaryDir program;
    const QByteArray path = QFile::encodeName(program.path());
    ASSERT_EQ(::chown(path.constData(), 0, each.Group), 0);
    ASSERT_EQ(::chmod(path.constData(), each.Mode), 0);
    const QString data = program.filePath(QStringLiteral("data"));
    const QString database = program.filePath(QStringLiteral("vol.fdb"));
    ASSERT_TRUE(QFile::copy(source, database));
    ASSERT_EQ(::chown(QFile::encodeName(database).constData(), kClerk, kClerksGroup), 0);
    const QString connect = QStringLiteral("connect %1|%2").arg(data, database);
    if (each.Folder == TFolder::kAccountsLockFolder) {
      TOpenUmask open;
      ASSERT_TRUE(QDir().mkdir(data));
      ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0777), 0);
      TPeer first(clerk);
      ASSERT_EQ(first.Send(connect).toStdString(), "ok");
      EXPECT_EQ(first.Finish().toStdString(), "ended with code 0");
    } else if (each.Folder == TFolder::kAccountsData) {
      ASSERT_TRUE(QDir().mkdir(data));
      ASSERT_EQ(::chown(QFile::encodeName(data).constData(), kClerk, kClerksGroup), 0);
    }
    const auto entries = [&] {
      return (QDir(program.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) +
              QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
          .join(QLatin1Char(' '))
          .toStdString();
    };
    const std::string before = entries();
    {
      TPeer root;
      const QString refused = root.Send(connect);
      EXPECT_TRUE(refused.startsWith(QStringLiteral("error Exception|") + each.Refusal)) << refused.toStdString();
      EXPECT_TRUE(refused.contains(QStringLiteral("Start het programma als %1.").arg(each.Whom))) << refused.toStdString();
      EXPECT_EQ(root.Finish().toStdString(), "ended with code 0");
    }
    EXPECT_EQ(entries(), before) << "root made something in the folder";
    TPeer account(clerk);
    ASSERT_EQ(account.Send(connect).toStdString(), "ok");
    EXPECT_EQ(account.Send(QStringLiteral("exec insert into getal values (900001, 900001)")).toStdString(), "ok");
    EXPECT_EQ(account.Send(QStringLiteral("commit")).toStdString(), "ok");
    EXPECT_EQ(account.Finish().toStdString(), "ended with code 0");
  }
}

// Where /proc hides other accounts' processes (hidepid=2, in a mount
// namespace of each peer's own), two accounts of one group on one folder
// are still kept apart: the second is refused while the first one's
// process holds its record, and the first ends without a signal. Runs as
// root where such a /proc can be mounted; skipped elsewhere.
TEST(LockFolderAccounts, AnAccountWhoseProcessesAreHiddenIsStillSeen) {
  if (const QString why = NoOtherAccounts(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
  const auto hidden = [&](int Uid) {
    // The peer's path follows as $0.
    return QStringList{unshare, QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                       QStringLiteral("sh"), QStringLiteral("-c"),
                       QStringLiteral("mount -t proc -o hidepid=2 proc /proc && exec ") + AsAccount(Uid).join(QLatin1Char(' ')) +
                           QStringLiteral(" \"$0\"")};
  };
  QStringList probe = hidden(kColleague);
  probe.last().replace(QStringLiteral("\"$0\""), QStringLiteral("test ! -e /proc/1"));
  if (unshare.isEmpty() || QProcess::execute(probe.first(), probe.mid(1) << QStringLiteral("probe")) != 0)
    GTEST_SKIP() << "A /proc that hides other accounts' processes cannot be mounted here.";
  TOpenUmask open;
  const struct {
    const char* What;
    int First;
    int Second;
  } cases[] = {{"the clerk, then the colleague", kClerk, kColleague}, {"the colleague, then the clerk", kColleague, kClerk}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.What);
    TSharedFolder folder;
    TPeer first(hidden(each.First));
    ASSERT_EQ(first.Send(folder.Connect).toStdString(), "ok");
    TPeer second(hidden(each.Second));
    const QString refused = second.Send(folder.Connect);
    EXPECT_TRUE(refused.startsWith(QLatin1String(kInUse))) << refused.toStdString();
    EXPECT_EQ(first.Send(QStringLiteral("exec insert into getal values (900001, 900001)")).toStdString(), "ok");
    EXPECT_EQ(first.Send(QStringLiteral("commit")).toStdString(), "ok");
    EXPECT_EQ(second.Finish().toStdString(), "ended with code 0");
    EXPECT_EQ(first.Finish().toStdString(), "ended with code 0");
  }
}

// A process that has used the engine on the folder keeps its record while
// it lives, also when a later connection of its own is refused (the
// engine may still have the folder's files in use): another account never
// starts meanwhile. Another account's record is held here by the test
// itself (a file of that account, locked as its process would). Runs as
// root; skipped elsewhere.
TEST(LockFolderAccounts, AProcessThatUsedTheEngineKeepsItsRecordWhenRefusedLater) {
  if (const QString why = NoOtherAccounts(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  TOpenUmask open;
  TSharedFolder folder;
  TPeer clerk(AsAccount(kClerk));
  ASSERT_EQ(clerk.Send(folder.Connect).toStdString(), "ok");
  ASSERT_EQ(clerk.Send(QStringLiteral("close")).toStdString(), "ok");
  const QString own = RecordPath(folder.Locks, clerk.Pid());
  ASSERT_TRUE(QFileInfo::exists(own));
  const QByteArray colleaguesRecord = QFile::encodeName(folder.Locks + QStringLiteral("/calvane_lockroom.999999.1"));
  const int held = ::open(colleaguesRecord.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::fchown(held, kColleague, kClerksGroup), 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const QString refused = clerk.Send(folder.Connect);
  EXPECT_TRUE(refused.startsWith(QLatin1String(kInUse))) << refused.toStdString();
  EXPECT_TRUE(QFileInfo::exists(own)) << "the record went while the engine may still use the folder";
  {
    TPeer colleague(AsAccount(kColleague));
    EXPECT_TRUE(colleague.Send(folder.Connect).startsWith(QLatin1String(kInUse)));
    EXPECT_EQ(colleague.Finish().toStdString(), "ended with code 0");
  }
  ::close(held);
  EXPECT_EQ(clerk.Send(folder.Connect).toStdString(), "ok");
  EXPECT_EQ(clerk.Finish().toStdString(), "ended with code 0");
}

// A record planted by another account, named after a living process of
// that account that is not the program (nor holds the record), refuses
// nobody: neither an account of the same group nor root (on a folder of
// its own). Runs as root;
// skipped elsewhere.
TEST(LockFolderAccounts, ARecordPlantedForAProcessThatIsNotTheProgramRefusesNobody) {
  if (const QString why = NoOtherAccounts(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  const QStringList clerk = AsAccount(kClerk);
  QProcess sleeper;
  sleeper.start(clerk.first(), clerk.mid(1) << QStringLiteral("sleep") << QStringLiteral("600"));
  ASSERT_TRUE(sleeper.waitForStarted(-1));
  TOpenUmask open;
  const struct {
    const char* What;
    QStringList Starter;
    mode_t Mode;
  } cases[] = {{"an account of the same group", AsAccount(kColleague), 0777}, {"root", QStringList(), 0755}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.What);
    TSharedFolder folder(each.Mode);
    ASSERT_TRUE(QDir().mkpath(folder.Locks));
    ASSERT_EQ(::chmod(QFile::encodeName(folder.Locks).constData(), each.Mode), 0);
    const QString planted = RecordPath(folder.Locks, sleeper.processId());
    WriteFile(planted, "0000000000000000000\n");
    ASSERT_EQ(::chown(QFile::encodeName(planted).constData(), kClerk, kClerksGroup), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(planted).constData(), 0644), 0);
    TPeer starter(each.Starter);
    EXPECT_EQ(starter.Send(folder.Connect).toStdString(), "ok");
    EXPECT_EQ(starter.Finish().toStdString(), "ended with code 0");
  }
  sleeper.kill();
  sleeper.waitForFinished(-1);
}

// A further account, in a group of its own: the engine's files that the
// clerk's processes make are not its to use.
constexpr int kStranger = 61003;
constexpr int kStrangersGroup = 61003;

// A record or an engine file of another account that the program cannot
// test counts as in use. Refused on what it could not test, an account was
// told that nobody used the folder and to remove the lock folder; doing so
// let two accounts' engines work on one database with lock tables of their
// own, and one account's committed rows were lost. Now the refusal names
// the file and its owner and advises no removal: while another account's
// running program keeps its record unreadable, and where an engine file
// cannot be read or a process holds one. Only where every engine file
// could be tried and no process holds one is removing the lock folder
// advised. Runs as root; skipped elsewhere.
TEST(LockFolderAccounts, WhatCannotBeTestedIsInUseAndOnlyALockFolderNobodyUsesIsToBeRemoved) {
  if (const QString why = NoOtherAccounts(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  const QStringList clerk = AsAccount(kClerk);
  const QStringList stranger = AsAccount(kStranger, kStrangersGroup);
  TOpenUmask open;
  {
    SCOPED_TRACE("the record of a running account cannot be read");
    TSharedFolder folder;
    TPeer first(clerk);
    ASSERT_EQ(first.Send(folder.Connect).toStdString(), "ok");
    const QString record = RecordPath(folder.Locks, first.Pid());
    ASSERT_EQ(::chmod(QFile::encodeName(record).constData(), 0), 0);
    TPeer second(stranger);
    const QString refused = second.Send(folder.Connect);
    EXPECT_TRUE(refused.startsWith(QLatin1String(kInUse))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("het bestand %1 daarin, van de gebruiker %2, kan niet gelezen worden")
                                     .arg(QFileInfo(record).fileName())
                                     .arg(kClerk)))
        << refused.toStdString();
    EXPECT_FALSE(refused.contains(QStringLiteral("erwijder"))) << refused.toStdString();
    EXPECT_EQ(second.Finish().toStdString(), "ended with code 0");
    EXPECT_EQ(first.Send(QStringLiteral("exec insert into getal values (900001, 900001)")).toStdString(), "ok");
    EXPECT_EQ(first.Send(QStringLiteral("commit")).toStdString(), "ok");
    EXPECT_EQ(first.Finish().toStdString(), "ended with code 0");
  }
  const struct {
    const char* What;
    mode_t Mode;  // of the engine's files the clerk left
    bool Held;
    bool Removal;
  } cases[] = {
      {"the engine's files cannot be read", 0660, false, false},
      {"they can be read and a process holds one", 0644, true, false},
      {"they can be read and no process holds one", 0644, false, true},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.What);
    TSharedFolder folder;
    {
      TPeer first(clerk);
      ASSERT_EQ(first.Send(folder.Connect).toStdString(), "ok");
      EXPECT_EQ(first.Finish().toStdString(), "ended with code 0");
    }
    const QStringList engineFiles = QDir(folder.Locks).entryList({QStringLiteral("fb*")}, QDir::Files);
    ASSERT_FALSE(engineFiles.isEmpty());
    for (const QString& name : engineFiles)
      ASSERT_EQ(::chmod(QFile::encodeName(folder.Locks + QLatin1Char('/') + name).constData(), each.Mode), 0);
    const int held = ::open(QFile::encodeName(folder.Locks + QStringLiteral("/fb_init")).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    if (each.Held) {
      ASSERT_EQ(::flock(held, LOCK_SH), 0);
    }
    TPeer second(stranger);
    const QString refused = second.Send(folder.Connect);
    ::close(held);
    EXPECT_TRUE(refused.startsWith(QStringLiteral("error Exception|Het bestand %1 in de map %2 is van de gebruiker %3 "
                                                  "en kan door de gebruiker %4 niet gebruikt worden.")
                                       .arg(engineFiles.first(), folder.Locks)
                                       .arg(kClerk)
                                       .arg(kStranger)))
        << refused.toStdString();
    if (each.Removal) {
      EXPECT_TRUE(refused.contains(QStringLiteral("verwijder dan de map %1").arg(folder.Locks))) << refused.toStdString();
    } else {
      // Only the administrator can give files to another account.
      EXPECT_TRUE(refused.contains(QStringLiteral("Vraag de beheerder om de map %1").arg(folder.Locks)))
          << refused.toStdString();
      EXPECT_FALSE(refused.contains(QStringLiteral("erwijder"))) << refused.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(RecordPath(folder.Locks, second.Pid()))) << "a refused process kept its record";
    EXPECT_EQ(second.Finish().toStdString(), "ended with code 0");
  }
}

// Two accounts starting on one program folder at the same moment: one
// runs, the other is refused with the refusal's text, never with a failure
// to make the configuration folder, and never both. Where the two may
// write each other's files, the refusal names the one that runs; where
// each one's files are its own alone (umask 022), the later one may also
// find that it cannot write its record in the other's lock folder. Rounds
// on fresh folders. Runs as root; skipped elsewhere.
TEST(LockFolderAccounts, TwoAccountsStartingTogetherEndWithOneRunningAndTheOtherRefused) {
  if (const QString why = NoOtherAccounts(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  for (const mode_t mask : {mode_t(0), mode_t(022)}) {
    for (int round = 0; round < 10; ++round) {
      SCOPED_TRACE(QStringLiteral("umask %1, round %2").arg(mask, 3, 8, QLatin1Char('0')).arg(round).toStdString());
      TSharedFolder folder;
      const mode_t old = ::umask(mask);
      TPeer clerk(AsAccount(kClerk));
      TPeer colleague(AsAccount(kColleague));
      ::umask(old);
      clerk.Post(folder.Connect);
      colleague.Post(folder.Connect);
      const QString answers[] = {clerk.Answer(), colleague.Answer()};
      const int running = int(answers[0] == QLatin1String("ok")) + int(answers[1] == QLatin1String("ok"));
      EXPECT_EQ(running, 1) << answers[0].toStdString() << " / " << answers[1].toStdString();
      for (const QString& answer : answers) {
        if (answer == QLatin1String("ok")) continue;
        const bool unwritable = answer.startsWith(QStringLiteral("error Exception|Het bestand calvane_lockroom.")) &&
                                answer.contains(QStringLiteral(" kan niet geschreven worden."));
        EXPECT_TRUE(answer.startsWith(QLatin1String(kInUse)) || (mask != 0 && unwritable)) << answer.toStdString();
      }
      EXPECT_EQ(clerk.Finish().toStdString(), "ended with code 0");
      EXPECT_EQ(colleague.Finish().toStdString(), "ended with code 0");
    }
  }
}

// The reason of a failed call, for every errno a start can meet, is Dutch
// words, never the system's English text; any other errno is named by its
// number and name. A file too large (EFBIG) is said to be past this
// program's limit only where it has one (ulimit -f); without one, the file
// system allows no larger file.
TEST(StartRefusals, EveryReasonIsSaidInDutchAndAFileTooLargeNamesTheLimitThatHolds) {
  for (const int error : {ENOSPC, EDQUOT, EROFS, EACCES, EPERM, ENOENT, ENOTDIR, EISDIR, ELOOP, ENAMETOOLONG, EIO,
                          EEXIST, EMFILE, ENFILE, ENOMEM, EBUSY, ETXTBSY, EWOULDBLOCK, ENOLCK, EXDEV, ESTALE, ENXIO,
                          ENODEV, EOPNOTSUPP, ENOSYS, EINTR, EFBIG, ECHRNG}) {
    const QString reason = ErrorReason(error);
    SCOPED_TRACE(reason.toStdString());
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(reason.contains(QString::fromLocal8Bit(std::strerror(error)), Qt::CaseInsensitive));
  }
  EXPECT_EQ(ErrorReason(ECHRNG).toStdString(), "systeemfout 44 (ECHRNG)");
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit none = old;
  none.rlim_cur = RLIM_INFINITY;
  if (::setrlimit(RLIMIT_FSIZE, &none) == 0) {
    EXPECT_EQ(ErrorReason(EFBIG).toStdString(), "het bestandssysteem staat geen groter bestand toe");
  }
  struct rlimit limited = old;
  limited.rlim_cur = 1024 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  const QString underLimit = ErrorReason(EFBIG);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
  EXPECT_EQ(underLimit.toStdString(), "het bestand zou groter worden dan voor dit programma mag (ulimit -f: 1.0 MB) of "
                                      "dan het bestandssysteem toestaat");
}

// What stands in a start's way is to be removed by the reader only where
// the reader may: in a folder with the sticky bit (as /tmp) only a name's
// owner, the folder's and root may; in a folder the reader may not write,
// its owner is asked, or, where that is the reader, told to give the
// rights. An engine file of the reader's own account gets the rights back
// or goes, never the advice to have the administrator give it to the
// reader; another account's names that account where it may act.
TEST(StartRefusals, TheAdviceSaysOnlyWhatTheReaderCanDo) {
  constexpr uid_t self = 61001, other = 61002, folderOwner = 61003;
  const struct {
    const char* What;
    TInTheWay Facts;
    const char* Advice;
  } cases[] = {
      {"a writable folder", {false, self, other, folderOwner, true, false, -1}, "Verwijder het"},
      {"a sticky folder, the reader's file", {false, self, self, folderOwner, true, true, -1}, "Verwijder het"},
      {"a sticky folder of the reader", {false, self, other, self, true, true, -1}, "Verwijder het"},
      {"a sticky folder, another's file", {false, self, other, folderOwner, true, true, -1},
       "In die map mag alleen de eigenaar iets verwijderen, en het is van de gebruiker 61002. Vraag de gebruiker 61002 "
       "het te verwijderen"},
      {"a sticky folder, root's file", {false, self, 0, folderOwner, true, true, -1},
       "In die map mag alleen de eigenaar iets verwijderen, en het is van de gebruiker root. Vraag de beheerder het te "
       "verwijderen"},
      {"a sticky folder, the engine's file", {false, self, other, folderOwner, true, true, other},
       "In die map mag alleen de eigenaar iets verwijderen, en het is van de gebruiker 61002. Vraag de beheerder het te "
       "verwijderen"},
      {"another's folder, not writable", {false, self, self, folderOwner, false, false, -1},
       "De gebruiker 61001 mag in die map niet schrijven. Vraag de gebruiker 61003 het te verwijderen"},
      {"the reader's folder, not writable", {false, self, other, self, false, false, -1},
       "De gebruiker 61001 mag in die map niet schrijven, al is de map van die gebruiker: geef de map schrijfrechten "
       "voor de gebruiker 61001 (chmod u+wx) en verwijder het dan"},
      {"root", {false, 0, other, folderOwner, false, true, -1}, "Verwijder het"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.What);
    EXPECT_EQ(RemovalAdvice(each.Facts).toStdString(), each.Advice);
  }
  const QString locks = QStringLiteral("/p/data/firebird-lock");
  const QString file = locks + QStringLiteral("/fb12_trace");
  const struct {
    const char* What;
    TInTheWay Facts;
    bool Sure;
    bool Removable;
    const char* Says;
    const char* NeverSays;
  } unusable[] = {
      {"the reader's own file, nothing uses the folder", {false, self, self, self, true, false, -1}, true, true,
       "is van de gebruiker 61001 zelf, maar die mag het niet lezen en schrijven. Geef het weer lees- en schrijfrechten "
       "voor de gebruiker 61001 (chmod u+rw) of verwijder het (het programma maakt het opnieuw), en start",
       "beheerder"},
      {"the reader's own file, maybe in use", {false, self, self, self, true, false, -1}, false, false,
       "Geef het weer lees- en schrijfrechten voor de gebruiker 61001 (chmod u+rw), en start", "erwijder"},
      {"the reader's own lock folder", {true, self, self, self, true, false, -1}, false, false, "(chmod u+rwx)",
       "beheerder"},
      {"another's file, the folder removable", {false, self, other, other, true, false, -1}, true, true,
       "verwijder dan de map /p/data/firebird-lock", "gebruiker 61002 om"},
      {"another's file in a sticky folder", {false, self, other, folderOwner, true, true, -1}, true, false,
       "Vraag de beheerder om de map /p/data/firebird-lock met wat erin staat aan de gebruiker 61001 te geven zodra geen "
       "programma op deze programmamap meer draait, of de gebruiker 61002 om het te verwijderen",
       "verwijder dan"},
      {"the engine's file", {false, self, other, other, true, false, other}, false, false,
       "Vraag de beheerder om de map", "gebruiker 61002 om"},
  };
  for (const auto& each : unusable) {
    SCOPED_TRACE(each.What);
    const QString text = EngineFileUnusableText(each.Facts.Folder ? locks : file, locks, each.Facts, each.Sure,
                                                each.Removable);
    EXPECT_TRUE(text.contains(QLatin1String(each.Says))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String(each.NeverSays))) << text.toStdString();
  }
}

// The refusal of a start blocked by a stopped program (a copy of the peer)
// of the account that has the database open.
QString StoppedRefusal(qint64 Pid, const QString& Account, const QString& Seconds = QStringLiteral("5 seconden")) {
  return QStringLiteral("error Exception|Het programma kan de database niet openen: het wacht al langer dan %1 op een "
                        "vergrendeling van de database. Het programma %2 (proces %3) van de gebruiker "
                        "%4 heeft de database open en is stilgezet (met Ctrl+Z of door een debugger), en laat zo zijn "
                        "vergrendelingen niet los. Laat dat programma verder gaan (\"kill -CONT %3\", of \"fg\" in de "
                        "terminal waarin het stilstaat) of sluit het af, en start het programma daarna opnieuw.")
      .arg(Seconds)
      .arg(QFileInfo(QStringLiteral(CALVANE_DB_PEER)).fileName().left(15))
      .arg(Pid)
      .arg(Account);
}

// A program stopped (Ctrl+Z, a debugger) with the database open keeps the
// engine's locks on it, and a start waited for them without end and
// without a word: it now ends with the refusal naming that program after
// its first seconds, not at its bound (an hour here, which the test's own
// bound on the peer would meet), and starts once it goes on. The database
// file held locked by another process (a server, an engine on another lock
// folder) gave the engine's English text: now that process is named.
TEST(LockRecords, AStartBlockedOnTheDatabaseItselfEndsNamingWhatHoldsIt) {
  const TPeerEnvironment bounds("CALVANE_WAIT_SECONDS", "1,3600");
  QTemporaryDir data;
  const QString database = data.filePath(QStringLiteral("vol.fdb"));
  ASSERT_TRUE(QFile::copy(TemplateDatabase(FixturePath(QStringLiteral("lib/db/schema.sql"))), database));
  const QString connect = QStringLiteral("connect %1|%2").arg(data.path(), database);
  const struct passwd* entry = ::getpwuid(::geteuid());
  const QString account = entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(::geteuid());
  {
    TPeer stopped;
    ASSERT_EQ(stopped.Send(connect).toStdString(), "ok");
    ASSERT_EQ(stopped.Send(QStringLiteral("int select count(*) from rdb$database")).toStdString(), "ok 1");
    ASSERT_EQ(::kill(pid_t(stopped.Pid()), SIGSTOP), 0);
    TPeer peer;
    const QString refused = peer.Send(connect);
    ASSERT_EQ(::kill(pid_t(stopped.Pid()), SIGCONT), 0);
    EXPECT_EQ(refused.toStdString(), StoppedRefusal(stopped.Pid(), account, QStringLiteral("1 seconde")).toStdString());
    EXPECT_EQ(stopped.Send(QStringLiteral("int select count(*) from rdb$database")).toStdString(), "ok 1");
    EXPECT_EQ(stopped.Finish().toStdString(), "ended with code 0");
    EXPECT_EQ(peer.Finish().toStdString(), "ended with code 0");
    // The attach left waiting went through once the lock was let go.
    TPeer next;
    EXPECT_EQ(next.Send(connect).toStdString(), "ok");
    EXPECT_EQ(next.Finish().toStdString(), "ended with code 0");
  }
  THeldLock held(database, LOCK_EX);
  ASSERT_TRUE(held.Held());
  TPeer peer;
  EXPECT_EQ(peer.Send(connect).toStdString(),
            QStringLiteral("error Exception|%1 wordt vastgehouden door het programma %2 (proces %3) van de gebruiker "
                           "%4; zolang kan het programma de database niet openen. Sluit dat programma af, en start het "
                           "programma daarna opnieuw.")
                .arg(NamedFile(database), OwnProgramName())
                .arg(held.Pid())
                .arg(account)
                .toStdString());
  held.Release();
  EXPECT_EQ(peer.Send(connect).toStdString(), "ok");
  EXPECT_EQ(peer.Finish().toStdString(), "ended with code 0");
}

// An engine file of the starting account's own that it may not use (its
// rights taken away) is its own to mend: the refusal says to give it the
// rights back, or, where nothing uses the folder, to remove it; never to
// ask the administrator to give it to that same account. With the rights
// back, the start works. Runs as root; skipped elsewhere.
TEST(LockFolderAccounts, AnEngineFileOfTheAccountsOwnIsItsOwnToMend) {
  if (const QString why = NoOtherAccounts(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  const QStringList clerk = AsAccount(kClerk);
  const struct {
    const char* What;
    mode_t Mode;
    const char* Advice;
  } cases[] = {
      {"it can be read and locked", 0400,
       "Geef het weer lees- en schrijfrechten voor de gebruiker 61001 (chmod u+rw) of verwijder het"},
      {"it cannot be opened", 0, "Geef het weer lees- en schrijfrechten voor de gebruiker 61001 (chmod u+rw), en start"},
  };
  TOpenUmask open;
  for (const auto& each : cases) {
    SCOPED_TRACE(each.What);
    TSharedFolder folder;
    {
      TPeer first(clerk);
      ASSERT_EQ(first.Send(folder.Connect).toStdString(), "ok");
      EXPECT_EQ(first.Finish().toStdString(), "ended with code 0");
    }
    const QStringList engineFiles = QDir(folder.Locks).entryList({QStringLiteral("fb*")}, QDir::Files);
    ASSERT_FALSE(engineFiles.isEmpty());
    for (const QString& name : engineFiles)
      ASSERT_EQ(::chmod(QFile::encodeName(folder.Locks + QLatin1Char('/') + name).constData(), each.Mode), 0);
    TPeer second(clerk);
    const QString refused = second.Send(folder.Connect);
    EXPECT_TRUE(refused.startsWith(QStringLiteral("error Exception|Het bestand ") + engineFiles.first())) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral(" is van de gebruiker %1 zelf, maar die mag het niet lezen en "
                                                "schrijven. ")
                                     .arg(kClerk)))
        << refused.toStdString();
    EXPECT_TRUE(refused.contains(QLatin1String(each.Advice))) << refused.toStdString();
    EXPECT_FALSE(refused.contains(QStringLiteral("beheerder"))) << refused.toStdString();
    for (const QString& name : engineFiles)
      ASSERT_EQ(::chmod(QFile::encodeName(folder.Locks + QLatin1Char('/') + name).constData(), 0660), 0);
    EXPECT_EQ(second.Send(folder.Connect).toStdString(), "ok");
    EXPECT_EQ(second.Finish().toStdString(), "ended with code 0");
  }
}

// A lock folder with the sticky bit (everyone's, as /tmp): another
// account's file in the place of a start's record is not the starting
// account's to remove, so the refusal names the file's account and asks
// it to, instead of advising the removal. Once it is gone, the start
// works. Runs as root; skipped elsewhere.
TEST(LockFolderAccounts, AFileInTheWayInAStickyLockFolderIsLeftToItsOwner) {
  if (const QString why = NoOtherAccounts(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  TOpenUmask open;
  TSharedFolder folder;
  ASSERT_TRUE(QDir().mkpath(folder.Locks));
  ASSERT_EQ(::chmod(QFile::encodeName(folder.Locks).constData(), 01777), 0);
  TPeer clerk(AsAccount(kClerk));
  const QString record = RecordPath(folder.Locks, clerk.Pid());
  WriteFile(record, kTerabyte);
  ASSERT_EQ(::chown(QFile::encodeName(record).constData(), kColleague, kClerksGroup), 0);
  const QString refused = clerk.Send(folder.Connect);
  EXPECT_EQ(refused.toStdString(),
            QStringLiteral("error Exception|%1 kan niet geschreven worden. Daarin houdt het programma bij hoeveel "
                           "schijfruimte zijn verbindingen nodig hebben. Op die plaats staat al een bestand van de "
                           "gebruiker %2. In die map mag alleen de eigenaar iets verwijderen, en het is van de gebruiker "
                           "%2. Vraag de gebruiker %2 het te verwijderen, en start het programma opnieuw.")
                .arg(NamedFile(record))
                .arg(kColleague)
                .toStdString());
  ASSERT_TRUE(QFile::remove(record));
  EXPECT_EQ(clerk.Send(folder.Connect).toStdString(), "ok");
  EXPECT_EQ(clerk.Finish().toStdString(), "ended with code 0");
}

// A database file that the starting account may not read and write gave
// the engine's English text: the refusal names the file, its account, and
// who can give the rights (the account itself for its own file). With the
// rights, the start works. Runs as root; skipped elsewhere.
TEST(LockFolderAccounts, ADatabaseFileTheAccountMayNotUseIsSaidInDutch) {
  if (const QString why = NoOtherAccounts(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  const struct {
    const char* What;
    uid_t Owner;
    mode_t Mode;
    QString Says;
  } cases[] = {
      {"root's", 0, 0600,
       QStringLiteral("(de database) is van de gebruiker root, en de gebruiker %1 mag het niet lezen en schrijven. Vraag "
                      "de beheerder de gebruiker %1 lees- en schrijfrechten op het bestand te geven")
           .arg(kClerk)},
      {"a colleague's, to read only", kColleague, 0640,
       QStringLiteral("(de database) is van de gebruiker %1, en de gebruiker %2 mag het niet lezen en schrijven. Vraag de "
                      "gebruiker %1 of de beheerder de gebruiker %2 lees- en schrijfrechten op het bestand te geven")
           .arg(kColleague)
           .arg(kClerk)},
      {"its own, to read only", kClerk, 0400,
       QStringLiteral("(de database) is van de gebruiker %1 zelf, maar die mag het niet lezen en schrijven. Geef het "
                      "weer lees- en schrijfrechten voor de gebruiker %1 (chmod u+rw)")
           .arg(kClerk)},
  };
  TOpenUmask open;
  for (const auto& each : cases) {
    SCOPED_TRACE(each.What);
    TSharedFolder folder;
    const QByteArray path = QFile::encodeName(folder.Database);
    ASSERT_EQ(::chown(path.constData(), each.Owner, kClerksGroup), 0);
    ASSERT_EQ(::chmod(path.constData(), each.Mode), 0);
    TPeer clerk(AsAccount(kClerk));
    EXPECT_EQ(clerk.Send(folder.Connect).toStdString(),
              (QStringLiteral("error Exception|") + NamedFile(folder.Database) + QLatin1Char(' ') + each.Says +
               QStringLiteral(", en start het programma daarna opnieuw."))
                  .toStdString());
    ASSERT_EQ(::chmod(path.constData(), 0666), 0);
    EXPECT_EQ(clerk.Send(folder.Connect).toStdString(), "ok");
    EXPECT_EQ(clerk.Finish().toStdString(), "ended with code 0");
  }
}

// A stopped program whose open files the starting program may not look
// into (as those of a process that changed its account): it is found by
// the lock it holds on the database, and named. Runs as root (the two
// programs run as another account); skipped elsewhere.
TEST(LockFolderAccounts, AStoppedProgramIsFoundByItsLockWhereItsOpenFilesAreHidden) {
  if (const QString why = NoOtherAccounts(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  TOpenUmask open;
  TSharedFolder folder;
  TPeer stopped(AsAccount(kClerk));
  ASSERT_EQ(stopped.Send(QStringLiteral("hide")).toStdString(), "ok");
  ASSERT_EQ(stopped.Send(folder.Connect).toStdString(), "ok");
  ASSERT_EQ(stopped.Send(QStringLiteral("int select count(*) from rdb$database")).toStdString(), "ok 1");
  ASSERT_EQ(::kill(pid_t(stopped.Pid()), SIGSTOP), 0);
  TPeer peer(AsAccount(kClerk));
  const QString refused = peer.Send(folder.Connect);
  ASSERT_EQ(::kill(pid_t(stopped.Pid()), SIGCONT), 0);
  EXPECT_EQ(refused.toStdString(), StoppedRefusal(stopped.Pid(), QString::number(kClerk)).toStdString());
  EXPECT_EQ(stopped.Finish().toStdString(), "ended with code 0");
  EXPECT_EQ(peer.Finish().toStdString(), "ended with code 0");
}

// A record of another account whose lock cannot be tried (as on a file
// system that gives no locks) counts as held while its process lives: the
// second account is refused, saying so, and never goes on beside the first
// one. Root-installed, a program folder where the account may not make its
// data folder is named as such (no "does not exist" of the folder below
// it), with whom to ask. Runs as root; skipped elsewhere.
TEST(LockFolderAccounts, ARecordWhoseLockCannotBeTriedIsHeldAndAFolderThatMayNotBeMadeIsNamed) {
  if (const QString why = NoOtherAccounts(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  TOpenUmask open;
  {
    TSharedFolder folder;
    TPeer first(AsAccount(kClerk));
    ASSERT_EQ(first.Send(folder.Connect).toStdString(), "ok");
    TPeer second(AsAccount(kColleague));
    ASSERT_EQ(second.Send(QStringLiteral("nosharedlocks")).toStdString(), "ok");
    EXPECT_EQ(second.Send(folder.Connect).toStdString(),
              QStringLiteral("%1 van deze computer (map %2): het bestand %3 daarin, van de gebruiker %4, kan niet "
                             "nagegaan worden (zijn vergrendeling kan niet geprobeerd worden: het systeem kan geen "
                             "vergrendeling meer geven), en het proces dat het maakte loopt nog. Meerdere gebruikers delen "
                             "een database via de databaseserver: geef elke gebruiker een eigen programmamap en zet in "
                             "ktrw.ini de database als host:pad, zoals voor een tweede werkplek.")
                  .arg(QLatin1String(kInUse), folder.Locks, QFileInfo(RecordPath(folder.Locks, first.Pid())).fileName())
                  .arg(kClerk)
                  .toStdString());
    EXPECT_EQ(second.Finish().toStdString(), "ended with code 0");
    EXPECT_EQ(first.Finish().toStdString(), "ended with code 0");
  }
  TSharedFolder rootsOwn(0755);
  const QString data = rootsOwn.Data.filePath(QStringLiteral("data"));
  TPeer clerk(AsAccount(kClerk));
  EXPECT_EQ(clerk.Send(QStringLiteral("connect %1|%2").arg(data, rootsOwn.Database)).toStdString(),
            QStringLiteral("error Exception|De map %1 kan niet gemaakt worden: de gebruiker %2 mag in de map %3 (van de "
                           "gebruiker root) niets maken. Vraag de beheerder de map %1 te maken en aan de gebruiker %2 te "
                           "geven (of zet een kopie van de programmamap in een map van de gebruiker %2), en start het "
                           "programma daarna opnieuw.")
                .arg(data)
                .arg(kClerk)
                .arg(rootsOwn.Data.path())
                .toStdString());
  EXPECT_EQ(clerk.Finish().toStdString(), "ended with code 0");
}

// A file of the engine's installation that the starting account may not
// read (its character sets, copied into the program folder) is said with
// its reason in Dutch, not the system's English text. Runs as root (the
// start runs as another account); skipped elsewhere.
TEST(LockFolderAccounts, AnUnreadableFileOfTheEnginesInstallationIsSaidInDutch) {
  if (const QString why = NoOtherAccounts(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  const QString real = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
  if (!QFileInfo::exists(real + QStringLiteral("/firebird.msg"))) GTEST_SKIP() << "no installation at " << real.toStdString();
  // An installation of its own: links to the real one, its message file and
  // its character sets copied, one of them for root alone.
  QTemporaryDir install;
  ASSERT_EQ(::chmod(QFile::encodeName(install.path()).constData(), 0755), 0);
  for (const QFileInfo& entry : QDir(real).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
    const QString target = install.filePath(entry.fileName());
    if (entry.fileName() == QLatin1String("firebird.msg")) {
      ASSERT_TRUE(QFile::copy(entry.absoluteFilePath(), target));
    } else if (entry.fileName() == QLatin1String("intl")) {
      ASSERT_TRUE(QDir().mkpath(target));
      for (const QFileInfo& file : QDir(entry.absoluteFilePath()).entryInfoList(QDir::Files))
        ASSERT_TRUE(QFile::copy(file.canonicalFilePath(), target + QLatin1Char('/') + file.fileName()));
    } else {
      ASSERT_TRUE(QFile::link(entry.absoluteFilePath(), target));
    }
  }
  const QString unreadable = install.filePath(QStringLiteral("intl/libfbintl.so"));
  ASSERT_EQ(::chmod(QFile::encodeName(unreadable).constData(), 0600), 0);
  TOpenUmask open;
  TSharedFolder folder;
  const QByteArray own = qgetenv("FIREBIRD");
  qputenv("FIREBIRD", QFile::encodeName(install.path()));
  TPeer clerk(AsAccount(kClerk));
  qputenv("FIREBIRD", own);
  EXPECT_EQ(clerk.Send(folder.Connect).toStdString(),
            QStringLiteral("error Exception|Kan het bestand %1 van Firebird niet lezen: geen toegang (ontbrekende "
                           "rechten). Vraag de beheerder Firebird opnieuw te installeren.")
                .arg(unreadable)
                .toStdString());
  EXPECT_EQ(clerk.Finish().toStdString(), "ended with code 0");
}

// A database on a disk that can only be read gave the engine's English
// text: the refusal names the file and says so. Needs a mountable tmpfs
// (root); skipped elsewhere.
TEST(FullDisk, ADatabaseOnADiskThatCanOnlyBeReadIsSaidInDutch) {
  QTemporaryDir data;
  const QString disk = data.filePath(QStringLiteral("disk"));
  ASSERT_TRUE(QDir().mkpath(disk));
  testsupport::TSmallDisk small(disk, QStringLiteral("64m"));
  if (!small.Mounted()) GTEST_SKIP() << kNoDisk;
  const QString database = disk + QStringLiteral("/vol.fdb");
  ASSERT_TRUE(QFile::copy(TemplateDatabase(FixturePath(QStringLiteral("lib/db/schema.sql"))), database));
  ASSERT_TRUE(small.ReadOnly());
  TPeer peer;
  EXPECT_EQ(peer.Send(QStringLiteral("connect %1|%2").arg(data.path(), database)).toStdString(),
            QStringLiteral("error Exception|%1 (de database) staat op een schijf die alleen te lezen is, en het "
                           "programma moet haar ook schrijven. Vraag de beheerder die schijf te laten beschrijven, en "
                           "start het programma daarna opnieuw.")
                .arg(NamedFile(database))
                .toStdString());
  EXPECT_EQ(peer.Finish().toStdString(), "ended with code 0");
}

}  // namespace
