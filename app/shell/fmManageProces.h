#pragma once
// The settings screen's page "Processen": every process type of the process
// models by its start edge, switched on or off, with the case type its cases
// are registered under. Switching a type on opens it for the subjects that
// already have a process of its product type; switching it off withdraws it.
// The model is shared by all areas; the area decides only whether the case
// system's list of case types is fetched.
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QMenu;
class QAction;
class QTreeWidget;
class QTreeWidgetItem;

class TsfmManageProces : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmManageProces(QWidget* parent = nullptr);

  // (Re)loads the list; a start edge without a case type gets a new one at
  // once (no commit). With the area's case-system coupling on, the case
  // system's case types are fetched first; a failed fetch leaves them empty.
  void Initialize();
  // Applies the rows: switched off deletes the type's open states, switched
  // on gives every process of the type that does not run in its group a
  // start state; every row's case type is written. The written states
  // become the remembered ones. No commit.
  void Write();
  // Frees the lists (shutdown).
  void Finalize();
  // Forgets the rows, after a rollback of the screen; Write then does
  // nothing until the next Initialize.
  void Clear();
  int HuidigGebied() const { return FHuidigGebied; }
  void SetHuidigGebied(int Value) { FHuidigGebied = Value; }
  // The case system's case types as code=description lines.
  const QStringList& SquitZaakTypenList() const { return FSquitZaakTypenList; }
  // The image of a row: 1 known to the case system, else 0.
  static int RowImage(const QTreeWidgetItem* Row);

  void mnuSelecteerStandaardClick();
  void mnuSelecteerIntakeAdviesClick();
  void chkProcesGebruiktClick();

  QTreeWidget* lstvProcesses;
  QCheckBox* chkProcesGebruikt;
  QLineEdit* txtZaakType;
  QLineEdit* txtZaakTypeBeschrijving;
  QMenu* pmnuProcesses;
  QAction* mnuSelecteerStandaard;
  QAction* mnuSelecteerIntakeAdvies;

 private:
  void FetchSquitZaakTypen();
  QString SquitBeschrijving(const QString& Code) const;
  void ShowSelected();
  void txtZaakTypeChange();
  void txtZaakTypeBeschrijvingChange();
  void SelecteerSet(const QString& Expression);
  void SetImage(QTreeWidgetItem* Row, int Image);

  QList<int> FOriginalList;
  QStringList FSquitZaakTypenList;
  bool FKoppelingAan = false;
  int FHuidigGebied = 1;
};
