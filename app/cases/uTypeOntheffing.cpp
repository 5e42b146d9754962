/*
 * Maintains the table of exemption types on two stacked pages: index 0 shows the list, index 1 the
 * entry field. Adding and renaming set FTypeAanpassing and switch to the entry page; OK reads that
 * mode to choose between insert and update, refills the list and switches back. FOntheffingen
 * holds the id for the list row of the same index, so the two must be filled together. Handlers
 * that start or store a change call Controleer first; its exception ends the handler before
 * anything is written.
 */
#include "uTypeOntheffing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "qvdblib.h"
#include "uCompat.h"
#include "uNotify.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

namespace {

const QString kCaption = QStringLiteral("Type ontheffingen");

QPushButton* Knop(QWidget* parent, const QString& caption, const QString& name) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the description
  // field would then press one of them.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

TfrmTypeOntheffing::TfrmTypeOntheffing(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTypeOntheffing"));
  setWindowTitle(kCaption);
  pgcType = new QStackedWidget(this);

  auto* overzicht = new QWidget(pgcType);
  lbxTypen = new QListWidget(overzicht);
  lbxTypen->setObjectName(QStringLiteral("lbxTypen"));
  cmdToevoegen = Knop(overzicht, QStringLiteral("Toevoegen"), QStringLiteral("cmdToevoegen"));
  cmdAanpassen = Knop(overzicht, QStringLiteral("Aanpassen"), QStringLiteral("cmdAanpassen"));
  cmdVerwijderen = Knop(overzicht, QStringLiteral("Verwijderen"), QStringLiteral("cmdVerwijderen"));
  cmdSluiten = Knop(overzicht, QStringLiteral("Sluiten"), QStringLiteral("cmdSluiten"));
  auto* knoppen = new QVBoxLayout;
  for (QPushButton* b : {cmdToevoegen, cmdAanpassen, cmdVerwijderen}) knoppen->addWidget(b);
  knoppen->addStretch();
  knoppen->addWidget(cmdSluiten);
  auto* overzichtLayout = new QHBoxLayout(overzicht);
  overzichtLayout->addWidget(lbxTypen, 1);
  overzichtLayout->addLayout(knoppen);
  pgcType->addWidget(overzicht);

  auto* invoer = new QWidget(pgcType);
  txtBeschrijving = new QLineEdit(invoer);
  txtBeschrijving->setObjectName(QStringLiteral("txtBeschrijving"));
  // The same 40 that cmdOKClick passes to SqlEscape; change the two together.
  txtBeschrijving->setMaxLength(40);
  cmdOK = Knop(invoer, QStringLiteral("OK"), QStringLiteral("cmdOK"));
  cmdAnnuleren = Knop(invoer, QStringLiteral("Annuleren"), QStringLiteral("cmdAnnuleren"));
  auto* invoerLayout = new QVBoxLayout(invoer);
  invoerLayout->addWidget(new QLabel(QStringLiteral("Beschrijving"), invoer));
  invoerLayout->addWidget(txtBeschrijving);
  auto* okRij = new QHBoxLayout;
  okRij->addStretch();
  okRij->addWidget(cmdOK);
  okRij->addWidget(cmdAnnuleren);
  invoerLayout->addLayout(okRij);
  invoerLayout->addStretch();
  pgcType->addWidget(invoer);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pgcType);
  resize(360, 260);

  using Method = void (TfrmTypeOntheffing::*)();
  // One table of buttons and methods, so that each of these presses runs inside RunHandler, where
  // an exception from the handler ends up.
  const std::pair<QPushButton*, Method> handlers[] = {
      {cmdToevoegen, &TfrmTypeOntheffing::cmdToevoegenClick},
      {cmdAanpassen, &TfrmTypeOntheffing::cmdAanpassenClick},
      {cmdVerwijderen, &TfrmTypeOntheffing::cmdVerwijderenClick},
      {cmdOK, &TfrmTypeOntheffing::cmdOKClick},
      {cmdAnnuleren, &TfrmTypeOntheffing::cmdAnnulerenClick}};
  for (const auto& [button, method] : handlers)
    connect(button, &QPushButton::clicked, this, [this, method] { RunHandler([this, method] { (this->*method)(); }); });
  connect(cmdSluiten, &QPushButton::clicked, this, [this] { done(mrOk); });
  // Clearing the list also changes the current row, so the buttons follow a refill as well as a
  // click.
  connect(lbxTypen, &QListWidget::currentRowChanged, this, [this] { ZetKnoppen(); });
}

void TfrmTypeOntheffing::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Read at every showing, so types changed since the last time appear.
  RunHandler([this] { VulLijst(); });
}

void TfrmTypeOntheffing::VulLijst() {
  lbxTypen->clear();
  FOntheffingen.Clear();
  // The query has no order, so the rows come as the database gives them. Ids are matched to items
  // by position, not by sorting.
  TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("SELECT * FROM TYPEONTHEFFING"));
  for (; !q->Eof(); q->Next()) {
    lbxTypen->addItem(FieldText(*q, QStringLiteral("BESCHRIJVING")));
    FOntheffingen.Add(FieldIntDef(*q, QStringLiteral("TYPEONTHEFFINGID"), -1));
  }
  // Needed for an empty table too: no row change may have fired, and the buttons must still
  // reflect the right.
  ZetKnoppen();
}

void TfrmTypeOntheffing::Controleer() const {
  if (ControleerRecht) ControleerRecht();
}

bool TfrmTypeOntheffing::MagWijzigen() const {
  // Turns the refusal into a plain answer for the button states. The handlers call Controleer
  // itself, so there the user gets to see the refusal.
  try {
    Controleer();
  } catch (const Exception&) {
    return false;
  }
  return true;
}

void TfrmTypeOntheffing::ZetKnoppen() {
  // Asked again at each row change, so a right withdrawn while the dialog is open greys the
  // buttons at the next selection.
  const bool mag = MagWijzigen();
  const bool selectie = lbxTypen->currentRow() >= 0;
  cmdToevoegen->setEnabled(mag);
  cmdAanpassen->setEnabled(selectie && mag);
  cmdVerwijderen->setEnabled(selectie && mag);
}

void TfrmTypeOntheffing::cmdToevoegenClick() {
  Controleer();
  setWindowTitle(QStringLiteral("Type ontheffing toevoegen"));
  txtBeschrijving->clear();
  FTypeAanpassing = taInsert;
  pgcType->setCurrentIndex(1);
}

void TfrmTypeOntheffing::cmdAanpassenClick() {
  Controleer();
  const int row = lbxTypen->currentRow();
  if (row < 0) return;
  setWindowTitle(QStringLiteral("Type ontheffing aanpassen"));
  txtBeschrijving->setText(lbxTypen->item(row)->text());
  // The id is remembered now because OK writes by id and does not look at the list's row again.
  FOntheffingID = FOntheffingen[row];
  FTypeAanpassing = taEdit;
  pgcType->setCurrentIndex(1);
}

void TfrmTypeOntheffing::cmdAnnulerenClick() {
  setWindowTitle(kCaption);
  pgcType->setCurrentIndex(0);
}

void TfrmTypeOntheffing::cmdOKClick() {
  // The entry page may have been open for a while.
  Controleer();
  setWindowTitle(kCaption);
  const QString tekst = SqlEscape(txtBeschrijving->text(), 40);
  // FOntheffingID counts in edit mode alone; after an add it may still hold the id of an earlier
  // rename.
  if (FTypeAanpassing == taInsert)
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("INSERT INTO TYPEONTHEFFING (TYPEONTHEFFINGID, BESCHRIJVING, produkttypenr) VALUES (%s, '%s', 20)"),
            SqlNextIdExpr(QStringLiteral("GEN_TYPEONTHEFFINGID"), 1, dtInterbase), tekst));
  else
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("UPDATE TYPEONTHEFFING SET BESCHRIJVING = '%s' WHERE TYPEONTHEFFINGID=%d"), tekst,
            FOntheffingID));
  // Committed before the refill, and the page switches back last: when a statement fails, the
  // entry page stays open with the typed text.
  ZavDatabase->CommitRetaining();
  VulLijst();
  pgcType->setCurrentIndex(0);
}

void TfrmTypeOntheffing::cmdVerwijderenClick() {
  Controleer();
  const int row = lbxTypen->currentRow();
  if (row < 0) return;
  // Id and name are copied before anything refills the list, since VulLijst deletes the items and
  // renumbers the rows.
  const int id = FOntheffingen[row];
  const QString naam = lbxTypen->item(row)->text();
  // A type still in use is not deleted. With 3 exemptions of the type, the list is refilled and
  // the message names the type and the 3; with 0 the question follows.
  const int aantal = ZavDatabase->GetInteger(
      Fmt(QStringLiteral("SELECT COUNT(ONTHEFFINGID) FROM ONTHEFFING WHERE TYPEONTHEFFINGNR=%d"), id), 0);
  if (aantal > 0) {
    VulLijst();
    throw Exception(Fmt(QStringLiteral("U kunt het ontheffingstype '%s' niet verwijderen, er zijn nog %d van dat type "
                                       "ontheffingen in de database"),
                        naam, aantal));
  }
  // Committed now, as the type's add and edit are; opened from the
  // exemption dialog, all three join that dialog's unit: its OK keeps them,
  // its cancel undoes them.
  if (ConfirmYesNo(Fmt(QStringLiteral("Weet u zeker dat u het ontheffingstype '%s' wilt verwijderen?"), naam)))
    CommitAsOneUnit(*ZavDatabase, [this, id] {
      // Checked a second time, because the question may have stood open for a while after the
      // first check.
      Controleer();
      ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM TYPEONTHEFFING WHERE TYPEONTHEFFINGID=%d"), id));
    });
  // Also runs after a "no", which then just rereads the table.
  VulLijst();
}
