// The conditions page and the enforcement page.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include "LogCapture.h"
#include "SettingsFixture.h"
#include "fmVoorwaarden.h"
#include "uZavDatabase.h"

namespace {

// Checks the conditions page and the enforcement page of the settings screen against the rows they
// store. For conditions, SetUp commits four rows spread over product types and areas before it
// initialises and shows the screen, so that each page node has something to filter out; the tests
// then edit, add, delete and move frames. Enforcement definitions instead start from an empty
// table and are written when an action is chosen or a text field loses the focus. Both work in the
// open transaction, so counts see changes that a No on closing can still undo.
class VoorwaardenTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // id, product type, area, description (as stored), number, option, terrace
    Add(801, 3, 1, "Geen muziek", 5, 1, 0);
    // Four apostrophes in SQL text store two, so this row really holds d''Hondt. The page has to
    // show it with one apostrophe and save it back with one.
    Add(802, 3, 1, "d''''Hondt", 6, 0, 1);
    Add(803, 3, 2, "Noord", 7, 0, 0);
    Add(804, 1, 1, "Drank", 8, 0, 0);
    // ascii_char(10) stores a line feed, which the frame must give back as the line break between
    // the two rules.
    Exec(QStringLiteral("update voorwaarde set inhoud = 'Regel 1' || ascii_char(10) || 'Regel 2' where voorwaardeid = 801"));
    // Moves the generator up by 1000, to keep the ids of new conditions clear of 801 to 804.
    Int(QStringLiteral("select gen_id(gen_voorwaardeid, 1000) from rdb$database"));
    ZavDatabase->CommitRetaining();
    FScreen->Initialize();
    Show();
    Select(-117);
  }
  static void Add(int id, int pt, int gebied, const char* beschrijving, int nummer, int optie, int terras) {
    Exec(QStringLiteral("insert into voorwaarde (voorwaardeid, produkttypenr, gebiednr, voorwaarde, volgnummer, optie, "
                        "terras) values (%1, %2, %3, '%4', %5, %6, %7)")
             .arg(id)
             .arg(pt)
             .arg(gebied)
             .arg(QLatin1String(beschrijving))
             .arg(nummer)
             .arg(optie)
             .arg(terras));
  }
  QStringList Shown() const {
    QStringList shown;
    for (TsfmVoorwaarden* f : FScreen->VoorwaardeFrames()) shown.append(f->Beschrijving());
    return shown;
  }
  // The index follows the shown order and must exist, because at() does no checking in a release
  // build.
  TsfmVoorwaarden* Frame(int i) const { return FScreen->VoorwaardeFrames().at(i); }
};

}  // namespace

TEST_F(VoorwaardenTest, ConditionsShowInOrderWithSingleApostrophesAndTheTerraceBoxWhereItApplies) {
  EXPECT_EQ(FScreen->pgcMain->currentIndex(), TfrmInstellingen::tabVoorwaarden);
  EXPECT_EQ(Shown(), (QStringList{"Geen muziek", "d'Hondt"}));
  EXPECT_EQ(Frame(1)->objectName(), QStringLiteral("frameVoorwaarden1"));
  EXPECT_TRUE(Frame(0)->IsOptie());
  EXPECT_TRUE(Frame(1)->IsTerras());
  EXPECT_EQ(Frame(0)->Voorwaarde(), QStringLiteral("Regel 1\nRegel 2"));
  EXPECT_FALSE(Frame(0)->chkAlsTerras->isHidden());
  // Nothing is selected yet, so there is nothing to delete.
  EXPECT_FALSE(FScreen->cmdVerwijderVoorschrift->isEnabled());
  // Entering any control selects the condition and colours its description.
  Frame(1)->memVoorwaarde->setFocus();
  // Focus changes reach the frame as events, so they have to be processed before the selection is
  // read.
  QApplication::processEvents();
  EXPECT_EQ(FScreen->SelectedVoorwaarde(), Frame(1));
  EXPECT_EQ(Frame(1)->txtBeschrijving->palette().color(QPalette::Base), QColor(192, 220, 192));
  EXPECT_TRUE(FScreen->cmdVoorwaardeUp->isEnabled());
  SaveScreenshotOf(FScreen.get(), QStringLiteral("settings-conditions.png"));
  // Leaving the page drops the selection.
  FScreen->tvInstellingen->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(FScreen->SelectedVoorwaarde(), nullptr);
  EXPECT_EQ(Frame(1)->txtBeschrijving->palette().color(QPalette::Base), QColor(Qt::white));

  // A frame on its own, without the screen, shows that the product type alone decides on the
  // terrace box: 3, 23 and 27 have it, 1 and 4 do not.
  for (const auto& [pt, zichtbaar] : QList<QPair<int, bool>>{{1, false}, {3, true}, {23, true}, {27, true}, {4, false}}) {
    TsfmVoorwaarden frame;
    frame.SetProduktTypeNr(pt);
    EXPECT_EQ(!frame.chkAlsTerras->isHidden(), zichtbaar) << pt;
  }

  Select(-150);
  EXPECT_EQ(Shown(), QStringList{"Drank"});
  EXPECT_TRUE(Frame(0)->chkAlsTerras->isHidden());
  FScreen->rgGebiedenClick(2);
  Select(-117);
  EXPECT_EQ(Shown(), QStringList{"Noord"});
}

TEST_F(VoorwaardenTest, SavingStoresNewConditionsDeletesClearedOnesAndLogsEachWrite) {
  testsupport::TLogCapture log;
  FScreen->btnNieuweVoorwaarde->click();
  TsfmVoorwaarden* nieuw = Frame(2);
  EXPECT_EQ(FScreen->SelectedVoorwaarde(), nieuw);
  EXPECT_EQ(nieuw->Volgnummer(), 10);
  // An id of -1 marks a condition that has no row yet.
  EXPECT_EQ(nieuw->VoorwaardeID(), -1);
  nieuw->SetBeschrijving(QStringLiteral("Café 't Hoekje"));
  nieuw->SetVoorwaarde(QStringLiteral("Eerste regel\nTweede regel"));
  nieuw->SetIsTerras(true);
  FScreen->btnNieuweVoorwaarde->click();  // left empty: never stored
  // The second new condition counts on from the first, although that one is not stored yet;
  // otherwise both would get number 10.
  EXPECT_EQ(Frame(3)->Volgnummer(), 11);
  // Clearing the description is how a stored condition is removed on saving.
  Frame(0)->SetBeschrijving(QString());
  FScreen->SaveAll();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from voorwaarde where voorwaardeid = 801")), 0);
  EXPECT_EQ(Text(QStringLiteral("select voorwaarde from voorwaarde where volgnummer = 10")), QStringLiteral("Café 't Hoekje"));
  EXPECT_EQ(Text(QStringLiteral("select inhoud from voorwaarde where volgnummer = 10")),
            QStringLiteral("Eerste regel\nTweede regel"));
  EXPECT_EQ(Int(QStringLiteral("select terras from voorwaarde where volgnummer = 10")), 1);
  EXPECT_EQ(Int(QStringLiteral("select optie from voorwaarde where volgnummer = 10")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from voorwaarde where volgnummer = 11")), 0);
  // The doubled apostrophes come back single.
  EXPECT_EQ(Text(QStringLiteral("select voorwaarde from voorwaarde where voorwaardeid = 802")), QStringLiteral("d'Hondt"));
  // Two writes are logged: condition 802, saved again unchanged by the user, and the new one. The
  // deleted and the empty condition add no such line. The text is matched as the program spells
  // it.
  EXPECT_EQ(log.Count(QStringLiteral("Update voorwaarde in voowaardetabel")), 2);
  EXPECT_TRUE(FScreen->VoorwaardeFrames().isEmpty());
}

TEST_F(VoorwaardenTest, DeletingGoesAtOnceAndSluitenNoBringsItBack) {
  Frame(0)->FrameEnter();
  FScreen->cmdVerwijderVoorschrift->click();
  EXPECT_EQ(Shown(), QStringList{"d'Hondt"});
  EXPECT_EQ(FScreen->SelectedVoorwaarde(), nullptr);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from voorwaarde where voorwaardeid = 801")), 0);
  // Sets the unsaved-changes flag, so that closing asks and the No below rolls the deletion back.
  EnterPages();
  FNotes->Answer(mrNo);
  FScreen->cmdCancel->click();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from voorwaarde where voorwaardeid = 801")), 1);
  // The frames go when the screen closes, so the next showing has to build them from the restored
  // rows.
  EXPECT_TRUE(FScreen->VoorwaardeFrames().isEmpty());
}

TEST_F(VoorwaardenTest, MovingExchangesNumbersKeepsTheSelectionAndStopsAtTheEnds) {
  Frame(1)->FrameEnter();
  // The last condition has no neighbour below it, so the press changes nothing.
  FScreen->cmdVoorwaardeDown->click();
  EXPECT_EQ(Shown(), (QStringList{"Geen muziek", "d'Hondt"}));
  // The two conditions swap numbers: 802 goes from 6 to 5 and 801 from 5 to 6. The selection
  // follows the condition to its new place, so that a further press moves the same one.
  FScreen->cmdVoorwaardeUp->click();
  EXPECT_EQ(Shown(), (QStringList{"d'Hondt", "Geen muziek"}));
  EXPECT_EQ(FScreen->SelectedVoorwaarde(), Frame(0));
  EXPECT_EQ(Int(QStringLiteral("select volgnummer from voorwaarde where voorwaardeid = 802")), 5);
  EXPECT_EQ(Int(QStringLiteral("select volgnummer from voorwaarde where voorwaardeid = 801")), 6);
  FScreen->cmdVoorwaardeUp->click();
  EXPECT_EQ(Shown(), (QStringList{"d'Hondt", "Geen muziek"}));

  // A condition never stored is stored by the move; nothing stays selected.
  FScreen->btnNieuweVoorwaarde->click();
  Frame(2)->SetBeschrijving(QStringLiteral("Nieuw"));
  // A swap needs a row on both sides, so the new condition is stored first. It then takes number 6
  // from "Geen muziek", which moves below it.
  FScreen->cmdVoorwaardeUp->click();
  EXPECT_EQ(Shown(), (QStringList{"d'Hondt", "Nieuw", "Geen muziek"}));
  EXPECT_EQ(FScreen->SelectedVoorwaarde(), nullptr);
  EXPECT_EQ(Int(QStringLiteral("select volgnummer from voorwaarde where voorwaarde = 'Nieuw'")), 6);
}

namespace {

// Adds a third area to the database, which the screen takes in through ResetGebied before it is
// shown, and opens the enforcement page at node -113.
class HandhavingTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (3, 'Zuid')"));
    ZavDatabase->CommitRetaining();
    FScreen->ResetGebied();
    Show();
    Select(-113);
  }
  // Both rows count from 0, so Choose(1, 2) means the second kind and the third repetition.
  void Choose(int soort, int hoeveelste) {
    FScreen->lbxSoortConstatering->setCurrentRow(soort);
    FScreen->lbxHoeveelsteConstatering->setCurrentRow(hoeveelste);
    FScreen->ShowHandhavingDef();
  }
  void ChooseActie(int index) {
    FScreen->cbxHandhavingActie->setCurrentIndex(index);
    // Qt emits activated for a choice by the user and not for setCurrentIndex, so the signal that
    // makes the screen write is sent by hand.
    emit FScreen->cbxHandhavingActie->activated(index);
  }
  // In SQL one null column makes the whole joined text null, so a full match also proves that
  // empty fields are stored as empty text.
  QString Row(int id) {
    return Text(QStringLiteral("select constnum || '|' || volgnummer || '|' || actie || '|' || overtreding || '|' || grond "
                               "|| '|' || periode || '|' || gebiednr from handhdef where handhdefid = %1")
                    .arg(id));
  }
};

}  // namespace

TEST_F(HandhavingTest, DefinitionsAreShownPerKindRepetitionAndAreaAndWrittenOnChange) {
  EXPECT_EQ(FScreen->pgcMain->currentIndex(), TfrmInstellingen::tabHandhaving);
  EXPECT_EQ(FScreen->lbxSoortConstatering->item(5)->text(), QStringLiteral("Soort constatering 6"));
  EXPECT_EQ(FScreen->lbxHoeveelsteConstatering->item(4)->text(), QStringLiteral("5e constatering"));
  // The text fields stay closed until a kind and a repetition are chosen, because without them
  // there is no definition to write to.
  EXPECT_FALSE(FScreen->memGrond->isEnabled());
  EXPECT_EQ(FScreen->cbxHandhavingActie->itemText(3), QStringLiteral("Sluiting"));

  FScreen->rgGebiedenClick(3);
  Choose(1, 2);
  EXPECT_TRUE(FScreen->memGrond->isEnabled());
  EXPECT_EQ(FScreen->cbxHandhavingActie->currentIndex(), -1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from handhdef")), 0);
  FScreen->memConstatering->setPlainText(QStringLiteral("Te laat 's nachts"));
  ChooseActie(1);
  // The id is built from area, kind and repetition: area 3, kind 1, repetition 2 gives 3102, and
  // kind 0, repetition 0 gives 3000. Area 1 adds no thousands, so the same choice there is 102.
  // The apostrophe is stored as a backtick.
  EXPECT_EQ(Row(3102), QStringLiteral("1|2|1|Te laat `s nachts|||3"));
  FScreen->memPeriode->setPlainText(QString(1023, QLatin1Char('p')));
  // A text field is written when the focus leaves it, so it must first really get the focus. The
  // 1023 characters have to arrive uncut.
  FScreen->memPeriode->setFocus();
  QApplication::processEvents();
  FScreen->memGrond->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(Text(QStringLiteral("select periode from handhdef where handhdefid = 3102")).size(), 1023);

  // The chosen kind and repetition stay as they are. Area 1 has no definition for them, so the
  // fields must be emptied, or area 3's text would be written to area 1 with the next choice.
  FScreen->rgGebiedenClick(1);
  EXPECT_EQ(FScreen->cbxHandhavingActie->currentIndex(), -1);
  EXPECT_TRUE(FScreen->memConstatering->toPlainText().isEmpty());
  FScreen->memGrond->setPlainText(QStringLiteral("Artikel 3"));
  ChooseActie(3);
  EXPECT_EQ(Row(102), QStringLiteral("1|2|3||Artikel 3||1"));
  SaveScreenshotOf(FScreen.get(), QStringLiteral("settings-enforcement.png"));

  FScreen->rgGebiedenClick(3);
  EXPECT_EQ(FScreen->cbxHandhavingActie->currentText(), QStringLiteral("LOD"));
  EXPECT_EQ(FScreen->memConstatering->toPlainText(), QStringLiteral("Te laat `s nachts"));
  // Showing writes nothing; without an action -1 is written.
  Exec(QStringLiteral("update handhdef set grond = 'apart' where handhdefid = 3102"));
  Choose(1, 2);
  EXPECT_EQ(Text(QStringLiteral("select grond from handhdef where handhdefid = 3102")), QStringLiteral("apart"));
  Choose(0, 0);
  FScreen->memGrond->setPlainText(QStringLiteral("x"));
  FScreen->WriteHandhavingDef();
  // No definition existed for this choice, so the action shown before was cleared to index -1, and
  // that is what is stored.
  EXPECT_EQ(Row(3000), QStringLiteral("0|0|-1||x||3"));
}
