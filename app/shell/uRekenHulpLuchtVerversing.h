#pragma once
// The calculator "Rekenhulp luchtverversingscapaciteit": the ventilation a
// hospitality premises needs (0.0038 m3/s per m2 of floor) from its floor
// area, and the floor area that a capacity serves, per second, minute or
// hour.
#include <QWidget>

class QComboBox;
class QLabel;
class TQvNumEdit;

class TfrmRekenHulpLuchtVerversing : public QWidget {
  Q_OBJECT

 public:
  // The rule: cubic metres per second per square metre of floor.
  static constexpr double kCapaciteitPerM2 = 0.0038;
  static constexpr int kHelpContext = 108;

  explicit TfrmRekenHulpLuchtVerversing(QWidget* parent = nullptr);

  // Seconds in the chosen unit: 1, 60 or 3600 (any other index: 1).
  double GetTijdFactor() const;

  QLabel* lblinformatie;
  TQvNumEdit* numOppervlakte;
  TQvNumEdit* numCapaciteit;
  QComboBox* cbxTijdeenheid;

 private:
  void numOppervlakteChange();
  void numCapaciteitChange();
};

// The program's calculator; set by the main block, which owns it.
extern TfrmRekenHulpLuchtVerversing* frmRekenHulpLuchtVerversing;

// The calculator as the main window's window: placed at the mouse and shown
// without blocking.
void RegisterRekenHulpLuchtVerversing();
void UnregisterRekenHulpLuchtVerversing();
