// The company entry frame: rights per page, navigation, the favourite
// address, the person kinds, the legal-person tree, the terrace and premises
// pages and the serving-hours page.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "EditBedrijfFixture.h"
#include "fmBedrijfInvoer.h"
#include "fmLokaliteit.h"
#include "fmOpeningsTijden.h"
#include "fmPersoon.h"
#include "fmTerras.h"
#include "uEditRechtspersoon.h"
#include "uExceptions.h"
#include "uZavDatabase.h"

// Drives one entry frame on a stored company. FFrame is a member and so is constructed before
// SetUp has made the data modules; nothing is loaded until a test calls Start. Rights and rows
// therefore have to be written before Start, or be followed by a page change that reads them
// again. A test closes with Finalize, after which the same frame may be started anew.
class BedrijfInvoerTest : public EditBedrijfTest {
 protected:
  void SetUp() override {
    EditBedrijfTest::SetUp();
    FSubject = AddCompany(QStringLiteral("Cafe 't Hoekje"), FBedrijf);
    // Committed, so that a test's rollback takes back its own changes and leaves the company.
    ZavDatabase->CommitRetaining();
  }
  // Gives the frame its ids before Initialize, which loads by them. The result tells whether the
  // user may save, which takes full right (1) on at least one page. The change counter is attached
  // last, so page changes made during Initialize are not counted.
  bool Start() {
    FFrame.SetSubjectID(FSubject);
    FFrame.SetBedrijfID(FBedrijf);
    FFrame.SetHuidigGebied(1);
    FFrame.SetNewBedrijf(false);
    const bool result = FFrame.Initialize();
    FFrame.OnPageControlChanged = [this](QObject*) { ++FChanges; };
    return result;
  }
  // A hidden tab keeps its index, so the numbers are page numbers whatever else is hidden: with
  // only page 9 showing the result is {9}, not {0}.
  QList<int> VisibleTabs() const {
    QList<int> tabs;
    for (int i = 0; i < FFrame.PageControl->count(); ++i)
      if (FFrame.PageControl->isTabVisible(i)) tabs << i;
    return tabs;
  }
  // The unchecked cast holds only because FFrame is made while no PersonenFrameMaker is set. The
  // test that sets one uses a frame of its own and must not call this.
  TPersonenFrameStandIn* Personen() const { return static_cast<TPersonenFrameStandIn*>(FFrame.Personen()); }
  // Looks the form up by its id, not its place in the list. An unknown id gives -1 and clears the
  // choice.
  void SelectRechtsvorm(int id) { FFrame.cbxRechtsvorm->setCurrentIndex(FFrame.cbxRechtsvorm->findData(id)); }
  // Writes the tree from top to bottom, a parent before its children, with two blanks for each
  // level: a node at depth 2 starts with four. One list comparison thus checks names, order and
  // nesting together.
  QStringList TreeLines() const {
    QStringList lines;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
      lines << QString(depth * 2, QLatin1Char(' ')) + item->text(0);
      for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < FFrame.tvRechtspersonen->topLevelItemCount(); ++i) walk(FFrame.tvRechtspersonen->topLevelItem(i), 0);
    return lines;
  }
  // Searches all levels and takes the first exact match, so the names in a test must differ. A
  // name not found gives nullptr, and selecting that clears the selection.
  QTreeWidgetItem* FindNode(const QString& naam) const {
    const QList<QTreeWidgetItem*> found =
        FFrame.tvRechtspersonen->findItems(naam, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
  }
  // The parent is kept in the person's own row, in rechtspersoonnr; -1 places the legal person
  // directly under the company. The role row, with role 10 and product type 0, is what makes it
  // part of this subject's tree.
  int LegalPerson(const QString& naam, int boven) {
    const int id = AddPersoon(QString(), QString(), QString(), 1, 0, naam);
    Exec(QStringLiteral("update persoon set rechtspersoonnr = %1, plaats = 'Delft' where persoonid = %2").arg(boven).arg(id));
    AddRol(id, FSubject, 10, 0);
    return id;
  }

  int FSubject = -1;
  int FBedrijf = -1;
  // Runs on over a second Start; nothing sets it back to zero.
  int FChanges = 0;
  TsfmBedrijfInvoer FFrame;
};

TEST_F(BedrijfInvoerTest, RightsDecideTheTabsAndWhetherTheUserMaySave) {
  // With no right on any page there is no tab to show and nothing to save.
  for (int i = 0; i < 14; ++i) SetRecht(i, -1);
  EXPECT_FALSE(Start());
  EXPECT_TRUE(VisibleTabs().isEmpty());
  FFrame.Finalize();

  // Right 0 shows the page for viewing only.
  SetRecht(9, 0);
  EXPECT_FALSE(Start());
  EXPECT_EQ(VisibleTabs(), QList<int>{9});
  // The day is ticked first, so that the fields below can only be disabled by the right and not by
  // an unticked day.
  FFrame.sfmOpeningsTijden[0]->SetChecked(true);
  EXPECT_FALSE(FFrame.sfmOpeningsTijden[0]->cbxDag->isEnabled());
  EXPECT_FALSE(FFrame.sfmOpeningsTijden[0]->dtpVan1->isEnabled());
  FFrame.Finalize();

  // Right 2 shows the page editable without counting as full right.
  SetRecht(9, 2);
  EXPECT_FALSE(Start());
  FFrame.sfmOpeningsTijden[0]->SetChecked(true);
  EXPECT_TRUE(FFrame.sfmOpeningsTijden[0]->cbxDag->isEnabled());
  EXPECT_TRUE(FFrame.sfmOpeningsTijden[0]->dtpVan1->isEnabled());
  FFrame.Finalize();

  // One page with full right is enough to save, although page 9 still has right 2. The frame now
  // opens on page 1, the first visible one.
  SetRecht(1, 1);
  EXPECT_TRUE(Start());
  EXPECT_EQ(FFrame.ActivePage(), int(pgKvK));
  EXPECT_FALSE(FFrame.clbxProcessen->isEnabled());
  FFrame.Finalize();
}

TEST_F(BedrijfInvoerTest, VerderAndTerugSkipHiddenPagesAndPrepareThePageReached) {
  // Only pages 1, 7 and 9 are visible, so a step has to jump over the hidden ones between them.
  for (int i = 0; i < 14; ++i) SetRecht(i, i == 1 || i == 7 || i == 9 ? 1 : -1);
  Start();
  // The room is added in the inner frame, so the outer one is told by hand to bring its list up to
  // date. Without a line there would be nothing to select on arrival.
  FFrame.sfmLokaliteit1->AddLokaliteit();
  FFrame.LokaliteitBeschrijvingChanged();
  EXPECT_TRUE(FFrame.IsFirstScreen());
  FFrame.StepForward();
  EXPECT_EQ(FFrame.ActivePage(), int(pgLokaliteit));
  EXPECT_EQ(FFrame.lbxLokaliteiten->currentRow(), 0);
  FFrame.StepForward();
  EXPECT_EQ(FFrame.ActivePage(), int(pgOpeningstijden));
  EXPECT_TRUE(FFrame.IsLastScreen());
  // On the last page a further step stays where it is.
  FFrame.StepForward();
  EXPECT_EQ(FFrame.ActivePage(), int(pgOpeningstijden));

  // Cleared on purpose: coming back to the page has to select the first room again.
  FFrame.lbxLokaliteiten->setCurrentRow(-1);
  FFrame.StepBack();
  EXPECT_EQ(FFrame.ActivePage(), int(pgLokaliteit));
  EXPECT_EQ(FFrame.lbxLokaliteiten->currentRow(), 0);
  EXPECT_TRUE(FFrame.sfmLokaliteit1->isVisibleTo(&FFrame));
  FFrame.StepBack();
  FFrame.StepBack();
  EXPECT_EQ(FFrame.ActivePage(), int(pgKvK));
  // Three steps forward and three back make 6, though two of them, one at either end, left the
  // page as it was.
  EXPECT_EQ(FChanges, 6);
  FFrame.Finalize();
}

TEST_F(BedrijfInvoerTest, TheFavouriteAddressIsStoredAtOnceAndUndoneByARollback) {
  Start();
  FFrame.SetPrefAdres(0);
  EXPECT_EQ(FFrame.pgcAdres->tabText(0), QStringLiteral("Bedrijfsadres *"));
  FFrame.pgcAdres->setCurrentIndex(1);
  // The menu works on the address tab in front, here the second, and moves the star from the
  // other.
  FFrame.mnuPrefAdresClick();
  EXPECT_EQ(FFrame.pgcAdres->tabText(0), QStringLiteral("Bedrijfsadres"));
  EXPECT_EQ(FFrame.pgcAdres->tabText(1), QStringLiteral("Postadres *"));
  EXPECT_EQ(Int(QStringLiteral("select pref_adres from bedrijf where bedrijfid = %1").arg(FBedrijf)), 1);
  // The choice was already written, but in the open transaction, so cancelling the dialog takes it
  // back too.
  ZavDatabase->RollbackRetaining();
  // The column may be NULL for a company that never had a choice; coalesce reads that as 0.
  EXPECT_EQ(Int(QStringLiteral("select coalesce(pref_adres, 0) from bedrijf where bedrijfid = %1").arg(FBedrijf)), 0);
  FFrame.Finalize();
}

TEST_F(BedrijfInvoerTest, ThePersonsPageOffersThePersonKindsOfTheLegalForm) {
  Start();
  struct Case {
    int vorm;
    TTypePersonen soorten;
    // Whether a legal person may be added under this form. Forms 2 and 3 offer the same person
    // kinds and differ only in this.
    bool nieuw;
  };
  for (const Case& c : {Case{2, {tpOndernemer, tpLeidinggevende, tpNOLeidinggevende}, false},
                        Case{3, {tpOndernemer, tpLeidinggevende, tpNOLeidinggevende}, true},
                        Case{5, {tpBestuurder, tpBestuurderGL, tpLeidinggevende, tpNOLeidinggevende}, true},
                        Case{9, {tpBestuurder, tpLeidinggevende, tpNOLeidinggevende}, true},
                        Case{10, {tpBestuurder, tpBestuurderGL, tpLeidinggevende, tpNOLeidinggevende, tpVrijwilliger}, true},
                        Case{11, {tpLeidinggevende, tpNOLeidinggevende, tpVrijwilliger}, true}}) {
    SCOPED_TRACE(c.vorm);
    SelectRechtsvorm(c.vorm);
    FFrame.SetActivePage(pgWerknemers);
    // The page's preparation is in this handler. Calling it directly makes the persons frame take
    // over the form just chosen, even when the page was already in front from the previous case.
    FFrame.PageControlChange();
    EXPECT_TRUE(Personen()->TypePersonen == c.soorten);
    EXPECT_EQ(Personen()->RechtsVorm, c.vorm);
    EXPECT_EQ(Personen()->SubjectID, FSubject);
    EXPECT_TRUE(Personen()->IsBedrijf);
    EXPECT_EQ(FFrame.cmdNieuwRechtspersoon->isEnabled(), c.nieuw);
  }
  FFrame.Finalize();
}

TEST_F(BedrijfInvoerTest, TheLegalPersonTreeShowsThreeLevelsAndHandsTheSelectionToThePersons) {
  Start();
  FFrame.SetActivePage(pgWerknemers);
  FFrame.PageControlChange();
  EXPECT_EQ(TreeLines(), QStringList{QStringLiteral("Cafe 't Hoekje")});
  // With the company itself at the root, a legal person can be added under it, but the company
  // cannot be changed or deleted as one.
  EXPECT_TRUE(FFrame.cmdNieuwRechtspersoon->isEnabled());
  EXPECT_FALSE(FFrame.cmdPasRechtspersoonAan->isEnabled());
  EXPECT_FALSE(FFrame.cmdVerwijderRechtspersoon->isEnabled());

  // A and B stand under the company, C under A and D under C, which fills three levels below the
  // root.
  const int a = LegalPerson(QStringLiteral("A Holding"), -1);
  LegalPerson(QStringLiteral("B Beheer"), -1);
  const int c = LegalPerson(QStringLiteral("C Werk"), a);
  LegalPerson(QStringLiteral("D Dochter"), c);
  // A legal person of another subject stays out.
  AddPersoon(QString(), QString(), QString(), 1, 0, QStringLiteral("Elders"));
  FFrame.PageControlChange();
  // B was made after A and yet stands above it. What hangs under A follows A directly, before any
  // further sibling.
  EXPECT_EQ(TreeLines(), (QStringList{QStringLiteral("Cafe 't Hoekje"), QStringLiteral("  B Beheer"),
                                      QStringLiteral("  A Holding"), QStringLiteral("    C Werk"),
                                      QStringLiteral("      D Dochter")}));
  // -1 stands for the company itself, the same value that marks a top-level legal person in the
  // table.
  EXPECT_EQ(Personen()->RechtsPersoonNR(), -1);
  FFrame.tvRechtspersonen->setCurrentItem(FindNode(QStringLiteral("C Werk")));
  EXPECT_EQ(Personen()->RechtsPersoonNR(), c);
  EXPECT_TRUE(FFrame.cmdPasRechtspersoonAan->isEnabled());
  EXPECT_TRUE(FFrame.cmdVerwijderRechtspersoon->isEnabled());

  // With no node selected, adding and changing have nothing to work on and raise an error.
  FFrame.tvRechtspersonen->setCurrentItem(nullptr);
  EXPECT_THROW(FFrame.cmdNieuwRechtspersoonClick(), Exception);
  EXPECT_THROW(FFrame.cmdPasRechtspersoonAanClick(), Exception);
  FFrame.Finalize();
}

TEST_F(BedrijfInvoerTest, TheRestrictionOfThePageHoldsThroughTheRebuildAndLaterSelections) {
  LegalPerson(QStringLiteral("A Holding"), -1);
  Start();
  // Form 2 allows no new legal person. Selecting a node normally switches the buttons on, so the
  // selection below must not undo that restriction; changing an existing one stays allowed.
  SelectRechtsvorm(2);
  FFrame.SetActivePage(pgWerknemers);
  FFrame.PageControlChange();
  FFrame.tvRechtspersonen->setCurrentItem(FindNode(QStringLiteral("A Holding")));
  EXPECT_FALSE(FFrame.cmdNieuwRechtspersoon->isEnabled());
  EXPECT_FALSE(FFrame.cmdVerwijderRechtspersoon->isEnabled());
  EXPECT_TRUE(FFrame.cmdPasRechtspersoonAan->isEnabled());
  FFrame.Finalize();

  // Second round, on the same frame: with view-only right on the persons page all three buttons
  // stay off after a selection, and the persons frame is told so through Inkijk.
  SetRecht(6, 0);
  Start();
  SelectRechtsvorm(4);
  FFrame.SetActivePage(pgWerknemers);
  FFrame.PageControlChange();
  FFrame.tvRechtspersonen->setCurrentItem(FindNode(QStringLiteral("A Holding")));
  EXPECT_FALSE(FFrame.cmdNieuwRechtspersoon->isEnabled());
  EXPECT_FALSE(FFrame.cmdVerwijderRechtspersoon->isEnabled());
  EXPECT_FALSE(FFrame.cmdPasRechtspersoonAan->isEnabled());
  EXPECT_TRUE(Personen()->Inkijk);
  FFrame.Finalize();
}

TEST_F(BedrijfInvoerTest, DeletingALegalPersonMovesWhatStoodUnderItUpAndKeepsAPersonSharedElsewhere) {
  // A holds both a legal person and a natural one and also has a role in a snapshot; B has a role
  // in a second company as well. The two deletes below therefore take different paths.
  const int a = LegalPerson(QStringLiteral("A Holding"), -1);
  const int b = LegalPerson(QStringLiteral("B Beheer"), -1);
  const int c = LegalPerson(QStringLiteral("C Werk"), a);
  const int mens = AddPersoon(QStringLiteral("Jansen"), QStringLiteral("Jan"));
  Exec(QStringLiteral("update persoon set rechtspersoonnr = %1 where persoonid = %2").arg(a).arg(mens));
  AddRol(mens, FSubject, 1);
  AddSnapshotRol(a, 77, 10);
  int andereBedrijf = -1;
  const int ander = AddCompany(QStringLiteral("Ander"), andereBedrijf);
  AddRol(b, ander, 10, 0);
  Start();
  FFrame.SetActivePage(pgWerknemers);
  FFrame.PageControlChange();

  FFrame.tvRechtspersonen->setCurrentItem(FindNode(QStringLiteral("A Holding")));
  // The No is used up by the first question. The second click gets the default answer, which lets
  // the delete go on.
  FNotes->Answer(mrNo);
  FFrame.cmdVerwijderRechtspersoonClick();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon where persoonid = %1").arg(a)), 1);
  FFrame.cmdVerwijderRechtspersoonClick();
  EXPECT_EQ(FNotes->Messages.last().Text,
            QStringLiteral("Weet u zeker dat u de rechtspersoon met ALLE bijbehorende personen wil verwijderen?"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon where persoonid = %1").arg(a)), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where persoonnr = %1").arg(a)), 0);
  // The snapshot's role row goes along with the person; otherwise it would point to a person that
  // is gone.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from ges_rolpersoon where persoonnr = %1").arg(a)), 0);
  // A stood at the top itself, so C and Jansen, who hung under it, now get -1 as well.
  EXPECT_EQ(Int(QStringLiteral("select rechtspersoonnr from persoon where persoonid = %1").arg(c)), -1);
  EXPECT_EQ(Int(QStringLiteral("select rechtspersoonnr from persoon where persoonid = %1").arg(mens)), -1);
  EXPECT_EQ(TreeLines(), (QStringList{QStringLiteral("Cafe 't Hoekje"), QStringLiteral("  C Werk"),
                                      QStringLiteral("  B Beheer")}));

  // B is also the other company's: only its place here goes.
  FFrame.tvRechtspersonen->setCurrentItem(FindNode(QStringLiteral("B Beheer")));
  FFrame.cmdVerwijderRechtspersoonClick();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon where persoonid = %1").arg(b)), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where persoonnr = %1 and subjectnr = %2").arg(b).arg(ander)), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where persoonnr = %1 and subjectnr = %2").arg(b).arg(FSubject)), 0);
  EXPECT_EQ(TreeLines(), (QStringList{QStringLiteral("Cafe 't Hoekje"), QStringLiteral("  C Werk")}));
  FFrame.Finalize();
}

TEST_F(BedrijfInvoerTest, AFailingDeleteOfALegalPersonLeavesNoneOfItsStatements) {
  const int a = LegalPerson(QStringLiteral("A Holding"), -1);
  const int c = LegalPerson(QStringLiteral("C Werk"), a);
  // The second connection can only see and lock committed rows. Without this commit its update
  // would find no person and hold nothing.
  ZavDatabase->CommitRetaining();
  Start();
  FFrame.SetActivePage(pgWerknemers);
  FFrame.PageControlChange();
  // Another workstation holds the person's row: its delete, the last
  // statement, fails.
  auto other = FDb->Connect(QStringLiteral("tweedeWerkplek"));
  other->ExecuteSQLStatement(QStringLiteral("update persoon set plaats = 'Gouda' where persoonid = %1").arg(a));
  FFrame.tvRechtspersonen->setCurrentItem(FindNode(QStringLiteral("A Holding")));
  // The roles are removed and C is moved up before the person's own delete runs into the lock, so
  // there is work to take back.
  EXPECT_THROW(FFrame.cmdVerwijderRechtspersoonClick(), Exception);
  other->Rollback();
  other->DisConnect();
  // Both earlier statements are undone: A has its role again and C still hangs under A.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where persoonnr = %1").arg(a)), 1);
  EXPECT_EQ(Int(QStringLiteral("select rechtspersoonnr from persoon where persoonid = %1").arg(c)), a);
  FFrame.Finalize();
}

TEST_F(BedrijfInvoerTest, AllPersonsOfTheCompanyMoveToTheMainCompany) {
  const int a = LegalPerson(QStringLiteral("A Holding"), -1);
  const int mens = AddPersoon(QStringLiteral("Jansen"), QStringLiteral("Jan"));
  const int ander = AddPersoon(QStringLiteral("Pietersen"), QStringLiteral("Piet"));
  const int elders = AddPersoon(QStringLiteral("Klaassen"), QStringLiteral("Klaas"));
  // Only this person meets both conditions, isrechtspersoon -1 and this company's number. The next
  // misses the first, having 0, and the third misses the second, having a number 1000 higher.
  Exec(QStringLiteral("update persoon set rechtspersoonnr = %1, isrechtspersoon = -1, bedrijfnr = %2 where persoonid = %3")
           .arg(a).arg(FBedrijf).arg(mens));
  Exec(QStringLiteral("update persoon set rechtspersoonnr = %1, isrechtspersoon = 0, bedrijfnr = %2 where persoonid = %3")
           .arg(a).arg(FBedrijf).arg(ander));
  Exec(QStringLiteral("update persoon set rechtspersoonnr = %1, isrechtspersoon = -1, bedrijfnr = %2 where persoonid = %3")
           .arg(a).arg(FBedrijf + 1000).arg(elders));
  Start();
  FFrame.SetActivePage(pgWerknemers);
  FFrame.PageControlChange();
  FFrame.mnuSearchPersonenClick();
  EXPECT_EQ(FNotes->Messages.last().Text,
            QStringLiteral("Weet u zeker dat u alle personen bij het hoofdbedrijf wilt voegen?"));
  EXPECT_EQ(Int(QStringLiteral("select rechtspersoonnr from persoon where persoonid = %1").arg(mens)), -1);
  // Not being moved means still hanging under A.
  EXPECT_EQ(Int(QStringLiteral("select rechtspersoonnr from persoon where persoonid = %1").arg(ander)), a);
  EXPECT_EQ(Int(QStringLiteral("select rechtspersoonnr from persoon where persoonid = %1").arg(elders)), a);
  FFrame.Finalize();
}

class TerrasPaginaTest : public BedrijfInvoerTest {
 protected:
  // Adds a stored terrace to the list as the dialog's loader would.
  void AddStored(int id, const QString& naam) {
    auto* t = new TTerrasObject;
    t->TerrasID = id;
    // Taken before the append, so the first terrace gets number 1.
    t->Nummer = FFrame.TerrasList().size() + 1;
    t->Beschrijving = naam;
    // The days run from 1 to 7 and get the ids 1001 to 1007. These are not ids of stored rows;
    // they let a test see whether the object was left alone.
    for (int k = 1; k <= 7; ++k) t->Openingstijden[k].ID = 1000 + k;
    // The list and the list box must grow together, since a row in the box is used as the index in
    // the list.
    FFrame.TerrasList().append({naam, t});
    FFrame.lbxTerassen->addItem(naam);
  }
  QStringList Lines() const {
    QStringList lines;
    for (int i = 0; i < FFrame.lbxTerassen->count(); ++i) lines << FFrame.lbxTerassen->item(i)->text();
    return lines;
  }
};

TEST_F(TerrasPaginaTest, NewTerracesAreNumberedAndADeleteRenumbersTheRest) {
  Start();
  FFrame.SetActivePage(pgTerras);
  FFrame.PageControlChange();
  EXPECT_FALSE(FFrame.cmdTerrasDelete->isEnabled());
  for (int i = 0; i < 3; ++i) FFrame.cmdTerrasAddClick();
  EXPECT_EQ(Lines().last(), QStringLiteral("Terras 3, nieuw"));
  EXPECT_TRUE(FFrame.TerrasList().last().Object->FNew);
  FFrame.lbxTerassen->setCurrentRow(1);
  // Setting the row in code sends no click, so the handler that loads the terrace is called by
  // hand.
  FFrame.lbxTerassenClick();
  FFrame.cmdTerrasDeleteClick();
  // Terrace 2 of 3 was removed; the old third becomes number 2 in its line as well as in its
  // object, and the selection moves to the line before.
  EXPECT_EQ(Lines(), (QStringList{QStringLiteral("Terras 1, nieuw"), QStringLiteral("Terras 2, nieuw")}));
  EXPECT_EQ(FFrame.TerrasList()[1].Object->Nummer, 2);
  EXPECT_EQ(FFrame.lbxTerassen->currentRow(), 0);
  // Nothing stored: nothing deleted.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from terras")), 0);

  FFrame.cmdTerrasDeleteClick();
  // The first removed: no line selected.
  EXPECT_EQ(FFrame.lbxTerassen->currentRow(), -1);
  FFrame.lbxTerassen->setCurrentRow(0);
  FFrame.lbxTerassenClick();
  // With the last terrace gone there is nothing to edit, so the detail frame is hidden and the
  // delete button goes off.
  FFrame.cmdTerrasDeleteClick();
  EXPECT_TRUE(FFrame.TerrasList().isEmpty());
  EXPECT_EQ(FFrame.lbxTerassen->currentRow(), -1);
  EXPECT_FALSE(FFrame.sfmTerras1->isVisibleTo(&FFrame));
  EXPECT_FALSE(FFrame.cmdTerrasDelete->isEnabled());
  FFrame.Finalize();
}

TEST_F(TerrasPaginaTest, HoursTickedOnATerraceStayWithItAcrossSwitches) {
  Start();
  FFrame.SetActivePage(pgTerras);
  FFrame.cmdTerrasAddClick();
  FFrame.cmdTerrasAddClick();
  FFrame.lbxTerassen->setCurrentRow(0);
  FFrame.lbxTerassenClick();
  FFrame.sfmTerrasOpeningsTijden[0]->SetChecked(true);
  FFrame.sfmTerrasOpeningsTijden[0]->SetVan1(EncodeTime(11, 0, 0, 0));
  FFrame.lbxTerassen->setCurrentRow(1);
  // Switching first puts the fields into the terrace being left and then loads the one selected.
  // The second, never ticked, must therefore show an empty day.
  FFrame.lbxTerassenClick();
  EXPECT_FALSE(FFrame.sfmTerrasOpeningsTijden[0]->Checked());
  FFrame.lbxTerassen->setCurrentRow(0);
  FFrame.lbxTerassenClick();
  EXPECT_TRUE(FFrame.sfmTerrasOpeningsTijden[0]->Checked());
  // The frames count days from 0 and the object from 1, so frame 0 belongs to Openingstijden[1].
  EXPECT_TRUE(FFrame.TerrasList()[0].Object->Openingstijden[1].Checked);
  EXPECT_FALSE(FFrame.TerrasList()[1].Object->Openingstijden[1].Checked);
  FFrame.Finalize();
}

TEST_F(TerrasPaginaTest, AStoredTerraceIsDeletedAtOnceWithItsDaysOrNotAtAll) {
  const int een = AddTerras(FBedrijf, 1, QStringLiteral("voor"), {1, 2});
  const int twee = AddTerras(FBedrijf, 2, QStringLiteral("achter"), {1});
  // Needed twice: the second connection has to find the terrace to lock it, and the rollback at
  // the end has to have rows to return to.
  ZavDatabase->CommitRetaining();
  Start();
  AddStored(een, QStringLiteral("voor"));
  AddStored(twee, QStringLiteral("achter"));
  FFrame.SetActivePage(pgTerras);
  FFrame.PageControlChange();

  // Another workstation holds the terrace: its delete, the second, fails.
  auto other = FDb->Connect(QStringLiteral("tweedeWerkplek"));
  other->ExecuteSQLStatement(QStringLiteral("update terras set ligging = 'x' where terrasid = %1").arg(een));
  FFrame.lbxTerassen->setCurrentRow(0);
  FFrame.lbxTerassenClick();
  EXPECT_THROW(FFrame.cmdTerrasDeleteClick(), Exception);
  other->Rollback();
  other->DisConnect();
  // The days are deleted before the terrace, so both rows being here shows that the first
  // statement was undone too.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from terrasoptijden where terrasnr = %1").arg(een)), 2);
  EXPECT_EQ(FFrame.TerrasList().size(), 2);
  // The object in memory keeps its ids as well, so the same terrace can be deleted again once the
  // lock is gone.
  EXPECT_EQ(FFrame.TerrasList()[0].Object->Openingstijden[1].ID, 1001);

  FFrame.cmdTerrasDeleteClick();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from terras where terrasid = %1").arg(een)), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from terrasoptijden where terrasnr = %1").arg(een)), 0);
  EXPECT_EQ(Lines(), QStringList{QStringLiteral("Terras 1, achter")});
  // Pending in the dialog's transaction: its cancel brings the rows back.
  ZavDatabase->RollbackRetaining();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from terrasoptijden where terrasnr = %1").arg(een)), 2);
  FFrame.Finalize();
}

TEST_F(TerrasPaginaTest, DeletingATerraceNeedsFullRightOnThePage) {
  // Right 2 lets the user edit the page and add a terrace, but the delete button stays off even
  // with a line to delete.
  SetRecht(8, 2);
  Start();
  FFrame.SetActivePage(pgTerras);
  FFrame.cmdTerrasAddClick();
  EXPECT_FALSE(FFrame.cmdTerrasDelete->isEnabled());
  FFrame.Finalize();
}

TEST_F(BedrijfInvoerTest, RoomsAreAddedAndHiddenWhenDeleted) {
  Start();
  FFrame.cmdLokaliteitToevoegenClick();
  FFrame.cmdLokaliteitToevoegenClick();
  EXPECT_EQ(FFrame.lbxLokaliteiten->count(), 2);
  EXPECT_EQ(FFrame.lbxLokaliteiten->currentRow(), 1);
  FFrame.lbxLokaliteiten->setCurrentRow(0);
  FFrame.cmdLokaliteitVerwijderenClick();
  EXPECT_EQ(FFrame.lbxLokaliteiten->count(), 1);
  // The deleted room leaves the list box but is still counted in the inner frame, so a line's row
  // no longer equals the room's place there.
  EXPECT_EQ(FFrame.sfmLokaliteit1->LokaliteitCount(), 2);
  // Unlike terraces, rooms are not renumbered: the one left is still 2.
  EXPECT_TRUE(FFrame.lbxLokaliteiten->item(0)->text().startsWith(QStringLiteral("2 ")));
  FFrame.Finalize();
}

TEST_F(BedrijfInvoerTest, ServingHoursShowForTheLicensedTradeOnly) {
  Start();
  // The user has full right on all pages, so only the form of business can show or hide this tab;
  // 3 is the licensed trade.
  FFrame.cbxOndernemingsvorm->setCurrentIndex(FFrame.cbxOndernemingsvorm->findData(3));
  EXPECT_TRUE(FFrame.PageControl->isTabVisible(pgSchenktijden));
  FFrame.cbxOndernemingsvorm->setCurrentIndex(FFrame.cbxOndernemingsvorm->findData(1));
  EXPECT_FALSE(FFrame.PageControl->isTabVisible(pgSchenktijden));
  FFrame.cbxOndernemingsvorm->setCurrentIndex(FFrame.cbxOndernemingsvorm->findData(3));
  FFrame.rbVasteSchenktijden->setChecked(true);
  // setChecked sends no clicked signal, so the update is called by hand; the click() further on
  // does send it and needs no such call.
  FFrame.UpdateUISchenktijden();
  EXPECT_TRUE(FFrame.gbxVasteSchenktijden->isEnabled());
  EXPECT_FALSE(FFrame.gbxRondActiviteiten->isEnabled());
  FFrame.rbSchenktijdenRondActiviteiten->click();
  EXPECT_FALSE(FFrame.gbxVasteSchenktijden->isEnabled());
  EXPECT_TRUE(FFrame.gbxRondActiviteiten->isEnabled());
  FFrame.Finalize();
}

TEST_F(BedrijfInvoerTest, ThePersonsPageHostsTheSubjectsPersonsFrame) {
  const int jan = AddPersoon(QStringLiteral("Dijk"), QStringLiteral("Jan"), QStringLiteral("van"));
  AddRol(jan, FSubject, 4);
  // Piet has the same role on the subject as Jan but belongs to the legal person, so the two lists
  // below must each show just one of them.
  const int bv = LegalPerson(QStringLiteral("Hoekje BV"), 0);
  const int piet = AddPersoon(QStringLiteral("Pietersen"), QStringLiteral("Piet"));
  Exec(QStringLiteral("update persoon set rechtspersoonnr = %1 where persoonid = %2").arg(bv).arg(piet));
  AddRol(piet, FSubject, 4);
  ZavDatabase->CommitRetaining();

  // The maker is set only while the frame is constructed. It is shared by all tests, so leaving it
  // set would give later frames the real persons frame, and the cast in Personen() would no longer
  // hold.
  PersonenFrameMaker() = NewPersonenFrame;
  TsfmBedrijfInvoer frame;
  PersonenFrameMaker() = nullptr;
  frame.SetSubjectID(FSubject);
  frame.SetBedrijfID(FBedrijf);
  frame.SetHuidigGebied(1);
  frame.SetNewBedrijf(false);
  frame.Initialize();
  auto* personen = frame.Personen()->Widget()->findChild<TsfmPersoon*>();
  // An assert, as the lines below go through this pointer.
  ASSERT_NE(personen, nullptr);
  frame.SetActivePage(pgWerknemers);
  frame.PageControlChange();
  // Piet and the legal person itself stay out of the company's own list.
  ASSERT_EQ(personen->lbPersonen->count(), 1);
  EXPECT_EQ(personen->lbPersonen->item(0)->text(), QStringLiteral("van Dijk, Jan"));
  // A legal person's own persons.
  frame.Personen()->SetRechtsPersoonNR(bv);
  // Changing the legal person needs this call before the list shows that one's persons.
  frame.Personen()->UpdateUI();
  ASSERT_EQ(personen->lbPersonen->count(), 1);
  EXPECT_EQ(personen->lbPersonen->item(0)->text(), QStringLiteral("Pietersen, Piet"));
  // View-only: nothing to add, change or remove.
  frame.Personen()->SetInkijk(true);
  frame.Personen()->UpdateUI();
  EXPECT_FALSE(personen->cmdNieuw->isEnabled());
  EXPECT_FALSE(personen->cmdWijzig->isEnabled());
  frame.Finalize();
}
