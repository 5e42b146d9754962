#pragma once
// The window that says the program is talking to the Squit XO case system:
// borderless, on top and slightly see-through, with a message and a small
// animation of four pictures that change every 200 ms. Not modal: the work
// goes on beside it, and the window lets pending window messages run (so
// it paints) without taking the user's input, so that no click starts a
// command in the middle of an exchange.
#include <QString>
#include <QWidget>

class QLabel;
class QStackedWidget;
class QTimer;

class TfrmSquitXOWaiting : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmSquitXOWaiting(QWidget* parent = nullptr);

  // Shows the window on its first picture and starts the animation; nothing
  // in a server program.
  void Show();
  // Logs the text, shows it and lets pending window messages run; also
  // while the window is hidden.
  void SetMessage(const QString& AText);

  // The pictures, one page each.
  static constexpr int PageCount = 4;

  QWidget* pnlHeader;
  QLabel* lblCaption;
  QLabel* lblMessage;
  QStackedWidget* pcAnimatie;
  QTimer* Timer1;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Timer1Timer();
  void Centreer();
};

// The instance of the run; set by the main block, which owns it.
extern TfrmSquitXOWaiting* frmSquitXOWaiting;

// Lets the pending window messages run except the user's input, which
// waits until the work is done.
void SquitXOVerwerkBerichten();

// The waiting window of the run, each doing nothing when there is none:
// shown with a text (an empty one keeps the text it has); a new text;
// closed.
void SquitXOToonWachten(const QString& Tekst);
void SquitXOWachtBericht(const QString& Tekst);
void SquitXOSluitWachten();
