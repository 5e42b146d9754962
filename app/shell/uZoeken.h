#pragma once
// The search window's share of every subject list: filling a list from a
// dataset of subject rows, the deadline warning level of a row and its
// colour, and the mapping between sort orders and list columns.
#include <QColor>
#include <QIcon>
#include <QWidget>

#include "uCompat.h"

class TDataSet;
class TSubjectListView;
struct TListRow;

// How close a deadline is.
enum TAlarmFase { afNul, afLaag, afMiddel, afHoog };

// The sort column of a subject list.
enum TSortOrder {
  soNaam, soStraat, soPlaats, soTelefoonnummer, soNaamAanvrager,
  soType, soMelding, soEigenaar, soDeadLineStep, soDeadlineEnd
};

class TfrmZoeken : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmZoeken(QWidget* parent = nullptr);

  // Fills the list from every row of the dataset (from its first row):
  // names, addresses, deadlines, notice and alarm phase in the subject-list
  // layout. ClearLijst empties the list first; DoeOrg takes name, telephone,
  // contact and kind from the ORG_ columns. The selected subject stays
  // selected when it is still listed.
  static void VulLijstMetBedrijven(TDataSet& Subject, TSubjectListView& Lijst, bool ClearLijst, bool DoeOrg);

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

  TSubjectListView* lstvBak;

 private:
  static TAlarmFase PhaseOf(TDateTime StepDate, TDateTime EndDate, TDateTime Today);
};

// The one search window; set by the main block, which owns it.
extern TfrmZoeken* frmZoeken;
