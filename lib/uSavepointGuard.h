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
// name of its own. A commit or rollback of the transaction inside the guard
// drops the savepoint; the guard then undoes nothing and logs a warning.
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
  // Ends the guard after the caller committed the transaction (which ended
  // the savepoint), without a warning.
  void Committed();
  // After a commit of the transaction that failed: rolls back to the
  // savepoint, or, when the savepoint is gone with the failed commit, the
  // whole transaction; never raises.
  void UndoAfterFailedCommit();
  const QString& Name() const { return FName; }
  bool Active() const { return FActive; }

 private:
  // Whether the transaction the savepoint lives in is still the same.
  bool StillValid() const;
  // Rolls back to the savepoint and drops the after-commit actions queued
  // since; when the transaction ended inside it, only warns. May raise.
  void Undo();
  void Finish();

  TFbBaseDatabase& FDatabase;
  QString FName;
  quint64 FTransactionEnds;
  int FAfterCommitCount = 0;
  bool FActive = false;
};

// Runs Work as one unit of work: under a savepoint, committed (retaining)
// when it ends. When it or the commit raises, nothing of it stays, the
// transaction keeps the other pending work and the error goes on (when a
// failed commit took the savepoint along, the whole transaction is rolled
// back). Work must not commit.
void CommitAsOneUnit(TFbBaseDatabase& Database, const std::function<void()>& Work);

// For a screen that may be opened from inside another screen's unit of work
// (a savepoint guard open on the database): there Work joins that unit under
// a savepoint of its own, to be committed or undone with it, since a commit
// would store the opener's unfinished work; elsewhere CommitAsOneUnit.
void CommitOrJoinUnit(TFbBaseDatabase& Database, const std::function<void()>& Work);
