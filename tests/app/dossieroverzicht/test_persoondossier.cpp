// The person subject's dossier: its tree and rights, the person's overview
// with the favourite address, the remarks and the pages it shares with the
// company dossier.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "Elders.h"
#include "OverzichtFixture.h"
#include "TestSupport.h"
#include "WhileAsked.h"
#include "fmDigDossierP.h"
#include "fmOntheffingen.h"
#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"

namespace {

// Drives the person dossier frame against a test database and checks what it shows, allows and
// stores. Start hands the frame its ids, initializes it and fills it; Kies then picks a page, and
// the tests press buttons or call the handlers directly. Rights, settings and rows are mostly
// changed before a frame starts, and in some tests while it is open, to see whether a press
// follows the new state. Int and Count read within the test's own transaction while CommittedInt
// sees only what is committed, and the difference between them proves when a change is stored.
// Finalize ends the use of a frame.
class PersoonDossierTest : public OverzichtTest {
 protected:
  void SetUp() override {
    OverzichtTest::SetUp();
    AlleRechten(QStringLiteral("pt"), 12);
    MaakPersoon();
    ZavDatabase->CommitRetaining();
  }
  // The order matters: the ids are set first, Initialize then works with them, and UpdateUI fills
  // the pages. A Proces of -1 stands for a person without processes.
  void Start(TsfmDigDossierP& Frame, int Proces) {
    Frame.SetSubjectID(FSubject);
    Frame.SetSubPersoonID(FSubPersoon);
    Frame.SetProcesID(Proces);
    Frame.Initialize();
    Frame.UpdateUI(FSubject, FSubPersoon);
  }
  void Start(TsfmDigDossierP& Frame) { Start(Frame, FProces); }
  // A missing node is reported with its text. ASSERT_NE leaves only this helper, so the calling
  // test goes on with the page it had.
  static void Kies(TsfmDigDossierP& Frame, const QString& Tekst) {
    QTreeWidgetItem* knoop = Frame.FindNode(Tekst);
    ASSERT_NE(knoop, nullptr) << Tekst.toStdString();
    Frame.tvMain->setCurrentItem(knoop);
  }
  // Returns the stored text unchanged, with apostrophes doubled, so a test can tell it from what
  // the memo shows.
  QString Opgeslagen() {
    return Text(QStringLiteral("select aantekening from aantekening where subjectnr = %1 and naam = 'bijzonderheden'")
                    .arg(FSubject));
  }
  // Makes this a municipality whose dossiers know person kinds.
  static void Ostvoorn() {
    // This one row is the whole switch. Without it the kind label and the found-at page stay
    // hidden, as the overview test checks.
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, code, startstepnr, endstepnr) values (90, 1, "
                        "'edge_iaex1_0', null, 0)"));
  }
};

TEST_F(PersoonDossierTest, RightsPruneThePersonsTree) {
  {
    TsfmDigDossierP frame;
    Start(frame);
    // The expected list is the full tree with the rights as SetUp gives them; two leading spaces
    // mark a node below "Vergunningen".
    EXPECT_EQ(Knopen(frame.tvMain),
              (QStringList{"Overzicht", "Betrokkenen", "Vergunningen", "  Vergunningen", "  Ontheffingen", "  LOD",
                           "  Leges", "Memo", "Besluit", "Documenten", "Geschiedenis", "Extra info", "Bezwaar en beroep",
                           "Bestuurlijke maatregelen"}));
    // The overview is shown at the start although no node is selected.
    EXPECT_EQ(frame.tvMain->currentItem(), nullptr);
    EXPECT_EQ(frame.ActivePagina(), frame.tabOverzicht);
    frame.Finalize();
  }
  // Status -1 takes access away, but with two effects: pt3 removes its node from the tree, while
  // pt0 leaves "Overzicht" in place and leads it to the no-access page.
  Recht(QStringLiteral("pt3"), -1);
  Recht(QStringLiteral("pt0"), -1);
  TsfmDigDossierP frame;
  Start(frame);
  EXPECT_FALSE(Knopen(frame.tvMain).contains(QStringLiteral("Betrokkenen")));
  EXPECT_EQ(frame.ActivePagina(), frame.tabGeenToegang);
  Kies(frame, QStringLiteral("Overzicht"));
  EXPECT_EQ(frame.ActivePagina(), frame.tabGeenToegang);
  // A page whose right is untouched stays reachable from the no-access page.
  Kies(frame, QStringLiteral("Memo"));
  EXPECT_EQ(frame.ActivePagina(), frame.tabBijzonderheden);
  frame.Finalize();
}

TEST_F(PersoonDossierTest, TheOverviewShowsThePerson) {
  Exec(QStringLiteral("insert into stadsdeel values (1, 'Centrum', 'C')"));
  Exec(QStringLiteral("update subject set stadsdeelnr = 1 where subjectid = %1").arg(FSubject));
  // Values chosen for their edge cases: a place with an ampersand, a postal street of ' 0 ' and a
  // favourite address that is not the first tab.
  Exec(QStringLiteral("update subpersoon set straat = 'Markt 2', postcode = '1234 AB', plaats = 'A & B', post_straat = "
                      "' 0 ', geboortedatum = '1970-05-03', geboorteplaats = 'Utrecht', geboorteland = 'Nederland', "
                      "pref_adres = 1 where subpersoonid = %1")
           .arg(FSubPersoon));
  Exec(QStringLiteral("update gebied set beschrijving = 'Noord' where gebiedid = 1"));
  TsfmDigDossierP frame;
  Start(frame);
  EXPECT_EQ(frame.txtNaam->text(), QStringLiteral("Jan  Jansen"));
  EXPECT_EQ(frame.lblAdres[0][0]->text(), QStringLiteral("Markt 2"));
  // The area's description follows the postcode in brackets, and the district follows the place in
  // the same way.
  EXPECT_EQ(frame.lblAdres[0][1]->text(), QStringLiteral("1234 AB (Noord)"));
  EXPECT_EQ(frame.lblAdres[0][2]->text(), QStringLiteral("A & B  (Centrum)"));
  // The stored ' 0 ' counts as no street, so the line stays empty.
  EXPECT_EQ(frame.lblAdres[1][0]->text(), QString());
  EXPECT_EQ(frame.txtGeboortedatum->text(), QStringLiteral("03-05-1970"));
  EXPECT_EQ(frame.txtGeboortePlaats->text(), QStringLiteral("Utrecht, Nederland"));
  // pref_adres is the index of the tab: 1 opens the second tab and puts the asterisk behind its
  // title.
  EXPECT_EQ(frame.pgcAdres->currentIndex(), 1);
  EXPECT_EQ(frame.pgcAdres->tabText(1), QStringLiteral("Postadres *"));
  EXPECT_EQ(frame.cbxGebruiker->currentText(), QStringLiteral("Beheerder"));
  EXPECT_TRUE(frame.cbxGebruiker->isEnabled());
  // Without Ostvoorn's person kinds there is no kind and no found-at page.
  EXPECT_TRUE(frame.lblDossiersoort->isHidden());
  EXPECT_FALSE(frame.pgcAdres->isTabVisible(3));
  const QString map = QDir(testsupport::BuildDir()).filePath(QStringLiteral("screenshots"));
  QDir().mkpath(map);
  // A fixed size keeps the saved picture the same from run to run.
  frame.resize(800, 320);
  EXPECT_TRUE(frame.grab().save(map + QStringLiteral("/dossier-persoon-overzicht.png")));

  // The area named "standaard" adds nothing to the postcode, whereas an area without a description
  // is reported as "(geen gebied)".
  struct Case {
    const char* Gebied;
    const char* Postcode;
  } gebieden[] = {{"standaard", "1234 AB"}, {nullptr, "1234 AB (geen gebied)"}};
  for (const Case& c : gebieden) {
    // Null needs a statement of its own, because within the quotes it would become a text.
    if (c.Gebied)
      Exec(QStringLiteral("update gebied set beschrijving = '%1' where gebiedid = 1").arg(QLatin1String(c.Gebied)));
    else
      Exec(QStringLiteral("update gebied set beschrijving = null where gebiedid = 1"));
    // Reads the area again in the open frame, so no new frame is needed for a case.
    frame.UpdateUIOverzicht();
    EXPECT_EQ(frame.lblAdres[0][1]->text(), QString::fromLatin1(c.Postcode));
  }
  frame.Finalize();
}

TEST_F(PersoonDossierTest, APersonWithoutProcessesShowsTheStatusOfType5) {
  TsfmDigDossierP frame;
  // With -1 there is no process to take a number or status from: the number stays empty and the
  // status comes from GetStatus with type 5.
  Start(frame, -1);
  EXPECT_EQ(frame.txtRegistratienummer->text(), QString());
  EXPECT_EQ(frame.txtStatus->text(), modData->GetStatus(FSubject, 5));
  frame.Finalize();
}

TEST_F(PersoonDossierTest, FoundAtAddressesShowOnlyForAProstitute) {
  Ostvoorn();
  Exec(QStringLiteral("insert into subpersoonsoort (subpersoonsoortid, beschrijving) values (1, 'Prostituee')"));
  Exec(QStringLiteral("insert into subpersoonsoort (subpersoonsoortid, beschrijving) values (2, 'Exploitant')"));
  // Kind 2 goes first and must hide the found-at tab; kind 1 must show it. The kind label is
  // visible for both.
  for (const int soort : {2, 1}) {
    Exec(QStringLiteral("update subpersoon set subpersoonsoortnr = %1 where subpersoonid = %2").arg(soort).arg(FSubPersoon));
    TsfmDigDossierP frame;
    Start(frame);
    EXPECT_FALSE(frame.lblDossiersoort->isHidden());
    EXPECT_EQ(frame.pgcAdres->isTabVisible(3), soort == 1);
    if (soort == 1) {
      frame.pgcAdres->setCurrentIndex(3);
      // The found-at tab is refused as a favourite. The message alone would not prove that, so the
      // column is read too, with null counted as 0.
      frame.mnuPrefAdresClick();
      EXPECT_EQ(FNotes->Messages.last().Text,
                QStringLiteral("De \"Aangetroffen op\"-adressen kunnen niet als favoriet gekozen worden."));
      EXPECT_EQ(Int(QStringLiteral("select coalesce(pref_adres, 0) from subpersoon where subpersoonid = %1")
                        .arg(FSubPersoon)),
                0);
    }
    frame.Finalize();
  }
}

TEST_F(PersoonDossierTest, TheFavouriteAddressIsWrittenWithTheNextCommit) {
  TsfmDigDossierP frame;
  Start(frame);
  frame.pgcAdres->setCurrentIndex(2);
  frame.mnuPrefAdresClick();
  EXPECT_EQ(frame.pgcAdres->tabText(2), QStringLiteral("Postbus *"));
  EXPECT_EQ(frame.pgcAdres->tabText(0), QStringLiteral("Adres"));
  const QString sql = QStringLiteral("select pref_adres from subpersoon where subpersoonid = %1").arg(FSubPersoon);
  // The test's own transaction already sees the 2 while the committed value is still another; only
  // the commit below makes them equal.
  EXPECT_EQ(Int(sql), 2);
  EXPECT_NE(CommittedInt(sql), 2);
  ZavDatabase->CommitRetaining();
  EXPECT_EQ(CommittedInt(sql), 2);
  // View only: nothing.
  Recht(QStringLiteral("pt0"), 0);
  frame.pgcAdres->setCurrentIndex(0);
  frame.mnuPrefAdresClick();
  EXPECT_EQ(Int(sql), 2);
  EXPECT_EQ(frame.pgcAdres->tabText(2), QStringLiteral("Postbus *"));
  frame.Finalize();
}

TEST_F(PersoonDossierTest, RemarksKeepOneApostropheThroughSaves) {
  {
    TsfmDigDossierP frame;
    Start(frame);
    Kies(frame, QStringLiteral("Memo"));
    frame.memBijzonderheden->setPlainText(QStringLiteral("it's"));
    // Leaving the memo and closing the frame can both save; together they must still double the
    // apostrophe only once.
    frame.memBijzonderhedenExit();
    frame.Finalize();
  }
  EXPECT_EQ(Opgeslagen(), QStringLiteral("it''s"));
  // Opening and saving without an edit has to be stable: the stored it''s is shown as it's and
  // goes back as it''s, in the second round as in the first.
  for (int keer = 0; keer < 2; ++keer) {
    TsfmDigDossierP frame;
    Start(frame);
    EXPECT_EQ(frame.memBijzonderheden->toPlainText(), QStringLiteral("it's"));
    Kies(frame, QStringLiteral("Memo"));
    frame.memBijzonderhedenExit();
    frame.Finalize();
    EXPECT_EQ(Opgeslagen(), QStringLiteral("it''s")) << keer;
  }
  // Text doubled by an earlier save shows one apostrophe and is repaired.
  Exec(QStringLiteral("update aantekening set aantekening = 'it''''''''s' where subjectnr = %1").arg(FSubject));
  TsfmDigDossierP frame;
  Start(frame);
  // A longer run of stored apostrophes is brought back to one on loading.
  EXPECT_EQ(frame.memBijzonderheden->toPlainText(), QStringLiteral("it's"));
  Kies(frame, QStringLiteral("Memo"));
  // Nothing was typed and the memo was not left, so the close alone writes the repaired text.
  frame.Finalize();
  EXPECT_EQ(Opgeslagen(), QStringLiteral("it''s"));
}

TEST_F(PersoonDossierTest, RemarksAreReadOnlyWithoutTheRightOrInTheArchive) {
  struct Case {
    // Only status 1 makes the memo editable; 0 and 2 both give read-only.
    int Pt4;
    bool Archief;
    bool ReadOnly;
  } cases[] = {{1, false, false}, {0, false, true}, {1, true, true},
               // A status that is no right to change shows the memo it
               // could not save read-only.
               {2, false, true}};
  for (const Case& c : cases) {
    Recht(QStringLiteral("pt4"), c.Pt4);
    TsfmDigDossierP frame;
    frame.SetStatischArchief(c.Archief);
    Start(frame);
    Kies(frame, QStringLiteral("Memo"));
    EXPECT_EQ(frame.memBijzonderheden->isReadOnly(), c.ReadOnly) << c.Pt4 << c.Archief;
    // The archive flag goes further than the memo: it hides the fee and LOD panels and is passed
    // on to the hosted frames.
    if (c.Archief) {
      EXPECT_FALSE(frame.cbxGebruiker->isEnabled());
      Kies(frame, QStringLiteral("Leges"));
      EXPECT_TRUE(frame.pnlLeges->isHidden());
      Kies(frame, QStringLiteral("LOD"));
      EXPECT_TRUE(frame.pnlLOD->isHidden());
      EXPECT_TRUE(frame.sfmOntheffingen1->StatischArchief());
      // Takes the last list, the one that belongs to this round's frame.
      EXPECT_TRUE(Lijsten().last()->StatischArchief);
    }
    frame.Finalize();
  }
}

TEST_F(PersoonDossierTest, PenaltyOrdersAndFees) {
  Exec(QStringLiteral("insert into lodwangsom (lodwangsomid, subjectnr, bedragperdag) values (31, %1, 100)").arg(FSubject));
  Exec(QStringLiteral("insert into lodwangsom (lodwangsomid, subjectnr, bedragperdag) values (32, %1, 200)").arg(FSubject));
  // Ties order 31 to a violation, which blocks its deletion; order 32 stays free.
  Exec(QStringLiteral("insert into overtreding (overtredingid, lodwangsomnr) values (1, 31)"));
  Exec(QStringLiteral("insert into leges (legesid, subjectnr, produkttypenr, soortleges, periodestart, waarde) values "
                      "(41, %1, 1, 1, '2024-01-01', 1250)")
           .arg(FSubject));
  ZavDatabase->CommitRetaining();
  TsfmDigDossierP frame;
  Start(frame);
  Kies(frame, QStringLiteral("LOD"));
  ASSERT_EQ(frame.lstvLOD->topLevelItemCount(), 2);
  // The hidden last column holds the key by which the lambda below finds a row.
  EXPECT_TRUE(frame.lstvLOD->isColumnHidden(7));
  EXPECT_FALSE(frame.cmdLODVerwijderen->isEnabled());
  // Finds a row by its key, so the test does not rely on the list's order. An unknown key gives
  // null, which as the current item would clear the selection.
  auto rij = [&frame](const char* id) {
    for (int i = 0; i < frame.lstvLOD->topLevelItemCount(); ++i)
      if (frame.lstvLOD->topLevelItem(i)->text(7) == QLatin1String(id)) return frame.lstvLOD->topLevelItem(i);
    // The cast gives both returns the same type; a bare nullptr would not match the pointer above,
    // and the lambda's return type could not be deduced.
    return static_cast<QTreeWidgetItem*>(nullptr);
  };
  frame.lstvLOD->setCurrentItem(rij("31"));
  EXPECT_TRUE(frame.cmdLODVerwijderen->isEnabled());
  frame.cmdLODVerwijderenClick();
  EXPECT_EQ(FNotes->Messages.last().Text, QStringLiteral("Kan de LOD niet verwijderen omdat deze bij een overtreding hoort."));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from lodwangsom")), 2);
  frame.lstvLOD->setCurrentItem(rij("32"));
  frame.cmdLODVerwijderenClick();
  // Read as committed: the delete is stored at the press, without a commit by the test.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from lodwangsom")), 1);

  Kies(frame, QStringLiteral("Leges"));
  ASSERT_EQ(frame.lstvLeges->topLevelItemCount(), 1);
  EXPECT_TRUE(frame.cmdAddLeges->isEnabled());
  frame.lstvLeges->setCurrentItem(frame.lstvLeges->topLevelItem(0));
  EXPECT_TRUE(frame.cmdDeleteLeges->isEnabled());
  EXPECT_TRUE(frame.cmdChangeLeges->isEnabled());
  frame.cmdDeleteLegesClick();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from leges")), 0);
  frame.Finalize();
}

TEST_F(PersoonDossierTest, FeeButtonsFollowTheRightAndTheAdministratorsSetting) {
  Exec(QStringLiteral("insert into leges (legesid, subjectnr, produkttypenr, soortleges, periodestart, waarde) values "
                      "(41, %1, 1, 1, '2024-01-01', 1250)")
           .arg(FSubject));
  // With "nee" the right pt8 decides about all three buttons. With "ja" adding and deleting follow
  // the user type instead, while changing still follows pt8: in the third case pt8 is 1 and the
  // type 0, so only change is enabled.
  struct Case {
    int Pt8;
    const char* AlleenAdm;
    int GebruikerType;
    bool Toevoegen, Verwijderen, Wijzigen;
  } cases[] = {{1, "nee", 1, true, true, true},
               {0, "nee", 1, false, false, false},
               {1, "ja", 0, false, false, true},
               {0, "ja", 1, true, true, false}};
  for (const Case& c : cases) {
    Recht(QStringLiteral("pt8"), c.Pt8);
    SetSetting(QStringLiteral("alleen_leges_adm"), QString::fromLatin1(c.AlleenAdm));
    // Logged in again before the frame is made, so the frame starts with this case's user type.
    Inloggen(c.GebruikerType);
    TsfmDigDossierP frame;
    Start(frame);
    Kies(frame, QStringLiteral("Leges"));
    EXPECT_EQ(frame.cmdAddLeges->isEnabled(), c.Toevoegen) << c.Pt8 << c.AlleenAdm;
    // Deleting and changing work on the selected fee, so a row is chosen before these buttons are
    // checked.
    frame.lstvLeges->setCurrentItem(frame.lstvLeges->topLevelItem(0));
    EXPECT_EQ(frame.cmdDeleteLeges->isEnabled(), c.Verwijderen) << c.Pt8 << c.AlleenAdm;
    EXPECT_EQ(frame.cmdChangeLeges->isEnabled(), c.Wijzigen) << c.Pt8 << c.AlleenAdm;
    frame.Finalize();
  }
}

// Deleting a fee reads "alleen_leges_adm" and the user's code again when
// "Ja" is pressed: withdrawn on another workstation while the question is
// open, the fee stays; given back, the next press deletes it.
TEST_F(PersoonDossierTest, DeletingAFeeReadsTheSettingAndTheCodeWhenConfirmed) {
  Recht(QStringLiteral("pt8"), 1);
  SetSetting(QStringLiteral("alleen_leges_adm"), QStringLiteral("nee"));
  Inloggen(0);
  // Committed first, because pending changes to the same rows would stand in the way of the other
  // workstation's updates.
  ZavDatabase->CommitRetaining();
  const TElders elders(*FDb);
  const std::vector<TIntrekking> cases = LegesIntrekkingen(
      QStringLiteral("update gebruikerrechten set status = %1 where gebruikernr = 1 and onderdeelnr = 'pt8'"));
  // Raised before use, so the first fee gets 41 and each case counts only its own row.
  int id = 40;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Wat);
    Exec(QStringLiteral("insert into leges (legesid, subjectnr, produkttypenr, soortleges, periodestart, waarde) values "
                        "(%1, %2, 1, 1, '2024-01-01', 1250)")
             .arg(++id)
             .arg(FSubject));
    ZavDatabase->CommitRetaining();
    const QString over = QStringLiteral("select count(*) from leges where legesid = %1").arg(id);
    TsfmDigDossierP frame;
    Start(frame);
    Kies(frame, QStringLiteral("Leges"));
    frame.lstvLeges->setCurrentItem(frame.lstvLeges->topLevelItem(0));
    // The right still holds when the page is drawn; what follows therefore tests the check at the
    // confirmation and not a disabled button.
    ASSERT_TRUE(frame.cmdDeleteLeges->isEnabled());
    TWhileAsked asked;
    // Runs while the question is open, so the withdrawal falls between the press and the answer.
    asked.During([&] { elders(c.Neem); });
    frame.cmdDeleteLeges->click();
    EXPECT_EQ(asked.Questions, 1);
    // Text 0 is the question and text 1 the refusal. value() gives an empty string if no refusal
    // came, so the check fails without reading past the end.
    EXPECT_EQ(asked.Texts().value(1), QString::fromUtf8(c.Weigering));
    EXPECT_EQ(Count(over), 1);

    elders(c.Geef);
    // Empties the texts but leaves the question count running, which is why 2 is expected after
    // the second press.
    asked.Clear();
    frame.cmdDeleteLeges->click();
    EXPECT_EQ(asked.Questions, 2);
    // One text means that only the question was asked and no refusal followed; on failure the
    // texts are printed.
    EXPECT_EQ(asked.Texts().size(), 1) << asked.Texts().join(u'|').toStdString();
    EXPECT_EQ(Count(over), 0);
    ZavDatabase->CommitRetaining();
    frame.Finalize();
  }
}

TEST_F(PersoonDossierTest, TheHostedFramesAreToldThePersonsRights) {
  // Status 0 leaves the page in view but only for looking, which the hosted frames must report as
  // IsInkijk.
  Recht(QStringLiteral("pt1"), 0);
  Recht(QStringLiteral("pt7"), 0);
  TsfmDigDossierP frame;
  Start(frame);
  ASSERT_EQ(Lijsten().size(), 1);
  EXPECT_TRUE(Lijsten()[0]->IsInkijk);
  EXPECT_TRUE(Lijsten()[0]->IsDigDossier);
  EXPECT_EQ(Lijsten()[0]->SubjectID, FSubject);
  EXPECT_TRUE(frame.sfmOntheffingen1->IsInkijk());
  // Choosing the page makes the hosted list load, and "live" must be the latest load it recorded.
  Kies(frame, QStringLiteral("Vergunningen"));
  EXPECT_EQ(Lijsten()[0]->Loads.last(), QStringLiteral("live"));
  frame.Finalize();
  // Closing the dossier has to finalize the hosted list as well.
  EXPECT_TRUE(Lijsten()[0]->Finalized);
}

TEST_F(PersoonDossierTest, TheHistoryListsTheProcessesFlags) {
  // Stored without a date, to see what the list shows in its place.
  Exec(QStringLiteral("insert into vlaghistorie (vlaghistorieid, procesnr, beschrijving) values (1, %1, 'Gestart')")
           .arg(FProces));
  Exec(QStringLiteral("insert into vlaghistorie (vlaghistorieid, procesnr, datum, beschrijving) values (2, %1, "
                      "'2024-02-01', 'Verder')")
           .arg(FProces));
  TsfmDigDossierP frame;
  Start(frame);
  Kies(frame, QStringLiteral("Geschiedenis"));
  ASSERT_EQ(frame.lbxHistorie->count(), 2);
  // The undated row comes first. "onbekend" with three spaces is 11 characters, as long as
  // "01-02-2024" with one, so the descriptions start at the same position.
  EXPECT_EQ(frame.lbxHistorie->item(0)->text(), QStringLiteral("onbekend   Gestart"));
  EXPECT_EQ(frame.lbxHistorie->item(1)->text(), QStringLiteral("01-02-2024 Verder"));
  frame.Finalize();
}

}  // namespace
