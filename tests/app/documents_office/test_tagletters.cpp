// A real letter holding a tag of every family that reads rows, made through
// the step's letter road: as DOCX on a dossier with one row and on one with
// three rows in each family, and as RTF (through LibreOffice) on the one with
// three. Every value the dossier holds is in the letter.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "AppDbTest.h"
#include "DocxTestFiles.h"
#include "TagDossier.h"
#include "uLetterDocument.h"
#include "uOfficeConverter.h"
#include "uOpener.h"
#include "uPapaTekstProd.h"
#include "uTekstProduktie.h"

namespace {

using testsupport::Para;

class TagLettersTest : public AppDbTest {
 protected:
  void SetUp() override {
    AppDbTest::SetUp();
    QDir().mkpath(Bron());
    QDir().mkpath(Doel());
    TPapaTekstProd::SetWerkMap(FDir.filePath(QStringLiteral("werk")));
    SetSetting(QStringLiteral("bronbestanden"), Bron());
    SetSetting(QStringLiteral("doelbestanden"), Doel());
    SetSetting(QStringLiteral("gebruik_nieuwe_produktiemethode"), QStringLiteral("nee"));
    SetSetting(QStringLiteral("datumformaat"), QString());
    SetSetting(QStringLiteral("afdeling"), QStringLiteral("Vergunningen"));
    Exec(QStringLiteral(
        "update or insert into gebruiker (gebruikerid, naam) values (1, 'Ambtenaar') matching (gebruikerid)"));
    FParent->SetGebruikernummer(1);
    FParent->SetProductTypeNR(1);
    tagdossier::AddInfoChapter();
  }
  QString Bron() const { return FDir.filePath(QStringLiteral("bron")); }
  QString Doel() const { return FDir.filePath(QStringLiteral("doel")); }

  // The tags a letter can hold (a blank ends a tag; the second person and
  // the information lists are not in a letter of the company) with the
  // values they must show; each on a line of its own, "T<n>: <tag>".
  static std::vector<tagdossier::TTagValue> LetterTags(const tagdossier::TDossier& d) {
    std::vector<tagdossier::TTagValue> tags;
    for (const tagdossier::TTagValue& t : tagdossier::Expected(d))
      if (!t.Value.isEmpty() && !t.Tag.contains(QLatin1Char(' ')) && !t.Tag.startsWith(QStringLiteral("subpersoon.")) &&
          !t.Tag.startsWith(QStringLiteral("extrainfo")))
        tags.push_back(t);
    return tags;
  }
  static QString Line(int n, const QString& text) { return QStringLiteral("T%1: %2").arg(n).arg(text); }

  // The letter made from Template for the dossier; its file.
  QString Produce(const tagdossier::TDossier& d, const QString& Template) {
    TTekstProduktie prod;
    prod.SetSubjectID(d.Subject);
    prod.SetBedrijfID(d.Bedrijf);
    prod.SetProcesID(d.Proces);
    prod.SetGebruikerID(1);
    prod.SetStartedMRUFilename(QStringLiteral("model"));
    FNotes->Clear();
    prod.GenerateDocument(Template);
    EXPECT_TRUE(FNotes->Texts().isEmpty()) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
    return prod.DoelDocument();
  }

  static void ExpectValues(const QString& text, const std::vector<tagdossier::TTagValue>& tags) {
    for (size_t i = 0; i < tags.size(); ++i)
      EXPECT_TRUE(text.contains(Line(static_cast<int>(i + 1), tags[i].Value) + QLatin1Char('\r')))
          << tags[i].Tag.toStdString() << " should give " << tags[i].Value.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("onjuiste waarde")));
  }

  QTemporaryDir FDir;
  TOpenerRecorder FOpener;
};

TEST_F(TagLettersTest, EveryValueIsInTheDocxAndTheRtfLetter) {
  const tagdossier::TDossier een = tagdossier::Build(1, QStringLiteral("een"), 1000);
  const tagdossier::TDossier drie = tagdossier::Build(3, QStringLiteral("drie"), 2000);
  const std::vector<tagdossier::TTagValue> tags = LetterTags(drie);
  ASSERT_GE(tags.size(), 40u);
  QString body;
  QByteArray rtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\n");
  for (size_t i = 0; i < tags.size(); ++i) {
    const QString line = Line(static_cast<int>(i + 1), QLatin1Char('<') + tags[i].Tag + QLatin1Char('>'));
    body += Para(line);
    rtf += "\\pard " + line.toUtf8() + "\\par\n";
  }
  rtf += "}\n";
  testsupport::WriteDocx(QDir(Bron()).filePath(QStringLiteral("tagbrief.docx")), body);

  for (const tagdossier::TDossier* d : {&een, &drie}) {
    SCOPED_TRACE(d->Rows);
    const QString letter = Produce(*d, QStringLiteral("tagbrief"));
    ASSERT_TRUE(letter.endsWith(QStringLiteral(".docx"))) << letter.toStdString();
    // The template's tags with this dossier's values.
    std::vector<tagdossier::TTagValue> values;
    for (const tagdossier::TTagValue& t : tags)
      for (const tagdossier::TTagValue& e : tagdossier::Expected(*d))
        if (e.Tag == t.Tag) values.push_back(e);
    ASSERT_EQ(values.size(), tags.size());
    ExpectValues(TLetterDocument::Open(letter)->Text(), values);
  }

  if (!TOfficeConverter::Available()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  QFile f(QDir(Bron()).filePath(QStringLiteral("rtfbrief.rtf")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(rtf);
  f.close();
  const QString letter = Produce(drie, QStringLiteral("rtfbrief"));
  ASSERT_TRUE(letter.endsWith(QStringLiteral(".rtf"))) << letter.toStdString();
  QFile saved(letter);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(saved.read(5) == QByteArray("{\\rtf"));
  // Read back through a package of its own.
  const QString back =
      TOfficeConverter::Convert(letter, QStringLiteral("docx"), FDir.filePath(QStringLiteral("terug")));
  ExpectValues(TLetterDocument::Open(back)->Text(), tags);
}

}  // namespace
