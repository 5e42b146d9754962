#pragma once
// Every row of a statement as one line of its column texts joined by "|", in
// the order the database gives them: for comparing two statements row by row.
#include <QString>
#include <QStringList>

#include "uDataSet.h"
#include "uZavDatabase.h"

namespace apptest {
inline QStringList QueryRows(const QString& Sql) {
  QStringList rows;
  TDataSetPtr q = ZavDatabase->OpenQuery(Sql);
  for (; !q->Eof(); q->Next()) {
    QStringList cells;
    for (int i = 0; i < q->FieldCount(); ++i) cells << q->Fields(i).AsString();
    rows << cells.join(QLatin1Char('|'));
  }
  return rows;
}
}  // namespace apptest
