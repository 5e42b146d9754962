#pragma once
// Helpers for tests that drive modal dialogs, read lists and keep pictures
// of windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <functional>

#include "TestSupport.h"

// Runs Action on the modal dialog of type T as soon as it shows; a dialog
// Action leaves open fails the test and is closed.
template <typename T>
void WhenModal(std::function<void(T*)> Action) {
  QTimer::singleShot(0, [Action] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!dialog) {
      WhenModal<T>(Action);
      return;
    }
    QPointer<T> guard(dialog);
    Action(dialog);
    if (guard && guard->isVisible()) {
      ADD_FAILURE() << "the dialog was left open";
      static_cast<QDialog*>(guard.data())->done(0);
    }
  });
}

// Runs an action once, as soon as the window is shown (for modal dialogs
// the code under test opens).
class TWhenShown : public QObject {
 public:
  TWhenShown(QWidget* Window, std::function<void()> Action) {
    FTimer.setInterval(5);
    QObject::connect(&FTimer, &QTimer::timeout, this, [this, Window, Action] {
      if (!Window->isVisible()) return;
      FTimer.stop();
      FDone = true;
      Action();
    });
    FTimer.start();
  }
  bool Done() const { return FDone; }

 private:
  QTimer FTimer;
  bool FDone = false;
};

// Each top-level row of a list as its first Columns cells (-1: every
// column's) joined by "|".
inline QStringList TreeRows(const QTreeWidget* List, int Columns = -1) {
  const int count = Columns < 0 ? List->columnCount() : Columns;
  QStringList rows;
  for (int i = 0; i < List->topLevelItemCount(); ++i) {
    QStringList cells;
    for (int c = 0; c < count; ++c) cells << List->topLevelItem(i)->text(c);
    rows << cells.join(QLatin1Char('|'));
  }
  return rows;
}

// Saves a picture of the widget into the build folder.
inline bool SaveScreenshot(QWidget& Widget, const QString& Name) {
  const QImage image = Widget.grab().toImage();
  return !image.isNull() && image.save(testsupport::BuildDir() + QLatin1Char('/') + Name);
}
