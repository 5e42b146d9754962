/*
 * Lets the user add, rename and delete subject kinds in a list and writes the result to the
 * database on OK. Each line carries its database key under Qt::UserRole, with 0 for a line not
 * stored yet. FormShow loads the lines and resets the state of the showing; the button handlers
 * change just the list, FVerwijderd and FGewijzigd. cmdOKClick turns these into SQL under one
 * savepoint. A double-click on the button strip runs a separate clean-up that works on the tables,
 * not on the list.
 */
#include "uSubjectSoort.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "uActieRechten.h"
#include "uCompat.h"
#include "uDataSet.h"
#include "uExceptions.h"
#include "uInlog.h"
#include "uNotify.h"
#include "uQvSelectFromList.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uStringObjectList.h"
#include "uZavDatabase.h"
#include "uZavUtilControls.h"

namespace {

// Passed to SqlEscape for each kind name cmdOKClick writes, so subjectsoort and subject get the
// same text.
constexpr int kNaamLengte = 40;

int Key(const QListWidgetItem* item) { return item->data(Qt::UserRole).toInt(); }

}  // namespace

TfrmSubjectSoort::TfrmSubjectSoort(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSubjectSoort"));
  setWindowTitle(QStringLiteral("Beheer van subject soorten"));
  auto* layout = new QVBoxLayout(this);
  lbxList = new QListWidget(this);
  lbxList->setObjectName(QStringLiteral("lbxList"));
  layout->addWidget(lbxList, 1);
  pnlControl = new QWidget(this);
  auto* buttons = new QHBoxLayout(pnlControl);
  cmdToevoegen = new QPushButton(QStringLiteral("&Toevoegen"), pnlControl);
  cmdVerwijderen = new QPushButton(QStringLiteral("&Verwijderen"), pnlControl);
  cmdAanpassen = new QPushButton(QStringLiteral("&Aanpassen"), pnlControl);
  cmdOK = new QPushButton(QStringLiteral("&OK"), pnlControl);
  cmdOK->setDefault(true);
  cmdAnnuleren = new QPushButton(QStringLiteral("&Annuleren"), pnlControl);
  for (QPushButton* b : {cmdToevoegen, cmdVerwijderen, cmdAanpassen}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdAnnuleren);
  layout->addWidget(pnlControl);
  pnlControl->installEventFilter(this);
  connect(lbxList, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  connect(cmdToevoegen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdToevoegenClick(); }); });
  connect(cmdAanpassen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdAanpassenClick(); }); });
  connect(cmdVerwijderen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdVerwijderenClick(); }); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdOKClick(); }); });
  connect(cmdAnnuleren, &QPushButton::clicked, this, &QDialog::reject);
  // A replaceable function, so cmdOKClick doesn't depend on this dialog. The index starts at -1,
  // so a choice that sets nothing is skipped there.
  KiesVervanger = [this](const QStringList& items, const QString& caption, int& index) {
    TQvSelectFromList lijst(this);
    lijst.setWindowTitle(caption);
    lijst.SetItems(items);
    PlaceAtMouse(&lijst);
    QString gekozen;
    index = -1;
    return lijst.Select(index, gekozen, true);
  };
  resize(360, 360);
}

void TfrmSubjectSoort::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RunHandler([this] { FormShow(); });
}

bool TfrmSubjectSoort::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pnlControl && event->type() == QEvent::MouseButtonDblClick) {
    RunHandler([this] { pnlControlDblClick(); });
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmSubjectSoort::FormShow() {
  FSelectedSubjectSoort.clear();
  FVerwijderd.clear();
  FGewijzigd = false;
  lbxList->clear();
  TStringObjectList soorten;
  modDataParent->GetSubjectSoortList(soorten);
  for (const auto& soort : soorten) {
    auto* item = new QListWidgetItem(soort.Text, lbxList);
    item->setData(Qt::UserRole, soort.Object.toInt());
  }
  // Called directly because currentRowChanged stays silent when the list had no current row and
  // still has none.
  UpdateButtons();
}

void TfrmSubjectSoort::UpdateButtons() {
  const bool toevoegen = MagBeherenNu(TBeheer::SubjectSoorten);
  cmdToevoegen->setEnabled(toevoegen);
  const bool selected = lbxList->currentRow() >= 0;
  cmdVerwijderen->setEnabled(selected && toevoegen);
  cmdAanpassen->setEnabled(selected && toevoegen);
}

void TfrmSubjectSoort::ControleerBeheer() {
  ::ControleerBeheer(TBeheer::SubjectSoorten);
}

// Except is the row being renamed, or -1 for a new name, which matches no row and so compares
// against the whole list.
void TfrmSubjectSoort::CheckUniek(const QString& Naam, int Except) const {
  for (int i = 0; i < lbxList->count(); ++i)
    if (i != Except && lbxList->item(i)->text().compare(Naam, Qt::CaseInsensitive) == 0)
      throw Exception(QStringLiteral("Sorry, deze naam bestaat al"));
}

void TfrmSubjectSoort::cmdToevoegenClick() {
  QString naam;
  if (!InputQuery(QStringLiteral("Nieuwe soort"), QStringLiteral("Soort"), naam)) return;
  CheckUniek(naam, -1);
  if (naam.isEmpty()) return;
  auto* item = new QListWidgetItem(naam, lbxList);
  // Key 0 makes cmdOKClick insert this line and draw a real key for it.
  item->setData(Qt::UserRole, 0);
  FGewijzigd = true;
  UpdateButtons();
}

void TfrmSubjectSoort::cmdAanpassenClick() {
  const int row = lbxList->currentRow();
  if (row < 0) return;
  QString naam = lbxList->item(row)->text();
  if (!InputQuery(QStringLiteral("Aanpassen soort"), QStringLiteral("Soort"), naam)) return;
  // The row itself is left out, so a change of case alone is possible: "bv" to "BV" passes here,
  // and the case-sensitive comparison below sees it as a change.
  CheckUniek(naam, row);
  if (naam.isEmpty() || naam == lbxList->item(row)->text()) return;
  lbxList->item(row)->setText(naam);
  FGewijzigd = true;
}

void TfrmSubjectSoort::cmdVerwijderenClick() {
  const int row = lbxList->currentRow();
  if (row < 0) return;
  // takeItem hands the item over to the caller, so its name and key are copied into FVerwijderd
  // before it is deleted here.
  QListWidgetItem* item = lbxList->takeItem(row);
  FVerwijderd.append({item->text(), Key(item)});
  delete item;
  FGewijzigd = true;
  UpdateButtons();
}

void TfrmSubjectSoort::cmdOKClick() {
  TFbBaseDatabase& db = *ZavDatabase;
  const QListWidgetItem* selected = lbxList->currentItem();
  const QString selectedName = selected ? selected->text() : QString();
  // Without changes the right to manage kinds isn't checked, so the dialog also serves to pick a
  // kind.
  if (FGewijzigd) ControleerBeheer();
  {
    TSavepointGuard guard(db);
    // Runs parallel to the list: position i holds the key of line i, whether just drawn or already
    // stored. The new keys stay out of the lines until the savepoint is released.
    QList<int> nieuweKeys;
    for (int i = 0; i < lbxList->count(); ++i) {
      const QListWidgetItem* item = lbxList->item(i);
      int key = Key(item);
      if (key == 0) {
        key = db.GetAnyID(QStringLiteral("GEN_SUBJECTSOORTID"));
        db.ExecuteSQLStatement(Fmt(QStringLiteral("insert into subjectsoort (subjectsoortid, beschrijving) values (%d, '%s')"),
                                   key, SqlEscape(item->text(), kNaamLengte)));
      }
      nieuweKeys.append(key);
    }
    QStringList namen;
    for (int i = 0; i < lbxList->count(); ++i) namen << lbxList->item(i)->text();
    for (const auto& [oud, oudKey] : FVerwijderd) {
      int index = -1;
      // Cancelling, or an index outside the names, skips this kind: its row and its subjects stay
      // as they are, and the loop goes on with the next one.
      if (KiesVervanger(namen, QStringLiteral("Vervang '") + oud + QStringLiteral("' voor"), index) != mrOk || index < 0 ||
          index >= namen.size())
        continue;
      const QString& nieuw = namen.at(index);
      if (!ConfirmYesNo(Fmt(QStringLiteral("De oude exploitatievorm '%s' wordt vervangen voor '%s'"), oud, nieuw))) {
        ShowInformation(QStringLiteral("Er wordt niets verwijderd."));
        continue;
      }
      // Withdrawn while the question was open: nothing of it is written.
      ControleerBeheer();
      const QString naam = SqlEscape(nieuw, kNaamLengte);
      // The index chosen from the names also selects the key. With keys 4, 9 and 15, choosing the
      // second name gives index 1 and key 9, even if that kind was inserted a moment ago.
      const int nieuwKey = nieuweKeys.at(index);
      // Subjects hold a kind twice, in the org_ columns and in the plain ones, each with name and
      // number. Both pairs move to the new kind before the old row is deleted, so neither is left
      // pointing at it.
      db.ExecuteSQLStatement(Fmt(QStringLiteral("update subject set org_subjectsoort = '%s', org_subjectsoortnr = %d where "
                                                "org_subjectsoortnr = %d"),
                                 naam, nieuwKey, oudKey));
      db.ExecuteSQLStatement(Fmt(QStringLiteral("update subject set subjectsoort = '%s', subjectsoortnr = %d where "
                                                "subjectsoortnr = %d"),
                                 naam, nieuwKey, oudKey));
      db.ExecuteSQLStatement(Fmt(QStringLiteral("delete from subjectsoort where subjectsoortid = %d"), oudKey));
    }
    // Rewrites the name of every line, not just the renamed ones, as no record is kept of which
    // lines changed. Subjects are found by key, so a rename reaches them whatever name they held.
    for (int i = 0; i < lbxList->count(); ++i) {
      const QString naam = SqlEscape(lbxList->item(i)->text(), kNaamLengte);
      const int key = nieuweKeys.at(i);
      db.ExecuteSQLStatement(
          Fmt(QStringLiteral("update subjectsoort set beschrijving = '%s' where subjectsoortid = %d"), naam, key));
      db.ExecuteSQLStatement(
          Fmt(QStringLiteral("update subject set org_subjectsoort = '%s' where org_subjectsoortnr = %d"), naam, key));
      db.ExecuteSQLStatement(
          Fmt(QStringLiteral("update subject set subjectsoort = '%s' where subjectsoortnr = %d"), naam, key));
    }
    guard.Release();
    // Done only after Release: if a statement throws, the new lines still have key 0 and the next
    // OK inserts them again instead of updating rows that were undone.
    for (int i = 0; i < lbxList->count(); ++i) lbxList->item(i)->setData(Qt::UserRole, nieuweKeys.at(i));
  }
  FVerwijderd.clear();
  FSelectedSubjectSoort = selectedName;
  done(mrOk);
}

void TfrmSubjectSoort::pnlControlDblClick() {
  if (!ConfirmYesNo(QStringLiteral("Weet u zeker dat u de subjectsoorten wilt opruimen?"))) return;
  ControleerBeheer();
  TFbBaseDatabase& db = *ZavDatabase;
  // The statements are collected first and run after the query's scope has ended, so the tables
  // aren't changed while they are being read.
  QStringList statements;
  {
    TDataSetPtr q = db.OpenQuery(QStringLiteral("SELECT DISTINCT(BESCHRIJVING) FROM SUBJECTSOORT"));
    for (; !q->Eof(); q->Next()) {
      const QString beschrijving = SqlEscape(q->Fields(0).AsString());
      const int key = db.GetAnyID(QStringLiteral("GEN_SUBJECTSOORTID"));
      // The order matters: the update finds the old keys through rows that the delete then
      // removes. If "BV" exists as 3 and 7 and the new key is 12, row 12 is inserted, subjects
      // with 3 or 7 get 12, and rows 3 and 7 are deleted.
      statements << Fmt(QStringLiteral("insert into subjectsoort(subjectsoortid, beschrijving) values (%d, '%s')"), key,
                        beschrijving)
                 << Fmt(QStringLiteral("UPDATE SUBJECT SET SUBJECTSOORTNR = %d WHERE SUBJECTSOORTNR IN (SELECT "
                                       "SUBJECTSOORTID FROM SUBJECTSOORT WHERE BESCHRIJVING = '%s' and BESCHRIJVING IS "
                                       "NOT NULL)"),
                        key, beschrijving)
                 << Fmt(QStringLiteral("DELETE FROM SUBJECTSOORT WHERE BESCHRIJVING = '%s' AND SUBJECTSOORTID <> %d"),
                        beschrijving, key);
    }
  }
  // Said done, it is kept: the tidying joins the unit the screen runs in,
  // which its OK keeps.
  CommitAsOneUnit(db, [&] {
    for (const QString& statement : statements) db.ExecuteSQLStatement(statement);
  });
  ShowInformation(QStringLiteral("Gedaan"));
  done(mrOk);
}
