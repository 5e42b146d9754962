#pragma once
// The digital dossier of a company subject, in the upper half of the
// company window. Until its own pages are built it shows the shared
// stand-in pages: the company's name and address with the process's
// suspension, its persons, penalty-payment orders, fees and extra
// information. It never asks to edit the company itself.
#include "fmDigDossierStandIn.h"

class TsfmBedrijfOverzicht : public TDigDossierStandInFrame<IBedrijfOverzichtFrame> {
 public:
  explicit TsfmBedrijfOverzicht(QWidget* parent = nullptr);

  int BedrijfID() const { return FBedrijfID; }
  void SetBedrijfID(int Value) override { FBedrijfID = Value; }
  void UpdateUI(int SubjectID, int BedrijfID) override;
  using TDigDossierStandInFrame::UpdateUI;
  void CheckToonVraagInfo() override {}
  void CheckDebugMode() override {}
  int OverviewHeight() const override { return OverviewHeightTo(txtOverzichtOpschorting); }

  QLabel* txtHandelsnaam;
  QLabel* txtStraat;
  QLabel* txtPlaats;
  // "Opschorting tot" and the date while the process is suspended.
  QLabel* txtOverzichtOpschorting;

 protected:
  void UpdateUIOverzicht() override;
  // Keys go to OnKeyDown first; a handled key goes no further.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int FBedrijfID = -1;
};
