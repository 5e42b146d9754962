#include "uSavepointGuard.h"

#include "uCommitUitkomst.h"
#include "uExceptions.h"
#include "uFbBaseDatabase.h"
#include "uTestPoint.h"

TSavepointGuard::TSavepointGuard(TFbBaseDatabase& Database)
    : FDatabase(Database),
      FName(QStringLiteral("CALVANE_SP_%1").arg(Database.FSavepointDepth + 1)),
      FTransactionEnds(0) {
  FDatabase.SetSavepoint(FName);
  // Counted after the statement: setting it may itself start the transaction.
  FTransactionEnds = FDatabase.TransactionEndCount();
  FAfterCommitCount = FDatabase.PendingAfterCommit();
  ++FDatabase.FSavepointDepth;
  FActive = true;
}

TSavepointGuard::~TSavepointGuard() {
  if (!FActive) return;
  try {
    Undo();
  } catch (...) {
    // The error that brought us here is the one the caller must see.
    FDatabase.Log(ltError, QStringLiteral("Savepoint %1 could not be rolled back: %2")
                        .arg(FName, ExceptionMessage(std::current_exception())));
  }
  Finish();
}

void TSavepointGuard::Undo() {
  if (StillValid()) {
    FDatabase.RollbackToSavepoint(FName);
    FDatabase.DropAfterCommitActions(size_t(FAfterCommitCount));
  } else {
    FDatabase.Log(ltImportant, QStringLiteral("Warning: savepoint %1: the transaction was committed or rolled back inside it; "
                                              "nothing is rolled back.")
                                   .arg(FName));
  }
}

bool TSavepointGuard::StillValid() const { return FDatabase.TransactionEndCount() == FTransactionEnds; }

void TSavepointGuard::Finish() {
  FActive = false;
  --FDatabase.FSavepointDepth;
}

void TSavepointGuard::Release() {
  if (!FActive) return;
  if (StillValid()) {
    FDatabase.ReleaseSavepoint(FName);
  } else {
    FDatabase.Log(ltImportant, QStringLiteral("Warning: savepoint %1: the transaction was committed inside it.").arg(FName));
  }
  Finish();
}

void TSavepointGuard::UndoAfterFailedCommit() {
  if (!FActive) return;
  try {
    Undo();
  } catch (...) {
    // The failed commit took the savepoint with it: only undoing the whole
    // transaction keeps the unit out of a later commit.
    FDatabase.Log(ltError, QStringLiteral("Savepoint %1 could not be rolled back after a failed commit (%2); the "
                                          "transaction is rolled back.")
                               .arg(FName, ExceptionMessage(std::current_exception())));
    try {
      FDatabase.RollbackRetaining();
    } catch (...) {
      FDatabase.Log(ltError, QStringLiteral("Rollback after a failed commit failed: %1")
                                 .arg(ExceptionMessage(std::current_exception())));
    }
  }
  Finish();
}

void TSavepointGuard::Committed() {
  if (FActive) Finish();
}

void TSavepointGuard::Rollback() {
  if (!FActive) return;
  Undo();
  Finish();
}

void CommitAsOneUnit(TFbBaseDatabase& Database, const std::function<void()>& Work) {
  TSavepointGuard guard(Database);
  Work();
  // The savepoint stays until the commit has succeeded: a commit that fails
  // must undo the unit, not leave its statements pending for whatever
  // commits next.
  try {
    TestPoint("CommitAsOneUnit.Commit");
    Database.CommitRetaining();
  } catch (const ECommitUitkomstOnbekend&) {
    // Perhaps committed: nothing to undo, and the caller keeps what the
    // unit made until the database says whether it stands.
    guard.Committed();
    throw;
  } catch (...) {
    guard.UndoAfterFailedCommit();
    throw;
  }
  // The commit ended the savepoint with the transaction.
  guard.Committed();
}

void CommitOrJoinUnit(TFbBaseDatabase& Database, const std::function<void()>& Work) {
  if (Database.SavepointDepth() == 0) {
    CommitAsOneUnit(Database, Work);
    return;
  }
  TSavepointGuard guard(Database);
  Work();
  guard.Release();
}
