#pragma once
// The dialog "Bijwerken informatie uit Squit XO": the date range whose cases
// the synchronisation with the case system fetches. One instance for the
// whole run.
#include <QDateTimeEdit>
#include <QDialog>
#include <functional>

#include "uCompat.h"

class QPushButton;

// A date edit that also holds no date (0): shown empty, and emptied by
// Delete or Backspace over the whole text. The time of day given with a
// date is kept while the date is edited.
class TLegeDatumEdit : public QDateTimeEdit {
  Q_OBJECT

 public:
  explicit TLegeDatumEdit(QWidget* parent = nullptr);

  TDateTime Datum() const;
  void SetDatum(TDateTime Value);
  bool IsLeeg() const { return dateTime() == minimumDateTime(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TDateTime FTijd = 0;
};

class TfrmBijwerkenSquitXO : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmBijwerkenSquitXO(QWidget* parent = nullptr);

  TDateTime StartDatum() const { return dtpStartdatum->Datum(); }
  void SetStartDatum(TDateTime Value) { dtpStartdatum->SetDatum(Value); }
  TDateTime EindDatum() const { return dtpEinddatum->Datum(); }
  void SetEindDatum(TDateTime Value) { dtpEinddatum->SetDatum(Value); }

  // Shows the dialog modally (through the chooser when one is set) and
  // returns its modal result.
  int Execute();

  TLegeDatumEdit* dtpStartdatum;
  TLegeDatumEdit* dtpEinddatum;
  QPushButton* cmdClose;
  QPushButton* cmdCancel;
};

// Answers the dialog instead of the user when set (tests): gets the dialog,
// returns the modal result.
std::function<int(TfrmBijwerkenSquitXO&)>& BijwerkenSquitXOChooser();

// The instance of the run; set by the main block, which owns it.
extern TfrmBijwerkenSquitXO* frmBijwerkenSquitXO;
