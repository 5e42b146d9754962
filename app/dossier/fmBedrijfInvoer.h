#pragma once
// The multi-page frame on which all data of one company are entered: KvK
// data, products and permits, addresses, remarks, description, persons and
// legal persons, premises, terraces, opening and serving hours, gaming
// machines, extra information and property owners. The company edit dialog
// fills and saves the data; the frame owns the pages, the look-up lists, the
// user's rights per page, the navigation and the few actions that write at
// once (favourite address, terrace delete, legal persons), all inside the
// dialog's transaction.
#include <QList>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

#include "QvControlEvents.h"
#include "uActieRechten.h"
#include "uZavDatabase.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TBedrijfNode;
class TIntegerList;
class TsfmAutomaat;
class TsfmEditListExtraInfo;
class TsfmLokaliteit;
class TsfmOpeningsTijden;
class TsfmPandeigenaar;
class TsfmSchenktijden;
class TsfmTerras;
class TsfmVergunningenLijst;
class TTerrasObject;

// The persons of the subject beside the legal-person tree, as the entry
// frame drives them: the persons directly under one legal person (-1: the
// company itself), and the kinds a new or changed person may have.
class IPersonenFrame {
 public:
  virtual ~IPersonenFrame() = default;
  virtual QWidget* Widget() = 0;
  virtual void SetSubjectID(int Value) = 0;
  virtual void SetIsBedrijf(bool Value) = 0;
  virtual void SetInkijk(bool Value) = 0;
  // The user's code that guards the persons' changes, read again at each.
  virtual void SetRechtCode(const QString& Value) { (void)Value; }
  virtual void SetRechtsVorm(int Value) = 0;
  virtual void SetTypePersonen(TTypePersonen Value) = 0;
  virtual int RechtsPersoonNR() const = 0;
  virtual void SetRechtsPersoonNR(int Value) = 0;
  virtual void Initialize() = 0;
  virtual void UpdateUI() = 0;
  virtual void Finalize() = 0;
};
// The persons frame the program installs; without one the page shows a
// frame that only keeps what it was given.
using TPersonenFrameMaker = std::function<IPersonenFrame*(QWidget* Parent)>;
TPersonenFrameMaker& PersonenFrameMaker();

// What the page shows until the persons frame is there.
class TPersonenFrameStandIn : public QWidget, public IPersonenFrame {
  Q_OBJECT

 public:
  explicit TPersonenFrameStandIn(QWidget* parent = nullptr);
  QWidget* Widget() override { return this; }
  void SetSubjectID(int Value) override { SubjectID = Value; }
  void SetIsBedrijf(bool Value) override { IsBedrijf = Value; }
  void SetInkijk(bool Value) override { Inkijk = Value; }
  void SetRechtsVorm(int Value) override { RechtsVorm = Value; }
  void SetTypePersonen(TTypePersonen Value) override { TypePersonen = Value; }
  int RechtsPersoonNR() const override { return FRechtsPersoonNR; }
  void SetRechtsPersoonNR(int Value) override { FRechtsPersoonNR = Value; }
  void Initialize() override { ++Initialized; }
  void UpdateUI() override { ++Updates; }
  void Finalize() override { ++Finalized; }

  int SubjectID = -1;
  bool IsBedrijf = false;
  bool Inkijk = false;
  int RechtsVorm = 0;
  TTypePersonen TypePersonen;
  int Initialized = 0;
  int Updates = 0;
  int Finalized = 0;

 private:
  int FRechtsPersoonNR = -1;
};

// One line of the terrace list, owning its terrace.
struct TTerrasItem {
  QString Tekst;
  TTerrasObject* Object = nullptr;
};

// The pages, by number; the rights code of a page is "ba" and its number.
enum TBedrijfInvoerPagina : int {
  pgStatus = 0,
  pgKvK,
  pgVergunning,
  pgAdres,
  pgBijzonderheden,
  pgBeschrijving,
  pgWerknemers,
  pgLokaliteit,
  pgTerras,
  pgOpeningstijden,
  pgSchenktijden,
  pgAutomaten,
  pgExtraInfo,
  pgPandeigenaar,
  kAantalPaginas
};

class TsfmBedrijfInvoer : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmBedrijfInvoer(QWidget* parent = nullptr);
  ~TsfmBedrijfInvoer() override;

  // --- properties set by the host ---------------------------------------------------
  int SubjectID() const { return FSubjectID; }
  void SetSubjectID(int Value) { FSubjectID = Value; }
  int BedrijfID() const { return FBedrijfID; }
  void SetBedrijfID(int Value) { FBedrijfID = Value; }
  int GebruikerID() const { return FGebruikerID; }
  void SetGebruikerID(int Value) { FGebruikerID = Value; }
  int ProcesID() const { return FProcesID; }
  void SetProcesID(int Value) { FProcesID = Value; }
  int HuidigGebied() const { return FHuidigGebied; }
  void SetHuidigGebied(int Value) { FHuidigGebied = Value; }
  bool NewBedrijf() const { return FNewBedrijf; }
  void SetNewBedrijf(bool Value) { FNewBedrijf = Value; }
  int PrefAdres() const { return FPrefAdres; }
  // Stores the favourite and marks its page.
  void SetPrefAdres(int Value);
  int PolitieTeamID() const { return FPolitieTeamID; }
  void SetPolitieTeamID(int Value) { FPolitieTeamID = Value; }
  int CurrentPolitieTeamID() const { return FCurrentPolitieTeamID; }
  void SetCurrentPolitieTeamID(int Value) { FCurrentPolitieTeamID = Value; }
  // The terraces; exists from Initialize to Finalize.
  QList<TTerrasItem>& TerrasList() { return *FTerrasList; }
  // What the user's code for a page allowed when the screen opened.
  TToegang Recht(int Pagina) const { return FRechten[Pagina]; }
  // Raises WeigeringOnderdeel() when a page the user could change when the
  // screen opened is no longer the user's to change, as the codes are
  // stored now (one statement): another workstation may have withdrawn one.
  void ControleerPaginaRechten() const;
  // Raises the refusal unless one of the pages, by its code as stored now,
  // gives full right: without one nothing can be saved.
  static void ControleerEenPaginaRecht();
  IPersonenFrame* Personen() const { return sfmWerknemers; }
  // The owner list was read during this show; until then the save leaves
  // the company's owners alone.
  bool PandeigenaarsGeladen() const { return FPandeigenaarsGeladen; }

  TNotifyEvent OnPageControlChanged;
  TNotifyEvent OnAanvraagGegevensClick;
  TNotifyEvent OnAanvraagInfoBevestigenClick;
  TNotifyEvent OnAanvraagInfoVerwijderenClick;

  // --- life and navigation -----------------------------------------------------------
  // True when the user has full rights on at least one page.
  bool Initialize();
  void Finalize();
  void StepForward();
  void StepBack();
  bool IsFirstScreen() const;
  bool IsLastScreen() const;
  // Prepares the page that became active, then tells the host.
  void PageControlChange();
  int ActivePage() const;
  // Makes the page active without preparing it.
  void SetActivePage(int Pagina);

  // --- company and police team ---------------------------------------------------------
  // The business form, legal form and company type ids of the selections
  // (0 when none).
  int OndernemingsvormID() const;
  int RechtsvormID() const;
  void cbxPolitieTeamChange();
  void cbxOndernemingsvormChange();
  void mnuPrefAdresClick();
  void cmdStratenTabelClick();
  void cmdStratenTabelPostClick();
  void cmdAanvraagGegevensClick();
  void cmdAanvraagInfoBevestigenClick();
  void cmdAanvraagInfoVerwijderenClick();
  // The person kinds offered for a company's legal form.
  static TTypePersonen TypePersonenVoorRechtsvorm(int Rechtsvorm);

  // --- premises ------------------------------------------------------------------------
  void cmdLokaliteitToevoegenClick();
  void cmdLokaliteitVerwijderenClick();
  void lbxLokaliteitenClick();
  void LokaliteitBeschrijvingChanged();

  // --- terraces ------------------------------------------------------------------------
  void cmdTerrasAddClick();
  void cmdTerrasDeleteClick();
  void lbxTerassenClick();
  void ClearTerrasList();
  void UpdateUITerras();
  void RelabelTerrassen();
  void ReadTerrasOpeningstijdenFromObject();
  void WriteTerrasOpeningstijdenToObject();

  // --- serving hours -------------------------------------------------------------------
  void UpdateUISchenktijden();

  // --- legal persons -------------------------------------------------------------------
  void BuildRechtspersonenTree();
  void AddRechtspersonen(QTreeWidgetItem* Parent, int PersoonID);
  void EditRechtspersoon(TBedrijfNode* Node);
  void SetRechtsPersoonNR(int ID);
  void tvRechtspersonenChange();
  void cmdNieuwRechtspersoonClick();
  void cmdPasRechtspersoonAanClick();
  void cmdVerwijderRechtspersoonClick();
  void mnuSearchPersonenClick();
  // The node object of a tree item.
  static TBedrijfNode* NodeOf(const QTreeWidgetItem* Item);

  // --- controls ------------------------------------------------------------------------
  QTabWidget* PageControl;
  // Status
  QPushButton* cmdAanvraagGegevens;
  QPushButton* cmdAanvraagInfoBevestigen;
  QPushButton* cmdAanvraagInfoVerwijderen;
  // KvK
  QLineEdit* txtNaam;
  QLineEdit* txtHandelsnaam;
  QLineEdit* txtKvkNummer;
  QComboBox* cbxOndernemingsvorm;
  QComboBox* cbxOndernemingsType;
  QComboBox* cbxRechtsvorm;
  QDateEdit* dtpKvKInschrijfdatum;
  QComboBox* cbxSubjectSoort;
  QCheckBox* chkHerControle;
  QDateEdit* dtpHerControle;
  QLineEdit* txtAanvrager;
  QComboBox* cbxGeslacht;
  QComboBox* cbxPolitieTeam;
  // Vergunningen
  QListWidget* clbxProcessen;
  TsfmVergunningenLijst* sfmVergunningenLijst1;
  // Adres
  QLineEdit* txtTelefoonnummer;
  QLineEdit* txtFaxNummer;
  QLineEdit* txtEmail;
  QLineEdit* txtWebPagina;
  QLineEdit* txtMobielNummer;
  QTabWidget* pgcAdres;
  QMenu* mnuPrefAdres;
  QLineEdit* txtStraatNaam;
  QPushButton* cmdStratenTabel;
  QSpinBox* txtStraatNummer;
  QLineEdit* txtStraatLetter;
  QLineEdit* txtPostcodeCijfer;
  QLineEdit* txtPostcodeLetter;
  QComboBox* cbxPlaats;
  QComboBox* cbxStadsdeel;
  QLineEdit* txtKadaster;
  QComboBox* cbxGebied;
  QCheckBox* cbxMonument;
  QLineEdit* txtPostStraatNaam;
  QPushButton* cmdStratenTabelPost;
  QSpinBox* txtPostStraatNummer;
  QLineEdit* txtPostStraatLetter;
  QLineEdit* txtPostPostcodeCijfer;
  QLineEdit* txtPostPostCodeLetter;
  QComboBox* cbxPostPlaats;
  QLineEdit* txtPostbusNummer;
  QLineEdit* txtPostBPostcodeCijfer;
  QLineEdit* txtPostbPostCodeLetter;
  QComboBox* cbxPostBPlaats;
  // Memo, Beschrijving
  QPlainTextEdit* memBijzonderheden;
  QPlainTextEdit* memBeschrijving;
  QPlainTextEdit* memDoelstelling;
  // Betrokkenen
  QTreeWidget* tvRechtspersonen;
  QPushButton* cmdNieuwRechtspersoon;
  QPushButton* cmdVerwijderRechtspersoon;
  QPushButton* cmdPasRechtspersoonAan;
  QMenu* mnuRechtspersonen;
  IPersonenFrame* sfmWerknemers;
  // Lokaliteit
  QListWidget* lbxLokaliteiten;
  QPushButton* cmdLokaliteitToevoegen;
  QPushButton* cmdLokaliteitVerwijderen;
  TsfmLokaliteit* sfmLokaliteit1;
  // Terras
  QListWidget* lbxTerassen;
  QPushButton* cmdTerrasAdd;
  QPushButton* cmdTerrasDelete;
  TsfmTerras* sfmTerras1;
  QGroupBox* gbxTerrasOpeningstijden;
  std::array<TsfmOpeningsTijden*, 7> sfmTerrasOpeningsTijden;
  // Openingstijden
  std::array<TsfmOpeningsTijden*, 7> sfmOpeningsTijden;
  // Schenktijden
  QRadioButton* rbVasteSchenktijden;
  QRadioButton* rbSchenktijdenRondActiviteiten;
  QGroupBox* gbxVasteSchenktijden;
  std::array<TsfmSchenktijden*, 7> sfmSchenktijden;
  QGroupBox* gbxRondActiviteiten;
  QLineEdit* txtVanVoor;
  QLineEdit* txtTotNa;
  // Automaten, Extra Info, Pandeigenaars
  QGroupBox* gbxAutomaten;
  // The six gaming-machine lines, "1e" to "6e".
  std::array<TsfmAutomaat*, 6> sfmAutomaten;
  TsfmEditListExtraInfo* sfmEditListExtraInfo1;
  TsfmPandeigenaar* sfmPandeigenaar1;

 private:
  void BuildStatusPage();
  void BuildKvKPage();
  void BuildVergunningPage();
  void BuildAdresPage();
  void BuildTekstPages();
  void BuildWerknemersPage();
  void BuildLokaliteitPage();
  void BuildTerrasPage();
  void BuildOpeningstijdenPage();
  void BuildSchenktijdenPage();
  void BuildOverigePages();

  void LoadPolitieTeams();
  int GetPolitieTeamID();
  void SelectPolitieTeamByName(const QString& Naam);
  void LoadSubjectSoort();
  void UpdateStatusButtons();
  void UpdatePrefAdresTabs();
  // An operator was added or changed: every machine line reloads its list.
  void ExploitantChanged();
  void PrepareWerknemers();
  // Sets the three legal-person buttons from the selection and the page's
  // restriction.
  void UpdateRechtspersoonButtons();
  // Takes the legal person off the subject; a person another subject uses
  // keeps its row there.
  void VerwijderRechtspersoon(int PersoonID, int BovenID);
  void ClearTree();
  bool IsPaginaZichtbaar(int Pagina) const;
  // Asks, then fires the status action.
  void StatusActie(const QString& Vraag, const TNotifyEvent& Event);

  QList<QWidget*> FPaginas;
  std::array<TToegang, kAantalPaginas> FRechten{};
  int FSubjectID = -1;
  int FBedrijfID = -1;
  int FGebruikerID = 0;
  int FProcesID = -1;
  int FHuidigGebied = 1;
  bool FNewBedrijf = false;
  int FPrefAdres = 0;
  int FPolitieTeamID = -1;
  int FCurrentPolitieTeamID = -1;
  bool FPersonenisinkijk = false;
  bool FPandeigenaarsGeladen = false;
  // The page preparation's restriction on adding and deleting legal persons.
  bool FRechtspersonenBeperkt = false;
  QList<TTerrasItem>* FTerrasList = nullptr;
  TIntegerList* FPolitieTeamIDList = nullptr;
};
