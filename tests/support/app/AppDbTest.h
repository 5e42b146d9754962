#pragma once
// The base of the data-module tests: each test gets a fresh copy of a new
// database (schema and first rows) with ZavDatabase connected to it,
// modDataParent and modData installed, a recorder answering dialogs, and a
// clock fixed at 15-03-2024 09:00. Fixtures that need more modules or rows
// derive from it.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>

#include "DbFixture.h"
#include "dmData.h"
#include "uClock.h"
#include "uNotify.h"

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// Statements and reads on ZavDatabase, inside its open transaction.
namespace apptest {
// A statement of the test's own, past the write gate (BuitenDePoort).
void Exec(const QString& sql);
int Int(const QString& sql, int def = -999);
QString Text(const QString& sql);
int Count(const QString& sql);
// The text between apostrophes, apostrophes doubled.
QString Lit(const QString& text);
}  // namespace apptest

class AppDbTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static void Exec(const QString& sql) { apptest::Exec(sql); }
  static int Int(const QString& sql, int def = -999) { return apptest::Int(sql, def); }
  static QString Text(const QString& sql) { return apptest::Text(sql); }
  static int Count(const QString& sql) { return apptest::Count(sql); }
  // The committed value as another connection sees it.
  int CommittedInt(const QString& sql);
  // Whether the test's database is reached through the Firebird test server
  // instead of in-process; a fixture that says so must skip itself when no
  // server is set (testsupport::FbTestServer).
  virtual bool ThroughServer() const { return false; }
  // The script of the database every test copies: a new database.
  virtual QString DatabaseScript() const { return testsupport::NewDatabaseScript(); }

  // Small builders for the rows most tests need; each returns the new id.
  static int AddSubject(const QString& naam, int gebied = 1, int deleted = 0);
  static int AddBedrijf(int subject, const QString& naam = QStringLiteral("Cafe"));
  static int AddProces(int subject, int produktType, int groep = 0, int zaak = 0);
  // The setting's value in the area; the setting is made when it is missing.
  static void SetSetting(const QString& naam, const QString& waarde, int gebied = 1);
  // The notes of unfinished stores of the test's database that lie beside
  // its document folders, by full path.
  static QStringList OpslagNotities();
  // Whether the path lies in a document folder's notes (files a store of
  // the documents leaves there only while it runs or when it was stopped).
  static bool InOpslagNotities(const QString& Pad);

  std::unique_ptr<testsupport::TDbFixture> FDb;
  std::unique_ptr<TmodDataParent> FParent;
  std::unique_ptr<TmodData> FData;
  std::unique_ptr<TNotificationRecorder> FNotes;
  std::unique_ptr<TFixedClock> FClock;
};

// A fixture run embedded and through the Firebird test server (its bool
// parameter); through the server it is skipped when none is set.
template <class Basis>
class EmbeddedEnServer : public Basis, public ::testing::WithParamInterface<bool> {
 protected:
  bool ThroughServer() const override { return this->GetParam(); }
  void SetUp() override {
    if (ThroughServer() && !testsupport::FbTestServer().Enabled())
      GTEST_SKIP() << "CALVANE_FB_SERVER not set: no Firebird server to test through";
    Basis::SetUp();
  }
  void TearDown() override {
    if (this->FDb) Basis::TearDown();
  }
};

// A fixture run through the Firebird test server only; skipped when none is
// set.
template <class Basis>
class AlleenServer : public Basis {
 protected:
  bool ThroughServer() const override { return true; }
  void SetUp() override {
    if (!testsupport::FbTestServer().Enabled())
      GTEST_SKIP() << "CALVANE_FB_SERVER not set: no Firebird server to test through";
    Basis::SetUp();
  }
  void TearDown() override {
    if (this->FDb) Basis::TearDown();
  }
};
