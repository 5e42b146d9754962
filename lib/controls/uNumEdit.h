#pragma once
// TQvNumEdit: a floating-point edit with up and down arrows, optional bounds
// and a fixed number of decimals, for amounts, surfaces and counts.
#include <QLineEdit>

#include "QvControlEvents.h"

class QToolButton;

class TQvNumEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TQvNumEdit(QWidget* parent = nullptr);

  // The text read with the program's number format; MinValue when the text
  // is not a number.
  double Value() const;
  // Shows the value bounded, with at least two characters and Precision
  // decimals (Precision 0 shows 3.6 as " 4").
  void SetValue(double value);

  // When MinValue equals MaxValue the value is not bounded.
  double MinValue() const { return FMinValue; }
  void SetMinValue(double value) { FMinValue = value; }
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double value) { FMaxValue = value; }
  int Increment() const { return FIncrement; }
  void SetIncrement(int value) { FIncrement = value; }
  // Shows the current value again with the new number of decimals (unbounded).
  int Precision() const { return FPrecision; }
  void SetPrecision(int value);
  // Without the editor only the arrows (buttons and Up/Down keys) change the
  // number; typing, deleting, cutting and pasting are refused.
  bool EditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool value);
  // Read-only: nothing changes the number; the arrows beep. (Use this, not the
  // line edit's own setReadOnly, which the editor switch also drives.)
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  // Entering the control with the keyboard selects the whole text.
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool value) { FAutoSelect = value; }

  // Shows the bounded current value.
  void RecheckValue();

  // Whether a typed character (control characters included: 8 is Backspace,
  // 13 Enter) may go into the text.
  virtual bool CharAllowed(QChar key) const;
  // Value + Increment, resp. - Increment, bounded; a beep when read-only.
  virtual void StepUp();
  virtual void StepDown();

  // The arrow buttons (they take no focus).
  QToolButton* UpButton() const { return FUpButton; }
  QToolButton* DownButton() const { return FDownButton; }

  // Raised on every change of the text.
  TNotifyEvent OnChange;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  double CheckValue(double value) const;
  void ShowValue(double value);
  void UpdateEditable();
  void PlaceButtons();

  double FMinValue = 0;
  double FMaxValue = 0;
  int FIncrement = 1;
  int FPrecision = 2;
  bool FEditorEnabled = true;
  bool FReadOnly = false;
  bool FAutoSelect = true;
  QWidget* FButton = nullptr;
  QToolButton* FUpButton = nullptr;
  QToolButton* FDownButton = nullptr;
};
