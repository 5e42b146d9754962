// Texts such as 's-Hertogenbosch and D'Hondt pass every write of the locks,
// processes, cases, registration numbers and documents unharmed.
#include <QFile>

#include "ListsFixture.h"
#include "uCouplingServices.h"
#include "uZavDatabase.h"

namespace {

// One text starts with the apostrophe, the other has it in the middle. They differ so that a check
// can tell which of two names was written.
const QString kPlaats = QStringLiteral("'s-Hertogenbosch");
const QString kNaam = QStringLiteral("D'Hondt");

class ApostrophesTest : public ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    AddUser(7, kNaam);
    AddUser(8, kPlaats);
    // User 7, named D'Hondt, is the one at work until a test switches to user 8.
    FData->SetGebruikernummer(7);
    FSubject = AddSubject(kPlaats);
    AddBedrijf(FSubject, kPlaats);
    FProces = AddProces(FSubject, 1);
    // Committed here, so these rows stand whatever happens to the later work of the test.
    ZavDatabase->CommitRetaining();
  }
  int FSubject = 0;
  int FProces = 0;
};

}  // namespace

// User 7 holds the lock, so user 8 is refused and gets the holder's name in andere. User 8 then
// releases it, which puts both names in one history line. The time in that line is the fixture's
// fixed clock.
TEST_F(ApostrophesTest, LockReleaseHistory) {
  QString andere;
  ASSERT_TRUE(FData->LockSubject(FSubject, andere));
  FData->SetGebruikernummer(8);
  EXPECT_FALSE(FData->LockSubject(FSubject, andere));
  EXPECT_EQ(andere, kNaam);
  EXPECT_TRUE(FData->UnLockSubject(FSubject, true));
  EXPECT_EQ(Text(QStringLiteral("select beschrijving from vlaghistorie")),
            QStringLiteral("Vrijgegeven door 's-Hertogenbosch. Gelocked door D'Hondt op 2024-03-15 09.00.00"));
}

TEST_F(ApostrophesTest, CasesRegistrationNumbersAndOwners) {
  SetSetting(QStringLiteral("regnummervoorstel"), QStringLiteral("<bedrijf.naam>-??"));
  QString voorstel;
  // voorstel goes in empty and comes back with the number made from the pattern. For subject 12
  // that is 's-Hertogenbosch-121: the name, a dash, the subject id and the first number.
  const int eerste = FData->InsertZaak(FSubject, FProces, voorstel, Now(), 0, kNaam);
  EXPECT_EQ(voorstel, kPlaats + QStringLiteral("-") + QString::number(FSubject) + QStringLiteral("1"));
  EXPECT_EQ(Text(QStringLiteral("select zaaktype from zaak where zaakid = %1").arg(eerste)), kNaam);
  // With the first case stored, the next proposal ends in 2.
  EXPECT_EQ(FData->GetVoorstelRegNummer(FSubject, 1, -1, false),
            kPlaats + QStringLiteral("-") + QString::number(FSubject) + QStringLiteral("2"));

  // A number that the caller supplies goes in already escaped, and the row must hold it with its
  // single apostrophe.
  QString gegeven = SqlEscape(kNaam);
  const int tweede = FData->InsertZaak(FSubject, FProces, gegeven, Now(), 0, QStringLiteral("B1"));
  EXPECT_EQ(Text(QStringLiteral("select registratienummer from zaak where zaakid = %1").arg(tweede)), kNaam);

  // The owner is stored as the user's name, so user 8 shows up as kPlaats.
  FData->UpdateGebruikerOnSubject(8, FSubject);
  EXPECT_EQ(Text(QStringLiteral("select eigenaar from subject where subjectid = %1").arg(FSubject)), kPlaats);

  Exec(QStringLiteral("insert into zaaktype (zaaktypeid, zaaktype, onderdeelcode, edgecode) values (1, '%1', '%2', "
                      "'edge_x')")
           .arg(SqlEscape(kNaam), SqlEscape(kPlaats)));
  EXPECT_EQ(FData->GetEdgeCodeByZaaktype(kNaam, kPlaats, false), QStringLiteral("edge_x"));
  QStringList list;
  // This overload looks up by case type alone and fills a list.
  FData->GetEdgeCodeByZaaktype(kNaam, list);
  EXPECT_EQ(list.size(), 1);
}

TEST_F(ApostrophesTest, Documents) {
  SetSetting(QStringLiteral("documentnummer"), QStringLiteral("'s-"));
  // Here the file name carries the apostrophe, so the copy on disk and the naam column are both
  // tried.
  const QString bron = WriteFile(QStringLiteral("bron/") + kNaam + QStringLiteral(".pdf"), "%PDF");
  FData->AddDocumentQuery(FSubject, 1, FProces, bron, kPlaats);
  EXPECT_EQ(Text(QStringLiteral("select beschrijving from document")), kPlaats);
  EXPECT_EQ(Text(QStringLiteral("select naam from document")), kNaam + QStringLiteral(".pdf"));
  // The number is the prefix from the setting followed by the process's counter, which starts at
  // 0.
  EXPECT_EQ(Text(QStringLiteral("select documentnummer from document")), QStringLiteral("'s-0"));

  Exec(QStringLiteral("insert into documentbeschrijving (naam, onderwerp) values ('%1', '%2')")
           .arg(SqlEscape(kNaam), SqlEscape(kPlaats)));
  EXPECT_EQ(FParent->GetOnderwerp(kNaam), kPlaats);

  TCouplingRecorder couplings;
  QTemporaryDir data;
  // The import writes its temporary files below this folder, so it is pointed at one that goes
  // with the test.
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const int zaak = AddZaak(FSubject, 1, FProces, QStringLiteral("1"));
  // The case and the announcement must share this key, apostrophe included, or the import finds no
  // case for the document.
  Exec(QStringLiteral("update zaak set externezaaksleutel = '%1' where zaakid = %2").arg(SqlEscape(kNaam)).arg(zaak));
  Exec(QStringLiteral("insert into zsdmszaakhasdoc (externezaaksleutel, externedocsleutel, bericht) values ('%1', '%2', "
                      "'<edc><object><inhoud>aW5ob3Vk</inhoud></object></edc>')")
           .arg(SqlEscape(kNaam), SqlEscape(kPlaats)));
  FData->ProcessTabelZsDmsZaakHasDoc(1);
  EXPECT_EQ(couplings.Calls.size(), 1);
  // An announcement is removed once its document has been handed to the coupling.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 0);
  // The environment belongs to the whole process and would otherwise reach the tests that run
  // after this one.
  qunsetenv("XDG_DATA_HOME");
}

TEST_F(ApostrophesTest, RemovingPersons) {
  const int persoon = AddPersoon(kNaam);
  AddRol(persoon, FSubject);
  // The person has no role with another subject, so the removal takes the person's row too, not
  // just the link.
  FData->DeletePersoonFromSubject(persoon, FSubject);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon where persoonid = %1").arg(persoon)), 0);
  // Removing the company also removes the subject it belongs to.
  FData->DeleteBedrijf(FSubject, FParent->GetBedrijfIDFromSubjectID(FSubject));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from subject where subjectid = %1").arg(FSubject)), 0);
}
