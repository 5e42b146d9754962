#include "uScreenFit.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace {

// What the window manager adds around a shown window's inside; none (an
// invalid size) while it is not known, as before the window is first mapped.
QSize FrameOf(const QWidget* Window) {
  if (!Window || !Window->isVisible()) return {};
  const QSize frame = Window->frameGeometry().size() - Window->geometry().size();
  return frame.width() > 0 && frame.height() > 0 ? frame : QSize();
}

}  // namespace

QScreen* OpeningScreen(const QWidget* Window) {
  if (const QWidget* parent = Window->parentWidget()) return parent->window()->screen();
  if (const QWidget* active = QApplication::activeWindow(); active && active != Window) return active->screen();
  if (QScreen* pointer = QGuiApplication::screenAt(QCursor::pos())) return pointer;
  return Window->screen();
}

QRect RoomOnScreen(const QWidget* Window) {
  const QScreen* screen = OpeningScreen(Window);
  if (!screen) return {};
  QSize frame = FrameOf(Window);
  if (!frame.isValid()) frame = FrameOf(QApplication::activeWindow());
  // The room QDialog keeps for a frame it does not know yet.
  if (!frame.isValid()) frame = QSize(10, 40);
  const QRect free = screen->availableGeometry();
  return {free.topLeft(), free.size() - frame};
}

void FitToScreen(QWidget* Window, QSize Wanted) {
  const QRect room = RoomOnScreen(Window);
  if (room.isEmpty()) {
    Window->resize(Wanted);
    return;
  }
  if (Wanted.height() > room.height()) Wanted.rwidth() += Window->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  Window->resize(Wanted.boundedTo(room.size()).expandedTo(Window->minimumSize()));
}

QPoint InsideScreen(const QWidget* Window, QPoint TopLeft) {
  const QRect room = RoomOnScreen(Window);
  if (room.isEmpty()) return TopLeft;
  TopLeft.setX(qMax(room.left(), qMin(TopLeft.x(), room.right() + 1 - Window->width())));
  TopLeft.setY(qMax(room.top(), qMin(TopLeft.y(), room.bottom() + 1 - Window->height())));
  return TopLeft;
}

TScrollingBody::TScrollingBody(QWidget* Body, QWidget* Parent) : QScrollArea(Parent) {
  setObjectName(Body->objectName() + QStringLiteral("Scroll"));
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setWidget(Body);
}

QSize TScrollingBody::sizeHint() const {
  const QWidget* body = widget();
  if (!body) return QScrollArea::sizeHint();
  const int frame = 2 * frameWidth();
  return body->sizeHint().expandedTo(body->minimumSizeHint()) + QSize(frame, frame);
}

QSize TScrollingBody::minimumSizeHint() const {
  // Room for a few lines of the body beside and above the scroll bars.
  const int line = fontMetrics().height();
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return {12 * line + bar, 6 * line + bar};
}
