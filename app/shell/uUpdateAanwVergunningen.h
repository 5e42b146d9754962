#pragma once
// Renews the presence permits (product type 5) of many companies at once:
// for every subject whose current presence permit is valid on a reference
// date and that has no newer one, the permit letter is produced and then a
// new permit recorded (with a fee row for the company's gaming machines).
#include <QDialog>
#include <QList>
#include <QString>

#include "uCompat.h"
#include "uXmlDom.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TDateTimePickerX;
class TRadioGroupX;

class TfrmUpdateAanwVergunningen : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmUpdateAanwVergunningen(QWidget* parent = nullptr);

  void FormShow();
  void VulGebieden();
  void UpdateMaxNumber();
  // Produces the letters and records the new permits; the dialog closes
  // with OK afterwards, also when an error ends the run.
  void cmdOKClick();

  // The selection of the subjects' presence-permit processes.
  QString SelectieSQL() const;
  // The letter's print document ("prints"); sets the gaming-machine signal
  // of the process.
  TXmlNode MaakPrintsXML();
  // Records the new permit of one subject, with its fee row, as one unit;
  // commits. Raises on a database error (nothing of this subject stays).
  void SlaNieuweVergunningOp(int BedrijfID, int SubjectID);

  TDateTime VergunningDatum() const;
  TDateTime Verleend() const;
  TDateTime Geldigheid() const;

  TRadioGroupX* rgResultaat;
  QCheckBox* cbxTest;
  QGroupBox* gbxData;
  TDateTimePickerX* dtpVergunningDatum;
  TDateTimePickerX* dtpVerleend;
  TDateTimePickerX* dtpGeldigheid;
  QCheckBox* chkMaxNumber;
  QSpinBox* txtMaxNumber;
  QLabel* lblGebied;
  QComboBox* cbxGebied;
  QPushButton* cmdCancel;
  QPushButton* cmdOK;

  QString FNaam;
  int FBedrijfID = -1;
  int FSubjectID = -1;
  int FProcesID = -1;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The gaming-machine signal this letter added to the process; empty when
  // none was added (no machines, or the process had it already).
  QString FToegevoegdSignaal;
};

// The main window's "Nieuwe aanwezigheidsvergunningen..." opens a new
// TfrmUpdateAanwVergunningen.
void RegisterUpdateAanwVergunningen();
void UnregisterUpdateAanwVergunningen();
