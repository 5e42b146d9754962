// The rows of the settings that each start makes where an area lacks them:
// two starts on one new database make them at the same moment, and each
// row stands once; a start killed before its commit leaves them to the
// next.
#include <gtest/gtest.h>

#include <QProcess>
#include <csignal>

#include "DbFixture.h"
#include "DbPeer.h"
#include "SettingsFixture.h"
#include "uTestPoint.h"
#include "uZavDatabase.h"

namespace {

class StartRowsTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    AddSetting(1090, -1, QStringLiteral("nieuw_een"), QStringLiteral("string"), QStringLiteral("een"), {});
    AddSetting(1091, -1, QStringLiteral("nieuw_twee"), QStringLiteral("string"), QStringLiteral("twee"), {});
    ZavDatabase->CommitRetaining();
  }
  int Rows(const QString& where) {
    return CommittedInt(QStringLiteral("select count(*) from gebiedinst where ") + where);
  }
  // Each new setting has a row in each area, and each row stands once.
  void ExpectEveryRowOnce() {
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from instelling i cross join gebied g where "
                                          "i.instellingid in (1090, 1091) and not exists (select 1 from gebiedinst r "
                                          "where r.instellingnr = i.instellingid and r.gebiednr = g.gebiedid)")),
              0);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from (select gebiednr, instellingnr from gebiedinst group "
                                          "by 1, 2 having count(*) > 1)")),
              0);
  }
};

TPeer* gOther = nullptr;
bool gKillOther = false;
bool gOtherEnded = false;

// Ends the other start as the case says: killed, or its commit.
void EndOther() {
  if (gOtherEnded) return;
  gOtherEnded = true;
  if (gKillOther) {
    ::kill(static_cast<pid_t>(gOther->Pid()), SIGKILL);
    EXPECT_EQ(gOther->Finish(), QStringLiteral("ended by signal %1").arg(SIGKILL));
  } else {
    EXPECT_EQ(gOther->Send(QStringLiteral("commit")), QStringLiteral("ok"));
  }
}

// Another start made the rows of the new settings, not committed yet, when
// this start came to them: this start waits until the other start commits
// or is killed, and is up only once every row stands, once: the other
// start's when it committed, its own when the other was killed.
TEST_F(StartRowsTest, AStartWaitsForAnotherStartMakingTheRowsAndUpEveryRowStandsOnce) {
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed" : "committed");
    Exec(QStringLiteral("delete from gebiedinst where instellingnr in (1090, 1091)"));
    ZavDatabase->CommitRetaining();
    TPeer other;
    ASSERT_EQ(other.Send(QStringLiteral("connect %1|%2").arg(testsupport::FirebirdDataFolder(), FDb->FilePath())),
              QStringLiteral("ok"));
    // As a start makes them: the version's row held while it makes them.
    ASSERT_EQ(other.Send(QStringLiteral("exec update dhversie set patchnummer = patchnummer")),
              QStringLiteral("ok"));
    ASSERT_EQ(other.Send(QStringLiteral("exec insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) "
                                        "select gebiedid * 10000 + instellingid, gebiedid, instellingid, 'van de "
                                        "ander' from instelling cross join gebied where instellingid in (1090, 1091)")),
              QStringLiteral("ok"));
    gOther = &other;
    gKillOther = killed;
    gOtherEnded = false;
    // The other start ends while this one waits for it.
    TestPointHook = [](const char* point) {
      if (QLatin1String(point) == QLatin1String("TryWhileRowsHeld.Wacht")) EndOther();
    };
    EXPECT_NO_THROW(FScreen->Initialize());
    TestPointHook = nullptr;
    EXPECT_EQ(Rows(killed ? QStringLiteral("waarde <> 'van de ander' and instellingnr in (1090, 1091)")
                          : QStringLiteral("waarde = 'van de ander'")),
              4);
    ExpectEveryRowOnce();
    // A start that did not wait is up already; the other ends only now.
    EndOther();
    gOther = nullptr;
    // A later start finds nothing missing and makes nothing.
    EXPECT_NO_THROW(FScreen->Initialize());
    EXPECT_EQ(Rows(QStringLiteral("instellingnr in (1090, 1091)")), 4);
  }
}

// The other start was killed after it made the rows, before its commit:
// the next start makes them.
TEST_F(StartRowsTest, AStartKilledBeforeItsCommitLeavesTheRowsToTheNext) {
  QProcess peer;
  peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  peer.start(QStringLiteral(CALVANE_WRITE_PEER), {testsupport::FirebirdDataFolder(), FDb->FilePath(),
                                                  QStringLiteral("GebiedInstellingen.VoorVastleggen"),
                                                  QStringLiteral("gebiedinst")});
  ASSERT_TRUE(peer.waitForFinished(120000));
  ASSERT_EQ(peer.exitStatus(), QProcess::CrashExit);
  ASSERT_EQ(Rows(QStringLiteral("instellingnr in (1090, 1091)")), 0);
  EXPECT_NO_THROW(FScreen->Initialize());
  EXPECT_EQ(Rows(QStringLiteral("instellingnr = 1090 and waarde = 'een'")), 2);
  EXPECT_EQ(Rows(QStringLiteral("instellingnr = 1091 and waarde = 'twee'")), 2);
  ExpectEveryRowOnce();
}

}  // namespace
