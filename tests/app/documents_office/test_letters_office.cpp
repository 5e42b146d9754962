// Letters from an .rtf and a .docx template through LibreOffice, read back
// through PDF (the text export drops headers): header tags, a failed block
// over a table, a loop over a table row, a long value and a Word template
// with "doemaarhier"; each letter kept in its template's format, printed as
// one PDF handed to lp and registered. Both letters are made once, by the
// first test that needs them.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include "AppDbTest.h"
#include "DocxTestFiles.h"
#include "uDocxPackage.h"
#include "uOfficeConverter.h"
#include "uOpener.h"
#include "uTestPoint.h"
#include "uTekstProduktie.h"
#include "uZavDatabase.h"

namespace {

using testsupport::Para;

// No hyphens: pdftotext drops one at the end of a line.
const QString kLang = QStringLiteral("Lange waarde nummer 0123456789 ").repeated(9).left(250);

struct TLetter {
  QString File;      // the letter as saved
  QByteArray Start;  // its first bytes
  QString Pdf;       // the text of the PDF handed to lp, blanks collapsed
  int Calls = 0;     // soffice calls for this letter
  int Printed = 0;   // files handed to lp
  int Rows = 0;      // DOCUMENT rows after it
  QString Fault;     // the dialog, when the production failed
};

struct TLetters {
  TLetter Rtf, Docx;
};

QString Collapsed(QString text) { return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed(); }

void WriteText(const QString& file, const QByteArray& bytes) {
  QFile f(file);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
}

// The template body as RTF and as WordprocessingML.
const char* const kRtfTemplate =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\n"
    "\\pard <usedot>papier.rtf</usedot>Aan <Bedrijf.naam>\\par\n"
    "\\pard <if:afgewezen>Weg tekst <is:table>1</is:table>\\par\n"
    "\\trowd\\cellx3000\\pard\\intbl Weg tabel\\cell\\row\n"
    "\\pard nog weg</if:afgewezen>Blijft staan\\par\n"
    "\\trowd\\cellx3000\\cellx6000\\pard\\intbl Naam\\cell Plaats\\cell\\row\n"
    "\\trowd\\cellx3000\\cellx6000\\pard\\intbl <loop://rijen><loop:rijen/naam>\\cell <loop:rijen/plaats></loop://rijen>\\cell\\row\n"
    "\\pard Toelichting: <bedrijf.aantekening.toelichting>\\par\n"
    "}\n";
const char* const kRtfPapier =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\n"
    "{\\header\\pard Kop <bedrijf.naam> <ktr.datum>\\par}\n"
    "\\pard Briefpapier gemeente\\par\n\\pard doemaarhier\\par\n\\pard Met vriendelijke groet\\par\n}\n";

QString DocxBody() {
  const QString row = QStringLiteral("<w:tr><w:tc>%1</w:tc><w:tc>%2</w:tc></w:tr>");
  const QString grid = QStringLiteral("<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>");
  return Para(QStringLiteral("<usedot>papier.dotx</usedot>Aan <Bedrijf.naam>")) +
         Para(QStringLiteral("<if:afgewezen>Weg tekst <is:table>1</is:table>")) + grid +
         row.arg(Para(QStringLiteral("Weg tabel")), Para(QString())) + QStringLiteral("</w:tbl>") +
         Para(QStringLiteral("nog weg</if:afgewezen>Blijft staan")) + grid +
         row.arg(Para(QStringLiteral("Naam")), Para(QStringLiteral("Plaats"))) +
         row.arg(Para(QStringLiteral("<loop://rijen><loop:rijen/naam>")), Para(QStringLiteral("<loop:rijen/plaats></loop://rijen>"))) +
         QStringLiteral("</w:tbl>") + Para(QStringLiteral("Toelichting: <bedrijf.aantekening.toelichting>"));
}

class LettersOfficeTest : public AppDbTest {
 protected:
  void SetUp() override {
    if (!TOfficeConverter::Available()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    AppDbTest::SetUp();
  }

  // Both letters, made on this test's database the first time.
  const TLetters& Letters() {
    static std::unique_ptr<TLetters> letters;
    if (!letters) letters = std::make_unique<TLetters>(Make());
    return *letters;
  }

  TLetters Make() {
    static QTemporaryDir dir;
    const QString bron = dir.filePath(QStringLiteral("bron")), doel = dir.filePath(QStringLiteral("doel"));
    QDir().mkpath(bron);
    QDir().mkpath(doel);
    TPapaTekstProd::SetWerkMap(dir.filePath(QStringLiteral("werk")));
    SetSetting(QStringLiteral("bronbestanden"), bron);
    SetSetting(QStringLiteral("doelbestanden"), doel);
    SetSetting(QStringLiteral("gebruik_nieuwe_produktiemethode"), QStringLiteral("nee"));
    SetSetting(QStringLiteral("datumformaat"), QString());
    WriteText(QDir(bron).filePath(QStringLiteral("rtfbrief.rtf")), kRtfTemplate);
    WriteText(QDir(bron).filePath(QStringLiteral("papier.rtf")), kRtfPapier);
    testsupport::WriteDocx(QDir(bron).filePath(QStringLiteral("docxbrief.docx")), DocxBody());
    testsupport::WriteDocx(QDir(bron).filePath(QStringLiteral("papier.dotx")),
                           Para(QStringLiteral("Briefpapier gemeente")) + Para(QStringLiteral("doemaarhier")) +
                               Para(QStringLiteral("Met vriendelijke groet")),
                           Para(QStringLiteral("Kop <bedrijf.naam> <ktr.datum>")));

    const int subject = AddSubject(QStringLiteral("Cafe Hoekje"));
    const int bedrijf = AddBedrijf(subject, QStringLiteral("Cafe Hoekje"));
    const int proces = AddProces(subject, 1);
    Exec(QStringLiteral("insert into aantekening (aantekeningid, subjectnr, naam, aantekening) values (1, %1, "
                        "'toelichting', '%2')")
             .arg(subject)
             .arg(kLang));
    TXmlDocument info = TXmlDocument::create();
    info.loadXML(QStringLiteral("<prints><rijen><r><naam>Een</naam><plaats>Amsterdam</plaats></r><r><naam>Twee</naam>"
                                "<plaats>Breda</plaats></r><r><naam>Drie</naam><plaats>Culemborg</plaats></r></rijen></prints>"));
    TTekstProduktie prod;
    prod.SetSubjectID(subject);
    prod.SetBedrijfID(bedrijf);
    prod.SetProcesID(proces);
    prod.SetGebruikerID(1);
    prod.SetStartedMRUFilename(QStringLiteral("model"));
    prod.SetXMLInfo(info.selectSingleNode(QStringLiteral("//prints")));
    prod.SetDocPrint(true);
    TOpenerRecorder opener;
    testsupport::TStubLp lp;

    TLetters result;
    for (TLetter* letter : {&result.Rtf, &result.Docx}) {
      const QString name = letter == &result.Rtf ? QStringLiteral("rtfbrief") : QStringLiteral("docxbrief");
      const int calls = TOfficeConverter::CallCount();
      const int printed = static_cast<int>(lp.Printed().size());
      FNotes->Clear();
      prod.GenerateDocument(name);
      letter->Fault = FNotes->Texts().join(QLatin1Char('|'));
      letter->Calls = TOfficeConverter::CallCount() - calls;
      letter->Printed = static_cast<int>(lp.Printed().size()) - printed;
      letter->File = prod.DoelDocument();
      QFile file(letter->File);
      if (file.open(QIODevice::ReadOnly)) letter->Start = file.read(5);
      if (letter->Printed > 0) letter->Pdf = Collapsed(testsupport::PdfText(lp.Printed().last()));
      letter->Rows = Count(QStringLiteral("select count(*) from document"));
    }
    return result;
  }

  void ExpectLetterText(const TLetter& letter) {
    ASSERT_TRUE(letter.Fault.isEmpty()) << letter.Fault.toStdString();
    const QString& t = letter.Pdf;
    SCOPED_TRACE(t.toStdString());
    // The Word template around the letter, with its header filled in.
    EXPECT_TRUE(t.contains(QStringLiteral("Kop Cafe Hoekje 15 maart 2024")));
    EXPECT_TRUE(t.contains(QStringLiteral("Briefpapier gemeente Aan Cafe Hoekje")));
    EXPECT_TRUE(t.contains(QStringLiteral("Met vriendelijke groet")));
    // The failed block went with its table; the rest of its last paragraph stays.
    EXPECT_FALSE(t.contains(QStringLiteral("Weg")));
    EXPECT_TRUE(t.contains(QStringLiteral("Blijft staan")));
    // One row per record, in order, under the heading row.
    const QStringList rows{QStringLiteral("Naam Plaats"), QStringLiteral("Een Amsterdam"), QStringLiteral("Twee Breda"),
                           QStringLiteral("Drie Culemborg")};
    qsizetype at = -1;
    for (const QString& row : rows) {
      const qsizetype next = t.indexOf(row);
      EXPECT_GT(next, at) << row.toStdString();
      at = next;
    }
    // The long value whole (the PDF wraps it).
    EXPECT_TRUE(QString(t).remove(QLatin1Char(' ')).contains(QString(kLang).remove(QLatin1Char(' '))));
    for (const char* left : {"<", "usedot", "doemaarhier", "loop", "if:"})
      EXPECT_FALSE(t.contains(QString::fromLatin1(left))) << left;
  }
};

TEST_F(LettersOfficeTest, AnRtfTemplateGivesAnRtfLetter) {
  const TLetter& letter = Letters().Rtf;
  ExpectLetterText(letter);
  EXPECT_TRUE(letter.File.endsWith(QStringLiteral(".rtf")));
  EXPECT_EQ(letter.Start, QByteArray("{\\rtf"));
  // The template and the Word template converted once each, the letter
  // back to RTF, and the PDF for printing.
  EXPECT_EQ(letter.Calls, 4);
}

TEST_F(LettersOfficeTest, ADocxTemplateGivesADocxLetter) {
  const TLetter& letter = Letters().Docx;
  ExpectLetterText(letter);
  EXPECT_TRUE(letter.File.endsWith(QStringLiteral(".docx")));
  EXPECT_NO_THROW(TDocxPackage::FromFile(letter.File));
  EXPECT_EQ(letter.Calls, 1);
}

TEST_F(LettersOfficeTest, EachLetterIsPrintedAsOnePdfAndRegistered) {
  const TLetters& letters = Letters();
  for (const TLetter* letter : {&letters.Rtf, &letters.Docx}) {
    EXPECT_EQ(letter->Printed, 1) << letter->File.toStdString();
    EXPECT_FALSE(letter->Pdf.isEmpty());
  }
  EXPECT_EQ(letters.Rtf.Rows, 1);
  EXPECT_EQ(letters.Docx.Rows, 2);
}

// A converted letter that cannot take the place of its target (here a
// folder stands there by then; the target's extension in capitals, so the
// converter writes beside it) says so in Dutch, with what to do.
QString gDoel;
TEST_F(LettersOfficeTest, AConvertedLetterThatCannotTakeItsPlaceSaysWhyInDutch) {
  QTemporaryDir dir;
  TPapaTekstProd::SetWerkMap(dir.filePath(QStringLiteral("werk")));
  const QString bron = dir.filePath(QStringLiteral("kort.rtf"));
  WriteText(bron, "{\\rtf1\\ansi\\deff0 Beste lezer\\par\n}\n");
  gDoel = dir.filePath(QStringLiteral("doel/KORT.RTF"));
  QDir().mkpath(dir.filePath(QStringLiteral("doel")));
  TTekstProduktie prod;
  TestPointHook = [](const char* Point) {
    if (qstrcmp(Point, "TPapaTekstProd.VoorVervangen") != 0) return;
    QFile::remove(gDoel);
    QDir().mkpath(gDoel + QStringLiteral("/inhoud"));
  };
  try {
    prod.ProduceDocument(bron, gDoel);
    ADD_FAILURE() << "saved";
  } catch (const std::exception& e) {
    EXPECT_EQ(ExceptionMessage(e),
              QStringLiteral("Kan document '%1' niet opslaan: het nieuwe document kon niet op de plaats van het oude "
                             "gezet worden (%2). Sluit het document als het elders geopend is en probeer het opnieuw.")
                  .arg(gDoel, QString::fromLocal8Bit(std::strerror(EISDIR))));
  }
  TestPointHook = nullptr;
  EXPECT_TRUE(QFileInfo(gDoel).isDir());
  // The converted file went.
  EXPECT_EQ(QDir(dir.filePath(QStringLiteral("doel"))).entryList(QDir::Files), QStringList());
}

}  // namespace
