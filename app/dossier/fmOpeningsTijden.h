#pragma once
// The opening hours of one weekday in two periods: seven of these edit a
// company's hours and seven more the hours of the terrace shown. Only the
// time of day of the four times counts.
#include <QLabel>
#include <QTimeEdit>
#include <QWidget>
#include <functional>

#include "uCompat.h"

class QCheckBox;

// A time edit that reports leaving it, with whether the text left behind
// was a readable time (a bare time edit puts its previous value back).
class TDagTijdEdit : public QTimeEdit {
  Q_OBJECT

 public:
  explicit TDagTijdEdit(QWidget* parent = nullptr);
  // Whether the text at the last exit was empty or no time.
  bool LeftUnreadable() const { return FLeftUnreadable; }
  std::function<void()> OnExit;

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool FLeftUnreadable = false;
};

// The time of day of an edit as a date-time (0 = midnight), and back.
TDateTime TijdVan(const QTimeEdit* Edit);
void ZetTijd(QTimeEdit* Edit, TDateTime Value);
// The day box's caption of a weekday number (1 = Sunday ... 7 = Saturday);
// empty for any other number.
QString DagNaam(int Nummer);

class TsfmOpeningsTijden : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmOpeningsTijden(QWidget* parent = nullptr);

  void Initialize(bool HeeftInkijk);

  int Nummer() const { return FNummer; }
  void SetNummer(int Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  TDateTime Van1() const { return TijdVan(dtpVan1); }
  void SetVan1(TDateTime Value) { ZetTijd(dtpVan1, Value); }
  TDateTime Tot1() const { return TijdVan(dtpTot1); }
  void SetTot1(TDateTime Value) { ZetTijd(dtpTot1, Value); }
  TDateTime Van2() const { return TijdVan(dtpVan2); }
  void SetVan2(TDateTime Value) { ZetTijd(dtpVan2, Value); }
  TDateTime Tot2() const { return TijdVan(dtpTot2); }
  void SetTot2(TDateTime Value) { ZetTijd(dtpTot2, Value); }
  bool AlleenOpZondag() const;
  void SetAlleenOpZondag(bool Value);
  bool IsTerras() const { return FIsTerras; }
  void SetIsTerras(bool Value);
  bool Inkijk() const { return FInkijk; }
  void SetInkijk(bool Value) { FInkijk = Value; }

  void cbxDagClick();
  void dtpVan1Exit();

  QCheckBox* cbxDag;
  QLabel* lblVan1;
  TDagTijdEdit* dtpVan1;
  QLabel* lblTot1;
  TDagTijdEdit* dtpTot1;
  QLabel* lblVan2;
  TDagTijdEdit* dtpVan2;
  QLabel* lblTot2;
  TDagTijdEdit* dtpTot2;
  QCheckBox* chkAlleenKoopZondag;

 private:
  void UpdateKoopZondag();

  int FNummer = 0;
  bool FChecked = false;
  bool FIsTerras = false;
  bool FInkijk = false;
};
