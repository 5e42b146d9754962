#pragma once
// Builders of small cases by hand: each appends one graph, node or data item
// and registers it with the case.
#include <QString>

#include "uDataCase.h"

namespace casebuild {

inline TGraph* AddGraph(TDataCase& Case, const QString& name, int index, int source) {
  TGraph* graph = Case.AddGraph();
  graph->SetName(name);
  graph->SetIndex(index);
  graph->SetSourceTreeIndex(source);
  return graph;
}

inline TNode* AddNode(TDataCase& Case, TGraph* graph, const QString& name, int index, int source) {
  TNode* node = graph->AddNode();
  node->SetName(name);
  node->SetIndex(index);
  node->SetSourceTreeIndex(source);
  Case.AddNode(node);
  return node;
}

// The value is also the item's original value.
inline TData* AddData(TDataCase& Case, TNode* node, const QString& name, int index, const QString& value,
                      TDataStatus status = dsInferred) {
  TData* data = node->AddData();
  data->SetName(name);
  data->SetIndex(index);
  data->SetValue(value);
  data->SetOriginalValue(value);
  data->SetStatus(status);
  Case.AddData(data);
  return data;
}

}  // namespace casebuild
