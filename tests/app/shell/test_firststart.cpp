// The program on a fresh machine: started from a copy of its folder, out of
// reach of the source tree and the build, it writes its ini file, creates
// its embedded database with area 1 and the administrator from the files
// beside it, and comes up to its login; two copies started together share
// one new database; a termination signal ends it the normal way.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <sys/resource.h>
#include <memory>

#include "HeldLock.h"
#include "ProgramRun.h"
#include "TestSupport.h"
#include "uFbBaseDatabase.h"

namespace {

using namespace programrun;

TEST(FirstStart, ProgramComesUpOnAFreshMachineWithANewEmbeddedDatabase) {
  if (!QFile::exists(BuiltProgram())) GTEST_SKIP() << "the program is not built: " << BuiltProgram().toStdString();
  TFreshMachine machine;
  TProgramRun run(machine.Folder.path(), machine.Home(QStringLiteral("a")));
  run.Start();
  ASSERT_TRUE(run.Process().waitForStarted(10000));
  const bool up = run.WaitForLog(QString::fromLatin1(kUp));
  const bool stillRunning = run.Process().state() == QProcess::Running;
  run.Process().kill();
  run.Process().waitForFinished(10000);
  ASSERT_TRUE(up) << "no start within a minute; output: " << run.Output().toStdString();
  EXPECT_TRUE(stillRunning);

  // The database is named relative to the folder, which can be moved.
  EXPECT_TRUE(ReadAll(machine.Folder.filePath(QStringLiteral("ktrw.ini")))
                  .contains(QStringLiteral("\nfilename=data/calvane.fdb\n")));
  const QString database = machine.Folder.filePath(QStringLiteral("data/calvane.fdb"));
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
  // Filled without them for speed, the database is put in place with forced
  // writes on: a commit reaches the disk before the program goes on.
  EXPECT_EQ(db.GetInteger(QStringLiteral("select mon$forced_writes from mon$database"), -1), 1);
  db.DisConnect();
}

TEST(FirstStart, TheNewDatabaseHoldsTheSampleOnceAndTheSwitchLeavesItOut) {
  if (!QFile::exists(BuiltProgram())) GTEST_SKIP() << "the program is not built: " << BuiltProgram().toStdString();
  {
    // The program names no folder of the tree it was built from.
    QFile file(BuiltProgram());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Looked for as a byte text and as a Qt text literal (UTF-16).
    for (const QString& path : {testsupport::SourceDir() + QStringLiteral("/db"),
                                testsupport::BuildDir() + QStringLiteral("/app/db"),
                                testsupport::BuildDir() + QStringLiteral("/app/models")}) {
      EXPECT_FALSE(bytes.contains(path.toUtf8())) << path.toStdString();
      const QByteArray wide(reinterpret_cast<const char*>(path.utf16()), path.size() * 2);
      EXPECT_FALSE(bytes.contains(wide)) << path.toStdString();
    }
  }
  TFreshMachine machine;
  StartAndEnd(machine, QStringLiteral("a"));
  QString models;
  const QList<int> rows = SampleRows(machine, &models);
  EXPECT_EQ(rows, (QList<int>{12, 18, 2}));
  // The step models and the letters' templates and forms from the machine's
  // own folder, stored relative to it.
  EXPECT_EQ(models, QStringLiteral("models"));
  for (const char* model : {"aanvraag", "evenement", "beoordelen", "besluit"})
    EXPECT_TRUE(QFile::exists(machine.Folder.filePath(QStringLiteral("models/%1.mdl").arg(QLatin1String(model)))))
        << model;
  const QDir bron(machine.Folder.filePath(QStringLiteral("data/bronbestanden")));
  EXPECT_TRUE(bron.exists(QStringLiteral("Status.docx")));
  EXPECT_EQ(bron.entryList({QStringLiteral("inf_*")}, QDir::Files).size(), 4);
  // A second start finds the database and adds nothing.
  StartAndEnd(machine, QStringLiteral("b"));
  EXPECT_EQ(SampleRows(machine), rows);

  TFreshMachine bare;
  StartAndEnd(bare, QStringLiteral("a"), false);
  // Without it the process models and their step models are there all the same.
  QString bareModels;
  EXPECT_EQ(SampleRows(bare, &bareModels), (QList<int>{12, 18, 0}));
  EXPECT_EQ(bareModels, QStringLiteral("models"));
  const QDir bareBron(bare.Folder.filePath(QStringLiteral("data/bronbestanden")));
  EXPECT_TRUE(bareBron.exists(QStringLiteral("Status.docx")));
  EXPECT_TRUE(bareBron.entryList({QStringLiteral("inf_*")}, QDir::Files).isEmpty());
}

TEST(FirstStart, TwoCopiesStartedTogetherOnANewFolderBothComeUp) {
  if (!QFile::exists(BuiltProgram())) GTEST_SKIP() << "the program is not built: " << BuiltProgram().toStdString();
  TFreshMachine machine;
  TProgramRun first(machine.Folder.path(), machine.Home(QStringLiteral("a")));
  TProgramRun second(machine.Folder.path(), machine.Home(QStringLiteral("b")));
  first.Start();
  second.Start();
  ASSERT_TRUE(first.Process().waitForStarted(10000));
  ASSERT_TRUE(second.Process().waitForStarted(10000));
  EXPECT_TRUE(first.WaitForLog(QString::fromLatin1(kUp))) << first.Output().toStdString();
  EXPECT_TRUE(second.WaitForLog(QString::fromLatin1(kUp))) << second.Output().toStdString();
  EXPECT_EQ(first.Process().state(), QProcess::Running);
  EXPECT_EQ(second.Process().state(), QProcess::Running);
  // One database, made by one of them, and nothing half-made beside it.
  EXPECT_EQ(QDir(machine.Folder.filePath(QStringLiteral("data"))).entryList({QStringLiteral("*.fdb*")}, QDir::Files),
            (QStringList{QStringLiteral("calvane.fdb"), QStringLiteral("calvane.fdb.lock")}));
  // The new database holds each setting's area rows from its making, once.
  first.Process().kill();
  second.Process().kill();
  first.Process().waitForFinished(10000);
  second.Process().waitForFinished(10000);
  TFbBaseDatabase db;
  db.SetDatabaseName(QStringLiteral("checkDatabase"));
  db.SetDatabaseString(machine.Folder.filePath(QStringLiteral("data/calvane.fdb")));
  db.Connect();
  EXPECT_EQ(db.GetInteger(QStringLiteral("select count(*) from (select gebiednr, instellingnr from gebiedinst group by "
                                         "1, 2 having count(*) > 1)"),
                          -1),
            0);
  EXPECT_EQ(db.GetInteger(QStringLiteral("select count(*) from instelling where instellingid not in (select "
                                         "instellingnr from gebiedinst)"),
                          -1),
            0);
  db.DisConnect();
}

// The rows of a first start's database on a machine of its own.
QList<int> RowsOfAFirstStart() {
  TFreshMachine machine;
  StartAndEnd(machine, QStringLiteral("a"));
  return SampleRows(machine);
}

// Runs the program, which must refuse its start with a text holding Said
// and no English text of the system, and then end the normal way on a
// termination.
void ExpectRefusedAndEndedNormally(TProgramRun& Run, const QString& Said) {
  Run.Start();
  ASSERT_TRUE(Run.Process().waitForStarted(10000));
  EXPECT_TRUE(Run.WaitForOutput(Said)) << Run.Said.toStdString();
  for (const char* english : {"File too large", "No space left", "Unknown error", "I/O error", "Permission denied"})
    EXPECT_FALSE(Run.Said.contains(QLatin1String(english))) << Run.Said.toStdString();
  if (Run.Process().state() == QProcess::Running) ::kill(static_cast<pid_t>(Run.Process().processId()), SIGTERM);
  ASSERT_TRUE(Run.Process().waitForFinished(60000)) << "still running after SIGTERM";
  EXPECT_EQ(Run.Process().exitStatus(), QProcess::NormalExit) << Run.Said.toStdString();
}

// A file size limit ("ulimit -f" of 0, 10 and 1,000 blocks) at a first and
// at a later start: the start is refused in Dutch, naming the limit (the
// error box's text also goes to the standard error stream), a termination
// then ends the program the normal way, and the next start without the
// limit comes up on the same folder with every row of the database.
TEST(FirstStart, AFileSizeLimitIsRefusedInWordsAndTheNextStartHasEveryRow) {
  if (!QFile::exists(BuiltProgram())) GTEST_SKIP() << "the program is not built: " << BuiltProgram().toStdString();
  const QList<int> rows = RowsOfAFirstStart();
  for (const bool later : {false, true}) {
    for (const rlim_t blocks : {rlim_t(0), rlim_t(10), rlim_t(1000)}) {
      SCOPED_TRACE(std::string(later ? "later start, " : "first start, ") + std::to_string(blocks) + " blocks");
      TFreshMachine machine;
      if (later) StartAndEnd(machine, QStringLiteral("a"));
      {
        TProgramRun run(machine.Folder.path(), machine.Home(QStringLiteral("a")));
        run.LimitFileSize(blocks * 1024);
        ASSERT_NO_FATAL_FAILURE(ExpectRefusedAndEndedNormally(run, QStringLiteral("ulimit -f")));
      }
      StartAndEnd(machine, QStringLiteral("a"));
      EXPECT_EQ(SampleRows(machine), rows);
      EXPECT_EQ(QDir(machine.Folder.filePath(QStringLiteral("data"))).entryList({QStringLiteral("*.fdb.new*")}, QDir::Files),
                QStringList());
    }
  }
}

// A full disk under the program's data folder at a first and at a later
// start: the start is refused in Dutch, saying to make room, and ends the
// normal way on a termination; once there is room the next start comes up
// with every row.
TEST(FirstStart, AFullDiskIsRefusedInWordsAndTheNextStartHasEveryRow) {
  if (!QFile::exists(BuiltProgram())) GTEST_SKIP() << "the program is not built: " << BuiltProgram().toStdString();
  const QList<int> rows = RowsOfAFirstStart();
  // A later start needs room only for what the engine writes at its start.
  const struct {
    bool later;
    qint64 free;
  } cases[] = {{false, qint64(512) * 1024}, {false, qint64(12) * 1024 * 1024}, {true, qint64(512) * 1024}};
  for (const auto& [later, free] : cases) {
    SCOPED_TRACE(std::string(later ? "later start, " : "first start, ") + std::to_string(free) + " bytes free");
    TFreshMachine machine;
    const QString data = machine.Folder.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(data));
    testsupport::TSmallDisk disk(data, QStringLiteral("64m"));
    if (!disk.Mounted()) GTEST_SKIP() << "no file system can be mounted here";
    // The mount comes writable for all, which a start as root refuses.
    ASSERT_TRUE(QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    if (later) StartAndEnd(machine, QStringLiteral("a"));
    disk.FillLeaving(free);
    {
      TProgramRun run(machine.Folder.path(), machine.Home(QStringLiteral("a")));
      ASSERT_NO_FATAL_FAILURE(ExpectRefusedAndEndedNormally(run, QStringLiteral("Maak ruimte")));
    }
    disk.Empty();
    StartAndEnd(machine, QStringLiteral("a"));
    EXPECT_EQ(SampleRows(machine), rows);
    EXPECT_EQ(QDir(data).entryList({QStringLiteral("*.fdb.new*")}, QDir::Files), QStringList());
  }
}

// A later start while another process holds the database file locked (a
// server, an engine on another lock folder): the start is refused in Dutch
// naming the file and what holds it, not with the engine's English text,
// and ends the normal way on a termination; once it is let go, the next
// start comes up.
TEST(FirstStart, ADatabaseFileHeldLockedIsRefusedInWordsAndTheNextStartComesUp) {
  if (!QFile::exists(BuiltProgram())) GTEST_SKIP() << "the program is not built: " << BuiltProgram().toStdString();
  TFreshMachine machine;
  StartAndEnd(machine, QStringLiteral("a"));
  {
    testsupport::THeldLock held(machine.Folder.filePath(QStringLiteral("data/calvane.fdb")), LOCK_EX);
    ASSERT_TRUE(held.Held());
    TProgramRun run(machine.Folder.path(), machine.Home(QStringLiteral("b")));
    ASSERT_NO_FATAL_FAILURE(ExpectRefusedAndEndedNormally(
        run, QStringLiteral("Het bestand calvane.fdb in de map %1 wordt vastgehouden door het programma %2 (proces %3)")
                 .arg(machine.Folder.filePath(QStringLiteral("data")), testsupport::OwnProgramName())
                 .arg(held.Pid())));
  }
  StartAndEnd(machine, QStringLiteral("a"));
}

TEST(FirstStart, ATerminationSignalEndsTheProgramTheNormalWay) {
  if (!QFile::exists(BuiltProgram())) GTEST_SKIP() << "the program is not built: " << BuiltProgram().toStdString();
  TFreshMachine machine;
  TProgramRun run(machine.Folder.path(), machine.Home(QStringLiteral("a")));
  run.Start();
  ASSERT_TRUE(run.Process().waitForStarted(10000));
  ASSERT_TRUE(run.WaitForLog(QString::fromLatin1(kUp))) << run.Output().toStdString();
  // The database is open and the login waits: the engine's own signal
  // handling must not take the signal away from the program.
  QThread::msleep(500);
  ::kill(static_cast<pid_t>(run.Process().processId()), SIGTERM);
  ASSERT_TRUE(run.Process().waitForFinished(60000)) << "still running after SIGTERM: " << run.Log().right(3000).toStdString();
  EXPECT_EQ(run.Process().exitStatus(), QProcess::NormalExit);
  EXPECT_TRUE(run.Log().contains(QStringLiteral("Signaal 15 ontvangen: het programma sluit af.")))
      << run.Log().right(3000).toStdString();
}

}  // namespace
