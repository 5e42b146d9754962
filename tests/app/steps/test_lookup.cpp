// The look-up buttons on interview screens: where they are placed, and a
// person filled from the persons table and the register.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include "StepFrameFixture.h"
#include "uCouplingServices.h"
#include "uDataCase.h"
#include "uQvEngine.h"
#include "uShellServices.h"
#include "uVeegDubbelePersonen.h"
#include "uZavDatabase.h"

namespace {

// Checks the look-up buttons of an interview step by running a step frame and reading its fields
// back. A test prepares person rows, the register's recorded answer or a hook, RunToAanpassen
// builds a new frame and walks it to the "aanpassen" screen, and a button click then fills the
// fields, which are found by interface number. FCouplings keeps the register requests and FNotes
// the messages shown, so a test can prove that something was not asked or reported. Settings are
// stored before the frame is rebuilt.
constexpr const char* kBsn = "123456782";

class LookupTest : public StepFrameFixture {
 protected:
  void SetUp() override {
    StepFrameFixture::SetUp();
    SetModel(10, QStringLiteral("aanpassen"));
  }
  // The frame with the register and street settings, the step run up to
  // its "aanpassen" screen.
  void RunToAanpassen(bool Register = true, bool Straten = false) {
    SetSetting(QStringLiteral("gba_koppeling_aan"), Register ? QStringLiteral("ja") : QStringLiteral("nee"));
    SetSetting(QStringLiteral("koppeling_stratentabel"), Straten ? QStringLiteral("ja") : QStringLiteral("nee"));
    // Drops the frame of an earlier pass, so tests that loop over cases start each one with a new
    // frame under the settings just stored.
    FFrame.reset();
    // The company window's hook; the buttons come with it.
    Frame().OnNext = [] {};
    Run(100);
    // A failed ASSERT returns from this helper only, which is why it must return void; the calling
    // test goes on with its next statement.
    ASSERT_NE(Frame().Engine(), nullptr);
    Next();
    ASSERT_EQ(Node(), QStringLiteral("aanpassen"));
  }
  void Next() { Frame().cmdVolgendeClick(); }
  // Without an engine the result is an empty string, so a comparison with a node name fails
  // instead of dereferencing null.
  QString Node() {
    TQvEngine* engine = Frame().Engine();
    return engine ? engine->DataCase()->CurrentGraph()->CurrentNode()->Name() : QString();
  }
  // Searches the current screen on every call, so after a screen change it finds the new field;
  // the result is null when the screen has no field with that exact name.
  QLineEdit* Edit(int number) {
    return Frame().boxMotorScreen->findChild<QLineEdit*>(QStringLiteral("edit%1").arg(number));
  }
  // The buttons as "register, persons, streets", each 1 when placed.
  QString Buttons() {
    // For example "110" means that the register and persons buttons are placed and the streets
    // button is not.
    return QStringLiteral("%1%2%3")
        .arg(Frame().RegisterButton() ? 1 : 0)
        .arg(Frame().PersonenButton() ? 1 : 0)
        .arg(Frame().StratenButton() ? 1 : 0);
  }
  // A person with the number; the telephone number is "010-" + id.
  static void AddPersoon(int id, const QString& voornaam) {
    // The first arg() replaces both places of %1, so id 41 also gives '010-41'. The name and
    // number go in together, so a percent sign in the name is not taken for a placeholder.
    Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voornaam, sofinummer, telefoonnummer) values "
                        "(%1, 'Jansen-Db', %2, '%3', '010-%1')")
             .arg(id)
             .arg(apptest::Lit(voornaam), QLatin1String(kBsn)));
  }
  // The number is typed before the click because the look-up reads it from the screen. The click
  // is handled before this returns, so a test can check the fields at once.
  void Lookup(const QString& bsn = QLatin1String(kBsn)) {
    Edit(1)->setText(bsn);
    ASSERT_NE(Frame().RegisterButton(), nullptr);
    Frame().RegisterButton()->click();
  }

  TCouplingRecorder FCouplings;
};

TEST_F(LookupTest, ButtonsFollowTheNodeAndTheSettings) {
  // The persons button is on "aanpassen" whatever the settings, and the address screens can only
  // have the streets button: register off and streets on gives "011" there and "001" on the
  // others.
  struct {
    bool Register, Straten;
    const char* Aanpassen;
    const char* Adres;
  } cases[] = {{false, false, "010", "000"}, {true, false, "110", "000"}, {true, true, "111", "001"},
               {false, true, "011", "001"}};
  for (const auto& c : cases) {
    SetSetting(QStringLiteral("gba_koppeling_aan"), c.Register ? QStringLiteral("ja") : QStringLiteral("nee"));
    SetSetting(QStringLiteral("koppeling_stratentabel"), c.Straten ? QStringLiteral("ja") : QStringLiteral("nee"));
    FFrame.reset();
    Frame().OnNext = [] {};
    Run(100);
    ASSERT_NE(Frame().Engine(), nullptr);
    // The screen before "aanpassen" gets no buttons under any of the settings.
    EXPECT_EQ(Buttons(), QStringLiteral("000"));
    Next();
    EXPECT_EQ(Node(), QStringLiteral("aanpassen"));
    EXPECT_EQ(Buttons(), QLatin1String(c.Aanpassen)) << c.Register << c.Straten;
    for (const char* node : {"postadres", "locatie"}) {
      Next();
      EXPECT_EQ(Node(), QLatin1String(node));
      EXPECT_EQ(Buttons(), QLatin1String(c.Adres)) << node << c.Register << c.Straten;
    }
    Frame().cmdStopClick();
  }
}

// The two sources differ on purpose: "Piet" and "Jansen-Db" from the database must give way to
// "Pieter" and "Jansen", while a value the register does not send stays.
TEST_F(LookupTest, TheRegisterFillsAfterTheDatabaseAndItsValuesWin) {
  AddPersoon(41, QStringLiteral("Piet"));
  FCouplings.Persoon = QStringLiteral(
      "<person><sofinummer>123456782</sofinummer><geslachtsnaam>Jansen</geslachtsnaam><voornamen>Pieter</voornamen>"
      "<geboortedatum>1980-01-02</geboortedatum><huisnummer>12</huisnummer></person>");
  RunToAanpassen();
  // The citizen service number is interface 1, the surname 10: the name
  // "edit1" stands for the first alone.
  ASSERT_NE(Edit(1), nullptr);
  ASSERT_NE(Edit(10), nullptr);
  // A surname that looks like a number would show up in the recorded call if the look-up read
  // field 10 instead of field 1.
  Edit(10)->setText(QStringLiteral("999999999"));
  const QRect edit = Edit(1)->geometry();
  // right() is the last pixel inside the field. With left 0 and width 100 it is 99, so the button
  // covers 73 to 98 and leaves one pixel free at the right, as it does above and below.
  EXPECT_EQ(Frame().RegisterButton()->geometry(),
            QRect(edit.right() - 26, edit.top() + 1, 26, edit.height() - 2));
  Lookup();
  EXPECT_EQ(FCouplings.Calls, QStringList{QStringLiteral("GetPersoon(123456782, 1)")});
  EXPECT_EQ(FNotes->Texts(), QStringList());
  EXPECT_EQ(Edit(1)->text(), QLatin1String(kBsn));
  EXPECT_EQ(Edit(2)->text(), QStringLiteral("Pieter"));
  // Only the database knows the telephone number.
  EXPECT_EQ(Edit(9)->text(), QStringLiteral("010-41"));
  EXPECT_EQ(Edit(10)->text(), QStringLiteral("Jansen"));
  EXPECT_EQ(Edit(12)->text(), QStringLiteral("12"));
  auto* datum = Frame().boxMotorScreen->findChild<QDateEdit*>(QStringLiteral("datetimepicker13"));
  ASSERT_NE(datum, nullptr);
  EXPECT_EQ(datum->date(), QDate(1980, 1, 2));
  Frame().cmdStopClick();
}

TEST_F(LookupTest, AnUnknownOrDeceasedPersonIsReportedAndNothingFilled) {
  // The third case has a date of death but no number, and must still be reported as deceased, not
  // as not found.
  struct {
    const char* Persoon;
    const char* Message;
  } cases[] = {
      {"<person/>", "Persoon niet gevonden."},
      {"<person><sofinummer>123456782</sofinummer><voornamen>Pieter</voornamen>"
       "<datumOverlijden>2020-05-01</datumOverlijden></person>",
       "Persoon is overleden."},
      {"<person><voornamen>Pieter</voornamen><datumOverlijden>2020-05-01</datumOverlijden></person>",
       "Persoon is overleden."},
  };
  for (const auto& c : cases) {
    FCouplings.Persoon = QLatin1String(c.Persoon);
    FNotes->Clear();
    RunToAanpassen();
    Lookup();
    EXPECT_EQ(FNotes->Texts(), QStringList{QLatin1String(c.Message)});
    EXPECT_EQ(Edit(2)->text(), QString()) << c.Persoon;
    Frame().cmdStopClick();
  }
}

TEST_F(LookupTest, PersonsSharingTheNumberGoThroughTheMerge) {
  AddPersoon(41, QStringLiteral("Piet"));
  AddPersoon(42, QStringLiteral("Klaas"));
  FCouplings.Persoon = QStringLiteral("<person><sofinummer>123456782</sofinummer><achternaam>x</achternaam></person>");
  // The hook's answer is the person to go on with. With -1 nothing is filled and the register is
  // not asked; with 42 that person's telephone number appears and the register is asked once.
  struct {
    int Answer;
    const char* Telefoon;
    bool Register;
  } cases[] = {{-1, "", false}, {42, "010-42", true}};
  for (const auto& c : cases) {
    FCouplings.Calls.clear();
    RunToAanpassen();
    QStringList asked;
    Frame().OnOpruimenDubbelePersonen = [&asked, &c](const QString& bsn) {
      asked << bsn;
      return c.Answer;
    };
    Lookup();
    EXPECT_EQ(asked, QStringList{QLatin1String(kBsn)});
    EXPECT_EQ(Edit(9)->text(), QLatin1String(c.Telefoon)) << c.Answer;
    EXPECT_EQ(FCouplings.Calls.size(), c.Register ? 1 : 0) << c.Answer;
    Frame().cmdStopClick();
  }
  // Without a hook the program's merge dialog asks; its Cancel asks nobody.
  FCouplings.Calls.clear();
  RunToAanpassen();
  FNotes->Clear();
  TfrmVeegDubbelePersonen veeg;
  frmVeegDubbelePersonen = &veeg;
  Frame().OnOpruimenDubbelePersonen = nullptr;
  int getoond = 0;
  // The look-up waits inside the dialog, so the press on Cancel is queued beforehand and runs in
  // the dialog's own event loop. The rows are counted there, while the dialog is open.
  QTimer::singleShot(0, &veeg, [&veeg, &getoond] {
    getoond = veeg.lvPersonen->count();
    veeg.cmdAnnuleren->click();
  });
  Lookup();
  // The global pointer refers to a local dialog and must be cleared before that goes out of scope.
  frmVeegDubbelePersonen = nullptr;
  EXPECT_EQ(getoond, 2);
  EXPECT_TRUE(FNotes->Texts().isEmpty());
  EXPECT_EQ(FCouplings.Calls, QStringList());
}

TEST_F(LookupTest, ThePersonSearchFillsTheChosenPersonFromTheDatabase) {
  AddPersoon(41, QStringLiteral("Piet"));
  RunToAanpassen();
  Edit(10)->setText(QStringLiteral("Jans"));
  QStringList searched;
  int answer = mrCancel;
  // The hook names person 41 even when it answers mrCancel, so the first click proves that the
  // answer decides and not the id. It holds answer by reference, so changing the variable changes
  // the second click.
  ShellServices().ZoekPersoon = [&searched, &answer](const QString& achternaam, int& persoon) {
    searched << achternaam;
    persoon = 41;
    return answer;
  };
  Frame().PersonenButton()->click();
  EXPECT_EQ(Edit(2)->text(), QString());
  answer = mrOk;
  Frame().PersonenButton()->click();
  // The hook refers to locals of this test and must not stay behind in the shared services.
  ShellServices().ZoekPersoon = nullptr;
  // The second search gets "Jans" again, so the cancelled one left the typed surname alone.
  EXPECT_EQ(searched, (QStringList{QStringLiteral("Jans"), QStringLiteral("Jans")}));
  EXPECT_EQ(Edit(2)->text(), QStringLiteral("Piet"));
  EXPECT_EQ(Edit(10)->text(), QStringLiteral("Jansen-Db"));
  EXPECT_EQ(FCouplings.Calls, QStringList());
  Frame().cmdStopClick();
}

TEST_F(LookupTest, AnEngineErrorPutsFreshButtonsOnTheScreen) {
  RunToAanpassen(true, true);
  // A QPointer becomes null when its object is destroyed, so the checks below can tell a deleted
  // button from one that is merely hidden.
  const QPointer<QToolButton> register1 = Frame().RegisterButton();
  const QPointer<QToolButton> straten1 = Frame().StratenButton();
  // The house number is a whole number.
  Edit(12)->setText(QStringLiteral("x"));
  Next();
  EXPECT_EQ(Node(), QStringLiteral("aanpassen"));
  EXPECT_EQ(FNotes->Texts().size(), 1);
  // The old buttons are gone at once; new ones take their place.
  EXPECT_TRUE(register1.isNull());
  EXPECT_TRUE(straten1.isNull());
  EXPECT_EQ(Buttons(), QStringLiteral("111"));
  EXPECT_TRUE(Frame().cmdVolgende->isEnabled());
  Frame().cmdStopClick();
}

TEST_F(LookupTest, AJumpBackPlacesTheButtonsOfItsScreen) {
  RunToAanpassen(true, true);
  Next();
  ASSERT_EQ(Node(), QStringLiteral("postadres"));
  const QList<QListWidgetItem*> items = Frame().lbxJumpList->findItems(QStringLiteral("Persoon"), Qt::MatchStartsWith);
  ASSERT_EQ(items.size(), 1);
  // The click handler takes no item, so the row has to be made current first.
  Frame().lbxJumpList->setCurrentItem(items.first());
  Frame().lbxJumpListClick();
  EXPECT_EQ(Node(), QStringLiteral("aanpassen"));
  EXPECT_EQ(Buttons(), QStringLiteral("111"));
  EXPECT_TRUE(Frame().cmdVolgende->isEnabled());
  // Going forward again must leave the streets button alone, without the two person buttons that
  // the jump brought back.
  Next();
  EXPECT_EQ(Buttons(), QStringLiteral("001"));
  Frame().cmdStopClick();
}

}  // namespace
