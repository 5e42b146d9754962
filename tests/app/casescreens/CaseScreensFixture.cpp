/*
 * Gives each case screen test a fresh fixture and the rows it reads: cases, exemption types and
 * exemptions. Each builder draws a key from a generator, inserts the row with literal SQL and
 * returns the key. The keys chain, so the results of AddType and AddZaak go into AddOntheffing.
 */
#include "CaseScreensFixture.h"

#include "TestSupport.h"
#include "dmXmlMotorHelper.h"
#include "qvdblib.h"
#include "uPrintDocument.h"
#include "uZavDatabase.h"

using apptest::Lit;

void CaseScreensTest::SetUp() {
  AppDbTest::SetUp();
  modDataParent->SetGebruikernummer(1);
  modData->SetGebruikernummer(1);
  FModules = std::make_unique<TAppModules>(TAppModules::amXmlMotorHelper);
  SetPrintTekstProduktie(&FLetters);
}

// Undoes SetUp in reverse. The letter production points at the member FLetters, so that pointer is
// cleared before the fixture goes away.
void CaseScreensTest::TearDown() {
  SetPrintTekstProduktie(nullptr);
  FModules.reset();
  AppDbTest::TearDown();
}

QString CaseScreensTest::Ts(TDateTime Value) { return SqlDateTimeOrNull(dtInterbase, Value); }

int CaseScreensTest::AddZaak(int Subject, const QString& Nummer, int ProduktType) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, produkttypenr, registratienummer) values (%1, %2, %3, %4)")
           .arg(id)
           .arg(Subject)
           .arg(ProduktType)
           .arg(Lit(Nummer)));
  return id;
}

int CaseScreensTest::AddType(const QString& Naam) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_TYPEONTHEFFINGID"));
  Exec(QStringLiteral("insert into typeontheffing (typeontheffingid, beschrijving, produkttypenr) values (%1, %2, 20)")
           .arg(id)
           .arg(Lit(Naam)));
  return id;
}

int CaseScreensTest::AddOntheffing(int Subject, int Type, int Zaak, const QString& Beschrijving, TDateTime Verlening,
                                   TDateTime Einde, const QString& Pad) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_ONTHEFFINGID"));
  // The last four values share one arg call, which replaces in a single pass, so a description
  // holding "%6" stays as written. A null Pad becomes NULL, an empty one an empty text.
  Exec(QStringLiteral("insert into ontheffing (ontheffingid, subjectnr, typeontheffingnr, zaaknr, beschrijving, "
                      "datumverlening, geldigheidsdatumeinde, pad) values (%1, %2, %3, %4, %5, %6, %7, %8)")
           .arg(id)
           .arg(Subject)
           .arg(Type == -1 ? QStringLiteral("NULL") : QString::number(Type))
           .arg(Zaak)
           .arg(Lit(Beschrijving), Ts(Verlening), Ts(Einde), Pad.isNull() ? QStringLiteral("NULL") : Lit(Pad)));
  return id;
}

