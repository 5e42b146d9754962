// A full disk under the engine's lock folder: the program gets a clear error
// naming the folder and its free space, never a bus error (SIGBUS) from the
// engine's memory-mapped lock table. Runs where a small tmpfs can be
// mounted (as root); skipped with a message elsewhere.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/statvfs.h>

#include "DbFixture.h"
#include "DbPeer.h"
#include "TestSupport.h"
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


TEST(FullDisk, AFullLockFolderGivesAClearErrorAndAFillingOneNoBusError) {
  QTemporaryDir data;
  const QString locks = data.filePath(QStringLiteral("firebird-lock"));
  ASSERT_TRUE(QDir().mkpath(locks));
  TSmallDisk disk(locks, QStringLiteral("6m"));
  if (!disk.Mounted()) GTEST_SKIP() << "No small tmpfs can be mounted here (needs root); the full-disk test is skipped.";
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

}  // namespace
