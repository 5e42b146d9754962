#pragma once
// The engine's debugger window: the nodes the case's path has visited, the
// data items of the selected node with their values and status, the model
// source of that node, and a value opened in the value window or, with an
// external editor set, saved to a file and opened in that editor. The
// program has one, created at start-up (frmDataInspector); the host that
// runs an interview drives it.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "uData.h"

class QListWidget;
class QSplitter;
class QTreeWidget;
class TDataCase;
class TfrmValue;
class TMemo;
class TNode;
class TPrettyprinter;
class TSourceTreeNodes;

// The text the inspector shows for a status.
QString DataStatusText(TDataStatus Status);

class TfrmDataInspector : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmDataInspector(QWidget* parent = nullptr);
  ~TfrmDataInspector() override;

  // Rebuilds the node list and the data list with Node selected (nullptr or
  // a node not listed: nothing selected). Does nothing while hidden. The
  // error of a node that lies outside the source tree reaches the caller.
  void Refresh(TNode* Node = nullptr);

  TDataCase* DataCase() const { return FDataCase; }
  // nullptr (the case goes away): the lists are emptied and the value
  // window forgets its item.
  void SetDataCase(TDataCase* value);
  // Parses the model source; the tree is kept whatever the parse reported.
  // Without lines no source is shown.
  void SetSource(const QStringList& Lines);
  const QString& Editor() const { return FEditor; }
  void SetEditor(const QString& value) { FEditor = value; }
  const QString& Arguments() const { return FArguments; }
  void SetArguments(const QString& value) { FArguments = value; }
  const QString& SaveDir() const { return FSaveDir; }
  void SetSaveDir(const QString& value) { FSaveDir = value; }
  bool ShowSource() const { return FShowSource; }
  void SetShowSource(bool value) { FShowSource = value; }
  // The window values open in; nullptr (the default) is the program's frmValue.
  TfrmValue* ValueWindow() const;
  void SetValueWindow(TfrmValue* value) { FValueWindow = value; }

  // The event handlers (the widgets' signals call them).
  void lbxNodesClick();
  void lstvDataColumnClick(int Column);
  // Ascending on the sort column: -1, 0 or 1.
  int lstvDataCompare(const QStringList& Row1, const QStringList& Row2) const;
  void lstvDataDblClick();

  // Saves the value as "<node>.<data>.<yyyymmdd_hhnnsszzz>.xml" in SaveDir
  // (a time that is taken already moves on a millisecond) and starts the
  // editor on it; the file's path. Raises with the file system's message
  // when the file cannot be written.
  QString SaveAndOpenValue(const TData* Data, const QString& NodeText);

  QListWidget* lbxNodes;
  QSplitter* splNodes;
  QWidget* pnlMain;
  QSplitter* splMain;
  QTreeWidget* lstvData;
  TMemo* memSource;

 private:
  void ShowNodeData();
  void FillDataList();
  TNode* SelectedNode() const;
  QString NodeText(const TNode* Node) const;

  TDataCase* FDataCase = nullptr;
  QString FEditor;
  QString FSaveDir;
  QString FArguments;
  std::unique_ptr<TSourceTreeNodes> FSource;
  bool FShowSource = false;
  std::unique_ptr<TPrettyprinter> FPrettyPrinter;
  // The sort column; -1 until a column is clicked (rows in their own order).
  int FKolom = -1;
  TfrmValue* FValueWindow = nullptr;
  // The listed nodes, row by row.
  QList<TNode*> FNodes;
  // The data list's rows (caption, value, status).
  QList<QStringList> FRows;
};

// The program's data inspector; nullptr outside the program's run.
extern TfrmDataInspector* frmDataInspector;
