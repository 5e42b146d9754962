#pragma once
// One mass letter for the subjects of a list: the user picks a print
// template ("printen" or "printen_<name>" in the area-1 template folder);
// "Starten" writes every listed subject's company (with its permit holders,
// premises area, registration number and notice) or person into the print
// information, for one production of the chosen template afterwards.
#include <QDialog>
#include <functional>

#include "uXmlDom.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class TSubjectListView;

// How a subject's records are written: through the program's data motor
// (modXmlMotorImportExport and its helper). Kept as functions so that a
// caller can look on while the list is written.
struct TPrintLijstSchrijvers {
  // Under Node, the company of the subject as "bedrijf" with "bedrijfid".
  std::function<void(int SubjectID, int ProcesID, const TXmlNode& Node)> XmlWriteBedrijf;
  // Under Node, the subject's person.
  std::function<void(int SubjectID, const TXmlNode& Node)> XmlWriteSubpersoon;
  // Under the company's element, "vergunninghouders".
  std::function<void(int SubjectID, const TXmlNode& Node)> XmlWriteVergunningHouders;
};
TPrintLijstSchrijvers& PrintLijstSchrijvers();

class TfrmPrintLijst : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmPrintLijst(QWidget* parent = nullptr);

  TSubjectListView* ListView = nullptr;
  int IndexBedrijfID = 4;
  int IndexProcesID = 5;
  TXmlNode BedrijfNode;
  TXmlNode SubPersoonNode;
  QString DocumentNaam;

  // Fills the template list from the area-1 setting "bronbestanden".
  void VulDocumentLijst();
  void btnStartenClick();
  void btnAnnulerenClick();

  QListWidget* lbxDocumentNaam;
  QLabel* lblMelding;
  QProgressBar* ProgressBar;
  QPushButton* btnStarten;
  QPushButton* btnAnnuleren;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  void SetMelding(const QString& Text);
  bool FWorking = false;
  bool FAnnuleren = false;
};

// The program's list-letter dialog; set by the main block, which owns it.
extern TfrmPrintLijst* frmPrintLijst;
