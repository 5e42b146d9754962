#pragma once
// The value window: one data value as text and, for a dataset value, as a
// tree. The program has one, created at start-up (frmValue); the data
// inspector shows values in it.
#include <QDialog>
#include <QString>
#include <QStringList>

class QTabWidget;
class QTreeWidget;
class TData;
class TMemo;

class TfrmValue : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmValue(QWidget* parent = nullptr);

  // Data becomes the item shown; nullptr shows the item shown already again.
  // Without an item: caption "No value", memo and tree empty. A dataset
  // value shows in the tree and one tag per line in the memo, anything else
  // unchanged in the memo. The caption becomes "Value of <name>".
  void UpdateValue(TData* Data = nullptr);
  TData* Data() const { return FData; }
  // Forgets the item (the case it belongs to goes away) without showing.
  void SetData(TData* value) { FData = value; }

  // Ctrl+A selects the whole memo text; true when the key was taken.
  bool memValueKeyDown(int Key, Qt::KeyboardModifiers Modifiers);

  QTabWidget* pgcValue;
  TMemo* memValue;
  QTreeWidget* tvValue;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TData* FData = nullptr;
};

// The text cut before every "<", each piece on a line of its own, indented
// by two spaces per nesting level (a closing tag first goes one level back).
QStringList OneTagPerLine(const QString& Text);

// The program's value window; nullptr outside the program's run.
extern TfrmValue* frmValue;
