#pragma once
// The administrative-measure files opened after a subject's inspections,
// read only: a picker with the files, newest first, and a memo describing
// the chosen one line by line.
#include <QStringList>
#include <QWidget>

class QComboBox;
class QPlainTextEdit;

// The memo lines of one inspection's measure file; the measures are listed
// also when the inspection row is missing.
QStringList BestuurlijkeMaatregelRegels(int ControleID, int Gebied);

class TsfmBestuurlijkeMaatregel : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmBestuurlijkeMaatregel(QWidget* parent = nullptr);

  int SubjectID() const { return FSubjectID; }
  void SetSubjectID(int Value) { FSubjectID = Value; }
  void UpdateUI();
  void ToonBeschrijving();

  QComboBox* cbxBsmPicker;
  QPlainTextEdit* memBsmBeschrijving;

 private:
  int FGebiedID = 1;
  int FSubjectID = -1;
};
