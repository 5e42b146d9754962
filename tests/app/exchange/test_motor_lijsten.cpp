// Reference data and dossier lists: conditions, the process summary,
// tariffs, serving hours, children, signals, the application snapshot and
// the connection document.
#include <QFile>
#include <QTemporaryDir>

#include "MotorFixture.h"
#include "dmZAVIniFile.h"

using apptest::Lit;

namespace {

// Each test inserts its own rows with SQL, points the motor at a subject and often a process with
// SetContext, and then compares what the motor gives back. Lists are asked for by name through
// Read and taken apart per field with Column, while the children, database and user parts are
// written straight into an XML node. The set-up adds a café before each test, and the tests use
// FSubject and FBedrijf without making them. Rows that must be left out stand beside the expected
// ones, so an exact comparison also proves the filtering.
class LijstenTest : public MotorTest {
 protected:
  void SetUp() override {
    MotorTest::SetUp();
    AddCafe(0);
  }
};

TEST_F(LijstenTest, FootballPermitsUseTheConditionsOfEvents) {
  // The process is of type 31, yet the expected conditions are those of type 22; row 3, of type 31
  // itself, must stay out. Row 1 has volgnummer 2 and row 2 has volgnummer 1, so the expected
  // order "eerste", "tweede" shows sorting by volgnummer and not by id.
  const int proces = AddProces(FSubject, 31);
  Exec(QStringLiteral("insert into voorwaarde (voorwaardeid, produkttypenr, gebiednr, voorwaarde, volgnummer) values "
                      "(1, 22, 1, 'tweede', 2)"));
  Exec(QStringLiteral("insert into voorwaarde (voorwaardeid, produkttypenr, gebiednr, voorwaarde, volgnummer) values "
                      "(2, 22, 1, 'eerste', 1)"));
  Exec(QStringLiteral("insert into voorwaarde (voorwaardeid, produkttypenr, gebiednr, voorwaarde, volgnummer) values "
                      "(3, 31, 1, 'voetbal', 1)"));
  // Right type but area 2, so it shows that the conditions are also limited to the area.
  Exec(QStringLiteral("insert into voorwaarde (voorwaardeid, produkttypenr, gebiednr, voorwaarde, volgnummer) values "
                      "(4, 22, 2, 'ander gebied', 1)"));
  SetContext(FSubject, proces);
  EXPECT_EQ(Column(Read(QStringLiteral("voorwaarden"), {QStringLiteral("voorwaarde")}), QStringLiteral("voorwaarde")),
            QStringList({"eerste", "tweede"}));
}

TEST_F(LijstenTest, ProcessSummaryReportsEachProductType) {
  const int zaak = AddZaak(FSubject, 1, 0, QStringLiteral("DH-1"));
  const int eerste = AddProces(FSubject, 1, 0, zaak);
  // A second process of the same type with a case of its own. Type 1 still has to report the
  // process in the context, so DH-2 may not appear in row 0.
  AddProces(FSubject, 1, 1, AddZaak(FSubject, 1, 0, QStringLiteral("DH-2")));
  Exec(QStringLiteral("insert into step (stepid, code) values (1, 'aanvraag')"));
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, endstepnr, code) values (1, 1, NULL, 1, 'e1')"));
  // The step code is reached through the edge: this state stands on edge 1, edge 1 ends in step 1,
  // and step 1 has the code "aanvraag".
  Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity) values (1, %1, 1, %2)").arg(eerste).arg(FSubject));
  SetContext(FSubject, eerste);
  const QString result = Read(QStringLiteral("interproces"),
                              {QStringLiteral("produkttypenr"), QStringLiteral("install"), QStringLiteral("status"),
                               QStringLiteral("zaaknr"), QStringLiteral("registratienummer"), QStringLiteral("stepcode")});
  const QStringList types = Column(result, QStringLiteral("produkttypenr"));
  // The summary has a row for each type it covers, also for types this subject has no process for.
  // The assert stops the test on a wrong count, before the lookups by row number below.
  ASSERT_EQ(types.size(), 30);
  EXPECT_FALSE(types.contains(QStringLiteral("10")) || types.contains(QStringLiteral("11")) ||
               types.contains(QStringLiteral("21")));
  const auto at = [&](const char* field, int row) { return Column(result, QString::fromLatin1(field)).at(row); };
  EXPECT_EQ(QStringList({at("install", 0), at("status", 0), at("zaaknr", 0), at("registratienummer", 0), at("stepcode", 0)}),
            QStringList({"1", "0", QString::number(zaak), "DH-1", "aanvraag"}));
  // A type without a process still gives a complete row: install and status are 0 and the other
  // fields are empty. Column keeps those empty values, so row numbers stay in step between fields.
  EXPECT_EQ(QStringList({at("install", 1), at("status", 1), at("zaaknr", 1), at("registratienummer", 1), at("stepcode", 1)}),
            QStringList({"0", "0", "", "", ""}));
}

TEST_F(LijstenTest, TariffsAreThoseOfTheAreasLatestDate) {
  const int proces = AddProces(FSubject, 1);
  Exec(QStringLiteral("insert into legesnaam (produkttypenr, apvmodulenr, soortleges, naam) values (1, 0, 1, 'vergunning')"));
  int id = 0;
  // The id is captured by reference, so successive calls store legeswid 1, 2 and 3.
  const auto tarief = [&](int gebied, const char* vanaf, int waarde) {
    Exec(QStringLiteral("insert into legesw (legeswid, produkttypenr, apvmodulenr, gebiednr, soortleges, vanaf, waarde) "
                        "values (%1, 1, 0, %2, 1, '%3', %4)")
             .arg(++id)
             .arg(gebied)
             .arg(QString::fromLatin1(vanaf))
             .arg(waarde));
  };
  tarief(1, "2023-01-01", 100);
  tarief(1, "2025-01-01", 300);  // in the future: still the latest date
  SetContext(FSubject, proces);
  const QStringList fields = {QStringLiteral("naam"), QStringLiteral("waarde"), QStringLiteral("apvnaam")};
  QString result = Read(QStringLiteral("legeswaarden"), fields);
  // Only the rows of the latest date are listed: the 100 of 2023 disappears as soon as the 300 of
  // 2025 exists.
  EXPECT_EQ(Column(result, QStringLiteral("waarde")), QStringList({"300"}));
  EXPECT_EQ(Column(result, QStringLiteral("naam")), QStringList({"vergunning"}));
  EXPECT_EQ(Column(result, QStringLiteral("apvnaam")), QStringList({""}));

  // Another area with a later date does not hide this area's tariffs.
  tarief(AddGebied(QStringLiteral("Oost")), "2026-01-01", 900);
  result = Read(QStringLiteral("legeswaarden"), fields);
  // If the latest date were taken over all areas it would be 2026-01-01, for which this area has
  // no row, and the list would come back empty.
  EXPECT_EQ(Column(result, QStringLiteral("waarde")), QStringList({"300"}));
}

TEST_F(LijstenTest, ServingHoursAroundAnActivityAreOneRecord) {
  // With rondactiviteit 1 on this row, the list is a single record with the times around the
  // activity, and the 10:00 of day 3 below is not reported.
  Exec(QStringLiteral("insert into schenktijden (schenktijdenid, bedrijfnr, dag, rondactiviteit, vanvoor, totna) values "
                      "(1, %1, 2, 1, '1 uur', '2 uur')")
           .arg(FBedrijf));
  Exec(QStringLiteral("insert into schenktijden (schenktijdenid, bedrijfnr, dag, van, rondactiviteit) values (2, %1, 3, "
                      "'10:00', 0)")
           .arg(FBedrijf));
  SetContext(FSubject);
  const QStringList fields = {QStringLiteral("rondactiviteit"), QStringLiteral("vanvoor"), QStringLiteral("van"),
                              QStringLiteral("dag")};
  QString result = Read(QStringLiteral("schenktijden"), fields);
  EXPECT_EQ(Column(result, QStringLiteral("rondactiviteit")), QStringList({"1"}));
  EXPECT_EQ(Column(result, QStringLiteral("vanvoor")), QStringList({"1 uur"}));

  // With the flag off on both rows, the same data is reported as a week instead of one record.
  Exec(QStringLiteral("update schenktijden set rondactiviteit = 0"));
  result = Read(QStringLiteral("schenktijden"), fields);
  EXPECT_EQ(Column(result, QStringLiteral("dag")),
            QStringList({"zondag", "maandag", "dinsdag", "woensdag", "donderdag", "vrijdag", "zaterdag"}));
  // Day 1 is zondag, so the row with dag 3 lands on dinsdag, the third place. The row of day 2 has
  // no "van", and the other days have no row at all; both give an empty text.
  EXPECT_EQ(Column(result, QStringLiteral("van")), QStringList({"", "", "10:00", "", "", "", ""}));
}

TEST_F(LijstenTest, ChildrenAreNumberedPerParent) {
  const int moeder = AddPersoon(QStringLiteral("Aarts")), vader = AddPersoon(QStringLiteral("Bakker"));
  const int aanvrager = AddPersoon(QStringLiteral("Claes"));
  AddRol(moeder, FSubject, 1, 5);
  AddRol(vader, FSubject, 1, 4);
  AddRol(aanvrager, FSubject, 1, 0);
  int id = 0;
  // Five children are stored but four are expected: Eva, whose parent has the role with code 0, is
  // not written. The ids rise in the order of this list, and the numbers expected below follow
  // that order within each parent.
  for (const auto& [persoon, naam] : QList<QPair<int, QString>>{{moeder, "An"}, {moeder, "Bo"}, {moeder, "Cas"},
                                                                {vader, "Dirk"}, {aanvrager, "Eva"}})
    Exec(QStringLiteral("insert into kind (kindid, persoonnr, voornaam) values (%1, %2, %3)").arg(++id).arg(persoon).arg(Lit(naam)));
  SetContext(FSubject);
  const TXmlNode node = ImportNode();
  FMotor->XmlWriteKind(node);
  QStringList volgnrs;
  for (const TXmlNode& kind : node.selectNodes(QStringLiteral("kinderen/kind")))
    volgnrs.append(kind.selectSingleNode(QStringLiteral("voornaam")).text() + QLatin1Char('=') +
                   kind.getAttribute(QStringLiteral("volgnr")));
  // Sorted so that the test does not depend on which parent's children are written first. Dirk=1
  // shows that the count starts again for the second parent.
  volgnrs.sort();
  EXPECT_EQ(volgnrs, QStringList({"An=1", "Bo=2", "Cas=3", "Dirk=1"}));
}

TEST_F(LijstenTest, SignalsWithoutCodeAreLeftOut) {
  const int proces = AddProces(FSubject, 1);
  Exec(QStringLiteral("insert into signal (signalid, procesnr, code) values (1001, %1, 'terras')").arg(proces));
  Exec(QStringLiteral("insert into signal (signalid, procesnr, code) values (1002, %1, NULL)").arg(proces));
  SetContext(FSubject, proces);
  EXPECT_EQ(Column(Read(QStringLiteral("signals"), {QStringLiteral("signal")}), QStringLiteral("signal")),
            QStringList({"terras"}));
}

TEST_F(LijstenTest, TheApplicationSnapshotMarksTheSubjectAndCommits) {
  // The room below hangs on this row through ges_bedrijfnr 5, and this row on the company through
  // bedrijfnr.
  Exec(QStringLiteral("insert into ges_bedrijf (ges_bedrijfid, bedrijfnr, huidig) values (5, %1, 1)").arg(FBedrijf));
  Exec(QStringLiteral("insert into ges_lok (ges_lokid, ges_bedrijfnr, nummer, oppervlakte) values (1, 5, 1, 2550)"));
  SetContext(FSubject);
  const QString sql = QStringLiteral("select isinaanvraag from subject where subjectid = %1").arg(FSubject);
  ASSERT_EQ(CommittedInt(sql), -999);  // the subject itself is not committed yet
  // Reading this list has a side effect, which the checks before and after it measure: it sets
  // isinaanvraag to 1 and commits, and that makes the subject row visible as well. The area is
  // stored in hundredths, so 2550 is reported as 25.5.
  EXPECT_EQ(Column(Read(QStringLiteral("ges_lokaliteiten"), {QStringLiteral("oppervlakte")}), QStringLiteral("oppervlakte")),
            QStringList({"25.5"}));
  EXPECT_EQ(CommittedInt(sql), 1);
}

TEST_F(LijstenTest, TheConnectionDocumentNeverHoldsTheClearPassword) {
  QTemporaryDir dir;
  const QString enciphered = TCaesarCipher::EncodeString(TmodZavIniFile::CipherKey, QStringLiteral("geheim'123"));
  // Were the enciphered text equal to the clear one, the last check of this test would pass with
  // the clear password in the document.
  ASSERT_NE(enciphered, QStringLiteral("geheim'123"));
  QFile file(dir.filePath(QStringLiteral("ktrw.ini")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(("ipaddress=db-server\nfilename=/data/zav.fdb\nusername=SYSDBA\nencryptedpw=ja\npassword=" + enciphered + "\n")
                 .toUtf8());
  file.close();
  TmodZavIniFile ini;
  ini.LoadIni(file.fileName());
  // In memory the ini holds the clear password, so the motor has to encipher it again when it
  // writes the document.
  ASSERT_EQ(ini.IniByName(QStringLiteral("password")), QStringLiteral("geheim'123"));
  // The global points at a local object, so it is set back to nullptr before ini goes out of
  // scope. No assert may come in between, as it would leave the test early.
  modZavIniFile = &ini;
  const TXmlNode node = ImportNode();
  FMotor->XmlWriteDatabase(node);
  modZavIniFile = nullptr;
  // The location is the ipaddress and the filename joined by a colon.
  EXPECT_EQ(node.selectSingleNode(QStringLiteral("database/locatie")).text(), QStringLiteral("db-server:/data/zav.fdb"));
  EXPECT_EQ(node.selectSingleNode(QStringLiteral("database/gebruiker")).text(), QStringLiteral("SYSDBA"));
  EXPECT_EQ(node.selectSingleNode(QStringLiteral("database/wachtwoord")).text(), enciphered);
}

TEST_F(LijstenTest, TheUserDocumentNamesTheDepartmentOnlyWhenThereIsOne) {
  FMotor->SetGebruikerID(1);
  TXmlNode node = ImportNode();
  FMotor->XmlWriteGebruiker(node);
  EXPECT_EQ(node.selectSingleNode(QStringLiteral("gebruiker/id")).text(), QStringLiteral("1"));
  EXPECT_EQ(node.selectSingleNode(QStringLiteral("gebruiker/naam")).text(), QStringLiteral("Beheerder"));
  EXPECT_TRUE(node.selectSingleNode(QStringLiteral("gebruiker/afdeling")).isNull());

  Exec(QStringLiteral("insert into instantie (instantieid, regio) values (4, 'Vergunningen')"));
  Exec(QStringLiteral("update gebruiker set instantienr = 4 where gebruikerid = 1"));
  // A fresh node, so that the search below cannot find the element of the first write.
  // SetGebruikerID is not called again: the second write has to pick up the new department from
  // the database.
  node = ImportNode();
  FMotor->XmlWriteGebruiker(node);
  EXPECT_EQ(node.selectSingleNode(QStringLiteral("gebruiker/afdeling")).text(), QStringLiteral("Vergunningen"));
}

}  // namespace
