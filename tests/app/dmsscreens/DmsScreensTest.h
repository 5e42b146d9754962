#pragma once
// The base of the document-system screen tests: CouplingDbTest with the
// clock back at 15-03-2024 09:00, the per-user folders and the subjects'
// document folder in a temporary folder, loopback document store, case
// registry and ZS-DMS for area 1, the couplings registered and an opener
// recorder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "CouplingDbTest.h"
#include "TEDocsStub.h"
#include "TZakenmagazijnStub.h"
#include "TZsDmsStub.h"
#include "TestSupport.h"
#include "dmDataParent.h"
#include "uCouplingRegistration.h"
#include "uOpener.h"
#include "uZavDatabase.h"

class DmsScreensTest : public CouplingDbTest {
 protected:
  void SetUp() override {
    CouplingDbTest::SetUp();
    FClock->SetNow(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    ASSERT_TRUE(FDir.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(FDir.filePath(QStringLiteral("share"))));
    QDir().mkpath(FDir.filePath(QStringLiteral("docs")));
    SetSetting(QStringLiteral("doelbestanden"), FDir.filePath(QStringLiteral("docs")));
    SetSetting(QStringLiteral("datumformaat"), QStringLiteral("dd-mm-yyyy"));
    FEDocs = std::make_unique<couplingtest::TEDocsStub>();
    SetSetting(QStringLiteral("edocs_server_adres"), FEDocs->Adres());
    SetSetting(QStringLiteral("edocs_gebruiker"), QStringLiteral("zav"));
    SetSetting(QStringLiteral("edocs_wachtwoord"), QStringLiteral("geheim"));
    FZakenmagazijn = std::make_unique<couplingtest::TZakenmagazijnStub>();
    SetSetting(QStringLiteral("zakenmagazijn_server_adres_base"), FZakenmagazijn->BaseUrl());
    FZsDms = std::make_unique<couplingtest::TZsDmsStub>(
        testsupport::FixturePath(QStringLiteral("app/couplings/fixtures/zsdms")));
    for (const auto& [name, value] : FZsDms->Instellingen()) SetSetting(name, value);
    RegisterCouplings();
    FOpener = std::make_unique<TOpenerRecorder>();
  }

  void TearDown() override {
    FOpener.reset();
    UnregisterCouplings();
    FZsDms.reset();
    FZakenmagazijn.reset();
    FEDocs.reset();
    qunsetenv("XDG_DATA_HOME");
    CouplingDbTest::TearDown();
  }

  // The subject's document folder, ending in "/".
  QString SubjectFolder(int Subject) const {
    return FDir.filePath(QStringLiteral("docs/%1/").arg(Subject));
  }
  // Writes a file into the subject's folder; returns its path.
  QString SubjectFile(int Subject, const QString& Name, const QByteArray& Bytes = "%PDF-1.4 inhoud") {
    QDir().mkpath(SubjectFolder(Subject));
    return WriteTestFile(SubjectFolder(Subject) + Name, Bytes);
  }
  // A case of the subject (product type 1, handled by user 1).
  static int AddZaak(int Subject, const QString& Sleutel, int ProduktType = 1) {
    const int zaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
    const int proces = AddProces(Subject, ProduktType, 0, zaak);
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, gebruikernr, externezaaksleutel) "
                        "values (%1, %2, %3, %4, 1, %5)")
             .arg(zaak)
             .arg(Subject)
             .arg(proces)
             .arg(ProduktType)
             .arg(Sleutel.isEmpty() ? QStringLiteral("NULL") : apptest::Lit(Sleutel)));
    return zaak;
  }

  QTemporaryDir FDir;
  std::unique_ptr<couplingtest::TEDocsStub> FEDocs;
  std::unique_ptr<couplingtest::TZakenmagazijnStub> FZakenmagazijn;
  std::unique_ptr<couplingtest::TZsDmsStub> FZsDms;
  std::unique_ptr<TOpenerRecorder> FOpener;
};
