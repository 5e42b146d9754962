#pragma once
// What the "Persoon" page of the person details window shows until the
// person details frame is built: the person's name from PERSOON and the
// notice that the details are not yet available. It answers what the
// window asks of the details frame.
#include <QWidget>

class QLabel;

class TsfmPersoonInfoStandIn : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmPersoonInfoStandIn(QWidget* parent = nullptr);

  // Reads the person; SubjectID and ProduktTypeNR are not needed here.
  void UpdateUI(int PersoonID, int SubjectID, int ProduktTypeNR);
  bool PersonFound() const { return FPersonFound; }
  bool IsRechtspersoon() const { return FIsRechtspersoon; }

  QLabel* txtNaam;
  QLabel* lblNietBeschikbaar;

 private:
  bool FPersonFound = false;
  bool FIsRechtspersoon = false;
};
