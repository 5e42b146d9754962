#pragma once
// The municipal areas. Every area has its own settings, letter house style
// and fees; a new area starts as a copy of area 1's definitions. Changes go
// straight into the open transaction; the host commits them on OK and
// undoes them otherwise.
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class TfrmGebieden : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmGebieden(QWidget* parent = nullptr);

  // The description of the area selected when the dialog was closed with
  // "&Sluiten"; empty when none.
  const QString& SelectedGebied() const { return FSelectedGebied; }

  void FormShow();
  void cmdAanpassenClick();
  // A new area with a copy of area 1's settings, information chapters,
  // letter descriptions and enforcement definitions: all of it or nothing.
  void cmdToevoegenClick();
  // After confirmation the area and its definitions go, its subjects move
  // to area 1: all of it or nothing.
  void cmdVerwijderenClick();
  void cmdCloseClick();

  QListWidget* lbxGebieden;
  QLabel* lblUitleg;
  QPushButton* cmdClose;
  QPushButton* cmdToevoegen;
  QPushButton* cmdVerwijderen;
  QPushButton* cmdAanpassen;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void VulLijst();
  void UpdateButtons();
  int SelectedID() const;

  QString FSelectedGebied;
};
