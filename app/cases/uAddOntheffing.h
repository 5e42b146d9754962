#pragma once
// The dialog that enters or changes one exemption of a subject. A new
// exemption whose registration number no case carries gets a case of its
// own. It writes into the open transaction; its host commits. The types
// added, changed or deleted from it are its own unit: kept by its OK (the
// types are committed then, or join a unit open around the dialog), undone
// by its cancel.
#include <QDialog>
#include <functional>
#include <memory>

#include "QvIntlist.h"
#include "uCompat.h"
#include "uTypeOntheffing.h"

class QCheckBox;
class TSavepointGuard;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class TQvEditPlus;

class TfrmAddOntheffing : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmAddOntheffing(QWidget* parent = nullptr);
  ~TfrmAddOntheffing() override;

  int OntheffingID() const { return FOntheffingID; }
  int TypeOntheffingID() const { return FTypeOntheffingID; }
  int SubjectID() const { return FSubjectID; }
  int HuidigGebied() const { return FHuidigGebied; }
  void SetHuidigGebied(int Value) { FHuidigGebied = Value; }
  TTypeAanpassing TypeAanpassing() const { return FTypeAanpassing; }

  // Fills the type list; called once after creation.
  void Initialize();
  // An empty dialog for a new exemption; shows it modally.
  int NieuweOntheffing(int SubjectID);
  // The exemption of that id, shown modally for a change.
  int ToonOntheffing(int SubjectID, int OntheffingID);
  // Inserts or updates by the mode; commits nothing.
  void SchrijfOntheffing();

  // The right of the screen that opened it; the types dialog reads it at
  // each of its presses that writes.
  std::function<void()> ControleerRecht;

  void cmdOKClick();
  void cmdTypeClick();
  void txtPadButtonClick();

  QComboBox* cbxOntheffingType;
  QPushButton* cmdType;
  QLineEdit* txtRegistratieNummer;
  QLineEdit* txtBeschrijving;
  QDateEdit* dtpDatumVerlening;
  QCheckBox* chkGeldigTot;
  QDateEdit* dtpGeldigTot;
  TQvEditPlus* txtPad;
  QPushButton* cmdOK;
  QPushButton* cmdAnnuleren;

 private:
  void VulTypen();
  void LeegVelden();
  void ZetOK();
  // Shows the dialog modally; its OK keeps the types' unit, else it is
  // undone.
  int Toon();

  // Set at the first press of "...": what the types dialog writes joins it.
  std::unique_ptr<TSavepointGuard> FTypen;

  int FTypeOntheffingID = -1;
  int FSubjectID = -1;
  TIntegerList FOntheffingTypeIDList;
  TTypeAanpassing FTypeAanpassing = taInsert;
  int FOntheffingID = -1;
  int FHuidigGebied = 1;
};
