/*
 * Edits one supervision visit of a subject in a modal dialog. The caller sets the subject and
 * visit ids and then calls UpdateUI, which loads the row or prepares a blank visit. OK writes
 * through a savepoint and commits, then closes with mrOk; an exception on the way skips the
 * closing, so the entered text stays on screen.
 */
#include "uToezicht.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "qvdblib.h"
#include "uCompat.h"
#include "uSavepointGuard.h"
#include "uNotify.h"
#include "uShellServices.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

TfrmToezicht* frmToezicht = nullptr;

TfrmToezicht::TfrmToezicht(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmToezicht"));
  setWindowTitle(QStringLiteral("Toezicht"));
  dtpDatumControle = new QDateEdit(this);
  dtpDatumControle->setObjectName(QStringLiteral("dtpDatumControle"));
  dtpDatumControle->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  dtpDatumControle->setCalendarPopup(true);
  // Day zero of TDateTime. The default minimum of QDateEdit lies earlier and would let dates with
  // a negative value be entered.
  dtpDatumControle->setMinimumDate(QDate(1899, 12, 30));
  memToelichting = new QPlainTextEdit(this);
  memToelichting->setObjectName(QStringLiteral("memToelichting"));
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setAutoDefault(false);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Datum controle:"), dtpDatumControle);
  form->addRow(QStringLiteral("Toelichting:"), memToelichting);
  auto* knoppen = new QHBoxLayout;
  knoppen->addStretch();
  knoppen->addWidget(cmdOK);
  knoppen->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(knoppen);
  resize(460, 300);

  // The memo takes what the column holds, escaped, and no more.
  connect(memToelichting, &QPlainTextEdit::textChanged, this, [this] {
    const QString tekst = memToelichting->toPlainText();
    // QPlainTextEdit has no maximum length of its own. Setting the text fires textChanged again,
    // but that pass finds exactly 2000 characters and stops: 2005 typed become 2000.
    if (tekst.size() > kMaxToelichting) memToelichting->setPlainText(tekst.left(kMaxToelichting));
  });
  connect(cmdOK, &QPushButton::clicked, this, [this] {
    RunHandler([this] { cmdOKClick(); });
  });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// Needs a subject id of 1 or higher, because a new visit is stored under it.
void TfrmToezicht::UpdateUI(bool ReadOnly) {
  if (FSubjectID < 1) throw EAssertionFailed(QStringLiteral("TsfmToezicht.UpdateUI: SubjectID is niet gezet."));
  FReadOnly = ReadOnly;
  memToelichting->setReadOnly(ReadOnly);
  dtpDatumControle->setEnabled(!ReadOnly);
  if (FToezichtID < 1) {
    dtpDatumControle->setDate(DateTimeToQDate(Now()));
    memToelichting->clear();
    return;
  }
  TDataSetPtr q =
      ZavDatabase->OpenQuery(Fmt(QStringLiteral("select * from toezicht where toezichtid = %d"), FToezichtID));
  if (q->Eof()) throw Exception(Fmt(QStringLiteral("Toezicht met ID %d niet gevonden."), FToezichtID));
  dtpDatumControle->setDate(DateTimeToQDate(FieldDateTime(*q, QStringLiteral("CONTROLEDD"))));
  memToelichting->setPlainText(FieldText(*q, QStringLiteral("TOELICHTING")));
}

void TfrmToezicht::cmdOKClick() {
  if (!FReadOnly) {
    if (ControleerRecht) ControleerRecht();
    // A new visit's key row and its values go in together or not at all.
    TSavepointGuard guard(*ZavDatabase);
    // Put back when the writes fail, so that a second OK inserts again instead of updating a row
    // that was rolled back. This guard is declared after the savepoint guard and so runs before it
    // is destroyed, while Active() can still be asked.
    const int oudID = FToezichtID;
    const auto herstel = qScopeGuard([&] {
      if (guard.Active()) FToezichtID = oudID;
    });
    if (FToezichtID < 1) {
      FToezichtID = ZavDatabase->GetAnyID(QStringLiteral("gen_toezichtid"));
      ZavDatabase->ExecuteSQLStatement(
          Fmt(QStringLiteral("insert into toezicht (toezichtid, subjectnr) values (%d, %d)"), FToezichtID, FSubjectID));
    }
    // Serves both cases: the insert above fills just the key and the subject, so a new visit gets
    // its date and explanation here too.
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("update toezicht set controledd = %s, toelichting = '%s' where toezichtid = %d"),
            SqlDateTimeLiteral(dtInterbase, QDateToDateTime(dtpDatumControle->date())),
            SqlEscape(memToelichting->toPlainText(), 2048), FToezichtID));
    guard.Release();
    ZavDatabase->CommitRetaining();
  }
  done(mrOk);
}
