#pragma once
// What the original platform did with numbers, dates and texts, exactly:
// Format, FormatDateTime, FormatFloat, fixed-point rounding half away from
// zero, the general float format, the program's fixed Dutch format settings
// (never the machine's locale), a Windows-1252 codec and date serials.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <string>

#include "uExceptions.h"

// Days since 30-12-1899 with the time as a fraction of a day; 0 = no date.
using TDateTime = double;

CALVANE_DECLARE_EXCEPTION(EConvertError, Exception)

struct TFormatSettings {
  QChar DecimalSeparator = QLatin1Char('.');
  QChar ThousandSeparator = QLatin1Char(',');
  QChar DateSeparator = QLatin1Char('-');
  QChar TimeSeparator = QLatin1Char(':');
  QChar ListSeparator = QLatin1Char(';');
  QString ShortDateFormat = QStringLiteral("dd-mm-yyyy");
  QString LongDateFormat = QStringLiteral("d mmmm yyyy");
  QString ShortTimeFormat = QStringLiteral("hh:nn");
  QString LongTimeFormat = QStringLiteral("hh:nn:ss");
  QString TimeAMString;
  QString TimePMString;
  QStringList ShortMonthNames;  // 12 entries, January first
  QStringList LongMonthNames;   // 12 entries
  QStringList ShortDayNames;    // 7 entries, Sunday first
  QStringList LongDayNames;     // 7 entries, Sunday first
  QString CurrencyString = QStringLiteral("\u20AC");
  int CurrencyFormat = 2;   // placement of the symbol, as the original's codes
  int NegCurrFormat = 12;
  int CurrencyDecimals = 2;
  int TwoDigitYearCenturyWindow = 50;
};

// Dutch settings as the program sets them at start-up: "dd-mm-yyyy", "-" as
// date separator, "." as decimal separator, Dutch month and day names.
TFormatSettings DutchFormatSettings();
// English month and day names, otherwise as the Dutch settings.
TFormatSettings EnglishFormatSettings();
// The program's settings (initially DutchFormatSettings()). The main block
// may adjust them once at start-up; nothing reads the machine's locale.
TFormatSettings& FormatSettings();

// --- Format -----------------------------------------------------------------
// The original's Format: "%[index:][-][width][.precision]type" with the types
// d, u, e, f, g, n, m, p, s, x and "%%". Integers for d/u/x, numbers for
// e/f/g/n/m, texts (or anything convertible) for s. "*" takes width or
// precision from the arguments. Raises EConvertError with
// "Format '%s' invalid or incompatible with argument" on a mismatch.
QString Format(const QString& format, const QVariantList& args,
               const TFormatSettings& settings = FormatSettings());

namespace compat_detail {
inline QVariant FormatArg(const QString& v) { return v; }
inline QVariant FormatArg(const char* v) { return QString::fromUtf8(v); }
inline QVariant FormatArg(const std::string& v) { return QString::fromStdString(v); }
inline QVariant FormatArg(QLatin1StringView v) { return QString(v); }
inline QVariant FormatArg(QStringView v) { return v.toString(); }
template <typename T>
QVariant FormatArg(const T& v) {
  return QVariant::fromValue(v);
}
}  // namespace compat_detail

// Format with the arguments given directly: Fmt("%s: %d", name, count).
// Texts may be QString, std::string or string literals (read as UTF-8).
template <typename... Args>
QString Fmt(const QString& format, const Args&... args) {
  return Format(format, QVariantList{compat_detail::FormatArg(args)...});
}

// --- Numbers ----------------------------------------------------------------
// Rounds half away from zero at the given number of decimals (2.5 -> 3,
// -2.5 -> -3, 1.005 at 2 decimals -> 1.01 as the decimal text reads).
double RoundHalfAwayFromZero(double value, int decimals = 0);
// The original's Round: banker's rounding to an integer (2.5 -> 2, 3.5 -> 4).
qint64 BankersRound(double value);
qint64 Trunc(double value);
double Frac(double value);

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
// FloatToStr: the general format with 15 significant digits.
QString FloatToStr(double value, const TFormatSettings& settings = FormatSettings());
// The general format of an 80-bit value with `precision` significant
// digits (at most 20), rounded correctly from the binary value.
QString LongFloatToStr(long double value, int precision, const TFormatSettings& settings = FormatSettings());
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& settings = FormatSettings());
// FormatFloat with the original's pattern language ("0.00", "#,##0.00", "0.###",
// sections separated by ";").
QString FormatFloat(const QString& pattern, double value,
                    const TFormatSettings& settings = FormatSettings());

QString IntToStr(qint64 value);
// Raises EConvertError "'%s' is not a valid integer value".
int StrToInt(const QString& text);
bool TryStrToInt(const QString& text, int& value);
int StrToIntDef(const QString& text, int defaultValue);
qint64 StrToInt64Def(const QString& text, qint64 defaultValue);
// Reads a float with the settings' decimal separator (leading/trailing blanks
// allowed, exponent allowed). Raises EConvertError
// "'%s' is not a valid floating point value".
double StrToFloat(const QString& text, const TFormatSettings& settings = FormatSettings());
bool TryStrToFloat(const QString& text, double& value,
                   const TFormatSettings& settings = FormatSettings());
// The same into 80 bits.
bool TryStrToFloat(const QString& text, long double& value,
                   const TFormatSettings& settings = FormatSettings());
double StrToFloatDef(const QString& text, double defaultValue,
                     const TFormatSettings& settings = FormatSettings());

// --- Dates ------------------------------------------------------------------
// Raises EConvertError when the date or time is impossible.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& value);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& value);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);
// 1 = Sunday ... 7 = Saturday, as the original.
int DayOfWeek(TDateTime value);
int DaysInMonth(int year, int month);
bool IsLeapYear(int year);
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);
TDateTime IncDay(TDateTime value, int days);

// Now and today from the clock seam.
TDateTime Now();
TDateTime Date();
TDateTime Time();

QDateTime DateTimeToQDateTime(TDateTime value);
TDateTime QDateTimeToDateTime(const QDateTime& value);
QDate DateTimeToQDate(TDateTime value);
TDateTime QDateToDateTime(const QDate& value);

// The original's FormatDateTime: d, dd, ddd, dddd, ddddd (short date),
// dddddd (long date), m, mm, mmm, mmmm, yy, yyyy, h, hh, n, nn, s, ss, z, zzz,
// t, tt, am/pm, a/p, c, "/" (date separator), ":" (time separator) and quoted
// literals; "m" right after "h"/"hh" means minutes.
QString FormatDateTime(const QString& pattern, TDateTime value,
                       const TFormatSettings& settings = FormatSettings());
QString DateToStr(TDateTime value, const TFormatSettings& settings = FormatSettings());
QString TimeToStr(TDateTime value, const TFormatSettings& settings = FormatSettings());
QString DateTimeToStr(TDateTime value, const TFormatSettings& settings = FormatSettings());

// Reads a date in the order of the settings' short date format with its
// separator ("5-3-2018", "05-03-18"); a time may follow for the DateTime forms.
bool TryStrToDate(const QString& text, TDateTime& value,
                  const TFormatSettings& settings = FormatSettings());
bool TryStrToTime(const QString& text, TDateTime& value,
                  const TFormatSettings& settings = FormatSettings());
bool TryStrToDateTime(const QString& text, TDateTime& value,
                      const TFormatSettings& settings = FormatSettings());
// Raise EConvertError "'%s' is not a valid date" / "... time" / "... date and time".
TDateTime StrToDate(const QString& text, const TFormatSettings& settings = FormatSettings());
TDateTime StrToTime(const QString& text, const TFormatSettings& settings = FormatSettings());
TDateTime StrToDateTime(const QString& text, const TFormatSettings& settings = FormatSettings());

// --- Windows-1252 ------------------------------------------------------------
QByteArray EncodeWin1252(const QString& text);  // unmappable characters become '?'
QString DecodeWin1252(const QByteArray& bytes);
QString DecodeWin1252(const char* bytes, qsizetype size);
