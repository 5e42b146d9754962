/*
 * Builds the settings screen on a fresh test database and gives the tests helpers to work it.
 * SetUp replaces the settings by a known tree, commits it, creates the dialogs and the screen, and
 * points the program's global form pointers at them; TearDown undoes this in reverse. A test calls
 * Show first, which builds the tree, then Select to open a node and EnterPages before it edits.
 * The read helpers look at the tree and the nodes of that same screen, so they depend on it having
 * been shown.
 */
#include "SettingsFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "TestSupport.h"
#include "dmData.h"
#include "dmDataParent.h"
#include "fmBeschrijvingDocumentLijst.h"
#include "uZavDatabase.h"

using apptest::Lit;

namespace {

// The position in this list gives the edge its id, 9000 for the first and 9014 for the last.
const QStringList kEdges = {"dh1_5b-5c",     "dh1_10a1-5b1",  "dh3_1a-1b",     "dh3_8b-8d",     "dh3_8c-8d",
                            "dh1_8b-8d",     "dh1_10c1-10c2", "dh13_10c1-10c2", "dh1_11c-12c1",  "dh1_11b-12b1",
                            "dh1_11a-12a1",  "dh3_11a-12a1",  "dh3_11c-12c1",  "dh13_11b-12b1", "dh10i_11a-12a1"};

}  // namespace

// Writes the default to instelling and one gebiedinst row per area. The row's id is area * 10000 +
// id, so setting 1001 becomes 11001 and 21001; ids must stay below 10000 to keep these apart.
// waarde2 applies to area 2 only, and an empty text that is not null counts as given.
void SettingsTest::AddSetting(int id, int papa, const QString& naam, const QString& type, const QString& waarde,
                              QList<int> gebieden, const QString& waarde2) {
  Exec(QStringLiteral("insert into instelling (instellingid, papaid, naam, beschrijving, waarde, typewaarde) values "
                      "(%1, %2, %3, %4, %5, %6)")
           .arg(id)
           .arg(papa)
           .arg(Lit(naam))
           .arg(Lit(QStringLiteral("Over ") + naam))
           .arg(Lit(waarde))
           .arg(Lit(type)));
  for (int gebied : gebieden)
    Exec(QStringLiteral("insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (%1, %2, %3, %4)")
             .arg(gebied * 10000 + id)
             .arg(gebied)
             .arg(id)
             .arg(Lit(gebied == 2 && !waarde2.isNull() ? waarde2 : waarde)));
}

void SettingsTest::SetUp() {
  AppDbTest::SetUp();
  FModules = std::make_unique<TAppModules>(TAppModules::amIniFile);
  // The administrator of a new database works the screen.
  for (TmodInstance* m : {static_cast<TmodInstance*>(modData), static_cast<TmodInstance*>(modDataParent)})
    m->SetGebruikernummer(1);
  // The area values refer to the settings, so they go first.
  Exec(QStringLiteral("delete from gebiedinst"));
  Exec(QStringLiteral("delete from instelling"));
  Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (2, 'Noord')"));
  AddSetting(1000, -1, QStringLiteral("algemeen"), QStringLiteral("hoofd"), QString());
  AddSetting(1001, 1000, QStringLiteral("max_behandeltijd_ex"), QStringLiteral("integer"), QStringLiteral("007"));
  AddSetting(1002, 1000, QStringLiteral("bescheiden_dhw_com"), QStringLiteral("string"), QStringLiteral("tekst"));
  AddSetting(1003, 1000, QStringLiteral("max_behandeltijd_kap_apv"), QStringLiteral("float"), QStringLiteral("1,5"));
  AddSetting(1004, 1000, QStringLiteral("x_ex_com"), QStringLiteral("filename"), QStringLiteral("brief.rtf"));
  AddSetting(1005, 1000, QStringLiteral("x_com_ex"), QStringLiteral("checkbox"), QStringLiteral("ja"));
  AddSetting(1010, 1000, QStringLiteral("subgroep"), QStringLiteral("hoofd"), QString());
  AddSetting(1011, 1010, QStringLiteral("sjablonen_folder"), QStringLiteral("folder"), QStringLiteral("/srv/sjablonen"));
  AddSetting(1012, 1010, QStringLiteral("start_datum"), QStringLiteral("date"), QStringLiteral("43466"));
  AddSetting(1020, -1, QStringLiteral("instelling_exploitatie"), QStringLiteral("hoofd"), QString());
  AddSetting(1021, 1020, QStringLiteral("ex_termijn"), QStringLiteral("integer"), QStringLiteral("3"));
  AddSetting(1030, -1, QStringLiteral("instelling evenement"), QStringLiteral("hoofd"), QString());
  AddSetting(1031, 1030, QStringLiteral("evn_tijd"), QStringLiteral("time"), QStringLiteral("0.58333"));
  AddSetting(1040, -1, QStringLiteral("leeg"), QStringLiteral("hoofd"), QString());
  // A group whose settings only area 1 has.
  AddSetting(1050, -1, QStringLiteral("gebied_een"), QStringLiteral("hoofd"), QString());
  // No row for area 2, which leaves the group "gebied_een" without values there.
  AddSetting(1051, 1050, QStringLiteral("alleen_een"), QStringLiteral("string"), QStringLiteral("a"), {1});
  AddSetting(1060, -1, QStringLiteral("filter_in_statusbak"), QStringLiteral("janee"), QStringLiteral("Ja"));
  AddSetting(1061, -1, QStringLiteral("module_apv_com"), QStringLiteral("string"), QStringLiteral("standaard"), {1, 2},
             QStringLiteral("noord"));
  AddSetting(1080, -1, QStringLiteral("zienswijzen_termijn"), QStringLiteral("integer"), QStringLiteral("2"));
  AddSetting(1081, -1, QStringLiteral("aanvulling_aanvraag_termijn"), QStringLiteral("string"), QStringLiteral("5"));
  for (int i = 0; i < kEdges.size(); ++i)
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, code, deadline) values (%1, 1, %2, 1)")
             .arg(9000 + i)
             .arg(Lit(kEdges.at(i))));
  // The screens below start from committed data, so a rollback in a test returns to this tree.
  ZavDatabase->CommitRetaining();
  // The unique_ptr owns the form, the global pointer only refers to it. Both dialogs exist before
  // the screen is created and initialised.
  FVraag = std::make_unique<TfrmVraagBescheid>();
  frmVraagBescheid = FVraag.get();
  FBeheer = std::make_unique<TfrmBeheerBescheiden>();
  frmBeheerBescheiden = FBeheer.get();
  FScreen = std::make_unique<TfrmInstellingen>();
  frmInstellingen = FScreen.get();
  FScreen->Initialize();
  ZavDatabase->CommitRetaining();
}

// Each global pointer is cleared before its form is destroyed, so nothing can reach a deleted form
// through it. The modules go after the forms, and the base fixture last.
void SettingsTest::TearDown() {
  if (FScreen) FScreen->hide();
  frmInstellingen = nullptr;
  FScreen.reset();
  frmBeheerBescheiden = nullptr;
  FBeheer.reset();
  frmVraagBescheid = nullptr;
  FVraag.reset();
  FModules.reset();
  AppDbTest::TearDown();
}

// Waits at most a second for the window to become active. The result is dropped, so a desktop that
// does not activate it does not fail the test here.
void SettingsTest::Show() {
  FScreen->show();
  FScreen->activateWindow();
  (void)QTest::qWaitForWindowActive(FScreen.get(), 1000);
}

QStringList SettingsTest::TreeLines() const {
  QStringList lines;
  for (QTreeWidgetItemIterator it(FScreen->tvInstellingen); *it; ++it) {
    int depth = 0;
    // Counts the parents: "sjablonen_folder" lies under "subgroep" under "algemeen", so its depth
    // is 2 and its line starts with four blanks.
    for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
    lines.append(QString(depth * 2, QLatin1Char(' ')) + (*it)->text(0));
  }
  return lines;
}

// Nodes() is taken to have the same order as the tree read from top to bottom, so one index runs
// along with the iterator. If the two orders differ, another item gets selected. An unknown id
// fails at once instead of selecting nothing.
void SettingsTest::Select(int id) {
  ASSERT_NE(Node(id), nullptr) << id;
  const QList<TInstellingNode*> nodes = FScreen->Nodes();
  int index = 0;
  for (QTreeWidgetItemIterator it(FScreen->tvInstellingen); *it; ++it, ++index)
    if (nodes.at(index)->ID == id) {
      FScreen->tvInstellingen->setCurrentItem(*it);
      return;
    }
}

void SettingsTest::EnterPages() {
  FScreen->txtNaam->setFocus();
  // Lets the focus change be handled before the test goes on.
  QApplication::processEvents();
}

TInstellingNode* SettingsTest::Node(int id) const {
  for (TInstellingNode* n : FScreen->Nodes())
    if (n->ID == id) return n;
  return nullptr;
}

void SettingsTest::SaveScreenshotOf(QWidget* widget, const QString& name) {
  const QImage image = widget->grab().toImage();
  // A picture that cannot be written fails the test, so the build folder has to be writable.
  EXPECT_TRUE(image.save(testsupport::BuildDir() + QStringLiteral("/") + name));
}
