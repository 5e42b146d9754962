// The application's states on a company: the snapshot taken when it
// starts, documents moved into it, granted, withdrawn, or withdrawn while
// the edited state is remembered; and the role history of removed persons.
#include "HistoryTestFixture.h"
#include "qvdblib.h"
#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"

namespace {

// The id goes at the end of the SQL text, so the queries that use this leave their id condition
// for last.
QString N(int value) { return QString::number(value); }

// The id is drawn from the generator before the insert, so it can be returned without reading the
// row back. The name is the last text filled in: a percent sign with a digit in it can no longer
// be taken for a placeholder.
int AddDocument(int subject, int produktType, const QString& naam) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_DOCUMENTID"));
  ht::Exec(QStringLiteral("insert into document (documentid, subjectnr, produkttypenr, naam) values (%1, %2, %3, %4)")
               .arg(id)
               .arg(subject)
               .arg(produktType)
               .arg(ht::Lit(naam)));
  return id;
}

}  // namespace

// Each test starts with one subject that has a company. The tests change the subject's working
// columns and then check which side of a pair such as telefoonnummer and org_telefoon was copied
// to the other.
class HistoryStateTest : public HistoryTest {
 protected:
  // The name holds an apostrophe, so a snapshot or restore that pastes it unquoted into SQL breaks
  // in these tests. The update gives the working columns and their org_ partners equal values; a
  // later difference can then come only from the test or from the code under test.
  void SetUp() override {
    HistoryTest::SetUp();
    FSubject = AddSubject(QStringLiteral("Cafe 't Hoekje"));
    FBedrijf = AddBedrijf(FSubject, QStringLiteral("Cafe 't Hoekje"));
    Exec(QStringLiteral("update subject set telefoonnummer = '1', org_telefoon = '1', contactpersoon = 'Jan', "
                        "org_contactpersoon = 'Jan', subjectsoortnr = 2, org_subjectsoortnr = 2, subjectsoort = 'kroeg', "
                        "org_subjectsoort = 'kroeg' where subjectid = ") +
         N(FSubject));
  }
  // Gives the id of the company's snapshot marked huidig, or -1 when there is none. After a grant
  // the snapshot row still exists but this returns -1, so the mark is tested apart from the row.
  int Current() {
    return Int(QStringLiteral("select ges_bedrijfid from ges_bedrijf where huidig = 1 and bedrijfnr = ") + N(FBedrijf), -1);
  }
  // The working columns, their org_ partners and isinaanvraag come back as one text, so a single
  // comparison covers both sides and the flag. If the subject is gone, value(0) gives an empty
  // text instead of reading past the end of the list.
  QString SubjectState() {
    return Rows(QStringLiteral("select naam, org_naam, telefoonnummer, org_telefoon, contactpersoon, org_contactpersoon, "
                               "subjectsoortnr, org_subjectsoortnr, subjectsoort, org_subjectsoort, isinaanvraag from subject "
                               "where subjectid = ") +
                N(FSubject))
        .value(0);
  }
  // Changes the working columns and leaves the org_ columns alone. The telephone number, for
  // example, becomes 2 while org_telefoon stays 1, which shows afterwards whether the edit was
  // accepted or taken back.
  void EditSubject() {
    Exec(QStringLiteral("update subject set naam = 'Nieuw', telefoonnummer = '2', contactpersoon = 'Piet', subjectsoortnr = "
                        "3, subjectsoort = 'bar' where subjectid = ") +
         N(FSubject));
  }
  int FSubject = -1;
  int FBedrijf = -1;
};

TEST_F(HistoryStateTest, ApplicationStartTakesTheCurrentSnapshotWithThatProductTypesDocuments) {
  AddDocument(FSubject, 1, QStringLiteral("Horeca"));
  AddDocument(FSubject, 3, QStringLiteral("Exploitatie"));
  // Product type 1 is the one applied for. Of the two documents above, Horeca must move into the
  // snapshot, while Exploitatie, of type 3, stays with the subject.
  FHistory->SaveToHistoryForAanvraag(FSubject, 1, true);
  const int snapshot = Current();
  ASSERT_GT(snapshot, 0);
  // Read with CommittedInt, because the mark must be visible outside the open transaction too; a
  // start that merely updated within it would fail here.
  EXPECT_EQ(CommittedInt(QStringLiteral("select isinaanvraag from subject where subjectid = ") + N(FSubject)), 1);
  EXPECT_EQ(Text(QStringLiteral("select naam from ges_document where ges_bedrijfnr = ") + N(snapshot)), QStringLiteral("Horeca"));
  EXPECT_EQ(Text(QStringLiteral("select naam from document where subjectnr = ") + N(FSubject)), QStringLiteral("Exploitatie"));
  EXPECT_EQ(Text(QStringLiteral("select naam from ges_bedrijf where ges_bedrijfid = ") + N(snapshot)),
            QStringLiteral("Cafe 't Hoekje"));
}

TEST_F(HistoryStateTest, SubjectWithoutCompanyGetsNoSnapshot) {
  const int persoonSubject = AddSubject(QStringLiteral("Jan"));
  // The subject has no bedrijf row to copy. The -1 reports that, and the count below makes sure no
  // empty snapshot was left behind.
  EXPECT_EQ(FHistory->SaveToHistory(persoonSubject, 1), -1);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from ges_bedrijf")), 0);
}

TEST_F(HistoryStateTest, MakeTempHistoryTakesASnapshotOrMovesDocumentsIntoTheCurrentOne) {
  // Starts as false, so the true expected after the first call must have been written by that
  // call. In the first round of the loop it is still true, which shows that the other path writes
  // false.
  bool isInAanvraag = false;
  FHistory->MakeTempHistory(FSubject, 1, isInAanvraag, false);
  EXPECT_TRUE(isInAanvraag);
  const int snapshot = Current();
  ASSERT_GT(snapshot, 0);

  // With a current snapshot: documents move while the subject has fewer than
  // three processes of the product type.
  struct Case {
    int processes;
    bool moved;
  };
  // Two and three processes lie on either side of the limit: with two the document moves, with
  // three it stays where it was.
  for (const Case c : {Case{2, true}, Case{3, false}}) {
    SCOPED_TRACE(c.processes);
    // Old processes would count towards the limit, so the table is emptied and the round gets
    // exactly its own number.
    Exec(QStringLiteral("delete from proces"));
    for (int i = 0; i < c.processes; ++i) AddProces(FSubject, 1, i);
    const int document = AddDocument(FSubject, 1, QStringLiteral("Brief"));
    AddDocument(FSubject, 3, QStringLiteral("Andere soort"));
    FHistory->MakeTempHistory(FSubject, 1, isInAanvraag, false);
    EXPECT_FALSE(isInAanvraag);
    EXPECT_EQ(Int(QStringLiteral("select count(*) from document where documentid = ") + N(document)), c.moved ? 0 : 1);
    // One in both rounds: the first round puts the letter there, and in the second it must stay
    // the only one. A wrong move with three processes would make it two.
    EXPECT_EQ(Int(QStringLiteral("select count(*) from ges_document where ges_bedrijfnr = ") + N(snapshot) +
                  QStringLiteral(" and naam = 'Brief'")),
              1);
    EXPECT_EQ(Int(QStringLiteral("select count(*) from document where naam = 'Andere soort'")), 1);
    EXPECT_EQ(Int(QStringLiteral("select count(*) from ges_bedrijf")), 1);
    // The check on 'Andere soort' counts over the whole table, so what this round left must go
    // before the next one adds its own.
    Exec(QStringLiteral("delete from document"));
  }
}

TEST_F(HistoryStateTest, GrantingKeepsTheSnapshotAsHistoryAndTakesTheWorkingValues) {
  FHistory->SaveToHistoryForAanvraag(FSubject, 1, false);
  const int snapshot = Current();
  EditSubject();
  FHistory->SaveToHistoryForReal(FSubject, true);
  // Granting takes the huidig mark off the snapshot but keeps the row, as the next check shows. A
  // later application can then take a new current snapshot beside it.
  EXPECT_EQ(Current(), -1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from ges_bedrijf where ges_bedrijfid = ") + N(snapshot)), 1);
  // Both columns of each pair now hold the edited value, so the edit has become the new starting
  // point, and isinaanvraag is back to 0.
  EXPECT_EQ(SubjectState(), QStringLiteral("NAAM=Nieuw|ORG_NAAM=Nieuw|TELEFOONNUMMER=2|ORG_TELEFOON=2|CONTACTPERSOON=Piet|"
                                           "ORG_CONTACTPERSOON=Piet|SUBJECTSOORTNR=3|ORG_SUBJECTSOORTNR=3|SUBJECTSOORT=bar|"
                                           "ORG_SUBJECTSOORT=bar|ISINAANVRAAG=0"));
}

TEST_F(HistoryStateTest, WithdrawingBringsBackTheStartValuesAlsoWithoutCompany) {
  // Taken before the application starts, so it includes the isinaanvraag of that moment; the
  // comparison after the restore therefore covers the flag as well as the values.
  const QString start = SubjectState();
  FHistory->SaveToHistoryForAanvraag(FSubject, 1, false);
  EditSubject();
  Exec(QStringLiteral("update bedrijf set naam = 'Nieuw' where bedrijfid = ") + N(FBedrijf));
  FHistory->RestoreHistory(FSubject, true);
  EXPECT_EQ(SubjectState(), start);
  EXPECT_EQ(Text(QStringLiteral("select naam from bedrijf where bedrijfid = ") + N(FBedrijf)), QStringLiteral("Cafe 't Hoekje"));
  // Withdrawing uses the snapshot up, where granting keeps it as history.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from ges_bedrijf")), 0);

  // Without a company there is no snapshot to restore from. The values come from the org_ columns
  // instead: naam goes from 'Jan' to the 'Jan de Vries' of org_naam.
  const int persoonSubject = AddSubject(QStringLiteral("Jan"));
  Exec(QStringLiteral("update subject set org_naam = 'Jan de Vries', naam = 'Jan', isinaanvraag = 1 where subjectid = ") +
       N(persoonSubject));
  FHistory->RestoreHistory(persoonSubject, false);
  // In SQL a null on either side of || makes the whole result null, so this one text also fails
  // when the name or the flag was emptied.
  EXPECT_EQ(Text(QStringLiteral("select naam || '/' || isinaanvraag from subject where subjectid = ") + N(persoonSubject)),
            QStringLiteral("Jan de Vries/0"));
}

TEST_F(HistoryStateTest, RestoreAndRememberKeepsBothSnapshotsAndLeavesTheLastStepUncommitted) {
  FHistory->RestoreAndRememberHistory(FSubject, 1);  // no current snapshot: nothing
  EXPECT_EQ(Int(QStringLiteral("select count(*) from ges_bedrijf")), 0);

  const QString start = SubjectState();
  FHistory->SaveToHistoryForAanvraag(FSubject, 1, true);
  const int first = Current();
  EditSubject();
  // The company is edited under another name than the subject, so the second snapshot can be
  // recognised as the edited state in the list below.
  Exec(QStringLiteral("update bedrijf set naam = 'Bewerkt' where bedrijfid = ") + N(FBedrijf));
  FHistory->RestoreAndRememberHistory(FSubject, 1);

  EXPECT_EQ(SubjectState(), start);
  EXPECT_EQ(Text(QStringLiteral("select naam from bedrijf where bedrijfid = ") + N(FBedrijf)), QStringLiteral("Cafe 't Hoekje"));
  // Sorted by id, which is the order of creation: first the values from the start of the
  // application, then the remembered edit. Neither is current any more, so a new application would
  // have to take its own snapshot.
  EXPECT_EQ(Rows(QStringLiteral("select naam, huidig from ges_bedrijf order by ges_bedrijfid")),
            QStringList({QStringLiteral("NAAM=Cafe 't Hoekje|HUIDIG=0"), QStringLiteral("NAAM=Bewerkt|HUIDIG=0")}));
  EXPECT_GT(first, 0);
  // Granting committed halfway; the remembered snapshot and the restore are
  // left to the caller.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from ges_bedrijf")), 1);
  // Inside the transaction the company already has its old name again, as checked above, while the
  // committed row still has the edited one. A caller that rolls back therefore keeps the edit but
  // loses the remembered snapshot.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from bedrijf where naam = 'Bewerkt'")), 1);
}

TEST_F(HistoryStateTest, HidePersonenWritesTheRoleHistory) {
  const int jan = AddPersoon(QStringLiteral("Jansen"));
  const int gone = AddPersoon(QStringLiteral("Weg"));
  AddRol(jan, FSubject, 1, 3, QStringLiteral("cast('01-Feb-2020' as date)"));
  AddRol(jan, FSubject, 3, 0);
  AddRol(gone, FSubject, 1, 4);
  AddRol(jan, FSubject, 1, -1);
  // The role of this person now points at nobody. It must not turn up in the history: the rows
  // expected below are those of Jansen alone.
  Exec(QStringLiteral("delete from persoon where persoonid = ") + N(gone));
  const int persoonSubject = AddSubject(QStringLiteral("Jan"));
  const int subPersoon = ZavDatabase->GetAnyID(QStringLiteral("GEN_SUBPERSOONID"));
  Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr) values (%1, %2)").arg(subPersoon).arg(persoonSubject));
  AddRol(jan, persoonSubject, 5, 2);

  FParent->HidePersonen(FSubject);
  FParent->HidePersonen(persoonSubject);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from rolpersoon")), 0);
  // Roles on a company are kept under its bedrijfnr, those on a person subject under the
  // subpersoonnr. The end date is the test's today, and an unknown start date stays null. Sorting
  // by product type and then role puts role -1 before role 3.
  EXPECT_EQ(
      Rows(QStringLiteral("select persoonnr, rolnr, produkttypenr, bedrijfnr, ges_bedrijfnr, subpersoonnr, startdd, einddd "
                          "from ges_rolpersoon order by produkttypenr, rolnr")),
      QStringList({Fmt(QStringLiteral("PERSOONNR=%d|ROLNR=-1|PRODUKTTYPENR=1|BEDRIJFNR=%d|GES_BEDRIJFNR=<null>|"
                                      "SUBPERSOONNR=<null>|STARTDD=<null>|EINDDD=15-03-2024"),
                       jan, FBedrijf),
                   Fmt(QStringLiteral("PERSOONNR=%d|ROLNR=3|PRODUKTTYPENR=1|BEDRIJFNR=%d|GES_BEDRIJFNR=<null>|"
                                      "SUBPERSOONNR=<null>|STARTDD=01-02-2020|EINDDD=15-03-2024"),
                       jan, FBedrijf),
                   Fmt(QStringLiteral("PERSOONNR=%d|ROLNR=0|PRODUKTTYPENR=3|BEDRIJFNR=%d|GES_BEDRIJFNR=<null>|"
                                      "SUBPERSOONNR=<null>|STARTDD=<null>|EINDDD=15-03-2024"),
                       jan, FBedrijf),
                   Fmt(QStringLiteral("PERSOONNR=%d|ROLNR=2|PRODUKTTYPENR=5|BEDRIJFNR=<null>|GES_BEDRIJFNR=<null>|"
                                      "SUBPERSOONNR=%d|STARTDD=<null>|EINDDD=15-03-2024"),
                       jan, subPersoon)}));
}

TEST_F(HistoryStateTest, StaffCountAndPersonCleanUp) {
  // Must equal the 700 written out in the SQL texts below.
  const int snapshot = 700;
  Exec(QStringLiteral("insert into ges_bedrijf (ges_bedrijfid, bedrijfnr) values (700, ") + N(FBedrijf) + QLatin1Char(')'));
  const int a = AddPersoon(QStringLiteral("A"));
  const int b = AddPersoon(QStringLiteral("B"));
  const int loose = AddPersoon(QStringLiteral("Los"));
  for (const auto& [persoon, rol] : {std::pair{a, 3}, std::pair{a, 4}, std::pair{b, 0}, std::pair{b, 1}})
    Exec(QStringLiteral("insert into ges_rolpersoon (persoonnr, ges_bedrijfnr, rolnr) values (%1, 700, %2)").arg(persoon).arg(rol));
  // A has roles 3 and 4 but counts once; B has only roles 0 and 1, which do not count. So four
  // role rows make one member of staff.
  EXPECT_EQ(FHistory->GetTotalWerknemers(snapshot), 1);
  // Los has no role at all and goes. A and B have no current role either, yet their rows in
  // ges_rolpersoon are enough to keep them.
  FHistory->CleanPersonenTabel();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from persoon where persoonid = ") + N(loose)), 0);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from persoon")), 2);
}
