/*
 * Builds tree items from a dataset by recursion. VarModelToTreeView checks its arguments, suspends
 * repainting and hands over to AddRows, which adds the row, node and field levels and calls itself
 * for a field whose text is a dataset too. NewItem hangs an item under its parent, or at the top
 * level when there is none.
 */
#include "uVarModelTree.h"

#include <QTreeWidget>

#include "uExceptions.h"
#include "uVarModel.h"

namespace {

QTreeWidgetItem* NewItem(QTreeWidget* View, QTreeWidgetItem* Parent, const QString& Text) {
  auto* item = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(View);
  item->setText(0, Text);
  return item;
}

void AddRows(QTreeWidget* View, const TVarModel* Model, QTreeWidgetItem* Parent) {
  for (int g = 0; g < Model->GraphCount(); ++g) {
    const TGraphRec row = Model->GetGraph(g);
    QTreeWidgetItem* rowItem =
        NewItem(View, Parent,
                QStringLiteral("%1, #%2 visible = %3")
                    .arg(row.Name)
                    .arg(row.Iteration)
                    .arg(row.TupleVisibility == tvVisible ? QStringLiteral("true") : QStringLiteral("false")));
    for (const TNodeRec& node : row.Nodes) {
      QTreeWidgetItem* nodeItem = NewItem(View, rowItem, node.Name);
      for (const TDataRec& field : node.Datas) {
        QTreeWidgetItem* fieldItem = NewItem(View, nodeItem, field.Name);
        // A null result marks a plain value, which becomes a leaf. The nested model lives only
        // until its branch is built.
        if (const std::unique_ptr<TVarModel> nested = TextToVarModel(field.Value))
          AddRows(View, nested.get(), fieldItem);
        else
          NewItem(View, fieldItem, field.Value);
      }
    }
  }
}

}  // namespace

void VarModelToTreeView(QTreeWidget* View, const TVarModel* Model, QTreeWidgetItem* Parent) {
  if (!View) throw Exception(QStringLiteral("Treeview is nil"));
  if (!Model) throw Exception(QStringLiteral("Varmodel is nil"));
  View->setUpdatesEnabled(false);
  if (!Parent) View->clear();
  try {
    AddRows(View, Model, Parent);
  } catch (...) {
    // Without this a failed fill would leave the view frozen; items added before the failure stay.
    View->setUpdatesEnabled(true);
    throw;
  }
  View->setUpdatesEnabled(true);
  // The view scrolls to its first top-level item even when the rows went under a Parent.
  if (QTreeWidgetItem* first = View->topLevelItem(0)) View->scrollToItem(first);
}
