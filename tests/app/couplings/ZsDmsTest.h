#pragma once
// The base of the ZS-DMS tests: CouplingDbTest with a loopback ZS-DMS
// (TZsDmsStub) for area 2 ("Noord", supplier Halvern), the area's document
// folder in a temporary folder, builders of cases with their subjects, and
// golden message bodies (fixtures/zsdms/golden, a line per element; set
// CALVANE_UPDATE_GOLDEN=1 to write them from what is sent).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "CouplingDbTest.h"
#include "TZsDmsStub.h"
#include "TestSupport.h"
#include "qvdblib.h"
#include "uQvSoapClient.h"
#include "uZavDatabase.h"

class ZsDmsTest : public CouplingDbTest {
 protected:
  static constexpr int kGebied = 2;

  static QString FixtureFolder() { return testsupport::FixturePath(QStringLiteral("app/couplings/fixtures/zsdms")); }

  void SetUp() override {
    CouplingDbTest::SetUp();
    FStub = std::make_unique<couplingtest::TZsDmsStub>(FixtureFolder());
    Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (2, 'Noord')"));
    const QList<QPair<QString, QString>> settings{
        {QStringLiteral("zsdms_externe_leverancier"), QStringLiteral("Halvern")},
        {QStringLiteral("zsdms_externe_adres_beantwoordvraag"), FStub->VraagUrl()},
        {QStringLiteral("zsdms_externe_adres_ontvangasynchroon"), FStub->KennisgevingUrl()},
        {QStringLiteral("zsdms_externe_adres_vrijeberichten"), FStub->VrijeBerichtenUrl()},
        {QStringLiteral("zsdms_externe_zender_organisatie"), QStringLiteral("Gemeente Noord")},
        {QStringLiteral("zsdms_externe_zender_applicatie"), QStringLiteral("CALVANE")},
        {QStringLiteral("zsdms_externe_zender_administratie"), QStringLiteral("Vergunningen")},
        {QStringLiteral("zsdms_externe_zender_gebruiker"), QStringLiteral("calvane")},
        {QStringLiteral("zsdms_externe_ontvanger_organisatie"), QStringLiteral("Gemeente Noord")},
        {QStringLiteral("zsdms_externe_ontvanger_applicatie"), QStringLiteral("DMS")},
        {QStringLiteral("zsdms_externe_ontvanger_administratie"), QStringLiteral("Zaken")},
        {QStringLiteral("zsdms_externe_ontvanger_gebruiker"), QStringLiteral("dms")},
        {QStringLiteral("zsdms_externe_zaakstatus_ontvangen"), QStringLiteral("Ontvangen")},
        {QStringLiteral("zsdms_externe_zaakstatus_ontvangen_vnr"), QStringLiteral("1")},
        {QStringLiteral("zsdms_externe_zaakstatus_behandeling"), QStringLiteral("In behandeling")},
        {QStringLiteral("zsdms_externe_zaakstatus_behandeling_vnr"), QStringLiteral("2")},
        {QStringLiteral("zsdms_externe_zaakstatus_opgeschort"), QStringLiteral("Opgeschort")},
        {QStringLiteral("zsdms_externe_zaakstatus_opgeschort_vnr"), QString()},
        {QStringLiteral("zsdms_externe_zaakstatus_afgehandeld"), QStringLiteral("Afgehandeld")},
        {QStringLiteral("zsdms_externe_zaakstatus_afgehandeld_vnr"), QStringLiteral("9")},
        {QStringLiteral("zsdms_externe_vertrouwelijkaanduiding"), QStringLiteral("ZAAKVERTROUWELIJK")},
        {QStringLiteral("doelbestanden"), FDir.path()},
    };
    for (const auto& [name, value] : settings) SetSetting(name, value, kGebied);
    Exec(QStringLiteral("insert into zaaktype (zaaktypeid, zaaktype, beschrijving) values (1, 'DHW', "
                        "'Drank- en horecavergunning')"));
  }

  void TearDown() override {
    FStub.reset();
    CouplingDbTest::TearDown();
  }

  // A subject of area 2 with a case of the product type (case type code and
  // external key as given); returns the case.
  static int AddZaak(int Subject, const QString& Zaaktype = QStringLiteral("DHW"),
                     const QString& Sleutel = QStringLiteral("ZK-0100"), int ProduktType = 1, int Hoofdzaak = 0) {
    const int zaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
    const int proces = AddProces(Subject, ProduktType, 0, zaak);
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, zaaktype, externezaaksleutel, "
                        "hoofdzaaknr, externezaakgesloten) values (%1, %2, %3, %4, %5, %6, %7, 0)")
             .arg(zaak)
             .arg(Subject)
             .arg(proces)
             .arg(ProduktType)
             .arg(Zaaktype.isEmpty() ? QStringLiteral("NULL") : apptest::Lit(Zaaktype))
             .arg(Sleutel.isEmpty() ? QStringLiteral("NULL") : apptest::Lit(Sleutel))
             .arg(Hoofdzaak));
    return zaak;
  }

  // A company subject of area 2 at "Dorpsstraat 12a", 1234 AB Noorddorp.
  static int AddBedrijfSubject(const QString& Naam = QStringLiteral("Cafe de Hoek")) {
    const int subject = AddSubject(Naam, kGebied);
    const int bedrijf = AddBedrijf(subject, Naam);
    Exec(QStringLiteral("update bedrijf set straatnaam = 'Dorpsstraat', straatnummer = 12, straatletter = 'a', "
                        "plaats = 'Noorddorp', postcode = '1234 AB' where bedrijfid = %1")
             .arg(bedrijf));
    return subject;
  }

  // The case's applicant (role 0 on its subject and product type).
  static int AddAanvrager(int Zaak, const QString& Kolommen, const QString& Waarden) {
    const int persoon = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
    Exec(QStringLiteral("insert into persoon (persoonid, %1) values (%2, %3)").arg(Kolommen).arg(persoon).arg(Waarden));
    Exec(QStringLiteral("insert into rolpersoon (persoonnr, rolnr, produkttypenr, subjectnr) select %1, 0, "
                        "produkttypenr, subjectnr from zaak where zaakid = %2")
             .arg(persoon)
             .arg(Zaak));
    return persoon;
  }

  // Compares a sent body with its golden file.
  void ExpectGolden(const QString& Body, const QString& Name) {
    const QString path = FixtureFolder() + QStringLiteral("/golden/") + Name + QStringLiteral(".xml");
    // The transport ends the message's one line with CR LF.
    ASSERT_TRUE(Body.endsWith(QLatin1String("\r\n")));
    const QString message = Body.chopped(2);
    if (qEnvironmentVariableIsSet("CALVANE_UPDATE_GOLDEN")) {
      QDir().mkpath(QFileInfo(path).absolutePath());
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(couplingtest::PrettyXml(message).toUtf8());
      return;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << Name.toStdString();
    EXPECT_EQ(message, couplingtest::OneLineXml(QString::fromUtf8(file.readAll()).trimmed())) << Name.toStdString();
  }

  // Messages of many megabytes: a peer on a busy machine may be silent for
  // seconds while it produces them, so the idle limit is the program's own
  // whatever limits the test set before.
  static void AllowLargeMessages() {
    TSoapDefaults limits = TQvSoapClient::Defaults();
    limits.IdleTimeoutSecs = 30;
    TQvSoapClient::SetDefaults(limits);
  }

  QTemporaryDir FDir;
  std::unique_ptr<couplingtest::TZsDmsStub> FStub;
};
