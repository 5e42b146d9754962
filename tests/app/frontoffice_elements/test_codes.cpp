// The front office's codes, areas, opening hours and the dataset texts in
// which event data are stored, without a database.
#include <gtest/gtest.h>

#include <QSet>

#include "AppDbTest.h"
#include "RaisedMessage.h"
#include "uOstvFoRequestCodes.h"
#include "qvxmllib.h"
#include "uVarModel.h"
#include "uXmlDom.h"

using namespace ostvfo;

namespace {

// Checks the functions that translate front-office codes into the program's own numbers and texts,
// and those that build dataset texts for event data. The code tables are called directly,
// including with unknown codes, whose result differs from table to table. The dataset tests parse
// a small XML fragment with Laad, pass its root to the builder, join the graphs with DatasetTekst
// and read the text back with TextToVarModel, so writer and reader are tested against each other.
// Laad reports bad XML with EXPECT, since gtest's ASSERT cannot be used in a function that returns
// a value.
TXmlDocument Laad(const QString& Xml) {
  TXmlDocument doc = TXmlDocument::create();
  EXPECT_TRUE(doc.loadXML(Xml)) << Xml.toStdString();
  return doc;
}

// The value of a data element of a graph read back from a dataset text.
QString Waarde(const TVarModel& Model, int Graph, const QString& Naam) {
  // Searches the nodes in order and returns the first data element with the name, so a duplicate
  // further on goes unnoticed.
  const TGraphRec graph = Model.GetGraph(Graph);
  for (const TNodeRec& node : graph.Nodes)
    for (const TDataRec& data : node.Datas)
      if (data.Name == Naam) return data.Value;
  // A marker instead of an empty text, because an element may be present with an empty value and
  // the tests must tell the two apart.
  return QStringLiteral("<ontbreekt>");
}

// Gives the stored iteration of each graph in the order of the text. These can have gaps or
// restart, so they must not be confused with the index that Waarde takes.
QList<int> Iteraties(const TVarModel& Model) {
  QList<int> result;
  for (int i = 0; i < Model.GraphCount(); ++i) result << Model.GetGraph(i).Iteration;
  return result;
}

}  // namespace

TEST(FrontOfficeCodes, CostItemCodesNameTheirProductType) {
  // Codes match on how they begin and are case-sensitive: XEXPL_CAT1 and evenement_dhw both give
  // 255, the answer for no match. Within event codes a word further on decides, so
  // EVENEMENT_NUL_DHW_X is 9 and EVENEMENT_X_EVANGELIE is 29, while EVENEMENT_A without such a
  // word is 22. GROND alone lacks the event prefix and gives 255.
  const QList<std::pair<const char*, int>> cases = {
      {"EVENEMENT_DHW", 9},          {"EVENEMENT_NUL_DHW_X", 9},   {"EVENEMENT_GROND", 29},
      {"EVENEMENT_X_EVANGELIE", 29}, {"EVENEMENT_COLLECTE", 29},   {"EVENEMENT_A", 22},
      {"SPEL_HAL", 26},              {"AANWEZIGHEID_2", 5},        {"DRANK_NIEUW", 1},
      {"SEKS_BEDRIJF", 24},          {"COFFEESHOP_NIEUW", 32},     {"VOORLOPIG_X", 23},
      {"EXPL_CAT1", 3},              {"XEXPL_CAT1", 255},          {"", 255},
      {"evenement_dhw", 255},        {"GROND", 255},
  };
  for (const auto& [code, type] : cases) EXPECT_EQ(KostenpostNaarProdukttype(QString::fromUtf8(code)), type) << code;
}

TEST(FrontOfficeCodes, AreasAreHundredthsOfTheDecimalTextWithHalvesToEven) {
  // An exact half goes to the even neighbour: 2.665 is 266.5 hundredths and becomes 266, 2.675 is
  // 267.5 and becomes 268, while 2.6651 lies past the half and becomes 267. The rounding has to
  // use the decimal digits, as a double cannot hold 2.675 exactly. Comma and point both serve as
  // decimal sign, but more than one separator, trailing text or a result too large gives 0.
  const QList<std::pair<const char*, int>> cases = {
      {"12,5", 1250}, {"12.5", 1250}, {"", 0},        {"abc", 0},      {"2,675", 268},  {"2.675", 268},
      {"2.665", 266}, {"2.6651", 267}, {"2.6649", 266}, {"0.005", 0},   {"0.015", 2},    {"7", 700},
      {" 40 ", 4000}, {"-2.675", -268}, {"1,2,3", 0},  {"1.250,5", 0}, {".5", 50},      {"12,", 1200},
      {"12 m2", 0},   {"99999999999999", 0},
  };
  // The input text is added to the message, since otherwise a failure in the loop would not show
  // which case it was.
  for (const auto& [tekst, waarde] : cases) EXPECT_EQ(Honderdsten(QString::fromUtf8(tekst)), waarde) << tekst;
}

TEST(FrontOfficeCodes, OpeningHoursPerCategoryAndDay) {
  const auto uur = [](int h) { return EncodeTime(h, 0, 0, 0); };
  // Days run from 1 for Monday to 7 for Sunday, the numbering of WeekdagNummer.
  for (int dag = 1; dag <= 7; ++dag) {
    EXPECT_EQ(Openingstijd(QStringLiteral("AVOND"), dag).Van, uur(7));
    // Closing falls after midnight, at 1:00 and on days 6 and 7 at 2:00, so Tot is smaller than
    // Van. Code that compares the two has to allow for that.
    EXPECT_EQ(Openingstijd(QStringLiteral("AVOND"), dag).Tot, uur(dag >= 6 ? 2 : 1)) << dag;
    EXPECT_EQ(Openingstijd(QStringLiteral("OCHTEND"), dag).Van, uur(4));
    EXPECT_EQ(Openingstijd(QStringLiteral("DAG_WINKELPAND"), dag).Tot, uur(22));
    // A free day has 0 for both times, which is also how midnight is written; only the two
    // together mark it.
    EXPECT_EQ(Openingstijd(QStringLiteral("VRIJ"), dag).Van, 0);
    EXPECT_EQ(Openingstijd(QStringLiteral("VRIJ"), dag).Tot, 0);
  }
}

TEST(FrontOfficeCodes, SmallTablesOfTheHospitalityRequest) {
  EXPECT_EQ(RechtsvormBeschrijving(QStringLiteral("BESLOTENVENNOOTSCHAP")), QStringLiteral("BV"));
  // A known legal form without a counterpart gives ONBEKEND, whereas a code missing from the
  // table, such as the lower-case one below, gives an empty text.
  EXPECT_EQ(RechtsvormBeschrijving(QStringLiteral("OVERIGEBUITENLANDSERECHTSPERSOONOFVENNOOTSCHAP")),
            QStringLiteral("ONBEKEND"));
  EXPECT_EQ(RechtsvormBeschrijving(QStringLiteral("bv")), QString());
  EXPECT_EQ(OndernemingsvormVanBedrijfstype(QStringLiteral("COMMERCIEEL")), 1);
  EXPECT_EQ(OndernemingsvormVanBedrijfstype(QStringLiteral("SLIJTERIJ")), 2);
  EXPECT_EQ(OndernemingsvormVanBedrijfstype(QStringLiteral("PARACOMMERCIEEL")), 3);
  // No business type at all still yields a form, number 4.
  EXPECT_EQ(OndernemingsvormVanBedrijfstype(QString()), 4);
  EXPECT_EQ(ProdukttypeVanBeheerdersProduct(QStringLiteral("EXPL")), 3);
  EXPECT_EQ(ProdukttypeVanBeheerdersProduct(QStringLiteral("SPEELAUTOMATENHAL")), 26);
  // Not every product can have a managers change; -1 tells the caller so and must not be used as a
  // product type.
  EXPECT_EQ(ProdukttypeVanBeheerdersProduct(QStringLiteral("AANWEZIGHEID")), -1);
  // alcohol with meals, separate room, dart boards
  EXPECT_EQ(OndernemingstypeAanwezigheid(true, false, false), 1);
  // Without dart boards a separate room decides, giving 3 with or without meals. With dart boards,
  // meals and no separate room give 2, and no meals gives 4 even when there is a separate room.
  EXPECT_EQ(OndernemingstypeAanwezigheid(true, true, false), 3);
  EXPECT_EQ(OndernemingstypeAanwezigheid(false, true, false), 3);
  EXPECT_EQ(OndernemingstypeAanwezigheid(true, false, true), 2);
  EXPECT_EQ(OndernemingstypeAanwezigheid(false, true, true), 4);
  EXPECT_EQ(OndernemingstypeAanwezigheid(false, false, false), 4);
  // The result is the bare category, with _PLUS turned into a plus sign.
  EXPECT_EQ(ExploitatieCategorie(QStringLiteral("CAT_4_PLUS")), QStringLiteral("4+"));
  EXPECT_EQ(ExploitatieCategorie(QStringLiteral("CAT_2")), QStringLiteral("2"));
}

TEST(FrontOfficeCodes, EventCodeTables) {
  // The lookup key is spelled with an extra R, and the usual spelling finds nothing. Tidying up
  // the key in the table would make the code unknown.
  EXPECT_EQ(GetActiviteitenProfiel(QStringLiteral("WANDERLMARS")), QStringLiteral("wandelmars"));
  EXPECT_EQ(GetActiviteitenProfiel(QStringLiteral("WANDELMARS")), QString());
  EXPECT_EQ(GetLocatieType(QStringLiteral("BINNEN")), QStringLiteral("binnenlocatie"));
  EXPECT_EQ(GetMuziekSoort(QStringLiteral("URBAN_HIPHOP_RB")), QStringLiteral("urban / hiphop / R&B"));
  EXPECT_EQ(GetGeluidsvoorziening(QStringLiteral("ANDERS")), QStringLiteral("anders"));
  // The answer no gives an empty text, just like an unknown code elsewhere, so there is nothing to
  // record.
  EXPECT_EQ(GetVuurwerk(QStringLiteral("NEE")), QString());
  EXPECT_EQ(GetVuurwerk(QStringLiteral("MEER_DAN_10")), QStringLiteral("ja, professioneel vuurwerk (> 100 kg)"));
  EXPECT_EQ(GetSoortCollecte(QStringLiteral("DONATEUR")), QStringLiteral("Donateurwerving"));
  EXPECT_EQ(Leeftijdscategorieen().size(), 8);
  EXPECT_EQ(WeekdagNummer(QStringLiteral("MAANDAG")), 1);
  EXPECT_EQ(WeekdagNummer(QStringLiteral("ZONDAG")), 7);
  // Weekday names are case-sensitive, and 0 means not recognised.
  EXPECT_EQ(WeekdagNummer(QStringLiteral("maandag")), 0);
  // Weekdag has to number days as WeekdagNummer does, Monday first, because the event days match
  // dates with the names in the message.
  EXPECT_EQ(Weekdag(EncodeDate(2024, 4, 12)), 5);  // a Friday
  EXPECT_EQ(Weekdag(EncodeDate(2024, 4, 14)), 7);
}

TEST(FrontOfficeCodes, DistrictTableHasUnknownAndNineteenDistinctDistricts) {
  EXPECT_EQ(StadsdelenFO().size(), 20);
  QSet<QString> namen, codes;
  for (const TCodeItem& rij : StadsdelenFO()) {
    namen << QString::fromUtf8(rij.Code);
    codes << QString::fromUtf8(rij.Item);
    // The district code is a single character; a longer one in the table fails here with the name
    // of its row.
    EXPECT_EQ(QString::fromUtf8(rij.Item).size(), 1) << rij.Code;
  }
  // Sets drop duplicates, so 20 entries left in both prove that no name and no code occurs twice.
  EXPECT_EQ(namen.size(), 20);
  EXPECT_EQ(codes.size(), 20);
  QString code;
  EXPECT_TRUE(StadsdeelCodeFO(QStringLiteral("ONBEKEND"), code));
  EXPECT_EQ(code, QStringLiteral("0"));
  EXPECT_FALSE(StadsdeelCodeFO(QStringLiteral("DG_NERGENS"), code));
  // A failed lookup clears the output: the variable still held "0" from the call before, and a
  // caller that ignores the return value must not go on with that old code.
  EXPECT_EQ(code, QString());
}

TEST(FrontOfficeDataset, DayNodeShowsOneDateOrTheRange) {
  const TDateTime van = EncodeDate(2024, 4, 12);
  const TDateTime tm = EncodeDate(2024, 4, 14);
  // With equal dates datum shows one day. The empty third argument leaves out bouw and
  // beschrijving, so the node has five elements.
  EXPECT_EQ(MaakDatumNode(QStringLiteral("10:00"), QStringLiteral("23:00"), QString(), van, van),
            QStringLiteral("<node name=\"export\"><data name=\"datum\">12-04-2024</data><data name=\"opening\">10:00"
                           "</data><data name=\"sluiting\">23:00</data><data name=\"tm\">12-04-2024</data><data "
                           "name=\"van\">12-04-2024</data></node>"));
  // The end date is passed before the start date, and the text still reads from the 12th to the
  // 14th. Giving bouw a value also adds an empty beschrijving.
  const QString bouw = MaakDatumNode(QStringLiteral("8:00"), QStringLiteral("18:00"), QStringLiteral("op"), tm, van);
  EXPECT_TRUE(bouw.contains(QStringLiteral("<data name=\"datum\">12-04-2024 t/m 14-04-2024</data>")));
  EXPECT_TRUE(bouw.endsWith(QStringLiteral("<data name=\"bouw\">op</data><data name=\"beschrijving\"></data></node>")));
}

TEST(FrontOfficeDataset, EveryDatasetTextReadsBackWithItsOddCharacters) {
  // Values are stored escaped, as the dataset text carries them; the
  // reader keeps them so.
  const QString lastig = QStringLiteral("Theater & Co <'s-Gravenhage> D'Hondt \"x\"");
  const QString opgeslagen = XmlEscape(lastig);
  const TDateTime dag = EncodeDate(2024, 4, 12);
  // One graph from each builder with iterations 0, 1 and 2, and the awkward text in every free
  // field, so a builder that forgets to escape breaks the reading below.
  const QString tekst = DatasetTekst({DatasetGraph(0, QStringLiteral("io_data"), MaakDatumNode(lastig, lastig, lastig, dag, dag)),
                                      LocatieGraph(1, lastig, lastig, true), EscortGraph(2, lastig)});
  const auto model = TextToVarModel(tekst);
  ASSERT_NE(model, nullptr) << tekst.toStdString();
  ASSERT_EQ(model->GraphCount(), 3);
  EXPECT_EQ(Waarde(*model, 0, QStringLiteral("opening")), opgeslagen);
  EXPECT_EQ(Waarde(*model, 0, QStringLiteral("bouw")), opgeslagen);
  EXPECT_EQ(Waarde(*model, 1, QStringLiteral("stadsdeel")), opgeslagen);
  EXPECT_EQ(Waarde(*model, 1, QStringLiteral("straatnaam")), opgeslagen);
  EXPECT_EQ(Waarde(*model, 1, QStringLiteral("binnen")), QStringLiteral("1"));
  // The place is not an argument of LocatieGraph; the builder fills it in itself.
  EXPECT_EQ(Waarde(*model, 1, QStringLiteral("plaats")), QStringLiteral("Ostvoorn"));
  EXPECT_EQ(Waarde(*model, 2, QStringLiteral("nummer")), opgeslagen);
  EXPECT_EQ(model->GetGraph(1).Name, QStringLiteral("io_locaties"));
  EXPECT_EQ(model->GetGraph(2).Name, QStringLiteral("tescortnrs"));
  EXPECT_EQ(model->GetGraph(2).TupleStatus, tsNew);
  // Five date and time elements, plus bouw and beschrijving because the third argument was filled.
  EXPECT_EQ(model->GetGraph(0).Nodes.value(0).Datas.size(), 7);
  // A value that looks like markup stays one value.
  const auto ingebroken = TextToVarModel(DatasetTekst(
      {DatasetGraph(0, QStringLiteral("io_data"),
                    MaakDatumNode(QStringLiteral("</data><data name=\"inbraak\">x"), QString(), QString(), dag, dag))}));
  ASSERT_NE(ingebroken, nullptr);
  // Five elements, as for any node without bouw. A sixth would mean that the value had closed its
  // own element and opened another.
  EXPECT_EQ(ingebroken->GetGraph(0).Nodes.value(0).Datas.size(), 5);
  EXPECT_EQ(Waarde(*ingebroken, 0, QStringLiteral("inbraak")), QStringLiteral("<ontbreekt>"));
  // A plain value is stored as it stands.
  EXPECT_TRUE(EscortGraph(0, QStringLiteral("06-12345678")).contains(QStringLiteral(">06-12345678</data>")));
  // An empty dataset is still a dataset.
  const auto leeg = TextToVarModel(DatasetTekst({}));
  ASSERT_NE(leeg, nullptr);
  EXPECT_EQ(leeg->GraphCount(), 0);
}

TEST(FrontOfficeDataset, LongEventGetsAGraphPerDayWithTimes) {
  // Friday 12 April to Monday 15 April 2024.
  const QString basis = QStringLiteral(
      "<evenementData><datumVan>2024-04-12</datumVan><datumTot>2024-04-15</datumTot>"
      "<tijdPerDag><dag>VRIJDAG</dag><tijdVan>18:00</tijdVan><tijdTot>23:00</tijdTot></tijdPerDag>"
      "<tijdPerDag><dag>ZATERDAG</dag><tijdVan>12:00</tijdVan><tijdTot>23:00</tijdTot></tijdPerDag>"
      "<tijdPerDag><dag>ZONDAG</dag><tijdVan></tijdVan><tijdTot></tijdTot></tijdPerDag>%1</evenementData>");
  // The placeholder is left empty, so Monday has no entry, and Sunday has one without times.
  // Neither gets a graph, which leaves Friday as 0 and Saturday as 1.
  const TEvenementDagen twee = EvenementDagen(Laad(basis.arg(QString())).documentElement());
  // For a period the number of days is not counted; -1 says so, in contrast to separate dates.
  EXPECT_EQ(twee.AantalDagen, -1);
  auto model = TextToVarModel(DatasetTekst(twee.Graphs));
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(Iteraties(*model), (QList<int>{0, 1}));
  EXPECT_EQ(Waarde(*model, 1, QStringLiteral("datum")), QStringLiteral("13-04-2024"));
  EXPECT_EQ(Waarde(*model, 1, QStringLiteral("opening")), QStringLiteral("12:00"));

  const TEvenementDagen drie = EvenementDagen(
      Laad(basis.arg(QStringLiteral("<tijdPerDag><dag>MAANDAG</dag><tijdVan>10:00</tijdVan><tijdTot>17:00</tijdTot>"
                                    "</tijdPerDag>")))
          .documentElement());
  model = TextToVarModel(DatasetTekst(drie.Graphs));
  ASSERT_NE(model, nullptr);
  // The iteration is the distance in days from datumVan: Monday is 3 days after Friday. Sunday is
  // skipped but its number 2 is not given away.
  EXPECT_EQ(Iteraties(*model), (QList<int>{0, 1, 3}));
  // Index 2 is the third graph in the text, the one with iteration 3.
  EXPECT_EQ(Waarde(*model, 2, QStringLiteral("tm")), QStringLiteral("15-04-2024"));

  // A weekday given twice would leave two sets of times for one date, so it raises an error. Here
  // the second VRIJDAG does not even have a closing time; the duplicate is what gets reported.
  EXPECT_EQ(couplingtest::RaisedMessage([&] {
              EvenementDagen(Laad(basis.arg(QStringLiteral("<tijdPerDag><dag>VRIJDAG</dag><tijdVan>9:00</tijdVan>"
                                                           "</tijdPerDag>")))
                                 .documentElement());
            }),
            QStringLiteral("Dag VRIJDAG komt meer dan één keer voor in tijdPerDag."));
}

TEST(FrontOfficeDataset, SingleEventDatesAreNumberedAndCounted) {
  const TEvenementDagen een = EvenementDagen(
      Laad(QStringLiteral("<evenementData><evenementDatum><datum>2024-04-12</datum><tijdVan>10:00</tijdVan>"
                          "<tijdTot>17:00</tijdTot></evenementDatum></evenementData>"))
          .documentElement());
  // Dates listed one by one are counted, so one evenementDatum gives 1 and not the -1 of a period.
  EXPECT_EQ(een.AantalDagen, 1);
  const auto model = TextToVarModel(DatasetTekst(een.Graphs));
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->GraphCount(), 1);
  EXPECT_EQ(Waarde(*model, 0, QStringLiteral("datum")), QStringLiteral("12-04-2024"));
  EXPECT_EQ(Waarde(*model, 0, QStringLiteral("sluiting")), QStringLiteral("17:00"));
}

TEST(FrontOfficeDataset, BuildingUpAndBreakingDownAreNumberedFromZeroEach) {
  const TXmlDocument doc = Laad(QStringLiteral(
      "<gegevens><opbouwData><opbouwDatum><datum>2024-04-10</datum><tijdVan>8:00</tijdVan><tijdTot>18:00</tijdTot>"
      "</opbouwDatum><opbouwDatum><datum>2024-04-11</datum><tijdVan>8:00</tijdVan><tijdTot>18:00</tijdTot>"
      "</opbouwDatum></opbouwData><afbouwData><afbouwDatum><datum>2024-04-16</datum><tijdVan>9:00</tijdVan>"
      "<tijdTot>12:00</tijdTot></afbouwDatum></afbouwData></gegevens>"));
  const QStringList op = BouwGraphs(doc.documentElement(), QStringLiteral("opbouwData"), QStringLiteral("opbouwDatum"),
                                    QStringLiteral("op"));
  const QStringList af = BouwGraphs(doc.documentElement(), QStringLiteral("afbouwData"), QStringLiteral("afbouwDatum"),
                                    QStringLiteral("af"));
  // Both lists go into a single dataset text, building up first, so the index runs on across them.
  const auto model = TextToVarModel(DatasetTekst(op + af));
  ASSERT_NE(model, nullptr);
  // Numbering restarts at 0 for breaking down, so iteration 0 occurs twice. Only the bouw element,
  // op or af, tells such graphs apart.
  EXPECT_EQ(Iteraties(*model), (QList<int>{0, 1, 0}));
  EXPECT_EQ(Waarde(*model, 1, QStringLiteral("bouw")), QStringLiteral("op"));
  EXPECT_EQ(Waarde(*model, 2, QStringLiteral("bouw")), QStringLiteral("af"));
  EXPECT_EQ(model->GetGraph(2).Name, QStringLiteral("io_bouwdata"));
}
