#pragma once
// The choice of the right person among the persons that share one BSN; the
// others are merged into the chosen one.
#include <QDialog>
#include <QList>

class QLabel;
class QListWidget;
class QPushButton;
class TsfmPersoonInfoExtra;

class TfrmVeegDubbelePersonen : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmVeegDubbelePersonen(QWidget* parent = nullptr);

  // Lets the user choose among the persons with the BSN and merges the
  // others into the chosen one, all or nothing (a failure goes on to the
  // caller with nothing merged). Returns the chosen person's id, or -1 when
  // the user cancelled. Commits nothing.
  int Opruimen(const QString& BSN);

  QLabel* lblTekst;
  QListWidget* lvPersonen;
  TsfmPersoonInfoExtra* sfmPersoonInfoExtra;
  QPushButton* cmdOK;
  QPushButton* cmdAnnuleren;

 private:
  void lvPersonenClick();

  QList<int> FPersoonIDList;
};

extern TfrmVeegDubbelePersonen* frmVeegDubbelePersonen;
