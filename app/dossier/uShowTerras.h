#pragma once
// The details and opening hours of one terrace, read-only: from a snapshot
// (in teal) or, during an application, from the current tables (in black).
// Made per use, placed at the mouse, shown modally and freed.
#include <QColor>
#include <QDialog>

class QLabel;
class QTableWidget;

class TfrmShowTerras : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmShowTerras(QWidget* parent = nullptr);

  int SubjectID() const { return FSubjectID; }
  void SetSubjectID(int Value) { FSubjectID = Value; }
  // A TERRASID with ToonAanvraagInfo set, else a GES_TERRASID.
  int TerrasID() const { return FTerrasID; }
  void SetTerrasID(int Value) { FTerrasID = Value; }
  bool ToonAanvraagInfo() const { return FToonAanvraagInfo; }
  void SetToonAanvraagInfo(bool Value) { FToonAanvraagInfo = Value; }

  // Shows the terrace: "Geen terras" when there is no such row.
  void UpdateUI();

  QLabel* lblBeschrijving;
  QLabel* lblAfmeting;
  QLabel* lblLigging;
  QLabel* lblOverig;
  QLabel* lblLengte;
  QLabel* lblBreedte;
  QLabel* lblOppervlakte;
  QLabel* lblEilandterras;
  QLabel* lblDrijvendterras;
  QLabel* lblLuifels;
  QLabel* lblParasols;
  QLabel* lblTerrasschotten;
  QLabel* lblInpandigterras;
  QLabel* lblWinterterras;
  QLabel* lblOpenVan;
  QLabel* lblOpenTot;
  QTableWidget* sgrdOpeningstijden;

  // Every value label, in the order above.
  QList<QLabel*> Waarden() const;

 private:
  void SetKleur(const QColor& Kleur);

  int FSubjectID = -1;
  int FTerrasID = -1;
  bool FToonAanvraagInfo = false;
};
