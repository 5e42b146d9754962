// The permits list of a dossier: its rows (live and from snapshots), its
// buttons, deleting, editing through the permit dialog and opening a
// permit's document.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "Elders.h"
#include "PermitsFixture.h"
#include "WhileAsked.h"
#include "QvEditPlus.h"
#include "fmVergunning.h"
#include "fmVergunningenLijst.h"
#include "uAddVergunning.h"
#include "uCouplingServices.h"
#include "uFbBaseDatabase.h"
#include "uOpener.h"
#include "uZavDatabase.h"

namespace {

// Runs the permits list on one subject with a company, in the dossier and with all rights granted,
// so that a test has to switch off just what it is about. Initialize runs in SetUp, before a test
// has added any permits; a test therefore adds its rows and then calls UpdateUI to fill the list.
// After that it picks a row with Kies and calls the click handlers directly. Outcomes are read
// from the tree, from the messages in FNotes and from the database, both inside the transaction
// and as committed.
class VergunningenLijstTest : public PermitsTest {
 protected:
  // The subject, the flags and the setting are in place before Initialize, so the frame starts
  // with them. The company is there for the snapshots, which are made from it with AddGesBedrijf.
  void SetUp() override {
    PermitsTest::SetUp();
    FSubject = AddSubject(QStringLiteral("Cafe"));
    FBedrijf = AddBedrijf(FSubject);
    FFrame = std::make_unique<TsfmVergunningenLijst>();
    FFrame->SetSubjectID(FSubject);
    FFrame->SetChangeVergunningen(true);
    FFrame->SetDeleteVergunningen(true);
    FFrame->SetIsDigDossier(true);
    // In the dossier the setting lets permits be changed.
    SetSetting(QStringLiteral("aanpassen_vergunning_digdos"), QStringLiteral("ja"));
    FFrame->Initialize();
  }
  // The frame goes before the base class cleans up, so it is finalised and destroyed while its
  // surroundings still exist.
  void TearDown() override {
    FFrame->Finalize();
    FFrame.reset();
    PermitsTest::TearDown();
  }
  // Annexes are top-level items like permits, their indent being part of the text, so Row counts
  // both kinds together: with one permit and two annexes, row 2 is the second annex. Making the
  // item current is what brings the buttons up to date. A row past the end gives a null item.
  QTreeWidgetItem* Kies(int Row) {
    QTreeWidgetItem* item = FFrame->lstvVergunningen->topLevelItem(Row);
    FFrame->lstvVergunningen->setCurrentItem(item);
    return item;
  }
  QTreeWidget* Lijst() const { return FFrame->lstvVergunningen; }

  int FSubject = -1;
  int FBedrijf = -1;
  std::unique_ptr<TsfmVergunningenLijst> FFrame;
};

TEST_F(VergunningenLijstTest, ListsPermitsWithCaptionsDatesAndAnnexes) {
  Exec(QStringLiteral("insert into apvmodule (apvmoduleid, naam) values (4, 'Kermis')"));
  const int zaak = AddZaak(FSubject, QStringLiteral("DH-1"));
  const int annexZaak = AddZaak(FSubject, QStringLiteral("DH-1a"));
  const int v1 = AddVergunning(FSubject, 1, zaak, QStringLiteral("dh.pdf"), Dag(2023, 1, 2), Dag(2025, 1, 1));
  // The annex with number 2 is added first and so gets the lower id. The list must still show
  // number 1 above it, which proves the order follows volgnummer.
  const int a2 = AddAanhangsel(-1, zaak, 2, QStringLiteral("a2.pdf"));
  const int a1 = AddAanhangsel(annexZaak, zaak, 1, QStringLiteral("a1.pdf"));
  // Type -1 is an unknown kind and gets the caption "vergunning". The rows are ordered by type, so
  // this one comes first although it was added after the drink permit.
  AddVergunning(FSubject, -1, 0, QString());
  AddAanhangsel(-1, 0, 1, QStringLiteral("los.pdf"));  // permit case 0: lists no annexes
  // For type 20 the caption comes from the module, here 4, Kermis. Case -5 does not exist, so the
  // registration number stays empty and the permit is still listed.
  AddVergunning(FSubject, 20, -5, QString(), Dag(2023, 5, 1), 0, 4);
  // Two permits of the same type that differ in their last argument alone: 1 gives
  // Ochtendontheffing and 2 gives Nachtontheffing.
  AddVergunning(FSubject, 27, 0, QString(), 0, 0, 1);
  AddVergunning(FSubject, 27, 0, QString(), 0, 0, 2);
  FFrame->UpdateUI(false);

  // The last two cells are the id and the type. The permits were added one after the other, so
  // their ids are v1 up to v1 + 4; an annex row shows its own id and has no type. Missing dates
  // read "onbekend" on a permit and are left blank on the annex where the column does not apply.
  EXPECT_EQ(TreeRows(Lijst(), 10),
            (QStringList{
                QStringLiteral("vergunning||onbekend|onbekend|onbekend||onbekend||%1|-1").arg(v1 + 1),
                QStringLiteral("Drank en Horeca|DH-1|02-01-2023|01-01-2025|onbekend||onbekend|dh.pdf|%1|1").arg(v1),
                QStringLiteral("  Aanhangsel|DH-1a|01-02-2024|||||a1.pdf|%1|").arg(a1),
                QStringLiteral("  Aanhangsel||01-02-2024|||||a2.pdf|%1|").arg(a2),
                QStringLiteral("Kermis||01-05-2023|onbekend|onbekend||onbekend||%1|20").arg(v1 + 2),
                QStringLiteral("Ochtendontheffing||onbekend|onbekend|onbekend||onbekend||%1|27").arg(v1 + 3),
                QStringLiteral("Nachtontheffing||onbekend|onbekend|onbekend||onbekend||%1|27").arg(v1 + 4)}));
  // Counts the cells behind the caption: a permit has ten cells and so nine of these, an annex
  // stops at its id and has eight. The difference tells the two kinds of row apart.
  EXPECT_EQ(TsfmVergunningenLijst::SubItems(Lijst()->topLevelItem(1)), 9);
  EXPECT_EQ(TsfmVergunningenLijst::SubItems(Lijst()->topLevelItem(2)), 8);
  EXPECT_EQ(Lijst()->topLevelItem(0)->foreground(0).color(), QColor(Qt::black));
  EXPECT_TRUE(FFrame->cmdToevoegenVergunning->isEnabled());
  // No row has been chosen yet, so there is nothing to edit, while adding a permit needs no row.
  EXPECT_FALSE(FFrame->cmdAanpassen->isEnabled());
}

TEST_F(VergunningenLijstTest, IsErVergunningLooksAtTheFirstPermitOfTheType) {
  AddVergunning(FSubject, 1, 0, QString(), Dag(2020, 1, 1), Dag(2030, 1, 1));
  // This permit ended on 14 March 2024, the day before the date the tests run on, so type 4 has no
  // valid permit. Type 5 has 0 as its end, which means no end date and counts as valid, and type 3
  // has no row at all.
  AddVergunning(FSubject, 4, 0, QString(), Dag(2020, 1, 1), Dag(2024, 3, 14));
  AddVergunning(FSubject, 5, 0, QString(), Dag(2020, 1, 1), 0);
  FFrame->UpdateUI(false);
  EXPECT_TRUE(FFrame->IsErVergunning(1));
  EXPECT_FALSE(FFrame->IsErVergunning(4));
  EXPECT_TRUE(FFrame->IsErVergunning(5));
  EXPECT_FALSE(FFrame->IsErVergunning(3));
}

TEST_F(VergunningenLijstTest, HistoryModeShowsOneSnapshotTealWithItsOwnAnnexCopiesOnly) {
  const int zaak = AddZaak(FSubject, QStringLiteral("DH-1"));
  const int annexZaak = AddZaak(FSubject, QStringLiteral("DH-1a"));
  // Three snapshots, each with its copy of the permit and of its annex.
  int laatste = -1;
  // The three snapshots use the same two case numbers. If the annexes were matched by case alone,
  // the permit would list a0, a1 and a2; matched by their own snapshot permit, just a2 from the
  // last round remains.
  for (int i = 0; i < 3; ++i) {
    const int ges = AddGesBedrijf(FBedrijf);
    const int gv = AddGesVergunning(ges, QStringLiteral("Drank en Horeca"), zaak, QStringLiteral("dh.pdf"),
                                    Dag(2023, 1, 2), 0);
    AddGesAanhangsel(gv, annexZaak, zaak, 1, QStringLiteral("a%1.pdf").arg(i));
    laatste = ges;
  }
  // Selects which snapshot to show and has to come before UpdateUI(true), which switches the list
  // to history.
  FFrame->SetGes_BedrijfID(laatste);
  FFrame->UpdateUI(true);
  // A snapshot permit has -1 for both id and type, so it cannot be taken for a live one. Its annex
  // does show an id, but that id is from ges_aanhangsel.
  ASSERT_EQ(TreeRows(Lijst(), 10),
            (QStringList{QStringLiteral("Drank en Horeca|DH-1|02-01-2023|onbekend|onbekend||onbekend|dh.pdf|-1|-1"),
                         QStringLiteral("  Aanhangsel|DH-1a|onbekend|||||a2.pdf|%1|")
                             .arg(Int(QStringLiteral("select max(ges_aanhangselid) from ges_aanhangsel")))}));
  EXPECT_EQ(Lijst()->topLevelItem(0)->foreground(0).color(), QColor(0, 128, 128));
  EXPECT_FALSE(FFrame->cmdToevoegenVergunning->isEnabled());
  // Both the permit row and the annex row are tried, since all three row buttons must stay off in
  // history although every right was granted in SetUp.
  for (int row : {0, 1}) {
    Kies(row);
    EXPECT_FALSE(FFrame->cmdAanpassen->isEnabled());
    EXPECT_FALSE(FFrame->cmdVerwijderen->isEnabled());
    EXPECT_FALSE(FFrame->cmdToevoegenAanhangsel->isEnabled());
  }
}

TEST_F(VergunningenLijstTest, EarlierValidEventPermitsShowBesideALivePermitWithoutFile) {
  // The missing path matters: in SQL a NOT IN over a list that holds a NULL is true for no row.
  // Comparing the snapshot files with the live ones that way would hide all the earlier event
  // permits.
  AddVergunning(FSubject, 1, 0, QString());  // PAD NULL
  AddVergunning(FSubject, 4, 0, QStringLiteral("terras.pdf"));
  const int ges = AddGesBedrijf(FBedrijf);
  // The one snapshot that should appear: it is valid until 1 June and no live permit has its file.
  AddGesVergunning(ges, QStringLiteral("Evenementenvergunning"), 0, QStringLiteral("braderie.pdf"), Dag(2024, 1, 1),
                   Dag(2024, 6, 1));
  // Written in lower case and ended on 1 March, before the test's current date, so it is left out.
  AddGesVergunning(ges, QStringLiteral("evenementenvergunning"), 0, QStringLiteral("oud.pdf"), Dag(2023, 1, 1),
                   Dag(2024, 3, 1));
  // Valid, but its file terras.pdf already belongs to a live permit in the list, so it would show
  // the same document twice and is left out.
  AddGesVergunning(ges, QStringLiteral("Evenementenvergunning"), 0, QStringLiteral("terras.pdf"), Dag(2024, 1, 1),
                   Dag(2024, 6, 1));
  FFrame->UpdateUI(false);
  // The first two rows are the live permits; what follows must be exactly one snapshot row.
  ASSERT_EQ(TreeRows(Lijst(), 1).mid(2), QStringList{QStringLiteral("Evenementenvergunning")});
  EXPECT_EQ(Lijst()->topLevelItem(2)->text(TsfmVergunningenLijst::colDocument), QStringLiteral("braderie.pdf"));
  EXPECT_EQ(Lijst()->topLevelItem(2)->text(TsfmVergunningenLijst::colID), QStringLiteral("-1"));
  // Snapshot rows in the live list say nothing about the current permits.
  EXPECT_FALSE(FFrame->IsErVergunning(22));
}

TEST_F(VergunningenLijstTest, ButtonsFollowFlagsHistoryAndRowKind) {
  const int zaak = AddZaak(FSubject, QStringLiteral("Z1"));
  AddVergunning(FSubject, 1, zaak, QString());
  AddAanhangsel(-1, zaak, 1);
  AddVergunning(FSubject, 4, 0, QString());
  // The first three fields are what the frame is told, Row is the row to choose, and the last
  // three are the expected states of the edit, delete and add-annex buttons.
  struct Geval {
    bool Change, Delete, Inkijk;
    int Row;
    bool Aanpassen, Verwijderen, Aanhangsel;
  };
  // Adding an annex needs a permit of a kind that has annexes, so it is on for row 0 and off for
  // rows 1 and 2. It goes with the right to delete, not with the right to change: compare the
  // fourth and the fifth case. View only turns everything off, whatever the rights are.
  const Geval gevallen[] = {
      {true, true, false, 0, true, true, true},      // permit of type 1
      {true, true, false, 1, true, true, false},     // annex row
      {true, true, false, 2, true, true, false},     // permit of type 4
      {false, true, false, 0, false, true, true},    // no right to change
      {true, false, false, 0, true, false, false},   // no right to delete
      {true, true, true, 0, false, false, false},    // view only
  };
  for (const Geval& g : gevallen) {
    FFrame->SetChangeVergunningen(g.Change);
    FFrame->SetDeleteVergunningen(g.Delete);
    FFrame->SetIsInkijk(g.Inkijk);
    // The list is filled again after the flags change and before the row is chosen, so the buttons
    // are worked out from the new flags.
    FFrame->UpdateUI(false);
    // The button for a new permit depends on view only alone; it stays on in the cases without the
    // right to change or delete.
    EXPECT_EQ(FFrame->cmdToevoegenVergunning->isEnabled(), !g.Inkijk);
    Kies(g.Row);
    EXPECT_EQ(FFrame->cmdAanpassen->isEnabled(), g.Aanpassen) << g.Row;
    EXPECT_EQ(FFrame->cmdVerwijderen->isEnabled(), g.Verwijderen) << g.Row;
    EXPECT_EQ(FFrame->cmdToevoegenAanhangsel->isEnabled(), g.Aanhangsel) << g.Row;
  }

  TsfmVergunningenLijst archief;
  archief.SetStatischArchief(true);
  archief.Initialize();
  // isHidden reports that the panel itself was hidden. isVisible would prove nothing, because this
  // frame is not shown.
  EXPECT_TRUE(archief.pnlKnoppen->isHidden());
  archief.Finalize();
}

// A permit's case carries its decision: it stays when the permit goes.
TEST_F(VergunningenLijstTest, DeletingAskAndKeepsTheCase) {
  const int zaak = AddZaak(FSubject, QStringLiteral("Z1"));
  // The decision date is what keeps this case. In the next test the cases have none and disappear
  // with their rows.
  Exec(QStringLiteral("update zaak set besluitdd = '2024-01-02' where zaakid = %1").arg(zaak));
  const int v = AddVergunning(FSubject, 1, zaak, QString());
  const int a1 = AddAanhangsel(-1, zaak, 1);
  AddAanhangsel(-1, zaak, 2);
  FFrame->UpdateUI(false);

  Kies(1);
  // The answer is laid ready before the click, since the question is asked inside the handler. The
  // first round says no and both annexes must still be there.
  FNotes->Answer(mrNo);
  FFrame->cmdVerwijderenClick();
  EXPECT_EQ(FNotes->Messages.last().Text, QStringLiteral("Weet u zeker dat u het aanhangsel wilt verwijderen?"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from aanhangsel")), 2);

  Kies(1);
  FNotes->Answer(mrYes);
  FFrame->cmdVerwijderenClick();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from aanhangsel where aanhangselid = %1").arg(a1)), 0);
  // What is left is the permit and its second annex, so the list was filled again by the delete
  // itself.
  EXPECT_EQ(Lijst()->topLevelItemCount(), 2);

  Kies(0);
  FNotes->Answer(mrYes);
  FFrame->cmdVerwijderenClick();
  EXPECT_EQ(FNotes->Messages.last().Text,
            QStringLiteral("Weet u zeker dat u de verwijzing Drank en Horeca wilt verwijderen?"));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from vergunning where vergunningid = %1").arg(v)), 0);
  // The second annex was not deleted by hand; it goes along with its permit. The decided case is
  // all that remains.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from aanhangsel")), 0);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where zaakid = %1").arg(zaak)), 1);
  EXPECT_EQ(Lijst()->topLevelItemCount(), 0);
}

// A row deleted on its own undecided case takes the case along: an annex
// its own; a permit its own and its annexes' own.
TEST_F(VergunningenLijstTest, DeletingTakesTheRowsOwnUndecidedCasesAlong) {
  const int zaak = AddZaak(FSubject, QStringLiteral("Z1"));
  const int eerste = AddZaak(FSubject, QStringLiteral("Z2"));
  const int tweede = AddZaak(FSubject, QStringLiteral("Z3"));
  AddVergunning(FSubject, 1, zaak, QString());
  AddAanhangsel(eerste, zaak, 1);
  AddAanhangsel(tweede, zaak, 2);
  ZavDatabase->CommitRetaining();
  FFrame->UpdateUI(false);
  // Gives 1 when the case is there in committed data and 0 when it is not, so the sum of three
  // calls tells how many of the cases are left.
  const auto bestaat = [this](int Zaak) {
    return CommittedInt(QStringLiteral("select count(*) from zaak where zaakid = %1").arg(Zaak));
  };

  // Row 1 is the annex with number 1, on case eerste. Deleting it leaves the other two cases, so
  // the sum drops from 3 to 2.
  Kies(1);
  FNotes->Answer(mrYes);
  FFrame->cmdVerwijderenClick();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from aanhangsel")), 1);
  EXPECT_EQ(bestaat(zaak) + bestaat(eerste) + bestaat(tweede), 2);

  // The permit takes its own case, its remaining annex and that annex's case along, which brings
  // the sum to 0.
  Kies(0);
  FNotes->Answer(mrYes);
  FFrame->cmdVerwijderenClick();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from vergunning")), 0);
  EXPECT_EQ(bestaat(zaak) + bestaat(eerste) + bestaat(tweede), 0);
}

// Deleting a permit or an annex reads "alleen_vrg_vegen_adm" again when
// "Ja" is pressed: set on another workstation while the question was open,
// the row stays; set back, the next press deletes it.
TEST_F(VergunningenLijstTest, DeletingReadsTheSettingWhenConfirmed) {
  SetSetting(QStringLiteral("alleen_vrg_vegen_adm"), QStringLiteral("nee"));
  // A user who is no administrator.
  Exec(QStringLiteral("update gebruiker set gebruikertype = 0 where gebruikerid = 1"));
  const int zaak = AddZaak(FSubject, QStringLiteral("Z1"));
  const int v = AddVergunning(FSubject, 1, zaak, QString());
  const int a = AddAanhangsel(-1, zaak, 1);
  // Committed so that the other connection sees these rows and can change the setting without
  // running into this transaction.
  ZavDatabase->CommitRetaining();
  FFrame->UpdateUI(false);
  const TElders elders(*FDb);
  const auto zet = [&elders](const char* waarde) {
    elders.Instelling(QStringLiteral("alleen_vrg_vegen_adm"), QLatin1String(waarde));
  };
  // The annex comes first: deleting the permit would remove the annex too and leave the other case
  // nothing to delete.
  const struct {
    int Rij;
    QString Tabel;
    int Id;
  } cases[] = {{1, QStringLiteral("select count(*) from aanhangsel where aanhangselid = %1"), a},
               {0, QStringLiteral("select count(*) from vergunning where vergunningid = %1"), v}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Rij);
    Kies(c.Rij);
    ASSERT_TRUE(FFrame->cmdVerwijderen->isEnabled());
    TWhileAsked asked;
    // Runs while the question is on screen, so the setting changes after the button was enabled
    // and before the answer is handled. The second press succeeds with "nee", so this change does
    // not happen again there.
    asked.During([&] { zet("ja"); });
    try {
      FFrame->cmdVerwijderenClick();
      // Reached just when the click did not throw; without it a delete that went through would
      // pass unnoticed at this point.
      ADD_FAILURE() << "not refused";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("U bent niet bevoegd deze actie uit te voeren (instelling alleen_vrg_vegen_adm)."));
    }
    EXPECT_EQ(asked.Questions, 1);
    // The row is counted twice: inside this connection's transaction, to show that no delete is
    // pending, and as committed data.
    EXPECT_EQ(Count(c.Tabel.arg(c.Id)), 1);
    EXPECT_EQ(CommittedInt(c.Tabel.arg(c.Id)), 1);
    // The button stays as the window read it.
    EXPECT_TRUE(FFrame->cmdVerwijderen->isEnabled());

    zet("nee");
    FFrame->cmdVerwijderenClick();
    // The count of questions goes from 1 to 2, so the second press asks again and does not rely on
    // the earlier answer.
    EXPECT_EQ(asked.Questions, 2);
    EXPECT_EQ(CommittedInt(c.Tabel.arg(c.Id)), 0);
  }
}

// With "alleen_vrg_vegen_adm" set, the delete reads whether the user is an
// administrator when "Ja" is pressed: demoted on another workstation while
// the question was open, the permit stays; made one again, the next press
// deletes it.
TEST_F(VergunningenLijstTest, DeletingReadsTheAdministratorWhenConfirmed) {
  SetSetting(QStringLiteral("alleen_vrg_vegen_adm"), QStringLiteral("ja"));
  // Type 1 is an administrator and type 0 is not. The setting is on here from the start, so
  // whether the delete is allowed depends on this column alone.
  Exec(QStringLiteral("update gebruiker set gebruikertype = 1 where gebruikerid = 1"));
  const int v = AddVergunning(FSubject, 1, AddZaak(FSubject, QStringLiteral("Z1")), QString());
  ZavDatabase->CommitRetaining();
  FFrame->UpdateUI(false);
  const TElders elders(*FDb);
  // The %1 is filled at the moment of use: 0 while the question is open, to take the role away,
  // and 1 afterwards, to give it back.
  const QString type = QStringLiteral("update gebruiker set gebruikertype = %1 where gebruikerid = 1");
  const QString over = QStringLiteral("select count(*) from vergunning where vergunningid = %1").arg(v);
  Kies(0);
  ASSERT_TRUE(FFrame->cmdVerwijderen->isEnabled());
  TWhileAsked asked;
  asked.During([&] { elders(type.arg(0)); });
  try {
    FFrame->cmdVerwijderenClick();
    ADD_FAILURE() << "not refused";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("U bent niet bevoegd deze actie uit te voeren (instelling alleen_vrg_vegen_adm)."));
  }
  EXPECT_EQ(CommittedInt(over), 1);

  elders(type.arg(1));
  FFrame->cmdVerwijderenClick();
  EXPECT_EQ(asked.Questions, 2);
  EXPECT_EQ(CommittedInt(over), 0);
}

TEST_F(VergunningenLijstTest, OutsideTheDossierNothingIsCommitted) {
  const int v = AddVergunning(FSubject, 4, 0, QString());
  ZavDatabase->CommitRetaining();
  FFrame->SetIsDigDossier(false);
  FFrame->UpdateUI(false);
  Kies(0);
  FNotes->Answer(mrYes);
  FFrame->cmdVerwijderenClick();
  // The two counts look at the same delete from both sides: it has been carried out in this
  // transaction, but the committed data still has the permit, so a rollback would bring it back.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from vergunning")), 0);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from vergunning where vergunningid = %1").arg(v)), 1);
}

TEST_F(VergunningenLijstTest, ADeleteThatFailsPartWayKeepsTheAnnexes) {
  const int zaak = AddZaak(FSubject, QStringLiteral("Z1"));
  const int v = AddVergunning(FSubject, 1, zaak, QString());
  AddAanhangsel(-1, zaak, 1);
  ZavDatabase->CommitRetaining();
  FFrame->UpdateUI(false);

  auto other = FDb->Connect(QStringLiteral("otherUser"));
  // Holds the permit's row with an uncommitted update, so that deleting it fails. The annexes are
  // not locked and could already be gone by then, which is the situation under test.
  other->ExecuteSQLStatement(QStringLiteral("update vergunning set pad = 'x' where vergunningid = %1").arg(v));
  Kies(0);
  FNotes->Answer(mrYes);
  EXPECT_ANY_THROW(FFrame->cmdVerwijderenClick());
  other->RollbackRetaining();
  other->DisConnect();
  // Commits what the failed delete left behind in the transaction. Annexes deleted before the
  // error and not restored would then be missing from the count.
  ZavDatabase->CommitRetaining();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from aanhangsel")), 1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from vergunning")), 1);
}

TEST_F(VergunningenLijstTest, SnapshotAnnexRowsAreNeitherDeletedNorEdited) {
  // A live annex whose id equals the snapshot annex's id.
  const int zaak = AddZaak(FSubject, QStringLiteral("Z1"));
  AddVergunning(FSubject, 1, zaak, QStringLiteral("dh.pdf"));
  // The id 77 is written out here and again for the snapshot annex below, so the two tables hold
  // the same id. A delete that looked at the id alone would remove this live row.
  Exec(QStringLiteral("insert into aanhangsel (aanhangselid, zaaknr, verg_zaaknr, volgnummer) values (77, -1, %1, 1)")
           .arg(zaak));
  const int ges = AddGesBedrijf(FBedrijf);
  const int eventZaak = AddZaak(FSubject, QStringLiteral("EV-1"), 22);
  const int gv = AddGesVergunning(ges, QStringLiteral("Evenementenvergunning"), eventZaak, QStringLiteral("ev.pdf"),
                                  Dag(2024, 1, 1), Dag(2024, 6, 1));
  Exec(QStringLiteral("insert into ges_aanhangsel (ges_aanhangselid, ges_vergunningnr, zaaknr, verg_zaaknr, volgnummer, "
                      "pad, externid) values (77, %1, -1, %2, 1, 'ev-a.pdf', 'ges-ext')")
           .arg(gv)
           .arg(eventZaak));
  // Outside the dossier a double click edits instead of opening the document, so all three
  // handlers called below would lead to a change if the row were a live one.
  FFrame->SetIsDigDossier(false);
  FFrame->UpdateUI(false);
  // The live permit and its annex, followed by the event permit from the snapshot and its annex,
  // which makes the snapshot annex row 3.
  ASSERT_EQ(TreeRows(Lijst(), 1).size(), 4);
  QTreeWidgetItem* snapshotAnnex = Kies(3);
  ASSERT_EQ(snapshotAnnex->text(TsfmVergunningenLijst::colID), QStringLiteral("77"));
  EXPECT_TRUE(TsfmVergunningenLijst::IsSnapshotRij(snapshotAnnex));

  // The handlers are called directly, past the buttons, so they have to refuse a snapshot row
  // themselves. They do so silently: no question is asked and no message is left.
  FFrame->cmdVerwijderenClick();
  FFrame->cmdAanpassenClick();  // no dialog comes up
  FFrame->lstvVergunningenDblClick();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from aanhangsel where aanhangselid = 77")), 1);
  EXPECT_TRUE(FNotes->Messages.isEmpty());

  // Its document comes from the snapshot's row.
  TEDocsRecorder couplings;
  TOpenerRecorder opener;
  // The file has to exist on disk, because it stands for the one the document store has fetched;
  // its contents do not matter.
  QFile bestand(FDir.filePath(QStringLiteral("opgehaald.pdf")));
  ASSERT_TRUE(bestand.open(QIODevice::WriteOnly));
  bestand.close();
  couplings.GetFileResult = bestand.fileName();
  SetSetting(QStringLiteral("edocs_koppeling"), QStringLiteral("ja"));
  FFrame->SetIsDigDossier(true);
  Kies(3);
  FFrame->lstvVergunningenDblClick();
  // Both ges-ext and ev-a.pdf come from the ges_aanhangsel row. The live annex 77 has neither, so
  // a look-up in the wrong table would show up in this call.
  EXPECT_EQ(couplings.Calls, QStringList{QStringLiteral("EDocs.GetFile(%1, ges-ext, ev-a.pdf)").arg(FSubject)});
  EXPECT_EQ(opener.Opened, QStringList{bestand.fileName()});
}

TEST_F(VergunningenLijstTest, AanpassenOnAPermitOpensItsLatestAnnex) {
  const int zaak = AddZaak(FSubject, QStringLiteral("Z1"));
  const int annexZaak = AddZaak(FSubject, QStringLiteral("Z1-2"));
  AddVergunning(FSubject, 1, zaak, QStringLiteral("dh.pdf"));
  AddAanhangsel(-1, zaak, 1, QStringLiteral("a1.pdf"), QStringLiteral("D1"));
  // The second annex has the highest number. Editing from the permit row must open this one, so D2
  // is expected and not D1.
  AddAanhangsel(annexZaak, zaak, 2, QStringLiteral("a2.pdf"), QStringLiteral("D2"));
  FFrame->UpdateUI(false);
  Kies(0);
  QString caption, documentnummer, registratie;
  WhenModal<TfrmAddVergunning>([&](TfrmAddVergunning* d) {
    caption = d->windowTitle();
    documentnummer = d->sfmVergunning1->txtDocumentnummerAanhangsel->text();
    d->cmdAnnuleren->click();
  });
  FFrame->cmdAanpassenClick();
  EXPECT_EQ(caption, QStringLiteral("Vergunning aanpassen"));
  EXPECT_EQ(documentnummer, QStringLiteral("D2"));

  // From an annex row the annex itself is opened: row 1 is number 1, so D1. The permit is still
  // loaded around it, which is why its registration number reads Z1.
  Kies(1);
  // Set up again, as each modal call needs a callback that closes it.
  WhenModal<TfrmAddVergunning>([&](TfrmAddVergunning* d) {
    caption = d->windowTitle();
    documentnummer = d->sfmVergunning1->txtDocumentnummerAanhangsel->text();
    registratie = d->sfmVergunning1->txtRegistratienummer->text();
    d->cmdAnnuleren->click();
  });
  FFrame->cmdAanpassenClick();
  EXPECT_EQ(caption, QStringLiteral("Aanhangsel aanpassen"));
  EXPECT_EQ(documentnummer, QStringLiteral("D1"));
  EXPECT_EQ(registratie, QStringLiteral("Z1"));
}

TEST_F(VergunningenLijstTest, DoubleClickOpensTheDocument) {
  TOpenerRecorder opener;
  TEDocsRecorder couplings;
  const int zaak = AddZaak(FSubject, QStringLiteral("Z1"));
  // The stored path has quotation marks around it. They must be removed both for the file in the
  // subject's folder and for the name passed to the document store.
  const int v = AddVergunning(FSubject, 1, zaak, QStringLiteral("\"dh.pdf\""));
  const int leeg = AddVergunning(FSubject, 4, 0, QString());
  AddVergunning(FSubject, 5, 0, QStringLiteral("weg.pdf"));
  Exec(QStringLiteral("update vergunning set externid = 'ext-1' where vergunningid = %1").arg(v));
  Q_UNUSED(leeg);
  FFrame->UpdateUI(false);

  // The subject folder's file.
  ASSERT_TRUE(QDir().mkpath(SubjectMap(FSubject)));
  // The file is empty, as the test needs it to exist and not to be readable as a document.
  const QString inMap = SubjectMap(FSubject) + QStringLiteral("/dh.pdf");
  QFile f(inMap);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  Kies(0);
  FFrame->lstvVergunningenDblClick();
  EXPECT_EQ(opener.Opened, QStringList{inMap});

  // With the document store the fetched file wins.
  const QString opgehaald = FDir.filePath(QStringLiteral("zavedocs_dh.pdf"));
  QFile g(opgehaald);
  ASSERT_TRUE(g.open(QIODevice::WriteOnly));
  g.close();
  couplings.GetFileResult = opgehaald;
  SetSetting(QStringLiteral("edocs_koppeling"), QStringLiteral("ja"));
  // The local file is still there, so this double click shows that the fetched file is preferred
  // when both are available.
  FFrame->lstvVergunningenDblClick();
  EXPECT_EQ(couplings.Calls, QStringList{QStringLiteral("EDocs.GetFile(%1, ext-1, dh.pdf)").arg(FSubject)});
  EXPECT_EQ(opener.Opened.last(), opgehaald);

  // Row 1 is the permit without a path and row 2 has a path to a file that is nowhere. The two
  // give different messages, the second one naming the path.
  Kies(1);
  try {
    FFrame->lstvVergunningenDblClick();
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Het vergunningen-bestand is niet gevonden! \rEr is geen verwijzing"));
  }
  Kies(2);
  try {
    FFrame->lstvVergunningenDblClick();
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Het vergunningen-bestand is 'weg.pdf' niet gevonden!\rHet pad is'weg.pdf'"));
  }
  // The two successful double clicks opened a file each; the two failures must not have opened
  // anything.
  EXPECT_EQ(opener.Opened.size(), 2);

  // Outside the dossier a double click with the right to change edits.
  FFrame->SetIsDigDossier(false);
  // The first permit does have a document that can be opened, so the dialog coming up shows that
  // editing takes precedence here.
  Kies(0);
  QString caption;
  WhenModal<TfrmAddVergunning>([&](TfrmAddVergunning* d) {
    caption = d->windowTitle();
    d->cmdAnnuleren->click();
  });
  FFrame->lstvVergunningenDblClick();
  EXPECT_EQ(caption, QStringLiteral("Vergunning aanpassen"));
}

TEST_F(VergunningenLijstTest, Screenshot) {
  const int zaak = AddZaak(FSubject, QStringLiteral("DH-2024-001"));
  AddVergunning(FSubject, 1, zaak, QStringLiteral("dh.pdf"), Dag(2024, 1, 2), Dag(2029, 1, 1));
  AddAanhangsel(AddZaak(FSubject, QStringLiteral("DH-2024-001a")), zaak, 1, QStringLiteral("bijlage.pdf"));
  // Adds a snapshot permit that is still valid on the test's date, so that the picture holds live
  // rows and an earlier event permit together.
  const int ges = AddGesBedrijf(FBedrijf);
  AddGesVergunning(ges, QStringLiteral("Evenementenvergunning"), 0, QStringLiteral("braderie.pdf"), Dag(2024, 1, 1),
                   Dag(2024, 6, 1));
  FFrame->resize(1000, 260);
  FFrame->UpdateUI(false);
  EXPECT_TRUE(SaveScreenshot(*FFrame, QStringLiteral("permits-list.png")));
}

}  // namespace
