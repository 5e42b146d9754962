#pragma once
// Case-system messages by hand: a location-dossier file or a case file,
// saved as XML, read from disk and handed to the same processing the Squit
// XO coupling uses. Made per use by the company dossier, shown modally.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

class TfrmSquitXOManualMode : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmSquitXOManualMode(QWidget* parent = nullptr);

  // 0 or less when no subject is known.
  int SubjectID() const { return FSubjectID; }
  void SetSubjectID(int Value) { FSubjectID = Value; }

  void FormShow();
  // Hands the chosen location-dossier file to the coupling for the subject.
  void cmdVerwerkLocDBestandClick();
  // Hands the chosen case file to the coupling with the case key it holds.
  void cmdVerwerkZaakBestandClick();

  // A file read whole as UTF-8 text, a byte-order mark dropped; raises
  // when it cannot be read.
  static QString LeesBestand(const QString& FileName);
  // The case key of the first "//sxoSleutel" of the text; -1 when the text
  // is no XML, holds no key or a key that is not a number.
  static int SxoSleutel(const QString& Xml);

  QLabel* lblSubjectName;
  QPushButton* cmdVerwerkLocDBestand;
  QPushButton* cmdVerwerkZaakBestand;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The file the user picks; empty when cancelled.
  QString KiesBestand();

  int FSubjectID = 0;
};
