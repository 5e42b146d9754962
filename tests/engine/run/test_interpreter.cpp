// Statements of the interpreter on small models: conditions, loops,
// procedures and dataset cells.
#include <gtest/gtest.h>

#include "RunTestSupport.h"
#include "uDataCase.h"
#include "uVarModel.h"

using runtest::TEngineFixture;
using runtest::TLogCapture;

namespace {

// One node with the given variables and statements, ending in a question.
std::unique_ptr<TEngineFixture> Model(const QString& variables, const QString& statements,
                                      const QString& extra = QString()) {
  // The three-argument arg fills %1, %2 and %3 in one pass, so a percent sign inside a caller's
  // text is not replaced again. Callers leave out the semicolon after their last statement and
  // name at least one variable, because the template already supplies the comma before %1 and the
  // semicolon after %2. Without extra, the line of %3 stays blank. Graph regel is never called
  // here: it gives the row layout, fields v and w, for a dataset declared through extra.
  const QStringList source = QStringLiteral(
                                 "model m;\n"
                                 "graph g;\n"
                                 "begin\n"
                                 "  node a;\n"
                                 "  var klaar, %1;\n"
                                 "  %3\n"
                                 "  begin\n"
                                 "    %2;\n"
                                 "    ask klaar\n"
                                 "  end;\n"
                                 "end.\n"
                                 "graph regel;\n"
                                 "begin\n"
                                 "  node regel;\n"
                                 "  var v, w;\n"
                                 "  begin\n"
                                 "  end;\n"
                                 "end.")
                                 .arg(variables, statements, extra)
                                 .split(QLatin1Char('\n'));
  auto f = std::make_unique<TEngineFixture>(QStringLiteral("m"), source,
                                            QStringLiteral("group Klaar node=g.a\n  edit klaar\n"));
  return f;
}

// Records the arguments it gets.
QStringList gNoted;
// Registered by type, so a test has no instance to ask afterwards; that is why the arguments go to
// the file-wide gNoted.
class TNoteer : public TQvExternalMethod {
 public:
  static QString Name() { return QStringLiteral("noteer"); }
  void Execute(const QStringList& Parameters, QString& Result) override {
    gNoted = Parameters;
    Result = QStringLiteral("genegeerd");
  }

 protected:
  void Initialize() override { FParameterCount = 0xFFFF; }
};

// The rows tell the text 1 apart from everything close to it. A true comparison such as 1 = 1 must
// yield exactly that text to reach the then part, while 2 and 'true' are not 1, and '1.0' equals
// it as a number but not as text, so all three go to the else part.
TEST(Interpreter, OnlyTheTextOneChoosesTheThenPart) {
  const struct {
    const char* Condition;
    const char* Branch;
  } cases[] = {{"'1'", "dan"}, {"1 = 1", "dan"}, {"'true'", "anders"}, {"2", "anders"}, {"''", "anders"},
               {"'1.0'", "anders"}, {"0", "anders"}};
  // Each condition gets a model and a run of its own, so r cannot keep the branch of the row
  // before.
  for (const auto& c : cases) {
    auto f = Model(QStringLiteral("r"),
                   QStringLiteral("if %1 then r := 'dan' else r := 'anders'").arg(QString::fromUtf8(c.Condition)));
    ASSERT_TRUE(f->Start()) << f->Engine->LastError().toStdString();
    EXPECT_EQ(f->Value("a.r"), QString::fromUtf8(c.Branch)) << c.Condition;
  }
  // Without an else part nothing happens.
  auto f = Model(QStringLiteral("r"), QStringLiteral("r := 'voor'; if 2 then r := 'dan'"));
  // The value voor set beforehand tells an untouched r from one that was emptied.
  ASSERT_TRUE(f->Start());
  EXPECT_EQ(f->Value("a.r"), QStringLiteral("voor"));
}

// Each row gives the statements and the value that i must end with. In the first row the condition
// already holds, so the body never runs and i stays 0. In the third, i goes 1, 2 and then at once
// 12, which is above 5. In the fourth it goes 1, 2, 7, with a begin block and an else part inside
// the loop. In the last, j is not reset between passes, so the inner loop adds one to it each
// time, and ending that loop must not end the outer one.
TEST(Interpreter, RepeatTestsItsConditionBeforeEveryPass) {
  const struct {
    const char* Statements;
    const char* Count;
  } cases[] = {
      {"i := 0; repeat i := i + 1 until 1", "0"},
      {"i := 0; repeat i := i + 1 until i >= 3", "3"},
      {"i := 0; repeat i := i + 1; if i = 2 then i := i + 10 until i > 5", "12"},
      {"i := 0; repeat if i < 2 then begin i := i + 1; j := i end else i := 7 until i > 5", "7"},
      {"i := 0; j := 0; repeat i := i + 1; repeat j := j + 1 until j >= i until i >= 3", "3"},
  };
  for (const auto& c : cases) {
    auto f = Model(QStringLiteral("i, j"), QString::fromUtf8(c.Statements));
    ASSERT_TRUE(f->Start()) << c.Statements << " " << f->Engine->LastError().toStdString();
    EXPECT_EQ(f->Value("a.i"), QString::fromUtf8(c.Count)) << c.Statements;
  }
}

// The call to onbekend stands first, so the recorded arguments and the final value of r both show
// that the run went on after it.
TEST(Interpreter, ProceduresGetTheirArgumentsLastFirstAndUnknownOnesAreIgnored) {
  auto f = Model(QStringLiteral("r"), QStringLiteral("onbekend(1, 2); noteer('a', 1 + 1, r); r := 'verder'"));
  // The method must be known before Start, because Start already runs the statements up to the
  // question.
  f->Engine->ExternalMethods().AddMethod<TNoteer>();
  // The list outlives a test, so it is emptied to make sure that what is compared comes from this
  // run.
  gNoted.clear();
  ASSERT_TRUE(f->Start()) << f->Engine->LastError().toStdString();
  // Read backwards this is the call: r has no value yet and arrives as an empty text, 1 + 1
  // arrives worked out as 2, and 'a' comes last.
  EXPECT_EQ(gNoted, (QStringList{"", "2", "a"}));
  EXPECT_EQ(f->Value("a.r"), QStringLiteral("verder"));
}

// Row 3 is assigned first and brings rows 0 to 3 into being. The assignment to row 1 then finds
// its row and must neither add one nor disturb row 3, so four rows remain.
TEST(Interpreter, AssigningACellAddsTheMissingRows) {
  // Stands before the run so that messages logged during Start are caught.
  TLogCapture log;
  auto f = Model(QStringLiteral("r"), QStringLiteral("d[3].regel.w := 'x'; d[1].regel.v := 'y'"),
                 QStringLiteral("dataset d: regel;"));
  ASSERT_TRUE(f->Start()) << f->Engine->LastError().toStdString();
  // The item holds the whole dataset as one text, so it is parsed back before its rows can be
  // looked at.
  const auto d = TextToVarModel(f->Value("a.d"));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Name(), QStringLiteral("regel"));
  ASSERT_EQ(d->GraphCount(), 4);
  for (int row = 0; row < 4; ++row) {
    const TGraphRec graph = d->GetGraph(row);
    EXPECT_EQ(graph.TupleStatus, tsNew);
    ASSERT_EQ(graph.Nodes.size(), 1);
    // Fields follow the order of var v, w in graph regel: position 0 is v and position 1 is w. A
    // cell that was never assigned is empty.
    EXPECT_EQ(graph.Nodes[0].Datas.at(0).Value, row == 1 ? QStringLiteral("y") : QString()) << row;
    EXPECT_EQ(graph.Nodes[0].Datas.at(1).Value, row == 3 ? QStringLiteral("x") : QString()) << row;
  }
  EXPECT_EQ(f->Item("a.d")->Status(), dsInferred);
  EXPECT_FALSE(log.Contains(QStringLiteral("Error 10")));
}

// The source is written out here because the second graph needs a statement of its own. Since n
// starts without a value, n := n + 1 gives 1 on a first pass, and a repeated pass over the same
// iteration would show as 2.
TEST(Interpreter, CallsOfAFinishedGraphAndIterationsFromText) {
  const QStringList source = QStringLiteral(
                                 "model m;\n"
                                 "graph g;\n"
                                 "begin\n"
                                 "  node a;\n"
                                 "  var klaar;\n"
                                 "  begin\n"
                                 "    call teller;\n"
                                 "    call teller;\n"
                                 "    call teller['drie'];\n"
                                 "    call teller[2.9];\n"
                                 "    ask klaar\n"
                                 "  end;\n"
                                 "end.\n"
                                 "graph teller;\n"
                                 "begin\n"
                                 "  node t;\n"
                                 "  var n;\n"
                                 "  begin\n"
                                 "    n := n + 1\n"
                                 "  end;\n"
                                 "end.")
                                 .split(QLatin1Char('\n'));
  TEngineFixture f(QStringLiteral("m"), source, QStringLiteral("group Klaar node=g.a\n  edit klaar\n"));
  ASSERT_TRUE(f.Start()) << f.Engine->LastError().toStdString();
  // Iteration 0 ran once (the second call and the text index were skipped);
  // 2.9 gives iteration 2.
  EXPECT_EQ(f.Value("teller.t.n", 0), QStringLiteral("1"));
  // The index 2.9 is cut off, not rounded to 3.
  EXPECT_EQ(f.Value("teller.t.n", 2), QStringLiteral("1"));
  // Unlike the rows of a dataset, a skipped iteration is not filled in: 0 and 2 exist without 1.
  EXPECT_EQ(f.Item("teller.t.n", 1), nullptr);
  // The graph remembers its caller as graph, iteration and node, closed by a dot.
  EXPECT_EQ(f.Engine->DataCase()->GetGraphByName(QStringLiteral("teller"), 2)->CalledFrom(),
            QStringLiteral("g[0].a."));
}

}  // namespace
