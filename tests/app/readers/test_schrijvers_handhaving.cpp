// The sections of findings, enforcement definitions and documents, and main
// events, as a model reads them.
#include <QRegularExpression>

#include "ReaderFixture.h"

namespace {

// Each test puts rows in the database, hands an import node to the XmlWrite methods of FMotor and
// inspects the elements these append to it. Names checks which elements are there and in what
// order, Field checks one value across the records of a section. The writers append in the order
// they are called, so tests that walk from section to section with firstChild and nextSibling
// depend on that order. Only the last test also reads its section back through Read and Column.
class SchrijverTest : public ReaderTest {
 protected:
  // The names of the element's children, in order.
  static QStringList Names(const TXmlNode& Node) {
    QStringList names;
    for (TXmlNode child = Node.firstChild(); !child.isNull(); child = child.nextSibling()) names << child.nodeName();
    return names;
  }
  // One field of every record of the section element.
  static QStringList Field(const TXmlNode& List, const QString& Name) {
    QStringList values;
    for (TXmlNode record = List.firstChild(); !record.isNull(); record = record.nextSibling())
      values << record.selectSingleNode(Name).text();
    // Every record adds an entry, an empty one included, so comparing with a one-element list also
    // proves that the section holds exactly one record.
    return values;
  }
};

// Runs the writer once per case on a freshly filled table and compares the sequence numbers of the
// records it wrote. The rows of the last case stay behind on purpose: the check of the field order
// after the loop needs a record to look at.
TEST_F(SchrijverTest, TheLatestSeriesOfFindingsIsWritten) {
  struct TCase {
    const char* Series;   // sequence numbers in date order; "-" is NULL
    const char* Written;  // the sequence numbers written
  };
  // Read from the latest finding backwards, the written series goes on while the numbers get
  // lower. In "0,1,2,0,1" the walk takes 1 and 0 and stops at 2, which leaves "0,1"; in "0,2,2"
  // the equal 2 already stops it. A NULL behaves like 0: it can open a series ("-,1") and cuts off
  // what came before ("1,-"). A series ending in 100 writes nothing, while 99 is still an ordinary
  // number.
  const TCase cases[] = {
      {"0,1,2,0,1", "0,1"}, {"0,1,2", "0,1,2"}, {"1,2,100", ""}, {"3,99", "3,99"},
      {"0,2,2", "2"},       {"5", "5"},         {"-,1", "-,1"},  {"1,-", "-"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Series);
    // Rows of the previous case would otherwise join this series and reuse its ids, as every case
    // numbers from 100 down.
    Exec(QStringLiteral("delete from handhaving"));
    const QStringList series = QString::fromLatin1(c.Series).split(QLatin1Char(','));
    // The ids run down while the dates run up: the first finding gets id 100 on 1 March, the
    // second 99 on 2 March. A writer that ordered by id instead of date would therefore fail the
    // cases.
    for (int i = 0; i < series.size(); ++i)
      Exec(QStringLiteral(
               "insert into handhaving (handhavingid, bedrijfnr, volgnummer, datum, constatering) values (%1, "
               "%2, %3, cast('%4-Mar-2024' as timestamp), 'c%1')")
               .arg(100 - i)
               .arg(FBedrijf)
               .arg(series[i] == QLatin1String("-") ? QStringLiteral("null") : series[i])
               .arg(i + 1));
    const TXmlNode import = ImportNode();
    FMotor->XmlWriteHandhaving(import);
    const TXmlNode list = import.selectSingleNode(QStringLiteral("handhavingen"));
    // The section must be there even when no finding qualifies, as with "1,2,100".
    ASSERT_FALSE(list.isNull());
    QStringList written = Field(list, QStringLiteral("volgnummer"));
    // A NULL number is written as an element with empty text. Turning that into "-" keeps a single
    // NULL record apart from no records at all, which would both join to an empty string.
    written.replaceInStrings(QRegularExpression(QStringLiteral("^$")), QStringLiteral("-"));
    EXPECT_EQ(written.join(QLatin1Char(',')), QString::fromLatin1(c.Written));
  }
  const TXmlNode import = ImportNode();
  FMotor->XmlWriteHandhaving(import);
  // The remaining record is the one of "1,-" with a NULL number. Its handhdef and constnum were
  // not filled either, so this also shows that fields without a value keep their element and their
  // place.
  EXPECT_EQ(Names(import.firstChild().firstChild()), (QStringList{"handhavingid", "bedrijfnr", "constnum", "volgnummer",
                                                                  "datum", "handhdef", "constatering", "document"}));
}

// Pins the section names, which differ from the table names for some (handhdef becomes
// handhavingsoorten, hoofdevent becomes events), and that an empty table gives an empty section,
// not a missing one.
TEST_F(SchrijverTest, EverySectionIsWrittenAlsoWithoutRows) {
  const TXmlNode import = ImportNode();
  FMotor->XmlWriteHandhaving(import);
  FMotor->XmlWriteHandhavingDef(import);
  FMotor->XmlWriteHandhavingdocument(import);
  FMotor->XmlWriteHoofdevent(import);
  // The order is that of the four calls above, not one the writers impose.
  EXPECT_EQ(Names(import), (QStringList{"handhavingen", "handhavingsoorten", "handhavingdocumenten", "events"}));
  for (TXmlNode list = import.firstChild(); !list.isNull(); list = list.nextSibling())
    EXPECT_FALSE(list.hasChildNodes()) << list.nodeName().toStdString();
}

// Definitions are limited to one area, documents are not. Some columns also change name on the way
// out: handhdefid becomes handhavingdefid and constnum becomes constateringnum.
TEST_F(SchrijverTest, DefinitionsOfTheAreaAndAllDocuments) {
  const int noord = AddGebied(QStringLiteral("Noord"));
  Exec(
      QStringLiteral("insert into handhdef (handhdefid, gebiednr, constnum, volgnummer, actie, overtreding, grond, "
                     "periode) values (1, 1, 2, 1, 'Waarschuwen', 'Te laat', 'APV 2:30', '1 jaar')"));
  // The definition of the other area has constnum 3, so it would show up as a second value if the
  // area were ignored.
  Exec(QStringLiteral("insert into handhdef (handhdefid, gebiednr, constnum, volgnummer) values (2, %1, 3, 1)")
           .arg(noord));
  Exec(QStringLiteral("insert into handhavingdocument (handhavingdocumentid, brondocument) values (4, 'brief.docx')"));
  const TXmlNode import = ImportNode();
  FMotor->XmlWriteHandhavingDef(import);
  FMotor->XmlWriteHandhavingdocument(import);
  const TXmlNode soorten = import.firstChild();
  ASSERT_EQ(Names(soorten), QStringList{"handhaving"});
  EXPECT_EQ(Names(soorten.firstChild()), (QStringList{"handhavingdefid", "constateringnum", "volgnummer", "actie",
                                                      "overtreding", "grond", "periode"}));
  EXPECT_EQ(Field(soorten, QStringLiteral("constateringnum")), QStringList{"2"});
  EXPECT_EQ(Field(soorten, QStringLiteral("grond")), QStringList{"APV 2:30"});
  // The documents section is the next sibling only because its writer was called second.
  EXPECT_EQ(Field(soorten.nextSibling(), QStringLiteral("brondocument")), QStringList{"brief.docx"});
}

TEST_F(SchrijverTest, AnEventHasItsFieldsInAFixedOrder) {
  Exec(
      QStringLiteral("insert into hoofdevent (hoofdeventid, subjectnr, zaaknr, naam, begindd, geluid, minimum_ehboers) "
                     "values (1, %1, 5, 'Kermis', cast('01-Jun-2024 14:00' as timestamp), 'Tot 23:00', 4)")
          .arg(FSubject));
  // An event of another subject, which must stay out of the section.
  Exec(QStringLiteral("insert into hoofdevent (hoofdeventid, subjectnr, zaaknr) values (2, %1, 6)").arg(FSubject + 1));
  const TXmlNode import = ImportNode();
  FMotor->XmlWriteHoofdevent(import);
  const TXmlNode events = import.firstChild();
  ASSERT_EQ(Names(events), QStringList{"event"});
  // After the three numbers that identify the event, the names are in alphabetical order. Most of
  // these columns are not filled by the insert, yet each must have its element.
  const QStringList expected = {"hoofdeventid",
                                "subjectnr",
                                "zaaknr",
                                "aanbodgoederen",
                                "aantalbezoekers",
                                "aantalbrandblussers",
                                "aantalbrandhaspels",
                                "aantaldriehoeksborden",
                                "aantalehboposten",
                                "begindd",
                                "beschrijvinglocatie",
                                "beschrijvingperiode",
                                "bingo",
                                "blusmiddelenaanwezig",
                                "bouwdata",
                                "contactpersoonehbo",
                                "damestoiletten",
                                "data",
                                "datageluid",
                                "dataprkafsluitingen",
                                "dataverkeersmaatregelen",
                                "datawegafsluitingen",
                                "derdeverstrektalcohol",
                                "doeleindenwater",
                                "doucheruimtes",
                                "driehoeksborden",
                                "driehoeksbordentotenmet",
                                "driehoeksbordenvan",
                                "ehboaanwezig",
                                "ehbodiplomasperpost",
                                "einddd",
                                "evenementtypenr",
                                "geluid",
                                "herentoiletten",
                                "kleedruimtes",
                                "kooktoestellen",
                                "leeftijdscategorie",
                                "locatieopenvuur",
                                "locaties",
                                "loterij",
                                "maatregelenoov",
                                "naam",
                                "openvuur",
                                "overeenkomstigevenement",
                                "overigeblusmiddelen",
                                "overnachten",
                                "prijzengeldbingo",
                                "prijzengeldloterij",
                                "prkafsluitingen",
                                "riooltoiletwagens",
                                "soortdrank",
                                "soortkooktoestellen",
                                "soortopenvuur",
                                "telefoonnummer",
                                "telefoonnummerehbo",
                                "toiletgebouwen",
                                "toiletten",
                                "toiletwagens",
                                "urinoirs",
                                "verkeersmaatregelen",
                                "voedselbereiding",
                                "voorwerpen",
                                "water",
                                "waterspoelingtoiletwagens",
                                "wegafsluitingen",
                                "winstbingo",
                                "winstloterij",
                                "zondagswet"};
  // Checks the list above itself, so that a name dropped or added while editing it is reported
  // before the writer is compared with it.
  ASSERT_EQ(expected.size(), 68);
  EXPECT_EQ(Names(events.firstChild()), expected);
  // The date is written without its time and without leading zeros: 01-Jun-2024 14:00 becomes
  // 1-6-2024.
  EXPECT_EQ(Field(events, QStringLiteral("begindd")), QStringList{"1-6-2024"});
  EXPECT_EQ(Field(events, QStringLiteral("geluid")), QStringList{"Tot 23:00"});

  // A model reads the section through the engine's dataset.
  EXPECT_EQ(Column(Read(QStringLiteral("hoofdevent"), {"naam", "zaaknr"}), QStringLiteral("naam")),
            QStringList{"Kermis"});
}

}  // namespace
