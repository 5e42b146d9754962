#pragma once
// The dialog "Type ontheffingen": the list of exemption types with adding,
// renaming and removing a type. Its overview and entry pages are modes
// without tabs. Adding and renaming commit; a removal waits for the next
// commit of the shared transaction.
#include <QDialog>
#include <functional>

#include "QvIntlist.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

// The mode of the exemption dialogs.
enum TTypeAanpassing { taEdit, taInsert };

class TfrmTypeOntheffing : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmTypeOntheffing(QWidget* parent = nullptr);

  // The type ids, parallel to the list's items.
  const TIntegerList& OntheffingIDS() const { return FOntheffingen; }
  int ShowModal() { return exec(); }
  // The right of the screen that opened it, read again at each press that
  // changes a type (raises its refusal); none: every press allowed.
  std::function<void()> ControleerRecht;

  // Refills the list from the table.
  void VulLijst();
  void cmdToevoegenClick();
  void cmdAanpassenClick();
  void cmdVerwijderenClick();
  void cmdOKClick();
  void cmdAnnulerenClick();

  QStackedWidget* pgcType;
  QListWidget* lbxTypen;
  QPushButton* cmdToevoegen;
  QPushButton* cmdAanpassen;
  QPushButton* cmdVerwijderen;
  QPushButton* cmdSluiten;
  QLineEdit* txtBeschrijving;
  QPushButton* cmdOK;
  QPushButton* cmdAnnuleren;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ZetKnoppen();
  void Controleer() const;
  bool MagWijzigen() const;

  TIntegerList FOntheffingen;
  int FOntheffingID = -1;
  TTypeAanpassing FTypeAanpassing = taInsert;
};
