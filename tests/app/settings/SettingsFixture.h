#pragma once
// The settings screen on a new database whose settings are replaced by a
// small tree: groups nested two deep (one without rows for area 2), the
// groups "instelling_exploitatie" and "instelling evenement", a setting of
// each value type, names with module endings, the deadline settings and the
// fifteen edges they set. Areas 1 "Gemeente" and 2 "Noord".
#include <QStringList>
#include <memory>

#include "AppDbTest.h"
#include "AppModules.h"
#include "dmZAVIniFile.h"
#include "uBeheerBescheiden.h"
#include "uInstellingen.h"
#include "uVraagBescheid.h"

class SettingsTest : public AppDbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A setting with its default and a value in each area given (area 2 may
  // differ: Waarde2, when not null).
  static void AddSetting(int id, int papa, const QString& naam, const QString& type, const QString& waarde,
                         QList<int> gebieden = {1, 2}, const QString& waarde2 = QString());
  // Shows the screen (it builds its tree) and makes it the active window.
  void Show();
  // The tree as lines: two blanks per level, then the name shown.
  QStringList TreeLines() const;
  // Selects the node with this id (as a click would).
  void Select(int id);
  // Puts the focus inside the right-hand pages, as the user does before editing.
  void EnterPages();
  TInstellingNode* Node(int id) const;
  // A picture of the widget in the build folder.
  static void SaveScreenshotOf(QWidget* widget, const QString& name);
  QString GebiedWaarde(int id, int gebied) { return Text(QStringLiteral("select waarde from gebiedinst where instellingnr = %1 and gebiednr = %2").arg(id).arg(gebied)); }
  QString Standaard(int id) { return Text(QStringLiteral("select waarde from instelling where instellingid = %1").arg(id)); }
  int Deadline(const QString& code) { return Int(QStringLiteral("select deadline from edge where code = '%1'").arg(code)); }

  std::unique_ptr<TAppModules> FModules;
  std::unique_ptr<TfrmVraagBescheid> FVraag;
  std::unique_ptr<TfrmBeheerBescheiden> FBeheer;
  std::unique_ptr<TfrmInstellingen> FScreen;
};
