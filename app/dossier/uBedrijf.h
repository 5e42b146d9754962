#pragma once
// The window of a company subject: the company dossier on top, the step
// frame below. The caption names the company and the notice the window was
// opened with; in debug mode it names the model and node that run.
#include "uSubject.h"

class TfrmBedrijf : public TfrmSubject {
  Q_OBJECT

 public:
  // Takes the frames (the window owns them) and the main window's
  // properties: subject, company, process, notice, the dossier's area and
  // the step frame's restart items.
  TfrmBedrijf(QWidget* Owner, const TSubjectWindowParams& Params, IBedrijfOverzichtFrame* Dossier,
              IBedrijfStappenFrame* Stappen);

  void FormShow() override;
  // The data motor's context and the current product type.
  void FormActivate() override;
  // The dossier's and then the step frame's debug mode.
  void CheckDebugMode() override;

  int BedrijfID() const { return FBedrijfID; }
  void SetBedrijfID(int Value) { FBedrijfID = Value; }
  int ProduktTypeNr() const { return FProduktTypeNr; }
  bool DoNotReset() const { return FDoNotReset; }
  void SetDoNotReset(bool Value) { FDoNotReset = Value; }

  // The step frame's events.
  void ShowRunningModel();
  void ShowRunningNode();
  void ProcesChanged();
  // The dossier asks to edit the company: the window closes for it.
  void DossierChangeRequest();
  // Enter, Page Up and Page Down in the dossier go to the step frame.
  bool DossierKeyDown(int Key);

  IBedrijfOverzichtFrame* sfmBedrijfOverzicht1;

 protected:
  void SetMotorContext() override;
  bool UnlockBeforeOnClose() const override { return true; }
  int PreferenceHeight() const override;
  void StorePreference(int Height, bool Maximized) override;
  bool PreferenceMaximized() const override;

 private:
  int FBedrijfID = -1;
  int FProduktTypeNr = 1;
  bool FDoNotReset = false;
  // "Bedrijf '<name>'".
  QString FBedrijfNaam;
};
