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
#include "DialogTestHelpers.h"
#include "LetterRecorder.h"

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

using ToolsTest = AppDbTest;
