/*
 * Keeps a decimal number in a line edit whose text is the only store of the value: Value parses it
 * and ShowValue writes it back. Typed keys pass through keyPressEvent, which maps the decimal
 * separator and asks CharAllowed before the line edit sees them. Typing itself is not bounded; the
 * bounds apply in SetValue, which the arrows, RecheckValue and leaving the field with an
 * out-of-range number go through.
 */
#include "uNumEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>

#include "uCompat.h"
#include "uNotify.h"

namespace {

constexpr int ButtonWidth = 15;
constexpr int ButtonHeight = 17;
// The text ends this far left of the arrows, so it never runs under them.
constexpr int TextGap = 2;

// The character a key types, as the keyboard's character messages give it:
// 8 for Backspace, 13 for Enter; null for keys that type nothing (arrows,
// Delete) and for shortcuts, which the line edit handles itself.
QChar TypedChar(const QKeyEvent* event) {
  // Tested before the modifiers, so Ctrl+Backspace also counts as 8 and is refused while the
  // editor is off.
  if (event->key() == Qt::Key_Backspace) return QChar(8);
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return QChar(13);
  if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier))
    return QChar();
  const QString text = event->text();
  if (text.size() != 1) return QChar();
  const QChar c = text.at(0);
  if (c.unicode() < 32 || c.unicode() == 127) return QChar();
  return c;
}

QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow, const char* name) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setArrowType(arrow);
  button->setFocusPolicy(Qt::NoFocus);
  // Holding an arrow down repeats its clicked signal, so each repeat makes one step.
  button->setAutoRepeat(true);
  button->setCursor(Qt::ArrowCursor);
  return button;
}

}  // namespace

TQvNumEdit::TQvNumEdit(QWidget* parent) : QLineEdit(parent) {
  FButton = new QWidget(this);
  FButton->setObjectName(QStringLiteral("btnSpin"));
  FButton->setFocusPolicy(Qt::NoFocus);
  FUpButton = MakeArrow(FButton, Qt::UpArrow, "btnUp");
  FDownButton = MakeArrow(FButton, Qt::DownArrow, "btnDown");
  // The arrows take no focus, so the click hands it to the edit; the mouse reason keeps
  // focusInEvent from changing the selection.
  connect(FUpButton, &QToolButton::clicked, this, [this] {
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    StepUp();
  });
  connect(FDownButton, &QToolButton::clicked, this, [this] {
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    StepDown();
  });
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (OnChange) OnChange(this);
  });
  setTextMargins(0, 0, ButtonWidth + TextGap, 0);
  setMinimumHeight(ButtonHeight + 4);
  setText(QStringLiteral("0"));
  PlaceButtons();
}

double TQvNumEdit::Value() const {
  double value;
  if (TryStrToFloat(text(), value)) return value;
  return FMinValue;
}

void TQvNumEdit::SetValue(double value) { ShowValue(CheckValue(value)); }

void TQvNumEdit::SetPrecision(int value) {
  const double current = Value();
  FPrecision = value;
  ShowValue(current);
}

void TQvNumEdit::SetEditorEnabled(bool value) {
  FEditorEnabled = value;
  UpdateEditable();
}

void TQvNumEdit::SetReadOnly(bool value) {
  FReadOnly = value;
  UpdateEditable();
}

// SetMinValue and SetMaxValue only store the bound; calling this afterwards brings the shown
// number inside it.
void TQvNumEdit::RecheckValue() { SetValue(Value()); }

// Judges the character alone, not its place in the text; whether the whole is a number is left to
// Value, and a second separator is stopped in keyPressEvent.
bool TQvNumEdit::CharAllowed(QChar key) const {
  const bool control = key.unicode() < 32;
  if (!FEditorEnabled) return control && key != QChar(8) && key != QChar(13);
  if (control) return key != QChar(13);
  return key == QLatin1Char('+') || key == QLatin1Char('-') ||
         (key >= QLatin1Char('0') && key <= QLatin1Char('9')) ||
         key == FormatSettings().DecimalSeparator;
}

// Steps from the number in the text, then bounds the result: with bounds 0 and 10, stepping 10 up
// by 1 leaves 10. Unreadable text counts as FMinValue, so the step starts there.
void TQvNumEdit::StepUp() {
  if (FReadOnly)
    Beep();
  else
    SetValue(Value() + FIncrement);
}

void TQvNumEdit::StepDown() {
  if (FReadOnly)
    Beep();
  else
    SetValue(Value() - FIncrement);
}

void TQvNumEdit::keyPressEvent(QKeyEvent* event) {
  // Handled before the character checks, so stepping also works while the editor is off.
  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
    if (event->key() == Qt::Key_Up)
      StepUp();
    else
      StepDown();
    event->accept();
    return;
  }
  QChar key = TypedChar(event);
  // Enter goes on to the dialog's default button, as in any line edit.
  if (key.isNull() || key == QChar(13)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  // Either key gives the decimal separator in use: with a comma set, a typed point goes in as a
  // comma, and with a point set, a comma goes in as a point.
  const QChar separator = FormatSettings().DecimalSeparator;
  if (separator == QLatin1Char('.')) {
    if (key == QLatin1Char(',')) key = separator;
  } else if (key == QLatin1Char('.')) {
    key = separator;
  }
  if ((key == separator && text().contains(separator)) || !CharAllowed(key)) {
    Beep();
    event->accept();
    return;
  }
  if (QString(key) == event->text()) {
    QLineEdit::keyPressEvent(event);
  } else {
    // The text of a key event cannot be changed, so a mapped character travels in a new event; its
    // accepted state is copied back so the original propagates as the line edit decided.
    QKeyEvent mapped(event->type(), event->key(), event->modifiers(), QString(key),
                     event->isAutoRepeat(), ushort(event->count()));
    QLineEdit::keyPressEvent(&mapped);
    event->setAccepted(mapped.isAccepted());
  }
}

void TQvNumEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  const Qt::FocusReason reason = event->reason();
  if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
      reason == Qt::ShortcutFocusReason) {
    // The line edit has already selected all for these reasons, so AutoSelect off has to undo it.
    if (FAutoSelect)
      selectAll();
    else
      deselect();
  }
}

void TQvNumEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  const double value = Value();
  // Writes only when a bound changes the number, so a valid "3.5" is not reformatted to "3.50" on
  // leaving.
  if (CheckValue(value) != value) SetValue(value);
}

void TQvNumEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  PlaceButtons();
}

// Equal bounds, such as the initial 0 and 0, switch the check off; otherwise bounds of 0 and 10
// turn 12 into 10.
double TQvNumEdit::CheckValue(double value) const {
  if (FMinValue == FMaxValue) return value;
  if (value < FMinValue) return FMinValue;
  if (value > FMaxValue) return FMaxValue;
  return value;
}

void TQvNumEdit::ShowValue(double value) {
  setText(Format(QStringLiteral("%*.*f"), {2, FPrecision, value}));
}

void TQvNumEdit::UpdateEditable() {
  // The line edit itself never edits without the editor; the arrows and the
  // program still set the text.
  QLineEdit::setReadOnly(FReadOnly || !FEditorEnabled);
}

void TQvNumEdit::PlaceButtons() {
  const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  // At least 2 pixels, so each arrow gets one. An odd height gives the spare pixel to the lower
  // arrow: 17 splits into 8 and 9.
  const int height = qMax(2, this->height() - 2 * frame);
  FButton->setGeometry(width() - ButtonWidth - frame, frame, ButtonWidth, height);
  FUpButton->setGeometry(0, 0, ButtonWidth, height / 2);
  FDownButton->setGeometry(0, height / 2, ButtonWidth, height - height / 2);
}
