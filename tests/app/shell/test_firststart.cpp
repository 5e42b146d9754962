// The program on a fresh machine: started from an empty folder, it writes
// its ini file, creates its embedded database with area 1 and the
// administrator, and comes up to its login.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "DbFixture.h"
#include "TestSupport.h"
#include "uFbBaseDatabase.h"

namespace {

QString ReadAll(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(FirstStart, ProgramComesUpOnAFreshMachineWithANewEmbeddedDatabase) {
  const QString built = testsupport::BuildDir() + QStringLiteral("/app/calvane");
  if (!QFile::exists(built)) GTEST_SKIP() << "the program is not built: " << built.toStdString();
  // The test's own Firebird set-up first, so the database can be read after.
  testsupport::FirebirdDataFolder();

  QTemporaryDir machine;
  const QString program = machine.filePath(QStringLiteral("calvane"));
  ASSERT_TRUE(QFile::copy(built, program));
  QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("HOME"), machine.path());
  env.insert(QStringLiteral("XDG_DATA_HOME"), machine.filePath(QStringLiteral("share")));
  env.remove(QStringLiteral("FIREBIRD"));
  env.remove(QStringLiteral("FIREBIRD_LOCK"));
  process.setProcessEnvironment(env);
  process.setProgram(program);
  // With logging on, the log tells how far the start has come.
  process.setArguments({QStringLiteral("DoLog=true")});
  process.start();
  ASSERT_TRUE(process.waitForStarted(10000));

  const QString log = machine.filePath(QStringLiteral("share/ZAV/ktrlog.txt"));
  QElapsedTimer timer;
  timer.start();
  bool up = false;
  while (!up && process.state() == QProcess::Running && timer.elapsed() < 60000) {
    QThread::msleep(100);
    up = ReadAll(log).contains(QStringLiteral("Logging aan"));
  }
  const bool stillRunning = process.state() == QProcess::Running;
  process.kill();
  process.waitForFinished(10000);
  ASSERT_TRUE(up) << "no start within a minute; output: " << process.readAll().toStdString();
  EXPECT_TRUE(stillRunning);

  EXPECT_TRUE(ReadAll(machine.filePath(QStringLiteral("ktrw.ini"))).contains(QStringLiteral("filename=")));
  const QString database = machine.filePath(QStringLiteral("data/calvane.fdb"));
  ASSERT_TRUE(QFile::exists(database));
  TFbBaseDatabase db;
  db.SetDatabaseName(QStringLiteral("checkDatabase"));
  db.SetDatabaseString(database);
  db.Connect();
  EXPECT_EQ(db.GetInteger(QStringLiteral("select count(*) from gebied where gebiedid = 1"), -1), 1);
  EXPECT_EQ(db.GetText(QStringLiteral("select inlognaam from gebruiker where gebruikertype = 1")),
            QStringLiteral("beheer"));
  EXPECT_EQ(db.GetText(QStringLiteral("select coalesce(paswoord, '') from gebruiker where inlognaam = 'beheer'")),
            QString());
  db.DisConnect();
}

}  // namespace
