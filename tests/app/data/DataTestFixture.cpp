/*
 * Writes rows for cases, persons and users straight into the test database with literal SQL. Case
 * and person ids are drawn from a generator and handed back so that a test can refer to the row; a
 * user's id is picked by the caller.
 */
#include "DataTestFixture.h"

#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"

using apptest::Lit;

int DataTest::AddZaak(int subject, int produktType, int proces, const QString& registratienummer,
                      const QString& besluitdd) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
  // besluitdd goes in as bare SQL, so it must be NULL or an already quoted literal, unlike
  // registratienummer, which passes through Lit.
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, produkttypenr, procesnr, registratienummer, besluitdd) "
                      "values (%1, %2, %3, %4, %5, %6)")
           .arg(id)
           .arg(subject)
           .arg(produktType)
           .arg(proces)
           .arg(Lit(registratienummer), besluitdd));
  return id;
}

int DataTest::AddPersoon(const QString& achternaam, const QString& voornaam, const QString& sofinummer) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voornaam, sofinummer, isrechtspersoon) "
                      "values (%1, %2, %3, %4, 0)")
           .arg(id)
           .arg(Lit(achternaam), Lit(voornaam), Lit(sofinummer)));
  return id;
}

void DataTest::AddUser(int id, const QString& naam, const QString& inlognaam, int type) {
  Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, gebruikertype) values (%1, %2, %3, %4)")
           .arg(id)
           .arg(Lit(naam), Lit(inlognaam))
           .arg(type));
}
