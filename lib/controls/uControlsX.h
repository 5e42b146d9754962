#pragma once
// The plain controls the interview screens are built from, under the names
// the screens know them by: a radio group (a framed column of radio buttons
// of which at most one is chosen), a drop-down list, a date edit showing
// the program's short date format, a memo that reads and writes its text as
// lines, and a list box with a check box on every line.
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QList>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStringList>

#include "QvControlEvents.h"

class QButtonGroup;
class QRadioButton;

class TRadioGroupX : public QGroupBox {
 public:
  explicit TRadioGroupX(QWidget* parent = nullptr);

  // One radio button per line, none chosen.
  QStringList Items() const { return FItems; }
  void SetItems(const QStringList& items);
  // The chosen line, -1 for none; any other value chooses none.
  int ItemIndex() const;
  void SetItemIndex(int index);
  QRadioButton* Button(int index) const { return FButtons.value(index); }

 private:
  QStringList FItems;
  QList<QRadioButton*> FButtons;
  QButtonGroup* FGroup;
};

class TComboBoxX : public QComboBox {
 public:
  using QComboBox::QComboBox;
};

class TDateTimePickerX : public QDateEdit {
 public:
  explicit TDateTimePickerX(QWidget* parent = nullptr);
};

class TMemo : public QPlainTextEdit {
 public:
  explicit TMemo(QWidget* parent = nullptr);

  // The lines of a text: CR LF, LF or CR each end a line, and a final line
  // break adds no empty line ("" has no lines).
  static QStringList TextToLines(const QString& Text);

  QStringList Lines() const;
  void SetLines(const QStringList& lines);
  // Every line followed by CR LF ("" without lines).
  QString LinesText() const;
  void SetLinesText(const QString& text) { SetLines(TextToLines(text)); }
  // At most this many characters can be typed; 0 for no limit.
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int value) { FMaxLength = value; }

 private:
  void Limit();

  int FMaxLength = 0;
  bool FLimiting = false;
};

class TCheckListBox : public QListWidget {
 public:
  explicit TCheckListBox(QWidget* parent = nullptr);

  // Where the check box of a line is drawn, in viewport coordinates.
  QRect CheckRect(int row);

  // A click of the mouse switched a line's check box.
  TNotifyEvent OnClickCheck;
  // A mouse button went up over the list, after the list handled it.
  TMouseEvent OnMouseUp;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool FMouseDown = false;
};
