/*
 * Turns a model's source text and a separate groups text into a case with screen groups, ready to
 * be saved. Compile parses the source into a tree, lists the graphs, nodes and variables found
 * there, and replaces names in statements by tree indexes. The same indexes later identify the
 * case's objects, which is how statements, data and interfaces meet. The groups text is read after
 * that, first for declarations and then for groups, with the case built in between. Problems are
 * collected in FErrors, and Compile stops at set points when that list is not empty.
 */
#include "uModelCompiler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "uQvParser.h"
#include "uScriptedGenerator.h"

namespace {

// One word of a groups-text line: a bare or quoted value, or key=value.
struct TToken {
  QString Key;  // empty for a plain word
  QString Value;
};

// Number counts from 1 and includes blank and comment lines, so a message shows the line as an
// editor does, although such lines are dropped from the list.
struct TLine {
  int Number = 0;
  QList<TToken> Tokens;
};

// A value may hold "=" (elements=node.field=node.field); a key or a plain
// word ends at it.
QString ReadWord(const QString& text, qsizetype& i, bool& ok, bool stopAtEquals) {
  QString word;
  // A quoted word may hold blanks, # and =. On return i stands just behind the closing quote.
  if (i < text.size() && text.at(i) == QLatin1Char('"')) {
    ++i;
    for (;;) {
      if (i >= text.size()) {
        ok = false;
        return word;
      }
      const QChar c = text.at(i++);
      if (c == QLatin1Char('"')) {
        // Two quotes in a row stand for one quote in the text, a single one closes it: "Say
        // ""hi""" gives Say "hi".
        if (i < text.size() && text.at(i) == QLatin1Char('"')) {
          word += c;
          ++i;
          continue;
        }
        break;
      }
      word += c;
    }
    return word;
  }
  // A bare word ends at a blank. With stopAtEquals it also ends before an equals sign, which stays
  // unread so that Tokenize can see it. The text key= value gives an empty value and a separate
  // word.
  while (i < text.size() && !text.at(i).isSpace() && !(stopAtEquals && text.at(i) == QLatin1Char('=')))
    word += text.at(i++);
  return word;
}

// Cuts one line into tokens; false for an unterminated quote.
bool Tokenize(const QString& line, QList<TToken>& tokens) {
  qsizetype i = 0;
  for (;;) {
    while (i < line.size() && line.at(i).isSpace()) ++i;
    // A # starts a comment where a token could begin; inside a word, as in a#b, it is ordinary
    // text.
    if (i >= line.size() || line.at(i) == QLatin1Char('#')) return true;
    bool ok = true;
    // Noted before ReadWord strips the quotes: a quoted text stays a plain word even with an
    // equals sign right behind it.
    const bool quoted = line.at(i) == QLatin1Char('"');
    QString first = ReadWord(line, i, ok, true);
    if (!ok) return false;
    if (!quoted && i < line.size() && line.at(i) == QLatin1Char('=')) {
      ++i;
      QString value = ReadWord(line, i, ok, false);
      if (!ok) return false;
      tokens.append({first, value});
    } else {
      tokens.append({QString(), first});
    }
  }
}

// Accepts a whole number that fits an int; for other text it returns false and value becomes 0.
bool ToInt(const QString& text, int& value) {
  bool ok = false;
  value = text.toInt(&ok);
  return ok;
}

}  // namespace

TModelCompiler::TModelCompiler() { Reset(); }
TModelCompiler::~TModelCompiler() {
  // The case refers to the groups' interfaces and the stream's descriptions:
  // free it first.
  FCase.reset();
  FGroups.reset();
}

// Brings the compiler back to an empty state, so that one object can compile several models in
// turn. FWarnings is left as it is; Compile clears that list itself.
void TModelCompiler::Reset() {
  FErrors.clear();
  FSource.clear();
  // The old case goes before the groups and the stream it refers to are replaced, the same order
  // as in the destructor.
  FCase.reset();
  FGroups = std::make_unique<TmodGroups>();
  FStream = std::make_unique<TStateIOStream>();
  FTree.reset();
  FCase = std::make_unique<TDataCase>();
  // These lists hold pointers into the old tree and case, so they must be emptied together with
  // them.
  FGraphs.clear();
  FNodes.clear();
  FAsked.clear();
  FModelName.clear();
  FVersion = QStringLiteral("1.0");
  FDescriptionsByName.clear();
  FEnumerationsByName.clear();
  FVariableTypes.clear();
}

namespace {

// A message quotes names from the input: a run of 80 characters without a
// blank is enough to recognise one, and a damaged file may hold megabytes.
QString Shortened(const QString& Message) {
  // The counter runs since the last blank. A word of 100 characters keeps its first 80, gets three
  // dots at the 81st and loses the rest; the next blank sets the counter to 0 and copying resumes.
  constexpr int kMaxWord = 80;
  QString result;
  int run = 0;
  for (const QChar c : Message) {
    run = c.isSpace() ? 0 : run + 1;
    if (run <= kMaxWord)
      result.append(c);
    else if (run == kMaxWord + 1)
      result.append(QStringLiteral("..."));
  }
  return result;
}

// The characters of the scanner's names and numbers.
bool IsWordChar(QChar c) {
  // ASCII ranges: an accented letter is no word character here and ends the run that
  // CheckSourceText measures.
  const char16_t u = c.unicode();
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

}  // namespace

void TModelCompiler::Error(TSourceTreeNode* At, const QString& Message) {
  int line = 0;
  for (TSourceTreeNode* n = At; n && line == 0; n = n->Parent()) line = n->Line();
  FErrors.append(QStringLiteral("%1:%2: %3").arg(FSourceName).arg(line).arg(Shortened(Message)));
}

void TModelCompiler::GroupsError(int Line, const QString& Message) {
  FErrors.append(QStringLiteral("%1:%2: %3").arg(FGroupsName).arg(Line).arg(Shortened(Message)));
}

bool TModelCompiler::CompileFiles(const QString& SourceFile, const QString& GroupsFile) {
  const auto read = [this](const QString& name, QString& text) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
      FErrors.append(QStringLiteral("%1: %2").arg(name, file.errorString()));
      return false;
    }
    text = QString::fromUtf8(file.readAll());
    return true;
  };
  QString source, groups;
  // Clears old errors before reading. Compile resets again, which loses nothing, as it is reached
  // only when both reads succeeded.
  Reset();
  if (!read(SourceFile, source) || !read(GroupsFile, groups)) return false;
  // A file with the lines a and b, both ended by CR LF, gives a list of two. Without the chop the
  // split would add an empty third line.
  source.remove(QLatin1Char('\r'));
  if (source.endsWith(QLatin1Char('\n'))) source.chop(1);
  return Compile(source.split(QLatin1Char('\n')), groups, SourceFile, GroupsFile);
}

// Runs the stages in the order in which they depend on each other. Parse errors end it at once,
// since there is no usable tree to go on with; declaration and name errors are gathered first, so
// that one run can show several.
bool TModelCompiler::Compile(const QStringList& Source, const QString& GroupsText, const QString& SourceName,
                             const QString& GroupsName) {
  Reset();
  FWarnings.clear();
  FSourceName = SourceName;
  FGroupsName = GroupsName;
  FSource = Source;
  if (!ParseSource()) return false;
  CollectDeclarations();
  CheckDeclarations();
  ResolveNames();
  if (!FErrors.isEmpty()) return false;
  // The standard styles, descriptions and enumeration must be in the stream first, because the
  // groups text refers to them by name.
  BuildEnvironment();
  ReadGroupsText(GroupsText);
  if (!FErrors.isEmpty()) return false;
  CheckAskTargets();
  return FErrors.isEmpty();
}

// Writes the result of the last Compile. Call it after Compile returned true: after a failed run
// the tree may be null or the case empty.
void TModelCompiler::Save(const QString& FileName) {
  // completeBaseName cuts off the last suffix alone: for out/a.b.mdl the module name is a.b and
  // the directory is the absolute path of out.
  const QFileInfo info(FileName);
  FStream->SetDirectory(info.absolutePath());
  FStream->SetModuleName(info.completeBaseName());
  FStream->SetIsWorkFlow(info.suffix() == QLatin1String("mdlwf"));
  // A picture of an earlier compilation is replaced, not kept.
  for (int g = 0; g < FGroups->GroupCount(); ++g)
    for (int i = 0; i < FGroups->GetGroup(g)->InterfaceCount(); ++i)
      if (auto* ui = dynamic_cast<TUIInterface*>(FGroups->GetGroup(g)->GetInterface(i)); ui && ui->Media())
        QFile::remove(FStream->MediaFileName(ui->MediaName(), ui->MediaType()));
  FStream->SaveModel(FSource, FTree.get(), FCase.get(), FGroups.get());
}

// --- Source ---------------------------------------------------------------------

bool TModelCompiler::CheckSourceText() {
  // The scanner's own limits: a token's text holds 254 characters, a text
  // literal's value 255.
  constexpr int kMaxToken = 254;
  constexpr int kMaxLiteral = 255;
  // Both flags live across lines, because a comment or a text may run over several. At most one of
  // them is true at a time.
  bool inComment = false;
  bool inString = false;
  int stringLine = 0;
  // Length of the value, not of its spelling: 'it''s' counts 4 characters, and a line break inside
  // the text adds 1.
  int literalLength = 0;
  for (int l = 0; l < FSource.size(); ++l) {
    const QString& text = FSource[l];
    const int lineNo = l + 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text[i];
      if (inComment) {
        if (c == QLatin1Char('}')) inComment = false;
      } else if (inString) {
        if (c == QLatin1Char('\'')) {
          if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\'')) {
            ++i;
            ++literalLength;
          } else {
            inString = false;
            if (literalLength > kMaxLiteral)
              FWarnings.append(QStringLiteral("%1:%2: warning: a text of %3 characters is cut to %4")
                                   .arg(FSourceName)
                                   .arg(stringLine)
                                   .arg(literalLength)
                                   .arg(kMaxLiteral));
          }
        } else {
          ++literalLength;
        }
      } else if (c == QLatin1Char('{')) {
        inComment = true;
      } else if (c == QLatin1Char('\'')) {
        inString = true;
        // Kept from the opening quote, so that a message names the line where the text starts and
        // not the last line of the source.
        stringLine = lineNo;
        literalLength = 0;
      } else if (IsWordChar(c)) {
        // Measures the whole run at once. A name of 3 characters at position 4 gives end 7; i
        // becomes 6 and the loop steps on to 7.
        qsizetype end = i;
        while (end < text.size() && IsWordChar(text[end])) ++end;
        if (end - i > kMaxToken) {
          FErrors.append(QStringLiteral("%1:%2: a name or number of %3 characters; at most %4 are allowed")
                             .arg(FSourceName)
                             .arg(lineNo)
                             .arg(end - i)
                             .arg(kMaxToken));
          return false;
        }
        i = end - 1;
      }
    }
    if (inString) ++literalLength;  // the line break belongs to the text
  }
  if (inString) {
    FErrors.append(QStringLiteral("%1:%2: string not closed: the text that starts on this line has no closing quote")
                       .arg(FSourceName)
                       .arg(stringLine));
    return false;
  }
  return true;
}

// Fills FTree from FSource; on false the reason is in FErrors. The text check comes before the
// parser, which therefore gets no unclosed text and no word above the length limit.
bool TModelCompiler::ParseSource() {
  if (!CheckSourceText()) return false;
  TQvParser parser;
  parser.Input() = FSource;
  const bool parsed = parser.Parse();
  // The tree is taken over before the result is looked at, and the parser's pointer is then
  // cleared, so that FTree is the one owner even when parsing failed.
  FTree.reset(parser.ParseNodeList());
  parser.SetParseNodeList(nullptr);
  if (!parsed) {
    for (const QString& error : parser.Errors()) FErrors.append(QStringLiteral("%1: %2").arg(FSourceName, error));
    return false;
  }
  // CollectDeclarations reads the root without testing it, so a parse that yields no root must end
  // here.
  if (!FTree->RootNode()) {
    FErrors.append(QStringLiteral("%1: the model is empty").arg(FSourceName));
    return false;
  }
  return true;
}

// An identifier's text sits in its first child. Null, or a node of another type, gives null, so
// callers can pass on a child without testing it first.
TSourceTreeNode* TModelCompiler::Leaf(TSourceTreeNode* Identifier) {
  if (!Identifier || Identifier->NodeType() != snIdentifier) return nullptr;
  return Identifier->GetItem(0);
}

// Overwrites a name with the index of its declaration: a use of age, declared at index 57, then
// reads 57. The name is lost at that place, so callers read it before this call.
void TModelCompiler::SetLeaf(TSourceTreeNode* Identifier, int Index) {
  if (TSourceTreeNode* leaf = Leaf(Identifier)) leaf->SetAText(QString::number(Index));
}

// Copies graphs, nodes and variables from the tree into FGraphs and FNodes, which later lookups
// search instead of the tree. A name that is missing in the tree becomes an empty text, not an
// error.
void TModelCompiler::CollectDeclarations() {
  TSourceTreeNode* root = FTree->RootNode();
  FModelName = Leaf(root->GetItem(0)) ? Leaf(root->GetItem(0))->AText() : QString();
  TSourceTreeNode* graphlist = root->GetItem(1);
  if (!graphlist) return;
  for (TSourceTreeNode* graph : graphlist->ChildList()) {
    if (graph->NodeType() != snGraph) continue;
    TGraphInfo info;
    info.Tree = graph;
    info.Name = Leaf(graph->GetItem(0) ? graph->GetItem(0)->GetItem(0) : nullptr)
                    ? Leaf(graph->GetItem(0)->GetItem(0))->AText()
                    : QString();
    // The place this graph will get in FGraphs, read before the append at the end of the loop. It
    // is not the tree index.
    const int graphPosition = int(FGraphs.size());
    TSourceTreeNode* nodelist = graph->GetItem(1);
    if (nodelist && nodelist->NodeType() == snNodelist) {
      for (TSourceTreeNode* node : nodelist->ChildList()) {
        if (node->NodeType() != snNode) continue;
        TNodeInfo n;
        n.Tree = node;
        n.Graph = graphPosition;
        TSourceTreeNode* header = node->GetItem(0);
        n.Name = header && Leaf(header->GetItem(0)) ? Leaf(header->GetItem(0))->AText() : QString();
        for (TSourceTreeNode* child : node->ChildList()) {
          if (child->NodeType() == snStatements) n.Statements = child;
          if (child->NodeType() != snVar) continue;
          for (TSourceTreeNode* part : child->ChildList()) {
            if (part->NodeType() == snList) {
              // Plain variables are known by the index of their identifier, dataset variables
              // below by the index of the whole typed declaration. CheckAskTargets needs this
              // difference to get a name back.
              for (TSourceTreeNode* identifier : part->ChildList())
                if (Leaf(identifier))
                  n.Variables.append({Leaf(identifier)->AText(), identifier->Index(), false, QString(),
                                      identifier->Line()});
            } else if (part->NodeType() == snTyped_var_list) {
              for (TSourceTreeNode* typed : part->ChildList()) {
                TSourceTreeNode* name = Leaf(typed->GetItem(0));
                TSourceTreeNode* type = typed->GetItem(1) ? Leaf(typed->GetItem(1)->GetItem(0)) : nullptr;
                if (name)
                  n.Variables.append(
                      {name->AText(), typed->Index(), true, type ? type->AText() : QString(), typed->Line()});
              }
            }
          }
        }
        // The size before the append is the position of the new node: with 5 nodes in the list it
        // becomes number 5.
        info.Nodes.append(int(FNodes.size()));
        FNodes.append(n);
      }
    }
    FGraphs.append(info);
  }
}

// Tests dataset variables alone, as plain ones have no type graph. It runs after the whole model
// is collected, so a type may name a graph that is declared later.
void TModelCompiler::CheckDeclarations() {
  for (const TNodeInfo& node : FNodes) {
    for (const TVariable& variable : node.Variables) {
      if (!variable.IsDataset) continue;
      TSourceTreeNode* at = FTree->GetItem(variable.Index);
      if (GraphIndexByName(variable.Name) != -1)
        Error(at, QStringLiteral("dataset variable %1 is named like a graph").arg(variable.Name));
      if (GraphIndexByName(variable.TypeGraph) == -1)
        Error(at, QStringLiteral("dataset variable %1 is of type %2, which is no graph of the model")
                      .arg(variable.Name, variable.TypeGraph));
    }
  }
}

// Returns the graph's tree index, not its position in FGraphs, or -1 when absent. Letter case is
// ignored and the first match wins.
int TModelCompiler::GraphIndexByName(const QString& Name) const {
  for (const TGraphInfo& graph : FGraphs)
    if (graph.Name.compare(Name, Qt::CaseInsensitive) == 0) return graph.Tree->Index();
  return -1;
}

// Graph is a position in FGraphs, while the result is a tree index or -1. The search stays inside
// that graph, so nodes of different graphs may share a name.
int TModelCompiler::NodeIndexByName(const QString& Name, int Graph) const {
  for (int position : FGraphs[Graph].Nodes)
    if (FNodes[position].Name.compare(Name, Qt::CaseInsensitive) == 0) return FNodes[position].Tree->Index();
  return -1;
}

// Compares with letter case. The pointer leads into FNodes and stays valid until that list
// changes.
const TModelCompiler::TVariable* TModelCompiler::OwnVariable(const QString& Name, int Node) const {
  for (const TVariable& variable : FNodes[Node].Variables)
    if (variable.Name == Name) return &variable;
  return nullptr;
}

// Null means either not found or ambiguous. In the second case an error has been added, which is
// how ResolveDesignator tells them apart.
const TModelCompiler::TVariable* TModelCompiler::FindVariable(const QString& Name, int Node, TSourceTreeNode* At) {
  if (const TVariable* own = OwnVariable(Name, Node)) return own;
  // Then the node's graph, then the whole model; a name declared twice at
  // the level where it is found is ambiguous.
  const auto search = [&](const QList<int>& nodes) -> std::pair<const TVariable*, int> {
    const TVariable* found = nullptr;
    int count = 0;
    for (int n : nodes)
      if (const TVariable* v = OwnVariable(Name, n)) {
        if (!found) found = v;
        ++count;
      }
    return {found, count};
  };
  // If age is declared in nodes 1 and 2 of a graph and used in node 3, the count is 2 and the use
  // is an error. Used in node 1 it means that node's own age, found above.
  auto [inGraph, graphCount] = search(FGraphs[FNodes[Node].Graph].Nodes);
  if (graphCount > 1) {
    Error(At, QStringLiteral("%1 is declared in several nodes of graph %2").arg(Name, FGraphs[FNodes[Node].Graph].Name));
    return nullptr;
  }
  if (inGraph) return inGraph;
  QList<int> all;
  for (int i = 0; i < FNodes.size(); ++i) all.append(i);
  auto [inModel, modelCount] = search(all);
  if (modelCount > 1) {
    Error(At, QStringLiteral("%1 is declared in several graphs").arg(Name));
    return nullptr;
  }
  return inModel;
}

void TModelCompiler::ResolveNames() {
  for (int n = 0; n < FNodes.size(); ++n) {
    // A node without statements is reported, and the loop goes on to check the other nodes.
    if (!FNodes[n].Statements) {
      Error(FNodes[n].Tree, QStringLiteral("node %1 has no statements").arg(FNodes[n].Name));
      continue;
    }
    for (TSourceTreeNode* statement : FNodes[n].Statements->ChildList()) ResolveStatement(statement, n);
  }
}

// Replaces the names in one statement by tree indexes and goes down into nested statements. Node
// is a position in FNodes; it decides which variables are in reach and in which graph a goto looks
// for its target.
void TModelCompiler::ResolveStatement(TSourceTreeNode* Statement, int Node) {
  // An empty statement is a leaf that carries the kind of its holder.
  if (Statement->Count() == 0) return;
  const int graph = FNodes[Node].Graph;
  switch (Statement->NodeType()) {
    case snStatements:
      // A list directly under another list is a block written on its own. A list under an if, else
      // or repeat has a different parent and passes.
      if (Statement->Parent() && Statement->Parent()->NodeType() == snStatements) {
        Error(Statement, QStringLiteral("a begin ... end block directly inside a statement list cannot be run"));
        return;
      }
      for (TSourceTreeNode* child : Statement->ChildList()) ResolveStatement(child, Node);
      return;
    // The flow node below says how the target is meant: goto and runto name a node of the same
    // graph, the calls and iterate name a graph.
    case snGoto_statement: {
      TSourceTreeNode* flow = Statement->GetItem(0);
      if (!flow) return;
      TSourceTreeNode* target = flow->GetItem(0);
      switch (flow->NodeType()) {
        case snJump:
        case snProceed: {
          const QString name = Leaf(target) ? Leaf(target)->AText() : QString();
          const int index = NodeIndexByName(name, graph);
          if (index == -1)
            Error(Statement, QStringLiteral("%1 %2: no node of that name in graph %3")
                                 .arg(flow->NodeType() == snJump ? QStringLiteral("goto") : QStringLiteral("runto"),
                                      name, FGraphs[graph].Name));
          else
            SetLeaf(target, index);
          return;
        }
        case snCall:
        case snCallNext:
        case snIterate: {
          // Iterate wraps its target one level deeper, with the graph's identifier as child 0 and
          // an expression as child 1. For the other calls the target is the identifier itself.
          TSourceTreeNode* identifier = flow->NodeType() == snIterate && target ? target->GetItem(0) : target;
          const QString name = Leaf(identifier) ? Leaf(identifier)->AText() : QString();
          const int index = GraphIndexByName(name);
          if (index == -1)
            Error(Statement, QStringLiteral("call %1: no graph of that name").arg(name));
          else
            SetLeaf(identifier, index);
          if (flow->NodeType() == snIterate && target && target->GetItem(1)) ResolveExpression(target->GetItem(1), Node);
          return;
        }
        default:
          return;
      }
    }
    case snIO_statement: {
      TSourceTreeNode* identifier = Statement->GetItem(0) ? Statement->GetItem(0)->GetItem(0) : nullptr;
      const QString name = Leaf(identifier) ? Leaf(identifier)->AText() : QString();
      // An ask works on the node's own variables, hence not the wider search of FindVariable.
      const TVariable* variable = OwnVariable(name, Node);
      if (!variable) {
        Error(Statement, QStringLiteral("ask %1: no variable of that name in node %2").arg(name, FNodes[Node].Name));
        return;
      }
      SetLeaf(identifier, variable->Index);
      // Kept for CheckAskTargets, because whether a group binds the variable is known only after
      // the groups text is read.
      FAsked.append({variable->Index, Statement});
      return;
    }
    case snAssignment_statement:
      // The left side must belong to this node; the right side may also read variables of other
      // nodes.
      if (Statement->GetItem(0)) ResolveTarget(Statement->GetItem(0), Node);
      if (Statement->GetItem(1)) ResolveExpression(Statement->GetItem(1), Node);
      return;
    case snRepeat_statement:
      // Here the body is child 0 and the condition child 1, the reverse of the if statement below.
      if (Statement->GetItem(0)) ResolveStatement(Statement->GetItem(0), Node);
      if (Statement->GetItem(1)) ResolveExpression(Statement->GetItem(1), Node);
      return;
    case snIf_statement:
      if (Statement->GetItem(0)) ResolveExpression(Statement->GetItem(0), Node);
      for (int i = 1; i < Statement->Count(); ++i) ResolveStatement(Statement->GetItem(i), Node);
      return;
    case snElse_statement:
      if (Statement->GetItem(0)) ResolveStatement(Statement->GetItem(0), Node);
      return;
    case snExternal_procedure:
      // The procedure's name stays a name; its arguments are expressions.
      if (TSourceTreeNode* parameters = Statement->GetItem(1))
        for (TSourceTreeNode* argument : parameters->ChildList()) ResolveExpression(argument, Node);
      return;
    default:
      return;  // a bare procedure name, or anything the interpreter passes over
  }
}

void TModelCompiler::ResolveTarget(TSourceTreeNode* Target, int Node) {
  // A plain variable of the node, or a cell of one of its datasets written
  // as dataset[row].node.data.
  if (Target->NodeType() == snVariable_access) {
    TSourceTreeNode* identifier = Target->GetItem(0);
    const QString name = Leaf(identifier) ? Leaf(identifier)->AText() : QString();
    const TVariable* variable = OwnVariable(name, Node);
    if (!variable)
      Error(Target, QStringLiteral("%1 := ...: no variable of that name in node %2").arg(name, FNodes[Node].Name));
    else
      SetLeaf(identifier, variable->Index);
    return;
  }
  // For d[1].n.x the outermost node is the field x, inside it the field n, then the indexed d[1],
  // then the access to d. A step of another kind turns the pointer to null, and the single test
  // below catches it.
  TSourceTreeNode* outer = Target;
  TSourceTreeNode* inner = outer->NodeType() == snField_designator ? outer->GetItem(0) : nullptr;
  TSourceTreeNode* indexed = inner && inner->NodeType() == snField_designator ? inner->GetItem(0) : nullptr;
  TSourceTreeNode* access = indexed && indexed->NodeType() == snIndexed_variable ? indexed->GetItem(0) : nullptr;
  if (!access || access->NodeType() != snVariable_access) {
    Error(Target, QStringLiteral("an assignment target must be a variable or a dataset cell dataset[row].node.data"));
    return;
  }
  TSourceTreeNode* identifier = access->GetItem(0);
  const QString name = Leaf(identifier) ? Leaf(identifier)->AText() : QString();
  const TVariable* variable = OwnVariable(name, Node);
  if (!variable || !variable->IsDataset) {
    Error(Target, QStringLiteral("%1[...]: no dataset variable of that name in node %2").arg(name, FNodes[Node].Name));
    return;
  }
  SetLeaf(identifier, variable->Index);
  if (indexed->GetItem(1)) ResolveExpression(indexed->GetItem(1), Node);
}

// Follows the first child down to the leftmost name and resolves row expressions on the way.
void TModelCompiler::ResolveDesignator(TSourceTreeNode* Designator, int Node) {
  switch (Designator->NodeType()) {
    case snVariable_access: {
      TSourceTreeNode* identifier = Designator->GetItem(0);
      TSourceTreeNode* leaf = Leaf(identifier);
      if (!leaf) return;
      const QString name = leaf->AText();
      // FindVariable returns null in two cases. If the error list has grown, the name was
      // ambiguous, and a second message about an undeclared name must not follow.
      const int errors = int(FErrors.size());
      if (const TVariable* variable = FindVariable(name, Node, Designator)) {
        SetLeaf(identifier, variable->Index);
        return;
      }
      if (FErrors.size() > errors) return;  // ambiguous, already reported
      // A variable hides a graph of the same name, as the graph is tried last.
      const int graph = GraphIndexByName(name);
      if (graph != -1)
        SetLeaf(identifier, graph);
      else
        Error(Designator, QStringLiteral("%1: undeclared name").arg(name));
      return;
    }
    case snIndexed_variable:
      if (Designator->GetItem(0)) ResolveDesignator(Designator->GetItem(0), Node);
      if (Designator->GetItem(1)) ResolveExpression(Designator->GetItem(1), Node);
      return;
    case snField_designator:
      // Only the leftmost name is a variable; field names stay names.
      if (Designator->GetItem(0)) ResolveDesignator(Designator->GetItem(0), Node);
      return;
    // Other kinds go back to ResolveExpression. That cannot loop, since it sends here just the
    // three kinds handled above.
    default:
      ResolveExpression(Designator, Node);
      return;
  }
}

void TModelCompiler::ResolveExpression(TSourceTreeNode* Expression, int Node) {
  switch (Expression->NodeType()) {
    case snVariable_access:
    case snIndexed_variable:
    case snField_designator:
      ResolveDesignator(Expression, Node);
      return;
    case snFunction:
      // The function's name stays a name.
      if (TSourceTreeNode* parameters = Expression->GetItem(1))
        for (TSourceTreeNode* argument : parameters->ChildList()) ResolveExpression(argument, Node);
      return;
    // The walk ends here. A bare identifier is left alone, because names to be replaced are
    // reached through snVariable_access.
    case snPointer:
    case snIdentifier:
    case snUnsigned_number:
    case snConstantstring:
    case sn_NIL:
      return;
    default:
      for (TSourceTreeNode* child : Expression->ChildList()) ResolveExpression(child, Node);
      return;
  }
}

// --- Environment and case ----------------------------------------------------------------

void TModelCompiler::BuildEnvironment() {
  const struct {
    const char* Caption;
    int Size;
    bool Bold;
  } styles[] = {{"Standard text", 10, false}, {"Standard title", 11, true}};
  for (const auto& s : styles) {
    auto style = std::make_unique<TFontX>();
    style->SetCaption(QString::fromLatin1(s.Caption));
    style->SetFontName(QStringLiteral("arial"));
    style->SetIndex(FStream->GetNewStyleIndex());
    style->SetSize(s.Size);
    style->SetBold(s.Bold);
    FStream->AddStyle(std::move(style));
  }
  // The first enumeration in the stream; ReadGroupsText relies on that when a description says
  // enumeration=yesno.
  auto yesNo = std::make_shared<TEnumeration>();
  yesNo->SetIndex(FStream->GetNewEnumIndex());
  yesNo->Add(QStringLiteral("0"), QStringLiteral("No"), false);
  yesNo->Add(QStringLiteral("1"), QStringLiteral("Yes"), false);
  FStream->AddEnumeration(yesNo);
  // Written explicitly, with these indexes, in every compiled model.
  for (const TStandardDataDescription& standard : StandardDataDescriptions()) {
    auto description = std::make_shared<TDataDescription>();
    description->SetIndex(FStream->GetNewDataDescriptionIndex());
    description->SetName(standard.Name);
    description->SetBaseType(standard.Type);
    if (standard.Type == dtString) description->SetInputLength(255);
    if (standard.Type == dtSetOfString || standard.Type == dtGraph) description->SetEnumeration(yesNo);
    FStream->AddDataDescription(description);
    // Keys are in lower case, so a lookup must lower its name too.
    FDescriptionsByName.insert(description->Name().toLower(), description);
  }
}

// Creates graphs, nodes and data under the tree indexes that ResolveNames wrote into the
// statements. It runs between the two passes over the groups text: it needs the version and the
// types from pass 1, and pass 2 needs the nodes made here.
void TModelCompiler::BuildCase() {
  FCase->SetVersion(FVersion);
  FCase->SetName(FModelName);
  FCase->SetAllDataDescriptions(FStream->DataDescriptions());
  FCase->SetSourceTree(FTree.get());
  const auto standard = [this](const char* name) { return FDescriptionsByName.value(QString::fromLatin1(name).toLower()); };
  for (TGraphInfo& info : FGraphs) {
    TGraph* graph = FCase->AddGraph();
    graph->SetName(info.Name);
    graph->SetIndex(info.Tree->Index());
    graph->SetSourceTreeIndex(info.Tree->Index());
    graph->SetIteration(0);
    graph->SetLoaded(true);
    for (int position : info.Nodes) {
      TNodeInfo& n = FNodes[position];
      TNode* node = graph->AddNode();
      node->SetName(n.Name);
      node->SetIndex(n.Tree->Index());
      node->SetSourceTreeIndex(n.Tree->Index());
      const int start = n.Statements && n.Statements->GetItem(0) ? n.Statements->GetItem(0)->Index() : 0;
      node->SetStartStatementIndex(start);
      node->SetCurrentStatementIndex(start);
      node->SetLoaded(true);
      // True for the first node added, so source order decides where a graph starts.
      if (graph->NodeCount() == 1) {
        graph->SetStartNodeIndex(node->Index());
        graph->SetCurrentNodeIndex(node->Index());
      }
      FCase->AddNode(node);
      n.CaseNode = node;
      for (const TVariable& variable : n.Variables) {
        TData* data = node->AddData();
        data->SetName(variable.Name);
        data->SetIndex(variable.Index);
        // A type line wins; without one a dataset variable gets the standard Dataset description
        // and a plain one gets Text.
        std::shared_ptr<TDataDescription> description = FVariableTypes.value(variable.Index);
        if (!description) description = variable.IsDataset ? standard("Dataset") : standard("Text");
        data->SetDescription(description);
        if (variable.IsDataset) data->SetDatasetName(variable.TypeGraph);
        FCase->AddData(data);
      }
      node->SetCurrentData(node->GetData(0));
    }
  }
  if (!FGraphs.isEmpty()) {
    // The case begins in the first graph of the source, with iteration 0 as set on the graphs
    // above.
    TGraph* first = FCase->GetGraphByIndex(FGraphs.first().Tree->Index(), 0);
    FCase->SetCurrentGraph(first);
  }
}

// --- Groups text ------------------------------------------------------------------------

void TModelCompiler::ReadGroupsText(const QString& Text) {
  // Both passes work on this list. A line with an unclosed quote is reported and left out, and the
  // return below the loop keeps the passes from running on a partial list.
  QList<TLine> lines;
  const QStringList raw = QString(Text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
  for (int i = 0; i < raw.size(); ++i) {
    TLine line;
    line.Number = i + 1;
    if (!Tokenize(raw[i], line.Tokens)) {
      GroupsError(line.Number, QStringLiteral("a quoted text is not closed"));
      continue;
    }
    if (!line.Tokens.isEmpty()) lines.append(line);
  }
  if (!FErrors.isEmpty()) return;

  const auto keyword = [](const TLine& line) { return line.Tokens.first().Key.isEmpty() ? line.Tokens.first().Value.toLower() : QString(); };
  // Options of a line: key=value tokens and bare flags after the leading words.
  struct TOptions {
    QHash<QString, QString> Values;
    QStringList Flags;
    QStringList Words;
  };
  // Up to the given number, plain tokens after the keyword go to Words, later ones to Flags in
  // lower case. For style Title size=12 bold and a limit of 1, Words is Title, Values has size 12
  // and Flags is bold. A repeated key keeps its last value.
  const auto options = [](const TLine& line, int words) {
    TOptions o;
    for (int i = 1; i < line.Tokens.size(); ++i) {
      const TToken& t = line.Tokens[i];
      if (!t.Key.isEmpty())
        o.Values.insert(t.Key.toLower(), t.Value);
      else if (o.Words.size() < words)
        o.Words.append(t.Value);
      else
        o.Flags.append(t.Value.toLower());
    }
    return o;
  };
  const auto checkKeys = [this](const TLine& line, const TOptions& o, const QStringList& keys, const QStringList& flags) {
    for (auto it = o.Values.cbegin(); it != o.Values.cend(); ++it)
      if (!keys.contains(it.key())) GroupsError(line.Number, QStringLiteral("unknown setting %1").arg(it.key()));
    for (const QString& flag : o.Flags)
      if (!flags.contains(flag)) GroupsError(line.Number, QStringLiteral("unknown word %1").arg(flag));
  };
  // A missing key gives the fallback silently, a wrong number gives it with an error. The caller
  // can go on building, since that error makes Compile return false.
  const auto intValue = [this](const TLine& line, const TOptions& o, const QString& key, int fallback) {
    if (!o.Values.contains(key)) return fallback;
    int value = 0;
    if (!ToInt(o.Values.value(key), value)) {
      GroupsError(line.Number, QStringLiteral("%1 must be a whole number").arg(key));
      return fallback;
    }
    return value;
  };
  const auto findVariable = [this](const QString& name, int nodePosition) -> const TVariable* {
    for (const TVariable& v : FNodes[nodePosition].Variables)
      if (v.Name.compare(name, Qt::CaseInsensitive) == 0) return &v;
    return nullptr;
  };
  // Expects exactly graph.node and returns a position in FNodes, not a tree index; -1 for another
  // number of dots or an unknown name.
  const auto findNode = [this](const QString& qualified) {
    const QStringList parts = qualified.split(QLatin1Char('.'));
    if (parts.size() != 2) return -1;
    for (int g = 0; g < FGraphs.size(); ++g) {
      if (FGraphs[g].Name.compare(parts[0], Qt::CaseInsensitive) != 0) continue;
      for (int n : FGraphs[g].Nodes)
        if (FNodes[n].Name.compare(parts[1], Qt::CaseInsensitive) == 0) return n;
    }
    return -1;
  };

  // Pass 1: declarations, which the case needs.
  QStringList environments;
  // Lines are handled in text order, so an enumeration has to stand above the description that
  // uses it. Group lines and unknown words are passed over here and dealt with in pass 2.
  for (const TLine& line : lines) {
    const QString word = keyword(line);
    if (word == QLatin1String("version")) {
      const TOptions o = options(line, 1);
      checkKeys(line, o, {}, {});
      if (o.Words.isEmpty()) GroupsError(line.Number, QStringLiteral("version needs a text"));
      else FVersion = o.Words.first();
    } else if (word == QLatin1String("environment")) {
      // The high limit makes plain words names instead of flags.
      const TOptions o = options(line, 1000);
      checkKeys(line, o, {}, {});
      for (const QString& name : o.Words)
        if (!environments.contains(name)) environments.append(name);
    } else if (word == QLatin1String("style")) {
      const TOptions o = options(line, 1);
      checkKeys(line, o, {"font", "size", "color", "height"}, {"bold", "italic", "underline"});
      if (o.Words.isEmpty()) {
        GroupsError(line.Number, QStringLiteral("style needs a caption"));
        continue;
      }
      // Includes the standard styles, so their captions cannot be declared again.
      const QList<TFontX*> styles = FStream->Styles();
      const bool known = std::any_of(styles.begin(), styles.end(),
                                     [&](const TFontX* s) { return s->Caption() == o.Words.first(); });
      if (known) {
        GroupsError(line.Number, QStringLiteral("style %1 is declared twice").arg(o.Words.first()));
        continue;
      }
      auto style = std::make_unique<TFontX>();
      style->SetCaption(o.Words.first());
      style->SetFontName(o.Values.value(QStringLiteral("font"), QStringLiteral("arial")));
      style->SetIndex(FStream->GetNewStyleIndex());
      style->SetSize(intValue(line, o, QStringLiteral("size"), 10));
      style->SetColor(intValue(line, o, QStringLiteral("color"), 0));
      style->SetFontHeight(intValue(line, o, QStringLiteral("height"), 0));
      style->SetBold(o.Flags.contains(QStringLiteral("bold")));
      style->SetItalic(o.Flags.contains(QStringLiteral("italic")));
      style->SetUnderline(o.Flags.contains(QStringLiteral("underline")));
      FStream->AddStyle(std::move(style));
    } else if (word == QLatin1String("enumeration")) {
      if (line.Tokens.size() < 2 || !line.Tokens[1].Key.isEmpty()) {
        GroupsError(line.Number, QStringLiteral("enumeration needs a name"));
        continue;
      }
      const QString name = line.Tokens[1].Value.toLower();
      if (FEnumerationsByName.contains(name)) {
        GroupsError(line.Number, QStringLiteral("enumeration %1 is declared twice").arg(line.Tokens[1].Value));
        continue;
      }
      auto enumeration = std::make_shared<TEnumeration>();
      enumeration->SetIndex(FStream->GetNewEnumIndex());
      // Reads the tokens directly, because entries must keep their order; options() would put them
      // into a hash and lower their keys.
      for (int i = 2; i < line.Tokens.size(); ++i) {
        if (line.Tokens[i].Key.isEmpty()) GroupsError(line.Number, QStringLiteral("enumeration entries are name=value"));
        else enumeration->Add(line.Tokens[i].Key, line.Tokens[i].Value, false);
      }
      FStream->AddEnumeration(enumeration);
      FEnumerationsByName.insert(name, enumeration);
    } else if (word == QLatin1String("description")) {
      const TOptions o = options(line, 2);
      checkKeys(line, o, {"length", "min", "max", "precision", "mask", "maskerror", "enumeration"},
                {"notnull", "readonly", "local"});
      if (o.Words.size() < 2) {
        GroupsError(line.Number, QStringLiteral("description needs a name and a base type"));
        continue;
      }
      if (FDescriptionsByName.contains(o.Words[0].toLower())) {
        GroupsError(line.Number, QStringLiteral("description %1 is declared twice or is a standard one").arg(o.Words[0]));
        continue;
      }
      auto description = std::make_shared<TDataDescription>();
      description->SetBaseTypeS(o.Words[1]);
      // An unknown type name comes out as dtElement, so that result is accepted only when the line
      // itself says Element.
      if (description->BaseType() == dtElement && o.Words[1].compare(QLatin1String("Element"), Qt::CaseInsensitive) != 0) {
        GroupsError(line.Number, QStringLiteral("%1 is no base type").arg(o.Words[1]));
        continue;
      }
      description->SetBaseType(description->BaseType());
      description->SetIndex(FStream->GetNewDataDescriptionIndex());
      description->SetName(o.Words[0]);
      description->SetInputLength(intValue(line, o, QStringLiteral("length"), 0));
      description->SetMinimum(intValue(line, o, QStringLiteral("min"), 0));
      description->SetMaximum(intValue(line, o, QStringLiteral("max"), 0));
      description->SetPrecision(intValue(line, o, QStringLiteral("precision"), 0));
      description->SetStringMask(o.Values.value(QStringLiteral("mask")));
      description->SetMaskError(o.Values.value(QStringLiteral("maskerror")));
      description->SetNotNull(o.Flags.contains(QStringLiteral("notnull")));
      description->SetIsReadOnly(o.Flags.contains(QStringLiteral("readonly")));
      description->SetLocalDataType(o.Flags.contains(QStringLiteral("local")));
      if (o.Values.contains(QStringLiteral("enumeration"))) {
        // Declared enumerations are tried first and the built-in yesno last, so a groups text may
        // declare its own of that name.
        auto enumeration = FEnumerationsByName.value(o.Values.value(QStringLiteral("enumeration")).toLower());
        if (!enumeration && o.Values.value(QStringLiteral("enumeration")).compare(QLatin1String("yesno"), Qt::CaseInsensitive) == 0)
          enumeration = FStream->Enumerations().first();
        if (!enumeration)
          GroupsError(line.Number, QStringLiteral("no enumeration %1").arg(o.Values.value(QStringLiteral("enumeration"))));
        description->SetEnumeration(enumeration);
      }
      FStream->AddDataDescription(description);
      FDescriptionsByName.insert(description->Name().toLower(), description);
    }
  }
  // A loop of its own, so that a type line may stand above the description it names.
  for (const TLine& line : lines) {
    if (keyword(line) != QLatin1String("type")) continue;
    const TOptions o = options(line, 2);
    checkKeys(line, o, {}, {});
    if (o.Words.size() < 2) {
      GroupsError(line.Number, QStringLiteral("type needs graph.node.variable and a description"));
      continue;
    }
    // Splits at the last dot: main.intake.age gives main.intake for findNode and age as the
    // variable. Without a dot the node is -1 and the variable is reported as missing.
    const qsizetype dot = o.Words[0].lastIndexOf(QLatin1Char('.'));
    const int node = dot > 0 ? findNode(o.Words[0].left(dot)) : -1;
    const TVariable* variable = node == -1 ? nullptr : findVariable(o.Words[0].mid(dot + 1), node);
    auto description = FDescriptionsByName.value(o.Words[1].toLower());
    if (!variable) GroupsError(line.Number, QStringLiteral("no variable %1").arg(o.Words[0]));
    else if (!description) GroupsError(line.Number, QStringLiteral("no description %1").arg(o.Words[1]));
    else FVariableTypes.insert(variable->Index, description);
  }
  if (!environments.isEmpty() && !environments.contains(QStringLiteral("default")))
    GroupsError(1, QStringLiteral("the environments must include default"));
  FGroups->Environmentlist() = environments;
  if (!FErrors.isEmpty()) return;

  BuildCase();

  // Pass 2: groups and their interfaces, in screen order.
  const QStringList declarations = {"version", "environment", "style", "enumeration", "description", "type"};
  // The group that interface lines belong to; null before the first group line and after one that
  // failed.
  TGroup* group = nullptr;
  bool skipping = false;  // the interfaces of a group line that failed
  int groupNode = -1;
  int groupLine = 0;
  int nextInterface = 1;
  // A group is complete at the next group line or at the end of the text, so this runs at both.
  // After a failed group line the pointer is null and nothing is reported.
  const auto finishGroup = [&]() {
    if (group && group->DataInterfaceCount() == 0)
      GroupsError(groupLine, QStringLiteral("group %1 has no interface bound to data").arg(group->Name()));
  };
  for (const TLine& line : lines) {
    const QString word = keyword(line);
    if (declarations.contains(word)) continue;
    if (word == QLatin1String("group")) {
      finishGroup();
      const TOptions o = options(line, 1);
      checkKeys(line, o, {"node", "description", "indent", "screen"}, {});
      // Set again once the line has proved good. Until then the interface lines below are skipped
      // without a message, so that one bad group line does not cause an error for each of them.
      group = nullptr;
      skipping = true;
      if (o.Words.isEmpty()) {
        GroupsError(line.Number, QStringLiteral("group needs a name"));
        continue;
      }
      groupNode = findNode(o.Values.value(QStringLiteral("node")));
      if (groupNode == -1) {
        GroupsError(line.Number, QStringLiteral("group %1 needs node=graph.node of the model").arg(o.Words.first()));
        continue;
      }
      const QString screen = o.Values.value(QStringLiteral("screen"), QStringLiteral("clear")).toLower();
      const QStringList modes = {"clear", "addbottom", "addtop"};
      if (!modes.contains(screen)) GroupsError(line.Number, QStringLiteral("screen is clear, addbottom or addtop"));
      auto created = std::make_unique<TGroup>();
      created->SetIndex(FGroups->GroupCount() + 1);
      created->SetName(o.Words.first());
      created->SetDescription(o.Values.value(QStringLiteral("description"), o.Words.first()));
      created->SetMenuIndent(intValue(line, o, QStringLiteral("indent"), 0));
      // The position in modes is cast to the enum, so the list must keep the order of TScreenMode:
      // addtop gives 2. For an unknown word indexOf gives -1, which qMax lifts to 0; the error is
      // already recorded.
      created->SetScreenmode(static_cast<TScreenMode>(qMax(0, int(modes.indexOf(screen)))));
      created->SetNode(FNodes[groupNode].CaseNode);
      created->SetGraph(FNodes[groupNode].CaseNode->Graph());
      group = FGroups->AddGroup(std::move(created));
      skipping = false;
      groupLine = line.Number;
      continue;
    }
    const bool screen = ScreenComponents().contains(word);
    if (!screen && word != QLatin1String("fixed")) {
      GroupsError(line.Number, QStringLiteral("unknown line: %1").arg(line.Tokens.first().Value));
      continue;
    }
    if (!group) {
      if (!skipping) GroupsError(line.Number, QStringLiteral("an interface needs a group line above it"));
      continue;
    }
    // One plain word is allowed, the variable. A second one becomes a flag and is reported as
    // unknown, since no flags are passed to checkKeys.
    const TOptions o = options(line, 1);
    QStringList keys = {"text", "hint", "left", "top", "width", "height", "style", "source", "elements", "extra",
                        "name", "rw", "environments", "preference", "information", "media"};
    if (!screen) keys = {"component", "source", "elements", "extra", "name", "rw", "environments", "preference",
                         "information"};
    checkKeys(line, o, keys, {});
    std::unique_ptr<TInterface> face;
    if (screen) {
      auto ui = std::make_unique<TUIInterface>();
      ui->SetInterfaceType(itWin32);
      ui->SetInterfaceComp(word);
      ui->SetText(o.Values.value(QStringLiteral("text")));
      ui->SetHint(o.Values.value(QStringLiteral("hint")));
      const int left = intValue(line, o, QStringLiteral("left"), 0);
      const int top = intValue(line, o, QStringLiteral("top"), 0);
      const int width = intValue(line, o, QStringLiteral("width"), 0);
      const int height = intValue(line, o, QStringLiteral("height"), 0);
      // The values are set all the same, so that the rest of the line is still checked.
      if (left < 0 || top < 0 || width < 0 || height < 0 || top > 3500 || height > 2500)
        GroupsError(line.Number, QStringLiteral("positions are 0 or more, top at most 3500, height at most 2500"));
      ui->SetLeft(left);
      ui->SetTop(top);
      ui->SetWidth(width);
      ui->SetHeight(height);
      const QString caption = o.Values.value(QStringLiteral("style"), QStringLiteral("Standard text"));
      TFontX* style = nullptr;
      for (TFontX* s : FStream->Styles())
        if (s->Caption() == caption) style = s;
      if (!style) GroupsError(line.Number, QStringLiteral("no style %1").arg(caption));
      ui->SetStyle(style);
      face = std::move(ui);
    } else {
      face = std::make_unique<TFixedInterface>();
      face->SetInterfaceType(itFixed);
      face->SetInterfaceComp(o.Values.value(QStringLiteral("component")));
      if (face->InterfaceComp().isEmpty()) GroupsError(line.Number, QStringLiteral("fixed needs component="));
    }
    // Numbers start at 1 and run on through the groups. The index is set before the name, because
    // the default name uses it: a fixed line that makes the third interface is called fixed3.
    face->SetIndex(nextInterface++);
    face->SetName(o.Values.value(QStringLiteral("name"), word + QString::number(face->Index())));
    face->SetBron(o.Values.value(QStringLiteral("source")));
    face->SetElements(o.Values.value(QStringLiteral("elements")));
    // Several lines (the column captions of a multi-radio list) are written
    // with "\n" between them.
    face->SetExtra(o.Values.value(QStringLiteral("extra")).replace(QLatin1String("\\n"), QLatin1String("\r\n")));
    // Must follow SetName, because ReadMedia takes the media name from the interface's name.
    if (auto* ui = dynamic_cast<TUIInterface*>(face.get()); ui && o.Values.contains(QStringLiteral("media")))
      ReadMedia(line.Number, ui, o.Values.value(QStringLiteral("media")));
    face->SetInformationSourceID(o.Values.value(QStringLiteral("information")));
    face->SetPreference(intValue(line, o, QStringLiteral("preference"), 0));
    const QStringList rwNames = {"write", "read", "readonce", "readfirst", "writeonstop", "writeonlock"};
    const QString rw = o.Values.value(QStringLiteral("rw"), QStringLiteral("read")).toLower();
    if (!rwNames.contains(rw)) GroupsError(line.Number, QStringLiteral("rw is one of %1").arg(rwNames.join(", ")));
    // Again a list position cast to an enum, so rwNames must keep the order of TRWType. Without
    // rw= the word is read, at position 1.
    face->SetRWType(static_cast<TRWType>(qMax(0, int(rwNames.indexOf(rw)))));
    if (o.Values.contains(QStringLiteral("environments"))) {
      for (const QString& environment : o.Values.value(QStringLiteral("environments")).split(QLatin1Char(','))) {
        if (!environments.contains(environment))
          GroupsError(line.Number, QStringLiteral("environment %1 is not declared").arg(environment));
        face->AddEnvironment(environment);
      }
    }
    // Written explicitly, so the model in memory is the model as loaded.
    if (face->EnvironmentCount() == 0) face->AddEnvironment(QStringLiteral("default"));
    // The variable must belong to the group's node; one of another node is reported as missing.
    if (!o.Words.isEmpty()) {
      const TVariable* variable = findVariable(o.Words.first(), groupNode);
      if (!variable) {
        GroupsError(line.Number, QStringLiteral("no variable %1 in node %2.%3")
                                     .arg(o.Words.first(), FGraphs[FNodes[groupNode].Graph].Name,
                                          FNodes[groupNode].Name));
      } else {
        TData* data = FNodes[groupNode].CaseNode->GetDataByIndex(variable->Index);
        face->SetData(data);
        face->SetDataIndex(data->Index());
        face->SetNodeIndex(data->Node()->Index());
        face->SetGraphIndex(data->Node()->Graph()->Index());
      }
    } else if (!IsOutputComponent(word)) {
      GroupsError(line.Number, QStringLiteral("%1 needs a variable").arg(word));
    }
    TInterfaceTypes types = group->InterfaceTypes();
    types.Include(face->InterfaceType());
    group->SetInterfaceTypes(types);
    // Comes after the setters, so that the interface starts unchanged, and before the move, which
    // leaves face empty.
    face->SetChanged(false);
    group->AddInterface(std::move(face));
  }
  finishGroup();
  // The first number not yet used: after three interfaces it is 4.
  FGroups->SetNewInterfaceId(nextInterface);
}

// Loads the file's bytes into the interface. The kind follows from the suffix, not from the
// content, and after an error no media is set.
void TModelCompiler::ReadMedia(int Line, TUIInterface* Interface, const QString& FileName) {
  static const QHash<QString, TMediaInterfaceComp> kinds = {
      {QStringLiteral("jpg"), mcJPG}, {QStringLiteral("bmp"), mcBMP}, {QStringLiteral("gif"), mcGIF},
      {QStringLiteral("avi"), mcAVI}};
  // A relative name counts from the folder of the groups text, not from the current directory; an
  // absolute one is taken as it is.
  const QFileInfo info(QFileInfo(FGroupsName).absoluteDir(), FileName);
  const auto kind = kinds.constFind(info.suffix().toLower());
  if (kind == kinds.constEnd()) {
    GroupsError(Line, QStringLiteral("media is a .jpg, .bmp, .gif or .avi file"));
    return;
  }
  QFile file(info.filePath());
  if (!file.open(QIODevice::ReadOnly)) {
    GroupsError(Line, QStringLiteral("media %1: %2").arg(info.filePath(), file.errorString()));
    return;
  }
  // Saved beside the model as the model's name followed by this name.
  Interface->SetMediaName(Interface->Name());
  Interface->SetMedia(file.readAll(), *kind);
}

void TModelCompiler::CheckAskTargets() {
  for (const auto& [index, statement] : FAsked) {
    bool bound = false;
    for (int g = 0; g < FGroups->GroupCount() && !bound; ++g)
      bound = FGroups->GetGroup(g)->GetInterfaceByDataIndex(index) != nullptr;
    if (!bound) {
      // The statement's own leaf holds a number since ResolveNames, so the name comes from the
      // declaration. A plain variable's index leads to the identifier itself, a dataset's to the
      // typed declaration with the identifier as child 0.
      const QString name = FTree->GetItem(index)->NodeType() == snIdentifier && Leaf(FTree->GetItem(index))
                               ? Leaf(FTree->GetItem(index))->AText()
                               : Leaf(FTree->GetItem(index)->GetItem(0))->AText();
      Error(statement, QStringLiteral("ask %1: no group binds that variable").arg(name));
    }
  }
}
