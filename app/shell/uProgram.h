#pragma once
// The application-wide instances of a run: each form and data module once,
// made in the main block's order, kept in its global and freed in reverse
// order when the run ends.
#include <memory>

class TfrmAbout;
class TfrmDataInspector;
class TfrmExportXML;
class TfrmFailedDocs;
class TfrmFilterPandeigenaars;
class TfrmGebruikers;
class TfrmGMaps;
class TfrmEvenementLijst;
class TfrmRekenHulpLuchtVerversing;
class TfrmPandeigenaars;
class TfrmStUFbgMeldingWijziging;
class TfrmInlog;
class TfrmInstellingen;
class TfrmBeheerBescheiden;
class TfrmVraagBescheid;
class TfrmMain;
class TfrmNieuwPersoon;
class TfrmEditSubPersoon;
class TfrmAanvraag;
class TSignalClose;
class TfrmPrintLijst;
class TfrmPrintStatus;
class TfrmOverzicht;
class TfrmSplashScreen;
class TfrmTekstProduktie;
class TfrmValue;
class TfrmVeegDubbelePersonen;
class TfrmVerseon;
class TfrmWijzigInterneBetrokkenen;
class TfrmZoeken;
class TmodData;
class TmodDataParent;
class TmodHistory;
class TmodProcesControl;
class TmodStUFbgKoppeling;
class TmodStUFbgVSKoppeling;
class TmodInstance;
class TmodInterfacesZAV;
class TmodPersoonLib;
class TmodZavIniFile;
class TmodXmlMotorHelper;
class TmodXmlMotorImportExport;
class TfrmZAVMail;
class TmodOutlookKoppeling;
class TfrmStatusMail;
class TfrmPDFCreator;
class TfrmZaak;
class TfrmShowPersoon;
class TfrmKind;
class TfrmExploitant;
class TfrmAPVInfo;
class TmodHandhaving;
class TfrmToezicht;
class TfrmEDocsScreen;
class TfrmFailedFORequests;
class TfrmStartZaak;
class TmodSquitXOClientKoppeling;
class TmodSquitXOCustomClientKoppeling;
class TfrmBijwerkenSquitXO;
class TfrmSquitXOWaiting;

class TProgramInstances {
 public:
  // Registers the couplings, then makes every instance and sets the globals (frmMain, modZavIniFile,
  // frmSplashScreen, modInstance, frmWijzigInterneBetrokkenen, frmPDFCreator, frmVerseon (the step frame's
  // Verseon service and the documents list's Verseon client while it lives), modPersoonLib, modData,
  // frmZaak, frmToezicht, frmEDocsScreen, frmStartZaak, frmBijwerkenSquitXO, modSquitXOClientKoppeling, modSquitXOCustomClientKoppeling, modDataParent, modHandhaving, modHistory, modProcesControl, modStUFbgKoppeling, modStUFbgVSKoppeling, modXmlMotorHelper,
  // modXmlMotorImportExport, frmFailedFORequests, frmSquitXOWaiting, frmInlog, frmZoeken, frmPrintStatus, frmOverzicht, frmFailedDocs, frmDataInspector, frmValue, frmVraagBescheid, frmBeheerBescheiden, frmInstellingen,
  // frmAbout,
  // frmTekstProduktie, modInterfacesZAV, frmPrintLijst, frmZAVMail, frmExportXML, modOutlookKoppeling,
  // frmStatusMail, frmShowPersoon, frmKind, frmPandeigenaars, frmFilterPandeigenaars, frmStUFbgMeldingWijziging,
  // frmGebruikers), and registers the administration dialogs the main window opens. With ShowSplash the splash
  // screen opens on
  // its first phase, and the log is prepared for the start (nothing is
  // written until logging is switched on).
  explicit TProgramInstances(bool ShowSplash);
  // Frees them in reverse order, clears the globals and the couplings.
  ~TProgramInstances();
  TProgramInstances(const TProgramInstances&) = delete;
  TProgramInstances& operator=(const TProgramInstances&) = delete;

 private:
  std::unique_ptr<TSignalClose> FSignalClose;
  std::unique_ptr<TfrmMain> FMain;
  std::unique_ptr<TmodZavIniFile> FIniFile;
  std::unique_ptr<TmodInstance> FInstance;
  std::unique_ptr<TfrmWijzigInterneBetrokkenen> FWijzigInterneBetrokkenen;
  std::unique_ptr<TfrmPandeigenaars> FPandeigenaars;
  std::unique_ptr<TfrmZaak> FZaak;
  std::unique_ptr<TfrmToezicht> FToezicht;
  std::unique_ptr<TfrmEDocsScreen> FEDocsScreen;
  std::unique_ptr<TfrmPDFCreator> FPDFCreator;
  std::unique_ptr<TmodXmlMotorHelper> FXmlMotorHelper;
  std::unique_ptr<TfrmGMaps> FGMaps;
  std::unique_ptr<TfrmFilterPandeigenaars> FFilterPandeigenaars;
  std::unique_ptr<TfrmStartZaak> FStartZaak;
  std::unique_ptr<TfrmBijwerkenSquitXO> FBijwerkenSquitXO;
  std::unique_ptr<TfrmVeegDubbelePersonen> FVeegDubbelePersonen;
  std::unique_ptr<TfrmVerseon> FVerseon;
  std::unique_ptr<TmodPersoonLib> FPersoonLib;
  std::unique_ptr<TfrmZAVMail> FZAVMail;
  std::unique_ptr<TfrmExportXML> FExportXML;
  std::unique_ptr<TmodData> FData;
  std::unique_ptr<TmodDataParent> FDataParent;
  std::unique_ptr<TmodHandhaving> FHandhaving;
  std::unique_ptr<TmodHistory> FHistory;
  std::unique_ptr<TmodOutlookKoppeling> FOutlookKoppeling;
  std::unique_ptr<TmodProcesControl> FProcesControl;
  std::unique_ptr<TmodSquitXOClientKoppeling> FSquitXOClientKoppeling;
  std::unique_ptr<TmodSquitXOCustomClientKoppeling> FSquitXOCustomClientKoppeling;
  std::unique_ptr<TmodStUFbgKoppeling> FStUFbgKoppeling;
  std::unique_ptr<TmodStUFbgVSKoppeling> FStUFbgVSKoppeling;
  std::unique_ptr<TmodXmlMotorImportExport> FXmlMotorImportExport;
  std::unique_ptr<TfrmFailedFORequests> FFailedFORequests;
  std::unique_ptr<TfrmSquitXOWaiting> FSquitXOWaiting;
  std::unique_ptr<TfrmRekenHulpLuchtVerversing> FRekenHulpLuchtVerversing;
  std::unique_ptr<TfrmStatusMail> FStatusMail;
  std::unique_ptr<TfrmStUFbgMeldingWijziging> FStUFbgMeldingWijziging;
  std::unique_ptr<TfrmEvenementLijst> FEvenementLijst;
  std::unique_ptr<TfrmGebruikers> FGebruikers;
  std::unique_ptr<TfrmInlog> FInlog;
  std::unique_ptr<TfrmZoeken> FZoeken;
  std::unique_ptr<TfrmPrintStatus> FPrintStatus;
  std::unique_ptr<TfrmOverzicht> FOverzicht;
  std::unique_ptr<TfrmFailedDocs> FFailedDocs;
  std::unique_ptr<TfrmNieuwPersoon> FNieuwPersoon;
  std::unique_ptr<TfrmDataInspector> FDataInspector;
  std::unique_ptr<TfrmValue> FValue;
  std::unique_ptr<TfrmVraagBescheid> FVraagBescheid;
  std::unique_ptr<TfrmBeheerBescheiden> FBeheerBescheiden;
  std::unique_ptr<TfrmInstellingen> FInstellingen;
  std::unique_ptr<TfrmAbout> FAbout;
  std::unique_ptr<TfrmTekstProduktie> FTekstProduktie;
  std::unique_ptr<TmodInterfacesZAV> FInterfacesZAV;
  std::unique_ptr<TfrmShowPersoon> FShowPersoon;
  std::unique_ptr<TfrmPrintLijst> FPrintLijst;
  std::unique_ptr<TfrmKind> FKind;
  std::unique_ptr<TfrmExploitant> FExploitant;
  std::unique_ptr<TfrmAPVInfo> FAPVInfo;
  std::unique_ptr<TfrmEditSubPersoon> FEditSubPersoon;
  std::unique_ptr<TfrmAanvraag> FAanvraag;
};
