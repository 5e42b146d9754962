/*
 * Acts on windows from 5 ms timers, so a test can step in while a modal call is still running its
 * event loop.
 */
#include "ToolsFixture.h"

#include <QApplication>
#include <QEvent>

TOnEachShow::TOnEachShow(QWidget* Window, QList<std::function<void()>> Actions) : FActions(std::move(Actions)) {
  Window->installEventFilter(this);
  FTimer.setInterval(5);
  QObject::connect(&FTimer, &QTimer::timeout, this, [this, Window] {
    if (!FShown || !Window->isVisible() || FNext >= FActions.size()) return;
    // Cleared first, since the action may itself cause the next showing.
    FShown = false;
    FActions[FNext++]();
  });
  FTimer.start();
}

bool TOnEachShow::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::Show) FShown = true;
  return QObject::eventFilter(Watched, Event);
}

TOnModal::TOnModal(std::function<void(QWidget*)> Action) {
  FTimer.setInterval(5);
  QObject::connect(&FTimer, &QTimer::timeout, this, [this, Action] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == FLast || !modal->isVisible()) return;
    // Set before the action, so later ticks skip this same window.
    FLast = modal;
    ++FCount;
    Action(modal);
  });
  FTimer.start();
}
