// The application's shared routines: texts, names, addresses, postcodes,
// id lists for SQL, files, and the engine dataset table to and from XML.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "QvIntlist.h"
#include "uClock.h"
#include "uVarModel.h"
#include "uNotify.h"
#include "uXmlDom.h"
#include "uZavUtil.h"

namespace {

// Turns a literal into the QString the routines take, so that the tables of cases can hold plain
// const char* fields.
QString S(const char* text) { return QString::fromUtf8(text); }

// Clears first, so one list can serve several cases in a row.
void Fill(TIntegerList& list, std::initializer_list<int> values) {
  list.Clear();
  for (int v : values) list.Add(v);
}

// Copies the ids to a QList, so one comparison covers order, duplicates and count.
QList<int> Values(const TIntegerList& list) { return QList<int>(list.begin(), list.end()); }

// 1 .. count
void FillRange(TIntegerList& list, int count) {
  list.Clear();
  for (int i = 1; i <= count; ++i) list.Add(i);
}

// EncloseInChar adds the character only at an end that lacks it: "abc with one quote gets just the
// closing one, a lone quote counts as both ends, and an empty text stays empty. StripLabelChars
// takes off a leading ampersand and at most one colon at each end, so Naam:: keeps one. Both
// change their argument in place, hence a new copy for each.
TEST(ZavUtilTextTest, CaptionHelpers) {
  struct {
    const char* Text;
    const char* Enclosed;
    const char* Stripped;
  } cases[] = {
      {"abc", "\"abc\"", "abc"},   {"\"abc", "\"abc\"", "\"abc"}, {"", "", ""},
      {"\"", "\"", "\""},          {":Naam:", "\":Naam:\"", "Naam"}, {"&", "\"&\"", ""},
      {"&Opslaan", "\"&Opslaan\"", "Opslaan"}, {"Naam::", "\"Naam::\"", "Naam:"},
  };
  for (const auto& c : cases) {
    QString enclosed = S(c.Text);
    EncloseInChar(enclosed, QLatin1Char('"'));
    EXPECT_EQ(enclosed, S(c.Enclosed)) << c.Text;
    QString stripped = S(c.Text);
    StripLabelChars(stripped);
    EXPECT_EQ(stripped, S(c.Stripped)) << c.Text;
  }
  EXPECT_EQ(EscapeAmpersand(S("Jan & Piet &")), S("Jan && Piet &&"));
}

// The result has no exponent and no thousands separator. Zeros go only behind the dot, so 100
// stays whole, and the dot goes with the last decimal. The third decimal isn't kept: 0.001 becomes
// 0.
TEST(ZavUtilTextTest, FormatFloatDotDropsTrailingZeros) {
  struct {
    double Value;
    const char* Expected;
  } cases[] = {{12.50, "12.5"}, {100.0, "100"},   {0.0, "0"},          {0.5, "0.5"},
               {1000, "1000"},  {-2.25, "-2.25"}, {12345678.9, "12345678.9"}, {0.001, "0"}};
  for (const auto& c : cases) EXPECT_EQ(FormatFloatDot(c.Value), S(c.Expected)) << c.Value;
}

// Only the capitals M and V are known. A lower-case m gives 0, and 0 goes back as O, so a code
// that isn't recognised doesn't survive the way there and back.
TEST(ZavUtilNameTest, GenderCodes) {
  EXPECT_EQ(GeslachtToInt(S("M")), 1);
  EXPECT_EQ(GeslachtToInt(S("V")), 2);
  EXPECT_EQ(GeslachtToInt(S("m")), 0);
  EXPECT_EQ(GeslachtToInt(S("")), 0);
  EXPECT_EQ(IntToGeslacht(1), S("M"));
  EXPECT_EQ(IntToGeslacht(2), S("V"));
  EXPECT_EQ(IntToGeslacht(0), S("O"));
  EXPECT_EQ(IntToGeslacht(3), S("O"));
}

// The prefix of the name that comes first is returned apart, while the prefix of the second goes
// inside the name: N gives "Berg-van der Vliet" with "de" apart, and V the reverse. An empty code
// counts as E. Codes are case-sensitive, and an unknown one gives two empty texts.
TEST(ZavUtilNameTest, NameByNameUse) {
  struct {
    const char* Code;
    const char* PartnerPrefix;
    const char* Naam;
    const char* Voorvoegsel;
  } cases[] = {
      {"E", "van der", "Berg", "de"},
      {"", "van der", "Berg", "de"},
      {"P", "van der", "Vliet", "van der"},
      {"N", "van der", "Berg-van der Vliet", "de"},
      {"N", "", "Berg-Vliet", "de"},
      {"V", "van der", "Vliet-de Berg", "van der"},
      {"e", "van der", "", ""},
      {"X", "van der", "", ""},
  };
  for (const auto& c : cases) {
    // Filled beforehand to show that both results are overwritten, also for an unknown code, where
    // a caller would otherwise go on with the previous name.
    QString naam = S("stale"), voorvoegsel = S("stale");
    GetNaamVolgensNaamgebruik(S("Berg"), S("de"), S("Vliet"), S(c.PartnerPrefix), S(c.Code), naam, voorvoegsel);
    EXPECT_EQ(naam, S(c.Naam)) << c.Code << "/" << c.PartnerPrefix;
    EXPECT_EQ(voorvoegsel, S(c.Voorvoegsel)) << c.Code << "/" << c.PartnerPrefix;
  }
}

// A first name takes the place of the initials. Parts are trimmed, and empty ones leave no double
// blank. In the salutation only a capital M or V chooses a form; other codes, a lower-case v among
// them, get both forms. The two results differ in the leading "de", which mevrouw has in neither.
TEST(ZavUtilNameTest, FullNamesAndSalutations) {
  struct {
    const char* Voorletters;
    const char* Voorvoegsel;
    const char* Achternaam;
    const char* Voornaam;
    const char* Expected;
  } names[] = {
      {"J.", "van", "Dijk", "Jan", "Jan van Dijk"},
      {"J.", "", "Dijk", "", "J. Dijk"},
      {"", "", "Dijk", "", "Dijk"},
      {" J. ", "", " Dijk ", "", "J. Dijk"},
      {"", "", "", "", ""},
  };
  for (const auto& n : names) {
    QString naam;
    FormatVolledigeNaam(S(n.Voorletters), S(n.Voorvoegsel), S(n.Achternaam), S(n.Voornaam), naam);
    EXPECT_EQ(naam, S(n.Expected)) << n.Expected;
  }

  struct {
    const char* Voorvoegsel;
    const char* Geslacht;
    const char* MetDe;
    const char* Aanhef;
  } salutations[] = {
      {"van", "M", "de heer van Dijk", "heer van Dijk"},
      {"", "V", "mevrouw Dijk", "mevrouw Dijk"},
      {"", "", "de heer/mevrouw Dijk", "heer/mevrouw Dijk"},
      {"", "v", "de heer/mevrouw Dijk", "heer/mevrouw Dijk"},
  };
  for (const auto& s : salutations) {
    QString metDe, aanhef;
    FormatAanhef(S(s.Voorvoegsel), S("Dijk"), S(s.Geslacht), metDe, aanhef);
    EXPECT_EQ(metDe, S(s.MetDe)) << s.Geslacht;
    EXPECT_EQ(aanhef, S(s.Aanhef)) << s.Geslacht;
  }
}

// A house number of 0 or less is left out, but the addition still follows the street. The street
// is cut to 49 characters: 49 + " 12345" (6) + " abcd" (5) = 60. The cut comes before the
// apostrophes are doubled, so 60 apostrophes become 49 and then 98 characters, and a pair is never
// split.
TEST(ZavUtilAddressTest, StreetAndHouseNumber) {
  struct {
    QString Straat;
    int Huisnummer;
    const char* Toevoeging;
    bool SqlQuote;
    QString Expected;
  } cases[] = {
      {S("Dorpsstraat"), 0, "", false, S("Dorpsstraat")},
      {S("Dorpsstraat"), -3, "", false, S("Dorpsstraat")},
      {S("Dorpsstraat"), 12, "a", false, S("Dorpsstraat 12 a")},
      {S("Dorpsstraat"), 0, "bis", false, S("Dorpsstraat bis")},
      {S("'s-Gravenweg"), 3, "", true, S("''s-Gravenweg 3")},
      {S("'s-Gravenweg"), 3, "", false, S("'s-Gravenweg 3")},
      {QString(55, QLatin1Char('x')), 12345, "abcdefghij", false,
       QString(49, QLatin1Char('x')) + S(" 12345 abcd")},
      // An apostrophe on the last place that is kept stays a whole pair.
      {QString(48, QLatin1Char('x')) + S("'yyy"), 7, "", true, QString(48, QLatin1Char('x')) + S("'' 7")},
      {QString(60, QLatin1Char('\'')), 1, "", true, QString(98, QLatin1Char('\'')) + S(" 1")},
  };
  for (const auto& c : cases) {
    QString adres;
    FormatStraatHuisnummer(c.Straat, c.Huisnummer, S(c.Toevoeging), c.SqlQuote, adres);
    EXPECT_EQ(adres, c.Expected) << c.Straat.toStdString();
    EXPECT_EQ(FormatStraatHuisnummer(c.Straat, c.Huisnummer, S(c.Toevoeging), c.SqlQuote), c.Expected);
    QString stored = adres;
    // The limit of 60 holds for the text as the database stores it, where a doubled apostrophe is
    // one character again. The 98 apostrophes plus " 1" count as 49 + 2 = 51.
    if (c.SqlQuote) stored.replace(S("''"), S("'"));
    EXPECT_LE(stored.size(), 60);
  }
}

// Street and house number form one part joined by a blank, and the commas come only between parts
// that have text. A house number without a street stands alone, without a leading blank.
TEST(ZavUtilAddressTest, AddressLinesLeaveNoSeparatorForEmptyParts) {
  struct {
    const char* Parts[5];
    const char* Expected;
  } cases[] = {
      {{"Jan", "Dorpsstraat", "12", "1234 AB", "Ons Dorp"}, "Jan, Dorpsstraat 12, 1234 AB, Ons Dorp"},
      {{"", "Dorpsstraat", "12", "", "Ons Dorp"}, "Dorpsstraat 12, Ons Dorp"},
      {{"Jan", "", "", "", ""}, "Jan"},
      {{"", "", "12", "", ""}, "12"},
      {{"", "", "", "", ""}, ""},
  };
  for (const auto& c : cases) {
    QString adres;
    FormatAdresRegels(S(c.Parts[0]), S(c.Parts[1]), S(c.Parts[2]), S(c.Parts[3]), S(c.Parts[4]), adres);
    EXPECT_EQ(adres, S(c.Expected)) << c.Expected;
  }
}

// Without Strict, surplus digits and letters are cut off, 12345abcd becoming 1234 AB, and a
// postcode with only digits or only letters is kept without a separating blank. One blank between
// the two is accepted; two blanks or another character make all three results empty.
TEST(ZavUtilAddressTest, PostcodesAreNormalised) {
  struct {
    const char* Input;
    bool WithSpace;
    bool Strict;
    const char* Cijfers;
    const char* Letters;
    const char* Postcode;
  } cases[] = {
      {"1234ab", true, true, "1234", "AB", "1234 AB"},
      {"1234 ab", false, true, "1234", "AB", "1234AB"},
      {" 1234 AB ", true, false, "1234", "AB", "1234 AB"},
      {"12345abcd", true, false, "1234", "AB", "1234 AB"},
      {"1234", true, false, "1234", "", "1234"},
      {"ab", true, false, "", "AB", "AB"},
      {"", true, false, "", "", ""},
      {"12-34", true, false, "", "", ""},
      {"1234  AB", true, false, "", "", ""},
  };
  for (const auto& c : cases) {
    // The x in each result shows that input that can't be read clears them and doesn't leave old
    // values standing.
    QString cijfers = S("x"), letters = S("x"), postcode = S("x");
    NormalizePostcodeString(S(c.Input), cijfers, letters, postcode, c.WithSpace, c.Strict);
    EXPECT_EQ(cijfers, S(c.Cijfers)) << c.Input;
    EXPECT_EQ(letters, S(c.Letters)) << c.Input;
    EXPECT_EQ(postcode, S(c.Postcode)) << c.Input;
  }
  // With Strict these inputs are errors: five digits, one letter, no text at all, three letters.
  // The message repeats the input as it was passed.
  for (const char* input : {"12345AB", "1234 A", "", "1234 ABC"}) {
    QString cijfers, letters, postcode;
    try {
      NormalizePostcodeString(S(input), cijfers, letters, postcode, true, true);
      ADD_FAILURE() << "no error for " << input;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), S("NormalizePostcodeString: input is geen geldige postcode (%1)").arg(S(input)));
    }
  }
}

TEST(ZavUtilIdListTest, SqlListsComeInRunsOfAThousand) {
  TIntegerList list;
  // The three routines treat an empty list differently: this one gives "()", IntegerListToSqlLists
  // gives no lists at all, and IntegerListToSqlCondition gives an empty text. A caller has to know
  // which one it gets before putting it in a statement.
  EXPECT_EQ(IntegerListToSqlList(list), S("()"));
  Fill(list, {3, -1, 7});
  EXPECT_EQ(IntegerListToSqlList(list), S("(3,-1,7)"));

  // The counts lie on both sides of the limit. 1000 ids still fit one list and 1001 start a
  // second, "(1001)"; 2000 give exactly two, without an empty third.
  struct {
    int Count;
    int Lists;
  } runs[] = {{0, 0}, {1, 1}, {1000, 1}, {1001, 2}, {2000, 2}, {2001, 3}};
  for (const auto& r : runs) {
    FillRange(list, r.Count);
    QStringList lists{S("stale")};
    IntegerListToSqlLists(list, lists);
    EXPECT_EQ(lists.size(), r.Lists) << r.Count;
    if (r.Count > 0) {
      EXPECT_TRUE(lists.first().startsWith(r.Count > 1 ? S("(1,2,") : S("(1)"))) << r.Count;
      EXPECT_TRUE(lists.last().endsWith(S("%1)").arg(r.Count))) << r.Count;
    }
  }

  FillRange(list, 1500);
  QString condition;
  // The runs are joined without brackets around the whole, so a caller that adds further
  // conditions must put them there itself.
  IntegerListToSqlCondition(list, S("subjectid"), S("or"), condition);
  QStringList first, second;
  for (int i = 1; i <= 1000; ++i) first << QString::number(i);
  for (int i = 1001; i <= 1500; ++i) second << QString::number(i);
  EXPECT_EQ(condition, S("subjectid in (%1) or subjectid in (%2)").arg(first.join(','), second.join(',')));
  // The negated form needs "and", because an id must be outside every run. With "or" each id would
  // pass, as an id from the first run isn't in the second.
  IntegerListToSqlCondition(list, S("p.procesid"), S("and"), condition, true);
  EXPECT_EQ(condition, S("p.procesid not in (%1) and p.procesid not in (%2)").arg(first.join(','), second.join(',')));

  Fill(list, {4});
  // With a single run the joining word isn't used, so "or" does no harm here.
  IntegerListToSqlCondition(list, S("id"), S("or"), condition, true);
  EXPECT_EQ(condition, S("id not in (4)"));
  list.Clear();
  IntegerListToSqlCondition(list, S("id"), S("or"), condition);
  EXPECT_EQ(condition, S(""));
}

// Each element of the first list is judged by itself, so duplicates stay: {1, 3, 1, 2, 5} without
// {2, 5, 9} is {1, 3, 1}. The 42 put in result beforehand has to disappear, as the results replace
// its contents.
TEST(ZavUtilIdListTest, DifferenceAndIntersectionKeepTheOrderOfTheFirstList) {
  TIntegerList a, b, result;
  Fill(a, {1, 3, 1, 2, 5});
  Fill(b, {2, 5, 9});
  result.Add(42);
  IntegerListDifference(a, b, result);
  EXPECT_EQ(Values(result), (QList<int>{1, 3, 1}));
  IntegerListIntersection(a, b, result);
  EXPECT_EQ(Values(result), (QList<int>{2, 5}));
  Fill(b, {1});
  IntegerListIntersection(a, b, result);
  EXPECT_EQ(Values(result), (QList<int>{1, 1}));
}

// Their cost is measured by BM_IdListDifferenceAndIntersection.
TEST(ZavUtilIdListTest, DifferenceAndIntersectionOf200000Ids) {
  TIntegerList a, b, result;
  for (int i = 0; i < 200000; ++i) a.Add(i);
  // The second list holds the even numbers. The difference is then the 100000 odd ones, starting
  // with 1, and the last of the intersection is 2 * 99999 = 199998. Comparing every pair would
  // take up to 200000 * 100000 steps.
  for (int i = 0; i < 200000; i += 2) b.Add(i);
  IntegerListDifference(a, b, result);
  EXPECT_EQ(result.Count(), 100000);
  EXPECT_EQ(result[0], 1);
  IntegerListIntersection(a, b, result);
  EXPECT_EQ(result.Count(), 100000);
  EXPECT_EQ(result[99999], 199998);
}

// Each test has a temporary folder of its own, which QTemporaryDir removes with its contents when
// the test object is destroyed.
class ZavUtilFileTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return FDir.filePath(name); }
  void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A fatal failure leaves only this helper; the calling test carries on and will fail on its
    // own checks.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QByteArray Read(const QString& path) {
    QFile file(path);
    // The marker tells a file that isn't there from an empty one. The log file tests depend on it,
    // since they expect an empty file to exist.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  QTemporaryDir FDir;
};

TEST_F(ZavUtilFileTest, CheckLogFileKeepsTheOldLogUnderATimeStamp) {
  // Fixes the time, so the name of the renamed log is known beforehand. The time part is written
  // with dashes, as Windows allows no colon in a file name.
  TFixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
  const QString folder = Path(S("logs/deeper"));
  CheckLogFile(folder, S("ktrlog.txt"));
  EXPECT_EQ(Read(folder + S("/ktrlog.txt")), QByteArray());

  Write(folder + S("/ktrlog.txt"), "old lines");
  // The same folder, now with a closing slash: both spellings must lead to the same file. The old
  // lines move to the stamped name and an empty log takes their place.
  CheckLogFile(folder + S("/"), S("ktrlog.txt"));
  EXPECT_EQ(Read(folder + S("/ktrlog.txt")), QByteArray());
  EXPECT_EQ(Read(folder + S("/ktrlog 2024.03.05 14-07-09.txt")), QByteArray("old lines"));

  // A plain file stands where a folder is needed, so the path below it can't be made.
  Write(Path(S("plainfile")), "x");
  try {
    CheckLogFile(Path(S("plainfile/sub")), S("ktrlog.txt"));
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), S("uZavUtil.CheckLogFile: Kan pad niet maken: %1").arg(Path(S("plainfile/sub"))));
  }
}

TEST_F(ZavUtilFileTest, CopyFileWithMessageExplainsFailures) {
  QString message;
  EXPECT_FALSE(CopyFileWithMessage(Path(S("absent.txt")), Path(S("b.txt")), message));
  EXPECT_EQ(message, S("Bronbestand niet gevonden (%1)").arg(Path(S("absent.txt"))));

  Write(Path(S("a.txt")), "new");
  Write(Path(S("b.txt")), "old");
  EXPECT_TRUE(CopyFileWithMessage(Path(S("a.txt")), Path(S("b.txt")), message));
  // message still held the text of the earlier failure; a successful copy has to empty it.
  EXPECT_EQ(message, S(""));
  EXPECT_EQ(Read(Path(S("b.txt"))), QByteArray("new"));

  const QString target = Path(S("no/such/folder/c.txt"));
  EXPECT_FALSE(CopyFileWithMessage(Path(S("a.txt")), target, message));
  EXPECT_EQ(message, S("Kan bestand '%1' niet kopieren naar '%2, controleer de paden, en of het doelbestand niet "
                       "'readonly' is")
                         .arg(Path(S("a.txt")), target));

  {
    // The overload without a message argument reports its failure as a notification, which the
    // recorder catches so that the test can read it. The block ends the recorder's life before the
    // next copy.
    TNotificationRecorder notifications;
    EXPECT_FALSE(CopyFileWithMessage(Path(S("absent.txt")), Path(S("b.txt"))));
    ASSERT_EQ(notifications.Messages.size(), 1);
    EXPECT_EQ(notifications.Messages.first().Type, mtError);
    EXPECT_EQ(notifications.Messages.first().Text, S("Bronbestand niet gevonden (%1)").arg(Path(S("absent.txt"))));
  }

  // Onto itself, also under another spelling: the file must survive.
  EXPECT_TRUE(CopyFileWithMessage(Path(S("a.txt")), FDir.path() + S("/./a.txt"), message));
  EXPECT_EQ(Read(Path(S("a.txt"))), QByteArray("new"));
}

TEST_F(ZavUtilFileTest, DeleteAndBase64) {
  // A file that is already absent counts as deleted.
  EXPECT_TRUE(DeleteFileOrRenameOld(Path(S("absent.txt")), true));
  Write(Path(S("a.txt")), "hello");
  EXPECT_EQ(FileToBase64(Path(S("a.txt"))), S("aGVsbG8="));
  EXPECT_TRUE(DeleteFileOrRenameOld(Path(S("a.txt")), false));
  EXPECT_FALSE(QFile::exists(Path(S("a.txt"))));
  Write(Path(S("empty.bin")), "");
  EXPECT_EQ(FileToBase64(Path(S("empty.bin"))), S(""));
  // An empty file gives an empty text, but an absent one an exception, so the caller can tell them
  // apart.
  EXPECT_THROW(FileToBase64(Path(S("absent.txt"))), Exception);
}

// A table row with the nodes "export" and "import" and one other node.
void AddRow(TVarModel& model, const QString& name, TTupleVisibility visibility, bool withExport,
            const QString& naam) {
  // The calls build on each other: AddNode belongs to the graph added last and AddData to the node
  // added last, so their order matters. naam goes in before plaats, which makes them data 0 and 1
  // when they are read back.
  model.AddGraph(name, tsNormal, -1, visibility);
  if (withExport) {
    model.AddNode(S("export"));
    model.AddData(S("naam"), naam);
    model.AddData(S("plaats"), S("Dorp"));
  }
  model.AddNode(S("import"));
  model.AddData(S("naam"), S("oud"));
  model.AddData(S("plaats"), S("oud"));
  model.AddNode(S("overig"));
  model.AddData(S("naam"), S("blijft"));
}

// The graph's name becomes the element's name, and each data item of the export node a child
// element, in the order of the model. The hidden row and the one without an export node are left
// out, and so are the nodes import and overig. Markup characters in a value are escaped.
TEST(ZavUtilVarModelTest, VisibleRowsWithAnExportNodeBecomeElements) {
  TVarModel model;
  AddRow(model, S("rij"), tvVisible, true, S("Jan & <Piet>"));
  AddRow(model, S("verborgen"), tvInvisible, true, S("X"));
  AddRow(model, S("zonder"), tvVisible, false, S("Y"));
  AddRow(model, S("rij"), tvVisible, true, S("Kees"));
  TXmlDocument doc = TXmlDocument::create();
  ASSERT_TRUE(doc.loadXML(S("<uitvoer/>")));
  CopyVarModelToXML(model, doc.documentElement());
  EXPECT_EQ(doc.documentElement().xml(),
            S("<uitvoer><rij><naam>Jan &amp; &lt;Piet&gt;</naam><plaats>Dorp</plaats></rij>"
              "<rij><naam>Kees</naam><plaats>Dorp</plaats></rij></uitvoer>"));
}

// The last row serves as the pattern for all new ones, so two rows become three, one per element;
// the XML comment doesn't count as a row. Children are matched by name. A missing child empties
// its field instead of leaving the pattern's "oud", an unknown one such as extra is ignored, and
// nodes other than import keep their data.
TEST(ZavUtilVarModelTest, ElementsFillTheImportNodeOneRowEach) {
  TVarModel model;
  AddRow(model, S("eerste"), tvVisible, false, S(""));
  AddRow(model, S("tweede"), tvVisible, false, S(""));
  TXmlDocument doc = TXmlDocument::create();
  ASSERT_TRUE(doc.loadXML(
      S("<rijen><rij><naam>A</naam><plaats>X</plaats></rij><!-- opmerking --><rij><naam>B</naam></rij>"
        "<rij><plaats>Z</plaats><extra>-</extra></rij></rijen>")));
  CopyXMLToVarModel(model, doc.documentElement());
  ASSERT_EQ(model.GraphCount(), 3);
  const char* expected[3][2] = {{"A", "X"}, {"B", ""}, {"", "Z"}};
  for (int row = 0; row < 3; ++row) {
    // The current graph has to be set before the node is looked up by name, because each row has
    // its own import and overig.
    model.SetCurrentGraph(row);
    EXPECT_EQ(model.GetGraph(row).Name, S("tweede"));  // the last row was kept
    model.SetCurrentNode(model.GetNodeByName(S("import")));
    EXPECT_EQ(model.GetData(0).Value, S(expected[row][0])) << row;
    EXPECT_EQ(model.GetData(1).Value, S(expected[row][1])) << row;
    model.SetCurrentNode(model.GetNodeByName(S("overig")));
    EXPECT_EQ(model.GetData(0).Value, S("blijft")) << row;
  }

  // Only blanks and no elements: the model ends without rows, and its pattern is gone too.
  ASSERT_TRUE(doc.loadXML(S("<rijen>  </rijen>")));
  CopyXMLToVarModel(model, doc.documentElement());
  EXPECT_EQ(model.GraphCount(), 0);
  try {
    // Without a row to copy from, the call must fail, even though the XML has no elements to add.
    CopyXMLToVarModel(model, doc.documentElement());
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), S("CopyXMLToVarModel:VarModel.GraphCount = 0"));
  }
}

}  // namespace
