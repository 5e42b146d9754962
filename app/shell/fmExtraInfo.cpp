/*
 * Edits a two-level list: INFOCHAPTER rows of one area on the left, the INFO rows of the selected
 * chapter on the right, and the name, category and free-text flag of the selected item below. Each
 * list line carries its database id, and the handlers find the row to change through the current
 * line. Structural changes go to the database first and the lists are then refilled from it, with
 * the selection set again in code. VOLGNUMMER gives the order in both tables, and moving a line
 * swaps two of these numbers. Nothing here commits.
 */
#include "fmExtraInfo.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "dmDataParent.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uCompat.h"
#include "uExceptions.h"
#include "uNotify.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

namespace {

// Suffix for display only. INFO.NAME is stored without it, and the edit box is filled from the
// column, not from the line's text.
const QString kMetVrijeTekst = QStringLiteral(" (met vrije tekst)");

// Passing the list to the item's constructor appends the item and makes the list its owner, so
// clear() also deletes it.
QListWidgetItem* AddLine(QListWidget* list, const QString& text, int id) {
  auto* item = new QListWidgetItem(text, list);
  item->setData(Qt::UserRole, id);
  return item;
}

// Gives -1 for no line, which the callers use as "nothing selected".
int LineID(const QListWidgetItem* item) { return item ? item->data(Qt::UserRole).toInt() : -1; }

// Finds a line again after a refill, when the old item pointers are gone. Without a match the
// selection stays as it was.
void SelectByID(QListWidget* list, int id) {
  for (int i = 0; i < list->count(); ++i)
    if (LineID(list->item(i)) == id) {
      list->setCurrentRow(i);
      return;
    }
}

}  // namespace

TsfmExtraInfo::TsfmExtraInfo(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmExtraInfo1"));
  auto* layout = new QHBoxLayout(this);

  auto* chapters = new QWidget(this);
  auto* cl = new QGridLayout(chapters);
  lbxChapters = new QListWidget(chapters);
  lbxChapters->setObjectName(QStringLiteral("lbxChapters"));
  cmdChapterUp = new QPushButton(QStringLiteral("\u25B2"), chapters);
  cmdChapterDown = new QPushButton(QStringLiteral("\u25BC"), chapters);
  cmdToevoegen = new QPushButton(QStringLiteral("&Toevoegen"), chapters);
  cmdVerwijderen = new QPushButton(QStringLiteral("&Verwijderen"), chapters);
  cmdAanpassen = new QPushButton(QStringLiteral("&Aanpassen"), chapters);
  auto* arrows = new QVBoxLayout;
  arrows->addStretch(1);
  arrows->addWidget(cmdChapterUp);
  arrows->addSpacing(10);
  arrows->addWidget(cmdChapterDown);
  arrows->addStretch(1);
  cl->addWidget(lbxChapters, 0, 0, 1, 3);
  cl->addLayout(arrows, 0, 3);
  cl->addWidget(cmdToevoegen, 1, 0);
  cl->addWidget(cmdVerwijderen, 1, 1);
  cl->addWidget(cmdAanpassen, 1, 2);
  layout->addWidget(chapters, 1);

  auto* names = new QWidget(this);
  auto* nl = new QGridLayout(names);
  lbxNames = new QListWidget(names);
  lbxNames->setObjectName(QStringLiteral("lbxNames"));
  cmdNamesUp = new QPushButton(QStringLiteral("\u25B2"), names);
  cmdNamesDown = new QPushButton(QStringLiteral("\u25BC"), names);
  cmdAddName = new QPushButton(QStringLiteral("&Toevoegen"), names);
  cmdDeleteName = new QPushButton(QStringLiteral("&Verwijderen"), names);
  auto* narrows = new QVBoxLayout;
  narrows->addStretch(1);
  narrows->addWidget(cmdNamesUp);
  narrows->addSpacing(10);
  narrows->addWidget(cmdNamesDown);
  narrows->addStretch(1);
  grpNaam = new QGroupBox(QStringLiteral("Naam"), names);
  auto* gl = new QGridLayout(grpNaam);
  txtName = new QLineEdit(grpNaam);
  // The limits of 255 here and 30 for the category equal the ones passed to SqlEscape when the
  // fields are saved; change them together.
  txtName->setMaxLength(255);
  chkWithText = new QCheckBox(QStringLiteral("Vrije tekst"), grpNaam);
  txtCategory = new QLineEdit(grpNaam);
  txtCategory->setMaxLength(30);
  gl->addWidget(txtName, 0, 0);
  gl->addWidget(chkWithText, 0, 1);
  gl->addWidget(new QLabel(QStringLiteral("Categorie"), grpNaam), 1, 0);
  gl->addWidget(txtCategory, 2, 0);
  nl->addWidget(lbxNames, 0, 0, 1, 2);
  nl->addLayout(narrows, 0, 2);
  nl->addWidget(cmdAddName, 1, 0);
  nl->addWidget(cmdDeleteName, 1, 1);
  nl->addWidget(grpNaam, 2, 0, 1, 3);
  layout->addWidget(names, 2);

  // Connects a button to a member function through RunHandler. The pointer is captured by value in
  // both lambdas because the click comes long after this local has gone.
  auto on = [this](QPushButton* b, void (TsfmExtraInfo::*handler)()) {
    connect(b, &QPushButton::clicked, this, [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
  };
  on(cmdToevoegen, &TsfmExtraInfo::cmdToevoegenClick);
  on(cmdAanpassen, &TsfmExtraInfo::cmdAanpassenClick);
  on(cmdVerwijderen, &TsfmExtraInfo::cmdVerwijderenClick);
  on(cmdAddName, &TsfmExtraInfo::cmdAddNameClick);
  on(cmdDeleteName, &TsfmExtraInfo::cmdDeleteNameClick);
  on(cmdChapterUp, &TsfmExtraInfo::cmdChapterUpClick);
  on(cmdChapterDown, &TsfmExtraInfo::cmdChapterDownClick);
  on(cmdNamesUp, &TsfmExtraInfo::cmdNamesUpClick);
  on(cmdNamesDown, &TsfmExtraInfo::cmdNamesDownClick);
  // itemClicked comes from the user's click and not from setCurrentRow, so code that selects a
  // line must itself load what depends on it.
  connect(lbxChapters, &QListWidget::itemClicked, this, [this] { RunHandler([this] { lbxChaptersClick(); }); });
  connect(lbxNames, &QListWidget::itemClicked, this, [this] { RunHandler([this] { lbxNamesClick(); }); });
  connect(txtName, &QLineEdit::textChanged, this, [this] { RunHandler([this] { txtNameChange(); }); });
  connect(chkWithText, &QCheckBox::clicked, this, [this] { RunHandler([this] { chkWithTextClick(); }); });
  // Name and category are saved when the field loses focus, which eventFilter watches for.
  txtName->installEventFilter(this);
  txtCategory->installEventFilter(this);
}

bool TsfmExtraInfo::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (watched == txtName) RunHandler([this] { txtNameExit(); });
    if (watched == txtCategory) RunHandler([this] { txtCategoryExit(); });
  }
  // The base filter returns false, so the edit still handles its own focus loss.
  return QWidget::eventFilter(watched, event);
}

int TsfmExtraInfo::SelectedChapterID() const { return LineID(lbxChapters->currentItem()); }

int TsfmExtraInfo::SelectedNameID() const { return LineID(lbxNames->currentItem()); }

QString TsfmExtraInfo::NameLine(const QString& Name, bool WithText) const {
  return WithText ? Name + kMetVrijeTekst : Name;
}

// Makes the sequence numbers unique over the whole table, not per area or chapter. With numbers 0,
// 1, 1 there are 2 distinct values for 3 ids, so the rows become 0, 1, 2; with 0, 4, 7 the counts
// agree and nothing is written. A NULL number is not counted as distinct and so also leads to
// renumbering.
void TsfmExtraInfo::Renumber(const QString& Table) {
  TZavDatabase& db = *ZavDatabase;
  if (db.CountRecord(Fmt(QStringLiteral("select count(distinct(volgnummer)) FROM %s"), Table), ltDebug) ==
      db.CountRecord(Fmt(QStringLiteral("select count(%sid) FROM %s"), Table, Table), ltDebug))
    return;
  QList<int> ids;
  {
    // The ids are collected first and the query is closed at the end of this block, before the
    // loop below updates the column it was sorted on. Rows with equal numbers come in no fixed
    // order.
    TDataSetPtr q = db.OpenQuery(Fmt(QStringLiteral("select %sid, volgnummer from %s order by volgnummer"), Table, Table));
    for (; !q->Eof(); q->Next()) ids.append(FieldIntDef(*q, Table + QStringLiteral("ID"), 0));
  }
  for (int i = 0; i < ids.size(); ++i)
    db.ExecuteSQLStatement(
        Fmt(QStringLiteral("update %s set volgnummer = %d where %sid = %d"), Table, i, Table, ids.at(i)));
}

void TsfmExtraInfo::FillChapters() {
  lbxChapters->clear();
  TDataSetPtr q = ZavDatabase->OpenQueryFmt(
      QStringLiteral("SELECT * FROM INFOCHAPTER WHERE GEBIEDNR = %d ORDER BY VOLGNUMMER"), {FHuidigGebied});
  for (; !q->Eof(); q->Next())
    AddLine(lbxChapters, FieldText(*q, QStringLiteral("CHAPTER")), FieldIntDef(*q, QStringLiteral("INFOCHAPTERID"), 0));
}

// Shows the items of one chapter. Clearing the list also drops the current line, so callers select
// one afterwards.
void TsfmExtraInfo::FillNames(int ChapterID) {
  lbxNames->clear();
  TDataSetPtr q = ZavDatabase->OpenQueryFmt(
      QStringLiteral("SELECT * FROM INFO WHERE INFOCHAPTERNR = %d ORDER BY VOLGNUMMER"), {ChapterID});
  for (; !q->Eof(); q->Next())
    AddLine(lbxNames,
            NameLine(FieldText(*q, QStringLiteral("NAME")), FieldIntDef(*q, QStringLiteral("WITHTEXT"), 0) == 1),
            FieldIntDef(*q, QStringLiteral("INFOID"), 0));
}

// Renumbering comes before filling because both lists are sorted on VOLGNUMMER and Swap needs
// distinct numbers to have an effect.
void TsfmExtraInfo::UpdateUI() {
  Renumber(QStringLiteral("INFOCHAPTER"));
  Renumber(QStringLiteral("INFO"));
  FillChapters();
  if (lbxChapters->count() == 0) {
    lbxNames->clear();
  } else {
    // Must come before FillNames, since SelectedChapterID reads the current line.
    lbxChapters->setCurrentRow(0);
    FillNames(SelectedChapterID());
  }
  if (lbxNames->count() > 0) {
    lbxNames->setCurrentRow(0);
    UpdateNameEdit();
  }
  UpdateButtons();
}

// Loads the fields from the database for the current item. Call it only with a line selected:
// without one the id is -1, and a result of other than one row raises the exception.
void TsfmExtraInfo::UpdateNameEdit() {
  const int id = SelectedNameID();
  TDataSetPtr q =
      ZavDatabase->OpenQueryFmt(QStringLiteral("SELECT NAME, CATEGORY, WITHTEXT FROM INFO WHERE INFOID = %d"), {id});
  if (q->RecordCount() != 1) throw Exception(QStringLiteral("InternalError : UpdateNameEdit has recordcount = 0"));
  // Without the block, setText would run txtNameChange while the checkbox still shows the previous
  // item's flag. After an item with free text, a plain "Adres" would then get the line "Adres (met
  // vrije tekst)".
  const QSignalBlocker b1(txtName), b2(txtCategory), b3(chkWithText);
  txtName->setText(FieldText(*q, QStringLiteral("NAME")));
  txtCategory->setText(FieldText(*q, QStringLiteral("CATEGORY")));
  chkWithText->setChecked(FieldIntDef(*q, QStringLiteral("WITHTEXT"), 0) == 1);
}

// currentRow is -1 when nothing is selected. With three lines and row 0 current, up is off (0 > 0
// fails) and down is on (0 < 2); at row 2 it is the reverse.
void TsfmExtraInfo::UpdateButtons() {
  const bool name = lbxNames->currentRow() >= 0;
  const bool chapter = lbxChapters->currentRow() >= 0;
  txtName->setEnabled(name);
  chkWithText->setEnabled(name);
  cmdDeleteName->setEnabled(name);
  cmdAddName->setEnabled(chapter);
  cmdAanpassen->setEnabled(chapter);
  cmdVerwijderen->setEnabled(chapter);
  const int c = lbxChapters->currentRow();
  cmdChapterUp->setEnabled(chapter && c > 0);
  cmdChapterDown->setEnabled(chapter && c < lbxChapters->count() - 1);
  const int n = lbxNames->currentRow();
  cmdNamesUp->setEnabled(name && n > 0);
  cmdNamesDown->setEnabled(name && n < lbxNames->count() - 1);
}

// Shared by a click on a chapter and by MoveChapter, as setting the row in code does not raise the
// click.
void TsfmExtraInfo::ChapterSelected() {
  FillNames(SelectedChapterID());
  if (lbxNames->count() > 0) {
    lbxNames->setCurrentRow(0);
    UpdateNameEdit();
  }
  UpdateButtons();
}

void TsfmExtraInfo::lbxChaptersClick() { ChapterSelected(); }

void TsfmExtraInfo::lbxNamesClick() {
  if (lbxNames->currentRow() >= 0) UpdateNameEdit();
  txtCategory->setEnabled(lbxNames->currentRow() >= 0);
  UpdateButtons();
}

void TsfmExtraInfo::cmdToevoegenClick() {
  QString answer;
  if (!InputQuery(QStringLiteral("Nieuw informatiehoofdstuk"), QStringLiteral("Hoofdstuk"), answer)) return;
  // Underscores in the typed title become spaces before it is stored.
  modDataParent->InsertExtraInfoChapter(answer.replace(QLatin1Char('_'), QLatin1Char(' ')), FHuidigGebied);
  UpdateUI();
}

void TsfmExtraInfo::cmdAanpassenClick() {
  QListWidgetItem* line = lbxChapters->currentItem();
  if (!line) return;
  QString answer = line->text();
  if (!InputQuery(QStringLiteral("Aanpassen informatiehoofdstuk"), QStringLiteral("Hoofdstuk"), answer)) return;
  ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE INFOCHAPTER SET CHAPTER = '%s' WHERE INFOCHAPTERID = %d"),
                                       SqlEscape(answer, 255), LineID(line)));
  // Only the line's text is replaced, so the selected chapter and its item list stay as they are.
  // A full UpdateUI would jump back to the first chapter.
  line->setText(answer);
}

void TsfmExtraInfo::cmdVerwijderenClick() {
  QListWidgetItem* line = lbxChapters->currentItem();
  if (!line) return;
  if (MessageDlg(Fmt(QStringLiteral("Weet u zeker dat u het hoofdsuk '%s' wilt verwijderen?"), line->text()),
                 mtConfirmation, MsgButtons({mbYes, mbNo})) != mrYes)
    return;
  const int id = LineID(line);
  TZavDatabase& db = *ZavDatabase;
  // Deletes from the bottom up. The subselect needs the chapter's INFO rows to find the
  // SUBJECTINFO rows that refer to them, so this must run before INFO is emptied.
  db.ExecuteSQLStatement(Fmt(
      QStringLiteral("DELETE FROM SUBJECTINFO WHERE INFONR IN (SELECT INFOID FROM INFO WHERE INFOCHAPTERNR = %d)"), id));
  db.ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM INFO WHERE INFOCHAPTERNR = %d"), id));
  db.ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM INFOCHAPTER WHERE INFOCHAPTERID = %d"), id));
  UpdateUI();
}

void TsfmExtraInfo::cmdAddNameClick() {
  const int chapter = SelectedChapterID();
  if (chapter < 0) return;
  modDataParent->InsertExtraInfoName(QStringLiteral("Nieuwe naam"), chapter, false);
  FillNames(chapter);
  // Takes the last line for the new item, which counts on the insert giving it the highest
  // VOLGNUMMER in its chapter.
  lbxNames->setCurrentRow(lbxNames->count() - 1);
  UpdateNameEdit();
  UpdateButtons();
}

void TsfmExtraInfo::cmdDeleteNameClick() {
  QListWidgetItem* line = lbxNames->currentItem();
  if (line &&
      MessageDlg(Fmt(QStringLiteral("Weet u zeker dat u het onderdeel '%s' wilt verwijderen?"), line->text()),
                 mtConfirmation, MsgButtons({mbYes, mbNo})) == mrYes) {
    const int id = LineID(line);
    // The subjects' references to the item go before the item itself. Afterwards the first
    // remaining item is selected; an answer other than yes skips all this.
    ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM SUBJECTINFO WHERE INFONR = %d"), id));
    ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM INFO WHERE INFOID = %d"), id));
    FillNames(SelectedChapterID());
    if (lbxNames->count() > 0) {
      lbxNames->setCurrentRow(0);
      UpdateNameEdit();
    }
  }
  UpdateButtons();
}

// Exchanges the sequence numbers of two rows. Neighbours in a list need not have consecutive
// numbers, because the table is numbered as a whole: 2 and 7 become 7 and 2, which no plain plus
// or minus one would do. Equal numbers would leave the order unchanged.
void TsfmExtraInfo::Swap(const QString& Table, int IdA, int IdB) {
  TZavDatabase& db = *ZavDatabase;
  auto read = [&](int id) {
    return StrToIntOrMinusOne(db.GetText(Fmt(QStringLiteral("select volgnummer from %s where %sid = %d"), Table, Table, id)));
  };
  // Both numbers are read before either is written; otherwise the second update would put back the
  // value just set.
  const int a = read(IdA);
  const int b = read(IdB);
  db.ExecuteSQLStatement(Fmt(QStringLiteral("update %s set volgnummer = %d where %sid = %d"), Table, b, Table, IdA));
  db.ExecuteSQLStatement(Fmt(QStringLiteral("update %s set volgnummer = %d where %sid = %d"), Table, a, Table, IdB));
}

// Delta is -1 for up and 1 for down. A move past either end, or without a selection, does nothing,
// even if the button were enabled.
void TsfmExtraInfo::MoveChapter(int Delta) {
  const int row = lbxChapters->currentRow();
  const int other = row + Delta;
  if (row < 0 || other < 0 || other >= lbxChapters->count()) return;
  // The id is kept because FillChapters deletes the line; the moved chapter is then selected again
  // by id, so repeated clicks keep moving the same one.
  const int id = LineID(lbxChapters->item(row));
  Swap(QStringLiteral("infochapter"), id, LineID(lbxChapters->item(other)));
  FillChapters();
  SelectByID(lbxChapters, id);
  ChapterSelected();
}

// Works like MoveChapter, but within the current chapter, and reloads the fields for the item that
// was moved.
void TsfmExtraInfo::MoveName(int Delta) {
  const int row = lbxNames->currentRow();
  const int other = row + Delta;
  if (row < 0 || other < 0 || other >= lbxNames->count()) return;
  const int id = LineID(lbxNames->item(row));
  Swap(QStringLiteral("info"), id, LineID(lbxNames->item(other)));
  FillNames(SelectedChapterID());
  SelectByID(lbxNames, id);
  UpdateNameEdit();
  UpdateButtons();
}

void TsfmExtraInfo::cmdChapterUpClick() { MoveChapter(-1); }
void TsfmExtraInfo::cmdChapterDownClick() { MoveChapter(1); }
void TsfmExtraInfo::cmdNamesUpClick() { MoveName(-1); }
void TsfmExtraInfo::cmdNamesDownClick() { MoveName(1); }

// Keeps the list line in step while typing; the database follows in txtNameExit. Without a current
// line it does nothing.
void TsfmExtraInfo::txtNameChange() {
  if (QListWidgetItem* line = lbxNames->currentItem()) line->setText(NameLine(txtName->text(), chkWithText->isChecked()));
}

// Writes to the item selected at the moment focus leaves, also when the text did not change.
void TsfmExtraInfo::txtNameExit() {
  const int id = SelectedNameID();
  if (id < 0) return;
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("UPDATE INFO SET NAME = '%s' WHERE INFOID = %d"), SqlEscape(txtName->text(), 255), id));
}

void TsfmExtraInfo::txtCategoryExit() {
  const int id = SelectedNameID();
  if (id < 0) return;
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("UPDATE INFO SET CATEGORY = '%s' WHERE INFOID = %d"), SqlEscape(txtCategory->text(), 30), id));
}

// Saved at once instead of on focus loss. The last call rebuilds the list line, so the suffix
// appears or disappears with the tick.
void TsfmExtraInfo::chkWithTextClick() {
  const int id = SelectedNameID();
  if (id < 0) return;
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("UPDATE INFO SET WITHTEXT = %d WHERE INFOID = %d"), chkWithText->isChecked() ? 1 : 0, id));
  txtNameChange();
}
