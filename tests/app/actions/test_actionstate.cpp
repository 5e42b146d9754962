// The main window's actions follow each of their inputs as it changes, with
// nothing polling: a setting saved in the settings screen, a setting changed
// on another connection (after F5, or at the first use of the actions a
// minute after they were read), the selection, the user, the department's
// role 9 and debug mode. An idle window reads nothing.
#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "ActionsFixture.h"
#include "DbWorkMonitor.h"
#include "dmData.h"
#include "uInlog.h"
#include "uClock.h"
#include "uInstellingen.h"
#include "uMain.h"
#include "uShellServices.h"
#include "uSubjectListView.h"

namespace {

class ActionStateTest : public ActionsTest {
 protected:
  void TearDown() override {
    ShellServices().Screens.clear();
    ActionsTest::TearDown();
  }
};

void SelectSetting(const QString& naam) {
  const QList<QTreeWidgetItem*> items =
      frmInstellingen->tvInstellingen->findItems(naam, Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_FALSE(items.isEmpty()) << naam.toStdString();
  frmInstellingen->tvInstellingen->setCurrentItem(items.first());
}

bool Enabled(QAction* a) { return a->isEnabled(); }
bool Visible(QAction* a) { return a->isVisible(); }

}  // namespace

TEST_F(ActionStateTest, ActionsFollowEveryInputAtOnceWithoutATimer) {
  Exec(QStringLiteral("insert into instantie (instantieid, typeinst) values (7, 2)"));
  AddUser(2, QStringLiteral("Kijker"), QStringLiteral("kijker"), QString(), 2);
  AddUser(3, QStringLiteral("Behandelaar"), QStringLiteral("beh"), QString(), 0);
  Exec(QStringLiteral("update gebruiker set instantienr = 7 where gebruikerid in (2, 3)"));
  AddBedrijf(100, QStringLiteral("Cafe Centraal"));
  AddProces(200, 100, 1, 3);
  Exec(QStringLiteral("update subject set org_naam = naam where subjectid = 100"));
  SetSetting(QStringLiteral("alleen_vegen_adm"), QStringLiteral("ja"));
  SetSetting(QStringLiteral("log_directory"), FProgramFolder.path());
  int gebruikers = 0;
  int afdelingen = 0;
  ShellServices().Screens[TShellScreen::Gebruikers] = [&](const TShellScreenParams&) {
    ++gebruikers;
    return int(mrOk);
  };
  ShellServices().Screens[TShellScreen::Instanties] = [&](const TShellScreenParams&) {
    ++afdelingen;
    return int(mrOk);
  };

  FLogin->Login(QStringLiteral("beh"));
  StartProgram(false);
  ASSERT_FALSE(frmMain->Closing());
  // No timer updates the actions: the only one running is the 10-second one.
  for (const QTimer* timer : frmMain->findChildren<QTimer*>())
    EXPECT_FALSE(timer->isActive() && timer->interval() < 10000) << timer->objectName().toStdString();

  // The selection.
  ASSERT_TRUE(SelectRow(QStringLiteral("Cafe Centraal")));
  EXPECT_TRUE(Enabled(frmMain->acAanpassen));
  EXPECT_FALSE(Enabled(frmMain->acVerwijderen));
  EXPECT_FALSE(Enabled(frmMain->acReset));

  // A setting saved in the settings screen counts when the screen closes.
  TWhenModal screen([](QWidget*) {
    SelectSetting(QStringLiteral("alleen vegen adm"));
    frmInstellingen->lbxWaarde->setCurrentRow(1);
    frmInstellingen->cmdSluiten->click();
  });
  frmMain->acInstellingenExecute();
  ASSERT_TRUE(screen.Done());
  ASSERT_EQ(Text(QStringLiteral("select g.waarde from gebiedinst g join instelling i on i.instellingid = g.instellingnr "
                         "where i.naam = 'alleen_vegen_adm' and g.gebiednr = 1")),
            QStringLiteral("nee"));
  EXPECT_TRUE(Enabled(frmMain->acVerwijderen));
  EXPECT_TRUE(Enabled(frmMain->acVerplaatsNaarPrullenbak));

  // A setting changed on another connection counts from F5 on, not on a
  // pass of the actions before it.
  SetSetting(QStringLiteral("squit_koppeling_aan"), QStringLiteral("ja"));
  frmMain->UpdateActions();
  EXPECT_TRUE(Enabled(frmMain->acToevoegen));
  frmMain->acVerversen->trigger();
  EXPECT_FALSE(Enabled(frmMain->acToevoegen));
  EXPECT_FALSE(Enabled(frmMain->acToevoegenPersoon));
  EXPECT_TRUE(Visible(frmMain->acSynchronizeSquitXO));
  // ... and from the first use of the actions a minute after they were
  // read on; the 10-second timer is no use.
  TFixedClock clock(QDateTime::currentDateTime());
  SetSetting(QStringLiteral("toon_alle_bedrijven"), QStringLiteral("ja"));
  clock.AdvanceMSecs(59000);
  frmMain->UpdateActions();
  EXPECT_FALSE(Visible(frmMain->acShowAlleBedrijven));
  clock.AdvanceMSecs(1000);
  frmMain->tmrFreeBedrijfFormTimer();
  EXPECT_FALSE(Visible(frmMain->acShowAlleBedrijven));
  frmMain->UpdateActions();
  EXPECT_TRUE(Visible(frmMain->acShowAlleBedrijven));
  EXPECT_TRUE(Enabled(frmMain->acShowAlleBedrijven));

  // The department's role 9 counts when the departments screen closes.
  ASSERT_GE(frmMain->lstvBak->Selected(), 0);
  Exec(QStringLiteral("insert into wfroleinstantie (wfrolenr, instantienr) values (9, 7)"));
  frmMain->acInstantiesExecute();
  EXPECT_EQ(afdelingen, 1);
  EXPECT_TRUE(Enabled(frmMain->acReset));
  // Without a selection nothing works on a row.
  frmMain->lstvBak->ClearSelection();
  for (QAction* a : {frmMain->acAanpassen, frmMain->acReset, frmMain->acVerwijderen, frmMain->acBedrijfOpen})
    EXPECT_FALSE(Enabled(a)) << a->objectName().toStdString();

  // The user: a view-only user, then back.
  ASSERT_TRUE(Visible(frmMain->acUpgradeAanwVerg));
  frmMain->cbxGebruiker->setCurrentText(QStringLiteral("Kijker"));
  frmMain->cbxGebruikerCloseUp();
  EXPECT_FALSE(Visible(frmMain->acUpgradeAanwVerg));
  EXPECT_FALSE(Enabled(frmMain->acMIS));
  frmMain->cbxGebruiker->setCurrentText(QStringLiteral("Behandelaar"));
  frmMain->cbxGebruikerCloseUp();
  EXPECT_TRUE(Visible(frmMain->acUpgradeAanwVerg));
  EXPECT_FALSE(Visible(frmMain->acGebruikers));
  // The user made an administrator counts when the users screen closes.
  Exec(QStringLiteral("update gebruiker set gebruikertype = 1 where gebruikerid = 3"));
  frmMain->acGebruikersExecute();
  EXPECT_EQ(gebruikers, 1);
  EXPECT_TRUE(Visible(frmMain->acGebruikers));
  EXPECT_TRUE(Visible(frmMain->acInstellingen));

  // Debug mode.
  ASSERT_FALSE(Visible(frmMain->acInsertState));
  frmMain->ToggleDebugMode();
  EXPECT_TRUE(Visible(frmMain->acInsertState));
  EXPECT_TRUE(Visible(frmMain->acDoStUFbgUpdate));
  frmMain->ToggleDebugMode();
  EXPECT_FALSE(Visible(frmMain->acInsertState));
}

TEST_F(ActionStateTest, AnotherDepartmentsRoleAndASettingSavedBeforeClosingWithoutOkCountAtOnce) {
  // Two departments, only the first with role 9.
  Exec(QStringLiteral("insert into instantie (instantieid, typeinst) values (7, 2)"));
  Exec(QStringLiteral("insert into instantie (instantieid, typeinst) values (8, 2)"));
  Exec(QStringLiteral("insert into wfroleinstantie (wfrolenr, instantienr) values (9, 7)"));
  AddUser(2, QStringLiteral("Roos"), QStringLiteral("roos"));
  AddUser(3, QStringLiteral("Anton"), QStringLiteral("anton"));
  Exec(QStringLiteral("update gebruiker set instantienr = 7 where gebruikerid = 2"));
  Exec(QStringLiteral("update gebruiker set instantienr = 8 where gebruikerid = 3"));
  AddBedrijf(100, QStringLiteral("Cafe Centraal"));
  AddProces(200, 100, 1, 3);
  AddProces(201, 100, 1, 2);
  Exec(QStringLiteral("update subject set org_naam = naam where subjectid = 100"));
  SetSetting(QStringLiteral("alleen_vegen_adm"), QStringLiteral("ja"));

  FLogin->Login(QStringLiteral("anton"));
  StartProgram(false);
  ASSERT_FALSE(frmMain->Closing());
  ASSERT_TRUE(SelectRow(QStringLiteral("Cafe Centraal")));
  EXPECT_FALSE(Enabled(frmMain->acReset));

  // The user: the department's role 9 comes and goes with the user (the
  // list is filled anew for the user, the row chosen again).
  struct TUser {
    const char* Naam;
    bool Rol9;
  };
  for (const TUser& u : {TUser{"Roos", true}, TUser{"Anton", false}}) {
    SCOPED_TRACE(u.Naam);
    frmMain->cbxGebruiker->setCurrentText(QLatin1String(u.Naam));
    frmMain->cbxGebruikerCloseUp();
    ASSERT_TRUE(SelectRow(QStringLiteral("Cafe Centraal")));
    EXPECT_EQ(Enabled(frmMain->acReset), u.Rol9);
  }

  // A setting saved in the settings screen ("Opslaan") counts when the
  // screen closes, also when it closes without OK.
  struct TClose {
    const char* Hoe;
    int Rij;  // of the value list: 0 "ja", 1 "nee"
    bool Verwijderen;
    std::function<void()> Sluit;
  };
  const TClose sluiten[] = {
      {"Sluiten", 1, true, [] { frmInstellingen->cmdCancel->click(); }},
      {"the close box", 0, false, [] { frmInstellingen->close(); }},
  };
  for (const TClose& c : sluiten) {
    SCOPED_TRACE(c.Hoe);
    TWhenModal screen([&c](QWidget*) {
      SelectSetting(QStringLiteral("alleen vegen adm"));
      frmInstellingen->lbxWaarde->setCurrentRow(c.Rij);
      frmInstellingen->cmdOK->click();
      c.Sluit();
    });
    frmMain->acInstellingenExecute();
    ASSERT_TRUE(screen.Done());
    ASSERT_EQ(Text(QStringLiteral("select g.waarde from gebiedinst g join instelling i on i.instellingid = "
                                  "g.instellingnr where i.naam = 'alleen_vegen_adm' and g.gebiednr = 1")),
              c.Verwijderen ? QStringLiteral("nee") : QStringLiteral("ja"));
    EXPECT_EQ(Enabled(frmMain->acVerwijderen), c.Verwijderen);
  }
}

// An idle main window over a tray of 30,000 subjects: a minute of its
// 10-second timer reads nothing, on any connection. A setting saved on
// another workstation meanwhile counts from the first key pressed in the
// window once the actions' settings are a minute old: here the key of the
// action the setting shows.
TEST_F(ActionStateTest, AnIdleWindowReadsNothingAndASettingFromElsewhereCountsAtAKeyAMinuteLater) {
  AddEdge(20, 1, 1);
  Exec(QStringLiteral(
      "execute block as declare i integer = 1; begin while (i <= 30000) do begin "
      "insert into subject (subjectid, gebiednr, naam, deleted) values (:i, 1, 'Bedrijf ' || :i, 0); "
      "insert into proces (procesid, subjectnr, produkttypenr, gebruikernr, locked_by) values (:i, :i, 1, 1, -1); "
      "insert into state (stateid, procesnr, edgenr, entity, deadline) values (:i, :i, 20, :i, current_timestamp); "
      "i = i + 1; end end"));
  // The administrator's settings open tray 1.
  Exec(QStringLiteral("update gebruiker set instelling = '636307FN0OI0591201000951051020900902000011000000000000' "
                      "where gebruikerid = 1"));
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  ASSERT_EQ(frmMain->lstvBak->Count(), 30000);
  frmMain->show();
  QApplication::setActiveWindow(frmMain);
  frmMain->lstvBak->setFocus();
  TFixedClock clock(QDateTime::currentDateTime());

  SetSetting(QStringLiteral("toon_alle_bedrijven"), QStringLiteral("ja"));
  QTest::keyClick(frmMain->lstvBak, Qt::Key_F8);
  EXPECT_FALSE(frmMain->acShowAlleBedrijven->isChecked());

  testsupport::TDbWorkMonitor monitor(*FDb);
  const testsupport::TDbWorkMonitor::TWork before = monitor.Work();
  for (int tick = 0; tick < 6; ++tick) {
    clock.AdvanceMSecs(10000);
    frmMain->tmrFreeBedrijfFormTimer();
    QCoreApplication::processEvents();
  }
  const testsupport::TDbWorkMonitor::TWork after = monitor.Work();
  EXPECT_EQ(after.Reads - before.Reads, 0);
  EXPECT_EQ(after.Fetches - before.Fetches, 0);
  EXPECT_FALSE(frmMain->acShowAlleBedrijven->isVisible());

  QTest::keyClick(frmMain->lstvBak, Qt::Key_F8);
  EXPECT_TRUE(frmMain->acShowAlleBedrijven->isVisible());
  EXPECT_TRUE(frmMain->acShowAlleBedrijven->isChecked());
}
