// The template markup's evaluator: attributes, values, blocks, conditions
// and text fragments.
#include <gtest/gtest.h>

#include "MarkupFixture.h"
#include "dmGroups.h"
#include "uHelperTextGenerator.h"
#include "uInterface.h"

namespace {

using H = THelperTextGenerator;

// Value and presence are checked apart because they can disagree. Looking for graph in
// graphname='a' graph='b' hits the start of graphname: GetAttributeValue gives 'a', while
// HasAttributeValue says no, since no = directly follows the match. A space before the = has the
// same effect.
TEST(MarkupAttributes, FollowTheirLiteralRules) {
  struct Row {
    const char16_t* attributes;
    const char* name;
    const char16_t* value;
    bool present;
  };
  // Single quotes protect spaces and stay in the value; a pair of double quotes is dropped.
  // Unquoted text ends at a space or >, so name=  x>rest gives x, but a slash is kept. Names are
  // matched with regard to case.
  const Row rows[] = {
      {u"name='x' format='N.,2'", "name", u"'x'", true},
      {u"name='x' format='N.,2'", "format", u"'N.,2'", true},
      {u"name=\"x\"", "name", u"x", true},
      {u"name=\"a b\"", "name", u"\"a", true},  // double quotes do not protect spaces
      {u"name=\u201Dx\u201D", "name", u"x", true},
      {u"name='a b' format=U", "name", u"'a b'", true},
      {u"name='open", "name", u"'open", true},
      {u"name=  x>rest", "name", u"x", true},
      {u"name=x/", "name", u"x/", true},
      {u"graphname='a' graph='b'", "graph", u"'a'", false},  // found inside the earlier name
      {u"name ='x'", "name", u"'x'", false},                 // a space before "=": absent
      {u"NAME=x", "name", u"", false},
      {u"Name=x", "Name", u"x", true},
      {u"name", "name", u"", false},
      {u"", "name", u"", false},
  };
  for (const Row& row : rows) {
    const QString attributes = QString::fromUtf16(row.attributes);
    SCOPED_TRACE(attributes.toStdString());
    EXPECT_EQ(H::GetAttributeValue(attributes, QString::fromLatin1(row.name)), QString::fromUtf16(row.value));
    EXPECT_EQ(H::HasAttributeValue(attributes, QString::fromLatin1(row.name)), row.present);
  }
}

// Each test gets its own case and generator, so it may change values and statuses freely. C is
// declared before HTG and so outlives it, which matters because HTG is given the address of
// C.Case.
class MarkupTest : public ::testing::Test {
 protected:
  MarkupTest() { HTG.SetDataCase(&C.Case); }
  QString Format(const QString& value, const QString& format, const TDataDescription* description = nullptr,
                 TDocType kind = dtHTML) {
    return HTG.DataValueToString(value, description, format, kind);
  }
  QString Var(const QString& attributes, int iteration = 0, const QString& dataset = QString(),
              const QString& graph = QString()) {
    return HTG.ReplaceVar(attributes, iteration, dataset, graph, dtHTML);
  }
  bool Block(const QString& attributes, bool caseInsensitive = false) {
    return HTG.CheckBlock(attributes, 0, QString(), QString(), caseInsensitive);
  }

  TMarkupCase C;
  THelperTextGenerator HTG;
};

TEST_F(MarkupTest, BooleansAndLineBreaksPerDocumentKind) {
  // A boolean is put into words first and formatted after that, so U gives WAAR. An empty value
  // counts as false, and without a description 1 stays 1.
  const TDataDescription* boolean = C.Vlag->Description();
  EXPECT_EQ(Format("1", "", boolean), "waar");
  EXPECT_EQ(Format("0", "", boolean), "niet waar");
  EXPECT_EQ(Format("", "", boolean), "niet waar");
  EXPECT_EQ(Format("1", "U", boolean), "WAAR");
  EXPECT_EQ(Format("1", ""), "1");

  const QString twoLines = C.Adres->Value();
  EXPECT_EQ(Format(twoLines, "", nullptr, dtHTML), "Dorpsstraat 1<br/>Utrecht");
  EXPECT_EQ(Format(twoLines, "", nullptr, dtRTF), "Dorpsstraat 1\\par\r\nUtrecht");
  EXPECT_EQ(Format(twoLines, "", nullptr, dtWord), "Dorpsstraat 1{qv:br/}Utrecht");
  // The value holds a written backslash and n as well as a real line feed; both become a break.
  EXPECT_EQ(Format("a\\nb\nc", "", nullptr, dtHTML), "a<br/>b<br/>c");
}

// A number format is read by position: N, the thousands separator, the decimal separator, then the
// digits. N.,2 turns 1234567.891 into 1.234.567,89. An underscore leaves out the thousands
// separator, and a dash for the digits prints a dash instead of decimals.
TEST_F(MarkupTest, FormatCodes) {
  TDataDescription precision2;
  precision2.SetPrecision(2);
  struct Row {
    const char16_t* value;
    const char* format;
    const TDataDescription* description;
    const char16_t* expected;
  };
  // Surplus decimals are cut, not rounded: N_.0 gives 1234567 for 1234567.891. Without digits in
  // the format, the description's precision pads but does not cut: 2 makes 7 into 7,00 and leaves
  // ,891 whole. Codes joined by colons run from left to right, so l:u1 takes JAN through jan to
  // Jan, and an unknown code is passed over. Text that is no date comes through dtformat
  // unchanged.
  const Row rows[] = {
      {u"1234567.891", "N.,", &precision2, u"1.234.567,891"},
      {u"1234567.891", "N.,2", nullptr, u"1.234.567,89"},
      {u"1234567.891", "N_.0", nullptr, u"1234567"},
      {u"1234567.891", "N,", nullptr, u"1,234,567"},
      {u"1234567.891", "N.,-", nullptr, u"1.234.567,-"},
      {u"1234567.891", "n.,2", nullptr, u"1.234.567,89"},
      {u"-0.5", "N.,2", nullptr, u"-0,50"},
      {u"7", "N_,1", nullptr, u"7,0"},
      {u"7", "N.,", &precision2, u"7,00"},
      {u"999", "N.", nullptr, u"999"},
      {u"1000", "N.", nullptr, u"1.000"},
      {u"-1234,5", "N.,2", nullptr, u"-1.234,50"},
      {u"123456.78", "N,.-", nullptr, u"123,456.-"},
      {u"50000", "N.,2", nullptr, u"50.000,00"},
      {u"abc", "N.,2", nullptr, u"0,00"},
      {u"12", "N!", nullptr, u"12"},
      {u"\u00E9lan vital", "U", nullptr, u"\u00E9LAN VITAL"},
      {u"JAN DE \u00C9VRY", "l", nullptr, u"jan de \u00C9vry"},
      {u"jan de vries", "u1", nullptr, u"Jan de vries"},
      {u"jan de vries", "a1", nullptr, u"Jan De Vries"},
      {u"j", "u1", nullptr, u"j"},
      {u"JAN", "l:u1", nullptr, u"Jan"},
      {u"jan", "u1:onbekend:U ", nullptr, u"JAN"},
      {u"5-12-1980", "dtformat", nullptr, u"5 december 1980"},
      {u"29560", "dtformat", nullptr, u"5 december 1980"},
      {u"geen datum", "dtformat:U", nullptr, u"GEEN DATUM"},
      {u"", "dtformat", nullptr, u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.format) + " on " + QString::fromUtf16(row.value).toStdString());
    EXPECT_EQ(Format(QString::fromUtf16(row.value), QString::fromLatin1(row.format), row.description),
              QString::fromUtf16(row.expected));
  }
}

TEST_F(MarkupTest, EnumerationDisplayValues) {
  TDataDescription own;
  own.NewEnumeration()->Add("nl", "Nederland", true);
  auto landen = std::make_shared<TDataDescription>();
  landen->SetName("landen");
  landen->NewEnumeration()->Add("be", "Belgie", false);
  // A description named in a format is looked up in the case, so landen must be registered there
  // first.
  C.Case.SetAllDataDescriptions({landen});

  EXPECT_EQ(Format("nl", "datades", &own), "Nederland");
  EXPECT_EQ(Format("nl", "datades:U", &own), "");  // the rest names a description
  EXPECT_EQ(Format("xx", "datades", &own), "");
  EXPECT_EQ(Format("nl", "datades"), "");
  // The named description goes before the one passed in: own has no entry for be.
  EXPECT_EQ(Format("be", "datades:landen", &own), "Belgie");
}

TEST_F(MarkupTest, VarsGiveEstablishedValuesRaw) {
  struct Row {
    const char* attributes;
    const char16_t* expected;
  };
  // A name is a bare data name or a path of graph, node and data; a dataset cell adds a row and a
  // path within it. Rows count from 0 and a missing number means 0, so personen.p.naam gives Piet.
  // A row, node or data that can't be found gives an empty text, not an error. Markup inside a
  // value, as in html, is not escaped.
  const Row rows[] = {
      {"name=naam", u"Jan"},
      {"name=\"naam\"", u"Jan"},
      {"name='naam'", u""},  // single quotes stay part of the name
      {"name=g.n.naam", u"Jan"},
      {"name=open", u""},  // not established yet
      {"name=onbekend", u""},
      {"name=html", u"<b>vet</b> & 1 < 2"},
      {"name=vlag", u"waar"},
      {"name=bedrag format=\"N.,2\"", u"1.234.567,89"},
      {"name=bedrag format=\"N.,\"", u"1.234.567,891"},
      {"name=adres", u"Dorpsstraat 1<br/>Utrecht"},
      {"name=datum format=\"dtformat\"", u"5 december 1980"},
      {"name=g.n.personen[2].p.naam", u"Marie"},
      {"name=g.n.personen.p.naam", u"Piet"},
      {"name=g.n.personen[1].p.leeftijd", u"17"},
      {"name=g.n.personen[9].p.naam", u""},
      {"name=g.n.personen[x].p.naam", u""},
      {"name=g.n.personen[0].q.naam", u""},
      {"name=g.n.personen", u""},  // a dataset without a cell
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.attributes);
    EXPECT_EQ(Var(QString::fromLatin1(row.attributes)), QString::fromUtf16(row.expected));
  }
}

TEST_F(MarkupTest, VarsInsideLoops) {
  // Dataset rows by their position, hidden ones included; a format looks for
  // the engine data the cell mirrors (none here, so no precision).
  EXPECT_EQ(Var("name=personen.p.naam", 2, "personen"), "Marie");
  EXPECT_EQ(Var("name=personen.p.leeftijd", 1, "personen"), "17");
  EXPECT_EQ(Var("name=personen.p.leeftijd format=\"N.,2\"", 0, "personen"), "40,00");
  EXPECT_EQ(Var("name=personen.p.onbekend", 0, "personen"), "");
  EXPECT_EQ(Var("name=personen.p.naam", 3, "personen"), "");
  // Graph loops read the loop graph's own iteration.
  EXPECT_EQ(Var("name=tchild.c.nr", 2, QString(), "tchild"), "2");
  EXPECT_EQ(Var("name=tchild.c.nr", 0, QString(), "tchild"), "0");

  // A cell formatted after the engine data it mirrors: a graph named like
  // the dataset's rows.
  TGraph* persoon = casebuild::AddGraph(C.Case, "persoon", 2, 40);
  TNode* p = casebuild::AddNode(C.Case, persoon, "p", 0, 41);
  // The engine data is empty and lends just its description: 40 comes from the cell, the single
  // decimal from precision 1.
  casebuild::AddData(C.Case, p, "leeftijd", 42, "")->NewDataDescription()->SetPrecision(1);
  EXPECT_EQ(Var("name=personen.p.leeftijd format=\"N.,\"", 0, "personen"), "40,0");
}

TEST_F(MarkupTest, QuestionLabelsNeedAGroupRegistry) {
  // A question mark asks for the label that goes with the data, not its value; without groups
  // there is nothing to search.
  EXPECT_EQ(Var("name=?naam"), "");

  TmodGroups groups;
  auto group = std::make_unique<TGroup>();
  auto edit = std::make_unique<TUIInterface>();
  edit->SetDataIndex(C.Naam->Index());
  edit->SetData(C.Naam);
  auto label = std::make_unique<TUIInterface>();
  label->SetText("Naam van ^naam");
  auto openEdit = std::make_unique<TUIInterface>();
  openEdit->SetDataIndex(C.Open->Index());
  openEdit->SetData(C.Open);
  auto openLabel = std::make_unique<TUIInterface>();
  openLabel->SetText("Geheim");
  // The order matters: the label found for a data is the interface that follows its edit, so each
  // label is added right after the edit it belongs to.
  group->AddInterface(std::move(edit));
  group->AddInterface(std::move(label));
  group->AddInterface(std::move(openEdit));
  group->AddInterface(std::move(openLabel));
  groups.AddGroup(std::move(group));
  HTG.SetGroups(&groups);

  EXPECT_EQ(Var("name=?naam"), "Naam van Jan");
  EXPECT_EQ(Var("name=?open"), "Geheim");  // whatever the status
  EXPECT_EQ(Var("name=?bedrag"), "");
  // groups is local and is destroyed before the fixture's HTG, so the generator must let go of its
  // address first.
  HTG.SetGroups(nullptr);
}

TEST_F(MarkupTest, BlocksWithAValue) {
  struct Row {
    const char* value;
    TDataStatus status;
    const char* attributes;
    bool kept;
  };
  // The data must be found and established before its value counts: even !ja drops the block when
  // keuze is not in the path or the switch is unknown. The comparison minds case, and single
  // quotes around the value are not part of it. A condition goes before a value: in the last row
  // value='nee' alone would drop the block, but x = ja keeps it.
  const Row rows[] = {
      {"nee", dsInferred, "switch=keuze value='!ja'", true},
      {"ja", dsInferred, "switch=keuze value='!ja'", false},
      {"nee", dsNotInPath, "switch=keuze value='!ja'", false},
      {"nee", dsInterfacedWait, "switch=keuze value=!ja", true},
      {"ja", dsInterfacedPass, "switch=keuze value='ja'", true},
      {"ja", dsInitialized, "switch=keuze value='ja'", false},
      {"JA", dsInferred, "switch=keuze value='ja'", false},
      {"ja", dsInferred, "switch=keuze", true},
      {"ja", dsInferred, "switch=onbekend value='!ja'", false},
      {"ja", dsInferred, "switch=keuze value ='nee'", true},  // no value attribute
      {"ja", dsInferred, "switch=keuze value='nee' condition='x = ja'", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.attributes) + " on " + row.value);
    C.Keuze->SetValue(row.value);
    C.Keuze->SetStatus(row.status);
    EXPECT_EQ(Block(QString::fromLatin1(row.attributes)), row.kept);
  }
  // The DOCX generator lower-cases the switch value.
  C.Keuze->SetValue("JA");
  C.Keuze->SetStatus(dsInferred);
  EXPECT_TRUE(Block("switch=keuze value='ja'", true));
  // Switches in a dataset row and in a dataset cell.
  EXPECT_TRUE(HTG.CheckBlock("switch=personen.p.naam value='Marie'", 2, "personen", QString(), false));
  // The row comes from the index in the name here, not from the loop iteration, which Block fixes
  // at 0.
  EXPECT_TRUE(Block("switch=g.n.personen[2].p.naam value='Marie'"));
}

TEST_F(MarkupTest, Conditions) {
  struct Row {
    const char* condition;
    const char16_t* value;
    bool result;
  };
  // Two numbers are compared as numbers, so 10 is not below 9 and 10.0 equals 10; otherwise both
  // sides are texts, compared without regard to case. With no operator, or nothing after it, the
  // condition holds, while an unknown operator or a loose second word makes it false.
  const Row rows[] = {
      {"x > 5 or x = 0", u"3", false},
      {"x > 5 or x = 0", u"0", true},
      {"x > 5 or x = 0", u"abc", true},  // texts: abc sorts after 5
      {"x >= 18 and x < 65", u"42", true},
      {"x >= 18 and x < 65", u"65", false},
      {"x>=18 AND x<65", u"17", false},
      {"x = ja or x = nee", u"NEE", true},
      {"x = ja or x = nee", u"misschien", false},
      {"X <> 10", u"10.0", false},
      {"x < 9", u"10", false},
      {"x > \u00E9", u"f", true},  // collation, not character codes
      {"x = \"a b\"", u"A B", true},
      {"x = \"a=b\"", u"a=b", false},  // "=" is an operator even when quoted
      {"x", u"nee", true},
      {"x =", u"nee", true},
      {"x = ja zo", u"nee", false},
      {"x ~ ja", u"ja", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.condition) + " with " + QString::fromUtf16(row.value).toStdString());
    EXPECT_EQ(HTG.EvaluateCondition(QString::fromUtf8(row.condition), QString::fromUtf16(row.value)), row.result);
  }
  C.Keuze->SetValue("3");
  EXPECT_FALSE(Block("switch=keuze condition='x > 5 or x = 0'"));
  C.Keuze->SetValue("0");
  EXPECT_TRUE(Block("switch=keuze condition='x > 5 or x = 0'"));
}

TEST_F(MarkupTest, WithoutACaseNothingIsLookedUp) {
  THelperTextGenerator bare;
  EXPECT_EQ(bare.ReplaceVar("name=naam", 0, QString(), QString(), dtHTML), "");
  EXPECT_EQ(bare.ReplaceTextFragment("name=regel", 0, QString(), QString(), dtHTML), "");
  // Without a case the block is kept, whatever its value says, while variables and fragments come
  // out empty.
  EXPECT_TRUE(bare.CheckBlock("switch=keuze value='nee'", 0, QString(), QString(), false));
  EXPECT_EQ(bare.DataValueToString("1234", nullptr, "N.", dtHTML), "1.234");
  // Number formats work without a case, but dates and conditions need one and throw.
  EXPECT_THROW(bare.DataValueToString("5-12-1980", nullptr, "dtformat", dtHTML), Exception);
  EXPECT_THROW(bare.EvaluateCondition("x = 1", "1"), Exception);
}

// Adds fragments to the path of the case that MarkupTest has already filled, and then collects
// them into List. The collecting has to come after the AddToPathList calls, since List is filled
// once and HTG reads the fragments from there.
class TextFragmentTest : public MarkupTest {
 protected:
  TextFragmentTest() {
    C.Case.AddToPathList(C.N, "Regel", "eerste");
    C.Case.AddToPathList(C.N, "regel", "tweede");
    C.Case.AddToPathList(C.N, "kop", "Kop\r\nregel");
    C.Case.AddToPathList(C.Child[0], "rij", "rij nul");
    C.Case.AddToPathList(C.Child[2], "rij", "rij twee");
    C.Case.AddToPathList(C.Child[1], "alleen", "een");
    C.Case.AddToPathList(C.Child[2], "alleen", "twee");
    H::CollectTextOutputs(&C.Case, List);
    HTG.SetTextOutputlist(&List);
  }
  QString Fragment(const QString& attributes, int iteration = 0, const QString& dataset = QString(),
                   const QString& graph = QString(), TDocType kind = dtHTML) {
    return HTG.ReplaceTextFragment(attributes, iteration, dataset, graph, kind);
  }
  TTextFragmentList List;
};

TEST_F(TextFragmentTest, CollectedPerNameAndIterationInPathOrder) {
  // Seven path entries give six fragments: Regel and regel differ just in case and are joined with
  // a space, while rij and alleen stay split by iteration. ASSERT ends the test on a wrong count,
  // before Holder is asked for a place that may not exist.
  ASSERT_EQ(List.Count(), 6);
  EXPECT_EQ(List.Holder(0).Description, "regel");
  EXPECT_EQ(List.Holder(0).Value, "eerste tweede");
  EXPECT_EQ(List.Holder(0).CalledFrom, "g");
  EXPECT_EQ(List.Holder(2).Description, "rij");
  EXPECT_EQ(List.Holder(2).Iteration, 0);
  EXPECT_EQ(List.Holder(3).Iteration, 2);
  EXPECT_EQ(List.Holder(3).CalledFrom, "tchild");
  EXPECT_EQ(List.Holder(5).Description, "alleen");
  EXPECT_EQ(List.Holder(5).Iteration, 2);
}

TEST_F(TextFragmentTest, ThreePasses) {
  // 1: the loop iteration's own fragment.
  EXPECT_EQ(Fragment("name=REGEL"), "eerste tweede");
  EXPECT_EQ(Fragment("name=rij", 2, QString(), "tchild"), "rij twee");
  // 2: in a later iteration, iteration 0's fragment of another graph.
  EXPECT_EQ(Fragment("name=kop", 1, QString(), "tchild"), "Kop<br/>regel");
  // Iteration 1 has no rij, and the one of iteration 0 comes from tchild itself, so the second
  // pass does not take it.
  EXPECT_EQ(Fragment("name=rij", 1, QString(), "tchild"), "");  // iteration 0 of the loop's own graph
  // 3: outside any loop, the last fragment of the name in any iteration.
  EXPECT_EQ(Fragment("name=alleen"), "twee");
  // Naming a graph or a dataset counts as being in a loop, so the third pass is not tried,
  // although alleen exists for iterations 1 and 2.
  EXPECT_EQ(Fragment("name=alleen", 0, QString(), "tchild"), "");
  EXPECT_EQ(Fragment("name=alleen", 0, "personen"), "");
  // Single-quoted names keep their quotes and are never found.
  EXPECT_EQ(Fragment("name='regel'"), "");
  // The RTF break differs from that of a value: here \par stands in braces, while
  // DataValueToString writes it with a line break after it.
  EXPECT_EQ(Fragment("name=kop", 0, QString(), QString(), dtRTF), "Kop{\\par}regel");
  EXPECT_EQ(Fragment("name=kop", 0, QString(), QString(), dtWord), "Kop{qv:br/}regel");
}

}  // namespace
