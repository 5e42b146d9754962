/*
 * Flattens a case into printable text lines, graph by graph, and ends with one line of screens.
 */
#include "uCaseReport.h"

#include "uDataCase.h"

QStringList CaseReportLines(TDataCase* DataCase) {
  QStringList lines;
  // No case gives no lines, not even the screens line.
  if (!DataCase) return lines;
  for (const auto& graph : DataCase->GraphList())
    for (int n = 0; n < graph->NodeCount(); ++n) {
      TNode* node = graph->GetNode(n);
      for (int d = 0; d < node->DataCount(); ++d) {
        TData* data = node->GetData(d);
        // Names and value go in together in the last call, so a value holding "%1" is printed as
        // it stands.
        lines << QStringLiteral("%1[%2].%3.%4 = %5")
                     .arg(graph->Name())
                     .arg(graph->Iteration())
                     .arg(node->Name(), data->Name(), data->Value());
      }
    }
  QStringList screens;
  for (const QString& text : DataCase->JumpList().Texts()) screens << text.trimmed();
  lines << QStringLiteral("screens: ") + screens.join(QStringLiteral(" | "));
  return lines;
}
