// A location dossier written onto a company subject.
#include "SquitXOFixture.h"
#include "uCompat.h"
#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"

using apptest::Lit;

// The tests import into the fixture's one company and read the result back as text. Row keys are
// part of the texts for premises and terraces, so a comparison also shows whether a row was kept
// or made anew.
class LocatieDossierTest : public SquitXOFixture {
 protected:
  void Import(const QString& Xml, bool IsNew = false) { FKoppeling->UpdateSubjectBedrijf(FSubject, Xml, IsNew); }
  QString Dossier() { return Fixture(QStringLiteral("locatiedossier.xml")); }
  QString Subject(const QString& Kolommen) {
    return Text(QStringLiteral("select %1 from subject where subjectid = %2").arg(Kolommen).arg(FSubject));
  }
  QString Bedrijf(const QString& Kolommen) {
    return Text(QStringLiteral("select %1 from bedrijf where bedrijfid = %2").arg(Kolommen).arg(FBedrijf));
  }
  // Joined by "|", NULL as "(null)".
  static QString Kolommen(const QStringList& Namen) {
    QStringList delen;
    // Each column gets its own coalesce, because in SQL one NULL makes a whole || chain NULL. An
    // empty text stays empty, so "x||(null)" means a value, an empty text and a NULL.
    for (const QString& naam : Namen) delen << QStringLiteral("coalesce(cast(%1 as varchar(300)), '(null)')").arg(naam);
    return delen.join(QStringLiteral(" || '|' || "));
  }
  int AddLokaliteit(const QString& SxoNr, int Nummer) {
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_LOKALITEITID"));
    Exec(QStringLiteral("insert into lokaliteit (lokaliteitid, bedrijfnr, nummer, sxonr, hoogte) values (%1, %2, %3, %4, 1)")
             .arg(id)
             .arg(FBedrijf)
             .arg(Nummer)
             .arg(SxoNr));
    return id;
  }
  // Breadth and length are in hundredths: 250 by 800 is a terrace of 2.5 by 8. The description
  // 'oud' and one row of opening hours let a test see whether the terrace was updated or removed.
  int AddTerras(int Breedte, int Lengte, int Nummer) {
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_TERRASID"));
    Exec(QStringLiteral("insert into terras (terrasid, bedrijfnr, nummer, breedte, lengte, beschrijving) values (%1, %2, "
                        "%3, %4, %5, 'oud')")
             .arg(id)
             .arg(FBedrijf)
             .arg(Nummer)
             .arg(Breedte)
             .arg(Lengte));
    Exec(QStringLiteral("insert into terrasoptijden (terrasoptijdenid, terrasnr, dag) values (%1, %2, 1)")
             .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_TERRASOPTIJDENID")))
             .arg(id));
    return id;
  }
  void AddSpeelautomaten(int Aantal, int Type) {
    for (int i = 0; i < Aantal; ++i)
      Exec(QStringLiteral("insert into speelauto (speelautoid, bedrijfnr, speelautotypenr) values (gen_id(gen_speelautoid, "
                          "1), %1, %2)")
               .arg(FBedrijf)
               .arg(Type));
  }
  QString Lokaliteiten() {
    // The inner select sorts, because LIST joins the rows as they arrive. Only sxonr may be NULL
    // here: a NULL in another column would make the row's text NULL, and LIST leaves NULLs out.
    return Text(QStringLiteral("select list(r) from (select lokaliteitid || ':' || nummer || ':' || coalesce(sxonr, 0) "
                               "|| ':' || hoogte || ':' || oppervlakte || ':' || beschrijving as r from lokaliteit where "
                               "bedrijfnr = %1 order by nummer)")
                    .arg(FBedrijf));
  }
  QString Terrassen() {
    // The number alone need not be unique, so the key settles the order of terraces that share
    // one.
    return Text(QStringLiteral("select list(r, ' ') from (select terrasid || ':' || nummer || ':' || breedte || 'x' || "
                               "lengte || ':' || oppervlakte || ':' || beschrijving || ':' || ligging as r from terras "
                               "where bedrijfnr = %1 order by nummer, terrasid)")
                    .arg(FBedrijf));
  }
  QString Speelautomaten() {
    return Text(QStringLiteral("select list(speelautotypenr) from (select speelautotypenr from speelauto where "
                               "bedrijfnr = %1 order by speelautotypenr)")
                    .arg(FBedrijf));
  }
};

TEST_F(LocatieDossierTest, TheDossierIsWrittenOntoANewSubjectAndItsCompany) {
  Import(Dossier(), true);
  // Type number 2 is the business form Horeca and kind 5 the row Café's, both found by their
  // description. With IsNew the org_ columns get the same values as the current ones.
  EXPECT_EQ(Subject(Kolommen({"naam", "org_naam", "straat", "subjecttype", "plaats", "subjecttypenr", "subjectsoort",
                              "org_subjectsoort", "subjectsoortnr", "org_subjectsoortnr", "telefoonnummer",
                              "org_telefoon", "sxolocdsleutel"})),
            QStringLiteral("Café 't Hoekje|Café 't Hoekje|Markt 12 A 2|Horeca|Utrecht|2|Café's|Café's|5|5|030-2345678|"
                           "030-2345678|8120"));
  EXPECT_EQ(Bedrijf(Kolommen({"naam", "handelsnaam", "kvknummer", "telefoonnummer", "faxnummer"})),
            QStringLiteral("Café 't Hoekje|Hoekje Horeca B.V.|30123456|030-2345678|030-2345679"));
  EXPECT_EQ(Bedrijf(Kolommen({"post_straatnaam", "post_straatnummer", "post_straatletter", "post_postcode",
                              "post_postcodecijfer", "post_postcodeletter", "post_plaats"})),
            QStringLiteral("Postbus|500||3500 ZZ|3500| Z|Zeist"))
      << "the postal address is the owner's, not the visiting address before it";
  // The visiting address is split differently from the subject's street: "Markt 12 A 2" there is
  // Markt, 12 and 2A here. The postcode is cut after four characters, 1234AB into 1234 and AB.
  EXPECT_EQ(Bedrijf(Kolommen({"straatnaam", "straatnummer", "straatletter", "postcode", "postcodecijfer",
                              "postcodeletter", "plaats"})),
            QStringLiteral("Markt|12|2A|1234AB|1234|AB|Utrecht"));
  EXPECT_EQ(Bedrijf(Kolommen({"beschrijving", "ondernemingstypenr", "ondernemingsvormnr", "rechtsvormnr"})),
            QStringLiteral("Bruin café met zaaltje|7|2|3"));
  EXPECT_EQ(Speelautomaten(), QStringLiteral("1,2,2,2"));
  // The test itself does not commit, so finding the two premises here shows that the import did.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from lokaliteit where bedrijfnr = %1").arg(FBedrijf)), 2)
      << "committed";
}

TEST_F(LocatieDossierTest, AnExistingSubjectKeepsItsFirstValues) {
  Exec(QStringLiteral("update subject set org_naam = 'Eerste', org_telefoon = '1', org_subjectsoort = 'Eerst', "
                      "org_subjectsoortnr = 9 where subjectid = %1")
           .arg(FSubject));
  Import(Dossier());
  EXPECT_EQ(Subject(Kolommen({"naam", "org_naam", "org_telefoon", "org_subjectsoort", "org_subjectsoortnr"})),
            QStringLiteral("Café 't Hoekje|Eerste|1|Eerst|9"));
}

TEST_F(LocatieDossierTest, WhatTheDossierLacksIsWrittenEmptyExceptNameTelephoneAndKey) {
  // Every column checked below gets a value first, otherwise a column that was emptied could not
  // be told from one that was never filled.
  Exec(QStringLiteral("update subject set telefoonnummer = '06', sxolocdsleutel = '77', straat = 'Oud 1', plaats = "
                      "'Oud', subjecttype = 'Oud', subjectsoort = 'Oud', subjectsoortnr = 5 where subjectid = %1")
           .arg(FSubject));
  Exec(QStringLiteral("update bedrijf set handelsnaam = 'Blijft', post_plaats = 'Blijft', plaats = 'Blijft' where "
                      "bedrijfid = %1")
           .arg(FBedrijf));
  AddSpeelautomaten(2, 1);
  Import(QStringLiteral("<locatieDossier/>"));
  // Street, place and both descriptions become empty texts, not NULL, which would show as
  // "(null)". The type falls back on 6, the row Overig, and the kind on 0.
  EXPECT_EQ(Subject(Kolommen({"naam", "telefoonnummer", "sxolocdsleutel", "straat", "plaats", "subjecttype",
                              "subjecttypenr", "subjectsoort", "subjectsoortnr"})),
            QStringLiteral("Oude naam|06|77||||6||0"));
  EXPECT_EQ(Bedrijf(Kolommen({"naam", "handelsnaam", "post_plaats", "plaats"})), QStringLiteral("|Blijft|Blijft|Blijft"));
  EXPECT_EQ(Speelautomaten(), QStringLiteral("1,1")) << "without horeca the machines stay";
}

TEST_F(LocatieDossierTest, UnknownDescriptionsAndLongTexts) {
  // The apostrophe is character 80 of 81. If it were doubled before the cut, the cut would leave
  // half a pair and break the SQL text. The description does the same at its own limit, with the
  // apostrophe as character 255.
  const QString naam = QString(79, QLatin1Char('n')) + QStringLiteral("'x");
  const QString omschrijving = QString(254, QLatin1Char('o')) + QStringLiteral("'rest");
  Import(QStringLiteral("<locatieDossier><naam>%1</naam><horeca><omschrijving>%2</omschrijving><bedrijftype>"
                        "<ondernemingstype>Zweefvliegclub</ondernemingstype><ondernemingsvorm>Iets</ondernemingsvorm>"
                        "<rechtsvorm>Anders</rechtsvorm><soort>Geen</soort></bedrijftype></horeca></locatieDossier>")
             .arg(naam, omschrijving));
  // None of the three descriptions is in the tables, so the fallback rows of the fixture are used.
  EXPECT_EQ(Bedrijf(Kolommen({"ondernemingstypenr", "ondernemingsvormnr", "rechtsvormnr"})), QStringLiteral("4|6|1"));
  EXPECT_EQ(Subject(Kolommen({"subjecttypenr", "subjectsoortnr"})), QStringLiteral("6|0"));
  EXPECT_EQ(Subject(QStringLiteral("naam")), naam.left(80)) << "cut to 80 before the apostrophe is doubled";
  EXPECT_EQ(Bedrijf(QStringLiteral("beschrijving")), omschrijving.left(255));
  EXPECT_EQ(Bedrijf(QStringLiteral("naam")), naam) << "the company's name is not cut";
}

TEST_F(LocatieDossierTest, TheMachinesAreReplacedByTheDossiersCount) {
  AddSpeelautomaten(2, 1);
  AddSpeelautomaten(1, 2);
  // Behendigheidsautomaten become type 2, and the empty kansspelautomaten counts as none, so both
  // old machines of type 1 go. The horeca element is what sets this off; without it the machines
  // stay.
  Import(QStringLiteral("<locatieDossier><horeca><behendigheidsautomaten>3</behendigheidsautomaten>"
                        "<kansspelautomaten/></horeca></locatieDossier>"));
  EXPECT_EQ(Speelautomaten(), QStringLiteral("2,2,2"));
}

TEST_F(LocatieDossierTest, PremisesAreMatchedByTheirNumberAndTheOthersRemoved) {
  const int eigen = AddLokaliteit(QStringLiteral("null"), 1);
  const int gekoppeld = AddLokaliteit(QStringLiteral("71"), 2);
  const int weg = AddLokaliteit(QStringLiteral("60"), 3);
  Import(Dossier());
  const int nieuw = Int(QStringLiteral("select lokaliteitid from lokaliteit where sxonr = 72"));
  // The premises with number 71 keep their key, but their own number goes from 2 to 1 and their
  // height from 1 to 275. The row without a Squit number is removed, although it held number 1
  // before.
  EXPECT_EQ(Lokaliteiten(), QStringLiteral("%1:1:71:275:1200:Gelagkamer,%2:2:72:310:4000:Zaal 't Achterom")
                                .arg(gekoppeld)
                                .arg(nieuw));
  for (const int id : {eigen, weg})
    EXPECT_EQ(Count(QStringLiteral("select count(*) from lokaliteit where lokaliteitid = %1").arg(id)), 0) << id;
}

TEST_F(LocatieDossierTest, TerracesAreMatchedByBreadthAndLengthAndTheUnmatchedGoWithTheirHours) {
  // This one has the size of the dossier's Voorterras and must keep its key and its number 5; the
  // next one fits no terrace in the dossier.
  const int voor = AddTerras(250, 800, 5);
  const int weg = AddTerras(100, 100, 2);
  Import(Dossier());
  const int achter = Int(QStringLiteral("select terrasid from terras where beschrijving = 'Achterterras'"));
  // The new terrace gets number 2, which the removed one also had, so removing by number would
  // take the new one along. The areas agree with the sizes: 2.5 by 8 is 20, in hundredths 2000.
  EXPECT_EQ(Terrassen(), QStringLiteral("%1:2:400x550:2200:Achterterras:'t Binnenplaatsje "
                                        "%2:5:250x800:2000:Voorterras:Aan de Markt")
                             .arg(achter)
                             .arg(voor))
      << "a new terrace on the number of a removed one stays";
  EXPECT_EQ(Count(QStringLiteral("select count(*) from terras where terrasid = %1").arg(weg)), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from terrasoptijden where terrasnr = %1").arg(weg)), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from terrasoptijden where terrasnr = %1").arg(voor)), 1);
}

TEST_F(LocatieDossierTest, EachOldTerraceMatchesOnce) {
  // Both terraces in the dossier measure 250 by 800, one written with a point and one with a
  // comma. The first takes the old row and its key, so the second has to become a new row.
  const int oud = AddTerras(250, 800, 1);
  Import(QStringLiteral("<locatieDossier><horeca><terrassen><terras><breedte>2.5</breedte><lengte>8</lengte>"
                        "<beschrijving>A</beschrijving></terras><terras><breedte>2,5</breedte><lengte>8</lengte>"
                        "<beschrijving>B</beschrijving></terras></terrassen></horeca></locatieDossier>"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from terras where bedrijfnr = %1").arg(FBedrijf)), 2);
  EXPECT_EQ(Text(QStringLiteral("select beschrijving from terras where terrasid = %1").arg(oud)), QStringLiteral("A"));
}

TEST_F(LocatieDossierTest, ImportingTwiceKeepsTheIdsAndTheMachineCount) {
  Import(Dossier(), true);
  const QString lokaliteiten = Lokaliteiten();
  const QString terrassen = Terrassen();
  Import(Dossier());
  EXPECT_EQ(Lokaliteiten(), lokaliteiten);
  EXPECT_EQ(Terrassen(), terrassen);
  // A second import replaces the machines; adding to them would give eight.
  EXPECT_EQ(Speelautomaten(), QStringLiteral("1,2,2,2"));
}

TEST_F(LocatieDossierTest, AFailingDossierLeavesNothingEvenAfterTheUnlockCommits) {
  AddSpeelautomaten(2, 1);
  AddProces(FSubject, 3);
  // Committed before the import, so that its rollback cannot take the machines along and
  // CommittedInt can find them.
  ZavDatabase->CommitRetaining();
  QString andere;
  ASSERT_TRUE(FData->LockSubject(FSubject, andere));
  QString xml = Dossier();
  // Both premises now carry id 71, which makes the import throw.
  xml.replace(QStringLiteral("<id>72</id>"), QStringLiteral("<id>71</id>"));
  EXPECT_THROW(Import(xml), Exception);
  // Unlocking commits. Anything the failed import had written without rolling back would become
  // permanent here, and the counts below would show it.
  FData->UnLockSubject(FSubject, false);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from subject where subjectid = %1 and naam = 'Oude naam'")
                             .arg(FSubject)),
            1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from bedrijf where bedrijfid = %1 and naam = 'Oude naam'")
                             .arg(FBedrijf)),
            1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from speelauto where bedrijfnr = %1 and speelautotypenr = 1")
                             .arg(FBedrijf)),
            2);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from lokaliteit where bedrijfnr = %1").arg(FBedrijf)), 0);
}

TEST_F(LocatieDossierTest, TextThatIsNoXmlIsRefusedBeforeAnythingIsWritten) {
  // The naam element is not closed before its parent ends, so the text is not well-formed XML.
  EXPECT_THROW(Import(QStringLiteral("<locatieDossier><naam>x</locatieDossier>")), Exception);
  EXPECT_EQ(Subject(QStringLiteral("naam")), QStringLiteral("Oude naam"));
}

TEST(HonderdstenUitTekst, DecimalsBecomeHundredthsExactlyWithHalvesToEven) {
  // Halves go to the even neighbour: 2.675 is 267.5 and gives 268, while 2.665 is 266.5 and gives
  // 266. 2.6751 lies past the half and gives 268. The sum has to be done in decimals: as a double
  // 1.015 lies just below its value and would give 101 instead of 102. Point and comma both count,
  // spaces around the number are ignored, and empty or non-numeric text gives 0.
  const struct {
    const char* Tekst;
    int Honderdsten;
  } gevallen[] = {{"2,75", 275}, {"2.75", 275}, {"12", 1200},  {"2.5", 250},  {"2.675", 268}, {"2.665", 266},
                  {"0.005", 0},  {"0.015", 2},  {"2.6751", 268}, {"-1,5", -150}, {"", 0},      {"abc", 0},
                  {" 3 ", 300},  {".5", 50},   {"1.015", 102}, {"0.575", 58}, {"8,345", 834}};
  for (const auto& geval : gevallen)
    EXPECT_EQ(HonderdstenUitTekst(QString::fromLatin1(geval.Tekst)), geval.Honderdsten) << geval.Tekst;
  // The result has to fit an int: 21474837 becomes 2147483700, above the limit of 2147483647. Text
  // that is a number but too large throws, unlike "abc", which gives 0.
  for (const char* teGroot : {"21474837", "123456789012", "1e30"})
    EXPECT_THROW(HonderdstenUitTekst(QString::fromLatin1(teGroot)), EConvertError) << teGroot;
}
