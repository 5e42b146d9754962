/*
 * Runs a modal list from which the user picks one line. SetItems resets the dialog for a new
 * question, ShowModal runs it, and OKClick stores the pick before it ends the dialog, so the
 * result can be read after closing. FAllowCancel governs the other ways out: setVisible decides on
 * the close box, while reject and closeEvent refuse to close when it is false.
 */
#include "uKiesItem.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "uNotify.h"

namespace {
const QString DefaultCaption = QStringLiteral("Kies er \u00e9\u00e9n");
}

TfrmKiesItem::TfrmKiesItem(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmKiesItem"));
  setWindowTitle(DefaultCaption);
  resize(283, 458);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);

  lbxOverzicht = new QListWidget(this);
  lbxOverzicht->setObjectName(QStringLiteral("lbxOverzicht"));
  auto* panel = new QWidget(this);
  panel->setFixedHeight(36);
  btnOK = new QPushButton(QStringLiteral("&OK"), panel);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnOK->setAutoDefault(true);
  auto* buttons = new QHBoxLayout(panel);
  buttons->setContentsMargins(6, 4, 6, 4);
  buttons->addStretch();
  buttons->addWidget(btnOK);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(lbxOverzicht);
  layout->addWidget(panel);

  connect(btnOK, &QPushButton::clicked, this, &TfrmKiesItem::OKClick);
}

QStringList TfrmKiesItem::Items() const {
  QStringList items;
  for (int i = 0; i < lbxOverzicht->count(); ++i) items << lbxOverzicht->item(i)->text();
  return items;
}

void TfrmKiesItem::SetItems(const QStringList& items, const QVariantList& objects) {
  lbxOverzicht->clear();
  for (int i = 0; i < items.size(); ++i) {
    auto* item = new QListWidgetItem(items.at(i), lbxOverzicht);
    // Lines beyond the end of objects carry no data: with three items and two objects, picking the
    // third gives an invalid QVariant.
    if (i < objects.size()) item->setData(Qt::UserRole, objects.at(i));
  }
  setWindowTitle(DefaultCaption);
  FAllowCancel = false;
  // Clearing the old pick here means that a cancelled dialog reports index -1 instead of an
  // earlier answer.
  FPickedItemIndex = -1;
  FPickedItemString.clear();
  FPickedItemObject = QVariant();
}

void TfrmKiesItem::SetItemType(const QString& itemType) {
  setWindowTitle(itemType.isEmpty() ? DefaultCaption : QStringLiteral("Kies een ") + itemType);
}

int TfrmKiesItem::ShowModal() { return exec(); }

void TfrmKiesItem::reject() {
  // Esc arrives here too, so doing nothing keeps the dialog open.
  if (FAllowCancel) done(mrCancel);
}

void TfrmKiesItem::setVisible(bool visible) {
  if (visible && !isVisible() && isWindow()) {
    // The close box is there only when the form may be cancelled; the flags
    // are set while the window is still hidden.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (FAllowCancel) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // Changing the flags of a window hides it and may recreate it, so this is skipped when they
    // already match.
    if (windowFlags() != flags) setWindowFlags(flags);
  }
  QDialog::setVisible(visible);
}

void TfrmKiesItem::closeEvent(QCloseEvent* event) {
  // The window system can ask to close even without a close box. When closing is allowed,
  // QDialog::closeEvent calls reject(), which ends with mrCancel.
  if (!FAllowCancel) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TfrmKiesItem::OKClick() {
  const QList<QListWidgetItem*> selected = lbxOverzicht->selectedItems();
  if (selected.isEmpty()) {
    // With no line selected the caption is repeated as a message and the dialog stays open.
    ShowInformation(windowTitle());
    return;
  }
  // The list has Qt's default single selection, so the first selected item is the only one unless
  // a caller changes that mode.
  QListWidgetItem* item = selected.first();
  FPickedItemIndex = lbxOverzicht->row(item);
  FPickedItemString = item->text();
  FPickedItemObject = item->data(Qt::UserRole);
  done(mrOk);
}
