/*
 * Fills a new database with what the company entry reads before a test puts companies in it: the
 * rights of user 1, the look-up lists, and a step with two start edges. SetUp commits all of it,
 * so a rollback in a test undoes only the test's own rows. SetRecht, AddCompany and AddTerras then
 * add to that base and leave committing to the caller.
 */
#include "EditBedrijfFixture.h"

#include "uZavDatabase.h"

using apptest::Lit;

void EditBedrijfTest::SetUp() {
  DossierTest::SetUp();
  modData->SetGebruikernummer(1);
  modDataParent->SetGebruikernummer(1);
  for (int i = 0; i < 14; ++i) SetRecht(i, 1);
  const char* vormen[] = {"commercieel", "vereniging", "horeca", "overig", "anders"};
  // The ids follow the order of the names, so the third, horeca, gets id 3.
  for (int i = 0; i < 5; ++i)
    Exec(QStringLiteral("insert into ondernemingsvorm values (%1, '%2')").arg(i + 1).arg(QLatin1String(vormen[i])));
  // arg fills both places of %1: i = 3 gives id 3 with the text 'vorm 3'.
  for (int i = 1; i <= 11; ++i) Exec(QStringLiteral("insert into rechtsvorm values (%1, 'vorm %1')").arg(i));
  for (int i = 1; i <= 4; ++i) Exec(QStringLiteral("insert into ondernemingstype values (%1, 'type %1')").arg(i));
  // Subject kinds of its own in place of those a new database comes with.
  Exec(QStringLiteral("delete from subjectsoort"));
  Exec(QStringLiteral("insert into subjectsoort values (1, 'Cafe')"));
  Exec(QStringLiteral("insert into subjectsoort values (2, 'Restaurant')"));
  Exec(QStringLiteral("insert into instantie (instantieid, typeinst, regio) values (%1, 1, 'Team Noord')").arg(kTeamNoord));
  Exec(QStringLiteral("insert into instantie (instantieid, typeinst, regio) values (%1, 1, 'Team Zuid')").arg(kTeamZuid));
  Exec(QStringLiteral("insert into instantie (instantieid, typeinst, regio) values (503, 2, 'Afdeling')"));
  Exec(QStringLiteral("insert into stadsdeel values (1, 'Centrum', 'C')"));
  Exec(QStringLiteral("insert into stadsdeel values (2, 'Noord', 'N')"));
  Exec(QStringLiteral("insert into step (stepid, code, workflow) values (10, 's10', 'dh1.mdlwf')"));
  // An edge without a start step begins a process. Both lead to step 10, so that row has to be
  // there before them.
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, code, startstepnr, endstepnr, dlmessage) values (1, 1, "
                      "'edge_dh1_0', NULL, 10, 'Start')"));
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, code, startstepnr, endstepnr, dlmessage) values (2, 4, "
                      "'edge_tv1_0', NULL, 10, 'Start')"));
  ZavDatabase->CommitRetaining();
}

void EditBedrijfTest::SetRecht(int Pagina, int Status) {
  // The old row goes first, so a second call replaces the right. Status 0 still writes a row; only
  // a negative status leaves the page without one.
  Exec(QStringLiteral("delete from gebruikerrechten where gebruikernr = 1 and onderdeelnr = 'ba%1'").arg(Pagina));
  if (Status >= 0)
    Exec(QStringLiteral("insert into gebruikerrechten values (1, 'ba%1', %2)").arg(Pagina).arg(Status));
}

// Two ids come back: the subject as the result and the company through Bedrijf, which is
// overwritten.
int EditBedrijfTest::AddCompany(const QString& Naam, int& Bedrijf) {
  const int subject = AddSubject(Naam);
  Bedrijf = AddBedrijf(subject, Naam);
  return subject;
}

int EditBedrijfTest::AddTerras(int Bedrijf, int Nummer, const QString& Beschrijving, QList<int> Dagen) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_TERRASID"));
  Exec(QStringLiteral("insert into terras (terrasid, bedrijfnr, nummer, beschrijving, openvan, opentot) values (%1, %2, "
                      "%3, %4, '2000-04-01', '2000-10-01')")
           .arg(id)
           .arg(Bedrijf)
           .arg(Nummer)
           .arg(Lit(Beschrijving)));
  // Without days the terrace has no rows here at all, which a test can count on when it counts
  // them.
  for (int dag : Dagen)
    Exec(QStringLiteral("insert into terrasoptijden values (%1, %2, %3, '10:00', '22:00', '00:00', '00:00', 1)")
             .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_TERRASOPTIJDENID")))
             .arg(id)
             .arg(dag));
  return id;
}
