// The SQL of the trays and of the lists 991 to 994, run against one small
// fixture, and the smaller query builders.

#include "QvIntlist.h"
#include "dmZAVIniFile.h"
#include "ListsFixture.h"
#include "uZavDatabase.h"

namespace {

// Runs the list builders against ten subjects that differ in owner, product type, edge, permit or
// deleted flag, so that a wrong condition in the SQL shows up as a subject too many or too few.
// The set-up stores the rows and then sets user, department and product filter. A test calls a
// builder, runs the SQL it returns and compares the sorted ids. User, department, filter and
// settings are shared state: they must be set before the builder is called, and later steps of a
// test work with what earlier ones left. The long-list tests add thousands of subjects to check
// statement length and independence from the caller's transaction.
constexpr int kUser = 7;
constexpr int kOther = 8;
// Owner of the processes of S9 and S10, the two subjects the front office list is expected to
// find.
constexpr int kService = 20;
constexpr int kAfdeling = 100;
constexpr int kRol = 50;

class ListsFixtureTest : public ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    FIni = std::make_unique<TmodZavIniFile>();
    // The settings are reached through this global pointer while FIni owns the object, so the two
    // have to be set and cleared together.
    modZavIniFile = FIni.get();
    AddUser(kUser, QStringLiteral("Jan"));
    AddUser(kOther, QStringLiteral("Els"));
    Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam) values (%1, 'Front office', 'frontoffice')")
             .arg(kService));
    Exec(QStringLiteral("update gebruiker set instantienr = %1 where gebruikerid = %2").arg(kAfdeling).arg(kUser));
    // The role ties the department to edges: kUser belongs to kAfdeling, kAfdeling has kRol, and
    // kRol is given E0 and E1 below but not E2.
    Exec(QStringLiteral("insert into wfroleinstantie (wfrolenr, instantienr) values (%1, %2)").arg(kRol).arg(kAfdeling));
    E0 = AddEdge(QStringLiteral("edge_iadr1_0"), -1);
    E1 = AddEdge(QStringLiteral("iadr1_1a-1b"), 5);
    E2 = AddEdge(QStringLiteral("iadr1_1b-2"), 6);
    for (const int edge : {E0, E1})
      Exec(QStringLiteral("insert into edgewfrole (edgenr, wfrolenr) values (%1, %2)").arg(edge).arg(kRol));
    // E1 puts a process in tray 1 and E2 in tray 2. E0 is in no tray, and tray 3 gets no edge, so
    // it must come out empty.
    Exec(QStringLiteral("insert into edgestatelist (edgenr, statelistnr) values (%1, 1)").arg(E1));
    Exec(QStringLiteral("insert into edgestatelist (edgenr, statelistnr) values (%1, 2)").arg(E2));

    S1 = Subject(QStringLiteral("Cafe 't Hoekje"), 1, kUser, E1);
    // A permit without an end date counts as valid, which makes S1 the one subject with a valid
    // permit under the default filter.
    Permit(S1, 1, QStringLiteral("NULL"));
    S2 = Subject(QStringLiteral("Bar Els"), 1, kOther, E1);
    S3 = Subject(QStringLiteral("Exploitant"), 3, kUser, E2);
    S4 = Subject(QStringLiteral("Verwijderd"), 1, kUser, E1);
    Exec(QStringLiteral("update subject set deleted = 1 where subjectid = %1").arg(S4));
    // Edge 0 stores no state, so S5 has a process but stands in no tray; its permit ended in 2020
    // and must count as no permit.
    S5 = Subject(QStringLiteral("Verlopen"), 1, kUser, 0);
    Permit(S5, 1, QStringLiteral("'2020-01-01'"));
    // S6 has no process at all and can be found only through the user's part in it.
    S6 = AddSubject(QStringLiteral("Betrokken"));
    Exec(QStringLiteral("insert into internebetrokkene (subjectnr, gebruikernr) values (%1, %2)").arg(S6).arg(kUser));
    // S7 has an exemption and no permit, so it shows up as permitted only when the filter takes in
    // product type 9.
    S7 = Subject(QStringLiteral("Tapontheffing"), 9, kUser, 0);
    const int artikel35 = FParent->GetOntheffingFromBeschrijving(QStringLiteral("artikel 35"));
    Exec(QStringLiteral("insert into ontheffing (ontheffingid, subjectnr, typeontheffingnr, geldigheidsdatumeinde) "
                        "values (gen_id(gen_ontheffingid, 1), %1, %2, '2025-01-01')")
             .arg(S7)
             .arg(artikel35));
    S8 = Subject(QStringLiteral("Aan het begin"), 1, kUser, E0);
    S9 = Subject(QStringLiteral("Loket horeca"), 1, kService, E1);
    S10 = Subject(QStringLiteral("Loket evenement"), 22, kService, E1);

    FData->SetGebruikernummer(kUser);
    FData->SetAfdelingNR(kAfdeling);
    Filter({cpDrankHoreca});
  }
  void TearDown() override {
    // Cleared before the object is destroyed, so that the global never points at freed settings.
    modZavIniFile = nullptr;
    FIni.reset();
    ListsTest::TearDown();
  }

  // Makes a subject with one process and returns the subject's id. With edge 0 the process gets no
  // state, so lists that go by edge cannot find it.
  int Subject(const QString& naam, int produktType, int gebruiker, int edge) {
    const int subject = AddSubject(naam);
    const int proces = AddProces(subject, produktType, 0, gebruiker);
    if (edge > 0) AddState(proces, edge, subject);
    return subject;
  }
  // The date goes into the statement as SQL text, so the caller passes NULL or a date that already
  // has its quotes.
  void Permit(int subject, int produktType, const QString& geldig) {
    Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, produkttypenr, geldigheidsdatum) values "
                        "(gen_id(gen_vergunningid, 1), %1, %2, %3)")
             .arg(subject)
             .arg(produktType)
             .arg(geldig));
  }
  // Resets the fast filter first: a value left by an earlier step, such as the 9 in the permit
  // test, would otherwise still be set beside the new types.
  void Filter(std::initializer_list<TCurrentProduktType> types) {
    FParent->SetFastFilter(0);
    FParent->SetCurrentProduktType(TCurrentProduktTypes(types));
  }

  std::unique_ptr<TmodZavIniFile> FIni;
  int E0 = 0, E1 = 0, E2 = 0;
  int S1 = 0, S2 = 0, S3 = 0, S4 = 0, S5 = 0, S6 = 0, S7 = 0, S8 = 0, S9 = 0, S10 = 0;
};

// Puts expected ids in the order SortedIds gives, so that a test doesn't depend on the order in
// which the fixture drew them. The list is taken by value and the caller's stays as it was.
QList<int> Sorted(QList<int> list) {
  std::sort(list.begin(), list.end());
  return list;
}

}  // namespace

TEST_F(ListsFixtureTest, TraysShowTheSubjectsOfTheirEdges) {
  // Five subjects stand on E1: S2 belongs to Els, S4 is deleted, and S9 and S10 belong to the
  // front office, which leaves S1.
  EXPECT_EQ(SortedIds(FData->ActivateBedrijfStatusList(1)), (QList<int>{S1}));
  EXPECT_EQ(SortedIds(FData->ActivateBedrijfStatusList(2)), (QList<int>{S3}));
  EXPECT_EQ(SortedIds(FData->ActivateBedrijfStatusList(3)), QList<int>{});

  FData->SetShowAllBedrijven(true);
  const QString all = FData->ActivateBedrijfStatusList(1);
  EXPECT_FALSE(all.contains(QStringLiteral("GEBRUIKERNR")));
  // Showing all drops the condition on the user, but the deleted S4 stays out.
  EXPECT_EQ(SortedIds(all), Sorted({S1, S2, S9, S10}));

  // The product filter counts in the trays only when asked for.
  EXPECT_EQ(SortedIds(FData->ActivateBedrijfStatusList(2)), (QList<int>{S3}));
  FData->SetFilterInStatusBak(true);
  EXPECT_EQ(SortedIds(FData->ActivateBedrijfStatusList(2)), QList<int>{});
  // S10 has product type 22 and now falls outside the filter, as S3 with type 3 does in tray 2.
  EXPECT_EQ(SortedIds(FData->ActivateBedrijfStatusList(1)), Sorted({S1, S2, S9}));
}

TEST_F(ListsFixtureTest, SubjectsWithoutAndWithAValidPermit) {
  // S5 has only an expired permit and S8 none. S3 and S7 are the user's too, but their types 3 and
  // 9 are outside the filter.
  EXPECT_EQ(SortedIds(FData->ActivateSubjectLijst(false)), Sorted({S5, S8}));
  EXPECT_EQ(SortedIds(FData->ActivateSubjectLijst(true)), (QList<int>{S1}));

  // With product type 9 a valid "artikel 35" exemption counts as a permit.
  Filter({cpDrankHoreca, cpTapOntheffing});
  EXPECT_EQ(SortedIds(FData->ActivateSubjectLijst(true)), Sorted({S1, S7}));
  EXPECT_EQ(SortedIds(FData->ActivateSubjectLijst(false)), Sorted({S5, S8}));
  FParent->SetFastFilter(9);
  // The fast filter narrows the two chosen types to type 9, so S1 with its type 1 permit drops
  // out.
  EXPECT_EQ(SortedIds(FData->ActivateSubjectLijst(true)), (QList<int>{S7}));

  Filter({cpDrankHoreca});
  FData->SetShowAllBedrijven(true);
  // Filter has also reset the fast filter. S2 and S9 join as subjects of other users without a
  // permit; S10 stays out by its type.
  EXPECT_EQ(SortedIds(FData->ActivateSubjectLijst(false)), Sorted({S2, S5, S8, S9}));

  // No process in the filter: nothing, without looking for permits.
  Filter({cpBezwaarEnBeroep});
  const QString none = FData->ActivateSubjectLijst(false);
  EXPECT_TRUE(none.endsWith(QStringLiteral("from subject where 0=1")));
  EXPECT_EQ(SortedIds(none), QList<int>{});
}

TEST_F(ListsFixtureTest, RunningCasesOfTheUser) {
  // S1 comes in through its process on E1, an edge of the department's role, and S6 through the
  // user's part in it. S5 has no state to match, and S8 on E0 is not expected here although the
  // role has that edge as well.
  EXPECT_EQ(SortedIds(FData->ActivateLopendeZakenLijst()), Sorted({S1, S6}));

  // Without a department role: the user's processes in the filter and the
  // subjects where the user takes part.
  FData->SetAfdelingNR(999);
  EXPECT_EQ(SortedIds(FData->ActivateLopendeZakenLijst()), Sorted({S1, S5, S6, S8}));

  // Nothing at all selects nothing.
  FData->SetGebruikernummer(kOther);
  Filter({cpBezwaarEnBeroep});
  // Els takes part in no subject and her one process, that of S2, has type 1, so neither source
  // gives an id. The statement must still be one that runs.
  EXPECT_EQ(SortedIds(FData->ActivateLopendeZakenLijst()), QList<int>{});
}

TEST_F(ListsFixtureTest, FrontOfficeListFollowsTheUsersWork) {
  // S10 is found although the filter holds only cpDrankHoreca: this list goes by the user's
  // settings, and with none set it shows both subjects.
  EXPECT_EQ(SortedIds(FData->ActivateExterneBron()), Sorted({S9, S10}));

  FIni->UserSetting().SetDrankEnHoreca(true);
  EXPECT_EQ(SortedIds(FData->ActivateExterneBron()), (QList<int>{S9}));

  FIni->UserSetting().SetDrankEnHoreca(false);
  FIni->UserSetting().SetEvenementen(true);
  EXPECT_EQ(SortedIds(FData->ActivateExterneBron()), (QList<int>{S10}));
  // Events of another district are not the user's.
  Exec(QStringLiteral("update subject set stadsdeelnr = 4 where subjectid = %1").arg(S10));
  // The district decides through instantiesd: with S10 in district 4 and no row for the department
  // it disappears, and the row (100, 4) brings it back.
  EXPECT_EQ(SortedIds(FData->ActivateExterneBron()), QList<int>{});
  Exec(QStringLiteral("insert into instantiesd (instantienr, stadsdeelnr) values (%1, 4)").arg(kAfdeling));
  EXPECT_EQ(SortedIds(FData->ActivateExterneBron()), (QList<int>{S10}));

  FData->SetAfdelingNR(999);
  const QString none = FData->ActivateExterneBron();
  EXPECT_TRUE(none.endsWith(QStringLiteral("from subject where 1 <> 1")));
  EXPECT_EQ(SortedIds(none), QList<int>{});
}

TEST_F(ListsFixtureTest, StatusNamesTheTraysOfTheSubjectsProcesses) {
  EXPECT_EQ(FData->GetStatus(S1, 1), QStringLiteral("Aanvraag"));
  // Gives S1's only process a second state, so that it stands in trays 1 and 2 at once and both
  // names are expected, joined by a comma.
  AddState(Int(QStringLiteral("select procesid from proces where subjectnr = %1").arg(S1)), E2, S1);
  EXPECT_EQ(FData->GetStatus(S1, 1), QStringLiteral("Aanvraag, Controle"));
  // S5 has a process without a state. S1 is then asked for with 3 while its process has product
  // type 1. Both give an empty string, not an error.
  EXPECT_EQ(FData->GetStatus(S5, 1), QString());
  EXPECT_EQ(FData->GetStatus(S1, 3), QString());
}

TEST_F(ListsFixtureTest, EventsConditionOnlyForEventsOnly) {
  EXPECT_EQ(FData->EvenementenExtraInfoSql(), QString());
  FIni->UserSetting().SetEvenementen(true);
  const QString condition = FData->EvenementenExtraInfoSql();
  // The text ends in "and" because it is put in front of another condition; an empty result can be
  // put there just as well.
  EXPECT_EQ(condition, QStringLiteral("(lower(chapter) like 'evenementen - %%' or lower(chapter) = 'overige "
                                      "vergunningen'or lower(chapter) = 'artikel 35') and"));
  for (const char* chapter : {"Evenementen - Kermis", "Overige vergunningen", "Terras"})
    Exec(QStringLiteral("insert into infochapter (infochapterid, chapter, gebiednr, volgnummer) values "
                        "(gen_id(gen_infochapterid, 1), '%1', 1, 1)")
             .arg(QString::fromUtf8(chapter)));
  // Two of the three chapters match, whatever their capitals: the one starting with "Evenementen -
  // " and "Overige vergunningen". "Terras" does not.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from infochapter where %1 gebiednr = 1").arg(condition)), 2);
  FIni->UserSetting().SetDrankEnHoreca(true);
  EXPECT_EQ(FData->EvenementenExtraInfoSql(), QString());
}

TEST_F(ListsFixtureTest, EnforcementDefinitionsByKindAndNumber) {
  struct Row {
    int constnum, volgnummer, gebied;
  };
  for (const Row r : {Row{1, 1, 1}, Row{1, 2, 1}, Row{2, 1, 1}, Row{1, 1, 2}})
    Exec(QStringLiteral("insert into handhdef (handhdefid, constnum, volgnummer, gebiednr) values (gen_id(gen_handhdefid, "
                        "1), %1, %2, %3)")
             .arg(r.constnum)
             .arg(r.volgnummer)
             .arg(r.gebied));
  struct Case {
    int soort, volgnummer, expected;
  };
  // A value of -1 leaves that condition out. In area 1 there are the rows 1/1, 1/2 and 2/1, so
  // -1/1 finds two and 1/2 finds one; the fourth row is in area 2 and must never be counted.
  for (const Case c : {Case{-1, -1, 3}, Case{-1, 1, 2}, Case{1, -1, 2}, Case{1, 2, 1}, Case{3, -1, 0}}) {
    SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.soort).arg(c.volgnummer).toStdString());
    EXPECT_EQ(FData->ActivateHandHavingDef(c.soort, c.volgnummer, 1)->RecordCount(), c.expected);
  }
}

// ---------------------------------------------------------------------------
// Long lists

namespace {

// Adds Count subjects, each with a process of product type 1 for the user
// standing on the edge; returns their ids.
QList<int> AddSubjects(int count, int gebruiker, int edge) {
  // An increment of 0 reads the generator without moving it, so one more is the first id the block
  // will draw. The ids are then computed, not read back, which holds only while nothing else draws
  // from the generator.
  const int first = ZavDatabase->GetInteger(QStringLiteral("select gen_id(gen_subjectid, 0) from rdb$database"), 0) + 1;
  ZavDatabase->ExecuteSQLStatement(
      QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE S INTEGER; DECLARE P INTEGER; BEGIN "
                     "WHILE (I < %1) DO BEGIN S = GEN_ID(GEN_SUBJECTID, 1); P = GEN_ID(GEN_PROCESID, 1); "
                     "INSERT INTO SUBJECT (SUBJECTID, NAAM, GEBIEDNR, DELETED) VALUES (:S, 'S' || :S, 1, 0); "
                     "INSERT INTO PROCES (PROCESID, SUBJECTNR, PRODUKTTYPENR, GROEPNR, GEBRUIKERNR) VALUES (:P, :S, 1, 0, %2); "
                     "INSERT INTO STATE (STATEID, PROCESNR, EDGENR, ENTITY) VALUES (GEN_ID(GEN_STATEID, 1), :P, %3, :S); "
                     "I = I + 1; END END")
          .arg(count)
          .arg(gebruiker)
          .arg(edge));
  QList<int> ids;
  for (int i = 0; i < count; ++i) ids.append(first + i);
  return ids;
}

}  // namespace

TEST_F(ListsFixtureTest, LongListsStayShortAndLeaveTheCallersWorkAlone) {
  // These are committed before the pending subject is added, so that the rollback further on takes
  // away that one subject only.
  const QList<int> many = AddSubjects(4000, kUser, E1);
  ZavDatabase->CommitRetaining();

  // The builders never commit the caller's pending work (another connection
  // does not see it), and their statements stay short however long the list.
  AddSubject(QStringLiteral("pending"));
  const QString list991 = FData->ActivateSubjectLijst(false);
  const QString list993 = FData->ActivateLopendeZakenLijst();
  // Spelled out, 4,000 ids would take at least 8,000 characters with their commas, so this bound
  // fails as soon as a list writes them in its text.
  for (const QString& sql : {list991, list993}) EXPECT_LT(sql.size(), 2000);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from subject where naam = 'pending'")), 0);
  ZavDatabase->RollbackRetaining();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from subject where naam = 'pending'")), 0);
  // Run after the rollback: the statement may not lean on anything that existed only in the
  // caller's transaction.
  EXPECT_EQ(SortedIds(list991), Sorted(many + QList<int>{S5, S8}));
  // The running cases take the department's 4,000 processes the same way.
  EXPECT_EQ(SortedIds(list993), Sorted(many + QList<int>{S1, S6}));

  // Built again, a list shows its new content.
  Exec(QStringLiteral("update proces set gebruikernr = %1 where subjectnr between %2 and %3")
           .arg(kOther)
           .arg(many.first())
           .arg(many.first() + 999));
  // The update gave the first 1,000 of the 4,000 subjects to Els, so 3,000 remain for the user in
  // both lists.
  const QList<int> rest = many.mid(1000);
  EXPECT_EQ(SortedIds(FData->ActivateSubjectLijst(false)), Sorted(rest + QList<int>{S5, S8}));
  EXPECT_EQ(SortedIds(FData->ActivateLopendeZakenLijst()), Sorted(rest + QList<int>{S1, S6}));
}

TEST_F(ListsFixtureTest, FrontOfficeIdsSurviveTheCallersRollbackAndStaySeparatePerList) {
  // More than a statement may hold: the ids go through the temporary table,
  // stored apart from the caller's transaction.
  const QList<int> many = AddSubjects(1500, kService, E1);
  ZavDatabase->CommitRetaining();
  AddSubject(QStringLiteral("pending"));
  const QString list994 = FData->ActivateExterneBron();
  EXPECT_LT(list994.size(), 2000);
  EXPECT_TRUE(list994.contains(QStringLiteral("tmp_idlijst")));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from subject where naam = 'pending'")), 0);
  ZavDatabase->RollbackRetaining();
  EXPECT_EQ(SortedIds(list994), Sorted(many + QList<int>{S9, S10}));
  ZavDatabase->Refresh();
  // The same statement is run a second time after Refresh, so the stored ids have to outlast that
  // as well as the rollback.
  EXPECT_EQ(SortedIds(list994), Sorted(many + QList<int>{S9, S10}));
}

TEST_F(ListsFixtureTest, FrontOfficeListOfManySubjects) {
  // Unlike in the test above nothing is committed here: the list must also find subjects that
  // exist only in the caller's open transaction.
  const QList<int> many = AddSubjects(1500, kService, E1);
  EXPECT_EQ(SortedIds(FData->ActivateExterneBron()), Sorted(many + QList<int>{S9, S10}));
}
