#pragma once
// The path list records every step the interpreter and the interface
// dispatch took in a case, so the steps can be undone from the end (going
// back, jumping back). The jump lists hold the interview groups behind the
// user and, in the persistent list, also those that lay ahead before the
// user went back. The operations on them are members of TDataCase.
#include <QList>
#include <QString>
#include <QStringList>

#include "uData.h"

class TGroup;
class TNode;

// One undoable step.
class TPathItem {
 public:
  TPathItem() = default;

  TData* Data() const { return FData; }
  void SetData(TData* value) { FData = value; }
  TDataStatus NewStatus() const { return FNewStatus; }
  void SetNewStatus(TDataStatus value) { FNewStatus = value; }
  TDataStatus OldStatus() const { return FOldStatus; }
  void SetOldStatus(TDataStatus value) { FOldStatus = value; }
  // The value before the step; "resetnode" on a node item marks a node
  // whose data were reset.
  const QString& OldValue() const { return FOldValue; }
  void SetOldValue(const QString& value) { FOldValue = value; }
  // Where the node resumes when the step is undone.
  int StatementIndex() const { return FStatementIndex; }
  void SetStatementIndex(int value) { FStatementIndex = value; }
  TNode* Node() const { return FNode; }
  void SetNode(TNode* value) { FNode = value; }
  TGroup* Group() const { return FGroup; }
  void SetGroup(TGroup* value) { FGroup = value; }
  // A group marker: the start of a shown screen.
  bool Mark() const { return FMark; }
  void SetMark(bool value) { FMark = value; }
  const QString& JumpListText() const { return FJumpListText; }
  void SetJumpListText(const QString& value) { FJumpListText = value; }
  const QString& TextOutput() const { return FTextOutput; }
  void SetTextOutput(const QString& value) { FTextOutput = value; }
  const QString& TextOutputDescription() const { return FTextOutputName; }
  void SetTextOutputDescription(const QString& value) { FTextOutputName = value; }
  bool HasTextOutput() const { return FHasTextOutput; }
  void SetHasTextOutput(bool value) { FHasTextOutput = value; }

 private:
  TData* FData = nullptr;
  TDataStatus FNewStatus = dsNotInPath;
  TDataStatus FOldStatus = dsNotInPath;
  QString FOldValue;
  int FStatementIndex = 0;
  TNode* FNode = nullptr;
  TGroup* FGroup = nullptr;
  bool FMark = false;
  QString FJumpListText;
  QString FTextOutput;
  QString FTextOutputName;
  bool FHasTextOutput = false;
};

// One entry of the jump lists: a group passed in an iteration.
class TJumpListItem {
 public:
  TJumpListItem() = default;
  TJumpListItem(TGroup* group, int iteration, TNode* node = nullptr)
      : FIteration(iteration), FGroup(group), FNode(node) {}

  int Iteration() const { return FIteration; }
  void SetIteration(int value) { FIteration = value; }
  TGroup* Group() const { return FGroup; }
  void SetGroup(TGroup* value) { FGroup = value; }
  // The entry's text as first made.
  const QString& OrgJumplistText() const { return FOrgJumplistText; }
  void SetOrgJumplistText(const QString& value) { FOrgJumplistText = value; }
  TNode* Node() const { return FNode; }
  void SetNode(TNode* value) { FNode = value; }

 private:
  int FIteration = 0;
  TGroup* FGroup = nullptr;
  QString FOrgJumplistText;
  TNode* FNode = nullptr;
};

// A list of display texts, each with its jump-list entry. The persistent
// list owns its entries (deleting or replacing one frees it); the plain jump
// list only refers to entries of the persistent list.
class TJumpList {
 public:
  explicit TJumpList(bool OwnsObjects) : FOwnsObjects(OwnsObjects) {}
  ~TJumpList() { Clear(); }
  TJumpList(const TJumpList&) = delete;
  TJumpList& operator=(const TJumpList&) = delete;

  int Count() const { return FTexts.size(); }
  const QString& Strings(int Index) const { return FTexts.at(Index); }
  void SetStrings(int Index, const QString& Text) { FTexts[Index] = Text; }
  TJumpListItem* Objects(int Index) const { return FItems.at(Index); }
  // Replaces the entry at Index (freeing the old one when owning).
  void SetObjects(int Index, TJumpListItem* Item);
  // Appends; an owning list takes the entry over.
  void Add(const QString& Text, TJumpListItem* Item);
  void Delete(int Index);
  void Clear();
  int IndexOfObject(TJumpListItem* Item) const { return FItems.indexOf(Item); }
  const QStringList& Texts() const { return FTexts; }

 private:
  bool FOwnsObjects;
  QStringList FTexts;
  QList<TJumpListItem*> FItems;
};
