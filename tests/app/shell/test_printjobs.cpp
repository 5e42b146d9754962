// Every letter a print job or a tool of the main window makes on the sample
// installation reaches the dossier of "Café 't Hoekje": one more document
// row, committed (the next unit of work may roll back), pointing at the
// letter's file, and shown in the documents list.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <functional>

#include "ShellTestFixture.h"
#include "TestSupport.h"
#include "dmDataParent.h"
#include "fmDocumentenLijst.h"
#include "uFailedDocs.h"
#include "uInformatie.h"
#include "uMain.h"
#include "uOpener.h"
#include "uPrintDocument.h"
#include "uProductieBestand.h"
#include "uSubjectListView.h"
#include "uXmlDom.h"
#include "uZavDatabase.h"

namespace {

constexpr int kHoekje = 1;  // subject, company and process of the café

class PrintJobsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    UseDatabase(testsupport::SampleDatabaseScript());
    // Letters made in-process from plain-text templates.
    const QDir folders(FFolders.path());
    folders.mkpath(QStringLiteral("bron"));
    folders.mkpath(QStringLiteral("doel"));
    SetSetting(QStringLiteral("gebruik_nieuwe_produktiemethode"), QStringLiteral("nee"));
    SetSetting(QStringLiteral("bronbestanden"), folders.filePath(QStringLiteral("bron")) + QLatin1Char('/'));
    SetSetting(QStringLiteral("doelbestanden"), folders.filePath(QStringLiteral("doel")) + QLatin1Char('/'));
    for (const char* name : {"Status", "legesbon", "ext_vergunning", "dh15_5_ontheffing", "inf_aanvraagformulieren",
                             "herstelbrief"}) {
      QFile file(folders.filePath(QStringLiteral("bron/%1.txt").arg(QString::fromLatin1(name))));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(QByteArray(name) + " voor <bedrijf.naam>\n");
    }
  }

  // The rows of the café's dossier as another workstation sees them, and
  // the file of the newest.
  int CommittedRows() { return Int(QStringLiteral("select count(*) from document where subjectnr = %1").arg(kHoekje)); }
  QString NewestPad() {
    return Text(QStringLiteral("select pad from document where documentid = (select max(documentid) from document "
                               "where subjectnr = %1)")
                    .arg(kHoekje));
  }

  // The state the documents list of the café's dossier shows for a file;
  // empty when it lists no such line.
  static QString StatusInDocumentenLijst(const QString& Pad) {
    TsfmDocumentenLijst lijst;
    lijst.RebuildWaitMs = 0;
    lijst.Initialize();
    lijst.UpdateValues(kHoekje, 1, 12, -1, true, false);
    lijst.UpdateUI();
    QString status;
    for (int i = 0; i < lijst.lstvDocumenten->topLevelItemCount(); ++i)
      if (lijst.lstvDocumenten->topLevelItem(i)->text(TsfmDocumentenLijst::colPad) == Pad)
        status = lijst.lstvDocumenten->topLevelItem(i)->text(TsfmDocumentenLijst::colStatus);
    lijst.Finalize();
    return status;
  }

  QTemporaryDir FFolders;
};

TEST_F(PrintJobsTest, EachLetterIsAnotherRowOfTheDossierWithItsFile) {
  TOpenerRecorder opener;
  StartProgram();
  ASSERT_FALSE(frmMain->Closing()) << FNotes->Texts().join(QLatin1Char('|')).toStdString();

  // A letter the failed-documents screen makes again from its data file.
  TProductieBestand prn;
  prn.SubjectID = kHoekje;
  prn.BedrijfID = kHoekje;
  prn.ProcesID = kHoekje;
  prn.GebruikerID = 1;
  prn.Document = QStringLiteral("herstelbrief");
  prn.PrintRegels = QStringList{QStringLiteral("<prints/>")};
  const QString prnFile = QDir(FFolders.path()).filePath(QStringLiteral("doel/1 herstelbrief.prn"));
  SchrijfProductieBestand(prnFile, prn.Regels());

  const auto printJob = [](int Proces, const QString& Document, const QString& Model = QString()) {
    TXmlDocument doc = TXmlDocument::create();
    doc.loadXML(QStringLiteral("<prints><leges><aleges><naam>Drank- en horecavergunning</naam></aleges></leges></prints>"));
    TPrintDocument job;
    job.SubjectID = kHoekje;
    job.ProcesID = Proces;
    job.StartedMRUFilename = Model;
    job.Document = Document;
    job.XMLInfo = doc.selectSingleNode(QStringLiteral("//prints"));
    job.Generate();
  };
  const struct {
    const char* Naam;
    const char* Bestand;  // the letter's file begins so
    std::function<void()> Maak;
  } cases[] = {
      {"Afdrukken status...", "Status_",
       [this] {
         frmMain->TrayButton(1)->click();
         int row = -1;
         for (int i = 0; i < frmMain->lstvBak->Count(); ++i)
           if (frmMain->lstvBak->Item(i).Caption == QStringLiteral("Café 't Hoekje")) row = i;
         ASSERT_GE(row, 0);
         frmMain->lstvBak->SetSelected(row);
         ASSERT_TRUE(AfdrukkenStatusMetNaw());
       }},
      // As the fee window prints its receipt: the permit's process and a
      // node of its own.
      {"legesbon", "legesbon_", [&] { printJob(kHoekje, QStringLiteral("legesbon")); }},
      {"extern document", "ext_vergunning_",
       [] {
         TfrmInformatie informatie;
         informatie.SubjectID = kHoekje;
         informatie.BedrijfNR = kHoekje;
         informatie.PrintExternDocument(QStringLiteral("ext_vergunning"));
       }},
      // As "Nieuwe tapontheffing..." prints the exemption.
      {"tapontheffing", "dh15_5_ontheffing_",
       [&] {
         printJob(kHoekje, QStringLiteral("dh15_5_ontheffing"), QStringLiteral("dh15_5_verlenen_ontheffing"));
       }},
      {"begeleidende brief", "inf_aanvraagformulieren_",
       [] {
         TfrmInformatie informatie;
         informatie.SubjectID = kHoekje;
         informatie.BedrijfNR = kHoekje;
         informatie.MaakBegeleidendeBrief();
       }},
      {"opnieuw afdrukken", "herstelbrief_", [&prnFile] { frmFailedDocs->ProduceerOpnieuw(prnFile); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Naam);
    const int before = CommittedRows();
    // Nothing else runs while a letter is made and handed over (the status
    // letter is asked for in a dialog first).
    const bool loopRan = testsupport::EventLoopRanWithin(c.Maak);
    if (QByteArray(c.Naam) != "Afdrukken status...") EXPECT_FALSE(loopRan);
    // Whatever the next unit of work does, the letter's row stays.
    ZavDatabase->RollbackRetaining();
    const int after = CommittedRows();
    EXPECT_EQ(after, before + 1) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
    if (after != before + 1) continue;
    const QString pad = NewestPad();
    EXPECT_TRUE(pad.startsWith(QString::fromLatin1(c.Bestand))) << pad.toStdString();
    EXPECT_TRUE(QFileInfo::exists(modDataParent->GetSubjectPath(kHoekje) + pad)) << pad.toStdString();
    EXPECT_EQ(StatusInDocumentenLijst(pad), QStringLiteral("OK"));
  }
  EXPECT_TRUE(FNotes->Texts().isEmpty()) << FNotes->Texts().join(QLatin1Char('|')).toStdString();

  // A letter production could not make: reported, no row, and its data
  // file left for the failed-documents screen.
  const int before = CommittedRows();
  printJob(kHoekje, QStringLiteral("ontbreekt"));
  ZavDatabase->RollbackRetaining();
  EXPECT_EQ(CommittedRows(), before);
  ASSERT_EQ(FNotes->Texts().size(), 1);
  EXPECT_TRUE(FNotes->Texts()[0].startsWith(QStringLiteral("genereren document niet gelukt"))) << FNotes->Texts()[0].toStdString();
  EXPECT_TRUE(QFileInfo::exists(QDir(FFolders.path()).filePath(QStringLiteral("doel/1 ontbreekt.prn"))));
}

}  // namespace
