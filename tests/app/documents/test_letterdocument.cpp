// The document layer on word-processing packages: text across runs,
// replacements that keep the formatting where the match starts, ranges over
// paragraphs, cells and rows, tables, inserted documents with their parts,
// and values XML forbids.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include "DocxTestFiles.h"
#include "TestSupport.h"
#include "qvxmllib.h"
#include "uDocxPackage.h"
#include "uLetterDocument.h"

using testsupport::Para;
using testsupport::WriteDocx;

namespace {

// The text is escaped so that "<bed" stays text and doesn't open an element, and xml:space keeps
// blanks at the ends of a run. Both values go into one arg call, so a percent sign in the text
// isn't taken for a place marker.
QString WRun(const QString& text, bool bold = false) {
  return QStringLiteral("<w:r>%1<w:t xml:space=\"preserve\">%2</w:t></w:r>")
      .arg(bold ? QStringLiteral("<w:rPr><w:b/></w:rPr>") : QString(), XmlEscape(text));
}
// Each cell holds exactly one paragraph, so in the document's text each cell shows up as its words
// followed by one carriage return.
QString Row(const QStringList& cells) {
  QString row = QStringLiteral("<w:tr>");
  for (const QString& c : cells) row += QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"2000\"/></w:tcPr>%1</w:tc>").arg(Para(c));
  return row + QStringLiteral("</w:tr>");
}
QString Table(const QList<QStringList>& rows) {
  QString t = QStringLiteral("<w:tbl><w:tblPr/><w:tblGrid><w:gridCol/><w:gridCol/></w:tblGrid>");
  for (const QStringList& r : rows) t += Row(r);
  return t + QStringLiteral("</w:tbl>");
}

class LetterDocumentTest : public ::testing::Test {
 protected:
  // An empty header makes a letter without one, which the HasHeader test relies on.
  QString Make(const QString& body, const QString& header = QString()) {
    const QString file = FDir.filePath(QStringLiteral("t%1.docx").arg(++FCount));
    WriteDocx(file, body, header);
    return file;
  }
  // Saved and opened again: what a reader of the file sees.
  QString Reopened(TLetterDocument& doc) {
    // Comparing this with the text of the open document shows that an edit left XML that can be
    // written and read back, and not only a correct state in memory.
    const QString file = FDir.filePath(QStringLiteral("out%1.docx").arg(++FCount));
    doc.Save(file);
    return TLetterDocument::Open(file)->Text();
  }
  // Gives the raw XML of the body, for what Text doesn't show: formatting, styles and the number
  // of rows.
  QByteArray MainPart(TLetterDocument& doc) {
    const QString file = FDir.filePath(QStringLiteral("part%1.docx").arg(++FCount));
    doc.Save(file);
    return TDocxPackage::FromFile(file).Part(QStringLiteral("word/document.xml"));
  }
  QTemporaryDir FDir;
  int FCount = 0;
};

TEST_F(LetterDocumentTest, TextCrossesRunsAndSkipsDeletionsProofingAndBookmarks) {
  // The tag <bedrijf.naam> is split over a bold and a plain run, with a proofing mark and a
  // bookmark between them. The deleted "weg" must not count as text, but the words in the
  // hyperlink must. A tab reads as \t, a line break as \v and a paragraph end as \r.
  auto doc = TLetterDocument::Open(Make(
      QStringLiteral("<w:p>%1<w:proofErr w:type=\"spellStart\"/><w:bookmarkStart w:id=\"0\" w:name=\"b\"/>%2"
                     "<w:bookmarkEnd w:id=\"0\"/><w:del><w:r><w:delText>weg</w:delText></w:r></w:del>"
                     "<w:hyperlink r:id=\"x\">%3</w:hyperlink><w:r><w:tab/><w:t>a</w:t><w:br/><w:t>b</w:t></w:r></w:p>%4")
          .arg(WRun(QStringLiteral("Geachte <bed"), true), WRun(QStringLiteral("rijf.naam>")), WRun(QStringLiteral(",")),
               Para(QStringLiteral("tweede")))));
  EXPECT_EQ(doc->Text(), QStringLiteral("Geachte <bedrijf.naam>,\ta\vb\rtweede\r"));

  // The value takes the bold of the run where the tag starts.
  ASSERT_TRUE(doc->ReplaceFirst(TLetterStory::Body, QStringLiteral("<BEDRIJF.NAAM>"), QStringLiteral("Cafe 't Hoekje")));
  EXPECT_EQ(doc->Text(), QStringLiteral("Geachte Cafe 't Hoekje,\ta\vb\rtweede\r"));
  const QString xml = QString::fromUtf8(MainPart(*doc));
  // The whole value has to sit in the bold run, together with "Geachte ". The check is on the XML
  // because the text would be the same if the value had gone into the plain run.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("<w:b/></w:rPr><w:t xml:space=\"preserve\">Geachte Cafe 't Hoekje</w:t>"))
                  .match(xml)
                  .hasMatch())
      << xml.toStdString();
  // A text that isn't found gives false and no fault.
  EXPECT_FALSE(doc->ReplaceFirst(TLetterStory::Body, QStringLiteral("<ontbreekt>"), QStringLiteral("x")));
}

TEST_F(LetterDocumentTest, LineFeedsBecomeParagraphsAndForbiddenCharactersAreLeftOut) {
  auto doc = TLetterDocument::Open(Make(Para(QStringLiteral("Adres: <adres> einde"))));
  // \n and \r\n both make one new paragraph, so the address becomes three. The vertical tab and
  // \x01 are not allowed in XML 1.0 and vanish, which joins "AB" and "Dorp".
  ASSERT_TRUE(doc->ReplaceFirst(TLetterStory::Body, QStringLiteral("<adres>"),
                                QStringLiteral("Straat 1\n1234 AB\vDorp\r\nNL\x01")));
  EXPECT_EQ(doc->Text(), QStringLiteral("Adres: Straat 1\r1234 ABDorp\rNL einde\r"));
  // The saved part still parses (a raw vertical tab would not).
  EXPECT_EQ(Reopened(*doc), doc->Text());
  EXPECT_EQ(TLetterDocument::XmlSafe(QStringLiteral("a\x0b\x1f\tb\uFFFE") + QChar(0xD800) + QStringLiteral("c")),
            QStringLiteral("a\tbc"));
}

TEST_F(LetterDocumentTest, HeaderIsAStoryOfItsOwn) {
  // The same tag stands in body and header, so a replacement in the wrong story shows in one of
  // the texts below.
  auto doc = TLetterDocument::Open(Make(Para(QStringLiteral("body <x>")), Para(QStringLiteral("Kop <x>"))));
  ASSERT_TRUE(doc->HasHeader());
  EXPECT_EQ(doc->HeaderText(), QStringLiteral("Kop <x>\r"));
  ASSERT_TRUE(doc->ReplaceFirst(TLetterStory::Header, QStringLiteral("<x>"), QStringLiteral("waarde")));
  EXPECT_EQ(doc->HeaderText(), QStringLiteral("Kop waarde\r"));
  EXPECT_EQ(doc->Text(), QStringLiteral("body <x>\r"));
  EXPECT_FALSE(TLetterDocument::Open(Make(Para(QStringLiteral("x"))))->HasHeader());
}

TEST_F(LetterDocumentTest, DeletingOverATableRemovesItAndJoinsTheEnds) {
  auto doc = TLetterDocument::Open(Make(Para(QStringLiteral("voor <if:x>blok")) +
                                        Table({{QStringLiteral("a"), QStringLiteral("b")}}) +
                                        Para(QStringLiteral("nog</if:x> na")) + Para(QStringLiteral("slot"))));
  const QString text = doc->Text();
  const int start = static_cast<int>(text.indexOf(QStringLiteral("<if:x>")));
  // The 7 is the length of "</if:x>", so the range includes the closing tag. Positions count
  // characters in Text, with one for each paragraph end.
  const int end = static_cast<int>(text.indexOf(QStringLiteral("</if:x>"))) + 7;
  // The range starts inside one paragraph, covers the whole table and ends inside another
  // paragraph. What remains of both, "voor " and " na", must become one paragraph, with both
  // blanks kept.
  doc->DeleteRange(start, end - start);
  EXPECT_EQ(doc->Text(), QStringLiteral("voor  na\rslot\r"));
  EXPECT_EQ(doc->TableCount(), 0);
  EXPECT_EQ(Reopened(*doc), doc->Text());
}

TEST_F(LetterDocumentTest, ARowCopiedAndPastedRepeatsTheRowAndAWholeRowDeletesAsRow) {
  auto doc = TLetterDocument::Open(Make(
      Table({{QStringLiteral("Naam"), QStringLiteral("Adres")}, {QStringLiteral("<l>n"), QStringLiteral("a</l>")}}) +
      Para(QStringLiteral("einde"))));
  const QString text = doc->Text();
  const int start = static_cast<int>(text.indexOf(QStringLiteral("<l>")));
  const int length = static_cast<int>(text.indexOf(QStringLiteral("</l>"))) + 4 - start;
  // The range runs from the first cell of the row into its last cell, which makes it a copy of the
  // row and not of loose text. The copy is taken before any replacement, so each paste brings the
  // original tag back.
  auto copy = doc->CopyRange(start, length);
  // Rows are filled from last to first. A paste lands in front of the earlier copies, so
  // ReplaceFirst finds the tag in the newest one; filling 3, 2, 1 leaves them in the order 1, 2,
  // 3.
  ASSERT_TRUE(doc->ReplaceFirst(TLetterStory::Body, QStringLiteral("<l>n"), QStringLiteral("3")));
  doc->PasteBefore(*copy);
  ASSERT_TRUE(doc->ReplaceFirst(TLetterStory::Body, QStringLiteral("<l>n"), QStringLiteral("2")));
  doc->PasteBefore(*copy);
  ASSERT_TRUE(doc->ReplaceFirst(TLetterStory::Body, QStringLiteral("<l>n"), QStringLiteral("1")));
  EXPECT_EQ(doc->Text(), QStringLiteral("Naam\rAdres\r1\ra</l>\r2\ra</l>\r3\ra</l>\reinde\r"));
  EXPECT_EQ(doc->TableCount(), 1);
  const QByteArray xml = MainPart(*doc);
  // Counts "<w:tr>" and "<w:tr " apart, so that elements such as w:trPr don't count as rows. Four
  // is the heading row plus the three copies.
  EXPECT_EQ(xml.count("<w:tr>") + xml.count("<w:tr "), 4);

  // The whole last row as a range: the row goes, not only its text.
  const QString now = doc->Text();
  const int row = static_cast<int>(now.lastIndexOf(QStringLiteral("3\r")));
  // The range is the seven characters "3\ra</l>", without the end mark of the last cell. Covering
  // all the text of the row is enough to remove the row itself.
  doc->DeleteRange(row, static_cast<int>(now.indexOf(QStringLiteral("einde"))) - 1 - row);
  EXPECT_EQ(doc->Text(), QStringLiteral("Naam\rAdres\r1\ra</l>\r2\ra</l>\reinde\r"));
}

TEST_F(LetterDocumentTest, AnInlineRangeRepeatsWithinItsParagraph) {
  // The range starts in a plain run and ends in a bold one, so copying has to split both runs.
  auto doc = TLetterDocument::Open(Make(QStringLiteral("<w:p>%1%2</w:p>")
                                            .arg(WRun(QStringLiteral("Namen: <l>")), WRun(QStringLiteral("x, </l> klaar"), true))));
  const QString text = doc->Text();
  const int start = static_cast<int>(text.indexOf(QStringLiteral("<l>")));
  auto copy = doc->CopyRange(start, static_cast<int>(text.indexOf(QStringLiteral("</l>"))) + 4 - start);
  // The x is filled in after the copy is made, and the pasted text must still hold an x. That
  // shows that the copy stands apart from the document.
  ASSERT_TRUE(doc->ReplaceFirst(TLetterStory::Body, QStringLiteral("x"), QStringLiteral("B")));
  doc->PasteBefore(*copy);
  ASSERT_TRUE(doc->ReplaceFirst(TLetterStory::Body, QStringLiteral("x"), QStringLiteral("A")));
  EXPECT_EQ(doc->Text(), QStringLiteral("Namen: <l>A, </l><l>B, </l> klaar\r"));
  EXPECT_EQ(Reopened(*doc), doc->Text());
}

TEST_F(LetterDocumentTest, ARangeOverParagraphsPastesAsWordPastesText) {
  // The ends lie inside their paragraphs: the copy's first paragraph ends
  // the paragraph it is pasted into, with the mark (and style) of the
  // copied first paragraph, and its last piece joins what follows.
  auto styled = [](const QString& style, const QString& text) {
    return QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"%1\"/></w:pPr>%2</w:p>").arg(style, WRun(text));
  };
  auto doc = TLetterDocument::Open(Make(styled(QStringLiteral("Kop"), QStringLiteral("voor <l>een")) +
                                        Para(QStringLiteral("midden")) + styled(QStringLiteral("Slot"), QStringLiteral("twee</l> na"))));
  const QString text = doc->Text();
  const int start = static_cast<int>(text.indexOf(QStringLiteral("<l>")));
  auto copy = doc->CopyRange(start, static_cast<int>(text.indexOf(QStringLiteral("</l>"))) + 4 - start);
  EXPECT_EQ(doc->Text(), text) << "copying changes nothing";
  doc->PasteBefore(*copy);
  // After one paste the first "een" is the one in the pasted copy. Marking it in capitals shows
  // where the second paste lands: in front, so the marked copy ends up in the middle.
  ASSERT_TRUE(doc->ReplaceFirst(TLetterStory::Body, QStringLiteral("een"), QStringLiteral("EEN")));
  doc->PasteBefore(*copy);
  EXPECT_EQ(doc->Text(), QStringLiteral("voor <l>een\rmidden\rtwee</l><l>EEN\rmidden\rtwee</l><l>een\rmidden\rtwee</l> na\r"));
  EXPECT_EQ(Reopened(*doc), doc->Text());
  const QString xml = QString::fromUtf8(MainPart(*doc));
  QStringList styles;
  // Lists the style of each paragraph in order, with "-" for none. The pattern asks for "<w:p>"
  // with its closing bracket, so w:pPr isn't taken for a paragraph.
  for (const auto& m : QRegularExpression(QStringLiteral("<w:p>(?:<w:pPr><w:pStyle w:val=\"(\\w+)\"/></w:pPr>)?")).globalMatch(xml))
    styles << (m.captured(1).isEmpty() ? QStringLiteral("-") : m.captured(1));
  // Two pastes add four paragraphs to the three there were. The joined paragraphs "twee</l><l>..."
  // have the style Kop, since their end mark comes from the copy's first paragraph. Slot stays
  // with the last paragraph, which keeps its own mark.
  EXPECT_EQ(styles, (QStringList{QStringLiteral("Kop"), QStringLiteral("-"), QStringLiteral("Kop"), QStringLiteral("-"),
                                 QStringLiteral("Kop"), QStringLiteral("-"), QStringLiteral("Slot")}))
      << xml.toStdString();
}

TEST_F(LetterDocumentTest, TablesAreCountedAndDeletedInDocumentOrder) {
  auto doc = TLetterDocument::Open(Make(Table({{QStringLiteral("een")}}) + Para(QStringLiteral("-")) +
                                        Table({{QStringLiteral("twee")}}) + Para(QStringLiteral("-")) +
                                        Table({{QStringLiteral("drie")}}) + Para(QStringLiteral("."))));
  EXPECT_EQ(doc->TableCount(), 3);
  // Tables are numbered from 1, so 2 is "twee". After that two are left, which is why asking for
  // table 3 below is a fault.
  doc->DeleteTable(2);
  EXPECT_EQ(doc->Text(), QStringLiteral("een\r-\r-\rdrie\r.\r"));
  EXPECT_THROW(doc->DeleteTable(3), ELetterDocument);
}

TEST_F(LetterDocumentTest, AnInsertedDocumentBringsItsImageStyleAndNumberingUnderFreeNames) {
  testsupport::TDocxFixture part;
  part.BodyXml =
      QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"Kop\"/><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/>"
                     "</w:numPr></w:pPr><w:r><w:t>Ingevoegd</w:t></w:r><w:r><w:drawing><wp:inline><wp:docPr id=\"1\" "
                     "name=\"p\"/><a:graphic><a:graphicData><pic:pic><pic:blipFill><a:blip r:embed=\"rIdImg\"/>"
                     "</pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>");
  // The drawing in the body names its image only by this id, so a copied drawing needs a
  // relationship in the letter that leads to the copied image.
  part.DocumentRels = QStringLiteral(
      "<Relationship Id=\"rIdImg\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
      "Target=\"media/image1.png\"/>");
  // The paragraph uses only Kop, and Kop is based on Basis. The second style must come along even
  // though no text names it.
  part.StylesXml = QStringLiteral("<w:styles %1><w:style w:type=\"paragraph\" w:styleId=\"Kop\"><w:name w:val=\"Kop\"/>"
                                  "<w:basedOn w:val=\"Basis\"/></w:style><w:style w:type=\"paragraph\" "
                                  "w:styleId=\"Basis\"><w:name w:val=\"Basis\"/></w:style></w:styles>")
                       .arg(testsupport::DocxNamespaces());
  // Numbering goes in two steps: the paragraph names num 1, and that points at abstractNum 0 with
  // the bullet. Both have to arrive for the list to keep its look.
  part.NumberingXml = QStringLiteral("<w:numbering %1><w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\">"
                                     "<w:numFmt w:val=\"bullet\"/></w:lvl></w:abstractNum><w:num w:numId=\"1\">"
                                     "<w:abstractNumId w:val=\"0\"/></w:num></w:numbering>")
                          .arg(testsupport::DocxNamespaces());
  part.ExtraParts.append({QStringLiteral("word/media/image1.png"), QByteArray("PNGDATA")});
  const QString inserted = FDir.filePath(QStringLiteral("header.docx"));
  WriteDocx(inserted, part);

  testsupport::TDocxFixture letter;
  // The letter clashes with the inserted document on purpose: a drawing with docPr id 1, and an
  // image under the same part name with other bytes.
  letter.BodyXml = Para(QStringLiteral("Begin HIER eind")) +
                   QStringLiteral("<w:p><w:r><w:drawing><wp:inline><wp:docPr id=\"1\" name=\"q\"/></wp:inline>"
                                  "</w:drawing></w:r></w:p>");
  letter.ExtraParts.append({QStringLiteral("word/media/image1.png"), QByteArray("ANDERS")});
  const QString letterFile = FDir.filePath(QStringLiteral("brief.docx"));
  WriteDocx(letterFile, letter);

  auto doc = TLetterDocument::Open(letterFile);
  // The position lies in the middle of a paragraph, so that paragraph is split around the inserted
  // one. The last \r in the expected text is the paragraph with the drawing, which has no text of
  // its own.
  doc->InsertFile(static_cast<int>(doc->Text().indexOf(QStringLiteral("HIER"))), inserted);
  EXPECT_EQ(doc->Text(), QStringLiteral("Begin \rIngevoegd\rHIER eind\r\r"));
  const QString out = FDir.filePath(QStringLiteral("uit.docx"));
  doc->Save(out);
  const TDocxPackage p = TDocxPackage::FromFile(out);
  // The letter's own image keeps its name and bytes, and the inserted one moves to the next free
  // name. Had the name been reused, one of the two pictures would have replaced the other.
  EXPECT_EQ(p.Part(QStringLiteral("word/media/image1.png")), QByteArray("ANDERS"));
  EXPECT_EQ(p.Part(QStringLiteral("word/media/image2.png")), QByteArray("PNGDATA"));
  const QString rels = QString::fromUtf8(p.Part(QStringLiteral("word/_rels/document.xml.rels")));
  EXPECT_TRUE(rels.contains(QStringLiteral("Target=\"media/image2.png\""))) << rels.toStdString();
  const QString main = QString::fromUtf8(p.Part(QStringLiteral("word/document.xml")));
  // The id from the inserted package may not stay in the body, because it means nothing among the
  // letter's own relationships.
  EXPECT_FALSE(main.contains(QStringLiteral("rIdImg")));
  EXPECT_TRUE(main.contains(QStringLiteral("id=\"2\""))) << "docPr ids stay unique";
  const QString styles = QString::fromUtf8(p.Part(QStringLiteral("word/styles.xml")));
  EXPECT_TRUE(styles.contains(QStringLiteral("w:styleId=\"Kop\"")) && styles.contains(QStringLiteral("w:styleId=\"Basis\"")));
  const QString numbering = QString::fromUtf8(p.Part(QStringLiteral("word/numbering.xml")));
  EXPECT_TRUE(numbering.contains(QStringLiteral("w:numFmt w:val=\"bullet\""))) << numbering.toStdString();
  // A part that is new to the package also needs its content type registered, or a reader can't
  // tell what it is.
  EXPECT_TRUE(p.ContentType(QStringLiteral("word/numbering.xml")).endsWith(QStringLiteral("numbering+xml")));
}

TEST_F(LetterDocumentTest, AnInsertedDocumentIsCutJoinedAndRepeatedLikeTheLettersOwnText) {
  // Paragraphs of another package, joined after a cut and copied, then
  // joined again: nothing may keep using what went with a removed paragraph.
  const QString inserted = FDir.filePath(QStringLiteral("deel.docx"));
  WriteDocx(inserted, Para(QStringLiteral("een <x>weg")) + Para(QStringLiteral("ook weg</x> twee <l>a")) +
                          Para(QStringLiteral("b</l> drie")));
  auto doc = TLetterDocument::Open(Make(Para(QStringLiteral("Kop")) + Para(QStringLiteral("HIER"))));
  // The position is the very start of the paragraph HIER, so no empty paragraph is left before the
  // inserted text.
  doc->InsertFile(static_cast<int>(doc->Text().indexOf(QStringLiteral("HIER"))), inserted);
  QString text = doc->Text();
  const int x = static_cast<int>(text.indexOf(QStringLiteral("<x>")));
  doc->DeleteRange(x, static_cast<int>(text.indexOf(QStringLiteral("</x>"))) + 4 - x);
  // The text is read again after each change, because positions found before a cut or paste no
  // longer fit.
  text = doc->Text();
  const int l = static_cast<int>(text.indexOf(QStringLiteral("<l>")));
  auto copy = doc->CopyRange(l, static_cast<int>(text.indexOf(QStringLiteral("</l>"))) + 4 - l);
  doc->PasteBefore(*copy);
  text = doc->Text();
  const int cut = static_cast<int>(text.indexOf(QStringLiteral("a\rb")));
  // Cuts the three characters "a", paragraph end and "b" from the first copy, so its tags end up
  // in one paragraph as "<l></l>". The second copy keeps its two paragraphs.
  doc->DeleteRange(cut, 3);
  EXPECT_EQ(doc->Text(), QStringLiteral("Kop\reen  twee <l></l><l>a\rb</l> drie\rHIER\r"));
  EXPECT_EQ(Reopened(*doc), doc->Text());
}

TEST_F(LetterDocumentTest, AnInsertedChartBringsThePartsItUsesItself) {
  const QString relBase = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
  // Makes a document whose body refers to a chart, which in turn refers to a workbook through
  // relationships of its own. The letter and the inserted document use the same part names and
  // differ only in the workbook's bytes, which tell whose is whose.
  auto chartFixture = [&](const QString& body, const QByteArray& workbook) {
    testsupport::TDocxFixture f;
    f.BodyXml = body;
    f.DocumentRels = QStringLiteral("<Relationship Id=\"rIdC\" Type=\"%1chart\" Target=\"charts/chart1.xml\"/>").arg(relBase);
    f.ExtraParts.append({QStringLiteral("word/charts/chart1.xml"), QByteArray("<c:chartSpace/>")});
    f.ExtraParts.append({QStringLiteral("word/charts/_rels/chart1.xml.rels"),
                         QStringLiteral("<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
                                        "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"%1package\" "
                                        "Target=\"../embeddings/Werkblad.xlsx\"/></Relationships>")
                             .arg(relBase)
                             .toUtf8()});
    f.ExtraParts.append({QStringLiteral("word/embeddings/Werkblad.xlsx"), workbook});
    return f;
  };
  const QString chartRun = QStringLiteral("<w:p><w:r><w:drawing><wp:inline><wp:docPr id=\"1\" name=\"g\"/><a:graphic>"
                                          "<a:graphicData><c:chart xmlns:c=\"http://schemas.openxmlformats.org/"
                                          "drawingml/2006/chart\" r:id=\"rIdC\"/></a:graphicData></a:graphic></wp:inline>"
                                          "</w:drawing></w:r></w:p>");
  const QString inserted = FDir.filePath(QStringLiteral("grafiek.docx"));
  WriteDocx(inserted, chartFixture(chartRun, QByteArray("NIEUW")));
  const QString letterFile = FDir.filePath(QStringLiteral("brief.docx"));
  WriteDocx(letterFile, chartFixture(Para(QStringLiteral("Hier")) + chartRun, QByteArray("EIGEN")));

  auto doc = TLetterDocument::Open(letterFile);
  doc->InsertFile(0, inserted);
  const QString out = FDir.filePath(QStringLiteral("uit.docx"));
  doc->Save(out);
  const TDocxPackage p = TDocxPackage::FromFile(out);
  // The letter's workbook must keep its name and content; the inserted one has to find another
  // name.
  EXPECT_EQ(p.Part(QStringLiteral("word/embeddings/Werkblad.xlsx")), QByteArray("EIGEN"));
  const QString chartRels = QString::fromUtf8(p.Part(QStringLiteral("word/charts/_rels/chart2.xml.rels")));
  ASSERT_FALSE(chartRels.isEmpty()) << p.PartNames().join(QLatin1Char(' ')).toStdString();
  // The new name of the workbook is not laid down. The test follows the link of the copied chart
  // instead, and a target is relative to the part that holds it, so "../embeddings/..." is
  // resolved from word/charts.
  const QString target = QRegularExpression(QStringLiteral("Target=\"([^\"]+)\"")).match(chartRels).captured(1);
  EXPECT_EQ(p.Part(TDocxPackage::ResolveTarget(QStringLiteral("word/charts/chart2.xml"), target)), QByteArray("NIEUW"));
  EXPECT_EQ(p.Part(QStringLiteral("word/charts/chart2.xml")), QByteArray("<c:chartSpace/>"));
}

TEST_F(LetterDocumentTest, AHostilePartIsRefusedAndALargeTextIsRead) {
  const QString file = Make(Para(QStringLiteral("gewoon")));
  TDocxPackage package = TDocxPackage::FromFile(file);
  const QByteArray main = package.Part(QStringLiteral("word/document.xml"));
  // A DOCTYPE has to stand before the root element, so this is the place to insert it. The check
  // that it is past 0 also catches a search that found nothing, which gives -1.
  const qsizetype root = main.indexOf("<w:document");
  ASSERT_GT(root, 0);
  // Small enough to stay harmless should the DTD ever be read.
  QByteArray laughs = "<!DOCTYPE w:document [<!ENTITY l0 \"lol\">";
  // Each entity repeats the previous one ten times, so &l5; would grow to 100,000 times "lol", or
  // 300,000 characters.
  for (int i = 1; i <= 5; ++i)
    laughs += "<!ENTITY l" + QByteArray::number(i) + " \"" +
              QByteArray("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
  laughs += "]>";
  struct TCase {
    const char* Name;
    QByteArray Part;
  };
  // Each case works on a fresh copy of the main part. The first two add a DTD and put an entity in
  // the text; the third is well-formed, and is refused for its depth alone.
  const QList<TCase> cases = {
      {"entity expansion", QByteArray(main).insert(root, laughs).replace("gewoon", "&l5;")},
      {"external entity",
       QByteArray(main).insert(root, "<!DOCTYPE w:document [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>")
           .replace("gewoon", "&x;")},
      {"100,000-deep nesting",
       QByteArray(main).replace("<w:body>", "<w:body>" + QByteArray("<w:p>").repeated(100000))
           .replace("</w:body>", QByteArray("</w:p>").repeated(100000) + "</w:body>")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    package.SetPart(QStringLiteral("word/document.xml"), c.Part);
    package.SaveToFile(file);
    // Both opening and reading the text are inside the try, so the refusal may come at either
    // point. It has to be the same Dutch message that names the part, whatever the cause.
    try {
      TLetterDocument::Open(file)->Text();
      ADD_FAILURE() << "opened";
    } catch (const ELetterDocument& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Het documentdeel word/document.xml is geen geldige XML"));
    }
  }
  // A text over 10 MB is a part like any other.
  const QString big(11 * 1000 * 1000, QLatin1Char('g'));
  package.SetPart(QStringLiteral("word/document.xml"), QByteArray(main).replace("gewoon", big.toUtf8()));
  package.SaveToFile(file);
  // The one extra character is the end mark of the paragraph.
  EXPECT_EQ(TLetterDocument::Open(file)->Text().size(), big.size() + 1);
}

// A plain-text letter that cannot be saved says why in Dutch, with what to
// do, and keeps the letter as it was: a full disk (seen only once the last
// bytes go out) and a read-only folder.
TEST_F(LetterDocumentTest, APlainTextLetterThatCannotBeSavedSaysWhyAndStaysAsItWas) {
  const QString vol = FDir.filePath(QStringLiteral("vol"));
  const QString alleenLezen = FDir.filePath(QStringLiteral("alleen-lezen"));
  for (const QString& map : {vol, alleenLezen}) ASSERT_TRUE(QDir().mkpath(map));
  // Mounts a small disk of its own on each directory, so that filling one or making it read-only
  // leaves FDir itself usable.
  testsupport::TSmallDisk volle(vol);
  testsupport::TSmallDisk gelezen(alleenLezen);
  if (!volle.Mounted() || !gelezen.Mounted()) GTEST_SKIP() << "no small tmpfs can be mounted here (needs root)";
  // The letters are written first, while both disks still accept a write.
  for (const QString& map : {vol, alleenLezen}) {
    QFile f(map + QStringLiteral("/brief.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("Beste <naam>,\r\n") > 0);
  }
  // From here on the first disk has no free space, and the next line makes the second read-only.
  // Opening a letter still works on both, as that only reads.
  volle.FillLeaving(0);
  ASSERT_TRUE(gelezen.ReadOnly());
  const QList<std::pair<QString, QString>> gevallen{
      {vol, QStringLiteral("de schijf is vol. Maak ruimte vrij in de map %1 en probeer het opnieuw.")},
      {alleenLezen, QStringLiteral("de map %1 kan alleen gelezen worden. Vraag de beheerder de map beschrijfbaar te "
                                   "maken en probeer het opnieuw.")}};
  for (const auto& [map, reden] : gevallen) {
    SCOPED_TRACE(map.toStdString());
    const QString file = map + QStringLiteral("/brief.txt");
    auto doc = TLetterDocument::Open(file);
    // More than the page the letter held, and than what a write keeps back.
    ASSERT_TRUE(doc->ReplaceFirst(TLetterStory::Body, QStringLiteral("<naam>"), QString(5000, QLatin1Char('J'))));
    // Saving must end in a fault whose text names the file, the cause and the directory to act on.
    try {
      doc->Save(file);
      ADD_FAILURE() << "saved";
    } catch (const ELetterDocument& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Kan document '%1' niet opslaan: %2").arg(file, QString(reden).arg(map)));
    }
    // The old letter must still be there in full, so a failed save may not have cut it short or
    // written part of the new text.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Beste <naam>,\r\n"));
    // Nothing else may remain in the directory, such as a half-written helper file.
    EXPECT_EQ(QDir(map).entryList(QDir::Files), QStringList(QStringLiteral("brief.txt")));
  }
}

TEST_F(LetterDocumentTest, PlainTextKeepsItsLineEndsAndEncoding) {
  const QString file = FDir.filePath(QStringLiteral("brief.txt"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The byte E9 is é in a single-byte Western encoding and is not valid UTF-8 at this spot. The
  // file has to be read as such, and the same byte must come back on saving.
  f.write("Beste <naam>,\r\ncaf\xE9\r\n");
  f.close();
  auto doc = TLetterDocument::Open(file);
  EXPECT_EQ(doc->Text(), QStringLiteral("Beste <naam>,\rcafé\r"));
  // The line feed in the value becomes a paragraph end in the document and is written as \r\n,
  // like the line ends the file already had.
  ASSERT_TRUE(doc->ReplaceFirst(TLetterStory::Body, QStringLiteral("<NAAM>"), QStringLiteral("Jan\nPiet")));
  doc->Save(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("Beste Jan\r\nPiet,\r\ncaf\xE9\r\n"));
}

}  // namespace
