/*
 * Shows one TSendDoc in two edits and writes each keystroke straight into it, so there is no
 * separate step to store a line. The row is only pointed to, not owned: it has to stay alive while
 * the line can still be edited.
 */
#include "fmSturenDocument.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QSignalBlocker>

TsfmSturenDocument::TsfmSturenDocument(QWidget* parent) : QWidget(parent) {
  // A child widget does not paint its own background by default; without this SetColor would have
  // no visible effect.
  setAutoFillBackground(true);
  SetColor(Qt::white);
  auto* layout = new QGridLayout(this);
  txtAfdelingNaam = new QLineEdit(this);
  txtAfdelingNaam->setMaxLength(255);
  txtDocumentnaam = new QLineEdit(this);
  txtDocumentnaam->setMaxLength(255);
  layout->addWidget(new QLabel(QStringLiteral("Afdeling"), this), 0, 0);
  layout->addWidget(txtAfdelingNaam, 0, 1);
  layout->addWidget(new QLabel(QStringLiteral("Document"), this), 1, 0);
  layout->addWidget(txtDocumentnaam, 1, 1);
  connect(txtAfdelingNaam, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (FSendDoc) FSendDoc->AfdelingNaam = text;
  });
  connect(txtDocumentnaam, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (FSendDoc) FSendDoc->DocumentNaam = text;
  });
  // Focus events go to the edits, not to the widget around them, so the line watches both to
  // notice that it is entered.
  txtAfdelingNaam->installEventFilter(this);
  txtDocumentnaam->installEventFilter(this);
}

void TsfmSturenDocument::SetSendDoc(TSendDoc* Value) {
  FSendDoc = Value;
  // Filling the edits is not a change by the user; blocked, they do not write the texts back. A
  // null row empties both.
  const QSignalBlocker b1(txtAfdelingNaam), b2(txtDocumentnaam);
  txtAfdelingNaam->setText(Value ? Value->AfdelingNaam : QString());
  txtDocumentnaam->setText(Value ? Value->DocumentNaam : QString());
}

void TsfmSturenDocument::SetColor(const QColor& AColor) {
  QPalette p = palette();
  p.setColor(QPalette::Window, AColor);
  setPalette(p);
}

void TsfmSturenDocument::FrameEnter() {
  if (OnSelected) OnSelected(this);
}

bool TsfmSturenDocument::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) FrameEnter();
  return QWidget::eventFilter(watched, event);
}
