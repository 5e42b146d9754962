#pragma once
// The tools' tests: a new database with the central data modules, a
// recorder answering dialogs, and helpers to act on a modal window as soon
// as it shows and to save pictures of windows.
#include <QList>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "AppDbTest.h"
#include "LetterRecorder.h"

// Runs an action once, as soon as the window is shown (for modal dialogs
// the code under test opens).
class TWhenShown : public QObject {
 public:
  TWhenShown(QWidget* Window, std::function<void()> Action);
  bool Done() const { return FDone; }

 private:
  QTimer FTimer;
  bool FDone = false;
};

// Runs the next action each time the window is shown anew, one per showing.
class TOnEachShow : public QObject {
 public:
  TOnEachShow(QWidget* Window, QList<std::function<void()>> Actions);
  int Done() const { return FNext; }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  QTimer FTimer;
  QList<std::function<void()>> FActions;
  int FNext = 0;
  bool FShown = false;
};

// Runs an action on each modal window that opens (the window is handed
// over), until the watcher goes.
class TOnModal : public QObject {
 public:
  explicit TOnModal(std::function<void(QWidget*)> Action);
  int Count() const { return FCount; }

 private:
  QTimer FTimer;
  QWidget* FLast = nullptr;
  int FCount = 0;
};

class ToolsTest : public AppDbTest {
 protected:
  // Saves a picture of the window in the build folder.
  static bool Save(QWidget& Window, const QString& Name);
};
