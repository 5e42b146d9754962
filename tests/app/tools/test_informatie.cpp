// The applicants' forms package: which choices are offered, what the
// covering letter and the external document are made with, and how each
// form file is found and opened.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>

#include "LogCapture.h"
#include "ToolsFixture.h"
#include "dmProcesControl.h"
#include "uControlsX.h"
#include "uInformatie.h"
#include "uShellServices.h"

// Drives TfrmInformatie through its own widgets and checks what comes out: the choices it shows,
// the letters that reach the recorder, and the files and programs that reach the opener. SetUp
// points the bronbestanden setting at a test folder and adds a subject with a company before the
// form is built. A test writes its form files first and then calls Show, because what is on disk
// decides the choices; after that it ticks boxes and clicks OK or Cancel. Show hands over the
// subject and company on request, so without its argument the form works with no company.
class InformatieTest : public ToolsTest {
 protected:
  // The setting and the database rows come before the form is constructed, and the company needs
  // the subject's id, so this order matters.
  void SetUp() override {
    ToolsTest::SetUp();
    SetSetting(QStringLiteral("bronbestanden"), Folder());
    FSubject = AddSubject(QStringLiteral("Cafe 't Hoekje"), 1);
    FBedrijf = AddBedrijf(FSubject, QStringLiteral("Cafe 't Hoekje"));
    FForm = std::make_unique<TfrmInformatie>();
  }
  // The form goes before the base fixture is torn down, the reverse of SetUp.
  void TearDown() override {
    FForm.reset();
    ToolsTest::TearDown();
  }
  // The ids must be in place before FormShow runs, since the form takes its company from them.
  // FormShow is called directly, so the checks on visibility use isVisibleTo and not isVisible.
  void Show(bool MetBedrijf = false) {
    if (MetBedrijf) {
      FForm->SubjectID = FSubject;
      FForm->BedrijfNR = FBedrijf;
    }
    FForm->FormShow();
  }
  // Keeps the case of the name as given, which matters where a test expects the exact file that
  // was found on disk.
  QString Pad(const QString& naam) const { return QDir(Folder()).filePath(naam); }

  int FSubject = -1;
  int FBedrijf = -1;
  std::unique_ptr<TfrmInformatie> FForm;
};

TEST_F(InformatieTest, ChoicesAreOfferedWhenTheirFilesExist) {
  WriteFile(QStringLiteral("inf_brochure.doc"));
  // Written in capitals to show that the case of a file name does not matter: ckbBibobNP must
  // still be offered.
  WriteFile(QStringLiteral("INF_AANVRAAGFORM_NP-BB.PDF"));
  WriteFile(QStringLiteral("inf_formulier_situatietekening.rtf"));
  // The extra _oud makes this another name, so ckbBibobBrochure must stay hidden although the file
  // name begins like the one it wants.
  WriteFile(QStringLiteral("inf_brochure_bibob_oud.doc"));
  Show();
  // Tells whether the box would show if the form did, so the result does not depend on the form
  // being on screen.
  const auto shown = [this](QCheckBox* b) { return b->isVisibleTo(FForm.get()); };
  EXPECT_TRUE(shown(FForm->ckbBrochure));
  EXPECT_TRUE(shown(FForm->ckbBibobNP));
  EXPECT_TRUE(shown(FForm->ckbExploitatie));
  EXPECT_FALSE(shown(FForm->ckbBibobBrochure));
  EXPECT_FALSE(shown(FForm->ckbBibobRP));
  EXPECT_FALSE(shown(FForm->ckbAanwezigheid));
  EXPECT_FALSE(shown(FForm->ckbCheckList));
  EXPECT_FALSE(shown(FForm->ckbBibobVerzoekFormulier));
  // No file was written for these five, so they are offered whether or not their forms exist.
  for (QCheckBox* b : {FForm->chkDH_modelA, FForm->chkDH_modelB, FForm->chkDH_modelC,
                       FForm->chkDHWAanvraagLeidingOperationeel, FForm->chkDHWAanvraagLeidingNieuw})
    EXPECT_TRUE(shown(b)) << b->objectName().toStdString();
  // Without a company there is no external document.
  EXPECT_FALSE(FForm->ckbExternalDoc->isEnabled());
  EXPECT_EQ(FForm->gbxExternalDocument->title(), QStringLiteral("Bedrijf onbekend"));
}

TEST_F(InformatieTest, TheKindOfCompanyLimitsTheChoices) {
  Show();
  FForm->ckbBegeleidendSchrijven->setChecked(true);
  FForm->ckbAanwezigheid->setChecked(true);
  FForm->ckbExploitatie->setChecked(true);
  EXPECT_TRUE(FForm->rgOnderneming->isEnabled());
  FForm->rgSoortOnderneming->SetItemIndex(1);  // Slijterij
  // The disjunction makes one check of two conditions: the box must be both disabled and unticked,
  // so a tick set earlier does not survive the change of kind.
  EXPECT_FALSE(FForm->ckbAanwezigheid->isEnabled() || FForm->ckbAanwezigheid->isChecked());
  EXPECT_FALSE(FForm->ckbExploitatie->isEnabled() || FForm->ckbExploitatie->isChecked());
  // Going from index 1 to index 2 must give back the box that index 1 had disabled, while the
  // group rgOnderneming closes.
  FForm->rgSoortOnderneming->SetItemIndex(2);  // Particulier
  EXPECT_FALSE(FForm->rgOnderneming->isEnabled());
  EXPECT_TRUE(FForm->ckbAanwezigheid->isEnabled());
  // The kind of company matters to the letter alone, so unticking the letter disables its group.
  FForm->ckbBegeleidendSchrijven->setChecked(false);
  EXPECT_FALSE(FForm->rgSoortOnderneming->isEnabled());
}

TEST_F(InformatieTest, TheCoveringLetterAloneIsNoPackage) {
  WriteFile(QStringLiteral("extl_Terrasregels.pdf"));
  Show();
  FForm->ckbBegeleidendSchrijven->setChecked(true);
  EXPECT_FALSE(FForm->cmdOK->isEnabled());
  FForm->chkDH_modelC->setChecked(true);
  EXPECT_TRUE(FForm->cmdOK->isEnabled());
  // The model is unticked again so that the list item is the one thing besides the letter that can
  // enable OK.
  FForm->chkDH_modelC->setChecked(false);
  ASSERT_EQ(FForm->clbxVariableList->count(), 1);
  FForm->clbxVariableList->item(0)->setCheckState(Qt::Checked);
  EXPECT_TRUE(FForm->cmdOK->isEnabled());
}

TEST_F(InformatieTest, TheCoveringLetterGetsTheSignalsOfTheChoices) {
  WriteFile(QStringLiteral("inf_aanvraagformulier_exploitatievergunning.doc"));
  Show(true);
  FForm->ckbBegeleidendSchrijven->setChecked(true);
  FForm->chkDH_modelA->setChecked(true);
  FForm->ckbExploitatie->setChecked(true);
  // An earlier job's print document and signals must not reach this letter.
  TXmlDocument oud = TXmlDocument::create();
  oud.loadXML(QStringLiteral("<prints><bedrijf><naam>Oud</naam></bedrijf></prints>"));
  // Leaves a filled document and a stray signal behind on purpose. The checks on Oud and on the
  // exact signal list below fail if either leaks into the letter.
  FLetters.SetXMLInfo(oud.documentElement());
  modProcesControl->AddSignal(-1, QStringLiteral("oud"));
  FForm->cmdOK->click();
  ASSERT_GE(FLetters.Calls.size(), 1);
  const TLetterRecorder::TCall& c = FLetters.Calls[0];
  EXPECT_EQ(c.Document, QStringLiteral("inf_aanvraagformulieren"));
  // The comparison includes the order. Model A yields both modela and modelab; horeca and nieuw
  // come from the two groups as they stand by default, since this test sets neither.
  EXPECT_EQ(c.Signals, (QStringList{QStringLiteral("horeca"), QStringLiteral("modela"), QStringLiteral("modelab"),
                                    QStringLiteral("nieuw"), QStringLiteral("exploitatie")}));
  EXPECT_FALSE(c.XMLInfoNull);
  EXPECT_FALSE(c.XML.contains(QStringLiteral("Oud")));
  EXPECT_EQ(c.ProcesID, -1);
  EXPECT_EQ(c.BedrijfID, FBedrijf);
  EXPECT_EQ(c.SubjectID, FSubject);
  // The signals are gone after the letter is made, so a later letter does not inherit them.
  EXPECT_TRUE(modProcesControl->InteralSignals().isEmpty());
  // OK resets the company, as Cancel does, but after the letter received its id.
  EXPECT_EQ(FForm->BedrijfNR, -1);
  EXPECT_EQ(FForm->result(), QDialog::Accepted);
}

TEST_F(InformatieTest, SignalsFollowTheChoices) {
  Show();
  FForm->ckbBegeleidendSchrijven->setChecked(true);
  FForm->rgSoortOnderneming->SetItemIndex(1);
  FForm->rgOnderneming->SetItemIndex(1);
  FForm->chkDH_modelB->setChecked(true);
  FForm->ckbCheckList->setChecked(true);
  FForm->rgChecklist->SetItemIndex(1);
  FForm->ckbBibobRP->setChecked(true);
  // Asks for the signals without clicking OK, so the same form can be changed and asked again.
  // Index 1 of the three groups gives slijterij, bestaand and checkslijters, and the unticked
  // ckbExploitatie gives not_exploitatie.
  EXPECT_EQ(FForm->BriefSignalen(),
            (QStringList{QStringLiteral("slijterij"), QStringLiteral("modelb"), QStringLiteral("modelab"),
                         QStringLiteral("bestaand"), QStringLiteral("checkslijters"), QStringLiteral("not_exploitatie"),
                         QStringLiteral("bibobrp")}));
  // Set before ckbExploitatie is ticked, because index 1 leaves that box disabled and unticked.
  // Index 2 adds no signal for the kind of company, and exploitatie now brings exploitatiez along,
  // which the horeca letter above did not get.
  FForm->rgSoortOnderneming->SetItemIndex(2);
  FForm->chkDH_modelB->setChecked(false);
  FForm->ckbCheckList->setChecked(false);
  FForm->ckbExploitatie->setChecked(true);
  FForm->ckbBibobRP->setChecked(false);
  EXPECT_EQ(FForm->BriefSignalen(), (QStringList{QStringLiteral("bestaand"), QStringLiteral("exploitatie"),
                                                 QStringLiteral("exploitatiez")}));
}

TEST_F(InformatieTest, TheExternalDocumentIsPrintedForTheCompany) {
  // Adds the third entry to the list: two models are there without a file, and this one is passed
  // on as ext_Vergunningaanvraag, without its extension.
  WriteFile(QStringLiteral("ext_Vergunningaanvraag.docx"));
  const struct {
    int Index;
    const char* Document;
  } cases[] = {{0, "inf_model_a"}, {1, "inf_model_b"}, {2, "ext_Vergunningaanvraag"}};
  for (const auto& c : cases) {
    // A new form for each case, because clicking OK ends the dialog and resets its company.
    FForm = std::make_unique<TfrmInformatie>();
    // Emptied so that Calls[0] belongs to the present case.
    FLetters.Calls.clear();
    Show(true);
    EXPECT_EQ(FForm->gbxExternalDocument->title(), QStringLiteral("Bedrijf Cafe 't Hoekje"));
    ASSERT_EQ(FForm->cbxExternalDoc->count(), 3);
    FForm->ckbExternalDoc->setChecked(true);
    FForm->cbxExternalDoc->setCurrentIndex(c.Index);
    FForm->cmdOK->click();
    ASSERT_EQ(FLetters.Calls.size(), 1) << c.Document;
    EXPECT_EQ(FLetters.Calls[0].Document, QString::fromLatin1(c.Document));
    EXPECT_EQ(FLetters.Calls[0].SubjectID, FSubject);
    EXPECT_TRUE(FLetters.Calls[0].XML.contains(QStringLiteral("lokaliteiten"))) << FLetters.Calls[0].XML.toStdString();
  }
}

TEST_F(InformatieTest, FormFilesAreFoundInAnyCaseAndWithTheFirstExtensionThatExists) {
  WriteFile(QStringLiteral("inf_model_a_r.docx"));
  WriteFile(QStringLiteral("INF_TOEL_MODEL_A.RTF"));
  // Two files with one base name make one entry in the list, and the .doc is the one opened.
  // Together with extl_Kaart that gives the count of 2.
  WriteFile(QStringLiteral("extl_Regels.doc"));
  WriteFile(QStringLiteral("extl_Regels.docx"));
  WriteFile(QStringLiteral("extl_Kaart.pdf"));
  testsupport::TLogCapture log;
  Show();
  ASSERT_EQ(FForm->clbxVariableList->count(), 2);
  for (int i = 0; i < 2; ++i) FForm->clbxVariableList->item(i)->setCheckState(Qt::Checked);
  FForm->chkDH_modelA->setChecked(true);
  FForm->cmdOK->click();
  // The list's files come first, Kaart before Regels although Regels was written first, and then
  // the forms of model A. The names are those on disk, capitals included.
  EXPECT_EQ(FOpener->Opened, (QStringList{Pad(QStringLiteral("extl_Kaart.pdf")), Pad(QStringLiteral("extl_Regels.doc")),
                                          Pad(QStringLiteral("inf_model_a_r.docx")),
                                          Pad(QStringLiteral("INF_TOEL_MODEL_A.RTF"))}));
  // The two forms that are missing are logged and skipped.
  EXPECT_TRUE(log.Contains(QStringLiteral("Het bestand 'inf_verklaring_leidinggevenden_model_a' is niet gevonden")));
  EXPECT_TRUE(log.Contains(QStringLiteral("Het bestand 'inf_toel_verklaring_leidinggevenden' is niet gevonden")));
  // The covering letter was not ticked, so opening forms must not produce one.
  EXPECT_TRUE(FLetters.Calls.isEmpty());
  // Forms handed out are not to be changed.
  EXPECT_FALSE(QFileInfo(Pad(QStringLiteral("inf_model_a_r.docx"))).permissions() &
               (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
}

TEST_F(InformatieTest, SettingsChooseTheProgramThatOpensAForm) {
  WriteFile(QStringLiteral("inf_brochure.pdf"));
  WriteFile(QStringLiteral("inf_model_c.doc"));
  SetSetting(QStringLiteral("forceer_openen_pdf"), QStringLiteral("ja"));
  SetSetting(QStringLiteral("pdf_viewer"), QStringLiteral("/opt/viewer/bin/toon"));
  SetSetting(QStringLiteral("open_word_met_ole"), QStringLiteral("ja"));
  Show();
  FForm->ckbBrochure->setChecked(true);
  FForm->chkDH_modelC->setChecked(true);
  FForm->cmdOK->click();
  ASSERT_EQ(FOpener->Programs.size(), 2);
  // Model C comes before the brochure although the brochure was ticked first: the order is the
  // form's own, not that of the clicks.
  EXPECT_EQ(FOpener->Programs[0].Program, QStringLiteral("soffice"));
  EXPECT_EQ(FOpener->Programs[0].Arguments, QStringList{Pad(QStringLiteral("inf_model_c.doc"))});
  EXPECT_FALSE(FOpener->Programs[0].Wait);
  EXPECT_EQ(FOpener->Programs[1].Program, QStringLiteral("/opt/viewer/bin/toon"));
  EXPECT_EQ(FOpener->Programs[1].Arguments, QStringList{Pad(QStringLiteral("inf_brochure.pdf"))});
  EXPECT_FALSE(FOpener->Programs[1].Wait);
  // With these settings both files go to a named program, so none is left to the default opener.
  EXPECT_TRUE(FOpener->Opened.isEmpty());
  // The package's explanation of model C is not there: once done, it is named.
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("De volgende formulieren zijn niet gevonden in %1:\ninf_toel_model_c")
                                             .arg(FForm->BronMap())});
  // Emptied so that the next check sees the new message alone.
  FNotes->Clear();
  // A program that cannot start is named.
  FOpener->Succeed = false;
  // Takes the name without extension; the .pdf is looked up and again sent to the viewer from the
  // settings.
  FForm->PrintDocumentBestand(QStringLiteral("inf_brochure"));
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Het programma '/opt/viewer/bin/toon' kon niet gestart worden.")});
}

TEST_F(InformatieTest, ConvertedCopiesGoOnlyWhenTheirSourceIsThere) {
  WriteFile(QStringLiteral("inf_brochure.doc"));
  WriteFile(QStringLiteral("inf_brochure.pdf"));
  WriteFile(QStringLiteral("inf_brochure_bibob.pdf"));
  WriteFile(QStringLiteral("inf_aanvraagform_RP-BB.PDF"));
  WriteFile(QStringLiteral("inf_aanvraagform_rp-bb.docx"));
  // Showing the form is what removes the copies. The brochure's .pdf goes because its .doc is
  // there, RP-BB.PDF goes because rp-bb.docx matches in spite of the case, and the bibob .pdf
  // stays because it has no source.
  Show();
  EXPECT_FALSE(QFile::exists(Pad(QStringLiteral("inf_brochure.pdf"))));
  EXPECT_TRUE(QFile::exists(Pad(QStringLiteral("inf_brochure.doc"))));
  EXPECT_TRUE(QFile::exists(Pad(QStringLiteral("inf_brochure_bibob.pdf"))));
  EXPECT_FALSE(QFile::exists(Pad(QStringLiteral("inf_aanvraagform_RP-BB.PDF"))));
  // A .pdf that was kept still counts as the file for its choice.
  EXPECT_TRUE(FForm->ckbBibobBrochure->isVisibleTo(FForm.get()));
}

TEST_F(InformatieTest, TheBibobLinkOpensTheQuestionGenerator) {
  FForm->lnkBibobVragengeneratorClick();
  EXPECT_EQ(FOpener->Opened, QStringList{kBibobVragengenerator});
}

TEST_F(InformatieTest, CancelForgetsTheCompany) {
  Show(true);
  FForm->cmdCancel->click();
  // Show(true) had set a company, so -1 here is a real change.
  EXPECT_EQ(FForm->BedrijfNR, -1);
  EXPECT_EQ(FForm->ProcesNR, -1);
  EXPECT_EQ(FForm->result(), QDialog::Rejected);
}

// Makes a picture and checks nothing itself. The ids are set by hand before the picture is taken,
// so that it shows the form with a company.
TEST_F(InformatieTest, Screenshot) {
  WriteFile(QStringLiteral("inf_brochure.doc"));
  WriteFile(QStringLiteral("extl_Terrasregels.pdf"));
  FForm->SubjectID = FSubject;
  FForm->BedrijfNR = FBedrijf;
  Screenshot(*FForm, QStringLiteral("frmInformatie"));
  FForm->hide();
}
