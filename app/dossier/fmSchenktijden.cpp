/*
 * Shows one weekday as a check box with a from and a to time. User clicks and SetChecked meet in
 * the same method, which keeps FChecked, the box and the enabled state of the times together.
 */
#include "fmSchenktijden.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

TsfmSchenktijden::TsfmSchenktijden(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmSchenktijden"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(2, 2, 2, 2);
  cbxDag = new QCheckBox(this);
  cbxDag->setObjectName(QStringLiteral("cbxDag"));
  cbxDag->setMinimumWidth(90);
  lblVan = new QLabel(QStringLiteral("van"), this);
  dtpVan = new TDagTijdEdit(this);
  dtpVan->setObjectName(QStringLiteral("dtpVan"));
  lblTot = new QLabel(QStringLiteral("tot"), this);
  dtpTot = new TDagTijdEdit(this);
  dtpTot->setObjectName(QStringLiteral("dtpTot"));
  row->addWidget(cbxDag);
  row->addWidget(lblVan);
  row->addWidget(dtpVan);
  row->addWidget(lblTot);
  row->addWidget(dtpTot);
  row->addStretch(1);
  // The clicked signal comes from the user only, so the setChecked call inside SetChecked does not
  // lead back here.
  connect(cbxDag, &QCheckBox::clicked, this, [this] { cbxDagClick(); });
  dtpVan->OnExit = [this] { dtpVanExit(); };
  SetChecked(false);
}

void TsfmSchenktijden::Initialize(bool HeeftInkijk) {
  dtpVan->setTime(QTime(0, 0));
  dtpTot->setTime(QTime(0, 0));
  QFont f = font();
  f.setBold(false);
  f.setItalic(false);
  f.setUnderline(false);
  setFont(f);
  dtpVan->setVisible(true);
  // Only stored: the times follow it at the next SetChecked, so call that afterwards.
  FInkijk = HeeftInkijk;
}

void TsfmSchenktijden::SetNummer(int Value) {
  FNummer = Value;
  // A number outside 1 to 7 is stored, but the previous caption stays.
  if (!DagNaam(Value).isEmpty()) cbxDag->setText(DagNaam(Value));
}

void TsfmSchenktijden::SetChecked(bool Value) {
  FChecked = Value;
  cbxDag->setChecked(Value);
  const bool enabled = Value && !FInkijk;
  for (QWidget* w : {static_cast<QWidget*>(lblVan), static_cast<QWidget*>(lblTot), static_cast<QWidget*>(dtpVan),
                     static_cast<QWidget*>(dtpTot)})
    w->setEnabled(enabled);
}

void TsfmSchenktijden::cbxDagClick() { SetChecked(cbxDag->isChecked()); }

void TsfmSchenktijden::dtpVanExit() {
  // An unreadable text becomes midnight instead of the time that stood there before.
  if (dtpVan->LeftUnreadable() || dtpVan->time() == QTime(0, 0)) dtpVan->setTime(QTime(0, 0));
}
