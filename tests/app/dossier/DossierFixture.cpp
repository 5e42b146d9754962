/*
 * Puts the settings and role-text modules on top of the application database and writes the person
 * and role rows the dossier tests read. AddPersoon takes a fresh id from the generator and returns
 * it, and AddRol or AddSnapshotRol then ties that id to a live subject or to a snapshot. Without
 * such a role row a person belongs to no dossier.
 */
#include "DossierFixture.h"

#include <QTreeWidget>

#include "uZavDatabase.h"

using apptest::Lit;

void DossierTest::SetUp() {
  AppDbTest::SetUp();
  FModules = std::make_unique<TAppModules>(TAppModules::amIniFile | TAppModules::amPersoonLib);
}

void DossierTest::TearDown() {
  // Taken down in the reverse order of SetUp: the modules were built after the database, so they
  // go first.
  FModules.reset();
  AppDbTest::TearDown();
}

int DossierTest::AddPersoon(const QString& Achternaam, const QString& Voornaam, const QString& Tussenvoegsel,
                            int IsRechtspersoon, int IsGevaarlijk, const QString& Naam) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voornaam, tussenvoegsel, isrechtspersoon, "
                      "isgevaarlijk, naam, telefoonnummer, mobiel) values (%1, %2, %3, %4, %5, %6, %7, '010-1', '06-1')")
           .arg(id)
           .arg(Lit(Achternaam), Lit(Voornaam), Lit(Tussenvoegsel))
           .arg(IsRechtspersoon)
           .arg(IsGevaarlijk)
           .arg(Lit(Naam)));
  return id;
}

void DossierTest::AddRol(int Persoon, int Subject, int Rol, int ProduktType) {
  Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (%1, %2, %3, %4)")
           .arg(Persoon)
           .arg(Subject)
           .arg(ProduktType)
           .arg(Rol));
}

void DossierTest::AddSnapshotRol(int Persoon, int Snapshot, int Rol, int ProduktType) {
  Exec(QStringLiteral("insert into ges_rolpersoon (persoonnr, ges_bedrijfnr, produkttypenr, rolnr) values (%1, %2, %3, "
                      "%4)")
           .arg(Persoon)
           .arg(Snapshot)
           .arg(ProduktType)
           .arg(Rol));
}

