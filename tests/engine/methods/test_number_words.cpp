// Whole numbers and amounts in Dutch, Dutch legal and English words.
#include <gtest/gtest.h>

#include <limits>

#include "RunTestSupport.h"
#include "uNumberWords.h"

namespace {

// One number with its three spellings. Value has to be 64 bits wide because the table goes up to
// 3000000000000000000, and the texts are UTF-8 bytes because of letters such as ë.
struct TWordsCase {
  qint64 Value;
  const char* Dutch;
  const char* Legal;
  const char* English;
};

// Ordinary Dutch counts in hundreds from 1100 to 9999 unless the hundreds digit is zero: 1234 is
// twaalf, honderd, vierendertig, but 2005 is tweeduizend vijf. Legal Dutch keeps to thousands, so
// 1234 becomes eenduizend tweehonderdvierendertig. Ordinary Dutch also drops the een before
// duizend and joins the rest to it (1001 is duizendeen), while from 2000 on a blank follows
// duizend. A negative number is the word for minus in front of the spelling of its absolute value.
TEST(NumberWords, DutchLegalAndEnglish) {
  const TWordsCase cases[] = {
      {0, "nul", "nul", "zero"},
      {7, "zeven", "zeven", "seven"},
      {10, "tien", "tien", "ten"},
      {12, "twaalf", "twaalf", "twelve"},
      {21, "eenentwintig", "eenentwintig", "twenty-one"},
      {22, "tweeëntwintig", "tweeëntwintig", "twenty-two"},
      {33, "drieëndertig", "drieëndertig", "thirty-three"},
      {45, "vijfenveertig", "vijfenveertig", "forty-five"},
      {99, "negenennegentig", "negenennegentig", "ninety-nine"},
      {100, "honderd", "honderd", "one hundred"},
      {101, "honderdeen", "honderdeen", "one hundred one"},
      {105, "honderdvijf", "honderdvijf", "one hundred five"},
      {110, "honderdtien", "honderdtien", "one hundred ten"},
      {200, "tweehonderd", "tweehonderd", "two hundred"},
      {222, "tweehonderdtweeëntwintig", "tweehonderdtweeëntwintig", "two hundred twenty-two"},
      {999, "negenhonderdnegenennegentig", "negenhonderdnegenennegentig", "nine hundred ninety-nine"},
      {1000, "duizend", "eenduizend", "one thousand"},
      {1001, "duizendeen", "eenduizend een", "one thousand one"},
      {1050, "duizendvijftig", "eenduizend vijftig", "one thousand fifty"},
      {1099, "duizendnegenennegentig", "eenduizend negenennegentig", "one thousand ninety-nine"},
      {1100, "elfhonderd", "eenduizend honderd", "one thousand one hundred"},
      {1234, "twaalfhonderdvierendertig", "eenduizend tweehonderdvierendertig", "one thousand two hundred thirty-four"},
      {1500, "vijftienhonderd", "eenduizend vijfhonderd", "one thousand five hundred"},
      {1995, "negentienhonderdvijfennegentig", "eenduizend negenhonderdvijfennegentig",
       "one thousand nine hundred ninety-five"},
      {2000, "tweeduizend", "tweeduizend", "two thousand"},
      {2005, "tweeduizend vijf", "tweeduizend vijf", "two thousand five"},
      {2024, "tweeduizend vierentwintig", "tweeduizend vierentwintig", "two thousand twenty-four"},
      {2050, "tweeduizend vijftig", "tweeduizend vijftig", "two thousand fifty"},
      {2100, "eenentwintighonderd", "tweeduizend honderd", "two thousand one hundred"},
      {2500, "vijfentwintighonderd", "tweeduizend vijfhonderd", "two thousand five hundred"},
      {9999, "negenennegentighonderdnegenennegentig", "negenduizend negenhonderdnegenennegentig",
       "nine thousand nine hundred ninety-nine"},
      {10000, "tienduizend", "tienduizend", "ten thousand"},
      {10001, "tienduizend een", "tienduizend een", "ten thousand one"},
      {12345, "twaalfduizend driehonderdvijfenveertig", "twaalfduizend driehonderdvijfenveertig",
       "twelve thousand three hundred forty-five"},
      {512000, "vijfhonderdtwaalfduizend", "vijfhonderdtwaalfduizend", "five hundred twelve thousand"},
      {1000000, "een miljoen", "een miljoen", "one million"},
      {1000001, "een miljoen een", "een miljoen een", "one million one"},
      {2500000, "twee miljoen vijfhonderdduizend", "twee miljoen vijfhonderdduizend",
       "two million five hundred thousand"},
      {1000000000, "een miljard", "een miljard", "one billion"},
      {-5, "min vijf", "min vijf", "minus five"},
      {-2024, "min tweeduizend vierentwintig", "min tweeduizend vierentwintig", "minus two thousand twenty-four"},
      // Beyond the published table: the other scales, and a thousand that
      // follows a higher scale.
      {1001000, "een miljoen duizend", "een miljoen eenduizend", "one million one thousand"},
      {3000000000000000000, "drie triljoen", "drie triljoen", "three quintillion"},
      {2000000000000000, "twee biljard", "twee biljard", "two quadrillion"},
      {7000000000000, "zeven biljoen", "zeven biljoen", "seven trillion"},
  };
  // The failure messages carry the number, since one loop covers the whole table and the texts
  // alone would be slow to trace back.
  for (const TWordsCase& c : cases) {
    // fromUtf8 is needed here: the ë of tweeëntwintig is two bytes in the literal, and a Latin-1
    // conversion would turn it into two wrong characters.
    EXPECT_EQ(NumToWords(QStringLiteral("nl"), c.Value), QString::fromUtf8(c.Dutch)) << c.Value;
    EXPECT_EQ(NumToLegalWords(QStringLiteral("nl"), c.Value), QString::fromUtf8(c.Legal)) << c.Value;
    // English goes through the same function as ordinary Dutch and differs only in the language
    // code. It has no legal column, because the legal form knows Dutch alone.
    EXPECT_EQ(NumToWords(QStringLiteral("en"), c.Value), QString::fromUtf8(c.English)) << c.Value;
  }
}

// Language codes are matched exactly, including case, so NL and En are as unknown as de or an
// empty code. The answer is a fixed text and not an exception, and it replaces everything: -2024
// gives no word for minus in front of it.
TEST(NumberWords, OtherLanguagesAnswerHuh) {
  for (const char* language : {"NL", "de", "", "En"}) {
    EXPECT_EQ(NumToWords(QString::fromLatin1(language), 2024), QStringLiteral("huh?")) << language;
    EXPECT_EQ(NumToLegalWords(QString::fromLatin1(language), -2024), QStringLiteral("huh?")) << language;
  }
  // The code en is valid for NumToWords but not here, so the two functions accept different sets
  // of languages.
  EXPECT_EQ(NumToLegalWords(QStringLiteral("en"), 5), QStringLiteral("huh?"));
}

// The lowest value has no positive counterpart in 64 bits: negating -9223372036854775808 as a
// qint64 overflows. Code that spells the absolute value must take it some other way, for instance
// as an unsigned number.
TEST(NumberWords, TheExtremesOf64Bits) {
  const qint64 lowest = std::numeric_limits<qint64>::min();
  const qint64 highest = std::numeric_limits<qint64>::max();
  EXPECT_TRUE(NumToWords(QStringLiteral("nl"), lowest).startsWith(QStringLiteral("min negen triljoen ")));
  // The last group of three digits is 808. Had the value been clipped to the highest positive one,
  // the text would end in the words for 807.
  EXPECT_TRUE(NumToWords(QStringLiteral("nl"), lowest).endsWith(QStringLiteral("achthonderdacht")));
  EXPECT_TRUE(NumToLegalWords(QStringLiteral("nl"), lowest).startsWith(QStringLiteral("min negen triljoen ")));
  // Spelled in full to exercise every scale at once. The groups are 9, 223, 372, 036, 854, 775 and
  // 807, and the 036 shows that a leading zero in a group adds no word.
  EXPECT_EQ(NumToWords(QStringLiteral("en"), highest),
            QStringLiteral("nine quintillion two hundred twenty-three quadrillion three hundred seventy-two trillion "
                           "thirty-six billion eight hundred fifty-four million seven hundred seventy-five thousand "
                           "eight hundred seven"));
}

// An amount is split into whole units and hundredths after rounding, each followed by its unit
// name. Rounding first is what carries 1.999 to 200 cents and so to twee euro en nul cent, and
// what leaves -0.001 without a sign.
TEST(NumberWords, Amounts) {
  // A null Expected marks an amount of which only the beginning is compared.
  struct TAmountCase {
    double Amount;
    bool Legal;
    const char* Expected;
  };
  // The halves 0.125 and 0.375 are exact in binary, so they truly test the tie: 12.5 goes down to
  // 12 and 37.5 goes up to 38. An amount such as 0.145 could not do that, because the stored
  // double is not exactly half a cent.
  const TAmountCase cases[] = {
      {2024.35, false, "tweeduizend vierentwintig euro en vijfendertig cent"},
      {1000.50, true, "eenduizend euro en vijftig cent"},
      {1000.50, false, "duizend euro en vijftig cent"},
      // Half a cent rounds to the even cent.
      {0.125, false, "nul euro en twaalf cent"},
      {0.375, false, "nul euro en achtendertig cent"},
      // Cents that round to a hundred make one more euro.
      {1.999, false, "twee euro en nul cent"},
      {999.999, true, "eenduizend euro en nul cent"},
      // One sign, in front; none for an amount that rounds to zero.
      {-5.25, false, "min vijf euro en vijfentwintig cent"},
      {-5.25, true, "min vijf euro en vijfentwintig cent"},
      {-1.999, false, "min twee euro en nul cent"},
      {-0.25, false, "min nul euro en vijfentwintig cent"},
      {-0.001, false, "nul euro en nul cent"},
      {-1001, true, "min eenduizend een euro en nul cent"},
      {-9223372036854775808.0, false, nullptr},
  };
  for (const TAmountCase& c : cases) {
    // The legal flag changes only the number words. The unit names are passed in by the caller and
    // appear unchanged, without a plural.
    const QString words = AmountToWords(c.Amount, QStringLiteral("euro"), QStringLiteral("cent"), c.Legal);
    // The last row is minus two to the power 63, which a double holds exactly and which is still a
    // valid qint64. Its start is enough to show that it is accepted and keeps its sign.
    if (c.Expected)
      EXPECT_EQ(words, QString::fromUtf8(c.Expected)) << c.Amount;
    else
      EXPECT_TRUE(words.startsWith(QStringLiteral("min negen triljoen "))) << words.toStdString();
  }
  // Empty unit names leave their blanks behind: zeven, a blank, nothing, then the blank before en,
  // and one blank after nul. The result is not trimmed.
  EXPECT_EQ(AmountToWords(7, QString(), QString(), false), QStringLiteral("zeven  en nul "));
}

// The upper limit is exclusive and the lower one inclusive: 9223372036854775808.0 is one more than
// the highest qint64 and raises, while its negative is accepted in the test above. NaN is listed
// separately because it compares false with every number, so a check written as too low or too
// high would let it through.
TEST(NumberWords, AmountsBeyond64BitsRaise) {
  for (double amount : {1e30, -1e19, 9223372036854775808.0, std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
    EXPECT_THROW(AmountToWords(amount, QStringLiteral("euro"), QStringLiteral("cent"), false), EInvalidOp) << amount;
}

}  // namespace
