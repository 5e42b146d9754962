/*
 * Keeps a selection beside the lines as a separate list of indexes, and copies both from and to
 * list boxes. The two parts are linked by position alone, so inserting or removing lines through
 * the inherited string list does not shift the remembered indexes.
 */
#include "uSelectList.h"

#include <QListWidget>

void TSelectList::Clear() {
  // The base class must be named here: this class's own clear() calls Clear(), so a plain clear()
  // would recurse without end.
  QStringList::clear();
  FSelectedList.Clear();
}

bool TSelectList::Selected(int Index) const { return FSelectedList.IndexOf(Index) >= 0; }

void TSelectList::SetSelected(int Index, bool Value) {
  if (Value) {
    if (FSelectedList.IndexOf(Index) < 0) FSelectedList.Add(Index);
  } else {
    FSelectedList.Remove(Index);
  }
}

int TSelectList::ItemIndex() const { return FSelectedList.Count() > 0 ? FSelectedList.First() : -1; }

// Walks the rows from the top, so ItemIndex() afterwards gives the topmost marked line; the
// earlier order of selection is lost.
void TSelectList::AssignFrom(const QListWidget* ListBox, bool Checks) {
  FSelectedList.Clear();
  QStringList::clear();
  for (int i = 0; i < ListBox->count(); ++i) {
    const QListWidgetItem* item = ListBox->item(i);
    append(item->text());
    if (Checks ? item->checkState() == Qt::Checked : item->isSelected()) FSelectedList.Add(i);
  }
}

void TSelectList::AssignFromListbox(const QListWidget* ListBox) { AssignFrom(ListBox, false); }

void TSelectList::AssignFromCheckListbox(const QListWidget* ListBox) { AssignFrom(ListBox, true); }

void TSelectList::AssignToListBox(QListWidget* ListBox) const {
  ListBox->clear();
  ListBox->addItems(*this);
  ListBox->clearSelection();
  ListBox->setCurrentRow(-1);
  for (int index : FSelectedList)
    if (index >= 0 && index < ListBox->count()) ListBox->item(index)->setSelected(true);
}

void TSelectList::AssignToCheckListBox(QListWidget* ListBox) const {
  ListBox->clear();
  for (const QString& line : *this) {
    // Passing the list box as parent appends the line and makes the box its owner.
    auto* item = new QListWidgetItem(line, ListBox);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // An item shows a check box once it has a check state; the flag alone is not enough.
    item->setCheckState(Qt::Unchecked);
  }
  ListBox->setCurrentRow(-1);
  for (int index : FSelectedList)
    if (index >= 0 && index < ListBox->count()) ListBox->item(index)->setCheckState(Qt::Checked);
}
