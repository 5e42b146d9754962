#pragma once
// The search screen: the criteria frame, the list of found subjects and the
// actions on them (open, edit, delete, reset, start an application, release
// the lock, print a letter for every listed subject). It also owns what
// every subject list of the program shares: filling a list from a dataset
// of subject rows, the deadline warning level of a row and its colour, and
// the mapping between sort orders and list columns.
#include <QColor>
#include <QIcon>
#include <QWidget>
#include <atomic>
#include <functional>
#include <vector>

#include "uCompat.h"
#include "uSubjectListView.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class TDataSet;
class TsfmZoekScherm;
struct TEditBedrijfParams;

// How close a deadline is.
enum TAlarmFase { afNul, afLaag, afMiddel, afHoog };

// The sort column of a subject list.
enum TSortOrder {
  soNaam, soStraat, soPlaats, soTelefoonnummer, soNaamAanvrager,
  soType, soMelding, soEigenaar, soDeadLineStep, soDeadlineEnd
};

// What the list's pop-up menu depends on.
struct TZoekPopupStaat {
  bool Geselecteerd = false;
  bool IsInkijk = false;
  bool IsAdmin = false;
  // The area-1 setting "alleen_vegen_adm" is "nee".
  bool AlleenVegenAdmNee = false;
  // The area-1 setting "alleen_vrijgeven_adm" is "ja".
  bool AlleenVrijgevenAdmJa = false;
  // The user holds the workflow of every process of the subject.
  bool HeeftAlleWorkflows = false;
  // The user's department has workflow role 9.
  bool HeeftRol9 = false;
};

// Which items of the pop-up menu are enabled.
struct TZoekPopupItems {
  bool Openen = false;
  bool Bewerken = false;
  bool Verwijderen = false;
  bool Reset = false;
  bool Vrijgeven = false;
};
TZoekPopupItems ZoekPopupItems(const TZoekPopupStaat& Staat);

class TfrmZoeken : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmZoeken(QWidget* parent = nullptr);
  ~TfrmZoeken() override;

  // Fills the list from every row of the dataset (from its first row):
  // names, addresses, deadlines, notice and alarm phase in the subject-list
  // layout. ClearLijst empties the list first; DoeOrg takes name, telephone,
  // contact and kind from the ORG_ columns. The selected subject stays
  // selected when it is still listed. Runs the steps below one after the
  // other on the user-interface thread.
  static void VulLijstMetBedrijven(TDataSet& Subject, TSubjectListView& Lijst, bool ClearLijst, bool DoeOrg);

  // What the subject rows take besides the dataset: the settings and the
  // user's kind of work, read on the user-interface thread, and the moment
  // of the fill that the alarm phases count from.
  struct TBedrijfRijOpties {
    bool DoeOrg = false;
    bool ToonGebied = false;
    bool ToonStadsdeel = false;
    bool StartDatumModus = false;
    TDateTime Nu = 0;
  };
  static TBedrijfRijOpties BedrijfRijOpties(bool DoeOrg);
  // The rows of a subject list, on their way from the dataset to the list.
  struct TBedrijfRijen {
    std::vector<TListRow> Rows;
    // Shown as area or district, the place of each row is looked up by
    // ZetPlaatsNamen: the number of each row, empty when nothing is to look up.
    std::vector<int> PlaatsNummers;
  };
  // The list rows of every row of the dataset (from its first row). Reads no
  // setting, no connection and no widget, so it may run on any thread; when
  // Stop is set it stops early with the rows made so far.
  static TBedrijfRijen MaakBedrijfRijen(TDataSet& Subject, const TBedrijfRijOpties& Opties,
                                        const std::atomic<bool>* Stop = nullptr);
  // Puts the names of the rows' areas or districts in (one look-up each), on
  // the user-interface thread.
  static void ZetPlaatsNamen(TBedrijfRijen& Rijen, const TBedrijfRijOpties& Opties);
  // Puts the ordered rows in the list in place of its rows, with the column
  // captions of the options; the subject SelectedSubject (sub-item 4) is
  // selected again when it is listed.
  static void ToonBedrijfRijen(TSubjectListView& Lijst, TSubjectListView::TOrderedRows Rows,
                               const TBedrijfRijOpties& Opties, const QString& SelectedSubject);
  // The subject (sub-item 4) of the list's selected row, or "".
  static QString SelectedSubject(const TSubjectListView& Lijst);

  // The warning level of a number of days left; the short term warns from
  // two days, the normal term from thirteen.
  static TAlarmFase GetAlarmFase(int Dagen, bool KorteTermijn);
  // The level of a row from its step date (short term) and end date
  // (normal term); dates of 100 or less do not count.
  static TAlarmFase GetAlarmFaseDeadlines(TDateTime StepDate, TDateTime EndDate);
  static QColor GetAlarmFaseColor(TAlarmFase AlarmFase);
  // The colour of a list row: by its alarm phase (sub-item 14), black for a
  // row without that sub-item.
  static QColor RowColor(const TListRow& Row);

  // The sub-item a sort order sorts on (-1 for the caption, -99 for an
  // undefined order), and back (anything not in the table gives soNaam).
  static int SortOrderToKolom(TSortOrder sortOrder);
  static TSortOrder KolomToSortorder(int Kolom);
  // The sort order of a column caption ("Naam", "Straat", ...); soNaam for
  // a caption not in the table.
  static TSortOrder CaptionToSortOrder(const QString& Caption);

  // The subject-list columns: captions and design widths, and the icons of
  // the rows (two per subject type, the odd one with a warning).
  static QStringList ColumnCaptions();
  static QList<int> ColumnWidths();
  static QIcon Image(int Index);

  // Runs the company edit dialog until it is closed for good, acting on
  // each retry it asks for (application snapshot, end or undo).
  static void EditBedrijf(const TEditBedrijfParams& Params);
  // Locks the subject (raising "Het bedrijf is momenteel geopend door een
  // andere gebruiker (" + the user + ")" when another holds it) and deletes
  // it with its processes in one unit of work, committed; a failure leaves
  // it whole and unlocked.
  static void DeleteSubject(int SubjectID, bool IsPersoon);
  // Produces one list letter for every row of the list: the user picks the
  // template, every row's subject is written into the print document.
  static void PrintHuidigeLijst(TSubjectListView& Lijst);

  // Search mode: the criteria are cleared and the list emptied when it
  // changes.
  bool Zoeken() const { return FZoeken; }
  void SetZoeken(bool Value);

  // What a chosen subject is opened with (set before OnOpenBedrijf).
  int SubjectID() const { return FSubjectID; }
  int ProcesID() const { return FProcesID; }
  const QString& Melding() const { return FMelding; }
  std::function<void(TfrmZoeken* Sender)> OnOpenBedrijf;
  // The sub-item the list is sorted on; below 0 for the caption.
  int Kolom() const { return FKolom; }

  // Handlers.
  void cmdZoekClick();
  void cmdLegenClick();
  void cmdCancelClick();
  void cmdAfdrukkenClick();
  void lstvBakDblClick();
  void lstvBakColumnClick(int Column);
  int lstvBakCompare(const TListRow& Item1, const TListRow& Item2) const;
  void PopupMenuPopup();
  void mnuBewerkenClick();
  void mnuVerwijderenClick();
  void mnuResetClick();
  void mnuStartaanvraagClick();
  void mnuVrijgevenClick();
  // The state the pop-up menu reads for the selected row.
  TZoekPopupStaat PopupStaat();

  TsfmZoekScherm* sfmZoekScherm1;
  QWidget* pnlControl;
  QPushButton* cmdZoek;
  QPushButton* cmdCancel;
  QPushButton* cmdLegen;
  QPushButton* cmdAfdrukken;
  QCheckBox* chkAanvraagGegevens;
  TSubjectListView* lstvBak;
  QStatusBar* StatusBar;
  QLabel* StatusPanel;
  QMenu* PopupMenu;
  QAction* mnuOpenen;
  QAction* mnuBewerken;
  QAction* mnuVerwijderen;
  QAction* mnuReset;
  QAction* mnuStartaanvraag;
  QAction* mnuVrijgeven;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  static TAlarmFase PhaseOf(TDateTime StepDate, TDateTime EndDate, TDateTime Today);
  // The selected row, or nullptr.
  const TListRow* SelectedRow() const;
  // Locks the row's subject; raises Message + the other user + ")" when
  // another user holds it.
  static void LockOrRaise(int SubjectID, const QString& Message);
  // The dossier password of the subject's area: true when the user may go
  // on (possibly as the process's own user).
  bool DossierWachtwoord(int ProcesID, const QString& Naam);

  int FSubjectID = -1;
  int FProcesID = -1;
  QString FMelding;
  bool FZoeken = false;
  int FKolom = -1;
  bool FShown = false;
  // The data motor's format settings, taken at each search for its sort.
  TFormatSettings FCompareSettings;
};

// The one search window; set by the main block, which owns it.
extern TfrmZoeken* frmZoeken;
