/*
 * Runs the lexer and parser over the input lines, then decides whether the tree they built is
 * acceptable. Both reach this object's lists and tree through the shared FGlobals, so Parse first
 * empties the lists and makes a new tree, and only then binds. A tree parsed without errors goes
 * through CheckGraphs, which calls CheckNodes, which calls CheckVariables; the first complaint
 * travels back up and ends the check. Sorting comes last, so a refused tree is left unsorted.
 */
#include "uQvParser.h"

#include <QSet>

#include "uExceptions.h"

namespace {

// The text of a name node's leaf ("identifier" [ leaf ]).
QString LeafText(const TSourceTreeNode* node) {
  const TSourceTreeNode* leaf = node ? node->GetItem(0) : nullptr;
  return leaf ? leaf->AText() : QString();
}

// Names seen so far, compared without regard to case.
class TNameSet {
 public:
  // False when the name was seen before.
  bool Add(const QString& name) {
    const QString key = name.toLower();
    if (FNames.contains(key)) return false;
    FNames.insert(key);
    return true;
  }

 private:
  QSet<QString> FNames;
};

}  // namespace

TQvParser::TQvParser()
    : FParsenodelist(new TSourceTreeNodes),
      FLexer(std::make_unique<TLexer>()),
      FParser(std::make_unique<TParser>()) {
  FParser->lexer = FLexer.get();
}

TQvParser::~TQvParser() { delete FParsenodelist; }

void TQvParser::BindGlobals() {
  FGlobals.yyinput = &FYYinput;
  FGlobals.yyoutput = &FYYoutput;
  FGlobals.tokens = &FTokens;
  FGlobals.graphs = &FGraph;
  FGlobals.nodelist = FParsenodelist;
  // The line number is read when the error is reported, which is why Parse sets the lexer's number
  // back to 0 only after parsing.
  FGlobals.yyerror = [this](const QString& message) {
    FErrors.append(QStringLiteral("Error Line %1: %2").arg(FLexer->LineNo()).arg(message));
  };
  FLexer->Bind(&FGlobals);
  FParser->Bind(&FGlobals);
  FLexer->Reset();
}

bool TQvParser::Parse() {
  FTokens.clear();
  FVariables.clear();
  FGraph.clear();
  FNodes.clear();
  FErrors.clear();
  // This ends every pointer into the previous tree, unless the caller took that tree and set the
  // reference to nil; deleting nil does nothing.
  delete FParsenodelist;
  FParsenodelist = new TSourceTreeNodes;
  BindGlobals();

  try {
    FParser->parse();
  } catch (const Exception& e) {
    FErrors.append(e.Message());
  }
  FLexer->SetLineNo(0);

  if (!FErrors.isEmpty()) return false;
  // Input that gives no errors and no nodes is accepted without any name check.
  if (FParsenodelist->Count() == 0) return true;

  TSourceTreeNode* graphlist = FindPath(FParsenodelist->RootNode(), {snGraphlist});
  const QString complaint = CheckGraphs(graphlist);
  if (!complaint.isEmpty()) {
    FErrors.append(complaint);
    return false;
  }
  FParsenodelist->Sort();
  return true;
}

TSourceTreeNode* TQvParser::FindPath(TSourceTreeNode* Start,
                                     const QList<TSourceTreeNodeType>& APath) {
  if (!Start || APath.isEmpty()) return nullptr;
  // Depth-first, parents before children, without recursion: expression
  // chains make deep trees.
  QList<TSourceTreeNode*> stack{Start};
  while (!stack.isEmpty()) {
    TSourceTreeNode* node = stack.takeLast();
    TSourceTreeNode* walk = node;
    TSourceTreeNode* matched = nullptr;
    int i = 0;
    // For snGraph_header, snIdentifier the walk starts at a header and steps to its first child;
    // when that is an identifier, i reaches 2 and the identifier is answered.
    while (walk && i < APath.size() && walk->NodeType() == APath[i]) {
      matched = walk;
      walk = walk->GetItem(0);
      ++i;
    }
    if (i == APath.size()) return matched;
    const auto& children = node->ChildList();
    // Pushed in reverse, so that the first child is taken off the stack first and the search keeps
    // source order.
    for (qsizetype c = children.size() - 1; c >= 0; --c) stack.append(children[c]);
  }
  return nullptr;
}

QString TQvParser::CheckGraphs(TSourceTreeNode* graphlist) const {
  if (!graphlist) return QString();
  TNameSet seen;
  for (TSourceTreeNode* graph : graphlist->ChildList()) {
    TSourceTreeNode* name = FindPath(graph, {snGraph_header, snIdentifier});
    if (!name) continue;
    if (!seen.Add(LeafText(name))) return QStringLiteral("duplicate graph (%1)").arg(LeafText(name));
    const QString complaint = CheckNodes(FindPath(graph, {snNodelist}));
    if (!complaint.isEmpty()) return complaint;
  }
  return QString();
}

QString TQvParser::CheckNodes(TSourceTreeNode* nodelist) const {
  if (!nodelist) return QString();
  // A new set for each node list: two graphs may use the same node name, one graph may not.
  TNameSet seen;
  for (TSourceTreeNode* node : nodelist->ChildList()) {
    TSourceTreeNode* name = FindPath(node, {snNode_header, snIdentifier});
    if (!name) continue;
    if (!seen.Add(LeafText(name))) return QStringLiteral("duplicate node (%1)").arg(LeafText(name));
    const QString complaint = CheckVariables(FindPath(node, {snVar}));
    if (!complaint.isEmpty()) return complaint;
  }
  return QString();
}

QString TQvParser::CheckVariables(TSourceTreeNode* declarations) const {
  if (!declarations) return QString();
  QStringList names;
  if (TSourceTreeNode* list = FindPath(declarations, {snList}))
    for (TSourceTreeNode* identifier : list->ChildList()) names << LeafText(identifier);
  if (TSourceTreeNode* typed = FindPath(declarations, {snTyped_var_list}))
    for (TSourceTreeNode* entry : typed->ChildList()) names << LeafText(entry->GetItem(0));
  // One set serves the plain and the typed list, so a name found in both is a duplicate too.
  TNameSet seen;
  for (const QString& name : names)
    if (!seen.Add(name)) return QStringLiteral("duplicate variable (%1)").arg(name);
  return QString();
}
