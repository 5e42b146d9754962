// The notifications tab and the notification dialog: the list and its
// count against the yearly maximum, entering and changing notifications
// with their cases, and the read-only page.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "DialogTestHelpers.h"
#include "Elders.h"
#include "WhileAsked.h"
#include "AppDbTest.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "fmMeldingen.h"
#include "uMelding.h"
#include "uZavDatabase.h"

namespace {

using apptest::Lit;

// Collects the texts of the ticked rows in row order, not in the order in which they were ticked,
// so the result can be compared directly with an expected list. Nothing ticked gives an empty
// list.
QStringList Ticked(const QListWidget* Lijst) {
  QStringList texts;
  for (int i = 0; i < Lijst->count(); ++i)
    if (Lijst->item(i)->checkState() == Qt::Checked) texts << Lijst->item(i)->text();
  return texts;
}

// Ticks each row whose text equals Tekst exactly, case included, and leaves the other rows as they
// were. A text that is not in the list changes nothing and raises no failure here, so a misspelt
// text only shows up in what the test reads back afterwards.
void Tick(QListWidget* Lijst, const QString& Tekst) {
  for (int i = 0; i < Lijst->count(); ++i)
    if (Lijst->item(i)->text() == Tekst) Lijst->item(i)->setCheckState(Qt::Checked);
}

// Fixture with one subject and one business of that subject. Rows that should already exist are
// written straight into the tables by AddZaak and AddMelding, which bypasses the dialog;
// NewMelding goes through the real dialog instead. Tests therefore choose between preparing a
// state and exercising the code that produces it.
class MeldingenTest : public AppDbTest {
 protected:
  void SetUp() override {
    AppDbTest::SetUp();
    // Both data modules get the same user number. The tests on rights change GEBRUIKERTYPE of
    // exactly this row, gebruikerid 1, so another number here would leave those changes without
    // effect on the forms.
    modDataParent->SetGebruikernummer(1);
    modData->SetGebruikernummer(1);
    // The subject comes first because the business is created on it. The apostrophe in the name
    // makes quoting errors in SQL show up in every test that uses the fixture.
    FSubject = AddSubject(QStringLiteral("Cafe 't Hoekje"));
    FBedrijf = AddBedrijf(FSubject);
  }

  // Stores a case directly and returns its id. Only the id, subject, product type 1 and number are
  // filled in, so the case has no decision date; a test that needs a decided case sets BESLUITDD
  // itself. Product type 1 also keeps these cases apart from the ones the dialog makes, which
  // carry 28.
  int AddZaak(int Subject, const QString& Nummer) {
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, produkttypenr, registratienummer) values (%1, %2, 1, %3)")
             .arg(id)
             .arg(Subject)
             .arg(Lit(Nummer)));
    return id;
  }
  // A notification; Zaak -1 leaves ZAAKNR NULL, Art4 -1 leaves ISART4 NULL.
  int AddMelding(const QString& Beschrijving, const QString& Dag, int Lengte, int Akkoord, int Zaak = -1,
                 int Art4 = -1, const QString& Muziek = QString(), const QString& AdviesDD = QString()) {
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_DAGENREGELINGID"));
    // Turns the -1 of an optional number into the SQL word NULL. It serves Zaak and Art4 only:
    // Akkoord is written as it is, because there -1 is a real value, the one the list shows as
    // "Niet akkoord".
    const auto nul = [](int v) { return v == -1 ? QStringLiteral("NULL") : QString::number(v); };
    // The fixed values come back in the tests: the doubled quotes store R'n'B, which the dialog
    // has to tick, and 1 February 2024 and 150 visitors appear on the read-only page. The texts go
    // in through one arg call with several arguments, which replaces its markers in a single pass,
    // so a percent sign with a digit inside a description is not taken for a marker.
    Exec(QStringLiteral("insert into dagenregeling (dagenregelingid, bedrijfnr, zaaknr, dag, lengte, akkoord, "
                        "beschrijving, tijd, isart4, muziek, muzieksoort, meldingdag, adviesdd, bezoekaantal) values "
                        "(%1, %2, %3, %4, %5, %6, %7, '20-24 uur', %8, %9, 'House, R''n''B', '2024-02-01', %10, 150)")
             .arg(id)
             .arg(FBedrijf)
             .arg(nul(Zaak), Lit(Dag))
             .arg(Lengte)
             .arg(Akkoord)
             .arg(Lit(Beschrijving), nul(Art4), Lit(Muziek),
                  AdviesDD.isEmpty() ? QStringLiteral("NULL") : Lit(AdviesDD)));
    return id;
  }
  // Enters a new notification through the dialog.
  void NewMelding(const QString& Nummer, bool AdviesAangevinkt, int Conclusie = 0) {
    // The handler is registered before NewMelding is called, because that call does not return
    // until the dialog closes. The checks inside are EXPECT and not ASSERT: a failing ASSERT would
    // leave the handler before the click on OK, and the dialog would stay open.
    TfrmMelding dialog;
    WhenModal<TfrmMelding>([&](TfrmMelding* d) {
      EXPECT_EQ(d->windowTitle(), QStringLiteral("Nieuwe melding"));
      // OK is tied to the description: disabled while it is empty, enabled as soon as it has text,
      // before number, date or conclusion are touched.
      EXPECT_FALSE(d->cmdOK->isEnabled());
      d->memBeschrijving->setPlainText(QStringLiteral("Feest in 't cafe"));
      EXPECT_TRUE(d->cmdOK->isEnabled());
      d->txtRegistratieNummer->setText(Nummer);
      d->dtpAdviesDD->SetChecked(AdviesAangevinkt);
      // The date is set even when the picker is unticked. That makes the unticked case meaningful:
      // a date is present in the editor and still must not be stored.
      d->dtpAdviesDD->dtp->setDate(QDate(2024, 3, 10));
      // Conclusie is a position in the combo box, not the value stored in AKKOORD: position 0 is
      // stored as 1, with "melding festiviteit akkoord" on the case, and position 1 gives "niet
      // akkoord". Reordering the combo box would break these tests.
      d->cbxConclusie->setCurrentIndex(Conclusie);
      d->cmdOK->click();
    });
    EXPECT_EQ(dialog.NewMelding(FBedrijf), mrOk);
  }

  // Both are -1 until SetUp has run; AddMelding and NewMelding use FBedrijf, so they can only be
  // called from a test body.
  int FSubject = -1, FBedrijf = -1;
};

// The ticks follow the order of the choices: sound installation, live unamplified, live amplified.
// The second row matters most, since "onversterkt" contains "versterkt": a search for that word
// alone would tick both live kinds. The third row shows that case is ignored, and an empty text
// ticks nothing.
TEST_F(MeldingenTest, MusicTicksFromStoredText) {
  const struct {
    const char* Muziek;
    QList<bool> Vinkjes;
  } gevallen[] = {
      {"Levende muziek onversterkt, Levende muziek versterkt", {false, true, true}},
      {"Levende muziek onversterkt", {false, true, false}},
      {"LEVENDE MUZIEK VERSTERKT", {false, false, true}},
      {"Muziek door middel van geluidsinstallatie", {true, false, false}},
      {"", {false, false, false}},
  };
  for (const auto& g : gevallen) EXPECT_EQ(MuziekVinkjes(QLatin1String(g.Muziek)), g.Vinkjes) << g.Muziek;
  // The ticks for the kinds of music run parallel to MuziekSoortKeuzes(), so a position in one is
  // valid in the other. The positions are looked up by name, which keeps the test independent of
  // the order of the choices; the count of 2 proves that no further kind is ticked along.
  const QList<bool> soorten = MuziekSoortVinkjes(QStringLiteral("house, r'n'b"));
  EXPECT_TRUE(soorten[MuziekSoortKeuzes().indexOf(QStringLiteral("House"))]);
  EXPECT_TRUE(soorten[MuziekSoortKeuzes().indexOf(QStringLiteral("R'n'B"))]);
  EXPECT_EQ(soorten.count(true), 2);
}

// The seven rows differ in one respect each, so that a wrong filter changes the list or the count.
// For 2024 without article 4, Kermis (2 days) and Koningsdag (1 day) count; the rejected 3 days,
// the open day, the other years and the exemption do not.
TEST_F(MeldingenTest, ListCountsApprovedDaysOfTheYear) {
  SetSetting(QStringLiteral("max_melding"), QStringLiteral("10"));
  SetSetting(QStringLiteral("max_ontheffing"), QStringLiteral("4"));
  const int zaak = AddZaak(FSubject, QStringLiteral("M'1"));
  // Kermis has ISART4 NULL and Koningsdag has 0, and both must land among the ordinary
  // notifications: NULL reads as no.
  AddMelding(QStringLiteral("Kermis\r\nmet 'band'"), QStringLiteral("2024-03-01"), 2, 1, zaak);
  AddMelding(QStringLiteral("Koningsdag"), QStringLiteral("2024-04-27"), 1, 1, -1, 0);
  AddMelding(QStringLiteral("Afgewezen"), QStringLiteral("2024-05-01"), 3, -1);
  AddMelding(QStringLiteral("Open"), QStringLiteral("2024-06-01"), 1, 0);
  AddMelding(QStringLiteral("Vorig jaar"), QStringLiteral("2023-06-01"), 5, 1);
  AddMelding(QStringLiteral("Volgend jaar"), QStringLiteral("2025-01-02"), 4, 1);
  AddMelding(QStringLiteral("Ontheffing"), QStringLiteral("2024-07-01"), 1, 1, -1, 1);

  TsfmMeldingen frame;
  // The business is set before the refill, because UpdateUIMeldingen fills the list and the
  // heading for the business known at that moment.
  frame.SetBedrijfID(FBedrijf);
  frame.SetHuidigGebied(1);
  frame.UpdateUIMeldingen();
  // Rows of every year are listed, newest day first, while the heading counts a single year. The
  // row with ISART4 1 is absent until chkArt4 is ticked. A line break in a description is dropped
  // without a space, hence "Kermismet 'band'", and the singular "1 dag" is used for a length of 1.
  EXPECT_EQ(TreeRows(frame.lstvMeldingen, 5), (QStringList{QStringLiteral("|Volgend jaar|2 januari 2025, 4 dagen|20-24 uur|Akkoord"),
                               QStringLiteral("|Open|1 juni 2024, 1 dag|20-24 uur|Nog geen beslissing"),
                               QStringLiteral("|Afgewezen|1 mei 2024, 3 dagen|20-24 uur|Niet akkoord"),
                               QStringLiteral("|Koningsdag|27 april 2024, 1 dag|20-24 uur|Akkoord"),
                               QStringLiteral("M'1|Kermismet 'band'|1 maart 2024, 2 dagen|20-24 uur|Akkoord"),
                               QStringLiteral("|Vorig jaar|1 juni 2023, 5 dagen|20-24 uur|Akkoord")}));
  EXPECT_EQ(frame.lstvMeldingen->columnWidth(5), 1);
  // The heading adds up days, not rows: 2 + 1 = 3 approved days, and 10 - 3 = 7 remain.
  EXPECT_EQ(frame.pnlMeldingCaption->text(), QStringLiteral("2024: 3 activiteitenbesluiten akkoord. Nog 7 resterend."));
  EXPECT_FALSE(frame.pnlKnoppen->isHidden());
  // Changing needs a selected row, so the button is off right after the first fill.
  EXPECT_FALSE(frame.cmdAanpassen->isEnabled());

  // The selection survives a refill; the heading switches to next year.
  frame.lstvMeldingen->topLevelItem(2)->setSelected(true);
  EXPECT_TRUE(frame.cmdAanpassen->isEnabled());
  frame.pnlMeldingCaptionClick();
  // Only the 4 approved days of 2025 count now, and 10 - 4 = 6. The list itself is the same, so
  // the row selected before the click has to be found again after the refill.
  EXPECT_EQ(frame.pnlMeldingCaption->text(), QStringLiteral("2025: 4 activiteitenbesluiten akkoord. Nog 6 resterend."));
  ASSERT_EQ(frame.lstvMeldingen->selectedItems().size(), 1);
  EXPECT_EQ(frame.lstvMeldingen->selectedItems().first()->text(1), QStringLiteral("Afgewezen"));
  // A second click on the heading goes back to 2024, the year the checks below expect.
  frame.pnlMeldingCaptionClick();

  // Ticking the box refills the list by itself, without a call to UpdateUIMeldingen. It shows only
  // the article 4 rows and measures them against max_ontheffing instead of max_melding: 4 - 1 = 3.
  frame.chkArt4->setChecked(true);
  ASSERT_EQ(frame.lstvMeldingen->topLevelItemCount(), 1);
  EXPECT_EQ(frame.lstvMeldingen->topLevelItem(0)->text(1), QStringLiteral("Ontheffing"));
  EXPECT_EQ(frame.pnlMeldingCaption->text(), QStringLiteral("2024: 1 activiteitenbesluiten akkoord. Nog 3 resterend."));

  // Others see the list without buttons; no maximum reads as -1.
  Exec(QStringLiteral("update gebruiker set gebruikertype = 0 where gebruikerid = 1"));
  SetSetting(QStringLiteral("max_ontheffing"), QString());
  // The frame reads the user's type and the settings again on each refill, so the changes above
  // take effect without a new frame. The remainder becomes -1 - 1 = -2.
  frame.UpdateUIMeldingen();
  EXPECT_TRUE(frame.pnlKnoppen->isHidden());
  EXPECT_EQ(frame.pnlMeldingCaption->text(), QStringLiteral("2024: 1 activiteitenbesluiten akkoord. Nog -2 resterend."));
}

// Saving with a number that no case carries yet makes a case for the subject of the business,
// under the process of product type 28. The advice date of 10 March becomes the decision date of
// the case, while the application date is the current day of the test run, 15 March 2024. The
// conclusion supplies the text of the decision.
TEST_F(MeldingenTest, NewNotificationGetsItsCaseUnderTheFestivityProcess) {
  NewMelding(QStringLiteral("M'9"), true, 0);
  ASSERT_EQ(CommittedInt(QStringLiteral("select count(*) from dagenregeling")), 1);
  const int zaak = Int(QStringLiteral("select zaaknr from dagenregeling"));
  EXPECT_EQ(Text(QStringLiteral("select registratienummer from zaak where zaakid = %1").arg(zaak)), QStringLiteral("M'9"));
  EXPECT_EQ(Int(QStringLiteral("select produkttypenr from zaak where zaakid = %1").arg(zaak)), 28);
  EXPECT_EQ(Text(QStringLiteral("select redenaanvraag from zaak where zaakid = %1").arg(zaak)), QStringLiteral("nieuwe melding"));
  EXPECT_EQ(Text(QStringLiteral("select besluit from zaak where zaakid = %1").arg(zaak)), QStringLiteral("melding festiviteit akkoord"));
  const int proces = Int(QStringLiteral("select procesnr from zaak where zaakid = %1").arg(zaak));
  EXPECT_EQ(Int(QStringLiteral("select produkttypenr from proces where procesid = %1").arg(proces)), 28);
  EXPECT_EQ(Int(QStringLiteral("select subjectnr from zaak where zaakid = %1").arg(zaak)), FSubject);
  EXPECT_EQ(Text(QStringLiteral("select cast(adviesdd as date) from dagenregeling")), QStringLiteral("10-03-2024"));
  EXPECT_EQ(Text(QStringLiteral("select cast(besluitdd as date) from zaak where zaakid = %1").arg(zaak)), QStringLiteral("10-03-2024"));
  EXPECT_EQ(Text(QStringLiteral("select cast(aanvraagdd as date) from zaak where zaakid = %1").arg(zaak)), QStringLiteral("15-03-2024"));
  EXPECT_EQ(Text(QStringLiteral("select beschrijving from dagenregeling")), QStringLiteral("Feest in 't cafe"));
  EXPECT_EQ(Int(QStringLiteral("select akkoord from dagenregeling")), 1);
  // The number of visitors was never filled in and is stored as 0, not as NULL.
  EXPECT_EQ(Int(QStringLiteral("select bezoekaantal from dagenregeling")), 0);

  // A second one under the same number links that case and makes none.
  const int zaken = Count(QStringLiteral("select count(*) from zaak"));
  NewMelding(QStringLiteral("M'9"), true, 2);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak")), zaken);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from dagenregeling where zaaknr = %1").arg(zaak)), 2);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where produkttypenr = 28")), 1);
}

// Without an advice date the case gets neither a term nor a decision date, but it does get the
// text of the decision: that text follows the conclusion, not the date.
TEST_F(MeldingenTest, UntickedAdviceDateStoresNoDate) {
  NewMelding(QStringLiteral("M-1"), false, 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from dagenregeling where adviesdd is null")), 1);
  const int zaak = Int(QStringLiteral("select zaaknr from dagenregeling"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where zaakid = %1 and eindtermijn is null and besluitdd is null")
                      .arg(zaak)),
            1);
  EXPECT_EQ(Text(QStringLiteral("select besluit from zaak where zaakid = %1").arg(zaak)),
            QStringLiteral("melding festiviteit niet akkoord"));

  // Changed with the picker still unticked: still no date.
  Exec(QStringLiteral("update dagenregeling set adviesdd = '2024-01-01'"));
  TfrmMelding dialog;
  WhenModal<TfrmMelding>([](TfrmMelding* d) {
    EXPECT_TRUE(d->dtpAdviesDD->IsChecked());
    d->dtpAdviesDD->SetChecked(false);
    d->cmdOK->click();
  });
  dialog.EditMelding(Int(QStringLiteral("select dagenregelingid from dagenregeling")));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from dagenregeling where adviesdd is null")), 1);
}

// A case is looked up by number only when there is a number. The other subject's case has none
// either; if an empty number were matched like any other, the notification would be linked to that
// stranger's case.
TEST_F(MeldingenTest, EmptyNumberGetsItsOwnCase) {
  const int ander = AddSubject(QStringLiteral("Ander"));
  const int vreemd = AddZaak(ander, QString());
  NewMelding(QString(), true);
  const int zaak = Int(QStringLiteral("select zaaknr from dagenregeling"));
  EXPECT_NE(zaak, vreemd);
  EXPECT_EQ(Int(QStringLiteral("select subjectnr from zaak where zaakid = %1").arg(zaak)), FSubject);
}

TEST_F(MeldingenTest, EditRenamesCaseAndKeepsBothLiveKinds) {
  const int zaak = AddZaak(FSubject, QStringLiteral("OUD"));
  const int id = AddMelding(QStringLiteral("Kermis\nmiddag"), QStringLiteral("2024-03-01"), 2, 1, zaak, 0,
                            QStringLiteral("Levende muziek onversterkt, Levende muziek versterkt"),
                            QStringLiteral("2024-03-05"));
  TfrmMelding dialog;
  WhenModal<TfrmMelding>([](TfrmMelding* d) {
    // The title takes only the first line of the description, "Kermis" out of "Kermis" and
    // "middag".
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Melding Kermis"));
    EXPECT_EQ(d->txtRegistratieNummer->text(), QStringLiteral("OUD"));
    EXPECT_EQ(Ticked(d->lstMuziek),
              (QStringList{QStringLiteral("Levende muziek onversterkt"), QStringLiteral("Levende muziek versterkt")}));
    EXPECT_EQ(Ticked(d->lstMuziekSoort), (QStringList{QStringLiteral("House"), QStringLiteral("R'n'B")}));
    // AddMelding does not fill in the confirmation, so its picker opens unticked, unlike the
    // advice date that was passed in.
    EXPECT_FALSE(d->dtpBevestiging->IsChecked());
    EXPECT_EQ(d->cbxConclusie->currentText(), QStringLiteral("Positief"));
    d->txtRegistratieNummer->setText(QStringLiteral("NIEUW'2"));
    // The sound installation is ticked last but stands first in the list. The stored text below
    // begins with it, so the text is built in list order.
    Tick(d->lstMuziek, QStringLiteral("Muziek door middel van geluidsinstallatie"));
    d->cmdOK->click();
  });
  EXPECT_EQ(dialog.EditMelding(id), mrOk);
  // The number is changed on the linked case itself; no new case is made for the new number. The
  // advice date and the kinds of music, which were not touched, must come through the save
  // unchanged.
  EXPECT_EQ(Text(QStringLiteral("select registratienummer from zaak where zaakid = %1").arg(zaak)), QStringLiteral("NIEUW'2"));
  EXPECT_EQ(Text(QStringLiteral("select muziek from dagenregeling")),
            QStringLiteral("Muziek door middel van geluidsinstallatie, Levende muziek onversterkt, Levende muziek versterkt"));
  EXPECT_EQ(Text(QStringLiteral("select muzieksoort from dagenregeling")), QStringLiteral("House, R'n'B"));
  EXPECT_EQ(Text(QStringLiteral("select cast(adviesdd as date) from dagenregeling")), QStringLiteral("05-03-2024"));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where registratienummer = 'NIEUW''2'")), 1);

  // Without a case a change makes one.
  Exec(QStringLiteral("update dagenregeling set zaaknr = null"));
  WhenModal<TfrmMelding>([](TfrmMelding* d) {
    EXPECT_EQ(d->txtRegistratieNummer->text(), QString());
    d->txtRegistratieNummer->setText(QStringLiteral("NIEUW'2"));
    d->cmdOK->click();
  });
  TfrmMelding tweede;
  tweede.EditMelding(id);
  const int nieuw = Int(QStringLiteral("select zaaknr from dagenregeling"));
  EXPECT_NE(nieuw, zaak);
  EXPECT_EQ(Text(QStringLiteral("select registratienummer from zaak where zaakid = %1").arg(nieuw)), QStringLiteral("NIEUW'2"));
}

// The same row as a page of labels: the title is the first line without "Melding" in front, both
// music columns are joined into one line, an empty date becomes "-" and yes/no values become "ja"
// and "nee". There is only OK to close with, and it gives mrOk without changing the case.
TEST_F(MeldingenTest, ReadOnlyPage) {
  const int zaak = AddZaak(FSubject, QStringLiteral("M'3"));
  const int id = AddMelding(QStringLiteral("Kermis\r\nmiddag"), QStringLiteral("2024-03-01"), 3, 0, zaak, 1,
                            QStringLiteral("Levende muziek versterkt"), QStringLiteral("2024-03-05"));
  TfrmMelding dialog;
  WhenModal<TfrmMelding>([](TfrmMelding* d) {
    EXPECT_EQ(d->pgcMelding->currentWidget(), d->tsToon);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Kermis"));
    EXPECT_TRUE(d->cmdAnnuleren->isHidden());
    EXPECT_EQ(d->lblToonMuziek->text(), QStringLiteral("Levende muziek versterkt, House, R'n'B"));
    EXPECT_EQ(d->lblToonRegistratienummer->text(), QStringLiteral("M'3"));
    EXPECT_EQ(d->lblToonDag->text(), QStringLiteral("1 maart 2024 - 4 maart 2024 20-24 uur"));
    EXPECT_EQ(d->lblToonMeldingDag->text(), QStringLiteral("1 februari 2024"));
    EXPECT_EQ(d->lblToonBevestiging->text(), QStringLiteral("-"));
    EXPECT_EQ(d->lblToonAdviesDD->text(), QStringLiteral("5 maart 2024"));
    EXPECT_EQ(d->lblToonConclusie->text(), QStringLiteral("Nog geen besluit"));
    EXPECT_EQ(d->lblToonArt4->text(), QStringLiteral("ja"));
    EXPECT_EQ(d->lblToonSluiting->text(), QStringLiteral("nee"));
    EXPECT_EQ(d->lblToonBezoekers->text(), QStringLiteral("150"));
    d->cmdOK->click();
  });
  EXPECT_EQ(dialog.ShowMelding(id), mrOk);
  EXPECT_EQ(Text(QStringLiteral("select registratienummer from zaak where zaakid = %1").arg(zaak)), QStringLiteral("M'3"));
  EXPECT_TRUE(SaveScreenshot(dialog, QStringLiteral("frmMelding-toon.png")));
}

TEST_F(MeldingenTest, FrameAddsChangesAndDeletes) {
  TsfmMeldingen frame;
  frame.SetBedrijfID(FBedrijf);
  frame.UpdateUIMeldingen();
  WhenModal<TfrmMelding>([](TfrmMelding* d) {
    EXPECT_EQ(d->pgcMelding->currentWidget(), d->tsEdit);
    d->memBeschrijving->setPlainText(QStringLiteral("Buurtfeest 'zomer'"));
    d->txtRegistratieNummer->setText(QStringLiteral("B-1"));
    d->cmdOK->click();
  });
  frame.cmdToevoegen->click();
  // The frame refills its list after the dialog closes with OK, so the new row is there without a
  // call to UpdateUIMeldingen.
  ASSERT_EQ(frame.lstvMeldingen->topLevelItemCount(), 1);
  EXPECT_EQ(frame.lstvMeldingen->topLevelItem(0)->text(0), QStringLiteral("B-1"));

  frame.lstvMeldingen->topLevelItem(0)->setSelected(true);
  WhenModal<TfrmMelding>([](TfrmMelding* d) {
    EXPECT_EQ(d->memBeschrijving->toPlainText(), QStringLiteral("Buurtfeest 'zomer'"));
    // The length is a whole number of days in the table: 2.4 from the spin box is stored as 2, and
    // the list says "2 dagen".
    d->edtLengte->setValue(2.4);
    d->cmdOK->click();
  });
  frame.cmdAanpassen->click();
  EXPECT_EQ(Int(QStringLiteral("select lengte from dagenregeling")), 2);
  EXPECT_EQ(frame.lstvMeldingen->topLevelItem(0)->text(2), QStringLiteral("15 maart 2024, 2 dagen"));

  // The answer is set before the click, because the question is asked and answered within the
  // click. "Nee" must leave the row in place.
  FNotes->Answer(mrNo);
  frame.lstvMeldingen->topLevelItem(0)->setSelected(true);
  frame.cmdVerwijderen->click();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from dagenregeling")), 1);
  ZavDatabase->CommitRetaining();
  FNotes->Answer(mrYes);
  // The row is selected again before each press, since deleting works on the selected row.
  frame.lstvMeldingen->topLevelItem(0)->setSelected(true);
  frame.cmdVerwijderen->click();
  EXPECT_EQ(FNotes->Texts().last(), QStringLiteral("weet u zeker dat u de festiviteit 'Buurtfeest 'zomer'' wilt verwijderen?"));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from dagenregeling")), 0);
  EXPECT_EQ(frame.lstvMeldingen->topLevelItemCount(), 0);
  frame.resize(800, 400);
  EXPECT_TRUE(SaveScreenshot(frame, QStringLiteral("sfmMeldingen.png")));
}

// A festivity deleted on its own undecided case takes the case along, and
// the log says so; one deleted from a case that another festivity still
// names, or from a decided case, leaves the case.
TEST_F(MeldingenTest, AFestivityDeletedTakesItsOwnUndecidedCaseAlong) {
  Exec(QStringLiteral("update gebruiker set gebruikertype = 1 where gebruikerid = 1"));
  const struct {
    const char* Wat;
    bool Tweede;
    bool Besloten;
  } gevallen[] = {{"alleen", false, false}, {"met een tweede festiviteit", true, false}, {"besloten", false, true}};
  // The three cases cover the two conditions for keeping a case. Only the first has no second
  // festivity and no decision, so weg is true only there.
  for (const auto& g : gevallen) {
    SCOPED_TRACE(g.Wat);
    Exec(QStringLiteral("delete from dagenregeling"));
    const int zaak = AddZaak(FSubject, QStringLiteral("FEST-3"));
    if (g.Besloten) Exec(QStringLiteral("update zaak set besluitdd = '2024-03-10' where zaakid = %1").arg(zaak));
    AddMelding(QStringLiteral("Buurtfeest"), QStringLiteral("2024-03-15"), 1, 0, zaak);
    if (g.Tweede) AddMelding(QStringLiteral("Zomerfeest"), QStringLiteral("2024-06-15"), 1, 0, zaak);
    ZavDatabase->CommitRetaining();
    TsfmMeldingen frame;
    frame.SetBedrijfID(FBedrijf);
    frame.UpdateUIMeldingen();
    // The row is looked up by its description in column 1, not by position: with the newest day on
    // top, Zomerfeest of June stands above Buurtfeest of March.
    const auto items = frame.lstvMeldingen->findItems(QStringLiteral("Buurtfeest"), Qt::MatchExactly, 1);
    ASSERT_EQ(items.size(), 1);
    items.first()->setSelected(true);
    // The capture starts just before the delete. The log line is compared with weg in both
    // directions, so a case that stays must not be reported as deleted.
    testsupport::TLogCapture log;
    FNotes->Answer(mrYes);
    frame.cmdVerwijderen->click();
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from dagenregeling where beschrijving = 'Buurtfeest'")), 0);
    const bool weg = !g.Tweede && !g.Besloten;
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where zaakid = %1").arg(zaak)), weg ? 0 : 1);
    EXPECT_EQ(log.Contains(QStringLiteral("Zaak FEST-3 (zaakid %1), zonder besluit, is met de laatste rij die haar "
                                          "noemde verwijderd.")
                               .arg(zaak)),
              weg);
    // The festivities go before the cases they refer to, and both go before the next round, which
    // uses the same case number again.
    Exec(QStringLiteral("delete from dagenregeling"));
    Exec(QStringLiteral("delete from zaak"));
  }
}

// The buttons are an administrator's, as the list read it; the delete reads
// the user's row again when "Ja" is pressed: demoted on another workstation
// while the question is open, the festivity stays; made administrator
// again, the next press deletes it.
TEST_F(MeldingenTest, DeletingReadsTheAdministratorWhenConfirmed) {
  AddMelding(QStringLiteral("Buurtfeest"), QStringLiteral("2024-03-15"), 1, 1);
  Exec(QStringLiteral("update gebruiker set gebruikertype = 1 where gebruikerid = 1"));
  // The change to the user's row has to be committed before the other connection updates that row;
  // Firebird would otherwise report a conflict between the two transactions.
  ZavDatabase->CommitRetaining();
  TsfmMeldingen frame;
  frame.SetBedrijfID(FBedrijf);
  frame.UpdateUIMeldingen();
  ASSERT_FALSE(frame.pnlKnoppen->isHidden());
  ASSERT_EQ(frame.lstvMeldingen->topLevelItemCount(), 1);
  const TElders elders(*FDb);
  const QString type = QStringLiteral("update gebruiker set gebruikertype = %1 where gebruikerid = 1");
  TWhileAsked asked;
  // The demotion runs while the question is open, so after the buttons were shown and before the
  // answer is handled. A check made only before the question would still pass here.
  asked.During([&] { elders(type.arg(0)); });
  frame.lstvMeldingen->topLevelItem(0)->setSelected(true);
  frame.cmdVerwijderen->click();
  EXPECT_EQ(asked.Questions, 1);
  // Text 0 is the question itself and text 1 the refusal that follows the answer.
  EXPECT_EQ(asked.Texts().value(1), QStringLiteral("U bent niet bevoegd deze actie uit te voeren (geen beheerder)."));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from dagenregeling")), 1);

  elders(type.arg(1));
  asked.Clear();
  frame.lstvMeldingen->topLevelItem(0)->setSelected(true);
  frame.cmdVerwijderen->click();
  // Clear empties the texts but not the counter, so the second question makes 2. A single text
  // means that the question was not followed by a refusal.
  EXPECT_EQ(asked.Questions, 2);
  EXPECT_EQ(asked.Texts().size(), 1) << asked.Texts().join(u'|').toStdString();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from dagenregeling")), 0);
}

// The dialog's OK reads the user's row again: demoted on another
// workstation while the dialog is open, the OK stores neither the festivity
// nor its case and process, also not for a later commit, and the dialog
// stays for "Annuleren"; made administrator again, the next OK stores them.
TEST_F(MeldingenTest, TheDialogsOkReadsTheAdministratorWhenPressed) {
  Exec(QStringLiteral("update gebruiker set gebruikertype = 1 where gebruikerid = 1"));
  ZavDatabase->CommitRetaining();
  const TElders elders(*FDb);
  const QString type = QStringLiteral("update gebruiker set gebruikertype = %1 where gebruikerid = 1");
  // Puts the three row counts into one text such as 0/0/0, so one comparison covers festivity,
  // case and process. RDB$DATABASE is Firebird's table with exactly one row.
  const QString rijen = QStringLiteral("select (select count(*) from dagenregeling) || '/' || (select count(*) from zaak) "
                                       "|| '/' || (select count(*) from proces) from rdb$database");
  const QString voor = Text(rijen);
  // The order matters: the second round starts with the user still demoted by the first, and the
  // right is given back only while the dialog is open. OK therefore has to go by the row as it is
  // at the press, in both directions.
  for (const int gebruikerType : {0, 1}) {
    SCOPED_TRACE(gebruikerType);
    FNotes->Clear();
    bool open = false;
    TfrmMelding dialog;
    WhenModal<TfrmMelding>([&](TfrmMelding* d) {
      d->memBeschrijving->setPlainText(QStringLiteral("Buurtfeest"));
      d->txtRegistratieNummer->setText(QStringLiteral("M-7"));
      elders(type.arg(gebruikerType));
      d->cmdOK->click();
      // Whether the dialog survived OK can only be seen inside the handler. If it did, it has to
      // be cancelled here, or NewMelding would not return.
      open = d->isVisible();
      if (open) d->cmdAnnuleren->click();
    });
    dialog.NewMelding(FBedrijf);
    if (gebruikerType == 0) {
      EXPECT_TRUE(open);
      EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("U bent niet bevoegd deze actie uit te voeren (geen beheerder).")});
      EXPECT_EQ(Text(rijen), voor);
      // Committing after the refusal would make permanent whatever the refused OK had left in the
      // transaction; the count of 0 shows that no case was waiting there.
      ZavDatabase->CommitRetaining();
      EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak")), 0);
    } else {
      EXPECT_FALSE(open);
      EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from dagenregeling")), 1);
      EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where registratienummer = 'M-7'")), 1);
    }
  }
}

}  // namespace

namespace {

TEST_F(MeldingenTest, MissingRowLeavesEditPageEmptyAndDoubleClickShowsReadOnly) {
  TfrmMelding dialog;
  WhenModal<TfrmMelding>([](TfrmMelding* d) {
    EXPECT_EQ(d->pgcMelding->currentWidget(), d->tsEdit);
    EXPECT_TRUE(d->memBeschrijving->toPlainText().isEmpty());
    EXPECT_FALSE(d->cmdOK->isEnabled());
    // With no row there is no description either, so the title ends after the space, and the empty
    // description keeps OK disabled.
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Melding "));
    d->resize(900, 640);
    EXPECT_TRUE(SaveScreenshot(*d, QStringLiteral("frmMelding-edit.png")));
    d->cmdAnnuleren->click();
  });
  EXPECT_EQ(dialog.EditMelding(4711), mrCancel);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from dagenregeling")), 0);

  // The type is set to 0 before the frame is filled, because the fill decides whether the buttons
  // are shown.
  Exec(QStringLiteral("update gebruiker set gebruikertype = 0 where gebruikerid = 1"));
  AddMelding(QStringLiteral("Kermis"), QStringLiteral("2024-03-01"), 1, 1);
  TsfmMeldingen frame;
  frame.SetBedrijfID(FBedrijf);
  frame.UpdateUIMeldingen();
  EXPECT_TRUE(frame.pnlKnoppen->isHidden());
  frame.lstvMeldingen->topLevelItem(0)->setSelected(true);
  // Stays false if the double click opens no dialog at all, in which case the checks inside the
  // handler would never run.
  bool getoond = false;
  WhenModal<TfrmMelding>([&](TfrmMelding* d) {
    getoond = d->pgcMelding->currentWidget() == d->tsToon;
    // A notification of one day shows a single date instead of a range.
    EXPECT_EQ(d->lblToonDag->text(), QStringLiteral("1 maart 2024 20-24 uur"));
    d->cmdOK->click();
  });
  frame.lstvMeldingenDblClick();
  EXPECT_TRUE(getoond);
}

}  // namespace
