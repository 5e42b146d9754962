#include "CouplingDbTest.h"

#include <gtest/gtest.h>

#include <QFile>

#include "dmStUFbgVSKoppeling.h"
#include "uQvSoapClient.h"

struct TTestSoapLimits::TSaved {
  TSoapDefaults Limits;
};

TTestSoapLimits::TTestSoapLimits(const QString& CaBundle, TKind Kind) : FSaved(std::make_unique<TSaved>()) {
  FSaved->Limits = TQvSoapClient::Defaults();
  TSoapDefaults limits;
  if (Kind == ShortStalls) {
    limits.ConnectTimeoutMs = 1000;
    limits.IdleTimeoutSecs = 1;
  }
  limits.CaBundle = CaBundle;
  TQvSoapClient::SetDefaults(limits);
}

TTestSoapLimits::~TTestSoapLimits() { TQvSoapClient::SetDefaults(FSaved->Limits); }

void CouplingDbTest::SetUp() {
  AppDbTest::SetUp();
  FClock->SetNow(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 123)));
  Exec(QStringLiteral("ALTER SEQUENCE GEN_STUFBGID RESTART WITH 41"));
  FLimits = std::make_unique<TTestSoapLimits>();
  FLog = std::make_unique<couplingtest::TLogCapture>();
  FVSKoppeling = std::make_unique<TmodStUFbgVSKoppeling>();
  modStUFbgVSKoppeling = FVSKoppeling.get();
}

void CouplingDbTest::LimitStalls() {
  FLimits.reset();
  FLimits = std::make_unique<TTestSoapLimits>(TTestSoapLimits::ShortStalls);
}

void CouplingDbTest::TearDown() {
  modStUFbgVSKoppeling = nullptr;
  FVSKoppeling.reset();
  FLog.reset();
  FLimits.reset();
  AppDbTest::TearDown();
}

QString CouplingDbTest::WriteTestFile(const QString& Path, const QByteArray& Bytes) {
  QFile file(Path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << Path.toStdString();
  file.write(Bytes);
  return Path;
}

QByteArray CouplingDbTest::ReadTestFile(const QString& Path) {
  QFile file(Path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(ontbreekt)");
}
