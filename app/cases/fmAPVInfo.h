#pragma once
// The bye-law module fields of one record: the visible fields of
// "SH_<table>" on the left, the chosen field's value from "SHV_<table>" on
// the right, as text or, for an engine dataset, as a table. Read-only.
#include <QString>
#include <QWidget>

class QListWidget;
class QPlainTextEdit;
class QStackedWidget;
class QTreeWidget;
class TVarModel;

class TsfmAPVInfo : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmAPVInfo(QWidget* parent = nullptr);

  // The table whose fields are shown ("PERSOON", "LOKALITEIT").
  QString TableName;
  // The record's id.
  int RelevantIDS() const { return FRelevantID; }
  void SetRelevantIDS(int Value) { FRelevantID = Value; }

  // Lists the visible fields of the table; EAssertionFailed without a
  // record id or a table name.
  void FillFields();
  // Empties the field list and the memo and shows the memo page.
  void Clear();
  // Shows the selected field's value.
  void lstFieldsClick();
  // The rows of a dataset that have an "export" node, one line each, the
  // columns named after the first row's first node; EAssertionFailed for no
  // dataset.
  static void ToonDataset(const TVarModel* Model, QTreeWidget* View);

  QListWidget* lstFields;
  QStackedWidget* pgcWaarde;
  QWidget* tabMemo;
  QPlainTextEdit* memWaarde;
  QWidget* tabDataset;
  QTreeWidget* lstvDataset;

 private:
  int FRelevantID = -1;
};
