// Waits on a server that still answers new connections, through a relay on
// loopback: a commit whose answer is lost on its way back is told as not
// known (the server stored it), a connection that passes nothing any more
// is said within its first seconds and given up at the bound (a read's
// too, though its cursor stays open on the server), a long request or
// commit the server works on goes on, and the connection's sockets find a
// dead connection by themselves within the bound.
#include <gtest/gtest.h>

#include <firebird/Interface.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "DbFixture.h"
#include "QvIntlist.h"
#include "Relay.h"
#include "TestSupport.h"
#include "uCommitUitkomst.h"
#include "uExceptions.h"
#include "uFbBaseDatabase.h"
#include "uFbEmbedded.h"
#include "uTestPoint.h"

using namespace testsupport;

namespace {

QString Schema() { return FixturePath(QStringLiteral("lib/db/schema.sql")); }

constexpr int kFirst = 1;
constexpr int kLongest = 3;

// The process's sockets connected to the loopback port.
QList<int> SocketsTo(quint16 Port) {
  QList<int> found;
  QDir fds(QStringLiteral("/proc/self/fd"));
  for (const QString& name : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
    const int fd = name.toInt();
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0 && peer.sin_family == AF_INET &&
        ntohs(peer.sin_port) == Port)
      found << fd;
  }
  return found;
}

// A connection through the relay to a database of its own on the test
// server, with the waits' notices and the connection given up recorded.
class ThroughARelay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FbTestServer().Enabled()) GTEST_SKIP() << "CALVANE_FB_SERVER is not set";
    FBefore = WaitBounds();
    SetWaitBounds({kFirst, kLongest, kLongest});
    FFixture = std::make_unique<TDbFixture>(Schema(), true);
    ASSERT_NE(FRelay.Port(), 0);
    SetWaitNotice([this](const QString& Text) {
      std::lock_guard<std::mutex> guard(FMutex);
      if (!Text.isEmpty()) FSaid << Text;
      if (!Text.isEmpty() && FFirstSaidAfter < 0 && FWaited.isValid()) FFirstSaidAfter = FWaited.elapsed();
    });
    SetConnectionGivenUpNotice([this](const QString& Text, bool) {
      std::lock_guard<std::mutex> guard(FMutex);
      FGivenUp << Text;
    });
    FDb.SetDatabaseName(QStringLiteral("testDatabase"));
    FDb.SetDatabaseString(Relayed() + QLatin1Char(':') + FFixture->FilePath());
    FDb.SetUserName(QStringLiteral("SYSDBA"));
    FDb.SetPassword(FbTestServer().Password);
    FDb.Connect();
  }
  void TearDown() override {
    TestPointHook = nullptr;
    SetWaitNotice(nullptr);
    SetConnectionGivenUpNotice(nullptr);
    SetSavingDescription(nullptr);
    if (FFixture) {
      try {
        FDb.DisConnect();
      } catch (...) {
      }
      SetWaitBounds(FBefore);
    }
  }
  QString Relayed() const { return QStringLiteral("127.0.0.1/%1").arg(FRelay.Port()); }
  // Rows of the table as the server has them, over a connection of the
  // fixture's own (not through the relay).
  int StoredRows() {
    FFixture->Db().Refresh();
    return FFixture->Db().GetInteger(QStringLiteral("select count(*) from getal"), -1);
  }
  // Holds the relay's open connections as Hold asks, from the moment the
  // test point comes, once it has taken effect.
  static void HoldAt(const char* Point, void (TRelay::*Hold)()) {
    static const char* gPoint;
    static void (TRelay::*gHold)();
    static TRelay* gRelay;
    gPoint = Point;
    gHold = Hold;
    gRelay = &Current()->FRelay;
    Current()->FWaited.start();
    TestPointHook = [](const char* At) {
      if (std::strcmp(At, gPoint) != 0) return;
      TestPointHook = nullptr;
      (gRelay->*gHold)();
      for (int i = 0; i < 100 && !gRelay->OpenHeld(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      // A moment for the relay's thread to leave the pairs it looked at.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };
  }
  static ThroughARelay*& Current() {
    static ThroughARelay* current;
    return current;
  }
  QStringList Said() {
    std::lock_guard<std::mutex> guard(FMutex);
    return FSaid;
  }
  QStringList GivenUp() {
    std::lock_guard<std::mutex> guard(FMutex);
    return FGivenUp;
  }
  // A call waited on past the bound as work the server does: nothing given
  // up, and the wait said as the server working on it.
  void WaitedForAsWork() {
    EXPECT_TRUE(GivenUp().isEmpty()) << GivenUp().join('\n').toStdString();
    const QString works =
        QStringLiteral("De databaseserver %1 werkt nog aan deze vraag van het programma").arg(Relayed());
    const QStringList said = Said();
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&](const QString& S) { return S.startsWith(works); }))
        << said.join('\n').toStdString();
  }

  TWaitBounds FBefore;
  std::unique_ptr<TDbFixture> FFixture;
  TRelay FRelay;
  TFbBaseDatabase FDb;
  std::mutex FMutex;
  QStringList FSaid;
  QStringList FGivenUp;
  QElapsedTimer FWaited;
  qint64 FFirstSaidAfter = -1;

 public:
  ThroughARelay() { Current() = this; }
};

// The commit reaches the server, which stores it; its answer never comes
// back. The server still answers new connections, and runs nothing of this
// connection: past the bound the connection is given up, and the box says
// that whether the work was stored is not known, naming the window it was
// done in, never that it was lost.
TEST_F(ThroughARelay, ACommitWhoseAnswerIsLostIsToldAsNotKnownNeverAsLost) {
  SetSavingDescription([] { return QStringLiteral("het werk in het venster \"Bedrijf of instelling\""); });
  FDb.ExecuteSQLStatement(QStringLiteral("insert into getal values (1, 1)"));
  // The commit goes in one hand-over after the transaction's number is read.
  HoldAt("Fetch.Gelezen", &TRelay::DropOpenAnswers);
  QElapsedTimer waited;
  waited.start();
  try {
    FDb.CommitRetaining();
    ADD_FAILURE() << "the commit's answer came";
  } catch (const ECommitUitkomstOnbekend& e) {
    EXPECT_TRUE(VerbindingVerloren(e.InnerException()));
  } catch (...) {
    ADD_FAILURE() << "not told as not known: " << ExceptionMessage(std::current_exception()).toStdString();
  }
  EXPECT_LT(waited.elapsed(), (kLongest + 6) * 1000);
  ASSERT_EQ(GivenUp().size(), 1) << GivenUp().join('\n').toStdString();
  const QString box = GivenUp().first();
  EXPECT_TRUE(box.contains(QStringLiteral("De databaseserver %1 antwoordt, maar op deze vraag").arg(Relayed())))
      << box.toStdString();
  EXPECT_TRUE(box.contains(QStringLiteral("Het programma was het werk in het venster \"Bedrijf of instelling\" aan "
                                          "het vastleggen toen het de verbinding opgaf: of dat bewaard is, is niet "
                                          "bekend.")))
      << box.toStdString();
  EXPECT_FALSE(box.contains(QStringLiteral("niet bewaard"))) << box.toStdString();
  // The server had stored it.
  EXPECT_EQ(StoredRows(), 1);
}

// A connection given up outside a commit still says its pending work lost;
// the same given up during a commit without a window to name says so in
// general words.
TEST_F(ThroughARelay, AStatementsConnectionLostOnTheWayIsSaidAndGivenUpAtTheBound) {
  FDb.ExecuteSQLStatement(QStringLiteral("insert into getal values (1, 1)"));
  HoldAt("ExecuteSQLStatement.Uitvoeren", &TRelay::StopOpen);
  QElapsedTimer waited;
  waited.start();
  EXPECT_THROW(FDb.ExecuteSQLStatement(QStringLiteral("insert into getal values (2, 2)")), EConnectionGivenUp);
  const qint64 refusedAfter = waited.elapsed();
  // Said within its first seconds, though the server answers others.
  ASSERT_FALSE(Said().isEmpty());
  EXPECT_TRUE(Said().first().startsWith(
      QStringLiteral("De databaseserver %1 antwoordt, maar het antwoord op deze vraag van het programma blijft uit.")
          .arg(Relayed())))
      << Said().first().toStdString();
  EXPECT_LT(FFirstSaidAfter, (kFirst + 2) * 1000);
  EXPECT_GE(refusedAfter, kLongest * 1000);
  EXPECT_LT(refusedAfter, (kLongest + 6) * 1000);
  ASSERT_EQ(GivenUp().size(), 1);
  EXPECT_TRUE(GivenUp().first().contains(QStringLiteral("de verbinding met de server is onderweg verloren gegaan")))
      << GivenUp().first().toStdString();
  EXPECT_TRUE(GivenUp().first().endsWith(QStringLiteral("Wat nog niet vastgelegd was, is niet bewaard.")))
      << GivenUp().first().toStdString();
  // Given up: the next call waits for nothing, and nothing was stored.
  EXPECT_THROW(FDb.CommitRetaining(), EConnectionGivenUp);
  EXPECT_EQ(StoredRows(), 0);
}

// A request the server works on past the bound (a large report) goes on
// until its answer, said as such.
TEST_F(ThroughARelay, ARequestTheServerWorksOnPastTheBoundGoesOn) {
  QElapsedTimer waited;
  waited.start();
  FWaited.start();
  // Runs on the server for the bound and two seconds more.
  const int ms = (kLongest + 2) * 1000;
  FDb.ExecuteSQLStatement(QStringLiteral("execute block as declare t timestamp; declare i integer = 0; begin t = "
                                         "cast('now' as timestamp); while (datediff(millisecond from t to cast('now' "
                                         "as timestamp)) < %1) do i = i + 1; end")
                              .arg(ms));
  EXPECT_GE(waited.elapsed(), ms);
  WaitedForAsWork();
  FDb.ExecuteSQLStatement(QStringLiteral("insert into getal values (1, 1)"));
  FDb.CommitRetaining();
  EXPECT_EQ(StoredRows(), 1);
}

// A commit the server works on past the bound (its commit trigger runs long,
// as a large commit or a slow disk would) is waited for as such, said as
// the server working on it, and stands: stored, never refused nor told as
// not known.
TEST_F(ThroughARelay, ACommitTheServerWorksOnPastTheBoundGoesOnAndStands) {
  // Runs only in a transaction that asks for it, as long as it asks.
  FDb.ExecuteSQLStatement(QStringLiteral(
      "create trigger traag_vastleggen on transaction commit as declare t timestamp; declare i integer = 0; "
      "declare ms integer; begin ms = cast(rdb$get_context('USER_TRANSACTION', 'TRAAG') as integer); if (ms is not "
      "null) then begin t = cast('now' as timestamp); while (datediff(millisecond from t to cast('now' as "
      "timestamp)) < ms) do i = i + 1; i = rdb$set_context('USER_TRANSACTION', 'TRAAG', null); end end"));
  FDb.CommitRetaining();
  FDb.ExecuteSQLStatement(QStringLiteral("insert into getal values (1, 1)"));
  const int ms = (kLongest + 2) * 1000;
  FDb.ExecuteSQLStatement(QStringLiteral("execute block as declare r integer; begin r = "
                                         "rdb$set_context('USER_TRANSACTION', 'TRAAG', %1); end")
                              .arg(ms));
  QElapsedTimer waited;
  waited.start();
  FWaited.start();
  try {
    FDb.CommitRetaining();
  } catch (...) {
    ADD_FAILURE() << "refused: " << ExceptionMessage(std::current_exception()).toStdString();
  }
  EXPECT_GE(waited.elapsed(), ms);
  WaitedForAsWork();
  EXPECT_EQ(StoredRows(), 1);
  // The connection goes on.
  FDb.ExecuteSQLStatement(QStringLiteral("insert into getal values (2, 2)"));
  FDb.CommitRetaining();
  EXPECT_EQ(StoredRows(), 2);
}

// A read whose answers are lost while its cursor waits on the server to be
// fetched from holds its transaction open there; the server runs nothing
// for it all the same, so it is given up at the bound.
TEST_F(ThroughARelay, AReadWhoseAnswersAreLostIsGivenUpThoughItsCursorStaysOpen) {
  std::atomic<bool> done{false};
  std::thread relay([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    FRelay.DropOpenAnswers();
    // Should it wait on, the read is ended here rather than never.
    for (int i = 0; i < (kLongest + 8) * 10 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!done) FRelay.Cut();
  });
  QElapsedTimer waited;
  waited.start();
  TIntegerList rows;
  // A row a millisecond, far longer than the test.
  EXPECT_THROW(FDb.GetIntegerList(QStringLiteral("execute block returns (i integer) as declare t timestamp; begin i = "
                                                 "0; while (i < 100000) do begin i = i + 1; t = cast('now' as "
                                                 "timestamp); while (t = cast('now' as timestamp)) do i = i; suspend; "
                                                 "end end"),
                                  rows, false, false, 0),
               EConnectionGivenUp);
  done = true;
  relay.join();
  EXPECT_LT(waited.elapsed(), (kLongest + 6) * 1000);
  ASSERT_EQ(GivenUp().size(), 1) << GivenUp().join('\n').toStdString();
  EXPECT_TRUE(GivenUp().first().contains(QStringLiteral("de verbinding met de server is onderweg verloren gegaan")))
      << GivenUp().first().toStdString();
}

// The connection's sockets probe a quiet connection from its first seconds
// on and end one whose data the server does not acknowledge by the bound.
TEST_F(ThroughARelay, TheConnectionsSocketsFindADeadConnectionWithinTheBound) {
  const QList<int> sockets = SocketsTo(FRelay.Port());
  ASSERT_FALSE(sockets.isEmpty());
  for (const int fd : sockets) {
    int keepAlive = 0, idle = 0;
    unsigned int userTimeout = 0;
    socklen_t length = sizeof keepAlive;
    ASSERT_EQ(::getsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &keepAlive, &length), 0);
    length = sizeof idle;
    ASSERT_EQ(::getsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, &length), 0);
    length = sizeof userTimeout;
    ASSERT_EQ(::getsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, &length), 0);
    EXPECT_EQ(keepAlive, 1);
    EXPECT_EQ(idle, kFirst);
    EXPECT_EQ(userTimeout, unsigned(kLongest) * 1000u);
  }
}

// A call whose answer comes just as the wait has found the server working
// on nothing (here while it asks) stands: its sockets are not shut under
// it, and its caller is not told that it was refused. A commit made so is
// made.
TEST(ThroughARelayRaw, ACallWhoseAnswerComesAsItIsRefusedStands) {
  if (!FbTestServer().Enabled()) GTEST_SKIP() << "CALVANE_FB_SERVER is not set";
  const TWaitBounds before = WaitBounds();
  SetWaitBounds({kFirst, kLongest, kLongest});
  TDbFixture fixture(Schema(), true);
  TRelay relay;
  ASSERT_NE(relay.Port(), 0);
  const QString relayed = QStringLiteral("127.0.0.1/%1:%2").arg(relay.Port()).arg(fixture.FilePath());
  using namespace Firebird;
  IMaster* const master = fb_get_master_interface();
  ThrowStatusWrapper status(master->getStatus());
  IAttachment* attachment = nullptr;
  ITransaction* transaction = nullptr;
  try {
    IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&status, isc_dpb_password, FbTestServer().Password.toUtf8().constData());
    IProvider* const provider = master->getDispatcher();
    attachment = provider->attachDatabase(&status, relayed.toUtf8().constData(), dpb->getBufferLength(&status),
                                          dpb->getBuffer(&status));
    provider->release();
    dpb->dispose();
    transaction = attachment->startTransaction(&status, 0, nullptr);
  } catch (const FbException&) {
    FAIL() << "no connection through the relay";
  }
  {
    TBoundCalls calls(relayed);
    std::atomic<bool> asked{false};
    calls.SetWorkCheck([&] {
      asked = true;
      relay.ResumeOpen();
      // The held request and its answer pass meanwhile.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      return 0;
    });
    relay.StopOpen();
    while (!relay.OpenHeld()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::function<void()> insert = [&] {
      attachment->execute(&status, transaction, 0, "insert into getal values (1, 1)", SQL_DIALECT_V6, nullptr,
                          nullptr, nullptr, nullptr);
      transaction->commitRetaining(&status);
    };
    try {
      calls.Run(insert);
    } catch (...) {
      ADD_FAILURE() << "refused: " << ExceptionMessage(std::current_exception()).toStdString();
    }
    EXPECT_TRUE(asked.load());
  }
  try {
    transaction->rollback(&status);
    attachment->detach(&status);
  } catch (const FbException&) {
  }
  status.dispose();
  fixture.Db().Refresh();
  EXPECT_EQ(fixture.Db().GetInteger(QStringLiteral("select count(*) from getal"), -1), 1);
  SetWaitBounds(before);
}

}  // namespace
