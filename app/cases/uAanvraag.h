#pragma once
// The intake of a new application at the counter: who applies (a company, a
// person or an event), the applicant, the addresses, the appointment, the
// reason and the product types applied for. OK writes the whole application
// (subject, applicant, a case and a restarted process per ticked product)
// as one unit: it all stays, or, on a failure, nothing does and the form
// stays open with its input. The front office drives a private instance
// that is never shown: it sets the properties, calls Initialize, fills the
// controls and calls VerwerkAanvraag itself, committing or rolling back the
// whole request on its own.
#include <QDialog>
#include <QString>

#include "uCompat.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimeEdit;
class QWidget;

// --- The rules of the form that need no window --------------------------------------

// One product box: the product type it applies for, the signal the
// confirmation letter reads, the rights-code prefix that enables it, for
// which subject types it is shown, and whether a front-office start skips
// the data-entry step.
struct TAanvraagProdukt {
  const char* Naam;      // the check box's object name
  const char* Caption;
  int ProduktType;
  const char* Signaal;
  const char* RechtCode;
  bool AlleenBedrijf;       // shown for companies only
  bool AlleenPersoonEvent;  // shown for persons and events only
  bool FoSlaatEersteStapOver;
};
constexpr int kAanvraagProduktAantal = 11;
// In the form's order: Drank en Horeca, Exploitatie, Aanwezigheid, Artikel
// 35, Evenementen, Voorlopige vergunning, Seksbedrijf, Speelautomatenhal,
// Coffeeshop, BIBOB, Overige vergunningen.
extern const TAanvraagProdukt kAanvraagProdukten[kAanvraagProduktAantal];
// The position in kAanvraagProdukten of a product type; -1 when none.
int AanvraagProduktIndex(int ProduktType);

enum TAanvraagSubjectType { astBedrijf = 0, astPersoon = 1, astEvenement = 2 };

// What the automatic Bibob rule looks at.
struct TBibobInvoer {
  bool Exploitatie = false;
  bool DrankHoreca = false;
  QString Reden;            // the selected reason
  QString RedenAanvraagDH;  // the front office's liquor-licence reason
  QString SubjectSoort;     // the selected subject kind
  bool Coffeeshop = false;
  bool Seksbedrijf = false;
  bool Speelautomatenhal = false;
  bool BibobAangevinkt = false;  // the box before the rule
  bool HeeftRechtBt21 = false;   // the user's right "bt21" is above 0
  bool FrontOffice = false;
};
// Whether the Bibob box is ticked after the rule.
bool AanvraagBibobRegel(const TBibobInvoer& Invoer);

// What the OK rule looks at.
struct TOkInvoer {
  bool ProduktIngeschakeld = false;  // at least one product box enabled
  bool ProduktAangevinkt = false;    // at least one ticked
  QString Straatnaam, Straatnummer;  // business address
  QString PostStraatnaam, PostStraatnummer, Postbus;
  QString Naam;
  bool Evenement = false;
  bool VanVoorTot = false;  // "van" lies before "tot"
};
bool AanvraagOkToegestaan(const TOkInvoer& Invoer);

// The letter heading and salutation of an applicant, both SQL-escaped and
// cut to 80 characters: the salutation is "heer ", "mevrouw " or
// "heer/mevrouw " by the gender letter ("M", "V", else), followed by prefix
// and surname; the heading is "de " + salutation, except for "V".
void AanvraagAanhef(const QString& GeslachtLetter, const QString& Tussenvoegsel, const QString& Achternaam,
                    QString& Briefaanhef, QString& Briefhoofd);
// "M" for "Man", "V" for "Vrouw", "O" otherwise.
QString AanvraagGeslachtLetter(const QString& Geslacht);
// First name, prefix and surname joined by single blanks, empty parts left
// out: the name a person subject shows on the form.
QString AanvraagPersoonNaam(const QString& Voornaam, const QString& Tussenvoegsel, const QString& Achternaam);
// Whether an existing person subject's surname column is written: only when
// the name on the form differs from the name it was loaded with (otherwise
// the joined name would be stored as the surname and grow at every intake).
bool AanvraagSchrijftPersoonNaam(bool IsNew, const QString& GeladenNaam, const QString& Naam);
// The house number as SQL: NULL for an empty text, a text that is no
// number, -1 or 0.
QString AanvraagHuisnummerSql(const QString& Nummer);

// --- The form ---------------------------------------------------------------------

class TfrmAanvraag : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmAanvraag(QWidget* parent = nullptr);
  ~TfrmAanvraag() override;

  // The properties the callers set (and, for some, read back).
  int SubjectId = -1;
  bool NavRequestFrontOffice = false;
  bool NieuweSubPersoon = false;
  bool AlleenAanwezigheid = false;
  QString OstvZaaksleutel;
  QString RedenAanvraagDH;
  // Held escaped (apostrophes doubled), at most 80 characters.
  QString Briefhoofd;
  QString Briefaanhef;
  int PrefAdres = 0;
  QString Wijk;

  // Prepares the form for SubjectId (-1: empty form). Raises "internal
  // error; cannot find subjectid (%d)" for an id without SUBJECT row.
  void Initialize();
  // Writes the application; returns the BEDRIJFID or SUBPERSOONID written
  // to, SubjectId then holds the subject. Commits nothing. Raises
  // "Aanvraag incorrect: cmdOK staat uit." for an incomplete front-office
  // form before writing anything, and passes every error on.
  int VerwerkAanvraag();
  // Starts the application of one product type for SubjectId. Commits
  // nothing. Raises EAssertionFailed for a front-office form without key,
  // without case afterwards, or whose case has another key.
  void InsertProces(int ProduktTypeNR, const QString& Code, bool JustCheckLopendZaak, const QString& Signal,
                    bool IsWijzigingLeidinggevende);

  // The display rules (only once Initialize has run).
  void UpdateDisplay();
  // The OK button: the intake as one unit, committed; then the letter.
  void cmdOKClick();
  void cmdLeidinggevendeClick();
  void cmdStratenTabelClick();
  void cmdPostStratenTabelClick();
  void mnuFavorietClick();

  TAanvraagSubjectType SubjectType() const;
  void SetSubjectType(TAanvraagSubjectType Type);
  // The appointment date (with its time of day as set).
  TDateTime AfspraakDatum() const;
  void SetAfspraakDatum(TDateTime Value);
  // The product box of a product type; nullptr for none.
  QCheckBox* ProduktBox(int ProduktType) const;
  bool Actief() const { return FActive; }
  bool BibobRunning() const { return FBibobRunning; }

  QGroupBox* gbNaam;
  QLineEdit* txtHandelsNaam;
  QLabel* lblWarning;
  QGroupBox* rgSubject;
  QButtonGroup* bgSubject;
  QRadioButton* rbBedrijf;
  QRadioButton* rbPersoon;
  QRadioButton* rbEvenement;

  QGroupBox* gbAfspraak;
  QRadioButton* rbAfspraakbevestiging;
  QRadioButton* rbOntvangsbevestiging;
  QLabel* lblAfspraak;
  QDateTimeEdit* dtpAfspraak;
  QLabel* lblAfspraakVan;
  QTimeEdit* dtpAfspraakVan;
  QLabel* lblAfspraakTot;
  QTimeEdit* dtpAfspraakTot;
  QCheckBox* chkTerras;

  QComboBox* cbxAanvraagVoornaam;
  QComboBox* cbxAanvraagTussenvoegsel;
  QComboBox* cbxAanvraagAchternaam;
  QPushButton* cmdLeidinggevende;
  QLineEdit* txtTelefoon;
  QComboBox* cbxGeslacht;
  QLineEdit* txtEmail;
  QLabel* lblRedenAanvraag;
  QComboBox* cbxRedenAanvraag;
  QComboBox* cbxSubjectSoort;
  QLabel* lblReden;
  QLineEdit* txtReden;

  QTabWidget* pcAdres;
  QWidget* tabBedrijfsadres;
  QWidget* tabPostadres;
  QWidget* tabPostbus;
  QLabel* lblStraatNaam;
  QLineEdit* txtStraatNaam;
  QLabel* lblStraatNummer;
  QLineEdit* txtStraatNummer;
  QLineEdit* txtStraatLetter;
  QLineEdit* txtBedrijfPostcodeCijfer;
  QLineEdit* txtBedrijfPostcodeLetter;
  QLineEdit* txtPlaats;
  QComboBox* cbxStadsdeel;
  QLineEdit* txtKadaster;
  QPushButton* cmdStratenTabel;
  QLabel* lblPostStraatNaam;
  QLineEdit* txtPostStraatNaam;
  QLabel* lblPostStraatNummer;
  QLineEdit* txtPostStraatNummer;
  QLineEdit* txtPostStraatLetter;
  QLineEdit* txtPostPostcodeCijfer;
  QLineEdit* txtPostPostcodeLetter;
  QLineEdit* txtPostPlaats;
  QPushButton* cmdPostStratenTabel;
  QLabel* lblPostbus;
  QLineEdit* txtPostbus;
  QLineEdit* txtPostbusPostcodeCijfer;
  QLineEdit* txtPostbusPostcodeLetter;
  QLineEdit* txtPostbusPlaats;
  QMenu* pmAdres;

  QGroupBox* gbProcessen;
  QCheckBox* chkDH;
  QCheckBox* chkExploitatie;
  QCheckBox* chkAanwezigheid;
  QCheckBox* chkArtikel35;
  QCheckBox* chkEvenementen;
  QCheckBox* chkVoorlopigeVergunning;
  QCheckBox* chkSeksInrichting;
  QCheckBox* chkSpeelautomatenhal;
  QCheckBox* chkCoffeeshop;
  QCheckBox* chkBibob;
  QCheckBox* chkOverigeVergunningen;

  QCheckBox* chkKeepInfo;
  QPushButton* cmdOK;
  QPushButton* cmdAnnuleren;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Raises the refusal when the user, as stored now, may not record the
  // application as the form stands.
  void ControleerRechten();
  void VulRedenen();
  void LeegFormulier();
  void LaadSubject();
  void ProduktRechten();
  void UpdateChkBibob();
  void UpdateOk();
  void ZetLabelKleur(QLabel* Label, bool Rood);
  void AchternaamGewijzigd(int Index);
  void VoornaamVerlaten();
  void VoegToe(QComboBox* Box, const QString& Tekst);
  int ZoekRecord(const QString& Tabel);
  void MaakSubject(const QString& Tabel, int& ID);
  void LeegBedrijf(int BedrijfID);
  void RegistreerZaakExtern();
  void UpdateGegevens(const QString& Tabel, int ID, int ASubjectID, bool IsNew);
  void SchrijfAanvrager(int ASubjectID);
  void SchrijfAfdeling(int BedrijfID);
  int InsertAanvraagZaak(int ProcesID, int ProduktType, const QString& RegistratieNummer);
  // The confirmation's writes: signals on every process of the subject and
  // the appointment text on its first process.
  void BevestigingGegevens();
  // The confirmation letter (its failures are shown, not raised).
  void PrintBevestiging();
  QString GekozenReden() const;
  QString Reden() const;
  bool Aangevinkt(int ProduktType) const;

  bool FActive = false;
  bool FBibobRunning = false;
  bool FCheckInfoMoetUit = false;
  bool FInAanvraag = false;
  bool FBezig = false;
  int FGekopieerdVanPersoonID = -1;
  // The name a person subject was loaded with.
  QString FGeladenNaam;
  QCheckBox* FProduktBoxen[kAanvraagProduktAantal] = {};
};

extern TfrmAanvraag* frmAanvraag;

// Registers the intake with the main window and the search screen.
void RegisterAanvraag();
void UnregisterAanvraag();
