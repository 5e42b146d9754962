// Districts and departments.
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>

#include "AdminFixture.h"
#include "dmDataParent.h"
#include "uExceptions.h"
#include "uInstantie.h"
#include "uStadsdeel.h"
#include "uZavDatabase.h"

namespace {

// Centrum is 21 and Oost is 22; the subject and department 7 both hang on Oost, so a move or a
// clearing can be followed in two tables. The dialog queues adds, changes and deletes and writes
// them on OK.
class StadsdeelTest : public AdminTest {
 protected:
  void SetUp() override {
    AdminTest::SetUp();
    Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (21, 'Centrum', 'C')"));
    Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (22, 'Oost', '')"));
    FSubject = AddSubject(QStringLiteral("Cafe"));
    Exec(QStringLiteral("update subject set stadsdeelnr = 22 where subjectid = %1").arg(FSubject));
    Exec(QStringLiteral("insert into instantiesd (instantienr, stadsdeelnr) values (7, 22)"));
    // Runs last because it fills the list from the rows above. The tests select by position: 0 is
    // Centrum, 1 is Oost.
    FDialog.FormShow();
  }
  // Returns the item texts untouched, so a trailing space counts in a comparison.
  QStringList Lines() const {
    QStringList lines;
    for (int i = 0; i < FDialog.lbxOverzicht->count(); ++i) lines << FDialog.lbxOverzicht->item(i)->text();
    return lines;
  }
  // Fills in and confirms the edit page, so cmdToevoegenClick or cmdAanpassenClick must have
  // opened it first.
  void Edit(const QString& naam, const QString& code) {
    FDialog.txtStadsdeel->setText(naam);
    FDialog.txtStadsdeelCode->setText(code);
    FDialog.cmdEditOKClick();
  }
  void Select(int row) { FDialog.lbxOverzicht->setCurrentRow(row); }
  // A subject without a district reads as -1.
  int SubjectStadsdeel() { return Int(QStringLiteral("select stadsdeelnr from subject where subjectid = %1").arg(FSubject), -1); }

  TfrmStadsdeel FDialog;
  int FSubject = -1;
};

TEST_F(StadsdeelTest, LinesShowTheCodeInBracketsAndAnAddedDistrictIsInsertedOnceWithItsLastValues) {
  EXPECT_EQ(Lines(), (QStringList{"Centrum (C) ", "Oost"}));
  Screenshot(FDialog, QStringLiteral("admin_stadsdelen"));
  FDialog.cmdToevoegenClick();
  Edit(QStringLiteral("Noord-West en omstreken tot aan de rivier, verder"), QStringLiteral("NWXY"));
  // A new district is appended at the end, not put in name order: that would have been row 1,
  // before Oost.
  Select(2);
  FDialog.cmdAanpassenClick();
  // The code still has its four characters here; it is shortened only in what OK stores.
  EXPECT_EQ(FDialog.txtStadsdeelCode->text(), QStringLiteral("NWXY"));
  Edit(QStringLiteral("Noord-West en omstreken tot aan de rivier, verder weg"), QStringLiteral("NWXY"));
  // Changing a district that is still waiting to be added updates that entry instead of queueing a
  // second one.
  EXPECT_EQ(FDialog.Queue().size(), 1);
  FDialog.cmdOKClick();
  EXPECT_EQ(FDialog.result(), int(mrOk));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from stadsdeel")), 3);
  // The stored name stops at 50 characters and the code at 3. The first name has 49 characters and
  // no trailing space, so the space in position 50 proves that the text of the second edit,
  // "verder weg", was the one written.
  EXPECT_EQ(Text(QStringLiteral("select naam || '/' || code from stadsdeel where stadsdeelid not in (21, 22)")),
            QStringLiteral("Noord-West en omstreken tot aan de rivier, verder /NWX"));
}

TEST_F(StadsdeelTest, CancelWritesNothing) {
  // Queues one add, one change and one delete, so the cancel has each kind to drop.
  FDialog.cmdToevoegenClick();
  Edit(QStringLiteral("Noord"), QStringLiteral("N"));
  Select(0);
  FDialog.cmdAanpassenClick();
  Edit(QStringLiteral("Centrum-Oud"), QStringLiteral("C"));
  Select(1);
  FNotes->Answer(mrNo);
  FDialog.cmdVerwijderenClick();
  // Shows there was work waiting; without it the checks after the cancel would prove nothing.
  EXPECT_FALSE(FDialog.Queue().isEmpty());
  FDialog.cmdAnnulerenClick();
  EXPECT_TRUE(FDialog.Queue().isEmpty());
  EXPECT_EQ(Text(QStringLiteral("select list(naam, ',') from stadsdeel")), QStringLiteral("Centrum,Oost"));
  EXPECT_EQ(SubjectStadsdeel(), 22);
}

TEST_F(StadsdeelTest, SubjectsMoveToADistrictFoundByItsCodeInAnyCase) {
  Select(1);
  FNotes->Answer(mrYes);
  // The district's code is a capital C; the lower-case answer must find it too.
  FNotes->AnswerText(QStringLiteral("c"));
  FDialog.cmdVerwijderenClick();
  EXPECT_EQ(FNotes->Prompts.first().Prompt, QStringLiteral("Naar welk stadsdeelcode wilt u het stadsdeel Oost overzetten?"));
  EXPECT_EQ(Lines(), QStringList{"Centrum (C) "});
  // Both references go from 22 to 21 before the checks, and only then is 22 gone from the table.
  FDialog.cmdOKClick();
  EXPECT_EQ(SubjectStadsdeel(), 21);
  EXPECT_EQ(Int(QStringLiteral("select stadsdeelnr from instantiesd where instantienr = 7")), 21);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from stadsdeel where stadsdeelid = 22")), 0);
}

TEST_F(StadsdeelTest, RefusedCodesQueueNothing) {
  Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (23, 'West', 'W')"));
  // West was inserted after SetUp showed the dialog, so the list has to be read again to get it at
  // row 2.
  FDialog.FormShow();
  const QString vanZichzelf = QStringLiteral("U kunt de subjecten niet overzetten naar het stadsdeel dat u verwijdert.");
  struct TCase {
    int Row;
    const char* Code;
    QString Fout;
  };
  // West goes first (its subjects to nowhere), then Centrum may not move to
  // W, nor to its own code; an unknown code is not found.
  Select(2);
  FNotes->Answer(mrNo);
  FDialog.cmdVerwijderenClick();
  // The refusals are measured against this size, so it does not matter how many entries West's
  // delete took.
  const int queued = FDialog.Queue().size();
  // "X" belongs to no district. "w" finds West in spite of the case, but West is itself waiting to
  // be deleted, and it gets the same message as Centrum's own code C.
  for (const TCase& c : {TCase{0, "X", QStringLiteral("Code 'X'is niet gevonden")}, TCase{0, "w", vanZichzelf},
                         TCase{0, "C", vanZichzelf}}) {
    SCOPED_TRACE(c.Code);
    Select(c.Row);
    FNotes->Answer(mrYes);
    FNotes->AnswerText(QString::fromLatin1(c.Code));
    try {
      FDialog.cmdVerwijderenClick();
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Fout);
    }
    // The error must come before anything is queued or taken off the list: Centrum and Oost are
    // still there.
    EXPECT_EQ(FDialog.Queue().size(), queued);
    EXPECT_EQ(Lines().size(), 2);
  }
  // Cancelling the code prompt deletes nothing either.
  FNotes->Clear();
  FNotes->Answer(mrYes);
  FNotes->CancelText();
  // Centrum is still selected from the loop. Unlike a wrong code, a cancelled prompt ends in a
  // message and not in an exception.
  FDialog.cmdVerwijderenClick();
  EXPECT_EQ(FNotes->Texts().last(), QStringLiteral("Geen stadsdeel verwijderd."));
  EXPECT_EQ(FDialog.Queue().size(), queued);
}

TEST_F(StadsdeelTest, TheLastDistrictClearsEveryReference) {
  Select(0);
  FNotes->Answer(mrNo);
  FDialog.cmdVerwijderenClick();
  // With Centrum off the list, row 0 is now Oost, the last one, which brings a different question.
  // No answer is queued for it, so the recorder's default lets the delete through.
  Select(0);
  FDialog.cmdVerwijderenClick();
  EXPECT_EQ(FNotes->Texts().last(), QStringLiteral("Dit is het laatste stadsdeel, wilt u deze verwijderen?"));
  // Added after both deletes were queued and pointing at Centrum, the first of them. It is cleared
  // all the same, so the references are looked up when OK runs and not when the delete is queued.
  Exec(QStringLiteral("insert into evenementloc (evenementlocid, stadsdeelnr) values (31, 21)"));
  FDialog.cmdOKClick();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from stadsdeel")), 0);
  EXPECT_EQ(SubjectStadsdeel(), -1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from evenementloc where stadsdeelnr is not null")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from instantiesd where stadsdeelnr is not null")), 0);
}

TEST_F(StadsdeelTest, AFailingQueueLeavesNothingOfIt) {
  FDialog.cmdToevoegenClick();
  Edit(QStringLiteral("Noord"), QStringLiteral("N"));
  Select(1);
  FNotes->Answer(mrNo);
  FDialog.cmdVerwijderenClick();
  // Someone else's key taken by the generator's next value breaks the insert.
  const int next = Int(QStringLiteral("select gen_id(gen_stadsdeelid, 0) + 1 from rdb$database"));
  Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam) values (%1, 'Bezet')").arg(next));
  EXPECT_ANY_THROW(FDialog.cmdOKClick());
  // Oost's delete was in the same queue as the failing add, so its row and its subject's link must
  // both still be there.
  EXPECT_EQ(SubjectStadsdeel(), 22);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from stadsdeel where stadsdeelid = 22")), 1);
}

TEST_F(StadsdeelTest, TheTidyUpKeepsOneDistrictPerCodeAndEveryCodelessOne) {
  // Two codes now occur twice: C at 21 and 24, D' at 27 and 28.
  Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (24, 'Binnenstad', 'C')"));
  Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (25, 'Zuid', '')"));
  Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (26, 'Haven', null)"));
  // A code with an apostrophe is a code like any other.
  Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (27, 'Dam', 'D''')"));
  Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (28, 'Damrak', 'D''')"));
  const int tweede = AddSubject(QStringLiteral("Bar"));
  // Puts a subject on 24, the duplicate that has to go, to see that it is carried over to the
  // district that stays.
  Exec(QStringLiteral("update subject set stadsdeelnr = 24 where subjectid = %1").arg(tweede));
  // The double-click on the panel starts the tidy-up. Its question is answered by the recorder's
  // default.
  FDialog.pnlControlDblClick();
  // The tidy-up joined the unit the screen runs in: it closes with OK, which keeps it.
  EXPECT_EQ(FDialog.result(), int(mrOk));
  EXPECT_EQ(FNotes->Texts(), (QStringList{"Weet u zeker dat u de stadsdelen wilt opruimen?", "Gedaan"}));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from stadsdeel where code = 'C'")), 1);
  // 'D''' is the code D' in SQL. In both pairs the lowest id stays: 27 over 28 here, and 21 over
  // 24 below, where going by name would have kept Binnenstad instead of Centrum.
  EXPECT_EQ(Text(QStringLiteral("select list(naam) from stadsdeel where code = 'D'''")), QStringLiteral("Dam"));
  EXPECT_EQ(Text(QStringLiteral("select naam from stadsdeel where code = 'C'")), QStringLiteral("Centrum"));
  const int centrum = Int(QStringLiteral("select stadsdeelid from stadsdeel where code = 'C'"));
  EXPECT_EQ(Int(QStringLiteral("select stadsdeelnr from subject where subjectid = %1").arg(tweede)), centrum);
  // The districts without a code stay as they were, with their subjects.
  EXPECT_EQ(Text(QStringLiteral("select list(stadsdeelid, ',') from (select stadsdeelid from stadsdeel where "
                                "coalesce(code, '') = '' order by stadsdeelid)")),
            QStringLiteral("22,25,26"));
  EXPECT_EQ(SubjectStadsdeel(), 22);
}

// Two districts and ten roles for the department dialog. Each test calls FormShow or show itself,
// because the type, the setting or the user has to be in place first.
class InstantieTest : public AdminTest {
 protected:
  void SetUp() override {
    AdminTest::SetUp();
    Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (21, 'Centrum', 'C')"));
    Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (22, 'Oost', 'O')"));
    // The inserts above go straight to the table, past the data module's district cache, so it is
    // refreshed by hand.
    modDataParent->UpdateStadsdeelCacheList();
    // One arg call fills both %1 markers, which gives role 1 the text "Rol 1".
    for (int i = 1; i <= 10; ++i)
      Exec(QStringLiteral("insert into wfrole (wfroleid, description) values (%1, 'Rol %1')").arg(i));
    ZavDatabase->CommitRetaining();
  }
  // Finds a role's box by its Tag property, not by its position. The tests use the result
  // unchecked, so they may only ask for a tag that exists.
  QCheckBox* Rol(int tag) {
    for (QCheckBox* box : FDialog.chkRollen)
      if (box->property("Tag").toInt() == tag) return box;
    return nullptr;
  }

  TfrmInstantie FDialog;
};

TEST_F(InstantieTest, CaptionsFollowTheTypeAndAMissingTypeShowsOverige) {
  for (const auto& [type, caption, lijn] : {std::tuple{1, "Beheer politieteams", "Politieteams"},
                                           std::tuple{2, "Beheer instanties", "Afdelingen"},
                                           std::tuple{9, "Beheer instanties", "Overige"}}) {
    SCOPED_TRACE(type);
    // FormShow takes the title and the selected type from this, so it comes first.
    FDialog.SetTypeInstantie(type);
    FDialog.FormShow();
    EXPECT_EQ(FDialog.windowTitle(), QString::fromLatin1(caption));
    EXPECT_EQ(FDialog.cbxInstantieType->currentText(), QString::fromLatin1(lijn));
  }
}

TEST_F(InstantieTest, ASavedDepartmentHoldsItsValuesDistrictsAndOneRowPerRole) {
  FDialog.SetTypeInstantie(2);
  FDialog.FormShow();
  FDialog.cmdToevoegenClick();
  // While adding, the title names the type, Afdelingen, instead of "Beheer instanties".
  EXPECT_EQ(FDialog.windowTitle(), QStringLiteral("Toevoegen Afdelingen"));
  FDialog.dbRegio->setText(QStringLiteral("Vergunningen & Handhaving"));
  FDialog.dbStraat->setText(QStringLiteral("Markt"));
  FDialog.numStraatNummer->setValue(12);
  FDialog.dbStraatLetter->setText(QStringLiteral("a"));
  FDialog.dbPostcodeCijfer->setText(QStringLiteral("1234"));
  FDialog.dbPostcodeLetter->setText(QStringLiteral("AB"));
  // Sixteen digits go in; the stored number keeps the first 14, 01234567890123.
  FDialog.dbTelefoon->setText(QStringLiteral("0123456789012345"));
  // Row 1 is Oost, the district with id 22 that is checked below.
  FDialog.lbxStadsdelen->item(1)->setCheckState(Qt::Checked);
  Rol(2)->setChecked(true);
  Rol(6)->setChecked(true);
  FDialog.cmdEditOKClick();
  const int id = FDialog.SelectedInstantieID();
  ASSERT_GT(id, 0);
  // Street, number and letter are joined with spaces into "Markt 12 a", and the two postcode
  // fields without one into 1234AB.
  EXPECT_EQ(Text(QStringLiteral("select regio || '|' || straat || '|' || postcode || '|' || telefoonnummer || '|' || "
                                "typeinst from instantie where instantieid = %1")
                     .arg(id)),
            QStringLiteral("Vergunningen & Handhaving|Markt 12 a|1234AB|01234567890123|2"));
  EXPECT_EQ(Int(QStringLiteral("select stadsdeelnr from instantiesd where instantienr = %1").arg(id)), 22);
  // Counted in committed work, so saving the edit page commits at once.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from wfroleinstantie where instantienr = %1").arg(id)), 2);
  EXPECT_EQ(FDialog.lblNaam->text(), QStringLiteral("Vergunningen & Handhaving"));
  EXPECT_EQ(FDialog.memRollen->toPlainText(), QStringLiteral("Rol 2\nRol 6"));
  EXPECT_EQ(FDialog.lblStadsdeel->text(), QStringLiteral("Oost"));
  Screenshot(FDialog, QStringLiteral("admin_instanties"));

  // Saved again with one role unticked: one row per ticked role.
  FDialog.cmdAanpassenClick();
  Screenshot(FDialog, QStringLiteral("admin_instanties_edit"));
  FDialog.hide();
  // The letter comes back out of the joined "Markt 12 a".
  EXPECT_EQ(FDialog.dbStraatLetter->text(), QStringLiteral("a"));
  EXPECT_EQ(FDialog.lbxStadsdelen->item(1)->checkState(), Qt::Checked);
  // Two ticked boxes out of the set are not enough to turn the button round.
  EXPECT_EQ(FDialog.cmdAlles->text(), QStringLiteral("Alles aanvinken"));
  Rol(2)->setChecked(false);
  FDialog.cmdEditOKClick();
  // Saves once more without a change: the role and the district must each keep a single row
  // instead of gaining another.
  FDialog.cmdAanpassenClick();
  FDialog.cmdEditOKClick();
  EXPECT_EQ(Text(QStringLiteral("select list(wfrolenr) from wfroleinstantie where instantienr = %1").arg(id)),
            QStringLiteral("6"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from instantiesd where instantienr = %1").arg(id)), 1);
}

// In the dialog at the size it opens with, a long street name shows whole
// beside its number and letter. Widened, the dialog gives the room to the
// street: the letter field stays narrow, as wide as a few letters.
TEST_F(InstantieTest, TheStreetFieldShowsALongStreetNameWhole) {
  FDialog.SetTypeInstantie(2);
  // Shown for real, unlike most tests here, because the field widths exist only after a layout.
  FDialog.show();
  FDialog.cmdToevoegenClick();
  FDialog.dbStraat->setText(QStringLiteral("Burgemeester van Reenensingel"));
  // Five digits and three letters make the neighbours claim their room, so the street cannot pass
  // by borrowing it.
  FDialog.numStraatNummer->setValue(10101);
  FDialog.dbStraatLetter->setText(QStringLiteral("bis"));
  const int opening = FDialog.width();
  int straat = 0;
  for (const int breedte : {opening, opening + 600}) {
    SCOPED_TRACE(breedte);
    FDialog.resize(breedte, FDialog.height());
    // Qt posts layout work instead of doing it inside resize. Delivering it here gives the new
    // widths, and it is repeated because one round can post another.
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QLineEdit* e : {FDialog.dbStraat, FDialog.dbStraatLetter}) {
      SCOPED_TRACE(e->text().toStdString());
      // The text's room: the edit less its frame and the margin on either side.
      const int ruimte = e->width() - 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4;
      EXPECT_GE(ruimte, e->fontMetrics().horizontalAdvance(e->text()));
    }
    // Six capital Ws are the upper limit for the letter field, also at the larger width.
    EXPECT_LE(FDialog.dbStraatLetter->width(),
              FDialog.dbStraatLetter->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWW")));
    // With straat starting at 0 the first pass only asks for some width; in the second the street
    // must have grown beyond its opening width.
    EXPECT_GT(FDialog.dbStraat->width(), straat);
    straat = FDialog.dbStraat->width();
    if (breedte == opening) Screenshot(FDialog, QStringLiteral("admin_instanties_straat"));
  }
  FDialog.cmdEditAnnulerenClick();
  FDialog.hide();
}

TEST_F(InstantieTest, TheRoleButtonTogglesEveryBox) {
  FDialog.FormShow();
  FDialog.cmdToevoegenClick();
  EXPECT_EQ(FDialog.cmdAlles->text(), QStringLiteral("Alles aanvinken"));
  // The button ticks all boxes or clears them all, and its text names what the next click will do.
  FDialog.cmdAllesClick();
  EXPECT_TRUE(std::all_of(FDialog.chkRollen.begin(), FDialog.chkRollen.end(), [](QCheckBox* b) { return b->isChecked(); }));
  EXPECT_EQ(FDialog.cmdAlles->text(), QStringLiteral("Alles uitvinken"));
  FDialog.cmdAllesClick();
  EXPECT_TRUE(std::none_of(FDialog.chkRollen.begin(), FDialog.chkRollen.end(), [](QCheckBox* b) { return b->isChecked(); }));
  EXPECT_EQ(FDialog.cmdAlles->text(), QStringLiteral("Alles aanvinken"));
}

TEST_F(InstantieTest, AddingFollowsTheAdministratorsOnlySetting) {
  AddUser(5);
  Exec(QStringLiteral("insert into instantie (instantieid, typeinst, regio) values (7, 2, 'Balie')"));
  // With "ja" only an administrator may add or delete; with "nee" user 5 may do so as well.
  for (const auto& [waarde, admin, toegestaan] :
       {std::tuple{"ja", true, true}, std::tuple{"ja", false, false}, std::tuple{"nee", false, true}}) {
    SCOPED_TRACE(std::string(waarde) + (admin ? " admin" : " user"));
    SetSetting(QStringLiteral("alleen_beh_instantie_adm"), QString::fromLatin1(waarde));
    Login(admin ? 1 : 5);
    // The buttons are judged again on each FormShow, so the setting and the login must come before
    // it.
    FDialog.FormShow();
    EXPECT_EQ(FDialog.cmdToevoegen->isEnabled(), toegestaan);
    EXPECT_EQ(FDialog.cmdVerwijderen->isEnabled(), toegestaan);
  }
}

TEST_F(InstantieTest, DeletingRemovesItsLinksKeepsItsRolesAndCommits) {
  Exec(QStringLiteral("insert into instantie (instantieid, typeinst, regio) values (7, 2, 'A & B')"));
  Exec(QStringLiteral("insert into instantiesd (instantienr, stadsdeelnr) values (7, 21)"));
  Exec(QStringLiteral("insert into wfroleinstantie (wfrolenr, instantienr) values (3, 7)"));
  Exec(QStringLiteral("insert into bedrijf_inst (bedrijf_instid, bedrijfnr, instantienr) values (1, 1, 7)"));
  Exec(QStringLiteral("insert into advies (adviesid, instantienr) values (1, 7)"));
  FDialog.FormShow();
  // A cancel at the question leaves the department in place. The second click has no queued answer
  // and goes through on the recorder's default.
  FNotes->Answer(mrCancel);
  FDialog.cmdVerwijderenClick();
  EXPECT_EQ(FNotes->Texts(), QStringList{"Weet u zeker dat u instantie 'A & B' wilt verwijderen? Eventuele uitstaande "
                                         "adviesaanvragen zullen verloren gaan."});
  EXPECT_EQ(Count(QStringLiteral("select count(*) from instantie where instantieid = 7")), 1);
  FDialog.cmdVerwijderenClick();
  // Each entry holds a table and its key column, which "= 7" completes to a condition such as
  // "advies where instantienr = 7".
  for (const char* tabel : {"instantie where instantieid", "instantiesd where instantienr", "bedrijf_inst where instantienr",
                            "advies where instantienr"})
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from %1 = 7").arg(QLatin1String(tabel))), 0) << tabel;
  // The role row outlives the department it points at.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from wfroleinstantie where instantienr = 7")), 1);
  EXPECT_EQ(FDialog.lbxOverzicht->count(), 0);
  // With the list empty there is no selection, which reads as -1.
  EXPECT_EQ(FDialog.SelectedInstantieID(), -1);
}

}  // namespace
