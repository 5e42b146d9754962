/*
 * Lets someone choose a user from the table GEBRUIKER. The rows are read again whenever the window
 * is shown, and the number of the current row is kept when it closes. The grid is emptied at
 * closing, so the choice must be read through GebruikerID and not from the grid.
 */
#include "uSelecteerGebruiker.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "qvdblib.h"
#include "uZavDatabase.h"

TfrmSelecteerGebruiker::TfrmSelecteerGebruiker(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Selecteer de gebruiker"));
  setWindowFlag(Qt::Tool);
  auto* layout = new QVBoxLayout(this);
  auto* panel = new QWidget(this);
  panel->setStyleSheet(QStringLiteral("background: white;"));
  auto* panelLayout = new QVBoxLayout(panel);
  lblBericht1 = new QLabel(QStringLiteral("Er is geen gebruiker gelecteerd!"), panel);
  lblBericht1->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  lblBericht2 = new QLabel(QStringLiteral("Selecteer een gebruiker en druk op OK"), panel);
  panelLayout->addWidget(lblBericht1);
  panelLayout->addWidget(lblBericht2);
  layout->addWidget(panel);
  dbgGebruikers = new QTableWidget(this);
  dbgGebruikers->setColumnCount(2);
  dbgGebruikers->setHorizontalHeaderLabels({QStringLiteral("NAAM"), QStringLiteral("INLOGNAAM")});
  dbgGebruikers->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgGebruikers->setSelectionMode(QAbstractItemView::SingleSelection);
  dbgGebruikers->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbgGebruikers->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(dbgGebruikers);
  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(btnOK);
  resize(420, 320);
}

void TfrmSelecteerGebruiker::showEvent(QShowEvent* event) {
  // Old rows go first, because the loop below appends and a second showing would otherwise list
  // users twice.
  dbgGebruikers->setRowCount(0);
  TDataSetPtr ds = ZavDatabase->OpenTable(QStringLiteral("GEBRUIKER"));
  for (; !ds->Eof(); ds->Next()) {
    const int row = dbgGebruikers->rowCount();
    dbgGebruikers->insertRow(row);
    auto* naam = new QTableWidgetItem(FieldText(*ds, QStringLiteral("NAAM")));
    const TField& id = ds->FieldByName(QStringLiteral("GEBRUIKERID"));
    // The user number travels invisibly with the name cell; done reads it back from column 0. A
    // NULL number is stored as -1, the same value as no choice.
    naam->setData(Qt::UserRole, id.IsNull() ? -1 : id.AsInteger());
    dbgGebruikers->setItem(row, 0, naam);
    dbgGebruikers->setItem(row, 1, new QTableWidgetItem(FieldText(*ds, QStringLiteral("INLOGNAAM"))));
  }
  // The first row is selected beforehand, so closing the window without a click yields that user.
  if (dbgGebruikers->rowCount() > 0) dbgGebruikers->selectRow(0);
  QDialog::showEvent(event);
}

// Accepting, rejecting and closing the dialog all end in done, which makes this the one place to
// record the choice. The result code does not affect it, so a caller that cares about cancelling
// must look at the code itself.
void TfrmSelecteerGebruiker::done(int result) {
  const int row = dbgGebruikers->currentRow();
  QTableWidgetItem* item = row >= 0 ? dbgGebruikers->item(row, 0) : nullptr;
  FGebruikerID = item ? item->data(Qt::UserRole).toInt() : -1;
  // Emptying the grid must follow the reading above, since it removes the current row and its
  // item.
  dbgGebruikers->setRowCount(0);
  QDialog::done(result);
}
