/*
 * Implements the date functions that models call by name, from years and datetext to addmonths and
 * lastofmonth. Arguments arrive as texts and the answer leaves as text in Result, so a typical
 * Execute checks the argument count, turns a text into a TDateTime with the case's settings, does
 * calendar arithmetic and writes the outcome back as text. The steps that several functions share
 * sit in the unnamed namespace, and the classes add their name, help, parameter data and the final
 * calculation. Nothing here keeps dates between calls. AddDateMethods at the end registers the
 * classes with the engine.
 */
#include "uQvEMDate.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "qvlib.h"
#include "uCompat.h"
#include "uDataCase.h"
#include "uDateTimeTranslator.h"
#include "uLog.h"

namespace {

// 24 * 60 * 60 * 1000. The units are 64-bit because the month below, 30.4375 * 86400000 =
// 2629800000, is already larger than a 32-bit int can hold.
constexpr qint64 kMSecsPerDay = 86400000;
constexpr qint64 kMSecsPerWeek = 7 * kMSecsPerDay;
// The average month of 30.4375 days.
constexpr qint64 kMSecsPerMonth = 2629800000;

// Needs a method that has a case, since the case is dereferenced directly. The settings come back
// as a reference and not as a copy, so use them during the call and do not keep them.
const TFormatSettings& CaseSettings(const TQvExternalMethod& Method) { return Method.Datacase()->FormatSettings(); }

// A date text read by the settings' short date format; a text that is no
// date is now, with its time of day.
TDateTime ReadDate(const QString& Text, const TFormatSettings& Settings) {
  // Only filled when TryStrToDate succeeds, which is why the failure branch takes Now() and does
  // not look at value. Callers get no sign of the failure: two unreadable dates lie practically no
  // time apart, and an unreadable birth date gives age 0 today.
  TDateTime value;
  return TryStrToDate(Text, value, Settings) ? value : Now();
}

// The usual way in for a date argument. texttodate calls ReadDate directly instead, because it
// reads by a format of its own.
TDateTime ReadCaseDate(const TQvExternalMethod& Method, const QString& Text) {
  return ReadDate(Text, CaseSettings(Method));
}

// The calendar parts of one date, with January as month 1. The fields have no default values, so
// DecodeDate has to fill them before they are read.
struct TYearMonthDay {
  int Year, Month, Day;
};

// Year, month and day of argument Index read as a date.
TYearMonthDay DateArgument(const TQvExternalMethod& Method, const QStringList& Parameters, qsizetype Index) {
  TYearMonthDay date;
  // DecodeDate fills the three fields through its out parameters. The time of day that the now
  // fallback brings along is dropped here, so functions built on this work with calendar days
  // only.
  DecodeDate(ReadCaseDate(Method, TQvExternalMethod::Argument(Parameters, Index)), date.Year, date.Month, date.Day);
  return date;
}

// Writes the date part only, so a time of day still present in Value, as after the now fallback,
// does not show in the result.
QString WriteCaseDate(const TQvExternalMethod& Method, TDateTime Value) {
  return DateToStr(Value, CaseSettings(Method));
}

// Milliseconds since the date origin: whole days plus the time of day
// (before the origin the time counts forward from the start of its day).
qint64 DateTimeToMilliseconds(TDateTime Value) {
  // TDateTime counts days, with the time as the fraction. Truncating toward zero splits a negative
  // value correctly: -1.25 is day -1 plus a quarter day, giving -86400000 + 21600000 = -64800000
  // milliseconds, where a plain multiplication would give -108000000.
  const double day = std::trunc(Value);
  // The fraction is a binary double and seldom hits a millisecond exactly, so it is rounded.
  // Cutting it off could lose a millisecond and with it a whole unit in the division later.
  return qint64(day) * kMSecsPerDay + std::llround(std::fabs(Value - day) * double(kMSecsPerDay));
}

// Serves daysbetween, weeksbetween and monthsbetween, which differ only in Unit, a positive number
// of milliseconds.
QString WholeUnitsBetween(const TQvExternalMethod& Method, const QStringList& Parameters, qint64 Unit) {
  const qint64 start = DateTimeToMilliseconds(ReadCaseDate(Method, TQvExternalMethod::Argument(Parameters, 0)));
  const qint64 end = DateTimeToMilliseconds(ReadCaseDate(Method, TQvExternalMethod::Argument(Parameters, 1)));
  // The absolute value makes the order of the two dates irrelevant, and the integer division drops
  // the unfinished unit. From 1 January to 11 March 2014 is 69 days: 69 days, 9 weeks or 2 average
  // months. If one text was no date, its time of day counts too and can cost a day.
  return QString::number(std::llabs(end - start) / Unit);
}

// Serves addmonths with 1 and addyears with 12 months per count. The shift follows the calendar
// through AddMonths and does not use the average month of monthsbetween.
QString ShiftedByMonths(const TQvExternalMethod& Method, const QStringList& Parameters, qint64 MonthsPerCount) {
  const TDateTime date = ReadCaseDate(Method, TQvExternalMethod::Argument(Parameters, 0));
  // The count is widened to 64 bits before the multiplication, since 2147483647 * 12 no longer
  // fits an int. StrToInt raises on a text that is no integer, and nothing here catches it, so the
  // error reaches the caller of Execute.
  const qint64 months = qint64(StrToInt(TQvExternalMethod::Argument(Parameters, 1))) * MonthsPerCount;
  // Beyond the range of int the date is far outside the calendar, which
  // AddMonths reports as well.
  const qint64 clamped = std::clamp<qint64>(months, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  // The cast keeps the value only because of the clamp before it. Without the clamp a huge count
  // could wrap around to a small one and yield a plausible but wrong date.
  return WriteCaseDate(Method, AddMonths(int(clamped), date));
}

// One row of the help table. Both pointers refer to string literals, so they stay valid for the
// whole run.
struct TDateFormatCode {
  const char* Code;
  const char* Meaning;
};

// The format codes as the help texts describe them.
const TDateFormatCode kDateFormatCodes[] = {
    {"y", "Year last 2 digits"},
    {"yy", "Year last 2 digits"},
    {"yyyy", "Year as 4 digits"},
    {"m", "Month number no-leading 0"},
    {"mm", "Month number as 2 digits"},
    {"mmm", "Month using ShortDayNames (Jan)"},
    {"mmmm", "Month using LongDayNames (January)"},
    {"d", "Day number no-leading 0"},
    {"dd", "Day number as 2 digits"},
    {"ddd", "Day using ShortDayNames (Sun)"},
    {"dddd", "Day using LongDayNames  (Sunday)"},
    {"ddddd", "Day in ShortDateFormat"},
    {"dddddd", "Day in LongDateFormat"},
};

// One line per format code: datetext pads the code to nine characters,
// texttodate puts a single blank after it (and in the LongDayNames line).
QStringList DateFormatCodeLines(bool Padded) {
  // Builds the format part of the help for datetext and texttodate from the one table, so a code
  // added there appears in both texts.
  QStringList lines;
  for (const TDateFormatCode& code : kDateFormatCodes) {
    QString meaning = QString::fromLatin1(code.Meaning);
    // Only the dddd row holds two blanks before its bracket, so this changes that row alone:
    // "LongDayNames  (Sunday)" becomes "LongDayNames (Sunday)".
    if (!Padded) meaning.replace(QLatin1String("  ("), QLatin1String(" ("));
    const QString name = QString::fromLatin1(code.Code);
    // Padded, "yy" is followed by seven blanks and "dddddd" by three, which lines up the meanings
    // in a fixed-width font. A code of nine characters or more would run straight into its
    // meaning.
    lines << (Padded ? name.leftJustified(9) : name + QLatin1Char(' ')) + meaning;
  }
  lines << QStringLiteral("The long names will be dependent upon the locale in which the program is run.");
  return lines;
}

}  // namespace

// --- years -------------------------------------------------------------------

QString TQvEMD_Years::Name() { return QStringLiteral("years"); }
QString TQvEMD_Years::HelpText() { return TextLines({"Returns the year part of DATE", "", "Syntax: years(DATE)"}); }
QString TQvEMD_Years::Example() {
  return TextLines({"years('21-04-2011') results in '2011'",
                    "years(birthdate) results in '1980' when birthdate is 5 December 1980"});
}
QString TQvEMD_Years::ParameterList() { return QStringLiteral("Date"); }

void TQvEMD_Years::Initialize() {
  // The eighteen functions in this file use the numbers 201 to 218 once each, and not in the order
  // of registration. Take a number outside that range for a new function to keep them distinct.
  FIndex = 201;
  FParameterCount = ParameterCounts({1});
  // One entry per argument, in argument order; change it together with the parameter count and
  // ParameterList.
  FParameterPreference = {vtVariable};
}

// With a case format of d-m-yyyy, '21-04-2011' decodes to 21, 4 and 2011 and gives "2011". A text
// that is no date gives the current year and no error.
void TQvEMD_Years::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  const TYearMonthDay date = DateArgument(*this, Parameters, 0);
  Result = QString::number(date.Year);
}

// --- months ------------------------------------------------------------------

QString TQvEMD_Months::Name() { return QStringLiteral("months"); }
QString TQvEMD_Months::HelpText() {
  return TextLines({"Returns the month of the year for DATE.", "January is month 1, February month 2 and so on.", "",
                    "Syntax: months(DATE)"});
}
QString TQvEMD_Months::Example() {
  return TextLines(
      {"months('21-04-2011') results in '4'", "years(birthdate) results in '12' when birthdate is 5 December 1980"});
}
QString TQvEMD_Months::ParameterList() { return QStringLiteral("Date"); }

void TQvEMD_Months::Initialize() {
  FIndex = 208;
  FParameterCount = ParameterCounts({1});
  FParameterPreference = {vtVariable};
}

void TQvEMD_Months::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  const TYearMonthDay date = DateArgument(*this, Parameters, 0);
  // Written without a leading zero, so April is "4" and not "04".
  Result = QString::number(date.Month);
}

// --- days --------------------------------------------------------------------

QString TQvEMD_Days::Name() { return QStringLiteral("days"); }
QString TQvEMD_Days::HelpText() { return TextLines({"Returns the day of month for DATE.", "", "Syntax: days(DATE)"}); }
QString TQvEMD_Days::Example() {
  return TextLines(
      {"days('21-04-2011') results in '21'", "days(birthdate) results in '5' when birthdate is 5 December 1980"});
}
QString TQvEMD_Days::ParameterList() { return QStringLiteral("Date"); }

void TQvEMD_Days::Initialize() {
  FIndex = 209;
  FParameterCount = ParameterCounts({1});
  FParameterPreference = {vtVariable};
}

void TQvEMD_Days::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  const TYearMonthDay date = DateArgument(*this, Parameters, 0);
  // The plain number again, so the fifth is "5". Which part of the text is the day depends on the
  // case's date format.
  Result = QString::number(date.Day);
}

// --- dayofweek ---------------------------------------------------------------

QString TQvEMD_dayofweek::Name() { return QStringLiteral("dayofweek"); }
QString TQvEMD_dayofweek::HelpText() {
  return TextLines({"Returns the number of the day of the week for DATE (Sunday = 1).", "", "Syntax: dayofweek(DATE)"});
}
QString TQvEMD_dayofweek::Example() {
  return TextLines({"daysofweek('20-07-2011) results in '4'",
                    "daysofweek(birthdate) results in '6' when birthdate is Friday 5 December 1980"});
}
QString TQvEMD_dayofweek::ParameterList() { return QStringLiteral("Date"); }

void TQvEMD_dayofweek::Initialize() {
  FIndex = 215;
  FParameterCount = ParameterCounts({1});
  FParameterPreference = {vtVariable};
}

void TQvEMD_dayofweek::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // Works on the date value itself and skips DecodeDate, as the weekday does not follow from the
  // day, month or year alone. 20-07-2011 was a Wednesday and gives 4.
  Result = QString::number(DayOfWeek(ReadCaseDate(*this, Argument(Parameters, 0))));
}

// --- datetext ----------------------------------------------------------------

QString TQvEMD_datetext::Name() { return QStringLiteral("datetext"); }
QString TQvEMD_datetext::HelpText() {
  // The first lines are spelled out as a QStringList because a bare braced list cannot stand to
  // the left of +.
  return TextLines(QStringList{"Format DATE according to FORMATSTRING.", "", "Syntax: datetext(DATE,FORMATSTRING)", "",
                               "FORMATSTRING can be of the following forms:"} +
                   DateFormatCodeLines(true));
}
QString TQvEMD_datetext::Example() {
  return TextLines(
      {"When birthdate is 5 December 1980", "datetext(birthdate,'d mmmm yyyy') results in: 5 December 1980",
       "datetext(birthdate,'d/m/y') results in: 5/12/80", "datetext(birthdate,'dd/mm/yyyy') results in: 05/12/1980",
       "datetext(birthdate,'dddd d of mmmm yyyy') results in: Monday 5 of December 1980", "",
       "datetext('21-04-2012','mmmm d, yyyy') results in: April 4, 2012"});
}
QString TQvEMD_datetext::ParameterList() { return TextLines({"Date", "Formatstring"}); }

void TQvEMD_datetext::Initialize() {
  FIndex = 202;
  // One argument or two are declared here, but Execute does not enforce it: three arguments are
  // treated like one, with the last taken as the date.
  FParameterCount = ParameterCounts({1, 2});
  FParameterPreference = {vtVariable, vtValue};
}

void TQvEMD_datetext::Execute(const QStringList& Parameters, QString& Result) {
  // No count check: with two arguments the second is the format; otherwise
  // the long date format applies to the last argument (none: now).
  QString date, format;
  if (Parameters.size() == 2) {
    date = Argument(Parameters, 0);
    format = Argument(Parameters, 1);
  } else {
    // For an empty list the index is -1, so this line relies on Argument coping with an index
    // outside the list.
    date = Argument(Parameters, Parameters.size() - 1);
    format = CaseSettings(*this).LongDateFormat;
  }
  // Created for each call, so the language chosen here does not carry over to other calls. It has
  // to be set before FormatDateTime, which writes the day and month names.
  TDateTimeTranslator translator;
  try {
    translator.SetOutputLanguage(Datacase()->Language());
  } catch (const Exception& e) {
    // A language that cannot be set is not fatal: the error is logged and language 1033 is used,
    // so the model still gets a date text. An exception from this second attempt is not caught.
    GlobalLog->AddLog(ltError, e.Message());
    translator.SetOutputLanguage(1033);
  }
  // The date is still read by the case's short date format; the format argument only governs the
  // output.
  Result = translator.FormatDateTime(format, ReadCaseDate(*this, date));
}

// --- texttodate --------------------------------------------------------------

QString TQvEMD_texttodate::Name() { return QStringLiteral("texttodate"); }
QString TQvEMD_texttodate::HelpText() {
  return TextLines(QStringList{"texttodate( TEXT, FORMAT STRING ) :  Returns the internal representation of TEXT, "
                               "being a date, according to FORMAT STRING.",
                               "FORMATSTRING can be of the following forms:", "Example:"} +
                   DateFormatCodeLines(false));
}
QString TQvEMD_texttodate::Example() {
  return TextLines({"texttodate('5-6-2014', 'd-m-yyyy')", "Result: 5-6-2014", "texttodate('5-6-2014', 'm-d-yyyy')",
                    "Result: 6-5-2014"});
}
QString TQvEMD_texttodate::ParameterList() { return QStringLiteral("Text"); }

void TQvEMD_texttodate::Initialize() {
  FIndex = 205;
  FParameterCount = ParameterCounts({2});
  FParameterPreference = {vtVariable, vtValue};
}

void TQvEMD_texttodate::Execute(const QStringList& Parameters, QString& Result) {
  // Stands outside the try block, so an exception about the argument count is not swallowed and
  // answered with the text.
  CheckParameterCount(Parameters);
  const QString text = Argument(Parameters, 0);
  try {
    // The program's settings, not the case's, with the given order of day,
    // month and year.
    TFormatSettings settings = FormatSettings();
    // Changes a local copy, so the program's own settings stay as they are.
    settings.ShortDateFormat = Argument(Parameters, 1);
    // Reads by one format and writes by another: '5-6-2014' with 'm-d-yyyy' is 6 May, which a
    // d-m-yyyy case writes as 6-5-2014. A text that does not fit the format raises nothing here,
    // since ReadDate answers with now and the result is today's date.
    Result = WriteCaseDate(*this, ReadDate(text, settings));
  } catch (const Exception& e) {
    GlobalLog->AddLog(ltError, QStringLiteral("texttodate fails : ") + e.Message());
    // Reached only by an exception. The input goes back unchanged, so the caller cannot tell from
    // Result that the conversion failed; the log can.
    Result = text;
  }
}

// --- age ---------------------------------------------------------------------

QString TQvEMD_Age::Name() { return QStringLiteral("age"); }
QString TQvEMD_Age::HelpText() {
  return TextLines({"Computes the difference between ATDATE and FROMDATE in years.", "Useful to compute someones age.",
                    "", "Syntax: age(ATDATE,FROMDATE)"});
}
QString TQvEMD_Age::Example() {
  return TextLines({"age(now(), birthdate)", "age('14-03-2014','1-1-2000') results in: 14"});
}
QString TQvEMD_Age::ParameterList() { return TextLines({"At date", "From date"}); }

void TQvEMD_Age::Initialize() {
  FIndex = 210;
  FParameterCount = ParameterCounts({2});
  FParameterPreference = {vtVariable, vtVariable};
}

// The later date comes first here, unlike in daysbetween and its relatives. The order matters,
// because the sign of the difference is kept.
void TQvEMD_Age::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  const TYearMonthDay at = DateArgument(*this, Parameters, 0);
  const TYearMonthDay from = DateArgument(*this, Parameters, 1);
  int age = at.Year - from.Year;
  // The year difference counts one too many until the anniversary has been reached. At 14-03-2014,
  // someone born 15-03-2000 gets 14 - 1 = 13, and 14 a day later. Born on 29 February, the year is
  // completed on 1 March in a common year. An At date before the From date gives a negative
  // number, rounded down.
  if (at.Month < from.Month || (at.Month == from.Month && at.Day < from.Day)) --age;
  Result = QString::number(age);
}

// --- daysbetween, weeksbetween, monthsbetween -----------------------------------

QString TQvEMD_daydiff::Name() { return QStringLiteral("daysbetween"); }
QString TQvEMD_daydiff::HelpText() {
  return QStringLiteral("Returns the number of days between START DATE and END DATE.");
}
QString TQvEMD_daydiff::ParameterList() { return TextLines({"Start date", "End date"}); }

void TQvEMD_daydiff::Initialize() {
  FIndex = 204;
  FParameterCount = ParameterCounts({2});
  FParameterPreference = {vtVariable, vtVariable};
}

void TQvEMD_daydiff::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // Dates in the wrong order give the same positive number, and two equal dates give 0.
  Result = WholeUnitsBetween(*this, Parameters, kMSecsPerDay);
}

QString TQvEMD_weekdiff::Name() { return QStringLiteral("weeksbetween"); }
QString TQvEMD_weekdiff::HelpText() {
  return QStringLiteral("Returns the number of weeks between START DATE and END DATE.");
}
QString TQvEMD_weekdiff::Example() {
  return TextLines(
      {"When birthdate is 1 January 2014 and today is 11 March 2014:", "weeksbetween(birthdate, today) results in: 9"});
}
QString TQvEMD_weekdiff::ParameterList() { return TextLines({"Start date", "End date"}); }

void TQvEMD_weekdiff::Initialize() {
  FIndex = 217;
  FParameterCount = ParameterCounts({2});
  FParameterPreference = {vtVariable, vtVariable};
}

void TQvEMD_weekdiff::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // Counts full spans of seven days, not calendar weeks: Saturday to the next Monday is 0.
  Result = WholeUnitsBetween(*this, Parameters, kMSecsPerWeek);
}

QString TQvEMD_monthdiff::Name() { return QStringLiteral("monthsbetween"); }
QString TQvEMD_monthdiff::HelpText() {
  return TextLines({"Returns the number of whole months between STARTDATE and ENDDATE.",
                    "Because months are not all the same length, MonthsBetween returns an approximation based on an "
                    "assumption of 30.4375 days per month. ",
                    "Fractional months are not counted. Thus, for example, MonthsBetween reports the difference "
                    "between February 1 and March 1 as 0.",
                    "", "Syntax: monthsbetween(STARTDATE,ENDDATE)"});
}
QString TQvEMD_monthdiff::Example() {
  return TextLines({"When birthdate is 1 January 2014 and today is 11 March 2014:",
                    "monthsbetween(birthdate, today) results in: 2"});
}
QString TQvEMD_monthdiff::ParameterList() { return TextLines({"Start date", "End date"}); }

void TQvEMD_monthdiff::Initialize() {
  FIndex = 216;
  FParameterCount = ParameterCounts({2});
  FParameterPreference = {vtVariable, vtVariable};
}

void TQvEMD_monthdiff::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // Since the unit is an average, calendar months do not map one to one: 30 days give 0 and 31
  // give 1, while the 365 days from 1 January 2013 to 1 January 2014 give 11. Use age for exact
  // anniversaries.
  Result = WholeUnitsBetween(*this, Parameters, kMSecsPerMonth);
}

// --- now, nowtime --------------------------------------------------------------

QString TQvEMD_Now::Name() { return QStringLiteral("now"); }
QString TQvEMD_Now::HelpText() { return TextLines({"Returns today, e.g. 11-03-2013", "", "Syntax: now()"}); }
QString TQvEMD_Now::Example() { return QStringLiteral("now(); Returns date of today"); }

void TQvEMD_Now::Initialize() {
  FIndex = 203;
  FParameterCount = ParameterCounts({0});
  // No parameters, so the list stays empty.
  FParameterPreference = {};
}

void TQvEMD_Now::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // Now() includes the time, which the date-only output leaves out; nowtime is the variant that
  // keeps it.
  Result = WriteCaseDate(*this, Now());
}

QString TQvEMD_NowTime::Name() { return QStringLiteral("nowtime"); }
QString TQvEMD_NowTime::HelpText() { return QStringLiteral("Returns today, with time, e.g. 9-3-2012 16:32:12"); }

void TQvEMD_NowTime::Initialize() {
  FIndex = 218;
  FParameterCount = ParameterCounts({0});
  FParameterPreference = {};
}

void TQvEMD_NowTime::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // Writes date and time directly with the case's settings, because WriteCaseDate would drop the
  // time.
  Result = DateTimeToStr(Now(), CaseSettings(*this));
}

// --- firstofmonth, firstofyear, lastofmonth -------------------------------------

QString TQvEMD_FirstOfMonth::Name() { return QStringLiteral("firstofmonth"); }
QString TQvEMD_FirstOfMonth::HelpText() {
  return TextLines({"Returns the first day in the month when DATE occurs.", "", "Syntax: firstofmonth(DATE)"});
}
QString TQvEMD_FirstOfMonth::Example() {
  return TextLines({"When birthdate is 5 December 1980", "firstofmonth(birthdate) results in: 1-12-1980",
                    "firstofmonth('15-11-2013') results in: 1-11-2013"});
}
QString TQvEMD_FirstOfMonth::ParameterList() { return QStringLiteral("Date"); }

void TQvEMD_FirstOfMonth::Initialize() {
  FIndex = 211;
  FParameterCount = ParameterCounts({1});
  FParameterPreference = {vtVariable};
}

void TQvEMD_FirstOfMonth::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  const TYearMonthDay date = DateArgument(*this, Parameters, 0);
  // Rebuilds the date from its parts with the day set to 1, a day that exists in every month, so
  // the encoding cannot fail on the day.
  Result = WriteCaseDate(*this, EncodeDate(date.Year, date.Month, 1));
}

QString TQvEMD_FirstOfYear::Name() { return QStringLiteral("firstofyear"); }
QString TQvEMD_FirstOfYear::HelpText() { return QStringLiteral("Returns the first day in the year when DATE occurs."); }
QString TQvEMD_FirstOfYear::ParameterList() { return QStringLiteral("Date"); }

void TQvEMD_FirstOfYear::Initialize() {
  FIndex = 214;
  FParameterCount = ParameterCounts({1});
  FParameterPreference = {vtVariable};
}

void TQvEMD_FirstOfYear::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  const TYearMonthDay date = DateArgument(*this, Parameters, 0);
  // Only the year of the argument survives: 15-11-2013 becomes 1-1-2013 in a d-m-yyyy case.
  Result = WriteCaseDate(*this, EncodeDate(date.Year, 1, 1));
}

QString TQvEMD_LastOfMonth::Name() { return QStringLiteral("lastofmonth"); }
QString TQvEMD_LastOfMonth::HelpText() {
  return TextLines({"Returns the last day in the month when DATE occurs.", "", "Syntax: lastofmonth(DATE)"});
}
QString TQvEMD_LastOfMonth::Example() {
  return TextLines({"When birthdate is 5 December 1980", "lastofmonth(birthdate) results in: 31-12-1980",
                    "lastofmonth('15-11-2013') results in: 30-11-2013"});
}
QString TQvEMD_LastOfMonth::ParameterList() { return QStringLiteral("Date"); }

void TQvEMD_LastOfMonth::Initialize() {
  FIndex = 212;
  FParameterCount = ParameterCounts({1});
  FParameterPreference = {vtVariable};
}

void TQvEMD_LastOfMonth::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  const TYearMonthDay date = DateArgument(*this, Parameters, 0);
  // The year is passed along for the sake of February: 10-2-2012 gives 29-2-2012 and 10-2-2013
  // gives 28-2-2013.
  Result = WriteCaseDate(*this, EncodeDate(date.Year, date.Month, DaysInMonth(date.Year, date.Month)));
}

// --- addyears, addmonths, adddays ------------------------------------------------

QString TQvEMD_addyears::Name() { return QStringLiteral("addyears"); }
QString TQvEMD_addyears::HelpText() {
  return TextLines({"Returns DATE with NUMYEARS added.",
                    "NUMYEARS may be negative, in which case ADDYEARS() will return a date in the past.",
                    "NUMYEARS should be a whole number (1,2,3 etc), fractions are not allowed.", "",
                    "Syntax: addyears(DATE,NUMYEARS)"});
}
QString TQvEMD_addyears::Example() {
  return QStringLiteral("addyears(now(), 2) results in this day two years from now;");
}
QString TQvEMD_addyears::ParameterList() { return TextLines({"Date", "Number of years to be added"}); }

void TQvEMD_addyears::Initialize() {
  FIndex = 213;
  FParameterCount = ParameterCounts({2});
  FParameterPreference = {vtVariable, vtValue};
}

void TQvEMD_addyears::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // A year is 12 calendar months, so a count of 2 moves the date by 24 months and -1 moves it back
  // by 12.
  Result = ShiftedByMonths(*this, Parameters, 12);
}

QString TQvEMD_addmonths::Name() { return QStringLiteral("addmonths"); }
QString TQvEMD_addmonths::HelpText() {
  return TextLines({"Returns DATE with NUMMONTHS added.",
                    "NUMMONTHS may be negative, in which case ADDMONTHS() will return a date in the past.",
                    "NUMMONTHS should be a whole number (1,2,3 etc), fractions are not allowed.", "",
                    "Syntax: addmonths(DATE,NUMMONTHS)"});
}
QString TQvEMD_addmonths::Example() { return QStringLiteral("addmonths(now(), -1) results in today one month ago"); }
QString TQvEMD_addmonths::ParameterList() { return TextLines({"Date", "Number of months to be added"}); }

void TQvEMD_addmonths::Initialize() {
  FIndex = 206;
  FParameterCount = ParameterCounts({2});
  FParameterPreference = {vtVariable, vtValue};
}

void TQvEMD_addmonths::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // The count is used as it stands; negative counts go back in time, and 0 returns the date in the
  // case's format.
  Result = ShiftedByMonths(*this, Parameters, 1);
}

QString TQvEMD_adddays::Name() { return QStringLiteral("adddays"); }
QString TQvEMD_adddays::HelpText() {
  return TextLines({"Returns DATE with NUMDAYS added.",
                    "NUMDAYS may be negative, in which case ADDDAYS() will return a date in the past.",
                    "NUMDAYS should be a whole number (1,2,3 etc), fractions are not allowed.", "",
                    "Syntax: adddays(DATE,NUMDAYS)"});
}
QString TQvEMD_adddays::Example() { return QStringLiteral("adddays(now(), 7) results in this day next week"); }
QString TQvEMD_adddays::ParameterList() { return TextLines({"Date", "Number of days to be added"}); }

void TQvEMD_adddays::Initialize() {
  FIndex = 207;
  FParameterCount = ParameterCounts({2});
  FParameterPreference = {vtVariable, vtValue};
}

void TQvEMD_adddays::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  const TDateTime date = ReadCaseDate(*this, Argument(Parameters, 0));
  // StrToIntOrZero makes an unreadable count 0, so the date comes back unshifted, whereas
  // addmonths and addyears raise for the same input. Keep that difference in mind before merging
  // the three.
  Result = WriteCaseDate(*this, IncDay(date, StrToIntOrZero(Argument(Parameters, 1))));
}

// --- registration ------------------------------------------------------------------

void AddDateMethods(TQvExternalMethods& Methods) {
  // A new date class also needs a line here, as this is where the date functions get registered.
  // Keep the existing order when adding one.
  Methods.AddMethod<TQvEMD_Years>();
  Methods.AddMethod<TQvEMD_Months>();
  Methods.AddMethod<TQvEMD_Days>();
  Methods.AddMethod<TQvEMD_dayofweek>();
  Methods.AddMethod<TQvEMD_datetext>();
  Methods.AddMethod<TQvEMD_texttodate>();
  Methods.AddMethod<TQvEMD_Age>();
  Methods.AddMethod<TQvEMD_daydiff>();
  Methods.AddMethod<TQvEMD_weekdiff>();
  Methods.AddMethod<TQvEMD_monthdiff>();
  Methods.AddMethod<TQvEMD_Now>();
  Methods.AddMethod<TQvEMD_NowTime>();
  Methods.AddMethod<TQvEMD_FirstOfMonth>();
  Methods.AddMethod<TQvEMD_FirstOfYear>();
  Methods.AddMethod<TQvEMD_LastOfMonth>();
  Methods.AddMethod<TQvEMD_addyears>();
  Methods.AddMethod<TQvEMD_addmonths>();
  Methods.AddMethod<TQvEMD_adddays>();
}
