#pragma once
// The dossier frames' tests: a new database with the central data modules,
// the settings, persons and history modules, user 1 logged in as an
// administrator with the rights the test gives, and permits lists that
// record what the dossier tells them.
#include <QStringList>
#include <QWidget>
#include <memory>

#include "AppDbTest.h"
#include "AppModules.h"
#include "fmDigDossier.h"
#include "dmHistory.h"
#include "dmPersoonLib.h"
#include "dmZAVIniFile.h"
#include "uInlog.h"
#include "uVergunningenLijstFrame.h"

// A permits list that keeps what it was told.
class TRecordingLijst : public QWidget, public IVergunningenLijst {
 public:
  explicit TRecordingLijst(QWidget* parent) : QWidget(parent) {}
  QWidget* Widget() override { return this; }
  void SetStatischArchief(bool Value) override { StatischArchief = Value; }
  void SetChangeVergunningen(bool Value) override { ChangeVergunningen = Value; }
  void SetIsDigDossier(bool Value) override { IsDigDossier = Value; }
  void SetDeleteVergunningen(bool Value) override { DeleteVergunningen = Value; }
  void SetIsInkijk(bool Value) override { IsInkijk = Value; }
  void SetSubjectID(int Value) override { SubjectID = Value; }
  void SetHuidigGebied(int Value) override { HuidigGebied = Value; }
  void SetGes_BedrijfID(int Value) override { Ges_BedrijfID = Value; }
  void SetButtonPanelVisible(bool Value) override { ButtonPanel = Value; }
  void Initialize() override;
  void ResetColumns() override {}
  void UpdateUI(bool History) override { Loads << (History ? QStringLiteral("history") : QStringLiteral("live")); }
  void Finalize() override { Finalized = true; }

  bool StatischArchief = false;
  bool ChangeVergunningen = false;
  bool IsDigDossier = false;
  bool DeleteVergunningen = false;
  bool IsInkijk = false;
  bool ButtonPanel = true;
  bool Finalized = false;
  int SubjectID = -1;
  int HuidigGebied = -1;
  int Ges_BedrijfID = -2;
  QStringList Loads;
  // Initialize raises this text when it is set.
  static QString Fout;
};

class OverzichtTest : public AppDbTest {
 protected:
  // The dossiers made from here on get recording permits lists (also a
  // dossier that is a member of the fixture).
  OverzichtTest();
  void SetUp() override;
  void TearDown() override;

  // Gives user 1 the right with the status; -1 removes it.
  static void Recht(const QString& Code, int Status);
  // Every right "prefix0" .. "prefixN" at status 1.
  static void AlleRechten(const QString& Prefix, int Laatste);
  // Logs user 1 in again as the given user type (1 administrator, 2
  // view-only, 0 other).
  void Inloggen(int GebruikerType);
  // A company subject with its BEDRIJF row and a process of product type 1
  // handled by user 1.
  void MaakBedrijf(const QString& Naam = QStringLiteral("Cafe"));
  // Opens the company dossier frame on the company MaakBedrijf made.
  void StartBedrijf(TsfmBedrijfOverzicht& Frame) const;
  // The enforcement frame on that company, editable under code bt22, filled.
  std::shared_ptr<class TsfmHandhaving> HandhavingFrame() const;
  // A person subject with its SUBPERSOON row and a process.
  void MaakPersoon();
  // The texts of the tree's nodes, children after their parent indented by
  // two blanks.
  static QStringList Knopen(const class QTreeWidget* Tree);

  // The lists the dossiers made, in order.
  static QList<TRecordingLijst*>& Lijsten();

  int FSubject = -1;
  int FBedrijf = -1;
  int FProces = -1;
  int FSubPersoon = -1;
  std::unique_ptr<TAppModules> FModules;
  std::unique_ptr<TfrmInlog> FInlog;
};
