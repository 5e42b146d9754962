// Waits on another process through the database engine or its server end
// within their bounds, and say what holds them; the texts a start gives say
// what happened and only what the reader can do. The bounds of the peers'
// waits are shortened (CALVANE_WAIT_SECONDS); every wait of the test on a
// peer is bounded by the peer's own guard.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include "DbFixture.h"
#include "DbPeer.h"
#include "HeldLock.h"
#include "Relay.h"
#include "TestSupport.h"
#include "uFbBaseDatabase.h"
#include "uFbEmbedded.h"
#include "uFbLockWait.h"

using namespace testsupport;

namespace {

// --- the texts ---------------------------------------------------------------------

// Each text holds what it must say and none of what would be untrue or
// advise what the reader may not do.
// A wait's later looks are timed from its start: one whose time passed
// while the wait's first step lasted is due at once, never never.
TEST(WaitDeadlines, OnePassedIsDueAtOnce) {
  for (const qint64 elapsed : {1001, 1002, 5000}) {
    const QDeadlineTimer due = DeadlineFromStart(1000, elapsed);
    EXPECT_TRUE(due.hasExpired()) << elapsed;
    EXPECT_FALSE(due.isForever()) << elapsed;
  }
  EXPECT_FALSE(DeadlineFromStart(1000, 50).hasExpired());
}

TEST(StartTexts, EachSaysWhatHappenedAndOnlyWhatTheReaderCanDo) {
  const uid_t self = ::geteuid();
  const QString lockFile = QStringLiteral("/srv/calvane/data/calvane.fdb.lock");
  TLockHolder running{4242, QStringLiteral("calvane"), true, self, false};
  TLockHolder stopped = running;
  stopped.Stopped = true;
  TLockHolder othersStopped{4343, QStringLiteral("calvane"), true, uid_t(61001), true};
  TInTheWay rootsFolder;
  rootsFolder.Self = 61001;
  rootsFolder.FolderOwner = 0;
  TInTheWay ownFolder = rootsFolder;
  ownFolder.FolderOwner = 61001;
  constexpr qint64 MB = 1024 * 1024;
  TLostConnection lost{QStringLiteral("dbserver"), 17, 9911, QStringLiteral("calvane"),
                       QStringLiteral("15-12-2025 09:12:01")};
  const struct {
    const char* Case;
    QString Text;
    QStringList Says;
    QStringList Never;
  } cases[] = {
      {"a program folder installed by root: the folder it may not make",
       FolderNotMadeText(QStringLiteral("/opt/calvane/data"), rootsFolder),
       {QStringLiteral("De map /opt/calvane/data kan niet gemaakt worden"),
        QStringLiteral("mag in de map /opt/calvane (van de gebruiker root) niets maken"),
        QStringLiteral("Vraag de beheerder de map /opt/calvane/data te maken")},
       {QStringLiteral("bestaat niet"), QStringLiteral("firebird-lock")}},
      {"its own folder it may not write", FolderNotMadeText(QStringLiteral("/home/a/calvane/data"), ownFolder),
       {QStringLiteral("chmod u+wx")},
       {QStringLiteral("beheerder"), QStringLiteral("bestaat niet")}},
      {"a stopped first start on the lock file",
       HeldTooLongText(lockFile, false, stopped, QStringLiteral("de nieuwe database niet maken"), 5,
                       QStringLiteral("de nieuwe database maakt")),
       {QStringLiteral("(proces 4242)"), QStringLiteral(", dat stilgezet is (met Ctrl+Z of door een debugger);"),
        QStringLiteral("\"kill -CONT 4242\"")},
       {QStringLiteral("Sluit dat programma af"), QStringLiteral("dat de nieuwe database maakt")}},
      {"a stopped program of another account",
       HeldTooLongText(lockFile, false, othersStopped, QStringLiteral("de nieuwe database niet maken"), 5),
       {QStringLiteral("stilgezet"), QStringLiteral("Vraag de gebruiker 61001 dat programma verder te laten gaan")},
       {QStringLiteral("kill -CONT")}},
      {"a first start still making the database past the bound",
       HeldTooLongText(lockFile, false, running, QStringLiteral("de nieuwe database niet maken"), 120,
                       QStringLiteral("de nieuwe database maakt")),
       {QStringLiteral("al langer dan 120 seconden"), QStringLiteral(", dat de nieuwe database maakt;"),
        QStringLiteral("Wacht tot dat programma daarmee klaar is of sluit het af")},
       {QStringLiteral("stilgezet")}},
      {"a close that cannot wait",
       HeldTooLongText(QStringLiteral("/srv/calvane/data/firebird-lock/fb_init"), false, running,
                       QStringLiteral("de database niet sluiten"), 5, QString(), true),
       {QStringLiteral("zolang kan het programma de database niet sluiten"),
        QStringLiteral("Het programma stopt zonder daarop te wachten; wat vastgelegd is, blijft bewaard.")},
       {QStringLiteral("start het programma daarna opnieuw")}},
      {"a hard limit below what is needed", FileSizeLimitText(MB, 2 * MB, false, QStringLiteral("x.fdb"), 16 * MB),
       {QStringLiteral("ulimit -H -f"), QStringLiteral("Vraag de beheerder")},
       {QStringLiteral("unlimited"), QStringLiteral("Start het programma")}},
      {"a hard limit above what is needed", FileSizeLimitText(MB, 32 * MB, false, QStringLiteral("x.fdb"), 16 * MB),
       {QStringLiteral("\"ulimit -f 32768\"")},
       {QStringLiteral("unlimited"), QStringLiteral("beheerder")}},
      {"no hard limit", FileSizeLimitText(MB, -1, false, QStringLiteral("x.fdb"), 16 * MB),
       {QStringLiteral("\"ulimit -f unlimited\"")},
       {QStringLiteral("beheerder")}},
      {"root under a hard limit", FileSizeLimitText(MB, 2 * MB, true, QStringLiteral("x.fdb"), 16 * MB),
       {QStringLiteral("\"ulimit -f unlimited\"")},
       {QStringLiteral("beheerder")}},
      {"one's own lost connection", OwnLostConnectionText(lost),
       {QStringLiteral("eerdere verbinding van deze werkplek met de databaseserver dbserver"),
        QStringLiteral("verbinding 17, van het programma calvane, proces 9911"),
        QStringLiteral("dat programma loopt niet meer"), QStringLiteral("Vraag de beheerder verbinding 17")},
       {QStringLiteral("andere werkplek"), QStringLiteral("Probeer het zo nog eens")}},
      {"EWOULDBLOCK outside a lock call", ErrorReason(EWOULDBLOCK),
       {QStringLiteral("tijdelijk niet beschikbaar")},
       {QStringLiteral("vergrendeld")}},
      {"EWOULDBLOCK of a lock call", LockFailureReason(EWOULDBLOCK),
       {QStringLiteral("vergrendeld door een ander programma")},
       {}},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.Case);
    for (const QString& said : each.Says) EXPECT_TRUE(each.Text.contains(said)) << each.Text.toStdString();
    for (const QString& never : each.Never) EXPECT_FALSE(each.Text.contains(never)) << each.Text.toStdString();
  }
}

// --- through a server --------------------------------------------------------------

// The refusal of a server that does not answer within the bound (seconds).
QString SilentServerRefusal(const QString& Server, int Seconds) {
  return QStringLiteral("error Exception|De databaseserver %1 antwoordt niet: het programma wacht al langer dan %2 "
                        "seconden op een antwoord en kan zolang de database niet openen. Ga na of de server aan staat en "
                        "over het netwerk bereikbaar is, of vraag het de beheerder, en start het programma daarna "
                        "opnieuw.")
      .arg(Server)
      .arg(Seconds);
}

// A server that takes the connection and answers nothing kept a start
// waiting without end, and so did the connection that waits for rows
// another workstation holds: both end at their bound naming the server.
TEST(ThroughAServer, AnAttachTheServerDoesNotAnswerEndsAtItsBoundNamingTheServer) {
  const TFbTestServer server = FbTestServer();
  if (!server.Enabled()) GTEST_SKIP() << "CALVANE_FB_SERVER is not set";
  TDbFixture fixture(FixturePath(QStringLiteral("lib/db/schema.sql")), true);
  const TPeerEnvironment bounds("CALVANE_WAIT_SECONDS", "1,2");
  QTemporaryDir data;
  TRelay relay;
  ASSERT_NE(relay.Port(), 0);
  const QString relayed = QStringLiteral("127.0.0.1/%1").arg(relay.Port());
  const QString connect =
      QStringLiteral("connect %1|%2:%3|SYSDBA|%4").arg(data.path(), relayed, fixture.FilePath(), server.Password);
  TPeer peer;
  ASSERT_EQ(peer.Send(connect).toStdString(), "ok");
  relay.Freeze();
  // The row waiter's own connection goes through the frozen relay too.
  fixture.Db().ExecuteSQLStatement(QStringLiteral("update persoon set naam = naam where persoonid = 1"));
  EXPECT_EQ(peer.Send(QStringLiteral("tryrows 60000|update persoon set naam = 'x' where persoonid = 1")).toStdString(),
            SilentServerRefusal(relayed, 2).toStdString());
  fixture.Db().RollbackRetaining();
  TPeer next;
  EXPECT_EQ(next.Send(connect).toStdString(), SilentServerRefusal(relayed, 2).toStdString());
  EXPECT_EQ(next.Finish().toStdString(), "ended with code 0");
  EXPECT_EQ(peer.Finish().toStdString(), "ended with code 0");
}

// A connection of this workstation lost on the way (its program ended, the
// server not told) holds its rows until the server drops it: a wait for
// them said that another workstation was busy and to try again soon, which
// does not help. It names that connection now, and what can be done.
TEST(ThroughAServer, RowsHeldByOnesOwnLostConnectionAreSaidAsSuch) {
  const TFbTestServer server = FbTestServer();
  if (!server.Enabled()) GTEST_SKIP() << "CALVANE_FB_SERVER is not set";
  TDbFixture fixture(FixturePath(QStringLiteral("lib/db/schema.sql")), true);
  QTemporaryDir data;
  TRelay relay;
  ASSERT_NE(relay.Port(), 0);
  const QString update = QStringLiteral("update persoon set naam = naam where persoonid = 1");
  qint64 lostPid = 0;
  {
    TPeer lost;
    lostPid = lost.Pid();
    ASSERT_EQ(lost.Send(QStringLiteral("connect %1|127.0.0.1/%2:%3|SYSDBA|%4")
                            .arg(data.path())
                            .arg(relay.Port())
                            .arg(fixture.FilePath(), server.Password))
                  .toStdString(),
              "ok");
    ASSERT_EQ(lost.Send(QStringLiteral("exec ") + update).toStdString(), "ok");
    ASSERT_EQ(::kill(pid_t(lostPid), SIGKILL), 0);
    EXPECT_EQ(lost.Finish().toStdString(), "ended by signal 9");
  }
  TPeer peer;
  ASSERT_EQ(peer.Send(QStringLiteral("connect %1|%2:%3|SYSDBA|%4")
                          .arg(data.path(), server.Host, fixture.FilePath(), server.Password))
                .toStdString(),
            "ok");
  const QString refused = peer.Send(QStringLiteral("tryrows 1000|") + update);
  EXPECT_TRUE(refused.startsWith(QStringLiteral("error Exception|Wat het programma nodig heeft, wordt vastgehouden door "
                                                "een eerdere verbinding van deze werkplek met de databaseserver %1 "
                                                "(verbinding ")
                                     .arg(server.Host)))
      << refused.toStdString();
  EXPECT_TRUE(refused.contains(QStringLiteral(", proces %1, sinds ").arg(lostPid))) << refused.toStdString();
  EXPECT_FALSE(refused.contains(QStringLiteral("andere werkplek"))) << refused.toStdString();
  // Rows another workstation that still runs holds are no lost connection.
  fixture.Db().ExecuteSQLStatement(QStringLiteral("update persoon set naam = naam where persoonid = 2"));
  EXPECT_EQ(peer.Send(QStringLiteral("tryrows 1000|update persoon set naam = 'x' where persoonid = 2")).toStdString(),
            "ok held");
  fixture.Db().RollbackRetaining();
  EXPECT_EQ(peer.Finish().toStdString(), "ended with code 0");
}

// --- every road into the engine ----------------------------------------------------

// The text of a source with its comments and literals blanked (their
// places kept), so that only code is searched.
QString CodeOnly(QString Text) {
  enum { kCode, kLine, kBlock, kString, kChar } state = kCode;
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar c = Text.at(i), next = i + 1 < Text.size() ? Text.at(i + 1) : QChar();
    const auto blank = [&](qsizetype At) {
      if (Text.at(At) != QLatin1Char('\n')) Text[At] = QLatin1Char(' ');
    };
    switch (state) {
      case kCode:
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) state = kLine, blank(i);
        else if (c == QLatin1Char('/') && next == QLatin1Char('*')) state = kBlock, blank(i);
        else if (c == QLatin1Char('"') && i > 0 && Text.at(i - 1) == QLatin1Char('R') &&
                 (i < 2 || !(Text.at(i - 2).isLetterOrNumber() || Text.at(i - 2) == QLatin1Char('_')))) {
          // A raw literal: up to its own end, escapes and quotes included.
          const qsizetype open = Text.indexOf(QLatin1Char('('), i);
          const QString end = QLatin1Char(')') + Text.mid(i + 1, open - i - 1) + QLatin1Char('"');
          const qsizetype last = open < 0 ? -1 : Text.indexOf(end, open);
          const qsizetype stop = last < 0 ? Text.size() : last + end.size() - 1;
          for (qsizetype at = i + 1; at < stop; ++at) blank(at);
          i = stop;
        } else if (c == QLatin1Char('"')) state = kString;
        else if (c == QLatin1Char('\'')) state = kChar;
        break;
      case kLine:
        if (c == QLatin1Char('\n')) state = kCode;
        else blank(i);
        break;
      case kBlock:
        if (c == QLatin1Char('*') && next == QLatin1Char('/')) state = kCode, blank(i + 1);
        blank(i);
        if (state == kCode) ++i;
        break;
      case kString:
      case kChar:
        if (c == QLatin1Char('\\') && i + 1 < Text.size()) blank(i), blank(++i);
        else if (c == QLatin1Char(state == kString ? '"' : '\'')) state = kCode;
        else blank(i);
        break;
    }
  }
  return Text;
}

// Where a bracket that opens at Open closes (-1: never).
qsizetype Closing(const QString& Code, qsizetype Open) {
  const QChar open = Code.at(Open), close = open == QLatin1Char('(') ? QLatin1Char(')') : QLatin1Char('}');
  int depth = 0;
  for (qsizetype i = Open; i < Code.size(); ++i) {
    if (Code.at(i) == open) ++depth;
    else if (Code.at(i) == close && --depth == 0) return i;
  }
  return -1;
}

// A server that stops answering after the login kept every statement and
// commit waiting without end and without a word. Each is refused at its
// bound naming the server, in Dutch, with what was not stored; the
// connection is given up, so the next call and the close wait for
// nothing; what was committed stays. A server that went away is said so,
// in Dutch, without the client library's English.
TEST(ThroughAServer, WorkTheServerNoLongerAnswersOrLostIsGivenUpSayingSoInDutch) {
  const TFbTestServer server = FbTestServer();
  if (!server.Enabled()) GTEST_SKIP() << "CALVANE_FB_SERVER is not set";
  TDbFixture fixture(FixturePath(QStringLiteral("lib/db/schema.sql")), true);
  const TPeerEnvironment bounds("CALVANE_WAIT_SECONDS", "1,3");
  QTemporaryDir data;
  for (const bool lost : {false, true}) {
    SCOPED_TRACE(lost ? "lost" : "not answering");
    TRelay relay;
    ASSERT_NE(relay.Port(), 0);
    const QString relayed = QStringLiteral("127.0.0.1/%1").arg(relay.Port());
    TPeer peer;
    ASSERT_EQ(peer.Send(QStringLiteral("connect %1|%2:%3|SYSDBA|%4").arg(data.path(), relayed, fixture.FilePath(),
                                                                          server.Password))
                  .toStdString(),
              "ok");
    const int value = lost ? 2 : 1;
    ASSERT_EQ(peer.Send(QStringLiteral("exec insert into getal values (%1, 1)").arg(value)).toStdString(), "ok");
    ASSERT_EQ(peer.Send(QStringLiteral("commit")).toStdString(), "ok");
    ASSERT_EQ(peer.Send(QStringLiteral("exec insert into getal values (%1, 1)").arg(value + 10)).toStdString(), "ok");
    if (lost)
      relay.Cut();
    else
      relay.Stop();
    const QString expected =
        lost ? QStringLiteral("error EConnectionGivenUp|De verbinding met de databaseserver %1 is verbroken. Het "
                              "programma stopt; wat vastgelegd is, blijft bewaard. Ga na of de server aan staat en over "
                              "het netwerk bereikbaar is, of vraag het de beheerder, voordat u het programma opnieuw "
                              "start. Wat nog niet vastgelegd was, is niet bewaard.")
                   .arg(relayed)
             : QStringLiteral("error EConnectionGivenUp|De databaseserver %1 antwoordt niet: het programma wacht al "
                              "langer dan 3 seconden op een antwoord en kan zolang niet verder werken met de database. "
                              "Het programma stopt zonder daarop te wachten; wat vastgelegd is, blijft bewaard. Ga na "
                              "of de server aan staat en over het netwerk bereikbaar is, of vraag het de beheerder "
                              "voordat u het programma opnieuw start. Wat nog niet vastgelegd was, is niet bewaard.")
                   .arg(relayed);
    EXPECT_EQ(peer.Send(QStringLiteral("exec update getal set waarde = 2")).toStdString(), expected.toStdString());
    // Given up: the commit and the close wait for nothing.
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(peer.Send(QStringLiteral("commit")).toStdString(), expected.toStdString());
    EXPECT_EQ(peer.Finish().toStdString(), "ended with code 0");
    EXPECT_LT(timer.elapsed(), 3000);
  }
  // What was committed stays; what was not is gone.
  fixture.Db().Refresh();
  EXPECT_EQ(fixture.Db().GetText(QStringLiteral("select list(volgorde, ',') from (select volgorde from getal order by 1)"))
                .toStdString(),
            "1,2");
}

// Where a search of the sources finds a call into the client library
// (EngineCall), each runs inside one of Wrappers' calls ("CallWithinBound(")
// or in a function or named lambda that is called only there, or only in
// such helpers in turn; the number found (Found). AskWithin bounds a
// question to a server on a connection of its own by its time alone.
void ExpectCallsWithinWrappers(const QRegularExpression& engineCall, const QStringList& Wrappers, int& found) {
  static const QRegularExpression definition(
      QStringLiteral(R"((\w+)\s*(\([^;{}()]*\)\s*(const\s*)?|=\s*\[[^\]]*\]\s*\([^)]*\)\s*)\{$)"));
  static const QRegularExpression keyword(QStringLiteral("^(if|for|while|switch|catch)$"));
  // What follows a function's parameters where they begin its body.
  static const QRegularExpression body(QStringLiteral(R"(^\s*(const\s*)?(->[^{;]*)?\{)"));
  const QDir root(testsupport::SourceDir());
  found = 0;
  for (const char* top : {"lib", "app", "engine"}) {
    QDirIterator it(root.filePath(QLatin1String(top)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile file(it.next());
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
      const QString code = CodeOnly(QString::fromUtf8(file.readAll()));
      QList<std::pair<qsizetype, qsizetype>> bounded;
      for (const QString& wrapper : Wrappers)
        for (qsizetype at = code.indexOf(wrapper); at >= 0; at = code.indexOf(wrapper, at + 1)) {
          const qsizetype open = at + wrapper.size() - 1;
          bounded.append({open, Closing(code, open)});
        }
      const auto withinBound = [&](qsizetype At) {
        return std::any_of(bounded.begin(), bounded.end(), [&](const auto& Span) { return Span.first < At && At < Span.second; });
      };
      const auto lineOf = [&](qsizetype At) { return code.left(At).count(QLatin1Char('\n')) + 1; };
      // The innermost block around At that defines a function or a named
      // lambda: its name.
      const auto helperAround = [&](qsizetype At) {
        QString helper;
        for (qsizetype open = code.lastIndexOf(QLatin1Char('{'), At); open >= 0 && helper.isEmpty();
             open = open > 0 ? code.lastIndexOf(QLatin1Char('{'), open - 1) : -1) {
          if (Closing(code, open) < At) continue;
          const auto d = definition.match(code.left(open + 1).right(400));
          if (d.hasMatch() && !keyword.match(d.captured(1)).hasMatch()) helper = d.captured(1);
        }
        return helper;
      };
      // Whether what stands at At runs only within a bound: empty when so,
      // else why not.
      std::function<QString(qsizetype, int)> unbounded = [&](qsizetype At, int Depth) -> QString {
        if (withinBound(At)) return QString();
        const QString helper = helperAround(At);
        if (helper.isEmpty() || Depth > 3) return QStringLiteral("outside any bound");
        const QRegularExpression called(QStringLiteral(R"((?<![\w:.>])%1\s*\()").arg(helper));
        int calls = 0;
        for (const auto& c : called.globalMatch(code)) {
          const qsizetype close = Closing(code, code.indexOf(QLatin1Char('('), c.capturedStart()));
          if (close > 0 && body.match(code.mid(close + 1, 80)).hasMatch()) continue;  // its definition
          ++calls;
          if (!unbounded(c.capturedStart(), Depth + 1).isEmpty())
            return QStringLiteral("%1 is called outside a bound at line %2").arg(helper).arg(lineOf(c.capturedStart()));
        }
        return calls > 0 ? QString() : QStringLiteral("%1 is called nowhere").arg(helper);
      };
      for (const auto& m : engineCall.globalMatch(code)) {
        ++found;
        const qsizetype at = m.capturedStart();
        const QString why = unbounded(at, 0);
        EXPECT_TRUE(why.isEmpty()) << root.relativeFilePath(file.fileName()).toStdString() << ":" << lineOf(at) << ": "
                                   << why.toStdString();
      }
    }
  }
}

// The calls into the client library that can wait on another process (an
// open, a make, a close, the engine's stop) are found by a search of the
// sources, so a new one is caught: each runs inside a call of
// CallWithinBound, or in a function or named lambda that is called only
// there.
TEST(EngineRoads, EveryCallThatCanWaitOnAnotherProcessRunsWithinItsBound) {
  static const QRegularExpression engineCall(QStringLiteral(
      R"(\b(attachDatabase|createDatabase|attachServiceManager|dropDatabase|fb_shutdown|isc_attach_database|isc_create_database|isc_detach_database|isc_drop_database|isc_service_attach)\s*\(|->\s*(detach|shutdown)\s*\(\s*[^)\s])"));
  int found = 0;
  ExpectCallsWithinWrappers(engineCall, {QStringLiteral("CallWithinBound("), QStringLiteral("AskWithin(")}, found);
  EXPECT_GT(found, 0);
}

// The same for the calls of a connection's work (statements, fetches,
// blobs, transactions): each runs within the bound of its waits, through
// the connection's own thread.
TEST(EngineRoads, EveryCallOfTheWorkRunsWithinItsBound) {
  static const QRegularExpression workCall(QStringLiteral(
      R"(->\s*(prepare|execute|openCursor|fetchNext|startTransaction|commit|commitRetaining|rollback|rollbackRetaining|openBlob|createBlob|getSegment|putSegment|getInfo)\s*\(\s*[^)\s])"));
  int found = 0;
  ExpectCallsWithinWrappers(
      workCall,
      {QStringLiteral("CallWithinBound("), QStringLiteral("Bounded("), QStringLiteral("calls.Run("),
       QStringLiteral("CurrentTransactionThen("), QStringLiteral("AskWithin(")},
      found);
  EXPECT_GT(found, 0);
}

// --- the close -------------------------------------------------------------------------

// The engine's set-up lock taken by another process while a connection is
// open: its close waited for it without end and without a word. It ends
// within its bound, saying who holds the lock, and the program ends without
// the engine.
TEST(EngineWaits, ACloseHeldUpByAnotherProcessEndsWithinItsBoundNamingIt) {
  const TPeerEnvironment bounds("CALVANE_WAIT_SECONDS", "1,3");
  const TPeerDatabase data;
  const QString locks = data.Data.filePath(QStringLiteral("firebird-lock"));
  TPeer peer;
  ASSERT_EQ(peer.Send(data.Connect).toStdString(), "ok");
  ASSERT_EQ(peer.Send(QStringLiteral("exec insert into getal values (1, 1)")).toStdString(), "ok");
  ASSERT_EQ(peer.Send(QStringLiteral("commit")).toStdString(), "ok");
  {
    THeldLock held(locks + QStringLiteral("/fb_init"), LOCK_EX);
    ASSERT_TRUE(held.Held());
    EXPECT_EQ(peer.Send(QStringLiteral("close")).toStdString(), "ok");
    const struct passwd* entry = ::getpwuid(::geteuid());
    EXPECT_EQ(peer.Send(QStringLiteral("said")).toStdString(),
              QStringLiteral("ok 1 Het bestand fb_init in de map %1 wordt al langer dan 1 seconde vastgehouden door het "
                             "programma %2 (proces %3) van de gebruiker %4; zolang kan het programma de database niet "
                             "sluiten. Het programma stopt zonder daarop te wachten; wat vastgelegd is, blijft bewaard. "
                             "Sluit dat programma af voordat u het programma opnieuw start.")
                  .arg(locks, OwnProgramName())
                  .arg(held.Pid())
                  .arg(entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(::geteuid()))
                  .toStdString());
    EXPECT_EQ(peer.Finish().toStdString(), "ended with code 0");
  }
  // What was committed stays.
  TPeer next;
  ASSERT_EQ(next.Send(data.Connect).toStdString(), "ok");
  EXPECT_EQ(next.Send(QStringLiteral("int select count(*) from getal")).toStdString(), "ok 1");
  EXPECT_EQ(next.Finish().toStdString(), "ended with code 0");
}

// A close refused by its bound said that the program stops while the
// start went on: DisConnect lets the refusal through, so that the start
// ends as it says.
TEST(EngineWaits, ADisconnectRefusedByItsBoundReachesTheCaller) {
  const TPeerEnvironment bounds("CALVANE_WAIT_SECONDS", "1,3");
  const TPeerDatabase data;
  const QString locks = data.Data.filePath(QStringLiteral("firebird-lock"));
  TPeer peer;
  ASSERT_EQ(peer.Send(data.Connect).toStdString(), "ok");
  ASSERT_EQ(peer.Send(QStringLiteral("int select count(*) from getal")).toStdString(), "ok 0");
  THeldLock held(locks + QStringLiteral("/fb_init"), LOCK_EX);
  ASSERT_TRUE(held.Held());
  const QString refused = peer.Send(QStringLiteral("disconnect"));
  EXPECT_TRUE(refused.startsWith(QStringLiteral("error Exception|Het bestand fb_init in de map %1 wordt al langer dan "
                                                "1 seconde vastgehouden door het programma %2 (proces %3)")
                                     .arg(locks, OwnProgramName())
                                     .arg(held.Pid())))
      << refused.toStdString();
  EXPECT_TRUE(refused.contains(QStringLiteral("Het programma stopt zonder daarop te wachten"))) << refused.toStdString();
  EXPECT_EQ(peer.Finish().toStdString(), "ended with code 0");
}

// A program stopped (Ctrl+Z, a debugger) that has the database open kept
// an update and its commit waiting without end: the update is refused
// once it has waited its first seconds, naming the stopped program and how
// to let it go on, and the commit after it waits for nothing. What was
// committed stays.
TEST(EngineWaits, WorkBesideAStoppedProgramIsRefusedNamingIt) {
  const TPeerEnvironment bounds("CALVANE_WAIT_SECONDS", "1,3");
  const TPeerDatabase data;
  TPeer peer;
  ASSERT_EQ(peer.Send(data.Connect).toStdString(), "ok");
  ASSERT_EQ(peer.Send(QStringLiteral("exec insert into getal values (1, 1)")).toStdString(), "ok");
  ASSERT_EQ(peer.Send(QStringLiteral("commit")).toStdString(), "ok");
  TPeer holder;
  ASSERT_EQ(holder.Send(data.Connect).toStdString(), "ok");
  // The holder's own pages stay locked by it, as the engine keeps them.
  ASSERT_EQ(holder.Send(QStringLiteral("exec update getal set waarde = 3")).toStdString(), "ok");
  ASSERT_EQ(holder.Send(QStringLiteral("commit")).toStdString(), "ok");
  ASSERT_EQ(::kill(pid_t(holder.Pid()), SIGSTOP), 0);
  const QString refused = peer.Send(QStringLiteral("exec update getal set waarde = 2"));
  const QString commit = peer.Send(QStringLiteral("commit"));
  EXPECT_EQ(peer.Finish().toStdString(), "ended with code 0");
  ::kill(pid_t(holder.Pid()), SIGCONT);
  EXPECT_TRUE(refused.startsWith(QStringLiteral("error EConnectionGivenUp|Het programma kan niet verder werken met de "
                                                "database: het wacht al langer dan 1 seconde op een vergrendeling van "
                                                "de database. Het programma ")))
      << refused.toStdString();
  EXPECT_TRUE(refused.contains(QStringLiteral("(proces %1)").arg(holder.Pid()))) << refused.toStdString();
  EXPECT_TRUE(refused.contains(QStringLiteral("is stilgezet"))) << refused.toStdString();
  EXPECT_TRUE(refused.endsWith(QStringLiteral("Wat nog niet vastgelegd was, is niet bewaard."))) << refused.toStdString();
  EXPECT_EQ(commit, refused);
  EXPECT_EQ(holder.Send(QStringLiteral("int select sum(waarde) from getal")).toStdString(), "ok 3");
  EXPECT_EQ(holder.Finish().toStdString(), "ended with code 0");
}

// --- the wait itself --------------------------------------------------------------------

// A call the engine keeps waiting (as on a server that does not answer),
// until the gate opens.
struct TGate {
  std::mutex Mutex;
  std::condition_variable Opened;
  bool IsOpen = false;
  void Open() {
    std::lock_guard<std::mutex> guard(Mutex);
    IsOpen = true;
    Opened.notify_all();
  }
  void Pass() {
    std::unique_lock<std::mutex> lock(Mutex);
    Opened.wait(lock, [this] { return IsOpen; });
  }
};

const QString kSilentServer = QStringLiteral("localhost:/nergens/vol.fdb");

// An ending signal ended a wait in the engine only at its bound: the
// program ends a few seconds after the signal, saying what it waited for.
// (A wait that the end itself begins, after the signal, has the end's
// longer bound, so that a slow link lets it go on.)
TEST(EngineWaits, AnEndingSignalEndsAWaitInTheEngineAtOnceNotAtItsBound) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetWaitBounds({1, 10, 10});
        std::thread([] {
          ::usleep(300 * 1000);
          NoteEndingSignal(SIGTERM);
        }).detach();
        try {
          CallWithinBound(TEngineCall::kOpen, kSilentServer, [] {
            for (;;) ::pause();
          });
        } catch (const std::exception& e) {
          std::fprintf(stderr, "refused at the bound: %s\n", e.what());
        }
        ::_exit(0);
      },
      ::testing::ExitedWithCode(128 + SIGTERM), "Signaal 15 ontvangen terwijl het programma wachtte op");
}

// A call left at its bound that the engine lets through later (an attach
// the server answers after all) is undone by its own thread: this program
// keeps no attachment that nobody uses.
TEST(EngineWaits, ACallLeftAtItsBoundAndLetThroughLaterIsUndone) {
  const TWaitBounds before = WaitBounds();
  SetWaitBounds({1, 1, 1});
  const auto gate = std::make_shared<TGate>();
  const auto attached = std::make_shared<std::atomic<int>>(0);
  EXPECT_THROW(CallWithinBound(
                   TEngineCall::kOpen, kSilentServer,
                   [gate, attached] {
                     gate->Pass();
                     ++*attached;
                   },
                   [attached] { --*attached; }),
               EEngineCallLeft);
  SetWaitBounds(before);
  EXPECT_TRUE(EngineStuck());
  gate->Open();
  for (int i = 0; i < 200 && EngineStuck(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(EngineStuck());
  EXPECT_EQ(attached->load(), 0);
}

// --- a holder that does not answer ---------------------------------------------------

// A process frozen by the kernel's freezer (cgroup), as one hung in the
// kernel: it lets go of nothing and is not stopped by a signal. Thawed when
// the object goes. Frozen() is false where no freezer can be used.
class TFrozen {
 public:
  explicit TFrozen(qint64 Pid) : FPid(Pid) {
    // The whole process, every thread of it (cgroup.procs).
    const QString name = QStringLiteral("calvane-test-%1").arg(::getpid());
    if (QFileInfo(QStringLiteral("/sys/fs/cgroup/freezer/cgroup.procs")).exists()) {
      FRoot = QStringLiteral("/sys/fs/cgroup/freezer");
      FState = QStringLiteral("freezer.state");
      FFreeze = "FROZEN";
      FThaw = "THAWED";
      FTasks = QStringLiteral("cgroup.procs");
    } else if (QFileInfo(QStringLiteral("/sys/fs/cgroup/cgroup.controllers")).exists()) {
      FRoot = QStringLiteral("/sys/fs/cgroup");
      FState = QStringLiteral("cgroup.freeze");
      FFreeze = "1";
      FThaw = "0";
      FTasks = QStringLiteral("cgroup.procs");
    } else {
      return;
    }
    FGroup = FRoot + QLatin1Char('/') + name;
    if (!QDir().mkpath(FGroup) || !Write(FGroup + QLatin1Char('/') + FTasks, QByteArray::number(Pid)) ||
        !Write(FGroup + QLatin1Char('/') + FState, FFreeze))
      return;
    // Frozen once its state is no longer one of running or sleeping.
    for (int i = 0; i < 200 && !FFrozen; ++i) {
      QFile stat(QStringLiteral("/proc/%1/stat").arg(Pid));
      if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray text = stat.readAll();
        FFrozen = text.mid(text.lastIndexOf(')') + 2, 1) == "D";
      }
      if (!FFrozen) ::usleep(50000);
    }
    // Not seen in the state a hang shows (a cgroup v2 freezer shows it
    // sleeping): frozen all the same where the freezer says so.
    if (!FFrozen && FState == QLatin1String("cgroup.freeze")) {
      QFile events(FGroup + QStringLiteral("/cgroup.events"));
      FFrozen = events.open(QIODevice::ReadOnly) && events.readAll().contains("frozen 1");
    }
  }
  ~TFrozen() {
    if (FGroup.isEmpty()) return;
    Write(FGroup + QLatin1Char('/') + FState, FThaw);
    Write(FRoot + QLatin1Char('/') + FTasks, QByteArray::number(FPid));
    ::rmdir(QFile::encodeName(FGroup).constData());
  }
  bool Frozen() const { return FFrozen; }

 private:
  static bool Write(const QString& Path, const QByteArray& Text) {
    QFile file(Path);
    return file.open(QIODevice::WriteOnly) && file.write(Text) == Text.size() && file.flush();
  }
  qint64 FPid;
  QString FRoot, FGroup, FState, FTasks;
  QByteArray FFreeze, FThaw;
  bool FFrozen = false;
};

// A program that has the database open and answers nothing, without being
// stopped (frozen, as one hung in the kernel), kept a start waiting without
// end: it ends at its bound, naming the processes that have the database
// open, also those that merely have it among their open files. Needs a
// freezer (root); skipped elsewhere.
TEST(EngineWaits, AHolderThatDoesNotAnswerEndsTheStartAtItsBoundNamingWhoHasTheDatabaseOpen) {
  const TPeerEnvironment bounds("CALVANE_WAIT_SECONDS", "1,3");
  const TPeerDatabase data;
  const QString& connect = data.Connect;
  TPeer holder;
  ASSERT_EQ(holder.Send(connect).toStdString(), "ok");
  ASSERT_EQ(holder.Send(QStringLiteral("int select count(*) from persoon")).toStdString(), "ok 2");
  THeldLock bystander(data.Database, 0);
  ASSERT_TRUE(bystander.Held());
  QString refused;
  {
    TFrozen frozen(holder.Pid());
    if (!frozen.Frozen()) GTEST_SKIP() << "no freezer can be used here (needs root and a cgroup freezer)";
    TPeer peer;
    refused = peer.Send(connect);
    EXPECT_EQ(peer.Finish().toStdString(), "ended with code 0");
  }
  const struct passwd* entry = ::getpwuid(::geteuid());
  const QString account = QStringLiteral(" van de gebruiker %1")
                              .arg(entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(::geteuid()));
  EXPECT_TRUE(refused.startsWith(QStringLiteral("error Exception|Het programma kan de database niet openen: het wacht al "
                                                "langer dan 3 seconden op een vergrendeling van het bestand vol.fdb in de "
                                                "map %1. De database is ook geopend door ")
                                     .arg(data.Data.path())))
      << refused.toStdString();
  for (const qint64 pid : {holder.Pid(), bystander.Pid()})
    EXPECT_TRUE(refused.contains(QStringLiteral(" (proces %1)%2").arg(pid).arg(account))) << refused.toStdString();
  EXPECT_TRUE(refused.endsWith(QStringLiteral("Sluit de andere programma's op deze database af, of vraag de beheerder "
                                              "welk programma de database vasthoudt, en start het programma daarna "
                                              "opnieuw.")))
      << refused.toStdString();
  EXPECT_EQ(holder.Send(QStringLiteral("int select count(*) from persoon")).toStdString(), "ok 2");
  EXPECT_EQ(holder.Finish().toStdString(), "ended with code 0");
}

}  // namespace
