// Reading the person document every register coupling hands over.
#include <gtest/gtest.h>

#include "uCompat.h"
#include "uRegisterPersoon.h"
#include "uXmlDom.h"

namespace {

// Each call parses its text into a new document, so no state carries over between tests. The tests
// see only the record that LeesRegisterPersoon builds from it, so the XML passed in must be well
// formed.
TRegisterPersoon Lees(const QString& xml) {
  TXmlDocument document = TXmlDocument::create();
  document.loadXML(xml);
  return LeesRegisterPersoon(document);
}

}  // namespace

// The text values all differ, as do the dates and the numbers, so an element read into the wrong
// field of the same kind fails the comparison.
TEST(RegisterPersoon, EveryElementIsRead) {
  const TRegisterPersoon p = Lees(QStringLiteral(
      "<person><sofinummer>123456782</sofinummer><sleutelVerzendend>77</sleutelVerzendend><anummer>1234567890</anummer>"
      "<functieadres>adres</functieadres><geslachtsnaam>Dijk</geslachtsnaam><tussenvoegsel>van</tussenvoegsel>"
      "<geslachtsnaamPartner>Bakker</geslachtsnaamPartner><voorvoegselGeslachtsnaamPartner>de"
      "</voorvoegselGeslachtsnaamPartner><aanduidingNaamgebruik>P</aanduidingNaamgebruik><voornamen>Jan Piet</voornamen>"
      "<voorletters>J.P.</voorletters><geboortedatum>1970-05-04</geboortedatum><geboorteland>6030</geboorteland>"
      "<geboorteplaats>0363</geboorteplaats><geslacht>M</geslacht><huisletter>a</huisletter><huisnummer>12</huisnummer>"
      "<postcode>1234 AB</postcode><straatnaam>Kerkstraat</straatnaam><woonplaatsnaam>0518</woonplaatsnaam>"
      "<indicatieGeheim>7</indicatieGeheim><datumvertrekuitnederland>2020-02-01</datumvertrekuitnederland>"
      "<landEmigratie>5010</landEmigratie><indicatieCuratelestelling>1</indicatieCuratelestelling>"
      "<adresInOnderzoek>J</adresInOnderzoek><verblijfstitel>21</verblijfstitel><datumOverlijden>2024-01-02"
      "</datumOverlijden><uitgbav>true</uitgbav></person>"));
  EXPECT_TRUE(p.Gevonden());
  EXPECT_TRUE(p.Overleden());
  EXPECT_TRUE(p.Geemigreerd());
  // The comparison goes by position, so a field added here needs its value at the same place in
  // the expected list. Some elements land in fields with other names: sleutelVerzendend fills
  // SleutelGBA, and woonplaatsnaam fills WoonplaatsCode. Codes stay text, which keeps the leading
  // zero of 0363 and 0518.
  const QStringList teksten{p.BSN, p.SleutelGBA, p.ANummer, p.FunctieAdres, p.Geslachtsnaam, p.Tussenvoegsel,
                            p.GeslachtsnaamPartner, p.TussenvoegselPartner, p.AanduidingNaamgebruik, p.Voornamen,
                            p.Voorletters, p.GeboortelandCode, p.GeboorteplaatsCode, p.Geslacht, p.Huisletter,
                            p.Postcode, p.Straatnaam, p.WoonplaatsCode, p.LandEmigratieCode};
  EXPECT_EQ(teksten, (QStringList{"123456782", "77", "1234567890", "adres", "Dijk", "van", "Bakker", "de", "P",
                                  "Jan Piet", "J.P.", "6030", "0363", "M", "a", "1234 AB", "Kerkstraat", "0518",
                                  "5010"}));
  // Day and month differ in each date, so swapping them would show: 1970-05-04 must give 4 May,
  // not 5 April.
  EXPECT_EQ(DateTimeToQDate(p.Geboortedatum), QDate(1970, 5, 4));
  EXPECT_EQ(DateTimeToQDate(p.DatumVertrekUitNederland), QDate(2020, 2, 1));
  EXPECT_EQ(DateTimeToQDate(p.DatumOverlijden), QDate(2024, 1, 2));
  EXPECT_EQ(p.Huisnummer, 12);
  EXPECT_EQ(p.IndicatieGeheim, 7);
  EXPECT_EQ(p.Verblijfstitel, 21);
  // Each flag arrives in its own spelling of yes: 1 for the first, J for the second and true for
  // the third.
  EXPECT_TRUE(p.IndicatieCuratele);
  EXPECT_TRUE(p.AdresInOnderzoek);
  EXPECT_TRUE(p.UitGbaV);
}

TEST(RegisterPersoon, AnEmptyDocumentIsNobody) {
  const TRegisterPersoon p = Lees(QStringLiteral("<person/>"));
  EXPECT_FALSE(p.Gevonden());
  EXPECT_FALSE(p.Overleden());
  EXPECT_FALSE(p.Geemigreerd());
  // A missing number reads as -1, which keeps it apart from a real 0.
  EXPECT_EQ(p.Huisnummer, -1);
  EXPECT_EQ(p.IndicatieGeheim, -1);
  EXPECT_EQ(p.Verblijfstitel, -1);
  EXPECT_FALSE(p.IndicatieCuratele);
  EXPECT_FALSE(p.AdresInOnderzoek);
  EXPECT_FALSE(p.UitGbaV);
  // A missing date stays at the numeric value 0, unlike the numbers above.
  EXPECT_EQ(p.Geboortedatum, 0);
  // Only "1", "J" and "true" count.
  const TRegisterPersoon q = Lees(QStringLiteral(
      "<person><indicatieCuratelestelling>0</indicatieCuratelestelling><adresInOnderzoek>N</adresInOnderzoek>"
      "<uitgbav>false</uitgbav><huisnummer>x</huisnummer></person>"));
  EXPECT_FALSE(q.IndicatieCuratele);
  EXPECT_FALSE(q.AdresInOnderzoek);
  EXPECT_FALSE(q.UitGbaV);
  // Text that is not a number gives the same -1 as a missing element, so x cannot be told from no
  // house number at all.
  EXPECT_EQ(q.Huisnummer, -1);
}
