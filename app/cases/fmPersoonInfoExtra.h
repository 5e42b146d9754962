#pragma once
// A person's details with, below them, the subjects at which the person is
// registered; used where persons are found or merged.
#include <QGroupBox>

class QPlainTextEdit;
class TsfmPersoonInfo;

class TsfmPersoonInfoExtra : public QGroupBox {
  Q_OBJECT

 public:
  explicit TsfmPersoonInfoExtra(QWidget* parent = nullptr);

  // Shows the person without subject and "Staat genoteerd bij subject A, B"
  // below it; nothing there when the person has no subjects.
  void UpdateUI(int PersoonID);
  // Shows nobody.
  void Clear();

  TsfmPersoonInfo* sfmPersoonInfo;
  QPlainTextEdit* memSubjecten;
};
