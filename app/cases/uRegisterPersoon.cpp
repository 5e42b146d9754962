/*
 * Copies a register's XML answer into a plain TRegisterPersoon, looking up one element at a time
 * below //person/ and turning it into text, a date, a number or a flag.
 */
#include "uRegisterPersoon.h"

#include "qvlib.h"
#include "qvxmllib.h"
#include "uXmlDom.h"

TRegisterPersoon LeesRegisterPersoon(const TXmlDocument& Document) {
  auto text = [&Document](const char* name) {
    return XmlNodeText(Document.selectSingleNode(QStringLiteral("//person/") + QLatin1String(name)));
  };
  auto date = [&Document](const char* name) {
    return XmlNodeDate(Document.selectSingleNode(QStringLiteral("//person/") + QLatin1String(name)));
  };
  TRegisterPersoon p;
  p.BSN = text("sofinummer");
  p.SleutelGBA = text("sleutelVerzendend");
  p.ANummer = text("anummer");
  p.FunctieAdres = text("functieadres");
  p.Geslachtsnaam = text("geslachtsnaam");
  p.Tussenvoegsel = text("tussenvoegsel");
  p.GeslachtsnaamPartner = text("geslachtsnaamPartner");
  p.TussenvoegselPartner = text("voorvoegselGeslachtsnaamPartner");
  p.AanduidingNaamgebruik = text("aanduidingNaamgebruik");
  p.Voornamen = text("voornamen");
  p.Voorletters = text("voorletters");
  p.Geboortedatum = date("geboortedatum");
  p.GeboortelandCode = text("geboorteland");
  p.GeboorteplaatsCode = text("geboorteplaats");
  p.WoonplaatsCode = text("woonplaatsnaam");
  p.LandEmigratieCode = text("landEmigratie");
  p.Geslacht = text("geslacht");
  p.Huisletter = text("huisletter");
  // Numbers use -1 for "not given", the same value as the struct's default, so that a 0 from the
  // register stays distinguishable.
  p.Huisnummer = StrToIntOrMinusOne(text("huisnummer"));
  p.Postcode = text("postcode");
  p.Straatnaam = text("straatnaam");
  p.IndicatieGeheim = StrToIntOrMinusOne(text("indicatieGeheim"));
  p.DatumVertrekUitNederland = date("datumvertrekuitnederland");
  p.DatumOverlijden = date("datumOverlijden");
  // Each flag is compared with one exact text: "1" here, "J" for the address and "true" for GBA-V.
  // A missing element or another spelling, such as "J" here, therefore reads as false.
  p.IndicatieCuratele = text("indicatieCuratelestelling") == QLatin1String("1");
  p.AdresInOnderzoek = text("adresInOnderzoek") == QLatin1String("J");
  p.Verblijfstitel = StrToIntOrMinusOne(text("verblijfstitel"));
  p.UitGbaV = text("uitgbav") == QLatin1String("true");
  return p;
}
