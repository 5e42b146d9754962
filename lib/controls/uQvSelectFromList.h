#pragma once
// TQvSelectFromList: a modal list with an optional message and an optional
// OK/Cancel bar, where one click can pick a line.
#include <QDialog>
#include <QStringList>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TQvSelectFromList : public QDialog {
  Q_OBJECT

 public:
  explicit TQvSelectFromList(QWidget* parent = nullptr);

  QStringList Items() const;
  void SetItems(const QStringList& items);
  // One click picks a line (true when the form is created; the control bar
  // switches it off).
  bool SingleClick() const { return FSingleClick; }
  void SetSingleClick(bool value) { FSingleClick = value; }
  // The message above the list; shown only when it is not blank.
  QString MessageText() const;
  void SetMessageText(const QString& text);

  // Shows the list modally with the line ItemIndex selected (the first line
  // when that selects nothing). Afterwards ItemIndex is -1 and SelectedItem
  // empty, unless the result is mrOk: then they give the selected line.
  // Returns the modal result (mrOk or mrCancel).
  int Select(int& ItemIndex, QString& SelectedItem, bool WithControlBar);

  QPlainTextEdit* memCaption;
  QListWidget* lbxList;
  QWidget* pnlControl;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool FSingleClick = true;
};
