// The dossier's core sections: company, sub-person, process, its required
// documents and cases.
#include "MotorFixture.h"
#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"

using apptest::Lit;

namespace {

// Each test starts with the company "Cafe" and a process of product type 1 as the context. Most
// checks change the company row with SetBedrijf and read one field back with Bedrijf.
class DossierTest : public MotorTest {
 protected:
  void SetUp() override {
    MotorTest::SetUp();
    AddCafe();
  }
  // Assignments is put into the statement as it stands, so texts need their SQL quotes and several
  // columns can be set at once. It must hold no percent markers, because the second arg() would
  // fill them with the key.
  void SetBedrijf(const QString& Assignments) {
    Exec(QStringLiteral("update bedrijf set %1 where bedrijfid = %2").arg(Assignments).arg(FBedrijf));
  }
  QString Bedrijf(const QString& Field) {
    // Sets the context back to the cafe, as a test may have moved to another subject in between.
    SetContext(FSubject, FProces);
    const QStringList values = Column(Read(QStringLiteral("bedrijf"), {Field}), Field);
    // Anything but one row gives a text such as "<0 rows>", so a failed comparison shows the count
    // instead of an empty value.
    return values.size() == 1 ? values.first() : QStringLiteral("<%1 rows>").arg(values.size());
  }
};

// The same stored value comes out in three ways. From "1234ab" the company makes "1234AB" without
// a space, the person "1234 AB", and the sub-person "1234 ab", which gets the space but keeps its
// letters. "123" does not have the form of a full postcode and is left alone in all three.
TEST_F(DossierTest, PostcodesAreNormalisedPerKindOfRecord) {
  struct TCase {
    const char* Stored;
    const char* Bedrijf;
    const char* Persoon;
    const char* Subpersoon;
  };
  const int persoon = AddPersoon(QStringLiteral("Jansen"));
  AddRol(persoon, FSubject, 1, 0);
  // The sub-person hangs on a subject of its own, so the loop has to change the context before
  // reading it. Bedrijf changes it back in the next round.
  const int subject = AddSubject(QStringLiteral("Jan Jansen"));
  const int subpersoon = ZavDatabase->GetAnyID(QStringLiteral("GEN_SUBPERSOONID"));
  Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr, achternaam) values (%1, %2, 'Jansen')")
           .arg(subpersoon)
           .arg(subject));
  for (const TCase& c : {TCase{"1234ab", "1234AB", "1234 AB", "1234 ab"}, TCase{"1234AB", "1234AB", "1234 AB", "1234 AB"},
                         TCase{"1234 AB", "1234AB", "1234 AB", "1234 AB"}, TCase{"123", "123", "123", "123"}}) {
    SCOPED_TRACE(c.Stored);
    const QString stored = Lit(QString::fromLatin1(c.Stored));
    SetBedrijf(QStringLiteral("postcode = %1").arg(stored));
    Exec(QStringLiteral("update persoon set postcode = %1").arg(stored));
    Exec(QStringLiteral("update subpersoon set postcode = %1").arg(stored));
    EXPECT_EQ(Bedrijf(QStringLiteral("postcode")), QString::fromLatin1(c.Bedrijf));
    EXPECT_EQ(Column(Read(QStringLiteral("leidinggevenden"), {QStringLiteral("postcode")}), QStringLiteral("postcode")),
              QStringList({QString::fromLatin1(c.Persoon)}));
    SetContext(subject);
    EXPECT_EQ(Column(Read(QStringLiteral("subject persoon"), {QStringLiteral("postcode")}), QStringLiteral("postcode")),
              QStringList({QString::fromLatin1(c.Subpersoon)}));
  }
}

// NULL and 0 choose the first address, 1 the post address and 2 the box, whose street line is
// built as "Postbus " plus the number. The chosen postcode is passed on as stored: "1234ab" stays
// as it is, though the field "postcode" would give "1234AB".
TEST_F(DossierTest, PreferredAddressFollowsPrefAdres) {
  SetBedrijf(QStringLiteral("straat = 'Markt 1', postcode = '1234ab', plaats = 'Dorp', post_straat = 'Laan 2', "
                            "post_postcode = '5678 CD', post_plaats = 'Stad', postbusnummer = '123', "
                            "postb_postcode = '9999 ZZ', postb_plaats = 'Postdorp'"));
  struct TCase {
    const char* PrefAdres;
    QStringList Expected;
  };
  for (const TCase& c : {TCase{"NULL", {"Markt 1", "1234ab", "Dorp"}}, TCase{"0", {"Markt 1", "1234ab", "Dorp"}},
                         TCase{"1", {"Laan 2", "5678 CD", "Stad"}}, TCase{"2", {"Postbus 123", "9999 ZZ", "Postdorp"}}}) {
    SCOPED_TRACE(c.PrefAdres);
    SetBedrijf(QStringLiteral("pref_adres = %1").arg(QString::fromLatin1(c.PrefAdres)));
    EXPECT_EQ(QStringList({Bedrijf(QStringLiteral("fav_straat")), Bedrijf(QStringLiteral("fav_postcode")),
                           Bedrijf(QStringLiteral("fav_plaats"))}),
              c.Expected);
  }
  // Without a box number the street line stays empty, with no bare "Postbus" left over. The row
  // itself is still there, or Bedrijf would return its row count.
  SetBedrijf(QStringLiteral("pref_adres = 2, postbusnummer = NULL"));
  EXPECT_EQ(Bedrijf(QStringLiteral("fav_straat")), QString());
}

TEST_F(DossierTest, CompanyRecordCarriesNamesCrosswiseAndBothBoxNumbers) {
  SetBedrijf(QStringLiteral("naam = 'Zon BV', handelsnaam = 'Cafe de Zon', postbusnummer = '77'"));
  // The columns change places on the way out: the stored handelsnaam becomes "naam" and the stored
  // naam becomes "handelsnaam".
  EXPECT_EQ(Bedrijf(QStringLiteral("naam")), QStringLiteral("Cafe de Zon"));
  EXPECT_EQ(Bedrijf(QStringLiteral("handelsnaam")), QStringLiteral("Zon BV"));
  EXPECT_EQ(Bedrijf(QStringLiteral("ondernemingsvorm")), QString());  // no form: no element at all

  SetContext(FSubject, FProces);
  const TXmlNode node = ImportNode();
  // The writer is called directly because a repeated element and a missing one cannot be told from
  // the dataset, where a field has one value and is empty when nothing was written.
  FMotor->XmlWriteBedrijf(node);
  EXPECT_EQ(node.selectNodes(QStringLiteral("bedrijf/postbusnummer")).length(), 2);
  EXPECT_TRUE(node.selectSingleNode(QStringLiteral("bedrijf/ondernemingsvormnr")).isNull());
  EXPECT_EQ(node.selectSingleNode(QStringLiteral("bedrijf/heeftvergunning")).text(), QStringLiteral("0"));
}

TEST_F(DossierTest, SeveralCompanyRowsAreRefused) {
  // The key normally prevents it; drop it to get two rows for one id.
  const QString key = Text(QStringLiteral("select trim(rdb$constraint_name) from rdb$relation_constraints where "
                                           "rdb$relation_name = 'BEDRIJF' and rdb$constraint_type = 'PRIMARY KEY'"));
  Exec(QStringLiteral("alter table bedrijf drop constraint %1").arg(key));
  // Firebird carries out the dropping of a constraint at commit, so until then the key would still
  // refuse the second row.
  ZavDatabase->CommitRetaining();
  Exec(QStringLiteral("insert into bedrijf (bedrijfid, subjectnr) values (%1, %2)").arg(FBedrijf).arg(FSubject));
  SetContext(FSubject, FProces);
  try {
    Read(QStringLiteral("bedrijf"), {QStringLiteral("naam")});
    // FAIL ends the test by returning, not by throwing, so the handler below sees only errors
    // raised by the read.
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Error in TmodXmlMotorImportExport.XmlWriteBedrijf: Recordset gebruiker "
                                          "levert <> 1 waarde op"));
  }
}

// A process without a case is still readable and gives "0" as its case number, but the section for
// the single case throws, since it needs exactly one.
TEST_F(DossierTest, ProcessWithoutCaseHasNoSingleCase) {
  SetContext(FSubject, FProces);
  const QString proces = Read(QStringLiteral("proces"), {QStringLiteral("id"), QStringLiteral("zaaknr"),
                                                         QStringLiteral("registratienummer")});
  EXPECT_EQ(Column(proces, QStringLiteral("id")), QStringList({QString::number(FProces)}));
  EXPECT_EQ(Column(proces, QStringLiteral("zaaknr")), QStringList({"0"}));
  EXPECT_EQ(Column(proces, QStringLiteral("registratienummer")), QStringList({""}));
  try {
    Read(QStringLiteral("enkelezaak"), {QStringLiteral("zaakid")});
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Enkele zaak vindt 0 zaken."));
  }

  const int zaak = AddZaak(FSubject, 1, FProces, QStringLiteral("DH-2024-1"));
  // AddZaak stores the process in the case; the case number in the process row has to be set
  // separately.
  Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(zaak).arg(FProces));
  EXPECT_EQ(Column(Read(QStringLiteral("enkelezaak"), {QStringLiteral("registratienummer")}), QStringLiteral("registratienummer")),
            QStringList({"DH-2024-1"}));
  EXPECT_EQ(Column(Read(QStringLiteral("proces"), {QStringLiteral("registratienummer")}), QStringLiteral("registratienummer")),
            QStringList({"DH-2024-1"}));
}

// The fixed clock stands at 15-03-2024 09:00 and February 2024 has 29 days. From 15 February 09:00
// that makes 29 days, so the document counts; from 13 February it makes 31, so it does not.
// Without a date it does not count either.
TEST_F(DossierTest, RequiredDocumentCountsAsOkForThirtyDays) {
  Exec(QStringLiteral("insert into instbeschdn (instbeschdnid, beschrijving) values (1, 'plattegrond')"));
  struct TCase {
    const char* IsOk;
    const char* Expected;
  };
  int id = 0;
  for (const TCase& c : {TCase{"'2024-02-15 09:00'", "1"}, TCase{"'2024-02-13 09:00'", "0"}, TCase{"NULL", "0"}}) {
    // The value of isok goes in unquoted so that NULL can be passed, which is why the dates bring
    // their own quotes. As intok is 1 in all three rows, only the date can make the difference.
    Exec(QStringLiteral("insert into beschdn (beschdnid, subjectnr, procesnr, instbeschdnnr, isok, intok) values (%1, %2, "
                        "%3, 1, %4, 1)")
             .arg(++id)
             .arg(FSubject)
             .arg(FProces)
             .arg(QString::fromLatin1(c.IsOk)));
  }
  SetContext(FSubject, FProces);
  const QString result = Read(QStringLiteral("procesbescheiden"), {QStringLiteral("isok"), QStringLiteral("beschrijving")});
  EXPECT_EQ(Column(result, QStringLiteral("isok")), QStringList({"1", "0", "0"}));
  EXPECT_EQ(Column(result, QStringLiteral("beschrijving")), QStringList({"plattegrond", "plattegrond", "plattegrond"}));
}

}  // namespace
