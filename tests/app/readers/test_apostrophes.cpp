// Texts with apostrophes and ampersands are stored exactly as the model
// gives them, by every reader: never doubled, never cut in half, never
// breaking a statement.
#include "ReaderFixture.h"

namespace {

using ApostrophesTest = ReaderTest;

// One record per case goes through its reader and one query reads the text back. The cases share a
// database and run in order, so rows of earlier cases are still there when a later query runs.
TEST_F(ApostrophesTest, EveryReaderStoresTheTextAsGiven) {
  // The leading apostrophe would close an SQL literal at once, the one in the middle would cut it
  // in half, and the ampersand shows whether escaped text is turned back.
  const QString t = QStringLiteral("'s-Hertogenbosch & D'Hondt");
  const QString zaak = QStringLiteral("1");
  // The user's name has an apostrophe too. The case "aantekeningen" reads it back as the note's
  // owner, between the name and the text.
  Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam) values (5, 'O''Brien')"));
  FParent->SetGebruikernummer(5);
  SetSetting(QStringLiteral("dh_leges_bijhouden"), QStringLiteral("ja"));
  // Query must give a single text, the one to compare. A section that stores a text in several
  // tables or columns has a case for each of them, as "bedrijf" has for the trade name and the
  // subject's name.
  struct TCase {
    QString Section;
    TFieldValues Record;
    QString Query;   // gives the stored text
    QString Stored = {};  // empty: the text itself
  };
  // Fields next to the tested one are the keys the record goes with, such as "zaaknr" or
  // "persoonnr". The queries with max() bring several rows down to one value and pass over NULL,
  // for instance where an earlier case of the same section left a row without that column.
  const QList<TCase> cases = {
      {"bedrijf", {{"naam", t}}, "select handelsnaam from bedrijf"},
      {"bedrijf", {{"naam", t}}, "select naam from subject where subjectid = " + QString::number(FSubject)},
      {"bedrijf", {{"plaats", t}}, "select plaats from subject where subjectid = " + QString::number(FSubject)},
      {"lokaliteiten", {{"beschrijving", t}}, "select beschrijving from lokaliteit"},
      {"terrassen", {{"ligging", t}}, "select ligging from terras"},
      {"speelautomaten", {{"kleur", t}}, "select kleur from speelauto"},
      {"schenktijden", {{"rondactiviteit", "1"}, {"vanvoor", t}}, "select vanvoor from schenktijden"},
      {"leidinggevenden", {{"achternaam", t}, {"straatnaam", t}}, "select achternaam from persoon"},
      {"leidinggevenden", {{"achternaam", "X"}, {"straatnaam", t}}, "select max(straat) from persoon"},
      {"subject persoon",
       {{"achternaam", t}},
       "select naam from subject where subjectid = " + QString::number(FSubject)},
      {"kinderen", {{"persoonnr", "1"}, {"achternaam", t}}, "select achternaam from kind"},
      {"proces", {{"zaaknr", zaak}, {"aanvraagnaam", t}}, "select aanvraagnaam from proces"},
      {"vergunningen",
       {{"updatestatus", "new"}, {"zaaknr", zaak}, {"redenaanvraag", t}},
       "select redenaanvraag from vergunning"},
      {"aanhangsel",
       {{"zaaknr", zaak}, {"verg_zaaknr", zaak}, {"documentnummer", t}},
       "select documentnummer from aanhangsel"},
      {"ontheffingen", {{"typeontheffing", t}, {"zaaknr", zaak}, {"locatie", t}}, "select locatie from ontheffing"},
      {"ontheffingen", {{"typeontheffing", t}, {"zaaknr", zaak}}, "select max(beschrijving) from typeontheffing"},
      {"termijnen", {{"freetext", t}}, "select freetext from termijn"},
      {"leges", {{"produkttypenr", "7"}, {"apvnaam", t}}, "select naam from apvmodule"},
      {"controle", {{"controleur", t}}, "select controleur from controle"},
      {"overtreding", {{"controlenr", "1"}, {"opmerking", t}}, "select opmerking from overtreding"},
      {"last onder bestuursdwang", {{"maatregel", t}}, "select maatregel from lobestuursdwang"},
      {"bezwaarberoep",
       {{"zaaknr", zaak}, {"tegenzaaknr", zaak}, {"bezwaarberoeptypenr", zaak}, {"uitspraak", t}},
       "select uitspraak from bezwaarberoep"},
      {"handhaving", {{"constatering", t}}, "select constatering from handhaving"},
      {"bibob", {{"beschrijving", t}}, "select beschrijving from bibob"},
      {"bibobpers", {{"opmerking", t}}, "select opmerking from bibobpers"},
      {"hoofdevent", {{"zaaknr", zaak}, {"naam", t}}, "select naam from hoofdevent"},
      {"hoofdevent", {{"zaaknr", zaak}, {"geluid", t}}, "select max(cast(geluid as varchar(100))) from hoofdevent"},
      {"dagenregeling", {{"zaaknr", zaak}, {"artiest", t}}, "select artiest from dagenregeling"},
      {"adviezen", {{"zaaknr", zaak}, {"instantienr", "2"}, {"toelichting", t}}, "select toelichting from advies"},
      {"aantekeningen",
       {{"naam", t}, {"aantekening", t}},
       "select naam || eigenaar || cast(aantekening as varchar(100)) from aantekening",
       t + "O'Brien" + t},
      {"extra info",
       {{"chapter", t}, {"name", t}, {"infotext", t}, {"hasvalue", "1"}},
       "select c.chapter || i.name || s.infotext from infochapter c, info i, subjectinfo s",
       t + t + t},
  };
  for (const TCase& c : cases) {
    // Names the query as well, because several cases share a section and the section alone would
    // not tell which one failed.
    SCOPED_TRACE(c.Section.toStdString() + ": " + c.Query.toStdString());
    Write(c.Section, {c.Record});
    EXPECT_EQ(Text(c.Query), c.Stored.isEmpty() ? t : c.Stored);
  }
}

// A text has to be cut before its apostrophes are doubled for SQL. Done the other way round, the
// cut could keep one apostrophe of a pair, which would end the literal too early.
TEST_F(ApostrophesTest, ATextCutToItsLengthNeverSplitsADoubledApostrophe) {
  struct TCase {
    QString Section;
    QString Field;
    int Length;
    TFieldValues Rest;
    QString Query;
  };
  // Length is the number of characters the column keeps; Rest holds the keys that go with the
  // record.
  const QList<TCase> cases = {
      {"lokaliteiten", "verandering", 50, {}, "select verandering from lokaliteit"},
      {"terrassen", "overig", 50, {}, "select overig from terras"},
      {"kinderen", "voornaam", 60, {{"persoonnr", "1"}}, "select voornaam from kind"},
      {"termijnen", "freetext", 100, {}, "select freetext from termijn"},
      {"bibob", "beschrijving", 255, {}, "select beschrijving from bibob"},
      {"dagenregeling", "tijd", 50, {{"zaaknr", "1"}}, "select tijd from dagenregeling"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Section.toStdString());
    // The apostrophe is the last character that fits.
    const QString text = QString(c.Length - 1, QLatin1Char('x')) + QStringLiteral("'s avonds");
    // The case is const, so the tested field is added to a copy of its other fields.
    TFieldValues record = c.Rest;
    record.append({c.Field, text});
    Write(c.Section, {record});
    // For length 50 the text is 49 times x, the apostrophe and "s avonds"; stored are the 49 and
    // the apostrophe, 50 characters as counted before doubling.
    EXPECT_EQ(Text(c.Query), text.left(c.Length));
  }
}

}  // namespace
