#pragma once
// The municipal areas. Every area has its own settings, letter house style
// and fees; a new area starts as a copy of area 1's definitions. Changes go
// straight into the open transaction; the host commits them on OK and
// undoes them otherwise.
#include <QDialog>
#include <memory>

#include "uSavepointGuard.h"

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
  void done(int Result) override;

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
  // Raises the refusal of "alleen_beh_stadsdeel_adm", which keeps the areas
  // to administrators, unless the setting is "nee" or the user is an
  // administrator, and of a view-only user, all as stored now: read before every change and at
  // "&Sluiten" after one, for the menu read them before the screen opened.
  static void ControleerBeheer();

  QString FSelectedGebied;
  // An area was added, renamed or deleted in this showing.
  bool FGewijzigd = false;
  // This showing's statements: a refused "&Sluiten" undoes them at once,
  // so that no commit of another action stores them while the screen
  // stays open.
  std::unique_ptr<TSavepointGuard> FEigenWerk;
};
