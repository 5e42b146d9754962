#pragma once
// The snapshot tests: the shared base (a new database with ZavDatabase,
// modDataParent and modData, a dialog recorder and a clock fixed at
// 15-03-2024 09:00) with the snapshot, process-control and role-text modules
// installed as their globals.
#include <QString>
#include <QStringList>
#include <memory>

#include "AppDbTest.h"
#include "AppModules.h"
#include "dmHistory.h"
#include "dmPersoonLib.h"
#include "dmProcesControl.h"
#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"

// Statements and reads on ZavDatabase, inside the open transaction.
namespace ht {
using apptest::Exec;
using apptest::Int;
using apptest::Lit;
using apptest::Text;
// Every row of the query as "COLUMN=value|COLUMN=value", leaving out the
// columns named in Skip; NULL reads "<null>".
QStringList Rows(const QString& sql, const QStringList& Skip = {});
}  // namespace ht

class HistoryTest : public AppDbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static QStringList Rows(const QString& sql, const QStringList& Skip = {}) { return ht::Rows(sql, Skip); }

  // Small builders; each returns the new key. A subject here also carries
  // its original name (org_naam), as the snapshots copy it.
  static int AddSubject(const QString& naam, int gebied = 1);
  static int AddZaak(int subject, int produktType, int proces, const QString& besluitdd = QStringLiteral("NULL"));
  static int AddPersoon(const QString& achternaam, const QString& voornaam = QString());
  static void AddRol(int persoon, int subject, int produktType, int rol, const QString& startdd = QStringLiteral("NULL"));
  static void AddUser(int id, const QString& naam);
  static void AddGebied(int id, const QString& naam);

  std::unique_ptr<TAppModules> FModules;
  TmodHistory* FHistory = nullptr;
  TmodProcesControl* FControl = nullptr;
  TmodPersoonLib* FPersoonLib = nullptr;
};
