/*
 * Wires a company's dossier frame and step frame into one window and keeps both on the same
 * process. The constructor only takes over the parameters; FormShow checks the ids, fills both
 * frames and connects their callbacks. When the step frame switches process, ProcesChanged copies
 * its process and product type to the window, the shared data modules and the dossier. Because
 * those modules are shared, FormActivate sets them again for this window.
 */
#include "uBedrijf.h"

#include <QWidget>

#include "dmData.h"
#include "dmDataParent.h"
#include "dmXmlMotorImportExport.h"
#include "dmZAVIniFile.h"
#include "uActieRechten.h"
#include "uZavAssert.h"

namespace {

// An assertion failure of this unit.
[[noreturn]] void Fail(const QString& Text) { throw EAssertionFailed(Text + QStringLiteral(" (uBedrijf)")); }

}  // namespace

TfrmBedrijf::TfrmBedrijf(QWidget* Owner, const TSubjectWindowParams& Params, IBedrijfOverzichtFrame* Dossier,
                         IBedrijfStappenFrame* Stappen)
    : TfrmSubject(Owner, Dossier, Stappen), sfmBedrijfOverzicht1(Dossier) {
  setObjectName(QStringLiteral("frmBedrijf"));
  FSubjectID = Params.SubjectID;
  FProcesID = Params.ProcesID;
  FBedrijfID = Params.BedrijfID;
  FDoNotReset = Params.DoNotReset;
  FMelding = Params.Melding;
  sfmBedrijfOverzicht1->SetHuidigGebied(Params.HuidigGebied);
  sfmBedrijfStappen1->SetStartAanvraagEnabled(Params.StartAanvraagEnabled);
}

void TfrmBedrijf::FormShow() {
  FPleaseEditMe = false;
  FProduktTypeNr = 1;
  // Company and subject are required, and the assertion stops the window before either frame is
  // filled. A process may be missing: -1 is then replaced by one looked up from the subject.
  if (FBedrijfID == -1) Fail(QStringLiteral("Geen bedrijf id?"));
  if (FSubjectID == -1) Fail(QStringLiteral("Geen subject id?"));
  if (FProcesID == -1) FProcesID = modDataParent->GetAnyProcesID(FSubjectID);
  SetMotorContext();
  modDataParent->SetCurrentProduktTypeID(FProduktTypeNr);

  FBedrijfNaam = QStringLiteral("Bedrijf '") + modDataParent->GetBedrijfsnaam(FBedrijfID) + QStringLiteral("'");
  if (ToontMelding())
    setWindowTitle(FBedrijfNaam + QStringLiteral("   MELDING : '") + FMelding + QStringLiteral("'!"));
  else
    setWindowTitle(FBedrijfNaam);

  IBedrijfOverzichtFrame* dossier = sfmBedrijfOverzicht1;
  dossier->SetStatischArchief(false);
  dossier->SetProcesID(FProcesID);
  dossier->SetBedrijfID(FBedrijfID);
  dossier->SetSubjectID(FSubjectID);
  dossier->SetHuidigGebied(modDataParent->GetGebiedID(FSubjectID));
  // Marked before Initialize, so the mark already stands if Initialize throws halfway.
  MarkDossierStarted();
  dossier->Initialize();
  dossier->UpdateUI(FSubjectID, FBedrijfID);
  dossier->OnChangeRequest = [this] { DossierChangeRequest(); };

  IBedrijfStappenFrame* stappen = sfmBedrijfStappen1;
  stappen->OnUpdateUI = [dossier] { dossier->UpdateUI(); };
  stappen->OnCheckToonVraagInfo = [dossier] { dossier->CheckToonVraagInfo(); };
  stappen->SetProcesID(FProcesID);
  stappen->SetBedrijfID(FBedrijfID);
  stappen->SetSubPersoonID(-1);
  stappen->SetSubjectID(FSubjectID);
  MarkStappenStarted();
  stappen->Initialize();
  // The process and node events are attached only after Initialize, so nothing raised during it
  // reaches ProcesChanged or the caption handlers.
  stappen->OnStartingAsc = [this] { ShowRunningModel(); };
  stappen->OnProcesChanged = [this] { ProcesChanged(); };
  stappen->OnNext = [this] { ShowRunningNode(); };
  stappen->OnPrevious = [this] { ShowRunningNode(); };
  stappen->UpdateUI(FProcesID);
  // A process that is found not to be alive leads to a second UpdateUI. With FDoNotReset the check
  // itself is skipped too, since && stops at its first false operand.
  if (!FDoNotReset && !stappen->CheckProcessAlive()) stappen->UpdateUI(FProcesID);
  stappen->SetRechtsVormNr(modDataParent->GetRechtsvormNR(FBedrijfID));
  stappen->RequestRepaint = [this] { ForceRepaint(); };

  dossier->OnKeyDown = [this](int Key) { return DossierKeyDown(Key); };
  CheckDebugMode();
  StartResize();
}

void TfrmBedrijf::FormActivate() {
  // A window that is not the active context leaves the shared settings as they are.
  if (!IsActiveContext()) return;
  SetMotorContext();
  modDataParent->SetCurrentProduktTypeID(FProduktTypeNr);
}

// Adds the process id to the base class's context. FormShow calls this only after a missing
// process id has been looked up, so that -1 is not handed on when a process exists.
void TfrmBedrijf::SetMotorContext() {
  TfrmSubject::SetMotorContext();
  modXmlMotorImportExport->SetProcesID(FProcesID);
}

void TfrmBedrijf::CheckDebugMode() {
  sfmBedrijfOverzicht1->CheckDebugMode();
  sfmBedrijfStappen1->CheckDebugMode();
}

void TfrmBedrijf::ShowRunningModel() {
  if (modData->DebugMode())
    setWindowTitle(FBedrijfNaam + QStringLiteral(", nu draait : '") + sfmBedrijfStappen1->RunningFileName() +
                   QStringLiteral("'"));
  else
    setWindowTitle(FBedrijfNaam);
}

void TfrmBedrijf::ShowRunningNode() {
  if (!modData->DebugMode()) return;
  setWindowTitle(FBedrijfNaam + QStringLiteral(", nu draait : '") + sfmBedrijfStappen1->RunningFileName() +
                 sfmBedrijfStappen1->NodeName() + QStringLiteral("'"));
}

void TfrmBedrijf::ProcesChanged() {
  // The window and the modules take over the new process before the dossier refreshes, so that its
  // UpdateUI already finds the new values.
  FProcesID = sfmBedrijfStappen1->ProcesID();
  sfmBedrijfOverzicht1->SetProcesID(FProcesID);
  FProduktTypeNr = sfmBedrijfStappen1->ProduktTypeNr();
  modDataParent->SetCurrentProduktTypeID(FProduktTypeNr);
  modXmlMotorImportExport->SetProcesID(FProcesID);
  sfmBedrijfOverzicht1->UpdateUI(FSubjectID, FBedrijfID);
}

void TfrmBedrijf::DossierChangeRequest() {
  // The button was enabled by the type the user had when the page filled;
  // one made view-only since edits nothing, and his window stays open.
  ControleerNietInkijk();
  // Raised before close(), so it is set for whatever the closing triggers.
  FPleaseEditMe = true;
  close();
}

bool TfrmBedrijf::DossierKeyDown(int Key) {
  if (!IsMotorKey(Key)) return false;
  sfmBedrijfStappen1->MotorKeyDown(this, Key);
  return true;
}

int TfrmBedrijf::PreferenceHeight() const { return modZavIniFile->UserSetting().BedrijfDigDosHeight(); }

bool TfrmBedrijf::PreferenceMaximized() const { return modZavIniFile->UserSetting().BedrijfMaximized(); }

void TfrmBedrijf::StorePreference(int Height, bool Maximized) {
  modZavIniFile->UserSetting().SetBedrijfDigDosHeight(Height);
  modZavIniFile->UserSetting().SetBedrijfMaximized(Maximized);
}
