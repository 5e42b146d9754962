// The case of a first step that does not complete (stopped, or its engine
// failed to start): what the official entered on it keeps it.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "StepFrameFixture.h"
#include "fmBedrijfStappen.h"
#include "uSavepointGuard.h"
#include "uZavDatabase.h"

namespace {

using FirstStepCaseTest = StepFrameFixture;

QString Nummer(int zaak) {
  return ZavDatabase->GetText(QStringLiteral("select registratienummer from zaak where zaakid = %1").arg(zaak));
}

}  // namespace

// A fee entered on the case of a running first step, then the step
// stopped: the case stays with its number and fee, undecided, the log says
// so, and the process names it; the next first step gets a new number. A
// bare case goes and the process names no deleted case.
TEST_F(FirstStepCaseTest, AStoppedFirstStepKeepsACaseWithAFeeAndRemovesABareOne) {
  SetSetting(QStringLiteral("regnummervoorstel"), QStringLiteral("<yyyy>/??"),
             Int(QStringLiteral("select gebiednr from subject where subjectid = %1").arg(FSubject)));
  ZavDatabase->CommitRetaining();
  SetModel(10, QStringLiteral("vraag"));
  Run(100);
  ASSERT_NE(Frame().Engine(), nullptr);
  const int zaak = Frame().FirstStapZaakID();
  ASSERT_GT(zaak, 0);
  const QString nummer = Nummer(zaak);
  ASSERT_FALSE(nummer.isEmpty());
  Exec(QStringLiteral("insert into leges (legesid, zaaknr, waarde) values (gen_id(gen_legesid, 1), %1, 7700)").arg(zaak));
  ZavDatabase->CommitRetaining();

  testsupport::TLogCapture log;
  Frame().cmdStopClick();
  EXPECT_EQ(Frame().Engine(), nullptr);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where zaakid = %1 and besluitdd is null and "
                                        "registratienummer = '%2'")
                             .arg(zaak)
                             .arg(nummer)),
            1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from leges where zaaknr = %1").arg(zaak)), 1);
  EXPECT_TRUE(log.Contains(QStringLiteral("Zaak met zaakid %1 bevat ingevoerde gegevens en blijft bewaard").arg(zaak)));
  EXPECT_EQ(Int(QStringLiteral("select zaaknr from proces where procesid = %1").arg(FMain)), zaak);
  EXPECT_EQ(OpenEdges(FMain), (QList<int>{100, 110}));

  Run(100);
  ASSERT_NE(Frame().Engine(), nullptr);
  const int tweede = Frame().FirstStapZaakID();
  ASSERT_GT(tweede, 0);
  EXPECT_NE(tweede, zaak);
  EXPECT_NE(Nummer(tweede), nummer);
  Frame().cmdStopClick();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where zaakid = %1").arg(tweede)), 0);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from proces p where p.zaaknr is not null and not exists "
                                        "(select 1 from zaak z where z.zaakid = p.zaaknr)")),
            0);
  EXPECT_EQ(Cases(), 1);
}

// The same on the road of an engine that fails to start, for the main
// process (edge 100) and a copy process (edge 110): a case that a row names
// the moment it is made stays, a bare one goes, and no process names a
// deleted case.
TEST_F(FirstStepCaseTest, AFailedStartKeepsACaseThatARowNamesAndRemovesABareOne) {
  SetModel(10, QStringLiteral("bestaatniet"));
  SetModel(20, QStringLiteral("bestaatniet"));
  for (const bool metLeges : {true, false}) {
    for (const int edge : {100, 110}) {
      SCOPED_TRACE(testing::Message() << metLeges << " " << edge);
      Exec(QStringLiteral("delete from leges"));
      Exec(QStringLiteral("update proces set zaaknr = null"));
      Exec(QStringLiteral("delete from zaak"));
      ZavDatabase->CommitRetaining();
      if (metLeges) {
        Exec(QStringLiteral("create trigger zaak_leges for zaak after insert as begin insert into leges (legesid, "
                            "zaaknr, waarde) values (gen_id(gen_legesid, 1), new.zaakid, 1); end"));
        ZavDatabase->CommitRetaining();
      }
      Run(edge);
      EXPECT_EQ(Frame().Engine(), nullptr);
      EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where besluitdd is null")), metLeges ? 1 : 0);
      EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from leges")), metLeges ? 1 : 0);
      EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from proces p where p.zaaknr is not null and not exists "
                                            "(select 1 from zaak z where z.zaakid = p.zaaknr)")),
                0);
      if (metLeges) {
        Exec(QStringLiteral("drop trigger zaak_leges"));
        ZavDatabase->CommitRetaining();
      }
    }
  }
}

// The same failed start inside another screen's unit with a pending change:
// the step takes back only its own work, the screen's change stays for that
// screen to keep, and the user hears why the step did not start.
TEST_F(FirstStepCaseTest, AFailedStartInsideAnotherScreensUnitKeepsThatScreensWork) {
  SetModel(10, QStringLiteral("bestaatniet"));
  SetModel(20, QStringLiteral("bestaatniet"));
  const QString scherm = QStringLiteral("select count(*) from gebied where beschrijving = 'scherm'");
  for (const int edge : {100, 110}) {
    SCOPED_TRACE(edge);
    Exec(QStringLiteral("update gebied set beschrijving = 'gebied' where gebiedid = 1"));
    ZavDatabase->CommitRetaining();
    FNotes->Messages.clear();
    {
      TSavepointGuard eenheid(*ZavDatabase);
      Exec(QStringLiteral("update gebied set beschrijving = 'scherm' where gebiedid = 1"));
      Run(edge);
      EXPECT_EQ(Frame().Engine(), nullptr);
      EXPECT_TRUE(eenheid.StillOwn());
      EXPECT_EQ(Count(scherm), 1);
      EXPECT_EQ(CommittedInt(scherm), 0);
      eenheid.Commit();
    }
    EXPECT_EQ(CommittedInt(scherm), 1);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where subjectnr = %1").arg(FSubject)), 0);
    EXPECT_EQ(Processes(), 1);
    EXPECT_TRUE(FNotes->Texts().contains(QStringLiteral("Case seems to be in use")))
        << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  }
}
