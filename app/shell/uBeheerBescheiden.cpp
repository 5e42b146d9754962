/*
 * Shows the rows of INSTBESCHDN in a list and writes each addition, change and removal to the
 * database at the moment its button is clicked. The savepoint in FGuard is set when the dialog
 * shows, before the list is filled, and ends in either cmdOkClick or cmdCancelClick. After each
 * edit FillList reads the table again, so the list shows what the database holds and not what was
 * typed. The button handlers are run through RunHandler.
 */
#include "uBeheerBescheiden.h"

#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "QvIntlist.h"
#include "dmDataParent.h"
#include "qvdblib.h"
#include "uCompat.h"
#include "uNotify.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

TfrmBeheerBescheiden* frmBeheerBescheiden = nullptr;

namespace {
// Each list line carries its id and explanation under these roles, so Selected can rebuild the
// whole document without another query.
constexpr int kIdRole = Qt::UserRole;
constexpr int kToelichtingRole = Qt::UserRole + 1;
}  // namespace

TfrmBeheerBescheiden::TfrmBeheerBescheiden(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmBeheerBescheiden"));
  setWindowTitle(QStringLiteral("Beheer bescheiden"));
  auto* layout = new QGridLayout(this);
  lbxBeheer = new QListWidget(this);
  cmdToevoegen = new QPushButton(QStringLiteral("Toevoegen"), this);
  cmdAanpassen = new QPushButton(QStringLiteral("Aanpassen"), this);
  cmdVerwijderen = new QPushButton(QStringLiteral("Verwijderen"), this);
  cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
  cmdCancel = new QPushButton(QStringLiteral("&Annuleren"), this);
  auto* side = new QVBoxLayout;
  side->addWidget(cmdToevoegen);
  side->addWidget(cmdAanpassen);
  side->addWidget(cmdVerwijderen);
  side->addStretch(1);
  layout->addWidget(lbxBeheer, 0, 0);
  layout->addLayout(side, 0, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(cmdOk);
  bottom->addWidget(cmdCancel);
  layout->addLayout(bottom, 1, 0, 1, 2);
  // With auto-default off, Enter in the list does not press one of the buttons by accident.
  for (QPushButton* b : {cmdToevoegen, cmdAanpassen, cmdVerwijderen, cmdOk, cmdCancel}) b->setAutoDefault(false);
  connect(lbxBeheer, &QListWidget::itemClicked, this, [this] { RunHandler([this] { lbxBeheerClick(); }); });
  connect(cmdToevoegen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdToevoegenClick(); }); });
  connect(cmdAanpassen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdAanpassenClick(); }); });
  connect(cmdVerwijderen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdVerwijderenClick(); }); });
  connect(cmdOk, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdOkClick(); }); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdCancelClick(); }); });
}

TfrmBeheerBescheiden::~TfrmBeheerBescheiden() = default;

void TfrmBeheerBescheiden::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show event comes from the window system, for instance when a minimised window is
  // restored. A new savepoint at that moment would replace the one that marks where the dialog
  // began.
  if (event->spontaneous()) return;
  // "&Annuleren" undoes what the dialog did from here, nothing before it.
  FGuard = std::make_unique<TSavepointGuard>(*ZavDatabase);
  RunHandler([this] { FillList(); });
}

// The dialog receives the address of the caller's object, and the callers read the new texts from
// that same object after a true. It therefore has to live until exec returns.
bool TfrmBeheerBescheiden::VraagBescheid(TBescheid& Bescheid) {
  if (OnVraagBescheid) return OnVraagBescheid(Bescheid);
  frmVraagBescheid->SetBescheid(&Bescheid);
  return frmVraagBescheid->exec() == mrOk;
}

void TfrmBeheerBescheiden::FillList() {
  lbxBeheer->clear();
  TDataSetPtr q = ZavDatabase->OpenQuery(
      QStringLiteral("SELECT INSTBESCHDNID, BESCHRIJVING, TOELICHTING FROM INSTBESCHDN ORDER BY BESCHRIJVING"));
  for (; !q->Eof(); q->Next()) {
    auto* line = new QListWidgetItem(FieldText(*q, QStringLiteral("BESCHRIJVING")), lbxBeheer);
    line->setData(kIdRole, FieldIntDef(*q, QStringLiteral("INSTBESCHDNID"), -1));
    line->setData(kToelichtingRole, FieldText(*q, QStringLiteral("TOELICHTING")));
  }
  // Clearing the list also dropped the selection, so the buttons have to be set again.
  lbxBeheerClick();
}

void TfrmBeheerBescheiden::lbxBeheerClick() {
  const bool selected = lbxBeheer->currentItem() != nullptr;
  cmdToevoegen->setEnabled(true);
  cmdAanpassen->setEnabled(selected);
  cmdVerwijderen->setEnabled(selected);
}

// The buttons that lead here are disabled without a current line; the exception covers a handler
// that is called directly.
TBescheid TfrmBeheerBescheiden::Selected() const {
  const QListWidgetItem* line = lbxBeheer->currentItem();
  if (!line) throw EAssertionFailed(QStringLiteral("geen bescheiden geselecteerd"));
  return TBescheid(line->data(kIdRole).toInt(), line->text(), line->data(kToelichtingRole).toString());
}

// The -1 only fills the id until the user has confirmed; the real one is fetched after that, so
// cancelling costs no number. Both inserts below need it.
void TfrmBeheerBescheiden::cmdToevoegenClick() {
  TBescheid bescheid(-1, QString(), QString());
  if (!VraagBescheid(bescheid)) return;
  TZavDatabase& db = *ZavDatabase;
  const int id = db.GetAnyID(QStringLiteral("GEN_INSTBESCHDNID"));
  db.ExecuteSQLStatement(Fmt(QStringLiteral("INSERT INTO INSTBESCHDN (INSTBESCHDNID, BESCHRIJVING, TOELICHTING) VALUES (%d, "
                                            "'%s', '%s')"),
                             id, SqlEscape(bescheid.Beschrijving(), 80), SqlEscape(bescheid.Toelichting(), 2048)));
  TIntegerList typen;
  db.GetIntegerList(QStringLiteral("select INSTBEDRIJFTYPEID from INSTBEDRIJFTYPE"), typen, false, true, -1);
  TIntegerList gebieden;
  modDataParent->GetGebieden(gebieden);
  // Links the new document to each combination of type and area, with VEREIST at 0. Three types
  // and two areas give six rows; if either list is empty, none are written.
  for (int type : typen)
    for (int gebied : gebieden)
      db.ExecuteSQLStatement(Fmt(QStringLiteral("INSERT INTO BESCHBEDRIJFTYPE( INSTBEDRIJFTYPENR, INSTBESCHDNNR, VEREIST, "
                                                "GEBIEDNR) VALUES (%d, %d, %d, %d)"),
                                 type, id, 0, gebied));
  FillList();
}

// The user edits a copy, so cancelling leaves the list line as it was. The id in the copy picks
// the row to update.
void TfrmBeheerBescheiden::cmdAanpassenClick() {
  TBescheid bescheid = Selected();
  if (!VraagBescheid(bescheid)) return;
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("UPDATE INSTBESCHDN SET BESCHRIJVING = '%s', TOELICHTING = '%s' WHERE INSTBESCHDNID = %d"),
          SqlEscape(bescheid.Beschrijving(), 80), SqlEscape(bescheid.Toelichting(), 2048), bescheid.BescheidID()));
  FillList();
}

void TfrmBeheerBescheiden::cmdVerwijderenClick() {
  const TBescheid bescheid = Selected();
  if (MessageDlg(Fmt(QStringLiteral("Weet u zeker dat u '%s' wilt verwijderen?"), bescheid.Beschrijving()), mtConfirmation,
                 MsgButtons({mbYes, mbNo})) != mrYes)
    return;
  TZavDatabase& db = *ZavDatabase;
  // The rows that refer to the document by INSTBESCHDNNR go first and the document itself last, so
  // no step leaves a reference to a removed row. This also deletes its rows in BESCHDN.
  db.ExecuteSQLStatement(Fmt(QStringLiteral("delete from BESCHBEDRIJFTYPE where INSTBESCHDNNR = %d"), bescheid.BescheidID()));
  db.ExecuteSQLStatement(Fmt(QStringLiteral("delete from BESCHDN where INSTBESCHDNNR = %d"), bescheid.BescheidID()));
  db.ExecuteSQLStatement(Fmt(QStringLiteral("delete from INSTBESCHDN where INSTBESCHDNID = %d"), bescheid.BescheidID()));
  FillList();
}

// Nothing is committed here; giving up the savepoint just leaves the changes in the surrounding
// transaction. FGuard is empty when the dialog was never shown.
void TfrmBeheerBescheiden::cmdOkClick() {
  if (FGuard) FGuard->Release();
  FGuard.reset();
  done(mrOk);
}

void TfrmBeheerBescheiden::cmdCancelClick() {
  if (FGuard) FGuard->Rollback();
  FGuard.reset();
  done(mrCancel);
}

// Qt calls this for Escape and for the window's close button, so both roll back as the cancel
// button does. The handler ends in done, which does not call reject again.
void TfrmBeheerBescheiden::reject() { RunHandler([this] { cmdCancelClick(); }); }
