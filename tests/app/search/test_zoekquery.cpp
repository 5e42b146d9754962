// The search statement: its lines for each kind of criterion, and the
// subjects it finds when it runs on a small register of companies and
// persons.
#include <QComboBox>
#include <QLineEdit>

#include "SearchFixture.h"
#include "fmZoekScherm.h"
#include "qvdblib.h"
#include "uZavDatabase.h"

using apptest::Lit;

namespace {

// Two rows of a subject's deadlines do not matter here; what matters is who
// is found.
class ZoekQueryTest : public SearchTest {
 protected:
  // Builds the register that all tests here search. The subjects are made in the order in which
  // the expected id lists name them, and many values are near misses of each other, so changing
  // one can alter the result of several cases.
  void SetUp() override {
    SearchTest::SetUp();
    kroon = Bedrijf(QStringLiteral("Cafe De Kroon"), QStringLiteral("Kerkstraat 1"), QStringLiteral("Dorp"),
                    QStringLiteral("1000"));
    // Text comparison puts "1500CD" inside the range 1000 to 2000, but after the bound "1500'Z",
    // because a letter sorts after an apostrophe.
    hondt = Bedrijf(QStringLiteral("D'Hondt Eten"), QStringLiteral("Marktplein 3"), QStringLiteral("'s-Hertogenbosch"),
                    QStringLiteral("1500CD"));
    // The citizen number is the same as that of the person Bakker below. A search by number must
    // therefore find this subject through SUBPERSOON and the bakery through ROLPERSOON.
    jansen = Persoon(QStringLiteral("Jansen"), QStringLiteral("Kerkstraat 9"), QStringLiteral("Dorp"),
                     QStringLiteral("2000AA"), QStringLiteral("123456789"));
    pieters = Persoon(QStringLiteral("Pietersen"), QStringLiteral("Laan 5"), QStringLiteral("Stad"),
                      QStringLiteral("1000AB"));
    archief = Bedrijf(QStringLiteral("Oud Archief"));
    Exec(QStringLiteral("update subject set deleted = 1 where subjectid = %1").arg(archief));
    zonderStatus = Bedrijf(QStringLiteral("Zonder Status"));
    // In SQL, null <> 1 is not true, so a subject without a deleted value drops out of the normal
    // search and appears only when the static archive is included.
    Exec(QStringLiteral("update subject set deleted = null where subjectid = %1").arg(zonderStatus));
    bijzonder = Bedrijf(QStringLiteral("Bijzonder BV"));
    // The note has "hond" in lower case. The search for "Hond" finds nothing, since note texts are
    // matched with their case kept.
    Exec(QStringLiteral("insert into aantekening (aantekeningid, subjectnr, naam, aantekening) values (1, %1, "
                        "'bijzonderheden', 'Let op: hond')")
             .arg(bijzonder));
    metRol = Bedrijf(QStringLiteral("Bakkerij"));
    Exec(QStringLiteral("insert into persoon (persoonid, achternaam, sofinummer) values (1, 'Bakker', '123456789')"));
    // The role ties person 1 to the bakery, so a search for a surname can find a company whose own
    // name does not contain it.
    Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (1, %1, 1, 3)")
             .arg(metRol));

    // Terraces in hundredths of square metres: 12.5 and 12.49.
    Exec(QStringLiteral("insert into terras (terrasid, bedrijfnr, oppervlakte) values (1, %1, 600)").arg(BedrijfID(kroon)));
    // The two terraces of De Kroon add up to 600 + 650 = 1250, exactly the limit searched for,
    // while neither reaches it alone. D'Hondt stays one below with 1249. This shows that the areas
    // are summed per company and that the limit itself counts.
    Exec(QStringLiteral("insert into terras (terrasid, bedrijfnr, oppervlakte) values (2, %1, 650)").arg(BedrijfID(kroon)));
    Exec(QStringLiteral("insert into terras (terrasid, bedrijfnr, oppervlakte) values (3, %1, 1249)").arg(BedrijfID(hondt)));

    // APV modules: an exemption and a permit of "Evenement", an exemption of
    // a module named with an apostrophe.
    Exec(QStringLiteral("insert into apvmodule (apvmoduleid, naam) values (1, 'Evenement')"));
    Exec(QStringLiteral("insert into apvmodule (apvmoduleid, naam) values (2, 'Kermis ''t Dorp')"));
    // An exemption has no module number. It is matched to a module by a description that starts
    // with the module's name, so "Evenement groot" belongs to "Evenement".
    Exec(QStringLiteral("insert into typeontheffing (typeontheffingid, produkttypenr, beschrijving) values (1, 20, "
                        "'Evenement groot')"));
    Exec(QStringLiteral("insert into typeontheffing (typeontheffingid, produkttypenr, beschrijving) values (2, 20, "
                        "'Kermis ''t Dorp klein')"));
    evenementOntheffing = Bedrijf(QStringLiteral("Feest BV"));
    Exec(QStringLiteral("insert into ontheffing (ontheffingid, subjectnr, typeontheffingnr) values (1, %1, 1)")
             .arg(evenementOntheffing));
    evenementVergunning = Bedrijf(QStringLiteral("Festival BV"));
    // A permit points to its module directly by number, unlike the exemption above. One search for
    // the module must find both subjects.
    Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, produkttypenr, apvmodulenr) values (1, %1, 20, 1)")
             .arg(evenementVergunning));
    kermis = Bedrijf(QStringLiteral("Draaimolen"));
    Exec(QStringLiteral("insert into ontheffing (ontheffingid, subjectnr, typeontheffingnr) values (2, %1, 2)").arg(kermis));

    // Extra information: "Terras" in chapter "Horeca" for De Kroon, "Klacht"
    // with a text in the chapter "Buurt's zaken" for D'Hondt.
    Exec(QStringLiteral("insert into infochapter (infochapterid, gebiednr, chapter) values (1, 1, 'Horeca')"));
    Exec(QStringLiteral("insert into infochapter (infochapterid, gebiednr, chapter) values (2, 1, 'Buurt''s zaken')"));
    Exec(QStringLiteral("insert into info (infoid, infochapternr, name) values (1, 1, 'Terras')"));
    Exec(QStringLiteral("insert into info (infoid, infochapternr, name) values (2, 2, 'Klacht')"));
    // No infotext is given here, so this row can only be found by its info item, not by a text.
    Exec(QStringLiteral("insert into subjectinfo (subjectnr, infonr) values (%1, 1)").arg(kroon));
    Exec(QStringLiteral("insert into subjectinfo (subjectnr, infonr, infotext) values (%1, 2, 'Geluid ''s nachts')").arg(hondt));

    Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (1, 'Centrum', 'C')"));
    Exec(QStringLiteral("update subject set stadsdeelnr = 1 where subjectid = %1").arg(jansen));
    // The list is read after the district has been inserted, because the query looks up a
    // district's id by name in the list passed with the criteria.
    modDataParent->GetStadsdelen(stadsdelen, true);
  }

  QList<int> Run(const QStringList& lines) {
    // The statement under test runs as a sub-select, which reduces its rows to ids. Joining with
    // line breaks keeps lines without a trailing blank from running together.
    return SortedIds(QStringLiteral("select subjectid from (") + lines.join(QLatin1Char('\n')) + QStringLiteral(")"));
  }

  int kroon = 0, hondt = 0, jansen = 0, pieters = 0, archief = 0, zonderStatus = 0, bijzonder = 0, metRol = 0;
  int evenementOntheffing = 0, evenementVergunning = 0, kermis = 0;
  TStringObjectList stadsdelen;
};

// The start of each search that leaves out the archive. It has three lines, a number the check on
// the added flag below counts on.
const QStringList Base = {QStringLiteral("SELECT * FROM SUBJECT "), QStringLiteral("WHERE "),
                          QStringLiteral("SUBJECT.DELETED<>1 ")};

// Companies and persons matched by one condition in both sub-selects.
QStringList BeideMet(const QString& conditie) {
  // The condition appears twice because companies and persons keep their addresses in separate
  // tables. The OR stands inside one outer pair of brackets, so it cannot undo the DELETED
  // condition before it.
  return Base + QStringList{QStringLiteral(" AND (SUBJECTID IN"), QStringLiteral("(SELECT SUBJECTNR FROM BEDRIJF WHERE"),
                            conditie, QStringLiteral(")"), QStringLiteral(" OR SUBJECTID IN"),
                            QStringLiteral("(SELECT SUBJECTNR FROM SUBPERSOON WHERE"), conditie, QStringLiteral(")"),
                            QStringLiteral(")")};
}

}  // namespace

// Each case is checked in two ways: the exact lines, blanks included, and the subjects found when
// they run. The first catches a changed statement that happens to find the same subjects, the
// second a statement that reads well but does not work.
TEST_F(ZoekQueryTest, EachCriterionGivesItsLinesAndFindsItsSubjects) {
  struct TCase {
    const char* Name;
    std::function<void(TZoekCriteria&)> Set;
    QStringList Lines;
    std::function<QList<int>()> Ids;
  };
  // All subjects except the archived one and the one with a null deleted value, in the order they
  // were created.
  const QList<int> levend = {kroon, hondt, jansen, pieters, bijzonder, metRol, evenementOntheffing, evenementVergunning, kermis};
  const TCase cases[] = {
      {"no criteria", [](TZoekCriteria&) {}, Base, [&] { return levend; }},
      {"static archive alone", [](TZoekCriteria& c) { c.StatischArchief = true; },
       {QStringLiteral("SELECT * FROM SUBJECT ")},
       [&] {
         // Both extra subjects were created in between the others, so the list is sorted again to
         // match the order Run gives.
         QList<int> all = levend + QList<int>{archief, zonderStatus};
         std::sort(all.begin(), all.end());
         return all;
       }},
      {"static archive with a name", [](TZoekCriteria& c) {
         // Without the DELETED condition the name is the first condition after WHERE, so its line
         // has no AND. The blanks around the search text are trimmed and the text is put in lower
         // case.
         c.StatischArchief = true;
         c.Naam = QStringLiteral(" Archief ");
       },
       {QStringLiteral("SELECT * FROM SUBJECT "), QStringLiteral("WHERE "), QStringLiteral(" (LOWER(NAAM) LIKE '%archief%')")},
       [&] { return QList<int>{archief}; }},
      {"person alone", [](TZoekCriteria& c) { c.SubjectType = zstPersoon; },
       Base + QStringList{QStringLiteral("AND (SUBJECTID IN"), QStringLiteral("(SELECT SUBJECTNR FROM SUBPERSOON)"),
                          QStringLiteral(")")},
       [&] { return QList<int>{jansen, pieters}; }},
      {"company with a street", [](TZoekCriteria& c) {
         // The company type adds no line of its own once an address field is filled, so the person
         // Jansen at Kerkstraat 9 is found as well.
         c.SubjectType = zstBedrijf;
         c.Straat = QStringLiteral("KerkStraat");
       },
       BeideMet(QStringLiteral(" (LOWER(STRAAT) LIKE '%kerkstraat%')")), [&] { return QList<int>{kroon, jansen}; }},
      {"postcode alone", [](TZoekCriteria& c) { c.Postcode1 = QStringLiteral("1000"); },
       BeideMet(QStringLiteral(" (LOWER(POSTCODE) LIKE '%1000%')")), [&] { return QList<int>{kroon, pieters}; }},
      {"postcode range, both bounds excluded", [](TZoekCriteria& c) {
         // The bounds are compared as text. "1000" is not greater than itself, so De Kroon drops
         // out, while "1000AB" and "1500CD" lie between. "2000AA" sorts after "2000" and is out
         // too.
         c.Postcode1 = QStringLiteral("1000");
         c.Postcode2 = QStringLiteral("2000");
       },
       BeideMet(QStringLiteral(" ((POSTCODE>'1000') AND (POSTCODE<'2000')) ")), [&] { return QList<int>{hondt, pieters}; }},
      {"postcode bounds with an apostrophe", [](TZoekCriteria& c) {
         // Apostrophes in the bounds are doubled in the statement. "1000AB" comes after "1000'A"
         // and before "1500'Z", so Pietersen is the only one left.
         c.Postcode1 = QStringLiteral("1000'A");
         c.Postcode2 = QStringLiteral("1500'Z");
       },
       BeideMet(QStringLiteral(" ((POSTCODE>'1000''A') AND (POSTCODE<'1500''Z')) ")), [&] { return QList<int>{pieters}; }},
      {"terrace area 12.5 or more", [](TZoekCriteria& c) {
         // The criterion is in square metres and the table in hundredths, so 12.5 becomes 1250 in
         // the statement.
         c.TerrasOppervlakteOperator = QStringLiteral(">=");
         c.TerrasOppervlakte = 12.5;
       },
       Base + QStringList{QStringLiteral(" AND (SUBJECTID IN"), QStringLiteral("(SELECT SUBJECTNR FROM BEDRIJF WHERE"),
                          QStringLiteral("(BEDRIJFID IN (select bedrijfnr from terras group by bedrijfnr having "
                                         "sum(oppervlakte) >= 1250 ))"),
                          QStringLiteral(")"), QStringLiteral(")")},
       [&] { return QList<int>{kroon}; }},
      {"an APV module's permit entry", [](TZoekCriteria& c) { c.Vergunning = TKeyValue(20, 1); },
       Base + QStringList{QStringLiteral(
                  "AND ((SUBJECTID IN (SELECT SUBJECTNR FROM VERGUNNING WHERE PRODUKTTYPENR = 20 AND APVMODULENR=1 )) OR "
                  "(SUBJECTID IN (SELECT SUBJECTNR FROM ONTHEFFING WHERE (TYPEONTHEFFINGNR IN (SELECT TYPEONTHEFFINGID "
                  "FROM TYPEONTHEFFING WHERE LOWER(BESCHRIJVING) LIKE 'evenement%')))))")},
       [&] { return QList<int>{evenementOntheffing, evenementVergunning}; }},
      {"a module named with an apostrophe", [](TZoekCriteria& c) { c.Vergunning = TKeyValue(20, 2); },
       Base + QStringList{QStringLiteral(
                  "AND ((SUBJECTID IN (SELECT SUBJECTNR FROM VERGUNNING WHERE PRODUKTTYPENR = 20 AND APVMODULENR=2 )) OR "
                  "(SUBJECTID IN (SELECT SUBJECTNR FROM ONTHEFFING WHERE (TYPEONTHEFFINGNR IN (SELECT TYPEONTHEFFINGID "
                  "FROM TYPEONTHEFFING WHERE LOWER(BESCHRIJVING) LIKE 'kermis ''t dorp%')))))")},
       [&] { return QList<int>{kermis}; }},
      {"every note", [](TZoekCriteria& c) { c.Bijzonderheden = QStringLiteral(" * "); },
       Base + QStringList{QStringLiteral(
                  "AND (SUBJECTID IN (SELECT SUBJECTNR FROM AANTEKENING WHERE NAAM='bijzonderheden'))")},
       [&] { return QList<int>{bijzonder}; }},
      {"a note's text keeps its case", [](TZoekCriteria& c) { c.Bijzonderheden = QStringLiteral("Hond"); },
       Base + QStringList{QStringLiteral("AND (SUBJECTID IN (SELECT SUBJECTNR FROM AANTEKENING WHERE NAAM='bijzonderheden' "
                                         "AND AANTEKENING LIKE  '%Hond%'))")},
       [&] { return QList<int>{}; }},
      {"a citizen number only", [](TZoekCriteria& c) { c.BSN = QStringLiteral("123456789"); },
       Base + QStringList{QStringLiteral(
                  "AND ((SUBJECTID IN (SELECT SUBJECTNR FROM ROLPERSOON WHERE PERSOONNR IN (SELECT PERSOONID FROM PERSOON "
                  "WHERE  LOWER(SOFINUMMER) LIKE '%123456789%'))) OR (SUBJECTID IN (SELECT SUBJECTNR FROM SUBPERSOON "
                  "WHERE  LOWER(BSNUMMER) LIKE '%123456789%')))")},
       [&] { return QList<int>{jansen, metRol}; }},
      {"a surname and a citizen number", [](TZoekCriteria& c) {
         // Both conditions must hold for the same person. Jansen's number contains 123 too, but
         // the surname rules that subject out.
         c.Leidinggevende = QStringLiteral("Bakker");
         c.BSN = QStringLiteral("123");
       },
       Base + QStringList{QStringLiteral(
                  "AND ((SUBJECTID IN (SELECT SUBJECTNR FROM ROLPERSOON WHERE PERSOONNR IN (SELECT PERSOONID FROM PERSOON "
                  "WHERE LOWER(ACHTERNAAM) LIKE '%bakker%' AND LOWER(SOFINUMMER) LIKE '%123%'))) OR (SUBJECTID IN "
                  "(SELECT SUBJECTNR FROM SUBPERSOON WHERE LOWER(ACHTERNAAM) LIKE '%bakker%' AND LOWER(BSNUMMER) LIKE "
                  "'%123%')))")},
       [&] { return QList<int>{metRol}; }},
      {"a preselected info item with an empty text", [](TZoekCriteria& c) { c.ExtraInfo1.IDList = QStringLiteral("(1)"); },
       Base + QStringList{QStringLiteral("AND SUBJECTID IN (SELECT SUBJECTNR FROM SUBJECTINFO WHERE INFONR in (1) )")},
       [&] { return QList<int>{kroon}; }},
      {"an info text with an apostrophe", [](TZoekCriteria& c) {
         // The text is searched in lower case on both sides, so "'s Nachts" finds "Geluid 's
         // nachts". The item and the text are tested on the same SUBJECTINFO row.
         c.ExtraInfo2.IDList = QStringLiteral("(2)");
         c.ExtraInfo2.Tekst = QStringLiteral("'s Nachts");
       },
       Base + QStringList{QStringLiteral("AND SUBJECTID IN (SELECT SUBJECTNR FROM SUBJECTINFO WHERE INFONR in (2) AND "
                                         "LOWER(INFOTEXT) like '%''s nachts%')")},
       [&] { return QList<int>{hondt}; }},
      {"'s-Hertogenbosch", [](TZoekCriteria& c) { c.Plaats = QStringLiteral("'s-Hertogenbosch"); },
       BeideMet(QStringLiteral(" (LOWER(PLAATS) LIKE '%''s-hertogenbosch%')")), [&] { return QList<int>{hondt}; }},
      {"D'Hondt", [](TZoekCriteria& c) { c.Naam = QStringLiteral("D'Hondt"); },
       Base + QStringList{QStringLiteral(" AND (LOWER(NAAM) LIKE '%d''hondt%')")}, [&] { return QList<int>{hondt}; }},
      {"an area with an apostrophe", [](TZoekCriteria& c) { c.Gebied = QStringLiteral("Gemeente 't"); },
       Base + QStringList{QStringLiteral(
                  " AND GEBIEDNR IN (SELECT GEBIEDID FROM GEBIED WHERE LOWER(BESCHRIJVING) LIKE '%gemeente ''t%')")},
       [&] { return QList<int>{}; }},
      {"a district chosen in another case", [this](TZoekCriteria& c) {
         // The name is looked up without regard to case, and the statement then uses the id, here
         // 1, instead of the name.
         c.Stadsdeel = QStringLiteral("centrum");
         c.Stadsdelen = stadsdelen;
       },
       Base + QStringList{QStringLiteral(" AND STADSDEELNR = 1")}, [&] { return QList<int>{jansen}; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Fresh criteria for each case, so that nothing set by an earlier one carries over.
    TZoekCriteria criteria;
    c.Set(criteria);
    QStringList lines;
    bool added = false;
    ASSERT_TRUE(ZoekQuery::MakeQuery(criteria, lines, &added));
    EXPECT_EQ(lines, c.Lines);
    // The flag tells whether a criterion added anything to the start of the statement. That start
    // is three lines normally and one line with the static archive: archive plus a name gives
    // three lines and counts as added, the archive alone gives one and does not.
    EXPECT_EQ(added, c.Lines.size() > 3 || (criteria.StatischArchief && c.Lines.size() > 1));
    EXPECT_EQ(Run(lines), c.Ids());
  }
  // None of the cases may put a message before the user, not even those that find nothing.
  EXPECT_TRUE(FNotes->Messages.isEmpty());
}

TEST_F(ZoekQueryTest, DatesCountOnlyWhenCheckedAndSelectPermitsOrExemptionsOfTheProductType) {
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, produkttypenr, aanvraagdd) values (1, %1, 1, '2024-02-01')")
           .arg(kroon));
  // This exemption carries no product type. It gets one through case 1, which is of product type
  // 1.
  Exec(QStringLiteral("insert into ontheffing (ontheffingid, subjectnr, zaaknr, datumverlening) values (3, %1, 1, "
                      "'2024-02-10')")
           .arg(kroon));
  Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, produkttypenr, verleningdatum) values (2, %1, 1, "
                      "'2023-06-01')")
           .arg(jansen));
  TZoekCriteria c;
  // With -1 as the second number the permit condition names only the product type and no module.
  c.Vergunning = TKeyValue(1, -1);
  c.VerleendNa = {true, EncodeDate(2024, 1, 1)};
  // The date is filled in but not checked, so neither condition below may mention it.
  c.GeldigTot = {false, EncodeDate(2000, 1, 1)};
  EXPECT_EQ(ZoekQuery::MakeVergunningWhere(c), QStringLiteral("PRODUKTTYPENR = 1 AND VERLENINGDATUM > ") +
                                                   SqlDateTimeLiteral(dtInterbase, EncodeDate(2024, 1, 1)));
  EXPECT_EQ(ZoekQuery::MakeOntheffingWhere(c),
            QStringLiteral("(ZAAKNR IN (SELECT ZAAKID FROM ZAAK WHERE PRODUKTTYPENR = 1)) AND (DATUMVERLENING > ") +
                SqlDateTimeLiteral(dtInterbase, EncodeDate(2024, 1, 1)) + QStringLiteral(")"));
  QStringList lines;
  ASSERT_TRUE(ZoekQuery::MakeQuery(c, lines));
  // The exemption of 2024-02-10 is later than 2024-01-01. Jansen's permit of 2023-06-01 has the
  // right product type but is too early.
  EXPECT_EQ(Run(lines), (QList<int>{kroon}));

  // A date alone: the permit of 2023 falls before, the exemption after.
  c.Vergunning.reset();
  c.VerleendNa = {true, EncodeDate(2023, 1, 1)};
  // The lines still hold the previous statement. MakeQuery has to replace them, since two
  // statements in a row would not run.
  ASSERT_TRUE(ZoekQuery::MakeQuery(c, lines));
  // Both 2023-06-01 and 2024-02-10 lie after 2023-01-01, and permits and exemptions are both
  // searched when no product type is chosen.
  EXPECT_EQ(Run(lines), (QList<int>{kroon, jansen}));
}

// The list of districts holds only "Centrum". The valid name criterion must not lead to a
// statement that silently ignores the district, as that would find too many subjects.
TEST_F(ZoekQueryTest, UnknownDistrictIsReportedAndNoStatementIsMade) {
  TZoekCriteria c;
  c.Naam = QStringLiteral("Kroon");
  c.Stadsdeel = QStringLiteral("Noord");
  c.Stadsdelen = stadsdelen;
  // The old line shows that a failed call empties the list, so a caller cannot run a leftover
  // statement by mistake.
  QStringList lines{QStringLiteral("old")};
  EXPECT_FALSE(ZoekQuery::MakeQuery(c, lines));
  EXPECT_TRUE(lines.isEmpty());
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Stadsdeel 'Noord' niet gevonden.")});
  EXPECT_EQ(FNotes->Messages.first().Type, mtInformation);
}

TEST_F(ZoekQueryTest, FrameListsChaptersAndInfoItemsNamedWithApostrophes) {
  // The unique_ptr destroys the frame on every way out, also when an ASSERT ends the test early.
  auto owner = std::make_unique<TsfmZoekScherm>();
  TsfmZoekScherm& frame = *owner;
  frame.Initialize();
  frame.DoOnShow();
  const int chapter = frame.cbxChapter1->findText(QStringLiteral("Buurt's zaken"));
  // An index of -1 means the chapter was not found, and 0 is not accepted either. The check is an
  // ASSERT because the steps below need a valid index.
  ASSERT_GT(chapter, 0);
  // The entry's data is an id list already in brackets, the form in which the statement places it
  // after "INFONR in".
  EXPECT_EQ(frame.cbxChapter1->itemData(chapter).toString(), QStringLiteral("(2)"));
  frame.cbxChapter1->setCurrentIndex(chapter);
  // The info box depends on the chapter chosen, so it is filled after the chapter has been set.
  frame.FillInfoItems(frame.cbxChapter1, frame.cbxInfo1, frame.txtExtraInfo1);
  // The first info entry is preselected and counts even without a text.
  EXPECT_EQ(frame.cbxInfo1->currentText(), QStringLiteral("Klacht"));
  EXPECT_EQ(frame.cbxInfo1->currentData().toString(), QStringLiteral("(2)"));
  QStringList lines;
  ASSERT_TRUE(frame.MakeQuery(lines));
  EXPECT_TRUE(frame.AddedValue());
  // Item 2 is recorded for D'Hondt only. No text was entered, so the item alone selects the
  // subject.
  EXPECT_EQ(Run(lines), (QList<int>{hondt}));

  // A refill keeps the chapter chosen.
  frame.FillChapters();
  // Refilling rebuilds the entries, so the choice has to be restored, and the info item that
  // belongs to it as well.
  EXPECT_EQ(frame.cbxChapter1->currentText(), QStringLiteral("Buurt's zaken"));
  EXPECT_EQ(frame.cbxInfo1->currentText(), QStringLiteral("Klacht"));
  // Closes what Initialize opened, while the frame still exists.
  frame.Finalize();
}
