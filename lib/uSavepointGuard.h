#pragma once
// A savepoint for one multi-statement write inside the program's single long
// transaction: either all of its statements stay, or none do, without
// touching work other screens have pending.
//
//   TSavepointGuard guard(*ZavDatabase);
//   ... statements ...
//   guard.Release();   // keep them
//
// Leaving the scope without Release (an exception on its way out) rolls back
// to the savepoint and lets the exception go on; a failing rollback is
// logged, never raised over the first error. Guards nest: each level has a
// name of its own. An open guard is a unit of work: while its savepoint
// stands, a commit by anyone else joins it (TFbBaseDatabase::CommitRetaining)
// and only the outermost unit's Commit ends the transaction. A rollback of
// the transaction (or a lost connection) drops the savepoint; the guard then
// undoes nothing and logs a warning.
#include <QString>
#include <functional>

class TFbBaseDatabase;

class TSavepointGuard {
 public:
  // Sets the savepoint; raises like ExecuteSQLStatement when it cannot.
  explicit TSavepointGuard(TFbBaseDatabase& Database);
  ~TSavepointGuard();
  TSavepointGuard(const TSavepointGuard&) = delete;
  TSavepointGuard& operator=(const TSavepointGuard&) = delete;

  // Keeps the work done since the savepoint and releases it. Raises when the
  // release fails; the guard then rolls back on leaving its scope.
  void Release();
  // Undoes the work done since the savepoint now and ends the guard, for a
  // caller that handles the failure itself. Raises when the rollback fails.
  void Rollback();
  // Keeps the work done since the savepoint for good: commits the
  // transaction (retaining) when no other unit is open around this one;
  // inside another unit it joins that one (releases the savepoint). When
  // the commit fails the unit is undone and the error goes on; when its
  // outcome is unknown the guard just ends.
  void Commit();
  // Ends the guard after the caller's commit. When that commit only joined
  // this unit (the savepoint still stands), the unit commits now.
  void Committed();
  // Whether the savepoint is still this guard's own: no commit or rollback
  // of the transaction ended it.
  bool StillOwn() const { return FActive && StillValid(); }
  // For the work that waited for the units: its failure goes to the log.
  static void LogError(TFbBaseDatabase& Database, const QString& Message);
  // After a commit of the transaction that failed: rolls back to the
  // savepoint, or, when the savepoint is gone with the failed commit, the
  // whole transaction; never raises.
  void UndoAfterFailedCommit();
  const QString& Name() const { return FName; }
  bool Active() const { return FActive; }
  // Guards are numbered in the order they are set, over all databases.
  quint64 Number() const { return FNumber; }

 private:
  // Whether the transaction the savepoint lives in is still the same.
  bool StillValid() const;
  // Rolls back to the savepoint and undoes the after-commit actions queued
  // since (RunAfterCommit); when the transaction ended inside it, only
  // warns. May raise.
  void Undo();
  void Finish();
  // Whether a unit set before this one still holds its savepoint.
  bool InsideAnotherUnit() const;

  TFbBaseDatabase& FDatabase;
  QString FName;
  quint64 FTransactionEnds;
  int FAfterCommitCount = 0;
  quint64 FNumber = 0;
  bool FActive = false;
};

// Runs Work as one unit of work: under a savepoint, committed (retaining)
// when it ends. When it or the commit raises, nothing of it stays, the
// transaction keeps the other pending work and the error goes on (when a
// failed commit took the savepoint along, the whole transaction is rolled
// back). Inside another open unit it joins that one instead of committing
// (TSavepointGuard::Commit). Work's own commits join the unit.
void CommitAsOneUnit(TFbBaseDatabase& Database, const std::function<void()>& Work);

// Runs a road's own work, which may commit on its way, so that a failure
// takes back that work only and raises on, for the road to say what failed.
// Inside another screen's unit the work is a unit within it: its commits
// join that unit, and a failure rolls back to the work's savepoint, keeping
// what the screen has pending. Outside any unit its commits commit; a
// failure rolls back to its savepoint while no commit has ended that, else
// the transaction, all that is pending since the work's last commit being
// its own. Either way the work queued after its commits (RunAfterCommit)
// is undone with it.
void RunOwnWork(TFbBaseDatabase& Database, const std::function<void()>& Work);

// Whether a unit of work is open on the database: a savepoint guard whose
// savepoint is still its own (no commit or rollback of the transaction
// since it was set).
bool UnitOpen(const TFbBaseDatabase& Database);

// The number of the last savepoint guard set (0: none yet). Work asked now
// and done later by a timer notes it: the units open when it was asked are
// its asker's, and it joins them; a unit set since is another screen's.
quint64 LastUnitNumber();
// Whether a unit set after the guard numbered Number is open: the timer's
// work then waits for it by letting its timer tick again, so that the
// window's thread never waits.
bool UnitOpenSince(const TFbBaseDatabase& Database, quint64 Number);

// For work that is no screen's own (a fill in the background, a feed, a
// timer): runs Work now when no unit is open, else once the last open unit
// has ended, through the event loop (where a failure is logged), so that
// its commits never carry a screen's unfinished work and a screen's cancel
// never undoes it.
void RunOutsideUnits(TFbBaseDatabase& Database, std::function<void()> Work);

// The database's side of the units.
namespace savepointunits {
// Whether a commit now would end an open unit that is not committing
// itself: the commit then joins that unit.
bool CommitJoinsUnit(const TFbBaseDatabase& Database);
// After a commit or rollback of the transaction: starts the work that
// waited for the units, when none is open any more.
void TransactionEnded(TFbBaseDatabase& Database);
// The database is going away.
void Forget(const TFbBaseDatabase* Database);
}  // namespace savepointunits

// Kept for its callers: the same as CommitAsOneUnit, which joins the unit
// actually open (a guard whose savepoint still stands) and commits otherwise.
void CommitOrJoinUnit(TFbBaseDatabase& Database, const std::function<void()>& Work);
