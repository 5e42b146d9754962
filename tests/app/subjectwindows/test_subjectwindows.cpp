// The company and person windows opened through the main window: how they
// set up and wire their frames, their captions, the data motor's context,
// the keys, the dossier's height and the close with its lock release.
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "PendingWork.h"
#include "RecordingFrames.h"
#include "ShellTestFixture.h"
#include "TestSupport.h"
#include "dmData.h"
#include "dmDataParent.h"
#include "dmXmlMotorImportExport.h"
#include "dmZAVIniFile.h"
#include "fmBedrijfStappen.h"
#include "fmDigDossier.h"
#include "fmDigDossierP.h"
#include "fmExtraInfoDigDossier.h"
#include "uBedrijf.h"
#include "uEditBedrijf.h"
#include "uMain.h"
#include "uProduktType.h"
#include "uSubPersoon.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"
#include "uZoeken.h"

namespace {

// Fixture with a company that has two processes (100), a company without any (160) and a person
// with one (150). A test calls StartProgram, installs the recording frames if it wants to see the
// calls, and then opens windows through frmMain. The factories leave pointers to the newest frames
// in the fixture, and the frames write into FCalls.
class SubjectWindowTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    AddBedrijf(100, QStringLiteral("Cafe Het Hoekje"));
    Exec(QStringLiteral("update bedrijf set rechtsvormnr = 4 where bedrijfid = 100"));
    // Process 210 goes in before 200, so a window that picks 200 does not simply take the first
    // row inserted.
    AddProces(210, 100, cpExploitatie);
    AddProces(200, 100, cpDrankHoreca);
    AddPersoon(150, QStringLiteral("Pietersen"));
    AddProces(250, 150, cpDrankHoreca);
    AddBedrijf(160, QStringLiteral("Zonder processen"));
    // A start step for the processes, so that the step list has nothing to repair.
    Exec(QStringLiteral("insert into step (stepid, description) values (900, 'Aanvraag')"));
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, endstepnr, code) values (900, 1, 900, 'dh0')"));
    // Only processes 200 and 250 get a state at step 900; 210 has none.
    AddState(901, 200, 900, 100, 0);
    AddState(902, 250, 900, 150, 0);
    // Every user sees every page of both dossiers.
    for (int tag = 0; tag <= 26; ++tag)
      for (const char* prefix : {"bt", "pt"})
        Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) select gebruikerid, "
                            "'%1%2', 1 from gebruiker")
                 .arg(QLatin1String(prefix))
                 .arg(tag));
  }

  // The windows get frames that record into FCalls.
  void UseRecordingFrames() {
    // The frame pointers are overwritten at each opening, so a test that needs the frames of an
    // earlier window must keep its own copy. FAlive is copied here too and has to be set before
    // the window is opened.
    ShellServices().NewBedrijfWindow = [this](QWidget* Owner, const TSubjectWindowParams& Params) {
      FBedrijfDossier = new TRecordingBedrijfDossier(FCalls);
      FStappen = new TRecordingStappen(FCalls);
      FStappen->Alive = FAlive;
      std::unique_ptr<ISubjectWindow> window = std::make_unique<TfrmBedrijf>(Owner, Params, FBedrijfDossier, FStappen);
      return window;
    };
    // Shares FStappen with the company factory: after a company and then a person are opened, it
    // points at the person's step frame.
    ShellServices().NewSubPersoonWindow = [this](QWidget* Owner, const TSubjectWindowParams& Params) {
      FPersoonDossier = new TRecordingPersoonDossier(FCalls);
      FStappen = new TRecordingStappen(FCalls);
      FStappen->Alive = FAlive;
      std::unique_ptr<ISubjectWindow> window = std::make_unique<TfrmSubPersoon>(Owner, Params, FPersoonDossier, FStappen);
      return window;
    };
  }

  // Passing -1 as the process leaves the choice to the program. The cast gives null when no window
  // or one of another kind comes back.
  TfrmBedrijf* OpenBedrijf(int Subject, bool DoNotReset = false, const QString& Melding = QString()) {
    return dynamic_cast<TfrmBedrijf*>(frmMain->OpenBedrijf(Subject, -1, DoNotReset, false, Melding));
  }
  TfrmSubPersoon* OpenPersoon(int Subject) {
    return dynamic_cast<TfrmSubPersoon*>(frmMain->OpenSubPersoon(Subject, -1));
  }

  // Counts the subject's processes that are held by someone; -1 in locked_by marks a free one.
  // Company 100 gives 2 while it is locked, for processes 200 and 210, and 0 once released.
  int LockedProcesses(int Subject) {
    return ZavDatabase->GetInteger(
        QStringLiteral("select count(*) from proces where subjectnr = %1 and locked_by <> -1").arg(Subject), -1);
  }

  // Lets the windows' pending work run.
  static void Wait() { apptest::LetPendingWorkRun(); }

  // Log of all recording frames together; tests clear it before the action they want to look at,
  // as opening a window already fills it.
  QStringList FCalls;
  TRecordingBedrijfDossier* FBedrijfDossier = nullptr;
  TRecordingPersoonDossier* FPersoonDossier = nullptr;
  TRecordingStappen* FStappen = nullptr;
  bool FAlive = true;
};

// Compares the whole log of an opening, so an added, missing or moved call fails here. The dossier
// is completely set up and refreshed before the step frame gets its first id.
TEST_F(SubjectWindowTest, CompanyWindowWiresItsFramesInOrder) {
  StartProgram();
  UseRecordingFrames();
  // With a process that is not alive, the log holds S.UpdateUI(200) both before and after
  // S.CheckProcessAlive.
  FAlive = false;
  TfrmBedrijf* window = OpenBedrijf(100);
  ASSERT_NE(window, nullptr);
  // Process -1 became the subject's first process by product type.
  EXPECT_EQ(window->ProcesID(), 200);
  // The first two entries come before the ids are checked, as the test with the missing id shows.
  // RechtsVormNr=4 is the value SetUp wrote into the company row, and SubPersoonID is -1 because a
  // company has no person id.
  EXPECT_EQ(FCalls, (QStringList{
                        "D.HuidigGebied=1", "S.StartAanvraagEnabled=0",
                        "D.StatischArchief=0", "D.ProcesID=200", "D.BedrijfID=100", "D.SubjectID=100",
                        "D.HuidigGebied=1", "D.Initialize", "D.UpdateUI(100,100)",
                        "S.ProcesID=200", "S.BedrijfID=100", "S.SubPersoonID=-1", "S.SubjectID=100", "S.Initialize",
                        "S.UpdateUI(200)", "S.CheckProcessAlive", "S.UpdateUI(200)", "S.RechtsVormNr=4",
                        "D.CheckDebugMode", "S.CheckDebugMode",
                    }));
  // The step frame's refreshes reach the dossier.
  FCalls.clear();
  // The callbacks are called directly, as the step frame would do. The refresh arrives as the
  // overload without ids, so the dossier keeps the subject it was given earlier.
  FStappen->OnUpdateUI();
  FStappen->OnCheckToonVraagInfo();
  EXPECT_EQ(FCalls, (QStringList{"D.UpdateUI()", "D.CheckToonVraagInfo"}));
  // The resize timer fits the dossier and then the step frame.
  FCalls.clear();
  Wait();
  // Only the step frame shows up, since the recording dossier does not log being resized.
  EXPECT_EQ(FCalls, QStringList{"S.DoResize"});

  // The context of the data motor and of the product types.
  EXPECT_EQ(modXmlMotorImportExport->SubjectID(), 100);
  EXPECT_EQ(modXmlMotorImportExport->ProcesID(), 200);
  EXPECT_EQ(modXmlMotorImportExport->GebruikerID(), modData->Gebruikernummer());
  EXPECT_EQ(modDataParent->CurrentProduktTypeID(), 1);
}

// FAlive is false here as well, so a check that was made after all would show in the log together
// with its second refresh.
TEST_F(SubjectWindowTest, DoNotResetSkipsTheCheckForStuckProcesses) {
  StartProgram();
  UseRecordingFrames();
  FAlive = false;
  OpenBedrijf(160, true);
  // A subject without processes keeps -1.
  EXPECT_TRUE(FCalls.contains(QStringLiteral("D.ProcesID=-1")));
  EXPECT_FALSE(FCalls.contains(QStringLiteral("S.CheckProcessAlive")));
  // One refresh, against the two that the company wiring test expects around its check.
  EXPECT_EQ(FCalls.count(QStringLiteral("S.UpdateUI(-1)")), 1);
}

// Differs from the company in more than the ids: the first refresh of the step frame is for -1 and
// the real process 250 follows only after the check. There is no RechtsVormNr entry, and
// CheckDebugMode goes to the step frame alone because the person dossier's interface has no such
// call.
TEST_F(SubjectWindowTest, PersonWindowWiresItsFramesAndAlwaysChecksItsProcesses) {
  StartProgram();
  UseRecordingFrames();
  FAlive = false;
  TfrmSubPersoon* window = OpenPersoon(150);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Persoon"));
  EXPECT_EQ(FCalls, (QStringList{
                        "D.HuidigGebied=1", "S.StartAanvraagEnabled=0",
                        "D.StatischArchief=0", "D.ProcesID=250", "D.SubPersoonID=150", "D.SubjectID=150",
                        "D.HuidigGebied=1", "D.Initialize", "D.UpdateUI(150,150)",
                        "S.ProcesID=250", "S.BedrijfID=-1", "S.SubPersoonID=150", "S.SubjectID=150", "S.Initialize",
                        "S.UpdateUI(-1)", "S.CheckProcessAlive", "S.UpdateUI(250)", "S.CheckDebugMode",
                    }));
  // Both callbacks stay empty for a person, so a step frame has to test them before calling.
  EXPECT_FALSE(FStappen->OnCheckToonVraagInfo);
  EXPECT_FALSE(FStappen->OnNext);
  EXPECT_EQ(modXmlMotorImportExport->SubjectID(), 150);
  EXPECT_EQ(modXmlMotorImportExport->GebruikerID(), modData->Gebruikernummer());
}

// An empty notice and "OK" in either case leave the caption bare. Any other text is added, after
// three spaces for a company and after one for a person.
TEST_F(SubjectWindowTest, CaptionsShowTheNoticeUnlessItIsOk) {
  StartProgram();
  UseRecordingFrames();
  const struct {
    const char* Melding;
    const char* Bedrijf;
    const char* Persoon;
  } cases[] = {
      {"", "Bedrijf 'Cafe Het Hoekje'", "Persoon"},
      {"OK", "Bedrijf 'Cafe Het Hoekje'", "Persoon"},
      {"ok", "Bedrijf 'Cafe Het Hoekje'", "Persoon"},
      {"Statisch archief", "Bedrijf 'Cafe Het Hoekje'   MELDING : 'Statisch archief'!",
       "Persoon MELDING : 'Statisch archief'!"},
  };
  for (const auto& c : cases) {
    const QString melding = QString::fromUtf8(c.Melding);
    TfrmBedrijf* bedrijf = OpenBedrijf(100, false, melding);
    EXPECT_EQ(bedrijf->windowTitle(), QString::fromUtf8(c.Bedrijf)) << c.Melding;
    // Closing releases company 100, so the next round opens it afresh with its own notice.
    bedrijf->close();
    // The main window opens persons without a notice; the window shows one
    // it is given.
    TSubjectWindowParams params;
    params.SubjectID = 150;
    params.SubPersoonID = 150;
    params.Melding = melding;
    // Built on the stack outside the main window's list, so it is destroyed at the end of each
    // round.
    TfrmSubPersoon persoon(frmMain, params, new TRecordingPersoonDossier(FCalls), new TRecordingStappen(FCalls));
    // Called by hand because this window is never shown; the caption is set in here.
    persoon.FormShow();
    EXPECT_EQ(persoon.windowTitle(), QString::fromUtf8(c.Persoon)) << c.Melding;
  }
}

TEST_F(SubjectWindowTest, DebugModeNamesTheRunningModelInTheCaption) {
  StartProgram();
  UseRecordingFrames();
  TfrmBedrijf* bedrijf = OpenBedrijf(100);
  // Kept now, because opening the person replaces FStappen.
  TRecordingStappen* bedrijfStappen = FStappen;
  TfrmSubPersoon* persoon = OpenPersoon(150);
  bedrijfStappen->Running = QStringLiteral("aanvraag.mdl");
  bedrijfStappen->Node = QStringLiteral("vraag1");
  // FStappen is the person's step frame from here on.
  FStappen->Running = QStringLiteral("persoon.mdl");

  // Outside debug mode the caption keeps the name; a node changes nothing.
  bedrijfStappen->OnStartingAsc();
  EXPECT_EQ(bedrijf->windowTitle(), QStringLiteral("Bedrijf 'Cafe Het Hoekje'"));
  bedrijfStappen->OnNext();
  EXPECT_EQ(bedrijf->windowTitle(), QStringLiteral("Bedrijf 'Cafe Het Hoekje'"));

  // The switch reaches every open window.
  modData->SetDebugMode(true);
  FCalls.clear();
  for (int i = 0; i < frmMain->SubjectFormCount(); ++i) frmMain->SubjectForm(i)->CheckDebugMode();
  // Three entries for two windows: the company passes the call to its dossier and its step frame,
  // the person only to its step frame.
  EXPECT_EQ(FCalls, (QStringList{"D.CheckDebugMode", "S.CheckDebugMode", "S.CheckDebugMode"}));

  bedrijfStappen->OnStartingAsc();
  EXPECT_EQ(bedrijf->windowTitle(), QStringLiteral("Bedrijf 'Cafe Het Hoekje', nu draait : 'aanvraag.mdl'"));
  // The node is glued to the file name without a separator: "aanvraag.mdl" and "vraag1" become
  // "aanvraag.mdlvraag1".
  bedrijfStappen->OnPrevious();
  EXPECT_EQ(bedrijf->windowTitle(), QStringLiteral("Bedrijf 'Cafe Het Hoekje', nu draait : 'aanvraag.mdlvraag1'"));
  FStappen->OnStartingAsc();
  EXPECT_EQ(persoon->windowTitle(), QStringLiteral("Persoon, nu draait : 'persoon.mdl'"));
  modData->SetDebugMode(false);
  // The caption is built anew at each start, so the model name disappears once debug mode is off.
  FStappen->OnStartingAsc();
  EXPECT_EQ(persoon->windowTitle(), QStringLiteral("Persoon"));
}

// The data motor and the product type are shared by all windows, so each window has to put its own
// subject and process back when it becomes active. The test changes the process of the first
// window while the second is the context, then activates them in turn.
TEST_F(SubjectWindowTest, ActivatingAWindowMakesItTheDataMotorsContext) {
  AddBedrijf(170, QStringLiteral("Tweede"));
  AddProces(270, 170, cpDrankHoreca);
  StartProgram();
  UseRecordingFrames();
  TfrmBedrijf* eerste = OpenBedrijf(100);
  TRecordingStappen* eersteStappen = FStappen;
  TfrmBedrijf* tweede = OpenBedrijf(170);
  EXPECT_EQ(modXmlMotorImportExport->SubjectID(), 170);

  // The step frame moves the first window to another process.
  eersteStappen->Proces = 210;
  eersteStappen->ProduktType = cpExploitatie;
  FCalls.clear();
  eersteStappen->OnProcesChanged();
  // Only the dossier is told; the step frame made the change itself and gets no call back.
  EXPECT_EQ(FCalls, (QStringList{"D.ProcesID=210", "D.UpdateUI(100,100)"}));
  EXPECT_EQ(eerste->ProcesID(), 210);
  EXPECT_EQ(eerste->ProduktTypeNr(), cpExploitatie);
  EXPECT_EQ(modDataParent->CurrentProduktTypeID(), cpExploitatie);

  QEvent activate(QEvent::WindowActivate);
  // sendEvent delivers at once, so the test does not depend on a window manager giving focus.
  QCoreApplication::sendEvent(tweede, &activate);
  EXPECT_EQ(modXmlMotorImportExport->SubjectID(), 170);
  EXPECT_EQ(modXmlMotorImportExport->ProcesID(), 270);
  EXPECT_EQ(modDataParent->CurrentProduktTypeID(), 1);
  QCoreApplication::sendEvent(eerste, &activate);
  EXPECT_EQ(modXmlMotorImportExport->SubjectID(), 100);
  // 210 and not 200: the window restores the process it was moved to, not the one it was opened
  // with.
  EXPECT_EQ(modXmlMotorImportExport->ProcesID(), 210);
  EXPECT_EQ(modXmlMotorImportExport->GebruikerID(), modData->Gebruikernummer());
  EXPECT_EQ(modDataParent->CurrentProduktTypeID(), cpExploitatie);
}

// Pins down a difference in closing order. A company gives up its locks before its close handler
// runs, so the handler logs locked=0; a person does so afterwards and logs locked=1. Code in a
// close handler therefore cannot count on the same lock state for both.
TEST_F(SubjectWindowTest, CompanyReleasesBeforeItsCloseHandlerThePersonAfter) {
  StartProgram();
  UseRecordingFrames();
  // The casts below give both branches the common type that the conditional operator needs, as the
  // two window classes do not convert to each other.
  for (const int subject : {100, 150}) {
    ISubjectWindow* window = subject == 100 ? static_cast<ISubjectWindow*>(OpenBedrijf(subject))
                                            : static_cast<ISubjectWindow*>(OpenPersoon(subject));
    ASSERT_GT(LockedProcesses(subject), 0);
    // Takes the place of the handler set earlier, so it has to pass the window on to
    // SubjectFormClose itself for the main window to drop the case from its list.
    window->SetOnClose([this, subject](ISubjectWindow* Sender) {
      FCalls << QStringLiteral("OnClose locked=%1").arg(LockedProcesses(subject) > 0);
      frmMain->SubjectFormClose(Sender);
    });
    FCalls.clear();
    window->Widget()->close();
    const QString expected = subject == 100 ? QStringLiteral("OnClose locked=0") : QStringLiteral("OnClose locked=1");
    EXPECT_EQ(FCalls, (QStringList{"D.Finalize", "S.Finalize", expected})) << subject;
    EXPECT_EQ(LockedProcesses(subject), 0);
    // The window object can still be read after its close; it is only marked dead at this point.
    EXPECT_TRUE(window->OfficiallyDead());
    EXPECT_FALSE(window->Widget()->isVisible());
    // A second close does nothing.
    FCalls.clear();
    window->Widget()->close();
    EXPECT_TRUE(FCalls.isEmpty());
  }
  EXPECT_EQ(frmMain->lstvOpenCases->count(), 0);
}

// The dossier throws in the middle of the close. The step frame must still be finalized, the locks
// released and the case removed from the list, and the error is shown to the user instead of being
// lost.
TEST_F(SubjectWindowTest, FailingFinalizeStillReleasesTheSubjectAndFreesTheWindow) {
  StartProgram();
  UseRecordingFrames();
  TfrmBedrijf* window = OpenBedrijf(100);
  FBedrijfDossier->FailFinalize = true;
  FCalls.clear();
  window->close();
  EXPECT_EQ(FCalls, (QStringList{"D.Finalize", "S.Finalize"}));
  EXPECT_EQ(LockedProcesses(100), 0);
  EXPECT_TRUE(window->OfficiallyDead());
  EXPECT_EQ(frmMain->lstvOpenCases->count(), 0);
  // The failure reaches the user.
  ASSERT_FALSE(FNotes->Messages.isEmpty());
  EXPECT_EQ(FNotes->Messages.last().Text, QStringLiteral("Het dossier kon niet worden afgesloten."));
  EXPECT_EQ(FNotes->Messages.last().Type, mtError);
  // Dead windows stay in the main window's list until this handler runs, so everything read from
  // the window comes before it.
  frmMain->tmrFreeBedrijfFormTimer();
  EXPECT_EQ(frmMain->SubjectFormCount(), 0);
}

// A change request closes the window, edits the company and opens a new window. The first round
// goes through the real dialog and cancels it; the second replaces the dialog with a hook to see
// the parameters and the locks during the edit.
TEST_F(SubjectWindowTest, EditRequestEditsTheCompanyUnderItsLockAndReopensIt) {
  StartProgram();
  UseRecordingFrames();
  TfrmBedrijf* window = OpenBedrijf(100, false, QStringLiteral("Let op"));
  // The company edit dialog opens on the company; cancelled here.
  QString titel;
  // Queued before the request, because the dialog runs its own event loop inside OnChangeRequest.
  // The timer fires in that loop and cancels the dialog, which would otherwise wait for a user.
  QTimer::singleShot(0, frmEditBedrijf, [&titel] {
    titel = frmEditBedrijf->windowTitle();
    frmEditBedrijf->cmdCancelClick();
  });
  FBedrijfDossier->OnChangeRequest();
  EXPECT_TRUE(window->PleaseEditMe());
  EXPECT_TRUE(window->OfficiallyDead());
  EXPECT_EQ(titel, QStringLiteral("Aanpassen gegevens van 'Cafe Het Hoekje'"));
  // The dead window still counts at index 0, so the reopened one is at index 1.
  ASSERT_EQ(frmMain->SubjectFormCount(), 2);
  auto* reopened = dynamic_cast<TfrmBedrijf*>(frmMain->SubjectForm(1));
  ASSERT_NE(reopened, nullptr);
  EXPECT_TRUE(reopened->isVisible());
  // The notice "Let op" is not carried over to the new window.
  EXPECT_EQ(reopened->Melding(), QStringLiteral("OK"));
  EXPECT_EQ(reopened->ProcesID(), 200);
  EXPECT_EQ(reopened->windowTitle(), QStringLiteral("Bedrijf 'Cafe Het Hoekje'"));
  EXPECT_GT(LockedProcesses(100), 0);
  EXPECT_EQ(frmMain->lstvOpenCases->count(), 1);

  // The edit runs with the subject locked, for any process and the user.
  TEditBedrijfParams edited;
  // Starts at -1 so that a hook that never ran cannot be mistaken for an edit without locks.
  int lockedDuringEdit = -1;
  ShellServices().EditBedrijf = [&](const TEditBedrijfParams& Params, int&) {
    edited = Params;
    lockedDuringEdit = LockedProcesses(100);
    return int(mrOk);
  };
  // The factory has moved FBedrijfDossier to the reopened window, so this request comes from the
  // second window and not from the dead one.
  FBedrijfDossier->OnChangeRequest();
  // The hook refers to local variables and must be gone before they are.
  ShellServices().EditBedrijf = nullptr;
  // Processes 200 and 210 are both locked, not just the one the window shows.
  EXPECT_EQ(lockedDuringEdit, 2);
  EXPECT_EQ(edited.SubjectID, 100);
  EXPECT_EQ(edited.BedrijfID, 100);
  EXPECT_EQ(edited.ProcesID, -1);
  EXPECT_EQ(edited.GebruikerID, modData->Gebruikernummer());
  // Two dead windows and the newly opened one; the timer handler below removes the dead ones, from
  // 3 to 1.
  EXPECT_EQ(frmMain->SubjectFormCount(), 3);
  frmMain->tmrFreeBedrijfFormTimer();
  EXPECT_EQ(frmMain->SubjectFormCount(), 1);
}

// A user made view-only after the window showed asks in vain to edit the
// company: refused at the press, the window stays open under its lock and
// no edit runs; the edit's own road refuses him too.
TEST_F(SubjectWindowTest, AViewOnlyUsersEditRequestLeavesTheWindowOpen) {
  StartProgram();
  UseRecordingFrames();
  TfrmBedrijf* window = OpenBedrijf(100);
  const QString type = QStringLiteral("update gebruiker set gebruikertype = %1 where gebruikerid = %2");
  // Remembered so that the user's own type can be put back at the end.
  const int was = ZavDatabase->GetInteger(
      QStringLiteral("select gebruikertype from gebruiker where gebruikerid = %1").arg(modData->Gebruikernummer()), 0);
  // Changed in the database while the window is open, so the refusal has to come from a fresh look
  // at the user's type and not from one taken at opening.
  Exec(type.arg(2).arg(modData->Gebruikernummer()));
  int edits = 0;
  ShellServices().EditBedrijf = [&](const TEditBedrijfParams&, int&) {
    ++edits;
    return int(mrOk);
  };
  const QString inkijk = QStringLiteral("U bent niet bevoegd deze actie uit te voeren (alleen inkijken).");
  // Runs the action and returns the text of what it throws. An action that is not refused gives an
  // empty string, which fails the comparison.
  const auto weigering = [](const std::function<void()>& Actie) {
    try {
      Actie();
    } catch (const std::exception& e) {
      return ExceptionMessage(e);
    }
    return QString();
  };
  EXPECT_EQ(weigering([this] { FBedrijfDossier->OnChangeRequest(); }), inkijk);
  EXPECT_FALSE(window->PleaseEditMe());
  EXPECT_FALSE(window->OfficiallyDead());
  EXPECT_GT(LockedProcesses(100), 0);
  // Goes round the window straight to the edit, so the refusal cannot rest on the window's own
  // check alone.
  TEditBedrijfParams params;
  params.SubjectID = 100;
  params.BedrijfID = 100;
  EXPECT_EQ(weigering([&params] { TfrmZoeken::EditBedrijf(params); }), inkijk);
  EXPECT_EQ(edits, 0);
  ShellServices().EditBedrijf = nullptr;
  Exec(type.arg(was).arg(modData->Gebruikernummer()));
}

// Six keys are pressed and four arrive. Return, Enter, PageUp and PageDown go to the step frame,
// whether pressed in the window or in a list of the dossier; A and Down do not.
TEST_F(SubjectWindowTest, InterviewKeysGoToTheStepFrameFromWindowAndDossier) {
  StartProgram();
  // The program's company dossier with a recording step frame.
  TsfmBedrijfOverzicht* dossier = nullptr;
  ShellServices().NewBedrijfWindow = [&](QWidget* Owner, const TSubjectWindowParams& Params) {
    dossier = new TsfmBedrijfOverzicht;
    FStappen = new TRecordingStappen(FCalls);
    std::unique_ptr<ISubjectWindow> window = std::make_unique<TfrmBedrijf>(Owner, Params, dossier, FStappen);
    return window;
  };
  TfrmBedrijf* window = OpenBedrijf(100);
  FCalls.clear();
  for (const int key : {int(Qt::Key_Return), int(Qt::Key_PageUp), int(Qt::Key_PageDown), int(Qt::Key_A)})
    QTest::keyClick(window, Qt::Key(key));
  // The list's page has to be the current one before keys are sent to the list.
  dossier->PageControl->setCurrentWidget(dossier->tabWerknemers);
  QTest::keyClick(dossier->lstvWerknemers, Qt::Key_Enter);
  QTest::keyClick(dossier->lstvWerknemers, Qt::Key_Down);
  EXPECT_EQ(FCalls, (QStringList{QStringLiteral("S.MotorKeyDown(%1)").arg(int(Qt::Key_Return)),
                                 QStringLiteral("S.MotorKeyDown(%1)").arg(int(Qt::Key_PageUp)),
                                 QStringLiteral("S.MotorKeyDown(%1)").arg(int(Qt::Key_PageDown)),
                                 QStringLiteral("S.MotorKeyDown(%1)").arg(int(Qt::Key_Enter))}));
}

// The dossier takes the larger of the overview's 150 and the stored preference, but leaves at
// least 100 of the window for the rest. So 100 gives 150, 200 stays 200, and 5000 is cut to the
// window's height minus 100.
TEST_F(SubjectWindowTest, DossierHeightFollowsTheOverviewAndTheStoredPreference) {
  StartProgram();
  UseRecordingFrames();
  TUserSetting& setting = modZavIniFile->UserSetting();
  const struct {
    int Preference;
    int Expected;  // -1: the client height minus 100
  } cases[] = {{0, 150}, {100, 150}, {200, 200}, {5000, -1}};
  for (const auto& c : cases) {
    setting.SetBedrijfDigDosHeight(c.Preference);
    TfrmBedrijf* window = OpenBedrijf(100);
    // Runs the timer's work right away instead of waiting for it.
    window->tmrResizeTimer();
    const int expected = c.Expected < 0 ? window->height() - 100 : c.Expected;
    EXPECT_EQ(FBedrijfDossier->height(), expected) << c.Preference;
    window->close();
  }
  // From then on a resize of the dossier is the new preference.
  setting.SetBedrijfMaximized(true);
  TfrmBedrijf* window = OpenBedrijf(100);
  EXPECT_TRUE(window->isMaximized());
  // The window's own events, with its resize still to come.
  QCoreApplication::sendPostedEvents();
  ASSERT_TRUE(window->tmrResize->isActive());
  // The two sizes and the handle add up to the splitter's height, so that the splitter has no
  // reason to scale them. With a height of 600 and a handle of 5, asking for 200 gives 200 and
  // 395.
  const auto setDossierHeight = [window](int Height) {
    window->Splitter1->setSizes({Height, window->Splitter1->height() - window->Splitter1->handleWidth() - Height});
  };
  // The timer has not run yet, so this resize counts as part of the set-up and must not overwrite
  // the preference, still 5000 from the last case.
  setDossierHeight(200);
  EXPECT_NE(setting.BedrijfDigDosHeight(), 200) << "not stored before the timer";
  window->tmrResizeTimer();
  // Cleared on purpose: the next resize has to store the window's maximized state again along with
  // the height.
  setting.SetBedrijfMaximized(false);
  setDossierHeight(260);
  EXPECT_EQ(setting.BedrijfDigDosHeight(), FBedrijfDossier->height());
  EXPECT_EQ(setting.BedrijfDigDosHeight(), 260);
  EXPECT_TRUE(setting.BedrijfMaximized());
}

// The id check comes before the frames get their ids. Through the main window the failure becomes
// a message and the window closes later; when FormShow is called directly, the exception reaches
// the test.
TEST_F(SubjectWindowTest, MissingIdFailsBeforeAnythingIsSetUpAndTheWindowCloses) {
  StartProgram();
  UseRecordingFrames();
  // A person subject opened as a company has no company row.
  FCalls.clear();
  TfrmBedrijf* window = OpenBedrijf(150);
  ASSERT_FALSE(FNotes->Messages.isEmpty());
  EXPECT_EQ(FNotes->Messages.last().Text, QStringLiteral("Geen bedrijf id? (uBedrijf)"));
  EXPECT_EQ(FCalls, (QStringList{"D.HuidigGebied=1", "S.StartAanvraagEnabled=0"}));
  // The close is still pending when OpenBedrijf returns, so it has to run before the window can be
  // dead.
  Wait();
  EXPECT_TRUE(window->OfficiallyDead());
  EXPECT_EQ(FCalls.size(), 2) << "frames that were never set up are not finalized";
  EXPECT_EQ(LockedProcesses(150), 0);

  TSubjectWindowParams params;
  // SubPersoonID is left unset, which the first of the two person checks has to catch.
  params.SubjectID = 100;
  TfrmSubPersoon persoon(frmMain, params, new TRecordingPersoonDossier(FCalls), new TRecordingStappen(FCalls));
  try {
    persoon.FormShow();
    FAIL() << "no person-subject id";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Geen subpersoon id? (uSubPersoon)"));
  }
  // With this id filled in, the show gets past that check and has to fail on the subject instead.
  params.SubPersoonID = 150;
  params.SubjectID = -1;
  TfrmSubPersoon zonderSubject(frmMain, params, new TRecordingPersoonDossier(FCalls), new TRecordingStappen(FCalls));
  EXPECT_THROW(zonderSubject.FormShow(), EAssertionFailed);
}

// Uses the program's own frames, so it also covers the layout that the recording frames cannot
// show. The picture goes to the build directory for a person to look at.
TEST_F(SubjectWindowTest, CompanyWindowScreenshot) {
  Exec(QStringLiteral("update bedrijf set straatnaam = 'Markt', straatnummer = 1, straat = 'Markt 1', plaats = 'Dorp' "
                      "where bedrijfid = 100"));
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voornaam, telefoonnummer) values (1, 'Jansen', 'Piet', "
                      "'010-1234567')"));
  Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (1, 100, 1, 6)"));
  StartProgram();
  TfrmBedrijf* window = OpenBedrijf(100);
  ASSERT_NE(window, nullptr);
  Wait();
  auto* dossier = dynamic_cast<TsfmBedrijfOverzicht*>(window->sfmBedrijfOverzicht1);
  ASSERT_NE(dossier, nullptr);
  EXPECT_EQ(dossier->txtHandelsnaam->text(), QStringLiteral("Cafe Het Hoekje"));
  EXPECT_EQ(dossier->txtStraat->text(), QStringLiteral("Markt 1"));
  // The dossier shows the overview down to its last label.
  EXPECT_GE(dossier->height(), dossier->OverviewHeight());
  // The dossier has to leave more than half of the window to the step frame.
  EXPECT_LT(dossier->height(), window->height() / 2);
  const QImage image = window->grab().toImage();
  EXPECT_TRUE(image.save(testsupport::BuildDir() + QStringLiteral("/dossier-company-window.png")));
  EXPECT_GT(image.height(), 500);
}

// Gives both subjects one row for each page and opens the pages one by one in the real dossiers,
// which share the parent class that holds these pages.
TEST_F(SubjectWindowTest, EveryDossierPageLoadsInBothWindows) {
  Exec(QStringLiteral("update subpersoon set voornaam = 'Jan', straat = 'Markt 2', plaats = 'Dorp', "
                      "geboorteplaats = 'Utrecht' where subpersoonid = 150"));
  // The subject id doubles as the key of each inserted row, which keeps the rows of 100 and 150
  // apart; a page that shows one row has thus filtered on its own subject.
  for (const int subject : {100, 150}) {
    Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voornaam) values (%1, 'Jansen', 'Piet')").arg(subject));
    Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (%1, %1, 1, 6)")
             .arg(subject));
    Exec(QStringLiteral("insert into lodwangsom (lodwangsomid, subjectnr, bedragperdag) values (%1, %1, 2500)").arg(subject));
    Exec(QStringLiteral("insert into leges (legesid, subjectnr, soortleges, periodestart, waarde, betaald) values "
                        "(%1, %1, 1, '2024-3-3', 1250, 1)")
             .arg(subject));
    Exec(QStringLiteral("insert into sh_subject (sh_subjectid, naam, zichtbaar) values (%1, 'Opmerking', 1)").arg(subject));
    Exec(QStringLiteral("insert into shv_subject (sh_subjectnr, subjectnr, waarde) values (%1, %1, 'Let op')").arg(subject));
  }
  StartProgram();
  for (const int subject : {100, 150}) {
    ISubjectWindow* window = subject == 100 ? static_cast<ISubjectWindow*>(OpenBedrijf(subject))
                                            : static_cast<ISubjectWindow*>(OpenPersoon(subject));
    ASSERT_NE(window, nullptr);
    // Searching for the parent class finds the company dossier as well as the person dossier.
    auto* dossier = window->Widget()->findChild<TsfmDigDossierParent*>();
    ASSERT_NE(dossier, nullptr) << subject;
    if (auto* persoon = dynamic_cast<TsfmDigDossierP*>(dossier)) {
      // The parts joined as they stand.
      EXPECT_EQ(persoon->txtNaam->text(), QStringLiteral("Jan  Pietersen"));
      EXPECT_EQ(persoon->txtStraat->text(), QStringLiteral("Markt 2"));
      EXPECT_EQ(persoon->txtGeboortePlaats->text(), QStringLiteral("Utrecht, "));
    }
    // Each page loads the subject's rows when it becomes active.
    dossier->PageControl->setCurrentWidget(dossier->tabWerknemers);
    ASSERT_EQ(dossier->lstvWerknemers->topLevelItemCount(), 1) << subject;
    EXPECT_EQ(dossier->lstvWerknemers->topLevelItem(0)->text(0), QStringLiteral("Jansen"));
    dossier->PageControl->setCurrentWidget(dossier->tabLOD);
    ASSERT_EQ(dossier->lstvLOD->topLevelItemCount(), 1) << subject;
    // Amounts are stored in hundredths: 2500 shows as 25 here, and the 1250 of the leges row as
    // 12.50.
    EXPECT_EQ(dossier->lstvLOD->topLevelItem(0)->text(1), QStringLiteral("25"));
    EXPECT_EQ(dossier->lstvLOD->topLevelItem(0)->text(7), QString::number(subject));
    dossier->PageControl->setCurrentWidget(dossier->tabLeges);
    ASSERT_EQ(dossier->lstvLeges->topLevelItemCount(), 1) << subject;
    EXPECT_EQ(dossier->lstvLeges->topLevelItem(0)->text(3), QStringLiteral("   12.50"));
    dossier->PageControl->setCurrentWidget(dossier->tabExtraInfo);
    EXPECT_EQ(dossier->sfmExtraInfoDigDossier1->memInfo->toPlainText(), QStringLiteral("Let op"));
    // Checked after the last page, so an error reported by any page load of this round fails here
    // with its text.
    EXPECT_TRUE(FNotes->Messages.isEmpty()) << FNotes->Messages.value(0).Text.toStdString();
    window->Widget()->close();
    EXPECT_TRUE(window->OfficiallyDead());
    EXPECT_EQ(LockedProcesses(subject), 0);
  }
}

// The column is dropped before the program starts, so the page's query fails on a table that still
// has its row. The error must stay with that page: other pages keep working and the close still
// releases the locks.
TEST_F(SubjectWindowTest, APageThatCannotBeReadReportsItAndTheWindowStaysUsable) {
  Exec(QStringLiteral("insert into lodwangsom (lodwangsomid, subjectnr, bedragperdag) values (1, 100, 2500)"));
  Exec(QStringLiteral("alter table lodwangsom drop bedragperdag"));
  StartProgram();
  TfrmBedrijf* window = OpenBedrijf(100);
  ASSERT_NE(window, nullptr);
  auto* dossier = dynamic_cast<TsfmBedrijfOverzicht*>(window->sfmBedrijfOverzicht1);
  ASSERT_NE(dossier, nullptr);
  dossier->PageControl->setCurrentWidget(dossier->tabLOD);
  // Exactly one message: opening the window reported nothing, and the failing page reports its
  // error once.
  ASSERT_EQ(FNotes->Messages.size(), 1);
  EXPECT_TRUE(FNotes->Messages.first().Text.contains(QStringLiteral("BEDRAGPERDAG")))
      << FNotes->Messages.first().Text.toStdString();
  dossier->PageControl->setCurrentWidget(dossier->tabOverzicht);
  EXPECT_EQ(dossier->txtHandelsnaam->text(), QStringLiteral("Cafe Het Hoekje"));
  window->close();
  EXPECT_TRUE(window->OfficiallyDead());
  EXPECT_EQ(LockedProcesses(100), 0);
}

}  // namespace
