#pragma once
// The base of the Verseon tests: the coupling tests' database and log, a
// loopback Verseon service, the area's address, document and temp folders,
// and a form of its own.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "CouplingDbTest.h"
#include "RaisedMessage.h"
#include "TVerseonStub.h"
#include "TestSupport.h"
#include "uVerseon.h"
#include "uZavDatabase.h"

class VerseonTest : public CouplingDbTest {
 protected:
  void SetUp() override {
    CouplingDbTest::SetUp();
    ASSERT_TRUE(FDir.isValid());
    QDir().mkpath(FDir.filePath(QStringLiteral("temp")));
    QDir().mkpath(FDir.filePath(QStringLiteral("postkamer")));
    SetSetting(QStringLiteral("doelbestanden"), FDir.filePath(QStringLiteral("docs")) + QLatin1Char('/'));
    SetSetting(QStringLiteral("verseon_serveradres"), FStub.Adres());
    SetSetting(QStringLiteral("verseon_temp_folder"), FDir.filePath(QStringLiteral("temp")));
    SetSetting(QStringLiteral("verseon_comm_folder"), FDir.filePath(QStringLiteral("postkamer")));
    FForm = std::make_unique<TfrmVerseon>();
    FForm->SetHuidigGebied(1);
  }
  void TearDown() override {
    FForm.reset();
    CouplingDbTest::TearDown();
  }

  // A case of the subject's process, with a Verseon case id when given.
  static int Zaak(int Subject, int Proces, const QString& Sleutel = QString()) {
    const int zaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, verseonzaaksleutel) values "
                        "(%1, %2, %3, 1, %4)")
             .arg(zaak)
             .arg(Subject)
             .arg(Proces)
             .arg(Sleutel.isEmpty() ? QStringLiteral("NULL") : apptest::Lit(Sleutel)));
    Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(zaak).arg(Proces));
    return zaak;
  }
  QString File(const QString& Name, const QByteArray& Content) { return WriteTestFile(FDir.filePath(Name), Content); }
  static QByteArray Fixture(const QString& Name) {
    return ReadTestFile(testsupport::FixturePath(QStringLiteral("app/couplings/fixtures/verseon/") + Name));
  }
  // Puts a message into the communication folder; returns its path.
  QString Bericht(const QString& Name, const QByteArray& Content) {
    return WriteTestFile(FDir.filePath(QStringLiteral("postkamer/") + Name), Content);
  }

  QTemporaryDir FDir;
  couplingtest::TVerseonStub FStub;
  std::unique_ptr<TfrmVerseon> FForm;
};
