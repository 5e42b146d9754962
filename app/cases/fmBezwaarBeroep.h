#pragma once
// The objections and appeals lodged against a subject's decisions, read
// only: a picker with the records, newest first, and a memo describing the
// chosen one line by line.
#include <QStringList>
#include <QWidget>

#include "uCompat.h"

class QComboBox;
class QPlainTextEdit;

// A date in the area's "datumformaat" ("c" when the area sets none).
QString GebiedDatum(TDateTime Datum, int Gebied);
// The same, "---" for no date.
QString GebiedDatumOfStreepjes(TDateTime Datum, int Gebied);

// The memo lines of one objection or appeal; none when the row is missing.
QStringList BezwaarBeroepRegels(int BezwaarBeroepID, int Gebied);

class TsfmBezwaarBeroep : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmBezwaarBeroep(QWidget* parent = nullptr);

  int SubjectID() const { return FSubjectID; }
  void SetSubjectID(int Value) { FSubjectID = Value; }
  // Refills picker and memo.
  void UpdateUI();
  void ToonBeschrijving();

  QComboBox* cbxBzbPicker;
  QPlainTextEdit* memBzbBeschrijving;

 private:
  int FGebiedID = 1;
  int FSubjectID = -1;
};
