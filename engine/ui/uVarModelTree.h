#pragma once
// A dataset shown in a tree control: one item per row, under it one per
// node, under that one per field with its value (or its nested dataset) as
// the single child.
class QTreeWidget;
class QTreeWidgetItem;
class TVarModel;

// Fills the view with the dataset: without Parent the view is emptied first
// and the rows are top-level items, else they go under Parent. Rows read
// "<name>, #<iteration> visible = true|false". Raises "Treeview is nil" or
// "Varmodel is nil" when one is missing.
void VarModelToTreeView(QTreeWidget* View, const TVarModel* Model, QTreeWidgetItem* Parent = nullptr);
