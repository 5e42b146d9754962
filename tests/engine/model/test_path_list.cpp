#include <gtest/gtest.h>

#include "EngineModelFixture.h"
#include "uEngineErrors.h"
#include "uInterface.h"

namespace {

// The fixture's case with three screens: G1 asks a (node start), G2 asks
// naam and G3 asks leeftijd (node vraag); G4 is another screen on b.
class PathList : public ::testing::Test {
 protected:
  PathList() {
    G1 = MakeGroup("G1", "Start", 0);
    G2 = MakeGroup("G2", "Vraag ^naam", 1);
    G3 = MakeGroup("G3", "Leeftijd", 0);
    G4 = MakeGroup("G4", "Anders", 0);
    for (TData* d : {f.A, f.B, f.Naam, f.Leeftijd}) d->SetStatus(dsNotInPath);
  }

  std::unique_ptr<TGroup> Make(const QString& name, const QString& description, int indent) {
    auto g = std::make_unique<TGroup>();
    g->SetName(name);
    g->SetDescription(description);
    g->SetMenuIndent(indent);
    return g;
  }
  TGroup* MakeGroup(const QString& name, const QString& description, int indent) {
    Groups.push_back(Make(name, description, indent));
    return Groups.back().get();
  }

  // What the run loop records for a screen: the marker, then the answer.
  void Show(TGroup* group, TNode* node, TData* data, const QString& answer) {
    f.Main->SetCurrentNode(node);
    f.Case.AddMarkerToPadList(node, data, group);
    const QString old = data->Value();
    const TDataStatus oldStatus = data->Status();
    data->SetValue(answer);
    data->SetStatus(dsInterfacedWait);
    f.Case.AddToPathList(group, data, dsInterfacedWait, oldStatus, old);
  }

  QStringList Texts(TJumpList& list) { return list.Texts(); }
  QList<TGroup*> GroupsOf(TJumpList& list) {
    QList<TGroup*> groups;
    for (int i = 0; i < list.Count(); ++i) groups.append(list.Objects(i)->Group());
    return groups;
  }

  TCaseFixture f;
  std::vector<std::unique_ptr<TGroup>> Groups;
  TGroup* G1;
  TGroup* G2;
  TGroup* G3;
  TGroup* G4;
};

TEST_F(PathList, SameStepTwiceIsKeptOnceUntilTheNodeMovesOn) {
  f.Case.AddToPathList(f.A, "1", dsInferred, dsNotInPath);
  f.Case.AddToPathList(f.A, "1", dsInferred, dsNotInPath);
  EXPECT_EQ(f.Case.PathCount(), 1);
  f.Start->SetCurrentStatementIndex(4);
  f.Case.AddToPathList(f.A, "1", dsInferred, dsNotInPath);
  EXPECT_EQ(f.Case.PathCount(), 2);
  EXPECT_EQ(f.Case.GetPathItem(1)->StatementIndex(), 4);

  f.Case.AddToPathList(f.Start);
  f.Case.AddToPathList(f.Start);
  EXPECT_EQ(f.Case.PathCount(), 3);

  // A text output is always added, even right after the same one.
  f.Case.AddToPathList(f.Start, "brief", "tekst");
  f.Case.AddToPathList(f.Start, "brief", "tekst");
  EXPECT_EQ(f.Case.PathCount(), 5);
  EXPECT_TRUE(f.Case.GetPathItem(4)->HasTextOutput());

  // Neither data nor node: a repeat counts only after a non-zero index.
  f.Case.AddToPathList(nullptr, nullptr, QString(), false, dsTouched, dsTouched, "x", nullptr);
  f.Case.AddToPathList(nullptr, nullptr, QString(), false, dsTouched, dsTouched, "x", nullptr);
  EXPECT_EQ(f.Case.PathCount(), 6);
}

TEST_F(PathList, MarkersMakeJumpListEntriesWithTranslatedTexts) {
  Show(G1, f.Start, f.A, "ja");
  f.Naam->SetStatus(dsInferred);  // only established values are shown
  Show(G2, f.Vraag, f.Naam, "Piet");
  EXPECT_EQ(Texts(f.Case.JumpList()), (QStringList{"Start", "   Vraag Jan"}));
  EXPECT_EQ(f.Case.JumpList().Objects(1)->OrgJumplistText(), "   Vraag Jan");
  EXPECT_EQ(f.Case.JumpList().Objects(1)->Node(), f.Vraag);
  EXPECT_EQ(f.Case.CurrentJumpListIndex(), 1);
  EXPECT_TRUE(f.Case.HasPrevious());
  // Another waiting step of the same group and iteration makes no new entry.
  f.Case.AddToPathList(G2, f.Leeftijd, dsInterfacedWait, dsNotInPath, "40");
  EXPECT_EQ(f.Case.JumpList().Count(), 2);
  // A given description wins over the group's.
  f.Case.AddToPathList(G3, f.Leeftijd, "eigen tekst", false, dsInterfacedWait, dsNotInPath, "40", f.Vraag);
  EXPECT_EQ(f.Case.JumpList().Strings(2), "eigen tekst");
  EXPECT_EQ(f.Case.GetPathItem(f.Case.PathCount() - 1)->JumpListText(), "eigen tekst");
}

TEST_F(PathList, AddToJumpListsKeepsOrDropsWhatLiesAhead) {
  Show(G1, f.Start, f.A, "ja");
  Show(G2, f.Vraag, f.Naam, "Piet");
  Show(G3, f.Vraag, f.Leeftijd, "41");
  // Nothing ahead: appended to both lists.
  EXPECT_EQ(GroupsOf(f.Case.JumpList()), (QList<TGroup*>{G1, G2, G3}));
  EXPECT_EQ(GroupsOf(f.Case.JumpListPersistent()), (QList<TGroup*>{G1, G2, G3}));

  EXPECT_TRUE(f.Case.Previous());  // back to G2: G3 lies ahead
  EXPECT_EQ(GroupsOf(f.Case.JumpList()), (QList<TGroup*>{G1}));
  TJumpListItem* ahead = f.Case.JumpListPersistent().Objects(2);
  EXPECT_FALSE(f.Case.IsPassedItem(ahead));
  EXPECT_TRUE(f.Case.IsPassedItem(f.Case.JumpListPersistent().Objects(0)));

  // The same group comes next: its entry is replaced, G3 stays ahead.
  Show(G2, f.Vraag, f.Naam, "Piet");
  EXPECT_EQ(GroupsOf(f.Case.JumpList()), (QList<TGroup*>{G1, G2}));
  EXPECT_EQ(GroupsOf(f.Case.JumpListPersistent()), (QList<TGroup*>{G1, G2, G3}));
  EXPECT_EQ(f.Case.JumpListPersistent().Objects(1), f.Case.JumpList().Objects(1));
  EXPECT_EQ(f.Case.JumpListPersistent().Objects(2), ahead);

  // Another group comes next: what lay ahead is dropped.
  Show(G4, f.Start, f.B, "anders");
  EXPECT_EQ(GroupsOf(f.Case.JumpList()), (QList<TGroup*>{G1, G2, G4}));
  EXPECT_EQ(GroupsOf(f.Case.JumpListPersistent()), (QList<TGroup*>{G1, G2, G4}));
}

TEST_F(PathList, UndoRestoresPositionsAndKeepsInterfacedAnswers) {
  f.Vraag->SetCurrentStatementIndex(2);
  f.Case.AddToPathList(G2, f.Naam, dsInterfacedWait, dsNotInPath, "Jan");
  f.Case.AddToPathList(f.Leeftijd, "40", dsInferred, dsInferred);
  f.Naam->SetValue("Piet");
  f.Naam->SetStatus(dsInterfacedWait);
  f.Leeftijd->SetValue("41");
  f.Vraag->SetCurrentStatementIndex(5);
  f.Main->SetCurrentNode(f.Start);

  f.Case.UndoLastPathItem();  // an assignment: the old value comes back
  EXPECT_EQ(f.Leeftijd->Value(), "40");
  EXPECT_EQ(f.Leeftijd->Status(), dsInferred);
  EXPECT_EQ(f.Vraag->CurrentStatementIndex(), 2);
  EXPECT_EQ(f.Vraag->Status(), nsTouched);
  EXPECT_EQ(f.Main->Status(), gsTouched);
  EXPECT_EQ(f.Main->CurrentNode(), f.Vraag);
  EXPECT_EQ(f.Vraag->CurrentData(), f.Leeftijd);

  f.Case.UndoLastPathItem();  // a screen answer: the value stays, the status goes back
  EXPECT_EQ(f.Naam->Value(), "Piet");
  EXPECT_EQ(f.Naam->Status(), dsTouched);  // not in path becomes touched
  EXPECT_EQ(f.Case.PathCount(), 0);
}

TEST_F(PathList, UndoLeavesPresetValuesAndEmptiesResetNodes) {
  f.Case.AddToPathList(f.A, "1", dsInferred, dsNotInPath);
  f.A->SetStatus(dsInitialized);
  f.A->SetValue("preset");
  f.Case.UndoLastPathItem();
  EXPECT_EQ(f.A->Status(), dsInitialized);
  EXPECT_EQ(f.A->Value(), "preset");

  f.Naam->SetStatus(dsInferred);
  f.Leeftijd->SetStatus(dsInitialized);
  f.Case.AddToPathList(nullptr, nullptr, QString(), false, dsTouched, dsTouched, "resetnode", f.Vraag);
  f.Case.UndoLastPathItem();
  EXPECT_EQ(f.Vraag->Status(), nsTouched);
  EXPECT_EQ(f.Naam->Value(), "");
  EXPECT_EQ(f.Naam->Status(), dsTouched);
  EXPECT_EQ(f.Leeftijd->Value(), "");
  EXPECT_EQ(f.Leeftijd->Status(), dsInitialized);
}

TEST_F(PathList, PreviousFromTheFirstGroupAndWithoutGroups) {
  f.Case.AddToPathList(f.Start);
  Show(G1, f.Start, f.A, "ja");
  f.Case.AddToPathList(f.B, "2", dsInferred, dsNotInPath);
  EXPECT_FALSE(f.Case.Previous());
  EXPECT_EQ(f.Case.JumpList().Count(), 0);
  EXPECT_EQ(f.Case.PathCount(), 1);  // everything from the marker on is undone
  EXPECT_EQ(f.A->Value(), "ja");    // the answer stays for the screen shown again

  TCaseFixture fresh;
  fresh.Naam->SetValue("Piet");
  EXPECT_FALSE(fresh.Case.Previous());  // no entry: the whole case is reset
  EXPECT_EQ(fresh.Naam->OriginalValue(), "Piet");
  EXPECT_EQ(fresh.Naam->Status(), dsNotInPath);
}

TEST_F(PathList, JumpBack) {
  Show(G1, f.Start, f.A, "ja");
  Show(G2, f.Vraag, f.Naam, "Piet");
  Show(G3, f.Vraag, f.Leeftijd, "41");
  f.Case.JumpListPersistent().SetStrings(2, "veranderd");

  EXPECT_TRUE(f.Case.JumpBack(G2, 0));
  EXPECT_EQ(GroupsOf(f.Case.JumpList()), (QList<TGroup*>{G1}));
  EXPECT_EQ(f.Case.JumpListPersistent().Strings(2), "Leeftijd");  // ahead: original text back
  const TPathItem* last = f.Case.GetPathItem(f.Case.PathCount() - 1);
  EXPECT_FALSE(last->Mark() && last->Group() == G2);

  EXPECT_FALSE(f.Case.JumpBack(G4, 0));  // not in the jump list: emptied
  EXPECT_EQ(f.Case.JumpList().Count(), 0);
  EXPECT_EQ(f.Case.JumpListPersistent().Count(), 3);
}

TEST_F(PathList, JumpBackWithoutEntryFindsTheGroupOfTheCurrentNode) {
  Show(G1, f.Start, f.A, "ja");
  Show(G2, f.Vraag, f.Naam, "Piet");
  f.Main->SetCurrentNode(f.Vraag);
  EXPECT_TRUE(f.Case.JumpBack(nullptr));
  EXPECT_EQ(GroupsOf(f.Case.JumpList()), (QList<TGroup*>{G1}));

  TCaseFixture empty;
  try {
    empty.Case.JumpBack(nullptr);
    FAIL();
  } catch (const EEngineError& e) {
    EXPECT_EQ(e.Message(), "Error 1017; interne fout; padlijst is leeg.");
  }
  empty.Case.AddToPathList(empty.A, "1", dsInferred, dsNotInPath);
  EXPECT_THROW(empty.Case.JumpBack(nullptr), EEngineError);  // 1018: no node item
  try {
    empty.Case.ClearPathList();
    empty.Case.GoBackToGroup(G1, 0);
    FAIL();
  } catch (const EEngineError& e) {
    EXPECT_EQ(e.Message(), "Error 1019; interne fout; padlijst is leeg.");
  }
}

TEST_F(PathList, FixPathlistTrimsTheStepsOfTheLastNode) {
  f.Case.AddToPathList(f.Start);
  f.Vraag->SetCurrentStatementIndex(3);
  f.Case.AddToPathList(f.Vraag);
  f.Vraag->SetCurrentStatementIndex(5);
  f.Case.AddToPathList(f.Vraag);
  f.Vraag->SetCurrentStatementIndex(6);
  f.Case.AddToPathList(f.Vraag, "t", "x");
  f.Case.FixPathlist();
  EXPECT_EQ(f.Case.PathCount(), 2);
  EXPECT_EQ(f.Vraag->CurrentStatementIndex(), 3);  // the earliest of the run

  f.Case.AddToPathList(f.A, "1", dsInferred, dsNotInPath);  // last item without node
  f.Case.FixPathlist();
  EXPECT_EQ(f.Case.PathCount(), 3);
}

TEST_F(PathList, PathListDump) {
  Show(G1, f.Start, f.A, "ja");
  f.Case.AddToPathList(f.Start, "brief", "inhoud");
  QStringList lines{"stale"};
  f.Case.GetPathList(lines);
  EXPECT_EQ(lines, (QStringList{
                       "*** marker ****",
                       "0 node main.start[0], with group G1,  data a, value: 1, currentstatement: 0 naar 0, "
                       "oldstatus dsNotInPath, new status dsInterfacedWait",
                       "1 node main.start[0], with group G1,  data a, value: 1, currentstatement: 0 naar 0, "
                       "oldstatus dsNotInPath, new status dsInterfacedWait",
                       "2 textoutput brief with inhoud ",
                   }));
}

TEST_F(PathList, MarkerRecordsTheCallingIterations) {
  TGraph* sub = f.Case.GetGraphByName("sub", 1);
  sub->SetPrevious(f.Main);
  f.Case.SetCurrentGraph(sub);
  f.Main->SetCurrentNode(f.Vraag);
  TNode* regel = sub->GetNode(0);
  sub->SetCurrentNode(regel);
  f.Case.AddMarkerToPadList(regel, regel->GetData(0), G1);
  // marker, then the caller's node and each of its items as it stands
  ASSERT_EQ(f.Case.PathCount(), 4);
  EXPECT_EQ(f.Case.GetPathItem(1)->Node(), f.Vraag);
  EXPECT_EQ(f.Case.GetPathItem(2)->Data(), f.Naam);
  EXPECT_EQ(f.Case.GetPathItem(2)->OldValue(), "Jan");
  EXPECT_EQ(f.Case.GetPathItem(3)->Data(), f.Leeftijd);
}

}  // namespace
