#pragma once
// The address register (the view brs_v_adres_object_corsa, one row per
// address object): a dialog in which the user finds a street and picks one
// of its addresses, and, without a dialog, the district and neighbourhood of
// a known street and house number. Callers make their own instance per use.
#include <QAbstractTableModel>
#include <QDialog>

#include "uDataSet.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

// The open result of the street table as the grid shows it: one column per
// field, texts as the fields read them.
class TStratenTabelModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Shows the dataset (not owned); nullptr detaches it.
  void SetDataSet(TDataSet* DataSet);

 private:
  TDataSet* FDataSet = nullptr;
};

class TfrmStratenTabel : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmStratenTabel(QWidget* parent = nullptr);
  ~TfrmStratenTabel() override;

  // Lists the streets containing the name (or, when one street matches, its
  // addresses), shows the dialog modally and returns its modal result; OK
  // means the properties hold the chosen address.
  int FindStraat(const QString& StraatNaam);
  // Takes the first address of the street with the house number (0: any)
  // into the properties without showing anything; no match leaves them
  // empty. Database errors reach the caller.
  void FindStadsdeelByAdres(const QString& StraatNaam, int Huisnummer);
  // Fills the grid: the distinct streets whose search name contains the
  // name (with the house number when above 0), or the addresses of the one
  // street when ForceSingleStreetName or only one street matches.
  void SetFilter(const QString& StraatNaam, int StraatNummer, bool ForceSingleStreetName);
  // Every column gets an equal share of the grid's width.
  void ResizeGrid();
  // Copies the grid's current row into the properties and closes the dialog
  // with OK. Raises the dataset's missing-field error while the street list
  // is shown (nothing changes then).
  void SelectAdres();

  // The grid's click on a row: a street lists its addresses, an address
  // stays current.
  void DBGridCellClick();
  void cmdZoekClick();

  int AdresID() const { return FAdresID; }
  const QString& StraatNaam() const { return FStraatNaam; }
  int Huisnummer() const { return FHuisnummer; }
  const QString& Toevoeging() const { return FToevoeging; }
  const QString& Postcode() const { return FPostcode; }
  const QString& Wijk() const { return FWijk; }
  const QString& WijkCode() const { return FWijkCode; }
  const QString& Buurt() const { return FBuurt; }
  const QString& Woonplaats() const { return FWoonplaats; }

  // The open result; nullptr when none.
  TDataSet* DataSet() const { return FMyDataSet.get(); }
  // The grid's current row (0-based), -1 when none.
  int CurrentRow() const;
  void SetCurrentRow(int Row);

  QLineEdit* txtStraatnaam;
  QSpinBox* numStraatNummer;
  QPushButton* cmdZoek;
  QTableView* DBGrid;
  QPushButton* cmdOK;
  QPushButton* cmdAnnuleren;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void done(int r) override;

 private:
  // Detaches the result from the grid and closes it.
  void CloseDataSet();
  // Positions the dataset on the grid's current row (the first when none).
  void GoToCurrentRow();

  TStratenTabelModel* FModel;
  TDataSetPtr FMyDataSet;
  int FAdresID = 0;
  QString FStraatNaam;
  int FHuisnummer = 0;
  QString FToevoeging;
  QString FPostcode;
  QString FWijk;
  QString FWijkCode;
  QString FBuurt;
  QString FWoonplaats;
};
