/*
 * Copies three values of a process into the rows of STATE and remembers, per thread and
 * connection, whether the database keeps them there. BijwerkenStateProces asks StateKentProces
 * first, runs Bijwerken when the answer is no, and asks again afterwards. Bijwerken commits step
 * by step, and the answer is yes only with the index and all triggers active, so a later call
 * takes up a run cut short.
 */
#include "uStateProces.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <iterator>

#include "uExceptions.h"
#include "uFbBaseDatabase.h"
#include "uFbEmbedded.h"
#include "uLog.h"
#include "uTestPoint.h"

namespace {

const QLatin1String kIndex("IDX_STATE_GEBRUIKER_EDGE");
const QLatin1String kTriggers[] = {QLatin1String("STATE_PROCES_BIU"), QLatin1String("PROCES_STATE_AIU"),
                                   QLatin1String("PROCES_STATE_AD")};

// The connection last asked, and its answer (the user-interface thread asks;
// a worker's connection has a serial of its own).
thread_local quint64 tGevraagd = 0;
thread_local bool tKent = false;

// Adds the active index to the active triggers: 1 + 3 = 4 means yes, while one inactive trigger
// gives 3 and so no. A name added to kTriggers needs a placeholder here and a higher total.
bool VraagServer(TFbBaseDatabase& Db) {
  const int actief =
      Db.GetInteger(QStringLiteral("SELECT (SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = '%1' AND "
                                   "COALESCE(RDB$INDEX_INACTIVE, 0) = 0) + (SELECT COUNT(*) FROM RDB$TRIGGERS "
                                   "WHERE RDB$TRIGGER_NAME IN ('%2', '%3', '%4') AND COALESCE(RDB$TRIGGER_INACTIVE, "
                                   "0) = 0) FROM RDB$DATABASE")
                        .arg(kIndex, kTriggers[0], kTriggers[1], kTriggers[2]),
                    0);
  return actief == 4;
}

// The schema's statements that define the index and the triggers.
struct TDefinities {
  QString Index;
  QStringList Triggers;
};

TDefinities Definities(const QString& SchemaFile) {
  QFile file(SchemaFile);
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Databasescript %1 niet te lezen: %2").arg(SchemaFile, file.errorString()));
  TDefinities result;
  for (const QString& statement : SplitSqlScript(QString::fromUtf8(file.readAll()))) {
    // Matching runs on this normalised copy; the statement itself is kept as the script has it.
    // The added space closes the name, so PROCES_STATE_AD does not match a longer name that begins
    // with it.
    const QString head = statement.simplified().toUpper() + QLatin1Char(' ');
    if (head.startsWith(QStringLiteral("CREATE INDEX ") + kIndex + QLatin1Char(' '))) result.Index = statement;
    for (const QLatin1String trigger : kTriggers)
      if (head.startsWith(QStringLiteral("CREATE OR ALTER TRIGGER ") + trigger + QLatin1Char(' ')))
        result.Triggers << statement;
  }
  if (result.Index.isEmpty() || result.Triggers.size() != int(std::size(kTriggers)))
    throw Exception(QStringLiteral("Databasescript %1 definieert de triggers en de index van STATE niet").arg(SchemaFile));
  return result;
}

// Throws at the first step that fails. The MERGE picks its rows with IS DISTINCT FROM, which
// counts two NULLs as equal, so a repeated run writes just the rows that still differ.
void Bijwerken(TFbBaseDatabase& Db, const QString& SchemaFile) {
  // Read before the first change, so that an unreadable or incomplete script leaves the database
  // untouched.
  const TDefinities definities = Definities(SchemaFile);
  Db.VoegVeldAanTabelToe(QStringLiteral("PROCES_GEBRUIKERNR"), QStringLiteral("INTEGER"), QStringLiteral("STATE"));
  Db.VoegVeldAanTabelToe(QStringLiteral("PROCES_SUBJECTNR"), QStringLiteral("INTEGER"), QStringLiteral("STATE"));
  Db.VoegVeldAanTabelToe(QStringLiteral("PROCES_PRODUKTTYPENR"), QStringLiteral("INTEGER"), QStringLiteral("STATE"));
  Db.CommitRetaining();
  TestPoint("BijwerkenStateProces.NaKolommen");
  // The triggers first: a state written by another copy of the program
  // while the columns are filled is kept right from then on.
  for (const QString& trigger : definities.Triggers) {
    Db.ExecuteSQLStatement(trigger);
    Db.CommitRetaining();
  }
  TestPoint("BijwerkenStateProces.NaTriggers");
  // What differs is written; the state's trigger looks the values up again.
  Db.ExecuteSQLStatement(QStringLiteral(
      "MERGE INTO STATE USING (SELECT STATE.STATEID, PROCES.GEBRUIKERNR, PROCES.SUBJECTNR, PROCES.PRODUKTTYPENR FROM "
      "STATE LEFT JOIN PROCES ON PROCES.PROCESID = STATE.PROCESNR WHERE STATE.PROCES_GEBRUIKERNR IS DISTINCT FROM "
      "PROCES.GEBRUIKERNR OR STATE.PROCES_SUBJECTNR IS DISTINCT FROM PROCES.SUBJECTNR OR "
      "STATE.PROCES_PRODUKTTYPENR IS DISTINCT FROM PROCES.PRODUKTTYPENR) P ON STATE.STATEID = P.STATEID WHEN "
      "MATCHED THEN UPDATE SET PROCES_GEBRUIKERNR = P.GEBRUIKERNR, PROCES_SUBJECTNR = P.SUBJECTNR, "
      "PROCES_PRODUKTTYPENR = P.PRODUKTTYPENR"));
  Db.CommitRetaining();
  TestPoint("BijwerkenStateProces.NaVullen");
  // The index last: its presence says the columns were filled.
  const int index = Db.GetInteger(
      QStringLiteral("SELECT 1 + COALESCE(RDB$INDEX_INACTIVE, 0) FROM RDB$INDICES WHERE RDB$INDEX_NAME = '%1'").arg(kIndex),
      0);
  // No row gives 0, an active index 1 + 0 = 1 and an inactive one 1 + 1 = 2; at 1 nothing is left
  // to do.
  if (index == 0)
    Db.ExecuteSQLStatement(definities.Index);
  else if (index > 1)
    Db.ExecuteSQLStatement(QStringLiteral("ALTER INDEX %1 ACTIVE").arg(kIndex));
  Db.CommitRetaining();
  // One pass over the rows clears the versions the filling left, so the
  // first list does not pay for it.
  Db.GetInteger(QStringLiteral("SELECT COUNT(*) FROM STATE"), 0);
}

}  // namespace

bool StateKentProces(TFbBaseDatabase& Db) {
  if (tGevraagd != Db.ConnectionSerial() || tGevraagd == 0) {
    tKent = VraagServer(Db);
    // Stored after the answer, so that a question that throws is asked again at the next call.
    tGevraagd = Db.ConnectionSerial();
  }
  return tKent;
}

bool BijwerkenStateProces(TFbBaseDatabase& Db, const QString& SchemaFile) {
  tGevraagd = 0;
  if (StateKentProces(Db)) return true;
  QElapsedTimer klok;
  klok.start();
  try {
    Bijwerken(Db, SchemaFile);
    GlobalLog->AddLogFmt(ltStandard, QStringLiteral("STATE draagt nu gebruiker en subject van het proces (%d ms)"),
                         {int(klok.elapsed())});
  } catch (const std::exception& e) {
    // Undoes just the step in progress, as earlier ones are committed. A rollback that fails too
    // is swallowed, so the first error still reaches the log.
    try {
      Db.RollbackRetaining();
    } catch (...) {
    }
    GlobalLog->AddLogFmt(ltError,
                         QStringLiteral("STATE niet bijgewerkt, de werkbakken worden gelezen als voorheen: %s"),
                         {ExceptionMessage(e)});
  }
  // The check above stored a no for this connection; without this reset it would be returned again
  // even after success.
  tGevraagd = 0;
  return StateKentProces(Db);
}
