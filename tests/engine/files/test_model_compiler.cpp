// The model compiler: which names it resolves to which index, and what it
// refuses to compile.
#include <gtest/gtest.h>

#include "FilesTestSupport.h"
#include "uModelCompiler.h"

namespace {

// The whole text has to convert to an int: "15" gives true, "naam" and an empty text give false.
// The resolving test tells by this whether a leaf holds an index put there by the compiler or
// still the name from the source.
bool IsNumber(const QString& text) {
  bool ok = false;
  text.toInt(&ok);
  return ok;
}

// What a declaration at a tree position is.
QString Declaration(TSourceTreeNodes* tree, int index) {
  // The index has to be a position in this tree, since the node is used without a null check.
  TSourceTreeNode* node = tree->GetItem(index);
  // An identifier's name is the text of its first child. A null identifier, or one without
  // children, gives an empty name, which shows up in the comparison as a bare "var " or "graph ".
  const auto nameOf = [](TSourceTreeNode* identifier) {
    return identifier && identifier->GetItem(0) ? identifier->GetItem(0)->AText() : QString();
  };
  // How deep the name lies depends on the declaration: a variable's index points at the identifier
  // itself, a dataset's at the node above it, and a graph's or node's at a node whose first child
  // is the header that holds the identifier.
  switch (node->NodeType()) {
    case snIdentifier: return QStringLiteral("var ") + nameOf(node);
    case snGraph_typed_var: return QStringLiteral("dataset ") + nameOf(node->GetItem(0));
    case snGraph: return QStringLiteral("graph ") + nameOf(node->GetItem(0)->GetItem(0));
    case snNode: return QStringLiteral("node ") + nameOf(node->GetItem(0)->GetItem(0));
    // Any other kind is given by its number, so a name resolved to the wrong sort of node fails
    // the comparison with a readable text.
    default: return QStringLiteral("kind %1").arg(int(node->NodeType()));
  }
}

TEST(ModelCompilerTest, NamesAreResolvedToTheIndexTheyReferTo) {
  // Start uses totaal, which is declared in node Einde, and Einde uses omschrijving, which is
  // declared in graph Regel. Names declared with capitals are expected back in lower case, and the
  // groups text below writes hoofd.start, so capitals do not matter between the two texts.
  const QStringList source = {
      "model Routes;",
      "graph Hoofd;",
      "begin",
      "  node Start;",
      "  var a, b;",
      "  dataset regels: Regel;",
      "  begin",
      "    ask a;",
      "    b := a + totaal;",
      "    regels[b].bedrag.waarde := 1;",
      "    b := regels[0].bedrag.waarde;",
      "    b := count(select(regels, regels.bedrag.waarde > 1), ^a);",
      "    b := Regel;",
      "    call Regel;",
      "    callnext Regel;",
      "    call Regel[b + 1];",
      "    runto Einde;",
      "    goto Einde;",
      "    toon(a, b);",
      "    lock",
      "  end;",
      "  node Einde;",
      "  var totaal;",
      "  begin",
      "    totaal := omschrijving",
      "  end;",
      "end.",
      "graph Regel;",
      "begin",
      "  node Bedrag;",
      "  var waarde, omschrijving;",
      "  begin",
      "    waarde := 0",
      "  end;",
      "end.",
  };
  TModelCompiler compiler;
  // Start asks a, so the groups text has to bind it: an asked variable without an interface is
  // refused, as the row "ask b" in the next test shows.
  ASSERT_TRUE(compiler.Compile(source, "group g node=hoofd.start\n  edit a\n")) << compiler.Errors().join('\n').toStdString();

  QStringList resolved, kept;
  // Under these parents an unresolved identifier is a declared name, a type or a header, not a
  // use, so it is left out of kept. The number test runs before this one, so a resolved name is
  // recorded whatever its parent is.
  const QList<TSourceTreeNodeType> declarationHolders = {snList, snGraph_typed_var, snType_denoter, snGraph_header,
                                                         snNode_header, snFile};
  TSourceTreeNodes* tree = compiler.Tree();
  // Tree positions follow the order of the source, which is why the two expected lists can be read
  // statement by statement.
  for (int i = 0; i < tree->Count(); ++i) {
    TSourceTreeNode* identifier = tree->GetItem(i);
    // The text of a name sits in a child that is itself of kind snIdentifier. Asking for exactly
    // one child picks the outer node and passes over that leaf, so a name is not counted twice.
    if (identifier->NodeType() != snIdentifier || identifier->Count() != 1) continue;
    const QString text = identifier->GetItem(0)->AText();
    if (IsNumber(text))
      resolved << Declaration(tree, text.toInt());
    else if (!declarationHolders.contains(identifier->Parent()->NodeType()))
      kept << text;
  }
  EXPECT_EQ(resolved, QStringList({
                          "var a",                                      // ask a
                          "var b", "var a", "var totaal",               // b := a + totaal (another node)
                          "dataset regels", "var b",                    // regels[b].bedrag.waarde := 1
                          "var b", "dataset regels",                    // b := regels[0].bedrag.waarde
                          "var b", "dataset regels", "dataset regels",  // b := count(select(...), ^a)
                          "var b", "graph regel",                       // b := Regel (a graph as value)
                          "graph regel", "graph regel",                 // call, callnext
                          "graph regel", "var b",                       // call Regel[b + 1]
                          "node einde", "node einde",                   // runto, goto
                          "var a", "var b",                             // toon(a, b)
                          "var totaal", "var omschrijving",             // a variable of another graph
                          "var waarde",
                      }));
  // Fields, functions, procedures and pointers stay names.
  EXPECT_EQ(kept, QStringList({"bedrag", "waarde", "bedrag", "waarde", "count", "select", "bedrag", "waarde", "a",
                               "toon"}));
  // The dataset variable's item names its type graph.
  TData* regels = compiler.Case()->GetGraphByName("hoofd", 0)->GetNode(0)->GetDataByName("regels");
  // Node 0 of hoofd is Start, the node that declares regels. The lookups take the names in lower
  // case.
  ASSERT_NE(regels, nullptr);
  EXPECT_EQ(regels->DatasetName(), QStringLiteral("regel"));
  EXPECT_EQ(regels->Description()->Name(), QStringLiteral("Dataset"));
}

TEST(ModelCompilerTest, WhatCannotBeRunIsRefused) {
  // A model whose node n declares a and b and asks a; node o of graph g
  // declares x; graph h has node k with y. %1 goes into node n.
  const QString model = QStringLiteral(
      "model m; graph g; begin node n; var a, b; dataset ds: h; begin ask a; %1 end; node o; var x; begin x := 1 end; "
      "end. graph h; begin node k; var y; begin y := 1 end; end.");
  const QString groups = QStringLiteral("group s node=g.n\n  edit a\n");
  // Rows with "b := 1" vary the groups text, the others the statement. Variable x lives in node o:
  // reading a variable of another node is allowed, but ask and assignment want one of node n
  // itself. Likewise k is a node of graph h, so a jump from g does not find it.
  const struct {
    QString statements;
    QString groups;
    QString error;
  } cases[] = {
      {"b := c", groups, "model:1: c: undeclared name"},
      {"goto nergens", groups, "goto nergens: no node of that name in graph g"},
      {"runto k", groups, "runto k: no node of that name in graph g"},
      {"call nergens", groups, "call nergens: no graph of that name"},
      {"ask x", groups, "ask x: no variable of that name in node n"},
      {"x := 1", groups, "x := ...: no variable of that name in node n"},
      {"ds.k.y := 1", groups, "an assignment target must be a variable or a dataset cell dataset[row].node.data"},
      {"b[1].k.y := 1", groups, "b[...]: no dataset variable of that name in node n"},
      {"begin b := 1 end", groups, "a begin ... end block directly inside a statement list cannot be run"},
      {"ask b", groups, "ask b: no group binds that variable"},
      {"b := 1", "group s node=g.n\n  label text=\"alleen\"\n", "groups:1: group s has no interface bound to data"},
      {"b := 1", "environment klant\ngroup s node=g.n\n  edit a\n", "the environments must include default"},
      {"b := 1", "group s node=g.n\n  knop a\n", "groups:2: unknown line: knop"},
      {"b := 1", "group s node=g.n\n  edit q\n", "no variable q in node g.n"},
      {"b := 1", "group s node=g.z\n  edit a\n", "group s needs node=graph.node of the model"},
      {"b := 1", "group s node=g.n\n  edit a wide=3\n", "unknown setting wide"},
      {"b := 1", "group s node=g.n\n  edit a text=\"open\n", "a quoted text is not closed"},
      {"b := 1", "type g.n.a Bestaatniet\ngroup s node=g.n\n  edit a\n", "no description Bestaatniet"},
      {"b := ", groups, "Error Line 1: syntax error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statements.toStdString() + " / " + c.groups.toStdString());
    // A new compiler for each row keeps the errors of one row out of the next.
    TModelCompiler compiler;
    EXPECT_FALSE(compiler.Compile({model.arg(c.statements)}, c.groups));
    // The expected text is a fragment, because the full message may say more and other errors may
    // stand beside it.
    EXPECT_TRUE(compiler.Errors().join('\n').contains(c.error)) << compiler.Errors().join('\n').toStdString();
  }
}

TEST(ModelCompilerTest, DamagedSourceIsNamedInPlainWords) {
  const QString longName(300, QLatin1Char('n'));
  const QString groups = QStringLiteral("group s node=g.n\n  edit a\n");
  const struct {
    QStringList source;
    QString groups;
    QString error;
  } cases[] = {
      {{"model m; graph g; begin node n; var a; begin", "  a := 'open", "  ; ask a end; end."},
       groups,
       "model:2: string not closed: the text that starts on this line has no closing quote"},
      {{"model m; graph g; begin node n; var a, " + longName + "; begin ask a end; end."},
       groups,
       "model:1: a name or number of 300 characters; at most 254 are allowed"},
      {{"model m; graph g; begin node n; var a; begin ask a end; end."},
       "group s node=g.n\n  edit " + QString(10000000, QLatin1Char('x')) + "\n",
       "groups:2: no variable " + QString(80, QLatin1Char('x')) + "... in node g.n"},
  };
  for (const auto& c : cases) {
    TModelCompiler compiler;
    EXPECT_FALSE(compiler.Compile(c.source, c.groups));
    // Calling first() on an empty list is not allowed, so this has to stop the test before the
    // next check.
    ASSERT_FALSE(compiler.Errors().isEmpty());
    // The first error has to match in full here. The failure output is cut to 2000 characters,
    // because an uncut message could carry the ten-million-character name.
    EXPECT_EQ(compiler.Errors().first(), c.error) << compiler.Errors().join('\n').left(2000).toStdString();
    // With the name cut to 80 characters the last row's message is 117 characters long, well under
    // this bound; a message that repeated the whole name would break it.
    EXPECT_LT(compiler.Errors().join('\n').size(), 1000);
  }

  // A literal longer than the scanner keeps is compiled as before, with a
  // warning naming its line.
  const QString text(300, QLatin1Char('t'));
  TModelCompiler compiler;
  // Unlike a name of 300 characters, which is refused above, a text of 300 characters lets Compile
  // return true.
  ASSERT_TRUE(compiler.Compile({"model m; graph g; begin node n; var a; begin", "  a := '" + text + "';",
                                "  ask a end; end."},
                               groups))
      << compiler.Errors().join('\n').toStdString();
  EXPECT_EQ(compiler.Warnings(), QStringList{"model:2: warning: a text of 300 characters is cut to 255"});
}

TEST(ModelCompilerTest, DeclarationsThatCannotBeRunAreRefused) {
  // In the last row n reads x, which it does not declare itself. One other node with an x would
  // settle it, as totaal does in the first test; here both o and p declare one, so the name is
  // ambiguous.
  const struct {
    QString source;
    QString error;
  } cases[] = {
      {"model m; graph g; begin node n; var a; dataset h: h; begin ask a end; end. graph h; begin node k; begin "
       "end; end.",
       "dataset variable h is named like a graph"},
      {"model m; graph g; begin node n; var a; dataset d: nergens; begin ask a end; end.",
       "dataset variable d is of type nergens, which is no graph of the model"},
      {"model m; graph g; begin node n; var a; begin ask a; a := x end; node o; var x; begin end; node p; var x; "
       "begin end; end.",
       "x is declared in several nodes of graph g"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source.toStdString());
    TModelCompiler compiler;
    EXPECT_FALSE(compiler.Compile({c.source}, "group s node=g.n\n  edit a\n"));
    EXPECT_TRUE(compiler.Errors().join('\n').contains(c.error)) << compiler.Errors().join('\n').toStdString();
  }
}

TEST(ModelCompilerTest, GroupsTextDeclaresTheEnvironmentAndTheScreens) {
  // Each line starts with a keyword, and the indented lines after a group are its interfaces.
  // Quotes keep spaces and commas inside one value, so "Groen, fris" stays a single enumeration
  // value. The node is written G.N here and g.n in the model.
  const QString groups = QStringLiteral(
      "version 2.3\n"
      "environment default klant\n"
      "style Koptekst font=verdana size=14 bold\n"
      "enumeration kleur r=Rood g=\"Groen, fris\"\n"
      "description Kleur SetOfString enumeration=kleur notnull\n"
      "type g.n.a Kleur\n"
      "group s node=G.N description=\"Kies ^a\" indent=2 screen=addbottom\n"
      "  label text=\"Kleur\" style=Koptekst environments=klant\n"
      "  radiogroup a left=5 top=6 width=7 height=8 hint=\"kies\" source=\"::datatype::=h\" elements=k.y=k.y\n"
      "  fixed b component=zavcomm source=subject rw=write\n");
  TModelCompiler compiler;
  ASSERT_TRUE(compiler.Compile({"model m; graph g; begin node n; var a, b; begin ask a end; end. graph h; begin node "
                                "k; var y; begin y := 1 end; end."},
                               groups))
      << compiler.Errors().join('\n').toStdString();
  EXPECT_EQ(compiler.Case()->Version(), QStringLiteral("2.3"));
  EXPECT_EQ(compiler.Groups()->Environmentlist(), QStringList({"default", "klant"}));
  TStateIOStream* stream = compiler.Stream();
  // One style is declared but three are present: the other two come first, so the declared one is
  // at position 2. The enumerations below work the same way, with one entry ahead of kleur.
  ASSERT_EQ(stream->Styles().size(), 3);
  EXPECT_EQ(stream->Styles()[2]->FontName(), QStringLiteral("verdana"));
  EXPECT_TRUE(stream->Styles()[2]->Bold());
  ASSERT_EQ(stream->Enumerations().size(), 2);
  EXPECT_EQ(stream->Enumerations()[1]->GetValue(1), QStringLiteral("Groen, fris"));
  // This lookup goes by index, not by position. The eight standard descriptions, Number to
  // Dataset, take 1 to 8, so the first one of the model's own gets 9.
  auto kleur = stream->GetDataDescriptionByIndex(9);
  ASSERT_NE(kleur, nullptr);
  EXPECT_EQ(kleur->Name(), QStringLiteral("Kleur"));
  // Indexes count from 1: kleur is at position 1 of the enumerations and has index 2.
  EXPECT_EQ(kleur->EnumerationIndex(), 2);
  EXPECT_TRUE(kleur->NotNull());

  TGroup* group = compiler.Groups()->GetGroup(0);
  EXPECT_EQ(group->Description(), QStringLiteral("Kies ^a"));
  EXPECT_EQ(group->MenuIndent(), 2);
  EXPECT_EQ(group->Screenmode(), smAddBottom);
  // The types form a bit set. The label and the radiogroup set the same itWin32 bit, and the fixed
  // interface adds itFixed.
  EXPECT_EQ(group->IntInterfaceTypes(), (1 << itWin32) | (1 << itFixed));
  // Of the three interfaces the label has no data behind it and does not count.
  EXPECT_EQ(group->DataInterfaceCount(), 2);
  auto* label = dynamic_cast<TUIInterface*>(group->GetInterface(0));
  EXPECT_EQ(label->Style()->Caption(), QStringLiteral("Koptekst"));
  EXPECT_EQ(label->Environmentlist(), QStringList{"klant"});
  auto* radio = dynamic_cast<TUIInterface*>(group->GetInterface(1));
  // The type line gives g.n.a the stream's own description object, so the pointers are equal and
  // not just the names.
  EXPECT_EQ(radio->Data()->Description(), kleur.get());
  EXPECT_EQ(QStringList({QString::number(radio->Left()), QString::number(radio->Top()), QString::number(radio->Width()),
                         QString::number(radio->Height())}),
            QStringList({"5", "6", "7", "8"}));
  // A value runs past an equals sign of its own, both inside quotes here and without them in
  // elements=k.y=k.y.
  EXPECT_EQ(radio->Bron(), QStringLiteral("::datatype::=h"));
  EXPECT_EQ(radio->Elements(), QStringLiteral("k.y=k.y"));
  // An interface without an environments setting belongs to default; the label's setting replaced
  // that with klant.
  EXPECT_EQ(radio->Environmentlist(), QStringList{"default"});
  TInterface* fixed = group->GetInterface(2);
  EXPECT_EQ(fixed->ClassName(), QStringLiteral("TFixedInterface"));
  EXPECT_EQ(fixed->InterfaceComp(), QStringLiteral("zavcomm"));
  EXPECT_EQ(fixed->RWType(), rwWrite);
  // Interfaces are numbered from 1 in the order of their lines, so position 2 has index 3.
  EXPECT_EQ(fixed->Index(), 3);
}

}  // namespace
