#pragma once
// The dialog in which a person ("betrokkene") of a subject is entered or
// changed, with the person's roles on that subject per product type, a
// look-up in the person register by BSN and the person's children. Saving
// writes the person, its roles and the subject's "same roles" flag as one
// piece of work; the host commits.
#include <functional>
#include <QDialog>
#include <QList>
#include <QStringList>

#include "uCompat.h"
#include "uZavDatabase.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class TXmlDocument;
struct TRegisterPersoon;

enum TTypeViewPersoon { tvpNew, tvpUpdate };

class TfrmNieuwPersoon : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmNieuwPersoon(QWidget* parent = nullptr);

  // Opens empty for a new person of the subject. False only when the user
  // picked an existing person with "..." (PersoonID is that person; the
  // caller opens EditPersoon on it).
  bool NewPersoon(int ASubjectID, bool SubjectIsBedrijf);
  // Opens on the person and its roles on the subject; raises when the
  // person is missing or its proxy is no longer a person of the subject.
  void EditPersoon(int APersoonID, int ASubjectID, bool SubjectIsBedrijf);
  // First name, prefix and surname on screen differ from those loaded.
  bool NameChanged() const;

  int PersoonID() const { return FPersoonID; }
  int SubjectID() const { return FSubjectID; }
  int HuidigGebied() const { return FHuidigGebied; }
  int VolmachtNR() const { return FVolmachtNR; }
  int RechtsPersoonNR() const { return FRechtsPersoonNR; }
  void SetRechtsPersoonNR(int Value) { FRechtsPersoonNR = Value; }
  int RechtsVormNr() const { return FRechtsVormNr; }
  void SetRechtsVormNr(int Value);
  TTypePersonen TypeLeidinggevende() const { return FTypeLeidinggevende; }
  void SetTypeLeidinggevende(TTypePersonen Value);
  TTypeViewPersoon TypeViewPersoon() const { return FTypeViewPersoon; }
  const QStringList& VergunningRelatieLijst() const { return FVergunningRelatieLijst; }
  // The INSERT (new person) or UPDATE that saving runs; raises "Een
  // achternaam is verplicht!" without a surname to write.
  QString PersoonStatement() const;

  // The buttons' work, callable without a click.
  // The right of the screen that opened it, read again at OK (raises its
  // refusal); none: OK allowed.
  std::function<void()> ControleerRecht;

  void cmdOKClick();
  void cmdAnnulerenClick();
  void cmdGBAClick();
  void cmdZoekPersoonClick();
  void cmdStratenTabelClick();
  void cmdKinderenClick();
  void chkToonAanschrijfnaamClick();
  // The role panel's reactions on the user.
  void cbxProduktChange();
  void RolButtonClick();
  void OptieClick(QCheckBox* Optie);
  void chkRolGelijkClick();
  void chkGevolmachtigdClick();
  void cbxGevolmachtigdeChange();

  // Person.
  QLineEdit* txtTitel;
  QLineEdit* txtVoorletters;
  QLineEdit* txtVoornaam;
  QLineEdit* txtTussenvoegsel;
  QLineEdit* txtAchternaam;
  QToolButton* cmdZoekPersoon;
  QLineEdit* txtStraatnaam;
  QSpinBox* speHuisnummer;
  QLineEdit* txtStraatletter;
  QPushButton* cmdStratenTabel;
  QLineEdit* txtPostcodeCijfers;
  QLineEdit* txtPostcodeLetters;
  QComboBox* cbxPlaats;
  QLineEdit* txtLand;
  QLineEdit* txtBSN;
  QLineEdit* txtEmail;
  QPushButton* cmdGBA;
  QLineEdit* txtTelefoon;
  QLineEdit* txtMobiel;
  QCheckBox* chkGeboortedatum;
  QDateEdit* dtpGeboortedatum;
  QComboBox* cbxGeslacht;
  QCheckBox* chkGevaarlijk;
  QComboBox* cbxGeboorteplaats;
  QLineEdit* txtGeboorteland;
  QLabel* lblIndicatieGeheim;
  QSpinBox* speIndicatieGeheim;
  QCheckBox* chkToonAanschrijfnaam;
  QLabel* lblToonAanschrijfnaam;
  QLabel* imgGbaBevestigd;
  QLabel* imgGbaNietGesynchroniseerd;
  QLabel* lblVerblijfstitel;
  QLabel* lblWaarschuwing;
  QPushButton* cmdOK;
  QPushButton* cmdAnnuleren;
  QPushButton* cmdKinderen;

  // Role panel.
  QComboBox* cbxProdukt;
  QButtonGroup* grpRol;
  QRadioButton* rbBestuurder;
  QRadioButton* rbBestuurderGL;
  QRadioButton* rbOndernemer;
  QRadioButton* rbLeidinggevende;
  QRadioButton* rbNOLeidinggevende;
  QRadioButton* rbVrijwilliger;
  QRadioButton* rbStilleVennoot;
  QRadioButton* rbBedrijfsleider;
  QGroupBox* gbOptiesBestuurder;
  QCheckBox* chkGevolmachtigd;
  QComboBox* cbxGevolmachtigde;
  QGroupBox* gbOpties;
  QCheckBox* chkAanvrager;
  QCheckBox* chkContactpersoon;
  QCheckBox* chkHouder;
  QCheckBox* chkTapper;
  QCheckBox* chkRolGelijk;

 protected:
  void reject() override;

 private:
  // Opening.
  void ToonKnoppen();
  void ResetRolPanel();
  void VulBoxen();
  // Person data.
  void LeegScherm(bool BehoudContact);
  void LaadPersoon();
  void LeesPersoonDocument(const TRegisterPersoon& Persoon);
  void ToonNaam();
  void RegisterStatus();
  void SchakelNaar(int APersoonID);
  void ZetPostcode(const QString& Postcode);
  void Opslaan();
  void VerhuisKinderen(int NaarPersoonID);
  // Role panel.
  void PasProduktToe();
  void ZetOpschriften(int ProduktType);
  QString OpschriftLeidinggevende() const;
  void VergunningenLijstNaarScherm();
  void BouwRolLijst();
  void PasOptieToe(QCheckBox* Optie, int RolNr);
  int HuidigProduktType() const;
  void UncheckRadios();

  int FPersoonID = -1;
  int FSubjectID = -1;
  int FHuidigGebied = 1;
  bool FSubjectIsBedrijf = true;
  TTypeViewPersoon FTypeViewPersoon = tvpNew;
  int FRechtsPersoonNR = -1;
  int FRechtsVormNr = 0;
  TTypePersonen FTypeLeidinggevende;
  QStringList FVergunningRelatieLijst;
  QList<int> FGevolmachtigde;
  int FVolmachtNR = -1;
  QString FGeslachtsnaam;
  QString FTussenvoegsel;
  QString FGeslachtsnaamPartner;
  QString FTussenvoegselPartner;
  QString FAanduidingNaamgebruik = QStringLiteral("E");
  QString FANummer;
  QString FSleutelGBA;
  QString FFunctieAdresGbaV;
  bool FUitGbaV = false;
  bool FNetUitGbaGehaald = false;
  bool FHeeftAbonnement = false;
  TDateTime FDatumVertrekUitNederland = 0;
  TDateTime FOverlijden = 0;
  bool FIndicatieCuratele = false;
  bool FAdresInOnderzoek = false;
  int FVerblijfstitel = -1;
  QString FNaamWerknemer;
  // The key drawn for a new person, under which its children are kept until
  // the person is saved; -1 when editing.
  int FGereserveerdID = -1;
  // The person and mode the dialog opened with, restored when the register
  // refuses a person the dialog had switched to.
  int FOrigineelPersoonID = -1;
  TTypeViewPersoon FOrigineelType = tvpNew;
};

extern TfrmNieuwPersoon* frmNieuwPersoon;
