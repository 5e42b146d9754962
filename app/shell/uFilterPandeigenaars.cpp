/*
 * Turns a search text and four tick boxes into one SQL condition, with an "or" between the fields.
 * The result is rebuilt only by cmdOKClick; cancelling leaves the condition of the previous OK in
 * place, while the text box itself may have changed.
 */
#include "uFilterPandeigenaars.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "qvdblib.h"
#include "uCompat.h"
#include "uNotify.h"
#include "uShellServices.h"

TfrmFilterPandeigenaars* frmFilterPandeigenaars = nullptr;

TfrmFilterPandeigenaars::TfrmFilterPandeigenaars(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFilterPandeigenaars"));
  setWindowTitle(QStringLiteral("Filter pandeigenaars"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Filter / zoekterm:"), this));
  txtFilter = new QLineEdit(this);
  layout->addWidget(txtFilter);
  layout->addWidget(new QLabel(QStringLiteral("Vind pandeigenaars waarbij deze tekst voorkomt in:"), this));
  chkNaam = new QCheckBox(QStringLiteral("naam pandeigenaar"), this);
  chkNaam->setChecked(true);
  chkContactpersoon = new QCheckBox(QStringLiteral("naam contactpersoon"), this);
  chkContactpersoon->setChecked(true);
  chkStraatnaam = new QCheckBox(QStringLiteral("straatnaam"), this);
  chkStraatnaam->setChecked(true);
  chkPlaats = new QCheckBox(QStringLiteral("plaats"), this);
  for (QCheckBox* c : {chkNaam, chkContactpersoon, chkStraatnaam, chkPlaats}) layout->addWidget(c);
  auto* knoppen = new QHBoxLayout;
  knoppen->addStretch(1);
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setDefault(true);
  cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  knoppen->addWidget(cmdOK);
  knoppen->addWidget(cmdCancel);
  layout->addLayout(knoppen);
  connect(cmdOK, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdOKClick(); }); });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmFilterPandeigenaars::Zoekterm() const { return txtFilter->text(); }

void TfrmFilterPandeigenaars::cmdOKClick() {
  FFilter.clear();
  const QString tekst = txtFilter->text();
  if (!tekst.isEmpty()) {
    // The doubled percent signs come out single: "jan" gives lower('%jan%'). Lowering both sides
    // makes the match independent of case.
    const QString t = Fmt(QStringLiteral("lower('%%%s%%')"), SqlEscape(tekst));
    // Each ticked field leaves " or" at the end, ready for the next one. The trim takes away the
    // leading space that arises when no earlier field was ticked.
    if (chkNaam->isChecked()) FFilter = Fmt(QStringLiteral("lower(naam) like %s or"), t).trimmed();
    if (chkContactpersoon->isChecked())
      FFilter = Fmt(QStringLiteral("%s lower(contactpersoon) like %s or"), FFilter, t).trimmed();
    if (chkStraatnaam->isChecked())
      FFilter = Fmt(QStringLiteral("%s lower(straatnaam) like %s or"), FFilter, t).trimmed();
    if (chkPlaats->isChecked()) FFilter = Fmt(QStringLiteral("%s lower(plaats) like %s or"), FFilter, t).trimmed();
    // Removes the last " or", which is three characters. With no box ticked the text is empty and
    // chop does nothing.
    FFilter.chop(3);
  }
  // False for an empty search text and also when no field is ticked; the dialog still closes with
  // mrOk.
  FFilterSet = !FFilter.isEmpty();
  done(mrOk);
}
