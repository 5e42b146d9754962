// Every write of the main window and the administration screens reads the
// user's rights when it is pressed, not when its window, list or the login
// read them: an administrator demoted or made view-only on another
// workstation while the screen is open is refused with the program's text,
// nothing of it is written, also not by a later commit of another action
// while the screen is still open; given back, the next press (after the
// menu showed again) goes through.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <functional>

#include "ActionsFixture.h"
#include "QueryRows.h"
#include "WhileAsked.h"
#include "uAbout.h"
#include "uGebieden.h"
#include "uGebruiker.h"
#include "uInlog.h"
#include "uInstantie.h"
#include "fmLeges.h"
#include "uInstellingen.h"
#include "uNumEdit.h"
#include "uMain.h"
#include "uPrullenbak.h"
#include "uShellServices.h"
#include "uStadsdeel.h"
#include "uSubjectListView.h"
#include "uSubjectSoort.h"
#include "uVeegDubbelePersonen.h"
#include "uWijzigInterneBetrokkenen.h"
#include "uZavDatabase.h"
#include "uZoeken.h"
#include "uZoekPersoon.h"
#include "fmZoekScherm.h"

namespace {

const QString kBeheerder = QStringLiteral("U bent niet bevoegd deze actie uit te voeren (geen beheerder).");
const QString kInkijk = QStringLiteral("U bent niet bevoegd deze actie uit te voeren (alleen inkijken).");
QString Instelling(const char* naam) {
  return QStringLiteral("U bent niet bevoegd deze actie uit te voeren (instelling %1).").arg(QLatin1String(naam));
}

// The right another workstation takes from the logged-in administrator:
// demoted, made view-only, his codes withdrawn.
enum class TRecht { Beheerder, Inkijk, Codes };

class RightsAtPressTest : public ActionsTest {
 protected:
  void SetUp() override {
    ActionsTest::SetUp();
    // The recorder also lets another workstation act while a question is
    // open.
    FNotes.reset();
    FNotes = std::make_unique<TWhileAsked>();
    // An administrator of a department with role 9, every right kept to
    // administrators by its setting.
    Exec(QStringLiteral("insert into instantie (instantieid, typeinst, regio) values (7, 2, 'Balie')"));
    Exec(QStringLiteral("insert into instantie (instantieid, typeinst, regio) values (8, 2, 'Weg')"));
    Exec(QStringLiteral("insert into wfroleinstantie (wfrolenr, instantienr) values (9, 7)"));
    AddUser(3, QStringLiteral("Beheerder twee"), QStringLiteral("beh"), QString(), 1);
    AddUser(4, QStringLiteral("Collega"), QStringLiteral("col"), QString(), 0);
    Exec(QStringLiteral("update gebruiker set instantienr = 7 where gebruikerid in (3, 4)"));
    const char* namen[] = {"Cafe Een", "Cafe Twee", "Cafe Drie", "Cafe Vier", "Cafe Vijf", "Cafe Zes", "Cafe Zeven"};
    for (int i = 0; i < 7; ++i) {
      AddBedrijf(100 + i, QLatin1String(namen[i]));
      AddProces(200 + i, 100 + i, 1, 3);
    }
    // A process the main window's reset takes back to its start.
    AddBedrijf(107, QStringLiteral("Cafe Acht"));
    AddProces(207, 107, 1, 3);
    // The colleague's process goes to a new owner when the colleague goes.
    AddProces(210, 106, 1, 4);
    // Subjects the colleague holds on another workstation, to release.
    AddBedrijf(108, QStringLiteral("Cafe Negen"));
    AddProces(208, 108, 1, 3);
    AddBedrijf(109, QStringLiteral("Cafe Tien"));
    AddProces(209, 109, 1, 3);
    for (int i = 0; i < 2; ++i) {
      AddBedrijf(120 + i, QStringLiteral("Oud %1").arg(i + 1));
      AddProces(220 + i, 120 + i, 1, 3);
    }
    Exec(QStringLiteral("update subject set org_naam = naam, deleted = iif(subjectid >= 120, 1, 0)"));
    Exec(QStringLiteral("update proces set locked_by = 9004, locked_time = current_timestamp where procesid in (205, "
                        "208, 209)"));
    Exec(QStringLiteral("insert into subjectsoort (subjectsoortid, beschrijving) values (51, 'Oud')"));
    Exec(QStringLiteral("update subject set subjectsoortnr = 51, subjectsoort = 'Oud' where subjectid = 106"));
    Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (9, 'Noord')"));
    // The product's start edge, whose workflow the administrator holds a
    // code for; a second department and subject kind to go, persons to
    // merge and to delete.
    Exec(QStringLiteral("insert into step (stepid, code, workflow) values (50, 'intake', 'dh0.mdlwf')"));
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, endstepnr, code) values (60, 1, null, 50, "
                        "'edge_dh_start')"));
    Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (3, 'dh0.mdlwf', 1)"));
    Exec(QStringLiteral("insert into instantie (instantieid, typeinst, regio) values (9, 2, 'Ook weg')"));
    Exec(QStringLiteral("insert into subjectsoort (subjectsoortid, beschrijving) values (52, 'Ouder')"));
    Exec(QStringLiteral("update subject set subjectsoortnr = 52, subjectsoort = 'Ouder' where subjectid = 105"));
    for (const char* naam : {"Tweeling", "Tweeling", "Weg"})
      Exec(QStringLiteral("insert into persoon (persoonid, achternaam, sofinummer) values (gen_id(gen_persoonid, 1), "
                          "'%1', '333444555')")
               .arg(QLatin1String(naam)));
    // Two fee periods of the settings screen's fees page.
    for (const char* vanaf : {"2023-01-01", "2024-01-01"})
      Exec(QStringLiteral("insert into legesw (legeswid, produkttypenr, apvmodulenr, soortleges, vanaf, gebiednr, "
                          "waarde) values (gen_id(gen_legeswid, 1), 1, -1, 0, '%1', 1, 100)")
               .arg(QLatin1String(vanaf)));
    for (const char* s : {"alleen_vegen_adm", "alleen_vrijgeven_adm", "alleen_beh_instantie_adm",
                          "alleen_beh_stadsdeel_adm", "alleen_beh_subjectsoort_adm"})
      SetSetting(QLatin1String(s), QStringLiteral("ja"));
    FLogin->Login(QStringLiteral("beh"));
    StartProgram(false);
    ASSERT_FALSE(frmMain->Closing());
    ASSERT_TRUE(frmInlog->IsAdmin());
    const auto tel = [this](const TShellScreenParams&) {
      ++FGeopend;
      return int(mrCancel);
    };
    for (TShellScreen s : {TShellScreen::Gebruikers, TShellScreen::Instanties, TShellScreen::AppendBedrijf,
                           TShellScreen::AppendSubPersoon})
      ShellServices().Screens[s] = tel;
    FEditBedrijf = ShellServices().EditBedrijf;
    ShellServices().EditBedrijf = [this](const TEditBedrijfParams&, int&) {
      ++FGeopend;
      return int(mrCancel);
    };
  }
  void TearDown() override {
    if (frmInstellingen && frmInstellingen->isVisible()) frmInstellingen->hide();
    ShellServices().Screens.clear();
    ShellServices().EditBedrijf = FEditBedrijf;
    ActionsTest::TearDown();
  }

  // What a user does: opens the action's menu, which shows the actions as
  // they stand, and picks the action when it is shown and enabled.
  static void Toon(QAction* a) {
    for (QMenu* menu : frmMain->findChildren<QMenu*>())
      if (menu->actions().contains(a)) {
        emit menu->aboutToShow();
        return;
      }
    FAIL() << a->objectName().toStdString();
  }
  static void Kies(QAction* a) {
    Toon(a);
    if (a->isEnabled() && a->isVisible()) a->trigger();
  }
  // The right is taken while the menu is open.
  void KiesOp(const QString& rij, QAction* a, const std::function<void()>& neem) {
    ASSERT_TRUE(SelectRow(rij));
    Toon(a);
    neem();
    if (a->isEnabled() && a->isVisible()) a->trigger();
  }
  QStringList Fouten() const {
    QStringList fouten;
    for (const auto& m : FNotes->Messages)
      if (m.Type == mtError) fouten << m.Text;
    return fouten;
  }
  // The search screen with the subject found and selected.
  static void Gezocht(const QString& naam) {
    frmZoeken->SetZoeken(true);
    frmZoeken->sfmZoekScherm1->txtNaam->setText(naam);
    frmZoeken->cmdZoek->click();
    ASSERT_EQ(frmZoeken->lstvBak->Count(), 1);
    frmZoeken->lstvBak->SetSelected(0);
  }
  // The recycle bin opened with the subject selected; Knop pressed.
  static void InDePrullenbak(const QString& naam, const std::function<void()>& neem, void (TfrmPrullenbak::*Knop)()) {
    TfrmPrullenbak bak;
    bak.FormShow();
    for (int i = 0; i < bak.lstvLijst->Count(); ++i)
      if (bak.lstvLijst->Item(i).Caption == naam) bak.lstvLijst->SetSelected(i);
    neem();
    RunHandler([&] { (bak.*Knop)(); });
  }
  // The departments shown with the one named selected.
  static void OpAfdeling(TfrmInstantie& afdelingen, const QString& naam) {
    afdelingen.SetTypeInstantie(2);
    afdelingen.show();
    KiesRij(afdelingen.lbxOverzicht, naam);
  }
  static void VoegStadsdeelToe(TfrmStadsdeel& dialoog, const QString& naam) {
    dialoog.cmdToevoegen->click();
    dialoog.txtStadsdeel->setText(naam);
    dialoog.cmdEditOK->click();
  }
  static void KiesRij(QListWidget* lijst, const QString& tekst) {
    const QList<QListWidgetItem*> items = lijst->findItems(tekst, Qt::MatchStartsWith);
    ASSERT_FALSE(items.isEmpty()) << tekst.toStdString();
    lijst->setCurrentItem(items.first());
  }
  static void KiesInstelling(const QString& naam) {
    const QList<QTreeWidgetItem*> items =
        frmInstellingen->tvInstellingen->findItems(naam, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(items.isEmpty()) << naam.toStdString();
    frmInstellingen->tvInstellingen->setCurrentItem(items.first());
  }
  // The settings screen shown with "alleen vrijgeven adm" set to "nee" and
  // not yet saved.
  static void InstellingGewijzigd() {
    frmInstellingen->show();
    QApplication::setActiveWindow(frmInstellingen);
    frmInstellingen->txtNaam->setFocus();
    QApplication::processEvents();
    KiesInstelling(QStringLiteral("alleen vrijgeven adm"));
    frmInstellingen->lbxWaarde->setCurrentRow(1);
  }
  // The settings screen's fees page shown, with the amounts of the first
  // permit kind's latest period.
  static TsfmLeges& LegesPagina() {
    frmInstellingen->show();
    TsfmLeges& leges = *frmInstellingen->sfmLeges1;
    // The periods as stored: a row before may have undone one the box
    // still shows.
    leges.Initialize();
    const QList<QListWidgetItem*> items = leges.lbxProduktType->findItems(QStringLiteral("Drank en Horeca"), Qt::MatchExactly);
    EXPECT_FALSE(items.isEmpty());
    if (!items.isEmpty()) leges.lbxProduktType->setCurrentItem(items.first());
    leges.lbxProduktTypeClick();
    return leges;
  }
  // Presses on the fees page after the right was taken; closed unsaved.
  void OpLeges(const std::function<void()>& neem, const std::function<void()>& later,
               const std::function<void(TsfmLeges&)>& druk) {
    TsfmLeges& leges = LegesPagina();
    neem();
    RunHandler([&] { druk(leges); });
    later();
    SluitInstellingen();
  }
  // Closed with "Nee" to the question whether to save.
  void SluitInstellingen() {
    if (frmInstellingen->UnsavedChanges()) FNotes->Answer(mrNo);
    RunHandler([] { frmInstellingen->cmdCancelClick(); });
  }

  // Druk with area 1's setting Naam at "nee", as it was set back to "ja"
  // afterwards: the screen is open to every user who is not view-only.
  template <typename F>
  auto MetNee(const char* Naam, F Druk) {
    return [this, Naam, Druk](const std::function<void()>& neem, const std::function<void()>& later) {
      SetSetting(QLatin1String(Naam), QStringLiteral("nee"));
      const auto terug = qScopeGuard([this, Naam] { SetSetting(QLatin1String(Naam), QStringLiteral("ja")); });
      Druk(neem, later);
    };
  }
  // Druk in debug mode, switched off again afterwards.
  template <typename F>
  static auto InDebug(F Druk) {
    return [Druk](const std::function<void()>& neem, const std::function<void()>& later) {
      const auto zet = [](bool aan) {
        modData->SetDebugMode(aan);
        modDataParent->SetDebugMode(aan);
        frmMain->UpdateActions();
      };
      zet(true);
      const auto uit = qScopeGuard([zet] { zet(false); });
      Druk(neem, later);
    };
  }
  // The person search on the surname, its first person chosen.
  static void OpPersoon(TfrmZoekPersoon& zoek, const QString& achternaam, int gekozen) {
    zoek.txtAchternaam->setText(achternaam);
    zoek.Zoek();
    zoek.lvPersonen->clearSelection();
    for (int i = 0; i < gekozen && i < zoek.lvPersonen->count(); ++i) {
      if (i == 0) zoek.lvPersonen->setCurrentRow(0);
      zoek.lvPersonen->item(i)->setSelected(true);
    }
    zoek.PopupMenuOpening();
  }

  int FGeopend = 0;
  // Makes each new name a name of its own.
  int FNieuw = 0;
  std::function<int(const TEditBedrijfParams&, int&)> FEditBedrijf;
};

// One row per action and right. Druk opens the screen, calls Neem where
// the other workstation takes the right (after the screen read it), then
// presses; Later, when a row calls it, runs while the refused screen is
// still open (else after Druk). Rijen are the rows the action writes.
using TDruk = std::function<void(const std::function<void()>& Neem, const std::function<void()>& Later)>;
struct TRij {
  const char* Naam;
  TRecht Recht;
  QString Weigering;
  QString Rijen;
  TDruk Druk;
};

TEST_F(RightsAtPressTest, EveryWriteReadsTheRightAtThePressAndLeavesNothingBehind) {
  const QString vrijgeven = QStringLiteral(
      "select waarde from gebiedinst where gebiednr = 1 and instellingnr = (select instellingid from instelling "
      "where naam = 'alleen_vrijgeven_adm')");
  const QString legesw = QStringLiteral(
      "select vanaf, count(*), sum(waarde) from legesw where gebiednr = 1 group by vanaf order by vanaf");
  QFile importbestand(QDir(FProgramFolder.path()).filePath(QStringLiteral("import.xml")));
  ASSERT_TRUE(importbestand.open(QIODevice::WriteOnly));
  importbestand.write(QStringLiteral("<settings><instellingen><instelling><instellingid>%1</instellingid>"
                                     "<waarde>nee</waarde></instelling></instellingen></settings>")
                          .arg(Int(QStringLiteral("select instellingid from instelling where naam = "
                                                  "'alleen_vrijgeven_adm'")))
                          .toUtf8());
  importbestand.close();
  // Two persons under each of two numbers, to merge.
  for (const char* bsn : {"111222333", "222333444"})
    for (int i = 0; i < 2; ++i)
      Exec(QStringLiteral("insert into persoon (persoonid, achternaam, sofinummer) values (gen_id(gen_persoonid, 1), "
                          "'Jansen', '%1')")
               .arg(QLatin1String(bsn)));
  // Ticks or unticks every user as an internal person of the company;
  // Neem runs before the OK, which is cancelled when refused.
  const auto interneBetrokkenen = [&](const std::function<void()>& neem, const std::function<void()>& later) {
    return std::make_unique<TWhenModal>([neem, later](QWidget*) {
      QListWidget* lijst = frmWijzigInterneBetrokkenen->clbxInterneBetrokkenen;
      EXPECT_GT(lijst->count(), 0);
      for (int i = 0; i < lijst->count(); ++i)
        lijst->item(i)->setCheckState(lijst->item(i)->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
      neem();
      frmWijzigInterneBetrokkenen->cmdOK->click();
      if (frmWijzigInterneBetrokkenen->isVisible()) {
        later();
        frmWijzigInterneBetrokkenen->cmdCancel->click();
      }
    });
  };
  // Chooses the first person of the number; Neem runs before the OK.
  const auto samenvoegen = [](const std::function<void()>& neem) {
    return std::make_unique<TWhenModal>([neem](QWidget* w) {
      auto* veeg = qobject_cast<TfrmVeegDubbelePersonen*>(w);
      ASSERT_NE(veeg, nullptr);
      veeg->lvPersonen->setCurrentRow(0);
      neem();
      veeg->cmdOK->click();
    });
  };
  const QString interne = QStringLiteral("select count(*) from internebetrokkene");

  // The administration screens of the main window, each pressed once the
  // right was read: for a row with the right of an administrator, and with
  // the setting that opens the screen to every user.
  const auto afdelingVerwijderen = [](const QString& naam) -> TDruk {
    return [naam](const std::function<void()>& neem, const std::function<void()>&) {
      TfrmInstantie afdelingen;
      OpAfdeling(afdelingen, naam);
      neem();
      RunHandler([&] { afdelingen.cmdVerwijderenClick(); });
    };
  };
  const auto stadsdeel = [](const QString& naam) -> TDruk {
    return [naam](const std::function<void()>& neem, const std::function<void()>& later) {
      TWhenModal dialoog([&](QWidget* w) {
        auto* scherm = qobject_cast<TfrmStadsdeel*>(w);
        ASSERT_NE(scherm, nullptr);
        VoegStadsdeelToe(*scherm, naam);
        neem();
        scherm->cmdOK->click();
        if (scherm->isVisible()) {
          later();
          scherm->cmdAnnuleren->click();
        }
      });
      Kies(frmMain->acStadsdeel);
      ASSERT_TRUE(dialoog.Done());
    };
  };
  const auto gebieden = [](const std::function<void(TfrmGebieden&, const std::function<void()>&)>& Doe) -> TDruk {
    return [Doe](const std::function<void()>& neem, const std::function<void()>& later) {
      TWhenModal dialoog([&](QWidget* w) {
        auto* scherm = qobject_cast<TfrmGebieden*>(w);
        ASSERT_NE(scherm, nullptr);
        Doe(*scherm, neem);
        later();
        scherm->cmdClose->click();
        if (scherm->isVisible()) scherm->close();
      });
      Kies(frmMain->acGebied);
      ASSERT_TRUE(dialoog.Done());
    };
  };
  const auto gebiedToevoegen = [this, gebieden](const QString& naam) {
    return gebieden([this, naam](TfrmGebieden& scherm, const std::function<void()>& neem) {
      neem();
      FNotes->AnswerText(naam);
      scherm.cmdToevoegen->click();
    });
  };
  const TDruk gebiedHernoemen = gebieden([this](TfrmGebieden& scherm, const std::function<void()>& neem) {
    KiesRij(scherm.lbxGebieden, QStringLiteral("Noord"));
    FNotes->AnswerText(QStringLiteral("Noord ") + QString::number(++FNieuw));
    neem();
    scherm.cmdAanpassen->click();
  });
  // Withdrawn while the kind that replaces a deleted one is chosen: the
  // kind added before it is undone too.
  const auto subjectsoort = [this](const QString& nieuw, const QString& oud) -> TDruk {
    return [this, nieuw, oud](const std::function<void()>& neem, const std::function<void()>& later) {
      TWhenModal dialoog([&](QWidget* w) {
        auto* soort = qobject_cast<TfrmSubjectSoort*>(w);
        ASSERT_NE(soort, nullptr);
        FNotes->AnswerText(nieuw);
        soort->cmdToevoegen->click();
        KiesRij(soort->lbxList, oud);
        soort->cmdVerwijderen->click();
        soort->KiesVervanger = [&](const QStringList& items, const QString&, int& index) {
          neem();
          index = int(items.indexOf(nieuw));
          return int(mrOk);
        };
        soort->cmdOK->click();
        if (soort->isVisible()) {
          later();
          soort->cmdAnnuleren->click();
        }
      });
      Kies(frmMain->acSubjectSoort);
      ASSERT_TRUE(dialoog.Done());
    };
  };

  const TRij rijen[] = {
      // --- the main window
      {"Verwijderen", TRecht::Inkijk, kInkijk, "select deleted from subject where subjectid = 100",
       [&](auto neem, auto) { KiesOp(QStringLiteral("Cafe Een"), frmMain->acVerwijderen, neem); }},
      {"Naar prullenbak", TRecht::Inkijk, kInkijk, "select deleted from subject where subjectid = 101",
       [&](auto neem, auto) { KiesOp(QStringLiteral("Cafe Twee"), frmMain->acVerplaatsNaarPrullenbak, neem); }},
      {"Aanpassen", TRecht::Inkijk, kInkijk, QString(),
       [&](auto neem, auto) { KiesOp(QStringLiteral("Cafe Drie"), frmMain->acAanpassen, neem); }},
      {"Toevoegen", TRecht::Inkijk, kInkijk, QString(),
       [&](auto neem, auto) { KiesOp(QStringLiteral("Cafe Drie"), frmMain->acToevoegen, neem); }},
      {"Toevoegen persoon", TRecht::Inkijk, kInkijk, QString(),
       [&](auto neem, auto) { KiesOp(QStringLiteral("Cafe Drie"), frmMain->acToevoegenPersoon, neem); }},
      {"Gebruikers", TRecht::Beheerder, kBeheerder, QString(),
       [&](auto neem, auto) { KiesOp(QStringLiteral("Cafe Drie"), frmMain->acGebruikers, neem); }},
      {"Instanties", TRecht::Beheerder, Instelling("alleen_beh_instantie_adm"), QString(),
       [&](auto neem, auto) { KiesOp(QStringLiteral("Cafe Drie"), frmMain->acInstanties, neem); }},
      // --- the search screen
      {"Zoeken: verwijderen", TRecht::Inkijk, kInkijk, "select deleted from subject where subjectid = 103",
       [&](auto neem, auto) {
         Gezocht(QStringLiteral("Cafe Vier"));
         neem();
         RunHandler([] { frmZoeken->mnuVerwijderenClick(); });
       }},
      {"Zoeken: verwijderen", TRecht::Beheerder, Instelling("alleen_vegen_adm"),
       "select deleted from subject where subjectid = 104",
       [&](auto neem, auto) {
         Gezocht(QStringLiteral("Cafe Vijf"));
         neem();
         RunHandler([] { frmZoeken->mnuVerwijderenClick(); });
       }},
      // --- the recycle bin
      {"Prullenbak: verwijderen", TRecht::Beheerder, Instelling("alleen_vegen_adm"),
       "select subjectid from subject where subjectid = 120",
       [&](auto neem, auto) { InDePrullenbak(QStringLiteral("Oud 1"), neem, &TfrmPrullenbak::cmdVerwijderClick); }},
      {"Prullenbak: terugzetten", TRecht::Inkijk, kInkijk, "select deleted from subject where subjectid = 121",
       [&](auto neem, auto) { InDePrullenbak(QStringLiteral("Oud 2"), neem, &TfrmPrullenbak::cmdTerugzettenClick); }},
      // --- releasing a subject another workstation holds is the user's own
      // act: none of a view-only user's, also where the setting opens it to
      // every user
      {"Vrijgeven", TRecht::Inkijk, kInkijk, "select locked_by from proces where procesid = 208",
       MetNee("alleen_vrijgeven_adm",
              [&](auto neem, auto) { KiesOp(QStringLiteral("Cafe Negen"), frmMain->acUnlock, neem); })},
      {"Zoeken: vrijgeven", TRecht::Inkijk, kInkijk, "select locked_by from proces where procesid = 209",
       MetNee("alleen_vrijgeven_adm",
              [&](auto neem, auto) {
                Gezocht(QStringLiteral("Cafe Tien"));
                neem();
                RunHandler([] { frmZoeken->mnuVrijgevenClick(); });
              })},
      // --- the About box's task
      {"Alles vrijgeven", TRecht::Beheerder, kBeheerder, "select locked_by from proces where procesid = 205",
       [&](auto neem, auto) {
         TfrmAbout about;
         // Demoted while the question is open.
         static_cast<TWhileAsked&>(*FNotes).During(neem);
         RunHandler([&] { about.cmdOKKeyPress(QLatin1Char(TfrmAbout::kAllesVrijgeven)); });
       }},
      // --- users: demoted while the new owner is chosen
      {"Gebruiker verwijderen", TRecht::Beheerder, kBeheerder,
       "select g.gebruikerid, p.gebruikernr from gebruiker g join proces p on p.procesid = 210 where "
       "g.gebruikerid = 4",
       [&](auto neem, auto) {
         TfrmGebruikers gebruikers;
         gebruikers.show();
         KiesRij(gebruikers.lbxOverzicht, QStringLiteral("Collega"));
         gebruikers.KiesNieuweEigenaar = [&](const QString&) {
           neem();
           return 3;
         };
         RunHandler([&] { gebruikers.cmdVerwijderenClick(); });
       }},
      // --- departments
      {"Afdeling opslaan", TRecht::Beheerder, Instelling("alleen_beh_instantie_adm"),
       "select regio from instantie where instantieid = 7",
       [&](auto neem, auto) {
         TfrmInstantie afdelingen;
         OpAfdeling(afdelingen, QStringLiteral("Balie"));
         afdelingen.cmdAanpassenClick();
         afdelingen.dbRegio->setText(QStringLiteral("Balie ") + QString::number(++FNieuw));
         neem();
         RunHandler([&] { afdelingen.cmdEditOKClick(); });
       }},
      {"Afdeling verwijderen", TRecht::Beheerder, Instelling("alleen_beh_instantie_adm"),
       "select instantieid from instantie where instantieid = 8", afdelingVerwijderen(QStringLiteral("Weg"))},
      // A district added from the department waits for the department's
      // save: refused, it goes with it.
      {"Afdeling met stadsdeel", TRecht::Beheerder, Instelling("alleen_beh_instantie_adm"),
       "select naam from stadsdeel where naam = 'Haven'",
       [&](auto neem, auto later) {
         TfrmInstantie afdelingen;
         OpAfdeling(afdelingen, QStringLiteral("Balie"));
         afdelingen.cmdAanpassenClick();
         TWhenModal stadsdeel([](QWidget* w) {
           auto* dialoog = qobject_cast<TfrmStadsdeel*>(w);
           ASSERT_NE(dialoog, nullptr);
           VoegStadsdeelToe(*dialoog, QStringLiteral("Haven"));
           dialoog->cmdOK->click();
         });
         RunHandler([&] { afdelingen.cmdStadsdeelClick(); });
         ASSERT_TRUE(stadsdeel.Done());
         neem();
         RunHandler([&] { afdelingen.cmdEditOKClick(); });
         later();
         afdelingen.cmdEditAnnuleren->click();
       }},
      // --- districts, areas and subject kinds, from the main window
      {"Stadsdeel", TRecht::Beheerder, Instelling("alleen_beh_stadsdeel_adm"),
       "select naam from stadsdeel where naam = 'Kade'", stadsdeel(QStringLiteral("Kade"))},
      {"Gebied toevoegen", TRecht::Beheerder, Instelling("alleen_beh_stadsdeel_adm"),
       "select beschrijving from gebied order by gebiedid", gebiedToevoegen(QStringLiteral("Zuid"))},
      {"Gebied sluiten", TRecht::Beheerder, Instelling("alleen_beh_stadsdeel_adm"),
       "select beschrijving from gebied order by gebiedid",
       [&](auto neem, auto later) {
         TWhenModal dialoog([&](QWidget* w) {
           auto* gebieden = qobject_cast<TfrmGebieden*>(w);
           ASSERT_NE(gebieden, nullptr);
           KiesRij(gebieden->lbxGebieden, QStringLiteral("Noord"));
           FNotes->AnswerText(QStringLiteral("Noord ") + QString::number(++FNieuw));
           gebieden->cmdAanpassen->click();
           neem();
           gebieden->cmdClose->click();
           if (gebieden->isVisible()) {
             later();
             gebieden->close();
           }
         });
         Kies(frmMain->acGebied);
         ASSERT_TRUE(dialoog.Done());
       }},
      {"Gebied hernoemen", TRecht::Beheerder, Instelling("alleen_beh_stadsdeel_adm"),
       "select beschrijving from gebied order by gebiedid", gebiedHernoemen},
      // The district button of a department in edit, pressed after the
      // setting was read.
      {"Afdeling: stadsdeelknop", TRecht::Beheerder, Instelling("alleen_beh_stadsdeel_adm"),
       "select naam from stadsdeel where naam = 'Werf'",
       [&](auto neem, auto later) {
         TfrmInstantie afdelingen;
         OpAfdeling(afdelingen, QStringLiteral("Balie"));
         afdelingen.cmdAanpassenClick();
         // Shown, the dialog counts as opened.
         TWhenModal stadsdeel([this](QWidget* w) {
           ++FGeopend;
           auto* dialoog = qobject_cast<TfrmStadsdeel*>(w);
           ASSERT_NE(dialoog, nullptr);
           VoegStadsdeelToe(*dialoog, QStringLiteral("Werf"));
           dialoog->cmdOK->click();
           if (dialoog->isVisible()) dialoog->cmdAnnuleren->click();
         });
         neem();
         RunHandler([&] { afdelingen.cmdStadsdeelClick(); });
         later();
         afdelingen.cmdEditAnnuleren->click();
       }},
      {"Subjectsoort", TRecht::Beheerder, Instelling("alleen_beh_subjectsoort_adm"),
       "select (select list(beschrijving, ',') from (select beschrijving from subjectsoort order by 1)), "
       "subjectsoortnr from subject where subjectid = 106",
       subjectsoort(QStringLiteral("Snackbar"), QStringLiteral("Oud"))},
      // --- the settings screen's fees page: each write of it
      {"Leges: bedrag", TRecht::Beheerder, kBeheerder, legesw,
       [&](auto neem, auto later) {
         OpLeges(neem, later, [&](TsfmLeges& leges) {
           ASSERT_FALSE(leges.Bedragen().isEmpty());
           leges.Bedragen().first()->SetValue(++FNieuw);
           leges.BedragExit(leges.Bedragen().first());
         });
       }},
      {"Leges: nieuwe periode", TRecht::Beheerder, kBeheerder, legesw,
       [&](auto neem, auto later) {
         OpLeges(neem, later, [&](TsfmLeges& leges) {
           FNotes->AnswerText(QStringLiteral("01-01-2026"));
           leges.cmdNieuwePeriodeClick();
         });
       }},
      {"Leges: verwijder periode", TRecht::Beheerder, kBeheerder, legesw,
       [&](auto neem, auto later) { OpLeges(neem, later, [](TsfmLeges& leges) { leges.cmdVerwijderPeriodeClick(); }); }},
      // --- the settings screen
      {"Instellingen opslaan", TRecht::Beheerder, kBeheerder, vrijgeven,
       [&](auto neem, auto later) {
         InstellingGewijzigd();
         // What its frames (fees, extra information) write at once.
         ZavDatabase->ExecuteSQLStatement(QStringLiteral(
             "update gebiedinst set waarde = 'nee' where gebiednr = 1 and instellingnr = (select instellingid from "
             "instelling where naam = 'alleen_vrijgeven_adm')"));
         neem();
         frmInstellingen->cmdOK->click();
         later();
         SluitInstellingen();
       }},
      {"Instellingen importeren", TRecht::Beheerder, kBeheerder, vrijgeven,
       [&](auto neem, auto later) {
         frmInstellingen->show();
         neem();
         FNotes->AnswerFile(importbestand.fileName());
         RunHandler([] { frmInstellingen->mnuImportClick(); });
         later();
         SluitInstellingen();
       }},
      {"Instellingen gebied wisselen", TRecht::Beheerder, kBeheerder, vrijgeven,
       [&](auto neem, auto later) {
         InstellingGewijzigd();
         neem();
         RunHandler([] { frmInstellingen->rgGebiedenClick(9); });
         later();
         SluitInstellingen();
       }},
      {"Zoek personen: voeg samen", TRecht::Inkijk, kInkijk, "select count(*) from persoon where achternaam = 'Tweeling'",
       [&](auto neem, auto) {
         TfrmZoekPersoon zoek;
         OpPersoon(zoek, QStringLiteral("Tweeling"), 2);
         static_cast<TWhileAsked&>(*FNotes).During(neem);
         RunHandler([&] { zoek.VoegSamenClick(); });
         // The search commits nothing: the next commit keeps what it did.
         RunHandler([] { ZavDatabase->CommitRetaining(); });
       }},
      // --- debug mode shows writes and gives no right: the administrator's
      {"Zoek personen: verwijder", TRecht::Inkijk, kBeheerder, "select count(*) from persoon where achternaam = 'Weg'",
       InDebug([&](auto neem, auto) {
         TfrmZoekPersoon zoek;
         OpPersoon(zoek, QStringLiteral("Weg"), 1);
         EXPECT_TRUE(zoek.miVerwijder->isVisible());
         neem();
         RunHandler([&] { zoek.VerwijderClick(); });
         RunHandler([] { ZavDatabase->CommitRetaining(); });
       })},
      {"Insert state", TRecht::Inkijk, kBeheerder, "select count(*) from state where procesnr = 202",
       InDebug([&](auto neem, auto) {
         FNotes->AnswerText(QStringLiteral("edge_dh_start"));
         KiesOp(QStringLiteral("Cafe Drie"), frmMain->acInsertState, neem);
       })},
      {"Insert state", TRecht::Beheerder, kBeheerder, "select count(*) from state where procesnr = 205",
       InDebug([&](auto neem, auto) {
         FNotes->AnswerText(QStringLiteral("edge_dh_start"));
         KiesOp(QStringLiteral("Cafe Zes"), frmMain->acInsertState, neem);
       })},
      // --- open to every user by the settings "nee": not to a view-only one
      {"Afdeling verwijderen (nee)", TRecht::Inkijk, kInkijk, "select instantieid from instantie where instantieid = 9",
       MetNee("alleen_beh_instantie_adm", afdelingVerwijderen(QStringLiteral("Ook weg")))},
      {"Stadsdeel (nee)", TRecht::Inkijk, kInkijk, "select naam from stadsdeel where naam = 'Dijk'",
       MetNee("alleen_beh_stadsdeel_adm", stadsdeel(QStringLiteral("Dijk")))},
      {"Gebied toevoegen (nee)", TRecht::Inkijk, kInkijk, "select beschrijving from gebied order by gebiedid",
       MetNee("alleen_beh_stadsdeel_adm", gebiedToevoegen(QStringLiteral("West")))},
      {"Gebied hernoemen (nee)", TRecht::Inkijk, kInkijk, "select beschrijving from gebied order by gebiedid",
       MetNee("alleen_beh_stadsdeel_adm", gebiedHernoemen)},
      {"Subjectsoort (nee)", TRecht::Inkijk, kInkijk,
       "select (select list(beschrijving, ',') from (select beschrijving from subjectsoort order by 1)), "
       "subjectsoortnr from subject where subjectid = 105",
       MetNee("alleen_beh_subjectsoort_adm", subjectsoort(QStringLiteral("Friture"), QStringLiteral("Ouder")))},
      // --- the resets of the search screen and the main window ask every
      // workflow of the subject
      {"Zoeken: reset", TRecht::Codes,
       "U bent niet bevoegd deze actie uit te voeren (geen toestemming voor dit onderdeel).",
       "select count(*) from state where procesnr in (206, 210)",
       [&](auto neem, auto) {
         Gezocht(QStringLiteral("Cafe Zeven"));
         static_cast<TWhileAsked&>(*FNotes).During(neem);
         RunHandler([] { frmZoeken->mnuResetClick(); });
       }},
      {"Reset proces", TRecht::Codes,
       "U bent niet bevoegd deze actie uit te voeren (geen toestemming voor dit onderdeel).",
       "select count(*) from state where procesnr = 207",
       [&](auto neem, auto) { KiesOp(QStringLiteral("Cafe Acht"), frmMain->acReset, neem); }},
      // --- actions the rules give no condition: still none for a view-only
      // user, at the press and at the dialog's OK
      {"Wijzig interne betrokkenen", TRecht::Inkijk, kInkijk, interne,
       [&](auto neem, auto later) {
         const auto dialoog = interneBetrokkenen([] {}, later);
         KiesOp(QStringLiteral("Cafe Drie"), frmMain->acWijzigInterneBetrokkenen, neem);
       }},
      {"Interne betrokkenen: OK", TRecht::Inkijk, kInkijk, interne,
       [&](auto neem, auto later) {
         const auto dialoog = interneBetrokkenen(neem, later);
         KiesOp(QStringLiteral("Cafe Drie"), frmMain->acWijzigInterneBetrokkenen, [] {});
         EXPECT_TRUE(dialoog->Done());
       }},
      // The row that reads its number at the dialog goes first: the press
      // refused leaves its number unasked.
      {"Personen samenvoegen: OK", TRecht::Inkijk, kInkijk,
       "select count(*) from persoon where sofinummer = '222333444'",
       [&](auto neem, auto) {
         const auto dialoog = samenvoegen(neem);
         FNotes->AnswerText(QStringLiteral("222333444"));
         KiesOp(QStringLiteral("Cafe Drie"), frmMain->acPersonenSamenvoegen, [] {});
         EXPECT_TRUE(dialoog->Done());
       }},
      {"Personen samenvoegen", TRecht::Inkijk, kInkijk, "select count(*) from persoon where sofinummer = '111222333'",
       [&](auto neem, auto) {
         const auto dialoog = samenvoegen([] {});
         FNotes->AnswerText(QStringLiteral("111222333"));
         KiesOp(QStringLiteral("Cafe Drie"), frmMain->acPersonenSamenvoegen, neem);
       }},
  };

  for (const TRij& rij : rijen) {
    SCOPED_TRACE(rij.Naam);
    const QString neem = rij.Recht == TRecht::Codes
                             ? QStringLiteral("update gebruikerrechten set status = 0 where gebruikernr = 3")
                             : QStringLiteral("update gebruiker set gebruikertype = %1 where gebruikerid = 3")
                                   .arg(rij.Recht == TRecht::Inkijk ? 2 : 0);
    const auto staat = [&] {
      return (rij.Rijen.isEmpty() ? QStringList() : apptest::QueryRows(rij.Rijen)) << QString::number(FGeopend);
    };
    // Each row starts with what its settings screen row leaves.
    Exec(QStringLiteral("update gebiedinst set waarde = 'ja' where gebiednr = 1 and instellingnr = (select "
                        "instellingid from instelling where naam = 'alleen_vrijgeven_adm')"));
    const QStringList voor = staat();
    QStringList na, naCommit;
    bool later = false;
    // Another action commits while the refused screen is open.
    const auto naDeWeigering = [&] {
      later = true;
      na = staat();
      ZavDatabase->CommitRetaining();
      naCommit = staat();
    };
    FNotes->Clear();
    rij.Druk([&] { Exec(neem); }, naDeWeigering);
    if (!later) naDeWeigering();
    EXPECT_EQ(Fouten().join(u'|').toStdString(), rij.Weigering.toStdString());
    EXPECT_EQ(na.join(u'|').toStdString(), voor.join(u'|').toStdString());
    EXPECT_EQ(naCommit.join(u'|').toStdString(), voor.join(u'|').toStdString());

    Exec(QStringLiteral("update gebruiker set gebruikertype = 1 where gebruikerid = 3"));
    Exec(QStringLiteral("update gebruikerrechten set status = 1 where gebruikernr = 3"));
    FNotes->Clear();
    QStringList toegestaan;
    rij.Druk([] {}, [&] { toegestaan = staat(); });
    if (toegestaan.isEmpty()) toegestaan = staat();
    EXPECT_EQ(Fouten().join(u'|').toStdString(), "");
    EXPECT_NE(toegestaan.join(u'|').toStdString(), voor.join(u'|').toStdString());
  }
}

}  // namespace
