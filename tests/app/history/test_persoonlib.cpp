// Role texts of persons (current roles, snapshots, the older snapshot
// layout) and the role lists per product type of the person screens.
#include <vector>

#include "HistoryTestFixture.h"
#include "qvdblib.h"

namespace {

QString N(int value) { return QString::number(value); }

// Area 1 uses the newer naming, area 2 the older one.
class PersoonLibTest : public HistoryTest {
 protected:
  // The older naming is switched on for area 2 alone. No role is given here: a test that needs one
  // sets it, and a test that does not sees a person without any.
  void SetUp() override {
    HistoryTest::SetUp();
    AddGebied(2, QStringLiteral("Noord"));
    SetSetting(QStringLiteral("oude_naamgeving_ex"), QStringLiteral("ja"), 2);
    FSubject = AddSubject(QStringLiteral("Cafe"));
    FPersoon = AddPersoon(QStringLiteral("Jansen"), QStringLiteral("Piet"));
    FGemachtigde = AddPersoon(QStringLiteral("Vries"), QStringLiteral("Jan"));
  }
  // Empties the whole role table before adding, so nothing of a previous case remains. An empty
  // list leaves the person without a role, which is the first case of the text table.
  void SetRoles(int produktType, const std::vector<int>& roles) {
    Exec(QStringLiteral("delete from rolpersoon"));
    for (const int rol : roles) AddRol(FPersoon, FSubject, produktType, rol);
  }
  int FSubject = -1;
  int FPersoon = -1;
  int FGemachtigde = -1;
};

}  // namespace

TEST_F(PersoonLibTest, RoleTextsByProductTypeAndNaming) {
  struct Case {
    std::vector<int> roles;
    int produktType;
    int gebied;
    bool gemachtigde;
    const char* expected;
  };
  // The order of the roles in a case does not matter for the text: {1, 0, 4} gives the text of
  // role 4 first, then the applicant of role 0, then the contact person of role 1. Of two function
  // roles one wins: 5 over 3, and 11 over 7. Roles 0, 1 and 2 add words behind the function, and
  // without a function role the text begins with 'Geen directe rol'.
  const Case cases[] = {
      {{}, 1, 1, false, "Geen directe rol"},
      {{3, 5}, 1, 1, false, "Leidinggevende, niet zijnde ondernemer of bestuurslid"},
      {{0}, 1, 1, false, "Geen directe rol, aanvrager"},
      {{1, 0, 4}, 1, 1, false, "Bestuurder, leidinggevend, aanvrager, contactpersoon"},
      {{8, 2}, 3, 1, false, "Bestuurder, stille vennoot, houder"},
      {{7, 11}, 3, 1, false, "Niet operationeel leidinggevende"},
      {{6}, 9, 1, false, "Leidinggevende"},
      {{6}, 9, 2, false, "Leidinggevende"},
      {{6}, 1, 2, false, "Bedrijfsleider"},
      {{9}, 1, 1, false, "Bestuurder, heeft gevolmachtigd"},
      {{9}, 1, 1, true, "Bestuurder, heeft gevolmachtigd aan Vries, Jan"},
      {{3}, 3, 1, false, "Ondernemer"},
      {{3}, 3, 2, false, "Exploitant, beheerder"},
      {{3}, 5, 2, false, "Ondernemer"},
      {{3}, 22, 2, false, "Organisator"},
      {{4}, 3, 2, false, "Exploitant, beheerder"},
      {{4}, 1, 2, false, "Bestuurder, leidinggevend"},
      {{5}, 5, 2, false, "Beheerder"},
      {{5}, 1, 2, false, "Leidinggevende, niet zijnde ondernemer of bestuurslid"},
      {{7}, 3, 1, false, "Bestuurder, geen leidinggevende"},
      {{7}, 9, 2, false, "Organisator"},
      {{7}, 3, 2, false, "Exploitant, geen beheerder"},
      {{7}, 5, 2, false, "Bestuurder, geen leidinggevende"},
      {{11, 0}, 3, 2, false, "Niet operationeel leidinggevende, aanvrager"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    SetRoles(c.produktType, c.roles);
    // A gemachtigde of -1 means that no attorney is known: role 9 then reads 'heeft gevolmachtigd'
    // without the part that names the person.
    EXPECT_EQ(FPersoonLib->GetPersoonBeschrijving(FPersoon, FSubject, c.gebied, c.produktType,
                                                  c.gemachtigde ? FGemachtigde : -1, -1),
              QString::fromUtf8(c.expected));
  }
}

// Every area keeps its own naming, whichever area was asked first.
TEST_F(PersoonLibTest, NamingIsReadPerArea) {
  // Role 3 on product type 3 is a combination whose text differs between the two namings, so a
  // setting remembered from another area shows at once.
  SetRoles(3, {3});
  EXPECT_EQ(FPersoonLib->GetPersoonBeschrijving(FPersoon, FSubject, 1, 3, -1, -1), QStringLiteral("Ondernemer"));
  EXPECT_EQ(FPersoonLib->GetPersoonBeschrijving(FPersoon, FSubject, 2, 3, -1, -1), QStringLiteral("Exploitant, beheerder"));
  // Area -1 has no setting of its own and falls back to the newer naming, even directly after a
  // question for area 2.
  EXPECT_EQ(FPersoonLib->GetPersoonBeschrijving(FPersoon, FSubject, -1, 3, -1, -1), QStringLiteral("Ondernemer"));
}

TEST_F(PersoonLibTest, RoleTextOfAPersonRowAndOfASnapshot) {
  // The current roles and the role of snapshot 300 are chosen to give different texts, so a text
  // taken from the wrong table is noticed.
  SetRoles(1, {9, 0});
  Exec(QStringLiteral("insert into ges_rolpersoon (persoonnr, ges_bedrijfnr, produkttypenr, rolnr) values (%1, 300, 1, 4)")
           .arg(FPersoon));
  {
    TDataSetPtr row = ZavDatabase->OpenQuery(
        QStringLiteral("select persoonid, volmachtnr from persoon where persoonid = ") + N(FPersoon));
    EXPECT_EQ(FPersoonLib->GetPersoonBeschrijving(*row, FSubject, 1, 1, -1),
              QStringLiteral("Bestuurder, heeft gevolmachtigd, aanvrager"));
    // With a snapshot number the roles come from ges_rolpersoon: role 4 alone, without the
    // attorney and applicant of the current roles. The history call below must agree with it.
    EXPECT_EQ(FPersoonLib->GetPersoonBeschrijving(*row, FSubject, 1, 1, 300), QStringLiteral("Bestuurder, leidinggevend"));
    EXPECT_EQ(FPersoonLib->GetHistoryPersoonBeschrijving(*row, 300, 1, 1), QStringLiteral("Bestuurder, leidinggevend"));
  }
  Exec(QStringLiteral("update persoon set volmachtnr = %1 where persoonid = %2").arg(FGemachtigde).arg(FPersoon));
  // Opened again after the update, so the row carries the new volmachtnr. The attorney's name is
  // placed directly after role 9, before the applicant.
  TDataSetPtr row =
      ZavDatabase->OpenQuery(QStringLiteral("select persoonid, volmachtnr from persoon where persoonid = ") + N(FPersoon));
  EXPECT_EQ(FPersoonLib->GetPersoonBeschrijving(*row, FSubject, 1, 1, -1),
            QStringLiteral("Bestuurder, heeft gevolmachtigd aan Vries, Jan, aanvrager"));
}

TEST_F(PersoonLibTest, OlderSnapshotLayoutReadsTheFlagsOfItsPersons) {
  struct Case {
    const char* flags;  // ISONDERNEMER, ISALLEENLEIDING, ISBESTUURDER, ISBEST_GLEID, HEEFTGEVOLMACHTIGD
    int volmacht;       // 0: the attorney of the fixture
    const char* expected;
  };
  // The flags are tried from left to right: with all five at 1 the first decides, and 'Ondernemer'
  // hides the rest. A flag counts at exactly 1; five times 2 gives 'Vrijwilliger', the text for no
  // flag set. The volmacht matters too: with isbest_gleid alone, -99 gives 'stille vennoot' and a
  // real attorney 'niet leidinggevend'.
  const Case cases[] = {
      {"1, 1, 1, 1, 1", -1, "Ondernemer"},
      {"0, 1, 1, 0, 0", -1, "Leidinggevende, niet zijnde ondernemer of bestuurslid"},
      {"0, 0, 1, 0, 1", -99, "Bestuurder, stille vennoot"},
      {"0, 0, 1, 0, 1", 0, "Bestuurder, heeft gevolmachtigd aan Vries, Jan"},
      {"0, 0, 1, 1, 0", 0, "Bestuurder, leidinggevend"},
      {"0, 0, 0, 0, 1", -99, "Vrijwilliger"},
      {"2, 2, 2, 2, 2", -1, "Vrijwilliger"},
      {"0, 0, 0, 1, 0", -99, "Bestuurder, stille vennoot"},
      {"0, 0, 0, 1, 1", 0, "Bestuurder, niet leidinggevend, heeft gevolmachtigd aan Vries, Jan"},
      {"0, 0, 0, 1, 0", 0, "Bestuurder, niet leidinggevend"},
  };
  // The ids follow the order of the cases, and the second loop counts again from the same start,
  // so case and row stay together. Inserting or moving a case shifts the ids after it, also the
  // fixed ges_persoonid = 3 further down.
  int id = 0;
  for (const Case& c : cases) {
    ++id;
    // The rows belong to one person in one snapshot and are all inserted before the first is read,
    // so a lookup by persoonid instead of ges_persoonid would find the wrong one. The flag text
    // fills five columns through the single placeholder %4.
    Exec(QStringLiteral("insert into ges_persoon (ges_persoonid, ges_bedrijfnr, persoonid, volmachtnr, isondernemer, "
                        "isalleenleiding, isbestuurder, isbest_gleid, heeftgevolmachtigd) values (%1, 400, %2, %3, %4)")
             .arg(id)
             .arg(FPersoon)
             .arg(c.volmacht == 0 ? FGemachtigde : c.volmacht)
             .arg(QLatin1String(c.flags)));
  }
  id = 0;
  for (const Case& c : cases) {
    ++id;
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FPersoonLib->GetPersoonBeschrijvingOudeManier(400, id), QString::fromUtf8(c.expected));
  }
  // Snapshot 400 has no row 99; an unknown person gives an empty text, not 'Vrijwilliger'.
  EXPECT_EQ(FPersoonLib->GetPersoonBeschrijvingOudeManier(400, 99), QString());
  // A snapshot without role rows is of the older layout.
  TDataSetPtr rows = ZavDatabase->OpenQuery(QStringLiteral("select * from ges_persoon where ges_persoonid = 3"));
  // Row 3 is the third case, an isbestuurder with volmacht -99, and must give the same text as the
  // direct call for the older layout did.
  EXPECT_EQ(FPersoonLib->GetHistoryPersoonBeschrijving(*rows, 400, 1, 1), QStringLiteral("Bestuurder, stille vennoot"));
}

TEST_F(PersoonLibTest, RoleTextForAnyProductType) {
  EXPECT_EQ(FPersoonLib->GetPersoonBeschrijvingWillekeurigProdukt(FSubject, FPersoon, false), QStringLiteral("Geen directe rol"));
  // The last argument asks for the product type behind the text. Without a role there is none to
  // name, and the brackets stay empty.
  EXPECT_EQ(FPersoonLib->GetPersoonBeschrijvingWillekeurigProdukt(FSubject, FPersoon, true),
            QStringLiteral("Geen directe rol ()"));
  AddRol(FPersoon, FSubject, 3, 4);
  AddRol(FPersoon, FSubject, 1, 0);
  // Product type 3 was added first and has a function role, yet the text is that of product type
  // 1, where the person is merely applicant.
  EXPECT_EQ(FPersoonLib->GetPersoonBeschrijvingWillekeurigProdukt(FSubject, FPersoon, true),
            QStringLiteral("Geen directe rol, aanvrager (Drank en Horeca)"));
}

// --- Role lists ---------------------------------------------------------------------

namespace {

// A role list holds texts of the form product type = role: Lines(4, {3, 22}) gives "3=4" and
// "22=4".
QStringList Lines(int rol, std::initializer_list<int> produktTypes) {
  QStringList lines;
  for (const int produktType : produktTypes) lines.append(QStringLiteral("%1=%2").arg(produktType).arg(rol));
  return lines;
}

// The order is part of the expectation, since the lists are compared element by element; 19 really
// comes last. Product type 5 is absent because 'all equal' leaves it alone.
QStringList AllEqual(int rol) { return Lines(rol, {1, 3, 4, 9, 20, 22, 23, 24, 25, 26, 27, 30, 19}); }

}  // namespace

TEST_F(PersoonLibTest, RoleListOfTheChoicesOnThePersonScreen) {
  struct Case {
    const char* name;
    int current;
    bool allEqual;
    int rol;
    bool aanvrager, houder;
    int gebied;
    bool oudeApv;
    QStringList before;
    QStringList expected;
  };
  // The choices replace what the list held for the product types concerned. In the third case 3=7
  // and 3=1 make way for 3=4 and 3=0, and 1=3 is not touched. Under the older naming role 7
  // becomes 4 for most product types, but this happens only with 'all equal': product type 4
  // chosen by itself keeps 4=7. Role 12 adds no entry, so just the applicant is left.
  const Case cases[] = {
      {"all equal keeps product type 5", 1, true, 3, false, true, 1, false, {"5=4", "3=1", "1=0"},
       QStringList{"5=4"} + AllEqual(3) + AllEqual(2)},
      {"product type 5 alone", 5, true, 3, false, true, 1, false, {"1=3", "5=7"}, {"1=3", "5=3", "5=2"}},
      {"one product type", 3, false, 4, true, false, 1, false, {"1=3", "3=7", "3=1"}, {"1=3", "3=4", "3=0"}},
      {"role 7, newer naming", 1, true, 7, false, false, 1, false, {}, AllEqual(7)},
      {"role 7, older naming", 1, true, 7, false, false, 2, false, {},
       QStringList{"1=7"} + Lines(4, {3, 4, 22, 23, 24, 25, 26, 27}) + QStringList{"5=7", "9=7", "20=7"}},
      {"role 7, older naming of APV too", 1, true, 7, false, false, 2, true, {},
       QStringList{"1=7"} + Lines(4, {3, 4, 22, 23, 24, 25, 26, 27}) + QStringList{"5=7", "9=7", "20=4"}},
      {"role 7, older naming, one product type", 4, false, 7, false, false, 2, false, {"1=3"}, {"1=3", "4=7"}},
      {"no function role", 3, false, 12, true, false, 1, false, {"3=5"}, {"3=0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written in each round, also as 'nee', because a 'ja' from an earlier case would otherwise
    // stay in force for area 2.
    SetSetting(QStringLiteral("oude_naamgeving_apv"), c.oudeApv ? QStringLiteral("ja") : QStringLiteral("nee"), 2);
    FParent->SetCurrentProduktTypeID(c.current);
    QStringList list = c.before;
    FData->UpdateRollenlist(c.gebied, list, c.allEqual, c.aanvrager, false, c.houder, c.rol);
    EXPECT_EQ(list, c.expected);
  }
}

TEST_F(PersoonLibTest, InsertAndDeleteRolOfTheCurrentProductType) {
  FParent->SetCurrentProduktTypeID(3);
  QStringList list = {"1=1", "3=1", "3=0"};
  // Without 'all equal' the deletion concerns the current product type 3: 3=1 goes, and 1=1 stays
  // although it is the same role.
  FData->DeleteRol(1, false, list);
  EXPECT_EQ(list, QStringList({"1=1", "3=0"}));
  FData->InsertRol(0, true, list);
  // The 3=0 that was already there does not appear twice: it is taken out and written again in its
  // place in the full series.
  EXPECT_EQ(list, QStringList{"1=1"} + AllEqual(0));
  FData->DeleteRol(0, true, list);
  EXPECT_EQ(list, QStringList{"1=1"});
  // The current product type is modDataParent's, whichever instance is asked.
  FData->SetCurrentProduktTypeID(9);
  FData->InsertRol(2, false, list);
  EXPECT_EQ(list, QStringList({"1=1", "3=2"}));
}

TEST_F(PersoonLibTest, RoleListIsReadAndWrittenAsRolesOfThePerson) {
  AddRol(FPersoon, FSubject, 1, 3, QStringLiteral("cast('01-Feb-2020' as date)"));
  // The fourth argument decides whether the replaced roles go to the history. Role 3 is closed
  // there with today's date, and the new roles start today instead of taking over its start in
  // 2020.
  FData->SchrijfVergunningRelatieLijst(FPersoon, FSubject, {"1=4", "3=0"}, true);
  EXPECT_EQ(Rows(QStringLiteral("select produkttypenr, rolnr, startdd from rolpersoon order by produkttypenr")),
            QStringList({"PRODUKTTYPENR=1|ROLNR=4|STARTDD=15-03-2024", "PRODUKTTYPENR=3|ROLNR=0|STARTDD=15-03-2024"}));
  EXPECT_EQ(Rows(QStringLiteral("select rolnr, einddd from ges_rolpersoon")), QStringList({"ROLNR=3|EINDDD=15-03-2024"}));
  // The old entry shows that reading replaces the list instead of adding to it. The sort is needed
  // because the roles may come back in any order.
  QStringList list = {"stale"};
  FData->LeesVergunningRelatieLijst(FPersoon, FSubject, list);
  list.sort();
  EXPECT_EQ(list, QStringList({"1=4", "3=0"}));

  FData->SchrijfVergunningRelatieLijst(FPersoon, FSubject, {"1=3"}, false);
  // Written without history: the 1=4 and 3=0 replaced here leave no trace, so the count is still
  // the one row from before.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from ges_rolpersoon")), 1);
  EXPECT_THROW(FData->SchrijfVergunningRelatieLijst(FPersoon, FSubject, {"1=x"}, false), EConvertError);
}

TEST_F(PersoonLibTest, InvolvementDatesSpanCurrentAndHistoricRoles) {
  const int bedrijf = AddBedrijf(FSubject);
  Exec(QStringLiteral("insert into ges_bedrijf (ges_bedrijfid, bedrijfnr) values (300, %1)").arg(bedrijf));
  AddRol(FPersoon, FSubject, 1, 3, QStringLiteral("cast('01-Feb-2020' as date)"));
  Exec(QStringLiteral("insert into ges_rolpersoon (persoonnr, bedrijfnr, produkttypenr, rolnr, startdd, einddd) "
                      "values (%1, %2, 1, 4, cast('01-Jan-2018' as date), cast('01-Jan-2019' as date))")
           .arg(FPersoon)
           .arg(bedrijf));
  // This role hangs on snapshot 300 and names no bedrijfnr, so it can only be found by way of the
  // company of that snapshot. It has the earliest start and decides the outcome below.
  Exec(QStringLiteral("insert into ges_rolpersoon (persoonnr, ges_bedrijfnr, produkttypenr, rolnr, startdd) "
                      "values (%1, 300, 1, 4, cast('01-Jun-2017' as date))")
           .arg(FPersoon));
  // Someone else's and another company's roles do not count.
  Exec(QStringLiteral("insert into ges_rolpersoon (persoonnr, bedrijfnr, rolnr, startdd) values (%1, %2, 4, cast('01-Jan-2000' "
                      "as date))")
           .arg(FGemachtigde)
           .arg(bedrijf));
  Exec(QStringLiteral("insert into ges_rolpersoon (persoonnr, bedrijfnr, rolnr, startdd) values (%1, 9999, 4, cast('01-Jan-2000' "
                      "as date))")
           .arg(FPersoon));

  // -1 is neither a date from the data nor the 0 that stands for none, so a parameter the call
  // fails to fill is noticed.
  TDateTime start = -1;
  TDateTime eind = -1;
  EXPECT_TRUE(FData->GetBetrokkeneData(FSubject, FPersoon, start, eind));
  EXPECT_EQ(start, EncodeDate(2017, 6, 1));
  EXPECT_EQ(eind, 0);  // the current role is open

  Exec(QStringLiteral("delete from rolpersoon"));
  // With the current role and the snapshot role gone, the role from 2018 to 2019 is left. It is
  // closed, so the end date is now filled as well.
  Exec(QStringLiteral("delete from ges_rolpersoon where ges_bedrijfnr = 300"));
  EXPECT_TRUE(FData->GetBetrokkeneData(FSubject, FPersoon, start, eind));
  EXPECT_EQ(start, EncodeDate(2018, 1, 1));
  EXPECT_EQ(eind, EncodeDate(2019, 1, 1));

  // A person subject's history is found by its sub-person.
  const int persoonSubject = AddSubject(QStringLiteral("Jan"));
  Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr) values (77, %1)").arg(persoonSubject));
  Exec(QStringLiteral("insert into ges_rolpersoon (persoonnr, subpersoonnr, rolnr, startdd, einddd) values (%1, 77, 2, "
                      "cast('01-Jan-2021' as date), cast('01-Jan-2022' as date))")
           .arg(FPersoon));
  EXPECT_TRUE(FData->GetBetrokkeneData(persoonSubject, FPersoon, start, eind));
  EXPECT_EQ(start, EncodeDate(2021, 1, 1));
  EXPECT_EQ(eind, EncodeDate(2022, 1, 1));
  // No role at all still returns true. The dates become 0, and so do not keep the 2021 and 2022 of
  // the call before.
  EXPECT_TRUE(FData->GetBetrokkeneData(persoonSubject, FGemachtigde, start, eind));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(eind, 0);
}
