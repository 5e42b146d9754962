/*
 * Tests TSelectList, a string list that also remembers which indexes are selected, on its own and
 * in exchange with QListWidget boxes. In a list box the selected rows count, in a check list box
 * the check marks. The helpers turn each side into a list of row numbers, so that order and
 * duplicates show up in the comparison.
 */
#include <QListWidget>
#include <gtest/gtest.h>

#include "uSelectList.h"

namespace {

QList<int> Selection(const TSelectList& list) {
  QList<int> indexes;
  for (int index : list.SelectedList()) indexes << index;
  return indexes;
}

// Walks the rows from the top, so the result is ascending whatever the order of selecting.
QList<int> SelectedRows(const QListWidget& box) {
  QList<int> rows;
  for (int i = 0; i < box.count(); ++i)
    if (box.item(i)->isSelected()) rows << i;
  return rows;
}

QList<int> CheckedRows(const QListWidget& box) {
  QList<int> rows;
  for (int i = 0; i < box.count(); ++i)
    if (box.item(i)->checkState() == Qt::Checked) rows << i;
  return rows;
}

TEST(SelectList, RemembersEachIndexOnceInTheOrderAdded) {
  TSelectList list;
  EXPECT_EQ(list.ItemIndex(), -1);
  list.SetSelected(3, true);
  list.SetSelected(3, true);
  EXPECT_EQ(Selection(list), (QList<int>{3}));
  EXPECT_EQ(list.ItemIndex(), 3);
  list.SetSelected(5, true);
  list.SetSelected(1, true);
  list.SetSelected(7, false);  // absent: nothing happens
  EXPECT_EQ(Selection(list), (QList<int>{3, 5, 1}));
  list.SetSelected(3, false);
  // ItemIndex follows the order of adding, not the lowest number: with 3 gone from {3, 5, 1} it
  // gives 5, not 1.
  EXPECT_EQ(list.ItemIndex(), 5);
  EXPECT_TRUE(list.Selected(1));
  EXPECT_FALSE(list.Selected(3));

  list << "a" << "b";
  list.Clear();
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(list.ItemIndex(), -1);
}

TEST(SelectList, AssignsFromListAndCheckListBoxes) {
  QListWidget box;
  // The default single selection would drop row 3 as soon as row 1 is selected.
  box.setSelectionMode(QAbstractItemView::MultiSelection);
  box.addItems({"a", "b", "c", "d"});
  box.item(3)->setSelected(true);
  box.item(1)->setSelected(true);

  TSelectList list;
  list << "oud";
  // Index 0 is not selected in the box, so it would show up below if the old selection were kept.
  list.SetSelected(0, true);
  list.AssignFromListbox(&box);
  EXPECT_EQ(list, (QStringList{"a", "b", "c", "d"}));
  EXPECT_EQ(Selection(list), (QList<int>{1, 3}));  // ascending, the old one gone

  QListWidget checks;
  for (const char* text : {"x", "y", "z"}) {
    // Passing the list as parent appends the item and makes the list its owner.
    auto* item = new QListWidgetItem(text, &checks);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  checks.item(2)->setCheckState(Qt::Checked);
  checks.item(0)->setSelected(true);  // selection does not count here
  list.AssignFromCheckListbox(&checks);
  EXPECT_EQ(list, (QStringList{"x", "y", "z"}));
  EXPECT_EQ(Selection(list), (QList<int>{2}));
}

TEST(SelectList, AssignsToListAndCheckListBoxes) {
  TSelectList list;
  list << "a" << "b" << "c";
  list.SetSelected(2, true);
  list.SetSelected(0, true);
  list.SetSelected(9, true);  // beyond the lines: skipped

  QListWidget box;
  box.setSelectionMode(QAbstractItemView::MultiSelection);
  box.addItems({"oud 1", "oud 2", "oud 3", "oud 4"});
  // Row 1 is selected and current in the old contents; neither may carry over to the new row 1,
  // which the list has not selected.
  box.item(1)->setSelected(true);
  box.setCurrentRow(1);
  list.AssignToListBox(&box);
  ASSERT_EQ(box.count(), 3);
  EXPECT_EQ(box.item(1)->text(), "b");
  EXPECT_EQ(SelectedRows(box), (QList<int>{0, 2}));

  QListWidget checks;
  checks.addItems({"oud"});
  list.AssignToCheckListBox(&checks);
  ASSERT_EQ(checks.count(), 3);
  EXPECT_EQ(CheckedRows(checks), (QList<int>{0, 2}));
  EXPECT_EQ(checks.currentRow(), -1);

  // And back again: the same lines and selection.
  TSelectList back;
  back.AssignFromCheckListbox(&checks);
  EXPECT_EQ(back, list);
  // The list holds 2, 0 and 9 in that order. Reading back goes row by row and gives 0, 2; index 9
  // never had a row to be checked.
  EXPECT_EQ(Selection(back), (QList<int>{0, 2}));
}

}  // namespace
