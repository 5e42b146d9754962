#pragma once
// Each test gets a fresh copy of a new database (schema and first rows) with
// ZavDatabase connected to it, the two central data modules installed as
// modDataParent and modData, a recorder answering dialogs, and a fixed clock.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>
#include <memory>
#include <ostream>

#include "DbFixture.h"
#include "dmData.h"
#include "uClock.h"
#include "uNotify.h"

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// Statements and reads on ZavDatabase, inside the open transaction.
namespace DataTestHelpers {
void Exec(const QString& sql);
int Int(const QString& sql, int def = -999);
QString Text(const QString& sql);
int Count(const QString& sql);
}  // namespace DataTestHelpers

class DataTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static void Exec(const QString& sql) { DataTestHelpers::Exec(sql); }
  static int Int(const QString& sql, int def = -999) { return DataTestHelpers::Int(sql, def); }
  static QString Text(const QString& sql) { return DataTestHelpers::Text(sql); }
  static int Count(const QString& sql) { return DataTestHelpers::Count(sql); }

  // Small builders for the rows most tests need; each returns the new id.
  static int AddSubject(const QString& naam, int gebied = 1);
  static int AddBedrijf(int subject, const QString& naam = QStringLiteral("Cafe"));
  static int AddProces(int subject, int produktType, int groep = 0, int zaak = 0);
  static int AddZaak(int subject, int produktType, int proces, const QString& registratienummer,
                     const QString& besluitdd = QStringLiteral("NULL"));
  static int AddPersoon(const QString& achternaam, const QString& voornaam = QString(),
                        const QString& sofinummer = QString());
  static void AddUser(int id, const QString& naam, const QString& inlognaam, int type = 0);
  static void SetSetting(const QString& naam, const QString& waarde, int gebied = 1);

  // The committed value as another connection sees it.
  int CommittedInt(const QString& sql);

  std::unique_ptr<testsupport::TDbFixture> FDb;
  std::unique_ptr<TmodDataParent> FParent;
  std::unique_ptr<TmodData> FData;
  std::unique_ptr<TNotificationRecorder> FNotes;
  std::unique_ptr<TFixedClock> FClock;
};
