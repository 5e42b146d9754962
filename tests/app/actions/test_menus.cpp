// The main window's menus, tool bar and list pop-up, and when each action is
// available.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QToolBar>
#include <functional>

#include "ActionsFixture.h"
#include "dmData.h"
#include "dmZAVIniFile.h"
#include "uCouplingServices.h"
#include "uInlog.h"
#include "uMain.h"
#include "uShellServices.h"
#include "uSubjectListView.h"
#include "uZoeken.h"

namespace {

// Each entry as caption, a tab and its key; "-" for a separator; a sub-menu
// as its caption, ">" and its entries between brackets.
QStringList Entries(const QList<QAction*>& actions, bool stripAmpersands = false) {
  QStringList entries;
  for (QAction* a : actions) {
    // Separators are handled first, so a caption or key on one would not show up in the list.
    if (a->isSeparator()) {
      entries << QStringLiteral("-");
      continue;
    }
    QString entry = stripAmpersands ? a->text().remove(QLatin1Char('&')) : a->text();
    // The sub-menu is read by the same function but without passing on stripAmpersands, so its
    // entries keep their ampersands in any case. The result looks like "Li&jsten>[&Gebied...,
    // S&tadsdeel..., &Subjectsoort...]".
    if (a->menu()) entry += QStringLiteral(">[") + Entries(a->menu()->actions()).join(QStringLiteral(", ")) + u']';
    // The portable form writes a key the same way on every platform and in every language, for
    // example "Ctrl+B", so the expected lists can be plain text.
    if (!a->shortcut().isEmpty()) entry += u'\t' + a->shortcut().toString(QKeySequence::PortableText);
    entries << entry;
  }
  return entries;
}

// The title is compared with its ampersand, so "B&estand" is found and "Bestand" is not. The
// result is null when no title matches; the search goes through frmMain, which must be set before
// the call.
QMenu* Menu(const QString& title) {
  for (QAction* a : frmMain->menuBar()->actions())
    if (a->text() == title) return a->menu();
  return nullptr;
}

}  // namespace

// The window is built on its own here, without the fixture, a login or settings, so this is what
// it holds from its construction, hidden entries included.
TEST(MainWindowMenus, MenusToolBarAndListPopupShowTheEntriesInOrder) {
  TfrmMain main;
  QStringList titles;
  for (QAction* a : main.menuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles, (QStringList{"B&estand", "&Lijst", "&Subject", "&Opties", "&Filter", "&Venster", "&Help"}));
  // Menu() looks in frmMain and not in the local window, so the global pointer has to refer to it
  // from here on.
  frmMain = &main;

  // Caption, key, order and separators are all compared, so moving or renaming an entry means
  // changing this table as well. The five empty captions under "&Venster" are entries too and have
  // to be there.
  const QList<QPair<QString, QStringList>> menus = {
      {"B&estand",
       {"&Open map bronbestanden\tCtrl+B", "&Management Informatie...\tF6", "&Documentgenerator...\tF7",
        "Nie&t verwerkte aanvragen FO...", "-", "&Gebruikers...", "In&stanties...",
        "Li&jsten>[&Gebied..., S&tadsdeel..., &Subjectsoort...]", "&Instellingen...\tCtrl+Alt+I", "&Werkbakken",
        "O&pnieuw afdrukken...", "-", "&Log bijhouden", "E&xporteer XML", "&Verversen\tF5", "-", "A&fsluiten\tAlt+F4",
        "Inse&rt state", "D&ebug mode\tCtrl+Alt+Shift+D", "GBA &update"}},
      {"&Lijst",
       {"&Subjecten zonder vergunning\tCtrl+1", "S&ubjecten met vergunning\tCtrl+2", "&Werkbak\tCtrl+3",
        "&Front office\tCtrl+4", "-", "&Afdrukken huidige lijst\tAlt+L", "S&ynchroniseren met Squit XO...",
        "&Toon alle subjecten\tF8"}},
      {"&Subject",
       {"&Openen...\tAlt+O", "&Toevoegen bedrijf...\tAlt+T", "To&evoegen persoon...", "&Aanpassen...\tAlt+E", "-",
        "&Verwijderen...\tAlt+D", "Ve&rplaats naar statisch archief\tAlt+V", "Vr&ijgeven", "-",
        "Aa&nvraag informatie bevestigen", "Aanvraa&g informatie verwijderen", "Re&set proces\tAlt+R",
        "&Wijzig interne betrokkenen"}},
      {"&Opties",
       {"&Start aanvraag", "-", "&Zoeken\tF3", "&Overzicht\tF4", "S&tatisch archief", "&Afdrukken status...\tAlt+P",
        "&Formulieren afdrukken\tAlt+I", "-", "&Evenementenkalender...", "&Nieuwe aanwezigheidsvergunningen...",
        "N&ieuwe tapontheffing...\tAlt+A", "&Rekenhulp luchtverversing...", "&Personen samenvoegen",
        "Zoe&k personen"}},
      {"&Filter",
       {"Drank en Horeca\tAlt+1", "Art 35\tAlt+2", "Bibob\tAlt+3", "Exploitatie\tAlt+4",
        "Aanwezigheidsvergunning\tAlt+5", "Evenementen\tAlt+6", "Voorlopige vergunning\tAlt+7",
        "Nachtontheffing\tAlt+8", "Handhaving\tAlt+9", "APV\tAlt+0", "Terrasvergunning\tCtrl+Alt+1",
        "Sex inrichtingen\tCtrl+Alt+2", "Exploitatie growshop\tCtrl+Alt+3", "Voetbalvergunning\tCtrl+Alt+4",
        "Exploitatie coffeeshop\tCtrl+Alt+5", "Bezwaar en beroep\tCtrl+Alt+6", "Expl. speelautohal\tCtrl+Alt+7",
        "Escort\tCtrl+Alt+8"}},
      {"&Venster", {"", "", "", "", ""}},
      {"&Help", {"&Help...\tAlt+F1", "-", "&Website...", "&ZAV Informatie...", "&Updates...", "-", "&Info...\tCtrl+Alt+O"}},
  };
  for (const auto& [title, entries] : menus) {
    QMenu* menu = Menu(title);
    // A missing menu ends the test here, before its actions are asked for through a null pointer.
    ASSERT_NE(menu, nullptr) << title.toStdString();
    EXPECT_EQ(Entries(menu->actions()), entries) << title.toStdString();
  }

  // The tool bar: icons only, each with its caption as tool tip.
  EXPECT_EQ(main.ActionToolBar1->toolButtonStyle(), Qt::ToolButtonIconOnly);
  QStringList tips;
  for (QAction* a : main.ActionToolBar1->actions()) {
    tips << (a->isSeparator() ? QStringLiteral("-") : a->toolTip());
    // The bar shows no captions, so each entry that is not a separator has to bring an icon.
    if (!a->isSeparator()) EXPECT_FALSE(a->icon().isNull()) << a->toolTip().toStdString();
  }
  EXPECT_EQ(tips, (QStringList{"Subjecten zonder vergunning", "Subjecten met vergunning", "Werkbak", "Front office",
                               "-", "Zoeken", "Overzicht", "Formulieren afdrukken", "Afdrukken status..."}));

  // The ampersands are left out of this comparison. "Start aanvraag" carries F2 here while the
  // entry in "&Opties" has no key: the pop-up has an entry of its own for it.
  EXPECT_EQ(Entries(main.mnuListViewBak->actions(), true),
            (QStringList{"Openen...\tAlt+O", "Aanpassen...\tAlt+E", "-", "Start aanvraag\tF2",
                         "Aanvraag informatie bevestigen", "Aanvraag informatie verwijderen", "Vrijgeven",
                         "Wijzig interne betrokkenen"}));
  EXPECT_EQ(main.acLogging->statusTip(), QStringLiteral("Optie zorgt voor debug info in het bestand ktrlog.txt"));
  // The window is a local variable and ends with the test, so the global pointer must not keep
  // referring to it.
  frmMain = nullptr;
}

namespace {

using TBeschikbaarheid = QHash<QString, TActieBeschikbaar>;
// The first value is enabled, the second visible. The two are decided apart from each other, so a
// hidden action can still count as enabled, and the four constants name the four combinations.
const TActieBeschikbaar Aan{true, true};
const TActieBeschikbaar Uit{false, true};
const TActieBeschikbaar Verborgen{true, false};
const TActieBeschikbaar UitVerborgen{false, false};

// A normal user with a row selected, nothing else on, every setting empty.
TBeschikbaarheid Basis() {
  // This table must list every action that ActieBeschikbaarheid decides about, because the test
  // compares the number of keys too. An action added there needs a line here, also when it is
  // simply enabled and visible. The keys are case-sensitive, so "AcAfdrukkenStatus" keeps its
  // capital.
  return {
      {"acOpenMapBronbestanden", Aan},   {"acMIS", Aan},
      {"acDocumentGenerator", Verborgen}, {"acFailedFoRequests", Verborgen},
      {"acGebruikers", Verborgen},       {"acInstanties", Verborgen},
      {"acGebied", Uit},                 {"acStadsdeel", Uit},
      {"acSubjectSoort", Uit},           {"acInstellingen", Verborgen},
      {"acInsertState", Verborgen},      {"acDebugMode", Verborgen},
      {"acDoStUFbgUpdate", Verborgen},   {"acExterneBinnenkomst", Verborgen},
      {"acSynchronizeSquitXO", Verborgen}, {"acShowAlleBedrijven", UitVerborgen},
      {"acBedrijfOpen", Aan},            {"acToevoegen", Aan},
      {"acToevoegenPersoon", Aan},       {"acAanpassen", Aan},
      {"acVerwijderen", Uit},            {"acVerplaatsNaarPrullenbak", Uit},
      {"acUnlock", Aan},                 {"acAanvraagInformatieBevestigen", Uit},
      {"acAanvraagInformatieVerwijderen", Uit}, {"acReset", Uit},
      {"acStartAanvraag", Uit},          {"acOverzicht", Aan},
      {"AcAfdrukkenStatus", Aan},        {"acUpgradeAanwVerg", Aan},
      {"acAanmakenTapOntheffing", Aan},  {"acWijzigInterneBetrokkenen", Aan},
      {"acPersonenSamenvoegen", Aan},
  };
}

// Only the selection is set; everything else keeps the value a new TActieStaat starts with. A case
// therefore has to set just what it is about.
TActieStaat Normaal() {
  TActieStaat staat;
  staat.Geselecteerd = true;
  return staat;
}

// A case changes the normal state with Zet and lists in Anders only the actions that then differ
// from Basis. An empty Anders means that the change must make no difference at all.
struct TCase {
  const char* Name;
  std::function<void(TActieStaat&)> Zet;
  TBeschikbaarheid Anders;
};

}  // namespace

// The decision is tested as a plain function from state to availability, without a window or a
// database. Whether the running program fills that state correctly is the subject of the test with
// a logged-in user further on.
TEST(MainWindowMenus, AvailabilityOfEveryActionFollowsUserSelectionAndSettings) {
  // These are the actions that work on the selected row. Actions that are disabled in Basis
  // anyway, such as acReset, do not appear here, since they do not change.
  const TBeschikbaarheid geenSelectie = {{"acBedrijfOpen", Uit}, {"acAanpassen", Uit},        {"acUnlock", Uit},
                                         {"acOverzicht", Uit},   {"AcAfdrukkenStatus", Uit}, {"acAanmakenTapOntheffing", Uit}};
  // View-only disables what changes data, but leaves acBedrijfOpen and acOverzicht alone. The
  // generator was hidden already and is now disabled as well, which makes it UitVerborgen.
  const TBeschikbaarheid inkijk = {{"acOpenMapBronbestanden", Uit}, {"acMIS", Uit},       {"acDocumentGenerator", UitVerborgen},
                                   {"acToevoegen", Uit},            {"acToevoegenPersoon", Uit}, {"acAanpassen", Uit},
                                   {"acUpgradeAanwVerg", Verborgen}, {"acWijzigInterneBetrokkenen", Uit},
                                   {"acPersonenSamenvoegen", Uit},   {"acUnlock", Uit}};
  const TBeschikbaarheid beheerder = {{"acGebruikers", Aan},  {"acInstanties", Aan},   {"acGebied", Aan},
                                      {"acStadsdeel", Aan},   {"acSubjectSoort", Aan}, {"acInstellingen", Aan},
                                      {"acVerwijderen", Aan}, {"acVerplaatsNaarPrullenbak", Aan}};
  // The first table is passed by value, so the shared one stays as it is, and where both have a
  // key the second wins. With inkijk and acDocumentGenerator set to Uit, the UitVerborgen of
  // inkijk is replaced: the generator exists and shows, but cannot be used.
  auto plus = [](TBeschikbaarheid a, const TBeschikbaarheid& b) {
    for (auto it = b.cbegin(); it != b.cend(); ++it) a[it.key()] = it.value();
    return a;
  };
  // Each setting is tried with "ja" and "nee", and the value without differences shows what an
  // empty setting counts as. Empty equals "ja" for bronbestanden_als_gebruiker and for the alleen_
  // settings, except alleen_vrijgeven_adm, where it equals "nee"; it equals "nee" for
  // squit_koppeling_aan and toon_alle_bedrijven.
  const QList<TCase> cases = {
      {"normaal", [](TActieStaat&) {}, {}},
      {"geen selectie", [](TActieStaat& s) { s.Geselecteerd = false; }, geenSelectie},
      {"inkijk", [](TActieStaat& s) { s.IsInkijk = true; }, inkijk},
      // View-only also keeps what the settings, the role and a pending
      // application would open: the administration screens the settings
      // open to every user too.
      {"inkijk met alles aan",
       [](TActieStaat& s) {
         s.IsInkijk = true;
         s.AlleenVegenAdm = "nee";
         // At "nee" these settings open the administration screens to ordinary users. Together
         // with the role and the pending application they must still give a view-only user
         // nothing.
         s.AlleenBehInstantieAdm = s.AlleenBehStadsdeelAdm = s.AlleenBehSubjectsoortAdm = "nee";
         s.HeeftRol9 = true;
         s.AanvraagLopend = true;
         s.HeeftDocumentGenerator = true;
       },
       plus(inkijk, {{"acDocumentGenerator", Uit}})},
      {"beheerder", [](TActieStaat& s) { s.IsAdmin = true; }, beheerder},
      {"beheerder met front office",
       [](TActieStaat& s) {
         // The failed requests need both the administrator and the external applications: the
         // administrator alone does not see them, and neither does the ordinary user in the next
         // case.
         s.IsAdmin = true;
         s.OntvangtExterneAanvragen = true;
       },
       plus(beheerder, {{"acFailedFoRequests", Aan}, {"acExterneBinnenkomst", Aan}})},
      {"front office", [](TActieStaat& s) { s.OntvangtExterneAanvragen = true; }, {{"acExterneBinnenkomst", Aan}}},
      {"rol 9", [](TActieStaat& s) { s.HeeftRol9 = true; }, {{"acReset", Aan}}},
      {"rol 9 zonder selectie",
       [](TActieStaat& s) {
         // The role gives acReset only together with a selected row, so without one the result is
         // the same as for any user without a selection.
         s.HeeftRol9 = true;
         s.Geselecteerd = false;
       },
       geenSelectie},
      {"aanvraag lopend",
       [](TActieStaat& s) { s.AanvraagLopend = true; },
       {{"acAanvraagInformatieBevestigen", Aan}, {"acAanvraagInformatieVerwijderen", Aan}}},
      {"aanvraag lopend zonder selectie",
       [](TActieStaat& s) {
         // Confirming and removing the information need a selected row as well, although the
         // application is still pending.
         s.AanvraagLopend = true;
         s.Geselecteerd = false;
       },
       geenSelectie},
      {"debug", [](TActieStaat& s) { s.DebugMode = true; },
       {{"acInsertState", Aan}, {"acDebugMode", Aan}, {"acDoStUFbgUpdate", Aan}}},
      {"aanvraagmodel", [](TActieStaat& s) { s.DitIsOstvoorn = true; }, {{"acStartAanvraag", Aan}}},
      {"documentgenerator", [](TActieStaat& s) { s.HeeftDocumentGenerator = true; }, {{"acDocumentGenerator", Aan}}},

      {"bronbestanden_als_gebruiker nee", [](TActieStaat& s) { s.BronbestandenAlsGebruiker = "nee"; },
       {{"acOpenMapBronbestanden", Uit}}},
      {"bronbestanden_als_gebruiker ja", [](TActieStaat& s) { s.BronbestandenAlsGebruiker = "ja"; }, {}},
      {"bronbestanden_als_gebruiker nee, beheerder",
       [](TActieStaat& s) {
         // The administrator is exempt from this setting: the source folder stays available and
         // only the usual differences of an administrator remain.
         s.BronbestandenAlsGebruiker = "nee";
         s.IsAdmin = true;
       },
       beheerder},
      {"alleen_vegen_adm nee", [](TActieStaat& s) { s.AlleenVegenAdm = "nee"; },
       {{"acVerwijderen", Aan}, {"acVerplaatsNaarPrullenbak", Aan}}},
      {"alleen_vegen_adm ja", [](TActieStaat& s) { s.AlleenVegenAdm = "ja"; }, {}},
      {"alleen_vrijgeven_adm ja", [](TActieStaat& s) { s.AlleenVrijgevenAdm = "ja"; }, {{"acUnlock", Uit}}},
      {"alleen_vrijgeven_adm nee", [](TActieStaat& s) { s.AlleenVrijgevenAdm = "nee"; }, {}},
      {"alleen_vrijgeven_adm ja, beheerder",
       [](TActieStaat& s) {
         // Here too the administrator is exempt, and acUnlock stays enabled.
         s.AlleenVrijgevenAdm = "ja";
         s.IsAdmin = true;
       },
       beheerder},
      {"alleen_beh_instantie_adm nee", [](TActieStaat& s) { s.AlleenBehInstantieAdm = "nee"; },
       {{"acInstanties", Aan}}},
      {"alleen_beh_instantie_adm ja", [](TActieStaat& s) { s.AlleenBehInstantieAdm = "ja"; }, {}},
      {"alleen_beh_stadsdeel_adm nee", [](TActieStaat& s) { s.AlleenBehStadsdeelAdm = "nee"; },
       {{"acGebied", Aan}, {"acStadsdeel", Aan}}},
      {"alleen_beh_stadsdeel_adm ja", [](TActieStaat& s) { s.AlleenBehStadsdeelAdm = "ja"; }, {}},
      {"alleen_beh_subjectsoort_adm nee", [](TActieStaat& s) { s.AlleenBehSubjectsoortAdm = "nee"; },
       {{"acSubjectSoort", Aan}}},
      {"alleen_beh_subjectsoort_adm ja", [](TActieStaat& s) { s.AlleenBehSubjectsoortAdm = "ja"; }, {}},
      {"squit_koppeling_aan ja", [](TActieStaat& s) { s.SquitKoppelingAan = "ja"; },
       {{"acToevoegen", Uit}, {"acToevoegenPersoon", Uit}, {"acSynchronizeSquitXO", Aan}}},
      {"squit_koppeling_aan ja, beheerder",
       [](TActieStaat& s) {
         // The coupling makes no exception for the administrator. Adding companies and persons is
         // disabled for everyone, which is why these entries come on top of those of beheerder.
         s.SquitKoppelingAan = "ja";
         s.IsAdmin = true;
       },
       plus(beheerder, {{"acToevoegen", Uit}, {"acToevoegenPersoon", Uit}, {"acSynchronizeSquitXO", Aan}})},
      {"squit_koppeling_aan nee", [](TActieStaat& s) { s.SquitKoppelingAan = "nee"; }, {}},
      {"toon_alle_bedrijven ja", [](TActieStaat& s) { s.ToonAlleBedrijven = "ja"; }, {{"acShowAlleBedrijven", Aan}}},
      {"toon_alle_bedrijven nee", [](TActieStaat& s) { s.ToonAlleBedrijven = "nee"; }, {}},
  };
  for (const TCase& c : cases) {
    // Every case starts from a fresh state, so nothing set by one case carries over to the next.
    TActieStaat staat = Normaal();
    c.Zet(staat);
    const TBeschikbaarheid verwacht = plus(Basis(), c.Anders);
    const TBeschikbaarheid feitelijk = ActieBeschikbaarheid(staat);
    // The loop below goes through the expected keys only and would not notice an extra one in the
    // result. The comparison of the numbers does.
    EXPECT_EQ(feitelijk.keys().size(), verwacht.keys().size()) << c.Name;
    for (auto it = verwacht.cbegin(); it != verwacht.cend(); ++it) {
      // A key missing from the result is read as enabled and visible. Where Aan is expected the
      // loop would let that pass, and the difference in number above then has to show it.
      const TActieBeschikbaar f = feitelijk.value(it.key(), {true, true});
      EXPECT_TRUE(f.Enabled == it.value().Enabled && f.Visible == it.value().Visible)
          << c.Name << ": " << it.key().toStdString() << " enabled " << f.Enabled << " visible " << f.Visible;
    }
  }
}

// The same rules are followed in the running program for two users of one department, the second
// of them view-only. Each row inserted below feeds one part of the state that the availability is
// decided from.
TEST_F(ActionsTest, RunningProgramReadsTheUserTheRowTheRoleAndTheSettings) {
  Exec(QStringLiteral("insert into instantie (instantieid, typeinst) values (7, 2)"));
  // Role 9 is given to department 7, and both users are placed in that department below. This is
  // what enables acReset for Behandelaar.
  Exec(QStringLiteral("insert into wfroleinstantie (wfrolenr, instantienr) values (9, 7)"));
  // The two users differ in the last argument: with 2 Kijker turns out to be view-only, with 0
  // Behandelaar is an ordinary user.
  AddUser(2, QStringLiteral("Kijker"), QStringLiteral("kijker"), QString(), 2);
  AddUser(3, QStringLiteral("Behandelaar"), QStringLiteral("beh"), QString(), 0);
  Exec(QStringLiteral("update gebruiker set instantienr = 7 where gebruikerid in (2, 3)"));
  AddBedrijf(100, QStringLiteral("Cafe Centraal"));
  // The last arguments are the numbers of the two users, and the company is selected under both
  // names later on.
  AddProces(200, 100, 1, 3);
  AddProces(201, 100, 3, 2);
  // The pending application comes from isinaanvraag. It reaches the list as the "1" in column 11,
  // which is checked before the actions are.
  Exec(QStringLiteral("update subject set isinaanvraag = 1, org_naam = naam where subjectid = 100"));
  // With this setting at "nee" an ordinary user may remove companies too, so acVerwijderen can be
  // enabled without an administrator.
  SetSetting(QStringLiteral("alleen_vegen_adm"), QStringLiteral("nee"));

  // The login is done here and not left to the start, because the test needs Behandelaar and not
  // the administrator.
  FLogin->Login(QStringLiteral("beh"));
  StartProgram(false);
  ASSERT_FALSE(frmMain->Closing());
  ASSERT_TRUE(SelectRow(QStringLiteral("Cafe Centraal")));
  ASSERT_EQ(frmMain->lstvBak->Item(frmMain->lstvBak->Selected()).SubItem(11), QStringLiteral("1"));
  // The selection itself brings the actions up to date.
  EXPECT_TRUE(frmMain->acAanpassen->isEnabled());
  // acReset follows from the role, acVerwijderen from the setting and
  // acAanvraagInformatieBevestigen from the pending application. acGebruikers is hidden because
  // this user is no administrator.
  EXPECT_TRUE(frmMain->acReset->isEnabled());
  EXPECT_TRUE(frmMain->acVerwijderen->isEnabled());
  EXPECT_TRUE(frmMain->acAanvraagInformatieBevestigen->isEnabled());
  EXPECT_FALSE(frmMain->acGebruikers->isVisible());

  // The same department, view only: nothing that changes data.
  // The switch itself brings the actions up to date, also without a row
  // whose selection changes.
  frmMain->lstvBak->ClearSelection();
  ASSERT_TRUE(frmMain->acToevoegen->isEnabled());
  // Setting the text only changes what the box shows. The switch of user is made by the handler
  // for closing the box, which is why it is called right after.
  frmMain->cbxGebruiker->setCurrentText(QStringLiteral("Kijker"));
  frmMain->cbxGebruikerCloseUp();
  EXPECT_FALSE(frmMain->acToevoegen->isEnabled());
  ASSERT_TRUE(SelectRow(QStringLiteral("Cafe Centraal")));
  frmMain->UpdateActions();
  EXPECT_TRUE(frmInlog->IsInkijk());
  // Role 9, the setting and the pending application still hold for this user and row, but
  // view-only comes before all three. Opening the company remains possible.
  for (QAction* a : {frmMain->acToevoegen, frmMain->acAanpassen, frmMain->acVerwijderen, frmMain->acReset,
                     frmMain->acAanvraagInformatieBevestigen, frmMain->acAanvraagInformatieVerwijderen})
    EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
  EXPECT_FALSE(frmMain->acUpgradeAanwVerg->isVisible());
  EXPECT_TRUE(frmMain->acBedrijfOpen->isEnabled());

  // A setting changed elsewhere counts from the next refresh (F5) on.
  frmMain->cbxGebruiker->setCurrentText(QStringLiteral("Behandelaar"));
  frmMain->cbxGebruikerCloseUp();
  // The setting is written after the switch back to Behandelaar, so that only the refresh can
  // bring it into the actions.
  SetSetting(QStringLiteral("squit_koppeling_aan"), QStringLiteral("ja"));
  frmMain->acVerversen->trigger();
  EXPECT_FALSE(frmMain->acToevoegen->isEnabled());
  EXPECT_FALSE(frmMain->acToevoegenPersoon->isEnabled());
}

// The intake, the coupling and the generator are found out when the program starts. The same
// checks are therefore made twice, with a restart in between.
TEST_F(ActionsTest, StartUpDecidesOnApplicationIntakeSquitAndDocumentGenerator) {
  // Without them.
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  EXPECT_FALSE(frmMain->acStartAanvraag->isEnabled());
  // The pop-up of the main window and that of the search window have their own entry for the
  // intake, and both must follow the same decision as the action.
  EXPECT_FALSE(frmMain->mnuStartAanvraag->isEnabled());
  EXPECT_FALSE(frmZoeken->mnuStartaanvraag->isEnabled());
  EXPECT_FALSE(frmMain->acSynchronizeSquitXO->isVisible());
  EXPECT_FALSE(frmMain->acDocumentGenerator->isVisible());

  // With the intake model, the case-system coupling and the generator.
  AddEdge(50, 21, 0, -1, QStringLiteral("edge_iaex1_0"));
  SetSetting(QStringLiteral("squit_koppeling_aan"), QStringLiteral("ja"));
  // The presence of the file is enough to show the generator, so it is left empty.
  QFile generator(QDir(FProgramFolder.path()).filePath(ZavExtern::DocumentGeneratorProgram));
  ASSERT_TRUE(generator.open(QIODevice::WriteOnly));
  generator.close();
  // The edge, the setting and the file are all in place before the restart, since the running
  // program has already decided without them.
  Restart();
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  EXPECT_TRUE(frmMain->acStartAanvraag->isEnabled());
  EXPECT_TRUE(frmMain->mnuStartAanvraag->isEnabled());
  EXPECT_TRUE(frmZoeken->mnuStartaanvraag->isEnabled());
  EXPECT_TRUE(frmMain->acSynchronizeSquitXO->isVisible());
  EXPECT_TRUE(frmMain->acDocumentGenerator->isVisible());
}

// The toolkit does not carry out the shortcut of a hidden action, yet the debug key has to work
// while acDebugMode is hidden. The first press tests that way in, the second the ordinary way
// through the action, which is visible by then.
TEST_F(ActionsTest, DebugKeyTogglesDebugModeAlsoWhileItsActionIsHidden) {
  // Debug mode switches the log on, so the folder for it is set before the key is pressed.
  SetSetting(QStringLiteral("log_directory"), FProgramFolder.path());
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  frmMain->show();
  QApplication::setActiveWindow(frmMain);
  ASSERT_FALSE(frmMain->acDebugMode->isVisible());
  ASSERT_FALSE(frmMain->acLogging->isChecked());

  QTest::keyClick(frmMain, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_TRUE(modData->DebugMode());
  // The mode is kept in both data modules, and the key has to set both.
  EXPECT_TRUE(modDataParent->DebugMode());
  EXPECT_TRUE(frmMain->acDebugMode->isVisible());
  EXPECT_TRUE(frmMain->acDebugMode->isChecked());
  EXPECT_TRUE(frmMain->acInsertState->isVisible());
  // Debug mode wants the log.
  EXPECT_TRUE(frmMain->acLogging->isChecked());
  // Its register update runs now, without the failed notifications.
  {
    // The recorder takes the place of the coupling within this block only, so the action can be
    // triggered without a register at the other end.
    TCouplingRecorder koppeling;
    frmMain->acDoStUFbgUpdate->trigger();
    EXPECT_EQ(koppeling.Calls, QStringList{"DoStUFbgUpdate(true, false)"});
  }

  // Now through the visible action's own key.
  QTest::keyClick(frmMain, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_FALSE(modData->DebugMode());
  EXPECT_FALSE(frmMain->acDebugMode->isVisible());
  EXPECT_FALSE(frmMain->acInsertState->isVisible());
  // Switching debug mode on also switched on the log, but switching it off leaves the log running.
  EXPECT_TRUE(frmMain->acLogging->isChecked());
}

namespace {

// Records the toolkit's complaints about ambiguous keys while it lives.
class TAmbiguousKeys {
 public:
  // The handler that was there before is kept, both to pass messages on to it and to put it back
  // at the end. FActive gives the static handler its way to this object, so only one of these may
  // exist at a time.
  TAmbiguousKeys() : FPrevious(qInstallMessageHandler(&Handler)) { FActive = this; }
  ~TAmbiguousKeys() {
    // The old handler is put back first. In the other order a message arriving in between would
    // find FActive null.
    qInstallMessageHandler(FPrevious);
    FActive = nullptr;
  }
  QStringList Messages;

 private:
  static void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // The first letter is left out so that both "Ambiguous" and "ambiguous" match.
    if (message.contains(QStringLiteral("mbiguous"))) FActive->Messages << message;
    // Every message goes on to the earlier handler, also the ones recorded here, so the test
    // output stays complete.
    if (FActive->FPrevious) FActive->FPrevious(type, context, message);
  }
  // The toolkit takes a plain function as its message handler and hands it no object, so the
  // object has to be found through a static pointer.
  static inline TAmbiguousKeys* FActive = nullptr;
  QtMessageHandler FPrevious;
};

// Both the menu titles and the actions claim keys with Alt, and which one gets a key depends on
// whether the action is available. The fixture provides the situation in which that matters: an
// active window with a selected subject.
class AltKeysTest : public ActionsTest {
 protected:
  // The main window shown and active with "Cafe De Kroon" selected.
  void StartWithSelection() {
    AddBedrijf(100, QStringLiteral("Cafe De Kroon"));
    Exec(QStringLiteral("update subject set org_naam = naam, org_subjectsoort = subjectsoort"));
    AddProces(200, 100, 1);
    StartProgram();
    ASSERT_FALSE(frmMain->Closing());
    frmMain->show();
    // The toolkit looks for shortcuts in the active window, so showing the window is not enough.
    QApplication::setActiveWindow(frmMain);
    ASSERT_TRUE(SelectRow(QStringLiteral("Cafe De Kroon")));
  }
  static void Press(const QKeySequence& key) {
    // The key goes to the list, where it arrives when a user works with the rows. Only the first
    // combination of a sequence is sent, which suffices because the keys used here consist of one.
    QTest::keyClick(frmMain->lstvBak, key[0].key(), key[0].keyboardModifiers());
  }
};

}  // namespace

// Alt with a letter is also the key of a menu title ("B&estand", "&Lijst",
// "&Opties", "&Venster"); the action's own key comes first.
TEST_F(AltKeysTest, EveryAltKeyOfTheMainWindowRunsItsActionAndNoMenu) {
  StartWithSelection();
  QList<QAction*> altActions;
  // The modifiers must be exactly Alt. "Ctrl+Alt+I" and "Alt+Shift" combinations fall outside this
  // test, and so does an action without a shortcut, whose count is 0.
  for (QAction* a : frmMain->actions())
    if (a->shortcut().count() == 1 && a->shortcut()[0].keyboardModifiers() == Qt::AltModifier) altActions << a;
  QStringList keys;
  for (QAction* a : altActions) keys << a->shortcut().toString(QKeySequence::PortableText);
  // The order in which the window holds its actions does not matter, so the keys are sorted before
  // they are compared with the sorted list.
  keys.sort();
  EXPECT_EQ(keys, (QStringList{"Alt+0", "Alt+1", "Alt+2", "Alt+3", "Alt+4", "Alt+5", "Alt+6", "Alt+7", "Alt+8",
                               "Alt+9", "Alt+A", "Alt+D", "Alt+E", "Alt+F1", "Alt+F4", "Alt+I", "Alt+L", "Alt+O",
                               "Alt+P", "Alt+R", "Alt+T", "Alt+V"}));

  // Only the key is under test here: every action counts instead of running.
  QHash<QAction*, int> runs;
  for (QAction* a : altActions) {
    // All receivers of the signal are removed, so that for instance Alt+F4 does not close the
    // window and Alt+D does not delete the company. The counter connected next is then the only
    // one left.
    QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
    QObject::connect(a, &QAction::triggered, frmMain, [&runs, a] { ++runs[a]; });
  }
  TAmbiguousKeys warnings;
  for (QAction* a : altActions) {
    SCOPED_TRACE(a->objectName().toStdString());
    // Actions that are disabled or hidden for this user and row would not get their key, so each
    // is made available just before it is pressed.
    a->setEnabled(true);
    a->setVisible(true);
    runs.clear();
    // Twice: the toolkit takes turns between the holders of one key.
    Press(a->shortcut());
    Press(a->shortcut());
    EXPECT_EQ(runs.value(a), 2);
    // The count of 2 shows that both presses reached the action; the size of 1 shows that no other
    // action got one as well.
    EXPECT_EQ(runs.size(), 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // An open menu would take the next keys for itself and make the following actions fail too, so
    // it is closed after it has been reported.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }
  EXPECT_TRUE(warnings.Messages.isEmpty()) << warnings.Messages.join(u'\n').toStdString();
}

TEST_F(AltKeysTest, AltEEditsTheSelectedSubjectAndWithoutOneOpensTheMenuBestand) {
  QList<int> edited;
  ShellServices().EditBedrijf = [&](const TEditBedrijfParams& p, int&) {
    edited << p.SubjectID;
    return int(mrOk);
  };
  StartWithSelection();
  TAmbiguousKeys warnings;
  ASSERT_TRUE(frmMain->acAanpassen->isEnabled());
  Press(QKeySequence(Qt::ALT | Qt::Key_E));
  EXPECT_EQ(edited, QList<int>{100});

  // Without a selection acAanpassen is disabled and gives up its key, so the same press now
  // belongs to the menu title with the underlined E.
  frmMain->lstvBak->ClearSelection();
  ASSERT_FALSE(frmMain->acAanpassen->isEnabled());
  Press(QKeySequence(Qt::ALT | Qt::Key_E));
  QMenu* bestand = Menu(QStringLiteral("B&estand"));
  EXPECT_TRUE(bestand->isVisible());
  bestand->close();
  ShellServices().EditBedrijf = nullptr;
  // The list still holds the one subject of the first press, so the second press opened the menu
  // without running the action.
  EXPECT_EQ(edited, QList<int>{100});
  EXPECT_TRUE(warnings.Messages.isEmpty()) << warnings.Messages.join(u'\n').toStdString();
}

// Without a selected subject "Aanpassen..." (Alt+E) and "Openen..." (Alt+O)
// are not available: their keys open "B&estand" and "&Opties" each time, also
// when the toolkit takes turns between the holders of the key, and run nothing.
TEST_F(AltKeysTest, TheAltKeyOfAnActionNotAvailableOpensTheMenuWithThatLetterEachTime) {
  StartWithSelection();
  int runs = 0;
  for (QAction* a : frmMain->actions()) {
    // Every action is disconnected, not just the two under test, so that any action set off by one
    // of the keys is counted and none is carried out.
    QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
    QObject::connect(a, &QAction::triggered, frmMain, [&runs] { ++runs; });
  }
  frmMain->lstvBak->ClearSelection();
  TAmbiguousKeys warnings;
  const QList<QPair<QAction*, QString>> keys = {{frmMain->acAanpassen, "B&estand"}, {frmMain->acBedrijfOpen, "&Opties"}};
  for (const auto& [action, title] : keys) {
    // One press would not be enough: if the disabled action still held the key, the toolkit could
    // give the first press to the menu and the next to the action. Three presses cover a full turn
    // and the start of another.
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(action->objectName().toStdString() + " " + std::to_string(i));
      ASSERT_FALSE(action->isEnabled());
      Press(action->shortcut());
      QMenu* menu = Menu(title);
      EXPECT_TRUE(menu->isVisible());
      // The menu is closed before the next press, which must open it again by itself. Left open,
      // it would take the key and the check would prove nothing.
      menu->close();
    }
  }
  // One counter serves for all actions, so after the six presses in total it has to be zero still.
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(warnings.Messages.isEmpty()) << warnings.Messages.join(u'\n').toStdString();
}
