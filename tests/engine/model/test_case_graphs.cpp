/*
 * Exercises the case model from the outside: look-ups by name, position and source index, the
 * making of missing iterations, deletion, the current position, path reset and the turning of
 * graphs into datasets. Each test builds its own TCaseFixture, so statuses, values and iterations
 * changed in one test do not reach the next. Several look-ups create what they do not find, so the
 * order of calls inside a test decides which graphs exist. The log is shared by the program, so
 * tests that read a message hold a TLogSwitch while the failing call runs.
 */
#include <gtest/gtest.h>

#include "EngineModelFixture.h"
#include "uEngineErrors.h"
#include "uVarModel.h"

namespace {

TEST(CaseGraphs, NamedLookUpCreatesAMissingIterationFromIterationZero) {
  TCaseFixture f;
  f.Naam->SetValue("Piet");  // the value moved on; new iterations start from the original
  // With a status other than dsNotInPath here, the check on the new item further down proves that
  // the status is set afresh and not copied.
  f.Naam->SetStatus(dsInterfacedWait);
  TGraph* second = f.Case.GetGraphByName("main", 2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Iteration(), 2);
  // Iterations of one graph share its index and source index, so it takes index and iteration
  // together to single one out.
  EXPECT_EQ(second->Index(), 0);
  EXPECT_EQ(second->SourceTreeIndex(), 10);
  EXPECT_EQ(second->Status(), gsNotInPath);
  EXPECT_TRUE(second->Loaded());
  ASSERT_EQ(second->NodeCount(), 2);
  TNode* vraag = second->GetNodeByName("vraag");
  ASSERT_NE(vraag, nullptr);
  EXPECT_EQ(vraag->Iteration(), 2);
  EXPECT_EQ(vraag->SourceTreeIndex(), 14);
  TData* naam = vraag->GetDataByName("naam");
  ASSERT_NE(naam, nullptr);
  EXPECT_EQ(naam->Value(), "Jan");
  EXPECT_EQ(naam->OriginalValue(), "Jan");
  EXPECT_EQ(naam->Status(), dsNotInPath);
  EXPECT_EQ(naam->Iteration(), 2);
  EXPECT_EQ(naam->Node(), vraag);
  // Once made, iteration 2 must be found again by each kind of look-up; a second copy would give
  // another address.
  EXPECT_EQ(f.Case.GetGraphByName("main", 2), second);
  EXPECT_EQ(f.Case.GetGraphByIndex(0, 2), second);
  EXPECT_EQ(f.Case.GetGraphBySourceIndex(10, 2), second);
  // The new items are registered: the data index finds them by iteration.
  EXPECT_EQ(f.Case.GetData(15, 2, true), naam);

  // Three graphs exist here: main, sub and iteration 2 of main. Creation on demand needs an exact
  // name with an iteration 0 to copy from, so neither failed look-up may raise the count.
  const int graphs = f.Case.GraphCount();
  EXPECT_EQ(f.Case.GetGraphByName("onbekend", 2), nullptr);
  EXPECT_EQ(f.Case.GetGraphByName("Main", 0), nullptr);  // names compare exactly
  EXPECT_EQ(f.Case.GraphCount(), graphs);
  // HasGraphByName only asks. Unlike GetGraphByName it must not create iteration 3, which the
  // count after it confirms.
  EXPECT_FALSE(f.Case.HasGraphByName("main", 3));
  EXPECT_EQ(f.Case.GraphCount(), graphs);
}

TEST(CaseGraphs, DataLookUpWithIterationAndForce) {
  TCaseFixture f;
  // Without force an item is given only when its status qualifies: dsTouched and dsNotInPath yield
  // null, dsInitialized yields the item. With force the status is ignored.
  f.Naam->SetStatus(dsTouched);
  EXPECT_EQ(f.Case.GetData(15, -1, false), nullptr);
  EXPECT_EQ(f.Case.GetData(15, -1, true), f.Naam);
  f.Naam->SetStatus(dsNotInPath);
  EXPECT_EQ(f.Case.GetData(15, 0, false), nullptr);
  f.Naam->SetStatus(dsInitialized);
  EXPECT_EQ(f.Case.GetData(15, 0, false), f.Naam);

  // Iteration -1 is the running iteration of the item's own graph ...
  TGraph* second = f.Case.GetGraphByName("main", 1);
  // Making iteration 1 current changes what -1 means for source 15, which belongs to main, but not
  // for source 22, which belongs to sub.
  f.Case.SetCurrentGraph(second);
  TData* naam1 = f.Case.GetData(15, -1, true);
  ASSERT_NE(naam1, nullptr);
  EXPECT_EQ(naam1->Iteration(), 1);
  // ... and iteration 0 for an item of another graph.
  EXPECT_EQ(f.Case.GetData(22, -1, true), f.Bedrag);
  // Registered in iterations 0 and 1, asked for 3.
  EXPECT_EQ(f.Case.GetData(15, 3, true), nullptr);

  // The switch has to exist before the failing look-up, because the message is written during that
  // call and read afterwards.
  TLogSwitch log;
  EXPECT_EQ(f.Case.GetData(99, 0, true), nullptr);
  EXPECT_TRUE(log.Last().contains(
      "TDataCase.GetData: Kan geen geldige data met sourceindex 99 niet vinden (zit nog niet in het pad)"));
}

TEST(CaseGraphs, NodeIndexByStatus) {
  TCaseFixture f;
  // A node that is registered but merely touched is hidden by GetNode and still given by
  // GetNodeAll.
  f.Vraag->SetStatus(nsTouched);
  EXPECT_EQ(f.Case.GetNode(14), nullptr);
  EXPECT_EQ(f.Case.GetNodeAll(14), f.Vraag);
  f.Vraag->SetStatus(nsInPath);
  EXPECT_EQ(f.Case.GetNode(14), f.Vraag);
  try {
    // GetNode separates two failures: null for a known node outside the path, an exception for a
    // source index that was never registered. GetNodeAll answers the second case with null.
    f.Case.GetNode(77);
    FAIL();
  } catch (const EEngineError& e) {
    EXPECT_EQ(e.Message(), "Error 1042; Kan geen geldige node met sourceindex 77 niet vinden");
  }
  EXPECT_EQ(f.Case.GetNodeAll(77), nullptr);
}

TEST(CaseGraphs, NodeDataItemsByPositionNameAndIndex) {
  TCaseFixture f;
  // Both calls take a position, here 0 or 1. Past the end GetData returns null while DataItem
  // raises error 1020, so callers choose by whether a miss is expected.
  EXPECT_EQ(f.Vraag->GetData(1), f.Leeftijd);
  EXPECT_EQ(f.Vraag->GetData(2), nullptr);
  EXPECT_EQ(f.Vraag->DataItem(0), f.Naam);
  try {
    f.Vraag->DataItem(2);
    FAIL();
  } catch (const EEngineError& e) {
    EXPECT_EQ(e.Message(), "Error 1020; De gevraagde index 2 van de lijst datalijst valt buiten de grenzen");
  }
  EXPECT_EQ(f.Vraag->GetDataByName("Naam"), nullptr);
  EXPECT_EQ(f.Vraag->GetDataByIndex(16), f.Leeftijd);

  // A node or graph standing on its own, outside a case, raises an exception when asked to add a
  // child.
  TNode loose;
  EXPECT_THROW(loose.AddData(), Exception);
  TGraph looseGraph;
  EXPECT_THROW(looseGraph.AddNode(), Exception);
}

TEST(CaseGraphs, DeletingTakesItemsOutOfTheIndexes) {
  TCaseFixture f;
  // This gives source 15 a second entry, so the test can tell removing one item from removing the
  // whole source index.
  f.Case.GetGraphByName("main", 1);
  // Kept only as addresses: once freed they are compared, never read.
  const TData* naam = f.Case.GetData(15, 0, true);
  const TNode* vraag = f.Case.GetNodeAll(14);
  const TData* leeftijd = f.Case.GetData(16, 0, true);
  // Despite its name this is the item bedrag, two levels below graph sub. It shows that deleting a
  // graph also clears the data of its nodes from the index.
  const TData* sub = f.Case.GetData(22, 0, true);
  ASSERT_TRUE(naam && vraag && leeftijd && sub);
  ASSERT_TRUE(f.Case.DataIndexHolds(15, naam) && f.Case.NodeIndexHolds(14, vraag));

  f.Vraag->DeleteData(0);  // naam of iteration 0
  EXPECT_FALSE(f.Case.DataIndexHolds(15, naam));
  ASSERT_NE(f.Case.GetData(15, 1, true), nullptr);  // the other iteration's entry stays
  // Deleting the node also unregisters leeftijd, the item it still held. GetNodeAll(14) then gives
  // null, although iteration 1 of main was made with a vraag of its own.
  f.Main->DeleteNode(1);
  EXPECT_FALSE(f.Case.NodeIndexHolds(14, vraag));
  EXPECT_FALSE(f.Case.DataIndexHolds(16, leeftijd));
  EXPECT_EQ(f.Case.GetNodeAll(14), nullptr);
  f.Case.DeleteGraphByIndex(1);
  EXPECT_FALSE(f.Case.DataIndexHolds(22, sub));
  EXPECT_EQ(f.Case.GetData(22, 0, true), nullptr);
  EXPECT_FALSE(f.Case.HasGraphByName("sub", 0));
}

TEST(CaseGraphs, CurrentGraphNodeAndRunningLocation) {
  TDataCase empty;
  EXPECT_EQ(empty.CurrentRunningLoc(), "unkown");

  TCaseFixture f;
  EXPECT_EQ(f.Case.CurrentRunningLoc(), "graph main, node start");
  // An index without a node is accepted, and the location text then falls back to the graph alone.
  f.Main->SetCurrentNodeIndex(5);  // no such node
  EXPECT_EQ(f.Case.CurrentRunningLoc(), "graph main");
  f.Main->SetCurrentNode(nullptr);
  EXPECT_EQ(f.Main->CurrentNodeIndex(), 0);  // the start node index
  EXPECT_EQ(f.Main->CurrentNode(), f.Start);

  // The current graph is kept by index; without a cached one, iteration 0.
  TGraph* second = f.Case.GetGraphByName("main", 1);
  f.Case.SetCurrentGraph(second);
  EXPECT_EQ(f.Case.CurrentGraph(), second);
  f.Case.SetCurrentGraphIndex(1);
  EXPECT_EQ(f.Case.CurrentGraph(), f.Sub);
  // Iteration 1 of main was current a moment ago, but setting the index does not bring it back:
  // the answer is iteration 0.
  f.Case.SetCurrentGraphIndex(0);
  EXPECT_EQ(f.Case.CurrentGraph(), f.Main);

  f.Case.SetChanged(false);
  f.Case.SetLocked(false);
  EXPECT_FALSE(f.Case.Changed());
  // Locking marks the case as changed, although no value was touched.
  f.Case.SetLocked(true);
  EXPECT_TRUE(f.Case.Changed());
}

TEST(CaseGraphs, CallingIterationIsLookedUpByIndexAndIteration) {
  TCaseFixture f;
  TGraph* sub = f.Case.GetGraphByName("sub", 1);
  // The caller is stored as a pair of numbers, not as a pointer. Index 0 with iteration 2 means
  // main, iteration 2, which does not exist until Previous asks for it.
  sub->SetIndexPrevious(0);
  sub->SetIterationPrevious(2);
  TGraph* caller = sub->Previous();  // made on demand, as every iteration look-up
  ASSERT_NE(caller, nullptr);
  EXPECT_EQ(caller->Iteration(), 2);
  EXPECT_EQ(sub->Previous(), caller);
  // Clearing the caller sets its index to -1, and Previous then returns null instead of creating a
  // graph.
  sub->SetPrevious(nullptr);
  EXPECT_EQ(sub->IndexPrevious(), -1);
  EXPECT_EQ(sub->Previous(), nullptr);
}

TEST(CaseGraphs, CleanGraphListOrder) {
  TCaseFixture f;
  TGraph* m1 = f.Case.GetGraphByName("main", 1);
  TGraph* s1 = f.Case.GetGraphByName("sub", 1);
  TGraph* m2 = f.Case.GetGraphByName("main", 2);
  // main, sub, main1, sub1, main2
  s1->SetStatus(gsInPath);
  f.Sub->SetStatus(gsInPath);
  // The list is reordered and keeps its five graphs. m1 goes from third place to last; m2 is not
  // in the path either, but as the graph passed in it comes before m1.
  f.Case.CleanGraphList(m2);
  QList<TGraph*> order;
  for (int i = 0; i < f.Case.GraphCount(); ++i) order.append(f.Case.GetGraph(i));
  EXPECT_EQ(order, (QList<TGraph*>{f.Main, f.Sub, s1, m2, m1}));
}

TEST(CaseGraphs, DocumentFolder) {
  TCaseFixture f;
  f.Case.SetDirectory("/models");
  f.Case.SetIndex("12");
  f.Case.SetDocumentFolder("", "");
  EXPECT_EQ(f.Case.DocumentFolder(), "/models/documents/12/");
  f.Case.SetDocumentFolder("G-1", "/persist");
  EXPECT_EQ(f.Case.DocumentFolder(), "/persist/G-1/");
  // Setting the identifier alone builds the folder under the model directory again; the root
  // "/persist" given earlier is not kept.
  f.Case.SetPersistentDocGUID("G-2");
  EXPECT_EQ(f.Case.PersistentDocGUID(), "G-2");
  EXPECT_EQ(f.Case.DocumentFolder(), "/models/documents/G-2/");
  // With no directory the result is a relative path without a leading slash, and the empty
  // identifier brings the case index 12 back as the folder name.
  f.Case.SetDirectory("");
  f.Case.SetDocumentFolder("", "");
  EXPECT_EQ(f.Case.DocumentFolder(), "documents/12/");
}

TEST(CaseGraphs, DataByName) {
  TCaseFixture f;
  // The number of parts decides where the search starts: one part looks in the current node, two
  // in the current graph, three name the graph as well.
  EXPECT_EQ(f.Case.GetDataByName("a", 0), f.A);
  EXPECT_EQ(f.Case.GetDataByName("vraag.naam", 0), f.Naam);
  EXPECT_EQ(f.Case.GetDataByName("sub.regel.bedrag", 0), f.Bedrag);
  EXPECT_EQ(f.Case.GetDataByName("sub.regel.ds.row.field", 0), f.Ds);  // the part before the next "."
  EXPECT_EQ(f.Case.GetDataByName("vraag.naam[3]", 0), f.Naam);          // ... or before "["
  // Iteration 2 of main does not exist yet, so this look-up creates it before it finds the item.
  TData* second = f.Case.GetDataByName("main.vraag.naam", 2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Iteration(), 2);
  TLogSwitch log;
  EXPECT_EQ(f.Case.GetDataByName("vraag.geen", 0), nullptr);
  EXPECT_TRUE(log.Last().contains("Variable 'geen' niet gevonden"));
  // An empty last part is reported with the whole address, whereas an unknown variable is reported
  // by its own name.
  EXPECT_EQ(f.Case.GetDataByName("vraag.", 0), nullptr);
  EXPECT_TRUE(log.Last().contains("Datacase.GetDataByName 'vraag.' niet gevonden"));
}

TEST(CaseGraphs, ResetCaseTakesValuesAsOriginals) {
  TCaseFixture f;
  f.Main->SetStatus(gsInPath);
  f.Vraag->SetStatus(nsInPath);
  // Start 3 and current 8 differ, so the check after the reset shows that the node returns to its
  // start statement and not to 0.
  f.Vraag->SetStartStatementIndex(3);
  f.Vraag->SetCurrentStatementIndex(8);
  f.Naam->SetValue("Piet");
  f.Naam->SetEditedValue("Pi");
  f.Main->SetCurrentNode(f.Vraag);
  f.Case.AddToPathList(f.Naam, "Jan", dsInferred, dsNotInPath);
  // The reset clears statuses, positions, edited text and the path list but keeps the value.
  // "Piet" replaces "Jan" as the original, and originals are what new iterations are filled from.
  f.Case.ResetCase();
  EXPECT_EQ(f.Main->Status(), gsNotInPath);
  EXPECT_EQ(f.Main->CurrentNode(), f.Start);
  EXPECT_EQ(f.Vraag->Status(), nsNotInPath);
  EXPECT_EQ(f.Vraag->CurrentStatementIndex(), 3);
  EXPECT_EQ(f.Vraag->CurrentData(), f.Naam);
  EXPECT_EQ(f.Naam->Status(), dsNotInPath);
  EXPECT_EQ(f.Naam->Value(), "Piet");
  EXPECT_EQ(f.Naam->OriginalValue(), "Piet");
  EXPECT_EQ(f.Naam->EditedValue(), "");
  EXPECT_EQ(f.Case.PathCount(), 0);
}

TEST(CaseGraphs, GraphToDatasetAndSkeleton) {
  TCaseFixture f;
  f.Sub->SetStatus(gsInPath);
  TGraph* second = f.Case.GetGraphByName("sub", 1);
  second->SetStatus(gsInPath);
  second->GetNode(0)->GetData(0)->SetValue("20");
  f.Case.GetGraphByName("sub", 2);  // not in the path: no row
  auto rows = GraphToDataset(&f.Case, "sub", "regelrij");
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(rows->GraphCount(), 2);
  // Rows take the name passed as the third argument, not the graph's own, and keep the iteration
  // they came from.
  EXPECT_EQ(rows->GetGraph(1).Name, "regelrij");
  EXPECT_EQ(rows->GetGraph(1).Iteration, 1);
  EXPECT_EQ(rows->GetData(0, 0, 0).Value, "10.5");
  EXPECT_EQ(rows->GetData(1, 0, 0).Value, "20");
  TLogSwitch log;
  EXPECT_EQ(GraphToDataset(&f.Case, "geen", "r"), nullptr);
  EXPECT_TRUE(log.Last().contains("GraphToDataset warning : graph 'geen' not found"));

  // "ds" is a dataset of its own graph: nested once, then left empty.
  auto skeleton = CaseGraphToVarModel(&f.Case, "sub");
  ASSERT_NE(skeleton, nullptr);
  EXPECT_EQ(skeleton->GetGraph(0).Name, "sub");
  EXPECT_EQ(skeleton->GetGraph(0).TupleStatus, tsNew);
  // The skeleton takes over the structure without the values: bedrag holds 10.5 in the case but is
  // empty here.
  EXPECT_EQ(skeleton->GetData(0, 0, 0).Value, "");
  auto nested = TextToVarModel(skeleton->GetData(0, 0, 1).Value);
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->GetData(0, 0, 1).Value, "");
  EXPECT_EQ(CaseGraphToVarModel(&f.Case, "geen"), nullptr);
}

}  // namespace
