// The extra-information, process and letter-template pages of the settings
// screen.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "SettingsFixture.h"
#include "TestSupport.h"
#include "fmBeschrijvingDocumentLijst.h"
#include "fmExtraInfo.h"
#include "fmManageProces.h"
#include "uCouplingServices.h"
#include "uExceptions.h"
#include "uOpener.h"
#include "uZavDatabase.h"

namespace {

// Drives three pages of the settings screen against a test database and compares what the widgets
// show with what the tables hold. A fixture per page seeds rows and, for the letters, a folder of
// files; the page reads them when it is shown, so data a test needs at first showing must be in
// place before that. Tests then press buttons or call handlers directly, answer dialogs in advance
// through FNotes, and look at the rows afterwards. Much of it turns on transactions: seed rows
// that must outlive a rejected screen are committed first, and later work counts as stored when it
// can be read as committed.
QStringList Lines(const QListWidget* list) {
  QStringList lines;
  for (int i = 0; i < list->count(); ++i) lines.append(list->item(i)->text());
  return lines;
}

// Shows the page from SetUp itself, so F is usable from the first line of a test. A test that
// wants other rows has to change them and refresh the page.
class ExtraInfoTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // The sequence numbers 5, 6 and 7 run across both areas. Area 1 ends at 6, so a new chapter
    // there getting 8 instead of 7 shows that the highest number of the whole table counts.
    Exec(QStringLiteral("insert into infochapter (infochapterid, gebiednr, chapter, volgnummer) values (901, 1, 'Muziek', 5)"));
    Exec(QStringLiteral("insert into infochapter (infochapterid, gebiednr, chapter, volgnummer) values (902, 1, 'Spelen', 6)"));
    Exec(QStringLiteral("insert into infochapter (infochapterid, gebiednr, chapter, volgnummer) values (903, 2, 'Noord', 7)"));
    // Both items hang under chapter 901 and leave 902 empty. They differ in withtext: 0 lists as
    // the bare name, 1 adds "(met vrije tekst)".
    Exec(QStringLiteral("insert into info (infoid, infochapternr, name, withtext, category, volgnummer) values "
                        "(911, 901, 'Live', 0, 'cat', 1)"));
    Exec(QStringLiteral("insert into info (infoid, infochapternr, name, withtext, category, volgnummer) values "
                        "(912, 901, 'Dj', 1, '', 2)"));
    // One value per item, so that deleting an item can be told apart from deleting the whole
    // chapter by counting what is left here.
    Exec(QStringLiteral("insert into subjectinfo (subjectnr, infonr, infotext) values (7, 911, 'ja')"));
    Exec(QStringLiteral("insert into subjectinfo (subjectnr, infonr, infotext) values (7, 912, 'vrijdag')"));
    Show();
    Select(-121);
    F = FScreen->sfmExtraInfo1;
  }
  TsfmExtraInfo* F = nullptr;
};

}  // namespace

TEST_F(ExtraInfoTest, ShowsTheAreasChaptersWithTheFirstItemAndButtonsForTheEnds) {
  EXPECT_EQ(FScreen->pgcMain->currentIndex(), TfrmInstellingen::tabExtraInfo);
  EXPECT_EQ(Lines(F->lbxChapters), (QStringList{"Muziek", "Spelen"}));
  EXPECT_EQ(Lines(F->lbxNames), (QStringList{"Live", "Dj (met vrije tekst)"}));
  EXPECT_EQ(F->txtName->text(), QStringLiteral("Live"));
  EXPECT_EQ(F->txtCategory->text(), QStringLiteral("cat"));
  // The first row is current on opening: there is nothing above it, so Up is off, while Down has
  // "Spelen" to swap with.
  EXPECT_FALSE(F->cmdChapterUp->isEnabled());
  EXPECT_TRUE(F->cmdChapterDown->isEnabled());
  EXPECT_FALSE(F->cmdNamesUp->isEnabled());
  SaveScreenshotOf(FScreen.get(), QStringLiteral("settings-extra-info.png"));

  // Area 2 has one chapter and no items, the empty case: the name list must be cleared of area 1's
  // items, and with nothing to delete the button goes off.
  FScreen->rgGebiedenClick(2);
  Select(-121);
  EXPECT_EQ(Lines(F->lbxChapters), QStringList{"Noord"});
  EXPECT_TRUE(Lines(F->lbxNames).isEmpty());
  EXPECT_FALSE(F->cmdDeleteName->isEnabled());
}

TEST_F(ExtraInfoTest, ChaptersAreAddedWithBlanksRenamedAsTypedAndDeletedWithTheirValues) {
  // Underscores in a new chapter's name are turned into blanks before it is stored. The rename
  // further down does not do this, and the two must stay different.
  FNotes->AnswerText(QStringLiteral("Eten_en_drinken"));
  F->cmdToevoegen->click();
  EXPECT_EQ(FNotes->Prompts.last().Caption, QStringLiteral("Nieuw informatiehoofdstuk"));
  EXPECT_EQ(FNotes->Prompts.last().Prompt, QStringLiteral("Hoofdstuk"));
  EXPECT_EQ(Lines(F->lbxChapters), (QStringList{"Muziek", "Spelen", "Eten en drinken"}));
  // Sequence numbers run on over the whole table.
  EXPECT_EQ(Int(QStringLiteral("select volgnummer from infochapter where chapter = 'Eten en drinken'")), 8);

  F->lbxChapters->setCurrentRow(0);
  // The apostrophe checks that the name reaches the SQL text properly quoted, the accented letter
  // that it keeps its encoding, and the underscore that a rename stores what was typed.
  FNotes->AnswerText(QStringLiteral("Café 't_Hoekje"));
  F->cmdAanpassen->click();
  EXPECT_EQ(FNotes->Prompts.last().Value, QStringLiteral("Muziek"));
  EXPECT_EQ(Text(QStringLiteral("select chapter from infochapter where infochapterid = 901")), QStringLiteral("Café 't_Hoekje"));
  EXPECT_EQ(F->lbxChapters->item(0)->text(), QStringLiteral("Café 't_Hoekje"));

  // The answer is queued before the click because the click itself asks the question. Deleting
  // chapter 901 has to take items 911 and 912 along, and through them both rows of subjectinfo.
  FNotes->Answer(mrYes);
  F->cmdVerwijderen->click();
  EXPECT_EQ(FNotes->Messages.last().Text, QStringLiteral("Weet u zeker dat u het hoofdsuk 'Café 't_Hoekje' wilt verwijderen?"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from infochapter where infochapterid = 901")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from info where infochapternr = 901")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from subjectinfo")), 0);
  EXPECT_EQ(Lines(F->lbxChapters), (QStringList{"Spelen", "Eten en drinken"}));
}

TEST_F(ExtraInfoTest, ItemsAreAddedEditedMovedAndDeleted) {
  // A new item goes to the end of the list and becomes the current one, which is why Down is off
  // and Up is on right after adding.
  F->cmdAddName->click();
  EXPECT_EQ(Lines(F->lbxNames), (QStringList{"Live", "Dj (met vrije tekst)", "Nieuwe naam"}));
  EXPECT_EQ(F->lbxNames->currentRow(), 2);
  EXPECT_FALSE(F->cmdNamesDown->isEnabled());
  EXPECT_TRUE(F->cmdNamesUp->isEnabled());

  // The list row follows the edit field while typing, before the field is left; the suffix for
  // free text is put behind the name by the check box and is not part of the stored name.
  F->txtName->setText(QStringLiteral("Zang d'Hondt"));
  EXPECT_EQ(F->lbxNames->item(2)->text(), QStringLiteral("Zang d'Hondt"));
  F->chkWithText->click();
  EXPECT_EQ(F->lbxNames->item(2)->text(), QStringLiteral("Zang d'Hondt (met vrije tekst)"));
  // Setting the text from code moves no focus, so the exit handlers are called by hand before the
  // table is read.
  F->txtNameExit();
  // Forty characters go in and thirty are expected back: the category is cut to 30 on writing
  // instead of failing on its length.
  F->txtCategory->setText(QString(40, QLatin1Char('c')));
  F->txtCategoryExit();
  // The new item's key is made by the page, so the test takes it from the list item, where it is
  // kept as user data.
  const int id = F->lbxNames->currentItem()->data(Qt::UserRole).toInt();
  EXPECT_EQ(Text(QStringLiteral("select name from info where infoid = %1").arg(id)), QStringLiteral("Zang d'Hondt"));
  EXPECT_EQ(Int(QStringLiteral("select withtext from info where infoid = %1").arg(id)), 1);
  EXPECT_EQ(Text(QStringLiteral("select category from info where infoid = %1").arg(id)).size(), 30);

  // Moving up swaps the item with "Dj", from row 2 to row 1, and the selection moves with it, so a
  // second click would move the same item again.
  F->cmdNamesUp->click();
  EXPECT_EQ(Lines(F->lbxNames), (QStringList{"Live", "Zang d'Hondt (met vrije tekst)", "Dj (met vrije tekst)"}));
  EXPECT_EQ(F->lbxNames->currentRow(), 1);

  // "Live" is item 911. Its value in subjectinfo goes with it, while the value of 912 in the same
  // chapter must survive.
  F->lbxNames->setCurrentRow(0);
  FNotes->Answer(mrYes);
  F->cmdDeleteName->click();
  EXPECT_EQ(FNotes->Messages.last().Text, QStringLiteral("Weet u zeker dat u het onderdeel 'Live' wilt verwijderen?"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from subjectinfo where infonr = 911")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from subjectinfo where infonr = 912")), 1);
  EXPECT_EQ(F->lbxNames->count(), 2);

  // An item removed behind the page's back.
  Exec(QStringLiteral("delete from info where infoid = 912"));
  // With "Live" gone, row 1 is "Dj", item 912, whose record has just been deleted. Choosing it
  // must raise an error instead of showing the fields of another item.
  F->lbxNames->setCurrentRow(1);
  EXPECT_THROW(F->lbxNamesClick(), Exception);
  // EXPECT_THROW checks the type alone, so the call is repeated to read the message. That the call
  // throws at all is already covered by the line before.
  try {
    F->lbxNamesClick();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("InternalError : UpdateNameEdit has recordcount = 0"));
  }
}

TEST_F(ExtraInfoTest, RepeatedSequenceNumbersRenumberEveryChapterFromZero) {
  // Makes all three chapters share number 5, area 2's included. Swapping equal numbers would move
  // nothing, so the refresh has to hand out new ones, here 0, 1 and 2 over both areas.
  Exec(QStringLiteral("update infochapter set volgnummer = 5"));
  F->UpdateUI();
  EXPECT_EQ(Text(QStringLiteral("select list(volgnummer, ',') from (select volgnummer from infochapter order by volgnummer)")),
            QStringLiteral("0,1,2"));
  F->lbxChapters->setCurrentRow(0);
  // With equal numbers beforehand, either chapter may have come first, so the test remembers the
  // text it finds instead of expecting a fixed name.
  const QString first = F->lbxChapters->item(0)->text();
  F->cmdChapterDown->click();
  EXPECT_EQ(F->lbxChapters->item(1)->text(), first);
  EXPECT_EQ(F->lbxChapters->currentRow(), 1);
  EXPECT_FALSE(F->cmdChapterDown->isEnabled());
}

namespace {

// Leaves showing the page to the test, since several tests add processes, settings or case types
// that must exist when the page first loads. F is null until ShowPage has run.
class ProcessTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    for (const auto& [id, description] : QList<QPair<int, QString>>{{501, "Aanvraag"}, {502, "Intake"}, {503, "Behandelen"}})
      Exec(QStringLiteral("insert into step (stepid, description) values (%1, '%2')").arg(id).arg(description));
    // id, product type, start step (-1 NULL), end step, code, message, group
    const struct {
      // Edge 601 has a blank message, so its caption is built from its end step 501 and its
      // product: "Aanvraag  (Exploitatie)", with two blanks. Edge 606 also has a NULL start step,
      // yet is not among the rows the page is expected to list.
      int id, pt, start, end;
      const char *code, *message;
      int groep;
    } edges[] = {
        {601, 3, -1, 501, "ex_start", "  ", 1},
        {602, 3, 501, 503, "ex_1", "", 1},
        {603, 4, 0, 502, "vt_start", "Terras (Intake)", 2},
        {604, 4, 502, 503, "vt_1", "", 2},
        {605, 4, 502, 501, "vt_2", "", 2},
        {606, 4, -1, 502, "edge_dh14_0", "Nooit", 2},
        {607, 1, -1, 503, "hh_start", "Handhaving (Standaard)", 3},
        {608, 1, 0, 503, "hh2_start", "Handhaving (Ruzod)", 3},
    };
    // The start step carries the state of a process type: NULL is a start edge in use and gives a
    // ticked row, 0 is one switched off. A negative number in the table above stands for NULL, so
    // 0 can be written as itself.
    for (const auto& e : edges)
      Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, endstepnr, code, dlmessage, groep) values "
                          "(%1, %2, %3, %4, '%5', '%6', %7)")
               .arg(e.id)
               .arg(e.pt)
               .arg(e.start < 0 ? QStringLiteral("NULL") : QString::number(e.start))
               .arg(e.end)
               .arg(QLatin1String(e.code))
               .arg(QLatin1String(e.message))
               .arg(e.groep));
    // Two case types for one code: neither is taken.
    for (int id : {1, 2})
      Exec(QStringLiteral("insert into zaaktype (zaaktypeid, zaaktype, beschrijving, edgecode) values (%1, 'hh', 'Oud', "
                          "'hh_start')")
               .arg(id + 700));
    Exec(QStringLiteral("insert into zaaktype (zaaktypeid, zaaktype, beschrijving, edgecode) values (710, 'VT', "
                        "'Terrassen', 'vt_start')"));
    // Commits the seed rows so that a test that rejects the screen's changes rolls back to this
    // point and not to an empty table.
    ZavDatabase->CommitRetaining();
  }
  void ShowPage() {
    Show();
    Select(-122);
    F = FScreen->sfmManageProces1;
  }
  // Looks in the first column for the whole caption, including the double blank of "Aanvraag
  // (Exploitatie)", and returns null when no row has it.
  QTreeWidgetItem* Row(const QString& caption) {
    const auto items = F->lstvProcesses->findItems(caption, Qt::MatchExactly);
    return items.isEmpty() ? nullptr : items.first();
  }
  // Puts the tick behind each caption, so one comparison checks which rows are listed, their order
  // and their state.
  QStringList Captions() {
    QStringList captions;
    for (int i = 0; i < F->lstvProcesses->topLevelItemCount(); ++i)
      captions.append(F->lstvProcesses->topLevelItem(i)->text(0) +
                      (F->lstvProcesses->topLevelItem(i)->checkState(0) == Qt::Checked ? " [x]" : " [ ]"));
    return captions;
  }
  int States(int edge) { return Count(QStringLiteral("select count(*) from state where edgenr = %1").arg(edge)); }
  TsfmManageProces* F = nullptr;
};

}  // namespace

TEST_F(ProcessTest, ListsStartEdgesByProductTypeAndMakesMissingCaseTypes) {
  ShowPage();
  // The order follows the product type: 1 for both Handhaving rows, then 3 for Aanvraag, then 4
  // for Terras.
  EXPECT_EQ(Captions(), (QStringList{"Handhaving (Standaard) [x]", "Handhaving (Ruzod) [ ]",
                                     "Aanvraag  (Exploitatie) [x]", "Terras (Intake) [ ]"}));
  // Two rows matched "hh_start": a third one for it, with its follow-up edge.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaaktype where edgecode = 'hh_start'")), 3);
  // One way out of the first step: that edge; two ways: the start edge itself.
  EXPECT_EQ(Text(QStringLiteral("select second_edge from zaaktype where edgecode = 'ex_start'")), QStringLiteral("ex_1"));
  // Terras has exactly one matching case type, so its code and description are taken over into
  // columns 1 and 2.
  EXPECT_EQ(Row(QStringLiteral("Terras (Intake)"))->text(1), QStringLiteral("VT"));
  EXPECT_EQ(Row(QStringLiteral("Terras (Intake)"))->text(2), QStringLiteral("Terrassen"));
  EXPECT_EQ(F->txtZaakType->text(), QString());
  EXPECT_TRUE(F->chkProcesGebruikt->isChecked());
  SaveScreenshotOf(FScreen.get(), QStringLiteral("settings-processes.png"));

  // Without its case type, vt_start gets a new one on the next load. Edge 603 ends in step 502,
  // which both 604 and 605 leave, so there is no single follow-up and the start edge is stored as
  // its own second edge.
  Exec(QStringLiteral("delete from zaaktype where edgecode = 'vt_start'"));
  F->Initialize();
  EXPECT_EQ(Text(QStringLiteral("select second_edge from zaaktype where edgecode = 'vt_start'")), QStringLiteral("vt_start"));

  // The standard sets.
  F->mnuSelecteerIntakeAdviesClick();
  EXPECT_EQ(Captions(), (QStringList{"Handhaving (Standaard) [ ]", "Handhaving (Ruzod) [ ]",
                                     "Aanvraag  (Exploitatie) [ ]", "Terras (Intake) [x]"}));
  // A standard set replaces the ticks instead of adding to them: Terras, ticked by the previous
  // choice, is off again.
  F->mnuSelecteerStandaardClick();
  EXPECT_EQ(Captions(), (QStringList{"Handhaving (Standaard) [ ]", "Handhaving (Ruzod) [x]",
                                     "Aanvraag  (Exploitatie) [ ]", "Terras (Intake) [ ]"}));
}

TEST_F(ProcessTest, SwitchingOnGivesIdleProcessesAStartStateOnceAndOffDeletesTheStates) {
  const int a = AddSubject(QStringLiteral("A")), b = AddSubject(QStringLiteral("B")), c = AddSubject(QStringLiteral("C"));
  const int pa = AddProces(a, 4), pb = AddProces(b, 4), pc = AddProces(c, 4);
  Q_UNUSED(pa);
  Q_UNUSED(pb);
  // Puts C's process on edge 604, which belongs to the same product type and group as start edge
  // 603. It therefore counts as running, and switching 603 on must not give it a second state.
  Exec(QStringLiteral("insert into state (stateid, edgenr, procesnr, entity) values (gen_id(gen_stateid, 1), 604, %1, %2)")
           .arg(pc)
           .arg(c));
  const int d = AddSubject(QStringLiteral("D"));
  const int pd = AddProces(d, 3);
  // D's process stands on start edge 601 of another product type. Its single state shows later
  // whether switching that type off was really carried out or properly dropped.
  Exec(QStringLiteral("insert into state (stateid, edgenr, procesnr, entity) values (gen_id(gen_stateid, 1), 601, %1, %2)")
           .arg(pd)
           .arg(d));
  ZavDatabase->CommitRetaining();
  ShowPage();
  Row(QStringLiteral("Terras (Intake)"))->setCheckState(0, Qt::Checked);
  // Off and on again: nothing to do.
  F->lstvProcesses->setCurrentItem(Row(QStringLiteral("Handhaving (Standaard)")));
  // Two clicks bring the used mark of edge 607 back to where it was, so the save must treat that
  // type as unchanged.
  F->chkProcesGebruikt->click();
  F->chkProcesGebruikt->click();
  FScreen->SaveAll();
  // A and B were idle and get one start state each; C was running on 604 and gets none, which the
  // next count confirms by leaving its process out.
  EXPECT_EQ(States(603), 2);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from state where edgenr = 603 and edgecondition = 'ok' and lastresult = "
                                 "'ok' and procesnr <> %1")
                      .arg(pc)),
            2);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from edge where edgeid = 603 and startstepnr is null")), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from edge where edgeid = 607 and startstepnr is null")), 1);
  // Saving again without a change must not add start states: the two written before are still the
  // total.
  FScreen->SaveAll();
  EXPECT_EQ(States(603), 2);

  // Off, rejected with "Sl&uiten" No: a later save leaves the type alone.
  Row(QStringLiteral("Aanvraag  (Exploitatie)"))->setCheckState(0, Qt::Unchecked);
  EnterPages();
  FNotes->Answer(mrNo);
  FScreen->cmdCancel->click();
  Show();
  FScreen->cmdOK->click();
  // If the rejected switch-off were still remembered by the page, this second save would have
  // removed D's state and set the start step to 0.
  EXPECT_EQ(States(601), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from edge where edgeid = 601 and startstepnr is null")), 1);

  Select(-122);
  Row(QStringLiteral("Aanvraag  (Exploitatie)"))->setCheckState(0, Qt::Unchecked);
  // The same change, now accepted: the states on the start edge are deleted and its start step
  // becomes 0, the mark for switched off, instead of NULL.
  FScreen->SaveAll();
  EXPECT_EQ(States(601), 0);
  EXPECT_EQ(Int(QStringLiteral("select startstepnr from edge where edgeid = 601")), 0);
}

TEST_F(ProcessTest, WithTheCaseSystemOnItsCaseTypesAreFetchedShownAndTyped) {
  AddSetting(1100, -1, QStringLiteral("squit_koppeling_aan"), QStringLiteral("janee"), QStringLiteral("ja"));
  // The recorder is passed to nothing, so creating it is what puts it in place of the real
  // coupling. It has to exist before the page is shown, because the page fetches the case types
  // while loading.
  TCouplingRecorder coupling;
  coupling.ReferentieTabel = QStringLiteral(
      "<antwoord><referentieTabel><item><code>HH</code><omschrijving>Handhaving extern</omschrijving></item>"
      "<item><code>EX</code><omschrijving>Exploitatie extern</omschrijving></item></referentieTabel></antwoord>");
  // Lower-case "hh" against "HH" in the answer: the match ignores case, and the external
  // description replaces the local "Terrassen" in the list.
  Exec(QStringLiteral("update zaaktype set zaaktype = 'hh' where edgecode = 'vt_start'"));
  ShowPage();
  // The waiting window has to enclose the fetch: opened before it and closed after it, with a
  // single request in between.
  EXPECT_EQ(coupling.Calls, (QStringList{"SquitXO.ShowWaiting(Lijst externe zaaktypes ophalen uit Squit XO...)",
                                         "SquitXO.GetReferentieTabel(1, ExternZaaktype)", "SquitXO.CloseWaiting()"}));
  EXPECT_EQ(F->SquitZaakTypenList(), (QStringList{"HH=Handhaving extern", "EX=Exploitatie extern"}));
  QTreeWidgetItem* terras = Row(QStringLiteral("Terras (Intake)"));
  EXPECT_EQ(terras->text(2), QStringLiteral("Handhaving extern"));
  // Image 1 marks a row whose case type occurs in the external list, image 0 one that does not.
  EXPECT_EQ(TsfmManageProces::RowImage(terras), 1);

  F->lstvProcesses->setCurrentItem(Row(QStringLiteral("Aanvraag  (Exploitatie)")));
  // Typing a known code turns the field yellow, fills in the description and marks the row,
  // without leaving the field.
  F->txtZaakType->setText(QStringLiteral("EX"));
  EXPECT_EQ(F->txtZaakType->palette().color(QPalette::Base), QColor(Qt::yellow));
  EXPECT_EQ(F->txtZaakTypeBeschrijving->text(), QStringLiteral("Exploitatie extern"));
  EXPECT_EQ(TsfmManageProces::RowImage(Row(QStringLiteral("Aanvraag  (Exploitatie)"))), 1);
  // An unknown code loses the yellow but is still accepted and stored. The description found for
  // "EX" stays, so the saved row pairs the new code with "Exploitatie extern".
  F->txtZaakType->setText(QStringLiteral("Café 't"));
  EXPECT_NE(F->txtZaakType->palette().color(QPalette::Base), QColor(Qt::yellow));
  FScreen->SaveAll();
  EXPECT_EQ(Text(QStringLiteral("select zaaktype from zaaktype where edgecode = 'ex_start'")), QStringLiteral("Café 't"));
  EXPECT_EQ(Text(QStringLiteral("select beschrijving from zaaktype where edgecode = 'ex_start'")),
            QStringLiteral("Exploitatie extern"));

  // A failed fetch: no external types, the window closed all the same.
  coupling.Calls.clear();
  coupling.FailWith = QStringLiteral("geen verbinding");
  // The calls were cleared first, so the closing call found at the end belongs to this failed
  // load. The old external list must not linger either: Terras goes back to image 0.
  F->Initialize();
  EXPECT_TRUE(F->SquitZaakTypenList().isEmpty());
  EXPECT_EQ(coupling.Calls.last(), QStringLiteral("SquitXO.CloseWaiting()"));
  EXPECT_EQ(TsfmManageProces::RowImage(Row(QStringLiteral("Terras (Intake)"))), 0);
}

TEST_F(ProcessTest, TheCaseSystemsCaseTypesAreReadUnderTheAnswerRules) {
  AddSetting(1100, -1, QStringLiteral("squit_koppeling_aan"), QStringLiteral("janee"), QStringLiteral("ja"));
  TCouplingRecorder coupling;
  // An entity once gave a case type its description.
  coupling.ReferentieTabel = QStringLiteral(
      "<!DOCTYPE antwoord [<!ENTITY n \"Handhaving extern\">]><antwoord><referentieTabel><item><code>HH</code>"
      "<omschrijving>&n;</omschrijving></item></referentieTabel></antwoord>");
  ShowPage();
  // The answer is refused as a whole because of its document type declaration: not even code HH,
  // which uses no entity, is taken over.
  EXPECT_TRUE(F->SquitZaakTypenList().isEmpty());
  EXPECT_EQ(coupling.Calls.last(), QStringLiteral("SquitXO.CloseWaiting()"));
}

namespace {

// Gives the page a temporary folder of templates, removed together with the fixture, and leaves
// the showing to the tests because the first showing already registers files.
class LetterTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    AddSetting(1200, -1, QStringLiteral("bronbestanden"), QStringLiteral("folder"), FDir.path() + QStringLiteral("/"));
    // The names cover the registration rules: upper case is lowered and any extension becomes
    // ".doc", so brief.rtf and brief.docx share one row, while names starting with "~$" or a dot
    // are passed over.
    for (const char* name : {"Vt_Weigering.DOCX", "12brief.rtf", "brief.rtf", "brief.docx", "Header.doc", "~$brief.doc",
                             ".verborgen.doc", "Bestaand.doc", "Status.docx"})
      Touch(QString::fromUtf8(name));
    // A folder among the templates is registered as well, as "extmap.doc".
    QDir(FDir.path()).mkdir(QStringLiteral("extmap"));
    // Three rows exist beforehand: one with a file, which must stay as it is; one without a file;
    // and one without a product type, which still has to be sorted.
    Exec(QStringLiteral("insert into documentbeschrijving (naam, beschrijving, onderwerp, produkttypenr, gebiednr) values "
                        "('bestaand.doc', 'oud', 'Oud', 3, 1)"));
    Exec(QStringLiteral("insert into documentbeschrijving (naam, beschrijving, onderwerp, produkttypenr, gebiednr) values "
                        "('weg.doc', 'weg', 'Weg', 3, 1)"));
    Exec(QStringLiteral("insert into documentbeschrijving (naam, beschrijving, onderwerp, gebiednr) values "
                        "('status.doc', 'Status', 'Status', 1)"));
    ZavDatabase->CommitRetaining();
  }
  // A void method because ASSERT_TRUE returns from the function it stands in.
  void Touch(const QString& name) {
    QFile file(FDir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  void ShowPage() {
    Show();
    Select(-127);
    F = FScreen->sfmBeschrijvingDocumentLijst1;
  }
  // Chooses by the product number stored with the entry, not by its place in the list; 0 and 1 are
  // both real products here.
  void ChooseProduct(int produktType) {
    F->cbxProduktType->setCurrentIndex(F->cbxProduktType->findData(produktType));
  }
  QStringList Names() {
    QStringList names;
    for (int i = 0; i < F->lstvDocumenten->topLevelItemCount(); ++i)
      names.append(F->lstvDocumenten->topLevelItem(i)->text(0));
    return names;
  }
  // Joins product type, description and subject, as in "3|oud|Oud". A missing type reads as -9,
  // which differs from the real values -1 and 0; without coalesce one NULL would make the whole
  // text NULL.
  QString Row(const QString& naam) {
    return Text(QStringLiteral("select coalesce(produkttypenr, -9) || '|' || beschrijving || '|' || coalesce(onderwerp, "
                               "'') from documentbeschrijving where naam = '%1' and gebiednr = 1")
                    .arg(naam));
  }
  void SelectDocument(const QString& naam) {
    const auto items = F->lstvDocumenten->findItems(naam, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << naam.toStdString();
    F->lstvDocumenten->setCurrentItem(items.first());
  }
  QTemporaryDir FDir;
  TsfmBeschrijvingDocumentLijst* F = nullptr;
};

}  // namespace

TEST_F(LetterTest, TheFirstShowingRegistersNewFilesAndSortsThemByName) {
  ShowPage();
  // The file name decides the product and subject of a new row. The header gets -1 and no subject,
  // which keeps it out of the letters without a product, type 0.
  EXPECT_EQ(Row(QStringLiteral("vt_weigering.doc")), QStringLiteral("4|nieuw|Terrasvergunning"));
  EXPECT_EQ(Row(QStringLiteral("12brief.doc")), QStringLiteral("1|nieuw|Drank- en Horecawet"));
  EXPECT_EQ(Row(QStringLiteral("brief.doc")), QStringLiteral("0|nieuw|Calvane"));
  EXPECT_EQ(Row(QStringLiteral("header.doc")), QStringLiteral("-1|nieuw|"));
  EXPECT_EQ(Row(QStringLiteral("extmap.doc")), QStringLiteral("0|nieuw|Informatie"));
  EXPECT_EQ(Row(QStringLiteral("bestaand.doc")), QStringLiteral("3|oud|Oud"));
  // The row had no product type, so it is sorted like a new file and gets a new subject, but its
  // description "Status" is kept.
  EXPECT_EQ(Row(QStringLiteral("status.doc")), QStringLiteral("0|Status|Calvane"));
  // "Containing" also finds 12brief.doc, so 2 means that brief.rtf and brief.docx together gave a
  // single row.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from documentbeschrijving where naam containing 'brief.doc'")), 2);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from documentbeschrijving where naam containing '~' or naam starting "
                                 "with '.'")),
            0);
  // Registered and sorted as the screen's own work: stored with its save.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from documentbeschrijving where produkttypenr is null")), 0);
  // The rows are visible to the screen's own connection, as Row showed above, but not yet as
  // committed data.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from documentbeschrijving where naam = 'brief.doc'")), 0);
  // The first product type is chosen.
  EXPECT_EQ(F->cbxProduktType->itemText(0), QStringLiteral("Brieven zonder product"));
  EXPECT_EQ(F->cbxProduktType->currentData().toInt(), 1);
  EXPECT_EQ(Names(), QStringList{"12brief.doc"});
  EXPECT_EQ(F->lblDocument->text(), QStringLiteral("12brief.doc"));
  // A product without letters: the fields are switched off so that nothing can be typed without a
  // letter to write it to.
  ChooseProduct(2);
  EXPECT_EQ(F->lblDocument->text(), QStringLiteral("- geen brief geselecteerd -"));
  EXPECT_FALSE(F->txtBeschrijving->isEnabled());
  ChooseProduct(0);
  EXPECT_EQ(Names(), (QStringList{"brief.doc", "extmap.doc", "status.doc"}));
  // Column 2 holds the subject: brief and status both have "Calvane" and come before extmap with
  // "Informatie".
  F->lstvDocumentenColumnClick(2);
  EXPECT_EQ(Names(), (QStringList{"brief.doc", "status.doc", "extmap.doc"}));
  ChooseProduct(4);
  SaveScreenshotOf(FScreen.get(), QStringLiteral("settings-letters.png"));
}

TEST_F(LetterTest, TheRegistrationCommitsNothingAndGoesWithTheScreensSaveOrClose) {
  // Takes a table name with its condition and counts committed rows, so pending work of the screen
  // reads as 0.
  auto stored = [this](const QString& where) {
    return CommittedInt(QStringLiteral("select count(*) from ") + where);
  };
  // Another window's work, pending before the screen opened.
  Exec(QStringLiteral("update gebied set beschrijving = 'Noord elders' where gebiedid = 2"));
  Show();
  // An edit written by an area switch, then the page's first showing.
  Select(1002);
  EnterPages();
  FScreen->txtWaarde->setText(QStringLiteral("niet bewaard"));
  // Going to the other area and back makes the screen write the edit without committing it, so the
  // page's registration comes on top of pending work.
  FScreen->rgGebiedenClick(2);
  FScreen->rgGebiedenClick(1);
  Select(-127);
  F = FScreen->sfmBeschrijvingDocumentLijst1;
  EXPECT_EQ(Row(QStringLiteral("brief.doc")), QStringLiteral("0|nieuw|Calvane"));
  EXPECT_EQ(stored(QStringLiteral("gebiedinst where waarde = 'niet bewaard'")), 0);
  EXPECT_EQ(stored(QStringLiteral("documentbeschrijving where naam = 'brief.doc'")), 0);
  // "Nee" undoes the edit and the registration, and only them.
  FNotes->Answer(mrNo);
  // The rollback must go back to the moment the screen opened and no further: the change to area 2
  // made before that stays, and stays uncommitted.
  FScreen->cmdCancel->click();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from gebiedinst where waarde = 'niet bewaard'")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from documentbeschrijving where naam = 'brief.doc'")), 0);
  EXPECT_EQ(Text(QStringLiteral("select beschrijving from gebied where gebiedid = 2")), QStringLiteral("Noord elders"));
  EXPECT_EQ(stored(QStringLiteral("gebied where beschrijving = 'Noord elders'")), 0);

  // The next showing registers again; the save stores the rows.
  ShowPage();
  EXPECT_EQ(Row(QStringLiteral("brief.doc")), QStringLiteral("0|nieuw|Calvane"));
  // OK is what commits: the same row that could not be read as committed earlier is now stored,
  // product type included.
  FScreen->cmdOK->click();
  EXPECT_EQ(stored(QStringLiteral("documentbeschrijving where naam = 'brief.doc' and produkttypenr = 0")), 1);
}

TEST_F(LetterTest, TemplatesOpenUnderAnyCaseOrExtensionAndEditsAreWritten) {
  // Records the paths that would be opened, so no program is started and the exact file chosen can
  // be compared.
  TOpenerRecorder opener;
  ShowPage();
  ChooseProduct(4);
  SelectDocument(QStringLiteral("vt_weigering.doc"));
  F->mnuOpenDocumentClick();
  ChooseProduct(0);
  SelectDocument(QStringLiteral("brief.doc"));
  F->mnuOpenDocumentClick();
  SelectDocument(QStringLiteral("status.doc"));
  F->mnuOpenDocumentClick();
  // The registered name is not the name on disk: "vt_weigering.doc" leads to Vt_Weigering.DOCX and
  // "status.doc" to Status.docx. Where brief exists in two formats, the .rtf wins over the .docx.
  EXPECT_EQ(opener.Opened, (QStringList{FDir.filePath("Vt_Weigering.DOCX"), FDir.filePath("brief.rtf"),
                                        FDir.filePath("Status.docx")}));
  ChooseProduct(3);
  SelectDocument(QStringLiteral("weg.doc"));
  // This row has no file. The error names "weg.rtf", not the registered "weg.doc", and gives the
  // full path searched; a call that returns normally is counted as a failure.
  try {
    F->mnuOpenDocumentClick();
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Het word-bestand is 'weg.rtf' niet gevonden!\rHet pad is '%1'")
                               .arg(FDir.filePath("weg.rtf")));
  }
  SelectDocument(QStringLiteral("bestaand.doc"));
  // Both texts hold an apostrophe, which would break the update statement if it were not doubled.
  // The list row must show the new description without a reload.
  F->txtBeschrijving->setText(QStringLiteral("brief d'Hondt"));
  F->txtBeschrijvingExit();
  F->txtOnderwerp->setText(QStringLiteral("Café 't Hoekje"));
  F->txtOnderwerpExit();
  EXPECT_EQ(Row(QStringLiteral("bestaand.doc")), QStringLiteral("3|brief d'Hondt|Café 't Hoekje"));
  EXPECT_EQ(F->lstvDocumenten->currentItem()->text(1), QStringLiteral("brief d'Hondt"));
}

TEST_F(LetterTest, ADeletedTemplatesFileGoesOnlyAfterTheScreensCommit) {
  ShowPage();
  ChooseProduct(3);
  SelectDocument(QStringLiteral("bestaand.doc"));
  FNotes->Answer(mrYes);
  // Deleting removes the row at once but puts off the file, because a rollback can bring back a
  // row and cannot bring back a file.
  F->mnuDeleteDocumentClick();
  EXPECT_EQ(FNotes->Messages.last().Text,
            QStringLiteral("Wilt u deze verwijzing 'bestaand.doc' verwijderen?\r\nHet onderliggende document wordt ook "
                           "permanent verwijderd."));
  EXPECT_EQ(Names(), QStringList{"weg.doc"});
  EXPECT_EQ(Count(QStringLiteral("select count(*) from documentbeschrijving where naam = 'bestaand.doc'")), 0);
  EXPECT_TRUE(QFile::exists(FDir.filePath("Bestaand.doc")));
  // An area switch saves without committing: the file stays; No brings the row back.
  EnterPages();
  FScreen->rgGebiedenClick(2);
  EXPECT_TRUE(QFile::exists(FDir.filePath("Bestaand.doc")));
  FNotes->Answer(mrNo);
  FScreen->cmdCancel->click();
  // After No the row is back, and its file was never touched, so the two still belong together.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from documentbeschrijving where naam = 'bestaand.doc'")), 1);
  Show();
  FScreen->rgGebiedenClick(1);
  // The rejected deletion must also be forgotten by the page. If it stayed pending, this commit
  // would remove the file of a row that still exists.
  FScreen->cmdOK->click();
  EXPECT_TRUE(QFile::exists(FDir.filePath("Bestaand.doc")));

  Select(-127);
  ChooseProduct(3);
  SelectDocument(QStringLiteral("weg.doc"));
  FNotes->Answer(mrYes);
  F->mnuDeleteDocumentClick();
  // With no file behind the row, the question ends in another sentence; the row can be deleted all
  // the same.
  EXPECT_TRUE(FNotes->Messages.last().Text.endsWith(QStringLiteral("Er is geen onderliggend document.")));
  SelectDocument(QStringLiteral("bestaand.doc"));
  FNotes->Answer(mrYes);
  F->mnuDeleteDocumentClick();
  // The commit carries out what was put off: both rows are gone from the committed data, and the
  // file is deleted with them.
  FScreen->cmdOK->click();
  EXPECT_FALSE(QFile::exists(FDir.filePath("Bestaand.doc")));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from documentbeschrijving where naam in ('weg.doc', 'bestaand.doc')")),
            0);
}

// Uses the base fixture directly, since an ordinary setting needs no extra rows. A setting's own
// number opens its editor, where the negative numbers above open a whole page.
TEST_F(SettingsTest, TheSettingPageShowsItsEditor) {
  Show();
  Select(1001);
  SaveScreenshotOf(FScreen.get(), QStringLiteral("settings-setting.png"));
  EXPECT_EQ(FScreen->pgcMain->currentIndex(), TfrmInstellingen::tabInstelling);
}
