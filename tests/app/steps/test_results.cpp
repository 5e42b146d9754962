// Applying a finished step's results and its assignment codes, postponement
// and suspension, without a window.
#include <gtest/gtest.h>

#include <QProcess>

#include "DbFixture.h"
#include "StepsFixture.h"
#include "uCouplingServices.h"
#include "uStapResultaten.h"
#include "uTestPoint.h"
#include "uZavDatabase.h"

namespace {

// These tests run a finished step through TStapVerwerker against a real database and then read
// back the rows, coupling calls and messages it left. SetUp gives each test its own process of
// product type 1. A test places that process on an edge with AddState, builds a step outcome with
// Stap, passes it to ApplyStepResults and checks the open edges. The fixture adds no state itself,
// so a test that looks at edges must add one first. FVerwerker is shared by all cases inside one
// test, so looping tests delete the state rows before each round.
class ResultsTest : public StepsFixture {
 protected:
  void SetUp() override {
    StepsFixture::SetUp();
    // The process must exist before the fields below are filled, since FVerwerker.ProcesID takes
    // its key. The second argument is the product type and must agree with ProduktTypeNr, because
    // codes such as dp1 are compared with the process's own type.
    FProces = AddProces(FSubject, 1);
    FVerwerker.SubjectID = FSubject;
    FVerwerker.BedrijfID = FBedrijf;
    FVerwerker.ProcesID = FProces;
    FVerwerker.ProduktTypeNr = 1;
    FVerwerker.Gebied = 1;
  }
  // The step performed from the start edge of the main process.
  TStapUitkomst Stap(const QString& result, int step = 10) {
    // Assignment, Melding and ZaakID keep their defaults, so a test sets only what it is about.
    // Tests of assignment codes alone pass "cancel", which leaves the process's own state in place
    // while the codes still run.
    TStapUitkomst u;
    u.WorkFlowResult = result;
    u.StepID = step;
    u.ProcesId = FProces;
    return u;
  }
  // Turns an exception into its text so that a test can compare it. An empty string means nothing
  // was thrown, and an exception not derived from std::exception goes through and fails the test.
  QString Error(const std::function<void()>& action) {
    try {
      action();
    } catch (const std::exception& e) {
      return ExceptionMessage(e);
    }
    return QString();
  }
  int FProces = 0;
  TStapVerwerker FVerwerker;
};

// Edge 104 opens for every result listed, the others only when their condition matches. Matching
// ignores case: "nee" finds JA:NEE. Edge 103, with condition ACC, opens for "accepted" and for
// "NOTACC", so containing the condition is enough there, while a bare "j" is too little for edge
// 101.
TEST_F(ResultsTest, OutgoingEdgesOpenByCondition) {
  struct {
    const char* result;
    QList<int> open;
  } cases[] = {
      {"JA", {101, 104}},     {"nee", {101, 104}},   {"ja:nee", {101, 104}},  {"j", {104}},
      {"A", {102, 104}},      {"b", {102, 104}},     {"accepted", {103, 104}}, {"NOTACC", {103, 104}},
  };
  for (const auto& c : cases) {
    // Without this, edges opened by the previous case would still be in the list that OpenEdges
    // returns.
    Exec(QStringLiteral("delete from state"));
    AddState(FProces, 100);
    FVerwerker.ApplyStepResults(Stap(QString::fromLatin1(c.result)));
    EXPECT_EQ(OpenEdges(FProces), c.open) << c.result;
  }
  // The matched condition loses its outer separators; the result is kept
  // as the model wrote it.
  EXPECT_EQ(Text(QStringLiteral("select edgecondition from state where edgenr = 103")), QStringLiteral("ACC"));
  // Reads the rows left by the last case of the loop, so "NOTACC" has to stay last in the table.
  // The stored result keeps its own spelling, although the condition it matched is ACC.
  EXPECT_EQ(Text(QStringLiteral("select lastresult from state where edgenr = 103")), QStringLiteral("NOTACC"));
  Exec(QStringLiteral("delete from state"));
  AddState(FProces, 100);
  FVerwerker.ApplyStepResults(Stap(QStringLiteral("ja")));
  // Only the outer separators go: the colon between the two alternatives stays, so the stored text
  // is JA:NEE and not JA.
  EXPECT_EQ(Text(QStringLiteral("select edgecondition from state where edgenr = 101")), QStringLiteral("JA:NEE"));
}

TEST_F(ResultsTest, CancelKeepsStatesButRunsTheRest) {
  AddState(FProces, 100);
  // An arbitrary value that differs from anything this step would produce, so that the later check
  // shows a cancelled step leaves FirstStapZaakID untouched.
  FVerwerker.FirstStapZaakID = 12;
  TStapUitkomst u = Stap(QStringLiteral("CANCEL"));
  u.Melding = QStringLiteral("Let op: 's avonds open");
  u.Assignment = QStringLiteral("dib:");
  // Gives the dib code a row to remove. Its disappearance proves that the assignment ran although
  // the states were kept.
  Exec(QStringLiteral("insert into beschdn (beschdnid, subjectnr) values (1, %1)").arg(FSubject));
  FVerwerker.ApplyStepResults(u);
  EXPECT_EQ(OpenEdges(FProces), (QList<int>{100}));
  EXPECT_EQ(FVerwerker.FirstStapZaakID, 12);
  EXPECT_EQ(FVerwerker.Melding, u.Melding);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from beschdn")), 0);
  // Everything is committed.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from beschdn")), 0);
}

// Days are calendar days, and a deadline that falls in a weekend moves back to Friday. Monday 18
// March plus 5 is Saturday 23, which becomes Friday 22 with the time of day kept. Tuesday 19 plus
// 5 is Sunday 24, which also becomes Friday 22.
TEST_F(ResultsTest, Deadlines) {
  FClock->SetNow(QDateTime(QDate(2024, 3, 18), QTime(10, 30)));  // Monday
  EXPECT_EQ(DateTimeToQDateTime(DeadlineFromDays(5)), QDateTime(QDate(2024, 3, 22), QTime(10, 30)));
  FClock->SetNow(QDateTime(QDate(2024, 3, 19), QTime(10, 30)));  // Tuesday
  EXPECT_EQ(DateTimeToQDate(DeadlineFromDays(5)), QDate(2024, 3, 22));

  // A day number more than a century before the dates used here, so a returned fallback cannot be
  // mistaken for a calculated deadline.
  const TDateTime fallback = 1000;
  // own marks the cases where the edge's own deadline must win: a zero, a non-number, a code in
  // another letter case, or no text. In the entry with two codes, the 3 that belongs to ex1_5a-5b
  // counts and not the 10 of its neighbour.
  struct {
    const char* setDeadline;
    bool own;
  } cases[] = {
      {"ex1_5a-5b:3", false}, {"dh1_5a-5b:10&ex1_5a-5b:3", false}, {"ex1_5a-5b:0", true},
      {"ex1_5a-5b:x", true},  {"EX1_5A-5B:3", true},               {"", true},
  };
  for (const auto& c : cases) {
    // The clock still stands on Tuesday 19 March, so 3 days give Friday 22 March without any
    // weekend shift.
    const TDateTime result = DeadlineFromSetDeadline(QString::fromLatin1(c.setDeadline), QStringLiteral("ex1_5a-5b"), fallback);
    if (c.own)
      EXPECT_EQ(result, fallback) << c.setDeadline;
    else
      EXPECT_EQ(DateTimeToQDate(result), QDate(2024, 3, 22)) << c.setDeadline;
  }
  // ":0" for the first code, with the second valid.
  EXPECT_EQ(DateTimeToQDate(DeadlineFromSetDeadline(QStringLiteral("dh1_5a-5b:0&ex1_5a-5b:3"),
                                                    QStringLiteral("dh1_5a-5b"), fallback)),
            DateTimeToQDate(fallback));

  // An opened state carries the edge's deadline and the history line.
  AddState(FProces, 100);
  // "ja" opens edge 101, which carries the code dh1_5a-5b. The history line is therefore looked up
  // by that code, and its text is made of the step's description and the user's name.
  FVerwerker.ApplyStepResults(Stap(QStringLiteral("ja")));
  EXPECT_EQ(Text(QStringLiteral("select cast(deadline as date) from state where edgenr = 101")),
            QStringLiteral("22-03-2024"));
  EXPECT_EQ(Text(QStringLiteral("select beschrijving from vlaghistorie where code = 'dh1_5a-5b'")),
            QStringLiteral("Aanvraag (Jan de Vries)"));
}

// The description of 160 characters is longer than a history line may be. The result "x" matches
// no condition, so edge 104 opens and its code dh1_alt identifies the line. All 150 characters are
// x, which shows that the cut also drops the user's name that normally follows.
TEST_F(ResultsTest, HistoryTextIsCutTo150) {
  Exec(QStringLiteral("update step set description = '%1' where stepid = 10").arg(QString(160, QLatin1Char('x'))));
  AddState(FProces, 100);
  FVerwerker.ApplyStepResults(Stap(QStringLiteral("x")));
  EXPECT_EQ(Text(QStringLiteral("select beschrijving from vlaghistorie where code = 'dh1_alt'")), QString(150, QLatin1Char('x')));
}

// "Done" puts the process back on its start edges 100 and 110 and tells the coupled systems,
// depending on the settings. With the zakenmagazijn and Verseon settings both on, Verseon is asked
// to close the case and externezaakgesloten becomes 0. With Verseon on but zakenmagazijn off,
// Verseon is not called; the Squit XO calls need only their own setting.
TEST_F(ResultsTest, DoneResetsAndReportsTheCase) {
  TCouplingRecorder couplings;
  const int zaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, externezaakgesloten) values (%1, %2, "
                      "%3, 1, 1)")
           .arg(zaak)
           .arg(FSubject)
           .arg(FProces));
  // Links the process to its case in the other direction as well. The case already names the
  // process through procesnr, but "Done" finds the case through zaaknr.
  Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(zaak).arg(FProces));
  struct {
    const char* zakenmagazijn;
    const char* squit;
    const char* verseon;
    int gesloten;
    QStringList calls;
  } cases[] = {
      {"nee", "nee", "nee", 1, {}},
      {"ja", "nee", "ja", 0, {QStringLiteral("Verseon.CloseZaak(1, <p>)")}},
      {"nee", "ja", "ja", 1,
       {QStringLiteral("SquitXO.SluitZaak(<p>)"), QStringLiteral("SquitXO.PutLocatieDossier(<s>)")}},
  };
  for (const auto& c : cases) {
    couplings.Calls.clear();
    // Reset to 1 before every case, so a 0 afterwards can only come from the step just applied and
    // not from an earlier round.
    Exec(QStringLiteral("update zaak set externezaakgesloten = 1"));
    SetSetting(QStringLiteral("zakenmagazijn_koppeling"), QString::fromLatin1(c.zakenmagazijn));
    SetSetting(QStringLiteral("squit_koppeling_aan"), QString::fromLatin1(c.squit));
    SetSetting(QStringLiteral("verseon_koppeling"), QString::fromLatin1(c.verseon));
    Exec(QStringLiteral("delete from state"));
    AddState(FProces, 101);
    FVerwerker.ApplyStepResults(Stap(QStringLiteral("Done"), 11));
    QStringList expected;
    // The loop takes each call by value because replace changes the string in place. The
    // placeholders stand for keys that are known only at run time.
    for (QString call : c.calls)
      expected << call.replace(QStringLiteral("<p>"), QString::number(FProces))
                      .replace(QStringLiteral("<s>"), QString::number(FSubject));
    EXPECT_EQ(couplings.Calls, expected) << c.zakenmagazijn << c.squit << c.verseon;
    EXPECT_EQ(Int(QStringLiteral("select externezaakgesloten from zaak")), c.gesloten);
    // Back at its start, with its case.
    EXPECT_EQ(OpenEdges(FProces), (QList<int>{100, 110}));
    EXPECT_EQ(Int(QStringLiteral("select zaaknr from proces where procesid = %1").arg(FProces)), zaak);
  }
}

// A done process has been decided: a case the model left running gets a
// decision date, so no later open takes it for a running one and deletes it;
// a date the model wrote stays.
TEST_F(ResultsTest, DoneGivesTheRunningCaseADecisionDate) {
  // The values are pasted into the SQL as they are, so the date brings its own quotes and NULL has
  // none. Each round makes a new case and points the process at it; the case of the round before
  // stays in the table, which is why the date is read by zaakid.
  for (const char* besluitdd : {"NULL", "'2024-03-10'"}) {
    SCOPED_TRACE(besluitdd);
    const int zaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, besluitdd) values (%1, %2, %3, 1, "
                        "%4)")
             .arg(zaak)
             .arg(FSubject)
             .arg(FProces)
             .arg(QLatin1String(besluitdd)));
    Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(zaak).arg(FProces));
    Exec(QStringLiteral("delete from state"));
    AddState(FProces, 101);
    FVerwerker.ApplyStepResults(Stap(QStringLiteral("done"), 11));
    const QString datum = Text(QStringLiteral("select cast(besluitdd as date) from zaak where zaakid = %1").arg(zaak));
    // The expected date of today goes through the same database cast as the stored one, so both
    // texts have the same format whatever day the clock gives.
    if (QLatin1String(besluitdd) == QLatin1String("NULL"))
      EXPECT_EQ(datum, Text(QStringLiteral("select cast('%1' as date) from rdb$database")
                                .arg(FormatDateTime(QStringLiteral("yyyy-mm-dd"), Date()))));
    else
      EXPECT_EQ(datum, QStringLiteral("10-03-2024"));
    EXPECT_EQ(OpenEdges(FProces), (QList<int>{100, 110}));
  }
}

// "Done" dates only the case the process names: another undecided case
// that names the process was not decided by this step.
TEST_F(ResultsTest, DoneDatesOnlyTheProcessesOwnCase) {
  // Both cases name the process in procesnr and differ only in their decision date. Which one
  // belongs to the process is decided by the update of zaaknr that follows.
  const auto zaak = [&](const char* besluitdd) {
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, besluitdd) values (%1, %2, %3, 1, "
                        "%4)")
             .arg(id)
             .arg(FSubject)
             .arg(FProces)
             .arg(QLatin1String(besluitdd)));
    return id;
  };
  const int eigen = zaak("'2024-03-10'");
  const int andere = zaak("NULL");
  Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(eigen).arg(FProces));
  Exec(QStringLiteral("delete from state"));
  AddState(FProces, 101);
  FVerwerker.ApplyStepResults(Stap(QStringLiteral("done"), 11));
  EXPECT_EQ(Text(QStringLiteral("select cast(besluitdd as date) from zaak where zaakid = %1").arg(eigen)),
            QStringLiteral("10-03-2024"));
  // Had "Done" searched for cases by procesnr, this one would have been dated too, since it is
  // undecided and names the same process.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where zaakid = %1 and besluitdd is null").arg(andere)), 1);
}

TEST_F(ResultsTest, BadAssignmentLeavesEveryState) {
  AddState(FProces, 100);
  TStapUitkomst u = Stap(QStringLiteral("done"));
  // The last code lacks its closing colon. Every code has to end in one, so the text is refused
  // with an exception, and the "done" result does not reset the process either.
  u.Assignment = QStringLiteral("ftr:dib");
  EXPECT_EQ(Error([&] { FVerwerker.ApplyStepResults(u); }), QStringLiteral("no ':' found in assignment (internal error)"));
  EXPECT_EQ(OpenEdges(FProces), (QList<int>{100}));
}

TEST_F(ResultsTest, FailedStateReplacementIsRolledBackAndShown) {
  AddState(FProces, 100);
  // A result longer than the column: the insert of the new state fails.
  FVerwerker.ApplyStepResults(Stap(QString(300, QLatin1Char('x'))));
  // The old state is removed and the new one inserted as one unit: when the insert fails, edge 100
  // comes back. Unlike a bad assignment, this error does not reach the caller; it appears as a
  // single error message.
  EXPECT_EQ(OpenEdges(FProces), (QList<int>{100}));
  ASSERT_EQ(FNotes->Messages.size(), 1);
  EXPECT_EQ(FNotes->Messages.at(0).Type, mtError);
  EXPECT_EQ(FVerwerker.FirstStapZaakID, -1);
}

// --- Assignment codes --------------------------------------------------------------------

TEST_F(ResultsTest, SpStartsTheTargetAndDibRemovesDocuments) {
  // The doubled quotes are SQL escapes, so the stored values are D'Hondt and 't Hoekje. sp copies
  // them to the target process, and a copy that did not escape them again would break its own
  // statement.
  Exec(QStringLiteral("update proces set aanvraagdatum = '2024-03-01', contactpersoon = 'D''Hondt', aanvraagnaam = "
                      "'''t Hoekje', starttermijn = '2024-03-01', eindtermijn = '2024-05-01' where procesid = %1")
           .arg(FProces));
  const int target = AddProces(FSubject, 3);
  AddState(target, 300);
  Exec(QStringLiteral("insert into beschdn (beschdnid, subjectnr) values (1, %1)").arg(FSubject));
  TStapUitkomst u = Stap(QStringLiteral("cancel"));
  u.Assignment = QStringLiteral("sp3:dib:");
  FVerwerker.ApplyStepResults(u);
  // The target moves from its start edge 300 to 301, as if its first step had been performed. It
  // also gets a case, and the checks below follow that link both ways.
  EXPECT_EQ(OpenEdges(target), (QList<int>{301}));
  const int zaak = Int(QStringLiteral("select zaaknr from proces where procesid = %1").arg(target));
  EXPECT_GT(zaak, 0);
  EXPECT_EQ(Int(QStringLiteral("select procesnr from zaak where zaakid = %1").arg(zaak)), target);
  EXPECT_EQ(Text(QStringLiteral("select contactpersoon from proces where procesid = %1").arg(target)), QStringLiteral("D'Hondt"));
  EXPECT_EQ(Text(QStringLiteral("select aanvraagnaam from proces where procesid = %1").arg(target)), QStringLiteral("'t Hoekje"));
  EXPECT_EQ(Text(QStringLiteral("select cast(eindtermijn as date) from proces where procesid = %1").arg(target)),
            QStringLiteral("01-05-2024"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from beschdn")), 0);

  // Other product types and a non-number leave the target alone.
  AddStep(50, QStringLiteral("Terras aanvragen"));
  // Product type 4 gets a start edge and a process of its own, so sp4 does have a target it could
  // find. The unchanged edge 500 then means the code declined, not that there was nothing to
  // start.
  AddEdge(500, 4, -1, 50, QStringLiteral("tv0"));
  const int other = AddProces(FSubject, 4);
  AddState(other, 500);
  for (const char* code : {"sp4:", "spx:"}) {
    u.Assignment = QString::fromLatin1(code);
    FVerwerker.ApplyStepResults(u);
    EXPECT_EQ(OpenEdges(other), (QList<int>{500})) << code;
  }
  // FVerwerker.ProcesID is still valid here, so the error shows that the own process is looked up
  // through the outcome's ProcesId.
  u.ProcesId = 999;
  u.Assignment = QStringLiteral("sp3:");
  EXPECT_EQ(Error([&] { FVerwerker.ApplyStepResults(u); }),
            QStringLiteral(" TsfmBedrijfStappen.ExecuteAssignment: own process unclear"));
}

TEST_F(ResultsTest, ResetDeleteAndNewProcessCodes) {
  // A second process of product type 1, so a product type alone cannot tell it from FProces. HPRC
  // gets its key, deletes it and puts FProces back on its start edges, while the process of type 3
  // stays where it is.
  const int group = AddProces(FSubject, 1, 1);
  AddState(group, 111);
  const int exp = AddProces(FSubject, 3);
  AddState(exp, 301);
  AddState(FProces, 104);
  TStapUitkomst u = Stap(QStringLiteral("cancel"));

  // HPRC names a process, not a product type.
  u.Assignment = QStringLiteral("HPRC%1:").arg(group);
  FVerwerker.ApplyStepResults(u);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where procesid = %1").arg(group)), 0);
  EXPECT_EQ(OpenEdges(FProces), (QList<int>{100, 110}));
  EXPECT_EQ(Text(QStringLiteral("select beschrijving from vlaghistorie where procesnr = %1").arg(FProces)),
            QStringLiteral("Proces (Drank en Horeca; ) is gereset vanuit model! (Jan de Vries)"));
  EXPECT_EQ(OpenEdges(exp), (QList<int>{301}));

  // hp takes a product type: the process of type 3 returns from edge 301 to its start edge 300 and
  // is not deleted.
  u.Assignment = QStringLiteral("hp3:");
  FVerwerker.ApplyStepResults(u);
  EXPECT_EQ(OpenEdges(exp), (QList<int>{300}));

  // DP on the own product type does nothing; on another it deletes.
  u.Assignment = QStringLiteral("dp1:");
  FVerwerker.ApplyStepResults(u);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where procesid = %1").arg(FProces)), 1);
  u.Assignment = QStringLiteral("dp3:");
  FVerwerker.ApplyStepResults(u);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where procesid = %1").arg(exp)), 0);

  // IP makes the process in a new case, moves the current one into it and
  // puts the new process at the step after its intake.
  AddEdge(302, 3, 30, 31, QStringLiteral("iaex1_0-1a"));
  u.Assignment = QStringLiteral("ip3:");
  FVerwerker.ApplyStepResults(u);
  // The earlier dp3 removed the only other process of type 3, so this query can find just the one
  // that ip made.
  const int nieuw = Int(QStringLiteral("select procesid from proces where produkttypenr = 3"));
  const int zaak = Int(QStringLiteral("select zaaknr from proces where procesid = %1").arg(nieuw));
  EXPECT_GT(zaak, 0);
  EXPECT_EQ(Int(QStringLiteral("select zaaknr from proces where procesid = %1").arg(FProces)), zaak);
  EXPECT_EQ(OpenEdges(nieuw), (QList<int>{302}));
  EXPECT_EQ(Text(QStringLiteral("select cast(eindtermijn as date) from zaak where zaakid = %1").arg(zaak)),
            QStringLiteral("10-05-2024"));
}

// A code that fails half-way keeps none of its own work, also after the
// step's final commit: IP and SP when the case cannot be made (the Squit XO
// coupling wants a case type), HPRC when the second reset fails.
TEST_F(ResultsTest, ACodeThatFailsHalfWayKeepsNoneOfItsWork) {
  const int group = AddProces(FSubject, 1, 1);
  AddState(group, 111);
  AddState(FProces, 104);
  // Commits the starting position. The checks below also read committed data, and a rollback must
  // have this position to return to.
  ZavDatabase->CommitRetaining();
  const QString melding = QStringLiteral(
      "Er wordt een zaak zonder zaaktype aangemaakt, terwijl de SXO-koppeling aan staat. Dat mag niet.");
  struct TCase {
    const char* Codes;
    const char* StopAt;  // a point that fails, else the Squit XO coupling is on
    QString Error;
  };
  const TCase cases[] = {
      {"ip3:", nullptr, melding},
      {"hprc%1:", "ExecuteAssignmentHPRC.NaEersteReset", QStringLiteral("onderbroken")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Codes);
    // Each case has one cause of failure. Without a stop point the coupling is on and refuses a
    // case without a case type; with one the coupling is off, so only the hook can break the code.
    SetSetting(QStringLiteral("squit_koppeling_aan"), c.StopAt ? QStringLiteral("nee") : QStringLiteral("ja"));
    ZavDatabase->CommitRetaining();
    // The hook's lambda captures nothing, so the name of the stop point reaches it through a
    // static variable that is set anew for each case.
    static const char* stopAt = nullptr;
    stopAt = c.StopAt;
    TestPointHook = [](const char* Point) {
      if (stopAt && qstrcmp(Point, stopAt) == 0) throw Exception(QStringLiteral("onderbroken"));
    };
    TStapUitkomst u = Stap(QStringLiteral("cancel"));
    u.Assignment = QString::fromLatin1(c.Codes).arg(group);
    EXPECT_EQ(Error([&] { FVerwerker.ApplyStepResults(u); }), c.Error);
    // Must be cleared before the next case, or the hook would stay in place for later work. Error
    // has already caught the exception, so this line is reached after a failure too.
    TestPointHook = nullptr;
    // Both views must show the old position. The open transaction shows that the partial work was
    // undone, the committed data that the step's final commit did not save any of it.
    for (const bool committed : {false, true}) {
      SCOPED_TRACE(committed ? "committed" : "in the transaction");
      const auto read = [&](const QString& sql) { return committed ? CommittedInt(sql) : Int(sql); };
      EXPECT_EQ(read(QStringLiteral("select count(*) from proces where produkttypenr = 3")), 0);
      EXPECT_EQ(read(QStringLiteral("select count(*) from zaak")), 0);
      EXPECT_EQ(read(QStringLiteral("select coalesce(zaaknr, 0) from proces where procesid = %1").arg(FProces)), 0);
      EXPECT_EQ(read(QStringLiteral("select count(*) from state where procesnr = %1 and edgenr = 104").arg(FProces)), 1);
      EXPECT_EQ(read(QStringLiteral("select count(*) from state where procesnr = %1 and edgenr = 111").arg(group)), 1);
    }
  }
}

// SP on a target whose case cannot be made leaves the target on its start
// edge, not started without a case.
TEST_F(ResultsTest, SpWhoseCaseCannotBeMadeLeavesTheTargetAtItsStart) {
  const int target = AddProces(FSubject, 3);
  AddState(target, 300);
  // The coupling demands a case type and none is set, so making the target's case fails after sp
  // has begun its work.
  SetSetting(QStringLiteral("squit_koppeling_aan"), QStringLiteral("ja"));
  ZavDatabase->CommitRetaining();
  TStapUitkomst u = Stap(QStringLiteral("cancel"));
  u.Assignment = QStringLiteral("sp3:");
  EXPECT_TRUE(Error([&] { FVerwerker.ApplyStepResults(u); }).startsWith(QStringLiteral("Er wordt een zaak zonder zaaktype")));
  EXPECT_EQ(OpenEdges(target), (QList<int>{300}));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from state where procesnr = %1 and edgenr = 300").arg(target)), 1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak")), 0);
}

// Another copy of the program runs IP; stopped dead right after the new
// process (before its case), it leaves the database as it was. Run to its
// end, the new process has its case with the current process in it.
TEST_F(ResultsTest, IpKilledHalfWayLeavesTheDatabaseAsItWas) {
  // The edge that ip puts the new process on after its intake step. The run that completes must
  // end with exactly one state, on edge 302.
  AddEdge(302, 3, 30, 31, QStringLiteral("iaex1_0-1a"));
  // The peer is a separate process with its own connection, so it sees the fixture's rows only
  // once they are committed. For the same reason its results are read with CommittedInt.
  ZavDatabase->CommitRetaining();
  // The killed run comes first, so the complete run starts from a database that must still be
  // unchanged. "-" names no stop point and lets the peer run to its end.
  for (const char* point : {"ExecuteAssignmentIP.NaInsertProces", "-"}) {
    SCOPED_TRACE(point);
    const bool killed = qstrcmp(point, "-") != 0;
    QProcess peer;
    // Only the error output is passed on to the test's own. Standard output stays readable here,
    // as the complete run is checked for the word "done".
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QStringLiteral(CALVANE_WRITE_PEER),
               {testsupport::FirebirdDataFolder(), FDb->FilePath(), QString::fromLatin1(point), QStringLiteral("step"),
                QString::number(FSubject), QString::number(FProces), QStringLiteral("3"), QStringLiteral("ip3:")});
    // Waits at most two minutes. ASSERT ends the test when the peer hangs, because the checks
    // below mean nothing while it may still be writing.
    ASSERT_TRUE(peer.waitForFinished(120000));
    EXPECT_EQ(peer.exitStatus(), killed ? QProcess::CrashExit : QProcess::NormalExit);
    const int nieuw = CommittedInt(QStringLiteral("select coalesce(max(procesid), 0) from proces where produkttypenr = 3"));
    const int zaak = CommittedInt(QStringLiteral("select coalesce(zaaknr, 0) from proces where procesid = %1").arg(FProces));
    if (killed) {
      EXPECT_EQ(nieuw, 0);
      EXPECT_EQ(zaak, 0);
      EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak")), 0);
      EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from state where procesnr <> %1").arg(FProces)), 0);
    } else {
      EXPECT_EQ(peer.readAllStandardOutput().trimmed(), QByteArray("done"));
      EXPECT_GT(zaak, 0);
      EXPECT_EQ(CommittedInt(QStringLiteral("select zaaknr from proces where procesid = %1").arg(nieuw)), zaak);
      EXPECT_EQ(CommittedInt(QStringLiteral("select procesnr from zaak where zaakid = %1").arg(zaak)), nieuw);
      EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from state where procesnr = %1").arg(nieuw)), 1);
      EXPECT_EQ(CommittedInt(QStringLiteral("select max(edgenr) from state where procesnr = %1").arg(nieuw)), 302);
    }
  }
}

// The text is "weeks:reason" for the own process, or "weeks:product types:reason" for the listed
// ones. Zero weeks, a non-number or a missing colon changes nothing. An end date moves by whole
// weeks from its present value.
TEST_F(ResultsTest, Verdaging) {
  const int exp = AddProces(FSubject, 3);
  const int zonder = AddProces(FSubject, 4);
  for (int p : {FProces, exp}) Exec(QStringLiteral("update proces set eindtermijn = '2024-04-01' where procesid = %1").arg(p));
  auto eind = [this](int p) {
    return Text(QStringLiteral("select cast(eindtermijn as date) from proces where procesid = %1").arg(p));
  };
  for (const char* nothing : {"0:x", "x:y", "zonder dubbele punt"}) {
    FVerwerker.ExecuteVerdaging(QString::fromLatin1(nothing));
    EXPECT_EQ(eind(FProces), QStringLiteral("01-04-2024")) << nothing;
  }
  // Two weeks from 1 April is 15 April. Without a list of product types the process of type 3
  // keeps its date.
  FVerwerker.ExecuteVerdaging(QStringLiteral("2:nieuwe stukken"));
  EXPECT_EQ(eind(FProces), QStringLiteral("15-04-2024"));
  EXPECT_EQ(eind(exp), QStringLiteral("01-04-2024"));
  EXPECT_EQ(Text(QStringLiteral("select beschrijving from vlaghistorie where procesnr = %1").arg(FProces)),
            QStringLiteral("De aanvraag is verdaagd met 2 weken vanwege nieuwe stukken (Jan de Vries)"));

  // Four weeks are added to each process's own date: 15 April becomes 13 May, and 1 April becomes
  // 29 April. The process of type 4 has no end date, so it stays empty and gets no history line,
  // which leaves two lines with this reason.
  FVerwerker.ExecuteVerdaging(QStringLiteral("4:1,3,4:reden's"));
  EXPECT_EQ(eind(FProces), QStringLiteral("13-05-2024"));
  EXPECT_EQ(eind(exp), QStringLiteral("29-04-2024"));
  EXPECT_TRUE(eind(zonder).isEmpty());
  EXPECT_EQ(Count(QStringLiteral("select count(*) from vlaghistorie where beschrijving like '%reden''s%'")), 2);
}

TEST_F(ResultsTest, Opschorting) {
  TCouplingRecorder couplings;
  SetSetting(QStringLiteral("zsdms_externe_service_aan"), QStringLiteral("ja"));
  FVerwerker.ExecuteOpschorting(QStringLiteral("wacht op 't advies"));
  // The clock starts on 15 March. Two days later the second suspension is recorded in the history,
  // but the date of the first one is kept.
  FClock->AdvanceDays(2);
  FVerwerker.ExecuteOpschorting(QStringLiteral("nog steeds"));
  EXPECT_EQ(Text(QStringLiteral("select cast(opschorting as date) from proces where procesid = %1").arg(FProces)),
            QStringLiteral("15-03-2024"));
  // Only the first suspension is reported.
  EXPECT_EQ(couplings.Calls, (QStringList{QStringLiteral("ZsDms(1).ZaakOpschorten(0, 1, wacht op 't advies)")}));
  // This exact text lifts the suspension instead of being taken as a reason. The history then
  // holds three lines: two suspensions and the lifting.
  FVerwerker.ExecuteOpschorting(QStringLiteral("*uit*"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where opschorting is null and procesid = %1").arg(FProces)), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from vlaghistorie where procesnr = %1").arg(FProces)), 3);
  EXPECT_EQ(Text(QStringLiteral("select first 1 beschrijving from vlaghistorie order by vlaghistorieid desc")),
            QStringLiteral("De opschorting is opgeheven (Jan de Vries)"));
}

TEST_F(ResultsTest, CaseSystemCodes) {
  TCouplingRecorder couplings;
  const int zaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr) values (%1, %2, %3, 1)")
           .arg(zaak)
           .arg(FSubject)
           .arg(FProces));
  // The first two letters choose the kind of code and the next two the status. FO may carry a date
  // after them, and its AC becomes ACC, while OP stays as it is. An unknown status gives an empty
  // string.
  EXPECT_EQ(ZsStatusFromCode(QStringLiteral("FOAC1-4-2024")), QStringLiteral("ACC"));
  EXPECT_EQ(ZsStatusFromCode(QStringLiteral("ZSOP")), QStringLiteral("OP"));
  EXPECT_EQ(ZsStatusFromCode(QStringLiteral("ZSXX")), QString());

  TStapUitkomst u = Stap(QStringLiteral("cancel"));
  u.ZaakID = zaak;
  SetSetting(QStringLiteral("edocs_koppeling"), QStringLiteral("ja"));
  SetSetting(QStringLiteral("zakenmagazijn_koppeling"), QStringLiteral("ja"));
  // No external key yet: FO does nothing, EDOCS asks a number and stores it.
  u.Assignment = QStringLiteral("foac1-4-2024:edocs:foac1-4-2024:zsaf:");
  // The codes run from left to right, so the same foac code does nothing before edocs and sends an
  // update after it, once the case has a number. It sends the date in the code, 1 April; zsaf has
  // none and sends today, 15 March.
  FVerwerker.ApplyStepResults(u);
  EXPECT_EQ(couplings.Calls, (QStringList{QStringLiteral("NieuwZaaknummer(ZAV, 2024, 3)"),
                                          QStringLiteral("RegistreerZaak(1, Jan de Vries, ZM-1)"),
                                          QStringLiteral("Zakenmagazijn.UpdateZaak(%1, ACC, 01-04-2024)").arg(zaak),
                                          QStringLiteral("Zakenmagazijn.UpdateZaak(%1, AF, 15-03-2024)").arg(zaak)}));
  // A failing update is only reported.
  couplings.Calls.clear();
  // From here the recorder throws on a call. The case keeps the number stored above, so the update
  // is really attempted, now through ZsDms because the settings change with it.
  couplings.FailWith = QStringLiteral("weg");
  SetSetting(QStringLiteral("zakenmagazijn_koppeling"), QStringLiteral("nee"));
  SetSetting(QStringLiteral("zsdms_externe_service_aan"), QStringLiteral("ja"));
  u.Assignment = QStringLiteral("zson:dib:");
  FVerwerker.ApplyStepResults(u);
  EXPECT_EQ(couplings.Calls, (QStringList{QStringLiteral("ZsDms(1).ActualiseerZaakstatus(%1, ON, 3)").arg(zaak)}));
  // No exception leaves ApplyStepResults. The single message holds the coupling's own text, and it
  // is also the first of the whole test, so the earlier codes reported nothing.
  EXPECT_EQ(FNotes->Texts(),
            (QStringList{QStringLiteral("Update zaak in extern zaaksysteem is mislukt. Oorspronkelijke melding: weg")}));
}

TEST_F(ResultsTest, ZsDmsCaseGetsAnApplicant) {
  TCouplingRecorder couplings;
  SetSetting(QStringLiteral("zsdms_externe_service_aan"), QStringLiteral("ja"));
  const int zaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr) values (%1, %2, %3, 1)")
           .arg(zaak)
           .arg(FSubject)
           .arg(FProces));
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam) values (41, 'O''Brien')"));
  // The person is linked to the product type in role 3, while the applicant is role 0. That makes
  // them a candidate without there being an applicant yet.
  Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (41, %1, 1, 3)").arg(FSubject));
  QStringList offered;
  // Stands in for the choice window. It records the names offered and returns the index of the
  // chosen one, here the first.
  FVerwerker.OnKiesAanvrager = [&offered](TStringObjectList& items) {
    offered = items.Texts();
    return 0;
  };
  FVerwerker.MakeZsDmsZaak(zaak);
  EXPECT_EQ(offered.size(), 1);
  EXPECT_EQ(Int(QStringLiteral("select persoonnr from rolpersoon where rolnr = 0")), 41);
  EXPECT_EQ(couplings.Calls, (QStringList{QStringLiteral("ZsDms(1).CreeerZaak(%1)").arg(zaak)}));
  EXPECT_EQ(Text(QStringLiteral("select registratienummer from zaak where zaakid = %1").arg(zaak)), QStringLiteral("ZK-1"));

  // With an applicant nobody is asked.
  offered.clear();
  // The first call stored person 41 in role 0, so the callback is not used again and the cleared
  // list stays empty.
  FVerwerker.MakeZsDmsZaak(zaak);
  EXPECT_TRUE(offered.isEmpty());
}

TEST_F(ResultsTest, SquitXoCase) {
  TCouplingRecorder couplings;
  // With the setting off nothing is sent, and the missing case causes no error either.
  FVerwerker.MakeSquitXOZaak();
  EXPECT_TRUE(couplings.Calls.isEmpty());
  SetSetting(QStringLiteral("squit_koppeling_aan"), QStringLiteral("ja"));
  const int zaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr) values (%1, %2, %3, 1)")
           .arg(zaak)
           .arg(FSubject)
           .arg(FProces));
  FVerwerker.MakeSquitXOZaak();
  EXPECT_EQ(Int(QStringLiteral("select sxozaaksleutel from zaak")), 77);
  // The case already has its key 77 and is still sent again. A refusal then raises an exception
  // instead of a message, so the caller has to deal with it.
  couplings.PutZaakResult = false;
  EXPECT_EQ(Error([&] { FVerwerker.MakeSquitXOZaak(); }), QStringLiteral("De zaak is niet naar SquitXO doorgezet."));
}

}  // namespace
