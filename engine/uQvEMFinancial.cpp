/*
 * Computes annuity figures, rounds and compares numbers, and spells numbers and amounts in words,
 * with texts in and a text out. Each method class sets its index, parameter count and preferences
 * in Initialize. The five annuity methods share one Execute, which checks the count, reads the
 * arguments as numbers, lets the class refuse them and calls its Compute; there TFloat raises on a
 * failed step and Execute turns that into a result text. The other methods check the count and
 * fill Result in their own Execute, without catching a count failure. AddFinancialMethods
 * registers the classes.
 */
#include "uQvEMFinancial.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "qvlib.h"
#include "uCompat.h"
#include "uDataCase.h"
#include "uNumberWords.h"

namespace {

// The most decimals a number is written with.
constexpr int kMaxDecimals = 18;

// Gives the format settings of the datacase the method works for. The methods that write through
// FloatToTrimmedStrFmt or FloatToStr pass them on; pmt, nper and rate use FloatToTrimmedStr, which
// is given no settings.
const TFormatSettings& CaseSettings(const TQvExternalMethod& Method) { return Method.Datacase()->FormatSettings(); }

// Reads one argument by its position. An unreadable text becomes 0 rather than an error, so an
// unreadable NPER is refused by RequirePositiveNper as a number below 1, and an unreadable GUESS
// counts as no guess.
double NumberArgument(const QStringList& Parameters, qsizetype Index) {
  return StrToFloatAnySeparator(TQvExternalMethod::Argument(Parameters, Index));
}

// An optional sign and decimal digits, within 64 bits; nothing else.
bool TryStrictInt64(const QString& Text, qint64& Value) {
  // The pattern is needed beside toLongLong, which tolerates white space around the digits. With
  // \A and \z the whole text has to match, so "12 ", "12.5" and an empty text fail and leave Value
  // untouched. Being static, the expression is built once.
  static const QRegularExpression integer(QStringLiteral("\\A[+-]?[0-9]+\\z"));
  if (!integer.match(Text).hasMatch()) return false;
  bool ok = false;
  // A number beyond 64 bits, such as 9223372036854775808, fits the pattern but fails here:
  // toLongLong clears ok and returns 0, so Value is overwritten even though the function returns
  // false.
  Value = Text.toLongLong(&ok);
  return ok;
}

// A number of an annuity formula. Every operation that leaves the finite
// numbers raises, as the original's floating-point unit did: division by
// zero, the logarithm of zero or a negative number, a fractional power of a
// negative number, overflow. Checking only the result would miss failures
// that a later step hides (a division by an infinite intermediate gives 0).
class TFloat {
 public:
  // The constructor is implicit on purpose of the operators below: they compute a plain double,
  // and returning it as TFloat runs this check on each intermediate result. Making it explicit
  // would break both that and mixed forms such as 1 - Power(...). Infinity and NaN are refused; an
  // underflow to 0 passes.
  TFloat(double Value) : FValue(Value) {  // NOLINT: numbers mix freely in the formulas
    if (!std::isfinite(FValue)) throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
  }
  // The way back to a plain double, needed for comparisons and for writing the result, since the
  // class defines no comparison operators.
  double Value() const { return FValue; }

  friend TFloat operator+(TFloat A, TFloat B) { return A.FValue + B.FValue; }
  friend TFloat operator-(TFloat A, TFloat B) { return A.FValue - B.FValue; }
  friend TFloat operator-(TFloat A) { return -A.FValue; }
  friend TFloat operator*(TFloat A, TFloat B) { return A.FValue * B.FValue; }
  // Dividing by zero yields infinity or, for 0 / 0, NaN in floating point, and the conversion to
  // TFloat raises on either. The formulas rely on this instead of testing their divisors.
  friend TFloat operator/(TFloat A, TFloat B) { return A.FValue / B.FValue; }
  // Raises through the same conversion: a base of 0 with a negative exponent gives infinity, and a
  // negative base with a fractional exponent gives NaN. A RATE of -100 makes the base 1 + r zero,
  // so pmt and pv fail here.
  friend TFloat Power(TFloat Base, TFloat Exponent) { return std::pow(Base.FValue, Exponent.FValue); }
  friend TFloat Log10(TFloat A) { return std::log10(A.FValue); }
  friend TFloat Abs(TFloat A) { return std::fabs(A.FValue); }

 private:
  // Finite for the whole life of the object: the constructor is the one place that takes a raw
  // double, and nothing changes the value afterwards.
  double FValue;
};

}  // namespace

// --- The annuity frame ------------------------------------------------------------

void TQvEMF_Annuity::Execute(const QStringList& Parameters, QString& Result) {
  QList<double> arguments;
  // Two separate try blocks keep the two kinds of failure apart. Here the exception's own message
  // explains to the user what is wrong with the arguments, so it becomes the result.
  try {
    // Has to precede the rest: CheckArguments and Compute read the list with at() at fixed
    // positions, which requires that many entries.
    CheckParameterCount(Parameters);
    for (qsizetype i = 0; i < Parameters.size(); ++i) arguments.append(NumberArgument(Parameters, i));
    CheckArguments(arguments);
  } catch (const Exception& e) {
    Result = e.Message();
    return;
  }
  // A failure inside the formula gets one fixed text, whatever the exception says. An argument
  // that is itself infinite or NaN also ends here, because it is first refused when Compute turns
  // it into a TFloat.
  try {
    Result = Compute(arguments);
  } catch (const Exception&) {
    Result = QStringLiteral("Result is not a valid number");
  }
}

// Accepts everything. nper and rate keep this default, so bad input to them shows up as a failure
// of the formula; pmt, pv and fv override it to test NPER.
void TQvEMF_Annuity::CheckArguments(const QList<double>&) const {}

void TQvEMF_Annuity::RequirePositiveNper(double Nper) {
  // The limit is 1, not 0: an NPER of 0.5 is refused, while 1 and fractions above it such as 1.5
  // are accepted. A NaN compares false, passes here and is stopped by TFloat in Compute.
  if (Nper < 1) throw Exception(QStringLiteral("value for NPER should be positive"));
}

// --- pmt ---------------------------------------------------------------------------

QString TQvEMF_PMT::Name() { return QStringLiteral("pmt"); }
// The help, example and parameter texts are plain literals that nothing in the code ties to
// Compute. A change to a formula or to the argument order has to be carried over to them by hand.
QString TQvEMF_PMT::HelpText() {
  return TextLines(
      {"Calculates the payment for a loan based on constant payments and a constant interest rate.",
       "Syntax: PMT(RATE,NPER,PV) ", "The arguments are described in more detail with the PV function.",
       "RATE is the interest rate for the loan.", "NPER is the total number of payments for the loan.",
       "PV is the present value: the total amount that the series of future payments is worth now, "
       "the principal.",
       "Remarks ",
       "Use the same units for RATE and NPER. For monthly payments on a four-year loan at 12 percent a "
       "year, use 12%/12 for RATE and 4*12 for NPER; for annual payments on the same loan, use 12 percent "
       "for RATE and 4 for NPER.",
       "If you enter a decimal number as a parameter, separate the decimals with a dot (e.g.: like 4.35)"});
}
QString TQvEMF_PMT::Example() {
  return TextLines({"The function looks like this :PMT(RATE,NPER,PV)",
                    "Rate is passed as an integer value and converted to a decimal type in the function ",
                    "The formula executed by the funtion is : (RATE * PV )/ (1-(math.Power((1 + RATE),- NPER)))",
                    "With parameter values the function gives as a result :",
                    "(0,07 * 131,22)/(1-(math.Power((1 + 0,07), -3)))= 50"});
}
// The names stand in the order in which Compute reads the arguments by position, so the two must
// change together.
QString TQvEMF_PMT::ParameterList() { return TextLines({"RATE", "NPER", "PV", ""}); }

void TQvEMF_PMT::Initialize() {
  // The fifteen methods use the indexes 302 to 316, each once. They follow neither the order of
  // the code nor that of the registration.
  FIndex = 312;
  FParameterCount = ParameterCounts({3});
  // One entry per parameter, in argument order; the length matches the count set on the line
  // before.
  FParameterPreference = {vtValue, vtValue, vtValue};
}

// NPER is the second argument in pmt, pv and fv. The index is valid because Execute has checked
// the count before calling this.
void TQvEMF_PMT::CheckArguments(const QList<double>& Arguments) const { RequirePositiveNper(Arguments.at(1)); }

QString TQvEMF_PMT::Compute(const QList<double>& Arguments) const {
  // RATE comes in as a percentage and the formulas need a fraction: 7 becomes 0.07. Dividing a
  // TFloat rather than the double also checks the argument itself.
  const TFloat r = TFloat(Arguments.at(0)) / 100;
  const TFloat nper = Arguments.at(1);
  const TFloat pv = Arguments.at(2);
  // With RATE 7, NPER 3 and PV 131.22 the interest part is 9.1854 and the divisor 1 - 1.07^-3 is
  // about 0.1837, which gives about 50.0016, or 50 at two decimals. A RATE of 0 makes this 0 / 0,
  // so the call ends with the invalid number text.
  return FloatToTrimmedStr(2, (r * pv / (1 - Power(1 + r, -nper))).Value());
}

// --- pv ----------------------------------------------------------------------------

QString TQvEMF_PV::Name() { return QStringLiteral("pv"); }
QString TQvEMF_PV::HelpText() {
  return TextLines(
      {"Calculates the present value of an investment. ",
       "The present value is the total amount that a series of future payments is worth now.",
       "Syntax: PV(RATE,NPER,PMT)",
       "RATE is the interest rate per period. For example, when you borrow $10,000 for a car at an "
       "annual interest rate of 10 percent and pay it back monthly, the interest rate per month is "
       "10%/12, or 0.83 percent: enter 10%/12 or 0.83 as RATE.",
       "NPER is the total number of payment periods of the annuity. A four-year car loan paid back "
       "monthly has 4*12 = 48 periods.",
       "PMT is the payment made each period; it does not change over the life of the annuity.",
       "FV is the future value, the balance reached after the last payment; it is taken as 0 here.", "Remarks: ",
       "Use the same units for RATE and NPER: for monthly payments a monthly rate and a number of "
       "months, for annual payments an annual rate and a number of years.",
       "If you enter a decimal number as a parameter, separate the decimals with a dot ( e.g.: like 4.35)"});
}
QString TQvEMF_PV::Example() {
  return TextLines(
      {"The function looks like this :PV(RATE, NPER, PMT)",
       "RATE is passed as an integer value and converted to a decimal type in the function ",
       "The formula behind this function is : PV = PMT * ( 1 -(Math.Power((1 +  RATE), -Payments)/RATE))",
       "with parameter values PMT = 50, i (interest rate as decimal value) = 0.07, n (payment periods) = 3  "
       "this gives => 50 * ((1-(Math.Power(1+ 0.07, -3)))/(0.07))=131,22 (rounded)"});
}
QString TQvEMF_PV::ParameterList() { return TextLines({"RATE", "NPER", "PMT", ""}); }

void TQvEMF_PV::Initialize() {
  FIndex = 313;
  FParameterCount = ParameterCounts({3});
  FParameterPreference = {vtValue, vtValue, vtValue};
}

void TQvEMF_PV::CheckArguments(const QList<double>& Arguments) const { RequirePositiveNper(Arguments.at(1)); }

QString TQvEMF_PV::Compute(const QList<double>& Arguments) const {
  const TFloat r = TFloat(Arguments.at(0)) / 100;
  const TFloat nper = Arguments.at(1);
  const TFloat pmt = Arguments.at(2);
  // The inverse of pmt: PMT 50 at RATE 7 over 3 periods gives 50 * 0.1837 / 0.07, about 131.216,
  // written as 131.22. Here too a RATE of 0 leads to 0 / 0 and the invalid number text, not to the
  // plain sum of the payments.
  return FloatToTrimmedStrFmt(2, CaseSettings(*this), (pmt * (1 - Power(1 + r, -nper)) / r).Value());
}

// --- fv ----------------------------------------------------------------------------

QString TQvEMF_FV::Name() { return QStringLiteral("fv"); }
QString TQvEMF_FV::HelpText() {
  return TextLines(
      {"Calculates the future value of an investment based on periodic, constant payments and a "
       "constant interest rate.",
       "Syntax ", "FV(RATE,NPER,PMT)", "The arguments are described in more detail with the PV function.",
       "RATE is the interest rate per period.", "NPER is the total number of payment periods of the annuity.",
       "PMT is the payment made each period; it does not change over the life of the annuity.",
       "If you enter a decimal number as a parameter, separate the decimals with a dot ( e.g.: like 4.35)"});
}
QString TQvEMF_FV::Example() {
  return TextLines({"The function looks like this : FV(RATE,NPER,PMT)",
                    "RATE is passed as an integer value and converted to a decimal type in the function ",
                    "The function executes the formula  to determine the future value of an investment as follows : "
                    "futurevalue := PMT * (Math.Power((1 + RATE), NPER)-1)/RATE;",
                    "With parameter values PMT (amount of the payment) = 25, RATE (interest rate as decimal value) = "
                    "0.09, NPER (payment periods) = 3  this gives => 25 * (((Math.Power(1+ 0.09, 3)-1))/(0.09))= 81,95 "
                    "(rounded)"});
}
QString TQvEMF_FV::ParameterList() { return TextLines({"RATE", "NPER", "PMT", ""}); }

void TQvEMF_FV::Initialize() {
  FIndex = 314;
  FParameterCount = ParameterCounts({3});
  FParameterPreference = {vtVariable, vtVariable, vtVariable};
}

void TQvEMF_FV::CheckArguments(const QList<double>& Arguments) const { RequirePositiveNper(Arguments.at(1)); }

QString TQvEMF_FV::Compute(const QList<double>& Arguments) const {
  const TFloat r = TFloat(Arguments.at(0)) / 100;
  const TFloat nper = Arguments.at(1);
  const TFloat pmt = Arguments.at(2);
  // Sums payments made at the end of each period, so the last one earns no interest. PMT 25 at
  // RATE 9 over 3 periods is 25 + 27.25 + 29.7025 = 81.9525, written as 81.95. A RATE of 0 gives 0
  // / 0, and a power too large for a double raises as well.
  return FloatToTrimmedStrFmt(2, CaseSettings(*this), (pmt * (Power(1 + r, nper) - 1) / r).Value());
}

// --- nper --------------------------------------------------------------------------

QString TQvEMF_NPER::Name() { return QStringLiteral("nper"); }
QString TQvEMF_NPER::HelpText() {
  return TextLines(
      {"Calculates the number of periods for an investment based on periodic, constant payments and a "
       "constant interest rate.",
       "Syntax: NPER(RATE,PMT,PV)", "RATE is the interest rate per period.",
       "PMT is the payment made each period; it does not change over the life of the annuity.",
       "PV is the present value, the amount that the series of future payments is worth now.",
       "If you enter a decimal number as a parameter, separate the decimals with a dot (e.g.: like 4.35)",
       "Make sure that the periods of RATE and PMT coincide: a monthly rate with monthly payments, an "
       "annual rate with annual payments."});
}
QString TQvEMF_NPER::Example() {
  return TextLines({"The function looks like this :NPER(RATE,PMT,PV)",
                    "Rate is passed as an integer value and converted to a decimal type inside the function ",
                    "The formula executed by the funtion is :  -(log(1-((PV * RATE)/(PMT)))/(math.Log10(1 + RATE)))",
                    "With parameter values PMT (amount of the payment) = 50, RATE (interest rate as decimal value) = "
                    "0.07, present value = 131,22 this gives => -(log(1-((131,22 * 0,07)/(50)))/(math.Log10(1 + "
                    "0,07)))"});
}
QString TQvEMF_NPER::ParameterList() { return TextLines({"RATE", "PMT", "PV", ""}); }

void TQvEMF_NPER::Initialize() {
  FIndex = 316;
  FParameterCount = ParameterCounts({3});
  FParameterPreference = {vtValue, vtValue, vtValue};
}

// Solves the pv formula for the number of periods. Since the class has no argument check of its
// own, a PMT of 0, or a RATE of 0, is caught only as a failed division.
QString TQvEMF_NPER::Compute(const QList<double>& Arguments) const {
  const TFloat r = TFloat(Arguments.at(0)) / 100;
  const TFloat pmt = Arguments.at(1);
  const TFloat pv = Arguments.at(2);
  // The base of the logarithms cancels out in the quotient. RATE 7, PMT 50 and PV 131.22 give
  // about 3.0001, so 3. The result may be fractional; it is not raised to a whole period. When the
  // payment does not exceed the interest of one period (PV * r >= PMT), the logarithm gets zero or
  // a negative number and raises: such a loan is not paid off.
  return FloatToTrimmedStr(2, (-Log10(1 - pv * r / pmt) / Log10(1 + r)).Value());
}

// --- rate --------------------------------------------------------------------------

QString TQvEMF_RATE::Name() { return QStringLiteral("rate"); }
QString TQvEMF_RATE::HelpText() {
  return TextLines(
      {"Calculates the interest rate per period of an annuity. RATE is calculated by iteration and can "
       "have zero or more solutions.",
       "Syntax:", "RATE(NPER,PMT,PV,GUESS) ", "NPER is the total number of payment periods of the annuity.",
       "PMT is the payment made each period; it does not change over the life of the annuity.",
       "PV is the present value, the amount that the series of future payments is worth now.",
       "GUESS is your guess of the rate, as a percentage. When GUESS is omitted, it is taken as 10 "
       "percent.",
       "When RATE does not converge, try other values for GUESS; it usually converges for a GUESS "
       "between 0 and 100.",
       "Remark",
       "Use the same units for GUESS and NPER: for monthly payments a monthly rate and a number "
       "of months, for annual payments an annual rate and a number of years."});
}
QString TQvEMF_RATE::Example() {
  return TextLines({"The function looks like this : RATE(NPER,PMT,PV,GUESS)",
                    "The formula executed by the function is : k(PV)= PV/PMT=(1-math.power(1+RATE,-NPER)/RATE)",
                    "With parameter values PV=131.22, PMT=50 k(PV)=2,62, the value of RATE is approximated in the "
                    "function by adapting the guess till it becomes acceptably accurate"});
}
// Unlike the other annuity methods, this one has NPER first and no RATE; the fourth place is the
// starting guess.
QString TQvEMF_RATE::ParameterList() { return TextLines({"NPER", "PMT", "PV", "GUESS"}); }

void TQvEMF_RATE::Initialize() {
  FIndex = 315;
  FParameterCount = ParameterCounts({4});
  FParameterPreference = {vtValue, vtValue, vtValue, vtValue};
}

QString TQvEMF_RATE::Compute(const QList<double>& Arguments) const {
  const TFloat nper = Arguments.at(0);
  const TFloat pmt = Arguments.at(1);
  const TFloat pv = Arguments.at(2);
  // Newton's method on the rate at which NPER growing payments sum up to PV.
  auto f = [&](TFloat g) { return pmt * (Power(1 + g, nper) - 1) - g * pv; };
  // The exact derivative of f with respect to g. It has to be changed along with f, or the steps
  // below no longer head for the root. Where it is 0, the division in the loop raises and the call
  // reports an invalid number.
  auto derivative = [&](TFloat g) { return nper * pmt * Power(1 + g, nper - 1) - pv; };
  TFloat g = TFloat(Arguments.at(3)) / 100;
  // A rate of 0 is itself a root of f, whatever the arguments, so an iteration started there would
  // stay at 0 and report that. This is why a guess of 0 is replaced.
  if (g.Value() == 0) g = 0.1;
  TFloat b = g;
  // Limits the work when the steps do not settle. After twenty steps the last value is returned as
  // it stands, without an error, so the outcome can depend on GUESS.
  for (int step = 0; step < 20; ++step) {
    // NPER 3, PMT 25, PV 81.95 and GUESS 10 start at g = 0.1, where f is 0.08 and the derivative
    // 8.8, so b becomes 0.0909. The next step gives 0.08998, a move below 0.001, and the result is
    // 9.
    b = g - f(g) / derivative(g);
    // Compares the last two values as fractions, so 0.001 stands for a tenth of a percentage
    // point. It limits the size of the step, not the error of the result. On leaving, b holds the
    // newer value, which is why b and not g is written.
    if (Abs(g - b).Value() < 0.001) break;
    g = b;
  }
  return FloatToTrimmedStr(2, (b * 100).Value());
}

// --- trunc, round --------------------------------------------------------------------

QString TQvEMF_Trunc::Name() { return QStringLiteral("trunc"); }
QString TQvEMF_Trunc::HelpText() {
  return TextLines({"Truncate VALUE to its nearest precision on the lower side.", "Note the difference with ROUND()"});
}
QString TQvEMF_Trunc::Example() { return TextLines({"trunc(2.236, 2)", "Result: 2.23"}); }
QString TQvEMF_Trunc::ParameterList() { return TextLines({"Value", "Precision"}); }

void TQvEMF_Trunc::Initialize() {
  FIndex = 302;
  FParameterCount = ParameterCounts({2});
  FParameterPreference = {vtVariable, vtValue};
}

// Cuts decimals off by shifting the value half a unit toward zero and then letting the formatting
// round it. The sign decides the direction, so negative numbers also lose their extra decimals
// toward zero.
void TQvEMF_Trunc::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  const double value = NumberArgument(Parameters, 0);
  // The shift belongs to the decimals actually written.
  const int precision = std::clamp(StrToIntOrZero(Argument(Parameters, 1)), 0, kMaxDecimals);
  // Half a unit of the last decimal kept: precision 2 gives 5 / 1000 = 0.005, precision 0 gives
  // 0.5. The precision is clamped beforehand because a shift computed for other decimals than
  // those written would spoil the result.
  const double half = 5 / std::pow(10.0, precision + 1);
  // trunc(2.236, 2) writes 2.231 with two decimals, which is 2.23, where round would give 2.24.
  // For -2.236 the shift is upward to -2.231, giving -2.23.
  Result = FloatToTrimmedStrFmt(precision, CaseSettings(*this), value >= 0 ? value - half : value + half);
}

QString TQvEMF_Round::Name() { return QStringLiteral("round"); }
QString TQvEMF_Round::HelpText() { return TextLines({"Round VALUE to PRECISION.", "", "Syntax: round(value,2)"}); }
QString TQvEMF_Round::Example() {
  return TextLines({"When value is 123.45", "round(value,1) result in: 123.5", "", "round(2.236, 2) results in: 2.24"});
}
QString TQvEMF_Round::ParameterList() { return TextLines({"Value", "Precision"}); }

void TQvEMF_Round::Initialize() {
  FIndex = 303;
  FParameterCount = ParameterCounts({2});
  FParameterPreference = {vtVariable, vtValue};
}

// The rounding is done entirely by the formatting. The precision is handed over as read, without
// the clamp that trunc applies.
void TQvEMF_Round::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  Result =
      FloatToTrimmedStrFmt(StrToIntOrZero(Argument(Parameters, 1)), CaseSettings(*this), NumberArgument(Parameters, 0));
}

// --- percentage, min, max, absolute ------------------------------------------------------

QString TQvEMF_Percentage::Name() { return QStringLiteral("percentage"); }
QString TQvEMF_Percentage::HelpText() {
  return QStringLiteral(
      " Takes percentage VALUE and returns the number with which to  multiply an amount to get that percentage.");
}
QString TQvEMF_Percentage::Example() { return TextLines({"percentage(30) * 80", "Result: 24"}); }
QString TQvEMF_Percentage::ParameterList() { return QStringLiteral("Value"); }

void TQvEMF_Percentage::Initialize() {
  FIndex = 304;
  FParameterCount = ParameterCounts({1});
  FParameterPreference = {vtVariable};
}

void TQvEMF_Percentage::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // The factor itself is kept to two decimals: 30 gives 0.3, but 33.3 gives 0.33, so fractions of
  // a percent do not reach a later multiplication.
  Result = FloatToTrimmedStrFmt(2, CaseSettings(*this), NumberArgument(Parameters, 0) / 100);
}

QString TQvEMF_Min::Name() { return QStringLiteral("min"); }
QString TQvEMF_Min::HelpText() {
  return TextLines({"Returns the smaller of the two VALUES.", "", "Syntax: min(VALUE1,VALUE2)"});
}
QString TQvEMF_Min::Example() {
  return TextLines(
      {"When value1 is 100 and value2 is 35", "min(value1,value2) results in: 35", "", "min(4,2) results in: 2"});
}
QString TQvEMF_Min::ParameterList() { return TextLines({"First value", "Second value"}); }

void TQvEMF_Min::Initialize() {
  FIndex = 305;
  FParameterCount = ParameterCounts({2});
  FParameterPreference = {vtVariable, vtVariable};
}

void TQvEMF_Min::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // Both values are compared in full and only the winner is cut to two decimals. An unreadable
  // argument takes part as 0, so it wins against a positive number.
  Result = FloatToTrimmedStrFmt(2, CaseSettings(*this),
                                std::min(NumberArgument(Parameters, 0), NumberArgument(Parameters, 1)));
}

QString TQvEMF_Max::Name() { return QStringLiteral("max"); }
QString TQvEMF_Max::HelpText() {
  return TextLines({"Returns the greater of the two VALUES.", "", "Syntax: max(VALUE1,VALUE2)"});
}
QString TQvEMF_Max::Example() {
  return TextLines(
      {"When value1 is 100 and value2 is 35", "max(value1,value2) results in: 100", "", "max(4,2) results in: 4"});
}
QString TQvEMF_Max::ParameterList() { return TextLines({"First value", "Second value"}); }

void TQvEMF_Max::Initialize() {
  FIndex = 306;
  FParameterCount = ParameterCounts({2});
  FParameterPreference = {vtVariable, vtVariable};
}

void TQvEMF_Max::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // As in min, an unreadable argument counts as 0 and here wins against a negative number.
  Result = FloatToTrimmedStrFmt(2, CaseSettings(*this),
                                std::max(NumberArgument(Parameters, 0), NumberArgument(Parameters, 1)));
}

QString TQvEMF_Absolute::Name() { return QStringLiteral("absolute"); }
QString TQvEMF_Absolute::HelpText() {
  return TextLines({"Returns the absoulte value of a NUMBER.", "", "Syntax: absolute(NUMBER)"});
}
QString TQvEMF_Absolute::Example() {
  return TextLines({"When number is -101.23", "absolute(number) results in: 101.23", "",
                    "absolute(-236.1) results in: 236.1", "absolute(236.1) results in: 236.1"});
}
QString TQvEMF_Absolute::ParameterList() { return QStringLiteral("A number"); }

void TQvEMF_Absolute::Initialize() {
  FIndex = 307;
  FParameterCount = ParameterCounts({1});
  FParameterPreference = {vtVariable};
}

void TQvEMF_Absolute::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // Uses FloatToStr instead of a fixed two decimals, so -101.234 keeps its third decimal and
  // becomes 101.234.
  Result = FloatToStr(std::fabs(NumberArgument(Parameters, 0)), CaseSettings(*this));
}

// --- numbers in words ----------------------------------------------------------------------

QString TQvEMF_InWords::Name() { return QStringLiteral("inwords"); }
QString TQvEMF_InWords::HelpText() {
  return TextLines({"Returns NUMBER as written text, in a specified LANGUAGE",
                    "Implemented languages: Dutch (nl) and English(en)", "", "Syntax: inwords(NUMBER,LANGUAGE)"});
}
QString TQvEMF_InWords::Example() {
  return TextLines({"When number is 2024 and language is 'nl'",
                    "inwords(number, language) results in: tweeduizend vierentwintig", "",
                    "inwords(512, 'nl') results in: vijfhonderdtwaalf", "When number is 1995 and language is 'en'",
                    "inwords(number, language) results in: one thousand one hundred ninety-five", "",
                    "inwords(512, 'en') results in: five hundred twelve"});
}
QString TQvEMF_InWords::ParameterList() { return TextLines({"number", "language (nl)"}); }

void TQvEMF_InWords::Initialize() {
  FIndex = 309;
  FParameterCount = ParameterCounts({2});
  FParameterPreference = {vtVariable, vtValue};
}

// Uses Result as its error flag as well as its output, so Result has to be empty on entry; text
// already in it would suppress the conversion.
void TQvEMF_InWords::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  qint64 number = 0;
  // The strict reading replaces NumberArgument here: a text such as "12.5" or "abc" is reported
  // instead of being spelled out as some other number or as zero.
  if (!TryStrictInt64(Argument(Parameters, 0), number)) {
    Result = QStringLiteral("Entered value is not a valid number.");
    number = 0;
  }
  const QString language = Argument(Parameters, 1).toLower();
  // An unreadable number and an unknown language are both reported.
  if (language == QLatin1String("nl") || language == QLatin1String("en")) {
    // Converts only when no error has been noted above; otherwise the message stays and the 0 in
    // number is not used.
    if (Result.isEmpty()) Result = NumToWords(language, number);
  } else {
    // Appended, with a leading space, so that it can follow the number message: "abc" with
    // language "fr" yields both sentences in one result.
    Result += QStringLiteral(" Implemented languages are : Dutch(nl), English(en).");
  }
}

QString TQvEMF_InLegalWords::Name() { return QStringLiteral("inlegalwords"); }
QString TQvEMF_InLegalWords::HelpText() {
  return TextLines({"Returns NUMBER as written legal text, in a specific LANGUAGE", "Implemented languages: Dutch (nl)",
                    "", "Syntax: inlegalwords(NUMBER,LANGUAGE)"});
}
QString TQvEMF_InLegalWords::Example() {
  return TextLines({"When number is 2024 and language is 'nl'",
                    "inlegalwords(number, language) results in: tweeduizend vierentwintig", "",
                    "inlegalwords(512, 'nl') results in: vijfhonderdtwaalf"});
}
QString TQvEMF_InLegalWords::ParameterList() { return TextLines({"number", "language (nl)"}); }

void TQvEMF_InLegalWords::Initialize() {
  FIndex = 308;
  FParameterCount = ParameterCounts({2});
  FParameterPreference = {vtVariable, vtValue};
}

void TQvEMF_InLegalWords::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // The language is tested first and ends the call, so with a wrong language and a bad number only
  // the language is reported, unlike in inwords. The comparison ignores case: "NL" works too.
  if (Argument(Parameters, 1).toLower() != QLatin1String("nl")) {
    Result = QStringLiteral("Implemented languages: Dutch (nl)");
    return;
  }
  qint64 number = 0;
  // Result is assigned outright in both branches, so its content on entry does not matter here.
  Result = TryStrictInt64(Argument(Parameters, 0), number) ? NumToLegalWords(QStringLiteral("nl"), number)
                                                           : QStringLiteral("not a correct number");
}

namespace {

// Shared by the two amount methods, which differ only in the first line. That line is read as
// Latin-1, so a character outside that set would come out wrong.
QString FinancialWordsHelp(const char* FirstLine) {
  return TQvExternalMethod::TextLines({QString::fromLatin1(FirstLine), "Implemented languages: Dutch (nl)", "",
                                       "Syntax: inwords(AMOUNT,CURRENCY,CENTS,LANGUAGE)"});
}

QString FinancialWordsExample() {
  return TQvExternalMethod::TextLines(
      {"When amount is 2024.35, currency is 'euro', cents is 'cent' and language is 'nl'",
       "infinancialwords(amount,currency,cents,language) results in: tweeduizend vierentwintig euro en vijfendertig "
       "cent",
       "", "inwords(512.12,'dollar','cent', 'nl') results in: vijfhonderdtwaalf dollar en 12 cent"});
}

// The amount in (legal) Dutch words; an amount out of range gives "not a
// correct number".
QString FinancialWords(const QStringList& Parameters, bool Legal) {
  // The language is the fourth argument and is tested before the amount is read, so an unsupported
  // language hides a bad amount.
  if (TQvExternalMethod::Argument(Parameters, 3).toLower() != QLatin1String("nl"))
    return QStringLiteral("Implemented languages: Dutch (nl)");
  try {
    // The amount is read leniently, unlike the integers of inwords: an unreadable text goes in as
    // 0 and does not by itself give the error text. Arguments 1 and 2 are the names of the
    // currency and of its cents.
    return AmountToWords(NumberArgument(Parameters, 0), TQvExternalMethod::Argument(Parameters, 1),
                         TQvExternalMethod::Argument(Parameters, 2), Legal);
  } catch (const Exception&) {
    return QStringLiteral("not a correct number");
  }
}

}  // namespace

QString TQvEMF_InFinancialWords::Name() { return QStringLiteral("infinancialwords"); }
QString TQvEMF_InFinancialWords::HelpText() {
  return FinancialWordsHelp(
      "Returns a NUMBER as written AMOUNT, using CURRENCY and CENTS to complete the text, in a "
      "specific LANGUAGE");
}
QString TQvEMF_InFinancialWords::Example() { return FinancialWordsExample(); }
QString TQvEMF_InFinancialWords::ParameterList() { return TextLines({"number", "currency", "cents", "language (nl)"}); }

void TQvEMF_InFinancialWords::Initialize() {
  FIndex = 310;
  FParameterCount = ParameterCounts({4});
  FParameterPreference = {vtVariable, vtValue, vtValue, vtValue};
}

void TQvEMF_InFinancialWords::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // The flag is the sole difference from the legal variant: false asks for ordinary words, true
  // for the legal spelling.
  Result = FinancialWords(Parameters, false);
}

QString TQvEMF_InLegalFinancialWords::Name() { return QStringLiteral("inlegalfinancialwords"); }
QString TQvEMF_InLegalFinancialWords::HelpText() {
  return FinancialWordsHelp(
      "Returns a NUMBER as legally written AMOUNT, using CURRENCY and CENTS to complete the "
      "text, in a specific LANGUAGE");
}
QString TQvEMF_InLegalFinancialWords::Example() { return FinancialWordsExample(); }
QString TQvEMF_InLegalFinancialWords::ParameterList() {
  return TextLines({"number", "currency", "cents", "language (nl)"});
}

void TQvEMF_InLegalFinancialWords::Initialize() {
  FIndex = 311;
  FParameterCount = ParameterCounts({4});
  FParameterPreference = {vtVariable, vtValue, vtValue, vtValue};
}

void TQvEMF_InLegalFinancialWords::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  Result = FinancialWords(Parameters, true);
}

// --- registration ----------------------------------------------------------------------------

void AddFinancialMethods(TQvExternalMethods& Methods) {
  // AddMethod is given just the type, and the descriptive texts are static, so they can be read
  // without an object. A new method class has to be added to this list to be registered here; the
  // sequence of the calls is the registration order.
  Methods.AddMethod<TQvEMF_FV>();
  Methods.AddMethod<TQvEMF_PV>();
  Methods.AddMethod<TQvEMF_RATE>();
  Methods.AddMethod<TQvEMF_NPER>();
  Methods.AddMethod<TQvEMF_PMT>();
  Methods.AddMethod<TQvEMF_Round>();
  Methods.AddMethod<TQvEMF_Trunc>();
  Methods.AddMethod<TQvEMF_Absolute>();
  Methods.AddMethod<TQvEMF_Max>();
  Methods.AddMethod<TQvEMF_Min>();
  Methods.AddMethod<TQvEMF_Percentage>();
  Methods.AddMethod<TQvEMF_InLegalWords>();
  Methods.AddMethod<TQvEMF_InWords>();
  Methods.AddMethod<TQvEMF_InFinancialWords>();
  Methods.AddMethod<TQvEMF_InLegalFinancialWords>();
}
