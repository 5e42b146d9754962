#pragma once
// The event calendar "Evenementenkalender": the events of a period of days
// as a grid, one column per day and one row per case, with the event's name
// and location in every day it covers. The period moves by the buttons and
// the date, narrows to a district or an area, opens one event in the event
// window, or is printed as the letter "evenementen".
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include "QvIntlist.h"
#include "uCompat.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;

class TfrmEvenementLijst : public QWidget {
  Q_OBJECT

 public:
  // Rows of events below the header row: at most this many cases show.
  static constexpr int kEventRows = 13;

  explicit TfrmEvenementLijst(QWidget* parent = nullptr);
  ~TfrmEvenementLijst() override;

  // The location of a case: its main event's description, else the street
  // of its first event location, else "Geen beschrijving locatie gegeven.".
  static QString GetLocatie(int ZaakID);
  // The events of the period that are not left out of the calendar: those
  // starting or ending in it and those spanning it, narrowed to the chosen
  // district and area.
  QString MaakEvenementenQuery() const;
  // Fills the headers and the grid from the period statement.
  void VulKalender();

  // The first day of the period (its date part) and the number of days.
  TDateTime StartDate() const;
  int NumberOfDays() const;
  // The grid as rows and columns: row 0 holds the day headers, rows 1 to 13
  // the cases' events; empty outside the grid.
  QString Cells(int ACol, int ARow) const;
  int RowCount() const { return kEventRows + 1; }
  int ColCount() const;
  // The case of each row, in order (more than 13 when more cases met).
  const TIntegerList& ZaakList() const { return FZaakList; }
  // The event of a filled cell (the first recorded there); -1 for none.
  int EvenementAt(int ACol, int ARow) const;
  // Makes the cell the grid's current one (row 1 and on).
  void SetCurrentCell(int ACol, int ARow);

  QWidget* pnlCaption;
  QPushButton* cmdEerder;
  QDateEdit* dtpStartDate;
  QSpinBox* numNumberOfDays;
  QLabel* lblStadsdeel;
  QComboBox* cbxStadsdeel;
  QLabel* lblGebied;
  QComboBox* cbxGebied;
  QPushButton* cmdPrint;
  QPushButton* cmdLater;
  QTableWidget* sgrdOverzicht;
  QTimer* tmrUpdateUI;

  // Handlers of the controls, also for tests.
  void cmdEerderClick();
  void cmdLaterClick();
  void sgrdOverzichtDblClick();
  void cmdPrintClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void dtpStartDateChange();
  void numNumberOfDaysChange();
  QString HaalNaamUitSubject(int ZaakID);
  void VulKoppen();
  void LeegKalender();
  void PasKolomBreedtesAan();
  void PasRijHoogtesAan();
  void SetCell(int ACol, int ARow, const QString& Text);

  TIntegerList FZaakList;
  // Key row * 100 + column (as text) of a filled cell, with its event.
  QList<QPair<QString, int>> FZaakInGridList;
  bool FDateChangeAttached = false;
};

// The program's calendar; set by the main block, which owns it.
extern TfrmEvenementLijst* frmEvenementLijst;

// The calendar as the main window's window (shown without blocking).
void RegisterEvenementLijst();
void UnregisterEvenementLijst();
