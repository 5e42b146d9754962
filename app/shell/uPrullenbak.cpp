/*
 * Shows the subjects in the static archive and lets the user view one, put it back or delete it
 * for good. VulLijst reads the rows from the database, and each action that changes something,
 * like a click on a column header, ends by calling it again, so the list follows the tables.
 * Buttons are enabled from the selection and the user's rights, but both changing actions check
 * the rights again before they write. The subject's id travels in a hidden last column, from which
 * the handlers read it back.
 */
#include "uPrullenbak.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QPushButton>
#include <QVBoxLayout>

#include "dmData.h"
#include "dmZAVIniFile.h"
#include "qvlib.h"
#include "uActieRechten.h"
#include "uInlog.h"
#include "uNotify.h"
#include "uShellServices.h"
#include "uSubjectListView.h"
#include "uSubjectStatischArchief.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"
#include "uZavUtilControls.h"
#include "uZoeken.h"

namespace {

// Subjects whose DELETED is not 0: archived ones and those nobody archived
// but that the work lists leave out all the same.
const QString kGearchiveerd = QStringLiteral("SELECT SUBJECTID FROM SUBJECT WHERE DELETED=1 or DELETED IS NULL");

}  // namespace

TfrmPrullenbak::TfrmPrullenbak(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("frmPrullenbak"));
  setWindowTitle(QStringLiteral("Statisch archief"));
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  lstvLijst = new TSubjectListView(this);
  lstvLijst->setObjectName(QStringLiteral("lstvLijst"));
  // The first column is the row's Caption, so SubItem(n) belongs to column n + 1: the id in column
  // 3 is SubItem(2). Its width of 0 hides it.
  lstvLijst->SetColumns({QStringLiteral("Naam"), QStringLiteral("Straat"), QStringLiteral("Plaats"), QStringLiteral("id")},
                        {150, 150, 150, 0});
  lstvLijst->SetSortType(TSubjectListView::stData);
  lstvLijst->OnCompare = [this](const TListRow& a, const TListRow& b) { return lstvLijstCompare(a, b); };
  lstvLijst->installEventFilter(this);
  layout->addWidget(lstvLijst, 1);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  buttons->addStretch(1);
  cmdTerugzetten = new QPushButton(QStringLiteral("&Terugzetten"), this);
  cmdVerwijderen = new QPushButton(QStringLiteral("&Verwijderen"), this);
  cmdSluiten = new QPushButton(QStringLiteral("&Sluiten"), this);
  for (QPushButton* button : {cmdTerugzetten, cmdVerwijderen, cmdSluiten}) {
    // In a dialog Qt makes push buttons react to Enter by default; without this, Enter in the list
    // could start putting back or deleting.
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  layout->addLayout(buttons);
  connect(cmdTerugzetten, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdTerugzettenClick(); }); });
  connect(cmdVerwijderen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdVerwijderClick(); }); });
  connect(cmdSluiten, &QPushButton::clicked, this, &QDialog::reject);
  connect(lstvLijst, &TSubjectListView::ColumnClick, this,
          [this](int column) { RunHandler([&] { lstvLijstColumnClick(column); }); });
  connect(lstvLijst, &TSubjectListView::ItemDoubleClicked, this, [this](int) { RunHandler([this] { lstvLijstDblClick(); }); });
  connect(lstvLijst->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { RunHandler([this] { UpdateButtons(); }); });
  resize(600, 400);
}

void TfrmPrullenbak::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RunHandler([this] { FormShow(); });
}

// Only watches the list's resize to divide the columns anew; the event is passed on, so the list
// still handles it itself.
bool TfrmPrullenbak::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lstvLijst && event->type() == QEvent::Resize) lstvLijstResize();
  return QDialog::eventFilter(watched, event);
}

void TfrmPrullenbak::FormShow() {
  // Set before filling, because the comparison reads it: each time the window is shown it starts
  // sorted by name.
  FOrderType = otNaam;
  VulLijst();
}

// The place isn't read from SUBJECT but from the company or person table, so both are first read
// into a hash by subject number, which saves a query per row. The company's place wins when both
// have one; a subject found in neither gets an empty place.
void TfrmPrullenbak::VulLijst() {
  QHash<int, QString> plaatsBedrijf;
  QHash<int, QString> plaatsPersoon;
  {
    TDataSetPtr bedrijven = ZavDatabase->OpenQuery(
        QStringLiteral("SELECT SUBJECTNR, PLAATS FROM BEDRIJF WHERE SUBJECTNR IN (") + kGearchiveerd + QLatin1Char(')'));
    for (; !bedrijven->Eof(); bedrijven->Next())
      plaatsBedrijf.insert(bedrijven->Fields(0).AsInteger(), bedrijven->Fields(1).AsString());
    TDataSetPtr personen = ZavDatabase->OpenQuery(
        QStringLiteral("SELECT SUBJECTNR, PLAATS FROM SUBPERSOON WHERE SUBJECTNR IN (") + kGearchiveerd + QLatin1Char(')'));
    for (; !personen->Eof(); personen->Next())
      plaatsPersoon.insert(personen->Fields(0).AsInteger(), personen->Fields(1).AsString());
  }
  std::vector<TListRow> rows;
  TDataSetPtr subjecten =
      ZavDatabase->OpenQuery(QStringLiteral("SELECT * FROM SUBJECT WHERE DELETED=1 or DELETED IS NULL"));
  for (; !subjecten->Eof(); subjecten->Next()) {
    const int id = subjecten->FieldByName(QStringLiteral("SUBJECTID")).AsInteger();
    TListRow row;
    row.Caption = subjecten->FieldByName(QStringLiteral("NAAM")).AsString();
    const QString plaats = plaatsBedrijf.contains(id) ? plaatsBedrijf.value(id) : plaatsPersoon.value(id);
    row.SubItems = {subjecten->FieldByName(QStringLiteral("STRAAT")).AsString(), plaats, QString::number(id)};
    rows.push_back(std::move(row));
  }
  lstvLijst->SetRows(std::move(rows));
  UpdateButtons();
}

// Points into the list's own rows, or is nullptr without a selection. VulLijst replaces those
// rows, so callers must be done with the pointer before they call it.
const TListRow* TfrmPrullenbak::SelectedRow() const {
  const int selected = lstvLijst->Selected();
  return selected >= 0 ? &lstvLijst->Item(selected) : nullptr;
}

// A view-only user may never delete. Others may when they are administrator or when the setting is
// exactly "nee"; any other value keeps deleting to administrators.
bool TfrmPrullenbak::MagVerwijderen() const {
  return !frmInlog->IsInkijk() &&
         (frmInlog->IsAdmin() ||
          TmodZavIniFile::InstellingByName(QStringLiteral("alleen_vegen_adm"), 1) == QLatin1String("nee"));
}

void TfrmPrullenbak::UpdateButtons() {
  const bool selectie = SelectedRow() != nullptr;
  cmdVerwijderen->setEnabled(selectie && MagVerwijderen());
  cmdTerugzetten->setEnabled(selectie && !frmInlog->IsInkijk());
}

void TfrmPrullenbak::lstvLijstColumnClick(int Column) {
  // The hidden id column sorts nothing.
  FOrderType = TOrderType(Column);
  VulLijst();
}

int TfrmPrullenbak::lstvLijstCompare(const TListRow& Item1, const TListRow& Item2) const {
  switch (int(FOrderType)) {
    case otNaam: return QString::compare(Item1.Caption, Item2.Caption, Qt::CaseInsensitive);
    case otStraat: return QString::compare(Item1.SubItem(0), Item2.SubItem(0), Qt::CaseInsensitive);
    case otPlaats: return QString::compare(Item1.SubItem(1), Item2.SubItem(1), Qt::CaseInsensitive);
    default: return 0;
  }
}

// Shares the width over the three visible columns. A list 604 wide with a frame of 2 gives 600 / 3
// - 1 = 199 each, 597 together, so they stay just within the list.
void TfrmPrullenbak::lstvLijstResize() {
  // The list's client width; its viewport follows only after this event.
  const int width = (lstvLijst->width() - 2 * lstvLijst->frameWidth()) / 3 - 1;
  for (int column = 0; column < 3; ++column) lstvLijst->SetColumnWidth(column, width);
}

void TfrmPrullenbak::lstvLijstDblClick() {
  const TListRow* row = SelectedRow();
  if (!row) return;
  TfrmSubjectStatischArchief subject(this);
  subject.SubjectID = StrToIntOrMinusOne(row->SubItem(2));
  PlaceAtMouse(&subject);
  // Initialize and Finalize form a pair around the modal run. Finalize is also called when exec
  // raises, after which the exception goes on to the handler's caller.
  subject.Initialize();
  try {
    subject.exec();
  } catch (...) {
    subject.Finalize();
    throw;
  }
  subject.Finalize();
}

void TfrmPrullenbak::cmdTerugzettenClick() {
  const TListRow* row = SelectedRow();
  if (!row) return;
  if (!ConfirmYesNo(Fmt(QStringLiteral("Weet u zeker dat u het subject %s wilt terugzetten?"), row->Caption))) return;
  // Made view-only on another workstation since the login, the user puts
  // nothing back.
  try {
    // Checked after the question, which may have stood open for a while. A refusal refreshes the
    // buttons and leaves before the update, so nothing is written.
    ControleerNietInkijk();
  } catch (...) {
    UpdateButtons();
    throw;
  }
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("UPDATE SUBJECT SET DELETED=0 WHERE SUBJECTID=%d"), StrToIntOrMinusOne(row->SubItem(2))));
  // Committed before the list is read again; with DELETED at 0 the subject no longer meets the
  // list's condition and disappears from it.
  ZavDatabase->CommitRetaining();
  VulLijst();
}

void TfrmPrullenbak::cmdVerwijderClick() {
  const TListRow* row = SelectedRow();
  // The button is disabled without a selection, so arriving here without a row is treated as a
  // programming error, not as something to ignore.
  if (!row) throw EAssertionFailed(QStringLiteral("No item selected?"));
  // The right may have been withdrawn on another workstation since the
  // selection enabled the button, or while the question was open.
  const auto controleer = [this] {
    // The user's row as it is now: demoted or made view-only elsewhere, the
    // user is refused.
    try {
      ControleerNietInkijk();
      ControleerAlleenAdm(QStringLiteral("alleen_vegen_adm"), 1, TAlleenAdm::TenzijNee);
    } catch (...) {
      UpdateButtons();
      throw;
    }
  };
  controleer();
  const int subject = StrToIntOrMinusOne(row->SubItem(2));
  // A result of -1 means there is no such record. A subject without a company must at least be a
  // person; otherwise the handler stops before asking anything.
  const bool isBedrijf = modDataParent->GetBedrijfIDFromSubjectID(subject) != -1;
  if (!isBedrijf && modDataParent->GetSubPersoonIDFromSubjectID(subject) == -1)
    throw EAssertionFailed(QStringLiteral("Geen bedrijf of persoon gevonden?"));
  if (!ConfirmYesNo(Fmt(QStringLiteral("Weet u zeker dat u het subject '%s' wilt verwijderen?"), row->Caption))) return;
  controleer();
  // The second argument tells whether the subject is a person, which follows from the company
  // lookup above.
  TfrmZoeken::DeleteSubject(subject, !isBedrijf);
  VulLijst();
}
