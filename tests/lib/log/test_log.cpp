/*
 * Tests the log class from the format of one line up to its threads: filtering, file writing,
 * rotation, reading back, error and exception callbacks, and the copy to a memo. A fixture gives
 * its tests an empty temporary folder and a fixed clock, so that whole files can be compared byte
 * for byte. A log without threads has done its work when AddLog returns. With threads, a test
 * either polls with WaitUntil, which also runs the main thread's events, or destroys the log so
 * that held lines are written; that is why many logs live in an inner scope.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

#include "uClock.h"
#include "uExceptions.h"
#include "uLog.h"
#include "uNotify.h"

namespace {

const QByteArray Bom("\xEF\xBB\xBF");
const QDateTime T0(QDate(2018, 3, 5), QTime(14, 7, 9, 42));
// Must stay the formatted form of T0. The rotated file names in the tests repeat the same moment
// to the second, so they change along with it.
const QString Stamp = QStringLiteral("05-03-2018 14:07:09.042");

// A file that cannot be opened reads as empty, so polling may start before the log has made its
// file. For the same reason, a check that some text is absent also passes when there is no file.
QByteArray ReadBytes(const QString& fileName) {
  QFile f(fileName);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed assertion here leaves only this helper, not the calling test. The file is closed on
// return, so its full size is on disk before the log looks at it.
void WriteBytes(const QString& fileName, const QByteArray& bytes) {
  QFile f(fileName);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Lets the user-interface thread run until the condition holds (at most a
// few seconds, so a fault fails the test instead of hanging it).
bool WaitUntil(const std::function<bool()>& condition) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > 5000) return false;
    // Calls handed to the main thread run here, since the test itself occupies that thread.
    // Without this step, a condition that depends on a queued handler or memo update would time
    // out.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(2);
  }
  return true;
}

// A log of the test's own in a temporary folder, at a fixed time.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

  // Only the date column is switched on, so a line reads stamp, separator, text until a test adds
  // columns. Tests hold the result in a local variable, so the log is gone before the fixture
  // removes the folder and the clock.
  std::unique_ptr<TLog> MakeLog(bool multiThreaded, bool withErrorThread = false) {
    auto log = std::make_unique<TLog>(multiThreaded, withErrorThread);
    log->SetLogDate(true);
    log->SetPath(FDir.path());
    log->SetLogName(QStringLiteral("ktrlog.txt"));
    log->SetLogTypes({ltStandard, ltError, ltDebug, ltEngine, ltImportant});
    return log;
  }
  QString InDir(const QString& name) const { return FDir.filePath(name); }

  QTemporaryDir FDir;
  TFixedClock FClock{T0};
};

}  // namespace

TEST(LogTypes, NamesAreNineCharactersAndTheProgramSetIs361) {
  const QStringList names{"Standard ", "XML      ", "Compiler ", "Error    ", "Test     ",
                          "Debug    ", "Engine   ", "Interface", "Important"};
  for (int t = ltStandard; t <= ltImportant; ++t)
    EXPECT_EQ(LogTypeName(TLogType(t)), names[t]);
  constexpr TLogTypes on{ltStandard, ltError, ltDebug, ltEngine, ltImportant};
  // One bit per type, at the position of its enum value: 1 + 8 + 32 + 64 + 256 = 361 for positions
  // 0, 3, 5, 6 and 8.
  static_assert(on.Value() == 361);
  EXPECT_TRUE(on.Contains(ltDebug));
  EXPECT_FALSE(on.Contains(ltXML));
  EXPECT_TRUE(TLogTypes().IsEmpty());
}

TEST_F(LogTest, FormatLogLineFollowsTheSwitches) {
  struct Case {
    bool Date, Type, Ident, ThreadId;
    QString Identifier, Expected;
  };
  const Case cases[] = {
      {true, false, false, false, "", Stamp + " | Logging aan"},
      {false, false, false, false, "", "Logging aan"},
      {true, true, false, false, "", Stamp + " | Error     | Logging aan"},
      {true, false, true, false, "abc", Stamp + " | abc | Logging aan"},
      // No identifier and no thread id: an empty column.
      {true, false, true, false, "", Stamp + " |  | Logging aan"},
      {false, true, true, false, "x1", "Error     | x1 | Logging aan"},
  };
  auto log = MakeLog(false);
  for (const Case& c : cases) {
    log->SetLogDate(c.Date);
    log->SetLogTheType(c.Type);
    log->SetLogIdentifier(c.Ident);
    log->SetIdentifyWithThreadID(c.ThreadId);
    EXPECT_EQ(log->FormatLogLine(ltError, "Logging aan", c.Identifier), c.Expected);
  }
  log->SetLogDate(false);
  log->SetLogTheType(false);
  log->SetLogIdentifier(true);
  log->SetIdentifyWithThreadID(true);
  // With no identifier given, the thread id fills the column that stayed empty in the table above.
  // Its value differs per run, so only its digits are matched.
  EXPECT_TRUE(QRegularExpression("^\\d+ \\| tekst$").match(log->FormatLogLine(ltStandard, "tekst")).hasMatch());
}

TEST(LogStamp, SystemClockStampIsTheLocalTime) {
  // A zone far from UTC with a quarter-hour offset shows a wrong offset.
  const QByteArray oldTz = qgetenv("TZ");
  // POSIX notation counts westward, so minus 5:45 means 5 hours 45 minutes ahead of UTC.
  qputenv("TZ", "XYZ-5:45");
  tzset();
  // Sleeps to just past the next whole second: at 400 ms into a second it waits 601 ms.
  QThread::msleep(1001 - QTime::currentTime().msec());  // the zone is read anew each second
  TLog log(false, false);
  log.SetLogDate(true);
  const QDateTime before = QDateTime::currentDateTime();
  // Cuts the four characters of " | x" and leaves the bare stamp, which must lie between the two
  // clock readings around it.
  const QString stamp = log.FormatLogLine(ltStandard, "x").chopped(4);
  const QDateTime after = QDateTime::currentDateTime();
  const QDateTime logged = QDateTime::fromString(stamp, "dd-MM-yyyy HH:mm:ss.zzz");
  EXPECT_EQ(before.offsetFromUtc(), 5 * 3600 + 45 * 60);
  EXPECT_LE(before.toMSecsSinceEpoch(), logged.toMSecsSinceEpoch()) << stamp.toStdString();
  EXPECT_GE(after.toMSecsSinceEpoch(), logged.toMSecsSinceEpoch()) << stamp.toStdString();
  // A null value means the variable was not set at all, which differs from set but empty; each
  // state is put back as it was.
  if (oldTz.isNull()) qunsetenv("TZ"); else qputenv("TZ", oldTz);
  tzset();
}

TEST_F(LogTest, FilteredTypeWritesNothing) {
  auto log = MakeLog(false);
  log->AddLog(ltStandard, "eerste");
  log->SetLogTypes({});
  log->AddLog(ltError, "tweede");
  EXPECT_EQ(log->LastLogLine(), Stamp + " | eerste");
  // A new name shows that a filtered line does not even create the file.
  log->SetLogName("ander.txt");
  log->AddLog(ltError, "derde");
  EXPECT_FALSE(QFile::exists(InDir("ander.txt")));
}

TEST_F(LogTest, NewFileGetsOneByteOrderMarkAndLinesEndInCrLf) {
  {
    auto log = MakeLog(false);
    log->AddLog(ltStandard, "een");
    log->AddLog(ltDebug, "twee\nregels");  // written unchanged
  }
  {
    // A second log on the same file appends to it and must not write another byte order mark in
    // the middle.
    auto log = MakeLog(false);
    log->AddLogFmt(ltStandard, "Count: %d", {3});
  }
  EXPECT_EQ(ReadBytes(InDir("ktrlog.txt")),
            Bom + (Stamp + " | een\r\n" + Stamp + " | twee\nregels\r\n" + Stamp + " | Count: 3\r\n").toUtf8());
}

TEST_F(LogTest, AddLogFmtWithUnfitArgumentsLogsTheFormat) {
  auto log = MakeLog(false);
  log->AddLogFmt(ltStandard, "Count: %d", {QStringLiteral("geen getal")});
  EXPECT_EQ(log->LastLogLine(), Stamp + " | Count: %d");
}

TEST_F(LogTest, RotatesOnlyPastFortyThousandUnitsAndStampsTheName) {
  auto log = MakeLog(false);
  const QString file = InDir("ktrlog.txt");
  const QByteArray line = (Stamp + " | x\r\n").toUtf8();
  // After the next line the file holds exactly 40000 units of 128 bytes.
  WriteBytes(file, Bom + QByteArray(5120000 - 3 - line.size(), 'a'));
  log->AddLog(ltStandard, "x");
  ASSERT_EQ(QFileInfo(file).size(), 5120000);
  log->AddLog(ltStandard, "x");  // 40000 whole units still
  EXPECT_TRUE(QFile::exists(file));
  // A line is 29 bytes, so the file stands at 5,120,029 here. Three more lines give 5,120,116,
  // still 40000 whole units; the fourth gives 5,120,145, which is 40001 units, and the file is
  // renamed right after that write.
  for (int i = 0; i < 4; ++i) log->AddLog(ltStandard, "x");  // over 5,120,128 bytes
  EXPECT_FALSE(QFile::exists(file));
  const QString rotated = InDir("ktrlog 2018.03.05 14-07-09.txt");
  EXPECT_EQ(QFileInfo(rotated).size(), 5120000 + 5 * line.size());

  // Rotated again within the same second: the rename fails and the file
  // grows on until a later batch can rename it.
  log->AddLog(ltStandard, "nieuw");
  EXPECT_TRUE(ReadBytes(file).startsWith(Bom + Stamp.toUtf8()));
  // Already over the limit, so the next line triggers a rename at once. The clock has not moved,
  // so the target name is the one that exists.
  WriteBytes(file, Bom + QByteArray(5120200, 'b'));
  log->AddLog(ltStandard, "x");
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_EQ(QFileInfo(rotated).size(), 5120000 + 5 * line.size());
  FClock.AdvanceMSecs(1000);
  log->AddLog(ltStandard, "x");
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_TRUE(QFile::exists(InDir("ktrlog 2018.03.05 14-07-10.txt")));
}

TEST_F(LogTest, CleanUpDeletesOnlyRotatedFilesPastTheExpiry) {
  const QStringList files{"ktrlog 2018.02.25 10-00-00.txt",  // eight days old
                          "ktrlog 2018.02.27 10-00-00.txt",  // six days old
                          "ktrlog (kopie).txt", "ktrlog.txt"};
  // All four files are written just now, so the age that counts can only come from the date in the
  // name, measured against the fixed clock.
  for (const QString& f : files) WriteBytes(InDir(f), "x");
  auto log = MakeLog(false);
  log->CleanUpLogFiles();  // expiry 0 keeps everything
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files).size(), 4);
  log->SetExpirationFilesDays(7);
  log->CleanUpLogFiles();
  EXPECT_FALSE(QFile::exists(InDir(files[0])));
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(QFile::exists(InDir(files[i]))) << files[i].toStdString();
}

TEST_F(LogTest, GetLogReadsNewestRotatedAndCurrentFileAndFilters) {
  auto log = MakeLog(false);
  log->SetLogTheType(true);
  log->SetLogIdentifier(true);
  // GetLog logs a line of its own, with a type outside these two. Leaving that type on would add
  // lines to the current file and change what the later cases read.
  log->SetLogTypes({ltStandard, ltError});
  const QString old = "01-03-2018 10:00:00.000 | ";
  WriteBytes(InDir("ktrlog 2018.01.01 10-00-00.txt"), (old + "Error     | a1 | te oud\r\n").toUtf8());
  WriteBytes(InDir("ktrlog 2018.03.01 10-00-00.txt"),
             Bom + (old + "Error     | a1 | oud\r\n" + old + "Standard  | a2 | oud standaard\r\n").toUtf8());
  log->AddLog(ltStandard, "nieuw", "a1");
  log->AddLog(ltError, "fout", "a2");

  struct Case {
    TLogTypes Types;
    QString Identifier;
    QStringList Expected;
  };
  const QString now = Stamp + " | ";
  const Case cases[] = {
      {{}, "", {old + "Error     | a1 | oud", old + "Standard  | a2 | oud standaard",
                now + "Standard  | a1 | nieuw", now + "Error     | a2 | fout"}},
      {{ltError}, "", {old + "Error     | a1 | oud", now + "Error     | a2 | fout"}},
      {{}, "a1", {old + "Error     | a1 | oud", now + "Standard  | a1 | nieuw"}},
      {{ltStandard, ltXML}, "a2", {old + "Standard  | a2 | oud standaard"}},
      {{ltDebug}, "", {}},
  };
  for (const Case& c : cases) {
    // The old entry must be gone afterwards: GetLog replaces the contents of the list. An empty
    // type set or an empty identifier means no filter on that column, and several types match as
    // alternatives.
    QStringList result{"weg"};
    log->GetLog(c.Types, c.Identifier, result);
    EXPECT_EQ(result, c.Expected) << c.Identifier.toStdString() << " " << c.Types.Value();
  }
}

TEST_F(LogTest, GetLogGoesOnPastAFileItCannotRead) {
  auto log = MakeLog(false);
  WriteBytes(InDir("ktrlog 2018.03.01 10-00-00.txt"), "oud\r\n");
  QDir(FDir.path()).mkdir("ktrlog.txt");  // the current file cannot be read
  QStringList errors;
  log->SetOnError([&](QObject*, const QString& text) { errors << text; });
  QStringList result;
  log->GetLog({}, "", result);
  EXPECT_EQ(result, QStringList{"oud"});
  // Exactly one error: the failed read is reported, while the log's own failure to write to the
  // same blocked name does not reach the handler.
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith(Stamp + " | Error on opening file " + InDir("ktrlog.txt") + ": "));
  EXPECT_EQ(log->LastLogLine(), Stamp + " | Loglines after filter 1");
}

TEST_F(LogTest, FileWhereTheFolderShouldBeLeadsToGingFolder) {
  WriteBytes(InDir("ktr.log"), "in de weg");
  auto log = MakeLog(false);
  // The path names an existing file, so "ging" is appended to it and "ktr.log" becomes the folder
  // "ktr.logging". The second line must land in that same folder.
  log->SetPath(InDir("ktr.log"));
  log->AddLog(ltStandard, "een");
  log->AddLog(ltStandard, "twee");
  EXPECT_EQ(ReadBytes(InDir("ktr.logging/ktrlog.txt")),
            Bom + (Stamp + " | een\r\n" + Stamp + " | twee\r\n").toUtf8());
  EXPECT_EQ(ReadBytes(InDir("ktr.log")), "in de weg");
}

TEST_F(LogTest, MissingFolderIsMadeOneLevelDeep) {
  auto log = MakeLog(false);
  log->SetPath(InDir("logs"));
  log->AddLog(ltStandard, "een");
  EXPECT_TRUE(QFile::exists(InDir("logs/ktrlog.txt")));
}

TEST_F(LogTest, UnopenableFileLosesTheLineWithoutFailingTheCaller) {
  auto log = MakeLog(false);
  QDir(FDir.path()).mkdir("ktrlog.txt");  // the file's name is taken by a folder
  EXPECT_NO_THROW(log->AddLog(ltStandard, "kwijt"));
  QDir(FDir.path()).rmdir("ktrlog.txt");
  log->AddLog(ltStandard, "weer goed");
  EXPECT_EQ(ReadBytes(InDir("ktrlog.txt")), Bom + (Stamp + " | weer goed\r\n").toUtf8());
}

TEST_F(LogTest, PropertyWrites) {
  auto log = MakeLog(false);
  // An empty name is ignored, whereas an empty path, at the end of this test, is kept as empty and
  // gets no closing slash.
  log->SetLogName("");
  EXPECT_EQ(log->LogName(), "ktrlog.txt");
  log->SetPath("/tmp/x");
  EXPECT_EQ(log->Path(), "/tmp/x/");
  EXPECT_EQ(log->LogFile(), "/tmp/x/ktrlog.txt");
  log->ResetPath();
  const QString program = QCoreApplication::applicationFilePath();
  const QString name = QFileInfo(program).fileName().toLower() + ".log";
  EXPECT_EQ(log->Path(), QFileInfo(program).absolutePath() + "/" + name + "/");
  log->SetPath("");
  EXPECT_EQ(log->Path(), "");
}

TEST_F(LogTest, ClearLogKeepsOnlyTheByteOrderMark) {
  // The second round starts with the file left by the first, holding just the mark, so it also
  // shows that the mark is not doubled. The wait keeps a line still held by the writer thread from
  // landing after the clear.
  for (bool multi : {false, true}) {
    auto log = MakeLog(multi);
    log->AddLog(ltStandard, "een");
    ASSERT_TRUE(WaitUntil([&] { return ReadBytes(InDir("ktrlog.txt")).contains("een"); }));
    log->ClearLog();
    EXPECT_EQ(log->LastLogLine(), "");
    EXPECT_EQ(ReadBytes(InDir("ktrlog.txt")), Bom);
  }
}

TEST_F(LogTest, ThreadedLogWritesInOrderAndShutdownWritesHeldLines) {
  QStringList expected;
  QElapsedTimer shutdown;
  {
    auto log = MakeLog(true, true);
    log->AddLog(ltStandard, "eerste");
    // Once the file exists the writer thread is running, so the lines that follow are added while
    // it works or sleeps between batches.
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(InDir("ktrlog.txt")); }));
    for (int i = 0; i < 2000; ++i) {
      log->AddLog(ltStandard, QString::number(i));
      if (i % 500 == 0) log->AddLog(ltStandard, QStringList{"lijst a", "lijst b"});
    }
    shutdown.start();
  }
  // The writer's loop sleeps up to 100 ms between batches; stopping must not
  // wait for it.
  EXPECT_LT(shutdown.elapsed(), 1000);
  for (const QString& text : QStringList{"eerste"}) expected << Stamp + " | " + text;
  for (int i = 0; i < 2000; ++i) {
    expected << Stamp + " | " + QString::number(i);
    // The list goes in at 0, 500, 1000 and 1500, adding eight lines; its two entries must stay
    // together, directly after their number.
    if (i % 500 == 0) expected << Stamp + " | lijst a" << Stamp + " | lijst b";
  }
  EXPECT_EQ(ReadBytes(InDir("ktrlog.txt")), Bom + (expected.join("\r\n") + "\r\n").toUtf8());
}

TEST_F(LogTest, OnErrorRunsOnTheMainThreadOncePerErrorLineInOrder) {
  auto log = MakeLog(true, true);
  QStringList received;
  bool allOnMain = true;
  // The handler and the checks share these variables without a lock, which holds only because the
  // handler runs on the main thread; the flag records whether it did.
  log->SetOnError([&](QObject* sender, const QString& text) {
    allOnMain = allOnMain && QThread::currentThread() == qApp->thread() && sender == nullptr;
    received << text;
  });
  std::thread worker([&] {
    log->AddLog(ltError, "e1");
    log->AddLog(ltStandard, "geen fout");
    log->AddLog(ltError, QStringList{"e2", "e3"});
    log->AddLogFmt(ltError, "e%d", {4});
  });
  worker.join();
  ASSERT_TRUE(WaitUntil([&] { return received.size() >= 4; }));
  // Gives a surplus call the chance to arrive before the exact comparison.
  QCoreApplication::processEvents();
  EXPECT_EQ(received, (QStringList{Stamp + " | e1", Stamp + " | e2", Stamp + " | e3", Stamp + " | e4"}));
  EXPECT_TRUE(allOnMain);

  // A handler cleared before the line is passed is not called.
  log->AddLog(ltError, "e5");
  log->SetOnError(nullptr);
  // Time for the error thread to queue its call. No events were handled since the line was added,
  // so the handler was certainly cleared first.
  QThread::msleep(50);
  QCoreApplication::processEvents();
  EXPECT_EQ(received.size(), 4);
}

TEST_F(LogTest, OnErrorWithoutErrorThreadIsCalledDirectly) {
  auto log = MakeLog(false);
  QStringList received;
  log->SetOnError([&](QObject*, const QString& text) { received << text; });
  log->AddLog(ltError, "fout");
  log->AddLog(ltStandard, "geen fout");
  EXPECT_EQ(received, QStringList{Stamp + " | fout"});
}

TEST_F(LogTest, ShutdownDoesNotWaitForABusyMainThread) {
  QElapsedTimer shutdown;
  {
    auto log = MakeLog(true, true);
    int calls = 0;
    log->SetOnError([&](QObject*, const QString&) { ++calls; });
    log->AddLog(ltError, "niemand leest dit");
    QThread::msleep(20);  // the error thread now waits for this thread
    // The destructor runs on the very thread that the error thread is waiting for, so waiting for
    // the hand-over to finish would block both for good.
    shutdown.start();
  }
  EXPECT_LT(shutdown.elapsed(), 1000);
  EXPECT_TRUE(ReadBytes(InDir("ktrlog.txt")).contains("niemand leest dit"));
  QCoreApplication::processEvents();  // the abandoned hand-over is gone with the log
}

TEST_F(LogTest, UnhandledExceptionIsLoggedThenShownThenPassedOn) {
  TNotificationRecorder dialogs;
  auto log = MakeLog(false);
  QStringList events;
  log->SetOnException([&](TLog*, const std::exception_ptr& e) {
    events << "OnException:" + ExceptionMessage(e);
  });
  const auto raised = std::make_exception_ptr(Exception("Tabel niet gevonden"));

  // One call has three effects: an error line, a dialog caught by the recorder, and the
  // OnException handler.
  log->HandleException(raised);
  EXPECT_EQ(log->LastLogLine(), Stamp + " | Exception raised: 'Tabel niet gevonden'");
  ASSERT_EQ(dialogs.Messages.size(), 1);
  EXPECT_EQ(dialogs.Messages[0].Text, "Tabel niet gevonden");
  EXPECT_EQ(dialogs.Messages[0].Type, mtError);
  EXPECT_EQ(dialogs.Messages[0].Buttons, MsgButtons({mbOK}));
  EXPECT_EQ(events, QStringList{"OnException:Tabel niet gevonden"});

  // Silences the dialog only; the line is still logged and the handler still called.
  log->SetShutUp(true);
  log->HandleException(std::make_exception_ptr(std::runtime_error("stil")));
  EXPECT_EQ(dialogs.Messages.size(), 1);
  EXPECT_EQ(log->LastLogLine(), Stamp + " | Exception raised: 'stil'");
  EXPECT_EQ(events.size(), 2);

  // Without error lines the dialog still shows.
  log->SetShutUp(false);
  log->SetLogTypes({ltStandard});
  log->HandleException(raised);
  EXPECT_EQ(dialogs.Messages.size(), 2);
  // Two, not three: the last exception was filtered out of the file.
  EXPECT_EQ(ReadBytes(InDir("ktrlog.txt")).count("Exception raised"), 2);
}

TEST_F(LogTest, LinesAfterDestructionBeganAreDropped) {
  {
    auto log = MakeLog(true, true);
    log->AddLog(ltStandard, "tijdens het werk");
    // Proves that the file is being written, so the missing text at the end is due to the call
    // below and not to a log that wrote nothing.
    ASSERT_TRUE(WaitUntil([&] { return ReadBytes(InDir("ktrlog.txt")).contains("tijdens het werk"); }));
    log->BeginApplicationDestruction();
    log->AddLog(ltStandard, "bij het afbreken");
  }
  EXPECT_FALSE(ReadBytes(InDir("ktrlog.txt")).contains("bij het afbreken"));
}

namespace {

// Stands in for the memo control and counts what the log does to it. It has no lock, so the test
// must read it on the thread that fills it.
class TFakeMemo : public ILogMemo {
 public:
  int LineCount() const override { return int(Lines.size()); }
  void Clear() override {
    Lines.clear();
    ++Clears;
  }
  void AppendText(const QString& text) override {
    // A batch can arrive as one text, so it is split to let the tests look for single lines.
    Lines += text.split('\n');
    Threads.insert(QThread::currentThread());
  }
  void MoveCaretToEnd() override { ++CaretMoves; }

  QStringList Lines;
  int Clears = 0;
  int CaretMoves = 0;
  QSet<QThread*> Threads;
};

}  // namespace

TEST_F(LogTest, MemoGetsACopyOnTheMainThreadBoundedInSize) {
  TFakeMemo memo;
  auto log = MakeLog(true);
  log->SetCutLogBlocks(true);
  log->SetMemo(&memo);
  log->AddLog(ltStandard, "een");
  ASSERT_TRUE(WaitUntil([&] { return memo.Lines.contains(Stamp + " | een"); }));
  EXPECT_EQ(memo.Threads, QSet<QThread*>{qApp->thread()});
  EXPECT_GT(memo.CaretMoves, 0);

  // A memo of more than 2000 lines is cleared before the next batch.
  for (int i = 0; i < 2001; ++i) memo.Lines << "oud";
  // The memo now holds at least 2002 lines, the old ones plus the first logged line, so this batch
  // must find it over the limit.
  log->AddLog(ltStandard, "twee");
  ASSERT_TRUE(WaitUntil([&] { return memo.Lines.contains(Stamp + " | twee"); }));
  EXPECT_EQ(memo.Clears, 1);
  EXPECT_FALSE(memo.Lines.contains("oud"));

  // A block longer than 32768 characters is cut.
  log->AddLog(ltStandard, QString(40000, 'x'));
  ASSERT_TRUE(WaitUntil([&] { return memo.Lines.last().endsWith("**cut**"); }));
  // The stamp and separator count too: 26 + 40000 characters are cut to 32768, and the 7
  // characters of the marker come on top.
  EXPECT_EQ(memo.Lines.last().size(), 32768 + 7);
  log->SetMemo(nullptr);
}

TEST_F(LogTest, SingleThreadedMemoIsFilledByTheCaller) {
  TFakeMemo memo;
  auto log = MakeLog(false);
  log->SetMemo(&memo);
  log->AddLog(ltStandard, "een");
  // No waiting here: without a writer thread, the memo is filled before AddLog returns.
  EXPECT_EQ(memo.Lines, QStringList{Stamp + " | een"});
}

TEST(GlobalLogTest, ExistsFromTheStartAndIsSilentUntilSwitchedOn) {
  ASSERT_TRUE(bool(GlobalLog));
  EXPECT_TRUE(GlobalLog->LogTypes().IsEmpty());
  GlobalLog->AddLog(ltError, "niet geschreven");
  // A filtered line leaves the last line untouched, so it is empty only as long as the global log
  // has accepted nothing earlier in this process.
  EXPECT_EQ(GlobalLog->LastLogLine(), "");
}
