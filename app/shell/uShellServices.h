#pragma once
// What the main window needs of the subsystems above the shell: the subject
// windows (company and person dossiers), the batch runs of the couplings at
// start-up and the letter-template updates. Those subsystems register their
// implementations at start-up; until then the coupling runs are skipped.
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

// A subject window as the main window sees it.
class ISubjectWindow {
 public:
  virtual ~ISubjectWindow() = default;
  // The window itself (owned by the main window through this interface).
  virtual QWidget* Widget() = 0;
  virtual int SubjectID() const = 0;
  // The user asked to edit the company data when closing.
  virtual bool PleaseEditMe() const = 0;
  // The window has closed; its owner may free it.
  virtual bool OfficiallyDead() const = 0;
  // Re-reads the debug mode.
  virtual void CheckDebugMode() = 0;
  // Called when the window has closed, after it released its subject.
  virtual void SetOnClose(std::function<void(ISubjectWindow*)> OnClose) = 0;
  // Starts the interview of the start edge's step for the case (a message
  // of the mail room opened); a window without steps ignores it.
  virtual void StartKennisSysteem(int /*StartEdgeID*/, int /*ZaakID*/) {}
};

// What the main window hands a new subject window.
struct TSubjectWindowParams {
  int SubjectID = -1;
  // -1: the subject's first process.
  int ProcesID = -1;
  // Company windows.
  int BedrijfID = -1;
  bool DoNotReset = false;
  QString Melding;
  // Person windows.
  int SubPersoonID = -1;
  // The dossier frame's area.
  int HuidigGebied = 1;
  // The step frame's restart and forced-application items.
  bool StartAanvraagEnabled = false;
};

// What the company edit dialog is opened with.
struct TEditBedrijfParams {
  int SubjectID = -1;
  // -1: a company row is made first.
  int BedrijfID = -1;
  int ProcesID = -1;
  int GebruikerID = 0;
};

// The windows of the later parts of the program that the main window and
// its dialogs open, each shown modally.
enum class TShellScreen {
  Gebruikers,                // user administration
  Instanties,                // the departments (institutions of type 2)
  Gebieden,                  // areas; writes into the open transaction
  Stadsdeel,                 // districts; writes into the open transaction
  SubjectSoort,              // subject kinds; writes into the open transaction
  FailedDocs,                // the letters that could not be produced
  ExportXML,                 // the companies exported for enforcement
  Informatie,                // the information package of a subject or area
  EvenementLijst,            // the event calendar
  UpdateAanwVergunningen,    // new presence permits
  RekenHulpLuchtVerversing,  // the ventilation calculator
  Overzicht,                 // the process overview of SubjectID
  AppendBedrijf,             // a new company subject for GebruikerID
  AppendSubPersoon,          // a new person subject for GebruikerID
  MaakTapOntheffing,         // a tap exemption for SubjectID
  ZoekPersoonLeeg,           // the person search as a maintenance window
  VeegDubbelePersonen,       // merges the persons with the number in Text
  FailedFORequests,          // the front-office requests that failed
  GMaps,                     // the map, with the locations in Text
};

// What a screen is opened with; each screen reads what it needs.
struct TShellScreenParams {
  int SubjectID = -1;
  int BedrijfID = -1;
  int ProcesID = -1;
  int GebruikerID = 0;
  int HuidigGebied = 1;
  QString Text;
};

struct TShellServices {
  // Create a subject window owned by Owner; it is shown by the caller.
  std::function<std::unique_ptr<ISubjectWindow>(QWidget* Owner, const TSubjectWindowParams&)> NewBedrijfWindow;
  std::function<std::unique_ptr<ISubjectWindow>(QWidget* Owner, const TSubjectWindowParams&)> NewSubPersoonWindow;
  // Turns new inspection rows of the area into enforcement states.
  std::function<void(int GebiedID)> DoHandhavingUpdate;
  // Refreshes a company from the case system before its window opens.
  std::function<void(int SubjectID)> UpdateSquitSubjectFromZAV;
  // Letter-template updates wait beside the program.
  std::function<bool()> HasDocUpdate;

  // The dialogs of the dossier and person subsystems that the search screen
  // and the main window open. Each returns the dialog's modal result.
  // The company edit dialog; retry (4) sets RetryStatus to what the user
  // asked (1 start an application snapshot, 2 end it, 3 undo it).
  std::function<int(const TEditBedrijfParams&, int& RetryStatus)> EditBedrijf;
  // The person edit dialog; it saves and commits on OK.
  std::function<int(int SubjectID, int SubPersoonID, int GebruikerID)> EditSubPersoon;
  // The application intake for the subject (-1: none chosen); OK when an
  // application was started.
  std::function<int(int SubjectID)> StartAanvraag;
  // The person search filled with a surname; on OK PersoonID is the chosen
  // person.
  std::function<int(const QString& Achternaam, int& PersoonID)> ZoekPersoon;

  // The windows above, each returning its modal result.
  std::map<TShellScreen, std::function<int(const TShellScreenParams&)>> Screens;

  // The case system: asks a date range and imports its cases.
  std::function<void()> SynchroniseerSquit;
};

// The registry the other subsystems fill at start-up.
TShellServices& ShellServices();

// Runs an event handler of a window: an error it raises goes to the
// program's error handler (logged and shown) instead of unwinding through
// the toolkit's event dispatch.
void RunHandler(const std::function<void()>& Handler);

// The information shown for a dialog whose subsystem is not there yet.
extern const QString kNogNietBeschikbaar;
// The dialogs above; until their subsystem registers them, each shows
// kNogNietBeschikbaar and gives Cancel.
int ShellEditBedrijf(const TEditBedrijfParams& Params, int& RetryStatus);
int ShellEditSubPersoon(int SubjectID, int SubPersoonID, int GebruikerID);
int ShellStartAanvraag(int SubjectID);
int ShellZoekPersoon(const QString& Achternaam, int& PersoonID);
// A window of a later part; until it is registered it shows
// kNogNietBeschikbaar and gives Cancel.
int ShellScreen(TShellScreen Screen, const TShellScreenParams& Params = {});
// Runs a function of a later part; until it is registered it shows
// kNogNietBeschikbaar. True when it ran.
bool ShellRun(const std::function<void()>& Function);
