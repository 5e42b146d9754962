/*
 * Builds and tears down everything that lives as long as one run of the program. The constructor
 * makes each form and data module, stores it in an owning member and points a global at it through
 * Install, and hooks services into shared registries as soon as what they need exists. The
 * destructor takes the hooks out again and frees the instances through Free, the main window first
 * and the others in reverse order. Hooks and globals are plain pointers or functions without
 * ownership, so a hook has to go before the instance behind it. Any new instance therefore needs
 * its place in both lists.
 */
#include "uProgram.h"

#include "uSignalClose.h"

#include "dmData.h"
#include "dmHandhaving.h"
#include "dmPersoonLib.h"
#include "dmHistory.h"
#include "dmInterfacesZAV.h"
#include "dmOutlookKoppeling.h"
#include "dmProcesControl.h"
#include "dmSquitXOClientKoppeling.h"
#include "dmSquitXOCustomClientKoppeling.h"
#include "dmStUFbgKoppeling.h"
#include "dmStUFbgVSKoppeling.h"
#include "dmXmlMotorHelper.h"
#include "dmXmlMotorImportExport.h"
#include "dmZAVIniFile.h"
#include "uAPVInfo.h"
#include "uBijwerkenSquitXO.h"
#include "uSquitXOWaiting.h"
#include "uAbout.h"
#include "uCouplingRegistration.h"
#include "uDataInspector.h"
#include "uEdocsScreen.h"
#include "uExportXML.h"
#include "uFailedDocs.h"
#include "uFailedFORequests.h"
#include "uFilterPandeigenaars.h"
#include "uEvenementLijst.h"
#include "uGMaps.h"
#include "uRekenHulpLuchtVerversing.h"
#include "uGebieden.h"
#include "uGebruiker.h"
#include "uInstantie.h"
#include "uEditSubPersoon.h"
#include "uAanvraag.h"
#include "uExploitant.h"
#include "uInformatie.h"
#include "uInlog.h"
#include "uBeheerBescheiden.h"
#include "uInstellingen.h"
#include "uVerseon.h"
#include "uVraagBescheid.h"
#include "uKind.h"
#include "uLog.h"
#include "uMaakTapOntheffing.h"
#include "uMain.h"
#include "uNieuwPersoon.h"
#include "uNotify.h"
#include "uOverzicht.h"
#include "uPandeigenaars.h"
#include "uPrintLijst.h"
#include "uPDFCreator.h"
#include "uPrintStatus.h"
#include "uShellServices.h"
#include "uShowPersoon.h"
#include "uStartZaak.h"
#include "uSplashScreen.h"
#include "uStUFbgMeldingWijziging.h"
#include "uStadsdeel.h"
#include "uStatusMail.h"
#include "uSubject.h"
#include "uSubjectSoort.h"
#include "uTekstProduktie.h"
#include "uToezicht.h"
#include "uUpdateAanwVergunningen.h"
#include "uValue.h"
#include "uVeegDubbelePersonen.h"
#include "uWijzigInterneBetrokkenen.h"
#include "uZAVMail.h"
#include "uZaak.h"
#include "uZoeken.h"
#include "uZoekPersoon.h"
#include "uZavUtilControls.h"
#include "fmPandeigenaar.h"

namespace {

// Keeps a new instance and points its global at it.
template <typename T>
void Install(std::unique_ptr<T>& owner, T*& global, std::unique_ptr<T> instance) {
  // The instance is complete before this runs, so its constructor can't yet find itself through
  // the global. The global only borrows; the member passed as owner decides the lifetime.
  owner = std::move(instance);
  global = owner.get();
}

// Frees the instance and clears its global.
template <typename T>
void Free(std::unique_ptr<T>& owner, T*& global) {
  // The global is cleared after the destructor has run, so code called from that destructor can
  // still reach the instance through it. Calling this on an empty owner does no harm.
  owner.reset();
  global = nullptr;
}

// The administration dialogs of the main window's actions; each host
// commits or rolls back as its action says.
const TShellScreen kAdminScreens[] = {TShellScreen::Gebruikers, TShellScreen::Instanties, TShellScreen::Gebieden,
                                      TShellScreen::Stadsdeel, TShellScreen::SubjectSoort};

// For dialogs that open next to the pointer: the place is set before exec, which blocks until the
// dialog closes and gives its result back to the screen's caller.
template <typename T>
int ShowAtMouse(T& Dialog) {
  PlaceAtMouse(&Dialog);
  return Dialog.exec();
}

// Fills the table through which the screens are opened by key. The functions read frmMain and the
// other globals when they are called, not now, so they must be gone from the table before those
// globals are cleared.
void RegisterAdminScreens() {
  auto& screens = ShellServices().Screens;
  screens[TShellScreen::Gebruikers] = [](const TShellScreenParams&) { return frmGebruikers->exec(); };
  // The kind of institution travels as text. A text that is no number becomes 0 through toInt, and
  // the kind has to be set before the dialog runs.
  screens[TShellScreen::Instanties] = [](const TShellScreenParams& Params) {
    TfrmInstantie dialog(frmMain);
    dialog.SetTypeInstantie(Params.Text.toInt());
    return dialog.exec();
  };
  screens[TShellScreen::Gebieden] = [](const TShellScreenParams&) {
    TfrmGebieden dialog(frmMain);
    return ShowAtMouse(dialog);
  };
  screens[TShellScreen::Stadsdeel] = [](const TShellScreenParams&) {
    TfrmStadsdeel dialog(frmMain);
    return dialog.exec();
  };
  screens[TShellScreen::SubjectSoort] = [](const TShellScreenParams&) {
    TfrmSubjectSoort dialog(frmMain);
    return dialog.exec();
  };
  // Selected goes in as the current choice and comes back changed only after OK. With 12 passed in
  // and a cancelled dialog, the caller keeps 12 and gets false.
  PandeigenaarRegister() = [](int& Selected, bool Edit) {
    frmPandeigenaars->SetSelectedPandeigenaar(Selected);
    frmPandeigenaars->FEdit = Edit;
    const bool ok = frmPandeigenaars->exec() == mrOk;
    // The dialog is one shared instance, so the edit mode of this call is switched off again and
    // doesn't carry over to the next opening.
    frmPandeigenaars->FEdit = false;
    if (ok) Selected = frmPandeigenaars->SelectedPandeigenaar();
    return ok;
  };
}

// The Squit XO case system: the module is the service; the main window's
// synchronisation and the refresh before a company opens go to it.
void RegisterSquitXO() {
  // This copies the pointer as it is now, so the module must already be installed. The two
  // functions below look the global up at each call instead.
  CouplingServices().SquitXO = modSquitXOClientKoppeling;
  ShellServices().SynchroniseerSquit = [] { modSquitXOClientKoppeling->SynchroniseerSquit(); };
  ShellServices().UpdateSquitSubjectFromZAV = [](int SubjectID) {
    modSquitXOClientKoppeling->UpdateSquitSubjectFromZAV(SubjectID);
  };
}

void UnregisterSquitXO() {
  // Clears the service only when it is still this module, so one that somebody else has set stays
  // in place. It has to run before the module is freed: Free makes the global nullptr, the
  // comparison would then fail and the service would keep the address of a deleted object.
  if (CouplingServices().SquitXO == modSquitXOClientKoppeling) CouplingServices().SquitXO = nullptr;
  ShellServices().SynchroniseerSquit = nullptr;
  ShellServices().UpdateSquitSubjectFromZAV = nullptr;
}

void UnregisterAdminScreens() {
  // kAdminScreens must name the same screens RegisterAdminScreens fills in. One missing from the
  // list would stay callable after the forms it uses are gone.
  for (TShellScreen screen : kAdminScreens) ShellServices().Screens.erase(screen);
  PandeigenaarRegister() = nullptr;
}

}  // namespace

// The order matters: a constructor can use only the globals set above it, and a registration that
// passes a pointer on must follow the Install that sets it. Move a line only after checking what
// its class reads while it is being made.
TProgramInstances::TProgramInstances(bool ShowSplash) {
  // A new run (after an end on a signal, in the same process): the user
  // answers again.
  SetProgramEnding(false);
  RegisterCouplings();
  Install(FMain, frmMain, std::make_unique<TfrmMain>());
  // This one has no global, so Install isn't used and the destructor doesn't name it. As the first
  // declared member it is destroyed last, after the whole destructor body.
  FSignalClose = std::make_unique<TSignalClose>(CloseProgramOnSignal);
  Install(FIniFile, modZavIniFile, std::make_unique<TmodZavIniFile>());
  // The splash screen has no owning member and is deleted by hand in the destructor. It is made
  // even without ShowSplash, so the global is set in both cases; only opening it depends on the
  // flag.
  frmSplashScreen = new TfrmSplashScreen;
  Install(FInstance, modInstance, TmodInstance::Create<TmodInstance>());
  Install(FWijzigInterneBetrokkenen, frmWijzigInterneBetrokkenen, std::make_unique<TfrmWijzigInterneBetrokkenen>());
  Install(FPandeigenaars, frmPandeigenaars, std::make_unique<TfrmPandeigenaars>());
  Install(FZaak, frmZaak, std::make_unique<TfrmZaak>());
  Install(FToezicht, frmToezicht, std::make_unique<TfrmToezicht>());
  Install(FEDocsScreen, frmEDocsScreen, std::make_unique<TfrmEDocsScreen>());
  Install(FPDFCreator, frmPDFCreator, std::make_unique<TfrmPDFCreator>());
  Install(FXmlMotorHelper, modXmlMotorHelper, std::make_unique<TmodXmlMotorHelper>());
  Install(FGMaps, frmGMaps, std::make_unique<TfrmGMaps>());
  RegisterGMaps();
  Install(FFilterPandeigenaars, frmFilterPandeigenaars, std::make_unique<TfrmFilterPandeigenaars>());
  if (ShowSplash) frmSplashScreen->FormShow();

  GlobalLog->SetLogDate(true);
  GlobalLog->SetDateFormat(QStringLiteral("dd-mm-yyyy hh:nn:ss.zzz"));
  GlobalLog->SetLogTypes({});
  GlobalLog->SetLogName(QStringLiteral("voorqv.txt"));

  Install(FStartZaak, frmStartZaak, std::make_unique<TfrmStartZaak>());
  Install(FBijwerkenSquitXO, frmBijwerkenSquitXO, std::make_unique<TfrmBijwerkenSquitXO>());
  Install(FVeegDubbelePersonen, frmVeegDubbelePersonen, std::make_unique<TfrmVeegDubbelePersonen>());
  Install(FVerseon, frmVerseon, std::make_unique<TfrmVerseon>());
  // The same form is handed out in two places, as a coupling service and as the client of the
  // documents list. Both have to be withdrawn before it is freed.
  CouplingServices().Verseon = frmVerseon;
  RegisterVerseonDocumenten(frmVerseon);
  Install(FPersoonLib, modPersoonLib, std::make_unique<TmodPersoonLib>());
  Install(FZAVMail, frmZAVMail, std::make_unique<TfrmZAVMail>());
  Install(FExportXML, frmExportXML, std::make_unique<TfrmExportXML>());
  RegisterExportXML();
  Install(FData, modData, TmodInstance::Create<TmodData>());
  Install(FDataParent, modDataParent, TmodInstance::Create<TmodDataParent>());
  Install(FHandhaving, modHandhaving, std::make_unique<TmodHandhaving>());
  RegisterHandhaving();
  Install(FHistory, modHistory, std::make_unique<TmodHistory>());
  Install(FOutlookKoppeling, modOutlookKoppeling, std::make_unique<TmodOutlookKoppeling>());
  Install(FProcesControl, modProcesControl, std::make_unique<TmodProcesControl>());
  // Called by hand after Install, so whatever it starts can already find the module through
  // modProcesControl.
  FProcesControl->DataModuleCreate(nullptr);
  Install(FSquitXOClientKoppeling, modSquitXOClientKoppeling, std::make_unique<TmodSquitXOClientKoppeling>());
  Install(FSquitXOCustomClientKoppeling, modSquitXOCustomClientKoppeling,
          std::make_unique<TmodSquitXOCustomClientKoppeling>());
  Install(FStUFbgKoppeling, modStUFbgKoppeling, std::make_unique<TmodStUFbgKoppeling>());
  CouplingServices().Abonnementen = modStUFbgKoppeling;
  Install(FStUFbgVSKoppeling, modStUFbgVSKoppeling, std::make_unique<TmodStUFbgVSKoppeling>());
  Install(FXmlMotorImportExport, modXmlMotorImportExport, std::make_unique<TmodXmlMotorImportExport>());
  Install(FFailedFORequests, frmFailedFORequests, std::make_unique<TfrmFailedFORequests>());
  RegisterFailedFORequests();
  Install(FSquitXOWaiting, frmSquitXOWaiting, std::make_unique<TfrmSquitXOWaiting>());
  // Must come after modSquitXOClientKoppeling is installed, because the registration copies that
  // pointer; earlier it would store nullptr as the service.
  RegisterSquitXO();
  Install(FRekenHulpLuchtVerversing, frmRekenHulpLuchtVerversing, std::make_unique<TfrmRekenHulpLuchtVerversing>());
  RegisterRekenHulpLuchtVerversing();
  Install(FStatusMail, frmStatusMail, std::make_unique<TfrmStatusMail>());
  Install(FStUFbgMeldingWijziging, frmStUFbgMeldingWijziging, std::make_unique<TfrmStUFbgMeldingWijziging>());
  Install(FEvenementLijst, frmEvenementLijst, std::make_unique<TfrmEvenementLijst>());
  RegisterEvenementLijst();
  Install(FGebruikers, frmGebruikers, std::make_unique<TfrmGebruikers>());
  Install(FInlog, frmInlog, std::make_unique<TfrmInlog>());
  Install(FZoeken, frmZoeken, std::make_unique<TfrmZoeken>());
  Install(FPrintStatus, frmPrintStatus, std::make_unique<TfrmPrintStatus>());
  Install(FOverzicht, frmOverzicht, std::make_unique<TfrmOverzicht>());
  Install(FFailedDocs, frmFailedDocs, std::make_unique<TfrmFailedDocs>());
  RegisterFailedDocs();
  RegisterInformatie();
  RegisterUpdateAanwVergunningen();
  Install(FNieuwPersoon, frmNieuwPersoon, std::make_unique<TfrmNieuwPersoon>());
  Install(FDataInspector, frmDataInspector, std::make_unique<TfrmDataInspector>());
  Install(FValue, frmValue, std::make_unique<TfrmValue>());
  Install(FVraagBescheid, frmVraagBescheid, std::make_unique<TfrmVraagBescheid>());
  Install(FBeheerBescheiden, frmBeheerBescheiden, std::make_unique<TfrmBeheerBescheiden>());
  Install(FInstellingen, frmInstellingen, std::make_unique<TfrmInstellingen>());
  Install(FAbout, frmAbout, std::make_unique<TfrmAbout>());
  Install(FTekstProduktie, frmTekstProduktie, std::make_unique<TfrmTekstProduktie>());
  FTekstProduktie->SetDoSave(true);
  // The check is a static one and needs no instance of the form. The destructor still removes it
  // just before frmTekstProduktie goes.
  ShellServices().HasDocUpdate = [] { return TTekstProduktie::HasDocUpdate(); };
  Install(FInterfacesZAV, modInterfacesZAV, std::make_unique<TmodInterfacesZAV>());
  Install(FShowPersoon, frmShowPersoon, std::make_unique<TfrmShowPersoon>());
  Install(FPrintLijst, frmPrintLijst, std::make_unique<TfrmPrintLijst>());
  Install(FKind, frmKind, std::make_unique<TfrmKind>());
  Install(FExploitant, frmExploitant, std::make_unique<TfrmExploitant>());
  Install(FAPVInfo, frmAPVInfo, std::make_unique<TfrmAPVInfo>());
  Install(FEditSubPersoon, frmEditSubPersoon, std::make_unique<TfrmEditSubPersoon>());
  Install(FAanvraag, frmAanvraag, std::make_unique<TfrmAanvraag>());
  // The remaining registrations wait until the forms have been made, so a window opened through
  // one of these hooks finds the globals it needs.
  RegisterSubjectWindows();
  RegisterPersoonZoeken();
  RegisterMaakTapOntheffing();
  RegisterAdminScreens();
  RegisterEditSubPersoon();
  RegisterAanvraag();
  RegisterOverzicht();
}

// Mirrors the constructor from the bottom up, apart from the main window and the splash screen.
// Each Unregister call stands before the Free of the instance it refers to; keep that order when
// adding a pair, or a hook could be called on a deleted object.
TProgramInstances::~TProgramInstances() {
  // The main window first: its subject windows release their locks while
  // the data modules still exist.
  Free(FMain, frmMain);
  UnregisterAanvraag();
  UnregisterOverzicht();
  UnregisterEditSubPersoon();
  UnregisterPersoonZoeken();
  UnregisterSubjectWindows();
  UnregisterMaakTapOntheffing();
  UnregisterAdminScreens();
  // Deleted directly because no unique_ptr owns it; the global is cleared by hand for the same
  // reason.
  delete frmSplashScreen;
  frmSplashScreen = nullptr;
  Free(FAanvraag, frmAanvraag);
  Free(FEditSubPersoon, frmEditSubPersoon);
  Free(FAPVInfo, frmAPVInfo);
  Free(FExploitant, frmExploitant);
  Free(FKind, frmKind);
  Free(FPrintLijst, frmPrintLijst);
  Free(FShowPersoon, frmShowPersoon);
  Free(FInterfacesZAV, modInterfacesZAV);
  ShellServices().HasDocUpdate = nullptr;
  Free(FTekstProduktie, frmTekstProduktie);
  Free(FAbout, frmAbout);
  Free(FInstellingen, frmInstellingen);
  Free(FBeheerBescheiden, frmBeheerBescheiden);
  Free(FVraagBescheid, frmVraagBescheid);
  Free(FValue, frmValue);
  Free(FDataInspector, frmDataInspector);
  Free(FNieuwPersoon, frmNieuwPersoon);
  UnregisterUpdateAanwVergunningen();
  UnregisterInformatie();
  UnregisterFailedDocs();
  Free(FFailedDocs, frmFailedDocs);
  Free(FOverzicht, frmOverzicht);
  Free(FPrintStatus, frmPrintStatus);
  Free(FZoeken, frmZoeken);
  Free(FInlog, frmInlog);
  Free(FGebruikers, frmGebruikers);
  UnregisterEvenementLijst();
  Free(FEvenementLijst, frmEvenementLijst);
  Free(FStUFbgMeldingWijziging, frmStUFbgMeldingWijziging);
  Free(FStatusMail, frmStatusMail);
  UnregisterRekenHulpLuchtVerversing();
  Free(FRekenHulpLuchtVerversing, frmRekenHulpLuchtVerversing);
  // Stands well before the Free of modSquitXOClientKoppeling, since the comparison inside needs
  // the global to still hold the module's address.
  UnregisterSquitXO();
  Free(FSquitXOWaiting, frmSquitXOWaiting);
  UnregisterFailedFORequests();
  Free(FFailedFORequests, frmFailedFORequests);
  Free(FXmlMotorImportExport, modXmlMotorImportExport);
  Free(FStUFbgVSKoppeling, modStUFbgVSKoppeling);
  // The test has to precede the Free below, which clears modStUFbgKoppeling. Another subscription
  // service set in the meantime is left alone.
  if (CouplingServices().Abonnementen == modStUFbgKoppeling) CouplingServices().Abonnementen = nullptr;
  Free(FStUFbgKoppeling, modStUFbgKoppeling);
  Free(FSquitXOCustomClientKoppeling, modSquitXOCustomClientKoppeling);
  Free(FSquitXOClientKoppeling, modSquitXOClientKoppeling);
  Free(FProcesControl, modProcesControl);
  Free(FOutlookKoppeling, modOutlookKoppeling);
  Free(FHistory, modHistory);
  UnregisterHandhaving();
  Free(FHandhaving, modHandhaving);
  Free(FDataParent, modDataParent);
  Free(FData, modData);
  UnregisterExportXML();
  Free(FExportXML, frmExportXML);
  Free(FZAVMail, frmZAVMail);
  Free(FPersoonLib, modPersoonLib);
  // Passing nullptr withdraws the form from the documents list; the next line does the same for
  // the coupling service, and only then is the form freed.
  RegisterVerseonDocumenten(nullptr);
  if (CouplingServices().Verseon == frmVerseon) CouplingServices().Verseon = nullptr;
  Free(FVerseon, frmVerseon);
  Free(FVeegDubbelePersonen, frmVeegDubbelePersonen);
  Free(FBijwerkenSquitXO, frmBijwerkenSquitXO);
  Free(FStartZaak, frmStartZaak);
  Free(FFilterPandeigenaars, frmFilterPandeigenaars);
  UnregisterGMaps();
  Free(FGMaps, frmGMaps);
  Free(FXmlMotorHelper, modXmlMotorHelper);
  Free(FPDFCreator, frmPDFCreator);
  Free(FEDocsScreen, frmEDocsScreen);
  Free(FToezicht, frmToezicht);
  Free(FZaak, frmZaak);
  Free(FPandeigenaars, frmPandeigenaars);
  Free(FWijzigInterneBetrokkenen, frmWijzigInterneBetrokkenen);
  Free(FInstance, modInstance);
  Free(FIniFile, modZavIniFile);
  // The couplings were registered before the first instance was made, so they go after the last
  // one freed here.
  UnregisterCouplings();
}
