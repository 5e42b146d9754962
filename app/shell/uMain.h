#pragma once
// The main window: the start-up sequence and the shutdown, the work trays
// with their icons, the subject list of the chosen tray or list, the
// product-type filters, the open subject windows, the user switch and the
// per-user settings string.
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QToolButton>
#include <memory>
#include <vector>

#include "uLijstLader.h"
#include "uZoeken.h"

class ISubjectWindow;
class TfrmZaak;
enum class TShellScreen;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QScrollArea;
class QShortcut;
class QSplitter;
class QTimer;
class QToolBar;
class TSubjectListView;

// A work-tray button: its Tag is the number of its state list, its picture
// one of the three of its tray (empty, only overdue states, states not yet
// due).
class TTrayButton : public QToolButton {
  Q_OBJECT

 public:
  TTrayButton(int Tag, const QString& Caption, const QString& Hint, QWidget* parent);

  int Tag() const { return FTag; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);

 private:
  int FTag;
  int FImageIndex = -1;
};

// What lies outside the program and the main window starts or opens: the
// programs beside the executable, the maker's web site, the help file.
namespace ZavExtern {
// The management-information program and the document generator, in the
// program's folder.
inline const QString MISProgram = QStringLiteral("ManagementInformatie");
inline const QString DocumentGeneratorProgram = QStringLiteral("DocumentGenerator");
// The first argument the management-information program expects.
inline const QString MISToken = QStringLiteral("CalvaneMisRun");
inline const QString Website = QStringLiteral("https://www.halvern.nl");
inline const QString WebsiteInfo = Website + QStringLiteral("/zav/info");
inline const QString WebsiteDownload = Website + QStringLiteral("/zav/download");
inline const QString WebsiteProduct = Website + QStringLiteral("/zav");
// The help file the main block sets, and the one that replaces it when it
// lies beside the program.
inline const QString HelpFile = QStringLiteral("ZAV.pdf");
inline const QString HelpFileBeside = QStringLiteral("KTRWHelp.pdf");
}  // namespace ZavExtern

// What the availability of the main window's actions depends on.
struct TActieStaat {
  bool IsAdmin = false;
  bool IsInkijk = false;
  // A row of the subject list is selected.
  bool Geselecteerd = false;
  // The selected row's sub-item 11 is "1": an application is pending.
  bool AanvraagLopend = false;
  // The user's department holds workflow role 9.
  bool HeeftRol9 = false;
  bool OntvangtExterneAanvragen = false;
  bool DebugMode = false;
  // Found at start-up: the intake model is present, the document generator
  // lies beside the program.
  bool DitIsOstvoorn = false;
  bool HeeftDocumentGenerator = false;
  // Area-1 settings as stored.
  QString BronbestandenAlsGebruiker;
  QString AlleenVegenAdm;
  QString AlleenVrijgevenAdm;
  QString AlleenBehInstantieAdm;
  QString AlleenBehStadsdeelAdm;
  QString AlleenBehSubjectsoortAdm;
  QString SquitKoppelingAan;
  QString ToonAlleBedrijven;
};

struct TActieBeschikbaar {
  bool Enabled = true;
  bool Visible = true;
};

// The availability of every action that has a rule, by the action's name;
// actions not named are always available.
QHash<QString, TActieBeschikbaar> ActieBeschikbaarheid(const TActieStaat& Staat);

class TfrmMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  // --- start-up and shutdown ---------------------------------------------------
  // The start sequence: initialisation, version check, login (at most three
  // showings), the user's settings, the template check. A failure closes the
  // window 10 ms later.
  void FormShow();
  // The initialisation proper; raises on failure.
  void Initialize();
  // What a successful login sets: the user in the user box and the data
  // modules, the user's settings string (which opens its first list), the
  // kept settings of the actions and the tray icons.
  void ApplyLogin();
  // Fills the list the login chose, when its filling waits for the window
  // to be up; the start sequence calls it last. A list from a statement is
  // read in the background and shown whole when it is complete, so the
  // window takes input at once; filling another list before then (a tray,
  // a list, a column, the user) stops that reading, as does the shutdown.
  void FillFirstList();
  bool FirstListPending() const { return FFirstListPending; }
  // The first list is being read in the background.
  bool FirstListLoading() const;
  // Waits until the first list is read and shows it now; false when none
  // was being read.
  bool WaitForFirstList();
  // Moves the deadline of every waiting start state of an unlocked process
  // of a company without ten-year control one year ahead; commits.
  void UpdateStartDeadlines();
  // The templates' version (DHVERSIE.DOCVERSIE) against the database version;
  // a mismatch is shown and gives false.
  bool CheckDocVersie();
  // The person-register batch run of the start-up.
  void DoStUFbgCheck();
  // "Calvane <major.minor.release>", with the area-1 setting
  // "aanpassing_titelbalk" after " - " when it is not empty.
  void UpdateTitel();
  // The shutdown: closes and frees the subject windows, stores the user's
  // settings, releases the settings screen and disconnects.
  void Finalize();
  // The program is closing (the start failed): the close follows 10 ms later.
  bool Closing() const;
  // The shutdown (Finalize) has begun: nobody is left to answer a box.
  bool Finalizing() const { return FFinalized; }
  // Closes the program the normal way as soon as it can: at once when idle,
  // after the start sequence when that is running (a termination signal).
  void RequestClose();
  // 0 after a normal run; 1 when the start or the login failed, so that a
  // script or session manager starting the program can tell.
  int ExitCode() const { return FExitCode; }

  // --- trays and lists ---------------------------------------------------------------
  void BakjeClick(TTrayButton* Button);
  void SetBakjeTitel(int Status);
  void SelectBakje(TTrayButton* Button);
  // Fills the subject list with the tray (1-13) or list (991-994) Status.
  void VulLijst(int Status);
  // Sets the thirteen tray icons (only while the tray column is shown).
  void UpdateBakken();
  void lstvBakColumnClick(int Column);
  int lstvBakCompare(const TListRow& Item1, const TListRow& Item2) const;
  // The list actions: subjects without (991) or with (992) a permit, the
  // running cases (993), the front office (994).
  void ShowList(int Code);

  // --- subject windows ---------------------------------------------------------------
  // Opens the selected row of the list (double click, Enter, "Openen...").
  void lstvBakDblClick();
  void OpenSubject(int SubjectID, int ProcesID, const QString& Melding);
  // A mail-room message: its case dialog, then the subject's window with
  // the chosen step started, then the message deleted. Cancel or a failure
  // keeps the message.
  void OpenPostkamerBericht(const QString& FileName, const QString& Melding);
  // The search window's choice: its subject, process and notice.
  void OpenSubjectFromZoeken(TfrmZoeken* Sender);
  // The case window's "Open adres": the case's subject.
  void OpenSubjectFromZaak(TfrmZaak* Sender);
  // A subject double-clicked in a person's history.
  void OpenSubjectFromHistorie(QObject* Sender, const QString& AText, int ANumber);
  // Locks the subject and shows its window; raises when another user holds
  // it.
  ISubjectWindow* OpenBedrijf(int SubjectID, int ProcesID, bool DoNotReset, bool SkipSquitUpdate,
                              const QString& Melding);
  ISubjectWindow* OpenSubPersoon(int SubjectID, int ProcesID);
  // The OnClose of every subject window: a window that asked to be edited
  // has its company edited and reopens, else the list is refreshed.
  void SubjectFormClose(ISubjectWindow* Sender);
  // Frees the closed subject windows, or every one with All.
  void FreeClosedSubjectForms(bool All);
  int SubjectFormCount() const { return int(FBedrijfFormList.size()); }
  ISubjectWindow* SubjectForm(int Index) const { return FBedrijfFormList.at(size_t(Index)).get(); }

  // --- filters, status bar and timers ----------------------------------------------
  void ProcesChange(QAction* Sender);
  void FillFastFilter();
  void cbxFastFilterChange(int Index);
  void UpdateFOCount();
  void ShowWerkbakken(bool Value);
  void tmrFreeBedrijfFormTimer();
  QString StatusText(int Panel) const;

  // --- the user --------------------------------------------------------------------------
  void ReadUserSettings(const QString& Settings);
  void WriteUserSettings(QString& Settings) const;
  bool UserSettingsOK() const { return FUserSettingsOK; }
  // The user switch when the user box's list closes on a name.
  void cbxGebruikerCloseUp();

  // --- actions of the menus ----------------------------------------------------------
  // Sets the availability of the actions from the user, the selection, the
  // debug mode and the kept settings and role; no statement runs unless
  // those are out of date (ActieInstellingenVerouderd). Nothing while the
  // start holds the actions.
  void UpdateActions();
  TActieStaat ActieStaat();
  // An action whose availability rests on an area-1 setting or on the
  // department's role 9 reads that one setting or role again when it is
  // triggered (one statement), and one that rests on the user being an
  // administrator or a view-only user reads the user's row (one more), for
  // another workstation may have changed either since the actions were
  // read. What it read is kept for the menus and keys. Returns the refusal
  // when it no longer allows the action (the actions then updated), else
  // empty; other actions read nothing.
  QString ActieWeigering(const QAction* Actie);
  // Reads the user's row (one statement) and keeps whether the user is an
  // administrator or a view-only user, for the actions and the screens
  // opened after; true when either changed.
  bool LeesGebruikerNu();
  // The logged-in user's row is gone (his account was deleted on another
  // workstation), as a reader of rights found: from then on nothing asks or
  // refuses in a box; his windows close as on their cancel, what he had
  // pending is rolled back and his locks let go; then he is told once and
  // the login shows again (back to the start when cancelled: the program
  // closes). What was committed stays.
  void GeenAccount();
  bool SessieEindigt() const { return FSessieEindigt; }
  // Raises ActieWeigering's refusal.
  void ControleerActie(const QAction* Actie);
  // Before a menu shows the actions or a key is matched to them: when one of
  // them is unavailable only by the setting or role it rests on, that may
  // have been given back on another workstation, so the actions' settings
  // and role are read again (two statements) and the actions updated; when
  // one is unavailable only by the user's type, the user's row is read (one
  // statement); true when the actions were updated. A greyed item or a silent key would otherwise wait for the kept
  // ones to grow a minute old.
  bool HerleesVoor(const QList<QAction*>& Acties);
  // The actions whose key is this one.
  QList<QAction*> ActiesMetToets(const QKeySequence& Toets) const;
  // Reads the area-1 settings and the department's role that the actions
  // depend on again (two statements) and keeps them: at login and user
  // change, when the settings, users or departments screen closes, on F5
  // and the window's other refreshes of the connection, and when the
  // actions are used while the kept ones are out of date.
  void ReadActieInstellingen();
  // The kept settings and role are out of date: never read, or the
  // settings were saved in this program since (InstellingenGeneratie), or
  // they were read a minute ago or more. The 10-second timer does not use
  // them; a menu, the list's pop-up, the selection and a key pressed in the
  // window do.
  bool ActieInstellingenVerouderd() const;
  // The state of the actions from the given settings and role with the
  // user, the selection and the rest as they are now; reads nothing.
  TActieStaat ActieStaatMet(const TActieStaat& Gelezen) const;
  // Reads them again and updates the actions.
  void RefreshActions();
  // The start holds the actions until the login and the checks passed.
  void SetActionsSuspended(bool Suspended);
  bool ActionsSuspended() const { return FActionsSuspended; }

  // Switches logging on or off as its check mark, just toggled, says.
  void acLoggingExecute();
  void LogError(const QString& Message);
  void ToggleDebugMode();
  void acOpenMapBronbestandenExecute();
  void acMISExecute();
  void acDocumentGeneratorExecute();
  void acFailedFoRequestsExecute();
  // Raises when there are no departments to put users in.
  void acGebruikersExecute();
  void acInstantiesExecute();
  void acGebiedExecute();
  void acStadsdeelExecute();
  void acSubjectSoortExecute();
  void acInstellingenExecute();
  void acVerversenExecute();
  void acDoStUFbgUpdateExecute();
  void acSynchronizeSquitXOExecute();
  void acToevoegenExecute();
  void acToevoegenPersoonExecute();
  void acOverzichtExecute();
  void acPrullenbakExecute();
  void acInformatieAfdrukkenExecute();
  void acUpgradeAanwVergExecute();
  void acAanmakenTapOntheffingExecute();
  void acZoekPersonenExecute();
  // Opens the help file, copied beside the other temporary files first.
  // The menu copies it every time, F1 only when the copy is missing.
  void acHelpExecute();
  void ApplicationEvents1Help();
  // The application's help file (the copy once it was made).
  const QString& HelpFile() const { return FHelpFile; }
  void acInfoExecute();
  // Shows the search window in search mode (restored when minimised).
  void acZoekenExecute();
  // The status letter of the selected subject, its sections chosen in the
  // print-status dialog.
  void AcAfdrukkenStatusExecute();

  // --- subject actions -----------------------------------------------------------------
  // Each works on the selected row, raises the in-use message naming the
  // other user when the subject is held, and ends by reloading the list and
  // the tray icons. Archive, reset and intake release their lock in every
  // case; edit keeps it; delete asks before it locks.
  void acAanpassenExecute();
  void acVerwijderenExecute();
  void acVerplaatsNaarPrullenbakExecute();
  void acUnlockExecute();
  void acResetExecute();
  void acStartAanvraagExecute();
  void acAanvraagInformatieBevestigenExecute();
  void acAanvraagInformatieVerwijderenExecute();
  void acWijzigInterneBetrokkenenExecute();
  void acPersonenSamenvoegenExecute();
  // Debug mode: puts the subject's process of the codes' product type on
  // the edges with the typed codes.
  void acInsertStateExecute();

  // The program's arguments (name=value pairs) the start-up reads; the
  // application's by default.
  void SetCommandLine(const QStringList& Arguments) { FCommandLine = Arguments; }
  int LastStatus() const { return FLastStatus; }
  int Kolom() const { return FKolom; }
  void SetKolom(int Value) { FKolom = Value; }

  // The product-type filter actions in the order of the settings string
  // (three groups of six).
  QList<QAction*> FilterActions() const { return FFilterActions; }
  QList<TTrayButton*> TrayButtons() const { return FTrayButtons; }
  TTrayButton* TrayButton(int Tag) const;
  QList<QAction*> VensterActions() const { return FBedrijfActionList; }

  // Widgets and actions the other parts of the program use.
  QComboBox* cbxFastFilter;
  QComboBox* cbxGebruiker;
  QScrollArea* ScrollBoxWerkbakken;
  QSplitter* SplitterWerkbakken;
  QLabel* pnlBakjeTitel;
  TSubjectListView* lstvBak;
  QGroupBox* gbxOpenCases;
  QListWidget* lstvOpenCases;
  QTimer* tmrDoClose;
  QTimer* tmrFreeBedrijfForm;
  QToolBar* ActionToolBar1;
  // The subject list's pop-up menu.
  QMenu* mnuListViewBak;
  QAction* mnuStartAanvraag;
  // The key of "Debug mode" while its action is hidden.
  QShortcut* FDebugShortcut;

  QAction* acOpenMapBronbestanden;
  QAction* acMIS;
  QAction* acDocumentGenerator;
  QAction* acFailedFoRequests;
  QAction* acGebruikers;
  QAction* acInstanties;
  QAction* acGebied;
  QAction* acStadsdeel;
  QAction* acSubjectSoort;
  QAction* acInstellingen;
  QAction* acWerkbakken;
  QAction* acAfdrukkenDocument;
  QAction* acLogging;
  QAction* acExporteerXML;
  QAction* acVerversen;
  QAction* acAfsluiten;
  QAction* acInsertState;
  QAction* acDebugMode;
  QAction* acDoStUFbgUpdate;
  QAction* acBedrijvenZonderVergunning;
  QAction* acBedrijvenMetVergunning;
  QAction* acWerkbak;
  QAction* acExterneBinnenkomst;
  QAction* acAfdrukkenHuidigeLijst;
  QAction* acSynchronizeSquitXO;
  QAction* acShowAlleBedrijven;
  QAction* acBedrijfOpen;
  QAction* acToevoegen;
  QAction* acToevoegenPersoon;
  QAction* acAanpassen;
  QAction* acVerwijderen;
  QAction* acVerplaatsNaarPrullenbak;
  QAction* acUnlock;
  QAction* acAanvraagInformatieBevestigen;
  QAction* acAanvraagInformatieVerwijderen;
  QAction* acReset;
  QAction* acWijzigInterneBetrokkenen;
  QAction* acStartAanvraag;
  QAction* acZoeken;
  QAction* acOverzicht;
  QAction* acPrullenbak;
  QAction* AcAfdrukkenStatus;
  QAction* acInformatieAfdrukken;
  QAction* acEvenementenKalender;
  QAction* acUpgradeAanwVerg;
  QAction* acAanmakenTapOntheffing;
  QAction* acRekenhulp;
  QAction* acPersonenSamenvoegen;
  QAction* acZoekPersonen;
  QAction* acHelp;
  QAction* acWebsite;
  QAction* acDHInformatieBank;
  QAction* cmdUpdates;
  QAction* acInfo;
  QAction* acDrankEnHoreca;
  QAction* acArt35;
  QAction* acBibob;
  QAction* acExploitatie;
  QAction* acAanwezigheidsvergunning;
  QAction* acHandhaving;
  QAction* acAPV;
  QAction* acEvenementen;
  QAction* acVoorlopigeVergunning;
  QAction* acNachtontheffing;
  QAction* acTerras;
  QAction* acSexInrichtingen;
  QAction* acExploitatieGrowshop;
  QAction* acVoetbalvergunning;
  QAction* acExploitatieCoffeeshop;
  QAction* acBezwaarEnBeroep;
  QAction* acExploitatieSpeelautohallen;
  QAction* acExploitatieEscort;

 signals:
  // The window has closed and the shutdown has run.
  void Closed();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void CreateActions();
  void CreateTrays();
  void CreateListArea();
  void CreateStatusBar();
  // The version check, the login loop and the template check of the start.
  void CheckAndLogin();
  // The session's end GeenAccount asked for, once no dialog is open and
  // the handlers that opened them are done (Wachten: how often it waited).
  void EindigSessie(int Wachten);
  // Closes every window of the ended session as on its cancel, without
  // asking; one that stays open ends as it stands.
  void SluitSessieVensters();
  void tmrDoCloseTimer();
  void FreeVensterAction(int SubjectID);
  // The company edit of a window that closed for it, under the subject's
  // lock.
  void EditClosedBedrijf(int SubjectID);
  void AddOpenSubject(int SubjectID, int ImageIndex);
  // Takes the subject's new window into the open windows (closing it is
  // handled, the subject listed with the image) and shows it.
  ISubjectWindow* ShowSubjectWindow(std::unique_ptr<ISubjectWindow> Window, int SubjectID, int ImageIndex);
  void BringToFront(QWidget* Window);
  // True when a window action stands for the subject; its window then
  // comes to the front.
  bool ShowWindowOfSubject(int SubjectID);
  void lstvOpenCasesClick();
  // The selected row of the subject list, or nullptr.
  const TListRow* SelectedRow() const;
  // Reloads the current list and the tray icons.
  void Herlaad();
  // The statement of the tray or list Status (its rows with the ORG_
  // columns when DoeOrg); "" for the mail room (13) and for no list.
  QString LijstSql(int Status, bool& DoeOrg);
  // What follows each fill: the selected row in view, the count in the
  // status bar, the actions.
  void LijstGevuld();
  // Shows the first list read in the background; a reading that failed is
  // done once more on the program's own connection.
  void FirstListRead(int Status, const TfrmZoeken::TBedrijfRijOpties& Opties, TLijstLader::TResultaat& Resultaat);
  // Stops reading the first list in the background.
  void StopFirstList();
  // Starts a program beside the executable, or says that it is missing.
  void StartProgramBeside(const QString& Program, const QStringList& Arguments, const QString& Missing);
  // A master-data dialog that writes into the open transaction: OK keeps
  // and commits its work; anything else undoes only that work (a tidy-up
  // commits its own).
  int ShowMasterDataScreen(TShellScreen Screen);
  // Copies the help file beside the temporary files (always, or only when
  // the copy is missing) and opens the copy; raises when it is missing.
  void OpenHelp(bool Always);
  static QString BooleanFlag(bool Value) { return Value ? QStringLiteral("1") : QStringLiteral("0"); }

  QList<TTrayButton*> FTrayButtons;
  QList<QAction*> FFilterActions;
  QList<QAction*> FBedrijfActionList;
  std::vector<std::unique_ptr<ISubjectWindow>> FBedrijfFormList;
  // Closed windows the program's close let go of inside a handler that
  // waits: freed at the next tick outside any handler, or with this window.
  std::vector<std::unique_ptr<ISubjectWindow>> FFreeAfterHandler;
  QMenu* FVensterMenu = nullptr;
  QLabel* FStatusPanels[3];
  QStringList FCommandLine;
  int FLastStatus = 0;
  int FKolom = -1;
  bool FUserSettingsOK = false;
  bool FSessieEindigt = false;
  // The session's end silenced the questions and refusals (none did before).
  bool FStilGezet = false;
  // The windows the session's end asked to close, each once.
  QList<QPointer<QWidget>> FSessieGesloten;
  bool FShown = false;
  bool FFinalized = false;
  int FExitCode = 0;
  bool FCloseRequested = false;
  bool FInFormShow = false;
  int FFONrFout = 0;
  QString FFOPanelCaption;
  bool FActionsSuspended = false;
  bool FDitIsOstvoorn = false;
  bool FHeeftDocumentGenerator = false;
  QString FHelpFile = ZavExtern::HelpFile;
  QHash<QString, QAction*> FActionsByName;
  // The settings and the role of ReadActieInstellingen; FActieInstellingenGelezen
  // tells whether they were read since the connection was made.
  // While the login applies the user's settings, the list they open is only
  // chosen (FDeferList); FFirstListPending: it still has to be filled.
  bool FDeferList = false;
  bool FFirstListPending = false;
  TLijstLader* FLijstLader = nullptr;
  TActieStaat FActieInstellingen;
  bool FActieInstellingenGelezen = false;
  int FActieInstellingenGeneratie = 0;
  qint64 FActieInstellingenGelezenOp = 0;  // Clock() in ms since the epoch
};

// The main window; set by the main block, which owns it.
extern TfrmMain* frmMain;
