#pragma once
// The digital dossier of a person subject, in the upper half of the person
// window. Until its own pages are built it shows the shared stand-in pages:
// the person's name, address and place of birth, the persons, penalty-
// payment orders, fees and extra information of the subject.
#include "fmDigDossierStandIn.h"

class TsfmDigDossierP : public TDigDossierStandInFrame<IDigDossierPFrame> {
 public:
  explicit TsfmDigDossierP(QWidget* parent = nullptr);

  int SubPersoonID() const { return FSubPersoonID; }
  void SetSubPersoonID(int Value) override { FSubPersoonID = Value; }
  void UpdateUI(int SubjectID, int SubPersoonID) override;
  using TDigDossierStandInFrame::UpdateUI;
  int OverviewHeight() const override { return OverviewHeightTo(txtGeboortePlaats); }

  QLabel* txtNaam;
  QLabel* txtStraat;
  QLabel* txtPlaats;
  QLabel* txtGeboortePlaats;

 protected:
  void UpdateUIOverzicht() override;

 private:
  int FSubPersoonID = -1;
};
