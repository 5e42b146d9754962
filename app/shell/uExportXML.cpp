/*
 * Builds one XML document in memory, adding an element for each row of table bedrijf, and saves it
 * in a single step at the end. ExportHandhaving drives the run: it settles the path, walks the
 * query and calls ExportBedrijf for each row, which lets the shared XML modules write the
 * sections. Between companies the event loop runs, so the window repaints and a click on Button1
 * can set the stop flag that the loop tests. The found company elements are remembered by id for
 * the length of one run.
 */
#include "uExportXML.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "dmDataParent.h"
#include "dmXmlMotorHelper.h"
#include "dmXmlMotorImportExport.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "uCompat.h"
#include "uDataSet.h"
#include "uExceptions.h"
#include "uNotify.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

TfrmExportXML* frmExportXML = nullptr;

TfrmExportXML::TfrmExportXML(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmExportXML"));
  setWindowTitle(QStringLiteral("Export XML"));
  auto* layout = new QVBoxLayout(this);
  lblMelding = new QLabel(this);
  lblMelding->setObjectName(QStringLiteral("lblMelding"));
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setTextVisible(false);
  Button1 = new QPushButton(QStringLiteral("Button1"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  layout->addWidget(lblMelding);
  layout->addWidget(ProgressBar);
  layout->addWidget(Button1, 0, Qt::AlignRight);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  resize(360, 110);
}

// Sets a flag and nothing more. The click arrives while ExportHandhaving or ExportBedrijf
// processes events, and the loop tests the flag once the current company is complete, so no
// half-written company ends up in the file.
void TfrmExportXML::Button1Click() { FAnnuleren = true; }

QString TfrmExportXML::GetExportBestandsnaam(int GebiedID) {
  QString map = TmodZavIniFile::InstellingByName(QStringLiteral("log_directory"), GebiedID);
  // Without a configured folder: where the program's log goes then.
  if (map.isEmpty()) map = UserAppDataFolder(QStringLiteral("ZAV"));
  // The separator must be in place before the file name is appended at the end.
  map = WithTrailingBackslash(map);
  if (!QDir(map).exists())
    throw Exception(QStringLiteral("De map waar het xmlbestand wordt geplaatst is '") + map +
                    QStringLiteral("', maar deze is niet gevonden.") + QLatin1Char('\r') +
                    QStringLiteral("Controleer het pad, en wijzig dit desnoods in instellingen->programma->log "
                                   "directory"));
  return map + QStringLiteral("handhavingzav.xml");
}

// Elements other than bedrijf and ids that are not a number are passed over. For a repeated id the
// first element stays, so later sections go to the same place.
void TfrmExportXML::OnthoudBedrijf(const TXmlNode& Node) {
  if (Node.nodeName() != QLatin1String("bedrijf")) return;
  bool getal = false;
  const int id = Node.selectSingleNode(QStringLiteral("bedrijfid")).text().trimmed().toInt(&getal);
  if (getal && !FBedrijfNodes.contains(id)) FBedrijfNodes.insert(id, Node);
}

void TfrmExportXML::ExportBedrijf(const TXmlNode& B, int BedrijfID, int SubjectID) {
  TmodXmlMotorImportExport& motor = *modXmlMotorImportExport;
  motor.SetSubjectID(SubjectID);
  // The company's fields include whether it holds a permit of its process's
  // product type: the module works on one of the subject's own processes,
  // never on one left from an earlier run.
  motor.SetProcesID(modDataParent->GetAnyProcesID(SubjectID));
  // The companies written under B so far, the first element of each id;
  // searching the growing document for every company would take time
  // squared in the number of companies.
  if (FBedrijven != B) {
    // A different parent node means a new document: the notes are dropped and rebuilt from the
    // children already there. For the following companies under the same parent this scan is
    // skipped.
    FBedrijven = B;
    FBedrijfNodes.clear();
    for (TXmlNode n = B.firstChild(); !n.isNull(); n = n.nextSibling()) OnthoudBedrijf(n);
  }
  // The last child before and after the call shows whether the writer added an element; if it
  // added none, there is nothing new to note.
  const TXmlNode voor = B.lastChild();
  motor.XmlWriteBedrijf(B);
  if (B.lastChild() != voor) OnthoudBedrijf(B.lastChild());
  // The row's own company decides where the sections go: the subject may
  // have led the module to another one.
  const TXmlNode bedrijf = FBedrijfNodes.value(BedrijfID);
  // The value is a null node when no element with this id has been written; the row then gets no
  // sections.
  if (!bedrijf.isNull()) {
    modXmlMotorHelper->XMlWriteLokaliteit(bedrijf);
    modXmlMotorHelper->XmlWriteTerras(bedrijf);
    motor.XmlWriteSpeelautomaat(bedrijf);
    modXmlMotorHelper->XmlWriteLeidinggevenden(bedrijf, false);
    motor.XmlWriteOntheffing(bedrijf);
    modXmlMotorHelper->XmlWriteVergunningen(bedrijf);
    motor.XmlWriteHandhaving(bedrijf);
    motor.XMLWriteOvertreding(bedrijf);
    motor.XMLWriteControle(bedrijf);
  }
  QApplication::processEvents();
}

void TfrmExportXML::ExportHandhaving(int GebiedID) {
  // Progress lets the event loop run, so the action can come again.
  if (FBezig) return;
  // Comes before the busy flag and the cleanup object, so a missing folder raises with the form's
  // state untouched.
  const QString pad = GetExportBestandsnaam(GebiedID);
  FBezig = true;
  FAnnuleren = false;
  // Its destructor runs on every way out, including an exception. Without it an error halfway
  // would leave FBezig set, and later calls would return at once.
  struct TEinde {
    TfrmExportXML* Form;
    ~TEinde() {
      Form->FBezig = false;
      Form->FBedrijven = TXmlNode();
      Form->FBedrijfNodes.clear();
      Form->hide();
    }
  } einde{this};
  THourglass hourglass;
  TXmlDocument document = TXmlDocument::create();
  document.loadXML(QStringLiteral("<exportzav><bedrijven/></exportzav>"));
  const TXmlNode b = document.selectSingleNode(QStringLiteral("//exportzav/bedrijven"));
  {
    // The inner block ends the dataset's life before the document is saved.
    TDataSetPtr ds = ZavDatabase->OpenQuery(QStringLiteral("select bedrijfid, subjectnr from bedrijf"));
    lblMelding->setText(QStringLiteral("Start..."));
    show();
    const int rijen = ds->RecordCount();
    ProgressBar->setRange(0, rijen);
    ProgressBar->setValue(0);
    int teller = 0;
    for (; !ds->Eof(); ds->Next()) {
      ++teller;
      lblMelding->setText(Fmt(QStringLiteral("Bedrijf %d van %d"), teller, rijen));
      ProgressBar->setValue(ProgressBar->value() + 1);
      QApplication::processEvents();
      ExportBedrijf(b, FieldIntDef(*ds, QStringLiteral("BEDRIJFID"), -1), FieldIntDef(*ds, QStringLiteral("SUBJECTNR"), -1));
      // Leaves the loop only; the code after it still saves the companies written so far.
      if (FAnnuleren) break;
    }
  }
  lblMelding->setText(QStringLiteral("Opslaan"));
  // Lets the label show its new text before the save holds up the event loop.
  QApplication::processEvents();
  document.save(pad);
  lblMelding->setText(QStringLiteral("Klaar"));
  hide();
  ShowInformation(QStringLiteral("Bestand opgeslagen; ") + pad);
}

void RegisterExportXML() {
  ShellServices().Screens[TShellScreen::ExportXML] = [](const TShellScreenParams& Params) {
    if (!frmExportXML) return static_cast<int>(mrCancel);
    frmExportXML->ExportHandhaving(Params.HuidigGebied);
    return static_cast<int>(mrOk);
  };
}

void UnregisterExportXML() { ShellServices().Screens.erase(TShellScreen::ExportXML); }
