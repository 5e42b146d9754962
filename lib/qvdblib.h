#pragma once
// Values written into SQL text in the program's fixed forms, and typed reads
// of dataset fields with the program's NULL conventions.
//
// Every text put into a statement goes through SqlEscape; dates always carry
// English month abbreviations, because the server reads the literal that way
// whatever the machine's language.
#include <QString>

#include "uCompat.h"
#include "uDataSet.h"

// The SQL dialect of a database object. Only dtInterbase is ever produced:
// every builder writes the InterBase/Firebird forms.
enum TDatabaseType { dtInterbase, dtOracle, dtMySql };

// --- Literal builders ---------------------------------------------------------

// The text with every apostrophe doubled; with MaxLength above 0 the text is
// cut to at most MaxLength characters first, so a doubled apostrophe is
// never split; nor is a character written as a surrogate pair (an emoji),
// which leaves the cut one shorter. The caller puts the apostrophes around
// the result.
QString SqlEscape(const QString& Value, int MaxLength = 0);
// Every run of two or more apostrophes becomes one (for display of texts
// read back).
QString UndoubleQuotes(const QString& Value);
// The number with at most five decimals and "." as separator, without
// trailing zeros: 12.5, 3, -0.25; "0" when nothing is left.
QString FloatToSqlText(double Value);
// The value formatted with the pattern and English month and day names.
QString FormatDateTimeEnglish(const QString& Pattern, TDateTime Value);

// cast('05-Mar-2018 14:07' as timestamp): minute precision.
QString SqlDateTimeLiteral(TDatabaseType Dialect, TDateTime Value);
// cast('05-Mar-2018' as date)
QString SqlDateLiteral(TDatabaseType Dialect, TDateTime Value);
// '14:07' (no cast)
QString SqlTimeLiteral(TDatabaseType Dialect, TDateTime Value);
// "NULL" when the value is 0 or less, else the literal.
QString SqlDateTimeOrNull(TDatabaseType Dialect, TDateTime Value);
QString SqlTimeOrNull(TDatabaseType Dialect, TDateTime Value);
// "NULL" before 1 January 1905 00:00, else the timestamp literal.
QString SqlDateTimeOrNullBefore1905(TDatabaseType Dialect, TDateTime Value);
// NULLIF(MAX(COALESCE(f,<31-Dec-9999>)),<31-Dec-9999>) as maxf: NULL when any
// row of the group is NULL, else the latest date.
QString SqlMaxCoalesceExpr(const QString& Field, TDatabaseType Dialect);
// The same with MIN, date 0 (30-Dec-1899) and the alias minf.
QString SqlMinCoalesceExpr(const QString& Field, TDatabaseType Dialect);
// GEN_ID(<generator>,<increment>) for use inside a statement.
QString SqlNextIdExpr(const QString& GeneratorName, int Increment, TDatabaseType Dialect);
// A statement deleting the rows of Table whose Column holds a key that
// KeySelect (a SELECT of one integer column) yields, key by key: Firebird 3
// plans "DELETE FROM Table WHERE Column IN (SELECT ...)" as a scan of the
// whole table that asks the sub-query for each row. The same rows go, in
// one statement.
QString SqlDeleteByKeys(const QString& Table, const QString& Column, const QString& KeySelect);

// --- Field readers --------------------------------------------------------------
// The dataset is positioned on a row; an unknown field name raises the
// dataset's EDatabaseError, except for the two Find variants.

// The text; empty when NULL.
QString FieldText(const TDataSet& DataSet, const QString& FieldName);
// The text; empty when the set has no current row, no such field or NULL.
QString FindFieldText(const TDataSet& DataSet, const QString& FieldName);
// The 32-bit integer; Default when NULL.
int FieldIntDef(const TDataSet& DataSet, const QString& FieldName, int Default);
// The integer; 0 when the set has no current row, no such field or NULL.
int FindFieldInt(const TDataSet& DataSet, const QString& FieldName);
// The float; 0 when NULL.
double FieldFloat(const TDataSet& DataSet, const QString& FieldName);
// True only when the integer value is 1.
bool FieldBoolean(const TDataSet& DataSet, const QString& FieldName);
// The date-time; 0 when NULL.
TDateTime FieldDateTime(const TDataSet& DataSet, const QString& FieldName);
// The time as "hh:nn" ("00:00" for NULL); empty when no field is given.
QString FieldTimeText(const TField* Field);
