#pragma once
// Finding persons in PERSOON by surname and BSN, and folding the persons a
// user marked as one human being into one of them; the search window.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

// What the person search asks for.
struct TZoekPersoonCriteria {
  QString Achternaam;
  QString BSN;
  bool AlleenZonderSubject = false;
  bool OokRechtspersonen = false;
};

// The statement listing the ids of the persons that meet the conditions, by
// surname and name; without any condition every person.
QString ZoekPersoonSql(const TZoekPersoonCriteria& Criteria);

// The ids of the persons that meet the conditions, in the statement's order.
QList<int> ZoekPersonen(const TZoekPersoonCriteria& Criteria);

// The display names (without birth data) of the persons, in the same order;
// empty for an id without row.
QStringList PersoonNamen(const QList<int>& PersoonIDs);

// The duplicates of a merge: the selected ids other than the main person,
// each once, in selection order.
QList<int> DubbelePersonen(int HoofdPersoonID, const QList<int>& Geselecteerd);

// Merges every duplicate into the main person as one piece of work: when a
// statement fails (a row held by another user) nothing of the merge stays
// and the error goes on to the caller. Commits nothing.
void VoegPersonenSamen(int HoofdPersoonID, const QList<int>& Dubbelen);

class QAction;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class TsfmPersoonInfoExtra;

// The person search: choosing a person for a caller (ZoekPersoon) or
// browsing persons from the main window (StartLeeg); from its list persons
// are shown, merged and, in debug mode, deleted or taken out of the person
// register's subscriptions. Commits nothing.
class TfrmZoekPersoon : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmZoekPersoon(QWidget* parent = nullptr);

  // Searches the persons with the surname at once and lets the user choose
  // one; returns the modal result (1: PersoonID is the chosen person).
  int ZoekPersoon(const QString& Achternaam);
  // Opens empty for browsing, without "&Annuleren".
  void StartLeeg();

  // The person shown; 0 when none.
  int PersoonID() const { return FPersoonID; }

  // "Zoek".
  void Zoek();
  // Sets the list menu's items for the focused and selected items.
  void PopupMenuOpening();
  void VoegSamenClick();
  void VerwijderClick();
  void VerwijderUitStUFbgPersoonClick();
  void StUFClick();

  QLineEdit* txtAchternaam;
  QLineEdit* txtBSN;
  QPushButton* cmdZoek;
  QCheckBox* chkAlleenZonderSubject;
  QCheckBox* chkOokRechtspersonen;
  QPushButton* cmdStUF;
  QListWidget* lvPersonen;
  TsfmPersoonInfoExtra* sfmPersoonInfoExtra;
  QPushButton* cmdOK;
  QPushButton* cmdAnnuleren;
  QMenu* pmPersonen;
  QAction* miVoegSamen;
  QAction* miVerwijder;
  QAction* miVerwijderUitStUFbgPersoon;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  void VulLijst(const QString& Sql);
  void LijstClick();
  void LijstDubbelClick();
  void ToonPersoon(int PersoonID);
  void UpdateOK();
  bool FocusedSelected() const;
  int FocusedID() const;

  bool FZoekPersoon = false;
  int FPersoonID = 0;
  QList<int> FPersoonIDList;
  QString FBSN;
  int FSelectedPersoonID = -1;
};

// Makes the person search and the merge of a shared BSN the program's
// screens for them (the main window's actions, the subject search).
void RegisterPersoonZoeken();
void UnregisterPersoonZoeken();
