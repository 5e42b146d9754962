#include "uFbLockWait.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <signal.h>

#include "uFbBaseDatabase.h"
#include "uFbEmbedded.h"
#include "uTestPoint.h"

namespace {

// Whether a process of this machine that a connection names still runs the
// program it named: a pid handed on to another program counts as gone.
bool StillRuns(qint64 Pid, const QString& Program) {
  if (Pid <= 0) return true;  // not known: not taken for gone
  if (::kill(pid_t(Pid), 0) != 0 && errno == ESRCH) return false;
  const QString running = QFileInfo(QStringLiteral("/proc/%1/exe").arg(Pid)).symLinkTarget();
  return running.isEmpty() || Program.isEmpty() || running == Program;
}

// The connection of the transaction that holds the rows, where it is a
// connection of this workstation to the server that the program which made
// it no longer runs: lost on the way (a network that went away, a machine
// put to sleep), it keeps its locks until the server finds it gone. Only a
// connection through a server can be lost so; false where it is not such a
// connection, or where the server cannot be asked.
bool FindOwnLostConnection(TFbBaseDatabase& Database, qint64 Transaction, TLostConnection& Lost) {
  if (Transaction <= 0 || IsEmbeddedDatabaseString(Database.DatabaseString())) return false;
  try {
    // This machine as the server sees it: as this connection's host, or,
    // where the client names none, its address.
    const TDataSetPtr found = Database.OpenQueryApart(
        QStringLiteral("select a.mon$attachment_id, a.mon$remote_pid, a.mon$remote_process, a.mon$timestamp, "
                       "a.mon$remote_host, a.mon$remote_address, self.mon$remote_host as own_host, "
                       "self.mon$remote_address as own_address "
                       "from mon$transactions t join mon$attachments a on a.mon$attachment_id = t.mon$attachment_id "
                       "join mon$attachments self on self.mon$attachment_id = current_connection "
                       "where t.mon$transaction_id = %1 and a.mon$remote_protocol is not null")
            .arg(Transaction));
    if (found->Eof()) return false;
    const auto text = [&](const char* Field) { return found->FieldByName(QLatin1String(Field)).AsString().trimmed(); };
    // An address comes with its port ("127.0.0.1/35172").
    const auto address = [&](const char* Field) { return text(Field).section(QLatin1Char('/'), 0, 0); };
    const QString host = text("mon$remote_host");
    const bool here = host.isEmpty() ? address("mon$remote_address") == address("own_address") : host == text("own_host");
    const qint64 pid = found->FieldByName(QStringLiteral("mon$remote_pid")).AsLargeInt();
    const QString program = text("mon$remote_process");
    if (!here || StillRuns(pid, program)) return false;
    Lost.Server = Database.DatabaseString().section(QLatin1Char(':'), 0, 0);
    Lost.Connection = found->FieldByName(QStringLiteral("mon$attachment_id")).AsLargeInt();
    Lost.Pid = pid;
    Lost.Program = QFileInfo(program).fileName();
    Lost.Since = text("mon$timestamp");
    return true;
  } catch (...) {
    // Nothing more to say than the caller's own refusal.
  }
  return false;
}

}  // namespace

QString OwnLostConnectionText(const TLostConnection& Lost) {
  const QString program = Lost.Program.isEmpty()
                              ? QStringLiteral("proces %1").arg(Lost.Pid)
                              : QStringLiteral("het programma %1, proces %2").arg(Lost.Program).arg(Lost.Pid);
  return QStringLiteral("Wat het programma nodig heeft, wordt vastgehouden door een eerdere verbinding van deze werkplek "
                        "met de databaseserver %1 (verbinding %2, van %3, sinds %4). Die verbinding is verloren "
                        "gegaan: dat programma loopt niet meer, maar de server houdt de verbinding met wat zij "
                        "vasthoudt open tot hij merkt dat zij weg is, en tot dan helpt opnieuw proberen niet. Vraag de "
                        "beheerder verbinding %2 op de databaseserver te verbreken, of wacht tot de server dat zelf "
                        "doet, en probeer het daarna opnieuw.")
      .arg(Lost.Server)
      .arg(Lost.Connection)
      .arg(program, Lost.Since);
}

bool TryWhileRowsHeld(TFbBaseDatabase& Database, const QString& Lock, qint64 Ms, const std::function<void()>& Try) {
  QDeadlineTimer deadline(Ms);
  TRowWaiter wachter(Database);
  for (;;) {
    try {
      Try();
      return true;
    } catch (const EDatabaseRecordInUse&) {
      // The holder's unit is short: waited for with the lock timeout, never
      // by trying again and again.
      TestPoint("TryWhileRowsHeld.Wacht");
      const qint64 rest = deadline.remainingTime();
      if (rest > 0 && wachter.Wait(Lock, int((rest + 999) / 1000))) continue;
      // Trying again later helps where another workstation holds the rows,
      // not where this one's own lost connection does.
      TLostConnection lost;
      if (FindOwnLostConnection(Database, wachter.HolderTransaction(), lost)) throw Exception(OwnLostConnectionText(lost));
      return false;
    }
  }
}
