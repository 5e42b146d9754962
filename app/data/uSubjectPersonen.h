#pragma once
// The persons of one subject, or of one company snapshot, as the source of a
// statement: "SELECT P.... FROM <source> WHERE ... ORDER BY ...", with the
// persons' table as P.
//
// Firebird 3 answers "PERSOONID IN (SELECT PERSOONNR FROM ROLPERSOON ...)",
// and a correlated EXISTS alike, by reading the whole persons' table and
// asking the sub-select for every row; a plain join may start from PERSOON
// as well while the index statistics are those of the empty tables. A
// derived table of the distinct person keys can only be read first: each
// person is then looked up by his primary key, once however many roles he
// holds.
#include <QString>

// The subject's persons; RolVoorwaarde, when given, a condition on the
// role rows (e.g. "ROLNR<>0 AND ROLNR<>1").
inline QString SubjectPersonenBron(int SubjectID, const QString& RolVoorwaarde = QString()) {
  return QStringLiteral("(SELECT DISTINCT PERSOONNR FROM ROLPERSOON WHERE SUBJECTNR = %1%2) R JOIN PERSOON P ON "
                        "P.PERSOONID = R.PERSOONNR")
      .arg(SubjectID)
      .arg(RolVoorwaarde.isEmpty() ? QString() : QStringLiteral(" AND ") + RolVoorwaarde);
}

// The persons in the roles of a company snapshot.
inline QString MomentopnamePersonenBron(int GesBedrijfID) {
  return QStringLiteral("(SELECT DISTINCT PERSOONNR FROM GES_ROLPERSOON WHERE GES_BEDRIJFNR = %1) R JOIN PERSOON P ON "
                        "P.PERSOONID = R.PERSOONNR")
      .arg(GesBedrijfID);
}
