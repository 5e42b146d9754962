/*
 * Holds one registry of functions that other subsystems fill, and calls them through wrappers that
 * show a message when an entry is empty. The wrappers look at the registry on each call, so
 * registering or removing an entry takes effect at once. RunHandler stands apart from the
 * registry: it announces a new user action to schrijfpoort and then keeps exceptions from leaving
 * an event handler.
 */
#include "uShellServices.h"

#include "uLog.h"
#include "uNotify.h"
#include "uSchrijfPoort.h"

TShellServices& ShellServices() {
  static TShellServices services;
  return services;
}

void RunHandler(const std::function<void()>& Handler) {
  // A handler runs for something the user did: his rights are read again
  // at its first write.
  schrijfpoort::NieuweActie();
  try {
    Handler();
  } catch (...) {
    GlobalLog->HandleException(std::current_exception());
  }
}

const QString kNogNietBeschikbaar = QStringLiteral("Deze functie is nog niet beschikbaar.");

namespace {

int NogNietBeschikbaar() {
  ShowInformation(kNogNietBeschikbaar);
  return mrCancel;
}

}  // namespace

int ShellEditBedrijf(const TEditBedrijfParams& Params, int& RetryStatus) {
  // Set before the choice, so the caller also reads 0 when no dialog is registered.
  RetryStatus = 0;
  return ShellServices().EditBedrijf ? ShellServices().EditBedrijf(Params, RetryStatus) : NogNietBeschikbaar();
}

int ShellEditSubPersoon(int SubjectID, int SubPersoonID, int GebruikerID) {
  return ShellServices().EditSubPersoon ? ShellServices().EditSubPersoon(SubjectID, SubPersoonID, GebruikerID)
                                        : NogNietBeschikbaar();
}

int ShellStartAanvraag(int SubjectID) {
  return ShellServices().StartAanvraag ? ShellServices().StartAanvraag(SubjectID) : NogNietBeschikbaar();
}

int ShellZoekPersoon(const QString& Achternaam, int& PersoonID) {
  PersoonID = -1;
  return ShellServices().ZoekPersoon ? ShellServices().ZoekPersoon(Achternaam, PersoonID) : NogNietBeschikbaar();
}

int ShellScreen(TShellScreen Screen, const TShellScreenParams& Params) {
  const auto& screens = ShellServices().Screens;
  const auto it = screens.find(Screen);
  // A key with an empty function counts as not registered; calling it would throw
  // std::bad_function_call.
  return it != screens.end() && it->second ? it->second(Params) : NogNietBeschikbaar();
}

bool ShellRun(const std::function<void()>& Function) {
  if (!Function) {
    NogNietBeschikbaar();
    return false;
  }
  // An exception from the function passes on to the caller, so true means that it ran to its end.
  Function();
  return true;
}
