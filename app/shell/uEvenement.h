#pragma once
// The read-only window "Evenement": one event of the calendar with its
// dates, time, visitors, parking, road closure, traffic measure and
// location. The calendar makes it per double click and frees it after.
#include <QDialog>

class QLabel;

class TfrmEvenement : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmEvenement(QWidget* parent = nullptr);

  // Fills the window with the event; without its row the window keeps its
  // design texts.
  void Initialize(int EvenementID);

  QLabel* txtNaam;
  QLabel* txtRegistratienummer;
  QLabel* txtAanvraagdatum;
  QLabel* txtStart;
  QLabel* txtEinde;
  QLabel* txtTijd;
  QLabel* txtParkeerplaatsen;
  QLabel* txtWegafsluiting;
  QLabel* txtBezoekers;
  QLabel* txtVerkeersmaatregel;
  QLabel* txtLocatie;
  QLabel* txtInAanvraag;
};
