// The program's XML helpers: building, escaping, typed reading, the
// well-formedness check and the local-name look-ups with their log lines.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "XmlTestUtil.h"
#include "qvxmllib.h"
#include "uLog.h"
#include "uZavXmlLib.h"

namespace {

// The check is an EXPECT because an ASSERT returns without a value and only compiles in a void
// function. After a parse error the document is therefore still returned, and the test goes on.
TXmlDocument Load(const QString& text) {
  TXmlDocument doc = TXmlDocument::create();
  EXPECT_TRUE(doc.loadXML(text)) << doc.parseError().reason.toStdString();
  return doc;
}

// The local document handle is gone on return, so the tests rely on the node staying usable
// without it.
TXmlNode Element(const QString& text) { return Load(text).documentElement(); }

// Debug lines of the program's log, read back as the last line written.
class TDebugLog : public ::testing::Test {
 protected:
  // GlobalLog is shared by the whole test program. Debug lines have to be switched on before a
  // test makes its calls, or Last() would show something older.
  void SetUp() override {
    GlobalLog->SetLogToFile(false);
    GlobalLog->SetLogTypes({ltDebug});
  }
  void TearDown() override { GlobalLog->SetLogTypes({}); }
  // Only the newest line is available, so it has to be checked directly after the call that should
  // have written it.
  static QString Last() { return GlobalLog->LastLogLine(); }
};

}  // namespace

TEST(QvXmlEscape, EscapesInOrderAndComesBack) {
  struct Case {
    QString plain;
    QString escaped;
  } cases[] = {
      {"a<b & c\r\n", "a&lt;b &amp; c&#xa;"},
      {"\"x\" 'y' >", "&quot;x&quot; &apos;y&apos; &gt;"},
      {"&lt;", "&amp;lt;"},           // an entity text stays an entity text
      {"lone\rcr\nlf", "lone\rcr\nlf"},  // only the pair CR LF is escaped
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XmlEscape(c.plain), c.escaped);
    EXPECT_EQ(XmlEncode(c.plain), c.escaped);
    // Undoing must take off exactly one level: "&amp;lt;" has to come back as "&lt;" and not as
    // "<", which is what happens if the ampersands are restored before the other entities.
    EXPECT_EQ(XmlUnescape(c.escaped), c.plain);
  }
  EXPECT_EQ(XmlUnescape("&amp;amp;"), "&amp;");
}

TEST(QvXmlBuild, NewDocumentRootAppendsIntoAnotherDocument) {
  TXmlNode root;
  // The third argument names an attribute that is created empty, and empty text adds no content,
  // hence the short form of the tag.
  NewXmlDocument("persoon", "", "id", root);
  EXPECT_EQ(root.xml(), "<persoon id=\"\"/>");
  EXPECT_EQ(NewXmlDocument("naam", "Jansen & Zn <bv>").xml(), "<naam>Jansen &amp; Zn &lt;bv&gt;</naam>");

  TXmlDocument target = Load("<export><rij/></export>");
  TXmlNode row = target.selectSingleNode("//rij");
  // The node comes from a document of its own and is moved under the row; root must keep pointing
  // at that same node for the calls below.
  row.appendChild(root);
  // Building on the returned root after appending edits the target.
  AddTextElement(root, "naam", "Jansen");
  AddIntElement(root, "leeftijd", -42);
  AddFloatElement(root, "lengte", 1.85);
  // Unlike the new document above, an element added with empty text is written with separate start
  // and end tags.
  AddTextElement(root, "leeg", "");
  EXPECT_EQ(target.documentElement().xml(),
            "<export><rij><persoon id=\"\"><naam>Jansen</naam><leeftijd>-42</leeftijd><lengte>1.85</lengte>"
            "<leeg></leeg></persoon></rij></export>");

  EXPECT_THROW(NewXmlDocument("geen naam"), EXmlError);
  // Adding under a null node raises, so a parent that was not found does not go by unnoticed.
  EXPECT_THROW(AddTextElement(TXmlNode(), "x", "y"), EXmlError);
}

TEST(QvXmlBuild, FloatElementUsesPointWhateverTheSettings) {
  TXmlNode root = NewXmlDocument("r");
  // FormatSettings() gives access to settings that the other tests use too, so the separator is
  // saved here and put back before the expectation.
  const QChar saved = FormatSettings().DecimalSeparator;
  FormatSettings().DecimalSeparator = QLatin1Char(',');
  AddFloatElement(root, "f", 2.5);
  // A third comes out with fifteen significant digits.
  AddFloatElement(root, "g", 1.0 / 3.0);
  FormatSettings().DecimalSeparator = saved;
  EXPECT_EQ(root.xml(), "<r><f>2.5</f><g>0.333333333333333</g></r>");
}

TEST(QvXmlBuild, TextSetEscapedIsEscapedOnceMore) {
  TXmlNode node = NewXmlDocument("t");
  SetXmlNodeTextEscaped(node, "a & b\r\n");
  // The helper escapes the text and then stores the result as plain content, so writing the
  // document escapes the ampersands again. Whoever reads this node must unescape once more after
  // parsing.
  EXPECT_EQ(node.text(), "a &amp; b&#xa;");
  EXPECT_EQ(node.xml(), "<t>a &amp;amp; b&amp;#xa;</t>");
  // A null node is skipped silently here, where AddTextElement raises.
  SetXmlNodeTextEscaped(TXmlNode(), "ignored");
}

TEST(QvXmlRead, TypedValuesOfNodes) {
  TXmlDocument doc = Load("<r a=\" 7 \"><i>12</i><x>twaalf</x><f>1,5</f><p>2.25</p><b>ja</b><n>nee</n><e/></r>");
  auto at = [&](const char* path) { return doc.selectSingleNode(path); };
  EXPECT_EQ(XmlNodeInt(at("//i")), 12);
  EXPECT_EQ(XmlNodeInt(at("//x")), 0);
  EXPECT_EQ(XmlNodeInt(at("//e")), 0);
  // Reading as a number ignores the blanks around 7, while XmlAttributeValue below returns the
  // text with its blanks.
  EXPECT_EQ(XmlNodeInt(at("/r/@a")), 7);
  EXPECT_DOUBLE_EQ(XmlNodeFloat(at("//f")), 1.5);
  EXPECT_DOUBLE_EQ(XmlNodeFloat(at("//p")), 2.25);
  EXPECT_TRUE(XmlNodeBoolean(at("//b")));
  EXPECT_FALSE(XmlNodeBoolean(at("//n")));
  EXPECT_EQ(XmlNodeText(at("//x")), "twaalf");
  EXPECT_EQ(XmlAttributeValue(doc.documentElement(), "a"), " 7 ");
  EXPECT_EQ(XmlAttributeValue(doc.documentElement(), "b"), "");
  EXPECT_EQ(XmlAttributeValue(at("//i"), "a"), "");           // no attributes at all
  EXPECT_EQ(XmlAttributeValue(at("//i").firstChild(), "a"), "");  // a text node

  // A null node reads as empty text, zero or false, so the result of a look-up can be passed on
  // without testing it first.
  const TXmlNode none;
  EXPECT_EQ(XmlNodeText(none), "");
  EXPECT_EQ(XmlNodeInt(none), 0);
  EXPECT_EQ(XmlNodeFloat(none), 0.0);
  EXPECT_FALSE(XmlNodeBoolean(none));
  EXPECT_EQ(XmlNodeDate(none), 0.0);
  EXPECT_EQ(XmlNodeDateTime(none), 0.0);
  EXPECT_EQ(XmlAttributeValue(none, "a"), "");
}

TEST(QvXmlRead, DatesOfNodes) {
  const TDateTime march5 = EncodeDate(2018, 3, 5);
  // A zone suffix is dropped and does not shift the day. A plain number counts as a day number, of
  // which only the whole part is kept: 43164.75 gives 43164. Impossible dates and the day-first
  // order give 0.
  struct Case {
    const char* text;
    TDateTime expected;
  } cases[] = {
      {"2018-03-05+01:00", march5},
      {"2018-03-05", march5},
      {"2018-03-05Z", march5},        // a zone suffix of another form
      {"2018-03-05-05:00", march5},
      {"43164", 43164},
      {"43164.75", 43164},
      {"43164,75", 43164},
      {"", 0},
      {"geen datum", 0},
      {"2018-02-30", 0},
      {"05-03-2018", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(XmlNodeDate(NewXmlDocument("d", c.text)), c.expected) << c.text;
  // The program's own date settings are untouched.
  EXPECT_EQ(FormatSettings().ShortDateFormat, "dd-mm-yyyy");
  EXPECT_EQ(DateToStr(march5), "05-03-2018");
}

TEST(QvXmlRead, DateTimesOfNodes) {
  const TDateTime march5 = EncodeDate(2018, 3, 5);
  const TDateTime time = EncodeTime(14, 7, 9, 0);
  // Date and time are read separately, so a bad or absent half leaves the other one standing: hour
  // 25 still gives the date, and text that starts with T gives only the time. A zone suffix does
  // not shift the time, and the fraction of a second is cut to milliseconds, so .1234567 becomes
  // 123.
  struct Case {
    const char* text;
    TDateTime expected;
  } cases[] = {
      {"18-03-05T14:07:09", march5 + time},
      {"2018-03-05T14:07:09", march5 + time},  // a four-digit year keeps its date
      {"2018-03-05T14:07:09+01:00", march5 + time},
      {"2018-03-05T14:07:09Z", march5 + time},
      {"2018-03-05T14:07:09.250", march5 + EncodeTime(14, 7, 9, 250)},
      {"2018-03-05T14:07:09.1234567-05:00", march5 + EncodeTime(14, 7, 9, 123)},
      {"T14:07:09", time},
      {"2018-03-05T", march5},
      {"2018-03-05T25:00:00", march5},
      {"onzin", 0},
  };
  // The tolerance of 1e-9 day is about 0.09 ms, enough for floating-point noise but still small
  // enough to catch an error of one millisecond.
  for (const Case& c : cases)
    EXPECT_NEAR(XmlNodeDateTime(NewXmlDocument("d", c.text)), c.expected, 1e-9) << c.text;
}

TEST(QvXmlRead, FirstChildValueUnescapesAmpersandsRepeatedly) {
  // The parser takes off one level and leaves "x &amp;amp; y"; the helper then repeats until a
  // bare ampersand is left. Data that really contained the text "&amp;" therefore also ends up as
  // "&".
  EXPECT_EQ(DomFirstChildValue(Element("<a>x &amp;amp;amp; y<b/></a>")), "x & y");
  EXPECT_EQ(DomFirstChildValue(Element("<a> spaced </a>")), " spaced ");
  // Only the first child is looked at. Here that is an element, and the text inside it does not
  // count.
  EXPECT_EQ(DomFirstChildValue(Element("<a><b>t</b></a>")), "");
  EXPECT_EQ(DomFirstChildValue(Element("<a/>")), "");
  EXPECT_EQ(DomFirstChildValue(TXmlNode()), "");
}

TEST(QvXmlCheck, NotWellFormedTextRaisesWithLineAndPosition) {
  EXPECT_NO_THROW(CheckXmlText("<?xml version=\"1.0\"?><a><b/></a>"));
  // The message is matched as a whole because its wording is part of what is checked. The position
  // only has to be above zero, so that the test does not fix the exact column the parser reports.
  const QRegularExpression message(
      QStringLiteral("^Error parsing XML \\(SoapMessage\\)\\. Line: (\\d+), pos: (\\d+), reason: (.+)$"));
  struct Case {
    const char* text;
    int line;
  } cases[] = {{"<a>\n  <b>\n</a>", 3}, {"<a>\n<b>\n", 3}, {"", 1}, {"<a x='1' x='2'/>", 1}};
  for (const Case& c : cases) {
    try {
      CheckXmlText(c.text);
      // Without this line a text that is wrongly accepted would pass the test unnoticed.
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const Exception& e) {
      const QRegularExpressionMatch m = message.match(e.Message());
      // This has to stop the test, since the captured groups below are empty when the message does
      // not match.
      ASSERT_TRUE(m.hasMatch()) << e.Message().toStdString();
      EXPECT_EQ(m.captured(1).toInt(), c.line) << c.text;
      EXPECT_GT(m.captured(2).toInt(), 0) << c.text;
    }
  }
}

namespace {

// The local name Naam occurs twice on purpose: prefixed inside Persoon, and without a prefix
// directly under Antwoord. The two soort attributes differ only in their namespace. The tests
// below use this to tell the look-ups apart, so a change here affects several of them.
const QString kAnswer = QStringLiteral(
    "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
    "<ns:Antwoord xmlns:ns=\"urn:antwoord\" xmlns:a=\"urn:attr\">"
    "<ns:Persoon a:soort=\"NP\" soort=\"plain\"><ns:Naam>Jansen</ns:Naam><ns:Geboren>1970-05-01</ns:Geboren>"
    "</ns:Persoon><Naam>Tweede</Naam><ns:Inhoud>SmFuc2VuIOKCrA==</ns:Inhoud>"
    "</ns:Antwoord></s:Body></s:Envelope>");

}  // namespace

using ZavXmlLib = TDebugLog;

TEST_F(ZavXmlLib, TextsByLocalNameWhateverThePrefix) {
  TXmlDocument doc = Load(kAnswer);
  QString text;
  // Two elements have this local name; the first in document order is taken.
  GetNodeText(doc, "Naam", text);
  EXPECT_EQ(text, "Jansen");
  EXPECT_EQ(Last(), "GetNodeText(doc, 'Naam')");
  GetNodeText(doc, "Ontbreekt", text);
  EXPECT_EQ(text, "");

  // With a parent given, only its direct children count. Jansen comes earlier in the document but
  // sits one level deeper, inside Persoon, so Tweede is found.
  GetNodeText(doc, "Antwoord", "Naam", text);
  EXPECT_EQ(text, "Tweede");
  EXPECT_EQ(Last(), "GetNodeText(doc, 'Antwoord', 'Naam')");
  GetNodeText(doc, "Body", "Naam", text);
  EXPECT_EQ(text, "");  // not directly under it
  GetDescendantNodeText(doc, "Body", "Naam", text);
  EXPECT_EQ(text, "Jansen");
  EXPECT_EQ(Last(), "GetDescendantNodeText(doc, 'Body', 'Naam')");

  EXPECT_EQ(GetNodeTextQry(doc, "//ns:Persoon/ns:Naam"), "Jansen");
  EXPECT_EQ(Last(), "GetNodeTextQry(doc, '//ns:Persoon/ns:Naam') returns 'Jansen'");
  EXPECT_TRUE(GetNodeTextQry(doc, "//ns:Geboren", text));
  EXPECT_EQ(text, "1970-05-01");
  EXPECT_EQ(Last(), "GetNodeTextQry(doc, '//ns:Geboren'; out '1970-05-01'): true");
  // The text still holds the date from the call above, so this also shows that a failed query
  // empties it.
  EXPECT_FALSE(GetNodeTextQry(doc, "//ns:Geen", text));
  EXPECT_EQ(text, "");
  EXPECT_EQ(Last(), "GetNodeTextQry(doc, '//ns:Geen'; out ''): false");

  GetNodeTextFromXml(kAnswer, "Naam", text);
  EXPECT_EQ(text, "Jansen");
  // Text that cannot be parsed gives an empty result and no exception.
  GetNodeTextFromXml("<kapot>", "Naam", text);
  EXPECT_EQ(text, "");

  GetNodeAttribute(doc, "Persoon", "soort", text, "urn:attr");
  EXPECT_EQ(text, "NP");
  // Without a namespace argument the attribute that has no prefix is meant, even though a:soort
  // has the same local name and comes first.
  GetNodeAttribute(doc, "Persoon", "soort", text);
  EXPECT_EQ(text, "plain");
  GetNodeAttribute(doc, "Ontbreekt", "soort", text);
  EXPECT_EQ(text, "");

  EXPECT_EQ(GetNodeDate(doc, "Geboren"), EncodeDate(1970, 5, 1));
  EXPECT_EQ(Last(), "GetNodeDate(doc, 'Geboren')");
  EXPECT_EQ(GetNodeDate(doc, "Ontbreekt"), 0.0);
}

TEST_F(ZavXmlLib, ElementsCopiedIntoDocumentsOfTheirOwn) {
  TXmlDocument doc = Load(kAnswer);
  TXmlDocument copy;
  GetNodeAsDoc(doc, "Persoon", copy);
  ASSERT_FALSE(copy.isNull());
  EXPECT_EQ(copy.getProperty("SelectionLanguage"), "XPath");
  EXPECT_EQ(copy.documentElement().nodeName(), "ns:Persoon");
  EXPECT_EQ(copy.documentElement().namespaceURI(), "urn:antwoord");
  QString text;
  GetNodeText(copy, "Naam", text);
  EXPECT_EQ(text, "Jansen");
  // The copy is independent of the source.
  copy.documentElement().setAttribute("soort", "gewijzigd");
  EXPECT_EQ(doc.selectSingleNode("//ns:Persoon/@soort").text(), "plain");

  // This form finds the name at any depth below the parent and so returns the first one, Jansen;
  // GetSubNodeAsDoc further on looks at direct children and returns Tweede.
  GetNodeAsDoc(doc, "Antwoord", "Naam", copy);
  ASSERT_FALSE(copy.isNull());
  EXPECT_EQ(copy.documentElement().text(), "Jansen");

  // copy still holds a document from the call above, and a failed look-up has to replace it with
  // null so that no stale content is used.
  GetNodeAsDoc(doc, "Ontbreekt", "Naam", copy);
  EXPECT_TRUE(copy.isNull());
  EXPECT_EQ(Last(), "GetNodeAsDoc(doc, 'Ontbreekt')");  // after "GetNodeAsDoc(doc, 'Ontbreekt', 'Naam')"
  GetNodeAsDoc(doc, "Persoon", "Ontbreekt", copy);
  EXPECT_TRUE(copy.isNull());

  GetSubNodeAsDoc(doc, "Antwoord", "Naam", copy);
  ASSERT_FALSE(copy.isNull());
  EXPECT_EQ(copy.documentElement().text(), "Tweede");
  EXPECT_EQ(Last(), "GetNodeAsDoc");
  GetSubNodeAsDoc(doc, "Body", "Naam", copy);
  EXPECT_TRUE(copy.isNull());

  GetNodeAsDocQry(doc, "//ns:Persoon/ns:Naam", copy);
  ASSERT_FALSE(copy.isNull());
  // The prefix was declared on an ancestor that is not copied along, so the new root has to carry
  // the declaration itself.
  EXPECT_EQ(copy.documentElement().xml(), "<ns:Naam xmlns:ns=\"urn:antwoord\">Jansen</ns:Naam>");
  GetNodeAsDocQry(doc, "//ns:Geen", copy);
  EXPECT_TRUE(copy.isNull());
  EXPECT_EQ(Last(), "GetNodeAsDocQry(doc, '//ns:Geen')");
}

TEST_F(ZavXmlLib, Base64ContentToTextAndFile) {
  TXmlDocument doc = Load(kAnswer);
  const TXmlNode content = doc.selectSingleNode("//ns:Inhoud");
  EXPECT_EQ(GetNodeBase64Text(content), QStringLiteral("Jansen \u20ac"));
  EXPECT_EQ(GetNodeBase64Text(TXmlNode()), "");
  EXPECT_EQ(GetNodeBase64Text(NewXmlDocument("b", "SmFu\nc2Vu")), "Jansen");  // line breaks in the data

  QTemporaryDir dir;
  const QString path = dir.filePath("bijlage.bin");
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  // The old content is 28 bytes and the new content 10, so leftovers would show up in the
  // comparison if the file were overwritten without being shortened.
  old.write("een veel langere oude inhoud");
  old.close();
  EXPECT_TRUE(SaveNodeBase64ToFile(content, path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("Jansen \xe2\x82\xac"));
  file.close();

  // Empty content is a success and still leaves a file, of zero bytes.
  EXPECT_TRUE(SaveBase64ToFile("", dir.filePath("leeg.bin")));
  EXPECT_EQ(QFileInfo(dir.filePath("leeg.bin")).size(), 0);
  // Missing directories are not created; the save reports failure.
  EXPECT_FALSE(SaveBase64ToFile("SmFu", dir.filePath("geen/map/x.bin")));
}

TEST_F(ZavXmlLib, ContentWhoseSaveFailsPartWayIsNoFileAndKeepsTheOldOne) {
  QTemporaryDir dir;
  const QString path = dir.filePath("bijlage.bin");
  const QByteArray old(8000, 'o');
  QFile file(path);
  // The old file is itself larger than the limit, so it has to be written before the limit is set.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(old);
  file.close();
  // Larger than the limit below, so every write of it fails part way.
  const QString base64 = QString::fromLatin1(QByteArray(8000, 'n').toBase64());
  {
    // The inner block ends the life of the limit before the file is opened again for the checks.
    const testsupport::TFileSizeLimit limit(4096);
    EXPECT_FALSE(SaveBase64ToFile(base64, path));
  }
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Old and new content have the same length, so only comparing the bytes shows that no part of
  // the file was overwritten.
  EXPECT_EQ(file.readAll(), old);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"bijlage.bin"}) << "no temporary file is left behind";
}
