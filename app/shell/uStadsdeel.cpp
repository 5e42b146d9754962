/*
 * Maintains the city districts and the references other tables hold to them. The dialog reads the
 * table in FormShow and then works on the list alone: adding, changing and deleting put SQL
 * statements in FSQLList, and cmdOKClick runs that queue in order, while Cancel empties it.
 * FNaamCode holds "name=code" for each line of the list, at the same index as its row, so both
 * must change together. StadsdelenOpruimen stands apart from the queue: it merges the districts
 * that share a code and writes that directly.
 */
#include "uStadsdeel.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "qvdblib.h"
#include "uActieRechten.h"
#include "uCompat.h"
#include "uDataSet.h"
#include "uExceptions.h"
#include "uLog.h"
#include "uNotify.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

namespace {

constexpr int kNaamLengte = 50;
constexpr int kCodeLengte = 3;

// The key comes from the generator expression inside the statement, and its number is not handed
// back to the dialog. A line added here therefore keeps ID 0 until the table is read again.
QString InsertStatement(const QString& Naam, const QString& Code) {
  return Fmt(QStringLiteral("INSERT INTO STADSDEEL(STADSDEELID, NAAM, CODE) VALUES (%s, '%s', '%s')"),
             SqlNextIdExpr(QStringLiteral("GEN_STADSDEELID"), 1, dtInterbase), SqlEscape(Naam, kNaamLengte),
             SqlEscape(Code, kCodeLengte));
}

// Throws instead of using the assert macro, so the check also works in a build where NDEBUG is
// set, and the click that failed it stops there.
void ZavAssert(bool Condition, const QString& Message) {
  if (!Condition) throw EAssertionFailed(Message);
}

// The queued insert of a line added in this showing.
constexpr int kInsertRole = Qt::UserRole + 1;

}  // namespace

// Gives every code one new district and moves the references to it. With code N on districts 3 and
// 7 and new key 12: 12 is inserted with the name of 3, rows pointing at 3 or 7 are set to 12, and
// 3 and 7 are deleted. Returns false only when the user says No; a failure leaves by exception.
bool StadsdelenOpruimen() {
  if (!ConfirmYesNo(QStringLiteral("Weet u zeker dat u de stadsdelen wilt opruimen?"))) return false;
  ControleerStadsdeelBeheer();
  TFbBaseDatabase& db = *ZavDatabase;
  // Collected while the query is being read and run only after its block has closed it, so the
  // table does not change under the open cursor.
  QStringList statements;
  {
    TDataSetPtr codes = db.OpenQuery(QStringLiteral("SELECT DISTINCT(CODE) FROM STADSDEEL"));
    for (; !codes->Eof(); codes->Next()) {
      // Districts without a code have nothing in common.
      if (codes->Fields(0).IsNull() || codes->Fields(0).AsString().isEmpty()) continue;
      const QString code = SqlEscape(codes->Fields(0).AsString());
      const int key = db.GetAnyID(QStringLiteral("GEN_STADSDEELID"));
      // Sorted by ID, so the oldest number supplies the name that the merged district keeps.
      const QString naam =
          db.GetText(Fmt(QStringLiteral("select naam from stadsdeel where code = '%s' order by stadsdeelid"), code));
      if (naam.isEmpty()) continue;
      // The order within a code matters: the new district must exist before rows point at it, and
      // the old ones may go only when nothing points at them any more.
      statements << Fmt(QStringLiteral("insert into stadsdeel(stadsdeelid, naam, code) values (%d, '%s', '%s')"), key,
                        SqlEscape(naam), code);
      for (const char* tabel : {"SUBJECT", "INSTANTIESD", "EVENEMENTLOC"})
        statements << Fmt(QStringLiteral("UPDATE %s SET STADSDEELNR = %d WHERE STADSDEELNR IN (SELECT STADSDEELID FROM "
                                         "STADSDEEL WHERE CODE = '%s' and CODE IS NOT NULL)"),
                          QString::fromLatin1(tabel), key, code);
      // The new district carries the same code, so it has to be left out by its key or it would be
      // deleted along with the old ones.
      statements << Fmt(QStringLiteral("DELETE FROM STADSDEEL WHERE CODE = '%s' AND STADSDEELID <> %d"), code, key);
    }
  }
  // Said done, it is kept: committed here, or, started inside a screen's
  // unit (the owners register in the company dialog), with that unit.
  CommitAsOneUnit(db, [&] {
    for (const QString& statement : statements) db.ExecuteSQLStatement(statement);
  });
  // Reached only when the statements ran without an exception, so the message is not shown for a
  // failed tidying.
  ShowInformation(QStringLiteral("Gedaan"));
  return true;
}

// The one check of the right to manage districts, shared by the tidying and by OK. It gives no
// result to test: a refusal has to come as an exception to stop the caller.
void ControleerStadsdeelBeheer() {
  ControleerBeheer(TBeheer::Stadsdelen);
}

// Builds two pages in one stack, the list and the edit form; the click handlers switch between
// them, so no second dialog is needed.
TfrmStadsdeel::TfrmStadsdeel(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmStadsdeel"));
  setWindowTitle(QStringLiteral("Stadsdeel"));
  auto* layout = new QVBoxLayout(this);
  pgcStadsdeel = new QStackedWidget(this);
  layout->addWidget(pgcStadsdeel);

  tsLijst = new QWidget(pgcStadsdeel);
  auto* lijst = new QVBoxLayout(tsLijst);
  lbxOverzicht = new QListWidget(tsLijst);
  lbxOverzicht->setObjectName(QStringLiteral("lbxOverzicht"));
  lijst->addWidget(lbxOverzicht, 1);
  pnlControl = new QWidget(tsLijst);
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
  lijst->addWidget(pnlControl);
  pgcStadsdeel->addWidget(tsLijst);

  tsEdit = new QWidget(pgcStadsdeel);
  auto* edit = new QVBoxLayout(tsEdit);
  auto* groep = new QGroupBox(QStringLiteral("Stadsdeel wijzigen"), tsEdit);
  auto* form = new QFormLayout(groep);
  txtStadsdeel = new QLineEdit(groep);
  txtStadsdeelCode = new QLineEdit(groep);
  form->addRow(QStringLiteral("Stadsdeel"), txtStadsdeel);
  form->addRow(QStringLiteral("Code"), txtStadsdeelCode);
  edit->addWidget(groep);
  edit->addStretch(1);
  auto* editButtons = new QHBoxLayout;
  editButtons->addStretch(1);
  cmdEditOK = new QPushButton(QStringLiteral("&OK"), tsEdit);
  cmdEditAnnuleren = new QPushButton(QStringLiteral("&Annuleren"), tsEdit);
  editButtons->addWidget(cmdEditOK);
  editButtons->addWidget(cmdEditAnnuleren);
  edit->addLayout(editButtons);
  pgcStadsdeel->addWidget(tsEdit);

  // A plain QWidget has no double-click signal, so the button panel is watched through
  // eventFilter, which starts the tidying.
  pnlControl->installEventFilter(this);
  connect(lbxOverzicht, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  // A double click on a line does the same as OK: it runs the queue and returns that line as the
  // choice.
  connect(lbxOverzicht, &QListWidget::itemDoubleClicked, this, [this] { RunHandler([this] { cmdOKClick(); }); });
  connect(txtStadsdeel, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(cmdToevoegen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdToevoegenClick(); }); });
  connect(cmdAanpassen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdAanpassenClick(); }); });
  connect(cmdVerwijderen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdVerwijderenClick(); }); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdOKClick(); }); });
  connect(cmdAnnuleren, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdAnnulerenClick(); }); });
  connect(cmdEditOK, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdEditOKClick(); }); });
  connect(cmdEditAnnuleren, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdEditAnnulerenClick(); }); });
  resize(380, 320);
}

void TfrmStadsdeel::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RunHandler([this] { FormShow(); });
}

bool TfrmStadsdeel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pnlControl && event->type() == QEvent::MouseButtonDblClick) {
    RunHandler([this] { pnlControlDblClick(); });
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Gives "Noord (N) " for name Noord and code N, with a space at the end, and just "Noord" without
// a code.
QString TfrmStadsdeel::LineText(const QString& Naam, const QString& Code) {
  return Code.isEmpty() ? Naam : Naam + QStringLiteral(" (") + Code + QStringLiteral(") ");
}

// Adds to the list and to FNaamCode in one go, which keeps row and index equal. The ID goes with
// the item itself; 0 marks a line that is not in the table yet.
void TfrmStadsdeel::AddLine(int ID, const QString& Naam, const QString& Code) {
  auto* item = new QListWidgetItem(LineText(Naam, Code), lbxOverzicht);
  item->setData(Qt::UserRole, ID);
  FNaamCode.append(Naam + QLatin1Char('=') + Code);
}

// Everything left from an earlier showing is cleared before the table is read: a queue that stayed
// behind would otherwise run at the next OK.
void TfrmStadsdeel::FormShow() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("Opening frmStadsdeel"));
  pgcStadsdeel->setCurrentWidget(tsLijst);
  FSQLList.clear();
  FVerwijderd.clear();
  FSelectedStadsdeel.clear();
  lbxOverzicht->clear();
  FNaamCode.clear();
  GlobalLog->AddLog(ltDebug, QStringLiteral("Updating list"));
  TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("select * from stadsdeel"));
  for (; !q->Eof(); q->Next()) {
    const int id = FieldIntDef(*q, QStringLiteral("STADSDEELID"), 0);
    const QString naam = FieldText(*q, QStringLiteral("NAAM"));
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Adding id %d, %s"), {id, naam});
    AddLine(id, naam, FieldText(*q, QStringLiteral("CODE")));
  }
  UpdateButtons();
}

// Serves both pages. It has to be called after a change of the selection, the list or the name
// field; a name of only spaces counts as empty.
void TfrmStadsdeel::UpdateButtons() {
  const bool selected = lbxOverzicht->currentRow() >= 0;
  cmdVerwijderen->setEnabled(selected);
  cmdAanpassen->setEnabled(selected);
  cmdEditOK->setEnabled(!txtStadsdeel->text().trimmed().isEmpty());
}

void TfrmStadsdeel::cmdToevoegenClick() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("Toevoegen"));
  // Tells cmdEditOKClick whether the shared edit page stands for a new line or for the selected
  // one.
  FToevoegen = true;
  txtStadsdeel->clear();
  txtStadsdeelCode->clear();
  pgcStadsdeel->setCurrentWidget(tsEdit);
  txtStadsdeel->setFocus();
  UpdateButtons();
}

void TfrmStadsdeel::cmdAanpassenClick() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("Aanpassen"));
  const int row = lbxOverzicht->currentRow();
  ZavAssert(row >= 0, QStringLiteral("Er is geen stadsdeel geselecteerd"));
  FToevoegen = false;
  const QString pair = FNaamCode.at(row);
  // "Noord=N" splits at position 5 into "Noord" and "N"; a district without a code is held as
  // "Noord=" and gives an empty code field.
  const int eq = pair.indexOf(QLatin1Char('='));
  txtStadsdeel->setText(pair.left(eq));
  txtStadsdeelCode->setText(pair.mid(eq + 1));
  pgcStadsdeel->setCurrentWidget(tsEdit);
  txtStadsdeel->setFocus();
  UpdateButtons();
}

// Changes the list and queues the matching statement; the database is not touched until OK on the
// list page. Name and code are trimmed first, so the list and the statement get the same text.
void TfrmStadsdeel::cmdEditOKClick() {
  const QString naam = txtStadsdeel->text().trimmed();
  ZavAssert(!naam.isEmpty(), QStringLiteral("Value may not be empty!"));
  const QString code = txtStadsdeelCode->text().trimmed();
  if (FToevoegen) {
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Toevoegen %s"), {naam});
    AddLine(0, naam, code);
    const QString insert = InsertStatement(naam, code);
    // AddLine puts the item at the end, so the last one is the new line. The statement is kept
    // with it to be found again in the queue if the line is changed before OK.
    lbxOverzicht->item(lbxOverzicht->count() - 1)->setData(kInsertRole, insert);
    FSQLList.append(insert);
  } else {
    const int row = lbxOverzicht->currentRow();
    ZavAssert(row >= 0, QStringLiteral("Er is geen stadsdeel geselecteerd"));
    QListWidgetItem* item = lbxOverzicht->item(row);
    const QString oud = FNaamCode.at(row).section(QLatin1Char('='), 0, 0);
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Aanpassen %s naar %s"), {oud, naam});
    item->setText(LineText(naam, code));
    FNaamCode[row] = naam + QLatin1Char('=') + code;
    const int id = item->data(Qt::UserRole).toInt();
    // A stored district gets one more UPDATE for each change. They run in the order they were
    // made, so the last one decides.
    if (id > 0) {
      FSQLList.append(Fmt(QStringLiteral("UPDATE STADSDEEL SET NAAM = '%s', code = '%s' WHERE STADSDEELID = %d"),
                          SqlEscape(naam, kNaamLengte), SqlEscape(code, kCodeLengte), id));
    } else {
      // Added in this showing: its insert is made again with the new values.
      FSQLList.removeOne(item->data(kInsertRole).toString());
      // Two added lines with the same name and code have equal statements, and removeOne takes out
      // the first. That makes no difference, since the one left in the queue is the same text.
      const QString insert = InsertStatement(naam, code);
      item->setData(kInsertRole, insert);
      FSQLList.append(insert);
    }
  }
  pgcStadsdeel->setCurrentWidget(tsLijst);
  UpdateButtons();
}

void TfrmStadsdeel::cmdEditAnnulerenClick() {
  pgcStadsdeel->setCurrentWidget(tsLijst);
  UpdateButtons();
}

// Queues the deletion of the selected district, after the user has chosen what happens to the rows
// that point at it: cleared, or moved to another district.
void TfrmStadsdeel::cmdVerwijderenClick() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("Verwijderen"));
  const int row = lbxOverzicht->currentRow();
  ZavAssert(row >= 0, QStringLiteral("Er is geen stadsdeel geselecteerd"));
  const int id = lbxOverzicht->item(row)->data(Qt::UserRole).toInt();
  if (id <= 0) return;
  // Kept apart from FSQLList until all questions are answered, so a cancelled question or an
  // exception below leaves the queue as it was.
  QStringList statements;
  if (lbxOverzicht->count() == 1) {
    if (!ConfirmYesNo(QStringLiteral("Dit is het laatste stadsdeel, wilt u deze verwijderen?"))) return;
    // No WHERE here: with the last district gone, no reference can remain in any of the three
    // tables.
    statements << QStringLiteral("UPDATE SUBJECT SET STADSDEELNR = NULL")
               << QStringLiteral("UPDATE EVENEMENTLOC SET STADSDEELNR = NULL")
               << QStringLiteral("UPDATE INSTANTIESD SET STADSDEELNR = NULL");
  } else if (ConfirmYesNo(QStringLiteral("Wilt u de subjecten in dit stadsdeel overzetten naar een andere?"))) {
    QString code;
    if (!InputQuery(QStringLiteral("Overzetten stadsdeel"),
                    QStringLiteral("Naar welk stadsdeelcode wilt u het stadsdeel ") + lbxOverzicht->item(row)->text() +
                        QStringLiteral(" overzetten?"),
                    code)) {
      ShowInformation(QStringLiteral("Geen stadsdeel verwijderd."));
      return;
    }
    // Both sides are put in lower case, so "n" finds code N. The query reads the table and not the
    // list, so a district added but not yet written is not found as a target.
    TDataSetPtr q = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("select * from stadsdeel where lower(code) = '%s'"), SqlEscape(code.toLower())));
    int count = 0;
    int naar = -1;
    for (; !q->Eof(); q->Next()) {
      ++count;
      naar = FieldIntDef(*q, QStringLiteral("STADSDEELID"), -1);
    }
    // Exactly one district must match. With none there is no target, and with two or more the code
    // does not say which one is meant.
    if (count != 1) throw Exception(QStringLiteral("Code '") + code + QStringLiteral("'is niet gevonden"));
    // The subjects would point at a district that is about to go.
    if (naar == id || FVerwijderd.contains(naar))
      throw Exception(QStringLiteral("U kunt de subjecten niet overzetten naar het stadsdeel dat u verwijdert."));
    // Earlier moves in the queue are carried along, because the statements run in order: with 4
    // moved to 7 and afterwards 7 moved to 9, the rows of district 4 end at 9.
    for (const char* tabel : {"SUBJECT", "EVENEMENTLOC", "INSTANTIESD"})
      statements << Fmt(QStringLiteral("UPDATE %s SET STADSDEELNR = %d WHERE STADSDEELNR = %d"),
                        QString::fromLatin1(tabel), naar, id);
  } else {
    statements << Fmt(QStringLiteral("UPDATE SUBJECT SET STADSDEELNR = NULL WHERE STADSDEELNR = %d"), id)
               << Fmt(QStringLiteral("UPDATE EVENEMENTLOC SET STADSDEELNR =  NULL WHERE STADSDEELNR = %d"), id)
               << Fmt(QStringLiteral("UPDATE INSTANTIESD SET STADSDEELNR = NULL WHERE STADSDEELNR = %d"), id);
  }
  // Comes after the updates, so that nothing points at the district any more when it is deleted.
  statements << Fmt(QStringLiteral("DELETE FROM STADSDEEL WHERE STADSDEELID = %d"), id);
  FSQLList << statements;
  // The row stays in the table until OK, so a later move could still find it there; this list
  // makes that choice refused.
  FVerwijderd.append(id);
  // takeItem hands the item over to the caller, who must delete it. The next line removes the same
  // index from FNaamCode, or every line below would get the name of its neighbour.
  delete lbxOverzicht->takeItem(row);
  FNaamCode.removeAt(row);
  UpdateButtons();
}

// Runs the queue and closes with the selected name as the result. When a statement fails, the
// exception skips the lines after the loop: the queue is kept, the dialog stays open and no choice
// is set.
void TfrmStadsdeel::cmdOKClick() {
  const int row = lbxOverzicht->currentRow();
  // The name without its code, or empty when no line is selected, in which case OK still stores
  // the changes.
  const QString selected = row >= 0 ? FNaamCode.at(row).section(QLatin1Char('='), 0, 0) : QString();
  // The buttons read the right when the screen showed: withdrawn since,
  // nothing of the queue is written.
  if (!FSQLList.isEmpty()) ControleerStadsdeelBeheer();
  TSavepointGuard guard(*ZavDatabase);
  for (const QString& statement : FSQLList) ZavDatabase->ExecuteSQLStatement(statement);
  // Only after the last statement, so the guard is not released for a queue that ran halfway.
  guard.Release();
  FSQLList.clear();
  FSelectedStadsdeel = selected;
  done(mrOk);
}

// Dropping the queue is enough to undo the adding, changing and deleting, as none of these has
// written to the database. FSelectedStadsdeel stays empty, as FormShow left it.
void TfrmStadsdeel::cmdAnnulerenClick() {
  FSQLList.clear();
  done(mrCancel);
}

// Answering No leaves the dialog open, and so does a failed tidying, since done() is then not
// reached.
void TfrmStadsdeel::pnlControlDblClick() {
  // The tidying joined the unit the screen runs in: OK keeps it.
  if (StadsdelenOpruimen()) done(mrOk);
}
