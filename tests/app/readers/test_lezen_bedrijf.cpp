// The company written back: its record with addresses and the subject's
// summary, premises, terraces, opening and serving hours, gaming machines.
#include "ReaderFixture.h"

namespace {

// Writing the section "bedrijf" changes two rows, the company's and its subject's. The two helpers
// read the wanted columns of either as one line, in which NULL shows as "<null>" and an empty text
// as nothing.
class BedrijfTest : public ReaderTest {
 protected:
  QString Bedrijf(const QString& Columns) {
    return Row(QStringLiteral("select %1 from bedrijf where bedrijfid = %2").arg(Columns).arg(FBedrijf));
  }
  QString Subject(const QString& Columns) {
    return Row(QStringLiteral("select %1 from subject where subjectid = %2").arg(Columns).arg(FSubject));
  }
};

// The names cross over: the record's "naam" goes to the column HANDELSNAAM and its "handelsnaam"
// to the column NAAM. The two writes show one direction each.
TEST_F(BedrijfTest, NaamChangesTheTradeNameAndTheSubjectOnly) {
  // Fills the row beforehand, so that a record with only a name shows which parts of the subject's
  // summary are taken from the stored row.
  Exec(QStringLiteral("update bedrijf set handelsnaam = 'Oud', straatnaam = 'Markt', straatnummer = 12, straatletter = "
                      "'a', plaats = 'Den Bosch', telefoonnummer = '073-1', aanvraagnaam = 'Jan' where bedrijfid = %1")
           .arg(FBedrijf));
  Write(QStringLiteral("bedrijf"), {{{"naam", "De Gouden Leeuw"}}});
  // NAAM keeps "Cafe", because the record had no "handelsnaam"; fields that are not in the record
  // stay as they were.
  EXPECT_EQ(Bedrijf(QStringLiteral("naam, handelsnaam")), QStringLiteral("Cafe|De Gouden Leeuw"));
  // Without "straatnaam" the street line comes from the row.
  EXPECT_EQ(Subject(QStringLiteral("naam, straat, plaats, telefoonnummer, contactpersoon, subjectsoort")),
            QStringLiteral("De Gouden Leeuw|Markt 12 a|Den Bosch|073-1|Jan|<null>"));

  // House number 0 is stored in the company's row but left out of the subject's street line, which
  // becomes "Kerkstraat b" and not "Kerkstraat 0 b".
  Write(QStringLiteral("bedrijf"), {{{"handelsnaam", "Leeuw BV"},
                                     {"straatnaam", "Kerkstraat"},
                                     {"straatnummer", "0"},
                                     {"straatletter", "b"},
                                     {"plaats", "Oss"}}});
  EXPECT_EQ(Bedrijf(QStringLiteral("naam, handelsnaam, straatnaam, straatnummer, straatletter")),
            QStringLiteral("Leeuw BV|De Gouden Leeuw|Kerkstraat|0|b"));
  // The subject's name is the row's NAAM now that the record has no "naam".
  EXPECT_EQ(Subject(QStringLiteral("naam, straat, plaats")), QStringLiteral("Leeuw BV|Kerkstraat b|Oss"));
}

// At most four digits and two letters are kept, the letters as capitals: " 12345 abc " loses its 5
// and its c. Letters without digits are kept, while "12-ab" leaves all three columns empty.
TEST_F(BedrijfTest, PostcodesAreSplitIntoDigitsAndLetters) {
  struct TCase {
    const char* Given;
    const char* Stored;
  };
  const TCase cases[] = {
      {"1234ab", "1234|AB|1234AB"},
      {" 12345 abc ", "1234|AB|1234AB"},
      {"ab", "|AB|AB"},
      {"12-ab", "||"},
  };
  // The cases follow each other on the same company, so the empty digits of "ab" also show that
  // the 1234 of the case before is overwritten.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Given);
    Write(QStringLiteral("bedrijf"),
          {{{"postcode", c.Given}, {"post_postcode", c.Given}, {"postb_postcode", c.Given}}});
    // The same postcode went to all three addresses. The prefix fills each %1 in the column list,
    // and the empty prefix reads the address without one.
    for (const char* prefix : {"", "post_", "postb_"})
      EXPECT_EQ(Bedrijf(QStringLiteral("%1postcodecijfer, %1postcodeletter, %1postcode").arg(QLatin1String(prefix))),
                QString::fromLatin1(c.Stored))
          << prefix;
  }
}

TEST_F(BedrijfTest, TheRecordsColumnsAreWrittenWithTheirKindsAndLimits) {
  // The look-up rows must be there before the write, which turns the descriptions into their keys
  // 3, 5 and 7. Upper and lower case do not matter: "STICHTING" finds "Stichting".
  Exec(
      QStringLiteral("insert into ondernemingsvorm (ondernemingsvormid, beschrijving) values (3, 'Vennootschap "
                     "onder firma''s')"));
  Exec(QStringLiteral("insert into rechtsvorm (rechtsvormid, beschrijving) values (5, 'Stichting')"));
  Exec(QStringLiteral("insert into subjectsoort (subjectsoortid, beschrijving) values (7, 'Caf''s & bars')"));
  // "terrasvergunning" is no column of the company: the name is looked up here, again without
  // regard to case, and the value goes to SHV_SUBJECT.
  Exec(QStringLiteral("insert into sh_subject (sh_subjectid, naam) values (1, 'Terrasvergunning')"));
  Write(QStringLiteral("bedrijf"), {{{"straatnaam", QString(70, QLatin1Char('s'))},
                                     {"post_straatletter", "abcdefghijklmnopqrstuvwxy"},
                                     {"kvkinschrijfdatum", "3-4-2020"},
                                     {"pref_adres", "2"},
                                     {"heeftvergunning", ""},
                                     {"ondernemingstype", "4"},
                                     {"ondernemingsvorm", "vennootschap onder firma's"},
                                     {"rechtsvorm", "STICHTING"},
                                     {"bijzonderheden", "A &amp; B"},
                                     {"soort", "Caf's & bars"},
                                     {"terrasvergunning", "ja"}}});
  // The street name is cut from 70 to 60 characters and the letter from 25 to 20, so it ends at t.
  // The empty "heeftvergunning" becomes NULL, and the escaped ampersand is stored as a plain one.
  EXPECT_EQ(Bedrijf(QStringLiteral("char_length(straatnaam), post_straatletter, kvkinschrijfdatum, pref_adres, "
                                   "heeftvergunning, ondernemingstypenr, ondernemingsvormnr, rechtsvormnr, "
                                   "cast(bijzonderheden as varchar(20))")),
            QStringLiteral("60|abcdefghijklmnopqrst|03-04-2020|2|<null>|4|3|5|A & B"));
  EXPECT_EQ(Subject(QStringLiteral("subjectsoort, subjectsoortnr")), QStringLiteral("Caf's & bars|7"));
  EXPECT_EQ(
      Row(QStringLiteral("select cast(waarde as varchar(10)) from shv_subject where subjectnr = %1").arg(FSubject)),
      QStringLiteral("ja"));

  // Forms that are not on record take the look-ups' defaults.
  Write(QStringLiteral("bedrijf"), {{{"ondernemingsvorm", "onbekend"}, {"rechtsvorm", "onbekend"}, {"soort", "x"}}});
  // The defaults replace the 3 and 5 of the first write: a description that is not found does not
  // leave the old key in place.
  EXPECT_EQ(Bedrijf(QStringLiteral("ondernemingsvormnr, rechtsvormnr")), QStringLiteral("6|1"));
  EXPECT_EQ(Subject(QStringLiteral("subjectsoortnr")), QStringLiteral("0"));
}

// Four records take four ways: 50 is deleted, 51 is updated, and both 999, which is not on record,
// and -1 are added as new. For -1 the status makes no difference: even with "delete" a row is
// stored.
TEST_F(BedrijfTest, PremisesAreSavedDeletedAndNewOnesGetAKeyOfTheirOwn) {
  Exec(QStringLiteral("insert into sh_lokaliteit (sh_lokaliteitid, naam) values (1, 'Rookruimte')"));
  Exec(QStringLiteral("insert into lokaliteit (lokaliteitid, bedrijfnr, nummer) values (50, %1, 1)").arg(FBedrijf));
  Exec(QStringLiteral("insert into shv_lokaliteit (sh_lokaliteitnr, lokaliteitnr, waarde) values (1, 50, 'ja')"));
  Exec(QStringLiteral("insert into lokaliteit (lokaliteitid, bedrijfnr, nummer) values (51, %1, 2)").arg(FBedrijf));
  // Read before the write, since the write takes keys. The two new rows get this key and the one
  // after it; they sort first because 50 and 51 were chosen above them.
  const int nieuw = Generator(QStringLiteral("GEN_LOKALITEITID"));
  Write(QStringLiteral("lokaliteiten"), {{{"lokaliteitid", "50"}, {"updatestatus", "DELETE"}},
                                         {{"lokaliteitid", "51"},
                                          {"oppervlakte", "12.345"},
                                          {"hoogte", "2,5"},
                                          {"beschrijving", "D'Hondt & zn"},
                                          {"controledatum", "1-2-2024"},
                                          {"rookruimte", "nee"}},
                                         {{"lokaliteitid", "999"}, {"updatestatus", "save"}, {"nummer", ""}},
                                         {{"lokaliteitid", "-1"}, {"updatestatus", "delete"}, {"oppervlakte", ""}}});
  // Sizes are stored in hundredths and rounded, with a point or a comma: "12.345" becomes 1235 and
  // "2,5" becomes 250. Row 51 had number 2 and gets -1, as a field missing from the record is set
  // to its default and not kept.
  EXPECT_EQ(Rows(QStringLiteral("select lokaliteitid, bedrijfnr, nummer, oppervlakte, hoogte, beschrijving, art46, "
                                "vergverleend, afwijkenhoogte, controledatum from lokaliteit order by lokaliteitid")),
            (QStringList{QStringLiteral("%1|%2|-1|0|0||-1|0|-1|<null>").arg(nieuw).arg(FBedrijf),
                         QStringLiteral("%1|%2|-1|0|0||-1|0|-1|<null>").arg(nieuw + 1).arg(FBedrijf),
                         QStringLiteral("51|%1|-1|1235|250|D'Hondt & zn|-1|0|-1|01-02-2024").arg(FBedrijf)}));
  // The value of 50 went with its premises, and 51 got one from the field "rookruimte", found
  // through the name in SH_LOKALITEIT.
  EXPECT_EQ(Rows(QStringLiteral("select lokaliteitnr, cast(waarde as varchar(10)) from shv_lokaliteit")),
            QStringList{"51|nee"});
}

// The section is the whole list of terraces: a record's place in it becomes the number, so 60 goes
// from 7 to 2, and 61, which is not named, is deleted together with its hours.
TEST_F(BedrijfTest, TerracesAreNumberedInDocumentOrderAndTheOthersGoWithTheirHours) {
  Exec(QStringLiteral("insert into terras (terrasid, bedrijfnr, nummer) values (60, %1, 7)").arg(FBedrijf));
  Exec(QStringLiteral("insert into terras (terrasid, bedrijfnr, nummer) values (61, %1, 8)").arg(FBedrijf));
  Exec(QStringLiteral("insert into terrasoptijden (terrasoptijdenid, terrasnr, dag) values (1, 61, 1)"));
  // A terrace of another company, there to show that the deleting stays within the company being
  // written.
  const int anderBedrijf = AddBedrijf(AddSubject(QStringLiteral("Buren")));
  Exec(QStringLiteral("insert into terras (terrasid, bedrijfnr, nummer) values (62, %1, 1)").arg(anderBedrijf));
  const int nieuw = Generator(QStringLiteral("GEN_TERRASID"));
  // Both "-1" and an empty key mean a new terrace, and the new keys are given out in document
  // order: the first record gets nieuw, the third nieuw + 1.
  Write(QStringLiteral("terrassen"), {{{"terrasid", "-1"}, {"lengte", "4.5"}, {"breedte", "2"}, {"ligging", "voor"}},
                                      {{"terrasid", "60"}, {"oppervlakte", "9,99"}, {"openbaar", "1"}},
                                      {{"terrasid", ""}, {"beschrijving", "'t Pleintje"}}});
  EXPECT_EQ(
      Rows(QStringLiteral("select terrasid, nummer, oppervlakte, lengte, breedte, beschrijving, ligging, openbaar, "
                          "eigenterrein from terras where bedrijfnr = %1 order by nummer")
               .arg(FBedrijf)),
      (QStringList{QStringLiteral("%1|1|0|450|200||voor|-1|-1").arg(nieuw), QStringLiteral("60|2|999|0|0|||1|-1"),
                   QStringLiteral("%1|3|0|0|0|'t Pleintje||-1|-1").arg(nieuw + 1)}));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from terrasoptijden")), 0);

  // An empty section deletes every terrace of the company, and only those.
  Exec(QStringLiteral("insert into terrasoptijden (terrasoptijdenid, terrasnr, dag) values (2, 60, 1)"));
  // Differs from gaming machines and opening hours, where an empty section leaves the stored rows
  // alone.
  WriteEmpty(QStringLiteral("terrassen"));
  EXPECT_EQ(Rows(QStringLiteral("select terrasid from terras")), QStringList{"62"});
  EXPECT_EQ(Count(QStringLiteral("select count(*) from terrasoptijden")), 0);
}

// An empty section leaves both machines, but a section with records is the full list: 71 is not in
// it and goes.
TEST_F(BedrijfTest, GamingMachinesAreUpdatedAddedAndTheUnnamedDeleted) {
  Exec(QStringLiteral(
           "insert into speelauto (speelautoid, bedrijfnr, speelautotypenr, kleur) values (70, %1, 2, 'rood')")
           .arg(FBedrijf));
  Exec(QStringLiteral("insert into speelauto (speelautoid, bedrijfnr, speelautotypenr) values (71, %1, 2)")
           .arg(FBedrijf));
  WriteEmpty(QStringLiteral("speelautomaten"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from speelauto")), 2);

  Write(QStringLiteral("speelautomaten"),
        {{{"speelautoid", "70"}, {"typenr", "5"}, {"kleur", "blauw"}, {"einddatumvergunning", "31-12-2025"}},
         {{"speelautoid", ""}, {"typenr", "3"}, {"serienummer", "S'1"}, {"nummervergunning", "V 1"}}});
  // Machine 70 takes the new colour and date but keeps type 2, although the record says 5; only
  // the new machine takes its type from the record. A missing permit date is stored as 30-12-1899,
  // the date of TDateTime 0.
  EXPECT_EQ(
      Rows(QStringLiteral("select speelautotypenr, kleur, serienummer, regnummerexpvergunning, datumexpvergunning "
                          "from speelauto where bedrijfnr = %1 order by speelautotypenr")
               .arg(FBedrijf)),
      (QStringList{"2|blauw|||31-12-2025", "3||S'1|V 1|30-12-1899"}));
}

TEST_F(BedrijfTest, OpeningHoursOfWeekdaysNotNamedAreDeleted) {
  // All seven weekdays start with hours, so that a day left out of the section has something to
  // lose. The day doubles as the key, as %1 stands in the statement twice.
  for (int dag = 1; dag <= 7; ++dag)
    Exec(QStringLiteral(
             "insert into bedrijfoptijden (bedrijfoptijdenid, bedrijfnr, dag, van1, tot1) values (%1, %2, %1, "
             "'09:00', '17:00')")
             .arg(dag)
             .arg(FBedrijf));
  QList<TFieldValues> rows;
  // Only weekdays 1 to 5 are named, so 6 and 7 must go. "2:30" is read back as 02:30, and "geen",
  // which is no time, becomes NULL.
  for (int dag = 1; dag <= 5; ++dag)
    rows.append({{"dagnr", QString::number(dag)}, {"van1", "10:00"}, {"tot1", "2:30"}, {"van2", "geen"}, {"tot2", ""}});
  Write(QStringLiteral("openingstijden"), rows);
  EXPECT_EQ(Rows(QStringLiteral("select dag, van1, tot1, van2 from bedrijfoptijden where bedrijfnr = %1 order by dag")
                     .arg(FBedrijf)),
            (QStringList{"1|10:00|02:30|<null>", "2|10:00|02:30|<null>", "3|10:00|02:30|<null>", "4|10:00|02:30|<null>",
                         "5|10:00|02:30|<null>"}));
  // An empty section changes nothing.
  WriteEmpty(QStringLiteral("openingstijden"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from bedrijfoptijden")), 5);
}

// Four writes build on each other: two ordinary weekdays, an activity that replaces them, the
// activity again on the stored row, and an ordinary weekday 1 over it. Their order matters, as a
// new row and a stored one are filled differently.
TEST_F(BedrijfTest, ServingHoursAroundAnActivityKeepWeekdayOneOnly) {
  Write(QStringLiteral("schenktijden"),
        {{{"dagnr", "2"}, {"van", "11:00"}, {"tot", "23:30"}}, {{"dagnr", "3"}, {"van", "12:00"}, {"tot", "1:00"}}});
  EXPECT_EQ(Rows(QStringLiteral("select dag, rondactiviteit, van, tot, vanvoor from schenktijden order by dag")),
            (QStringList{"2|0|11:00|23:30|<null>", "3|0|12:00|01:00|<null>"}));

  // The record with "Ja" is stored as weekday 1 although it says 2. The second record is not
  // stored, and the earlier weekdays 2 and 3 are gone.
  Write(QStringLiteral("schenktijden"),
        {{{"rondactiviteit", "Ja"}, {"dagnr", "2"}, {"vanvoor", "'s middags"}, {"totna", "na afloop"}},
         {{"dagnr", "3"}, {"van", "12:00"}}});
  EXPECT_EQ(Rows(QStringLiteral("select dag, rondactiviteit, van, tot, vanvoor, totna from schenktijden order by dag")),
            QStringList{"1|1|<null>|<null>|'s middags|na afloop"});

  // A stored weekday 1 gets the fixed times of an activity.
  Write(QStringLiteral("schenktijden"), {{{"rondactiviteit", "1"}, {"vanvoor", "v"}, {"totna", "t"}}});
  EXPECT_EQ(Rows(QStringLiteral("select dag, rondactiviteit, van, tot, vanvoor, totna from schenktijden")),
            QStringList{"1|1|08:00|23:00|v|t"});
  // Turns the activity row back into an ordinary day: the mark becomes 0, the given times replace
  // 08:00 and 23:00, and the two texts become empty, not NULL as in a newly added weekday.
  Write(QStringLiteral("schenktijden"), {{{"dagnr", "1"}, {"van", "9:00"}, {"tot", "10:00"}}});
  EXPECT_EQ(Rows(QStringLiteral("select dag, rondactiviteit, van, tot, vanvoor, totna from schenktijden")),
            QStringList{"1|0|09:00|10:00||"});
}

}  // namespace
