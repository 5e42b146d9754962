#pragma once
// The data-module tests: the shared base (a new database with ZavDatabase,
// modDataParent and modData, a dialog recorder and a fixed clock) and the
// extra rows these tests need.
#include "AppDbTest.h"

class DataTest : public AppDbTest {
 protected:
  // Small builders for the rows most tests need; each returns the new id.
  static int AddZaak(int subject, int produktType, int proces, const QString& registratienummer,
                     const QString& besluitdd = QStringLiteral("NULL"));
  static int AddPersoon(const QString& achternaam, const QString& voornaam = QString(),
                        const QString& sofinummer = QString());
  static void AddUser(int id, const QString& naam, const QString& inlognaam, int type = 0);
};
