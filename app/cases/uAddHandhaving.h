#pragma once
// The dialog "Constatering": one finding of a company under the area's
// enforcement scheme, its kind and step, date and text. Saving commits.
#include <QDialog>

#include "QvIntlist.h"
#include "uCompat.h"

class QComboBox;
class QDateEdit;
class QPlainTextEdit;
class QPushButton;

enum TEditMode { emInsert, emUpdate };

// A step's action as the dialog reads it.
QString HandhavingStapActie(int Actie);

class TfrmAddHandhaving : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmAddHandhaving(QWidget* parent = nullptr);

  int HuidigGebied() const { return FHuidigGebied; }
  void SetHuidigGebied(int Value) { FHuidigGebied = Value; }
  TEditMode EditMode() const { return FEditMode; }

  // A new finding of the company, shown modally.
  int AddConstatering(int BedrijfID);
  // False, with the error shown, when the id gives no row or several.
  bool LoadConstatering(int HandhavingID);
  // The loaded finding, shown modally for a change.
  int EditConstatering();
  // Writes the finding and commits.
  void SaveConstatering();
  // Prepares the dialog as AddConstatering and EditConstatering do,
  // without showing it (for those and the tests).
  void BereidNieuw(int BedrijfID);
  void BereidWijzig();

  void cbxHandHavingSoortChange();
  void cmdOpenDocumentClick();

  QComboBox* cbxHandHavingSoort;
  QComboBox* cbxHandhavingConstatering;
  QPlainTextEdit* memVrijeTekst;
  QDateEdit* dtpDatum;
  QPushButton* cmdOK;
  QPushButton* cmdAnnuleren;
  QPushButton* cmdOpenDocument;

 private:
  void VulSoorten();
  void ZetOK();

  int FBedrijfID = -1;
  int FHandHavingID = -1;
  int FHandHavingDefID = -1;
  int FConstNum = -1;
  int FVolgNummer = -1;
  TDateTime FDatum = 0;
  QString FConstatering;
  QString FDocument;
  TIntegerList FConstNumList;
  TIntegerList FIDList;
  TEditMode FEditMode = emInsert;
  int FHuidigGebied = 1;
};
