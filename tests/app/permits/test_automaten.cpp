// The gaming-machine lines and the operator register: the statement a line
// makes, loading and clearing a line, the operator list, and adding,
// changing and deleting operators.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

#include "PermitsFixture.h"
#include "fmAutomaat.h"
#include "fmBedrijfInvoer.h"
#include "uExploitant.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

namespace {

// Exercises the machine lines, the entry frame that holds six of them and the operator register
// window. The tests put rows in exploitant and speelauto, call the click handlers or set the
// controls, and then compare the controls and the tables. Operators are what ties the parts
// together: the register changes them, a line offers them in its combo box, and a machine row
// refers to one through exploitantnr. The machines hang on the one business that SetUp creates.
class AutomatenTest : public PermitsTest {
 protected:
  void SetUp() override {
    PermitsTest::SetUp();
    FSubject = AddSubject(QStringLiteral("Cafe"));
    FBedrijf = AddBedrijf(FSubject);
  }
  // Draws the id first so it can be returned for later comparison. The texts go in through one
  // multi-argument arg(), which replaces its markers in a single pass, so a marker-like text
  // inside a name is not replaced again.
  static int AddExploitant(const QString& Naam, const QString& Nummer, const QString& Postcode = QString()) {
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_LOKALITEITID"));
    Exec(QStringLiteral("insert into exploitant (exploitantid, naam, exploitatienummer, postcode) values (%1, %2, %3, %4)")
             .arg(id)
             .arg(apptest::Lit(Naam), apptest::Lit(Nummer), apptest::Lit(Postcode)));
    return id;
  }
  // An Exploitant of -1 is stored as NULL. Colour, permit number and permit date are fixed at
  // 'rood', 'EXP-9' and 1 May 2026, and the loading test relies on that date.
  int AddSpeelauto(int Exploitant, int Type, const QString& Serie) {
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_SPEELAUTOID"));
    Exec(QStringLiteral("insert into speelauto (speelautoid, bedrijfnr, speelautotypenr, exploitantnr, serienummer, kleur, "
                        "regnummerexpvergunning, datumexpvergunning) values (%1, %2, %3, %4, %5, 'rood', 'EXP-9', %6)")
             .arg(id)
             .arg(FBedrijf)
             .arg(Type)
             .arg(Exploitant == -1 ? QStringLiteral("NULL") : QString::number(Exploitant))
             .arg(apptest::Lit(Serie), Ts(Dag(2026, 5, 1))));
    return id;
  }
  // Returns the texts in display order, so that one comparison checks content, order and count
  // together.
  static QStringList Items(const QComboBox* Box) {
    QStringList items;
    for (int i = 0; i < Box->count(); ++i) items << Box->itemText(i);
    return items;
  }
  static QStringList Items(const QListWidget* List) {
    QStringList items;
    for (int i = 0; i < List->count(); ++i) items << List->item(i)->text();
    return items;
  }

  int FSubject = -1;
  int FBedrijf = -1;
};

TEST_F(AutomatenTest, ALineLoadsItsMachineAndMakesItsStatement) {
  const int a = AddExploitant(QStringLiteral("Automaten d'Or"), QStringLiteral("E1"));
  const int machine = AddSpeelauto(a, 2, QStringLiteral("S'1"));
  TsfmAutomaat line;
  // The second argument makes a line read-only when true, as the next test shows. The third is the
  // callback for a changed register, which this test does not need.
  line.Initialize(600, false, nullptr);
  line.ReadData(FBedrijf, machine);
  EXPECT_TRUE(line.Active());
  EXPECT_TRUE(line.cbxAanUit->isChecked());
  EXPECT_EQ(line.cbxAutomaatType->currentText(), QStringLiteral("Behendigheidsautomaat"));
  EXPECT_EQ(line.cbxExploitant->currentText(), QStringLiteral("Automaten d'Or"));
  EXPECT_EQ(line.txtSerienummer->text(), QStringLiteral("S'1"));
  EXPECT_EQ(line.dtpVergunningExpDate->date(), QDate(2026, 5, 1));

  // Apostrophes survive the round trip.
  line.txtKleur->setText(QStringLiteral("'t rood"));
  // The statement is made from the controls, not from the stored row. That is why the old row can
  // be deleted before it runs, and why the query below can only find what this statement wrote.
  const QString sql = line.GetSQL();
  Exec(QStringLiteral("delete from speelauto"));
  Exec(sql);
  // Joining the columns with || gives NULL as soon as one of them is NULL, so this comparison also
  // fails when a column was left out of the statement.
  EXPECT_EQ(Text(QStringLiteral("select serienummer || '|' || kleur || '|' || speelautotypenr || '|' || exploitantnr || "
                                "'|' || bedrijfnr from speelauto")),
            QStringLiteral("S'1|'t rood|2|%1|%2").arg(a).arg(FBedrijf));

  // No type is type 1; an operator deleted meanwhile is none.
  line.cbxAutomaatType->setCurrentIndex(-1);
  // The combo box still shows the operator at this point. The statement must nevertheless end up
  // with NULL in exploitantnr instead of the id of a row that is gone.
  Exec(QStringLiteral("delete from exploitant"));
  Exec(QStringLiteral("delete from speelauto"));
  Exec(line.GetSQL());
  EXPECT_EQ(Count(QStringLiteral("select count(*) from speelauto where speelautotypenr = 1 and exploitantnr is null")), 1);

  // Not in use: no statement.
  line.cbxAanUit->click();
  EXPECT_FALSE(line.Active());
  // Qt treats a null and an empty QString as equal, so either one passes as no statement.
  EXPECT_EQ(line.GetSQL(), QString());
  line.Finalize();
}

TEST_F(AutomatenTest, ALineWithoutItsMachineIsClearedAndControlsFollowTheState) {
  AddExploitant(QStringLiteral("B"), QStringLiteral("E2"));
  // This operator exists just long enough to give the machine a reference, and is deleted before
  // the line reads it. The machine row keeps the old exploitantnr.
  const int deleted = AddExploitant(QStringLiteral("Weg"), QStringLiteral("E3"));
  const int machine = AddSpeelauto(deleted, 3, QStringLiteral("S2"));
  Exec(QStringLiteral("delete from exploitant where exploitantid = %1").arg(deleted));
  TsfmAutomaat line;
  line.Initialize(600, false, nullptr);
  EXPECT_EQ(line.lblSerienummer->text(), QStringLiteral("serienum."));
  line.ReadData(FBedrijf, machine);
  EXPECT_EQ(line.cbxExploitant->currentIndex(), -1);  // its operator is gone
  EXPECT_TRUE(line.txtSerienummer->isEnabled());

  // The table holds a single machine, so its id plus 100 matches no row. The line still shows the
  // values of the previous read and has to drop them.
  line.ReadData(FBedrijf, machine + 100);
  EXPECT_FALSE(line.Active());
  EXPECT_EQ(line.cbxAutomaatType->currentText(), QStringLiteral("Kansspeelautomaat"));
  // The default is ten years ahead: the tests run with 15 March 2024 as today, the day before the
  // one the tariff test calls tomorrow.
  EXPECT_EQ(line.dtpVergunningExpDate->date(), QDate(2034, 3, 15));
  EXPECT_TRUE(line.txtSerienummer->text().isEmpty());
  EXPECT_FALSE(line.txtSerienummer->isEnabled());
  EXPECT_FALSE(line.cbxExploitant->isEnabled());
  // The in-use box must stay enabled on a cleared line, or the line could not be switched on
  // again.
  EXPECT_TRUE(line.cbxAanUit->isEnabled());

  line.cbxAanUit->click();
  EXPECT_TRUE(line.Active());
  EXPECT_TRUE(line.cmdExploitant->isEnabled());
  // Switching the line on also brings its operator list up to date: 'Weg' was deleted, which
  // leaves 'B'.
  EXPECT_EQ(Items(line.cbxExploitant), QStringList{QStringLiteral("B")});

  TsfmAutomaat inkijk;
  inkijk.Initialize(600, true, nullptr);
  // Being read-only outranks being active: the line is switched on here, yet its fields and even
  // the in-use box stay locked.
  inkijk.SetActive(true);
  EXPECT_FALSE(inkijk.txtSerienummer->isEnabled());
  EXPECT_FALSE(inkijk.cbxAanUit->isEnabled());
  line.Finalize();
  inkijk.Finalize();
}

TEST_F(AutomatenTest, TheRegisterButtonReloadsTheLinesAndKeepsTheChoice) {
  const int a = AddExploitant(QStringLiteral("A"), QStringLiteral("E1"));
  const int b = AddExploitant(QStringLiteral("B"), QStringLiteral("E2"));
  TfrmExploitant register_;
  // The line's button shows the window behind this global. It points at a local object, so it is
  // set back to nullptr before the test ends.
  frmExploitant = &register_;
  int reloads = 0;
  TsfmAutomaat line;
  // Counts the reports that the register was changed and then reloads the line, as an owner of the
  // line would do. The sender has to be the line itself, because an owner with several lines
  // receives it as the argument.
  line.Initialize(600, false, [&](QObject* sender) {
    EXPECT_EQ(sender, &line);
    ++reloads;
    line.ReloadExploitant();
  });
  line.SetActive(true);
  line.ReloadExploitant();
  // The list is A, B, so index 1 is operator b.
  line.cbxExploitant->setCurrentIndex(1);
  EXPECT_EQ(line.ExploitantID(), b);

  // Leaving the register with reject() must not count as a change, whereas the Sluiten button
  // further down must trigger the reload.
  WhenModal<TfrmExploitant>([](TfrmExploitant* d) { d->reject(); });
  line.cmdExploitantClick();
  EXPECT_EQ(reloads, 0);

  // With A gone and C added the list becomes B, C, and B moves from index 1 to index 0. A line
  // that kept its index would now stand on C, so the check on ExploitantID proves that the choice
  // is kept by id.
  Exec(QStringLiteral("delete from exploitant where exploitantid = %1").arg(a));
  AddExploitant(QStringLiteral("C"), QStringLiteral("E3"));
  WhenModal<TfrmExploitant>([](TfrmExploitant* d) { d->cmdSluiten->click(); });
  line.cmdExploitantClick();
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(Items(line.cbxExploitant), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
  EXPECT_EQ(line.ExploitantID(), b);
  frmExploitant = nullptr;
  line.Finalize();
}

TEST_F(AutomatenTest, TheEntryFrameHoldsSixLines) {
  TsfmBedrijfInvoer frame;
  frame.SetSubjectID(FSubject);
  frame.SetBedrijfID(FBedrijf);
  frame.Initialize();
  QStringList captions;
  for (TsfmAutomaat* a : frame.sfmAutomaten) captions << a->cbxAanUit->text();
  EXPECT_EQ(captions, (QStringList{QStringLiteral("1e"), QStringLiteral("2e"), QStringLiteral("3e"), QStringLiteral("4e"),
                                   QStringLiteral("5e"), QStringLiteral("6e")}));
  AddExploitant(QStringLiteral("A"), QStringLiteral("E1"));
  frame.sfmAutomaten[0]->SetActive(true);
  frame.sfmAutomaten[0]->ReloadExploitant();
  AddExploitant(QStringLiteral("B"), QStringLiteral("E2"));
  frame.sfmAutomaten[0]->OnReloadExploitant(frame.sfmAutomaten[0]);
  for (TsfmAutomaat* a : frame.sfmAutomaten) EXPECT_EQ(a->cbxExploitant->count(), 2);
  for (int k = 0; k < 6; ++k) frame.sfmAutomaten[k]->SetActive(k % 2 == 0);
  frame.PageControl->setCurrentIndex(pgAutomaten);
  frame.resize(900, 500);
  EXPECT_TRUE(SaveScreenshot(frame, QStringLiteral("permits-machines.png")));
  frame.Finalize();
}

TEST_F(AutomatenTest, TheRegisterListsShowsAndAsksWithAmpersands) {
  AddExploitant(QStringLiteral("Zeta"), QStringLiteral("Z1"), QStringLiteral("1234 AB"));
  const int ab = AddExploitant(QStringLiteral("A & B"), QStringLiteral("N&1"), QStringLiteral("1234AB"));
  TfrmExploitant d;
  d.FormShow();
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Exploitanten"));
  // Zeta was added first and stays first, so the list follows neither the names nor the numbers,
  // both of which would put 'A & B' on top.
  EXPECT_EQ(Items(d.lbxOverzicht), (QStringList{QStringLiteral("Zeta"), QStringLiteral("A & B")}));
  EXPECT_EQ(d.lbxOverzicht->currentRow(), 0);
  EXPECT_EQ(d.lblNaam->text(), QStringLiteral("Zeta"));
  EXPECT_TRUE(d.cmdAanpassen->isEnabled());
  d.lbxOverzicht->setCurrentRow(1);
  // text() returns the string as it was set, so an ampersand doubled for display would show up
  // here.
  EXPECT_EQ(d.lblNaam->text(), QStringLiteral("A & B"));
  EXPECT_EQ(d.lblExploitatienummer->text(), QStringLiteral("N&1"));

  // The answer is queued before the click because the question is asked, and answered, inside the
  // handler.
  FNotes->Answer(mrCancel);
  d.cmdVerwijderenClick();
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Weet u zeker dat u exploitant 'A & B' wilt verwijderen?")});
  EXPECT_EQ(FNotes->Messages.last().Buttons, MsgButtons({mbOK, mbCancel}));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from exploitant")), 2);

  // Still the supplier of a machine: refused, nothing deleted.
  AddSpeelauto(ab, 1, QStringLiteral("S"));
  d.lbxOverzicht->setCurrentRow(1);
  FNotes->Clear();
  FNotes->Answer(mrOk);
  d.cmdVerwijderenClick();
  // Two messages follow each other, the confirmation and then the refusal, so the last one is
  // compared.
  EXPECT_EQ(FNotes->Texts().last(),
            QStringLiteral("U kunt de exploitant niet verwijderen, hij wordt nog gebruikt als leverancier"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from exploitant where exploitantid = %1").arg(ab)), 1);

  // Removes the one machine that referred to the operator. The same delete action, confirmed in
  // the same way, must now go through.
  Exec(QStringLiteral("delete from speelauto"));
  d.lbxOverzicht->setCurrentRow(1);
  FNotes->Answer(mrOk);
  d.cmdVerwijderenClick();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from exploitant where exploitantid = %1").arg(ab)), 0);
  EXPECT_EQ(Items(d.lbxOverzicht), QStringList{QStringLiteral("Zeta")});
}

TEST_F(AutomatenTest, TheRegisterAddsAndChangesOperators) {
  const int bestaand = AddExploitant(QStringLiteral("Oud"), QStringLiteral("E1"));
  const int zonder = AddExploitant(QStringLiteral("Zonder nummer"), QString());
  TfrmExploitant d;
  d.FormShow();

  // A new entry with a known number changes that operator.
  d.cmdToevoegenClick();
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Toevoegen exploitant"));
  EXPECT_EQ(d.pgcMain->currentWidget(), d.tabToevoegen);
  // The surrounding spaces must be gone when the name is stored.
  d.dbNaam->setText(QStringLiteral("  Nieuw  "));
  // E1 already belongs to 'Oud', so OK has to update that row. The count staying at 2 rules out an
  // insert, and the two postcode fields are stored as one value, '1234 AB'.
  d.dbExploitatienummer->setText(QStringLiteral("E1"));
  d.dbPostcodeCijfer->setText(QStringLiteral("1234"));
  d.dbPostcodeLetter->setText(QStringLiteral("AB"));
  d.cmdOKClick();
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Exploitanten"));
  EXPECT_EQ(d.pgcMain->currentWidget(), d.tabOverzicht);
  EXPECT_EQ(Text(QStringLiteral("select naam || '|' || postcode from exploitant where exploitantid = %1").arg(bestaand)),
            QStringLiteral("Nieuw|1234 AB"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from exploitant")), 2);

  // One without a number is a new operator; the one without a number stays.
  d.cmdToevoegenClick();
  d.dbNaam->setText(QStringLiteral("Nog een"));
  // Blanks count as no number. If OK looked for an operator with an empty number it would find
  // 'Zonder nummer' and overwrite it; instead the count rises from 2 to 3 and that name stays.
  d.dbExploitatienummer->setText(QStringLiteral("  "));
  d.cmdOKClick();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from exploitant")), 3);
  EXPECT_EQ(Text(QStringLiteral("select naam from exploitant where exploitantid = %1").arg(zonder)),
            QStringLiteral("Zonder nummer"));

  // Changing splits the postcode; cancelling writes nothing.
  d.lbxOverzicht->setCurrentRow(0);
  d.cmdAanpassenClick();
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Aanpassen exploitant"));
  EXPECT_EQ(d.dbPostcodeCijfer->text(), QStringLiteral("1234"));
  EXPECT_EQ(d.dbPostcodeLetter->text(), QStringLiteral("AB"));
  d.dbNaam->setText(QStringLiteral("Anders"));
  d.cmdAnnulerenClick();
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Exploitanten"));
  EXPECT_EQ(Text(QStringLiteral("select naam from exploitant where exploitantid = %1").arg(bestaand)), QStringLiteral("Nieuw"));

  // '12AB34' is not four digits followed by letters, so it cannot be split over the two fields and
  // both stay empty. The row is changed behind the window's back, so this also shows that the
  // change button reads the operator afresh.
  Exec(QStringLiteral("update exploitant set postcode = '12AB34' where exploitantid = %1").arg(bestaand));
  d.cmdAanpassenClick();
  EXPECT_TRUE(d.dbPostcodeCijfer->text().isEmpty());
  EXPECT_TRUE(d.dbPostcodeLetter->text().isEmpty());

  // The operator went meanwhile.
  Exec(QStringLiteral("delete from exploitant where exploitantid = %1").arg(bestaand));
  // The tab for changing is still open on an operator that no longer exists. ADD_FAILURE is
  // reached if OK returns normally, so silently saving nothing fails the test too.
  try {
    d.cmdOKClick();
    ADD_FAILURE() << "no error";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Exploitant met id %1 niet gevonden.").arg(bestaand));
  }
}

TEST_F(AutomatenTest, Screenshot) {
  // An ampersand in the name makes a wrongly handled mnemonic visible in the picture.
  AddExploitant(QStringLiteral("Automaten & Co"), QStringLiteral("E1"), QStringLiteral("1234 AB"));
  AddExploitant(QStringLiteral("Speelhal Noord"), QStringLiteral("E2"));
  TfrmExploitant d;
  d.FormShow();
  d.resize(600, 320);
  EXPECT_TRUE(SaveScreenshot(d, QStringLiteral("permits-operators.png")));
}

}  // namespace
