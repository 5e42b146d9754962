#pragma once
// The dialog that chooses the internal participants of a subject: the users
// in whose running-cases list the subject appears.
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class TfrmWijzigInterneBetrokkenen : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmWijzigInterneBetrokkenen(QWidget* parent = nullptr);

  // Lists every user by name, the subject's participants ticked.
  void FormShow();
  // Adds the user to the list, ticked when a participant of the subject.
  void AddGebruiker(int GebruikerID, const QString& Naam);
  // Writes every item's state (unchanged ones too), commits and closes
  // with OK.
  void cmdOKClick();

  // Set by the caller before showing.
  int SubjectID = -1;

  QLabel* lblVinkAan;
  QListWidget* clbxInterneBetrokkenen;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

 protected:
  void showEvent(QShowEvent* event) override;
};

// The one dialog; set by the main block, which owns it.
extern TfrmWijzigInterneBetrokkenen* frmWijzigInterneBetrokkenen;
