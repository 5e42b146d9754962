#pragma once
// The base of the two digital-dossier frames (company and person subject):
// the subject and its area, the virtual start and end of a dossier, and the
// three list fillers both dossiers use on lists of their own: the persons of
// the subject with their roles, the fees with their periods and amounts, and
// the penalty-payment orders.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <functional>

#include "uCompat.h"

// A dossier list: one row per record, the caption in the first column and
// the sub-items in the following ones; keys stand in hidden columns.
class TDossierListView : public QTreeWidget {
  Q_OBJECT

 public:
  explicit TDossierListView(QWidget* parent = nullptr);

  // Appends a column; a width of 1 or less makes it a hidden key column.
  void AddColumn(const QString& Caption, int Width);
  // The colour of the rows added from now on (and of the list's text).
  QColor FontColor() const { return FFontColor; }
  void SetFontColor(const QColor& Value);
  // Appends a row in the font colour.
  QTreeWidgetItem* AddItem(const QString& Caption, const QStringList& SubItems);
  // Sub-item n of a row is column n + 1.
  static QString SubItem(const QTreeWidgetItem* Item, int Index) { return Item->text(Index + 1); }
  // Sorts the rows by OnCompare when it is set (negative: the first comes
  // first), else by caption regardless of case; equal rows keep their order.
  void AlphaSort();
  std::function<int(const QTreeWidgetItem*, const QTreeWidgetItem*)> OnCompare;

 private:
  QColor FFontColor = Qt::black;
};

class TsfmDigDossierParent : public QWidget {
  Q_OBJECT

 public:
  // Snapshot data (the GES_ tables) is shown in teal, live data in black.
  static const QColor kSnapshotColor;
  static const QColor kLiveColor;

  explicit TsfmDigDossierParent(QWidget* parent = nullptr);

  int SubjectID() const { return FSubjectID; }
  virtual void SetSubjectID(int Value) { FSubjectID = Value; }
  int HuidigGebied() const { return FHuidigGebied; }
  virtual void SetHuidigGebied(int Value) { FHuidigGebied = Value; }

  // Empty here; a dossier calls the base first in its Initialize and last in
  // its Finalize.
  virtual void Initialize() {}
  virtual void Finalize() {}

  // The persons of the subject (Live) or of the snapshot Ges_BedrijfID with
  // their role text for the product type, sorted; snapshot rows in teal.
  void UpdateUIPersonenList(int ProduktType, TDossierListView* View, int Ges_BedrijfID, bool Live);
  // The fees of the subject ordered by period start, scrolled to the last.
  void UpdateUILegesList(TDossierListView* View);
  // The penalty-payment orders of the statement Sql, keyed by its column
  // KeyColumn (the field-not-found error when the rows lack it). The host
  // sets the list's colour first.
  void UpdateUILODList(TDossierListView* View, const QString& Sql, const QString& KeyColumn);

  // The columns of the three lists, as both dossiers define them.
  static void AddPersonenColumns(TDossierListView* View);
  static void AddLegesColumns(TDossierListView* View);
  static void AddLODColumns(TDossierListView* View);

  // --- the fee arithmetic --------------------------------------------------------------
  // The period of a fee as the fee list reads it ("Het jaar 2018", "maart t/m
  // mei van het jaar 2018", "3 maart 2017", ...); Eind 0 is no end date.
  static QString LegesPeriode(TDateTime Start, TDateTime Eind);
  // The year factor in hundredths: whole days (the end day included) x 100
  // div 365; 100 without an end date.
  static int LegesJaarFactor(TDateTime Start, TDateTime Eind);
  // The computed fee in cents: (units x unit amount + base) x factor,
  // truncated to the cent. Counted in whole cents so that no binary error
  // ever costs a cent.
  static qint64 LegesBedragCenten(int Aantal, qint64 EenheidCenten, qint64 BasisCenten, int JaarFactor);

 protected:
  int FSubjectID = -1;
  int FHuidigGebied = 1;
};
