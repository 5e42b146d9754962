/*
 * Turns one template tag, such as "bedrijf.naam", into the text that takes its place in a letter.
 * TranslateTag first deals with block markers and bracket escapes, then splits the tag at its
 * first dot and passes the rest in a TTagContext to ReadFamily. That function picks the reader for
 * the family; most readers run a query and let Column turn one field into text. The result then
 * gets its capital, postcode and number form. Many failed lookups return a Dutch message, which
 * ends up in the letter, instead of raising an exception.
 */
#include "uTagTranslator.h"

#include <QRegularExpression>
#include <functional>
#include <memory>

#include "dmDataParent.h"
#include "dmInstance.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uCompat.h"
#include "uLog.h"
#include "uSubjectPersonen.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

// The default answer: it stays in the letter when the tag has no dot, or when no branch of
// ReadFamily recognises the family or field.
const QString kOnjuisteWaarde = QStringLiteral("onjuiste waarde gevonden in tag!");

namespace {

// What one translation works on.
struct TTagContext {
  // The IDs are those passed to TranslateTag. SubPersoonID above 0 means that the subject is a
  // person, and the families "subject" and "bedrijf" are then read from the person's table.
  int SubPersoonID;
  int BedrijfID;
  int SubjectID;
  int Gebied;
  int ProcesID;
  QString Field;  // lower case, after the family's "."
  // The letter's product type; below 0: the product of ProcesID, looked up
  // when a tag first needs it.
  mutable int ProduktTypeNr;
};

TmodDataParent& Data() {
  static std::unique_ptr<TmodDataParent> own;
  return DataParentOrOwn(own);
}

// The product type of the letter at hand: the one it was made for, or that
// of its process; 0 for a letter without either.
int CurrentProductType(const TTagContext& c) {
  // The answer is kept in the context, so readers can ask repeatedly at the cost of one query. A 0
  // counts as known and is not looked up again.
  if (c.ProduktTypeNr < 0) c.ProduktTypeNr = ProduktTypeVanProces(c.ProcesID);
  return c.ProduktTypeNr;
}

TDataSetPtr Open(const QString& sql) { return ZavDatabase->OpenQuery(sql); }

// Tag text placed between quotes in a statement goes through here, so that an apostrophe in a name
// does not end the literal.
QString Q(const QString& text) { return SqlEscape(text); }

QString DateFormat(int gebied) {
  const QString f = TmodZavIniFile::InstellingByName(QStringLiteral("datumformaat"), gebied);
  // Without a setting for the area the date has a day without leading zero, the month in full and
  // a year of four digits.
  return f.isEmpty() ? QStringLiteral("d mmmm yyyy") : f;
}

// Fields of other types, such as a plain time, do not get the area's date format but keep their
// own text.
bool IsDateField(const TField& f) { return f.DataType() == ftDate || f.DataType() == ftDateTime; }

// The common field rule: one column of the current row (after Last, the
// last row); without a row the column reads as NULL.
QString Column(const TDataSet& ds, const QString& field, int gebied, const QString& nullText = QString(),
               bool noRow = false) {
  // The name is checked before the row, so a misspelt column is reported even when the query found
  // nothing. A missing row or a NULL gives nullText instead.
  if (field.isEmpty()) return QStringLiteral("veldnaam in tag is leeg");
  TField* f = ds.FindField(field);
  if (!f) return QStringLiteral("veldnaam in tag (") + field + QStringLiteral(") niet gevonden");
  if (noRow || !ds.HasCurrentRow() || f->IsNull()) return nullText;
  if (IsDateField(*f)) {
    const TDateTime value = f->AsDateTime();
    // Day numbers up to and including 1 count as not filled in, so a zero date does not appear in
    // a letter as a real one.
    if (value <= 1) return nullText;
    return FormatDateTime(DateFormat(gebied), value);
  }
  QString text = f->AsString();
  if (field == QStringLiteral("opmerkinggebruiker") || field == QStringLiteral("opmerkingaanvrager"))
    text.replace(QStringLiteral("\n\r"), QStringLiteral(", "));
  return text;
}

QString ColumnOfQuery(const QString& sql, const QString& field, int gebied, const QString& nullText = QString(),
                      bool last = false) {
  TDataSetPtr ds = Open(sql);
  // Queries that sort oldest first use this to take the newest row.
  if (last) ds->Last();
  return Column(*ds, field, gebied, nullText);
}

// Column of the row after skipping Index rows; past the last row there is
// none, and the column reads as NULL.
QString ColumnOfRow(const QString& sql, const QString& field, int index, int gebied) {
  TDataSetPtr ds = Open(sql);
  // Record numbers start at 1, so index 2 moves to record 3. When the index is too high the cursor
  // stays on an existing row, which is why Column is also told that there is no row.
  if (index < ds->RecordCount()) ds->SetRecNo(index + 1);
  return Column(*ds, field, gebied, QString(), index >= ds->RecordCount());
}

// "kolom.3" into the column and the number (-1 when missing or invalid).
void SplitIndex(const QString& field, QString& column, int& index) {
  // For "achternaam.2" this gives "achternaam" and 2, for "achternaam" alone it gives -1. The
  // callers decide what a missing number means: the first row, or the letter's own product.
  column = field.section(QLatin1Char('.'), 0, 0);
  const QString rest = field.section(QLatin1Char('.'), 1, 1);
  index = StrToIntOrMinusOne(rest);
}

int ProductTypeFromField(const TTagContext& c, const QString& field, QString& column) {
  int n = -1;
  SplitIndex(field, column, n);
  // "registratienummer.5" asks for product type 5; without a number, or with one below 1, the
  // product type of the letter is used.
  return n < 1 ? CurrentProductType(c) : n;
}

QString Joined(TDataSet& ds, const std::function<QString(const TDataSet&)>& line) {
  QString out;
  // Going to the first row makes the outcome independent of where the caller left the cursor. An
  // empty set gives an empty text.
  for (ds.First(); !ds.Eof(); ds.Next()) out += line(ds);
  return out;
}

// Gives a house letter the form used in the KIX code, with an X between number and addition: "A"
// and "-A" both become "XA". An empty letter stays empty, so that no loose X follows the number.
QString HuisletterVorm(QString letter) {
  letter = letter.trimmed();
  if (letter.isEmpty()) return letter;
  if (letter.startsWith(QLatin1Char('-'))) letter.remove(0, 1);
  return QStringLiteral("X") + letter;
}

QString DigitsOf(const QString& text) {
  QString out;
  for (QChar c : text)
    if (c.isDigit()) out += c;
  return out;
}

// --- company and person ---------------------------------------------------------

struct TSubjectTable {
  // Table and Key are put into statements as they are, so they must be fixed names from the code
  // and not text from a tag.
  QString Table;   // BEDRIJF or SUBPERSOON
  QString Key;     // BEDRIJFID or SUBPERSOONID
  int ID;
  // Also decides on letter case: a company's preferred town is put in capitals, a person's is not.
  bool IsPersoon;
};

QString AddressQuery(const TSubjectTable& t, const QString& columns) {
  // The first arg call fills the three names at once and the second the number, for instance
  // "SELECT plaats FROM BEDRIJF WHERE BEDRIJFID=12".
  return QStringLiteral("SELECT %1 FROM %2 WHERE %3=%4").arg(columns, t.Table, t.Key).arg(t.ID);
}

// The preference selects the address: 0 for the plain columns, 1 for those with "post_", another
// value for the post office box. A NULL comes back as empty text and so counts as 0.
int PrefAdres(const TSubjectTable& t, int gebied) {
  TDataSetPtr ds = Open(AddressQuery(t, QStringLiteral("PREF_ADRES")));
  return StrToIntOrZero(Column(*ds, QStringLiteral("pref_adres"), gebied));
}

QString Postbus(const TSubjectTable& t, int gebied) {
  const QString nr = ColumnOfQuery(AddressQuery(t, QStringLiteral("POSTBUSNUMMER")), QStringLiteral("postbusnummer"), gebied);
  // A bare number such as "123" becomes "Postbus 123"; text with other characters is returned as
  // entered, so a prefix already typed is not doubled.
  return IsDigitsOnly(nr) ? QStringLiteral("Postbus ") + nr : nr;
}

QString Straat(const TSubjectTable& t, int gebied) {
  TDataSetPtr ds = Open(AddressQuery(t, QStringLiteral("straat, straatnummer, straatnaam")));
  // Two columns can hold the street. With a house number other than 0 the column "straat" is used,
  // otherwise "straatnaam"; a NULL number counts as 0.
  const int nummer = StrToIntOrZero(Column(*ds, QStringLiteral("straatnummer"), gebied));
  return Column(*ds, nummer != 0 ? QStringLiteral("straat") : QStringLiteral("straatnaam"), gebied);
}

// Names are compared in lower case on both sides. Several notes with the same name are joined, one
// per line, and none gives an empty text.
QString Aantekening(const TTagContext& c, const QString& naam) {
  TDataSetPtr ds = Open(QStringLiteral("select * from aantekening where subjectnr=%1 AND Lower(NAAM)='%2'")
                            .arg(c.SubjectID)
                            .arg(Q(naam.toLower())));
  QStringList parts;
  for (; !ds->Eof(); ds->Next()) parts.append(FieldText(*ds, QStringLiteral("AANTEKENING")));
  return parts.join(QLatin1Char('\n'));
}

// The fields both the company and the person read alike; false when Field
// is none of them.
bool SharedAddressField(const TTagContext& c, const TSubjectTable& t, const QString& field, QString& result) {
  if (field == QStringLiteral("straat")) {
    result = Straat(t, c.Gebied);
  } else if (field == QStringLiteral("fav_straat")) {
    // The preference is read first because it decides which query follows. The postcode and town
    // branches below make the same choice, so the three lines of one address belong together.
    const int pref = PrefAdres(t, c.Gebied);
    if (pref == 0) result = Straat(t, c.Gebied);
    else if (pref == 1) result = ColumnOfQuery(AddressQuery(t, QStringLiteral("post_straat")), QStringLiteral("post_straat"), c.Gebied);
    else result = Postbus(t, c.Gebied);
  } else if (field == QStringLiteral("fav_postcode")) {
    const int pref = PrefAdres(t, c.Gebied);
    const QString col = pref == 0 ? QStringLiteral("postcode") : pref == 1 ? QStringLiteral("post_postcode") : QStringLiteral("postb_postcode");
    result = ColumnOfQuery(AddressQuery(t, col), col, c.Gebied);
  } else if (field == QStringLiteral("fav_plaats")) {
    const int pref = PrefAdres(t, c.Gebied);
    const QString col = pref == 0 ? QStringLiteral("plaats") : pref == 1 ? QStringLiteral("post_plaats") : QStringLiteral("postb_plaats");
    result = ColumnOfQuery(AddressQuery(t, col), col, c.Gebied);
    if (!t.IsPersoon) result = result.toUpper();
  } else if (field == QStringLiteral("kix")) {
    // One query fetches the columns of all three address forms, after which the preference picks
    // the parts. Postcode "1234ab", number 10 and letter "A" give "1234AB10XA"; for a post office
    // box the digits of the box number follow the postcode.
    TDataSetPtr ds = Open(AddressQuery(t, QStringLiteral("PREF_ADRES, POSTBUSNUMMER, post_straatnummer, post_straatletter, "
                                                         "straatnummer, straatletter, postcode, post_postcode, postb_postcode")));
    const int pref = StrToIntOrZero(Column(*ds, QStringLiteral("pref_adres"), c.Gebied));
    // Column names are given here in lower case; the helper reads them from the one row already
    // opened, without a new query.
    auto col = [&](const char* name) { return Column(*ds, QString::fromLatin1(name), c.Gebied); };
    if (pref == 0)
      result = col("postcode").toUpper() + col("straatnummer") + HuisletterVorm(col("straatletter"));
    else if (pref == 1)
      result = col("post_postcode").toUpper() + col("post_straatnummer") + HuisletterVorm(col("post_straatletter"));
    else
      result = col("postb_postcode").toUpper() + DigitsOf(col("postbusnummer"));
  } else if (field.left(17) == QStringLiteral("procesaantekening")) {
    // Notes of a process carry its number in their name: "procesaantekening.memo" with process 45
    // looks for the note "memo_45".
    result = Aantekening(c, Fmt("%s_%d", field.section(QLatin1Char('.'), 1), c.ProcesID));
  } else if (field.left(11) == QStringLiteral("aantekening")) {
    result = Aantekening(c, field.section(QLatin1Char('.'), 1));
  } else {
    // Result is left untouched here, and the caller goes on with its own columns.
    return false;
  }
  return true;
}

// A column of the table, else the subject's free field of that name.
QString ColumnOrFreeField(const TTagContext& c, const TSubjectTable& t, const QString& field) {
  // All columns are selected because the tag may name a column of the table or a free field; the
  // presence of the column decides. A real column takes precedence over a free field with the same
  // name.
  TDataSetPtr ds = Open(QStringLiteral("SELECT * FROM %1 WHERE %2=%3").arg(t.Table, t.Key).arg(t.ID));
  if (field.isEmpty() || ds->FindField(field)) return Column(*ds, field, c.Gebied);
  // This yields the message that the field was not found, which stays when no free field of that
  // name exists either.
  QString result = Column(*ds, field, c.Gebied);
  const QString fn = t.IsPersoon ? QStringLiteral("LOWER") : QStringLiteral("UPPER");
  const QString name = t.IsPersoon ? field.toLower() : field.toUpper();
  TDataSetPtr sh = Open(QStringLiteral("SELECT SH_SUBJECTID FROM SH_SUBJECT WHERE %1(NAAM)='%2'").arg(fn, Q(name)));
  // The free field is defined but may have no value for this subject. Clearing the message makes
  // an unfilled field print as nothing; the next query then supplies the value if there is exactly
  // one.
  if (sh->RecordCount() == 1) result.clear();
  TDataSetPtr v = Open(QStringLiteral("SELECT WAARDE FROM SHV_SUBJECT WHERE SUBJECTNR = %1 AND SH_SUBJECTNR IN "
                                      "(SELECT SH_SUBJECTID FROM SH_SUBJECT WHERE %2(NAAM)='%3')")
                           .arg(c.SubjectID)
                           .arg(fn, Q(name)));
  if (v->RecordCount() == 1) result = FieldText(*v, QStringLiteral("WAARDE"));
  return result;
}

QString Bedrijf(const TTagContext& c) {
  const TSubjectTable t{QStringLiteral("BEDRIJF"), QStringLiteral("BEDRIJFID"), c.BedrijfID, false};
  QString field = c.Field;
  // From here on the tag is treated as the note named "bijzonderheden", which SharedAddressField
  // reads.
  if (field == QStringLiteral("bijzonderheden")) field = QStringLiteral("aantekening.bijzonderheden");
  // Tag names and column names cross here: "handelsnaam" reads the column naam, while
  // "rechtspersoon" reads the column handelsnaam. The else keeps the second rename from being
  // taken for the first.
  if (field == QStringLiteral("handelsnaam")) field = QStringLiteral("naam");
  else if (field == QStringLiteral("rechtspersoon")) field = QStringLiteral("handelsnaam");
  // Reads a code column from the company's row as text, so that the callers can tell a usable
  // number from an empty or odd value before converting it.
  auto number = [&](const QString& col) {
    return ColumnOfQuery(AddressQuery(t, col.toUpper()), col, c.Gebied);
  };
  QString result;
  if (field == QStringLiteral("ondernemingsvorm")) {
    const QString nr = number(QStringLiteral("ondernemingsvormnr"));
    // A lone minus sign is excluded separately, because toInt would turn it into 0. Without a
    // usable number the answer is the general word "bedrijf".
    if (!IsIntegerText(nr) || nr == QStringLiteral("-")) return QStringLiteral("bedrijf");
    result = Data().GetOndernemingsVormBeschrijving(nr.toInt());
    // These two descriptions are matched in full and replaced by their spelling with a diaeresis;
    // others pass unchanged.
    if (result == QStringLiteral("paracommerciele instelling")) result = QStringLiteral("paracommerciële instelling");
    if (result == QStringLiteral("commerciele horecaonderneming")) result = QStringLiteral("commerciële horecaonderneming");
    return result;
  }
  if (field == QStringLiteral("rechtsvorm")) {
    const QString nr = number(QStringLiteral("rechtsvormnr"));
    return IsIntegerText(nr) && nr != QStringLiteral("-") ? Data().GetRechtsvormBeschrijving(nr.toInt()) : QStringLiteral("onbekend");
  }
  if (field == QStringLiteral("ondernemingstype")) {
    const QString nr = number(QStringLiteral("ondernemingstypenr"));
    return IsIntegerText(nr) && nr != QStringLiteral("-") ? Data().GetOndernemingsTypeBeschrijving(nr.toInt())
                                                          : QStringLiteral("onbekend");
  }
  if (field == QStringLiteral("stadsdeel")) return Data().GetStadsdeelFromSubject(c.SubjectID);
  if (field == QStringLiteral("soort"))
    return ColumnOfQuery(QStringLiteral("SELECT SUBJECTSOORT FROM SUBJECT WHERE SUBJECTID=%1").arg(c.SubjectID),
                         QStringLiteral("subjectsoort"), c.Gebied);
  // Must come before the general column lookup, which would return the box number without
  // "Postbus" in front.
  if (field == QStringLiteral("postbusnummer")) return Postbus(t, c.Gebied);
  // The special fields above have been handled by now. What the shared reader does not know is
  // tried as a column and then as a free field.
  if (SharedAddressField(c, t, field, result)) return result;
  return ColumnOrFreeField(c, t, field);
}

QString SubPersoon(const TTagContext& c) {
  const TSubjectTable t{QStringLiteral("SUBPERSOON"), QStringLiteral("SUBPERSOONID"), c.SubPersoonID, true};
  QString field = c.Field;
  if (field == QStringLiteral("bijzonderheden")) field = QStringLiteral("aantekening.bijzonderheden");
  QString result;
  // A person's name comes from the SUBJECT row and not from SUBPERSOON, so both tags give the same
  // text.
  if (field == QStringLiteral("naam") || field == QStringLiteral("contactpersoon"))
    return ColumnOfQuery(QStringLiteral("SELECT NAAM FROM SUBJECT WHERE SUBJECTID=%1").arg(c.SubjectID),
                         QStringLiteral("naam"), c.Gebied);
  if (field == QStringLiteral("soort"))
    return ColumnOfQuery(QStringLiteral("SELECT SUBJECTSOORT FROM SUBJECT WHERE SUBJECTID=%1").arg(c.SubjectID),
                         QStringLiteral("subjectsoort"), c.Gebied);
  // For a person this field is blank straight away; no column or free field is searched, so no
  // message can appear.
  if (field == QStringLiteral("kvknummer")) return QString();
  if (SharedAddressField(c, t, field, result)) return result;
  if (field == QStringLiteral("stadsdeel")) return Data().GetStadsdeelFromSubject(c.SubjectID);
  return ColumnOrFreeField(c, t, field);
}

// --- the case of the process ----------------------------------------------------------

int ZaakVanProces(const TTagContext& c) {
  {
    // An undecided case is preferred, but just when there is exactly one. With none or several,
    // the query below takes the case with the last application date, decided or not.
    TDataSetPtr ds = Open(QStringLiteral("select zaakid from zaak where subjectnr = %1 and procesnr = %2 and besluitdd is null")
                              .arg(c.SubjectID)
                              .arg(c.ProcesID));
    if (ds->RecordCount() == 1) return FieldIntDef(*ds, QStringLiteral("ZAAKID"), -1);
  }
  TDataSetPtr ds = Open(QStringLiteral("select zaakid, aanvraagdd from zaak where subjectnr = %1 and procesnr = %2 "
                                       "order by aanvraagdd")
                            .arg(c.SubjectID)
                            .arg(c.ProcesID));
  // The value -1 tells the callers to fall back on the subject's records.
  if (ds->IsEmpty()) return -1;
  ds->Last();
  return FieldIntDef(*ds, QStringLiteral("ZAAKID"), -1);
}

QString CaseFamily(const TTagContext& c, const QString& table, const QString& key) {
  const int zaak = ZaakVanProces(c);
  // With a case the records of that case are read. Without one, the subject's records are sorted
  // with the highest key first, so that Column, which reads the first row, takes the most recently
  // numbered one.
  const QString sql = zaak > 0 ? QStringLiteral("select * from %1 where zaaknr = %2").arg(table).arg(zaak)
                               : QStringLiteral("select * from %1 where subjectnr = %2 order by %3 desc").arg(table).arg(c.SubjectID).arg(key);
  TDataSetPtr ds = Open(sql);
  // "tegenzaak.besluitdd" follows the number in TEGENZAAKNR to another case and reads the column
  // after the dot there.
  if (table == QStringLiteral("bezwaarberoep") && c.Field.left(9) == QStringLiteral("tegenzaak")) {
    const QString column = c.Field.section(QLatin1Char('.'), 1);
    const int tegenzaak = FindFieldInt(*ds, QStringLiteral("TEGENZAAKNR"));
    return ColumnOfQuery(QStringLiteral("select * from zaak where zaakid = %1").arg(tegenzaak), column, c.Gebied,
                         QStringLiteral("(tegen)zaak.") + column + QStringLiteral(" niet gevonden"));
  }
  // An empty field is reported here too: a NULL gives the text "niet gevonden" with table and
  // field, not a blank.
  return Column(*ds, c.Field, c.Gebied, table + QLatin1Char('.') + c.Field + QStringLiteral(" niet gevonden"));
}

// --- fees --------------------------------------------------------------------------------

int ProductNumber(const TTagContext& c, const QString& name) {
  // Product names as used in "leges" tags, with the product type numbers of the database. Two
  // names lead to 27.
  static const QHash<QString, int> products{
      {QStringLiteral("drankhoreca"), 1},        {QStringLiteral("gebruiks"), 2},
      {QStringLiteral("exploitatie"), 3},        {QStringLiteral("terras"), 4},
      {QStringLiteral("aanwezigheidskans"), 5},  {QStringLiteral("bouw"), 6},
      {QStringLiteral("reclame"), 7},            {QStringLiteral("gedoog"), 8},
      {QStringLiteral("tapontheffing"), 9},      {QStringLiteral("sluitingstijdenont"), 27},
      {QStringLiteral("melding"), 12},           {QStringLiteral("mileuverg"), 13},
      {QStringLiteral("verlof"), 14},            {QStringLiteral("convenant"), 15},
      {QStringLiteral("ontinrichting"), 16},     {QStringLiteral("bibob"), 17},
      {QStringLiteral("logiesvergunning"), 18},  {QStringLiteral("handhaving"), 19},
      {QStringLiteral("apv"), 20},               {QStringLiteral("evenementen"), 22},
      {QStringLiteral("voorlopig"), 23},         {QStringLiteral("sexinrichting"), 24},
      {QStringLiteral("escort"), 25},            {QStringLiteral("speelautomatenhal"), 26},
      {QStringLiteral("nachtontheffing"), 27},   {QStringLiteral("overig"), 29},
      {QStringLiteral("coffeeshop"), 32},        {QStringLiteral("growshop"), 30},
      {QStringLiteral("voetbal"), 31},           {QStringLiteral("bezwaarenberoep"), 33}};
  // "huidig" stands for the product of the letter and is no entry of the table. An unknown name
  // gives 0.
  if (name == QStringLiteral("huidig")) return CurrentProductType(c);
  return products.value(name, 0);
}

QString Leges(const TTagContext& c) {
  // For the tag "leges.bouw.nieuw" the field is "bouw.nieuw": product "bouw", kind "nieuw", so
  // product type 6 and fee kind 0.
  const QString product = c.Field.section(QLatin1Char('.'), 0, 0);
  const QString kind = c.Field.section(QLatin1Char('.'), 1);
  // Kind 1 is the default. It still applies when a named product is followed by a word that is no
  // fee kind.
  int soort = 1;
  // A kind that names no fee kind names a column ("leges.huidig.waarde").
  bool kolom = false;
  if (kind == QStringLiteral("nieuw")) soort = 0;
  else if (kind == QStringLiteral("wijziglok")) soort = 1;
  else if (kind == QStringLiteral("wijzigleiding")) soort = 2;
  else if (kind == QStringLiteral("geweigerd")) soort = 3;
  else if (kind == QStringLiteral("huidig")) soort = 0;
  else if (IsIntegerText(kind) && kind != QStringLiteral("-")) soort = kind.toInt();
  else kolom = true;
  const int produktType = ProductNumber(c, product);
  // A named product is answered from the tariff table LEGESW, for the subject's area and the fee
  // kind. "huidig" goes on to the fees recorded in LEGES.
  if (product != QStringLiteral("huidig")) {
    int gebied = ZavDatabase->GetIntegerFmt(QStringLiteral("SELECT GEBIEDNR FROM SUBJECT WHERE SUBJECTID = %d"),
                                            {c.SubjectID}, 1);
    // A subject without a valid area uses the tariffs of area 1.
    if (gebied <= 0) gebied = 1;
    TDataSetPtr ds = Open(QStringLiteral("SELECT WAARDE FROM LEGESW WHERE PRODUKTTYPENR=%1 AND SOORTLEGES=%2 AND "
                                         "GEBIEDNR = %3 ORDER BY VANAF")
                              .arg(produktType)
                              .arg(soort)
                              .arg(gebied));
    if (ds->IsEmpty()) return QStringLiteral("leges niet gevonden in database");
    // Rows are sorted by starting date, so the last one is the tariff with the latest start.
    ds->Last();
    // Amounts are stored in hundredths: 12550 becomes 125.5 and is shown with two decimals. The
    // width of six can put blanks in front, which trimmed removes.
    return Fmt("%6.2f", FieldFloat(*ds, QStringLiteral("WAARDE")) / 100).trimmed();
  }
  QString result = QStringLiteral("0");
  // The fee of the process's own case comes first. The subject's fees are consulted when that case
  // has none.
  TDataSetPtr ds = Open(QStringLiteral("SELECT * FROM LEGES WHERE ZAAKNR=%1").arg(Data().GetZaakID(c.ProcesID)));
  if (ds->IsEmpty()) {
    // Without a case the subject's current fee of the product: for a column
    // that of a new licence or of a change (kinds 0 and 1), the last begun.
    ds = Open(kind == QStringLiteral("huidig")
                  ? QStringLiteral("SELECT * FROM LEGES WHERE SUBJECTNR=%1 AND PRODUKTTYPENR=%2 ORDER BY PERIODESTART")
                        .arg(c.SubjectID)
                        .arg(produktType)
              : kolom ? QStringLiteral("SELECT * FROM LEGES WHERE SUBJECTNR=%1 AND PRODUKTTYPENR=%2 AND SOORTLEGES IN (0, "
                                       "1) ORDER BY PERIODESTART")
                            .arg(c.SubjectID)
                            .arg(produktType)
                      : QStringLiteral("SELECT * FROM LEGES WHERE SUBJECTNR=%1 AND PRODUKTTYPENR=%2 AND SOORTLEGES = %3 "
                                       "ORDER BY PERIODESTART")
                            .arg(c.SubjectID)
                            .arg(produktType)
                            .arg(soort));
  }
  // No fee at all gives "0" and no message.
  if (ds->IsEmpty()) return result;
  ds->Last();
  // The kind is tried as a column of LEGES. A word that is no column, such as a fee kind, gives
  // the amount.
  const QString column = ds->FindField(kind) ? kind : QStringLiteral("waarde");
  if (column == QStringLiteral("waarde"))
    return Fmt("%6.2f", FieldFloat(*ds, QStringLiteral("WAARDE")) / 100).trimmed();
  if (column == QStringLiteral("betaald"))
    return FieldIntDef(*ds, QStringLiteral("BETAALD"), 0) == 1 ? QStringLiteral("ja") : QStringLiteral("nee");
  if (column == QStringLiteral("betaalwijze")) {
    // A code outside 0 to 3, or a NULL, gives the default "0".
    switch (FieldIntDef(*ds, QStringLiteral("BETAALWIJZE"), -1)) {
      case 0: return QStringLiteral("Betaalwijze onbekend");
      case 1: return QStringLiteral("Pin");
      case 2: return QStringLiteral("Chip");
      case 3: return QStringLiteral("Bank of giro");
      default: return result;
    }
  }
  return Column(*ds, column, c.Gebied);
}

// --- the other families --------------------------------------------------------------

QString Vergunning(const TTagContext& c) {
  QString column;
  const int pt = ProductTypeFromField(c, c.Field, column);
  // Sorted by date of issue, so the loop returns the earliest permit of the wanted product type;
  // later ones are not reached.
  TDataSetPtr ds = Open(QStringLiteral("SELECT * FROM VERGUNNING WHERE SUBJECTNR = %1 ORDER BY VERLENINGDATUM").arg(c.SubjectID));
  for (; !ds->Eof(); ds->Next()) {
    if (FieldIntDef(*ds, QStringLiteral("PRODUKTTYPENR"), -1) != pt) continue;
    // The registration number belongs to the case of the permit, so it is fetched through ZAAKNR
    // and not read as a column.
    if (column == QStringLiteral("registratienummer"))
      return Data().GetRegistratieNummer(FieldIntDef(*ds, QStringLiteral("ZAAKNR"), -1));
    return Column(*ds, column, c.Gebied);
  }
  // Reached when the subject has no permit of this type; the message names the product.
  return QStringLiteral("vergunning ") + Data().GetProduktType(pt) + QStringLiteral(" is niet gevonden");
}

QString Aanhangsel(const TTagContext& c) {
  QString column;
  const int pt = ProductTypeFromField(c, c.Field, column);
  // Finds the permit in the same way as Vergunning does. Its case number then leads to the
  // annexes.
  TDataSetPtr ds = Open(QStringLiteral("SELECT * FROM VERGUNNING WHERE SUBJECTNR = %1 ORDER BY VERLENINGDATUM").arg(c.SubjectID));
  for (; !ds->Eof(); ds->Next()) {
    if (FieldIntDef(*ds, QStringLiteral("PRODUKTTYPENR"), -1) != pt) continue;
    const int vergZaak = FieldIntDef(*ds, QStringLiteral("ZAAKNR"), -1);
    // "vergunning" and "geldigheidsdatum" concern the permit itself and are answered before the
    // annexes are opened.
    if (column == QStringLiteral("vergunning")) return Data().GetRegistratieNummer(vergZaak);
    if (column == QStringLiteral("geldigheidsdatum"))
      return ColumnOfQuery(QStringLiteral("select geldigheidsdatum from vergunning where zaaknr = %1").arg(vergZaak),
                           column, c.Gebied);
    TDataSetPtr a = Open(QStringLiteral("SELECT * FROM Aanhangsel WHERE Verg_Zaaknr = %1 ORDER BY Volgnummer").arg(vergZaak));
    // Annexes are sorted by sequence number, so the last one is the newest; the registration
    // number and other columns below come from that row.
    a->Last();
    if (column == QStringLiteral("registratienummer"))
      return Data().GetRegistratieNummer(FindFieldInt(*a, QStringLiteral("ZAAKNR")));
    return Column(*a, column, c.Gebied);
  }
  return QStringLiteral("vergunning ") + QString::number(pt) + QStringLiteral(" is niet gevonden");
}

QString Persoon(const TTagContext& c) {
  // Each tag runs its own query, so the order must be the same every time. The person number as
  // last sort key keeps "achternaam.1" and "voornaam.1" on the same person when two share a name.
  const QString sql = QStringLiteral("SELECT P.* FROM ") + SubjectPersonenBron(c.SubjectID) +
                      QStringLiteral(" ORDER BY P.ACHTERNAAM, P.VOORNAAM, P.PERSOONID");
  // People with role 0 or 1 are not counted; ReadFamily reads the applicant and the contact person
  // by those roles.
  if (c.Field == QStringLiteral("totaal"))
    return QString::number(ZavDatabase->CountRecord(
        QStringLiteral("SELECT COUNT(*) FROM ") + SubjectPersonenBron(c.SubjectID, QStringLiteral("ROLNR<>0 AND ROLNR<>1")),
        ltDebug));
  QString column;
  int index;
  SplitIndex(c.Field, column, index);
  // Without a number the first person is meant, so "achternaam" equals "achternaam.0" and
  // "achternaam.1" is the second person.
  if (index < 0) index = 0;
  if (column == QStringLiteral("aanroep")) {
    const QString g = ColumnOfRow(sql, QStringLiteral("geslacht"), index, c.Gebied);
    if (g == QStringLiteral("V")) return QStringLiteral("mevrouw");
    if (g == QStringLiteral("M")) return QStringLiteral("de heer");
    // A missing person or an unfilled gender ends here too, giving the form that fits both.
    return QStringLiteral("heer / mevrouw");
  }
  return ColumnOfRow(sql, column, index, c.Gebied);
}

QString Ruimten(const TTagContext& c, const QString& table, bool wholeNumbers) {
  if (c.Field == QStringLiteral("totaal")) {
    // The sum is taken by the database over all rooms of the company. It is stored in hundredths,
    // so 2550 stands for 25.5.
    TDataSetPtr ds = Open(QStringLiteral("select sum(oppervlakte) as totaal from %1 where bedrijfnr = %2").arg(table).arg(c.BedrijfID));
    return FloatToSqlText(FieldFloat(*ds, QStringLiteral("TOTAAL")) / 100);
  }
  QString column;
  int index;
  SplitIndex(c.Field, column, index);
  if (index < 0) index = 0;
  const QString sql = QStringLiteral("SELECT * FROM %1 WHERE BEDRIJFNR = %2 ORDER BY NUMMER").arg(table.toUpper()).arg(c.BedrijfID);
  // Height and area of a room are read as integers. Their text then has no decimal point, and
  // TranslateTag does not rewrite it with two decimals.
  if (wholeNumbers && (column == QStringLiteral("hoogte") || column == QStringLiteral("oppervlakte"))) {
    TDataSetPtr ds = Open(sql);
    // Skips as many rows as the index says; running out of rows gives an empty text, as
    // ColumnOfRow does.
    for (int i = 0; i < index && !ds->Eof(); ++i) ds->Next();
    if (ds->Eof() || ds->FieldByName(column).IsNull()) return QString();
    return QString::number(ds->FieldByName(column).AsInteger());
  }
  return ColumnOfRow(sql, column, index, c.Gebied);
}

QString Interproces(const TTagContext& c) {
  int pt = 0;
  // Three fixed fields stand for three product types: aw_regnr for 5, dh_regnr for 1 and ex_regnr
  // for 3.
  if (c.Field == QStringLiteral("aw_regnr")) pt = 5;
  else if (c.Field == QStringLiteral("dh_regnr")) pt = 1;
  else if (c.Field == QStringLiteral("ex_regnr")) pt = 3;
  else return QStringLiteral("produkttype voor ") + c.Field + QStringLiteral(" in tag interproces niet gevonden");
  // When the letter is about that same product, the number of its own process is used and no other
  // case is searched.
  if (pt == CurrentProductType(c)) return Data().GetRegistratieNummerFromProces(c.ProcesID);
  // Looks whether the subject has a state on an edge of this process type. Unless one of those
  // edges has a start step, the result is empty, even if a case exists.
  TDataSetPtr ds = Open(QStringLiteral("select * from edge where procestypenr=%1 and edgeid in ( select edgenr from state "
                                       "where entity=%2 )")
                            .arg(pt)
                            .arg(c.SubjectID));
  bool hasStart = false;
  for (; !ds->Eof(); ds->Next())
    if (!ds->FieldByName(QStringLiteral("STARTSTEPNR")).IsNull()) hasStart = true;
  if (!hasStart) return QString();
  // The subject's latest case of that product type.
  TDataSetPtr z = Open(QStringLiteral("select registratienummer from zaak where subjectnr = %1 and produkttypenr = %2 "
                                      "order by zaakid desc")
                           .arg(c.SubjectID)
                           .arg(pt));
  // The highest case number comes first in the query, so the first row is the latest case.
  return FindFieldText(*z, QStringLiteral("REGISTRATIENUMMER"));
}

QString EventCategory(const TTagContext& c, const TDataSet& row) {
  const QString type = FindFieldText(row, QStringLiteral("EVENEMENTTYPENR"));
  // Categories live in the general information tables, under a chapter with a fixed title. The
  // title must occur exactly once, otherwise the chapter is ambiguous and the message is returned.
  TDataSetPtr ch = Open(QStringLiteral("Select InfoChapterID from InfoChapter Where Chapter = 'Evenementen - type'"));
  if (ch->RecordCount() != 1) return QStringLiteral("[Categorie niet gevonden]");
  TDataSetPtr ds = Open(QStringLiteral("Select Name, Category from Info Where InfoChapterNr = %1")
                            .arg(FieldIntDef(*ch, QStringLiteral("INFOCHAPTERID"), -1)));
  // The type is compared with the second character of the category, in lower case. A category "a3"
  // therefore belongs to type "3".
  for (; !ds->Eof(); ds->Next())
    if (FieldText(*ds, QStringLiteral("CATEGORY")).toLower().mid(1, 1) == type)
      return FieldText(*ds, QStringLiteral("NAME"));
  Q_UNUSED(c);
  return QStringLiteral("[Categorie niet gevonden]");
}

int DayNumber(const QString& day) {
  static const QStringList days{QStringLiteral("zondag"),    QStringLiteral("maandag"), QStringLiteral("dinsdag"),
                                QStringLiteral("woensdag"),  QStringLiteral("donderdag"), QStringLiteral("vrijdag"),
                                QStringLiteral("zaterdag")};
  // Days count from Sunday as 1 to Saturday as 7. An unknown word is not found, which gives -1 and
  // so 0, a number that stands for no day.
  return static_cast<int>(days.indexOf(day)) + 1;
}

QString Openingstijden(const TTagContext& c) {
  // In "openingstijden.maandag.van" the field is "maandag.van": the day stands before the dot and
  // the column after it.
  const QString column = c.Field.section(QLatin1Char('.'), 1);
  // A column name goes into the statement only when the table has it.
  static const QRegularExpression identifier(QStringLiteral("^[a-z_][a-z0-9_$]*$"));
  // The column cannot be passed as a quoted value, so its shape is tested first and its existence
  // in the database catalogue second. The catalogue holds names in capitals and padded with
  // blanks, hence the conversion and the trim.
  const bool known = identifier.match(column).hasMatch() &&
                     ZavDatabase->CountRecord(QStringLiteral("select count(*) from rdb$relation_fields where "
                                                             "rdb$relation_name = 'BEDRIJFOPTIJDEN' and "
                                                             "trim(rdb$field_name) = '%1'")
                                                  .arg(Q(column.toUpper())),
                                              ltDebug) == 1;
  if (!known) return QStringLiteral("veldnaam in tag (") + c.Field + QStringLiteral(") niet gevonden");
  TDataSetPtr ds = Open(QStringLiteral("SELECT %1 FROM BEDRIJFOPTIJDEN WHERE DAG = %2 AND BEDRIJFNR = %3")
                            .arg(column)
                            .arg(DayNumber(c.Field.section(QLatin1Char('.'), 0, 0)))
                            .arg(c.BedrijfID));
  // No row for the day, or more than one, gives an empty text instead of a time picked at random.
  if (ds->RecordCount() != 1) return QString();
  return FormatDateTime(QStringLiteral("h:nn"), ds->Fields(0).AsDateTime());
}

// Tags write the blanks of a chapter title as underscores: "Soort_zaak" becomes "soort zaak". The
// queries compare it with the title in lower case.
QString Chapter(const QString& field) { return field.toLower().replace(QLatin1Char('_'), QLatin1Char(' ')); }

QString ExtraInfo(const TTagContext& c, const QString& family) {
  if (family == QStringLiteral("extrainfojanee")) {
    // The chapter is looked up for the subject's own area. When it is not found, -1 matches no
    // items and the list is empty.
    const int chapter = ZavDatabase->GetIntegerFmt(
        QStringLiteral("select infochapterid from infochapter where lower(chapter) = '%s' and gebiednr = %d"),
        {Q(Chapter(c.Field)), Data().GetGebiedID(c.SubjectID)}, -1);
    // Two sets are needed: all items of the chapter, and those recorded for the subject. Items
    // missing from the second set are printed with "nee".
    TDataSetPtr items = Open(QStringLiteral("select * from info where infochapternr = %1").arg(chapter));
    TDataSetPtr has = Open(QStringLiteral("select * from info, subjectinfo where subjectnr = %1 and infochapternr = %2 and "
                                          "infonr = infoid")
                               .arg(c.SubjectID)
                               .arg(chapter));
    QString out;
    for (; !items->Eof(); items->Next()) {
      const int id = FieldIntDef(*items, QStringLiteral("INFOID"), -1);
      const QString name = FieldText(*items, QStringLiteral("NAME"));
      bool found = false;
      QString text;
      // The inner set is read again from its first row for every item. The defaults for a missing
      // number differ, -1 outside and -2 here, so two missing numbers do not match.
      for (has->First(); !has->Eof(); has->Next())
        if (FieldIntDef(*has, QStringLiteral("INFOID"), -2) == id) {
          found = true;
          text = FieldText(*has, QStringLiteral("INFOTEXT"));
        }
      // The pieces \\tab and \\par are RTF control words for a tab and the end of a paragraph, so
      // the result must be inserted into the document as RTF.
      if (found && !text.isEmpty()) out += name + QStringLiteral("\\tab ja namelijk") + text + QStringLiteral("\\par ");
      else if (found) out += name + QStringLiteral("\\tab ja \\par ");
      else out += name + QStringLiteral("\\tab nee \\par ");
    }
    return out;
  }
  if (family == QStringLiteral("extrainfoexact")) {
    // The hash separates chapter and item, as in "soort_zaak#terras". In the item name underscores
    // are kept as they are.
    if (!c.Field.contains(QLatin1Char('#'))) return QStringLiteral("<geen hoofdstuk of naam in tag>");
    const QString chapter = Chapter(c.Field.section(QLatin1Char('#'), 0, 0));
    const QString name = c.Field.section(QLatin1Char('#'), 1).toLower();
    TDataSetPtr ds = Open(QStringLiteral("select * from info, subjectinfo where subjectnr = %1 and infochapternr in (select "
                                         "infochapterid from infochapter where lower(chapter) = '%2') and infonr = infoid "
                                         "and lower(name) = '%3'")
                              .arg(c.SubjectID)
                              .arg(Q(chapter), Q(name)));
    // The message names both parts, so that the writer of a template can see which combination was
    // searched.
    if (ds->IsEmpty()) return Fmt("<combinatie (hoofdstuk %s; naam %s) niet gevonden>", chapter, name);
    return FieldText(*ds, QStringLiteral("INFOTEXT"));
  }
  if (family == QStringLiteral("extraginfoverstrekken")) {
    // Takes the company's record marked as current. Without one the tag gives an empty text.
    const int ges = ZavDatabase->GetIntegerFmt(
        QStringLiteral("select ges_bedrijfid from ges_bedrijf where bedrijfnr=%d and huidig = 1"), {c.BedrijfID}, -1);
    if (ges < 0) return QString();
    TDataSetPtr ds = Open(QStringLiteral("select * from ges_info where ges_bedrijfnr = %1 and lower(hoofdstuk)='%2'")
                              .arg(ges)
                              .arg(Q(Chapter(c.Field.toUpper()))));
    // The text column is called NAME or ONDERDEEL; the data set itself tells which one is present.
    const QString nameField = ds->FindField(QStringLiteral("NAME")) ? QStringLiteral("NAME") : QStringLiteral("ONDERDEEL");
    return Joined(*ds, [&](const TDataSet& d) {
      return QStringLiteral("Het verstrekken van ") + FieldText(d, nameField) + QStringLiteral("\\par ");
    });
  }
  // Serves the two remaining families, "extrainfo" and "extrainfoverstrekken". Here the chapter is
  // matched by title alone, without the area.
  TDataSetPtr ds = Open(QStringLiteral("select * from info, subjectinfo where subjectnr = %1 and infochapternr in (select "
                                       "infochapterid from infochapter where lower(chapter) = '%2') and infonr = infoid")
                            .arg(c.SubjectID)
                            .arg(Q(Chapter(c.Field))));
  const bool verstrekken = family == QStringLiteral("extrainfoverstrekken");
  return Joined(*ds, [&](const TDataSet& d) {
    const QString name = FieldText(d, QStringLiteral("NAME"));
    const QString text = FieldText(d, QStringLiteral("INFOTEXT"));
    if (verstrekken)
      return QStringLiteral("Het verstrekken van ") + name +
             (text.isEmpty() ? QString() : QStringLiteral(", namelijk ") + text) + QStringLiteral("\\par ");
    // An item "terras" with the text "klein" becomes the line "- terras, klein"; without a text
    // the comma is left out too.
    return QStringLiteral("- ") + name + (text.isEmpty() ? QString() : QStringLiteral(", ") + text) + QStringLiteral("\\par ");
  });
}

QString ArticleSetting(int produktType) {
  static const QHash<int, QString> names{
      {1, QStringLiteral("artikelnummer")},         {3, QStringLiteral("artikelnummer_ex")},
      {5, QStringLiteral("artikelnummer_aw")},      {9, QStringLiteral("artikelnummer_a35")},
      {20, QStringLiteral("artikelnummer_apv")},    {22, QStringLiteral("artikelnummer_evn")},
      {23, QStringLiteral("artikelnummer_vv")},     {24, QStringLiteral("artikelnummer_si")},
      {25, QStringLiteral("artikelnummer_escort")}, {26, QStringLiteral("artikelnummer_speelhal")},
      {27, QStringLiteral("artikelnummer_os")},     {30, QStringLiteral("artikelnummer_gs")},
      {32, QStringLiteral("artikelnummer_cv")}};
  // A product type without an entry gives an empty name, and ReadFamily then leaves the default
  // message in place.
  return names.value(produktType);
}

// The family's reader; Result holds the default on entry.
void ReadFamily(const QString& family, const TTagContext& c, QString& result) {
  const QString& f = c.Field;
  if (family == QStringLiteral("bedrijf")) {
    result = QStringLiteral("onjuiste waarde gevonden in tag! ( bedrijf.") + f + QStringLiteral(" )");
    result = Bedrijf(c);
  } else if (family == QStringLiteral("subpersoon")) {
    result = QStringLiteral("onjuiste waarde gevonden in tag! ( subpersoon.") + f + QStringLiteral(" )");
    result = SubPersoon(c);
  } else if (family == QStringLiteral("festiviteit")) {
    result = QStringLiteral("onjuiste waarde gevonden in tag! ( festiviteit.") + f + QStringLiteral(" )");
    TDataSetPtr ds = Open(QStringLiteral("select * from dagenregeling where bedrijfnr = %1 order by dagenregelingid").arg(c.BedrijfID));
    // Sorted by number, so the last row is the most recently added one.
    ds->Last();
    // The end date is calculated as DAG plus LENGTE days: 1 May with length 2 gives 3 May. Without
    // a row the default message stays.
    if (f == QStringLiteral("einddag")) {
      if (!ds->IsEmpty())
        result = FormatDateTime(DateFormat(c.Gebied), FieldDateTime(*ds, QStringLiteral("DAG")) +
                                                          FieldIntDef(*ds, QStringLiteral("LENGTE"), 0));
    } else {
      result = Column(*ds, f, c.Gebied);
    }
  } else if (family == QStringLiteral("gebruiker")) {
    // Reads the row of the user that the data module reports as current, not of someone linked to
    // the subject.
    TDataSetPtr ds = Open(QStringLiteral("SELECT * FROM GEBRUIKER WHERE GEBRUIKERID=") + QString::number(Data().Gebruikernummer()));
    if (f == QStringLiteral("afdeling")) {
      TField* nr = ds->FindField(QStringLiteral("INSTANTIENR"));
      // The column may be missing or empty; in those cases the default message is kept.
      if (nr && !ds->IsEmpty() && !nr->IsNull()) result = Data().GetAfdelingNaam(nr->AsInteger());
    } else {
      result = Column(*ds, f, c.Gebied);
    }
    // The gender code just read is replaced by a form of address. An empty code gives "mevrouw" as
    // "V" does, any other text gives "de heer".
    if (f == QStringLiteral("geslacht"))
      result = result == QStringLiteral("V") || result.isEmpty() ? QStringLiteral("mevrouw") : QStringLiteral("de heer");
  } else if (family == QStringLiteral("proces")) {
    if (f == QStringLiteral("produkttype")) {
      result = ColumnOfQuery(QStringLiteral("select beschrijving from produkttype where produkttypeid = %1").arg(CurrentProductType(c)),
                             QStringLiteral("beschrijving"), c.Gebied);
    } else if (f == QStringLiteral("artikelnummer")) {
      const QString setting = ArticleSetting(CurrentProductType(c));
      // The article number is a setting per product type and area, so its text can differ between
      // areas.
      if (!setting.isEmpty()) result = TmodZavIniFile::InstellingByName(setting, c.Gebied);
    } else if (f == QStringLiteral("registratienummer")) {
      result = Data().GetRegistratieNummerFromProces(c.ProcesID);
    } else {
      // Fields without a branch of their own are read as columns of the process. An unfilled
      // documentvlgnr counts as "0", other columns as empty.
      result = ColumnOfQuery(QStringLiteral("select * from proces where procesid = %1").arg(c.ProcesID), f, c.Gebied,
                             f == QStringLiteral("documentvlgnr") ? QStringLiteral("0") : QString());
    }
  } else if (family == QStringLiteral("controle")) {
    result = CaseFamily(c, QStringLiteral("controle"), QStringLiteral("controleid"));
  } else if (family == QStringLiteral("bezwaarberoep")) {
    result = CaseFamily(c, QStringLiteral("bezwaarberoep"), QStringLiteral("bezwaarberoepid"));
  } else if (family == QStringLiteral("instelling")) {
    // The number 8 is added to the setting: an extension of 6 gives "14". A missing or invalid
    // setting counts as 0 and gives "8".
    if (f == QStringLiteral("max_behandeltijd"))
      result = QString::number(StrToIntOrZero(TmodZavIniFile::InstellingByName(QStringLiteral("verlenging_behandeltijd"), c.Gebied)) + 8);
    else
      result = TmodZavIniFile::InstellingByName(f, c.Gebied);
  } else if (family == QStringLiteral("leges")) {
    result = Leges(c);
  } else if (family == QStringLiteral("hoofdevenement")) {
    const int zaak = ZaakVanProces(c);
    // The event of the process's case is used if there is such a case, otherwise the subject's
    // event with the lowest number.
    TDataSetPtr ds = Open(zaak > 0 ? QStringLiteral("select * from hoofdevent where zaaknr = %1").arg(zaak)
                                   : QStringLiteral("select * from hoofdevent where subjectnr = %1 order by hoofdeventid").arg(c.SubjectID));
    if (f == QStringLiteral("categorie")) result = EventCategory(c, *ds);
    else result = Column(*ds, f, c.Gebied);
  } else if (family == QStringLiteral("interproces")) {
    result = Interproces(c);
  } else if (family == QStringLiteral("vergunning")) {
    result = Vergunning(c);
  } else if (family == QStringLiteral("aanhangsel")) {
    result = Aanhangsel(c);
  } else if (family == QStringLiteral("lodwangsom")) {
    QString column;
    // The product can be given as a number after the column. Of the matching rows the last one by
    // number is read, as the final argument of the query helper asks.
    const int pt = ProductTypeFromField(c, f, column);
    result = ColumnOfQuery(QStringLiteral("SELECT * FROM LODWANGSOM WHERE SUBJECTNR = %1 AND PRODUKTTYPENR=%2 ORDER BY LODWANGSOMID")
                               .arg(c.SubjectID)
                               .arg(pt),
                           column, c.Gebied, QString(), true);
  } else if (family == QStringLiteral("lobestuursdwang")) {
    result = ColumnOfQuery(QStringLiteral("SELECT * FROM LOBESTUURSDWANG WHERE SUBJECTNR = %1 ORDER BY LOBESTUURSDWANGID").arg(c.SubjectID),
                           f, c.Gebied, QString(), true);
  } else if (family == QStringLiteral("contactpersoon") || family == QStringLiteral("aanvrager")) {
    // Both families differ in role number alone: 1 for the contact person, 0 for the applicant.
    // When several people have the role, the one with the lowest person number is taken.
    const bool contact = family == QStringLiteral("contactpersoon");
    TDataSetPtr ds = Open(QStringLiteral("SELECT P.* FROM ") +
                          SubjectPersonenBron(c.SubjectID, QStringLiteral("ROLNR=%1").arg(contact ? 1 : 0)) +
                          QStringLiteral(" ORDER BY P.PERSOONID"));
    if (ds->IsEmpty()) result = contact ? QStringLiteral("er is geen contactpersoon") : QStringLiteral("er is geen aanvrager");
    else result = Column(*ds, f, c.Gebied);
  } else if (family == QStringLiteral("persoon")) {
    result = Persoon(c);
  } else if (family == QStringLiteral("lokaliteit")) {
    // True asks for whole numbers in height and area; the family "terras" below passes false and
    // gets the column's own text.
    result = Ruimten(c, QStringLiteral("lokaliteit"), true);
  } else if (family == QStringLiteral("terras")) {
    result = Ruimten(c, QStringLiteral("terras"), false);
  } else if (family == QStringLiteral("politieteam")) {
    result = ColumnOfQuery(QStringLiteral("SELECT * FROM INSTANTIE WHERE INSTANTIEID IN (SELECT INSTANTIENR FROM BEDRIJF_INST "
                                          "WHERE BEDRIJFNR=%1 AND TYPEINST=1)")
                               .arg(c.BedrijfID),
                           f, c.Gebied);
  } else if (family == QStringLiteral("automaat")) {
    // An unknown field in this family gives an empty text, because the default message is removed
    // here.
    result.clear();
    const QString base = QStringLiteral("select Count(SPEELAUTOID) FROM SPEELAUTO WHERE BEDRIJFNR = %1").arg(c.BedrijfID);
    if (f == QStringLiteral("aantalkans")) result = QString::number(ZavDatabase->CountRecord(base + QStringLiteral(" AND SPEELAUTOTYPENR=1"), ltDebug));
    else if (f == QStringLiteral("aantalbehendigheid")) result = QString::number(ZavDatabase->CountRecord(base + QStringLiteral(" AND SPEELAUTOTYPENR=2"), ltDebug));
    else if (f == QStringLiteral("aantalmeerspeler")) result = QString::number(ZavDatabase->CountRecord(base + QStringLiteral(" AND SPEELAUTOTYPENR=3"), ltDebug));
    else if (f == QStringLiteral("totaal")) result = QString::number(ZavDatabase->CountRecord(base, ltDebug));
  } else if (family == QStringLiteral("autoexploitant")) {
    // Finds the operator with most machines in the company: the groups are sorted by count, so
    // with 2 and 5 machines the last row is the one with 5.
    TDataSetPtr ds = Open(QStringLiteral("select count(exploitantnr) as geteld, exploitantnr from speelauto where bedrijfnr = %1 "
                                         "group by exploitantnr order by geteld")
                              .arg(c.BedrijfID));
    if (ds->IsEmpty()) {
      result.clear();
    } else {
      ds->Last();
      result = ColumnOfQuery(QStringLiteral("select * from exploitant where exploitantid = %1")
                                 .arg(FieldIntDef(*ds, QStringLiteral("EXPLOITANTNR"), -1)),
                             f, c.Gebied);
    }
  } else if (family == QStringLiteral("ontheffing")) {
    QString column;
    const int pt = ProductTypeFromField(c, f, column);
    // From the subject's cases to their exemptions: "ZAAKNR in (select ...)"
    // reads every exemption.
    TDataSetPtr ds = Open(QStringLiteral("SELECT O.* FROM (SELECT DISTINCT ZAAKID FROM ZAAK WHERE SUBJECTNR = %1 AND "
                                         "PRODUKTTYPENR = %2) Z JOIN ONTHEFFING O ON O.ZAAKNR = Z.ZAAKID ORDER BY "
                                         "O.ONTHEFFINGID")
                              .arg(c.SubjectID)
                              .arg(pt));
    if (ds->IsEmpty()) {
      result.clear();
    } else {
      // The last row is the exemption with the highest number among the cases of this subject and
      // product.
      ds->Last();
      result = column == QStringLiteral("registratienummer")
                   ? Data().GetRegistratieNummer(FieldIntDef(*ds, QStringLiteral("ZAAKNR"), -1))
                   : Column(*ds, column, c.Gebied);
    }
  } else if (family == QStringLiteral("pandeigenaar")) {
    // From the company's links to the owners, as above.
    TDataSetPtr ds = Open(QStringLiteral("select e.* from (select distinct pandeigenaarnr from bedrijfznpandeigenaar where "
                                         "bedrijfnr = %1) b join pandeigenaar e on e.pandeigenaarid = b.pandeigenaarnr "
                                         "order by e.pandeigenaarid")
                              .arg(c.BedrijfID));
    // Having no owner is normal and gives an empty text. With several owners the one with the
    // lowest number is read.
    result = ds->IsEmpty() ? QString() : Column(*ds, f, c.Gebied);
  } else if (family == QStringLiteral("handhaving")) {
    // The tag counts both numbers from 1 and the table from 0: "datum.2.3" looks for CONSTNUM 1
    // and VOLGNUMMER 2.
    const QString column = f.section(QLatin1Char('.'), 0, 0);
    const int a = StrToIntOrZero(f.section(QLatin1Char('.'), 1, 1));
    const int b = StrToIntOrZero(f.section(QLatin1Char('.'), 2, 2));
    TDataSetPtr ds = Open(QStringLiteral("SELECT * FROM HANDHAVING WHERE BEDRIJFNR = %1 ORDER BY DATUM, HANDHAVINGID").arg(c.BedrijfID));
    // The loop stops at the first match in date order. The default -999 keeps a NULL from matching
    // the -1 that results when the tag gives no number. Without a match the default message
    // remains.
    for (; !ds->Eof(); ds->Next())
      if (FieldIntDef(*ds, QStringLiteral("CONSTNUM"), -999) == a - 1 && FieldIntDef(*ds, QStringLiteral("VOLGNUMMER"), -999) == b - 1) {
        result = Column(*ds, column, c.Gebied);
        break;
      }
  } else if (family == QStringLiteral("zaak")) {
    if (f == QStringLiteral("fozaaknr")) result = Data().GetExternZaakIDByZaakID(Data().GetZaakID(c.ProcesID));
  } else if (family == QStringLiteral("openingstijden")) {
    result = Openingstijden(c);
  } else if (family == QStringLiteral("extrainfo") || family == QStringLiteral("extrainfojanee") ||
             family == QStringLiteral("extrainfoexact") || family == QStringLiteral("extrainfoverstrekken") ||
             family == QStringLiteral("extraginfoverstrekken")) {
    result = ExtraInfo(c, family);
  } else if (family == QStringLiteral("ktr")) {
    // Gives the date on which the tag is translated, so a letter made again on another day shows
    // that day.
    if (f == QStringLiteral("datum")) result = FormatDateTime(DateFormat(c.Gebied), Date());
  }
}

// Recognises fields that hold a time by their name. TranslateTag uses this to leave a time written
// as "20.30" alone, which would otherwise be formatted as an amount.
bool IsTimeField(const QString& field) {
  return field.contains(QStringLiteral("tijd")) || field == QStringLiteral("van") || field == QStringLiteral("tot") ||
         field == QStringLiteral("tm") || field == QStringLiteral("opening") || field == QStringLiteral("sluiting");
}

bool LooksNumeric(const QString& text) {
  static const QRegularExpression shape(QStringLiteral("^-?[0-9.]+$"));
  // A point is required, so a whole number such as "12" or a house number is not given decimals,
  // while "12.5" is.
  return text.contains(QLatin1Char('.')) && shape.match(text).hasMatch();
}

}  // namespace

int ProduktTypeVanProces(int ProcesID) {
  // A letter without a process needs no query and has product type 0; the same value comes back
  // when the process has no row.
  if (ProcesID <= 0) return 0;
  return ZavDatabase->GetInteger(QStringLiteral("select produkttypenr from proces where procesid = %1").arg(ProcesID), 0);
}

QString TranslateTag(int SubPersoonID, int BedrijfID, int SubjectID, const QString& Tag, int Gebied, int ProcesID,
                     int ProduktTypeNr) {
  QString result = kOnjuisteWaarde;
  // The lower-case copy serves for finding family and field. The tag itself is kept, because its
  // first letter decides about the capital at the end.
  const QString lower = Tag.toLower();
  // Block markers (their blocks are resolved before the tags) and the
  // escapes of the angle brackets.
  if (Tag.startsWith(QStringLiteral("if:")) || Tag.startsWith(QStringLiteral("/if:")) ||
      Tag.startsWith(QStringLiteral("is:")) || Tag.startsWith(QStringLiteral("/is:")))
    return QString();
  // The two escapes let a template print an angle bracket as text. They contain no dot, so they
  // must be handled before the test below.
  if (Tag == QStringLiteral("lt")) return QStringLiteral("<");
  if (Tag == QStringLiteral("gt")) return QStringLiteral(">");
  const int dot = static_cast<int>(Tag.indexOf(QLatin1Char('.')));
  if (dot < 0) {
    if (lower.left(3) == QStringLiteral("if:") || lower.left(4) == QStringLiteral("/if:") ||
        lower.left(3) == QStringLiteral("is:") || lower.left(4) == QStringLiteral("/is:"))
      return QString();
    return result;
  }

  QString family = lower.left(dot);
  // The split is at the first dot, so "leges.bouw.nieuw" gives family "leges" and field
  // "bouw.nieuw"; readers split the field further themselves.
  TTagContext c{SubPersoonID, BedrijfID, SubjectID, Gebied, ProcesID, lower.mid(dot + 1), ProduktTypeNr};
  // From here the default message includes the tag, so that a letter shows which one failed.
  result = kOnjuisteWaarde + QStringLiteral(" (") + lower + QLatin1Char(')');
  // Templates can be shared between companies and persons: for a person "bedrijf.naam" is read as
  // "subpersoon.naam", and "subject" follows the kind of subject.
  if (family == QStringLiteral("subject")) family = SubPersoonID > 0 ? QStringLiteral("subpersoon") : QStringLiteral("bedrijf");
  else if (family == QStringLiteral("bedrijf") && SubPersoonID > 0) family = QStringLiteral("subpersoon");
  ReadFamily(family, c, result);

  // A tag that starts with a capital asks for a result that does: "Bedrijf.naam" turns "de kroon"
  // into "De kroon". Later characters are left as they are.
  if (!Tag.isEmpty() && Tag[0] == Tag[0].toLower().toUpper() && !result.isEmpty()) result[0] = UpperChar(result[0]);
  const QString& field = c.Field;
  if (field == QStringLiteral("postcode") || field == QStringLiteral("fav_postcode") ||
      field == QStringLiteral("post_postcode") || field == QStringLiteral("postb_postcode")) {
    QString cijfers, letters, postcode;
    // An empty postcode becomes a single blank and skips the normalising; other values are brought
    // into one common form.
    if (result.trimmed().isEmpty()) {
      result = QStringLiteral(" ");
    } else {
      NormalizePostcodeString(result, cijfers, letters, postcode, true, false);
      result = postcode;
    }
  }
  // A value with a point is shown with two decimals, so "12.5" gets a second decimal. Registration
  // numbers and times can contain points that are not decimal, and are excluded by field name.
  if (LooksNumeric(result) && field != QStringLiteral("registratienummer") && !IsTimeField(field))
    result = Fmt("%6.2f", StrToFloatAnySeparator(result)).trimmed();
  GlobalLog->AddLog(ltDebug, QStringLiteral("TranslateTag(") + Tag + QStringLiteral("): ") + result);
  return result;
}
