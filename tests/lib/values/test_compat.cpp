/*
 * Holds the conversion routines to exact texts and values: percent patterns, numbers, dates kept
 * as day numbers, and Windows-1252 bytes. Many tests run a table of rows through one function and
 * name the input in the failure text, so that a failing row can be found. Where no TFormatSettings
 * is passed, the expectations are for a decimal point, a comma between thousands and a hyphen in
 * dates. The date tests share kMonday, a serial with a time down to the millisecond, and those
 * that need a current moment set a TFixedClock first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "uClock.h"
#include "uCompat.h"
#include "uTextRules.h"

// Every expectation here is independent of the machine's locale: the
// executable is run under LANG=C and under a Dutch locale.

namespace {

// One row of the format table. The arguments are variants, so their type counts as well as their
// value: 42 and qint64(42) are different inputs, and true must print as 1 under %d.
struct FormatCase {
  const char* Pattern;
  QVariantList Args;
  const char* Expected;
};

TEST(CompatFormat, MatchesTheOriginalTexts) {
  // A star takes the width or precision from the arguments: 12, 3 and 2.5 give 2.500 in twelve
  // positions. An index such as %1:s also moves the position for what follows: after %0:s the
  // plain %s takes argument 1, so a, b and c give "b a b".
  const FormatCase cases[] = {
      {"%d", {5}, "5"},
      {"%5d|%-5d|", {42, 42}, "   42|42   |"},
      {"%.3d", {-5}, "-005"},
      {"%.10d", {qint64(42)}, "0000000042"},
      {"%d", {qint64(-9000000000)}, "-9000000000"},
      {"%x", {255}, "FF"},
      {"%.4x", {255}, "00FF"},
      {"%x", {-1}, "FFFFFFFF"},
      {"%u", {-1}, "4294967295"},
      {"%s", {QString("abc")}, "abc"},
      {"%.2s|%5s|%-5s|", {QString("abc"), QString("ab"), QString("ab")}, "ab|   ab|ab   |"},
      {"%s %s", {7, 1.5}, "7 1.5"},
      {"%8.2f", {3.14159}, "    3.14"},
      {"%*.*f", {12, 3, 2.5}, "       2.500"},
      {"%*.*f", {2, 0, 7.0}, " 7"},
      {"%f", {1}, "1.00"},
      {"%.2f", {2.675}, "2.68"},
      {"%.2f", {1.005}, "1.01"},
      {"%.2f", {-2.675}, "-2.68"},
      {"%.0f|%.0f|%.0f", {0.5, 2.5, -2.5}, "1|3|-3"},
      {"%6.2f", {-0.004}, "  0.00"},
      {"%.6f", {1.0 / 3}, "0.333333"},
      {"%12.5f", {123.456789}, "   123.45679"},
      {"%e", {1.5}, "1.50000000000000E+000"},
      {"%.3e", {-12345.0}, "-1.23E+004"},
      {"%g|%g|%g", {0.000001, 123.456, 1e20}, "1E-6|123.456|1E20"},
      {"%n", {1234567.891}, "1,234,567.89"},
      {"%.0n", {-1234567.5}, "-1,234,568"},
      {"%m|%m", {5.0, -1234.5}, "\u20AC 5.00|\u20AC -1,234.50"},
      {"%1:s %0:s %s", {QString("a"), QString("b"), QString("c")}, "b a b"},
      {"100%% %s", {QString("klaar")}, "100% klaar"},
      {"%D", {3}, "3"},
      {"%d/%d", {true, false}, "1/0"},
      {"%p", {255}, "000000FF"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Format(c.Pattern, c.Args), QString::fromUtf8(c.Expected)) << c.Pattern;
}

TEST(CompatFormat, FmtTakesLiteralsAndNumbersDirectly) {
  // 12.25 is exact in binary, so this is a true half, and it goes up to 12.3.
  EXPECT_EQ(Fmt("%s heeft %d stappen (%.1f%%)", "Zaak", 3, 12.25), "Zaak heeft 3 stappen (12.3%)");
  EXPECT_EQ(Fmt("%s", QString("D'Hondt")), "D'Hondt");
  EXPECT_EQ(Fmt("%s-%s", QStringLiteral("x"), QString()), "x-");
  // The bytes of a std::string are read as UTF-8: C3 A9 becomes one letter.
  EXPECT_EQ(Fmt("%s %d", std::string("caf\xC3\xA9"), qsizetype(2)), QString::fromUtf8("caf\u00E9 2"));
}

// A wrong pattern or argument raises an error instead of printing something. Text is not converted
// for a number pattern, even when it reads as one, such as "1.5" for %f. An unknown letter and a
// percent sign at the very end are refused too.
TEST(CompatFormat, MismatchAndMissingArgumentsRaise) {
  try {
    Fmt("a %d b", "tekst");
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Format '%d' invalid or incompatible with argument");
  }
  try {
    Fmt("%s en %s", "een");
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "No argument for format '%s'");
  }
  EXPECT_THROW(Fmt("%q", 1), EConvertError);
  EXPECT_THROW(Fmt("%f", "1.5"), EConvertError);
  EXPECT_THROW(Fmt("eind %", 1), EConvertError);
}

// ---------------------------------------------------------------------------

TEST(CompatFloat, FloatToStrUsesFifteenDigitsAndTheOriginalsExponentLimits) {
  // With 15 digits, 0.1 + 0.2 prints as 0.3, since its error sits in the 17th digit. Up to 15
  // digits before the point are written out; 1e15 has 16 and turns to the exponent form. On the
  // small side 0.0001 is still written out and 0.00001 is not.
  const struct {
    double Value;
    const char* Expected;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1.5, "1.5"},
      {-1.5, "-1.5"},
      {100, "100"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {999999999999999.0, "999999999999999"},
      {1e15, "1E15"},
      {123456789012345678.0, "1.23456789012346E17"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {-0.000012345, "-1.2345E-5"},
      {1e-300, "1E-300"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::nan(""), "NAN"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.Value), c.Expected) << c.Value;
}

TEST(CompatFloat, FloatToStrFFormats) {
  // Five digits make 345.6789 into 345.68, and the three decimals then add a zero.
  EXPECT_EQ(FloatToStrF(345.6789, ffFixed, 5, 3), "345.680");  // precision first, then padded
  EXPECT_EQ(FloatToStrF(1234.5, ffNumber, 15, 2), "1,234.50");
  EXPECT_EQ(FloatToStrF(1e20, ffFixed, 15, 2), "1E20");  // too wide for the precision
  EXPECT_EQ(FloatToStrF(0.1, ffGeneral, 17, 0), "0.10000000000000001");
  // Four digits stand before the point and the precision allows three, so the exponent form is
  // used.
  EXPECT_EQ(FloatToStrF(1234.5, ffGeneral, 3, 0), "1.23E3");
  EXPECT_EQ(FloatToStrF(1234.5, ffExponent, 4, 2), "1.235E+03");
  EXPECT_EQ(FloatToStrF(0.0, ffExponent, 3, 0), "0.00E+0");
  EXPECT_EQ(FloatToStrF(-5.0, ffCurrency, 15, 2), "\u20AC -5.00");
  // A copy of the defaults: changing it affects just the calls that are given this value.
  TFormatSettings comma = DutchFormatSettings();
  comma.DecimalSeparator = QLatin1Char(',');
  comma.ThousandSeparator = QLatin1Char('.');
  EXPECT_EQ(FloatToStrF(1234567.25, ffNumber, 15, 2, comma), "1.234.567,25");
  EXPECT_EQ(FloatToStr(2.5, comma), "2,5");
}

// 0.285 * 100 comes out just under 28.5 in binary, but its decimal text reads 28.5 and so rounds
// to 29. Negative decimals round to the left of the point: 1234.5 at -1 gives 1230. Halves move
// away from zero on both sides, 2.5 to 3 and -2.5 to -3.
TEST(CompatFloat, RoundingDecidesOnTheDecimalText) {
  const struct {
    double Value;
    int Decimals;
    double Expected;
  } cases[] = {
      {2.675, 2, 2.68},   {1.005, 2, 1.01},   {-2.675, 2, -2.68}, {2.5, 0, 3},   {-2.5, 0, -3},
      {0.285 * 100, 0, 29}, {1234.5, -1, 1230}, {0.004, 2, 0},      {9.995, 2, 10}, {1e20, 2, 1e20},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(RoundHalfAwayFromZero(c.Value, c.Decimals), c.Expected) << c.Value << " at " << c.Decimals;
  // Looks at the sign bit because -0.0 equals 0.0 in a comparison, while the minus could still
  // show up in a printed text.
  EXPECT_FALSE(std::signbit(RoundHalfAwayFromZero(-0.001, 2)));
}

// Halves go to the even neighbour here, 2.5 to 2 and 3.5 to 4, unlike the rounding in the test
// above. Trunc cuts toward zero, and Frac keeps the sign of its input, so -1.25 gives -0.25.
TEST(CompatFloat, BankersRoundTruncAndFrac) {
  EXPECT_EQ(BankersRound(2.5), 2);
  EXPECT_EQ(BankersRound(3.5), 4);
  EXPECT_EQ(BankersRound(-2.5), -2);
  EXPECT_EQ(BankersRound(-3.5), -4);
  EXPECT_EQ(BankersRound(2.6), 3);
  EXPECT_EQ(BankersRound(-2.4), -2);
  EXPECT_EQ(Trunc(-2.7), -2);
  EXPECT_EQ(Trunc(2.7), 2);
  EXPECT_DOUBLE_EQ(Frac(-1.25), -0.25);
  EXPECT_DOUBLE_EQ(Frac(43164.75), 0.75);
}

// Semicolons separate the patterns for positive, negative and zero. The choice looks at the
// rounded value: -0.001 with two decimals counts as zero and prints "nul". Quoted text is copied
// as it stands, and a percent sign does not multiply. A # leaves out a digit that is not needed,
// so "#.##" makes an empty text of 0.
TEST(CompatFloat, FormatFloatPatterns) {
  const struct {
    const char* Pattern;
    double Value;
    const char* Expected;
  } cases[] = {
      {"0.00", 2.675, "2.68"},
      {"0.00", -0.001, "0.00"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00", 0.5, "0.50"},
      {"#,##0.00", 0, "0.00"},
      {"#,##0.00", -1234.567, "-1,234.57"},
      {"#,##0", 999, "999"},
      {"#,##0", 1000, "1,000"},
      {"#,##0", -1234567, "-1,234,567"},
      {"0.###", 1.5, "1.5"},
      {"0.###", 2, "2"},
      {"0.0##", 2, "2.0"},
      {"#.##", 0, ""},
      {"#.##", 0.5, ".5"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"000", 7, "007"},
      {"00", 1234, "1234"},
      {"0.00;(0.00)", -1.5, "(1.50)"},
      {"0.00;(0.00);'nul'", 0, "nul"},
      {"0.00;;'nul'", -0.001, "nul"},
      {"0.00E+00", 1234.5, "1.23E+03"},
      {"0.0E-0", 0.00012, "1.2E-4"},
      {"0.0E-0", 12000, "1.2E4"},
      {"'\u20AC '#,##0.00", 1234.5, "\u20AC 1,234.50"},
      {"\"nr. \"000", 5, "nr. 005"},
      {"0.00 %", 12.5, "12.50 %"},
      {"", 1.5, "1.5"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.Pattern), c.Value), QString::fromUtf8(c.Expected))
        << c.Pattern << " " << c.Value;
}

TEST(CompatNumbers, StrToIntReadsAsTheOriginal) {
  // Blanks are allowed in front but not behind. Hexadecimal may fill all 32 bits, so $FFFFFFFF
  // reads as -1, whereas the decimal 2147483648 is one too large and fails.
  const struct {
    const char* Text;
    bool Ok;
    int Value;
  } cases[] = {
      {"12", true, 12},     {" 12", true, 12},           {"12 ", false, 0},
      {"-7", true, -7},     {"+7", true, 7},             {"$FF", true, 255},
      {"0x10", true, 16},   {"$FFFFFFFF", true, -1},     {"2147483647", true, 2147483647},
      {"2147483648", false, 0}, {"-2147483648", true, std::numeric_limits<int>::min()},
      {"", false, 0},       {"-", false, 0},             {"1.5", false, 0},
      {"1e3", false, 0},    {"abc", false, 0},
  };
  for (const auto& c : cases) {
    // The output is compared just for rows that succeed; what a failed call leaves in it is not
    // laid down here.
    int v = -99;
    EXPECT_EQ(TryStrToInt(c.Text, v), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_EQ(v, c.Value) << c.Text;
    }
    // No row has -99 as its value, so the default cannot be mistaken for a number that was read.
    EXPECT_EQ(StrToIntDef(c.Text, -99), c.Ok ? c.Value : -99) << c.Text;
  }
  EXPECT_EQ(StrToInt64Def("9000000000", 0), 9000000000LL);
  // One more than the largest 64-bit number: it must give the default, not wrap around to a
  // negative value.
  EXPECT_EQ(StrToInt64Def("9223372036854775808", -1), -1);
  try {
    StrToInt("abc");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid integer value");
  }
  EXPECT_EQ(IntToStr(-9000000000LL), "-9000000000");
}

TEST(CompatNumbers, StrToFloatUsesTheSettingsSeparatorOnly) {
  // Blanks are accepted on both sides here, unlike for whole numbers. A number too large for a
  // double is refused, but one too small, 1e-999, quietly becomes 0.
  const struct {
    const char* Text;
    bool Ok;
    double Value;
  } cases[] = {
      {"1.5", true, 1.5}, {" 1.5 ", true, 1.5}, {"-1e3", true, -1000}, {"2.5E-2", true, 0.025},
      {".5", true, 0.5},  {"1.", true, 1},      {"+3", true, 3},       {"1,5", false, 0},
      {"", false, 0},     {"e5", false, 0},     {"1e", false, 0},      {"abc", false, 0},
      {"1.2.3", false, 0}, {"inf", false, 0},   {"1e999", false, 0},   {"1e-999", true, 0},
  };
  for (const auto& c : cases) {
    double v = -99;
    EXPECT_EQ(TryStrToFloat(c.Text, v), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_DOUBLE_EQ(v, c.Value) << c.Text;
    }
  }
  TFormatSettings comma = DutchFormatSettings();
  comma.DecimalSeparator = QLatin1Char(',');
  EXPECT_DOUBLE_EQ(StrToFloat("1,5", comma), 1.5);
  EXPECT_DOUBLE_EQ(StrToFloatDef("x", 7.5), 7.5);
  try {
    StrToFloat("x1");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'x1' is not a valid floating point value");
  }
}

// ---------------------------------------------------------------------------

const TDateTime kMonday = 43164 + (14 * 3600000.0 + 7 * 60000 + 9 * 1000 + 45) / 86400000.0;  // 5-3-2018 14:07:09.045

// A date is the number of days since 30-12-1899, so earlier dates are negative. A day, month or
// time outside its range raises an error instead of rolling over into the next one.
TEST(CompatDates, SerialsFollowTheOriginalCalendar) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_EQ(EncodeDate(2018, 3, 5), 43164);
  EXPECT_EQ(EncodeDate(1, 1, 1), -693593);
  EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465);
  EXPECT_EQ(EncodeDate(2020, 2, 29), 43890);
  EXPECT_THROW(EncodeDate(2019, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
  EXPECT_THROW(EncodeDate(2018, 13, 1), EConvertError);
  EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(1, 60, 0, 0), EConvertError);
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2023, 2), 28);
  EXPECT_EQ(DaysInMonth(2023, 4), 30);
}

// The whole part and the fraction are read separately: -1.25 is day -1, 29-12-1899, plus a quarter
// of a day forward, so 06:00 and not 18:00 the day before. Between -1 and 1 the day is 0 on both
// sides.
TEST(CompatDates, NegativeSerialsKeepTheTimeAsAPositiveFraction) {
  int y, m, d, h, n, s, ms;
  DecodeDate(-1.25, y, m, d);
  DecodeTime(-1.25, h, n, s, ms);
  EXPECT_EQ(QList<int>({y, m, d, h, n, s, ms}), QList<int>({1899, 12, 29, 6, 0, 0, 0}));
  DecodeDate(-0.5, y, m, d);  // still day 0: the date is the truncated part
  EXPECT_EQ(QList<int>({y, m, d}), QList<int>({1899, 12, 30}));
  EXPECT_EQ(FormatDateTime("dd-mm-yyyy hh:nn", -1.25), "29-12-1899 06:00");
  EXPECT_DOUBLE_EQ(QDateTimeToDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
  EXPECT_EQ(DateTimeToQDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
  // Adding days keeps the time of day across day 0.
  EXPECT_DOUBLE_EQ(IncDay(0.25, -1), -1.25);
  // The day moves from -1 to 1 and the quarter stays, giving 1.25. Plain addition would give 0.75,
  // which is 18:00 on the wrong day.
  EXPECT_DOUBLE_EQ(IncDay(-1.25, 2), 1.25);
  EXPECT_DOUBLE_EQ(IncDay(43164.5, 1), 43165.5);
  // Cuts toward zero; rounding down would give -2, a day too early.
  EXPECT_DOUBLE_EQ(DateOf(-1.25), -1);
}

TEST(CompatDates, DecodeRoundsToMilliSecondsAndCarriesMidnight) {
  int h, n, s, ms;
  DecodeTime(kMonday, h, n, s, ms);
  EXPECT_EQ(QList<int>({h, n, s, ms}), QList<int>({14, 7, 9, 45}));
  // This is about 0.00001 second before midnight, less than half a millisecond, so the time rounds
  // up to 24:00. Date and time must be rounded together, or the text would show 00:00 on 5 March,
  // nearly a full day off.
  const TDateTime almostMidnight = 43164 + 0.9999999999;
  EXPECT_EQ(FormatDateTime("dd-mm-yyyy hh:nn:ss.zzz", almostMidnight), "06-03-2018 00:00:00.000");
}

// Runs from 1 for Sunday to 7 for Saturday. A negative serial with a time still belongs to its
// whole day: -1.25 counts as day -1.
TEST(CompatDates, DayOfWeekStartsOnSunday) {
  EXPECT_EQ(DayOfWeek(0), 7);       // 30-12-1899 was a Saturday
  EXPECT_EQ(DayOfWeek(1), 1);       // Sunday
  EXPECT_EQ(DayOfWeek(kMonday), 2);
  EXPECT_EQ(DayOfWeek(-1.25), 6);   // Friday 29-12-1899
}

TEST(CompatDates, FormatDateTimePatternLetters) {
  // The letter m means minutes when it follows an hour, even with quoted text in between, and
  // otherwise the month: "hh 'uur' mm" ends in 07, but "mm hh" starts with 03. A slash stands for
  // the date separator of the settings and prints as a hyphen here. Three letters y give four
  // digits, and two letters z give three, so the patterns without separators keep a fixed width.
  const struct {
    const char* Pattern;
    const char* Expected;
  } cases[] = {
      {"dd-mm-yyyy", "05-03-2018"},
      {"d-m-yy", "5-3-18"},
      {"ddd dddd", "ma maandag"},
      {"mmm mmmm", "mrt maart"},
      {"hh:nn:ss", "14:07:09"},
      {"h:mm", "14:07"},
      {"hh:mm:ss", "14:07:09"},
      {"hh 'uur' mm", "14 uur 07"},
      {"mm hh", "03 14"},
      {"z zzz", "45 045"},
      {"yyyy-mm-dd\"T\"hh:nn:ss", "2018-03-05T14:07:09"},
      {"h:nn am/pm", "2:07 pm"},
      {"h:nn AM/PM", "2:07 PM"},
      {"h a/p", "2 p"},
      {"ddddd", "05-03-2018"},
      {"dddddd", "5 maart 2018"},
      {"c", "05-03-2018 14:07:09"},
      {"", "05-03-2018 14:07:09"},
      {"t|tt", "14:07|14:07:09"},
      {"dd/mm/yyyy", "05-03-2018"},
      {"'dag' d", "dag 5"},
      {"\"m\" m", "m 3"},
      {"yyyymmddhhnnsszzz", "20180305140709045"},
      {"z zz zzzz", "45 045 045"},
      {"yyymmddhhnnsszz", "20180305140709045"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.Pattern, kMonday), c.Expected) << c.Pattern;
  // With a time of exactly zero, "c" leaves the time out.
  EXPECT_EQ(FormatDateTime("c", 43164), "05-03-2018");
  EXPECT_EQ(FormatDateTime("dddd d mmmm yyyy", kMonday, EnglishFormatSettings()), "Monday 5 March 2018");
  EXPECT_EQ(FormatDateTime("h:nn ampm", kMonday, EnglishFormatSettings()), "2:07 PM");
  EXPECT_EQ(FormatDateTime("hh:nn", 0.0), "00:00");
  // The zero date keeps its fixed width too: 17 digits.
  EXPECT_EQ(FormatDateTime("yyymmddhhnnsszz", 0.0), "18991230000000000");
  EXPECT_EQ(DateToStr(kMonday), "05-03-2018");
  EXPECT_EQ(TimeToStr(kMonday), "14:07:09");
  EXPECT_EQ(DateTimeToStr(kMonday), "05-03-2018 14:07:09");
}

TEST(CompatDates, DutchNamesForEveryMonthAndDay) {
  QStringList months, shortMonths, days;
  for (int m = 1; m <= 12; ++m) {
    months << FormatDateTime("mmmm", EncodeDate(2018, m, 1));
    shortMonths << FormatDateTime("mmm", EncodeDate(2018, m, 1));
  }
  // 4 March 2018 was a Sunday, so these seven days run through the week in order.
  for (int d = 4; d <= 10; ++d) days << FormatDateTime("dddd ddd", EncodeDate(2018, 3, d));
  EXPECT_EQ(months.join(' '),
            "januari februari maart april mei juni juli augustus september oktober november december");
  EXPECT_EQ(shortMonths.join(' '), "jan feb mrt apr mei jun jul aug sep okt nov dec");
  EXPECT_EQ(days.join(','),
            "zondag zo,maandag ma,dinsdag di,woensdag wo,donderdag do,vrijdag vr,zaterdag za");
}

TEST(CompatDates, StrToDateFollowsTheShortDateFormat) {
  // A date without a year takes it from the clock, so "5-3" gives 2025 here. Without the fixed
  // clock that row would fail in any other year.
  TFixedClock clock(QDateTime(QDate(2025, 6, 1), QTime(9, 0)));
  // Years of two digits are placed in a century: 18 and 74 become 2018 and 2074, 80 becomes 1980.
  // One separator at the end is accepted, other text behind the date is not.
  const struct {
    const char* Text;
    bool Ok;
    int Y, M, D;
  } cases[] = {
      {"5-3-2018", true, 2018, 3, 5},  {"05-03-2018", true, 2018, 3, 5}, {" 5 - 3 - 2018 ", true, 2018, 3, 5},
      {"05-03-18", true, 2018, 3, 5},  {"05-03-80", true, 1980, 3, 5},   {"05-03-74", true, 2074, 3, 5},
      {"5-3", true, 2025, 3, 5},       {"5-3-2018-", true, 2018, 3, 5},  {"29-2-2020", true, 2020, 2, 29},
      {"29-2-2019", false, 0, 0, 0},   {"5/3/2018", false, 0, 0, 0},     {"5-3-2018x", false, 0, 0, 0},
      {"2018-03-05", false, 0, 0, 0},  {"", false, 0, 0, 0},             {"5", false, 0, 0, 0},
      {"0-3-2018", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    TDateTime v = -1;
    EXPECT_EQ(TryStrToDate(c.Text, v), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_EQ(v, EncodeDate(c.Y, c.M, c.D)) << c.Text;
    }
  }
  // The order of day, month and year is taken from ShortDateFormat and the separator from
  // DateSeparator, so both have to change together.
  TFormatSettings ymd = DutchFormatSettings();
  ymd.ShortDateFormat = "yyyy/mm/dd";
  ymd.DateSeparator = '/';
  EXPECT_EQ(StrToDate("2018/3/5", ymd), 43164);
  try {
    // The form is right but the day does not exist, and it must not turn into 3 March.
    StrToDate("31-02-2018");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'31-02-2018' is not a valid date");
  }
}

TEST(CompatDates, StrToTimeAndDateTime) {
  // An hour alone is enough, but a colon needs digits after it. With AM or PM the hour is on a
  // twelve-hour clock: 12:00 am is 0 and 13:00 PM is refused.
  const struct {
    const char* Text;
    bool Ok;
    int H, N, S, Ms;
  } cases[] = {
      {"14:07", true, 14, 7, 0, 0}, {"14:07:09", true, 14, 7, 9, 0}, {"14:07:09.045", true, 14, 7, 9, 45},
      {"14", true, 14, 0, 0, 0},    {"2:07 PM", true, 14, 7, 0, 0},  {"12:00 am", true, 0, 0, 0, 0},
      {"25:00", false, 0, 0, 0, 0}, {"14:60", false, 0, 0, 0, 0},    {"13:00 PM", false, 0, 0, 0, 0},
      {"14:", false, 0, 0, 0, 0},   {"", false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    TDateTime v = -1;
    EXPECT_EQ(TryStrToTime(c.Text, v), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_DOUBLE_EQ(v, EncodeTime(c.H, c.N, c.S, c.Ms)) << c.Text;
    }
  }
  EXPECT_DOUBLE_EQ(StrToDateTime("5-3-2018 14:07"), 43164 + EncodeTime(14, 7, 0, 0));
  // Before day 0 the time is taken off instead of added: 06:00 on day -1 is -1 - 0.25, so -1.25.
  EXPECT_DOUBLE_EQ(StrToDateTime("29-12-1899 06:00"), -1.25);
  EXPECT_DOUBLE_EQ(StrToDateTime("14:07"), EncodeTime(14, 7, 0, 0));
  TDateTime v;
  // The date part is good, but an unreadable time makes the whole text fail.
  EXPECT_FALSE(TryStrToDateTime("5-3-2018 x", v));
  EXPECT_THROW(StrToTime("x"), EConvertError);
}

TEST(CompatDates, NowComesFromTheClockSeam) {
  // The same moment as kMonday, with its 45 milliseconds, so Now, Date and Time can be checked
  // against one constant.
  TFixedClock clock(QDateTime(QDate(2018, 3, 5), QTime(14, 7, 9, 45)));
  EXPECT_DOUBLE_EQ(Now(), kMonday);
  EXPECT_EQ(Date(), 43164);
  EXPECT_DOUBLE_EQ(Time(), kMonday - 43164);
  EXPECT_EQ(DateTimeToQDate(Now()), QDate(2018, 3, 5));
  EXPECT_EQ(QDateToDateTime(QDate(2018, 3, 5)), 43164);
  // An invalid date becomes 0, which is also the serial of 30-12-1899; the two cannot be told
  // apart afterwards.
  EXPECT_EQ(QDateToDateTime(QDate()), 0);
  EXPECT_EQ(QDateTimeToDateTime(QDateTime()), 0);
}

// ---------------------------------------------------------------------------

TEST(CompatWin1252, EveryByteRoundTripsAndSpecialsMap) {
  QByteArray all;
  // Includes the few byte values to which Windows-1252 gives no character; they must survive the
  // round trip too.
  for (int b = 0; b < 256; ++b) all += char(b);
  EXPECT_EQ(EncodeWin1252(DecodeWin1252(all)), all);
  EXPECT_EQ(DecodeWin1252("\x80\x93\x94\xE9"), QString::fromUtf8("\u20AC\u201C\u201D\u00E9"));
  // A character without a byte becomes one question mark. That holds for the emoji too, although
  // it takes two units in a QString.
  EXPECT_EQ(EncodeWin1252(QString::fromUtf8("\u20AC caf\u00E9 \u2013 \u0100 \U0001F600")),
            QByteArray("\x80 caf\xE9 \x96 ? ?"));
}

TEST(CompatWin1252, FitAndTheUtf8OrAnsiReadingRule) {
  EXPECT_TRUE(FitsWin1252(QString::fromUtf8("caf\u00E9 \u20AC")));
  EXPECT_FALSE(FitsWin1252(QString::fromUtf8("\u0142\u00F3d\u017A")));  // Polish letters have no byte
  EXPECT_FALSE(FitsWin1252(QString::fromUtf8("\U0001F600")));
  EXPECT_EQ(DecodeUtf8OrWin1252(QByteArray("caf\xC3\xA9")), QString::fromUtf8("caf\u00E9"));
  // E9 with nothing after it is not valid UTF-8, so the bytes are read as Windows-1252.
  EXPECT_EQ(DecodeUtf8OrWin1252(QByteArray("caf\xE9")), QString::fromUtf8("caf\u00E9"));
  // C3 would open a two-byte character, but the text ends there. The whole text then falls back to
  // Windows-1252, and each byte becomes a character of its own.
  EXPECT_EQ(DecodeUtf8OrWin1252(QByteArray("\x80 \xC3")), QString::fromUtf8("\u20AC \u00C3"));
}

}  // namespace
