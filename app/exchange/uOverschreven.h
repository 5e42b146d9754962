#pragma once
// A value a write of the data motor changed on a record that was there
// before the write: kept so that the write can be taken back.
#include <QList>
#include <QString>
#include <QVariant>

#include "uDataSet.h"

struct TOverschreven {
  QString Tabel;    // upper-case, as the statement named it
  QString Sleutel;  // the table's key column
  qint64 ID = 0;
  QString Kolom;
  TFieldType Soort = ftUnknown;
  QVariant Voor;  // invalid: NULL
  QVariant Na;
};

// The notes of two writes of one item, Eerder's first: a value both
// changed keeps what stood before the first, unless another write changed
// it between the two; a value the later write left as the first wrote it
// stays noted; a value back at what stood before is no change.
QList<TOverschreven> SamenOverschreven(const QList<TOverschreven>& Eerder, QList<TOverschreven> Later);
