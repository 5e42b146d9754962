#pragma once
// The modal dialog in which a fee of a subject is added or changed and from
// which a fee receipt is printed. A dossier creates it per use, sets the
// area, calls AddLeges or ChangeLeges and, on OK, SaveNewLeges or
// UpdateLeges; nothing is written before that, each save commits.
#include <QDialog>
#include <functional>

#include "uCompat.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TQvNumEdit;

class TfrmLeges : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmLeges(QWidget* parent = nullptr);

  int HuidigGebied() const { return FHuidigGebied; }
  void SetHuidigGebied(int Value) { FHuidigGebied = Value; }
  int SubjectID() const { return FSubjectID; }
  int LegesID() const { return FLegesID; }
  // The case chosen for a new fee; -1 when none.
  int ZaakID() const { return FZaakID; }

  // A new fee for the subject; returns the modal result.
  int AddLeges(int SubjectNR);
  // The fee LegesID of the subject, loaded; returns the modal result.
  int ChangeLeges(int SubjectNR, int LegesID);
  // Inserts the new fee and commits.
  void SaveNewLeges();
  // Updates the loaded fee (kind and case stay) and commits; EAssertionFailed
  // "Interne fout: Geen legesid!" without one.
  void UpdateLeges();

  // The tariff in cents in force on the date: the latest one from on or
  // before it; 0 when there is none.
  static int LegesTarief(int ProduktType, int SoortLeges, TDateTime Datum, int Gebied);
  // The receipt's amount in cents: the entered one, or computed from the
  // tariff (product types 5 and 11 with the base amount, the machines and
  // the period's share of a year).
  qint64 BonBedragCenten();

  void FormShow();
  void cbxVergunningChange();
  void cbxSoortLegesChange();
  void dtpStartChange();
  void dtpEindChange();
  void chkPeriodeTotClick();
  // Prints the receipt "legesbon"; raises "Geen vergunning geselecteerd"
  // without a permit kind.
  void cmdLegesBonClick();

  // The opener's own right to this fee (the dossier's fee right), read
  // again at OK besides the dialog's: raises its refusal. Empty: none.
  std::function<void()> ControleerRecht;

  QGroupBox* gbxLeges;
  QComboBox* cbxVergunning;
  QComboBox* cbxSoortLeges;
  QDateEdit* dtpStart;
  QCheckBox* chkPeriodeTot;
  QDateEdit* dtpEind;
  QLabel* lblAantalAutomaten;
  QSpinBox* txtAantalAutomaten;
  TQvNumEdit* txtBedrag;
  QCheckBox* chkLegesBetaald;
  QDateEdit* dtpBetaaldOp;
  QComboBox* cbxBetaalwijze;
  QPushButton* cmdOK;
  QPushButton* cmdAnnuleren;
  QPushButton* cmdLegesBon;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void VulVergunningen();
  void VulSoortLeges();
  void UpdateState();
  // The chosen kind's product type and module; false without one.
  bool GekozenSoort(int& ProduktType, int& Module) const;
  // The user's type as the user's row says now: 1 is an administrator.
  static bool IsBeheerderNu();
  // Reads the right to change fees again when OK is pressed, for another
  // workstation may have withdrawn it since the dialog opened: the opener's
  // right, then the department's role 10 in the municipal variant, else
  // "alleen_leges_adm" and the user's type; raises the refusal.
  void ControleerOpslaan();
  QString SqlEind() const;
  int BedragCenten() const;

  int FSubjectID = -1;
  int FLegesID = -1;
  int FHuidigGebied = 1;
  int FZaakID = -1;
  // The fields were open to changes when the dialog showed.
  bool FMag = false;
};
