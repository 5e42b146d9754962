#pragma once
// The person windows that the person screens open but that live in units of
// their own: the person details window and the children dialog. Their units
// register them here; until then each call shows that the function is not
// available yet.
#include <functional>

struct TPersoonVensters {
  // The application-wide details window, shown modally for the person (no
  // subject: SubjectID -1) with the product type; view-only when IsInkijk.
  std::function<void(bool IsInkijk, int SubjectID, int PersoonID, int ProduktTypeNR)> ShowPersoon;
  // A details window made for the call, showing the person on the subject.
  std::function<void(int SubjectID, int PersoonID)> ShowAlleenKinderen;
  // The children dialog of the person, shown modally.
  std::function<void(int PersoonID)> ShowKinderen;
};

TPersoonVensters& PersoonVensters();

void ShowPersoon(bool IsInkijk, int SubjectID, int PersoonID, int ProduktTypeNR);
void ShowAlleenKinderen(int SubjectID, int PersoonID);
void ShowKinderen(int PersoonID);
