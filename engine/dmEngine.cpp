/*
 * Interprets the statements of a model's syntax tree and applies their effects to one case. Run
 * picks the case's current graph, RunGraph that graph's current node, and RunNode the statement
 * where the node stands; RunStatements then alternates ExecuteStatement, which acts, with
 * NextStatement, which finds the way on. The suspend flags carry control back up: a jump leaves
 * the node, a call also leaves the graph, and an unanswered question ends Run as well. The
 * statement that raises a flag first stores the new position in the case, as the loops read their
 * next step from there. Start must bind tree and case before Run.
 */
#include "dmEngine.h"

#include <cmath>
#include <limits>

#include "dmGroups.h"
#include "dmInterfaces.h"
#include "qvlib.h"
#include "uDataCase.h"
#include "uEngineLog.h"
#include "uSourceTree.h"
#include "uVarModel.h"

namespace {

// Accepts null, so callers can test an item that may be absent, or chain tests down the tree,
// without checking each level first.
bool IsKind(const TSourceTreeNode* node, TSourceTreeNodeType kind) { return node && node->NodeType() == kind; }

// A statement list stands for its first statement.
TSourceTreeNode* FirstStatementOf(TSourceTreeNode* node) {
  while (IsKind(node, snStatements) && node->Count() > 0) node = node->GetItem(0);
  // An empty list comes back as itself. ExecuteStatement ignores it because it has no items, and
  // NextStatement then climbs out of it like out of any other statement.
  return node;
}

// An else part is no next statement: the then part ends the if statement.
TSourceTreeNode* NextSiblingStatement(const TSourceTreeNode* node) {
  TSourceTreeNode* next = node->NextSibling();
  // Without this, a then part that ends would run on into the else part, its sibling in the tree.
  // With null, NextStatement climbs to the if statement and goes on behind that.
  return IsKind(next, snElse_statement) ? nullptr : next;
}

// The truncated integer of a number text; Fallback when it is none.
int TruncatedInteger(const QString& text, int fallback, const TFormatSettings& settings) {
  double value;
  // The finite check must come before the range check: a NaN fails every comparison, would pass
  // the range test and reach the cast, where its conversion to int is undefined.
  if (!TryStrToFloat(text.trimmed(), value, settings) || !std::isfinite(value)) return fallback;
  // Both limits themselves fall back too. Inside them the fraction is cut towards zero: 2.7 gives
  // 2 and -2.7 gives -2.
  if (value >= double(std::numeric_limits<int>::max()) || value <= double(std::numeric_limits<int>::min()))
    return fallback;
  return int(std::trunc(value));
}

}  // namespace

TmodEngine::TmodEngine() = default;
TmodEngine::~TmodEngine() = default;

// Works without a case, because Run needs a location for its message when nothing has been
// started.
QString TmodEngine::Location() const { return FDatacase ? FDatacase->CurrentRunningLoc() : QStringLiteral("unkown"); }

int TmodEngine::StatementIndex(const TSourceTreeNode* Statement) const { return Statement ? Statement->Index() : -1; }

// Can be called again for another tree or case. Positions are not reset here, since they belong to
// the case; only a pending proceed is dropped.
bool TmodEngine::Start(TSourceTreeNodes* SourceTree, TDataCase* Datacase) {
  // Must come before FSourceTree is overwritten, or the counter of the previously bound tree could
  // no longer be lowered.
  Stop();
  FSourceTree = SourceTree;
  if (FSourceTree) FSourceTree->SetReferenceCounter(FSourceTree->ReferenceCounter() + 1);
  // Remembers that this engine raised the counter, so that Stop lowers it once at most and not for
  // a tree set through SetSourceTree alone.
  FTreeReferenced = FSourceTree != nullptr;
  FDatacase = Datacase;
  FProceedNodeIndex = 0;
  FExpression.setDatacase(Datacase);
  return true;
}

// Gives up only the count on the tree; the tree and case pointers stay set. A second call does
// nothing, as the flag is cleared by the first.
void TmodEngine::Stop() {
  if (FSourceTree && FTreeReferenced) FSourceTree->SetReferenceCounter(FSourceTree->ReferenceCounter() - 1);
  FTreeReferenced = false;
}

// The result is true whether the run stopped at a question or at the end of the model;
// RequestState tells the two apart. All other ends are exceptions.
bool TmodEngine::Run() {
  // Clears what the previous run left behind. After a question FEngineSuspend is still set, and
  // the loop below would otherwise end at once.
  FStatementSuspend = FNodeSuspend = FEngineSuspend = FGraphSuspend = false;
  FRequestState = erSetData;
  if (!FDatacase || !FSourceTree)
    throw EEngineError(QStringLiteral("%1; de interpreter is niet gestart").arg(Location()));
  if (EngineLogOn(ltEngine)) {
    TGraph* graph = FDatacase->CurrentGraph();
    GlobalLog->AddLog(ltEngine, QStringLiteral("Engine's run started"));
    GlobalLog->AddLog(ltEngine, QStringLiteral("start graph ") + (graph ? graph->Name() : QString()) +
                                    QStringLiteral(" caseindex = ") + FDatacase->Index());
  }
  // The statement limit counts per run, so every resumption after an answer starts with the full
  // allowance.
  FStatementCounter = 0;
  while (!FEngineSuspend) {
    FGraphSuspend = false;
    // Read afresh in each round, because a call, a jump back or a finished graph may have made
    // another graph current.
    TGraph* graph = FDatacase->CurrentGraph();
    if (!graph) throw EEngineError(QStringLiteral("%1; de casus heeft geen huidige graph").arg(Location()));
    // False means the graph is not finished: it called another graph, the case moved elsewhere, or
    // a question is open. In the last case the loop condition ends the run.
    if (!RunGraph(graph)) continue;
    // A finished graph hands over to its caller, whose current node still stands at the call. A
    // graph without a caller, or one that names itself as its caller, is the outermost, and its
    // end is the end of the model.
    if (TGraph* caller = graph->Previous(); caller && caller != graph) {
      FDatacase->SetCurrentGraph(caller);
    } else {
      FEngineSuspend = true;
      FRequestState = erEnd;
    }
  }
  return true;
}

// A graph is finished as soon as one of its nodes runs through to its end. A node left by a jump
// returns false from RunNode, and the loop goes on with the node that is current by then.
bool TmodEngine::RunGraph(TGraph* Graph) {
  const bool trace = EngineLogOn(ltEngine);
  while (!FGraphSuspend) {
    // Going back inside a statement may have moved the case elsewhere.
    if (FDatacase->CurrentGraph() != Graph) return false;
    FStatementSuspend = FNodeSuspend = false;
    TNode* node = Graph->CurrentNode();
    // Checked in each round, as everything below uses the node without a further test.
    if (!node) RaiseEngineError(TEngineError::E1042, Graph->CurrentNodeIndex());
    if (trace)
      GlobalLog->AddLogFmt(ltEngine, QStringLiteral("Running node: %s, currentstatement %d"),
                           {node->Name(), node->CurrentStatementIndex()});
    if (!RunNode(node)) continue;
    if (trace) GlobalLog->AddLog(ltEngine, QStringLiteral("Node completed: ") + node->Name());
    // These statuses are what ExecuteCall and ExecuteIterate look at when the caller resumes: a
    // graph with gsInPath is not entered again.
    node->SetStatus(nsInPath);
    if (!FGraphSuspend) Graph->SetStatus(gsInPath);
    return true;
  }
  return false;
}

bool TmodEngine::RunNode(TNode* Node) {
  // The node aimed at by a proceed has been reached. Zero stands for no pending proceed, which is
  // what IsProceeding reports.
  if (Node->Index() == FProceedNodeIndex) FProceedNodeIndex = 0;
  // The index counts within the whole source tree, not within the node, hence the range check and
  // the test below that the statement belongs to this node.
  const int index = Node->CurrentStatementIndex();
  TSourceTreeNode* statement = index >= 0 && index < FSourceTree->Count() ? FSourceTree->GetItem(index) : nullptr;
  // A node whose first statement asked a question resumes there once it is
  // answered: that is no new start, and undoing a reset there would wipe
  // the answer just given.
  if (index == Node->StartStatementIndex() && !IsAnsweredQuestion(statement, Node))
    FDatacase->AddToPathList(nullptr, nullptr, QString(), false, dsTouched, dsTouched, QStringLiteral("resetnode"), Node);

  // The statement must lie inside the node's own part of the tree.
  const int nodeIndex = Node->SourceTreeIndex();
  TSourceTreeNode* treeNode =
      nodeIndex >= 0 && nodeIndex < FSourceTree->Count() ? FSourceTree->GetItem(nodeIndex) : nullptr;
  bool inside = false;
  // Climbs from the statement's parent to the root, so the node's own tree item does not count as
  // a statement inside it. A missing statement leaves the result false and ends in the exception
  // below, for instance when a case is run against a tree it does not fit.
  for (TSourceTreeNode* n = statement ? statement->Parent() : nullptr; n && !inside; n = n->Parent())
    inside = n == treeNode;
  if (!IsKind(treeNode, snNode) || !inside)
    throw EEngineError(QStringLiteral("%1; het model past niet bij de casus (node %2, statementindex %3)")
                           .arg(Location(), Node->Name(), QString::number(index)));
  return RunStatements(statement, Node);
}

// Returns false when a statement suspended the run, true when no next statement is left in the
// node.
bool TmodEngine::RunStatements(TSourceTreeNode* Statement, TNode* Node) {
  const bool trace = EngineLogOn(ltEngine);
  TSourceTreeNode* statement = Statement;
  while (statement) {
    if (trace)
      GlobalLog->AddLogFmt(ltEngine, QStringLiteral("%s: Running statement %d"),
                           {FDatacase->ModelName(), statement->Index()});
    // Stops a model that loops for ever without asking anything. The count runs on across nodes
    // and called graphs within one run, so a cycle of jumps is caught as well as a repeat.
    if (++FStatementCounter > kMaxStatementsPerRun) {
      const QString message = FormatEngineError(TEngineError::E1002, {Location()});
      GlobalLog->AddLog(ltError, message);
      throw EEngineError(message);
    }
    ExecuteStatement(statement, Node);
    // The next statement must not be looked up here: the statement that suspended has already set
    // the position to resume from, and NextStatement could evaluate a condition at the wrong
    // moment.
    if (FStatementSuspend) return false;
    statement = NextStatement(statement);
    if (trace)
      GlobalLog->AddLog(ltEngine, statement ? QStringLiteral("Next statement ") + QString::number(statement->Index())
                                            : QStringLiteral("Next statement = nil"));
  }
  return true;
}

void TmodEngine::ExecuteStatement(TSourceTreeNode* Statement, TNode* Node) {
  // An empty statement is a leaf carrying the kind of its holder.
  if (Statement->Count() == 0) return;
  switch (Statement->NodeType()) {
    case snGoto_statement: {
      // The kind of the first item decides which form of flow statement this is. A lock raises no
      // suspend flag, so the node simply goes on behind it.
      TSourceTreeNode* flow = Statement->GetItem(0);
      switch (flow->NodeType()) {
        case snJump: ExecuteJump(Statement, flow, Node); break;
        case snCall: ExecuteCall(Statement, flow, Node); break;
        case snIterate: ExecuteIterate(Statement, flow, Node); break;
        case snCallNext: ExecuteCallNext(Statement, flow, Node); break;
        case snProceed: ExecuteProceed(flow, Node); break;
        case snLock: FDatacase->SetLocked(true); break;
        default: break;
      }
      break;
    }
    case snIO_statement: ExecuteInterface(Statement, Node); break;
    case snRepeat_statement:
      // Item 1 is the condition, evaluated each time the repeat is reached, also before the first
      // pass through the body. NextStatement reads the value straight afterwards. A repeat without
      // a condition counts as "1" and is left.
      FRepeatCondition = Statement->Count() >= 2 ? FExpression.DoExpression(Statement->GetItem(1)) : QStringLiteral("1");
      break;
    case snAssignment_statement: ExecuteAssignment(Statement, Node); break;
    case snExternal_procedure: ExecuteProcedure(Statement); break;
    default: break;  // if statements choose their branch below; lists and else parts do nothing
  }
}

// Chooses branches and loops as well as plain successors, so for an if statement it evaluates the
// condition. Call it once for each executed statement. Null means the node is complete.
TSourceTreeNode* TmodEngine::NextStatement(TSourceTreeNode* Statement) {
  if (IsKind(Statement, snIf_statement) && Statement->Count() >= 2) {
    const bool trace = EngineLogOn(ltEngine);
    if (trace) GlobalLog->AddLog(ltEngine, QStringLiteral("Start conditional statement"));
    const QString condition = FExpression.DoExpression(Statement->GetItem(0));
    if (trace) GlobalLog->AddLog(ltEngine, QStringLiteral("condition = ") + condition);
    // Only the text "1" takes the then part; any other result takes the else part, or the
    // statement behind the if when there is none.
    if (condition == QLatin1String("1")) return FirstStatementOf(Statement->GetItem(1));
    TSourceTreeNode* otherwise = Statement->GetItem(2);
    if (IsKind(otherwise, snElse_statement) && otherwise->Count() > 0) return FirstStatementOf(otherwise->GetItem(0));
  } else if (IsKind(Statement, snRepeat_statement) && Statement->Count() >= 2 &&
             FRepeatCondition == QLatin1String("0")) {
    // The body runs again only for "0". Any other value falls through to the sibling search and so
    // leaves the repeat.
    return FirstStatementOf(Statement->GetItem(0));
  } else if (IsKind(Statement, sn_Dot)) {
    // A statement of this kind completes the node, whatever follows it in the tree.
    return nullptr;
  }

  // The next sibling, or else the next sibling of the nearest enclosing
  // statement that has one, without leaving the node.
  TSourceTreeNode* next = NextSiblingStatement(Statement);
  TSourceTreeNode* current = Statement;
  while (!next) {
    TSourceTreeNode* parent = current->Parent();
    if (!parent || parent->NodeType() == snNode) return nullptr;
    TSourceTreeNode* sibling = NextSiblingStatement(parent);
    // Ends the climb at the first enclosing statement with a sibling, or at the outermost level of
    // the node. There the sibling may be null, which means nothing is left to run.
    if (!parent->Parent() || parent->Parent()->NodeType() == snNode || sibling) {
      next = sibling;
      break;
    }
    current = parent;
  }
  if (!next) return nullptr;
  // Leaving a repeat's body (or reaching its condition) tests the repeat again.
  if (IsKind(next->Parent(), snRepeat_statement)) return next->Parent();
  return FirstStatementOf(next);
}

bool TmodEngine::IsAnsweredQuestion(TSourceTreeNode* Statement, TNode* Node) const {
  // Item 0 of the statement holds the index of the data item as text. Text that is no number, or
  // an index the node lacks, counts as not answered.
  if (!IsKind(Statement, snIO_statement) || Statement->Count() == 0) return false;
  bool ok = false;
  const int index = LeafText(Statement->GetItem(0)).toInt(&ok);
  const TData* data = ok ? Node->GetDataByIndex(index) : nullptr;
  return data && (data->Status() == dsInterfacedWait || data->Status() == dsInterfacedPass);
}

bool TmodEngine::IsNodeInPath(const TNode* Target) const {
  // From the end: a node jumped back to was mostly entered lately.
  const auto& path = FDatacase->Pathlist();
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    const TPathItem* item = it->get();
    // A path item may name its node directly or only through its data, so both ways are tried.
    const TNode* node = item->Node() ? item->Node() : (item->Data() ? item->Data()->Node() : nullptr);
    if (node == Target) return true;
  }
  return false;
}

// Tries three ways in turn: the node's own group, the group at its first marker in the path, and
// finally cutting the path at that marker. When none applies, the path is left unchanged.
void TmodEngine::JumpBackToNode(TNode* Target) {
  const auto inJumpList = [this](TGroup* group, int iteration) {
    TJumpList& jumpList = FDatacase->JumpList();
    for (int i = 0; i < jumpList.Count(); ++i)
      if (jumpList.Objects(i)->Group() == group && jumpList.Objects(i)->Iteration() == iteration) return true;
    return false;
  };
  // Back to the node's screen, when it has one that the user passed.
  TGroup* group = FModInterfaces && FModInterfaces->modGroups() ? FModInterfaces->modGroups()->GetGroupByNode(Target)
                                                                 : nullptr;
  if (group) {
    // The same group can be passed in several iterations, so group and iteration must both match
    // an entry of the jump list.
    const int iteration = Target->CurrentData() ? Target->CurrentData()->Iteration() : Target->Iteration();
    if (inJumpList(group, iteration) && FDatacase->JumpBack(group, iteration)) return;
  }
  // Otherwise to its first screen marker; a node never shown stays as it is.
  // Screens passed stand in the jump list, so without an entry for one of
  // the node's groups there is no marker to look for.
  bool listed = false;
  TJumpList& jumpList = FDatacase->JumpList();
  for (int i = 0; i < jumpList.Count() && !listed; ++i) {
    const TGroup* entryGroup = jumpList.Objects(i)->Group();
    // Compares positions in the source tree instead of node pointers, so a group of the same node
    // in another iteration counts too.
    listed = entryGroup && entryGroup->Node() && entryGroup->Node()->SourceTreeIndex() == Target->SourceTreeIndex();
  }
  if (!listed) return;
  const auto& path = FDatacase->Pathlist();
  for (size_t i = 0; i < path.size(); ++i) {
    const TPathItem* item = path[i].get();
    if (!item->Mark() || item->Node() != Target) continue;
    const int iteration = item->Data() ? item->Data()->Iteration() : Target->Iteration();
    if (item->Group() && inJumpList(item->Group(), iteration) && FDatacase->JumpBack(item->Group(), iteration)) return;
    // Reached when the marker has no listed group or the jump back to it failed. The search ends
    // here, since the cut changes the list that is being walked.
    FDatacase->CutPathList(int(i));
    return;
  }
}

QString TmodEngine::CalledFromText() {
  QString text;
  // Bounds the walk by the number of graphs, so a ring of callers cannot keep it going for ever.
  int guard = FDatacase->GraphCount() + 1;
  for (TGraph* graph = FDatacase->CurrentGraph(); graph && guard-- > 0; graph = graph->Previous()) {
    TNode* node = graph->CurrentNode();
    // Prepending puts the outermost graph first. If node a of graph Main, iteration 0, called Sub,
    // iteration 2, which now stands at node b, the text is "Main[0].a.Sub[2].b.". ExecuteCallNext
    // compares these texts to recognise its own calls.
    text.prepend(QStringLiteral("%1[%2].%3.").arg(graph->Name()).arg(graph->Iteration()).arg(node ? node->Name() : QString()));
    if (graph->Previous() == graph) break;
  }
  return text;
}

// Setting the caller is what lets Run return: it follows Previous when the called graph is
// finished.
void TmodEngine::SwitchToGraph(TGraph* Called, TGraph* Caller) {
  FDatacase->SetCurrentGraph(Called);
  Called->SetCurrentNode(Called->CurrentNode());
  Called->SetPrevious(Caller);
}

void TmodEngine::ExecuteJump(TSourceTreeNode* Statement, TSourceTreeNode* Flow, TNode* Node) {
  // The node being left is recorded first, before the path is searched for the target and possibly
  // cut back.
  Node->SetStatus(nsInPath);
  FDatacase->AddToPathList(Node);
  if (EngineLogOn(ltEngine)) GlobalLog->AddLog(ltEngine, QStringLiteral("Executing statement Goto: "));
  bool ok = false;
  const int index = LeafText(Flow->GetItem(0)).toInt(&ok);
  TGraph* graph = Node->Graph();
  TNode* target = ok && graph ? graph->GetNodeBySourceIndex(index) : nullptr;
  if (!target) {
    // No sound way on: the graph would be left without a current node.
    const QString message = FormatEngineError(TEngineError::E1003, {Location(), index});
    GlobalLog->AddLog(ltError, message);
    throw EEngineError(message);
  }
  (void)Statement;
  if (IsNodeInPath(target)) JumpBackToNode(target);
  // Must follow the jump back, which may have made another graph or node current; the jump's
  // target has the last word.
  FDatacase->SetCurrentGraph(graph);
  graph->SetCurrentNode(target);
  // FGraphSuspend stays false, so RunGraph carries on in the same graph with the target node.
  FStatementSuspend = FNodeSuspend = true;
}

void TmodEngine::ExecuteCall(TSourceTreeNode* Statement, TSourceTreeNode* Flow, TNode* Node) {
  // The node stays at the call itself. When the called graph is finished the statement is executed
  // a second time, finds the status gsInPath below and lets the node go on.
  Node->SetCurrentStatementIndex(Statement->Index());
  bool ok = false;
  const int index = LeafText(Flow->GetItem(0)).toInt(&ok);
  TGraph* called = ok ? FDatacase->GetGraphBySourceIndex(index, 0) : nullptr;
  if (!called) RaiseEngineError(TEngineError::E1005, Location(), index, 0);
  if (called->Status() == gsInPath) return;
  if (EngineLogOn(ltEngine)) GlobalLog->AddLog(ltEngine, QStringLiteral("Executing statement call: "));
  // Must be built before SwitchToGraph, because the text is read from the current graph, which is
  // still the caller here.
  called->SetCalledFrom(CalledFromText());
  FDatacase->CleanGraphList(called);
  FDatacase->AddToPathList(Node);
  SwitchToGraph(called, Node->Graph());
  FGraphSuspend = FStatementSuspend = true;
}

void TmodEngine::ExecuteIterate(TSourceTreeNode* Statement, TSourceTreeNode* Flow, TNode* Node) {
  Node->SetCurrentStatementIndex(Statement->Index());
  TSourceTreeNode* indexed = Flow->GetItem(0);
  const QString iterationText = FExpression.DoExpression(indexed ? indexed->GetItem(1) : nullptr);
  // Text that is no number gives iteration 0, and 2.7 gives 2. A negative iteration finds no graph
  // and raises E1005 below.
  const int iteration = TruncatedInteger(iterationText, 0, FDatacase->FormatSettings());
  const QString graphText = LeafText(indexed ? indexed->GetItem(0) : nullptr);
  if (graphText.isEmpty()) RaiseEngineError(TEngineError::E1004, Location(), Statement->Index());
  bool ok = false;
  const int index = graphText.toInt(&ok);
  TGraph* called = ok && iteration >= 0 ? FDatacase->GetGraphBySourceIndex(index, iteration) : nullptr;
  if (!called) RaiseEngineError(TEngineError::E1005, Location(), index, iteration);
  // On return the iteration expression has been evaluated again. The node goes on only if the
  // graph of that iteration is finished; if the expression now gives another one, that one is
  // called next.
  if (called->Status() == gsInPath) return;
  if (EngineLogOn(ltEngine)) GlobalLog->AddLog(ltEngine, QStringLiteral("Executing statement iterate:"));
  called->SetCalledFrom(CalledFromText());
  FDatacase->CleanGraphList(called);
  FDatacase->AddToPathList(Node);
  for (int i = 0; i < Node->DataCount(); ++i) {
    TData* data = Node->GetData(i);
    FDatacase->AddToPathList(data, data->Value(), data->Status(), data->Status());
  }
  Node->SetCurrentStatementIndex(Statement->Index());
  SwitchToGraph(called, Node->Graph());
  FGraphSuspend = FStatementSuspend = FNodeSuspend = true;
}

void TmodEngine::ExecuteCallNext(TSourceTreeNode* Statement, TSourceTreeNode* Flow, TNode* Node) {
  (void)Statement;
  bool ok = false;
  const int index = LeafText(Flow->GetItem(0)).toInt(&ok);
  const QString calledFrom = CalledFromText();
  // The lowest unfinished iteration called from here; else an untouched
  // iteration 0; else one above the highest.
  int chosen = -1;
  int highest = -1;
  bool untouchedFirst = false;
  for (const auto& graph : FDatacase->GraphList()) {
    if (!ok || graph->SourceTreeIndex() != index) continue;
    // Counted before the caller is compared, so a new iteration never takes a number already used
    // by a call from elsewhere.
    highest = std::max(highest, graph->Iteration());
    if (graph->Iteration() == 0 && graph->Status() == gsNotInPath) untouchedFirst = true;
    if (!graph->CalledFrom().isEmpty() && graph->CalledFrom() != calledFrom) continue;
    // Iteration 0 with gsNotInPath is left out here and handled by untouchedFirst; higher
    // iterations count as unfinished until they are gsInPath.
    if ((graph->Iteration() > 0 || graph->Status() != gsNotInPath) && graph->Status() != gsInPath)
      if (chosen == -1 || graph->Iteration() < chosen) chosen = graph->Iteration();
  }
  // Examples: with iterations 0 and 1 finished, highest is 1 and iteration 2 is called; with no
  // graph in the list, highest is -1 and iteration 0 is called.
  if (chosen == -1) chosen = untouchedFirst ? 0 : highest + 1;
  TGraph* called = ok ? FDatacase->GetGraphBySourceIndex(index, chosen) : nullptr;
  if (!called) RaiseEngineError(TEngineError::E1005, Location(), index, chosen);
  called->SetCalledFrom(calledFrom);
  FDatacase->CleanGraphList(called);
  if (EngineLogOn(ltEngine)) GlobalLog->AddLog(ltEngine, QStringLiteral("Executing statement callnext: "));
  // Coming back, the node goes on behind this statement instead of calling again.
  Node->SetCurrentStatementIndex(Flow->Index());
  FDatacase->AddToPathList(Node);
  SwitchToGraph(called, Node->Graph());
  FGraphSuspend = FStatementSuspend = true;
}

void TmodEngine::ExecuteProceed(TSourceTreeNode* Flow, TNode* Node) {
  const QString text = LeafText(Flow->GetItem(0));
  if (EngineLogOn(ltEngine)) GlobalLog->AddLog(ltEngine, QStringLiteral("Executing statement proceed to : ") + text);
  bool ok = false;
  const int index = text.toInt(&ok);
  TNode* target = ok && Node->Graph() ? Node->Graph()->GetNodeBySourceIndex(index) : nullptr;
  if (!target) {
    const QString message = FormatEngineError(TEngineError::E1003, {Location(), index});
    GlobalLog->AddLog(ltError, message);
    throw EEngineError(message);
  }
  FProceedNodeIndex = index;
  Runto(target);
}

void TmodEngine::Runto(TNode* Anode) {
  if (!Anode) return;
  // For a node not yet in the path nothing is suspended: the current node continues behind the
  // proceed, and RunNode clears the index on arrival.
  if (!IsNodeInPath(Anode)) {
    FProceedNodeIndex = Anode->Index();
    return;
  }
  TGraph* graph = FDatacase->CurrentGraph();
  if (TNode* current = graph ? graph->CurrentNode() : nullptr) {
    current->SetStatus(nsInPath);
    FDatacase->AddToPathList(current);
  }
  if (TGraph* target = Anode->Graph()) {
    // Makes the target current before going back, so it is also the position when JumpBackToNode
    // finds no screen to return to.
    FDatacase->SetCurrentGraph(target);
    target->SetCurrentNode(Anode);
  }
  JumpBackToNode(Anode);
  FProceedNodeIndex = 0;
  // Has effect when a proceed statement is being executed, which then leaves its node. Called from
  // outside, it does not matter, as Run clears the flags first.
  FStatementSuspend = FNodeSuspend = true;
}

// Callers use the result without a check, so both failures raise an error: no identifier text
// gives E1006, an index unknown to the node gives E1007.
TData* TmodEngine::StatementData(TSourceTreeNode* Statement, TSourceTreeNode* Identifier, TNode* Node) {
  const QString text = LeafText(Identifier);
  if (text.isEmpty()) RaiseEngineError(TEngineError::E1006, Location(), StatementIndex(Statement));
  bool ok = false;
  const int index = text.toInt(&ok);
  TData* data = ok ? Node->GetDataByIndex(index) : nullptr;
  if (!data)
    RaiseEngineError(TEngineError::E1007, Location(), StatementIndex(Statement), text,
                     Node->Graph() ? Node->Graph()->Name() : QString(), Node->Name());
  return data;
}

void TmodEngine::ExecuteInterface(TSourceTreeNode* Statement, TNode* Node) {
  TSourceTreeNode* identifier = Statement->GetItem(0);
  if (EngineLogOn(ltEngine)) {
    GlobalLog->AddLog(ltEngine, QStringLiteral("Executing statement Interface: "));
    GlobalLog->AddLogFmt(ltEngine, QStringLiteral("Getting current data index %s from node %d:%s"),
                         {LeafText(identifier), Node->Index(), Node->Name()});
  }
  TData* data = StatementData(Statement, identifier, Node);
  Node->SetCurrentData(data);
  // An answered item lets the node go on. This is also how a run resumes, since the same statement
  // is executed again after the answer.
  if (data->Status() == dsInterfacedWait || data->Status() == dsInterfacedPass) return;
  FStatementSuspend = FNodeSuspend = FEngineSuspend = FGraphSuspend = true;
  FRequestState = erGetData;
  // Keeps the node at the question, so that the next run starts here and not at an earlier
  // statement, whose effects would be repeated.
  Node->SetCurrentStatementIndex(Statement->Index());
}

void TmodEngine::ExecuteAssignment(TSourceTreeNode* Statement, TNode* Node) {
  if (EngineLogOn(ltEngine)) GlobalLog->AddLog(ltEngine, QStringLiteral("Start assigment statement"));
  // The value is worked out before the target is touched, so an item can be assigned from its own
  // old value.
  const QString value = FExpression.DoExpression(Statement->GetItem(1));
  TSourceTreeNode* target = Statement->GetItem(0);

  if (IsKind(target, snVariable_access)) {
    TData* data = StatementData(Statement, target, Node);
    if (EngineLogOn(ltEngine))
      GlobalLog->AddLogFmt(ltEngine, QStringLiteral("End assignment statement, variable: %d %s New value: %s"),
                           {data->Index(), data->Name(), value});
    data->SetStatus(dsInferred);
    data->SetValue(value);
    return;
  }
  // dataset[row].node.data
  TSourceTreeNode* inner = IsKind(target, snField_designator) ? target->GetItem(0) : nullptr;
  TSourceTreeNode* indexed = IsKind(inner, snField_designator) ? inner->GetItem(0) : nullptr;
  TSourceTreeNode* access = IsKind(indexed, snIndexed_variable) ? indexed->GetItem(0) : nullptr;
  if (!IsKind(access, snVariable_access))
    RaiseEngineError(TEngineError::E1011, Location(), StatementIndex(Statement),
                     Node->Graph() ? Node->Graph()->Name() : QString(), Node->Name());
  TData* data = StatementData(Statement, access, Node);
  AssignDatasetCell(Statement, data, indexed->GetItem(1), LeafText(inner->GetItem(1)), LeafText(target->GetItem(1)),
                    value);
}

void TmodEngine::AssignDatasetCell(TSourceTreeNode* Statement, TData* Data, TSourceTreeNode* RowExpression,
                                   const QString& NodeName, const QString& DataName, const QString& Value) {
  (void)Statement;
  const int row = TruncatedInteger(FExpression.DoExpression(RowExpression), 0, FDatacase->FormatSettings());
  Data->SetStatus(dsInferred);
  // A failure from here on is logged as E1010 and the run goes on with the next statement, unlike
  // an error in the row expression above.
  try {
    TVarModel* model = Data->VarModel();
    // Owns a newly made model until SetVarModel receives it, so an exception on the way frees it.
    // A model the data item already has is only borrowed.
    std::unique_ptr<TVarModel> fresh;
    if (!model) {
      const int index = Data->Index();
      TSourceTreeNode* declaration = index >= 0 && index < FSourceTree->Count() ? FSourceTree->GetItem(index) : nullptr;
      const QString type =
          IsKind(declaration, snGraph_typed_var) ? LeafText(declaration->GetItem(1)) : Data->DatasetName();
      if (type.isEmpty() || !FDatacase->HasGraphByName(type, 0))
        RaiseEngineError(TEngineError::E1008, Location(), Data->Name());
      fresh = std::make_unique<TVarModel>();
      fresh->SetName(type);
      model = fresh.get();
    }
    const auto notFound = [&]() { return EngineError(TEngineError::E1009, Location(), Data->Name(), NodeName, DataName); };
    int pastEnd = 0;
    RowToGraphIndex(model, row, pastEnd);
    if (row < 0) throw notFound();
    // Limits how many rows one assignment may add, so a wildly high row number does not fill
    // memory with empty rows.
    if (pastEnd > kMaxAddedDatasetRows) throw notFound();
    if (pastEnd > 0) AddDatasetRows(Data, model, pastEnd);
    // Looked up only after the rows have been added. If AddDatasetRows could not add them, the row
    // is still missing and the assignment ends as not found.
    const int internal = model->GetInternalIndex(row);
    if (internal < 0) throw notFound();
    const TGraphRec graph = model->GetGraph(internal);
    int nodeIndex = -1, dataIndex = -1;
    // Names are compared without regard to case. A node with the right name but without the data
    // item does not end the search, so a later node of the same name can still match.
    for (int n = 0; n < graph.Nodes.size() && nodeIndex < 0; ++n) {
      if (graph.Nodes[n].Name.compare(NodeName, Qt::CaseInsensitive) != 0) continue;
      for (int d = 0; d < graph.Nodes[n].Datas.size(); ++d)
        if (graph.Nodes[n].Datas[d].Name.compare(DataName, Qt::CaseInsensitive) == 0) {
          nodeIndex = n;
          dataIndex = d;
          break;
        }
    }
    if (nodeIndex < 0) throw notFound();
    // SetData writes to the current position, so graph, node and data must be selected first. The
    // text is made afterwards, so that it contains the new value.
    model->SetCurrentGraph(internal);
    model->SetCurrentNode(nodeIndex);
    model->SetCurrentData(dataIndex);
    model->SetData(Value);
    const QString text = VarModelToText(model);
    Data->SetVarModel(text, fresh ? fresh.release() : model);
  } catch (const std::exception& e) {
    GlobalLog->AddLog(ltError, FormatEngineError(TEngineError::E1010, {Location(), Data->Name(), NodeName, DataName,
                                                                      ExceptionMessage(e)}));
  }
}

void TmodEngine::AddDatasetRows(TData* Data, TVarModel* Model, int Count) {
  const int index = Data->Index();
  TSourceTreeNode* declaration = index >= 0 && index < FSourceTree->Count() ? FSourceTree->GetItem(index) : nullptr;
  for (int i = 0; i < Count; ++i) {
    if (!IsKind(declaration, snGraph_typed_var)) {
      GlobalLog->AddLog(ltError, FormatEngineError(TEngineError::E1013, {Location(), Data->Name()}));
      continue;
    }
    const QString type = LeafText(declaration->GetItem(1));
    // Iteration 0 of the type's graph serves as the pattern: its nodes and data items give the new
    // row its names, while the values start empty.
    TGraph* graph = FDatacase->GetGraphByName(type, 0);
    if (!graph) {
      GlobalLog->AddLog(ltError, FormatEngineError(TEngineError::E1012, {Location(), Data->Name(), type}));
      continue;
    }
    Model->AddGraph(type, tsNew, -1, tvVisible);
    for (int n = 0; n < graph->NodeCount(); ++n) {
      TNode* node = graph->GetNode(n);
      Model->AddNode(node->Name());
      for (int d = 0; d < node->DataCount(); ++d) Model->AddData(node->GetData(d)->Name(), QString());
    }
  }
}

void TmodEngine::ExecuteProcedure(TSourceTreeNode* Statement) {
  const QString name = LeafText(Statement->GetItem(0));
  TQvExternalMethod* method = FExpression.ExternalMethods().Find(name, FDatacase);
  // An unknown procedure name is passed over without an error, and its arguments are not
  // evaluated.
  if (!method) return;
  QStringList arguments;
  // Arguments are evaluated from left to right but handed over in reverse: p(a, b, c) gives the
  // list c, b, a. A method must read them in that order.
  if (TSourceTreeNode* parameters = Statement->GetItem(1))
    for (TSourceTreeNode* argument : parameters->ChildList()) arguments.prepend(FExpression.DoExpression(argument));
  if (EngineLogOn(ltEngine)) GlobalLog->AddLog(ltEngine, QStringLiteral("executing external function: ") + name);
  QString result;
  // A procedure statement has no use for the result, so it is dropped.
  method->Execute(arguments, result);
}
