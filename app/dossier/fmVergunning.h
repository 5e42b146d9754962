#pragma once
// The edit frame of one permit and, below it, one annex: it loads, checks,
// writes and deletes them. A permit is a VERGUNNING row tied to a case
// (ZAAK) that carries its registration number; an annex is an AANHANGSEL
// row with a case of its own, tied to the permit's case. The frame writes
// without committing; its host decides when to commit.
#include <QString>
#include <QWidget>
#include <functional>

#include "uOpslagNotitie.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TQvEditPlus;

enum TEditState { esNewVergunning, esNewAanhangsel, esEditVergunning, esEditAanhangsel };

class TsfmVergunning : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmVergunning(QWidget* parent = nullptr);

  int VergunningID() const { return FVergunningID; }
  void SetVergunningID(int Value) { FVergunningID = Value; }
  int ProduktTypeNR() const { return FProduktTypeNR; }
  void SetProduktTypeNR(int Value) { FProduktTypeNR = Value; }
  int APVModuleNr() const { return FAPVModuleNr; }
  void SetAPVModuleNr(int Value) { FAPVModuleNr = Value; }
  int SubjectID() const { return FSubjectID; }
  void SetSubjectID(int Value) { FSubjectID = Value; }
  int HuidigGebied() const { return FHuidigGebied; }
  void SetHuidigGebied(int Value) { FHuidigGebied = Value; }
  bool HeeftAanhangsel() const { return FHeeftAanhangsel; }
  void SetHeeftAanhangsel(bool Value) { FHeeftAanhangsel = Value; }
  TEditState EditState() const { return FEditState; }
  void SetEditState(TEditState Value) { FEditState = Value; }
  // The permit's case; after writing a new annex, the annex's new case.
  int ZaakNr() const { return FZaakNr; }
  int AanhangselID() const { return FAanhangselID; }
  // Fired at the end of every control update.
  std::function<void()> OnUpdateUI;

  // An empty frame: dates now, texts empty, the permit kinds ("Geen
  // vergunning", the permit product types, the bye-law modules) and the
  // departments filled, "Geen vergunning" chosen.
  void Initialize();
  // Loads the permit and, when AanhangselID is 0 or more, that annex. The
  // kind list then holds only the permit's kind.
  void LoadVergunning(int VergunningID, int AanhangselID);
  // Validates and prepares the file names (copying a chosen file into the
  // subject's folder); shows the last failing check's message. True when
  // nothing is wrong.
  bool Check();
  // Writes the frame by its state, all statements or none (a failure rolls
  // back to where it began and raises). "Geen vergunning" deletes the loaded
  // permit instead, which commits. Does not commit otherwise.
  void SchrijfVergunning();
  // Deletes the loaded permit with its annexes and its case; commits.
  void DeleteVergunning();
  void Finalize();

  // The stored file name of a chosen file: a copy in the subject's folder
  // under the first free name when the file exists and the area imports
  // added permits (made through Kopie, noted until its row is committed),
  // else the text as entered; empty when the copy failed. Apostrophes
  // doubled.
  QString GetPad(const QString& FullFileName, TKopieMetNotitie& Kopie);

  void cbxVergunningChange();
  void chkOpschortingClick();
  void chkGeldigheidsdatumClick();
  void chkWijzigingsDatumClick();
  void chkAanvraagDatumClick();
  void txtPadButtonClick();
  void txtPadAanhangselButtonClick();

  QGroupBox* gbxVergunning;
  QComboBox* cbxVergunning;
  QLabel* lblVerleningsdatum;
  QDateEdit* dtpVerleningsdatum;
  QCheckBox* chkGeldigheidsdatum;
  QDateEdit* dtpGeldigheidsdatum;
  QCheckBox* chkWijzigingsDatum;
  QDateEdit* dtpWijzigingsDatum;
  QCheckBox* chkAanvraagDatum;
  QDateEdit* dtpAanvraagDatum;
  QCheckBox* chkOpschorting;
  QSpinBox* numOpschorting;
  QLabel* lblRegistratienummer;
  QLineEdit* txtRegistratienummer;
  QLineEdit* txtDocumentnummer;
  QLabel* lblPad;
  TQvEditPlus* txtPad;
  QLabel* lblVakAfdelingNr;
  QComboBox* cbxVakAfdelingNr;
  QLineEdit* txtRedenAanvraag;
  QGroupBox* gbxAanhangsel;
  TQvEditPlus* txtPadAanhangsel;
  QLabel* lblRegistratienummerAanhangsel;
  QLineEdit* txtRegistratienummerAanhangsel;
  QLineEdit* txtDocumentnummerAanhangsel;
  QDateEdit* dtpVerleningsDatumAanhangsel;

 private:
  void UpdateControls();
  void VulSoorten();
  // The chosen kind's product type and module; (-1, -1) without one.
  void GekozenSoort(int& ProduktType, int& Module) const;
  // The department of the chosen name, "NULL" unless exactly one matches.
  QString InstantieNr() const;
  int NieuweZaak(int ProcesID, const QString& Registratienummer, bool MetReden);

  int FSubjectID = -1;
  int FHuidigGebied = 1;
  TEditState FEditState = esNewVergunning;
  int FVergunningID = -1;
  int FProduktTypeNR = -1;
  int FAPVModuleNr = -1;
  int FZaakNr = 0;
  int FAanhangselID = -1;
  int FAanhangselZaakNr = -1;
  bool FHeeftAanhangsel = false;
  int FOldItemIndex = 0;
  QString FPadVergunning;
  QString FPadAanhangsel;
  // The copies Check made, until SchrijfVergunning writes their rows.
  TKopieMetNotitie FKopieVergunning;
  TKopieMetNotitie FKopieAanhangsel;
  bool FChangeAttached = false;
};
