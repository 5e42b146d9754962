/*
 * Builds the controls of a single permit condition and passes values between them and the caller,
 * with the controls themselves as the storage for the texts and check boxes. The constructor
 * routes the events of its four inputs through eventFilter, which calls FrameEnter when one gets
 * the focus. FrameEnter tells the owner through OnSelect and then colours the description, so the
 * owner can move the selection from one frame to another.
 */
#include "fmVoorwaarden.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TsfmVoorwaarden::TsfmVoorwaarden(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  auto* left = new QWidget(this);
  auto* l = new QVBoxLayout(left);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(new QLabel(QStringLiteral("Voorschrift"), left));
  txtBeschrijving = new QLineEdit(left);
  txtBeschrijving->setMaxLength(255);
  l->addWidget(txtBeschrijving);
  chkOptie = new QCheckBox(QStringLiteral("Optie"), left);
  chkAlsTerras = new QCheckBox(QStringLiteral("Als terras"), left);
  l->addWidget(chkOptie);
  l->addWidget(chkAlsTerras);
  l->addStretch(1);
  layout->addWidget(left);
  memVoorwaarde = new QPlainTextEdit(this);
  memVoorwaarde->setFixedHeight(90);
  layout->addWidget(memVoorwaarde, 1);
  for (QWidget* w : std::initializer_list<QWidget*>{txtBeschrijving, chkOptie, chkAlsTerras, memVoorwaarde})
    w->installEventFilter(this);
  SetSelected(false);
}

QString TsfmVoorwaarden::Beschrijving() const { return txtBeschrijving->text(); }
void TsfmVoorwaarden::SetBeschrijving(const QString& Value) { txtBeschrijving->setText(Value); }
bool TsfmVoorwaarden::IsOptie() const { return chkOptie->isChecked(); }
void TsfmVoorwaarden::SetIsOptie(bool Value) { chkOptie->setChecked(Value); }
bool TsfmVoorwaarden::IsTerras() const { return chkAlsTerras->isChecked(); }
void TsfmVoorwaarden::SetIsTerras(bool Value) { chkAlsTerras->setChecked(Value); }
QString TsfmVoorwaarden::Voorwaarde() const { return memVoorwaarde->toPlainText(); }
void TsfmVoorwaarden::SetVoorwaarde(const QString& Value) { memVoorwaarde->setPlainText(Value); }

void TsfmVoorwaarden::SetProduktTypeNr(int Value) {
  FProduktTypeNr = Value;
  chkAlsTerras->setVisible(Value == 3 || Value == 23 || Value == 27);
}

// Changes a copy of the palette and hands it back, so the other colours of the field stay as they
// were.
void TsfmVoorwaarden::SetSelected(bool Selected) {
  QPalette p = txtBeschrijving->palette();
  p.setColor(QPalette::Base, Selected ? QColor(192, 220, 192) : QColor(Qt::white));
  txtBeschrijving->setPalette(p);
}

// OnSelect runs before the colouring, so a handler that resets every frame to white still leaves
// this one marked.
void TsfmVoorwaarden::FrameEnter() {
  if (OnSelect) OnSelect(this);
  SetSelected(true);
}

bool TsfmVoorwaarden::eventFilter(QObject* watched, QEvent* event) {
  // The event is passed on afterwards, so the control still receives its focus.
  if (event->type() == QEvent::FocusIn) FrameEnter();
  return QWidget::eventFilter(watched, event);
}
