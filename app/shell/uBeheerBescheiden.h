#pragma once
// The dialog "Beheer bescheiden": the catalogue of documents an application
// may have to come with. Its changes go into the open transaction; "&Ok"
// leaves them for the settings screen's save, "&Annuleren" undoes only what
// the dialog did since it showed.
#include <QDialog>
#include <functional>
#include <memory>

#include "uVraagBescheid.h"

class QListWidget;
class QPushButton;
class TSavepointGuard;

class TfrmBeheerBescheiden : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmBeheerBescheiden(QWidget* parent = nullptr);
  ~TfrmBeheerBescheiden() override;

  // Asks the name and explanation of the document (the dialog "Bescheid");
  // true on OK.
  bool VraagBescheid(TBescheid& Bescheid);
  // For tests: answers VraagBescheid instead of the dialog.
  std::function<bool(TBescheid&)> OnVraagBescheid;

  void lbxBeheerClick();
  void cmdToevoegenClick();
  void cmdAanpassenClick();
  void cmdVerwijderenClick();
  void cmdOkClick();
  void cmdCancelClick();

  QListWidget* lbxBeheer;
  QPushButton* cmdToevoegen;
  QPushButton* cmdAanpassen;
  QPushButton* cmdVerwijderen;
  QPushButton* cmdOk;
  QPushButton* cmdCancel;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  void FillList();
  TBescheid Selected() const;

  std::unique_ptr<TSavepointGuard> FGuard;
};

// The one instance; set by the main block, which owns it.
extern TfrmBeheerBescheiden* frmBeheerBescheiden;
