#pragma once
// The dialog "Toezicht": one supervision visit of a subject, its date and
// explanation. The program keeps one for the run; every opening sets the
// subject, the visit and read-only mode afresh. OK stores and commits.
#include <QDialog>
#include <functional>

class QDateEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmToezicht : public QDialog {
  Q_OBJECT

 public:
  // The longest explanation the memo takes.
  static constexpr int kMaxToelichting = 2000;

  explicit TfrmToezicht(QWidget* parent = nullptr);

  int SubjectID() const { return FSubjectID; }
  void SetSubjectID(int Value) { FSubjectID = Value; }
  // -1 or 0 for a new visit; the new key after OK.
  int ToezichtID() const { return FToezichtID; }
  void SetToezichtID(int Value) { FToezichtID = Value; }

  // Prepares the dialog for SubjectID and ToezichtID. Raises "Toezicht met
  // ID %d niet gevonden." for a visit without a row.
  void UpdateUI(bool ReadOnly);
  void cmdOKClick();
  int ShowModal() { return exec(); }
  // The opener's right to store the visit, read again at OK when the dialog
  // is not read-only: raises its refusal, and the dialog stays. Empty: none.
  std::function<void()> ControleerRecht;

  QDateEdit* dtpDatumControle;
  QPlainTextEdit* memToelichting;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

 private:
  bool FReadOnly = false;
  int FSubjectID = -1;
  int FToezichtID = -1;
};

// The program's one visit dialog; null until the program makes it.
extern TfrmToezicht* frmToezicht;
