#pragma once
// The base of the chain of central data modules (TmodInstance <-
// TmodDataParent <- TmodData): the login state of the run. The program makes
// three separate instances (modInstance, modDataParent, modData); each keeps
// its own copy of these properties and nothing keeps them in step.
#include <QString>
#include <memory>
#include <utility>

#include "qvversion.h"
#include "uProduktType.h"

class QObject;

class TmodInstance {
 public:
  TmodInstance();
  virtual ~TmodInstance();
  TmodInstance(const TmodInstance&) = delete;
  TmodInstance& operator=(const TmodInstance&) = delete;

  // Makes a data module of the chain and runs its creation handler, as the
  // main block does for each one.
  template <typename T, typename... Args>
  static std::unique_ptr<T> Create(Args&&... args) {
    auto module = std::make_unique<T>(std::forward<Args>(args)...);
    module->DataModuleCreate(nullptr);
    return module;
  }

  // The creation handler; does nothing here, the derived modules extend it.
  virtual void DataModuleCreate(QObject* Sender);

  // The program file's version strings and times, read when the module is made.
  TQvVersionInfo& QvVersionInfo() const { return *FQvVersionInfo; }

  // GEBRUIKERID of the logged-in user; 0 before the login, which leaves
  // lists and counts unrestricted.
  int Gebruikernummer() const { return FGebruikernummer; }
  void SetGebruikernummer(int Value) { FGebruikernummer = Value; }
  // INSTANTIE id of the logged-in user's department.
  int AfdelingNR() const { return FAfdelingNR; }
  void SetAfdelingNR(int Value) { FAfdelingNR = Value; }
  // The logged-in user's view-only specification (GEBRUIKER.INKIJKSPEC).
  const QString& SpecInkijk() const { return FSpecInkijk; }
  void SetSpecInkijk(const QString& Value) { FSpecInkijk = Value; }
  // The product types switched on in the main window's product filter.
  TCurrentProduktTypes CurrentProduktType() const { return FCurrentProduktType; }
  void SetCurrentProduktType(TCurrentProduktTypes Value) { FCurrentProduktType = Value; }
  // The product type (ordinal) of the process the user works on.
  int CurrentProduktTypeID() const { return FCurrentProduktTypeID; }
  void SetCurrentProduktTypeID(int Value) { FCurrentProduktTypeID = Value; }
  // A product type number read by the letter production; 0 unless set.
  int ProductTypeNR() const { return FProductTypeNR; }
  void SetProductTypeNR(int Value) { FProductTypeNR = Value; }
  // Lists and tray counts are not restricted to the user's processes.
  bool ShowAllBedrijven() const { return FShowAllBedrijven; }
  void SetShowAllBedrijven(bool Value) { FShowAllBedrijven = Value; }
  // The product filter also applies to the work trays.
  bool FilterInStatusBak() const { return FFilterInStatusBak; }
  void SetFilterInStatusBak(bool Value) { FFilterInStatusBak = Value; }
  // Debug mode of the step frame and the engine windows.
  bool DebugMode() const { return FDebugMode; }
  void SetDebugMode(bool Value) { FDebugMode = Value; }
  // Debug configuration of the start-up.
  bool DebugConfig() const { return FDebugConfig; }
  void SetDebugConfig(bool Value) { FDebugConfig = Value; }
  // The folder last chosen in a file dialog; empty at start.
  const QString& LastSelectedDirectory() const { return FLastSelectedDirectory; }
  void SetLastSelectedDirectory(const QString& Value) { FLastSelectedDirectory = Value; }

 private:
  std::unique_ptr<TQvVersionInfo> FQvVersionInfo;
  int FGebruikernummer = 0;
  int FAfdelingNR = 0;
  QString FSpecInkijk;
  TCurrentProduktTypes FCurrentProduktType;
  int FCurrentProduktTypeID = 0;
  int FProductTypeNR = 0;
  bool FShowAllBedrijven = false;
  bool FFilterInStatusBak = false;
  bool FDebugMode = false;
  bool FDebugConfig = false;
  QString FLastSelectedDirectory;
};

// The plain instance of the chain; set by the main block, which owns it.
extern TmodInstance* modInstance;
