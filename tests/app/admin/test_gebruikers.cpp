// Users and their rights.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "AdminFixture.h"
#include "Elders.h"
#include "WhileAsked.h"
#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "uCouplingServices.h"
#include "uExceptions.h"
#include "uGebruiker.h"
#include "uPasswordHash.h"
#include "uZavDatabase.h"

namespace {

// Tests the users screen: details, adding and changing with rights and passwords, deleting with a
// new owner, and the icons for users known to the case system. The fixture lays down two
// departments, a small catalogue of rights and the user Jan before the screen loads them. A test
// then chooses a line, opens the edit page, sets its fields and saves, and compares the tables.
// Checks through CommittedInt see what was committed, the others also what is still pending. Where
// another workstation interferes, its statements run between opening an edit and saving it.
class GebruikersTest : public AdminTest {
 protected:
  // The order counts: FormShow comes last, because it loads users, departments and rights as they
  // are at that moment.
  void SetUp() override {
    AdminTest::SetUp();
    Exec(QStringLiteral("insert into instantie (instantieid, typeinst, regio) values (7, 2, 'Vergunningen & Zo')"));
    Exec(QStringLiteral("insert into instantie (instantieid, typeinst, regio) values (8, 2, 'Balie')"));
    Exec(QStringLiteral("update gebruiker set instantienr = 7, inlognaam = 'admin' where gebruikerid = 1"));
    // The catalogue, in place of the one a new database comes with: two
    // company-view rights share a description.
    Exec(QStringLiteral("delete from gebruikerrechten"));
    // Rights name their part in onderdeelnr, so they are removed before the parts themselves.
    Exec(QStringLiteral("delete from onderdeel"));
    // Key, description and the presets for horeca and evenementen. The key decides the list a
    // right appears in: bt_ and ba_ for viewing and changing companies, pt_ and pa_ for persons,
    // .mdlwf for processes. The presets go into the statement unquoted, so "null" becomes a real
    // NULL.
    const char* const rechten[][4] = {
        {"bt_naw", "Naam en adres", "1", "0"},   {"bt_naw2", "Naam en adres", "2", "null"},
        {"ba_naw", "Naam wijzigen", "0", "1"},   {"pt_bibob", "Bibob tonen", "null", "2"},
        {"pa_bibob", "Bibob wijzigen", "1", "1"}, {"drank.mdlwf", "Drank en horeca", "1", "0"},
        {"terras.mdlwf", "Terras", "1", "0"},
    };
    for (const auto& r : rechten)
      Exec(QStringLiteral("insert into onderdeel (onderdeelid, beschrijving, horeca, evenementen) values ('%1', '%2', %3, "
                          "%4)")
               .arg(QLatin1String(r[0]), QLatin1String(r[1]), QLatin1String(r[2]), QLatin1String(r[3])));
    AddUser(5, QStringLiteral("Jan"), QStringLiteral("jan"), 0, 8);
    // Status 1 is a checked item, 0 a grayed one and -1 an unchecked one. Jan has rows for three
    // of the seven rights; the other four have none.
    Recht(5, QStringLiteral("bt_naw"), 1);
    Recht(5, QStringLiteral("bt_naw2"), 0);
    Recht(5, QStringLiteral("drank.mdlwf"), 0);
    FDialog = std::make_unique<TfrmGebruikers>();
    // Takes the place of the window that asks for a new owner. It keeps the message for the tests
    // and returns the user number they set.
    FDialog->KiesNieuweEigenaar = [this](const QString& bericht) {
      FBerichten << bericht;
      return FNieuweEigenaar;
    };
    FDialog->FormShow();
  }
  static void Recht(int gebruiker, const QString& onderdeel, int status) {
    Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (%1, '%2', %3)")
             .arg(gebruiker)
             .arg(onderdeel)
             .arg(status));
  }
  // The inner select sorts before list() joins the rows, so the text can be compared as a whole,
  // for example "bt_naw=1 bt_naw2=0 drank.mdlwf=0".
  static QString Rechten(int gebruiker) {
    return Text(QStringLiteral("select list(onderdeelnr || '=' || status, ' ') from (select onderdeelnr, status from "
                               "gebruikerrechten where gebruikernr = %1 order by onderdeelnr)")
                    .arg(gebruiker));
  }
  void Select(const QString& naam) {
    const auto found = FDialog->lbxOverzicht->findItems(naam, Qt::MatchExactly);
    // Exactly one line has to match, or the test would work on the wrong user. The ASSERT leaves
    // this helper, not the calling test.
    ASSERT_EQ(found.size(), 1) << naam.toStdString();
    FDialog->lbxOverzicht->setCurrentItem(found.first());
  }
  QListWidget* Lijst(int lijst) const { return FDialog->Rechten(lijst); }
  void Vul(const QString& naam, const QString& inlog) {
    FDialog->txtNaam->setText(naam);
    FDialog->txtInlogNaam->setText(inlog);
  }
  // Kees, and a subject of Jan's (user 5) with a process of his and Jan among
  // its officials: what deleting Jan must move to another user.
  struct TJansWerk {
    int Subject;
    int Proces;
  };
  // A subject keeps its owner by name, a process and an official by user number. Deleting Jan
  // therefore has to change both kinds of reference.
  TJansWerk GeefJanWerk() {
    AddUser(6, QStringLiteral("Kees"), QStringLiteral("kees"));
    const int subject = AddSubject(QStringLiteral("Cafe"));
    Exec(QStringLiteral("update subject set eigenaar = 'Jan' where subjectid = %1").arg(subject));
    const int proces = AddProces(subject, 1);
    Exec(QStringLiteral("update proces set gebruikernr = 5 where procesid = %1").arg(proces));
    Exec(QStringLiteral("insert into internebetrokkene (gebruikernr, subjectnr) values (5, %1)").arg(subject));
    return {subject, proces};
  }
  // Piet, an administrator, logged in with the screen open: the user
  // another workstation demotes.
  void WerkAlsPiet() {
    AddUser(6, QStringLiteral("Piet"), QStringLiteral("piet"), 1, 7);
    // Committed, because the other workstation's statement has to find Piet's row in order to
    // demote him.
    ZavDatabase->CommitRetaining();
    // The login precedes FormShow, so that the screen is opened with Piet as its user.
    Login(6);
    FDialog->FormShow();
  }
  // Gives the message of an Exception, or an empty string if nothing was raised. Other kinds of
  // exception pass through and fail the test.
  QString Raised(const std::function<void()>& f) {
    try {
      f();
    } catch (const Exception& e) {
      return e.Message();
    }
    return QString();
  }

  std::unique_ptr<TfrmGebruikers> FDialog;
  // -1 stands for a picker closed without a choice.
  int FNieuweEigenaar = -1;
  QStringList FBerichten;
};

TEST_F(GebruikersTest, TheDetailsShowTypeWorkFieldsGenderAndDepartment) {
  struct TCase {
    int Type;
    const char* Instelling;
    const char* Geslacht;
    const char* Label;
    const char* GeslachtLabel;
  };
  // The work fields are the two characters at positions 52 and 53 of the settings text:
  // evenementen first, then horeca. The first 52 characters are kept from the default, so "10"
  // gives Evenementen and "01" gives Horeca.
  const QString basis = TmodZavIniFile::DefaultUserInstelling.left(52);
  // Between them the cases cover both types, the four combinations of work fields, and a gender
  // that is empty or unknown, which both show as "-onbekend-".
  for (const TCase& c : {TCase{0, "11", "M", "Normale gebruiker (Horeca, Evenementen)", "Man"},
                         TCase{1, "10", "V", "Administrator (Evenementen)", "Vrouw"},
                         TCase{0, "01", "", "Normale gebruiker (Horeca)", "-onbekend-"},
                         TCase{1, "00", "X", "Administrator", "-onbekend-"}}) {
    SCOPED_TRACE(c.Label);
    Exec(QStringLiteral("update gebruiker set gebruikertype = %1, instelling = '%2', geslacht = '%3' where "
                        "gebruikerid = 5")
             .arg(c.Type)
             .arg(basis + QLatin1String(c.Instelling))
             .arg(QLatin1String(c.Geslacht)));
    Select(QStringLiteral("Jan"));
    // From the second turn on Jan is already the current line, and choosing him again signals no
    // change. The click makes the details load the row just updated.
    FDialog->lbxOverzichtClick();
    EXPECT_EQ(FDialog->lblType->text(), QString::fromLatin1(c.Label));
    EXPECT_EQ(FDialog->lblGeslacht->text(), QString::fromLatin1(c.GeslachtLabel));
  }
  EXPECT_EQ(FDialog->lblAfdeling->text(), QStringLiteral("Balie"));
  // Leaving Jan also matters for the last check: coming back to him is then a real change of line,
  // which loads his new type.
  Select(QStringLiteral("Beheerder"));
  EXPECT_EQ(FDialog->lblAfdeling->text(), QStringLiteral("Vergunningen & Zo"));
  EXPECT_TRUE(FNotes->Texts().isEmpty());
  // Type 2 is above administrator (1), the highest type the details can name, and brings the note
  // instead.
  Exec(QStringLiteral("update gebruiker set gebruikertype = 2 where gebruikerid = 5"));
  Select(QStringLiteral("Jan"));
  EXPECT_EQ(FNotes->Texts(), QStringList{"Gebruikertype is te hoog"});
}

TEST_F(GebruikersTest, SavingRefusesMissingNamesAndOnAddANameOrLoginAlreadyUsed) {
  FDialog->cmdToevoegenClick();
  struct TCase {
    const char* Naam;
    const char* Inlog;
    const char* Fout;
  };
  // Blank means empty after trimming. Names and logins are compared without regard to case: JAN
  // meets Jan as a name and jan as a login.
  for (const TCase& c : {TCase{" ", "x", "Een naam van de gebruiker is verplicht"},
                         TCase{"Piet", "  ", "Een inlognaam van de gebruiker is verplicht"},
                         TCase{"JAN", "piet", "De naam van de gebruiker komt al voor"},
                         TCase{"Piet", "JAN", "De inlognaam van de gebruiker komt al voor"}}) {
    SCOPED_TRACE(c.Fout);
    Vul(QString::fromLatin1(c.Naam), QString::fromLatin1(c.Inlog));
    EXPECT_EQ(Raised([&] { FDialog->cmdOKClick(); }), QString::fromLatin1(c.Fout));
    // After a refusal the edit page stays in front, so that the input can be corrected.
    EXPECT_EQ(FDialog->pgcGebruikers->currentWidget(), FDialog->tsEdit);
  }
  // Still Beheerder and Jan: none of the four attempts left a row.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from gebruiker")), 2);
  // A change may take another user's name in other case.
  FDialog->cmdAnnulerenClick();
  Select(QStringLiteral("Beheerder"));
  FDialog->cmdAanpassenClick();
  // The edit page locks the name of the login 'admin'. It is opened here by force, to reach the
  // check made when saving.
  FDialog->txtNaam->setEnabled(true);
  Vul(QStringLiteral("JAN"), QStringLiteral("admin"));
  FDialog->cmdOKClick();
  EXPECT_EQ(Text(QStringLiteral("select naam from gebruiker where gebruikerid = 1")), QStringLiteral("JAN"));
}

TEST_F(GebruikersTest, ANewUserCopiesTheSelectedUsersRightsOneRowPerRight) {
  // The current line when adding starts is the user whose rights are copied.
  Select(QStringLiteral("Jan"));
  FDialog->cmdToevoegenClick();
  // Each item keeps its own right, also where descriptions repeat.
  ASSERT_EQ(Lijst(TfrmGebruikers::kBedrijf)->count(), 2);
  EXPECT_EQ(Lijst(TfrmGebruikers::kBedrijf)->item(0)->checkState(), Qt::Checked);
  // Jan's bt_naw is 1 and his bt_naw2 is 0 under the same description. Looking rights up by
  // description would give both items the same state.
  EXPECT_EQ(Lijst(TfrmGebruikers::kBedrijf)->item(1)->checkState(), Qt::PartiallyChecked);
  Vul(QStringLiteral("Piet"), QStringLiteral("piet"));
  FDialog->txtPaswoord->setText(QStringLiteral("geheim"));
  FDialog->chkHoreca->setChecked(true);
  FDialog->cmdOKClick();
  const int piet = Int(QStringLiteral("select gebruikerid from gebruiker where naam = 'Piet'"));
  // Without a valid new number the queries below would describe somebody else.
  ASSERT_GT(piet, 1);
  ASSERT_NE(piet, 5);
  // Jan has three rows, but the new user gets seven: a right without a row shows as unchecked and
  // is saved as -1.
  EXPECT_EQ(Rechten(piet), QStringLiteral("ba_naw=-1 bt_naw=1 bt_naw2=0 drank.mdlwf=0 pa_bibob=-1 pt_bibob=-1 "
                                          "terras.mdlwf=-1"));
  // Counted as committed, since saving has to finish its own transaction.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from gebruikerrechten where gebruikernr = %1").arg(piet)), 7);
  // The copy concerns the rights; the department is 7 here, not Jan's 8.
  EXPECT_EQ(Text(QStringLiteral("select gebruikertype || '/' || geslacht || '/' || instantienr "
                                "from gebruiker where gebruikerid = %1")
                     .arg(piet)),
            QStringLiteral("0/V/7"));
  // The password was typed in lower case and is matched in capitals: case does not count.
  EXPECT_TRUE(PasswordMatches(Text(QStringLiteral("select paswoord from gebruiker where gebruikerid = %1").arg(piet)),
                              QStringLiteral("GEHEIM")));
  const QString instelling = TmodZavIniFile::GetInstellingByUserID(piet);
  // Only horeca was ticked, so the first of the two positions stays 0.
  EXPECT_EQ(instelling.mid(52, 2), QStringLiteral("01"));
  EXPECT_EQ(FDialog->pgcGebruikers->currentWidget(), FDialog->tsOverzicht);
  // The new user becomes the current line, so that a following click on change concerns him.
  EXPECT_EQ(FDialog->lbxOverzicht->currentItem()->text(), QStringLiteral("Piet"));
}

// The stored password never comes into the edit: a stand-in shows there is
// one and keeps it (a password in clear is hashed on the way); a changed
// edit stores the new password's hash, a cleared edit an empty password.
// The edit takes at most 20 characters.
TEST_F(GebruikersTest, ThePasswordIsShownAsAStandInAndKeptUnlessChanged) {
  // Tells NULL and an empty password apart: a NULL would come back as the text NULL and fail the
  // comparison with an empty string.
  const QString stored = QStringLiteral("select coalesce(paswoord, 'NULL') from gebruiker where gebruikerid = 5");
  EXPECT_EQ(FDialog->txtPaswoord->maxLength(), 20);
  struct TCase {
    const char* name;
    const char* before;  // SQL literal
    int edit;            // 0 untouched, 1 new text, 2 cleared
    const char* matches;  // null: stored empty
  };
  // In "changed" the edit gets a longer text than it takes: 20 characters remain, up to and
  // including "-20x", and these are what the stored hash must match.
  const TCase cases[] = {
      {"clear kept", "'Oud'", 0, "oud"},
      {"hash kept", nullptr, 0, "Vorig"},
      {"changed", "'Oud'", 1, "nieuw-wachtwoord-20x"},
      {"cleared", "'Oud'", 2, nullptr},
      {"empty stays empty", "''", 0, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew in each turn; a case without a literal stores this hash, the others store their
    // own text.
    const QString hash = HashPassword(QStringLiteral("vorig"));
    Exec(QStringLiteral("update gebruiker set paswoord = %1 where gebruikerid = 5")
             .arg(c.before ? QString::fromLatin1(c.before) : QString(QLatin1Char('\'') + hash + QLatin1Char('\''))));
    Select(QStringLiteral("Jan"));
    FDialog->cmdAanpassenClick();
    const QString shown = FDialog->txtPaswoord->text();
    EXPECT_FALSE(shown.contains(QStringLiteral("Oud"), Qt::CaseInsensitive));
    // A piece from the middle of the hash is enough to show that the stored text did not reach the
    // edit.
    EXPECT_FALSE(shown.contains(hash.mid(4, 10)));
    // The edit is empty exactly when the stored password is, so an administrator can see whether
    // there is one.
    EXPECT_EQ(shown.isEmpty(), QByteArray(c.before ? c.before : "") == "''");
    if (c.edit == 1) FDialog->txtPaswoord->setText(QStringLiteral("NIEUW-wachtwoord-20x-en-nog-meer"));
    if (c.edit == 2) FDialog->txtPaswoord->clear();
    FDialog->cmdOKClick();
    const QString now = Text(stored);
    if (!c.matches) {
      EXPECT_EQ(now, QString());
      continue;
    }
    EXPECT_TRUE(IsPasswordHash(now)) << now.toStdString();
    EXPECT_TRUE(PasswordMatches(now, QString::fromLatin1(c.matches)));
    if (!c.before) {
      // A hash that was kept must be the same text as before. Hashing it again would give a
      // password that no longer matches.
      EXPECT_EQ(now, hash);
    }
  }
}

// An administrator who clicks into the stand-in and types, without selecting
// it, types a new password in full: the login takes exactly what was typed,
// never the stand-in's characters in front of it; at most 20 characters,
// also when the typing started next to the stand-in.
TEST_F(GebruikersTest, TypingIntoTheStandInGivesExactlyTheTypedPassword) {
  // The window has to be shown for the mouse click and the keys to reach the edit at its real
  // size.
  FDialog->show();
  struct TCase {
    const char* Name;
    bool AtStart;      // the click puts the cursor before the stand-in
    bool Backspace;    // a backspace before the typing
    bool Pasted;       // the text pasted at once (Ctrl+V), not typed
    QString Typed;
    QString Password;  // what the login takes
  };
  // 27 characters, of which the first 20 fit.
  const QString lang = QStringLiteral("Abcdefghij-klmnopqrstuvwxyz");
  const TCase cases[] = {
      {"after it", false, false, false, QStringLiteral("Nieuw-Geheim1"), QStringLiteral("Nieuw-Geheim1")},
      {"before it", true, false, false, QStringLiteral("Voor's"), QStringLiteral("Voor's")},
      {"after a backspace", false, true, false, QStringLiteral("abc"), QStringLiteral("abc")},
      {"longer than the edit takes", false, false, false, lang, lang.left(20)},
      {"pasted after it, 20 characters", false, false, true, lang.left(20), lang.left(20)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Exec(QStringLiteral("update gebruiker set paswoord = '%1' where gebruikerid = 5").arg(HashPassword(QStringLiteral("oud"))));
    Select(QStringLiteral("Jan"));
    FDialog->cmdAanpassenClick();
    QLineEdit* edit = FDialog->txtPaswoord;
    const QPoint plek = c.AtStart ? QPoint(2, edit->height() / 2) : QPoint(edit->width() - 2, edit->height() / 2);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, plek);
    ASSERT_FALSE(edit->hasSelectedText());
    if (c.Backspace) QTest::keyClick(edit, Qt::Key_Backspace);
    if (c.Pasted) {
      QGuiApplication::clipboard()->setText(c.Typed);
      QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    } else {
      QTest::keyClicks(edit, c.Typed);
    }
    FDialog->cmdOKClick();
    const QString stored = Text(QStringLiteral("select paswoord from gebruiker where gebruikerid = 5"));
    EXPECT_TRUE(PasswordMatches(stored, c.Password));
    EXPECT_FALSE(PasswordMatches(stored, QString(8, QChar(0xE000)) + c.Password));
  }
}

TEST_F(GebruikersTest, PresetsAndTheMenuSetWholeListsAndEachItemKeepsItsRight) {
  Select(QStringLiteral("Jan"));
  FDialog->cmdAanpassenClick();
  // Presets and the menu work on the list this field points to, so it is set before each call that
  // concerns another list.
  FDialog->FCurrentCheckListBox = Lijst(TfrmGebruikers::kBedrijf);
  // The events column: 0 grayed, NULL grayed.
  FDialog->Preset(QStringLiteral("EVENEMENTEN"));
  EXPECT_EQ(Lijst(TfrmGebruikers::kBedrijf)->item(0)->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(Lijst(TfrmGebruikers::kBedrijf)->item(1)->checkState(), Qt::PartiallyChecked);
  // The hospitality column: 1 checked, 2 unchecked.
  FDialog->Preset(QStringLiteral("HORECA"));
  EXPECT_EQ(Lijst(TfrmGebruikers::kBedrijf)->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(Lijst(TfrmGebruikers::kBedrijf)->item(1)->checkState(), Qt::Unchecked);
  FDialog->FCurrentCheckListBox = Lijst(TfrmGebruikers::kPersoon);
  FDialog->Preset(QStringLiteral("EVENEMENTEN"));
  // The preset value 2 in the events column of pt_bibob means unchecked, as it does in the
  // hospitality column.
  EXPECT_EQ(Lijst(TfrmGebruikers::kPersoon)->item(0)->checkState(), Qt::Unchecked);
  FDialog->FCurrentCheckListBox = Lijst(TfrmGebruikers::kProcessen);
  // Puts the whole list on view only, which is saved as 0 for both processes.
  FDialog->mnuAllesInkijkClick();
  FDialog->FCurrentCheckListBox = Lijst(TfrmGebruikers::kPersoonAanpassen);
  // The whole list checked: pa_bibob is saved as 1.
  FDialog->mnuAllesGeleselecteerdClick();
  FDialog->FCurrentCheckListBox = Lijst(TfrmGebruikers::kBedrijfAanpassen);
  // The whole list unchecked: ba_naw is saved as -1 and keeps its row.
  FDialog->mnuNietsGeselecteerdClick();
  FDialog->cmdOKClick();
  // The company rights come from the last preset, HORECA: 1 became checked and is stored as 1, and
  // 2 became unchecked and is stored as -1.
  EXPECT_EQ(Rechten(5), QStringLiteral("ba_naw=-1 bt_naw=1 bt_naw2=-1 drank.mdlwf=0 pa_bibob=1 pt_bibob=-1 "
                                       "terras.mdlwf=0"));
}

TEST_F(GebruikersTest, WorkFieldsOfTheLoggedInUserTakeEffectAtOnceAndAViewOnlyUserStaysOne) {
  Select(QStringLiteral("Beheerder"));
  FDialog->cmdAanpassenClick();
  FDialog->chkEvenementen->setChecked(true);
  FDialog->cmdOKClick();
  // User 1 is the one logged in. The login keeps its own copy of the settings, which has to follow
  // the save without a new login.
  EXPECT_EQ(FInlog->UserInstellingen().mid(52, 2), QStringLiteral("10"));
  EXPECT_EQ(TmodZavIniFile::GetInstellingByUserID(1).mid(52, 2), QStringLiteral("10"));

  Exec(QStringLiteral("update gebruiker set gebruikertype = 2 where gebruikerid = 5"));
  Select(QStringLiteral("Jan"));
  FNotes->Clear();
  FDialog->cmdAanpassenClick();
  // A type 2 user is no administrator, so the box is empty; saving that empty box must not turn
  // the type into 0.
  EXPECT_FALSE(FDialog->chkBeheerder->isChecked());
  FDialog->txtTelefoon->setText(QStringLiteral("0612345678"));
  FDialog->cmdOKClick();
  EXPECT_EQ(Int(QStringLiteral("select gebruikertype from gebruiker where gebruikerid = 5")), 2);
  FDialog->cmdAanpassenClick();
  // Ticking the box is a deliberate change and does replace type 2 by 1.
  FDialog->chkBeheerder->setChecked(true);
  FDialog->cmdOKClick();
  EXPECT_EQ(Int(QStringLiteral("select gebruikertype from gebruiker where gebruikerid = 5")), 1);
}

// An administrator demoted on another workstation while the users screen is
// open saves nothing there, least of all "Beheerder" for himself or another,
// and deletes nobody after "Ja"; made administrator again, the next save
// goes through.
TEST_F(GebruikersTest, ADemotedAdministratorSavesAndDeletesNothing) {
  WerkAlsPiet();
  const TElders elders(*FDb);
  const QString type = QStringLiteral("update gebruiker set gebruikertype = %1 where gebruikerid = 6");
  const QString weigering = QStringLiteral("U bent niet bevoegd deze actie uit te voeren (geen beheerder).");
  // First Piet tries to give himself the right back, then to give it to Jan. In the second turn he
  // is already demoted when the edit opens, and the refusal again comes at the save.
  for (const char* wie : {"Piet", "Jan"}) {
    SCOPED_TRACE(wie);
    Select(QString::fromLatin1(wie));
    FDialog->cmdAanpassenClick();
    // The edit page is open by now, so rights looked up when it opened are out of date; saving has
    // to read them from the database.
    elders(type.arg(0));
    FDialog->chkBeheerder->setChecked(true);
    FDialog->txtTelefoon->setText(QStringLiteral("0612345678"));
    EXPECT_EQ(Raised([this] { FDialog->cmdOKClick(); }), weigering);
    EXPECT_EQ(FDialog->pgcGebruikers->currentWidget(), FDialog->tsEdit);
    // The refused edit is still open and has to be closed before another user can be chosen.
    FDialog->cmdAnnulerenClick();
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from gebruiker where gebruikertype = 1 and gebruikerid in (5, "
                                          "6)")),
              0);
    // The ordinary fields are refused along with the tick: a save is written as a whole or not at
    // all.
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from gebruiker where telefoonnummer = '0612345678'")), 0);
  }

  Select(QStringLiteral("Jan"));
  TWhileAsked asked;
  // Clicking the button itself shows the refusal as a message instead of raising it in the test.
  FDialog->cmdVerwijderen->click();
  EXPECT_EQ(asked.Questions, 1);
  // Text 0 is the question and text 1 the refusal. value(1) gives an empty string if there is no
  // second text, so a missing refusal fails instead of reading past the list.
  EXPECT_EQ(asked.Texts().value(1), weigering);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from gebruiker where gebruikerid = 5")), 1);

  // With the right returned the same screen works again, without a new login or a reload.
  elders(type.arg(1));
  Select(QStringLiteral("Jan"));
  FDialog->cmdAanpassenClick();
  FDialog->chkBeheerder->setChecked(true);
  EXPECT_EQ(Raised([this] { FDialog->cmdOKClick(); }), QString());
  EXPECT_EQ(CommittedInt(QStringLiteral("select gebruikertype from gebruiker where gebruikerid = 5")), 1);
}

TEST_F(GebruikersTest, ARenameMovesTheSubjectsOwnerAndCancelRollsBack) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  // The owner is stored by name, so a new name for Jan has to be carried over here or the subject
  // would lose its owner.
  Exec(QStringLiteral("update subject set eigenaar = 'Jan' where subjectid = %1").arg(subject));
  ZavDatabase->CommitRetaining();
  Select(QStringLiteral("Jan"));
  FDialog->cmdAanpassenClick();
  // The apostrophe has to survive in both tables, the user's and the subject's.
  FDialog->txtNaam->setText(QStringLiteral("Jan D'Hondt"));
  FDialog->cmdOKClick();
  EXPECT_EQ(Text(QStringLiteral("select eigenaar from subject where subjectid = %1").arg(subject)),
            QStringLiteral("Jan D'Hondt"));
  // Work pending when the edit is cancelled is rolled back.
  Select(QStringLiteral("Jan D'Hondt"));
  FDialog->cmdAanpassenClick();
  // Changes the row behind the open edit, in the same transaction and without a commit.
  Exec(QStringLiteral("update gebruiker set naam = 'Kees' where gebruikerid = 5"));
  FDialog->cmdAnnulerenClick();
  EXPECT_EQ(Text(QStringLiteral("select naam from gebruiker where gebruikerid = 5")), QStringLiteral("Jan D'Hondt"));
  EXPECT_EQ(FDialog->pgcGebruikers->currentWidget(), FDialog->tsOverzicht);
}

// Goes through four ways to end an edit, for a change and for a new user alike. Each must take
// back what was written since the edit began and leave alone what was pending before it.
TEST_F(GebruikersTest, AnnulerenClosingAndARefusalUndoOnlyTheEditsOwnWork) {
  WerkAlsPiet();
  const TElders elders(*FDb);
  // Another window's work, pending before the edit started.
  Exec(QStringLiteral("update instantie set regio = 'Balie elders' where instantieid = 8"));
  // The name for the trace, and the step that ends the edit.
  struct TManier {
    const char* Naam;
    std::function<void()> Einde;
  };
  const TManier manieren[] = {
      {"Annuleren", [this] { FDialog->cmdAnnuleren->click(); }},
      {"Escape", [this] { FDialog->reject(); }},
      {"sluitknop", [this] { FDialog->close(); }},
      {"geweigerd", [&] {
         // The demotion makes the save fail. The edit page stays open, yet the edit's own work is
         // already undone, which the name check shows before Annuleren is pressed.
         elders("update gebruiker set gebruikertype = 0 where gebruikerid = 6");
         EXPECT_EQ(Raised([this] { FDialog->cmdOKClick(); }),
                   QStringLiteral("U bent niet bevoegd deze actie uit te voeren (geen beheerder)."));
         EXPECT_EQ(FDialog->pgcGebruikers->currentWidget(), FDialog->tsEdit);
         EXPECT_EQ(Text(QStringLiteral("select naam from gebruiker where gebruikerid = 5")), QStringLiteral("Jan"));
         // Returned at once, because the next turn starts with Piet as administrator again.
         elders("update gebruiker set gebruikertype = 1 where gebruikerid = 6");
         FDialog->cmdAnnuleren->click();
       }},
  };
  for (bool nieuw : {false, true})
    for (const TManier& manier : manieren) {
      SCOPED_TRACE(std::string(manier.Naam) + (nieuw ? " toevoegen" : " aanpassen"));
      Select(QStringLiteral("Jan"));
      if (nieuw)
        FDialog->cmdToevoegenClick();
      else
        FDialog->cmdAanpassenClick();
      // Stands for a statement of the edit's own.
      Exec(QStringLiteral("update gebruiker set naam = 'Kees' where gebruikerid = 5"));
      manier.Einde();
      EXPECT_EQ(FDialog->pgcGebruikers->currentWidget(), FDialog->tsOverzicht);
      EXPECT_EQ(Text(QStringLiteral("select naam from gebruiker where gebruikerid = 5")), QStringLiteral("Jan"));
      // The other window's change is still there, which a rollback of the whole transaction would
      // have removed.
      EXPECT_EQ(Text(QStringLiteral("select regio from instantie where instantieid = 8")), QStringLiteral("Balie elders"));
    }
  // It was not committed along the way either; that remains up to the window it belongs to.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from instantie where regio = 'Balie elders'")), 0);
  // Each edit must close the savepoint it opened. One left behind per turn would leave the depth
  // at 8 here.
  EXPECT_EQ(ZavDatabase->SavepointDepth(), 0);
}

TEST_F(GebruikersTest, TheAdministratorLoginAndTheLoggedInUserCannotBeDeleted) {
  // The login is recognised in either case: ADMIN counts as much as admin.
  AddUser(6, QStringLiteral("Admin twee"), QStringLiteral("ADMIN"));
  FDialog->FormShow();
  // Beheerder is the logged-in user and has the login admin, the second one has the login alone,
  // and Jan has neither.
  for (const auto& [naam, kan] : {std::pair{"Beheerder", false}, std::pair{"Admin twee", false}, std::pair{"Jan", true}}) {
    Select(QString::fromLatin1(naam));
    EXPECT_EQ(FDialog->cmdVerwijderen->isEnabled(), kan) << naam;
  }
  // Now Jan is the one logged in, and the button that was open for him closes.
  Login(5);
  FDialog->FormShow();
  Select(QStringLiteral("Jan"));
  EXPECT_FALSE(FDialog->cmdVerwijderen->isEnabled());
  // The administrator login's own fields are fixed, its password is not.
  Select(QStringLiteral("Admin twee"));
  FDialog->cmdAanpassenClick();
  // Collected as plain widgets, so that edits, combo boxes and the check box can go through one
  // loop.
  for (QWidget* w : std::initializer_list<QWidget*>{FDialog->txtNaam, FDialog->txtInlogNaam, FDialog->txtInitialen,
                                                    FDialog->cbxGeslacht, FDialog->txtTelefoon, FDialog->txtEmail,
                                                    FDialog->cbxAfdeling, FDialog->txtKantooruren, FDialog->txtFax,
                                                    FDialog->chkBeheerder})
    EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
  EXPECT_TRUE(FDialog->txtPaswoord->isEnabled());
  EXPECT_TRUE(FDialog->chkHoreca->isEnabled());
}

TEST_F(GebruikersTest, DeletingMovesProcessesAndSubjectsToThePickedUserOrChangesNothing) {
  const auto [subject, proces] = GeefJanWerk();
  ZavDatabase->CommitRetaining();
  FDialog->FormShow();
  // -1 is no choice at all and 5 is Jan himself, who cannot inherit his own work.
  for (const int fout : {-1, 5}) {
    SCOPED_TRACE(fout);
    Select(QStringLiteral("Jan"));
    FNotes->Clear();
    FNieuweEigenaar = fout;
    FDialog->cmdVerwijderenClick();
    EXPECT_EQ(FNotes->Texts(),
              (QStringList{"Weet u zeker dat u de gebruiker 'Jan' wilt verwijderen?",
                           "Kies een andere gebruiker als nieuwe eigenaar; de gebruiker is niet verwijderd."}));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from gebruiker where gebruikerid = 5")), 1);
    // The process is still Jan's: the choice has to be judged before anything is moved.
    EXPECT_EQ(Int(QStringLiteral("select gebruikernr from proces where procesid = %1").arg(proces)), 5);
  }
  EXPECT_EQ(FBerichten.first(), QStringLiteral("Selecteer de nieuwe eigenaar van de bedrijven"));
  // Kees is a valid choice, and Jan is still the current line from the last turn.
  FNieuweEigenaar = 6;
  FDialog->cmdVerwijderenClick();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from gebruiker where gebruikerid = 5")), 0);
  EXPECT_EQ(CommittedInt(QStringLiteral("select gebruikernr from proces where procesid = %1").arg(proces)), 6);
  // Owner by name here, by number in the process: both now point to Kees.
  EXPECT_EQ(Text(QStringLiteral("select eigenaar from subject where subjectid = %1").arg(subject)), QStringLiteral("Kees"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from internebetrokkene where gebruikernr = 5")), 0);
  // His codes went with him: a user made later with his number has none.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from gebruikerrechten where gebruikernr = 5")), 0);
  // Beheerder and Kees are left in the list.
  EXPECT_EQ(FDialog->lbxOverzicht->count(), 2);
}

TEST_F(GebruikersTest, ADeleteThatFailsPartWayLeavesProcessesAndSubjectsAsTheyWere) {
  const auto [subject, proces] = GeefJanWerk();
  // The user's own row is refused, after the rows that point at it moved.
  Exec(QStringLiteral("create exception e_test 'geweigerd'"));
  // The trigger names the exception, so that one is committed before the trigger is made.
  ZavDatabase->CommitRetaining();
  Exec(QStringLiteral("create trigger gebruiker_weigert for gebruiker before delete as begin exception e_test; end"));
  ZavDatabase->CommitRetaining();
  FDialog->FormShow();
  Select(QStringLiteral("Jan"));
  FNieuweEigenaar = 6;
  EXPECT_THROW(FDialog->cmdVerwijderenClick(), Exception);
  // Committing after the failure would make any half-finished move permanent. That is why the
  // checks below can tell an undone delete from one that is merely pending.
  ZavDatabase->CommitRetaining();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from gebruiker where gebruikerid = 5")), 1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select gebruikernr from proces where procesid = %1").arg(proces)), 5);
  EXPECT_EQ(Text(QStringLiteral("select eigenaar from subject where subjectid = %1").arg(subject)), QStringLiteral("Jan"));
  // The officials' row is back as well, and below that Jan's three rights.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from internebetrokkene where gebruikernr = 5")), 1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from gebruikerrechten where gebruikernr = 5")), 3);
}

TEST_F(GebruikersTest, ARightWhoseKeyHasAnApostropheIsSaved) {
  Exec(QStringLiteral("insert into onderdeel (onderdeelid, beschrijving) values ('pt_d''r', 'Erbij')"));
  Select(QStringLiteral("Jan"));
  FDialog->cmdAanpassenClick();
  // The prefix pt_ puts the new right into the same list as pt_bibob; it is the second item there.
  ASSERT_EQ(Lijst(TfrmGebruikers::kPersoon)->count(), 2);
  // Saving puts the key into a statement, where its apostrophe would end the text early if it were
  // not doubled.
  Lijst(TfrmGebruikers::kPersoon)->item(1)->setCheckState(Qt::Checked);
  FDialog->cmdOKClick();
  EXPECT_EQ(Int(QStringLiteral("select status from gebruikerrechten where gebruikernr = 5 and onderdeelnr = 'pt_d''r'")),
            1);
}

TEST_F(GebruikersTest, WithoutADepartmentTheDialogClosesAtOnce) {
  // A user needs a department to choose from, and without one the screen has nothing to offer.
  Exec(QStringLiteral("delete from instantie"));
  FDialog->FormShow();
  EXPECT_EQ(FDialog->result(), int(mrAbort));
}

TEST_F(GebruikersTest, TheCaseSystemsUsersAreReadUnderTheAnswerRules) {
  SetSetting(QStringLiteral("squit_koppeling_aan"), QStringLiteral("ja"));
  // Stands in for the connection to the case system: it gives the answers set here and records the
  // calls.
  TCouplingRecorder recorder;
  // An entity once made "Jan" a user the case system knows.
  recorder.ReferentieTabel = QStringLiteral(
      "<!DOCTYPE antwoord [<!ENTITY n \"JAN\">]><antwoord><referentieTabel><entry><code>1</code>"
      "<omschrijving>&n;</omschrijving></entry></referentieTabel></antwoord>");
  // Icons count as visible only while their window is, so the dialog is shown before they are
  // checked.
  FDialog->show();
  // Forgets calls recorded so far, so that the list holds those of the FormShow under test.
  recorder.Calls.clear();
  try {
    FDialog->FormShow();
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              QStringLiteral("Ongeldig antwoord van Squit XO: A document type declaration (DOCTYPE) is not allowed here"));
  }
  // The waiting window has to close on a refused answer too, or it would stay in front of the
  // screen.
  EXPECT_EQ(recorder.Calls.last(), QStringLiteral("SquitXO.CloseWaiting()"));
  Select(QStringLiteral("Jan"));
  // Nothing was taken over from the refused answer, so Jan does not count as known to the case
  // system.
  EXPECT_FALSE(FDialog->imgSquitXO->isVisible());
}

TEST_F(GebruikersTest, TheCaseSystemsUsersDecideTheIconsAndAFailureClosesTheWaitingWindow) {
  SetSetting(QStringLiteral("squit_koppeling_aan"), QStringLiteral("ja"));
  TCouplingRecorder recorder;
  // JAN matches the user Jan regardless of case; kees matches nobody, as that user does not exist
  // in this test.
  recorder.ReferentieTabel = QStringLiteral(
      "<antwoord><referentieTabel><entry><code>1</code><omschrijving>JAN</omschrijving></entry>"
      "<entry><code>2</code><omschrijving>kees</omschrijving></entry></referentieTabel></antwoord>");
  FDialog->show();
  recorder.Calls.clear();
  FDialog->FormShow();
  // The order is part of the check: the waiting window comes up before the request and goes away
  // after it.
  EXPECT_EQ(recorder.Calls, (QStringList{"SquitXO.ShowWaiting(Gebruikerslijst Squit XO ophalen...)",
                                         "SquitXO.GetReferentieTabel(1, Actor)", "SquitXO.CloseWaiting()"}));
  Select(QStringLiteral("Jan"));
  EXPECT_TRUE(FDialog->imgSquitXO->isVisible());
  // The two icons exclude each other: one for a user the case system knows, the other for one it
  // does not.
  EXPECT_FALSE(FDialog->imgZAV->isVisible());
  Select(QStringLiteral("Beheerder"));
  EXPECT_FALSE(FDialog->imgSquitXO->isVisible());
  EXPECT_TRUE(FDialog->imgZAV->isVisible());

  recorder.Calls.clear();
  // From here on the recorder raises this error in place of an answer.
  recorder.FailWith = QStringLiteral("Squit XO niet bereikbaar");
  try {
    FDialog->FormShow();
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Squit XO niet bereikbaar"));
  }
  // The error reaches the caller, but the waiting window is closed first.
  EXPECT_EQ(recorder.Calls.last(), QStringLiteral("SquitXO.CloseWaiting()"));
  Select(QStringLiteral("Jan"));
  // The list fetched earlier is not kept after a failure: Jan, known a moment ago, now shows the
  // other icon.
  EXPECT_FALSE(FDialog->imgSquitXO->isVisible());
  EXPECT_TRUE(FDialog->imgZAV->isVisible());
  Screenshot(*FDialog, QStringLiteral("admin_gebruikers"));
  FDialog->cmdAanpassenClick();
  Screenshot(*FDialog, QStringLiteral("admin_gebruikers_edit"));
  FDialog->hide();
}

}  // namespace
