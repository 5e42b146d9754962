// The company dossier in the archive, its remarks and the layout rules of
// its lists.
#include <QComboBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

#include "OverzichtFixture.h"
#include "fmDigDossier.h"
#include "fmHandHaving.h"
#include "fmMeldingen.h"
#include "fmOntheffingen.h"
#include "uBedrijfHistory.h"
#include <QListWidget>
#include "uLog.h"
#include "uZavDatabase.h"

namespace {

// Drives the company dossier frame against a test database. Before a test runs, SetUp grants the
// "bt" rights, makes the company and commits both. A test then starts a frame on that company,
// picks pages through the tree with Kies and compares the widgets, or the remark that Opgeslagen
// reads back, with what is expected. Finalize closes a frame and can itself store the remarks, so
// what it leaves in the database is checked only after that call.
class BedrijfPaginaTest : public OverzichtTest {
 protected:
  void SetUp() override {
    OverzichtTest::SetUp();
    AlleRechten(QStringLiteral("bt"), 26);
    MaakBedrijf();
    ZavDatabase->CommitRetaining();
  }
  // Changes the current tree item, which makes the frame switch to the page and load it. The text
  // must name an existing node, since the result of FindNode is not checked here.
  static void Kies(TsfmBedrijfOverzicht& Frame, const QString& Tekst) {
    Frame.tvMain->setCurrentItem(Frame.FindNode(Tekst));
  }
  // Reads the text as the database holds it, so an apostrophe shows up doubled. A subject without
  // a remark gives an empty string.
  QString Opgeslagen() {
    return Text(QStringLiteral("select aantekening from aantekening where subjectnr = %1 and naam = 'bijzonderheden'")
                    .arg(FSubject));
  }
};

TEST_F(BedrijfPaginaTest, TheArchiveShowsEverythingReadOnly) {
  TsfmBedrijfOverzicht frame;
  // Set before the start, so the dossier is in the archive from its first load.
  frame.SetStatischArchief(true);
  StartBedrijf(frame);
  EXPECT_FALSE(frame.cbxGebruiker->isEnabled());
  EXPECT_TRUE(frame.memBijzonderheden->isReadOnly());
  EXPECT_TRUE(frame.sfmOntheffingen1->StatischArchief());
  EXPECT_TRUE(frame.sfmHandhaving1->StatischArchief());
  // Stops the test here on another size, as indexes 0 and 1 are used next.
  ASSERT_EQ(Lijsten().size(), 2);
  EXPECT_TRUE(Lijsten()[0]->StatischArchief && Lijsten()[1]->StatischArchief);
  // Checked a second time because choosing the page loads the remarks, which must not make the
  // memo writable again.
  Kies(frame, QStringLiteral("Memo"));
  EXPECT_TRUE(frame.memBijzonderheden->isReadOnly());
  Kies(frame, QStringLiteral("Leges"));
  EXPECT_TRUE(frame.pnlLeges->isHidden());
  frame.Finalize();
}

// Closing the dossier or leaving the memo never writes over remarks another
// workstation stored since the memo loaded, unless the user typed; a memo
// shown read-only writes nothing; a right withdrawn while the user typed
// refuses the save.
TEST_F(BedrijfPaginaTest, TheRemarksNeverOverwriteANewerTextTheUserDidNotChange) {
  const struct {
    const char* Naam;
    bool MagBewerken;
    bool Typt;
    bool TrektIn;  // the right is withdrawn after the typing
    // The text that must be in the database after the exit and the close. For "getypt", 'oud' is
    // loaded, the typed x makes it 'oudx', another workstation stores 'nieuwer', and the exit
    // still writes 'oudx'.
    const char* Blijft;
    bool Elders = true;  // another workstation stores newer remarks
    // The save on leaving the memo must raise the refusal; otherwise no exception may come.
    bool Weigert = false;
    bool Archief = false;  // the static archive shows the memo read-only
  } gevallen[] = {
      {"ongewijzigd", true, false, false, "nieuwer"},
      {"alleen lezen", false, false, false, "nieuwer"},
      {"getypt", true, true, false, "oudx"},
      {"getypt, recht ingetrokken", true, true, true, "nieuwer", true, true},
      {"niets getypt, recht ingetrokken", true, false, true, "oud", false, false},
      {"archief, tekst gewijzigd", true, false, false, "oud", false, false, true},
  };
  for (const auto& g : gevallen) {
    SCOPED_TRACE(g.Naam);
    // Each round starts from exactly one remark, 'oud', whatever the round before left behind.
    Exec(QStringLiteral("delete from aantekening where subjectnr = %1").arg(FSubject));
    Exec(QStringLiteral("insert into aantekening (aantekeningid, subjectnr, naam, aantekening) values (%1, %2, "
                        "'bijzonderheden', 'oud')")
             .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_AANTEKENINGID")))
             .arg(FSubject));
    // Set before the frame starts. In the withdrawal cases the memo therefore opens editable and
    // the right only disappears later.
    Recht(QStringLiteral("bt17"), g.MagBewerken ? 1 : 0);
    ZavDatabase->CommitRetaining();
    TsfmBedrijfOverzicht frame;
    frame.SetStatischArchief(g.Archief);
    StartBedrijf(frame);
    Kies(frame, QStringLiteral("Memo"));
    ASSERT_EQ(frame.memBijzonderheden->isReadOnly(), !g.MagBewerken || g.Archief);
    if (g.Archief) {
      // Changed as no user can: the memo is read-only.
      frame.memBijzonderheden->setPlainText(QStringLiteral("anders"));
      // setPlainText leaves the document marked as unmodified, so the flag is set by hand to make
      // the change look like typing.
      frame.memBijzonderheden->document()->setModified(true);
    }
    if (g.Typt) {
      // Without this the cursor stands at the start and the result would be 'xoud' instead of
      // 'oudx'.
      frame.memBijzonderheden->moveCursor(QTextCursor::End);
      QTest::keyClicks(frame.memBijzonderheden, QStringLiteral("x"));
    }
    // Runs after the memo loaded 'oud', so from here on the screen and the database differ.
    if (g.Elders)
      Exec(QStringLiteral("update aantekening set aantekening = 'nieuwer' where subjectnr = %1").arg(FSubject));
    if (g.TrektIn) Recht(QStringLiteral("bt17"), 0);
    FNotes->Clear();
    QString fout;
    try {
      frame.memBijzonderhedenExit();
    } catch (const Exception& e) {
      fout = e.Message();
    }
    // Outside the try on purpose: after a refused save the close must neither raise nor store the
    // typed text after all.
    frame.Finalize();
    EXPECT_EQ(Opgeslagen(), QString::fromLatin1(g.Blijft));
    EXPECT_EQ(fout, g.Weigert ? QStringLiteral("U bent niet bevoegd deze actie uit te voeren (geen toestemming voor "
                                               "dit onderdeel).")
                              : QString());
  }
}

TEST_F(BedrijfPaginaTest, RemarksAreSavedAtTheEndOnlyOnceLoaded) {
  {
    TsfmBedrijfOverzicht frame;
    StartBedrijf(frame);
    // The memo page was never chosen, so closing must not store the memo's contents as if they
    // were a remark.
    frame.Finalize();
    EXPECT_EQ(Opgeslagen(), QString());
  }
  {
    TsfmBedrijfOverzicht frame;
    StartBedrijf(frame);
    Kies(frame, QStringLiteral("Memo"));
    EXPECT_EQ(frame.ActivePagina(), frame.tabBijzonderheden);
    EXPECT_FALSE(frame.memBijzonderheden->isReadOnly());
    frame.memBijzonderheden->setPlainText(QStringLiteral("it's"));
    // No exit is called first, so the close alone has to store the text.
    frame.Finalize();
    EXPECT_EQ(Opgeslagen(), QStringLiteral("it''s"));
  }
  Recht(QStringLiteral("bt17"), 0);
  TsfmBedrijfOverzicht frame;
  StartBedrijf(frame);
  // Holds before the memo page is chosen as well as after it.
  EXPECT_TRUE(frame.memBijzonderheden->isReadOnly());
  Kies(frame, QStringLiteral("Memo"));
  EXPECT_EQ(frame.memBijzonderheden->toPlainText(), QStringLiteral("it's"));
  EXPECT_TRUE(frame.memBijzonderheden->isReadOnly());
  frame.Finalize();
}

TEST_F(BedrijfPaginaTest, TheListsFillTheirPagesAfterAResize) {
  TsfmBedrijfOverzicht frame;
  StartBedrijf(frame);
  frame.resize(900, 400);
  // Shown because the layout gives the lists their real viewport widths only in a visible frame.
  frame.show();
  for (const char* tekst : {"Betrokkenen", "Leges", "LOD", "Terrassen"}) {
    Kies(frame, QString::fromLatin1(tekst));
    // Wider by 40 in each round, so a column width left over from the previous size would not
    // pass.
    frame.resize(frame.width() + 40, 400);
    frame.PageControlResize();
    const int pagina = frame.PageControl->width();
    // Adds up the widths of the given columns, counting a hidden one as 0 because it takes no
    // room.
    auto som = [](const QTreeWidget* lijst, std::initializer_list<int> kolommen) {
      int totaal = 0;
      for (int k : kolommen) totaal += lijst->isColumnHidden(k) ? 0 : lijst->columnWidth(k);
      return totaal;
    };
    if (frame.ActivePagina() == frame.tabWerknemers)
      EXPECT_EQ(frame.lstvWerknemers->columnWidth(4),
                frame.lstvWerknemers->viewport()->width() - som(frame.lstvWerknemers, {0, 1, 2, 3}) - 5);
    // Column 0 takes what the others leave, less 5: with a page of 600 and 400 for the others it
    // must be 195. Fees and LOD measure from the page control, the other two lists from their own
    // viewport.
    if (frame.ActivePagina() == frame.tabLeges)
      EXPECT_EQ(frame.lstvLeges->columnWidth(0), pagina - som(frame.lstvLeges, {1, 2, 3, 4, 6}) - 5);
    if (frame.ActivePagina() == frame.tabLOD)
      EXPECT_EQ(frame.lstvLOD->columnWidth(0), pagina - som(frame.lstvLOD, {1, 2, 3, 4, 5, 6}) - 5);
    if (frame.ActivePagina() == frame.tabTerrassen)
      EXPECT_EQ(frame.lstvTerrassen->columnWidth(0),
                frame.lstvTerrassen->viewport()->width() - som(frame.lstvTerrassen, {1, 2, 3, 4, 6}) - 5);
  }
  frame.hide();
  frame.Finalize();
}

}  // namespace

namespace {

TEST_F(BedrijfPaginaTest, ASnapshotOpensInAWindowOfItsOwn) {
  Exec(QStringLiteral("insert into ges_bedrijf (ges_bedrijfid, bedrijfnr, naam, snapshotdd) values (5, %1, 'Oud', "
                      "'2024-01-01')")
           .arg(FBedrijf));
  TsfmBedrijfOverzicht frame;
  StartBedrijf(frame);
  Kies(frame, QStringLiteral("Geschiedenis"));
  ASSERT_EQ(frame.lbxFotos->count(), 1);
  frame.lbxFotos->setCurrentRow(0);
  frame.lbxFotosDblClick();
  // A second double click on the same snapshot opens another window instead of reusing the first,
  // hence two below.
  frame.lbxFotosDblClick();
  const QList<TfrmBedrijfHistory*> vensters = frame.findChildren<TfrmBedrijfHistory*>();
  ASSERT_EQ(vensters.size(), 2);
  EXPECT_EQ(vensters.first()->GesBedrijfID(), 5);
  EXPECT_TRUE(vensters.first()->isVisible());
  for (TfrmBedrijfHistory* venster : vensters) venster->close();
  frame.Finalize();
}

}  // namespace

TEST_F(BedrijfPaginaTest, TheNotificationsPageListsTheCompanysNotifications) {
  Exec(QStringLiteral("insert into dagenregeling (dagenregelingid, bedrijfnr, dag, lengte, akkoord, beschrijving) "
                      "values (gen_id(gen_dagenregelingid, 1), %1, '2024-06-01', 1, 1, 'Zomerfeest')")
           .arg(FBedrijf));
  TsfmBedrijfOverzicht frame;
  StartBedrijf(frame);
  Kies(frame, QStringLiteral("Meldingen"));
  ASSERT_EQ(frame.sfmMeldingen1->lstvMeldingen->topLevelItemCount(), 1);
  bool gevonden = false;
  // Searches the columns one by one, so the test does not depend on their order.
  for (int k = 0; k < frame.sfmMeldingen1->lstvMeldingen->columnCount(); ++k)
    gevonden |= frame.sfmMeldingen1->lstvMeldingen->topLevelItem(0)->text(k) == QLatin1String("Zomerfeest");
  EXPECT_TRUE(gevonden);
  frame.Finalize();
}
