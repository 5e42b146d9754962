#pragma once
// The modal dialog that adds or changes a permit or an annex through the
// permit edit frame. Created per use by the permits list; after OK the
// caller writes with SchrijfNaarDatabase and decides about the commit.
#include <QDialog>

class QPushButton;
class QWidget;
class TsfmVergunning;

class TfrmAddVergunning : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmAddVergunning(QWidget* parent = nullptr);
  ~TfrmAddVergunning() override;

  int SubjectID() const { return FSubjectID; }
  int HuidigGebied() const { return FHuidigGebied; }

  // Each prepares the frame, lays the dialog out, sets the caption and
  // returns the modal result.
  int NieuweVergunning(int SubjectID, int GebiedID);
  int NieuwAanhangsel(int SubjectID, int GebiedID, int VergunningID);
  int EditVergunning(int VergunningID, int GebiedID, int AanhangselID);
  int EditAanhangsel(int VergunningID, int GebiedID, int AanhangselID);

  // Closes with OK only when the frame's check passes.
  void cmdOKClick();
  // The frame's write; no commit.
  void SchrijfNaarDatabase();

  TsfmVergunning* sfmVergunning1;
  QWidget* pnlKnoppen;
  QPushButton* cmdOK;
  QPushButton* cmdAnnuleren;

 private:
  int Toon(const QString& Caption);
  // The dialog's height follows the annex box.
  void PasAan();

  int FSubjectID = -1;
  int FHuidigGebied = 1;
};
