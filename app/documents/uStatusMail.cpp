/*
 * Shows a list of status mails as one edit line each inside a scroll area, and can open the mail
 * file that belongs to them. UpdateSbxStatusMailList must run before the dialog is shown: it
 * stores the file name and builds the lines. OK first runs the optional check ControleerRecht and
 * closes the dialog when that raises nothing.
 */
#include "uStatusMail.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "dmDataParent.h"
#include "fmEditStatusMail.h"
#include "uLog.h"
#include "uNotify.h"

TfrmStatusMail* frmStatusMail = nullptr;

TfrmStatusMail::TfrmStatusMail(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Status E-mail"));
  setModal(true);
  resize(460, 300);

  auto* headings = new QHBoxLayout;
  QFont bold = font();
  bold.setBold(true);
  for (const QString& text : {QStringLiteral("Geadresseerde"), QStringLiteral("Datum antwoord")}) {
    auto* heading = new QLabel(text, this);
    heading->setFont(bold);
    // The first heading takes all spare width, which pushes the date heading to the right edge.
    headings->addWidget(heading, text == QStringLiteral("Geadresseerde") ? 1 : 0);
  }

  sbxStatusMailList = new QScrollArea(this);
  sbxStatusMailList->setObjectName(QStringLiteral("sbxStatusMailList"));
  sbxStatusMailList->setWidgetResizable(true);
  FLinesHost = new QWidget;
  auto* linesLayout = new QVBoxLayout(FLinesHost);
  linesLayout->setContentsMargins(0, 0, 0, 0);
  linesLayout->setSpacing(0);
  // Alignment to the top keeps a few lines together instead of spreading them over the height.
  linesLayout->setAlignment(Qt::AlignTop);
  sbxStatusMailList->setWidget(FLinesHost);

  btnOpenEmail = new QPushButton(QStringLiteral("Open e-mail"), this);
  btnOpenEmail->setObjectName(QStringLiteral("btnOpenEmail"));
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnAnnuleren = new QPushButton(QStringLiteral("Annuleren"), this);
  btnAnnuleren->setObjectName(QStringLiteral("btnAnnuleren"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnOpenEmail);
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnAnnuleren);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(headings);
  layout->addWidget(sbxStatusMailList, 1);
  layout->addLayout(buttons);

  // An exception must not leave a slot and pass through Qt's event loop, so it is caught and
  // handed to the log's handler here.
  connect(btnOpenEmail, &QPushButton::clicked, this, [this] {
    try {
      btnOpenEmailClick();
    } catch (...) {
      GlobalLog->HandleException(std::current_exception());
    }
  });
  connect(btnOK, &QPushButton::clicked, this, [this] {
    try {
      // The check comes before done: when it raises, done is skipped and the dialog stays open
      // with the entered dates.
      if (ControleerRecht) ControleerRecht();
      done(mrOk);
    } catch (...) {
      GlobalLog->HandleException(std::current_exception());
    }
  });
  connect(btnAnnuleren, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TfrmStatusMail::UpdateSbxStatusMailList(int, const QString& FileName, TStatusMailList& StatusMailList) {
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("UpdateSbxStatusMailList filename %s"), {FileName});
  // The old lines are freed before new ones are made, otherwise Lines would return both sets.
  ClearSbxStatusMailList();
  FFileName = FileName;
  for (int i = 0; i < StatusMailList.Count(); ++i)
    TsfmEditStatusMail::Initialize(this, FLinesHost, StatusMailList.Objects(i))
        ->setObjectName(QStringLiteral("editStatusMail%1").arg(i));
}

// The widgets are deleted at once and not later through the event loop, so Lines is empty directly
// afterwards. Pointers obtained from it earlier are then invalid.
void TfrmStatusMail::ClearSbxStatusMailList() { qDeleteAll(Lines()); }

QList<TsfmEditStatusMail*> TfrmStatusMail::Lines() const {
  // The lines are not stored in a field but found as direct children of the host, so a line must
  // have FLinesHost as its parent to be counted.
  return FLinesHost->findChildren<TsfmEditStatusMail*>(QString(), Qt::FindDirectChildrenOnly);
}

void TfrmStatusMail::btnOpenEmailClick() { modDataParent->OpenDocument(FHuidigGebied, 0, FFileName); }
