#pragma once
// A request message from an external system that could not be processed is
// parked: one FOFOUTBERICHT row for the message and one FOFOUTREDEN row per
// reason, from which the failed-requests screen lists and re-processes it.
#include <QString>
#include <memory>
#include <vector>

#include "uCompat.h"

// Stored as its ordinal in FOFOUTREDEN.FOFOUTREDENCATNR; the descriptions
// are the rows of FOFOUTREDENCAT.
enum TParkeerCategorie {
  // Processing stopped with an exception; the text carries its message.
  cPrkException = 0,
  // A content check refused the request (a conflicting or missing process,
  // a missing permit).
  cPrkInhoudelijk = 1
};

class TParkeerReden {
 public:
  TParkeerReden(const QString& Melding, TParkeerCategorie Categorie) : FCategorie(Categorie), FMelding(Melding) {}

  TParkeerCategorie FCategorie;
  QString FMelding;
};

using TParkeerRedenen = std::vector<std::unique_ptr<TParkeerReden>>;

// FOFOUTBERICHT.EXTERNEZAAKSLEUTEL, SOAPEXTERNDOCNR and FOFOUTREDEN.MELDING.
constexpr int kParkeerZaaksleutelLengte = 100;
constexpr int kParkeerDocIDLengte = 255;
constexpr int kParkeerMeldingLengte = 1000;

// Writes the parked request: the message row (case key cut to 100, document
// id, message id, application date) and its reasons in list order (each
// text cut to 1000), all under one savepoint. Commits nothing. When a
// statement fails nothing of the park stays: three error lines are logged
// (the failure, the statements that may not have run, the end) and the
// error goes on to the caller, so the message is never silently lost.
void ParkeerAanvraag(const QString& Zaaksleutel, const QString& DocID, int FoBerichtNr,
                     const TParkeerRedenen& Redenen, TDateTime Aanvraagdatum);

// The rows of a parked request as ParkeerAanvraag writes them; returns the
// new FOFOUTBERICHT id. Sets no savepoint, commits and logs nothing (each
// statement is added to Statements when given): the caller guards it.
int SchrijfParkering(const QString& Zaaksleutel, const QString& DocID, int FoBerichtNr, const TParkeerRedenen& Redenen,
                     TDateTime Aanvraagdatum, QString* Statements = nullptr);
