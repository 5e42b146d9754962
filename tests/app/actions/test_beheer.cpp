// The administration actions open their dialogs; the master-data dialogs
// keep their work on OK and undo it otherwise; the register's change notice
// shows when a subject opens and after the start-up's register run.
#include <QAction>
#include <QApplication>
#include <QRegularExpression>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "ActionsFixture.h"
#include "dmDataParent.h"
#include "uCouplingServices.h"
#include "uGebieden.h"
#include "uGebruiker.h"
#include "uInlog.h"
#include "uInstantie.h"
#include "uMain.h"
#include "uPandeigenaars.h"
#include "uStUFbgMeldingWijziging.h"
#include "uStadsdeel.h"
#include "uSubjectSoort.h"
#include "fmPandeigenaar.h"

namespace {

// Drives the administration actions of a running main window and checks what is left in the
// database. SetUp starts the program, and a fatal failure there keeps the test body from running.
// A test queues its typed answers and sets up a TWhenModal handler, then triggers an action; the
// handler works the dialog and closes it before the trigger returns. Tests that depend on rows or
// settings being there at start-up call Restart first, prepare them and start again.
class BeheerTest : public ActionsTest {
 protected:
  void SetUp() override {
    ActionsTest::SetUp();
    StartProgram();
    ASSERT_FALSE(frmMain->Closing());
  }
};

TEST_F(BeheerTest, TheAreasDialogsWorkIsCommittedOnCloseAndUndoneByTheCloseBox) {
  for (const bool sluiten : {false, true}) {
    SCOPED_TRACE(sluiten);
    // Queued before the dialog opens, for the name that the add button asks for. Each round has
    // its own name, so that the counts afterwards tell the rounds apart.
    FNotes->AnswerText(sluiten ? QStringLiteral("Noord") : QStringLiteral("Zuid"));
    TWhenModal dialog([&](QWidget* w) {
      auto* gebieden = qobject_cast<TfrmGebieden*>(w);
      // A failed ASSERT leaves the lambda and not the test, and it needs a lambda that returns
      // nothing.
      ASSERT_NE(gebieden, nullptr);
      gebieden->cmdToevoegen->click();
      if (sluiten)
        gebieden->cmdClose->click();
      else
        gebieden->close();
    });
    frmMain->acGebied->trigger();
    ASSERT_TRUE(dialog.Done());
  }
  // Checked after both rounds: the commit of "Noord" must not carry along the "Zuid" undone before
  // it.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from gebied where beschrijving = 'Zuid'")), 0);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from gebied where beschrijving = 'Noord'")), 1);
  // A new area also gets its rows in the linking table, not just its own record.
  EXPECT_GT(Int(QStringLiteral("select count(*) from gebiedinst g join gebied a on a.gebiedid = g.gebiednr where "
                               "a.beschrijving = 'Noord'")),
            0);
}

TEST_F(BeheerTest, SubjectKindsAndDistrictsAreCommittedOnOkOnly) {
  // The cancelled round comes first. Both rounds use the same names, so anything it left behind
  // would show as a count of 1 there and 2 in the next.
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    FNotes->AnswerText(QStringLiteral("Snackbar"));
    TWhenModal soort([&](QWidget* w) {
      auto* dialog = qobject_cast<TfrmSubjectSoort*>(w);
      ASSERT_NE(dialog, nullptr);
      dialog->cmdToevoegen->click();
      (ok ? dialog->cmdOK : dialog->cmdAnnuleren)->click();
    });
    frmMain->acSubjectSoort->trigger();
    ASSERT_TRUE(soort.Done());
    EXPECT_EQ(Int(QStringLiteral("select count(*) from subjectsoort where beschrijving = 'Snackbar'")), ok ? 1 : 0);

    TWhenModal stadsdeel([&](QWidget* w) {
      auto* dialog = qobject_cast<TfrmStadsdeel*>(w);
      ASSERT_NE(dialog, nullptr);
      dialog->cmdToevoegen->click();
      dialog->txtStadsdeel->setText(QStringLiteral("Haven"));
      // Accepts the edit within the dialog. It is not yet kept: with Cancel afterwards the count
      // stays 0.
      dialog->cmdEditOK->click();
      (ok ? dialog->cmdOK : dialog->cmdAnnuleren)->click();
    });
    frmMain->acStadsdeel->trigger();
    ASSERT_TRUE(stadsdeel.Done());
    EXPECT_EQ(Int(QStringLiteral("select count(*) from stadsdeel where naam = 'Haven'")), ok ? 1 : 0);
  }
  // The lookup by name must find the new district as well, not just a direct query.
  EXPECT_GT(modDataParent->GetStadsdeelID(QStringLiteral("Haven")), 0);
}

TEST_F(BeheerTest, TheDepartmentsOpenOnTheDepartmentType) {
  QString caption;
  TWhenModal dialog([&](QWidget* w) {
    auto* instanties = qobject_cast<TfrmInstantie*>(w);
    ASSERT_NE(instanties, nullptr);
    // Title and chosen type are joined into one text and taken while the dialog is open, so one
    // comparison covers both afterwards.
    caption = instanties->windowTitle() + QLatin1Char('/') + instanties->cbxInstantieType->currentText();
    instanties->cmdSluiten->click();
  });
  frmMain->acInstanties->trigger();
  ASSERT_TRUE(dialog.Done());
  EXPECT_EQ(caption, QStringLiteral("Beheer instanties/Afdelingen"));
}

TEST_F(BeheerTest, ASavedUserLogsInAfterARestartWithItsRights) {
  Exec(QStringLiteral("insert into instantie (instantieid, typeinst, regio) values (7, 2, 'Balie')"));
  // The description is what the rights list shows and what the handler searches for; the code is
  // what the program asks for later.
  Exec(QStringLiteral("insert into onderdeel (onderdeelid, beschrijving) values ('bt_naw', 'Naam en adres')"));
  TWhenModal dialog([&](QWidget* w) {
    ASSERT_EQ(w, frmGebruikers);
    frmGebruikers->cmdToevoegen->click();
    frmGebruikers->txtNaam->setText(QStringLiteral("Piet"));
    frmGebruikers->txtInlogNaam->setText(QStringLiteral("piet"));
    const auto naw = frmGebruikers->Rechten(TfrmGebruikers::kBedrijf)->findItems(QStringLiteral("Naam en adres"),
                                                                                 Qt::MatchExactly);
    // Guards the first() below, which needs a list that is not empty, and rules out a right listed
    // twice.
    ASSERT_EQ(naw.size(), 1);
    naw.first()->setCheckState(Qt::Checked);
    // OK stores the user and leaves the dialog open; the next click closes it.
    frmGebruikers->cmdOK->click();
    frmGebruikers->cmdSluiten->click();
  });
  frmMain->acGebruikers->trigger();
  ASSERT_TRUE(dialog.Done());
  // The user box of the main window has the new name without a restart; findText gives -1 for a
  // name it lacks.
  EXPECT_GE(frmMain->cbxGebruiker->findText(QStringLiteral("Piet")), 0);
  Restart();
  // Uses the login name, while the check below expects the full name that goes with it.
  FLogin->Login(QStringLiteral("piet"));
  frmMain->FormShow();
  ASSERT_FALSE(frmMain->Closing());
  EXPECT_EQ(frmInlog->Naam(), QStringLiteral("Piet"));
  EXPECT_FALSE(frmInlog->IsAdmin());
  // Stored as 'bt_naw' and asked for as "BT_NAW": upper and lower case make no difference to the
  // lookup.
  EXPECT_EQ(modDataParent->GebruikerHasCode(QStringLiteral("BT_NAW")), 1);
}

TEST_F(BeheerTest, TheOwnerRegisterServesThePremisesFrame) {
  Exec(QStringLiteral("insert into pandeigenaar (pandeigenaarid, naam, postcode) values (31, 'Vastgoed BV', '1234AB')"));
  // The register is a callable that can be empty, and calling an empty one would fail, so it is
  // tested first.
  ASSERT_TRUE(PandeigenaarRegister());
  TWhenModal dialog([&](QWidget* w) {
    ASSERT_EQ(w, frmPandeigenaars);
    frmPandeigenaars->lbxOverzicht->setCurrentRow(0);
    frmPandeigenaars->cmdOK->click();
  });
  int gekozen = -1;
  // Blocks until the handler has chosen row 0 and pressed OK, then hands the owner's id back
  // through the first argument. The -1 it starts with is no valid outcome here.
  EXPECT_TRUE(PandeigenaarRegister()(gekozen, false));
  EXPECT_EQ(gekozen, 31);
}

TEST_F(BeheerTest, OpeningASubjectWithRegisterChangesShowsTheNoticeFirst) {
  // SetUp has already started the program; this ends that run so that the recorder and the rows
  // are in place before the next one.
  Restart();
  TCouplingRecorder koppeling;
  Exec(QStringLiteral("insert into instantie (instantieid, typeinst) values (7, 2)"));
  Exec(QStringLiteral("update gebruiker set instantienr = 7 where gebruikerid = 1"));
  AddEdge(10, 1, 0, -1, QStringLiteral("edge_dh1_0"));
  const int subject = AddBedrijf(70, QStringLiteral("De Kroeg"));
  Exec(QStringLiteral("update subject set org_naam = naam, org_subjectsoort = subjectsoort"));
  AddProces(71, subject, 1);
  // The old and new postcode differ, which gives the notice a change to report.
  Exec(QStringLiteral("insert into stufbgkennisgeving (stufbgkennisgevingid, sleutelontvangend, postcode, postcode_org) "
                      "values (1, '123456782', '1234AB', '4321BA')"));
  Exec(QStringLiteral("insert into stufbgwijziging (subjectnr, stufbgkennisgevingnr) values (%1, 1)").arg(subject));
  StartProgram();
  // Switched on after the start, so that the notice comes from opening the subject and not from
  // the start-up.
  SetSetting(QStringLiteral("gba_service_aan"), QStringLiteral("ja"));
  ASSERT_TRUE(SelectRow(QStringLiteral("De Kroeg")));
  TWhenModal melding([&](QWidget* w) {
    ASSERT_EQ(w, frmStUFbgMeldingWijziging);
    // The tick for having read it, together with OK, is what leads to the agreement call checked
    // below.
    frmStUFbgMeldingWijziging->chkGelezen->setChecked(true);
    frmStUFbgMeldingWijziging->btnOK->click();
  });
  frmMain->acBedrijfOpen->trigger();
  ASSERT_TRUE(melding.Done());
  // Filtered, because other calls to the couplings may be recorded along the way and are not the
  // subject here.
  EXPECT_EQ(koppeling.Calls.filter(QStringLiteral("Akkoord")),
            QStringList{QStringLiteral("SetWijzigingenSubjectAkkoord(%1, 1)").arg(subject)});
}

TEST_F(BeheerTest, TheStartUpShowsReportedDeathsAfterTheRegisterRun) {
  Restart();
  TCouplingRecorder koppeling;
  Exec(QStringLiteral("insert into stufbgkennisgeving (stufbgkennisgevingid, sleutelontvangend, datumoverlijden) "
                      "values (1, '123456782', '2024-03-01')"));
  Exec(QStringLiteral("insert into stufbgwijziging (subjectnr, stufbgkennisgevingnr, overleden) values (5, 1, 1)"));
  // Unlike in the previous test this is set before the start, since the register run during
  // start-up depends on it.
  SetSetting(QStringLiteral("gba_service_aan"), QStringLiteral("ja"));
  // Must be ready before StartProgram, which opens the notice itself and would otherwise wait for
  // someone to close it.
  TWhenModal melding([&](QWidget* w) {
    ASSERT_EQ(w, frmStUFbgMeldingWijziging);
    frmStUFbgMeldingWijziging->chkGelezen->setChecked(true);
    frmStUFbgMeldingWijziging->btnOK->click();
  });
  StartProgram();
  ASSERT_TRUE(melding.Done());
  // The switch for showing deaths is off again afterwards, so a later notice for a subject does
  // not inherit it.
  EXPECT_FALSE(frmStUFbgMeldingWijziging->ToonOverledenen);
  // The filter keeps the order of the calls, so the comparison also proves that the update ran
  // before the death was acknowledged.
  const QStringList calls = koppeling.Calls.filter(QRegularExpression(QStringLiteral("DoStUFbg|Akkoord")));
  EXPECT_EQ(calls, (QStringList{"DoStUFbgUpdate(true, false)", "SetKennisgevingOverlijdenAkkoord(1, 0)"}));
}

}  // namespace
