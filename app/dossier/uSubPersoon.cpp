/*
 * Drives the window of a person subject on top of the shared subject window. The constructor keeps
 * the ids from its parameters, and FormShow, run once by the base on the first showing, checks
 * them, makes the subject the motor's context and passes them to both frames. Each frame gets its
 * ids, is marked started and is then initialized and filled, so closing finalizes just the frames
 * that were reached.
 */
#include "uSubPersoon.h"

#include <QWidget>

#include "dmData.h"
#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "uZavAssert.h"

namespace {

// An assertion failure of this unit.
[[noreturn]] void Fail(const QString& Text) { throw EAssertionFailed(Text + QStringLiteral(" (uSubPersoon)")); }

const QString kPersoon = QStringLiteral("Persoon");

}  // namespace

TfrmSubPersoon::TfrmSubPersoon(QWidget* Owner, const TSubjectWindowParams& Params, IDigDossierPFrame* Dossier,
                               IBedrijfStappenFrame* Stappen)
    : TfrmSubject(Owner, Dossier, Stappen), sfmDigDossierP1(Dossier) {
  setObjectName(QStringLiteral("frmSubPersoon"));
  setWindowTitle(QStringLiteral("Subject persoon"));
  FSubjectID = Params.SubjectID;
  FProcesID = Params.ProcesID;
  FSubPersoonID = Params.SubPersoonID;
  FMelding = Params.Melding;
  sfmDigDossierP1->SetHuidigGebied(Params.HuidigGebied);
  sfmBedrijfStappen1->SetStartAanvraagEnabled(Params.StartAanvraagEnabled);
}

void TfrmSubPersoon::FormShow() {
  if (FSubPersoonID == -1) Fail(QStringLiteral("Geen subpersoon id?"));
  if (FSubjectID == -1) Fail(QStringLiteral("Geen subject id?"));
  // -1 stands for no given process, so one is looked up from the subject. This needs the subject
  // id that was checked above.
  if (FProcesID == -1) FProcesID = modDataParent->GetAnyProcesID(FSubjectID);
  SetMotorContext();
  if (ToontMelding())
    setWindowTitle(kPersoon + QStringLiteral(" MELDING : '") + FMelding + QStringLiteral("'!"));
  else
    setWindowTitle(kPersoon);

  IDigDossierPFrame* dossier = sfmDigDossierP1;
  dossier->SetStatischArchief(false);
  dossier->SetProcesID(FProcesID);
  dossier->SetSubPersoonID(FSubPersoonID);
  dossier->SetSubjectID(FSubjectID);
  dossier->SetHuidigGebied(modDataParent->GetGebiedID(FSubjectID));
  // Marked before Initialize, so that a failure inside it still makes FormClose finalize the
  // dossier.
  MarkDossierStarted();
  dossier->Initialize();
  dossier->UpdateUI(FSubjectID, FSubPersoonID);

  IBedrijfStappenFrame* stappen = sfmBedrijfStappen1;
  stappen->OnUpdateUI = [dossier] { dossier->UpdateUI(); };
  stappen->SetProcesID(FProcesID);
  stappen->SetBedrijfID(-1);
  stappen->SetSubPersoonID(FSubPersoonID);
  stappen->SetSubjectID(FSubjectID);
  MarkStappenStarted();
  stappen->Initialize();
  stappen->OnStartingAsc = [this] { ShowRunningModel(); };
  stappen->OnProcesChanged = [] {};
  stappen->UpdateUI(-1);
  // False means stuck processes were reset, so the list just built is out of date and is built
  // again, now with this window's process shown first.
  if (!stappen->CheckProcessAlive()) stappen->UpdateUI(FProcesID);

  stappen->RequestRepaint = [this] { ForceRepaint(); };
  CheckDebugMode();
  // Comes last because the resize timer it starts measures the dossier that was filled above.
  StartResize();
}

void TfrmSubPersoon::CheckDebugMode() { sfmBedrijfStappen1->CheckDebugMode(); }

// Replaces the whole caption, so a notice put there by FormShow is gone once a model starts, also
// outside debug mode.
void TfrmSubPersoon::ShowRunningModel() {
  if (modData->DebugMode())
    setWindowTitle(kPersoon + QStringLiteral(", nu draait : '") + sfmBedrijfStappen1->RunningFileName() +
                   QStringLiteral("'"));
  else
    setWindowTitle(kPersoon);
}

int TfrmSubPersoon::PreferenceHeight() const { return modZavIniFile->UserSetting().SubPersoonDigDosHeight(); }

bool TfrmSubPersoon::PreferenceMaximized() const { return modZavIniFile->UserSetting().SubPersoonMaximized(); }

void TfrmSubPersoon::StorePreference(int Height, bool Maximized) {
  modZavIniFile->UserSetting().SetSubPersoonDigDosHeight(Height);
  modZavIniFile->UserSetting().SetSubPersoonMaximized(Maximized);
}
