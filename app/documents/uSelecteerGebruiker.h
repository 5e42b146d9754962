#pragma once
// The user picker: all users in a read-only grid; the current row is the
// choice however the window closes.
#include <QDialog>

class QLabel;
class QTableWidget;
class QPushButton;

class TfrmSelecteerGebruiker : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmSelecteerGebruiker(QWidget* parent = nullptr);
  // GEBRUIKERID of the current row when the window closed; -1 when there
  // was none or it is NULL.
  int GebruikerID() const { return FGebruikerID; }

  QLabel* lblBericht1;
  QLabel* lblBericht2;
  QTableWidget* dbgGebruikers;
  QPushButton* btnOK;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  int FGebruikerID = -1;
};
