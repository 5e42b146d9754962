// The step list's menus: resetting, restarting, forcing and describing
// processes, and collapsing a product's box.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollArea>
#include <functional>
#include <string>

#include "Elders.h"
#include "StepFrameFixture.h"
#include "TZsDmsStub.h"
#include "TestSupport.h"
#include "WhileAsked.h"
#include "dmDataParent.h"
#include "uCouplingRegistration.h"
#include "uSetTermijn.h"
#include "uStringObjectList.h"
#include "uZavDatabase.h"

namespace {

constexpr int kZaak = 70;

class MenusTest : public StepFrameFixture {
 protected:
  void SetUp() override {
    StepFrameFixture::SetUp();
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, registratienummer) values "
                        "(%1, %2, %3, 1, 'DH-2024-7')")
             .arg(kZaak)
             .arg(FSubject)
             .arg(FMain));
    Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(kZaak).arg(FMain));
  }
  // The start edge that restarting a process of type 1 goes to.
  static void AddRestartEdge() { AddEdge(120, 1, -1, 10, QStringLiteral("iadr1_0-1a")); }
  static void GiveRoleNine() { Exec(QStringLiteral("insert into wfroleinstantie (wfrolenr, instantienr) values (9, 5)")); }
  // The main process on "Beoordelen", a running step.
  void MainRunning() {
    Exec(QStringLiteral("delete from state where procesnr = %1").arg(FMain));
    AddState(FMain, 101);
  }
  int Labels(int type) {
    int count = 0;
    for (QObject* child : Frame().GroupBox(type)->children()) count += qobject_cast<TLabelExtra*>(child) ? 1 : 0;
    return count;
  }
};

TEST_F(MenusTest, ProductMenuItemsFollowRoleNineAndTheRightsOfEveryProcess) {
  struct {
    int Type;
    bool Role;
    int Right;
    bool Reset, Overdragen;
  } cases[] = {
      // A type without processes: the and over none is true.
      {5, false, 1, false, true},
      {5, true, 1, true, true},
      {1, true, 1, true, true},
      {1, true, 0, false, true},
      {1, true, -1, false, false},
  };
  for (const auto& c : cases) {
    Exec(QStringLiteral("delete from wfroleinstantie where wfrolenr = 9"));
    if (c.Role) GiveRoleNine();
    for (int step : {10, 20}) SetRight(step, c.Right);
    Frame().produktmenuPopup(c.Type);
    EXPECT_EQ(Frame().mnuResetProdukt->isEnabled(), c.Reset) << c.Type << c.Role << c.Right;
    EXPECT_EQ(Frame().mnuWzgBehAmbtnrProdukt->isEnabled(), c.Overdragen) << c.Type << c.Role << c.Right;
    EXPECT_FALSE(Frame().mnuRestartProdukt->isVisible());
    EXPECT_FALSE(Frame().mnuRestartProdukt->isEnabled());
  }
}

TEST_F(MenusTest, ResetProductResetsEveryProcessAndNotesItOnTheMainProcess) {
  GiveRoleNine();
  MainRunning();
  Frame().produktmenuPopup(1);
  FNotes->Clear();
  Frame().mnuResetProduktClick();
  EXPECT_EQ(FNotes->Texts().value(0), QStringLiteral("Weet u zeker dat u alle processen Drank en Horeca wilt resetten?"));
  EXPECT_EQ(OpenEdges(FMain), (QList<int>{100, 110}));
  EXPECT_EQ(Text(QStringLiteral("select beschrijving from vlaghistorie where procesnr = %1 and beschrijving like "
                                "'Produkt%%'")
                     .arg(FMain)),
            QStringLiteral("Produkt (Drank en Horeca) is gereset! Processen: DH-2024-7. (Jan de Vries)"));
  EXPECT_NE(Frame().FindStepLabel(100), nullptr);
}

// "Reset proces" and "Reset produkt" read the user's code for the process
// and the department's role 9 again when "Ja" is pressed, not only when the
// menu opened: withdrawn on another workstation while the question was
// open (or the user moved to a department without the role), nothing is
// reset; given back, the next press resets.
TEST_F(MenusTest, ResettingReadsTheCodeAndRoleNineWhenConfirmed) {
  GiveRoleNine();
  ZavDatabase->CommitRetaining();
  const TElders elders(*FDb);
  const char* const rol = "U bent niet bevoegd deze actie uit te voeren (afdeling heeft verkeerde rol).";
  const struct {
    const char* Wat;
    const char* Neem;
    const char* Geef;
    const char* Weigering;
  } cases[] = {
      {"role 9", "delete from wfroleinstantie where wfrolenr = 9",
       "insert into wfroleinstantie (wfrolenr, instantienr) values (9, 5)", rol},
      {"the department", "update gebruiker set instantienr = 6 where gebruikerid = 3",
       "update gebruiker set instantienr = 5 where gebruikerid = 3", rol},
      {"the code", "update gebruikerrechten set status = 0 where gebruikernr = 3",
       "update gebruikerrechten set status = 1 where gebruikernr = 3",
       "U bent niet bevoegd deze actie uit te voeren (geen toestemming voor dit onderdeel)."},
  };
  const auto weigering = [](const std::function<void()>& klik) {
    try {
      klik();
    } catch (const Exception& e) {
      return e.Message();
    }
    return QString();
  };
  for (const bool produkt : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.Wat) + (produkt ? " (produkt)" : " (proces)"));
      MainRunning();
      Frame().Lijst().ForgetStates(1);
      Frame().CreateListOfPossibleSteps();
      QAction* reset = produkt ? Frame().mnuResetProdukt : Frame().mnuResetProces;
      if (produkt)
        Frame().produktmenuPopup(1);
      else
        Frame().procesmenuPopup(Frame().FindStepLabel(101));
      ASSERT_TRUE(reset->isEnabled());
      const std::function<void()> klik = [this, produkt] {
        if (produkt)
          Frame().mnuResetProduktClick();
        else
          Frame().mnuResetProcesClick();
      };
      TWhileAsked asked;
      asked.During([&] { elders(c.Neem); });
      EXPECT_EQ(weigering(klik), QString::fromUtf8(c.Weigering));
      EXPECT_EQ(asked.Questions, 1);
      EXPECT_EQ(OpenEdges(FMain), QList<int>{101});

      elders(c.Geef);
      EXPECT_EQ(weigering(klik), QString());
      EXPECT_EQ(asked.Questions, 2);
      EXPECT_EQ(OpenEdges(FMain), (QList<int>{100, 110}));
    }
  }
}

// Describing a process and handing it, or all of a product's processes,
// over read the user's code for the process when pressed, not when the menu
// showed: withdrawn on another workstation, or the user made view-only,
// the press is refused with the program's text and writes nothing; given
// back, the next press writes.
TEST_F(MenusTest, DescribingAndHandingOverReadTheRightWhenPressed) {
  MainRunning();
  Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, gebruikertype) values (9, 'Collega', "
                      "'col', 0)"));
  const int type = Count(QStringLiteral("select coalesce(gebruikertype, 0) from gebruiker where gebruikerid = 3"));
  ZavDatabase->CommitRetaining();
  const TElders elders(*FDb);
  int nieuw = 0;
  Frame().OnInputQuery = [&nieuw](const QString&, const QString&, QString& value) {
    value = QStringLiteral("Terras %1").arg(++nieuw);
    return true;
  };
  // The user who does not hold the main process now.
  Frame().OnKiesItem = [this](TStringObjectList& items) {
    const QString houder = modDataParent->GetGebruikerNaam(
        Count(QStringLiteral("select gebruikernr from proces where procesid = %1").arg(FMain)));
    for (int i = 0; i < items.Count(); ++i)
      if (items.Strings(i) != houder) return i;
    return -1;
  };
  const QString onderdeel =
      QStringLiteral("U bent niet bevoegd deze actie uit te voeren (geen toestemming voor dit onderdeel).");
  const QString inkijk = QStringLiteral("U bent niet bevoegd deze actie uit te voeren (alleen inkijken).");
  const QString code = QStringLiteral("update gebruikerrechten set status = %1 where gebruikernr = 3");
  const QString gebruiker = QStringLiteral("update gebruiker set gebruikertype = %1 where gebruikerid = 3");
  enum TMenu { mBeschrijving, mProces, mProdukt };
  const struct {
    const char* Wat;
    TMenu Menu;
    QString Neem, Geef, Weigering;
  } cases[] = {
      {"describe, code 0", mBeschrijving, code.arg(0), code.arg(1), onderdeel},
      {"describe, view-only", mBeschrijving, gebruiker.arg(2), gebruiker.arg(type), inkijk},
      // Handing over is offered to a user who may see the process.
      {"hand over process, no code", mProces, code.arg(-1), code.arg(1), onderdeel},
      {"hand over process, view-only", mProces, gebruiker.arg(2), gebruiker.arg(type), inkijk},
      {"hand over product, no code", mProdukt, code.arg(-1), code.arg(1), onderdeel},
      {"hand over product, view-only", mProdukt, gebruiker.arg(2), gebruiker.arg(type), inkijk},
  };
  const auto staat = [this] {
    return Text(QStringLiteral("select list(coalesce(p.gebruikernr, 0) || ':' || coalesce(z.userdescription, '')) from proces p "
                               "left join zaak z on z.zaakid = p.zaaknr where p.subjectnr = %1")
                    .arg(FSubject));
  };
  const auto druk = [this](TMenu menu) -> QString {
    try {
      if (menu == mProdukt) {
        Frame().produktmenuPopup(1);
        EXPECT_TRUE(Frame().mnuWzgBehAmbtnrProdukt->isEnabled());
        return QString();
      }
      Frame().procesmenuPopup(Frame().FindStepLabel(101));
      EXPECT_TRUE((menu == mProces ? Frame().mnuWzgBehAmbtnrProces : Frame().mnuGeefBeschrijvingProces)->isEnabled());
    } catch (const Exception& e) {
      return e.Message();
    }
    return QString();
  };
  const auto klik = [this](TMenu menu) -> QString {
    try {
      if (menu == mBeschrijving) Frame().mnuGeefBeschrijvingProcesClick();
      if (menu == mProces) Frame().mnuWzgBehAmbtnrProcesClick();
      if (menu == mProdukt) Frame().mnuWzgBehAmbtnrProduktClick();
    } catch (const Exception& e) {
      return e.Message();
    }
    return QString();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Wat);
    const QString voor = staat();
    EXPECT_EQ(druk(c.Menu), QString());
    elders(c.Neem);
    EXPECT_EQ(klik(c.Menu), c.Weigering);
    EXPECT_EQ(staat(), voor);

    elders(c.Geef);
    EXPECT_EQ(druk(c.Menu), QString());
    EXPECT_EQ(klik(c.Menu), QString());
    EXPECT_NE(staat(), voor);
  }
}

TEST_F(MenusTest, ForcingAnApplicationRestartsTheProcessWithItsSnapshotDocuments) {
  // An operating process (not process 1) and its start edge.
  const int exp = AddProces(FSubject, 3);
  ASSERT_NE(exp, 1);
  AddState(exp, 301);
  AddEdge(320, 3, -1, 30, QStringLiteral("iaex1_0-1a"));
  Exec(QStringLiteral("insert into ges_bedrijf (ges_bedrijfid, bedrijfnr, huidig) values (7, %1, 1)").arg(FBedrijf));
  const QString insert = QStringLiteral(
      "insert into ges_document (ges_documentid, ges_bedrijfnr, produkttypenr, zaaknr, naam, beschrijving, "
      "documentnummer, datum, pad) values (%1, 7, %2, %3, %4, %5, 'D-%1', '2024-02-01 10:30:00', 'brieven/b%1.pdf')");
  Exec(insert.arg(1).arg(3).arg(kZaak).arg(apptest::Lit(QStringLiteral("b1.pdf")),
                                          apptest::Lit(QStringLiteral("Brief aan 't Hoekje"))));
  Exec(insert.arg(2).arg(1).arg(kZaak).arg(apptest::Lit(QStringLiteral("b2.pdf")),
                                          apptest::Lit(QStringLiteral("Drank en Horeca"))));
  // Forcing is the administrator's.
  Exec(QStringLiteral("update gebruiker set gebruikertype = 1 where gebruikerid = 3"));
  Frame().produktmenuPopup(3);
  FNotes->Clear();
  Frame().mnuForceeraanvraagClick();
  EXPECT_EQ(FNotes->Texts(),
            QStringList{QStringLiteral("Weet u zeker dat u het proces Exploitatie wilt forceren naar aanvraag?")});
  EXPECT_EQ(OpenEdges(exp), (QList<int>{320}));
  EXPECT_EQ(Text(QStringLiteral("select procesnr || ' ' || stapnr || ' ' || subjectnr || ' ' || zaaknr || ' ' || "
                                "produkttypenr || ' ' || documentnummer || ' ' || beschrijving || ' ' || pad || ' ' || "
                                "naam || ' ' || datum from document")),
            QStringLiteral("%1 1 %2 %3 3 D-1 Brief aan 't Hoekje brieven/b1.pdf b1.pdf 2024-02-01 10:30:00.0000")
                .arg(exp)
                .arg(FSubject)
                .arg(kZaak));
  // Only the product's snapshot documents are taken.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from ges_document")), 1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document")), 1);
}

// Forcing an application is offered in debug mode, which gives no right:
// it is the administrator's, read when it is confirmed. An administrator
// made view-only or demoted since the menu showed forces nothing; given
// back, he does.
TEST_F(MenusTest, OnlyAnAdministratorForcesAnApplication) {
  const int exp = AddProces(FSubject, 3);
  AddState(exp, 301);
  AddEdge(320, 3, -1, 30, QStringLiteral("iaex1_0-1a"));
  const QString aanvraag = QStringLiteral("select coalesce(isinaanvraag, 0) from subject where subjectid = %1").arg(FSubject);
  const int inAanvraag = Count(aanvraag);
  const auto forceer = [&] {
    QString weigering;
    try {
      Frame().mnuForceeraanvraagClick();
    } catch (const Exception& e) {
      weigering = e.Message();
    }
    return weigering;
  };
  for (const int type : {2, 0}) {
    SCOPED_TRACE(type);
    Exec(QStringLiteral("update gebruiker set gebruikertype = 1 where gebruikerid = 3"));
    Frame().produktmenuPopup(3);
    const QList<int> voor = OpenEdges(exp);
    auto vraag = std::make_unique<TWhileAsked>();
    vraag->During([type] { Exec(QStringLiteral("update gebruiker set gebruikertype = %1 where gebruikerid = 3").arg(type)); });
    EXPECT_EQ(forceer(), QStringLiteral("U bent niet bevoegd deze actie uit te voeren (geen beheerder)."));
    EXPECT_EQ(OpenEdges(exp), voor);
    EXPECT_EQ(Count(aanvraag), inAanvraag);
  }
  Exec(QStringLiteral("update gebruiker set gebruikertype = 1 where gebruikerid = 3"));
  EXPECT_EQ(forceer(), QString());
  EXPECT_EQ(OpenEdges(exp), (QList<int>{320}));
}

TEST_F(MenusTest, TheObjectionGroupCannotBeForced) {
  Frame().produktmenuPopup(33);
  FNotes->Clear();
  Frame().mnuForceeraanvraagClick();
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Deze functie is niet beschikbaar voor Bezwaar en beroep.")});
}

TEST_F(MenusTest, RestartingAProcessWithOnlyStartStatesIsRefusedExceptForTheByLaw) {
  // A by-law process of its own, on its start step only.
  Exec(QStringLiteral("update produkttype set beschrijving = 'APV' where produkttypeid = 20"));
  AddEdge(2000, 20, -1, 10, QStringLiteral("apv_0"));
  const int apv = AddProces(FSubject, 20);
  AddState(apv, 2000);
  struct {
    int Type, Edge, Proces;
    bool Refused;
  } cases[] = {{1, 100, FMain, true}, {20, 2000, apv, false}};
  for (const auto& c : cases) {
    Frame().produktmenuPopup(c.Type);
    TLabelExtra* label = Frame().FindStepLabel(c.Edge);
    ASSERT_NE(label, nullptr);
    Frame().procesmenuPopup(label);
    FNotes->Clear();
    Frame().mnuRestartProcesClick();
    EXPECT_EQ(FNotes->Texts().contains(QStringLiteral("Sorry, proces draait niet")), c.Refused) << c.Type;
    EXPECT_EQ(Text(QStringLiteral("select list(beschrijving) from vlaghistorie where procesnr = %1 and beschrijving "
                                  "like 'Proces (%%'")
                       .arg(c.Proces)),
              c.Refused ? QString() : QStringLiteral("Proces (APV; ) is herstart (Jan de Vries)"))
        << c.Type;
  }
  // The refused process keeps its states.
  EXPECT_EQ(OpenEdges(FMain), (QList<int>{100, 110}));
}

TEST_F(MenusTest, RestartingARunningProcessWarnsOfPaidFees) {
  AddRestartEdge();
  MainRunning();
  Exec(QStringLiteral("insert into leges (legesid, subjectnr, zaaknr, produkttypenr, waarde, betaald) values "
                      "(1, %1, %2, 1, 12345, 1)")
           .arg(FSubject)
           .arg(kZaak));
  Frame().produktmenuPopup(1);
  TLabelExtra* label = Frame().FindStepLabel(101);
  ASSERT_NE(label, nullptr);
  Frame().procesmenuPopup(label);
  EXPECT_EQ(Frame().mnuRestartProces->text(), QStringLiteral("Restart proces 'DH-2024-7'"));
  EXPECT_EQ(Frame().mnuResetProces->text(), QStringLiteral("Reset proces 'DH-2024-7'"));
  // Restarting is offered in one municipality only.
  EXPECT_FALSE(Frame().mnuRestartProces->isVisible());
  FNotes->Clear();
  Frame().mnuRestartProcesClick();
  EXPECT_EQ(FNotes->Texts(),
            (QStringList{QStringLiteral("Weet u zeker dat u proces DH-2024-7 wilt herstarten?"),
                         QStringLiteral("Er is al leges betaald (€ 123.45), maar door de herstart zal, wanneer de leges "
                                        "worden opgegeven, dit niet onthouden zijn")}));
  EXPECT_EQ(OpenEdges(FMain), (QList<int>{120}));
}

// Restarting reads the user's code for the process again when "Ja" is
// pressed: withdrawn on another workstation while the question is open,
// nothing is restarted; given back, the next press restarts. The menus
// offer a reset by the role 9 of the user's department as it is now.
TEST_F(MenusTest, RestartingReadsTheCodeWhenConfirmedAndTheMenusTheDepartmentAsItIsNow) {
  AddRestartEdge();
  MainRunning();
  GiveRoleNine();
  ZavDatabase->CommitRetaining();
  const TElders elders(*FDb);
  Frame().produktmenuPopup(1);
  TLabelExtra* label = Frame().FindStepLabel(101);
  ASSERT_NE(label, nullptr);
  Frame().procesmenuPopup(label);
  EXPECT_TRUE(Frame().mnuResetProces->isEnabled());
  TWhileAsked asked;
  asked.During([&] { elders("update gebruikerrechten set status = 0 where gebruikernr = 3"); });
  try {
    Frame().mnuRestartProcesClick();
    ADD_FAILURE() << "not refused";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("U bent niet bevoegd deze actie uit te voeren (geen toestemming voor dit onderdeel)."));
  }
  EXPECT_EQ(asked.Questions, 1);
  EXPECT_EQ(OpenEdges(FMain), QList<int>{101});

  elders("update gebruikerrechten set status = 1 where gebruikernr = 3");
  Frame().mnuRestartProcesClick();
  EXPECT_EQ(asked.Questions, 2);
  EXPECT_EQ(OpenEdges(FMain), QList<int>{120});

  // Moved to a department without role 9.
  elders("update gebruiker set instantienr = 6 where gebruikerid = 3");
  Frame().produktmenuPopup(1);
  EXPECT_FALSE(Frame().mnuResetProdukt->isEnabled());
  label = Frame().FindStepLabel(120);
  ASSERT_NE(label, nullptr);
  Frame().procesmenuPopup(label);
  EXPECT_FALSE(Frame().mnuResetProces->isEnabled());
}

TEST_F(MenusTest, ADescriptionIsStoredCutTo24AndShownOnTheLabel) {
  MainRunning();
  TLabelExtra* label = Frame().FindStepLabel(101);
  ASSERT_NE(label, nullptr);
  Frame().procesmenuPopup(label);
  QString offered;
  Frame().OnInputQuery = [&offered](const QString&, const QString&, QString& value) {
    offered = value;
    value = QStringLiteral("Terras van 't Hoekje aan de gracht");
    return true;
  };
  Frame().mnuGeefBeschrijvingProcesClick();
  EXPECT_EQ(offered, QStringLiteral("DH-2024-7"));
  EXPECT_EQ(Text(QStringLiteral("select userdescription from zaak where zaakid = %1").arg(kZaak)),
            QStringLiteral("Terras van 't Hoekje aan"));
  EXPECT_EQ(CommittedInt(QStringLiteral("select char_length(userdescription) from zaak where zaakid = %1").arg(kZaak)),
            24);
  EXPECT_EQ(label->text(), QStringLiteral("Beoordelen (Terras van 't Hoekje aan)"));
}

TEST_F(MenusTest, CollapsingEmptiesTheBoxAndExpandingRebuildsIt) {
  Frame().produktmenuPopup(1);
  EXPECT_FALSE(Frame().mnuInUitklappen->isChecked());
  ASSERT_EQ(Labels(1), 2);
  const int height = Frame().GroupBox(1)->height();
  Frame().mnuInUitklappenClick();
  EXPECT_EQ(Labels(1), 0);
  EXPECT_LT(Frame().GroupBox(1)->height(), height);
  Frame().produktmenuPopup(1);
  EXPECT_TRUE(Frame().mnuInUitklappen->isChecked());
  // The open states did not change, yet the box is filled again.
  Frame().mnuInUitklappenClick();
  EXPECT_EQ(Labels(1), 2);
  EXPECT_EQ(Frame().GroupBox(1)->height(), height);
  Frame().produktmenuPopup(1);
  EXPECT_FALSE(Frame().mnuInUitklappen->isChecked());
}

// The term line beside a step moves the process's legal term as work on
// that step: allowed by the step's right as the step itself is, read when
// the line is pressed and again at the term dialog's OK. Taken away on
// another workstation (the step's code, every code, the department's roles)
// or the user made view-only, the press is refused with the program's text
// by the error handler: the term stays, no history line is written and the
// case system hears nothing. Given back, the next press postpones the term
// and tells the case system.
TEST_F(MenusTest, TheTermLineReadsTheRightOfItsStepAtThePressAndAtTheOk) {
  // The case system on the loopback, for the subject's area; the process's
  // case is known there.
  couplingtest::TZsDmsStub dms(testsupport::FixturePath(QStringLiteral("app/couplings/fixtures/zsdms")));
  for (const auto& [naam, waarde] : dms.Instellingen()) SetSetting(naam, waarde);
  SetSetting(QStringLiteral("zsdms_externe_service_aan"), QStringLiteral("ja"));
  Exec(QStringLiteral("insert into zaaktype (zaaktypeid, zaaktype, beschrijving) values (1, 'DHW', 'Drank')"));
  Exec(QStringLiteral("update zaak set zaaktype = 'DHW', externezaaksleutel = 'ZK-0100' where zaakid = %1").arg(kZaak));
  RegisterCouplings();
  const auto afmelden = qScopeGuard([] { UnregisterCouplings(); });
  // "Beoordelen" due in five days, on a process applied for: its row has a
  // term line.
  Exec(QStringLiteral("delete from state where procesnr = %1").arg(FMain));
  AddState(FMain, 101, Now() + 5);
  const QString termijn =
      QStringLiteral("update proces set aanvraagdatum = '2024-03-01', eindtermijn = '2024-04-01' where procesid = %1")
          .arg(FMain);
  Exec(termijn);
  const int type = Count(QStringLiteral("select coalesce(gebruikertype, 0) from gebruiker where gebruikerid = 3"));
  ZavDatabase->CommitRetaining();
  const TElders elders(*FDb);

  const char* const code = "U bent niet bevoegd deze stap uit te voeren (geen toestemming voor dit proces).";
  const QString gebruiker = QStringLiteral("update gebruiker set gebruikertype = %1 where gebruikerid = 3");
  const TIntrekking intrekkingen[] = {
      {"the step's code", QStringLiteral("update gebruikerrechten set status = 0 where gebruikernr = 3 and onderdeelnr = 'wf11'"),
       QStringLiteral("update gebruikerrechten set status = 1 where gebruikernr = 3 and onderdeelnr = 'wf11'"), code},
      {"every code", QStringLiteral("delete from gebruikerrechten where gebruikernr = 3"),
       QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) select 3, 'wf' || stepid, 1 from step"),
       code},
      {"the department's roles", QStringLiteral("delete from wfroleinstantie where instantienr = 5"),
       QStringLiteral("insert into wfroleinstantie (wfrolenr, instantienr) values (1, 5)"),
       "U bent niet bevoegd deze stap uit te voeren (afdeling heeft verkeerde rol)."},
      {"view-only", gebruiker.arg(2), gebruiker.arg(type),
       "U bent niet bevoegd deze actie uit te voeren (alleen inkijken)."},
  };

  // The dialog postpones by two weeks; the right goes before the OK when
  // asked to.
  int getoond = 0;
  std::function<void()> bijOk;
  Frame().OnTermijnDialog = [&](TfrmSetTermijn& Dialoog) {
    ++getoond;
    QStringList antwoorden{QStringLiteral("2"), QStringLiteral("stukken")};
    Dialoog.OnInputQuery = [antwoorden](const QString&, const QString&, QString& Value) mutable {
      if (antwoorden.isEmpty()) return false;
      Value = antwoorden.takeFirst();
      return true;
    };
    Dialoog.cmdVerdagenClick();
    if (bijOk) bijOk();
    return true;
  };
  // The line pressed as the toolkit delivers a click.
  const auto druk = [this] {
    QLabel* lijn = nullptr;
    for (QLabel* l : Frame().GroupBox(1)->findChildren<QLabel*>())
      if (l->property("Termijn").toBool()) lijn = l;
    ASSERT_NE(lijn, nullptr);
    QMouseEvent klik(QEvent::MouseButtonPress, QPointF(1, 1), lijn->mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    EXPECT_NO_THROW(QApplication::sendEvent(lijn, &klik));
  };
  const auto staat = [this] {
    return Text(QStringLiteral("select cast(eindtermijn as date) || ':' || (select count(*) from vlaghistorie where "
                               "procesnr = %1) from proces where procesid = %1")
                    .arg(FMain));
  };
  const QString voor = QStringLiteral("2024-04-01:0");
  ASSERT_EQ(staat(), voor);
  for (const TIntrekking& c : intrekkingen) {
    for (const bool opOk : {false, true}) {
      SCOPED_TRACE(std::string(c.Wat) + (opOk ? ", at the OK" : ", at the press"));
      FNotes->Clear();
      getoond = 0;
      if (opOk)
        bijOk = [&] { elders(c.Neem); };
      else
        elders(c.Neem);
      druk();
      bijOk = nullptr;
      EXPECT_EQ(FNotes->Texts(), QStringList{QString::fromUtf8(c.Weigering)});
      EXPECT_EQ(getoond, opOk ? 1 : 0);
      EXPECT_EQ(staat(), voor);
      EXPECT_EQ(dms.Operations(), QStringList());

      elders(c.Geef);
      FNotes->Clear();
      druk();
      EXPECT_EQ(FNotes->Texts(), QStringList());
      EXPECT_EQ(staat(), QStringLiteral("2024-04-15:1"));
      EXPECT_EQ(dms.Operations(), QStringList{QStringLiteral("updateZaak_Lk01")});
      // Back as it was for the next case; the case system forgets.
      Exec(termijn);
      Exec(QStringLiteral("delete from vlaghistorie where procesnr = %1").arg(FMain));
      ZavDatabase->CommitRetaining();
      dms.ClearRequests();
    }
  }
}

}  // namespace

namespace {

// Every item of the step frame's menus, shown as the user opens them and
// pressed through the toolkit after the user was made view-only, shows its
// refusal by the program's error handler and returns: no exception unwinds
// through the toolkit's menu code, whose clean-up it would skip.
TEST_F(MenusTest, ARefusedMenuItemIsShownByTheErrorHandlerNotUnwoundThroughTheMenu) {
  MainRunning();
  GiveRoleNine();
  Frame().Lijst().ForgetStates(1);
  Frame().CreateListOfPossibleSteps();
  const auto opent = [](QWidget* Doel) {
    QContextMenuEvent vraag(QContextMenuEvent::Mouse, QPoint(1, 1), Doel->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(Doel, &vraag);
  };
  opent(Frame().GroupBox(1));
  opent(Frame().FindStepLabel(101));
  emit Frame().boxMotorScreen->customContextMenuRequested(QPoint(1, 1));
  const QList<QMenu*> menus = Frame().findChildren<QMenu*>();
  for (QMenu* menu : menus) menu->hide();
  Exec(QStringLiteral("update gebruiker set gebruikertype = 2 where gebruikerid = 3"));

  const QString inkijk = QStringLiteral("U bent niet bevoegd deze actie uit te voeren (alleen inkijken).");
  QStringList geweigerd;
  // The process menu first: collapsing the product's box takes its step.
  for (auto menu = menus.rbegin(); menu != menus.rend(); ++menu)
    for (QAction* actie : (*menu)->actions()) {
      if (!actie->isEnabled() || !actie->isVisible()) continue;
      SCOPED_TRACE(actie->text().toStdString());
      FNotes->Clear();
      EXPECT_NO_THROW(actie->trigger());
      // The process menu names the process: "Reset proces 'DH-2024-7'".
      if (FNotes->Texts().contains(inkijk)) geweigerd << actie->text().section(QStringLiteral(" '"), 0, 0);
    }
  EXPECT_EQ(geweigerd, (QStringList{QStringLiteral("Reset proces"), QStringLiteral("Wijzig behandelend ambtenaar proces"),
                                    QStringLiteral("Geef beschrijving proces"), QStringLiteral("Reset produkt"),
                                    QStringLiteral("Wijzig behandelend ambtenaar produkt")}));
}

}  // namespace
