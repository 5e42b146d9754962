#pragma once
// A person as the person registers hand it over: the "person" document
// every register coupling returns, read once into plain values, so that the
// dialogs that take a person over from the register read it the same way.
#include <QString>

#include "uCompat.h"

class TXmlDocument;

struct TRegisterPersoon {
  // "sofinummer"; empty when the register did not find the person.
  QString BSN;
  QString SleutelGBA;
  QString ANummer;
  QString FunctieAdres;
  QString Geslachtsnaam;
  QString Tussenvoegsel;
  QString GeslachtsnaamPartner;
  QString TussenvoegselPartner;
  QString AanduidingNaamgebruik;
  QString Voornamen;
  QString Voorletters;
  TDateTime Geboortedatum = 0;
  // Codes; the data layer translates them into names.
  QString GeboortelandCode;
  QString GeboorteplaatsCode;
  QString WoonplaatsCode;
  QString LandEmigratieCode;
  // "M", "V" or anything else.
  QString Geslacht;
  QString Huisletter;
  // -1 when the register gives no number.
  int Huisnummer = -1;
  QString Postcode;
  QString Straatnaam;
  int IndicatieGeheim = -1;
  TDateTime DatumVertrekUitNederland = 0;
  TDateTime DatumOverlijden = 0;
  bool IndicatieCuratele = false;
  bool AdresInOnderzoek = false;
  int Verblijfstitel = -1;
  // The person came from GBA-V.
  bool UitGbaV = false;

  bool Gevonden() const { return !BSN.isEmpty(); }
  bool Overleden() const { return DatumOverlijden > 0; }
  bool Geemigreerd() const { return DatumVertrekUitNederland > 0; }
};

// Reads the elements under "//person/"; missing elements give the defaults.
TRegisterPersoon LeesRegisterPersoon(const TXmlDocument& Document);
