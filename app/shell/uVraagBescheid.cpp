/*
 * Edits the texts of one TBescheid that belongs to the caller. SetBescheid must come before
 * showing: showEvent copies the object's texts into the fields, and OK copies them back and closes
 * with mrOk. Cancel leaves the object as it was. Nothing is written to the database here.
 */
#include "uVraagBescheid.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>

#include "uNotify.h"
#include "uShellServices.h"

TfrmVraagBescheid* frmVraagBescheid = nullptr;

namespace {
constexpr int kToelichtingLengte = 2048;
}

TfrmVraagBescheid::TfrmVraagBescheid(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmVraagBescheid"));
  setWindowTitle(QStringLiteral("Bescheid"));
  auto* form = new QFormLayout(this);
  txtNaam = new QLineEdit(this);
  txtNaam->setMaxLength(80);
  memToelichting = new QPlainTextEdit(this);
  memToelichting->setLineWrapMode(QPlainTextEdit::NoWrap);
  // QPlainTextEdit has no maximum length, so the text is cut after each change: 2050 characters
  // become the first 2048. The blocker keeps setPlainText from raising textChanged and entering
  // this handler again.
  connect(memToelichting, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = memToelichting->toPlainText();
    if (text.size() > kToelichtingLengte) {
      const QSignalBlocker blocker(memToelichting);
      memToelichting->setPlainText(text.left(kToelichtingLengte));
    }
  });
  form->addRow(QStringLiteral("Naam"), txtNaam);
  form->addRow(QStringLiteral("Toelichting"), memToelichting);
  auto* buttons = new QHBoxLayout;
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  form->addRow(buttons);
  connect(btnOK, &QPushButton::clicked, this, [this] { RunHandler([this] { btnOKClick(); }); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TfrmVraagBescheid::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show, such as a restore after minimising, would otherwise overwrite what the
  // user has typed.
  if (event->spontaneous() || !FBescheid) return;
  setWindowTitle(FBescheid->BescheidID() < 0 ? QStringLiteral("Nieuw bescheid") : QStringLiteral("Bescheid aanpassen"));
  txtNaam->setText(FBescheid->Beschrijving());
  memToelichting->clear();
  memToelichting->setPlainText(FBescheid->Toelichting());
}

void TfrmVraagBescheid::btnOKClick() {
  if (txtNaam->text().isEmpty()) {
    ShowError(QStringLiteral("Vul een naam in."));
    return;
  }
  if (FBescheid) {
    FBescheid->SetBeschrijving(txtNaam->text());
    FBescheid->SetToelichting(memToelichting->toPlainText());
  }
  done(mrOk);
}
