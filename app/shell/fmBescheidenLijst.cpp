/*
 * Shows, for one establishment type and area, every catalogue document with a check mark, and
 * stores the marks as rows of BESCHBEDRIJFTYPE. FMyBedrijfTypeID and FHuidigGebied name the pair
 * that the check list on screen belongs to. UpdateList reads that pair, and WriteCurrentList
 * replaces its rows with what the list shows. So the list has to be written before either of the
 * two changes, and read again afterwards.
 */
#include "fmBescheidenLijst.h"

#include <QHBoxLayout>
#include <QHash>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "QvIntlist.h"
#include "qvdblib.h"
#include "uActieRechten.h"
#include "uBeheerBescheiden.h"
#include "uCompat.h"
#include "uShellServices.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

TsfmBescheidenLijst::TsfmBescheidenLijst(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmBescheidenLijst1"));
  auto* layout = new QVBoxLayout(this);
  auto* lists = new QHBoxLayout;
  lbxBedrijfType = new QListWidget(this);
  clbxBescheiden = new QListWidget(this);
  lists->addWidget(lbxBedrijfType, 1);
  lists->addWidget(clbxBescheiden, 2);
  layout->addLayout(lists, 1);
  cmdManage = new QPushButton(QStringLiteral("Beheer bescheiden"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdManage);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  connect(lbxBedrijfType, &QListWidget::itemClicked, this, [this] { RunHandler([this] { lbxBedrijfTypeClick(); }); });
  connect(cmdManage, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdManageClick(); }); });
}

// Reloads the types and selects the first without writing the check list back. FMyBedrijfTypeID is
// set by hand because selecting a row from code sends no itemClicked, so lbxBedrijfTypeClick does
// not run. Without types it keeps its value and the check list is not refreshed.
void TsfmBescheidenLijst::Initialize() {
  lbxBedrijfType->setUpdatesEnabled(false);
  lbxBedrijfType->clear();
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(
        QStringLiteral("select INSTBEDRIJFTYPEID, beschrijving from INSTBEDRIJFTYPE order by beschrijving"));
    for (; !q->Eof(); q->Next()) {
      auto* line = new QListWidgetItem(FieldText(*q, QStringLiteral("BESCHRIJVING")), lbxBedrijfType);
      // The row carries its key, since the text is only for display; a click reads the type's id
      // back from here.
      line->setData(Qt::UserRole, FieldIntDef(*q, QStringLiteral("INSTBEDRIJFTYPEID"), -1));
    }
  }
  lbxBedrijfType->setUpdatesEnabled(true);
  if (lbxBedrijfType->count() > 0) {
    lbxBedrijfType->setCurrentRow(0);
    FMyBedrijfTypeID = lbxBedrijfType->item(0)->data(Qt::UserRole).toInt();
    UpdateList();
  }
}

void TsfmBescheidenLijst::UpdateList() {
  TZavDatabase& db = *ZavDatabase;
  // Counts the documents linked to this pair, to be held against the size of the catalogue. With
  // 12 documents and 10 linked rows the two differ, and the pair's rows are rebuilt below.
  const int gekoppeld = db.CountRecord(
      Fmt(QStringLiteral("SELECT COUNT(INSTBESCHDNID) FROM INSTBESCHDN, BESCHBEDRIJFTYPE WHERE INSTBESCHDNID = INSTBESCHDNNR "
                         "AND INSTBEDRIJFTYPENR = %d AND GEBIEDNR = %d"),
          FMyBedrijfTypeID, FHuidigGebied),
      ltDebug);
  // Only a user who may save the screen restores the rows: one who is no
  // longer an administrator writes nothing by looking.
  if (gekoppeld != db.CountRecord(QStringLiteral("select count(instbeschdnid) from instbeschdn"), ltDebug) &&
      IsBeheerderNu()) {
    // One row per document again; a document keeps whether it is required.
    QHash<int, int> vereist;
    {
      TDataSetPtr q = db.OpenQuery(Fmt(QStringLiteral("select INSTBESCHDNNR, VEREIST from BESCHBEDRIJFTYPE where "
                                                      "INSTBEDRIJFTYPENR = %d AND GEBIEDNR = %d"),
                                       FMyBedrijfTypeID, FHuidigGebied));
      for (; !q->Eof(); q->Next()) {
        const int document = FieldIntDef(*q, QStringLiteral("INSTBESCHDNNR"), -1);
        // When a document has more than one row for the pair, the first one read decides whether
        // it is required.
        if (!vereist.contains(document)) vereist.insert(document, FieldIntDef(*q, QStringLiteral("VEREIST"), 0));
      }
    }
    // All rows of the pair go before one is inserted per catalogue document. The marks must be in
    // vereist by now, because this statement removes their only stored copy; a document without an
    // old row gets 0.
    db.ExecuteSQLStatement(Fmt(QStringLiteral("delete from BESCHBEDRIJFTYPE where INSTBEDRIJFTYPENR = %d AND GEBIEDNR = %d"),
                               FMyBedrijfTypeID, FHuidigGebied));
    TIntegerList documenten;
    db.GetIntegerList(QStringLiteral("select instbeschdnid from instbeschdn"), documenten, false, true, -1);
    for (int document : documenten)
      db.ExecuteSQLStatement(Fmt(QStringLiteral("insert into BESCHBEDRIJFTYPE (INSTBEDRIJFTYPENR, INSTBESCHDNNR, GEBIEDNR, "
                                                "VEREIST) values (%d, %d, %d, %d)"),
                                 FMyBedrijfTypeID, document, FHuidigGebied, vereist.value(document, 0)));
  }
  clbxBescheiden->setUpdatesEnabled(false);
  clbxBescheiden->clear();
  TDataSetPtr q = db.OpenQuery(
      Fmt(QStringLiteral("SELECT INSTBESCHDNID, BESCHRIJVING, VEREIST FROM INSTBESCHDN, BESCHBEDRIJFTYPE WHERE INSTBESCHDNID "
                         "= INSTBESCHDNNR AND INSTBEDRIJFTYPENR = %d AND GEBIEDNR = %d ORDER BY BESCHRIJVING"),
          FMyBedrijfTypeID, FHuidigGebied));
  for (; !q->Eof(); q->Next()) {
    auto* item = new QListWidgetItem(FieldText(*q, QStringLiteral("BESCHRIJVING")), clbxBescheiden);
    item->setData(Qt::UserRole, FieldIntDef(*q, QStringLiteral("INSTBESCHDNID"), -1));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Only the value 1 shows as checked; a missing or other value shows as not required, and is
    // stored as 0 at the next write.
    item->setCheckState(FieldIntDef(*q, QStringLiteral("VEREIST"), 0) == 1 ? Qt::Checked : Qt::Unchecked);
  }
  clbxBescheiden->setUpdatesEnabled(true);
}

void TsfmBescheidenLijst::WriteCurrentList() {
  // A database without establishment types has nothing to write.
  if (lbxBedrijfType->count() == 0) return;
  if (lbxBedrijfType->currentRow() < 0) throw EAssertionFailed(QStringLiteral("interne fout: geen type geselecteerd"));
  TZavDatabase& db = *ZavDatabase;
  // Uses the remembered type, not the selected row, because after a click the selection has
  // already moved on. The area is taken as it stands now, so calling SetHuidigGebied before this
  // would store the shown marks under the new area.
  db.ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM BESCHBEDRIJFTYPE WHERE INSTBEDRIJFTYPENR = %d AND GEBIEDNR = %d"),
                             FMyBedrijfTypeID, FHuidigGebied));
  for (int i = 0; i < clbxBescheiden->count(); ++i) {
    const QListWidgetItem* item = clbxBescheiden->item(i);
    db.ExecuteSQLStatement(Fmt(QStringLiteral("INSERT INTO BESCHBEDRIJFTYPE( INSTBEDRIJFTYPENR, INSTBESCHDNNR, GEBIEDNR, "
                                              "VEREIST) VALUES (%d, %d, %d, %d)"),
                               FMyBedrijfTypeID, item->data(Qt::UserRole).toInt(), FHuidigGebied,
                               item->checkState() == Qt::Checked ? 1 : 0));
  }
}

// The order matters: the marks on screen are still those of the previous type, so they are stored
// under the old FMyBedrijfTypeID before it takes the clicked type's id.
void TsfmBescheidenLijst::lbxBedrijfTypeClick() {
  WriteCurrentList();
  if (QListWidgetItem* line = lbxBedrijfType->currentItem()) FMyBedrijfTypeID = line->data(Qt::UserRole).toInt();
  UpdateList();
}

// Stores the marks first, because UpdateList fills the list from the database again and would lose
// unsaved ones. Reading again also brings in documents that were added or removed in the dialog.
void TsfmBescheidenLijst::cmdManageClick() {
  WriteCurrentList();
  frmBeheerBescheiden->exec();
  UpdateList();
}
