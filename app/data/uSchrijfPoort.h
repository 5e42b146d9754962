#pragma once
// The one gate every write of the program passes: each statement and each
// commit of the program's database object (TZavDatabase) is judged here by
// the rights of the user who acts, read afresh at each of his actions. A
// view-only user writes nothing; the administrator's data (users,
// departments, districts, areas, subject kinds, settings, process models)
// is written only by whom area 1's settings, as they stand, allow; a user
// the database no longer knows writes nothing. The program's own
// bookkeeping (below) always passes. The screens' handlers
// keep their own checks and texts (uActieRechten, the same rules); the gate
// is what makes a handler that forgets one harmless.
//
// A refused statement or commit rolls back the work pending in the
// transaction (a failure rolls back, as everywhere in the program) and
// raises ESchrijfWeigering, whose text says in Dutch what was refused.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "uActieRechten.h"
#include "uExceptions.h"

class TFbBaseDatabase;

CALVANE_DECLARE_EXCEPTION(ESchrijfWeigering, Exception)

// What one statement writes.
enum class TSchrijfSoort { Invoegen, Wijzigen, Verwijderen, Samenvoegen, Procedure, Schema, Onbekend };
struct TSchrijfDoel {
  TSchrijfSoort Soort = TSchrijfSoort::Onbekend;
  // The table (or procedure, or schema object), upper-case unless quoted;
  // empty when it could not be read.
  QString Tabel;
  // The columns an update sets or an insert names, upper-case; empty when
  // the statement does not name them.
  QStringList Kolommen;
  bool operator==(const TSchrijfDoel&) const = default;
};
// Every write of the statement, in order; empty for a statement that only
// reads (a select, a savepoint, an execute block that only selects). A
// statement the reader does not know gives one write of kind Onbekend.
QList<TSchrijfDoel> SchrijfDoelen(const QString& Sql);

// The program's own bookkeeping, which passes whoever acts: what a write
// is, and why it passes. The one list; a write that matches an entry is
// never judged. What a user could use for his own ends (a lock, a user's
// preferences, a history line) is not on it: it passes as the program's
// own work (TEigenWerk) only where the row shows it is his own.
struct TBoekhouding {
  const char* Tabel;
  QList<TSchrijfSoort> Soorten;
  // The columns the write may set (all of them among these); empty: any.
  QStringList Kolommen;
  const char* Waarom;
};
const QList<TBoekhouding>& Boekhouding();
// The entry a write matches, or nullptr.
const TBoekhouding* BoekhoudingVan(const TSchrijfDoel& Doel);

// The administrator's data a write touches, when it does.
bool IsBeheerData(const TSchrijfDoel& Doel, TBeheer& Soort);
// The refusal of the write for the user with these rights; empty when he
// may. The text names what was refused.
QString SchrijfWeigering(const TSchrijfDoel& Doel, const TRechtenNu& Rechten);

// The program's own work that is no user's change and that the statements
// alone do not show; each passes the gate as bookkeeping does.
enum class TEigenWerk {
  // A password stored in its hashed form while a user logs in.
  WachtwoordBijInloggen,
  // The enforcement feed the main window's refresh takes in, for any user.
  Handhavingskoppeling,
  // The kind of subject a request of the case system names, added by its
  // intake when no kind of that name exists.
  SubjectsoortVanAanvraag,
  // The documents the case system announced, taken into the dossiers when
  // a documents list fills, whoever looks at that list.
  AangekondigdeDocumenten,
  // The lock of a process taken for the user's own work, or let go where
  // this program holds it or nobody does (with the history line of such a
  // release); another workstation's lock let go is the user's own act.
  EigenSlot,
  // The logged-in user's own preferences (GEBRUIKER.INSTELLING of his row).
  EigenVoorkeuren,
};

namespace schrijfpoort {

// Marks a new action of the user: his rights are read again at the next
// write. The application-wide event filter marks every press, key,
// double-click, shortcut, context menu and drop; the program's handler
// wrapper (RunHandler) marks each handler it runs.
void NieuweActie();
// Installs the event filter on the application (once; without an
// application it does nothing). The gate does so at its first use.
void VolgActies();

// The statement and commit checks of TZavDatabase.
void VoorStatement(TFbBaseDatabase& Database, const QString& Sql);
void VoorCommit(TFbBaseDatabase& Database);

// While it lives, the gate judges Gebruiker, the user who acts, however
// the program stands in for another user (the service user that processes
// a request for him).
class TNamens {
 public:
  explicit TNamens(int Gebruiker);
  ~TNamens();
  TNamens(const TNamens&) = delete;
  TNamens& operator=(const TNamens&) = delete;

 private:
  int FVorige;
  bool FVorigActief;
};

// While it lives, the program's own work Soort passes the gate. The gate
// judges only the program's database object (ZavDatabase): another
// database the program makes (a first start's) is no user's.
class TEigenWerkScope {
 public:
  explicit TEigenWerkScope(TEigenWerk Soort);
  ~TEigenWerkScope();
  TEigenWerkScope(const TEigenWerkScope&) = delete;
  TEigenWerkScope& operator=(const TEigenWerkScope&) = delete;
};

// The user the gate judges now: the one TNamens holds, else the logged-in
// user (0 before the login: nobody acts, the program starts).
int Gebruiker();

// For tests: a statement for which Doorlaten answers true passes the gate
// unjudged, as if the gate were not there (so that a test shows what a
// write let through does). An empty function judges every statement again.
// Returns the function it replaces.
std::function<bool(const QString& Sql)> TestDoorlaten(std::function<bool(const QString& Sql)> Doorlaten);

}  // namespace schrijfpoort
