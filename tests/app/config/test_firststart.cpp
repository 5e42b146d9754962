// A fresh workstation: the default ini file and the new embedded database.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <QScopeGuard>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DbFixture.h"
#include "HeldLock.h"
#include "VolleSchijf.h"
#include "TestSupport.h"
#include "dmZAVIniFile.h"
#include "uFbBaseDatabase.h"
#include "uFbEmbedded.h"
#include "uZavFirstStart.h"

namespace {

// The program's first start reads what lies beside it; here that is the
// build's program folder.
QString BuildProgramFolder() { return QDir(testsupport::BuildDir()).filePath(QStringLiteral("app")); }

class FirstStartTest : public ::testing::Test {
 protected:
  FirstStartTest() {
    testsupport::FirebirdDataFolder();
    TmodZavIniFile::SetProgramFolder(BuildProgramFolder());
  }
  ~FirstStartTest() override { TmodZavIniFile::SetProgramFolder(QString()); }
  QString Path(const QString& name) const { return FDir.filePath(name); }
  QTemporaryDir FDir;
  TmodZavIniFile FIni;
};

TEST_F(FirstStartTest, AMissingIniFileNamesAnEmbeddedDatabaseBesideIt) {
  const QString ini = Path(QStringLiteral("ktrw.ini"));
  EXPECT_TRUE(CreateDefaultIniFile(ini));
  FIni.LoadIni(ini);
  EXPECT_EQ(FIni.IniByName(QStringLiteral("ipaddress")), QString());
  EXPECT_EQ(FIni.IniByName(QStringLiteral("filename")), Path(QStringLiteral("data/calvane.fdb")));
  EXPECT_EQ(FIni.IniByName(QStringLiteral("username")), QStringLiteral("SYSDBA"));

  // An existing file is never touched.
  QFile file(ini);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("filename=/elsewhere.fdb\n");
  file.close();
  EXPECT_FALSE(CreateDefaultIniFile(ini));
  FIni.LoadIni(ini);
  EXPECT_EQ(FIni.IniByName(QStringLiteral("filename")), QStringLiteral("/elsewhere.fdb"));

  // The program folder's file when no name is given; the database in it is
  // named relative to it, so the folder can be moved.
  TmodZavIniFile::SetProgramFolder(Path(QStringLiteral("program")));
  QDir().mkpath(Path(QStringLiteral("program")));
  EXPECT_TRUE(CreateDefaultIniFile());
  FIni.LoadIni();
  EXPECT_EQ(FIni.IniByName(QStringLiteral("filename")), QStringLiteral("data/calvane.fdb"));
  EXPECT_EQ(FIni.LocalDatabaseFile(), Path(QStringLiteral("program/data/calvane.fdb")));
  TmodZavIniFile::SetProgramFolder(BuildProgramFolder());
  EXPECT_TRUE(QFile::exists(Path(QStringLiteral("program/ktrw.ini"))));
  EXPECT_THROW(CreateDefaultIniFile(Path(QStringLiteral("no/such/folder/ktrw.ini"))), Exception);
}

// Paths of the program folder are stored relative to it and used from
// wherever it is now; any other path is stored and used as it stands.
TEST_F(FirstStartTest, PathsOfTheProgramFolderAreStoredRelativeToIt) {
  TmodZavIniFile::SetProgramFolder(QStringLiteral("/srv/calvane"));
  const struct {
    const char* path;
    const char* stored;
  } paths[] = {
      {"/srv/calvane/models", "models"},
      {"/srv/calvane/data/bronbestanden/", "data/bronbestanden"},
      {"/srv/calvane/./data/../models", "models"},
      {"/srv/calvane", "/srv/calvane"},
      {"/srv/calvane-oud/models", "/srv/calvane-oud/models"},
      {"/srv/models", "/srv/models"},
      {"/mnt/share/brieven", "/mnt/share/brieven"},
      {"sjablonen", "sjablonen"},
      {"", ""},
  };
  for (const auto& p : paths) {
    SCOPED_TRACE(p.path);
    EXPECT_EQ(TmodZavIniFile::PathForProgramFolder(QString::fromLatin1(p.path)), QString::fromLatin1(p.stored));
  }
  TmodZavIniFile::SetProgramFolder(QStringLiteral("/home/a/verplaatst"));
  EXPECT_EQ(TmodZavIniFile::ProgramFolderPath(QStringLiteral("models")), QStringLiteral("/home/a/verplaatst/models"));
  EXPECT_EQ(TmodZavIniFile::ProgramFolderPath(QStringLiteral("data/doelbestanden/")),
            QStringLiteral("/home/a/verplaatst/data/doelbestanden"));
  EXPECT_EQ(TmodZavIniFile::ProgramFolderPath(QStringLiteral("/mnt/share/brieven")),
            QStringLiteral("/mnt/share/brieven"));
  EXPECT_EQ(TmodZavIniFile::ProgramFolderPath(QString()), QString());

  // The ini's database: a relative local path from the program folder, a
  // server's as written.
  const struct {
    const char* lines;
    const char* connection;
    const char* local;
  } inis[] = {
      {"filename=data/calvane.fdb\n", "/home/a/verplaatst/data/calvane.fdb", "/home/a/verplaatst/data/calvane.fdb"},
      {"filename=/srv/db/calvane.fdb\n", "/srv/db/calvane.fdb", "/srv/db/calvane.fdb"},
      {"filename=server:/srv/db/calvane.fdb\n", "server:/srv/db/calvane.fdb", ""},
      {"ipaddress=server\nfilename=data/calvane.fdb\n", "server:data/calvane.fdb", ""},
      {"username=SYSDBA\n", "", ""},
  };
  for (const auto& c : inis) {
    SCOPED_TRACE(c.lines);
    QFile file(Path(QStringLiteral("ktrw.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.lines);
    file.close();
    FIni.LoadIni(file.fileName());
    EXPECT_EQ(FIni.DatabaseString(), QString::fromLatin1(c.connection));
    EXPECT_EQ(FIni.LocalDatabaseFile(), QString::fromLatin1(c.local));
  }
}

TEST_F(FirstStartTest, AnIniFileWhoseWriteFailsPartWayIsNotLeftForTheNextStart) {
  const QString ini = Path(QStringLiteral("ktrw.ini"));
  {
    // Less than the default file, so its write fails part way.
    const testsupport::TFileSizeLimit limit(16);
    EXPECT_THROW(CreateDefaultIniFile(ini), Exception);
  }
  EXPECT_TRUE(QDir(FDir.path()).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(CreateDefaultIniFile(ini));
}

// What a first start cannot make or read is said with its reason in Dutch
// words, never the system's English text: the ini file in a folder that
// does not exist, the data folder where a file stands in its path, and the
// database scripts where there are none.
TEST_F(FirstStartTest, WhatAFirstStartCannotMakeOrReadIsSaidInDutch) {
  QFile file(Path(QStringLiteral("afile")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const auto ini = [&](const QString& Database) {
    auto made = std::make_unique<TmodZavIniFile>();
    for (const char* name : {"ipaddress", "password"}) made->AddIni(QString::fromLatin1(name), QString());
    made->AddIni(QStringLiteral("username"), QStringLiteral("SYSDBA"));
    made->AddIni(QStringLiteral("filename"), Database);
    return made;
  };
  const QString missing = Path(QStringLiteral("no/such/folder/ktrw.ini"));
  const QString underFile = Path(QStringLiteral("afile/data/calvane.fdb"));
  const QString database = Path(QStringLiteral("data/calvane.fdb"));
  const struct {
    const char* What;
    std::function<void()> Action;
    QString Message;
  } cases[] = {
      {"an ini file in a folder that does not exist", [&] { CreateDefaultIniFile(missing); },
       QStringLiteral("Kan het bestand %1 niet maken: het bestand of de map bestaat niet. Verhelp dat en start het "
                      "programma opnieuw.")
           .arg(missing)},
      {"a data folder under a file", [&] { CreateDatabaseWhenMissing(*ini(underFile)); },
       QStringLiteral("Kan de nieuwe database %1 niet maken: de map %2 kan niet gemaakt worden: een deel van het pad is "
                      "geen map.")
           .arg(underFile, QFileInfo(underFile).path())},
      {"no database scripts", [&] { CreateDatabaseWhenMissing(*ini(database), Path(QStringLiteral("noscripts"))); },
       QStringLiteral("Kan de nieuwe database %1 niet maken: Databasescript %2 kan niet gelezen worden: het bestand of "
                      "de map bestaat niet. Vraag de beheerder het programma opnieuw te installeren.")
           .arg(database, Path(QStringLiteral("noscripts/starting-data.sql")))},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.What);
    try {
      each.Action();
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message().toStdString(), each.Message.toStdString());
    }
  }
  EXPECT_FALSE(QFile::exists(database));
}

TEST_F(FirstStartTest, AMissingEmbeddedDatabaseIsCreatedFromTheSchemaOnce) {
  const QString ini = Path(QStringLiteral("ktrw.ini"));
  CreateDefaultIniFile(ini);
  FIni.LoadIni(ini);
  ASSERT_TRUE(CreateDatabaseWhenMissing(FIni));
  EXPECT_TRUE(QFile::exists(Path(QStringLiteral("data/calvane.fdb"))));
  EXPECT_FALSE(CreateDatabaseWhenMissing(FIni));

  TZavDatabase database;
  FIni.SetDatabaseProperties(&database);
  database.Connect();
  EXPECT_FALSE(database.GetText(QStringLiteral("select versienummer from dhversie")).isEmpty());
  EXPECT_EQ(database.CountRecord(QStringLiteral("select count(*) from gebied where gebiedid = 1"), ltDebug), 1);
  // Passwords are asked in area 1 and in every area added later, which
  // takes the setting's own value.
  EXPECT_EQ(TmodZavIniFile::InstellingByName(&database, QStringLiteral("wachtwoord"), 1), QStringLiteral("ja"));
  EXPECT_EQ(database.GetText(QStringLiteral("select waarde from instelling where naam = 'wachtwoord'")),
            QStringLiteral("ja"));
  // The starting process models, whose steps are found in the models folder, and the sample.
  EXPECT_EQ(database.CountRecord(QStringLiteral("select count(*) from step"), ltDebug), 12);
  EXPECT_EQ(database.CountRecord(QStringLiteral("select count(*) from subject"), ltDebug), 2);
  EXPECT_EQ(TmodZavIniFile::InstellingByName(&database, QStringLiteral("kennisbestanden"), 1), ModelFolder());
  database.DisConnect();
}

// Another start that holds the lock of a new database (a file beside it)
// and makes it under a name of its own (calvane.fdb.new-<pid>): growing it
// until the object goes, stopped once it has grown, or idle (its half-made
// file neither grows nor does the start use the processor).
class TMakingStart {
 public:
  enum TMode { Growing, StoppedAfterGrowing, Idle };
  TMakingStart(const QString& Database, TMode Mode) {
    const QByteArray lock = QFile::encodeName(Database + QStringLiteral(".lock"));
    // Room for the pid, written in the copy without allocating (another
    // thread may have held the allocator's lock when it was made).
    QByteArray making = QFile::encodeName(Database) + ".new-" + QByteArray(24, '\0');
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    FPid = ::fork();
    if (FPid == 0) {
      const int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      const char held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? '1' : '0';
      char* digits = making.data() + making.size() - 24;
      char reversed[24];
      int count = 0;
      for (long pid = ::getpid(); pid > 0; pid /= 10) reversed[count++] = char('0' + pid % 10);
      while (count > 0) *digits++ = reversed[--count];
      // Grown twice before the start says it holds the lock.
      for (int i = 0; i < 2; ++i) {
        const int file = ::open(making.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (file >= 0) {
          (void)!::write(file, "page", 4);
          ::close(file);
        }
      }
      (void)!::write(ready[1], &held, 1);
      for (;;) {
        if (Mode == Idle) {
          ::pause();
          continue;
        }
        const int file = ::open(making.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (file >= 0) {
          (void)!::write(file, "page", 4);
          ::close(file);
        }
        ::usleep(100 * 1000);
      }
    }
    ::close(ready[1]);
    char held = '0';
    if (FPid > 0) (void)!::read(ready[0], &held, 1);
    ::close(ready[0]);
    FHeld = held == '1';
    if (FHeld && Mode == StoppedAfterGrowing) ::kill(FPid, SIGSTOP);
  }
  ~TMakingStart() {
    if (FPid <= 0) return;
    ::kill(FPid, SIGKILL);
    ::waitpid(FPid, nullptr, 0);
  }
  bool Held() const { return FHeld; }
  pid_t Pid() const { return FPid; }

 private:
  pid_t FPid = -1;
  bool FHeld = false;
};

// The lock that lets one start at a time make a new database (a file
// beside it) held by another program: the start waited for it without end,
// and up to ten minutes without a word while the other one's half-made
// database grew. Now it waits its first seconds for a program that is not
// making it, at once refuses a stopped one (saying how to let it go on),
// and says that it waits for one that is making it, at most its bound (here
// shortened), and then says which file and which program of which account
// holds it; once the lock is let go, the start makes the database. The
// lock file is the account's own (another account could hold it), and the
// half-made databases a killed first start left are gone.
TEST_F(FirstStartTest, AHeldLockOnANewDatabaseIsSaidWithinItsBoundAndWhatAKilledStartLeftIsCleared) {
  const TWaitBounds before = WaitBounds();
  SetWaitBounds({1, 3, 4});
  const auto restore = qScopeGuard([&] { SetWaitBounds(before); });
  const QString ini = Path(QStringLiteral("ktrw.ini"));
  CreateDefaultIniFile(ini);
  FIni.LoadIni(ini);
  const QString data = Path(QStringLiteral("data"));
  const QString database = Path(QStringLiteral("data/calvane.fdb"));
  const QString lock = database + QStringLiteral(".lock");
  ASSERT_TRUE(QDir().mkpath(data));
  // What a killed first start leaves: its half-made database, and the lock
  // file (made readable for every account by an earlier version).
  const QString halfMade = database + QStringLiteral(".new-999999");
  for (const QString& file : {halfMade, lock}) {
    QFile made(file);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.write("x");
  }
  ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), 0644), 0);
  const struct passwd* me = ::getpwuid(::geteuid());
  const QString holder = QStringLiteral("Het bestand calvane.fdb.lock in de map %1 wordt al langer dan %2 vastgehouden "
                                        "door het programma %3 (proces %4) van de gebruiker %5%6; zolang kan het programma "
                                        "de nieuwe database niet maken. %7, en start het programma daarna opnieuw.");
  const auto refusal = [&]() -> QString {
    try {
      CreateDatabaseWhenMissing(FIni);
    } catch (const Exception& e) {
      return e.Message();
    }
    return QStringLiteral("no refusal");
  };
  {
    testsupport::THeldLock held(lock, LOCK_EX);
    ASSERT_TRUE(held.Held());
    EXPECT_EQ(refusal(), holder.arg(data, QStringLiteral("1 seconde"), testsupport::OwnProgramName())
                             .arg(held.Pid())
                             .arg(QString::fromLocal8Bit(me->pw_name), QString(), QStringLiteral("Sluit dat programma af")));
  }
  // A stopped start is refused at the first look, also when its half-made
  // database grew until it stopped; an idle one at the first bound; only one
  // that gets on with it is waited for, said while it lasts.
  const struct {
    const char* Name;
    TMakingStart::TMode Mode;
    const char* Bound;
    QString Doing;
    QString Advice;
  } holders[] = {
      {"a start making it", TMakingStart::Growing, "4 seconden", QStringLiteral(", dat de nieuwe database maakt"),
       QStringLiteral("Wacht tot dat programma daarmee klaar is of sluit het af")},
      {"a start stopped after its database grew", TMakingStart::StoppedAfterGrowing, "1 seconde",
       QStringLiteral(", dat stilgezet is (met Ctrl+Z of door een debugger)"),
       QStringLiteral("Laat dat programma verder gaan (\"kill -CONT %1\", of \"fg\" in de terminal waarin het "
                      "stilstaat) of sluit het af")},
      {"a start whose database neither grows nor works", TMakingStart::Idle, "1 seconde", QString(),
       QStringLiteral("Sluit dat programma af")},
  };
  for (const auto& h : holders) {
    SCOPED_TRACE(h.Name);
    TMakingStart making(database, h.Mode);
    ASSERT_TRUE(making.Held());
    QStringList said;
    SetWaitNotice([&said](const QString& Text) {
      if (!Text.isEmpty()) said << Text;
    });
    const QString refused = refusal();
    SetWaitNotice(nullptr);
    EXPECT_EQ(refused, holder.arg(data, QString::fromLatin1(h.Bound), testsupport::OwnProgramName())
                           .arg(making.Pid())
                           .arg(QString::fromLocal8Bit(me->pw_name), h.Doing,
                                h.Advice.contains(QLatin1String("%1")) ? h.Advice.arg(making.Pid()) : h.Advice));
    if (h.Mode == TMakingStart::StoppedAfterGrowing) EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
  }
  EXPECT_FALSE(QFile::exists(database));
  ASSERT_TRUE(CreateDatabaseWhenMissing(FIni));
  EXPECT_TRUE(QFile::exists(database));
  EXPECT_EQ(QFileInfo(lock).permissions() & 0x0077, QFileDevice::Permissions());
  EXPECT_EQ(QDir(data).entryList({QStringLiteral("calvane.fdb*")}, QDir::Files | QDir::Hidden),
            (QStringList{QStringLiteral("calvane.fdb"), QStringLiteral("calvane.fdb.lock")}));
}

// A file size limit ("ulimit -f") or a disk too full for a new database: the
// first start said it in the engine's or the system's English words, or
// ended by a signal, and left its half-made database behind. Now it is
// refused before anything is made, in words naming the cause and what to do.
TEST_F(FirstStartTest, AFileSizeLimitTooSmallForANewDatabaseIsSaidBeforeAnythingIsMade) {
  const QString ini = Path(QStringLiteral("ktrw.ini"));
  CreateDefaultIniFile(ini);
  FIni.LoadIni(ini);
  const QString database = Path(QStringLiteral("data/calvane.fdb"));
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  for (const qint64 blocks : {0, 10, 1000, 16000}) {
    SCOPED_TRACE(blocks);
    struct rlimit limited = before;
    limited.rlim_cur = rlim_t(blocks * 1024);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    QString message = QStringLiteral("(none)");
    try {
      CreateDatabaseWhenMissing(FIni);
    } catch (const Exception& e) {
      message = e.Message();
    }
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Kan de nieuwe database %1 niet maken: De grootte van bestanden is "
                                                  "voor dit programma beperkt tot ")
                                       .arg(database)))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral(" (ulimit -f), maar %1.new-%2 heeft ten minste ").arg(database).arg(::getpid())))
        << message.toStdString();
    EXPECT_EQ(QDir(Path(QStringLiteral("data"))).entryList({QStringLiteral("calvane.fdb*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("calvane.fdb.lock")});
  }
  EXPECT_TRUE(CreateDatabaseWhenMissing(FIni));
}

// A disk too full for a new database: the engine said it as a refused
// write ("Permission denied") or the system in English. Now the first
// start is refused before anything is made, naming the folder, its free
// space and what a new database needs.
TEST_F(FirstStartTest, ADiskTooFullForANewDatabaseIsSaidBeforeAnythingIsMade) {
  const QString ini = Path(QStringLiteral("ktrw.ini"));
  CreateDefaultIniFile(ini);
  FIni.LoadIni(ini);
  const QString data = Path(QStringLiteral("data"));
  testsupport::TVolleSchijf full(data, 128 * 1024);
  if (!full.Gekoppeld()) GTEST_SKIP() << "No small file system can be mounted here (needs root).";
  QString message = QStringLiteral("(none)");
  try {
    CreateDatabaseWhenMissing(FIni);
  } catch (const Exception& e) {
    message = e.Message();
  }
  EXPECT_TRUE(message.startsWith(QStringLiteral("Kan de nieuwe database %1/calvane.fdb niet maken: Te weinig vrije "
                                                "schijfruimte in de map %1: ")
                                     .arg(data)))
      << message.toStdString();
  EXPECT_EQ(testsupport::TVolleSchijf::Bestanden(data), QStringList{QStringLiteral("calvane.fdb.lock")});
}

TEST_F(FirstStartTest, OnlyALocalDatabaseIsCreated) {
  const QString absent = Path(QStringLiteral("absent.fdb"));
  const QByteArray texts[] = {
      "ipaddress=localhost\nfilename=" + absent.toUtf8() + "\n",
      "filename=localhost:" + absent.toUtf8() + "\n",
      "filename=\n",
  };
  for (const QByteArray& text : texts) {
    QFile file(Path(QStringLiteral("ktrw.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    FIni.LoadIni(file.fileName());
    EXPECT_FALSE(CreateDatabaseWhenMissing(FIni)) << text.constData();
    // A server's database is the connection's to report.
    EXPECT_NO_THROW(CheckConfiguredDatabase(FIni)) << text.constData();
  }
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("ktrw.ini")});
}

// A database that the ini names and that is missing (a share not there this
// morning, a folder moved) is said, by name, and never made anew: nothing
// is written where it should be.
TEST_F(FirstStartTest, AConfiguredDatabaseThatIsMissingIsSaidAndNotMade) {
  // The program folder is one that was moved away.
  TmodZavIniFile::SetProgramFolder(Path(QStringLiteral("program")));
  const struct {
    QByteArray line;
    QString missing;
  } cases[] = {
      {"filename=" + Path(QStringLiteral("share/data/calvane.fdb")).toUtf8(),
       Path(QStringLiteral("share/data/calvane.fdb"))},
      {"filename=data/calvane.fdb", Path(QStringLiteral("program/data/calvane.fdb"))},
  };
  const QString ini = Path(QStringLiteral("ktrw.ini"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.constData());
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.line + "\nusername=SYSDBA\n");
    file.close();
    EXPECT_FALSE(MakeFirstStartFiles(ini));
    FIni.LoadIni(ini);
    try {
      CheckConfiguredDatabase(FIni);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("De database %1 uit %2 bestaat niet. Een nieuwe database wordt alleen bij "
                                            "de eerste start gemaakt. Controleer of de map van de database bereikbaar "
                                            "is en of de regel \"filename=\" klopt.")
                                 .arg(c.missing, ini));
    }
    EXPECT_FALSE(QFileInfo::exists(c.missing));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(c.missing).absolutePath()));
  }
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("ktrw.ini")});
}

// A first start makes the database and then the ini file naming it, both
// with the program folder's paths relative to it; a first start that
// fails leaves no ini file, so the next start is a first start again.
TEST_F(FirstStartTest, AFirstStartMakesTheDatabaseAndThenTheIniFile) {
  const QString program = Path(QStringLiteral("program"));
  ASSERT_TRUE(QDir().mkpath(program));
  TmodZavIniFile::SetProgramFolder(program);
  EXPECT_THROW(MakeFirstStartFiles(), Exception);  // no scripts beside the program
  EXPECT_FALSE(QFile::exists(program + QStringLiteral("/ktrw.ini")));
  EXPECT_FALSE(QFile::exists(program + QStringLiteral("/data/calvane.fdb")));

  ASSERT_TRUE(testsupport::CopyProgramFolder(program, false));
  qputenv("CALVANE_NO_SAMPLE", "1");
  const bool made = MakeFirstStartFiles();
  qunsetenv("CALVANE_NO_SAMPLE");
  ASSERT_TRUE(made);
  EXPECT_FALSE(MakeFirstStartFiles());
  FIni.LoadIni();
  EXPECT_EQ(FIni.IniByName(QStringLiteral("filename")), QStringLiteral("data/calvane.fdb"));
  ASSERT_TRUE(QFile::exists(program + QStringLiteral("/data/calvane.fdb")));
  EXPECT_NO_THROW(CheckConfiguredDatabase(FIni));

  TZavDatabase database;
  FIni.SetDatabaseProperties(&database);
  database.Connect();
  const QStringList folders{QStringLiteral("kennisbestanden"), QStringLiteral("apvbestanden"),
                            QStringLiteral("bronbestanden"), QStringLiteral("doelbestanden")};
  QStringList stored, read;
  for (const QString& naam : folders) {
    stored << database.GetText(QStringLiteral("select g.waarde from gebiedinst g join instelling i on i.instellingid = "
                                              "g.instellingnr where g.gebiednr = 1 and i.naam = '%1'")
                                   .arg(naam));
    read << TmodZavIniFile::InstellingByName(&database, naam, 1);
  }
  EXPECT_EQ(stored, (QStringList{QStringLiteral("models"), QStringLiteral("models"),
                                 QStringLiteral("data/bronbestanden"), QStringLiteral("data/doelbestanden")}));
  EXPECT_EQ(read, (QStringList{program + QStringLiteral("/models"), program + QStringLiteral("/models"),
                               program + QStringLiteral("/data/bronbestanden"),
                               program + QStringLiteral("/data/doelbestanden")}));
  EXPECT_TRUE(QFile::exists(read[2] + QStringLiteral("/Status.docx")));

  // A folder an administrator sets is used as set; only the program
  // folder's settings are taken from it.
  const auto set = [&](const QString& naam, const QString& waarde) {
    database.ExecuteSQLStatement(
        QStringLiteral("update gebiedinst set waarde = '%1' where gebiednr = 1 and instellingnr "
                       "= (select instellingid from instelling where naam = '%2')")
            .arg(waarde, naam));
    database.CommitRetaining();
  };
  set(QStringLiteral("doelbestanden"), QStringLiteral("/mnt/share/brieven"));
  set(QStringLiteral("bronbestanden"), QString());
  set(QStringLiteral("temp_directory"), QStringLiteral("tmp"));
  EXPECT_EQ(TmodZavIniFile::InstellingByName(&database, QStringLiteral("doelbestanden"), 1),
            QStringLiteral("/mnt/share/brieven"));
  EXPECT_EQ(TmodZavIniFile::InstellingByName(&database, QStringLiteral("BRONBESTANDEN"), 1), QString());
  EXPECT_EQ(TmodZavIniFile::InstellingByName(&database, QStringLiteral("temp_directory"), 1), QStringLiteral("tmp"));
  database.DisConnect();
}

TEST_F(FirstStartTest, AFailedCreationLeavesNoDatabaseBehind) {
  // A schema that fails half-way.
  QDir().mkpath(Path(QStringLiteral("scripts")));
  QFile schema(Path(QStringLiteral("scripts/schema.sql")));
  ASSERT_TRUE(schema.open(QIODevice::WriteOnly));
  schema.write("CREATE TABLE A (ID INTEGER);\nCREATE TABLE A (ID INTEGER);\n");
  schema.close();
  QFile data(Path(QStringLiteral("scripts/initial-data.sql")));
  ASSERT_TRUE(data.open(QIODevice::WriteOnly));
  data.close();

  const QString ini = Path(QStringLiteral("ktrw.ini"));
  CreateDefaultIniFile(ini);
  FIni.LoadIni(ini);
  const QString database = Path(QStringLiteral("data/calvane.fdb"));
  try {
    CreateDatabaseWhenMissing(FIni, Path(QStringLiteral("scripts")));
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Kan de nieuwe database %1 niet maken: ").arg(database)))
        << e.Message().toStdString();
  }
  EXPECT_FALSE(QFile::exists(database));

  // A sample script that fails fails the creation too.
  for (const char* part : {"schema.sql", "initial-data.sql", "starting-data.sql"}) {
    QFile::remove(Path(QStringLiteral("scripts/") + QString::fromLatin1(part)));
    ASSERT_TRUE(QFile::copy(QDir(DatabaseScriptFolder()).filePath(QString::fromLatin1(part)),
                            Path(QStringLiteral("scripts/") + QString::fromLatin1(part))));
  }
  QDir().mkpath(Path(QStringLiteral("scripts/sample")));
  QFile sample(Path(QStringLiteral("scripts/sample/10-fout.sql")));
  ASSERT_TRUE(sample.open(QIODevice::WriteOnly));
  sample.write("INSERT INTO STEP (STEPID, CODE) VALUES (1, 'a');\nINSERT INTO STEP (STEPID, CODE) VALUES (1, 'b');\n");
  sample.close();
  try {
    CreateDatabaseWhenMissing(FIni, Path(QStringLiteral("scripts")));
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Kan de nieuwe database %1 niet maken: ").arg(database)))
        << e.Message().toStdString();
  }
  EXPECT_FALSE(QFile::exists(database));

  // Missing scripts: nothing is created at all.
  EXPECT_THROW(CreateDatabaseWhenMissing(FIni, Path(QStringLiteral("nothing"))), Exception);
  EXPECT_FALSE(QFile::exists(database));
}

TEST_F(FirstStartTest, TheSwitchMakesANewDatabaseWithoutTheSample) {
  qputenv("CALVANE_NO_SAMPLE", "1");
  const QString ini = Path(QStringLiteral("ktrw.ini"));
  CreateDefaultIniFile(ini);
  FIni.LoadIni(ini);
  const bool created = CreateDatabaseWhenMissing(FIni);
  qunsetenv("CALVANE_NO_SAMPLE");
  ASSERT_TRUE(created);
  TZavDatabase database;
  FIni.SetDatabaseProperties(&database);
  database.Connect();
  // The process models come with every database; only the demonstration subjects stay out.
  EXPECT_EQ(database.CountRecord(QStringLiteral("select count(*) from step"), ltDebug), 12);
  EXPECT_EQ(database.CountRecord(QStringLiteral("select count(*) from subject"), ltDebug), 0);
  EXPECT_EQ(database.CountRecord(QStringLiteral("select count(*) from gebruiker"), ltDebug), 1);
  database.DisConnect();
}

// Everything a new database holds: its tables, views, triggers, procedures,
// indexes, generators with their values and every row, with the folder it
// was made in written as "<map>".
QStringList DumpDatabase(const QString& File, const QString& Folder) {
  TFbBaseDatabase db;
  db.SetDatabaseName(QStringLiteral("dumpDatabase"));
  db.SetDatabaseString(File);
  db.Connect();
  QStringList out;
  auto rows = [&](const QString& sql) {
    QStringList lines;
    TDataSetPtr query = db.OpenQuery(sql);
    for (; !query->Eof(); query->Next()) {
      QStringList cells;
      for (int i = 0; i < query->FieldCount(); ++i)
        cells << (query->Fields(i).IsNull() ? QStringLiteral("<null>") : query->Fields(i).AsString());
      lines << cells.join(QLatin1Char('|'));
    }
    lines.sort();
    return lines;
  };
  const QStringList tables = rows(QStringLiteral(
      "select trim(rdb$relation_name) from rdb$relations where coalesce(rdb$system_flag, 0) = 0"));
  out << QStringLiteral("tables ") + tables.join(QLatin1Char(','));
  out << QStringLiteral("triggers ") +
             rows(QStringLiteral("select trim(rdb$trigger_name) from rdb$triggers where coalesce(rdb$system_flag, 0) = 0"))
                 .join(QLatin1Char(','));
  out << QStringLiteral("procedures ") + rows(QStringLiteral("select trim(rdb$procedure_name) from rdb$procedures"))
                                             .join(QLatin1Char(','));
  out << QStringLiteral("indexes ") +
             rows(QStringLiteral("select trim(rdb$index_name) from rdb$indices where coalesce(rdb$system_flag, 0) = 0"))
                 .join(QLatin1Char(','));
  for (const QString& generator : rows(QStringLiteral(
           "select trim(rdb$generator_name) from rdb$generators where coalesce(rdb$system_flag, 0) = 0")))
    out << QStringLiteral("generator %1 = %2")
               .arg(generator)
               .arg(db.GetInteger(QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(generator), -1));
  for (const QString& table : tables)
    for (const QString& row : rows(QStringLiteral("select * from \"%1\"").arg(table))) out << table + QStringLiteral(": ") + row;
  out << QStringLiteral("forced writes %1").arg(db.GetInteger(QStringLiteral("select mon$forced_writes from mon$database"), -1));
  db.DisConnect();
  out.replaceInStrings(Folder, QStringLiteral("<map>"));
  // The sample's cases are stamped with the moment they were made; each
  // database has an identity of its own.
  out.replaceInStrings(QRegularExpression(QStringLiteral("\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d(\\.\\d+)?")),
                       QStringLiteral("<tijdstip>"));
  out.replaceInStrings(QRegularExpression(QStringLiteral("^DATABASEKENMERK: 1\\|[0-9a-f]{32}$")),
                       QStringLiteral("DATABASEKENMERK: 1|<kenmerk>"));
  return out;
}

// A workstation folder of its own with a new ini file, loaded.
struct TWorkstation {
  explicit TWorkstation(const QString& Folder, const QByteArray& ExtraLines = QByteArray()) : Folder(Folder) {
    QDir().mkpath(Folder);
    const QString ini = Folder + QStringLiteral("/ktrw.ini");
    CreateDefaultIniFile(ini);
    if (!ExtraLines.isEmpty()) {
      QFile file(ini);
      file.open(QIODevice::Append);
      file.write(ExtraLines);
    }
    Ini.LoadIni(ini);
  }
  QString Database() const { return Folder + QStringLiteral("/data/calvane.fdb"); }
  QString Query(const QString& Sql) const {
    TFbBaseDatabase db;
    db.SetDatabaseName(QStringLiteral("queryDatabase"));
    db.SetDatabaseString(Database());
    db.Connect();
    const QString value = db.GetText(Sql);
    db.DisConnect();
    return value;
  }
  // The version text a marked template carries; the scripts write another.
  QString Version() const { return Query(QStringLiteral("select max(versienummer) from dhversie")); }
  int Count(const QString& Table) const { return Query(QStringLiteral("select count(*) from ") + Table).toInt(); }
  QString Folder;
  TmodZavIniFile Ini;
};

TEST_F(FirstStartTest, ADatabaseCopiedFromTheBuildsTemplateEqualsOneMadeByTheScripts) {
  ASSERT_TRUE(QFile::exists(DatabaseTemplateFile())) << "the build makes " << DatabaseTemplateFile().toStdString();
  TWorkstation copied(Path(QStringLiteral("copied")));
  TWorkstation scripted(Path(QStringLiteral("scripted")));
  ASSERT_TRUE(CreateDatabaseWhenMissing(copied.Ini));
  ASSERT_TRUE(CreateDatabaseWhenMissing(scripted.Ini, DatabaseScriptFolder()));
  const QStringList fromTemplate = DumpDatabase(copied.Database(), copied.Folder);
  const QStringList fromScripts = DumpDatabase(scripted.Database(), scripted.Folder);
  QStringList differences;
  for (const QString& line : fromTemplate)
    if (!fromScripts.contains(line)) differences << QStringLiteral("only copied: ") + line;
  for (const QString& line : fromScripts)
    if (!fromTemplate.contains(line)) differences << QStringLiteral("only scripted: ") + line;
  EXPECT_TRUE(differences.isEmpty()) << differences.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(fromTemplate.size(), fromScripts.size());
  // The rows of the first rows and the sample, and the folders of this workstation.
  EXPECT_FALSE(fromTemplate.filter(QRegularExpression(QStringLiteral("^GEBRUIKER: "))).isEmpty());
  EXPECT_FALSE(fromTemplate.filter(QStringLiteral("<map>/data/doelbestanden")).isEmpty());
  EXPECT_EQ(fromTemplate.filter(QRegularExpression(QStringLiteral("^STEP: "))).size(), 12);
  EXPECT_EQ(fromTemplate.filter(QStringLiteral("DATABASEKENMERK: 1|<kenmerk>")).size(), 1);
}

TEST_F(FirstStartTest, ATemplateIsCopiedOnlyWhenItFitsAndElseTheScriptsRun) {
  ASSERT_TRUE(QFile::exists(DatabaseTemplateFile())) << "the build makes " << DatabaseTemplateFile().toStdString();
  // A copy of the build's template with a version of its own shows where a database came from.
  const QString marked = Path(QStringLiteral("marked.fdb"));
  ASSERT_TRUE(QFile::copy(DatabaseTemplateFile(), marked));
  QFile::setPermissions(marked, QFile::ReadOwner | QFile::WriteOwner);
  {
    TFbBaseDatabase db;
    db.SetDatabaseName(QStringLiteral("markDatabase"));
    db.SetDatabaseString(marked);
    db.Connect();
    db.ExecuteSQLStatement(QStringLiteral("update dhversie set versienummer = 'sjabloon'"));
    db.CommitRetaining();
    db.DisConnect();
  }
  const QString garbage = Path(QStringLiteral("garbage.fdb"));
  {
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(64 * 1024, 'x'));
  }
  TWorkstation fromTemplate(Path(QStringLiteral("template")));
  ASSERT_TRUE(CreateDatabaseWhenMissing(fromTemplate.Ini, DatabaseScriptFolder(), marked));
  EXPECT_EQ(fromTemplate.Version(), QStringLiteral("sjabloon"));
  EXPECT_EQ(fromTemplate.Count(QStringLiteral("subject")), 2);
  // Without the sample the template serves as well.
  TWorkstation bare(Path(QStringLiteral("bare")));
  qputenv("CALVANE_NO_SAMPLE", "1");
  const bool bareCreated = CreateDatabaseWhenMissing(bare.Ini, DatabaseScriptFolder(), marked);
  qunsetenv("CALVANE_NO_SAMPLE");
  ASSERT_TRUE(bareCreated);
  EXPECT_EQ(bare.Version(), QStringLiteral("sjabloon"));
  EXPECT_EQ(bare.Count(QStringLiteral("subject")), 0);
  EXPECT_EQ(bare.Count(QStringLiteral("step")), 12);
  // The template holds no identity; each database made from it gets its own.
  const QString kenmerk = QStringLiteral("select max(kenmerk) from databasekenmerk");
  {
    TFbBaseDatabase sjabloon;
    sjabloon.SetDatabaseName(QStringLiteral("templateDatabase"));
    sjabloon.SetDatabaseString(marked);
    sjabloon.Connect();
    EXPECT_EQ(sjabloon.GetText(kenmerk), QString());
    sjabloon.DisConnect();
  }
  EXPECT_EQ(fromTemplate.Query(kenmerk).size(), 32);
  EXPECT_EQ(bare.Query(kenmerk).size(), 32);
  EXPECT_NE(fromTemplate.Query(kenmerk), bare.Query(kenmerk));

  const struct {
    const char* name;
    QString templateFile;
    QByteArray iniLines;
  } fallbacks[] = {
      {"missing template", Path(QStringLiteral("none.fdb")), {}},
      {"not a database", garbage, {}},
      {"another character set", marked, "charset=UTF8\n"},
  };
  int n = 0;
  for (const auto& c : fallbacks) {
    SCOPED_TRACE(c.name);
    TWorkstation station(Path(QStringLiteral("fallback%1").arg(++n)), c.iniLines);
    ASSERT_TRUE(CreateDatabaseWhenMissing(station.Ini, DatabaseScriptFolder(), c.templateFile));
    EXPECT_NE(station.Version(), QStringLiteral("sjabloon"));
    EXPECT_EQ(station.Count(QStringLiteral("subject")), 2);
    EXPECT_FALSE(QDir(station.Folder + QStringLiteral("/data")).entryList({QStringLiteral("*.new-*")}).size());
  }

  // Older than a script: the scripts changed since it was made.
  QFile file(marked);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
  file.close();
  TWorkstation old(Path(QStringLiteral("old")));
  ASSERT_TRUE(CreateDatabaseWhenMissing(old.Ini, DatabaseScriptFolder(), marked));
  EXPECT_NE(old.Version(), QStringLiteral("sjabloon"));
}

TEST_F(FirstStartTest, TheBuildPutsTheScriptsBesideTheProgram) {
  EXPECT_EQ(DatabaseScriptFolder(), BuildProgramFolder() + QStringLiteral("/db"));
  for (const char* script : {"schema.sql", "initial-data.sql", "starting-data.sql"})
    EXPECT_TRUE(QFile::exists(QDir(DatabaseScriptFolder()).filePath(QLatin1String(script)))) << script;
}

}  // namespace
