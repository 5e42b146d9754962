// The word-processing generator: markup split over runs, loops over graphs
// and datasets, false blocks over paragraphs and tables, the structural
// passes, numbering, the errors and the package it writes.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include "DocxTestFiles.h"
#include "MarkupFixture.h"
#include "uDocXGenerator.h"
#include "uDocxPackage.h"
#include "uOfficeConverter.h"
#include "uXmlDom.h"

namespace {

using testsupport::Para;
using testsupport::WriteDocx;

QByteArray FileBytesOf(const QString& FileName) {
  QFile file(FileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString R(const QString& Text, const QString& Properties = QString()) {
  return QStringLiteral("<w:r>%1<w:t>%2</w:t></w:r>")
      .arg(Properties.isEmpty() ? QString() : QStringLiteral("<w:rPr>%1</w:rPr>").arg(Properties),
           Text.toHtmlEscaped());
}
QString P(const QString& Runs) { return QStringLiteral("<w:p>%1</w:p>").arg(Runs); }

class DocxGeneratorTest : public ::testing::Test {
 protected:
  DocxGeneratorTest() { Generator.SetDataCase(&C.Case); }

  // The document part after filling a template with this body.
  TXmlDocument Fill(const QString& Body, const QString& Header = QString()) {
    const QString source = Dir.filePath("sjabloon.docx");
    WriteDocx(source, Body, Header);
    Generator.SetSourceFileName(source);
    Generator.SetTargetFileName(Target());
    Generator.Convert();
    return Part("word/document.xml");
  }
  QString Target() const { return Dir.filePath("uit/brief.docx"); }
  TXmlDocument Part(const QString& Name) {
    TXmlDocument document = TXmlDocument::create();
    document.setPreserveWhiteSpace(true);
    EXPECT_TRUE(document.loadBytes(TDocxPackage::FromFile(Target()).Part(Name)))
        << document.parseError().reason.toStdString();
    return document;
  }
  static QStringList Paragraphs(const TXmlDocument& Document, const QString& Path = "//w:body/w:p") {
    QStringList texts;
    for (const TXmlNode& p : Document.selectNodes(Path)) {
      QString text;
      for (const TXmlNode& t : p.selectNodes("w:r/w:t")) text += t.text();
      texts << text;
    }
    return texts;
  }
  QString Error(const QString& Body) {
    try {
      Fill(Body);
    } catch (const Exception& e) {
      return e.Message();
    }
    return QString();
  }

  QTemporaryDir Dir;
  TMarkupCase C;
  TDocXGenerator Generator;
};

TEST_F(DocxGeneratorTest, MarkupSplitOverRunsIsFoundAndRemoved) {
  const TXmlDocument document = Fill(
      P(R("Beste <var name=\"") + R("naam", "<w:b/>") + R("\"></var>, welkom")) +
      P(R("<VAR NAME=\"NAAM\"></VAR>!")) + P(R("open <var name=\"naam\">")) + P(R("weg")));
  EXPECT_EQ(Paragraphs(document), (QStringList{"Beste Jan, welkom", "Jan!", "open ", ""}));
  EXPECT_EQ(document.selectNodes("//w:p[1]/w:r").length(), 3);
  EXPECT_EQ(document.selectNodes("//*[@qvguid or @qvpleaseremove]").length(), 0);
}

TEST_F(DocxGeneratorTest, LoopsOverGraphsAndDatasets) {
  C.Case.GraphList().back()->SetStatus(gsTouched);  // tchild iteration 2
  const TXmlDocument document = Fill(
      // In one text element: touched iterations too.
      P(R("<loop graph=\"tchild\">[<var name=\"tchild.c.nr\"></var>]</loop>")) +
      // Over paragraphs: only iterations in the path.
      P(R("<loop graph=\"tchild\">")) + P(R("regel <var name=\"tchild.c.nr\"></var>")) + P(R("</loop>")) +
      // A dataset: visible rows only, with their row indexes.
      P(R("<loop dataset=\"personen\">") + R("<var name=\"personen.p.naam\"></var>;") + R("</loop>")));
  const QStringList paragraphs = Paragraphs(document);
  EXPECT_EQ(paragraphs.value(0), "[0][1][2]");
  EXPECT_TRUE(paragraphs.contains("regel 0"));
  EXPECT_TRUE(paragraphs.contains("regel 1"));
  EXPECT_FALSE(paragraphs.contains("regel 2"));
  EXPECT_EQ(paragraphs.last(), "Piet;Marie;");
}

TEST_F(DocxGeneratorTest, FalseBlocksOverParagraphsAndTables) {
  const QString table = QStringLiteral("<w:tbl><w:tr><w:tc>%1</w:tc><w:tc>%2</w:tc></w:tr></w:tbl>");
  TXmlDocument document =
      Fill(P(R("voor <block switch=\"keuze\" value=\"nee\">weg")) + P(R("ook weg")) +
           P(R("nog weg</block> na")) + P(R("<block switch=\"keuze\" value=\"nee\">")) +
           table.arg(P(R("cel 1")), P(R("cel 2"))) + P(R("</block>einde")));
  EXPECT_EQ(Paragraphs(document), (QStringList{"voor  na", "einde"}));
  EXPECT_EQ(document.selectNodes("//w:tbl").length(), 0);

  // A block over part of a table keeps all cells and their paragraphs.
  document = Fill(table.arg(P(R("a <block switch=\"keuze\" value=\"nee\">b")), P(R("c</block> d"))));
  EXPECT_EQ(Paragraphs(document, "//w:tc/w:p"), (QStringList{"a ", " d"}));
}

TEST_F(DocxGeneratorTest, ATextAfterAValueWithALessThanSignAndAFalseBlockEnds) {
  QElapsedTimer timer;
  timer.start();
  const TXmlDocument document =
      Fill(P(R("<var name=\"html\"></var> tekst <block switch=\"keuze\" value=\"nee\">weg</block> rest")));
  // The value's bold tags become a bold run.
  EXPECT_EQ(Paragraphs(document).value(0), "vet & 1 < 2 tekst  rest");
  EXPECT_LT(timer.elapsed(), 10000);
}

TEST_F(DocxGeneratorTest, LineBreaksInlineTagsSpacesAndForbiddenCharacters) {
  C.Add("regels", 40, QStringLiteral("een{qv:br/}twee"));
  C.Add("opmaak", 41, QStringLiteral("een <b>vet</b> woord"));
  C.Add("tab", 42, QStringLiteral("a\vb"));
  const TXmlDocument document =
      Fill(P("<w:pPr><w:jc w:val=\"center\"/></w:pPr>" + R("<var name=\"regels\"></var>")) +
           P(R("<var name=\"opmaak\"></var>")) + P(R("<var name=\"tab\"></var>")));
  EXPECT_EQ(Paragraphs(document), (QStringList{"een", "twee", "een vet woord", "ab"}));
  EXPECT_EQ(document.selectNodes("//w:p[w:pPr/w:jc]").length(), 2);
  const TXmlNodeList runs = document.selectNodes("//w:body/w:p[3]/w:r");
  ASSERT_EQ(runs.length(), 3);
  EXPECT_TRUE(runs.item(1).selectSingleNode("w:rPr/w:b"));
  EXPECT_FALSE(runs.item(0).selectSingleNode("w:rPr/w:b"));
  EXPECT_FALSE(runs.item(2).selectSingleNode("w:rPr/w:b"));
  EXPECT_EQ(runs.item(0).selectSingleNode("w:t").getAttribute("xml:space"), "preserve");
}

TEST_F(DocxGeneratorTest, NumberingOfCodes) {
  Generator.SetDoRenumRefs(true);
  const TXmlDocument document = Fill(P(R("[n1] een [n2.x] twee [a] zie [n2.x-]")));
  EXPECT_EQ(Paragraphs(document).value(0), "1 een 1.1 twee a zie 1.1");
}

TEST_F(DocxGeneratorTest, ErrorsAndThePackage) {
  EXPECT_EQ(Error(P(R("</loop>"))), "found an end loop, but no start. (1th endloop)");
  EXPECT_EQ(Error(P(R("</block>"))), "too many endblocks (1th)");
  EXPECT_EQ(Error(P(R("<block switch=\"keuze\" value=\"ja\">"))), "too many beginblocks");

  const QString text = Dir.filePath("tekst.docx");
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("geen pakket");
  file.close();
  QFile::remove(Target());
  Generator.SetSourceFileName(text);
  EXPECT_THROW(Generator.Convert(), Exception);
  EXPECT_FALSE(QFileInfo::exists(Target()));

  // The header is filled too; the entries keep their names and order.
  const QString source = Dir.filePath("sjabloon.docx");
  const TXmlDocument document = Fill(P(R("<var name=\"naam\"></var>")), P(R("kop <var name=\"naam\"></var>")));
  EXPECT_EQ(Paragraphs(Part("word/header1.xml"), "//w:p"), QStringList{"kop Jan"});
  EXPECT_EQ(TDocxPackage::FromFile(Target()).PartNames(), TDocxPackage::FromFile(source).PartNames());
}

TEST_F(DocxGeneratorTest, ALoopInATableCellRepeatsTheCellsContent) {
  const TXmlDocument document = Fill(QStringLiteral("<w:tbl><w:tr><w:tc>%1</w:tc><w:tc>%2</w:tc></w:tr></w:tbl>")
                                         .arg(P(R("<loop graph=\"tchild\">")) + P(R("nr <var name=\"tchild.c.nr\"></var>")) +
                                                  P(R("</loop>")),
                                              P(R("rechts"))));
  const QStringList first = Paragraphs(document, "//w:tc[1]/w:p");
  EXPECT_EQ(first.filter("nr ").join("|"), "nr 0|nr 1|nr 2");
  EXPECT_EQ(Paragraphs(document, "//w:tc[2]/w:p"), QStringList{"rechts"});
  EXPECT_EQ(document.selectNodes("//w:tr").length(), 1);
}

TEST_F(DocxGeneratorTest, NestedLoopsCellsAndBlocksInLoopBodies) {
  // The inner loop is expanded first; the outer one repeats its copies.
  TXmlDocument document = Fill(P(R("<loop dataset=\"personen\">[<loop graph=\"tchild\">x</loop>]</loop>")) +
                               P(R("<loop graph=\"tchild\">")) +
                               P(R("nr <var name=\"tchild.c.nr\"></var><block switch=\"keuze\" value=\"nee\"> weg</block>")) +
                               P(R("</loop>")));
  const QStringList paragraphs = Paragraphs(document);
  EXPECT_EQ(paragraphs.value(0), "[xxx][xxx]");
  EXPECT_EQ(paragraphs.filter("nr ").join("|"), "nr 0|nr 1|nr 2");

  // Start and end in different cells: the copies stay inside the end's
  // cell; the row is not repeated.
  document = Fill(QStringLiteral("<w:tbl><w:tr><w:tc>%1</w:tc><w:tc>%2</w:tc></w:tr></w:tbl>")
                      .arg(P(R("<loop graph=\"tchild\">a")), P(R("b</loop>"))));
  EXPECT_EQ(document.selectNodes("//w:tr").length(), 1);
  EXPECT_EQ(document.selectNodes("//w:tc").length(), 2);
  EXPECT_EQ(Paragraphs(document, "//w:tc[1]/w:p"), QStringList{"a"});
}

TEST_F(DocxGeneratorTest, ABlockStartingInAHyperlinkHasNoParagraphMark) {
  EXPECT_EQ(Error("<w:p><w:hyperlink><w:r><w:t>&lt;block switch=\"keuze\" value=\"nee\"&gt;</w:t></w:r>"
                  "</w:hyperlink></w:p>" +
                  P(R("</block>"))),
            "wp GUID not found");
}

// Read back by LibreOffice, the filled package holds the filled values.
TEST_F(DocxGeneratorTest, LibreOfficeReadsTheFilledDocument) {
  if (!TOfficeConverter::Available()) GTEST_SKIP() << "LibreOffice is not installed";
  Fill(P(R("Beste <var name=\"") + R("naam", "<w:b/>") + R("\"></var>, welkom in <var name=\"adres\"></var>")));
  const QString text = TOfficeConverter::Convert(Target(), "txt:Text (encoded):UTF8", Dir.filePath("tekst"));
  const QByteArray bytes = FileBytesOf(text);
  EXPECT_TRUE(bytes.contains("Beste Jan, welkom in Dorpsstraat 1")) << bytes.toStdString();
  EXPECT_TRUE(bytes.contains("Utrecht")) << bytes.toStdString();
}

}  // namespace
