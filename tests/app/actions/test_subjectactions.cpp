// The actions of the "Subject" menu, the application intake, the merge of
// persons and the insertion of states, with their locks and their units of
// work.
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ActionsFixture.h"
#include "PendingWork.h"
#include "WhileAsked.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "uClock.h"
#include "uMain.h"
#include "uShellServices.h"
#include "uSubjectListView.h"
#include "uVeegDubbelePersonen.h"
#include "uZavDatabase.h"

namespace {

// The default settings string with the tray column shown.
const QString WithTrays = QStringLiteral("636307FN0OI0591201000951051020900902000011000000000000");

// Each test first adds its own rows to the tables SetUp filled, then calls Start, then drives the
// actions of frmMain and reads the outcome back from the database. In Holders a number is the user
// who holds a process of the subject and -1 means free, one entry per process, so subject 100
// gives two entries.
class SubjectActionsTest : public ActionsTest {
 protected:
  // "Cafe De Kroon" (100) with a hospitality process (200) in tray 2 and an
  // exploitation process (201), "Cafe 't Hoekje" (101) with one process
  // (210), and a person "Piet Persoon" (110). The administrator's department
  // holds role 9; the intake model is there.
  void SetUp() override {
    // Must come first: the statements below update gebruiker 1, a row that none of them inserts.
    ActionsTest::SetUp();
    // These three rows form the chain behind "Reset proces": user 1 belongs to instantie 7 and
    // instantie 7 holds role 9. Breaking either link, by deleting the role row or by moving the
    // user to another instantie, takes the right away.
    Exec(QStringLiteral("insert into instantie (instantieid, typeinst) values (7, 2)"));
    Exec(QStringLiteral("insert into wfroleinstantie (wfrolenr, instantienr) values (9, 7)"));
    Exec(QStringLiteral("update gebruiker set instantienr = 7, instelling = '%1' where gebruikerid = 1").arg(WithTrays));
    // Edges 10 and 11 are the start edges for product types 1 and 3, to which a reset returns a
    // process. Edges 20 and 21 belong to the same two types and lie in tray 2; the states begin
    // there.
    AddEdge(10, 1, 0, -1, QStringLiteral("edge_dh1_0"));
    AddEdge(11, 3, 0, -1, QStringLiteral("edge_ex1_0"));
    AddEdge(20, 1, 2, 1, QStringLiteral("dh_controle"));
    AddEdge(21, 3, 2, 1, QStringLiteral("ex_controle"));
    AddEdge(50, 21, 0, -1, QStringLiteral("edge_iaex1_0"));
    // The models name the code their work asks, which the user holds: a
    // model that names none is nobody's to work on.
    Exec(QStringLiteral("insert into step (stepid, code, workflow) values (90, 'intake', 'dh0.mdlwf')"));
    // Reaches only the edges that exist at this point, so it has to follow the AddEdge calls
    // above. Edges that a test adds later are not touched by it.
    Exec(QStringLiteral("update edge set endstepnr = 90 where endstepnr is null"));
    // The matching clause updates a row for this user and code if there is one already, instead of
    // adding a second.
    Exec(QStringLiteral("update or insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (1, "
                        "'dh0.mdlwf', 1) matching (gebruikernr, onderdeelnr)"));
    AddBedrijf(100, QStringLiteral("Cafe De Kroon"));
    AddBedrijf(101, QStringLiteral("Cafe 't Hoekje"));
    AddPersoon(110, QStringLiteral("Piet Persoon"));
    // Runs after the subjects are added, since it copies their own columns. The list shows
    // org_naam, so a test that changes naam afterwards still finds the subject under its old
    // caption until the change is confirmed.
    Exec(QStringLiteral("update subject set org_naam = naam, org_subjectsoort = subjectsoort"));
    AddProces(200, 100, 1);
    AddProces(201, 100, 3);
    // Processes 210 and 220 get no state here. A test that needs one on 210 adds it itself.
    AddProces(210, 101, 1);
    AddProces(220, 110, 1);
    AddState(300, 200, 20, 100, 5);
    AddState(301, 201, 21, 100, 5);
  }

  // Called after a test's preparing statements, so that the program starts on the finished data. A
  // failing ASSERT leaves only this function and not the test that called it.
  void Start() {
    StartProgram();
    ASSERT_FALSE(frmMain->Closing());
  }
  // Returns the single number a query yields, so it also serves to read a flag such as deleted and
  // not just count(*).
  int Count(const QString& sql) { return Int(sql); }
  // Gives the edges of the process in ascending order, one entry per state, so a test can compare
  // whole lists. A process without states gives an empty list. The refresh precedes the query
  // because the program changes the states between two calls.
  QList<int> Edges(int proces) {
    QList<int> edges;
    FDb->Db().Refresh();
    TDataSetPtr q = FDb->Db().OpenQuery(
        QStringLiteral("select edgenr from state where procesnr = %1 order by edgenr").arg(proces));
    for (; !q->Eof(); q->Next()) edges << q->Fields(0).AsInteger();
    return edges;
  }
  // A failure inside the program's statements: inserts into Table for the
  // process raise.
  void FailOnInsert(const QString& table, int proces) {
    // The exception has to exist before the trigger that names it can be created.
    Exec(QStringLiteral("create exception e_kapot 'kapot'"));
    // The trigger looks at new.procesnr, so the table must have that column. Inserts for other
    // processes go through, which lets a test break one subject or one step of a longer action
    // while the rest works. The text 'kapot' is what the tests look for in the raised message.
    Exec(QStringLiteral("create trigger t_kapot for %1 before insert as begin if (new.procesnr = %2) then exception "
                        "e_kapot; end")
             .arg(table)
             .arg(proces));
  }
};

}  // namespace

// The refusal comes when the action runs, not by greying it out: each action is still enabled
// while user 2 holds the subject, and triggering it raises the message.
TEST_F(SubjectActionsTest, SubjectHeldElsewhereIsRefusedWithEachActionsMessageNamingThatUser) {
  Start();
  HeldElsewhere(100);
  const QList<QPair<QAction*, QString>> cases = {
      {frmMain->acAanpassen, "Het horeca is momenteel geopend door een andere gebruiker (Jan D'Hondt)"},
      {frmMain->acVerwijderen, "Het bedrijf is momenteel geopend door een andere gebruiker (Jan D'Hondt)"},
      {frmMain->acVerplaatsNaarPrullenbak, "Subject wordt momenteel gebruikt door een andere gebruiker! (Jan D'Hondt)"},
      {frmMain->acReset, "Aanvraag niet mogelijk, het subject Cafe De Kroon wordt momenteel gebruikt! (Jan D'Hondt)"},
      {frmMain->acStartAanvraag, "Aanvraag niet mogelijk, het subject Cafe De Kroon wordt momenteel gebruikt! (Jan D'Hondt)"},
  };
  // Selects the row and updates the actions anew for each case, so that no case leans on the
  // selection or enabled state the previous one left behind.
  for (const auto& [action, message] : cases) {
    ASSERT_TRUE(SelectRow(QStringLiteral("Cafe De Kroon")));
    frmMain->UpdateActions();
    ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_EQ(RaisedBy(action), message) << action->objectName().toStdString();
    // A refused action must neither take over nor release the other user's lock, so both processes
    // still show holder 2.
    EXPECT_EQ(Holders(100), (QList<int>{2, 2}));
  }
  EXPECT_EQ(Count(QStringLiteral("select count(*) from subject where subjectid = 100 and deleted = 0")), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where subjectnr = 100")), 2);
  EXPECT_EQ(Edges(200), QList<int>{20});
}

TEST_F(SubjectActionsTest, ArchiveLocksAsksRecordsOnTheFirstProcessAndAlwaysReleases) {
  // Only process 210 fails, which belongs to "Cafe 't Hoekje". The archiving of "Cafe De Kroon" in
  // the first half is not affected.
  FailOnInsert(QStringLiteral("vlaghistorie"), 210);
  Start();
  ASSERT_TRUE(SelectRow(QStringLiteral("Cafe De Kroon")));
  // The prepared answer serves one question only. The second trigger below gets the default
  // answer, which lets the action go on.
  FNotes->Answer(mrNo);
  frmMain->acVerplaatsNaarPrullenbak->trigger();
  EXPECT_EQ(FNotes->Texts(),
            QStringList{"Weet u zeker dat u het subject Cafe De Kroon naar het statisch archief wilt verplaatsen?"});
  EXPECT_EQ(Holders(100), (QList<int>{-1, -1}));
  EXPECT_EQ(Count(QStringLiteral("select deleted from subject where subjectid = 100")), 0);

  frmMain->acVerplaatsNaarPrullenbak->trigger();
  EXPECT_EQ(Count(QStringLiteral("select deleted from subject where subjectid = 100")), 1);
  EXPECT_EQ(Text(QStringLiteral("select beschrijving from vlaghistorie where procesnr = 200")),
            QStringLiteral("Naar statisch verplaatst! (Beheerder)"));
  // Subject 100 has processes 200 and 201, yet the move writes its history line on 200 alone.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from vlaghistorie where procesnr <> 200")), 0);
  EXPECT_EQ(Holders(100), (QList<int>{-1, -1}));
  EXPECT_FALSE(Captions().contains(QStringLiteral("Cafe De Kroon")));

  // The history line fails: the subject stays in the lists, also after the
  // next commit, and is released.
  ASSERT_TRUE(SelectRow(QStringLiteral("Cafe 't Hoekje")));
  EXPECT_TRUE(RaisedBy(frmMain->acVerplaatsNaarPrullenbak).contains(QStringLiteral("kapot")));
  // If the failed action had left its change of deleted pending in the program's transaction, this
  // commit would make it permanent and the next check would read 1.
  ZavDatabase->CommitRetaining();
  EXPECT_EQ(Count(QStringLiteral("select deleted from subject where subjectid = 101")), 0);
  EXPECT_EQ(Holders(101), QList<int>{-1});
}

// Process 200 (type 1) goes from edge 20 to 10 and process 201 (type 3) from 21 to 11. Declining
// the question must leave the edges alone and still give back the lock.
TEST_F(SubjectActionsTest, ResetPutsEveryProcessOnItsStartEdgesAsOneUnitAndShowsTheNewState) {
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr) values (400, 100, 200, 1)"));
  // The case and the process point at each other, so the case row comes first and the process is
  // linked to it afterwards.
  Exec(QStringLiteral("update proces set zaaknr = 400 where procesid = 200"));
  Exec(QStringLiteral("insert into signal (signalid, procesnr, code) values (1, 200, 'klaar')"));
  Start();
  // Tray 2 ("Controle") holds the states, not yet due.
  EXPECT_EQ(frmMain->TrayButton(2)->ImageIndex(), 5);
  ASSERT_TRUE(SelectRow(QStringLiteral("Cafe De Kroon")));
  frmMain->UpdateActions();
  ASSERT_TRUE(frmMain->acReset->isEnabled());

  FNotes->Answer(mrNo);
  frmMain->acReset->trigger();
  EXPECT_EQ(FNotes->Texts(), QStringList{"Weet u zeker dat u alle processen van subject 'Cafe De Kroon' wilt resetten?"});
  EXPECT_EQ(Edges(200), QList<int>{20});
  EXPECT_EQ(Holders(100), (QList<int>{-1, -1}));

  frmMain->acReset->trigger();
  EXPECT_EQ(Edges(200), QList<int>{10});
  EXPECT_EQ(Edges(201), QList<int>{11});
  // A finished process keeps its case; the data stays.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where zaakid = 400")), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from signal")), 1);
  EXPECT_EQ(Holders(100), (QList<int>{-1, -1}));
  // The start edges lie outside tray 2, so the reset empties it. The button's image goes from 5 to
  // 3 without the test asking for a refresh.
  EXPECT_EQ(frmMain->TrayButton(2)->ImageIndex(), 3);
}

// "Reset proces" reads the department's role 9 again when "Ja" is pressed:
// taken on another workstation while the question is open, nothing is
// reset; a user moved to a department without the role is refused before
// the question. Given back, the next press of its key or the next opening
// of its menu finds it at once, not a minute later.
TEST_F(SubjectActionsTest, ResetReadsRoleNineWhenConfirmedAndAGivenBackRoleCountsAtTheNextPress) {
  // Department 8 gets no row in wfroleinstantie, so moving the user there takes role 9 from him
  // while department 7 keeps it.
  Exec(QStringLiteral("insert into instantie (instantieid, typeinst) values (8, 2)"));
  Start();
  // The kept settings and role stay younger than a minute throughout.
  TFixedClock clock(QDateTime::currentDateTime());
  // A key press reaches a shortcut only in the active window, so the form is shown, activated and
  // given focus before keyClick is used further down.
  frmMain->show();
  QApplication::setActiveWindow(frmMain);
  frmMain->lstvBak->setFocus();
  ASSERT_TRUE(SelectRow(QStringLiteral("Cafe De Kroon")));
  frmMain->UpdateActions();
  ASSERT_TRUE(frmMain->acReset->isEnabled());
  const QString vraag = QStringLiteral("Weet u zeker dat u alle processen van subject 'Cafe De Kroon' wilt resetten?");
  const QString rol = QStringLiteral("U bent niet bevoegd deze actie uit te voeren (afdeling heeft verkeerde rol).");
  TWhileAsked asked;

  // The deletion runs while the question is open, after the action has passed its first check. The
  // question is then confirmed, and the second check answers with the refusal, hence the two texts
  // in this order.
  asked.During([this] { Exec(QStringLiteral("delete from wfroleinstantie where wfrolenr = 9")); });
  frmMain->acReset->trigger();
  EXPECT_EQ(asked.Texts(), (QStringList{vraag, rol}));
  EXPECT_EQ(Edges(200), QList<int>{20});
  EXPECT_EQ(Holders(100), (QList<int>{-1, -1}));
  EXPECT_FALSE(frmMain->acReset->isEnabled());
  // Given back: its key finds it.
  Exec(QStringLiteral("insert into wfroleinstantie (wfrolenr, instantienr) values (9, 7)"));
  asked.Clear();
  // Declined on purpose: the states must stay on edges 20 and 21 so that the last part of the test
  // can still show a real reset.
  asked.Answer(mrNo);
  // The action is disabled at this moment, and Qt does not fire the shortcut of a disabled action.
  // The question appears only because the key press itself leads to the role being read again.
  QTest::keyClick(frmMain->lstvBak, Qt::Key_R, Qt::AltModifier);
  EXPECT_EQ(asked.Texts(), QStringList{vraag});
  EXPECT_TRUE(frmMain->acReset->isEnabled());

  // Moved to a department without the role.
  Exec(QStringLiteral("update gebruiker set instantienr = 8 where gebruikerid = 1"));
  asked.Clear();
  frmMain->acReset->trigger();
  // Only the refusal, without the question before it: here the role was already missing when the
  // action started.
  EXPECT_EQ(asked.Texts(), QStringList{rol});
  EXPECT_FALSE(frmMain->acReset->isEnabled());
  // Moved back: its menu finds it.
  Exec(QStringLiteral("update gebruiker set instantienr = 7 where gebruikerid = 1"));
  QMenu* menu = frmMain->findChild<QMenu*>(QStringLiteral("mnuSubject"));
  ASSERT_NE(menu, nullptr);
  // Stands in for opening the menu, without a popup that would wait for input.
  emit menu->aboutToShow();
  EXPECT_TRUE(frmMain->acReset->isEnabled());
  asked.Clear();
  frmMain->acReset->trigger();
  EXPECT_EQ(asked.Texts(), QStringList{vraag});
  EXPECT_EQ(Edges(200), QList<int>{10});
  EXPECT_EQ(Edges(201), QList<int>{11});
}

// The trigger hits the inserts for 201 only, so the work on process 200 can already be done when
// the reset breaks off. Both processes must nevertheless end on their old edges, 20 and 21.
TEST_F(SubjectActionsTest, ResetThatFailsOnTheSecondProcessLeavesTheFirstUnchanged) {
  FailOnInsert(QStringLiteral("state"), 201);
  Start();
  ASSERT_TRUE(SelectRow(QStringLiteral("Cafe De Kroon")));
  EXPECT_TRUE(RaisedBy(frmMain->acReset).contains(QStringLiteral("kapot")));
  // Whatever commits next keeps nothing of the reset.
  ZavDatabase->CommitRetaining();
  EXPECT_EQ(Edges(200), QList<int>{20});
  EXPECT_EQ(Edges(201), QList<int>{21});
  EXPECT_EQ(Holders(100), (QList<int>{-1, -1}));
}

// Editing differs from archiving and resetting: the lock stays after the edit window has returned,
// until "Vrijgeven" is used.
TEST_F(SubjectActionsTest, EditKeepsTheLockUntilReleasedAndReleaseOfAFreeSubjectSaysSo) {
  QList<int> bewerkt;
  // Takes the place of the edit window and notes the arguments it gets. For "Cafe De Kroon" these
  // are 100, 100, -1 and 1, where -1 shows that no process is passed.
  ShellServices().EditBedrijf = [&](const TEditBedrijfParams& p, int&) {
    bewerkt << p.SubjectID << p.BedrijfID << p.ProcesID << p.GebruikerID;
    return int(mrOk);
  };
  ShellServices().EditSubPersoon = [&](int subject, int subPersoon, int gebruiker) {
    bewerkt << subject << subPersoon << gebruiker;
    return int(mrOk);
  };
  Start();
  ASSERT_TRUE(SelectRow(QStringLiteral("Cafe De Kroon")));
  frmMain->acAanpassen->trigger();
  ASSERT_TRUE(SelectRow(QStringLiteral("Piet Persoon")));
  frmMain->acAanpassen->trigger();
  // The handlers hold references to the local list bewerkt, while ShellServices outlives this
  // test. They have to be cleared before the list goes out of scope.
  ShellServices().EditBedrijf = nullptr;
  ShellServices().EditSubPersoon = nullptr;
  EXPECT_EQ(bewerkt, (QList<int>{100, 100, -1, 1, 110, 110, 1}));
  EXPECT_EQ(Holders(100), (QList<int>{1, 1}));
  EXPECT_EQ(Holders(110), QList<int>{1});

  // Released with a history line.
  ASSERT_TRUE(SelectRow(QStringLiteral("Cafe De Kroon")));
  FNotes->Clear();
  frmMain->acUnlock->trigger();
  EXPECT_TRUE(FNotes->Texts().value(0).startsWith(QStringLiteral("Weet u zeker dat u subject Cafe De Kroon wilt vrijgeven?")));
  EXPECT_EQ(Holders(100), (QList<int>{-1, -1}));
  // One history line for the whole subject, although two processes were released.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from vlaghistorie where procesnr in (200, 201)")), 1);

  FNotes->Clear();
  frmMain->acUnlock->trigger();
  // The question is asked even for a free subject and the notice follows it. The size is asserted
  // first because the checks below read index 1.
  ASSERT_EQ(FNotes->Texts().size(), 2);
  EXPECT_EQ(FNotes->Texts().at(1), QStringLiteral("Subject is niet gelocked en hoeft dus niet vrijgegeven te worden."));
  EXPECT_EQ(FNotes->Messages.at(1).Type, mtInformation);
}

// A view-only user changes nothing, yet his own work takes its locks and
// lets them go: a subject he opens is held while its window is open. A
// subject another workstation holds is not his to release, whatever the
// setting says: "Vrijgeven" is not offered.
TEST_F(SubjectActionsTest, AViewOnlyUserHoldsWhatHeOpensAndIsNotOfferedAnotherWorkstationsSubject) {
  Exec(QStringLiteral("update gebruiker set gebruikertype = 2 where gebruikerid = 1"));
  SetSetting(QStringLiteral("alleen_vrijgeven_adm"), QStringLiteral("nee"));
  Start();
  ASSERT_TRUE(SelectRow(QStringLiteral("Cafe De Kroon")));
  frmMain->acBedrijfOpen->trigger();
  // Opening and closing the window finish in pending work, so the test lets that run before it
  // looks at the forms or the locks.
  apptest::LetPendingWorkRun();
  ASSERT_EQ(frmMain->SubjectFormCount(), 1);
  EXPECT_EQ(Holders(100), (QList<int>{1, 1}));
  frmMain->SubjectForm(0)->Widget()->close();
  apptest::LetPendingWorkRun();
  EXPECT_EQ(Holders(100), (QList<int>{-1, -1}));

  HeldElsewhere(101);
  ASSERT_TRUE(SelectRow(QStringLiteral("Cafe 't Hoekje")));
  QMenu* menu = frmMain->findChild<QMenu*>(QStringLiteral("mnuSubject"));
  ASSERT_NE(menu, nullptr);
  // Opening the menu brings the enabled state of "Vrijgeven" up to date for the newly selected
  // subject.
  emit menu->aboutToShow();
  EXPECT_FALSE(frmMain->acUnlock->isEnabled());
  EXPECT_EQ(Holders(101), QList<int>{2});
}

TEST_F(SubjectActionsTest, DeleteAsksBeforeItLocksAndRemovesSubjectAndProcesses) {
  Start();
  HeldElsewhere(101);
  ASSERT_TRUE(SelectRow(QStringLiteral("Cafe 't Hoekje")));
  FNotes->Answer(mrNo);
  // An empty string means nothing was raised. Subject 101 is held by user 2, so an attempt to lock
  // it before the question would have ended in the refusal message.
  EXPECT_EQ(RaisedBy(frmMain->acVerwijderen), QString());
  EXPECT_EQ(FNotes->Texts(), QStringList{"Weet u zeker dat u het horeca 'Cafe 't Hoekje' wilt verwijderen?"});

  ASSERT_TRUE(SelectRow(QStringLiteral("Cafe De Kroon")));
  frmMain->acVerwijderen->trigger();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from subject where subjectid = 100")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from bedrijf where subjectnr = 100")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where subjectnr = 100")), 0);
  EXPECT_FALSE(Captions().contains(QStringLiteral("Cafe De Kroon")));

  // A person is stored in subpersoon instead of bedrijf, so the removal is checked for this kind
  // of subject as well.
  ASSERT_TRUE(SelectRow(QStringLiteral("Piet Persoon")));
  frmMain->acVerwijderen->trigger();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from subpersoon where subjectnr = 110")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where subjectnr = 110")), 0);
}

TEST_F(SubjectActionsTest, ApplicationIntakeLocksTheChosenSubjectAndReleasesItAfterwards) {
  QList<QPair<int, QList<int>>> gestart;
  // Reads the holders during the call, the only moment at which the lock can be seen, since it is
  // released once the intake returns. Without a chosen subject the intake gets -1, for which there
  // are no holders to read.
  ShellServices().StartAanvraag = [&](int subject) {
    gestart.append({subject, subject > 0 ? Holders(subject) : QList<int>{}});
    return int(mrOk);
  };
  Start();
  ASSERT_TRUE(frmMain->acStartAanvraag->isEnabled());
  ASSERT_TRUE(SelectRow(QStringLiteral("Cafe De Kroon")));
  // The intake is started once through the menu item with a subject chosen and once through the
  // action without one. This gives 100 with holders {1, 1}, then -1 with an empty list.
  frmMain->mnuStartAanvraag->trigger();
  frmMain->lstvBak->ClearSelection();
  frmMain->acStartAanvraag->trigger();
  ShellServices().StartAanvraag = nullptr;
  EXPECT_EQ(gestart, (QList<QPair<int, QList<int>>>{{100, {1, 1}}, {-1, {}}}));
  EXPECT_EQ(Holders(100), (QList<int>{-1, -1}));
}

TEST_F(SubjectActionsTest, ApplicationInformationIsConfirmedOrWithdrawnAfterTheQuestion) {
  // Changes naam only; org_naam keeps "Cafe De Kroon" from SetUp. That is why the row is still
  // selected by its old name below, and why confirming has something to copy.
  Exec(QStringLiteral("update subject set isinaanvraag = 1, naam = 'Cafe De Nieuwe Kroon' where subjectid = 100"));
  Start();
  ASSERT_TRUE(SelectRow(QStringLiteral("Cafe De Kroon")));
  frmMain->UpdateActions();
  ASSERT_TRUE(frmMain->acAanvraagInformatieBevestigen->isEnabled());
  FNotes->Answer(mrNo);
  frmMain->acAanvraagInformatieBevestigen->trigger();
  EXPECT_EQ(FNotes->Texts(), QStringList{"Weet u zeker dat u de aanvraaginformatie wilt bevestigen?"});
  EXPECT_EQ(Count(QStringLiteral("select isinaanvraag from subject where subjectid = 100")), 1);

  frmMain->acAanvraagInformatieBevestigen->trigger();
  EXPECT_EQ(Count(QStringLiteral("select isinaanvraag from subject where subjectid = 100")), 0);
  EXPECT_EQ(Text(QStringLiteral("select org_naam from subject where subjectid = 100")),
            QStringLiteral("Cafe De Nieuwe Kroon"));
  // The list shows the confirmed name.
  EXPECT_TRUE(Captions().contains(QStringLiteral("Cafe De Nieuwe Kroon")));
}

TEST_F(SubjectActionsTest, MergingPersonsNeedsANumberThatOccursMoreThanOnce) {
  // The number 123456782 occurs once and must be refused, while 111222333 occurs twice and opens
  // the clean-up screen.
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, sofinummer) values (1, 'Jansen', '123456782')"));
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, sofinummer) values (2, 'Jansen', '111222333')"));
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, sofinummer) values (3, 'Janssen', '111222333')"));
  QStringList opgeruimd;
  // Replaces the clean-up screen and keeps the number handed to it, so an empty list proves that
  // the screen was not opened.
  ShellServices().Screens[TShellScreen::VeegDubbelePersonen] = [&](const TShellScreenParams& p) {
    opgeruimd << p.Text;
    return int(mrOk);
  };
  Start();
  FNotes->AnswerText(QStringLiteral("123456782"));
  frmMain->acPersonenSamenvoegen->trigger();
  ASSERT_EQ(FNotes->Prompts.size(), 1);
  EXPECT_EQ(FNotes->Prompts[0].Caption, QStringLiteral("Personen samenvoegen"));
  EXPECT_EQ(FNotes->Prompts[0].Prompt, QStringLiteral("Geef een BSN dat meer dan 1 keer voorkomt in de database"));
  EXPECT_EQ(FNotes->Texts(), QStringList{"Dit BSN komt niet meer dan 1 keer voor in de database."});
  EXPECT_TRUE(opgeruimd.isEmpty());

  // Cancelled or empty: nothing at all.
  FNotes->Clear();
  FNotes->CancelText();
  frmMain->acPersonenSamenvoegen->trigger();
  FNotes->AnswerText(QString());
  frmMain->acPersonenSamenvoegen->trigger();
  EXPECT_TRUE(FNotes->Messages.isEmpty());

  FNotes->AnswerText(QStringLiteral("111222333"));
  frmMain->acPersonenSamenvoegen->trigger();
  // Removes the handler, which refers to the local list opgeruimd, before that list is gone.
  ShellServices().Screens.clear();
  EXPECT_EQ(opgeruimd, QStringList{QStringLiteral("111222333")});
  EXPECT_TRUE(FNotes->Messages.isEmpty());
}

TEST_F(SubjectActionsTest, MergingPersonsThroughTheChoiceOfTheRightPersonIsCommitted) {
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, sofinummer) values (1, 'Jansen', '111222333')"));
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, sofinummer) values (2, 'Janssen', '111222333')"));
  Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (2, 100, 1, 3)"));
  Start();
  FNotes->AnswerText(QStringLiteral("111222333"));
  int getoond = 0;
  // Queued before the action is triggered, because the trigger does not return while the modal
  // dialog is open. The dialog's own event loop then runs this function, which chooses the first
  // person and confirms.
  QTimer::singleShot(0, [&getoond] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (auto* veeg = qobject_cast<TfrmVeegDubbelePersonen*>(dialog)) {
      getoond = veeg->lvPersonen->count();
      veeg->lvPersonen->setCurrentRow(0);
      veeg->cmdOK->click();
    } else if (dialog) {
      // Closes any other dialog that came up instead, so the test fails on getoond being 0 and
      // does not hang.
      dialog->done(2);
    }
  });
  frmMain->acPersonenSamenvoegen->trigger();
  EXPECT_EQ(getoond, 2);
  // Seen from the test's own connection: committed.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from persoon where sofinummer = '111222333'")), 1);
  // The row of person 2 must survive the merge. Which of the two persons is listed first is left
  // open, so either number is accepted.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from rolpersoon where persoonnr in (1, 2)")), 1);
}

TEST_F(SubjectActionsTest, InsertStatePutsTheProcessOfTheLastCodesProductTypeOnTheTypedEdges) {
  // Edges 30 and 31 have different product types, which makes the last code count. Edges 33 and 34
  // share one code across both types and so produce the message about several rows. The quote in
  // the code of edge 32 checks that typed text reaches the query intact.
  AddEdge(30, 1, 0, 1, QStringLiteral("a1"));
  AddEdge(31, 3, 0, 1, QStringLiteral("b3"));
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (32, 1, 1, 'o''k')"));
  AddEdge(33, 1, 0, 1, QStringLiteral("dubbel"));
  AddEdge(34, 3, 0, 1, QStringLiteral("dubbel"));
  // A state on a start edge stays.
  AddState(302, 201, 11, 100, 5);
  // Gives process 210 a state, so that the last case can show it is left alone.
  AddState(303, 210, 20, 101, 5);
  Start();
  // Needed for the action to be visible; the update on the next line applies it.
  modData->SetDebugMode(true);
  frmMain->UpdateActions();
  ASSERT_TRUE(frmMain->acInsertState->isVisible());

  frmMain->lstvBak->ClearSelection();
  frmMain->acInsertState->trigger();
  EXPECT_EQ(FNotes->Texts(), QStringList{"Selecteer eerst een subject in het overzicht"});
  EXPECT_TRUE(FNotes->Prompts.isEmpty());

  struct TCase {
    QString Subject;
    QString Codes;
    QString Melding;
    int Proces;
    QList<int> Edges;
  };
  // The cases build on each other, so their order matters. In " a1 & b3 " the spaces are dropped,
  // a1 gives type 1 and b3 type 3. Type 3 wins: process 201 loses edge 21, keeps start edge 11 and
  // gains 30 and 31. Next, o'k moves process 200 from 20 to 32, and the two failing inputs after
  // it must leave it there, even though a1 in the first of them does exist.
  const QList<TCase> cases = {
      // The last code found decides the product type: the exploitation
      // process gets both edges.
      {"Cafe De Kroon", " a1 & b3 ", "De code is ingevoerd.", 201, {11, 30, 31}},
      {"Cafe De Kroon", "o'k", "De code is ingevoerd.", 200, {32}},
      {"Cafe De Kroon", "a1&zomaar", "De code (zomaar) is niet gevonden", 200, {32}},
      {"Cafe De Kroon", "dubbel", "Meerdere tupels gevonden (interne fout)", 200, {32}},
      // No exploitation process: nothing changes and nothing is said.
      {"Cafe 't Hoekje", "b3", "", 210, {20}},
  };
  for (const TCase& c : cases) {
    ASSERT_TRUE(SelectRow(c.Subject));
    FNotes->Clear();
    FNotes->AnswerText(c.Codes);
    frmMain->acInsertState->trigger();
    ASSERT_EQ(FNotes->Prompts.size(), 1);
    EXPECT_EQ(FNotes->Prompts[0].Caption, QStringLiteral("Doe dit niet zonder Halvern"));
    EXPECT_EQ(FNotes->Prompts[0].Prompt, QStringLiteral("De code voor %1:").arg(c.Subject));
    // An empty Melding means that no message at all may appear, not a message with empty text.
    EXPECT_EQ(FNotes->Texts(), c.Melding.isEmpty() ? QStringList() : QStringList{c.Melding}) << c.Codes.toStdString();
    EXPECT_EQ(Edges(c.Proces), c.Edges) << c.Codes.toStdString();
  }
  // The new state also has to carry the subject, 100, and not just the process and the edge.
  EXPECT_EQ(Int(QStringLiteral("select entity from state where edgenr = 32")), 100);
}
