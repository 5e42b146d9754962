// The owners of a company's premises: the sorted list with the first
// owner's details, adding and editing through the register, removing.
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "DossierFixture.h"
#include "fmPandeigenaar.h"

using apptest::Lit;

// Runs the owners frame for one company with two linked owners: UpdateUI loads the list, and the
// buttons then change it. The register is reached through the function held by
// PandeigenaarRegister(), which Register replaces with a scripted answer and TearDown clears.
// Adding, editing and removing work on the frame's own list, so the link table keeps the rows
// SetUp made. The ids run against the names, which tells sorting by name from sorting by id.
class PandeigenaarTest : public DossierTest {
 protected:
  void SetUp() override {
    DossierTest::SetUp();
    FBedrijf = AddBedrijf(AddSubject(QStringLiteral("Cafe")));
    AddEigenaar(1, QStringLiteral("Zeeman Vastgoed"));
    AddEigenaar(2, QStringLiteral("Aalbers"));
    AddEigenaar(3, QStringLiteral("Mulder"));
    Link(1);
    // Owner 3 stays unlinked, so that the adding test has someone new to choose.
    Link(2);
  }
  void TearDown() override {
    // The function is global and captures the fixture, so it must not outlive the test; an empty
    // one is also what the test without a register relies on.
    PandeigenaarRegister() = nullptr;
    DossierTest::TearDown();
  }
  static void AddEigenaar(int id, const QString& naam) {
    Exec(QStringLiteral("insert into pandeigenaar (pandeigenaarid, naam, plaats) values (%1, %2, 'Delft')")
             .arg(id)
             .arg(Lit(naam)));
  }
  void Link(int eigenaar) {
    Exec(QStringLiteral("insert into bedrijfznpandeigenaar (bedrijfnr, pandeigenaarnr) values (%1, %2)")
             .arg(FBedrijf)
             .arg(eigenaar));
  }
  QStringList Lines() const {
    QStringList lines;
    for (int i = 0; i < FFrame.lbxPandeigenaars->count(); ++i) lines << FFrame.lbxPandeigenaars->item(i)->text();
    return lines;
  }
  // The expected details come from the data module, not from fixed text, so the tests follow its
  // layout. The lines are joined with the newline that toPlainText puts between paragraphs.
  static QString Info(int id) {
    QStringList info;
    modData->GetPandeigenaarInfo(id, info, true);
    return info.join(QLatin1Char('\n'));
  }
  // The register answers with Choice (OK) or cancels; records its calls.
  void Register(int choice, bool ok = true) {
    // selected goes in as the frame's current id and comes out as the choice. The answer is copied
    // into the lambda, since it runs long after Register has returned.
    PandeigenaarRegister() = [this, choice, ok](int& selected, bool edit) {
      // Recorded before selected is overwritten, so the call list shows what the frame passed in.
      FCalls << QStringLiteral("%1 %2").arg(selected).arg(edit ? "edit" : "kies");
      if (!edit) selected = choice;
      return ok;
    };
  }

  int FBedrijf = -1;
  QStringList FCalls;
  TsfmPandeigenaar FFrame;
};

TEST_F(PandeigenaarTest, SortedListShowsTheFirstOwnersDetails) {
  FFrame.UpdateUI(FBedrijf);
  EXPECT_EQ(Lines(), (QStringList{"Aalbers", "Zeeman Vastgoed"}));
  EXPECT_EQ(FFrame.memPandeigenaar->toPlainText(), Info(2));
  EXPECT_TRUE(FFrame.memPandeigenaar->toPlainText().contains(QStringLiteral("Aalbers")));
  // No company has this id, so the earlier owners must disappear from both the list and the
  // details.
  FFrame.UpdateUI(FBedrijf + 1);
  EXPECT_TRUE(Lines().isEmpty());
  EXPECT_EQ(FFrame.memPandeigenaar->toPlainText(), QStringLiteral("Geen pandeigenaar bekend."));
}

TEST_F(PandeigenaarTest, AddingTakesTheChosenOwnerTwiceButNothingWithoutAChoice) {
  FFrame.UpdateUI(FBedrijf);
  Register(3);
  FFrame.cmdAddPandeigenaar->click();
  FFrame.cmdAddPandeigenaar->click();
  // Adding always starts from -1, even with an owner selected in the list.
  EXPECT_EQ(FCalls, (QStringList{"-1 kies", "-1 kies"}));
  EXPECT_EQ(Lines(), (QStringList{"Aalbers", "Mulder", "Mulder", "Zeeman Vastgoed"}));
  // The new owner is selected at its sorted place, not at the end of the list.
  EXPECT_EQ(FFrame.lbxPandeigenaars->currentItem()->text(), QStringLiteral("Mulder"));
  EXPECT_EQ(FFrame.memPandeigenaar->toPlainText(), Info(3));
  // Two ways to choose nothing: OK with id -1, and then a valid id with the dialog cancelled. Both
  // leave the four lines as they were.
  Register(-1);
  FFrame.cmdAddPandeigenaar->click();
  Register(1, false);
  FFrame.cmdAddPandeigenaar->click();
  EXPECT_EQ(Lines().size(), 4);
  // The ids stay in step with the sorted names: Aalbers 2, Mulder 3 twice, Zeeman 1.
  EXPECT_EQ(FFrame.PandeigenaarIDs(), (QList<int>{2, 3, 3, 1}));
}

TEST_F(PandeigenaarTest, EditingAndRemovingWriteNothing) {
  FFrame.UpdateUI(FBedrijf);
  Register(0);
  // Without a current row there is no owner to edit, so the register must not be called.
  FFrame.lbxPandeigenaars->setCurrentItem(nullptr);
  FFrame.cmdAltPandeigenaar->click();
  EXPECT_TRUE(FCalls.isEmpty());
  FFrame.lbxPandeigenaars->setCurrentRow(1);
  // The name changes in the table while the register is open, so to speak: afterwards the details
  // are read again, but the list line keeps its old name.
  Exec(QStringLiteral("update pandeigenaar set naam = 'Zeeman BV' where pandeigenaarid = 1"));
  FFrame.cmdAltPandeigenaar->click();
  EXPECT_EQ(FCalls, QStringList{"1 edit"});
  EXPECT_EQ(Lines(), (QStringList{"Aalbers", "Zeeman Vastgoed"}));
  EXPECT_EQ(FFrame.memPandeigenaar->toPlainText(), Info(1));
  // Removes the current row, Zeeman, after which the details move to the owner that is left.
  FFrame.cmdDelPandeigenaar->click();
  EXPECT_EQ(Lines(), QStringList{"Aalbers"});
  EXPECT_EQ(FFrame.memPandeigenaar->toPlainText(), Info(2));
  // Both links are still stored, although the list now shows one owner.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from bedrijfznpandeigenaar")), 2);
}

TEST_F(PandeigenaarTest, WithoutTheRegisterTheFunctionIsNotYetAvailable) {
  // Register is not called here, so the function is empty and the add button can only give its
  // message.
  FFrame.UpdateUI(FBedrijf);
  FFrame.cmdAddPandeigenaar->click();
  EXPECT_EQ(FNotes->Texts(), QStringList{"Deze functie is nog niet beschikbaar."});
  EXPECT_EQ(Lines().size(), 2);
}
