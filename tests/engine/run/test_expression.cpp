// The expression evaluator: the operator table, variable and dataset reads,
// function calls and the two dataset filters.
#include <gtest/gtest.h>

#include "CaseBuilders.h"
#include "RunTestSupport.h"
#include "uDataCase.h"
#include "uExpression.h"
#include "uVarModel.h"

using runtest::TLogCapture;

namespace {

// A function that answers its arguments as it receives them.
class TArgsMethod : public TQvExternalMethod {
 public:
  static QString Name() { return QStringLiteral("args"); }
  // Joining in the order received makes that order visible in the result, which the test of
  // argument order depends on. Execute skips the count check, so a call without arguments gives an
  // empty text.
  void Execute(const QStringList& Parameters, QString& Result) override { Result = Parameters.join(QLatin1Char(',')); }

 protected:
  void Initialize() override { FParameterCount = 0xFFFF; }
};

// A function of exactly one argument.
class TOneMethod : public TQvExternalMethod {
 public:
  static QString Name() { return QStringLiteral("one"); }
  void Execute(const QStringList& Parameters, QString& Result) override {
    // The check has to come first: without an argument, value(0) would quietly give an empty text
    // instead of raising EQvEMParameter.
    CheckParameterCount(Parameters);
    Result = Parameters.value(0);
  }

 protected:
  void Initialize() override { FParameterCount = ParameterCounts({1}); }
};

// Builds the text of a dataset with one graph per pair. AddNode and AddData name no parent, so
// they must follow the AddGraph they belong to. The field waarde is added before soort, and the
// select test counts on finding it as the first data of the node.
QString Rows(const QList<QPair<QString, QString>>& rows) {
  TVarModel model;
  model.SetName(QStringLiteral("regels"));
  for (const auto& row : rows) {
    model.AddGraph(QStringLiteral("regel"), tsNormal, -1, tvVisible);
    model.AddNode(QStringLiteral("bedrag"));
    model.AddData(QStringLiteral("waarde"), row.first);
    model.AddData(QStringLiteral("soort"), row.second);
  }
  return VarModelToText(&model);
}

// Graph g (index 0) with node n holding a, b and the dataset ds; graph sub
// (index 1) with node r holding s in iterations 0 and 2. Expressions are
// parsed as the right side of an assignment in node n.
class ExpressionTest : public ::testing::Test {
 protected:
  ExpressionTest() {
    G = AddGraph(QStringLiteral("g"), 0, 1);
    N = AddNode(G, QStringLiteral("n"), 0, 5);
    A = AddData(N, QStringLiteral("a"), 100, QStringLiteral("-5"));
    B = AddData(N, QStringLiteral("b"), 101, QString());
    Ds = AddData(N, QStringLiteral("ds"), 102, Rows({{"1", "x"}, {"5", "y"}, {"3", "x"}}));
    Sub = AddGraph(QStringLiteral("sub"), 1, 50);
    R = AddNode(Sub, QStringLiteral("r"), 0, 55);
    S = AddData(R, QStringLiteral("s"), 103, QStringLiteral("iteratie 0"));
    TNode* r2 = Case.GetGraphByIndex(1, 2)->GetNodeByIndex(0);
    // Iteration 1 is skipped on purpose, and the two values differ so that a read of s shows which
    // iteration it used.
    r2->GetData(0)->SetValue(QStringLiteral("iteratie 2"));
    r2->GetData(0)->SetStatus(dsInferred);
    // The current graph and node supply the "graph g, node n" that opens the error messages
    // checked below.
    Case.SetCurrentGraph(G);
    G->SetCurrentNode(N);
    Expr.setDatacase(&Case);
    Expr.ExternalMethods().AddMethod<TArgsMethod>();
    Expr.ExternalMethods().AddMethod<TOneMethod>();
  }

  TGraph* AddGraph(const QString& name, int index, int source) { return casebuild::AddGraph(Case, name, index, source); }
  TNode* AddNode(TGraph* graph, const QString& name, int index, int source) {
    return casebuild::AddNode(Case, graph, name, index, source);
  }
  TData* AddData(TNode* node, const QString& name, int index, const QString& value) {
    return casebuild::AddData(Case, node, name, index, value);
  }

  // Wraps the expression in a minimal model, parses it and evaluates the right side of its one
  // assignment. A parse tree is built for each call, while Case and Expr stay the same, so changes
  // a test makes to the data show in its next Eval.
  QString Eval(const QString& expression) {
    Parser = runtest::Parsed(QStringLiteral("model m; graph g; begin node n; var x; begin x := %1 end; end.")
                                 .arg(expression));
    // The model text declares just x, so the other names get their indexes by hand, matching those
    // in the constructor. 50 is the source index of graph sub, and 999 belongs to no data, which
    // makes weg the missing variable.
    runtest::SetVariableLeaves(Parser->ParseNodeList(), {{"a", "100"}, {"b", "101"}, {"ds", "102"},
                                                         {"s", "103"}, {"sub", "50"}, {"weg", "999"}});
    TSourceTreeNode* assignment = TQvParser::FindPath(Parser->ParseNodeList()->RootNode(), {snAssignment_statement});
    return Expr.DoExpression(assignment->GetItem(1));
  }

  // Expr keeps a pointer to Case. Members are destroyed in reverse order, so Case must stay
  // declared above Expr to outlive it.
  TDataCase Case;
  TGraph* G;
  TNode* N;
  TData* A;
  TData* B;
  TData* Ds;
  TGraph* Sub;
  TNode* R;
  TData* S;
  Texpression Expr;
  // Owns the tree of the latest Eval; the next call replaces it, so no node of an earlier tree may
  // be kept.
  std::unique_ptr<TQvParser> Parser;
};

// Operands choose the operation: + adds two numbers but joins when one side is other text, and *
// repeats a text by the truncated count, so 'ab' * 2.9 gives two copies. DIV and MOD truncate too:
// -7 DIV 2 is -3, and 7.9 MOD 2 works on 7 and gives 1. An empty text counts as zero in '' * 3,
// yet negating the empty b stays empty.
TEST_F(ExpressionTest, OperatorTable) {
  // Equality compares text, so '1' and '1.0' differ, while ordering looks for numbers and dates
  // first. '31-12-2019' >= '1-1-2020' would hold as text, because 3 sorts after 1, but is false as
  // dates. 'a2' < 'a10' falls back to text and is false. For the logical operators just the text 1
  // is true; 'true' counts as false.
  const struct {
    const char* Expression;
    const char* Value;
  } cases[] = {
      {"1 + 2", "3"},
      {"1.5 + 1", "2.5"},
      {"1 + 'a'", "1a"},
      {"'' + 1", "1"},
      {"'abcabc' - 'b'", "acac"},
      {"'abc' - ''", "abc"},
      {"5 - 7", "-2"},
      {"3 * 'ab'", "ababab"},
      {"'ab' * 2.9", "abab"},
      {"'ab' * -1", ""},
      {"'ab' * 'cd'", "ab"},
      {"'' * 3", "0"},
      {"10 / 4", "2.5"},
      {"7 / 0", "7"},
      {"'x' / 2", "x"},
      {"7 DIV 2", "3"},
      {"-7 DIV 2", "-3"},
      {"7.9 MOD 2", "1"},
      {"'x' MOD 2", "x"},
      {"'1' = '1.0'", "0"},
      {"'a' = 'a'", "1"},
      {"'a' = 'A'", "0"},
      {"'a' <> 'A'", "1"},
      {"2 < 10", "1"},
      {"'a2' < 'a10'", "0"},
      {"'1-2-2020' < '1-3-2020'", "1"},
      {"'1-3-2020' <= '1-2-2020'", "0"},
      {"'31-12-2019' >= '1-1-2020'", "0"},
      {"'b' > 'a'", "1"},
      {"10 >= 10", "1"},
      {"NOT 'true'", "1"},
      {"NOT 1", "0"},
      {"1 AND 'true'", "0"},
      {"1 AND 1", "1"},
      {"0 OR 1", "1"},
      {"'true' OR 'yes'", "0"},
      {"(1 + 2) * 3", "9"},
      {"-a", "5"},
      {"-b", ""},
      {"-(2)", "-2"},
      {"nil", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(QString::fromUtf8(c.Expression)), QString::fromUtf8(c.Value)) << c.Expression;
}

TEST_F(ExpressionTest, DivisionByTheTextZeroIsLoggedAndKeepsTheLeftValue) {
  TLogCapture log;
  EXPECT_EQ(Eval(QStringLiteral("7 / 0")), QStringLiteral("7"));
  EXPECT_TRUE(log.Contains(QStringLiteral("Division by zero")));
}

// A divisor written as 0 is forgiven by / alone. 0.0 is another text and raises, and DIV and MOD
// raise on a divisor that truncates to zero, as 0.4 does.
TEST_F(ExpressionTest, OtherDivisionsByZeroAndUnreadableNumbersEndTheRun) {
  EXPECT_THROW(Eval(QStringLiteral("7 DIV 0")), EDivByZero);
  EXPECT_THROW(Eval(QStringLiteral("7 MOD 0.4")), EDivByZero);
  EXPECT_THROW(Eval(QStringLiteral("7 / 0.0")), EZeroDivide);
  // These texts consist of digits, points and signs but form no number. They raise, where a text
  // such as 'a' would be joined, repeated or compared as text.
  for (const char* expression : {"'1.2.3' + 1", "'-' * 2", "'1..' < 2"}) {
    try {
      Eval(QString::fromUtf8(expression));
      ADD_FAILURE() << expression;
    } catch (const EEngineError& e) {
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("graph g, node n; het getal"))) << e.Message().toStdString();
    }
  }
  // The result would be almost two billion characters long, 999999999 times 2, so the repeat has
  // to be refused with an engine error.
  EXPECT_THROW(Eval(QStringLiteral("999999999 * 'ab'")), EEngineError);
  // The stack is balanced after a failure.
  EXPECT_EQ(Eval(QStringLiteral("1 + 1")), QStringLiteral("2"));
}

TEST_F(ExpressionTest, FunctionsGetTheirArgumentsLastFirst) {
  EXPECT_EQ(Eval(QStringLiteral("args('a', 'b', 'c')")), QStringLiteral("c,b,a"));
  EXPECT_EQ(Eval(QStringLiteral("args()")), QString());
  // The inner call gives "z,-5". As the last argument of the outer call it comes first there,
  // followed by the 2 of 1 + 1.
  EXPECT_EQ(Eval(QStringLiteral("args(1 + 1, args(a, 'z'))")), QStringLiteral("z,-5,2"));
  // The caret passes the name itself as text, so naam needs no index among the leaves.
  EXPECT_EQ(Eval(QStringLiteral("args(^naam)")), QStringLiteral("naam"));
  try {
    Eval(QStringLiteral("one()"));
    ADD_FAILURE();
  } catch (const EQvEMParameter& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("method one; number of expected parameters differs (1 expected, 0 found)"));
  }
}

TEST_F(ExpressionTest, UnknownFunctionIsLoggedAndGivesEmpty) {
  TLogCapture log;
  // The surrounding texts would expose an argument left on the stack or a missing result: anything
  // but an empty value shows up between the brackets.
  EXPECT_EQ(Eval(QStringLiteral("'<' + onbekend(1, 2) + '>'")), QStringLiteral("<>"));
  EXPECT_TRUE(log.Contains(QStringLiteral("Searching external function onbekend but it cannot be found!!")));
}

TEST_F(ExpressionTest, VariablesReadTheirEstablishedValues) {
  EXPECT_EQ(Eval(QStringLiteral("a + 1")), QStringLiteral("-4"));
  // A value that is merely touched is not established, so a reads as empty and the sum falls from
  // -4 to 1.
  A->SetStatus(dsTouched);
  EXPECT_EQ(Eval(QStringLiteral("a + 1")), QStringLiteral("1"));
  // A variable of another graph is read in the iteration that exists.
  EXPECT_EQ(Eval(QStringLiteral("s")), QStringLiteral("iteratie 0"));
  // A missing variable reads as empty; a graph's index as itself.
  EXPECT_EQ(Eval(QStringLiteral("weg")), QString());
  EXPECT_EQ(Eval(QStringLiteral("sub")), QStringLiteral("50"));
}

// Rows count from 0, and a field without an index reads row 0. The index may stand behind the
// dataset or behind the field, and may itself be an expression: ds[1 + 1] is the row with 3, so
// adding 1 gives 4. An index that is no number, such as 'x', reads row 0. Field names ignore case.
TEST_F(ExpressionTest, DatasetFieldsAndRows) {
  const struct {
    const char* Expression;
    const char* Value;
  } cases[] = {
      {"ds.bedrag.waarde", "1"},
      {"ds[1].bedrag.waarde", "5"},
      {"ds[2].BEDRAG.soort", "x"},
      {"ds.bedrag.waarde[1]", "5"},
      {"ds[1 + 1].bedrag.waarde + 1", "4"},
      {"ds['x'].bedrag.waarde", "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(QString::fromUtf8(c.Expression)), QString::fromUtf8(c.Value)) << c.Expression;
  EXPECT_EQ(Eval(QStringLiteral("ds")), Ds->Value());
  EXPECT_EQ(Eval(QStringLiteral("ds.bedrag.onbekend")), Ds->Value());
  // A row that is not there finds nothing either: the whole dataset.
  EXPECT_EQ(Eval(QStringLiteral("ds[7].bedrag.waarde")), Ds->Value());
  // A row without a field comes back as a dataset of its own, so it is parsed again to look
  // inside.
  const auto row = TextToVarModel(Eval(QStringLiteral("ds[1]")));
  ASSERT_TRUE(row);
  ASSERT_EQ(row->GraphCount(), 1);
  EXPECT_EQ(row->GetGraph(0).Nodes.at(0).Datas.at(0).Value, QStringLiteral("5"));
  // a holds a plain value, and indexing that gives empty rather than the value itself.
  EXPECT_EQ(Eval(QStringLiteral("a[1]")), QString());
}

TEST_F(ExpressionTest, SelectKeepsTheRowsWhoseConditionIsOne) {
  // Lists the waarde of the visible rows. The marker for unreadable text keeps a broken result
  // apart from a dataset in which no row is visible.
  const auto visible = [](const QString& text) {
    QStringList values;
    const auto model = TextToVarModel(text);
    if (!model) return QStringList{QStringLiteral("<no dataset>")};
    for (const TGraphRec& row : model->Graphs())
      if (row.TupleVisibility == tvVisible) values << row.Nodes.at(0).Datas.at(0).Value;
    return values;
  };
  // The condition is evaluated anew for each row, with ds.bedrag.waarde reading that row: 1 fails,
  // 5 and 3 pass.
  EXPECT_EQ(visible(Eval(QStringLiteral("select(ds, ds.bedrag.waarde > 2)"))), (QStringList{"5", "3"}));
  EXPECT_EQ(visible(Eval(QStringLiteral("select(ds, ds.bedrag.soort = 'x')"))), (QStringList{"1", "3"}));
  EXPECT_EQ(visible(Eval(QStringLiteral("select(ds, 'true')"))), QStringList());
  // Hidden rows stay in the text.
  EXPECT_EQ(TextToVarModel(Eval(QStringLiteral("select(ds, 0)")))->GraphCount(), 3);
  EXPECT_EQ(visible(Eval(QStringLiteral("indexselect(ds.bedrag.soort, 'x')"))), (QStringList{"1", "3"}));
  // The second argument is compared as a value: a is -5, which no row holds.
  EXPECT_EQ(visible(Eval(QStringLiteral("indexselect(ds.bedrag.waarde, a)"))), QStringList());
}

TEST_F(ExpressionTest, SelectOnAMissingOrEmptyDataset) {
  TLogCapture log;
  EXPECT_EQ(Eval(QStringLiteral("select(weg, 1)")), QStringLiteral("<dataset name=\"empty\"></dataset>"));
  EXPECT_TRUE(log.Contains(QStringLiteral("function_select: Error, data 999 not found!!!")));
  // With no rows left, select answers a dataset whose name is empty instead of regels, and
  // indexselect answers an empty text, as it does for a missing dataset.
  Ds->SetValue(QStringLiteral("<dataset name=\"regels\"></dataset>"));
  EXPECT_EQ(Eval(QStringLiteral("select(ds, 1)")), QStringLiteral("<dataset name=\"\"></dataset>"));
  EXPECT_EQ(Eval(QStringLiteral("indexselect(ds.bedrag.waarde, 1)")), QString());
  EXPECT_EQ(Eval(QStringLiteral("indexselect(weg.bedrag.waarde, 1)")), QString());
}

}  // namespace
