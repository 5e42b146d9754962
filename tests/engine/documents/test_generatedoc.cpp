// generatedoc: a template's mapping filled from the case's text fragments,
// the dump it writes and the transformation by the template's stylesheet.
#include <QFileInfo>

#include "DocumentsTestSupport.h"
#include "uXmlDom.h"

namespace {

// Runs the generatedoc function on a small template and checks everything it leaves behind. The
// fixture writes this mapping and fills the case; Generate() makes the call and Dump() parses the
// XML file that the call puts in the document folder. The tests then look at that dump, at the
// output a stylesheet makes from it, at what a stylesheet can read, and at calls that must return
// an empty text without creating the document folder. No stylesheet exists at the start, so a test
// that wants an output file has to write rtf/runtime.xsl before it calls Generate().
const char* const kMapping =
    "<qvdoc:root xmlns:qvdoc=\"urn:x\">"
    "<qvdoc:marker name=\"adressen\">"
    "<qvdoc:fragment type=\"table\" style=\"raster\">"
    "<qvdoc:row><qvdoc:col><qvdoc:text type=\"t\">naam</qvdoc:text></qvdoc:col>"
    "<qvdoc:col><qvdoc:text>adres</qvdoc:text></qvdoc:col></qvdoc:row>"
    "</qvdoc:fragment></qvdoc:marker>"
    "<qvdoc:marker name=\"kop\">"
    "<qvdoc:fragment type=\"tekst\"><qvdoc:text>kop</qvdoc:text><qvdoc:text>Kop</qvdoc:text>"
    "<qvdoc:row><qvdoc:col><qvdoc:text>kop</qvdoc:text></qvdoc:col></qvdoc:row></qvdoc:fragment>"
    "</qvdoc:marker>"
    "<qvdoc:marker name=\"leeg\"/>"
    "</qvdoc:root>";

class GenerateDocTest : public DocumentsTest {
 protected:
  GenerateDocTest() {
    WriteFile(Templates() + "mappings.xml", kMapping);
    const char* names[] = {"Piet", "Klaas & Zn", "Marie"};
    for (int i = 0; i < 3; ++i) {
      // Each name and address pair goes to its own child node, and that is what makes three
      // iterations. For i = 1 the pair is "Klaas & Zn" and "Straat 1"; its ampersand feeds the
      // escaping check.
      C.Case.AddToPathList(C.Child[i], "naam", names[i]);
      C.Case.AddToPathList(C.Child[i], "adres", QStringLiteral("Straat %1").arg(i));
    }
    // Both values sit on the same node under one identifier, so they do not form iterations and
    // end up together in one slot as "Beste lezer".
    C.Case.AddToPathList(C.N, "kop", "Beste");
    C.Case.AddToPathList(C.N, "kop", "lezer");
  }

  QString Templates() { return Model() + "templates/brief_v2_nl/"; }

  QString Generate(const QString& Output = "brief.rtf", const QString& Format = "RTF") {
    // The dot and the slash in the template name are deliberate: "brief.v2/nl" has to find the
    // folder brief_v2_nl and name its dump brief_v2_nl.dump.xml, so both characters become
    // underscores.
    return Call("generatedoc", {"brief.v2/nl", Output, Format});
  }

  // Skips the three bytes of the UTF-8 byte-order mark before parsing. A parse failure is recorded
  // but does not stop the test, so the caller goes on with whatever document it gets.
  TXmlDocument Dump() {
    TXmlDocument dump = TXmlDocument::create();
    EXPECT_TRUE(dump.loadBytes(FileBytes(Documents() + "brief_v2_nl.dump.xml").mid(3)));
    return dump;
  }
};

QStringList Texts(const TXmlNode& Node, const QString& Path) {
  QStringList texts;
  for (const TXmlNode& node : Node.selectNodes(Path)) texts << node.text();
  return texts;
}

TEST_F(GenerateDocTest, FragmentsAreRepeatedForTheValuesOfTheirSlots) {
  const QString result = Generate();
  const QByteArray bytes = FileBytes(Documents() + "brief_v2_nl.dump.xml");
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<qvdoc:root")) << bytes.toStdString();
  // The function returns the same text as the dump file, without the byte-order mark.
  EXPECT_EQ(result, QString::fromUtf8(bytes.mid(3)));

  const TXmlDocument dump = Dump();
  const TXmlNode root = dump.documentElement();
  // The mapping binds its prefix to urn:x, yet the dump has a URI of its own. Stylesheets must
  // therefore match on the dump's URI, not on the one the template declares.
  EXPECT_EQ(root.namespaceURI(), "urn:calvane:document-mappings");
  const TXmlNodeList markers = root.selectNodes("qvdoc:marker");
  ASSERT_EQ(markers.length(), 3);
  // The worked example: one fragment per iteration, each one row of two
  // columns; the ampersand escaped twice, as the stylesheets expect it.
  const TXmlNodeList fragments = markers.item(0).selectNodes("qvdoc:fragment");
  ASSERT_EQ(fragments.length(), 3);
  EXPECT_EQ(fragments.item(0).getAttribute("style"), "raster");
  EXPECT_EQ(fragments.item(0).getAttribute("type"), "table");
  QStringList cells;
  for (const TXmlNode& fragment : fragments) {
    EXPECT_EQ(fragment.selectNodes("qvdoc:row").length(), 1);
    cells << Texts(fragment, "qvdoc:row/qvdoc:col/qvdoc:text").join("|");
  }
  // Parsing has already undone one level of escaping, so the two levels seen here are what a
  // stylesheet gets as the text of the node.
  EXPECT_EQ(cells, (QStringList{"Piet|Straat 0", "Klaas &amp;amp; Zn|Straat 1", "Marie|Straat 2"}));
  EXPECT_EQ(fragments.item(0).selectSingleNode("qvdoc:row/qvdoc:col/qvdoc:text").getAttribute("type"), "t");

  // Outside any iteration the values of one identifier share a slot; a slot
  // written with a capital letter is never filled; rows of a fragment that
  // is no table or list are not read.
  EXPECT_EQ(Texts(markers.item(1), "qvdoc:fragment/qvdoc:text"), QStringList{"Beste lezer"});
  EXPECT_EQ(markers.item(1).selectNodes("qvdoc:fragment/qvdoc:row").length(), 0);
  // A marker without fragments still takes its place in the dump, with its name and no children.
  EXPECT_EQ(markers.item(2).getAttribute("name"), "leeg");
  EXPECT_FALSE(markers.item(2).hasChildNodes());
  // Without a stylesheet for the format: no output, nothing logged.
  EXPECT_FALSE(QFileInfo::exists(Documents() + "brief.rtf"));
  EXPECT_FALSE(Log.Contains("generatedoc"));
}

TEST_F(GenerateDocTest, TheFormatsStylesheetTransformsTheDumpIncludingItsSiblings) {
  WriteFile(Templates() + "rtf/gedeeld.xsl",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
            "xmlns:q=\"urn:calvane:document-mappings\">"
            "<xsl:template match=\"q:text\">[<xsl:value-of select=\".\"/>]</xsl:template></xsl:stylesheet>");
  // Generate() passes the format as "RTF" while the stylesheet lies in "rtf", so the folder name
  // is the format in lower case. The include is relative and has to resolve to the sibling written
  // above.
  WriteFile(Templates() + "rtf/runtime.xsl",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:include href=\"gedeeld.xsl\"/>"
            "<xsl:output method=\"text\" encoding=\"windows-1252\"/>"
            "<xsl:template match=\"/\">caf\xC3\xA9 <xsl:apply-templates select=\"//*[local-name()='text']\"/>"
            "</xsl:template></xsl:stylesheet>");
  // The old content shows that the next call really replaces an existing file.
  WriteFile(Documents() + "uit/brief.rtf", "oud");
  EXPECT_FALSE(Generate("uit/brief.rtf").isEmpty());
  // The stylesheet holds the accented letter as the two UTF-8 bytes C3 A9; the output has the
  // single byte E9, as its windows-1252 encoding asks. The texts come in document order, so the
  // "kop" marker's text is last.
  EXPECT_EQ(FileBytes(Documents() + "uit/brief.rtf"),
            "caf\xE9 [Piet][Straat 0][Klaas &amp;amp; Zn][Straat 1][Marie][Straat 2][Beste lezer]");

  // A stylesheet that fails leaves no output (the old one is gone) and is
  // logged; the run goes on with the dump as the result.
  WriteFile(Templates() + "rtf/runtime.xsl",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:template match=\"/\"><xsl:message terminate=\"yes\">stop</xsl:message></xsl:template>"
            "</xsl:stylesheet>");
  EXPECT_FALSE(Generate("uit/brief.rtf").isEmpty());
  // The previous call left this file, so its absence shows that the failed run removed it.
  EXPECT_FALSE(QFileInfo::exists(Documents() + "uit/brief.rtf"));
  EXPECT_TRUE(Log.Contains("generatedoc: transformation by"));

  // Script blocks are refused with a clear message.
  WriteFile(Templates() + "rtf/runtime.xsl",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
            "xmlns:msxsl=\"urn:schemas-microsoft-com:xslt\"><msxsl:script>x</msxsl:script>"
            "<xsl:template match=\"/\">x</xsl:template></xsl:stylesheet>");
  Generate("uit/brief.rtf");
  EXPECT_TRUE(Log.Contains("msxsl:script is not supported"));
}

TEST_F(GenerateDocTest, AStylesheetReadsNothingOutsideItsFolder) {
  // From the rtf folder, "../../" leads through brief_v2_nl to templates, so the path in the
  // stylesheet does point at this file. Reading it would give "[ja]".
  WriteFile(Model() + "templates/geheim.xml", "<geheim>ja</geheim>");
  WriteFile(Templates() + "rtf/runtime.xsl",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:output method=\"text\"/>"
            "<xsl:template match=\"/\">[<xsl:value-of select=\"document('../../geheim.xml')\"/>]</xsl:template>"
            "</xsl:stylesheet>");
  Generate();
  EXPECT_NE(FileBytes(Documents() + "brief.rtf"), "[ja]");
}

TEST_F(GenerateDocTest, RefusalsGiveAnEmptyResultAndNoFiles) {
  // The three names are a step to the parent, an absolute path, and a parent step hidden behind a
  // folder: "a/../../b.rtf" ends one level above where it starts.
  for (const char* output : {"../brief.rtf", "/tmp/brief.rtf", "a/../../b.rtf"}) {
    SCOPED_TRACE(output);
    EXPECT_EQ(Generate(output), "");
    EXPECT_TRUE(Log.Contains(QStringLiteral("invalid filename '%1'").arg(output)));
  }
  EXPECT_FALSE(QFileInfo::exists(Documents()));

  EXPECT_EQ(Call("generatedoc", {"ander", "x.rtf", "rtf"}), "");
  // The message starts with Generatetext.Execute although generatedoc was called; the check
  // depends on that exact text.
  EXPECT_TRUE(Log.Contains(QStringLiteral("Generatetext.Execute: file '%1templates/ander/mappings.xml' not found")
                               .arg(Model())));

  WriteFile(Templates() + "mappings.xml", "<qvdoc:root xmlns:qvdoc=\"urn:x\"><qvdoc:marker/></qvdoc:root>");
  EXPECT_EQ(Generate(), "");
  EXPECT_TRUE(Log.Contains("A marker of the document mapping has no name"));
  EXPECT_FALSE(QFileInfo::exists(Documents()));

  // With the valid mapping back in place, the empty result below can only come from the updating
  // state.
  WriteFile(Templates() + "mappings.xml", kMapping);
  C.Case.SetUpdating(true);
  EXPECT_EQ(Generate(), "");
  EXPECT_FALSE(QFileInfo::exists(Documents()));
}

}  // namespace
