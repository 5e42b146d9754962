#pragma once
// One gaming-machine line of the company entry screens: whether the line is
// in use, the machine's type, serial number, kind, operator and the
// operator's exploitation permit. The company edit dialog loads one machine
// into each line and, when saving, inserts the statement each line makes.
// Nothing here commits.
#include <QWidget>
#include <functional>

#include "QvControlEvents.h"
#include "QvIntlist.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TsfmAutomaat : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmAutomaat(QWidget* parent = nullptr);

  bool Active() const { return FActive; }
  // Also ticks "Aan"; the line's controls follow (enabled only when active
  // and not view-only).
  void SetActive(bool Value);
  int SpeelAutoID() const { return FSpeelAutoID; }
  void SetSpeelAutoID(int Value) { FSpeelAutoID = Value; }
  int BedrijfID() const { return FBedrijfID; }
  void SetBedrijfID(int Value) { FBedrijfID = Value; }
  bool Inkijk() const { return FInkijk; }
  void SetInkijk(bool Value) { FInkijk = Value; }
  // Run after the operator register closed with OK, the line as sender.
  TNotifyEvent OnReloadExploitant;

  // Width, view-only and the reload handler, then the plain Initialize.
  void Initialize(int AWidth, bool HeeftInkijk, TNotifyEvent ProcReload);
  // Shortens the serial number's label when it does not fit, forgets the
  // machine, lays the line out.
  void Initialize();
  void UpdateUI();
  // Loads the machine of the company; a machine not found clears the line.
  void ReadData(int BedrijfID, int SpeelAutoID);
  // Empties the line and takes it out of use.
  void Clear();
  // The statement that inserts the machine; empty when the line is not in
  // use.
  QString GetSQL() const;
  // Refills the operator list, keeping the chosen operator.
  void ReloadExploitant();
  void Finalize();
  // The chosen operator's id; -1 when none.
  int ExploitantID() const;

  void cbxAanUitClick();
  void cmdExploitantClick();

  QFrame* shp;
  QCheckBox* cbxAanUit;
  QComboBox* cbxAutomaatType;
  QLabel* lblSerienummer;
  QLineEdit* txtSerienummer;
  QLabel* lblKleur;
  QLineEdit* txtKleur;
  QLabel* lblVergunningRegistratienummer;
  QLineEdit* txtVergunningRegistratienummer;
  QLabel* lblExploitant;
  QComboBox* cbxExploitant;
  QPushButton* cmdExploitant;
  QLabel* lblVergunningExpDate;
  QDateEdit* dtpVergunningExpDate;

 private:
  void ZetControls();

  bool FActive = false;
  int FSpeelAutoID = -1;
  int FBedrijfID = -1;
  bool FInkijk = false;
  TIntegerList FExploitantLijst;
};
