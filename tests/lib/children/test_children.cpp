// The programs the application starts (the desktop's opener, programs
// started with or without waiting, the office converter, printing, the PDF
// tools) get the default signal mask and the default action of every
// signal, however the application set its own; and no source starts a
// program but through the one class that sees to that.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <functional>
#include <pthread.h>

#include "TestSupport.h"
#include "uOfficeConverter.h"
#include "uOpener.h"

namespace {

// A program start outside the child-process class: a QProcess of its own,
// QProcess's detached and executing starts, and the system's.
const struct {
  const char* Naam;
  const char* Patroon;
} kStarts[] = {
    {"a QProcess made", R"(\bnew\s+QProcess\b|\bQProcess\s+[A-Za-z_]\w*\s*[;({=])"},
    {"a class built on QProcess", R"(\b(public|protected|private)\s+QProcess\b)"},
    {"a detached start", R"(\bstartDetached\s*\()"},
    {"QProcess's execute", R"(\bQProcess::execute\s*\()"},
    {"a start of the system's",
     R"((?<![.>\w:])(::|std::)?(fork|vfork|posix_spawnp?|execv|execvp|execve|execvpe|fexecve|execl|execlp|execle|popen|system)\s*\()"},
};

// The source without its comments (a string holding "//" or "/*" cuts a
// little more, which a start would not hide behind).
QString WithoutComments(QString Text) {
  static const QRegularExpression comments(R"(/\*.*?\*/|//[^\n]*)", QRegularExpression::DotMatchesEverythingOption);
  return Text.replace(comments, QStringLiteral(" "));
}

// Which kinds of start the text holds.
QStringList StartsIn(const QString& Text) {
  QStringList found;
  const QString code = WithoutComments(Text);
  for (const auto& start : kStarts)
    if (QRegularExpression(QString::fromLatin1(start.Patroon)).match(code).hasMatch())
      found << QString::fromLatin1(start.Naam);
  return found;
}

TEST(ChildProcesses, TheSearchKnowsEachWayToStartAProgram) {
  const struct {
    const char* Code;
    bool Start;
  } cases[] = {
      {"QProcess process;", true},
      {"QProcess p(this);", true},
      {"auto* p = new QProcess(this);", true},
      {"class TTool : public QProcess {", true},
      {"QProcess::startDetached(program, arguments);", true},
      {"process->startDetached(&pid);", true},
      {"QProcess::execute(QStringLiteral(\"lp\"), {file});", true},
      {"const pid_t pid = fork();", true},
      {"::vfork();", true},
      {"posix_spawnp(&pid, \"lp\", nullptr, nullptr, argv, environ);", true},
      {"execvp(argv[0], argv);", true},
      {"FILE* f = popen(command, \"r\");", true},
      {"std::system(command);", true},
      {"TChildProcess process;", false},
      {"auto* process = new TChildProcess;", false},
      {"QProcess::splitCommand(setting)", false},
      {"QSet<QProcess*>& Running();", false},
      {"if (process.exitStatus() != QProcess::NormalExit)", false},
      {"QLocale::system().language()", false},
      {"QRandomGenerator::system()->generate64()", false},
      {"// fork() here would keep the mask\nint a;", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(!StartsIn(QString::fromLatin1(c.Code)).isEmpty(), c.Start) << c.Code;
}

TEST(ChildProcesses, NoSourceStartsAProgramButThroughTheChildProcess) {
  const QDir root(testsupport::SourceDir());
  int files = 0;
  for (const char* folder : {"lib", "engine", "app"}) {
    QDirIterator it(root.filePath(QString::fromLatin1(folder)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile file(it.next());
      const QString path = root.relativeFilePath(file.fileName());
      if (path.startsWith(QLatin1String("lib/uChildProcess."))) continue;
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
      ++files;
      const QStringList starts = StartsIn(QString::fromUtf8(file.readAll()));
      EXPECT_TRUE(starts.isEmpty()) << path.toStdString() << ": " << starts.join(QStringLiteral(", ")).toStdString();
    }
  }
  EXPECT_GT(files, 500);
}

// The application's own signals, for the object's life: SIGTERM, SIGINT and
// SIGHUP blocked in this thread (which starts the programs), and a file
// grown beyond its limit an error rather than the end.
class TProgramSignals {
 public:
  TProgramSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, signal);
    pthread_sigmask(SIG_BLOCK, &set, &FMask);
    FXfsz = std::signal(SIGXFSZ, SIG_IGN);
  }
  ~TProgramSignals() {
    std::signal(SIGXFSZ, FXfsz);
    pthread_sigmask(SIG_SETMASK, &FMask, nullptr);
  }
  TProgramSignals(const TProgramSignals&) = delete;
  TProgramSignals& operator=(const TProgramSignals&) = delete;

 private:
  sigset_t FMask;
  void (*FXfsz)(int);
};

// What a started stand-in recorded of itself.
struct TRecord {
  qint64 Pid = 0;
  bool OwnSession = false;
  QString Blocked, Ignored;
};

// The record of the one start into Record, once its line is there whole (a
// program not waited for writes it a moment later, and the file exists
// before its line is in; a minute at most).
TRecord ReadRecord(const QString& Record) {
  QDeadlineTimer deadline(60000);
  QByteArray inhoud;
  for (;;) {
    QFile file(Record);
    if (file.open(QIODevice::ReadOnly)) inhoud = file.readAll();
    if (inhoud.endsWith('\n') || deadline.hasExpired()) break;
    QThread::msleep(10);
  }
  EXPECT_TRUE(inhoud.endsWith('\n')) << Record.toStdString();
  const QStringList lines = QString::fromLatin1(inhoud).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  EXPECT_EQ(lines.size(), 1);
  const QStringList fields = lines.value(0).split(QLatin1Char(' '));
  if (fields.size() != 4) return {};
  return {fields[0].toLongLong(), fields[1] == QLatin1String("1"), fields[2], fields[3]};
}

TEST(ChildProcesses, AStartedProgramGetsTheDefaultSignals) {
  const QString probe = QStringLiteral(CALVANE_SIGNAL_RECORD_PROGRAM);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The desktop's opener is the stand-in, first on PATH.
  ASSERT_TRUE(QFile::link(probe, dir.filePath(QStringLiteral("xdg-open"))));
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(dir.path()) + ':' + path);
  const QString document = dir.filePath(QStringLiteral("brief.docx"));
  QFile(document).open(QIODevice::WriteOnly);
  const struct {
    const char* Road;
    std::function<void()> Start;
    // A program not waited for is reaped from the event loop when it ends;
    // one started as a detached one runs in a session of its own.
    bool Reaped;
    bool OwnSession;
  } roads[] = {
      {"the desktop's opener", [&] { Opener().OpenDocument(document, {}); }, true, false},
      {"a program waited for", [&] { EXPECT_TRUE(Opener().StartProgram(probe, {document}, true)); }, false, false},
      {"a program not waited for", [&] { EXPECT_TRUE(Opener().StartProgram(probe, {document}, false)); }, true,
       true},
      {"the office converter",
       [&] {
         TOfficeConverter::SetProgram(probe);
         // The stand-in converts nothing.
         EXPECT_THROW(TOfficeConverter::Convert(document, QStringLiteral("pdf"), dir.filePath(QStringLiteral("uit"))),
                      EOfficeError);
         TOfficeConverter::SetProgram(QString());
       },
       false, false},
  };
  int n = 0;
  for (const auto& road : roads) {
    SCOPED_TRACE(road.Road);
    const QString record = dir.filePath(QStringLiteral("record%1").arg(++n));
    qputenv("CALVANE_SIGNAL_RECORD", QFile::encodeName(record));
    {
      TProgramSignals program;
      road.Start();
    }
    const TRecord got = ReadRecord(record);
    EXPECT_EQ(got.Blocked.toStdString(), "0000000000000000");
    EXPECT_EQ(got.Ignored.toStdString(), "0000000000000000");
    EXPECT_EQ(got.OwnSession, road.OwnSession);
    if (road.Reaped)
      testsupport::RunEventsUntil([&got] { return !testsupport::TStubDesktopOpener::ProcessExists(got.Pid); });
  }
  qunsetenv("CALVANE_SIGNAL_RECORD");
  qputenv("PATH", path);
}

}  // namespace
