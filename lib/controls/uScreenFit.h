#pragma once
// Windows that fit the screen they open on: a size bounded to the screen's
// free room, and a body that scrolls where the screen is smaller than what
// the window holds, so its buttons stay in reach.
#include <QPoint>
#include <QRect>
#include <QScrollArea>
#include <QSize>

class QScreen;

// The screen a window opens on: its parent's, else the active window's, else
// the one under the mouse pointer.
QScreen* OpeningScreen(const QWidget* Window);

// The room a window's inside has on that screen: the screen's available
// geometry less the window manager's frame (the window's own frame once it
// has been shown, else that of the active window, else room for a title bar
// and borders).
QRect RoomOnScreen(const QWidget* Window);

// Sizes the window to Wanted, bounded to the room on its screen. A window
// that is less high than Wanted gets a scroll bar's width more, for its
// scrolling body.
void FitToScreen(QWidget* Window, QSize Wanted);

// Where the window goes at TopLeft, moved back into the room on its screen
// where it would stick out.
QPoint InsideScreen(const QWidget* Window, QPoint TopLeft);

// A window's body that scrolls: it asks for the body's whole size, so the
// window opens at its natural size wherever the screen has room, and gives
// the body at least the size the body's layout needs, so a window made
// smaller scrolls instead of squashing the fields.
class TScrollingBody : public QScrollArea {
 public:
  explicit TScrollingBody(QWidget* Body, QWidget* Parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
};
