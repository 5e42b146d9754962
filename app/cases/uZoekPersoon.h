#pragma once
// Finding persons in PERSOON by surname and BSN, and folding the persons a
// user marked as one human being into one of them.
#include <QList>
#include <QString>

// What the person search asks for.
struct TZoekPersoonCriteria {
  QString Achternaam;
  QString BSN;
  bool AlleenZonderSubject = false;
  bool OokRechtspersonen = false;
};

// The statement listing the ids of the persons that meet the conditions, by
// surname and name; without any condition every person.
QString ZoekPersoonSql(const TZoekPersoonCriteria& Criteria);

// The ids of the persons that meet the conditions, in the statement's order.
QList<int> ZoekPersonen(const TZoekPersoonCriteria& Criteria);

// The duplicates of a merge: the selected ids other than the main person,
// each once, in selection order.
QList<int> DubbelePersonen(int HoofdPersoonID, const QList<int>& Geselecteerd);

// Merges every duplicate into the main person as one piece of work: when a
// statement fails (a row held by another user) nothing of the merge stays
// and the error goes on to the caller. Commits nothing.
void VoegPersonenSamen(int HoofdPersoonID, const QList<int>& Dubbelen);
