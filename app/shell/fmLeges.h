#pragma once
// The settings screen's page "Leges": the fee amounts per product type (or
// bye-law module), fee kind, area and period. A period is a date from which
// a set of amounts applies; all areas and product types share the periods.
// Every amount is written when its edit is left; the settings screen
// commits or rolls back. Each write reads the user's administrator status
// as stored when it is made.
#include <QList>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QVBoxLayout;
class TQvNumEdit;

class TsfmLeges : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmLeges(QWidget* parent = nullptr);

  // Fills the product list and the periods (a database without periods
  // gets 01-01-2005); no amounts are shown yet.
  void Initialize();
  // Rebuilds the amount rows of the selected line for the period in the
  // box and the area.
  void GetValuesFromProduktType();
  void Finalize();
  int HuidigGebied() const { return FHuidigGebied; }
  void SetHuidigGebied(int Value) { FHuidigGebied = Value; }
  // The amount edits on show, in order; each carries its fee kind as the
  // property "Tag".
  QList<TQvNumEdit*> Bedragen() const { return FBedragen; }

  void lbxProduktTypeClick();
  void cbxPeriodeChange();
  void cmdNieuwePeriodeClick();
  void cmdVerwijderPeriodeClick();
  // Writes the amount of the edit (its fee kind, the period, the line, the
  // area), making the row when it is missing.
  void BedragExit(TQvNumEdit* Edit);

  QComboBox* cbxPeriode;
  QPushButton* cmdNieuwePeriode;
  QPushButton* cmdVerwijderPeriode;
  QListWidget* lbxProduktType;
  QGroupBox* gbxBedragen;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void VulPeriodes();
  void MaakPeriode(double Datum);
  // The period in the box as a date; raises when the box holds no date.
  double Periode() const;
  void UpdateCaptionAndButtons();

  int FHuidigGebied = 1;
  int FProduktTypeNR = -1;
  int FAPVModuleNR = -1;
  QList<TQvNumEdit*> FBedragen;
  QList<QWidget*> FRijen;
  QVBoxLayout* FBedragenLayout;
};

// The amount in whole cents: value × 100 rounded half to even.
qint64 LegesCenten(double Bedrag);
// A text "dd-mm-yyyy" read by position; false when it gives no valid date.
bool LegesDatum(const QString& Text, double& Datum);
