// Blocks, directives, loops and tags of the in-process route, on plain-text
// letters: what stays, what goes, and that every unbounded case ends the
// run with a fault.
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "AppDbTest.h"
#include "DocxTestFiles.h"
#include "uPapaTekstProd.h"

namespace {

// Lets a test decide which conditions hold by putting their names in Holds, so no condition is
// worked out from data. GenerateDocument does nothing, because the tests call the separate steps
// themselves.
class TTestProd : public TPapaTekstProd {
 public:
  void GenerateDocument(const QString&) override {}
  bool IsConditionTrue(const QString& Name) override { return Holds.contains(Name); }
  QSet<QString> Holds;
};

class BlocksTest : public AppDbTest {
 protected:
  void SetUp() override {
    AppDbTest::SetUp();
    // Directives look for their files in this directory, so a test has to put header.docx and the
    // like in FDir.
    FProd.SetBronDirectory(FDir.path());
  }
  // A plain-text letter with the text, opened as the route's document.
  void Letter(const QString& text) {
    // Each letter gets a new number, so a test can open several letters without one overwriting
    // another.
    const QString file = FDir.filePath(QStringLiteral("brief%1.txt").arg(++FCount));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
    // Closing writes out the buffered bytes; Open reads the file from disk straight after.
    f.close();
    FProd.SetDocument(TLetterDocument::Open(file));
  }
  // A word-processing letter with the body XML.
  void DocxLetter(const QString& body) {
    const QString file = FDir.filePath(QStringLiteral("brief%1.docx").arg(++FCount));
    testsupport::WriteDocx(file, body);
    FProd.SetDocument(TLetterDocument::Open(file));
  }
  // The document's text ends each paragraph with a carriage return, the last one too. Dropping
  // that final mark and turning the others into line feeds lets the tests write "a\nb" for two
  // paragraphs.
  QString Text() { return FProd.Document()->Text().chopped(1).replace(QLatin1Char('\r'), QLatin1Char('\n')); }
  // Gives the message of the fault, or a fixed text when the run ends normally. That text matches
  // none of the expected messages, so a fault that fails to appear makes the comparison fail.
  QString Fault(const std::function<void()>& run) {
    try {
      run();
    } catch (const Exception& e) {
      return e.Message();
    }
    return QStringLiteral("(geen fout)");
  }
  void Group(const QString& xml) {
    FXml = TXmlDocument::create();
    FXml.loadXML(xml);
    FProd.SetXMLInfo(FXml.selectSingleNode(QStringLiteral("//prints")));
  }

  QTemporaryDir FDir;
  TTestProd FProd;
  TXmlDocument FXml;
  int FCount = 0;
};

TEST_F(BlocksTest, ConditionalBlocksStayOrGo) {
  struct TCase {
    const char* Letter;
    QStringList Holds;
    const char* Result;
  };
  // A block whose condition holds keeps its tags; only failed blocks are cut, with everything
  // between the tags. Tag names match whatever their case, a block may run over a line end, and
  // two blocks of the same name both go. The blanks around a cut block stay, hence the two in "a
  // c".
  const TCase cases[] = {
      {"a <if:signaal>b</if:signaal> c", {"signaal"}, "a <if:signaal>b</if:signaal> c"},
      {"a <if:signaal>b</if:signaal> c", {}, "a  c"},
      {"a <IF:Signaal>b\nregel</if:SIGNAAL> c", {}, "a  c"},
      {"<if:x>1</if:x><if:y>2</if:y><if:x>3</if:x>", {"y"}, "<if:y>2</if:y>"},
      {"kort", {}, "kort"},
  };
  for (const TCase& c : cases) {
    Letter(QString::fromUtf8(c.Letter));
    // All cases share one FProd, so conditions of the previous case have to go first.
    FProd.Holds.clear();
    for (const QString& h : c.Holds) FProd.Holds.insert(h);
    FProd.ProcessIfTags();
    EXPECT_EQ(Text(), QString::fromUtf8(c.Result)) << c.Letter;
  }
}

TEST_F(BlocksTest, UnboundedCasesEndTheRunWithAFault) {
  struct TCase {
    const char* Letter;
    std::function<void(TTestProd&)> Run;
    const char* Fault;
  };
  // Holds stays empty in this test, so every condition fails and the blocks are up for deletion.
  // That is when a table marker's number is needed: without </is:table> the rest of the text is
  // taken for the number, and "twee" isn't a number either. The fifth case shows that a marker
  // outside any block must have a number as well.
  const TCase cases[] = {
      {"a </if:x> b", [](TTestProd& p) { p.ProcessIfTags(); },
       "Error in TfrmTekstProduktie.DeleteInvalidPiece: starttag 'x' niet gevonden"},
      // A blank ends the attempt at a start tag, so the block has none.
      {"a <if:x y>b</if:x> c", [](TTestProd& p) { p.ProcessIfTags(); },
       "Error in TfrmTekstProduktie.DeleteInvalidPiece: starttag 'x' niet gevonden"},
      {"<if:x><is:table>2 tekst</if:x>", [](TTestProd& p) { p.ProcessIfTags(); },
       "Kan in Word-document het cijfer in <if:table>XX</if:table> niet vinden (2 tekst</if:x>)"},
      {"<if:x><is:table>twee</is:table></if:x>", [](TTestProd& p) { p.ProcessIfTags(); },
       "Kan in Word-document het cijfer in <if:table>XX</if:table> niet vinden (twee)"},
      {"<is:table>geen</is:table> x", [](TTestProd& p) { p.ProcessIfTags(); }, "Tabelmarkering zonder nummer"},
      {"<loop://rijen><loop:rijen/naam> en verder", [](TTestProd& p) { p.ProcessLoop(); }, "Lus zonder sluittag"},
  };
  for (const TCase& c : cases) {
    Letter(QString::fromUtf8(c.Letter));
    // Only the start of the message is compared, so a fault may add details after it.
    EXPECT_TRUE(Fault([&] { c.Run(FProd); }).startsWith(QString::fromUtf8(c.Fault))) << c.Letter;
  }
}

TEST_F(BlocksTest, LoopsRepeatPerRowInOrderWithDatesAndSquares) {
  // A value may be a child element or an attribute, as with naam="Twee". The datum 45366 is a day
  // number counted from 30 December 1899 and must come out as 15-03-2024, and "m*" must become m².
  // The third row has no datum or verandering, so those tags give nothing.
  Group(QStringLiteral("<prints><rijen><rij><naam>Een</naam><datum>45366</datum></rij>"
                       "<rij naam=\"Twee\"><verandering>10 m*</verandering></rij><rij><naam>Drie</naam></rij></rijen>"
                       "<leeg/></prints>"));
  Letter(QStringLiteral("Lijst:\n<loop://rijen>- <loop:rijen/naam> <loop:rijen/datum><loop:rijen/verandering>\n"
                        "</loop://rijen>Slot <loop://leeg>weg <loop:leeg/x></loop://leeg>en <loop://ontbreekt>ook weg"
                        "</loop://ontbreekt>klaar"));
  // Each call handles one loop and returns false once none is left. The loops over an empty
  // element and over an element that isn't there are counted too, and their content is removed,
  // which makes three.
  int loops = 0;
  while (FProd.ProcessLoop()) ++loops;
  EXPECT_EQ(loops, 3);
  EXPECT_EQ(Text(), QStringLiteral("Lijst:\n- Een 15-03-2024\n- Twee 10 m\u00B2\n- Drie \nSlot en klaar"));
}

TEST_F(BlocksTest, AFailedBlockWithATableMarkerRemovesThatTableAndRenumbersTheLaterMarkers) {
  using testsupport::Para;
  auto table = [](const QString& cell) {
    return QStringLiteral("<w:tbl><w:tblPr/><w:tblGrid><w:gridCol/></w:tblGrid><w:tr><w:tc>%1</w:tc></w:tr></w:tbl>").arg(Para(cell));
  };
  // The failed block starts in one paragraph, runs over table 2 and ends in a later paragraph.
  // Once that table is gone "drie" is the second table, so the marker with number 3 has to follow.
  // The markers themselves are gone from the final text and leave empty paragraphs.
  DocxLetter(Para(QStringLiteral("<is:table>1</is:table>")) + table(QStringLiteral("een")) +
             Para(QStringLiteral("<if:weg>uitleg <is:table>2</is:table>")) + table(QStringLiteral("twee")) +
             Para(QStringLiteral("</if:weg>na")) + Para(QStringLiteral("<is:table>3</is:table>")) + table(QStringLiteral("drie")));
  FProd.ProcessIfTags();
  EXPECT_EQ(Text(), QStringLiteral("\neen\nna\n\ndrie"));
  EXPECT_EQ(FProd.Document()->TableCount(), 2);
}

TEST_F(BlocksTest, LoopsOverATableRowAndOverParagraphsOfAPackage) {
  using testsupport::Para;
  Group(QStringLiteral("<prints><rijen><rij><naam>Een</naam><plaats>A</plaats></rij><rij><naam>Twee</naam><plaats>B</plaats>"
                       "</rij><rij><naam>Drie</naam><plaats>C</plaats></rij></rijen><namen><n><x>Een</x></n><n><x>Twee</x></n></namen></prints>"));
  const QString row = QStringLiteral("<w:tr><w:tc>%1</w:tc><w:tc>%2</w:tc></w:tr>");
  // The first loop opens in the first cell of a row and closes in its last cell, so the whole row
  // is repeated and the heading row stays single. The second loop closes at the start of the next
  // paragraph, so each pass includes a paragraph end and "klaar" lands on a line of its own.
  DocxLetter(QStringLiteral("<w:tbl><w:tblPr/><w:tblGrid><w:gridCol/><w:gridCol/></w:tblGrid>") +
             row.arg(Para(QStringLiteral("Naam")), Para(QStringLiteral("Plaats"))) +
             row.arg(Para(QStringLiteral("<loop://rijen><loop:rijen/naam>")), Para(QStringLiteral("<loop:rijen/plaats></loop://rijen>"))) +
             QStringLiteral("</w:tbl>") + Para(QStringLiteral("Namen: <loop://namen><loop:namen/x>,")) +
             Para(QStringLiteral("</loop://namen>klaar")));
  while (FProd.ProcessLoop()) {
  }
  EXPECT_EQ(Text(), QStringLiteral("Naam\nPlaats\nEen\nA\nTwee\nB\nDrie\nC\nNamen: Een,\nTwee,\nklaar"));
  // Still one table: the copied rows have to join the existing one.
  EXPECT_EQ(FProd.Document()->TableCount(), 1);
}

TEST_F(BlocksTest, DirectivesOnlyAmongTheFirstSevenAndLastElevenWords) {
  // The file is closed when f goes out of scope, so its text is on disk before a letter asks for
  // it.
  auto write = [&](const QString& name, const QString& text) {
    QFile f(FDir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
  };
  testsupport::WriteDocx(FDir.filePath(QStringLiteral("header.docx")), testsupport::Para(QStringLiteral("KOP")));
  testsupport::WriteDocx(FDir.filePath(QStringLiteral("bijlage.docx")), testsupport::Para(QStringLiteral("BIJLAGE")));
  write(QStringLiteral("unused.txt"), QString());
  // The <header> in here is a decoy. With a <header> in front of it, it is word 14, and eleven
  // words follow it, which makes it the twelfth from the end, just outside both ranges.
  const QString middle = QStringLiteral(" een twee drie vier vijf zes zeven acht negen tien elf twaalf <header> "
                                        "dertien veertien vijftien zestien zeventien achttien negentien twintig "
                                        "eenentwintig tweeentwintig drieentwintig");

  // Without the setting the directive names the .doc, which is not there.
  Letter(QStringLiteral("<header>") + middle);
  EXPECT_TRUE(Fault([&] { FProd.ProcessDirectives(); }).contains(FDir.filePath(QStringLiteral("header.doc"))));

  // From here on the directives look for .docx, the only form in which the two files were written.
  SetSetting(QStringLiteral("gebruik_van_docx_extensie"), QStringLiteral("ja"));
  Letter(QStringLiteral("<header>") + middle + QStringLiteral(" <import:bijlage>"));
  FProd.ProcessDirectives();
  // Both outer directives are replaced and the one in the middle stays as text. An inserted
  // document brings its own paragraph end, hence the line feed after KOP and BIJLAGE.
  EXPECT_EQ(Text(), QStringLiteral("KOP\n") + middle + QStringLiteral(" BIJLAGE\n"));

  // Fewer than nine words.
  Letter(QStringLiteral("<header> kort"));
  FProd.ProcessDirectives();
  EXPECT_EQ(Text(), QStringLiteral("KOP\n kort"));
  // A letter of one word that is only an opening mark must pass through unchanged.
  Letter(QStringLiteral("<"));
  FProd.ProcessDirectives();
  EXPECT_EQ(Text(), QStringLiteral("<"));
}

TEST_F(BlocksTest, CollectTagsFollowsTheMarkRules) {
  // A "<" starts a tag anew, a blank cancels it, and after a ">" the start
  // stays marked.
  const auto tags = FProd.CollectTags(QStringLiteral("<lt>x> <a <b.c> <if:x>d e> <<gt>"));
  // Traced: "<lt>" gives lt, and as the start stays marked "x>" gives lt>x as well. The blank
  // drops "<a", and "<b.c>" counts. After if:x the blank in "d e" cancels the start, so no longer
  // tag follows. In "<<gt>" the second mark starts anew and gives gt.
  QStringList names, values;
  for (const auto& t : tags) {
    names << t.first;
    values << t.second;
  }
  EXPECT_EQ(names, (QStringList{QStringLiteral("lt"), QStringLiteral("lt>x"), QStringLiteral("b.c"),
                                QStringLiteral("if:x"), QStringLiteral("gt")}));
  // The tags lt and gt already have their values, the angle brackets themselves, at the time of
  // collecting. The others start empty.
  EXPECT_EQ(values[0], QStringLiteral("<"));
  EXPECT_EQ(values[3], QString());
  EXPECT_EQ(values[4], QStringLiteral(">"));
}

}  // namespace
