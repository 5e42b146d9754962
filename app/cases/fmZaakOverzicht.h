#pragma once
// A read-only list of cases (ZAAK): all cases of a subject, the cases in
// which a person has a Bibob indication, or the enforcement and Bibob cases
// around a person's subjects. A double click shows the case in the case
// window.
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "uCompat.h"

class QTreeWidget;
class TIntegerList;

enum TZaakOverzichtType { zotSubject = 0, zotBibobIndicatie = 1, zotHandhaving = 2 };

// One subject in a person's history: the first start and last end of the
// person's roles there (0 when none was found) and whether the subject went
// to the static archive. Made and owned by the person history.
class TSubjectHistorie {
 public:
  int SubjectID = -1;
  QString Naam;
  TDateTime StartDD = 0;
  TDateTime EindDD = 0;
  bool Deleted = false;
};

// One line of the list: the case's key and its column texts after the key
// column's place ("Besluit" to "Front Office nr").
struct TZaakRegel {
  int ZaakID = -1;
  QStringList Kolommen;
};

// The case ids of the selection, each once, NULL ids skipped.
void ZaakOverzichtIDs(TZaakOverzichtType Type, int SubjectID, int PersoonID,
                      const QList<TSubjectHistorie*>& SubjectList, TIntegerList& IDs);
// The lines of the cases: undecided cases (no decision date) on top, then
// the decided ones, newest decision first. The area's "toon_altijd_besluit"
// decides the "Besluit" column. Reads in runs of 1000 ids.
QList<TZaakRegel> ZaakOverzichtRegels(const TIntegerList& IDs, int HuidigGebied);

class TsfmZaakOverzicht : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmZaakOverzicht(QWidget* parent = nullptr);

  int SubjectID() const { return FSubjectID; }
  void SetSubjectID(int Value) { FSubjectID = Value; }
  int PersoonID() const { return FPersoonID; }
  void SetPersoonID(int Value) { FPersoonID = Value; }
  int HuidigGebied() const { return FHuidigGebied; }
  void SetHuidigGebied(int Value) { FHuidigGebied = Value; }
  TZaakOverzichtType ZaakOverzichtType() const { return FZaakOverzichtType; }
  // Read only by the enforcement selection; owned by the caller.
  const QList<TSubjectHistorie*>& SubjectList() const { return FSubjectList; }
  void SetSubjectList(const QList<TSubjectHistorie*>& Value) { FSubjectList = Value; }

  // Fills the list for the selection.
  void UpdateUI(TZaakOverzichtType Type);
  // The column widths; the area is not needed for them.
  void ResetColumns(int GebiedID);
  // Shows the selected case in the case window; in a subject's own list
  // without "Open adres".
  void lstvZakenDblClick();

  QTreeWidget* lstvZaken;

  // The list's columns.
  enum { colBesluit, colBesluitDatum, colVergunning, colRegistratienummer, colReden, colBeoordeling, colFrontOffice,
         colZaakID, colCount };

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FitFrontOffice();

  int FSubjectID = -1;
  int FPersoonID = -1;
  int FHuidigGebied = 1;
  TZaakOverzichtType FZaakOverzichtType = zotSubject;
  QList<TSubjectHistorie*> FSubjectList;
};
