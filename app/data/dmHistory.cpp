/*
 * Copies the data of a subject's company into a set of GES_ tables and puts such a snapshot back
 * over the live rows. Each snapshot is headed by a GES_BEDRIJF row, whose key ties the other rows
 * to it, directly or by way of a permit or terrace. HUIDIG = 1 marks the snapshot a restore looks
 * for: it is set when an application starts and cleared when the application is accepted or
 * undone. Both directions build their INSERT statements from the same column lists, so a column in
 * a shared list travels both ways. Documents are moved into a snapshot instead of copied. Where a
 * method takes DoCommit, false leaves the commit to the caller.
 */
#include "dmHistory.h"

#include <QHash>
#include <initializer_list>

#include "QvIntlist.h"
#include "dmDataParent.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uCompat.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uProduktType.h"
#include "uStringObjectList.h"
#include "uZavDatabase.h"

// Null until it is set elsewhere, so code that reaches for the shared module has to test it first.
TmodHistory* modHistory = nullptr;

namespace {

constexpr TDatabaseType kDialect = dtInterbase;
// The chapter under which SaveToHistory stores the visible shadow data and by which Restore knows
// to pass it over. A changed text would no longer match the snapshots already stored.
const QString kApvInformatie = QStringLiteral("APV informatie");

TFbBaseDatabase& Db() { return *ZavDatabase; }

void LogDebug(const QString& text) { GlobalLog->AddLog(ltDebug, text); }

// Gives a complete SQL literal, so the result must not be put between apostrophes again. The text
// 's avonds becomes '''s avonds', and an empty text becomes '' and not NULL.
QString Quoted(const QString& text) { return QLatin1Char('\'') + SqlEscape(text) + QLatin1Char('\''); }

// How a value is taken from its source row into a snapshot or back.
enum TKind {
  kRaw,       // the text; NULL when empty (numbers, flags, references)
  kNumber,    // the text with "," read as "."; 0 when empty
  kText,      // between apostrophes, apostrophes doubled
  kDateTime,  // timestamp literal; NULL for no date
  kTime,      // time literal; NULL when NULL
};

// One column to copy. The name serves for reading and for writing, so the live table and its
// snapshot table must call the column the same.
struct TColumn {
  const char* Name;
  TKind Kind;
  // A column added to the snapshot tables later: a source that lacks it
  // (a database of the older layout) leaves it out instead of failing.
  bool Later = false;
};

// Turns one field into text that can stand in a VALUES list or after "=" as it is. The kind must
// suit the target column, because nothing here looks at the column's real type.
QString Literal(const TDataSet& ds, const QString& field, TKind kind) {
  switch (kind) {
    case kRaw: {
      // The text goes in without apostrophes, so this kind is for numeric columns. An empty text
      // has to become NULL, or the VALUES list would have a gap between two commas.
      const QString text = FieldText(ds, field);
      return text.isEmpty() ? QStringLiteral("NULL") : text;
    }
    case kNumber: {
      // A width of 2,5 would read as two values in the list, so it is written as 2.5.
      QString text = FieldText(ds, field);
      text.replace(QLatin1Char(','), QLatin1Char('.'));
      return text.isEmpty() ? QStringLiteral("0") : text;
    }
    case kText:
      return Quoted(FieldText(ds, field));
    case kDateTime:
      return SqlDateTimeOrNull(kDialect, FieldDateTime(ds, field));
    case kTime:
      // Midnight is a time like any other: only a missing value is NULL.
      return ds.FieldByName(field).IsNull() ? QStringLiteral("NULL")
                                            : SqlTimeLiteral(kDialect, FieldDateTime(ds, field));
  }
  // Each kind returns above; this gives a value outside the enum a result as well.
  return QStringLiteral("NULL");
}

// "INSERT INTO <table> (<columns>) VALUES (<values>)", grown column by
// column from the key on.
class TInsert {
 public:
  // The key value is SQL text, either a number already drawn or an expression from NextId. With an
  // empty key column the statement starts without a key.
  TInsert(QString table, const QString& keyColumn, const QString& keyValue) : FTable(std::move(table)) {
    if (!keyColumn.isEmpty()) Add(keyColumn, keyValue);
  }
  // Columns and values grow in step, so the nth value belongs to the nth column. The value goes in
  // unchanged and must be finished SQL: texts have to come through Quoted or Literal.
  void Add(const QString& column, const QString& value) {
    // The separator goes in front from the second column on, so the lists neither begin nor end
    // with a comma.
    if (!FColumns.isEmpty()) {
      FColumns += QStringLiteral(", ");
      FValues += QStringLiteral(", ");
    }
    FColumns += column;
    FValues += value;
  }
  void Add(const QString& column, int value) { Add(column, QString::number(value)); }
  void Copy(const TDataSet& source, std::initializer_list<TColumn> columns) {
    for (const TColumn& c : columns) {
      const QString name = QString::fromLatin1(c.Name);
      // Only columns marked Later are looked for beforehand. A GES_LOK row without the column
      // REDEN is restored without it, and the new LOKALITEIT row gets the default of the database
      // there.
      if (c.Later && !source.FindField(name)) continue;
      Add(name, Literal(source, name, c.Kind));
    }
  }
  QString Sql() const { return Fmt(QStringLiteral("INSERT INTO %s (%s) VALUES (%s)"), FTable, FColumns, FValues); }
  void Execute() const { Db().ExecuteSQLStatement(Sql()); }

 private:
  QString FTable;
  QString FColumns;
  QString FValues;
};

// The number is drawn by the database while it runs the INSERT, so the program does not learn it.
// Rows that others must refer to, such as a terrace or a snapshot permit, get their key from
// GetAnyID beforehand.
QString NextId(const char* generator) { return SqlNextIdExpr(QString::fromLatin1(generator), 1, kDialect); }

// The column lists shared by snapshot and restore.
const std::initializer_list<TColumn> kTerrasColumns = {
    {"NUMMER", kRaw},         {"BESCHRIJVING", kText},    {"LIGGING", kText},         {"LENGTE", kNumber},
    {"BREEDTE", kNumber},     {"OPPERVLAKTE", kNumber},   {"OPENVAN", kDateTime},     {"OPENTOT", kDateTime},
    {"PARASOLS", kRaw},       {"TERRASSCHOTTEN", kRaw},   {"INPANDIGTERRAS", kRaw},   {"EILANDTERRAS", kRaw},
    {"DRIJVENDTERRAS", kRaw}, {"LUIFELS", kRaw},          {"WINTERTERRAS", kRaw},     {"OPENBAAR", kRaw},
    {"VERGVERLEEND", kRaw},   {"REDEN", kText},           {"OVERIG", kText},          {"EIGENTERREIN", kRaw},
    {"VERANDERING", kText},   {"AFMETING", kText},        {"SXONR", kRaw}};
// The hours use kTime, so 00:00 stays apart from an hour that was not filled in.
const std::initializer_list<TColumn> kTerrasTijdenColumns = {{"DAG", kRaw},  {"VAN1", kTime}, {"TOT1", kTime},
                                                             {"VAN2", kTime}, {"TOT2", kTime}, {"CHECKED", kRaw}};
// Like the other lists this one leaves out the row's key and its owner: the copy gets a new key
// and hangs on another owner, and the calling code adds both. The last four columns may be missing
// in the source.
const std::initializer_list<TColumn> kLokaliteitColumns = {
    {"NUMMER", kRaw},
    {"OPPERVLAKTE", kRaw},
    {"HOOGTE", kRaw},
    {"BESCHRIJVING", kText},
    {"VERANDERING", kText},
    {"ART46", kRaw},
    {"AFWIJKENHOOGTE", kRaw},
    {"AFWIJKENOPPERVLAKTE", kRaw},
    {"CONTROLEDATUM", kDateTime},
    {"SXONR", kRaw},
    {"TOELICHTINGHOOGTE", kText},
    {"TOELICHTINGOPPERVLAKTE", kText},
    {"AFWIJKENVENTILATIE", kRaw, true},
    {"TOELICHTINGVENTILATIE", kText, true},
    {"REDEN", kText, true},
    {"VERGVERLEEND", kRaw, true}};
const std::initializer_list<TColumn> kOpeningsTijdenColumns = {{"DAG", kRaw},  {"VAN1", kTime}, {"TOT1", kTime},
                                                               {"VAN2", kTime}, {"TOT2", kTime}, {"KOOPZONDAG", kRaw}};
const std::initializer_list<TColumn> kSchenkTijdenColumns = {{"DAG", kRaw},           {"VAN", kTime},
                                                             {"TOT", kTime},          {"RONDACTIVITEIT", kRaw},
                                                             {"VANVOOR", kText},      {"TOTNA", kText}};
// The kind of exemption is not in the list, because the snapshot holds its description and the
// live table its number. SaveToHistory and Restore each translate it themselves.
const std::initializer_list<TColumn> kOntheffingColumns = {
    {"ZAAKNR", kRaw},           {"BESCHRIJVING", kText},
    {"DOCUMENTNUMMER", kText},  {"KOPPELREG", kText},
    {"PAD", kText},             {"EXTERNID", kText},
    {"DATUMVERLENING", kDateTime}, {"GELDIGHEIDSDATUMEINDE", kDateTime},
    {"LOCATIE", kText},         {"REGISTRATIENUMMER", kText, true},
    {"PRODUKTTYPENR", kRaw, true}};
// The process and step of a document are not kept in the snapshot; Restore finds the process again
// by product type.
const std::initializer_list<TColumn> kDocumentColumns = {
    {"PRODUKTTYPENR", kRaw}, {"BESCHRIJVING", kText}, {"ZAAKNR", kRaw},      {"DOCUMENTNUMMER", kText},
    {"PAD", kText},          {"NAAM", kText},         {"DATUM", kDateTime}, {"MD5CHECKSUM", kText},
    {"EXTERNID", kText}};
// Machine type and operator are numbers in SPEELAUTO and texts in the snapshot, so they are
// handled outside this list.
const std::initializer_list<TColumn> kSpeelautoColumns = {{"SERIENUMMER", kText},
                                                          {"KLEUR", kText},
                                                          {"REGNUMMEREXPVERGUNNING", kText},
                                                          {"DATUMEXPVERGUNNING", kDateTime},
                                                          {"GETELD", kRaw, true}};
// The permit's columns both ways; INSTANTIENR goes into the snapshot only.
const std::initializer_list<TColumn> kVergunningColumns = {
    {"VERLENINGDATUM", kDateTime}, {"AANVRAAGDATUM", kDateTime}, {"GELDIGHEIDSDATUM", kDateTime},
    {"OPSCHORTING", kRaw},         {"EXTERNID", kText},          {"PAD", kText},
    {"ZAAKNR", kRaw},              {"DOCUMENTNUMMER", kText},    {"REDENAANVRAAG", kText},
    {"WIJZIGINGSDATUM", kDateTime}, {"KOPPELREG", kText, true}};
// VERG_ZAAKNR ties an appendix to its permit by case number and not by key, so the tie holds when
// the permit comes back under a new key.
const std::initializer_list<TColumn> kAanhangselColumns = {
    {"ZAAKNR", kRaw}, {"VERG_ZAAKNR", kRaw},      {"VERLENINGDATUM", kDateTime}, {"PAD", kText},
    {"EXTERNID", kText}, {"DOCUMENTNUMMER", kText}, {"VOLGNUMMER", kRaw}};

// Written into PRODUKTTYPE of the snapshot and compared again in PermitType. A changed text would
// no longer be recognised in snapshots already stored.
const char kOchtendontheffing[] = "Ochtendontheffing";
const char kNachtontheffing[] = "Nachtontheffing";

// "<id>=<text>" lines looked up by id.
QHash<int, QString> IdTextMap(const TStringObjectList& lines) {
  // The line "12=Terras" gives the text Terras under 12. A line whose first part is no number
  // lands under 0, and of two lines with the same id the last one stays.
  QHash<int, QString> map;
  for (const auto& item : lines) {
    QString name;
    QString value;
    SplitNameValue(item.Text, name, value);
    map.insert(StrToIntDef(name, 0), value);
  }
  return map;
}

// The extra-information item of a snapshot: name, and ", " and the trimmed
// text when there is one; escaped and cut for the GES_INFO column.
QString InfoItem(const QString& name, const QString& text) {
  // The name Parking with the text " yes " gives "Parking, yes", and with blanks alone just
  // "Parking". Restore splits the item at that first comma, so the separator must stay the same on
  // both sides.
  const QString trimmed = text.trimmed();
  return SqlEscape(trimmed.isEmpty() ? name : name + QStringLiteral(", ") + trimmed, 255);
}

}  // namespace

TmodHistory::TmodHistory() = default;

TmodHistory::~TmodHistory() = default;

TmodDataParent& TmodHistory::Data() { return DataParentOrOwn(FOwnData); }

// ---------------------------------------------------------------------------
// Taking a snapshot

int TmodHistory::SaveToHistory(int SubjectID, int ProduktTypeNr) {
  LogDebug(Fmt(QStringLiteral("TmodHistory.SaveToHistory(SubjectID: %d; ProduktTypeNr: %d): Integer"), SubjectID,
               ProduktTypeNr));
  TmodDataParent& data = Data();
  const int bedrijfID = data.GetBedrijfIDFromSubjectID(SubjectID);
  int result = -1;
  if (bedrijfID > 0) {
    // The key is drawn ahead of the INSERT because the rows written further on have to name it.
    result = Db().GetAnyID(QStringLiteral("GEN_GESBEDRIJFID"));
    {
      TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM BEDRIJF WHERE BEDRIJFID=%d"), bedrijfID));
      TInsert ins(QStringLiteral("GES_BEDRIJF"), QStringLiteral("GES_BEDRIJFID"), QString::number(result));
      ins.Copy(*q, {{"NAAM", kText}});
      ins.Add(QStringLiteral("BEDRIJFNR"), bedrijfID);
      ins.Copy(*q, {{"HANDELSNAAM", kText}});
      ins.Add(QStringLiteral("SNAPSHOTDD"), SqlDateTimeLiteral(kDialect, Now()));
      ins.Copy(*q, {{"STRAATNAAM", kText},           {"STRAATNUMMER", kRaw},          {"STRAATLETTER", kText},
                    {"STRAAT", kText},               {"POSTCODECIJFER", kText},       {"POSTCODELETTER", kText},
                    {"POSTCODE", kText},             {"PLAATS", kText},               {"POST_STRAATNAAM", kText},
                    {"POST_STRAATNUMMER", kRaw},     {"POST_STRAATLETTER", kText},    {"POST_STRAAT", kText},
                    {"POST_POSTCODECIJFER", kText},  {"POST_POSTCODELETTER", kText},  {"POST_POSTCODE", kText},
                    {"POST_PLAATS", kText},          {"POSTBUSNUMMER", kText},        {"POSTB_POSTCODECIJFER", kText},
                    {"POSTB_POSTCODELETTER", kText}, {"POSTB_POSTCODE", kText},       {"POSTB_PLAATS", kText},
                    {"TELEFOONNUMMER", kText},       {"MOBIELNUMMER", kText},         {"FAXNUMMER", kText},
                    {"EMAILADRES", kText},           {"BESCHRIJVING", kText},         {"WEBPAGINA", kText},
                    {"KVKNUMMER", kText},            {"KVKINSCHRIJFDATUM", kDateTime}, {"KVKGECHECKED", kDateTime},
                    {"KADASTER", kText}});
      // Business form, business type and legal form are kept as descriptions instead of numbers.
      // Restore looks the numbers up again by these texts. A missing number is passed to the
      // look-up as -1.
      ins.Add(QStringLiteral("ONDERNEMINGSVORM"),
              Quoted(data.GetOndernemingsVormBeschrijving(FieldIntDef(*q, QStringLiteral("ONDERNEMINGSVORMNR"), -1))));
      ins.Add(QStringLiteral("ONDERNEMINGSTYPE"),
              Quoted(data.GetOndernemingsTypeBeschrijving(FieldIntDef(*q, QStringLiteral("ONDERNEMINGSTYPENR"), -1))));
      ins.Copy(*q, {{"HEEFTVERGUNNING", kRaw}});
      ins.Add(QStringLiteral("RECHTSVORM"),
              Quoted(data.GetRechtsvormBeschrijving(FieldIntDef(*q, QStringLiteral("RECHTSVORMNR"), -1))));
      ins.Copy(*q, {{"DATUMPLAFONDONTHEFFING", kDateTime},
                    {"BESTREGAKKOORD", kRaw},
                    {"DOELSTELLING", kText},
                    {"AANVRAAGNAAM", kText},
                    {"CHECKBIBOB", kDateTime},
                    {"ISMONUMENT", kRaw},
                    {"PREF_ADRES", kRaw},
                    {"TOEZICHTSNIVEAU", kRaw},
                    {"VESTIGINGSNUMMER", kText}});
      ins.Execute();
    }

    {
      TDataSetPtr q = Db().OpenQuery(
          Fmt(QStringLiteral("SELECT * FROM TERRAS WHERE BEDRIJFNR = %d ORDER BY NUMMER"), bedrijfID));
      for (; !q->Eof(); q->Next()) {
        // Drawn first, since the opening hours below refer to this key through GES_TERRASNR.
        const int terras = Db().GetAnyID(QStringLiteral("GEN_GESTERRASID"));
        TInsert ins(QStringLiteral("GES_TERRAS"), QStringLiteral("GES_TERRASID"), QString::number(terras));
        ins.Add(QStringLiteral("GES_BEDRIJFNR"), result);
        ins.Copy(*q, kTerrasColumns);
        ins.Execute();
        TDataSetPtr tijden = Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM TERRASOPTIJDEN WHERE TERRASNR = %d"),
                                                FieldIntDef(*q, QStringLiteral("TERRASID"), -1)));
        for (; !tijden->Eof(); tijden->Next()) {
          TInsert t(QStringLiteral("GES_TEROPTIJDEN"), QStringLiteral("GES_TEROPTIJDENID"), NextId("GEN_GTERRASOPTIJDENID"));
          t.Add(QStringLiteral("GES_TERRASNR"), terras);
          t.Copy(*tijden, kTerrasTijdenColumns);
          t.Execute();
        }
      }
    }

    // Copies rows that hang directly on the company and have no rows of their own below them. That
    // is why the key can be left to the generator expression: nobody needs to know it afterwards.
    const auto copyRows = [result](const QString& select, const char* table, const char* key, const char* generator,
                                   std::initializer_list<TColumn> columns) {
      TDataSetPtr q = Db().OpenQuery(select);
      for (; !q->Eof(); q->Next()) {
        TInsert ins(QString::fromLatin1(table), QString::fromLatin1(key), NextId(generator));
        ins.Add(QStringLiteral("GES_BEDRIJFNR"), result);
        ins.Copy(*q, columns);
        ins.Execute();
      }
    };
    copyRows(Fmt(QStringLiteral("SELECT * FROM LOKALITEIT WHERE BEDRIJFNR = %d ORDER BY NUMMER"), bedrijfID), "GES_LOK",
             "GES_LOKID", "GEN_GESLOKALITEITID", kLokaliteitColumns);
    copyRows(Fmt(QStringLiteral("SELECT * FROM BEDRIJFOPTIJDEN WHERE BEDRIJFNR = %d"), bedrijfID), "GES_BEDOPTIJDEN",
             "GES_BEDOPTIJDENID", "GEN_GESBEDOPTIJDID", kOpeningsTijdenColumns);
    copyRows(Fmt(QStringLiteral("SELECT * FROM SCHENKTIJDEN WHERE BEDRIJFNR = %d"), bedrijfID), "GES_SCHENKTIJDEN",
             "GES_SCHENKTIJDENID", "GEN_GESSCHENKTIJDENID", kSchenkTijdenColumns);

    // With a snapshot key given, the roles are tied to that snapshot and get no end date; -1
    // stands for all persons of the subject.
    SaveToHistoryPersoon(SubjectID, result, -1);

    {
      TStringObjectList typeList;
      data.GetOntheffingTypeList(typeList);
      const QHash<int, QString> types = IdTextMap(typeList);
      TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM ONTHEFFING WHERE SUBJECTNR=%d"), SubjectID));
      for (; !q->Eof(); q->Next()) {
        TInsert ins(QStringLiteral("GES_ONTHEFFING"), QStringLiteral("GES_ONTHEFFINGID"), NextId("GEN_GESONTHEFFINGID"));
        ins.Add(QStringLiteral("GES_BEDRIJFNR"), result);
        // A type that is gone reads as the general kind too, so the restore
        // never meets an empty type.
        QString type = types.value(FieldIntDef(*q, QStringLiteral("TYPEONTHEFFINGNR"), -1));
        // Restore turns this text back into a number through GetOntheffingFromBeschrijving, so
        // what is stored has to be a description.
        if (q->FieldByName(QStringLiteral("TYPEONTHEFFINGNR")).IsNull() || type.isEmpty())
          type = QStringLiteral("ontheffing");
        ins.Add(QStringLiteral("TYPEONTHEFFING"), Quoted(type));
        ins.Copy(*q, kOntheffingColumns);
        ins.Execute();
      }
    }

    {
      // The apostrophes are in the statement already, so the values need escaping only; Quoted
      // would double them.
      const QString insert = QStringLiteral("INSERT INTO GES_INFO (GES_BEDRIJFNR, HOOFDSTUK, ONDERDEEL) VALUES (%d, '%s',  '%s')");
      // The answer is in SUBJECTINFO, its name in INFO and its chapter in INFOCHAPTER. The
      // snapshot keeps the names, not the keys, and Restore finds the item again by chapter and
      // name.
      TDataSetPtr q = Db().OpenQuery(
          Fmt(QStringLiteral("select * from subjectinfo, infochapter, info where subjectnr = %d and subjectinfo.infonr = "
                             "info.infoid and info.infochapternr = infochapter.infochapterid"),
              SubjectID));
      for (; !q->Eof(); q->Next())
        Db().ExecuteSQLStatement(Fmt(insert, result, SqlEscape(FieldText(*q, QStringLiteral("CHAPTER"))),
                                     InfoItem(FieldText(*q, QStringLiteral("NAME")), FieldText(*q, QStringLiteral("INFOTEXT")))));
      TDataSetPtr shadow = Db().OpenQuery(
          Fmt(QStringLiteral("SELECT * FROM SHV_subject, sh_subject where shv_subject.subjectnr = %d and "
                             "shv_subject.sh_subjectnr = sh_subject.sh_subjectid"),
              SubjectID));
      for (; !shadow->Eof(); shadow->Next()) {
        // Only items whose ZICHTBAAR is 1 are stored; NULL reads as 0 and is passed over.
        if (FieldIntDef(*shadow, QStringLiteral("ZICHTBAAR"), 0) != 1) continue;
        Db().ExecuteSQLStatement(Fmt(insert, result, SqlEscape(kApvInformatie),
                                     InfoItem(FieldText(*shadow, QStringLiteral("NAAM")),
                                              FieldText(*shadow, QStringLiteral("WAARDE")))));
      }
    }

    // With a product type above 0 only the documents of that type move into the snapshot;
    // otherwise those of the whole subject do.
    SaveDocuments(SubjectID, ProduktTypeNr, result);

    {
      // All operators are read once, which saves a look-up for each machine.
      QHash<int, QString> exploitanten;
      {
        TDataSetPtr e = Db().OpenQuery(QStringLiteral("SELECT EXPLOITANTID, NAAM FROM EXPLOITANT"));
        for (; !e->Eof(); e->Next())
          exploitanten.insert(FieldIntDef(*e, QStringLiteral("EXPLOITANTID"), -1), FieldText(*e, QStringLiteral("NAAM")));
      }
      TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM SPEELAUTO WHERE BEDRIJFNR = %d"), bedrijfID));
      for (; !q->Eof(); q->Next()) {
        TInsert ins(QStringLiteral("GES_SPEELAUTO"), QStringLiteral("GES_SPEELAUTOID"), NextId("GEN_GESSPEELAUTOID"));
        ins.Add(QStringLiteral("GES_BEDRIJFNR"), result);
        // Type 1 gives the first text and all else the second, NULL included. Restore turns the
        // second text into 2.
        ins.Add(QStringLiteral("SPEELAUTOTYPE"), FieldIntDef(*q, QStringLiteral("SPEELAUTOTYPENR"), 0) == 1
                                                     ? QStringLiteral("'kansspeelautomaat'")
                                                     : QStringLiteral("'behendigheidsautomaat'"));
        // A machine without a known operator gets an empty name, since the map returns an empty
        // text for a key it does not hold.
        ins.Add(QStringLiteral("EXPLOITANT"),
                Quoted(exploitanten.value(FieldIntDef(*q, QStringLiteral("EXPLOITANTNR"), -1))));
        ins.Copy(*q, kSpeelautoColumns);
        ins.Execute();
      }
    }

    {
      TStringObjectList moduleList;
      data.GetAPVVergunningenList(moduleList, false);
      const QHash<int, QString> modules = IdTextMap(moduleList);
      TDataSetPtr q = Db().OpenQuery(
          Fmt(QStringLiteral("SELECT * FROM VERGUNNING WHERE SUBJECTNR = %d ORDER BY VERLENINGDATUM"), SubjectID));
      for (; !q->Eof(); q->Next()) {
        // Drawn first, because the appendices below refer to the permit's snapshot key.
        const int vergunning = Db().GetAnyID(QStringLiteral("GEN_GESVERGUNNINGID"));
        const int produktType = FieldIntDef(*q, QStringLiteral("PRODUKTTYPENR"), -1);
        const int module = FieldIntDef(*q, QStringLiteral("APVMODULENR"), -1);
        QString typeText;
        // An APV permit is described by its module, type 27 by one of the two exemption texts
        // depending on the module, and the rest by their product type. PermitType reads this text
        // back, so a change in one of them needs the other to follow.
        if (produktType == cpAPV)
          typeText = modules.value(module);
        else if (produktType == 27)
          typeText = QString::fromLatin1(module == 1 ? kOchtendontheffing : kNachtontheffing);
        else
          typeText = data.GetProduktType(produktType);
        TInsert ins(QStringLiteral("GES_VERGUNNING"), QStringLiteral("GES_VERGUNNINGID"), QString::number(vergunning));
        ins.Add(QStringLiteral("GES_BEDRIJFNR"), result);
        ins.Copy(*q, kVergunningColumns);
        // The module number is stored beside the text, so that PermitType need not derive it from
        // a description.
        ins.Copy(*q, {{"INSTANTIENR", kRaw}, {"APVMODULENR", kRaw}});
        ins.Add(QStringLiteral("PRODUKTTYPE"), Quoted(typeText));
        ins.Execute();
        // Appendices are found by the permit's case number. A permit without one searches for -1.
        TDataSetPtr a = Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM AANHANGSEL WHERE VERG_ZAAKNR = %d"),
                                           FieldIntDef(*q, QStringLiteral("ZAAKNR"), -1)));
        for (; !a->Eof(); a->Next()) {
          TInsert ai(QStringLiteral("GES_AANHANGSEL"), QStringLiteral("GES_AANHANGSELID"), NextId("GEN_GAANHANGSELID"));
          ai.Add(QStringLiteral("GES_VERGUNNINGNR"), vergunning);
          ai.Copy(*a, kAanhangselColumns);
          ai.Execute();
        }
      }
    }
  }
  LogDebug(Fmt(QStringLiteral("TmodHistory.SaveToHistory(SubjectID: %d; ProduktTypeNr: %d): %d"), SubjectID,
               ProduktTypeNr, result));
  return result;
}

// Moves documents into an existing snapshot: SaveToHistory uses it for a new one,
// SaveDocumentsToHistoryForAanvraag to add to the current one. A product type of 0 or below takes
// all documents of the subject.
void TmodHistory::SaveDocuments(int SubjectID, int ProduktTypeNr, int Ges_BedrijfID) {
  const QString select =
      ProduktTypeNr > 0
          ? Fmt(QStringLiteral("SELECT * FROM DOCUMENT WHERE SUBJECTNR = %d AND PRODUKTTYPENR = %d"), SubjectID, ProduktTypeNr)
          : Fmt(QStringLiteral("SELECT * FROM DOCUMENT WHERE SUBJECTNR = %d"), SubjectID);
  TIntegerList moved;
  {
    TDataSetPtr q = Db().OpenQuery(select);
    for (; !q->Eof(); q->Next()) {
      TInsert ins(QStringLiteral("GES_DOCUMENT"), QStringLiteral("GES_DOCUMENTID"), NextId("GEN_GESDOCUMENTID"));
      ins.Add(QStringLiteral("GES_BEDRIJFNR"), Ges_BedrijfID);
      ins.Copy(*q, kDocumentColumns);
      ins.Execute();
      // The keys are gathered while copying, so the deletes afterwards hit exactly the rows that
      // were copied and not a document added in between.
      moved.Add(FieldIntDef(*q, QStringLiteral("DOCUMENTID"), -1));
    }
  }
  // Only once every copy is in: a failing insert leaves DOCUMENT whole.
  for (const int document : moved)
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM DOCUMENT WHERE DOCUMENTID = %d"), document));
}

// Takes the snapshot at the start of an application and marks it, so that RestoreHistory can find
// the state from before.
void TmodHistory::SaveToHistoryForAanvraag(int SubjectID, int ProduktTypeNr, bool DoCommit) {
  LogDebug(Fmt(QStringLiteral("TmodHistory.SaveToHistoryForAanvraag(SubjectID: %d; ProduktTypeNr: %d; DoCommit: %s)"),
               SubjectID, ProduktTypeNr, BooleanToTrueFalse(DoCommit)));
  const int snapshot = SaveToHistory(SubjectID, ProduktTypeNr);
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("update subject set isinaanvraag = 1 where subjectid = %d"), SubjectID));
  // Without a company the snapshot number is -1 and this update finds no row; the subject is still
  // marked as being in an application.
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("update ges_bedrijf set huidig = 1 where ges_bedrijfid = %d"), snapshot));
  if (DoCommit) Db().CommitRetaining();
}

// Makes sure there is a snapshot to fall back on. IsInAanvraag tells the caller whether this call
// made one: it stays false when one was standing already, even if documents were added to it.
void TmodHistory::MakeTempHistory(int SubjectID, int ProduktTypeNr, bool& IsInAanvraag, bool DoCommit) {
  IsInAanvraag = false;
  // The answer -1 is the one case that calls for a whole new snapshot.
  if (Data().IsInAanvraag(SubjectID, DoCommit) == -1) {
    SaveToHistoryForAanvraag(SubjectID, ProduktTypeNr, DoCommit);
    IsInAanvraag = true;
    return;
  }
  TIntegerList processes;
  Data().GetProcesses(SubjectID, ProduktTypeNr, processes);
  // With 0, 1 or 2 processes of this product type the subject's present documents move to the
  // standing snapshot; from 3 on they stay where they are.
  if (processes.Count() < 3) SaveDocumentsToHistoryForAanvraag(SubjectID, ProduktTypeNr, DoCommit);
}

// Adds documents to the snapshot marked HUIDIG without touching its other rows. Without a company
// or a marked snapshot it returns early, and then DoCommit has no effect either.
void TmodHistory::SaveDocumentsToHistoryForAanvraag(int SubjectID, int ProduktTypeNr, bool DoCommit) {
  LogDebug(Fmt(QStringLiteral("TmodHistory.SaveDocumentsToHistoryForAanvraag(SubjectID: %d; ProduktTypeNr: %d)"),
               SubjectID, ProduktTypeNr));
  const int bedrijfID = Data().GetBedrijfIDFromSubjectID(SubjectID);
  if (bedrijfID <= 0) return;
  const int snapshot = Db().GetInteger(
      Fmt(QStringLiteral("select ges_bedrijfid from ges_bedrijf where bedrijfnr=%d and huidig = 1"), bedrijfID), -1);
  if (snapshot <= 0) return;
  SaveDocuments(SubjectID, ProduktTypeNr, snapshot);
  if (DoCommit) Db().CommitRetaining();
}

// Accepts the live data as they are. The snapshots remain as history, but none is marked any
// longer, so RestoreHistory finds nothing to put back for this company.
void TmodHistory::SaveToHistoryForReal(int SubjectID, bool DoCommit) {
  LogDebug(Fmt(QStringLiteral("TmodHistory.SaveToHistoryForReal(SubjectID: %d)"), SubjectID));
  const int bedrijfID = Data().GetBedrijfIDFromSubjectID(SubjectID);
  if (bedrijfID > 0)
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("update ges_bedrijf set huidig = 0 where bedrijfnr = %d"), bedrijfID));
  // The org_ columns hold the values RestoreHistory falls back on. They take over the present ones
  // here, so a later undo returns to this state.
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("update subject set org_naam = naam, org_telefoon=telefoonnummer, org_contactpersoon = "
                         "contactpersoon, org_subjectsoortnr=subjectsoortnr,  org_subjectsoort=subjectsoort, isinaanvraag = "
                         "0 where subjectid=%d"),
          SubjectID));
  if (DoCommit) Db().CommitRetaining();
}

// ---------------------------------------------------------------------------
// Restoring

void TmodHistory::RestoreHistory(int SubjectID, bool DoCommit) {
  LogDebug(Fmt(QStringLiteral("TmodHistory.RestoreHistory(SubjectID: %d)"), SubjectID));
  const int bedrijfID = Data().GetBedrijfIDFromSubjectID(SubjectID);
  if (bedrijfID > 0) {
    const int snapshot = Db().GetInteger(
        Fmt(QStringLiteral("select ges_bedrijfid from ges_bedrijf where bedrijfnr = %d and huidig=1"), bedrijfID), -1);
    if (snapshot > 0) {
      Restore(SubjectID, bedrijfID, snapshot);
      // Only after Restore, which reads everything it puts back from these rows.
      DeleteGesBedrijf(snapshot);
      // Takes the mark off other snapshots of the company as well, so the next look-up cannot pick
      // up an older one.
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("update ges_bedrijf set huidig = 0 where bedrijfnr = %d"), bedrijfID));
    }
  }
  // Runs after Restore, which also writes the name, telephone number and contact person of the
  // subject. The org_ values therefore have the last word.
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("update subject set naam = org_naam, telefoonnummer = org_telefoon, contactpersoon = "
                         "org_contactpersoon, subjectsoortnr = org_subjectsoortnr, subjectsoort = org_subjectsoort, "
                         "isinaanvraag = 0 where subjectid=%d"),
          SubjectID));
  if (DoCommit) Db().CommitRetaining();
}

// Brings back the marked snapshot while keeping the present data as a snapshot of their own.
// Unlike RestoreHistory it leaves the snapshot it restored in place. Without a company or a marked
// snapshot it does nothing.
void TmodHistory::RestoreAndRememberHistory(int SubjectID, int ProduktTypeNr) {
  LogDebug(Fmt(QStringLiteral("TmodHistory.RestoreAndRememberHistory(SubjectID: %d; ProduktTypeNr: %d)"), SubjectID,
               ProduktTypeNr));
  const int bedrijfID = Data().GetBedrijfIDFromSubjectID(SubjectID);
  if (bedrijfID <= 0) return;
  const int snapshot = Db().GetInteger(
      Fmt(QStringLiteral("select ges_bedrijfid from ges_bedrijf where bedrijfnr = %d and huidig=1"), bedrijfID), -1);
  if (snapshot <= 0) return;
  // The org_ values are read before anything else, because SaveToHistoryForReal overwrites them
  // with the present ones. They are escaped here, as they go between apostrophes in the last
  // statement.
  QString naam, telefoon, contactpersoon, soort;
  int soortNr = 0;
  {
    TDataSetPtr q = Db().OpenQuery(
        Fmt(QStringLiteral("select org_naam, org_telefoon, org_contactpersoon, org_subjectsoort, org_subjectsoortnr from "
                           "subject where subjectid = %d"),
            SubjectID));
    naam = SqlEscape(FieldText(*q, QStringLiteral("org_naam")));
    telefoon = SqlEscape(FieldText(*q, QStringLiteral("org_telefoon")));
    contactpersoon = SqlEscape(FieldText(*q, QStringLiteral("org_contactpersoon")));
    soort = SqlEscape(FieldText(*q, QStringLiteral("org_subjectsoort")));
    soortNr = FieldIntDef(*q, QStringLiteral("org_subjectsoortnr"), 0);
  }
  // Commits at this point, with the marks already cleared. The steps after it are left for the
  // caller to commit.
  SaveToHistoryForReal(SubjectID, true);
  // Before Restore, which deletes the live rows this snapshot has to keep. It is not marked as
  // HUIDIG, so it serves as history only.
  SaveToHistory(SubjectID, ProduktTypeNr);
  // The key found at the start is used, because by now the snapshot no longer carries the mark by
  // which it was found.
  Restore(SubjectID, bedrijfID, snapshot);
  // Each value goes into the live column and its org_ column alike, so a later RestoreHistory
  // returns to the same restored state.
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("update subject set naam = '%s', org_naam = '%s', telefoonnummer = '%s', org_telefoon = '%s', ") +
              QStringLiteral("contactpersoon = '%s', org_contactpersoon = '%s', subjectsoortnr = %d, org_subjectsoortnr = "
                             "%d, ") +
              QStringLiteral("subjectsoort = '%s', org_subjectsoort = '%s' where subjectid = %d"),
          naam, naam, telefoon, telefoon, contactpersoon, contactpersoon, soortNr, soortNr, soort, soort, SubjectID));
}

namespace {

// The product type and APV module of a restored permit. The module comes
// from the snapshot when it holds one; older snapshots only hold the text
// written for the permit, which names a product type, the morning
// exemption, or an APV module.
void PermitType(TmodDataParent& data, const TDataSet& ges, int& produktType, QString& module) {
  const QString text = FieldText(ges, QStringLiteral("PRODUKTTYPE"));
  // The column itself can be missing in a database of the older layout, so both the field and its
  // content are tested.
  const TField* stored = ges.FindField(QStringLiteral("APVMODULENR"));
  module = stored && !stored->IsNull() ? QString::number(stored->AsInteger()) : QString();
  int foundModule = -1;
  // Both sides are in lower case, so a difference in capitals does not matter. No match gives -1,
  // and the text is then tried as an exemption or a module.
  produktType = Db().GetInteger(
      Fmt(QStringLiteral("SELECT PRODUKTTYPEID FROM PRODUKTTYPE WHERE LOWER(BESCHRIJVING) = '%s'"), SqlEscape(text.toLower())),
      -1);
  if (produktType == -1) {
    // The reverse of the choice in SaveToHistory: without a product type of that name,
    // "Ochtendontheffing" gives type 27 and module "1".
    if (text.compare(QString::fromLatin1(kOchtendontheffing), Qt::CaseInsensitive) == 0) {
      produktType = 27;
      foundModule = 1;
    } else {
      produktType = cpAPV;
      foundModule = data.GetAPVModuleID(text);
    }
  }
  // A stored module number wins over one derived from the text. If the look-up finds none either,
  // the module stays empty and Restore leaves the column out.
  if (module.isEmpty() && foundModule > 0) module = QString::number(foundModule);
}

}  // namespace

// Overwrites the live data with a snapshot. BEDRIJF is updated and keeps its key; for most other
// tables the present rows are deleted and the snapshot's are inserted under new keys. The snapshot
// itself is only read, and nothing is committed, so a failure halfway has to be rolled back by the
// caller.
void TmodHistory::Restore(int SubjectID, int BedrijfID, int Ges_BedrijfID) {
  TmodDataParent& data = Data();

  // The company row; the visiting address keeps its edited value.
  {
    TDataSetPtr g = Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM GES_BEDRIJF WHERE GES_BEDRIJFID = %d"), Ges_BedrijfID));
    const auto text = [&g](const char* field) { return Quoted(FieldText(*g, QString::fromLatin1(field))); };
    // An empty or NULL number becomes 0 here, where kRaw would give NULL.
    const auto integer = [&g](const char* field) {
      return QString::number(StrToIntDef(FieldText(*g, QString::fromLatin1(field)), 0));
    };
    const auto dateTime = [&g](const char* field) { return Literal(*g, QString::fromLatin1(field), kDateTime); };
    // The statement starts with two columns written out, so that set can put a comma in front of
    // each next one.
    QString sql = QStringLiteral("UPDATE BEDRIJF SET NAAM = ") + text("NAAM") + QStringLiteral(", HANDELSNAAM = ") +
                  text("HANDELSNAAM");
    const auto set = [&sql](const char* column, const QString& value) {
      sql += QStringLiteral(", ") + QString::fromLatin1(column) + QStringLiteral(" = ") + value;
    };
    set("POST_STRAATNAAM", text("POST_STRAATNAAM"));
    set("POST_STRAATNUMMER", integer("POST_STRAATNUMMER"));
    for (const char* column : {"POST_STRAATLETTER", "POST_STRAAT", "POST_POSTCODECIJFER", "POST_POSTCODELETTER",
                               "POST_POSTCODE", "POST_PLAATS", "POSTBUSNUMMER", "POSTB_POSTCODECIJFER",
                               "POSTB_POSTCODELETTER", "POSTB_POSTCODE", "POSTB_PLAATS", "TELEFOONNUMMER", "MOBIELNUMMER",
                               "FAXNUMMER", "EMAILADRES", "BESCHRIJVING", "WEBPAGINA", "KVKNUMMER"})
      set(column, text(column));
    set("KVKINSCHRIJFDATUM", dateTime("KVKINSCHRIJFDATUM"));
    set("KVKGECHECKED", dateTime("KVKGECHECKED"));
    set("KADASTER", text("KADASTER"));
    // The business form's look-up takes its description escaped.
    set("ONDERNEMINGSVORMNR",
        QString::number(data.GetIDOndernemingsvorm(SqlEscape(FieldText(*g, QStringLiteral("ONDERNEMINGSVORM"))))));
    set("ONDERNEMINGSTYPENR", QString::number(data.GetIDOndernemingstype(FieldText(*g, QStringLiteral("ONDERNEMINGSTYPE")))));
    set("RECHTSVORMNR", QString::number(data.GetIDRechtsvorm(FieldText(*g, QStringLiteral("RECHTSVORM")))));
    set("HEEFTVERGUNNING", integer("HEEFTVERGUNNING"));
    set("DATUMPLAFONDONTHEFFING", dateTime("DATUMPLAFONDONTHEFFING"));
    set("BESTREGAKKOORD", integer("BESTREGAKKOORD"));
    set("DOELSTELLING", text("DOELSTELLING"));
    set("AANVRAAGNAAM", text("AANVRAAGNAAM"));
    set("CHECKBIBOB", dateTime("CHECKBIBOB"));
    set("ISMONUMENT", integer("ISMONUMENT"));
    set("PREF_ADRES", integer("PREF_ADRES"));
    set("TOEZICHTSNIVEAU", integer("TOEZICHTSNIVEAU"));
    set("VESTIGINGSNUMMER", text("VESTIGINGSNUMMER"));
    sql += QStringLiteral(" WHERE BEDRIJFID = ") + QString::number(BedrijfID);
    Db().ExecuteSQLStatement(sql);
    // SUBJECT holds some of the company's data as well and has to follow. Its contact person comes
    // from AANVRAAGNAAM. RestoreHistory and RestoreAndRememberHistory set the name, telephone
    // number and contact person again afterwards.
    Db().ExecuteSQLStatement(
        Fmt(QStringLiteral("update subject set naam = '%s', plaats='%s', telefoonnummer = '%s', contactpersoon = '%s' where "
                           "subjectid=%d"),
            SqlEscape(FieldText(*g, QStringLiteral("NAAM"))), SqlEscape(FieldText(*g, QStringLiteral("PLAATS"))),
            SqlEscape(FieldText(*g, QStringLiteral("TELEFOONNUMMER"))),
            SqlEscape(FieldText(*g, QStringLiteral("AANVRAAGNAAM"))), SubjectID));
  }

  // Terraces with their hours.
  Db().ExecuteSQLStatement(
      SqlDeleteByKeys(QStringLiteral("TERRASOPTIJDEN"), QStringLiteral("TERRASNR"),
                      Fmt(QStringLiteral("SELECT TERRASID FROM TERRAS WHERE BEDRIJFNR = %d"), BedrijfID)));
  // Only now, as the statement before it finds the opening hours through these rows.
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from terras where bedrijfnr = %d"), BedrijfID));
  {
    TDataSetPtr g = Db().OpenQuery(
        Fmt(QStringLiteral("SELECT * FROM GES_TERRAS WHERE GES_BEDRIJFNR = %d ORDER BY NUMMER"), Ges_BedrijfID));
    for (; !g->Eof(); g->Next()) {
      // The terrace gets a new key, which must be known before its hours can be inserted.
      const int terras = Db().GetAnyID(QStringLiteral("GEN_TERRASID"));
      TInsert ins(QStringLiteral("TERRAS"), QStringLiteral("TERRASID"), QString::number(terras));
      ins.Add(QStringLiteral("BEDRIJFNR"), BedrijfID);
      ins.Copy(*g, kTerrasColumns);
      ins.Execute();
      // Hours that already hang on the new key are removed, so the terrace ends up with those of
      // the snapshot only.
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from TERRASOPTIJDEN where TERRASNR = %d"), terras));
      TDataSetPtr t = Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM GES_TEROPTIJDEN WHERE GES_TERRASNR = %d"),
                                         FieldIntDef(*g, QStringLiteral("GES_TERRASID"), -1)));
      for (; !t->Eof(); t->Next()) {
        TInsert ti(QStringLiteral("TERRASOPTIJDEN"), QStringLiteral("TERRASOPTIJDENID"), NextId("GEN_TERRASOPTIJDENID"));
        ti.Add(QStringLiteral("TERRASNR"), terras);
        ti.Copy(*t, kTerrasTijdenColumns);
        ti.Execute();
      }
    }
  }

  // The way back of copyRows. The owner may be null for a table whose tie is among the copied
  // columns, as with the appendices; the owner's key is then not used.
  const auto restoreRows = [](const QString& select, const char* table, const char* key, const char* generator,
                              const char* owner, int ownerID, std::initializer_list<TColumn> columns) {
    TDataSetPtr g = Db().OpenQuery(select);
    for (; !g->Eof(); g->Next()) {
      TInsert ins(QString::fromLatin1(table), QString::fromLatin1(key), NextId(generator));
      if (owner) ins.Add(QString::fromLatin1(owner), ownerID);
      ins.Copy(*g, columns);
      ins.Execute();
    }
  };

  Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from lokaliteit where bedrijfnr = %d"), BedrijfID));
  restoreRows(Fmt(QStringLiteral("SELECT * FROM GES_LOK WHERE GES_BEDRIJFNR = %d ORDER BY NUMMER"), Ges_BedrijfID),
              "LOKALITEIT", "LOKALITEITID", "GEN_LOKALITEITID", "BEDRIJFNR", BedrijfID, kLokaliteitColumns);

  Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from BEDRIJFOPTIJDEN where bedrijfnr = %d"), BedrijfID));
  restoreRows(Fmt(QStringLiteral("SELECT * FROM GES_BEDOPTIJDEN WHERE GES_BEDRIJFNR = %d"), Ges_BedrijfID),
              "BEDRIJFOPTIJDEN", "BEDRIJFOPTIJDENID", "GEN_BEDRIJFOPTIJDENID", "BEDRIJFNR", BedrijfID,
              kOpeningsTijdenColumns);

  // Persons: the present roles go into the role history first.
  data.HidePersonen(SubjectID);
  {
    // The roles go in again through AddRolPersoon with their old start date, one call for each
    // row; a missing role, person or product type is passed as 0.
    TDataSetPtr g =
        Db().OpenQuery(Fmt(QStringLiteral("select * from ges_rolpersoon where ges_bedrijfnr = %d"), Ges_BedrijfID));
    for (; !g->Eof(); g->Next())
      data.AddRolPersoon(FieldIntDef(*g, QStringLiteral("ROLNR"), 0), FieldIntDef(*g, QStringLiteral("PERSOONNR"), 0),
                         FieldIntDef(*g, QStringLiteral("PRODUKTTYPENR"), 0), SubjectID,
                         FieldDateTime(*g, QStringLiteral("STARTDD")));
  }

  Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from ontheffing where subjectnr = %d"), SubjectID));
  {
    TDataSetPtr g = Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM GES_ONTHEFFING WHERE GES_BEDRIJFNR=%d"), Ges_BedrijfID));
    for (; !g->Eof(); g->Next()) {
      TInsert ins(QStringLiteral("ONTHEFFING"), QStringLiteral("ONTHEFFINGID"), NextId("GEN_ONTHEFFINGID"));
      ins.Add(QStringLiteral("SubjectNR"), SubjectID);
      // Back from the stored description to the number the live table needs.
      ins.Add(QStringLiteral("TYPEONTHEFFINGNR"),
              data.GetOntheffingFromBeschrijving(FieldText(*g, QStringLiteral("TYPEONTHEFFING"))));
      ins.Copy(*g, kOntheffingColumns);
      ins.Execute();
    }
  }

  // Documents come back with new keys under the subject's process of their
  // product type, at step 1; documents added meanwhile stay.
  {
    QHash<int, int> processen;  // by product type; the restore changes no process
    TDataSetPtr g = Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM GES_DOCUMENT WHERE GES_BEDRIJFNR=%d"), Ges_BedrijfID));
    for (; !g->Eof(); g->Next()) {
      int produktType = FieldIntDef(*g, QStringLiteral("PRODUKTTYPENR"), 0);
      // A document without a product type is placed under the process of type 1. This serves the
      // process look-up only: the column PRODUKTTYPENR is copied from the snapshot as it is.
      if (produktType <= 0) produktType = 1;
      auto proces = processen.constFind(produktType);
      // Ten documents of two product types take two look-ups.
      if (proces == processen.constEnd())
        proces = processen.insert(produktType, data.GetProcesID(SubjectID, produktType, 0, false));
      TInsert ins(QStringLiteral("DOCUMENT"), QStringLiteral("DOCUMENTID"), NextId("GEN_DOCUMENTID"));
      ins.Add(QStringLiteral("SUBJECTNR"), SubjectID);
      ins.Add(QStringLiteral("PROCESNR"), proces.value());
      ins.Add(QStringLiteral("STAPNR"), 1);
      ins.Copy(*g, kDocumentColumns);
      ins.Execute();
    }
  }

  // Extra information; the APV information is not restored.
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from subjectinfo where subjectnr = %d"), SubjectID));
  {
    TDataSetPtr g = Db().OpenQuery(Fmt(QStringLiteral("select * from ges_info where ges_bedrijfnr = %d"), Ges_BedrijfID));
    for (; !g->Eof(); g->Next()) {
      const QString chapter = FieldText(*g, QStringLiteral("HOOFDSTUK"));
      // These rows come from the shadow tables and not from SUBJECTINFO, so they have no item to
      // go back to.
      if (chapter == kApvInformatie) continue;
      const QString onderdeel = FieldText(*g, QStringLiteral("ONDERDEEL"));
      // Only the first comma separates, so "Parking, yes, behind" gives the name Parking and the
      // text "yes, behind".
      const int comma = onderdeel.indexOf(QLatin1Char(','));
      const QString infoName = comma < 0 ? onderdeel : onderdeel.left(comma);
      QString infoText;
      if (comma >= 0) {
        infoText = onderdeel.mid(comma + 1);
        // One blank is removed, the one InfoItem put after the comma.
        if (infoText.startsWith(QLatin1Char(' '))) infoText.remove(0, 1);
      }
      LogDebug(Fmt(QStringLiteral("chapter: \"%s\""), chapter));
      LogDebug(Fmt(QStringLiteral("onderdeel: \"%s\""), onderdeel));
      LogDebug(Fmt(QStringLiteral("infoName: \"%s\""), infoName));
      LogDebug(Fmt(QStringLiteral("infotext: \"%s\""), infoText));
      // Chapter and item names are escaped by the look-ups themselves; the
      // answer text goes in escaped.
      if (!infoText.isEmpty())
        data.SetExtraInfo(SubjectID, chapter, infoName, SqlEscape(infoText));
      else
        data.SetExtraInfo(SubjectID, chapter, infoName, true);
    }
  }

  // Gaming machines: the operator is found again by its exact name.
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from speelauto where bedrijfnr = %d"), BedrijfID));
  {
    QHash<QString, int> exploitanten;
    {
      TDataSetPtr e = Db().OpenQuery(QStringLiteral("SELECT EXPLOITANTID, NAAM FROM EXPLOITANT"));
      for (; !e->Eof(); e->Next()) {
        const QString naam = FieldText(*e, QStringLiteral("NAAM"));
        // Of operators with the same name the first one read is kept, since insert would otherwise
        // replace it with the later one.
        if (!exploitanten.contains(naam)) exploitanten.insert(naam, FieldIntDef(*e, QStringLiteral("EXPLOITANTID"), -1));
      }
    }
    TDataSetPtr g = Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM GES_SPEELAUTO WHERE GES_BEDRIJFNR = %d"), Ges_BedrijfID));
    for (; !g->Eof(); g->Next()) {
      TInsert ins(QStringLiteral("SPEELAUTO"), QStringLiteral("SPEELAUTOID"), NextId("GEN_SPEELAUTOID"));
      ins.Add(QStringLiteral("BEDRIJFNR"), BedrijfID);
      ins.Add(QStringLiteral("SPEELAUTOTYPENR"),
              FieldText(*g, QStringLiteral("SPEELAUTOTYPE")) == QStringLiteral("kansspeelautomaat") ? 1 : 2);
      const auto exploitant = exploitanten.constFind(FieldText(*g, QStringLiteral("EXPLOITANT")));
      // An operator who is gone or renamed is not found, and the machine then comes back without
      // the column EXPLOITANTNR.
      if (exploitant != exploitanten.constEnd()) ins.Add(QStringLiteral("EXPLOITANTNR"), exploitant.value());
      ins.Copy(*g, kSpeelautoColumns);
      ins.Execute();
    }
  }

  Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from SCHENKTIJDEN where bedrijfnr = %d"), BedrijfID));
  restoreRows(Fmt(QStringLiteral("SELECT * FROM GES_SCHENKTIJDEN WHERE GES_BEDRIJFNR = %d"), Ges_BedrijfID),
              "SCHENKTIJDEN", "SCHENKTIJDENID", "GEN_SCHENKTIJDENID", "BEDRIJFNR", BedrijfID, kSchenkTijdenColumns);

  // Permits, each after its appendices.
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from vergunning where subjectnr = %d"), SubjectID));
  {
    TDataSetPtr g = Db().OpenQuery(
        Fmt(QStringLiteral("SELECT * FROM GES_VERGUNNING WHERE GES_BEDRIJFNR = %d ORDER BY VERLENINGDATUM"), Ges_BedrijfID));
    for (; !g->Eof(); g->Next()) {
      // Appendices present under the same case number are cleared first, or a restore would add
      // the snapshot's next to them.
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from aanhangsel where VERG_ZAAKNR = %d"),
                                   FieldIntDef(*g, QStringLiteral("ZAAKNR"), -1)));
      // The rows bring VERG_ZAAKNR along, so they need no owner and can go in before the permit
      // itself.
      restoreRows(Fmt(QStringLiteral("SELECT * FROM GES_AANHANGSEL WHERE GES_VERGUNNINGNR = %d"),
                      FieldIntDef(*g, QStringLiteral("GES_VERGUNNINGID"), -1)),
                  "AANHANGSEL", "AANHANGSELID", "GEN_AANHANGSELID", nullptr, 0, kAanhangselColumns);
      int produktType = 0;
      QString module;
      PermitType(data, *g, produktType, module);
      TInsert ins(QStringLiteral("VERGUNNING"), QStringLiteral("VERGUNNINGID"), NextId("GEN_VERGUNNINGID"));
      ins.Add(QStringLiteral("SubjectNR"), SubjectID);
      ins.Copy(*g, kVergunningColumns);
      ins.Add(QStringLiteral("PRODUKTTYPENR"), produktType);
      // Left out when no module is known; an empty text in the VALUES list would break the
      // statement.
      if (!module.isEmpty()) ins.Add(QStringLiteral("APVMODULENR"), module);
      ins.Execute();
    }
  }
}

// ---------------------------------------------------------------------------
// Deleting

void TmodHistory::DeleteGesBedrijf(int Ges_BedrijfID) {
  // Appendices by the snapshot's own permits: another snapshot of the same
  // permit case keeps its appendices. Rows hung on the snapshot's permits
  // and terraces go key by key (see SqlDeleteByKeys).
  Db().ExecuteSQLStatement(SqlDeleteByKeys(
      QStringLiteral("GES_AANHANGSEL"), QStringLiteral("GES_VERGUNNINGNR"),
      Fmt(QStringLiteral("SELECT GES_VERGUNNINGID FROM GES_VERGUNNING WHERE GES_BEDRIJFNR=%d"), Ges_BedrijfID)));
  // Has to run before GES_TERRAS is emptied below, since the hours are found through those rows.
  Db().ExecuteSQLStatement(SqlDeleteByKeys(
      QStringLiteral("GES_TEROPTIJDEN"), QStringLiteral("GES_TERRASNR"),
      Fmt(QStringLiteral("SELECT GES_TERRASID FROM GES_TERRAS WHERE GES_BEDRIJFNR = %d"), Ges_BedrijfID)));
  // GES_BEDRIJF stands last because the others refer to it, and it is the one addressed by its own
  // key. Each text takes exactly one number, the key of the snapshot, so a statement added here
  // must do the same.
  static const char* const kStatements[] = {
      "DELETE FROM GES_VERGUNNING WHERE GES_BEDRIJFNR=%d",
      "DELETE FROM GES_SPEELAUTO WHERE GES_BEDRIJFNR=%d",
      "DELETE FROM GES_ONTHEFFING WHERE GES_BEDRIJFNR=%d",
      "DELETE FROM GES_PERSOON WHERE GES_BEDRIJFNR=%d",
      "DELETE FROM GES_TERRAS WHERE GES_BEDRIJFNR = %d",
      "DELETE FROM GES_BEDOPTIJDEN WHERE GES_BEDRIJFNR=%d",
      "DELETE FROM GES_SCHENKTIJDEN WHERE GES_BEDRIJFNR=%d",
      "DELETE FROM GES_LOK WHERE GES_BEDRIJFNR=%d",
      "DELETE FROM GES_LODWANGSOM WHERE GES_BEDRIJFNR=%d",
      "DELETE FROM GES_INFO WHERE GES_BEDRIJFNR=%d",
      "DELETE FROM GES_ROLPERSOON WHERE GES_BEDRIJFNR=%d",
      "DELETE FROM GES_DOCUMENT WHERE GES_BEDRIJFNR=%d",
      "DELETE FROM GES_BEDRIJF WHERE GES_BEDRIJFID=%d"};
  for (const char* statement : kStatements) Db().ExecuteSQLStatement(Fmt(QString::fromLatin1(statement), Ges_BedrijfID));
}

// Removes the snapshots of a company whether or not they are marked HUIDIG. The list is read
// before the first delete. With DoCommit false the deletes stay in the caller's unit of work.
void TmodHistory::DeleteFromHistory(int BedrijfID, bool DoCommit) {
  TIntegerList snapshots;
  Db().GetIntegerList(QStringLiteral("SELECT * FROM GES_BEDRIJF WHERE BEDRIJFNR=") + QString::number(BedrijfID), snapshots,
                      false, true, -1);
  for (const int snapshot : snapshots) DeleteGesBedrijf(snapshot);
  if (DoCommit) Db().CommitRetaining();
}

// ---------------------------------------------------------------------------
// Persons

void TmodHistory::SaveToHistoryPersoon(int SubjectID, int Ges_BedrijfID, int PersoonID) {
  TmodDataParent& data = Data();
  const QString personFilter = PersoonID > 0 ? Fmt(QStringLiteral(" and persoonnr = %d"), PersoonID) : QString();
  // The company and the person subject are the same for every row.
  QString bedrijf = QStringLiteral("NULL");
  QString subPersoon = QStringLiteral("NULL");
  // Needed for role history only; rows of a snapshot find their company through GES_BEDRIJFNR.
  if (Ges_BedrijfID == -1) {
    const int bedrijfID = data.GetBedrijfIDFromSubjectID(SubjectID);
    if (bedrijfID > 0) bedrijf = QString::number(bedrijfID);
    const int subPersoonID = data.GetSubPersoonIDFromSubjectID(SubjectID);
    if (subPersoonID > 0) subPersoon = QString::number(subPersoonID);
  }
  QHash<int, bool> bestaat;  // a person's roles usually come in several rows
  TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("select * from rolpersoon where subjectnr = %d%s"), SubjectID, personFilter));
  for (; !q->Eof(); q->Next()) {
    // A person without a direct role is kept as well: a restore of the
    // snapshot must not leave the person off the subject.
    if (FieldIntDef(*q, QStringLiteral("ROLNR"), 0) < TmodDataParent::kRolGeenDirecteRol) continue;
    const int persoon = FieldIntDef(*q, QStringLiteral("PERSOONNR"), 0);
    // Three roles of one person take one count; the answer is remembered for the other two.
    auto known = bestaat.constFind(persoon);
    if (known == bestaat.constEnd())
      known = bestaat.insert(
          persoon,
          Db().CountRecord(Fmt(QStringLiteral("select count(persoonid) from persoon where persoonid = %d"), persoon), ltDebug) > 0);
    // A role whose person is no longer in PERSOON is not copied.
    if (!known.value()) continue;
    const bool snapshot = Ges_BedrijfID != -1;
    // GES_BEDRIJFNR is filled for a snapshot, BEDRIJFNR or SUBPERSOONNR for role history, and the
    // columns not used are NULL. DeleteBedrijf and DeleteGesBedrijf each find their own rows by
    // this difference.
    Db().ExecuteSQLStatement(Fmt(
        QStringLiteral("insert into ges_rolpersoon (persoonnr, rolnr, produkttypenr, bedrijfnr, ges_bedrijfnr, subpersoonnr, "
                       "startdd, einddd) values (%d,        %d,    %d,            %s,        %s,            %s,           "
                       "%s,      %s)"),
        persoon, FieldIntDef(*q, QStringLiteral("ROLNR"), 0), FieldIntDef(*q, QStringLiteral("PRODUKTTYPENR"), 0),
        snapshot ? QStringLiteral("NULL") : bedrijf, snapshot ? QString::number(Ges_BedrijfID) : QStringLiteral("NULL"),
        snapshot ? QStringLiteral("NULL") : subPersoon, data.GetDBDateTimeValue(*q, QStringLiteral("STARTDD"), false),
        snapshot ? QStringLiteral("NULL") : SqlDateTimeLiteral(kDialect, Now())));
  }
}

// Counts persons, not roles. Someone with roles 4 and 5 counts once, someone with role 1 alone
// does not count, and with roles 1 and 4 he counts through the 4. The join leaves out persons who
// are no longer in PERSOON.
int TmodHistory::GetTotalWerknemers(int Ges_BedrijfID) {
  return Db().CountRecord(
      Fmt(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT PERSOONNR FROM GES_ROLPERSOON WHERE GES_BEDRIJFNR = %d "
                         "AND ROLNR<>0 AND ROLNR<>1) R JOIN PERSOON P ON P.PERSOONID = R.PERSOONNR"),
          Ges_BedrijfID),
      ltDebug);
}

// Deletes persons who have no SUBJECTNR and are not named in the role history or a snapshot.
void TmodHistory::CleanPersonenTabel() {
  Db().ExecuteSQLStatement(
      QStringLiteral("delete from persoon where subjectnr is null and persoonid not in (select persoonnr from ges_rolpersoon)"));
  // Commits without asking, and with it whatever the caller still had pending in the same
  // transaction.
  Db().CommitRetaining();
}
