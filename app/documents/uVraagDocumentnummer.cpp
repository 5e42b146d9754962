/*
 * Asks for one whole number in a dialog that closes with OK only when the text parses; a refused
 * entry turns the remark red.
 */
#include "uVraagDocumentnummer.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmVraagDocumentnummer::TfrmVraagDocumentnummer(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Documentnummer"));
  setWindowFlag(Qt::Tool);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Geef het documentnummer:"), this));
  txtDocumentNummer = new QLineEdit(this);
  txtDocumentNummer->setMaxLength(30);
  layout->addWidget(txtDocumentNummer);
  lblOpmerking = new QLabel(QStringLiteral("Alleen een nummer wordt geaccepteerd."), this);
  layout->addWidget(lblOpmerking);
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, &TfrmVraagDocumentnummer::btnOKClick);
  layout->addWidget(btnOK);
}

void TfrmVraagDocumentnummer::showEvent(QShowEvent* event) {
  // Undoes the previous round, since the same dialog can be shown again.
  txtDocumentNummer->clear();
  lblOpmerking->setStyleSheet(QString());
  QDialog::showEvent(event);
}

void TfrmVraagDocumentnummer::btnOKClick() {
  bool ok = false;
  // Blanks around the number are allowed: " 42 " gives 42, while an empty field, "12a" or a value
  // beyond int fails.
  const int nummer = txtDocumentNummer->text().trimmed().toInt(&ok);
  if (!ok) {
    lblOpmerking->setStyleSheet(QStringLiteral("color: red;"));
    return;
  }
  FDocumentnummer = nummer;
  accept();
}
