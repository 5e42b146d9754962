#pragma once
// The list of steps a subject's processes may take now, without a window:
// which edges each process offers, with what caption, deadline, rights and
// term line, in which group box, and the self-repair of processes that offer
// nothing. The step frame draws what this holds; tests read it directly.
//
// The list is rebuilt incrementally: a cache of the subject's open states
// tells which product types changed since the last build, and only their
// boxes are emptied and filled again (their numbers go to Dirty()).
#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "uActieRechten.h"
#include "uCompat.h"

// One offered step (the data of its step label).
struct TStapLabel {
  int Tag = 0;  // the label's number within its process
  int Row = 0;  // row in the group box
  QString Caption;
  QString Datum1;
  QString Datum2;
  QString Hint;  // the deadline text
  int AlarmFase = 0;
  bool CopyProces = false;
  int ProduktTypeNr = 0;
  int StepID = 0;
  int EdgeID = 0;
  int Groep = 0;
  int ProcesID = 0;
  QString EdgeCode;
  QString EdgeCondition;  // the open state's last result
  QString Model;
  int Rights = -1;
  bool IsFirst = false;
  bool CanExecute = false;

  // How the label looks and acts (set when it is added; a box of start
  // steps only gets the normal colour back).
  QColor Kleur;
  QString HintTekst;
  TToegang Toegang() const { return ToegangVan(Rights); }
  bool Enabled() const { return Toegang() == TToegang::Wijzigen; }
  bool Clickable() const { return CanExecute && Enabled(); }
  // Struck out with a cross cursor; otherwise underlined with the hand.
  bool StruckOut() const { return !CanExecute || Toegang() == TToegang::Zien; }
};

// The term line beside a process's row. It acts for the step of its row:
// its press is allowed by that step's right (WeigeringNu).
struct TTermijnRegel {
  int Row = 0;
  int ProcesID = 0;
  int StepID = 0;
  int EdgeID = 0;
  QString Name;  // "termijnlabel" + box tag * 100 + row
  QString Text;
  int AlarmFase = 0;
};

// One group box of the list.
struct TStapGroep {
  QString Name;  // "gbxStepsDH"
  int Tag = 0;   // product type
  QString BaseCaption;
  QString Caption;  // with the active mark and the owner
  int Count = 0;    // rows placed ("1" for a collapsed box)
  QList<TStapLabel> Labels;
  QList<TTermijnRegel> Termijnen;
  bool Visible = false;
  int Top = 0;
  int Height = 0;
};

// "nog 3 dagen", "dat is vandaag", "al 1 dag verstreken", ...
QString DeadlineText(int Dagen);
// The terms of a last result: upper case, split at ':' up to the first '&'
// ("a:b" gives A and B, "a&b:c" gives A, "" one empty term).
QStringList SplitLastResult(const QString& Text);
// Whether an edge condition holds for the terms of the last result. Raises
// "checkcondition: condition '<c>' too complex!" for '&' and ':' together.
bool checkcondition(const QString& Condition, const QStringList& Terms);
// Whole days from today to the date (negative when past).
int DagenTot(TDateTime Datum);
// The Friday before a date on a Saturday or Sunday, else the date.
TDateTime NaarWerkdag(TDateTime Datum);

class TStapLijst {
 public:
  TStapLijst();

  // Reads the company's re-check flag. SubjectID and BedrijfID as the
  // window sets them.
  void Initialize(int SubjectID, int BedrijfID);
  int SubjectID() const { return FSubjectID; }

  // Rebuilds the boxes of the product types whose open states changed;
  // resets stuck processes (the error dialog only for a main process) and
  // then builds once more.
  void CreateListOfPossibleSteps();
  // The product types whose boxes were emptied since the last TakeDirty.
  QSet<int> TakeDirty();
  // Resets processes that show no step; true when nothing had to be reset.
  bool CheckProcessAlive();

  // Visibility, tops and heights of the boxes in list order.
  void ArrangeGroupBoxes();
  // The "> " mark on the active box and every box's owner in its caption.
  void MarkActiveProduct();

  // Collapsing keeps one empty row; expanding forgets the cached states of
  // the type so that the next build fills the box again.
  bool IsCollapsed(int ProduktTypeNr) const { return FCollapsed.contains(ProduktTypeNr); }
  void Collapse(int ProduktTypeNr);
  void Expand(int ProduktTypeNr);
  // The next build treats the type's open states as new.
  void ForgetStates(int ProduktTypeNr);

  int LastActiveProduct() const { return FLastActive; }
  void SetLastActiveProduct(int Value) { FLastActive = Value; }

  QList<TStapGroep>& Groepen() { return FGroepen; }
  const QList<TStapGroep>& Groepen() const { return FGroepen; }
  TStapGroep* Groep(int ProduktTypeNr);
  bool WeDoenHercontrole() const { return FHercontrole; }

  // The filter of the changed product types (" and (produkttypenr = 1 or
  // ...)"), refreshing the state cache; public for tests.
  QString UpdateStateCachelist();

  // The user's right on the step (-1 without row), whether the user's
  // department holds a role of the edge, and whether the edge starts a
  // process.
  static int GetRights(int StepID, int GebruikerNummer);
  static bool DepartmentMayExecute(int EdgeID);
  static bool IsStartEdge(int EdgeID);
  // Why the user may not run the label's step now, read again (two
  // statements): the user's code for the step's workflow and the roles of
  // the user's department as they are now; empty when allowed. The list
  // was made with those of when it was made.
  static QString WeigeringNu(const TStapLabel& Label);

 private:
  void AddButton(TStapLabel Label, const QString& Caption);
  void SetTermijnen(int ProduktTypeNr, int ProcesID, TDateTime StartTermijn, TDateTime EindTermijn,
                    TDateTime Opschorting, const TStapLabel& Stap);
  void ClearGroep(TStapGroep& Groep);

  int FSubjectID = -1;
  int FBedrijfID = -1;
  bool FHercontrole = false;
  int FLastActive = 0;
  QList<TStapGroep> FGroepen;
  // Open states as last seen: edge number -> product type.
  QList<QPair<QString, int>> FStateCache;
  QList<int> FCollapsed;
  QSet<int> FDirty;
  bool FNogmaals = false;
};
