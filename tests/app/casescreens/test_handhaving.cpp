// The enforcement tab: findings beside the inspections' violations and
// measures, and the finding dialog.
#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "CaseScreensFixture.h"
#include "Elders.h"
#include "WhileAsked.h"
#include "fmHandHaving.h"
#include "uAddHandhaving.h"
#include "uZavDatabase.h"

namespace {

using apptest::Lit;

// Holds a subject with its company, step definitions of two kinds and the frame under test.
// Findings hang on the company and inspections on the subject, which is why both keys are kept.
// The definitions are in place before the frame is made and given its company.
class HandhavingTest : public CaseScreensTest {
 protected:
  void SetUp() override {
    CaseScreensTest::SetUp();
    SetSetting(QStringLiteral("datumformaat"), QStringLiteral("dd-mm-yyyy"));
    FSubject = AddSubject(QStringLiteral("Cafe"));
    FBedrijf = AddBedrijf(FSubject);
    // Kind 1 "Geluid" with steps 0 (warning) and 1 (penalty order); kind 2
    // "Sluitingstijd" with steps 0 to 3.
    FGeluid0 = AddDef(1, 0, QStringLiteral("Geluid"), QStringLiteral("0"));
    FGeluid1 = AddDef(1, 1, QStringLiteral("Geluid"), QStringLiteral("1"));
    AddDef(2, 0, QStringLiteral("Sluitingstijd"), QStringLiteral("0"));
    AddDef(2, 1, QStringLiteral("Sluitingstijd"), QStringLiteral("2"));
    AddDef(2, 2, QStringLiteral("Sluitingstijd"), QStringLiteral("3"));
    // The last text is the action code. The tests below expect 0 as "Waarschuwing", 1 as "Last
    // onder dwangsom", 2 as "Intrekking vergunning" and 3 as "Sluiting pand", while x matches none
    // of them and reads "onbekend".
    AddDef(2, 3, QStringLiteral("Sluitingstijd"), QStringLiteral("x"));
    FFrame = std::make_unique<TsfmHandhaving>();
    FFrame->resize(700, 300);
    FFrame->SetBedrijfID(FBedrijf);
  }
  void TearDown() override {
    // The frame goes first, while the database of the base fixture is still there.
    FFrame.reset();
    CaseScreensTest::TearDown();
  }
  // Kind goes into constnum and Stap into volgnummer. The column list has them the other way round
  // from the parameters, so the arg calls must keep the column order.
  static int AddDef(int Kind, int Stap, const QString& Naam, const QString& Actie, int Gebied = 1) {
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_HANDHDEFID"));
    Exec(QStringLiteral("insert into handhdef (handhdefid, gebiednr, volgnummer, constnum, overtreding, actie) values "
                        "(%1, %2, %3, %4, %5, %6)")
             .arg(id)
             .arg(Gebied)
             .arg(Stap)
             .arg(Kind)
             .arg(Lit(Naam), Lit(Actie)));
    return id;
  }
  // Kind and Stap are stored as given and not looked up through Def, so a test can also write a
  // finding whose definition does not exist. An empty Datum becomes NULL.
  int AddHandhaving(int Def, int Kind, int Stap, const QString& Datum, const QString& Tekst) {
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_HANDHAVINGID"));
    Exec(QStringLiteral("insert into handhaving (handhavingid, bedrijfnr, handhdef, constnum, volgnummer, datum, "
                        "constatering) values (%1, %2, %3, %4, %5, %6, %7)")
             .arg(id)
             .arg(FBedrijf)
             .arg(Def)
             .arg(Kind)
             .arg(Stap)
             .arg(Datum.isEmpty() ? QStringLiteral("NULL") : Lit(Datum), Lit(Tekst)));
    return id;
  }
  int AddControle(const QString& Datum, const QString& Status) {
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_CONTROLEID"));
    Exec(QStringLiteral("insert into controle (controleid, subjectnr, controledd, status, controleinstantie) values "
                        "(%1, %2, %3, %4, 'Politie')")
             .arg(id)
             .arg(FSubject)
             .arg(Datum.isEmpty() ? QStringLiteral("NULL") : Lit(Datum), Lit(Status)));
    return id;
  }
  // Making the row current lets the frame set its buttons for that row. A row number past the end
  // gives a null item and so no current row.
  QTreeWidgetItem* Kies(int Row) {
    QTreeWidgetItem* item = FFrame->lstvConstateringen->topLevelItem(Row);
    FFrame->lstvConstateringen->setCurrentItem(item);
    return item;
  }
  // Reads the five visible headings. The rows carry two more values behind them, an id and a
  // number for the kind of row, which the tests read through TreeRows.
  QStringList Koppen() const {
    QStringList koppen;
    for (int i = 0; i < 5; ++i) koppen << FFrame->lstvConstateringen->headerItem()->text(i);
    return koppen;
  }

  int FSubject = -1, FBedrijf = -1, FGeluid0 = -1, FGeluid1 = -1;
  std::unique_ptr<TsfmHandhaving> FFrame;
};

TEST_F(HandhavingTest, ListsFindingsThenEachInspectionsViolations) {
  AddHandhaving(FGeluid1, 1, 1, QStringLiteral("2024-02-01"), QStringLiteral("te hard"));
  // No definition 999 exists, so the row falls back to "overtreding" and "onbekend". Its step 0 is
  // still shown as 1, because steps are stored from 0 and shown from 1.
  AddHandhaving(999, 1, 0, QString(), QStringLiteral("zonder definitie"));
  Exec(QStringLiteral("insert into overtredingtype (overtredingtypeid, artikelbrief, beschrijving) values (4, 'art. 2.29', "
                      "'Geluid')"));
  const int afgehandeld = AddControle(QStringLiteral("2024-01-05 21:00"), QStringLiteral("afgehandeld"));
  // The capital matters: the row with "afgehandeld" gets that status behind its action, and this
  // one shows a bare "brief".
  const int anders = AddControle(QString(), QStringLiteral("Afgehandeld"));
  Exec(QStringLiteral("insert into overtreding (overtredingid, controlenr, trede, overtredingtypenr, afhandeling, "
                      "opmerking) values (1, %1, 2, 4, 'brief', 'opm')")
           .arg(afgehandeld));
  Exec(QStringLiteral("insert into overtreding (overtredingid, controlenr, trede, overtredingtypenr, afhandeling) values "
                      "(2, %1, 1, 77, 'brief')")
           .arg(anders));
  FFrame->UpdateUI();
  // In each row the sixth value is the id and the seventh the kind, 1 for a finding and 2 for a
  // violation. The markers are filled in afterwards: %1 is the lowest finding id, that of "te
  // hard", and %2 the highest, that of "zonder definitie". A violation's grade is shown as stored,
  // and its unknown type 77 leaves the name empty.
  EXPECT_EQ(TreeRows(FFrame->lstvConstateringen, 7),
            // Undated findings and inspections come first.
            (QStringList{QStringLiteral("1|overtreding|onbekend|onbekend|zonder definitie|%2|1"),
                         QStringLiteral("2|Geluid|01-02-2024|Last onder dwangsom|te hard|%1|1"),
                         QStringLiteral("1||onbekend|brief||2|2"),
                         QStringLiteral("2|art. 2.29|05-01-2024|brief (afgehandeld)|opm|1|2")})
                .replaceInStrings(QStringLiteral("%1"), Text(QStringLiteral("select min(handhavingid) from handhaving")))
                .replaceInStrings(QStringLiteral("%2"), Text(QStringLiteral("select max(handhavingid) from handhaving"))));
  EXPECT_EQ(Koppen(), (QStringList{QStringLiteral("Stap"), QStringLiteral("Overtreding"), QStringLiteral("Datum"),
                                   QStringLiteral("Actie"), QStringLiteral("Constatering")}));
  // The frame itself is not shown here, so isVisible would be false whatever the panel's state.
  // isVisibleTo tells whether the panel would appear along with the frame.
  EXPECT_TRUE(FFrame->pnlKnoppen->isVisibleTo(FFrame.get()));
  EXPECT_TRUE(FFrame->cmdToevoegen->isEnabled());
  // Only a finding can be changed or removed.
  Kies(3);
  EXPECT_FALSE(FFrame->cmdAanpassen->isEnabled());
  Kies(1);
  EXPECT_TRUE(FFrame->cmdAanpassen->isEnabled());
  EXPECT_TRUE(FFrame->cmdVerwijderen->isEnabled());
  FFrame->SetIsInkijk(true);
  FFrame->UpdateUI();
  // The finding is chosen again after the refresh, so the disabled button comes from the view mode
  // and not from a missing selection.
  Kies(1);
  EXPECT_FALSE(FFrame->cmdAanpassen->isEnabled());
  EXPECT_FALSE(FFrame->cmdToevoegen->isEnabled());
}

TEST_F(HandhavingTest, WithoutFindingsThereAreNoButtons) {
  FFrame->UpdateUI();
  EXPECT_FALSE(FFrame->pnlKnoppen->isVisibleTo(FFrame.get()));
  EXPECT_FALSE(FFrame->cmdToevoegen->isEnabled());
}

TEST_F(HandhavingTest, AMeasureSwitchesTheLayoutForGood) {
  AddHandhaving(FGeluid0, 1, 0, QStringLiteral("2024-02-01"), QStringLiteral("a"));
  const int controle = AddControle(QStringLiteral("2024-01-05"), QStringLiteral("nieuw"));
  Exec(QStringLiteral("insert into overtredingtype (overtredingtypeid, beschrijving) values (4, 'Geluidsoverlast')"));
  Exec(QStringLiteral("insert into maatregel (maatregelid, beschrijving) values (8, 'Sluiting Pand')"));
  Exec(QStringLiteral("insert into bestmaatregelostv (bestmaatregelostvid, controlenr, overtredingtypenr, maatregelnr) "
                      "values (1, %1, 4, 8)")
           .arg(controle));
  FFrame->UpdateUI();
  EXPECT_TRUE(FFrame->IsOstvoorn());
  // This layout uses four columns, which leaves the fifth heading empty.
  EXPECT_EQ(Koppen(), (QStringList{QStringLiteral("Datum"), QStringLiteral("Instantie"), QStringLiteral("Aanleiding"),
                                   QStringLiteral("Beslissing"), QString()}));
  // A measure row ends in the measure's id, 8, and kind 3. Its description is shown in lower case,
  // "Sluiting Pand" as "sluiting pand".
  EXPECT_EQ(TreeRows(FFrame->lstvConstateringen, 7).last(),
            QStringLiteral("05-01-2024|Politie|Geluidsoverlast|sluiting pand||8|3"));
  // The buttons are hidden even though the company has a finding.
  EXPECT_FALSE(FFrame->pnlKnoppen->isVisibleTo(FFrame.get()));
  EXPECT_EQ(FFrame->lstvConstateringen->columnWidth(0), 70);
  Exec(QStringLiteral("delete from bestmaatregelostv"));
  // With the measure gone, a new refresh still keeps the "Datum" layout. The frame remembers the
  // switch instead of deriving it again from the rows, and changing stays disabled with it.
  FFrame->UpdateUI();
  EXPECT_EQ(Koppen().first(), QStringLiteral("Datum"));
  Kies(0);
  EXPECT_FALSE(FFrame->cmdAanpassen->isEnabled());
}

TEST_F(HandhavingTest, TheDialogAddsAFindingOfTheChosenStep) {
  TfrmAddHandhaving d;
  d.BereidNieuw(FBedrijf);
  // The second kind comes preselected, no step yet.
  EXPECT_EQ(d.cbxHandHavingSoort->currentText(), QStringLiteral("Sluitingstijd"));
  QStringList stappen;
  for (int i = 0; i < d.cbxHandhavingConstatering->count(); ++i) stappen << d.cbxHandhavingConstatering->itemText(i);
  // Each entry joins the step number plus one with the text of the action code, so step 1 with
  // code 2 becomes "Stap 2; Intrekking vergunning".
  EXPECT_EQ(stappen, (QStringList{QStringLiteral("Stap 1; Waarschuwing"), QStringLiteral("Stap 2; Intrekking vergunning"),
                                  QStringLiteral("Stap 3; Sluiting pand"), QStringLiteral("Stap 4; onbekend")}));
  EXPECT_FALSE(d.cmdOK->isEnabled());
  // Another kind refills the list of steps, so the kind has to be chosen before the step. Index 1
  // is then the second step of "Geluid", the definition FGeluid1.
  d.cbxHandHavingSoort->setCurrentIndex(0);
  d.cbxHandhavingConstatering->setCurrentIndex(1);
  EXPECT_EQ(d.cbxHandhavingConstatering->currentText(), QStringLiteral("Stap 2; Last onder dwangsom"));
  EXPECT_TRUE(d.cmdOK->isEnabled());
  d.memVrijeTekst->setPlainText(QStringLiteral("'s avonds te hard"));
  d.SaveConstatering();
  // The text begins with an apostrophe, which is doubled inside the SQL literal. The test sets no
  // date, so 2024-03-15 is the one the dialog filled in itself. The document is stored as an empty
  // text, not as NULL.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from handhaving where bedrijfnr = %1 and handhdef = %2 and "
                                        "constnum = 1 and volgnummer = 1 and constatering = '''s avonds te hard' and "
                                        "datum = '2024-03-15' and document = ''")
                             .arg(FBedrijf)
                             .arg(FGeluid1)),
            1);

  // A definition that went away meanwhile: nothing is written.
  TfrmAddHandhaving weg;
  weg.BereidNieuw(FBedrijf);
  weg.cbxHandhavingConstatering->setCurrentIndex(0);
  // The dialog has already filled its lists, so it still offers a step whose definition is now
  // deleted. Saving has to look the definition up again to notice this.
  Exec(QStringLiteral("delete from handhdef where constnum = 2"));
  const int voor = Count(QStringLiteral("select count(*) from handhaving"));
  weg.SaveConstatering();
  EXPECT_TRUE(FNotes->Texts().last().startsWith(QStringLiteral("Kan definitie van handhaving niet vinden (")));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from handhaving")), voor);
}

TEST_F(HandhavingTest, AChangeWritesOnlyDateAndText) {
  const int id = AddHandhaving(FGeluid1, 1, 1, QStringLiteral("2024-02-01"), QStringLiteral("oud"));
  TfrmAddHandhaving d;
  // An id without a row gives false and a message. The real id is loaded with ASSERT_TRUE, because
  // the rest of the test needs the loaded finding.
  EXPECT_FALSE(d.LoadConstatering(id + 100));
  EXPECT_EQ(FNotes->Texts().last(), QStringLiteral("geen handhaving-definitie gevonden met id %1").arg(id + 100));
  ASSERT_TRUE(d.LoadConstatering(id));
  d.BereidWijzig();
  EXPECT_EQ(d.cbxHandHavingSoort->currentText(), QStringLiteral("Geluid"));
  // Kind and step are shown but locked, as a change may touch just the date and the text.
  EXPECT_FALSE(d.cbxHandHavingSoort->isEnabled());
  EXPECT_EQ(d.cbxHandhavingConstatering->currentText(), QStringLiteral("Stap 2; Last onder dwangsom"));
  EXPECT_FALSE(d.cbxHandhavingConstatering->isEnabled());
  EXPECT_EQ(d.memVrijeTekst->toPlainText(), QStringLiteral("oud"));
  EXPECT_EQ(d.dtpDatum->date(), QDate(2024, 2, 1));
  // Changes the row behind the dialog's back. A save that also wrote the loaded kind and step
  // would put back 1 and 1, so the 5 and 9 expected below prove that it leaves those columns
  // alone.
  Exec(QStringLiteral("update handhaving set volgnummer = 5, constnum = 9 where handhavingid = %1").arg(id));
  d.memVrijeTekst->setPlainText(QStringLiteral("nieuw"));
  d.dtpDatum->setDate(QDate(2024, 2, 2));
  d.SaveConstatering();
  EXPECT_EQ(Text(QStringLiteral("select volgnummer || '|' || constnum || '|' || handhdef || '|' || datum || '|' || "
                                "constatering from handhaving where handhavingid = %1")
                     .arg(id)),
            QStringLiteral("5|9|%1|2024-02-02 00:00:00.0000|nieuw").arg(FGeluid1));
  try {
    // The finding was inserted without a document, so opening it throws. The message holds a
    // carriage return between its two sentences.
    d.cmdOpenDocumentClick();
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Het handhavingdocument is niet gevonden! \rEr is geen verwijzing"));
  }
}

TEST_F(HandhavingTest, DeleteAsksForTheStepAndCommitsAtOnce) {
  AddHandhaving(FGeluid1, 1, 1, QStringLiteral("2024-02-01"), QStringLiteral("a"));
  // The finding is committed first, so that the count of 0 at the end comes from the delete and
  // not from an insert that was still open.
  ZavDatabase->CommitRetaining();
  FFrame->UpdateUI();
  Kies(0);
  FFrame->cmdVerwijderenClick();
  // The question names the step as the list shows it: stored step 1 is "stap 2".
  EXPECT_EQ(FNotes->Texts().last(),
            QStringLiteral("Weet u zeker dat u de constatering 'stap 2 van overtreding Geluid' wilt verwijderen?"));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from handhaving")), 0);
}

// The delete reads the user's code for the tab when "Ja" is pressed:
// withdrawn on another workstation while the question is open, the finding
// stays; given back, the next press deletes it.
TEST_F(HandhavingTest, DeletingReadsTheCodeWhenConfirmed) {
  AddHandhaving(FGeluid1, 1, 1, QStringLiteral("2024-02-01"), QStringLiteral("a"));
  Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (1, 'bt22', 1)"));
  // Commits the right and the finding, so that the update made through elders finds the row to
  // change. The right belongs to user 1, the number set in the fixture.
  ZavDatabase->CommitRetaining();
  FFrame->SetRechtCode(QStringLiteral("bt22"));
  FFrame->UpdateUI();
  Kies(0);
  ASSERT_TRUE(FFrame->cmdVerwijderen->isEnabled());
  const TElders elders(*FDb);
  const QString code = QStringLiteral("update gebruikerrechten set status = %1 where gebruikernr = 1 and onderdeelnr = 'bt22'");
  TWhileAsked asked;
  asked.During([&] { elders(code.arg(0)); });
  // Clicks the button instead of calling its handler, so the press also depends on the button
  // being enabled. The status is set to 0 while the question is open, after the button was enabled
  // on the old value.
  FFrame->cmdVerwijderen->click();
  EXPECT_EQ(asked.Questions, 1);
  // Text 0 is the question and text 1 the refusal that follows it. If there is no second text,
  // value gives an empty one and the comparison fails without reading past the end.
  EXPECT_EQ(asked.Texts().value(1),
            QStringLiteral("U bent niet bevoegd deze actie uit te voeren (geen toestemming voor dit onderdeel)."));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from handhaving")), 1);

  elders(code.arg(1));
  // Clears the texts but not the number of questions, which therefore reaches 2 below. The single
  // text left after the second press is the question itself, so no refusal followed.
  asked.Clear();
  FFrame->cmdVerwijderen->click();
  EXPECT_EQ(asked.Questions, 2);
  EXPECT_EQ(asked.Texts().size(), 1) << asked.Texts().join(u'|').toStdString();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from handhaving")), 0);
}

TEST_F(HandhavingTest, Screenshots) {
  // One finding gives the picture a row and the button panel, which stays hidden for a company
  // without findings.
  AddHandhaving(FGeluid1, 1, 1, QStringLiteral("2024-02-01"), QStringLiteral("te hard"));
  FFrame->UpdateUI();
  EXPECT_TRUE(SaveScreenshot(*FFrame, QStringLiteral("cases-enforcement.png")));
  TfrmAddHandhaving d;
  d.BereidNieuw(FBedrijf);
  EXPECT_TRUE(SaveScreenshot(d, QStringLiteral("cases-finding-dialog.png")));
}

}  // namespace
