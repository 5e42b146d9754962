// Persons: roles, role history, names, folders, look-ups by BSN, addresses
// from the register, residence titles and the merge of duplicates.
#include "DataTestFixture.h"

#include "QvIntlist.h"
#include "dmHistory.h"
#include "uZavDatabase.h"

// Checks how the data layer handles persons: roles, display names, folders, look-ups, register
// addresses, residence titles, hiding and merging. Each test builds its rows with fixture helpers
// and plain SQL, then compares returned values or row counts. Some tests also involve state
// outside the tables: the product type held by FParent and FData, the global modHistory, and the
// query slots of ZavDatabase. Several look-ups report a miss as -1 or an empty string, so callers
// have to tell those apart from real results.
TEST_F(DataTest, HeeftPersoonRolReadsTheProductTypeOfModDataParent) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int persoon = AddPersoon(QStringLiteral("Dijk"));
  FData->AddRolPersoon(3, persoon, 5, subject, EncodeDate(2024, 1, 2));
  // The arguments are role, person, product type, subject and start date. A start date of 0 is
  // stored as null rather than as a real day.
  FData->AddRolPersoon(4, persoon, 1, subject, 0);
  EXPECT_EQ(Text(QStringLiteral("select cast(startdd as date) from rolpersoon where rolnr = 3")), QStringLiteral("02-01-2024"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where rolnr = 4 and startdd is null")), 1);

  FParent->SetCurrentProduktTypeID(5);
  // The two modules deliberately disagree. Role 3 exists under type 5 and role 4 under type 1;
  // FData finds role 3 and not role 4, so the 5 held by FParent decides and its own 1 is ignored.
  FData->SetCurrentProduktTypeID(1);
  EXPECT_TRUE(FData->HeeftPersoonRol(persoon, subject, 3));
  EXPECT_FALSE(FData->HeeftPersoonRol(persoon, subject, 4));
  // Changing the type in FParent alone is enough to make role 4 visible through FData.
  FParent->SetCurrentProduktTypeID(1);
  EXPECT_TRUE(FData->HeeftPersoonRol(persoon, subject, 4));
}

TEST_F(DataTest, PersonNames) {
  const int vanDijk = AddPersoon(QStringLiteral("Dijk"), QStringLiteral("Jan"));
  Exec(QStringLiteral("update persoon set tussenvoegsel = 'van', geboortedatum = '1970-03-05', geboorteplaats = "
                      "'''s-Hertogenbosch' where persoonid = %1")
           .arg(vanDijk));
  const int zonderVoornaam = AddPersoon(QStringLiteral("Dijk"));
  Exec(QStringLiteral("update persoon set tussenvoegsel = 'van' where persoonid = %1").arg(zonderVoornaam));
  const int zonderTussenvoegsel = AddPersoon(QStringLiteral("Dijk"), QStringLiteral("Jan"));
  const int bv = AddPersoon(QStringLiteral("Achter"));
  // For a legal person naam takes precedence, so "Achter" does not show up in the expected texts.
  // The birth columns hold the founding date and place and are worded as "opgericht" and
  // "gevestigd te".
  Exec(QStringLiteral("update persoon set isrechtspersoon = 1, naam = 'Horeca BV', geboortedatum = '2001-12-24', "
                      "geboorteplaats = 'Utrecht' where persoonid = %1")
           .arg(bv));
  // This legal person gets no naam, so its display name falls back to the text passed to
  // AddPersoon.
  const int bvZonderNaam = AddPersoon(QStringLiteral("Stichting X"));
  Exec(QStringLiteral("update persoon set isrechtspersoon = 1 where persoonid = %1").arg(bvZonderNaam));

  struct Case {
    int persoon;
    bool geboorte;
    QString naam;
  };
  // A missing first name also drops its comma, as in "van Dijk". With the birth flag on and
  // neither date nor place filled, the words "geboren te " remain, trailing space included. For
  // the unknown id 9999 the default text comes back as it is, even with the flag on.
  for (const Case& c : {Case{vanDijk, false, QStringLiteral("van Dijk, Jan")},
                        Case{vanDijk, true, QStringLiteral("van Dijk, Jan, geboren 5 mrt 1970 te 's-Hertogenbosch")},
                        Case{zonderVoornaam, false, QStringLiteral("van Dijk")},
                        Case{zonderTussenvoegsel, false, QStringLiteral("Dijk, Jan")},
                        Case{zonderTussenvoegsel, true, QStringLiteral("Dijk, Jan, geboren te ")},
                        Case{bv, false, QStringLiteral("Horeca BV")},
                        Case{bv, true, QStringLiteral("Horeca BV, opgericht 24 dec 2001, gevestigd te Utrecht")},
                        Case{bvZonderNaam, false, QStringLiteral("Stichting X")},
                        Case{9999, true, QStringLiteral("standaard")}}) {
    // The expected name labels each round, so a failure shows which case it belongs to.
    SCOPED_TRACE(c.naam.toStdString());
    EXPECT_EQ(FParent->GetPersoonNaam(c.persoon, QStringLiteral("standaard"), c.geboorte), c.naam);
  }

  const int subject = AddSubject(QStringLiteral("Cafe"));
  FParent->AddRolPersoon(0, vanDijk, 1, subject, 0);
  FParent->AddRolPersoon(3, vanDijk, 5, subject, 0);
  FParent->AddRolPersoon(3, bv, 1, subject, 0);
  TStringObjectList betrokkenen;
  betrokkenen.Add(QStringLiteral("al"));
  FParent->GetBetrokkenen(subject, betrokkenen);
  ASSERT_EQ(betrokkenen.Count(), 3);
  EXPECT_NE(betrokkenen.IndexOf(QStringLiteral("van Dijk, Jan")), -1);
  // The object beside each name is the person id. The position is looked up by text first, so the
  // test does not depend on the order of the list.
  EXPECT_EQ(betrokkenen.ObjectInt(betrokkenen.IndexOf(QStringLiteral("Horeca BV"))), bv);
}

TEST_F(DataTest, PersonFoldersAndLookUpByName) {
  SetSetting(QStringLiteral("doelbestanden"), QStringLiteral("/srv/docs"));
  // The group folder matches the id divided by 1000, rounded down, plus 1: 999 gives pp1, while
  // 1000 and 1234 give pp2.
  EXPECT_EQ(FParent->GetPersoonMap(1, 999), QStringLiteral("/srv/docs/pp1/p999/"));
  EXPECT_EQ(FParent->GetPersoonMap(1, 1000), QStringLiteral("/srv/docs/pp2/p1000/"));
  EXPECT_EQ(FParent->GetPersoonMap(1, 1234), QStringLiteral("/srv/docs/pp2/p1234/"));

  const int eerste = AddPersoon(QStringLiteral("D'Hondt"), QStringLiteral("Jan"));
  const int tweede = AddPersoon(QStringLiteral("D'Hondt"), QStringLiteral("Jan"));
  // Without a where clause this gives both persons the same birth date and place, so they match
  // the look-up equally well.
  Exec(QStringLiteral("update persoon set geboortedatum = '1980-01-02', geboorteplaats = '''s-Hertogenbosch'"));
  // This secures the meaning of the next check: of two equal matches, the one with the lower id is
  // returned.
  EXPECT_LT(eerste, tweede);
  EXPECT_EQ(FParent->GetPersoonByNaam(QStringLiteral("Jan"), QStringLiteral("D'Hondt"), QStringLiteral("'s-Hertogenbosch"),
                                      EncodeDate(1980, 1, 2)),
            eerste);
  // The first name is compared with regard to case.
  EXPECT_EQ(FParent->GetPersoonByNaam(QStringLiteral("jan"), QStringLiteral("D'Hondt"), QStringLiteral("'s-Hertogenbosch"),
                                      EncodeDate(1980, 1, 2)),
            -1);
  // A date of 0 does not mean "any date": the persons found above no longer match.
  EXPECT_EQ(FParent->GetPersoonByNaam(QStringLiteral("Jan"), QStringLiteral("D'Hondt"), QStringLiteral("'s-Hertogenbosch"), 0),
            -1);
}

TEST_F(DataTest, LookUpsByBsnWithAndWithoutLeadingZero) {
  const int p8 = AddPersoon(QStringLiteral("Acht"), QString(), QStringLiteral("12345678"));
  // The two numbers differ just in the leading zero, which the look-ups by BSN for persons treat
  // as the same number.
  const int p9 = AddPersoon(QStringLiteral("Negen"), QString(), QStringLiteral("012345678"));
  const int s1 = AddSubject(QStringLiteral("Sub"));
  Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr, bsnummer) values (31, %1, '12345678')").arg(s1));
  Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr, bsnummer) values (32, %1, '111222333')").arg(s1));

  // Several matches are reported as their negated number. Either spelling finds both p8 and p9,
  // hence -2, and the third person added below makes it -3. Since -1 means no match, a caller must
  // treat each negative result as "no single id".
  EXPECT_EQ(FParent->GetIdFromBSN(QStringLiteral("12345678"), QStringLiteral("Persoon")), -2);
  EXPECT_EQ(FParent->GetIdFromBSN(QStringLiteral("012345678"), QStringLiteral("Persoon")), -2);
  TIntegerList ids;
  FParent->GetIdsFromBSN(QStringLiteral("12345678"), QStringLiteral("Persoon"), ids);
  EXPECT_EQ(ids.Count(), 2);
  EXPECT_NE(ids.IndexOf(p8), -1);
  EXPECT_NE(ids.IndexOf(p9), -1);
  AddPersoon(QStringLiteral("Derde"), QString(), QStringLiteral("12345678"));
  EXPECT_EQ(FParent->GetIdFromBSN(QStringLiteral("12345678"), QStringLiteral("Persoon")), -3);

  // The tolerance works for sub-persons as well: the nine-digit form finds row 31, which was
  // stored with eight digits.
  EXPECT_EQ(FParent->GetIdFromBSN(QStringLiteral("012345678"), QStringLiteral("SubPersoon")), 31);
  EXPECT_EQ(FParent->GetIdFromBSN(QStringLiteral("111222333"), QStringLiteral("SubPersoon")), 32);
  EXPECT_EQ(FParent->GetIdFromBSN(QStringLiteral("999999999"), QStringLiteral("SubPersoon")), -1);
  // A quote in the input must be handled as data; the result is an ordinary miss, not an SQL
  // error.
  EXPECT_EQ(FParent->GetIdFromBSN(QStringLiteral("1'2"), QStringLiteral("SubPersoon")), -1);
  // Only "Persoon" itself searches SofiNummer; persons have no BSNummer.
  EXPECT_THROW(FParent->GetIdFromBSN(QStringLiteral("12345678"), QStringLiteral("persoon")), EDatabaseError);

  EXPECT_EQ(FParent->GetBsnByPersoonID(p9), QStringLiteral("012345678"));
  EXPECT_EQ(FParent->GetBsnByPersoonID(9999), QString());
  EXPECT_EQ(FParent->GetBsnBySubPersoonID(32), QStringLiteral("111222333"));
  // The second argument of GetSubjectIDByBsn is an output. It receives the id of the sub-person,
  // and a miss overwrites it with -1, so the 32 of the earlier call does not linger.
  int subPersoon = 0;
  EXPECT_EQ(FParent->GetSubjectIDByBsn(QStringLiteral("111222333"), subPersoon), s1);
  EXPECT_EQ(subPersoon, 32);
  EXPECT_EQ(FParent->GetSubjectIDByBsn(QStringLiteral("012345678"), subPersoon), -1);  // exact only
  EXPECT_EQ(subPersoon, -1);
  EXPECT_EQ(FParent->GetSubpersoonIDByBsn(QStringLiteral("12345678")), 31);
  EXPECT_EQ(FParent->GetSubpersoonIDByBsn(QStringLiteral("'s")), -1);
  EXPECT_EQ(FParent->GetSubjectIDFromSubPersoonID(31), s1);
  EXPECT_EQ(FParent->GetSubjectIDFromSubPersoonID(33), -1);
  EXPECT_EQ(FParent->GetSubPersoonIDFromSubjectID(9999), -1);
}

TEST_F(DataTest, SubjectsOfPersonsAsOpenDatasets) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  Exec(QStringLiteral("update subject set straat = 'Markt 1' where subjectid = %1").arg(subject));
  AddProces(subject, 1);
  AddProces(subject, 5);
  // This subject has no process. The person holds a role there, yet GetSubjectenBijPersoon leaves
  // it out.
  const int zonderProces = AddSubject(QStringLiteral("Leeg"));
  const int persoon = AddPersoon(QStringLiteral("Dijk"));
  FParent->AddRolPersoon(0, persoon, 1, subject, 0);
  FParent->AddRolPersoon(2, persoon, 5, subject, 0);
  FParent->AddRolPersoon(0, persoon, 1, zonderProces, 0);
  // The same subject is found through its sub-person, so that look-up does not require a process.
  Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr) values (5, %1)").arg(zonderProces));
  {
    TDataSetPtr q = FParent->GetSubjectenBijPersoon(persoon);
    // One row is expected although "Cafe" has two processes and the person has two roles there:
    // the joins must not multiply the subject.
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(FieldText(*q, QStringLiteral("Subjectnaam")), QStringLiteral("Cafe"));
    EXPECT_EQ(FieldText(*q, QStringLiteral("Straat")), QStringLiteral("Markt 1"));
    // Both pointers live until the end of the inner block. The slots are checked after it, because
    // an open dataset still occupies its slot.
    TDataSetPtr s = FParent->GetSubjectBijSubPersoon(5);
    ASSERT_EQ(s->RecordCount(), 1);
    EXPECT_EQ(FieldIntDef(*s, QStringLiteral("Subjectid"), 0), zonderProces);
    // The temporary pointer is destroyed at the end of this statement, so this dataset gives its
    // slot back at once.
    EXPECT_EQ(FParent->GetSubjectBijSubPersoon(6)->RecordCount(), 0);
  }
  // The datasets gave their query slots back.
  for (int slot = 1; slot <= TFbBaseDatabase::MaxOpenQueries; ++slot) EXPECT_FALSE(ZavDatabase->PoolSlot(slot).InUse());
}

TEST_F(DataTest, SubPersonKindsAndBibob) {
  Exec(QStringLiteral("insert into subpersoonsoort (subpersoonsoortid, beschrijving) values (2, 'Overlastgever')"));
  Exec(QStringLiteral("insert into subpersoonsoort (subpersoonsoortid, beschrijving) values (3, 'Exploitant d''Or')"));
  Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr, subpersoonsoortnr) values (5, 1, 3)"));
  EXPECT_EQ(FParent->GetSubpersoonsoort(2), QStringLiteral("Overlastgever"));
  EXPECT_EQ(FParent->GetSubpersoonsoort(9), QString());
  EXPECT_EQ(FParent->GetSubpersoonsoortFromSubp(5), QStringLiteral("Exploitant d'Or"));
  EXPECT_EQ(FParent->GetSubpersoonsoortID(QStringLiteral("EXPLOITANT D'OR")), 3);
  EXPECT_EQ(FParent->GetSubpersoonsoortID(QStringLiteral("geen")), -1);
  TStringObjectList list;
  FParent->GetSubpersoonsoortList(list, true);
  // The kinds are ordered by description and not by id: "Exploitant d'Or" has id 3 and comes
  // before "Overlastgever" with id 2.
  EXPECT_EQ(list.Texts(), (QStringList{QString(), QStringLiteral("Exploitant d'Or"), QStringLiteral("Overlastgever")}));
  // The blank entry carries -1 here, whereas the area and district lists use 0 for theirs.
  EXPECT_EQ(list.ObjectInt(0), -1);
  EXPECT_EQ(list.ObjectInt(2), 2);
  FParent->GetSubpersoonsoortList(list, false);
  // The list is refilled, not extended: 2 entries instead of 5.
  EXPECT_EQ(list.Count(), 2);

  const int persoon = AddPersoon(QStringLiteral("Dijk"));
  // A row in bibobpers is not enough by itself, because an indication of 0 counts as none. The
  // second row, with 2, turns the answer to true although the row with 0 is still there.
  Exec(QStringLiteral("insert into bibobpers (bibobpersid, persoonnr, bibobindicatie) values (1, %1, 0)").arg(persoon));
  EXPECT_FALSE(FParent->PersoonHeeftBibobIndicatie(persoon));
  Exec(QStringLiteral("insert into bibobpers (bibobpersid, persoonnr, bibobindicatie) values (2, %1, 2)").arg(persoon));
  EXPECT_TRUE(FParent->PersoonHeeftBibobIndicatie(persoon));
}

TEST_F(DataTest, AddressesFromTheRegister) {
  // The letter follows the house number after a space, and the postcode is split into digits and
  // letters: 1234AB becomes "1234 AB".
  Exec(QStringLiteral("insert into brs_adres_object (adrs_id, str_naam_offi, hsnr, hslt, post_cd, woonplaats) values "
                      "(10, 'Kerkstraat', 40, 'A', '1234AB', 'Dorp')"));
  // With a null postcode the comma is followed directly by the town. The two additions come after
  // the number in the order hsnr_aand, hsnr_toev: "2 bij II".
  Exec(QStringLiteral("insert into brs_adres_object (adrs_id, str_naam_offi, hsnr, hsnr_aand, hsnr_toev, post_cd, "
                      "woonplaats) values (11, '''s-Gravenweg', 2, 'bij', 'II', NULL, '''s-Hertogenbosch')"));
  EXPECT_EQ(FParent->GetAdresFromBrsOstv(10), QStringLiteral("Kerkstraat 40 A, 1234 AB Dorp"));
  EXPECT_EQ(FParent->GetAdresFromBrsOstv(11), QStringLiteral("'s-Gravenweg 2 bij II, 's-Hertogenbosch"));
  EXPECT_EQ(FParent->GetAdresFromBrsOstv(12), QStringLiteral("adres niet gevonden"));

  Exec(QStringLiteral("insert into subpersoonopadres (subpersoonnr, adresnr) values (5, 10)"));
  // Address 12 has no row in the register. It still gets an entry, with the fixed "adres niet
  // gevonden" text and its own id as object, so the link is not lost from the list.
  Exec(QStringLiteral("insert into subpersoonopadres (subpersoonnr, adresnr) values (5, 12)"));
  TStringObjectList list;
  // This entry must be gone afterwards; keeping it would make the count 3.
  list.Add(QStringLiteral("oud"));
  FParent->GetAangetroffenOpAdressen(5, list);
  ASSERT_EQ(list.Count(), 2);
  // Entries are found by address id, so the test does not fix their order.
  EXPECT_EQ(list.Strings(list.IndexOfObject(10)), QStringLiteral("Kerkstraat 40 A, 1234 AB Dorp"));
  EXPECT_EQ(list.Strings(list.IndexOfObject(12)), QStringLiteral("adres niet gevonden"));
}

TEST_F(DataTest, ResidenceTitles) {
  EXPECT_EQ(FParent->GetVerblijfstitel(0), QStringLiteral("Onbekend"));
  EXPECT_EQ(FParent->GetVerblijfstitel(41), QStringLiteral("Rechtmatig verblijf Vw 2000 art. 8, onder e, is beëindigd"));
  EXPECT_EQ(FParent->GetVerblijfstitel(98), QStringLiteral("geen verblijfstitel (meer)"));
  // None of these codes has a title. 97 and 99 lie on either side of the valid 98, which shows
  // that 98 stands alone and is not part of a range.
  for (int code : {1, 8, 44, 90, 97, 99}) {
    try {
      FParent->GetVerblijfstitel(code);
      // This is reached when nothing was thrown. It records the failure without leaving the loop,
      // so the remaining codes are still tried.
      ADD_FAILURE() << "no error for " << code;
    } catch (const Exception& e) {
      // The whole message is compared, including the prefix and the number, so rewording it breaks
      // this test.
      EXPECT_EQ(e.Message(),
                QStringLiteral("TmodStUFbgKoppeling.GetVerblijfstitel: %1 is geen geldig verblijfstitelnummer").arg(code));
    }
  }
}

TEST_F(DataTest, HidePersoonRecordsTheRolesAsHistoryFirst) {
  TmodHistory history;
  // The global points at a local object, so it has to be set before the first HidePersoon and
  // cleared before the test returns.
  modHistory = &history;
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int bedrijf = AddBedrijf(subject);
  const int persoon = AddPersoon(QStringLiteral("Dijk"));
  const int ander = AddPersoon(QStringLiteral("Ander"));
  FParent->AddRolPersoon(0, persoon, 1, subject, EncodeDate(2020, 5, 1));
  FParent->AddRolPersoon(3, persoon, 5, subject, 0);
  FParent->AddRolPersoon(3, ander, 1, subject, 0);

  // The true flag asks for history. Both roles of the person on this subject go, although they
  // belong to product types 1 and 5, while the role of the other person stays.
  FParent->HidePersoon(persoon, subject, true);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where persoonnr = %1").arg(persoon)), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where persoonnr = %1").arg(ander)), 1);
  // Each removed role leaves one history row, hence 2. Such a row names the company of the subject
  // and has an end date, and its ges_bedrijfnr and subpersoonnr stay null.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from ges_rolpersoon where persoonnr = %1 and bedrijfnr = %2 and "
                                 "ges_bedrijfnr is null and subpersoonnr is null and einddd is not null")
                      .arg(persoon)
                      .arg(bedrijf)),
            2);
  // The start date moves along with the role. Role 0 occurs once in the history at this point, so
  // the query reads a single row.
  EXPECT_EQ(Text(QStringLiteral("select cast(startdd as date) from ges_rolpersoon where rolnr = 0")),
            QStringLiteral("01-05-2020"));

  // With false the role is deleted and no history row is written.
  FParent->HidePersoon(ander, subject, false);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from ges_rolpersoon where persoonnr = %1").arg(ander)), 0);

  FParent->AddRolPersoon(1, persoon, 1, subject, 0);
  FParent->AddRolPersoon(1, ander, 1, subject, 0);
  FParent->HidePersonen(subject);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon")), 0);
  // HidePersonen records both persons: the 2 rows from the first call plus 2 new ones make 4.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from ges_rolpersoon")), 4);
  // The history object is destroyed when the test ends; without this reset the global would keep
  // pointing at it.
  modHistory = nullptr;
}

namespace {

// Rows that refer to a person.
void AddPersonRows(int persoon, int key) {
  apptest::Exec(QStringLiteral("insert into kind (kindid, persoonnr) values (%1, %2)").arg(key).arg(persoon));
  apptest::Exec(QStringLiteral("insert into shv_persoon (sh_persoonnr, persoonnr) values (1, %1)").arg(persoon));
  apptest::Exec(
      QStringLiteral("insert into documentp (documentpid, persoonnr) values (%1, %2)").arg(key).arg(persoon));
  apptest::Exec(
      QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (%1, 1, 1, 3)").arg(persoon));
  apptest::Exec(QStringLiteral("insert into ges_rolpersoon (persoonnr, ges_bedrijfnr, rolnr) values (%1, 1, 3)")
                            .arg(persoon));
  apptest::Exec(QStringLiteral("insert into bibobpers (bibobpersid, persoonnr, bibobindicatie) values (%1, %2, 1)")
                            .arg(key)
                            .arg(persoon));
}

// Sums the person's own row, the rows in the six tables filled above, and the persons that refer
// to this one. After AddPersonRows that is 1 + 6 + 0 = 7. A person pointing here through both
// volmachtnr and rechtspersoonnr counts once, because one query covers both columns. A sum of 0
// therefore means that none of these tables mentions the id any longer.
int RowsOf(int persoon) {
  int rows = 0;
  for (const char* sql : {"select count(*) from persoon where persoonid = %1", "select count(*) from kind where persoonnr = %1",
                          "select count(*) from shv_persoon where persoonnr = %1",
                          "select count(*) from documentp where persoonnr = %1",
                          "select count(*) from rolpersoon where persoonnr = %1",
                          "select count(*) from ges_rolpersoon where persoonnr = %1",
                          "select count(*) from bibobpers where persoonnr = %1",
                          "select count(*) from persoon where volmachtnr = %1 or rechtspersoonnr = %1"})
    rows += apptest::Count(QString::fromLatin1(sql).arg(persoon));
  return rows;
}

}  // namespace

TEST_F(DataTest, VeegDubbelPersoonLeavesNothingPointingAtTheDuplicate) {
  const int hoofd = AddPersoon(QStringLiteral("Dijk"));
  const int dubbel = AddPersoon(QStringLiteral("Dijk"));
  const int gemachtigde = AddPersoon(QStringLiteral("Gemachtigde"));
  AddPersonRows(hoofd, 1);
  AddPersonRows(dubbel, 2);
  // A third person refers to the duplicate in both columns, because such references sit in persoon
  // itself and not in a separate table. They must end up at the person that is kept.
  Exec(QStringLiteral("update persoon set volmachtnr = %1, rechtspersoonnr = %1 where persoonid = %2")
           .arg(dubbel)
           .arg(gemachtigde));

  // The person to keep comes first and the duplicate second; swapping them would remove the wrong
  // one. Before this call the duplicate accounts for 1 + 6 + 1 = 8 rows.
  FParent->VeegDubbelPersoon(hoofd, dubbel);
  EXPECT_EQ(RowsOf(dubbel), 0);
  // Documents, roles, snapshot roles and Bibob indications moved; children
  // and shadow values of the duplicate went.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from documentp where persoonnr = %1").arg(hoofd)), 2);
  // The two roles now agree in person, subject, product type and role number. Both rows remain;
  // the merge does not fold them into one.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where persoonnr = %1").arg(hoofd)), 2);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from ges_rolpersoon where persoonnr = %1").arg(hoofd)), 2);
  EXPECT_TRUE(FParent->PersoonHeeftBibobIndicatie(hoofd));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from bibobpers where persoonnr = %1").arg(hoofd)), 2);
  // One child is left, the one the kept person already had. A moved child would make it 2.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from kind where persoonnr = %1").arg(hoofd)), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from shv_persoon where persoonnr = %1").arg(hoofd)), 1);
  EXPECT_EQ(Int(QStringLiteral("select volmachtnr from persoon where persoonid = %1").arg(gemachtigde)), hoofd);
  EXPECT_EQ(Int(QStringLiteral("select rechtspersoonnr from persoon where persoonid = %1").arg(gemachtigde)), hoofd);
}

TEST_F(DataTest, VeegDubbelPersoonOfAPersonWithItselfChangesNothing) {
  const int persoon = AddPersoon(QStringLiteral("Dijk"));
  AddPersonRows(persoon, 1);
  const int rows = RowsOf(persoon);
  // A merge removes the duplicate's own row, children and shadow values. With the same id on both
  // sides those would be the rows to keep, so the call must leave all 7 in place.
  FParent->VeegDubbelPersoon(persoon, persoon);
  EXPECT_EQ(RowsOf(persoon), rows);
}
