/*
 * Edits one extra-info item as a check box with an optional text field, writing each change
 * straight into the item, so there is no separate save step here. The frame keeps only a pointer,
 * so the item must outlive it or be replaced through SetInfoNameObject.
 */
#include "fmEditExtraInfo.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>

namespace {
// The check box's width beside an edit.
constexpr int kNaamBreedte = 166;
}  // namespace

TsfmEditExtraInfo::TsfmEditExtraInfo(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(2, 1, 2, 1);
  chkNaam = new QCheckBox(this);
  chkNaam->setObjectName(QStringLiteral("chkNaam"));
  txtExtraText = new QLineEdit(this);
  txtExtraText->setObjectName(QStringLiteral("txtExtraText"));
  txtExtraText->setMaxLength(255);
  row->addWidget(chkNaam);
  row->addWidget(txtExtraText, 1);
  // Unlike toggled, clicked isn't emitted by setChecked, so loading an item doesn't run this
  // handler.
  connect(chkNaam, &QCheckBox::clicked, this, [this] { chkNaamClick(); });
  connect(txtExtraText, &QLineEdit::textChanged, this, [this] { txtExtraTextChange(); });
}

TsfmEditExtraInfo* TsfmEditExtraInfo::Initialize(QObject* Owner, QWidget* Parent, TInfoNameObject* Item) {
  auto* frame = new TsfmEditExtraInfo(Parent);
  // The parent frees the item frames (the list frame clears them); they
  // stack in its layout in creation order.
  Q_UNUSED(Owner);
  if (Parent && Parent->layout()) Parent->layout()->addWidget(frame);
  frame->SetInfoNameObject(Item);
  // A child added to a parent that is already visible stays hidden until it is shown.
  frame->show();
  return frame;
}

void TsfmEditExtraInfo::SetInfoNameObject(TInfoNameObject* Value) {
  // Set before the controls, because setText can emit textChanged, and its handler must then write
  // to the new item, not the previous one. With null the controls keep their contents and later
  // edits are stored nowhere.
  FInfoNameObject = Value;
  if (!Value) return;
  chkNaam->setChecked(Value->Checked);
  chkNaam->setText(Value->AName);
  txtExtraText->setText(Value->Text);
  txtExtraText->setVisible(Value->HasText);
  if (Value->HasText) {
    chkNaam->setFixedWidth(kNaamBreedte);
  } else {
    // Undoes both limits that setFixedWidth sets, so a name without a text field can use the row's
    // width.
    chkNaam->setMinimumWidth(0);
    chkNaam->setMaximumWidth(QWIDGETSIZE_MAX);
  }
}

void TsfmEditExtraInfo::chkNaamClick() {
  if (FInfoNameObject) FInfoNameObject->Checked = chkNaam->isChecked();
}

void TsfmEditExtraInfo::txtExtraTextChange() {
  if (FInfoNameObject) FInfoNameObject->Text = txtExtraText->text();
}
