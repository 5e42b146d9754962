/*
 * Lists the ".prn" files of a folder and can feed one back into letter production.
 * VulDocumentenLijst fills the list box and FFileList side by side, so a row number in one is the
 * index in the other; the print and delete handlers depend on that and refill both when they
 * finish. ProduceerOpnieuw takes a file's lines apart by position, sets up the shared production
 * object, adds extra documents and signals, and then generates the letter. TLetterContext keeps
 * those extras from reaching another letter.
 */
#include "uFailedDocs.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "dmDataParent.h"
#include "dmProcesControl.h"
#include "dmZAVIniFile.h"
#include "qvlib.h"
#include "uActieRechten.h"
#include "uCompat.h"
#include "uExceptions.h"
#include "uLog.h"
#include "uNotify.h"
#include "uPapaTekstProd.h"
#include "uPrintDocument.h"
#include "uProductieBestand.h"
#include "uShellServices.h"
#include "uXmlDom.h"
#include "uZavDatabase.h"

TfrmFailedDocs* frmFailedDocs = nullptr;

namespace {

// A line of the file; a line the file lacks reads as empty, so a short file
// is listed and refused with its own message instead of stopping the list.
QString Regel(const QStringList& Regels, int Index) { return Index < Regels.size() ? Regels[Index] : QString(); }

// Wat is the last part of the message and completes the sentence, for example "te weinig regels!".
QString Fout(const char* Wat) { return QStringLiteral("Gevonden bestand lijkt niet goed te zijn, ") + QLatin1String(Wat); }

// Run-wide signals and extra documents belong to one letter: cleared when
// it starts and again when it ends, whatever production does.
class TLetterContext {
 public:
  explicit TLetterContext(TPapaTekstProd& Produktie) : FProduktie(Produktie) { Clear(); }
  // An exception that left a destructor while another one is being handled would end the program,
  // so a failing cleanup is swallowed and the error from production stays the one reported.
  ~TLetterContext() {
    try {
      Clear();
    } catch (...) {
    }
  }
  // A copy would run the cleanup a second time, at a moment of its own.
  TLetterContext(const TLetterContext&) = delete;
  TLetterContext& operator=(const TLetterContext&) = delete;

 private:
  void Clear() {
    FProduktie.ClearMultipleDoc();
    // Process number -1 is also the one ProduceerOpnieuw adds its signals under.
    if (modProcesControl) modProcesControl->RemoveSignal(-1, QStringLiteral("ALL_FLAGS"));
  }
  TPapaTekstProd& FProduktie;
};

}  // namespace

TfrmFailedDocs::TfrmFailedDocs(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFailedDocs"));
  setWindowTitle(QStringLiteral("Documenten die niet goed afgedrukt zijn"));
  auto* layout = new QVBoxLayout(this);
  lbxDocuments = new QListWidget(this);
  lbxDocuments->setObjectName(QStringLiteral("lbxDocuments"));
  layout->addWidget(lbxDocuments, 1);
  auto* buttons = new QHBoxLayout;
  cmdPrint = new QPushButton(QStringLiteral("Afdrukken"), this);
  cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
  cmdDelete = new QPushButton(QStringLiteral("Verwijderen"), this);
  cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
  buttons->addStretch(1);
  buttons->addWidget(cmdPrint);
  buttons->addSpacing(10);
  buttons->addWidget(cmdDelete);
  layout->addLayout(buttons);
  // FormShow runs inside showEvent, where the dialog is still being opened. The timer puts the
  // closing off until the event loop runs again, and stops itself so that it fires once per start.
  tmrClose = new QTimer(this);
  tmrClose->setObjectName(QStringLiteral("tmrClose"));
  tmrClose->setInterval(10);
  connect(tmrClose, &QTimer::timeout, this, [this] {
    tmrClose->stop();
    reject();
  });
  connect(lbxDocuments, &QListWidget::currentRowChanged, this, [this] { UpdateKnoppen(); });
  connect(cmdPrint, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdPrintClick(); }); });
  connect(cmdDelete, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdDeleteClick(); }); });
  resize(520, 320);
}

void TfrmFailedDocs::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RunHandler([this] { FormShow(); });
}

QString TfrmFailedDocs::EntryText(const QString& FileName, const QStringList& Regels) {
  const QString sjabloon = Regel(Regels, 8);
  if (Regels.size() < 2 || sjabloon.isEmpty()) return QFileInfo(FileName).fileName();
  // Line 0 holds the letter's description (line 1 is always empty).
  return QFileInfo(QString(sjabloon).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName() +
         QStringLiteral(" (") + Regel(Regels, 0) + QLatin1Char(')');
}

void TfrmFailedDocs::VulDocumentenLijst() {
  lbxDocuments->clear();
  FFileList.clear();
  const QString map = TmodZavIniFile::InstellingByName(QStringLiteral("doelbestanden"), 1);
  if (!map.isEmpty()) {
    const QDir dir(WithTrailingBackslash(map));
    const QStringList namen = dir.entryList({QStringLiteral("*.prn")}, QDir::Files | QDir::Hidden | QDir::System,
                                            QDir::Name | QDir::IgnoreCase);
    for (const QString& naam : namen) {
      const QString pad = dir.filePath(naam);
      QStringList regels;
      try {
        regels = LeesProductieBestand(pad);
      } catch (const std::exception& e) {
        // An unreadable file is logged and still listed, by its file name since it has no lines,
        // so one bad file neither hides the others nor escapes deletion.
        GlobalLog->AddLog(ltError, ExceptionMessage(e));
      }
      // Path and entry are added together, in the same order, to keep row and index equal.
      FFileList.append(pad);
      lbxDocuments->addItem(EntryText(pad, regels));
    }
  }
  // Clearing the list took the selection away, so the buttons are set again here.
  UpdateKnoppen();
}

void TfrmFailedDocs::UpdateKnoppen() {
  const bool selected = lbxDocuments->currentRow() >= 0;
  cmdPrint->setEnabled(selected);
  cmdDelete->setEnabled(selected);
}

void TfrmFailedDocs::FormShow() {
  VulDocumentenLijst();
  if (FFileList.isEmpty()) {
    MessageDlg(QStringLiteral("Er zijn geen documenten die opnieuw kunnen worden afgedrukt"), mtInformation,
               MsgButtons({mbOK}));
    tmrClose->start();
  }
}

void TfrmFailedDocs::cmdDeleteClick() {
  const int index = lbxDocuments->currentRow();
  // Row -1 means that nothing is selected.
  if (index < 0 || index >= FFileList.size()) return;
  if (MessageDlg(QStringLiteral("Weet u zeker dat u het bestand '") + lbxDocuments->item(index)->text() +
                     QStringLiteral("' wilt verwijderen?"),
                 mtConfirmation, MsgButtons({mbYes, mbNo})) != mrYes)
    return;
  QFile::remove(FFileList[index]);
  // Reads the folder again instead of dropping the row, so a file that could not be removed shows
  // up once more.
  VulDocumentenLijst();
}

void TfrmFailedDocs::cmdPrintClick() {
  const int index = lbxDocuments->currentRow();
  if (index < 0 || index >= FFileList.size()) return;
  // The letter is registered in the dossier: a view-only user, as he is
  // stored now, produces none.
  ControleerNietInkijk();
  const QString file = FFileList[index];
  // The file may have gone since the list was filled; then only the list is refreshed.
  if (QFileInfo::exists(file)) ProduceerOpnieuw(file);
  VulDocumentenLijst();
}

void TfrmFailedDocs::ProduceerOpnieuw(const QString& FileName) {
  QStringList regels = LeesProductieBestand(FileName);
  if (regels.size() < 8) throw Exception(Fout("te weinig regels!"));
  const int subject = StrToIntOrMinusOne(regels[2]);
  if (subject == -1) throw Exception(Fout("subjectnummer niet teruggevonden!"));
  const int bedrijf = StrToIntOrMinusOne(regels[3]);
  const int subPersoon = StrToIntOrMinusOne(regels[4]);
  const int proces = StrToIntOrMinusOne(regels[5]);
  // The letter goes into its process's dossier: the right to work on that
  // process, as it is now.
  if (proces > 0) ControleerToegang(ProcesRechtNu(proces));
  int dummy;
  if (TryStrToInt(regels[5], dummy)) regels.removeAt(5);
  const QString mru = Regel(regels, 6);
  const QString document = Regel(regels, 7);
  if (document.isEmpty()) throw Exception(Fout("documentnaam niet teruggevonden!"));

  TPapaTekstProd& produktie = PrintTekstProduktie();
  produktie.SetProcesID(proces);
  produktie.SetBedrijfID(bedrijf);
  produktie.SetHuidigGebied(modDataParent->GetGebiedID(subject));
  produktie.SetSubjectID(subject);
  produktie.SetSubPersoonID(subPersoon);
  produktie.SetStartedMRUFilename(mru);

  // Must come before the extra documents and signals are added, since its constructor clears both,
  // and must live until GenerateDocument has returned, since its destructor clears them again.
  const TLetterContext context(produktie);
  QString extra = Regel(regels, 8);
  // Each name has to end in a semicolon: "a.doc;b.doc;" adds a.doc and b.doc, while text after the
  // last semicolon is not added.
  while (extra.contains(QLatin1Char(';'))) {
    const int end = static_cast<int>(extra.indexOf(QLatin1Char(';')));
    produktie.AddDocMultiple(extra.left(end));
    extra = extra.mid(end + 1);
  }
  regels = regels.mid(9);
  const int signalen = static_cast<int>(regels.indexOf(QStringLiteral("signals:")));
  const QStringList xml = signalen < 0 ? regels : regels.mid(0, signalen);
  if (signalen >= 0)
    for (const QString& signal : regels.mid(signalen + 1))
      if (!signal.isEmpty()) modProcesControl->AddSignal(-1, signal);

  // A print part that does not parse gives a letter without data.
  TXmlDocument info = TXmlDocument::create();
  info.loadXML(xml.join(QLatin1Char('\n')));
  produktie.SetXMLInfo(info.selectSingleNode(QStringLiteral("/")));
  // The product the letter was made for apart from its process; without it
  // that of the process.
  const TXmlNode prints = info.selectSingleNode(QStringLiteral("//prints"));
  // Tells a product 0 from an absent or non-numeric attribute, because toInt gives 0 for those as
  // well.
  bool produktGegeven = false;
  const int produkt =
      prints.isNull() ? -1 : prints.getAttribute(QLatin1String(kPrintsProduktType)).toInt(&produktGegeven);
  // Comes after SetProcesID, so that a product named in the file is set last.
  if (produktGegeven && produkt >= 0) produktie.SetProduktTypeNr(produkt);
  produktie.GenerateDocument(document);
  // What production registered (the letter's row, its number and links)
  // belongs in the dossier now, not whenever the next unit of work ends.
  ZavDatabase->CommitRetaining();
}

// Without a window the screen answers mrCancel, the same as a dialog that was dismissed.
void RegisterFailedDocs() {
  ShellServices().Screens[TShellScreen::FailedDocs] = [](const TShellScreenParams&) {
    return frmFailedDocs ? frmFailedDocs->exec() : static_cast<int>(mrCancel);
  };
}

void UnregisterFailedDocs() { ShellServices().Screens.erase(TShellScreen::FailedDocs); }
