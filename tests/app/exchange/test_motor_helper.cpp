// The helper module: value texts and the shared writers of persons,
// premises and opening hours.
#include <QDateTime>

#include "MotorFixture.h"
#include "uDataSet.h"
#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"

using apptest::Lit;

namespace {

// The person and opening-hours writers take their subject from SetSubjectID, so a test stores its
// rows, sets the subject and then calls the writer. What the writer put below the node from
// ImportNode is then read back by XPath.
class HelperTest : public MotorTest {
 protected:
  // The texts of every element Name below Node, in document order.
  static QStringList Texts(const TXmlNode& Node, const QString& XPath) {
    // A path without matches gives an empty list, and a parent that lacks the element adds no
    // entry. Comparing with a list therefore checks the number of elements as well as their texts.
    QStringList texts;
    for (const TXmlNode& n : Node.selectNodes(XPath)) texts.append(n.text());
    return texts;
  }
};

TEST_F(HelperTest, FieldTextsFollowTheExchangeFormats) {
  TDataSet ds;
  ds.AddField(QStringLiteral("DT"), ftDateTime);
  ds.AddField(QStringLiteral("D"), ftDate);
  ds.AddField(QStringLiteral("T"), ftTime);
  ds.AddField(QStringLiteral("N"), ftInteger);
  ds.AddField(QStringLiteral("F"), ftFloat);
  ds.AddField(QStringLiteral("S"), ftString);
  ds.AddField(QStringLiteral("X"), ftDateTime);
  // The values stand in the order of the AddField calls; the empty QVariant at the end makes X a
  // null date-time.
  ds.AppendRecord({QDateTime(QDate(2018, 3, 5), QTime(14, 30)), QDate(2018, 12, 25), QTime(9, 5), 42, 2.5,
                   QStringLiteral("tekst"), QVariant()});
  ds.Open();
  struct TCase {
    const char* Field;
    const char* Value;
    const char* Time;
  };
  // The two methods differ for the filled date-time alone: DT gives 5-3-2018 from FieldValue and
  // 14:30 from ForceTimeValue, while the pure date D stays a date in both. Day, month and hour
  // lose their leading zero but minutes keep it, so 09:05 becomes 9:05. The null X gives an empty
  // text, not a zero date.
  for (const TCase& c : {TCase{"DT", "5-3-2018", "14:30"}, TCase{"D", "25-12-2018", "25-12-2018"},
                         TCase{"T", "9:05", "9:05"}, TCase{"N", "42", "42"}, TCase{"F", "2.5", "2.5"},
                         TCase{"S", "tekst", "tekst"}, TCase{"X", "", ""}}) {
    SCOPED_TRACE(c.Field);
    EXPECT_EQ(FHelper->FieldValue(ds, QString::fromLatin1(c.Field)), QString::fromLatin1(c.Value));
    EXPECT_EQ(FHelper->ForceTimeValue(ds, QString::fromLatin1(c.Field)), QString::fromUtf8(c.Time));
  }
  // An unknown field name raises an error, so a misspelled name cannot pass for a null value.
  EXPECT_THROW(FHelper->FieldValue(ds, QStringLiteral("ONBEKEND")), EDatabaseError);
}

TEST_F(HelperTest, HundredthsAreWrittenWithoutTrailingZeros) {
  TDataSet ds;
  ds.AddField(QStringLiteral("W"), ftInteger);
  // 1999 becomes 19.99 and 1250 becomes 12.5; 100000 loses its decimals and the point with them. 5
  // keeps the zeros in front, as 0.05. The null record gives "0" here, where FieldValue gives an
  // empty text for a null.
  for (const QVariant& v : {QVariant(1999), QVariant(100000), QVariant(-250), QVariant(), QVariant(1250), QVariant(5)})
    ds.AppendRecord({v});
  ds.Open();
  QStringList texts;
  for (; !ds.Eof(); ds.Next()) texts.append(FHelper->FieldIntegerValueDiv100(ds, QStringLiteral("W")));
  EXPECT_EQ(texts, QStringList({"19.99", "1000", "-2.5", "0", "12.5", "0.05"}));
}

TEST_F(HelperTest, CapacityOfPremisesFollowsTheirSurface) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int bedrijf = AddBedrijf(subject);
  // The surface is stored in hundredths: 5000 stands for 50 and 1234 for 12.34.
  Exec(QStringLiteral("insert into lokaliteit (lokaliteitid, bedrijfnr, nummer, oppervlakte) values (1, %1, 1, 5000)").arg(bedrijf));
  Exec(QStringLiteral("insert into lokaliteit (lokaliteitid, bedrijfnr, nummer, oppervlakte) values (2, %1, 2, 1234)").arg(bedrijf));
  SetContext(subject);
  const QString result = Read(QStringLiteral("lokaliteiten"), {QStringLiteral("capaciteit"), QStringLiteral("oppervlakte")});
  // Both capacities fit the surface times 0.38: 50 gives 19, and 12.34 gives 4.6892, rounded to
  // 4,69. The capacity is a display text with a decimal comma and its unit, while the surface
  // below keeps the decimal point of the exchange.
  EXPECT_EQ(Column(result, QStringLiteral("capaciteit")),
            QStringList({QStringLiteral("19 m\u00B3 / s"), QStringLiteral("4,69 m\u00B3 / s")}));
  EXPECT_EQ(Column(result, QStringLiteral("oppervlakte")), QStringList({"50", "12.34"}));
}

TEST_F(HelperTest, PersonWritersSelectByRoleAndShareTheirList) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int a = AddPersoon(QStringLiteral("Aarts")), b = AddPersoon(QStringLiteral("Bakker")),
            c = AddPersoon(QStringLiteral("Claes"));
  // The three persons differ in their role alone, the last argument; the product type is 1 for
  // each of them.
  AddRol(a, subject, 1, 4);
  AddRol(b, subject, 1, 5);
  AddRol(c, subject, 1, 7);
  FHelper->SetSubjectID(subject);

  TXmlNode node = ImportNode();
  FHelper->XmlWriteLeidinggevenden(node, true);
  // Role 5 alone passes the filter, yet Bakker has number 2. The sequence number is the person's
  // place in the unfiltered list, so it does not restart at 1 for a selection.
  EXPECT_EQ(Texts(node, QStringLiteral("leidinggevenden/leidinggevende/@volgnr")), QStringList({"2"}));
  EXPECT_EQ(Texts(node, QStringLiteral("leidinggevenden/leidinggevende/achternaam")), QStringList({"Bakker"}));

  node = ImportNode();
  // Without the filter the roles 4, 5 and 7 are all written, under the same numbers.
  FHelper->XmlWriteLeidinggevenden(node, false);
  EXPECT_EQ(Texts(node, QStringLiteral("leidinggevenden/leidinggevende/@volgnr")), QStringList({"1", "2", "3"}));

  node = ImportNode();
  // Both writers use the element bestuurders, and the second must add to the one the first made.
  // The first call writes roles 4 and 7, the second role 4 alone, so Aarts appears again at the
  // end.
  FHelper->XmlWriteAlleBestuurders(node, true);
  FHelper->XmlWriteBestuurders(node, true);
  EXPECT_EQ(node.selectNodes(QStringLiteral("bestuurders")).length(), 1);
  EXPECT_EQ(Texts(node, QStringLiteral("bestuurders/bestuurder/achternaam")), QStringList({"Aarts", "Claes", "Aarts"}));
}

TEST_F(HelperTest, RoleIsPerProductTypeUnlessRolesAreEqual) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int persoon = AddPersoon(QStringLiteral("Bakker"));
  AddRol(persoon, subject, 1, 5);
  // The role was stored for product type 1, so for the current type 2 the person has none of his
  // own.
  FParent->SetCurrentProduktTypeID(2);
  FHelper->SetSubjectID(subject);
  for (const auto& [gelijk, rol] : QList<QPair<int, QString>>{{0, "-1"}, {1, "5"}}) {
    // The flag is changed in the database after SetSubjectID, so the writer has to read it at the
    // time of writing. With 0 the missing role for type 2 gives -1; with 1 the role 5 of type 1
    // counts for type 2 too.
    Exec(QStringLiteral("update subject set rolgelijk = %1 where subjectid = %2").arg(gelijk).arg(subject));
    const TXmlNode node = ImportNode();
    FHelper->XmlWritePersonen(node);
    EXPECT_EQ(node.selectSingleNode(QStringLiteral("personen/persoon/rol")).text(), rol) << gelijk;
  }
}

TEST_F(HelperTest, PersonsCarryNormalisedPostcodeAndPrefixWhenAsked) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int persoon = AddPersoon(QStringLiteral("Dijk"), QStringLiteral("Jan"), QStringLiteral("1234ab"));
  // Lit turns the text into an SQL literal, so the apostrophe in the number reaches the column and
  // the writer meets it there.
  Exec(QStringLiteral("update persoon set tussenvoegsel = 'van', sofinummer = %1 where persoonid = %2")
           .arg(Lit(QStringLiteral("12'34")))
           .arg(persoon));
  AddRol(persoon, subject, 1, 0);
  // Subject and prefix switch are set on the motor while FHelper does the writing, so both
  // settings have to reach the helper.
  FMotor->SetSubjectID(subject);
  FMotor->SetConcatTussenVoegsel(true);
  TXmlNode node = ImportNode();
  FHelper->XmlWritePersonen(node);
  const TXmlNode record = node.selectSingleNode(QStringLiteral("personen/persoon"));
  // The stored 1234ab is put in capitals and gets a space; the letters are also given apart.
  EXPECT_EQ(record.selectSingleNode(QStringLiteral("postcode")).text(), QStringLiteral("1234 AB"));
  EXPECT_EQ(record.selectSingleNode(QStringLiteral("postcodeletter")).text(), QStringLiteral("AB"));
  // With the switch on, the prefix is part of the surname itself and not just of the full name.
  EXPECT_EQ(record.selectSingleNode(QStringLiteral("achternaam")).text(), QStringLiteral("van Dijk"));
  EXPECT_EQ(record.selectSingleNode(QStringLiteral("naam")).text(), QStringLiteral("Jan van Dijk"));
  EXPECT_EQ(record.selectSingleNode(QStringLiteral("isaanvrager")).text(), QStringLiteral("1"));
  EXPECT_EQ(record.selectSingleNode(QStringLiteral("sleutelgba")).text(), QString());
}

TEST_F(HelperTest, OpeningHoursHaveOneRecordPerWeekday) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int bedrijf = AddBedrijf(subject);
  // Day 7 is stored before day 1, so the order of the output cannot come from the order of the
  // rows.
  Exec(QStringLiteral("insert into bedrijfoptijden (bedrijfoptijdenid, bedrijfnr, dag, van1, tot1) values (1, %1, 7, "
                      "'10:00', '23:30')")
           .arg(bedrijf));
  Exec(QStringLiteral("insert into bedrijfoptijden (bedrijfoptijdenid, bedrijfnr, dag, van1) values (2, %1, 1, '09:05')")
           .arg(bedrijf));
  FHelper->SetSubjectID(subject);
  const TXmlNode node = ImportNode();
  FHelper->XmlWriteOpeningstijden(node, QStringLiteral("openingstijden1"));
  // Day 1 is Sunday and day 7 Saturday. Days without a row are written as well.
  EXPECT_EQ(Texts(node, QStringLiteral("openingstijden1/openingstijd/dag")),
            QStringList({"zondag", "maandag", "dinsdag", "woensdag", "donderdag", "vrijdag", "zaterdag"}));
  // The day number is there for stored days alone, while van1 below is present for all seven and
  // empty where nothing is stored. A reader can tell a stored day by its dagnr.
  EXPECT_EQ(Texts(node, QStringLiteral("openingstijden1/openingstijd/dagnr")), QStringList({"1", "7"}));
  EXPECT_EQ(Texts(node, QStringLiteral("openingstijden1/openingstijd/van1")),
            QStringList({"9:05", "", "", "", "", "", "10:00"}));
  EXPECT_EQ(Texts(node, QStringLiteral("openingstijden1/openingstijd[7]/tot1")), QStringList({"23:30"}));
}

TEST_F(HelperTest, ExtraFieldsAreStoredOnlyWhenTheirElementIsThere) {
  const int persoon = AddPersoon(QStringLiteral("Bakker"));
  Exec(QStringLiteral("insert into sh_persoon (sh_persoonid, naam) values (1, 'Diploma')"));
  Exec(QStringLiteral("insert into sh_persoon (sh_persoonid, naam) values (2, 'Cursus')"));
  // Cursus starts with a value and Diploma without one, so the read has to add a row for Diploma.
  Exec(QStringLiteral("insert into shv_persoon (sh_persoonnr, persoonnr, waarde) values (2, %1, 'oud')").arg(persoon));
  TXmlDocument document = TXmlDocument::create();
  document.loadXML(QStringLiteral("<persoon><diploma>svh</diploma><anders>x</anders></persoon>"));
  // The field Diploma is matched with the element diploma despite the capital. Cursus has no
  // element and keeps its old value; anders belongs to no field and must not disturb the read.
  FMotor->ReadAPVFieldValues(document.documentElement(), QStringLiteral("PERSOON"), persoon);
  EXPECT_EQ(Text(QStringLiteral("select waarde from shv_persoon where sh_persoonnr = 1 and persoonnr = %1").arg(persoon)),
            QStringLiteral("svh"));
  EXPECT_EQ(Text(QStringLiteral("select waarde from shv_persoon where sh_persoonnr = 2 and persoonnr = %1").arg(persoon)),
            QStringLiteral("oud"));

  // And back out: the writer names each value after its field in lower case.
  const TXmlNode node = ImportNode();
  FHelper->WriteAPVFieldValues(node, QStringLiteral("PERSOON"), persoon);
  EXPECT_EQ(node.selectSingleNode(QStringLiteral("diploma")).text(), QStringLiteral("svh"));
  EXPECT_EQ(node.selectSingleNode(QStringLiteral("cursus")).text(), QStringLiteral("oud"));
}

}  // namespace

TEST_F(HelperTest, ThePersonsOfASubjectComeOnceEachByNameThenId) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int ander = AddSubject(QStringLiteral("Buren"));
  // The digits in the variable names run against the order of creation: zwart2 is added first and
  // has the lower id. Names and first names are equal, so the id alone decides between the two.
  const int zwart2 = AddPersoon(QStringLiteral("Zwart"), QStringLiteral("Piet"));
  const int aarts = AddPersoon(QStringLiteral("Aarts"), QStringLiteral("Jan"));
  const int zwart1 = AddPersoon(QStringLiteral("Zwart"), QStringLiteral("Piet"));
  const int vreemd = AddPersoon(QStringLiteral("Berg"), QStringLiteral("Els"));
  // Two roles (two product types) give one record; the other subject's
  // person stays out.
  AddRol(zwart1, subject, 1, 4);
  AddRol(zwart1, subject, 3, 4);
  AddRol(aarts, subject, 1, 0);
  AddRol(zwart2, subject, 1, 5);
  AddRol(vreemd, ander, 1, 4);
  FHelper->SetSubjectID(subject);
  const TXmlNode node = ImportNode();
  FHelper->XmlWritePersonen(node);
  // The roles were added in the order zwart1, aarts, zwart2, so this order shows real sorting:
  // Aarts by name, then the two Zwarts by id.
  EXPECT_EQ(Texts(node, QStringLiteral("personen/persoon/persoonid")),
            QStringList({QString::number(aarts), QString::number(zwart2), QString::number(zwart1)}));
  // The numbers count persons, not roles: the subject's four role rows give three records.
  EXPECT_EQ(Texts(node, QStringLiteral("personen/persoon/@volgnr")), QStringList({"1", "2", "3"}));
}
