#pragma once
// "Selecteer, indien mogelijk, het juiste bedrijf": a read-only grid of the
// companies that may belong to a location dossier of the case system, from
// which the user takes one or none. Made for one search and freed after.
#include <QDialog>
#include <functional>

#include "uDataSet.h"

class QPushButton;
class QTableView;
class TStratenTabelModel;

class TfrmSelectFromDataset : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmSelectFromDataset(QWidget* parent = nullptr);
  ~TfrmSelectFromDataset() override;

  // Shows the rows modally (through the chooser when one is set) and
  // returns the modal result; on OK the data set's current row is the one
  // chosen. The grid lets go of the data set before returning.
  int ToonBedrijven(TDataSet& ADataSet);

  // The grid's current row, 0-based; -1 when none.
  int GekozenRij() const;
  void KiesRij(int Rij);

  QTableView* DbGrid;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

 private:
  TStratenTabelModel* DataSource;
};

// Answers the picker instead of the user when set (tests): gets the picker
// with its rows shown, returns the modal result.
std::function<int(TfrmSelectFromDataset&)>& SelectFromDatasetChooser();
