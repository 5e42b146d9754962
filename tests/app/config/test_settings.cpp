// Settings per area and the per-user settings string, on the program's own
// schema and first rows.
#include <gtest/gtest.h>

#include <QSet>
#include <algorithm>

#include "DbFixture.h"
#include "DbWorkMonitor.h"
#include "QvIntlist.h"
#include "dmZAVIniFile.h"
#include "uZavAssert.h"

namespace {

// Every test gets its own fixture object, and with it a new database from the program's script
// plus the rows below, so a change made in one test doesn't reach the next. The script itself
// supplies area 1, user 1 and many settings; a test that names an id absent from the list below
// leans on those rows.
class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() : FFixture(testsupport::NewDatabaseScript()), FDb(&FFixture.Db()) {
    // A gebiedinst row ties an area (gebiednr) to a setting (instellingnr) by number. The
    // setting's own waarde differs on purpose from most area values, which shows which of the two
    // is read. The three rows of gedeeld are stored for areas 3, 1 and 2 in that order, so the
    // sorted "1, 2, 3" in the log can't come from the order of storage.
    const char* statements[] = {
        "insert into gebied (gebiedid, beschrijving) values (2, 'Noord')",
        "insert into gebied (gebiedid, beschrijving) values (3, 'Zuid')",
        "insert into instelling (instellingid, naam, waarde) values (1, 'Test_Switch', 'nee')",
        "insert into instelling (instellingid, naam, waarde) values (2, 'getal', '0')",
        "insert into instelling (instellingid, naam, waarde) values (3, 'spatie_getal', '0')",
        "insert into instelling (instellingid, naam, waarde) values (4, 'streepje', '0')",
        "insert into instelling (instellingid, naam, waarde) values (5, 'alleen_zuid', 'nee')",
        "insert into instelling (instellingid, naam, waarde) values (6, 'o''neill', '')",
        "insert into instelling (instellingid, naam, waarde) values (7, 'gedeeld', 'ja')",
        "insert into instelling (instellingid, naam, waarde) values (99999, 'laatste', '')",
        "insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (1, 1, 1, 'ja')",
        "insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (2, 2, 1, 'Ja')",
        "insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (3, 3, 1, 'nee')",
        "insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (4, 1, 2, '42')",
        "insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (5, 2, 2, '-7')",
        "insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (6, 1, 3, '12 ')",
        "insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (7, 1, 4, '-')",
        "insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (8, 3, 5, 'ja')",
        "insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (99999, 1, 99999, 'slot')",
        "insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (9, 1, 6, 'apostrof')",
        "insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (10, 3, 7, 'ja')",
        "insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (11, 1, 7, 'ja')",
        "insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (12, 2, 7, 'ja')",
    };
    // The rows stay in this connection's open transaction. A test that reads through another
    // connection has to commit them first, as SettingsByNameTest does.
    for (const char* sql : statements) FDb->ExecuteSQLStatement(QString::fromUtf8(sql));
  }

  // Must stay declared before FDb: members are built in the order of declaration, and FDb takes
  // its address from this object. FDb owns nothing and is valid only as long as the fixture lives.
  testsupport::TDbFixture FFixture;
  TFbBaseDatabase* FDb;
};

// The name is compared without regard to case, but the value comes back exactly as stored. Area -1
// gives what area 1 gives. Without a row for the area the result is empty and not the setting's
// own waarde: test_switch in area 4 gives "" although instelling holds 'nee'. A name with
// apostrophes is compared as plain text, so x' or ''=' finds no row.
TEST_F(SettingsTest, InstellingByNameReadsTheAreaValueByLowerCaseName) {
  struct {
    const char* Name;
    int Gebied;
    const char* Expected;
  } cases[] = {
      {"test_switch", 1, "ja"},   {"TEST_SWITCH", 1, "ja"}, {"Test_Switch", -1, "ja"},
      {"test_switch", 2, "Ja"},   {"test_switch", 0, ""},   {"test_switch", 4, ""},
      {"onbekend", 1, ""},        {"o'neill", 1, "apostrof"}, {"O'Neill", -1, "apostrof"},
      {"x' or ''='", 1, ""},      {"front_office_koppeling", 1, "nee"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TmodZavIniFile::InstellingByName(FDb, QString::fromUtf8(c.Name), c.Gebied), QString::fromUtf8(c.Expected))
        << c.Name << " " << c.Gebied;
}

// The value, unlike the name, is compared with its case. An unknown name has an empty value and so
// counts as off, without an error.
TEST_F(SettingsTest, OnlyExactlyJaSwitchesOn) {
  EXPECT_TRUE(TmodZavIniFile::InstellingIsJa(FDb, QStringLiteral("test_switch"), 1));
  EXPECT_TRUE(TmodZavIniFile::InstellingIsJa(FDb, QStringLiteral("test_switch"), -1));
  EXPECT_FALSE(TmodZavIniFile::InstellingIsJa(FDb, QStringLiteral("test_switch"), 2));  // "Ja"
  EXPECT_FALSE(TmodZavIniFile::InstellingIsJa(FDb, QStringLiteral("test_switch"), 3));
  EXPECT_FALSE(TmodZavIniFile::InstellingIsJa(FDb, QStringLiteral("onbekend"), 1));
}

TEST_F(SettingsTest, IntInstellingByNameReadsIntegersAndRejectsEverythingElse) {
  EXPECT_EQ(TmodZavIniFile::IntInstellingByName(FDb, QStringLiteral("getal"), -1), 42);
  EXPECT_EQ(TmodZavIniFile::IntInstellingByName(FDb, QStringLiteral("Getal"), 2), -7);
  // The message quotes the area as the caller passed it, so -1 isn't turned into 1, and puts the
  // refused value between the brackets. The trailing blank of "12 " is enough to refuse it. For
  // getal in area 3 there is no row: InstellingByName would return an empty text there, but as an
  // integer that is an error.
  struct {
    const char* Name;
    int Gebied;
    const char* Message;
  } failures[] = {
      {"spatie_getal", 1, "De waarde van instelling spatie_getal, gebied 1 is geen integer (12 )."},
      {"streepje", -1, "De waarde van instelling streepje, gebied -1 is geen integer (-)."},
      {"getal", 3, "De waarde van instelling getal, gebied 3 is geen integer ()."},
  };
  for (const auto& f : failures) {
    try {
      TmodZavIniFile::IntInstellingByName(FDb, QString::fromUtf8(f.Name), f.Gebied);
      // Reached only when the call returns normally; without this line a call that stopped
      // throwing would pass unnoticed.
      ADD_FAILURE() << "no error for " << f.Name;
    } catch (const EAssertionFailed& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(f.Message));
    }
  }
}

TEST_F(SettingsTest, AreasAndSettingsThatAreJaSomewhere) {
  TIntegerList gebieden;
  // An id that is no area: it has to be gone afterwards, which shows that GetGebieden replaces the
  // list's contents and doesn't append to them.
  gebieden.Add(99);
  TmodZavIniFile::GetGebieden(FDb, gebieden);
  QList<int> ids(gebieden.begin(), gebieden.end());
  // Sorted here because the order in which the areas arrive is no part of what is tested.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (QList<int>{1, 2, 3}));

  EXPECT_TRUE(TmodZavIniFile::InstellingIsErgensJa(FDb, QStringLiteral("alleen_zuid")));
  EXPECT_TRUE(TmodZavIniFile::InstellingIsErgensJa(FDb, QStringLiteral("test_switch")));
  EXPECT_FALSE(TmodZavIniFile::InstellingIsErgensJa(FDb, QStringLiteral("getal")));
  EXPECT_FALSE(TmodZavIniFile::InstellingIsErgensJa(FDb, QStringLiteral("onbekend")));

  // "Somewhere" is what each area says: also where two names differ only in
  // case (the one stored first counts) and for an area's row whose area is
  // gone.
  const char* more[] = {
      "insert into instelling (instellingid, naam, waarde) values (20, 'Dubbel', 'nee')",
      "insert into instelling (instellingid, naam, waarde) values (21, 'DUBBEL', 'nee')",
      "insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (20, 2, 20, 'nee')",
      "insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (21, 2, 21, 'ja')",
      "insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (22, 3, 21, 'ja')",
      "delete from gebied where gebiedid = 3",
  };
  for (const char* sql : more) FDb->ExecuteSQLStatement(QString::fromUtf8(sql));
  // After the statements above, areas 1 and 2 are left. dubbel is off: in area 2 the first stored
  // row, setting 20, says nee, and the ja of setting 21 doesn't count. alleen_zuid is off because
  // its only ja belonged to area 3. test_switch and gedeeld are still on through area 1, and getal
  // holds only numbers.
  for (const char* naam : {"dubbel", "alleen_zuid", "test_switch", "gedeeld", "getal"}) {
    TIntegerList nu;
    TmodZavIniFile::GetGebieden(FDb, nu);
    bool ergens = false;
    // The expected answer is built from the reads per area, so the single query of
    // InstellingIsErgensJa has to follow the same rules as InstellingIsJa.
    for (int gebied : nu) ergens = ergens || TmodZavIniFile::InstellingIsJa(FDb, QString::fromUtf8(naam), gebied);
    EXPECT_EQ(TmodZavIniFile::InstellingIsErgensJa(FDb, QString::fromUtf8(naam)), ergens) << naam;
  }
}

TEST_F(SettingsTest, LogLinesGroupAreasWithTheSameValue) {
  const QStringList lines = TmodZavIniFile::InstellingenLogLines(FDb);
  // Fatal on purpose: lines.last() further down needs a list that isn't empty.
  ASSERT_GE(lines.size(), 5);
  EXPECT_EQ(lines.mid(0, 5), (QStringList{QStringLiteral("*** Gebieden:"), QStringLiteral("1: Gemeente"),
                                          QStringLiteral("2: Noord"), QStringLiteral("3: Zuid"),
                                          QStringLiteral("*** Instellingen:")}));
  // Settings come in the order of their id, and within a setting there is one line per distinct
  // value with its areas in brackets. Ja and ja are different values and get a line each, in the
  // order Ja, ja, nee; likewise -7 comes before 42.
  const QStringList expected{
      QStringLiteral("1 Test_Switch (2) = Ja"), QStringLiteral("1 Test_Switch (1) = ja"),
      QStringLiteral("1 Test_Switch (3) = nee"), QStringLiteral("2 getal (2) = -7"),
      QStringLiteral("2 getal (1) = 42"),
  };
  EXPECT_EQ(lines.mid(5, expected.size()), expected);
  EXPECT_TRUE(lines.contains(QStringLiteral("7 gedeeld (1, 2, 3) = ja")));
  // The last group is written too (a setting above every one a new database has).
  EXPECT_EQ(lines.last(), QStringLiteral("99999 laatste (1) = slot"));
}

TEST_F(SettingsTest, LogLinesMaskTheMailboxPassword) {
  // Both rows come from the database script. They get a value that is easy to search for.
  FDb->ExecuteSQLStatement(QStringLiteral("update gebiedinst set waarde = 'geheim' where instellingnr in (9022, 9226)"));
  const QStringList lines = TmodZavIniFile::InstellingenLogLines(FDb);
  EXPECT_TRUE(lines.contains(QStringLiteral("9022 imap-wachtwoord (1) = ********")));
  EXPECT_TRUE(lines.contains(QStringLiteral("9226 edocs_wachtwoord (1) = ********")));
  // Searches the whole log as one text, so the value may not turn up under another setting or in a
  // heading either.
  EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("geheim")));
}

TEST_F(SettingsTest, ExternalRequestsFollowEitherSwitchOnlyWhenReset) {
  TmodZavIniFile ini;
  ini.ResetOntvangtExterneAanvragen(FDb);
  EXPECT_FALSE(ini.OntvangtExterneAanvragen());
  FDb->ExecuteSQLStatement(QStringLiteral("update gebiedinst set waarde = 'ja' where gebiednr = 1 and instellingnr = 9013"));
  // Still the old answer: the object keeps what the last reset read, and the getter doesn't look
  // in the database. Code that changes a switch must call the reset before it relies on the
  // getter.
  EXPECT_FALSE(ini.OntvangtExterneAanvragen());
  ini.ResetOntvangtExterneAanvragen(FDb);
  EXPECT_TRUE(ini.OntvangtExterneAanvragen());
}

TEST_F(SettingsTest, UserSettingsStringDefaultsAndUpgradesTheOlderLayout) {
  EXPECT_EQ(TmodZavIniFile::GetInstellingByUserID(FDb, 1), TmodZavIniFile::DefaultUserInstelling);
  EXPECT_EQ(TmodZavIniFile::DefaultUserInstelling.size(), 54);
  // A user that doesn't exist gets the same default as one whose string was not set, without an
  // error.
  EXPECT_EQ(TmodZavIniFile::GetInstellingByUserID(FDb, 12345), TmodZavIniFile::DefaultUserInstelling);

  // The older layout has 44 characters: 42 positions and two closing ones. The upgrade puts ten
  // zeros between them, 42 + 10 + 2 = 54, so the closing two move from positions 43 and 44 to 53
  // and 54.
  const QString old44 = QString(42, QLatin1Char('1')) + QStringLiteral("AB");
  TmodZavIniFile::SetInstellingByUserID(FDb, 1, old44);
  const QString upgraded = TmodZavIniFile::GetInstellingByUserID(FDb, 1);
  EXPECT_EQ(upgraded, QString(42, QLatin1Char('1')) + QString(10, QLatin1Char('0')) + QStringLiteral("AB"));
  // Read only: the stored value keeps its older layout.
  EXPECT_EQ(FDb->GetText(QStringLiteral("select instelling from gebruiker where gebruikerid = 1")), old44);

  // A string that already has 54 characters must come back unchanged; a second upgrade would shift
  // the closing two again.
  TmodZavIniFile::SetInstellingByUserID(FDb, 1, upgraded);
  EXPECT_EQ(TmodZavIniFile::GetInstellingByUserID(FDb, 1), upgraded);
  // Other lengths are returned as stored.
  TmodZavIniFile::SetInstellingByUserID(FDb, 1, QStringLiteral("1010"));
  EXPECT_EQ(TmodZavIniFile::GetInstellingByUserID(FDb, 1), QStringLiteral("1010"));
}

// Positions count from 1, and only the character 1 means on. Positions 1 and 42 are the ends of
// the run of ones, 43 and 52 the ends of the ten added zeros, and 53 and 54 the letters A and B.
// Positions 0 and 55 lie outside the string and give false instead of an error.
TEST_F(SettingsTest, HasUserSettingReadsOnePosition) {
  TmodZavIniFile::SetInstellingByUserID(FDb, 1, QString(42, QLatin1Char('1')) + QStringLiteral("AB"));
  struct {
    int Position;
    bool Expected;
  } cases[] = {{1, true}, {42, true}, {43, false}, {52, false}, {53, false}, {54, false}, {55, false}, {0, false}};
  for (const auto& c : cases)
    EXPECT_EQ(TmodZavIniFile::HasUserSetting(FDb, 1, c.Position), c.Expected) << c.Position;
}

// The batch read goes through ZavDatabase: here on the test's database, its
// rows committed for it. Two more settings have names that differ only in
// case: the one stored first counts; one more has letters beyond ASCII.
class SettingsByNameTest : public SettingsTest {
 protected:
  void SetUp() override {
    // Dubbel is stored first but has the higher id, 31 against 30. The expected value hoog
    // therefore shows that the order of storage decides, and not the lowest id.
    const char* statements[] = {
        "insert into instelling (instellingid, naam, waarde) values (31, 'Dubbel', '')",
        "insert into instelling (instellingid, naam, waarde) values (30, 'dubbel', '')",
        "insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (31, 1, 31, 'hoog')",
        "insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (30, 1, 30, 'laag')",
        "insert into instelling (instellingid, naam, waarde) values (32, 'Één_keer', '')",
        "insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (32, 1, 32, 'accent')",
    };
    for (const char* sql : statements) FDb->ExecuteSQLStatement(QString::fromUtf8(sql));
    // ZavDatabase is a connection of its own and sees committed rows only. This commit also covers
    // the rows from the base class's constructor, which has run by now.
    FDb->CommitRetaining();
    ZavDatabase->SetDatabaseName(QStringLiteral("zavDatabase"));
    ZavDatabase->SetDatabaseString(FFixture.DatabaseString());
    ZavDatabase->Connect();
  }
  // ZavDatabase is shared by the whole program, so it has to be disconnected after each test:
  // SettingsBeforeConnectTest expects it unconnected. This also runs before the fixture, and its
  // database, is destroyed.
  void TearDown() override { ZavDatabase->DisConnect(); }
};

TEST_F(SettingsByNameTest, OneAndSeveralNamesReadTheAreaValueByLowerCaseName) {
  struct {
    const char* Name;
    int Gebied;
    const char* Expected;
  } cases[] = {
      {"test_switch", 1, "ja"},   {"TEST_SWITCH", 1, "ja"},    {"Test_Switch", -1, "ja"},
      {"test_switch", 2, "Ja"},   {"test_switch", 4, ""},      {"getal", 2, "-7"},
      {"onbekend", 1, ""},        {"O'Neill", 1, "apostrof"},  {"x' or ''='", 1, ""},
      {"alleen_zuid", 1, ""},     {"alleen_zuid", 3, "ja"},    {"gedeeld", 3, "ja"},
      {"dubbel", 1, "hoog"},      {"DUBBEL", -1, "hoog"},      {"front_office_koppeling", 1, "nee"},
      {"laatste", 1, "slot"},     {"één_keer", 1, "accent"},   {"ÉÉN_KEER", 1, "accent"},
  };
  for (const int gebied : {1, -1, 2, 3, 4}) {
    QStringList names;
    for (const auto& c : cases) names << QString::fromUtf8(c.Name);
    const QHash<QString, QString> values = TmodZavIniFile::InstellingenByName(names, gebied);
    // The result has one key per distinct spelling asked for, also for names without a value. The
    // 18 cases hold 15 spellings: test_switch comes three times and alleen_zuid twice, while
    // TEST_SWITCH keeps a key of its own.
    EXPECT_EQ(values.size(), QSet<QString>(names.begin(), names.end()).size()) << gebied;
    for (const auto& c : cases) {
      if (c.Gebied != gebied) continue;
      const QString naam = QString::fromUtf8(c.Name);
      // The default text tells a missing key from a key with an empty value, which value() alone
      // would both show as empty.
      EXPECT_EQ(values.value(naam, QStringLiteral("<ontbreekt>")).toStdString(), c.Expected) << c.Name << " " << gebied;
      EXPECT_EQ(TmodZavIniFile::InstellingByName(naam, gebied).toStdString(), c.Expected) << c.Name << " " << gebied;
    }
  }
  EXPECT_TRUE(TmodZavIniFile::InstellingenByName({}, 1).isEmpty());
}

// The server compares a name without its trailing blanks, and its LOWER
// keeps them: the row found for one name is read as that name's, whatever
// the server's lower case of the stored name is.
TEST_F(SettingsByNameTest, OneNameReadsTheRowTheServerFoundForIt) {
  FDb->ExecuteSQLStatement(
      QString::fromUtf8("insert into instelling (instellingid, naam, waarde) values (33, 'Één_Spatie  ', '')"));
  FDb->ExecuteSQLStatement(QStringLiteral(
      "insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (33, 1, 33, 'gevonden')"));
  FDb->CommitRetaining();
  for (const char* naam : {"één_spatie", "ÉÉN_SPATIE", "Één_Spatie  "})
    EXPECT_EQ(TmodZavIniFile::InstellingByName(QString::fromUtf8(naam), 1).toStdString(), "gevonden") << naam;
}

TEST_F(SettingsByNameTest, ASettingSavedOnAnotherConnectionIsReadOnceCommitted) {
  std::unique_ptr<TFbBaseDatabase> other = FFixture.Connect(QStringLiteral("tweedeWerkplek"));
  other->ExecuteSQLStatement(QStringLiteral("update gebiedinst set waarde = '43' where gebiedinstid = 4"));
  // The other connection's update isn't committed yet, so the old value is still read. After the
  // commit the same call gives 43 without a reconnect, so the batch read may neither keep values
  // nor hold on to an old snapshot.
  EXPECT_EQ(TmodZavIniFile::InstellingenByName({QStringLiteral("getal")}, 1).value(QStringLiteral("getal")).toStdString(),
            "42");
  other->CommitRetaining();
  EXPECT_EQ(TmodZavIniFile::InstellingenByName({QStringLiteral("getal")}, 1).value(QStringLiteral("getal")).toStdString(),
            "43");
  other->DisConnect();
}

TEST_F(SettingsByNameTest, ReadsOnlyTheRowsOfTheNamesAskedFor) {
  testsupport::TDbWorkMonitor monitor(FFixture);
  const QStringList names{QStringLiteral("getal"), QStringLiteral("O'Neill"), QStringLiteral("gba_use_varizidservice")};
  // The first reads load the tables' descriptions.
  TmodZavIniFile::InstellingenByName(names, 1);
  TmodZavIniFile::InstellingByName(names.first(), 1);
  // A setting and its area row per name, of the some 280 settings of area 1.
  testsupport::TDbWorkMonitor::TWork before = monitor.Work();
  EXPECT_EQ(TmodZavIniFile::InstellingenByName(names, 1).value(QStringLiteral("getal")).toStdString(), "42");
  testsupport::TDbWorkMonitor::TWork after = monitor.Work();
  // Three names allow 2 * 3 = 6 row reads; going through all the settings of the area would take
  // hundreds.
  EXPECT_LE(after.Reads - before.Reads, 2 * names.size());
  before = after;
  EXPECT_EQ(TmodZavIniFile::InstellingByName(QStringLiteral("Getal"), 1).toStdString(), "42");
  after = monitor.Work();
  EXPECT_LE(after.Reads - before.Reads, 2);
}

// A plain TEST without the fixture, so nothing here connects a database. Both ways in, with a
// database passed and with the program's own, must end in an Exception and not in an empty value
// that looks like a setting that isn't there.
TEST(SettingsBeforeConnectTest, FailInTheDatabaseObject) {
  TZavDatabase unconnected;
  EXPECT_THROW(TmodZavIniFile::InstellingByName(&unconnected, QStringLiteral("wachtwoord"), 1), Exception);
  // The program's own object exists from the start, unconnected.
  ASSERT_NE(ZavDatabase.Get(), nullptr);
  EXPECT_FALSE(ZavDatabase->Connected());
  EXPECT_THROW(TmodZavIniFile::InstellingByName(QStringLiteral("wachtwoord"), 1), Exception);
}

}  // namespace
