// The fee page: product list, periods and the amounts per fee kind.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

#include "SettingsFixture.h"
#include "fmLeges.h"
#include "uNumEdit.h"
#include "uZavUtil.h"
#include "uZavDatabase.h"

namespace {

// Works on a small fee table with two periods and two areas. Widget changes made from code are
// followed by a direct call of the page's handler, as a user's click or leaving a field would
// cause.
class LegesTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    Exec(QStringLiteral("delete from legesw"));
    // Fee kinds of its own in place of those a new database comes with.
    Exec(QStringLiteral("delete from legesnaam"));
    // The two kinds of type 3 go in with number 2 before number 1, so the order on the page cannot
    // come from the order of insertion.
    for (const char* row : {"3, -1, 2, 'Wijziging'", "3, -1, 1, 'Aanvraag'", "1, -1, 0, 'Vergunning'", "20, 1, 0, 'Plaats'"})
      Exec(QStringLiteral("insert into legesnaam (produkttypenr, apvmodulenr, soortleges, naam) values (%1)").arg(row));
    Exec(QStringLiteral("insert into apvmodule (apvmoduleid, naam) values (1, 'Standplaats')"));
    // This module gets no fee kind, which the first test needs to see "Nieuw" being made.
    Exec(QStringLiteral("insert into apvmodule (apvmoduleid, naam) values (2, 'Kansspel')"));
    // Amounts are whole cents: 5000 is shown as 50. Kind 2 has no row for 2023, and area 2 has
    // none for that period at all.
    Fee(3, -1, 1, "2019-01-01", 1, 5000);
    Fee(3, -1, 2, "2019-01-01", 1, 1250);
    Fee(3, -1, 1, "2019-01-01", 2, 7000);
    Fee(3, -1, 1, "2023-01-01", 1, 6000);
    ZavDatabase->CommitRetaining();
    F = FScreen->sfmLeges1;
    // Comes after the inserts, because the page fills its lists from these rows.
    F->Initialize();
    Show();
    Select(-112);
  }
  static void Fee(int pt, int module, int soort, const char* vanaf, int gebied, int waarde) {
    Exec(QStringLiteral("insert into legesw (legeswid, produkttypenr, apvmodulenr, soortleges, vanaf, gebiednr, waarde) "
                        "values (gen_id(gen_legeswid, 1), %1, %2, %3, '%4', %5, %6)")
             .arg(pt)
             .arg(module)
             .arg(soort)
             .arg(QLatin1String(vanaf))
             .arg(gebied)
             .arg(waarde));
  }
  // Selecting an item from code is not a click, so the handler is called by hand. If the line is
  // missing, the assertion leaves only this helper.
  void Choose(const QString& line) {
    const auto items = F->lbxProduktType->findItems(line, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty());
    F->lbxProduktType->setCurrentItem(items.first());
    F->lbxProduktTypeClick();
  }
  // Finds the label through the parent that it shares with the edit, so each amount needs a parent
  // of its own. The leading space in the expected texts belongs to the label.
  QStringList Rows() {
    QStringList rows;
    for (TQvNumEdit* edit : F->Bedragen()) {
      const auto* label = edit->parentWidget()->findChild<QLabel*>();
      rows.append(label->text() + QLatin1Char('=') + FormatFloatDot(edit->Value()));
    }
    return rows;
  }
  QStringList Lines(const QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines.append(list->item(i)->text());
    return lines;
  }
  int Waarde(int soort, const char* vanaf, int gebied) {
    return Int(QStringLiteral("select waarde from legesw where produkttypenr = 3 and soortleges = %1 and vanaf = '%2' and "
                              "gebiednr = %3")
                   .arg(soort)
                   .arg(QLatin1String(vanaf))
                   .arg(gebied));
  }
  // Points to the page inside FScreen; the fixture does not own it.
  TsfmLeges* F = nullptr;
};

}  // namespace

TEST_F(LegesTest, ListsTypesWithKindsThenModulesAndShowsThePeriodsAmounts) {
  EXPECT_EQ(FScreen->pgcMain->currentIndex(), TfrmInstellingen::tabLeges);
  EXPECT_EQ(Lines(F->lbxProduktType), (QStringList{"Drank en Horeca", "Exploitatie", "Module APV", "Kansspel", "Standplaats"}));
  QStringList periodes;
  for (int i = 0; i < F->cbxPeriode->count(); ++i) periodes.append(F->cbxPeriode->itemText(i));
  // The newest period comes first, so index 0 is 2023 and index 1 is 2019.
  EXPECT_EQ(periodes, (QStringList{"01-01-2023", "01-01-2019"}));
  Choose(QStringLiteral("Exploitatie"));
  EXPECT_EQ(F->gbxBedragen->title(), QStringLiteral("Bedragen voor Exploitatie"));
  // 6000 cents for kind 1; kind 2 has no row in this period and shows 0.
  EXPECT_EQ(Rows(), (QStringList{" Aanvraag=60", " Wijziging=0"}));
  F->cbxPeriode->setCurrentIndex(1);
  F->cbxPeriodeChange();
  EXPECT_EQ(Rows(), (QStringList{" Aanvraag=50", " Wijziging=12.5"}));
  FScreen->rgGebiedenClick(2);
  // Changing the area keeps the chosen product and period: 7000 cents is the 2019 fee of area 2.
  EXPECT_EQ(Rows(), (QStringList{" Aanvraag=70", " Wijziging=0"}));
  // The second edit carries fee kind 2 in its Tag, so position and kind number differ.
  EXPECT_EQ(F->Bedragen().at(1)->property("Tag").toInt(), 2);
  SaveScreenshotOf(FScreen.get(), QStringLiteral("settings-fees.png"));

  // A module without fee kinds gets "Nieuw".
  Choose(QStringLiteral("Kansspel"));
  // Choosing the module also writes the new kind to legesnaam, with soortleges 0.
  EXPECT_EQ(Rows(), QStringList{" Nieuw=0"});
  EXPECT_EQ(Text(QStringLiteral("select naam from legesnaam where produkttypenr = 20 and apvmodulenr = 2 and soortleges = 0")),
            QStringLiteral("Nieuw"));
}

TEST_F(LegesTest, LeavingAnAmountWritesWholeCentsRoundedHalfToEven) {
  Choose(QStringLiteral("Exploitatie"));
  const struct {
    const char* typed;
    // 0.125 is 12.5 cents and goes to the even 12; 0.375 is 37.5 cents and goes to 38. Both are
    // exact in binary, so these are true ties.
    int cents;
  } cases[] = {{"0.125", 12}, {"0.375", 38}, {"12.5", 1250}, {"0", 0}};
  for (const auto& c : cases) {
    F->Bedragen().at(1)->setText(QString::fromUtf8(c.typed));
    F->BedragExit(F->Bedragen().at(1));
    EXPECT_EQ(Waarde(2, "2023-01-01", 1), c.cents) << c.typed;
  }
  // The row did not exist before the loop; four exits made one row and then updated it, even for
  // amount 0.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from legesw where produkttypenr = 3 and soortleges = 2 and vanaf = "
                                 "'2023-01-01'")),
            1);
  // Written on leaving, changed or not.
  Exec(QStringLiteral("update legesw set waarde = 1 where produkttypenr = 3 and soortleges = 1 and vanaf = '2023-01-01'"));
  // The edit still shows 60 while the row was changed to 1 behind it, so the 6000 proves that
  // leaving writes without comparing.
  F->BedragExit(F->Bedragen().at(0));
  EXPECT_EQ(Waarde(1, "2023-01-01", 1), 6000);
}

TEST_F(LegesTest, NewAndDeletedPeriodsCoverEveryAreaTypeAndModule) {
  FNotes->AnswerText(QStringLiteral("31-02-2024"));
  F->cmdNieuwePeriode->click();
  EXPECT_EQ(FNotes->Prompts.last().Caption, QStringLiteral("Nieuwe periode"));
  EXPECT_EQ(FNotes->Prompts.last().Prompt, QStringLiteral("datum (dd-mm-yyyy)"));
  EXPECT_EQ(FNotes->Prompts.last().Value, QStringLiteral("15-03-2024"));
  EXPECT_EQ(FNotes->Texts().last(),
            QStringLiteral("Opgegeven datum '31-02-2024' is niet herkend als datum (dd-mm-yyyy)"));

  FNotes->AnswerText(QStringLiteral("01-07-2024"));
  F->cmdNieuwePeriode->click();
  EXPECT_EQ(F->cbxPeriode->currentText(), QStringLiteral("01-07-2024"));
  const int typen = Int(QStringLiteral("select count(*) from produkttype"));
  // One zero row for each of the 2 areas, for every product type plus the 2 modules.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from legesw where vanaf = '2024-07-01' and soortleges = 0 and waarde = 0")),
            2 * (typen + 2));

  // With the new period in front, index 2 is the oldest, 01-01-2019.
  F->cbxPeriode->setCurrentIndex(2);
  FNotes->Answer(mrYes);
  F->cmdVerwijderPeriode->click();
  EXPECT_EQ(FNotes->Messages.last().Text, QStringLiteral("Weet u zeker dat u de periode '01-01-2019' wilt verwijderen"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from legesw where vanaf = '2019-01-01'")), 0);
  EXPECT_EQ(F->cbxPeriode->count(), 2);
  FNotes->Answer(mrYes);
  F->cmdVerwijderPeriode->click();
  EXPECT_EQ(F->cbxPeriode->count(), 1);
  // The last remaining period cannot be deleted.
  EXPECT_FALSE(F->cmdVerwijderPeriode->isEnabled());
}

TEST_F(LegesTest, WithoutAmountsEveryAreaStartsIn2005AndAFailingStartIsShownAndUndoneAlone) {
  Exec(QStringLiteral("delete from legesw"));
  // Finding no periods, Initialize makes the first one itself, with the same set of zero rows as a
  // new period.
  F->Initialize();
  EXPECT_EQ(F->cbxPeriode->currentText(), QStringLiteral("01-01-2005"));
  const int typen = Int(QStringLiteral("select count(*) from produkttype"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from legesw where vanaf = '2005-01-01' and soortleges = 0 and waarde = 0")),
            2 * (typen + 2));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from legesw where apvmodulenr = 2 and produkttypenr = 20")), 2);

  // The start period cannot be made: pending work of the screen stays. The
  // schema changes outside the screen's unit, which no commit ends.
  FNotes->Answer(mrNo);
  FScreen->cmdCancel->click();
  Exec(QStringLiteral("delete from legesw"));
  ZavDatabase->CommitRetaining();
  // The rows of a start period have amount 0, so this check refuses them.
  Exec(QStringLiteral("alter table legesw add constraint legesw_positief check (waarde > 0)"));
  ZavDatabase->CommitRetaining();
  Show();
  Exec(QStringLiteral("update instelling set waarde = 'onderweg' where instellingid = 1002"));
  FNotes->Clear();
  // The failure does not come out as an exception but as one error message, and the period is
  // still shown although no row exists.
  F->Initialize();
  EXPECT_EQ(F->cbxPeriode->currentText(), QStringLiteral("01-01-2005"));
  ASSERT_EQ(FNotes->Messages.size(), 1);
  EXPECT_EQ(FNotes->Messages[0].Type, mtError);
  // Firebird stores unquoted names in capitals, hence the spelling.
  EXPECT_TRUE(FNotes->Messages[0].Text.contains(QStringLiteral("LEGESW_POSITIEF"))) << FNotes->Messages[0].Text.toStdString();
  // The pending update survives, so only the page's own inserts were undone.
  EXPECT_EQ(Standaard(1002), QStringLiteral("onderweg"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from legesw")), 0);
}
