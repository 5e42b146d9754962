#pragma once
// Free routines on texts, numbers, Boolean values and dates, the
// command-line reader and the text encodings used by the file routines.
// Positions in texts are 1-based, as everywhere in the program. None of the
// routines raises unless its comment says so.
#include <QByteArray>
#include <QChar>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <functional>

#include "uCompat.h"

class QIODevice;
class QObject;

// An event that hands over a text (error lines, progress texts).
using TNotifyTextEvent = std::function<void(QObject* Sender, const QString& AText)>;
// The same with a number.
using TNotifyTextEventExt = std::function<void(QObject* Sender, const QString& AText, int ANumber)>;

// --- Text encodings ----------------------------------------------------------

// A text encoding for files and streams: the bytes of a text, the text of
// some bytes, and the preamble (byte-order mark) written before the text.
class TEncoding {
 public:
  virtual ~TEncoding() = default;
  virtual QByteArray GetBytes(const QString& Text) const = 0;
  // Invalid byte sequences become U+FFFD; never raises.
  virtual QString GetString(const QByteArray& Bytes) const = 0;
  virtual QByteArray GetPreamble() const = 0;
  // The bytes of a file holding the text: the preamble, then the text.
  QByteArray Encode(const QString& Text) const { return GetPreamble() + GetBytes(Text); }

  // UTF-8 with its byte-order mark as preamble.
  static const TEncoding& UTF8();
  // Windows-1252, the original's ANSI code page.
  static const TEncoding& ANSI();
  // The platform's default: UTF-8 on this platform.
  static const TEncoding& Default();
};

class TUTF8Encoding : public TEncoding {
 public:
  QByteArray GetBytes(const QString& Text) const override;
  QString GetString(const QByteArray& Bytes) const override;
  QByteArray GetPreamble() const override;
};

// UTF-8 whose preamble is empty: text written with it carries no
// byte-order mark.
class TNoBOMUnicode : public TUTF8Encoding {
 public:
  QByteArray GetPreamble() const override { return QByteArray(); }
};

class TAnsiEncoding : public TEncoding {
 public:
  QByteArray GetBytes(const QString& Text) const override { return EncodeWin1252(Text); }
  QString GetString(const QByteArray& Bytes) const override { return DecodeWin1252(Bytes); }
  QByteArray GetPreamble() const override { return QByteArray(); }
};

// --- Texts -------------------------------------------------------------------

// The text unchanged when every character is below 128; otherwise every
// character of 128 or above written as "\u", its UTF-16 code in decimal and "G".
QString RtfEscapeUnicode(const QString& Text);
// Prefix + Value, or empty when Value is empty.
QString PrefixIfNotEmpty(const QString& Value, const QString& Prefix);
// Value + Suffix, or empty when Value is empty.
QString SuffixIfNotEmpty(const QString& Value, const QString& Suffix);
// Cuts the text to at most MaxLength characters (a negative length empties it).
void TruncateString(QString& Text, int MaxLength);
QString TruncatedString(const QString& Text, int MaxLength);
QChar UpperChar(QChar Char);
// A copy with Count characters removed from the 1-based Index; an Index
// outside the text or a Count of 0 or less leaves it unchanged.
QString DeleteStr(const QString& Text, int Index, int Count);
// Removes a leading UTF-8 byte-order mark read as three single characters
// ("ï»¿"), then a leading U+FEFF.
void RemoveUtf8Bom(QString& Text);
// Removes leading and trailing characters whose code is at most Limit's.
QString TrimCharsUpTo(const QString& Text, QChar Limit);
// Splits at the first "="; without "=" the whole text is the name.
void SplitNameValue(const QString& Text, QString& Name, QString& Value);
// Returns Count characters from the 1-based Index and removes exactly those
// characters from the text.
QString CutFromString(QString& Text, int Index, int Count);
QString ReplaceChar(const QString& Text, QChar Old, QChar New);
// Only A-Z become a-z (and back); every other character, accented letters
// included, stays as it is.
QString AsciiLowerCase(const QString& Text);
QString AsciiUpperCase(const QString& Text);
// How many characters of Text equal the one-character text Char (0 when
// Char is not exactly one character).
int CountChar(const QString& Char, const QString& Text);
// Every occurrence of Find replaced, case-sensitive, left to right; a
// replacement is never searched again. An empty Find changes nothing.
QString ReplaceAllText(const QString& Text, const QString& Find, const QString& Replacement);
// As ReplaceAllText; with IgnoreCase occurrences are found without regard to
// case and the rest of the text keeps its own.
QString ReplaceAllTextEx(const QString& Text, const QString& Find, const QString& Replacement,
                         bool IgnoreCase);
// The path with the native separator "/" appended unless it is empty or
// already ends with a separator.
QString WithTrailingBackslash(const QString& Path);
// The path without one trailing separator (the root "/" stays).
QString WithoutTrailingBackslash(const QString& Path);
// Count blanks; 0 or less gives the empty text.
QString SpaceString(int Count);
// Reads the whole stream from position 0 with the encoding (nullptr: the
// platform default). Never raises: a failure leaves Text empty and puts its
// message in Error. A missing stream gives two empty texts.
void StreamToString(QIODevice* Stream, QString& Error, const TEncoding* Encoding, QString& Text);
// The same, returning the text.
QString StreamToString(QIODevice* Stream, const TEncoding* Encoding, QString& Error);

// --- Numbers and their texts ----------------------------------------------------

// Not empty, "-" or a digit first, digits after it (so "-" alone passes).
bool IsIntegerText(const QString& Text);
// Not empty and digits only.
bool IsDigitsOnly(const QString& Text);
// "-" or a digit first, then digits, "." and "," with at most one of those.
bool IsFloatText(const QString& Text);
// "-" or a digit first, then digits and any number of ".".
bool IsPointFloatText(const QString& Text);
// "-" or a digit first, then digits and the settings' decimal separator.
bool IsFloatTextFmt(const QString& Text, const TFormatSettings& FormatSettings);
// The trimmed text as a decimal 32-bit integer; -1 when empty or invalid.
int StrToIntOrMinusOne(const QString& Text);
// The trimmed text as a decimal 32-bit integer; 0 when empty or invalid.
int StrToIntOrZero(const QString& Text);
// The text as a float with the program's settings, else with "." read as
// ",", else with "," read as "."; 0 when empty or all fail.
double StrToFloatAnySeparator(const QString& Text);
// The same read into 80 bits.
long double StrToLongFloatAnySeparator(const QString& Text);
// The text as a float with the given settings; 0 when invalid.
double StrToFloatOrZeroFmt(const QString& Text, const TFormatSettings& FormatSettings);
// The value with Decimals decimals ("%*.*f", width 12), trimmed, trailing
// zeros after the decimal separator and then the separator removed; "0"
// when nothing is left.
QString FloatToTrimmedStrFmt(int Decimals, const TFormatSettings& FormatSettings, double Value);
// The same with the program's settings, trimming after "." or ",".
QString FloatToTrimmedStr(int Decimals, double Value);
// The Dutch nine-digit eleven test (citizen service numbers): shorter texts
// get leading zeros; anything but nine digits fails. The empty text passes.
bool IsElevenProof(const QString& Text);

// The matches of Expression in Text in order, the search going on after each
// one; an empty match does not count. At most Limit matches (-1: all).
QList<QRegularExpressionMatch> NonEmptyMatches(const QRegularExpression& Expression, const QString& Text,
                                               int Limit = -1);

// --- Boolean values ----------------------------------------------------------------

int BooleanToInt(bool Value);
// True only for 1.
bool IntToBoolean(int Value);
// True for "J", "JA", "Y", "YES", "T", "TRUE", "1", "ON" in any case.
bool TextToBoolean(const QString& Text);
QString BooleanToJaNee(bool Value);
QString BooleanToYesNo(bool Value);
QString BooleanToTrueFalse(bool Value);
QString BooleanToOneZero(bool Value);

// --- Dates -------------------------------------------------------------------------

// "yyyymmddhhnnsszz" read in fixed widths (year 4, the rest 2 each, missing
// or unreadable parts 0); the empty text gives 0. Raises EConvertError when
// the date or time does not exist.
TDateTime CompactDigitsToDateTime(const QString& Text);
// Adds months (negative allowed); the day is lowered to the end of a shorter
// month and the time of day stays. Raises EConvertError outside years 1..9999.
TDateTime AddMonths(int Months, TDateTime Value);
// Three integers separated by single non-digit characters: day-month-year
// when the first is below 32, else year-month-day. False when a part is
// missing or the date does not exist.
bool TryParseDateText(const QString& Text, TDateTime& Date);

// --- Other ---------------------------------------------------------------------------

// -1, 0 or 1: dates as dates, numbers as numbers, otherwise by character
// code with runs of digits compared as numbers ("Stap 9" before "Stap 10").
// A text that is the beginning of the other compares as 0 when it is the
// first and 1 when it is the second, as the original did, so this is not a
// strict ordering: sort with a stable sort (std::stable_sort), not std::sort.
int CompareTextValues(const QString& Text1, const QString& Text2, const TFormatSettings& FormatSettings);
// A text with what it reads as (a date, a number) found once, for sorts
// that compare each text many times; compares as CompareTextValues.
struct TCompareTextKey {
  QString Text;
  bool IsDate = false;
  TDateTime Date = 0;
  bool IsNumber = false;
  double Number = 0;
};
TCompareTextKey CompareTextKey(const QString& Text, const TFormatSettings& FormatSettings);
int CompareTextValues(const TCompareTextKey& Key1, const TCompareTextKey& Key2);
// CompareTextValues of two list entries under the program's settings.
int ValueListSortCompare(const QStringList& List, int Index1, int Index2);
// A colour ($00BBGGRR, the original's layout) moved one step towards Target:
// each byte by a seventh of the difference, or the whole difference when
// that is under 7; the fourth byte is cleared.
quint32 FadeColorTowards(quint32 Color, quint32 Target);
// A 32-bit digest of a password text; the empty text gives 0.
int PasswordHash(const QString& Text);
// The sum of the UTF-16 codes of RtfEscapeUnicode(Text).
int CharCodeSum(const QString& Text);
// The value of the first program argument "name=value" whose name equals
// Name without regard to case; empty when there is none.
QString CommandLineValue(const QString& Name);
// The same over a given argument list (the first entry is the program).
QString CommandLineValue(const QString& Name, const QStringList& Arguments);
