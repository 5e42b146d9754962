/*
 * Finds an address in two steps over one open result: SetFilter opens either a list of streets or
 * the addresses of one street and hands it to the model, and a click or SelectAdres then works on
 * the row chosen there. Grid, model and dialog share the dataset's single current record, so code
 * that reads fields positions it first; grid rows count from 0, records from 1. Only the address
 * result has ADRS_ID, which SelectAdres needs before it fills the properties. The silent look-up
 * takes the same path without showing the window. The model only borrows the dataset, so it is
 * detached before the dataset is released.
 */
#include "uStratenTabel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include "qvdblib.h"
#include "uLog.h"
#include "uNotify.h"
#include "uShellServices.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

namespace {

// The text of a field of the current row; empty when the set has no such
// field or the value is NULL.
QString OptionalText(const TDataSet& DataSet, const QString& FieldName) {
  const TField* field = DataSet.FindField(FieldName);
  return field && !field->IsNull() ? field->AsString() : QString();
}

// A missing or NULL number becomes 0, which SetFilter in turn reads as no condition on the house
// number.
int OptionalInt(const TDataSet& DataSet, const QString& FieldName) {
  const TField* field = DataSet.FindField(FieldName);
  return field && !field->IsNull() ? field->AsInteger() : 0;
}

}  // namespace

// --- the grid's model -------------------------------------------------------------

int TStratenTabelModel::rowCount(const QModelIndex& parent) const {
  // A valid parent means a cell, and cells of a table have no children; without a dataset the grid
  // is simply empty.
  return parent.isValid() || !FDataSet ? 0 : FDataSet->RecordCount();
}

int TStratenTabelModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !FDataSet ? 0 : FDataSet->FieldCount();
}

QVariant TStratenTabelModel::data(const QModelIndex& index, int role) const {
  if (!FDataSet || !index.isValid() || role != Qt::DisplayRole) return {};
  // Painting a cell moves the dataset's current record, so after a repaint it may stand on
  // whatever row was drawn last. GoToCurrentRow exists to undo that.
  FDataSet->SetRecNo(index.row() + 1);
  return FDataSet->Fields(index.column()).AsString();
}

QVariant TStratenTabelModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (!FDataSet || role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return {};
  return FDataSet->Fields(section).FieldName();
}

// The reset makes the grid drop its current index, so a caller that wants a row current must set
// it again afterwards.
void TStratenTabelModel::SetDataSet(TDataSet* DataSet) {
  beginResetModel();
  FDataSet = DataSet;
  endResetModel();
}

// --- the dialog --------------------------------------------------------------------

TfrmStratenTabel::TfrmStratenTabel(QWidget* parent)
    : QDialog(parent), txtStraatnaam(new QLineEdit(this)), numStraatNummer(new QSpinBox(this)),
      cmdZoek(new QPushButton(QStringLiteral("&Zoek"), this)), DBGrid(new QTableView(this)),
      cmdOK(new QPushButton(QStringLiteral("&OK"), this)), cmdAnnuleren(new QPushButton(QStringLiteral("&Annuleren"), this)),
      FModel(new TStratenTabelModel(this)) {
  setObjectName(QStringLiteral("frmStratenTabel"));
  setWindowTitle(QStringLiteral("StratenTabel"));
  resize(640, 420);

  txtStraatnaam->setObjectName(QStringLiteral("txtStraatnaam"));
  numStraatNummer->setObjectName(QStringLiteral("numStraatNummer"));
  // 0 is the lowest value because it stands for any house number.
  numStraatNummer->setRange(0, 99999);
  cmdZoek->setObjectName(QStringLiteral("cmdZoek"));
  // Enter in the name field starts a search. The other two buttons give up auto-default so that
  // they don't take over Enter when they have the focus.
  cmdZoek->setDefault(true);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setAutoDefault(false);
  cmdAnnuleren->setObjectName(QStringLiteral("cmdAnnuleren"));
  cmdAnnuleren->setAutoDefault(false);

  DBGrid->setObjectName(QStringLiteral("DBGrid"));
  DBGrid->setModel(FModel);
  DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid->setShowGrid(true);
  DBGrid->verticalHeader()->setVisible(true);
  DBGrid->verticalHeader()->setDefaultSectionSize(20);
  DBGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

  auto* search = new QHBoxLayout;
  auto* lblStraatnaam = new QLabel(QStringLiteral("Straatnaam"), this);
  lblStraatnaam->setObjectName(QStringLiteral("lblStraatnaam"));
  auto* lblStraatNummer = new QLabel(QStringLiteral("nummer"), this);
  lblStraatNummer->setObjectName(QStringLiteral("lblStraatNummer"));
  search->addWidget(lblStraatnaam);
  search->addWidget(txtStraatnaam, 1);
  search->addWidget(lblStraatNummer);
  search->addWidget(numStraatNummer);
  search->addWidget(cmdZoek);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdAnnuleren);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(search);
  layout->addWidget(DBGrid, 1);
  layout->addLayout(buttons);

  connect(cmdZoek, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdZoekClick(); }); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { RunHandler([this] { SelectAdres(); }); });
  connect(cmdAnnuleren, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(DBGrid, &QTableView::clicked, this, [this] { RunHandler([this] { DBGridCellClick(); }); });
  connect(DBGrid, &QTableView::doubleClicked, this, [this] { RunHandler([this] { SelectAdres(); }); });
}

// The dataset member is destroyed before the child widgets, so the model has to let go of it here,
// while both still exist.
TfrmStratenTabel::~TfrmStratenTabel() { CloseDataSet(); }

int TfrmStratenTabel::FindStraat(const QString& StraatNaam) {
  txtStraatnaam->setText(StraatNaam);
  // Filters before the dialog opens, so the list is there at once. Cancelling leaves the
  // properties as they were, so the caller must look at the result before using them.
  SetFilter(StraatNaam, 0, false);
  return exec();
}

void TfrmStratenTabel::FindStadsdeelByAdres(const QString& StraatNaam, int Huisnummer) {
  GlobalLog->AddLog(ltDebug, QStringLiteral("TfrmStratenTabel.FindStadsdeelByAdres"));
  // The destructor runs on an exception as well. It is needed here because done() keeps the
  // dataset open while the dialog is not visible.
  struct TFinally {
    TfrmStratenTabel* Self;
    ~TFinally() {
      GlobalLog->AddLog(ltDebug, QStringLiteral("TfrmStratenTabel.FindStadsdeelByAdres -> finally"));
      Self->CloseDataSet();
    }
  } finally{this};
  // Forcing a single street gives the address query, the one with the ADRS_ID that SelectAdres
  // asks for.
  SetFilter(StraatNaam, Huisnummer, true);
  SetCurrentRow(0);
  SelectAdres();
}

void TfrmStratenTabel::SetFilter(const QString& StraatNaam, int StraatNummer, bool ForceSingleStreetName) {
  GlobalLog->AddLogFmt(ltDebug,
                       QStringLiteral("TfrmStratenTabel.SetFilter(StraatNaam: %s; StraatNummer: %d; ForceSingleStreetName: %s)"),
                       {StraatNaam, StraatNummer, ForceSingleStreetName ? QStringLiteral("true") : QStringLiteral("false")});
  // Detached first, since the assignments below free the old dataset. If a query raises, the grid
  // stays empty and no dataset is assigned.
  CloseDataSet();
  // House number 12 adds " AND HSNR = 12" to either query; 0 or less adds nothing.
  const QString nummer = StraatNummer > 0 ? Fmt(QStringLiteral(" AND HSNR = %d"), StraatNummer) : QString();
  QString naam = StraatNaam;
  bool adressen = ForceSingleStreetName;
  if (!ForceSingleStreetName) {
    // For "kerk" the pattern is '%kerk%'; an empty name matches every search name that is not
    // NULL. DISTINCT covers postcode, district and neighbourhood too, so one street with two
    // postcodes gives two rows and stays a street list.
    FMyDataSet = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("SELECT * FROM ") +
                QStringLiteral("( SELECT DISTINCT STR_NAAM_ZOEK, STR_NAAM_OFFI AS STRAATNAAM, POST_CD AS POSTCODE, WIJK, "
                               "BUURT, WOONPLAATS ") +
                QStringLiteral("FROM brs_v_adres_object_corsa WHERE STR_NAAM_ZOEK LIKE UPPER('%%%s%%')%s) %s"),
            SqlEscape(StraatNaam), nummer, QString()));
    if (FMyDataSet->RecordCount() == 1) {
      FMyDataSet->First();
      // The full search name replaces the typed part, because the address query compares with =
      // and "kerk" alone would not find KERKSTRAAT. It is read before the reset frees the row.
      naam = FMyDataSet->FieldByName(QStringLiteral("STR_NAAM_ZOEK")).AsString();
      FMyDataSet.reset();
      adressen = true;
    }
  }
  if (adressen)
    FMyDataSet = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("SELECT ADRS_ID, STR_NAAM_OFFI as STRAATNAAM, HSNR AS HUISNUMMER, HSNR_AAND, HSLT, HSNR_TOEV, ") +
                QStringLiteral("POST_CD AS POSTCODE, WIJK, BUURT, WOONPLAATS FROM brs_v_adres_object_corsa ") +
                QStringLiteral("WHERE STR_NAAM_ZOEK = UPPER('%s')%s"),
            SqlEscape(naam), nummer));
  FModel->SetDataSet(FMyDataSet.get());
  // Column 0 is STR_NAAM_ZOEK in the street list and ADRS_ID in the address list: keys for the
  // code, not for the user.
  DBGrid->setColumnHidden(0, true);
  ResizeGrid();
}

void TfrmStratenTabel::ResizeGrid() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("TfrmStratenTabel.ResizeGrid"));
  // The hidden key column takes no share.
  int shown = 0;
  for (int column = 0; column < FModel->columnCount(); ++column)
    if (!DBGrid->isColumnHidden(column)) ++shown;
  // Without a result there are no columns, and the division below would be by zero.
  if (shown == 0) return;
  // The address list shows 9 of its 10 columns, so a width of 630 gives 70 each; a remainder stays
  // unused at the right.
  const int width = DBGrid->viewport()->width() / shown;
  for (int column = 0; column < FModel->columnCount(); ++column)
    if (!DBGrid->isColumnHidden(column)) DBGrid->setColumnWidth(column, width);
}

int TfrmStratenTabel::CurrentRow() const {
  const QModelIndex index = DBGrid->currentIndex();
  return index.isValid() ? index.row() : -1;
}

void TfrmStratenTabel::SetCurrentRow(int Row) {
  if (Row < 0 || Row >= FModel->rowCount()) {
    DBGrid->setCurrentIndex(QModelIndex());
    return;
  }
  DBGrid->selectRow(Row);
  // Column 1, because column 0 is hidden.
  DBGrid->setCurrentIndex(FModel->index(Row, 1));
}

void TfrmStratenTabel::GoToCurrentRow() {
  const int row = CurrentRow();
  FMyDataSet->SetRecNo(row >= 0 ? row + 1 : 1);
}

void TfrmStratenTabel::DBGridCellClick() {
  if (!FMyDataSet) return;
  GoToCurrentRow();
  const TField* adres = FMyDataSet->FindField(QStringLiteral("ADRS_ID"));
  // A row of the street list has no id; -1 then goes into the search below.
  const int adresID = adres ? adres->AsInteger() : -1;
  txtStraatnaam->setText(FMyDataSet->FieldByName(QStringLiteral("STRAATNAAM")).AsString());
  numStraatNummer->setValue(OptionalInt(*FMyDataSet, QStringLiteral("HUISNUMMER")));
  // This replaces the dataset, so id, name and number are taken from the clicked row beforehand. A
  // street row sets the number to 0 and lists all its addresses; an address with number 12 narrows
  // the list to number 12.
  SetFilter(txtStraatnaam->text(), numStraatNummer->value(), true);
  int current = -1;
  for (FMyDataSet->First(); !FMyDataSet->Eof(); FMyDataSet->Next())
    if (FMyDataSet->FieldByName(QStringLiteral("ADRS_ID")).AsInteger() == adresID) {
      // Record 3 is grid row 2.
      current = FMyDataSet->RecNo() - 1;
      break;
    }
  SetCurrentRow(current);
}

void TfrmStratenTabel::cmdZoekClick() { SetFilter(txtStraatnaam->text(), numStraatNummer->value(), false); }

void TfrmStratenTabel::SelectAdres() {
  if (!FMyDataSet) throw EAssertionFailed(QStringLiteral("dataset not assigned"));
  GoToCurrentRow();
  const TDataSet& ds = *FMyDataSet;
  // The address id first: the street list has none, and then nothing may
  // change.
  const TField& adres = ds.FieldByName(QStringLiteral("ADRS_ID"));
  FAdresID = adres.IsNull() ? 0 : adres.AsInteger();
  FStraatNaam = OptionalText(ds, QStringLiteral("STRAATNAAM"));
  FHuisnummer = OptionalInt(ds, QStringLiteral("HUISNUMMER"));
  // Joined without separators: "A", nothing and "2" give "A2".
  FToevoeging = OptionalText(ds, QStringLiteral("HSNR_AAND")) + OptionalText(ds, QStringLiteral("HSLT")) +
                OptionalText(ds, QStringLiteral("HSNR_TOEV"));
  FPostcode = OptionalText(ds, QStringLiteral("POSTCODE"));
  const QString buurt = OptionalText(ds, QStringLiteral("BUURT"));
  const int buurtColon = buurt.indexOf(QLatin1Char(':'));
  // "12: Centrum" gives "Centrum". Without a colon the index is -1, so the text is taken from
  // position 0, whole.
  FBuurt = buurt.mid(buurtColon + 1).trimmed();
  const QString wijk = OptionalText(ds, QStringLiteral("WIJK"));
  const int wijkColon = wijk.indexOf(QLatin1Char(':'));
  // "03: Noord" gives code "03" and name "Noord"; without a colon the code is empty and the whole
  // text is the name.
  FWijkCode = wijkColon >= 0 ? wijk.left(wijkColon).trimmed() : QString();
  FWijk = wijk.mid(wijkColon + 1).trimmed();
  FWoonplaats = OptionalText(ds, QStringLiteral("WOONPLAATS"));
  GlobalLog->AddLog(ltStandard, QStringLiteral("Buurt = ") + FBuurt);
  GlobalLog->AddLog(ltStandard, QStringLiteral("Wijk = ") + FWijk);
  // Comes last: in a visible dialog done() frees the dataset that ds refers to.
  done(mrOk);
}

void TfrmStratenTabel::CloseDataSet() {
  // The model goes first, or the grid could still read a freed dataset.
  FModel->SetDataSet(nullptr);
  FMyDataSet.reset();
}

void TfrmStratenTabel::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  txtStraatnaam->setFocus();
  // FindStraat fills the grid before the window is shown, so the columns are divided again at the
  // width it has now.
  ResizeGrid();
}

void TfrmStratenTabel::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  ResizeGrid();
}

void TfrmStratenTabel::done(int r) {
  // Closing the window (not the silent look-up) lets go of the result.
  if (isVisible()) CloseDataSet();
  QDialog::done(r);
}
