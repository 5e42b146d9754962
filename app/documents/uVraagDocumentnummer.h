#pragma once
// The question for a document number before an external run: only a whole
// number is accepted.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmVraagDocumentnummer : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmVraagDocumentnummer(QWidget* parent = nullptr);
  // The number entered; valid after the dialog closed with OK.
  int Documentnummer() const { return FDocumentnummer; }

  QLineEdit* txtDocumentNummer;
  QLabel* lblOpmerking;
  QPushButton* btnOK;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void btnOKClick();
  int FDocumentnummer = 0;
};
