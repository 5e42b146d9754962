// Enforcement written back: inspections and violations, orders and their
// links, the one municipality's measures, objections, findings and
// integrity checks.
#include "ReaderFixture.h"
#include "uZavAssert.h"

namespace {

using HandhavingTest = ReaderTest;

// One section can delete, add and change inspections. The status word delete is recognised in any
// case here (Delete and DELETE), while another status such as nieuw is simply stored.
TEST_F(HandhavingTest, InspectionsAreAddedWrittenAndDeletedWithTheirViolations) {
  Exec(QStringLiteral("insert into controle (controleid, subjectnr) values (7, %1)").arg(FSubject));
  Exec(QStringLiteral("insert into controle (controleid, subjectnr) values (8, %1)").arg(FSubject));
  Exec(QStringLiteral("insert into overtreding (overtredingid, controlenr) values (70, 7)"));
  Exec(QStringLiteral("insert into overtreding (overtredingid, controlenr) values (80, 8)"));
  // The new inspection is expected under exactly this number, so it has to be read before the
  // write. It must also sort before 8 for the expected order of the rows to hold.
  const int nieuw = Generator(QStringLiteral("GEN_CONTROLEID"));
  Write(QStringLiteral("controle"), {{{"controleid", "7"}, {"status", "Delete"}},
                                     {{"controleid", "-1"},
                                      {"status", "nieuw"},
                                      {"controleur", "D'Hondt"},
                                      {"controledd", "4-3-2024"},
                                      {"overtredinggroepnr", "1"},
                                      {"toelichting", "A &amp; B"}},
                                     {{"controleid", "8"}, {"typepand", "woning"}}});
  // Inspection 7 is gone and the one sent with id -1 was inserted. For inspection 8 only typepand
  // was named; the other columns were null and are left so.
  EXPECT_EQ(Rows(QStringLiteral("select controleid, subjectnr, status, controleur, controledd, overtredinggroepnr, "
                                "toelichting, typepand from controle order by controleid")),
            (QStringList{QStringLiteral("%1|%2|nieuw|D'Hondt|04-03-2024|1|A & B|<null>").arg(nieuw).arg(FSubject),
                         QStringLiteral("8|%1|<null>|<null>|<null>|<null>|<null>|woning").arg(FSubject)}));
  // Violation 70 went with inspection 7. Violation 80 belongs to inspection 8, which was only
  // changed, and must survive.
  EXPECT_EQ(Rows(QStringLiteral("select overtredingid from overtreding")), QStringList{"80"});

  // An id of -1 stands for a new inspection, so there is nothing to delete, and the request is
  // refused with a message instead of being passed over in silence.
  EXPECT_EQ(Raised([&] {
              Write(QStringLiteral("controle"), {{{"controleid", "-1"}, {"status", "DELETE"}}});
            }),
            QStringLiteral("Geen controleid gekregen om te wissen."));
}

// The extra rule holds for new inspections only. A group number below 2 is refused, and so is a
// record that gives no group at all.
TEST_F(HandhavingTest, TheOneMunicipalityWantsAViolationGroupOfTwoOrMore) {
  // This row in edge is what brings the rule into force: the test before this one stores a new
  // inspection with group 1 without it.
  Exec(QStringLiteral("insert into edge (edgeid, code, startstepnr) values (1, 'edge_iaex1_0', null)"));
  EXPECT_EQ(Raised([&] {
              Write(QStringLiteral("controle"), {{{"overtredinggroepnr", "1"}}});
            }),
            QStringLiteral("Overtredinggroepnr moet 2 of hoger zijn."));
  // An empty controleid counts as a new inspection, just like an absent one, so the rule applies
  // here as well.
  EXPECT_EQ(Raised([&] {
              Write(QStringLiteral("controle"), {{{"controleid", ""}}});
            }),
            QStringLiteral("Overtredinggroepnr moet 2 of hoger zijn."));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from controle")), 0);
  Write(QStringLiteral("controle"), {{{"overtredinggroepnr", "2"}}});
  EXPECT_EQ(Count(QStringLiteral("select count(*) from controle")), 1);
  // An existing inspection is not held to it.
  const int id = Int(QStringLiteral("select controleid from controle"));
  Write(QStringLiteral("controle"), {{{"controleid", QString::number(id)}, {"overtredinggroepnr", "1"}}});
  EXPECT_EQ(Int(QStringLiteral("select overtredinggroepnr from controle")), 1);
}

// A controlenr of 0 counts as none. Only the number is demanded: this test adds no inspection 7,
// yet the violation that names it is stored.
TEST_F(HandhavingTest, AViolationNeedsAnInspection) {
  EXPECT_EQ(Raised([&] {
              Write(QStringLiteral("overtreding"), {{{"overtredingid", "-1"}, {"controlenr", "0"}}});
            }),
            QStringLiteral("Om een overtreding op te kunnen slaan is een bijbehorende controle nodig."));
  Write(QStringLiteral("overtreding"), {{{"controlenr", "7"}, {"artikelnummer", "2.1"}, {"trede", "2"}}});
  EXPECT_EQ(Rows(QStringLiteral("select controlenr, artikelnummer, trede from overtreding")), QStringList{"7|2.1|2"});
}

// Orders have no update path. Sending the same section twice gives a second set of rows, and the
// violation then points to the latest order made for it.
TEST_F(HandhavingTest, OrdersAreAlwaysNewAndLinkedToTheirViolation) {
  Exec(QStringLiteral("insert into overtreding (overtredingid, controlenr) values (70, 7)"));
  // One amount has a decimal comma and the other a decimal point; both must be understood, giving
  // 1234.56 and 100.5. The second order has an empty amount and overtredingnr 0, so it is stored
  // but linked to no violation.
  const QList<TFieldValues> orders = {{{"totaalbedrag", "1234,56"},
                                       {"bedragperdag", "100.5"},
                                       {"produkttypenr", "9"},
                                       {"startdatum", "1-4-2024"},
                                       {"overtredingnr", "70"}},
                                      {{"totaalbedrag", ""}, {"overtredingnr", "0"}}};
  Write(QStringLiteral("last onder dwangsom"), orders);
  Write(QStringLiteral("last onder dwangsom"), orders);
  // Two writes of two orders make four rows. Absent numbers and the empty amount are stored as 0
  // and absent dates as 30-12-1899, so neither can be told apart from null by a query on null.
  EXPECT_EQ(
      Rows(QStringLiteral("select subjectnr, produkttypenr, totaalbedrag, bedragperdag, startdatum, einddatum from "
                          "lodwangsom order by lodwangsomid")),
      (QStringList{QStringLiteral("%1|9|1234.56|100.5|01-04-2024|30-12-1899").arg(FSubject),
                   QStringLiteral("%1|0|0|0|30-12-1899|30-12-1899").arg(FSubject),
                   QStringLiteral("%1|9|1234.56|100.5|01-04-2024|30-12-1899").arg(FSubject),
                   QStringLiteral("%1|0|0|0|30-12-1899|30-12-1899").arg(FSubject)}));
  // Each write made one order with product type 9 for violation 70. The highest id among those is
  // that of the second write, so the later link has replaced the earlier one.
  EXPECT_EQ(Int(QStringLiteral("select lodwangsomnr from overtreding")),
            Int(QStringLiteral("select max(lodwangsomid) from lodwangsom where produkttypenr = 9")));

  // This kind of order is linked in the same way, through a column of its own in the violation, so
  // that one violation can carry both links.
  Write(QStringLiteral("last onder bestuursdwang"),
        {{{"maatregel", "Sluiting van 't pand"}, {"begstartdatum", "2-4-2024"}, {"overtredingnr", "70"}}});
  EXPECT_EQ(Row(QStringLiteral("select subjectnr, maatregel, begstartdatum from lobestuursdwang")),
            QStringLiteral("%1|Sluiting van 't pand|02-04-2024").arg(FSubject));
  EXPECT_EQ(Int(QStringLiteral("select lobestuursdwangnr from overtreding")),
            Int(QStringLiteral("select lobestuursdwangid from lobestuursdwang")));
}

// A record normally adds a measure, even when it brings an id. With the updatestatus for deleting,
// the measures of its inspection are removed instead.
TEST_F(HandhavingTest, MeasuresAreAddedOrTheInspectionsDeleted) {
  Exec(QStringLiteral(
      "insert into bestmaatregelostv (bestmaatregelostvid, controlenr, maatregelnr) values (100, 7, 1)"));
  Exec(QStringLiteral(
      "insert into bestmaatregelostv (bestmaatregelostvid, controlenr, maatregelnr) values (101, 8, 1)"));
  // Debug mode is switched on before the write because the notes it leaves are compared further
  // on.
  FParent->SetDebugMode(true);
  // The first record carries two elements that are not stored, bestmaatregelostvid and zaaknr, and
  // each gives one note. The blanks around 12 must be trimmed before it is taken as a number.
  Write(QStringLiteral("bestmaatregelostv"),
        {{{"controlenr", "7"},
          {"maatregelnr", "3"},
          {"controlenropheffing", " 12 "},
          {"bestmaatregelostvid", "1"},
          {"zaaknr", "4"}},
         {{"controlenr", "7"}, {"overtredingtypenr", "5"}, {"controlenropheffing", ""}}});
  // An absent overtredingtypenr or maatregelnr becomes -1, but an empty controlenropheffing
  // becomes null. The last row is the one inserted by hand with id 100, which sorts after the
  // generated ids.
  EXPECT_EQ(Rows(QStringLiteral("select controlenr, overtredingtypenr, maatregelnr, controlenropheffing from "
                                "bestmaatregelostv where controlenr = 7 order by bestmaatregelostvid")),
            (QStringList{"7|-1|3|12", "7|5|-1|<null>", "7|<null>|1|<null>"}));
  EXPECT_EQ(FNotes->Texts(),
            (QStringList{"bestmaatregelostv kan niet overschreven worden, er wordt een nieuwe entry gemaakt",
                         "zaaknr wordt niet opgeslagen, maar via controlenr opgehaald als het nodig is"}));

  // The second record would add a measure for inspection 9, but the delete request settles the
  // whole section: only the row of inspection 8 is left.
  Write(QStringLiteral("bestmaatregelostv"),
        {{{"updatestatus", "delete existing"}, {"controlenr", "7"}}, {{"controlenr", "9"}, {"maatregelnr", "3"}}});
  EXPECT_EQ(Rows(QStringLiteral("select controlenr from bestmaatregelostv")), QStringList{"8"});

  // Only a whole number may stand for the lifting inspection.
  EXPECT_EQ(Raised([&] {
              Write(QStringLiteral("bestmaatregelostv"),
                    {{{"controlenr", "9"}, {"controlenropheffing", "1; delete from zaak"}}});
            }),
            QStringLiteral("bestmaatregelostv: controlenropheffing '1; delete from zaak' is geen geheel getal."));
  // The refused record left no row behind for inspection 9, so the value is checked before
  // anything is inserted.
  EXPECT_EQ(Rows(QStringLiteral("select controlenr from bestmaatregelostv")), QStringList{"8"});
}

// zaaknr, tegenzaaknr and bezwaarberoeptypenr are demanded of a new objection only. An update may
// bring any part of the record, and what it leaves out is kept.
TEST_F(HandhavingTest, ANewObjectionNeedsItsCasesAndType) {
  struct TCase {
    TFieldValues Record;
    const char* Text;
  };
  // Each record lacks one of the three numbers. The second one gives tegenzaaknr as 0, which has
  // to count as missing.
  const TCase cases[] = {
      {{{"tegenzaaknr", "2"}, {"bezwaarberoeptypenr", "3"}}, "BezwaarBeroep heeft een zaaknr nodig."},
      {{{"zaaknr", "1"}, {"tegenzaaknr", "0"}, {"bezwaarberoeptypenr", "3"}},
       "BezwaarBeroep heeft een tegenZaakNr nodig."},
      {{{"zaaknr", "1"}, {"tegenzaaknr", "2"}}, "BezwaarBeroep heeft een bezwaarBeroepTypeNr nodig."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    // Caught by hand so that the type of the exception is checked too: an exception of another
    // type is not caught here and fails the test, as does no exception at all.
    try {
      Write(QStringLiteral("bezwaarberoep"), {c.Record});
      ADD_FAILURE() << "no error";
    } catch (const EAssertionFailed& e) {
      EXPECT_EQ(e.Message(), QString::fromLatin1(c.Text));
    }
  }
  EXPECT_EQ(Count(QStringLiteral("select count(*) from bezwaarberoep")), 0);

  Write(QStringLiteral("bezwaarberoep"), {{{"zaaknr", "1"},
                                           {"tegenzaaknr", "2"},
                                           {"bezwaarberoeptypenr", "3"},
                                           {"uitspraak", QString(110, QLatin1Char('u'))},
                                           {"zittingdd", "5-5-2024"}}});
  const int id = Int(QStringLiteral("select bezwaarberoepid from bezwaarberoep"));
  Write(QStringLiteral("bezwaarberoep"),
        {{{"bezwaarberoepid", QString::number(id)}, {"tegenzaaknr", "4"}, {"heeftvovo", "1"}}});
  // uitspraak was sent with 110 characters and is stored with 100. tegenzaaknr went from 2 to 4
  // and heeftvovo was set, while the case, type and hearing date of the first write are still
  // there.
  EXPECT_EQ(Row(QStringLiteral("select zaaknr, tegenzaaknr, bezwaarberoeptypenr, char_length(uitspraak), zittingdd, "
                               "heeftvovo from bezwaarberoep")),
            QStringLiteral("1|4|3|100|05-05-2024|1"));
}

// Three sections with different defaults for an absent date: bibob and bibobpers store 30-12-1899,
// while a finding dated 1-1-1900 is stored with a null date.
TEST_F(HandhavingTest, FindingsAndIntegrityChecks) {
  Write(QStringLiteral("handhaving"),
        {{{"constnum", "2"}, {"volgnummer", "1"}, {"datum", "1-1-1900"}, {"constatering", "Te laat open"}},
         {{"constnum", "3"}},
         {{"constnum", "4"}}});
  // The two records that hold nothing but constnum leave no row, so only the first of the three is
  // found. Its absent handhdef is stored as -1.
  EXPECT_EQ(
      Rows(QStringLiteral("select bedrijfnr, constnum, volgnummer, datum, handhdef, constatering from handhaving")),
      QStringList{QStringLiteral("%1|2|1|<null>|-1|Te laat open").arg(FBedrijf)});

  Exec(QStringLiteral("insert into bibob (bibobid, bedrijfnr, beschrijving) values (90, %1, 'oud')").arg(FBedrijf));
  // A known bibobid updates its row and an empty one inserts a new row, so two rows are expected,
  // not three. The update fills in the date that row 90 did not have.
  Write(QStringLiteral("bibob"), {{{"bibobid", "90"}, {"datum", "2-2-2024"}, {"beschrijving", "O'Brien"}},
                                  {{"bibobid", ""}, {"beschrijving", "nieuw"}}});
  EXPECT_EQ(Rows(QStringLiteral("select bedrijfnr, datum, beschrijving from bibob order by beschrijving")),
            (QStringList{QStringLiteral("%1|02-02-2024|O'Brien").arg(FBedrijf),
                         QStringLiteral("%1|30-12-1899|nieuw").arg(FBedrijf)}));

  Write(QStringLiteral("bibobpers"), {{{"zaaknr", "5"}, {"bibobindicatie", "1"}, {"opmerking", "let op"}},
                                      {{"persoonnr", "12"}, {"zijdelings", "ja"}}});
  // Numbers that are absent become 0, and so does the text ja in zijdelings, which is not read as
  // a yes.
  EXPECT_EQ(Rows(QStringLiteral("select persoonnr, zaaknr, bibobindicatie, zijdelings, datum, opmerking from bibobpers "
                                "order by persoonnr")),
            (QStringList{"0|5|1|0|30-12-1899|let op", "12|0|0|0|30-12-1899|"}));
}

}  // namespace
