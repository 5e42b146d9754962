// The built program in a real window, on a database server reached through
// a relay on loopback that keeps passing new connections (the server
// answers) while it fails the connection the program works on: the answer
// to the settings' commit lost on its way back, or nothing passed on any
// more (a connection a network device forgot). The wait is said within its
// first seconds and given up at the bound, in Dutch; a commit whose answer
// never came is told as not known, naming its window, and was stored.
#include <QElapsedTimer>
#include <QThread>

#include <memory>

#include "ProgramSession.h"
#include "Relay.h"

namespace {

using namespace programwindow;

constexpr int kFirst = 1;
constexpr int kLongest = 3;
const QString kBounds = QStringLiteral("%1,%2").arg(kFirst).arg(kLongest);

class ProgramThroughARelay : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_WINDOWS();
    if (!testsupport::FbTestServer().Enabled()) GTEST_SKIP() << "CALVANE_FB_SERVER is not set";
    FMachine = std::make_unique<programrun::TFreshMachine>();
    FDb = std::make_unique<testsupport::TDbFixture>(testsupport::SampleDatabaseScript(), true);
    TFbBaseDatabase& db = FDb->Db();
    // A save of the settings (which writes the requirements of the
    // company types) leaves a row of its own, stored only with its commit,
    // and its commit runs a moment on the server, counted when it begins:
    // the test knows when the commit has reached the server.
    db.ExecuteSQLStatement(QStringLiteral("create table instelling_bewaard (n integer)"));
    db.ExecuteSQLStatement(QStringLiteral("create generator commit_begonnen"));
    db.CommitRetaining();
    db.ExecuteSQLStatement(QStringLiteral(
        "create trigger instelling_bewaard for beschbedrijftype after insert or update or delete as begin "
        "rdb$set_context('USER_TRANSACTION', 'BEWAARD', '1'); insert into instelling_bewaard values (1); end"));
    db.ExecuteSQLStatement(QStringLiteral(
        "create trigger commit_even on transaction commit as declare t timestamp; declare i integer = 0; begin if "
        "(rdb$get_context('USER_TRANSACTION', 'BEWAARD') = '1') then begin i = gen_id(commit_begonnen, 1); t = "
        "cast('now' as timestamp); while (datediff(millisecond from t to cast('now' as timestamp)) < 1000) do i = i + "
        "1; end end"));
    db.CommitRetaining();
    QFile ini(FMachine->Folder.filePath(QStringLiteral("ktrw.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("filename=127.0.0.1/%1:%2\nusername=SYSDBA\npassword=%3\n")
                  .arg(FRelay.Port())
                  .arg(FDb->FilePath(), testsupport::FbTestServer().Password)
                  .toUtf8());
  }
  // Logs in and opens the settings.
  void OpenTheSettings(TSession& Session) {
    ASSERT_NO_FATAL_FAILURE(Session.StartAndLogIn(QStringLiteral("beheer")));
    Session.Display.Focus(Session.Main);
    Session.Display.Key(QStringLiteral("ctrl+alt+i"));
    Session.Dialog = Session.Display.WaitForWindow(QStringLiteral("^Instellingen"));
    ASSERT_NE(Session.Dialog, 0u);
  }
  void PressSave(TSession& Session) {
    Session.Display.Focus(Session.Dialog);
    Session.Display.Key(QStringLiteral("alt+o"));
  }
  // The box answered, the program ends by itself.
  void EndsAfterTheBox(TSession& Session) {
    const unsigned long box = Session.WaitForBox(10000);
    ASSERT_NE(box, 0u);
    Session.AnswerBox(box);
    ASSERT_TRUE(Session.Run.Process().waitForFinished(10000)) << Session.Log().right(3000).toStdString();
    EXPECT_EQ(Session.Run.Process().exitCode(), 1);
  }
  int Count(const QString& Sql) {
    FDb->Db().Refresh();
    return FDb->Db().GetInteger(Sql, -1);
  }
  QString Server() const { return QStringLiteral("127.0.0.1/%1").arg(FRelay.Port()); }

  testsupport::TRelay FRelay;
  std::unique_ptr<programrun::TFreshMachine> FMachine;
  std::unique_ptr<testsupport::TDbFixture> FDb;
};

TEST_F(ProgramThroughARelay, ACommitWhoseAnswerIsLostIsToldAsNotKnownAndWasStored) {
  TSession session(*FMachine, QStringLiteral("beheer"), kBounds);
  ASSERT_NO_FATAL_FAILURE(OpenTheSettings(session));
  PressSave(session);
  // Once the commit runs on the server, its answer is lost on the way back.
  QElapsedTimer waited;
  waited.start();
  bool begun = false;
  while (!begun && waited.elapsed() < 30000) {
    begun = FDb->Db().GetInteger(QStringLiteral("select gen_id(commit_begonnen, 0) from rdb$database"), 0) > 0;
    if (!begun) QThread::msleep(5);
  }
  ASSERT_TRUE(begun) << session.Log().right(3000).toStdString();
  FRelay.DropOpenAnswers();
  const QString unknown = QStringLiteral("Het programma was het werk in het venster \"Instellingen\" aan het "
                                         "vastleggen toen het de verbinding opgaf: of dat bewaard is, is niet bekend.");
  ASSERT_TRUE(session.Run.WaitForOutput(unknown)) << session.Run.Said.toStdString();
  EXPECT_FALSE(session.Run.Said.contains(QStringLiteral("niet bewaard"))) << session.Run.Said.toStdString();
  ASSERT_NO_FATAL_FAILURE(EndsAfterTheBox(session));
  // The server had stored it.
  EXPECT_GT(Count(QStringLiteral("select count(*) from instelling_bewaard")), 0);
}

TEST_F(ProgramThroughARelay, AConnectionThatPassesNothingIsSaidAndGivenUpAtTheBound) {
  TSession session(*FMachine, QStringLiteral("beheer"), kBounds);
  ASSERT_NO_FATAL_FAILURE(OpenTheSettings(session));
  FRelay.StopOpen();
  QThread::msleep(200);
  QElapsedTimer waited;
  waited.start();
  PressSave(session);
  ASSERT_TRUE(session.Run.WaitForOutput(
      QStringLiteral("De databaseserver %1 antwoordt, maar het antwoord op deze vraag van het programma blijft uit.")
          .arg(Server())))
      << session.Run.Said.toStdString();
  const qint64 saidAfter = waited.elapsed();
  ASSERT_TRUE(session.Run.WaitForOutput(QStringLiteral("de verbinding met de server is onderweg verloren gegaan")))
      << session.Run.Said.toStdString();
  const qint64 refusedAfter = waited.elapsed();
  EXPECT_LT(saidAfter, (kFirst + 5) * 1000);
  EXPECT_LT(refusedAfter, (kLongest + 10) * 1000);
  ASSERT_NO_FATAL_FAILURE(EndsAfterTheBox(session));
  std::printf("said %lld ms and given up %lld ms after the press\n", static_cast<long long>(saidAfter),
              static_cast<long long>(refusedAfter));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from instelling_bewaard")), 0);
}

}  // namespace
