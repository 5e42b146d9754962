// The company export: one file with every company and its sections, a stop
// request, the folder it goes to and what happens when it fails.
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include "ToolsFixture.h"
#include "uExportXML.h"
#include "uShellServices.h"
#include "uXmlDom.h"

// Three companies, each with its own subject and process; only the middle one has rows in the
// sections. That way a section that ends up under the wrong company shows in the counts. The tests
// read the saved file back instead of looking into the dialog.
class ExportXMLTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    // The export writes to the log directory, so this keeps the file inside the temporary folder,
    // where Pad looks for it.
    SetSetting(QStringLiteral("log_directory"), Folder());
    // The two lists grow together, so the same index gives a subject and its company.
    for (const char* naam : {"Cafe Een", "Cafe Twee", "Cafe Drie"}) {
      const int subject = AddSubject(QString::fromLatin1(naam));
      FSubjecten << subject;
      FBedrijven << AddBedrijf(subject, QString::fromLatin1(naam));
      AddProces(subject, 1);
    }
    // The second company has one row of each section.
    const int s = FSubjecten[1];
    // Some sections hang on the company and others, the permits and the inspections, on the
    // subject; the inserts below need both numbers.
    const int b = FBedrijven[1];
    Exec(QStringLiteral("insert into lokaliteit (lokaliteitid, bedrijfnr, nummer, beschrijving) values (1, %1, 1, 'Zaal')").arg(b));
    Exec(QStringLiteral("insert into terras (terrasid, bedrijfnr, nummer, beschrijving) values (1, %1, 1, 'Voor')").arg(b));
    Exec(QStringLiteral("insert into speelauto (speelautoid, bedrijfnr, speelautotypenr) values (1, %1, 1)").arg(b));
    Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, produkttypenr, verleningdatum) values "
                        "(1, %1, 1, '2020-01-01')")
             .arg(s));
    Exec(QStringLiteral("insert into handhaving (handhavingid, bedrijfnr, datum) values (1, %1, '2023-05-01')").arg(b));
    Exec(QStringLiteral("insert into controle (controleid, subjectnr, controledd) values (1, %1, '2023-04-01')").arg(s));
    FForm = std::make_unique<TfrmExportXML>();
  }
  void TearDown() override {
    FForm.reset();
    ToolsTest::TearDown();
  }
  QString Pad() const { return QDir(Folder()).filePath(QStringLiteral("handhavingzav.xml")); }
  // Loads the file again at each call, so a test sees what is on disk after the latest export.
  TXmlDocument Bestand() const {
    TXmlDocument d = TXmlDocument::create();
    d.load(Pad());
    return d;
  }
  int Aantal(const TXmlDocument& d, const QString& xpath) const { return d.selectNodes(xpath).length(); }

  QList<int> FSubjecten;
  QList<int> FBedrijven;
  std::unique_ptr<TfrmExportXML> FForm;
};

TEST_F(ExportXMLTest, WritesEveryCompanyWithItsSectionsUnderIt) {
  FForm->ExportHandhaving(1);
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Bestand opgeslagen; ") + Pad()});
  const TXmlDocument d = Bestand();
  EXPECT_EQ(Aantal(d, QStringLiteral("/exportzav/bedrijven/bedrijf")), 3);
  // Found by its id, so the test does not rely on the order of the companies in the file.
  const QString twee = QStringLiteral("/exportzav/bedrijven/bedrijf[bedrijfid=%1]").arg(FBedrijven[1]);
  EXPECT_EQ(d.selectSingleNode(twee).firstChild().nodeName(), QStringLiteral("bedrijfid"));
  // These six sections received one row each in SetUp. For the machines any element name is
  // accepted.
  for (const char* sectie : {"lokaliteiten/lokaliteit", "terrassen/terras", "speelautomaten/*", "vergunningen/vergunning",
                             "handhavingen/handhaving", "controles/controle"})
    EXPECT_EQ(Aantal(d, twee + QLatin1Char('/') + QLatin1String(sectie)), 1) << sectie;
  // All nine containers are present exactly once, also leidinggevenden, ontheffingen and
  // overtredingen, for which SetUp added no rows.
  for (const char* sectie : {"lokaliteiten", "terrassen", "speelautomaten", "leidinggevenden", "ontheffingen",
                             "vergunningen", "handhavingen", "overtredingen", "controles"})
    EXPECT_EQ(Aantal(d, twee + QLatin1Char('/') + QLatin1String(sectie)), 1) << sectie;
  const QString een = QStringLiteral("/exportzav/bedrijven/bedrijf[bedrijfid=%1]").arg(FBedrijven[0]);
  EXPECT_EQ(Aantal(d, een + QStringLiteral("/lokaliteiten/lokaliteit")), 0);
  // One in the whole document, so the row of the second company was not repeated under another.
  EXPECT_EQ(Aantal(d, QStringLiteral("//lokaliteit")), 1);
  EXPECT_FALSE(FForm->isVisible());
}

TEST_F(ExportXMLTest, ASubjectsOtherCompanyTakesTheSectionsOfTheFirstElementWithTheRowsId) {
  // The subject's data lead to one of its two companies, whichever row is
  // written.
  const int s = FSubjecten[1];
  const int extra = AddBedrijf(s, QStringLiteral("Cafe Twee bis"));
  TXmlDocument d = TXmlDocument::create();
  // ExportBedrijf gets a bare document here, so one company at a time can be added in a chosen
  // order.
  d.loadXML(QStringLiteral("<exportzav><bedrijven/></exportzav>"));
  const TXmlNode b = d.selectSingleNode(QStringLiteral("//bedrijven"));
  const int gekozen = FBedrijven[1];
  // The row is for the extra company, but the element written carries the id of the subject's
  // first one. The sections look for an element with the id of the extra company, find none and
  // are left out.
  FForm->ExportBedrijf(b, extra, s);
  ASSERT_EQ(Aantal(d, QStringLiteral("//bedrijf")), 1);
  ASSERT_EQ(d.selectSingleNode(QStringLiteral("//bedrijf/bedrijfid")).text(), QString::number(gekozen));
  // No element of the row's own company yet: no sections.
  EXPECT_EQ(Aantal(d, QStringLiteral("//bedrijf/*[lokaliteit]")), 0);
  // Now two elements carry the same id. The sections go to the first with that id, which is the
  // one from the previous call, and the new element stays without.
  FForm->ExportBedrijf(b, gekozen, s);
  ASSERT_EQ(Aantal(d, QStringLiteral("//bedrijf")), 2);
  EXPECT_EQ(Aantal(d, QStringLiteral("//bedrijven/bedrijf[1]/lokaliteiten/lokaliteit")), 1);
  EXPECT_EQ(Aantal(d, QStringLiteral("//bedrijven/bedrijf[2]/lokaliteiten")), 0);
}

TEST_F(ExportXMLTest, AStopDuringTheFirstCompanySavesThatOne) {
  // Queued beforehand, because ExportHandhaving returns only when it is done. The click can arrive
  // only if the export handles events while it runs.
  QTimer::singleShot(0, FForm->Button1, &QPushButton::click);
  FForm->ExportHandhaving(1);
  // The company in hand is finished and the file is still saved: one of three, with the usual
  // message.
  EXPECT_EQ(Aantal(Bestand(), QStringLiteral("//bedrijven/bedrijf")), 1);
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Bestand opgeslagen; ") + Pad()});
}

TEST_F(ExportXMLTest, AMissingFolderIsNamedAndNothingWritten) {
  // Only a path; the folder is never created.
  const QString map = QDir(Folder()).filePath(QStringLiteral("weg"));
  SetSetting(QStringLiteral("log_directory"), map);
  // The shell reaches the window through the global pointer and the registration. Both are undone
  // before the checks, so no later test finds a pointer to a destroyed window.
  frmExportXML = FForm.get();
  RegisterExportXML();
  RunHandler([] { ShellScreen(TShellScreen::ExportXML); });
  UnregisterExportXML();
  frmExportXML = nullptr;
  EXPECT_EQ(FNotes->Texts(),
            QStringList{QStringLiteral("De map waar het xmlbestand wordt geplaatst is '") + map +
                        QStringLiteral("/', maar deze is niet gevonden.\rControleer het pad, en wijzig dit desnoods in "
                                       "instellingen->programma->log directory")});
  EXPECT_FALSE(QFile::exists(QDir(map).filePath(QStringLiteral("handhavingzav.xml"))));
  EXPECT_FALSE(FForm->isVisible());
}

TEST_F(ExportXMLTest, WithoutALogFolderTheFileGoesWhereTheLogGoes) {
  SetSetting(QStringLiteral("log_directory"), QString());
  // The variable belongs to the whole process, so its old value is kept and put back before the
  // checks. An empty value counts as not set.
  const QByteArray oud = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", QDir(Folder()).filePath(QStringLiteral("data")).toLocal8Bit());
  FForm->ExportHandhaving(1);
  if (oud.isEmpty())
    qunsetenv("XDG_DATA_HOME");
  else
    qputenv("XDG_DATA_HOME", oud);
  // Neither data nor ZAV exists beforehand; the export has to create them.
  const QString pad = QDir(Folder()).filePath(QStringLiteral("data/ZAV/handhavingzav.xml"));
  EXPECT_TRUE(QFile::exists(pad));
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Bestand opgeslagen; ") + pad});
}

TEST_F(ExportXMLTest, AFailureClosesTheWindowAndAllowsANewStart) {
  // The file's name is taken by a folder, so saving fails.
  QDir(Folder()).mkdir(QStringLiteral("handhavingzav.xml"));
  // RunHandler takes the failure, which ends as one error message instead of an exception in the
  // test.
  RunHandler([this] { FForm->ExportHandhaving(1); });
  ASSERT_EQ(FNotes->Messages.size(), 1);
  EXPECT_EQ(FNotes->Messages[0].Type, mtError);
  EXPECT_FALSE(FForm->isVisible());
  // With the obstacle gone the same window must export normally, which shows that the failed run
  // did not leave it marked as busy.
  QDir(Folder()).rmdir(QStringLiteral("handhavingzav.xml"));
  FNotes->Clear();
  FForm->ExportHandhaving(1);
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Bestand opgeslagen; ") + Pad()});
}

TEST_F(ExportXMLTest, ASecondStartWhileOneRunsIsIgnored) {
  int nested = 0;
  // Fires inside the first export, when that handles events. Nothing else in this test runs the
  // event loop, so the counter below proves that the second start really fell within the first.
  QTimer::singleShot(0, FForm.get(), [this, &nested] {
    ++nested;
    FForm->ExportHandhaving(1);
  });
  FForm->ExportHandhaving(1);
  EXPECT_EQ(nested, 1);
  // One message and three companies: the inner call neither saved a file of its own nor disturbed
  // the outer one.
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Bestand opgeslagen; ") + Pad()});
  EXPECT_EQ(Aantal(Bestand(), QStringLiteral("//bedrijven/bedrijf")), 3);
}

TEST_F(ExportXMLTest, Screenshot) {
  // Set by hand to show a run under way without doing an export.
  FForm->lblMelding->setText(QStringLiteral("Bedrijf 2 van 3"));
  FForm->ProgressBar->setRange(0, 3);
  FForm->ProgressBar->setValue(2);
  Screenshot(*FForm, QStringLiteral("frmExportXML"));
  FForm->hide();
}
