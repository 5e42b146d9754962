// Subject locks: the lock of one process (TmodDataParent) and of all
// processes of a subject (TmodData).
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QRandomGenerator>

#include "QvIntlist.h"
#include "dmData.h"
#include "dmDataParent.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "uClock.h"
#include "uCompat.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uNotify.h"
#include "uSavepointGuard.h"
#include "uSchrijfPoort.h"
#include "uZavDatabase.h"

#include <QSet>
#include <optional>

namespace {

constexpr TDatabaseType kDialect = dtInterbase;

QString TF(bool value) { return BooleanToTrueFalse(value); }

QString LockTimeText(TDateTime value) { return FormatDateTime(QStringLiteral("yyyy-mm-dd hh.nn.ss"), value); }

// Each connection that takes locks marks itself with a run number, kept in
// a session variable of its own attachment: a lock's token is that number
// * 1000 + the user. The variable lives as long as the attachment, so
// whether the program that took a lock still runs can be read from the
// database's monitoring tables, on any workstation, without a timer.
const QString kRunVariable = QStringLiteral("CALVANE_LOCKRUN");
// The largest run number whose tokens still fit an INTEGER.
constexpr int kLargestRun = 2147482;

// The runs marked on this account's connections, each with the server
// login it was marked under and its database, in the user's data folder.
// A login that is not the database's owner or administrator sees only its
// own login's attachments: whether a run has ended is known to it only for
// a run marked under that same login.
QString MarkedRunsFile() { return UserAppDataFolder(QStringLiteral("ZAV")) + QStringLiteral("lockruns.txt"); }
constexpr int kMarkedRunsKept = 100;

QString MarkedRunLine(const QString& Database, int Run, const QString& Login) {
  return QStringLiteral("%1\t%2\t%3").arg(Run).arg(Login.trimmed(), Database);
}

QStringList MarkedRuns() {
  QFile file(MarkedRunsFile());
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A line lost (no data folder, two copies writing at once) leaves that
// run's locks held as before: nothing but the shortcut is lost.
void RememberMarkedRun(const QString& Database, int Run, const QString& Login) {
  QStringList lines = MarkedRuns();
  lines << MarkedRunLine(Database, Run, Login);
  if (lines.size() > kMarkedRunsKept) lines = lines.mid(lines.size() - kMarkedRunsKept);
  QSaveFile file(MarkedRunsFile());
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
  file.commit();
}

// The run number of the connection, marked on it first when it has none
// (unless Mark is false: then -1).
int OwnRun(TFbBaseDatabase& db, bool Mark = true) {
  // Per attachment: a new connection has no variable, and a new number.
  static QHash<quint64, int> runs;
  const quint64 serial = db.ConnectionSerial();
  if (const auto it = runs.constFind(serial); it != runs.constEnd()) return *it;
  int run = db.GetInteger(
      QStringLiteral("select cast(rdb$get_context('USER_SESSION', '%1') as integer) from rdb$database").arg(kRunVariable),
      -1);
  if (run <= 0 && !Mark) return -1;
  if (run <= 0) {
    run = int(QRandomGenerator::global()->bounded(1, kLargestRun + 1));
    TDataSetPtr q = db.OpenQuery(
        QStringLiteral("select rdb$set_context('USER_SESSION', '%1', '%2'), current_user from rdb$database")
            .arg(kRunVariable)
            .arg(run));
    if (!q->Eof()) RememberMarkedRun(db.DatabaseString(), run, q->Fields(1).AsString());
  }
  runs.insert(serial, run);
  return run;
}

// Whether the program run that took a lock has certainly ended: no
// attachment carries its run number any more. Only where this connection
// would see that run's attachment (it sees every attachment as the
// database's administrator or owner; otherwise those of its own login, for
// a run this account marked under the same login) and reads them afresh (no
// unit holds the transaction open, which would keep an older picture):
// otherwise the run counts as running.
bool RunEnded(TFbBaseDatabase& db, int Run) {
  if (Run == OwnRun(db) || UnitOpen(db)) return false;
  TDataSetPtr q = db.OpenQuery(
      QStringLiteral("select (select count(*) from mon$context_variables where mon$variable_name = '%1' and "
                     "mon$variable_value = '%2'), "
                     "iif(current_user = 'SYSDBA' or current_user = (select mon$owner from mon$database) or "
                     "current_role = 'RDB$ADMIN', 1, 0), current_user from rdb$database")
          .arg(kRunVariable)
          .arg(Run));
  if (q->Eof() || q->Fields(0).AsInteger() != 0) return false;
  if (q->Fields(1).AsInteger() == 1) return true;
  return MarkedRuns().contains(MarkedRunLine(db.DatabaseString(), Run, q->Fields(2).AsString()));
}

struct TLockRow {
  bool Found = false;
  bool HasToken = false;
  int Token = -1;
  TDateTime Time = 0;
};

TLockRow ReadLock(TFbBaseDatabase& db, int ProcesNR) {
  TLockRow row;
  TDataSetPtr q =
      db.OpenQuery(Fmt(QStringLiteral("Select locked_time, locked_by from proces where procesid = %d"), ProcesNR));
  if (q->Eof()) return row;
  row.Found = true;
  row.HasToken = !q->FieldByName(QStringLiteral("LOCKED_BY")).IsNull();
  row.Token = FieldIntDef(*q, QStringLiteral("LOCKED_BY"), -1);
  row.Time = FieldDateTime(*q, QStringLiteral("LOCKED_TIME"));
  return row;
}

// The tokens of the locks this program took (a token names the user, not
// the workstation).
QSet<int>& EigenTokens() {
  static QSet<int> tokens;
  return tokens;
}

// The connection on which the end on a signal let go of every lock this
// program held (0: none), cleared by a lock taken after: the rest of that
// end (a dialog's close, a subject window's) has none of its own to let go,
// and over a slow link each needless look would cost the end seconds of its
// bound. A next run in the same process has another connection.
quint64 gAllLetGoAtEnd = 0;

bool NothingToLetGo(const TFbBaseDatabase& Db) {
  return ProgramEnding() && gAllLetGoAtEnd != 0 && gAllLetGoAtEnd == Db.ConnectionSerial();
}

bool Gehouden(const TLockRow& Row) { return Row.HasToken && Row.Token >= 0 && Row.Time - Now() >= -1; }

// Whether letting the process's lock go is the program's own work for the
// user: this program holds it, or nobody does.
bool SlotIsEigen(TFbBaseDatabase& Db, int ProcesNR) {
  const TLockRow row = ReadLock(Db, ProcesNR);
  return !Gehouden(row) || EigenTokens().contains(row.Token);
}

// Passes the gate as the program's own work while it lives, when Eigen.
class TEigenSlot {
 public:
  explicit TEigenSlot(bool Eigen) {
    if (Eigen) FScope.emplace(TEigenWerk::EigenSlot);
  }

 private:
  std::optional<schrijfpoort::TEigenWerkScope> FScope;
};

}  // namespace

// ---------------------------------------------------------------------------
// One process

TFbBaseDatabase& TmodDataParent::LockDatabase() const { return FLockDatabase ? *FLockDatabase : *ZavDatabase; }

QList<int> TmodDataParent::LockProcesses(int SubjectID) {
  TIntegerList list;
  LockDatabase().GetIntegerList(Fmt(QStringLiteral("SELECT PROCESID FROM PROCES WHERE SUBJECTNR=%d"), SubjectID), list,
                                false, true, -1);
  return QList<int>(list.begin(), list.end());
}

QString TmodDataParent::LockUserName(int GebruikerID) {
  return LockDatabase().GetText(Fmt(QStringLiteral("SELECT NAAM FROM GEBRUIKER WHERE GEBRUIKERID=%d"), GebruikerID));
}

bool TmodDataParent::ProcessIsLocked(int ProcesNR, QString& AndereGebruiker, TDateTime& LockedTime) {
  TFbBaseDatabase& db = LockDatabase();
  db.Refresh();
  const TLockRow row = ReadLock(db, ProcesNR);
  bool held = Gehouden(row);
  // The user's own lock of a program that no longer runs (ended by a crash,
  // a kill, a power cut) is his again; another run's live one stays held.
  if (held && row.Token % 1000 == Gebruikernummer() && RunEnded(db, row.Token / 1000)) {
    GlobalLog->AddLog(ltStandard, Fmt(QStringLiteral("Proces %d: the lock %d is of a run of this user that has ended."),
                                      ProcesNR, row.Token));
    held = false;
  }
  AndereGebruiker = row.HasToken ? LockUserName(row.Token % 1000) : QString();
  LockedTime = row.Time;
  GlobalLog->AddLog(ltDebug, Fmt(QStringLiteral("Proces %d was locked by %s at %s. Result: %s."), ProcesNR,
                                 AndereGebruiker, LockTimeText(LockedTime), TF(held)));
  return held;
}

bool TmodDataParent::LockProces(int ProcesNR, QString& AndereGebruiker) {
  TFbBaseDatabase& db = LockDatabase();
  const int token = OwnRun(db) * 1000 + Gebruikernummer();
  TDateTime lockedTime = 0;
  if (ProcessIsLocked(ProcesNR, AndereGebruiker, lockedTime)) return false;
  {
    // Nobody held it a moment ago: the program takes it for the user.
    const TEigenSlot eigen(true);
    db.ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE proces SET locked_time=%s, locked_by=%d where procesid=%d"),
                               SqlDateTimeLiteral(kDialect, Now()), token, ProcesNR));
  }
  EigenTokens().insert(token);
  gAllLetGoAtEnd = 0;
  db.Refresh();
  // Another workstation may have written its token between our test and our
  // write; the token that stands in the row now holds the lock.
  const TLockRow row = ReadLock(db, ProcesNR);
  if (!row.HasToken || row.Token == token) return true;
  AndereGebruiker = LockUserName(row.Token % 1000);
  return false;
}

void TmodDataParent::UnLockProces(int ProcesNR) {
  TFbBaseDatabase& db = LockDatabase();
  const TEigenSlot eigen(SlotIsEigen(db, ProcesNR));
  db.ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE proces SET locked_time=%s, locked_by=-1 where procesid=%d"),
                             SqlDateTimeLiteral(kDialect, Now()), ProcesNR));
}

void TmodDataParent::ReleaseOwnLocks() {
  TFbBaseDatabase& db = LockDatabase();
  if (!db.Connected() || NothingToLetGo(db)) return;
  // A connection that never took a lock has nothing to let go.
  const int run = OwnRun(db, false);
  if (run <= 0) return;
  const qint64 first = qint64(run) * 1000;
  // Every token of this connection's run is a lock this program took.
  const TEigenSlot eigen(true);
  db.ExecuteSQLStatement(
      QStringLiteral("UPDATE proces SET locked_time=%1, locked_by=-1 where locked_by >= %2 and locked_by < %3")
          .arg(SqlDateTimeLiteral(kDialect, Now()))
          .arg(first)
          .arg(first + 1000));
  db.CommitRetaining();
  // Only a commit that was not joined into an open unit let them go.
  if (ProgramEnding() && !UnitOpen(db)) gAllLetGoAtEnd = db.ConnectionSerial();
}

void TmodDataParent::GetLockInfo(int SubjectID, int& ProcesNr, QString& AndereGebruiker, TDateTime& LockedTime) {
  GlobalLog->AddLog(ltStandard, Fmt(QStringLiteral("TmodDataParent.GetLockInfo(SubjectID: %d; ...)"), SubjectID));
  LockedTime = 0;
  ProcesNr = -1;
  for (const int proces : LockProcesses(SubjectID)) {
    QString andere;
    TDateTime time = 0;
    if (ProcessIsLocked(proces, andere, time)) {
      ProcesNr = proces;
      AndereGebruiker = andere;
      LockedTime = time;
      break;
    }
  }
  GlobalLog->AddLog(ltStandard, Fmt(QStringLiteral("TmodDataParent.GetLockInfo(SubjectID: %d; ProcesNr: %d; "
                                                   "AndereGebruiker: %s; LockedTime: %s)"),
                                    SubjectID, ProcesNr, AndereGebruiker, LockTimeText(LockedTime)));
}

// ---------------------------------------------------------------------------
// A whole subject

bool TmodData::LockSubject(int SubjectNR, QString& AndereGebruiker) {
  GlobalLog->AddLog(ltStandard,
                    Fmt(QStringLiteral("TmodData.LockSubject(SubjectNR: %d; AndereGebruiker: ...): Boolean"), SubjectNR));
  QList<int> taken;
  bool result = true;
  for (const int proces : LockProcesses(SubjectNR)) {
    if (!LockProces(proces, AndereGebruiker)) {
      result = false;
      break;
    }
    taken.append(proces);
  }
  if (!result)
    for (const int proces : taken) UnLockProces(proces);
  LockDatabase().CommitRetaining();
  GlobalLog->AddLog(ltStandard, Fmt(QStringLiteral("TmodData.LockSubject(SubjectNR: %d; AndereGebruiker: %s): %s"),
                                    SubjectNR, AndereGebruiker, TF(result)));
  return result;
}

bool TmodData::UnLockSubject(int SubjectNR, bool LogToHistory) {
  GlobalLog->AddLog(ltDebug, QStringLiteral("UnLocking subject ") + QString::number(SubjectNR));
  if (NothingToLetGo(LockDatabase())) {
    GlobalLog->AddLog(ltDebug, QStringLiteral("UnLock subject: every lock was let go at the end already"));
    return false;
  }
  int procesNr = -1;
  QString holder;
  TDateTime lockedTime = 0;
  GetLockInfo(SubjectNR, procesNr, holder, lockedTime);
  if (procesNr >= 0) {
    TFbBaseDatabase& db = LockDatabase();
    // Another workstation's lock let go, with the history line that says
    // so, is the user's own act, judged by his rights; the program's own
    // locks it lets go for him.
    const QList<int> processen = LockProcesses(SubjectNR);
    bool eigen = true;
    for (const int proces : processen) eigen = eigen && SlotIsEigen(db, proces);
    const TEigenSlot slot(eigen);
    if (LogToHistory) {
      const QString text = Fmt(QStringLiteral("Vrijgegeven door %s. Gelocked door %s op %s"),
                               TruncatedString(LockUserName(Gebruikernummer()), 45), TruncatedString(holder, 45),
                               LockTimeText(lockedTime));
      // The action-history row SaveActionIntoHistory writes, on the lock
      // database, so that it joins the release's unit of work.
      db.ExecuteSQLStatement(
          QStringLiteral("INSERT INTO VLAGHISTORIE (VLAGHISTORIEID, PROCESNR, GEZET, DATUM, DEADLINE, CODE, BESCHRIJVING) "
                         "VALUES (") +
          SqlNextIdExpr(QStringLiteral("GEN_VLAGHISTORIEID"), 1, kDialect) +
          Fmt(QStringLiteral(", %d, 1, %s, %s, '%s', '%s')"), procesNr, SqlDateTimeLiteral(kDialect, Now()),
              SqlDateTimeLiteral(kDialect, Now()), SqlEscape(QStringLiteral("unlock"), 20), SqlEscape(text, 300)));
    }
    for (const int proces : processen) UnLockProces(proces);
    db.CommitRetaining();
  }
  GlobalLog->AddLog(ltDebug, QStringLiteral("UnLock subject done"));
  return procesNr >= 0;
}
