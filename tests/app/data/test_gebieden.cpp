// Areas, districts, departments and the settings tree.
#include "DataTestFixture.h"

#include "QvIntlist.h"
#include "uZavDatabase.h"

// Checks how FParent turns areas, districts and departments into names, ids and codes, and how it
// gathers settings from their tree. Each test inserts its rows through Exec and then queries
// FParent, so the expected values follow from those rows plus what is already in the database,
// such as area 1, "Gemeente". A miss is answered differently per kind: area ids fall back to 1,
// district ids give -1 or 0, and names come back empty.
TEST_F(DataTest, AreasWithAreaOneAsTheFallBack) {
  Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (2, '''s-Hertogenbosch')"));
  const int inTwee = AddSubject(QStringLiteral("Cafe"), 2);
  // Area 7 has no row in gebied. The id look-up for this subject therefore gives 1, while asking
  // for the name of 7 itself gives an empty string.
  const int nergens = AddSubject(QStringLiteral("Cafe"), 7);
  EXPECT_EQ(FParent->GetGebiedID(inTwee), 2);
  EXPECT_EQ(FParent->GetGebiedID(nergens), 1);
  EXPECT_EQ(FParent->GetGebiedID(9999), 1);
  EXPECT_EQ(FParent->GetGebiedID(QStringLiteral("'S-HERTOGENBOSCH")), 2);
  EXPECT_EQ(FParent->GetGebiedID(QStringLiteral("Nergens")), 1);
  EXPECT_EQ(FParent->GetGebiedsNaam(2), QStringLiteral("'s-Hertogenbosch"));
  EXPECT_EQ(FParent->GetGebiedsNaam(7), QString());
  EXPECT_EQ(FParent->GetGebiedsNaamFromSubject(nergens), QStringLiteral("Gemeente"));

  TStringObjectList list;
  FParent->GetGebieden(list, true);
  // The true flag puts an empty entry with object 0 in front of the areas. The second call, with
  // false, refills the same list and leaves 2 entries, not 5.
  EXPECT_EQ(list.Texts(), (QStringList{QString(), QStringLiteral("Gemeente"), QStringLiteral("'s-Hertogenbosch")}));
  EXPECT_EQ(list.ObjectInt(0), 0);
  EXPECT_EQ(list.ObjectInt(2), 2);
  FParent->GetGebieden(list, false);
  EXPECT_EQ(list.Count(), 2);
  TIntegerList ids;
  // The 99 shows that the list is emptied first: if it were kept, the count would be 3.
  ids.Add(99);
  FParent->GetGebieden(ids);
  EXPECT_EQ(ids.Count(), 2);
  EXPECT_NE(ids.IndexOf(2), -1);
}

TEST_F(DataTest, Districts) {
  Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (4, 'Noord', 'N')"));
  Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (2, 'Zuid', 'Z')"));
  Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (3, '''t Centrum', 'C')"));
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int zonder = AddSubject(QStringLiteral("Cafe"));
  Exec(QStringLiteral("update subject set stadsdeelnr = 3 where subjectid = %1").arg(subject));

  TStringObjectList list;
  FParent->GetStadsdelen(list, true);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.ObjectInt(0), 0);
  // The index includes the blank entry at 0. In order of insertion that gives Noord 1, Zuid 2 and
  // 't Centrum 3.
  const int third = list.Strings(3) == QStringLiteral("'t Centrum") ? 3 : -1;
  EXPECT_EQ(FParent->GetItemIndexOfWijk(QStringLiteral("C")), third);
  // Codes are matched by case, unlike the names looked up below.
  EXPECT_EQ(FParent->GetItemIndexOfWijk(QStringLiteral("c")), -1);
  // Two districts now share code C, and the expected index moves from 3 to 4: the later entry
  // wins.
  Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (5, 'Oost', 'C')"));
  EXPECT_EQ(FParent->GetItemIndexOfWijk(QStringLiteral("C")), 4);

  EXPECT_EQ(FParent->GetStadsdeel(QStringLiteral("Z")), QStringLiteral("Zuid"));
  EXPECT_EQ(FParent->GetStadsdeelCode(4), QStringLiteral("N"));
  EXPECT_EQ(FParent->GetStadsdeelID(QStringLiteral("'T CENTRUM")), 3);
  EXPECT_EQ(FParent->GetStadsdeelID(QStringLiteral("West")), -1);
  EXPECT_EQ(FParent->GetStadsdeelIDFromCode(QStringLiteral("N")), 4);
  EXPECT_EQ(FParent->GetStadsdeelIDFromCode(QStringLiteral("X")), -1);
  EXPECT_EQ(FParent->GetStadsdeelIDFromSubject(subject), 3);
  // A subject without a district gives 0, whereas an unknown name or code gives -1.
  EXPECT_EQ(FParent->GetStadsdeelIDFromSubject(zonder), 0);
  EXPECT_EQ(FParent->GetStadsdeelFromSubject(subject), QStringLiteral("'t Centrum"));
  EXPECT_EQ(FParent->GetStadsdeelCodeFromSubject(subject), QStringLiteral("C"));
  EXPECT_EQ(FParent->GetStadsdeelFromSubject(zonder), QString());
}

TEST_F(DataTest, DistrictNamesByIdComeFromACacheReloadedOnRequest) {
  Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (4, 'Noord', 'N')"));
  // This read must come before the update, because it puts the old name in the cache that the
  // later checks rely on.
  EXPECT_EQ(FParent->GetStadsdeel(4), QStringLiteral("Noord"));
  Exec(QStringLiteral("update stadsdeel set naam = 'Noordwest'"));
  Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (5, 'Oost', 'O')"));
  EXPECT_EQ(FParent->GetStadsdeel(4), QStringLiteral("Noord"));
  // An id missing from the cache does not trigger a reload, so district 5 stays unknown until
  // UpdateStadsdeelCacheList runs.
  EXPECT_EQ(FParent->GetStadsdeel(5), QString());
  FParent->UpdateStadsdeelCacheList();
  EXPECT_EQ(FParent->GetStadsdeel(4), QStringLiteral("Noordwest"));
  EXPECT_EQ(FParent->GetStadsdeel(5), QStringLiteral("Oost"));
}

TEST_F(DataTest, DepartmentsAndPoliceTeams) {
  Exec(QStringLiteral("insert into instantie (instantieid, regio) values (3, 'Vergunningen')"));
  Exec(QStringLiteral("insert into instantie (instantieid, regio) values (4, 'Politie Centrum')"));
  Exec(QStringLiteral("insert into bedrijf_inst (bedrijf_instid, bedrijfnr, instantienr, typeinst) values (1, 8, 3, 2)"));
  EXPECT_EQ(FParent->GetAfdelingNaam(3), QStringLiteral("Vergunningen"));
  EXPECT_EQ(FParent->GetAfdelingNaam(5), QString());
  // Company 8 is linked to an instantie here, but with typeinst 2. The team name appears once a
  // link with typeinst 1 exists.
  EXPECT_EQ(FParent->GetPolitieTeamNaam(8), QString());
  Exec(QStringLiteral("insert into bedrijf_inst (bedrijf_instid, bedrijfnr, instantienr, typeinst) values (2, 8, 4, 1)"));
  EXPECT_EQ(FParent->GetPolitieTeamNaam(8), QStringLiteral("Politie Centrum"));
}

TEST_F(DataTest, GetSubinstellingenWalksTheSettingsTree) {
  const auto setting = [&](int id, int papa, const char* type) {
    Exec(QStringLiteral("insert into instelling (instellingid, papaid, naam, typewaarde) values (%1, %2, 's%1', '%3')")
             .arg(id)
             .arg(papa)
             .arg(QString::fromLatin1(type)));
  };
  setting(100, -1, "hoofd");
  setting(101, 100, "tekst");  // a
  setting(102, 100, "hoofd");  // g
  setting(103, 102, "janee");  // c
  setting(104, 100, "tekst");  // b
  setting(105, 102, "hoofd");  // an empty group below g
  TIntegerList list;
  // The 1 must vanish, since the third argument true empties the list before filling it.
  list.Add(1);
  FParent->GetSubinstellingen(100, list, true, false);
  // Setting 103 is found through group 102, one level down; the groups themselves are left out.
  EXPECT_EQ(QList<int>(list.begin(), list.end()), (QList<int>{101, 103, 104}));
  // With the last argument true the groups are collected instead, including the starting node 100
  // and the empty group 105.
  FParent->GetSubinstellingen(100, list, true, true);
  EXPECT_EQ(QList<int>(list.begin(), list.end()), (QList<int>{100, 102, 105}));
  // With the third argument false the result is appended: the three groups stay and 103 is added,
  // which makes 4.
  FParent->GetSubinstellingen(102, list, false, false);
  EXPECT_EQ(list.Count(), 4);
}
