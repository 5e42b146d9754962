/*
 * Writes the records of the subjects in a list view into the caller's XML nodes, so that one
 * chosen template can be produced for all of them. Showing the dialog refills the template list
 * and resets the state. "Starten" then walks through the list row by row, calling the replaceable
 * writer functions and adding extra elements to each company found. Events are processed between
 * rows, so the Cancel button can set a flag that the loop reads. The caller must set ListView and
 * BedrijfNode before the start, and afterwards reads DocumentNaam and the dialog result.
 */
#include "uPrintLijst.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "dmDataParent.h"
#include "dmXmlMotorHelper.h"
#include "dmXmlMotorImportExport.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvxmllib.h"
#include "uLog.h"
#include "uShellServices.h"
#include "uSubjectListView.h"
#include "uZavDatabase.h"

TfrmPrintLijst* frmPrintLijst = nullptr;

namespace {

// The holder is static because the returned reference is used after this function has ended; an
// instance kept in it must outlive the call.
TmodDataParent& Data() {
  static std::unique_ptr<TmodDataParent> own;
  return DataParentOrOwn(own);
}

}  // namespace

namespace {

// Raising here, before the pointer is used, turns a missing data module into an ordinary exception
// that ends the run through the catch block of btnStartenClick.
TmodXmlMotorImportExport& Motor() {
  if (!modXmlMotorImportExport) throw Exception(QStringLiteral("uPrintLijst: er is geen gegevensuitwisseling"));
  return *modXmlMotorImportExport;
}

TmodXmlMotorHelper& MotorHelper() {
  if (!modXmlMotorHelper) throw Exception(QStringLiteral("uPrintLijst: er is geen gegevensuitwisseling"));
  return *modXmlMotorHelper;
}

}  // namespace

// The table is built at the first call and returned by reference, so a function replaced by a
// caller stays replaced for later runs. The motor keeps the subject and process as state, which is
// why they are set before every write.
TPrintLijstSchrijvers& PrintLijstSchrijvers() {
  static TPrintLijstSchrijvers writers{
      [](int SubjectID, int ProcesID, const TXmlNode& Node) {
        Motor().SetSubjectID(SubjectID);
        Motor().SetProcesID(ProcesID);
        Motor().XmlWriteBedrijf(Node);
      },
      [](int SubjectID, const TXmlNode& Node) {
        Motor().SetSubjectID(SubjectID);
        Motor().XmlWriteSubpersoon(Node);
      },
      [](int SubjectID, const TXmlNode& Node) {
        MotorHelper().SetSubjectID(SubjectID);
        MotorHelper().XmlWriteVergunningHouders(Node);
      }};
  return writers;
}

TfrmPrintLijst::TfrmPrintLijst(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Zoeken naar subjecten"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Gebruik het volgende document"), this));
  lbxDocumentNaam = new QListWidget(this);
  layout->addWidget(lbxDocumentNaam);
  lblMelding = new QLabel(this);
  layout->addWidget(lblMelding);
  ProgressBar = new QProgressBar(this);
  layout->addWidget(ProgressBar);
  btnStarten = new QPushButton(QStringLiteral("Starten"), this);
  btnAnnuleren = new QPushButton(QStringLiteral("Annuleren"), this);
  layout->addWidget(btnStarten);
  layout->addWidget(btnAnnuleren);
  // A failure goes to the program's error handler, not through the toolkit.
  connect(btnStarten, &QPushButton::clicked, this, [this] { RunHandler([this] { btnStartenClick(); }); });
  connect(btnAnnuleren, &QPushButton::clicked, this, &TfrmPrintLijst::btnAnnulerenClick);
  setFixedSize(360, 360);
}

void TfrmPrintLijst::SetMelding(const QString& Text) {
  lblMelding->setText(Text);
  GlobalLog->AddLog(ltDebug, Text);
}

void TfrmPrintLijst::showEvent(QShowEvent* event) {
  SetMelding(QString());
  VulDocumentLijst();
  btnStarten->setFocus();
  ProgressBar->setValue(0);
  FWorking = false;
  QDialog::showEvent(event);
}

void TfrmPrintLijst::VulDocumentLijst() {
  lbxDocumentNaam->clear();
  const QString folder = TmodZavIniFile::InstellingByName(QStringLiteral("bronbestanden"), 1);
  // Without a template folder the list stays empty and no row is current; btnStartenClick then
  // falls back to "printen".
  if (folder.isEmpty()) return;
  lbxDocumentNaam->addItem(QStringLiteral("printen (standaard document)"));
  for (const QString& file : QDir(folder).entryList({QStringLiteral("printen_*")}, QDir::Files, QDir::Unsorted)) {
    // Eight characters is the length of "printen_". A file "printen_brief_a.rtf" is therefore
    // listed as "brief a"; btnStartenClick puts the prefix and the underscores back.
    QString name = QFileInfo(file).completeBaseName().mid(8);
    lbxDocumentNaam->addItem(name.replace(QLatin1Char('_'), QLatin1Char(' ')));
  }
  lbxDocumentNaam->setCurrentRow(0);
}

void TfrmPrintLijst::btnStartenClick() {
  FWorking = true;
  FAnnuleren = false;
  const int row = lbxDocumentNaam->currentRow();
  DocumentNaam = row > 0 ? QStringLiteral("printen_") + lbxDocumentNaam->item(row)->text().replace(QLatin1Char(' '), QLatin1Char('_'))
                         : QStringLiteral("printen");
  SetMelding(QStringLiteral("Start"));
  try {
    // Both checks stand inside the try block so that FWorking is reset when they fail.
    // SubPersoonNode may stay null: persons are then skipped.
    if (!ListView) throw Exception(QStringLiteral("uPrintLijst: Listview not assigned!"));
    if (BedrijfNode.isNull()) throw Exception(QStringLiteral("uPrintLijst: Bedrijfnode not assigned!"));
    const int count = ListView->Count();
    ProgressBar->setRange(0, count);
    ProgressBar->setValue(0);
    TPrintLijstSchrijvers& w = PrintLijstSchrijvers();
    for (int i = 0; i < count; ++i) {
      const TListRow& line = ListView->Item(i);
      SetMelding(QStringLiteral("Bedrijf : ") + line.Caption);
      // The flag changes while events are processed at the end of a round, so the current subject
      // is finished first and the loop stops at the next row.
      if (FAnnuleren) break;
      ProgressBar->setValue(i + 1);
      const int subject = line.SubItem(IndexBedrijfID).toInt();
      const int bedrijf = Data().GetBedrijfIDFromSubjectID(subject);
      // A company takes precedence: the person is looked up when the subject has no company number
      // above 0.
      if (bedrijf <= 0) {
        if (Data().GetSubPersoonIDFromSubjectID(subject) > 0 && !SubPersoonNode.isNull())
          w.XmlWriteSubpersoon(subject, SubPersoonNode);
      } else {
        const int proces = Data().GetAnyProcesID(subject);
        w.XmlWriteBedrijf(subject, proces, BedrijfNode);
        // The path searches the whole document for the element just written, by its company
        // number. When the writer made none, the extra elements are left out.
        TXmlNode element = BedrijfNode.selectSingleNode(QStringLiteral("//bedrijf[bedrijfid='%1']").arg(bedrijf));
        if (!element.isNull()) {
          w.XmlWriteVergunningHouders(subject, element);
          AddTextElement(element, QStringLiteral("totoppervlakte"),
                         ZavDatabase->GetText(QStringLiteral("SELECT SUM(OPPERVLAKTE) AS OPPERVLAKTE FROM LOKALITEIT WHERE "
                                                             "BEDRIJFNR=%1")
                                                  .arg(bedrijf)));
          AddTextElement(element, QStringLiteral("registratienummer"), Data().GetRegistratieNummerFromProces(proces));
          // The list's notice column (sub-item 9), not the step deadline.
          AddTextElement(element, QStringLiteral("melding"), line.SubItem(9));
        }
      }
      QApplication::processEvents();
    }
  } catch (...) {
    // Without this reset Cancel would go on setting the flag and the dialog could not be closed.
    // Records written before the failure stay in the nodes.
    FWorking = false;
    throw;
  }
  FWorking = false;
  // A cancel during the last row no longer stops the loop but still gives Rejected here.
  done(FAnnuleren ? QDialog::Rejected : QDialog::Accepted);
}

void TfrmPrintLijst::btnAnnulerenClick() {
  FAnnuleren = true;
  // During a run the dialog must stay open, because the loop still uses its widgets;
  // btnStartenClick closes it when the loop has ended.
  if (!FWorking) done(QDialog::Rejected);
}

// Escape and the window's close button arrive here, so they follow the same rule as the Cancel
// button.
void TfrmPrintLijst::reject() { btnAnnulerenClick(); }
