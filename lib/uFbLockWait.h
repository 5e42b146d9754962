#pragma once
// Waiting for rows that another workstation's transaction holds, without
// polling: the program's own transaction never waits (a conflict raises at
// once), so a caller that must have the rows waits here, with the database's
// lock timeout, and then tries again.
#include <QString>
#include <functional>

class TFbBaseDatabase;

namespace Firebird {
class IAttachment;
}

// A short connection of its own to Database's database, made at the first
// wait and ended with the object, so that a caller trying again at once
// after each wait loses no time on connecting.
class TRowWaiter {
 public:
  explicit TRowWaiter(const TFbBaseDatabase& Database) : FDatabase(Database) {}
  ~TRowWaiter();
  TRowWaiter(const TRowWaiter&) = delete;
  TRowWaiter& operator=(const TRowWaiter&) = delete;

  // Runs Statement (an update of the rows wanted) in a transaction that
  // waits up to Seconds for rows another transaction holds, and undoes it.
  // True when the rows were or became free; false when the time ran out.
  // Other errors raise like ExecuteSQLStatement. Not for rows Database's own
  // transaction holds: it would wait for itself.
  bool Wait(const QString& Statement, int Seconds);
  // The server's number of the transaction that held the rows at the last
  // wait that ran out; 0 where it was not named.
  qint64 HolderTransaction() const { return FHolderTransaction; }

 private:
  const TFbBaseDatabase& FDatabase;
  Firebird::IAttachment* FAttachment = nullptr;
  qint64 FHolderTransaction = 0;
};

// A connection of this workstation to a server that is lost: the program
// that made it no longer runs, and the server still keeps it, with what it
// holds, until it finds it gone.
struct TLostConnection {
  QString Server;
  qint64 Connection = 0;  // the server's number of it (MON$ATTACHMENT_ID)
  qint64 Pid = 0;         // the process that made it
  QString Program;
  QString Since;
};
// The refusal of a wait for rows such a connection holds, saying so and
// what can be done (trying again does not help until the server drops it).
QString OwnLostConnectionText(const TLostConnection& Lost);

// Runs Try; while it raises EDatabaseRecordInUse, waits for Lock's rows
// (TRowWaiter::Wait) and runs it again, for at most Ms in all. False when
// the rows stayed held for that time; other errors raise. Where they are
// held by a lost connection of this workstation's own (through a server:
// the transaction that holds them is that connection's), that is raised
// instead (Exception, OwnLostConnectionText).
bool TryWhileRowsHeld(TFbBaseDatabase& Database, const QString& Lock, qint64 Ms, const std::function<void()>& Try);
