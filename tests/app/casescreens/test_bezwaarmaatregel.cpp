// The read-only objection and measure frames: their pickers and the memo
// lines of each kind of record.
#include <QComboBox>
#include <QPlainTextEdit>

#include "CaseScreensFixture.h"
#include "fmBestuurlijkeMaatregel.h"
#include "fmBezwaarBeroep.h"
#include "uZavDatabase.h"

namespace {

using apptest::Lit;

// Every test starts with one subject and one decided case, FTegen, against which the objections
// are directed. Objections and inspections hang on cases of their own, so the expected lines show
// from which of the two cases a value is taken.
class BezwaarMaatregelTest : public CaseScreensTest {
 protected:
  void SetUp() override {
    CaseScreensTest::SetUp();
    SetSetting(QStringLiteral("datumformaat"), QStringLiteral("dd-mm-yyyy"));
    FSubject = AddSubject(QStringLiteral("Cafe"));
    // The apostrophe in the number has to survive the quoting on insert and come back unchanged in
    // the heading of the objection lines.
    FTegen = AddZaak(FSubject, QStringLiteral("VG'1"));
    Exec(QStringLiteral("update zaak set besluitdd = '2024-01-02' where zaakid = %1").arg(FTegen));
  }
  // Adds a case numbered after the type, such as BZB-2, and a record that links it to FTegen. The
  // ruling date stays NULL so that a missing date can be checked. Datum comes after Vovo as a
  // parameter but before it in the column list, hence the swapped order of the arg calls.
  int AddBezwaar(int Type, int Vovo, const QString& Datum = QStringLiteral("2024-02-01")) {
    const int zaak = AddZaak(FSubject, QStringLiteral("BZB-%1").arg(Type));
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_BEZWAARBEROEPID"));
    Exec(QStringLiteral("insert into bezwaarberoep (bezwaarberoepid, zaaknr, tegenzaaknr, bezwaarberoeptypenr, "
                        "bezwaarberoepschriftdd, heeftvovo, hoorzittingvovodd, uitspraakvrzrechter, zittingdd, adviesabc, "
                        "uitspraakdd, uitspraak) values (%1, %2, %3, %4, %5, %6, '2024-02-10', 'afgewezen', '2024-03-01', "
                        "'gegrond', NULL, 'ongegrond')")
             .arg(id)
             .arg(zaak)
             .arg(FTegen)
             .arg(Type)
             .arg(Lit(Datum))
             .arg(Vovo));
    return id;
  }
  // Extra is pasted unquoted into the SET list of a second statement, so the caller writes
  // complete assignments with their own quotes. Group 99 has a name only when the test inserts
  // that row itself.
  int AddControle(int Zaak, const QString& Extra = QString()) {
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_CONTROLEID"));
    Exec(QStringLiteral("insert into controle (controleid, subjectnr, zaaknr, controledd, overtredinggroepnr, "
                        "dagtekeningdd, toewijzenambtenaardd) values (%1, %2, %3, '2024-01-05', 99, '2024-01-06', "
                        "'2024-01-07')")
             .arg(id)
             .arg(FSubject)
             .arg(Zaak));
    if (!Extra.isEmpty()) Exec(QStringLiteral("update controle set %1 where controleid = %2").arg(Extra).arg(id));
    return id;
  }

  int FSubject = -1, FTegen = -1;
};

TEST_F(BezwaarMaatregelTest, ObjectionLinesPerType) {
  // The date format set in SetUp turns the stored 2024-01-02 into 02-01-2024.
  const QString kop = QStringLiteral("tegen zaak met registratienummer VG'1 en besluit dd. 02-01-2024");
  const int bezwaar = AddBezwaar(1, 1);
  // Dates without a value stay in the list as "---" instead of dropping out. Here these are the
  // ruling of the provisional judge, the receipt of the advice and the final ruling.
  EXPECT_EQ(BezwaarBeroepRegels(bezwaar, 1),
            (QStringList{QStringLiteral("Bezwaar ") + kop, QStringLiteral("Datum Bezwaarschrift: 01-02-2024"),
                         QStringLiteral("Vovo aangevraagd: ja"), QStringLiteral("Datum hoorzitting vovo: 10-02-2024"),
                         QStringLiteral("Datum uitspraak voorzieningenrechter: ---"),
                         QStringLiteral("Uitspraak voorzieningenrechter: afgewezen"),
                         QStringLiteral("Datum zitting ABC: 01-03-2024"), QStringLiteral("Datum ontvangst advies ABC: ---"),
                         QStringLiteral("Advies ABC: gegrond"), QStringLiteral("Datum BOB: ---"),
                         QStringLiteral("BOB: ongegrond")}));
  // Provisional relief only for exactly 1.
  const int beroep = AddBezwaar(2, 2);
  // The same columns get other labels for an appeal: 2024-03-01 was "Datum zitting ABC" above and
  // is "Datum zitting" here. The hearing and the ruling on provisional relief are filled in this
  // row too, yet they are not listed.
  EXPECT_EQ(BezwaarBeroepRegels(beroep, 1),
            (QStringList{QStringLiteral("Beroep ") + kop, QStringLiteral("Datum Beroepschrift: 01-02-2024"),
                         QStringLiteral("Vovo aangevraagd: nee"), QStringLiteral("Datum zitting: 01-03-2024"),
                         QStringLiteral("Datum uitspraak: ---"), QStringLiteral("Uitspraak: ongegrond")}));
  const int hoger = AddBezwaar(3, 0);
  EXPECT_EQ(BezwaarBeroepRegels(hoger, 1).mid(0, 2),
            (QStringList{QStringLiteral("Hoger beroep ") + kop, QStringLiteral("Datum : 01-02-2024")}));
  // A withdrawn objection ends with its case's explanation.
  Exec(QStringLiteral("update zaak set besluit = 'Ingetrokken', besluitdd = '2024-03-10', toelichting = 'op verzoek' "
                      "where zaakid = (select zaaknr from bezwaarberoep where bezwaarberoepid = %1)")
           .arg(hoger));
  // The first six lines are the ordinary ones, so the withdrawal starts at index 6. Its date and
  // explanation come from the objection's own case, changed just above, and not from FTegen.
  EXPECT_EQ(BezwaarBeroepRegels(hoger, 1).mid(6),
            (QStringList{QStringLiteral("Hoger beroep 10-03-2024 ingetrokken. Toelichting:"), QStringLiteral("op verzoek")}));
  // An unknown id gives an empty list, not an error.
  EXPECT_TRUE(BezwaarBeroepRegels(999, 1).isEmpty());
}

// One inspection is changed step by step, so each expectation also depends on the columns that
// earlier updates left behind. Moving a block changes what the later ones see.
TEST_F(BezwaarMaatregelTest, MeasureLinesPerDecision) {
  Exec(QStringLiteral("insert into overtredinggroep (overtredinggroepid, naam) values (99, 'Horeca')"));
  const int zaak = AddZaak(FSubject, QStringLiteral("BM-1"));
  const int controle = AddControle(zaak, QStringLiteral("voorneemdd = '2024-01-08', reactiedd = '2024-01-09'"));
  EXPECT_EQ(BestuurlijkeMaatregelRegels(controle, 1),
            (QStringList{QStringLiteral("Dossiersoort: Horeca"), QStringLiteral("Datum rapportage: 06-01-2024"),
                         QStringLiteral("Datum toewijzen behandelaar: 07-01-2024"),
                         QStringLiteral("Datum verzenden voornemen: 08-01-2024"),
                         QStringLiteral("Datum ontvangst reactie: 09-01-2024")}));
  // Without an intention the reaction is a hearing of views.
  Exec(QStringLiteral("update controle set voorneemdd = '1899-12-30', reactietijdstip = '10:30', zaaknrspoedsluiting = 5, "
                      "controletijdstip = '23:10', toelichting = 'vechtpartij' where controleid = %1")
           .arg(controle));
  // The day 1899-12-30 is the zero of TDateTime and counts as no date. The reaction date
  // 2024-01-09 therefore moves from "ontvangst reactie" to "zienswijzengesprek" and gains its
  // time. A case number for the emergency closure, here 5, brings in the incident lines. The first
  // two lines are skipped as they were checked above.
  EXPECT_EQ(BestuurlijkeMaatregelRegels(controle, 1).mid(2),
            (QStringList{QStringLiteral("Spoedsluiting opgelegd"), QStringLiteral("Datum en tijdstip incident: 05-01-2024 23:10"),
                         QStringLiteral("Beschrijving incident:"), QStringLiteral("vechtpartij"),
                         QStringLiteral("Datum toewijzen behandelaar: 07-01-2024"),
                         QStringLiteral("Datum zienswijzengesprek: 09-01-2024"),
                         QStringLiteral("Tijdstip zienswijzengesprek: 10:30")}));
  // Back to 0, so that the incident lines no longer stand between the heading lines and the
  // decision.
  Exec(QStringLiteral("update controle set zaaknrspoedsluiting = 0 where controleid = %1").arg(controle));
  const struct {
    QString Besluit;
    QString Regel;
  } gevallen[] = {{QStringLiteral("Wordt BIBOB-zaak"), QStringLiteral("Is BIBOB-zaak geworden.")},
                  {QStringLiteral("Behandeling gestaakt"), QStringLiteral("De behandeling is gestaakt.")},
                  {QStringLiteral("Niet in behandeling"), QStringLiteral("Niet in behandeling genomen.")}};
  for (const auto& g : gevallen) {
    Exec(QStringLiteral("update zaak set besluit = %1, beoordeling = 'te laat', toelichting = 'zie brief' where zaakid = %2")
             .arg(Lit(g.Besluit))
             .arg(zaak));
    // Once the case has one of these decisions, the lines about the handler and the hearing
    // disappear although their dates are still stored. The explanation is the case's "zie brief",
    // not the inspection's "vechtpartij".
    EXPECT_EQ(BestuurlijkeMaatregelRegels(controle, 1).mid(2),
              (QStringList{g.Regel, QStringLiteral("Reden: te laat"), QStringLiteral("Toelichting:"),
                           QStringLiteral("zie brief")}));
  }
  Exec(QStringLiteral("insert into overtredingtype (overtredingtypeid, beschrijving) values (4, 'Geluid')"));
  Exec(QStringLiteral("insert into maatregel (maatregelid, beschrijving) values (8, 'Waarschuwing')"));
  Exec(QStringLiteral("insert into bestmaatregelostv (bestmaatregelostvid, controlenr, overtredingtypenr, maatregelnr) "
                      "values (1, 777, 4, 8)"));
  // No inspection 777 exists, so the list holds just the block of causes and decisions, found by
  // the inspection number alone. Type 4 and measure 8 are resolved to their descriptions.
  EXPECT_EQ(BestuurlijkeMaatregelRegels(777, 1),
            (QStringList{QStringLiteral("Aanleiding(en) en beslissing(en):"), QString(), QStringLiteral("Aanl: Geluid"),
                         QStringLiteral("Besl: Waarschuwing")}));
}

TEST_F(BezwaarMaatregelTest, PickersNewestFirstAndAnEmptySubject) {
  TsfmBezwaarBeroep bzb;
  TsfmBestuurlijkeMaatregel bsm;
  try {
    // Without a subject the refresh throws. ADD_FAILURE makes the test fail if it returns
    // normally.
    bzb.UpdateUI();
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("TsfmBezwaarBeroep.UpdateUI: geen subjectid."));
  }
  bzb.SetSubjectID(FSubject);
  bsm.SetSubjectID(FSubject);
  bzb.UpdateUI();
  bsm.UpdateUI();
  // The subject already has the case FTegen, but a case without an objection or inspection does
  // not fill a picker.
  EXPECT_EQ(bzb.cbxBzbPicker->count(), 0);
  EXPECT_TRUE(bzb.memBzbBeschrijving->toPlainText().isEmpty());
  EXPECT_EQ(bsm.cbxBsmPicker->count(), 0);

  // The older objection is inserted first, so the order checked below cannot simply be the order
  // of insertion.
  AddBezwaar(1, 0, QStringLiteral("2024-01-01"));
  AddBezwaar(2, 0, QStringLiteral("2024-02-01"));
  AddControle(AddZaak(FSubject, QStringLiteral("BM-1")));
  bzb.UpdateUI();
  bsm.UpdateUI();
  EXPECT_EQ(bzb.cbxBzbPicker->itemText(0), QStringLiteral("2024-02-01 / BZB-2"));
  EXPECT_EQ(bzb.cbxBzbPicker->itemText(1), QStringLiteral("2024-01-01 / BZB-1"));
  // The refresh selects the newest record and fills the memo at once. Choosing another entry then
  // replaces the text without a new UpdateUI.
  EXPECT_TRUE(bzb.memBzbBeschrijving->toPlainText().startsWith(QStringLiteral("Beroep tegen")));
  bzb.cbxBzbPicker->setCurrentIndex(1);
  EXPECT_TRUE(bzb.memBzbBeschrijving->toPlainText().startsWith(QStringLiteral("Bezwaar tegen")));
  EXPECT_EQ(bsm.cbxBsmPicker->itemText(0), QStringLiteral("2024-01-05 / BM-1"));
  // Group 99 has no row in this test, so the check stops at the label.
  EXPECT_TRUE(bsm.memBsmBeschrijving->toPlainText().startsWith(QStringLiteral("Dossiersoort: ")));

  bzb.resize(420, 260);
  bsm.resize(420, 260);
  EXPECT_TRUE(SaveScreenshot(bzb, QStringLiteral("cases-objections.png")));
  EXPECT_TRUE(SaveScreenshot(bsm, QStringLiteral("cases-measures.png")));
}

}  // namespace
