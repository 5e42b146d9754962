// Running a step on the frame: the engine with the step's model, the data
// channel, the stop, follow-up models and the debug aids.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QTemporaryDir>

#include "Elders.h"
#include "TestSupport.h"
#include "StepFrameFixture.h"
#include "dmInterfacesUserInput.h"
#include "dmInterfacesZAV.h"
#include "dmXmlMotorHelper.h"
#include "fmBedrijfStappen.h"
#include "uControlsX.h"
#include "uPapaTekstProd.h"
#include "uSavepointGuard.h"
#include "uPrintDocument.h"
#include "uQvEngine.h"
#include "uZavDatabase.h"

namespace {

class RunningTest : public StepFrameFixture {
 protected:
  // The refusal the next "Volgende" raised, or empty.
  QString Volgende() {
    try {
      Frame().cmdVolgendeClick();
    } catch (const std::exception& e) {
      return ExceptionMessage(e);
    }
    return QString();
  }
};

// The rights of user 3 for step 10 as another workstation takes them away
// and gives them back.
const struct {
  const char* Wat;
  const char* Neem;
  const char* Geef;
  const char* Weigering;
} kStap10Rechten[] = {
    {"the role", "delete from wfroleinstantie where wfrolenr = 1 and instantienr = 5",
     "insert into wfroleinstantie (wfrolenr, instantienr) values (1, 5)",
     "U bent niet bevoegd deze stap uit te voeren (afdeling heeft verkeerde rol)."},
    {"the department", "update gebruiker set instantienr = 6 where gebruikerid = 3",
     "update gebruiker set instantienr = 5 where gebruikerid = 3",
     "U bent niet bevoegd deze stap uit te voeren (afdeling heeft verkeerde rol)."},
    {"the code", "update gebruikerrechten set status = 0 where gebruikernr = 3 and onderdeelnr = 'wf10'",
     "update gebruikerrechten set status = 1 where gebruikernr = 3 and onderdeelnr = 'wf10'",
     "U bent niet bevoegd deze stap uit te voeren (geen toestemming voor dit proces)."},
};

TEST_F(RunningTest, AFirstStepMakesItsCaseAndAStopRemovesIt) {
  SetModel(10, QStringLiteral("vraag"));
  Run(100);
  ASSERT_NE(Frame().Engine(), nullptr);
  EXPECT_EQ(Frame().PageControl->currentWidget(), Frame().tabMotor);
  const int zaak = Frame().FirstStapZaakID();
  ASSERT_GT(zaak, 0);
  // Committed, ending 1344 hours after its start.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where zaakid = %1").arg(zaak)), 1);
  EXPECT_EQ(Text(QStringLiteral("select cast(eindtermijn as date) || ' ' || cast(starttermijn as date) from zaak where "
                                "zaakid = %1")
                     .arg(zaak)),
            QStringLiteral("2024-05-10 2024-03-15"));
  EXPECT_EQ(Frame().ZavCommunicator()->ProcesId, FMain);
  EXPECT_EQ(Frame().ZavCommunicator()->StepCode, QStringLiteral("s10"));
  EXPECT_EQ(Frame().ZavCommunicator()->UserName, QStringLiteral("Jan de Vries"));

  Frame().cmdStopClick();
  EXPECT_EQ(Frame().Engine(), nullptr);
  EXPECT_EQ(Cases(), 0);
  // The main process stays, with its start states.
  EXPECT_EQ(OpenEdges(FMain), (QList<int>{100, 110}));
  EXPECT_EQ(Frame().PageControl->currentWidget(), Frame().tabOverzicht);
}

TEST_F(RunningTest, AStoppedCopyProcessGoesWithItsCase) {
  SetModel(20, QStringLiteral("vraag"));
  Run(110);
  ASSERT_NE(Frame().Engine(), nullptr);
  EXPECT_EQ(Processes(), 2);
  Frame().cmdStopClick();
  EXPECT_EQ(Processes(), 1);
  EXPECT_EQ(Cases(), 0);
}

TEST_F(RunningTest, AFailedStartLeavesNoCaseNorCopyProcess) {
  SetModel(10, QStringLiteral("bestaatniet"));
  SetModel(20, QStringLiteral("bestaatniet"));
  for (int edge : {100, 110}) {
    FNotes->Clear();
    Run(edge);
    EXPECT_EQ(Frame().Engine(), nullptr);
    EXPECT_EQ(FNotes->Texts().value(FNotes->Texts().size() - 1), QStringLiteral("Case seems to be in use")) << edge;
    EXPECT_EQ(Processes(), 1) << edge;
    EXPECT_EQ(Cases(), 0) << edge;
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak")), 0) << edge;
    EXPECT_EQ(Frame().PageControl->currentWidget(), Frame().tabOverzicht);
  }
}

// A case closed as it is made is passed by its process's own removal; its
// removal after that is refused. The copy process of edge 110 and its case
// then go together or stay together: at a stop they stay whole, the process
// with its states as committed; at a failed start, where they are still the
// step's own work, both are taken back and the user hears why.
class CaseRemovalRefusedTest : public StepFrameFixture {
 protected:
  void SetUp() override {
    StepFrameFixture::SetUp();
    Exec(QStringLiteral("create exception e_test 'geweigerd'"));
    ZavDatabase->CommitRetaining();
    Exec(QStringLiteral("create trigger zaak_dicht for zaak before insert as begin new.besluitdd = current_date; end"));
    Exec(QStringLiteral("create trigger zaak_weigert for zaak before delete as begin exception e_test; end"));
    ZavDatabase->CommitRetaining();
  }
  void ExpectCopyWhole() {
    const QString copies =
        QStringLiteral("select procesid from proces where subjectnr = %1 and procesid <> %2").arg(FSubject).arg(FMain);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from (%1)").arg(copies)), 1);
    EXPECT_GT(CommittedInt(QStringLiteral("select count(*) from state where procesnr in (%1)").arg(copies)), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where procesnr in (%1)").arg(copies)), 1);
  }
};

TEST_F(CaseRemovalRefusedTest, AFailedStartRemovesTheCopyProcessAndItsCaseTogetherOrNeither) {
  SetModel(20, QStringLiteral("bestaatniet"));
  Run(110);
  EXPECT_EQ(Frame().Engine(), nullptr);
  EXPECT_EQ(Processes(), 1);
  EXPECT_EQ(Cases(), 0);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from proces where subjectnr = %1").arg(FSubject)), 1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak")), 0);
  EXPECT_EQ(ZavDatabase->SavepointDepth(), 0);
  const QString gezegd = FNotes->Texts().join(QLatin1Char('|'));
  EXPECT_TRUE(gezegd.contains(QStringLiteral("is teruggedraaid: ")) && gezegd.contains(QStringLiteral("geweigerd")))
      << gezegd.toStdString();
}

TEST_F(CaseRemovalRefusedTest, AStopRemovesTheCopyProcessAndItsCaseTogetherOrNeither) {
  SetModel(20, QStringLiteral("vraag"));
  Run(110);
  ASSERT_NE(Frame().Engine(), nullptr);
  EXPECT_ANY_THROW(Frame().cmdStopClick());
  ExpectCopyWhole();
}

TEST_F(RunningTest, AModelWithoutScreenAppliesAtOnceAndGetsItsRegistrationNumber) {
  SetModel(10, QStringLiteral("direct"));
  Run(100);
  EXPECT_EQ(Frame().Engine(), nullptr);
  // "ja" opens the edges for ja and the one without condition; the case
  // of the completed first step stays.
  EXPECT_EQ(OpenEdges(FMain), (QList<int>{101, 104, 110}));
  EXPECT_EQ(Cases(), 1);
  EXPECT_EQ(Frame().FirstStapZaakID(), -1);
  EXPECT_EQ(Frame().Melding(), modData->MaakRegistratienummerUniek(1, FSubject));
  Wait();
  EXPECT_NE(Frame().FindStepLabel(101), nullptr);
  EXPECT_EQ(Frame().FindStepLabel(100), nullptr);
  // The notice is stored when the frame ends.
  Frame().Finalize();
  EXPECT_EQ(Text(QStringLiteral("select melding from subject where subjectid = %1").arg(FSubject)), Frame().Melding());
}

// A step's end is one of the roads that commit (see the roads' table of the
// dossier tests): run while another screen's unit holds a pending change,
// its commits join that unit, so nothing of the screen is stored and the
// screen's cancel undoes the step with it; with no unit open it commits.
TEST_F(RunningTest, AStepsEndInsideAnotherScreensUnitJoinsItAndOutsideCommits) {
  SetModel(10, QStringLiteral("direct"));
  ZavDatabase->CommitRetaining();
  const QString geopend =
      QStringLiteral("select count(*) from state where procesnr = %1 and edgenr = 101 and executed is null").arg(FMain);
  const QString scherm = QStringLiteral("select count(*) from gebied where beschrijving = 'scherm'");
  ASSERT_EQ(CommittedInt(geopend), 0);
  {
    auto eenheid = std::make_unique<TSavepointGuard>(*ZavDatabase);
    Exec(QStringLiteral("update gebied set beschrijving = 'scherm' where gebiedid = 1"));
    Run(100);
    EXPECT_EQ(Frame().Engine(), nullptr);
    EXPECT_TRUE(eenheid->StillOwn());
    EXPECT_EQ(Count(geopend), 1);
    EXPECT_EQ(CommittedInt(geopend), 0);
    EXPECT_EQ(CommittedInt(scherm), 0);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where subjectnr = %1").arg(FSubject)), 0);
    eenheid->Rollback();
    EXPECT_EQ(Count(geopend), 0);
    EXPECT_EQ(Count(scherm), 0);
    EXPECT_EQ(Cases(), 0);
  }
  Wait();
  Run(100);
  EXPECT_EQ(CommittedInt(geopend), 1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where subjectnr = %1").arg(FSubject)), 1);
  EXPECT_EQ(ZavDatabase->SavepointDepth(), 0);
}

// A step's link reads the user's code for the step and the roles of the
// user's department when it is clicked; the list was made when the window
// opened. Withdrawn on another workstation since, the click is refused and
// runs nothing; given back, the next click runs the step. A step struck out
// for the role when the window opened runs at a click once the role is
// back.
TEST_F(RunningTest, AClickOnAStepReadsTheCodeAndTheRoleAgain) {
  SetModel(10, QStringLiteral("vraag"));
  ZavDatabase->CommitRetaining();
  const TElders elders(*FDb);
  const char* const rol = "U bent niet bevoegd deze stap uit te voeren (afdeling heeft verkeerde rol).";
  const struct {
    const char* Wat;
    const char* Neem;
    const char* Geef;
    const char* Weigering;
    bool VoorOpenen;
  } cases[] = {
      {"the role", "delete from wfroleinstantie where wfrolenr = 1 and instantienr = 5",
       "insert into wfroleinstantie (wfrolenr, instantienr) values (1, 5)", rol, false},
      {"the department", "update gebruiker set instantienr = 6 where gebruikerid = 3",
       "update gebruiker set instantienr = 5 where gebruikerid = 3", rol, false},
      {"the code", "update gebruikerrechten set status = 0 where gebruikernr = 3 and onderdeelnr = 'wf10'",
       "update gebruikerrechten set status = 1 where gebruikernr = 3 and onderdeelnr = 'wf10'",
       "U bent niet bevoegd deze stap uit te voeren (geen toestemming voor dit proces).", false},
      {"the role, before the window opened", "delete from wfroleinstantie where wfrolenr = 1 and instantienr = 5",
       "insert into wfroleinstantie (wfrolenr, instantienr) values (1, 5)", rol, true},
  };
  // A press of the left button on the link, as the mouse gives it.
  const auto klik = [this] {
    TLabelExtra* label = Frame().FindStepLabel(100);
    ASSERT_NE(label, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(label, &press);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Wat);
    if (c.VoorOpenen) elders(c.Neem);
    ASSERT_NE(Frame().FindStepLabel(100), nullptr);
    EXPECT_EQ(Frame().FindStepLabel(100)->Info.Clickable(), !c.VoorOpenen);
    if (!c.VoorOpenen) elders(c.Neem);
    FNotes->Clear();
    klik();
    EXPECT_EQ(FNotes->Texts(), QStringList{QString::fromUtf8(c.Weigering)});
    EXPECT_EQ(Frame().Engine(), nullptr);
    EXPECT_EQ(Processes(), 1);
    EXPECT_EQ(Cases(), 0);
    EXPECT_EQ(OpenEdges(FMain), (QList<int>{100, 110}));

    elders(c.Geef);
    FNotes->Clear();
    klik();
    EXPECT_EQ(FNotes->Texts(), QStringList());
    ASSERT_NE(Frame().Engine(), nullptr);
    EXPECT_EQ(Frame().StepID(), 10);
    Frame().cmdStopClick();
    EXPECT_EQ(Cases(), 0);
    FFrame.reset();
  }
}

// A step's result counts only while the user may perform it: the user's
// code for the step and the roles of the department for its edge are read
// again when the last "Volgende" would apply it. Withdrawn on another
// workstation while the interview is open, the step ends as a stop ends it
// (no state moves, the first step's case goes, no follow-up) and says why;
// given back, the step runs to its end.
TEST_F(RunningTest, AStepsResultReadsTheCodeAndTheRoleWhenItIsApplied) {
  SetModel(10, QStringLiteral("vraag"));
  ZavDatabase->CommitRetaining();
  const TElders elders(*FDb);
  for (const auto& c : kStap10Rechten) {
    SCOPED_TRACE(c.Wat);
    Run(100);
    ASSERT_NE(Frame().Engine(), nullptr);
    ASSERT_GT(Frame().FirstStapZaakID(), 0);
    elders(c.Neem);
    EXPECT_EQ(Volgende(), QString::fromUtf8(c.Weigering));
    EXPECT_EQ(Frame().Engine(), nullptr);
    EXPECT_FALSE(Frame().TimerStartMRU->isActive());
    EXPECT_EQ(OpenEdges(FMain), (QList<int>{100, 110}));
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from state where procesnr = %1").arg(FMain)), 2);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak")), 0);
    EXPECT_EQ(Frame().PageControl->currentWidget(), Frame().tabOverzicht);

    elders(c.Geef);
    Run(100);
    ASSERT_NE(Frame().Engine(), nullptr);
    EXPECT_EQ(Volgende(), QString());
    EXPECT_EQ(Frame().Engine(), nullptr);
    EXPECT_EQ(OpenEdges(FMain), (QList<int>{101, 104, 110}));
    EXPECT_EQ(Cases(), 1);
    // Back to the start for the next case.
    Exec(QStringLiteral("delete from state"));
    Exec(QStringLiteral("update proces set zaaknr = null"));
    Exec(QStringLiteral("delete from zaak"));
    AddState(FMain, 100);
    AddState(FMain, 110);
    ZavDatabase->CommitRetaining();
    FFrame.reset();
  }
}

// A step's rows and letters are written only while the user may perform
// it: withdrawn on another workstation while its screen is open, the next
// "Volgende" writes no note, makes no letter and moves no state, also not
// for a later commit; given back, the step writes both and ends.
TEST_F(RunningTest, ARefusedStepMakesNoLetterAndWritesNothing) {
  SetModel(10, QStringLiteral("briefnavraag"));
  ZavDatabase->CommitRetaining();
  const TElders elders(*FDb);
  const QString notities = QStringLiteral("select count(*) from aantekening where subjectnr = %1").arg(FSubject);
  for (const auto& c : kStap10Rechten) {
    SCOPED_TRACE(c.Wat);
    FLetters.Calls.clear();
    Run(100);
    ASSERT_NE(Frame().Engine(), nullptr);
    elders(c.Neem);
    EXPECT_EQ(Volgende(), QString::fromUtf8(c.Weigering));
    EXPECT_EQ(Frame().Engine(), nullptr);
    EXPECT_EQ(Asked(), QStringList());
    EXPECT_EQ(Count(notities), 0);
    ZavDatabase->CommitRetaining();
    EXPECT_EQ(CommittedInt(notities), 0);
    EXPECT_EQ(OpenEdges(FMain), (QList<int>{100, 110}));

    elders(c.Geef);
    Run(100);
    ASSERT_NE(Frame().Engine(), nullptr);
    EXPECT_EQ(Volgende(), QString());
    EXPECT_EQ(Asked(), QStringList{QStringLiteral("goed|")});
    EXPECT_EQ(CommittedInt(notities), 1);
    EXPECT_EQ(OpenEdges(FMain), (QList<int>{101, 104, 110}));
    // Back to the start for the next case.
    for (const char* sql : {"delete from aantekening", "delete from state", "update proces set zaaknr = null",
                            "delete from zaak"})
      Exec(QString::fromUtf8(sql));
    AddState(FMain, 100);
    AddState(FMain, 110);
    ZavDatabase->CommitRetaining();
    FFrame.reset();
  }
}

// A step that starts on its own after another ("vervolg" names "vraag")
// reads the user's code for it and the roles of the user's department when
// it starts, as a click does. Withdrawn on another workstation after the
// list was made, it does not start: a step the list offered says why, one
// it shows struck out stays silent. Given back, the next one starts.
TEST_F(RunningTest, AFollowUpStepReadsTheCodeAndTheRoleWhenItStarts) {
  SetModel(10, QStringLiteral("vervolg"));
  SetModel(14, QStringLiteral("vraag"));
  ZavDatabase->CommitRetaining();
  const TElders anderen(*FDb);
  const struct {
    const char* Wat;
    const char* Neem;
    const char* Geef;
    const char* Weigering;
  } cases[] = {
      {"the department", "update gebruiker set instantienr = 6 where gebruikerid = 3",
       "update gebruiker set instantienr = 5 where gebruikerid = 3",
       "U bent niet bevoegd deze stap uit te voeren (afdeling heeft verkeerde rol)."},
      {"the code", "update gebruikerrechten set status = 0 where gebruikernr = 3 and onderdeelnr = 'wf14'",
       "update gebruikerrechten set status = 1 where gebruikernr = 3 and onderdeelnr = 'wf14'", nullptr},
      {"the edge's role", "delete from edgewfrole where edgenr = 104",
       "insert into edgewfrole (edgenr, wfrolenr) values (104, 1)", nullptr},
  };
  // The first step runs to its end and leaves its follow-up waiting; the
  // other workstation acts before the follow-up's timer fires.
  const auto stap = [&](const char* elders) {
    Exec(QStringLiteral("delete from state"));
    AddState(FMain, 100);
    AddState(FMain, 110);
    ZavDatabase->CommitRetaining();
    Frame().Lijst().ForgetStates(1);
    Frame().CreateListOfPossibleSteps();
    Run(100);
    ASSERT_EQ(Frame().Engine(), nullptr);
    ASSERT_TRUE(Frame().TimerStartMRU->isActive());
    anderen(elders);
    FNotes->Clear();
    QMetaObject::invokeMethod(Frame().TimerStartMRU, "timeout", Qt::DirectConnection);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Wat);
    stap(c.Neem);
    EXPECT_EQ(Frame().Engine(), nullptr);
    EXPECT_EQ(FNotes->Texts(), c.Weigering ? QStringList{QString::fromUtf8(c.Weigering)} : QStringList());

    stap(c.Geef);
    EXPECT_EQ(FNotes->Texts(), QStringList());
    ASSERT_NE(Frame().Engine(), nullptr);
    EXPECT_EQ(Frame().StepID(), 14);
    Frame().cmdStopClick();
  }
}

TEST_F(RunningTest, FollowUpModels) {
  // By name: "vervolg" ends with x (only "Altijd" opens) and names "vraag".
  SetModel(10, QStringLiteral("vervolg"));
  SetModel(14, QStringLiteral("vraag"));
  Run(100);
  EXPECT_EQ(Frame().Engine(), nullptr);
  Wait();
  ASSERT_NE(Frame().Engine(), nullptr);
  EXPECT_EQ(Frame().StepID(), 14);
  Frame().cmdStopClick();

  // By the step after the current one.
  Exec(QStringLiteral("delete from state"));
  AddState(FMain, 100);
  Frame().Lijst().ForgetStates(1);
  Frame().CreateListOfPossibleSteps();
  SetModel(10, QStringLiteral("volgende"));
  for (int step : {11, 12, 13, 15}) SetModel(step, QStringLiteral("vraag"));
  Run(100);
  Wait();
  ASSERT_NE(Frame().Engine(), nullptr);
  EXPECT_EQ(Frame().StepID(), 14);
}

TEST_F(RunningTest, VerderAddsALineToAMemoAndOtherwiseMovesOn) {
  SetModel(10, QStringLiteral("vraag"));
  Frame().show();
  Run(100);
  ASSERT_NE(Frame().Engine(), nullptr);
  auto* memo = Frame().boxMotorScreen->findChild<TMemo*>();
  ASSERT_NE(memo, nullptr);
  memo->setFocus();
  QApplication::processEvents();
  Frame().mnuVerderClick();
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("\n"));
  ASSERT_NE(Frame().Engine(), nullptr);
  Frame().cmdVolgende->setFocus();
  // The step's end (with whatever letters it makes) runs nothing else
  // meanwhile.
  EXPECT_FALSE(testsupport::EventLoopRanWithin([this] { Frame().mnuVerderClick(); }));
  EXPECT_EQ(Frame().Engine(), nullptr);
  EXPECT_EQ(OpenEdges(FMain), (QList<int>{101, 104, 110}));
}

TEST_F(RunningTest, TheDynamicOwnerTakesThePairedTypeOnlyFromTheFrontOffice) {
  SetSetting(QStringLiteral("eigenaar_dynamisch"), QStringLiteral("ja"));
  AddEdge(2200, 22, -1, 10, QStringLiteral("ev0"));
  SetModel(10, QStringLiteral("vraag"));
  Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam) values (8, 'Balie', 'FrontOffice')"));
  Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam) values (9, 'Piet', 'piet')"));
  struct {
    int owner;
    int expected;
  } cases[] = {{8, 3}, {9, 9}};
  for (const auto& c : cases) {
    Exec(QStringLiteral("delete from proces"));
    Exec(QStringLiteral("delete from state"));
    const int evenement = AddProces(FSubject, 22);
    AddState(evenement, 2200);
    const int ontheffing = AddProces(FSubject, 9);
    Exec(QStringLiteral("update proces set gebruikernr = %1").arg(c.owner));
    FFrame.reset();
    Run(2200);
    ASSERT_NE(Frame().Engine(), nullptr);
    EXPECT_EQ(Int(QStringLiteral("select gebruikernr from proces where procesid = %1").arg(evenement)), 3);
    EXPECT_EQ(Int(QStringLiteral("select gebruikernr from proces where procesid = %1").arg(ontheffing)), c.expected);
    Frame().cmdStopClick();
  }
}

TEST_F(RunningTest, DocumentsGoOnAfterAFailedOne) {
  SetModel(10, QStringLiteral("documenten"));
  Run(100);
  EXPECT_EQ(Asked(), (QStringList{QStringLiteral("fout|"), QStringLiteral("goed|goed=groep")}));
  EXPECT_EQ(FNotes->Texts(),
            (QStringList{QStringLiteral("Foutmelding bij documentproductie: sjabloon ontbreekt."),
                         QStringLiteral("Helaas kon het document niet gemaakt worden, het programma gaat desondanks door")}));
  // The step still finished.
  EXPECT_EQ(OpenEdges(FMain), (QList<int>{101, 104, 110}));
}

TEST_F(RunningTest, AFailedWriteLeavesNoneOfItsRowsAndTheEarlierWriteStays) {
  SetModel(10, QStringLiteral("schrijf"));
  const int personen = Count(QStringLiteral("select count(*) from persoon"));
  Run(100);
  ASSERT_NE(Frame().Engine(), nullptr);
  // The reader's refusal reaches the program's handler; the screen stays.
  try {
    Frame().cmdVolgendeClick();
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_TRUE(ExceptionMessage(e).contains(QStringLiteral("geen geldig getal"))) << ExceptionMessage(e).toStdString();
  }
  EXPECT_TRUE(Frame().cmdVolgende->isEnabled());
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon")), personen);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from aantekening where subjectnr = %1").arg(FSubject)), 1);
  // The transaction goes on.
  ZavDatabase->CommitRetaining();
  EXPECT_NE(Frame().Engine(), nullptr);
}

// The user goes back over the step's writes and on again: each write runs
// a second time and replaces what its first run added, for every reader
// that adds rows, so each record is stored once.
TEST_F(RunningTest, AnInterviewWalkedBackAndForthStoresEachRecordOnce) {
  ExpectEachRowOnceWalkedBackAndForth(QStringLiteral("heenweer"),
                                      {QStringLiteral("lodwangsom where bedragperdag = 100"),
                                       QStringLiteral("lobestuursdwang where maatregel = 'Sluiting'"),
                                       QStringLiteral("bestmaatregelostv where controlenr = 990001"),
                                       QStringLiteral("bibobpers where opmerking = 'Gezien'"),
                                       QStringLiteral("handhaving where constatering = 'Terras te groot'"),
                                       QStringLiteral("controle where controleur = 'Jansen'"),
                                       QStringLiteral("overtreding where opmerking = 'Geen vergunning'"),
                                       QStringLiteral("zaak where registratienummer = 'HW/1'"),
                                       QStringLiteral("advies where advies = 'Positief'")});
  EXPECT_EQ(OpenEdges(FMain), (QList<int>{101, 104, 110}));
}

TEST_F(RunningTest, DebugAidsAndReload) {
  SetModel(10, QStringLiteral("vraag"));
  Frame().CheckDebugMode();
  EXPECT_TRUE(Frame().cmdDebug->isHidden());
  EXPECT_TRUE(Frame().cmdReload->isHidden());
  modData->SetDebugMode(true);
  Frame().CheckDebugMode();
  EXPECT_FALSE(Frame().cmdDebug->isHidden());
  EXPECT_FALSE(Frame().cmdReload->isHidden());

  Run(100);
  ASSERT_NE(Frame().Engine(), nullptr);
  EXPECT_EQ(Frame().NodeName(), QStringLiteral(".stap.start"));
  const QString caseFile = Frame().Engine()->CasusFileName();
  Frame().cmdReloadClick();
  EXPECT_TRUE(QFile::exists(caseFile));
  Wait();
  ASSERT_NE(Frame().Engine(), nullptr) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(QFile::exists(caseFile));
  modData->SetDebugMode(false);
}

TEST_F(RunningTest, AReloadOfALockedCaseSaysSoAndLeavesTheStep) {
  SetModel(10, QStringLiteral("slot"));
  modData->SetDebugMode(true);
  Run(100);
  ASSERT_NE(Frame().Engine(), nullptr);
  FNotes->Clear();
  Frame().cmdReloadClick();
  Wait();
  modData->SetDebugMode(false);
  EXPECT_EQ(Frame().Engine(), nullptr);
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Case is locked")});
  EXPECT_EQ(Frame().PageControl->currentWidget(), Frame().tabOverzicht);
}

TEST_F(RunningTest, StepListScreenshots) {
  SetModel(10, QStringLiteral("vraag"));
  Exec(QStringLiteral("update state set deadline = '2024-03-18' where edgenr = 110"));
  const int exp = AddProces(FSubject, 3);
  AddState(exp, 301, Now() - 3);
  Exec(QStringLiteral("update proces set aanvraagdatum = '2024-03-01', eindtermijn = '2024-04-12' where procesid = %1")
           .arg(exp));
  Frame().show();
  Wait();
  const QString dir = QString::fromLocal8Bit(qgetenv("CALVANE_BUILD_DIR"));
  if (dir.isEmpty()) GTEST_SKIP() << "no build folder";
  EXPECT_TRUE(Frame().grab().save(dir + QStringLiteral("/steps-list.png")));
  Run(100);
  Wait();
  EXPECT_TRUE(Frame().grab().save(dir + QStringLiteral("/steps-interview.png")));
  Frame().cmdStopClick();
}

}  // namespace
