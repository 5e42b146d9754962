/*
 * Wraps an information frame and an OK button in a dialog and, at every show event, hands the
 * frame the table name and id last stored by the caller, so both must be set before the window is
 * shown.
 */
#include "uAPVInfo.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "fmAPVInfo.h"
#include "uNotify.h"
#include "uShellServices.h"

TfrmAPVInfo* frmAPVInfo = nullptr;

TfrmAPVInfo::TfrmAPVInfo(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAPVInfo"));
  setWindowFlags(windowFlags() | Qt::Tool);
  setSizeGripEnabled(true);
  sfmAPVInfo1 = new TsfmAPVInfo(this);
  pnlKnoppen = new QWidget(this);
  pnlKnoppen->setObjectName(QStringLiteral("pnlKnoppen"));
  cmdOK = new QPushButton(QStringLiteral("&OK"), pnlKnoppen);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  auto* knoppen = new QHBoxLayout(pnlKnoppen);
  knoppen->addStretch(1);
  knoppen->addWidget(cmdOK);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(sfmAPVInfo1, 1);
  layout->addWidget(pnlKnoppen);
  resize(520, 360);
  connect(cmdOK, &QPushButton::clicked, this, [this] { done(mrOk); });
}

void TfrmAPVInfo::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred on its owner.
  if (parentWidget()) move(parentWidget()->window()->frameGeometry().center() - rect().center());
  RunHandler([this] { FormShow(); });
}

void TfrmAPVInfo::FormShow() {
  sfmAPVInfo1->SetRelevantIDS(FRelevantID);
  // The id and the table name go in before FillFields, which takes no arguments and so depends on
  // what the frame already holds.
  sfmAPVInfo1->TableName = FTableName;
  sfmAPVInfo1->FillFields();
}
