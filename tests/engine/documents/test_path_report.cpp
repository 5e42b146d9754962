// The path report of a compiled model's run and the documents the model
// produces itself: questions with labels, answers, options and fields, a
// node without questions, the graph filter, values and names that need
// escaping, a stylesheet using msxsl:node-set, and the report of the saved
// case file.
#include <gtest/gtest.h>

#include "DocxTestFiles.h"
#include "RunTestSupport.h"
#include "uDocxPackage.h"
#include "uDataCase.h"
#include "uReportCreator.h"
#include "uXmlDom.h"

namespace {

using runtest::FileBytes;

// Takes a compiled model through a short run and checks the path report made from it, together
// with the documents the model wrote on the way. The fixture's constructor does the whole run, so
// each test starts with the engine standing at the closing node. Report() lets TReportCreator fill
// a list of lines from the live engine, and Parsed() turns those lines into XML that the tests
// query. The same report is also made from the saved case file and must match the live one.
void WriteFile(const QString& FileName, const QByteArray& Bytes) { runtest::WriteBytes(FileName, Bytes); }

class PathReportTest : public ::testing::Test {
 protected:
  PathReportTest() : F(QStringLiteral("documenten")) {
    // Both templates have to exist before Start and Next below, because the model produces its
    // documents during those calls.
    WriteFile(F.Dir.filePath("t.html"), "<p><textfragment name=groet></textfragment></p>\r\n");
    testsupport::WriteDocx(F.Dir.filePath("brief.docx"),
                           testsupport::Para("<textfragment name=\"groet\"></textfragment>"));
    F.Engine->SetSaveOnExit(true);
    // The vertical tab of text pasted from a word processor.
    F.Answer({{"naam", QStringLiteral("Jan\vPiet & zn")}, {"akkoord", "1"}, {"soort", "b"}});
    EXPECT_TRUE(F.Start(QStringLiteral("zaak"))) << F.Engine->LastError().toStdString();
    // This step moves the run from g.vraag to g.slot and leaves the question there open. The
    // expected two groups and the produced documents depend on stopping at exactly this point.
    F.Engine->Next();
  }
  ~PathReportTest() override { F.Engine->Stop(true); }

  // The description contains an ampersand and angle brackets, so each report made here also
  // exercises escaping. Exceptions from Extract pass through to the test.
  QStringList Report(const QString& Xsl = QString(), const QString& Filter = QString()) {
    QStringList lines;
    TReportCreator creator;
    creator.Extract(F.Engine.get(), QStringLiteral("Drank & Horeca <nacht>"), lines, Xsl, Filter);
    return lines;
  }

  // Joins the lines before parsing, since the report is one document spread over a list. A parse
  // error is reported with the parser's reason but does not end the test.
  static TXmlDocument Parsed(const QStringList& Lines) {
    TXmlDocument document = TXmlDocument::create();
    EXPECT_TRUE(document.loadXML(Lines.join("\r\n"))) << document.parseError().reason.toStdString();
    return document;
  }

  // Declared before F, so it is constructed first and destroyed last, and thus exists for the
  // engine's whole lifetime.
  runtest::TLogCapture Log;
  runtest::TEngineFixture F;
};

TEST_F(PathReportTest, QuestionsAnswersAndDataOfEveryNodeOnce) {
  // The question node appears once, however often the path passes it.
  F.Engine->DataCase()->AddToPathList(F.Item("vraag.naam")->Node());
  const TXmlDocument report = Parsed(Report());
  EXPECT_EQ(report.selectSingleNode("/path/modeldescription").text(), "Drank & Horeca <nacht>");
  EXPECT_EQ(report.selectSingleNode("/path/modelname").text(), "documenten");
  const TXmlNodeList groups = report.selectNodes("/path/group");
  ASSERT_EQ(groups.length(), 2);
  EXPECT_EQ(groups.item(0).getAttribute("name"), "Vraag");
  EXPECT_EQ(groups.item(0).getAttribute("nodename"), "g.vraag");
  // The closing node's question is still open: a group without a name, its
  // data only.
  EXPECT_EQ(groups.item(1).getAttribute("name"), "");
  EXPECT_EQ(groups.item(1).getAttribute("nodename"), "g.slot");
  EXPECT_EQ(groups.item(1).selectNodes("question|text").length(), 0);
  EXPECT_EQ(groups.item(1).selectNodes("datalist/data").length(), 4);

  const TXmlNode vraag = groups.item(0);
  EXPECT_EQ(vraag.selectSingleNode("text").text(), "Uw gegevens");
  EXPECT_EQ(vraag.selectSingleNode("text").getAttribute("style"), "Standard title");
  const TXmlNode naam = vraag.selectSingleNode("question[@dataname='naam']");
  // XML 1.0 does not allow a vertical tab, not even as a character reference. It is dropped
  // without a space in its place, so "Jan\vPiet" becomes "JanPiet".
  EXPECT_EQ(naam.selectSingleNode("value").text(), "JanPiet & zn");
  EXPECT_EQ(naam.selectSingleNode("text").text(), "Naam");
  EXPECT_EQ(naam.getAttribute("field"), "veld");
  EXPECT_EQ(naam.getAttribute("checkedfield"), "vink");
  // The answer was given as "1"; the report writes a boolean as a word.
  EXPECT_EQ(vraag.selectSingleNode("question[@dataname='akkoord']/value").text(), "true");
  const TXmlNode soort = vraag.selectSingleNode("question[@dataname='soort']");
  // Without a field the attribute is left out altogether, not written empty.
  EXPECT_FALSE(soort.hasAttribute("field"));
  EXPECT_EQ(soort.getAttribute("checkedfield"), "alleen");
  EXPECT_EQ(soort.getAttribute("basetype"), "SetOfString");
  // The answer was the option "b"; the report shows the option's label instead.
  EXPECT_EQ(soort.selectSingleNode("value").text(), "Bedrijf");
  EXPECT_EQ(soort.selectSingleNode("enumeration/item[@selected='selected']").text(), "Bedrijf");
  // Labels written as a question's label are not written again as texts.
  EXPECT_EQ(vraag.selectNodes("text").length(), 1);
  EXPECT_EQ(vraag.selectSingleNode("datalist/data[@name='naam']").text(), "JanPiet & zn");

  // Both nodes belong to graph g, as their names g.vraag and g.slot show. A filter that matches no
  // graph still gives a well-formed report, only without groups.
  EXPECT_EQ(Parsed(Report(QString(), "anders")).selectNodes("/path/group").length(), 0);
  EXPECT_EQ(Parsed(Report(QString(), "g")).selectNodes("/path/group").length(), 2);
}

TEST_F(PathReportTest, AStylesheetWithNodeSetTransformsTheReport) {
  const QString xsl = F.Dir.filePath("namen.xsl");
  WriteFile(xsl,
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
            "xmlns:msxsl=\"urn:schemas-microsoft-com:xslt\"><xsl:output method=\"text\"/>"
            "<xsl:variable name=\"v\"><a><xsl:value-of select=\"count(/path/group)\"/></a></xsl:variable>"
            "<xsl:template match=\"/\">groepen <xsl:value-of select=\"msxsl:node-set($v)/a\"/></xsl:template>"
            "</xsl:stylesheet>");
  // The variable v is a result tree fragment, on which XSLT 1.0 allows no path steps; node-set
  // turns it into nodes so that "/a" works. The count of two groups gives the single line "groepen
  // 2".
  EXPECT_EQ(Report(xsl), QStringList{"groepen 2"});
  // A stylesheet that is not XML reaches the caller.
  WriteFile(xsl, "<xsl:stylesheet");
  EXPECT_THROW(Report(xsl), EXmlError);
}

TEST_F(PathReportTest, TheSavedCaseFileGivesTheSameReport) {
  // Saving comes first, because the second form of Extract reads the case from the file instead of
  // from the engine.
  F.Engine->Save();
  QStringList fromFile;
  TReportCreator creator;
  creator.Extract(QStringLiteral("Drank & Horeca <nacht>"), F.Engine->CasusFileName(), fromFile, QString(),
                  QString());
  EXPECT_EQ(fromFile, Report());
  // The list still holds the previous report, so finding it empty afterwards shows that a missing
  // case file clears it rather than leaving old lines.
  creator.Extract(QStringLiteral("x"), F.Dir.filePath("weg.zaak.cas"), fromFile, QString(), QString());
  EXPECT_TRUE(fromFile.isEmpty());
}

TEST_F(PathReportTest, TheModelProducedItsDocuments) {
  const QString folder = F.Engine->DataCase()->DocumentFolder();
  EXPECT_TRUE(FileBytes(folder + "out.html").contains("Beste Jan"));
  EXPECT_TRUE(TDocxPackage::FromFile(folder + "brief.docx").Part("word/document.xml").contains("Beste Jan"));
  EXPECT_EQ(F.Value("slot.brief"), "");
  const QByteArray report = FileBytes(folder + "rapport.xml");
  EXPECT_TRUE(report.startsWith("\xEF\xBB\xBF<?xml"));
  TXmlDocument document = TXmlDocument::create();
  EXPECT_TRUE(document.loadBytes(report.mid(3))) << document.parseError().reason.toStdString();
  // The value of the report node is the text of the file without its byte-order mark.
  EXPECT_EQ(F.Value("slot.rapport"), QString::fromUtf8(report.mid(3)));
}

}  // namespace
