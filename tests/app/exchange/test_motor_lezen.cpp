// What a model writes back: the column writer of the readers, cases,
// events, event locations with the case-system update, and signals.
#include "MotorFixture.h"
#include "qvdblib.h"
#include "uCouplingServices.h"
#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"

using apptest::Lit;

namespace {

// Most tests hand rows to DataFromEngine, made by Export, and then look in the tables; the others
// call the column writer and node readers directly. Each starts with one company and one case.
class LezenTest : public MotorTest {
 protected:
  // The order matters: the case is made from FSubject and FProces, so the café has to be there
  // first.
  void SetUp() override {
    MotorTest::SetUp();
    AddCafe(22);
    FZaak = AddZaak(FSubject, 22, FProces);
  }
  // The cast lets one text comparison serve for text, number and date columns, and coalesce keeps
  // NULL apart from an empty text. The column name goes into the SQL as it is, so it must be a
  // plain identifier.
  QString Zaak(const QString& Column) {
    return Text(QStringLiteral("select coalesce(cast(%1 as varchar(1100)), '<null>') from zaak where zaakid = %2")
                    .arg(Column)
                    .arg(FZaak));
  }
  int FZaak = 0;
};

TEST_F(LezenTest, ColumnWriterStoresTextsNumbersAndDates) {
  struct TCase {
    const char* Column;
    const char* Value;
    TUpdateKind Kind;
    int MaxLength;
    const char* Stored;
  };
  // The rows run in turn on the same case, each over the value of the one before. An empty value
  // becomes NULL for a number or a date but stays an empty text for ukText. Numbers are trimmed,
  // so " -3 " gives -3. Dates are read day first: 3-4-2020 is 3 April. An unreadable date gives 15
  // March 2024 09:00 and not NULL. The length of 5 does not shorten the nine characters of
  // abcd'efgh.
  const TCase cases[] = {
      {"besluit", "A &amp; B", ukText, 100, "A & B"},
      {"besluit", "D'Hondt", ukText, 100, "D'Hondt"},
      // A limited text is cut where its column ends (BESLUIT holds 100).
      {"besluit", "abcd'efgh", ukText, 5, "abcd'efgh"},
      {"besluit", "", ukText, 100, ""},
      {"fasenr", "12", ukNumber, 0, "12"},
      {"fasenr", " -3 ", ukNumber, 0, "-3"},
      {"fasenr", "", ukNumber, 0, "<null>"},
      {"besluitdd", "3-4-2020", ukDate, 0, "2020-04-03 00:00:00.0000"},
      {"besluitdd", "3-4-2020 14:05", ukDate, 0, "2020-04-03 14:05:00.0000"},
      {"besluitdd", "geen datum", ukDate, 0, "2024-03-15 09:00:00.0000"},
      {"besluitdd", "", ukDate, 0, "<null>"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Column) + " <- " + c.Value);
    FMotor->UpdateFieldValue(QStringLiteral("zaak"), QString::fromLatin1(c.Column), FZaak, QString::fromLatin1(c.Value),
                             c.Kind, c.MaxLength);
    EXPECT_EQ(Zaak(QString::fromLatin1(c.Column)), QString::fromLatin1(c.Stored));
  }
  // None of these values gives a message, not even the unreadable date.
  EXPECT_TRUE(FNotes->Messages.isEmpty());
}

TEST_F(LezenTest, ColumnWriterRefusesAnythingButANumber) {
  const int andere = AddZaak(FSubject, 22);
  // Both cases get phase 4, so a statement that reached beyond its own case would show in the
  // count below.
  Exec(QStringLiteral("update zaak set fasenr = 4"));
  // The first two would add SQL of their own; the others look like numbers but are not whole ones:
  // an exponent, a decimal comma, a double minus.
  for (const char* value : {"1; delete from zaak", "0 WHERE 1=1", "1e3", "12,5", "--1"}) {
    SCOPED_TRACE(value);
    // The messages are cleared per value, so that the one message counted below belongs to this
    // value.
    FNotes->Clear();
    EXPECT_THROW(FMotor->UpdateFieldValue(QStringLiteral("zaak"), QStringLiteral("fasenr"), FZaak,
                                          QString::fromLatin1(value), ukNumber, 0),
                 Exception);
    ASSERT_EQ(FNotes->Messages.size(), 1);
    EXPECT_TRUE(FNotes->Messages.first().Text.startsWith(QStringLiteral("SQL FAILED:\nUPDATE zaak SET fasenr = ")));
    // Still two cases with phase 4: neither the case aimed at nor the other was changed or
    // deleted.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where fasenr = 4")), 2);
  }
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where zaakid = %1").arg(andere)), 1);
}

TEST_F(LezenTest, AFailingStatementIsShownAndRaised) {
  EXPECT_THROW(FMotor->UpdateFieldValue(QStringLiteral("zaak"), QStringLiteral("bestaatniet"), FZaak, QStringLiteral("x"),
                                        ukText, 0),
               Exception);
  ASSERT_EQ(FNotes->Messages.size(), 1);
  // The message holds the complete statement. The key column is the table name with ID behind it,
  // hence zaakID.
  EXPECT_EQ(FNotes->Messages.first().Text,
            QStringLiteral("SQL FAILED:\nUPDATE zaak SET bestaatniet = 'x' WHERE zaakID = %1").arg(FZaak));
}

TEST_F(LezenTest, NodeTextsAndDatesAreReadInTheExchangeForms) {
  TXmlDocument document = TXmlDocument::create();
  document.loadXML(QStringLiteral("<r><a>A &amp;amp;amp; B</a><b>een\ntwee\n</b><c>3-4-2020 14:05</c><d>morgen</d></r>"));
  const TXmlNode r = document.documentElement();
  // The parser takes off one level of escaping and leaves A &amp;amp; B; the method goes on until
  // the bare ampersand is left.
  EXPECT_EQ(FMotor->GetNodeTextUnescaped(r.selectSingleNode(QStringLiteral("a"))), QStringLiteral("A & B"));
  // A line feed inside the text becomes a carriage return with line feed, and the one at the end
  // is dropped.
  EXPECT_EQ(FMotor->GetNodeTextUnescaped(r.selectSingleNode(QStringLiteral("b"))), QStringLiteral("een\r\ntwee"));
  EXPECT_EQ(FMotor->GetNodeTextUnescaped(TXmlNode()), QString());
  // A TDateTime holds the day as a whole number and the time as a fraction, so the two parts are
  // simply added.
  EXPECT_EQ(FMotor->GetNodeDateValue(r.selectSingleNode(QStringLiteral("c"))), EncodeDate(2020, 4, 3) + EncodeTime(14, 5, 0, 0));
  // An unreadable date is 0 here, the same as a missing node, whereas UpdateFieldValue stores a
  // date for it.
  EXPECT_EQ(FMotor->GetNodeDateValue(r.selectSingleNode(QStringLiteral("d"))), 0);
  EXPECT_EQ(FMotor->GetNodeDateValue(TXmlNode()), 0);

  // A missing element writes nothing.
  Exec(QStringLiteral("update zaak set besluit = 'blijft'"));
  // The element BESLUIT does not occur below r, so the column keeps its text. An element that is
  // there but empty is another matter: an empty value is stored.
  FMotor->UpdateFieldFromNode(QStringLiteral("zaak"), QStringLiteral("BESLUIT"), FZaak, r, ukText, 100);
  EXPECT_EQ(Zaak(QStringLiteral("besluit")), QStringLiteral("blijft"));
}

TEST_F(LezenTest, ANewCaseGetsItsColumnsAndPhase) {
  // The phase needs its row, since the case also stores the description that belongs to number 3.
  Exec(QStringLiteral("insert into fase (faseid, beschrijving) values (3, 'besluitvorming')"));
  // A user the database knows: one whose row is gone may write nothing.
  Exec(QStringLiteral("update or insert into gebruiker (gebruikerid, naam) values (9, 'G9') matching (gebruikerid)"));
  FParent->SetGebruikernummer(9);
  FMotor->DataFromEngine(QStringLiteral("zaak"), Export({{{"zaakid", ""},
                                                          {"updatestatus", "new"},
                                                          {"besluit", "verleend"},
                                                          {"besluitdd", "1-3-2024"},
                                                          {"fasenr", "3"}}}));
  // The new case has the highest id. The check below makes sure it is not the case from SetUp,
  // which would mean that nothing was added.
  const int zaak = Int(QStringLiteral("select max(zaakid) from zaak"));
  ASSERT_NE(zaak, FZaak);
  // In SQL a NULL in a concatenation makes the whole result NULL, so this one comparison also
  // shows that all seven columns are filled. Subject, process, product type and user are not in
  // the exported row; they come from the context.
  EXPECT_EQ(Text(QStringLiteral("select subjectnr || '|' || procesnr || '|' || produkttypenr || '|' || gebruikernr || '|' "
                                "|| besluit || '|' || fasenr || '|' || fasebeschrijving from zaak where zaakid = %1")
                     .arg(zaak)),
            QStringLiteral("%1|%2|1|9|verleend|3|besluitvorming").arg(FSubject).arg(FProces));
}

TEST_F(LezenTest, AnUrgentClosureIsDeletedOnlyWhenAnInspectionNamesIt) {
  try {
    FMotor->DataFromEngine(QStringLiteral("zaak"),
                           Export({{{"zaakid", QString::number(FZaak)}, {"updatestatus", "delete spoedsluiting"}}}));
    // FAIL leaves the test, so the checks below run only after the expected error. The try block
    // is there to compare the message, which EXPECT_THROW does not do.
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Zaak %1 is geen spoedsluiting, kan deze niet wissen.").arg(FZaak));
  }
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where zaakid = %1").arg(FZaak)), 1);

  // The inspection row that names the case is what makes it an urgent closure; the call after it
  // is the same as the refused one.
  Exec(QStringLiteral("insert into controle (controleid, subjectnr, zaaknrspoedsluiting) values (1, %1, %2)").arg(FSubject).arg(FZaak));
  FMotor->DataFromEngine(QStringLiteral("zaak"),
                         Export({{{"zaakid", QString::number(FZaak)}, {"updatestatus", "delete spoedsluiting"}}}));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where zaakid = %1").arg(FZaak)), 0);
  // The inspection itself stays and just loses its reference, which reads as -1 here.
  EXPECT_EQ(Text(QStringLiteral("select coalesce(zaaknrspoedsluiting, -1) from controle")), QStringLiteral("-1"));
}

TEST_F(LezenTest, EventsSetTheSubjectsEarliestStart) {
  const QString z = QString::number(FZaak);
  const auto miscdd = [&] {
    return Text(QStringLiteral("select cast(miscdd as varchar(30)) from subject where subjectid = %1").arg(FSubject));
  };
  // An empty evenementid asks for a new event. The earliest start is in the second row and the
  // third has none, so neither the first nor the last row may simply win: 1 May is expected.
  FMotor->DataFromEngine(QStringLiteral("evenementen"),
                         Export({{{"zaaknr", z}, {"evenementid", ""}, {"naam", "markt"}, {"startdd", "1-6-2024"}},
                                 {{"zaaknr", z}, {"evenementid", ""}, {"naam", "kermis"}, {"startdd", "1-5-2024"}},
                                 {{"zaaknr", z}, {"evenementid", ""}, {"naam", "zonder start"}}}));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from evenement where zaaknr = %1").arg(FZaak)), 3);
  EXPECT_EQ(miscdd(), QStringLiteral("2024-05-01 00:00:00.0000"));

  Exec(QStringLiteral("insert into evenementloc (evenementlocid, zaaknr) values (1, %1)").arg(FZaak));
  // The row names no event, so the delete covers all events of the case, and their locations with
  // them. The word is accepted with a capital.
  FMotor->DataFromEngine(QStringLiteral("evenementen"), Export({{{"zaaknr", z}, {"inaanvraag", "Delete"}}}));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from evenement")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from evenementloc")), 0);
  // Without events the start becomes the far date 9999-12-31 and not NULL.
  EXPECT_EQ(miscdd(), QStringLiteral("9999-12-31 00:00:00.0000"));
}

TEST_F(LezenTest, EventsWithoutCaseAreRefused) {
  struct TCase {
    TFieldValues Row;
    const char* Section;
    const char* Message;
  };
  // The subject does have a case from SetUp, but the reader must not fall back on it: without
  // zaaknr the row is refused. Adding and deleting have their own messages.
  for (const TCase& c : {TCase{{{"evenementid", ""}}, "evenementen", "XMLReadEvenementen: sorry, zaaknr is vital!"},
                         TCase{{{"inaanvraag", "delete"}}, "evenementen",
                               "XMLReadEvenementen: sorry, kan niet wissen zonder zaaknr"},
                         TCase{{{"evenementlocid", ""}}, "evenementenloc", "XMLReadEvenementLoc: sorry, zaaknr is vital!"}}) {
    try {
      FMotor->DataFromEngine(QString::fromLatin1(c.Section), Export({c.Row}));
      // ADD_FAILURE notes the failure and goes on, so the remaining rows are still tried.
      ADD_FAILURE() << "no error for " << c.Message;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QString::fromLatin1(c.Message));
    }
  }
}

TEST_F(LezenTest, LocationsFindTheirAreaAndDistrictByName) {
  const int gebied = AddGebied(QStringLiteral("'s-Hertogenbosch"));
  Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam) values (3, 'Centrum')"));
  // Both locations start with area 7 and district 3, so that a change can be told from a value
  // that was kept.
  Exec(QStringLiteral("insert into evenementloc (evenementlocid, zaaknr, gebiednr, stadsdeelnr) values (1, %1, 7, 3)").arg(FZaak));
  Exec(QStringLiteral("insert into evenementloc (evenementlocid, zaaknr, gebiednr, stadsdeelnr) values (2, %1, 7, 3)").arg(FZaak));
  FMotor->DataFromEngine(QStringLiteral("evenementenloc"),
                         Export({{{"evenementlocid", "1"}, {"gebied", "onbekend gebied"}, {"stadsdeel", "onbekend"}},
                                 {{"evenementlocid", "2"}, {"gebied", "'S-HERTOGENBOSCH"}, {"stadsdeel", "centrum"}}}));
  // An unknown area name sets area 1, while an unknown district leaves the stored 3. Known names
  // are found whatever their case, also with an apostrophe. The inner select fixes the order in
  // which list joins the rows.
  EXPECT_EQ(Text(QStringLiteral("select list(gebiednr || '/' || stadsdeelnr) from (select * from evenementloc order by "
                                "evenementlocid)")),
            QStringLiteral("1/3,%1/3").arg(gebied));
}

TEST_F(LezenTest, ANewLocationDescribesItsCaseInTheCaseSystem) {
  TCouplingRecorder recorder;
  const TFieldValues nieuw = {{"evenementlocid", ""},  {"zaaknr", QString::number(FZaak)},
                              {"postcode", "1234AB"},  {"straatnummer", "12"},
                              {"straatletter", "a"},   {"straatnaam", "Burgemeester Koning & Zonen van der Hoevenstraat"},
                              {"plaats", "'s-Hertogenbosch-Oost"}};
  // The address is cut to 80 characters and then escaped: up to and including 's-Hertogenbosch it
  // is exactly 80, so -Oost falls off. Cutting after the escaping would count &amp; as five
  // characters and could break an entity in two.
  const QString expected = QStringLiteral("ZsDms(1).UpdateZaak(%1, <ZKN:omschrijving>1234AB, 12 a, Burgemeester Koning "
                                          "&amp; Zonen van der Hoevenstraat, &apos;s-Hertogenbosch</ZKN:omschrijving>)")
                               .arg(FZaak);

  // With the service off the location is still exported, but the case system gets no call.
  SetSetting(QStringLiteral("zsdms_externe_service_aan"), QStringLiteral("nee"));
  FMotor->DataFromEngine(QStringLiteral("evenementenloc"), Export({nieuw}));
  EXPECT_TRUE(recorder.Calls.isEmpty());

  SetSetting(QStringLiteral("zsdms_externe_service_aan"), QStringLiteral("ja"));
  // With the service on, a change to an existing location gives no call either; a new location is
  // what triggers it.
  FMotor->DataFromEngine(QStringLiteral("evenementenloc"), Export({{{"evenementlocid", "1"}, {"plaats", "Oss"}}}));
  EXPECT_TRUE(recorder.Calls.isEmpty());

  FMotor->DataFromEngine(QStringLiteral("evenementenloc"), Export({nieuw}));
  EXPECT_EQ(recorder.Calls, QStringList({expected}));
}

TEST_F(LezenTest, SignalsAreAddedAndRemovedForTheProcess) {
  // The code is stored in lower case and removed below as Bibob, so the removal has to ignore the
  // difference.
  Exec(QStringLiteral("insert into signal (signalid, procesnr, code) values (1000, %1, 'bibob')").arg(FProces));
  FMotor->DataFromEngine(QStringLiteral("signals"), Export({{{"signal", "Terras"}},
                                                            {{"signal", "Bibob"}, {"remove", "1"}},
                                                            {{"anders", "x"}}}));
  // Terras is stored in lower case, bibob is gone, and the row without a signal field adds
  // nothing.
  EXPECT_EQ(Text(QStringLiteral("select list(code) from signal where procesnr = %1").arg(FProces)), QStringLiteral("terras"));
}

// The subject's contact person is the company's application name as the
// model gives it, up to the subject column's 100 characters.
TEST_F(LezenTest, TheSubjectsContactPersonIsTheWholeApplicationName) {
  // This name has 70 characters, 8 for the title and 62 for the rest, and has to arrive
  // unshortened.
  const QString naam = QStringLiteral("de heer ") + QString(62, QLatin1Char('x'));
  FMotor->DataFromEngine(QStringLiteral("bedrijf"), Export({{{"aanvraagnaam", naam}}}));
  EXPECT_EQ(Text(QStringLiteral("select contactpersoon from subject where subjectid = %1").arg(FSubject)), naam);
  const QString lang = QString(120, QLatin1Char('y'));
  FMotor->DataFromEngine(QStringLiteral("bedrijf"), Export({{{"aanvraagnaam", lang}}}));
  EXPECT_EQ(Text(QStringLiteral("select contactpersoon from subject where subjectid = %1").arg(FSubject)),
            lang.left(100));
}

TEST_F(LezenTest, ApostrophesReachTheDatabaseExactlyAsGiven) {
  const QString z = QString::number(FZaak);
  // A code whose 50th character (the column's last) is an apostrophe: cut
  // first, escaped once.
  const QString code = QString(49, QLatin1Char('x')) + QStringLiteral("'yz");
  // The code has 52 characters. Escaped first it would have two apostrophes at places 50 and 51,
  // and a cut at 50 would leave a single one that ends the SQL text too early.
  FMotor->DataFromEngine(QStringLiteral("signals"), Export({{{"signal", code}}, {{"signal", "D'Hondt"}}}));
  // Sorting by signalid gives the order in which the signals were added. The capitals of D'Hondt
  // are lost, as with other codes, but its apostrophe is not doubled.
  EXPECT_EQ(Text(QStringLiteral("select list(code, '|') from (select code from signal where procesnr = %1 order by "
                                "signalid)")
                     .arg(FProces)),
            code.left(50) + QStringLiteral("|d'hondt"));

  // The text has an apostrophe inside a word, one at the start of a word and a bare ampersand, so
  // both SQL quoting and entity handling show in what is stored.
  const QString t = QStringLiteral("D'Hondt & 't Zand");
  FMotor->DataFromEngine(QStringLiteral("zaak"), Export({{{"zaakid", z}, {"registratienummer", t}, {"beoordeling", t},
                                                          {"redenaanvraag", t}, {"besluit", t}, {"bijzonderheid", t},
                                                          {"toelichting", t}, {"wijzekenbaar", t}}}));
  for (const char* column : {"registratienummer", "beoordeling", "redenaanvraag", "besluit", "bijzonderheid",
                             "toelichting", "wijzekenbaar"})
    EXPECT_EQ(Zaak(QString::fromLatin1(column)), t) << column;

  FMotor->DataFromEngine(QStringLiteral("evenementen"),
                         Export({{{"zaaknr", z}, {"evenementid", ""}, {"tijd", t}, {"naam", t}, {"parkeerplaatsen", t},
                                  {"wegafsluiting", t}, {"verkeersmaatregel", t}}}));
  // The five columns are joined in one text: a column left NULL would make the whole NULL, and one
  // doubled apostrophe would spoil the match.
  EXPECT_EQ(Text(QStringLiteral("select tijd || naam || parkeerplaatsen || wegafsluiting || verkeersmaatregel from evenement")),
            t + t + t + t + t);

  // Here the apostrophe is in a name that is looked up, so it must survive in the search as well
  // as in the stored columns.
  const int gebied = AddGebied(QStringLiteral("'s-Hertogenbosch"));
  FMotor->DataFromEngine(QStringLiteral("evenementenloc"),
                         Export({{{"evenementlocid", ""}, {"zaaknr", z}, {"gebied", "'s-Hertogenbosch"}, {"straatnaam", t},
                                  {"straatletter", "'a"}, {"straat", t}, {"plaats", t}, {"eigendom", t}}}));
  // The area number comes last in the text and shows that the name with the apostrophe was found.
  EXPECT_EQ(Text(QStringLiteral("select straatnaam || straatletter || straat || plaats || eigendom || gebiednr from evenementloc")),
            t + QStringLiteral("'a") + t + t + t + QString::number(gebied));
}

}  // namespace
