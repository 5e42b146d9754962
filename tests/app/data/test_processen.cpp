// Processes, states and workflow: look-ups with their fall-backs, lists,
// edges and workflows, deadlines and notices, the flag history and deletion.
#include "DataTestFixture.h"

#include "QvIntlist.h"
#include "qvdblib.h"
#include "uSchrijfPoort.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

namespace {

// A small process model: workflow "dh1.mdlwf" with start edge 1 (step 10
// follows it) and edge 2 from step 10 to step 11.
void AddModel(const QString& copyproc = QStringLiteral("NULL")) {
  // The ids are fixed, so a test that calls this helper again first empties edge and step, as the
  // copyproc loop below does.
  apptest::Exec(QStringLiteral("insert into step (stepid, code, workflow) values (10, 's10', 'dh1.mdlwf')"));
  apptest::Exec(QStringLiteral("insert into step (stepid, code, workflow) values (11, 's11', 'dh1.mdlwf')"));
  // copyproc is put into the SQL without quotes, so "NULL" becomes a real NULL and "1" a number.
  // The NULL in startstepnr is what makes edge 1 the start edge.
  apptest::Exec(QStringLiteral("insert into edge (edgeid, code, startstepnr, endstepnr, copyproc, dlmessage) "
                                       "values (1, 'edge_dh1_0', NULL, 10, %1, 'Start')")
                            .arg(copyproc));
  // This edge gets no copyproc at all, so a test that varies the argument varies edge 1 only.
  apptest::Exec(QStringLiteral("insert into edge (edgeid, code, startstepnr, endstepnr, dlmessage) "
                                       "values (2, 'edge_dh1_1', 10, 11, 'Wacht op advies')"));
}

}  // namespace

// The last argument decides between falling back to another process and answering -1 when the
// exact group is absent.
TEST_F(DataTest, GetProcesIDFallsBackToAnyGroupUnlessItMustExist) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  // The third argument is the group. With group 2 as the only process, every search for group 0
  // below has to miss first.
  const int groep2 = AddProces(subject, 1, 2);
  EXPECT_EQ(FParent->GetProcesID(subject, 1, 0, false), groep2);
  EXPECT_EQ(FParent->GetProcesID(subject, 1, 0, true), -1);
  // No process of the product type: any process of the subject.
  EXPECT_EQ(FParent->GetProcesID(subject, 3, 0, false), groep2);
  // A subject without processes leaves nothing to fall back on, so the result is -1 even though
  // the fall-back is allowed.
  EXPECT_EQ(FParent->GetProcesID(AddSubject(QStringLiteral("Leeg")), 1, 0, false), -1);
}

// Two processes of the same type, both in group 0, make the look-up ambiguous. Whether it then
// picks one or raises depends on copyproc, and only the value 1 permits a choice: 0 and NULL both
// raise.
TEST_F(DataTest, GetProcesIDWithSeveralBaseProcessesNeedsCopyproc) {
  struct Case {
    const char* copyproc;
    bool raises;
  };
  for (const Case& c : {Case{"1", false}, Case{"0", true}, Case{"NULL", true}}) {
    SCOPED_TRACE(c.copyproc);
    // Each round adds the model under the same ids, so the rows of the round before have to go
    // first.
    Exec(QStringLiteral("delete from edge"));
    Exec(QStringLiteral("delete from step"));
    AddModel(QString::fromLatin1(c.copyproc));
    // A new subject per round keeps the processes of earlier rounds out of the count. The
    // apostrophe in its name must come through unchanged in the error message.
    const int subject = AddSubject(QStringLiteral("Cafe 't Hoekje"));
    const int first = AddProces(subject, 1);
    const int second = AddProces(subject, 1);
    // The state puts the second process on edge 2, while the tested copyproc stands on edge 1, the
    // start edge of that workflow. State rows are not cleared between rounds, so the process id
    // doubles as a stateid that does not repeat.
    Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity) values (%1, %2, 2, %3)")
             .arg(second)
             .arg(second)
             .arg(subject));
    if (c.raises) {
      // EXPECT_THROW would not show the message, so the exception is caught by hand. ADD_FAILURE
      // reports a call that did not raise and lets the loop go on with the next case.
      try {
        FParent->GetProcesID(subject, 1, 0, false);
        ADD_FAILURE() << "no error";
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Meerdere processen gevonden voor Drank en Horeca bij subject Cafe 't Hoekje, "
                                              "terwijl copyproc <> 1."));
      }
    } else {
      // The process made first is chosen, although the state hangs on the second one.
      EXPECT_EQ(FParent->GetProcesID(subject, 1, 0, false), first);
    }
  }
}

TEST_F(DataTest, ProcessLookUps) {
  AddUser(5, QStringLiteral("Jan"), QStringLiteral("jan"));
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int base = AddProces(subject, 3);
  const int other = AddProces(subject, 3, 2);
  const int horeca = AddProces(subject, 1);
  Exec(QStringLiteral("update proces set gebruikernr = 5 where procesid = %1").arg(base));

  // The base process is the one in group 0 with the same subject and product type, here found from
  // a process in group 2.
  EXPECT_EQ(FParent->GetBaseProcesID(other), base);
  EXPECT_THROW(FParent->GetBaseProcesID(9999), Exception);
  // Moving the base process to group 1 leaves the type without a group 0. That gives -1, whereas
  // an unknown process id raises.
  Exec(QStringLiteral("update proces set groepnr = 1 where procesid = %1").arg(base));
  EXPECT_EQ(FParent->GetBaseProcesID(other), -1);
  // The base process goes back to group 0 so that the look-ups below start from the ordinary
  // situation again.
  Exec(QStringLiteral("update proces set groepnr = 0 where procesid = %1").arg(base));

  EXPECT_EQ(FParent->GetAnyProcesID(subject), horeca);  // lowest product type first
  EXPECT_EQ(FParent->GetAnyProcesID(9999), -1);

  int proces = 0;
  EXPECT_TRUE(FParent->SubjectHeeftProces(subject, 3, proces));
  // Two processes of type 3 qualify and the test leaves open which one is reported.
  EXPECT_TRUE(proces == base || proces == other);
  EXPECT_FALSE(FParent->SubjectHeeftProces(subject, 22, proces));
  // A miss also overwrites the output argument with -1, so the id from the successful call above
  // does not linger in it.
  EXPECT_EQ(proces, -1);

  EXPECT_EQ(FParent->GetProduktTypeNrFromProcesID(other), 3);
  // Unlike most look-ups here, this one has no fall-back value for an unknown process: it raises,
  // and the text is part of what is tested.
  try {
    FParent->GetProduktTypeNrFromProcesID(9999);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot find (one single) proces..."));
  }

  EXPECT_EQ(FParent->GetGebruikerID(base), 5);
  EXPECT_EQ(FParent->GetGebruikerID(9999), -1);
  // The handler is found by subject and product type and given by name: user 5, set on the base
  // process above, comes back as "Jan".
  EXPECT_EQ(FParent->GetBehandelendAmbtenaar(subject, 3), QStringLiteral("Jan"));
}

TEST_F(DataTest, ProcessListsAndDescriptions) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  // This process gets no case and no description, which is why it is absent from the lists with
  // descriptions further down.
  const int p1 = AddProces(subject, 1);
  const int p2 = AddProces(subject, 1, 1);
  const int p3 = AddProces(subject, 1, 2);
  const int z2 = AddZaak(subject, 1, p2, QStringLiteral("2024-002"));
  const int z3 = AddZaak(subject, 1, p3, QStringLiteral("2024-003"));
  // AddZaak is given the process, but the link from process to case is a separate column, so the
  // test fills zaaknr itself.
  Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(z2).arg(p2));
  Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(z3).arg(p3));
  Exec(QStringLiteral("update zaak set userdescription = 'Uitbreiding' where zaakid = %1").arg(z2));

  // The description: the case's own text, else the step text of a started
  // process, else (when asked) the registration number.
  EXPECT_EQ(FParent->GetProcesBeschrijving(p2, false), QStringLiteral("Uitbreiding"));
  // The case of p3 has a number but no text of its own. Without the flag that number is not used
  // as a substitute and the result is empty.
  EXPECT_EQ(FParent->GetProcesBeschrijving(p3, false), QString());
  EXPECT_EQ(FParent->GetProcesBeschrijving(p3, true), QStringLiteral("2024-003"));
  // The step text alone changes nothing, because without an aanvraagdatum the process does not
  // count as started. The number therefore still wins.
  Exec(QStringLiteral("update proces set stapbeschrijving = 'Advies' where procesid = %1").arg(p3));
  EXPECT_EQ(FParent->GetProcesBeschrijving(p3, true), QStringLiteral("2024-003"));
  // With the date filled in the process counts as started, and the step text now goes before the
  // registration number.
  Exec(QStringLiteral("update proces set aanvraagdatum = current_timestamp where procesid = %1").arg(p3));
  EXPECT_EQ(FParent->GetProcesBeschrijving(p3, true), QStringLiteral("Advies"));

  TIntegerList ids;
  // The 42 shows that the overload with a product type appends to the list it is given.
  ids.Add(42);
  FParent->GetProcesses(subject, 1, ids);
  EXPECT_EQ(QList<int>(ids.begin(), ids.end()), (QList<int>{42, p1, p2, p3}));
  // The overload without a product type empties the list first. Had it appended, the four ids
  // already present would have made seven.
  FParent->GetProcesses(subject, ids);
  EXPECT_EQ(ids.Count(), 3);

  TStringObjectList list;
  FParent->GetProcessesWithDescriptions(subject, 1, list, true);
  // Three processes of the type give two entries, as p1 has nothing to describe it.
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Strings(0), QStringLiteral("Uitbreiding"));
  EXPECT_EQ(list.ObjectInt(0), p2);

  // The list still holds the two entries of the call before, so a count of 2 also shows that they
  // were replaced.
  FParent->GetProcesListForSubject(list, subject);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Strings(0), QStringLiteral("Drank en Horeca (Uitbreiding)"));
  // The attached pair holds the process id and then the product type, so that a caller can get
  // back from the text to the process.
  EXPECT_EQ(list.Objects(0).value<TKeyValue>(), TKeyValue(p2, 1));
  EXPECT_EQ(list.Strings(1), QStringLiteral("Drank en Horeca (Advies)"));
  EXPECT_EQ(list.Objects(1).value<TKeyValue>(), TKeyValue(p3, 1));
}

TEST_F(DataTest, ProcessListOfASingleProcessAndRunningOnly) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int p1 = AddProces(subject, 3);
  TStringObjectList list;
  FParent->GetProcessesWithDescriptions(subject, 3, list, true);
  // A type with a single process that has no description gives an empty list of descriptions.
  EXPECT_TRUE(list.IsEmpty());
  // The list for the subject must still name that process. It then shows the product type alone,
  // without brackets behind it.
  FParent->GetProcesListForSubject(list, subject);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Strings(0), QStringLiteral("Exploitatie"));
  EXPECT_EQ(list.Objects(0).value<TKeyValue>(), TKeyValue(p1, 3));
}

TEST_F(DataTest, EdgesAndWorkflows) {
  AddModel();
  // The second workflow has a step but no edge with an empty startstepnr, so it has no start edge.
  Exec(QStringLiteral("insert into step (stepid, code, workflow) values (12, 's12', 'los.mdlwf')"));
  // This edge crosses from los.mdlwf to dh1.mdlwf. That makes visible which of its two steps
  // determines the workflow.
  Exec(QStringLiteral("insert into edge (edgeid, code, startstepnr, endstepnr) values (3, 'edge_los_1', 12, 10)"));
  // No process 50 is inserted here: the look-ups by process id need only this state row.
  Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity) values (1, 50, 2, 1)"));

  EXPECT_EQ(FParent->GetStartEdgeID(1), 1);
  // Edge 2 leaves step 10, which belongs to dh1.mdlwf, and the start edge of that workflow is edge
  // 1.
  EXPECT_EQ(FParent->GetStartEdgeID(2), 1);
  // The edge exists but its workflow has no start edge, which gives -1.
  EXPECT_EQ(FParent->GetStartEdgeID(3), -1);
  // An edge that does not exist is handed back as it came, so 99 here does not mean that a start
  // edge was found.
  EXPECT_EQ(FParent->GetStartEdgeID(99), 99);
  EXPECT_EQ(FParent->GetEdgeByProcesID(50), 2);
  // This joins the two look-ups above: process 50 stands on edge 2, and the start edge of edge 2
  // is 1.
  EXPECT_EQ(FParent->GetStartEdgeIDByProcesID(50), 1);
  EXPECT_EQ(FParent->GetWorkflowByEdgeID(1), QStringLiteral("dh1.mdlwf"));  // start edge: its end step
  // An edge with a start step takes the workflow of that step, los.mdlwf, and not that of its end
  // step 10.
  EXPECT_EQ(FParent->GetWorkflowByEdgeID(3), QStringLiteral("los.mdlwf"));

  // The calls differ in method and return type, so each is wrapped in a function without a result
  // and one loop can check all the messages.
  struct Case {
    std::function<void()> call;
    const char* message;
  };
  const Case cases[] = {
      {[&] { FParent->GetEdgeByProcesID(51); }, "Proces met id 51 niet gevonden in state"},
      {[&] { FParent->GetWorkflowByEdgeID(98); }, "Edge met id 98 niet gevonden"},
      {[&] { FParent->GetWorkflowByStepID(97); }, "Step met id 97 niet gevonden"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
    }
  }
}

// The setting is chosen from the edge code, and the number passed with the call must be the one
// the setting was stored under, here 2.
TEST_F(DataTest, GetMaxBehandeltijdReadsTheSettingOfTheProcessType) {
  SetSetting(QStringLiteral("max_behandeltijd_kap_apv"), QStringLiteral("12"), 2);
  SetSetting(QStringLiteral("max_behandeltijd_ex"), QStringLiteral("26"), 2);
  SetSetting(QStringLiteral("max_behandeltijd_incf_bz"), QStringLiteral("3"), 2);
  SetSetting(QStringLiteral("max_behandeltijd_os"), QStringLiteral("4"), 2);
  SetSetting(QStringLiteral("max_behandeltijd_vt"), QStringLiteral("6 "), 2);
  SetSetting(QStringLiteral("max_behandeltijd_a35"), QStringLiteral("5"), 2);
  struct Case {
    const char* edge;
    int weeks;
  };
  // The code decides the setting: edge_apv_kap_1 reads max_behandeltijd_kap_apv and edge_ex1_5a
  // reads max_behandeltijd_ex. Digits can matter as well: edge_bz5_1 gives the 3 of incf_bz while
  // edge_bz1_1 gives 8, and edge_dh15_1 gives the 5 of a35 while edge_dh1_5a gives 8.
  for (const Case& c : {Case{"edge_apv_kap_1", 12}, Case{"edge_ex1_5a", 26}, Case{"edge_dh1_5a", 8},
                        Case{"edge_bz5_1", 3}, Case{"edge_bz1_1", 8}, Case{"edge_os1_1", 4}, Case{"edge_apv_xyz_1", 8},
                        Case{"edge_dh15_1", 5}}) {
    SCOPED_TRACE(c.edge);
    EXPECT_EQ(FParent->GetMaxBehandeltijd(QString::fromLatin1(c.edge), 2), c.weeks);
  }
  // A value that is no whole number, and a missing value, are errors.
  EXPECT_THROW(FParent->GetMaxBehandeltijd(QStringLiteral("edge_vt1_1"), 2), EAssertionFailed);
  // The setting for ex was stored under 2 only, so asking for it under 3 finds no value.
  EXPECT_THROW(FParent->GetMaxBehandeltijd(QStringLiteral("edge_ex1_1"), 3), EAssertionFailed);
  EXPECT_THROW(FParent->GetMaxBehandeltijd(QStringLiteral("edge_zz1_1"), 2), EAssertionFailed);
}

TEST_F(DataTest, UpdateSubjectMeldingTakesTheEarliestDeadlineAndItsNotice) {
  AddModel();
  // Edges 4 and 5 run between the same steps as edge 2 but have their own dlmessage, so the stored
  // notice tells which state was chosen.
  Exec(QStringLiteral("insert into edge (edgeid, code, startstepnr, endstepnr, dlmessage) values (4, 'edge_dh1_2', 10, "
                      "11, 'Controle')"));
  Exec(QStringLiteral("insert into edge (edgeid, code, startstepnr, endstepnr, dlmessage) values (5, 'edge_dh1_3', 10, "
                      "11, 'Besluit')"));
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int p1 = AddProces(subject, 1);
  const int p2 = AddProces(subject, 1, 1);
  const int p3 = AddProces(subject, 1, 2);
  // The end dates are kept apart from the step deadlines: the earlier of 1 September and 1 August
  // becomes dddeadlineend.
  Exec(QStringLiteral("update proces set eindtermijn = '2024-09-01' where procesid = %1").arg(p2));
  Exec(QStringLiteral("update proces set eindtermijn = '2024-08-01' where procesid = %1").arg(p3));
  // The deadline is put into the SQL as it stands, so callers pass either NULL or a date with its
  // own quotes.
  const auto state = [&](int id, int proces, int edge, const QString& deadline) {
    Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity, deadline) values (%1, %2, %3, %4, %5)")
             .arg(id)
             .arg(proces)
             .arg(edge)
             .arg(subject)
             .arg(deadline));
  };
  // A state without a deadline must not be taken for the earliest one.
  state(1, p1, 2, QStringLiteral("NULL"));
  state(2, p2, 4, QStringLiteral("'2024-06-10'"));
  state(3, p3, 5, QStringLiteral("'2024-06-03'"));
  state(4, p3, 1, QStringLiteral("'2024-01-01'"));  // a start edge does not count

  // An empty text asks for the notice to be worked out. Of 10 June and 3 June the latter is
  // earliest, and its edge 5 supplies "Besluit". The start edge's 1 January would have won had it
  // counted.
  FParent->UpdateSubjectMelding(subject, QString());
  EXPECT_EQ(Text(QStringLiteral("select cast(dddeadlinestep as date) from subject where subjectid = %1").arg(subject)),
            QStringLiteral("03-06-2024"));
  EXPECT_EQ(Text(QStringLiteral("select cast(dddeadlineend as date) from subject where subjectid = %1").arg(subject)),
            QStringLiteral("01-08-2024"));
  EXPECT_EQ(Text(QStringLiteral("select melding from subject where subjectid = %1").arg(subject)), QStringLiteral("Besluit"));

  // A text that is given replaces the notice found through the edges, and its apostrophe must
  // survive the update.
  FParent->UpdateSubjectMelding(subject, QStringLiteral("Let op: 's-Hertogenbosch"));
  EXPECT_EQ(Text(QStringLiteral("select melding from subject where subjectid = %1").arg(subject)),
            QStringLiteral("Let op: 's-Hertogenbosch"));

  // Without any deadline: no date, and the notice of the last state read.
  Exec(QStringLiteral("update state set deadline = NULL"));
  Exec(QStringLiteral("update proces set eindtermijn = NULL"));
  // The empty text makes the method work out the notice again, so the one given by hand above is
  // overwritten.
  FParent->UpdateSubjectMelding(subject, QString());
  EXPECT_EQ(Count(QStringLiteral("select count(*) from subject where dddeadlinestep is null and dddeadlineend is null "
                                 "and subjectid = %1")
                      .arg(subject)),
            1);
  EXPECT_EQ(Text(QStringLiteral("select melding from subject where subjectid = %1").arg(subject)), QStringLiteral("Besluit"));
}

// Closing a subject's window stores its summary: a summary that stands as
// it is (no notice stored as NULL, an empty one as '') is not written
// again, so that a user who only looked, a view-only one too, writes
// nothing; one that changed is written.
TEST_F(DataTest, UpdateSubjectMeldingWritesOnlyWhatChanged) {
  AddModel();
  AddUser(5, QStringLiteral("Kijker"), QStringLiteral("kijker"), 2);
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int proces = AddProces(subject, 1);
  ZavDatabase->CommitRetaining();
  FParent->SetGebruikernummer(5);
  // The coalesce makes a stored NULL readable as the text "NULL", which keeps it apart from an
  // empty notice.
  const QString melding = QStringLiteral("select coalesce(melding, 'NULL') from subject where subjectid = %1").arg(subject);
  // User 5 may not write, so the absence of an exception is the proof that no update was
  // attempted.
  EXPECT_NO_THROW(FParent->UpdateSubjectMelding(subject, QString()));
  EXPECT_EQ(Text(melding), QStringLiteral("NULL"));
  // The stored notice now is '' instead of NULL. With no notice to store, both must count as
  // unchanged.
  Exec(QStringLiteral("update subject set melding = '' where subjectid = %1").arg(subject));
  EXPECT_NO_THROW(FParent->UpdateSubjectMelding(subject, QString()));
  // A deadline come since: the summary changes, which only a user who may
  // write stores.
  Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity, deadline) values (1, %1, 2, %2, "
                      "'2024-06-10')")
           .arg(proces)
           .arg(subject));
  ZavDatabase->CommitRetaining();
  // The same call passed twice before. It raises now because dddeadlinestep has to go from NULL to
  // 10 June, which is a real change.
  EXPECT_THROW(FParent->UpdateSubjectMelding(subject, QString()), ESchrijfWeigering);
  // Back to user number 0, for whom the write is accepted. This shows that the refusal came from
  // the user and not from the data.
  FParent->SetGebruikernummer(0);
  FParent->UpdateSubjectMelding(subject, QString());
  EXPECT_EQ(Text(QStringLiteral("select cast(dddeadlinestep as date) from subject where subjectid = %1").arg(subject)),
            QStringLiteral("10-06-2024"));
}

TEST_F(DataTest, SaveActionIntoHistoryCutsCodeAndText) {
  // The text is 400 characters long, of which 300 are kept. It opens with an apostrophe to test
  // the quoting along with the cutting.
  const QString text = QStringLiteral("'") + QString(399, QLatin1Char('x'));
  FParent->SaveActionIntoHistory(7, EncodeDate(2024, 4, 1), text, QStringLiteral("code d'Or en veel te lang"));
  EXPECT_EQ(Text(QStringLiteral("select beschrijving from vlaghistorie where procesnr = 7")), text.left(300));
  // The code passed in has 25 characters and is cut to its first 20, which end just after "te".
  EXPECT_EQ(Text(QStringLiteral("select code from vlaghistorie where procesnr = 7")), QStringLiteral("code d'Or en veel te"));
  EXPECT_EQ(Int(QStringLiteral("select gezet from vlaghistorie where procesnr = 7")), 1);
  EXPECT_EQ(Text(QStringLiteral("select cast(datum as date) from vlaghistorie where procesnr = 7")),
            QStringLiteral("15-03-2024"));
}

namespace {

// Rows that hang on a process.
void AddDependentRows(int proces) {
  // The counter is static so that ids go on rising from 101 over all calls. Each call uses five of
  // them, and a test can call the helper for several processes.
  static int next = 100;
  // The table name also gives the key column, as in SIGNAL with SIGNALID. A table added here must
  // follow that pattern and must be added to ProcessRows too.
  for (const char* table : {"SIGNAL", "VLAGHISTORIE", "STATE", "TERMIJN", "BESCHDN"})
    apptest::Exec(QStringLiteral("insert into %1 (%1ID, PROCESNR) values (%2, %3)")
                              .arg(QString::fromLatin1(table))
                              .arg(++next)
                              .arg(proces));
}

// An untouched process counts 6, its own row plus one in each of the five tables, and a fully
// deleted one 0. Anything in between means that rows were left behind.
int ProcessRows(int proces) {
  int rows = apptest::Count(QStringLiteral("select count(*) from proces where procesid = %1").arg(proces));
  for (const char* table : {"SIGNAL", "VLAGHISTORIE", "STATE", "TERMIJN", "BESCHDN"})
    rows += apptest::Count(
        QStringLiteral("select count(*) from %1 where procesnr = %2").arg(QString::fromLatin1(table)).arg(proces));
  return rows;
}

}  // namespace

TEST_F(DataTest, DeleteProcesOfABaseProcessDeletesEveryProcessOfTheType) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int base = AddProces(subject, 1);
  const int extra = AddProces(subject, 1, 1);
  // A process of another type and one of another subject mark the limits of the deletion: both
  // must keep all their rows.
  const int otherType = AddProces(subject, 3);
  const int otherSubject = AddProces(AddSubject(QStringLiteral("Buren")), 1);
  for (int p : {base, extra, otherType, otherSubject}) AddDependentRows(p);
  const int running = AddZaak(subject, 1, extra, QStringLiteral("R-1"));
  // The date in the last argument makes this a decided case. It belongs to the base process, while
  // the case without a date belongs to the further process.
  const int decided = AddZaak(subject, 1, base, QStringLiteral("B-1"), QStringLiteral("'2023-01-01'"));
  Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(running).arg(extra));
  Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(decided).arg(base));

  FParent->DeleteProces(base, false, false);
  EXPECT_EQ(ProcessRows(base), 0);
  EXPECT_EQ(ProcessRows(extra), 0);
  EXPECT_EQ(ProcessRows(otherType), 6);
  EXPECT_EQ(ProcessRows(otherSubject), 6);
  // Both processes are gone, but of their cases only the undecided one is deleted with them. The
  // decided case stays.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where zaakid = %1").arg(running)), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where zaakid = %1").arg(decided)), 1);
  // Had the deletion committed, the two processes that were kept would show up here and the count
  // would be 2.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from proces")), 0);  // nothing committed
}

TEST_F(DataTest, DeleteProcesWithForceOrOfAFurtherGroupDeletesOnlyThatOne) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int base = AddProces(subject, 1);
  const int extra = AddProces(subject, 1, 1);
  AddDependentRows(base);
  AddDependentRows(extra);
  // A process in group 1 is not a base process, so its deletion leaves the one in group 0 alone.
  FParent->DeleteProces(extra, false, false);
  EXPECT_EQ(ProcessRows(extra), 0);
  EXPECT_EQ(ProcessRows(base), 6);
  FParent->DeleteProces(base, true, true);
  EXPECT_EQ(ProcessRows(base), 0);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from proces")), 0);
  // The subject was inserted in the same transaction, so seeing it as committed proves that this
  // call, with both flags true, did commit.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from subject")), 1);
  // Deleting a process that does not exist is no error.
  EXPECT_NO_THROW(FParent->DeleteProces(9999, false, false));
}
