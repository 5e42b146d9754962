#pragma once
// The owners of a company's premises: a sorted list of owners, each line
// holding its owner's id, with the selected owner's details beside it.
// Owners are chosen and edited in the property-owner register; the list is
// written by the company's save, never here.
#include <QWidget>
#include <functional>

class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;

// The property-owner register as this frame uses it: shown with the owner
// to edit (-1 to choose one) and whether it edits; returns true on OK with
// the chosen owner in Selected.
using TPandeigenaarRegister = std::function<bool(int& Selected, bool Edit)>;
// The register the program installs; without one the frame says the
// function is not yet available.
TPandeigenaarRegister& PandeigenaarRegister();
// While a screen that guards its owners has the register open: the right
// the register reads again at each of its writes (raises its refusal).
std::function<void()>& PandeigenaarRegisterRecht();

class TsfmPandeigenaar : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmPandeigenaar(QWidget* parent = nullptr);

  int BedrijfID() const { return FBedrijfID; }
  void SetBedrijfID(int Value) { FBedrijfID = Value; }

  // Shows the company's owners, the first selected.
  void UpdateUI(int BedrijfID);
  // The owner ids of the lines, in list order.
  QList<int> PandeigenaarIDs() const;

  // The right "Aanpassen" needs, read at the press and by the register at
  // its OK; none: allowed (the company dialog decides at its own OK).
  std::function<void()> ControleerRecht;

  void cmdAddPandeigenaarClick();
  void cmdAltPandeigenaarClick();
  void cmdDelPandeigenaarClick();
  void lbxPandeigenaarsClick();

  QGroupBox* gbxPandeigenaars;
  QListWidget* lbxPandeigenaars;
  QPlainTextEdit* memPandeigenaar;
  QPushButton* cmdAddPandeigenaar;
  QPushButton* cmdDelPandeigenaar;
  QPushButton* cmdAltPandeigenaar;

 private:
  void LoadPandeigenaars();
  void SelectFirstPandeigenaar();
  // Asks the register; false when it was cancelled or is not there.
  bool RunRegister(int& Selected, bool Edit);
  QListWidgetItem* AddLine(int PandeigenaarID);

  int FBedrijfID = -1;
};
