#pragma once
// Dossier snapshots: copies of a company's rows in the GES_ tables, headed by
// one GES_BEDRIJF row, taken when an application starts and put back when it
// is withdrawn; also the role history of persons removed from a subject.
//
// Nothing here catches: a failing statement raises out of the database
// object and leaves the work done so far in the open transaction. Only the
// operations with DoCommit (and CleanPersonenTabel) commit, retaining.
#include <QString>
#include <memory>

class TmodDataParent;

class TmodHistory {
 public:
  TmodHistory();
  ~TmodHistory();
  TmodHistory(const TmodHistory&) = delete;
  TmodHistory& operator=(const TmodHistory&) = delete;

  // Photographs the subject's company with its child rows and moves the
  // subject's documents of the product type (all documents for 0 or less)
  // into the snapshot. Returns the new GES_BEDRIJFID; -1 (nothing written)
  // when the subject has no company. No commit.
  int SaveToHistory(int SubjectID, int ProduktTypeNr);
  // The start of an application: a snapshot that becomes the current one,
  // and the subject marked as in application.
  void SaveToHistoryForAanvraag(int SubjectID, int ProduktTypeNr, bool DoCommit);
  // Takes the application snapshot when the subject has no current one
  // (IsInAanvraag true); otherwise, with fewer than 3 processes of the
  // product type, moves that type's documents into the current snapshot.
  void MakeTempHistory(int SubjectID, int ProduktTypeNr, bool& IsInAanvraag, bool DoCommit);
  // Moves the subject's documents of the product type into the company's
  // current snapshot; nothing without company or current snapshot.
  void SaveDocumentsToHistoryForAanvraag(int SubjectID, int ProduktTypeNr, bool DoCommit);
  // The application is granted: no snapshot is current any more (they stay
  // as history) and the subject's start values take the working values.
  void SaveToHistoryForReal(int SubjectID, bool DoCommit);
  // The application is withdrawn: the dossier comes back from the current
  // snapshot, which is deleted; the subject's working values come back from
  // its start values (also for a subject without company).
  void RestoreHistory(int SubjectID, bool DoCommit);
  // The dossier goes back to the current snapshot while the edited state is
  // kept in a snapshot of its own; both stay as history. Commits halfway (as
  // SaveToHistoryForReal does), not at the end. Nothing without a current
  // snapshot.
  void RestoreAndRememberHistory(int SubjectID, int ProduktTypeNr);

  // Deletes one snapshot with every row that belongs to it; role-history
  // rows of live subjects stay. No commit.
  void DeleteGesBedrijf(int Ges_BedrijfID);
  // Deletes every snapshot of the company.
  void DeleteFromHistory(int BedrijfID, bool DoCommit);

  // Copies the subject's roles (of one person when PersoonID is above 0,
  // else of all) into GES_ROLPERSOON: into the snapshot Ges_BedrijfID, or,
  // with Ges_BedrijfID -1, as role history ended now. Roles below 0 and roles
  // of persons that no longer exist are skipped. No commit.
  void SaveToHistoryPersoon(int SubjectID, int Ges_BedrijfID, int PersoonID);
  // The persons of a snapshot in a role other than applicant and contact.
  int GetTotalWerknemers(int Ges_BedrijfID);
  // Deletes persons that belong to no subject and appear in no role history
  // or snapshot; commits.
  void CleanPersonenTabel();

 private:
  // modDataParent, or an instance of this module's own when none is set.
  TmodDataParent& Data();
  void SaveDocuments(int SubjectID, int ProduktTypeNr, int Ges_BedrijfID);
  void Restore(int SubjectID, int BedrijfID, int Ges_BedrijfID);

  std::unique_ptr<TmodDataParent> FOwnData;
};

// The one snapshot module; set by the main block, which owns it.
extern TmodHistory* modHistory;
