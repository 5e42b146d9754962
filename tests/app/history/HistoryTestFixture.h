#pragma once
// Each test gets its own copy of a new database (schema and first rows) with
// ZavDatabase connected to it, the central data modules and the snapshot,
// process-control and role-text modules installed as their globals, a
// recorder answering dialogs, and a clock fixed at 15-03-2024 09:00.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>

#include "DbFixture.h"
#include "dmData.h"
#include "dmHistory.h"
#include "dmPersoonLib.h"
#include "dmProcesControl.h"
#include "uClock.h"
#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"
#include "uNotify.h"

// Readable failure messages for texts and lists of texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// Statements and reads on ZavDatabase, inside the open transaction.
namespace ht {
void Exec(const QString& sql);
int Int(const QString& sql, int def = -999);
QString Text(const QString& sql);
// Every row of the query as "COLUMN=value|COLUMN=value", leaving out the
// columns named in Skip; NULL reads "<null>".
QStringList Rows(const QString& sql, const QStringList& Skip = {});
// The text between apostrophes, apostrophes doubled.
QString Lit(const QString& text);
}  // namespace ht

class HistoryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static void Exec(const QString& sql) { ht::Exec(sql); }
  static int Int(const QString& sql, int def = -999) { return ht::Int(sql, def); }
  static QString Text(const QString& sql) { return ht::Text(sql); }
  static QStringList Rows(const QString& sql, const QStringList& Skip = {}) { return ht::Rows(sql, Skip); }
  // The value as another connection sees it (what is committed).
  int CommittedInt(const QString& sql);

  // Small builders; each returns the new key.
  static int AddSubject(const QString& naam, int gebied = 1);
  static int AddBedrijf(int subject, const QString& naam = QStringLiteral("Cafe"));
  static int AddProces(int subject, int produktType, int groep = 0, int zaak = 0);
  static int AddZaak(int subject, int produktType, int proces, const QString& besluitdd = QStringLiteral("NULL"));
  static int AddPersoon(const QString& achternaam, const QString& voornaam = QString());
  static void AddRol(int persoon, int subject, int produktType, int rol, const QString& startdd = QStringLiteral("NULL"));
  static void AddUser(int id, const QString& naam);
  static void SetSetting(const QString& naam, const QString& waarde, int gebied = 1);
  static void AddGebied(int id, const QString& naam);

  std::unique_ptr<testsupport::TDbFixture> FDb;
  std::unique_ptr<TmodDataParent> FParent;
  std::unique_ptr<TmodData> FData;
  std::unique_ptr<TmodHistory> FHistory;
  std::unique_ptr<TmodProcesControl> FControl;
  std::unique_ptr<TmodPersoonLib> FPersoonLib;
  std::unique_ptr<TNotificationRecorder> FNotes;
  std::unique_ptr<TFixedClock> FClock;
};
