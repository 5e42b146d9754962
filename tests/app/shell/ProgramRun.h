#pragma once
// The built program run from a copy of its folder, as on a fresh machine:
// out of reach of the source tree and the build, as a user of its own (own
// home folder, so its own log), with logging on.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <sys/resource.h>

#include "DbFixture.h"
#include "TestSupport.h"
#include "uFbBaseDatabase.h"

namespace programrun {

inline QString ReadAll(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

inline QString BuiltProgram() { return testsupport::BuildDir() + QStringLiteral("/app/calvane"); }

// One run of the built program from a folder, as a user of its own (own
// home folder, so its own log), with logging on.
class TProgramRun {
 public:
  TProgramRun(const QString& ProgramFolder, const QString& Home, bool WithSample = true) : FHome(Home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (WithSample)
      env.remove(QStringLiteral("CALVANE_NO_SAMPLE"));
    else
      env.insert(QStringLiteral("CALVANE_NO_SAMPLE"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), Home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), Home + QStringLiteral("/share"));
    env.remove(QStringLiteral("FIREBIRD"));
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    // Nothing names the source tree or the build, and the working folder is
    // another one than the program's.
    env.remove(QStringLiteral("CALVANE_SOURCE_DIR"));
    env.remove(QStringLiteral("CALVANE_BUILD_DIR"));
    FProcess.setProcessEnvironment(env);
    FProcess.setWorkingDirectory(Home);
    FProcess.setProgram(ProgramFolder + QStringLiteral("/calvane"));
    // With logging on, the log tells how far the start has come.
    FProcess.setArguments({QStringLiteral("DoLog=true")});
    FProcess.setProcessChannelMode(QProcess::MergedChannels);
  }
  ~TProgramRun() {
    if (FProcess.state() != QProcess::NotRunning) {
      FProcess.kill();
      FProcess.waitForFinished(10000);
    }
  }
  void Start() { FProcess.start(); }
  // Sets a variable of the program's environment, before Start.
  void SetEnvironment(const QString& Name, const QString& Value) {
    QProcessEnvironment env = FProcess.processEnvironment();
    env.insert(Name, Value);
    FProcess.setProcessEnvironment(env);
  }
  // The program runs under a file size limit ("ulimit -f"), a write past it
  // failing with EFBIG rather than a signal, as a shell that ignores SIGXFSZ
  // gives it.
  void LimitFileSize(rlim_t Bytes) {
    FProcess.setChildProcessModifier([Bytes] {
      const struct rlimit limit{Bytes, Bytes};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      ::signal(SIGXFSZ, SIG_IGN);
    });
  }
  // Waits until the output holds the text (or the program ended, or a
  // minute); what was read is kept in Said.
  bool WaitForOutput(const QString& Text) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000) {
      FProcess.waitForReadyRead(100);
      Said += QString::fromUtf8(FProcess.readAll());
      if (Said.contains(Text)) return true;
      if (FProcess.state() == QProcess::NotRunning) return false;
    }
    return false;
  }
  QString Said;
  QString Log() const { return ReadAll(FHome + QStringLiteral("/share/ZAV/ktrlog.txt")); }
  // Waits until the log holds the text (or the program ended, or a minute).
  bool WaitForLog(const QString& Text) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000) {
      if (Log().contains(Text)) return true;
      if (FProcess.state() == QProcess::NotRunning) return false;
      QThread::msleep(100);
    }
    return false;
  }
  QProcess& Process() { return FProcess; }
  QString Output() { return QString::fromUtf8(FProcess.readAll()); }

 private:
  QString FHome;
  QProcess FProcess;
};

// A fresh machine: a folder holding a copy of the build's program folder as
// a workstation gets it, without the build's own files and without this
// machine's ini file and database.
class TFreshMachine {
 public:
  TFreshMachine() {
    // The test's own Firebird set-up first, so the database can be read after.
    testsupport::FirebirdDataFolder();
    EXPECT_TRUE(testsupport::CopyProgramFolder(Folder.path()));
  }
  QString Home(const QString& user) {
    const QString home = Folder.filePath(QStringLiteral("home-") + user);
    QDir().mkpath(home);
    return home;
  }
  QTemporaryDir Folder;
};

inline constexpr const char* kUp = "Logging aan";

// Starts the program from the folder and ends it once it is up.
inline void StartAndEnd(TFreshMachine& Machine, const QString& User, bool WithSample = true) {
  TProgramRun run(Machine.Folder.path(), Machine.Home(User), WithSample);
  run.Start();
  ASSERT_TRUE(run.Process().waitForStarted(10000));
  ASSERT_TRUE(run.WaitForLog(QString::fromLatin1(kUp))) << run.Output().toStdString();
  run.Process().kill();
  run.Process().waitForFinished(10000);
}

// Rows of the starting process models and the sample in the machine's
// database: steps, edges and subjects.
inline QList<int> SampleRows(TFreshMachine& Machine, QString* ModelFolder = nullptr) {
  TFbBaseDatabase db;
  db.SetDatabaseName(QStringLiteral("checkDatabase"));
  db.SetDatabaseString(Machine.Folder.filePath(QStringLiteral("data/calvane.fdb")));
  db.Connect();
  QList<int> rows;
  for (const char* table : {"step", "edge", "subject"})
    rows << db.GetInteger(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table)), -1);
  if (ModelFolder)
    *ModelFolder = db.GetText(QStringLiteral("select waarde from gebiedinst where gebiednr = 1 and instellingnr in "
                                             "(select instellingid from instelling where naam = 'kennisbestanden')"));
  db.DisConnect();
  return rows;
}

}  // namespace programrun
