#pragma once
// The settings screen. At start-up it reads the ini file, hands the
// connection to the database object and checks and completes the settings
// tables; at shutdown it releases what it holds.
#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QVBoxLayout;

class TfrmInstellingen : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmInstellingen(QWidget* parent = nullptr);

  // Loads the ini file of the program folder.
  void ReadIni();
  // Fills the program's database object from the ini values (no connect).
  void SetDatabaseProperties();
  // After connecting: area 1 must exist (raises EAssertionFailed "Er is geen
  // gebied met id 1." otherwise); a negative or missing patch number becomes
  // 0 (committed; a failure is reported and rolled back, and the start goes
  // on); every setting without any area value gets one per area from its
  // default; the area list is filled.
  void Initialize();
  // Detaches the area list at shutdown.
  void Finalize();
  // Refills the area list and selects its first area.
  void ResetGebied();

  int HuidigGebied() const { return FHuidigGebied; }
  void SetHuidigGebied(int Value) { FHuidigGebied = Value; }
  // The column the employee list of a company is sorted on; kept for the
  // run and in the user's settings string.
  int WerknemerSortering() const { return FWerknemerSortering; }
  void SetWerknemerSortering(int Value) { FWerknemerSortering = Value; }
  // The areas listed (descriptions with their ids), in order.
  QList<QPair<int, QString>> Gebieden() const { return FGebieden; }

 private:
  void rgGebiedenClick(int id);

  QGroupBox* rgGebieden;
  QVBoxLayout* FGebiedenLayout;
  QButtonGroup* FGebiedenGroup;
  QList<QPair<int, QString>> FGebieden;
  bool FAttached = false;
  int FHuidigGebied = 1;
  int FWerknemerSortering = 0;
};

// The one settings screen; set by the main block, which owns it.
extern TfrmInstellingen* frmInstellingen;
