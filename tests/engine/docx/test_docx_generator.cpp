// The word-processing generator: markup split over runs, loops over graphs
// and datasets, false blocks over paragraphs and tables, the structural
// passes, numbering, the errors and the package it writes.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "DocxTestFiles.h"
#include "MarkupFixture.h"
#include "TestSupport.h"
#include "uDocXGenerator.h"
#include "uDocxPackage.h"
#include "uOfficeConverter.h"
#include "uXmlDom.h"

namespace {

using testsupport::Para;
using testsupport::WriteDocx;

// A file that cannot be opened gives the text "<missing>" instead of an empty array, so the
// message of a failed comparison shows the cause.
QByteArray FileBytesOf(const QString& FileName) {
  QFile file(FileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Builds one run. The text is escaped, so a test can write <var name="naam"> as it stands and it
// reaches the XML as text, not as an element. Properties go in unescaped, because they are XML
// themselves. Both values go in with one arg call, so a percent sign in the first is not taken for
// a place marker.
QString R(const QString& Text, const QString& Properties = QString()) {
  return QStringLiteral("<w:r>%1<w:t>%2</w:t></w:r>")
      .arg(Properties.isEmpty() ? QString() : QStringLiteral("<w:rPr>%1</w:rPr>").arg(Properties),
           Text.toHtmlEscaped());
}
// The content goes in unescaped, so it may also hold paragraph properties or a hyperlink beside
// the runs.
QString P(const QString& Runs) { return QStringLiteral("<w:p>%1</w:p>").arg(Runs); }

// Gives each test its own folder, case and generator. A test fills a template with Fill, then
// reads the written package back from disk with Part and compares the texts that Paragraphs
// collects.
class DocxGeneratorTest : public ::testing::Test {
 protected:
  // The generator gets the address of the case, so values that a test adds with C.Add later on are
  // there for the next Fill.
  DocxGeneratorTest() { Generator.SetDataCase(&C.Case); }

  // The document part after filling a template with this body.
  TXmlDocument Fill(const QString& Body, const QString& Header = QString()) {
    // Source and target have the same names in each call, so a second Fill in a test replaces the
    // result of the first.
    const QString source = Dir.filePath("sjabloon.docx");
    WriteDocx(source, Body, Header);
    Generator.SetSourceFileName(source);
    Generator.SetTargetFileName(Target());
    Generator.Convert();
    return Part("word/document.xml");
  }
  // Nothing in these tests makes the folder "uit", so a conversion has to create it.
  QString Target() const { return Dir.filePath("uit/brief.docx"); }
  TXmlDocument Part(const QString& Name) {
    TXmlDocument document = TXmlDocument::create();
    // Set before loading, because parsing would otherwise drop texts that hold nothing but spaces,
    // and the expected strings count those spaces.
    document.setPreserveWhiteSpace(true);
    EXPECT_TRUE(document.loadBytes(TDocxPackage::FromFile(Target()).Part(Name)))
        << document.parseError().reason.toStdString();
    return document;
  }
  // The default path takes paragraphs directly under the body, so those in table cells are left
  // out. Tests on tables pass a path of their own.
  static QStringList Paragraphs(const TXmlDocument& Document, const QString& Path = "//w:body/w:p") {
    QStringList texts;
    for (const TXmlNode& p : Document.selectNodes(Path)) {
      QString text;
      // Reads runs directly under the paragraph, so the text of a hyperlink is not in the result.
      // A paragraph without text still gives an empty string, which keeps the list as long as the
      // number of paragraphs.
      for (const TXmlNode& t : p.selectNodes("w:r/w:t")) text += t.text();
      texts << text;
    }
    return texts;
  }
  // Gives the message of the failed fill, or a null string when the fill succeeds, so comparing it
  // with an expected message also fails when nothing was thrown.
  QString Error(const QString& Body) {
    try {
      Fill(Body);
    } catch (const Exception& e) {
      return e.Message();
    }
    return QString();
  }

  // Members are destroyed in reverse order: the generator goes before the case it points to, and
  // the folder goes last.
  QTemporaryDir Dir;
  TMarkupCase C;
  TDocXGenerator Generator;
};

TEST_F(DocxGeneratorTest, MarkupSplitOverRunsIsFoundAndRemoved) {
  // The first var element lies over three runs: its opening part, the bold name, and the rest with
  // the end tag. The second is in capitals, and the third has no end tag.
  const TXmlDocument document = Fill(
      P(R("Beste <var name=\"") + R("naam", "<w:b/>") + R("\"></var>, welkom")) +
      P(R("<VAR NAME=\"NAAM\"></VAR>!")) + P(R("open <var name=\"naam\">")) + P(R("weg")));
  // Upper case makes no difference to tags or names. The var without an end takes the text behind
  // it along, even "weg" in the next paragraph, which itself stays as an empty one.
  EXPECT_EQ(Paragraphs(document), (QStringList{"Beste Jan, welkom", "Jan!", "open ", ""}));
  // Clearing markup empties texts but keeps their runs: three went in and three come out, so the
  // formatting of the neighbours is not disturbed.
  EXPECT_EQ(document.selectNodes("//w:p[1]/w:r").length(), 3);
  // These attributes are marks for use during the conversion. Left in the output they would be
  // foreign to the document format.
  EXPECT_EQ(document.selectNodes("//*[@qvguid or @qvpleaseremove]").length(), 0);
}

TEST_F(DocxGeneratorTest, LoopsOverGraphsAndDatasets) {
  // The last graph in the list is changed from in path to touched, which makes the difference
  // between the kinds of loop visible below: iteration 2 counts in one kind and not in the others.
  C.Case.GraphList().back()->SetStatus(gsTouched);  // tchild iteration 2
  const TXmlDocument document = Fill(
      // In one text element: touched iterations too.
      P(R("<loop graph=\"tchild\">[<var name=\"tchild.c.nr\"></var>]</loop>")) +
      // Over paragraphs: only iterations in the path.
      P(R("<loop graph=\"tchild\">")) + P(R("regel <var name=\"tchild.c.nr\"></var>")) + P(R("</loop>")) +
      // Over runs of one paragraph: only iterations in the path.
      P(R("<loop graph=\"tchild\">") + R("(<var name=\"tchild.c.nr\"></var>)", "<w:i/>") + R("</loop>")) +
      // A dataset: visible rows only, with their row indexes.
      P(R("<loop dataset=\"personen\">") + R("<var name=\"personen.p.naam\"></var>;") + R("</loop>")));
  const QStringList paragraphs = Paragraphs(document);
  EXPECT_EQ(paragraphs.value(0), "[0][1][2]");
  // Counted from the end, because the loop over paragraphs before it adds paragraphs of its own
  // and shifts the positions.
  EXPECT_EQ(paragraphs.value(paragraphs.size() - 2), "(0)(1)");
  EXPECT_TRUE(paragraphs.contains("regel 0"));
  EXPECT_TRUE(paragraphs.contains("regel 1"));
  EXPECT_FALSE(paragraphs.contains("regel 2"));
  // The loop over runs puts its copies in the same paragraph, so two rows give "Piet;" and
  // "Marie;" behind each other.
  EXPECT_EQ(paragraphs.last(), "Piet;Marie;");
}

TEST_F(DocxGeneratorTest, FalseBlocksOverParagraphsAndTables) {
  // One row with two cells, each taking complete paragraphs.
  const QString table = QStringLiteral("<w:tbl><w:tr><w:tc>%1</w:tc><w:tc>%2</w:tc></w:tr></w:tbl>");
  TXmlDocument document =
      Fill(P(R("voor <block switch=\"keuze\" value=\"nee\">weg")) + P(R("ook weg")) +
           P(R("nog weg</block> na")) + P(R("<block switch=\"keuze\" value=\"nee\">")) +
           table.arg(P(R("cel 1")), P(R("cel 2"))) + P(R("</block>einde")));
  // The paragraph where a false block starts and the one where it ends become one: "voor " and "
  // na" give two spaces. The second block leaves nothing before its start, so "einde" remains
  // alone.
  EXPECT_EQ(Paragraphs(document), (QStringList{"voor  na", "einde"}));
  // The table stood entirely between the tags of the second block, so it goes as a whole.
  EXPECT_EQ(document.selectNodes("//w:tbl").length(), 0);

  // A block over part of a table keeps all cells and their paragraphs.
  document = Fill(table.arg(P(R("a <block switch=\"keuze\" value=\"nee\">b")), P(R("c</block> d"))));
  // Here the two ends are not joined as in the body, since a table cell must keep at least one
  // paragraph. Each cell loses just its part of the block.
  EXPECT_EQ(Paragraphs(document, "//w:tc/w:p"), (QStringList{"a ", " d"}));
}

TEST_F(DocxGeneratorTest, ATextAfterAValueWithALessThanSignAndAFalseBlockEnds) {
  // A search that keeps finding the "<" of the value would never reach the block. The deadline
  // object lives until the end of the test, so such a loop ends as a failure instead of holding up
  // the run.
  const testsupport::TTestDeadline deadline(60, QStringLiteral("the fill of a false block after a value with \"<\""));
  const TXmlDocument document =
      Fill(P(R("<var name=\"html\"></var> tekst <block switch=\"keuze\" value=\"nee\">weg</block> rest")));
  // The value's bold tags become a bold run.
  EXPECT_EQ(Paragraphs(document).value(0), "vet & 1 < 2 tekst  rest");
}

TEST_F(DocxGeneratorTest, LineBreaksInlineTagsSpacesAndForbiddenCharacters) {
  // The break code splits the paragraph in two instead of adding a break inside the run.
  C.Add("regels", 40, QStringLiteral("een{qv:br/}twee"));
  C.Add("opmaak", 41, QStringLiteral("een <b>vet</b> woord"));
  // A vertical tab is not allowed in XML 1.0, so it has to be dropped or the written part could
  // not be parsed.
  C.Add("tab", 42, QStringLiteral("a\vb"));
  const TXmlDocument document =
      Fill(P("<w:pPr><w:jc w:val=\"center\"/></w:pPr>" + R("<var name=\"regels\"></var>")) +
           P(R("<var name=\"opmaak\"></var>")) + P(R("<var name=\"tab\"></var>")));
  EXPECT_EQ(Paragraphs(document), (QStringList{"een", "twee", "een vet woord", "ab"}));
  // Both halves of the split paragraph carry the centring, so the properties were copied along
  // with it.
  EXPECT_EQ(document.selectNodes("//w:p[w:pPr/w:jc]").length(), 2);
  // The third paragraph, because the first one of the template became two. Its runs are "een ",
  // "vet" and " woord".
  const TXmlNodeList runs = document.selectNodes("//w:body/w:p[3]/w:r");
  ASSERT_EQ(runs.length(), 3);
  EXPECT_TRUE(runs.item(1).selectSingleNode("w:rPr/w:b"));
  EXPECT_FALSE(runs.item(0).selectSingleNode("w:rPr/w:b"));
  EXPECT_FALSE(runs.item(2).selectSingleNode("w:rPr/w:b"));
  // Word ignores spaces at the edge of a text without this attribute, which would glue the words
  // together. "vet" has no such spaces and does not get it.
  EXPECT_EQ(runs.item(0).selectSingleNode("w:t").getAttribute("xml:space"), "preserve");
  EXPECT_EQ(runs.item(2).selectSingleNode("w:t").getAttribute("xml:space"), "preserve");
  EXPECT_EQ(runs.item(1).selectSingleNode("w:t").getAttribute("xml:space"), "");
}

TEST_F(DocxGeneratorTest, NumberingOfCodes) {
  // Renumbering is an option of the generator, switched on before the fill that uses it.
  Generator.SetDoRenumRefs(true);
  const TXmlDocument document = Fill(P(R("[n1] een [n2.x] twee [a] zie [n2.x-]")));
  // [n1] becomes 1, and [n2.x] becomes the first number on the level below it, 1.1. The form with
  // a hyphen repeats the number given to x without counting on. [a] is no number code and just
  // loses its brackets.
  EXPECT_EQ(Paragraphs(document).value(0), "1 een 1.1 twee a zie 1.1");
}

TEST_F(DocxGeneratorTest, ErrorsAndThePackage) {
  // The number in the message counts the end tags, so it points to the first one here.
  EXPECT_EQ(Error(P(R("</loop>"))), "found an end loop, but no start. (1th endloop)");
  EXPECT_EQ(Error(P(R("</block>"))), "too many endblocks (1th)");
  EXPECT_EQ(Error(P(R("<block switch=\"keuze\" value=\"ja\">"))), "too many beginblocks");

  // A successful fill first, so that a target exists when the next conversion fails.
  Fill(P(R("goed")));
  const QString text = Dir.filePath("tekst.docx");
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Plain text under a docx name: the file opens, but reading it as a package fails.
  file.write("geen pakket");
  file.close();
  Generator.SetSourceFileName(text);
  try {
    Generator.Convert();
    // Reached when Convert returns normally, which must count as a failure of the test.
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(text)) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains("Not a zip archive")) << e.Message().toStdString();
  }
  // Neither written nor left from the conversion before.
  EXPECT_FALSE(QFileInfo::exists(Target()));

  // The header is filled too; the entries keep their names and order.
  const QString source = Dir.filePath("sjabloon.docx");
  // The same generator goes on after the error, now with a template that has a header part.
  const TXmlDocument document = Fill(P(R("<var name=\"naam\"></var>")), P(R("kop <var name=\"naam\"></var>")));
  EXPECT_EQ(Paragraphs(Part("word/header1.xml"), "//w:p"), QStringList{"kop Jan"});
  // The names are compared as lists, so a different order fails as well as a lost or added entry.
  EXPECT_EQ(TDocxPackage::FromFile(Target()).PartNames(), TDocxPackage::FromFile(source).PartNames());
}

TEST_F(DocxGeneratorTest, ALoopInATableCellRepeatsTheCellsContent) {
  // Three paragraphs in the left cell: loop start, body and loop end. The right cell has no part
  // in the loop.
  const TXmlDocument document = Fill(QStringLiteral("<w:tbl><w:tr><w:tc>%1</w:tc><w:tc>%2</w:tc></w:tr></w:tbl>")
                                         .arg(P(R("<loop graph=\"tchild\">")) + P(R("nr <var name=\"tchild.c.nr\"></var>")) +
                                                  P(R("</loop>")),
                                              P(R("rechts"))));
  const QStringList first = Paragraphs(document, "//w:tc[1]/w:p");
  // The filter leaves out paragraphs that held the loop tags. No status was changed in this test,
  // so iteration 2 is in the path and appears too.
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
  // The inner loop gives "xxx" for the three iterations of the graph, and the outer one repeats
  // that for the two visible rows.
  EXPECT_EQ(paragraphs.value(0), "[xxx][xxx]");
  EXPECT_EQ(paragraphs.filter("nr ").join("|"), "nr 0|nr 1|nr 2");

  // Start and end in different cells: the copies stay inside the end's
  // cell; the row is not repeated.
  document = Fill(QStringLiteral("<w:tbl><w:tr><w:tc>%1</w:tc><w:tc>%2</w:tc></w:tr></w:tbl>")
                      .arg(P(R("<loop graph=\"tchild\">a")), P(R("b</loop>"))));
  EXPECT_EQ(document.selectNodes("//w:tr").length(), 1);
  EXPECT_EQ(document.selectNodes("//w:tc").length(), 2);
  EXPECT_EQ(Paragraphs(document, "//w:tc[1]/w:p"), QStringList{"a"});
  // The repeated content is "a", a new paragraph, "b". The first "a" stays in its own cell. Each
  // further "a" follows the "b" of the iteration before it, which gives "ba" twice, and the last
  // "b" has nothing after it.
  EXPECT_EQ(Paragraphs(document, "//w:tc[2]/w:p"), (QStringList{"ba", "ba", "b"}));

  // An inner loop starting in the text element of the outer loop's start:
  // each of the three outer iterations holds both rows, each row a copy of
  // the middle paragraph after a joining one, and its own "-".
  document = Fill(P(R("<loop graph=\"tchild\"><loop dataset=\"personen\">")) +
                  P(R("<var name=\"personen.p.naam\"></var>")) + P(R("</loop>-</loop>")));
  // Thirteen paragraphs: an empty one at the start and four for each of the three outer
  // iterations. The "-" that ends an iteration shares its paragraph with the empty opening of the
  // next.
  EXPECT_EQ(Paragraphs(document).join("|"), "|Piet||Marie|-|Piet||Marie|-|Piet||Marie|-");
}

TEST_F(DocxGeneratorTest, ABlockStartingInAHyperlinkHasNoParagraphMark) {
  // The run with the start tag has the hyperlink as its parent and not the paragraph, so the fill
  // stops with this error. The tag is escaped by hand because the text does not pass through R.
  EXPECT_EQ(Error("<w:p><w:hyperlink><w:r><w:t>&lt;block switch=\"keuze\" value=\"nee\"&gt;</w:t></w:r>"
                  "</w:hyperlink></w:p>" +
                  P(R("</block>"))),
            "wp GUID not found");
}

TEST_F(DocxGeneratorTest, HyperlinksInsideADroppedBlockKeepNoMarks) {
  // The same link is used in two places: between the tags within one paragraph, and in a paragraph
  // that lies wholly inside a block.
  const QString link = QStringLiteral("<w:hyperlink r:id=\"rId9\"><w:r><w:t>%1</w:t></w:r></w:hyperlink>");
  const TXmlDocument document =
      Fill(P(R("voor <block switch=\"keuze\" value=\"nee\">") + link.arg("weg") + R("</block> na")) +
           P(R("<block switch=\"keuze\" value=\"nee\">")) + P(link.arg("ook weg")) + P(R("</block>einde")));
  EXPECT_EQ(Paragraphs(document), (QStringList{"voor  na", "einde"}));
  // Paragraphs does not look inside hyperlinks, so their text needs this separate check. An
  // emptied link may stay; a text with content may not.
  EXPECT_EQ(document.selectNodes("//w:hyperlink//w:t[text()]").length(), 0);
  EXPECT_EQ(document.selectNodes("//*[@qvguid or @qvpleaseremove]").length(), 0);
}

TEST_F(DocxGeneratorTest, HeadersAndFootersThatExistAreFilledAndOtherEntriesStayAsTheyWere) {
  // The element name is filled in twice, in the start and the end tag, so one template serves
  // headers and footers.
  const QString part = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:%1 %2>%3</w:%1>");
  const QString var = QStringLiteral("<var name=\"naam\"></var>");
  testsupport::TDocxFixture f;
  f.BodyXml = P(R(var));
  // The length is given because the data holds zero bytes. Without it the array would end at the
  // first of them, after eight bytes.
  const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  f.ExtraParts = {
      {"word/header2.xml", part.arg("hdr", testsupport::DocxNamespaces(), P(R("kop 2 " + var))).toUtf8()},
      {"word/footer3.xml", part.arg("ftr", testsupport::DocxNamespaces(), P(R("voet " + var))).toUtf8()},
      // Not one of the parts the generator fills.
      {"word/header4.xml", part.arg("hdr", testsupport::DocxNamespaces(), P(R(var))).toUtf8()},
      {"word/media/logo.png", png},
  };
  const QString source = Dir.filePath("koppen.docx");
  testsupport::WriteDocx(source, f);
  Generator.SetSourceFileName(source);
  Generator.SetTargetFileName(Target());
  Generator.Convert();
  EXPECT_EQ(Paragraphs(Part("word/header2.xml"), "//w:p"), QStringList{"kop 2 Jan"});
  EXPECT_EQ(Paragraphs(Part("word/footer3.xml"), "//w:p"), QStringList{"voet Jan"});
  const TDocxPackage in = TDocxPackage::FromFile(source);
  const TDocxPackage out = TDocxPackage::FromFile(Target());
  EXPECT_EQ(out.PartNames(), in.PartNames());
  for (const QString& name : in.PartNames()) {
    if (name == "word/document.xml" || name == "word/header2.xml" || name == "word/footer3.xml") {
      // The parts filled as header or footer must keep the standalone declaration they came with.
      // The document part is exempt from that check, but not from the next one.
      EXPECT_TRUE(out.Part(name).contains("standalone=\"yes\"") || name == "word/document.xml") << name.toStdString();
      EXPECT_FALSE(out.Part(name).contains("var name")) << name.toStdString();
    } else {
      // Byte for byte equal, so header4 still holds its var element and the image is not altered.
      EXPECT_EQ(out.Part(name), in.Part(name)) << name.toStdString();
    }
    if (name.endsWith(".xml") || name.endsWith(".rels")) {
      TXmlDocument xml = TXmlDocument::create();
      EXPECT_TRUE(xml.loadBytes(out.Part(name))) << name.toStdString();
    }
  }

  // Without headers or footers only the document part changes.
  Fill(P(R(var)));
  const TDocxPackage plain = TDocxPackage::FromFile(Dir.filePath("sjabloon.docx"));
  const TDocxPackage filled = TDocxPackage::FromFile(Target());
  for (const QString& name : plain.PartNames())
    if (name != "word/document.xml") EXPECT_EQ(filled.Part(name), plain.Part(name)) << name.toStdString();
}

TEST_F(DocxGeneratorTest, NothingIsLeftBesideTheTargetAndAFailureDoesNotCarryOver) {
  const QString var = QStringLiteral("<var name=\"naam\"></var>");
  const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  const QStringList appDataBefore = QDir(appData).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  // Lists files in subfolders and hidden ones too, so a forgotten temporary file shows up. Folders
  // are not listed, and sorting is needed because the iterator promises no order.
  auto files = [this] {
    QStringList names;
    QDirIterator it(Dir.path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) names << QDir(Dir.path()).relativeFilePath(it.next());
    names.sort();
    return names;
  };
  // A template with a second header that fails, then one without it.
  testsupport::TDocxFixture failing;
  // The end tag without a start makes the conversion fail while the second header belongs to the
  // loaded template.
  failing.BodyXml = P(R(var)) + P(R("</block>"));
  failing.ExtraParts = {{"word/header2.xml", QStringLiteral("<?xml version=\"1.0\"?><w:hdr %1>%2</w:hdr>")
                                                 .arg(testsupport::DocxNamespaces(), P(R("kop")))
                                                 .toUtf8()}};
  testsupport::WriteDocx(Dir.filePath("fout.docx"), failing);
  testsupport::WriteDocx(Dir.filePath("goed.docx"), P(R("Beste " + var)));
  // A target of an earlier run.
  Generator.SetSourceFileName(Dir.filePath("goed.docx"));
  Generator.SetTargetFileName(Target());
  Generator.Convert();
  Generator.SetSourceFileName(Dir.filePath("fout.docx"));
  EXPECT_THROW(Generator.Convert(), Exception);
  // The failed run also removed the letter that the successful run before it had written.
  EXPECT_EQ(files(), (QStringList{"fout.docx", "goed.docx"}));
  Generator.SetSourceFileName(Dir.filePath("goed.docx"));
  Generator.Convert();
  EXPECT_EQ(files(), (QStringList{"fout.docx", "goed.docx", "uit/brief.docx"}));
  EXPECT_EQ(QDir(appData).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), appDataBefore);

  // The same package as a new generator makes.
  TDocXGenerator fresh;
  fresh.SetDataCase(&C.Case);
  fresh.SetSourceFileName(Dir.filePath("goed.docx"));
  fresh.SetTargetFileName(Dir.filePath("schoon/brief.docx"));
  fresh.Convert();
  const TDocxPackage after = TDocxPackage::FromFile(Target());
  const TDocxPackage clean = TDocxPackage::FromFile(Dir.filePath("schoon/brief.docx"));
  EXPECT_EQ(after.PartNames(), clean.PartNames());
  for (const QString& name : clean.PartNames()) EXPECT_EQ(after.Part(name), clean.Part(name)) << name.toStdString();

  // A template filled over itself.
  Generator.SetSourceFileName(Dir.filePath("goed.docx"));
  // Source and target are the same file, so the template must be read completely before the target
  // is written or cleared.
  Generator.SetTargetFileName(Dir.filePath("goed.docx"));
  Generator.Convert();
  EXPECT_TRUE(TDocxPackage::FromFile(Dir.filePath("goed.docx")).Part("word/document.xml").contains("Beste Jan"));
}

// A template that LibreOffice wrote (the header, empty run properties and a
// name in bold split off its var element), and the filled packages read
// back by LibreOffice, all converted to text in one call.
TEST_F(DocxGeneratorTest, LibreOfficeWritesATemplateAndReadsTheFilledDocuments) {
  if (!TOfficeConverter::Available()) GTEST_SKIP() << "LibreOffice is not installed";
  const QString source = TOfficeConverter::Convert(QStringLiteral(CALVANE_DOCX_TEMPLATES "/brief.fodt"),
                                                   "docx:MS Word 2007 XML", Dir.filePath("lo"));
  const TDocxPackage written = TDocxPackage::FromFile(source);
  // These two checks guard the test itself: without a header part and a name in a run of its own,
  // the fill below would not meet the cases it is meant for.
  ASSERT_TRUE(written.HasPart("word/header1.xml"));
  ASSERT_TRUE(written.Part("word/document.xml").contains("<w:t>naam</w:t>"));
  Generator.SetSourceFileName(source);
  const QString letter = Dir.filePath("uit/lo-brief.docx");
  Generator.SetTargetFileName(letter);
  Generator.Convert();
  const TDocxPackage filled = TDocxPackage::FromFile(letter);
  EXPECT_EQ(filled.PartNames(), written.PartNames());
  EXPECT_TRUE(filled.Part("word/document.xml").startsWith(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
  TXmlDocument header = TXmlDocument::create();
  ASSERT_TRUE(header.loadBytes(filled.Part("word/header1.xml")));
  EXPECT_EQ(Paragraphs(header, "//w:p"), QStringList{"Kenmerk Jan"});
  TXmlDocument document = TXmlDocument::create();
  document.setPreserveWhiteSpace(true);
  ASSERT_TRUE(document.loadBytes(filled.Part("word/document.xml")));
  const QStringList paragraphs = Paragraphs(document);
  EXPECT_EQ(paragraphs.value(0), "Beste Jan,");
  EXPECT_TRUE(paragraphs.value(1).startsWith("Welkom in Dorpsstraat 1")) << paragraphs.value(1).toStdString();
  EXPECT_EQ(paragraphs.filter("Kind").join("|"), "Kind 0|Kind 1|Kind 2");
  EXPECT_EQ(Paragraphs(document, "//w:tc/w:p"), QStringList{"Piet; Marie; "});
  // Markup is stored as escaped text, so an escaped "<" that remains would mean a tag was not
  // handled.
  EXPECT_FALSE(filled.Part("word/document.xml").contains("&lt;"));

  // A second filled document beside it: runs, a false block and a line break.
  C.Add("regels", 40, QStringLiteral("eerste regel{qv:br/}tweede regel"));
  // Fill sets its own source and target, so the letter made before stays beside the new file.
  Fill(P(R("Geachte <var name=\"") + R("naam", "<w:b/>") + R("\"></var>,")) +
       P(R("<block switch=\"keuze\" value=\"nee\">geheim</block><var name=\"regels\"></var>")));
  const QStringList texts =
      TOfficeConverter::Convert({letter, Target()}, "txt:Text (encoded):UTF8", Dir.filePath("tekst"));
  ASSERT_EQ(texts.size(), 2);
  // The results come in the order of the files passed in: the letter first, then the document from
  // Fill.
  const QString lo = QString::fromUtf8(FileBytesOf(texts.at(0)));
  EXPECT_TRUE(lo.contains("Beste Jan,")) << lo.toStdString();
  EXPECT_TRUE(lo.contains("Welkom in Dorpsstraat 1")) << lo.toStdString();
  EXPECT_TRUE(lo.contains("Kind 2")) << lo.toStdString();
  EXPECT_TRUE(lo.contains("Piet; Marie;")) << lo.toStdString();
  EXPECT_FALSE(lo.contains("Niet tonen")) << lo.toStdString();
  const QString ours = QString::fromUtf8(FileBytesOf(texts.at(1)));
  EXPECT_TRUE(ours.contains("Geachte Jan,")) << ours.toStdString();
  // The break made two paragraphs, which the text export writes as two lines.
  EXPECT_TRUE(ours.contains("eerste regel\ntweede regel")) << ours.toStdString();
  EXPECT_FALSE(ours.contains("geheim")) << ours.toStdString();
}

}  // namespace
