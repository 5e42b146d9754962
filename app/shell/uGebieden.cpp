/*
 * Lets a user add, rename and delete areas in a list, writing each change to the database at once
 * but inside a savepoint that spans the showing. FormShow opens that savepoint and fills the list;
 * the add, rename and delete handlers write under it, set FGewijzigd and reload the list.
 * cmdCloseClick repeats the rights check after a change, releases the savepoint and closes with
 * mrOk, while another way out passes through done, which rolls the savepoint back. Adding and
 * deleting take many statements, so they nest a second savepoint against half-finished work.
 */
#include "uGebieden.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "qvdblib.h"
#include "uActieRechten.h"
#include "uCompat.h"
#include "uDataSet.h"
#include "uEigenWerk.h"
#include "uNotify.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

namespace {
constexpr int kBeschrijvingLengte = 40;
}

TfrmGebieden::TfrmGebieden(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmGebieden"));
  setWindowTitle(QStringLiteral("Gebieden"));
  auto* layout = new QVBoxLayout(this);
  lblUitleg = new QLabel(QStringLiteral("Soms bedienen de gebruikers van ZAV meerdere gebieden. Per gebied is een "
                                        "verschillende huisstijl te gebruiken en andere leges."),
                         this);
  lblUitleg->setWordWrap(true);
  layout->addWidget(lblUitleg);
  lbxGebieden = new QListWidget(this);
  lbxGebieden->setObjectName(QStringLiteral("lbxGebieden"));
  layout->addWidget(lbxGebieden, 1);
  auto* buttons = new QHBoxLayout;
  cmdToevoegen = new QPushButton(QStringLiteral("&Toevoegen"), this);
  cmdAanpassen = new QPushButton(QStringLiteral("&Aanpassen"), this);
  cmdVerwijderen = new QPushButton(QStringLiteral("&Verwijderen"), this);
  cmdClose = new QPushButton(QStringLiteral("&Sluiten"), this);
  cmdClose->setDefault(true);
  for (QPushButton* b : {cmdToevoegen, cmdAanpassen, cmdVerwijderen}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(cmdClose);
  layout->addLayout(buttons);
  connect(lbxGebieden, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  connect(cmdToevoegen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdToevoegenClick(); }); });
  connect(cmdAanpassen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdAanpassenClick(); }); });
  connect(cmdVerwijderen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdVerwijderenClick(); }); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdCloseClick(); }); });
  resize(420, 320);
}

void TfrmGebieden::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RunHandler([this] { FormShow(); });
}

void TfrmGebieden::FormShow() {
  FSelectedGebied.clear();
  FGewijzigd = false;
  // Emptied first, because a plain assignment would build the new savepoint before it destroyed
  // the old one, and the two would overlap.
  FEigenWerk.reset();
  FEigenWerk = std::make_unique<TSavepointGuard>(*ZavDatabase);
  VulLijst();
}

// Reloads the list and puts the selection back by row number, not by area. Clearing the list drops
// the current row, so it is read first. When the last of four lines (row 3) is deleted, three are
// left, row 3 no longer exists and nothing is selected.
void TfrmGebieden::VulLijst() {
  const int row = lbxGebieden->currentRow();
  lbxGebieden->clear();
  // The order matters: UpdateButtons and cmdVerwijderenClick know area 1 by its place on row 0.
  TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("SELECT GEBIEDID, BESCHRIJVING FROM GEBIED ORDER BY GEBIEDID"));
  for (; !q->Eof(); q->Next()) {
    auto* item = new QListWidgetItem(FieldText(*q, QStringLiteral("BESCHRIJVING")), lbxGebieden);
    // The number travels with the line, so SelectedID needs no second list to keep in step.
    item->setData(Qt::UserRole, FieldIntDef(*q, QStringLiteral("GEBIEDID"), 0));
  }
  if (row >= 0 && row < lbxGebieden->count()) lbxGebieden->setCurrentRow(row);
  UpdateButtons();
}

void TfrmGebieden::UpdateButtons() {
  const int row = lbxGebieden->currentRow();
  cmdAanpassen->setEnabled(row >= 0);
  cmdToevoegen->setEnabled(true);
  // The first line is area 1, which holds the installation's settings.
  cmdVerwijderen->setEnabled(row > 0);
}

// Number of the area on the current line, or -1 when no line is current; the handlers test for a
// current line before they use it.
int TfrmGebieden::SelectedID() const {
  const QListWidgetItem* item = lbxGebieden->currentItem();
  return item ? item->data(Qt::UserRole).toInt() : -1;
}

void TfrmGebieden::cmdAanpassenClick() {
  const QListWidgetItem* item = lbxGebieden->currentItem();
  if (!item) return;
  QString naam = item->text();
  if (!InputQuery(QStringLiteral("Nieuw gebied"), QStringLiteral("Beschrijving"), naam)) return;
  // After the question and not before it, so the rights count as they are at the moment of
  // writing.
  ControleerBeheer();
  FGewijzigd = true;
  ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("update gebied set beschrijving = '%s' where gebiedid = %d"),
                                       SqlEscape(naam, kBeschrijvingLengte), SelectedID()));
  VulLijst();
}

void TfrmGebieden::cmdToevoegenClick() {
  QString naam;
  if (!InputQuery(QStringLiteral("Nieuw gebied"), QStringLiteral("Beschrijving"), naam)) return;
  ControleerBeheer();
  THourglass hourglass;
  TFbBaseDatabase& db = *ZavDatabase;
  // Nested in the showing's savepoint: an exception in the copying below leaves without Release,
  // and the new area goes with all its rows while earlier changes of this showing stay.
  TSavepointGuard guard(db);
  const int gebied = db.GetAnyID(QStringLiteral("GEN_GEBIEDID"));
  db.ExecuteSQLStatement(Fmt(QStringLiteral("insert into gebied(gebiedid, beschrijving) values ( %d, '%s')"), gebied,
                             SqlEscape(naam, kBeschrijvingLengte)));
  // Settings: area 1's values, which INSTELLING.WAARDE mirrors.
  {
    // Makes one GEBIEDINST row for each setting. Nothing here needs the numbers of these rows, so
    // their key is an expression inside the INSERT, unlike a chapter's key below.
    TDataSetPtr q = db.OpenQuery(QStringLiteral("select instellingid, waarde from instelling"));
    for (; !q->Eof(); q->Next())
      db.ExecuteSQLStatement(
          Fmt(QStringLiteral("INSERT INTO GEBIEDINST(GEBIEDINSTID, GEBIEDNR, INSTELLINGNR, WAARDE) VALUES (%s, %d, %d, "
                             "'%s')"),
              SqlNextIdExpr(QStringLiteral("GEN_GEBIEDINSTID"), 1, dtInterbase), gebied,
              FieldIntDef(*q, QStringLiteral("instellingid"), 0), SqlEscape(FieldText(*q, QStringLiteral("waarde")))));
  }
  // Information chapters with their items.
  {
    // The rows inserted in this loop carry the new area's number, so the filter on area 1 keeps
    // them out of the query.
    TDataSetPtr q = db.OpenQuery(QStringLiteral("select * from infochapter where gebiednr = 1"));
    for (; !q->Eof(); q->Next()) {
      // Drawn beforehand, because the chapter's items need it as their INFOCHAPTERNR.
      const int chapter = db.GetAnyID(QStringLiteral("GEN_INFOCHAPTERID"));
      db.ExecuteSQLStatement(Fmt(QStringLiteral("INSERT INTO INFOCHAPTER(INFOCHAPTERID, CHAPTER, GEBIEDNR, VOLGNUMMER) "
                                                "VALUES (%d, '%s', %d, %d)"),
                                 chapter, SqlEscape(FieldText(*q, QStringLiteral("CHAPTER"))), gebied,
                                 FieldIntDef(*q, QStringLiteral("VOLGNUMMER"), 0)));
      TDataSetPtr info = db.OpenQuery(Fmt(QStringLiteral("select * from info where infochapternr = %d"),
                                          FieldIntDef(*q, QStringLiteral("INFOCHAPTERID"), 0)));
      for (; !info->Eof(); info->Next())
        db.ExecuteSQLStatement(Fmt(QStringLiteral("INSERT INTO INFO (INFOID, INFOCHAPTERNR, NAME, WITHTEXT, VOLGNUMMER) "
                                                  "VALUES (%s, %d, '%s', %d, %d)"),
                                   SqlNextIdExpr(QStringLiteral("GEN_INFOID"), 1, dtInterbase), chapter,
                                   SqlEscape(FieldText(*info, QStringLiteral("NAME"))),
                                   FieldIntDef(*info, QStringLiteral("WITHTEXT"), 0),
                                   FieldIntDef(*info, QStringLiteral("VOLGNUMMER"), 0)));
    }
  }
  // Letter template descriptions.
  {
    TDataSetPtr q = db.OpenQuery(QStringLiteral("select * from documentbeschrijving where gebiednr = 1"));
    for (; !q->Eof(); q->Next())
      db.ExecuteSQLStatement(Fmt(QStringLiteral("INSERT INTO DOCUMENTBESCHRIJVING (NAAM, BESCHRIJVING, PRODUKTTYPENR, "
                                                "ONDERWERP, GEBIEDNR) VALUES ('%s', '%s', %d, '%s', %d)"),
                                 SqlEscape(FieldText(*q, QStringLiteral("NAAM"))),
                                 SqlEscape(FieldText(*q, QStringLiteral("BESCHRIJVING"))),
                                 FieldIntDef(*q, QStringLiteral("PRODUKTTYPENR"), 0),
                                 SqlEscape(FieldText(*q, QStringLiteral("ONDERWERP"))), gebied));
  }
  // Enforcement definitions, keyed by area, constant and sequence.
  {
    // HANDHDEFID is computed, not drawn: area 3 with constant 2 and sequence 5 gives 3000 + 200 +
    // 5 = 3205. The parts stay apart while constants are below 10 and sequences below 100.
    TDataSetPtr q = db.OpenQuery(QStringLiteral("select * from HANDHDEF where gebiednr = 1"));
    for (; !q->Eof(); q->Next()) {
      const int constnum = FieldIntDef(*q, QStringLiteral("CONSTNUM"), 0);
      const int volgnummer = FieldIntDef(*q, QStringLiteral("VOLGNUMMER"), 0);
      db.ExecuteSQLStatement(
          Fmt(QStringLiteral("INSERT INTO HANDHDEF ( HANDHDEFID, CONSTNUM, VOLGNUMMER, ACTIE, OVERTREDING, GROND, "
                             "PERIODE, GEBIEDNR ) VALUES (%d, %d, %d, '%s', '%s', '%s', '%s', %d)"),
              gebied * 1000 + constnum * 100 + volgnummer, constnum, volgnummer,
              SqlEscape(FieldText(*q, QStringLiteral("ACTIE"))), SqlEscape(FieldText(*q, QStringLiteral("OVERTREDING"))),
              SqlEscape(FieldText(*q, QStringLiteral("GROND"))), SqlEscape(FieldText(*q, QStringLiteral("PERIODE"))),
              gebied));
    }
  }
  guard.Release();
  FGewijzigd = true;
  VulLijst();
}

void TfrmGebieden::cmdVerwijderenClick() {
  const QListWidgetItem* item = lbxGebieden->currentItem();
  if (!item || lbxGebieden->currentRow() == 0) return;
  if (!ConfirmYesNo(Fmt(QStringLiteral("Weet u HEEL zeker dat u het gebied '%s' wilt verwijderen?"), item->text())))
    return;
  ControleerBeheer();
  const int gebied = SelectedID();
  // Run in this order, rows that refer to others before the rows they refer to: subjectinfo, then
  // INFO, then INFOCHAPTER, and handhaving before HANDHDEF. The area itself goes last, after its
  // subjects have moved to area 1. Each statement holds a single %d, as the loop passes one
  // argument.
  static const char* const kStatements[] = {
      "delete from GEBIEDINST where gebiednr = %d",
      "delete from BESCHBEDRIJFTYPE where gebiednr = %d",
      "delete from SENDDOC where gebiednr = %d",
      "delete from VOORWAARDE where gebiednr = %d",
      "delete from subjectinfo where infonr in (select infoid  from INFO WHERE INFOCHAPTERNR IN (SELECT INFOCHAPTERID "
      "from INFOCHAPTER where gebiednr = %d))",
      "delete from INFO WHERE INFOCHAPTERNR IN (SELECT INFOCHAPTERID from INFOCHAPTER where gebiednr = %d)",
      "delete from INFOCHAPTER where gebiednr = %d",
      "delete from DOCUMENTBESCHRIJVING where gebiednr = %d",
      "delete from handhaving where handhdef in (select handhdefid from HANDHDEF where gebiednr = %d)",
      "delete from HANDHDEF where gebiednr = %d",
      "update subject set gebiednr = 1 where gebiednr = %d",
      "delete from gebied where gebiedid = %d",
  };
  TSavepointGuard guard(*ZavDatabase);
  for (const char* statement : kStatements)
    ZavDatabase->ExecuteSQLStatement(Fmt(QString::fromLatin1(statement), gebied));
  guard.Release();
  FGewijzigd = true;
  VulLijst();
}

void TfrmGebieden::ControleerBeheer() {
  ::ControleerBeheer(TBeheer::Gebieden);
}

void TfrmGebieden::cmdCloseClick() {
  // Withdrawn after a change: nothing of this showing is kept.
  if (FGewijzigd) {
    // The rights are checked once more for the showing as a whole. On a refusal the first lambda
    // after the check undoes the work and the second opens a new savepoint and shows the areas as
    // they were, so the screen can be used further.
    ControleerMetEigenWerk([this] { ControleerBeheer(); },
                           [this] {
                             // Moved out of the member first, so that FEigenWerk is empty even
                             // when Rollback throws.
                             if (std::unique_ptr<TSavepointGuard> eigen = std::move(FEigenWerk)) eigen->Rollback();
                             FGewijzigd = false;
                           },
                           [this] {
                             FEigenWerk = std::make_unique<TSavepointGuard>(*ZavDatabase);
                             VulLijst();
                           });
  }
  const QListWidgetItem* item = lbxGebieden->currentItem();
  FSelectedGebied = item ? item->text() : QString();
  // Released before done is called, because done rolls back a showing that was not released.
  if (FEigenWerk) FEigenWerk->Release();
  done(mrOk);
}

// Escape and the window's close button arrive here through QDialog's reject, cmdCloseClick by its
// own call. The savepoint is ended before the dialog closes, so none outlives the showing.
void TfrmGebieden::done(int Result) {
  // Closed otherwise than by "&Sluiten": the host undoes it all the same.
  if (FEigenWerk) RunHandler([this] { FEigenWerk->Rollback(); });
  FEigenWerk.reset();
  QDialog::done(Result);
}
