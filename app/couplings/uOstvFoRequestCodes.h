#pragma once
// The fixed tables and text builders of the front-office intake that need
// no database: the front office's codes turned into the program's numbers
// and texts, areas and opening hours, and the engine dataset texts in which
// event data, locations and escort numbers are stored. TOstvFoRequest's
// readers call these; each gives an empty text (or the number named) for a
// code it does not know.
#include <QList>
#include <QString>
#include <QStringList>

#include "uCompat.h"
#include "uXmlDom.h"

namespace ostvfo {

// --- Fees ---------------------------------------------------------------------------

// The product type of a cost item code; 255 when no rule matches.
int KostenpostNaarProdukttype(const QString& Kostenpost);

// --- Hospitality ---------------------------------------------------------------------

// The legal form description of a front-office legal form code; empty for
// any other code.
QString RechtsvormBeschrijving(const QString& Code);
// The enterprise form of "bedrijfstype": COMMERCIEEL 1, SLIJTERIJ 2,
// PARACOMMERCIEEL 3, anything else 4.
int OndernemingsvormVanBedrijfstype(const QString& Bedrijfstype);
// The product type a managers change names ("EXPL", "DH", ...); -1 for
// any other text.
int ProdukttypeVanBeheerdersProduct(const QString& Product);
// The enterprise type of a presence permit from alcohol with meals (A), a
// separate room for it (R) and dart boards (D).
int OndernemingstypeAanwezigheid(bool AlcoholMaaltijd, bool AparteRuimte, bool Dartborden);
// A decimal text ("12,5", "12.5", "2,675") times 100, rounded to the
// nearest whole number with halves to even, computed on the digits so no
// binary fraction shifts a half; 0 for a text that is no number.
int Honderdsten(const QString& Tekst);
// The exploitation category of "categorie": every "CAT_" removed, "4_PLUS"
// as "4+".
QString ExploitatieCategorie(const QString& Categorie);

// The opening hours of one day (1 Sunday ... 7 Saturday) for an opening
// category; both 0 for a code without hours.
struct TOpeningstijd {
  TDateTime Van = 0;
  TDateTime Tot = 0;
};
TOpeningstijd Openingstijd(const QString& Code, int DagNr);

// An extra-information item set by a code: the item is yes when the value
// equals Code.
struct TCodeItem {
  const char* Code;
  const char* Item;
};
// The indoor opening categories ("openingstijden") and the terrace ones.
const QList<TCodeItem>& OpeningstijdenItems();
const QList<TCodeItem>& TerrasOpeningstijdenItems();

// One activity of the exploitation module table: the item is yes when the
// element directly under the group is "true" (and, when named, the
// condition elements under the same group are "true" as well).
struct TActiviteitItem {
  const char* Groep;
  const char* Element;
  const char* Item;
  QStringList Voorwaarden;
};
const QList<TActiviteitItem>& ActiviteitItems();

// The kinds of sex establishment: element and item.
const QList<TCodeItem>& SeksbedrijfItems();

// --- Events ---------------------------------------------------------------------------

QString GetActiviteitenProfiel(const QString& Code);
QString GetLocatieType(const QString& Code);
QString GetGeluidsvoorziening(const QString& Code);
QString GetMuziekSoort(const QString& Code);
QString GetVuurwerk(const QString& Code);
QString GetSoortCollecte(const QString& Code);
// The eight age categories: code and item, in the order they are written.
const QList<TCodeItem>& Leeftijdscategorieen();
// The district table of the front office: the district code of a district
// name; false when the name is not in the table.
bool StadsdeelCodeFO(const QString& Naam, QString& Code);
// All rows of that table (name, code).
const QList<TCodeItem>& StadsdelenFO();
// Monday 1 ... Sunday 7 of a day name ("MAANDAG" ... "ZONDAG"); 0 for
// another text.
int WeekdagNummer(const QString& Dag);
// Monday 1 ... Sunday 7 of a date.
int Weekdag(TDateTime Datum);

// --- Engine dataset texts -------------------------------------------------------------

// One data element: its name and its value, escaped.
QString DataElement(const QString& Naam, const QString& Waarde);
// The day node of an event day: "datum" ("dd-mm-yyyy", or "<van> t/m <tm>"
// when both dates differ), "opening", "sluiting", "tm", "van", with a
// non-empty Bouw also "bouw" and an empty "beschrijving". Every value is
// escaped, so a plain value gives the plain text.
QString MaakDatumNode(const QString& Opening, const QString& Sluiting, const QString& Bouw, TDateTime Tm,
                      TDateTime Van);
// One graph around a node text.
QString DatasetGraph(int Iteration, const QString& Naam, const QString& NodeTekst);
// The dataset around the graphs (also around none).
QString DatasetTekst(const QStringList& Graphs);
// The graph "tescortnrs" of one escort phone number.
QString EscortGraph(int Iteration, const QString& Nummer);
// The graph "io_locaties" of one event location.
QString LocatieGraph(int Iteration, const QString& Stadsdeel, const QString& Straat, bool Binnen);

// The graphs of an event's dates ("io_data") read from its "evenementData"
// element: a graph per "evenementDatum", or, without them, a graph per day
// from "datumVan" to "datumTot" whose weekday has times in "tijdPerDag"
// (the iteration is the day's offset from datumVan). Raises Exception "Dag
// %s komt meer dan één keer voor in tijdPerDag." for a day named twice.
struct TEvenementDagen {
  QStringList Graphs;
  // The number of "evenementDatum" elements; -1 for a long event.
  int AantalDagen = -1;
};
TEvenementDagen EvenementDagen(const TXmlNode& EvenementData);
// The graphs of one list of building dates ("opbouwDatum" in "opbouwData",
// "afbouwDatum" in "afbouwData"), numbered from 0, with the bouw text.
QStringList BouwGraphs(const TXmlNode& Gegevens, const QString& Lijst, const QString& Element, const QString& Bouw);

// The message text for a required element that is missing.
QString OntbrekendElement(const QString& Naam);

}  // namespace ostvfo
