/*
 * Declares the row for one weekday's serving hours, which borrows its time edits and time
 * conversions from the opening hours header. The times live in the edits themselves; only the day
 * number and two flags are kept as fields.
 */
#pragma once
// The serving hours of one weekday: one period, of which only the time of
// day counts.
#include <QWidget>

#include "fmOpeningsTijden.h"

class QCheckBox;
class QLabel;

class TsfmSchenktijden : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmSchenktijden(QWidget* parent = nullptr);

  void Initialize(bool HeeftInkijk);

  int Nummer() const { return FNummer; }
  void SetNummer(int Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  TDateTime Van() const { return TijdVan(dtpVan); }
  void SetVan(TDateTime Value) { ZetTijd(dtpVan, Value); }
  TDateTime Tot() const { return TijdVan(dtpTot); }
  void SetTot(TDateTime Value) { ZetTijd(dtpTot, Value); }
  bool Inkijk() const { return FInkijk; }
  // Does not touch the edits; SetChecked combines this flag with the day's check.
  void SetInkijk(bool Value) { FInkijk = Value; }

  void cbxDagClick();
  void dtpVanExit();

  QCheckBox* cbxDag;
  QLabel* lblVan;
  TDagTijdEdit* dtpVan;
  QLabel* lblTot;
  TDagTijdEdit* dtpTot;

 private:
  int FNummer = 0;
  bool FChecked = false;
  bool FInkijk = false;
};
