// The letters that could not be produced: listing their production data
// files, producing one again and deleting one.
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include "Elders.h"
#include "TestSupport.h"
#include "ToolsFixture.h"
#include "dmProcesControl.h"
#include "uExceptions.h"
#include "uFailedDocs.h"
#include "uProductieBestand.h"
#include "uShellServices.h"
#include "uTekstProduktie.h"
#include "uZavDatabase.h"

namespace {

// The lines the letter production writes for a letter of subject 100.
QStringList Regels(const QString& Extra = QStringLiteral("bijlagen:x.doc;kopie:y.doc;"),
                   const QStringList& Signalen = {QStringLiteral("horeca"), QStringLiteral("modela")}) {
  // The position gives each line its meaning, counted from 0: 0 title, 2 subject, 3 company, 4
  // person, 5 process, 6 area, 7 model, 8 template, 9 extra documents, then the XML, and after
  // "signals:" one code per line. Tests cut the list short or replace a line by its index, so a
  // line added here shifts them all.
  return QStringList{QStringLiteral("Vergunning DHW"),
          QString(),
          QStringLiteral("100"),
          QStringLiteral("7"),
          QStringLiteral("-1"),
          QStringLiteral("300"),
          QStringLiteral("1"),
          QStringLiteral("model.mdl"),
          QStringLiteral("dhw_vergunning.docx"),
          Extra,
          QStringLiteral("<prints>"),
          QStringLiteral("<naam>Cafe 't Hoekje</naam>"),
          QStringLiteral("</prints>"),
          QStringLiteral("signals:")} +
         Signalen;
}

}  // namespace

// Production files are put in a temporary folder, the window lists them, and its buttons are
// clicked as a user would. The recorder in FLetters shows which letter came out of a file's lines,
// without making a document.
class FailedDocsTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    const int subject = AddSubject(QStringLiteral("Cafe"), 1);
    // The lines from Regels name subject 100, so the generated number is replaced by that one.
    Exec(QStringLiteral("update subject set subjectid = 100 where subjectid = %1").arg(subject));
    // The window lists the production files in this folder.
    SetSetting(QStringLiteral("doelbestanden"), Folder());
    FForm = std::make_unique<TfrmFailedDocs>();
  }
  void TearDown() override {
    FForm.reset();
    ToolsTest::TearDown();
  }
  // Lists the files and selects the entry of the file.
  void Select(const QString& File) {
    FForm->VulDocumentenLijst();
    // The file list and the list box run in step, so a position in the one is a row in the other.
    // A path that is not in the list gives -1, which selects nothing.
    FForm->lbxDocuments->setCurrentRow(static_cast<int>(FForm->FileList().indexOf(File)));
  }
  QStringList Entries() const {
    QStringList r;
    for (int i = 0; i < FForm->lbxDocuments->count(); ++i) r << FForm->lbxDocuments->item(i)->text();
    return r;
  }

  // The letters' process, of a type without a model: it asks for no code.
  // A process whose model cannot be read, or that is gone, is nobody's.
  void ProcesZonderModel() {
    // Number 300 and subject 100 are those in the lines from Regels. Tests that expect a letter
    // for process 300 need this row, or the rights check finds no process to judge.
    Exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr) values (300, 100, 9)"));
    ZavDatabase->CommitRetaining();
  }

  std::unique_ptr<TfrmFailedDocs> FForm;
};

TEST_F(FailedDocsTest, ListsEveryFileShortOnesByTheirName) {
  SchrijfProductieBestand(QDir(Folder()).filePath(QStringLiteral("300 dhw_vergunning.docx.prn")), Regels());
  // Five lines stop before the template and one line is shorter still, so both files appear under
  // their own name. Nine lines just include the template, so that file is shown by template and
  // title.
  WriteFile(QStringLiteral("1 kort.prn"), Regels().mid(0, 5));
  WriteFile(QStringLiteral("2 een regel.prn"), {QStringLiteral("x")});
  WriteFile(QStringLiteral("3 negen.prn"), Regels().mid(0, 9));
  // The content is complete; only the extension keeps it off the list.
  WriteFile(QStringLiteral("geen.txt"), Regels());
  FForm->VulDocumentenLijst();
  EXPECT_EQ(Entries(), (QStringList{QStringLiteral("1 kort.prn"), QStringLiteral("2 een regel.prn"),
                                    QStringLiteral("dhw_vergunning.docx (Vergunning DHW)"),
                                    QStringLiteral("dhw_vergunning.docx (Vergunning DHW)")}));
  ASSERT_EQ(FForm->FileList().size(), 4);
  // Two entries read the same, so the path is what tells them apart. The entries follow the order
  // of the file names.
  EXPECT_TRUE(FForm->FileList()[3].endsWith(QStringLiteral("300 dhw_vergunning.docx.prn")));
  // Nothing is selected after filling the list, and the buttons work only on a selected entry.
  EXPECT_FALSE(FForm->cmdPrint->isEnabled());
  FForm->lbxDocuments->setCurrentRow(1);
  EXPECT_TRUE(FForm->cmdPrint->isEnabled() && FForm->cmdDelete->isEnabled());
}

TEST_F(FailedDocsTest, ProducesTheLetterAgainWithItsSignalsAndExtraDocuments) {
  ProcesZonderModel();
  const QString file = QDir(Folder()).filePath(QStringLiteral("300 dhw_vergunning.docx.prn"));
  // The last part has no colon and so names no document: two pairs are expected below, not three.
  SchrijfProductieBestand(file, Regels(QStringLiteral("bijlagen:x.doc;kopie:y.doc;rest")));
  // What an earlier letter left behind must not reach this one.
  modProcesControl->AddSignal(-1, QStringLiteral("oud"));
  FLetters.AddDocMultiple(QStringLiteral("eerder:z.doc"));
  Select(file);
  FForm->cmdPrint->click();
  EXPECT_TRUE(FNotes->Texts().isEmpty()) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  ASSERT_EQ(FLetters.Calls.size(), 1);
  const TLetterRecorder::TCall& c = FLetters.Calls[0];
  EXPECT_EQ(c.Document, QStringLiteral("dhw_vergunning.docx"));
  EXPECT_EQ(c.SubjectID, 100);
  EXPECT_EQ(c.BedrijfID, 7);
  EXPECT_EQ(c.SubPersoonID, -1);
  EXPECT_EQ(c.ProcesID, 300);
  EXPECT_EQ(c.HuidigGebied, 1);
  EXPECT_EQ(c.StartedMRUFilename, QStringLiteral("model.mdl"));
  EXPECT_TRUE(c.XML.contains(QStringLiteral("<naam>Cafe 't Hoekje</naam>"))) << c.XML.toStdString();
  EXPECT_EQ(c.Signals, (QStringList{QStringLiteral("horeca"), QStringLiteral("modela")}));
  // Each name:file pair from the file arrives as name=file, and eerder from before the click is
  // gone.
  EXPECT_EQ(c.DocMultiple, (QStringList{QStringLiteral("bijlagen=x.doc"), QStringLiteral("kopie=y.doc")}));
  // Nothing stays for the letters after it; the file stays for the user.
  EXPECT_TRUE(modProcesControl->InteralSignals().isEmpty());
  EXPECT_TRUE(FLetters.DocMultiple().isEmpty());
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_EQ(FForm->lbxDocuments->count(), 1);
}

// The letter is registered in its process's dossier: a user made view-only
// or who lost the code of the process on another workstation while the
// window was open produces none; with the right back the press produces it.
TEST_F(FailedDocsTest, AUserWithoutTheRightOnTheProcessProducesNothingAgain) {
  const QString file = WriteFile(QStringLiteral("300 a.prn"), Regels());
  Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, gebruikertype) values (5, 'Jan', 'jan', 0)"));
  // The letter's process, at its start edge whose workflow the user holds.
  Exec(QStringLiteral("insert into step (stepid, code, workflow) values (50, 'intake', 'dh0.mdlwf')"));
  // An edge without a start step is the beginning of process type 1. It leads to step 50, whose
  // workflow dh0.mdlwf is the part the user gets the right to below.
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, endstepnr, code) values (60, 1, null, 50, "
                      "'edge_dh_start')"));
  Exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr) values (300, 100, 1)"));
  Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (5, 'dh0.mdlwf', 1)"));
  // Committed, so that the statements run from elsewhere find the user and the rights.
  ZavDatabase->CommitRetaining();
  // From here on the program acts for user 5 and not for the fixture's own user.
  FParent->SetGebruikernummer(5);
  const TElders elders(*FDb);
  // Each case has the statement that takes the right away, the one that gives it back, and the
  // refusal expected in between. The first changes the kind of user, the second the right to the
  // workflow.
  const struct {
    const char* Neem;
    const char* Terug;
    const char* Weigering;
  } gevallen[] = {
      {"update gebruiker set gebruikertype = 2 where gebruikerid = 5",
       "update gebruiker set gebruikertype = 0 where gebruikerid = 5",
       "U bent niet bevoegd deze actie uit te voeren (alleen inkijken)."},
      {"update gebruikerrechten set status = 0 where gebruikernr = 5",
       "update gebruikerrechten set status = 1 where gebruikernr = 5",
       "U bent niet bevoegd deze actie uit te voeren (geen toestemming voor dit onderdeel)."},
  };
  for (const auto& geval : gevallen) {
    SCOPED_TRACE(geval.Neem);
    FLetters.Calls.clear();
    FNotes->Clear();
    // Selected while the user still has the right. The refusal can therefore only come from a
    // check at the click, not from one made when the list was filled.
    Select(file);
    elders(QLatin1String(geval.Neem));
    FForm->cmdPrint->click();
    EXPECT_EQ(FNotes->Texts(), QStringList{QLatin1String(geval.Weigering)});
    EXPECT_TRUE(FLetters.Calls.isEmpty());
    // The signals in the file must not stay behind when the letter is refused.
    EXPECT_TRUE(modProcesControl->InteralSignals().isEmpty());

    elders(QLatin1String(geval.Terug));
    FNotes->Clear();
    // Pressed again without selecting anew: the refusal left the entry selected and the window
    // usable.
    FForm->cmdPrint->click();
    EXPECT_TRUE(FNotes->Texts().isEmpty()) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(FLetters.Calls.size(), 1);
  }
}

TEST_F(FailedDocsTest, AFailingProductionLeavesNoSignalsBehind) {
  ProcesZonderModel();
  const QString file = WriteFile(QStringLiteral("300 a.prn"), Regels());
  FLetters.Fail = QStringLiteral("Kan brondocument niet vinden!");
  Select(file);
  FForm->cmdPrint->click();
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Kan brondocument niet vinden!")});
  ASSERT_EQ(FLetters.Calls.size(), 1);
  // The two signals were in place when the production failed, so the empty list below means they
  // were cleared on the way out of the exception.
  EXPECT_EQ(FLetters.Calls[0].Signals.size(), 2);
  EXPECT_TRUE(modProcesControl->InteralSignals().isEmpty());
  EXPECT_TRUE(FLetters.DocMultiple().isEmpty());
}

TEST_F(FailedDocsTest, FilesThatLackWhatALetterNeedsAreRefused) {
  ProcesZonderModel();
  QStringList zonderSubject = Regels();
  zonderSubject[2] = QStringLiteral("abc");
  QStringList zonderDocument = Regels();
  zonderDocument[8] = QString();
  // The first two cases are the boundary of the line count. Seven lines are too few; eight pass
  // that check, but the template would be the ninth, so its name is what is missing. The other two
  // have all their lines, with one of them unusable.
  const struct {
    const char* Naam;
    QStringList Regels;
    const char* Fout;
  } cases[] = {
      {"zeven", Regels().mid(0, 7), "te weinig regels!"},
      {"acht", Regels().mid(0, 8), "documentnaam niet teruggevonden!"},
      {"subject", zonderSubject, "subjectnummer niet teruggevonden!"},
      {"document", zonderDocument, "documentnaam niet teruggevonden!"},
  };
  for (const auto& c : cases) {
    FNotes->Clear();
    // Files of earlier cases stay in the folder, so the list grows; Select finds the right one by
    // its path.
    const QString file = WriteFile(QString::fromLatin1(c.Naam) + QStringLiteral(".prn"), c.Regels);
    Select(file);
    FForm->cmdPrint->click();
    EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Gevonden bestand lijkt niet goed te zijn, ") +
                                           QString::fromLatin1(c.Fout)})
        << c.Naam;
    EXPECT_TRUE(QFile::exists(file));
  }
  EXPECT_TRUE(FLetters.Calls.isEmpty());
}

TEST_F(FailedDocsTest, AFileWithoutExtraDocumentsGivesALetterWithoutData) {
  ProcesZonderModel();
  // Nine lines end with the template, the least that makes a letter. Extra documents, XML and
  // signals are all absent, and that is no error.
  const QString file = WriteFile(QStringLiteral("negen.prn"), Regels().mid(0, 9));
  Select(file);
  FForm->cmdPrint->click();
  EXPECT_TRUE(FNotes->Texts().isEmpty());
  ASSERT_EQ(FLetters.Calls.size(), 1);
  EXPECT_EQ(FLetters.Calls[0].Document, QStringLiteral("dhw_vergunning.docx"));
  EXPECT_TRUE(FLetters.Calls[0].Signals.isEmpty());
  EXPECT_TRUE(FLetters.Calls[0].DocMultiple.isEmpty());
}

TEST_F(FailedDocsTest, AProcessThatIsNoNumberKeepsTheLines) {
  QStringList regels = Regels();
  // The process becomes -1, so no row for process 300 is needed here and the letter is made all
  // the same.
  regels[5] = QStringLiteral("geen");
  const QString file = WriteFile(QStringLiteral("x.prn"), regels);
  Select(file);
  FForm->cmdPrint->click();
  ASSERT_EQ(FLetters.Calls.size(), 1);
  // Every line stays in its place: line 6 is taken as the model, line 7 as
  // the template, line 8 as the extra documents.
  EXPECT_EQ(FLetters.Calls[0].ProcesID, -1);
  EXPECT_EQ(FLetters.Calls[0].StartedMRUFilename, QStringLiteral("1"));
  EXPECT_EQ(FLetters.Calls[0].Document, QStringLiteral("model.mdl"));
  // What is read as extra documents is now dhw_vergunning.docx, which has no colon and so yields
  // no pair.
  EXPECT_TRUE(FLetters.Calls[0].DocMultiple.isEmpty());
}

TEST_F(FailedDocsTest, DeletesAFileOnlyWhenTheUserAgrees) {
  const QString file = WriteFile(QStringLiteral("300 a.prn"), Regels());
  Select(file);
  // The answer is set before the click, because the question is asked and answered within it.
  FNotes->Answer(mrNo);
  FForm->cmdDelete->click();
  EXPECT_TRUE(QFile::exists(file));
  ASSERT_EQ(FNotes->Messages.size(), 1);
  EXPECT_EQ(FNotes->Messages[0].Text,
            QStringLiteral("Weet u zeker dat u het bestand 'dhw_vergunning.docx (Vergunning DHW)' wilt verwijderen?"));
  EXPECT_EQ(FNotes->Messages[0].Type, mtConfirmation);
  FNotes->Answer(mrYes);
  // After the refusal the entry is still selected, so this click is about the same file. With the
  // file gone, the list is filled again and empty.
  FForm->cmdDelete->click();
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_EQ(FForm->lbxDocuments->count(), 0);
}

TEST_F(FailedDocsTest, WithoutFilesTheWindowSaysSoAndClosesItself) {
  // Opened through the shell, as the program does it, with the folder left empty. The pointer and
  // the registration are undone before the checks, so they hold even when one fails.
  frmFailedDocs = FForm.get();
  RegisterFailedDocs();
  const int result = ShellScreen(TShellScreen::FailedDocs);
  UnregisterFailedDocs();
  frmFailedDocs = nullptr;
  EXPECT_EQ(result, 0);
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Er zijn geen documenten die opnieuw kunnen worden afgedrukt")});
  EXPECT_FALSE(FForm->isVisible());
}

TEST_F(FailedDocsTest, Screenshot) {
  // Without a file the picture would show an empty list.
  WriteFile(QStringLiteral("300 a.prn"), Regels());
  FForm->VulDocumentenLijst();
  Screenshot(*FForm, QStringLiteral("frmFailedDocs"));
  FForm->hide();
}

// The real production shows its own failures; callers that must know
// whether a letter was made read Gelukt.
TEST_F(FailedDocsTest, LetterProductionReportsWhetherItMadeTheLetter) {
  // The source folder exists but holds no template, so every attempt below asks for a document
  // that is not there.
  QDir(Folder()).mkdir(QStringLiteral("bron"));
  SetSetting(QStringLiteral("bronbestanden"), QDir(Folder()).filePath(QStringLiteral("bron")));
  // The real production, not the recorder that the other tests use.
  TTekstProduktie produktie;
  produktie.SetSubjectID(100);
  produktie.SetGebruikerID(1);
  // With "nee" the program makes the letter itself and misses the template. The failure is shown
  // and not raised, so Gelukt is the caller's only sign of it.
  SetSetting(QStringLiteral("gebruik_nieuwe_produktiemethode"), QStringLiteral("nee"));
  produktie.GenerateDocument(QStringLiteral("bestaat_niet"));
  EXPECT_FALSE(produktie.Gelukt());
  ASSERT_EQ(FNotes->Messages.size(), 1);
  EXPECT_TRUE(FNotes->Messages[0].Text.startsWith(QStringLiteral("genereren document niet gelukt")));
  // The external program that starts has the letter in hand.
  SetSetting(QStringLiteral("gebruik_nieuwe_produktiemethode"), QStringLiteral("ja"));
  // Same missing document, but now it is enough that the opener reports a start; what happens
  // after that is not waited for.
  produktie.GenerateDocument(QStringLiteral("bestaat_niet"));
  EXPECT_TRUE(produktie.Gelukt());
  // The start itself fails now, which is raised. Gelukt was true from the call before and must not
  // keep that value.
  FOpener->Succeed = false;
  EXPECT_ANY_THROW(produktie.GenerateDocument(QStringLiteral("bestaat_niet")));
  EXPECT_FALSE(produktie.Gelukt());
}

TEST(ProductieBestandTest, AWriteThatFailsPartWayKeepsTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("300 brief.docx.prn"));
  // A hundred lines of 78 characters are at least 7,800 bytes, well above the limit of 4,096. The
  // old file is written before the limit applies.
  const QStringList oud(100, QString(78, u'o'));
  SchrijfProductieBestand(path, oud);
  // Larger than the limit below, so every write of it fails part way.
  {
    // The limit ends with this block, so it does not touch the reading and checking afterwards.
    const testsupport::TFileSizeLimit limit(4096);
    EXPECT_THROW(SchrijfProductieBestand(path, QStringList(100, QString(78, u'n'))), Exception);
  }
  // Compared in full: neither a shortened file nor a mix of old and new lines would pass.
  EXPECT_EQ(LeesProductieBestand(path), oud);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"300 brief.docx.prn"})
      << "no temporary file is left behind";
}

// A production file that does not fit on the disk says so in Dutch, with
// the folder to clear.
TEST(ProductieBestandTest, AFullDiskIsSaidInDutch) {
  QTemporaryDir dir;
  const QString map = dir.filePath(QStringLiteral("vol"));
  ASSERT_TRUE(QDir().mkpath(map));
  testsupport::TSmallDisk disk(map);
  // Mounting needs rights that an ordinary run may lack, so the test is then skipped and not
  // failed.
  if (!disk.Mounted()) GTEST_SKIP() << "no small tmpfs can be mounted here (needs root)";
  // No room is left at all, so not even the first lines fit.
  disk.FillLeaving(0);
  const QString path = map + QStringLiteral("/300 brief.docx.prn");
  // Caught by hand, because the text matters and not only the type. The failure in the block
  // reports a write that unexpectedly succeeds.
  try {
    SchrijfProductieBestand(path, QStringList(100, QString(78, u'n')));
    ADD_FAILURE() << "written on a full disk";
  } catch (const Exception& e) {
    // The message names the file with its full path and, apart from that, the folder where room
    // has to be made.
    EXPECT_EQ(e.Message(), QStringLiteral("Kan het productiebestand %1 niet schrijven: de schijf is vol. Maak ruimte "
                                          "vrij in de map %2 en probeer het opnieuw.")
                               .arg(path, map));
  }
}
