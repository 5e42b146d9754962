#pragma once
// The case of the document benchmarks: graph "g" on node "n", holding the
// values a template fills, among them a dataset "regels" of rows "r".
#include <QList>
#include <QPair>
#include <QString>

#include "uDataCase.h"
#include "uVarModel.h"

class TDocumentBenchCase {
 public:
  TDocumentBenchCase() {
    TGraph* graph = Case.AddGraph();
    graph->SetName(QStringLiteral("g"));
    Node = graph->AddNode();
    Node->SetName(QStringLiteral("n"));
    Case.AddNode(Node);
    Case.SetCurrentGraph(graph);
    graph->SetCurrentNode(Node);
  }

  // Rows of the dataset "regels": "nr" (1, 2, ...) and the given fields.
  void AddRows(int Count, const QList<QPair<QString, QString>>& Fields) {
    TVarModel rows;
    for (int i = 0; i < Count; ++i) {
      rows.AddGraph(QStringLiteral("regel"), tsNormal, i, tvVisible);
      rows.AddNode(QStringLiteral("r"));
      rows.AddData(QStringLiteral("nr"), QString::number(i + 1));
      for (const auto& field : Fields) rows.AddData(field.first, field.second);
    }
    Add(QStringLiteral("regels"), VarModelToText(&rows));
  }

  void Add(const QString& Name, const QString& Value) {
    TData* data = Node->AddData();
    data->SetName(Name);
    data->SetIndex(++FIndex);
    data->SetValue(Value);
    data->SetStatus(dsInferred);
    Case.AddData(data);
  }

  TDataCase Case;
  TNode* Node;

 private:
  int FIndex = 0;
};
