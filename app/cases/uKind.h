#pragma once
// The dialog "Kinderen": lists, adds, changes and removes the children of a
// person (KIND). Its overview and entry pages are modes without tabs. It
// writes into the open transaction; its host commits.
#include <QDialog>
#include <QList>
#include <QString>

#include "uCompat.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

// A child as entered.
struct TKindGegevens {
  QString Voornaam;
  QString Tussenvoegsel;
  QString Achternaam;
  TDateTime Geboortedatum = 0;
  QString Geboorteplaats;
  // 0 (no judgement) is stored as day 0.
  TDateTime DatumOudMacht = 0;
  TDateTime DatumVoogdij = 0;
};

// The statements of a new and a changed child: every text cut to its length
// (first name 20, prefix, surname and birth place 50) and escaped; NAAM is
// first name, prefix and surname of the cut parts.
QString KindInsertSql(int PersoonID, const TKindGegevens& Kind);
QString KindUpdateSql(int KindID, const TKindGegevens& Kind);
// A judgement date as "dd-mm-yyyy", Geen when 0 or less.
QString KindVonnisDatum(TDateTime Datum, const QString& Geen);

class TfrmKind : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmKind(QWidget* parent = nullptr);

  int PersoonID() const { return FPersoonID; }
  // Also takes the person's display name for the captions.
  void SetPersoonID(int Value);
  // The ids of the listed children, in list order.
  const QList<int>& KindList() const { return FKindList; }
  // Shows the dialog modally on the person's children.
  int ShowModal() { return exec(); }
  int CurrentKindID() const { return FCurrentKindID; }

  void cmdToevoegenClick();
  void cmdAanpassenClick();
  void cmdVerwijderenClick();
  void cmdOKClick();
  void cmdAnnulerenClick();

  QStackedWidget* pgcKind;
  QWidget* tabOverzicht;
  QListWidget* lstKinderen;
  QLabel* txtNaam;
  QLabel* txtVoornaam;
  QLabel* txtTussenvoegsel;
  QLabel* txtAchternaam;
  QLabel* txtGeboortedatum;
  QLabel* txtGeboorteplaats;
  QLabel* txtOudMacht;
  QLabel* txtVoogdij;
  QPushButton* cmdToevoegen;
  QPushButton* cmdAanpassen;
  QPushButton* cmdVerwijderen;
  QPushButton* cmdSluiten;
  QWidget* tabInvoer;
  QLineEdit* edtVoornaam;
  QLineEdit* edtTussenvoegsel;
  QLineEdit* edtAchternaam;
  QDateEdit* dtpGeboortedatum;
  QLineEdit* edtGeboorteplaats;
  QCheckBox* chkOudMacht;
  QDateEdit* dtpOudMacht;
  QCheckBox* chkVoogdij;
  QDateEdit* dtpVoogdij;
  QPushButton* cmdOK;
  QPushButton* cmdAnnuleren;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void VulLijst();
  void ToonSelectie();
  void ZetVonnis(QCheckBox* Box, QDateEdit* Datum, TDateTime Waarde);

  int FPersoonID = -1;
  QString FNaamPersoon;
  QList<int> FKindList;
  int FCurrentKindID = -1;
};

// The program's one children dialog; null until the program makes it.
extern TfrmKind* frmKind;
