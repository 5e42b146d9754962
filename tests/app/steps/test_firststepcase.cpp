// The case of a first step that does not complete (stopped, or its engine
// failed to start): what the official entered on it keeps it.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "StepFrameFixture.h"
#include "dmInterfacesZAV.h"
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
// so, and the process names it. The next first step of the process goes on
// with that case, its number and its fee, no new one made, and the log says
// so; decided, the case has its decision and the fee. The first step after
// that gets a new case, and a bare one goes at the stop, leaving no process
// naming it.
TEST_F(FirstStepCaseTest, TheNextFirstStepTakesUpTheCaseAStoppedOneKeptAndDecidesIt) {
  SetSetting(QStringLiteral("regnummervoorstel"), QStringLiteral("<yyyy>/??"),
             Int(QStringLiteral("select gebiednr from subject where subjectid = %1").arg(FSubject)));
  ZavDatabase->CommitRetaining();
  SetModel(10, QStringLiteral("vraag"));
  SetModel(11, QStringLiteral("klaar"));
  Run(100);
  ASSERT_NE(Frame().Engine(), nullptr);
  const int zaak = Frame().FirstStapZaakID();
  ASSERT_GT(zaak, 0);
  const QString nummer = Nummer(zaak);
  ASSERT_FALSE(nummer.isEmpty());
  Exec(QStringLiteral("insert into leges (legesid, zaaknr, waarde) values (gen_id(gen_legesid, 1), %1, 7700)").arg(zaak));
  ZavDatabase->CommitRetaining();
  const auto metLeges = [&](const QString& besluit) {
    return CommittedInt(QStringLiteral("select count(*) from zaak z join leges l on l.zaaknr = z.zaakid where z.zaakid "
                                       "= %1 and z.registratienummer = '%2' and l.waarde = 7700 and z.besluitdd %3")
                            .arg(zaak)
                            .arg(nummer, besluit));
  };

  {
    testsupport::TLogCapture log;
    Frame().cmdStopClick();
    EXPECT_EQ(Frame().Engine(), nullptr);
    EXPECT_EQ(metLeges(QStringLiteral("is null")), 1);
    EXPECT_TRUE(
        log.Contains(QStringLiteral("Zaak met zaakid %1 bevat ingevoerde gegevens en blijft bewaard").arg(zaak)));
    EXPECT_EQ(Int(QStringLiteral("select zaaknr from proces where procesid = %1").arg(FMain)), zaak);
    EXPECT_EQ(OpenEdges(FMain), (QList<int>{100, 110}));
  }

  {
    testsupport::TLogCapture log;
    Run(100);
    ASSERT_NE(Frame().Engine(), nullptr);
    EXPECT_EQ(Frame().FirstStapZaakID(), zaak);
    EXPECT_EQ(Frame().ZavCommunicator()->ZaakID, zaak);
    EXPECT_EQ(Cases(), 1);
    EXPECT_TRUE(log.Contains(QStringLiteral("De eerste stap van proces %1 gaat verder met de bewaarde zaak %2 (zaakid %3)")
                                 .arg(FMain)
                                 .arg(nummer)
                                 .arg(zaak)));
  }
  Frame().cmdVolgendeClick();
  Wait();
  EXPECT_EQ(Frame().Engine(), nullptr);
  EXPECT_EQ(OpenEdges(FMain), (QList<int>{101, 104, 110}));
  EXPECT_EQ(metLeges(QStringLiteral("is null")), 1);
  Run(101);
  Wait();
  EXPECT_EQ(Frame().Engine(), nullptr);
  EXPECT_EQ(metLeges(QStringLiteral("is not null")), 1);
  EXPECT_EQ(Cases(), 1);
  EXPECT_EQ(OpenEdges(FMain), (QList<int>{100, 110}));

  Run(100);
  ASSERT_NE(Frame().Engine(), nullptr);
  const int volgende = Frame().FirstStapZaakID();
  EXPECT_NE(volgende, zaak);
  EXPECT_NE(Nummer(volgende), nummer);
  Frame().cmdStopClick();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where zaakid = %1").arg(volgende)), 0);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from proces p where p.zaaknr is not null and not exists "
                                        "(select 1 from zaak z where z.zaakid = p.zaaknr)")),
            0);
  EXPECT_EQ(Cases(), 1);
}

// A stopped first step's case that its process no longer names is taken up
// by the next first step all the same, and the process names it again, so
// that the steps after it find it: the next one decides it.
TEST_F(FirstStepCaseTest, TheCaseTakenUpIsTheCaseTheProcessNames) {
  SetModel(10, QStringLiteral("vraag"));
  SetModel(11, QStringLiteral("klaar"));
  Run(100);
  ASSERT_NE(Frame().Engine(), nullptr);
  const int zaak = Frame().FirstStapZaakID();
  ASSERT_GT(zaak, 0);
  Exec(QStringLiteral("insert into leges (legesid, zaaknr, waarde) values (gen_id(gen_legesid, 1), %1, 7700)").arg(zaak));
  ZavDatabase->CommitRetaining();
  Frame().cmdStopClick();
  Exec(QStringLiteral("update proces set zaaknr = null where procesid = %1").arg(FMain));
  ZavDatabase->CommitRetaining();

  Run(100);
  ASSERT_NE(Frame().Engine(), nullptr);
  EXPECT_EQ(Frame().FirstStapZaakID(), zaak);
  EXPECT_EQ(Frame().ZavCommunicator()->ZaakID, zaak);
  Frame().cmdVolgendeClick();
  Wait();
  EXPECT_EQ(Int(QStringLiteral("select zaaknr from proces where procesid = %1").arg(FMain)), zaak);
  Run(101);
  Wait();
  EXPECT_EQ(Frame().Engine(), nullptr);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where zaakid = %1 and besluitdd is not null").arg(zaak)),
            1);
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
