// Reference look-ups: enforcement, exemption types, fees and the person
// register's country and place codes.
#include "DataTestFixture.h"

#include "uZavAssert.h"
#include "uZavDatabase.h"

TEST_F(DataTest, EnforcementReferenceTexts) {
  Exec(QStringLiteral("insert into overtredingtype (overtredingtypeid, beschrijving, artikel) values (1, 'Geen vergunning', "
                      "'art. 3')"));
  Exec(QStringLiteral("insert into maatregel (maatregelid, beschrijving) values (2, 'Last Onder Dwangsom')"));
  Exec(QStringLiteral("insert into overtredinggroep (overtredinggroepid, naam) values (3, 'Horeca')"));
  Exec(QStringLiteral("insert into bezwaarberoeptype (bezwaarberoeptypeid, beschrijving) values (4, 'Bezwaar')"));
  EXPECT_EQ(FParent->GetAanleiding(1), QStringLiteral("Geen vergunning"));
  EXPECT_EQ(FParent->GetOvertredingtypeveld(1, QStringLiteral("ARTIKEL")), QStringLiteral("art. 3"));
  EXPECT_EQ(FParent->GetBeslissing(2), QStringLiteral("Last Onder Dwangsom"));
  // The same text as above, but in lower case. For an unknown id this method gives "onbekend",
  // where the others below give an empty text.
  EXPECT_EQ(FParent->GetMaatregelBeschrijving(2), QStringLiteral("last onder dwangsom"));
  EXPECT_EQ(FParent->GetMaatregelBeschrijving(9), QStringLiteral("onbekend"));
  EXPECT_EQ(FParent->GetDossiersoort(3), QStringLiteral("Horeca"));
  EXPECT_EQ(FParent->GetBeroepType(4), QStringLiteral("Bezwaar"));
  for (int missing : {9}) {
    EXPECT_EQ(FParent->GetAanleiding(missing), QString());
    EXPECT_EQ(FParent->GetOvertredingtypeveld(missing, QStringLiteral("ARTIKEL")), QString());
    EXPECT_EQ(FParent->GetBeslissing(missing), QString());
    EXPECT_EQ(FParent->GetDossiersoort(missing), QString());
    EXPECT_EQ(FParent->GetBeroepType(missing), QString());
  }
}

TEST_F(DataTest, ExemptionTypesAreCreatedOnceForTheBylawPermits) {
  // The first call creates the type and returns its id. The second, in capitals, must find that
  // row again, which the count of 1 confirms.
  const int id = FParent->GetOntheffingFromBeschrijving(QStringLiteral("Ontheffing d'Or"));
  EXPECT_EQ(FParent->GetOntheffingFromBeschrijving(QStringLiteral("ONTHEFFING D'OR")), id);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from typeontheffing where produkttypenr = 20")), 1);
  // An empty description is refused, so no type without a name is created.
  EXPECT_THROW(FParent->GetOntheffingFromBeschrijving(QString()), EAssertionFailed);
  // A long description is stored whole up to the column's 255 characters
  // and found again as it was stored.
  const int lang = FParent->GetOntheffingFromBeschrijving(QString(60, QLatin1Char('o')));
  // Capitals find the stored lower-case text over its full 60 characters, and no second row
  // appears.
  EXPECT_EQ(FParent->GetOntheffingFromBeschrijving(QString(60, QLatin1Char('O'))), lang);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from typeontheffing where char_length(beschrijving) = 60")), 1);
  const int langst = FParent->GetOntheffingFromBeschrijving(QString(300, QLatin1Char('p')));
  // Both 300 and 260 characters are cut to the same 255. The search must cut before it compares,
  // or this call would add a second row.
  EXPECT_EQ(FParent->GetOntheffingFromBeschrijving(QString(260, QLatin1Char('p'))), langst);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from typeontheffing where char_length(beschrijving) = 255")), 1);

  TStringObjectList list;
  list.Add(QStringLiteral("oud"));
  FParent->GetOntheffingTypeList(list);
  // These are the three types created above, so the old entry was removed.
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Strings(0), QStringLiteral("%1=Ontheffing d'Or").arg(id));
}

TEST_F(DataTest, GetLegesWaardeTakesTheFirstAmountFromTheDateOn) {
  // The amount is stored in cents: 1250 comes back as 12.50, padded with spaces to eight
  // characters.
  const auto amount = [&](int id, int soort, const char* vanaf, int cents) {
    Exec(QStringLiteral("insert into legesw (legeswid, produkttypenr, soortleges, gebiednr, vanaf, waarde) values (%1, 22, "
                        "%2, 1, '%3', %4)")
             .arg(id)
             .arg(soort)
             .arg(QString::fromLatin1(vanaf))
             .arg(cents));
  };
  amount(1, 1, "2024-01-01", 1000);
  amount(2, 1, "2024-07-01", 1250);
  amount(3, 2, "2024-04-01", 99999);
  // The search runs forward from the date: on 1 March the first row that follows is that of 1
  // July, so the result is 12.50 and not the 10.00 of January.
  EXPECT_EQ(FParent->GetLegesWaarde(22, 1, 1, EncodeDate(2024, 3, 1)), QStringLiteral("   12.50"));
  // Kind 4 is answered from the row with soortleges 2, so the number passed in is not compared
  // with the column as it stands.
  EXPECT_EQ(FParent->GetLegesWaarde(22, 4, 1, EncodeDate(2024, 3, 1)), QStringLiteral("  999.99"));
  // A row that starts on the date itself counts too.
  EXPECT_EQ(FParent->GetLegesWaarde(22, 1, 1, EncodeDate(2024, 1, 1)), QStringLiteral("   10.00"));
  // After the last start date no row is left, and the result is a plain "0" without padding. An
  // area without rows gives the same.
  EXPECT_EQ(FParent->GetLegesWaarde(22, 1, 1, EncodeDate(2024, 8, 1)), QStringLiteral("0"));
  EXPECT_EQ(FParent->GetLegesWaarde(22, 1, 2, EncodeDate(2024, 3, 1)), QStringLiteral("0"));
}

TEST_F(DataTest, CountryAndPlaceCodes) {
  Exec(QStringLiteral("insert into vert_land (landcode, land) values ('6030', 'Nederland')"));
  // Codes are stored with four digits, so the "30" asked for below must be filled up to "0030"
  // before it is found.
  Exec(QStringLiteral("insert into vert_land (landcode, land) values ('0030', 'Côte d''Ivoire')"));
  Exec(QStringLiteral("insert into vert_plaats (plaatscode, plaats) values ('0796', '''s-Hertogenbosch')"));
  EXPECT_EQ(FParent->VertaalLand(QStringLiteral("6030")), QStringLiteral("Nederland"));
  EXPECT_EQ(FParent->VertaalLand(QStringLiteral("30")), QStringLiteral("Côte d'Ivoire"));
  // An unknown code comes back just as it was given, without added zeros.
  EXPECT_EQ(FParent->VertaalLand(QStringLiteral("31")), QStringLiteral("31"));
  EXPECT_EQ(FParent->VertaalLand(QString()), QString());
  EXPECT_EQ(FParent->VertaalPlaats(QStringLiteral("796")), QStringLiteral("'s-Hertogenbosch"));
  // The apostrophe checks that odd input neither breaks the query nor gets changed on its way
  // back.
  EXPECT_EQ(FParent->VertaalPlaats(QStringLiteral("1'")), QStringLiteral("1'"));
  EXPECT_EQ(FParent->CodeerLand(QStringLiteral("Côte d'Ivoire")), QStringLiteral("0030"));
  // In the other direction an unknown name does not come back as given but becomes the code
  // "0000".
  EXPECT_EQ(FParent->CodeerLand(QStringLiteral("Atlantis")), QStringLiteral("0000"));
  EXPECT_EQ(FParent->CodeerPlaats(QStringLiteral("'s-Hertogenbosch")), QStringLiteral("0796"));
  EXPECT_EQ(FParent->CodeerPlaats(QStringLiteral("Nergenshuizen")), QStringLiteral("0000"));
}
