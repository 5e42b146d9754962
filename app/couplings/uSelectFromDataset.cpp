/*
 * Lets the user, or an installed chooser, pick one row of a caller's data set and leaves that data
 * set standing on it. ToonBedrijven drives the dialog: it lends the data set to the table model,
 * selects the current record, runs the dialog modally and takes the data set back from the model.
 * Only then does it move the record, and only on mrOk with a row selected.
 */
#include "uSelectFromDataset.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include "uNotify.h"
#include "uStratenTabel.h"

// The function-local static is created on first use and handed out by reference, so assigning to
// the result installs a chooser for all later calls.
std::function<int(TfrmSelectFromDataset&)>& SelectFromDatasetChooser() {
  static std::function<int(TfrmSelectFromDataset&)> chooser;
  return chooser;
}

TfrmSelectFromDataset::TfrmSelectFromDataset(QWidget* parent)
    : QDialog(parent),
      DbGrid(new QTableView(this)),
      cmdOK(new QPushButton(QStringLiteral("Juiste bedrijf geselecteerd"), this)),
      cmdCancel(new QPushButton(QStringLiteral("Juiste bedrijf niet gevonden"), this)),
      DataSource(new TStratenTabelModel(this)) {
  setObjectName(QStringLiteral("frmSelectFromDataset"));
  setWindowTitle(QStringLiteral("Selecteer, indien mogelijk, het juiste bedrijf"));
  DbGrid->setObjectName(QStringLiteral("DbGrid"));
  DbGrid->setModel(DataSource);
  DbGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DbGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  DbGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  DbGrid->verticalHeader()->hide();
  DbGrid->horizontalHeader()->setStretchLastSection(true);
  connect(DbGrid, &QTableView::doubleClicked, this, [this] { done(mrOk); });
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdOK->setDefault(true);
  connect(cmdOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

  auto* knoppen = new QHBoxLayout;
  knoppen->addStretch();
  knoppen->addWidget(cmdOK);
  knoppen->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(DbGrid, 1);
  layout->addLayout(knoppen);
  resize(640, 320);
}

// The model is a child object and outlives this body, so it is detached here first.
TfrmSelectFromDataset::~TfrmSelectFromDataset() { DataSource->SetDataSet(nullptr); }

int TfrmSelectFromDataset::GekozenRij() const {
  const QModelIndex index = DbGrid->currentIndex();
  return index.isValid() ? index.row() : -1;
}

void TfrmSelectFromDataset::KiesRij(int Rij) {
  DbGrid->selectRow(Rij);
  DbGrid->setCurrentIndex(DataSource->index(Rij, 0));
}

int TfrmSelectFromDataset::ToonBedrijven(TDataSet& ADataSet) {
  // Records count from 1 and grid rows from 0: record 3 is row 2. It is read before the model gets
  // the data set, since the grid can move the current record. Record 0 gives -1 and nothing is
  // preselected.
  const int huidige = ADataSet.RecNo() - 1;
  DataSource->SetDataSet(&ADataSet);
  DbGrid->resizeColumnsToContents();
  if (huidige >= 0) KiesRij(huidige);
  if (QScreen* scherm = screen()) move(scherm->availableGeometry().center() - rect().center());
  int result = mrCancel;
  try {
    result = SelectFromDatasetChooser() ? SelectFromDatasetChooser()(*this) : exec();
  } catch (...) {
    DataSource->SetDataSet(nullptr);
    throw;
  }
  // The grid moved the current row while painting: put the chosen one back.
  const int gekozen = GekozenRij();
  // The chosen row is already read from the grid, so the model can let go before the record moves.
  DataSource->SetDataSet(nullptr);
  if (result == mrOk && gekozen >= 0) ADataSet.SetRecNo(gekozen + 1);
  return result;
}
