// The settings tree: names, groups, page nodes, the editors per value type.
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTreeWidget>

#include "SettingsFixture.h"
#include "uNumEdit.h"

// Checks how stored settings become a tree and how each value type is edited. A naming function
// turns stored names into shown ones, the tree puts settings under their groups and adds page
// nodes with negative ids, and selecting a node loads its value into the matching editor page.
// Leaving a node is what stores the editor's value in it, so the tests select another node before
// they read Waarde or Changed.
TEST(InstellingDisplayName, CutsModuleEndingsInListOrder) {
  // Each ending is tried once, in a fixed order, and underscores become spaces. "com" comes before
  // "ex": x_ex_com loses both and gives "x", while x_com_ex loses "ex" after "com" has had its
  // turn and gives "x com". In the same way a35 comes before vv. A top-level name keeps its
  // endings.
  const struct {
    const char* naam;
    bool top;
    const char* shown;
  } cases[] = {
      {"max_behandeltijd_ex", false, "max behandeltijd"},
      {"bescheiden_dhw_com", false, "bescheiden dhw"},
      {"max_behandeltijd_kap_apv", false, "max behandeltijd kap"},
      {"x_ex_com", false, "x"},
      {"x_com_ex", false, "x com"},
      {"module_apv_com", true, "module apv com"},
      {"module_apv_com", false, "module"},
      {"lijst_a35_hh_vv", false, "lijst a35 hh"}, {"lijst_vv_a35", false, "lijst"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InstellingDisplayName(QString::fromUtf8(c.naam), false, c.top), QString::fromUtf8(c.shown)) << c.naam;
  // With the second argument true the stored name comes back unchanged, underscores and endings
  // included.
  EXPECT_EQ(InstellingDisplayName(QStringLiteral("x_ex_com"), true), QStringLiteral("x_ex_com"));
}

TEST_F(SettingsTest, TreeShowsGroupsInNameOrderWithPageNodesAfterTheirGroupsSettings) {
  Show();
  // Two spaces stand for one level. "x com" standing before "x" shows that the order is not that
  // of the shown names, and page nodes follow the settings of their group whatever their own first
  // letter.
  const QStringList expected = {
      "aanvulling aanvraag termijn",
      "algemeen",
      "  bescheiden dhw",
      "  max behandeltijd",
      "  max behandeltijd kap",
      "  subgroep",
      "    sjablonen folder",
      "    start datum",
      "  x com",
      "  x",
      "filter in statusbak",
      "gebied een",
      "  alleen een",
      "instelling evenement",
      "  evn tijd",
      "  Aanvullende voorschriften",
      "  Sturen kopie vergunning",
      "instelling exploitatie",
      "  ex termijn",
      "  Aanvullende voorschriften",
      "  Sturen informatie afdelingen",
      "  Sturen kopie vergunning",
      "leeg",
      "module apv com",
      "zienswijzen termijn",
      "Leges",
      "Extra info",
      "Handhaving",
      "Bescheiden",
  };
  // Compares the first 29 lines; the page nodes after them are checked by id below.
  EXPECT_EQ(TreeLines().mid(0, expected.size()), expected);
  QList<int> ids;
  for (TInstellingNode* n : FScreen->Nodes()) ids.append(n->ID);
  const QList<int> expectedIds = {1081, 1000, 1002, 1001, 1003, 1010, 1011, 1012, 1005, 1004, 1060, 1050, 1051, 1030,
                                  1031, -124, -126, 1020, 1021, -117, -115, -116, 1040, 1061, 1080, -112, -121, -113,
                                  -114, -123, -128, -130, -132, -137, -140, -141, -142, -144, -150, -118, -129, -119,
                                  -143, -120, -145, -125, -149, -131, -134, -133, -148, -135, -136, -138, -139, -151,
                                  -152, -122, -127};
  EXPECT_EQ(ids, expectedIds);
  int pages = 0;
  for (int id : ids) pages += id < 0 ? 1 : 0;
  EXPECT_EQ(pages, 39);
  // A heading with nothing under it gets this type of its own.
  EXPECT_EQ(Node(1040)->TypeWaarde, QStringLiteral("leeghoofd"));
  EXPECT_EQ(Node(-124)->Beschrijving, QStringLiteral("Aanvullende voorschriften evenementen"));
  // The first node shows at once.
  EXPECT_EQ(FScreen->txtNaam->text(), QStringLiteral("aanvulling aanvraag termijn"));
  EXPECT_TRUE(FNotes->Messages.isEmpty());
}

TEST_F(SettingsTest, DebugModeShowsStoredNamesAndIdsAndFindsGroupsThroughUnderscores) {
  modData->SetDebugMode(true);
  Show();
  const QStringList lines = TreeLines();
  EXPECT_TRUE(lines.contains(QStringLiteral("  max_behandeltijd_ex")));
  EXPECT_TRUE(lines.contains(QStringLiteral("module_apv_com")));
  // Page nodes still reach "instelling_exploitatie" through the underscore retry.
  const int group = int(lines.indexOf(QStringLiteral("instelling_exploitatie")));
  // indexOf gives -1 for a missing line, and the lines compared next would then start at the wrong
  // place.
  ASSERT_GE(group, 0);
  EXPECT_EQ(lines.mid(group, 5), (QStringList{"instelling_exploitatie", "  ex_termijn", "  Aanvullende voorschriften",
                                              "  Sturen informatie afdelingen", "  Sturen kopie vergunning"}));
  // A group that cannot be found is reported in debug mode; the normal tree above shows no message
  // for the same data.
  EXPECT_TRUE(FNotes->Texts().contains(QStringLiteral("Rootnode instelling terras niet gevonden")));
  EXPECT_FALSE(FNotes->Texts().contains(QStringLiteral("Rootnode instelling exploitatie niet gevonden")));
  Select(1001);
  EXPECT_FALSE(FScreen->txtInstID->isHidden());
  EXPECT_EQ(FScreen->txtInstID->text(), QStringLiteral("1001"));
}

TEST_F(SettingsTest, AreaTwoShowsItsOwnValuesAndEmptiesGroupsWithoutItsRows) {
  Show();
  EXPECT_EQ(Node(1061)->Waarde, QStringLiteral("standaard"));
  FScreen->rgGebiedenClick(2);
  EXPECT_EQ(FScreen->HuidigGebied(), 2);
  EXPECT_EQ(Node(1061)->Waarde, QStringLiteral("noord"));
  // Setting 1051 has no row in area 2 and drops out of the tree. It was the one setting under
  // group 1050, which stays as an empty heading and shows the empty page.
  EXPECT_EQ(Node(1050)->TypeWaarde, QStringLiteral("leeghoofd"));
  EXPECT_EQ(Node(1051), nullptr);
  Select(1050);
  EXPECT_EQ(FScreen->pgcInstelling->currentIndex(), TfrmInstellingen::edLeeg);
}

TEST_F(SettingsTest, EditorsShowTheValueAndNormaliseOnlyWhatTheirTypeRewrites) {
  Show();
  // Changed is expected where the editor writes its value differently from the stored text, even
  // if the user did nothing. Number 1001 is stored as "007" and comes back as "7"; the other types
  // here must leave the text alone.
  const struct {
    int id;
    int page;
    const char* stored;
    bool changed;
  } cases[] = {
      {1001, TfrmInstellingen::edInteger, "7", true},
      {1003, TfrmInstellingen::edFloat, "1.5", true},
      {1011, TfrmInstellingen::edFolder, "/srv/sjablonen/", true},
      {1002, TfrmInstellingen::edString, "tekst", false},
      {1004, TfrmInstellingen::edFileName, "brief.rtf", false},
      {1005, TfrmInstellingen::edCheckbox, "ja", false},
      {1012, TfrmInstellingen::edDate, "43466", false},
      {1031, TfrmInstellingen::edTime, "0.58333", false},
      {1060, TfrmInstellingen::edJaNee, "Ja", false},
      {1000, TfrmInstellingen::edLeeg, "", false},
  };
  for (const auto& c : cases) {
    Select(c.id);
    EXPECT_EQ(FScreen->pgcInstelling->currentIndex(), c.page) << c.id;
    Select(1081);  // leaving the node stores the editor's value
    EXPECT_EQ(Node(c.id)->Waarde, QString::fromUtf8(c.stored)) << c.id;
    EXPECT_EQ(Node(c.id)->Changed, c.changed) << c.id;
  }
  Select(1012);
  // Dates are stored as days since 30 December 1899, which makes 43466 the first of January 2019.
  EXPECT_EQ(FScreen->dtpWaarde->date(), QDate(2019, 1, 1));
  Select(1031);
  // Times are stored as a fraction of a day: 0.58333 * 86400 is 50399.7 seconds, just short of
  // 14:00, so the editor has to round and not cut off.
  EXPECT_EQ(FScreen->dtpTijd->time(), QTime(14, 0));
  // "Ja" is not "ja": shown as "Nee", and only the user's choice rewrites it.
  Select(1060);
  EXPECT_EQ(FScreen->lbxWaarde->currentRow(), 1);
  FScreen->lbxWaarde->setCurrentRow(0);
  Select(1081);
  EXPECT_EQ(Node(1060)->Waarde, QStringLiteral("ja"));
  EXPECT_TRUE(Node(1060)->Changed);
  // A time keeps whole minutes through its five decimals.
  Select(1031);
  FScreen->dtpTijd->setTime(QTime(8, 45));
  Select(1081);
  // 8:45 is 8.75 / 24 = 0.364583, stored as 0.36458. Five decimals are steps of 0.864 seconds, so
  // rounding to the nearest minute gives 8:45 back.
  EXPECT_EQ(Node(1031)->Waarde, QStringLiteral("0.36458"));
  Select(1031);
  EXPECT_EQ(FScreen->dtpTijd->time(), QTime(8, 45));
  // A value longer than 255 characters shows whole.
  Select(1002);
  FScreen->txtWaarde->setText(QString(300, QLatin1Char('a')));
  Select(1081);
  EXPECT_EQ(Node(1002)->Waarde.size(), 300);
}
