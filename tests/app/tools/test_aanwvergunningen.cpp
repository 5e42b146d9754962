// Bulk renewal of presence permits: which subjects are selected, the letter
// each gets (with its gaming-machine signal), and the permits and fee rows
// recorded for the letters that were made.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

#include "TestSupport.h"
#include "ToolsFixture.h"
#include "dmProcesControl.h"
#include "uControlsX.h"
#include "uShellServices.h"
#include "uUpdateAanwVergunningen.h"
#include "uZavDatabase.h"

using apptest::Lit;

// Klant builds the data, Start presses OK on a real dialog, and the tests then compare two traces:
// the calls kept in FLetters and the rows in the database. The expected dates take 2024 as the
// current year, so a permit valid through 2023-12-31 is the one due for renewal.
class AanwVergunningenTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    // A second area is needed to tell the area choices apart. It is inserted before the dialog
    // exists, so the area list holds it whenever the dialog reads the table.
    Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (2, 'Noord')"));
    FForm = std::make_unique<TfrmUpdateAanwVergunningen>();
  }
  void TearDown() override {
    // The dialog goes before the modules and the database it works with.
    FForm.reset();
    ToolsTest::TearDown();
  }
  // A company subject with a presence-permit process and a current permit
  // (granted 01-01-2023, valid through 2023); returns the subject.
  int Klant(const QString& naam, int gebied = 1, const QString& nummer = QStringLiteral("AW-1"), int zaak = 40,
            QList<int> automaten = {}) {
    const int subject = AddSubject(naam, gebied);
    const int bedrijf = AddBedrijf(subject, naam);
    // Type 5 here matches produkttypenr 5 in the permit below. Only this first process is
    // remembered; a test that adds another keeps its number itself.
    FProces[subject] = AddProces(subject, 5);
    // The generator numbers the permits, so Klant can be called repeatedly without clashing keys.
    // Lit makes the document number an SQL literal, which matters for a number such as AW-'3.
    Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, produkttypenr, verleningdatum, "
                        "geldigheidsdatum, zaaknr, documentnummer) values (gen_id(gen_vergunningid, 1), %1, 5, "
                        "'2023-01-01', '2023-12-31', %2, %3)")
             .arg(subject)
             .arg(zaak)
             .arg(Lit(nummer)));
    // One row per list entry, repeats included: {1, 2, 2} gives the company three machines.
    for (int type : automaten)
      Exec(QStringLiteral("insert into speelauto (speelautoid, bedrijfnr, speelautotypenr) values "
                          "(gen_id(gen_speelautoid, 1), %1, %2)")
               .arg(bedrijf)
               .arg(type));
    return subject;
  }
  // Shows the dialog's start values, then starts with the choices.
  void Start(int resultaat = 0, bool test = false, int gebiedIndex = 0) {
    // FormShow fills in the start values, so it has to come before the choices below, which it
    // could otherwise overwrite. The dates and the maximum of 20 are left as it sets them.
    FForm->FormShow();
    FForm->rgResultaat->SetItemIndex(resultaat);
    FForm->cbxTest->setChecked(test);
    FForm->cbxGebied->setCurrentIndex(gebiedIndex);
    // The letters are made and handed over without running anything else.
    EXPECT_FALSE(testsupport::EventLoopRanWithin([this] { FForm->cmdOK->click(); }));
  }
  static QString Nieuw(int subject) {
    // The two dates are the start values of dtpVerleend and dtpGeldigheid, so this counts only
    // permits recorded by a run with unchanged dates, not the one Klant inserted.
    return QStringLiteral("select count(*) from vergunning where subjectnr = %1 and verleningdatum = '2024-01-01' and "
                          "geldigheidsdatum = '2024-12-31'")
        .arg(subject);
  }
  // Sorted, so tests do not depend on the order in which letters are made. Duplicates stay: a
  // subject with two letters appears twice.
  QList<int> Subjecten() const {
    QList<int> r;
    for (const auto& c : FLetters.Calls) r << c.SubjectID;
    std::sort(r.begin(), r.end());
    return r;
  }

  std::map<int, int> FProces;
  std::unique_ptr<TfrmUpdateAanwVergunningen> FForm;
};

TEST_F(AanwVergunningenTest, StartsWithLastYearsEndThisYearAndEveryArea) {
  FForm->FormShow();
  EXPECT_EQ(FForm->dtpVergunningDatum->date(), QDate(2023, 12, 31));
  EXPECT_EQ(FForm->dtpVerleend->date(), QDate(2024, 1, 1));
  EXPECT_EQ(FForm->dtpGeldigheid->date(), QDate(2024, 12, 31));
  EXPECT_TRUE(FForm->chkMaxNumber->isChecked());
  EXPECT_EQ(FForm->txtMaxNumber->value(), 20);
  // The blank entry plus two areas; the area inserted in SetUp is at index 2 and carries its own
  // id as data.
  ASSERT_EQ(FForm->cbxGebied->count(), 3);
  EXPECT_EQ(FForm->cbxGebied->itemText(0), QString());
  EXPECT_EQ(FForm->cbxGebied->itemData(2).toInt(), 2);
  FForm->chkMaxNumber->setChecked(false);
  EXPECT_FALSE(FForm->txtMaxNumber->isEnabled());
}

TEST_F(AanwVergunningenTest, RenewsTheCurrentPermitsWithTheirCaseAndNumber) {
  // Three machines, two of them of the same type; the fee row further down must count all three.
  const int a = Klant(QStringLiteral("Cafe A"), 1, QStringLiteral("AW-1"), 40, {1, 2, 2});
  const int b = Klant(QStringLiteral("Cafe B"), 1, QStringLiteral("AW-2"), 41);
  // B already has a permit granted on 2024-01-01, next to the one from Klant. The run must leave
  // it at these two rows.
  Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, produkttypenr, verleningdatum) values "
                      "(gen_id(gen_vergunningid, 1), %1, 5, '2024-01-01')")
           .arg(b));
  // The apostrophes in the name and in the number check that both survive being put into SQL by
  // the dialog.
  const int c = Klant(QStringLiteral("D'Hondt"), 2, QStringLiteral("AW-'3"), 42);
  // A second process of the same type for the same subject: the letters go by process, not by
  // subject.
  const int tweede = AddProces(c, 5);
  Klant(QStringLiteral("Verlopen"));
  // The highest subject number is the one just added. Its permit now ends on 2023-06-30, before
  // the 2023-12-31 that the dialog starts with.
  Exec(QStringLiteral("update vergunning set geldigheidsdatum = '2023-06-30' where subjectnr = (select max(subjectid) "
                      "from subject)"));
  Start(1);
  // The later permit of B and the expired one leave them out; C has two
  // processes and gets two letters.
  EXPECT_EQ(Subjecten(), (QList<int>{a, c, c}));
  for (const auto& call : FLetters.Calls) {
    EXPECT_EQ(call.Document, QStringLiteral("aw2.2_vergunning"));
    EXPECT_TRUE(call.DocPrint);
    EXPECT_TRUE(call.DoSave);
    EXPECT_EQ(call.StartedMRUFilename, QString());
    EXPECT_EQ(call.XML, QStringLiteral("<prints/>"));
    EXPECT_EQ(call.HuidigGebied, call.SubjectID == c ? 2 : 1);
  }
  // Both letters of C must belong to different processes; two letters for the same one would also
  // have passed the subject check above.
  QList<int> processen;
  for (const auto& call : FLetters.Calls)
    if (call.SubjectID == c) processen << call.ProcesID;
  std::sort(processen.begin(), processen.end());
  EXPECT_EQ(processen, (QList<int>{FProces[c], tweede}));
  // One letter for A and two for C make the three in the message.
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Klaar!\rEr zijn 3 documenten gemaakt.")});
  EXPECT_EQ(CommittedInt(Nieuw(a)), 1);
  // Each letter records its own permit, so the two processes of C give two new rows.
  EXPECT_EQ(CommittedInt(Nieuw(c)), 2);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from vergunning where subjectnr = %1").arg(b)), 2);
  // Case and document number are carried over from the old permit: A keeps AW-1 and 40.
  EXPECT_EQ(Text(QStringLiteral("select documentnummer from vergunning where subjectnr = %1 and verleningdatum = "
                                "'2024-01-01'")
                     .arg(a)),
            QStringLiteral("AW-1"));
  EXPECT_EQ(Int(QStringLiteral("select zaaknr from vergunning where subjectnr = %1 and verleningdatum = '2024-01-01'")
                    .arg(a)),
            40);
  // The doubled quote is SQL's way to write the single one in AW-'3. Both new permits of C carry
  // it.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from vergunning where subjectnr = %1 and documentnummer = 'AW-''3' and "
                                 "zaaknr = 42 and verleningdatum = '2024-01-01'")
                      .arg(c)),
            2);
  // Only the company with gaming machines gets a fee row, for all of them.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from leges")), 1);
  // One row with the total, not one per machine: types 1, 2 and 2 give 3. Its period equals that
  // of the new permit.
  EXPECT_EQ(Int(QStringLiteral("select aantal from leges where subjectnr = %1 and produkttypenr = 5 and zaaknr = 40 "
                               "and periodestart = '2024-01-01' and periodeeind = '2024-12-31'")
                    .arg(a)),
            3);
  // Every call above had DocPrint set; after the run printing is off and saving on again, so the
  // choices do not leak into later letters.
  EXPECT_FALSE(FLetters.DocPrint());
  EXPECT_TRUE(FLetters.DoSave());
  EXPECT_EQ(FForm->result(), mrOk);
}

TEST_F(AanwVergunningenTest, TestModeMakesOneLetterAndRecordsNothing) {
  const int a = Klant(QStringLiteral("Cafe A"));
  const int b = Klant(QStringLiteral("Cafe B"));
  Start(2, true);
  // Both subjects qualify, so the single letter comes from test mode and not from the selection.
  // An assertion, because the next lines index the list.
  ASSERT_EQ(FLetters.Calls.size(), 1);
  EXPECT_TRUE(FLetters.Calls[0].DocPrint);
  EXPECT_FALSE(FLetters.Calls[0].DoSave);
  EXPECT_EQ(Count(Nieuw(a)) + Count(Nieuw(b)), 0);
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Klaar!\rEr zijn 1 documenten gemaakt.")});
}

TEST_F(AanwVergunningenTest, OnlyTheFirstRowsWhenAsked) {
  // One more than the start value of 20, and the maximum is ticked from the start, so exactly one
  // subject must be left out.
  for (int i = 0; i < 21; ++i) Klant(QStringLiteral("Cafe %1").arg(i));
  Start();
  EXPECT_EQ(FLetters.Calls.size(), 20);
  // The permits follow the letters: the 21st subject gets neither.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from vergunning where verleningdatum = '2024-01-01'")), 20);
}

TEST_F(AanwVergunningenTest, TheAreaChoiceSelectsOneAreaExceptTheFirst) {
  const int a = Klant(QStringLiteral("Cafe A"), 1);
  const int d = Klant(QStringLiteral("Cafe D"), 2);
  // Index 1 does not narrow the selection: subjects of area 1 and area 2 both get a letter. The
  // second run shows that index 2 does.
  Start(2, false, 1);
  EXPECT_EQ(Subjecten(), (QList<int>{a, d}));
  // A permit from 2024 keeps a subject out of the selection, so without this delete the second run
  // would find nobody.
  Exec(QStringLiteral("delete from vergunning where verleningdatum = '2024-01-01'"));
  FLetters.Calls.clear();
  // A new dialog, so nothing chosen in the first run can affect the second.
  FForm = std::make_unique<TfrmUpdateAanwVergunningen>();
  Start(2, false, 2);
  EXPECT_EQ(Subjecten(), QList<int>{d});
}

TEST_F(AanwVergunningenTest, TheLetterSeesItsGamingMachineSignalAndOtherSignalsStay) {
  const int beide = Klant(QStringLiteral("Beide"), 1, QStringLiteral("1"), 1, {1, 2});
  const int kans = Klant(QStringLiteral("Kans"), 1, QStringLiteral("2"), 2, {1});
  const int behendig = Klant(QStringLiteral("Behendig"), 1, QStringLiteral("3"), 3, {2});
  const int geen = Klant(QStringLiteral("Geen"), 1, QStringLiteral("4"), 4);
  // This signal has nothing to do with machines. It must be there during the letter and still be
  // there after the run.
  for (int s : {beide, kans, behendig, geen}) modProcesControl->AddSignal(FProces[s], QStringLiteral("nieuwe_wet"));
  // A machine signal the process had already is its own and stays.
  modProcesControl->AddSignal(FProces[kans], QStringLiteral("kansautomaten"));
  std::map<int, QStringList> gezien;
  // The recorder calls During while a letter is being made, so the query sees the signals as that
  // letter would. A look after the run would miss those that are removed again.
  FLetters.During = [&gezien](const TLetterRecorder::TCall& c) {
    QStringList codes;
    TDataSetPtr ds = ZavDatabase->OpenQuery(
        QStringLiteral("select code from signal where procesnr = %1 order by code").arg(c.ProcesID));
    for (; !ds->Eof(); ds->Next()) codes << ds->Fields(0).AsString();
    gezien[c.SubjectID] = codes;
  };
  Start();
  // Types 1 and 2 together give beideautomaten, type 1 alone kansautomaten, type 2 alone
  // behendigheidsautomaten, and no machines no extra signal. The query orders by code, hence the
  // alphabetical lists.
  EXPECT_EQ(gezien[beide], (QStringList{QStringLiteral("beideautomaten"), QStringLiteral("nieuwe_wet")}));
  // The process of Kans already had this code, and it still appears once, not twice.
  EXPECT_EQ(gezien[kans], (QStringList{QStringLiteral("kansautomaten"), QStringLiteral("nieuwe_wet")}));
  EXPECT_EQ(gezien[behendig], (QStringList{QStringLiteral("behendigheidsautomaten"), QStringLiteral("nieuwe_wet")}));
  EXPECT_EQ(gezien[geen], QStringList{QStringLiteral("nieuwe_wet")});
  const auto codes = [this](int s) {
    QStringList r;
    TDataSetPtr ds = ZavDatabase->OpenQuery(
        QStringLiteral("select code from signal where procesnr = %1 order by code").arg(FProces[s]));
    for (; !ds->Eof(); ds->Next()) r << ds->Fields(0).AsString();
    return r;
  };
  EXPECT_EQ(codes(beide), QStringList{QStringLiteral("nieuwe_wet")});
  // Where Beide and Behendig lose the signal again, Kans keeps it: the run takes away only what it
  // added.
  EXPECT_EQ(codes(kans), (QStringList{QStringLiteral("kansautomaten"), QStringLiteral("nieuwe_wet")}));
  EXPECT_EQ(codes(behendig), QStringList{QStringLiteral("nieuwe_wet")});
}

TEST_F(AanwVergunningenTest, AFailedLetterIsReportedAndGetsNoPermit) {
  const int a = Klant(QStringLiteral("Cafe A"));
  const int b = Klant(QStringLiteral("Cafe B"));
  // Production shows its own failure for A and raises for B.
  FLetters.During = [this, a](const TLetterRecorder::TCall& c) {
    // Both settings are made anew at each call, so the outcome does not depend on which subject
    // comes first. A fails without an exception, B with one.
    FLetters.Quiet = c.SubjectID == a;
    FLetters.Fail = c.SubjectID == a ? QString() : QStringLiteral("Sjabloon kapot");
  };
  Start();
  EXPECT_EQ(FLetters.Calls.size(), 2);
  EXPECT_EQ(Count(Nieuw(a)) + Count(Nieuw(b)), 0);
  const QString helaas = QStringLiteral("Helaas kon het document niet gemaakt worden, het programma gaat desondanks door");
  QStringList texts = FNotes->Texts();
  // Once for each subject, however its letter failed; only B adds the text of an exception.
  EXPECT_EQ(texts.count(helaas), 2);
  EXPECT_TRUE(texts.contains(QStringLiteral("Programma zei : \rSjabloon kapot")));
  EXPECT_EQ(texts.last(), QStringLiteral("Klaar!\rEr zijn 0 documenten gemaakt."));
  // The flags are put back after failed letters too.
  EXPECT_TRUE(FLetters.Calls.size() == 2 && !FLetters.DocPrint() && FLetters.DoSave());
}

TEST_F(AanwVergunningenTest, APermitWhoseFeeCannotBeRecordedIsNotHalfRecorded) {
  const int a = Klant(QStringLiteral("Cafe A"), 1, QStringLiteral("1"), 1, {1, 1});
  // Two machines give a fee row with aantal 2, which this constraint refuses. The permit itself
  // would be accepted, so only the fee fails.
  Exec(QStringLiteral("alter table leges add constraint leges_test check (aantal < 2)"));
  ZavDatabase->CommitRetaining();
  Start();
  // The letter comes before the recording, so it exists although nothing gets recorded.
  ASSERT_EQ(FLetters.Calls.size(), 1);
  ASSERT_FALSE(FNotes->Texts().isEmpty());
  EXPECT_TRUE(FNotes->Texts().last().contains(QStringLiteral("LEGES_TEST"), Qt::CaseInsensitive))
      << FNotes->Texts().last().toStdString();
  // Permit and fee stand or fall together: the refused fee takes the new permit with it.
  EXPECT_EQ(Count(Nieuw(a)), 0);
  EXPECT_FALSE(FLetters.DocPrint());
  EXPECT_TRUE(FLetters.DoSave());
}

TEST_F(AanwVergunningenTest, AMissingCurrentPermitIsReportedAndTheNewOneStillRecorded) {
  const int a = Klant(QStringLiteral("Cafe A"));
  // The current permit disappears while the letter is made.
  FLetters.During = [a](const TLetterRecorder::TCall&) {
    // This runs after the selection has found the permit and before the new one is recorded, which
    // is the only moment the old one can go missing.
    apptest::Exec(QStringLiteral("delete from vergunning where subjectnr = %1").arg(a));
  };
  Start();
  EXPECT_TRUE(FNotes->Texts().contains(QStringLiteral(
      "Error; kan huidige aanwezigheidsvergunning niet vinden, terwijl net wel de brief is gemaakt (%1)").arg(a)));
  // No date is needed in the query, since the old permit is gone and the new one is the subject's
  // only row. Without a permit to copy from, its case is -1 and not 40.
  EXPECT_EQ(Int(QStringLiteral("select zaaknr from vergunning where subjectnr = %1").arg(a)), -1);
}

TEST_F(AanwVergunningenTest, Screenshot) {
  Screenshot(*FForm, QStringLiteral("frmUpdateAanwVergunningen"));
  // Screenshot leaves the window shown, so it is hidden here.
  FForm->hide();
}
