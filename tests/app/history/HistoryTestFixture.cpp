/*
 * Puts the application modules around each history test and supplies the SQL shortcuts the tests
 * use to create and read rows. SetUp builds the modules on top of what the base class prepares,
 * and TearDown undoes this in reverse order. The builders write straight to the tables without
 * going through the modules, and take subject, case and person keys from the database's
 * generators, so a returned key can be passed to the next builder.
 */
#include "HistoryTestFixture.h"

using ht::Lit;

void HistoryTest::SetUp() {
  AppDbTest::SetUp();
  FModules =
      std::make_unique<TAppModules>(TAppModules::amHistory | TAppModules::amProcesControl | TAppModules::amPersoonLib);
  FHistory = FModules->History();
  FControl = FModules->ProcesControl();
  FPersoonLib = FModules->PersoonLib();
}

void HistoryTest::TearDown() {
  // These pointers come from FModules, so they are cleared before it is destroyed; the modules in
  // turn go before the base class takes its part down.
  FHistory = nullptr;
  FControl = nullptr;
  FPersoonLib = nullptr;
  FModules.reset();
  AppDbTest::TearDown();
}

namespace ht {
QStringList Rows(const QString& sql, const QStringList& Skip) {
  QStringList rows;
  TDataSetPtr q = ZavDatabase->OpenQuery(sql);
  for (; !q->Eof(); q->Next()) {
    QStringList cells;
    for (int i = 0; i < q->FieldCount(); ++i) {
      const TField& f = q->Fields(i);
      // Lets a caller drop columns it cannot predict, such as generated keys; the letter case of
      // the names is ignored.
      if (Skip.contains(f.FieldName(), Qt::CaseInsensitive)) continue;
      cells.append(f.FieldName() + QLatin1Char('=') + (f.IsNull() ? QStringLiteral("<null>") : f.AsString()));
    }
    rows.append(cells.join(QLatin1Char('|')));
  }
  return rows;
}
}  // namespace ht

int HistoryTest::AddSubject(const QString& naam, int gebied) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_SUBJECTID"));
  Exec(QStringLiteral("insert into subject (subjectid, naam, org_naam, gebiednr, deleted, rolgelijk, isinaanvraag) "
                      "values (%1, %2, %2, %3, 0, 1, 0)")
           .arg(id)
           .arg(Lit(naam))
           .arg(gebied));
  return id;
}

int HistoryTest::AddZaak(int subject, int produktType, int proces, const QString& besluitdd) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
  // The date is pasted in as SQL without quoting, so a caller passes NULL or a complete
  // expression.
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, produkttypenr, procesnr, registratienummer, besluitdd) "
                      "values (%1, %2, %3, %4, 'Z-%1', %5)")
           .arg(id)
           .arg(subject)
           .arg(produktType)
           .arg(proces)
           .arg(besluitdd));
  // Case and process point at each other, and this half has to wait for the case key. Zero or a
  // negative process skips it.
  if (proces > 0) Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(id).arg(proces));
  return id;
}

int HistoryTest::AddPersoon(const QString& achternaam, const QString& voornaam) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voornaam, isrechtspersoon) values (%1, %2, %3, 0)")
           .arg(id)
           .arg(Lit(achternaam), Lit(voornaam)));
  return id;
}

void HistoryTest::AddRol(int persoon, int subject, int produktType, int rol, const QString& startdd) {
  Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr, startdd) values (%1, %2, %3, %4, %5)")
           .arg(persoon)
           .arg(subject)
           .arg(produktType)
           .arg(rol)
           .arg(startdd));
}

void HistoryTest::AddUser(int id, const QString& naam) {
  Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, gebruikertype) values (%1, %2, %3, 0)")
           .arg(id)
           .arg(Lit(naam), Lit(naam.toLower())));
}

void HistoryTest::AddGebied(int id, const QString& naam) {
  Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (%1, %2)").arg(id).arg(Lit(naam)));
}
