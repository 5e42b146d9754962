#pragma once
// TQvIntegerEdit: a plain edit that keeps only the digits 0-9.
#include <QLineEdit>

#include "QvControlEvents.h"

class TQvIntegerEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TQvIntegerEdit(QWidget* parent = nullptr);

  // The text as a whole number; -1 when it is empty or not a whole number
  // (for instance too large).
  int Value() const;
  // Shows the number; a negative number (-1 is how callers store "empty")
  // shows an empty text, since a minus sign cannot stay in the text.
  void SetValue(int value);

  // Raised on every change of the text: first for the change as typed, then
  // once more when non-digits were removed from it.
  TNotifyEvent OnChange;

 private:
  void TextChanged();
};
