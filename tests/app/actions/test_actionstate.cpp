// The main window's actions follow each of their inputs as it changes, with
// nothing polling: a setting saved in the settings screen, a setting changed
// on another connection (after F5, or at the first use of the actions a
// minute after they were read), the selection, the user, the department's
// role 9 and debug mode. An idle window reads nothing. An action that rests
// on a setting or the role reads it again when it is used.
#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "ActionsFixture.h"
#include "WhileAsked.h"
#include "DbWorkMonitor.h"
#include "dmData.h"
#include "uInlog.h"
#include "uClock.h"
#include "uInstellingen.h"
#include "uMain.h"
#include "uOpener.h"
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
  // Only an administrator saves there: the user is one while the screen is
  // open, and the actions keep reading him as he logged in.
  Exec(QStringLiteral("update gebruiker set gebruikertype = 1 where gebruikerid = 3"));
  TWhenModal screen([this](QWidget*) {
    SelectSetting(QStringLiteral("alleen vegen adm"));
    frmInstellingen->lbxWaarde->setCurrentRow(1);
    frmInstellingen->cmdSluiten->click();
    Exec(QStringLiteral("update gebruiker set gebruikertype = 0 where gebruikerid = 3"));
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
    // Saved by an administrator, as only one may; the actions keep reading
    // the user as he logged in.
    Exec(QStringLiteral("update gebruiker set gebruikertype = 1 where gebruikerid in (2, 3)"));
    TWhenModal screen([this, &c](QWidget*) {
      SelectSetting(QStringLiteral("alleen vegen adm"));
      frmInstellingen->lbxWaarde->setCurrentRow(c.Rij);
      frmInstellingen->cmdOK->click();
      Exec(QStringLiteral("update gebruiker set gebruikertype = 0 where gebruikerid in (2, 3)"));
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
// 10-second timer reads nothing, on any connection, also while a setting
// saved on another workstation waits to be read. The next key of the action
// the setting shows reads it and runs the action.
TEST_F(ActionStateTest, AnIdleWindowReadsNothingAndASettingFromElsewhereCountsAtTheNextKey) {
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

// Every action whose availability rests on an area-1 setting or on the
// department's role 9 reads it again when it is used: withdrawn on another
// connection 59 seconds after the actions were read, while the window idled
// without a statement, it is refused at the next use with nothing done, and
// the menus show what was read. The table holds every such action, as
// ActieBeschikbaarheid's rules say.
TEST_F(ActionStateTest, ARightWithdrawnOnAnotherConnectionIsRefusedAtTheNextUse) {
  struct TCase {
    const char* Actie;
    const char* Instelling;  // nullptr: the department's role 9
    const char* Mag;
    const char* MagNiet;
    const char* Weigering;
  };
  const QString niet = QStringLiteral("U bent niet bevoegd deze actie uit te voeren (instelling %1).");
  const TCase cases[] = {
      {"acOpenMapBronbestanden", "bronbestanden_als_gebruiker", "ja", "nee", nullptr},
      {"acInstanties", "alleen_beh_instantie_adm", "nee", "ja", nullptr},
      {"acGebied", "alleen_beh_stadsdeel_adm", "nee", "ja", nullptr},
      {"acStadsdeel", "alleen_beh_stadsdeel_adm", "nee", "ja", nullptr},
      {"acSubjectSoort", "alleen_beh_subjectsoort_adm", "nee", "ja", nullptr},
      {"acToevoegen", "squit_koppeling_aan", "nee", "ja", nullptr},
      {"acToevoegenPersoon", "squit_koppeling_aan", "nee", "ja", nullptr},
      {"acSynchronizeSquitXO", "squit_koppeling_aan", "ja", "nee", "De koppeling met Squit XO is niet beschikbaar."},
      {"acShowAlleBedrijven", "toon_alle_bedrijven", "ja", "nee", nullptr},
      {"acVerwijderen", "alleen_vegen_adm", "nee", "ja", nullptr},
      {"acVerplaatsNaarPrullenbak", "alleen_vegen_adm", "nee", "ja", nullptr},
      {"acUnlock", "alleen_vrijgeven_adm", "nee", "ja", nullptr},
      {"acReset", nullptr, nullptr, nullptr,
       "U bent niet bevoegd deze actie uit te voeren (afdeling heeft verkeerde rol)."},
  };

  // The actions whose availability changes with a setting or the role, for
  // a user who may change things, with a row selected.
  {
    TActieStaat basis;
    basis.Geselecteerd = basis.AanvraagLopend = basis.HeeftRol9 = true;
    basis.OntvangtExterneAanvragen = basis.DitIsOstvoorn = basis.HeeftDocumentGenerator = true;
    QString TActieStaat::* const velden[] = {
        &TActieStaat::BronbestandenAlsGebruiker, &TActieStaat::AlleenVegenAdm,
        &TActieStaat::AlleenVrijgevenAdm,        &TActieStaat::AlleenBehInstantieAdm,
        &TActieStaat::AlleenBehStadsdeelAdm,     &TActieStaat::AlleenBehSubjectsoortAdm,
        &TActieStaat::SquitKoppelingAan,         &TActieStaat::ToonAlleBedrijven};
    const auto beschikbaar = [](const TActieStaat& staat) {
      QSet<QString> r;
      const QHash<QString, TActieBeschikbaar> b = ActieBeschikbaarheid(staat);
      for (auto it = b.cbegin(); it != b.cend(); ++it)
        if (it.value().Enabled && it.value().Visible) r.insert(it.key());
      return r;
    };
    QSet<QString> afhankelijk;
    for (QString TActieStaat::*veld : velden) {
      TActieStaat ja = basis, nee = basis;
      ja.*veld = QStringLiteral("ja");
      nee.*veld = QStringLiteral("nee");
      afhankelijk += beschikbaar(ja) - beschikbaar(nee);
      afhankelijk += beschikbaar(nee) - beschikbaar(ja);
    }
    TActieStaat zonderRol = basis;
    zonderRol.HeeftRol9 = false;
    afhankelijk += beschikbaar(basis) - beschikbaar(zonderRol);
    QSet<QString> getest;
    for (const TCase& c : cases) getest.insert(QLatin1String(c.Actie));
    EXPECT_EQ(getest, afhankelijk);
  }

  // A user who is no administrator, in a department with role 9.
  Exec(QStringLiteral("insert into instantie (instantieid, typeinst) values (7, 2)"));
  Exec(QStringLiteral("insert into wfroleinstantie (wfrolenr, instantienr) values (9, 7)"));
  AddUser(3, QStringLiteral("Behandelaar"), QStringLiteral("beh"), QString(), 0);
  Exec(QStringLiteral("update gebruiker set instantienr = 7 where gebruikerid = 3"));
  AddBedrijf(100, QStringLiteral("Cafe Centraal"));
  AddProces(200, 100, 1, 3);
  Exec(QStringLiteral("update subject set org_naam = naam where subjectid = 100"));
  // Whatever the actions would open or start is counted, never shown.
  int gedaan = 0;
  const auto tel = [&gedaan](const TShellScreenParams&) {
    ++gedaan;
    return int(mrCancel);
  };
  for (TShellScreen s : {TShellScreen::Instanties, TShellScreen::Gebieden, TShellScreen::Stadsdeel,
                         TShellScreen::SubjectSoort, TShellScreen::AppendBedrijf, TShellScreen::AppendSubPersoon})
    ShellServices().Screens[s] = tel;
  TOpenerRecorder opener;

  FLogin->Login(QStringLiteral("beh"));
  StartProgram(false);
  ASSERT_FALSE(frmMain->Closing());
  const std::function<void()> synchroniseer = ShellServices().SynchroniseerSquit;
  ShellServices().SynchroniseerSquit = [&gedaan] { ++gedaan; };
  const auto herstel = qScopeGuard([&synchroniseer] { ShellServices().SynchroniseerSquit = synchroniseer; });
  TFixedClock clock(QDateTime::currentDateTime());
  testsupport::TDbWorkMonitor monitor(*FDb);

  // The test's own connection is the other workstation: each change is
  // committed there.
  const auto zet = [this](const TCase& c, bool mag) {
    if (c.Instelling) {
      SetSetting(QLatin1String(c.Instelling), QLatin1String(mag ? c.Mag : c.MagNiet));
    } else {
      Exec(QStringLiteral("delete from wfroleinstantie where wfrolenr = 9 and instantienr = 7"));
      if (mag) Exec(QStringLiteral("insert into wfroleinstantie (wfrolenr, instantienr) values (9, 7)"));
    }
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Actie);
    QAction* a = frmMain->findChild<QAction*>(QLatin1String(c.Actie));
    ASSERT_NE(a, nullptr);
    zet(c, true);
    frmMain->RefreshActions();
    ASSERT_TRUE(SelectRow(QStringLiteral("Cafe Centraal")));
    ASSERT_TRUE(a->isEnabled() && a->isVisible());
    // Allowed, it is let through.
    EXPECT_EQ(frmMain->ActieWeigering(a), QString());

    zet(c, false);
    const testsupport::TDbWorkMonitor::TWork voor = monitor.Work();
    for (int tick = 0; tick < 6; ++tick) {
      clock.AdvanceMSecs(tick < 5 ? 10000 : 9000);
      frmMain->tmrFreeBedrijfFormTimer();
      QCoreApplication::processEvents();
    }
    const testsupport::TDbWorkMonitor::TWork na = monitor.Work();
    EXPECT_EQ(na.Reads - voor.Reads, 0);
    EXPECT_EQ(na.Fetches - voor.Fetches, 0);

    FNotes->Clear();
    gedaan = 0;
    // Were it not refused, its question is answered no.
    FNotes->Answer(mrNo);
    a->trigger();
    EXPECT_EQ(FNotes->Texts(),
              QStringList{c.Weigering ? QString::fromUtf8(c.Weigering) : niet.arg(QLatin1String(c.Instelling))});
    EXPECT_TRUE(!FNotes->Messages.isEmpty() && FNotes->Messages[0].Type == mtError);
    EXPECT_EQ(gedaan, 0);
    EXPECT_TRUE(opener.Opened.isEmpty());
    EXPECT_FALSE(a->isChecked());
    EXPECT_FALSE(modData->ShowAllBedrijven());
    EXPECT_EQ(Int(QStringLiteral("select count(*) from subject where subjectid = 100 and deleted = 0")), 1);
    // The menus and keys show what was read.
    EXPECT_FALSE(a->isEnabled() && a->isVisible());
  }
}

// "Vrijgeven", "Naar statisch archief" and "Verwijderen" read their setting
// again when "Ja" is pressed, not only when pressed: set on another
// workstation while the question is open, nothing is done and the menus
// follow; set back, the next press does it.
TEST_F(ActionStateTest, IrreversibleActionsReadTheirSettingWhenConfirmed) {
  AddUser(3, QStringLiteral("Behandelaar"), QStringLiteral("beh"), QString(), 0);
  AddBedrijf(100, QStringLiteral("Cafe Centraal"));
  AddBedrijf(101, QStringLiteral("Cafe Noord"));
  AddProces(200, 100, 1, 3);
  AddProces(201, 101, 1, 3);
  Exec(QStringLiteral("update subject set org_naam = naam"));
  SetSetting(QStringLiteral("alleen_vegen_adm"), QStringLiteral("nee"));
  SetSetting(QStringLiteral("alleen_vrijgeven_adm"), QStringLiteral("nee"));
  FLogin->Login(QStringLiteral("beh"));
  StartProgram(false);
  ASSERT_FALSE(frmMain->Closing());
  HeldElsewhere(100);
  // The kept settings stay younger than a minute throughout.
  TFixedClock clock(QDateTime::currentDateTime());
  QMenu* menu = frmMain->findChild<QMenu*>(QStringLiteral("mnuSubject"));
  ASSERT_NE(menu, nullptr);
  const struct {
    QAction* Actie;
    const char* Rij;
    const char* Instelling;
    const char* Gedaan;  // 1 once done
  } cases[] = {
      {frmMain->acUnlock, "Cafe Centraal", "alleen_vrijgeven_adm",
       "select count(*) from proces where subjectnr = 100 and coalesce(locked_by, -1) < 0"},
      {frmMain->acVerplaatsNaarPrullenbak, "Cafe Noord", "alleen_vegen_adm",
       "select count(*) from subject where subjectid = 101 and deleted = 1"},
      {frmMain->acVerwijderen, "Cafe Centraal", "alleen_vegen_adm",
       "select 1 - count(*) from bedrijf where subjectnr = 100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Actie->objectName().toStdString());
    const QString instelling = QLatin1String(c.Instelling);
    ASSERT_TRUE(SelectRow(QLatin1String(c.Rij)));
    frmMain->UpdateActions();
    ASSERT_TRUE(c.Actie->isEnabled());
    TWhileAsked asked;
    asked.During([&] { SetSetting(instelling, QStringLiteral("ja")); });
    c.Actie->trigger();
    EXPECT_EQ(asked.Questions, 1);
    EXPECT_EQ(asked.Texts().value(1),
              QStringLiteral("U bent niet bevoegd deze actie uit te voeren (instelling %1).").arg(instelling));
    EXPECT_EQ(Int(QLatin1String(c.Gedaan)), 0);
    EXPECT_FALSE(c.Actie->isEnabled());

    // Set back: the menu finds it at once.
    SetSetting(instelling, QStringLiteral("nee"));
    asked.Clear();
    ASSERT_TRUE(SelectRow(QLatin1String(c.Rij)));
    emit menu->aboutToShow();
    ASSERT_TRUE(c.Actie->isEnabled());
    c.Actie->trigger();
    EXPECT_EQ(asked.Questions, 2);
    EXPECT_EQ(asked.Texts().size(), 1) << asked.Texts().join(u'|').toStdString();
    EXPECT_EQ(Int(QLatin1String(c.Gedaan)), 1);
  }
}

// An administrator demoted on another workstation while logged in: the
// actions kept to administrators read the user's row when used, alone or
// beside the setting that keeps them to administrators, are refused with
// nothing opened or done, and the menus follow; made administrator again,
// the next use goes through.
TEST_F(ActionStateTest, ADemotedAdministratorIsRefusedAtTheNextUse) {
  Exec(QStringLiteral("insert into instantie (instantieid, typeinst) values (7, 2)"));
  AddUser(3, QStringLiteral("Beheerder twee"), QStringLiteral("beh2"), QString(), 1);
  Exec(QStringLiteral("update gebruiker set instantienr = 7 where gebruikerid = 3"));
  AddBedrijf(100, QStringLiteral("Cafe Centraal"));
  AddProces(200, 100, 1, 3);
  Exec(QStringLiteral("update subject set org_naam = naam where subjectid = 100"));
  SetSetting(QStringLiteral("alleen_beh_instantie_adm"), QStringLiteral("ja"));
  int gedaan = 0;
  for (TShellScreen s : {TShellScreen::Gebruikers, TShellScreen::Instanties})
    ShellServices().Screens[s] = [&gedaan](const TShellScreenParams&) {
      ++gedaan;
      return int(mrCancel);
    };
  FLogin->Login(QStringLiteral("beh2"));
  StartProgram(false);
  ASSERT_FALSE(frmMain->Closing());
  ASSERT_TRUE(SelectRow(QStringLiteral("Cafe Centraal")));
  frmMain->UpdateActions();
  const QString beheerder = QStringLiteral("U bent niet bevoegd deze actie uit te voeren (geen beheerder).");
  const struct {
    QAction* Actie;
    QString Weigering;
  } cases[] = {
      {frmMain->acGebruikers, beheerder},
      {frmMain->acInstellingen, beheerder},
      {frmMain->acInstanties,
       QStringLiteral("U bent niet bevoegd deze actie uit te voeren (instelling alleen_beh_instantie_adm).")},
  };
  for (const auto& c : cases) ASSERT_TRUE(c.Actie->isEnabled() && c.Actie->isVisible());
  // The test's own connection is the other workstation.
  Exec(QStringLiteral("update gebruiker set gebruikertype = 0 where gebruikerid = 3"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Actie->objectName().toStdString());
    FNotes->Clear();
    c.Actie->trigger();
    EXPECT_EQ(FNotes->Texts(), QStringList{c.Weigering});
    EXPECT_EQ(gedaan, 0);
    EXPECT_FALSE(c.Actie->isEnabled() && c.Actie->isVisible());
  }
  EXPECT_FALSE(frmInlog->IsAdmin());

  Exec(QStringLiteral("update gebruiker set gebruikertype = 1 where gebruikerid = 3"));
  EXPECT_EQ(frmMain->ActieWeigering(frmMain->acInstellingen), QString());
  FNotes->Clear();
  frmMain->acGebruikers->trigger();
  EXPECT_EQ(FNotes->Texts(), QStringList());
  EXPECT_EQ(gedaan, 1);
  EXPECT_TRUE(frmInlog->IsAdmin());
}
