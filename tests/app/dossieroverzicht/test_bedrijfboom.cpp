// The company dossier's tree and rights: the page model, the nodes a user's
// rights prune, the start of the dossier and the hosted frames it sets.
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "OverzichtFixture.h"
#include "dmData.h"
#include "dmZAVIniFile.h"
#include "fmDigDossier.h"
#include "fmHandHaving.h"
#include "fmOntheffingen.h"
#include "uExceptions.h"
#include "uZavDatabase.h"

namespace {

// Each test starts with the company "Cafe" committed but without rights granted by this class, so
// a test that opens the dossier first calls AlleRechten and then changes single codes. Frames are
// local to the tests and are closed with Finalize while the database and the modules still exist.
class BedrijfBoomTest : public OverzichtTest {
 protected:
  void SetUp() override {
    OverzichtTest::SetUp();
    MaakBedrijf();
    ZavDatabase->CommitRetaining();
  }
  // Chooses the node with the text as the user does.
  static void Kies(TsfmBedrijfOverzicht& Frame, const QString& Tekst) {
    // The ASSERT only leaves Kies, not the calling test, which goes on after recording the
    // failure. Choosing the node that is already current has no effect, because Qt signals a
    // change of current item only when the item differs.
    QTreeWidgetItem* knoop = Frame.FindNode(Tekst);
    ASSERT_NE(knoop, nullptr) << Tekst.toStdString();
    Frame.tvMain->setCurrentItem(knoop);
  }
};

// The lookup from node text to page is exact and case-sensitive: "Extra info" has a page, "extra
// info" has none. "Extra info" and "Evenementen" lead to the same page, since the second is the
// name the node gets when events are switched on.
TEST_F(BedrijfBoomTest, TheTreeTextsNameTheirPages) {
  TsfmBedrijfOverzicht frame;
  struct Case {
    const char* Tekst;
    QWidget* Pagina;
  } cases[] = {{"Overzicht", frame.tabOverzicht},
               {"Overzicht - vergunning", frame.tabOverzichtVergunning},
               {"Betrokkenen", frame.tabWerknemers},
               {"Memo", frame.tabBijzonderheden},
               {"Besluit", frame.tabZaak},
               {"Extra info", frame.tabExtraInfo},
               {"Evenementen", frame.tabExtraInfo},
               {"Schenktijden", frame.tabSchenkTijden},
               {"Bestuurlijke maatregelen", frame.tabBestuurlijkeMaatregelen},
               {"Debug", nullptr},
               {"extra info", nullptr},
               {"Geen Toegang", nullptr}};
  for (const Case& c : cases) {
    // TabOfNode gives an index into Paginas, negative when the text has no page. That becomes
    // nullptr here, so the texts without a page can stand in the same table.
    const int pagina = TabOfNode(frame.Paginas(), QString::fromUtf8(c.Tekst));
    EXPECT_EQ(pagina < 0 ? nullptr : frame.Paginas()[pagina].Tab, c.Pagina) << c.Tekst;
  }
}

// Runs the pruning on its own, with rules made in the test instead of the user's stored rights, so
// each rule can be varied separately. Zonder holds the codes the user lacks, Weg the nodes that
// must go and Blijft the nodes that must stay. The node texts are in the form Knopen gives, so
// children carry two leading blanks, and whole texts are compared: "Overzicht" does not match
// "Overzicht - vergunning".
TEST_F(BedrijfBoomTest, PruneTreeKeepsWhatTheRightsAllow) {
  TsfmBedrijfOverzicht frame;
  struct Case {
    const char* Naam;
    QStringList Zonder;
    bool Evenementen;
    bool Schenktijden;
    QStringList Weg;
    QStringList Blijft;
  } cases[] = {
      {"all rights", {}, false, true, {}, {"  Lokaliteiten", "  Schenktijden", "Extra info"}},
      {"no bt5", {"bt5"}, false, true, {"  Lokaliteiten"}, {"  Terrassen"}},
      {"no bt0..bt3",
       {"bt0", "bt1", "bt2", "bt3"},
       false,
       true,
       {},
       {"Overzicht - vergunning", "Overzicht", "Documenten", "Bedrijf"}},
      {"no bt12 takes the permits' node and its children",
       {"bt12"},
       false,
       true,
       {"Vergunningen", "  Ontheffingen", "  Leges"},
       {"Memo"}},
      {"no bt14 only", {"bt14"}, false, true, {"  LOD"}, {"Vergunningen", "  Ontheffingen"}},
      {"events", {}, true, true, {"Extra info"}, {"Evenementen"}},
      {"no serving hours", {}, false, false, {"  Schenktijden"}, {"  Openingstijden"}},
  };
  for (const Case& c : cases) {
    // The frame is shared by all cases and pruning takes nodes out of its tree, so each case has
    // to start from a freshly built one.
    frame.tvMain->clear();
    BouwBoom(frame.tvMain, TsfmBedrijfOverzicht::Boom());
    TPruneRegels regels;
    regels.Prefix = QStringLiteral("bt");
    regels.AltijdTags = TsfmBedrijfOverzicht::AltijdTags();
    regels.Evenementen = c.Evenementen;
    // A lambda cannot capture a struct member by its name, so the value goes into a local first.
    const bool schenktijden = c.Schenktijden;
    // This rule works beside the rights: in the "no serving hours" case every code is granted, and
    // "Schenktijden" disappears through this predicate alone.
    regels.Verwijder = [schenktijden](const QTreeWidgetItem* k) {
      return !schenktijden && k->text(0) == QLatin1String("Schenktijden");
    };
    const QStringList zonder = c.Zonder;
    // A missing right is reported as -1, not 0. For example, with bt5 in Zonder the code bt5 gives
    // -1 and bt12 gives 1, so "Lokaliteiten" goes and "Terrassen" stays.
    regels.HasCode = [zonder](const QString& code) { return zonder.contains(code) ? -1 : 1; };
    PruneTree(frame.tvMain, frame.Paginas(), regels);
    const QStringList knopen = Knopen(frame.tvMain);
    for (const QString& weg : c.Weg) EXPECT_FALSE(knopen.contains(weg)) << c.Naam << ": " << weg.toStdString();
    for (const QString& blijft : c.Blijft) EXPECT_TRUE(knopen.contains(blijft)) << c.Naam << ": " << blijft.toStdString();
  }
}

// Checks the same pruning through a started dossier, with the rights, the company's form and the
// events setting read from where the application keeps them. Form 3 keeps "Schenktijden"; form 2
// and an empty form both drop it, although the user holds every right.
TEST_F(BedrijfBoomTest, RightsOfTheUserPruneTheDossier) {
  struct Case {
    const char* Naam;
    int Vorm;  // ONDERNEMINGSVORMNR, 0 for NULL
    bool Evenementen;
    QStringList Zonder;
    QStringList Weg;
    QStringList Blijft;
  } cases[] = {
      {"no bt5", 3, false, {"bt5"}, {"  Lokaliteiten"}, {"  Schenktijden", "  Terrassen"}},
      {"form 2", 2, false, {}, {"  Schenktijden"}, {"  Lokaliteiten"}},
      {"form NULL", 0, false, {}, {"  Schenktijden"}, {}},
      {"events", 3, true, {}, {"Extra info"}, {"Evenementen"}},
  };
  for (const Case& c : cases) {
    // Granting everything again undoes the removals of the previous case; without it the missing
    // bt5 of the first case would carry over into the others.
    AlleRechten(QStringLiteral("bt"), 26);
    for (const QString& code : c.Zonder) Recht(code, -1);
    Exec(c.Vorm ? QStringLiteral("update bedrijf set ondernemingsvormnr = %1 where bedrijfid = %2").arg(c.Vorm).arg(FBedrijf)
                : QStringLiteral("update bedrijf set ondernemingsvormnr = null where bedrijfid = %1").arg(FBedrijf));
    modZavIniFile->UserSetting().SetEvenementen(c.Evenementen);
    TsfmBedrijfOverzicht frame;
    StartBedrijf(frame);
    const QStringList knopen = Knopen(frame.tvMain);
    for (const QString& weg : c.Weg) EXPECT_FALSE(knopen.contains(weg)) << c.Naam << ": " << weg.toStdString();
    for (const QString& blijft : c.Blijft) EXPECT_TRUE(knopen.contains(blijft)) << c.Naam << ": " << blijft.toStdString();
    if (c.Evenementen) {
      Kies(frame, QStringLiteral("Evenementen"));
      EXPECT_EQ(frame.ActivePagina(), frame.tabExtraInfo);
    }
    frame.Finalize();
  }
}

// The counterpart of the pruning cases for bt0 to bt3: those nodes stay in the tree without their
// right, and the refusal appears only when one is chosen.
TEST_F(BedrijfBoomTest, PagesWithoutTheirRightShowGeenToegang) {
  AlleRechten(QStringLiteral("bt"), 26);
  for (const char* code : {"bt0", "bt1", "bt2", "bt3"}) Recht(QString::fromLatin1(code), -1);
  TsfmBedrijfOverzicht frame;
  StartBedrijf(frame);
  for (const char* tekst : {"Overzicht", "Overzicht - vergunning", "Documenten", "Bedrijf"}) {
    Kies(frame, QString::fromLatin1(tekst));
    EXPECT_EQ(frame.ActivePagina(), frame.tabGeenToegang) << tekst;
  }
  // The parent nodes open their pages.
  Recht(QStringLiteral("bt3"), 1);
  // The loop ended on "Bedrijf", which is still the current node. Choosing "Vergunningen" in
  // between makes the next choice of "Bedrijf" a real change, so that the right to bt3, granted
  // while the dossier is open, takes effect.
  Kies(frame, QStringLiteral("Vergunningen"));
  EXPECT_EQ(frame.ActivePagina(), frame.tabVergunningen);
  Kies(frame, QStringLiteral("Bedrijf"));
  EXPECT_EQ(frame.ActivePagina(), frame.tabBedrijf);
  frame.Finalize();
}

// The two blocks depend on their order. The first starts with the "Bedrijf" node collapsed,
// expands it and closes the dossier, which stores the state in modData; the second expects a new
// dossier to open with the node expanded.
TEST_F(BedrijfBoomTest, InitializeFollowsTheSettings) {
  AlleRechten(QStringLiteral("bt"), 26);
  {
    SetSetting(QStringLiteral("toon_rechtspersoon"), QStringLiteral("nee"));
    modData->SetDefaultBedrijfUitgeklapt(false);
    TsfmBedrijfOverzicht frame;
    StartBedrijf(frame);
    // isHidden is used because the test never shows the frame, and isVisible is false for any
    // child of a window that is not shown.
    EXPECT_TRUE(frame.txtRechtspersoon->isHidden());
    EXPECT_TRUE(frame.lblRechtspersoon->isHidden());
    EXPECT_EQ(frame.ActivePagina(), frame.tabOverzicht);
    EXPECT_EQ(frame.tvMain->currentItem()->text(0), QStringLiteral("Overzicht"));
    QTreeWidgetItem* bedrijf = frame.FindNode(QStringLiteral("Bedrijf"));
    EXPECT_FALSE(bedrijf->isExpanded());
    bedrijf->setExpanded(true);
    frame.Finalize();
    EXPECT_TRUE(modData->DefaultBedrijfUitgeklapt());
  }
  {
    SetSetting(QStringLiteral("toon_rechtspersoon"), QStringLiteral("ja"));
    SetSetting(QStringLiteral("overzicht_met_vergunning"), QStringLiteral("ja"));
    TsfmBedrijfOverzicht frame;
    StartBedrijf(frame);
    EXPECT_FALSE(frame.txtRechtspersoon->isHidden());
    EXPECT_EQ(frame.ActivePagina(), frame.tabOverzichtVergunning);
    EXPECT_EQ(frame.tvMain->currentItem()->text(0), QStringLiteral("Overzicht - vergunning"));
    EXPECT_TRUE(frame.FindNode(QStringLiteral("Bedrijf"))->isExpanded());
    frame.Finalize();
  }
}

// The view-only user is stopped by the disabled button: QAbstractButton::click does nothing on a
// disabled button, so the request count stays 0 for type 2 and becomes 1 for type 1.
TEST_F(BedrijfBoomTest, AanpassenAsksToEditUnlessTheUserOnlyLooks) {
  AlleRechten(QStringLiteral("bt"), 26);
  for (const int type : {1, 2}) {
    Inloggen(type);
    TsfmBedrijfOverzicht frame;
    int gevraagd = 0;
    frame.OnChangeRequest = [&gevraagd] { ++gevraagd; };
    StartBedrijf(frame);
    EXPECT_EQ(frame.cmdAanpassenSubject->isEnabled(), type == 1);
    frame.cmdAanpassenSubject->click();
    EXPECT_EQ(gevraagd, type == 1 ? 1 : 0);
    frame.Finalize();
  }
}

// Both keys are sent, but only PageDown from the tree may reach OnKeyDown. Return in the remarks
// editor has to stay there, where it starts a new line.
TEST_F(BedrijfBoomTest, KeysGoToTheWindowExceptInTextEditors) {
  AlleRechten(QStringLiteral("bt"), 26);
  TsfmBedrijfOverzicht frame;
  QList<int> keys;
  frame.OnKeyDown = [&keys](int Key) {
    keys << Key;
    return true;
  };
  StartBedrijf(frame);
  QTest::keyClick(frame.tvMain, Qt::Key_PageDown);
  QTest::keyClick(frame.memBijzonderheden, Qt::Key_Return);
  EXPECT_EQ(keys, QList<int>{int(Qt::Key_PageDown)});
  frame.Finalize();
}

// Status 1 lets the user edit; 0 makes the frames view-only, and so does 2 for bt22 in the third
// case. Deleting is decided separately: it is refused only when the setting is "ja" and the user
// is no administrator, so the view-only case still expects Delete to be true.
TEST_F(BedrijfBoomTest, TheHostedFramesAreToldTheUsersRights) {
  struct Case {
    const char* Naam;
    int Bt12, Bt0, Bt13, Bt22;
    bool Admin;
    const char* AlleenAdm;
    bool Inkijk1, Inkijk2, Delete, OnthInkijk, HandhInkijk;
  } cases[] = {
      {"full", 1, 1, 1, 1, true, "nee", false, false, true, false, false},
      {"view only", 0, 0, 0, 0, true, "nee", true, true, true, true, true},
      {"only admins delete, as admin", 1, 1, 1, 2, true, "ja", false, false, true, false, true},
      {"only admins delete, as another", 1, 1, 1, 1, false, "ja", false, false, false, false, false},
  };
  for (const Case& c : cases) {
    AlleRechten(QStringLiteral("bt"), 26);
    Recht(QStringLiteral("bt12"), c.Bt12);
    Recht(QStringLiteral("bt0"), c.Bt0);
    Recht(QStringLiteral("bt13"), c.Bt13);
    Recht(QStringLiteral("bt22"), c.Bt22);
    Inloggen(c.Admin ? 1 : 0);
    SetSetting(QStringLiteral("Alleen_vrg_vegen_adm"), QString::fromLatin1(c.AlleenAdm));
    SetSetting(QStringLiteral("aanpassen_vergunning_digdos"), QStringLiteral("ja"));
    // The recorders pile up over the cases. Without this the second case would find four lists,
    // and the first two would belong to the previous frame.
    Lijsten().clear();
    TsfmBedrijfOverzicht frame;
    StartBedrijf(frame);
    ASSERT_EQ(Lijsten().size(), 2);
    TRecordingLijst* lijst1 = Lijsten()[0];
    TRecordingLijst* lijst2 = Lijsten()[1];
    EXPECT_EQ(lijst1->IsInkijk, c.Inkijk1) << c.Naam;
    EXPECT_EQ(lijst2->IsInkijk, c.Inkijk2) << c.Naam;
    for (TRecordingLijst* lijst : {lijst1, lijst2}) {
      EXPECT_EQ(lijst->DeleteVergunningen, c.Delete) << c.Naam;
      EXPECT_TRUE(lijst->IsDigDossier) << c.Naam;
      EXPECT_TRUE(lijst->ChangeVergunningen) << c.Naam;
      EXPECT_EQ(lijst->SubjectID, FSubject) << c.Naam;
    }
    EXPECT_EQ(frame.sfmOntheffingen1->IsInkijk(), c.OnthInkijk) << c.Naam;
    EXPECT_TRUE(frame.sfmOntheffingen1->IsDigDossier()) << c.Naam;
    EXPECT_EQ(frame.sfmHandhaving1->IsInkijk(), c.HandhInkijk) << c.Naam;
    frame.Finalize();
    EXPECT_TRUE(lijst1->Finalized && lijst2->Finalized) << c.Naam;
  }
}

// Sets the ids itself instead of calling StartBedrijf, because Initialize is expected to throw and
// UpdateUI must not follow. The exception comes from a recording list, whose Initialize raises the
// text in Fout. After that, choosing a node must still open its page with the company's data, and
// Finalize must cope with the half-started frame.
TEST_F(BedrijfBoomTest, AHostedFrameThatFailsToStartLeavesTheTreeWorking) {
  AlleRechten(QStringLiteral("bt"), 26);
  TRecordingLijst::Fout = QStringLiteral("kapot");
  TsfmBedrijfOverzicht frame;
  frame.SetSubjectID(FSubject);
  frame.SetBedrijfID(FBedrijf);
  frame.SetProcesID(FProces);
  EXPECT_THROW(frame.Initialize(), Exception);
  TRecordingLijst::Fout.clear();
  Kies(frame, QStringLiteral("Bedrijf"));
  EXPECT_EQ(frame.ActivePagina(), frame.tabBedrijf);
  EXPECT_EQ(frame.lblHandelsnaam->text(), QStringLiteral("Cafe"));
  frame.Finalize();
}

// The button needs both the debug mode and the squit_koppeling_aan setting: it is hidden with the
// setting alone at the start and with the debug mode alone at the end.
TEST_F(BedrijfBoomTest, TheDebugNodeComesAndGoesWithTheDebugMode) {
  AlleRechten(QStringLiteral("bt"), 26);
  SetSetting(QStringLiteral("squit_koppeling_aan"), QStringLiteral("ja"));
  TsfmBedrijfOverzicht frame;
  StartBedrijf(frame);
  EXPECT_TRUE(frame.cmdLeesSXOBericht->isHidden());
  modData->SetDebugMode(true);
  frame.CheckDebugMode();
  // The second call checks that repeating it does not add a second "Debug" node.
  frame.CheckDebugMode();
  EXPECT_EQ(Knopen(frame.tvMain).count(QStringLiteral("Debug")), 1);
  EXPECT_FALSE(frame.cmdLeesSXOBericht->isHidden());
  Kies(frame, QStringLiteral("Debug"));
  // "Debug" has no page of its own, so choosing it ends on the same page as a refused node.
  EXPECT_EQ(frame.ActivePagina(), frame.tabGeenToegang);
  modData->SetDebugMode(false);
  frame.CheckDebugMode();
  EXPECT_EQ(Knopen(frame.tvMain).count(QStringLiteral("Debug")), 0);
  EXPECT_TRUE(frame.cmdLeesSXOBericht->isHidden());
  SetSetting(QStringLiteral("squit_koppeling_aan"), QStringLiteral("nee"));
  modData->SetDebugMode(true);
  frame.CheckDebugMode();
  EXPECT_TRUE(frame.cmdLeesSXOBericht->isHidden());
  modData->SetDebugMode(false);
  frame.Finalize();
}

}  // namespace
