#include "fmBedrijfStappen.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "uShellServices.h"

TsfmBedrijfStappen::TsfmBedrijfStappen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmBedrijfStappen1"));
  auto* layout = new QVBoxLayout(this);
  auto* box = new QGroupBox(QStringLiteral("Processtappen"), this);
  auto* boxLayout = new QVBoxLayout(box);
  auto* label = new QLabel(kNogNietBeschikbaar, box);
  label->setObjectName(QStringLiteral("lblNogNietBeschikbaar"));
  boxLayout->addWidget(label);
  boxLayout->addStretch(1);
  layout->addWidget(box);
  mnuRestartProdukt = new QAction(QStringLiteral("Herstart produkt"), this);
  mnuForceeraanvraag = new QAction(QStringLiteral("Forceer aanvraag"), this);
}

void TsfmBedrijfStappen::SetStartAanvraagEnabled(bool Value) {
  mnuRestartProdukt->setEnabled(Value);
  mnuForceeraanvraag->setEnabled(Value);
}
