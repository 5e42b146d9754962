#pragma once
// The built program in a real window: an X display of its own (Xvfb) per
// run, so that runs may go side by side, and a user's hands on it: keys and
// mouse through xdotool (XTEST, as a keyboard and a mouse give them), and
// what a window manager does (there is none under Xvfb) through Xlib.
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace programwindow {

// Whether Xvfb and xdotool are there; when not, Missing says what is not.
bool Available(QString* Missing = nullptr);

class TDisplay {
 public:
  TDisplay();
  ~TDisplay();
  TDisplay(const TDisplay&) = delete;
  TDisplay& operator=(const TDisplay&) = delete;

  // ":<number>", empty when Xvfb did not come up.
  const QString& Name() const { return FName; }

  // The visible windows whose name matches the pattern (a regular
  // expression, as xdotool reads it), in the order X made them.
  QList<unsigned long> Windows(const QString& Pattern);
  // Waits for a visible window whose name matches; 0 after the wait.
  unsigned long WaitForWindow(const QString& Pattern, int Ms = 60000);
  QString WindowName(unsigned long Window);
  // Gives the window the keyboard, as a click on it would.
  void Focus(unsigned long Window);
  // Typed as on a keyboard into the window that has the keyboard.
  void Type(const QString& Text);
  // Keys as xdotool names them ("Return", "ctrl+alt+i").
  void Key(const QString& Keys);
  // A click of the left button at a point of the window.
  void Click(unsigned long Window, int X, int Y);
  // What a window manager sends when the user closes the window with its
  // close box: WM_DELETE_WINDOW.
  bool CloseAsWindowManager(unsigned long Window);

  // The window's pixels, as 0xRRGGBB per point, row by row.
  struct TPicture {
    int Width = 0;
    int Height = 0;
    QList<unsigned> Pixels;
    unsigned At(int X, int Y) const { return Pixels[Y * Width + X]; }
  };
  TPicture Picture(unsigned long Window);
  // A picture of the whole screen in the file (PNG), for a person to look
  // at when a run went wrong; needs ImageMagick's import.
  void SaveScreen(const QString& File);

 private:
  QString Xdo(const QStringList& Arguments);

  QProcess FXvfb;
  QString FName;
};

}  // namespace programwindow
