#pragma once
// Process-wide set-up of the Firebird client library.
//
// The engine's default mode lets only one process open a database file. Two
// copies of the program (or the program and its text-production program) on
// one embedded database need the SuperClassic mode, and the engine only reads
// that from firebird.conf in the folder named by the environment variable
// FIREBIRD. So the program keeps a folder of its own: a firebird.conf with
// "ServerMode = SuperClassic", symbolic links to the rest of the installed
// Firebird folder and a real copy of intl/. Every process that opens the same
// database must use the same data folder, so that they share one lock folder.
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>

#include <sys/types.h>

#include "uExceptions.h"

class TFbBaseDatabase;

namespace Firebird {
class IMaster;
}

// Prepares <dataFolder>/firebird (configuration) and <dataFolder>/firebird-lock
// (lock files) and sets FIREBIRD and FIREBIRD_LOCK. Must run before the client
// library is first used; calling it again with the same folder does nothing.
// Raises Exception when the folders cannot be made, when no Firebird
// installation is found, when the client library is already in use with
// another configuration, or, before anything is made, when the process runs
// as root on a data folder (or a lock folder, or engine files there) of
// another account, or on one that other accounts may write (of a group, or
// of everyone): run as root, the engine would give its files to its own
// account and lock those accounts out of the folder. One process at a time
// makes the configuration (a lock on the lock folder, waited for a few
// seconds at most; one held longer is refused, naming the folder and its
// owner). From here on a write past a file size limit fails (EFBIG) instead
// of ending the process (SIGXFSZ is ignored unless a handler was set).
void PrepareEmbeddedFirebird(const QString& dataFolder);

// The folder of the installed Firebird files (the one holding firebird.msg),
// or an empty text when none is found.
QString FirebirdInstallFolder();

// Room for the engine's memory-mapped files (lock table, monitoring, trace)
// in the lock folder, and for the database to grow, before an embedded
// database is opened (Stage kBeforeAttach): with less free space than
// kMinFreeDiskSpace in either folder it raises EDiskFull naming the folder
// and its free space. Afterwards (kAfterAttach, with the new connection's
// number of cache pages) the engine's files in the lock folder are given
// their disk blocks now (fallocate), and the lock table room past its end
// for the locks of every embedded connection open in any process on that
// lock folder (see below; each process keeps its own figure in a small file
// there, named by its pid and start time), in whole growth steps of
// kLockTableStep, and one step more. So a disk that fills up later ends in a
// clear error at a statement, never in a bus error (SIGBUS) when the engine
// touches a page of its lock table or grows it, however many connections
// read. A failure there raises EDiskFull as well, so a new connection is
// refused while the room for its locks could not be had. A process whose
// figure cannot be written (a link, a folder or another user's file in its
// place is never followed, read or written; no right to write the folder)
// is refused before it attaches, with an Exception saying so. So is a
// process while a process of another operating-system account holds its
// record in the lock folder (a lock the kernel keeps on it for as long as
// that process lives; a record of another account that cannot be tested
// counts as held while the process it names may live), named with its
// owner, and, where none does, a process that may not use an engine file
// there (named with its owner; removing the lock folder is advised only
// where no process uses the engine's files, else whom to ask): one account
// at a time uses a lock folder, and several accounts share a database
// through the server. A lock on an engine file there that another process
// holds for longer than a few seconds, which the engine would wait for
// without end, refuses the connection naming the file and its owner. Each
// embedded connection counted at
// kAfterAttach is counted off with ReleaseLockSpace (the same number of
// pages) when it closes. Does nothing for a server connection
// ("host:path"), and reserves nothing when no lock folder was prepared.
enum class TLockSpaceStage { kBeforeAttach, kAfterAttach };
constexpr qint64 kMinFreeDiskSpace = 4 * 1024 * 1024;
// The engine's lock table starts at this size and grows by it when full
// (LockMemSize in the prepared firebird.conf).
constexpr qint64 kLockTableStep = 1024 * 1024;
// What a connection may take in the lock table: for each page of its cache
// a request (72 bytes) and the page's lock (about 80, when no other
// connection holds the page), and locks of its own (its attachment, the
// tables and indexes it uses, its transactions: about 10 KB after the
// connect, measured), each with a wide margin.
constexpr qint64 kLockBytesPerCachePage = 256;
constexpr qint64 kLockBytesPerConnection = 64 * 1024;
void ReserveDiskSpace(const QString& databaseString, TLockSpaceStage Stage, int CachePages = 0);
void ReleaseLockSpace(int CachePages);

// Too little room on a disk for the database or the engine's lock files.
class EDiskFull : public Exception {
 public:
  using Exception::Exception;
  QString ClassName() const override { return QStringLiteral("EDiskFull"); }
};

// The bounds of a wait on another process, in seconds: First before it
// looks for what holds it (and says so, or refuses where that cannot let go:
// a lock held on a file of the lock folder, a stopped program), Longest in
// all, and OtherStart for another start that is making the new database.
// The environment variable CALVANE_WAIT_SECONDS ("<first>,<longest>" or
// "<first>,<longest>,<other start>", each 1 to 3600) sets others, so that
// tests need not wait the full bounds.
constexpr int kLockWaitSeconds = 5;
constexpr int kAttachWaitSeconds = 30;
constexpr int kLongestLockWaitSeconds = 120;
struct TWaitBounds {
  int First = kLockWaitSeconds;
  int Longest = kAttachWaitSeconds;
  int OtherStart = kLongestLockWaitSeconds;
};
const TWaitBounds& WaitBounds();
// Sets them within a process, for tests.
void SetWaitBounds(const TWaitBounds& Bounds);

// A call into the engine that may wait on another process: opening a
// database (through a server too), making one, closing a connection,
// stopping the engine at the end of the program, and the work on an open
// connection (statements, fetches, blobs, commits and rollbacks).
enum class TEngineCall { kOpen, kCreate, kClose, kStop, kWork };

// A call left waiting in the engine past its bound (see CallWithinBound).
class EEngineCallLeft : public Exception {
 public:
  using Exception::Exception;
};

// Runs Call (which must hold copies of what it uses) in a thread of its own
// and waits for it within the bounds of WaitBounds(): the engine waits
// without end (and cannot be interrupted) for the locks on its files in the
// lock folder and in its lock table that another process holds, and a
// client for a server that does not answer. Once the call has waited
// First seconds:
// - on a lock on a file of the lock folder (or the folder) that another
//   process holds: refused at once, naming the file and who holds it;
// - on a lock in the engine's lock table where a stopped process has the
//   database open: refused at once, naming that process and how to let it
//   go on;
// - otherwise, while it sleeps and other processes use the database or the
//   engine's files (or may, unseen), it is said (the log, the standard
//   error stream and the notice of SetWaitNotice) what it waits for, and
//   past Longest seconds it is refused, naming those processes; for a
//   server, which server does not answer. A call that works (or waits for
//   the disk) with no other process in its way is waited for as any work.
// A refused call is left waiting (EEngineCallLeft is raised with the
// refusal) and runs UndoLeft should it ever get through; while one waits
// the engine cannot be stopped (EngineStuck: ShutdownFirebird leaves it,
// and the program ends without waiting for it). A close or a stop left so
// writes why to the log and the standard error stream (the program ends
// anyway; what was committed stays). An ending signal (EndingSignal) that
// comes while the call waits ends the program a few seconds later. An open
// refused by the engine because another process holds the database file
// locked names that process, and one refused because this account may not
// read and write that file says so in Dutch, with who can give the rights.
// Other errors of the call reach the caller as they are.
void CallWithinBound(TEngineCall What, const QString& DatabaseString, const std::function<void()>& Call,
                     const std::function<void()>& UndoLeft = {});
bool EngineStuck();

// The calls of one connection's work (TEngineCall::kWork), each run in a
// thread the connection keeps for them and waited for within the bounds of
// CallWithinBound. For a server, a call that waits its first seconds is
// said whether or not the server answers a probe of its own (a new
// connection to its port); past the bound one whose server does not answer
// is refused, and one whose server answers is refused unless the server
// says it still works on the call (SetWorkCheck): a long request goes on,
// said, and a connection lost on the way is given up. A call refused
// is raised as EEngineCallLeft; for a server the connection's sockets are
// shut first, so that the call ends with it (Stuck() stays false), while
// an embedded call stays left in the engine (Stuck() is true: the program
// must end without unwinding what the call still uses).
class TBoundCalls {
 public:
  explicit TBoundCalls(QString DatabaseString);
  ~TBoundCalls();
  TBoundCalls(const TBoundCalls&) = delete;
  TBoundCalls& operator=(const TBoundCalls&) = delete;
  // Runs Call (in the connection's thread, or at once when called from
  // there) and returns when it did; its errors reach the caller.
  void Run(const std::function<void()>& Call);
  bool Stuck() const { return FStuck; }
  // For a server: asks the server, over a connection of its own and within
  // a few seconds, whether it works on this connection's call: 1 when it
  // does, 0 when not, -1 when it could not be asked.
  void SetWorkCheck(std::function<int()> Check) { FWorkCheck = std::move(Check); }
  // Runs the calls in the caller's own thread without a bound: only for
  // measuring what the bound costs.
  static void SetUnbounded(bool Value);

 private:
  struct TWorker;
  QString FDatabaseString;
  std::shared_ptr<TWorker> FWorker;
  std::function<int()> FWorkCheck;
  bool FStuck = false;
};

// Makes every socket of this process connected to the server of the
// connection string ("host:path") find a dead connection within
// WaitBounds().Longest seconds: the kernel's keepalive probes a connection
// that waits for an answer (or idles), and data the server does not
// acknowledge within that time ends the connection. A server that works
// on a long request acknowledges both, and is waited for. Returns how many
// sockets it set.
int GuardServerSockets(const QString& DatabaseString);

// Whether a database server ("host:path", "host/port:path") answers a
// new connection to its port within Ms milliseconds.
bool ServerAnswers(const QString& DatabaseString, int Ms);

// Where a wait on another process says what it waits for, once it has
// lasted its first seconds (besides the log and the standard error
// stream), and an empty text once it is over; the program shows it while
// it starts. Nothing by default.
void SetWaitNotice(std::function<void(const QString& Text)> Notice);
// Says what a wait on another process waits for as the waits here do (the
// log, the standard error stream and the notice); an empty text once over.
void SayWaiting(const QString& Text);

// The signal that is to end the program (SIGTERM, SIGINT or SIGHUP), as the
// program's own signal thread notes it (NoteEndingSignal); 0 while none
// came. Every wait here on another process looks at it: one that already
// waited when it came and still waits a few seconds later ends the program
// (EndProgramOnSignal); one that the end began (letting go of the locks,
// the close) may last until kEndingSignalBoundMs after the signal, so that
// a slow link (a VPN) still lets the end do its work.
constexpr int kEndingSignalBoundMs = 15000;
void NoteEndingSignal(int Signal);
int EndingSignal();
// Ends the program at once (exit code 128 + Signal) after writing why to the
// log and the standard error stream: During says what the program was
// waiting for (empty where that is not known). What was committed stays; a
// second caller meanwhile waits for the first one's end.
[[noreturn]] void EndProgramOnSignal(int Signal, const QString& During);
// Ends the program at once with the exit code, after writing Text to the
// log and the standard error stream, as EndProgramOnSignal does.
[[noreturn]] void EndProgramNow(int Code, const QString& Text);
// Ends the program (EndProgramOnSignal, During asked for what it waits for)
// when an ending signal came and Waited (the wait's own clock) has run past
// what such a wait is given (see NoteEndingSignal).
void LookAtEndingSignal(const QElapsedTimer& Waited, const std::function<QString()>& During);

// The deadline Ms milliseconds after a wait's start, Elapsed milliseconds
// ago. One already passed is expired: Qt reads a remaining time of exactly
// -1 as never, which would leave the wait without its bound.
QDeadlineTimer DeadlineFromStart(qint64 Ms, qint64 Elapsed);

// Takes an exclusive lock (flock) on an open file, waiting while another
// process holds it, up to WaitBounds().First seconds, and longer only while
// HolderWorks (given the holder's pid) says that the holder is getting on
// with its work (Work says what: "de nieuwe database maakt"), up to
// WaitBounds().OtherStart seconds in all; the wait is said once it has
// lasted the first seconds. Past that, or at once for a stopped holder,
// raises the refusal naming the file, who holds it and what to do;
// Blocked says what cannot happen meanwhile ("de nieuwe database niet
// maken").
void LockWithinBound(int Fd, const QString& Path, const QString& Blocked, const QString& Work,
                     const std::function<bool(qint64 HolderPid)>& HolderWorks);

// A process that holds a lock on a file, as far as it can be known.
struct TLockHolder {
  qint64 Pid = 0;  // 0 where no process can be named
  QString Program;
  bool AccountKnown = false;
  uid_t Account = 0;
  bool Stopped = false;  // stopped by a signal (Ctrl+Z) or held by a debugger
};
// The refusal of a lock held longer than a wait's bound (Seconds): names
// the file (or Folder), who holds it (and that it is stopped, with how to
// let it go on) and what to do; Blocked says what cannot happen meanwhile
// ("de database niet openen"), Work what the holder is still doing, where
// it is, and Ending that the program ends without waiting (a close).
QString HeldTooLongText(const QString& Path, bool Folder, const TLockHolder& Holder, const QString& Blocked, int Seconds,
                        const QString& Work = QString(), bool Ending = false);

// The reason of a failed system call (errno's code) in Dutch words.
QString ErrorReason(int Error);
// The same for a failed lock call (flock, fcntl), where EWOULDBLOCK means
// that another program holds the lock.
QString LockFailureReason(int Error);

// A file (or folder) that stands in a start's way, as far as the advice of
// its refusal depends on it: only what the account starting can do is
// advised, and otherwise who can.
struct TInTheWay {
  bool Folder = false;          // it is a folder
  uid_t Self = 0;               // the account starting
  uid_t Owner = 0;              // its account
  uid_t FolderOwner = 0;        // the account of the folder it stands in
  bool FolderWritable = false;  // Self may add and remove names in that folder
  bool Sticky = false;          // that folder's sticky bit: there only a name's owner, the folder's and root remove it
  qint64 EngineAccount = -1;    // the engine's own account ("firebird"); -1 where there is none
};
// Whether Self may remove it.
bool MayRemove(const TInTheWay& Facts);
// "Verwijder het", or who is to remove it and why this account cannot.
QString RemovalAdvice(const TInTheWay& Facts);
// The refusal of a file in the lock folder (or that folder) that Self may
// not use, at Path in the lock folder Locks. Sure: no process uses the lock
// folder now. LocksRemovable: Self may remove the lock folder with all that
// is in it.
QString EngineFileUnusableText(const QString& Path, const QString& Locks, const TInTheWay& Facts, bool Sure,
                               bool LocksRemovable);

// Makes the folder and those above it that are missing, from the top:
// false with the one that cannot be made (Failed) and why (errno's code).
bool MakeFolders(const QString& Folder, QString& Failed, int& Error);

// The refusal of a folder that cannot be made because Self may not make
// anything in the folder above it (Facts: FolderOwner, EngineAccount of
// that folder), naming both, with what the reader can do; the second with
// the facts as they are.
QString FolderNotMadeText(const QString& Folder, const TInTheWay& Facts);
QString FolderNotMadeText(const QString& Folder);

// Refuses (EDiskFull) a start whose files may not grow to Needed bytes
// under the process's file size limit (RLIMIT_FSIZE, "ulimit -f"): past it
// every write fails, and the engine's lock table, mapped past its end,
// would end the process by a bus error. What names the file or folder
// that needs it.
void CheckFileSizeLimit(qint64 Needed, const QString& What);

// The refusal of a file size limit Soft (bytes) below Needed for What,
// advising only what the account may do: raise it, up to its hard limit
// Hard (-1: none; MayRaiseHard: root may raise that too), or else ask the
// administrator.
QString FileSizeLimitText(qint64 Soft, qint64 Hard, bool MayRaiseHard, const QString& What, qint64 Needed);

// Refuses (EDiskFull) a folder with less than Needed bytes free for an
// ordinary user, naming the folder, its free space and what is needed.
void CheckRoomFor(const QString& Folder, qint64 Needed);

// Free bytes for an ordinary user of the folder's file system; -1 when it
// cannot be told.
qint64 FreeDiskSpace(const QString& Folder);

// Whether a connection string is a plain path (the file is opened in this
// process) rather than "host:path".
bool IsEmbeddedDatabaseString(const QString& databaseString);

// The client library's master interface; marks the library as in use.
Firebird::IMaster* FbMaster();

// Creates an empty database (character set UTF8) at a plain path (embedded)
// or "host:path" (server) and detaches again. Raises EFbError on failure.
void CreateFirebirdDatabase(const QString& databaseString, const QString& userName, const QString& password,
                            bool forcedWrites = true);

// Switches forced writes on for a database made without them (every page
// then reaches the disk at its commit). Raises EFbError on failure.
void SwitchOnForcedWrites(const QString& databaseString, const QString& userName, const QString& password);

// The statements of an SQL script as isql reads it: ";" ends a statement
// unless "SET TERM" chose another terminator; literals, quoted names and
// comments are respected, comments dropped. isql's own commands (SET SQL
// DIALECT, SET NAMES, SET AUTODDL, CONNECT, CREATE DATABASE, ...) are left
// out; COMMIT stays in as a statement of its own.
QStringList SplitSqlScript(const QString& script);

// Runs the statements of a script on a connected database object,
// committing after each definition (a table must be committed before rows
// can go into it) and once after each run of row statements (INSERT, UPDATE,
// DELETE, MERGE). Errors reach the caller; what ran before stays committed.
void ExecuteSqlScript(TFbBaseDatabase& database, const QString& script);

// Stops the client library's providers (the embedded engine included). Call
// once at the end of the process, after every connection is closed; later
// calls do nothing.
void ShutdownFirebird();
