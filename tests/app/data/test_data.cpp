// The screens' reference look-ups of TmodData, the place-name cache, the
// property-owner description and the derivation of business forms.
#include "DataTestFixture.h"

#include "uZavAssert.h"
#include "uZavDatabase.h"

TEST_F(DataTest, TmodDataStartsWithItsDefaults) {
  EXPECT_TRUE(FData->DefaultBedrijfUitgeklapt());
  EXPECT_EQ(FData->LastSelectedDirectory(), QString());
  FData->SetGebruikernummer(4);
  EXPECT_EQ(FParent->Gebruikernummer(), 0);  // each instance keeps its own state
}

// Of the two users, type 1 comes out as administrator and type 2 as view-only, with his inkijkspec
// handed back.
TEST_F(DataTest, UsersByNameAndType) {
  AddUser(5, QStringLiteral("Jan D'Hondt"), QStringLiteral("jan"), 1);
  AddUser(6, QStringLiteral("Annie"), QStringLiteral("annie"), 2);
  Exec(QStringLiteral("update gebruiker set inkijkspec = 'alleen horeca' where gebruikerid = 6"));
  EXPECT_EQ(FData->GetGebruikerIDByNaam(QStringLiteral("JAN D'HONDT")), 5);
  EXPECT_EQ(FData->GetGebruikerIDByNaam(QStringLiteral("jan d'hondt")), 5);
  EXPECT_EQ(FData->GetGebruikerIDByNaam(QStringLiteral("niemand")), 0);

  TStringObjectList names;
  // A leftover entry, to see that the call empties the list before filling it. Beheerder is not
  // added here: he is in the database from the start.
  names.Add(QStringLiteral("oud"));
  FData->GetGebruikersList(names);
  EXPECT_EQ(names.Texts(), (QStringList{QStringLiteral("Annie"), QStringLiteral("Beheerder"), QStringLiteral("Jan D'Hondt")}));

  // Starts as the opposite of what is expected for user 5, so a call that leaves it untouched
  // fails the check.
  bool inkijk = true;
  QString spec = QStringLiteral("x");
  EXPECT_TRUE(FData->IsAdmin(5, inkijk, spec));
  EXPECT_FALSE(inkijk);
  EXPECT_FALSE(FData->IsAdmin(6, inkijk, spec));
  EXPECT_TRUE(inkijk);
  EXPECT_EQ(spec, QStringLiteral("alleen horeca"));
  // A user the database does not know has no right: he sees at most.
  EXPECT_FALSE(FData->IsAdmin(99, inkijk, spec));
  EXPECT_TRUE(inkijk);
  EXPECT_EQ(spec, QString());
}

TEST_F(DataTest, ApvModuleByNameIsCreatedWhenMissing) {
  const int id = FData->GetModuleIDFromAPVNaam(QStringLiteral("Standplaats 's-Avonds"));
  EXPECT_EQ(FData->GetModuleIDFromAPVNaam(QStringLiteral("STANDPLAATS 'S-AVONDS")), id);
  EXPECT_EQ(FData->GetAPVVergunning(id), QStringLiteral("Standplaats 's-Avonds"));
  EXPECT_THROW(FData->GetModuleIDFromAPVNaam(QString()), EAssertionFailed);
  // Still one row: the look-up in capitals found the first module, and the refused empty name
  // added none.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from apvmodule")), 1);
}

TEST_F(DataTest, BusinessReferenceLists) {
  for (int id : {1, 2, 12, 13})
    Exec(QStringLiteral("insert into rechtsvorm (rechtsvormid, beschrijving) values (%1, 'R%1')").arg(id));
  Exec(QStringLiteral("insert into ondernemingsvorm (ondernemingsvormid, beschrijving) values (2, 'Slijterij')"));
  // Inserted after number 2, so the expected order cannot come from the order of insertion.
  Exec(QStringLiteral("insert into ondernemingsvorm (ondernemingsvormid, beschrijving) values (1, 'Horeca')"));
  Exec(QStringLiteral("insert into ondernemingstype (ondernemingstypeid, beschrijving) values (5, 'Hotel')"));
  TStringObjectList list;
  FData->GetRechtsVormList(list);
  // Form 12 is left out. R2 before R13 shows that the order is not that of the texts, which would
  // put R13 second.
  EXPECT_EQ(list.Texts(), (QStringList{QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R13")}));
  EXPECT_EQ(list.IndexOfObject(12), -1);
  FData->GetOndernemingsVormList(list);
  EXPECT_EQ(list.Texts(), (QStringList{QStringLiteral("Horeca"), QStringLiteral("Slijterij")}));
  EXPECT_EQ(list.ObjectInt(1), 2);
  FData->GetOndernemingsTypeList(list);
  EXPECT_EQ(list.Texts(), QStringList{QStringLiteral("Hotel")});
  EXPECT_EQ(FData->GetOndernemingsType(QStringLiteral("HOTEL")), 5);
  EXPECT_EQ(FData->GetOndernemingsType(QStringLiteral("Motel")), 4);
}

TEST_F(DataTest, IdsByOtherKeys) {
  // The two numbers differ, so the crossed look-ups below give -1 and prove that each call reads
  // its own column.
  Exec(QStringLiteral("insert into overtreding (overtredingid, lobestuursdwangnr, lodwangsomnr) values (3, 7, 8)"));
  EXPECT_EQ(FData->GetOvertredingIDFromLobID(7), 3);
  EXPECT_EQ(FData->GetOvertredingIDFromLodID(8), 3);
  EXPECT_EQ(FData->GetOvertredingIDFromLobID(8), -1);
  EXPECT_EQ(FData->GetOvertredingIDFromLodID(7), -1);
  const int persoon = AddPersoon(QStringLiteral("Dijk"));
  Exec(QStringLiteral("update persoon set sxonr = 44 where persoonid = %1").arg(persoon));
  EXPECT_EQ(FData->GetPersoonIdFromSxoNr(44), persoon);
  EXPECT_EQ(FData->GetPersoonIdFromSxoNr(45), -1);

  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int bedrijf = AddBedrijf(subject);
  Exec(QStringLiteral("update subject set subjectsoort = 'Cafe''s', sxolocdsleutel = '123' where subjectid = %1").arg(subject));
  EXPECT_EQ(FData->GetSubjectIDFromBedrijfID(bedrijf), subject);
  EXPECT_EQ(FData->GetSubjectIDFromBedrijfID(9999), -1);
  EXPECT_EQ(FData->GetSubjectSoort(subject), QStringLiteral("Cafe's"));
  EXPECT_EQ(FData->GetSubjectSoort(9999), QString());
  EXPECT_EQ(FData->GetSxoLocdSleutelBySubjectID(subject), 123);
  EXPECT_EQ(FData->GetSxoLocdSleutelBySubjectID(9999), -1);

  // The kind arrives escaped from the case-system coupling.
  Exec(QStringLiteral("insert into subjectsoort (subjectsoortid, beschrijving) values (6, 'Cafe''s')"));
  // The C++ text holds two real apostrophes. Both this doubled form and the plain one below match
  // the stored Cafe's, whatever the case of the letters.
  EXPECT_EQ(FData->GetSubjectSoortNr(QStringLiteral("CAFE''S")), 6);
  EXPECT_EQ(FData->GetSubjectSoortNr(QStringLiteral("cafe's")), 6);
  EXPECT_EQ(FData->GetSubjectSoortNr(QStringLiteral("Restaurant")), 0);
}

// Two companies share number 1234 and differ in branch number. A company with both numbers is
// preferred; if there is none, the number alone decides.
TEST_F(DataTest, CompaniesByKvkNumberFallBackToTheNumberAlone) {
  const int s1 = AddSubject(QStringLiteral("Hoofd"));
  const int b1 = AddBedrijf(s1);
  const int s2 = AddSubject(QStringLiteral("Filiaal"));
  const int b2 = AddBedrijf(s2);
  Exec(QStringLiteral("update bedrijf set kvknummer = '1234', vestigingsnummer = '0001' where bedrijfid = %1").arg(b1));
  Exec(QStringLiteral("update bedrijf set kvknummer = '1234', vestigingsnummer = '0002' where bedrijfid = %1").arg(b2));
  int bedrijf = 0;
  EXPECT_EQ(FData->GetSubjectIDByKvKnummer(QStringLiteral("1234"), QStringLiteral("0002"), bedrijf), s2);
  EXPECT_EQ(bedrijf, b2);
  EXPECT_EQ(FData->GetBedrijfIDByKvKnummer(QStringLiteral("1234"), QStringLiteral("0002")), b2);
  // Branch 0009 does not exist and two companies fit the number alone. Which of them is taken is
  // not laid down, so both pass.
  const int any = FData->GetSubjectIDByKvKnummer(QStringLiteral("1234"), QStringLiteral("0009"), bedrijf);
  EXPECT_TRUE(any == s1 || any == s2);
  EXPECT_NE(FData->GetBedrijfIDByKvKnummer(QStringLiteral("1234"), QStringLiteral("0009")), -1);
  EXPECT_EQ(FData->GetSubjectIDByKvKnummer(QStringLiteral("9'9"), QString(), bedrijf), -1);
  // The output is reset to -1 as well; it still held a company from the calls before.
  EXPECT_EQ(bedrijf, -1);
  EXPECT_EQ(FData->GetBedrijfIDByKvKnummer(QStringLiteral("9999"), QString()), -1);
}

TEST_F(DataTest, PlaceNamesAreReadOnceUntilCleared) {
  // Five persons in all: Dorp twice, one blank, one with a name that needs escaping and, after the
  // loop, one without a place. Two names remain, as the double merges and the blank and missing
  // places are skipped.
  for (const char* plaats : {"Dorp", "  ", "'s-Hertogenbosch", "Dorp"}) {
    const int id = AddPersoon(QStringLiteral("X"));
    Exec(QStringLiteral("update persoon set plaats = '%1' where persoonid = %2").arg(SqlEscape(QString::fromLatin1(plaats))).arg(id));
  }
  AddPersoon(QStringLiteral("Zonder plaats"));
  TStringObjectList list;
  FData->GetPlaatsNamen(list);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_NE(list.IndexOf(QStringLiteral("'s-Hertogenbosch")), -1);
  Exec(QStringLiteral("update persoon set plaats = 'Stad' where plaats = 'Dorp'"));
  FData->GetPlaatsNamen(list);
  // Dorp is still listed although no person has it any more: the names come from the first read
  // until ClearPlaatsNamen drops them.
  EXPECT_NE(list.IndexOf(QStringLiteral("Dorp")), -1);
  FData->ClearPlaatsNamen();
  FData->GetPlaatsNamen(list);
  EXPECT_EQ(list.IndexOf(QStringLiteral("Dorp")), -1);
  EXPECT_NE(list.IndexOf(QStringLiteral("Stad")), -1);
}

TEST_F(DataTest, GetPandeigenaarInfoDescribesTheOwner) {
  QStringList info;
  // Id 0 means that no owner is filled in and gives a sentence; an id without a row, such as 9,
  // gives an empty list.
  FData->GetPandeigenaarInfo(0, info, true);
  EXPECT_EQ(info, QStringList{QStringLiteral("Geen pandeigenaar bekend.")});
  FData->GetPandeigenaarInfo(9, info, true);
  EXPECT_TRUE(info.isEmpty());

  Exec(QStringLiteral("insert into pandeigenaar (pandeigenaarid, naam, emailadres) values (1, 'Vastgoed BV', "
                      "'info@vastgoed.nl')"));
  FData->GetPandeigenaarInfo(1, info, true);
  // The last argument decides whether the name comes first. Missing details give no line, so the
  // e-mail follows directly after the name and a blank line.
  EXPECT_EQ(info, (QStringList{QStringLiteral("Vastgoed BV"), QString(), QStringLiteral("E: info@vastgoed.nl")}));
  FData->GetPandeigenaarInfo(1, info, false);
  EXPECT_EQ(info, QStringList{QStringLiteral("E: info@vastgoed.nl")});

  Exec(QStringLiteral("insert into pandeigenaar (pandeigenaarid, naam, contactpersoon, geslachtcontactpersoon, straat, "
                      "postcode, plaats, telefoonnummer, mobielnummer, faxnummer, website, geboorteplaats, geboorteland, "
                      "geboortedatum) values (2, 'Jansen', 'J. Jansen', 'V', 'Markt 1', '1234ab', 'Dorp', '012', '06', "
                      "'013', 'www.x.nl', NULL, 'Nederland', '1960-02-03')"));
  FData->GetPandeigenaarInfo(2, info, false);
  // Blocks are parted by an empty line. 1234ab becomes 1234 AB, V becomes mevrouw, and without a
  // birthplace the country alone follows te.
  EXPECT_EQ(info, (QStringList{QStringLiteral("Contactpersoon: mevrouw J. Jansen"), QString(), QStringLiteral("Adres:"),
                               QStringLiteral("Markt 1"), QStringLiteral("1234 AB Dorp"), QString(),
                               QStringLiteral("Geboren: 03-02-1960 te Nederland"), QString(), QStringLiteral("T: 012"),
                               QStringLiteral("M: 06"), QStringLiteral("F: 013"), QStringLiteral("W: www.x.nl")}));
  Exec(QStringLiteral("update pandeigenaar set geslachtcontactpersoon = 'X', geboortedatum = NULL, geboorteplaats = "
                      "'Utrecht', geboorteland = NULL where pandeigenaarid = 2"));
  FData->GetPandeigenaarInfo(2, info, false);
  EXPECT_EQ(info.at(0), QStringLiteral("Contactpersoon: de heer of mevrouw J. Jansen"));
  // Entry 6 follows contact, blank, Adres:, street, postcode with place, and blank. With a place
  // but no date the word te is dropped.
  EXPECT_EQ(info.at(6), QStringLiteral("Geboren: Utrecht"));
}

// Sets up every subject first, runs the derivation once, and then checks company and subject.
// Beside the plain cases there are two whose company must stay without a form: one that already
// has a type and one whose kind and kind number disagree.
TEST_F(DataTest, UpdateSubjectVormenDerivesTheBusinessFormFromTheKind) {
  struct Case {
    const char* soort;
    int vorm;
  };
  // 0 stands for no form, as coalesce reads an unset column as 0; hotel is the kind that matches
  // none.
  const Case cases[] = {{"Slijterij", 2},     {"", 1},          {"Grand Café", 1},  {"Lunchroom", 1},
                        {"Ontmoetingscentrum", 3}, {"Sociëteit", 3}, {"Clubgebouw voetbal", 3}, {"hotel", 0}};
  QList<std::pair<int, int>> subjects;
  for (const Case& c : cases) {
    const int subject = AddSubject(QString::fromUtf8(c.soort));
    AddBedrijf(subject);
    Exec(QStringLiteral("update subject set subjectsoort = '%1' where subjectid = %2")
             .arg(QString::fromUtf8(c.soort))
             .arg(subject));
    subjects.append({subject, c.vorm});
  }
  const int metType = AddSubject(QStringLiteral("Al gedaan"));
  AddBedrijf(metType);
  // The type number 7 is already filled in, so this subject is passed over even though Slijterij
  // would give 2.
  Exec(QStringLiteral("update subject set subjectsoort = 'Slijterij', subjecttypenr = 7 where subjectid = %1").arg(metType));
  // Clears the kinds so that id 1 is free for Restaurant. The subject below then says Slijterij in
  // text and Restaurant by number.
  Exec(QStringLiteral("delete from subjectsoort"));
  Exec(QStringLiteral("insert into subjectsoort (subjectsoortid, beschrijving) values (1, 'Restaurant')"));
  const int verkeerd = AddSubject(QStringLiteral("Verkeerd"));
  AddBedrijf(verkeerd);
  Exec(QStringLiteral("update subject set subjectsoort = 'Slijterij', subjectsoortnr = 1, straat = 'Markt 1' where "
                      "subjectid = %1")
           .arg(verkeerd));

  FData->UpdateSubjectVormen();
  for (const auto& [subject, vorm] : subjects) {
    SCOPED_TRACE(subject);
    EXPECT_EQ(Int(QStringLiteral("select coalesce(ondernemingsvormnr, 0) from bedrijf where subjectnr = %1").arg(subject)),
              vorm);
    EXPECT_EQ(Int(QStringLiteral("select coalesce(subjecttypenr, 0) from subject where subjectid = %1").arg(subject)), vorm);
  }
  // The type text is written along with the number: slijterij for form 2, the commercial one for
  // an empty kind.
  EXPECT_EQ(Text(QStringLiteral("select subjecttype from subject where subjectid = %1").arg(subjects[0].first)),
            QStringLiteral("slijterij"));
  EXPECT_EQ(Text(QStringLiteral("select subjecttype from subject where subjectid = %1").arg(subjects[1].first)),
            QStringLiteral("Commerciele horecaonderneming"));
  EXPECT_EQ(Int(QStringLiteral("select coalesce(ondernemingsvormnr, 0) from bedrijf where subjectnr = %1").arg(metType)), 0);
  EXPECT_EQ(Int(QStringLiteral("select coalesce(ondernemingsvormnr, 0) from bedrijf where subjectnr = %1").arg(verkeerd)), 0);
  // One message in all, so hotel and the subject that already had a type are passed over in
  // silence.
  ASSERT_EQ(FNotes->Messages.size(), 1);
  EXPECT_EQ(FNotes->Messages[0].Text,
            QStringLiteral("Error, subjectsoort Slijterij is niet goed teruggevonden! (Markt 1 op de Restaurant)"));
}
