#pragma once
// The dialog "Bescheid": the name and explanation of one required document.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// One document of the catalogue; BescheidID -1 while not stored.
class TBescheid {
 public:
  TBescheid(int BescheidID, const QString& Beschrijving, const QString& Toelichting)
      : FBescheidID(BescheidID), FBeschrijving(Beschrijving), FToelichting(Toelichting) {}
  int BescheidID() const { return FBescheidID; }
  const QString& Beschrijving() const { return FBeschrijving; }
  void SetBeschrijving(const QString& Value) { FBeschrijving = Value; }
  const QString& Toelichting() const { return FToelichting; }
  void SetToelichting(const QString& Value) { FToelichting = Value; }

 private:
  int FBescheidID;
  QString FBeschrijving;
  QString FToelichting;
};

class TfrmVraagBescheid : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmVraagBescheid(QWidget* parent = nullptr);

  // The document asked for (not owned); OK writes the texts into it.
  TBescheid* Bescheid() const { return FBescheid; }
  void SetBescheid(TBescheid* Value) { FBescheid = Value; }
  // "OK": an empty name is refused with "Vul een naam in.".
  void btnOKClick();

  QLineEdit* txtNaam;
  QPlainTextEdit* memToelichting;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TBescheid* FBescheid = nullptr;
};

// The one instance; set by the main block, which owns it.
extern TfrmVraagBescheid* frmVraagBescheid;
