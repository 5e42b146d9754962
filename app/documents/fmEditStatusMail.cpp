/*
 * Holds the status mails of one process and lets the user edit one reply date per frame.
 * Initialize builds a frame, places it in the parent's layout and calls Fill, which shows the
 * object and keeps a pointer to it. An accepted date is written straight into that object, so the
 * list that owns it must outlive the frame.
 */
#include "fmEditStatusMail.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>

namespace {

// The field's lowest date stands for "no reply yet" and shows empty.
const QDate kNoDate(1899, 12, 30);

}  // namespace

TStatusMailObject* TStatusMailList::Add(const QString& Key, std::unique_ptr<TStatusMailObject> Object) {
  if (!Object) Object = std::make_unique<TStatusMailObject>();
  FItems.emplace_back(Key, std::move(Object));
  return FItems.back().second.get();
}

int TStatusMailList::IndexOf(const QString& Key) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].first == Key) return int(i);
  return -1;
}

TsfmEditStatusMail::TsfmEditStatusMail(QWidget* parent) : QFrame(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  lblSentTo = new QLabel(this);
  lblSentTo->setObjectName(QStringLiteral("lblSentTo"));
  txtDateReply = new QDateEdit(this);
  txtDateReply->setObjectName(QStringLiteral("txtDateReply"));
  txtDateReply->setCalendarPopup(true);
  txtDateReply->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  txtDateReply->setMinimumDate(kNoDate);
  txtDateReply->setSpecialValueText(QStringLiteral(" "));
  txtDateReply->setDate(kNoDate);
  layout->addWidget(lblSentTo, 1);
  layout->addWidget(txtDateReply);
  connect(txtDateReply, &QDateEdit::dateChanged, this, &TsfmEditStatusMail::txtDateReplyAcceptDate);
}

TsfmEditStatusMail* TsfmEditStatusMail::Initialize(QWidget* AOwner, QWidget* AParent,
                                                   TStatusMailObject* AStatusMailObject) {
  // AParent becomes the Qt parent and so deletes the frame; AOwner takes that role just when
  // AParent is null.
  auto* frame = new TsfmEditStatusMail(AParent ? AParent : AOwner);
  frame->setMinimumWidth(300);
  if (AParent && AParent->layout()) AParent->layout()->addWidget(frame);
  frame->Fill(AStatusMailObject);
  return frame;
}

void TsfmEditStatusMail::Fill(TStatusMailObject* AStatusMail) {
  FStatusMailObject = AStatusMail;
  // setDate emits dateChanged. Unblocked, merely showing an object would run
  // txtDateReplyAcceptDate and write the shown date back into it.
  const QSignalBlocker block(txtDateReply);
  lblSentTo->setText(AStatusMail ? AStatusMail->Name : QString());
  const TDateTime reply = AStatusMail ? AStatusMail->DateReply : 0;
  txtDateReply->setDate(reply == 0 ? kNoDate : DateTimeToQDate(reply));
}

void TsfmEditStatusMail::txtDateReplyAcceptDate(const QDate& ADate) {
  if (!FStatusMailObject) return;
  // The lowest date maps back to 0, the reverse of Fill, so an emptied field means no reply again.
  FStatusMailObject->DateReply = ADate == kNoDate ? 0 : QDateToDateTime(ADate);
}
