/*
 * Records the steps taken in a case and unwinds them from the end. The AddToPathList overloads all
 * end in AddPathItem, which appends an item to FPathList and, for a waiting group, an entry to the
 * jump lists as well. Going back runs the other way: Previous and JumpBack shorten FJumpList,
 * GoBackToGroup looks up the group's marker, and CutPathList calls UndoLastPathItem until that
 * marker is gone. FJumpList and FJumpListPersistent share their entries, and the first is kept as
 * the leading part of the second, so their positions must stay aligned.
 */
#include "uPathList.h"

#include <QSet>

#include "uDataCase.h"
#include "uEngineErrors.h"
#include "uInterface.h"
#include "uLog.h"
#include "uVarPath.h"

namespace {

// Recognised in the old value of an item without data. On a data item the same text would simply
// be put back as the value.
const QString kResetNode = QStringLiteral("resetnode");

QString GroupPart(const TPathItem* item) {
  return item->Group() ? QStringLiteral("with group ") + item->Group()->Name() + QStringLiteral(", ") : QString();
}

}  // namespace

// --- TJumpList ---------------------------------------------------------------------

void TJumpList::SetObjects(int Index, TJumpListItem* Item) {
  // The old pointer is fetched before it is overwritten. Storing the entry that is already there
  // must not free it, hence the comparison.
  TJumpListItem* old = FItems.at(Index);
  FItems[Index] = Item;
  if (FOwnsObjects && old != Item) delete old;
}

// Texts and entries are parallel lists joined by index, so additions and removals have to touch
// both.
void TJumpList::Add(const QString& Text, TJumpListItem* Item) {
  FTexts.append(Text);
  FItems.append(Item);
}

void TJumpList::Delete(int Index) {
  TJumpListItem* old = FItems.takeAt(Index);
  FTexts.removeAt(Index);
  if (FOwnsObjects) delete old;
}

// Also run by the destructor. A list that does not own its entries just forgets the pointers.
void TJumpList::Clear() {
  if (FOwnsObjects) qDeleteAll(FItems);
  FItems.clear();
  FTexts.clear();
}

// --- TDataCase: the path list -------------------------------------------------------------

TPathItem* TDataCase::GetPathItem(int Index) const {
  // An index outside the list gives null instead of failing.
  return Index >= 0 && Index < PathCount() ? FPathList[Index].get() : nullptr;
}

// A null item is dropped, because the other methods dereference the items of FPathList without a
// check.
void TDataCase::AppendPathItem(std::unique_ptr<TPathItem> Item) {
  if (Item) FPathList.push_back(std::move(Item));
}

// The exchange leaves an empty, usable list behind. Nothing is undone and the jump lists keep
// their entries.
std::vector<std::unique_ptr<TPathItem>> TDataCase::TakePathList() { return std::exchange(FPathList, {}); }

void TDataCase::AddToPathList(TData* AData, const QString& OldValue, TDataStatus NewStatus, TDataStatus OldStatus) {
  AddPathItem(AData, nullptr, nullptr, false, NewStatus, OldStatus, OldValue, QString(), QString(), QString(), false);
}

void TDataCase::AddToPathList(TGroup* AGroup, TData* AData, TDataStatus NewStatus, TDataStatus OldStatus,
                              const QString& OldValue) {
  AddPathItem(AData, nullptr, AGroup, false, NewStatus, OldStatus, OldValue, QString(), QString(), QString(), false);
}

void TDataCase::AddToPathList(TGroup* AGroup, TData* AData, const QString& JumpListDescription, bool Mark,
                              TDataStatus NewStatus, TDataStatus OldStatus, const QString& OldValue, TNode* ANode) {
  AddPathItem(AData, ANode, AGroup, Mark, NewStatus, OldStatus, OldValue, JumpListDescription, QString(), QString(),
              false);
}

// A node step carries no old value, so undoing it moves the node back to its statement without
// resetting the node's data.
void TDataCase::AddToPathList(TNode* ANode) {
  AddPathItem(nullptr, ANode, nullptr, false, dsInferred, dsTouched, QString(), QString(), QString(), QString(), false);
}

void TDataCase::AddToPathList(TNode* Node, const QString& TextOutputName, const QString& TextOutput) {
  AddPathItem(nullptr, Node, nullptr, false, dsNotInPath, dsNotInPath, QString(), QString(), TextOutput,
              TextOutputName, true);
}

// Appends one step unless it repeats the last one. A step with a group and the new status
// dsInterfacedWait also gets a jump-list entry; other steps leave the jump lists alone.
void TDataCase::AddPathItem(TData* AData, TNode* ANode, TGroup* AGroup, bool Mark, TDataStatus NewStatus,
                            TDataStatus OldStatus, const QString& OldValue, const QString& JumpListDescription,
                            const QString& TextOutput, const QString& TextOutputName, bool HasTextOutput) {
  // The same step again is only recorded when the node has moved on since.
  if (!FPathList.empty()) {
    const TPathItem* last = FPathList.back().get();
    if (last->Mark() == Mark && last->Data() == AData && last->Group() == AGroup && last->Node() == ANode &&
        last->OldValue() == OldValue && last->OldStatus() == OldStatus && last->NewStatus() == NewStatus) {
      // The statement index decides between a repeat and a new step. If the last item has index 3
      // and the node still stands at 3, the step is dropped; at 4 it is recorded. Data without a
      // node and text output of a node are recorded even when repeated, while a step with neither
      // data nor node counts as being at index 0.
      bool differs;
      if (AData)
        differs = !AData->Node() || last->StatementIndex() != AData->Node()->CurrentStatementIndex();
      else if (ANode)
        differs = HasTextOutput || last->StatementIndex() != ANode->CurrentStatementIndex();
      else
        differs = last->StatementIndex() != 0;
      if (!differs) return;
    }
  }

  auto item = std::make_unique<TPathItem>();
  item->SetData(AData);
  item->SetNode(ANode);
  item->SetGroup(AGroup);
  item->SetMark(Mark);
  item->SetNewStatus(NewStatus);
  item->SetOldStatus(OldStatus);
  item->SetOldValue(OldValue);
  item->SetTextOutput(TextOutput);
  item->SetTextOutputDescription(TextOutputName);
  item->SetHasTextOutput(HasTextOutput);
  if (AData) {
    item->SetStatementIndex(AData->Node() ? AData->Node()->CurrentStatementIndex() : 0);
    if (GlobalLog->LogTypes().Contains(ltEngine))
      GlobalLog->AddLogFmt(ltEngine, QStringLiteral("%d Adding data to path; %s (value %s, oldvalue %s; statementindex: %d)"),
                           {PathCount(), AData->Name(), AData->Value(), OldValue, item->StatementIndex()});
  }
  // Runs after the data branch on purpose: when both are given, the index of the node passed in
  // replaces that of the data's own node.
  if (ANode) {
    item->SetStatementIndex(ANode->CurrentStatementIndex());
    if (GlobalLog->LogTypes().Contains(ltEngine))
      GlobalLog->AddLogFmt(ltEngine, QStringLiteral("Adding node to path; %s (oldvalue %s; statementindex: %d)"),
                           {ANode->Name(), OldValue, item->StatementIndex()});
  }
  // The item itself stays at the same address when its owner moves into the vector, so this
  // pointer remains usable for setting the text below.
  TPathItem* added = item.get();
  FPathList.push_back(std::move(item));

  if (!AGroup || NewStatus != dsInterfacedWait) return;
  Q_ASSERT_X(AData, "TDataCase::AddPathItem", "woops in strategie!");
  if (!AData) return;
  // Several questions of one group in one iteration share a single entry. Three data items of the
  // same screen therefore give one line in the jump list, and the same group in the next iteration
  // gives another.
  const int last = FJumpList.Count() - 1;
  if (last >= 0 && FJumpList.Objects(last)->Group() == AGroup &&
      FJumpList.Objects(last)->Iteration() == AData->Iteration())
    return;
  // Ownership passes to the persistent list in AddToJumpLists, whichever branch is taken there.
  auto* entry = new TJumpListItem(AGroup, AData->Iteration(), ANode);
  QString text = JumpListDescription;
  if (text.isEmpty())
    text = QString(qMax(0, AGroup->MenuIndent()) * 3, QLatin1Char(' ')) +
           TranslateVariables(AGroup->Description(), this, false, ANode, false);
  added->SetJumpListText(text);
  entry->SetOrgJumplistText(text);
  AddToJumpLists(text, entry);
}

// The new entry will stand at position p, the present length of FJumpList. Example with one entry
// behind the user and three in the persistent list: if position 1 holds the same group, that entry
// is replaced and position 2 stays; if it holds another group, positions 1 and 2 are deleted and
// the new entry is added. Entries freed here lie at or beyond p, so FJumpList holds no pointer to
// them.
void TDataCase::AddToJumpLists(const QString& Text, TJumpListItem* Entry) {
  const int p = FJumpList.Count();
  if (p == FJumpListPersistent.Count()) {
    FJumpListPersistent.Add(Text, Entry);
  } else if (FJumpListPersistent.Objects(p)->Group() == Entry->Group()) {
    // The interview passes the same group as before: what lay ahead stays.
    FJumpListPersistent.SetObjects(p, Entry);
    FJumpListPersistent.SetStrings(p, Text);
  } else {
    // Deleting from the end keeps the indexes still to be visited valid.
    for (int i = FJumpListPersistent.Count() - 1; i >= p; --i) FJumpListPersistent.Delete(i);
    FJumpListPersistent.Add(Text, Entry);
  }
  FJumpList.Add(Text, Entry);
}

// Places the marker that GoBackToGroup searches for, followed by the state of the calling graphs.
// Without data a plain node step is recorded, not a marker.
void TDataCase::AddMarkerToPadList(TNode* ANode, TData* AData, TGroup* AGroup) {
  if (AData)
    AddToPathList(AGroup, AData, QString(), true, dsInterfacedWait, AData->Status(), AData->Value(), ANode);
  else
    AddToPathList(ANode);
  // The calling iterations' positions are recorded too, so going back
  // restores them.
  TGraph* current = CurrentGraph();
  // Stops the walk if the chain of previous graphs ever leads back to one already visited.
  QSet<TGraph*> seen;
  // The walk goes from the nearest caller outwards. Undoing runs in reverse, outermost caller
  // first, so the marker's own node is handled last and its graph ends up as the current one.
  for (TGraph* graph = current ? current->Previous() : nullptr; graph && !seen.contains(graph);
       graph = graph->Previous()) {
    seen.insert(graph);
    TNode* node = graph->CurrentNode();
    if (!node) continue;
    AddToPathList(node);
    for (int d = 0; d < node->DataCount(); ++d) {
      TData* data = node->GetData(d);
      AddToPathList(data, data->Value(), data->Status(), data->Status());
    }
  }
}

// Keeps the first ACount items and undoes the rest, newest first, so that a value changed several
// times ends at its oldest state. With 10 items and ACount 7, items 9, 8 and 7 are undone. A
// negative count is taken as 0.
void TDataCase::CutPathList(int ACount) {
  while (PathCount() > qMax(0, ACount)) UndoLastPathItem();
}

// Forgets the steps without undoing them, so nodes and data stay as they are.
void TDataCase::ClearPathList() {
  FJumpList.Clear();
  FJumpListPersistent.Clear();
  FPathList.clear();
}

// Collapses the run of items at the end that name the same node, without undoing them. If items 4
// to 6 name one node with statement indexes 2, 3 and 5, the node is set to 2 and item 4 becomes
// the last. Items that carry data but no node of their own end the run.
void TDataCase::FixPathlist() {
  if (FPathList.empty() || !FPathList.back()->Node()) return;
  TNode* node = FPathList.back()->Node();
  int first = PathCount() - 1;
  for (int i = PathCount() - 1; i >= 0 && FPathList[i]->Node() == node; --i) {
    node->SetCurrentStatementIndex(FPathList[i]->StatementIndex());
    first = i;
  }
  FPathList.resize(first + 1);
}

// Takes the newest item off the list and restores its node, then its data. The data's own node
// takes precedence over the node stored in the item.
void TDataCase::UndoLastPathItem() {
  if (FPathList.empty()) return;
  std::unique_ptr<TPathItem> item = std::move(FPathList.back());
  FPathList.pop_back();
  TData* data = item->Data();
  TNode* node = data ? data->Node() : item->Node();
  if (GlobalLog->LogTypes().Contains(ltEngine))
    GlobalLog->AddLogFmt(ltEngine, QStringLiteral("Previous: node %s[%d], data %s, currentstatement: %d naar %d"),
                         {node ? node->Name() : QString(), node ? node->Iteration() : 0,
                          data ? data->Name() : QStringLiteral("nil"), node ? node->CurrentStatementIndex() : 0,
                          item->StatementIndex()});
  if (node) {
    // The undone node's graph becomes current again, so the case continues from there even if the
    // step was taken in another graph.
    if (TGraph* graph = node->Graph()) {
      graph->SetCurrentNode(node);
      SetCurrentGraph(graph);
      graph->SetStatus(gsTouched);
    }
    node->SetStatus(nsTouched);
    node->SetCurrentStatementIndex(item->StatementIndex());
  }
  if (data) {
    if (node) node->SetCurrentData(data);
    // A value preset before it was reached stays as it was set.
    if (!(data->Status() == dsInitialized && item->OldStatus() == dsNotInPath)) {
      // Undone data never return to dsNotInPath here; that old status becomes dsTouched.
      data->SetStatus(item->OldStatus() == dsNotInPath ? dsTouched : item->OldStatus());
      // Answers from a screen or an interface keep their value, so the user
      // sees them again.
      if (item->NewStatus() != dsInterfacedWait && item->NewStatus() != dsInterfacedPass)
        data->SetValue(item->OldValue());
    }
  } else if (node && item->OldValue() == kResetNode) {
    node->SetStatus(nsTouched);
    // The values from before a reset are not recorded in this item, so undoing it empties the
    // data. Statuses dsNotInPath and dsInitialized are kept, the others become dsTouched.
    for (int d = 0; d < node->DataCount(); ++d) {
      TData* reset = node->GetData(d);
      reset->SetValue(QString());
      if (reset->Status() != dsNotInPath && reset->Status() != dsInitialized) reset->SetStatus(dsTouched);
    }
  }
}

void TDataCase::GoBackToGroup(TGroup* AGroup, int Iteration) {
  TJumpListItem entry(AGroup, Iteration);
  GoBackToGroup(&entry);
}

// Cuts the path at the first marker of this group and iteration, and the marker goes too: with the
// marker at index 4, four items remain. A null entry searches for no group and iteration 0. If no
// marker matches, the whole case is reset.
void TDataCase::GoBackToGroup(TJumpListItem* Entry) {
  TGroup* group = Entry ? Entry->Group() : nullptr;
  const int iteration = Entry ? Entry->Iteration() : 0;
  if (group) GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Going to previous group %s"), {group->Name()});
  if (FPathList.empty()) RaiseEngineError(TEngineError::E1019);
  for (int k = 0; k < PathCount(); ++k) {
    const TPathItem* item = FPathList[k].get();
    if (item->Mark() && item->Group() == group && item->Node() && item->Node()->Iteration() == iteration) {
      CutPathList(k);
      return;
    }
  }
  ResetCase();
}

// Goes back one group; the result is true when there was an earlier group to go to. With A, B and
// C passed, C and B leave FJumpList and the path is cut at B's marker, so B can be appended anew.
// From the only group the user returns to its own start and gets false.
bool TDataCase::Previous() {
  if (FJumpList.Count() >= 2) {
    FJumpList.Delete(FJumpList.Count() - 1);
    // The entry outlives its removal from FJumpList because the persistent list still owns it.
    TJumpListItem* entry = FJumpList.Objects(FJumpList.Count() - 1);
    FJumpList.Delete(FJumpList.Count() - 1);
    GoBackToGroup(entry);
    return true;
  }
  if (FJumpList.Count() == 1) {
    TJumpListItem* entry = FJumpList.Objects(0);
    FJumpList.Clear();
    GoBackToGroup(entry);
    return false;
  }
  ResetCase();
  return false;
}

bool TDataCase::JumpBack(TGroup* AGroup, int Iteration) {
  TJumpListItem entry(AGroup, Iteration);
  return JumpBack(&entry);
}

// Goes back to the given entry, or to one derived from the current node. With A, B, C and D
// passed, a jump to B leaves A in FJumpList, cuts the path at B's marker and gives true. If the
// target is not in FJumpList, that list ends up empty, the path is not cut and the result is
// false.
bool TDataCase::JumpBack(TJumpListItem* JumpListItem) {
  TGroup* group;
  int iteration;
  if (JumpListItem) {
    group = JumpListItem->Group();
    iteration = JumpListItem->Iteration();
  } else {
    if (FPathList.empty()) RaiseEngineError(TEngineError::E1017);
    TGraph* graph = CurrentGraph();
    TNode* current = graph ? graph->CurrentNode() : nullptr;
    // First find the earliest step of the current node, then from there the first waiting step
    // that has a group; that step supplies the target.
    int i = 0;
    while (i < PathCount() && FPathList[i]->Node() != current) ++i;
    while (i < PathCount() && !(FPathList[i]->NewStatus() == dsInterfacedWait && FPathList[i]->Group())) ++i;
    if (i >= PathCount()) RaiseEngineError(TEngineError::E1018);
    group = FPathList[i]->Group();
    iteration = FPathList[i]->Data() ? FPathList[i]->Data()->Iteration() : 0;
  }

  while (FJumpList.Count() > 0) {
    const TJumpListItem* last = FJumpList.Objects(FJumpList.Count() - 1);
    if (last->Group() == group && last->Iteration() == iteration) break;
    FJumpList.Delete(FJumpList.Count() - 1);
  }
  bool found = false;
  if (FJumpList.Count() > 0) {
    FJumpList.Delete(FJumpList.Count() - 1);
    GoBackToGroup(group, iteration);
    found = true;
  }
  // Entries from the jump target onwards lie ahead again, so they get back the text they were
  // first made with.
  for (int i = FJumpList.Count(); i < FJumpListPersistent.Count(); ++i)
    FJumpListPersistent.SetStrings(i, FJumpListPersistent.Objects(i)->OrgJumplistText());
  return found;
}

// Compares pointers, not groups: an entry that is only in the persistent list lies ahead and gives
// false.
bool TDataCase::IsPassedItem(TJumpListItem* JumpListItem) const {
  return JumpListItem && FJumpList.IndexOfObject(JumpListItem) >= 0;
}

// Lists the path as readable lines. A marker adds a line of its own, so line numbers can run ahead
// of the item index printed in the text. For data, the two statement numbers are the node's
// present index and the recorded one.
void TDataCase::GetPathList(QStringList& List) const {
  List.clear();
  for (int i = 0; i < PathCount(); ++i) {
    const TPathItem* item = FPathList[i].get();
    if (item->Mark()) List.append(QStringLiteral("*** marker ****"));
    if (TData* data = item->Data()) {
      const TNode* node = data->Node();
      const TGraph* graph = node ? node->Graph() : nullptr;
      List.append(Format(QStringLiteral("%d node %s.%s[%d], %s data %s, value: %s, currentstatement: %d naar %d, "
                                        "oldstatus %s, new status %s"),
                         {i, graph ? graph->Name() : QString(), node ? node->Name() : QString(),
                          node ? node->Iteration() : 0, GroupPart(item), data->Name(), item->OldValue(),
                          node ? node->CurrentStatementIndex() : 0, item->StatementIndex(),
                          DataStatusName(item->OldStatus()), DataStatusName(item->NewStatus())}));
    } else if (item->HasTextOutput()) {
      List.append(Format(QStringLiteral("%d textoutput %s with %s "),
                         {i, item->TextOutputDescription(), item->TextOutput()}));
    } else {
      const TNode* node = item->Node();
      List.append(Format(QStringLiteral("%d node %s[%d], %s currentstatement: %d "),
                         {i, node ? node->Name() : QString(), node ? node->Iteration() : 0, GroupPart(item),
                          item->StatementIndex()}));
    }
  }
}
