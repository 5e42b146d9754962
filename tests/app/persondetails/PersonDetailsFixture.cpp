/*
 * Builds the surroundings of the person details tests and inserts the rows they need straight
 * through SQL. SetUp starts from the base fixture's database, then makes the data modules and
 * after them the case window, which it also publishes through the global frmZaak; TearDown undoes
 * this in reverse. The person and case builders take a new id from a database generator and return
 * it, so that a test can link further rows to it.
 */
#include "PersonDetailsFixture.h"

#include <QTreeWidget>

#include "qvdblib.h"
#include "uZavDatabase.h"

using apptest::Lit;

void PersonDetailsTest::SetUp() {
  AppDbTest::SetUp();
  // The person page describes the person's role on the subject.
  FModules = std::make_unique<TAppModules>(TAppModules::amIniFile | TAppModules::amPersoonLib);
  FZaak = std::make_unique<TfrmZaak>();
  frmZaak = FZaak.get();
}

void PersonDetailsTest::TearDown() {
  // The global is cleared before the window it points to is destroyed, so it never dangles.
  frmZaak = nullptr;
  FZaak.reset();
  FModules.reset();
  AppDbTest::TearDown();
}

int PersonDetailsTest::AddPersoon(const QString& Achternaam, const QString& Voornaam, const QString& Tussenvoegsel,
                                  const QString& Sofinummer, int IsRechtspersoon, const QString& Naam) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voornaam, tussenvoegsel, sofinummer, "
                      "isrechtspersoon, naam) values (%1, %2, %3, %4, %5, %6, %7)")
           .arg(id)
           .arg(Lit(Achternaam), Lit(Voornaam), Lit(Tussenvoegsel), Lit(Sofinummer))
           .arg(IsRechtspersoon)
           .arg(Lit(Naam)));
  return id;
}

int PersonDetailsTest::AddZaak(int Subject, int ProduktType, TDateTime BesluitDD) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, produkttypenr, besluitdd) values (%1, %2, %3, %4)")
           .arg(id)
           .arg(Subject)
           .arg(ProduktType)
           .arg(BesluitDD > 0 ? Ts(BesluitDD) : QStringLiteral("NULL")));
  return id;
}

// Kolom goes into the statement as it stands, being a column name; only the value is made a
// literal.
void PersonDetailsTest::SetZaak(int Zaak, const QString& Kolom, const QString& Waarde) {
  Exec(QStringLiteral("update zaak set %1 = %2 where zaakid = %3").arg(Kolom, Lit(Waarde)).arg(Zaak));
}

void PersonDetailsTest::SetZaakDatum(int Zaak, const QString& Kolom, TDateTime Waarde) {
  Exec(QStringLiteral("update zaak set %1 = %2 where zaakid = %3").arg(Kolom, Ts(Waarde)).arg(Zaak));
}

QString PersonDetailsTest::Ts(TDateTime Value) { return SqlDateTimeLiteral(dtInterbase, Value); }
