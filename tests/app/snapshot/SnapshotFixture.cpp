/*
 * Builds a company and one snapshot of it before each test and hands out filled windows on that
 * snapshot; the windows go before the settings module, and the base is set up first and torn down
 * last.
 */
#include "SnapshotFixture.h"

#include "uBedrijfHistory.h"

void SnapshotTest::SetUp() {
  HistoryTest::SetUp();
  FIniModule = std::make_unique<TAppModules>(TAppModules::amIniFile);
  FOwner = std::make_unique<QWidget>();
  FBedrijf = BuildHistoryCompany();
  FSnapshot = modHistory->SaveToHistory(FBedrijf.Subject, -1);
}

void SnapshotTest::TearDown() {
  FOwner.reset();
  FIniModule.reset();
  HistoryTest::TearDown();
}

TfrmBedrijfHistory* SnapshotTest::Venster() {
  auto* venster = new TfrmBedrijfHistory(FOwner.get());
  venster->SetSubjectID(FBedrijf.Subject);
  venster->SetGesBedrijfID(FSnapshot);
  venster->SetHuidigGebied(1);
  venster->UpdateUI();
  return venster;
}
