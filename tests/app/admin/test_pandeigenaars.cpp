// The property-owner register and its filter.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>

#include "AdminFixture.h"
#include "dmDataParent.h"
#include "uExceptions.h"
#include "uFilterPandeigenaars.h"
#include "uPandeigenaars.h"
#include "uSavepointGuard.h"
#include "uZavDatabase.h"

namespace {

// House number 0 drops the addition too but leaves the space after the street, so "Dorpsstraat",
// 0, "a" gives "Dorpsstraat ". An empty street brings no leading space, and a missing addition no
// dash.
TEST(PandeigenaarStraat, StreetNumberAndAddition) {
  EXPECT_EQ(PandeigenaarStraat(QStringLiteral("Dorpsstraat"), 12, QStringLiteral("a")), QStringLiteral("Dorpsstraat 12-a"));
  EXPECT_EQ(PandeigenaarStraat(QStringLiteral("Dorpsstraat"), 0, QStringLiteral("a")), QStringLiteral("Dorpsstraat "));
  EXPECT_EQ(PandeigenaarStraat(QString(), 5, QString()), QStringLiteral("5"));
  EXPECT_EQ(PandeigenaarStraat(QStringLiteral("Dorpsstraat"), 12, QString()), QStringLiteral("Dorpsstraat 12"));
}

// Three owners, 31 to 33, with company 1 linked to 31. Dialog handlers are called directly, and
// the two Count checks for 3 rest on these rows being the whole table.
class PandeigenaarsTest : public AdminTest {
 protected:
  void SetUp() override {
    AdminTest::SetUp();
    FFilter = std::make_unique<TfrmFilterPandeigenaars>();
    // The global only borrows the form; FFilter owns it.
    frmFilterPandeigenaars = FFilter.get();
    for (const auto& [id, naam] : {std::pair{31, "Bouwbedrijf"}, std::pair{32, "Vastgoed BV"}, std::pair{33, "Woonstede"}})
      Exec(QStringLiteral("insert into pandeigenaar (pandeigenaarid, naam, plaats, postcode) values (%1, '%2', "
                          "'Dorp', '1234AB')")
               .arg(id)
               .arg(QLatin1String(naam)));
    Exec(QStringLiteral("insert into bedrijfznpandeigenaar (bedrijfnr, pandeigenaarnr) values (1, 31)"));
    // CommittedInt sees only committed work, so the owners must be committed before a test can
    // expect to find one there while its delete is still pending.
    ZavDatabase->CommitRetaining();
    // Stands in for the owner picker: it records the names offered and picks FKeuze. A name that
    // is not on offer gives index -1 and so mrCancel.
    FDialog.KiesPandeigenaar = [this](const QStringList& items, int& index) {
      FItems = items;
      index = items.indexOf(FKeuze);
      return index >= 0 ? int(mrOk) : int(mrCancel);
    };
    FDialog.FormShow();
  }
  void TearDown() override {
    // The global is cleared before the form goes, so it never points at a destroyed form.
    frmFilterPandeigenaars = nullptr;
    FFilter.reset();
    AdminTest::TearDown();
  }
  // A failed ASSERT here leaves only this helper; the calling test goes on with the selection it
  // had.
  void Select(const QString& naam) {
    const auto found = FDialog.lbxOverzicht->findItems(naam, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    FDialog.lbxOverzicht->setCurrentItem(found.first());
  }
  // Fills the edit page without saving; the test calls cmdEditOKClick itself.
  void Vul(const QString& naam, const QString& postcode) {
    FDialog.txtPENaam->setText(naam);
    FDialog.txtPEStraat->setText(QStringLiteral("Dorpsstraat"));
    FDialog.numPEHuisnummer->setValue(12);
    FDialog.txtPEHuisletter->setText(QStringLiteral("a"));
    FDialog.txtPEPostcode->setText(postcode);
  }
  static int Link() { return Int(QStringLiteral("select pandeigenaarnr from bedrijfznpandeigenaar where bedrijfnr = 1"), -1); }

  std::unique_ptr<TfrmFilterPandeigenaars> FFilter;
  TfrmPandeigenaars FDialog;
  QString FKeuze;
  QStringList FItems;
};

TEST_F(PandeigenaarsTest, AnOwnerIsAddedAndChangedWithItsApostropheAndANormalisedPostcode) {
  FDialog.cmdToevoegenClick();
  EXPECT_FALSE(FDialog.cmdEditOK->isEnabled());
  Vul(QStringLiteral("'t Pandhuys"), QStringLiteral("1234 ab"));
  // Calling the handler skips the button, so its enabled state plays no part in the save.
  FDialog.cmdEditOKClick();
  // In SQL a doubled apostrophe stands for one: '''t Pandhuys' is the name 't Pandhuys. Finding
  // the row here also shows that the save commits by itself when no other screen's unit is open.
  const int id = CommittedInt(QStringLiteral("select pandeigenaarid from pandeigenaar where naam = '''t Pandhuys'"));
  ASSERT_GT(id, 0);
  // The three street fields end up in one column, and "1234 ab" loses its space and gets capitals.
  // Vul leaves the contact's gender alone, which is stored as O.
  EXPECT_EQ(Text(QStringLiteral("select straat || '|' || postcode || '|' || geslachtcontactpersoon from pandeigenaar "
                                "where pandeigenaarid = %1")
                     .arg(id)),
            QStringLiteral("Dorpsstraat 12-a|1234AB|O"));
  EXPECT_EQ(FDialog.SelectedPandeigenaar(), id);
  EXPECT_EQ(FDialog.pgcPandeigenaar->currentWidget(), FDialog.tsMain);
  FDialog.cmdAanpassenClick();
  // The space exists only in the edit field; the column keeps 1234AB.
  EXPECT_EQ(FDialog.txtPEPostcode->text(), QStringLiteral("1234 AB"));
  FDialog.txtPENaam->setText(QStringLiteral("'t Pandhuys d'r bij"));
  // No keeps the edit page; Yes saves.
  FNotes->Answer(mrNo);
  FDialog.cmdEditOKClick();
  EXPECT_EQ(FDialog.pgcPandeigenaar->currentWidget(), FDialog.tsEdit);
  // The one queued No is used up, so this click runs on the recorder's default answer.
  FDialog.cmdEditOKClick();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from pandeigenaar where naam = '''t Pandhuys d''r bij'")), 1);
}

// Opened from the company dialog, whose work waits under its own savepoint,
// the register neither commits that work nor its own: a new owner and a
// delete go with the dialog's OK, and its cancel undoes them with the rest.
TEST_F(PandeigenaarsTest, InsideAnotherScreensUnitTheRegisterJoinsIt) {
  ZavDatabase->CommitRetaining();
  // Cancel has to come first: the pass with OK really deletes Vastgoed BV, after which Select
  // could not find it again.
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    // Plays the company dialog. Its savepoint is open before FormShow, and the update of owner 33
    // is its own waiting work.
    auto dialoog = std::make_unique<TSavepointGuard>(*ZavDatabase);
    Exec(QStringLiteral("update pandeigenaar set plaats = 'eigen' where pandeigenaarid = 33"));
    FDialog.FormShow();
    FDialog.cmdToevoegenClick();
    Vul(QStringLiteral("Nieuw %1").arg(int(ok)), QStringLiteral("1234 ab"));
    FDialog.cmdEditOKClick();
    Select(QStringLiteral("Vastgoed BV"));
    // Yes moves the links to another owner, which the picker then supplies from FKeuze.
    FNotes->Answer(mrYes);
    FKeuze = QStringLiteral("Woonstede");
    FDialog.cmdVerwijderenClick();
    FDialog.cmdOKClick();
    const QString eigen = QStringLiteral("select count(*) from pandeigenaar where plaats = 'eigen'");
    const QString nieuw = QStringLiteral("select count(*) from pandeigenaar where naam = 'Nieuw %1'").arg(int(ok));
    const QString vastgoed = QStringLiteral("select count(*) from pandeigenaar where naam = 'Vastgoed BV'");
    // The register has closed with OK, yet the committed state is still the old one.
    EXPECT_EQ(CommittedInt(eigen), 0);
    EXPECT_EQ(CommittedInt(nieuw), 0);
    EXPECT_EQ(CommittedInt(vastgoed), 1);
    // The caller's OK commits the whole unit and then tells the guard; its cancel rolls back to
    // the savepoint. The update, the new owner and the delete must share one outcome.
    if (ok) {
      ZavDatabase->CommitRetaining();
      dialoog->Committed();
    } else {
      dialoog->Rollback();
    }
    EXPECT_EQ(CommittedInt(eigen), ok ? 1 : 0);
    EXPECT_EQ(CommittedInt(nieuw), ok ? 1 : 0);
    EXPECT_EQ(CommittedInt(vastgoed), ok ? 0 : 1);
  }
}

TEST_F(PandeigenaarsTest, ABadPostcodeWritesNothing) {
  FDialog.cmdToevoegenClick();
  Vul(QStringLiteral("Nieuw"), QStringLiteral("12345"));
  try {
    FDialog.cmdEditOKClick();
    // Reached only when nothing was thrown.
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("NormalizePostcodeString: input is geen geldige postcode (12345)"));
  }
  // Counted on the test's own connection, so not even an uncommitted row may exist. The edit page
  // stays open with the input.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from pandeigenaar")), 3);
  EXPECT_EQ(FDialog.pgcPandeigenaar->currentWidget(), FDialog.tsEdit);
}

TEST_F(PandeigenaarsTest, TheFilterBuildsItsConditionFromTheTickedFields) {
  FFilter->txtFilter->setText(QStringLiteral("d'orp"));
  FFilter->chkNaam->setChecked(false);
  FFilter->chkContactpersoon->setChecked(false);
  FFilter->chkStraatnaam->setChecked(false);
  FFilter->chkPlaats->setChecked(true);
  FFilter->cmdOKClick();
  // The apostrophe is doubled for SQL, and lower on both sides makes the match ignore case.
  EXPECT_EQ(FFilter->Filter(), QStringLiteral("lower(plaats) like lower('%d''orp%')"));
  FFilter->chkNaam->setChecked(true);
  FFilter->txtFilter->setText(QStringLiteral("stede"));
  FFilter->cmdOKClick();
  EXPECT_EQ(FFilter->Filter(),
            QStringLiteral("lower(naam) like lower('%stede%') or lower(plaats) like lower('%stede%')"));
  EXPECT_TRUE(FFilter->FilterSet());
  FDialog.chkFilter->setChecked(true);
  FDialog.Refresh();
  // Only Woonstede contains "stede"; the place, Dorp, matches for none of the three.
  EXPECT_EQ(FDialog.lbxOverzicht->count(), 1);
  Screenshot(FDialog, QStringLiteral("admin_pandeigenaars"));
  FDialog.hide();
  Screenshot(*FFilter, QStringLiteral("admin_filter_pandeigenaars"));
  FFilter->hide();
  FFilter->txtFilter->clear();
  FFilter->cmdOKClick();
  // Name and place are still ticked, so an empty text alone switches the filter off.
  EXPECT_FALSE(FFilter->FilterSet());
}

TEST_F(PandeigenaarsTest, DeletionsWaitForOkAndCancelKeepsOwnerAndLinks) {
  Select(QStringLiteral("Bouwbedrijf"));
  FNotes->Answer(mrNo);
  FDialog.cmdVerwijderenClick();
  // The owner leaves the list at once, 3 to 2, while the table keeps its row until OK.
  EXPECT_EQ(FDialog.lbxOverzicht->count(), 2);
  FDialog.cmdCancelClick();
  EXPECT_EQ(FDialog.result(), int(mrCancel));
  EXPECT_EQ(Link(), 31);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from pandeigenaar")), 3);

  // Moved to a picked owner on OK, committed.
  FDialog.FormShow();
  Select(QStringLiteral("Bouwbedrijf"));
  FKeuze = QStringLiteral("Woonstede");
  FDialog.cmdVerwijderenClick();
  // The owner being deleted is not offered as the new one.
  EXPECT_EQ(FItems, (QStringList{"Vastgoed BV", "Woonstede"}));
  FDialog.cmdOKClick();
  EXPECT_EQ(FDialog.SelectedPandeigenaar(), 33);
  EXPECT_EQ(CommittedInt(QStringLiteral("select pandeigenaarnr from bedrijfznpandeigenaar where bedrijfnr = 1")), 33);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from pandeigenaar where pandeigenaarid = 31")), 0);

  // With one other owner left the links are cleared without asking.
  FDialog.FormShow();
  Select(QStringLiteral("Woonstede"));
  // Drops the texts recorded so far, so the check below sees only what this delete asks.
  FNotes->Clear();
  FDialog.cmdVerwijderenClick();
  EXPECT_TRUE(FNotes->Texts().isEmpty());
  FDialog.cmdOKClick();
  // The link row itself stays; only its owner becomes null.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from bedrijfznpandeigenaar where pandeigenaarnr is null")), 1);
}

TEST_F(PandeigenaarsTest, EditModeOpensOnTheOwnerAndClosesWhenSaved) {
  // The owner and FEdit must be set before FormShow, which picks the page and fills it from them.
  FDialog.SetSelectedPandeigenaar(32);
  FDialog.FEdit = true;
  FDialog.FormShow();
  EXPECT_EQ(FDialog.pgcPandeigenaar->currentWidget(), FDialog.tsEdit);
  EXPECT_EQ(FDialog.txtPENaam->text(), QStringLiteral("Vastgoed BV"));
  FDialog.cmdEditOKClick();
  EXPECT_EQ(FDialog.result(), int(mrOk));
  EXPECT_FALSE(FDialog.FEdit);
  // Saving closes the dialog and resets FEdit but does not turn back to the main page.
  EXPECT_EQ(FDialog.pgcPandeigenaar->currentWidget(), FDialog.tsEdit);
  Screenshot(FDialog, QStringLiteral("admin_pandeigenaars_edit"));
  FDialog.hide();
}

}  // namespace
