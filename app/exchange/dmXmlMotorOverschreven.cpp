// The data motor's notes of what its readers overwrite: the values an
// update changes on records that were there before the write, so that a
// write taken back puts them back as it removes the rows it added.
#include <QDateTime>
#include <algorithm>
#include <QHash>

#include "dmXmlMotorImportExport.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uLog.h"
#include "uSchrijfPoort.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

namespace {

TFbBaseDatabase& Db() { return *ZavDatabase; }

QString Gezien(const QString& Tabel, qint64 ID, const QString& Kolom) {
  return Tabel + QLatin1Char('|') + QString::number(ID) + QLatin1Char('|') + Kolom;
}

bool IsWoordTeken(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// The table part ("t", "t a") and the condition of "UPDATE <table> SET ...
// WHERE <condition>", read outside literals and brackets; false when the
// statement has no condition (it meets every row) or its condition takes
// parameters.
bool DelenVanUpdate(const QString& Sql, QString& Van, QString& Voorwaarde) {
  qsizetype updateEind = -1, set = -1, where = -1;
  int diepte = 0;
  bool parameter = false;
  const qsizetype n = Sql.size();
  for (qsizetype i = 0; i < n;) {
    const QChar c = Sql.at(i);
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      qsizetype j = i + 1;
      while (j < n && Sql.at(j) != c) ++j;
      i = j + 1;
    } else if (c == QLatin1Char('(')) {
      ++diepte;
      ++i;
    } else if (c == QLatin1Char(')')) {
      --diepte;
      ++i;
    } else if (c == QLatin1Char(':')) {
      if (where >= 0) parameter = true;
      ++i;
    } else if (IsWoordTeken(c)) {
      qsizetype j = i + 1;
      while (j < n && IsWoordTeken(Sql.at(j))) ++j;
      const QString woord = Sql.mid(i, j - i).toUpper();
      if (diepte == 0) {
        if (updateEind < 0 && woord == QLatin1String("UPDATE"))
          updateEind = j;
        else if (updateEind >= 0 && set < 0 && woord == QLatin1String("SET"))
          set = i;
        else if (set >= 0 && where < 0 && woord == QLatin1String("WHERE"))
          where = j;
      }
      i = j;
    } else {
      ++i;
    }
  }
  if (updateEind < 0 || set < 0 || where < 0 || parameter) return false;
  Van = Sql.mid(updateEind, set - updateEind).trimmed();
  Voorwaarde = Sql.mid(where).trimmed();
  while (Voorwaarde.endsWith(QLatin1Char(';'))) Voorwaarde.chop(1);
  return !Van.isEmpty() && !Voorwaarde.isEmpty();
}

// The value as text the server reads back into its column.
QString AlsTekst(const TOverschreven& Waarde) {
  const QVariant& v = Waarde.Voor;
  switch (Waarde.Soort) {
    case ftDate:
      return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd"));
    case ftTime:
      return v.toDateTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    case ftDateTime:
      return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    case ftBoolean:
      return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case ftFloat:
    case ftCurrency:
    case ftBCD:
      return v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17) : v.toString();
    default:
      return v.toString();
  }
}

QString Getoond(const QVariant& Waarde) {
  if (!Waarde.isValid()) return QStringLiteral("leeg");
  if (Waarde.typeId() == QMetaType::QDateTime) return Waarde.toDateTime().toString(QStringLiteral("dd-MM-yyyy hh:mm"));
  return QLatin1Char('\'') + Waarde.toString() + QLatin1Char('\'');
}

}  // namespace

QList<TOverschreven> SamenOverschreven(const QList<TOverschreven>& Eerder, QList<TOverschreven> Later) {
  QList<TOverschreven> samen;
  for (const TOverschreven& eerder : Eerder) {
    const auto later = std::find_if(Later.begin(), Later.end(), [&](const TOverschreven& w) {
      return w.Tabel == eerder.Tabel && w.ID == eerder.ID && w.Kolom == eerder.Kolom;
    });
    if (later == Later.end()) {
      samen << eerder;
      continue;
    }
    TOverschreven waarde = *later;
    Later.erase(later);
    if (waarde.Voor == eerder.Na) waarde.Voor = eerder.Voor;
    if (waarde.Voor != waarde.Na) samen << waarde;
  }
  return samen + Later;
}

QString TmodXmlMotorImportExport::SleutelVan(const QString& Tabel) {
  if (FSleutelsVerbinding != Db().ConnectionSerial()) {
    FSleutels.clear();
    FSleutelsVerbinding = Db().ConnectionSerial();
  }
  auto it = FSleutels.constFind(Tabel);
  if (it != FSleutels.constEnd()) return *it;
  QStringList kolommen;
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("select trim(s.rdb$field_name) as kolom from rdb$relation_constraints c join "
                         "rdb$index_segments s on s.rdb$index_name = c.rdb$index_name where c.rdb$relation_name = "
                         "'%s' and c.rdb$constraint_type = 'PRIMARY KEY'"),
          SqlEscape(Tabel)));
  for (; !q->Eof(); q->Next()) kolommen << FieldText(*q, QStringLiteral("KOLOM"));
  const QString sleutel = kolommen.size() == 1 ? kolommen.first() : QString();
  FSleutels.insert(Tabel, sleutel);
  return sleutel;
}

void TmodXmlMotorImportExport::NoteerVoor(const QString& Sql) {
  // Most statements are reads and inserts: those are not taken apart.
  if (!QStringView(Sql).trimmed().startsWith(QLatin1String("update"), Qt::CaseInsensitive)) return;
  const QList<TSchrijfDoel> doelen = SchrijfDoelen(Sql);
  if (doelen.size() != 1 || doelen.first().Soort != TSchrijfSoort::Wijzigen) return;
  const TSchrijfDoel& doel = doelen.first();
  QString van, voorwaarde;
  if (doel.Tabel.isEmpty() || doel.Kolommen.isEmpty() || !DelenVanUpdate(Sql, van, voorwaarde)) {
    GlobalLog->AddLog(ltDebug, QStringLiteral("Wat deze wijziging overschrijft wordt niet bewaard: ") + Sql);
    return;
  }
  const QString sleutel = SleutelVan(doel.Tabel);
  if (sleutel.isEmpty()) {
    GlobalLog->AddLog(ltDebug, Fmt(QStringLiteral("%s heeft geen enkelvoudige sleutel; wat deze wijziging "
                                                  "overschrijft wordt niet bewaard: %s"),
                                   doel.Tabel, Sql));
    return;
  }
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("select %s, %s from %s where %s"), sleutel, doel.Kolommen.join(QStringLiteral(", ")), van,
          voorwaarde));
  for (; !q->Eof(); q->Next()) {
    const qint64 id = q->Fields(0).AsLargeInt();
    // A row this write added goes as a whole when the write is taken back.
    const bool nieuw = std::any_of(FNieuweRijen.cbegin(), FNieuweRijen.cend(), [&](const QPair<QString, int>& rij) {
      return rij.second == id && rij.first.compare(doel.Tabel, Qt::CaseInsensitive) == 0;
    });
    if (nieuw) continue;
    for (int i = 0; i < doel.Kolommen.size(); ++i) {
      const QString& kolom = doel.Kolommen.at(i);
      const QString gezien = Gezien(doel.Tabel, id, kolom);
      if (FOverschrevenGezien.contains(gezien)) continue;
      FOverschrevenGezien.insert(gezien);
      const TField& veld = q->Fields(i + 1);
      FOverschreven.append({doel.Tabel, sleutel, id, kolom, veld.DataType(), veld.Value(), QVariant()});
    }
  }
}

QList<TOverschreven> TmodXmlMotorImportExport::NeemOverschreven() {
  QList<TOverschreven> waarden = std::exchange(FOverschreven, {});
  FOverschrevenGezien.clear();
  QList<TOverschreven> gewijzigd;
  for (TOverschreven& waarde : waarden) {
    TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("select %s from %s where %s = %s"), waarde.Kolom, waarde.Tabel,
                                       waarde.Sleutel, QString::number(waarde.ID)));
    // A record the write deleted is not put back.
    if (q->Eof()) continue;
    waarde.Na = q->Fields(0).Value();
    if (waarde.Na != waarde.Voor) gewijzigd << waarde;
  }
  return gewijzigd;
}

void TmodXmlMotorImportExport::ZetTerug(const QList<TOverschreven>& Waarden) {
  for (qsizetype i = Waarden.size() - 1; i >= 0; --i) {
    const TOverschreven& waarde = Waarden.at(i);
    const QString rij = Fmt(QStringLiteral("where %s = %s"), waarde.Sleutel, QString::number(waarde.ID));
    const QString wat = Fmt(QStringLiteral("%s van %s %s"), waarde.Kolom, waarde.Tabel, QString::number(waarde.ID));
    try {
      QVariant nu;
      {
        TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("select %s from %s "), waarde.Kolom, waarde.Tabel) + rij);
        if (q->Eof()) {
          GlobalLog->AddLog(ltImportant, wat + QStringLiteral(" gaat niet terug: de rij is er niet meer."));
          continue;
        }
        nu = q->Fields(0).Value();
      }
      if (nu != waarde.Na) {
        GlobalLog->AddLog(ltImportant, Fmt(QStringLiteral("%s blijft %s: de waarde is gewijzigd nadat het "
                                                          "teruggenomen antwoord haar schreef."),
                                           wat, Getoond(nu)));
        continue;
      }
      const QString zet = Fmt(QStringLiteral("update %s set %s = "), waarde.Tabel, waarde.Kolom);
      if (!waarde.Voor.isValid()) {
        Db().ExecuteSQLStatement(zet + QStringLiteral("null ") + rij);
      } else if (waarde.Voor.typeId() == QMetaType::QByteArray) {
        GlobalLog->AddLog(ltImportant, wat + QStringLiteral(" gaat niet terug: een binaire waarde wordt niet "
                                                            "teruggezet."));
      } else {
        Db().UpdateBlob(zet + QStringLiteral(":waarde ") + rij, QStringLiteral("waarde"), AlsTekst(waarde));
      }
    } catch (const std::exception& e) {
      GlobalLog->AddLog(ltError, Fmt(QStringLiteral("%s gaat niet terug: %s"), wat, ExceptionMessage(e)));
    }
  }
}
