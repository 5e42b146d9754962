// The text functions: substrings, casing, trimming, searching, replacing,
// regular expressions, number formats, powers and the eleven test.
#include "MethodsTestSupport.h"
#include "uVarModel.h"

namespace {

using TextMethods = MethodsTest;

// Arguments and results are all texts, so a function has to read its own numbers. For copystring
// an index below 1 counts as 1 and one that is not a number does the same, which is why x with
// count 2 gives ab. A count past the end is cut off, and a negative or unreadable count gives
// nothing. Title case raises first letters only and leaves the rest alone, so ABC stays ABC.
// Length counts UTF-16 units, hence 2 for one emoji.
TEST_F(TextMethods, PiecesAndCasing) {
  ExpectAll({
      {"copystring", {"abcdef", "0", "3"}, "abc"},
      {"copystring", {"abcdef", "5", "10"}, "ef"},
      {"copystring", {"abcdef", "7", "1"}, ""},
      {"copystring", {"abcdef", "2", "-1"}, ""},
      {"copystring", {"abcdef", "x", "2"}, "ab"},
      {"copystring", {"abcdef", "6", "x"}, ""},
      {"uppercase", {"\u00E9lan vital"}, "\u00E9LAN VITAL"},
      {"lowercase", {"\u00C9LAN Vital"}, "\u00C9lan vital"},
      {"titlecase", {"jan-piet o'neil"}, "Jan-Piet O'Neil"},
      {"titlecase", {"ABC def"}, "ABC Def"},
      {"titlecase", {"abc\tdef"}, "Abc\tdef"},  // a tab starts no word
      {"titlecase", {"(jan) [piet]_kees \u00ABwim\u00BB"}, "(Jan) [Piet]_Kees \u00ABWim\u00BB"},
      {"titlecase", {"\u00E9lan soft\u00ADhyphen"}, "\u00C9lan Soft\u00ADHyphen"},
      {"trim", {" So what   "}, "So what"},
      {"trim", {"\x01\t x \r\n"}, "x"},
      // Only codes up to 32 go: a no-break space stays, and with it the
      // control character before it.
      {"trim", {"x\x01\u00A0"}, "x\x01\u00A0"},
      {"trim", {"\u00A0x "}, "\u00A0x"},
      {"length", {""}, "0"},
      {"length", {"\u00E9t\u00E9"}, "3"},
      {"length", {"\U0001F600"}, "2"},
  });
}

// Positions start at 1 and 0 means not found, which is also the answer for an empty search text.
// Both functions are case-sensitive. Replacing goes through the text once and does not search its
// own output: aaa with a replaced by aa gives six letters and then stops. An empty search text
// leaves the text as it was.
TEST_F(TextMethods, SearchingAndReplacing) {
  ExpectAll({
      {"pos", {"", "abc"}, "0"},
      {"pos", {"b", "abcb"}, "2"},
      {"pos", {"B", "abcb"}, "0"},
      {"pos", {"world", "Hello world!"}, "7"},
      {"replacestring", {"aaa", "a", "aa"}, "aaaaaa"},
      {"replacestring", {"stone", "one", "arch"}, "starch"},
      {"replacestring", {"abc", "", "x"}, "abc"},
      {"replacestring", {"aAa", "a", "b"}, "bAb"},
  });
}

// The answer is 1 or 0, and a match without characters counts as none: x* matches abc only with an
// empty piece, so the result is 0. Backslashes are doubled for C++, so the function receives a
// single one.
TEST_F(TextMethods, RegularExpressions) {
  ExpectAll({
      {"regexmatch", {"abc", "x*"}, "0"},  // only an empty match
      {"regexmatch", {"Hello world!", "Hello\\s\\w+!"}, "1"},
      {"regexmatch", {"Hello world!", "Hello\\S\\w+!"}, "0"},
      {"regexmatch", {"\u00E9", "\\w"}, "0"},  // \w stays ASCII
      {"regexmatch", {"\u00E9", "."}, "1"},
      {"regexmatch", {"", ""}, "0"},
  });
  // The reason in the middle of the message is left out of the check, so its wording may vary. The
  // start names the method and repeats the pattern, and the offset 1 is the end of the
  // one-character pattern, where the closing bracket was still expected.
  const QString error = CallError("regexmatch", {"abc", "("});
  EXPECT_TRUE(error.startsWith("method regexmatch; invalid regular expression '(': ")) << error.toStdString();
  EXPECT_TRUE(error.endsWith(" at offset 1")) << error.toStdString();
  EXPECT_FALSE(CallError("regexallmatches", {"abc", "a(b"}).isEmpty());
}

// The rows of regexallmatches read back: per match the texts of its groups.
QList<QStringList> Matches(const QString& Text) {
  // Undoes the nesting: the outer dataset has one row per match, and that row holds, as a plain
  // text value, a second dataset with one row per group. The names and states of the rows are
  // checked on the way, so the callers compare only the texts.
  QList<QStringList> matches;
  const auto outer = TextToVarModel(Text);
  // A text that cannot be read as a dataset yields this marker, which differs from an empty list.
  // Without it a broken result would look the same as no matches.
  if (!outer) return {{"<not a dataset>"}};
  for (const TGraphRec& row : outer->Graphs()) {
    EXPECT_EQ(row.Name, "tregexmatch");
    EXPECT_EQ(row.TupleStatus, tsNormal);
    EXPECT_EQ(row.TupleVisibility, tvVisible);
    EXPECT_EQ(row.Nodes.value(0).Name, "match");
    EXPECT_EQ(row.Nodes.value(0).Datas.value(0).Name, "allgroups");
    const auto inner = TextToVarModel(row.Nodes.value(0).Datas.value(0).Value);
    QStringList groups;
    // When the inner text cannot be read, the groups stay empty but the match is still added
    // below, so the caller sees a row with nothing in it and fails.
    if (inner) {
      EXPECT_EQ(inner->Name(), "");
      for (const TGraphRec& group : inner->Graphs()) {
        EXPECT_EQ(group.Name, "tregexgroup");
        EXPECT_EQ(group.Nodes.value(0).Name, "group");
        EXPECT_EQ(group.Nodes.value(0).Datas.value(0).Name, "match");
        groups << group.Nodes.value(0).Datas.value(0).Value;
      }
    }
    matches << groups;
  }
  return matches;
}

// The first text of each match is the whole match and the groups follow in order, so a pattern
// without groups gives lists of one.
TEST_F(TextMethods, AllMatchesAsNestedDatasets) {
  const QString greeting = "Hello Ann, Bob and Cees!";
  EXPECT_EQ(Matches(Call("regexallmatches", {greeting, "(\\w+), (\\w+) and (\\w+)"})),
            (QList<QStringList>{{"Ann, Bob and Cees", "Ann", "Bob", "Cees"}}));
  EXPECT_EQ(Matches(Call("regexallmatches", {greeting, "\\b[A-C]\\w+"})),
            (QList<QStringList>{{"Ann"}, {"Bob"}, {"Cees"}}));
  // Groups up to the highest one that took part; an earlier one that did not
  // is empty, a later one is left out.
  EXPECT_EQ(Matches(Call("regexallmatches", {"ac", "a(b)?(c)(d)?"})), (QList<QStringList>{{"ac", "", "c"}}));
  // Positions count characters, never halves of one.
  EXPECT_EQ(Matches(Call("regexallmatches", {"caf\u00E9 \U0001F600 na\u00EFef", "(\\S)(\\S*)"})),
            (QList<QStringList>{{"caf\u00E9", "c", "af\u00E9"},
                                {"\U0001F600", "\U0001F600", ""},
                                {"na\u00EFef", "n", "a\u00EFef"}}));
  // Empty matches are dropped, just as regexmatch ignores them. The next line shows that no match
  // still gives a well-formed dataset without rows and not an empty text.
  EXPECT_EQ(Matches(Call("regexallmatches", {"abc", "x*"})), QList<QStringList>());
  EXPECT_EQ(Call("regexallmatches", {"abc", "x"}), "<dataset name=\"\"></dataset>");
}

// In the format the character after N separates thousands, the next one is the decimal sign, and
// then comes the number of decimals. With a dash in that last place the decimals are cut and not
// rounded: 123456.78 becomes 123,456.- and not 123,457.-. Power reads a comma as a decimal sign
// and an unreadable number as 0. Its root of 2 has 18 digits, more than a double can hold.
TEST_F(TextMethods, NumbersFormattedAndRaised) {
  ExpectAll({
      {"numtostring", {"123456.78", "N.,2"}, "123.456,78"},
      {"numtostring", {"123456.78", "N,.-"}, "123,456.-"},
      {"numtostring", {"50000", "N.,2"}, "50.000,00"},
      {"numtostring", {"1\n2", ""}, "1<br/>2"},
      {"power", {"2", "3"}, "8"},
      {"power", {"1.1", "2"}, "1.21"},
      {"power", {"2", "0.5"}, "1.41421356237309505"},
      {"power", {"2,5", "2"}, "6.25"},
      {"power", {"2", "-1"}, "0.5"},
      {"power", {"0", "0"}, "1"},
      {"power", {"x", "2"}, "0"},
      {"power", {"10", "20"}, "1E20"},
      {"power", {"-2", "3"}, "-8"},
  });
  // Three ways to leave the real numbers: a root of a negative number, a division by zero, and a
  // result too large even for an 80-bit float, which ends near 1E4932. The message shows both
  // arguments, so all three share one form.
  EXPECT_EQ(CallError("power", {"-8", "0.5"}), "method power; power(-8, 0.5) is not a valid number");
  EXPECT_EQ(CallError("power", {"0", "-1"}), "method power; power(0, -1) is not a valid number");
  EXPECT_EQ(CallError("power", {"10", "5000"}), "method power; power(10, 5000) is not a valid number");
}

// The weights run from 9 down to 2 and the last digit counts as -1. For 123456782 the sum is 156 -
// 2 = 154, which is 14 times 11. For 123456789 it is 156 - 9 = 147, which is not a multiple of 11;
// with a last weight of +1 it would be 165 and pass. Empty text passes, while ten digits, a minus
// sign or a letter fail.
TEST_F(TextMethods, ElevenTestAndGuids) {
  ExpectAll({
      {"eleventest", {""}, "1"},
      {"eleventest", {"123456782"}, "1"},
      {"eleventest", {"123456789"}, "0"},
      {"eleventest", {"1234567820"}, "0"},
      {"eleventest", {"-12345678"}, "0"},
      {"eleventest", {"12345678x"}, "0"},
  });
  // The GUID is written in uppercase and without braces, and the anchors in the pattern reject
  // anything around it.
  const QString guid = Call("createguid");
  EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$").match(guid).hasMatch())
      << guid.toStdString();
  EXPECT_NE(Call("createguid", {"extra"}), guid);  // any number of arguments
}

}  // namespace
