// The step list without a window: what is offered, how it looks, term lines,
// the incremental rebuild and the repair of stuck processes.
#include <gtest/gtest.h>

#include "StepsFixture.h"
#include "uStapLijst.h"
#include "uZavDatabase.h"

namespace {

class StepListTest : public StepsFixture {
 protected:
  void SetUp() override {
    StepsFixture::SetUp();
    FList.Initialize(FSubject, FBedrijf);
  }
  const TStapGroep& Dh() { return *FList.Groep(1); }
  const TStapLabel* Label(int edge) {
    for (const TStapGroep& groep : FList.Groepen())
      for (const TStapLabel& label : groep.Labels)
        if (label.EdgeID == edge) return &label;
    return nullptr;
  }
  TStapLijst FList;
};

TEST(StepListRules, SplitAndCheckCondition) {
  EXPECT_EQ(SplitLastResult(QStringLiteral("a:b")), (QStringList{"A", "B"}));
  EXPECT_EQ(SplitLastResult(QStringLiteral("a&b:c")), (QStringList{"A"}));
  EXPECT_EQ(SplitLastResult(QString()), (QStringList{""}));
  struct {
    const char* condition;
    const char* lastResult;
    bool offered;
  } cases[] = {
      {"A&B&C", "b:c", true}, {"A&B&C", "b", false}, {"A&B&C", "b&c", false},
      {"A:B", "x", true},     {"", "x", true},       {"A&B", "b", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(checkcondition(QString::fromLatin1(c.condition), SplitLastResult(QString::fromLatin1(c.lastResult))),
              c.offered)
        << c.condition << " / " << c.lastResult;
  try {
    checkcondition(QStringLiteral("A&B:C"), {});
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_EQ(ExceptionMessage(e), QStringLiteral("checkcondition: condition 'A&B:C' too complex!"));
  }
}

TEST(StepListRules, DeadlineTexts) {
  EXPECT_EQ(DeadlineText(2), QStringLiteral("nog 2 dagen"));
  EXPECT_EQ(DeadlineText(1), QStringLiteral("nog 1 dag"));
  EXPECT_EQ(DeadlineText(0), QStringLiteral("dat is vandaag"));
  EXPECT_EQ(DeadlineText(-1), QStringLiteral("al 1 dag verstreken"));
  EXPECT_EQ(DeadlineText(-3), QStringLiteral("al 3 dagen verstreken"));
}

TEST_F(StepListTest, RightsDecideWhetherAndHowAStepIsShown) {
  const int p = AddProces(FSubject, 1);
  for (int edge : {101, 102, 103, 104}) AddState(p, edge, 0, QStringLiteral("a:b"));
  SetRight(11, -1);  // hidden but counted
  SetRight(12, 0);   // struck out
  SetRight(13, 2);   // disabled, plain
  FList.CreateListOfPossibleSteps();

  EXPECT_EQ(Dh().Count, 4);
  EXPECT_EQ(Label(101), nullptr);
  const TStapLabel* seen = Label(102);
  ASSERT_NE(seen, nullptr);
  EXPECT_TRUE(seen->StruckOut());
  EXPECT_FALSE(seen->Clickable());
  EXPECT_EQ(seen->Kleur, QColor(128, 0, 128));
  EXPECT_EQ(seen->HintTekst,
            QStringLiteral("U bent niet bevoegd deze stap uit te voeren (geen toestemming voor dit proces)."));
  const TStapLabel* disabled = Label(103);
  ASSERT_NE(disabled, nullptr);
  EXPECT_FALSE(disabled->Enabled());
  EXPECT_FALSE(disabled->StruckOut());
  EXPECT_FALSE(disabled->Clickable());
  const TStapLabel* full = Label(104);
  ASSERT_NE(full, nullptr);
  EXPECT_TRUE(full->Clickable());
  EXPECT_EQ(full->Kleur, QColor(0, 0, 191));
  // No deadline: the hint keeps its empty brackets.
  EXPECT_EQ(full->HintTekst, QStringLiteral("Ga verder met dit deel van het proces. ()"));
  EXPECT_EQ(full->EdgeCondition, QStringLiteral("a:b"));
  EXPECT_EQ(full->Row, 1);  // in DESCRIPTION order

  // A department without the edge's role sees the step struck out.
  Exec(QStringLiteral("delete from wfroleinstantie"));
  FList.ForgetStates(1);
  FList.CreateListOfPossibleSteps();
  EXPECT_TRUE(Label(104)->StruckOut());
  EXPECT_EQ(Label(104)->HintTekst,
            QStringLiteral("U bent niet bevoegd deze stap uit te voeren (afdeling heeft verkeerde rol)."));
}

TEST_F(StepListTest, DeadlinesAndTermLine) {
  const int p = AddProces(FSubject, 1);
  // 15-03-2024 is a Friday; the term ends on Saturday 30-03-2024.
  Exec(QStringLiteral("update proces set aanvraagdatum = '2024-03-01', eindtermijn = '2024-03-30' where procesid = %1")
           .arg(p));
  AddState(p, 101, Now() + 29);
  AddState(p, 102, Now() + 30);
  AddState(p, 104, Now() - 3, QStringLiteral("a"));
  FList.CreateListOfPossibleSteps();

  EXPECT_EQ(Label(101)->Datum1, QStringLiteral("13-04-2024"));
  EXPECT_EQ(Label(101)->Datum2, QStringLiteral("nog 29 dagen"));
  EXPECT_TRUE(Label(102)->Datum1.isEmpty());
  EXPECT_EQ(Label(102)->HintTekst, QStringLiteral("Ga verder met dit deel van het proces. (nog 30 dagen)"));
  EXPECT_EQ(Label(104)->Datum1 + " (" + Label(104)->Datum2 + ")", QStringLiteral("12-03-2024 (al 3 dagen verstreken)"));
  EXPECT_EQ(Label(104)->AlarmFase, 3);

  // Two rows with a date label, each with the process's term line; the
  // Saturday end counts to the Friday before.
  ASSERT_EQ(Dh().Termijnen.size(), 2);
  EXPECT_EQ(Dh().Termijnen.at(0).Text, QStringLiteral("start 1-03, einde 29-03-2024, nog 14 dagen"));
  EXPECT_EQ(Dh().Termijnen.at(0).ProcesID, p);
  EXPECT_EQ(Dh().Termijnen.at(0).Name, QStringLiteral("termijnlabel100"));

  Exec(QStringLiteral("update proces set opschorting = '2024-03-10' where procesid = %1").arg(p));
  FList.ForgetStates(1);
  FList.CreateListOfPossibleSteps();
  EXPECT_EQ(Dh().Termijnen.at(0).Text, QStringLiteral("start 1-03, einde 29-03-2024, maar is opgeschort"));
}

TEST_F(StepListTest, OfferedEdgesPermitFilterAndGroupExclusion) {
  const int main = AddProces(FSubject, 1);
  AddState(main, 100);  // start edge of the main process
  AddState(main, 110);  // start edge of group 1
  Exec(QStringLiteral("update edge set vergunning = 1 where edgeid = 100"));
  FList.CreateListOfPossibleSteps();
  // Without a permit the permit-only edge is not offered.
  EXPECT_EQ(Label(100), nullptr);
  ASSERT_NE(Label(110), nullptr);
  EXPECT_TRUE(Label(110)->IsFirst);
  EXPECT_TRUE(Label(110)->CopyProces);

  // A group with its own process: the main process no longer offers the
  // group's edges, the group process offers only its non-start edges.
  const int group = AddProces(FSubject, 1, 1);
  AddState(group, 111);
  AddState(group, 110);
  Exec(QStringLiteral("update edge set vergunning = -1 where edgeid = 100"));
  FList.CreateListOfPossibleSteps();
  ASSERT_NE(Label(100), nullptr);
  ASSERT_NE(Label(111), nullptr);
  EXPECT_EQ(Label(111)->ProcesID, group);
  int startLabels = 0;
  for (const TStapLabel& label : Dh().Labels) startLabels += label.EdgeID == 110;
  EXPECT_EQ(startLabels, 0);
}

TEST_F(StepListTest, RebuildsOnlyChangedProductTypes) {
  // No state at all rebuilds type 1.
  FList.CreateListOfPossibleSteps();
  EXPECT_EQ(FList.TakeDirty(), QSet<int>{1});

  const int dh = AddProces(FSubject, 1);
  const int exp = AddProces(FSubject, 3);
  AddState(dh, 104, 0, QStringLiteral("x"));
  const int expState = AddState(exp, 301);
  FList.CreateListOfPossibleSteps();
  EXPECT_EQ(FList.TakeDirty(), (QSet<int>{1, 3}));

  FList.CreateListOfPossibleSteps();
  EXPECT_TRUE(FList.TakeDirty().isEmpty());
  EXPECT_EQ(Dh().Labels.size(), 1);

  Exec(QStringLiteral("delete from state where stateid = %1").arg(expState));
  AddState(exp, 300);
  FList.CreateListOfPossibleSteps();
  EXPECT_EQ(FList.TakeDirty(), QSet<int>{3});
  EXPECT_EQ(Dh().Labels.size(), 1);
  EXPECT_EQ(FList.Groep(3)->Labels.at(0).EdgeID, 300);

  // Boxes in list order: Exploitatie above Drank en Horeca, the first
  // visible one active.
  EXPECT_EQ(FList.Groep(3)->Top, 0);
  EXPECT_EQ(FList.Groep(1)->Top, 1 * 20 + 25 + 4);
  EXPECT_TRUE(FList.Groep(1)->Visible);
  EXPECT_FALSE(FList.Groep(4)->Visible);
  EXPECT_EQ(FList.LastActiveProduct(), 3);
  EXPECT_TRUE(FList.Groep(3)->Caption.startsWith(QStringLiteral("> Exploitatie (")));
}

TEST_F(StepListTest, StuckProcessesAreReset) {
  const int main = AddProces(FSubject, 1);
  const int group = AddProces(FSubject, 1, 1);
  AddState(group, 999);  // an edge that does not exist: nothing offered
  FList.CreateListOfPossibleSteps();
  // The main process (no state at all) is reported and put at its start;
  // the group process is removed without a word.
  EXPECT_EQ(FNotes->Texts(),
            QStringList{QStringLiteral("Het proces Drank en Horeca is vastgelopen. Het wordt nu gereset. Neem contact op "
                                       "met Halvern als dit geen gevolg is van een crash van de PC o.i.d.")});
  EXPECT_EQ(OpenEdges(main), (QList<int>{100, 110}));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where procesid = %1").arg(group)), 0);
  ASSERT_NE(Label(100), nullptr);
}

TEST_F(StepListTest, BibobBoxNeedsRoleSeven) {
  const int p = AddProces(FSubject, 17);
  AddStep(40, QStringLiteral("Bibob toets"));
  AddEdge(400, 17, -1, 40, QStringLiteral("bb0"));
  AddState(p, 400);
  FList.CreateListOfPossibleSteps();
  EXPECT_FALSE(FList.Groep(17)->Visible);
  EXPECT_EQ(FList.Groep(17)->Count, 0);

  Exec(QStringLiteral("insert into wfroleinstantie (wfrolenr, instantienr) values (7, 5)"));
  FList.ForgetStates(17);
  FList.CreateListOfPossibleSteps();
  EXPECT_TRUE(FList.Groep(17)->Visible);
}

TEST_F(StepListTest, CheckProcessAliveBothWays) {
  const int p = AddProces(FSubject, 1);
  AddState(p, 104, 0, QStringLiteral("x"));
  FList.CreateListOfPossibleSteps();
  EXPECT_TRUE(FList.CheckProcessAlive());

  // A running process whose box is empty (another process of type 3 shows
  // nothing) is reset.
  const int exp = AddProces(FSubject, 3);
  EXPECT_FALSE(FList.CheckProcessAlive());
  EXPECT_EQ(OpenEdges(exp), (QList<int>{300}));

  // Nothing running: every process is reset; unchanged states answer true.
  TStapLijst other;
  other.Initialize(FSubject, FBedrijf);
  Exec(QStringLiteral("delete from state"));
  for (int edge : {100, 110}) AddState(p, edge);
  AddState(exp, 300);
  EXPECT_TRUE(other.CheckProcessAlive());
}

}  // namespace

namespace {

// A process standing at its start is not stuck, whether or not its box
// shows a step to this user: an open keeps its states (their deadlines
// too) as they are, and sets anew only what lost one of them.
TEST_F(StepListTest, AnOpenLeavesAProcessAtItsStartAsItStands) {
  const TDateTime termijn = Trunc(Now()) + 12;
  const int p = AddProces(FSubject, 1);
  for (int edge : {100, 110}) AddState(p, edge, termijn);
  AddState(AddProces(FSubject, 3), 300, termijn);
  const auto staten = [] {
    QStringList rijen;
    TDataSetPtr q = ZavDatabase->OpenQuery(
        QStringLiteral("select stateid, edgenr, deadline, set_ts from state order by stateid"));
    for (; !q->Eof(); q->Next())
      rijen << q->Fields(0).AsString() + u' ' + q->Fields(1).AsString() + u' ' + q->Fields(2).AsString() + u' ' +
                   q->Fields(3).AsString();
    return rijen;
  };
  const QStringList voor = staten();
  EXPECT_TRUE(FList.CheckProcessAlive());
  EXPECT_EQ(staten(), voor);
  FList.CreateListOfPossibleSteps();
  EXPECT_TRUE(FList.CheckProcessAlive());
  EXPECT_EQ(staten(), voor);

  Exec(QStringLiteral("delete from state where edgenr = 110"));
  TStapLijst ander;
  ander.Initialize(FSubject, FBedrijf);
  ander.CheckProcessAlive();
  EXPECT_EQ(OpenEdges(p), (QList<int>{100, 110}));
}

TEST_F(StepListTest, AProcessTypeWithoutModelIsResetOnlyOnceMore) {
  Exec(QStringLiteral("delete from edge where procestypenr = 1"));
  AddProces(FSubject, 1);
  FList.CreateListOfPossibleSteps();
  EXPECT_EQ(FNotes->Texts().size(), 2);
  EXPECT_FALSE(FList.Groep(1)->Visible);
}

}  // namespace

namespace {

// An open puts back only processes of a type with a model: a process of a
// type without one (a festivity, an exemption, ...) is not stuck, and a
// reset would take its case.
TEST_F(StepListTest, AnOpenLeavesAProcessOfATypeWithoutModelAndItsCase) {
  const int p = AddProces(FSubject, 1);
  AddState(p, 104, 0, QStringLiteral("x"));
  Exec(QStringLiteral("delete from edge where procestypenr = 3"));
  const int zonder = AddProces(FSubject, 3);
  const int zaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr) values (%1, %2, %3, 3)")
           .arg(zaak)
           .arg(FSubject)
           .arg(zonder));
  Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(zaak).arg(zonder));
  FList.CreateListOfPossibleSteps();
  ASSERT_NE(FList.Groep(3), nullptr);
  EXPECT_EQ(FList.Groep(3)->Count, 0);
  EXPECT_TRUE(FList.CheckProcessAlive());
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where zaakid = %1").arg(zaak)), 1);
  EXPECT_EQ(Int(QStringLiteral("select zaaknr from proces where procesid = %1").arg(zonder)), zaak);
}

}  // namespace

namespace {

// Setting a stuck process's steps anew needs the right to work on it, as
// stored now: its workflow's code giving full right to a user who is not
// view-only. Whoever else opens the dossier sees the process as it stands,
// by the check at the opening (a running process with an empty box) and by
// the list's own repair (a process without any step) alike.
TEST_F(StepListTest, AStuckProcessIsSetAnewOnlyWithTheRightToWorkOnIt) {
  const struct {
    int Status;  // of the process's workflow code, -1 without row
    int Type;    // the user's GEBRUIKERTYPE
    bool Reset;
  } cases[] = {{1, 0, true}, {1, 1, true}, {1, 2, false}, {0, 0, false}, {2, 0, false}, {-1, 0, false}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "status " << c.Status << ", type " << c.Type);
    Exec(QStringLiteral("update gebruiker set gebruikertype = %1 where gebruikerid = 3").arg(c.Type));
    SetRight(30, c.Status);
    SetRight(10, c.Status);

    // The check at the opening: type 1 shows a step, type 3 has none.
    const int subject = AddSubject(QStringLiteral("Opening %1").arg(++n));
    TStapLijst opening;
    opening.Initialize(subject, AddBedrijf(subject, QStringLiteral("Opening")));
    AddState(AddProces(subject, 1), 104, 0, QStringLiteral("x"));
    opening.CreateListOfPossibleSteps();
    const int vast = AddProces(subject, 3);
    EXPECT_EQ(opening.CheckProcessAlive(), !c.Reset);
    EXPECT_EQ(OpenEdges(vast), c.Reset ? QList<int>{300} : QList<int>{});

    // The list's own repair of a main process without steps, and its
    // message.
    const int ander = AddSubject(QStringLiteral("Lijst %1").arg(n));
    TStapLijst lijst;
    lijst.Initialize(ander, AddBedrijf(ander, QStringLiteral("Lijst")));
    const int zonder = AddProces(ander, 1);
    FNotes->Clear();
    lijst.CreateListOfPossibleSteps();
    EXPECT_EQ(OpenEdges(zonder), c.Reset ? (QList<int>{100, 110}) : QList<int>{});
    EXPECT_EQ(FNotes->Texts().isEmpty(), !c.Reset);
  }
}

}  // namespace
