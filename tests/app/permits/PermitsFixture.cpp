/*
 * Gives each permit test a temporary folder for its documents and short helpers that insert cases,
 * permits and appendices straight into the test database. Each Add helper draws an id from a
 * generator, inserts one row with it and returns the id, so a test builds from the top down: a
 * case, then its permit, then the appendix. The ges_ helpers do the same for a second set of
 * tables that starts at ges_bedrijf. Paths are stored as given; no helper creates a file.
 */
#include "PermitsFixture.h"

#include <QDir>
#include <QFile>

#include "TestSupport.h"
#include "qvdblib.h"
#include "uCompat.h"
#include "uPrintDocument.h"
#include "uZavDatabase.h"

using apptest::Lit;

void PermitsTest::SetUp() {
  AppDbTest::SetUp();
  // A failure here ends SetUp and skips the test body, but TearDown still runs and must cope with
  // FModules being empty.
  ASSERT_TRUE(FDir.isValid());
  // The notes of the copies a test leaves go with its folder.
  qputenv("XDG_DATA_HOME", QFile::encodeName(FDir.filePath(QStringLiteral("gebruiker"))));
  modDataParent->SetGebruikernummer(1);
  modData->SetGebruikernummer(1);
  FModules = std::make_unique<TAppModules>(TAppModules::amXmlMotorHelper);
  SetPrintTekstProduktie(&FBonnen);
  // The setting carries the closing slash, while SubjectMap adds its own: subject 12 has its
  // folder at FDir/12.
  SetSetting(QStringLiteral("doelbestanden"), FDir.path() + QLatin1Char('/'));
}

// Undoes SetUp from the outside in: the print texts stop going to the member FBonnen, then the
// modules go, and the base fixture comes last.
void PermitsTest::TearDown() {
  qunsetenv("XDG_DATA_HOME");
  SetPrintTekstProduktie(nullptr);
  FModules.reset();
  AppDbTest::TearDown();
}

// Returns finished SQL text, a literal or NULL, so it goes into a statement without Lit.
QString PermitsTest::Ts(TDateTime Value) { return SqlDateTimeOrNull(dtInterbase, Value); }

TDateTime PermitsTest::Dag(int Jaar, int Maand, int Dag) { return QDateToDateTime(QDate(Jaar, Maand, Dag)); }

QString PermitsTest::SubjectMap(int Subject) const { return FDir.path() + QStringLiteral("/%1").arg(Subject); }

int PermitsTest::AddZaak(int Subject, const QString& Nummer, int ProduktType) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, produkttypenr, registratienummer) values (%1, %2, %3, %4)")
           .arg(id)
           .arg(Subject)
           .arg(ProduktType)
           .arg(Lit(Nummer)));
  return id;
}

// A Type of -1 and a null Pad are stored as NULL; an empty Pad that is not null is stored as an
// empty text. The last three values go in with one arg call, so a percent sign with a digit inside
// the path is not taken for a marker.
int PermitsTest::AddVergunning(int Subject, int Type, int Zaak, const QString& Pad, TDateTime Verlening,
                               TDateTime Geldig, int Module) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_VERGUNNINGID"));
  Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, produkttypenr, apvmodulenr, zaaknr, pad, "
                      "verleningdatum, geldigheidsdatum) values (%1, %2, %3, %4, %5, %6, %7, %8)")
           .arg(id)
           .arg(Subject)
           .arg(Type == -1 ? QStringLiteral("NULL") : QString::number(Type))
           .arg(Module)
           .arg(Zaak)
           .arg(Pad.isNull() ? QStringLiteral("NULL") : Lit(Pad), Ts(Verlening), Ts(Geldig)));
  return id;
}

// Zaak is the appendix's own case and VergZaak the case of the permit it belongs to. The grant
// date is fixed at 1 February 2024.
int PermitsTest::AddAanhangsel(int Zaak, int VergZaak, int Volgnummer, const QString& Pad,
                               const QString& Documentnummer) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_AANHANGSELID"));
  Exec(QStringLiteral("insert into aanhangsel (aanhangselid, zaaknr, verg_zaaknr, volgnummer, pad, documentnummer, "
                      "verleningdatum) values (%1, %2, %3, %4, %5, %6, %7)")
           .arg(id)
           .arg(Zaak)
           .arg(VergZaak)
           .arg(Volgnummer)
           .arg(Pad.isNull() ? QStringLiteral("NULL") : Lit(Pad), Lit(Documentnummer), Ts(Dag(2024, 2, 1))));
  return id;
}

int PermitsTest::AddGesBedrijf(int Bedrijf) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_GESBEDRIJFID"));
  Exec(QStringLiteral("insert into ges_bedrijf (ges_bedrijfid, bedrijfnr, huidig) values (%1, %2, 0)").arg(id).arg(Bedrijf));
  return id;
}

// The product type is text in this table, not a number as in vergunning, so it is quoted and
// cannot be left out with -1.
int PermitsTest::AddGesVergunning(int GesBedrijf, const QString& ProduktType, int Zaak, const QString& Pad,
                                  TDateTime Verlening, TDateTime Geldig) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_GESVERGUNNINGID"));
  Exec(QStringLiteral("insert into ges_vergunning (ges_vergunningid, ges_bedrijfnr, produkttype, zaaknr, pad, "
                      "verleningdatum, geldigheidsdatum) values (%1, %2, %3, %4, %5, %6, %7)")
           .arg(id)
           .arg(GesBedrijf)
           .arg(Lit(ProduktType))
           .arg(Zaak)
           .arg(Pad.isNull() ? QStringLiteral("NULL") : Lit(Pad), Ts(Verlening), Ts(Geldig)));
  return id;
}

// Takes its id from the same generator as AddGesVergunning, so the two tables share one number
// series. The path is quoted without a NULL case.
int PermitsTest::AddGesAanhangsel(int GesVergunning, int Zaak, int VergZaak, int Volgnummer, const QString& Pad) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_GESVERGUNNINGID"));
  Exec(QStringLiteral("insert into ges_aanhangsel (ges_aanhangselid, ges_vergunningnr, zaaknr, verg_zaaknr, volgnummer, "
                      "pad) values (%1, %2, %3, %4, %5, %6)")
           .arg(id)
           .arg(GesVergunning)
           .arg(Zaak)
           .arg(VergZaak)
           .arg(Volgnummer)
           .arg(Lit(Pad)));
  return id;
}

