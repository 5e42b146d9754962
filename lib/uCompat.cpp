/*
 * Converts numbers, dates and text into each other under one set of format settings. A number on
 * its way to text becomes a TDecimal, is rounded on its decimal digits and is then laid out in
 * fixed, general or exponent notation. A date is a double that counts days from 30-12-1899 with
 * the time as its fraction; SplitDateTime takes it apart and ComposeDateTime puts it together. The
 * Try readers report failure as false, and the raising readers are built on them. The current date
 * comes from Clock(), and FormatSettings() is one shared, changeable object.
 */
#include "uCompat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include <QStringDecoder>

#include "uClock.h"
#include "uTextRules.h"

namespace {

// ---------------------------------------------------------------------------
// Decimal digits of a double
// ---------------------------------------------------------------------------

// A number as decimal digits: value = 0.d1d2d3... x 10^Exponent.
struct TDecimal {
  // False for zero, so a value that rounds to nothing shows no minus sign.
  bool Negative = false;
  std::string Digits;  // no leading or trailing zeros; empty means zero
  // Counts the digits before the decimal point when positive: 123.45 is "12345" with 3, and
  // 0.00123 is "123" with -2.
  int Exponent = 0;
  bool IsZero() const { return Digits.empty(); }
};

// Rounding decides on the decimal text of a value as the program shows it
// (15 significant digits, what a double reliably holds), not on its binary
// expansion: 2.675 and 1.005 are read as written and round up.
constexpr int kTextDigits = 15;
// Upper limit for the digits and decimals a caller can ask for from a double.
constexpr int kMaxPrecision = 18;
// Passed for a limit of ToDecimal that should not count; it is far more than the roughly 309
// digits a double can have before its point.
constexpr int kAllDecimals = 9999;
constexpr qint64 kMSecsPerDay = 86400000;
// QDate's Julian day of 30-12-1899, date serial 0.
constexpr qint64 kJulianDayOfZero = 2415019;

// Restores the rule that Digits has no trailing zeros, and clears the sign when no digit is left.
// Each step that shortens the digits has to end with it.
void StripTrailingZeros(TDecimal& d) {
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  if (d.Digits.empty()) d.Negative = false;
}

// The value correctly rounded to `significant` digits.
template <typename Float>
TDecimal DecimalText(Float value, int significant) {
  // Expects a finite value, because infinities and NaN have no exponent part to look for; the
  // callers filter those out first. With 15 digits, 2.675 is written as "2.67500000000000e+00",
  // which gives the digits "2675" and the exponent 1.
  TDecimal d;
  d.Negative = std::signbit(value);
  const Float a = std::fabs(value);
  if (a == 0) {
    d.Negative = false;
    return d;
  }
  // At most 20 significant digits are requested, so the buffer has ample room.
  char buf[128];
  const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific,
                                 significant - 1);
  const std::string s(buf, res.ptr);
  const size_t e = s.find('e');
  for (size_t i = 0; i < e; ++i)
    if (s[i] != '.') d.Digits += s[i];
  // The scientific form has one digit before its point and TDecimal has none, hence the + 1.
  d.Exponent = std::stoi(s.substr(e + 1)) + 1;
  StripTrailingZeros(d);
  return d;
}

// Keeps `count` significant digits, rounding half away from zero.
void RoundDigits(TDecimal& d, int count) {
  // Nothing to do when the number has no more digits than asked for.
  if (d.IsZero() || count >= int(d.Digits.size())) return;
  // The first digit lies more than one place behind the last one kept, so the value rounds to
  // zero: 0.06 without decimals has count -1.
  if (count < 0) {
    d.Digits.clear();
    d.Negative = false;
    return;
  }
  // Count 0 is valid and looks at the first digit: 0.6 without decimals rounds up to 1.
  const bool up = d.Digits[size_t(count)] >= '5';
  d.Digits.resize(size_t(count));
  if (up) {
    int i = count - 1;
    while (i >= 0 && d.Digits[size_t(i)] == '9') d.Digits[size_t(i--)] = '0';
    // All kept digits were nines and the carry needs a new place: 9.96 to one decimal goes from
    // "996" to "1" with the exponent raised from 1 to 2, which is 10.
    if (i < 0) {
      d.Digits = "1";
      ++d.Exponent;
    } else {
      ++d.Digits[size_t(i)];
    }
  }
  StripTrailingZeros(d);
}

// At most `precision` significant digits and `decimals` digits after the point.
// Fixed formats read the 15-digit text; general and exponent formats asking
// for more significant digits get them from the binary value.
TDecimal ToDecimal(double value, int precision, int decimals, bool fixed = false) {
  TDecimal d = DecimalText(value, fixed ? kTextDigits : std::max(kTextDigits, precision));
  // The decimals are turned into a digit count by adding the exponent, and the stricter limit
  // wins. For 2.675 with 2 decimals that is 1 + 2 = 3 digits, so "2675" is rounded to "268".
  if (!d.IsZero()) RoundDigits(d, std::min<qint64>(precision, qint64(d.Exponent) + decimals));
  return d;
}

QString ZeroPad(qint64 number, int width) {
  QString s = QString::number(number);
  // A number longer than the width is kept whole.
  if (s.size() < width) s.prepend(QString(width - s.size(), QLatin1Char('0')));
  return s;
}

// Integer part (at least "0") and `decimals` fraction digits, without sign.
QString FixedDigits(const TDecimal& d, int decimals, bool thousands, const TFormatSettings& fs) {
  QString intPart;
  // With an exponent of 0 or less there are no integer digits. The loop below then supplies the
  // zeros behind the point: 0.05 has exponent -1, so its first decimal falls on index -1 and the
  // second on the "5".
  if (d.Exponent <= 0) {
    intPart = QStringLiteral("0");
  } else {
    // Places beyond the stored digits are the trailing zeros that were stripped before.
    for (int i = 0; i < d.Exponent; ++i)
      intPart += QLatin1Char(i < int(d.Digits.size()) ? d.Digits[size_t(i)] : '0');
  }
  if (thousands && !fs.ThousandSeparator.isNull()) {
    // Works from right to left, so an insertion does not move the places still to come: "1234567"
    // is split at 4 and then at 1.
    for (int pos = intPart.size() - 3; pos > 0; pos -= 3) intPart.insert(pos, fs.ThousandSeparator);
  }
  if (decimals <= 0) return intPart;
  QString frac;
  for (int i = 0; i < decimals; ++i) {
    const int index = d.Exponent + i;
    frac += QLatin1Char(index >= 0 && index < int(d.Digits.size()) ? d.Digits[size_t(index)] : '0');
  }
  return intPart + fs.DecimalSeparator + frac;
}

// The width is a minimum: 5 with a sign and three digits gives "E+005", and without either "E5".
QString ExponentText(int exponent, bool alwaysSign, int minDigits) {
  QString s = QStringLiteral("E");
  if (exponent < 0)
    s += QLatin1Char('-');
  else if (alwaysSign)
    s += QLatin1Char('+');
  return s + ZeroPad(std::abs(exponent), minDigits);
}

// The general layout of decimal digits: fixed notation unless the exponent
// is above the precision or below -3.
QString GeneralLayout(const TDecimal& d, int precision, int expDigits, const TFormatSettings& fs) {
  if (d.IsZero()) return QStringLiteral("0");
  QString s = d.Negative ? QStringLiteral("-") : QString();
  const QString digits = QString::fromLatin1(d.Digits.data(), qsizetype(d.Digits.size()));
  // 0.0001234 has exponent -3 and stays in fixed notation; 0.00001234 has -4 and becomes
  // "1.234E-5", with the configured decimal separator.
  if (d.Exponent > precision || d.Exponent < -3) {
    s += digits.at(0);
    if (digits.size() > 1) s += fs.DecimalSeparator + digits.mid(1);
    return s + ExponentText(d.Exponent - 1, false, expDigits);
  }
  if (d.Exponent <= 0) return s + QLatin1Char('0') + fs.DecimalSeparator + QString(-d.Exponent, QLatin1Char('0')) + digits;
  // All digits lie before the point, so the stripped zeros are put back: "12" with exponent 4 is
  // 1200.
  if (digits.size() <= d.Exponent) return s + digits + QString(d.Exponent - digits.size(), QLatin1Char('0'));
  return s + digits.left(d.Exponent) + fs.DecimalSeparator + digits.mid(d.Exponent);
}

QString GeneralText(double value, int precision, int expDigits, const TFormatSettings& fs) {
  // The same precision serves for rounding and for the choice of notation. With 15 digits, 1E14 is
  // still written out and 1E15 is not.
  return GeneralLayout(ToDecimal(value, precision, kAllDecimals), precision, expDigits, fs);
}

QString ExponentFormText(double value, int precision, int expDigits, const TFormatSettings& fs) {
  const TDecimal d = ToDecimal(value, precision, kAllDecimals);
  QString digits = QString::fromLatin1(d.Digits.data(), qsizetype(d.Digits.size()));
  // Fills up to the full precision. It also gives zero, which has no digits, the first character
  // that at(0) needs; the precision is therefore at least 1.
  digits = digits.leftJustified(precision, QLatin1Char('0'));
  QString s = d.Negative ? QStringLiteral("-") : QString();
  s += digits.at(0);
  if (precision > 1) s += fs.DecimalSeparator + digits.mid(1);
  // Zero would otherwise show the exponent -1. With precision 4 and three exponent digits, 1234.5
  // is written as "1.235E+003".
  return s + ExponentText(d.IsZero() ? 0 : d.Exponent - 1, true, expDigits);
}

// The number comes in without a sign; for a negative amount the chosen pattern adds a minus or
// parentheses. Pattern 8 makes "-1.50 EUR" from "1.50" and "EUR". An unknown pattern number falls
// back to the default branch.
QString CurrencyText(const QString& number, bool negative, const TFormatSettings& fs) {
  const QString& c = fs.CurrencyString;
  if (!negative) {
    switch (fs.CurrencyFormat) {
      case 1: return number + c;
      case 2: return c + QLatin1Char(' ') + number;
      case 3: return number + QLatin1Char(' ') + c;
      default: return c + number;
    }
  }
  switch (fs.NegCurrFormat) {
    case 0: return QLatin1Char('(') + c + number + QLatin1Char(')');
    case 1: return QLatin1Char('-') + c + number;
    case 2: return c + QLatin1Char('-') + number;
    case 3: return c + number + QLatin1Char('-');
    case 4: return QLatin1Char('(') + number + c + QLatin1Char(')');
    case 5: return QLatin1Char('-') + number + c;
    case 6: return number + QLatin1Char('-') + c;
    case 7: return number + c + QLatin1Char('-');
    case 8: return QLatin1Char('-') + number + QLatin1Char(' ') + c;
    case 9: return QStringLiteral("-") + c + QLatin1Char(' ') + number;
    case 10: return number + QLatin1Char(' ') + c + QLatin1Char('-');
    case 11: return c + QLatin1Char(' ') + number + QLatin1Char('-');
    case 13: return number + QStringLiteral("- ") + c;
    case 14: return QLatin1Char('(') + c + QLatin1Char(' ') + number + QLatin1Char(')');
    case 15: return QLatin1Char('(') + number + QLatin1Char(' ') + c + QLatin1Char(')');
    default: return c + QStringLiteral(" -") + number;  // 12
  }
}

QString NonFiniteText(double value) {
  // Tested first, because every comparison with NaN is false and it would come out as "INF".
  if (std::isnan(value)) return QStringLiteral("NAN");
  return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// ---------------------------------------------------------------------------
// Format arguments
// ---------------------------------------------------------------------------

bool VariantInteger(const QVariant& v, qint64& out, bool& wide) {
  // Tells Format whether the argument has 64 bits; "%x" of a negative number depends on it.
  wide = false;
  switch (v.typeId()) {
    case QMetaType::Bool:  // as 0 or 1
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      out = v.toLongLong();
      return true;
    case QMetaType::UInt:
      out = qint64(v.toUInt());
      return true;
    case QMetaType::LongLong:
    case QMetaType::Long:
      out = v.toLongLong();
      wide = true;
      return true;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
      // Keeps the bits, so a value above the signed range turns negative here. Callers that want
      // the true size read the variant again.
      out = qint64(v.toULongLong());
      wide = true;
      return true;
    default:
      return false;
  }
}

bool VariantFloat(const QVariant& v, double& out) {
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      out = v.toDouble();
      return true;
    default: {
      qint64 i;
      bool wide;
      if (!VariantInteger(v, i, wide)) return false;
      // An unsigned 64-bit value is read from the variant itself, since i may have turned
      // negative.
      out = v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong
                ? double(v.toULongLong())
                : double(i);
      return true;
    }
  }
}

bool VariantText(const QVariant& v, QString& out, const TFormatSettings& fs) {
  // An invalid variant counts as an empty text and is no error.
  if (!v.isValid()) {
    out.clear();
    return true;
  }
  // Has to run before VariantInteger, which would take a char or a bool as a number; here they
  // become a character and "True" or "False".
  switch (v.typeId()) {
    case QMetaType::QString: out = v.toString(); return true;
    case QMetaType::QByteArray: out = QString::fromUtf8(v.toByteArray()); return true;
    case QMetaType::QChar: out = QString(v.toChar()); return true;
    case QMetaType::Char: out = QString(QLatin1Char(v.value<char>())); return true;
    case QMetaType::Bool: out = v.toBool() ? QStringLiteral("True") : QStringLiteral("False"); return true;
    case QMetaType::Double:
    case QMetaType::Float: out = FloatToStr(v.toDouble(), fs); return true;
    default: break;
  }
  qint64 i;
  bool wide;
  if (VariantInteger(v, i, wide)) {
    out = v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong
              ? QString::number(v.toULongLong())
              : QString::number(i);
    return true;
  }
  if (v.canConvert<QString>()) {
    out = v.toString();
    return true;
  }
  return false;
}

// Marked noreturn, so callers need no return or break behind it.
[[noreturn]] void FormatInvalid(const QString& spec) {
  throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(spec));
}

// ---------------------------------------------------------------------------
// Text scanning (the original's date, time and number readers)
// ---------------------------------------------------------------------------

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

void ScanBlanks(const QString& s, int& pos) {
  while (pos < s.size() && IsBlank(s[pos])) ++pos;
}

bool ScanNumber(const QString& s, int& pos, int& number, int& length) {
  ScanBlanks(s, pos);
  int i = pos;
  int n = 0;
  // Stops once the value has reached 1000, which keeps it at four digits and far from overflow:
  // from "20240305" it takes 2024 and leaves "0305".
  while (i < s.size() && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9') && n < 1000) {
    n = n * 10 + (s[i].unicode() - '0');
    ++i;
  }
  // Without a digit the position has moved past the blanks only.
  if (i == pos) return false;
  // Leading zeros count here; ScanDate uses the length to tell a year "18" from "0018".
  length = i - pos;
  number = n;
  pos = i;
  return true;
}

bool ScanChar(const QString& s, int& pos, QChar c) {
  ScanBlanks(s, pos);
  if (pos < s.size() && s[pos] == c) {
    ++pos;
    return true;
  }
  return false;
}

bool ScanString(const QString& s, int& pos, const QString& word) {
  // An empty word would match everywhere, and an empty am marker in the settings would then make
  // every time a morning one.
  if (word.isEmpty()) return false;
  ScanBlanks(s, pos);
  if (QStringView(s).mid(pos).startsWith(word, Qt::CaseInsensitive)) {
    pos += word.size();
    return true;
  }
  return false;
}

enum TDateOrder { doMDY, doDMY, doYMD };

// The first d, m or y in the format decides the order: "yyyy-mm-dd" is year first. A format
// without these letters reads as month first.
TDateOrder GetDateOrder(const QString& format) {
  for (QChar c : format) {
    switch (c.toUpper().unicode()) {
      case 'D': return doDMY;
      case 'M': return doMDY;
      case 'Y': return doYMD;
      default: break;
    }
  }
  return doMDY;
}

bool ScanDate(const QString& s, int& pos, TDateTime& value, const TFormatSettings& fs) {
  const TDateOrder order = GetDateOrder(fs.ShortDateFormat);
  int n1, n2, n3, l1, l2, l3 = 0;
  int y, m, d;
  // Two numbers with the separator between them are the least that counts as a date; this is also
  // where a time such as "14:07" drops out.
  if (!(ScanNumber(s, pos, n1, l1) && ScanChar(s, pos, fs.DateSeparator) && ScanNumber(s, pos, n2, l2)))
    return false;
  if (ScanChar(s, pos, fs.DateSeparator)) {
    if (!ScanNumber(s, pos, n3, l3)) return false;
    switch (order) {
      case doMDY: y = n3; m = n1; d = n2; break;
      case doDMY: y = n3; m = n2; d = n1; break;
      default: y = n1; m = n2; d = n3; break;
    }
    const int yearLength = order == doYMD ? l1 : l3;
    // Only a year written with one or two digits gets a century, so "0018" stays the year 18.
    if (y <= 99 && yearLength <= 2) {
      // With a window of 50 and a clock in 2024 the base is 1974. The year 80 becomes 1980; 18
      // first becomes 1918, lies before the base and moves on to 2018.
      const int centuryBase = Clock().Now().date().year() - fs.TwoDigitYearCenturyWindow;
      y += centuryBase / 100 * 100;
      if (fs.TwoDigitYearCenturyWindow > 0 && y < centuryBase) y += 100;
    }
  } else {
    // A date of two parts takes the clock's year. With a year-first format its parts are read as
    // month and day.
    y = Clock().Now().date().year();
    if (order == doDMY) {
      d = n1;
      m = n2;
    } else {
      m = n1;
      d = n2;
    }
  }
  // One separator behind the full date is allowed, and blanks are passed, so that the caller can
  // test for the end of the text or go on with a time.
  ScanChar(s, pos, fs.DateSeparator);
  ScanBlanks(s, pos);
  // The ranges are checked here, including 29 February; on failure value stays unset.
  return TryEncodeDate(y, m, d, value);
}

bool ScanTime(const QString& s, int& pos, TDateTime& value, const TFormatSettings& fs) {
  // -1 stands for no am or pm seen yet. The marker may come before the time or after it, and is
  // looked for behind it only when none stood in front.
  int baseHour = -1;
  if (ScanString(s, pos, fs.TimeAMString) || ScanString(s, pos, QStringLiteral("AM")))
    baseHour = 0;
  else if (ScanString(s, pos, fs.TimePMString) || ScanString(s, pos, QStringLiteral("PM")))
    baseHour = 12;
  if (baseHour >= 0) ScanBlanks(s, pos);
  // Parts that are not written count as 0, so "14" alone is 14:00.
  int hour, len, minute = 0, second = 0, msec = 0;
  if (!ScanNumber(s, pos, hour, len)) return false;
  if (ScanChar(s, pos, fs.TimeSeparator)) {
    if (!ScanNumber(s, pos, minute, len)) return false;
    if (ScanChar(s, pos, fs.TimeSeparator)) {
      if (!ScanNumber(s, pos, second, len)) return false;
      // The digits are a plain number of milliseconds: 5 after the separator is 5 ms, and 500 is
      // half a second.
      if (ScanChar(s, pos, fs.DecimalSeparator))
        if (!ScanNumber(s, pos, msec, len)) return false;
    }
  }
  if (baseHour < 0) {
    if (ScanString(s, pos, fs.TimeAMString) || ScanString(s, pos, QStringLiteral("AM")))
      baseHour = 0;
    else if (ScanString(s, pos, fs.TimePMString) || ScanString(s, pos, QStringLiteral("PM")))
      baseHour = 12;
  }
  if (baseHour >= 0) {
    // With a marker only 1 to 12 are hours. 12 counts as 0 before the base is added, so 12 am is
    // 0:00, 12 pm is 12:00 and 3 pm is 15:00.
    if (hour == 0 || hour > 12) return false;
    if (hour == 12) hour = 0;
    hour += baseHour;
  }
  ScanBlanks(s, pos);
  return TryEncodeTime(hour, minute, second, msec, value);
}

// ---------------------------------------------------------------------------
// Date serials
// ---------------------------------------------------------------------------

// A serial's calendar day and time of day. The time is the absolute fraction
// (so -1.25 is 29-12-1899 06:00); a time that rounds up to midnight moves to
// the next day instead of reading as 24:00.
struct TDayTime {
  // Whole days from 30-12-1899, negative before it.
  qint64 Day = 0;
  // Milliseconds since midnight, from 0 to 86399999, also for a negative day.
  qint64 MSec = 0;
  bool Valid = false;
};

TDayTime SplitDateTime(TDateTime value) {
  TDayTime r;
  // Rejected before the conversion to an integer, which is undefined for infinities and NaN. The
  // limit lies at about 8200 years on either side of day 0.
  if (!std::isfinite(value) || std::fabs(value) > 3.0e6) return r;
  const double day = std::trunc(value);
  r.Day = qint64(day);
  r.MSec = std::llround(std::fabs(value - day) * double(kMSecsPerDay));
  // Rounding can reach a full day: 1.9999999999 has 86399999.99 ms, which rounds to 86400000 and
  // becomes day 2 at 0:00.
  if (r.MSec >= kMSecsPerDay) {
    r.MSec -= kMSecsPerDay;
    ++r.Day;
  }
  r.Valid = true;
  return r;
}

// Day and time back into a serial: before day 0 the time is subtracted.
TDateTime ComposeDateTime(qint64 day, qint64 msec) {
  const double time = double(msec) / double(kMSecsPerDay);
  // The reverse of SplitDateTime: day -1 at 06:00 is -1 - 0.25 = -1.25.
  return day < 0 ? double(day) - time : double(day) + time;
}

struct TDateParts {
  int Year = 0, Month = 0, Day = 0, DayOfWeek = 0;
  int Hour = 0, Minute = 0, Second = 0, MSec = 0;
};

TDateParts PartsOf(TDateTime value) {
  TDateParts p;
  const TDayTime dt = SplitDateTime(value);
  // An unusable serial leaves all parts 0; the month name code in AppendDateTime relies on month 0
  // for that case.
  if (!dt.Valid) return p;
  const QDate date = QDate::fromJulianDay(dt.Day + kJulianDayOfZero);
  p.Year = date.year();
  p.Month = date.month();
  p.Day = date.day();
  // Gives Sunday 1 to Saturday 7, the order of the day name lists: Sunday is 7 in Qt, 7 % 7 + 1 =
  // 1, and Monday becomes 2.
  p.DayOfWeek = date.dayOfWeek() % 7 + 1;  // Qt: Monday 1 .. Sunday 7
  p.Hour = int(dt.MSec / 3600000);
  p.Minute = int(dt.MSec / 60000 % 60);
  p.Second = int(dt.MSec / 1000 % 60);
  p.MSec = int(dt.MSec % 1000);
  return p;
}

// ---------------------------------------------------------------------------
// FormatDateTime
// ---------------------------------------------------------------------------

int RunLength(const QString& f, int i) {
  // Compares exact characters, so "Mm" is two runs. The result is at least 1, which keeps the
  // caller's loop moving.
  const QChar c = f[i];
  int n = 1;
  while (i + n < f.size() && f[i + n] == c) ++n;
  return n;
}

bool AtWord(const QString& f, int i, QLatin1StringView word) {
  return QStringView(f).mid(i).startsWith(word, Qt::CaseInsensitive);
}

// Walks through the format once and appends to out. A run of one letter is a field whose length
// picks the form; quoted text and unknown characters are copied.
void AppendDateTime(QString& out, const QString& f, const TDateParts& p, const TFormatSettings& fs,
                    int level) {
  auto nested = [&](const QString& format) {
    // The formats in the settings may themselves contain "c", "t" or "ddddd". The depth limit ends
    // a format that refers to itself.
    if (level < 2) AppendDateTime(out, format, p, fs, level + 1);
  };
  char lastToken = ' ';
  int i = 0;
  const int n = f.size();
  while (i < n) {
    const QChar starter = f[i];
    // Characters outside ASCII become 0 and are copied by the default branch.
    char token = starter.unicode() < 128 ? char(starter.toUpper().unicode()) : '\0';
    if (token >= 'A' && token <= 'Z') {
      // An "m" whose last preceding letter field was an hour means minutes, also across a ":". In
      // "dd-mm hh:mm" the first pair is the month and the second the minutes; storing N afterwards
      // makes a further "mm" a month again.
      if (token == 'M' && lastToken == 'H') token = 'N';
      lastToken = token;
    }
    switch (token) {
      case 'Y': {
        const int count = RunLength(f, i);
        i += count;
        // One or two letters give the last two digits of the year, three or more the whole year.
        out += count <= 2 ? ZeroPad(p.Year % 100, 2) : ZeroPad(p.Year, 4);
        break;
      }
      case 'M': {
        const int count = RunLength(f, i);
        i += count;
        // Runs of three and more give names. For month 0, the sign of an unusable date, nothing is
        // written.
        if (count <= 2)
          out += ZeroPad(p.Month, count);
        else if (p.Month >= 1)
          out += count == 3 ? fs.ShortMonthNames.value(p.Month - 1) : fs.LongMonthNames.value(p.Month - 1);
        break;
      }
      case 'D': {
        const int count = RunLength(f, i);
        i += count;
        switch (count) {
          case 1:
          case 2: out += ZeroPad(p.Day, count); break;
          case 3: out += fs.ShortDayNames.value(p.DayOfWeek - 1); break;
          case 4: out += fs.LongDayNames.value(p.DayOfWeek - 1); break;
          // Five letters stand for the short date format of the settings, and six or more for the
          // long one.
          case 5: nested(fs.ShortDateFormat); break;
          default: nested(fs.LongDateFormat); break;
        }
        break;
      }
      case 'H': {
        int count = RunLength(f, i);
        i += count;
        // A 12-hour clock when an am/pm marker follows before the next hour.
        bool use12 = false;
        bool quoted = false;
        // Looks ahead without moving i. Text between quotes is skipped, so an "a" in a quoted word
        // does not switch the clock.
        for (int j = i; j < n; ++j) {
          const QChar c = f[j];
          if ((c == QLatin1Char('a') || c == QLatin1Char('A')) && !quoted) {
            // The first unquoted "a" settles the matter, whether it starts a marker or not.
            use12 = AtWord(f, j, QLatin1StringView("am/pm")) || AtWord(f, j, QLatin1StringView("a/p")) ||
                    AtWord(f, j, QLatin1StringView("ampm"));
            break;
          }
          if ((c == QLatin1Char('h') || c == QLatin1Char('H')) && !quoted) break;
          if (c == QLatin1Char('\'') || c == QLatin1Char('"')) quoted = !quoted;
        }
        int hour = p.Hour;
        if (use12) {
          // Midnight and noon both show 12, and 15 shows 3.
          if (hour == 0)
            hour = 12;
          else if (hour > 12)
            hour -= 12;
        }
        out += ZeroPad(hour, std::min(count, 2));
        break;
      }
      case 'N': {
        const int count = RunLength(f, i);
        i += count;
        out += ZeroPad(p.Minute, std::min(count, 2));
        break;
      }
      case 'S': {
        const int count = RunLength(f, i);
        i += count;
        out += ZeroPad(p.Second, std::min(count, 2));
        break;
      }
      case 'Z': {
        const int count = RunLength(f, i);
        i += count;
        // Any run but a single "z" writes all three digits, so fixed-width
        // digit stamps ("yyymmddhhnnsszz") keep their length.
        out += ZeroPad(p.MSec, count == 1 ? 1 : 3);
        break;
      }
      case 'T': {
        const int count = RunLength(f, i);
        i += count;
        nested(count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat);
        break;
      }
      case 'C': {
        i += RunLength(f, i);
        nested(fs.ShortDateFormat);
        // At exactly midnight only the date is written.
        if (p.Hour != 0 || p.Minute != 0 || p.Second != 0 || p.MSec != 0) {
          out += QLatin1Char(' ');
          nested(fs.LongTimeFormat);
        }
        break;
      }
      case 'A': {
        if (AtWord(f, i, QLatin1StringView("am/pm"))) {
          // Copies the letters from the format itself, which keeps their case: "AM/PM" gives "PM"
          // and "am/pm" gives "pm".
          out += p.Hour >= 12 ? f.mid(i + 3, 2) : f.mid(i, 2);
          i += 5;
        } else if (AtWord(f, i, QLatin1StringView("a/p"))) {
          out += p.Hour >= 12 ? f[i + 2] : f[i];
          i += 3;
        } else if (AtWord(f, i, QLatin1StringView("ampm"))) {
          // This form takes its text from the settings, not from the format.
          out += p.Hour >= 12 ? fs.TimePMString : fs.TimeAMString;
          i += 4;
        } else {
          out += starter;
          ++i;
        }
        break;
      }
      default:
        if (starter == QLatin1Char('/')) {
          // A null separator in the settings writes nothing at all.
          if (!fs.DateSeparator.isNull()) out += fs.DateSeparator;
          ++i;
        } else if (starter == QLatin1Char(':')) {
          if (!fs.TimeSeparator.isNull()) out += fs.TimeSeparator;
          ++i;
        } else if (starter == QLatin1Char('\'') || starter == QLatin1Char('"')) {
          // A quote that is not closed runs to the end of the format; the min below keeps i inside
          // it.
          int j = i + 1;
          while (j < n && f[j] != starter) ++j;
          out += f.mid(i + 1, j - i - 1);
          i = std::min(j + 1, n);
        } else {
          out += starter;
          ++i;
        }
        break;
    }
  }
}

// ---------------------------------------------------------------------------
// FormatFloat
// ---------------------------------------------------------------------------

QStringList SplitSections(const QString& pattern) {
  // Splits at each ";" outside quotes. The quotes stay in the sections, because AnalyseSection and
  // RenderSection look for them again. There is at least one section, possibly empty.
  QStringList sections;
  QString current;
  QChar quote;
  for (QChar c : pattern) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      quote = c;
    } else if (c == QLatin1Char(';')) {
      sections << current;
      current.clear();
      continue;
    }
    current += c;
  }
  sections << current;
  return sections;
}

// What one section asks for. "#,##0.0#" has 4 integer placeholders with at least 1 digit, 2
// decimal placeholders with at least 1 digit, and thousands separators.
struct TSectionInfo {
  int IntPlaceholders = 0;
  int IntMinDigits = 0;  // placeholders from the first '0' before the point
  int DecPlaceholders = 0;
  int DecMinDigits = 0;  // up to the last '0' after the point
  bool Thousands = false;
  bool Scientific = false;
  int ExpDigits = 0;
};

// Counts before anything is written, since RenderSection has to know how many integer places
// follow the one it is at. Quoted characters are passed over.
TSectionInfo AnalyseSection(const QString& s) {
  TSectionInfo info;
  bool point = false;
  bool zeroSeen = false;
  QChar quote;
  for (int i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      quote = c;
    } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
      if (point) {
        ++info.DecPlaceholders;
        if (c == QLatin1Char('0')) info.DecMinDigits = info.DecPlaceholders;
      } else {
        ++info.IntPlaceholders;
        if (c == QLatin1Char('0')) zeroSeen = true;
        // After the first "0" each further integer placeholder asks for a digit, "#" included:
        // "0##" needs 3 digits and "##0" only 1.
        if (zeroSeen) ++info.IntMinDigits;
      }
    } else if (c == QLatin1Char('.')) {
      point = true;
    } else if (c == QLatin1Char(',')) {
      info.Thousands = true;
    } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < s.size() &&
               (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-'))) {
      // An "E" counts as an exponent only with a sign behind it. In "E+00" the two zeros set the
      // minimum of exponent digits, and the counting ends there.
      info.Scientific = true;
      int j = i + 2;
      while (j < s.size() && s[j] == QLatin1Char('0')) ++j;
      info.ExpDigits = j - i - 2;
      break;
    }
  }
  return info;
}

// Writes one section: integer digits (already padded to the minimum) flow
// into the placeholders from the right, surplus digits go to the first one.
QString RenderSection(const QString& s, const TSectionInfo& info, const QString& intText,
                      const QString& fracText, const QString& expText, const TFormatSettings& fs) {
  QString out;
  const int total = intText.size();
  int intSeen = 0;
  int decSeen = 0;
  bool point = false;
  QChar quote;
  // Digits are numbered from the right, 0 being the units. The separator follows the digits 3, 6
  // and so on, so it never stands at the end of the number.
  auto emitIntDigit = [&](int fromRight) {
    out += intText[total - 1 - fromRight];
    if (info.Thousands && fromRight > 0 && fromRight % 3 == 0 && !fs.ThousandSeparator.isNull())
      out += fs.ThousandSeparator;
  };
  for (int i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (!quote.isNull()) {
      if (c == quote)
        quote = QChar();
      else
        out += c;
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      quote = c;
    } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
      if (point) {
        // Optional decimals were cut from fracText before, so the last placeholders may have
        // nothing to write.
        if (decSeen < fracText.size()) out += fracText[decSeen];
        ++decSeen;
      } else {
        // The digit this placeholder stands for. With "#,##0" and 1234567 the first placeholder is
        // digit 3, so digits 6, 5 and 4 are written ahead of it. With 12 the first two
        // placeholders write nothing.
        const int fromRight = info.IntPlaceholders - 1 - intSeen;
        if (intSeen == 0)
          for (int r = total - 1; r > fromRight; --r) emitIntDigit(r);
        if (fromRight < total) emitIntDigit(fromRight);
        ++intSeen;
      }
    } else if (c == QLatin1Char('.')) {
      // The point appears only with decimals behind it: "0.##" writes 5 as "5". A second point in
      // the pattern is plain text.
      if (!point && !fracText.isEmpty()) out += fs.DecimalSeparator;
      if (point) out += c;
      point = true;
    } else if (c == QLatin1Char(',')) {
      // a flag, not output
    } else if (info.Scientific && (c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < s.size() &&
               (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-'))) {
      out += expText;
      // Passes the sign and the zeros of the exponent; the loop's own step passes the "E".
      i += 1 + info.ExpDigits;
    } else {
      out += c;
    }
  }
  // A pattern such as ".00" has no place for the integer part, so it is put in front: 12.5 gives
  // "12" before ".50".
  if (info.IntPlaceholders == 0 && total > 0) out.prepend(intText);
  return out;
}

// Expects the absolute value, as the sign is added by the caller. isZero reports whether the value
// is zero after rounding to what the section can show.
QString FormatSection(const QString& section, const TSectionInfo& info, double value, bool& isZero,
                      const TFormatSettings& fs) {
  QString intText, fracText, expText;
  if (info.Scientific) {
    // The integer placeholders decide how many digits stand before the point. With 12345,
    // "0.00E+00" gives 1.23E+04 and "00.0E+0" gives 12.3E+3.
    const int intCount = std::max(info.IntPlaceholders, 1);
    const int precision = std::clamp(intCount + info.DecPlaceholders, 1, kMaxPrecision);
    const TDecimal d = ToDecimal(value, precision, kAllDecimals);
    isZero = d.IsZero();
    QString digits = QString::fromLatin1(d.Digits.data(), qsizetype(d.Digits.size()));
    // Pads to the number of placeholders, which can be more than the capped precision, and gives
    // zero its digits.
    digits = digits.leftJustified(intCount + info.DecPlaceholders, QLatin1Char('0'));
    intText = digits.left(intCount);
    fracText = digits.mid(intCount);
    while (fracText.size() > info.DecMinDigits && fracText.endsWith(QLatin1Char('0'))) fracText.chop(1);
    const int exponent = isZero ? 0 : d.Exponent - intCount;
    // Looks for the "E" that has a sign behind it, as an earlier "e" may belong to plain text.
    // info.Scientific says there is one, and its case is taken over.
    int e = section.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive);
    while (e >= 0 && !(e + 1 < section.size() &&
                       (section[e + 1] == QLatin1Char('+') || section[e + 1] == QLatin1Char('-'))))
      e = section.indexOf(QLatin1Char('E'), e + 1, Qt::CaseInsensitive);
    expText = QString(section[e]);
    if (exponent < 0)
      expText += QLatin1Char('-');
    else if (section[e + 1] == QLatin1Char('+'))
      expText += QLatin1Char('+');
    expText += ZeroPad(std::abs(exponent), info.ExpDigits);
  } else {
    // Only the decimals limit the digits here; the 15-digit text of the value decides the
    // rounding.
    const TDecimal d = ToDecimal(value, kAllDecimals, info.DecPlaceholders, true);
    isZero = d.IsZero();
    for (int i = 0; i < d.Exponent; ++i)
      intText += QLatin1Char(i < int(d.Digits.size()) ? d.Digits[size_t(i)] : '0');
    // Below 1 there are no integer digits, and only a "0" in the pattern brings them in: 0.5 is
    // "0.5" with "0.##" but ".5" with "#.##".
    if (intText.size() < info.IntMinDigits)
      intText.prepend(QString(info.IntMinDigits - intText.size(), QLatin1Char('0')));
    for (int i = 0; i < info.DecPlaceholders; ++i) {
      const int index = d.Exponent + i;
      fracText += QLatin1Char(index >= 0 && index < int(d.Digits.size()) ? d.Digits[size_t(index)] : '0');
    }
    while (fracText.size() > info.DecMinDigits && fracText.endsWith(QLatin1Char('0'))) fracText.chop(1);
  }
  return RenderSection(section, info, intText, fracText, expText, fs);
}

// ---------------------------------------------------------------------------
// Integers
// ---------------------------------------------------------------------------

// The original's integer reader: leading blanks, a sign, decimal digits or
// hexadecimal after "$" / "0x"; nothing may follow.
bool ParseInteger(const QString& text, qint64& out, qint64 min, qint64 max, int hexBits) {
  int i = 0;
  const int n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  bool hex = false;
  if (i < n && text[i] == QLatin1Char('$')) {
    hex = true;
    ++i;
  } else if (i + 1 < n && text[i] == QLatin1Char('0') &&
             (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
    hex = true;
    i += 2;
  }
  // Refuses an empty text, and a sign or a hexadecimal prefix with nothing behind it.
  if (i >= n) return false;
  quint64 value = 0;
  // The largest magnitude allowed. For a negative number it is one more than the positive maximum,
  // and it is found through min + 1 because -min itself would overflow for 64 bits.
  const quint64 limit = hex ? (hexBits >= 64 ? std::numeric_limits<quint64>::max() : (quint64(1) << hexBits) - 1)
                            : (negative ? quint64(-(min + 1)) + 1 : quint64(max));
  for (; i < n; ++i) {
    const int c = text[i].unicode();
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    const quint64 base = hex ? 16 : 10;
    // Tests before multiplying, so value cannot overflow. With a limit of 2147483647 and 214748364
    // read so far, a 7 is accepted and an 8 refused.
    if (value > (limit - quint64(digit)) / base) return false;
    value = value * base + quint64(digit);
  }
  qint64 result;
  if (hex) {
    // "$FFFFFFFF" reads as -1 for a 32-bit integer, as the original.
    if (hexBits < 64 && value > quint64(max))
      result = qint64(value) - (qint64(1) << hexBits);
    else
      result = qint64(value);
    if (negative) result = -result;
  } else {
    // Negates in unsigned arithmetic, so the lowest 64-bit number also comes out without signed
    // overflow.
    result = negative ? qint64(0 - value) : qint64(value);
  }
  // Written on success only; the callers count on their own value staying as it was.
  out = result;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Format settings
// ---------------------------------------------------------------------------

TFormatSettings DutchFormatSettings() {
  // Starts from the defaults of TFormatSettings and replaces the names only. Month lists begin
  // with January and day lists with Sunday, matching the month and DayOfWeek numbers minus 1.
  TFormatSettings s;
  s.ShortMonthNames = {"jan", "feb", "mrt", "apr", "mei", "jun", "jul", "aug", "sep", "okt", "nov", "dec"};
  s.LongMonthNames = {"januari", "februari", "maart",     "april",   "mei",      "juni",
                      "juli",    "augustus", "september", "oktober", "november", "december"};
  s.ShortDayNames = {"zo", "ma", "di", "wo", "do", "vr", "za"};
  s.LongDayNames = {"zondag", "maandag", "dinsdag", "woensdag", "donderdag", "vrijdag", "zaterdag"};
  return s;
}

TFormatSettings EnglishFormatSettings() {
  TFormatSettings s;
  s.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  s.LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                      "July",    "August",   "September", "October", "November", "December"};
  s.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  s.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  // Besides the names only the am and pm markers are set; separators and formats keep the
  // defaults.
  s.TimeAMString = QStringLiteral("AM");
  s.TimePMString = QStringLiteral("PM");
  return s;
}

// Returns the object itself, so a change affects what is formatted or read with it from then on. A
// caller that needs other settings for one call makes a copy and passes that.
TFormatSettings& FormatSettings() {
  static TFormatSettings settings = DutchFormatSettings();
  return settings;
}

// ---------------------------------------------------------------------------
// Format
// ---------------------------------------------------------------------------

QString Format(const QString& format, const QVariantList& args, const TFormatSettings& settings) {
  // A field is "%", an optional argument index with ":", an optional "-", a width, a "." with a
  // precision, and a type letter. argIndex moves on with each argument taken, including those
  // taken for "*".
  QString out;
  int argIndex = 0;
  int i = 0;
  const int n = format.size();
  while (i < n) {
    const QChar c = format[i];
    if (c != QLatin1Char('%')) {
      out += c;
      ++i;
      continue;
    }
    const int start = i++;
    if (i < n && format[i] == QLatin1Char('%')) {
      // A doubled "%" writes one and takes no argument.
      out += c;
      ++i;
      continue;
    }
    auto specText = [&]() { return format.mid(start, std::min(i + 1, n) - start); };
    auto nextArg = [&]() -> const QVariant& {
      if (argIndex >= args.size())
        throw EConvertError(QStringLiteral("No argument for format '%1'").arg(specText()));
      return args[argIndex++];
    };
    // Digits or "*" (taken from the arguments); -1 when neither is there.
    auto readNumber = [&]() -> int {
      if (i < n && format[i] == QLatin1Char('*')) {
        ++i;
        qint64 v;
        bool wide;
        if (!VariantInteger(nextArg(), v, wide)) FormatInvalid(specText());
        return int(v);
      }
      int v = -1;
      while (i < n && format[i].isDigit() && format[i].unicode() < 128) {
        // The first digit replaces the -1 that means nothing was read; later digits shift the
        // number.
        v = (v < 0 ? 0 : v * 10) + (format[i].unicode() - '0');
        if (v > 100000) FormatInvalid(specText());
        ++i;
      }
      return v;
    };
    bool left = false;
    int width = readNumber();
    if (width >= 0 && i < n && format[i] == QLatin1Char(':')) {
      // The number was an argument index, counted from 0. Later fields go on from there: "%1:s %s"
      // takes the arguments 1 and 2.
      argIndex = width;
      ++i;
      width = -1;
    }
    if (width < 0) {
      if (i < n && format[i] == QLatin1Char('-')) {
        left = true;
        ++i;
      }
      width = readNumber();
    }
    int precision = -1;
    if (i < n && format[i] == QLatin1Char('.')) {
      ++i;
      // A "." without digits means precision 0, which differs from no precision at all, kept as
      // -1.
      precision = std::max(readNumber(), 0);
    }
    // The format ended before its type letter.
    if (i >= n) FormatInvalid(format.mid(start));
    const char type = format[i].unicode() < 128 ? char(format[i].toUpper().unicode()) : '\0';
    QString text;
    switch (type) {
      case 'D':
      case 'U':
      case 'X':
      case 'P': {
        const QVariant& arg = nextArg();
        qint64 v;
        bool wide;
        if (!VariantInteger(arg, v, wide)) FormatInvalid(specText());
        bool negative = false;
        if (type == 'D') {
          negative = v < 0;
          // The minus works on the unsigned value, so the lowest 64-bit number has a correct
          // magnitude as well.
          text = QString::number(negative ? -quint64(v) : quint64(v));
        } else {
          // A narrow argument is cut to 32 bits: -1 as an int gives "FFFFFFFF" with "%x", and as a
          // 64-bit number sixteen times "F".
          const quint64 u = wide ? quint64(v) : quint64(quint32(v));
          text = type == 'U' ? QString::number(u) : QString::number(u, 16).toUpper();
          if (type == 'P') precision = wide && u > 0xffffffffu ? 16 : 8;
        }
        // For integers the precision is a minimum of digits. The sign is added after the zeros, so
        // "%.3d" writes -5 as "-005".
        if (precision > text.size()) text.prepend(QString(precision - text.size(), QLatin1Char('0')));
        if (negative) text.prepend(QLatin1Char('-'));
        break;
      }
      case 'E':
      case 'F':
      case 'G':
      case 'N':
      case 'M': {
        double v;
        if (!VariantFloat(nextArg(), v)) FormatInvalid(specText());
        // Without a precision, E and G use 15 significant digits, F and N use 2 decimals, and M
        // uses the currency decimals of the settings.
        switch (type) {
          case 'E':
            text = FloatToStrF(v, ffExponent, precision < 0 ? 15 : precision, 3, settings);
            break;
          case 'G':
            text = FloatToStrF(v, ffGeneral, precision < 0 ? 15 : precision, 0, settings);
            break;
          case 'F':
            text = FloatToStrF(v, ffFixed, kMaxPrecision, precision < 0 ? 2 : precision, settings);
            break;
          case 'N':
            text = FloatToStrF(v, ffNumber, kMaxPrecision, precision < 0 ? 2 : precision, settings);
            break;
          default:
            text = FloatToStrF(v, ffCurrency, kMaxPrecision,
                               precision < 0 ? settings.CurrencyDecimals : precision, settings);
            break;
        }
        break;
      }
      case 'S': {
        if (!VariantText(nextArg(), text, settings)) FormatInvalid(specText());
        // For text the precision is a maximum: "%.3s" makes "abc" from "abcdef".
        if (precision >= 0 && precision < text.size()) text.truncate(precision);
        break;
      }
      default:
        FormatInvalid(specText());
    }
    ++i;
    // The width is a minimum, so a longer text is not cut. Padding goes in front unless a "-" was
    // given.
    if (width > text.size()) {
      const QString pad(width - text.size(), QLatin1Char(' '));
      text = left ? text + pad : pad + text;
    }
    out += text;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------

double RoundHalfAwayFromZero(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  // Rounds the decimal text: 1.005 to 2 decimals is "1005" with exponent 1, keeps 3 digits and
  // gives 1.01. Negative decimals round before the point, so 1250 with -2 gives 1300.
  const TDecimal d = ToDecimal(value, kAllDecimals, decimals, true);
  if (d.IsZero()) return 0.0;
  std::string s = (d.Negative ? "-0." : "0.") + d.Digits + "e" + std::to_string(d.Exponent);
  double result = 0;
  // Reads the digits back to the nearest double, independent of the system's locale.
  std::from_chars(s.data(), s.data() + s.size(), result);
  return result;
}

// A half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Since it starts
// from the floor, negative values need no branch of their own. The result has to fit in 64 bits.
qint64 BankersRound(double value) {
  const double lower = std::floor(value);
  const double diff = value - lower;
  double result = lower;
  if (diff > 0.5)
    result = lower + 1;
  else if (diff == 0.5)
    result = std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
  return qint64(result);
}

qint64 Trunc(double value) { return qint64(std::trunc(value)); }

// Keeps the sign: -1.25 gives -0.25.
double Frac(double value) { return value - std::trunc(value); }

// Fifteen digits hide the binary remainder, so 0.1 + 0.2 is written as 0.3.
QString FloatToStr(double value, const TFormatSettings& settings) {
  return FloatToStrF(value, ffGeneral, 15, 0, settings);
}

QString LongFloatToStr(long double value, int precision, const TFormatSettings& settings) {
  // Two more digits than the double versions allow. The value goes straight to DecimalText,
  // because ToDecimal takes a double and could lose digits.
  precision = std::clamp(precision, 1, kMaxPrecision + 2);
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  return GeneralLayout(DecimalText(value, precision), precision, 0, settings);
}

// The meaning of digits depends on the format: a minimum of exponent digits for the general and
// exponent formats, and the number of decimals for the others.
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& settings) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  precision = std::clamp(precision, 1, kMaxPrecision);
  switch (format) {
    case ffGeneral: return GeneralText(value, precision, std::clamp(digits, 0, 4), settings);
    case ffExponent: return ExponentFormText(value, precision, std::clamp(digits, 0, 4), settings);
    default: break;
  }
  digits = std::clamp(digits, 0, kMaxPrecision);
  const TDecimal d = ToDecimal(value, precision, digits, true);
  // Too many integer digits for the precision: the general format, as the original.
  if (d.Exponent > precision) return GeneralText(value, precision, 0, settings);
  // Every format that gets here except ffFixed has thousands separators.
  const QString number = FixedDigits(d, digits, format != ffFixed, settings);
  if (format == ffCurrency) return CurrencyText(number, d.Negative, settings);
  // The sign is read after rounding, so -0.001 with 2 decimals is written without a minus.
  return d.Negative ? QLatin1Char('-') + number : number;
}

// A pattern has up to three sections, for positive, negative and zero values. An empty or absent
// second or third section leaves the first one in charge.
QString FormatFloat(const QString& pattern, double value, const TFormatSettings& settings) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  if (pattern.isEmpty()) return FloatToStr(value, settings);
  const QStringList sections = SplitSections(pattern);
  auto section = [&](int index) -> QString {
    return index < sections.size() ? sections[index] : QString();
  };
  int chosen = 0;
  if (value < 0 && !section(1).isEmpty())
    chosen = 1;
  else if (value == 0 && !section(2).isEmpty())
    chosen = 2;
  QString text = section(chosen);
  TSectionInfo info = AnalyseSection(text);
  bool isZero = false;
  QString result = FormatSection(text, info, std::fabs(value), isZero, settings);
  // The value was not zero but rounds to it, so the zero section takes over: 0.001 with
  // "0.00;;nil" gives "nil".
  if (isZero && chosen != 2 && !section(2).isEmpty()) {
    text = section(2);
    info = AnalyseSection(text);
    return FormatSection(text, info, 0.0, isZero, settings);
  }
  // The positive section shows negative numbers with a minus sign; a value
  // that rounds to zero shows no sign.
  if (value < 0 && chosen == 0 && !isZero) result.prepend(QLatin1Char('-'));
  return result;
}

QString IntToStr(qint64 value) { return QString::number(value); }

// Accepts what ParseInteger accepts, so blanks in front are allowed and blanks behind are not.
int StrToInt(const QString& text) {
  int value;
  if (!TryStrToInt(text, value))
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return value;
}

bool TryStrToInt(const QString& text, int& value) {
  qint64 v;
  // The 32 bits let hexadecimal text fill a whole int, sign bit included.
  if (!ParseInteger(text, v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 32))
    return false;
  value = int(v);
  return true;
}

int StrToIntDef(const QString& text, int defaultValue) {
  int value;
  return TryStrToInt(text, value) ? value : defaultValue;
}

qint64 StrToInt64Def(const QString& text, qint64 defaultValue) {
  qint64 v;
  // With 64 bits, sixteen hexadecimal digits are allowed, and "$" followed by sixteen times "F" is
  // -1.
  return ParseInteger(text, v, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), 64)
             ? v
             : defaultValue;
}

namespace {

// Copies the number into plain ASCII with "." as decimal point, the form std::from_chars reads,
// and leaves out a leading "+", which that function does not accept. value is written on success
// only.
template <typename Float>
bool TryStrToFloatT(const QString& text, Float& value, const TFormatSettings& settings) {
  const QString s = text.trimmed();
  std::string ascii;
  int i = 0;
  const int n = s.size();
  if (i < n && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
    if (s[i] == QLatin1Char('-')) ascii += '-';
    ++i;
  }
  int mantissaDigits = 0;
  bool point = false;
  for (; i < n; ++i) {
    const QChar c = s[i];
    if (c.unicode() >= '0' && c.unicode() <= '9') {
      ascii += char(c.unicode());
      ++mantissaDigits;
    } else if (c == settings.DecimalSeparator && !point) {
      ascii += '.';
      // A second separator ends the mantissa, and the text is then refused as having a rest.
      // Thousands separators are not known here: with a decimal comma "1.234,5" fails at the
      // point.
      point = true;
    } else {
      break;
    }
  }
  // At least one digit is needed before or after the point, so "5," passes with a decimal comma
  // and "," alone does not.
  if (mantissaDigits == 0) return false;
  bool negativeExponent = false;
  if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
    ascii += 'e';
    ++i;
    if (i < n && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
      negativeExponent = s[i] == QLatin1Char('-');
      if (negativeExponent) ascii += '-';
      ++i;
    }
    int expDigits = 0;
    for (; i < n && s[i].unicode() >= '0' && s[i].unicode() <= '9'; ++i, ++expDigits)
      ascii += char(s[i].unicode());
    // An "e" without digits makes the whole text invalid.
    if (expDigits == 0) return false;
  }
  if (i != n) return false;
  Float v = 0;
  const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    // from_chars reports too large and too small with the same code; the sign of the exponent
    // tells them apart. "1e999" fails and "1e-999" reads as 0.
    if (!negativeExponent) return false;
    v = 0;  // underflow reads as zero
  } else if (res.ec != std::errc() || res.ptr != ascii.data() + ascii.size()) {
    return false;
  }
  value = v;
  return true;
}

}  // namespace

bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& settings) {
  return TryStrToFloatT(text, value, settings);
}

bool TryStrToFloat(const QString& text, long double& value, const TFormatSettings& settings) {
  return TryStrToFloatT(text, value, settings);
}

double StrToFloat(const QString& text, const TFormatSettings& settings) {
  double value;
  if (!TryStrToFloat(text, value, settings))
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
  return value;
}

double StrToFloatDef(const QString& text, double defaultValue, const TFormatSettings& settings) {
  double value;
  return TryStrToFloat(text, value, settings) ? value : defaultValue;
}

// ---------------------------------------------------------------------------
// Dates
// ---------------------------------------------------------------------------

bool IsLeapYear(int year) { return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // TryEncodeDate checks the month before it calls, so the 0 is for other callers.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& value) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return false;
  // Counts from 30-12-1899, so 1-1-1900 gives 2.
  value = double(QDate(year, month, day).toJulianDay() - kJulianDayOfZero);
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& value) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
      msec > 999)
    return false;
  // The sum is made in 64-bit milliseconds and divided once: 06:00 is 21600000 / 86400000 = 0.25.
  // Neither 24:00 nor a second 60 gets this far.
  value = double(((qint64(hour) * 60 + minute) * 60 + second) * 1000 + msec) / double(kMSecsPerDay);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime value;
  if (!TryEncodeDate(year, month, day, value))
    throw EConvertError(QStringLiteral("Invalid argument to date encode"));
  return value;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  TDateTime value;
  if (!TryEncodeTime(hour, minute, second, msec, value))
    throw EConvertError(QStringLiteral("Invalid argument to time encode"));
  return value;
}

// All parts are 0 for a serial that SplitDateTime refuses.
void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  const TDateParts p = PartsOf(value);
  year = p.Year;
  month = p.Month;
  day = p.Day;
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec) {
  const TDateParts p = PartsOf(value);
  hour = p.Hour;
  minute = p.Minute;
  second = p.Second;
  msec = p.MSec;
}

int DayOfWeek(TDateTime value) { return PartsOf(value).DayOfWeek; }

// Cutting towards zero is right before day 0 as well: -1.25 is 06:00 on day -1, where rounding
// down would give day -2.
TDateTime DateOf(TDateTime value) { return std::trunc(value); }

TDateTime TimeOf(TDateTime value) { return Frac(value); }

TDateTime IncDay(TDateTime value, int days) {
  // Keep the time of day when the date crosses day 0.
  const TDayTime dt = SplitDateTime(value);
  if (!dt.Valid) return value + days;
  // Adding 2 days to -1.25 gives day 1 at 06:00, which is 1.25; plain addition would give 0.75,
  // which is 18:00 on day 0.
  return ComposeDateTime(dt.Day + days, dt.MSec);
}

TDateTime Now() { return QDateTimeToDateTime(Clock().Now()); }

// Date() and Time() each read the clock anew. Where both are needed, take Now() once and split it,
// or midnight may fall between the two.
TDateTime Date() { return DateOf(Now()); }

TDateTime Time() { return Frac(Now()); }

QDateTime DateTimeToQDateTime(TDateTime value) {
  const TDayTime dt = SplitDateTime(value);
  if (!dt.Valid) return QDateTime();
  // The result is in local time, and the time of day is rounded to whole milliseconds.
  return QDateTime(QDate::fromJulianDay(dt.Day + kJulianDayOfZero), QTime::fromMSecsSinceStartOfDay(int(dt.MSec)));
}

TDateTime QDateTimeToDateTime(const QDateTime& value) {
  if (!value.isValid()) return 0;
  // Takes the date and time as the object shows them, without converting from its time zone.
  return ComposeDateTime(value.date().toJulianDay() - kJulianDayOfZero, value.time().msecsSinceStartOfDay());
}

QDate DateTimeToQDate(TDateTime value) {
  const TDayTime dt = SplitDateTime(value);
  if (!dt.Valid) return QDate();
  return QDate::fromJulianDay(dt.Day + kJulianDayOfZero);
}

TDateTime QDateToDateTime(const QDate& value) {
  if (!value.isValid()) return 0;
  return double(value.toJulianDay() - kJulianDayOfZero);
}

QString FormatDateTime(const QString& pattern, TDateTime value, const TFormatSettings& settings) {
  QString out;
  // An empty pattern counts as "c": the short date, and the time unless it is midnight.
  AppendDateTime(out, pattern.isEmpty() ? QStringLiteral("c") : pattern, PartsOf(value), settings, 0);
  return out;
}

QString DateToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime(QStringLiteral("ddddd"), value, settings);
}

QString TimeToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime(QStringLiteral("tt"), value, settings);
}

QString DateTimeToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime(QStringLiteral("c"), value, settings);
}

bool TryStrToDate(const QString& text, TDateTime& value, const TFormatSettings& settings) {
  int pos = 0;
  TDateTime v;
  // ScanDate is content with the start of a text; the test on the position refuses what is left
  // over, such as a time behind the date.
  if (!ScanDate(text, pos, v, settings) || pos < text.size()) return false;
  value = v;
  return true;
}

bool TryStrToTime(const QString& text, TDateTime& value, const TFormatSettings& settings) {
  int pos = 0;
  TDateTime v;
  if (!ScanTime(text, pos, v, settings) || pos < text.size()) return false;
  value = v;
  return true;
}

bool TryStrToDateTime(const QString& text, TDateTime& value, const TFormatSettings& settings) {
  int pos = 0;
  TDateTime date;
  // No date at the start: the whole text may still be a time, which then belongs to day 0.
  if (!ScanDate(text, pos, date, settings)) return TryStrToTime(text, value, settings);
  TDateTime time = 0;
  // A date alone is enough, but anything behind it has to be a complete time up to the end of the
  // text.
  if (pos < text.size() && !(ScanTime(text, pos, time, settings) && pos >= text.size())) return false;
  // Before day 0 the time is subtracted, as in ComposeDateTime.
  value = date < 0 ? date - time : date + time;
  return true;
}

TDateTime StrToDate(const QString& text, const TFormatSettings& settings) {
  TDateTime value;
  if (!TryStrToDate(text, value, settings))
    throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
  return value;
}

TDateTime StrToTime(const QString& text, const TFormatSettings& settings) {
  TDateTime value;
  if (!TryStrToTime(text, value, settings))
    throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
  return value;
}

TDateTime StrToDateTime(const QString& text, const TFormatSettings& settings) {
  TDateTime value;
  if (!TryStrToDateTime(text, value, settings))
    throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
  return value;
}

// ---------------------------------------------------------------------------
// Windows-1252
// ---------------------------------------------------------------------------

namespace {

// 0x80..0x9F; the five unassigned bytes map to the C1 control with their
// own number, as the platform's converter does, so every byte round-trips.
constexpr char16_t kWin1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

QByteArray EncodeWin1252(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    // In these ranges the byte and the character have the same number.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += char(c);
      continue;
    }
    // Stays "?" when none of the 32 entries matches.
    char mapped = '?';
    for (int b = 0; b < 32; ++b) {
      if (kWin1252High[b] == c) {
        mapped = char(0x80 + b);
        break;
      }
    }
    // A character outside the BMP becomes one '?', not two.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    out += mapped;
  }
  return out;
}

QString DecodeWin1252(const QByteArray& bytes) { return DecodeWin1252(bytes.constData(), bytes.size()); }

QString DecodeWin1252(const char* bytes, qsizetype size) {
  // Latin-1 widening is vectorised; only 0x80-0x9F differ and are put right after.
  QString out = QString::fromLatin1(bytes, size);
  char16_t* units = nullptr;
  for (qsizetype i = 0; i < size; ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80 || b >= 0xA0) continue;
    // data() gives the string a buffer of its own, so the pointer is fetched once, and only when a
    // byte has to change. Latin-1 gives one unit for each byte, so i serves for both.
    if (!units) units = reinterpret_cast<char16_t*>(out.data());
    units[i] = kWin1252High[b - 0x80];
  }
  return out;
}

// A character without a byte comes back as "?" and makes the texts differ; a "?" in the text
// itself does not.
bool FitsWin1252(const QString& text) { return DecodeWin1252(EncodeWin1252(text)) == text; }

QString DecodeUtf8OrWin1252(const QByteArray& bytes) {
  // UTF-8 has to be tried first, because the other reading accepts every byte and could not report
  // a mismatch. The bytes C3 A9 are read as one accented letter; an E9 followed by a plain letter
  // is not valid UTF-8, and the whole text is then read as Windows-1252.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(bytes);
  return decoder.hasError() ? DecodeWin1252(bytes) : text;
}
