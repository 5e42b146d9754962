// A Squit XO case with its persons, and the field writer.
#include "SquitXOFixture.h"
#include "uCompat.h"
#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"

using apptest::Lit;

namespace {

// A case of type DHW-EXPL with the given applicant and parties elements.
QString Zaak(const QString& Aanvrager, const QString& Betrokkenen = QString(),
             const QString& Identificatie = QStringLiteral("Z-1")) {
  // The three values go into one arg() call, which fills them in a single pass, so a percent sign
  // inside a value is not taken for a marker. Without an applicant the aanvrager element is left
  // out entirely, while externeBetrokkenen is present even when empty.
  return QStringLiteral("<zaakDetail><zaak><identificatie>%1</identificatie><startdatum>20240301</startdatum>"
                        "<categorie><type>DHW-EXPL</type></categorie>%2<externeBetrokkenen>%3</externeBetrokkenen>"
                        "</zaak></zaakDetail>")
      .arg(Identificatie, Aanvrager.isEmpty() ? QString() : QStringLiteral("<aanvrager>%1</aanvrager>").arg(Aanvrager),
           Betrokkenen);
}

// The content is pasted in unescaped and must be well-formed XML itself; an apostrophe may stand
// in element text as it is.
QString Persoon(const QString& Inhoud) { return QStringLiteral("<natuurlijkPersoon>%1</natuurlijkPersoon>").arg(Inhoud); }

}  // namespace

// Feeds case XML to AddOrUpdateZaak and reads back the case, process, persons and roles it wrote.
// The XML comes from a fixture file or is put together by Zaak and Persoon; Import sends it under
// key 4711, the key by which Proces finds the result. Importing again with that key works on the
// same case, which several tests use to look at repeated imports. Tests with a main case and a
// part case call AddOrUpdateZaak themselves, with both documents and their own keys.
class ZaakImportTest : public SquitXOFixture {
 protected:
  // The document is given as the only one, with an empty text where the tests of a part case pass
  // the part, and with true as the last argument where they pass false.
  void Import(const QString& Xml, int Sleutel = 4711, bool UpdateOnly = false) {
    FKoppeling->AddOrUpdateZaak(FSubject, Sleutel, Xml, QString(), UpdateOnly, true);
  }
  // The message of the exception the import raises; empty when none.
  QString ImportFout(const QString& Xml, int Sleutel = 4711) {
    // Only Exception and its descendants become a text; anything else goes on to the test
    // framework and fails the test.
    try {
      Import(Xml, Sleutel);
    } catch (const Exception& e) {
      return e.Message();
    }
    return QString();
  }
  // Starts from the case and not from the process table, so it needs an import under the default
  // key.
  int Proces() { return Int(QStringLiteral("select procesnr from zaak where sxozaaksleutel = '4711'")); }
  // Both texts go into the statement as they are: the caller quotes the values, doubles
  // apostrophes and keeps columns and values in the same order.
  int AddPersoon(const QString& Kolommen, const QString& Waarden) {
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
    Exec(QStringLiteral("insert into persoon (persoonid, %1) values (%2, %3)").arg(Kolommen).arg(id).arg(Waarden));
    return id;
  }
  // Counts rows, not different roles, so the same role given twice counts as 2.
  int Rollen(int Persoon) {
    return Count(QStringLiteral("select count(*) from rolpersoon where persoonnr = %1 and subjectnr = %2")
                     .arg(Persoon)
                     .arg(FSubject));
  }
  // Gives -1 when no person fits, so a test for greater than 0 tells found from not found.
  int PersoonMet(const QString& Where) { return Int(QStringLiteral("select persoonid from persoon where ") + Where, -1); }
};

// --- the case ----------------------------------------------------------------------

TEST_F(ZaakImportTest, ANewCaseBecomesACommittedProcessAndCaseWithTheKey) {
  Import(Fixture(QStringLiteral("zaak.xml")));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where sxozaaksleutel = '4711'")), 1);
  const int proces = Proces();
  EXPECT_EQ(Int(QStringLiteral("select produkttypenr from proces where procesid = %1").arg(proces)), 3);
  EXPECT_EQ(Int(QStringLiteral("select subjectnr from proces where procesid = %1").arg(proces)), FSubject);
  EXPECT_EQ(Text(QStringLiteral("select registratienummer from zaak where sxozaaksleutel = '4711'")),
            QStringLiteral("'t Hoekje/17"));
  // The start date has no time in it and becomes midnight.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where sxozaaksleutel = '4711' and starttermijn = "
                                 "timestamp '2024-03-01 00:00:00' and zaaktype = 'DHW-EXPL'")),
            1);
  // The same edge the start-case dialog tests use for product type 3, as the one state of the new
  // process.
  EXPECT_EQ(Int(QStringLiteral("select edgenr from state where procesnr = %1").arg(proces)),
            Edge(QStringLiteral("ex1_5a-5b")));
  // Four persons, four roles: the tests of the persons further down read them one by one as 5, 3,
  // 0 and 10.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from rolpersoon where subjectnr = %1").arg(FSubject)), 4)
      << "the persons are committed too";
}

// The three ways in which a type leads to no single model: empty, unknown, and shared by two
// models. The message for the last one carries the number found.
TEST_F(ZaakImportTest, ACaseWithoutOrWithAnAmbiguousTypeIsRefused) {
  const struct {
    QString Type;
    QString Fout;
  } gevallen[] = {
      {QString(), QStringLiteral("Geen zaaktype gevonden in zaak SXO.")},
      {QStringLiteral("ONBEKEND"),
       QStringLiteral("Geen model gevonden bij extern zaaktype ONBEKEND. Controleer de inrichting van zaaksysteem en ZAV.")},
      {QStringLiteral("SXO-DH"), QStringLiteral("Meerdere (2) modellen gevonden bij extern zaaktype SXO-DH. Controleer "
                                                "de inrichting van zaaksysteem en ZAV.")},
  };
  for (const auto& geval : gevallen) {
    QString xml = Zaak(QString());
    // The text replaced must match what Zaak writes to the letter. If the two drift apart, nothing
    // is replaced, the import succeeds and the expected messages fail to come.
    xml.replace(QStringLiteral("<type>DHW-EXPL</type>"), QStringLiteral("<type>%1</type>").arg(geval.Type));
    EXPECT_EQ(ImportFout(xml), geval.Fout) << geval.Type.toStdString();
  }
  // Counted once after all three attempts: a refused case must not leave a process behind.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces")), 0);
}

// The first import makes the case with number Z-1 and 1 March. The second may only change it, to
// D'n Hoek/18 and 5 March, and the final count shows that it did not add a case.
TEST_F(ZaakImportTest, UpdateOnlyWritesTheStartAndTheNumber) {
  Import(Zaak(QString()));
  QString xml = Zaak(QString(), QString(), QStringLiteral("D'n Hoek/18"));
  xml.replace(QStringLiteral("20240301"), QStringLiteral("20240305"));
  Import(xml, 4711, true);
  EXPECT_EQ(Text(QStringLiteral("select registratienummer from zaak where sxozaaksleutel = '4711'")),
            QStringLiteral("D'n Hoek/18"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where sxozaaksleutel = '4711' and starttermijn = "
                                 "timestamp '2024-03-05 00:00:00'")),
            1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak")), 1);
}

// The main case goes in as the first document and the part case as the second. The row is stored
// under the key of the part, 9001, and points to the main case through hoofdzaaknr 9000. SXO-DH on
// its own fits two models, so the server needs the component code from the main case to arrive at
// product type 4.
TEST_F(ZaakImportTest, TheServerReadsTheServerTypeAndComponentOfTheMainCaseAndStoresTheMainKey) {
  SetServer(true);
  FKoppeling->AddOrUpdateZaak(FSubject, 9001, Fixture(QStringLiteral("hoofdzaak.xml")),
                              Fixture(QStringLiteral("deelzaak.xml")), false, false);
  EXPECT_EQ(Int(QStringLiteral("select produkttypenr from zaak where sxozaaksleutel = '9001'")), 4)
      << "SXO-DH with component TERRAS";
  EXPECT_EQ(Int(QStringLiteral("select hoofdzaaknr from zaak where sxozaaksleutel = '9001'")), 9000);
  EXPECT_EQ(Text(QStringLiteral("select aanvraagnaam from proces where procesid = (select procesnr from zaak where "
                                "sxozaaksleutel = '9001')")),
            QStringLiteral("de heer de Smit"))
      << "the persons come from the main case";

  QString zonder = Fixture(QStringLiteral("hoofdzaak.xml"));
  zonder.replace(QStringLiteral("<onderdeelCode>TERRAS</onderdeelCode>"), QString());
  try {
    // A fresh key, so that this is a new case and not an update of 9001.
    FKoppeling->AddOrUpdateZaak(FSubject, 9002, zonder, Fixture(QStringLiteral("deelzaak.xml")), false, false);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Hoofdzaak bevat geen onderdeelCode."));
  }
}

// The same two documents as in the server test, now read as the desktop does: product type 3
// instead of 4, no persons, and an applicant name that is empty.
TEST_F(ZaakImportTest, APartCaseInTheDesktopWritesNoPersonsAndEmptyNames) {
  FKoppeling->AddOrUpdateZaak(FSubject, 9001, Fixture(QStringLiteral("hoofdzaak.xml")),
                              Fixture(QStringLiteral("deelzaak.xml")), false, false);
  EXPECT_EQ(Int(QStringLiteral("select produkttypenr from zaak where sxozaaksleutel = '9001'")), 3);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon")), 0);
  EXPECT_EQ(Text(QStringLiteral("select aanvraagnaam from proces")), QString());
  // The start in these documents includes a time, and it is kept: 10:30 instead of midnight.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where starttermijn = timestamp '2024-03-01 10:30:00'")), 1);
}

// --- the applicant's names -------------------------------------------------------------

TEST_F(ZaakImportTest, TheApplicantsSalutationGoesOntoProcessSubjectAndCompany) {
  // The process gets the long form, in both the applicant and the contact field; subject and
  // company get the short form, without the leading "de". For M that is "de heer de Smit" against
  // "heer de Smit"; for V both are the same. An empty gender gives the form with both salutations.
  const struct {
    const char* Geslacht;
    const char* Lang;
    const char* Kort;
  } gevallen[] = {
      {"V", "mevrouw de Smit", "mevrouw de Smit"},
      {"M", "de heer de Smit", "heer de Smit"},
      {"", "de heer/mevrouw de Smit", "heer/mevrouw de Smit"},
  };
  for (const auto& geval : gevallen) {
    // Each round imports into the same case, so the second and third also show that names from an
    // earlier import are overwritten.
    Import(Zaak(Persoon(QStringLiteral("<geslachtsnaam>Smit</geslachtsnaam><voorvoegsel>de</voorvoegsel>"
                                       "<geslachtsaanduiding>%1</geslachtsaanduiding>")
                            .arg(QString::fromLatin1(geval.Geslacht)))));
    const int proces = Proces();
    EXPECT_EQ(Text(QStringLiteral("select aanvraagnaam from proces where procesid = %1").arg(proces)),
              QString::fromLatin1(geval.Lang));
    EXPECT_EQ(Text(QStringLiteral("select contactpersoon from proces where procesid = %1").arg(proces)),
              QString::fromLatin1(geval.Lang));
    EXPECT_EQ(Text(QStringLiteral("select contactpersoon from subject where subjectid = %1").arg(FSubject)),
              QString::fromLatin1(geval.Kort));
    EXPECT_EQ(Text(QStringLiteral("select aanvraagnaam from bedrijf where bedrijfid = %1").arg(FBedrijf)),
              QString::fromLatin1(geval.Kort));
  }
}

TEST_F(ZaakImportTest, ACaseWithoutApplicantEmptiesTheFourNames) {
  // The names are filled first; otherwise fields that were empty from the start would pass as
  // well.
  Import(Zaak(Persoon(QStringLiteral("<geslachtsnaam>Smit</geslachtsnaam>"))));
  Import(Zaak(QString()));
  const int proces = Proces();
  // In SQL a comparison of NULL with '' is not true, so these counts demand empty text and would
  // come out 0 for NULL.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where procesid = %1 and aanvraagnaam = '' and "
                                 "contactpersoon = ''")
                      .arg(proces)),
            1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from subject where subjectid = %1 and contactpersoon = ''").arg(FSubject)),
            1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from bedrijf where bedrijfid = %1 and aanvraagnaam = ''").arg(FBedrijf)),
            1);
}

// --- natural persons --------------------------------------------------------------------

TEST_F(ZaakImportTest, TheFixturesPersonsAreWrittenWithTheirRoles) {
  Import(Fixture(QStringLiteral("zaak.xml")));
  const int smit = PersoonMet(QStringLiteral("sofinummer = '123456782'"));
  ASSERT_GT(smit, 0);
  // All columns are joined into one text, so a single comparison covers them. One NULL among them
  // would make the whole expression NULL, so this also shows that each column is filled.
  EXPECT_EQ(Text(QStringLiteral("select achternaam || '|' || voornaam || '|' || voorletters || '|' || tussenvoegsel || "
                                "'|' || geslacht || '|' || telefoonnummer || '|' || straatnaam || '|' || straatnummer "
                                "|| '|' || straatletter || '|' || postcode || '|' || plaats || '|' || sxonr || '|' || "
                                "naam from persoon where persoonid = %1")
                     .arg(smit)),
            QStringLiteral("Smit|Anna|A.|de|V|010-1234567|Markt|12|A2|1234AB|Utrecht|501|roxitpersonnew"))
      << "the letter followed by the person's addition";
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon where persoonid = %1 and geboortedatum = timestamp "
                                 "'1980-02-15 00:00:00'")
                      .arg(smit)),
            1);
  EXPECT_EQ(Int(QStringLiteral("select rolnr from rolpersoon where persoonnr = %1").arg(smit)), 5);
  // The role row also carries the product type of the imported case.
  EXPECT_EQ(Int(QStringLiteral("select produkttypenr from rolpersoon where persoonnr = %1").arg(smit)), 3);

  // The doubled apostrophe is the SQL spelling of a single one; the stored name is D'Hondt.
  const int hondt = PersoonMet(QStringLiteral("achternaam = 'D''Hondt'"));
  ASSERT_GT(hondt, 0);
  EXPECT_EQ(Text(QStringLiteral("select plaats from persoon where persoonid = %1").arg(hondt)),
            QStringLiteral("'s-Hertogenbosch"));
  // NULL here means that no number was given. A house number that cannot be read as a number is
  // stored as 0 instead, as a later test shows.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon where persoonid = %1 and straatnummer is null and "
                                 "sxonr is null")
                      .arg(hondt)),
            1)
      << "an address without number leaves the number empty";
  EXPECT_EQ(Int(QStringLiteral("select rolnr from rolpersoon where persoonnr = %1").arg(hondt)), 3);
  const int jansen = PersoonMet(QStringLiteral("sofinummer = '111222333'"));
  // Role 0 is what GetRolNrFromSxoRol gives for a role it does not know and for an empty one.
  EXPECT_EQ(Int(QStringLiteral("select rolnr from rolpersoon where persoonnr = %1").arg(jansen)), 0);
}

// The function is static, so no import is needed. A combined code is not the sum of its parts:
// DH-BS gives 7 and DH-LG gives 5, but DH-BSLG gives 4, while DH-OD keeps 3 with or without LG.
// Unknown and empty codes give 0.
TEST_F(ZaakImportTest, RolesOfTheCaseSystem) {
  const struct {
    const char* Rol;
    int Nr;
  } gevallen[] = {{"DH-LG", 5}, {"DH-BS", 7}, {"DH-BSLG", 4}, {"DH-OD", 3}, {"DH-ODLG", 3}, {"X", 0}, {"", 0}};
  for (const auto& geval : gevallen)
    EXPECT_EQ(TmodSquitXOClientKoppeling::GetRolNrFromSxoRol(QString::fromLatin1(geval.Rol)), geval.Nr) << geval.Rol;
}

// Three persons, each to be found by one key only: the BSN, the number 501, or the name with
// prefix and birth date. A later key counts only when the earlier ones find nobody.
TEST_F(ZaakImportTest, APersonIsLookedUpByBsnThenNumberThenNameAndBirthDate) {
  const int opBsn = AddPersoon(QStringLiteral("sofinummer, sxonr"), QStringLiteral("'123456782', 7"));
  const int opNummer = AddPersoon(QStringLiteral("sxonr"), QStringLiteral("501"));
  const int opNaam = AddPersoon(QStringLiteral("achternaam, tussenvoegsel, geboortedatum"),
                                QStringLiteral("'D''Hondt', 'van', timestamp '1975-07-04 00:00:00'"));
  const QString naam = QStringLiteral("<geslachtsnaam>D'Hondt</geslachtsnaam><voorvoegsel>van</voorvoegsel>"
                                      "<geboortedatum>19750704</geboortedatum>");
  // The first entry fits two persons and the BSN wins over the number. The second has an unknown
  // BSN and falls back to 501. The third knows neither and ends at the name. The fourth shows that
  // number 0 does not stand in the way of the name. The second and third share a BSN, so the third
  // works only if the second did not leave that BSN on the person it found by number.
  const struct {
    QString Inhoud;
    int Verwacht;
  } gevallen[] = {
      {QStringLiteral("<bsn>123456782</bsn><sxoNr>501</sxoNr><geslachtsnaam>Een</geslachtsnaam>"), opBsn},
      {QStringLiteral("<bsn>999999990</bsn><sxoNr>501</sxoNr><geslachtsnaam>Twee</geslachtsnaam>"), opNummer},
      {QStringLiteral("<bsn>999999990</bsn><sxoNr>502</sxoNr>") + naam, opNaam},
      {QStringLiteral("<sxoNr>0</sxoNr>") + naam, opNaam},
  };
  for (const auto& geval : gevallen) {
    Import(Zaak(QString(), Persoon(geval.Inhoud)));
    EXPECT_EQ(Int(QStringLiteral("select max(persoonnr) from rolpersoon where subjectnr = %1").arg(FSubject)),
              geval.Verwacht)
        << geval.Inhoud.toStdString();
    // Without this the maximum would still see the roles of earlier rounds, and a wrong person
    // with a lower id could hide behind them.
    Exec(QStringLiteral("delete from rolpersoon"));
  }
  // None of the four rounds may have added a person.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon")), 3);

  // Nobody fits this one, so a new person is written. The number 0 is stored as NULL, the missing
  // BSN as empty text, and rechtspersoonnr becomes -1.
  Import(Zaak(QString(), Persoon(QStringLiteral("<sxoNr>0</sxoNr><geslachtsnaam>Nieuw</geslachtsnaam>"))));
  const int nieuw = PersoonMet(QStringLiteral("achternaam = 'Nieuw'"));
  ASSERT_GT(nieuw, 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon where persoonid = %1 and sxonr is null and sofinummer = "
                                 "'' and rechtspersoonnr = -1")
                      .arg(nieuw)),
            1);
  // Day 0 of a TDateTime is 30 December 1899. A new person without birth date therefore holds that
  // date and not NULL, which matters to anyone who selects on missing birth dates.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon where persoonid = %1 and geboortedatum = timestamp "
                                 "'1899-12-30 00:00:00'")
                      .arg(nieuw)),
            1)
      << "an empty birth date writes day 0";
}

// A person without BSN is stored with an empty one. If the lookup also searched for an empty BSN,
// the second person would be taken for the first and overwrite the name.
TEST_F(ZaakImportTest, PersonsWithoutBsnOrNumberAreNotTakenForEachOther) {
  Import(Zaak(QString(), Persoon(QStringLiteral("<geslachtsnaam>Eerste</geslachtsnaam>")) +
                             Persoon(QStringLiteral("<geslachtsnaam>Tweede</geslachtsnaam>"))));
  EXPECT_EQ(Text(QStringLiteral("select list(achternaam) from (select achternaam from persoon order by persoonid)")),
            QStringLiteral("Eerste,Tweede"));
}

// Finding the person does not look at the roles already there, so two imports of the same document
// give the same person role 7 twice.
TEST_F(ZaakImportTest, APersonFoundByBsnGetsARoleOnEveryImport) {
  const int persoon = AddPersoon(QStringLiteral("sofinummer"), QStringLiteral("'123456782'"));
  const QString xml = Zaak(QString(), Persoon(QStringLiteral("<bsn>123456782</bsn><sxoRol>DH-BS</sxoRol>")));
  Import(xml);
  Import(xml);
  EXPECT_EQ(Rollen(persoon), 2);
  // The role starts on 15 March while the case starts on 1 March, so its date is not that of the
  // case.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where persoonnr = %1 and rolnr = 7 and startdd = "
                                 "date '2024-03-15'")
                      .arg(persoon)),
            2);
}

// When more than one person has the BSN, the lookup gives -2 instead of an id, and the import
// raises with that value in its message.
TEST_F(ZaakImportTest, TwoPersonsWithTheBsnRaise) {
  AddPersoon(QStringLiteral("sofinummer"), QStringLiteral("'123456782'"));
  AddPersoon(QStringLiteral("sofinummer"), QStringLiteral("'123456782'"));
  EXPECT_EQ(ImportFout(Zaak(QString(), Persoon(QStringLiteral("<bsn>123456782</bsn>")))),
            QStringLiteral("Geen geldig persoonid gevonden: -2"));
  // The import is therefore not all or nothing: after this exception the case stays in the
  // database, and whoever catches it cannot count on a rollback.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where sxozaaksleutel = '4711'")), 1)
      << "the case was committed before the persons";
}

TEST_F(ZaakImportTest, ANameWithApostrophesIsStoredAsWrittenAndFoundByNameNextTime) {
  // Apostrophes stand in the surname, the street and the town, so both writing and searching have
  // to double them. There is no BSN and no number, which leaves the name and birth date for
  // finding the person again.
  const QString xml = Zaak(QString(), Persoon(QStringLiteral(
      "<geslachtsnaam>D'Hondt</geslachtsnaam><roepnaam>Jan-Pieter</roepnaam><geboortedatum>19750704</geboortedatum>"
      "<adres><straatnaam>'t Zand</straatnaam><huisnummer>12a</huisnummer><plaatsnaam>'s-Hertogenbosch</plaatsnaam>"
      "</adres>")));
  Import(xml);
  const int persoon = PersoonMet(QStringLiteral("achternaam = 'D''Hondt'"));
  ASSERT_GT(persoon, 0);
  EXPECT_EQ(Text(QStringLiteral("select straatnaam || '|' || plaats || '|' || straatnummer from persoon where persoonid = %1")
                     .arg(persoon)),
            QStringLiteral("'t Zand|'s-Hertogenbosch|0"))
      << "a number that is no number stores 0";
  Import(xml);
  // One person and two roles: the second import recognised the person but added a role again.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon")), 1);
  EXPECT_EQ(Rollen(persoon), 2);
}

// --- legal persons ------------------------------------------------------------------------

TEST_F(ZaakImportTest, ANewLegalPersonGetsRoleTenAndItsPostalAddress) {
  // A legal person is kept in the same table as natural persons: the register number stands in
  // sofinummer, the name in achternaam, and isrechtspersoon is 1. Its place and date go into
  // geboorteplaats and geboortedatum.
  Import(Fixture(QStringLiteral("zaak.xml")));
  const int rp = PersoonMet(QStringLiteral("sofinummer = '12345678'"));
  ASSERT_GT(rp, 0);
  EXPECT_EQ(Text(QStringLiteral("select achternaam || '|' || isrechtspersoon || '|' || geboorteplaats || '|' || "
                                "telefoonnummer || '|' || faxnummer || '|' || straatnaam || '|' || straatnummer || '|' "
                                "|| straatletter || '|' || postcode || '|' || plaats from persoon where persoonid = %1")
                     .arg(rp)),
            QStringLiteral("Hoekje Holding B.V.|1|Amsterdam|020-7654321|020-7654322|Postbusweg|1|Bbis|1000AA|Amsterdam"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon where persoonid = %1 and geboortedatum = timestamp "
                                 "'2010-01-01 00:00:00'")
                      .arg(rp)),
            1);
  // The list holds every role of this legal person, so the text "10" means exactly one row.
  EXPECT_EQ(Text(QStringLiteral("select list(rolnr) from rolpersoon where persoonnr = %1").arg(rp)), QStringLiteral("10"));
}

TEST_F(ZaakImportTest, AFoundLegalPersonGetsNoRoleAndTheVisitingAddressWhenThereIsNoPostalOne) {
  // Doubled for SQL; the stored number is KvK'1, as it stands in the XML below.
  const int rp = AddPersoon(QStringLiteral("sofinummer"), QStringLiteral("'KvK''1'"));
  // The postal address is present but empty, which counts as having none, so the visiting address
  // is used. Of the two names zaakNaam is stored, not statutaireNaam.
  Import(Zaak(QString(), QStringLiteral(
      "<rechtspersoon><handelsRegisternummer>KvK'1</handelsRegisternummer><zaakNaam>'t Hoekje</zaakNaam>"
      "<statutaireNaam>Holding</statutaireNaam><correspondentieadres/><bezoekadres><straatnaam>Damrak</straatnaam>"
      "<huisnummer>70</huisnummer><plaatsnaam>Amsterdam</plaatsnaam></bezoekadres></rechtspersoon>")));
  // Here legal persons differ from natural ones, who get another role each time they are found.
  EXPECT_EQ(Rollen(rp), 0);
  EXPECT_EQ(Text(QStringLiteral("select achternaam || '|' || straatnaam || '|' || straatnummer from persoon where "
                                "persoonid = %1")
                     .arg(rp)),
            QStringLiteral("'t Hoekje|Damrak|70"));

  // Only a number and nothing else: nobody has it yet, so a person is added, and being new it does
  // get role 10.
  Import(Zaak(QString(), QStringLiteral("<rechtspersoon><handelsRegisternummer>KvK'2</handelsRegisternummer>"
                                        "</rechtspersoon>")));
  const int nieuw = PersoonMet(QStringLiteral("sofinummer = 'KvK''2'"));
  EXPECT_GT(nieuw, 0) << "a new legal person with an apostrophe in its number";
  EXPECT_EQ(Text(QStringLiteral("select list(rolnr) from rolpersoon where persoonnr = %1").arg(nieuw)),
            QStringLiteral("10"));
}

TEST_F(ZaakImportTest, TwoLegalPersonsWithTheNumberRaise) {
  AddPersoon(QStringLiteral("sofinummer"), QStringLiteral("'12345678'"));
  AddPersoon(QStringLiteral("sofinummer"), QStringLiteral("'12345678'"));
  // The same -2 as for a double BSN, but this message also names the register number.
  EXPECT_EQ(ImportFout(Zaak(QString(), QStringLiteral("<rechtspersoon><handelsRegisternummer>12345678"
                                                       "</handelsRegisternummer></rechtspersoon>"))),
            QStringLiteral("Geen geldig persoonid gevonden voor kvk 12345678: -2"));
}

// --- the field writer ----------------------------------------------------------------------

TEST_F(ZaakImportTest, UpdateVeldWritesByKind) {
  // Kind 1 is text, 3 a whole number and 9 a date. The three columns start with a value each, so
  // that writing empty text or NULL is visible as a change.
  const int p = AddPersoon(QStringLiteral("achternaam, straatnummer, geboortedatum"),
                           QStringLiteral("'Oud', 5, timestamp '2000-01-01 00:00:00'"));
  const QString id = QString::number(p);
  // Fixes the table, the key column and the row, which leaves column, kind and value to vary. The
  // steps below share this one row and build on each other.
  auto veld = [&](const char* Veld, int Soort, const QString& Waarde) {
    FKoppeling->UpdateVeld(QStringLiteral("PERSOON"), QString::fromLatin1(Veld), Soort, id, QStringLiteral("PERSOONID"),
                           Waarde);
  };
  // NULL comes back as "(null)" so that it can be told from empty text, which this test has to
  // keep apart.
  auto lees = [&](const char* Expr) {
    return Text(QStringLiteral("select coalesce(cast(%1 as varchar(40)), '(null)') from persoon where persoonid = %2")
                    .arg(QString::fromLatin1(Expr))
                    .arg(p));
  };
  veld("ACHTERNAAM", 1, QStringLiteral("D'Hondt"));
  EXPECT_EQ(lees("achternaam"), QStringLiteral("D'Hondt"));
  veld("ACHTERNAAM", 1, QString());
  EXPECT_EQ(lees("achternaam"), QString()) << "empty text, not NULL";
  veld("STRAATNUMMER", 3, QStringLiteral("12"));
  EXPECT_EQ(lees("straatnummer"), QStringLiteral("12"));
  // Three outcomes for a number: "12" is stored as 12, "12a" cannot be read and becomes 0, and
  // empty text becomes NULL.
  veld("STRAATNUMMER", 3, QStringLiteral("12a"));
  EXPECT_EQ(lees("straatnummer"), QStringLiteral("0"));
  veld("STRAATNUMMER", 3, QString());
  EXPECT_EQ(lees("straatnummer"), QStringLiteral("(null)"));
  // A date travels as its day number in text, counted from day 0 on 30 December 1899: 4 July 1975
  // is "27579".
  veld("GEBOORTEDATUM", 9, QString::number(int(EncodeDate(1975, 7, 4))));
  EXPECT_EQ(lees("cast(geboortedatum as date)"), QStringLiteral("1975-07-04"));
  veld("GEBOORTEDATUM", 9, QString());
  EXPECT_EQ(lees("geboortedatum"), QStringLiteral("(null)"));
  // The name was emptied by an earlier step, so the column must still be empty. A kind the writer
  // does not know is skipped without an exception or a message.
  veld("ACHTERNAAM", 5, QStringLiteral("Nooit"));
  EXPECT_EQ(lees("achternaam"), QString()) << "another kind writes nothing";
  EXPECT_TRUE(FNotes->Messages.isEmpty());
}

// The column does not exist, so the statement fails in the database. The desktop shows the full
// statement and then raises; the message also shows that a text value is written between quotes.
TEST_F(ZaakImportTest, AFailingFieldStatementIsShownAndRaised) {
  EXPECT_THROW(FKoppeling->UpdateVeld(QStringLiteral("PERSOON"), QStringLiteral("GEENKOLOM"), 1, QStringLiteral("1"),
                                      QStringLiteral("PERSOONID"), QStringLiteral("x")),
               Exception);
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("SQL FAILED:\r\nUPDATE PERSOON SET GEENKOLOM = 'x' WHERE "
                                                        "PERSOONID = 1")});
  SetServer(true);
  // Emptied first, so that the last expectation speaks only of the call on the server, which still
  // has to raise.
  FNotes->Clear();
  EXPECT_THROW(FKoppeling->UpdateVeld(QStringLiteral("PERSOON"), QStringLiteral("GEENKOLOM"), 3, QStringLiteral("1"),
                                      QStringLiteral("PERSOONID"), QStringLiteral("1")),
               Exception);
  EXPECT_TRUE(FNotes->Messages.isEmpty()) << "a server program shows nothing";
}
