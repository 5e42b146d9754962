// The template tags on a small dossier: a table of tags and their values,
// including the fault texts that take a value's place.
#include "AppDbTest.h"
#include "uTagTranslator.h"
#include "uZavDatabase.h"

namespace {

// Seeds one subject with a company, a case and related rows, then compares the text TranslateTag
// returns for a tag with a literal. SetUp writes the rows and keeps the ids that T hands to
// TranslateTag, so each expected value depends on a seeded column or setting, or on a row left out
// on purpose. Changing a seed value therefore means checking the table in the first test and the
// second-person test as well.
class TagsTest : public AppDbTest {
 protected:
  void SetUp() override {
    // Runs before the rest because the override replaces the base SetUp, and the inserts below
    // rely on what the base class prepares.
    AppDbTest::SetUp();
    // Subject and company get different names so that a result shows which of the two was read.
    // The company's small first letter lets Bedrijf.naam show that a capital in the tag gives a
    // capital in the value.
    FSubject = AddSubject(QStringLiteral("Cafe"));
    FBedrijf = AddBedrijf(FSubject, QStringLiteral("cafe 't Hoekje"));
    // The values feed formatting cases: '1234ab' is expected as 1234 AB, and with house number 4
    // as 1234AB4 for kix. The number-like '12.5' becomes 12.50, while '12.34.56' with its two dots
    // gives 0.00.
    Exec(QStringLiteral("update bedrijf set postcode = '1234ab', post_postcode = '', straatnummer = 4, straat = "
                        "'Kerkstraat 4', straatnaam = 'Kerkstraat', pref_adres = 0, plaats = 'Dorp', "
                        "beschrijving = '12.5', kvknummer = '12.34.56' where bedrijfid = %1")
             .arg(FBedrijf));
    // The case id is drawn first because the two rows point at each other: the proces is made with
    // FZaak, and the zaak row then needs FProces.
    FZaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
    FProces = AddProces(FSubject, 1, 0, FZaak);
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, registratienummer) values "
                        "(%1, %2, %3, 1, '2024.001')")
             .arg(FZaak)
             .arg(FSubject)
             .arg(FProces));
    int id = 1;
    for (const char* naam : {"Zwart", "Aap", "Mol"}) {
      // Inserted out of alphabetical order: persoon.achternaam.0 expects Aap and .1 expects Mol,
      // so the index counts from zero by surname, not by id. Only Aap gets 'V', which makes
      // persoon.aanroep.0 "mevrouw". The names go into the SQL unescaped, so one with an
      // apostrophe would need it doubled.
      Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voornaam, geslacht) values (%1, '%2', 'X', '%3')")
               .arg(100 + id)
               .arg(QString::fromLatin1(naam))
               .arg(id == 2 ? QStringLiteral("V") : QStringLiteral("M")));
      // Roles run 2, 3, 4, staying clear of role 0, which the applicant below uses.
      Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, rolnr) values (%1, %2, %3)")
               .arg(100 + id)
               .arg(FSubject)
               .arg(id + 1));
      ++id;
    }
    // Stored numbers start at 0 but the tags count from 1: constnum 0 with volgnummer 0 is read by
    // handhaving.constatering.1.1, and constnum 1 by .2.1.
    Exec(QStringLiteral("insert into handhaving (handhavingid, bedrijfnr, constnum, volgnummer, constatering) values "
                        "(1, %1, 0, 0, 'eerste')")
             .arg(FBedrijf));
    Exec(QStringLiteral("insert into handhaving (handhavingid, bedrijfnr, constnum, volgnummer, constatering) values "
                        "(2, %1, 1, 0, 'tweede')")
             .arg(FBedrijf));
    // The amount is stored in cents: 1250 is expected as 12.50, and betaald 1 as "ja".
    Exec(QStringLiteral("insert into leges (legesid, subjectnr, zaaknr, produkttypenr, waarde, betaald) values "
                        "(1, %1, %2, 1, 1250, 1)")
             .arg(FSubject)
             .arg(FZaak));
    // Day 2 is Monday here, since openingstijden.maandag.van1 expects this 10:30.
    Exec(QStringLiteral("insert into bedrijfoptijden (bedrijfoptijdenid, bedrijfnr, dag, van1) values (1, %1, 2, "
                        "cast('10:30' as time))")
             .arg(FBedrijf));
    // A person who applied counts among the persons but not in their total.
    Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voornaam) values (104, 'Zuid', 'Y')"));
    // Role 0 marks the applicant: aanvrager.achternaam finds Zuid, while persoon.totaal stays at
    // 3.
    Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, rolnr) values (104, %1, 0)").arg(FSubject));
    // Names with an apostrophe: a note and an information chapter.
    Exec(QStringLiteral("insert into aantekening (aantekeningid, subjectnr, naam, aantekening) values (1, %1, 'O''Neill', "
                        "'notitie')")
             .arg(FSubject));
    Exec(QStringLiteral("insert into infochapter (infochapterid, gebiednr, chapter) values (1, 1, 'Terras ''t plein')"));
    Exec(QStringLiteral("insert into info (infoid, infochapternr, name) values (10, 1, 'Parasol')"));
    // Scherm gets no subjectinfo row, so extrainfo leaves it out and extrainfojanee lists it with
    // "nee".
    Exec(QStringLiteral("insert into info (infoid, infochapternr, name) values (11, 1, 'Scherm')"));
    Exec(QStringLiteral("insert into subjectinfo (subjectnr, infonr, infotext) values (%1, 10, 'rood')").arg(FSubject));
    SetSetting(QStringLiteral("openingstijd"), QStringLiteral("10.30"));
    SetSetting(QStringLiteral("bedrag"), QStringLiteral("12.5"));
    SetSetting(QStringLiteral("verlenging_behandeltijd"), QStringLiteral("6"));
    SetSetting(QStringLiteral("datumformaat"), QString());
    // Same number as produkttypenr in the zaak and leges rows, which the leges.huidig tags are
    // expected to find.
    FParent->SetProductTypeNR(1);
  }
  // A subPersoon of -1 means no second person, so company tags read the company itself.
  QString T(const QString& tag, int subPersoon = -1) {
    return TranslateTag(subPersoon, FBedrijf, FSubject, tag, 1, FProces);
  }
  int FSubject = 0, FBedrijf = 0, FProces = 0, FZaak = 0;
};

TEST_F(TagsTest, TagsAndTheirValues) {
  struct TCase {
    const char* Tag;
    const char* Value;
  };
  // A tag that can't be resolved returns its fault text as the value, so faults sit in the same
  // table as ordinary results. The case of the tag's first letter carries over to the fault text
  // too: "OnbekendeFamilie.x" gives "Onjuiste", with the tag itself echoed in small letters.
  const TCase cases[] = {
      {"lt", "<"},
      {"gt", ">"},
      {"if:x", ""},
      {"/IF:x", ""},
      {"is:table", ""},
      {"IS:table", ""},
      {"/IS:table", ""},
      {"zomaar", "onjuiste waarde gevonden in tag!"},
      {"bedrijf.naam", "cafe 't Hoekje"},
      {"Bedrijf.naam", "Cafe 't Hoekje"},
      {"bedrijf.handelsnaam", "cafe 't Hoekje"},
      {"bedrijf.beschrijving", "12.50"},
      {"bedrijf.kvknummer", "0.00"},
      {"bedrijf.postcode", "1234 AB"},
      {"bedrijf.post_postcode", " "},
      {"bedrijf.fav_plaats", "DORP"},
      {"bedrijf.straat", "Kerkstraat 4"},
      {"bedrijf.kix", "1234AB4"},
      {"bedrijf.bestaatniet", "veldnaam in tag (bestaatniet) niet gevonden"},
      {"bedrijf.", "veldnaam in tag is leeg"},
      {"proces.registratienummer", "2024.001"},
      {"persoon.achternaam.0", "Aap"},
      {"persoon.achternaam.1", "Mol"},
      {"persoon.aanroep.0", "mevrouw"},
      {"persoon.totaal", "3"},
      {"handhaving.constatering.1.1", "eerste"},
      {"handhaving.constatering.2.1", "tweede"},
      {"leges.huidig.betaald", "ja"},
      {"leges.huidig.huidig", "12.50"},
      {"leges.drankhoreca.nieuw", "leges niet gevonden in database"},
      {"instelling.max_behandeltijd", "14"},
      {"ktr.datum", "15 maart 2024"},
      {"ktr.anders", "onjuiste waarde gevonden in tag! (ktr.anders)"},
      {"OnbekendeFamilie.x", "Onjuiste waarde gevonden in tag! (onbekendefamilie.x)"},
      {"openingstijden.maandag.van1", "10:30"},
      {"openingstijden.maandag.van1 from bedrijf; --", "veldnaam in tag (maandag.van1 from bedrijf; --) niet gevonden"},
      {"openingstijden.dinsdag.geenkolom", "veldnaam in tag (dinsdag.geenkolom) niet gevonden"},
      {"interproces.xx", "produkttype voor xx in tag interproces niet gevonden"},
      {"contactpersoon.achternaam", "er is geen contactpersoon"},
      {"extrainfoexact.hoofdstuk 'a'#naam 'b'", "<combinatie (hoofdstuk hoofdstuk 'a'; naam naam 'b') niet gevonden>"},
      {"extrainfoexact.zonderhekje", "<geen hoofdstuk of naam in tag>"},
      {"extrainfo.hoofdstuk_met_'", ""},
      // Numbers of time fields keep their dot.
      {"instelling.openingstijd", "10.30"},
      {"instelling.bedrag", "12.50"},
      {"aanvrager.achternaam", "Zuid"},
      {"bedrijf.aantekening.o'neill", "notitie"},
      {"extrainfo.terras_'t_plein", "- Parasol, rood\\par "},
      {"extrainfojanee.terras_'t_plein", "Parasol\\tab ja namelijkrood\\par Scherm\\tab nee \\par "},
      {"extrainfoexact.terras_'t_plein#parasol", "rood"},
      {"extrainfoverstrekken.terras_'t_plein", "Het verstrekken van Parasol, namelijk rood\\par "},
      // The fault texts of the families that read one record.
      {"controle.controleid", "controle.controleid niet gevonden"},
      {"bezwaarberoep.bezwaarberoepid", "bezwaarberoep.bezwaarberoepid niet gevonden"},
      {"bezwaarberoep.tegenzaak.registratienummer", "(tegen)zaak.registratienummer niet gevonden"},
      {"vergunning.pad", "vergunning Drank en Horeca is niet gevonden"},
      {"aanhangsel.pad.3", "vergunning 3 is niet gevonden"},
      {"hoofdevenement.", "veldnaam in tag is leeg"},
      {"hoofdevenement.categorie", "[Categorie niet gevonden]"},
  };
  // EXPECT rather than ASSERT lets the remaining tags run after a mismatch, and the streamed tag
  // tells which row failed.
  for (const TCase& c : cases) EXPECT_EQ(T(QString::fromUtf8(c.Tag)), QString::fromUtf8(c.Value)) << c.Tag;
}

// With a second person's id, bedrijf tags read the subpersoon row and subject.naam gives the
// subject's own name instead of the company's.
TEST_F(TagsTest, ASecondPersonSwitchesTheCompanyTags) {
  const int sub = ZavDatabase->GetAnyID(QStringLiteral("GEN_SUBPERSOONID"));
  Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr, achternaam, plaats, pref_adres) values "
                      "(%1, %2, 'Jansen', 'Dorp', 0)")
           .arg(sub)
           .arg(FSubject));
  EXPECT_EQ(T(QStringLiteral("subject.naam"), sub), QStringLiteral("Cafe"));
  EXPECT_EQ(T(QStringLiteral("bedrijf.achternaam"), sub), QStringLiteral("Jansen"));
  // Both rows hold 'Dorp', so letter case tells them apart: the company's fav_plaats comes out as
  // DORP, the person's unchanged.
  EXPECT_EQ(T(QStringLiteral("bedrijf.fav_plaats"), sub), QStringLiteral("Dorp"));
  // The subpersoon row still exists here, which shows that the argument makes the switch and not
  // the presence of the row.
  EXPECT_EQ(T(QStringLiteral("subject.naam")), QStringLiteral("cafe 't Hoekje"));
}

}  // namespace
