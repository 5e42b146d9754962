/*
 * Passes each request for a person window to the function registered in one shared table, or hands
 * ShellRun an empty function when none is registered.
 */
#include "uPersoonVensters.h"

#include "uShellServices.h"

TPersoonVensters& PersoonVensters() {
  static TPersoonVensters vensters;
  return vensters;
}

void ShowPersoon(bool IsInkijk, int SubjectID, int PersoonID, int ProduktTypeNR) {
  const auto& show = PersoonVensters().ShowPersoon;
  // The lambda holds the arguments by reference, so it has to run before this function returns.
  ShellRun(show ? std::function<void()>([&] { show(IsInkijk, SubjectID, PersoonID, ProduktTypeNR); }) : nullptr);
}

void ShowAlleenKinderen(int SubjectID, int PersoonID) {
  const auto& show = PersoonVensters().ShowAlleenKinderen;
  ShellRun(show ? std::function<void()>([&] { show(SubjectID, PersoonID); }) : nullptr);
}

void ShowKinderen(int PersoonID) {
  const auto& show = PersoonVensters().ShowKinderen;
  ShellRun(show ? std::function<void()>([&] { show(PersoonID); }) : nullptr);
}
