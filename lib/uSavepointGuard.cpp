#include "uSavepointGuard.h"

#include "uExceptions.h"
#include "uFbBaseDatabase.h"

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

void TSavepointGuard::Rollback() {
  if (!FActive) return;
  Undo();
  Finish();
}

void CommitAsOneUnit(TFbBaseDatabase& Database, const std::function<void()>& Work) {
  {
    TSavepointGuard guard(Database);
    Work();
    guard.Release();
  }
  Database.CommitRetaining();
}
