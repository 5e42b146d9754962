/*
 * Joins a line edit and a push button into one control and forwards their signals to assignable
 * callbacks. Focus given to the control goes to the edit box, whose key presses pass through
 * eventFilter before the box sees them. The geometry is set by hand in ResizeButton, without a
 * layout.
 */
#include "QvEditPlus.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

TQvEditPlus::TQvEditPlus(QWidget* parent) : QWidget(parent) {
  FEdit = new QLineEdit(this);
  FEdit->setObjectName(QStringLiteral("Edit"));
  FButton = new QPushButton(QStringLiteral("..."), this);
  FButton->setObjectName(QStringLiteral("Button"));
  setFocusProxy(FEdit);
  FEdit->installEventFilter(this);
  connect(FButton, &QPushButton::clicked, this, [this] {
    if (OnButtonClick) OnButtonClick(this);
  });
  // textChanged also fires for SetText, so OnChange runs for changes made by code as well as by
  // typing.
  connect(FEdit, &QLineEdit::textChanged, this, [this] {
    if (OnChange) OnChange(this);
  });
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  resize(121, 21);
  // A hidden widget gets its resize event only when shown, so the children are placed here once.
  ResizeButton();
}

TQvEditPlus::~TQvEditPlus() {
  // The children outlive this object's members; no event may reach a handler
  // while they are freed.
  FEdit->removeEventFilter(this);
  disconnect(FEdit, nullptr, this, nullptr);
  disconnect(FButton, nullptr, this, nullptr);
}

QString TQvEditPlus::Text() const { return FEdit->text(); }
void TQvEditPlus::SetText(const QString& text) { FEdit->setText(text); }
int TQvEditPlus::CaretPosX() const { return FEdit->cursorPosition(); }
void TQvEditPlus::SetCaretPosX(int position) { FEdit->setCursorPosition(position); }

void TQvEditPlus::ResizeButton() {
  // At the initial 121 by 21 the edit box is 101 wide and the button starts at 102, 19 high.
  FButton->setGeometry(width() - 19, 1, 20, height() - 2);
  FEdit->setGeometry(0, 0, width() - 20, height());
}

void TQvEditPlus::SetTabStopp(bool value) {
  // Without a tab stop the edit box can still be focused by a click, the button not at all.
  FEdit->setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
  FButton->setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus);
}

QSize TQvEditPlus::sizeHint() const { return QSize(121, FEdit->sizeHint().height()); }

void TQvEditPlus::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ResizeButton();
}

bool TQvEditPlus::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FEdit && event->type() == QEvent::KeyPress && OnKeyDown) {
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    int key = keyEvent->key();
    OnKeyDown(this, key, keyEvent->modifiers());
    // Only 0 has an effect: after another change to key the box still receives the original event.
    if (key == 0) return true;
  }
  return QWidget::eventFilter(watched, event);
}
