#pragma once
// Helpers for driving the controls' dialogs in tests without blocking.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace controlstest {

// Runs Action on the modal dialog as soon as it is up (exec() is then
// running). Action must end the dialog; a dialog still open afterwards is
// reported and closed, so a failing test never hangs.
template <typename TDialog>
void WhenModal(std::function<void(TDialog*)> Action) {
  QTimer::singleShot(0, [Action] {
    auto* dialog = qobject_cast<TDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      WhenModal<TDialog>(Action);
      return;
    }
    QPointer<TDialog> guard(dialog);
    Action(dialog);
    if (guard && guard->isVisible()) {
      ADD_FAILURE() << "the dialog was left open";
      guard->done(QDialog::Rejected);
    }
  });
}

// Shows a top-level widget and waits until it is active, so focus moves.
bool ShowActive(QWidget* widget);

}  // namespace controlstest
