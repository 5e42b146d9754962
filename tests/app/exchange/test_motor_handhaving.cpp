// Events to come, enforcement and its reference tables.
#include "MotorFixture.h"

using apptest::Lit;

namespace {

// Each test starts with the company "Cafe" and no process, so the context holds process -1 until a
// test sets one.
class HandhavingTest : public MotorTest {
 protected:
  void SetUp() override {
    MotorTest::SetUp();
    AddCafe(0);
  }
  // Collects the texts in the order selectNodes gives the nodes. No match gives an empty list, so
  // a comparison also checks how many elements there are.
  static QStringList Texts(const TXmlNode& Node, const QString& XPath) {
    QStringList texts;
    for (const TXmlNode& n : Node.selectNodes(XPath)) texts.append(n.text());
    return texts;
  }
};

// The context is the cafe, while the events belong to another subject, so finding one proves that
// the section looks beyond its own subject. Against the clock at 15-03-2024 09:00 only "morgen" is
// still to come: an end equal to the present moment does not count, nor does a missing end.
TEST_F(HandhavingTest, MainEventsToComeOfAllSubjects) {
  const int ander = AddSubject(QStringLiteral("Stichting Feest"));
  const int zaak = AddZaak(ander, 22, 0, QStringLiteral("EVN-1"));
  int id = 0;
  for (const auto& [naam, einde] : QList<QPair<QString, QString>>{{"morgen", "2024-03-16 00:00"},
                                                                  {"gisteren", "2024-03-14 23:00"},
                                                                  {"nu", "2024-03-15 09:00"},
                                                                  {"zonder einde", "NULL"}})
    Exec(QStringLiteral("insert into hoofdevent (hoofdeventid, subjectnr, zaaknr, naam, einddd) values (%1, %2, %3, %4, %5)")
             .arg(++id)
             .arg(ander)
             .arg(zaak)
             .arg(Lit(naam), einde == QLatin1String("NULL") ? einde : Lit(einde)));
  const QString result = Read(QStringLiteral("toekomstigevenement"),
                              {QStringLiteral("naam"), QStringLiteral("subjectnaam"), QStringLiteral("registratienummer"),
                               QStringLiteral("einddd")});
  EXPECT_EQ(Column(result, QStringLiteral("naam")), QStringList({"morgen"}));
  EXPECT_EQ(Column(result, QStringLiteral("subjectnaam")), QStringList({"Stichting Feest"}));
  EXPECT_EQ(Column(result, QStringLiteral("registratienummer")), QStringList({"EVN-1"}));
  // The date is written without its time and without a leading zero in the month.
  EXPECT_EQ(Column(result, QStringLiteral("einddd")), QStringList({"16-3-2024"}));
}

TEST_F(HandhavingTest, AMeasureNamesTheCaseOfItsInspection) {
  const int zaak = AddZaak(FSubject, 19);
  Exec(QStringLiteral("insert into controle (controleid, subjectnr, zaaknr) values (1, %1, NULL)").arg(FSubject));
  Exec(QStringLiteral("insert into controle (controleid, subjectnr, zaaknr) values (2, %1, %2)").arg(FSubject).arg(zaak));
  Exec(QStringLiteral("insert into bestmaatregelostv (bestmaatregelostvid, controlenr, maatregelnr) values (1, 1, 1)"));
  Exec(QStringLiteral("insert into bestmaatregelostv (bestmaatregelostvid, controlenr, maatregelnr) values (2, 2, 1)"));
  // The measure has no case number of its own and takes that of its inspection. Measure 1 belongs
  // to inspection 1, which has no case, and gives "-1"; measure 2 gives the case of inspection 2.
  EXPECT_EQ(Column(Read(QStringLiteral("bestmaatregelostv"), {QStringLiteral("zaaknr")}), QStringLiteral("zaaknr")),
            QStringList({"-1", QString::number(zaak)}));
}

// As long as the link tables are empty, a violation type gives its own group number, here 7 and 8,
// and a measure is written without a group element. With links present, the groups come from them:
// type 1 has links to 3 and 4 and is written twice, while type 2 has none and drops out.
TEST_F(HandhavingTest, ViolationTypesAndMeasuresWithAndWithoutGroups) {
  Exec(QStringLiteral("insert into overtredingtype (overtredingtypeid, overtredinggroepnr, beschrijving) values (1, 7, 'schenken')"));
  Exec(QStringLiteral("insert into overtredingtype (overtredingtypeid, overtredinggroepnr, beschrijving) values (2, 8, 'roken')"));
  Exec(QStringLiteral("insert into maatregel (maatregelid, beschrijving) values (1, 'waarschuwing')"));

  TXmlNode node = ImportNode();
  FMotor->XmlWriteOvertredingtype(node);
  FMotor->XmlWriteMaatregel(node);
  EXPECT_EQ(Texts(node, QStringLiteral("overtredingtypes/overtredingtype/overtredinggroepnr")), QStringList({"7", "8"}));
  EXPECT_EQ(node.selectNodes(QStringLiteral("maatregelen/maatregel")).length(), 1);
  EXPECT_TRUE(node.selectSingleNode(QStringLiteral("maatregelen/maatregel/overtredinggroepnr")).isNull());

  Exec(QStringLiteral("insert into overtredingtypezngroep (overtredingtypenr, overtredinggroepnr) values (1, 3)"));
  Exec(QStringLiteral("insert into overtredingtypezngroep (overtredingtypenr, overtredinggroepnr) values (1, 4)"));
  Exec(QStringLiteral("insert into maatregelzngroep (maatregelnr, overtredinggroepnr) values (1, 3)"));
  // A fresh element is needed, since the writers add to the node they are given and the first
  // results would otherwise be counted again.
  node = ImportNode();
  FMotor->XmlWriteOvertredingtype(node);
  FMotor->XmlWriteMaatregel(node);
  EXPECT_EQ(Texts(node, QStringLiteral("overtredingtypes/overtredingtype/beschrijving")), QStringList({"schenken", "schenken"}));
  EXPECT_EQ(Texts(node, QStringLiteral("overtredingtypes/overtredingtype/overtredinggroepnr")), QStringList({"3", "4"}));
  EXPECT_EQ(Texts(node, QStringLiteral("maatregelen/maatregel/overtredinggroepnr")), QStringList({"3"}));
}

// The description is put together from two tables: step 2 from the link row and the text of
// measure 4, giving "Trede 2: Last onder dwangsom".
TEST_F(HandhavingTest, MeasuresPerStepAreDescribedWithTheirStep) {
  Exec(QStringLiteral("insert into maatregel (maatregelid, beschrijving) values (4, 'Last onder dwangsom')"));
  Exec(QStringLiteral("insert into overtredingznmaatregelbijtrede (overtredingtypenr, maatregelnr, trede) values (1, 4, 2)"));
  EXPECT_EQ(Column(Read(QStringLiteral("overtredingznmaatregelbijtrede"), {QStringLiteral("beschrijving")}),
                   QStringLiteral("beschrijving")),
            QStringList({"Trede 2: Last onder dwangsom"}));
}

TEST_F(HandhavingTest, PenaltyOrdersNeedTheProcess) {
  const int proces = AddProces(FSubject, 19);
  // The violation points at the order through lodwangsomnr, not the other way round. The order is
  // written with the key of that violation, 5, as its overtredingnr.
  Exec(QStringLiteral("insert into overtreding (overtredingid, lodwangsomnr) values (5, 1)"));
  Exec(QStringLiteral("insert into lodwangsom (lodwangsomid, subjectnr, produkttypenr, bedragperdag) values (1, %1, 19, 12.5)")
           .arg(FSubject));
  // The process has product type 19, the same as the order.
  SetContext(FSubject, proces);
  const QString result = Read(QStringLiteral("last onder dwangsom"),
                              {QStringLiteral("overtredingnr"), QStringLiteral("bedragperdag"), QStringLiteral("produkttypenr")});
  EXPECT_EQ(Column(result, QStringLiteral("overtredingnr")), QStringList({"5"}));
  EXPECT_EQ(Column(result, QStringLiteral("bedragperdag")), QStringList({"12.5"}));
  EXPECT_EQ(Column(result, QStringLiteral("produkttypenr")), QStringList({"19"}));

  // The rows stay as they were and only the process is taken out of the context, so the error can
  // come from nothing else. Just the start of the message is compared, which leaves the rest of
  // its text free.
  SetContext(FSubject, -1);
  try {
    Read(QStringLiteral("last onder dwangsom"), {QStringLiteral("overtredingnr")});
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot find (one single) proces"))) << e.Message().toStdString();
  }
}

}  // namespace
