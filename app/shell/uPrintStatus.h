#pragma once
// The dialog in which the user chooses the sections of a subject's status
// letter, and the print job that produces it.
#include <QDialog>

#include "uPrintDocument.h"

class QCheckBox;
class QPushButton;

class TfrmPrintStatus : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmPrintStatus(QWidget* parent = nullptr);

  // Filled by the caller; the status letter is always made without a
  // process, for the subject.
  int SubjectID = -1;
  int BedrijfID = -1;
  int SubPersoonID = -1;
  int ProcesID = -1;
  int GebruikerID = 0;

  // The sections the ticked boxes ask for.
  TPrintInfos PrintInfos() const;
  // Produces the letter "Status" of the subject with those sections.
  void PrintIt();

  QCheckBox* ckbNAW;
  QCheckBox* ckbVormen;
  QCheckBox* ckbKvKGegevens;
  QCheckBox* ckbBijzonderheden;
  QCheckBox* ckbBestuurders;
  QCheckBox* ckbOndernemers;
  QCheckBox* ckbLeidinggevenden;
  QCheckBox* ckbLokaliteiten;
  QCheckBox* ckbTerrassen;
  QCheckBox* ckbOpeningstijden;
  QCheckBox* ckbVergunningen;
  QCheckBox* ckbGeschiedenis;
  QPushButton* cmdOK;
  QPushButton* cmdAnnuleren;

 protected:
  void showEvent(QShowEvent* event) override;
};

// The program's print-status dialog; set by the main block, which owns it.
extern TfrmPrintStatus* frmPrintStatus;
