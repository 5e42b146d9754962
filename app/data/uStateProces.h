#pragma once
// A state row carries the user, the subject and the product type of its
// process (STATE.PROCES_GEBRUIKERNR, PROCES_SUBJECTNR and
// PROCES_PRODUKTTYPENR, NULL without a process), kept by
// triggers whoever writes, so that a user's trays are read from the narrow
// state rows through one index instead of from the wide process rows. A new
// database has them from its schema; a database made before gets them at the
// program's start. Until it has them, the trays are read as before.
#include <QString>

class TFbBaseDatabase;

// Whether the connection's database keeps them: the two triggers' and the
// index's definitions present and active. Asked of the server once per
// connection.
bool StateKentProces(TFbBaseDatabase& Db);

// Brings the database up to them when it is not: the columns, then the
// triggers and the index as the schema script SchemaFile defines them, the
// columns filled from the processes in between. Each step is committed by
// itself and repeated safely, so a start that is interrupted leaves the
// database as it was for the lists, and the next start finishes the work.
// Returns StateKentProces afterwards. Raises nothing: a failure (a user who
// may not change the schema, another copy changing it at the same moment,
// a missing script) is logged with its reason and leaves the lists on their
// former statements.
bool BijwerkenStateProces(TFbBaseDatabase& Db, const QString& SchemaFile);
