// Saving, the buttons, area switching and the re-inspection signal.
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include "Elders.h"
#include "SettingsFixture.h"
#include "uZavDatabase.h"

namespace {
// Drives the settings screen the way a user does: select a node, change its editor, press a button
// or save, then read the result back from the database. GebiedWaarde, Standaard and Count see the
// pending work of the open transaction, while CommittedInt sees what has been committed, so using
// both tells a save from a commit. FNotes collects the messages the screen shows, and an answer
// has to be given to it before the action that raises the question. The two lists hold the
// deadline edges that follow settings 1080 and 1081.
const QStringList kZienswijzen = {"dh1_11c-12c1", "dh1_11b-12b1", "dh1_11a-12a1", "dh3_11a-12a1",
                                  "dh3_11c-12c1", "dh13_11b-12b1", "dh10i_11a-12a1"};
const QStringList kAanvulling = {"dh1_5b-5c", "dh1_10a1-5b1", "dh3_1a-1b"};
}  // namespace

TEST_F(SettingsTest, SavingWritesAreaOneToBothTablesAndOtherAreasToTheirOwnRow) {
  Show();
  Select(1061);
  // The accent and the apostrophe check that the text survives both encoding and SQL quoting on
  // its way to the two tables.
  FScreen->txtWaarde->setText(QStringLiteral("Café 't Hoekje"));
  FScreen->SaveAll();
  EXPECT_EQ(GebiedWaarde(1061, 1), QStringLiteral("Café 't Hoekje"));
  EXPECT_EQ(Standaard(1061), QStringLiteral("Café 't Hoekje"));
  EXPECT_EQ(GebiedWaarde(1061, 2), QStringLiteral("noord"));

  // The switch keeps node 1061 selected but loads area 2's value into the editor. A save from here
  // may touch area 2's row alone: the default and area 1's row must still hold the earlier text.
  FScreen->rgGebiedenClick(2);
  ASSERT_EQ(FScreen->SelectedNode()->ID, 1061);
  EXPECT_EQ(FScreen->txtWaarde->text(), QStringLiteral("noord"));
  FScreen->txtWaarde->setText(QStringLiteral("noord 2"));
  FScreen->SaveAll();
  EXPECT_EQ(GebiedWaarde(1061, 2), QStringLiteral("noord 2"));
  EXPECT_EQ(Standaard(1061), QStringLiteral("Café 't Hoekje"));
  EXPECT_EQ(GebiedWaarde(1061, 1), QStringLiteral("Café 't Hoekje"));
  // Nothing was committed.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from gebiedinst where waarde = 'noord 2'")), 0);
}

TEST_F(SettingsTest, DeadlineSettingsSetTheirEdgesInDaysOrWeeksAndOnlyForWholeNumbers) {
  Show();
  Select(1080);
  // Setting 1080 counts in weeks, so 4 becomes 4 * 7 = 28 days on its edges. Setting 1081 counts
  // in days, so 10 stays 10.
  FScreen->numWaarde->setValue(4);
  Select(1081);
  FScreen->txtWaarde->setText(QStringLiteral("10"));
  FScreen->SaveAll();
  for (const QString& code : kZienswijzen) EXPECT_EQ(Deadline(code), 28) << code.toStdString();
  for (const QString& code : kAanvulling) EXPECT_EQ(Deadline(code), 10) << code.toStdString();
  // This edge is in neither list and must keep its own value when the others change.
  EXPECT_EQ(Deadline(QStringLiteral("dh3_8b-8d")), 1);
  EXPECT_TRUE(FNotes->Messages.isEmpty()) << FNotes->Texts().join('|').toStdString();

  // Not a whole number: the setting is saved, the shared edges stay.
  FScreen->txtWaarde->setText(QStringLiteral("x"));
  FScreen->SaveAll();
  EXPECT_EQ(GebiedWaarde(1081, 1), QStringLiteral("x"));
  for (const QString& code : kAanvulling) EXPECT_EQ(Deadline(code), 10) << code.toStdString();
  EXPECT_TRUE(FNotes->Texts().contains(QStringLiteral(
      "De waarde 'x' van instelling aanvulling_aanvraag_termijn is geen geheel getal; de termijnen zijn niet aangepast.")))
      << FNotes->Texts().join('|').toStdString();
}

TEST_F(SettingsTest, SavingWarnsWhenBothCaseCouplingsAreOnAndSavesAllTheSame) {
  SetSetting(QStringLiteral("zakenmagazijn_koppeling"), QStringLiteral("ja"));
  SetSetting(QStringLiteral("zsdms_externe_service_aan"), QStringLiteral("ja"));
  Show();
  Select(1002);
  FScreen->txtWaarde->setText(QStringLiteral("nieuw"));
  FScreen->SaveAll();
  // Comparing the whole list proves that the warning comes once and that no other message joins
  // it. The warning does not stop the save, as the next check shows.
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("ZsDms-koppeling en zakenmagazijnkoppeling mogen niet beide aan staan.")});
  EXPECT_EQ(GebiedWaarde(1002, 1), QStringLiteral("nieuw"));
}

TEST_F(SettingsTest, OpslaanCommitsAndReportsAndOpslaanEnSluitenClosesWithOk) {
  Show();
  Select(1002);
  FScreen->txtWaarde->setText(QStringLiteral("bewaard"));
  FScreen->cmdOK->click();
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Instellingen opgeslagen")});
  // One committed row: the save changes the row of the current area and leaves the other area's
  // row alone.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from gebiedinst where waarde = 'bewaard'")), 2 - 1);
  EXPECT_TRUE(FScreen->isVisible());

  FScreen->txtWaarde->setText(QStringLiteral("weer"));
  // This button saves, commits and closes in one go, so no question needs an answer here.
  FScreen->cmdSluiten->click();
  EXPECT_FALSE(FScreen->isVisible());
  EXPECT_EQ(FScreen->result(), int(mrOk));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from gebiedinst where waarde = 'weer'")), 1);
}

// The role is taken away after the screen opened and the text was typed. A save that relied on a
// role read at opening would still go through, so the refusal proves that the role is read at the
// moment of saving.
TEST_F(SettingsTest, SavingReadsWhetherTheUserIsStillAnAdministrator) {
  Show();
  const TElders elders(*FDb);
  const QString type = QStringLiteral("update gebruiker set gebruikertype = %1 where gebruikerid = 1");
  const QString weigering = QStringLiteral("U bent niet bevoegd deze actie uit te voeren (geen beheerder).");
  Select(1002);
  // Entering the pages sets the unsaved-changes flag. Without it the cancel button further on
  // would close the screen without asking, and the Yes answer would never be used.
  EnterPages();
  FScreen->txtWaarde->setText(QStringLiteral("beheerder af"));
  elders(type.arg(0));

  FScreen->cmdOK->click();
  EXPECT_EQ(FNotes->Texts().value(0), weigering);
  EXPECT_EQ(GebiedWaarde(1002, 1), QStringLiteral("tekst"));
  FNotes->Answer(mrYes);
  // Yes leads to the same refused save. The screen has to stay open then, because closing would
  // lose the typed text; the press after the role is given back stores that same text without
  // retyping.
  FScreen->cmdCancel->click();
  EXPECT_EQ(FNotes->Texts().last(), weigering);
  EXPECT_EQ(GebiedWaarde(1002, 1), QStringLiteral("tekst"));
  EXPECT_TRUE(FScreen->isVisible());

  // Given back: the next press saves.
  elders(type.arg(1));
  FScreen->cmdOK->click();
  EXPECT_EQ(FNotes->Texts().last(), QStringLiteral("Instellingen opgeslagen"));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from gebiedinst where waarde = 'beheerder af'")), 1);
}

TEST_F(SettingsTest, SluitenAsksOnlyAfterEditingAndRollsBackOnNo) {
  Show();
  // Without the flag: rolled back, no question.
  Exec(QStringLiteral("update instelling set beschrijving = 'weg' where instellingid = 1000"));
  FScreen->cmdCancel->click();
  EXPECT_TRUE(FNotes->Messages.isEmpty());
  EXPECT_FALSE(FScreen->isVisible());
  EXPECT_EQ(FScreen->result(), int(mrCancel));
  // The update was pending in the screen's transaction, so its absence proves that closing rolled
  // back rather than just hid the window.
  EXPECT_NE(Text(QStringLiteral("select beschrijving from instelling where instellingid = 1000")), QStringLiteral("weg"));

  Show();
  Select(1002);
  EnterPages();
  // The flag is already set by entering the pages, before any text is changed. The three answers
  // below depend on it: Cancel keeps the screen open, No closes and rolls back, Yes saves, commits
  // and closes.
  ASSERT_TRUE(FScreen->UnsavedChanges());
  FScreen->txtWaarde->setText(QStringLiteral("misschien"));
  FNotes->Answer(mrCancel);
  FScreen->cmdCancel->click();
  EXPECT_TRUE(FScreen->isVisible());
  EXPECT_EQ(FNotes->Messages.last().Text, QStringLiteral("Wijzigingen opslaan?"));
  EXPECT_EQ(GebiedWaarde(1002, 1), QStringLiteral("tekst"));

  FNotes->Answer(mrNo);
  FScreen->cmdCancel->click();
  EXPECT_FALSE(FScreen->isVisible());
  EXPECT_EQ(GebiedWaarde(1002, 1), QStringLiteral("tekst"));

  // The flag stays set: the next closing asks again; Yes saves and commits.
  Show();
  Select(1002);
  FScreen->txtWaarde->setText(QStringLiteral("zeker"));
  FNotes->Answer(mrYes);
  // Closing the window itself goes through the same question as the button.
  FScreen->close();
  EXPECT_FALSE(FScreen->isVisible());
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from gebiedinst where waarde = 'zeker'")), 1);
}

TEST_F(SettingsTest, SwitchingAreaSavesPendingEditsUncommittedAndKeepsTheSelection) {
  Show();
  Select(1001);
  EnterPages();
  FScreen->numWaarde->setValue(12);
  // The order inside the switch matters: the edit must be written to area 1 before area 2's value
  // is loaded. Area 1 then holds 12 while the editor shows area 2's 7, and nothing is committed
  // yet.
  FScreen->rgGebiedenClick(2);
  EXPECT_EQ(GebiedWaarde(1001, 1), QStringLiteral("12"));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from gebiedinst where waarde = '12'")), 0);
  ASSERT_NE(FScreen->SelectedNode(), nullptr);
  EXPECT_EQ(FScreen->SelectedNode()->ID, 1001);
  EXPECT_EQ(FScreen->numWaarde->value(), 7);
  EXPECT_TRUE(FScreen->rgGebieden->isEnabled());
  // "Sl&uiten" No undoes the switched-away edit.
  FNotes->Answer(mrNo);
  FScreen->cmdCancel->click();
  // The stored text is "007", which the number editor itself would write as "7". Getting the zeros
  // back proves that the row was rolled back and not rewritten from the editor.
  EXPECT_EQ(GebiedWaarde(1001, 1), QStringLiteral("007"));
}

TEST_F(SettingsTest, ReinspectionSignalGoesToAllCompaniesOrTheSettingIsPutBack) {
  AddSetting(1090, -1, QStringLiteral("signaleer_hercontrole"), QStringLiteral("janee"), QStringLiteral("nee"));
  const int subject = AddSubject(QStringLiteral("Cafe"));
  AddBedrijf(subject);
  // All companies start at 0, so a minimum of 1 afterwards means that none was skipped.
  Exec(QStringLiteral("update bedrijf set hercontrole = 0"));
  FNotes->Answer(mrYes);
  FScreen->VoerSignaleringHercontroleDoor(QStringLiteral("ja"));
  EXPECT_EQ(FNotes->Messages.last().Text,
            QStringLiteral("Weet u zeker dat u bij alle bedrijven \nde signalering aan wilt zetten?"));
  EXPECT_EQ(Int(QStringLiteral("select min(hercontrole) from bedrijf")), 1);

  // Both tables are first set to the new value, as if the setting had just been saved as "nee".
  // Answering No must then put back the opposite, "ja", in the default and in area 1, leave area
  // 2's row at "nee" and leave the companies at 1.
  Exec(QStringLiteral("update instelling set waarde = 'nee' where instellingid = 1090"));
  Exec(QStringLiteral("update gebiedinst set waarde = 'nee' where instellingnr = 1090"));
  FNotes->Answer(mrNo);
  FScreen->VoerSignaleringHercontroleDoor(QStringLiteral("nee"));
  EXPECT_TRUE(FNotes->Messages.last().Text.contains(QStringLiteral("de signalering uit wilt zetten?")));
  EXPECT_EQ(Standaard(1090), QStringLiteral("ja"));
  EXPECT_EQ(GebiedWaarde(1090, 1), QStringLiteral("ja"));
  EXPECT_EQ(GebiedWaarde(1090, 2), QStringLiteral("nee"));
  EXPECT_EQ(Int(QStringLiteral("select min(hercontrole) from bedrijf")), 1);
}

// A cancel undoes the screen's own unit and nothing else. Another screen's
// commit while the screen is open joins its unit (the screen's change is not
// stored); where the unit is gone (another screen rolled the transaction
// back), the cancel says so and keeps what other windows did since.
TEST_F(SettingsTest, ACancelAfterAnotherScreensCommitOrRollbackDropsNoOtherWindowsWork) {
  const QString eigen = QStringLiteral("select count(*) from instelling where beschrijving = 'eigen'");
  const QString ander = QStringLiteral("select count(*) from gebied where beschrijving = 'ander venster'");
  // The first pass lets another screen commit while this one is open, the second lets it roll
  // back.
  for (const bool terugdraaien : {false, true}) {
    SCOPED_TRACE(terugdraaien);
    // Another window's work, pending before the screen opened.
    Exec(QStringLiteral("update gebied set beschrijving = 'ervoor' where gebiedid = 1"));
    Show();
    // Made after Show, so this change belongs to the screen's own unit, whereas 'ervoor' was
    // pending before it and lies outside.
    Exec(QStringLiteral("update instelling set beschrijving = 'eigen' where instellingid = 1000"));
    if (terugdraaien) {
      ZavDatabase->RollbackRetaining();
      // Another window's work after that.
      Exec(QStringLiteral("update gebied set beschrijving = 'ander venster' where gebiedid = 1"));
    } else {
      ZavDatabase->CommitRetaining();
      EXPECT_EQ(CommittedInt(eigen), 0);
    }
    FScreen->cmdCancel->click();
    EXPECT_FALSE(FScreen->isVisible());
    EXPECT_EQ(CommittedInt(eigen), 0);
    if (terugdraaien) {
      // The rollback already took the screen's unit away. A cancel that rolled back again would
      // also drop this later work of the other window.
      EXPECT_EQ(Count(ander), 1);
    } else {
      // Here the unit still exists, so the cancel undoes 'eigen' and keeps 'ervoor'. That row is
      // still pending and not committed: the other screen's commit stored nothing while the unit
      // was open.
      EXPECT_EQ(Count(eigen), 0);
      EXPECT_EQ(Count(QStringLiteral("select count(*) from gebied where beschrijving = 'ervoor'")), 1);
      EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from gebied where beschrijving = 'ervoor'")), 0);
    }
    // Drops what the pass left pending, so that the next one starts from the committed rows.
    ZavDatabase->RollbackRetaining();
  }
}

