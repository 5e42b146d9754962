/*
 * Checks the small text, number, boolean, date, comparison and colour helpers of qvlib.h against
 * literal expected results. Many tests run a table of cases through one or more helpers and stream
 * the input into the expectation, so that a failing row names itself in the output. The tests
 * share no fixture and do not depend on each other's order; where a decimal comma is needed they
 * change a local TFormatSettings and pass it in. Rows that pass FormatSettings() depend on the
 * program-wide decimal separator being a point.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "qvlib.h"
#include "uTextRules.h"

namespace {

TEST(QvlibTexts, SmallTextRoutines) {
  EXPECT_EQ(PrefixIfNotEmpty("", " "), "");
  EXPECT_EQ(PrefixIfNotEmpty("12", " "), " 12");
  EXPECT_EQ(SuffixIfNotEmpty("", ", "), "");
  EXPECT_EQ(SuffixIfNotEmpty("a", ", "), "a, ");
  EXPECT_EQ(TruncatedString("abcdef", 3), "abc");
  EXPECT_EQ(TruncatedString("ab", 3), "ab");
  // A negative length counts as zero. A bare QString::left(-1) would return the whole text
  // instead.
  EXPECT_EQ(TruncatedString("ab", -1), "");
  QString t = "abcdef";
  TruncateString(t, 4);
  EXPECT_EQ(t, "abcd");
  EXPECT_EQ(UpperChar(QChar(0xE9)), QChar(0xC9));
  // Positions count from 1: position 2 with count 3 removes "bcd". A count that runs past the end
  // removes what is there, and a position of 0 or one beyond the last character leaves the text as
  // it is.
  EXPECT_EQ(DeleteStr("abcdef", 2, 3), "aef");
  EXPECT_EQ(DeleteStr("abcdef", 5, 10), "abcd");
  EXPECT_EQ(DeleteStr("abc", 0, 1), "abc");
  EXPECT_EQ(DeleteStr("abc", 4, 1), "abc");
  // The second argument is the highest character code to strip from both ends. Tab, CR and LF lie
  // below the blank and go with it, while the blank between a and b is not at an end and stays.
  EXPECT_EQ(TrimCharsUpTo("\t\n a b\r\n", ' '), "a b");
  // '-' (45) has a higher code than the blank (32), so nothing is stripped here.
  EXPECT_EQ(TrimCharsUpTo("--a-", ' '), "--a-");
  EXPECT_EQ(TrimCharsUpTo("--a- ", '-'), "a");  // everything up to '-' goes, the blank included
  EXPECT_EQ(ReplaceChar("a.b.c", '.', ','), "a,b,c");
  EXPECT_EQ(CountChar(";", "a;b;;c"), 3);
  EXPECT_EQ(CountChar(";;", "a;b"), 0);
  EXPECT_EQ(SpaceString(3), "   ");
  EXPECT_EQ(SpaceString(0), "");
  EXPECT_EQ(SpaceString(-2), "");
}

TEST(QvlibTexts, SplitAndCut) {
  QString name, value;
  SplitNameValue("a=b=c", name, value);
  EXPECT_EQ(name, "a");
  EXPECT_EQ(value, "b=c");
  // Without '=' the whole text is the name. The value still holds "b=c" from the call before, so
  // this also shows that it is emptied.
  SplitNameValue("geen", name, value);
  EXPECT_EQ(name, "geen");
  EXPECT_EQ(value, "");
  QString s = "abcdef";
  // The helper both returns the piece and takes it out of its argument, so the checks on s below
  // depend on the order of these calls: "abcdef" becomes "aef", then "ae".
  EXPECT_EQ(CutFromString(s, 2, 3), "bcd");
  EXPECT_EQ(s, "aef");
  EXPECT_EQ(CutFromString(s, 3, 10), "f");
  EXPECT_EQ(s, "ae");
  EXPECT_EQ(CutFromString(s, 5, 1), "");
  EXPECT_EQ(s, "ae");
  s = "abc";
  EXPECT_EQ(CutFromString(s, 0, 2), "ab");  // what is returned is what is removed
  EXPECT_EQ(s, "c");
}

// Empty text gives no items at all, but a comma with nothing after it gives an empty last item.
// Blanks around a comma do not add items, and a quote that is left open takes the rest of the
// text.
TEST(QvlibTexts, SplitCommaTextAsTheOriginalStringLists) {
  const struct {
    const char* text;
    QStringList items;
  } cases[] = {
      {"", {}},
      {"a,b", {"a", "b"}},
      {"  a  b ,c", {"a", "b", "c"}},                      // blanks separate as commas do
      {"\"Postvak IN\",Adviezen", {"Postvak IN", "Adviezen"}},  // quotes group blanks
      {"\"zeg \"\"hoi\"\"\"", {"zeg \"hoi\""}},              // a doubled quote is one quote
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {"a, , b", {"a", "", "b"}},
      {"\"open", {"open"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommaText(QString::fromUtf8(c.text)), c.items) << c.text;
  // A NUL character ends the list. It is added as a QChar because a C string literal would already
  // stop there on its way into the QString.
  EXPECT_EQ(SplitCommaText(QString("a") + QChar(0) + "b"), QStringList{"a"});
}

TEST(QvlibTexts, RemoveUtf8BomStripsBothForms) {
  // The first three characters are the UTF-8 mark bytes EF BB BF, each read as a character of its
  // own; U+FEFF is the same mark decoded properly. One call has to remove the two when they follow
  // each other.
  QString s = QString::fromUtf8("\u00EF\u00BB\u00BF\uFEFFtekst");
  RemoveUtf8Bom(s);
  EXPECT_EQ(s, "tekst");
  s = QString::fromUtf8("\uFEFFx");
  RemoveUtf8Bom(s);
  EXPECT_EQ(s, "x");
  // The first of the three mark characters alone is ordinary text and must stay.
  s = "ï";
  RemoveUtf8Bom(s);
  EXPECT_EQ(s, "ï");
}

// The search goes on behind each replacement. "aaaa" with "aa" to "a" matches at the first and
// third character and gives "aa"; looking again at the result would shrink it to "a". An empty
// search text leaves the input unchanged.
TEST(QvlibTexts, ReplaceAllNeverRescansTheReplacement) {
  const struct {
    const char* Text;
    const char* Find;
    const char* Replacement;
    bool IgnoreCase;
    const char* Expected;
  } cases[] = {
      {"aaa", "a", "aa", false, "aaaaaa"},
      {"abAB", "ab", "x", false, "xAB"},
      {"abAB", "ab", "x", true, "xx"},
      {"Een Twee een", "EEN", "drie", true, "drie Twee drie"},
      {"aaaa", "aa", "a", false, "aa"},
      {"abc", "", "x", false, "abc"},
      {"", "a", "x", false, ""},
      {"[br][br]", "[br]", "\r\n", false, "\r\n\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReplaceAllTextEx(c.Text, c.Find, c.Replacement, c.IgnoreCase), c.Expected) << c.Text;
  EXPECT_EQ(ReplaceAllText("x.y.z", ".", ".."), "x..y..z");
}

TEST(QvlibTexts, RtfEscapeAndCodeSums) {
  EXPECT_EQ(RtfEscapeUnicode("plain"), "plain");
  EXPECT_EQ(RtfEscapeUnicode(QString::fromUtf8("caf\u00E9 \u20AC")), "caf\\u233G \\u8364G");
  // The highest 16-bit code is written unsigned, as 65535 and not as -1.
  EXPECT_EQ(RtfEscapeUnicode(QString(QChar(0xFFFF))), "\\u65535G");
  EXPECT_EQ(CharCodeSum("AB"), 65 + 66);
  EXPECT_EQ(CharCodeSum(QString::fromUtf8("\u00E9")), int('\\') + 'u' + '2' + '3' + '3' + 'G');
}

// Adding a separator happens at most once, and empty text stays empty because a lone slash would
// mean the root directory. For the same reason removing one leaves "/" alone.
TEST(QvlibTexts, TrailingSeparatorUsesTheNativeSlash) {
  EXPECT_EQ(WithTrailingBackslash("/data/modellen"), "/data/modellen/");
  EXPECT_EQ(WithTrailingBackslash("/data/modellen/"), "/data/modellen/");
  EXPECT_EQ(WithTrailingBackslash(""), "");
  EXPECT_EQ(WithoutTrailingBackslash("/data/modellen/"), "/data/modellen");
  EXPECT_EQ(WithoutTrailingBackslash("/data/modellen"), "/data/modellen");
  EXPECT_EQ(WithoutTrailingBackslash("/"), "/");
}

TEST(QvlibTexts, StreamToStringReadsFromTheStartAndReportsInsteadOfRaising) {
  QByteArray bytes = QString::fromUtf8("r\u00E9gel").toUtf8();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  // Offset 3 is the g, behind the one byte of r and the two bytes of the accented e. The full text
  // below can only come out if the helper goes back to the start.
  buffer.seek(3);
  QString error, text;
  StreamToString(&buffer, error, nullptr, text);
  EXPECT_EQ(text, QString::fromUtf8("r\u00E9gel"));
  EXPECT_EQ(error, "");

  QByteArray ansi("caf\xE9");
  QBuffer ansiBuffer(&ansi);
  ansiBuffer.open(QIODevice::ReadOnly);
  // Byte E9 on its own is not valid UTF-8, so this result depends on the encoding that is passed
  // in.
  EXPECT_EQ(StreamToString(&ansiBuffer, &TEncoding::ANSI(), error), QString::fromUtf8("caf\u00E9"));

  QBuffer closed;
  text = "oud";
  // A device that was not opened cannot be read: the old text is cleared and the reason ends up in
  // error, without an exception.
  StreamToString(&closed, error, nullptr, text);
  EXPECT_EQ(text, "");
  EXPECT_FALSE(error.isEmpty());

  // No stream at all counts as empty input, not as a failure. The message of the previous call
  // must be gone as well, since callers tell success by an empty error.
  StreamToString(nullptr, error, nullptr, text);
  EXPECT_EQ(error, "");
  EXPECT_EQ(text, "");
}

TEST(QvlibTexts, NoBomEncodingWritesNoMark) {
  const TNoBOMUnicode noBom;
  EXPECT_EQ(noBom.GetPreamble(), QByteArray());
  EXPECT_EQ(noBom.Encode(QString::fromUtf8("\u20AC")), QByteArray("\xE2\x82\xAC"));
  // The literal is split because a hex escape takes every hex digit that follows: "\xBFa" would be
  // read as one escape that is too large for a char.
  EXPECT_EQ(TEncoding::UTF8().Encode("a"), QByteArray("\xEF\xBB\xBF" "a"));
  EXPECT_EQ(noBom.GetString(QByteArray("\xE2\x82\xAC")), QString::fromUtf8("\u20AC"));
  // Code that only knows the base class must get the empty preamble too, so GetPreamble has to be
  // dispatched virtually.
  const TEncoding& asBase = noBom;
  EXPECT_TRUE(asBase.GetPreamble().isEmpty());
}

// ---------------------------------------------------------------------------

TEST(QvlibNumbers, TextTests) {
  // These helpers look at the form of the text and do not convert it, which is why a lone "-"
  // passes all but the digits test. IsFloatText takes a point or a comma, but one in total; the
  // point-only tests accept several points and no comma. Surrounding blanks, an exponent and a
  // leading separator fail everywhere.
  const struct {
    const char* Text;
    bool Integer, Digits, Float, PointFloat, FloatFmt;
  } cases[] = {
      {"", false, false, false, false, false},
      {"12", true, true, true, true, true},
      {"-", true, false, true, true, true},
      {"-12", true, false, true, true, true},
      {"1.5", false, false, true, true, true},
      {"1,5", false, false, true, false, false},
      {"1.5.6", false, false, false, true, true},
      {"1.5,6", false, false, false, false, false},
      {".5", false, false, false, false, false},
      {" 1", false, false, false, false, false},
      {"1 ", false, false, false, false, false},
      {"1e5", false, false, false, false, false},
      {"1-2", false, false, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsIntegerText(c.Text), c.Integer) << c.Text;
    EXPECT_EQ(IsDigitsOnly(c.Text), c.Digits) << c.Text;
    EXPECT_EQ(IsFloatText(c.Text), c.Float) << c.Text;
    EXPECT_EQ(IsPointFloatText(c.Text), c.PointFloat) << c.Text;
    EXPECT_EQ(IsFloatTextFmt(c.Text, FormatSettings()), c.FloatFmt) << c.Text;
  }
  TFormatSettings comma = DutchFormatSettings();
  comma.DecimalSeparator = ',';
  EXPECT_TRUE(IsFloatTextFmt("1,5", comma));
  EXPECT_FALSE(IsFloatTextFmt("1.5", comma));
}

TEST(QvlibNumbers, IntegerReadersWithTheirInvalidValues) {
  // Blanks, tabs and line ends around the number are ignored. Anything else that is not a plain
  // decimal number gives the fallback, including 2147483648, which is one more than an int holds.
  // With the first reader a real "-1" cannot be told from invalid input.
  const struct {
    const char* Text;
    int OrMinusOne, OrZero;
  } cases[] = {
      {" 12 ", 12, 12},  {"", -1, 0},         {"abc", -1, 0},  {"-1", -1, -1},       {"+5", 5, 5},
      {"$FF", -1, 0},    {"1.0", -1, 0},      {"12a", -1, 0},  {"2147483647", 2147483647, 2147483647},
      {"2147483648", -1, 0}, {"-2147483648", std::numeric_limits<int>::min(), std::numeric_limits<int>::min()},
      {"\t7\n", 7, 7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrToIntOrMinusOne(c.Text), c.OrMinusOne) << c.Text;
    EXPECT_EQ(StrToIntOrZero(c.Text), c.OrZero) << c.Text;
  }
}

TEST(QvlibNumbers, FloatReaders) {
  // Point and comma both work as the decimal separator, but not together: "1.000,5" gives 0 and is
  // not read as a thousand and a half.
  const struct {
    const char* Text;
    double Value;
  } cases[] = {
      {"1.5", 1.5}, {"1,5", 1.5}, {" 2.25 ", 2.25}, {"-0,5", -0.5}, {"", 0}, {"abc", 0}, {"1.000,5", 0}, {"1e3", 1000},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(StrToFloatAnySeparator(c.Text), c.Value) << c.Text;
  TFormatSettings comma = DutchFormatSettings();
  comma.DecimalSeparator = ',';
  EXPECT_DOUBLE_EQ(StrToFloatOrZeroFmt("1,5", comma), 1.5);
  // With a comma as separator the point makes the text invalid; it is not skipped as a thousands
  // mark, which would give 15.
  EXPECT_DOUBLE_EQ(StrToFloatOrZeroFmt("1.5", comma), 0);
  EXPECT_DOUBLE_EQ(StrToFloatOrZeroFmt("x", FormatSettings()), 0);
}

TEST(QvlibNumbers, TrimmedFloatTexts) {
  // Halves round away from zero as they read in decimals: 2.675 is stored slightly below that
  // value and must still give 2.68, and 2.5 gives 3 where rounding to even would give 2. A small
  // negative value that rounds to zero loses its minus sign, and large values get no exponent.
  const struct {
    int Decimals;
    double Value;
    const char* Expected;
  } cases[] = {
      {2, 3.10, "3.1"},  {2, 3, "3"},       {2, 0.004, "0"},     {2, 0.005, "0.01"}, {2, 2.675, "2.68"},
      {0, 100, "100"},   {0, 2.5, "3"},     {3, -1.5, "-1.5"},   {2, 1000, "1000"},  {5, 1234567, "1234567"},
      {5, 0.000001, "0"}, {2, -0.001, "0"}, {2, 1e13, "10000000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToTrimmedStr(c.Decimals, c.Value), c.Expected) << c.Value;
  TFormatSettings comma = DutchFormatSettings();
  comma.DecimalSeparator = ',';
  EXPECT_EQ(FloatToTrimmedStrFmt(2, comma, 3.10), "3,1");
  // Only zeros behind the separator are trimmed; the zero of 40 belongs to the number.
  EXPECT_EQ(FloatToTrimmedStrFmt(2, comma, 40), "40");
  EXPECT_EQ(FloatToTrimmedStrFmt(1, FormatSettings(), 40), "40");
}

TEST(QvlibNumbers, ElevenProof) {
  // The digits weigh 9 down to 2 and the last one -1, and the sum must divide by 11. For 111222333
  // that is 69 - 3 = 66 = 6 x 11; with a final 4 it is 65 and fails. Empty text passes, so a
  // caller that requires a number must test for that itself.
  const struct {
    const char* Text;
    bool Ok;
  } cases[] = {
      {"111222333", true},  {"123456782", true},  {"111222334", false}, {"11222333", false},
      {"", true},           {"1234567820", false}, {"-12345678", false}, {"-", false},
      {"12345678a", false}, {" 11222333", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsElevenProof(c.Text), c.Ok) << c.Text;
  // Eight digits are padded with one leading zero: 0 + 73 checks as 073.
  EXPECT_TRUE(IsElevenProof("12345672"));
  EXPECT_TRUE(IsElevenProof("012345672"));
  // The first eight positions of 012345674 add up to 112, so a final 2 gives 110 = 10 x 11 and a
  // final 4 gives 108, which does not divide.
  EXPECT_FALSE(IsElevenProof("12345674"));
}

// ---------------------------------------------------------------------------

TEST(QvlibBooleans, WordsAndTexts) {
  for (const char* yes : {"ja", "Yes", "on", "1", "J", "y", "T", "TRUE", "true", "JA"})
    EXPECT_TRUE(TextToBoolean(yes)) << yes;
  // The text is not trimmed, so " ja" is false, and an unknown word is false rather than an error.
  for (const char* no : {"nee", "", "2", "no", "false", " ja", "waar"}) EXPECT_FALSE(TextToBoolean(no)) << no;
  EXPECT_EQ(BooleanToInt(true), 1);
  EXPECT_EQ(BooleanToInt(false), 0);
  EXPECT_TRUE(IntToBoolean(1));
  // Only 1 is true, unlike the C++ conversion, where each value other than zero is.
  EXPECT_FALSE(IntToBoolean(2));
  EXPECT_FALSE(IntToBoolean(-1));
  EXPECT_EQ(BooleanToJaNee(true) + BooleanToJaNee(false), "janee");
  EXPECT_EQ(BooleanToYesNo(true) + BooleanToYesNo(false), "yesno");
  EXPECT_EQ(BooleanToTrueFalse(true) + BooleanToTrueFalse(false), "truefalse");
  EXPECT_EQ(BooleanToOneZero(true) + BooleanToOneZero(false), "10");
}

// ---------------------------------------------------------------------------

TEST(QvlibDates, CompactDigits) {
  EXPECT_EQ(CompactDigitsToDateTime(""), 0);
  EXPECT_EQ(CompactDigitsToDateTime("20180305"), EncodeDate(2018, 3, 5));
  // The two digits after the seconds are passed on as milliseconds: 45 means 45 ms, not 450.
  EXPECT_DOUBLE_EQ(CompactDigitsToDateTime("2018030514070945"),
                   EncodeDate(2018, 3, 5) + EncodeTime(14, 7, 9, 45));
  // Day 0 is 30 December 1899. Before it the fraction still counts away from zero, so 06:00 on day
  // -1 is -1 - 0.25 and not -0.75.
  EXPECT_DOUBLE_EQ(CompactDigitsToDateTime("18991229060000"), -1.25);
  EXPECT_THROW(CompactDigitsToDateTime("20180231"), EConvertError);
  EXPECT_THROW(CompactDigitsToDateTime("2018"), EConvertError);  // month 0
}

TEST(QvlibDates, AddMonthsKeepsTimeAndClampsTheDay) {
  // The day is only lowered when the target month is too short: 31 January gives 28 or 29
  // February, but 30 November gives 30 December and not the month's last day.
  const struct {
    int Months;
    int Y, M, D;
    int EY, EM, ED;
  } cases[] = {
      {1, 2018, 1, 31, 2018, 2, 28},   {-1, 2018, 1, 15, 2017, 12, 15}, {1, 2020, 1, 31, 2020, 2, 29},
      {12, 2018, 3, 5, 2019, 3, 5},    {-13, 2018, 1, 31, 2016, 12, 31}, {25, 2018, 11, 30, 2020, 12, 30},
      {0, 2018, 3, 5, 2018, 3, 5},     {-24, 2020, 2, 29, 2018, 2, 28},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AddMonths(c.Months, EncodeDate(c.Y, c.M, c.D)), EncodeDate(c.EY, c.EM, c.ED))
        << c.Months << " " << c.Y << "-" << c.M << "-" << c.D;
  const TDateTime withTime = EncodeDate(2018, 1, 31) + 0.75;
  EXPECT_DOUBLE_EQ(AddMonths(1, withTime), EncodeDate(2018, 2, 28) + 0.75);
  EXPECT_DOUBLE_EQ(AddMonths(-1, 0.25), EncodeDate(1899, 11, 30) - 0.25);  // before day 0 the time is subtracted
  // The result would fall in year 10000, outside the range of dates, and raises instead of
  // wrapping.
  EXPECT_THROW(AddMonths(1, EncodeDate(9999, 12, 1)), EConvertError);
}

TEST(QvlibDates, ParseDateTextInEitherOrder) {
  const struct {
    const char* Text;
    bool Ok;
    int Y, M, D;
  } cases[] = {
      {"31-12-2018", true, 2018, 12, 31}, {"2018/12/31", true, 2018, 12, 31}, {"31.12.2018", true, 2018, 12, 31},
      {"5 3 2018", true, 2018, 3, 5},      {"32-1-2018", false, 0, 0, 0},      {"31-2-2018", false, 0, 0, 0},
      {"31-12", false, 0, 0, 0},           {"", false, 0, 0, 0},               {"a-1-2018", false, 0, 0, 0},
      {"31--12-2018", false, 0, 0, 0},     {"31-12-2018 10:00", false, 0, 0, 0}, {"31-12--", false, 0, 0, 0},
      {"1-1-1", true, 1, 1, 1},
  };
  for (const auto& c : cases) {
    // A value that no row expects, so that a failed parse can be seen to leave the caller's
    // variable untouched.
    TDateTime d = -7;
    EXPECT_EQ(TryParseDateText(c.Text, d), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_EQ(d, EncodeDate(c.Y, c.M, c.D)) << c.Text;
    } else {
      EXPECT_EQ(d, -7) << c.Text;
    }
  }
}

// ---------------------------------------------------------------------------

TEST(QvlibCompare, CompareTextValues) {
  // Two numbers or two dates compare by value: as texts, "1-2-2018" would come before "31-1-2018".
  // Otherwise the first difference decides, and digits found there behind a common start compare
  // as numbers, so "a9" comes before "a10".
  const struct {
    const char* A;
    const char* B;
    int Expected;
  } cases[] = {
      {"a9", "a10", -1},
      {"a10", "a9", 1},
      {"Stap 9", "Stap 10", -1},
      {"Stap 12", "Stap 11", 1},
      {"abc", "abcd", 0},
      {"abcd", "abc", 1},
      {"abc", "abc", 0},
      {"abc", "abd", -1},
      {"b", "a", 1},
      {"9", "10", -1},            // numbers
      {"10.5", "9", 1},
      {"-1", "-2", 1},
      {"1-2-2018", "31-1-2018", 1},  // dates, not texts
      {"2018-01-31", "1-2-2018", -1},
      {"9a", "10a", 1},           // a first-character difference is never a number
      {"x007", "x008", -1},
      {"x0", "x1", -1},
      {"B", "a", -1},             // character codes: upper case first
  };
  for (const auto& c : cases)
    EXPECT_EQ(CompareTextValues(c.A, c.B, FormatSettings()), c.Expected) << c.A << " vs " << c.B;
}

TEST(QvlibCompare, ValueListSortsWithAStableSort) {
  QStringList list = {"Stap 10", "Stap 9", "Stap 1", "Stap 2"};
  QList<int> order = {0, 1, 2, 3};
  // The indexes are sorted and the list itself stays as it is, ending with the order 2, 3, 1, 0. A
  // plain text sort would put "Stap 10" before "Stap 2".
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return ValueListSortCompare(list, a, b) < 0; });
  QStringList sorted;
  for (int i : order) sorted << list[i];
  EXPECT_EQ(sorted, QStringList({"Stap 1", "Stap 2", "Stap 9", "Stap 10"}));
}

TEST(QvlibOther, FadeColorReachesTheTarget) {
  // Each colour channel moves by a seventh of its own difference, in whole numbers.
  EXPECT_EQ(FadeColorTowards(0x000000, 0xFFFFFF), 0x242424u);  // 255 / 7 = 36
  EXPECT_EQ(FadeColorTowards(0xFF00000C, 0x000000), 0x00000Bu);  // fourth byte cleared; 12 / 7 = 1
  EXPECT_EQ(FadeColorTowards(0x000005, 0x000000), 0x000000u);    // 5 / 7 = 0: the whole difference
  EXPECT_EQ(FadeColorTowards(0x102030, 0x102030), 0x102030u);
  quint32 c = 0x0000FF;
  int steps = 0;
  // Taking the whole difference once it is below 7 is what ends this loop: a difference of 12 goes
  // down by 1 to 6 and then to 0, seven steps in all. The bound of 100 turns a fade that gets
  // stuck into a failure instead of a hang.
  while (c != 0xFF8000u && steps < 100) {
    c = FadeColorTowards(c, 0xFF8000);
    ++steps;
  }
  EXPECT_EQ(c, 0xFF8000u);
  EXPECT_LT(steps, 100);
}

TEST(QvlibOther, PasswordHashDealsCharactersIntoThreeStreams) {
  EXPECT_EQ(PasswordHash(""), 0);
  EXPECT_EQ(PasswordHash("a"), 65599 * 97);
  // The position matters, not just the characters.
  EXPECT_NE(PasswordHash("abc"), PasswordHash("cba"));
  EXPECT_NE(PasswordHash("geheim"), PasswordHash("Geheim"));
  // Streams: 1st/4th.. (B), 2nd/5th.. (C), 3rd/6th.. (A): swapping within a
  // stream keeps the digest.
  EXPECT_EQ(PasswordHash("abcdef"), PasswordHash("dbcaef"));
  // Long texts wrap around in 32 bits instead of failing: 3,334 of 10,000
  // characters go to the second stream, 3,333 to each other one.
  const quint32 wrapped = 3333u * 122u * 16777619u + 3334u * 122u * 65599u + 3333u * 122u;
  // The expected value is built in quint32 because unsigned arithmetic wraps by definition, while
  // overflow of a signed int is undefined.
  EXPECT_EQ(PasswordHash(QString(10000, QLatin1Char('z'))), int(wrapped));
  EXPECT_EQ(int(wrapped), -1574064948);
  // Stored digests depend on the multipliers: they must never change.
  EXPECT_EQ(PasswordHash("abc"), 16777619 * 99 + 65599 * 97 + 98);
}

TEST(QvlibOther, CommandLineValueMatchesNamesWithoutCase) {
  const QStringList args = {"/opt/calvane/calvane", "DoLog=true", "gebruikersnaam=Piet=Jan", "verbose",
                            "dolog=false"};
  // DoLog occurs twice in the list and the first one counts.
  EXPECT_EQ(CommandLineValue("dolog", args), "true");
  EXPECT_EQ(CommandLineValue("DOLOG", args), "true");
  // The argument is split at its first '=', so the value may contain more of them.
  EXPECT_EQ(CommandLineValue("gebruikersnaam", args), "Piet=Jan");
  // A name without '=' gives the same empty text as a name that is absent.
  EXPECT_EQ(CommandLineValue("verbose", args), "");
  EXPECT_EQ(CommandLineValue("ontbreekt", args), "");
  EXPECT_EQ(CommandLineValue("dolog", QStringList{"DoLog=true"}), "");  // the program name is skipped
  EXPECT_EQ(CommandLineValue("dolog"), "");  // this test runner has no such argument
}

}  // namespace
