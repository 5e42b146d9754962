// A full disk under the engine's lock folder or the database: the program
// gets a clear error naming the folder and its free space, or a database
// error, never a bus error (SIGBUS) from the engine's memory-mapped lock
// table. Runs where a small tmpfs can be mounted (as root); skipped with a
// message elsewhere.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DbFixture.h"
#include "DbPeer.h"
#include "TestSupport.h"
#include "uFbBaseDatabase.h"
#include "uFbEmbedded.h"

using namespace testsupport;

namespace {

// A small tmpfs mounted on a folder for the object's life.
class TSmallDisk {
 public:
  TSmallDisk(const QString& folder, const QString& size) : FFolder(folder) {
    FMounted = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                           QStringLiteral("size=") + size, QStringLiteral("tmpfs"), folder}) == 0;
  }
  ~TSmallDisk() {
    if (FMounted) QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), FFolder});
  }
  bool Mounted() const { return FMounted; }
  // Takes the free space but for Leave bytes, in the file "vol".
  void FillLeaving(qint64 Leave) {
    struct statvfs info {};
    ASSERT_EQ(::statvfs(QFile::encodeName(FFolder).constData(), &info), 0);
    const qint64 take = qint64(info.f_bavail) * qint64(info.f_frsize) - Leave;
    QFile file(FFolder + QStringLiteral("/vol"));
    ASSERT_TRUE(file.open(QIODevice::Append));
    const QByteArray block(4096, 'x');
    for (qint64 written = 0; written + block.size() <= take; written += block.size()) file.write(block);
  }
  void Empty() { QFile::remove(FFolder + QStringLiteral("/vol")); }

 private:
  QString FFolder;
  bool FMounted = false;
};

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

TEST(FullDisk, AFullLockFolderGivesAClearErrorAndAFillingOneNoBusError) {
  QTemporaryDir data;
  const QString locks = data.filePath(QStringLiteral("firebird-lock"));
  ASSERT_TRUE(QDir().mkpath(locks));
  TSmallDisk disk(locks, QStringLiteral("6m"));
  if (!disk.Mounted()) GTEST_SKIP() << kNoDisk;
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
  EXPECT_EQ(QDir(locks).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString(), "vol");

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
// take in the lock table; a new connection gets room for them all, so a
// living process's record counts (here a terabyte: refused, naming the
// folder) and an ended process's record is removed and counts for nothing.
TEST(FullDisk, TheRoomKeptCountsTheConnectionsOfEveryLivingProcessOnTheLockFolder) {
  QTemporaryDir data;
  const QString locks = data.filePath(QStringLiteral("firebird-lock"));
  ASSERT_TRUE(QDir().mkpath(locks));
  TSmallDisk disk(locks, QStringLiteral("16m"));
  if (!disk.Mounted()) GTEST_SKIP() << kNoDisk;
  const QString database = data.filePath(QStringLiteral("vol.fdb"));
  ASSERT_TRUE(QFile::copy(TemplateDatabase(FixturePath(QStringLiteral("lib/db/schema.sql"))), database));
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const auto record = [&](qint64 Pid) { return QStringLiteral("%1/calvane_lockroom.%2").arg(locks).arg(Pid); };
  const auto plant = [&](qint64 Pid) {
    QFile file(record(Pid));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0000001099511627776\n");
  };
  plant(child);
  TPeer peer;
  ASSERT_EQ(peer.Send(QStringLiteral("connect %1|%2").arg(data.path(), database)).toStdString(), "ok");
  EXPECT_FALSE(QFileInfo::exists(record(child))) << "an ended process's record stayed";

  plant(1);  // init: always living
  const QString refused = peer.Send(QStringLiteral("connections 1|select count(*) from rdb$database"));
  EXPECT_TRUE(refused.startsWith(QStringLiteral("error ") + RefusalText(locks))) << refused.toStdString();
  ASSERT_TRUE(QFile::remove(record(1)));
  EXPECT_EQ(peer.Send(QStringLiteral("connections 1|select count(*) from rdb$database")).toStdString(), "ok 1");
}

// 120 connections, of one process or of two processes with 60 each, opened
// while there was room, read on a disk that has filled up meanwhile: the
// lock table they share grows with their page locks, several steps, into
// the room kept for all of them, a further connection is refused and a
// write fails with the engine's error; never a bus error, and the database
// stays sound. The lock folder and the database share the small disk.
class FullDiskReaders : public testing::TestWithParam<int> {};

TEST_P(FullDiskReaders, ManyConnectionsReadingOnAFilledDiskEndInAnErrorNeverASignal) {
  const int processes = GetParam();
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
  constexpr int kRows = 2 + 80000;

  {
    std::vector<std::unique_ptr<TPeer>> peers;
    for (int i = 0; i < processes; ++i) {
      peers.push_back(std::make_unique<TPeer>());
      ASSERT_EQ(peers.back()->Send(connect).toStdString(), "ok");
    }
    TPeer& peer = *peers.front();
    // Rows enough (random text, which the engine cannot compress) that
    // every reader fills its page cache, each cached page holding a lock in
    // the lock table.
    ASSERT_EQ(peer.Send(QStringLiteral("exec execute block as declare i integer = 10; begin while (i < 80010) do begin "
                                       "insert into persoon (persoonid, naam) values (:i, uuid_to_char(gen_uuid()) || "
                                       "uuid_to_char(gen_uuid())); i = i + 1; end end"))
                  .toStdString(),
              "ok");
    ASSERT_EQ(peer.Send(QStringLiteral("commit")).toStdString(), "ok");
    for (const auto& each : peers)
      ASSERT_EQ(each->Send(QStringLiteral("connections %1|select count(*) from rdb$database").arg(120 / processes - 1))
                    .toStdString(),
                "ok 1");
    const qint64 lockTable = LockTableSize(locks);

    disk.FillLeaving(0);
    for (const auto& each : peers)
      EXPECT_EQ(each->Send(QStringLiteral("each ") + count).toStdString(), "ok " + std::to_string(kRows));
    ASSERT_GE(LockTableSize(locks), lockTable + 2 * kLockTableStep)
        << "the readers no longer make the lock table grow by two steps; the case tests nothing";

    const QString another = peers.back()->Send(QStringLiteral("connections 1|") + count);
    EXPECT_TRUE(another.startsWith(QStringLiteral("error ") + RefusalText(locks))) << another.toStdString();
    // Rows that need new pages of the database, which the full disk cannot
    // give: the insert or its commit fails with the engine's error.
    QString write = peer.Send(QStringLiteral("exec execute block as declare i integer = 0; begin while (i < 200000) do "
                                             "begin insert into getal values (:i, :i); i = i + 1; end end"));
    if (write == QLatin1String("ok")) write = peer.Send(QStringLiteral("commit"));
    EXPECT_TRUE(write.startsWith(QStringLiteral("error ")) && write.contains(QStringLiteral("I/O error")))
        << write.toStdString();
  }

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
  ASSERT_TRUE(check.waitForFinished(120000));
  EXPECT_EQ(check.exitCode(), 0);
  EXPECT_EQ(check.readAll().trimmed(), QByteArray()) << "validation found faults";
}

INSTANTIATE_TEST_SUITE_P(FullDisk, FullDiskReaders, testing::Values(1, 8),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param == 1 ? std::string("OneProcess") : std::string("EightProcesses");
                         });

}  // namespace
