#pragma once
// The departments and outside bodies of one type, with their address, the
// districts they serve and the workflow roles they fill. Every save and
// delete is committed at once.
#include <QDialog>
#include <memory>

#include "QvIntlist.h"
#include "uSavepointGuard.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QWidget;

class TfrmInstantie : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmInstantie(QWidget* parent = nullptr);

  // The type on show; selects that type in the type list, or "Overige".
  int TypeInstantie() const { return FTypeInstantie; }
  void SetTypeInstantie(int Value);
  int SelectedInstantieID() const { return FSelectedInstantieID; }

  void FormShow();
  void cbxInstantieTypeChange();
  void lbxOverzichtClick();
  void cmdToevoegenClick();
  void cmdAanpassenClick();
  // Writes the department, its districts and roles as one unit and commits.
  void cmdEditOKClick();
  void cmdEditAnnulerenClick();
  // After confirmation the department and its links go, committed.
  void cmdVerwijderenClick();
  void cmdAllesClick();
  // The districts screen, with the right "alleen_beh_stadsdeel_adm" read
  // first; what it writes waits for the department's save.
  void cmdStadsdeelClick();
  // Undoes the districts written from the edit page that no save kept.
  void done(int Result) override;

  QStackedWidget* pgcInstantie;
  QWidget* tsOverzicht;
  QWidget* tsEdit;
  QComboBox* cbxInstantieType;
  QListWidget* lbxOverzicht;
  QLabel* lblNaam;
  QLabel* lblStraat;
  QLabel* lblPostcode;
  QLabel* lblContactpersoon;
  QLabel* lblPlaats;
  QLabel* lblTelefoon;
  QLabel* lblFax;
  QLabel* lblEmail;
  QLabel* lblStadsdeel;
  QPlainTextEdit* memRollen;
  QPushButton* cmdSluiten;
  QPushButton* cmdToevoegen;
  QPushButton* cmdVerwijderen;
  QPushButton* cmdAanpassen;

  QLineEdit* dbRegio;
  QLineEdit* dbStraat;
  QSpinBox* numStraatNummer;
  QLineEdit* dbStraatLetter;
  QLineEdit* dbPostcodeCijfer;
  QLineEdit* dbPostcodeLetter;
  QLineEdit* dbContactpersoon;
  QLineEdit* dbPlaats;
  QLineEdit* dbTelefoon;
  QLineEdit* dbFax;
  QLineEdit* dbEmail;
  QListWidget* lbxStadsdelen;
  QPushButton* cmdStadsdeel;
  QGroupBox* gbxRollen;
  QList<QCheckBox*> chkRollen;
  QPushButton* cmdAlles;
  QPushButton* cmdEditOK;
  QPushButton* cmdEditAnnuleren;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void VulLijst();
  void ToonDetails();
  // Raises the refusal of "alleen_beh_instantie_adm" unless the setting is
  // "nee" or the user is an administrator, and of a view-only user, all as
  // stored now.
  static void ControleerBeheer();
  void VulStadsdelen();
  // Ticks the districts the department serves.
  void VinkStadsdelenAan();
  void LaadRollen(int InstantieID);
  QString TypeNaam() const;
  QString BeheerCaption() const;

  int FTypeInstantie = 2;
  int FSelectedInstantieID = -1;
  bool FInsert = false;
  TIntegerList FIDs;
  // Set when the districts screen is first opened from the edit page: its
  // statements are committed with the department's save and undone by
  // "&Annuleren", a refused save or closing the screen, never left for a
  // later commit.
  std::unique_ptr<TSavepointGuard> FStadsdelen;
  void StadsdelenOngedaan();
};
