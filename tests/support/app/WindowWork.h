#pragma once
// Lets the windows' pending work run: posted events, and every single-shot
// timer of a window (a list's rebuild, a resize, a restart, a close) until
// none is active. A window's repeating timers (sweeps, fades, polls) are not
// waited for. The bound only turns a window that never settles into a
// verdict instead of a hang; a busy machine makes the wait longer, never
// the verdict different. Without the test framework, for the benchmarks too.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace apptest {

inline bool WindowWorkPending() {
  for (QWidget* w : QApplication::topLevelWidgets())
    for (const QTimer* t : w->findChildren<QTimer*>())
      if (t->isSingleShot() && t->isActive()) return true;
  return false;
}

// Whether the windows settled within a minute.
inline bool RunWindowWork() {
  QElapsedTimer klok;
  klok.start();
  do {
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  } while (WindowWorkPending() && klok.elapsed() < 60000);
  const bool settled = !WindowWorkPending();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  return settled;
}

}  // namespace apptest
