#pragma once
// The dialog in which a person subject (a dossier subject that is a natural
// person) is added or changed: identity and addresses, communication, the
// process kinds it takes part in, a memo, its persons and its extra
// information, with a look-up in the person register by BSN. A new person's
// SUBJECT and SUBPERSOON rows exist while the dialog is open, so that its
// frames can attach rows to them; cancelling removes them. Saving writes
// everything or nothing and commits.
#include <QDialog>
#include <QList>
#include <memory>

#include "uActieRechten.h"
#include "uCompat.h"
#include "uSavepointGuard.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class TsfmVergunningenLijst;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QPlainTextEdit;
class TXmlDocument;
struct TRegisterPersoon;
class TsfmEditListExtraInfo;
class TsfmPersoon;

// The process kinds a person subject can take part in, in list order.
struct TSubPersoonProcesSoort {
  const char* Tekst;
  int ProduktType;
};
extern const TSubPersoonProcesSoort kSubPersoonProcesSoorten[6];

class TfrmEditSubPersoon : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmEditSubPersoon(QWidget* parent = nullptr);
  ~TfrmEditSubPersoon() override;

  int SubjectID = -1;
  int SubPersoonID = -1;
  int GebruikerID = 0;

  // Adds a new person subject; returns the modal result.
  int Append();
  // Changes the person subject of SubjectID and SubPersoonID; the caller has
  // locked the subject. Returns the modal result.
  int Edit();

  // The buttons' and lists' work, callable without a click.
  void cmdOpslaanClick();
  void cmdAnnulerenClick();
  void cmdControleerClick();
  void cmdVerderClick();
  void cmdTerugClick();
  void cmdToevoegenAdresClick();
  void cmdVerwijderAdresClick();
  void mnuFavorietClick();
  void KrijgPersoonInformatie(const QString& BSN);

  bool Editing() const { return FEditing; }
  int HuidigGebied() const { return FHuidigGebied; }
  int PrefAdres() const { return FPrefAdres; }
  bool HeeftAbonnement() const { return FHeeftAbonnement; }

  QTabWidget* pcPersoon;
  QWidget* tabPersoon;
  QWidget* tabVergunning;
  QWidget* tabBijzonderheden;
  QWidget* tabWerknemers;
  QWidget* tabExtraInfo;

  // Person.
  QLineEdit* txtVoornaam;
  QLineEdit* txtVoorletters;
  QCheckBox* chkToonAanschrijfnaam;
  QLabel* lblToonAanschrijfnaam;
  QLineEdit* txtTussenvoegsel;
  QLineEdit* txtAchternaam;
  QLineEdit* txtBSN;
  QPushButton* cmdControleer;
  QComboBox* cbxGeslacht;
  QCheckBox* chkGeboortedatum;
  QDateEdit* dtpGeboortedatum;
  QComboBox* cbxGeboorteplaats;
  QLineEdit* txtGeboorteland;
  QLabel* lblIndicatieGeheim;
  QSpinBox* speIndicatieGeheim;
  QLabel* lblVerblijfstitel;
  QLabel* lblWaarschuwing;
  QLabel* imgGbaBevestigd;
  QLabel* imgGbaNietGesynchroniseerd;
  QLabel* lblSubpersoonsoort;
  QComboBox* cbxSubpersoonsoort;

  // Addresses.
  QTabWidget* pcAdres;
  QWidget* tabPersoonsadres;
  QWidget* tabPostadres;
  QWidget* tabPostbus;
  QWidget* tabAangetroffenOp;
  QLineEdit* txtStraat;
  QPushButton* cmdStratenTabel;
  QSpinBox* speHuisnummer;
  QLineEdit* txtToevoeging;
  QLineEdit* txtPostcodeCijfers;
  QLineEdit* txtPostcodeLetters;
  QComboBox* cbxStadsdeel;
  QComboBox* cbxGebied;
  QComboBox* cbxPlaats;
  QLineEdit* txtLand;
  QLineEdit* txtPostStraat;
  QPushButton* cmdPostStratenTabel;
  QSpinBox* spePostHuisnummer;
  QLineEdit* txtPostToevoeging;
  QLineEdit* txtPostPostcodeCijfers;
  QLineEdit* txtPostPostcodeLetters;
  QComboBox* cbxPostPlaats;
  QLineEdit* txtPostbus;
  QLineEdit* txtPostbusPostcodeCijfers;
  QLineEdit* txtPostbusPostcodeLetters;
  QLineEdit* txtPostbusPlaats;
  QListWidget* lbAangetroffenOp;
  QPushButton* cmdToevoegenAdres;
  QPushButton* cmdVerwijderAdres;
  QMenu* pmAdres;

  // Communication.
  QLineEdit* txtTelefoon;
  QLineEdit* txtMobiel;
  QLineEdit* txtFax;
  QLineEdit* txtEmail;

  // Other pages.
  QListWidget* lbProcessen;
  TsfmVergunningenLijst* sfmVergunningenLijst;
  QPlainTextEdit* memBijzonderheden;
  TsfmPersoon* sfmPersoon;
  TsfmEditListExtraInfo* sfmEditListExtraInfo;

  QPushButton* cmdAnnuleren;
  QPushButton* cmdTerug;
  QPushButton* cmdVerder;
  QPushButton* cmdOpslaan;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  int Toon();
  void VulLijsten();
  void PaginaRechten();
  void AlgemeenRechten();
  void LeegVelden(bool BehoudCommunicatie);
  void LoadFields();
  void VulAangetroffenOp();
  void UpdateDisplay();
  void RegisterStatus();
  void ToonNaam();
  void LeesPersoonDocument(const TRegisterPersoon& Persoon);
  void SchakelNaarBestaand(int BestaandSubPersoonID);
  void Opslaan();
  void SchrijfSubPersoon();
  void ZetPostcode(const QString& Postcode, QLineEdit* Cijfers, QLineEdit* Letters);
  void PaginaGewijzigd();
  void StratenTabel(bool PostAdres);
  void Sluit(bool Ok);
  TToegang PaginaRecht(QWidget* Pagina) const;
  // The permits page's rights, for a new person as for one edited: its
  // buttons read the page's code at each press.
  void VergunningRechten();
  int ZichtbarePagina(int Vanaf, int Stap) const;

  bool FEditing = false;
  int FHuidigGebied = 1;
  bool FCancelButtonPressed = false;
  int FPrefAdres = 0;
  // Cancelling deletes nothing: the dialog switched, or failed to switch,
  // to an existing person.
  bool FNietVerwijderen = false;
  bool FSluitGevraagd = false;
  bool FGesloten = false;
  // The dialog's unit of work, from its opening: what it and the windows it
  // opens write is committed by its OK, and undone by its cancel.
  std::unique_ptr<TSavepointGuard> FEigenWerk;
  // Sized to the screen at its first showing.
  bool FOpGrootte = false;
  QList<int> FAangetroffenOpIDs;
  // Each page's code status as the dialog showed it.
  QList<TToegang> FPaginaRechten;

  QString FSleutelGBA;
  bool FNetUitGbaGehaald = false;
  QString FGeslachtsnaam;
  QString FTussenvoegsel;
  QString FGeslachtsnaamPartner;
  QString FTussenvoegselPartner;
  QString FAanduidingNaamgebruik = QStringLiteral("E");
  TDateTime FDatumVertrekUitNederland = 0;
  bool FIndicatieCuratele = false;
  bool FAdresInOnderzoek = false;
  int FVerblijfstitel = -1;
  bool FHeeftAbonnement = false;
  QString FANummer;
  QString FFunctieAdresGbaV;
  bool FUitGbaV = false;
};

extern TfrmEditSubPersoon* frmEditSubPersoon;

// Registers the dialog with the main window and the search screen.
void RegisterEditSubPersoon();
void UnregisterEditSubPersoon();
