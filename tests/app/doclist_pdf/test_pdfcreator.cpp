#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include "AppDbTest.h"
#include "OnbeslisteWerkplek.h"
#include "SchermBijEersteTik.h"
#include "TestSupport.h"
#include "uCommitUitkomst.h"
#include "uOfficeConverter.h"
#include "uOpslagNotitie.h"
#include "uPDFCreator.h"
#include "uSavepointGuard.h"
#include "uTestPoint.h"
#include "uZavDatabase.h"

using apptest::Lit;

namespace {

class PdfCreatorTest : public AppDbTest {
 protected:
  void SetUp() override {
    AppDbTest::SetUp();
    ASSERT_TRUE(FDir.isValid());
    SetSetting("doelbestanden", FDir.filePath("docs") + "/");
    FTemp = FDir.filePath("temp") + "/";
    SetSetting("pdfcreatie_temp_directory", FTemp);
    SetSetting("conversietool", "");
    SetSetting("locatie_pdfcreator", "");
    FSubject = AddSubject("Cafe de Hoek");
    FFolder = FParent->GetSubjectPath(FSubject);
    QDir().mkpath(FFolder);
    FProces = AddProces(FSubject, 1);
    FCreator.FolderTickMs = 10;
  }

  // A stand-in for LibreOffice (a program named soffice, so it gets
  // LibreOffice's call): it writes, for every document it is given, a PDF
  // into the output folder named with the document's brackets as "_".
  QString FakeTool() {
    QDir().mkpath(FDir.filePath("bin"));
    const QString path = FDir.filePath("bin/soffice");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n"
               "out=\"\"\n"
               "while [ $# -gt 0 ]; do\n"
               "  case \"$1\" in\n"
               "    --outdir) out=\"$2\"; shift 2;;\n"
               "    --convert-to) shift 2;;\n"
               "    -*) shift;;\n"
               "    *) b=$(basename \"$1\"); b=\"${b%.*}\"; b=$(echo \"$b\" | tr '()' '__');\n"
               "       printf '%%PDF-1.4 nep' > \"$out/$b.pdf\"; shift;;\n"
               "  esac\n"
               "done\n");
    file.close();
    file.setPermissions(file.permissions() | QFile::ExeOwner);
    return path;
  }

  // A print-to-PDF tool: handed "/PrintFile=<document>", it notes its
  // working folder and arguments and prints the document into the
  // temporary folder as "<file name>.pdf"; with Wait it first sleeps that
  // many seconds.
  QString PrintTool(int Wait = 0) {
    const QString path = FDir.filePath("printpdf");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#!/bin/sh\n"
                              "pwd >> '%1'\n"
                              "echo \"$@\" >> '%1'\n"
                              "%3"
                              "f=\"${1#/PrintFile=}\"\n"
                              "printf '%%PDF-1.4 print' > '%2'\"$(basename \"$f\")\".pdf\n")
                   .arg(FDir.filePath("calls"), FTemp,
                        Wait > 0 ? QStringLiteral("exec sleep %1\n").arg(Wait) : QString())
                   .toUtf8());
    file.close();
    file.setPermissions(file.permissions() | QFile::ExeOwner);
    return path;
  }
  QStringList Calls() {
    QFile file(FDir.filePath("calls"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }

  QString File(const QString& name, const QByteArray& content = "{\\rtf1 Hallo}") {
    QFile file(FFolder + name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return FFolder + name;
  }

  int Doc(const QString& name, int zaak = 0, const QString& md5 = QString(), int subject = 0) {
    const int id = ZavDatabase->GetAnyID("GEN_DOCUMENTID");
    Exec(QStringLiteral("insert into document (documentid, subjectnr, procesnr, zaaknr, produkttypenr, naam, pad, "
                        "documentnummer, md5checksum) values (%1, %2, %3, %4, 1, %5, %5, 'D-1', %6)")
             .arg(id)
             .arg(subject > 0 ? subject : FSubject)
             .arg(FProces)
             .arg(zaak)
             .arg(Lit(name), md5.isEmpty() ? QStringLiteral("null") : Lit(md5)));
    return id;
  }

  QString Pad(int id) { return Text(QStringLiteral("select pad from document where documentid = %1").arg(id)); }
  // The committed path of the document, as another connection sees it.
  QString CommittedPad(int id) {
    auto ander = FDb->Connect(QStringLiteral("ander"));
    TDataSetPtr q = ander->OpenQuery(QStringLiteral("select pad from document where documentid = %1").arg(id));
    const QString pad = q->Eof() ? QString() : q->FieldByName(QStringLiteral("PAD")).AsString().trimmed();
    q.reset();
    ander->DisConnect();
    return pad;
  }

  QTemporaryDir FDir;
  QString FTemp;
  QString FFolder;
  int FSubject = 0;
  int FProces = 0;
  TfrmPDFCreator FCreator;
};

TEST_F(PdfCreatorTest, LibreOfficeConvertsDistinctNamesInOneCall) {
  if (!TOfficeConverter::Available()) GTEST_SKIP() << "LibreOffice (soffice) is niet geïnstalleerd";
  File("brief d'Hondt.rtf");
  File("nota.rtf", "{\\rtf1 Nota}");
  const QString docx = TOfficeConverter::Convert(FFolder + "nota.rtf", "docx", FDir.path());
  QFile::copy(docx, FFolder + "nota.docx");
  const int brief = Doc("brief d'Hondt.rtf");
  const int notaDocx = Doc("nota.docx");
  const int notaRtf = Doc("nota.rtf");
  const int calls = TOfficeConverter::CallCount();

  FCreator.ConvertRtfToPdf(FSubject, 1);
  EXPECT_FALSE(FCreator.ErrorOccurred()) << FNotes->Texts().join("|").toStdString();
  // One call for the two distinct names, one for the name they share.
  EXPECT_EQ(TOfficeConverter::CallCount() - calls, 2);
  for (const int id : {brief, notaDocx, notaRtf}) {
    const QString pad = Pad(id);
    EXPECT_TRUE(pad.endsWith(".pdf")) << pad.toStdString();
    QFile pdf(FFolder + pad);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << pad.toStdString();
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
  }
  EXPECT_NE(Pad(notaDocx), Pad(notaRtf));
  EXPECT_FALSE(QFile::exists(FFolder + "brief d'Hondt.rtf"));
  EXPECT_TRUE(QDir(FTemp).isEmpty());
}

TEST_F(PdfCreatorTest, RowsFollowTheSettingAndTheCaseRecords) {
  SetSetting("locatie_pdfcreator", FakeTool());
  const int zaak = ZavDatabase->GetAnyID("GEN_ZAAKID");
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr) values (%1, %2, %3, 1)")
           .arg(zaak)
           .arg(FSubject)
           .arg(FProces));
  Exec(QStringLiteral("insert into vergunning (vergunningid, zaaknr, produkttypenr, pad) values (1, %1, 1, 'brief (2).rtf')")
           .arg(zaak));
  Exec(QStringLiteral("insert into vergunning (vergunningid, zaaknr, produkttypenr, pad) values (2, %1, 5, 'brief (2).rtf')")
           .arg(zaak));
  File("brief (2).rtf");
  File("HOOFD.RTF");
  const int brief = Doc("brief (2).rtf", zaak, "ABC");
  const int hoofd = Doc("HOOFD.RTF");

  FCreator.ConvertRtfToPdf(FSubject, 1);
  EXPECT_FALSE(FCreator.ErrorOccurred()) << FNotes->Texts().join("|").toStdString();
  // The tool's "brief _2_.pdf" is found; the row points at the PDF, open.
  const QString pdf = Pad(brief);
  EXPECT_TRUE(pdf.startsWith("brief (") && pdf.endsWith(".pdf")) << pdf.toStdString();
  EXPECT_TRUE(QFile::exists(FFolder + pdf));
  EXPECT_EQ(Text(QStringLiteral("select md5checksum from document where documentid = %1").arg(brief)), "");
  EXPECT_FALSE(QFile::exists(FFolder + "brief (2).rtf"));
  // Only the permit of the converted product type follows.
  EXPECT_EQ(Text("select pad from vergunning where vergunningid = 1"), pdf);
  EXPECT_EQ(Text("select pad from vergunning where vergunningid = 2"), "brief (2).rtf");
  // Capitals are not converted.
  EXPECT_EQ(Pad(hoofd), "HOOFD.RTF");

  // Keeping the original: a second row for the PDF, the source unchanged.
  SetSetting("pdfcreatie_bewaar_origineel", "ja");
  File("advies.rtf");
  const int advies = Doc("advies.rtf", 0, "DEF");
  FCreator.ConvertRtfToPdf(FSubject, 1);
  EXPECT_EQ(Pad(advies), "advies.rtf");
  EXPECT_EQ(Text(QStringLiteral("select md5checksum from document where documentid = %1").arg(advies)), "DEF");
  EXPECT_EQ(Count("select count(*) from document where naam = 'advies.rtf' and pad like 'advies%.pdf'"), 1);
  EXPECT_TRUE(QFile::exists(FFolder + "advies.rtf"));
}

// A unit another screen opened after the conversion was asked is waited
// for: the conversion's commits carry nothing of it, and its cancel undoes
// nothing of the conversion.
TEST_F(PdfCreatorTest, TheConversionWaitsForAUnitOpenedAfterItWasAsked) {
  SetSetting("locatie_pdfcreator", FakeTool());
  File("brief.rtf");
  const int brief = Doc("brief.rtf");
  ZavDatabase->CommitRetaining();
  // The other screen opens its unit before the conversion's first tick, and
  // cancels it after a tick the conversion waited through.
  apptest::TSchermBijEersteTik scherm(FCreator.tmrConvertToPdf, FSubject, [&] {
    EXPECT_EQ(Pad(brief), "brief.rtf");
  });
  FCreator.ConvertRtfToPdf(FSubject, 1);
  EXPECT_TRUE(scherm.Geopend());
  EXPECT_GE(scherm.Tikken(), 2);
  EXPECT_FALSE(FCreator.ErrorOccurred()) << FNotes->Texts().join("|").toStdString();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document where documentid = %1 and pad like '%.pdf'").arg(brief)), 1);
  EXPECT_EQ(CommittedInt(apptest::TSchermBijEersteTik::Vastgelegd()), 0);
}

// A conversion asked inside its caller's unit goes with that unit: the
// original is removed only with the unit's commit, and a cancel leaves the
// row on its original, which is still there; the PDF the cancelled run put
// in the dossier goes at the next store.
TEST_F(PdfCreatorTest, AConversionInsideACallersUnitGoesWithItsCommitOrCancel) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  SetSetting("locatie_pdfcreator", FakeTool());
  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "commit" : "cancel");
    const QString naam = commit ? QStringLiteral("bewaard.rtf") : QStringLiteral("afgebroken.rtf");
    File(naam);
    const int id = Doc(naam);
    ZavDatabase->CommitRetaining();
    {
      TSavepointGuard scherm(*ZavDatabase);
      FCreator.ConvertRtfToPdf(FSubject, 1);
      EXPECT_FALSE(FCreator.ErrorOccurred()) << FNotes->Texts().join("|").toStdString();
      EXPECT_TRUE(QFile::exists(FFolder + naam)) << "the original went before the unit's commit";
      EXPECT_EQ(CommittedPad(id), naam);
      if (commit)
        scherm.Commit();
      else
        scherm.Rollback();
    }
    // The cancelled run's note waits for the transaction it names to end.
    ZavDatabase->CommitRetaining();
    RuimOnafgemaakteToevoegingenOp();
    const QString pad = CommittedPad(id);
    if (commit) {
      EXPECT_TRUE(pad.endsWith(".pdf")) << pad.toStdString();
      EXPECT_TRUE(QFile::exists(FFolder + pad));
      EXPECT_FALSE(QFile::exists(FFolder + naam));
    } else {
      EXPECT_EQ(pad, naam);
      EXPECT_TRUE(QFile::exists(FFolder + naam));
      EXPECT_EQ(QDir(FFolder).entryList({QStringLiteral("afgebroken*.pdf")}, QDir::Files), QStringList());
    }
  }
  EXPECT_EQ(OpslagNotities(), QStringList());
  qunsetenv("XDG_DATA_HOME");
}

TEST_F(PdfCreatorTest, RefusalsAndRollBack) {
  SetSetting("locatie_pdfcreator", FakeTool());
  const QString tempIsNotEmpty =
      "Map " + FTemp + " is niet leeg. Maak deze leeg en start de conversie opnieuw.";
  const QString inUse = "Bestand " + FFolder + "open.rtf is waarschijnlijk in gebruik.";

  // A file left in the temporary folder stops the run before it starts.
  QDir().mkpath(FTemp);
  QFile(FTemp + "oud.pdf").open(QIODevice::WriteOnly);
  File("open.rtf");
  const int open = Doc("open.rtf");
  FCreator.ConvertRtfToPdf(FSubject, 1);
  ASSERT_EQ(FNotes->Texts().size(), 1);
  EXPECT_TRUE(FNotes->Texts()[0].contains(tempIsNotEmpty)) << FNotes->Texts()[0].toStdString();
  QFile::remove(FTemp + "oud.pdf");

  // A document open in LibreOffice: Retry/Cancel, and Cancel stops the run.
  File(".~lock.open.rtf#", "x");
  FNotes->Clear();
  FNotes->Answer(mrCancel);
  FCreator.ConvertRtfToPdf(FSubject, 1);
  ASSERT_EQ(FNotes->Messages.size(), 2);
  EXPECT_TRUE(HasButton(FNotes->Messages[0].Buttons, mbRetry));
  EXPECT_TRUE(FNotes->Messages[1].Text.contains(inUse)) << FNotes->Messages[1].Text.toStdString();
  EXPECT_EQ(Pad(open), "open.rtf");
  QFile::remove(FFolder + ".~lock.open.rtf#");

  // Two appendix rows of the case: that document's rows roll back.
  const int zaak = ZavDatabase->GetAnyID("GEN_ZAAKID");
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr) values (%1, %2, %3, 1)")
           .arg(zaak)
           .arg(FSubject)
           .arg(FProces));
  Exec(QStringLiteral("update document set zaaknr = %1 where documentid = %2").arg(zaak).arg(open));
  for (int i = 1; i <= 2; ++i)
    Exec(QStringLiteral("insert into aanhangsel (aanhangselid, zaaknr, pad) values (%1, %2, 'open.rtf')").arg(i).arg(zaak));
  FNotes->Clear();
  FCreator.ConvertRtfToPdf(FSubject, 1);
  EXPECT_TRUE(FCreator.ErrorOccurred());
  EXPECT_TRUE(FNotes->Texts().join("|").contains(
      QStringLiteral("Meerdere rijen gevonden in tabel aanhangsel voor zaak %1.").arg(zaak)))
      << FNotes->Texts().join("|").toStdString();
  EXPECT_EQ(Pad(open), "open.rtf");
  EXPECT_TRUE(QFile::exists(FFolder + "open.rtf"));
}

TEST_F(PdfCreatorTest, LibreOfficeIsTheEmptySettingOrAProgramOfThatName) {
  for (const char* program : {"", "soffice", "/usr/bin/soffice", "/opt/libreoffice7.6/program/soffice.bin",
                              "C:\\Program Files\\LibreOffice\\program\\soffice.exe", "libreoffice",
                              "/usr/local/bin/libreoffice7.6"})
    EXPECT_TRUE(TfrmPDFCreator::IsLibreOffice(QString::fromUtf8(program))) << program;
  for (const char* program : {"C:\\Program Files\\PDFCreator\\PDFCreator.exe", "/usr/bin/printpdf", "fake-soffice",
                              "/opt/soffice/bin/cups-pdf"})
    EXPECT_FALSE(TfrmPDFCreator::IsLibreOffice(QString::fromUtf8(program))) << program;
}

TEST_F(PdfCreatorTest, APrintToolIsStartedInTheSubjectsFolderForEachDocumentAndGivenItsTime) {
  SetSetting("locatie_pdfcreator", PrintTool());
  File("brief.rtf");
  File("nota.doc", "nota");
  const int brief = Doc("brief.rtf");
  const int nota = Doc("nota.doc");
  FCreator.ConvertRtfToPdf(FSubject, 1);
  EXPECT_FALSE(FCreator.ErrorOccurred()) << FNotes->Texts().join("|").toStdString();
  // One start per document, in the subject's folder, with the document to
  // print; its "brief.rtf.pdf" becomes the dossier's "brief (1).pdf" (the
  // source's name is taken while the PDF is placed).
  const QString folder = QDir(FFolder).canonicalPath();
  EXPECT_EQ(Calls(), (QStringList{folder, "/PrintFile=" + FFolder + "brief.rtf", folder, "/PrintFile=" + FFolder + "nota.doc"}));
  EXPECT_EQ(Pad(brief), "brief (1).pdf");
  EXPECT_EQ(Pad(nota), "nota (1).pdf");
  EXPECT_TRUE(QFile::exists(FFolder + "brief (1).pdf"));
  EXPECT_FALSE(QFile::exists(FFolder + "brief.rtf"));
  EXPECT_TRUE(QDir(FTemp).isEmpty());

  // A tool that does not finish in time: reported, the document left as it
  // is, the next one still tried.
  QFile::remove(FDir.filePath("calls"));
  SetSetting("locatie_pdfcreator", PrintTool(30));
  FCreator.PrintToolTimeoutMs = 1000;
  File("traag.rtf");
  File("ook.rtf");
  const int traag = Doc("traag.rtf");
  const int ook = Doc("ook.rtf");
  FNotes->Clear();
  FCreator.ConvertRtfToPdf(FSubject, 1);
  EXPECT_TRUE(FCreator.ErrorOccurred());
  EXPECT_EQ(FNotes->Texts(),
            (QStringList{"Na 1 seconden is PDFCreator nog niet klaar met traag.rtf. De conversie is waarschijnlijk "
                         "mislukt. Het programma gaat verder met eventuele andere bestanden.",
                         "Na 1 seconden is PDFCreator nog niet klaar met ook.rtf. De conversie is waarschijnlijk "
                         "mislukt. Het programma gaat verder met eventuele andere bestanden."}));
  EXPECT_EQ(Pad(traag), "traag.rtf");
  EXPECT_EQ(Pad(ook), "ook.rtf");
  EXPECT_TRUE(QFile::exists(FFolder + "traag.rtf"));

  // A tool that is not there does not start.
  SetSetting("locatie_pdfcreator", FDir.filePath("bestaatniet.exe"));
  FNotes->Clear();
  FCreator.ConvertRtfToPdf(FSubject, 1);
  EXPECT_EQ(FNotes->Texts(),
            (QStringList{"De conversie van traag.rtf is om onbekende redenen waarschijnlijk niet uitgevoerd. Het "
                         "programma gaat verder met eventuele andere bestanden.",
                         "De conversie van ook.rtf is om onbekende redenen waarschijnlijk niet uitgevoerd. Het "
                         "programma gaat verder met eventuele andere bestanden."}));
  EXPECT_EQ(Pad(traag), "traag.rtf");
}

// What stands under the PDF's free name, also what no look-up sees (a link
// to nowhere, as a file another workstation creates in the same moment), is
// left as it is: the PDF takes the next name.
TEST_F(PdfCreatorTest, APdfNeverReplacesWhatStandsUnderItsName) {
  SetSetting("locatie_pdfcreator", PrintTool());
  File("nota.doc", "nota");
  const int nota = Doc("nota.doc");
  ASSERT_TRUE(QFile::link(FFolder + "elders.pdf", FFolder + "nota (1).pdf"));
  FCreator.ConvertRtfToPdf(FSubject, 1);
  EXPECT_FALSE(FCreator.ErrorOccurred()) << FNotes->Texts().join("|").toStdString();
  EXPECT_EQ(Pad(nota), "nota (2).pdf");
  EXPECT_TRUE(QFile::exists(FFolder + "nota (2).pdf"));
  EXPECT_EQ(QFileInfo(FFolder + "nota (1).pdf").symLinkTarget(), FFolder + "elders.pdf");
  EXPECT_FALSE(QFileInfo::exists(FFolder + "elders.pdf"));
}

// A PDF that cannot be copied into the dossier (a full disk) is kept where
// the tool put it, the document stays as it was, and the full disk is said.
TEST_F(PdfCreatorTest, AFailedMoveKeepsTheConvertedPdf) {
  testsupport::TSmallDisk disk(FFolder);
  if (!disk.Mounted()) GTEST_SKIP() << "no small tmpfs can be mounted here (needs root)";
  SetSetting("locatie_pdfcreator", PrintTool());
  File("nota.doc", "nota");
  const int nota = Doc("nota.doc");
  disk.FillLeaving(0);
  FCreator.ConvertRtfToPdf(FSubject, 1);
  EXPECT_TRUE(FCreator.ErrorOccurred());
  const QStringList texts = FNotes->Texts();
  ASSERT_EQ(texts.size(), 1) << texts.join("|").toStdString();
  EXPECT_TRUE(texts[0].contains("de schijf is vol")) << texts[0].toStdString();
  QFile pdf(FTemp + "nota.doc.pdf");
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << "the converted PDF is lost";
  EXPECT_EQ(pdf.readAll(), "%PDF-1.4 print");
  EXPECT_EQ(Pad(nota), "nota.doc");
  EXPECT_EQ(QDir(FFolder).entryList(QDir::Files), QStringList{"nota.doc"});
}

// In folder mode too: the PDF that cannot be moved is kept, said once and
// not tried again at every look; the document's copy goes.
TEST_F(PdfCreatorTest, FolderModeSaysAFailedMoveOnceAndKeepsThePdf) {
  testsupport::TSmallDisk disk(FFolder);
  if (!disk.Mounted()) GTEST_SKIP() << "no small tmpfs can be mounted here (needs root)";
  SetSetting("conversietool", "PDF-XChange");
  File("klaar.rtf");
  const int klaar = Doc("klaar.rtf");
  disk.FillLeaving(0);
  QTimer watcher;
  watcher.setInterval(5);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (!QFileInfo::exists(FTemp + "klaar.rtf")) return;
    if (!QFileInfo::exists(FTemp + "klaar.pdf")) {
      QFile done(FTemp + "klaar.pdf");
      done.open(QIODevice::WriteOnly);
      done.write("%PDF-1.4 klaar");
    }
    // Once the move failed time runs on, so that a run that keeps trying
    // asks whether to wait (and is told no) instead of trying for ever.
    if (!FNotes->Messages.isEmpty()) FClock->AdvanceMSecs(40000);
  });
  for (int i = 0; i < 100; ++i) FNotes->Answer(mrNo);
  watcher.start();
  FCreator.ConvertRtfToPdf(FSubject, 1);
  watcher.stop();

  const QStringList texts = FNotes->Texts();
  ASSERT_EQ(texts.size(), 1) << texts.join("|").toStdString();
  EXPECT_TRUE(texts[0].contains("de schijf is vol")) << texts[0].toStdString();
  EXPECT_EQ(Pad(klaar), "klaar.rtf");
  QFile pdf(FTemp + "klaar.pdf");
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_EQ(pdf.readAll(), "%PDF-1.4 klaar");
  EXPECT_FALSE(QFile::exists(FTemp + "klaar.rtf"));
}

TEST_F(PdfCreatorTest, FolderModeTakesFinishedPdfsAndAsksAfterThirtySeconds) {
  SetSetting("conversietool", "PDF-XChange");
  File("klaar.rtf");
  File("bezig.rtf");
  const int klaar = Doc("klaar.rtf");
  const int bezig = Doc("bezig.rtf");
  // The watcher: "klaar.pdf" is done at once, "bezig.pdf" keeps growing;
  // time runs two seconds per look.
  QTimer watcher;
  watcher.setInterval(5);
  int looks = 0;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (!QFileInfo::exists(FTemp + "klaar.rtf")) return;
    if (looks++ == 0) {
      QFile done(FTemp + "klaar.pdf");
      done.open(QIODevice::WriteOnly);
      done.write("%PDF-1.4 klaar");
    }
    QFile growing(FTemp + "bezig.pdf");
    growing.open(QIODevice::Append);
    growing.write("x");
    FClock->AdvanceMSecs(2000);
  });
  watcher.start();
  FNotes->Answer(mrYes);
  FNotes->Answer(mrNo);
  FCreator.ConvertRtfToPdf(FSubject, 1);
  watcher.stop();

  EXPECT_TRUE(Pad(klaar).startsWith("klaar") && Pad(klaar).endsWith(".pdf")) << Pad(klaar).toStdString();
  EXPECT_EQ(Pad(bezig), "bezig.rtf");
  const QStringList texts = FNotes->Texts();
  ASSERT_EQ(texts.size(), 3) << texts.join("|").toStdString();
  EXPECT_EQ(texts[0], "Er is al meer dan 30 seconden geen bestand meer geconverteerd. Wilt u nog langer wachten?");
  EXPECT_EQ(texts[1], QStringLiteral("Er is al meer dan %1 seconden geen bestand meer geconverteerd. Wilt u nog langer "
                                     "wachten?")
                          .arg(FCreator.MaxWachttijd()));
  EXPECT_GT(FCreator.MaxWachttijd(), 30);
  EXPECT_TRUE(texts[2].startsWith("1 bestanden zijn na ")) << texts[2].toStdString();
  EXPECT_TRUE(texts[2].endsWith("Het gaat om bezig.rtf.")) << texts[2].toStdString();
  // The copies are gone from the temporary folder.
  EXPECT_FALSE(QFile::exists(FTemp + "klaar.rtf"));
}

// The PDF put in its dossier is noted (in the user's own folder) until its
// rows are committed. A commit whose answer was lost after the server
// committed keeps the PDF with its row, and the next run clears the note; a
// database step that fails leaves no PDF of the run in the dossier and no
// note.
bool gNaDeCommit = false;

TEST_F(PdfCreatorTest, APdfStaysOnlyWithItsRows) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  SetSetting("locatie_pdfcreator", PrintTool());
  File("nota.doc", "nota");
  const int nota = Doc("nota.doc");
  gNaDeCommit = false;
  TestPointHook = [](const char* Point) {
    if (qstrcmp(Point, "CommitAsOneUnit.Commit") == 0) gNaDeCommit = true;
    if (qstrcmp(Point, "CommitRetaining.NaCommit") == 0 && gNaDeCommit) throw Exception(QStringLiteral("weg"));
  };
  FCreator.ConvertRtfToPdf(FSubject, 1);
  TestPointHook = nullptr;
  // The source's own name counts as taken.
  EXPECT_EQ(CommittedPad(nota), "nota (1).pdf");
  EXPECT_TRUE(QFile::exists(FFolder + "nota (1).pdf"));
  EXPECT_EQ(OpslagNotities().size(), 1);

  File("advies.doc", "advies");
  const int advies = Doc("advies.doc");
  FNotes->Clear();
  FCreator.ConvertRtfToPdf(FSubject, 1);
  EXPECT_FALSE(FCreator.ErrorOccurred()) << FNotes->Texts().join("|").toStdString();
  EXPECT_EQ(CommittedPad(advies), "advies (1).pdf");
  EXPECT_TRUE(QFile::exists(FFolder + "nota (1).pdf"));
  EXPECT_EQ(OpslagNotities(), QStringList());

  // Two appendix rows of the case: the database step fails.
  const int zaak = ZavDatabase->GetAnyID("GEN_ZAAKID");
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr) values (%1, %2, %3, 1)")
           .arg(zaak)
           .arg(FSubject)
           .arg(FProces));
  File("open.doc", "open");
  const int open = Doc("open.doc", zaak);
  for (int i = 1; i <= 2; ++i)
    Exec(QStringLiteral("insert into aanhangsel (aanhangselid, zaaknr, pad) values (%1, %2, 'open.doc')").arg(i).arg(zaak));
  FNotes->Clear();
  FCreator.ConvertRtfToPdf(FSubject, 1);
  EXPECT_TRUE(FCreator.ErrorOccurred());
  EXPECT_EQ(CommittedPad(open), "open.doc");
  EXPECT_EQ(QDir(FFolder).entryList({"open*"}, QDir::Files), QStringList{"open.doc"});
  EXPECT_EQ(OpslagNotities(), QStringList());
  qunsetenv("XDG_DATA_HOME");
}

// A document whose source went while it was converted gets no rows: its
// PDF, put in the dossier already, goes once the transaction its note names
// has ended, at the next store's start.
TEST_F(PdfCreatorTest, APdfThatGetsNoRowsGoesAtTheNextStore) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const QString tool = FDir.filePath("printpdf-weg");
  QFile file(tool);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QStringLiteral("#!/bin/sh\nf=\"${1#/PrintFile=}\"\nprintf '%%PDF-1.4 print' > '%1'\"$(basename \"$f\")\".pdf\n"
                            "rm -f \"$f\"\n")
                 .arg(FTemp)
                 .toUtf8());
  file.close();
  file.setPermissions(file.permissions() | QFile::ExeOwner);
  SetSetting("locatie_pdfcreator", tool);
  File("nota.doc", "nota");
  const int nota = Doc("nota.doc");
  FCreator.ConvertRtfToPdf(FSubject, 1);
  ASSERT_EQ(FNotes->Texts(), QStringList(QStringLiteral("RTF nota.doc na conversie niet gevonden in %1.").arg(FFolder)));
  EXPECT_EQ(Pad(nota), "nota.doc");
  EXPECT_EQ(QDir(FFolder).entryList(QDir::Files), QStringList{"nota (1).pdf"});

  ZavDatabase->CommitRetaining();
  RuimOnafgemaakteToevoegingenOp();
  EXPECT_EQ(QDir(FFolder).entryList(QDir::Files), QStringList());
  EXPECT_EQ(OpslagNotities(), QStringList());
  qunsetenv("XDG_DATA_HOME");
}

// A PDF whose rows' commit lost its answer on another workstation while
// the server had not yet ended its transaction: a run here meanwhile (on
// another dossier) leaves it and its note; once the transaction ended, the
// next run decides it once: committed, the PDF stays with its row; rolled
// back, the PDF goes and the row keeps its document. No note is left.
TEST_F(PdfCreatorTest, APdfWhoseCommitMayStillRunIsDecidedOnlyOnceItEnded) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  SetSetting("locatie_pdfcreator", PrintTool());
  const int tweede = AddSubject("Tweede");
  const QString tweedeMap = FParent->GetSubjectPath(tweede);
  ASSERT_TRUE(QDir().mkpath(tweedeMap));
  int volgnummer = 0;
  // A document of the second dossier converted here.
  const auto converteerHier = [&] {
    const QString naam = QStringLiteral("hier%1.doc").arg(++volgnummer);
    QFile file(tweedeMap + naam);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write("hier") == 4);
    file.close();
    const int id = Doc(naam, 0, QString(), tweede);
    FCreator.ConvertRtfToPdf(tweede, 1);
    EXPECT_TRUE(CommittedPad(id).endsWith(".pdf")) << FNotes->Texts().join("|").toStdString();
  };
  for (const QByteArray einde : {QByteArray("commit"), QByteArray("rollback")}) {
    SCOPED_TRACE(einde.toStdString());
    const QString bron = QStringLiteral("nota-%1.doc").arg(QString::fromLatin1(einde));
    const QString pdf = FFolder + QStringLiteral("nota-%1 (1).pdf").arg(QString::fromLatin1(einde));
    File(bron, "nota");
    const int nota = Doc(bron);
    ZavDatabase->CommitRetaining();
    TOnbeslisteWerkplek ander(FDb->FilePath(), QStringLiteral("CommitAsOneUnit.Commit"),
                              {QStringLiteral("pdf"), QString::number(FSubject), QStringLiteral("1")});
    ASSERT_TRUE(ander.Onbeslist());
    ASSERT_TRUE(QFile::exists(pdf));

    converteerHier();
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(OpslagNotities().size(), 1);

    ASSERT_TRUE(ander.Beeindig(einde));
    converteerHier();
    const bool vastgelegd = einde == "commit";
    EXPECT_EQ(QFile::exists(pdf), vastgelegd);
    EXPECT_EQ(CommittedPad(nota), vastgelegd ? QFileInfo(pdf).fileName() : bron);
    EXPECT_TRUE(QFile::exists(FFolder + bron));
    EXPECT_EQ(OpslagNotities(), QStringList());
  }
  qunsetenv("XDG_DATA_HOME");
}

}  // namespace
