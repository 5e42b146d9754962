#pragma once
// Helpers for tests that drive modal dialogs and keep pictures of windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QTimer>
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

// Saves a picture of the widget into the build folder.
inline bool SaveScreenshot(QWidget& Widget, const QString& Name) {
  const QImage image = Widget.grab().toImage();
  return !image.isNull() && image.save(testsupport::BuildDir() + QLatin1Char('/') + Name);
}
