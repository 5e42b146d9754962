// The data motor's notes of what its readers overwrite: the values an
// update changes on records that were there before the write, so that a
// write taken back puts them back as it removes the rows it added.
#include <QDateTime>
#include <QScopeGuard>
#include <functional>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

#include "dmXmlMotorImportExport.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uLog.h"
#include "uSchrijfPoort.h"
#include "uSqlTekst.h"
#include "uFbEmbedded.h"
#include "uFbLockWait.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

namespace {

TFbBaseDatabase& Db() { return *ZavDatabase; }

QString Gezien(const QString& Tabel, qint64 ID, const QString& Kolom) {
  return Tabel + QLatin1Char('|') + QString::number(ID) + QLatin1Char('|') + Kolom;
}

// A word of a statement outside literals and comments (a quoted name by
// its value), with its bracket depth.
struct TWoord {
  QString Tekst;  // upper-case; a quoted name as written
  qsizetype Begin = 0, Eind = 0;
  int Diepte = 0;
};

// The words of the statement; Parameters gets the place of each parameter.
QList<TWoord> Woorden(const QString& Sql, QList<qsizetype>* Parameters = nullptr) {
  QList<TWoord> woorden;
  int diepte = 0;
  for (const TSqlDeel& deel : SqlDelen(Sql)) {
    switch (deel.Soort) {
      case TSqlDeel::Teken:
        if (Sql.at(deel.Begin) == QLatin1Char('('))
          ++diepte;
        else if (Sql.at(deel.Begin) == QLatin1Char(')'))
          --diepte;
        break;
      case TSqlDeel::Parameter:
        if (Parameters) *Parameters << deel.Begin;
        break;
      case TSqlDeel::Woord:
        woorden.append({deel.Tekst(Sql).toUpper(), deel.Begin, deel.Eind, diepte});
        break;
      case TSqlDeel::Naam:
        woorden.append({SqlWaarde(Sql, deel), deel.Begin, deel.Eind, diepte});
        break;
      default:
        break;
    }
  }
  return woorden;
}

// The table part ("t", "t a") between the word Na and the word Voor, and
// the condition after "WHERE" (which may be Voor), all at the statement's
// own level, the statement starting with Eerste; false
// when the statement has no condition (it meets every row), its condition
// takes parameters, or a clause follows that limits or returns rows.
bool Delen(const QString& Sql, const QString& Eerste, const QString& Na, const QString& Voor, QString& Van,
           QString& Voorwaarde) {
  QList<qsizetype> parameters;
  const QList<TWoord> woorden = Woorden(Sql, &parameters);
  qsizetype na = -1, voor = -1, where = -1;
  for (const TWoord& w : woorden) {
    if (w.Diepte != 0) continue;
    if (woorden.first().Tekst != Eerste) return false;
    if (na < 0 && w.Tekst == Na)
      na = w.Eind;
    else if (na >= 0 && voor < 0 && w.Tekst == Voor) {
      voor = w.Begin;
      if (Voor == QLatin1String("WHERE")) where = w.Eind;
    }
    else if (voor >= 0 && where < 0 && w.Tekst == QLatin1String("WHERE"))
      where = w.Eind;
    else if (where >= 0 && (w.Tekst == QLatin1String("ROWS") || w.Tekst == QLatin1String("RETURNING") ||
                            w.Tekst == QLatin1String("ORDER") || w.Tekst == QLatin1String("PLAN")))
      return false;
  }
  if (na < 0 || voor < 0 || where < 0) return false;
  if (std::any_of(parameters.cbegin(), parameters.cend(), [&](qsizetype p) { return p > where; })) return false;
  Van = Sql.mid(na, voor - na).trimmed();
  Voorwaarde = Sql.mid(where).trimmed();
  while (Voorwaarde.endsWith(QLatin1Char(';'))) Voorwaarde.chop(1);
  return !Van.isEmpty() && !Voorwaarde.isEmpty();
}

bool DelenVanUpdate(const QString& Sql, QString& Van, QString& Voorwaarde) {
  return Delen(Sql, QStringLiteral("UPDATE"), QStringLiteral("UPDATE"), QStringLiteral("SET"), Van, Voorwaarde);
}

// "DELETE FROM <table> WHERE <condition>".
bool DelenVanDelete(const QString& Sql, QString& Van, QString& Voorwaarde) {
  return Delen(Sql, QStringLiteral("DELETE"), QStringLiteral("FROM"), QStringLiteral("WHERE"), Van, Voorwaarde);
}

// The values of "INSERT INTO t (...) VALUES (...)", one text each, as the
// statement has them; false for any other shape.
bool WaardenVanInsert(const QString& Sql, QStringList& Waarden) {
  const QList<TWoord> woorden = Woorden(Sql);
  if (woorden.isEmpty() || woorden.first().Tekst != QLatin1String("INSERT")) return false;
  qsizetype values = -1;
  for (const TWoord& w : woorden)
    if (w.Diepte == 0 && w.Tekst == QLatin1String("VALUES")) values = w.Eind;
  if (values < 0) return false;
  const auto isTeken = [&](const TSqlDeel& d, char Teken) {
    return d.Soort == TSqlDeel::Teken && Sql.at(d.Begin) == QLatin1Char(Teken);
  };
  const auto leeg = [](const TSqlDeel& d) { return d.Soort == TSqlDeel::Spatie || d.Soort == TSqlDeel::Commentaar; };
  int diepte = 0;
  qsizetype begin = -1;
  bool klaar = false;
  for (const TSqlDeel& deel : SqlDelen(Sql)) {
    if (deel.Begin < values) continue;
    if (klaar) {
      // Only a ";" may follow the list.
      if (!leeg(deel) && !isTeken(deel, ';')) return false;
      continue;
    }
    if (diepte == 0) {
      if (leeg(deel)) continue;
      if (!isTeken(deel, '(')) return false;
      diepte = 1;
      begin = deel.Eind;
    } else if (isTeken(deel, '(')) {
      ++diepte;
    } else if (isTeken(deel, ')')) {
      if (--diepte == 0) {
        Waarden << Sql.mid(begin, deel.Begin - begin).trimmed();
        klaar = true;
      }
    } else if (isTeken(deel, ',') && diepte == 1) {
      Waarden << Sql.mid(begin, deel.Begin - begin).trimmed();
      begin = deel.Eind;
    }
  }
  return klaar;
}

// The condition that the column holds the statement's value: a literal
// only (a number, a text, NULL); empty for an expression or a parameter,
// whose value the statement alone does not show.
QString HoudtWaarde(const QString& Kolom, const QString& Waarde) {
  static const QRegularExpression getal(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
  if (Waarde.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) return Kolom + QStringLiteral(" is null");
  if (getal.match(Waarde).hasMatch()) return Kolom + QStringLiteral(" = ") + Waarde;
  // One literal of any form, closed, and nothing else.
  const QList<TSqlDeel> delen = SqlDelen(Waarde);
  if (delen.size() == 1 && delen.first().Soort == TSqlDeel::Literaal && Waarde.endsWith(QLatin1Char('\'')) &&
      Waarde.size() >= 2)
    return Kolom + QStringLiteral(" = ") + Waarde;
  return QString();
}

// A text longer than this goes into a statement through a parameter.
constexpr qsizetype kLangeTekst = 8000;

// The value as a literal of its column; false for a text longer than
// kLangeTekst, and a binary value of more bytes than that, which no literal
// carries.
bool Literaal(TFieldType Soort, const QVariant& v, QString& Uit) {
  if (!v.isValid()) {
    Uit = QStringLiteral("null");
    return true;
  }
  switch (v.typeId()) {
    case QMetaType::QByteArray:
      if (v.toByteArray().size() > kLangeTekst) return false;
      Uit = QStringLiteral("x'") + QString::fromLatin1(v.toByteArray().toHex()) + QLatin1Char('\'');
      return true;
    case QMetaType::QDateTime: {
      const QString formaat = Soort == ftDate   ? QStringLiteral("yyyy-MM-dd")
                              : Soort == ftTime ? QStringLiteral("hh:mm:ss.zzz")
                                                : QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
      Uit = QLatin1Char('\'') + v.toDateTime().toString(formaat) + QLatin1Char('\'');
      return true;
    }
    case QMetaType::Bool:
      Uit = v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
      return true;
    case QMetaType::Double:
      Uit = QString::number(v.toDouble(), 'g', 17);
      return true;
    case QMetaType::LongLong:
    case QMetaType::Int:
      Uit = v.toString();
      return true;
    default: {
      const QString tekst = v.toString();
      if (tekst.size() > kLangeTekst) return false;
      Uit = QLatin1Char('\'') + QString(tekst).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
      return true;
    }
  }
}

// The condition on the row's values that literals carry, a long value
// left out ("1 = 1" when none is left): it meets every row that holds them
// all, and others.
QString KorteWaarden(const TRij& Rij) {
  QStringList delen;
  for (qsizetype i = 0; i < Rij.Kolommen.size(); ++i) {
    QString literaal;
    if (!Literaal(Rij.Soorten.at(i), Rij.Waarden.at(i), literaal)) continue;
    delen << (literaal == QLatin1String("null") ? Rij.Kolommen.at(i) + QStringLiteral(" is null")
                                                : Rij.Kolommen.at(i) + QStringLiteral(" = ") + literaal);
  }
  return delen.isEmpty() ? QStringLiteral("1 = 1") : delen.join(QStringLiteral(" and "));
}

// The condition that meets one row by its database key (valid inside the
// transaction that read it).
QString OpSleutel(const QByteArray& DbKey) {
  return QStringLiteral("rdb$db_key = x'") + QString::fromLatin1(DbKey.toHex()) + QLatin1Char('\'');
}

// The database keys of the rows of the row's table that hold every one of
// its values, each value compared whole here, a long text too.
QList<QByteArray> GelijkeRijen(const TRij& Rij) {
  QList<QByteArray> sleutels;
  TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(QStringLiteral("select rdb$db_key, %s from %s where %s"),
                                             Rij.Kolommen.join(QStringLiteral(", ")), Rij.Tabel, KorteWaarden(Rij)));
  for (; !q->Eof(); q->Next()) {
    bool gelijk = true;
    for (qsizetype i = 0; gelijk && i < Rij.Kolommen.size(); ++i)
      gelijk = q->Fields(int(i) + 1).Value() == Rij.Waarden.at(i);
    if (gelijk) sleutels << q->Fields(0).Value().toByteArray();
  }
  return sleutels;
}

// The row's table and values as one text: equal for rows of equal values.
QString RijWaarden(const TRij& Rij) {
  QString tekst = Rij.Tabel;
  for (qsizetype i = 0; i < Rij.Kolommen.size(); ++i) {
    const QVariant& v = Rij.Waarden.at(i);
    tekst += QLatin1Char('\n') + Rij.Kolommen.at(i) + QLatin1Char(' ') + QString::number(v.typeId()) +
             QLatin1Char(' ') +
             (!v.isValid()                               ? QStringLiteral("~")
              : v.typeId() == QMetaType::QByteArray      ? QString::fromLatin1(v.toByteArray().toHex())
              : v.typeId() == QMetaType::QDateTime       ? v.toDateTime().toString(Qt::ISODateWithMs)
              : v.typeId() == QMetaType::Double          ? QString::number(v.toDouble(), 'g', 17)
                                                         : v.toString());
  }
  return tekst;
}

QString RijTekst(const TRij& Rij) {
  if (!Rij.Sleutel.isEmpty()) {
    const qsizetype i = Rij.Kolommen.indexOf(Rij.Sleutel);
    if (i >= 0) return Fmt(QStringLiteral("rij %s van %s"), Rij.Waarden.at(i).toString(), Rij.Tabel);
  }
  return QStringLiteral("een rij van ") + Rij.Tabel;
}

// The rows the condition meets, every column; none when there are more
// than Hoogstens.
std::optional<QList<TRij>> LeesRijen(const QString& Van, const QString& Tabel, const QString& Sleutel,
                                     const QString& Voorwaarde, int Hoogstens) {
  QList<TRij> rijen;
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("select first %d * from %s where %s"), Hoogstens + 1, Van, Voorwaarde));
  for (; !q->Eof(); q->Next()) {
    if (rijen.size() == Hoogstens) return std::nullopt;
    TRij rij{Tabel, Sleutel, {}, {}, {}};
    for (int i = 0; i < q->FieldCount(); ++i) {
      const TField& veld = q->Fields(i);
      rij.Kolommen << veld.FieldName().toUpper();
      rij.Soorten << veld.DataType();
      rij.Waarden << veld.Value();
    }
    rijen << rij;
  }
  return rijen;
}

// The condition that meets the value's row.
QString RijVan(const TOverschreven& Waarde) {
  return Waarde.Voorwaarde.isEmpty() ? Fmt(QStringLiteral("%s = %s"), Waarde.Sleutel, QString::number(Waarde.ID))
                                     : Waarde.Voorwaarde;
}

qint64 SleutelWaarde(const TRij& Rij) {
  const qsizetype i = Rij.Kolommen.indexOf(Rij.Sleutel);
  return i < 0 ? -1 : Rij.Waarden.at(i).toLongLong();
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
      return w.Tabel == eerder.Tabel && w.ID == eerder.ID && w.Voorwaarde == eerder.Voorwaarde &&
             w.Kolom == eerder.Kolom;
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
  // The row an insert added is read once it has run: at the next statement.
  LeesToegevoegd();
  const QStringView sql = QStringView(Sql).trimmed();
  // Most statements are reads: those are not taken apart.
  if (sql.startsWith(QLatin1String("update"), Qt::CaseInsensitive))
    NoteerWijziging(Sql);
  else if (sql.startsWith(QLatin1String("delete"), Qt::CaseInsensitive))
    NoteerVerwijderd(Sql);
  else if (sql.startsWith(QLatin1String("insert"), Qt::CaseInsensitive))
    NoteerInvoegen(Sql);
  else if (sql.startsWith(QLatin1String("execute"), Qt::CaseInsensitive) ||
           sql.startsWith(QLatin1String("merge"), Qt::CaseInsensitive))
    GlobalLog->AddLog(ltDebug, QStringLiteral("Wat deze opdracht doet wordt niet bewaard voor het terugnemen: ") + Sql);
}

namespace {

void NietBewaard(const QString& Wat, const QString& Sql) {
  GlobalLog->AddLog(ltDebug, Fmt(QStringLiteral("Wat deze %s doet wordt niet bewaard voor het terugnemen: %s"), Wat, Sql));
}

// The program's own bookkeeping is no part of an answer.
bool IsBoekhouding(const TSchrijfDoel& Doel) { return BoekhoudingVan(Doel) != nullptr; }

}  // namespace

void TmodXmlMotorImportExport::NoteerWijziging(const QString& Sql) {
  const QList<TSchrijfDoel> doelen = SchrijfDoelen(Sql);
  if (doelen.size() != 1 || doelen.first().Soort != TSchrijfSoort::Wijzigen) {
    if (!doelen.isEmpty()) NietBewaard(QStringLiteral("wijziging"), Sql);
    return;
  }
  const TSchrijfDoel& doel = doelen.first();
  QString van, voorwaarde;
  if (doel.Tabel.isEmpty() || doel.Kolommen.isEmpty() || !DelenVanUpdate(Sql, van, voorwaarde)) {
    GlobalLog->AddLog(ltDebug, QStringLiteral("Wat deze wijziging overschrijft wordt niet bewaard: ") + Sql);
    return;
  }
  const QString sleutel = SleutelVan(doel.Tabel);
  if (sleutel.isEmpty()) {
    // Without a key the row is the one the statement's own condition
    // meets: only when it meets one, names no column the statement sets,
    // and reads the table by its own name.
    bool zelfde = van.compare(doel.Tabel, Qt::CaseInsensitive) == 0;
    for (const TWoord& w : Woorden(voorwaarde)) zelfde = zelfde && !doel.Kolommen.contains(w.Tekst);
    std::optional<QList<TRij>> rijen;
    if (zelfde) rijen = LeesRijen(van, doel.Tabel, QString(), voorwaarde, 1);
    if (!rijen) {
      GlobalLog->AddLog(ltDebug, Fmt(QStringLiteral("%s heeft geen enkelvoudige sleutel; wat deze wijziging "
                                                    "overschrijft wordt niet bewaard: %s"),
                                     doel.Tabel, Sql));
      return;
    }
    if (rijen->isEmpty()) return;
    const TRij& rij = rijen->first();
    for (const QString& kolom : doel.Kolommen) {
      const qsizetype i = rij.Kolommen.indexOf(kolom);
      const QString gezien = doel.Tabel + QLatin1Char('|') + voorwaarde + QLatin1Char('|') + kolom;
      if (i < 0 || FOverschrevenGezien.contains(gezien)) continue;
      FOverschrevenGezien.insert(gezien);
      TOverschreven waarde{doel.Tabel, QString(), 0, voorwaarde, kolom, rij.Soorten.at(i), rij.Waarden.at(i), QVariant()};
      FOverschreven.append(waarde);
    }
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
      FOverschreven.append({doel.Tabel, sleutel, id, QString(), kolom, veld.DataType(), veld.Value(), QVariant()});
    }
  }
}

void TmodXmlMotorImportExport::NoteerVerwijderd(const QString& Sql) {
  const QList<TSchrijfDoel> doelen = SchrijfDoelen(Sql);
  if (doelen.size() != 1 || doelen.first().Soort != TSchrijfSoort::Verwijderen) {
    if (!doelen.isEmpty()) NietBewaard(QStringLiteral("verwijdering"), Sql);
    return;
  }
  const TSchrijfDoel& doel = doelen.first();
  if (IsBoekhouding(doel)) return;
  QString van, voorwaarde;
  if (doel.Tabel.isEmpty() || !DelenVanDelete(Sql, van, voorwaarde)) return NietBewaard(QStringLiteral("verwijdering"), Sql);
  const QString sleutel = SleutelVan(doel.Tabel);
  const std::optional<QList<TRij>> rijen = LeesRijen(van, doel.Tabel, sleutel, voorwaarde, 10000);
  if (!rijen) return NietBewaard(QStringLiteral("verwijdering"), Sql);
  for (TRij rij : *rijen) {
    if (!sleutel.isEmpty()) {
      const qint64 id = SleutelWaarde(rij);
      // A row this write added goes as a whole when the write is taken back.
      const bool nieuw = std::any_of(FNieuweRijen.cbegin(), FNieuweRijen.cend(), [&](const QPair<QString, int>& r) {
        return r.second == id && r.first.compare(doel.Tabel, Qt::CaseInsensitive) == 0;
      });
      if (nieuw) continue;
      // It comes back as it stood before this write changed it.
      for (const TOverschreven& waarde : std::as_const(FOverschreven)) {
        if (waarde.Tabel != doel.Tabel || waarde.ID != id || !waarde.Voorwaarde.isEmpty()) continue;
        const qsizetype i = rij.Kolommen.indexOf(waarde.Kolom);
        if (i >= 0) rij.Waarden[i] = waarde.Voor;
      }
    }
    // One this write added goes with it: neither comes back.
    if (FToegevoegd.removeOne(rij)) continue;
    FVerwijderd.append(rij);
  }
}

void TmodXmlMotorImportExport::NoteerInvoegen(const QString& Sql) {
  const QList<TSchrijfDoel> doelen = SchrijfDoelen(Sql);
  if (doelen.size() != 1 || doelen.first().Soort != TSchrijfSoort::Invoegen) {
    if (!doelen.isEmpty()) NietBewaard(QStringLiteral("toevoeging"), Sql);
    return;
  }
  const TSchrijfDoel& doel = doelen.first();
  if (IsBoekhouding(doel)) return;
  QStringList waarden;
  if (doel.Tabel.isEmpty() || doel.Kolommen.isEmpty() || !WaardenVanInsert(Sql, waarden) ||
      waarden.size() != doel.Kolommen.size())
    return NietBewaard(QStringLiteral("toevoeging"), Sql);
  const QString sleutel = SleutelVan(doel.Tabel);
  const qsizetype s = sleutel.isEmpty() ? -1 : doel.Kolommen.indexOf(sleutel);
  bool getal = false;
  const qint64 id = s < 0 ? 0 : waarden.at(s).toLongLong(&getal);
  if (getal) {
    // The rows of NieuweRij are noted already.
    const bool nieuw = std::any_of(FNieuweRijen.cbegin(), FNieuweRijen.cend(), [&](const QPair<QString, int>& r) {
      return r.second == id && r.first.compare(doel.Tabel, Qt::CaseInsensitive) == 0;
    });
    if (!nieuw) FInvoegen = TInvoegen{doel.Tabel, sleutel, Fmt(QStringLiteral("%s = %s"), sleutel, QString::number(id)), {}};
    return;
  }
  // Otherwise the row is the one more that holds the statement's literal
  // values once it has run.
  QStringList delen;
  for (qsizetype i = 0; i < waarden.size(); ++i) {
    const QString deel = HoudtWaarde(doel.Kolommen.at(i), waarden.at(i));
    if (!deel.isEmpty()) delen << deel;
  }
  if (delen.isEmpty()) return NietBewaard(QStringLiteral("toevoeging"), Sql);
  TInvoegen invoegen{doel.Tabel, sleutel, delen.join(QStringLiteral(" and ")), {}};
  std::optional<QList<TRij>> voor = LeesRijen(doel.Tabel, doel.Tabel, sleutel, invoegen.Voorwaarde, 1000);
  if (!voor) return NietBewaard(QStringLiteral("toevoeging"), Sql);
  invoegen.Voor = std::move(*voor);
  FInvoegen = std::move(invoegen);
}

void TmodXmlMotorImportExport::LeesToegevoegd() {
  if (!FInvoegen) return;
  TInvoegen invoegen = std::move(*FInvoegen);
  FInvoegen.reset();
  std::optional<QList<TRij>> na =
      LeesRijen(invoegen.Tabel, invoegen.Tabel, invoegen.Sleutel, invoegen.Voorwaarde, 1001);
  if (!na) return;
  for (const TRij& rij : std::as_const(invoegen.Voor)) na->removeOne(rij);
  // None: the insert has not run yet (the statement's own reads pass here
  // first), or it failed; the next statement looks again, unless it is
  // another insert. More than one: which is its own is not known.
  if (na->isEmpty()) {
    FInvoegen = std::move(invoegen);
    return;
  }
  if (na->size() != 1) {
    if (na->size() > 1)
      GlobalLog->AddLog(ltDebug, Fmt(QStringLiteral("De toegevoegde rij van %s is niet te vinden; zij blijft bij het "
                                                    "terugnemen staan (%s)."),
                                     invoegen.Tabel, invoegen.Voorwaarde));
    return;
  }
  const TRij& rij = na->first();
  if (!invoegen.Sleutel.isEmpty() && invoegen.Sleutel == invoegen.Tabel + QStringLiteral("ID"))
    FNieuweRijen.append(qMakePair(invoegen.Tabel, int(SleutelWaarde(rij))));
  else
    FToegevoegd.append(rij);
}

QList<TOverschreven> TmodXmlMotorImportExport::NeemOverschreven() {
  QList<TOverschreven> waarden = std::exchange(FOverschreven, {});
  FOverschrevenGezien.clear();
  QList<TOverschreven> gewijzigd;
  for (TOverschreven& waarde : waarden) {
    TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("select first 2 %s from %s where %s"), waarde.Kolom,
                                       waarde.Tabel, RijVan(waarde)));
    // A record the write deleted is not put back.
    if (q->Eof()) continue;
    waarde.Na = q->Fields(0).Value();
    q->Next();
    // Its condition no longer meets one row: which is its own is not known.
    if (!q->Eof()) continue;
    if (waarde.Na != waarde.Voor) gewijzigd << waarde;
  }
  return gewijzigd;
}

bool TmodXmlMotorImportExport::TerugSchrijven(const QString& Slot, const QString& Wat,
                                              const std::function<void()>& Doe) {
  if (!FTerug) {
    Doe();
    return true;
  }
  const qint64 rest = qMax<qint64>(FTerug->Tot.remainingTime(), 0);
  bool eigenFout = false;
  bool vrij = false;
  try {
    vrij = TryWhileRowsHeld(Db(), Slot, rest, [&] {
      try {
        Doe();
      } catch (const EDatabaseRecordInUse&) {
        if (rest > 0 && !FTerug->Gezegd) {
          FTerug->Gezegd = true;
          SayWaiting(Fmt(QStringLiteral("Het teruggenomen antwoord wordt teruggezet, maar een andere gebruiker of een "
                                        "ander programma houdt gegevens vast die het had gewijzigd. Het programma "
                                        "wacht daarop, ten hoogste %d seconden."),
                         int((rest + 999) / 1000)));
        }
        throw;
      } catch (...) {
        eigenFout = true;
        throw;
      }
    });
  } catch (const Exception& e) {
    if (eigenFout) throw;
    // Held by a lost connection of this workstation: said as such.
    GlobalLog->AddLog(ltImportant, Wat + QStringLiteral(": ") + e.Message());
    FTerug->Bezet << Wat + QStringLiteral(" (") + e.Message() + QLatin1Char(')');
    return false;
  }
  if (!vrij) {
    GlobalLog->AddLog(ltImportant, Wat + QStringLiteral(": ") + RecordInUseText());
    FTerug->Bezet << Wat;
  }
  return vrij;
}

bool TmodXmlMotorImportExport::TerugSql(const QString& Sql, const QString& Wat) {
  return TerugSchrijven(Sql, Wat, [&] { Db().ExecuteSQLStatement(Sql); });
}

void TmodXmlMotorImportExport::ZetTerug(const QList<TOverschreven>& Waarden, QList<TOverschreven>* Ontbrekend) {
  for (qsizetype i = Waarden.size() - 1; i >= 0; --i) {
    const TOverschreven& waarde = Waarden.at(i);
    const QString rij = QStringLiteral("where ") + RijVan(waarde);
    const QString wat = waarde.Voorwaarde.isEmpty()
                            ? Fmt(QStringLiteral("%s van %s %s"), waarde.Kolom, waarde.Tabel, QString::number(waarde.ID))
                            : Fmt(QStringLiteral("%s van %s (%s)"), waarde.Kolom, waarde.Tabel, waarde.Voorwaarde);
    try {
      QVariant nu;
      {
        TDataSetPtr q =
            Db().OpenQuery(Fmt(QStringLiteral("select first 2 %s from %s "), waarde.Kolom, waarde.Tabel) + rij);
        if (q->Eof()) {
          if (Ontbrekend)
            Ontbrekend->prepend(waarde);
          else
            GlobalLog->AddLog(ltImportant, wat + QStringLiteral(" gaat niet terug: de rij is er niet meer."));
          continue;
        }
        nu = q->Fields(0).Value();
        q->Next();
        if (!q->Eof()) {
          GlobalLog->AddLog(ltImportant, wat + QStringLiteral(" gaat niet terug: er is meer dan één zulke rij."));
          continue;
        }
      }
      if (nu != waarde.Na) {
        GlobalLog->AddLog(ltImportant, Fmt(QStringLiteral("%s blijft %s: de waarde is gewijzigd nadat het "
                                                          "teruggenomen antwoord haar schreef."),
                                           wat, Getoond(nu)));
        continue;
      }
      const QString zet = Fmt(QStringLiteral("update %s set %s = "), waarde.Tabel, waarde.Kolom);
      // The record that keeps the answer's value, and the value it should get.
      const QString houdt = Fmt(QStringLiteral("%s blijft %s (voor het antwoord: %s)"), wat, Getoond(nu),
                                Getoond(waarde.Voor));
      QString literaal;
      if (!waarde.Voor.isValid()) {
        TerugSql(zet + QStringLiteral("null ") + rij, houdt);
      } else if (waarde.Voor.typeId() != QMetaType::QByteArray) {
        // Any text, however long, through a parameter.
        TerugSchrijven(Fmt(QStringLiteral("update %s set %s = %s "), waarde.Tabel, waarde.Kolom, waarde.Kolom) + rij,
                       houdt, [&] {
                         Db().UpdateBlob(zet + QStringLiteral(":waarde ") + rij, QStringLiteral("waarde"),
                                         AlsTekst(waarde));
                       });
      } else if (Literaal(waarde.Soort, waarde.Voor, literaal)) {
        TerugSql(zet + literaal + QLatin1Char(' ') + rij, houdt);
      } else {
        GlobalLog->AddLog(ltImportant, wat + QStringLiteral(" gaat niet terug: een binaire waarde van meer dan 8000 "
                                                            "bytes wordt niet teruggezet."));
      }
    } catch (const std::exception& e) {
      GlobalLog->AddLog(ltError, Fmt(QStringLiteral("%s gaat niet terug: %s"), wat, ExceptionMessage(e)));
    }
  }
}

void TmodXmlMotorImportExport::HaalToegevoegdWeg(const QList<TRij>& Rijen) {
  for (qsizetype i = Rijen.size() - 1; i >= 0; --i) {
    const TRij& rij = Rijen.at(i);
    try {
      const QList<QByteArray> gelijk = GelijkeRijen(rij);
      if (gelijk.isEmpty()) {
        GlobalLog->AddLog(ltImportant, RijTekst(rij) + QStringLiteral(" blijft: zij is gewijzigd of verwijderd nadat "
                                                                      "het teruggenomen antwoord haar toevoegde."));
        continue;
      }
      TerugSql(Fmt(QStringLiteral("delete from %s where %s"), rij.Tabel, OpSleutel(gelijk.first())),
               RijTekst(rij) + QStringLiteral(" blijft staan"));
    } catch (const std::exception& e) {
      GlobalLog->AddLog(ltError, Fmt(QStringLiteral("%s blijft staan: %s"), RijTekst(rij), ExceptionMessage(e)));
    }
  }
}

void TmodXmlMotorImportExport::NeemTerug(const QList<TOverschreven>& Waarden, const QList<QPair<QString, int>>& Rijen,
                                         const QList<TRij>& Toegevoegd, const QList<TRij>& Verwijderd) {
  // One bound for every wait of the take-back.
  FTerug.emplace();
  FTerug->Tot = QDeadlineTimer(qint64(WaitBounds().Longest) * 1000);
  const auto klaar = qScopeGuard([this] {
    if (FTerug->Gezegd) SayWaiting(QString());
    FTerug.reset();
  });
  // The values go back before the rows go: a row that goes may be what one
  // of them names. A value on a row the writes deleted goes back once that
  // row is there again.
  QList<TOverschreven> ontbrekend;
  ZetTerug(Waarden, &ontbrekend);
  VerwijderRijen(Rijen);
  HaalToegevoegdWeg(Toegevoegd);
  // A row is there again, without a key, as often as it stood there: each
  // that stands takes the place of one that would come back.
  QHash<QString, int> staan;
  for (qsizetype i = Verwijderd.size() - 1; i >= 0; --i) {
    const TRij& rij = Verwijderd.at(i);
    try {
      if (!rij.Sleutel.isEmpty()) {
        const qint64 id = SleutelWaarde(rij);
        const bool eigen = std::any_of(Rijen.cbegin(), Rijen.cend(), [&](const QPair<QString, int>& r) {
          return r.second == id && r.first.compare(rij.Tabel, Qt::CaseInsensitive) == 0;
        });
        if (eigen) continue;
        if (Db().GetInteger(Fmt(QStringLiteral("select count(*) from %s where %s = %s"), rij.Tabel, rij.Sleutel,
                                QString::number(id)),
                            0) > 0) {
          GlobalLog->AddLog(ltImportant, RijTekst(rij) + QStringLiteral(" komt niet terug: er staat weer een rij met "
                                                                        "die sleutel."));
          continue;
        }
      } else {
        if (Toegevoegd.contains(rij)) continue;
        // Rows of equal values are counted by all of them, long ones too.
        const QString gelijk = RijWaarden(rij);
        auto it = staan.find(gelijk);
        if (it == staan.end()) it = staan.insert(gelijk, int(GelijkeRijen(rij).size()));
        if (*it > 0) {
          --*it;
          GlobalLog->AddLog(ltImportant, RijTekst(rij) + QStringLiteral(" komt niet terug: er staat weer zo'n rij."));
          continue;
        }
      }
      // A long value goes in after the row, on the row's database key.
      QStringList waarden;
      QList<qsizetype> lang;
      bool kan = true;
      for (qsizetype k = 0; k < rij.Kolommen.size() && kan; ++k) {
        QString literaal;
        if (Literaal(rij.Soorten.at(k), rij.Waarden.at(k), literaal)) {
          waarden << literaal;
        } else {
          kan = rij.Waarden.at(k).typeId() != QMetaType::QByteArray;
          lang << k;
          waarden << QStringLiteral("null");
        }
      }
      if (!kan) {
        GlobalLog->AddLog(ltImportant, RijTekst(rij) + QStringLiteral(" komt niet terug: een binaire waarde van meer "
                                                                      "dan 8000 bytes wordt niet teruggezet."));
        continue;
      }
      const QString invoegen = Fmt(QStringLiteral("insert into %s (%s) values (%s)"), rij.Tabel,
                                   rij.Kolommen.join(QStringLiteral(", ")), waarden.join(QStringLiteral(", ")));
      const QString wat = RijTekst(rij) + QStringLiteral(" komt niet terug");
      QByteArray sleutel;
      const bool vrij = TerugSchrijven(invoegen, wat, [&] {
        if (lang.isEmpty()) {
          Db().ExecuteSQLStatement(invoegen);
          return;
        }
        TDataSetPtr q = Db().OpenQuery(invoegen + QStringLiteral(" returning rdb$db_key"));
        sleutel = q->Fields(0).Value().toByteArray();
      });
      if (!vrij) continue;
      for (const qsizetype k : lang)
        Db().UpdateBlob(Fmt(QStringLiteral("update %s set %s = :waarde where %s"), rij.Tabel, rij.Kolommen.at(k),
                            OpSleutel(sleutel)),
                        QStringLiteral("waarde"), rij.Waarden.at(k).toString());
    } catch (const std::exception& e) {
      GlobalLog->AddLog(ltError, Fmt(QStringLiteral("%s komt niet terug: %s"), RijTekst(rij), ExceptionMessage(e)));
    }
  }
  ZetTerug(ontbrekend);
  if (!FTerug->Bezet.isEmpty())
    throw ETerugnemenBezet(
        QStringLiteral("Het teruggenomen antwoord kon niet worden teruggezet: een andere gebruiker of een ander "
                       "programma houdt gegevens vast die het had gewijzigd, ook nadat het programma daarop had "
                       "gewacht. Er is niets van dat antwoord teruggezet; deze gegevens houden de waarden die het "
                       "schreef:\n- ") +
        FTerug->Bezet.join(QStringLiteral("\n- ")));
}
