/*
 * Turns values into pieces of SQL text and reads dataset fields with fixed answers for NULL. The
 * date builders share FormatDateTimeEnglish, and the "OrNull" forms test the value before handing
 * it to a literal builder. The functions keep no state; they return text or values and execute
 * nothing themselves.
 */
#include "qvdblib.h"

namespace {

const QLatin1Char kQuote('\'');

}  // namespace

QString SqlEscape(const QString& Value, int MaxLength) {
  qsizetype length = Value.size();
  // The limit counts characters of the value, not of the result: "O'Brien" cut to 3 gives "O''B",
  // which is four characters in the statement but three once read.
  if (MaxLength > 0 && length > MaxLength) {
    length = MaxLength;
    // Half a character would be written as "?".
    if (Value.at(length - 1).isHighSurrogate()) --length;
  }
  const QStringView text = QStringView(Value).left(length);
  QString result;
  result.reserve(text.size() + 8);
  for (const QChar c : text) {
    result += c;
    if (c == kQuote) result += c;
  }
  return result;
}

QString UndoubleQuotes(const QString& Value) {
  QString result;
  result.reserve(Value.size());
  for (const QChar c : Value) {
    // Comparing with the end of the result rather than with the previous input character folds a
    // run of any length: "a'''b" becomes "a'b".
    if (c == kQuote && result.endsWith(kQuote)) continue;
    result += c;
  }
  return result;
}

QString FloatToSqlText(double Value) {
  // A copy is changed, so the program's own decimal separator stays as it is.
  TFormatSettings settings = FormatSettings();
  settings.DecimalSeparator = QLatin1Char('.');
  QString text = Format(QStringLiteral("%12.5f"), {Value}, settings).trimmed();
  // Zeros are removed only behind a separator, as 100 would otherwise shrink to 1. For 3 the text
  // goes from "3.00000" to "3." and then to "3".
  if (text.contains(QLatin1Char('.')) || text.contains(QLatin1Char(','))) {
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char(','))) text.chop(1);
  }
  // Rounding to five decimals can leave a sign on a zero ("-0").
  if (text.isEmpty() || text == QLatin1String("-0")) text = QStringLiteral("0");
  return text;
}

QString FormatDateTimeEnglish(const QString& Pattern, TDateTime Value) {
  return FormatDateTime(Pattern, Value, EnglishFormatSettings());
}

QString SqlDateTimeLiteral(TDatabaseType, TDateTime Value) {
  // In the pattern "nn" stands for minutes, because "mm" means the month.
  return QStringLiteral("cast('") + FormatDateTimeEnglish(QStringLiteral("dd-mmm-yyyy hh:nn"), Value) +
         QStringLiteral("' as timestamp)");
}

QString SqlDateLiteral(TDatabaseType, TDateTime Value) {
  return QStringLiteral("cast('") + FormatDateTimeEnglish(QStringLiteral("dd-mmm-yyyy"), Value) +
         QStringLiteral("' as date)");
}

QString SqlTimeLiteral(TDatabaseType, TDateTime Value) {
  return kQuote + FormatDateTimeEnglish(QStringLiteral("hh:nn"), Value) + kQuote;
}

QString SqlDateTimeOrNull(TDatabaseType Dialect, TDateTime Value) {
  return Value <= 0 ? QStringLiteral("NULL") : SqlDateTimeLiteral(Dialect, Value);
}

QString SqlTimeOrNull(TDatabaseType Dialect, TDateTime Value) {
  // A bare time of midnight is 0 and therefore becomes NULL as well.
  return Value <= 0 ? QStringLiteral("NULL") : SqlTimeLiteral(Dialect, Value);
}

QString SqlDateTimeOrNullBefore1905(TDatabaseType Dialect, TDateTime Value) {
  return Value < EncodeDate(1905, 1, 1) ? QStringLiteral("NULL") : SqlDateTimeLiteral(Dialect, Value);
}

QString SqlMaxCoalesceExpr(const QString& Field, TDatabaseType Dialect) {
  // MAX skips NULL rows, so they are first replaced by a date that beats the others, and NULLIF
  // turns that winner back into NULL. A group with 5-Mar-2018 and NULL gives NULL; a real
  // 31-Dec-9999 does too.
  const QString last = SqlDateLiteral(Dialect, EncodeDate(9999, 12, 31));
  return QStringLiteral("NULLIF(MAX(COALESCE(%1,%2)),%2) as max%1").arg(Field, last);
}

QString SqlMinCoalesceExpr(const QString& Field, TDatabaseType Dialect) {
  // Date 0 plays the same part for MIN, so it wins against later dates. A row holding a date
  // before it would win instead and hide a NULL.
  const QString first = SqlDateLiteral(Dialect, 0);
  return QStringLiteral("NULLIF(MIN(COALESCE(%1,%2)),%2) as min%1").arg(Field, first);
}

QString SqlNextIdExpr(const QString& GeneratorName, int Increment, TDatabaseType) {
  return QStringLiteral("GEN_ID(%1,%2)").arg(GeneratorName).arg(Increment);
}

QString SqlDeleteByKeys(const QString& Table, const QString& Column, const QString& KeySelect) {
  // The three texts go in with one arg call, which replaces the markers in a single pass: a "%2"
  // inside KeySelect, as in a LIKE pattern, is left alone. KeySelect stands inside the FOR loop,
  // so it must not end in a semicolon, and its keys must fit the INTEGER variable K.
  return QStringLiteral("EXECUTE BLOCK AS DECLARE K INTEGER; BEGIN FOR %1 INTO :K DO DELETE FROM %2 WHERE %3 = :K; END")
      .arg(KeySelect, Table, Column);
}

// --- Field readers ----------------------------------------------------------

QString FieldText(const TDataSet& DataSet, const QString& FieldName) {
  return DataSet.FieldByName(FieldName).AsString();
}

QString FindFieldText(const TDataSet& DataSet, const QString& FieldName) {
  // The row is checked before the field is looked up, so an empty set gives an empty text.
  if (!DataSet.HasCurrentRow()) return QString();
  const TField* field = DataSet.FindField(FieldName);
  return field ? field->AsString() : QString();
}

int FieldIntDef(const TDataSet& DataSet, const QString& FieldName, int Default) {
  const TField& field = DataSet.FieldByName(FieldName);
  // A stored 0 is returned as 0; only NULL gives Default.
  return field.IsNull() ? Default : field.AsInteger();
}

int FindFieldInt(const TDataSet& DataSet, const QString& FieldName) {
  if (!DataSet.HasCurrentRow()) return 0;
  const TField* field = DataSet.FindField(FieldName);
  return field && !field->IsNull() ? field->AsInteger() : 0;
}

double FieldFloat(const TDataSet& DataSet, const QString& FieldName) {
  return DataSet.FieldByName(FieldName).AsFloat();
}

bool FieldBoolean(const TDataSet& DataSet, const QString& FieldName) {
  const TField& field = DataSet.FieldByName(FieldName);
  // NULL counts as false, and so do values such as -1 or 2.
  return !field.IsNull() && field.AsInteger() == 1;
}

TDateTime FieldDateTime(const TDataSet& DataSet, const QString& FieldName) {
  return DataSet.FieldByName(FieldName).AsDateTime();
}

QString FieldTimeText(const TField* Field) {
  if (!Field) return QString();
  return FormatDateTime(QStringLiteral("hh:nn"), Field->AsDateTime());
}
