/*
 * Checks that dates are formatted with day and month names in a chosen output language, and that
 * language codes and numeric language identifiers convert into each other. The language is state
 * of the translator: it is set first and used by the FormatDateTime calls that follow.
 */
#include <gtest/gtest.h>

#include "uDateTimeTranslator.h"
#include "uExceptions.h"

namespace {

TEST(DateTimeTranslator, NamesComeFromTheChosenLanguage) {
  const TDateTime may1 = EncodeDate(2018, 5, 1);  // a Tuesday
  struct TCase {
    quint16 LCID;
    const char* Format;
    const char* Expected;
  } cases[] = {
      {1043, "dddd d mmmm yyyy", "dinsdag 1 mei 2018"},
      {1033, "d mmmm yyyy", "1 may 2018"},  // the table's own lower case
      {1033, "ddd d mmm", "Tue 1 May"},
      {1036, "dddd d mmmm", "mardi 1 mai"},
      {1031, "ddd, d. mmm yyyy", "Di, 1. Mai 2018"},
      {1031, "d mmmm", "1 Mai"},
      {1043, "dd-mm-yyyy", "01-05-2018"},
      {1043, "ddddd", "01-05-2018"},           // the program's short date
      {1033, "dddddd", "1 may 2018"},          // long date "d mmmm yyyy"
      {1043, "MMMM", "mei"},                   // not masked: the program's own names
  };
  for (const auto& c : cases) {
    // A new translator for each row keeps the language of one case from leaking into the next.
    TDateTimeTranslator translator;
    translator.SetOutputLanguage(c.LCID);
    EXPECT_EQ(translator.OutputLanguage(), c.LCID);
    EXPECT_EQ(translator.FormatDateTime(QString::fromUtf8(c.Format), may1), QString::fromUtf8(c.Expected))
        << c.LCID << " " << c.Format;
  }
  TDateTimeTranslator german;
  german.SetOutputLanguage(1031);
  EXPECT_EQ(german.FormatDateTime("mmmm", EncodeDate(2018, 1, 3)), "januar");
  EXPECT_EQ(german.FormatDateTime("mmmm", EncodeDate(2018, 3, 3)), QString::fromUtf8("März"));
}

TEST(DateTimeTranslator, UnknownLanguageRaisesAndLeavesNone) {
  TDateTimeTranslator translator;
  translator.SetOutputLanguage(1043);
  try {
    // A refused language does not leave the earlier one standing: 1043 is lost, the identifier
    // becomes 0, and later calls format in English.
    translator.SetOutputLanguage(1034);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              "TDateTimeTranslator.SetInputLanguage Language not recognized (dutch, english, french, german)");
  }
  EXPECT_EQ(translator.OutputLanguage(), 0);
  // Without a language the English tables serve.
  EXPECT_EQ(translator.FormatDateTime("dddd", EncodeDate(2018, 5, 1)), "Tuesday");
}

TEST(DateTimeTranslator, LanguageCodes) {
  EXPECT_EQ(LanguageCodeToLCID("fr-fr"), 1036);
  // The two directions treat unknown input differently. A code that is not matched exactly gives
  // 1043, while an identifier without a code gives an empty string.
  EXPECT_EQ(LanguageCodeToLCID("NL-NL"), 1043);  // unknown (exact match): the default, Dutch
  EXPECT_EQ(LanguageCodeToLCID("en-gb"), 1043);
  EXPECT_EQ(LCIDToLanguageCode(1031), "de-de");
  EXPECT_EQ(LCIDToLanguageCode(1034), "");
}

}  // namespace
