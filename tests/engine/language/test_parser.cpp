/*
 * Parses small models and checks the tree, the errors, and the token, graph and output lists a
 * parse leaves behind. Most tests use the shared helpers, which build a parser, set its input and
 * parse once; the tree is then compared as bracketed text or read by position. A parse without
 * errors numbers the flat node list in pre-order, but after a syntax or duplicate-name error the
 * list is not renumbered, so positions cannot be relied on then. The closing tests drive a parser
 * directly, to parse repeatedly and to take over its tree.
 */
#include <gtest/gtest.h>

#include "LanguageTestSupport.h"
#include "uQvParser.h"

using langtest::InNode;
using langtest::Parsed;
using langtest::Shape;
using langtest::StatementsShape;

namespace {

const QString kOneLine = QStringLiteral("model m; graph g; begin node n; begin x := 1 end; end.");

// Walks the flat list by position instead of following child links, so the result shows the
// numbering itself.
QStringList FlatTexts(const TSourceTreeNodes* tree) {
  QStringList texts;
  for (int i = 0; i < tree->Count(); ++i) texts << tree->GetItem(i)->AText();
  return texts;
}

}  // namespace

TEST(Parser, NumbersTheTreeInPreOrder) {
  auto parser = Parsed({kOneLine});
  ASSERT_EQ(parser->Errors(), QStringList());
  const TSourceTreeNodes* tree = parser->ParseNodeList();
  EXPECT_EQ(FlatTexts(tree),
            (QStringList{"file", "identifier", "m", "graphlist", "graph", "graph_header",
                         "identifier", "g", "nodelist", "node", "node_header", "identifier", "n",
                         "Statements", "assignment_statement", "variable_access", "identifier",
                         "x", "expression", "simple_expression", "unsigned_number", "1", "."}));
  // The stored index must equal the position, from 0 for the root to 22 for the closing dot.
  for (int i = 0; i < tree->Count(); ++i) EXPECT_EQ(tree->GetItem(i)->Index(), i);
  EXPECT_EQ(tree->GetItem(4)->NodeType(), snGraph);
  EXPECT_EQ(tree->GetItem(21)->NodeType(), snValue);
  EXPECT_EQ(tree->GetItem(22)->NodeType(), sn_Dot);
  EXPECT_EQ(tree->GetItem(2)->NodeType(), snIdentifier);  // a leaf takes its node's kind
  EXPECT_EQ(tree->GetItem(9)->Line(), 1);
  EXPECT_EQ(tree->GetItem(2)->Line(), 0);  // leaves keep line 0
  EXPECT_EQ(parser->Graphs(), QStringList{"g"});
  EXPECT_EQ(tree->ActionCount(), 1);
}

TEST(Parser, CapitalsAndEmptyBlockLeaveTheEndWordAsLeaf) {
  auto parser = Parsed({"MODEL M; GRAPH G; BEGIN NODE N; BEGIN END; END."});
  ASSERT_EQ(parser->Errors(), QStringList());
  TSourceTreeNode* root = parser->ParseNodeList()->RootNode();
  // Names come out in lower case, M as m, but the leaf for the empty block keeps its token as
  // written, END.
  EXPECT_EQ(Shape(root),
            "file[identifier[m] graphlist[graph[graph_header[identifier[g]] "
            "nodelist[node[node_header[identifier[n]] Statements[END]]] .]]]");
  const TSourceTreeNode* statements = TQvParser::FindPath(root, {snStatements});
  // The END leaf has the same kind as the list that holds it, so kind alone does not tell this
  // leaf from a nested block; it has no children, while an empty nested block still has its own
  // leaf.
  EXPECT_EQ(statements->GetItem(0)->NodeType(), snStatements);
}

TEST(Parser, EmptyGraphIsReportedAndStillBuilt) {
  auto parser = Parsed({"model m; graph g; begin end."});
  EXPECT_EQ(parser->Errors(), QStringList{"Error Line 1: Empty graph"});
  const TSourceTreeNode* graph = TQvParser::FindPath(parser->ParseNodeList()->RootNode(), {snGraph});
  // The missing body is a leaf of the graph's kind with the last token read.
  EXPECT_EQ(Shape(graph), "graph[graph_header[identifier[g]] . .]");
  // Both leaves read ".", so only the kind separates the missing body from the real closing dot.
  EXPECT_EQ(graph->GetItem(1)->NodeType(), snGraph);
  EXPECT_EQ(graph->GetItem(2)->NodeType(), sn_Dot);
}

// An indexed call gives iterate and a plain one gives call. A bare doit stays an identifier, while
// doit() becomes an external_procedure with a childless parameter node. A leading semicolon leaves
// a leaf in the list; a trailing one leaves nothing.
TEST(Parser, StatementShapes) {
  struct Case {
    QString statements;
    QString shape;
  };
  // Operators of one level group from the left, and the level of *, /, div, mod and and binds
  // tighter than that of +, - and or. So a + b * 2 puts * below +, and a - b or c puts - below OR.
  // A unary minus adds a factor node, while a unary plus leaves no trace. A relation such as <>
  // takes the place of the expression node. Both parenthesis leaves read ")", so the LPAREN text
  // is not the opening sign.
  const Case cases[] = {
      {"x := a + b * 2",
       "Statements[assignment_statement[variable_access[identifier[x]] "
       "expression[+[simple_expression[variable_access[identifier[a]]] "
       "*[variable_access[identifier[b]] unsigned_number[2]]]]]]"},
      {"x := -y",
       "Statements[assignment_statement[variable_access[identifier[x]] "
       "expression[simple_expression[factor[variable_access[identifier[y]]]]]]]"},
      {"x := +y",
       "Statements[assignment_statement[variable_access[identifier[x]] "
       "expression[simple_expression[variable_access[identifier[y]]]]]]"},
      {"x := not y",
       "Statements[assignment_statement[variable_access[identifier[x]] "
       "expression[simple_expression[_NOT[variable_access[identifier[y]]]]]]]"},
      {"x := a * -b",
       "Statements[assignment_statement[variable_access[identifier[x]] "
       "expression[simple_expression[*[variable_access[identifier[a]] "
       "factor[variable_access[identifier[b]]]]]]]]"},
      {"x := (a) <> 'It''s'",
       "Statements[assignment_statement[variable_access[identifier[x]] "
       "_NOTEQUAL[simple_expression[LPAREN[) expression[simple_expression[variable_access["
       "identifier[a]]]] RPAREN[)]]] simple_expression[constantstring[It's]]]]]"},
      {"x := a - b or c",
       "Statements[assignment_statement[variable_access[identifier[x]] "
       "expression[OR[-[simple_expression[variable_access[identifier[a]]] "
       "variable_access[identifier[b]]] variable_access[identifier[c]]]]]]"},
      {"x := nil; y := 1.25 div 2 mod 3 / 4 and 5",
       "Statements[assignment_statement[variable_access[identifier[x]] "
       "expression[simple_expression[_NIL]]] "
       "assignment_statement[variable_access[identifier[y]] expression[simple_expression["
       "AND[/[MOD[DIV[unsigned_number[1.25] unsigned_number[2]] unsigned_number[3]] "
       "unsigned_number[4]] unsigned_number[5]]]]]]"},
      {"call g[i + 1]",
       "Statements[goto_statement[iterate[indexed_identifier[identifier[g] "
       "expression[+[simple_expression[variable_access[identifier[i]]] unsigned_number[1]]]]]]]"},
      {"goto a; call b; callnext c; runto d; lock",
       "Statements[goto_statement[jump[identifier[a]]] goto_statement[call[identifier[b]]] "
       "goto_statement[callnext[identifier[c]]] goto_statement[proceed[identifier[d]]] "
       "goto_statement[lock]]"},
      {"ask a; interface B",
       "Statements[IO_statement[interface[identifier[a]]] "
       "IO_statement[interface[identifier[b]]]]"},
      {"doit; doit(); doit(x, ^y)",
       "Statements[identifier[doit] external_procedure[identifier[doit] parameter] "
       "external_procedure[identifier[doit] parameter[expression[simple_expression["
       "variable_access[identifier[x]]]] pointer[identifier[y]]]]]"},
      {"d[r].n.v := f(1)",
       "Statements[assignment_statement[field_designator[field_designator[indexed_variable["
       "variable_access[identifier[d]] expression[simple_expression[variable_access[identifier[r]]]]] "
       "identifier[n]] identifier[v]] expression[simple_expression[function[identifier[f] "
       "parameter[expression[simple_expression[unsigned_number[1]]]]]]]]]"},
      {"repeat x := 1 until x >= 2",
       "Statements[repeat_statement[Statements[assignment_statement[variable_access["
       "identifier[x]] expression[simple_expression[unsigned_number[1]]]]] "
       "boolean_expression[_GE[simple_expression[variable_access[identifier[x]]] "
       "simple_expression[unsigned_number[2]]]]]]"},
      {"; x := 1;",
       "Statements[; assignment_statement[variable_access[identifier[x]] "
       "expression[simple_expression[unsigned_number[1]]]]]"},
      {"begin end",
       "Statements[Statements[end]]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements.toStdString());
    EXPECT_EQ(StatementsShape(c.statements), c.shape);
  }
}

TEST(Parser, IfStatementsAndLeavesOfEmptyBranches) {
  // The else belongs to the inner if.
  EXPECT_EQ(StatementsShape("if a then if b then x := 1 else x := 2"),
            "Statements[if_statement[boolean_expression[expression[simple_expression["
            "variable_access[identifier[a]]]]] if_statement[boolean_expression[expression["
            "simple_expression[variable_access[identifier[b]]]]] assignment_statement["
            "variable_access[identifier[x]] expression[simple_expression[unsigned_number[1]]]] "
            "else_statement[assignment_statement[variable_access[identifier[x]] "
            "expression[simple_expression[unsigned_number[2]]]]]]]]");
  // An empty branch gets a leaf with the token read when its node is made.
  EXPECT_EQ(StatementsShape("if a then ; x := 1"),
            "Statements[if_statement[boolean_expression[expression[simple_expression["
            "variable_access[identifier[a]]]]] ;] assignment_statement[variable_access["
            "identifier[x]] expression[simple_expression[unsigned_number[1]]]]]");
  // Both leaves read "end", not "else": the if node is made after the else part has been read, and
  // by then the latest token is the end of the enclosing block.
  EXPECT_EQ(StatementsShape("if a then else"),
            "Statements[if_statement[boolean_expression[expression[simple_expression["
            "variable_access[identifier[a]]]]] end else_statement[end]]]");
}

TEST(Parser, DeclarationsAndDatasets) {
  auto parser = Parsed({"model m;", "graph g; begin", "node n; var a, b; dataset d: rij; e: RIJ;",
                        "begin end;", "end.", "graph rij; begin node r; begin end; end."});
  ASSERT_EQ(parser->Errors(), QStringList());
  const TSourceTreeNode* var = TQvParser::FindPath(parser->ParseNodeList()->RootNode(), {snVar});
  // Plain variables are gathered in one list, while each dataset gets a graph_typed_var of its
  // own. The type RIJ becomes rij, the same text as the name of the second graph.
  EXPECT_EQ(Shape(var),
            "var[list[identifier[a] identifier[b]] typed_var_list[graph_typed_var[identifier[d] "
            "type_denoter[identifier[rij]]] graph_typed_var[identifier[e] "
            "type_denoter[identifier[rij]]]]]");
  EXPECT_EQ(parser->Graphs(), (QStringList{"g", "rij"}));
  EXPECT_EQ(var->Line(), 4);  // made when "begin" on line 4 was read
}

TEST(Parser, SyntaxErrors) {
  struct Case {
    QStringList source;
    QString error;
  };
  const Case cases[] = {
      {{}, "Error Line 0: syntax error"},
      {{""}, "Error Line 1: syntax error"},
      {{InNode("x := a = b = c")}, "Error Line 1: syntax error"},
      {{InNode("say x")}, "Error Line 1: syntax error"},
      {{InNode("while := 1")}, "Error Line 1: syntax error"},
      {{InNode("with := 1")}, "Error Line 1: syntax error"},
      {{InNode("exit")}, "Error Line 1: syntax error"},
      {{InNode("x := 2 ** 3")}, "Error Line 1: syntax error"},
      {{kOneLine, "extra"}, "Error Line 2: syntax error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.join('|').toStdString());
    auto parser = Parsed(c.source);
    EXPECT_EQ(parser->Errors(), QStringList{c.error});
  }
}

TEST(Parser, ErrorStopsAtFirstProblemAndKeepsTokensRead) {
  auto parser = Parsed({"model m;", "graph g;", "begin", "node n;", "begin x := ; end;", "end."});
  EXPECT_EQ(parser->Errors(), QStringList{"Error Line 5: syntax error"});
  // Six tokens come from the first two lines, four from "begin" and "node n;", and four from
  // "begin x := ;". Nothing after the semicolon that broke the parse is read.
  EXPECT_EQ(parser->Tokens().size(), 14);
  EXPECT_EQ(parser->Tokens().last(), "_SEMICOLON");
  // The partial tree stays, unnumbered.
  EXPECT_GT(parser->ParseNodeList()->Count(), 0);
}

TEST(Parser, DeepNestingOverflowsTheStack) {
  // Parentheses spread over lines of 100, each level one stack entry.
  auto nested = [](int depth) {
    QStringList lines{"model m; graph g; begin node n; begin x :="};
    // The last line takes the remainder: a depth of 250 gives lines of 100, 100 and 50.
    for (int i = 0; i < depth; i += 100) lines << QString(qMin(100, depth - i), '(');
    lines << "1";
    for (int i = 0; i < depth; i += 100) lines << QString(qMin(100, depth - i), ')');
    lines << "end; end.";
    return lines;
  };
  EXPECT_EQ(Parsed(nested(1000))->Errors(), QStringList());
  EXPECT_EQ(Parsed(nested(1100))->Errors(), QStringList{"Error Line 12: yyparse stack overflow"});
}

TEST(Parser, LexerFailureIsRecorded) {
  auto parser = Parsed({"model " + QString(255, 'm') + ";"});
  // The lexer signals this with an exception; Parse turns it into an entry in the error list,
  // without the "Error Line" prefix that syntax errors have.
  EXPECT_EQ(parser->Errors(), QStringList{"sourcecode: quote not properly ended"});
}

TEST(Parser, NulEndsTheSource) {
  // The NUL ends the input right after the closing dot, so the unbalanced text behind it cannot
  // cause an error.
  EXPECT_EQ(Parsed({kOneLine + QChar(0) + " junk ("})->Errors(), QStringList());
}

TEST(Parser, DuplicateNames) {
  struct Case {
    QStringList source;
    QString error;
  };
  // Names are compared without regard to case, G against g, and the message shows the lower-case
  // form. Variables and datasets of a node share one set of names, so var a clashes with dataset
  // a. The sets are kept per node: the last check below declares a in both n and o of graph h.
  const Case cases[] = {
      {{"model m; graph g; begin node n; begin end; end.",
        "graph G; begin node n; begin end; end."},
       "duplicate graph (g)"},
      {{"model m; graph g; begin node n; begin end; node N; begin end; end."},
       "duplicate node (n)"},
      {{"model m; graph g; begin node n; var a; dataset a: t; begin end; end."},
       "duplicate variable (a)"},
      {{"model m; graph g; begin node n; var a, b, A; begin end; end."},
       "duplicate variable (a)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error.toStdString());
    auto parser = Parsed(c.source);
    EXPECT_EQ(parser->Errors(), QStringList{c.error});
    // Not renumbered: the flat list is still in building order.
    EXPECT_NE(parser->ParseNodeList()->GetItem(0)->AText(), "file");
  }
  // The same node name in two graphs is fine.
  EXPECT_EQ(Parsed({"model m; graph g; begin node n; begin end; end.",
                    "graph h; begin node n; var a; begin end; node o; var a; begin end; end."})
                ->Errors(),
            QStringList());
}

TEST(Parser, ParsingAgainStartsFresh) {
  TQvParser parser;
  parser.Input() = QStringList{"model m;", "graph g; begin node n; begin end; end."};
  EXPECT_TRUE(parser.Parse());
  // One output line for each of the two source lines, since every line end here is skipped between
  // tokens.
  EXPECT_EQ(parser.Output().size(), 2);
  parser.Input() = QStringList{"model k; graph h; begin node n; begin x := 1 end; end."};
  EXPECT_TRUE(parser.Parse());
  EXPECT_EQ(parser.Graphs(), QStringList{"h"});
  EXPECT_EQ(parser.Tokens().first(), "_MODEL");
  // These are the 18 tokens of the second model alone; the token and graph lists are cleared on
  // each parse.
  EXPECT_EQ(parser.Tokens().size(), 18);
  EXPECT_EQ(parser.ParseNodeList()->GetItem(2)->AText(), "k");
  // Output is the exception to the fresh start: the two lines of the first parse stay and the
  // second adds one. A caller that wants the output of one parse must allow for this.
  EXPECT_EQ(parser.Output().size(), 3);  // the lines of both parses
  parser.Input() = QStringList{"model"};
  EXPECT_FALSE(parser.Parse());
  // The input ends after "model", so Parse returns false and the list holds just this one error.
  EXPECT_EQ(parser.Errors().size(), 1);
}

TEST(Parser, CallerCanTakeTheTree) {
  TSourceTreeNodes* taken = nullptr;
  {
    TQvParser parser;
    parser.Input() = QStringList{kOneLine};
    ASSERT_TRUE(parser.Parse());
    taken = parser.ParseNodeList();
    // Detaching the tree makes the caller its owner. Without this the parser would still hold the
    // pointer when it is destroyed at the end of the block, and the tree could not be used or
    // deleted afterwards.
    parser.SetParseNodeList(nullptr);
  }
  // Read after the parser is gone, with the same 23 nodes as in the numbering test.
  EXPECT_EQ(taken->Count(), 23);
  delete taken;
}
