/*
 * Fills a grid from the children stored for one person and hands back the key of the row the user
 * picked. The key travels as cell text: MaakLijst writes it into the last column and SelectedKind
 * parses it from there, so no separate list of keys has to stay in step with the rows. UpdateUI
 * sets only headers and widths, so a resize runs no query.
 */
#include "fmKindLijst.h"

#include <QHeaderView>
#include <QScopeGuard>
#include <QTableWidget>
#include <QVBoxLayout>

#include "qvdblib.h"
#include "qvlib.h"
#include "uKind.h"
#include "uZavDatabase.h"

TsfmKindLijst::TsfmKindLijst(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmKindLijst1"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  grdKinderen = new QTableWidget(0, colCount, this);
  grdKinderen->setObjectName(QStringLiteral("grdKinderen"));
  grdKinderen->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdKinderen->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdKinderen->setSelectionMode(QAbstractItemView::SingleSelection);
  grdKinderen->verticalHeader()->hide();
  // Qt raises a narrower section to the header's minimum, so without this the key column could not
  // shrink to 1 pixel.
  grdKinderen->horizontalHeader()->setMinimumSectionSize(1);
  grdKinderen->horizontalHeader()->setStretchLastSection(false);
  layout->addWidget(grdKinderen);
  UpdateUI();
}

void TsfmKindLijst::UpdateUI() {
  grdKinderen->setHorizontalHeaderLabels({QStringLiteral("Naam"), QStringLiteral("Geboortedatum"),
                                          QStringLiteral("Geboorteplaats"), QStringLiteral("Vonnis oud. macht"),
                                          QStringLiteral("Vonnis voogdij"), QString()});
  // The 404 covers four columns of 100, the key column of 1 and 3 spare pixels: a width of 1000
  // leaves 596 for the name. Below 405 the name keeps 1 pixel.
  grdKinderen->setColumnWidth(colNaam, std::max(1, width() - 404));
  for (int column = colGeboortedatum; column <= colVoogdij; ++column) grdKinderen->setColumnWidth(column, 100);
  grdKinderen->setColumnWidth(colKindID, 1);
}

void TsfmKindLijst::MaakLijst(int PersoonID) {
  FPersoonID = PersoonID;
  FKindID = -1;
  grdKinderen->setUpdatesEnabled(false);
  // Painting is switched on again even when the query or a field read throws.
  const auto restore = qScopeGuard([this] { grdKinderen->setUpdatesEnabled(true); });
  grdKinderen->setRowCount(0);
  TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(QStringLiteral("select * from kind where persoonnr=%d"), PersoonID));
  for (; !q->Eof(); q->Next()) {
    const int row = grdKinderen->rowCount();
    grdKinderen->insertRow(row);
    // The texts stand in the order of the column enum, because the index is used as the column
    // number.
    const QString texts[colCount] = {
        FieldText(*q, QStringLiteral("NAAM")),
        FormatDateTime(QStringLiteral("dd-mm-yyyy"), FieldDateTime(*q, QStringLiteral("GEBOORTEDATUM"))),
        FieldText(*q, QStringLiteral("GEBOORTEPLAATS")),
        KindVonnisDatum(FieldDateTime(*q, QStringLiteral("DATUM_OUDMACHT")), QStringLiteral("geen")),
        KindVonnisDatum(FieldDateTime(*q, QStringLiteral("DATUM_VOOGDIJ")), QStringLiteral("geen")),
        FieldText(*q, QStringLiteral("KINDID"))};
    for (int column = 0; column < colCount; ++column)
      grdKinderen->setItem(row, column, new QTableWidgetItem(texts[column]));
  }
}

void TsfmKindLijst::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  UpdateUI();
}

int TsfmKindLijst::SelectedKind() const {
  const int row = grdKinderen->currentRow();
  if (row < 0 || !grdKinderen->item(row, colKindID)) return -1;
  return StrToIntOrMinusOne(grdKinderen->item(row, colKindID)->text());
}
