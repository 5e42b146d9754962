// The readers of an event request's elements.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "FoLezersTest.h"
#include "RaisedMessage.h"
#include "uAanvraag.h"
#include "uPersonDocument.h"
#include "uVarModel.h"
#include "uZavDatabase.h"

using couplingtest::RaisedMessage;

namespace {

// Binds the fo prefix on the root, so each fragment passed in has to use fo: on its tags to stay
// well-formed XML. An empty string yields a root without children, which the tests use to provoke
// the errors about an absent element.
QString Evenement(const QString& Elementen) {
  return QStringLiteral("<fo:evenementAanvraagRequest xmlns:fo=\"urn:ostvoorn:frontoffice:1\">") + Elementen +
         QStringLiteral("</fo:evenementAanvraagRequest>");
}

// Friday 12 April to Monday 15 April 2024, times on Friday and Saturday.
const QString kGegevens = QStringLiteral(
    "<fo:gegevens><fo:naam>Zomerfeest D'Hondt &amp; Co</fo:naam><fo:omschrijving>Feest in 't park</fo:omschrijving>"
    "<fo:activiteitenProfiel>FESTIVAL</fo:activiteitenProfiel><fo:aantalBezoekers>1500</fo:aantalBezoekers>"
    "<fo:leeftijdscategorie>LC_19_40</fo:leeftijdscategorie>"
    "<fo:locaties><fo:locatie><fo:naam>Park 't Hof</fo:naam><fo:stadsdeel>DG_CENTRUM</fo:stadsdeel>"
    "<fo:locatieType>BUITEN_VERHARD</fo:locatieType></fo:locatie>"
    "<fo:locatie><fo:naam>Zaal</fo:naam><fo:stadsdeel>DG_NERGENS</fo:stadsdeel><fo:locatieType>BINNEN</fo:locatieType>"
    "</fo:locatie></fo:locaties>"
    "<fo:evenementData><fo:datumVan>2024-04-12</fo:datumVan><fo:datumTot>2024-04-15</fo:datumTot>"
    "<fo:tijdPerDag><fo:dag>VRIJDAG</fo:dag><fo:tijdVan>18:00</fo:tijdVan><fo:tijdTot>23:00</fo:tijdTot></fo:tijdPerDag>"
    "<fo:tijdPerDag><fo:dag>ZATERDAG</fo:dag><fo:tijdVan>12:00</fo:tijdVan><fo:tijdTot>23:00</fo:tijdTot></fo:tijdPerDag>"
    "</fo:evenementData>"
    "<fo:opbouwData><fo:opbouwDatum><fo:datum>2024-04-11</fo:datum><fo:tijdVan>8:00</fo:tijdVan><fo:tijdTot>18:00"
    "</fo:tijdTot></fo:opbouwDatum></fo:opbouwData>"
    "<fo:afbouwData><fo:afbouwDatum><fo:datum>2024-04-16</fo:datum><fo:tijdVan>9:00</fo:tijdVan><fo:tijdTot>12:00"
    "</fo:tijdTot></fo:afbouwDatum></fo:afbouwData></fo:gegevens>");

// Adds two districts to the base fixture and gives the tests two ways to look into a stored
// dataset. Graph fetches one value by name, and Iteraties lists the iteration numbers, so a test
// can check both the content and the number of repeated entries.
class EvenementLezersTest : public FoLezersTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first: Exec and FFo, used right below, come from it.
    FoLezersTest::SetUp();
    // The ids and the codes run in opposite order: Noord is 41 with code C, Centrum is 42 with
    // code A. A reader that mixed up the two, or took the row position for either, would therefore
    // give a visibly different district.
    Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (41, 'Noord', 'C')"));
    Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (42, 'Centrum', 'A')"));
    // The rows went in through plain SQL, so the cached district list is rebuilt after both
    // inserts. Done earlier, it would not hold them.
    modDataParent->UpdateStadsdeelCacheList();
    // Applies to FFo alone. The product-type test below makes its own request objects, which do
    // not get these flags.
    FFo->Kind(false, true, false);
  }

  // Gives a different text for each way of finding nothing: "(geen dataset)" when the stored field
  // holds no readable model, "(ontbreekt)" when the first node has no value of that name. A value
  // that is present but empty comes back as an empty string, so a test can tell it from an absent
  // one. The graph number is not checked here, so callers pass one they expect to exist.
  QString Graph(const QString& Veld, int Graph, const QString& Data) const {
    const auto model = TextToVarModel(Schaduw(Veld));
    if (!model) return QStringLiteral("(geen dataset)");
    // Looks in the first node of the graph alone. value(0) yields an empty default when there are
    // no nodes, so the loop then simply does not run.
    for (const TDataRec& d : model->GetGraph(Graph).Nodes.value(0).Datas)
      if (d.Name == Data) return d.Value;
    return QStringLiteral("(ontbreekt)");
  }
  // Returns the iteration number of each graph in stored order. The length of the list is the
  // number of graphs, and the numbers need not be unique: two series that both start at 0 give {0,
  // 0}.
  QList<int> Iteraties(const QString& Veld) const {
    QList<int> result;
    const auto model = TextToVarModel(Schaduw(Veld));
    // The model is tested in the loop condition, so a field without a dataset gives an empty list
    // and no null access.
    for (int i = 0; model && i < model->GraphCount(); ++i) result << model->GetGraph(i).Iteration;
    return result;
  }
};

}  // namespace

// Runs each combination of event type and drinks flags through a request of its own and compares
// the list of product types, order included.
TEST_F(EvenementLezersTest, EventTypeAndDrinksNameTheProductTypes) {
  struct TGeval {
    const char* Type;
    const char* Geschonken;
    const char* Verkocht;
    // Expected product type numbers, in the order in which the request reports them.
    QList<int> Typen;
  };
  // Type 9 joins 22 where drinks are both served and sold, as in the NUL_EVENT row. The two
  // A_EVENT rows have one flag true each and stay at 22. COLLECTE has both flags true and still
  // gives 29 alone, so the drinks do not add to it. The GROND and EVANGELIE rows leave both drinks
  // elements empty, and MARKT, with both flags true, names no product type at all.
  const TGeval gevallen[] = {
      {"NUL_EVENT", "true", "true", {9, 22}}, {"A_EVENT", "true", "false", {22}}, {"A_EVENT", "false", "true", {22}},
      {"COLLECTE", "true", "true", {29}},     {"GROND", "", "", {29}},              {"EVANGELIE", "", "", {29}},
      {"MARKT", "true", "true", {}},
  };
  for (const TGeval& g : gevallen) {
    // A fresh request per row, so that the comparison sees the types of that row and none from the
    // rows before it.
    TOstvFoRequestTest fo;
    // The three texts go in through one call of arg, which fills the markers in a single pass, so
    // an inserted text is never searched for markers itself.
    fo.Bericht(Evenement(QStringLiteral("<fo:evenementType>%1</fo:evenementType><fo:drankEnEtenswaren><fo:geschonken>%2"
                                        "</fo:geschonken><fo:verkocht>%3</fo:verkocht></fo:drankEnEtenswaren>")
                             .arg(QString::fromUtf8(g.Type), QString::fromUtf8(g.Geschonken), QString::fromUtf8(g.Verkocht))));
    fo.VulAangevraagdeProdukttypesEv();
    EXPECT_EQ(fo.Aangevraagd(), g.Typen) << g.Type << " " << g.Geschonken << " " << g.Verkocht;
  }
}

// Covers the part that fills the request form. It reads the same message twice with a different
// district, to show that a second reading does not keep the selection of the first, and ends with
// a message that has no data element.
TEST_F(EvenementLezersTest, FirstPartFillsNameStreetDistrictAndPlaceOnTheForm) {
  TfrmAanvraag& f = FFo->Request().FrmAanvraag();
  // Set before Initialize, so the flag is already in place while the form prepares its controls.
  f.NavRequestFrontOffice = true;
  f.Initialize();
  FFo->Bericht(Evenement(kGegevens));
  FFo->VerwerkElementGegevensDeel1();
  // The message carries &amp; in the name; the form has to show the decoded character, with the
  // apostrophe untouched.
  EXPECT_EQ(f.txtHandelsNaam->text(), QStringLiteral("Zomerfeest D'Hondt & Co"));
  // Of the two locations in the message the first one supplies the street field and the district;
  // "Zaal" does not appear on the form.
  EXPECT_EQ(f.txtStraatNaam->text(), QStringLiteral("Park 't Hof"));
  // The message has no place element, so this text does not come from it.
  EXPECT_EQ(f.txtPlaats->text(), QStringLiteral("Ostvoorn"));
  // DG_CENTRUM leads to the district with code A. The index is compared with the lookup by code,
  // and the next line also checks the visible text, so two equal but wrong indexes would not pass
  // unnoticed.
  EXPECT_EQ(f.cbxStadsdeel->currentIndex(), modDataParent->GetItemIndexOfWijk(QStringLiteral("A")));
  EXPECT_EQ(f.cbxStadsdeel->currentText(), QStringLiteral("Centrum"));
  // A district outside the table selects none.
  EXPECT_EQ(FFo->GetStadsdeelcode(QStringLiteral("DG_NERGENS")), -1);
  // The result is the id of the district row, 41, and not its letter code C.
  EXPECT_EQ(FFo->GetStadsdeelcode(QStringLiteral("DG_NOORD")), 41);
  // Works on a copy, because replace changes the string it is called on and kGegevens is shared by
  // the tests. Both locations now have an unknown district. Centrum is still selected from the
  // first reading, so the -1 below shows that the selection is cleared and not merely left alone.
  FFo->Bericht(Evenement(QString(kGegevens).replace(QStringLiteral("DG_CENTRUM"), QStringLiteral("DG_NERGENS"))));
  FFo->VerwerkElementGegevensDeel1();
  EXPECT_EQ(f.cbxStadsdeel->currentIndex(), -1);
  FFo->Bericht(Evenement(QString()));
  EXPECT_EQ(RaisedMessage([&] { FFo->VerwerkElementGegevensDeel1(); }),
            QStringLiteral("Element 'gegevens' ontbreekt in het bericht."));
}

// Follows one full message into its two kinds of storage: single items, read back with Item, and
// repeated entries, read back as datasets with Graph and Iteraties. An item that does not apply
// reads as "-".
TEST_F(EvenementLezersTest, SecondPartStoresItemsLocationsDaysAndBuildingDays) {
  // Product type and event type are set before the reader runs, since they steer where it stores
  // the data: the GROND test below reads the same elements and finds them under other items.
  FFo->VraagAan(cpEvenementen);
  FFo->TypeEvenement(QStringLiteral("A_EVENT"));
  FFo->Bericht(Evenement(kGegevens));
  FFo->VerwerkElementGegevensDeel2();
  const QString overig = QStringLiteral("evenementen - overige informatie");
  EXPECT_EQ(Item(overig, QStringLiteral("beschrijving")), QStringLiteral("Feest in 't park"));
  // The code FESTIVAL from the message is stored as the readable text "festival", not as the code
  // itself.
  EXPECT_EQ(Item(QStringLiteral("evenementen - activiteitenprofiel"), QStringLiteral("Activiteitenprofiel")),
            QStringLiteral("festival"));
  EXPECT_EQ(Item(QStringLiteral("evenementen - bezoekersaantallen"), QStringLiteral("Maximaal gelijktijdig")),
            QStringLiteral("1500"));
  const QString leeftijd = QStringLiteral("evenementen - leeftijdscategorie bezoekers");
  // LC_19_40 sets the item with the label "18 t/m 40 jaar". The label comes from a mapping and
  // cannot be built from the numbers in the code, so the two have to be kept in step by hand.
  EXPECT_EQ(Item(leeftijd, QStringLiteral("18 t/m 40 jaar")), QStringLiteral("ja"));
  EXPECT_EQ(Item(leeftijd, QStringLiteral("alle leeftijden")), QStringLiteral("-"));
  EXPECT_EQ(Item(overig, QStringLiteral("Het evenement duurt langer dan een week")), QStringLiteral("ja"));
  // One item stands for all locations together. Here the first is BUITEN_VERHARD and the second
  // BINNEN, and the item ends up as the indoor text.
  EXPECT_EQ(Item(overig, QStringLiteral("terrein")), QStringLiteral("binnenlocatie"));

  const QString locaties = QStringLiteral("Evenementlocaties");
  // Each location becomes a graph of its own, numbered from 0 in message order.
  EXPECT_EQ(Iteraties(locaties), (QList<int>{0, 1}));
  // Dataset values are compared in their escaped form, so the apostrophe appears as &apos; here,
  // while Item returned the description above with a plain one.
  EXPECT_EQ(Graph(locaties, 0, QStringLiteral("straatnaam")), QStringLiteral("Park &apos;t Hof"));
  EXPECT_EQ(Graph(locaties, 0, QStringLiteral("stadsdeel")), QStringLiteral("Centrum"));
  EXPECT_EQ(Graph(locaties, 0, QStringLiteral("binnen")), QStringLiteral("0"));
  // DG_NERGENS matches no district, yet the value is still written, as an empty string. Leaving it
  // out would make Graph return "(ontbreekt)" and fail this line.
  EXPECT_EQ(Graph(locaties, 1, QStringLiteral("stadsdeel")), QString());
  EXPECT_EQ(Graph(locaties, 1, QStringLiteral("binnen")), QStringLiteral("1"));

  // The period runs over four days, but there are times for VRIJDAG and ZATERDAG alone, so two
  // days are stored: 12 April as graph 0 and 13 April as graph 1. Sunday and Monday get no entry.
  EXPECT_EQ(Iteraties(QStringLiteral("Evenementdata")), (QList<int>{0, 1}));
  EXPECT_EQ(Graph(QStringLiteral("Evenementdata"), 1, QStringLiteral("datum")), QStringLiteral("13-04-2024"));
  // Building up and taking down share one dataset, and each counts its iterations from 0. One day
  // of each therefore gives {0, 0}, and the value "bouw" tells them apart.
  EXPECT_EQ(Iteraties(QStringLiteral("Evenementbouwdata")), (QList<int>{0, 0}));
  EXPECT_EQ(Graph(QStringLiteral("Evenementbouwdata"), 0, QStringLiteral("bouw")), QStringLiteral("op"));
  EXPECT_EQ(Graph(QStringLiteral("Evenementbouwdata"), 1, QStringLiteral("bouw")), QStringLiteral("af"));
  // In this dataset "van" holds a date, written day first, unlike the year-first form in the
  // message.
  EXPECT_EQ(Graph(QStringLiteral("Evenementbouwdata"), 1, QStringLiteral("van")), QStringLiteral("16-04-2024"));
}

// Covers the variants that the full message lacks: a separate event date in place of a period, a
// location without a type, no building days, and then the errors for incomplete or contradictory
// data.
TEST_F(EvenementLezersTest, SingleDatesAndPublicGroundAndMissingParts) {
  FFo->VraagAan(cpOverigeVergunningen);
  FFo->TypeEvenement(QStringLiteral("GROND"));
  FFo->Bericht(Evenement(QStringLiteral(
      "<fo:gegevens><fo:naam>Kraam 't Hoekje</fo:naam><fo:omschrijving>Verkoop</fo:omschrijving><fo:locaties>"
      "<fo:locatie><fo:naam>Markt</fo:naam><fo:stadsdeel>DG_NOORD</fo:stadsdeel></fo:locatie></fo:locaties>"
      "<fo:evenementData><fo:evenementDatum><fo:datum>2024-04-12</fo:datum><fo:tijdVan>9:00</fo:tijdVan>"
      "<fo:tijdTot>17:00</fo:tijdTot></fo:evenementDatum></fo:evenementData></fo:gegevens>")));
  FFo->VerwerkElementGegevensDeel2();
  const QString overig = QStringLiteral("evenementen - overige informatie");
  // For GROND the name and description go to the items of the other permits. The description item
  // of the events therefore stays at "-", as checked two lines further on.
  EXPECT_EQ(Item(QStringLiteral("overige vergunningen"), QStringLiteral("activiteit")), QStringLiteral("Kraam 't Hoekje"));
  EXPECT_EQ(Item(QStringLiteral("overige vergunningen"), QStringLiteral("omschrijving")), QStringLiteral("Verkoop"));
  EXPECT_EQ(Item(overig, QStringLiteral("beschrijving")), QStringLiteral("-"));
  // The number of days follows from the separate dates: one evenementDatum gives 1.
  EXPECT_EQ(Item(overig, QStringLiteral("Het evenement duurt (aantal dagen)")), QStringLiteral("1"));
  EXPECT_EQ(Item(overig, QStringLiteral("Het evenement duurt langer dan een week")), QStringLiteral("-"));
  EXPECT_EQ(Graph(QStringLiteral("Evenementdata"), 0, QStringLiteral("datum")), QStringLiteral("12-04-2024"));
  EXPECT_EQ(Graph(QStringLiteral("Evenementlocaties"), 0, QStringLiteral("straatnaam")), QStringLiteral("Markt"));
  EXPECT_EQ(Graph(QStringLiteral("Evenementlocaties"), 0, QStringLiteral("stadsdeel")), QStringLiteral("Noord"));
  // Without opbouwData and afbouwData no dataset is written at all, so the stored field is empty,
  // not a dataset without graphs.
  EXPECT_EQ(Schaduw(QStringLiteral("Evenementbouwdata")), QString());

  struct TGeval {
    const char* Naam;
    QString Gegevens;
    QString Fout;
  };
  // An empty locaties element is enough to get past the check for locations, which is why the
  // second row reaches the error about the dates. In the last row both elements are present and
  // the repeated ZONDAG is refused, since a weekday can have one pair of times. No row has a name
  // or description, and none of the errors is about those.
  const TGeval gevallen[] = {
      {"no locations", QStringLiteral("<fo:gegevens><fo:evenementData/></fo:gegevens>"),
       QStringLiteral("Element 'locaties' ontbreekt in het bericht.")},
      {"no dates", QStringLiteral("<fo:gegevens><fo:locaties/></fo:gegevens>"),
       QStringLiteral("Element 'evenementData' ontbreekt in het bericht.")},
      {"a day twice",
       QStringLiteral("<fo:gegevens><fo:locaties/><fo:evenementData><fo:tijdPerDag><fo:dag>ZONDAG</fo:dag></fo:tijdPerDag>"
                      "<fo:tijdPerDag><fo:dag>ZONDAG</fo:dag></fo:tijdPerDag></fo:evenementData></fo:gegevens>"),
       QStringLiteral("Dag ZONDAG komt meer dan één keer voor in tijdPerDag.")},
  };
  for (const TGeval& g : gevallen) {
    FFo->Bericht(Evenement(g.Gegevens));
    EXPECT_EQ(RaisedMessage([&] { FFo->VerwerkElementGegevensDeel2(); }), g.Fout) << g.Naam;
  }
}

// An applicant with a kvk number and no bsn. The person row must be marked as a legal person and
// take its name and address from the message.
TEST_F(EvenementLezersTest, AnOrganisationApplicantIsALegalPersonWithItsRoles) {
  FFo->VraagAan(cpEvenementen);
  FFo->VraagAan(cpTapOntheffing);
  FFo->Bericht(Evenement(QStringLiteral(
      "<fo:aanvrager><fo:naam>Theater D'Hondt &amp; Co</fo:naam><fo:email>info@theater.example</fo:email>"
      "<fo:telefoonNummer>0101234567</fo:telefoonNummer><fo:straat>Kade</fo:straat><fo:huisnummer>4</fo:huisnummer>"
      "<fo:toevoeging>a</fo:toevoeging><fo:postcode>1234 ab</fo:postcode><fo:plaats>'s-Gravenhage</fo:plaats>"
      "<fo:kvk><fo:kvknummer>87654321</fo:kvknummer></fo:kvk></fo:aanvrager>")));
  FFo->VerwerkElementAanvrager();
  // Takes the person with the highest id as the one just created, which relies on new rows getting
  // rising ids.
  const int persoon = Int(QStringLiteral("select max(persoonid) from persoon"));
  // Concatenation with a null makes the whole SQL result null, so sofinummer, which may be null,
  // is wrapped in coalesce. The expected text ends in "1|", which means the number is stored as an
  // empty string; a null would have shown as "null". The street holds "Kade 4 a" as a whole, with
  // 4 and a stored separately as well, and "1234 ab" becomes "1234AB".
  EXPECT_EQ(Text(QStringLiteral("select naam || '|' || achternaam || '|' || straat || '|' || straatnummer || '|' || "
                                "straatletter || '|' || postcode || '|' || plaats || '|' || emailadres || '|' || "
                                "isrechtspersoon || '|' || coalesce(sofinummer, 'null') from persoon where persoonid = %1")
                     .arg(persoon)),
            QStringLiteral("Theater D'Hondt & Co|Theater D'Hondt & Co|Kade 4 a|4|a|1234AB|'s-Gravenhage|"
                           "info@theater.example|1|"));
  // The inner query sorts the rows so that list joins them in a fixed order. Role 0 appears for
  // both requested product types, role 7 for type 22 alone.
  EXPECT_EQ(Text(QStringLiteral("select list(rolnr || ':' || produkttypenr, ' ') from (select * from rolpersoon where "
                                "persoonnr = %1 order by rolnr, produkttypenr)")
                     .arg(persoon)),
            QStringLiteral("0:9 0:22 7:22"));
  FFo->Bericht(Evenement(QString()));
  EXPECT_EQ(RaisedMessage([&] { FFo->VerwerkElementAanvrager(); }),
            QStringLiteral("Element 'aanvrager' ontbreekt in het bericht."));
}

// With a bsn the identity comes from the person document and not from the message. The message
// still supplies the e-mail address, and its name has to be ignored.
TEST_F(EvenementLezersTest, AnApplicantWithBsnIsThePersonOfTheRegister) {
  FFo->VraagAan(cpOverigeVergunningen);
  FFo->Bsn(QStringLiteral("123456782"));
  // Stands in for the register's answer. The request has to know the bsn and have the document
  // linked to that same number before the applicant is read.
  TPersonDocument persoon;
  persoon.Add(QStringLiteral("sofinummer"), QStringLiteral("123456782"));
  persoon.Add(QStringLiteral("geslachtsnaam"), QStringLiteral("D'Hondt"));
  FFo->Betrokkene(QStringLiteral("123456782"), persoon.Xml());
  FFo->Bericht(Evenement(QStringLiteral("<fo:aanvrager><fo:bsn>123456782</fo:bsn><fo:email>a@b.nl</fo:email>"
                                        "<fo:naam>genegeerd</fo:naam></fo:aanvrager>")));
  FFo->VerwerkElementAanvrager();
  const int id = Int(QStringLiteral("select persoonid from persoon where sofinummer = '123456782'"));
  EXPECT_EQ(Text(QStringLiteral("select achternaam || '|' || emailadres || '|' || isrechtspersoon from persoon where "
                                "persoonid = %1")
                     .arg(id)),
            QStringLiteral("D'Hondt|a@b.nl|0"));
  // Role 0 follows the requested product type, here 29, while role 7 is again recorded under 22
  // although that type was not requested.
  EXPECT_EQ(Text(QStringLiteral("select list(rolnr || ':' || produkttypenr, ' ') from (select * from rolpersoon where "
                                "persoonnr = %1 order by rolnr)")
                     .arg(id)),
            QStringLiteral("0:29 7:22"));
}

// Puts four elements in one message and runs their readers one after the other. Each reader picks
// out its own element, and the codes and flags must arrive as the texts of the matching items.
TEST_F(EvenementLezersTest, SoundTrafficFireworksGamesAndDrinks) {
  FFo->VraagAan(cpEvenementen);
  FFo->Bericht(Evenement(QStringLiteral(
      "<fo:geluidEnMuziek><fo:aanwezig>true</fo:aanwezig><fo:muziekSoort>URBAN_HIPHOP_RB</fo:muziekSoort>"
      "<fo:muziekMethode>OPTREDEN</fo:muziekMethode></fo:geluidEnMuziek>"
      "<fo:verkeerEnBereikbaarheid><fo:gevolgenWegennet>true</fo:gevolgenWegennet><fo:gevolgenOV>false</fo:gevolgenOV>"
      "</fo:verkeerEnBereikbaarheid>"
      "<fo:overig><fo:vuurwerk>MEER_DAN_10</fo:vuurwerk><fo:helicopter>true</fo:helicopter><fo:kansspel>true</fo:kansspel>"
      "<fo:kansspelSoort>ANDERS</fo:kansspelSoort><fo:anders>Rad van 't fortuin</fo:anders></fo:overig>"
      "<fo:drankEnEtenswaren><fo:geschonken>true</fo:geschonken><fo:verkocht>false</fo:verkocht></fo:drankEnEtenswaren>")));
  FFo->VerwerkElementGeluidEnMuziek();
  FFo->VerwerkElementVerkeerEnBereikbaarheid();
  FFo->VerwerkElementOverige();
  FFo->VerwerkElementDrankEnEtenswaren();
  const QString geluid = QStringLiteral("Evenementen - geluid");
  // These long item names are the keys under which the values are stored, so they have to match to
  // the letter.
  EXPECT_EQ(Item(geluid, QStringLiteral("U dient omwonenden middels een bewonersbrief op de hoogte te stellen")),
            QStringLiteral("ja"));
  EXPECT_EQ(Item(geluid, QStringLiteral("muzieksoort")), QStringLiteral("urban / hiphop / R&B"));
  EXPECT_EQ(Item(geluid, QStringLiteral("geluidsvoorziening")), QStringLiteral("optreden van artiesten / playback/ festival"));
  EXPECT_EQ(Item(QStringLiteral("Evenementen - verkeer"), QStringLiteral("wegennet")), QStringLiteral("ja"));
  EXPECT_EQ(Item(QStringLiteral("Evenementen - verkeer"), QStringLiteral("ov")), QStringLiteral("-"));
  EXPECT_EQ(Item(QStringLiteral("Evenementen - vuurwerk"),
                 QStringLiteral("U heeft een ontbrandingstoestemming nodig of u dient een melding te maken")),
            QStringLiteral("ja, professioneel vuurwerk (> 100 kg)"));
  EXPECT_EQ(Item(QStringLiteral("Evenementen - vaartuig"),
                 QStringLiteral("U heeft (wellicht) een ontheffing nodig voor Tijdelijk en Uitzonderlijk Gebruik (TUG)")),
            QStringLiteral("ja"));
  const QString kansspelen = QStringLiteral("Evenementen - kansspelen");
  // With the kind ANDERS the free text is kept in an item of its own. The general item for small
  // games is set too, while a specific kind such as bingo stays "-".
  EXPECT_EQ(Item(kansspelen, QStringLiteral("anders")), QStringLiteral("Rad van 't fortuin"));
  EXPECT_EQ(Item(kansspelen, QStringLiteral("bingo")), QStringLiteral("-"));
  EXPECT_EQ(Item(kansspelen, QStringLiteral("kleine kansspelen")), QStringLiteral("ja"));
  const QString drank = QStringLiteral("Evenementen - drankverstrekking");
  // Serving and selling are separate: geschonken alone fills the kind of drink, and verkocht being
  // false leaves "Verkoop" at "-".
  EXPECT_EQ(Item(drank, QStringLiteral("soort drank")), QStringLiteral("Zwakalcoholhoudende dranken"));
  EXPECT_EQ(Item(drank, QStringLiteral("Verkoop")), QStringLiteral("-"));
}

// These two elements carry their location and district directly, without a locaties list, but must
// end in the same datasets as an ordinary event. One request object reads both in turn.
TEST_F(EvenementLezersTest, CollectionAndEvangelisationHaveOneLocationAndTheirDays) {
  FFo->VraagAan(cpOverigeVergunningen);
  FFo->TypeEvenement(QStringLiteral("COLLECTE"));
  // Shared by both messages. The second day has no end time and must still count as a day, which
  // gives iterations {0, 1} and a duration of 2.
  const QString data = QStringLiteral(
      "<fo:evenementData><fo:evenementDatum><fo:datum>2024-04-12</fo:datum><fo:tijdVan>9:00</fo:tijdVan>"
      "<fo:tijdTot>17:00</fo:tijdTot></fo:evenementDatum><fo:evenementDatum><fo:datum>2024-04-13</fo:datum>"
      "<fo:tijdVan>9:00</fo:tijdVan></fo:evenementDatum></fo:evenementData>");
  FFo->Bericht(Evenement(QStringLiteral("<fo:collecte><fo:soort>DONATEUR</fo:soort><fo:doel>Stichting 't Dak</fo:doel>"
                                        "<fo:locatie>Dorpsstraat</fo:locatie><fo:stadsdeel>DG_NOORD</fo:stadsdeel>") +
                         data + QStringLiteral("</fo:collecte>")));
  FFo->VerwerkElementCollecte();
  const QString overige = QStringLiteral("Overige vergunningen");
  EXPECT_EQ(Item(overige, QStringLiteral("Soort")), QStringLiteral("Donateurwerving"));
  EXPECT_EQ(Item(overige, QStringLiteral("Doel")), QStringLiteral("Stichting 't Dak"));
  EXPECT_EQ(Graph(QStringLiteral("Evenementlocaties"), 0, QStringLiteral("straatnaam")), QStringLiteral("Dorpsstraat"));
  EXPECT_EQ(Graph(QStringLiteral("Evenementlocaties"), 0, QStringLiteral("stadsdeel")), QStringLiteral("Noord"));
  EXPECT_EQ(Iteraties(QStringLiteral("Evenementdata")), (QList<int>{0, 1}));
  EXPECT_EQ(Item(QStringLiteral("evenementen - overige informatie"), QStringLiteral("Het evenement duurt (aantal dagen)")),
            QStringLiteral("2"));

  // The same request goes on as another event type, so the datasets of the collection are still
  // stored when the next reader starts.
  FFo->TypeEvenement(QStringLiteral("EVANGELIE"));
  FFo->Bericht(Evenement(QStringLiteral("<fo:evangelie><fo:ietsNeerzetten>true</fo:ietsNeerzetten><fo:omschrijving>"
                                        "Zang op 't plein</fo:omschrijving><fo:locatie>Plein</fo:locatie>") +
                         data + QStringLiteral("</fo:evangelie>")));
  FFo->VerwerkElementEvangelie();
  EXPECT_EQ(Item(overige, QStringLiteral("Objecten")), QStringLiteral("ja"));
  EXPECT_EQ(Item(overige, QStringLiteral("Omschrijving evangelisatie")), QStringLiteral("Zang op 't plein"));
  // Graph 0 held "Dorpsstraat" after the collection, so the new location takes its place and is
  // not appended behind it.
  EXPECT_EQ(Graph(QStringLiteral("Evenementlocaties"), 0, QStringLiteral("straatnaam")), QStringLiteral("Plein"));

  // The event type is EVANGELIE at this point, and the kind of permit has to match it.
  FFo->SetTypeOverigeVergunning();
  EXPECT_EQ(Item(overige, QStringLiteral("Soort vergunning")), QStringLiteral("Evangelisatie"));
  // A location alone is not enough for a collection: without evenementData the reader raises an
  // error.
  FFo->Bericht(Evenement(QStringLiteral("<fo:collecte><fo:locatie>Plein</fo:locatie></fo:collecte>")));
  EXPECT_EQ(RaisedMessage([&] { FFo->VerwerkElementCollecte(); }),
            QStringLiteral("Element 'evenementData' ontbreekt in het bericht."));
}

// No message is set here, since the category follows from the event type alone. NUL_EVENT marks
// its own item and leaves the A category at "-".
TEST_F(EvenementLezersTest, EventCategory) {
  FFo->TypeEvenement(QStringLiteral("NUL_EVENT"));
  FFo->VerwerkElementEvenementtype();
  EXPECT_EQ(Item(QStringLiteral("evenementen - categorie"), QStringLiteral("0-evenement")), QStringLiteral("ja"));
  EXPECT_EQ(Item(QStringLiteral("evenementen - categorie"), QStringLiteral("A-evenement")), QStringLiteral("-"));
}
