/*
 * Shows a top-level widget, asks for activation and waits until it is active.
 */
#include "ControlsTestSupport.h"

#include <QTest>

namespace controlstest {

bool ShowActive(QWidget* widget) {
  widget->show();
  widget->activateWindow();
  return QTest::qWaitForWindowActive(widget);
}

}  // namespace controlstest
