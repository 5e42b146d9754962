#include "QvIntegerEdit.h"

#include "qvlib.h"

TQvIntegerEdit::TQvIntegerEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, &TQvIntegerEdit::TextChanged);
}

int TQvIntegerEdit::Value() const { return StrToIntOrMinusOne(text()); }

void TQvIntegerEdit::SetValue(int value) {
  setText(value < 0 ? QString() : QString::number(value));
}

void TQvIntegerEdit::TextChanged() {
  if (OnChange) OnChange(this);
  const QString current = text();
  QString digits;
  digits.reserve(current.size());
  int caret = cursorPosition();
  const int oldCaret = caret;
  for (int i = 0; i < current.size(); ++i) {
    const QChar c = current.at(i);
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
      digits += c;
    else if (i < oldCaret)
      --caret;
  }
  if (digits == current) return;
  // Setting the cleaned text raises the change once more; the caret stays
  // after the same digits instead of jumping to the end.
  setText(digits);
  setCursorPosition(caret);
}
