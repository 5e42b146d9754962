#include "uOstvFoRequestCodes.h"

#include <QMap>
#include <limits>

#include "qvxmllib.h"
#include "uExceptions.h"

namespace ostvfo {

namespace {

QString L(const char* Text) { return QString::fromUtf8(Text); }

// The text of a code in a table; empty for a code not in it.
QString Opzoeken(const QList<TCodeItem>& Tabel, const QString& Code) {
  for (const TCodeItem& rij : Tabel)
    if (Code == QLatin1String(rij.Code)) return L(rij.Item);
  return QString();
}

QString Kind(const TXmlNode& Node, const QString& Naam) {
  return XmlNodeText(Node.selectSingleNode(QStringLiteral(".//*[local-name()='%1']").arg(Naam)));
}

TXmlNodeList Elementen(const TXmlNode& Node, const QString& Naam) {
  return Node.selectNodes(QStringLiteral(".//*[local-name()='%1']").arg(Naam));
}

}  // namespace

// --- Fees ---------------------------------------------------------------------------

int KostenpostNaarProdukttype(const QString& Kostenpost) {
  const auto begint = [&](const char* Tekst) { return Kostenpost.startsWith(QLatin1String(Tekst)); };
  const auto bevat = [&](const char* Tekst) { return Kostenpost.contains(QLatin1String(Tekst)); };
  if (begint("EVENEMENT_")) {
    if (bevat("_DHW")) return 9;
    if (bevat("_GROND") || bevat("_EVANGELIE") || bevat("_COLLECTE")) return 29;
    return 22;
  }
  if (begint("SPEL_")) return 26;
  if (begint("AANWEZIGHEID")) return 5;
  if (begint("DRANK")) return 1;
  if (begint("SEKS_")) return 24;
  if (begint("COFFEESHOP_")) return 32;
  if (begint("VOORLOPIG")) return 23;
  if (begint("EXPL_")) return 3;
  return 255;
}

// --- Hospitality ---------------------------------------------------------------------

QString RechtsvormBeschrijving(const QString& Code) {
  static const QList<TCodeItem> tabel = {
      {"OVERIGEBUITENLANDSERECHTSPERSOONOFVENNOOTSCHAP", "ONBEKEND"},
      {"EENMANSZAAK", "Eenmanszaak"},
      {"GEMEENTE", "Gemeente"},
      {"BESLOTENVENNOOTSCHAP", "BV"},
      {"KERKELIJKEORGANISATIE", "Kerkgenootschap"},
      {"NAAMLOZEVENNOOTSCHAP", "NV"},
      {"STICHTING", "Stichting"},
      {"VERENIGING", "Vereniging"},
      {"COMMANDITAIREVENNOOTSCHAP", "CV"},
      {"VENNOOTSCHAPONDERFIRMA", "VOF"},
  };
  return Opzoeken(tabel, Code);
}

int OndernemingsvormVanBedrijfstype(const QString& Bedrijfstype) {
  if (Bedrijfstype == QLatin1String("COMMERCIEEL")) return 1;
  if (Bedrijfstype == QLatin1String("PARACOMMERCIEEL")) return 3;
  if (Bedrijfstype == QLatin1String("SLIJTERIJ")) return 2;
  return 4;
}

int ProdukttypeVanBeheerdersProduct(const QString& Product) {
  if (Product == QLatin1String("EXPL")) return 3;
  if (Product == QLatin1String("DH")) return 1;
  if (Product == QLatin1String("COFFEESHOP")) return 32;
  if (Product == QLatin1String("SEKSBEDRIJF")) return 24;
  if (Product == QLatin1String("SPEELAUTOMATENHAL")) return 26;
  return -1;
}

int OndernemingstypeAanwezigheid(bool AlcoholMaaltijd, bool AparteRuimte, bool Dartborden) {
  if (AlcoholMaaltijd && !AparteRuimte && !Dartborden) return 1;
  if (AparteRuimte && !Dartborden) return 3;
  if (Dartborden && !AparteRuimte) return 2;
  return 4;
}

int Honderdsten(const QString& Tekst) {
  const QString t = Tekst.trimmed();
  int pos = 0;
  bool negatief = false;
  if (pos < t.size() && (t[pos] == QLatin1Char('-') || t[pos] == QLatin1Char('+'))) {
    negatief = t[pos] == QLatin1Char('-');
    ++pos;
  }
  QString geheel;
  QString fractie;
  bool scheiding = false;
  for (; pos < t.size(); ++pos) {
    const QChar c = t[pos];
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      (scheiding ? fractie : geheel).append(c);
    } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !scheiding) {
      scheiding = true;
    } else {
      return 0;
    }
  }
  if (geheel.isEmpty() && fractie.isEmpty()) return 0;
  // Whole part and the first two decimals as one number of hundredths; the
  // rest of the decimals decides the rounding.
  QString cijfers = geheel + (fractie + QStringLiteral("00")).left(2);
  while (cijfers.size() > 1 && cijfers.startsWith(QLatin1Char('0'))) cijfers.remove(0, 1);
  if (cijfers.size() > 12) return 0;
  qint64 waarde = cijfers.toLongLong();
  const QString rest = fractie.mid(2);
  if (!rest.isEmpty()) {
    const int eerste = rest[0].digitValue();
    bool meerDanHelft = eerste > 5;
    if (eerste == 5)
      for (int i = 1; i < rest.size(); ++i)
        if (rest[i] != QLatin1Char('0')) meerDanHelft = true;
    const bool helft = eerste == 5 && !meerDanHelft;
    if (meerDanHelft || (helft && waarde % 2 == 1)) ++waarde;
  }
  if (waarde > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(negatief ? -waarde : waarde);
}

QString ExploitatieCategorie(const QString& Categorie) {
  QString result = Categorie;
  result.remove(QStringLiteral("CAT_"));
  if (result == QLatin1String("4_PLUS")) result = QStringLiteral("4+");
  return result;
}

TOpeningstijd Openingstijd(const QString& Code, int DagNr) {
  const auto tijd = [](int Uur) { return EncodeTime(Uur, 0, 0, 0); };
  if (Code == QLatin1String("OCHTEND")) return {tijd(4), tijd(23)};
  if (Code == QLatin1String("DAG")) return {tijd(7), tijd(23)};
  if (Code == QLatin1String("DAG_WINKELPAND")) return {tijd(7), tijd(22)};
  if (Code == QLatin1String("AVOND")) return {tijd(7), tijd(DagNr == 6 || DagNr == 7 ? 2 : 1)};
  return {};
}

const QList<TCodeItem>& OpeningstijdenItems() {
  static const QList<TCodeItem> tabel = {
      {"OCHTEND", "(03) ochtendhoreca: openingstijden binnen van 04.00 tot 23.00 uur"},
      {"DAG", "(04) daghoreca: openingstijden binnen van 07.00 tot 23.00 uur"},
      {"DAG_WINKELPAND", "(100) daghoreca in pand met winkelbestemming: openingstijden binnen van 07.00 tot 22.00 uur"},
      {"AVOND",
       "(05) avondhoreca: openingstijden binnen van 07.00 tot 01.00 uur op zondag t/m donderdag; openingstijden "
       "binnen van 07.00 tot 02.00 uur op vrijdag en zaterdag"},
      {"VRIJ", "(06) nachthoreca: vrije openings- en sluitingstijden (24 uur)"},
  };
  return tabel;
}

const QList<TCodeItem>& TerrasOpeningstijdenItems() {
  static const QList<TCodeItem> tabel = {
      {"DAG", "(07) gebruik terras van 07.00 tot 23.00 uur"},
      {"AVOND",
       "(08) gebruik terras van 07.00 tot 01.00 uur zondag t/m donderdag; gebruik terras van 07.00 tot 02.00 uur op "
       "vrijdag en zaterdag"},
  };
  return tabel;
}

const QList<TActiviteitItem>& ActiviteitItems() {
  static const char* const eten = "moduleetenendrinken";
  static const char* const amusement = "moduleontspanningenamusement";
  static const QList<TActiviteitItem> tabel = {
      {eten, "verstrekkingEtenswaren",
       "(09) verstrekken van direct voor consumptie geschikte etenswaren voor gebruik ter plaatse en/of het "
       "verstrekken voor gebruik elders (afhaal)",
       {}},
      {eten, "verstrekkingAlcoholvrij", "(10) verstrekken van niet-alcoholhoudende drank", {}},
      {eten, "verstrekkingAlcohol",
       "(11) verstrekken van alcoholhoudende drank (tevens Drank- en Horecawetvergunning vereist)", {}},
      {eten, "frequentBezoekMinderjarigen", "(101) de inrichting wordt regelmatig door minderjarigen bezocht",
       {QStringLiteral("verstrekkingAlcohol")}},
      {eten, "kantineBiosOfCamping",
       "(102) het gaat om een school- of sportkantine, een bioscoop, of een inrichting op een kampeer- of "
       "caravanterrein",
       {QStringLiteral("verstrekkingAlcohol")}},
      {eten, "verkoopVooralSnacks", "(103) het gaat bij de verstrekte etenswaren voornamelijk om snacks of hapjes",
       {QStringLiteral("verstrekkingAlcohol"), QStringLiteral("verstrekkingEtenswaren")}},
      {amusement, "muziek", "(12) het ten gehore brengen van meer dan achtergrondmuziek", {}},
      {amusement, "zalen",
       "(13) beschikbaar stellen van de inrichting voor evenementen georganiseerd door derden voor maximaal 2500 "
       "bezoekers (zaalverhuur)",
       {}},
      {amusement, "grootschalig",
       "(14) beschikbaar stellen van de inrichting ten behoeve van grootschalige evenementen voor meer dan 2500 "
       "bezoekers",
       {}},
      {amusement, "waterpijp",
       "(15) gelegenheid bieden tot het roken van rookwaar met gebruikmaking van een waterpijp (shisha)", {}},
      {amusement, "automaten",
       "(16) aanwezig hebben van maximaal twee kansspelautomaten (aanwezigheidsvergunning volgens de Wet op de "
       "Kansspelen vereist)",
       {}},
      {amusement, "ontmoeting",
       "(17) gelegenheid bieden tot het uitvoeren van seksuele handelingen anders dan tegen betaling "
       "(ontmoetingsplekken)",
       {}},
      {amusement, "amusement",
       "(18) aanbieden van amusement, anders dan door middel van maximaal twee kansspelautomaten", {}},
  };
  return tabel;
}

const QList<TCodeItem>& SeksbedrijfItems() {
  static const QList<TCodeItem> tabel = {
      {"biedtProstitutie", "Biedt prostitutie aan"},
      {"biedtEscort", "Biedt escortservice aan"},
      {"biedtHandelingen", "Biedt verrichten van seksuele handelingen aan"},
      {"biedtVertoningen", "Biedt erotisch-pornografische vertoningen aan"},
  };
  return tabel;
}

// --- Events ---------------------------------------------------------------------------

QString GetActiviteitenProfiel(const QString& Code) {
  static const QList<TCodeItem> tabel = {
      {"AUTO_MOTORSPORT", "auto- of motorsportevenement"},
      {"WIELER_HARDLOOP", "wieler- of hardloopwedstrijd"},
      {"BEURS", "beurs"},
      {"WIJK_BUURTFEES", "wijk- of buurtfeest"},
      {"CORSO_OPTOCHT", "corso of optocht"},
      {"DEMONSTRATIE", "demonstratie"},
      {"KERMIS", "kermis"},
      {"EXTREME_SPORT", "extreme sport"},
      {"HOUSE_DANCE", "house / dance evenement"},
      {"MARATHON", "marathon"},
      {"FESTIVAL", "festival"},
      {"MARKT_BRADERIE", "markt of braderie"},
      {"POPCONCERT", "popconcert"},
      {"OVERIG", "overig evenement"},
      {"TOERRIT", "toerrit (fiets/skeelers/motor/auto)"},
      {"VLIEGSHOW", "vliegshow"},
      {"WANDERLMARS", "wandelmars"},
  };
  return Opzoeken(tabel, Code);
}

QString GetLocatieType(const QString& Code) {
  static const QList<TCodeItem> tabel = {
      {"BINNEN", "binnenlocatie"},
      {"BUITEN_VERHARD", "buitenlocatie, verhard"},
      {"BUITEN_ONVERHARD", "buitenlocatie, onverhard"},
      {"BUITEN_OP_WATER", "buitenlocatie, op water / natuurijs"},
      {"BUITEN_AAN_WATER", "buitenlocatie, aan water / natuurijs"},
  };
  return Opzoeken(tabel, Code);
}

QString GetGeluidsvoorziening(const QString& Code) {
  static const QList<TCodeItem> tabel = {
      {"AANKONDIGINGEN", "het doen van aankondigingen"},
      {"ACHTERGRONDMUZIEK", "achtergrondmuziek"},
      {"OPTREDEN", "optreden van artiesten / playback/ festival"},
      {"LIVE_ZONDER_GELUIDSINSTALLATIE", "levende muziek / geluid zonder geluidsinstallatie"},
      {"LIVE_MET_GELUIDSINSTALLATIE", "levende muziek / geluid met geluidsinstallatie"},
      {"GELUIDSINSTALLATIE", "muziek door middel van een geluidsinstallatie"},
      {"ANDERS", "anders"},
  };
  return Opzoeken(tabel, Code);
}

QString GetMuziekSoort(const QString& Code) {
  static const QList<TCodeItem> tabel = {
      {"JAZZ_KLASSIEK", "jazz / klassiek"},
      {"URBAN_HIPHOP_RB", "urban / hiphop / R&B"},
      {"HOUSE_DANCE", "house / dance"},
      {"POP_ROCK", "pop / rock"},
      {"METAL_HARDROCK", "metal / hardrock"},
      {"NL_LEVENSLIED", "nederlandstalig / levenslied"},
      {"ANDERS", "andere muzieksoort"},
  };
  return Opzoeken(tabel, Code);
}

QString GetVuurwerk(const QString& Code) {
  static const QList<TCodeItem> tabel = {
      {"MINDER_DAN_10", "ja, professioneel vuurwerk (< 100 kg)"},
      {"MEER_DAN_10", "ja, professioneel vuurwerk (> 100 kg)"},
  };
  return Opzoeken(tabel, Code);
}

QString GetSoortCollecte(const QString& Code) {
  static const QList<TCodeItem> tabel = {
      {"COLLECTE", "Collectevergunning"},
      {"DONATEUR", "Donateurwerving"},
  };
  return Opzoeken(tabel, Code);
}

const QList<TCodeItem>& Leeftijdscategorieen() {
  static const QList<TCodeItem> tabel = {
      {"ALLE", "alle leeftijden"},
      {"LC_0_12_ZONDER_OUDERS", "0 t/m 12 jaar (zonder ouders)"},
      {"LC_0_12_MET_OUDERS", "0 t/m 12 jaar (met ouders)"},
      {"LC_13_18_ZONDER_OUDERS", "12 t/m 18 jaar (zonder ouders)"},
      {"LC_13_18_MET_OUDERS", "12 t/m 18 jaar (met ouders)"},
      {"LC_19_40", "18 t/m 40 jaar"},
      {"LC_40_65", "40 t/m 65 jaar"},
      {"LC_65_PLUS", "ouder dan 65 jaar"},
  };
  return tabel;
}

const QList<TCodeItem>& StadsdelenFO() {
  // The districts of the municipality as the front office names them, with
  // their code in the program's district table.
  static const QList<TCodeItem> tabel = {
      {"ONBEKEND", "0"},
      {"DG_CENTRUM", "A"},
      {"DG_OUDE_HAVEN", "B"},
      {"DG_NOORD", "C"},
      {"DG_OOST", "D"},
      {"DG_ZUID", "E"},
      {"DG_WEST", "F"},
      {"DG_NIEUW_WEST", "G"},
      {"DG_ZUIDOOST", "H"},
      {"DG_DUINEN", "K"},
      {"DG_STRAND", "L"},
      {"DG_POLDER", "M"},
      {"DG_VESTING", "N"},
      {"DG_KANAALZONE", "P"},
      {"DG_BRIELSE_MEER", "R"},
      {"DG_ROCKANJE", "S"},
      {"DG_TINTE", "T"},
      {"DG_ZWARTEWAAL", "U"},
      {"HAVENGEBIED", "1"},
      {"INDUSTRIETERREIN", "2"},
  };
  return tabel;
}

bool StadsdeelCodeFO(const QString& Naam, QString& Code) {
  for (const TCodeItem& rij : StadsdelenFO())
    if (Naam == QLatin1String(rij.Code)) {
      Code = L(rij.Item);
      return true;
    }
  Code.clear();
  return false;
}

int WeekdagNummer(const QString& Dag) {
  static const QStringList dagen = {
      QStringLiteral("MAANDAG"),  QStringLiteral("DINSDAG"),  QStringLiteral("WOENSDAG"), QStringLiteral("DONDERDAG"),
      QStringLiteral("VRIJDAG"),  QStringLiteral("ZATERDAG"), QStringLiteral("ZONDAG"),
  };
  return dagen.indexOf(Dag) + 1;
}

int Weekdag(TDateTime Datum) { return (DayOfWeek(Datum) + 5) % 7 + 1; }

// --- Engine dataset texts -------------------------------------------------------------

QString DataElement(const QString& Naam, const QString& Waarde) {
  return QStringLiteral("<data name=\"") + Naam + QStringLiteral("\">") + XmlEscape(Waarde) + QStringLiteral("</data>");
}

QString MaakDatumNode(const QString& Opening, const QString& Sluiting, const QString& Bouw, TDateTime Tm,
                      TDateTime Van) {
  const QString van = FormatDateTime(QStringLiteral("dd-mm-yyyy"), Van);
  const QString tm = FormatDateTime(QStringLiteral("dd-mm-yyyy"), Tm);
  const QString datum = van != tm ? Fmt(QStringLiteral("%s t/m %s"), van, tm) : van;
  QString node = QStringLiteral("<node name=\"export\">") + DataElement(QStringLiteral("datum"), datum) +
                 DataElement(QStringLiteral("opening"), Opening) + DataElement(QStringLiteral("sluiting"), Sluiting) +
                 DataElement(QStringLiteral("tm"), tm) + DataElement(QStringLiteral("van"), van);
  if (!Bouw.isEmpty())
    node += DataElement(QStringLiteral("bouw"), Bouw) + QStringLiteral("<data name=\"beschrijving\"></data>");
  return node + QStringLiteral("</node>");
}

QString DatasetGraph(int Iteration, const QString& Naam, const QString& NodeTekst) {
  return QStringLiteral("<graph iteration=\"%1\" name=\"%2\" tuplestatus=\"new\" visibility=\"visible\">")
             .arg(Iteration)
             .arg(Naam) +
         NodeTekst + QStringLiteral("</graph>");
}

QString DatasetTekst(const QStringList& Graphs) {
  return QStringLiteral("<dataset name=\"\">") + Graphs.join(QString()) + QStringLiteral("</dataset>");
}

QString EscortGraph(int Iteration, const QString& Nummer) {
  return DatasetGraph(Iteration, QStringLiteral("tescortnrs"),
                      QStringLiteral("<node name=\"export\">") + DataElement(QStringLiteral("nummer"), Nummer) +
                          QStringLiteral("</node>"));
}

QString LocatieGraph(int Iteration, const QString& Stadsdeel, const QString& Straat, bool Binnen) {
  const QString leeg;
  const QString node = QStringLiteral("<node name=\"export\">") + DataElement(QStringLiteral("plaats"), L("Ostvoorn")) +
                       DataElement(QStringLiteral("stadsdeel"), Stadsdeel) + DataElement(QStringLiteral("postcode"), leeg) +
                       DataElement(QStringLiteral("straatletter"), leeg) +
                       DataElement(QStringLiteral("straatnummer"), leeg) +
                       DataElement(QStringLiteral("straatnaam"), Straat) +
                       DataElement(QStringLiteral("beschrijving"), leeg) + DataElement(QStringLiteral("naam"), leeg) +
                       DataElement(QStringLiteral("binnen"), Binnen ? QStringLiteral("1") : QStringLiteral("0")) +
                       DataElement(QStringLiteral("gebruiksvergunning"), leeg) + QStringLiteral("</node>");
  return DatasetGraph(Iteration, QStringLiteral("io_locaties"), node);
}

TEvenementDagen EvenementDagen(const TXmlNode& EvenementData) {
  TEvenementDagen result;
  const TXmlNodeList datums = Elementen(EvenementData, QStringLiteral("evenementDatum"));
  if (datums.length() > 0) {
    int i = 0;
    for (const TXmlNode& datum : datums) {
      const TDateTime dag = XmlNodeDate(datum.selectSingleNode(QStringLiteral(".//*[local-name()='datum']")));
      result.Graphs << DatasetGraph(i++, QStringLiteral("io_data"),
                                    MaakDatumNode(Kind(datum, QStringLiteral("tijdVan")),
                                                  Kind(datum, QStringLiteral("tijdTot")), QString(), dag, dag));
    }
    result.AantalDagen = datums.length();
    return result;
  }
  struct TTijden {
    QString Van, Tot;
  };
  QMap<QString, TTijden> tijden;
  for (const TXmlNode& tijd : Elementen(EvenementData, QStringLiteral("tijdPerDag"))) {
    const QString dag = Kind(tijd, QStringLiteral("dag"));
    if (tijden.contains(dag))
      throw Exception(Fmt(QStringLiteral("Dag %s komt meer dan één keer voor in tijdPerDag."), dag));
    tijden.insert(dag, {Kind(tijd, QStringLiteral("tijdVan")), Kind(tijd, QStringLiteral("tijdTot"))});
  }
  static const QStringList namen = {
      QStringLiteral("MAANDAG"),  QStringLiteral("DINSDAG"),  QStringLiteral("WOENSDAG"), QStringLiteral("DONDERDAG"),
      QStringLiteral("VRIJDAG"),  QStringLiteral("ZATERDAG"), QStringLiteral("ZONDAG"),
  };
  const TDateTime van = XmlNodeDate(EvenementData.selectSingleNode(QStringLiteral(".//*[local-name()='datumVan']")));
  const TDateTime tot = XmlNodeDate(EvenementData.selectSingleNode(QStringLiteral(".//*[local-name()='datumTot']")));
  if (van <= 0 || tot <= 0) return result;
  for (int offset = 0; van + offset <= tot; ++offset) {
    const TDateTime dag = van + offset;
    const auto gevonden = tijden.constFind(namen[Weekdag(dag) - 1]);
    if (gevonden == tijden.constEnd() || gevonden->Van.isEmpty()) continue;
    result.Graphs << DatasetGraph(offset, QStringLiteral("io_data"),
                                  MaakDatumNode(gevonden->Van, gevonden->Tot, QString(), dag, dag));
  }
  return result;
}

QStringList BouwGraphs(const TXmlNode& Gegevens, const QString& Lijst, const QString& Element, const QString& Bouw) {
  QStringList graphs;
  int i = 0;
  for (const TXmlNode& lijst : Elementen(Gegevens, Lijst))
    for (const TXmlNode& datum : Elementen(lijst, Element)) {
      const TDateTime dag = XmlNodeDate(datum.selectSingleNode(QStringLiteral(".//*[local-name()='datum']")));
      graphs << DatasetGraph(i++, QStringLiteral("io_bouwdata"),
                             MaakDatumNode(Kind(datum, QStringLiteral("tijdVan")), Kind(datum, QStringLiteral("tijdTot")),
                                           Bouw, dag, dag));
    }
  return graphs;
}

QString OntbrekendElement(const QString& Naam) {
  return Fmt(QStringLiteral("Element '%s' ontbreekt in het bericht."), Naam);
}

}  // namespace ostvfo
