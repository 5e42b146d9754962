/*
 * Turns a case into a list of text lines, so a test can compare two cases with one list comparison
 * and see which line differs. The dump runs from the case's own fields through the graphs with
 * their nodes and data to the path and the two jump lists, in stored order, so a changed order
 * shows up too. Linked objects are written by name, index or iteration and not by address, which
 * lets a loaded case equal the saved one. Two small helpers read and write whole files.
 */
#include "FilesTestSupport.h"

#include <QFile>

#include "uDataCase.h"
#include "uInterface.h"

namespace {

// Seventeen significant digits tell any two different doubles apart, so a date that changes
// slightly in a file is not hidden by rounding.
QString Num(double value) { return QString::number(value, 'g', 17); }

}  // namespace

QStringList DumpCase(TDataCase& Case) {
  QStringList out;
  // An arg call fills the lowest markers still open, so the values must follow the numbering of
  // the text.
  out << QStringLiteral("case version=%1 name=%2 user=%3 index=%4 locked=%5 created=%6 entered=%7")
             .arg(Case.Version(), Case.Name(), Case.UserName(), Case.Index())
             .arg(Case.Locked())
             .arg(Num(Case.DateCreate()), Num(Case.DateEnter()));
  out << QStringLiteral("case size=%1x%2 sequences=%3 run=%4 docguid=%5 current=%6")
             .arg(Case.Width())
             .arg(Case.Height())
             .arg(Case.Sequences(), Case.RunParameters(), Case.PersistentDocGUID())
             .arg(Case.CurrentGraphIndex());
  // A case may have no current graph. The line is written all the same, with "-" and -1, so the
  // dumps keep their line positions.
  TGraph* current = Case.CurrentGraph();
  out << QStringLiteral("current graph=%1[%2]")
             .arg(current ? current->Name() : QStringLiteral("-"))
             .arg(current ? current->Iteration() : -1);
  for (int g = 0; g < Case.GraphCount(); ++g) {
    TGraph* graph = Case.GetGraph(g);
    out << QStringLiteral("graph %1[%2] index=%3 source=%4 start=%5 currentnode=%6 previous=%7/%8 status=%9 guid=%10 from=%11")
               .arg(graph->Name())
               .arg(graph->Iteration())
               .arg(graph->Index())
               .arg(graph->SourceTreeIndex())
               .arg(graph->StartNodeIndex())
               .arg(graph->CurrentNodeIndex())
               .arg(graph->IndexPrevious())
               .arg(graph->IterationPrevious())
               .arg(int(graph->Status()))
               .arg(graph->ISGuid(), graph->CalledFrom());
    for (int n = 0; n < graph->NodeCount(); ++n) {
      TNode* node = graph->GetNode(n);
      out << QStringLiteral("  node %1[%2] index=%3 source=%4 statement=%5/%6 status=%7 note=%8 guid=%9")
                 .arg(node->Name())
                 .arg(node->Iteration())
                 .arg(node->Index())
                 .arg(node->SourceTreeIndex())
                 .arg(node->CurrentStatementIndex())
                 .arg(node->StartStatementIndex())
                 .arg(int(node->Status()))
                 .arg(node->YellowNote(), node->ISGuid());
      for (int d = 0; d < node->DataCount(); ++d) {
        TData* data = node->GetData(d);
        out << QStringLiteral("    data %1[%2] index=%3 status=%4 value=%5 original=%6 edited=%7 description=%8 "
                              "dataset=%9 interface=%10")
                   .arg(data->Name())
                   .arg(data->Iteration())
                   .arg(data->Index())
                   .arg(int(data->Status()))
                   .arg(data->Value(), data->OriginalValue(), data->EditedValue())
                   .arg(data->DescriptionIndex())
                   .arg(data->DatasetName())
                   .arg(data->CurrentInterfaceIndex());
      }
    }
  }
  for (int i = 0; i < Case.PathCount(); ++i) {
    const TPathItem* item = Case.GetPathItem(i);
    // An item with neither node nor data, such as an empty path item, ends up as null here and is
    // written as "-".
    TNode* node = item->Node() ? item->Node() : (item->Data() ? item->Data()->Node() : nullptr);
    out << QStringLiteral("path %1 node=%2 data=%3 group=%4 mark=%5 status=%6>%7 old=%8 statement=%9 jump=%10 text=%11/%12/%13")
               .arg(i)
               .arg(node ? QStringLiteral("%1.%2[%3]").arg(node->Graph()->Name(), node->Name()).arg(node->Iteration())
                         : QStringLiteral("-"))
               .arg(item->Data() ? item->Data()->Name() : QStringLiteral("-"))
               .arg(item->Group() ? item->Group()->Index() : -1)
               .arg(item->Mark())
               .arg(int(item->OldStatus()))
               .arg(int(item->NewStatus()))
               .arg(item->OldValue())
               .arg(item->StatementIndex())
               .arg(item->JumpListText())
               .arg(item->HasTextOutput())
               .arg(item->TextOutputDescription(), item->TextOutput());
  }
  // Both lists go through one loop. Comparing the address below tells which of them a line belongs
  // to, so equal records in different lists do not look the same.
  for (TJumpList* list : {&Case.JumpList(), &Case.JumpListPersistent()}) {
    for (int i = 0; i < list->Count(); ++i) {
      const TJumpListItem* entry = list->Objects(i);
      out << QStringLiteral("%1 %2 group=%3 iteration=%4 org=%5")
                 .arg(list == &Case.JumpList() ? QStringLiteral("jump") : QStringLiteral("persistent"))
                 .arg(list->Strings(i))
                 .arg(entry->Group() ? entry->Group()->Index() : -1)
                 .arg(entry->Iteration())
                 .arg(entry->OrgJumplistText());
    }
  }
  return out;
}

QByteArray FileBytes(const QString& fileName) {
  QFile file(fileName);
  // An empty file gives the same result as one that cannot be opened.
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

void WriteFileBytes(const QString& fileName, const QByteArray& bytes) {
  QFile file(fileName);
  // Truncating keeps no tail of longer old content. A failed open is passed over, so a test
  // notices it when it uses the file.
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}
