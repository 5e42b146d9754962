#pragma once
// The dialog in which a company is added or edited: the entry frame above a
// button bar. It prepares the rows a new company needs, fills every page
// from the database, and on "&Opslaan" writes every page in a fixed order
// and commits once: a failure leaves nothing of the save and the dialog
// open. Cancel rolls back the dialog's own work (and removes a company
// being added); the status page's three snapshot actions go back to the
// caller as a retry.
#include <QDate>
#include <QDialog>
#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "fmBedrijfInvoer.h"
#include "uDataSet.h"
#include "uSavepointGuard.h"

class QLabel;
class QPushButton;

class TfrmEditBedrijf : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmEditBedrijf(QWidget* parent = nullptr);
  ~TfrmEditBedrijf() override;

  int GebruikerID() const { return FGebruikerID; }
  void SetGebruikerID(int Value) { FGebruikerID = Value; }
  int SubjectID() const { return FSubjectID; }
  void SetSubjectID(int Value) { FSubjectID = Value; }
  int BedrijfID() const { return FBedrijfID; }
  void SetBedrijfID(int Value) { FBedrijfID = Value; }
  int ProcesID() const { return FProcesID; }
  void SetProcesID(int Value) { FProcesID = Value; }
  // 1, 2 or 3 after a retry result: take, confirm or drop the application
  // snapshot.
  int RetryStatus() const { return FRetryStatus; }

  // Adds a new company and shows the dialog; returns its modal result.
  int Append();
  // Shows the dialog for the subject; returns the modal result (1 OK,
  // 2 cancel, 4 retry).
  int Edit();

  // Fills the dialog; the show event runs it.
  void FormShow();
  void cmdOKClick();
  void cmdCancelClick();
  void cmdVerderClick();
  void cmdTerugClick();
  void UpdateButtons();
  void DoAanvraagGegevens();
  void DoAanvraagInfoBevestigen();
  void DoAanvraagInfoVerwijderen();
  // Writes every page and commits; false, writing nothing, when a check
  // fails. A failing statement undoes the whole save and is raised.
  bool SaveAll();

  // --- the company's details (rooms, terraces, hours, owners) -----------------------
  void LoadTerrassen();
  void LoadTerras(const TDataSet& Row, TTerrasObject* Terras);
  void LoadTerrasOpeningstijden(int TerrasID, TTerrasObject* Terras);
  void LoadOpeningstijden();
  void LoadSchenktijden();
  void SaveLokaliteiten();
  void SaveTerrassen();
  void SaveTerras(TTerrasObject* Terras);
  void InsertTerrasOpeningstijd(TTerrasObject* Terras, int Dag);
  void UpdateTerrasOpeningstijd(TTerrasObject* Terras, int Dag);
  void SaveOpeningstijden();
  void SaveSchenktijden();
  void SavePandeigenaars();

  TsfmBedrijfInvoer* sfmBedrijfInvoer1;
  QLabel* lblGegevensSoort;
  QPushButton* cmdTerug;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;
  QPushButton* cmdVerder;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Every way out passes here: false refuses the close.
  void done(int Result) override;
  // Escape presses "&Annuleren".
  void reject() override;

 private:
  void PlaceButtons();
  void ClearScreen();
  void LoadBedrijf();
  void LoadProcessen();
  // The permits list may change permits; deleting them may be kept for
  // administrators.
  void InitVergunningenLijst();
  // The company's machines into the six lines, in query order.
  void LoadAutomaten();
  // Deletes the machines the lines showed, then inserts those of the lines
  // in use.
  void SaveAutomaten();
  void LoadBijzonderheden();
  bool CheckInvoer();
  // An empty AanhefMetDe (no surname given) keeps the stored contact person.
  void SaveBedrijf(const QString& AanhefMetDe);
  void SaveSubject(const QString& AanhefMetDe);
  void SaveMemo();
  void SavePolitieTeam();
  void ResetProcessen();
  // Runs a save for a status action; retry when saved.
  void StatusOpslaan(int Status);
  // Stores the focused editor's value by moving the focus forth and back.
  void FocusHeenEnWeer();
  // Finalizes the entry frame once per show.
  void FinalizeInvoer();
  bool FormClose(int Result);
  // Undoes what the dialog wrote since it opened, leaving other windows'
  // pending work; nothing after a save.
  void EigenWerkOngedaan();

  // The database ids the save hands out, to put back when it fails.
  struct TIdStand {
    std::vector<int> Lokaliteiten;
    std::vector<int> Terrassen;
    std::vector<bool> Nieuw;
    std::vector<std::array<int, 8>> Dagen;
  };
  TIdStand BewaarIds() const;
  void HerstelIds(const TIdStand& Stand);

  int FGebruikerID = 0;
  int FSubjectID = -1;
  int FBedrijfID = -1;
  int FProcesID = -1;
  int FRetryStatus = 0;
  bool FEditing = false;
  bool FHeeftLopendeAanvraag = false;
  bool FCancelButtonPressed = false;
  bool FGefinaliseerd = true;
  // SaveAll committed during this show: the dialog closes with OK.
  bool FOpgeslagen = false;
  // The company had no KvK date; the edit shows today in its place, which
  // is stored only when the user chose another date.
  bool FKvKDatumLeeg = true;
  QDate FKvKDatumGetoond;
  // Sized to the screen at its first showing.
  bool FOpGrootte = false;
  // The dialog's own statements, from its opening to its save or close.
  std::unique_ptr<TSavepointGuard> FEigenWerk;
};

// The program's single company edit dialog; nullptr until the subject
// windows are registered.
extern TfrmEditBedrijf* frmEditBedrijf;

// Creates the dialog and hands it to the search screen and the main window
// ("Toevoegen bedrijf...", editing a company); the reverse at shutdown.
void RegisterEditBedrijf();
void UnregisterEditBedrijf();
