#include "uProgram.h"

#include "dmData.h"
#include "dmHistory.h"
#include "dmProcesControl.h"
#include "dmZAVIniFile.h"
#include "uInlog.h"
#include "uInstellingen.h"
#include "uLog.h"
#include "uMain.h"
#include "uSplashScreen.h"
#include "uZoeken.h"

TProgramInstances::TProgramInstances(bool ShowSplash) {
  FMain = std::make_unique<TfrmMain>();
  frmMain = FMain.get();
  FIniFile = std::make_unique<TmodZavIniFile>();
  modZavIniFile = FIniFile.get();
  frmSplashScreen = new TfrmSplashScreen;
  FInstance = TmodInstance::Create<TmodInstance>();
  modInstance = FInstance.get();
  if (ShowSplash) frmSplashScreen->FormShow();

  GlobalLog->SetLogDate(true);
  GlobalLog->SetDateFormat(QStringLiteral("dd-mm-yyyy hh:nn:ss.zzz"));
  GlobalLog->SetLogTypes({});
  GlobalLog->SetLogName(QStringLiteral("voorqv.txt"));

  FData = TmodInstance::Create<TmodData>();
  modData = FData.get();
  FDataParent = TmodInstance::Create<TmodDataParent>();
  modDataParent = FDataParent.get();
  FHistory = std::make_unique<TmodHistory>();
  modHistory = FHistory.get();
  FProcesControl = std::make_unique<TmodProcesControl>();
  FProcesControl->DataModuleCreate(nullptr);
  modProcesControl = FProcesControl.get();
  FInlog = std::make_unique<TfrmInlog>();
  frmInlog = FInlog.get();
  FZoeken = std::make_unique<TfrmZoeken>();
  frmZoeken = FZoeken.get();
  FInstellingen = std::make_unique<TfrmInstellingen>();
  frmInstellingen = FInstellingen.get();
}

TProgramInstances::~TProgramInstances() {
  // The main window first: its subject windows release their locks while
  // the data modules still exist.
  FMain.reset();
  frmMain = nullptr;
  delete frmSplashScreen;
  frmSplashScreen = nullptr;
  FInstellingen.reset();
  frmInstellingen = nullptr;
  FZoeken.reset();
  frmZoeken = nullptr;
  FInlog.reset();
  frmInlog = nullptr;
  FProcesControl.reset();
  modProcesControl = nullptr;
  FHistory.reset();
  modHistory = nullptr;
  FDataParent.reset();
  modDataParent = nullptr;
  FData.reset();
  modData = nullptr;
  FInstance.reset();
  modInstance = nullptr;
  FIniFile.reset();
  modZavIniFile = nullptr;
}
