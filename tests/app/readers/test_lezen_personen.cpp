// Persons written back: found by key, BSN or name and birth, or added;
// their columns, remarks, roles and register subscriptions; the person who
// is the subject; children of persons.
#include "ReaderFixture.h"
#include "uCouplingServices.h"

namespace {

// Hands lists of field maps to Write under the sections "leidinggevenden", "kinderen" and "subject
// persoon", then reads the database back as text and compares it with literals. Tests seed their
// rows first, because the outcome depends on what is already stored: a match is updated, a miss is
// added. Columns come back joined by "|" in the order of the select, with a null as "<null>" and a
// date as dd-mm-yyyy, so an expected string must change together with its column list. Settings
// and the current product type are set on the fixture before the Write they must affect.
class PersonenTest : public ReaderTest {
 protected:
  QString Persoon(int Id, const QString& Columns) {
    return Row(QStringLiteral("select %1 from persoon where persoonid = %2").arg(Columns).arg(Id));
  }
  // Lists the roles of one person for FSubject as "product type|role". The fixed order lets tests
  // compare whole lists, whatever the order in which the rows were inserted.
  QStringList Rollen(int Persoon) {
    return Rows(QStringLiteral("select produkttypenr, rolnr from rolpersoon where persoonnr = %1 and subjectnr = %2 "
                               "order by produkttypenr, rolnr")
                    .arg(Persoon)
                    .arg(FSubject));
  }
};

TEST_F(PersonenTest, APersonIsFoundByKeyByBsnOrByNameAndBirthElseAdded) {
  const int jan = AddPersoon(QStringLiteral("Jansen"), QStringLiteral("Jan"));
  Exec(QStringLiteral("update persoon set geboortedatum = cast('01-Feb-1980' as timestamp), geboorteplaats = "
                      "'''s-Hertogenbosch' where persoonid = %1")
           .arg(jan));
  // Both Bakkers get the same BSN below, so the lookup by BSN has two candidates. The test expects
  // the one that was added first to be updated and the other to stay as it was.
  const int eerste = AddPersoon(QStringLiteral("Bakker"));
  const int tweede = AddPersoon(QStringLiteral("Bakker"));
  Exec(QStringLiteral("update persoon set sofinummer = '123456782' where persoonid in (%1, %2)")
           .arg(eerste)
           .arg(tweede));
  // Holds the key that the first added person is expected to get; the second gets nieuw + 1.
  // Adding a person between this line and the Write would shift both numbers.
  const int nieuw = Generator(QStringLiteral("GEN_PERSOONID"));
  const int personen = Count(QStringLiteral("select count(*) from persoon"));

  // The first record has key -1 and an empty BSN, so it must match on name, birth date and
  // birthplace, with "1-2-1980" read as 1 February. The second has an empty key and matches on
  // BSN. Key 999 does not exist, so the third becomes a new person. The last has key -1 with
  // "delete" and a surname that is present but empty, and it is still added.
  Write(QStringLiteral("leidinggevenden"),
        {{{"persoonid", "-1"},
          {"sofinummer", ""},
          {"voornaam", "Jan"},
          {"achternaam", "Jansen"},
          {"geboortedatum", "1-2-1980"},
          {"geboorteplaats", "'s-Hertogenbosch"},
          {"telefoonnummer", "1"}},
         {{"persoonid", ""}, {"sofinummer", "123456782"}, {"telefoonnummer", "2"}},
         {{"persoonid", "999"}, {"achternaam", "Nieuw"}, {"telefoonnummer", "3"}},
         {{"persoonid", "-1"}, {"updatestatus", "delete"}, {"achternaam", ""}, {"telefoonnummer", "4"}}});
  EXPECT_EQ(Persoon(jan, QStringLiteral("telefoonnummer")), QStringLiteral("1"));
  EXPECT_EQ(Persoon(eerste, QStringLiteral("telefoonnummer")), QStringLiteral("2"));
  EXPECT_EQ(Persoon(tweede, QStringLiteral("telefoonnummer")), QStringLiteral("<null>"));
  EXPECT_EQ(Persoon(nieuw, QStringLiteral("achternaam, rechtspersoonnr, telefoonnummer")),
            QStringLiteral("Nieuw|-1|3"));
  EXPECT_EQ(Persoon(nieuw + 1, QStringLiteral("achternaam, telefoonnummer")), QStringLiteral("|4"));
  // The unknown key from the record is not reused: the new person is stored under the generated
  // key instead.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon where persoonid = 999")), 0);
  // Four records give two extra rows, since the first two updated Jansen and the first Bakker.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon")), personen + 2);
}

TEST_F(PersonenTest, ANewPersonWithoutSurnameIsRefusedAfterTheRecordsBefore) {
  Write(QStringLiteral("leidinggevenden"), {{{"achternaam", "Eerst"}}});
  try {
    Write(QStringLiteral("leidinggevenden"),
          {{{"achternaam", "Tweede"}}, {{"voornaam", "Zonder"}}, {{"achternaam", "X"}}});
    // FAIL leaves the test function at once, so the row check at the end runs only when the
    // exception was caught.
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(
        e.Message(),
        QStringLiteral("Er wordt geprobeerd een nieuwe persoon toe te voegen, maar deze heeft geen achternaam. Dat "
                       "mag niet."));
  }
  // The error does not undo earlier work: "Tweede", from the same Write, stays stored. "X" comes
  // after the refused record and is not reached.
  EXPECT_EQ(Rows(QStringLiteral("select achternaam from persoon order by persoonid")),
            (QStringList{"Eerst", "Tweede"}));
}

TEST_F(PersonenTest, ColumnsAddressAndRemarksAreWrittenAsTheRecordGivesThem) {
  const int id = AddPersoon(QStringLiteral("Oud"));
  // These two columns are left out of the first record but fare differently: the place stays
  // "Oss", while opm_justitie is emptied by a record that does carry opm_politie.
  Exec(QStringLiteral("update persoon set opm_justitie = 'blijft niet', plaats = 'Oss' where persoonid = %1").arg(id));
  // The record's "diploma" field has to match this name although the capital differs.
  Exec(QStringLiteral("insert into sh_persoon (sh_persoonid, naam) values (1, 'Diploma')"));
  Write(QStringLiteral("leidinggevenden"), {{{"persoonid", QString::number(id)},
                                             {"achternaam", "D'Hondt"},
                                             {"straatnaam", "Markt"},
                                             {"straatnummer", "12"},
                                             {"straatletter", "a"},
                                             {"postcode", "1234 AB"},
                                             {"telefoonnummer", "06"},
                                             {"telefoon", "073 1234567890123"},
                                             {"email", "a@b.nl"},
                                             {"geboortedatum", "3-4-1970"},
                                             {"prob_politie", "1"},
                                             {"sofinummer", "1234567890"},
                                             {"opm_politie", "A &amp;amp; B\nregel 2"},
                                             {"diploma", "SVH"}}});
  // Several values change on the way in. "telefoon" wins over "telefoonnummer", the postcode loses
  // its space, and the remark is unescaped twice, from "&amp;amp;" through "&amp;" to "&", with
  // its line break stored as CR LF. The house letter is kept with a leading space, which is why
  // the composed street line reads "Markt 12  a" with two spaces.
  EXPECT_EQ(Persoon(id, QStringLiteral("achternaam, straatnaam, straatnummer, straatletter, straat, postcode, plaats, "
                                       "telefoonnummer, emailadres, geboortedatum, prob_politie, sofinummer, "
                                       "cast(opm_politie as varchar(50)), cast(opm_justitie as varchar(50))")),
            QStringLiteral("D'Hondt|Markt|12| a|Markt 12  a|1234AB|Oss|073 1234567890123|a@b.nl|03-04-1970|1|1234567890|"
                           "A & B\r\nregel 2|"));
  EXPECT_EQ(Row(QStringLiteral("select cast(waarde as varchar(10)) from shv_persoon where persoonnr = %1").arg(id)),
            QStringLiteral("SVH"));

  // An empty house number is stored as -1 and left out of the street line.
  Write(QStringLiteral("leidinggevenden"),
        {{{"persoonid", QString::number(id)}, {"straatnaam", "Plein"}, {"straatnummer", ""}, {"straatletter", ""}}});
  // This record names no remark at all, and then opm_politie keeps its earlier text, unlike
  // opm_justitie in the first write.
  EXPECT_EQ(Persoon(id, QStringLiteral("straatnummer, straatletter, straat, cast(opm_politie as varchar(50))")),
            QStringLiteral("-1||Plein|A & B\r\nregel 2"));
}

TEST_F(PersonenTest, RolesAreRebuiltThroughTheDataLayer) {
  Exec(QStringLiteral("update subject set rolgelijk = 0 where subjectid = %1").arg(FSubject));
  const int id = AddPersoon(QStringLiteral("Smit"));
  AddRol(id, FSubject, 1, 3);
  AddRol(id, FSubject, 1, 1);
  AddRol(id, FSubject, 3, 4);
  // Rows under product type 1 are rebuilt: role 3 gives way to role 5, isaanvrager "1" adds role
  // 0, and ishouder "0" adds nothing. The 3|4 row belongs to another product type and stays.
  Write(QStringLiteral("leidinggevenden"),
        {{{"persoonid", QString::number(id)}, {"rol", "5"}, {"isaanvrager", "1"}, {"ishouder", "0"}}});
  // The contact role stays because the record does not name it.
  EXPECT_EQ(Rollen(id), (QStringList{"1|0", "1|1", "1|5", "3|4"}));

  // Without "rol" the roles are left alone.
  Write(QStringLiteral("leidinggevenden"), {{{"persoonid", QString::number(id)}, {"isaanvrager", "0"}}});
  // Four rows remain, so isaanvrager "0" does not remove a role either when "rol" is missing.
  EXPECT_EQ(Rollen(id).size(), 4);

  // Role 10 of a person without roles is kept under product type 0.
  const int bestuurder = AddPersoon(QStringLiteral("Bestuur"));
  Write(QStringLiteral("leidinggevenden"), {{{"persoonid", QString::number(bestuurder)}, {"rol", "10"}}});
  EXPECT_EQ(Rollen(bestuurder), QStringList{"0|10"});

  // Product type 9 ends the subject's equal roles.
  Exec(QStringLiteral("update subject set rolgelijk = 1 where subjectid = %1").arg(FSubject));
  // The product type of a role comes from the parent and not from the record. It stays 9 for the
  // rest of the test, the delete included.
  FParent->SetCurrentProduktTypeID(9);
  Write(QStringLiteral("leidinggevenden"), {{{"persoonid", QString::number(id)}, {"rol", "4"}}});
  EXPECT_EQ(Int(QStringLiteral("select rolgelijk from subject where subjectid = %1").arg(FSubject)), 0);
  EXPECT_TRUE(Rollen(id).contains(QStringLiteral("9|4")));

  // "delete" with a key takes the person off the subject.
  Write(QStringLiteral("leidinggevenden"), {{{"persoonid", QString::number(id)}, {"updatestatus", "Delete"}}});
  // Rollen does not filter on product type, so an empty list means that no role for this subject
  // is left under any of them. The status is recognised despite its capital.
  EXPECT_TRUE(Rollen(id).isEmpty());
}

TEST_F(PersonenTest, SubscriptionsAreCheckedOnlyWhenTheRegisterIsOnAndSentOnceAfterTheLast) {
  TCouplingRecorder couplings;
  const QList<TFieldValues> rows = {{{"achternaam", "A"},
                                     {"sofinummer", "12345678X"},
                                     {"sleutelgba", "GBA1"},
                                     {"uitgbav", "True"},
                                     {"functieadresgbav", "Adres"}},
                                    {{"achternaam", "B"}}};
  // The same rows are written with the setting off and then on, so the setting alone accounts for
  // the difference in calls.
  Write(QStringLiteral("leidinggevenden"), rows);
  EXPECT_TRUE(couplings.Calls.isEmpty());
  SetSetting(QStringLiteral("gba_service_aan"), QStringLiteral("ja"));
  Write(QStringLiteral("leidinggevenden"), rows);
  // There is one check per record, in record order, and a single closing call that must come last.
  // The texts are recorded in lower case, so "12345678X" appears as "12345678x". The second record
  // lacks the register fields and passes empty texts and false.
  EXPECT_EQ(couplings.Calls,
            (QStringList{"CheckAndUpdatePersoonAbonnement(12345678x, gba1, 1, true, adres)",
                         "CheckAndUpdatePersoonAbonnement(, , 1, false, )", "VerwerkAbonnementenUpdates()"}));
}

TEST_F(PersonenTest, ChildrenOfAParentAreReplacedOncePerSection) {
  const int ouder = AddPersoon(QStringLiteral("Ouder"));
  const int ander = AddPersoon(QStringLiteral("Ander"));
  Exec(QStringLiteral("insert into kind (kindid, persoonnr, naam) values (100, %1, 'Oud kind')").arg(ouder));
  Exec(QStringLiteral("insert into kind (kindid, persoonnr, naam) values (101, %1, 'Blijft')").arg(ander));
  // Two records share a parent with another record between them. The old children may be cleared
  // only at the first of these, or Piet would wipe out Jan. The record with an empty parent key
  // must not disturb either parent.
  Write(QStringLiteral("kinderen"),
        {{{"persoonnr", QString::number(ouder)},
          {"voornaam", "Jan"},
          {"tussenvoegsel", "van"},
          {"achternaam", "Dijk"},
          {"geboortedatum", "5-6-2010"},
          {"geboorteplaats", "'s-Gravenhage"}},
         {{"persoonnr", ""}, {"voornaam", "Zonder ouder"}},
         {{"persoonnr", QString::number(ouder)}, {"voornaam", "Piet"}, {"achternaam", "O'Neill"}}});
  // The full name is composed from its parts, and a missing infix leaves no double space. Dates
  // missing from the record are stored as 30-12-1899, the zero day of Delphi dates, and not as
  // null.
  EXPECT_EQ(Rows(QStringLiteral("select naam, voornaam, tussenvoegsel, achternaam, geboorteplaats, geboortedatum, "
                                "datum_voogdij from kind where persoonnr = %1 order by kindid")
                     .arg(ouder)),
            (QStringList{"Jan van Dijk|Jan|van|Dijk|'s-Gravenhage|05-06-2010|30-12-1899",
                         "Piet O'Neill|Piet||O'Neill||30-12-1899|30-12-1899"}));
  // A parent who is not named in the section keeps the existing children.
  EXPECT_EQ(Rows(QStringLiteral("select naam from kind where persoonnr = %1").arg(ander)), QStringList{"Blijft"});
}

TEST_F(PersonenTest, ThePersonWhoIsTheSubjectAndItsSummary) {
  const int subject = AddSubject(QStringLiteral("Oud"));
  Exec(QStringLiteral("update subject set straat = 'Blijft', telefoonnummer = '01' where subjectid = %1").arg(subject));
  Exec(
      QStringLiteral("insert into subpersoon (subpersoonid, subjectnr, subpersoonsoortnr, voornaam) values (80, %1, 2, "
                     "'Ans')")
          .arg(subject));
  Exec(QStringLiteral("insert into subpersoonsoort (subpersoonsoortid, beschrijving) values (4, 'Marktkoopman''s')"));
  // The records carry no subject key, so the subject to write to has to be set beforehand.
  SetContext(subject);
  Write(QStringLiteral("subject persoon"), {{{"achternaam", "Vanderbilt-Ouwehand"}}});
  // The subject's name is built from the record alone: the stored first name "Ans" does not enter
  // it, although it stays in subpersoon. Street and telephone are absent from the record and keep
  // their values.
  EXPECT_EQ(Row(QStringLiteral("select naam, straat, telefoonnummer, contactpersoon from subject where subjectid = %1")
                    .arg(subject)),
            QStringLiteral("Vanderbilt-Ouwehand|Blijft|01|Vanderbilt-Ouwehand"));
  EXPECT_EQ(Row(QStringLiteral("select voornaam, achternaam, subpersoonsoortnr from subpersoon")),
            QStringLiteral("Ans|Vanderbilt-Ouwehand|2"));

  // The second record is there to show that one row is used: "Tweede rij" must turn up nowhere
  // below. The kind is looked up by its description without regard to case, which gives key 4.
  Write(QStringLiteral("subject persoon"), {{{"voornaam", "Jan"},
                                             {"achternaam", "Dijk"},
                                             {"straat", "Markt 1"},
                                             {"postcode", "1234AB"},
                                             {"geslacht", "MV"},
                                             {"subpersoonsoort", "marktkoopman's"}},
                                            {{"achternaam", "Tweede rij"}}});
  // The missing infix leaves its separator behind here, so the name holds two spaces, unlike the
  // names of children.
  EXPECT_EQ(Row(QStringLiteral("select naam, straat, contactpersoon from subject where subjectid = %1").arg(subject)),
            QStringLiteral("Jan  Dijk|Markt 1|Jan  Dijk"));
  // The gender stays a one-letter code, which the person screens read.
  EXPECT_EQ(Row(QStringLiteral("select achternaam, postcode, geslacht, subpersoonsoortnr from subpersoon")),
            QStringLiteral("Dijk|1234AB|M|4"));

  Write(QStringLiteral("subject persoon"), {{{"subpersoonsoort", "onbekend"}}});
  // An unknown kind clears the earlier 4 instead of keeping it.
  EXPECT_EQ(Row(QStringLiteral("select subpersoonsoortnr from subpersoon")), QStringLiteral("<null>"));
}

}  // namespace
