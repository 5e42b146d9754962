#pragma once
// The base of the person screens' tests: the data-module database with the
// role texts' module, a recorder for the register, and small builders.
#include <QString>
#include <functional>
#include <memory>

#include "AppDbTest.h"
#include "AppModules.h"
#include "dmPersoonLib.h"
#include "uCouplingServices.h"

class PersoonTest : public AppDbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A natural person with surname, first name and BSN; returns its id.
  static int AddPersoon(const QString& achternaam, const QString& voornaam = QString(),
                        const QString& sofinummer = QString());
  static void AddRol(int persoon, int subject, int produktType, int rol);
  // Runs Action as soon as the next modal dialog's event loop runs.
  static void WhenShown(std::function<void()> Action);
  // Runs Action once the active modal dialog has this caption.
  static void WhenShownAs(const QString& Caption, std::function<void()> Action);

  std::unique_ptr<TAppModules> FPersoonLib;
  std::unique_ptr<TCouplingRecorder> FRegister;
};
