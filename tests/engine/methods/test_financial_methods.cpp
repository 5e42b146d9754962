// The annuity, rounding and comparison functions and the functions that
// write numbers and amounts in words.
#include "MethodsTestSupport.h"

namespace {

using FinancialMethods = MethodsTest;

// The one answer for every calculation that ends in something other than a finite number.
const char* const kInvalid = "Result is not a valid number";

// Rates are percentages per period, and pmt, pv and nper undo one another: 50 * (1 - 1.07^-3) /
// 0.07 = 131.22. rate works with the value at the end: at 6.52 percent three payments of 50 grow
// to 50 * (1.0652^3 - 1) / 0.0652 = 160. Its last argument is a first guess, and one that cannot
// be read still leads to the same root.
TEST_F(FinancialMethods, Annuities) {
  ExpectAll({
      {"pmt", {"7", "3", "131.22"}, "50"},
      {"pv", {"7", "3", "50"}, "131.22"},
      {"fv", {"9", "3", "25"}, "81.95"},
      {"nper", {"7", "50", "131.22"}, "3"},
      {"pmt", {"7", "3", "131,22"}, "50"},
      {"rate", {"3", "50", "160", "10"}, "6.52"},
      {"rate", {"3", "50", "160", "x"}, "6.52"},
      // The iteration may end in the root 0.
      {"rate", {"3", "50", "131.22", "10"}, "0"},
  });
}

// These functions raise nothing, not even for a wrong number of arguments; the message is the
// result. For nper the logarithm is taken of 1 - value * rate / payment: with 1000 and 50 that is
// 1 - 70 / 50 = -0.4, and with 100 and 7 it is exactly 0. For NPER a half period is refused as
// well, while 2.5 periods are accepted.
TEST_F(FinancialMethods, AnnuitiesReturnTheirFailuresAsText) {
  ExpectAll({
      // 0 / 0.
      {"pmt", {"0", "3", "100"}, kInvalid},
      {"pv", {"0", "3", "50"}, kInvalid},
      {"fv", {"0", "3", "25"}, kInvalid},
      // 0 to the power -3, divided into: the result alone would read 0.
      {"pmt", {"-100", "3", "100"}, kInvalid},
      // The logarithm of a negative number and of zero.
      {"nper", {"7", "50", "1000"}, kInvalid},
      {"nper", {"7", "7", "100"}, kInvalid},
      {"nper", {"7", "0", "100"}, kInvalid},
      // A fractional power of a negative number.
      {"fv", {"-300", "2.5", "25"}, kInvalid},
      // Overflow.
      {"fv", {"1e300", "3", "1e300"}, kInvalid},
      // A derivative of 0 in the iteration.
      {"rate", {"2", "0", "0", "10"}, kInvalid},
      {"pmt", {"7", "0", "100"}, "value for NPER should be positive"},
      {"pv", {"7", "0.5", "50"}, "value for NPER should be positive"},
      {"fv", {"9", "-1", "25"}, "value for NPER should be positive"},
      {"pmt", {"7", "3"}, "method pmt; number of expected parameters differs (3 expected, 2 found)"},
      {"rate", {"3", "50", "160"}, "method rate; number of expected parameters differs (4 expected, 3 found)"},
  });
}

// Halves go away from zero, so -2.5 gives -3. 2.675 must give 2.68 although the nearest binary
// number lies just below it, so plain rounding of the stored value is not enough. Trailing zeros
// are not written, and decimals that cannot be read count as 0.
TEST_F(FinancialMethods, RoundingAndTruncation) {
  // trunc cuts towards zero by moving the number half a unit of the last place and then rounding:
  // 2.239 - 0.005 = 2.234 gives 2.23. The result is written without a minus sign when it is 0.
  ExpectAll({
      {"round", {"2.5", "0"}, "3"},
      {"round", {"-2.5", "0"}, "-3"},
      {"round", {"2.236", "2"}, "2.24"},
      {"round", {"2.236", "x"}, "2"},
      {"round", {"1,5", "0"}, "2"},
      {"round", {"123.45", "1"}, "123.5"},
      {"round", {"2.675", "2"}, "2.68"},
      {"round", {"24", "2"}, "24"},
      // Decimals outside 0..18 are clamped.
      {"round", {"2.5", "-1"}, "3"},
      {"round", {"1.5", "40"}, "1.5"},
      {"trunc", {"2.236", "2"}, "2.23"},
      {"trunc", {"2.239", "2"}, "2.23"},
      {"trunc", {"-2.239", "2"}, "-2.23"},
      {"trunc", {"-0.001", "2"}, "0"},
      {"trunc", {"2.9", "x"}, "2"},
      // The shift follows the clamped decimals (half of 1, not of 1000).
      {"trunc", {"2.9", "-3"}, "2"},
  });
}

// percentage divides by 100 and rounds to two decimals: 12.5 gives 0.125 and so 0.13. min rounds
// its answer in the same way and reads "abc" as 0, which is why -1 is the smaller there.
TEST_F(FinancialMethods, PercentageMinMaxAbsolute) {
  ExpectAll({
      {"percentage", {"30"}, "0.3"},
      {"percentage", {"12.5"}, "0.13"},
      {"min", {"100", "35"}, "35"},
      {"max", {"100", "35"}, "100"},
      {"max", {"4", "2"}, "4"},
      {"min", {"abc", "-1"}, "-1"},
      {"min", {"2.005", "7"}, "2.01"},
      {"absolute", {"-101.23"}, "101.23"},
      {"absolute", {"236.1"}, "236.1"},
      {"absolute", {"-1e20"}, "1E20"},
  });
  EXPECT_THROW(Call(QStringLiteral("min"), {QStringLiteral("1")}), EQvEMParameter);
}

TEST_F(FinancialMethods, NumbersInWords) {
  // Starts with a blank because it may follow the other message: a call that is wrong in both
  // number and language gets the two texts joined into one.
  const char* const languages = " Implemented languages are : Dutch(nl), English(en).";
  const char* const notValid = "Entered value is not a valid number.";
  // The range is that of a signed 64-bit integer. Its lowest value must be written out although
  // the same number without the sign does not fit, and that number as input is refused. A plus
  // sign is accepted, a leading blank is not. The legal form writes "eenduizend" for 1000 and has
  // Dutch only.
  ExpectAll({
      {"inwords", {"2024", "NL"}, "tweeduizend vierentwintig"},
      {"inwords", {"512", "en"}, "five hundred twelve"},
      {"inwords", {"-5", "nl"}, "min vijf"},
      {"inwords", {"+5", "nl"}, "vijf"},
      {"inwords",
       {"-9223372036854775808", "en"},
       "minus nine quintillion two hundred twenty-three quadrillion three hundred seventy-two trillion "
       "thirty-six billion eight hundred fifty-four million seven hundred seventy-five thousand eight hundred "
       "eight"},
      {"inwords", {"2024", "de"}, languages},
      {"inwords", {"20.5", "nl"}, notValid},
      {"inwords", {" 5", "nl"}, notValid},
      {"inwords", {"", "nl"}, notValid},
      {"inwords", {"99999999999999999999", "nl"}, notValid},
      {"inwords", {"9223372036854775808", "nl"}, notValid},
      {"inwords",
       {"x", "de"},
       "Entered value is not a valid number. Implemented languages are : Dutch(nl), English(en)."},
      {"inlegalwords", {"1000", "nl"}, "eenduizend"},
      {"inlegalwords", {"-1001", "NL"}, "min eenduizend een"},
      {"inlegalwords", {"1.5", "nl"}, "not a correct number"},
      {"inlegalwords", {"99999999999999999999", "nl"}, "not a correct number"},
      {"inlegalwords", {"1000", "en"}, "Implemented languages: Dutch (nl)"},
  });
  EXPECT_THROW(Call(QStringLiteral("inwords"), {QStringLiteral("1")}), EQvEMParameter);
  EXPECT_THROW(Call(QStringLiteral("inlegalwords"), {QStringLiteral("1")}), EQvEMParameter);
}

// The sign is written once, in front, and the cents are taken without it: -5.25 is "min vijf" and
// "vijfentwintig". Point and comma both work as decimal sign.
TEST_F(FinancialMethods, AmountsInWords) {
  // "abc" is read as 0, and the empty unit names leave their blanks behind, hence the two blanks
  // in the middle and the one at the end. The whole part must fit in 64 bits, so -1e19 is already
  // refused.
  ExpectAll({
      {"infinancialwords", {"2024.35", "euro", "cent", "nl"}, "tweeduizend vierentwintig euro en vijfendertig cent"},
      {"infinancialwords", {"2024,35", "euro", "cent", "NL"}, "tweeduizend vierentwintig euro en vijfendertig cent"},
      {"infinancialwords", {"-5.25", "euro", "cent", "nl"}, "min vijf euro en vijfentwintig cent"},
      {"infinancialwords", {"abc", "", "", "nl"}, "nul  en nul "},
      {"inlegalfinancialwords", {"1000.50", "euro", "cent", "nl"}, "eenduizend euro en vijftig cent"},
      {"infinancialwords", {"2024.35", "euro", "cent", "en"}, "Implemented languages: Dutch (nl)"},
      {"inlegalfinancialwords", {"2024.35", "euro", "cent", "de"}, "Implemented languages: Dutch (nl)"},
      {"infinancialwords", {"1e30", "euro", "cent", "nl"}, "not a correct number"},
      {"inlegalfinancialwords", {"-1e19", "euro", "cent", "nl"}, "not a correct number"},
  });
  EXPECT_THROW(Call(QStringLiteral("infinancialwords"), {QStringLiteral("1"), QStringLiteral("euro")}), EQvEMParameter);
}

}  // namespace
