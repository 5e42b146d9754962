#pragma once
// The users of the program and their rights. A user's rights are one status
// per right of the catalogue (full, view only, none), shown in five lists
// by the kind of right; saving writes the user and every status at once.
#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

#include "QvIntlist.h"
#include "uSavepointGuard.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QWidget;

class TfrmGebruikers : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmGebruikers(QWidget* parent = nullptr);

  void FormShow();
  void lbxOverzichtClick();
  void cmdToevoegenClick();
  void cmdAanpassenClick();
  // Asks, moves the user's processes and subjects to the owner picked,
  // deletes the user and commits: all of it or nothing.
  void cmdVerwijderenClick();
  // Writes the user and all its rights as one unit, then its work fields,
  // and commits.
  void cmdOKClick();
  // Leaves the edit page and rolls back what was done since the edit
  // started; other windows' pending work stays.
  void cmdAnnulerenClick();
  // The pop-up menu's choices on the list it was opened on.
  void mnuNietsGeselecteerdClick();
  void mnuAllesInkijkClick();
  void mnuAllesGeleselecteerdClick();
  // Refills the list from a preset column of the catalogue ("HORECA", ...).
  void Preset(const QString& Kolom);
  // Opens or closes a rights list.
  void ToggleRechten(int Lijst);

  // The user picked as new owner of a deleted user's processes (-1 for
  // none). The user picker by default.
  std::function<int(const QString& Bericht)> KiesNieuweEigenaar;

  // The five rights lists: company change and view, person change and view,
  // processes.
  enum { kBedrijfAanpassen, kBedrijf, kPersoonAanpassen, kPersoon, kProcessen, kLijsten };
  QListWidget* Rechten(int Lijst) const { return FRechten[Lijst]; }
  QGroupBox* RechtenGroep(int Lijst) const { return FGroepen[Lijst]; }
  // The list the pop-up menu acts on.
  QListWidget* FCurrentCheckListBox = nullptr;

  QStackedWidget* pgcGebruikers;
  QWidget* tsOverzicht;
  QWidget* tsEdit;
  QListWidget* lbxOverzicht;
  QLabel* imgSquitXO;
  QLabel* imgZAV;
  QLabel* lblNaam;
  QLabel* lblInlogNaam;
  QLabel* lblType;
  QLabel* lblGeslacht;
  QLabel* lblInitialen;
  QLabel* lblTelefoon;
  QLabel* lblEmail;
  QLabel* lblAfdeling;
  QLabel* lblFax;
  QLabel* lblKantooruren;
  QPushButton* cmdToevoegen;
  QPushButton* cmdAanpassen;
  QPushButton* cmdVerwijderen;
  QPushButton* cmdSluiten;

  QLineEdit* txtNaam;
  QLineEdit* txtInlogNaam;
  QLineEdit* txtPaswoord;
  QLineEdit* txtInitialen;
  QComboBox* cbxGeslacht;
  QComboBox* cbxAfdeling;
  QLineEdit* txtTelefoon;
  QLineEdit* txtFax;
  QLineEdit* txtEmail;
  QLineEdit* txtKantooruren;
  QCheckBox* chkBeheerder;
  QCheckBox* chkHoreca;
  QCheckBox* chkEvenementen;
  QPushButton* cmdOK;
  QPushButton* cmdAnnuleren;
  QMenu* pmnRechten;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Every way out (Escape included) cancels an edit in progress.
  void done(int Result) override;

 private:
  // The edit's own work, from "Toevoegen" or "Aanpassen" to its end: a
  // refused save, "Annuleren" and closing undo only this.
  void BeginEigenWerk();
  void EigenWerkOngedaan();
  std::unique_ptr<TSavepointGuard> FEigenWerk;

  void VulLijst();
  void HaalSquitXOGebruikersOp();
  void ToonGebruiker();
  void LaadRechten(int GebruikerID);
  void SetRechtenOpen(int Lijst, bool Open);
  void EnableBeheerVelden(bool Enabled);
  int SelectedGebruikerID() const;
  int AfdelingIndex() const;

  TIntegerList FGebruikerID;
  TIntegerList FInstantieID;
  QStringList FSXOGebruikersNamen;
  int FCurrentGebruikerID = -1;
  // The type of the user being changed: a view-only user stays one.
  int FCurrentType = 0;
  // The password as stored for the user being changed (a hash, or from
  // before the hashing in clear); kept unless the edit is changed.
  QString FStoredPaswoord;
  QListWidget* FRechten[kLijsten];
  QGroupBox* FGroepen[kLijsten];
  QToolButton* FKoppen[kLijsten];
};

// The one dialog; set by the main block, which owns it.
extern TfrmGebruikers* frmGebruikers;
