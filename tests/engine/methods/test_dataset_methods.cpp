// The dataset functions on dataset texts and on a hand-made case with a
// graph "persons" (source index 5) passed three times.
#include "CaseBuilders.h"
#include "MethodsTestSupport.h"
#include "uEngineErrors.h"
#include "uVarModel.h"

namespace {

// The constructor is not explicit, so that a row can be written as {"a"}: a normal, visible row
// without an id.
struct TRow {
  TRow(const char* value, TTupleStatus status = tsNormal, TTupleVisibility visibility = tvVisible,
       const QString& id = QString())
      : Value(QString::fromUtf8(value)), Status(status), Visibility(visibility), Id(id) {}
  QString Value;
  TTupleStatus Status;
  TTupleVisibility Visibility;
  QString Id;
};

// Rows "r" with node "n" holding the fields v and id.
QString Dataset(const QList<TRow>& Rows) {
  TVarModel model;
  model.SetName("ds");
  for (const TRow& row : Rows) {
    model.AddGraph("r", row.Status, -1, row.Visibility);
    model.AddNode("n");
    // The order is fixed: SortedValues reads the field at position 0 and Rows the one at position
    // 1.
    model.AddData("v", row.Value);
    model.AddData("id", row.Id);
  }
  return VarModelToText(&model);
}

// Per row: "id:status:visibility".
QStringList Rows(const QString& Text) {
  QStringList rows;
  const auto model = TextToVarModel(Text);
  // A marker instead of a crash: the comparison then fails and shows that the text could not be
  // read.
  if (!model) return {"<not a dataset>"};
  for (const TGraphRec& row : model->Graphs())
    rows << row.Nodes.value(0).Datas.value(1).Value + ':' + TupleStatusText(row.TupleStatus) + ':' +
                TupleVisibilityText(row.TupleVisibility);
  return rows;
}

using DatasetMethods = MethodsTest;

// A normal row is kept in the text, marked deleted and invisible, while a row with status new
// disappears altogether. The ids, numbered from 0, show which rows are left whatever their
// position.
TEST_F(DatasetMethods, CountDeleteAndReset) {
  const QString ds = Dataset({{"a", tsNormal, tvVisible, "0"}, {"b", tsNew, tvVisible, "1"}, {"c", tsNormal, tvVisible, "2"}});
  const QString firstDeleted = Call("deleterow", {ds, "0"});
  EXPECT_EQ(Rows(firstDeleted), (QStringList{"0:delete:invisible", "1:new:visible", "2:normal:visible"}));
  // Only visible rows count: three rows, one of them just made invisible, give 2.
  EXPECT_EQ(Call("count", {firstDeleted}), "2");
  EXPECT_EQ(Rows(Call("deleterow", {ds, "1"})), (QStringList{"0:normal:visible", "2:normal:visible"}));
  // A number past the end takes the last visible row, here the one with id 2.
  EXPECT_EQ(Rows(Call("deleterow", {ds, "99"})), (QStringList{"0:normal:visible", "1:new:visible", "2:delete:invisible"}));
  // The visible row number: after the first row went, row 0 is the new one.
  EXPECT_EQ(Rows(Call("deleterow", {firstDeleted, "0"})), (QStringList{"0:delete:invisible", "2:normal:visible"}));
  // Only the visibility is restored; the deleted row keeps its status delete.
  EXPECT_EQ(Rows(Call("resetdataset", {firstDeleted})),
            (QStringList{"0:delete:visible", "1:new:visible", "2:normal:visible"}));

  // No row to name: the dataset as it was.
  EXPECT_EQ(Call("deleterow", {ds, "-1"}), ds);
  // With no visible row there is no row 0 to delete, so the text must come back unchanged.
  const QString hidden = Dataset({{"a", tsNormal, tvInvisible, "0"}});
  EXPECT_EQ(Call("deleterow", {hidden, "0"}), hidden);
  const QString empty = Dataset({});
  EXPECT_EQ(Call("deleterow", {empty, "0"}), empty);
  EXPECT_EQ(Call("count", {empty}), "0");

  // Texts that are no dataset.
  ExpectAll({
      {"count", {"abc"}, "0"},
      {"count", {"<dataset name=\"x\"><graph iteration=\"0\""}, "0"},
      {"deleterow", {"abc", "0"}, ""},
      {"resetdataset", {"abc"}, "abc"},
      {"renamedataset", {"abc", "x"}, "abc"},
      {"sort", {"abc", "v"}, "abc"},
  });
}

TEST_F(DatasetMethods, RenameSetsTheDatasetAndEveryRow) {
  const auto model = TextToVarModel(Call("renamedataset", {Dataset({{"a"}, {"b"}}), "x"}));
  ASSERT_TRUE(model);
  EXPECT_EQ(model->Name(), "x");
  EXPECT_EQ(model->GetGraph(0).Name, "x");
  EXPECT_EQ(model->GetGraph(1).Name, "x");
}

// For texts that are a dataset only: the model is used without a check, unlike in Rows.
QStringList SortedValues(const QString& Text) {
  QStringList values;
  const auto model = TextToVarModel(Text);
  for (const TGraphRec& row : model->Graphs()) values << row.Nodes.value(0).Datas.value(0).Value;
  return values;
}

// Sorted as plain text, "10" and "100" would come before "9", "1-2-2014" before "15-1-2014" and
// "Stap 10" before "Stap 9". The expected orders hold only when numbers, dates and numbers inside
// a text are compared by value.
TEST_F(DatasetMethods, SortComparesNumbersDatesAndTexts) {
  EXPECT_EQ(SortedValues(Call("sort", {Dataset({{"10"}, {"9"}, {"100"}}), "v"})), (QStringList{"9", "10", "100"}));
  EXPECT_EQ(SortedValues(Call("sort", {Dataset({{"1-2-2014"}, {"15-1-2014"}}), "v"})),
            (QStringList{"15-1-2014", "1-2-2014"}));
  EXPECT_EQ(SortedValues(Call("sort", {Dataset({{"Stap 10"}, {"Stap 9"}, {"Alfa"}}), "v"})),
            (QStringList{"Alfa", "Stap 9", "Stap 10"}));
  // The field completed from the first row.
  const QString ds = Dataset({{"b", tsNormal, tvVisible, "1"}, {"a", tsNormal, tvVisible, "2"}, {"c", tsNormal, tvVisible, "3"}});
  // The full form is graph, node and field. The shorter forms must give exactly the same text, and
  // letter case in the field name does not matter.
  const QString full = Call("sort", {ds, "r.n.v"});
  EXPECT_EQ(SortedValues(full), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(Call("sort", {ds, "v"}), full);
  EXPECT_EQ(Call("sort", {ds, "n.V"}), full);
  EXPECT_EQ(Call("sort", {ds, "other.n.v"}), full);  // the graph part is not read
  EXPECT_EQ(Call("sort", {Dataset({}), "v"}), Dataset({}));
}

// The sort is not stable, and the order it gives equal keys is fixed here. The rows with key "a"
// come out as 3, 5, 1, 8, where a stable sort would give 1, 3, 5, 8. So replacing the algorithm by
// a library sort changes existing results.
TEST_F(DatasetMethods, SortKeepsTheExchangeOrderOfEqualKeys) {
  QList<TRow> rows;
  const char* keys[] = {"b", "a", "b", "a", "c", "a", "10", "b", "a"};
  for (int i = 0; i < 9; ++i) rows.append(TRow(keys[i], tsNormal, i == 3 ? tvInvisible : tvVisible, QString::number(i)));
  const QString ds = Dataset(rows);

  // The loop as it always stood, on the table's own exchange.
  auto literal = TextToVarModel(ds);
  const int n = literal->GraphCount();
  // The inner loop also covers the rows before i, and the result depends on that: if j ran only
  // over the rows after i, the same test would bring the larger keys to the front.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n - 1; ++j)
      if (CompareTextValues(literal->GetData(i, 0, 0).Value, literal->GetData(j, 0, 0).Value, Case.FormatSettings()) < 0)
        literal->SwapGraph(i, j);

  const QString sorted = Call("sort", {ds, "v"});
  EXPECT_EQ(sorted, VarModelToText(literal.get()));
  EXPECT_EQ(Rows(sorted).join(' '),
            "6:normal:visible 3:normal:invisible 5:normal:visible 1:normal:visible 8:normal:visible "
            "0:normal:visible 7:normal:visible 2:normal:visible 4:normal:visible");
  // The invisible row takes part in the sort and stays invisible, so nine rows still count as 8.
  EXPECT_EQ(Call("count", {sorted}), "8");
}

TEST_F(DatasetMethods, SortOnAFieldThatIsNotThere) {
  const QString ds = Dataset({{"b"}, {"a"}});
  EXPECT_EQ(CallError("sort", {ds, "q.v"}), "node q in graph not found (using sortfield q.v)");
  // The graph part is dropped before the search, so the message names the field as q.v and not as
  // it was passed in.
  EXPECT_EQ(CallError("sort", {ds, "r.q.v"}), "node q in graph not found (using sortfield q.v)");
  // A bare field name gets its node from the first row, so here it is the field that is missing
  // and not the node.
  EXPECT_EQ(CallError("sort", {ds, "nope"}), "data nope in graph not found");

  // A later row without the first row's node or field fails as the first
  // row would have.
  TVarModel model;
  model.AddGraph("r", tsNormal, -1, tvVisible);
  model.AddNode("n");
  model.AddData("v", "1");
  model.AddNode("m");
  model.AddData("w", "1");
  model.AddGraph("r", tsNormal, -1, tvVisible);
  model.AddNode("n");
  model.AddData("x", "2");
  const QString ragged = VarModelToText(&model);
  EXPECT_EQ(CallError("sort", {ragged, "r.m.w"}), "node m in graph not found (using sortfield m.w)");
  // Added to the last row, which now has the node but not the field, so the failure moves from the
  // node to the field.
  model.AddNode("m");
  EXPECT_EQ(CallError("sort", {VarModelToText(&model), "r.m.w"}), "data w in graph not found");
}

class CaseDatasetMethods : public MethodsTest {
 protected:
  CaseDatasetMethods() {
    Main = casebuild::AddGraph(Case, "main", 0, 1);
    TNode* start = casebuild::AddNode(Case, Main, "start", 0, 2);
    casebuild::AddData(Case, start, "naam", 3, "Jansen");
    Main->SetCurrentNode(start);
    for (int i = 0; i < 3; ++i) {
      TGraph* persons = casebuild::AddGraph(Case, "persons", 1, 5);
      persons->SetIteration(i);
      // The third iteration is only touched, not in the path, and must be left out of the dataset.
      persons->SetStatus(i < 2 ? gsInPath : gsTouched);
      TNode* p = casebuild::AddNode(Case, persons, "p", 0, 6);
      casebuild::AddData(Case, p, "last_name", 7, QStringLiteral("naam%1").arg(i));
      persons->SetCurrentNode(p);
      // Only the first iteration is kept, for the test that runs from inside the called graph.
      if (i == 0) Persons = persons;
    }
    Case.SetCurrentGraph(Main);
  }
  TGraph* Main;
  TGraph* Persons;
};

TEST_F(CaseDatasetMethods, GraphToDatasetNamesItsRows) {
  struct Row {
    QStringList Arguments;
    const char* RowName;
  };
  // A second argument names the rows, written in lower case: "Rij" gives "rij". With an empty
  // first argument the second is the graph itself, and when the graph is given by its number 5 the
  // second argument has no effect on the name.
  for (const Row& row : {Row{{"5"}, "persons"}, Row{{"persons", "p"}, "p"}, Row{{"Persons"}, "persons"},
                         Row{{"", "persons"}, "persons"}, Row{{"PERSONS", "Rij"}, "rij"}, Row{{"5", "x"}, "persons"}}) {
    SCOPED_TRACE(row.Arguments.join(", ").toStdString());
    const auto model = TextToVarModel(Call("graphtodataset", row.Arguments));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->Name(), "");
    ASSERT_EQ(model->GraphCount(), 2);  // the iterations in the path
    for (const TGraphRec& r : model->Graphs()) {
      EXPECT_EQ(r.Name, row.RowName);
      EXPECT_EQ(r.TupleStatus, tsNew);
    }
    // The rows follow the iterations, so row 1 holds the value of iteration 1.
    EXPECT_EQ(model->GetData(1, 0, 0).Value, "naam1");
  }
  // The graph and node in the message are the current position in the case, not the graph that was
  // looked for.
  EXPECT_EQ(CallError("graphtodataset", {"Unknown"}), "Error 1023; graph main, node start; Graph 'Unknown' niet gevonden");
  EXPECT_EQ(CallError("graphtodataset", {"99"}), "Error 1023; graph main, node start; Graph '99' niet gevonden");
  EXPECT_EQ(CallError("graphtodataset", {}),
            "method graphtodataset; number of expected parameters differs (1 or 2 expected, 0 found)");
}

TEST_F(CaseDatasetMethods, ValueFromTheCallingNode) {
  Case.SetCurrentGraph(Persons);
  EXPECT_EQ(Call("getvaluefromcallingnode", {"naam"}), "");  // nothing called it
  // The link to the calling graph is what the function follows: from persons back to main, and
  // there to the current node start, which holds naam.
  Persons->SetPrevious(Main);
  // The last argument names the variable and must match in letter case. A call without arguments
  // gives an empty text, not an error about their number.
  ExpectAll({
      {"getvaluefromcallingnode", {"naam"}, "Jansen"},
      {"getvaluefromcallingnode", {"x", "naam"}, "Jansen"},
      {"getvaluefromcallingnode", {"Naam"}, ""},
      {"getvaluefromcallingnode", {}, ""},
  });
}

}  // namespace
