// The date functions on a clock standing at 14 March 2026, 10:00:00.
#include "MethodsTestSupport.h"
#include "uEngineErrors.h"

using runtest::TLogCapture;

namespace {

using DateMethods = MethodsTest;

// Days of the week are counted from Sunday as 1: 20 July 2011 was a Wednesday and gives 4, 5
// December 1980 a Friday and gives 6. 2013 had no 29 February, so that text is no date and gives
// 14, the day on the clock.
TEST_F(DateMethods, ReadPartsOfADate) {
  ExpectAll({
      {"years", {"31-12-1999"}, "1999"},
      {"months", {"31-12-1999"}, "12"},
      {"days", {"31-12-1999"}, "31"},
      {"dayofweek", {"20-07-2011"}, "4"},
      {"dayofweek", {"5-12-1980"}, "6"},
      // Two-digit years fall in the hundred years from 1976; day and month
      // alone fall in the current year.
      {"years", {"31-12-75"}, "2075"},
      {"years", {"31-12-76"}, "1976"},
      {"years", {"5-3"}, "2026"},
      {"months", {"5-3"}, "3"},
      // What is no date reads as now.
      {"years", {"not a date"}, "2026"},
      {"years", {""}, "2026"},
      {"days", {"29-2-2013"}, "14"},
      {"years", {"1-2-12345"}, "2026"},
  });
}

// age keeps a sign, the first date minus the second, and counts only full years: one day before
// the birthday gives 13 and not 14. The other functions give the same number in either order.
TEST_F(DateMethods, DifferencesAreWholeUnitsInEitherOrder) {
  // From 1 January to 11 March 2014 is 69 days: nine full weeks with 6 days left over. From 1
  // February to 1 March is 28 days, which counts as 0 months, so months are not counted by the
  // calendar. From midnight on 13 March to the clock's 10:00 on the 14th is 34 hours, so one day.
  ExpectAll({
      {"age", {"14-03-2014", "15-03-2000"}, "13"},
      {"age", {"14-03-2014", "14-03-2000"}, "14"},
      {"age", {"1-1-2000", "1-1-2010"}, "-10"},
      {"daysbetween", {"1-3-2014", "1-1-2014"}, "59"},
      {"daysbetween", {"1-1-2014", "1-3-2014"}, "59"},
      {"weeksbetween", {"1-1-2014", "11-3-2014"}, "9"},
      {"monthsbetween", {"1-1-2014", "11-3-2014"}, "2"},
      {"monthsbetween", {"1-2-2014", "1-3-2014"}, "0"},
      // An unreadable date is now at 10:00; the part of a day is dropped.
      {"daysbetween", {"14-3-2026", "x"}, "0"},
      {"daysbetween", {"x", "13-3-2026"}, "1"},
  });
}

TEST_F(DateMethods, ShiftedDatesKeepWithinTheMonth) {
  // When the target month is too short, the day becomes its last one: 31 January plus one month is
  // 28 February 2013. Years carry over: November 2013 plus 14 months is January 2015. adddays
  // reads a count that is no number as 0, where addmonths and addyears raise an error.
  ExpectAll({
      {"addmonths", {"31-1-2013", "1"}, "28-2-2013"},
      {"addmonths", {"31-3-2013", "-1"}, "28-2-2013"},
      {"addmonths", {"15-11-2013", "14"}, "15-1-2015"},
      {"addyears", {"29-2-2012", "1"}, "28-2-2013"},
      {"addyears", {"5-12-1980", "-5"}, "5-12-1975"},
      {"adddays", {"28-2-2013", "1"}, "1-3-2013"},
      {"adddays", {"1-1-2013", "-1"}, "31-12-2012"},
      {"adddays", {"28-2-2013", "x"}, "28-2-2013"},
      // A shifted "now" shows no time of day.
      {"adddays", {"x", "1"}, "15-3-2026"},
      {"firstofmonth", {"15-11-2013"}, "1-11-2013"},
      {"lastofmonth", {"15-11-2013"}, "30-11-2013"},
      {"lastofmonth", {"15-2-2012"}, "29-2-2012"},
      {"lastofmonth", {"15-2-2013"}, "28-2-2013"},
      {"firstofyear", {"15-11-2013"}, "1-1-2013"},
  });
}

TEST_F(DateMethods, MonthAndYearCountsMustBeIntegers) {
  for (const char* name : {"addmonths", "addyears"}) {
    for (const char* count : {"x", "1.5", ""}) {
      try {
        Call(QString::fromLatin1(name), {QStringLiteral("31-1-2013"), QString::fromLatin1(count)});
        // Reached only when the call returned. The empty handler below is the expected outcome; an
        // exception of another type leaves the test and fails it.
        ADD_FAILURE() << name << "(" << count << ") raised nothing";
      } catch (const EConvertError&) {
      }
    }
  }
  // Counts far beyond the calendar are refused, not wrapped around.
  EXPECT_THROW(Call(QStringLiteral("addyears"), {QStringLiteral("1-1-2000"), QStringLiteral("999999999")}),
               EConvertError);
  // The smallest 32-bit integer, which has no positive counterpart in that type: code that negates
  // the count would overflow on it.
  EXPECT_THROW(Call(QStringLiteral("addmonths"), {QStringLiteral("1-1-2000"), QStringLiteral("-2147483648")}),
               EConvertError);
}

TEST_F(DateMethods, TodayAndNow) {
  // now leaves out the time although the clock stands at 10:00; nowtime is the function that shows
  // it.
  EXPECT_EQ(Call(QStringLiteral("now")), QStringLiteral("14-3-2026"));
  EXPECT_EQ(Call(QStringLiteral("nowtime")), QStringLiteral("14-3-2026 10:00:00"));
  Clock.SetNow(QDateTime(QDate(2026, 3, 14), QTime(9, 5, 7)));
  // The hour has no leading zero, but minutes and seconds always have two digits.
  EXPECT_EQ(Call(QStringLiteral("nowtime")), QStringLiteral("14-3-2026 9:05:07"));
  Clock.SetNow(QDateTime(QDate(2026, 3, 14), QTime(0, 0, 0)));
  // At exactly midnight the time is left out, so nowtime then looks the same as now.
  EXPECT_EQ(Call(QStringLiteral("nowtime")), QStringLiteral("14-3-2026"));
}

TEST_F(DateMethods, WrongArgumentCountsRaise) {
  EXPECT_EQ(CallError(QStringLiteral("years")),
            QStringLiteral("method years; number of expected parameters differs (1 expected, 0 found)"));
  EXPECT_EQ(CallError(QStringLiteral("now"), {QStringLiteral("x")}),
            QStringLiteral("method now; number of expected parameters differs (0 expected, 1 found)"));
  EXPECT_EQ(CallError(QStringLiteral("texttodate"), {QStringLiteral("5-6-2014")}),
            QStringLiteral("method texttodate; number of expected parameters differs (2 expected, 1 found)"));
  // Checked by type, as this is the error class the other function tests expect for a wrong number
  // of arguments.
  EXPECT_THROW(Call(QStringLiteral("age"), {QStringLiteral("1-1-2000")}), EQvEMParameter);
}

// The format tells only how to read: "5-6-2014" read as m-d-yyyy is 6 May, and the result is still
// written day first. The format may be in capitals, a missing year is taken from the clock, and a
// text that is no date gives the clock's day.
TEST_F(DateMethods, TextToDateReadsInTheOrderOfTheFormat) {
  ExpectAll({
      {"texttodate", {"5-6-2014", "d-m-yyyy"}, "5-6-2014"},
      {"texttodate", {"5-6-2014", "m-d-yyyy"}, "6-5-2014"},
      {"texttodate", {"2014-6-5", "yyyy-mm-dd"}, "5-6-2014"},
      {"texttodate", {"6-5", "MM-DD"}, "5-6-2026"},
      {"texttodate", {"geen datum", "d-m-yyyy"}, "14-3-2026"},
  });
}

TEST_F(DateMethods, DateTextWritesNamesInTheCaseLanguage) {
  // With two arguments the first is the date and the second the format. The slash in a format
  // stands for the date separator, so dd/mm/yy gives hyphens. With three or more the format is not
  // used, and the date is written in the default form.
  ExpectAll({
      {"datetext", {"5-12-1980"}, "5 december 1980"},
      {"datetext", {"5-12-1980", "dddd d mmmm yyyy"}, "vrijdag 5 december 1980"},
      {"datetext", {"5-12-1980", "dd/mm/yy"}, "05-12-80"},
      // With three or more arguments the last is the date.
      {"datetext", {"1-1-2000", "dddd", "5-12-1980"}, "5 december 1980"},
      {"datetext", {"a", "b", "c", "5-12-1980"}, "5 december 1980"},
      // Without arguments: now.
      {"datetext", {}, "14 maart 2026"},
  });
  // The language is read from the case on each call, so changing it here changes the month name at
  // once.
  Case.SetLanguage(1036);
  EXPECT_EQ(Call(QStringLiteral("datetext"), {QStringLiteral("5-12-1980")}), QString::fromUtf8("5 décembre 1980"));
}

TEST_F(DateMethods, AnUnknownCaseLanguageIsLoggedAndWritesEnglish) {
  TLogCapture log({ltError});
  Case.SetLanguage(1049);
  EXPECT_EQ(Call(QStringLiteral("datetext"), {QStringLiteral("5-12-1980"), QStringLiteral("dddd d mmmm yyyy")}),
            QStringLiteral("Friday 5 December 1980"));
  // One line for the whole call, although the format needs both a day name and a month name.
  ASSERT_EQ(log.Lines().size(), 1);
  EXPECT_TRUE(log.Contains(QStringLiteral("Language not recognized"))) << log.Lines().join('\n').toStdString();
}

}  // namespace
