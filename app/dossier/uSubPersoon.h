#pragma once
// The window of a person subject: the person-subject dossier on top, the
// step frame below.
#include "uSubject.h"

class TfrmSubPersoon : public TfrmSubject {
  Q_OBJECT

 public:
  TfrmSubPersoon(QWidget* Owner, const TSubjectWindowParams& Params, IDigDossierPFrame* Dossier,
                 IBedrijfStappenFrame* Stappen);

  void FormShow() override;
  // The step frame's debug mode.
  void CheckDebugMode() override;

  int SubPersoonID() const { return FSubPersoonID; }
  void SetSubPersoonID(int Value) { FSubPersoonID = Value; }

  // The step frame started a model.
  void ShowRunningModel();

  IDigDossierPFrame* sfmDigDossierP1;

 protected:
  bool UnlockBeforeOnClose() const override { return false; }
  int PreferenceHeight() const override;
  void StorePreference(int Height, bool Maximized) override;
  bool PreferenceMaximized() const override;

 private:
  int FSubPersoonID = -1;
};
