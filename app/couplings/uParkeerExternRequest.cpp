/*
 * Inserts a message row and then its reason rows through the shared ZavDatabase. ParkeerAanvraag
 * sets the savepoint and lends SchrijfParkering a string that gathers the SQL text. If an
 * exception ends the work, that string tells the log what was attempted.
 */
#include "uParkeerExternRequest.h"

#include "qvdblib.h"
#include "uLog.h"
#include "uSavepointGuard.h"
#include "uZavDatabase.h"

namespace {
constexpr TDatabaseType kDialect = dtInterbase;
const QString kCrLf = QStringLiteral("\r\n");
}  // namespace

int SchrijfParkering(const QString& Zaaksleutel, const QString& DocID, int FoBerichtNr, const TParkeerRedenen& Redenen,
                     TDateTime Aanvraagdatum, QString* Statements) {
  TZavDatabase& db = *ZavDatabase;
  auto run = [&](const QString& Sql) {
    // Noted before it runs, so a statement that fails is in the list too, as its last entry.
    if (Statements) *Statements += Sql + kCrLf;
    db.ExecuteSQLStatement(Sql);
  };
  // Fetched first because each reason row stores this id in FOFOUTBERICHTNR.
  const int berichtID = db.GetAnyID(QStringLiteral("GEN_FOFOUTBERICHTID"));
  run(Fmt(QStringLiteral("INSERT INTO FOFOUTBERICHT (FOFOUTBERICHTID, EXTERNEZAAKSLEUTEL, SOAPEXTERNDOCNR, FOBERICHTNR, "
                         "DATUM) VALUES (%d, '%s', '%s', %d, %s)"),
          berichtID, SqlEscape(Zaaksleutel, kParkeerZaaksleutelLengte), SqlEscape(DocID, kParkeerDocIDLengte),
          FoBerichtNr, SqlDateTimeLiteral(kDialect, Aanvraagdatum)));
  // An empty list leaves just the message row; entries must not be null, as each is dereferenced.
  for (const auto& reden : Redenen) {
    GlobalLog->AddLog(ltDebug, Fmt(QStringLiteral("Reden: %s"), reden->FMelding));
    const int redenID = db.GetAnyID(QStringLiteral("GEN_FOFOUTREDENID"));
    run(Fmt(QStringLiteral("INSERT INTO FOFOUTREDEN (FOFOUTREDENID, FOFOUTBERICHTNR, FOFOUTREDENCATNR, MELDING) VALUES "
                           "(%d, %d, %d, '%s')"),
            redenID, berichtID, int(reden->FCategorie), SqlEscape(reden->FMelding, kParkeerMeldingLengte)));
  }
  return berichtID;
}

void ParkeerAanvraag(const QString& Zaaksleutel, const QString& DocID, int FoBerichtNr,
                     const TParkeerRedenen& Redenen, TDateTime Aanvraagdatum) {
  TZavDatabase& db = *ZavDatabase;
  QString statements;
  try {
    // Destroyed while the exception unwinds, so an unreleased savepoint is dealt with before the
    // handler below starts logging.
    TSavepointGuard guard(db);
    SchrijfParkering(Zaaksleutel, DocID, FoBerichtNr, Redenen, Aanvraagdatum, &statements);
    guard.Release();
  } catch (const std::exception& e) {
    GlobalLog->AddLog(ltError, QStringLiteral("Parkeren aanvraag mislukt. Foutmelding:") + kCrLf + ExceptionMessage(e) + kCrLf);
    GlobalLog->AddLog(ltError, QStringLiteral("De volgende statements zijn misschien niet uitgevoerd:") + kCrLf + statements);
    GlobalLog->AddLog(ltError, QStringLiteral("Einde foutmelding."));
    throw;
  }
}
