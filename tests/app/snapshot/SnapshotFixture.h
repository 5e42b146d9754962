#pragma once
// The snapshot window's tests: the history tests' base (snapshot, process
// control and role-text modules) with the settings module, the history
// tests' company and one snapshot of it taken on 15-03-2024.
#include <QWidget>
#include <memory>

#include "HistoryCompany.h"
#include "HistoryTestFixture.h"
#include "dmZAVIniFile.h"

class TfrmBedrijfHistory;

class SnapshotTest : public HistoryTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new snapshot window on the snapshot, owned by FOwner, filled.
  TfrmBedrijfHistory* Venster();

  THistoryCompany FBedrijf;
  int FSnapshot = -1;
  // The settings module beside the snapshot tests' own.
  std::unique_ptr<TAppModules> FIniModule;
  std::unique_ptr<QWidget> FOwner;
};
