#include "uNumberWords.h"

#include <cmath>

#include "uCompat.h"

namespace {

// Every routine below works on the magnitude, so that the most negative
// 64-bit integer is written like any other.
using TMagnitude = quint64;

const char* const kDutchDigits[10] = {"nul", "een", "twee", "drie", "vier", "vijf", "zes", "zeven", "acht", "negen"};
const char* const kDutchTeens[10] = {"tien",     "elf",     "twaalf",    "dertien",  "veertien",
                                     "vijftien", "zestien", "zeventien", "achttien", "negentien"};
const char* const kDutchTens[10] = {"",        "tien",   "twintig",  "dertig",  "veertig",
                                    "vijftig", "zestig", "zeventig", "tachtig", "negentig"};

const char* const kEnglishUnder20[20] = {
    "zero", "one",    "two",    "three",    "four",     "five",    "six",     "seven",     "eight",    "nine",
    "ten",  "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
const char* const kEnglishTens[10] = {"",      "ten",   "twenty",  "thirty", "forty",
                                      "fifty", "sixty", "seventy", "eighty", "ninety"};

struct TScale {
  TMagnitude Value;
  const char* Dutch;  // with a leading blank, except "duizend", written against its count
  const char* English;
};

const TScale kScales[6] = {
    {1000000000000000000ull, " triljoen", "quintillion"},
    {1000000000000000ull, " biljard", "quadrillion"},
    {1000000000000ull, " biljoen", "trillion"},
    {1000000000ull, " miljard", "billion"},
    {1000000ull, " miljoen", "million"},
    {1000ull, "duizend", "thousand"},
};

QString Word(const char* Utf8) { return QString::fromUtf8(Utf8); }

QString DutchDigitWord(TMagnitude n) { return n <= 9 ? Word(kDutchDigits[n]) : QString(); }

QString DutchUnder100Words(TMagnitude n) {
  if (n < 10) return DutchDigitWord(n);
  if (n < 20) return Word(kDutchTeens[n - 10]);
  const TMagnitude units = n % 10;
  const QString tens = Word(kDutchTens[n / 10]);
  if (units == 0) return tens;
  // "ën" after the vowel of twee and drie keeps the syllables apart.
  return DutchDigitWord(units) + (units == 2 || units == 3 ? QStringLiteral("ën") : QStringLiteral("en")) + tens;
}

QString DutchUnder1000Words(TMagnitude n) {
  if (n < 100) return DutchUnder100Words(n);
  const QString hundreds =
      n / 100 == 1 ? QStringLiteral("honderd") : DutchDigitWord(n / 100) + QStringLiteral("honderd");
  return n % 100 == 0 ? hundreds : hundreds + DutchUnder100Words(n % 100);
}

// The scale form: every scale with its count, the rest below a thousand.
// Plain Dutch writes a single thousand as "duizend", the legal style as
// "eenduizend".
QString DutchScaleWords(TMagnitude n, bool Legal) {
  QString result;
  for (const TScale& scale : kScales) {
    if (n < scale.Value) continue;
    const TMagnitude count = n / scale.Value;
    if (count == 1 && scale.Value == 1000 && !Legal)
      result += QStringLiteral("duizend");
    else
      result += DutchUnder1000Words(count) + Word(scale.Dutch) + QLatin1Char(' ');
    n -= count * scale.Value;
  }
  if (n != 0) return result + DutchUnder1000Words(n);
  return result.isEmpty() ? QStringLiteral("nul") : result.trimmed();
}

QString DutchNumberWords(TMagnitude n) {
  // Between 1100 and 9999 numbers are said in hundreds ("twaalfhonderd"),
  // except whole thousands and those with fewer than a hundred over them.
  if (n % 1000 != 0 && n >= 1100 && n <= 9999) {
    if (n % 100 == 0) return DutchUnder100Words(n / 100) + QStringLiteral("honderd");
    if (n % 1000 > 99) return DutchUnder100Words(n / 100) + QStringLiteral("honderd") + DutchUnder100Words(n % 100);
    return DutchUnder100Words(n / 1000) + QStringLiteral("duizend ") + DutchUnder100Words(n % 1000);
  }
  return DutchScaleWords(n, false);
}

QString DutchLegalNumberWords(TMagnitude n) { return DutchScaleWords(n, true); }

QString EnglishUnder100Words(TMagnitude n) {
  if (n < 20) return Word(kEnglishUnder20[n]);
  const QString tens = Word(kEnglishTens[n / 10]);
  return n % 10 == 0 ? tens : tens + QLatin1Char('-') + Word(kEnglishUnder20[n % 10]);
}

QString EnglishUnder1000Words(TMagnitude n) {
  if (n < 100) return EnglishUnder100Words(n);
  const QString hundreds = Word(kEnglishUnder20[n / 100]);
  if (n % 100 == 0) return hundreds + QStringLiteral(" hundred");
  return hundreds + QStringLiteral(" hundred ") + EnglishUnder100Words(n % 100);
}

QString EnglishNumberWords(TMagnitude n) {
  if (n < 1000) return EnglishUnder1000Words(n);
  QString result;
  for (const TScale& scale : kScales) {
    if (n < scale.Value) continue;
    const TMagnitude count = n / scale.Value;
    result += EnglishUnder1000Words(count) + QLatin1Char(' ') + Word(scale.English) + QLatin1Char(' ');
    n -= count * scale.Value;
  }
  return n == 0 ? result.trimmed() : result + EnglishUnder1000Words(n);
}

TMagnitude Magnitude(qint64 Value) {
  // Negating in unsigned arithmetic is defined for the most negative value.
  return Value < 0 ? TMagnitude(0) - TMagnitude(Value) : TMagnitude(Value);
}

QString Signed(const QString& SignWord, qint64 Value, const QString& Words) {
  return Value < 0 ? SignWord + Words : Words;
}

}  // namespace

QString NumToWords(const QString& Language, qint64 Value) {
  if (Language == QLatin1String("nl")) return Signed(QStringLiteral("min "), Value, DutchNumberWords(Magnitude(Value)));
  if (Language == QLatin1String("en"))
    return Signed(QStringLiteral("minus "), Value, EnglishNumberWords(Magnitude(Value)));
  return QStringLiteral("huh?");
}

QString NumToLegalWords(const QString& Language, qint64 Value) {
  if (Language != QLatin1String("nl")) return QStringLiteral("huh?");
  return Signed(QStringLiteral("min "), Value, DutchLegalNumberWords(Magnitude(Value)));
}

QString AmountToWords(double Amount, const QString& CurrencyName, const QString& CentsName, bool Legal) {
  // 2^63: the whole part must lie in the signed 64-bit range.
  constexpr double kLimit = 9223372036854775808.0;
  if (!std::isfinite(Amount) || Amount < -kLimit || Amount >= kLimit)
    throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
  const double absolute = std::fabs(Amount);
  TMagnitude whole = TMagnitude(absolute);
  qint64 cents = BankersRound((absolute - double(whole)) * 100);
  if (cents == 100) {
    // A fraction that rounds to a whole cent-hundred belongs to the whole.
    ++whole;
    cents = 0;
  }
  QString words = Legal ? DutchLegalNumberWords(whole) : DutchNumberWords(whole);
  if (Amount < 0 && (whole != 0 || cents != 0)) words.prepend(QStringLiteral("min "));
  const QString centsWords = Legal ? DutchLegalNumberWords(TMagnitude(cents)) : DutchNumberWords(TMagnitude(cents));
  return Fmt(QStringLiteral("%s %s %s %s %s"), words, CurrencyName, QStringLiteral("en"), centsWords, CentsName);
}
