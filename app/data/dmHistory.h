#pragma once
// Dossier snapshots: copies of a company's rows in the GES_ tables, and the
// role history of persons removed from a subject.
#include <QString>

class TmodHistory {
 public:
  // Copies the subject's roles (of one person when PersoonID is above 0,
  // else of all) into GES_ROLPERSOON: into the snapshot Ges_BedrijfID, or,
  // with Ges_BedrijfID -1, as role history ended now. Roles below 0 and roles
  // of persons that no longer exist are skipped. No commit.
  void SaveToHistoryPersoon(int SubjectID, int Ges_BedrijfID, int PersoonID);
};

// The one snapshot module; set by the main block, which owns it.
extern TmodHistory* modHistory;
