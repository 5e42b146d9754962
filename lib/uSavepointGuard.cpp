#include "uSavepointGuard.h"

#include "uCommitUitkomst.h"
#include "uExceptions.h"
#include "uFbBaseDatabase.h"
#include "uTestPoint.h"

#include <QCoreApplication>
#include <map>
#include <utility>
#include <vector>

namespace {

// The units open on each database, kept here so that the database's
// callers see nothing of them.
struct TUnits {
  // The open guards, in the order they were set, each with the transaction
  // count its savepoint belongs to.
  std::vector<std::pair<const TSavepointGuard*, quint64>> Open;
  // Set while the outermost unit commits itself.
  bool Committing = false;
  std::vector<std::function<void()>> Waiting;
  quint64 Generation = 0;
};

std::map<const TFbBaseDatabase*, TUnits>& AllUnits() {
  // Never destroyed: databases and guards that outlive main's end still
  // find it.
  static auto* units = new std::map<const TFbBaseDatabase*, TUnits>;
  return *units;
}

quint64 gLastUnitNumber = 0;

quint64 NextGeneration() {
  static quint64 generation = 0;
  return ++generation;
}

TUnits& UnitsOf(const TFbBaseDatabase& Database) {
  auto [it, made] = AllUnits().try_emplace(&Database);
  if (made) it->second.Generation = NextGeneration();
  return it->second;
}

const TUnits* FindUnits(const TFbBaseDatabase& Database) {
  const auto it = AllUnits().find(&Database);
  return it == AllUnits().end() ? nullptr : &it->second;
}

}  // namespace

bool UnitOpen(const TFbBaseDatabase& Database) {
  const TUnits* units = FindUnits(Database);
  if (!units) return false;
  for (const auto& unit : units->Open)
    if (unit.second == Database.TransactionEndCount()) return true;
  return false;
}

quint64 LastUnitNumber() { return gLastUnitNumber; }

bool UnitOpenSince(const TFbBaseDatabase& Database, quint64 Number) {
  const TUnits* units = FindUnits(Database);
  if (!units) return false;
  for (const auto& unit : units->Open)
    if (unit.first->Number() > Number && unit.second == Database.TransactionEndCount()) return true;
  return false;
}

void RunOutsideUnits(TFbBaseDatabase& Database, std::function<void()> Work) {
  if (!Work) return;
  if (!UnitOpen(Database)) {
    Work();
    return;
  }
  UnitsOf(Database).Waiting.push_back(std::move(Work));
}

namespace savepointunits {

bool CommitJoinsUnit(const TFbBaseDatabase& Database) {
  const TUnits* units = FindUnits(Database);
  return units && !units->Committing && UnitOpen(Database);
}

void TransactionEnded(TFbBaseDatabase& Database) {
  const auto it = AllUnits().find(&Database);
  if (it == AllUnits().end() || it->second.Waiting.empty() || UnitOpen(Database)) return;
  std::vector<std::function<void()>> waiting;
  waiting.swap(it->second.Waiting);
  const quint64 generation = it->second.Generation;
  TFbBaseDatabase* database = &Database;
  QCoreApplication* app = QCoreApplication::instance();
  for (auto& work : waiting) {
    if (!app) {
      RunOutsideUnits(Database, std::move(work));
      continue;
    }
    // Never from inside the guard that just ended (it may be unwinding an
    // error): through the event loop, where it asks again.
    QMetaObject::invokeMethod(
        app,
        [database, generation, work = std::move(work)]() mutable {
          const auto found = AllUnits().find(database);
          if (found == AllUnits().end() || found->second.Generation != generation) return;
          try {
            RunOutsideUnits(*database, std::move(work));
          } catch (...) {
            TSavepointGuard::LogError(*database, QStringLiteral("Work that waited for the open units failed: %1")
                                                     .arg(ExceptionMessage(std::current_exception())));
          }
        },
        Qt::QueuedConnection);
  }
}

void Forget(const TFbBaseDatabase* Database) { AllUnits().erase(Database); }

}  // namespace savepointunits

void TSavepointGuard::LogError(TFbBaseDatabase& Database, const QString& Message) { Database.Log(ltError, Message); }

TSavepointGuard::TSavepointGuard(TFbBaseDatabase& Database)
    : FDatabase(Database),
      FName(QStringLiteral("CALVANE_SP_%1").arg(Database.FSavepointDepth + 1)),
      FTransactionEnds(0) {
  FDatabase.SetSavepoint(FName);
  // Counted after the statement: setting it may itself start the transaction.
  FTransactionEnds = FDatabase.TransactionEndCount();
  FAfterCommitCount = FDatabase.PendingAfterCommit();
  ++FDatabase.FSavepointDepth;
  UnitsOf(FDatabase).Open.emplace_back(this, FTransactionEnds);
  FNumber = ++gLastUnitNumber;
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
    FDatabase.UndoAfterCommitActions(FDatabase.TakeAfterCommitActions(size_t(FAfterCommitCount)));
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
  auto& units = UnitsOf(FDatabase).Open;
  for (auto it = units.begin(); it != units.end(); ++it)
    if (it->first == this) {
      units.erase(it);
      break;
    }
  savepointunits::TransactionEnded(FDatabase);
}

bool TSavepointGuard::InsideAnotherUnit() const {
  const quint64 now = FDatabase.TransactionEndCount();
  for (const auto& unit : UnitsOf(FDatabase).Open) {
    if (unit.first == this) return false;
    if (unit.second == now) return true;
  }
  return false;
}

void TSavepointGuard::Commit() {
  if (!FActive) return;
  if (InsideAnotherUnit()) {
    Release();
    return;
  }
  // The savepoint stays until the commit has succeeded: a commit that fails
  // must undo the unit, not leave its statements pending for whatever
  // commits next.
  try {
    TestPoint("CommitAsOneUnit.Commit");
    bool& committing = UnitsOf(FDatabase).Committing;
    committing = true;
    struct TReset {
      bool& Flag;
      ~TReset() { Flag = false; }
    } reset{committing};
    FDatabase.CommitRetaining();
  } catch (const ECommitUitkomstOnbekend&) {
    // Perhaps committed: nothing to undo, and the caller keeps what the
    // unit made until the database says whether it stands.
    Finish();
    throw;
  } catch (...) {
    UndoAfterFailedCommit();
    throw;
  }
  // The commit ended the savepoint with the transaction.
  Finish();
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
  if (!FActive) return;
  if (StillValid())
    Commit();
  else
    Finish();
}

void TSavepointGuard::Rollback() {
  if (!FActive) return;
  Undo();
  Finish();
}

void CommitAsOneUnit(TFbBaseDatabase& Database, const std::function<void()>& Work) {
  TSavepointGuard guard(Database);
  Work();
  guard.Commit();
}

void RunOwnWork(TFbBaseDatabase& Database, const std::function<void()>& Work) {
  if (UnitOpen(Database)) {
    TSavepointGuard guard(Database);
    Work();
    guard.Release();
    return;
  }
  // Not a unit: the work's own commits must commit, as they do when no
  // screen has anything pending.
  // A name of its own: another such work inside it must not replace it.
  static quint64 count = 0;
  const QString name = QStringLiteral("CALVANE_OWN_%1").arg(++count);
  Database.SetSavepoint(name);
  const quint64 ends = Database.TransactionEndCount();
  const size_t queued = size_t(Database.PendingAfterCommit());
  try {
    Work();
  } catch (...) {
    try {
      if (Database.TransactionEndCount() == ends) {
        Database.RollbackToSavepoint(name);
        Database.UndoAfterCommitActions(Database.TakeAfterCommitActions(queued));
      } else if (!UnitOpen(Database)) {
        Database.RollbackRetaining();
      } else {
        // A unit opened behind the work's last commit is not the work's.
        Database.Log(ltError, QStringLiteral("The failed work is not rolled back: a unit opened since it committed."));
      }
    } catch (...) {
      // The error that brought us here is the one the caller must see.
      Database.Log(ltError, QStringLiteral("Rolling back the failed work failed: %1")
                                .arg(ExceptionMessage(std::current_exception())));
    }
    throw;
  }
  if (Database.TransactionEndCount() == ends) Database.ReleaseSavepoint(name);
}

void CommitOrJoinUnit(TFbBaseDatabase& Database, const std::function<void()>& Work) {
  CommitAsOneUnit(Database, Work);
}
