/*
 * Runs a modal pick list and hands back the chosen line. The constructor wires the ways to finish
 * (the two buttons, a double click, and the keys and mouse releases caught by the event filter) to
 * done() with mrOk or mrCancel. Select prepares the widgets, blocks in exec() and reads the list's
 * selection afterwards, so lines and message must be set before it is called. The form keeps its
 * lines and its single-click setting between calls and can be shown again.
 */
#include "uQvSelectFromList.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "uNotify.h"

TQvSelectFromList::TQvSelectFromList(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("QvSelectFromList"));
  setWindowTitle(QStringLiteral("Select"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  resize(306, 256);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);

  memCaption = new QPlainTextEdit(this);
  memCaption->setObjectName(QStringLiteral("memCaption"));
  memCaption->setFixedHeight(49);
  memCaption->setReadOnly(true);
  // Without focus the message cannot take the keyboard away from the list, whose key presses the
  // event filter waits for.
  memCaption->setFocusPolicy(Qt::NoFocus);
  memCaption->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette cream = memCaption->palette();
  cream.setColor(QPalette::Base, QColor(255, 251, 240));
  memCaption->setPalette(cream);

  lbxList = new QListWidget(this);
  lbxList->setObjectName(QStringLiteral("lbxList"));
  lbxList->setFrameShape(QFrame::NoFrame);
  lbxList->installEventFilter(this);
  // Two filters are needed: key presses arrive at the list itself, mouse releases at its viewport.
  lbxList->viewport()->installEventFilter(this);
  connect(lbxList, &QListWidget::itemDoubleClicked, this, [this] { done(mrOk); });

  pnlControl = new QWidget(this);
  pnlControl->setObjectName(QStringLiteral("pnlControl"));
  pnlControl->setFixedHeight(35);
  btnOK = new QPushButton(QStringLiteral("&OK"), pnlControl);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), pnlControl);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  auto* buttons = new QHBoxLayout(pnlControl);
  buttons->setContentsMargins(6, 4, 6, 4);
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(memCaption);
  // The stretch gives the list the extra height when the window grows; the message and the bar
  // have fixed heights.
  layout->addWidget(lbxList, 1);
  layout->addWidget(pnlControl);
}

QStringList TQvSelectFromList::Items() const {
  QStringList items;
  for (int i = 0; i < lbxList->count(); ++i) items << lbxList->item(i)->text();
  return items;
}

void TQvSelectFromList::SetItems(const QStringList& items) {
  lbxList->clear();
  lbxList->addItems(items);
}

QString TQvSelectFromList::MessageText() const { return memCaption->toPlainText(); }
void TQvSelectFromList::SetMessageText(const QString& text) { memCaption->setPlainText(text); }

int TQvSelectFromList::Select(int& ItemIndex, QString& SelectedItem, bool WithControlBar) {
  memCaption->setVisible(!MessageText().trimmed().isEmpty());
  pnlControl->setVisible(WithControlBar);
  // This outlasts the call: a later Select without the bar still needs a double click or Enter
  // unless SetSingleClick(true) is called first.
  if (WithControlBar) FSingleClick = false;

  lbxList->clearSelection();
  if (ItemIndex >= 0 && ItemIndex < lbxList->count()) lbxList->setCurrentRow(ItemIndex);
  // With 3 lines and ItemIndex 7 the range check above selects nothing, so row 0 is taken. An
  // empty list stays without a selection.
  if (lbxList->selectedItems().isEmpty() && lbxList->count() > 0) lbxList->setCurrentRow(0);
  lbxList->setFocus();

  // Escape and closing the window give Cancel, as the Cancel button does.
  const int result = exec() == mrOk ? int(mrOk) : int(mrCancel);

  ItemIndex = -1;
  SelectedItem.clear();
  if (result == mrOk) {
    const QList<QListWidgetItem*> selected = lbxList->selectedItems();
    // OK on an empty list still returns mrOk, with ItemIndex -1, so a caller has to check the
    // index before using it.
    ItemIndex = selected.isEmpty() ? -1 : lbxList->row(selected.first());
    if (ItemIndex >= 0) SelectedItem = lbxList->item(ItemIndex)->text();
  }
  return result;
}

// Ends the dialog from the list's own events. A handled key returns true and goes no further,
// while a mouse release is passed on even after done(), so the list can finish its own mouse
// handling.
bool TQvSelectFromList::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lbxList && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
      done(mrCancel);
      return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      done(mrOk);
      return true;
    }
  } else if (watched == lbxList->viewport() && event->type() == QEvent::MouseButtonRelease &&
             FSingleClick) {
    // The list selects on the press, so the line under the mouse is picked.
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Dragging off the list before letting go picks nothing, which leaves a way out of a started
    // click.
    if (lbxList->viewport()->rect().contains(mouse->position().toPoint())) done(mrOk);
  }
  return QDialog::eventFilter(watched, event);
}
