/*
 * Runs a private X server and plays the user on it. The constructor starts Xvfb and keeps the
 * display's name, which every later call uses to reach that server. Searching, typing, focusing
 * and clicking each run one short-lived xdotool process, while the close request and the pixel
 * reading open an Xlib connection of their own for just that call. A window is a plain X id, found
 * by its title and then handed to the other methods. The destructor ends the server, so no id
 * outlives the object.
 */
#include "ProgramWindow.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// Xlib last: its macros (Status, None, Bool) would clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace programwindow {

// Missing may be null. With both tools absent it receives "Xvfb and xdotool", and with none absent
// an empty string.
bool Available(QString* Missing) {
  QStringList missing;
  for (const char* tool : {"Xvfb", "xdotool"})
    if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) missing << QLatin1String(tool);
  if (Missing) *Missing = missing.join(QStringLiteral(" and "));
  return missing.isEmpty();
}

TDisplay::TDisplay() {
  // Xvfb picks a free display itself and writes its number into the pipe
  // (-displayfd), so that displays of runs side by side never collide.
  int pipe[2];
  // Both ends close on exec, so that other child processes don't inherit them. If no pipe can be
  // made, the name stays empty, which is how callers see that there is no display.
  if (::pipe2(pipe, O_CLOEXEC) != 0) return;
  const int write = pipe[1];
  FXvfb.setProgram(QStringLiteral("Xvfb"));
  FXvfb.setArguments({QStringLiteral("-displayfd"), QString::number(write), QStringLiteral("-screen"),
                      QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                      QStringLiteral("tcp")});
  FXvfb.setStandardOutputFile(QProcess::nullDevice());
  FXvfb.setStandardErrorFile(QProcess::nullDevice());
  // Runs in the child between fork and exec, and lifts close-on-exec from the write end alone.
  // Without it Xvfb would get the number of a descriptor that is already closed.
  FXvfb.setChildProcessModifier([write] { ::fcntl(write, F_SETFD, 0); });
  FXvfb.start();
  ::close(write);
  QByteArray number;
  QElapsedTimer timer;
  timer.start();
  // Reads byte by byte up to the newline, for 20 seconds at most. Each poll waits no longer than
  // 200 ms, so that a server that has died is noticed early. As the parent has closed its own
  // write end, the read also ends when Xvfb closes its end.
  while (timer.elapsed() < 20000 && !number.endsWith('\n')) {
    pollfd polled{pipe[0], POLLIN, 0};
    if (::poll(&polled, 1, 200) <= 0) {
      if (FXvfb.state() == QProcess::NotRunning) break;
      continue;
    }
    char c;
    if (::read(pipe[0], &c, 1) != 1) break;
    number += c;
  }
  ::close(pipe[0]);
  // Only the newline proves the number complete: "99\n" becomes ":99", while a lone "9" at the
  // timeout leaves the name empty.
  if (number.endsWith('\n')) FName = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
}

TDisplay::~TDisplay() {
  if (FXvfb.state() == QProcess::NotRunning) return;
  FXvfb.terminate();
  if (!FXvfb.waitForFinished(5000)) {
    FXvfb.kill();
    FXvfb.waitForFinished(5000);
  }
}

// Blocks until xdotool ends, or kills it after 30 seconds. Failure isn't reported apart: the
// caller just gets what was printed, possibly nothing.
QString TDisplay::Xdo(const QStringList& Arguments) {
  QProcess xdo;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), FName);
  xdo.setProcessEnvironment(env);
  xdo.start(QStringLiteral("xdotool"), Arguments);
  if (!xdo.waitForFinished(30000)) {
    xdo.kill();
    xdo.waitForFinished();
  }
  return QString::fromUtf8(xdo.readAllStandardOutput()).trimmed();
}

QList<unsigned long> TDisplay::Windows(const QString& Pattern) {
  QList<unsigned long> windows;
  for (const QString& id : Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), Pattern})
                               .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    windows << id.toULong();
  return windows;
}

// Searches at least once, even with Ms at 0, and returns 0 if nothing matched in time. The limit
// is checked only between searches, so a slow one can overrun it.
unsigned long TDisplay::WaitForWindow(const QString& Pattern, int Ms) {
  QElapsedTimer timer;
  timer.start();
  do {
    const QList<unsigned long> windows = Windows(Pattern);
    if (!windows.isEmpty()) return windows.last();
    QThread::msleep(100);
  } while (timer.elapsed() < Ms);
  return 0;
}

QString TDisplay::WindowName(unsigned long Window) {
  return Xdo({QStringLiteral("getwindowname"), QString::number(Window)});
}

void TDisplay::Focus(unsigned long Window) {
  Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(Window)});
}

void TDisplay::Type(const QString& Text) {
  Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), Text});
}

void TDisplay::Key(const QString& Keys) {
  Xdo({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), Keys});
}

void TDisplay::Click(unsigned long Window, int X, int Y) {
  Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(Window), QString::number(X),
       QString::number(Y), QStringLiteral("click"), QStringLiteral("1")});
}

// Asks the window to close through the WM_DELETE_WINDOW protocol, so the program can still react
// or refuse. True means the event was sent, not that the window has gone.
bool TDisplay::CloseAsWindowManager(unsigned long Window) {
  Display* display = XOpenDisplay(FName.toLatin1().constData());
  if (!display) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = Window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(display, Window, False, NoEventMask, &event) != 0;
  XFlush(display);
  XCloseDisplay(display);
  return sent;
}

// Gives an empty picture if the display, attributes or image can't be had. Pixels are stored row
// by row: in a picture 100 wide, x 5 and y 2 is at index 205.
TDisplay::TPicture TDisplay::Picture(unsigned long Window) {
  TPicture picture;
  Display* display = XOpenDisplay(FName.toLatin1().constData());
  if (!display) return picture;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, Window, &attributes)) {
    XImage* image =
        XGetImage(display, Window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
    if (image) {
      picture.Width = attributes.width;
      picture.Height = attributes.height;
      picture.Pixels.reserve(picture.Width * picture.Height);
      // A 24-bit TrueColor screen: red, green and blue in the masks' order.
      for (int y = 0; y < picture.Height; ++y)
        for (int x = 0; x < picture.Width; ++x) picture.Pixels << unsigned(XGetPixel(image, x, y) & 0xffffff);
      XDestroyImage(image);
    }
  }
  XCloseDisplay(display);
  return picture;
}

void TDisplay::SaveScreen(const QString& File) {
  QProcess import;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), FName);
  import.setProcessEnvironment(env);
  import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), File});
  import.waitForFinished(30000);
}

}  // namespace programwindow
