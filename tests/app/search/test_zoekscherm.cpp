// The search screen: searching, opening a found subject (with the dossier
// password), the pop-up menu's rules and its actions with their locks, and
// the list letter.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "Elders.h"
#include "OtherWorkstation.h"
#include "WhileAsked.h"
#include "SearchFixture.h"
#include "dmData.h"
#include "dmZAVIniFile.h"
#include "fmZoekScherm.h"
#include "qvdblib.h"
#include "uFbBaseDatabase.h"
#include "uInlog.h"
#include "uPrintLijst.h"
#include "uShellServices.h"
#include "uSubjectListView.h"
#include "uZavDatabase.h"
#include "uZoeken.h"

using apptest::Lit;

namespace {

// Two subjects in one street carry the tests. "Cafe De Kroon" has a process that belongs to user 2
// (els), while "Cafe 't Hoekje" has no process until a test adds one. Users 3 (piet) and 4 (jan)
// share department 6, els sits in department 5. The names hold apostrophes on purpose, so
// searches, questions and error texts have to cope with a quote.
class ZoekSchermTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    AddUser(2, QStringLiteral("Els Bakker"), QStringLiteral("els"), 0, 5, QStringLiteral("geheim"));
    AddUser(3, QStringLiteral("Piet Jansen"), QStringLiteral("piet"), 0, 6, QStringLiteral("p"));
    AddUser(4, QStringLiteral("Jan D'Hondt"), QStringLiteral("jan"), 0, 6, QStringLiteral("j"));
    kroon = Bedrijf(QStringLiteral("Cafe De Kroon"), QStringLiteral("Kerkstraat 1"));
    kroonProces = Proces(kroon, 1, 2);
    hoek = Bedrijf(QStringLiteral("Cafe 't Hoekje"), QStringLiteral("Kerkstraat 5"));
    // Committed so that a second workstation sees these rows and a test's RollbackRetaining does
    // not take them away.
    ZavDatabase->CommitRetaining();
    frmZoeken->SetZoeken(true);
    frmZoeken->show();
    // Stands in for the main window: an open that succeeds leaves one (subject, process) pair
    // here, a refused one leaves nothing.
    frmZoeken->OnOpenBedrijf = [this](TfrmZoeken* z) { opened.append({z->SubjectID(), z->ProcesID()}); };
  }
  void TearDown() override {
    // The second workstation was made from *FDb, so it goes before the base fixture takes the
    // database down.
    FB.reset();
    SearchTest::TearDown();
  }

  // Searches by name and selects the first row.
  void Zoek(const QString& naam) {
    // Only the name is set. A district or the archive check box that a test filled in earlier
    // stays in force for the next search.
    frmZoeken->sfmZoekScherm1->txtNaam->setText(naam);
    frmZoeken->cmdZoek->click();
    // After a search without results nothing is selected, so a click handler called next runs
    // without a chosen row.
    if (frmZoeken->lstvBak->Count() > 0) frmZoeken->lstvBak->SetSelected(0);
  }
  QString Status() const { return frmZoeken->StatusPanel->text(); }
  // The users holding the subject's process locks (-1 when free), committed.
  QList<int> Holders(int subject) {
    // One entry per process, in order of procesid: a subject without processes gives an empty
    // list, and {-1, -1} means two processes that are both free.
    QList<int> holders;
    ZavDatabase->Refresh();
    TDataSetPtr q = ZavDatabase->OpenQuery(
        QStringLiteral("select coalesce(locked_by, -1) from proces where subjectnr = %1 order by procesid").arg(subject));
    for (; !q->Eof(); q->Next()) {
      const int token = q->Fields(0).AsInteger();
      // The user number is in the last three digits of the token, so 12003 gives 3. This only
      // works for user numbers below 1000. A null lock arrives as -1 through the coalesce, and
      // other negative values are folded to -1 as well.
      holders.append(token < 0 ? -1 : token % 1000);
    }
    return holders;
  }
  // A second workstation, where user 4 holds the subject.
  void HeldElsewhere(int subject) {
    // FB stays alive after this call, so the lock lasts until TearDown or the next call. A failing
    // ASSERT here only leaves this helper, and the test body goes on.
    FB = std::make_unique<TOtherWorkstation>(*FDb, 4);
    QString andere;
    ASSERT_TRUE(FB->Data().LockSubject(subject, andere));
  }
  // The message of the error a handler raised.
  template <typename F>
  static QString Raised(F&& handler) {
    // An empty result means that the handler raised nothing, which is how the tests check for a
    // press that succeeds. Exceptions of another type are not caught and fail the test themselves.
    try {
      handler();
    } catch (const Exception& e) {
      return e.Message();
    }
    return QString();
  }

  int kroon = 0, kroonProces = 0, hoek = 0;
  // Subject first, then process, in the order in which they were opened.
  QList<QPair<int, int>> opened;
  std::unique_ptr<TOtherWorkstation> FB;
};

}  // namespace

// The search matches part of the name without regard to case: "cafe" finds both subjects, "'t
// hoek" only "Cafe 't Hoekje". The status line has separate texts for none, one and more.
TEST_F(ZoekSchermTest, SearchShowsHowManySubjectsItFound) {
  Zoek(QStringLiteral("cafe"));
  EXPECT_EQ(frmZoeken->lstvBak->Count(), 2);
  EXPECT_EQ(Status(), QStringLiteral("2 subjecten gevonden"));
  EXPECT_TRUE(frmZoeken->cmdAfdrukken->isEnabled());

  // The apostrophe has to reach the query as part of the name and not as the end of a text
  // literal.
  Zoek(QStringLiteral("'t hoek"));
  EXPECT_EQ(Status(), QStringLiteral("1 subject gevonden"));
  EXPECT_TRUE(FNotes->Messages.isEmpty());

  Zoek(QStringLiteral("nergens"));
  EXPECT_EQ(frmZoeken->lstvBak->Count(), 0);
  EXPECT_EQ(Status(), QStringLiteral("Geen subjecten gevonden"));
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Geen resultaten gevonden")});
  // With an empty list there is nothing to print, but the search button has to come back or the
  // user could not try again.
  EXPECT_FALSE(frmZoeken->cmdAfdrukken->isEnabled());
  EXPECT_TRUE(frmZoeken->cmdZoek->isEnabled());

  // A district without an entry: said so, and the list stays as it was.
  Zoek(QStringLiteral("cafe"));
  // The note about the empty result is still recorded. Without clearing it, the exact comparison
  // of the texts below would see two messages.
  FNotes->Clear();
  // Typed into the edit field, not picked from the list, which is how a name without an entry can
  // get in.
  frmZoeken->sfmZoekScherm1->cbxStadsdeel->setEditText(QStringLiteral("Noord"));
  frmZoeken->cmdZoek->click();
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Stadsdeel 'Noord' niet gevonden.")});
  EXPECT_EQ(frmZoeken->lstvBak->Count(), 2);
  EXPECT_TRUE(frmZoeken->cmdZoek->isEnabled());
}

// The deadlines are chosen against the name order: De Kroon is due in 4 days and 't Hoekje in 30.
// The deadline sort therefore puts De Kroon first and the name sort puts 't Hoekje first, so the
// two cannot be confused.
TEST_F(ZoekSchermTest, SortingByAColumnComparesItsValues) {
  Exec(QStringLiteral("update subject set dddeadlinestep = %1 where subjectid = %2")
           .arg(SqlDateTimeLiteral(dtInterbase, Now() + 4))
           .arg(kroon));
  Exec(QStringLiteral("update subject set dddeadlinestep = %1 where subjectid = %2")
           .arg(SqlDateTimeLiteral(dtInterbase, Now() + 30))
           .arg(hoek));
  Zoek(QStringLiteral("cafe"));
  // Looked up by caption, so moving the column does not silently make the test click another one.
  const int column = TfrmZoeken::ColumnCaptions().indexOf(QStringLiteral("Deadline stap"));
  frmZoeken->lstvBakColumnClick(column);
  // The whole-day key, not the "d mmmm" text, decides.
  EXPECT_EQ(frmZoeken->Kolom(), 12);
  // Subitem 4 holds the subject's id, which identifies the row whatever its caption.
  EXPECT_EQ(frmZoeken->lstvBak->Item(0).SubItem(4), QString::number(kroon));
  // Column 0 is the caption itself, for which Kolom() gives -1.
  frmZoeken->lstvBakColumnClick(0);
  EXPECT_EQ(frmZoeken->Kolom(), -1);
  EXPECT_EQ(frmZoeken->lstvBak->Item(0).Caption, QStringLiteral("Cafe 't Hoekje"));
}

// Three outcomes of a double click: handed over, raised as an error because no process exists, and
// refused with a note because the subject is archived.
TEST_F(ZoekSchermTest, OpeningHandsTheSubjectAndAProcessToTheMainWindow) {
  Zoek(QStringLiteral("kroon"));
  frmZoeken->lstvBakDblClick();
  EXPECT_EQ(opened, (QList<QPair<int, int>>{{kroon, kroonProces}}));
  EXPECT_EQ(frmZoeken->Melding(), QString());

  // A subject without any process.
  Zoek(QStringLiteral("hoekje"));
  EXPECT_EQ(Raised([] { frmZoeken->lstvBakDblClick(); }),
            QStringLiteral("Geen enkel proces gevonden voor bedrijf Cafe 't Hoekje. Neem contact op met Halvern"));

  // The static archive is not opened.
  Exec(QStringLiteral("update subject set deleted = 1 where subjectid = %1").arg(kroon));
  // A subject with deleted = 1 is looked for in the static archive, so the box has to be checked
  // before the search can list it.
  frmZoeken->sfmZoekScherm1->chkStatischArchief->setChecked(true);
  Zoek(QStringLiteral("kroon"));
  frmZoeken->lstvBakDblClick();
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Kan geen statisch archief openen")});
  // Still the one pair from the first double click: neither the error nor the refusal reached the
  // main window.
  EXPECT_EQ(opened.size(), 1);
}

TEST_F(ZoekSchermTest, DossierPasswordLetsOnlyTheProcesssOwnUserIn) {
  SetSetting(QStringLiteral("wachtwoord"), QStringLiteral("ja"));
  SetSetting(QStringLiteral("wachtwoord_bedrijf"), QStringLiteral("ja"));
  // A recognisable text for Piet, so the test can tell whether his settings survive a refused
  // password.
  TmodZavIniFile::SetInstellingByUserID(3, QStringLiteral("instellingen van piet"));
  ZavDatabase->CommitRetaining();
  // Piet logs in at the start.
  {
    // Prepared before ShowModal, which does not return until the dialog closes. The lambda answers
    // while the dialog is on screen.
    TWhenShown login(frmInlog, [] {
      frmInlog->txtNaam->setEditText(QStringLiteral("piet"));
      frmInlog->txtWachtwoord->setText(QStringLiteral("p"));
      frmInlog->cmdOK->click();
    });
    ASSERT_EQ(frmInlog->ShowModal(), int(mrOk));
  }
  // Everything below assumes that Piet is logged in with password use switched on, so the test
  // stops here when that fails.
  ASSERT_EQ(frmInlog->ID(), 3);
  ASSERT_TRUE(frmInlog->GebruikWachtwoord());
  Zoek(QStringLiteral("kroon"));

  struct TCase {
    const char* Name;
    const char* Naam;
    const char* Wachtwoord;
    bool Cancel;
    const char* Warning;
  };
  // Kroon's process belongs to els, so only her name with her password is enough. Jan's and Piet's
  // passwords are correct and are still refused, even though Piet is the one logged in. A wrong
  // password and a cancel give the same warning.
  const TCase refused[] = {
      {"wrong password", "els", "fout", false, "Wachtwoord is verplicht."},
      {"cancel", "", "", true, "Wachtwoord is verplicht."},
      {"another user", "jan", "j", false, "U geeft een naam/wachtwoord combinatie van een andere gebruiker."},
      {"the logged-in user", "piet", "p", false, "U geeft een naam/wachtwoord combinatie van een andere gebruiker."},
  };
  for (const TCase& c : refused) {
    SCOPED_TRACE(c.Name);
    FNotes->Clear();
    // Read before the answer overwrites the field: the dialog should propose the process's user,
    // not the one who is logged in.
    QString proposed;
    TWhenShown answer(frmInlog, [&] {
      proposed = frmInlog->txtNaam->currentText();
      if (c.Cancel) {
        frmInlog->cmdCancel->click();
        return;
      }
      frmInlog->txtNaam->setEditText(QString::fromUtf8(c.Naam));
      frmInlog->txtWachtwoord->setText(QString::fromUtf8(c.Wachtwoord));
      frmInlog->cmdOK->click();
    });
    frmZoeken->lstvBakDblClick();
    // Proves that the password was really asked. Without this, a refusal before the dialog could
    // pass for a refused answer.
    EXPECT_TRUE(answer.Done());
    EXPECT_EQ(proposed, QStringLiteral("els"));
    EXPECT_EQ(FNotes->Texts(), QStringList{QString::fromUtf8(c.Warning)});
    EXPECT_TRUE(opened.isEmpty());
    // Piet is still the user, with his rights, department and settings.
    EXPECT_EQ(frmInlog->ID(), 3);
    EXPECT_EQ(frmInlog->AfdelingID(), 6);
    EXPECT_EQ(frmInlog->UserInstellingen(), QStringLiteral("instellingen van piet"));
    // The login dialog also serves for this question, and the modules carry the user and
    // department too. A refused answer must leave all of these on Piet (3, department 6), or later
    // work would run under another user's number.
    for (TmodInstance* instance : LoginStateInstances()) {
      EXPECT_EQ(instance->Gebruikernummer(), 3);
      EXPECT_EQ(instance->AfdelingNR(), 6);
    }
  }

  // The process's own user takes over.
  FNotes->Clear();
  // The correct answer does more than open the dossier: the session changes from Piet to els, so
  // the modules go from user 3 to 2 and from department 6 to 5.
  TWhenShown answer(frmInlog, [] {
    frmInlog->txtNaam->setEditText(QStringLiteral("els"));
    frmInlog->txtWachtwoord->setText(QStringLiteral("geheim"));
    frmInlog->cmdOK->click();
  });
  frmZoeken->lstvBakDblClick();
  EXPECT_TRUE(FNotes->Messages.isEmpty());
  EXPECT_EQ(opened, (QList<QPair<int, int>>{{kroon, kroonProces}}));
  EXPECT_EQ(frmInlog->ID(), 2);
  EXPECT_EQ(modData->Gebruikernummer(), 2);
  EXPECT_EQ(modData->AfdelingNR(), 5);
  EXPECT_EQ(modDataParent->Gebruikernummer(), 2);
}

// The first half feeds made-up states to ZoekPopupItems and checks the rules alone. The second
// half checks that the screen reads such a state correctly from the database and applies it to the
// menu.
TEST_F(ZoekSchermTest, PopupFollowsTheUsersRightsAndTheSettings) {
  struct TCase {
    const char* Name;
    TZoekPopupStaat Staat;
    TZoekPopupItems Items;  // Openen, Bewerken, Verwijderen, Reset, Vrijgeven
  };
  // Six bools in a row are easily swapped. Their order is view-only, administrator,
  // alleen_vegen_adm = nee, alleen_vrijgeven_adm = ja, every workflow, role 9.
  auto staat = [](bool inkijk, bool admin, bool vegenNee, bool vrijgevenJa, bool workflows, bool rol9) {
    TZoekPopupStaat s;
    s.Geselecteerd = true;
    s.IsInkijk = inkijk;
    s.IsAdmin = admin;
    s.AlleenVegenAdmNee = vegenNee;
    s.AlleenVrijgevenAdmJa = vrijgevenJa;
    s.HeeftAlleWorkflows = workflows;
    s.HeeftRol9 = rol9;
    return s;
  };
  // What the rows pin down: a selected row can be opened, and a view-only user gets nothing more,
  // even with role 9 and every workflow. Others may edit. Deleting needs the administrator or
  // alleen_vegen_adm = nee, releasing needs the administrator or alleen_vrijgeven_adm other than
  // ja. For a normal user, reset needs both role 9 and every workflow.
  const TCase cases[] = {
      {"normal user", staat(false, false, true, false, true, false), {true, true, true, false, true}},
      {"view-only user", staat(true, false, true, false, true, true), {true, false, false, false, false}},
      {"administrator", staat(false, true, false, true, true, true), {true, true, true, true, true}},
      {"alleen_vegen_adm not nee", staat(false, false, false, false, true, false), {true, true, false, false, true}},
      {"alleen_vrijgeven_adm ja", staat(false, false, true, true, true, false), {true, true, true, false, false}},
      {"role 9 with every workflow", staat(false, false, true, false, true, true), {true, true, true, true, true}},
      {"role 9 without a workflow", staat(false, false, true, false, false, true), {true, true, true, false, true}},
      {"no row", TZoekPopupStaat{}, {false, false, false, false, false}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TZoekPopupItems items = ZoekPopupItems(c.Staat);
    EXPECT_EQ(items.Openen, c.Items.Openen);
    EXPECT_EQ(items.Bewerken, c.Items.Bewerken);
    EXPECT_EQ(items.Verwijderen, c.Items.Verwijderen);
    EXPECT_EQ(items.Reset, c.Items.Reset);
    EXPECT_EQ(items.Vrijgeven, c.Items.Vrijgeven);
  }

  // The state as the screen reads it: Piet's department has role 9, he
  // holds the workflow of the process's edge; a process without a state is
  // skipped.
  Login(3);
  // Department 6 is Piet's, so he gets role 9 through his department and not by himself.
  Exec(QStringLiteral("insert into wfroleinstantie (instantienr, wfrolenr) values (6, 9)"));
  Exec(QStringLiteral("insert into step (stepid, workflow) values (1, 'dh1.mdlwf')"));
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (1, 1, 1, 'dh1_1a')"));
  // Links the process to its workflow: the state points to edge 1, which starts at step 1, which
  // names dh1.mdlwf.
  Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity) values (1, %1, 1, %2)").arg(kroonProces).arg(kroon));
  // This second process has no state. If it counted as a missing workflow, HeeftAlleWorkflows
  // could not become true below.
  Proces(kroon, 3, 2);
  SetSetting(QStringLiteral("alleen_vegen_adm"), QStringLiteral("nee"));
  Zoek(QStringLiteral("kroon"));
  TZoekPopupStaat read = frmZoeken->PopupStaat();
  EXPECT_TRUE(read.Geselecteerd);
  EXPECT_FALSE(read.IsAdmin);
  EXPECT_TRUE(read.AlleenVegenAdmNee);
  EXPECT_TRUE(read.HeeftRol9);
  EXPECT_FALSE(read.HeeftAlleWorkflows);
  // Written as DH1 while the step says dh1: the workflow names have to match without regard to
  // case.
  Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (3, 'DH1.mdlwf', 1)"));
  EXPECT_TRUE(frmZoeken->PopupStaat().HeeftAlleWorkflows);
  frmZoeken->PopupMenuPopup();
  EXPECT_TRUE(frmZoeken->mnuReset->isEnabled());
  // Moved to a department without the role since logging in: the pop-up
  // reads the department as it is now.
  Exec(QStringLiteral("update gebruiker set instantienr = 5 where gebruikerid = 3"));
  frmZoeken->PopupMenuPopup();
  EXPECT_FALSE(frmZoeken->mnuReset->isEnabled());
}

// The dialog is replaced by a callback that asks for one retry and then cancels. It notes the lock
// holders while it runs, since the lock is gone again once the click handler returns.
TEST_F(ZoekSchermTest, EditLocksTheSubjectAndActsOnTheDialogsRetries) {
  int retries = 0;
  QList<QList<int>> holdersDuring;
  TEditBedrijfParams seen;
  ShellServices().EditBedrijf = [&](const TEditBedrijfParams& params, int& retryStatus) {
    seen = params;
    holdersDuring.append(Holders(params.SubjectID));
    // True for the first call only, so the screen has to open the dialog a second time and the
    // second answer ends the loop.
    if (retries++ == 0) {
      retryStatus = 1;
      return int(mrRetry);
    }
    return int(mrCancel);
  };
  Login(3);
  Zoek(QStringLiteral("kroon"));
  frmZoeken->mnuBewerkenClick();
  EXPECT_EQ(seen.SubjectID, kroon);
  EXPECT_EQ(seen.BedrijfID, BedrijfID(kroon));
  // Editing from the list concerns the company, so no process is passed.
  EXPECT_EQ(seen.ProcesID, -1);
  EXPECT_EQ(seen.GebruikerID, 3);
  // Held by user 3 in both rounds, so the subject is not left free when the dialog comes back
  // after a retry.
  EXPECT_EQ(holdersDuring, (QList<QList<int>>{{3}, {3}}));
  // The retry asked for the application snapshot.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from ges_bedrijf where bedrijfnr = %1").arg(BedrijfID(kroon))), 1);
  EXPECT_EQ(Holders(kroon), QList<int>{-1});

  // Unlocked after an error too.
  ShellServices().EditBedrijf = [](const TEditBedrijfParams&, int&) -> int { throw Exception(QStringLiteral("kapot")); };
  EXPECT_EQ(Raised([] { frmZoeken->mnuBewerkenClick(); }), QStringLiteral("kapot"));
  EXPECT_EQ(Holders(kroon), QList<int>{-1});

  // Without the dialog: said so, and unlocked.
  ShellServices().EditBedrijf = nullptr;
  frmZoeken->mnuBewerkenClick();
  EXPECT_EQ(FNotes->Texts(), QStringList{kNogNietBeschikbaar});
  EXPECT_EQ(Holders(kroon), QList<int>{-1});

  // Held by another workstation: refused with that user's name.
  HeldElsewhere(kroon);
  EXPECT_EQ(Raised([] { frmZoeken->mnuBewerkenClick(); }),
            QStringLiteral("Het horeca is momenteel geopend door een andere gebruiker (Jan D'Hondt)"));
  // The refused edit must not clear a lock it did not get: user 4 still holds it.
  EXPECT_EQ(Holders(kroon), QList<int>{4});
}

// Goes through "No", "Yes" and a subject in use. The lock is checked after both answers, because
// it has to go whether or not anything was reset.
TEST_F(ZoekSchermTest, ResetPutsEveryProcessBackAndReleasesTheLock) {
  // The user's department holds role 9, as the pop-up asks.
  Exec(QStringLiteral("update gebruiker set instantienr = 6 where gebruikerid = 1"));
  Exec(QStringLiteral("insert into wfroleinstantie (instantienr, wfrolenr) values (6, 9)"));
  const int groep = Proces(kroon, 1, 2, 1);
  Exec(QStringLiteral("insert into signal (signalid, procesnr, code) values (1, %1, 'klaar')").arg(kroonProces));
  // A later RollbackRetaining should undo only what the reset itself left uncommitted, not this
  // preparation.
  ZavDatabase->CommitRetaining();
  Zoek(QStringLiteral("kroon"));

  // No: nothing changes, the lock goes.
  FNotes->Answer(mrNo);
  frmZoeken->mnuResetClick();
  EXPECT_EQ(FNotes->Texts(),
            QStringList{QStringLiteral("Weet u zeker dat u alle processen van het bedrijf 'Cafe De Kroon' wilt resetten?")});
  // Two entries, as kroon has its own process and the group process at this point.
  EXPECT_EQ(Holders(kroon), (QList<int>{-1, -1}));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from signal")), 1);

  // Yes: the data is cleared (the group process goes, the signals go), committed.
  FNotes->Answer(mrYes);
  frmZoeken->lstvBak->SetSelected(0);
  frmZoeken->mnuResetClick();
  // Throws away whatever was not committed, so the counts below only hold if the reset committed
  // its work.
  ZavDatabase->RollbackRetaining();
  EXPECT_EQ(Int(QStringLiteral("select count(*) from proces where procesid = %1").arg(groep)), 0);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from signal")), 0);
  // One entry instead of two: the group process is gone and the remaining one is free.
  EXPECT_EQ(Holders(kroon), QList<int>{-1});

  HeldElsewhere(kroon);
  frmZoeken->lstvBak->SetSelected(0);
  EXPECT_EQ(Raised([] { frmZoeken->mnuResetClick(); }),
            QStringLiteral("Aanvraag niet mogelijk, het subject Cafe De Kroon wordt momenteel gebruikt! (Jan D'Hondt)"));
}

// The reset reads the department's role 9 again when "Ja" is pressed:
// taken on another workstation while the question was open, nothing is
// reset and the lock goes; given back, the next press resets.
TEST_F(ZoekSchermTest, ResetReadsRoleNineWhenConfirmed) {
  Exec(QStringLiteral("update gebruiker set instantienr = 6 where gebruikerid = 1"));
  Exec(QStringLiteral("insert into wfroleinstantie (instantienr, wfrolenr) values (6, 9)"));
  Exec(QStringLiteral("insert into signal (signalid, procesnr, code) values (1, %1, 'klaar')").arg(kroonProces));
  ZavDatabase->CommitRetaining();
  Zoek(QStringLiteral("kroon"));
  const TElders elders(*FDb);
  TWhileAsked asked;
  // Runs while the question is open, after the press was allowed and before the answer counts.
  // That is the gap in which the role disappears.
  asked.During([&] { elders(QStringLiteral("delete from wfroleinstantie where wfrolenr = 9")); });
  EXPECT_EQ(Raised([] { frmZoeken->mnuResetClick(); }),
            QStringLiteral("U bent niet bevoegd deze actie uit te voeren (afdeling heeft verkeerde rol)."));
  EXPECT_EQ(asked.Questions, 1);
  // The signal is still there, so the refusal came before any data was cleared.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from signal")), 1);
  EXPECT_EQ(Holders(kroon), QList<int>{-1});

  elders(QStringLiteral("insert into wfroleinstantie (instantienr, wfrolenr) values (6, 9)"));
  frmZoeken->lstvBak->SetSelected(0);
  EXPECT_EQ(Raised([] { frmZoeken->mnuResetClick(); }), QString());
  // The second press asks again but must not run the delete a second time, otherwise role 9 would
  // be gone once more and the reset refused.
  EXPECT_EQ(asked.Questions, 2);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from signal")), 0);
}

// Works with and without a chosen row. With one, the subject is locked while the application runs;
// without one, the application starts with subject -1 and there is nothing to lock.
TEST_F(ZoekSchermTest, StartApplicationLocksTheChosenSubject) {
  QList<QPair<int, QList<int>>> started;
  ShellServices().StartAanvraag = [&](int subject) {
    // The holders are read inside the callback, as the lock is released when it returns. For -1
    // there is no subject to look up.
    started.append({subject, subject > 0 ? Holders(subject) : QList<int>{}});
    return int(mrOk);
  };
  Zoek(QStringLiteral("kroon"));
  frmZoeken->mnuStartaanvraagClick();
  frmZoeken->lstvBak->ClearSelection();
  frmZoeken->mnuStartaanvraagClick();
  // First start: kroon, held by user 1. Second start: no subject and no holders.
  EXPECT_EQ(started, (QList<QPair<int, QList<int>>>{{kroon, {1}}, {-1, {}}}));
  EXPECT_EQ(Holders(kroon), QList<int>{-1});

  ShellServices().StartAanvraag = [](int) -> int { throw Exception(QStringLiteral("kapot")); };
  frmZoeken->lstvBak->SetSelected(0);
  EXPECT_EQ(Raised([] { frmZoeken->mnuStartaanvraagClick(); }), QStringLiteral("kapot"));
  // The error passes through to the caller, and the lock still has to be released on the way.
  EXPECT_EQ(Holders(kroon), QList<int>{-1});

  HeldElsewhere(kroon);
  EXPECT_EQ(Raised([] { frmZoeken->mnuStartaanvraagClick(); }),
            QStringLiteral("Aanvraag niet mogelijk, het subject Cafe De Kroon wordt momenteel gebruikt! (Jan D'Hondt)"));
}

// Deleting really removes the rows of the subject and its processes; it does not just set the
// deleted mark that the static archive uses.
TEST_F(ZoekSchermTest, DeleteAndReleaseAskFirst) {
  Zoek(QStringLiteral("kroon"));
  FNotes->Answer(mrNo);
  frmZoeken->mnuVerwijderenClick();
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Weet u zeker dat u horeca 'Cafe De Kroon' wilt verwijderen?")});
  EXPECT_EQ(Int(QStringLiteral("select count(*) from subject where subjectid = %1").arg(kroon)), 1);

  FNotes->Answer(mrYes);
  frmZoeken->mnuVerwijderenClick();
  EXPECT_EQ(Int(QStringLiteral("select count(*) from subject where subjectid = %1").arg(kroon)), 0);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from proces where subjectnr = %1").arg(kroon)), 0);
  // Searched again.
  EXPECT_EQ(frmZoeken->lstvBak->Count(), 0);

  // Release: the lock of this workstation goes, with the release recorded.
  const int proces = Proces(hoek, 1, 1);
  QString andere;
  // Locks are stored on the process rows, which is why 't Hoekje gets a process first.
  ASSERT_TRUE(modData->LockSubject(hoek, andere));
  Zoek(QStringLiteral("hoekje"));
  // The delete questions are still recorded, and the check below looks at the first text.
  FNotes->Clear();
  FNotes->Answer(mrYes);
  frmZoeken->mnuVrijgevenClick();
  // Only the start is compared, since the question goes on after this sentence.
  EXPECT_TRUE(FNotes->Texts().first().startsWith(QStringLiteral("Weet u zeker dat u subject Cafe 't Hoekje wilt vrijgeven?")));
  EXPECT_EQ(Holders(hoek), QList<int>{-1});
  EXPECT_EQ(Int(QStringLiteral("select count(*) from vlaghistorie where procesnr = %1").arg(proces)), 1);
}

// "Vrijgeven" and "Verwijderen" read their setting again when "Ja" is
// pressed: set on another workstation while the question is open, nothing
// is done; set back, the next press does it.
TEST_F(ZoekSchermTest, DeleteAndReleaseReadTheirSettingWhenConfirmed) {
  // Piet is no administrator, so the two settings decide what he may do.
  Login(3);
  SetSetting(QStringLiteral("alleen_vegen_adm"), QStringLiteral("nee"));
  SetSetting(QStringLiteral("alleen_vrijgeven_adm"), QStringLiteral("nee"));
  ZavDatabase->CommitRetaining();
  // Gives the release something to undo: user 4 holds kroon's only process, so the first query
  // below starts at 0.
  HeldElsewhere(kroon);
  const TElders elders(*FDb);
  const auto zet = [&elders](const char* naam, const char* waarde) {
    elders.Instelling(QLatin1String(naam), QLatin1String(waarde));
  };
  // The order matters. The release comes first and needs kroon with its lock, while the delete
  // removes the subject that the release query counts on.
  const struct {
    void (*Klik)();
    const char* Instelling;
    // Each query goes from 0 to 1: the release counts the free processes, of which kroon has one,
    // and the delete takes 1 minus the number of subject rows left.
    QString Gedaan;  // 1 once done
  } cases[] = {
      {[] { frmZoeken->mnuVrijgevenClick(); }, "alleen_vrijgeven_adm",
       QStringLiteral("select count(*) from proces where subjectnr = %1 and coalesce(locked_by, -1) < 0").arg(kroon)},
      {[] { frmZoeken->mnuVerwijderenClick(); }, "alleen_vegen_adm",
       QStringLiteral("select 1 - count(*) from subject where subjectid = %1").arg(kroon)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Instelling);
    Zoek(QStringLiteral("kroon"));
    // The menu is opened while the setting still says "nee", so the action is allowed at that
    // moment and only the later check can refuse it.
    frmZoeken->PopupMenuPopup();
    TWhileAsked asked;
    asked.During([&] { zet(c.Instelling, "ja"); });
    EXPECT_EQ(Raised(c.Klik),
              QStringLiteral("U bent niet bevoegd deze actie uit te voeren (instelling %1).").arg(QLatin1String(c.Instelling)));
    EXPECT_EQ(asked.Questions, 1);
    EXPECT_EQ(Int(c.Gedaan), 0);

    // Set back from outside as well. The next press has to read this value and not remember the
    // earlier refusal.
    zet(c.Instelling, "nee");
    EXPECT_EQ(Raised(c.Klik), QString());
    EXPECT_EQ(asked.Questions, 2);
    EXPECT_EQ(Int(c.Gedaan), 1);
  }
}

// The delete breaks off halfway. What it had already removed must not be committed, and the lock
// must go all the same.
TEST_F(ZoekSchermTest, DeleteThatFailsLeavesTheSubjectWholeAndUnlocked) {
  Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity) values (1, %1, 1, %2)").arg(kroonProces).arg(kroon));
  // Deleting a process fails on a table that is gone.
  Exec(QStringLiteral("drop table beschdn"));
  // In Firebird a dropped table takes effect at the commit.
  ZavDatabase->CommitRetaining();
  Zoek(QStringLiteral("kroon"));
  FNotes->Answer(mrYes);
  // Firebird keeps unquoted names in capitals, so the error names BESCHDN.
  EXPECT_TRUE(Raised([] { frmZoeken->mnuVerwijderenClick(); }).contains(QStringLiteral("BESCHDN")));
  // Drops uncommitted work, so the counts below show what the failed delete left in the database.
  ZavDatabase->RollbackRetaining();
  EXPECT_EQ(Int(QStringLiteral("select count(*) from state where procesnr = %1").arg(kroonProces)), 1);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from subject where subjectid = %1").arg(kroon)), 1);
  EXPECT_EQ(Holders(kroon), QList<int>{-1});
}

TEST_F(ZoekSchermTest, ListLetterWritesEveryRowAndProducesTheChosenTemplate) {
  // The data motor writes a company with its process.
  Proces(hoek, 1, 1);
  ZavDatabase->CommitRetaining();
  Zoek(QStringLiteral("cafe"));
  // Prepared before the click, because the print dialog blocks until it is closed.
  TWhenShown starten(frmPrintLijst, [] {
    frmPrintLijst->btnStarten->click();
    // A run that failed leaves the dialog open: close it so the test fails instead of waiting.
    if (frmPrintLijst->isVisible()) frmPrintLijst->done(QDialog::Rejected);
  });
  frmZoeken->cmdAfdrukken->click();
  ASSERT_TRUE(starten.Done());
  // An ASSERT, as first() may not be called on an empty list.
  ASSERT_EQ(FLetters.Calls.size(), 1);
  // A reference into the recorder's list. It is used only before the next print run, which could
  // add a call and move the elements.
  const TLetterRecorder::TCall& call = FLetters.Calls.first();
  EXPECT_EQ(call.Document, QStringLiteral("printen"));
  EXPECT_EQ(call.HuidigGebied, 1);
  EXPECT_EQ(call.GebruikerID, 1);
  // The letter covers the whole list, so the fields for a single subject, company, person and
  // process stay at -1.
  EXPECT_EQ(call.SubjectID, -1);
  EXPECT_EQ(call.BedrijfID, -1);
  EXPECT_EQ(call.SubPersoonID, -1);
  EXPECT_EQ(call.ProcesID, -1);
  EXPECT_TRUE(call.XML.startsWith(QStringLiteral("<prints><bedrijf>"))) << call.XML.toStdString();
  // Both found companies have to be in the XML, not just the selected row.
  EXPECT_TRUE(call.XML.contains(QStringLiteral("<bedrijfid>%1</bedrijfid>").arg(BedrijfID(kroon))));
  EXPECT_TRUE(call.XML.contains(QStringLiteral("<bedrijfid>%1</bedrijfid>").arg(BedrijfID(hoek))));
  EXPECT_TRUE(call.XML.contains(QStringLiteral("<subpersoon/>")));

  // Cancelled: nothing is produced.
  TWhenShown annuleren(frmPrintLijst, [] { frmPrintLijst->btnAnnuleren->click(); });
  frmZoeken->cmdAfdrukken->click();
  // Still the one letter from the first run.
  EXPECT_EQ(FLetters.Calls.size(), 1);
}
