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
  // For a table without a single-column key: the condition of the update
  // that met the one row (Sleutel and ID unused).
  QString Voorwaarde;
  QString Kolom;
  TFieldType Soort = ftUnknown;
  QVariant Voor;  // invalid: NULL
  QVariant Na;
};

// A whole row as a write found it: one it deleted, to be inserted again
// when the write is taken back, or one it added through the data layer
// whose key is not "<table>ID", to be deleted again.
struct TRij {
  QString Tabel;    // upper-case
  QString Sleutel;  // the table's single-column key; empty: none
  QStringList Kolommen;
  QList<TFieldType> Soorten;
  QVariantList Waarden;  // invalid: NULL
  bool operator==(const TRij& Ander) const {
    return Tabel == Ander.Tabel && Kolommen == Ander.Kolommen && Waarden == Ander.Waarden;
  }
};

// The notes of two writes of one item, Eerder's first: a value both
// changed keeps what stood before the first, unless another write changed
// it between the two; a value the later write left as the first wrote it
// stays noted; a value back at what stood before is no change.
QList<TOverschreven> SamenOverschreven(const QList<TOverschreven>& Eerder, QList<TOverschreven> Later);
