/*
 * Collects helpers for text, numbers, dates, comparing and colours, nearly all of them plain
 * functions without state. The text tests look at characters only, and conversion is a separate
 * step through TryDecimalInt or TryStrToFloat, with a fixed fallback value where parsing fails.
 * Comparing builds on both: CompareTextKey classifies a text as date or number, and
 * CompareTextValues uses that before comparing characters. DeleteStr and CutFromString count
 * positions from 1, unlike QString.
 */
#include "qvlib.h"
#include "uTextRules.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QStringDecoder>
#include <cstdlib>

namespace {

// Limited to the ASCII digits, because callers compute a digit's value as its code minus '0';
// digits of other scripts would give wrong numbers.
bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// "-" or a digit first; every further character a digit or one of `others`.
bool IsNumberLike(const QString& text, QStringView others) {
  // A leading "+" is refused here, although TryDecimalInt accepts it.
  if (text.isEmpty() || !(text[0] == QLatin1Char('-') || IsDigit(text[0]))) return false;
  for (int i = 1; i < text.size(); ++i)
    if (!IsDigit(text[i]) && !others.contains(text[i])) return false;
  return true;
}

// A decimal 32-bit integer with an optional sign, nothing else.
bool TryDecimalInt(const QString& text, int& value) {
  int i = 0;
  const int n = text.size();
  bool negative = false;
  if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  // An empty text or a sign alone fails. On failure, value keeps what it held.
  if (i >= n) return false;
  qint64 v = 0;
  for (; i < n; ++i) {
    if (!IsDigit(text[i])) return false;
    v = v * 10 + (text[i].unicode() - '0');
    // Stopping here keeps v from overflowing on long digit strings. 2147483648 itself is let
    // through, because with a "-" it is the smallest int; without the sign the range check below
    // refuses it.
    if (v > qint64(1) << 31) return false;
  }
  if (negative) v = -v;
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  value = int(v);
  return true;
}

// The multipliers of PasswordHash. Any fixed pair works as long as digests
// are always made with the same one; the first is a large prime so the
// streams hardly ever cancel out, the second a small one.
constexpr quint32 kPasswordMultiplierA = 16777619u;
constexpr quint32 kPasswordMultiplierB = 65599u;

quint32 CodeSum(const QString& text) {
  quint32 sum = 0;
  for (QChar c : RtfEscapeUnicode(text)) sum += c.unicode();
  return sum;
}

// Day and time into a serial with the original's sign rule (before day 0
// the time is subtracted).
TDateTime ComposeDateAndTime(TDateTime date, TDateTime time) {
  // In a serial below 0 the fraction still counts forward from the start of the day: day -1 at
  // 06:00 is -1.25, not -0.75.
  return date < 0 ? date - time : date + time;
}

}  // namespace

// --- Text encodings ----------------------------------------------------------

QByteArray TUTF8Encoding::GetBytes(const QString& Text) const { return Text.toUtf8(); }

QString TUTF8Encoding::GetString(const QByteArray& Bytes) const {
  // Stateless decoding treats the bytes as a whole text, so a sequence cut off at the end is not
  // held back for a next call.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  return decoder.decode(Bytes);
}

QByteArray TUTF8Encoding::GetPreamble() const { return QByteArrayLiteral("\xEF\xBB\xBF"); }

const TEncoding& TEncoding::UTF8() {
  // Created on the first call and shared from then on, so callers may keep the reference but do
  // not own the object.
  static const TUTF8Encoding encoding;
  return encoding;
}

const TEncoding& TEncoding::ANSI() {
  static const TAnsiEncoding encoding;
  return encoding;
}

const TEncoding& TEncoding::Default() {
  // This is the encoding StreamToString falls back to when it is given none.
  static const TNoBOMUnicode encoding;
  return encoding;
}

// --- Texts -------------------------------------------------------------------

QString RtfEscapeUnicode(const QString& Text) {
  // Plain ASCII text, the common case, is returned without building a new string.
  bool plain = true;
  for (QChar c : Text)
    if (c.unicode() >= 128) {
      plain = false;
      break;
    }
  if (plain) return Text;
  QString out;
  out.reserve(Text.size() * 2);
  for (QChar c : Text) {
    if (c.unicode() < 128)
      out += c;
    else
      out += QStringLiteral("\\u") + QString::number(c.unicode()) + QLatin1Char('G');
  }
  return out;
}

QString PrefixIfNotEmpty(const QString& Value, const QString& Prefix) {
  return Value.isEmpty() ? QString() : Prefix + Value;
}

QString SuffixIfNotEmpty(const QString& Value, const QString& Suffix) {
  return Value.isEmpty() ? QString() : Value + Suffix;
}

void TruncateString(QString& Text, int MaxLength) {
  // A negative length empties the text.
  if (Text.size() > MaxLength) Text.truncate(std::max(MaxLength, 0));
}

QString TruncatedString(const QString& Text, int MaxLength) {
  QString s = Text;
  TruncateString(s, MaxLength);
  return s;
}

QChar UpperChar(QChar Char) { return Char.toUpper(); }

QString DeleteStr(const QString& Text, int Index, int Count) {
  // An index outside the text leaves it whole: DeleteStr("abcdef", 2, 3) gives "aef", but index 0
  // or 7 changes nothing. CutFromString treats an index below 1 differently.
  if (Index < 1 || Index > Text.size() || Count <= 0) return Text;
  QString s = Text;
  s.remove(Index - 1, std::min<qsizetype>(Count, s.size() - (Index - 1)));
  return s;
}

void RemoveUtf8Bom(QString& Text) {
  // The first test finds UTF-8 mark bytes that were decoded one by one into three characters, the
  // second a mark decoded properly. Both run, so a text starting with the one followed by the
  // other loses both.
  if (Text.startsWith(QString::fromUtf8("\u00EF\u00BB\u00BF"))) Text.remove(0, 3);
  if (Text.startsWith(QChar(0xFEFF))) Text.remove(0, 1);
}

QString TrimCharsUpTo(const QString& Text, QChar Limit) {
  // Limit itself is trimmed too: with a blank as Limit, control characters and blanks go from both
  // ends. A text made up of such characters gives an empty result, because the ends stop where
  // they meet.
  int start = 0;
  int end = Text.size();
  while (start < end && Text[start].unicode() <= Limit.unicode()) ++start;
  while (end > start && Text[end - 1].unicode() <= Limit.unicode()) --end;
  return Text.mid(start, end - start);
}

void SplitNameValue(const QString& Text, QString& Name, QString& Value) {
  // The first "=" decides, so "a=b=c" gives the name "a" and the value "b=c".
  const int p = Text.indexOf(QLatin1Char('='));
  if (p < 0) {
    Name = Text;
    Value.clear();
  } else {
    Name = Text.left(p);
    Value = Text.mid(p + 1);
  }
}

QString CutFromString(QString& Text, int Index, int Count) {
  // Positions before the text count from its start, as a copy does.
  const qsizetype start = std::max(Index, 1) - 1;
  // Index 0 or below acts as 1 without shortening Count: cutting 2 characters at index 0 from
  // "abcdef" returns "ab" and leaves "cdef".
  if (Count <= 0 || start >= Text.size()) return QString();
  const qsizetype length = std::min<qsizetype>(Count, Text.size() - start);
  const QString cut = Text.mid(start, length);
  Text.remove(start, length);
  return cut;
}

QStringList SplitCommaText(const QString& Text) {
  QStringList items;
  // As in the original, a NUL ends the text.
  const qsizetype nul = Text.indexOf(QChar(0));
  const qsizetype n = nul >= 0 ? nul : Text.size();
  auto blank = [&](qsizetype i) { return i < n && Text[i].unicode() >= 1 && Text[i].unicode() <= ' '; };
  qsizetype i = 0;
  while (blank(i)) ++i;
  // One item per round, then the blanks and at most one comma behind it. Blanks separate items as
  // well as commas do: a "b,c",,"d""e" gives the four items a, then b,c, then an empty one, then
  // d"e.
  while (i < n) {
    QString item;
    if (Text[i] == QLatin1Char('"')) {
      ++i;
      while (i < n) {
        if (Text[i] == QLatin1Char('"')) {
          // A doubled quote inside quotes stands for one quote; a single one closes the item. A
          // quote that is not closed runs to the end of the text.
          if (i + 1 < n && Text[i + 1] == QLatin1Char('"')) {
            item += QLatin1Char('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += Text[i++];
      }
    } else {
      const qsizetype start = i;
      while (i < n && Text[i].unicode() > ' ' && Text[i] != QLatin1Char(',')) ++i;
      item = Text.mid(start, i - start);
    }
    items.append(item);
    while (blank(i)) ++i;
    if (i < n && Text[i] == QLatin1Char(',')) {
      // The loop ends at n, so the empty item behind a final comma has to be added here: "a,"
      // gives "a" and an empty item.
      if (i + 1 == n) items.append(QString());
      do {
        ++i;
      } while (blank(i));
    }
  }
  return items;
}

QString ReplaceChar(const QString& Text, QChar Old, QChar New) {
  QString s = Text;
  s.replace(Old, New);
  return s;
}

QString AsciiLowerCase(const QString& Text) {
  QString s = Text;
  // Letters beyond ASCII, such as "É", stay as they are, unlike with QString::toLower.
  for (QChar& c : s)
    if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(c.unicode() + ('a' - 'A'));
  return s;
}

QString AsciiUpperCase(const QString& Text) {
  QString s = Text;
  for (QChar& c : s)
    if (c.unicode() >= 'a' && c.unicode() <= 'z') c = QChar(c.unicode() - ('a' - 'A'));
  return s;
}

int CountChar(const QString& Char, const QString& Text) {
  // Char must be exactly one UTF-16 unit; an empty or longer text counts as not found.
  if (Char.size() != 1) return 0;
  return int(Text.count(Char[0]));
}

QString ReplaceAllText(const QString& Text, const QString& Find, const QString& Replacement) {
  return ReplaceAllTextEx(Text, Find, Replacement, false);
}

QString ReplaceAllTextEx(const QString& Text, const QString& Find, const QString& Replacement,
                         bool IgnoreCase) {
  // An empty Find would match without moving forward and keep the loop running for ever.
  if (Find.isEmpty() || Text.isEmpty()) return Text;
  const Qt::CaseSensitivity cs = IgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
  QString out;
  qsizetype from = 0;
  for (;;) {
    const qsizetype p = Text.indexOf(Find, from, cs);
    if (p < 0) break;
    out += QStringView(Text).mid(from, p - from);
    out += Replacement;
    // The search goes on in the source text behind the match, so inserted text is not searched
    // again: replacing "a" by "aa" in "aba" gives "aabaa".
    from = p + Find.size();
  }
  out += QStringView(Text).mid(from);
  return out;
}

QString WithTrailingBackslash(const QString& Path) {
  // An empty path stays empty; adding a slash would turn it into the root directory.
  if (Path.isEmpty() || Path.endsWith(QLatin1Char('/')) || Path.endsWith(QLatin1Char('\\'))) return Path;
  return Path + QLatin1Char('/');
}

QString WithoutTrailingBackslash(const QString& Path) {
  // The length test keeps a lone "/" intact, since without its slash the root would become an
  // empty path.
  if (Path.size() > 1 && (Path.endsWith(QLatin1Char('/')) || Path.endsWith(QLatin1Char('\\'))))
    return Path.left(Path.size() - 1);
  return Path;
}

QString SpaceString(int Count) { return Count > 0 ? QString(Count, QLatin1Char(' ')) : QString(); }

void StreamToString(QIODevice* Stream, QString& Error, const TEncoding* Encoding, QString& Text) {
  Error.clear();
  Text.clear();
  // No stream counts as an empty text, not as an error.
  if (!Stream) return;
  if (!Stream->isOpen() || !Stream->isReadable()) {
    Error = QStringLiteral("Stream is not open for reading");
    return;
  }
  // A file or buffer is read from its beginning wherever it stood before. Sequential devices
  // cannot seek and are read from their current point.
  if (!Stream->isSequential() && !Stream->seek(0)) {
    Error = Stream->errorString();
    return;
  }
  const QByteArray bytes = Stream->readAll();
  const TEncoding& encoding = Encoding ? *Encoding : TEncoding::Default();
  Text = encoding.GetString(bytes);
}

QString StreamToString(QIODevice* Stream, const TEncoding* Encoding, QString& Error) {
  QString text;
  StreamToString(Stream, Error, Encoding, text);
  return text;
}

// --- Numbers and their texts ----------------------------------------------------

bool IsIntegerText(const QString& Text) { return IsNumberLike(Text, {}); }

bool IsDigitsOnly(const QString& Text) {
  if (Text.isEmpty()) return false;
  for (QChar c : Text)
    if (!IsDigit(c)) return false;
  return true;
}

bool IsFloatText(const QString& Text) {
  if (!IsNumberLike(Text, u".,")) return false;
  // At most one separator may occur: "12,5" passes, "1.234,5" does not.
  int separators = 0;
  for (int i = 1; i < Text.size(); ++i)
    if (Text[i] == QLatin1Char('.') || Text[i] == QLatin1Char(',')) ++separators;
  return separators <= 1;
}

bool IsPointFloatText(const QString& Text) { return IsNumberLike(Text, u"."); }

bool IsFloatTextFmt(const QString& Text, const TFormatSettings& FormatSettings) {
  const QChar separator = FormatSettings.DecimalSeparator;
  // The view points at the local variable, which is enough because it is used only during this
  // call.
  return IsNumberLike(Text, QStringView(&separator, 1));
}

int StrToIntOrMinusOne(const QString& Text) {
  int value;
  // The text "-1" gives the same result as an unreadable one, so a caller cannot tell them apart.
  return TryDecimalInt(Text.trimmed(), value) ? value : -1;
}

int StrToIntOrZero(const QString& Text) {
  int value;
  return TryDecimalInt(Text.trimmed(), value) ? value : 0;
}

namespace {

template <typename Float>
Float FloatAnySeparator(const QString& Text) {
  if (Text.isEmpty()) return 0;
  Float value;
  // The program's own settings get the first try; the comma and the point are forced only after
  // that fails. With a comma as separator, a "1.5" refused here is read as "1,5" in the next step.
  if (TryStrToFloat(Text, value)) return value;
  if (TryStrToFloat(ReplaceChar(Text, QLatin1Char('.'), QLatin1Char(',')), value)) return value;
  if (TryStrToFloat(ReplaceChar(Text, QLatin1Char(','), QLatin1Char('.')), value)) return value;
  return 0;
}

}  // namespace

double StrToFloatAnySeparator(const QString& Text) { return FloatAnySeparator<double>(Text); }

long double StrToLongFloatAnySeparator(const QString& Text) { return FloatAnySeparator<long double>(Text); }

double StrToFloatOrZeroFmt(const QString& Text, const TFormatSettings& FormatSettings) {
  double value;
  return TryStrToFloat(Text, value, FormatSettings) ? value : 0;
}

namespace {

QString TrimmedFloat(int Decimals, const TFormatSettings& settings, double value, QStringView separators) {
  // The stars take the width 12 and Decimals from the argument list; the padding of the width is
  // trimmed off again.
  QString s = Format(QStringLiteral("%*.*f"), {12, Decimals, value}, settings).trimmed();
  bool hasSeparator = false;
  for (QChar c : separators) hasSeparator = hasSeparator || s.contains(c);
  // With 0 decimals there is no separator and the zeros belong to the number: 100 must stay "100".
  if (hasSeparator)
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
  if (s.isEmpty()) return QStringLiteral("0");
  // Stripping zeros can leave the separator at the end, as in "3.00" to "3.".
  if (!s.isEmpty() && separators.contains(s.back())) s.chop(1);
  return s;
}

}  // namespace

QString FloatToTrimmedStrFmt(int Decimals, const TFormatSettings& FormatSettings, double Value) {
  const QChar separator = FormatSettings.DecimalSeparator;
  return TrimmedFloat(Decimals, FormatSettings, Value, QStringView(&separator, 1));
}

QString FloatToTrimmedStr(int Decimals, double Value) {
  return TrimmedFloat(Decimals, FormatSettings(), Value, u".,");
}

bool IsElevenProof(const QString& Text) {
  QString s = Text;
  // Shorter numbers are filled with zeros in front, so that the weights below line up with the
  // last digit.
  if (s.size() < 9) s.prepend(QString(9 - s.size(), QLatin1Char('0')));
  // A leading "-" passes the integer test but is no digit: the number fails
  // instead of raising a conversion error.
  if (s.size() != 9 || !IsDigitsOnly(s)) return false;
  int sum = 0;
  // The first eight digits weigh 9 down to 2, and the sum modulo 11 must equal the ninth. For
  // 111222333 the sum is 24 + 30 + 15 = 69, which leaves 3, so it passes. A remainder of 10
  // matches no digit and fails.
  for (int i = 0; i < 8; ++i) sum += (s[i].unicode() - '0') * (9 - i);
  return sum % 11 == s[8].unicode() - '0';
}

// --- Boolean values ----------------------------------------------------------------

int BooleanToInt(bool Value) { return Value ? 1 : 0; }

// Other non-zero values, such as -1, count as false.
bool IntToBoolean(int Value) { return Value == 1; }

bool TextToBoolean(const QString& Text) {
  static const QStringList trueWords = {"J", "JA", "Y", "YES", "T", "TRUE", "1", "ON"};
  // Case does not matter, but the whole text must match: " ja" with a blank is false.
  return trueWords.contains(Text.toUpper());
}

QString BooleanToJaNee(bool Value) { return Value ? QStringLiteral("ja") : QStringLiteral("nee"); }

QString BooleanToYesNo(bool Value) { return Value ? QStringLiteral("yes") : QStringLiteral("no"); }

QString BooleanToTrueFalse(bool Value) { return Value ? QStringLiteral("true") : QStringLiteral("false"); }

QString BooleanToOneZero(bool Value) { return Value ? QStringLiteral("1") : QStringLiteral("0"); }

// --- Dates -------------------------------------------------------------------------

TDateTime CompactDigitsToDateTime(const QString& Text) {
  if (Text.isEmpty()) return 0;
  // Parts behind the end of the text read as 0, so "20180305" gives midnight and "201803051407"
  // gives 14:07. A missing month or day also reads as 0 and goes to EncodeDate that way.
  auto part = [&](int index, int count) { return StrToIntOrZero(Text.mid(index, count)); };
  const TDateTime date = EncodeDate(part(0, 4), part(4, 2), part(6, 2));
  const TDateTime time = EncodeTime(part(8, 2), part(10, 2), part(12, 2), part(14, 2));
  return ComposeDateAndTime(date, time);
}

TDateTime AddMonths(int Months, TDateTime Value) {
  int year, month, day;
  DecodeDate(Value, year, month, day);
  // Division and remainder both round towards zero, so m lies between -10 and 23 and one
  // correction by 12 is enough. January 2018 with -14 months: y becomes 2017 and m -1, which turns
  // into November 2016.
  qint64 y = qint64(year) + Months / 12;
  int m = month + Months % 12;
  if (m > 12) {
    m -= 12;
    ++y;
  } else if (m < 1) {
    m += 12;
    --y;
  }
  // Checked before y is narrowed to int and used for the length of the month.
  if (y < 1 || y > 9999) throw EConvertError(QStringLiteral("Invalid argument to date encode"));
  // The day is held to the end of the new month: 31 January plus 1 month is 28 or 29 February.
  // Going back a month therefore need not return the starting date.
  const int d = std::min(day, DaysInMonth(int(y), m));
  int hour, minute, second, msec;
  DecodeTime(Value, hour, minute, second, msec);
  return ComposeDateAndTime(EncodeDate(int(y), m, d), EncodeTime(hour, minute, second, msec));
}

bool TryParseDateText(const QString& Text, TDateTime& Date) {
  int pos = 0;
  // Reads digits from pos and leaves pos on the first character that is not one; without digits it
  // returns an empty text, which TryDecimalInt refuses.
  auto leadingDigits = [&]() {
    const int start = pos;
    while (pos < Text.size() && IsDigit(Text[pos])) ++pos;
    return Text.mid(start, pos - start);
  };
  int first, second, third;
  if (!TryDecimalInt(leadingDigits(), first)) return false;
  ++pos;  // the separator, whatever it is
  // In a text such as "5" the step over the separator puts pos beyond the end, which means that no
  // second part follows.
  if (pos > Text.size() || !TryDecimalInt(leadingDigits(), second)) return false;
  ++pos;
  const QString rest = Text.mid(pos);
  // The rest must be a number to its last character, so a date followed by a time is refused.
  if (!IsIntegerText(rest) || !TryDecimalInt(rest, third)) return false;
  // A first number below 32 is taken as the day: "5-3-2018" is 5 March, "2018-03-05" starts with
  // the year. Short years are not completed, so "18-3-5" means 18 March of the year 5.
  const bool dayFirst = first < 32;
  TDateTime value;
  if (!TryEncodeDate(dayFirst ? third : first, second, dayFirst ? first : third, value)) return false;
  Date = value;
  return true;
}

// --- Other ---------------------------------------------------------------------------

TCompareTextKey CompareTextKey(const QString& Text, const TFormatSettings& FormatSettings) {
  // Holds the parsed forms of a text, so that a sort can prepare a key per line once instead of
  // parsing again at every comparison.
  TCompareTextKey key;
  key.Text = Text;
  key.IsDate = TryParseDateText(Text, key.Date);
  key.IsNumber = IsFloatTextFmt(Text, FormatSettings);
  if (key.IsNumber) key.Number = StrToFloatOrZeroFmt(Text, FormatSettings);
  return key;
}

int CompareTextValues(const TCompareTextKey& Key1, const TCompareTextKey& Key2) {
  const QString& Text1 = Key1.Text;
  const QString& Text2 = Key2.Text;
  if (Text1 == Text2) return 0;
  // Dates come before numbers because, with "." as decimal separator, "1.2.2018" also passes the
  // number test.
  if (Key1.IsDate && Key2.IsDate) return Key1.Date > Key2.Date ? 1 : -1;
  if (Key1.IsNumber && Key2.IsNumber) return Key1.Number > Key2.Number ? 1 : -1;
  const int n1 = Text1.size();
  const int n2 = Text2.size();
  for (int i = 0;; ++i) {
    if (i >= n1) return 0;  // the first text is a beginning of the second
    if (i >= n2) return 1;
    if (Text1[i] == Text2[i]) continue;
    if (i >= 1 && IsDigit(Text1[i]) && IsDigit(Text2[i])) {
      // The first difference may lie inside a number, so the comparison steps back to where the
      // digits begin; up to i both texts are the same, so one start serves both. For "a100" and
      // "a12" the difference is at the third character, but the runs compared are "100" and "12",
      // and the longer one is greater.
      int start = i;
      while (start > 0 && IsDigit(Text1[start - 1])) --start;
      auto run = [start](const QString& s) {
        int end = start;
        while (end < s.size() && IsDigit(s[end])) ++end;
        return s.mid(start, end - start);
      };
      const QString run1 = run(Text1);
      const QString run2 = run(Text2);
      if (run2.size() < run1.size()) return 1;
      if (run2.size() > run1.size()) return -1;
      // The runs now have equal length. One too large for an int gives -1 and drops through to the
      // character comparison, which puts runs of equal length in the same order.
      const int v1 = StrToIntOrMinusOne(run1);
      const int v2 = StrToIntOrMinusOne(run2);
      if (v1 > 0 && v2 > 0) return v2 < v1 ? 1 : -1;
    }
    return Text1[i] < Text2[i] ? -1 : 1;
  }
}

int CompareTextValues(const QString& Text1, const QString& Text2, const TFormatSettings& FormatSettings) {
  // Equal texts are settled before the cost of building two keys.
  if (Text1 == Text2) return 0;
  return CompareTextValues(CompareTextKey(Text1, FormatSettings), CompareTextKey(Text2, FormatSettings));
}

int ValueListSortCompare(const QStringList& List, int Index1, int Index2) {
  return CompareTextValues(List.at(Index1), List.at(Index2), FormatSettings());
}

QList<QRegularExpressionMatch> NonEmptyMatches(const QRegularExpression& Expression, const QString& Text,
                                               int Limit) {
  QList<QRegularExpressionMatch> matches;
  auto it = Expression.globalMatch(Text);
  // Limit counts the matches kept, not those found; a negative Limit means no limit, and 0 gives
  // an empty list.
  while (it.hasNext() && (Limit < 0 || matches.size() < Limit)) {
    QRegularExpressionMatch match = it.next();
    // Patterns such as "x*" also match between characters; those empty matches are passed over.
    if (match.capturedLength() > 0) matches.append(std::move(match));
  }
  return matches;
}

quint32 FadeColorTowards(quint32 Color, quint32 Target) {
  quint32 result = 0;
  // Handles the three lower bytes one by one; the top byte of the result is 0.
  for (int shift = 0; shift < 24; shift += 8) {
    int c = int((Color >> shift) & 0xff);
    const int t = int((Target >> shift) & 0xff);
    const int d = std::abs(c - t);
    // Moves a seventh of the distance, or the whole of it below 7, where the division would give 0
    // and the fade would stall short of its target. From 0 towards 100 the step is 14; from 95 it
    // is 5 and lands on 100. The step cannot overshoot, so c stays within a byte.
    const int step = d / 7 == 0 ? d : d / 7;
    c += c < t ? step : -step;
    result |= quint32(c) << shift;
  }
  return result;
}

int PasswordHash(const QString& Text) {
  QString a, b, c;
  for (int i = 0; i < Text.size(); ++i) {
    // Deals the characters out in turn: "abcd" gives b "ad", c "b" and a "c".
    switch ((i + 1) % 3) {
      case 0: a += Text[i]; break;
      case 1: b += Text[i]; break;
      default: c += Text[i]; break;
    }
  }
  // Unsigned arithmetic wraps around at 32 bits by definition, which signed numbers would not. The
  // cast may give a negative result.
  const quint32 digest = CodeSum(a) * kPasswordMultiplierA + CodeSum(b) * kPasswordMultiplierB + CodeSum(c);
  return int(digest);
}

int CharCodeSum(const QString& Text) { return int(CodeSum(Text)); }

QString CommandLineValue(const QString& Name) {
  // QCoreApplication::arguments() needs an application object, so before one exists the answer is
  // empty.
  if (!QCoreApplication::instance()) return QString();
  return CommandLineValue(Name, QCoreApplication::arguments());
}

QString CommandLineValue(const QString& Name, const QStringList& Arguments) {
  const QString wanted = Name.toLower();
  // Starts at 1 because entry 0 is the program itself.
  for (int i = 1; i < Arguments.size(); ++i) {
    const int p = Arguments[i].indexOf(QLatin1Char('='));
    if (p < 0) continue;
    // The first match wins and further "=" signs belong to the value: "path=a=b" gives "a=b". A
    // name given with an empty value looks the same as one not given.
    if (Arguments[i].left(p).toLower() == wanted) return Arguments[i].mid(p + 1);
  }
  return QString();
}
