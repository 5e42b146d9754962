#pragma once
// The window of the process overview: one for the whole run, shown without
// modality by the main window for the selected subject.
#include <QDialog>

class TsfmOverzicht;

class TfrmOverzicht : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmOverzicht(QWidget* parent = nullptr);

  // Redraws the overview of the subject and names it in the caption. The
  // caller shows the window first.
  void UpdateUI(int SubjectID);

  void FormShow();
  void FormClose();

  TsfmOverzicht* sfmOverzicht1;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};

extern TfrmOverzicht* frmOverzicht;

// Makes the main window's "Overzicht" show frmOverzicht for its subject, and
// undoes that.
void RegisterOverzicht();
void UnregisterOverzicht();
