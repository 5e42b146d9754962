// Process control: reset and restart of a process, the next control date,
// signals and settings tested by letters, and the tray state-list SQL.
#include <QProcess>
#include <algorithm>

#include "DbFixture.h"
#include "DbWorkMonitor.h"
#include "HistoryTestFixture.h"
#include "LogCapture.h"
#include "OtherWorkstation.h"
#include "QvIntlist.h"
#include "qvdblib.h"
#include "uTestPoint.h"

namespace {

QString N(int value) { return QString::number(value); }

// The moment at which the clock of the tests stands, as SQL text. The day counts below are
// measured from it.
const char kNow[] = "cast('15-Mar-2024 09:00' as timestamp)";

}  // namespace

// A process model for product type 1, workflow "dh1.mdlwf": start edges 1
// (into step 10) and 3 (into step 12 of another workflow), edge 2 from step
// 10 to 11. Product type 3 has start edge 6 and edge 7 after it. Two edges
// share the code "dup".
class ProcesControlTest : public HistoryTest {
 protected:
  // A start edge is one without a start step; the NULL in the edge rows is what the reset looks
  // for. Which model an edge belongs to follows from the workflow of its steps, so edges 1 and 3
  // share a product type but not a model.
  void SetUp() override {
    HistoryTest::SetUp();
    for (const char* step : {"10, 'dh1.mdlwf'", "11, 'dh1.mdlwf'", "12, 'dh2.mdlwf'", "13, 'ex.mdlwf'", "14, 'ex.mdlwf'"})
      Exec(QStringLiteral("insert into step (stepid, workflow) values (%1)").arg(QLatin1String(step)));
    for (const char* edge : {"1, 'edge_dh1_0', 1, NULL, 10", "2, 'edge_dh1_1', 1, 10, 11", "3, 'edge_dh2_0', 1, NULL, 12",
                             "4, 'dup', 1, 11, 10", "5, 'dup', 1, 11, 10", "6, 'edge_ex_0', 3, NULL, 13",
                             "7, 'edge_ex_1', 3, 13, 14"})
      Exec(QStringLiteral("insert into edge (edgeid, code, procestypenr, startstepnr, endstepnr) values (%1)")
               .arg(QLatin1String(edge)));
    AddUser(5, QStringLiteral("Jan"));
    // The restart writes the name of this user in the flag history, where the test expects
    // '(Jan)'.
    FParent->SetGebruikernummer(5);
    FSubject = AddSubject(QStringLiteral("Cafe"));
    FBedrijf = AddBedrijf(FSubject);
  }
  // The deadline is an SQL expression, not a value: it is pasted in unquoted, so a date must come
  // with its own cast. By default the state has no deadline.
  void AddState(int proces, int edge, const QString& deadline = QStringLiteral("NULL")) {
    Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity, deadline) values (%1, %2, %3, %4, %5)")
             .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_STATEID")))
             .arg(proces)
             .arg(edge)
             .arg(FSubject)
             .arg(deadline));
  }
  // Sorted by edge, so a reset that opens several start edges can be compared as a list whatever
  // the order of its inserts.
  QStringList States(int proces) {
    return Rows(QStringLiteral("select edgenr, deadline, edgecondition from state where procesnr = %1 order by edgenr").arg(proces));
  }
  int FSubject = -1;
  int FBedrijf = -1;
};

TEST_F(ProcesControlTest, ResetWithClearDataDeletesCopyAndGroupProcesses) {
  struct Case {
    int groep;
    int iscopy;
  };
  // A copy outside any group, and a group process that is no copy: either property by itself is
  // enough to have the process deleted rather than put back at its start.
  for (const Case c : {Case{0, 1}, Case{2, 0}}) {
    SCOPED_TRACE(c.groep);
    const int proces = AddProces(FSubject, 1, c.groep);
    Exec(QStringLiteral("update proces set iscopy = %1 where procesid = %2").arg(c.iscopy).arg(proces));
    const int zaak = AddZaak(FSubject, 1, proces);
    AddState(proces, 2);
    Exec(QStringLiteral("update subject set melding = 'oud' where subjectid = ") + N(FSubject));
    // The fourth argument is ClearData, the fifth tells that this is a restart and the sixth that
    // the process is done. Here the process row goes, and its states and case must go with it.
    FControl->ResetProces(FSubject, proces, false, true, false, false, true);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from proces where procesid = ") + N(proces)), 0);
    EXPECT_EQ(Int(QStringLiteral("select count(*) from state where procesnr = ") + N(proces)), 0);
    EXPECT_EQ(Int(QStringLiteral("select count(*) from zaak where zaakid = ") + N(zaak)), 0);
    EXPECT_EQ(Text(QStringLiteral("select melding from subject where subjectid = ") + N(FSubject)), QString());
  }
  // Without ClearData a copy is put back at its start like any process.
  const int copy = AddProces(FSubject, 1);
  Exec(QStringLiteral("update proces set iscopy = 1 where procesid = ") + N(copy));
  FControl->ResetProces(FSubject, copy, false, false, false, false, false);
  // Two, for the start edges 1 and 3 of product type 1.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from state where procesnr = ") + N(copy)), 2);
}

TEST_F(ProcesControlTest, ResetKeepsTheRunningCaseOnlyWhenDoneOrRestarting) {
  struct Case {
    bool done;
    bool restart;
    bool kept;
  };
  // The combinations differ in one flag at a time, so it is clear that either of them alone keeps
  // the case.
  for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
    SCOPED_TRACE(testing::Message() << c.done << c.restart);
    const int proces = AddProces(FSubject, 1);
    const int zaak = AddZaak(FSubject, 1, proces);
    AddState(proces, 2);
    FControl->ResetProces(FSubject, proces, true, false, c.restart, c.done, false);
    EXPECT_EQ(Int(QStringLiteral("select count(*) from zaak where zaakid = ") + N(zaak)), c.kept ? 1 : 0);
  }
}

// A reset takes only a bare running case: one that holds what a user
// entered stays as it was, undecided, for a main process and for a group
// process that goes, and the log says so; no process keeps naming a
// deleted case.
TEST_F(ProcesControlTest, ResetKeepsARunningCaseThatHoldsEnteredRowsUndecided) {
  const struct {
    const char* rij;  // a row on the case (%1), or none
    int groep;
  } gevallen[] = {
      {"insert into leges (legesid, zaaknr, waarde) values (gen_id(gen_legesid, 1), %1, 12345)", 0},
      {"insert into dagenregeling (dagenregelingid, zaaknr) values (gen_id(gen_dagenregelingid, 1), %1)", 0},
      {"insert into document (documentid, zaaknr) values (gen_id(gen_documentid, 1), %1)", 0},
      {"insert into advies (adviesid, zaaknr) values (gen_id(gen_adviesid, 1), %1)", 2},
      {nullptr, 0},
  };
  for (const auto& g : gevallen) {
    SCOPED_TRACE(g.rij ? g.rij : "kaal");
    const int proces = AddProces(FSubject, 1, g.groep);
    const int zaak = AddZaak(FSubject, 1, proces);
    // The process also points at its case, besides the case at its process. Without this the check
    // below that no process names a deleted case would pass on any outcome.
    Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(zaak).arg(proces));
    if (g.rij) Exec(QString::fromLatin1(g.rij).arg(zaak));
    AddState(proces, 2);
    // Made anew in each round and before the reset, so a message of an earlier round cannot
    // satisfy the check.
    testsupport::TLogCapture log;
    FControl->ResetProces(FSubject, proces, true, g.groep > 0, false, false, false);
    if (g.rij) {
      // Existing is not enough: besluitdd must still be empty, so a reset that closes the case
      // with a decision fails here too.
      EXPECT_EQ(Int(QStringLiteral("select count(*) from zaak where besluitdd is null and zaakid = ") + N(zaak)), 1);
      EXPECT_TRUE(log.Contains(QStringLiteral("Zaak met zaakid %1 bevat ingevoerde gegevens en blijft bewaard").arg(zaak)));
    } else {
      EXPECT_EQ(Int(QStringLiteral("select count(*) from zaak where zaakid = ") + N(zaak)), 0);
      EXPECT_EQ(Int(QStringLiteral("select count(*) from proces where zaaknr = ") + N(zaak)), 0);
    }
  }
}

TEST_F(ProcesControlTest, ResetPutsStatesOnTheStartEdges) {
  const int proces = AddProces(FSubject, 1);
  AddState(proces, 2);
  // A restart goes back to the start edge of the model the process was in.
  FControl->ResetProces(FSubject, proces, false, false, true, false, false);
  EXPECT_EQ(States(proces), QStringList(QStringLiteral("EDGENR=1|DEADLINE=<null>|EDGECONDITION=<null>")));
  // A plain reset opens every start edge of the product type.
  FControl->ResetProces(FSubject, proces, false, false, false, false, false);
  EXPECT_EQ(States(proces), QStringList({QStringLiteral("EDGENR=1|DEADLINE=<null>|EDGECONDITION=<null>"),
                                         QStringLiteral("EDGENR=3|DEADLINE=<null>|EDGECONDITION=<null>")}));
  // The new states carry the moment of the reset and the subject they belong to; without the
  // entity a state could not be found by its subject.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from state where set_ts = %1 and entity = %2").arg(QLatin1String(kNow)).arg(FSubject)),
            2);
}

TEST_F(ProcesControlTest, ResetDeadlineComesFromTheControlDateTheSubjectOrTenYears) {
  struct Case {
    const char* hercontroledd;
    const char* dddeadlinestep;
    bool company;
    int days;  // after now; -1: no deadline
  };
  // The company's hercontroledd goes first, even when the subject's date is earlier: 1 June 2025
  // is 443 days away, and 1 January 2025 would be 292. With neither date there is no deadline.
  // Without a company the subject's date is not used either, and the deadline is ten years ahead:
  // 3650 days plus the leap days of 2028 and 2032.
  const Case cases[] = {
      {"cast('01-Jun-2025' as timestamp)", "cast('01-Jan-2025 09:00' as timestamp)", true, 443},
      {"NULL", "cast('01-Jan-2025 09:00' as timestamp)", true, 292},
      {"NULL", "NULL", true, -1},
      {"NULL", "cast('01-Jan-2025 09:00' as timestamp)", false, 3652},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    const int subject = AddSubject(QStringLiteral("S"));
    if (c.company)
      Exec(QStringLiteral("update bedrijf set hercontroledd = %1 where bedrijfid = %2")
               .arg(QLatin1String(c.hercontroledd))
               .arg(AddBedrijf(subject)));
    Exec(QStringLiteral("update subject set dddeadlinestep = %1 where subjectid = %2").arg(QLatin1String(c.dddeadlinestep)).arg(subject));
    // Product type 3 has a single start edge, 6, so the reset leaves one state and the query below
    // has one row to read.
    const int proces = AddProces(subject, 3);
    FControl->ResetProces(subject, proces, false, false, false, false, false);
    // A null deadline becomes -1 here, so that it cannot be confused with a deadline of today,
    // which would be 0.
    EXPECT_EQ(Int(QStringLiteral("select coalesce(datediff(day from %1 to deadline), -1) from state where procesnr = %2")
                      .arg(QLatin1String(kNow))
                      .arg(proces)),
              c.days);
  }
}

TEST_F(ProcesControlTest, ResetWithClearDataRestoresTheSnapshotWhenNoApplicationIsLeft) {
  const int horeca = AddProces(FSubject, 1);
  const int exploitatie = AddProces(FSubject, 3);
  Exec(QStringLiteral("update proces set aanvraagdatum = %1, redenaanvraag = 'r', numberofletters = 4, eindtermijn = %1 "
                      "where procesid = %2")
           .arg(QLatin1String(kNow))
           .arg(horeca));
  Exec(QStringLiteral("insert into signal (signalid, procesnr, code) values (1, %1, 'ex')").arg(horeca));
  Exec(QStringLiteral("insert into termijn (termijnid, procesnr) values (1, %1)").arg(horeca));
  FHistory->SaveToHistoryForAanvraag(FSubject, 1, false);
  Exec(QStringLiteral("update bedrijf set naam = 'Bewerkt' where bedrijfid = ") + N(FBedrijf));
  AddState(horeca, 2);
  // Edge 7 starts from step 13 and is thus no start edge, which makes this second process a
  // running application.
  AddState(exploitatie, 7);

  FControl->ResetProces(FSubject, horeca, false, true, false, false, false);
  // The application date is not thrown away but moves to aanvraagdatumoud. The other fields of the
  // application are emptied, and the number of letters goes back to 0 rather than to null.
  EXPECT_EQ(Rows(QStringLiteral("select aanvraagdatumoud, redenaanvraag, aanvraagdatum, numberofletters, eindtermijn from "
                                "proces where procesid = ") +
                 N(horeca)),
            QStringList(QStringLiteral("AANVRAAGDATUMOUD=15-03-2024 09:00:00|REDENAANVRAAG=<null>|AANVRAAGDATUM=<null>|"
                                       "NUMBEROFLETTERS=0|EINDTERMIJN=<null>")));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from signal")), 0);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from termijn")), 0);
  // The other process still runs an application: the dossier stays edited.
  EXPECT_EQ(Text(QStringLiteral("select naam from bedrijf where bedrijfid = ") + N(FBedrijf)), QStringLiteral("Bewerkt"));
  // The snapshot must stay current, for the reset of the other process still needs it to bring the
  // old values back.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from ges_bedrijf where huidig = 1")), 1);

  // Now no process has a running application any more. This reset restores the company from the
  // snapshot, removes the snapshot and takes the subject out of its application.
  FControl->ResetProces(FSubject, exploitatie, false, true, false, false, false);
  EXPECT_EQ(Text(QStringLiteral("select naam from bedrijf where bedrijfid = ") + N(FBedrijf)), QStringLiteral("Cafe"));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from ges_bedrijf")), 0);
  EXPECT_EQ(Int(QStringLiteral("select isinaanvraag from subject where subjectid = ") + N(FSubject)), 0);
}

// Another copy of the program resets the process; stopped dead right after
// the running case went (before the new states are in), it leaves the
// process and its case as they were. Run to its end, the reset leaves the
// process on its start edges without its case.
TEST_F(ProcesControlTest, ResetKilledHalfWayLeavesTheProcessAsItWas) {
  const int proces = AddProces(FSubject, 1);
  const int zaak = AddZaak(FSubject, 1, proces);
  AddState(proces, 2);
  // The peer works on its own connection and sees nothing of an open transaction, so the process,
  // case and state must be committed before it starts.
  ZavDatabase->CommitRetaining();
  // Counts committed states, since the outcome of another program can be judged by nothing else.
  // The edges are given as a list: "2" is the old position, "1, 3" the start edges.
  const auto states = [&](const char* edges) {
    return CommittedInt(QStringLiteral("select count(*) from state where procesnr = %1 and edgenr in (%2)")
                            .arg(proces)
                            .arg(QLatin1String(edges)));
  };
  const QString zaken = QStringLiteral("select count(*) from zaak where zaakid = ") + N(zaak);
  struct Case {
    const char* point;
    bool killed;
  };
  // The order matters: the killed run must leave everything in place, so the second run begins
  // with the same data. The point "-" matches no test point, so that run goes on to its end.
  for (const Case c : {Case{"ResetProces.NaDeleteZaak", true}, Case{"-", false}}) {
    SCOPED_TRACE(c.point);
    QProcess peer;
    // Errors of the peer appear in the output of the test, while its standard output stays
    // readable here for the closing "done".
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QStringLiteral(CALVANE_WRITE_PEER), {testsupport::FirebirdDataFolder(), FDb->FilePath(),
                                                    QString::fromLatin1(c.point), QStringLiteral("reset"), N(FSubject),
                                                    N(proces)});
    // Two minutes at most, so that a hanging peer cannot hold up the test. The wait also returns
    // false when the program could not be started, which stops the test before the checks below.
    ASSERT_TRUE(peer.waitForFinished(120000));
    if (c.killed) {
      // Requiring a crash proves that the test point was reached. Had the peer passed it by, it
      // would have ended normally.
      EXPECT_EQ(peer.exitStatus(), QProcess::CrashExit);
      EXPECT_EQ(states("2"), 1);
      EXPECT_EQ(states("1, 3"), 0);
      EXPECT_EQ(CommittedInt(zaken), 1);
    } else {
      EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(peer.exitCode(), 0);
      EXPECT_EQ(peer.readAllStandardOutput().trimmed(), QByteArray("done"));
      EXPECT_EQ(states("2"), 0);
      EXPECT_EQ(states("1, 3"), 2);
      EXPECT_EQ(CommittedInt(zaken), 0);
    }
  }
}

// A reset that fails half-way undoes only its own work: what the caller had
// pending before it stays, and nothing of the reset is left.
TEST_F(ProcesControlTest, ResetThatFailsHalfWayUndoesOnlyItsOwnWork) {
  const int proces = AddProces(FSubject, 1);
  const int zaak = AddZaak(FSubject, 1, proces);
  AddState(proces, 2);
  // Draws the line between the starting data and the change below, which stays pending. A reset
  // that rolled back the whole transaction would lose that change, and one that committed would
  // leave it in the database.
  ZavDatabase->CommitRetaining();
  Exec(QStringLiteral("update subject set melding = 'voor de reset' where subjectid = ") + N(FSubject));
  // Throws at the point right after the case was deleted and before the new states exist, so there
  // is really something to undo. Other points are passed without effect.
  TestPointHook = [](const char* point) {
    if (QLatin1String(point) == QLatin1String("ResetProces.NaDeleteZaak")) throw Exception(QStringLiteral("onderbroken"));
  };
  EXPECT_THROW(FControl->ResetProces(FSubject, proces, true, false, false, false, true), Exception);
  // The hook is global and would make later resets in this program fail as well. EXPECT_THROW does
  // not leave the test on a failure, so this line is reached then too.
  TestPointHook = nullptr;
  EXPECT_EQ(States(proces), QStringList(QStringLiteral("EDGENR=2|DEADLINE=<null>|EDGECONDITION=<null>")));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from zaak where zaakid = ") + N(zaak)), 1);
  EXPECT_EQ(Text(QStringLiteral("select melding from subject where subjectid = ") + N(FSubject)),
            QStringLiteral("voor de reset"));
  // The committed data is checked besides the transaction: work that the reset had committed by
  // itself would have escaped the undo.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from state where procesnr = ") + N(proces)), 1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where zaakid = ") + N(zaak)), 1);
}

// Deleting a process whose row another workstation has in use fails at its
// last statement: nothing of it stays, in the transaction or committed, so
// the process keeps its states and case.
TEST_F(ProcesControlTest, ADeletionThatFailsAtTheProcessRowLeavesTheProcessWhole) {
  const int proces = AddProces(FSubject, 1, 2);
  const int zaak = AddZaak(FSubject, 1, proces);
  AddState(proces, 2);
  ZavDatabase->CommitRetaining();
  TOtherWorkstation other(*FDb, 6);
  // The update is left uncommitted, which keeps the row of the process locked. The states and the
  // case are free, so the deletion gets as far as the process row before it fails.
  other.Db().ExecuteSQLStatement(QStringLiteral("update proces set gebruikernr = 6 where procesid = ") + N(proces));
  // The direct deletion comes first, then the one inside a reset with ClearData. Both start from
  // the same data, since a failed attempt may not change anything.
  for (const bool viaReset : {false, true}) {
    SCOPED_TRACE(viaReset);
    if (viaReset)
      EXPECT_THROW(FControl->ResetProces(FSubject, proces, true, true, false, false, true), Exception);
    else
      EXPECT_THROW(FParent->DeleteProces(proces, false, true), Exception);
    for (const bool committed : {false, true}) {
      // Reads the same count in the transaction or from the committed data, so a half deletion is
      // caught whether it is still pending or already final.
      const auto read = [&](const QString& sql) { return committed ? CommittedInt(sql) : Int(sql); };
      EXPECT_EQ(read(QStringLiteral("select count(*) from state where procesnr = ") + N(proces)), 1);
      EXPECT_EQ(read(QStringLiteral("select count(*) from zaak where zaakid = ") + N(zaak)), 1);
    }
  }
  // Releases the row that the other workstation held.
  other.Db().RollbackRetaining();
}

TEST_F(ProcesControlTest, RestartPutsTheProcessOnTheEdgeWithTheCode) {
  const int proces = AddProces(FSubject, 1);
  const int zaak = AddZaak(FSubject, 1, proces);
  // The process stands on an edge of another model, so the restart must find its edge by the code
  // and not by the present position.
  AddState(proces, 7);
  // The code is that of edge 2. Named by its code, the edge receives the given date as deadline
  // and the condition ok.
  FControl->RestartProces(FSubject, proces, EncodeDate(2024, 4, 1), QStringLiteral("edge_dh1_1"), false);
  EXPECT_EQ(States(proces), QStringList(QStringLiteral("EDGENR=2|DEADLINE=01-04-2024|EDGECONDITION=ok")));
  EXPECT_EQ(Rows(QStringLiteral("select beschrijving, gezet, datum from vlaghistorie where procesnr = ") + N(proces)),
            QStringList(QStringLiteral("BESCHRIJVING=Proces is herstart (Jan)|GEZET=1|DATUM=15-03-2024 09:00:00")));

  // An empty code restarts at the start of the model; the case stays.
  FControl->RestartProces(FSubject, proces, EncodeDate(2024, 4, 1), QString(), false);
  // The process stood on edge 2 of dh1.mdlwf, so it returns to edge 1. The date passed along is
  // not used: a restart at the start of the model has no deadline here.
  EXPECT_EQ(States(proces), QStringList(QStringLiteral("EDGENR=1|DEADLINE=<null>|EDGECONDITION=<null>")));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from zaak where zaakid = ") + N(zaak)), 1);

  // A code that names no single edge fails before anything changes.
  for (const char* code : {"dup", "onbekend", "o'neil"}) {
    SCOPED_TRACE(code);
    // Written out because the text of the message is compared too, which EXPECT_THROW cannot do.
    // The ADD_FAILURE is reached only when no exception came.
    try {
      FControl->RestartProces(FSubject, proces, EncodeDate(2024, 4, 1), QString::fromLatin1(code), false);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("internal database error; code %1 not unique").arg(QLatin1String(code)));
    }
    // Still the state left by the empty code above, so the check on the code comes before the old
    // state is removed.
    EXPECT_EQ(States(proces), QStringList(QStringLiteral("EDGENR=1|DEADLINE=<null>|EDGECONDITION=<null>")));
  }
}

TEST_F(ProcesControlTest, NextControlDateFollowsTheBusinessFormAndValidPermit) {
  AddGebied(2, QStringLiteral("Noord"));
  // The values are weeks: 10 gives 70 days. The thg_ settings apply without a valid permit and the
  // thv_ settings with one. The entries "0" and "geen" stand for values that yield no usable
  // number of weeks.
  for (const auto& [naam, waarde] :
       {std::pair{"thg_commercieel", "10"}, std::pair{"thv_commercieel", "20"}, std::pair{"thg_slijterij", "3"},
std::pair{"thg_alcoholvrij", "5"}, std::pair{"thv_alcoholvrij", "9"},
        std::pair{"thv_slijterij", "0"}, std::pair{"thg_paracommercieel", "geen"}})
    SetSetting(QString::fromLatin1(naam), QString::fromLatin1(waarde), 2);
  // Were the area ignored, form 1 without a permit could come out at 693 days instead of 70.
  SetSetting(QStringLiteral("thg_commercieel"), QStringLiteral("99"), 1);  // another area

  struct Case {
    int vorm;
    const char* permit;  // NULL: none; else its GELDIGHEIDSDATUM
    int hercontrole;
    int days;
  };
  // Form 4 takes the 5 weeks of thg_alcoholvrij even with a permit, not the 9 of thv_alcoholvrij,
  // which would be 63 days. Form 5 has no setting here and gets 52 weeks, 364 days. A setting that
  // is zero, absent or no number gives 3650 days, and so does hercontrole 1, although the 10 weeks
  // of form 1 are available.
  const Case cases[] = {
      {1, nullptr, 0, 70},
      {1, "NULL", 0, 140},                                // valid without end
      {1, "cast('01-Jan-2030' as timestamp)", 0, 140},   //
      {1, "cast('01-Jan-2024' as timestamp)", 0, 70},    // expired
      {2, nullptr, 0, 21},
      {2, "NULL", 0, 3650},                              // "0"
      {3, nullptr, 0, 3650},                             // not a number
      {3, "NULL", 0, 3650},                              // absent
      {4, "NULL", 0, 35},                                // thg_ also with a permit
      {5, nullptr, 0, 364},
      {1, nullptr, 1, 3650},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vorm << " " << (c.permit ? c.permit : "-") << " " << c.hercontrole);
    // Permits of the previous case would count in this one, and the fixed ids 1 and 2 would clash
    // on insertion.
    Exec(QStringLiteral("delete from vergunning"));
    Exec(QStringLiteral("update bedrijf set ondernemingsvormnr = %1, hercontrole = %2 where bedrijfid = %3")
             .arg(c.vorm)
             .arg(c.hercontrole)
             .arg(FBedrijf));
    if (c.permit) {
      Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, produkttypenr, verleningdatum, geldigheidsdatum) "
                          "values (1, %1, 1, cast('01-Jan-2020' as timestamp), %2)")
               .arg(FSubject)
               .arg(QLatin1String(c.permit)));
      // A permit of another product type never counts.
      Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, produkttypenr) values (2, %1, 3)").arg(FSubject));
    }
    FControl->ZetNieuweControleDatum(FSubject, 2, 1);
    EXPECT_EQ(Int(QStringLiteral("select datediff(day from %1 to hercontroledd) from bedrijf where bedrijfid = %2")
                      .arg(QLatin1String(kNow))
                      .arg(FBedrijf)),
              c.days);
  }
  // A subject without company is left alone.
  FControl->ZetNieuweControleDatum(AddSubject(QStringLiteral("Jan")), 2, 1);
}

TEST_F(ProcesControlTest, SignalsOfAProcessAndOfTheWholeRun) {
  const int proces = AddProces(FSubject, 1);
  const int other = AddProces(FSubject, 3);
  // Process -1 stands for the whole run. Such a signal is kept in a list of its own and gets no
  // signal row with a process.
  FControl->AddSignal(-1, QStringLiteral("EX"));
  FControl->AddSignal(proces, QStringLiteral("Terras"));
  FControl->AddSignal(proces, QStringLiteral("O'Neil"));
  FControl->AddSignal(other, QStringLiteral("dr"));
  EXPECT_EQ(FControl->InteralSignals(), QStringList(QStringLiteral("ex")));
  // Stored in lower case, whatever was passed in; that is why a test or removal with other
  // capitals still matches.
  EXPECT_EQ(Rows(QStringLiteral("select code from signal where procesnr = %1 order by code").arg(proces)),
            QStringList({QStringLiteral("CODE=o'neil"), QStringLiteral("CODE=terras")}));

  struct Case {
    int proces;
    const char* code;
    bool valid;
  };
  // A signal of the run holds for any process, so ex is valid for proces as well. It does not work
  // the other way: terras belongs to proces and is not found for -1, nor is dr of the other
  // process found for proces.
  const Case cases[] = {{-1, "Ex", true},       {-1, "terras", false},  {proces, "TERRAS", true}, {proces, "o'neil", true},
                        {proces, "ex", true},   {proces, "dr", false},  {other, "dr", true}};
  for (const Case& c : cases)
    EXPECT_EQ(FControl->IsValidSignal(c.proces, QString::fromLatin1(c.code)), c.valid) << c.proces << " " << c.code;

  FControl->RemoveSignal(proces, QStringLiteral("O'NEIL"));
  EXPECT_FALSE(FControl->IsValidSignal(proces, QStringLiteral("o'neil")));
  // The code all_flags is not looked up as a signal but clears the whole process. The dr of the
  // other process must remain.
  FControl->RemoveSignal(proces, QStringLiteral("all_flags"));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from signal where procesnr = ") + N(proces)), 0);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from signal where procesnr = ") + N(other)), 1);

  FControl->AddSignal(-1, QStringLiteral("dr"));
  FControl->RemoveSignal(-1, QStringLiteral("DR"));
  EXPECT_EQ(FControl->InteralSignals(), QStringList(QStringLiteral("ex")));
  FControl->RemoveSignal(-1, QStringLiteral("All_Flags"));
  EXPECT_TRUE(FControl->InteralSignals().isEmpty());
  // It was valid for this process through the run alone, so clearing the run takes it away here
  // too.
  EXPECT_FALSE(FControl->IsValidSignal(other, QStringLiteral("ex")));
}

TEST_F(ProcesControlTest, SettingConditionsOfLetters) {
  SetSetting(QStringLiteral("brief_extra"), QStringLiteral("JA"), 1);
  SetSetting(QStringLiteral("brief_kort"), QStringLiteral("nee"), 1);
  struct Case {
    const char* text;
    int gebied;
    bool valid;
  };
  // The prefix must be written exactly as instelling. in lower case, while the name behind it may
  // have any capitals, and so may the value: JA counts as yes. Without the prefix, with an area
  // that lacks the setting, or with an unknown name, the condition is false rather than an error.
  const Case cases[] = {{"instelling.Brief_Extra", 1, true}, {"instelling.brief_extra", -1, false},
                        {"brief_extra", 1, false},           {"Instelling.brief_extra", 1, false},
                        {"instelling.brief_kort", 1, false}, {"instelling.o'neil", 1, false}};
  for (const Case& c : cases) EXPECT_EQ(FControl->IsValidSetting(QString::fromLatin1(c.text), c.gebied), c.valid) << c.text;
}

TEST_F(ProcesControlTest, RunningApplicationMeansAStateOnANonStartEdge) {
  const int proces = AddProces(FSubject, 1);
  EXPECT_FALSE(FControl->HeeftLopendeAanvraag(proces));
  AddState(proces, 1);
  // Edge 1 is a start edge: the process is waiting there for an application and does not have one
  // yet. A second state, on edge 2, is enough to change that.
  EXPECT_FALSE(FControl->HeeftLopendeAanvraag(proces));
  AddState(proces, 2);
  EXPECT_TRUE(FControl->HeeftLopendeAanvraag(proces));
}

TEST_F(ProcesControlTest, TrayStateListsCountTheEdgesWithStates) {
  AddUser(6, QStringLiteral("Piet"));
  // Edge and state list: list 101 collects the edges 1 and 3, the others have one edge. List 103
  // hangs on edge 6, where no state stands, and so appears in none of the results.
  for (const char* row : {"2, 100", "1, 101", "3, 101", "7, 102", "6, 103"})
    Exec(QStringLiteral("insert into edgestatelist (edgenr, statelistnr) values (%1)").arg(QLatin1String(row)));
  const int mine = AddProces(FSubject, 1);
  const int theirs = AddProces(FSubject, 1);
  const int mineExploitatie = AddProces(FSubject, 3);
  Exec(QStringLiteral("update proces set gebruikernr = 5 where procesid in (%1, %2)").arg(mine).arg(mineExploitatie));
  Exec(QStringLiteral("update proces set gebruikernr = 6 where procesid = ") + N(theirs));
  AddState(mine, 2, QStringLiteral("cast('01-Apr-2024' as timestamp)"));
  AddState(theirs, 1, QStringLiteral("cast('01-Apr-2024' as timestamp)"));
  AddState(theirs, 3);
  AddState(mineExploitatie, 7, QStringLiteral("cast('01-Mar-2024' as timestamp)"));
  // The rows by state list, whatever order the server gives them in.
  const auto run = [this](const QString& sql) {
    QStringList rows = Rows(sql);
    std::sort(rows.begin(), rows.end(),
              [](const QString& a, const QString& b) { return a.section(QLatin1Char('='), -1) < b.section(QLatin1Char('='), -1); });
    return rows;
  };
  const QString l100 = QStringLiteral("COUNT=1|STATELISTNR=100");
  // Two, because the other user's process has a state on edge 1 and another on edge 3.
  const QString l101 = QStringLiteral("COUNT=2|STATELISTNR=101");
  const QString l102 = QStringLiteral("COUNT=1|STATELISTNR=102");

  EXPECT_EQ(run(FControl->GetSQLStateList(5)), QStringList({l100, l102}));
  // User 0 means no choice of user, so the list of the other user's process comes in as well.
  EXPECT_EQ(run(FControl->GetSQLStateList(0)), QStringList({l100, l101, l102}));
  // The deadline of the state on edge 2, 1 April, is still to come. The one on edge 7 passed on 1
  // March, and its list falls out.
  EXPECT_EQ(run(FControl->GetSQLStateListDeadline(5)), QStringList({l100}));
  // Without a user the deadline plays no part: the two give the same SQL text, so comparing the
  // texts is enough.
  EXPECT_EQ(FControl->GetSQLStateListDeadline(0), FControl->GetSQLStateList(0));

  FParent->SetShowAllBedrijven(true);
  // The switch to show all companies sets the choice of user aside, and user 5 gets what user 0
  // got.
  EXPECT_EQ(run(FControl->GetSQLStateList(5)), QStringList({l100, l101, l102}));
  FParent->SetShowAllBedrijven(false);

  FParent->SetFilterInStatusBak(true);
  FParent->SetCurrentProduktType(TCurrentProduktTypes{cpDrankHoreca});
  // List 102 falls out because its process has product type 3; the filter works together with the
  // choice of user. The next check has no user and keeps product type 3 instead.
  EXPECT_EQ(run(FControl->GetSQLStateList(5)), QStringList({l100}));
  FParent->SetCurrentProduktType(TCurrentProduktTypes{cpExploitatie});
  EXPECT_EQ(run(FControl->GetSQLStateList(0)), QStringList({l102}));
  FParent->SetFilterInStatusBak(false);

  // Thousands of processes of the user (on an edge of no tray), then as
  // many states of another user in a tray as well: the trays are asked edge
  // by edge, with the same rows.
  const QString many = QStringLiteral(
      "execute block as declare i integer = 0; begin while (i < 9000) do begin %1 i = i + 1; end end");
  Exec(many.arg(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, gebruikernr, locked_by) values "
                               "(100000 + :i, %1, 1, 5, -1); insert into state (stateid, procesnr, edgenr) values "
                               "(100000 + :i, 100000 + :i, 99);")
                    .arg(FSubject)));
  // The first round has many processes for user 5, the second also many states on edge 1 for user
  // 6. The expected rows do not change, for edge 99 is in no list and list 101 is not the user's.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(run(FControl->GetSQLStateList(5)), QStringList({l100, l102}));
    EXPECT_EQ(run(FControl->GetSQLStateListDeadline(5)), QStringList({l100}));
    // User 7 has no process, so with this much data too the result is no rows at all, not rows
    // with a count of 0.
    EXPECT_EQ(run(FControl->GetSQLStateList(7)), QStringList());
    if (round == 0)
      Exec(many.arg(QStringLiteral("insert into state (stateid, procesnr, edgenr) values (200000 + :i, %1, 1);").arg(theirs)));
  }
}

// After the first start of a day has moved the waiting start deadlines a
// year ahead, a later start that day finds them by edge and deadline and
// reads none of them: the data is as large as a municipality's, for the
// server's choice of plan changes with it.
TEST_F(ProcesControlTest, AStartAfterTheFirstOfTheDayReadsNoWaitingState) {
  // Made once and used both to fill the rows and to find them again, so the count at the end
  // compares exactly equal moments.
  const QString moved = SqlDateTimeLiteral(dtInterbase, Now() + 365);
  // 1 + 2 * mod(i, 2) puts the even numbers on edge 1 and the odd ones on edge 3. All of them thus
  // wait on a start edge, with the deadline that a first start would have given them.
  Exec(QStringLiteral("execute block as declare i integer = 0; begin while (i < 100000) do begin "
                      "insert into proces (procesid, subjectnr, produkttypenr, locked_by) values (500000 + :i, %1, 1, -1); "
                      "insert into state (stateid, procesnr, edgenr, entity, deadline) values (500000 + :i, 500000 + :i, "
                      "1 + 2 * mod(:i, 2), %1, %2); i = i + 1; end end")
           .arg(FSubject)
           .arg(moved));
  ZavDatabase->Refresh();

  testsupport::TDbWorkMonitor monitor(*FDb);
  // The counters are read just before and just after the statement, so the reads for filling the
  // tables do not count.
  const testsupport::TDbWorkMonitor::TWork before = monitor.Work();
  ZavDatabase->ExecuteSQLStatement(TmodProcesControl::StartDeadlinesSQL(Now()));
  const testsupport::TDbWorkMonitor::TWork after = monitor.Work();
  // The edges are read to find the start edges; the states would show.
  EXPECT_LE(after.Reads - before.Reads, 20);
  // All deadlines are as they were, so the later start did not move them a second time.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from state where deadline = %1").arg(moved)), 100000);
}
