#pragma once
// The dialog of a festivity notification: shown read-only, or entered and
// changed. A notification whose registration number no case carries gets a
// case of its own, under the company's festivity process.
#include <QDialog>
#include <QStringList>

#include "uCompat.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

enum TEditType { etEdit, etInsert };

// The fixed choice lists of the dialog.
const QStringList& MuziekKeuzes();
const QStringList& MuziekSoortKeuzes();
// Which kinds of music making a stored MUZIEK text ticks, in the order of
// MuziekKeuzes(). "versterkt" counts only where it is not part of
// "onversterkt", so a notification with both live kinds keeps both.
QList<bool> MuziekVinkjes(const QString& Muziek);
// Which styles a stored MUZIEKSOORT text ticks, in the order of
// MuziekSoortKeuzes().
QList<bool> MuziekSoortVinkjes(const QString& MuziekSoort);

// A date picker with its own check box: unticked, it holds no date.
class TDatumMetVinkje : public QWidget {
 public:
  explicit TDatumMetVinkje(QWidget* parent = nullptr);
  // Ticked with the date when Waarde is later than 1950-01-01, else unticked
  // showing now.
  void Zet(TDateTime Waarde);
  bool IsChecked() const;
  void SetChecked(bool Value);
  // The date shown; 0 when unticked.
  TDateTime Waarde() const;

  QCheckBox* chk;
  QDateEdit* dtp;
};

class TfrmMelding : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmMelding(QWidget* parent = nullptr);

  int NewMelding(int BedrijfID);
  int EditMelding(int DagenRegelingID);
  int ShowMelding(int DagenRegelingID);

  // Stores the edit page (when it is showing) and closes with OK.
  void cmdOKClick();

  TEditType EditType() const { return FEditType; }
  int DagenRegelingID() const { return FDagenRegelingID; }
  int Zaaknr() const { return FZaaknr; }

  QStackedWidget* pgcMelding;
  QWidget* tsToon;
  QWidget* tsEdit;
  // The read-only page.
  QLabel* lblToonRegistratienummer;
  QLabel* lblToonMeldingDag;
  QLabel* lblToonDag;
  QLabel* lblToonBevestiging;
  QLabel* lblToonBezoekers;
  QLabel* lblToonMuziek;
  QLabel* lblToonArtiest;
  QLabel* lblToonEindtijd;
  QLabel* lblToonSluiting;
  QLabel* lblToonArt4;
  QLabel* lblToonAdviesDD;
  QLabel* lblToonConclusie;
  QPlainTextEdit* memToonBeschrijving;
  QPlainTextEdit* memToonMaatregel;
  QPlainTextEdit* memToonAdvies;
  // The edit page.
  QLineEdit* txtRegistratieNummer;
  QPlainTextEdit* memBeschrijving;
  QLineEdit* txtArtiest;
  QLineEdit* txtBezoekers;
  QPlainTextEdit* memMaatregel;
  QLineEdit* txtTijd;
  QLineEdit* txtEindtijd;
  QDoubleSpinBox* edtLengte;
  QDateEdit* dtpMeldingDag;
  QDateEdit* dtpDag;
  TDatumMetVinkje* dtpBevestiging;
  TDatumMetVinkje* dtpAdviesDD;
  QListWidget* lstMuziek;
  QListWidget* lstMuziekSoort;
  QComboBox* cbxConclusie;
  QLineEdit* txtAdvies;
  QCheckBox* chkOokSluiting;
  QCheckBox* chkIsArt4;
  QPushButton* cmdOK;
  QPushButton* cmdAnnuleren;

 private:
  void ZetOK();
  void LeegEdit();
  void LaadEdit();
  void Opslaan();
  // A new case for the notification; its id.
  int MaakZaak(const QString& Nummer, int Akkoord, const QString& Aanvraag, const QString& Advies);

  TEditType FEditType = etInsert;
  int FDagenRegelingID = -1;
  int FBedrijfID = -1;
  int FZaaknr = -1;
};
