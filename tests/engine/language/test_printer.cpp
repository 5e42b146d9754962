/*
 * Checks that the printer writes a parsed tree back as source in one fixed layout and that this
 * source parses to the same tree. Helpers print a tree, split the result into single lines for the
 * parser, and compare two trees node by node. Some tests run the whole printer through Execute,
 * others call its statement writers on a part of the tree. The last test takes the model files
 * through printing, parsing and printing again.
 */
#include <gtest/gtest.h>

#include "LanguageTestSupport.h"
#include "uGenerateSource.h"
#include "uQvParser.h"

using langtest::InNode;
using langtest::ModelFixtures;
using langtest::Parsed;

namespace {

const QString kOneLine = QStringLiteral("model m; graph g; begin node n; begin x := 1 end; end.");

// A leaf that stands in for a missing child carries its parent's kind (and
// whatever token was read last); identifiers hold their name the same way.
bool IsStandIn(const TSourceTreeNode* node) {
  const TSourceTreeNode* parent = node->Parent();
  return node->Count() == 0 && parent && parent->NodeType() == node->NodeType() &&
         node->NodeType() != snIdentifier;
}

// Equal trees apart from the texts of stand-in leaves; the first difference.
QString Difference(const TSourceTreeNode* a, const TSourceTreeNode* b) {
  // Two null nodes count as equal; a single null is a difference.
  if (!a || !b) return a == b ? QString() : QStringLiteral("missing node");
  if (a->NodeType() != b->NodeType() || a->Count() != b->Count() ||
      (!IsStandIn(a) && a->AText() != b->AText()))
    return QStringLiteral("%1 (%2) <> %3 (%4) at index %5")
        .arg(a->AText()).arg(a->NodeType()).arg(b->AText()).arg(b->NodeType()).arg(a->Index());
  // The counts are known to be equal here, so one index fits both nodes.
  for (int i = 0; i < a->Count(); ++i) {
    const QString d = Difference(a->GetItem(i), b->GetItem(i));
    if (!d.isEmpty()) return d;
  }
  return QString();
}

QStringList Printed(TSourceTreeNodes* tree) {
  TPrettyprinter printer;
  printer.setsourcetree(tree);
  printer.Execute();
  return printer.Source();
}

// A printed entry can itself contain line feeds, for example from a literal that spans lines.
// Joining and splitting again turns {"a\nb"} into {"a", "b"}, one entry per source line.
QStringList Lines(const QStringList& source) { return source.join('\n').split('\n'); }

const TSourceTreeNode* FirstOfKind(TQvParser& parser, TSourceTreeNodeType kind) {
  return TQvParser::FindPath(parser.ParseNodeList()->RootNode(), {kind});
}

}  // namespace

TEST(Printer, WritesTheFixedLayout) {
  auto parser = Parsed({kOneLine});
  EXPECT_EQ(Printed(parser->ParseNodeList()),
            (QStringList{"model m;", "", "graph g;", "begin", "", "  node n;", "  begin",
                         "    x := 1;", "  end;", "", "end."}));
}

TEST(Printer, WritesDeclarationsAndRecordsNodePositions) {
  auto parser = Parsed({"model m; graph g; begin node n; var a, b; dataset d: Regel; e: r;",
                        "begin end; node o; begin end; end. graph r; begin node x; begin end; end.",
                        "graph regel; begin node y; begin end; end."});
  ASSERT_EQ(parser->Errors(), QStringList());
  TPrettyprinter printer;
  QList<TNodePosition> positions;
  printer.setsourcetree(parser->ParseNodeList());
  // The printer writes into a list owned by the test, so it is handed over before Execute and has
  // to outlive that call.
  printer.SetNodePositionList(&positions);
  printer.Execute();
  const QStringList& source = printer.Source();
  // Entry 4 is the empty line after the first "begin". Type names are printed in lower case, so
  // Regel becomes regel.
  EXPECT_EQ(source.mid(4, 11),
            (QStringList{"", "  node n;", "  var", "    a,", "    b;", "  dataset", "    d: regel;",
                         "    e: r;", "  begin", "  end;", ""}));
  ASSERT_EQ(positions.size(), 4);
  EXPECT_EQ(positions[0].Name, "g/n");
  // Line is a zero-based index into Source, unlike the line numbers in parser errors, which start
  // at 1.
  EXPECT_EQ(source[positions[0].Line], "  node n;");
  EXPECT_EQ(positions[1].Name, "g/o");
  EXPECT_EQ(source[positions[1].Line], "  node o;");
  // Positions follow the order of printing across all graphs: g/n, g/o, then the node of r, then
  // regel/y.
  EXPECT_EQ(positions[3].Name, "regel/y");
}

TEST(Printer, StatementsAndExpressions) {
  struct Case {
    QString statements;
    QStringList lines;  // as written by WriteStatements at indent ""
  };
  // A statement before else gets no semicolon, since one there would end the if. Quotes in
  // literals are doubled again, and word operators come out in capitals. The tree holds the same
  // node for ask and interface, so both are printed as interface.
  const Case cases[] = {
      {"if a then x := 1 else x := 2", {"  if a then", "    x := 1", "  else", "    x := 2;"}},
      {"if a then begin x := 1 end", {"  if a then", "  begin", "    x := 1;", "  end;"}},
      {"if a then begin x := 1 end else begin end",
       {"  if a then", "  begin", "    x := 1;", "  end", "  else", "  begin", "  end;"}},
      {"x := 'it''s'", {"  x := 'it''s';"}},
      {"x := -x; y := not (a = b)", {"  x := -x;", "  y := NOT (a = b);"}},
      {"ask a; interface b", {"  interface a;", "  interface b;"}},
      {"repeat x := x + 1 until x > 3", {"  repeat", "    x := x + 1;", "  until x > 3;"}},
      {"goto a; call b; call c[i * 2]; callnext d; runto e; lock",
       {"  goto a;", "  call b;", "  call c[i * 2];", "  callnext d;", "  runto e;", "  lock;"}},
      {"p(1, ^q, 'r'); x := f(a, g())", {"  p(1, ^q, 'r');", "  x := f(a, g());"}},
      {"x := d[r + 1].n.v; x := d.n.v[2]; x := a OR b AND c DIV d MOD e / f - g",
       {"  x := d[r + 1].n.v;", "  x := d.n.v[2];", "  x := a OR b AND c DIV d MOD e / f - g;"}},
      // Shapes the layout alone would lose: empty parts, nested blocks, bare
      // names and nil.
      {"if a then ; x := 1", {"  if a then;", "  x := 1;"}},
      {"if a then x := 1 else ; y := 2", {"  if a then", "    x := 1", "  else;", "  y := 2;"}},
      {"; x := 1", {"  ;", "  x := 1;"}},
      {"begin x := nil end; klaar", {"  begin", "    x := NIL;", "  end;", "  klaar;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements.toStdString());
    auto parser = Parsed({InNode(c.statements)});
    ASSERT_EQ(parser->Errors(), QStringList());
    TPrettyprinter printer;
    printer.WriteStatements(FirstOfKind(*parser, snStatements), QString());
    EXPECT_EQ(printer.Source(), c.lines);
  }
}

TEST(Printer, SingleStatementOnOneLine) {
  auto parser = Parsed({InNode("x := 1; if a then begin y := 2 end")});
  const TSourceTreeNode* statements = FirstOfKind(*parser, snStatements);
  TPrettyprinter printer;
  printer.Source() << "old line";
  EXPECT_EQ(printer.WriteASingleStatement(statements->GetItem(0)), "x := 1");
  // The four printed lines are joined with one space and keep their own indent, which gives three
  // spaces before "begin" and five before "y". The closing semicolon is dropped.
  EXPECT_EQ(printer.WriteASingleStatement(statements->GetItem(1)), "if a then   begin     y := 2;   end");
  // Just the four lines of the second statement remain, so each call starts by discarding what
  // Source held, "old line" included.
  EXPECT_EQ(printer.Source().size(), 4);
}

TEST(Printer, ValidateParsesWhatWasPrinted) {
  auto parser = Parsed({kOneLine});
  TPrettyprinter printer;
  printer.setsourcetree(parser->ParseNodeList());
  printer.Execute();
  printer.Validate();
  EXPECT_EQ(printer.errorstr(), "validate ok ");
  printer.Source() << "extra";
  printer.Validate();
  EXPECT_EQ(printer.errorstr(), "Error Line 12: syntax error");
}

TEST(Printer, ModelFixturesSurvivePrintingAndParsing) {
  // Every model source under tests/engine/models that parses; sources kept
  // there to show a parse error are no candidates.
  int checked = 0;
  for (const auto& [name, lines] : ModelFixtures()) {
    SCOPED_TRACE(name.toStdString());
    auto original = Parsed(lines);
    if (!original->Errors().isEmpty()) continue;
    ++checked;
    const QStringList printed = Printed(original->ParseNodeList());
    auto reparsed = Parsed(Lines(printed));
    ASSERT_EQ(reparsed->Errors(), QStringList()) << printed.join('\n').toStdString();
    EXPECT_EQ(original->ParseNodeList()->Count(), reparsed->ParseNodeList()->Count());
    // Equal node counts alone could hide a changed shape, so the trees are also compared node by
    // node from the root.
    EXPECT_EQ(Difference(original->ParseNodeList()->RootNode(), reparsed->ParseNodeList()->RootNode()),
              QString());
    // The layout is a fixed point.
    EXPECT_EQ(Printed(reparsed->ParseNodeList()), printed);
  }
  // An empty or missing fixture folder would let the loop pass without checking anything; this
  // minimum makes the test fail instead.
  EXPECT_GE(checked, 3);
}
