/*
 * Shows the users as a tick list for one subject and writes the ticks back as one unit. SubjectID
 * must be set before showing, because each show rebuilds the list and AddGebruiker asks for each
 * user whether he takes part in that subject. The items carry the user ids, so cmdOKClick works
 * from the list alone. Cancel writes nothing.
 */
#include "uWijzigInterneBetrokkenen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "dmData.h"
#include "uActieRechten.h"
#include "uDataSet.h"
#include "uNotify.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

TfrmWijzigInterneBetrokkenen* frmWijzigInterneBetrokkenen = nullptr;

TfrmWijzigInterneBetrokkenen::TfrmWijzigInterneBetrokkenen(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmWijzigInterneBetrokkenen"));
  setWindowTitle(QStringLiteral("Wijzig interne betrokkenen"));
  auto* layout = new QVBoxLayout(this);
  lblVinkAan = new QLabel(QStringLiteral("Vink ze aan"), this);
  clbxInterneBetrokkenen = new QListWidget(this);
  clbxInterneBetrokkenen->setObjectName(QStringLiteral("clbxInterneBetrokkenen"));
  layout->addWidget(lblVinkAan);
  layout->addWidget(clbxInterneBetrokkenen, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setDefault(true);
  cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  layout->addLayout(buttons);
  connect(cmdOK, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdOKClick(); }); });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(300, 400);
}

void TfrmWijzigInterneBetrokkenen::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RunHandler([this] { FormShow(); });
}

void TfrmWijzigInterneBetrokkenen::FormShow() {
  // The dialog object is used again for other subjects, so the items of the previous show have to
  // go first.
  clbxInterneBetrokkenen->clear();
  TDataSetPtr gebruikers =
      ZavDatabase->OpenQuery(QStringLiteral("select gebruikerid, naam from gebruiker order by naam"));
  for (; !gebruikers->Eof(); gebruikers->Next())
    AddGebruiker(gebruikers->FieldByName(QStringLiteral("GEBRUIKERID")).AsInteger(),
                 gebruikers->FieldByName(QStringLiteral("NAAM")).AsString());
}

void TfrmWijzigInterneBetrokkenen::AddGebruiker(int GebruikerID, const QString& Naam) {
  auto* item = new QListWidgetItem(Naam, clbxInterneBetrokkenen);
  // The id is kept with the item because the name shown need not identify one user.
  item->setData(Qt::UserRole, GebruikerID);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  // Unticked is set explicitly too, since Qt draws a check box only for an item that has a check
  // state.
  item->setCheckState(modDataParent->IsInterneBetrokkene(GebruikerID, SubjectID) ? Qt::Checked : Qt::Unchecked);
}

void TfrmWijzigInterneBetrokkenen::cmdOKClick() {
  // Made view-only while the dialog was open, the user writes nothing.
  ControleerNietInkijk();
  // All participants are written, or none.
  CommitAsOneUnit(*ZavDatabase, [this] {
    for (int i = 0; i < clbxInterneBetrokkenen->count(); ++i) {
      const QListWidgetItem* item = clbxInterneBetrokkenen->item(i);
      // No earlier state is kept to compare with, so each item is passed on whether or not its
      // tick changed.
      modDataParent->UpdateInterneBetrokkene(item->checkState() == Qt::Checked, item->data(Qt::UserRole).toInt(),
                                             SubjectID);
    }
  });
  // Reached only when the whole unit succeeded; after an exception the dialog is not closed and
  // the ticks remain.
  done(mrOk);
}
