#pragma once
// The base library's Firebird database object: one connection, one
// transaction for the whole run (read committed, record versions, no wait),
// one statement runner and a pool of six read queries. All SQL of the program
// runs through it, and every step is logged.
//
// Result sets are fetched whole into a TDataSet. A dataset holds its pool
// slot until it is closed or destroyed, so the handle that OpenQuery returns
// gives the slot back on every path, also when an exception unwinds.
#include <QRecursiveMutex>
#include <QString>
#include <QVariantList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "qvdblib.h"
#include "uDataSet.h"
#include "uExceptions.h"
#include "uLog.h"

class TIntegerList;
class TBoundCalls;

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatus;
class ThrowStatusWrapper;
}  // namespace Firebird

// An error reported by the Firebird client library or server: the text of
// its status vector and the error codes in it.
class EFbError : public EDatabaseError {
 public:
  EFbError(QString message, std::vector<qint64> errorCodes = {}, int sqlCode = 0)
      : EDatabaseError(std::move(message)), FErrorCodes(std::move(errorCodes)), FSqlCode(sqlCode) {}
  QString ClassName() const override { return QStringLiteral("EFbError"); }
  // The isc_* codes of the status vector, in order.
  const std::vector<qint64>& ErrorCodes() const { return FErrorCodes; }
  bool HasErrorCode(qint64 code) const;
  int SqlCode() const { return FSqlCode; }

 private:
  std::vector<qint64> FErrorCodes;
  int FSqlCode;
};

// A record another transaction has changed and not yet committed: the
// no-wait transaction fails at once instead of waiting. The inner error is
// the server's own report.
CALVANE_DECLARE_EXCEPTION(EDatabaseRecordInUse, EDatabaseError)

// A connection given up: a call on it was refused by the bound of its wait
// (a server that does not answer, a stopped program that holds the
// database), or the connection went. Its text says so in Dutch, with what
// was not stored; every later call on the connection raises it at once,
// and its close waits for nothing.
CALVANE_DECLARE_EXCEPTION(EConnectionGivenUp, EDatabaseError)

// What the program was saving, as its user knows it (the window the work
// was done in, and the subject): a connection given up during a commit
// names it, so that the user looks there after the restart whether the
// work was stored. Asked only in the program's main thread; nothing by
// default.
void SetSavingDescription(std::function<QString()> Describe);

// Where a connection given up is said, once, as it is given up (the
// program shows it and ends); Stuck: a call is still left in the engine
// with what it uses, and the notice must end the program without
// returning. Without one, EConnectionGivenUp carries the text to the
// caller.
void SetConnectionGivenUpNotice(std::function<void(const QString& Text, bool Stuck)> Notice);

// The text of EDatabaseRecordInUse raised by the client calls.
QString RecordInUseText();

// Raises the error of a failed client call: EDatabaseRecordInUse for a lock
// conflict, EFbError otherwise.
[[noreturn]] void RaiseFbError(Firebird::IStatus* status);

// One pool slot. It is in use from OpenQuery until its dataset closes.
class TQvIBCQuery {
 public:
  explicit TQvIBCQuery(QString queryName) : FQueryName(std::move(queryName)) {}
  const QString& QueryName() const { return FQueryName; }
  bool InUse() const { return FInUse; }
  TLogType LogType() const { return FLogType; }
  // The statement of the current or last use.
  const QString& SQL() const { return FSQL; }
  // The open dataset of the current use, or nullptr.
  TDataSet* Query() const { return FQuery; }

 private:
  friend class TFbBaseDatabase;
  QString FQueryName;
  bool FInUse = false;
  TLogType FLogType = ltDebug;
  QString FSQL;
  TDataSet* FQuery = nullptr;
};

class TFbBaseDatabase {
 public:
  static constexpr int MaxOpenQueries = 6;

  TFbBaseDatabase();
  // Closes (and logs) what is still open, rolls back uncommitted work and
  // disconnects.
  virtual ~TFbBaseDatabase();
  TFbBaseDatabase(const TFbBaseDatabase&) = delete;
  TFbBaseDatabase& operator=(const TFbBaseDatabase&) = delete;

  // Connection properties, filled before Connect. CharSet, ClientType,
  // UseDirect and UseUnicode are kept and shown by ToString only: the
  // connection always uses the character set UTF8.
  const QString& CharSet() const { return FCharset; }
  void SetCharSet(const QString& value) { FCharset = value; }
  const QString& ClientType() const { return FClientType; }
  void SetClientType(const QString& value) { FClientType = value; }
  const QString& DatabaseName() const { return FDatabaseName; }
  void SetDatabaseName(const QString& value) { FDatabaseName = value; }
  // A plain path opens the file in this process (embedded); "host:path" goes
  // through a server.
  const QString& DatabaseString() const { return FDatabaseString; }
  void SetDatabaseString(const QString& value) { FDatabaseString = value; }
  bool GUIMode() const { return FGUIMode; }
  void SetGUIMode(bool value) { FGUIMode = value; }
  // The log written to; nullptr (the default) means the program's GlobalLog.
  TLog* LogTo() const { return FLog; }
  void SetLogTo(TLog* value) { FLog = value; }
  const QString& Password() const { return FPassword; }
  void SetPassword(const QString& value) { FPassword = value; }
  bool UseDirect() const { return FUseDirect; }
  void SetUseDirect(bool value) { FUseDirect = value; }
  bool UseInterbase6() const { return FUseInterbase6; }
  void SetUseInterbase6(bool value) { FUseInterbase6 = value; }
  bool UseUnicode() const { return FUseUnicode; }
  void SetUseUnicode(bool value) { FUseUnicode = value; }
  const QString& UserName() const { return FUserName; }
  void SetUserName(const QString& value) { FUserName = value; }
  // A read-only transaction (set before the first data access): for a
  // connection that only reads, beside the program's own.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }

  bool Connected() const;
  void SetConnected(bool value);
  TDatabaseType DatabaseType() const { return dtInterbase; }
  TDatabaseType GetDatabaseType() const { return dtInterbase; }
  // Whether the transaction has been started (it starts with the first data
  // access after Connect).
  bool InTransaction() const;

  // Connects; errors reach the caller unchanged.
  void Connect();
  // Differs for every connection made in this process (0: never connected),
  // so that what is known of one connection's database is not taken for the
  // next one's.
  quint64 ConnectionSerial() const { return FConnectionSerial; }
  // Asks the server to stop the statement running on this connection, which
  // then fails with an error; one that starts afterwards may fail as well.
  // The only call that may come from another thread than the one using the
  // connection; the caller makes sure the connection stays until it returns.
  // Does nothing when not connected; never raises.
  void CancelOperation();
  // Closes the datasets still open (logging each), rolls back uncommitted
  // work and disconnects.
  void DisConnect();

  // Opens a result set on the first free pool slot; the caller reads it and
  // closes it (or lets it go out of scope). Raises EDatabaseError
  // "<name>: maximum open queries bereikt" when six are open, and
  // "<name>.OpenQuery error: <message>" (EDatabaseRecordInUse for a lock
  // conflict) when the statement fails.
  TDataSetPtr OpenQuery(const QString& AQuery, TLogType ALogType = ltDebug);
  TDataSetPtr OpenQueryFmt(const QString& AQuery, const QVariantList& Args, TLogType ALogType = ltDebug);
  // "SELECT * FROM <table>".
  TDataSetPtr OpenTable(const QString& TableName);
  // The query in a short read-only transaction of its own on this
  // connection: what the server says at this moment (a monitoring table is
  // read afresh), apart from the pending work, which it neither sees nor
  // ends. Raises like OpenQuery.
  TDataSetPtr OpenQueryApart(const QString& AQuery);

  // Runs a statement in the transaction without committing. Raises
  // "<name>.ExecuteSQLStatement error: <message>" (EDatabaseRecordInUse for a
  // lock conflict).
  void ExecuteSQLStatement(const QString& SQLStatement);
  void ExecuteSQLStatementFmt(const QString& SQLStatement, const QVariantList& Args);

  // The next value of a generator (its name is upper-cased). Raises
  // "autoinc query werkt niet..." when no value comes back.
  int GetAnyID(const QString& GeneratorName);
  // The first field of the first row as an integer; 0 when there is none or
  // it is NULL.
  int CountRecord(const QString& SQLStatement, TLogType ALogType);
  int CountRecordFmt(const QString& SQLStatement, const QVariantList& Args);
  // The first field of the first row; ADefault when there is no row or it is
  // NULL.
  int GetInteger(const QString& AQuery, int ADefault, TLogType ALogType = ltDebug);
  int GetIntegerFmt(const QString& AQuery, const QVariantList& Args, int ADefault);
  // The first field of the first row as text; empty when none or NULL.
  QString GetText(const QString& AQuery);
  QString GetTextFmt(const QString& AQuery, const QVariantList& Args);
  // The first field of every row, each value once, in order of appearance;
  // the list is cleared first unless DoAdd; NULL is skipped when OmitNull,
  // else read as Default.
  void GetIntegerList(const QString& AQuery, TIntegerList& AIntList, bool DoAdd, bool OmitNull, int Default);
  void GetIntegerListFmt(const QString& AQuery, const QVariantList& Args, TIntegerList& AIntList, bool DoAdd,
                         bool OmitNull, int Default);
  // The server's number of the current transaction (starts one if needed).
  int GetCurrentTransaction();

  // Commit or roll back the work so far and keep the transaction (open
  // datasets stay readable).
  void CommitRetaining();
  void RollbackRetaining();
  // Roll back and start a new transaction.
  void Rollback();
  // Commit and start a new transaction, so that other transactions' commits
  // become visible. A failed commit is rolled back, a new transaction is
  // started and "<name>: Error refreshing database connection." is raised.
  void Refresh();

  // Runs a statement whose one named parameter (":name") receives BlobValue:
  // as a blob for a blob column, as text otherwise. Errors reach the caller.
  void UpdateBlob(const QString& SQLStatement, const QString& BlobParamName, const QString& BlobValue);
  // Adds the column to the table unless it is already there.
  void VoegVeldAanTabelToe(const QString& Veld, const QString& Datatype, const QString& Tabel);
  // Whether the table has the column (names in any case); read from the
  // database's metadata at each call.
  bool VeldBestaat(const QString& Veld, const QString& Tabel);
  // Kept for the callers; does nothing. Savepoints that do something are
  // SetSavepoint and its companions, or TSavepointGuard.
  void SavePoint(const QString& ASavePoint);

  // Named savepoints inside the current transaction. A commit or rollback of
  // the transaction (retaining or not) drops every savepoint: rolling back to
  // one afterwards raises. Each raises like ExecuteSQLStatement.
  void SetSavepoint(const QString& Name);
  void RollbackToSavepoint(const QString& Name);
  void ReleaseSavepoint(const QString& Name);
  // Grows with every commit and rollback of the transaction (retaining or
  // not, a refresh, a lost connection): a savepoint set at one count is gone
  // once the count has changed.
  quint64 TransactionEndCount() const { return FTransactionEnds; }
  // Nesting depth of the savepoint guards open on this database.
  int SavepointDepth() const { return FSavepointDepth; }

  // Work outside the database that must follow the pending rows (removing
  // a deleted person's folder): Action runs after the next commit
  // (CommitRetaining or Refresh). Undo, when given, runs instead once a
  // rollback of the transaction, or of a savepoint set before it was
  // queued, has taken those rows back (the last queued first). Neither runs
  // when the transaction ends without a known outcome (a commit without an
  // answer, a lost connection, a failed rollback): what the work made then
  // stays for its notes to decide. A failing action is logged, never raised.
  void RunAfterCommit(std::function<void()> Action, std::function<void()> Undo = {});
  int PendingAfterCommit() const { return int(FAfterCommit.size()); }

  virtual QString ToString() const;

  // The pool slots (1 to 6), for diagnostics.
  const TQvIBCQuery& PoolSlot(int key) const { return *FQvQueries.at(static_cast<size_t>(key - 1)); }

  // The conditions of a statement as sent when UseInterbase6 is on.
  static QString RewriteForInterbase6(const QString& AQuery);

 protected:
  void Log(TLogType ALogType, const QString& AMessage) const;
  // Logs the transaction's number where the log keeps debug lines: asking
  // the server for it is a round trip of its own, on a slow link as long as
  // any statement's.
  void LogTransactionNumber();
  // The statement as sent (InterBase 6 rewriting when switched on).
  QString Rewritten(const QString& AQuery) const;
  // Every statement (OpenQuery, ExecuteSQLStatement, UpdateBlob) and every
  // commit that ends the transaction's work (CommitRetaining, Refresh) passes
  // here first, for a derived class that judges what may be written: an
  // error it raises reaches the caller unchanged and the statement or commit
  // does not happen. Nothing is judged here.
  virtual void BeforeStatement(const QString& /*SQLStatement*/) {}
  virtual void BeforeCommit() {}

 private:
  friend class TSavepointGuard;
  friend void RunOwnWork(TFbBaseDatabase& Database, const std::function<void()>& Work);
  // The key (1 to 6) of the slot taken.
  int TakeSlot();
  void ReleaseSlot(int key);
  void EnsureTransaction();
  void StartTransaction();
  void DropTransaction();
  void DropConnection();
  void DetachDataSets();
  // Runs a block of client calls of the connection's work in the
  // connection's own thread within the bound of its waits; a refusal or a
  // lost connection gives the connection up (GiveUp).
  void Bounded(const std::function<void()>& Block);
  // Rolls a transaction back within the bound, releasing it where the
  // rollback fails; a connection given up on the way was said already.
  void RollbackBounded(Firebird::ITransaction* Transaction);
  [[noreturn]] void GiveUp(const QString& Why, const std::exception_ptr& Inner, bool Stuck);
  // For a connection through a server, after it is made: see
  // GuardServerSockets and TBoundCalls::SetWorkCheck.
  void WatchServerConnection();
  // An error of the work in the connection's thread, judged as Bounded
  // judges it: a refused call or a lost connection gives the connection up.
  [[noreturn]] void RaiseJudged(const std::exception_ptr& Error);
  // Client calls that follow a read in the same hand-over to the
  // connection's thread: a statement or a commit after the transaction's
  // number costs one hand-over, not two. Their error (judged) is given back
  // apart from the read's, which stands once it is done.
  using TThen = std::function<void(Firebird::ThrowStatusWrapper*)>;
  int CurrentTransactionThen(const TThen& Then, std::exception_ptr* ThenError);
  TDataSetPtr OpenQueryThen(const QString& AQuery, TLogType ALogType, const TThen* Then, std::exception_ptr* ThenError);
  std::unique_ptr<TDataSet> Fetch(const QString& sql, const QString& queryName, const TThen* Then = nullptr,
                                  std::exception_ptr* ThenError = nullptr);
  struct TFetchCall;
  std::unique_ptr<TFetchCall> FFetchCall;

  Firebird::IAttachment* FAttachment = nullptr;    // dbDH
  Firebird::ITransaction* FTransaction = nullptr;  // transDH
  std::array<std::unique_ptr<TQvIBCQuery>, MaxOpenQueries> FQvQueries;
  QString FCharset = QStringLiteral("UTF8");
  QString FClientType;
  mutable QRecursiveMutex FCriticalSection;
  QString FDatabaseName;
  QString FDatabaseString;
  bool FGUIMode = false;
  TLog* FLog = nullptr;
  QString FPassword;
  bool FUseDirect = false;
  bool FUseInterbase6 = false;
  bool FUseUnicode = true;
  QString FUserName;
  bool FReadOnly = false;
  struct TAfterCommit {
    std::function<void()> Action;
    std::function<void()> Undo;
  };
  void RunAfterCommitActions();
  // Takes the actions queued after the first Keep off the queue.
  std::vector<TAfterCommit> TakeAfterCommitActions(size_t Keep = 0);
  // After the rollback that took their rows back: the undo of each taken
  // action, the last queued first.
  void UndoAfterCommitActions(std::vector<TAfterCommit> Taken);
  // The transaction ended without a known outcome: neither runs.
  void DropAfterCommitActions(size_t Keep = 0);
  std::vector<TAfterCommit> FAfterCommit;
  quint64 FTransactionEnds = 0;
  quint64 FConnectionSerial = 0;
  // The cache pages the embedded connection counts for in the lock table's
  // room; -1 when it counts for none.
  int FLockSpacePages = -1;
  int FSavepointDepth = 0;
  std::unique_ptr<TBoundCalls> FCalls;
  // Why the connection was given up; empty while it stands.
  QString FGivenUp;
  // Set while a commit of the transaction is on its way: a connection given
  // up then leaves its outcome unknown.
  bool FCommitting = false;
};
