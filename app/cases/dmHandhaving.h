#pragma once
// The enforcement feed: inspections that the inspection system delivered
// with status "nieuw" become enforcement work. Each gets the subject's
// enforcement process with its end term two weeks after the inspection, its
// report attached to the dossier and, when the subject has no open state in
// the supervision tray, the feed's edge as an open state. One commit per
// inspection; the inspection's status is left alone.
#include <QString>

class TmodHandhaving {
 public:
  // Runs the feed once; the area gives the report folder. Raises
  // "controle state insert faalt." when the feed's edge is missing.
  void DoHandhavingUpdate(int GebiedID);
};

// The program's one feed; null until the program makes it.
extern TmodHandhaving* modHandhaving;

// Registers the feed with the main window (start-up and refresh).
void RegisterHandhaving();
void UnregisterHandhaving();
