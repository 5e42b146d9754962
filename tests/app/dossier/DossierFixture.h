#pragma once
// The dossier frames' tests: a new database with the central data modules
// (AppDbTest), the settings module with its user preferences and the role
// texts, and small builders of the rows the dossier lists read.
#include <QStringList>
#include <memory>

#include "AppDbTest.h"
#include "AppModules.h"
#include "DialogTestHelpers.h"
#include "dmPersoonLib.h"
#include "dmZAVIniFile.h"

class QTreeWidget;

class DossierTest : public AppDbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A person with a role on the subject (live) or in the snapshot; returns
  // the person's id.
  static int AddPersoon(const QString& Achternaam, const QString& Voornaam, const QString& Tussenvoegsel = QString(),
                        int IsRechtspersoon = 0, int IsGevaarlijk = 0, const QString& Naam = QString());
  static void AddRol(int Persoon, int Subject, int Rol, int ProduktType = 1);
  static void AddSnapshotRol(int Persoon, int Snapshot, int Rol, int ProduktType = 1);

  std::unique_ptr<TAppModules> FModules;
};
