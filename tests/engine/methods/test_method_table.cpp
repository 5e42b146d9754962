// The published description of the date and financial functions and their
// place at the head of every engine's registry.
#include <gtest/gtest.h>

#include "MethodsTestSupport.h"
#include "uQvEMDate.h"
#include "uQvEMFinancial.h"
#include "uQvEngine.h"

namespace {

// In the engine's registration order.
const TMethodRow kRows[] = {
    {QvMethodClass<TQvEMD_Years>(), "years", 201, {1}, {vtVariable}, "Date"},
    {QvMethodClass<TQvEMD_Months>(), "months", 208, {1}, {vtVariable}, "Date"},
    {QvMethodClass<TQvEMD_Days>(), "days", 209, {1}, {vtVariable}, "Date"},
    {QvMethodClass<TQvEMD_dayofweek>(), "dayofweek", 215, {1}, {vtVariable}, "Date"},
    {QvMethodClass<TQvEMD_datetext>(), "datetext", 202, {1, 2}, {vtVariable, vtValue}, "Date|Formatstring"},
    {QvMethodClass<TQvEMD_texttodate>(), "texttodate", 205, {2}, {vtVariable, vtValue}, "Text"},
    {QvMethodClass<TQvEMD_Age>(), "age", 210, {2}, {vtVariable, vtVariable}, "At date|From date"},
    {QvMethodClass<TQvEMD_daydiff>(), "daysbetween", 204, {2}, {vtVariable, vtVariable}, "Start date|End date"},
    {QvMethodClass<TQvEMD_weekdiff>(), "weeksbetween", 217, {2}, {vtVariable, vtVariable}, "Start date|End date"},
    {QvMethodClass<TQvEMD_monthdiff>(), "monthsbetween", 216, {2}, {vtVariable, vtVariable}, "Start date|End date"},
    {QvMethodClass<TQvEMD_Now>(), "now", 203, {0}, {}, ""},
    {QvMethodClass<TQvEMD_NowTime>(), "nowtime", 218, {0}, {}, ""},
    {QvMethodClass<TQvEMD_FirstOfMonth>(), "firstofmonth", 211, {1}, {vtVariable}, "Date"},
    {QvMethodClass<TQvEMD_FirstOfYear>(), "firstofyear", 214, {1}, {vtVariable}, "Date"},
    {QvMethodClass<TQvEMD_LastOfMonth>(), "lastofmonth", 212, {1}, {vtVariable}, "Date"},
    {QvMethodClass<TQvEMD_addyears>(), "addyears", 213, {2}, {vtVariable, vtValue}, "Date|Number of years to be added"},
    {QvMethodClass<TQvEMD_addmonths>(),
     "addmonths",
     206,
     {2},
     {vtVariable, vtValue},
     "Date|Number of months to be added"},
    {QvMethodClass<TQvEMD_adddays>(), "adddays", 207, {2}, {vtVariable, vtValue}, "Date|Number of days to be added"},
    {QvMethodClass<TQvEMF_FV>(), "fv", 314, {3}, {vtVariable, vtVariable, vtVariable}, "RATE|NPER|PMT|"},
    {QvMethodClass<TQvEMF_PV>(), "pv", 313, {3}, {vtValue, vtValue, vtValue}, "RATE|NPER|PMT|"},
    {QvMethodClass<TQvEMF_RATE>(), "rate", 315, {4}, {vtValue, vtValue, vtValue, vtValue}, "NPER|PMT|PV|GUESS"},
    {QvMethodClass<TQvEMF_NPER>(), "nper", 316, {3}, {vtValue, vtValue, vtValue}, "RATE|PMT|PV|"},
    {QvMethodClass<TQvEMF_PMT>(), "pmt", 312, {3}, {vtValue, vtValue, vtValue}, "RATE|NPER|PV|"},
    {QvMethodClass<TQvEMF_Round>(), "round", 303, {2}, {vtVariable, vtValue}, "Value|Precision"},
    {QvMethodClass<TQvEMF_Trunc>(), "trunc", 302, {2}, {vtVariable, vtValue}, "Value|Precision"},
    {QvMethodClass<TQvEMF_Absolute>(), "absolute", 307, {1}, {vtVariable}, "A number"},
    {QvMethodClass<TQvEMF_Max>(), "max", 306, {2}, {vtVariable, vtVariable}, "First value|Second value"},
    {QvMethodClass<TQvEMF_Min>(), "min", 305, {2}, {vtVariable, vtVariable}, "First value|Second value"},
    {QvMethodClass<TQvEMF_Percentage>(), "percentage", 304, {1}, {vtVariable}, "Value"},
    {QvMethodClass<TQvEMF_InLegalWords>(), "inlegalwords", 308, {2}, {vtVariable, vtValue}, "number|language (nl)"},
    {QvMethodClass<TQvEMF_InWords>(), "inwords", 309, {2}, {vtVariable, vtValue}, "number|language (nl)"},
    {QvMethodClass<TQvEMF_InFinancialWords>(),
     "infinancialwords",
     310,
     {4},
     {vtVariable, vtValue, vtValue, vtValue},
     "number|currency|cents|language (nl)"},
    {QvMethodClass<TQvEMF_InLegalFinancialWords>(),
     "inlegalfinancialwords",
     311,
     {4},
     {vtVariable, vtValue, vtValue, vtValue},
     "number|currency|cents|language (nl)"},
};

// Walks the whole table, so a class is checked only once it has a row here. The third column is an
// id of its own and does not follow the position: years has 201 and the next row, months, has 208.
// The number list holds the accepted argument counts, so {1, 2} lets datetext be called with or
// without its format string, while the type list covers the longest call.
TEST(MethodTable, EveryClassDescribesItself) {
  for (const TMethodRow& row : kRows) ExpectDescription(row);
}

// Pins both the membership and the order of the head of the registry. The rows are 18 date
// functions followed by 15 financial ones, which gives the 33. A function registered in front of
// them or between them shifts the names and fails the comparison, while functions registered after
// them do not matter here.
TEST(MethodTable, TheyAreTheFirst33OfEveryEngine) {
  TQvEngine engine;
  // AddMethods is called on the class and gets the model engine whose registry it fills, so the
  // names are read from that same object afterwards.
  TQvEngine::AddMethods(engine.modEngine());
  const QStringList names = engine.modEngine()->ExternalMethods().Names();
  // A fatal check: with a shorter registry mid() would return fewer names and the comparison below
  // would print two long lists instead of the plain count.
  ASSERT_GE(names.size(), 33);
  QStringList expected;
  for (const TMethodRow& row : kRows) expected << QString::fromLatin1(row.Name);
  // The expected list holds all rows, so the literal 33 has to change together with the table. The
  // text method table test relies on the same number for the place of copystring.
  EXPECT_EQ(names.mid(0, 33), expected);
}

// Compares chosen pieces of the help instead of the full text. The line breaks inside the expected
// strings matter: they prove that a code starts its line and that the preceding line ends where it
// should.
TEST(MethodTable, FormatCodeLinesOfTheDateHelp) {
  // datetext pads each code to nine characters, texttodate puts one blank
  // after it; functions without a text of their own keep the base's.
  EXPECT_TRUE(TQvEMD_datetext::HelpText().contains(QStringLiteral(
      "\r\n\r\nFORMATSTRING can be of the following forms:\r\ny        Year last 2 digits\r\nyy       Year")));
  // Four letters and five blanks make the nine characters, just as y takes eight blanks and yy
  // takes seven. The line break at the end shows that nothing follows the example day.
  EXPECT_TRUE(
      TQvEMD_datetext::HelpText().contains(QStringLiteral("\r\ndddd     Day using LongDayNames  (Sunday)\r\n")));
  // Checked with endsWith, so the remark on the locale must be the very last text, without a
  // closing line break. The longest code shown, dddddd, still gets three blanks.
  EXPECT_TRUE(TQvEMD_datetext::HelpText().endsWith(
      QStringLiteral("\r\ndddddd   Day in LongDateFormat\r\n"
                     "The long names will be dependent upon the locale in which the program is run.")));
  // Here the heading is followed by a line reading Example: before the first code, which the
  // datetext help does not have.
  EXPECT_TRUE(TQvEMD_texttodate::HelpText().contains(
      QStringLiteral("FORMAT STRING.\r\nFORMATSTRING can be of the following forms:\r\nExample:\r\ny Year last")));
  // The same entry as in datetext, but with one blank before (Sunday) as well, where datetext has
  // two. The two helps therefore cannot share one expected string.
  EXPECT_TRUE(TQvEMD_texttodate::HelpText().contains(QStringLiteral("\r\ndddd Day using LongDayNames (Sunday)\r\n")));
  // In Qt a null and an empty QString compare equal, so these four checks accept either one. They
  // only rule out that some text is given.
  EXPECT_EQ(TQvEMD_Now::ParameterList(), QString());
  EXPECT_EQ(TQvEMD_NowTime::Example(), QString());
  EXPECT_EQ(TQvEMD_daydiff::Example(), QString());
  EXPECT_EQ(TQvEMD_FirstOfYear::Example(), QString());
}

}  // namespace
