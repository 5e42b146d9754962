// The static archive with its read-only view, the internal participants and
// the About box with its maintenance keys; pictures of the three windows.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>

#include "ActionsFixture.h"
#include "TestSupport.h"
#include "WhileAsked.h"
#include "dmZAVIniFile.h"
#include "qvlibWindows.h"
#include "fmDigDossier.h"
#include "fmDigDossierP.h"
#include "uAbout.h"
#include "uCouplingServices.h"
#include "uInlog.h"
#include "uMain.h"
#include "uPrullenbak.h"
#include "uShellServices.h"
#include "uSubjectListView.h"
#include "uSubjectStatischArchief.h"
#include "uWijzigInterneBetrokkenen.h"
#include "uZavDatabase.h"

namespace {

// Runs the archive, the participants dialog, the About box and the window pictures against one
// seeded database. SetUp adds users and subjects but leaves StartProgram to the tests, so that
// each can first add rows or settings of its own. Where a window opens modally, a TWhenModal
// handler is set up beforehand, works the window from inside and closes it, after which the
// triggering call returns and the test reads the outcome from the database, FNotes or captured
// values. The handlers put in the shared ShellServices are dropped again in TearDown.
class ArchiefTest : public ActionsTest {
 protected:
  // Archived: a company (100) in "Dorp" with two processes, a person (110)
  // in "Stad" whose DELETED is NULL, a subject without company or person
  // (120); in the work lists: a company (130).
  void SetUp() override {
    ActionsTest::SetUp();
    AddUser(2, QStringLiteral("Jan D'Hondt"), QStringLiteral("jan"));
    AddUser(3, QStringLiteral("Kijker"), QStringLiteral("kijker"), QString(), 2);
    AddUser(4, QStringLiteral("Anna Aarts"), QStringLiteral("anna"));
    AddBedrijf(100, QStringLiteral("Zaal Zuid"), QStringLiteral("Zuidweg 1"));
    AddPersoon(110, QStringLiteral("Bakker"));
    Exec(QStringLiteral("insert into subject (subjectid, gebiednr, naam, straat, deleted) values (120, 1, 'Leeg', "
                        "'Nergensweg 3', 1)"));
    AddBedrijf(130, QStringLiteral("Cafe Actief"));
    // Runs over the whole table, so it has to follow the inserts above; a row added later by a
    // test keeps its own org_ columns until the statement is repeated there.
    Exec(QStringLiteral("update subject set org_naam = naam, org_subjectsoort = subjectsoort"));
    Exec(QStringLiteral("update subject set deleted = 1 where subjectid = 100"));
    // The archive lists this subject as well, so a NULL in DELETED counts as archived, just like
    // the 1 of subject 100.
    Exec(QStringLiteral("update subject set deleted = null where subjectid = 110"));
    Exec(QStringLiteral("update bedrijf set plaats = 'Dorp' where subjectnr = 100"));
    Exec(QStringLiteral("update subpersoon set plaats = 'Stad' where subjectnr = 110"));
    // Two processes on one subject let the tests see which of them is opened first (200, not 201)
    // and whether locks are set and released on both.
    AddProces(200, 100, 1);
    AddProces(201, 100, 3);
    AddProces(230, 130, 1);
  }
  void TearDown() override {
    // A handler registered by a test can capture that test's local variables by reference, so it
    // must not outlive the test.
    ShellServices().Screens.clear();
    ActionsTest::TearDown();
  }
  // Switches user without the login window. The id goes first, as CheckRights then works out the
  // rights for it; a change in the rights tables needs another call to take effect.
  void LogInAs(int user) {
    frmInlog->SetID(user);
    frmInlog->CheckRights();
  }
  // Turns each row into one string, caption first and then the sub items, so that a whole list is
  // compared at once, order included. An empty field stays visible as two bars in a row:
  // "Bakker||Stad|110" has no street.
  static QStringList Rows(const TfrmPrullenbak& archief) {
    QStringList rows;
    for (int i = 0; i < archief.lstvLijst->Count(); ++i) {
      const TListRow& row = archief.lstvLijst->Item(i);
      rows << (QStringList{row.Caption} + row.SubItems).join(u'|');
    }
    return rows;
  }
  // Looks for an exact caption. When the name is not listed the selection stays as it was, so
  // callers that need a fresh selection clear it first.
  static void Select(TfrmPrullenbak& archief, const QString& naam) {
    for (int i = 0; i < archief.lstvLijst->Count(); ++i)
      if (archief.lstvLijst->Item(i).Caption == naam) archief.lstvLijst->SetSelected(i);
  }
  // Renders the widget into a picture in the build directory and returns the path, by which the
  // caller can check the size of the file.
  static QString Save(QWidget* window, const QString& name) {
    const QString file = testsupport::BuildDir() + u'/' + name;
    window->grab().save(file);
    return file;
  }
};

}  // namespace

TEST_F(ArchiefTest, ArchiveListsWhatTheWorkListsLeaveOutWithThePlaceOfCompanyElsePerson) {
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  TfrmPrullenbak archief;
  // Called directly, this fills the list without putting a window on the screen or blocking in a
  // modal loop.
  archief.FormShow();
  // The first order is by name. Subject 130 is missing because it is still in the work lists, and
  // subject 120 has a street but no place, since the place comes from the company or person
  // record.
  EXPECT_EQ(Rows(archief), (QStringList{"Bakker||Stad|110", "Leeg|Nergensweg 3||120", "Zaal Zuid|Zuidweg 1|Dorp|100"}));
  // The id travels in the last column for the code's use; a width of 0 keeps it out of sight.
  EXPECT_EQ(archief.lstvLijst->ColumnWidth(3), 0);

  // Sorted by the clicked column, the hidden id column sorts nothing.
  archief.lstvLijstColumnClick(1);
  // Ordered by street: Bakker has none and comes first, then "Nergensweg 3", then "Zuidweg 1".
  EXPECT_EQ(archief.lstvLijst->Item(0).Caption, QStringLiteral("Bakker"));
  EXPECT_EQ(archief.lstvLijst->Item(1).Caption, QStringLiteral("Leeg"));
  archief.lstvLijstColumnClick(2);
  // Ordered by place: none for Leeg, then "Dorp", then "Stad", which puts Bakker at index 2.
  EXPECT_EQ(archief.lstvLijst->Item(2).Caption, QStringLiteral("Bakker"));
  EXPECT_EQ(archief.OrderType(), otPlaats);
}

TEST_F(ArchiefTest, RightsDecideWhoPutsBackAndWhoDeletesForGoodButAnyoneMayLook) {
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  TfrmPrullenbak archief;
  archief.FormShow();
  // No row has been selected yet, and both buttons need one.
  EXPECT_FALSE(archief.cmdTerugzetten->isEnabled());
  EXPECT_FALSE(archief.cmdVerwijderen->isEnabled());

  struct TCase {
    int User;
    QString AlleenVegenAdm;
    bool Terugzetten;
    bool Verwijderen;
  };
  // For user 4 putting back stays allowed throughout, while deleting for good comes with "nee"
  // alone; user 3 gets neither button even with "nee", so the setting does not widen the rights of
  // a viewer.
  const QList<TCase> cases = {
      {3, "nee", false, false},  // view only
      {4, "", true, false},       {4, "ja", true, false}, {4, "nee", true, true},
      {1, "", true, true},  // administrator
  };
  for (const TCase& c : cases) {
    SetSetting(QStringLiteral("alleen_vegen_adm"), c.AlleenVegenAdm);
    LogInAs(c.User);
    // Clearing first makes the next Select a real change of selection, at which the buttons are
    // judged again for the new user and setting. Without it the row of the previous round would
    // still be selected.
    archief.lstvLijst->ClearSelection();
    Select(archief, QStringLiteral("Zaal Zuid"));
    // The streamed user and setting tell which row of the table failed.
    EXPECT_EQ(archief.cmdTerugzetten->isEnabled(), c.Terugzetten) << c.User << c.AlleenVegenAdm.toStdString();
    EXPECT_EQ(archief.cmdVerwijderen->isEnabled(), c.Verwijderen) << c.User << c.AlleenVegenAdm.toStdString();
  }

  // Withdrawn by another workstation after the selection enabled the button:
  // refused at the click, before any question, and the button follows.
  SetSetting(QStringLiteral("alleen_vegen_adm"), QStringLiteral("nee"));
  LogInAs(4);
  archief.lstvLijst->ClearSelection();
  Select(archief, QStringLiteral("Zaal Zuid"));
  ASSERT_TRUE(archief.cmdVerwijderen->isEnabled());
  // Written straight to the settings with the selection left alone, so the button is still enabled
  // from the old value when it is clicked.
  SetSetting(QStringLiteral("alleen_vegen_adm"), QStringLiteral("ja"));
  FNotes->Clear();
  archief.cmdVerwijderen->click();
  // The refusal is the sole text; had the question come first, the list would hold two.
  EXPECT_EQ(FNotes->Texts(),
            QStringList{"U bent niet bevoegd deze actie uit te voeren (instelling alleen_vegen_adm)."});
  EXPECT_FALSE(archief.cmdVerwijderen->isEnabled());
  EXPECT_EQ(Int(QStringLiteral("select count(*) from subject where subjectid = 100")), 1);

  // A view-only user opens the subject read-only, its company on the page;
  // the user may see both dossiers' overviews.
  Exec(QStringLiteral("insert into gebruikerrechten values (3, 'bt1', 0)"));
  Exec(QStringLiteral("insert into gebruikerrechten values (3, 'pt0', 0)"));
  // Logging in again comes after the two inserts so that the new rights are read.
  LogInAs(3);
  Select(archief, QStringLiteral("Zaal Zuid"));
  // The company dossier on its page, read-only, on the subject's first
  // process.
  struct TGezien {
    // The defaults differ from what is expected below, so a handler that never met the right
    // window makes the checks fail.
    bool BedrijfPagina = false;
    bool StatischArchief = false;
    int SubjectID = 0;
    int BedrijfID = 0;
    int ProcesID = 0;
    QString Naam;
  } gezien;
  // Runs while the double click further down is blocked in the modal window. An unexpected window
  // is closed, as otherwise the modal loop would not end.
  TWhenModal sluiten([&](QWidget* w) {
    auto* venster = qobject_cast<TfrmSubjectStatischArchief*>(w);
    if (!venster) return w->close();
    auto* frame = static_cast<TsfmBedrijfOverzicht*>(venster->sfmBedrijfOverzicht1);
    // Filled by position, so the order must stay that of the fields in TGezien. The values are
    // copied out before the close button is clicked, because the window need not exist after that.
    gezien = {venster->DoenBedrijf() && venster->PageControl->currentWidget() == venster->tabBedrijf,
              frame->StatischArchief(),
              frame->SubjectID(),
              frame->BedrijfID(),
              frame->ProcesID(),
              frame->txtHandelsnaam->text()};
    venster->cmdSluiten->click();
    return true;
  });
  archief.lstvLijstDblClick();
  ASSERT_TRUE(sluiten.Done());
  EXPECT_TRUE(gezien.BedrijfPagina);
  EXPECT_TRUE(gezien.StatischArchief);
  EXPECT_EQ(gezien.SubjectID, 100);
  EXPECT_EQ(gezien.BedrijfID, 100);
  // Of the two processes, 200 and 201, the first is the one shown.
  EXPECT_EQ(gezien.ProcesID, 200);
  EXPECT_EQ(gezien.Naam, QStringLiteral("Zaal Zuid"));

  // A person on its own page.
  TfrmSubjectStatischArchief persoon;
  // Initialize reads the id to choose the page and fill the frame, so it has to be set beforehand.
  persoon.SubjectID = 110;
  persoon.Initialize();
  EXPECT_FALSE(persoon.DoenBedrijf());
  EXPECT_EQ(persoon.PageControl->currentWidget(), persoon.tabPersoon);
  auto* frameP = static_cast<TsfmDigDossierP*>(persoon.sfmDigDossierP1);
  EXPECT_TRUE(frameP->StatischArchief());
  // Both sides must be pointers to the interface: with several base classes the address of the
  // interface part can differ from that of the frame itself.
  EXPECT_EQ(persoon.Frame(), static_cast<IDigDossierFrame*>(persoon.sfmDigDossierP1));
  // Extra blanks in the composed name are squeezed out before comparing, as the person here has no
  // more than a surname.
  EXPECT_EQ(frameP->txtNaam->text().simplified(), QStringLiteral("Bakker"));
  // Ends what Initialize began; this window is driven by hand and is not closed by a user.
  persoon.Finalize();
}

// Deleting for good reads "alleen_vegen_adm" again when "Ja" is pressed:
// set on another workstation while the question is open, the subject stays
// and the button follows; set back, the next selection and press delete it.
TEST_F(ArchiefTest, DeleteForGoodReadsTheSettingWhenConfirmed) {
  SetSetting(QStringLiteral("alleen_vegen_adm"), QStringLiteral("nee"));
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  LogInAs(4);
  TfrmPrullenbak archief;
  archief.FormShow();
  Select(archief, QStringLiteral("Zaal Zuid"));
  ASSERT_TRUE(archief.cmdVerwijderen->isEnabled());
  const QString vraag = QStringLiteral("Weet u zeker dat u het subject 'Zaal Zuid' wilt verwijderen?");
  TWhileAsked asked;
  // The change falls between the check at the click, which still passes with "nee", and the check
  // after the answer. That is the gap in which another workstation could interfere.
  asked.During([this] { SetSetting(QStringLiteral("alleen_vegen_adm"), QStringLiteral("ja")); });
  archief.cmdVerwijderen->click();
  EXPECT_EQ(asked.Texts(),
            (QStringList{vraag, "U bent niet bevoegd deze actie uit te voeren (instelling alleen_vegen_adm)."}));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from bedrijf where subjectnr = 100")), 1);
  // One entry for each of the two processes, -1 meaning free: the refused delete leaves no lock
  // behind.
  EXPECT_EQ(Holders(100), (QList<int>{-1, -1}));
  EXPECT_FALSE(archief.cmdVerwijderen->isEnabled());

  SetSetting(QStringLiteral("alleen_vegen_adm"), QStringLiteral("nee"));
  // Starts the record afresh, so the single question expected below belongs to the second attempt.
  asked.Clear();
  archief.lstvLijst->ClearSelection();
  Select(archief, QStringLiteral("Zaal Zuid"));
  archief.cmdVerwijderen->click();
  EXPECT_EQ(asked.Texts(), QStringList{vraag});
  EXPECT_EQ(Int(QStringLiteral("select count(*) from bedrijf where subjectnr = 100")), 0);
}

TEST_F(ArchiefTest, PutBackListsTheSubjectAgainAndDeleteForGoodRespectsLocks) {
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  frmMain->ShowList(991);
  // A starting point for the check after the menu action; without it, a list that showed the
  // subject all along would pass too.
  ASSERT_FALSE(Captions().contains(QStringLiteral("Zaal Zuid")));

  // Through the menu: the archive shows, the subject goes back, and the
  // main list shows it after the archive closed.
  bool nogTwee = false;
  TWhenModal terugzetten([&](QWidget* w) {
    auto* archief = qobject_cast<TfrmPrullenbak*>(w);
    if (!archief) return w->close();
    Select(*archief, QStringLiteral("Zaal Zuid"));
    archief->cmdTerugzetten->click();
    // Three archived subjects less the one just put back; counted while the window is still open,
    // so the list must refresh by itself.
    nogTwee = Rows(*archief).size() == 2;
    archief->cmdSluiten->click();
    return true;
  });
  frmMain->acPrullenbak->trigger();
  ASSERT_TRUE(terugzetten.Done());
  EXPECT_TRUE(nogTwee);
  EXPECT_EQ(FNotes->Texts(), QStringList{"Weet u zeker dat u het subject Zaal Zuid wilt terugzetten?"});
  // Put back means an explicit 0, not NULL, which would keep the subject in the archive.
  EXPECT_EQ(Int(QStringLiteral("select deleted from subject where subjectid = 100")), 0);
  EXPECT_TRUE(Captions().contains(QStringLiteral("Zaal Zuid")));

  // Delete for good: refused while another holds it, naming that user.
  Exec(QStringLiteral("update subject set deleted = 1 where subjectid = 100"));
  // Gives the lock to another user before the archive opens; opening and selecting still work, as
  // the lock comes into play at the delete.
  HeldElsewhere(100);
  TfrmPrullenbak archief;
  archief.FormShow();
  Select(archief, QStringLiteral("Zaal Zuid"));
  FNotes->Clear();
  archief.cmdVerwijderen->click();
  // The question precedes the refusal, so the lock is tried after the answer, not when the button
  // is clicked.
  EXPECT_EQ(FNotes->Texts(),
            (QStringList{"Weet u zeker dat u het subject 'Zaal Zuid' wilt verwijderen?",
                         "Het bedrijf is momenteel geopend door een andere gebruiker (Jan D'Hondt)"}));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from subject where subjectid = 100")), 1);

  // Plays the other user letting go. The row is still selected, so the next click needs no new
  // selection.
  FB->Data().UnLockSubject(100, false);
  archief.cmdVerwijderen->click();
  EXPECT_EQ(Int(QStringLiteral("select count(*) from subject where subjectid = 100")), 0);
  // The processes must go with their subject, or they would be left pointing at an id that no
  // longer exists.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from proces where subjectnr = 100")), 0);
  EXPECT_EQ(Rows(archief).size(), 2);

  // Neither company nor person: stopped before any question.
  Select(archief, QStringLiteral("Leeg"));
  FNotes->Clear();
  archief.cmdVerwijderen->click();
  EXPECT_EQ(FNotes->Texts(), QStringList{"Geen bedrijf of persoon gevonden?"});
  EXPECT_EQ(Int(QStringLiteral("select count(*) from subject where subjectid = 120")), 1);
}

TEST_F(ArchiefTest, InternalParticipantsDialogTicksTheCurrentOnesAndOkWritesEveryItem) {
  // Jan takes part from the start, which gives the dialog one tick to show and OK one row to
  // remove.
  Exec(QStringLiteral("insert into internebetrokkene (subjectnr, gebruikernr) values (130, 2)"));
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  // The action works on the subject selected in the main list, here 130.
  ASSERT_TRUE(SelectRow(QStringLiteral("Cafe Actief")));
  QStringList getoond;
  TWhenModal wijzigen([&](QWidget*) {
    QListWidget* lijst = frmWijzigInterneBetrokkenen->clbxInterneBetrokkenen;
    for (int i = 0; i < lijst->count(); ++i) {
      QListWidgetItem* item = lijst->item(i);
      // Noted before the tick is changed in the same round, so the record shows what the dialog
      // offered and not what the test made of it.
      getoond << item->text() + (item->checkState() == Qt::Checked ? QStringLiteral(" [x]") : QString());
      // Jan goes, Anna comes.
      item->setCheckState(item->text() == QStringLiteral("Anna Aarts") ? Qt::Checked : Qt::Unchecked);
    }
    frmWijzigInterneBetrokkenen->cmdOK->click();
  });
  frmMain->acWijzigInterneBetrokkenen->trigger();
  ASSERT_TRUE(wijzigen.Done());
  EXPECT_EQ(getoond, (QStringList{"Anna Aarts", "Beheerder", "Jan D'Hondt [x]", "Kijker"}));
  // One row, and it is Anna's: Jan's is removed, hers is added, and the two users left unticked
  // get none.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from internebetrokkene where subjectnr = 130")), 1);
  EXPECT_EQ(Int(QStringLiteral("select gebruikernr from internebetrokkene where subjectnr = 130")), 4);

  // Cancel changes nothing.
  TWhenModal annuleren([&](QWidget*) {
    // Item 0 is Anna Aarts, the current participant, so a Cancel that wrote anyway would lose her
    // row.
    frmWijzigInterneBetrokkenen->clbxInterneBetrokkenen->item(0)->setCheckState(Qt::Unchecked);
    frmWijzigInterneBetrokkenen->cmdCancel->click();
  });
  frmMain->acWijzigInterneBetrokkenen->trigger();
  ASSERT_TRUE(annuleren.Done());
  EXPECT_EQ(Int(QStringLiteral("select gebruikernr from internebetrokkene where subjectnr = 130")), 4);
}

TEST_F(ArchiefTest, AboutBoxShowsProductVersionDateAndMunicipality) {
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  QStringList rijen;
  TWhenModal ok([&](QWidget* w) {
    rijen << w->windowTitle() << frmAbout->txtProductName->text() << frmAbout->txtProductVersion->text()
          << frmAbout->txtDatum->text() << frmAbout->txtGemeente->text();
    frmAbout->cmdOK->click();
  });
  frmMain->acInfo->trigger();
  ASSERT_TRUE(ok.Done());
  // The date shown is the modification time of the program file, worked out here in the same
  // format for comparison.
  const QString datum = FormatDateTime(QStringLiteral("dd mmmm yyyy hh:nn"),
                                       QDateTimeToDateTime(QFileInfo(ProgramFileName()).lastModified()));
  EXPECT_EQ(rijen, (QStringList{"About  Calvane", "Calvane", modInstance->QvVersionInfo().FileVersion(), datum,
                                "Halvern"}));
  // Checks the format itself, because the expected text above comes from the same formatting
  // function and would share its mistakes. A text like "01 maart 2024 12:00" matches; a capital in
  // the month or a one-digit day does not.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d [a-z]+ \\d{4} \\d\\d:\\d\\d$")).match(datum).hasMatch());

  // Changed after the box has been open once: showing it again must read the name anew.
  modZavIniFile->AddIni(QStringLiteral("gemeentenaam"), QStringLiteral("Dorpsveen"));
  frmAbout->FormShow();
  EXPECT_EQ(frmAbout->txtGemeente->text(), QStringLiteral("Dorpsveen"));
}

TEST_F(ArchiefTest, AboutKeysOpenMaintenanceFunctionsAdministratorsOnlyForMost) {
  // Locks each process before the program starts, so that the release key has something to free;
  // for subject 100 Holders then reports user 2 twice.
  Exec(QStringLiteral("update proces set locked_by = 2002, locked_time = current_timestamp"));
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  TCouplingRecorder koppeling;
  // The starting state is remembered rather than assumed. One press flips it and the second flips
  // it back, so the rest of the test runs in the mode it began with.
  const bool debug = modData->DebugMode();
  // The keys go to the OK button, the control that receives them in the box, and the box need not
  // be visible for this.
  QTest::keyClicks(frmAbout->cmdOK, QStringLiteral("D"));
  EXPECT_EQ(modData->DebugMode(), !debug);
  QTest::keyClicks(frmAbout->cmdOK, QStringLiteral("D"));
  EXPECT_EQ(modData->DebugMode(), debug);
  // Lower case letters do nothing.
  QTest::keyClicks(frmAbout->cmdOK, QStringLiteral("d"));
  EXPECT_EQ(modData->DebugMode(), debug);

  // A user who is no administrator: no question, no effect.
  frmInlog->SetID(2);
  frmInlog->CheckRights();
  ASSERT_FALSE(frmInlog->IsAdmin());
  FNotes->Clear();
  // Four keys in one go; the checks below hold for all of them together: no message, no lock
  // released, no call to a coupling.
  QTest::keyClicks(frmAbout->cmdOK, QStringLiteral("VOLN"));
  EXPECT_TRUE(FNotes->Messages.isEmpty()) << FNotes->Texts().join(u'|').toStdString();
  EXPECT_EQ(Holders(100), (QList<int>{2, 2}));
  EXPECT_TRUE(koppeling.Calls.isEmpty());

  // The administrator releases every lock after Yes, not after No.
  frmInlog->SetID(1);
  frmInlog->CheckRights();
  // The queued No serves the next question and is then used up. The second press has no queued
  // answer and gets Yes, which is what frees the locks.
  FNotes->Answer(mrNo);
  QTest::keyClicks(frmAbout->cmdOK, QStringLiteral("V"));
  EXPECT_EQ(FNotes->Texts(), QStringList{"Weet u zeker dat alle bedrijven vrijgegeven moeten worden?"});
  EXPECT_EQ(Holders(100), (QList<int>{2, 2}));
  QTest::keyClicks(frmAbout->cmdOK, QStringLiteral("V"));
  EXPECT_EQ(Holders(100), (QList<int>{-1, -1}));

  // The register maintenance checks its couplings first.
  FNotes->Clear();
  // One message per press: the first finds the coupling off, the second passes that check and
  // stops at the service.
  QTest::keyClicks(frmAbout->cmdOK, QStringLiteral("G"));
  SetSetting(QStringLiteral("gba_koppeling_aan"), QStringLiteral("ja"));
  QTest::keyClicks(frmAbout->cmdOK, QStringLiteral("G"));
  EXPECT_EQ(FNotes->Texts(), (QStringList{"De GBA-koppeling staat niet aan.",
                                          "De GBA-service die kennisgevingen ontvangt staat niet aan."}));
  EXPECT_TRUE(koppeling.Calls.isEmpty());
  // Both on: the state goes to the log, then the notifications are
  // processed now, the failed ones again only when asked.
  SetSetting(QStringLiteral("gba_service_aan"), QStringLiteral("ja"));
  FNotes->Clear();
  // Answers are used in the order they are queued: Yes to processing now, No to trying the failed
  // ones again, which ends in DoStUFbgUpdate(true, false).
  FNotes->Answer(mrYes);
  FNotes->Answer(mrNo);
  QTest::keyClicks(frmAbout->cmdOK, QStringLiteral("G"));
  EXPECT_EQ(FNotes->Texts(), (QStringList{"Wilt u nu StUFbg-kennisgevingsberichtenverwerken?",
                                          "Wilt u ook alle niet-verwerkte StUFbg-kennisgevingsberichten nogmaals "
                                          "proberen te verwerken?"}));
  EXPECT_EQ(koppeling.Calls, (QStringList{"LogAbonnementen()", "LogOnverwerkteKennisgevingen()",
                                          "DoStUFbgUpdate(true, false)"}));
  koppeling.Calls.clear();
  // No to the first question skips the update, but the two log calls are still made, since they
  // come before the asking.
  FNotes->Answer(mrNo);
  QTest::keyClicks(frmAbout->cmdOK, QStringLiteral("G"));
  EXPECT_EQ(koppeling.Calls, (QStringList{"LogAbonnementen()", "LogOnverwerkteKennisgevingen()"}));

  // The leading-zero repair after Yes.
  koppeling.Calls.clear();
  QTest::keyClicks(frmAbout->cmdOK, QStringLiteral("N"));
  EXPECT_EQ(koppeling.Calls, QStringList{"FixVoorloopnulDubbelingen()"});

  // The map test offers its sample points and hands on what was typed.
  QStringList kaart;
  // Takes the place of the map window and notes the text it is given. It captures a local list by
  // reference, which is why TearDown clears the screens.
  ShellServices().Screens[TShellScreen::GMaps] = [&](const TShellScreenParams& p) {
    kaart << p.Text;
    return int(mrCancel);
  };
  FNotes->AnswerText(QStringLiteral("(52.1; 4.2)"));
  QTest::keyClicks(frmAbout->cmdOK, QStringLiteral("K"));
  ASSERT_EQ(FNotes->Prompts.size(), 1);
  EXPECT_EQ(FNotes->Prompts[0].Caption, QStringLiteral("Markers ingeven?"));
  EXPECT_EQ(FNotes->Prompts[0].Prompt, QStringLiteral("Geef punten op als u wilt. Cancel om geen punten te geven."));
  // Each point starts with a bracket, so five brackets mean five sample points in the proposed
  // text.
  EXPECT_EQ(FNotes->Prompts[0].Value.count(u'('), 5);
  EXPECT_EQ(kaart, QStringList{QStringLiteral("(52.1; 4.2)")});
}

TEST_F(ArchiefTest, PicturesOfTheMainWindowWithItsSubjectMenuTheArchiveAndTheAboutBox) {
  for (int i = 0; i < 6; ++i) {
    AddBedrijf(300 + i, QStringLiteral("Horecabedrijf %1").arg(i + 1), QStringLiteral("Marktplein %1").arg(i + 1));
    AddProces(400 + i, 300 + i, 1);
  }
  // Repeated here because the statement in SetUp ran before these six companies existed.
  Exec(QStringLiteral("update subject set org_naam = naam, org_subjectsoort = subjectsoort"));
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  frmMain->resize(1000, 600);
  frmMain->show();
  ASSERT_TRUE(SelectRow(QStringLiteral("Horecabedrijf 2")));
  // Brings the menu entries in line with the selected subject before the picture is taken.
  frmMain->UpdateActions();

  // The menu is a window of its own: drawn onto the main window below its
  // title in the menu bar.
  QMenu* subject = frmMain->findChild<QMenu*>(QStringLiteral("mnuSubject"));
  ASSERT_NE(subject, nullptr);
  QPixmap picture = frmMain->grab();
  const QRect title = frmMain->menuBar()->actionGeometry(subject->menuAction());
  // A menu that has never been opened has no final style or size yet, so both are settled before
  // it is grabbed.
  subject->ensurePolished();
  subject->adjustSize();
  {
    // Painting has a block of its own so that the painter is finished with the picture before it
    // is saved.
    QPainter painter(&picture);
    // The title's position is relative to the menu bar and has to be converted to the main window,
    // whose picture is drawn on.
    painter.drawPixmap(frmMain->menuBar()->mapTo(frmMain, title.bottomLeft()), subject->grab());
  }
  const QString main = testsupport::BuildDir() + QStringLiteral("/actions-main-window-subject-menu.png");
  ASSERT_TRUE(picture.save(main));

  TfrmPrullenbak archief(frmMain);
  // Shown without a modal loop, so the test keeps control and can select a row and take the
  // picture.
  archief.show();
  archief.lstvLijst->SetSelected(0);
  QCoreApplication::processEvents();
  const QString archiefFile = Save(&archief, QStringLiteral("actions-static-archive.png"));

  frmAbout->show();
  QCoreApplication::processEvents();
  const QString about = Save(frmAbout, QStringLiteral("actions-about-box.png"));
  frmAbout->hide();
  // A low bar that catches a missing or practically empty file without judging the picture.
  for (const QString& file : {main, archiefFile, about}) EXPECT_GT(QFileInfo(file).size(), 1000) << file.toStdString();
}
