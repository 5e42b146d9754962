#pragma once
// TSelectList: a string list that remembers which of its lines are selected,
// in the order they were selected, and moves lines and selection to and from
// list boxes. A check-list box is a QListWidget whose lines carry check marks.
#include <QStringList>

#include "QvIntlist.h"

class QListWidget;

class TSelectList : public QStringList {
 public:
  TSelectList() = default;
  TSelectList(const TSelectList&) = delete;
  TSelectList& operator=(const TSelectList&) = delete;

  // Empties the lines and the selection.
  void Clear();
  void clear() { Clear(); }

  // Whether the index is remembered. Setting true adds it once (no range
  // check), false removes it.
  bool Selected(int Index) const;
  void SetSelected(int Index, bool Value);
  // The first remembered index, -1 when none.
  int ItemIndex() const;
  // The remembered indexes in the order they were added.
  const TIntegerList& SelectedList() const { return FSelectedList; }

  // Lines := the list box's lines; the selection := its selected lines
  // (ascending), resp. the lines with a check mark.
  void AssignFromListbox(const QListWidget* ListBox);
  void AssignFromCheckListbox(const QListWidget* ListBox);
  // The list box gets the lines with only the remembered lines selected,
  // resp. checked (indexes beyond the lines are skipped).
  void AssignToListBox(QListWidget* ListBox) const;
  void AssignToCheckListBox(QListWidget* ListBox) const;

 private:
  void AssignFrom(const QListWidget* ListBox, bool Checks);

  TIntegerList FSelectedList;
};
