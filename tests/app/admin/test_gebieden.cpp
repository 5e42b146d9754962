// Areas and subject kinds.
#include <QListWidget>
#include <QPushButton>

#include "AdminFixture.h"
#include "Elders.h"
#include "WhileAsked.h"
#include "dmDataParent.h"
#include "uExceptions.h"
#include "uGebieden.h"
#include "uSubjectSoort.h"
#include "uZavDatabase.h"

using apptest::Lit;

namespace {

// Drives the dialogs for areas and for subject kinds by calling their handlers directly, then
// reads the tables back to see what was written. Answers to a question are queued in FNotes before
// the handler that asks it. The area dialog writes at each button; the subject kinds dialog keeps
// renames and deletes until cmdOKClick, where a deleted kind still needs a replacement. The tests
// share one database connection with the dialogs, so rows they insert are visible to a dialog
// before any commit.
class GebiedenTest : public AdminTest {
 protected:
  // Area 1's definitions a new area copies, and the kinds of rows it does not.
  void AreaOneDefinitions() {
    // The doubled quote is SQL for one apostrophe: the stored chapter is Terras'en, and a copy has
    // to quote it again.
    Exec(QStringLiteral("insert into infochapter (infochapterid, gebiednr, chapter, volgnummer) values (501, 1, "
                        "'Terras''en', 1)"));
    Exec(QStringLiteral("insert into info (infoid, infochapternr, name, withtext, volgnummer) values (601, 501, "
                        "'Overkapping', 1, 1)"));
    // The two info rows hang under chapter 501 and carry no area number, so a copy must point them
    // at the new area's own chapter.
    Exec(QStringLiteral("insert into info (infoid, infochapternr, name, withtext, volgnummer) values (602, 501, "
                        "'Verwarming', 0, 2)"));
    Exec(QStringLiteral("insert into documentbeschrijving (produkttypenr, gebiednr, naam, beschrijving, onderwerp) "
                        "values (1, 1, 'brief.docx', 'Brief', 'Onderwerp')"));
    // Area 1's key 1304 becomes 2304 in area 2. The failing copy further down relies on that
    // number to cause its clash.
    Exec(QStringLiteral("insert into handhdef (handhdefid, gebiednr, volgnummer, constnum, overtreding, actie, grond, "
                        "periode) values (1304, 1, 4, 3, 'Te laat', '5', 'APV', '2 weken')"));
    // Fees and send choices stay with area 1. Without these rows the zero counts for a new area
    // would prove nothing about them.
    Exec(QStringLiteral("insert into legesw (legeswid, gebiednr) values (701, 1)"));
    Exec(QStringLiteral("insert into senddoc (senddocid, gebiednr) values (702, 1)"));
  }
  // A new area gets one gebiedinst row per setting, so the expected number is read from the table
  // and keeps pace with new settings.
  static int Settings() { return Count(QStringLiteral("select count(*) from instelling")); }
};

TEST_F(GebiedenTest, ANewAreaCopiesAreaOnesDefinitionsButNotItsFeesOrChoices) {
  AreaOneDefinitions();
  TfrmGebieden dialog;
  dialog.FormShow();
  // Queued before the click, since the handler asks for the name while it runs.
  FNotes->AnswerText(QStringLiteral("Noord"));
  dialog.cmdToevoegenClick();
  const int gebied = Int(QStringLiteral("select gebiedid from gebied where beschrijving = 'Noord'"));
  // The checks below look for area 2 by number, so the test stops here if the new area got another
  // one.
  ASSERT_EQ(gebied, 2);
  EXPECT_EQ(dialog.lbxGebieden->count(), 2);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from gebiedinst where gebiednr = 2")), Settings());
  EXPECT_EQ(Text(QStringLiteral("select chapter from infochapter where gebiednr = 2")), QStringLiteral("Terras'en"));
  // Counted through the chapter: copies still tied to chapter 501 would belong to area 1 and give
  // 0 here.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from info i join infochapter c on c.infochapterid = i.infochapternr "
                                 "where c.gebiednr = 2")),
            2);
  EXPECT_EQ(Text(QStringLiteral("select beschrijving from documentbeschrijving where gebiednr = 2")),
            QStringLiteral("Brief"));
  EXPECT_EQ(Int(QStringLiteral("select handhdefid from handhdef where gebiednr = 2")), 2304);
  for (const char* tabel : {"legesw", "senddoc", "voorwaarde", "beschbedrijftype"})
    EXPECT_EQ(Count(QStringLiteral("select count(*) from %1 where gebiednr = 2").arg(QLatin1String(tabel))), 0) << tabel;
}

TEST_F(GebiedenTest, AFailedCopyLeavesNoHalfArea) {
  AreaOneDefinitions();
  // A definition whose key the new area would take already: the copy fails.
  Exec(QStringLiteral("insert into handhdef (handhdefid, gebiednr, volgnummer, constnum) values (2304, 9, 4, 3)"));
  TfrmGebieden dialog;
  dialog.FormShow();
  // Area 9 is added without a commit and has nothing to do with the copy. Undoing the whole
  // transaction instead of the copy's own part would lose it, which the last check would show.
  Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (9, 'Elders')"));
  FNotes->AnswerText(QStringLiteral("Noord"));
  EXPECT_ANY_THROW(dialog.cmdToevoegenClick());
  // The area's own row must go as well as the rows copied before the clash, or an area without its
  // definitions would stay in the list.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from gebied where beschrijving = 'Noord'")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from gebiedinst where gebiednr = 2")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from infochapter where gebiednr = 2")), 0);
  // Other pending work stays.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from gebied where gebiedid = 9")), 1);
}

TEST_F(GebiedenTest, DeletingAnAreaMovesItsSubjectsKeepsItsFeesAndNeverTouchesAreaOne) {
  AreaOneDefinitions();
  TfrmGebieden dialog;
  dialog.FormShow();
  FNotes->AnswerText(QStringLiteral("Noord"));
  dialog.cmdToevoegenClick();
  // A subject in the area to be deleted; it has to end up in area 1.
  const int subject = AddSubject(QStringLiteral("Cafe"), 2);
  Exec(QStringLiteral("insert into legesw (legeswid, gebiednr) values (703, 2)"));
  // Row 0 is area 1, which takes over the subjects of deleted areas and so cannot be deleted
  // itself.
  dialog.lbxGebieden->setCurrentRow(0);
  EXPECT_FALSE(dialog.cmdVerwijderen->isEnabled());
  dialog.lbxGebieden->setCurrentRow(1);
  ASSERT_TRUE(dialog.cmdVerwijderen->isEnabled());
  // No keeps it.
  FNotes->Clear();
  // One answer for one question: the second click below finds none queued, and there the delete
  // goes through.
  FNotes->Answer(mrNo);
  dialog.cmdVerwijderenClick();
  EXPECT_EQ(FNotes->Texts(), QStringList{"Weet u HEEL zeker dat u het gebied 'Noord' wilt verwijderen?"});
  EXPECT_EQ(Count(QStringLiteral("select count(*) from gebied where gebiedid = 2")), 1);
  dialog.cmdVerwijderenClick();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from gebied where gebiedid = 2")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from gebiedinst where gebiednr = 2")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from handhdef where gebiednr = 2")), 0);
  EXPECT_EQ(Int(QStringLiteral("select gebiednr from subject where subjectid = %1").arg(subject)), 1);
  // The fee row keeps its area number 2 although that area no longer exists.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from legesw where gebiednr = 2")), 1);
  EXPECT_EQ(dialog.lbxGebieden->count(), 1);
}

TEST_F(GebiedenTest, DescriptionsAreCutToFortyWithTheirApostrophe) {
  const QString lang = QStringLiteral("'s-Hertogenbosch en omstreken, zuidelijk deel");
  // Guards the example itself: of 45 characters the first 40 are kept, which drops the last word
  // with its space and keeps the leading apostrophe.
  ASSERT_EQ(lang.size(), 45);
  TfrmGebieden dialog;
  dialog.FormShow();
  FNotes->AnswerText(lang);
  dialog.cmdToevoegenClick();
  EXPECT_EQ(Text(QStringLiteral("select beschrijving from gebied where gebiedid = 2")), lang.left(40));
  // A rename works on the current line, and row 1 is the area just added.
  dialog.lbxGebieden->setCurrentRow(1);
  FNotes->AnswerText(QStringLiteral("Oost'en"));
  dialog.cmdAanpassenClick();
  EXPECT_EQ(Text(QStringLiteral("select beschrijving from gebied where gebiedid = 2")), QStringLiteral("Oost'en"));
  dialog.cmdCloseClick();
  EXPECT_EQ(dialog.result(), int(mrOk));
  // The caller reads the choice after the dialog has closed, so it must give the new name and not
  // the one loaded at the start.
  EXPECT_EQ(dialog.SelectedGebied(), QStringLiteral("Oost'en"));
  Screenshot(dialog, QStringLiteral("admin_gebieden"));
  dialog.hide();
}

// Two kinds, Cafe (11) and Restaurant (12), and one subject of kind 11. The dialog's picker for a
// replacement is exchanged for a callback, so no window has to be operated.
class SubjectSoortTest : public AdminTest {
 protected:
  // The rows have to be there before FormShow, which fills the list from the table.
  void SetUp() override {
    AdminTest::SetUp();
    // Kinds of its own in place of those a new database comes with.
    Exec(QStringLiteral("delete from subjectsoort"));
    Exec(QStringLiteral("insert into subjectsoort (subjectsoortid, beschrijving) values (11, 'Cafe')"));
    Exec(QStringLiteral("insert into subjectsoort (subjectsoortid, beschrijving) values (12, 'Restaurant')"));
    FSubject = AddSubject(QStringLiteral("De Kroeg"));
    // A subject holds its kind four times: name and number, both current and original. They are
    // filled alike here, so that a rename or replacement that misses one shows up in Soort().
    Exec(QStringLiteral("update subject set subjectsoort = 'Cafe', subjectsoortnr = 11, org_subjectsoort = 'Cafe', "
                        "org_subjectsoortnr = 11 where subjectid = %1")
             .arg(FSubject));
    FDialog = std::make_unique<TfrmSubjectSoort>();
    // Picks FVervanger among the kinds offered. A name that is not offered gives index -1 and
    // mrCancel, as if the picker was closed without a choice.
    FDialog->KiesVervanger = [this](const QStringList& items, const QString& caption, int& index) {
      FKeuzes << caption;
      index = items.indexOf(FVervanger);
      return index >= 0 ? int(mrOk) : int(mrCancel);
    };
    FDialog->FormShow();
  }
  void Select(const QString& naam) {
    const auto found = FDialog->lbxList->findItems(naam, Qt::MatchExactly);
    // A failed ASSERT leaves this helper but not the test that called it, which then goes on with
    // the old current line.
    ASSERT_EQ(found.size(), 1);
    FDialog->lbxList->setCurrentItem(found.first());
  }
  // Gives for example Cafe/11/Cafe/11. In SQL a NULL in one of the four columns makes the whole
  // text NULL, so an emptied column is noticed too.
  QString Soort() const {
    return Text(QStringLiteral("select subjectsoort || '/' || subjectsoortnr || '/' || org_subjectsoort || '/' || "
                               "org_subjectsoortnr from subject where subjectid = %1")
                    .arg(FSubject));
  }

  int FSubject = -1;
  std::unique_ptr<TfrmSubjectSoort> FDialog;
  QString FVervanger;
  // The captions of the pickers shown, in order; a test takes them out again to see that a picker
  // came up in its own turn.
  QStringList FKeuzes;
};

TEST_F(SubjectSoortTest, NamesAreUniqueIgnoringCaseExceptTheLineItself) {
  FNotes->AnswerText(QStringLiteral("cafe"));
  try {
    FDialog->cmdToevoegenClick();
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Sorry, deze naam bestaat al"));
  }
  // The refused name must not have been left in the list.
  EXPECT_EQ(FDialog->lbxList->count(), 2);
  Select(QStringLiteral("Cafe"));
  FNotes->AnswerText(QStringLiteral("CAFE"));
  FDialog->cmdAanpassenClick();
  FNotes->AnswerText(QStringLiteral("restaurant"));
  EXPECT_ANY_THROW(FDialog->cmdAanpassenClick());
  // A rename reaches the subjects.
  FDialog->cmdOKClick();
  EXPECT_EQ(FDialog->result(), int(mrOk));
  // The refused "restaurant" changed nothing: the earlier, accepted name is what OK writes and
  // returns.
  EXPECT_EQ(FDialog->SelectedSubjectSoort(), QStringLiteral("CAFE"));
  EXPECT_EQ(Soort(), QStringLiteral("CAFE/11/CAFE/11"));
  Screenshot(*FDialog, QStringLiteral("admin_subjectsoorten"));
  FDialog->hide();
}

// The three turns are no replacement picked, one picked but refused at the question, and one
// picked and confirmed. Kind 11 disappears in the last turn, so that case has to stay last.
TEST_F(SubjectSoortTest, ADeletedKindIsReplacedOnlyWhenAReplacementIsPickedAndConfirmed) {
  struct TCase {
    const char* Vervanger;
    int Antwoord;
    bool Vervangen;
  };
  for (const TCase& c : {TCase{"", mrYes, false}, TCase{"Restaurant", mrNo, false}, TCase{"Restaurant", mrYes, true}}) {
    SCOPED_TRACE(c.Vervanger);
    // Reads the list again, because the turn before took Cafe out of it while the table still has
    // the row.
    FDialog->FormShow();
    FNotes->Clear();
    FVervanger = QString::fromLatin1(c.Vervanger);
    Select(QStringLiteral("Cafe"));
    FDialog->cmdVerwijderenClick();
    // Without a replacement no question follows; an answer queued then would be left over for a
    // later one.
    if (!FVervanger.isEmpty()) FNotes->Answer(c.Antwoord);
    FDialog->cmdOKClick();
    // Taking the caption out keeps a turn from passing on the picker of the turn before.
    EXPECT_EQ(FKeuzes.takeLast(), QStringLiteral("Vervang 'Cafe' voor"));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from subjectsoort where subjectsoortid = 11")), c.Vervangen ? 0 : 1);
    EXPECT_EQ(Soort(), c.Vervangen ? QStringLiteral("Restaurant/12/Restaurant/12") : QStringLiteral("Cafe/11/Cafe/11"));
    if (!FVervanger.isEmpty())
      EXPECT_EQ(FNotes->Texts().first(), QStringLiteral("De oude exploitatievorm 'Cafe' wordt vervangen voor 'Restaurant'"));
    if (c.Antwoord == mrNo) EXPECT_EQ(FNotes->Texts().last(), QStringLiteral("Er wordt niets verwijderd."));
  }
}

// The picker offers the new kind only if it is known before the deletes are handled. With deletes
// first, Snackbar would not be found and Cafe would stay.
TEST_F(SubjectSoortTest, ANewKindIsStoredFirstSoItCanReplaceADeletedOne) {
  FNotes->AnswerText(QStringLiteral("Snackbar"));
  FDialog->cmdToevoegenClick();
  Select(QStringLiteral("Cafe"));
  FDialog->cmdVerwijderenClick();
  FVervanger = QStringLiteral("Snackbar");
  FDialog->cmdOKClick();
  const int nieuw = Int(QStringLiteral("select subjectsoortid from subjectsoort where beschrijving = 'Snackbar'"));
  ASSERT_GT(nieuw, 0);
  // The new number is not fixed by the test, so it is looked up and filled in at both places.
  EXPECT_EQ(Soort(), QStringLiteral("Snackbar/%1/Snackbar/%1").arg(nieuw));
  // Restaurant and Snackbar remain.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from subjectsoort")), 2);
}

// With "ja" an administrator may add and change and an ordinary user may not; with "nee" the
// ordinary user may as well.
TEST_F(SubjectSoortTest, AddingFollowsTheAdministratorsOnlySetting) {
  AddUser(5);
  for (const auto& [waarde, admin, toegestaan] :
       {std::tuple{"ja", true, true}, std::tuple{"ja", false, false}, std::tuple{"nee", false, true}}) {
    SCOPED_TRACE(std::string(waarde) + (admin ? " admin" : " user"));
    SetSetting(QStringLiteral("alleen_beh_subjectsoort_adm"), QString::fromLatin1(waarde));
    // The login comes before FormShow, so that the buttons are set for this user and this setting.
    Login(admin ? 1 : 5);
    FDialog->FormShow();
    // A line is chosen in every turn, so a disabled change button comes from the rights and not
    // from an empty choice.
    FDialog->lbxList->setCurrentRow(0);
    EXPECT_EQ(FDialog->cmdToevoegen->isEnabled(), toegestaan);
    EXPECT_EQ(FDialog->cmdAanpassen->isEnabled(), toegestaan);
  }
}

// A rename or a delete is written at "OK", and reads the setting and the
// user's row as they are then: "alleen_beh_subjectsoort_adm" set, or the
// administrator demoted, on another workstation after the line was chosen
// (for a delete: while its replacement's question is open), nothing of it
// is written; given back, the next "OK" writes it.
TEST_F(SubjectSoortTest, RenamesAndDeletesReadTheSettingAndTheAdministratorWhenConfirmed) {
  AddUser(5);
  AddUser(6, QStringLiteral("Beheerder twee"), QStringLiteral("beh2"), 1);
  SetSetting(QStringLiteral("alleen_beh_subjectsoort_adm"), QStringLiteral("nee"));
  // Users 5 and 6 and the setting are committed so that the statements run as the other
  // workstation can find and change them.
  ZavDatabase->CommitRetaining();
  const TElders elders(*FDb);
  const QString instelling = TElders::InstellingSql(QStringLiteral("alleen_beh_subjectsoort_adm"));
  const QString type = QStringLiteral("update gebruiker set gebruikertype = %1 where gebruikerid = 6");
  // Begin sets the starting position, Neem takes the right away and Geef returns it. User 5
  // depends on the setting; user 6 works under "ja" and depends on being administrator.
  const struct {
    const char* Wat;
    int Gebruiker;
    QString Begin, Neem, Geef;
    bool Verwijderen;
  } cases[] = {
      {"the setting, a rename", 5, instelling.arg("nee"), instelling.arg("ja"), instelling.arg("nee"), false},
      {"the setting, a delete", 5, instelling.arg("nee"), instelling.arg("ja"), instelling.arg("nee"), true},
      {"the administrator, a rename", 6, instelling.arg("ja"), type.arg(0), type.arg(1), false},
      {"the administrator, a delete", 6, instelling.arg("ja"), type.arg(0), type.arg(1), true},
  };
  // Turns refusal and success into one comparable text: the message, or an empty string when OK
  // went through.
  const auto ok = [this]() -> QString {
    try {
      FDialog->cmdOKClick();
    } catch (const Exception& e) {
      return e.Message();
    }
    return QString();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Wat);
    elders(c.Begin);
    // User 6 is made administrator again in each turn, whatever the turn before did.
    elders(type.arg(1));
    Login(c.Gebruiker);
    FDialog->FormShow();
    Select(QStringLiteral("Cafe"));
    ASSERT_TRUE(FDialog->cmdAanpassen->isEnabled());
    TWhileAsked asked;
    if (c.Verwijderen) {
      FDialog->cmdVerwijderenClick();
      FVervanger = QStringLiteral("Restaurant");
      // The right goes while the replacement's question is open, so a check made before the
      // question would come too early to notice it.
      asked.During([&] { elders(c.Neem); });
    } else {
      asked.AnswerText(QStringLiteral("Kroeg"));
      FDialog->cmdAanpassenClick();
      // A rename asks nothing at OK; here the right goes between entering the name and pressing
      // OK.
      elders(c.Neem);
    }
    EXPECT_EQ(ok(), QStringLiteral("U bent niet bevoegd deze actie uit te voeren (instelling alleen_beh_subjectsoort_adm)."));
    // One question for a delete shows that the refusal came after the answer.
    EXPECT_EQ(asked.Questions, c.Verwijderen ? 1 : 0);
    EXPECT_EQ(Soort(), QStringLiteral("Cafe/11/Cafe/11"));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from subjectsoort where subjectsoortid = 11 and beschrijving = 'Cafe'")),
              1);

    // Nothing is chosen or typed again: the refused change is still waiting in the dialog, and the
    // next OK must write it.
    elders(c.Geef);
    EXPECT_EQ(ok(), QString());
    EXPECT_EQ(Soort(), c.Verwijderen ? QStringLiteral("Restaurant/12/Restaurant/12") : QStringLiteral("Kroeg/11/Kroeg/11"));
    // The host commits; here the next case starts again from the kinds as
    // they were.
    ZavDatabase->RollbackRetaining();
  }
}

TEST_F(SubjectSoortTest, TheTidyUpLeavesOneKindPerDescriptionAndClosesWithOk) {
  // A second Cafe under another number, used by a second subject, gives the tidy-up something to
  // merge.
  Exec(QStringLiteral("insert into subjectsoort (subjectsoortid, beschrijving) values (13, 'Cafe')"));
  const int tweede = AddSubject(QStringLiteral("Het Hoekje"));
  Exec(QStringLiteral("update subject set subjectsoortnr = 13 where subjectid = %1").arg(tweede));
  FDialog->pnlControlDblClick();
  EXPECT_EQ(FNotes->Texts(), (QStringList{"Weet u zeker dat u de subjectsoorten wilt opruimen?", "Gedaan"}));
  // The tidy-up joined the unit the screen runs in: it closes with OK, which keeps it.
  EXPECT_EQ(FDialog->result(), int(mrOk));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from subjectsoort where beschrijving = 'Cafe'")), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from subjectsoort")), 2);
  // Either number, 11 or 13, may be the one that stays, so it is looked up. Both subjects must
  // then point to it.
  const int cafe = Int(QStringLiteral("select subjectsoortid from subjectsoort where beschrijving = 'Cafe'"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from subject where subjectsoortnr = %1").arg(cafe)), 2);
}

}  // namespace
