/*
 * Covers the dataset table and its text form. A table is a list of rows, each with nodes and
 * fields, plus a cursor that adding and looking up move, and a list that maps visible (external)
 * rows to stored (internal) ones. The first tests change rows and check that mapping, the
 * iteration numbers and the cursor; the later ones write tables to text, parse them back and copy
 * them.
 */
#include <gtest/gtest.h>

#include "uVarModel.h"

namespace {

// Three visible rows "r" with one node "n" and fields a and b.
std::unique_ptr<TVarModel> ThreeRows() {
  // Each add call works below what was added last, so the order graph, node, data matters. The
  // iteration -1 leaves the number to the row's position, giving 0, 1 and 2.
  auto m = std::make_unique<TVarModel>();
  m->SetName("ds");
  for (int i = 0; i < 3; ++i) {
    m->AddGraph("r", tsNormal, -1, tvVisible);
    m->AddNode("n");
    m->AddData("a", QString::number(i));
    m->AddData("b", QStringLiteral("b%1").arg(i));
  }
  return m;
}

// Lists the internal index behind each external row, so one comparison checks the whole mapping.
QList<int> Visible(const TVarModel& m) {
  QList<int> internal;
  for (int i = 0; i < m.ExternalGraphCount(); ++i) internal.append(m.GetInternalIndex(i));
  return internal;
}

QList<int> Iterations(const TVarModel& m) {
  QList<int> its;
  for (int i = 0; i < m.GraphCount(); ++i) its.append(m.GetGraph(i).Iteration);
  return its;
}

TEST(DatasetTable, VisibleIndexListThroughHideShowInsertAndDelete) {
  auto m = ThreeRows();
  // Hiding the middle row closes the gap in the external numbering: external 0 and 1 now stand for
  // internal 0 and 2, and external 2 no longer exists.
  m->SetTupleVisibility(1, tvInvisible);
  EXPECT_EQ(m->ExternalGraphCount(), 2);
  EXPECT_EQ(m->GetInternalIndex(1), 2);
  EXPECT_EQ(m->GetInternalIndex(2), -1);
  m->SetTupleVisibility(1, tvInvisible);  // no change: nothing happens
  EXPECT_EQ(Visible(*m), (QList<int>{0, 2}));
  m->SetTupleVisibility(1, tvVisible);
  EXPECT_EQ(Visible(*m), (QList<int>{0, 1, 2}));

  m->SetTupleVisibility(0, tvInvisible);
  // The position is an external one. With row 0 hidden, external 1 is internal 2, so the new row
  // lands there and the old row 2 becomes 3. Iterations are renumbered to match.
  m->InsertGraph(1, "new", tvVisible, tsNew);  // before external row 1 (internal 2)
  EXPECT_EQ(m->GetGraph(2).Name, "new");
  EXPECT_EQ(Iterations(*m), (QList<int>{0, 1, 2, 3}));
  EXPECT_EQ(Visible(*m), (QList<int>{1, 2, 3}));

  // The removed row was hidden, yet the mapping still has to move: internal 1, 2 and 3 become 0, 1
  // and 2.
  m->DeleteGraph(0);
  EXPECT_EQ(Iterations(*m), (QList<int>{0, 1, 2}));
  EXPECT_EQ(Visible(*m), (QList<int>{0, 1, 2}));
  EXPECT_EQ(m->CurrentGraph(), 0);
  m->DeleteGraph(2);
  EXPECT_EQ(m->CurrentGraph(), 1);  // the removed row was the last
  m->DeleteGraph(0);
  m->DeleteGraph(0);
  EXPECT_EQ(m->CurrentGraph(), -1);
  EXPECT_EQ(m->ExternalGraphCount(), 0);
}

TEST(DatasetTable, AddGraphLikeFirstCopiesRowZero) {
  auto m = ThreeRows();
  // Marking row 0 as deleted shows that its status is not copied; the new row starts as tsNew.
  m->SetTupleStatus(0, tsDeleted);
  const int row = m->AddGraphLikeFirst();
  EXPECT_EQ(row, 3);
  const TGraphRec copy = m->GetGraph(3);
  EXPECT_EQ(copy.Name, "r");
  EXPECT_EQ(copy.TupleStatus, tsNew);
  EXPECT_EQ(copy.Iteration, 3);
  EXPECT_EQ(m->CurrentGraph(), 3);
  EXPECT_EQ(m->CurrentNode(), 0);
  // The cursor ends on the last field copied, b at position 1, so GetData without arguments reads
  // "b0" from the new row.
  EXPECT_EQ(m->CurrentData(), 1);
  EXPECT_EQ(m->GetData().Value, "b0");
  EXPECT_EQ(m->ExternalGraphCount(), 4);
  TVarModel empty;
  EXPECT_EQ(empty.AddGraphLikeFirst(), -1);
}

TEST(DatasetTable, SwapKeepsNamesAndIterationsWithThePositions) {
  auto m = ThreeRows();
  m->SetGraphName(2, "last");
  m->SetTupleVisibility(0, tvInvisible);
  // Content and visibility trade places while name and iteration stay. Row 2 keeps the name "last"
  // but now holds value 0 and is hidden, so the visible rows are 0 and 1.
  m->SwapGraph(0, 2);
  EXPECT_EQ(m->GetGraph(0).Name, "r");
  EXPECT_EQ(m->GetGraph(2).Name, "last");
  EXPECT_EQ(m->GetData(0, 0, 0).Value, "2");
  EXPECT_EQ(m->GetData(2, 0, 0).Value, "0");
  EXPECT_EQ(m->GetGraph(2).TupleVisibility, tvInvisible);
  EXPECT_EQ(Visible(*m), (QList<int>{0, 1}));
  EXPECT_EQ(m->CurrentGraph(), 2);
}

TEST(DatasetTable, NamedLookUpsMoveTheCursor) {
  auto m = ThreeRows();
  m->SetGraphName(1, "tweede");
  EXPECT_EQ(m->GetDataByName("tweede.n.B"), 1);  // field names ignore case
  EXPECT_EQ(m->CurrentGraph(), 1);
  EXPECT_EQ(m->GetData(1).Value, "b1");
  // A failed node look-up clears the current node, so it must be set again before a bare field
  // name can be found.
  EXPECT_EQ(m->GetDataByName("N.a"), -1);  // node names compare exactly
  EXPECT_EQ(m->CurrentNode(), -1);
  m->SetCurrentNode(0);
  EXPECT_EQ(m->GetDataByName("a"), 0);
  // An unknown row name clears the current row. The node search after it then fails, although each
  // row has a node "n".
  EXPECT_EQ(m->GetDataByName("geen.n.a"), -1);
  EXPECT_EQ(m->CurrentGraph(), -1);
  EXPECT_EQ(m->GetNodeByName("n"), -1);  // no current row
  EXPECT_EQ(m->GetGraphByName("R"), -1);
}

TEST(DatasetTable, SetDataByNamesReachesEveryMatchingField) {
  auto m = ThreeRows();
  // This form ignores case in all three names and writes to each match, whereas GetGraphByName
  // compares exactly and does not find "R".
  m->SetData("R", "N", "A", "x");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m->GetData(i, 0, 0).Value, "x");
}

TEST(DatasetTable, RowToGraphIndexPastTheEnd) {
  auto m = ThreeRows();
  int past = -1;
  // A row past the end is clamped to the last one and the excess is reported: row 5 against last
  // row 2 gives 2 and 3 past.
  EXPECT_EQ(RowToGraphIndex(m.get(), 5, past), 2);
  EXPECT_EQ(past, 3);
  EXPECT_EQ(RowToGraphIndex(m.get(), 1, past), 1);
  EXPECT_EQ(past, 0);
  m->SetTupleVisibility(2, tvInvisible);
  // Rows are counted among the visible ones. With internal 2 hidden the last is 1, so row 2 is
  // clamped to it.
  EXPECT_EQ(RowToGraphIndex(m.get(), 2), 1);
  // No table gives 0, but a table without rows gives -1, so callers have to handle both answers.
  EXPECT_EQ(RowToGraphIndex(nullptr, 2), 0);
  TVarModel none;
  EXPECT_EQ(RowToGraphIndex(&none, 0), -1);
}

TEST(DatasetText, WriterEmitsTheFormatExactly) {
  TVarModel m;
  m.SetName("x");
  m.AddGraph("r", tsNew, -1, tvInvisible);
  m.AddNode("n");
  m.AddData("f", "a<b & \"c\"\r\n");
  // By default values are written as they are, markup characters included. The second argument
  // turns on escaping, where the carriage return is dropped and the line feed becomes &#xa;.
  EXPECT_EQ(VarModelToText(&m),
            "<dataset name=\"x\"><graph iteration=\"0\" name=\"r\" tuplestatus=\"new\" visibility=\"invisible\">"
            "<node name=\"n\"><data name=\"f\">a<b & \"c\"\r\n</data></node></graph></dataset>");
  EXPECT_TRUE(VarModelToText(&m, true).contains("<data name=\"f\">a&lt;b &amp; &quot;c&quot;&#xa;</data>"));
}

TEST(DatasetText, RoundTripWithNestedValuesAndEmptyRows) {
  auto inner = ThreeRows();
  inner->SetName("inner");
  const QString nested = VarModelToText(inner.get());

  TVarModel m;
  m.SetName("outer");
  m.AddGraph("first", tsDeleted, -1, tvVisible);
  m.AddNode("n1");
  m.AddData("plain", "tekst");
  // The nested dataset is stored unescaped, so the reader has to match its end tags with its own
  // start tags and not stop at the first </data> inside it.
  m.AddData("nested", nested);
  m.AddData("empty", "");
  m.AddNode("n2");
  m.AddGraph("hollow", tsNormal, -1, tvInvisible);  // a row without nodes
  m.AddGraph("third", tsNew, -1, tvVisible);
  m.AddNode("n3");
  m.AddData("last", "&lt;kept&gt;");

  const QString text = VarModelToText(&m);
  const auto back = TextToVarModel(text);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Name(), "outer");
  ASSERT_EQ(back->GraphCount(), 3);
  // Writing the parsed table again and comparing the texts checks names, statuses, visibility,
  // nodes and values at once.
  EXPECT_EQ(VarModelToText(back.get()), text);
  EXPECT_EQ(back->GetGraph(1).Name, "hollow");
  EXPECT_TRUE(back->GetGraph(1).Nodes.isEmpty());
  EXPECT_EQ(back->GetGraph(2).Nodes.at(0).Name, "n3");
  EXPECT_EQ(back->GetData(0, 0, 1).Value, nested);
  EXPECT_EQ(back->GetData(2, 0, 0).Value, "&lt;kept&gt;");  // not unescaped
  EXPECT_EQ(Visible(*back), (QList<int>{0, 2}));
  // The nested text parses on its own too.
  const auto nestedBack = TextToVarModel(back->GetData(0, 0, 1).Value);
  ASSERT_NE(nestedBack, nullptr);
  EXPECT_EQ(nestedBack->GetData(2, 0, 1).Value, "b2");
}

TEST(DatasetText, AttributesAreReadByOrderWithDefaults) {
  const auto m = TextToVarModel(
      "<dataset name=\"d\">"
      "<graph iteration=\"\" name=\"a\"><node name=\"n\"><data name=\"f\">1</data></node></graph>"
      "<graph it=\"-1\" label=\"b\" status=\"delete\"><node name=\"n\"></node></graph>"
      "<graph iteration=\"7\" name=\"c\" tuplestatus=\"NEW\" visibility=\"hidden\"><node name=\"n\"></node></graph>"
      "<graph iteration=\"x\" name=\"d\" tuplestatus=\"new\" visibility=\"invisible\"><node name=\"n\"></node></graph>"
      "</dataset>");
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->GraphCount(), 4);
  const TGraphRec a = m->GetGraph(0), b = m->GetGraph(1), c = m->GetGraph(2), d = m->GetGraph(3);
  EXPECT_EQ(a.Iteration, 0);
  EXPECT_EQ(a.TupleStatus, tsNormal);
  EXPECT_EQ(a.TupleVisibility, tvVisible);
  // Position gives an attribute its meaning: iteration, name, status, visibility. The iteration
  // falls back to 0 when empty or not a number, and to the row's position when negative.
  EXPECT_EQ(b.Name, "b");            // second attribute, whatever its name
  EXPECT_EQ(b.Iteration, 1);         // negative: the position
  EXPECT_EQ(b.TupleStatus, tsDeleted);
  EXPECT_EQ(c.Iteration, 7);
  EXPECT_EQ(c.TupleStatus, tsNormal);  // compared exactly
  // "hidden" is not a word the reader knows, so the row stays visible; "invisible" does hide it.
  EXPECT_EQ(c.TupleVisibility, tvVisible);
  EXPECT_EQ(d.Iteration, 0);
  EXPECT_EQ(d.TupleVisibility, tvInvisible);
}

TEST(DatasetText, TextsThatAreNoDataset) {
  struct TCase {
    const char* Text;
    bool Parses;
  } cases[] = {
      {"", false},
      {" <dataset name=\"x\"></dataset>", false},
      {"<dataset name=\"x\"></dataset>", true},
      {"<dataset name=\"x\">", true},  // without rows the end is not checked
      {"<dataset name=\"x\"><graph iteration=\"0\" name=\"r\"><node name=\"n\"><data name=\"f\">1", false},
      {"<dataset name=\"x\"><graph iteration=\"0\" name=\"r\"><node name=\"n\"></node></graph>", false},
      {"<dataset name=\"x\"><graph iteration=\"0\" name=\"r\"></graph>", false},
      {"<dataset name=\"x\"><graph iteration=\"0\" name=\"r\"><node name=\"n\"><data name=\"f\">"
       "<dataset name=\"y\"></data></node></graph></dataset>",
       false},  // a nested dataset that never ends
  };
  for (const TCase& c : cases) {
    const auto m = TextToVarModel(QString::fromUtf8(c.Text));
    // Streaming the text makes a failure name the case that caused it.
    EXPECT_EQ(m != nullptr, c.Parses) << c.Text;
  }
  const auto empty = TextToVarModel("<dataset name=\"x\"></dataset>");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->Name(), "x");
  EXPECT_EQ(empty->GraphCount(), 0);
}

TEST(DatasetText, CopyIsDeepRenumberedAndNameless) {
  auto m = ThreeRows();
  // Iteration 9 shows that the copy does not take the numbers over: its rows are counted anew as
  // 0, 1 and 2, while the hidden row stays hidden.
  m->SetGraphIteration(2, 9);
  m->SetTupleVisibility(1, tvInvisible);
  const auto copy = CopyVarModel(m.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "");
  EXPECT_EQ(Iterations(*copy), (QList<int>{0, 1, 2}));
  EXPECT_EQ(Visible(*copy), (QList<int>{0, 2}));
  // Writing to the copy and then reading the source proves that they share no fields.
  copy->SetData("r", "n", "a", "changed");
  EXPECT_EQ(m->GetData(0, 0, 0).Value, "0");
  EXPECT_EQ(CopyVarModel(nullptr), nullptr);
}

}  // namespace
