// The fee dialog: a new fee with its permit kind, case and fee kind, the
// stored amounts and periods, a changed fee, the tariff, the rights and the
// fee receipt.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include "Elders.h"
#include "PermitsFixture.h"
#include "uActieRechten.h"
#include "uKiesItem.h"
#include "uLeges.h"
#include "uNumEdit.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

namespace {

// Tests the fee dialog, which works in two steps: AddLeges or ChangeLeges runs it modally and
// returns the result, and SaveNewLeges or UpdateLeges then writes the fee from the values left in
// the dialog. The work inside the dialog is done in a WhenModal callback that is armed before the
// dialog opens and has to close it. After setting a control, several tests call its change handler
// themselves. Amounts are entered as decimals and stored in whole cents. Later tests cover the
// receipt, which goes to a recorder instead of a real letter production, and the right to change
// fees, which is read on opening, at OK and at the write.
class LegesTest : public PermitsTest {
 protected:
  void SetUp() override {
    PermitsTest::SetUp();
    FSubject = AddSubject(QStringLiteral("Cafe"));
    // Fee kinds of its own in place of those a new database comes with.
    Exec(QStringLiteral("delete from legesnaam"));
    // A fee kind is found by permit type, module and soortleges together. Kinds outside a module
    // carry -1 as module; type 20 is used with a module number.
    Exec(QStringLiteral("insert into legesnaam (produkttypenr, apvmodulenr, soortleges, naam) values (1, -1, 1, "
                        "'Jaarleges')"));
    Exec(QStringLiteral("insert into legesnaam (produkttypenr, apvmodulenr, soortleges, naam) values (1, -1, 2, "
                        "'Wijziging')"));
    Exec(QStringLiteral("insert into legesnaam (produkttypenr, apvmodulenr, soortleges, naam) values (5, -1, 1, "
                        "'Per automaat')"));
    // This row is what puts 'Kermis' in the list of permit kinds.
    Exec(QStringLiteral("insert into apvmodule (apvmoduleid, naam) values (4, 'Kermis')"));
    Exec(QStringLiteral("insert into legesnaam (produkttypenr, apvmodulenr, soortleges, naam) values (20, 4, 3, "
                        "'Standplaats')"));
    // Shares type 20 with 'Standplaats' but belongs to module 9. It must not appear under Kermis,
    // so a lookup on the type alone would give two fee kinds there instead of one.
    Exec(QStringLiteral("insert into legesnaam (produkttypenr, apvmodulenr, soortleges, naam) values (20, 9, 7, "
                        "'Andere module')"));
  }
  // Chooses the permit kind as a user would; Kies answers the case dialog
  // (nullptr: no dialog is expected).
  void KiesVergunning(TfrmLeges* d, const QString& Tekst, std::function<void(TfrmKiesItem*)> Kies = nullptr) {
    // Must come before the change handler, because that handler opens the case dialog and returns
    // only after it has been answered.
    if (Kies) WhenModal<TfrmKiesItem>(Kies);
    // A text that is not in the list makes findText return -1, which leaves no permit kind
    // selected.
    d->cbxVergunning->setCurrentIndex(d->cbxVergunning->findText(Tekst));
    d->cbxVergunningChange();
  }
  // Rij counts from 0 in the order of the case list.
  static void KiesZaak(TfrmKiesItem* k, int Rij) {
    k->lbxOverzicht->setCurrentRow(Rij);
    k->btnOK->click();
  }
  // A fee row; 0 dates NULL.
  int AddLeges(int ProduktType, int Soort, TDateTime Start, TDateTime Eind, int Waarde, int Zaak = -1) {
    // The amount is in cents. Three machines, paid, no payment method and 2 February 2024 as
    // payment date are fixed here, and the test that loads a stored fee expects exactly these
    // values.
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_LEGESID"));
    Exec(QStringLiteral("insert into leges (legesid, subjectnr, produkttypenr, apvmodulenr, soortleges, periodestart, "
                        "periodeeind, waarde, aantal, betaald, betaalwijze, betalingdd, zaaknr) values (%1, %2, %3, -1, "
                        "%4, %5, %6, %7, 3, 1, NULL, %8, %9)")
             .arg(id)
             .arg(FSubject)
             .arg(ProduktType)
             .arg(Soort)
             .arg(Ts(Start), Ts(Eind))
             .arg(Waarde)
             .arg(Ts(Dag(2024, 2, 2)), Zaak == -1 ? QStringLiteral("NULL") : QString::number(Zaak)));
    return id;
  }
  // Waarde is in cents and counts from the day Vanaf. Gebied is part of what a tariff is looked up
  // by, so a row for area 2 must not affect area 1.
  void AddTarief(int ProduktType, int Soort, TDateTime Vanaf, int Waarde, int Gebied = 1) {
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_LEGESWID"));
    Exec(QStringLiteral("insert into legesw (legeswid, produkttypenr, apvmodulenr, gebiednr, soortleges, vanaf, waarde) "
                        "values (%1, %2, -1, %3, %4, %5, %6)")
             .arg(id)
             .arg(ProduktType)
             .arg(Gebied)
             .arg(Soort)
             .arg(Ts(Vanaf))
             .arg(Waarde));
  }

  int FSubject = -1;
};

TEST_F(LegesTest, ANewFeeStartsEmptyForThisYear) {
  TfrmLeges dialog;
  WhenModal<TfrmLeges>([&](TfrmLeges* d) {
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Leges"));
    // Today is 15 March 2024 in these tests, so the proposed period is the whole current year,
    // with 1 January of the next year as its end.
    EXPECT_EQ(d->dtpStart->date(), QDate(2024, 1, 1));
    EXPECT_EQ(d->dtpEind->date(), QDate(2025, 1, 1));
    EXPECT_TRUE(d->chkPeriodeTot->isChecked());
    EXPECT_EQ(d->cbxBetaalwijze->currentText(), QStringLiteral("Betaalwijze onbekend..."));
    EXPECT_EQ(d->cbxVergunning->currentIndex(), -1);
    QStringList soorten;
    for (int i = 0; i < d->cbxVergunning->count(); ++i) soorten << d->cbxVergunning->itemText(i);
    EXPECT_EQ(soorten, (QStringList{QStringLiteral("Aanwezigheidsvergunning"), QStringLiteral("Drank en Horeca"),
                                    QStringLiteral("Module APV"), QStringLiteral("Kermis")}));
    EXPECT_EQ(d->cbxSoortLeges->count(), 0);
    EXPECT_FALSE(d->cmdOK->isEnabled());
    // isVisibleTo asks whether the control would show along with the dialog, so a control that was
    // hidden explicitly is recognised.
    EXPECT_FALSE(d->txtAantalAutomaten->isVisibleTo(d));
    // The receipt button needs a template file, and this test has not put one in place as the
    // receipt tests do.
    EXPECT_FALSE(d->cmdLegesBon->isVisibleTo(d));
    d->cmdAnnuleren->click();
  });
  EXPECT_EQ(dialog.AddLeges(FSubject), mrCancel);
}

TEST_F(LegesTest, APermitKindNeedsACaseOfTheSubject) {
  const int zaak1 = AddZaak(FSubject, QStringLiteral("DH-1"), 1);
  const int zaak2 = AddZaak(FSubject, QStringLiteral("DH-2"), 1);
  // The first case exists to make a wrong row noticeable: row 1 has to lead to zaak2, not simply
  // to the first case found.
  Q_UNUSED(zaak1);
  TfrmLeges dialog;
  WhenModal<TfrmLeges>([&](TfrmLeges* d) {
    // Both cases are of type 1, while this kind is type 5. Without a case the choice is undone, so
    // the dialog falls back to no kind and no fee kinds.
    KiesVergunning(d, QStringLiteral("Aanwezigheidsvergunning"));
    EXPECT_EQ(FNotes->Texts().last(), QStringLiteral("Dit subject heeft geen zaken bij Aanwezigheidsvergunning."));
    EXPECT_EQ(d->cbxVergunning->currentIndex(), -1);
    EXPECT_EQ(d->cbxSoortLeges->count(), 0);

    QString caption;
    KiesVergunning(d, QStringLiteral("Drank en Horeca"), [&](TfrmKiesItem* k) {
      caption = k->windowTitle();
      EXPECT_EQ(k->lbxOverzicht->count(), 2);
      // Leaving the case dialog without a choice has to undo the permit kind as well; a kind that
      // stayed selected with case -1 would give a fee without its case.
      k->reject();
    });
    EXPECT_EQ(caption, QStringLiteral("Kies een zaak"));
    EXPECT_EQ(d->cbxVergunning->currentIndex(), -1);
    EXPECT_EQ(d->ZaakID(), -1);

    KiesVergunning(d, QStringLiteral("Drank en Horeca"), [](TfrmKiesItem* k) { KiesZaak(k, 1); });
    EXPECT_EQ(d->cbxVergunning->currentText(), QStringLiteral("Drank en Horeca"));
    EXPECT_EQ(d->ZaakID(), zaak2);
    EXPECT_EQ(d->cbxSoortLeges->count(), 2);
    // A kind and a case are not enough; OK waits for the fee kind. Index 1 below is 'Wijziging',
    // which is stored as soortleges 2.
    EXPECT_FALSE(d->cmdOK->isEnabled());
    d->cbxSoortLeges->setCurrentIndex(1);
    d->cbxSoortLegesChange();
    EXPECT_TRUE(d->cmdOK->isEnabled());
    // An end before the start refuses OK.
    d->dtpEind->setDate(QDate(2023, 12, 31));
    d->dtpEindChange();
    EXPECT_FALSE(d->cmdOK->isEnabled());
    // An end equal to the start is still accepted: with a start of 1 January 2024, 31 December
    // 2023 is refused and 1 January 2024 is not.
    d->dtpEind->setDate(QDate(2024, 1, 1));
    d->dtpEindChange();
    EXPECT_TRUE(d->cmdOK->isEnabled());
    // 12.345 is 1234.5 cents and is rounded up, so 1235 is stored.
    d->txtBedrag->SetValue(12.345);
    d->cmdOK->click();
  });
  // ASSERT stops the test here when the dialog was cancelled, because SaveNewLeges relies on a
  // dialog that was closed with OK.
  ASSERT_EQ(dialog.AddLeges(FSubject), mrOk);
  dialog.SaveNewLeges();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from leges where zaaknr = %1 and soortleges = 2 and waarde = 1235 "
                                        "and produkttypenr = 1 and apvmodulenr = -1 and periodeeind = %2")
                             .arg(zaak2)
                             .arg(Ts(Dag(2024, 1, 1)))),
            1);
}

TEST_F(LegesTest, AmountsAndOpenEndsAreStoredAsEntered) {
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, produkttypenr, registratienummer) values (900, %1, 20, 'K-1')")
           .arg(FSubject));
  struct Geval {
    double Bedrag;
    int Centen;
    bool Tot;
  };
  // The half cents must go up: 12.345 becomes 1235, and 0.005 becomes 1 instead of vanishing to 0.
  // The second round also leaves the end open, which has to be stored as NULL and not as the date
  // still in the field.
  for (const Geval& g : {Geval{12.34, 1234, true}, Geval{12.345, 1235, false}, Geval{0.005, 1, true}}) {
    TfrmLeges dialog;
    WhenModal<TfrmLeges>([&](TfrmLeges* d) {
      KiesVergunning(d, QStringLiteral("Kermis"), [](TfrmKiesItem* k) { KiesZaak(k, 0); });
      ASSERT_EQ(d->cbxSoortLeges->count(), 1);  // the module's own fee kinds
      d->cbxSoortLeges->setCurrentIndex(0);
      d->cbxSoortLegesChange();
      d->txtBedrag->SetValue(g.Bedrag);
      // The box starts checked for a new fee, so one click clears it.
      if (!g.Tot) d->chkPeriodeTot->click();
      d->chkLegesBetaald->setChecked(true);
      // The position in the list is what ends up in betaalwijze: index 2 is stored as 2.
      d->cbxBetaalwijze->setCurrentIndex(2);
      d->cmdOK->click();
    });
    ASSERT_EQ(dialog.AddLeges(FSubject), mrOk);
    dialog.SaveNewLeges();
    // Each round adds one fee with a newly drawn id, so the highest id is the fee just saved.
    const int id = Int(QStringLiteral("select max(legesid) from leges"));
    EXPECT_EQ(CommittedInt(QStringLiteral("select waarde from leges where legesid = %1").arg(id)), g.Centen) << g.Bedrag;
    EXPECT_EQ(Count(QStringLiteral("select count(*) from leges where legesid = %1 and periodeeind is null").arg(id)),
              g.Tot ? 0 : 1);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from leges where legesid = %1 and produkttypenr = 20 and apvmodulenr "
                                   "= 4 and soortleges = 3 and zaaknr = 900 and betaald = 1 and betaalwijze = 2")
                        .arg(id)),
              1);
  }
}

TEST_F(LegesTest, AChangedFeeLoadsEverythingAndKeepsKindAndCase) {
  const int zaak = AddZaak(FSubject, QStringLiteral("DH-1"), 1);
  // The end date 0 is stored as NULL, which the dialog has to show as an unchecked end box.
  const int id = AddLeges(1, 2, Dag(2024, 1, 1), 0, 1235, zaak);
  TfrmLeges dialog;
  WhenModal<TfrmLeges>([&](TfrmLeges* d) {
    EXPECT_EQ(d->cbxVergunning->currentText(), QStringLiteral("Drank en Horeca"));
    // The kind is locked for an existing fee, since another kind would need another case and other
    // fee kinds.
    EXPECT_FALSE(d->cbxVergunning->isEnabled());
    EXPECT_EQ(d->cbxSoortLeges->currentText(), QStringLiteral("Wijziging"));
    EXPECT_EQ(d->dtpStart->date(), QDate(2024, 1, 1));
    EXPECT_FALSE(d->chkPeriodeTot->isChecked());
    EXPECT_TRUE(d->chkLegesBetaald->isChecked());
    EXPECT_EQ(d->dtpBetaaldOp->date(), QDate(2024, 2, 2));
    EXPECT_EQ(d->txtAantalAutomaten->value(), 3);
    EXPECT_EQ(d->txtBedrag->text().trimmed(), QStringLiteral("12.35"));
    // A NULL payment method falls back to index 0, the entry for an unknown method.
    EXPECT_EQ(d->cbxBetaalwijze->currentIndex(), 0);
    EXPECT_TRUE(d->cmdOK->isEnabled());
    // Index 0 is 'Jaarleges', so soortleges changes from 2 to 1. The end box has to be clicked on
    // as well, otherwise the date set below would not be stored.
    d->cbxSoortLeges->setCurrentIndex(0);
    d->chkPeriodeTot->click();
    d->dtpEind->setDate(QDate(2024, 12, 31));
    d->txtBedrag->SetValue(20);
    d->cmdOK->click();
  });
  ASSERT_EQ(dialog.ChangeLeges(FSubject, id), mrOk);
  EXPECT_TRUE(FNotes->Messages.isEmpty());  // no case was asked for
  dialog.UpdateLeges();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from leges where legesid = %1 and soortleges = 1 and waarde = "
                                        "2000 and zaaknr = %2 and produkttypenr = 1 and periodeeind = %3")
                             .arg(id)
                             .arg(zaak)
                             .arg(Ts(Dag(2024, 12, 31)))),
            1);

  // This dialog never went through ChangeLeges and so has no fee id. UpdateLeges has to raise an
  // error instead of running an update that matches nothing.
  TfrmLeges nieuw;
  try {
    nieuw.UpdateLeges();
    ADD_FAILURE() << "no error";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Interne fout: Geen legesid!"));
  }
}

TEST_F(LegesTest, TheTariffIsTheLatestInForce) {
  AddTarief(1, 1, Dag(2022, 1, 1), 1000);
  AddTarief(1, 1, Dag(2024, 1, 1), 1500);
  AddTarief(1, 1, Dag(2024, 3, 16), 9900);  // tomorrow
  AddTarief(1, 1, Dag(2024, 2, 1), 1800, 2);
  // In area 1 the rows of 2022 and of 1 January 2024 are in force on this day, and the later one
  // gives 1500. The row of 16 March has not started yet, and the one of 1 February, though newer,
  // is for area 2.
  EXPECT_EQ(TfrmLeges::LegesTarief(1, 1, Dag(2024, 3, 15), 1), 1500);
  EXPECT_EQ(TfrmLeges::LegesTarief(1, 1, Dag(2023, 6, 1), 1), 1000);
  // Before the first tariff, and for a fee kind without one, the answer is 0 and not an error.
  EXPECT_EQ(TfrmLeges::LegesTarief(1, 1, Dag(2021, 6, 1), 1), 0);
  EXPECT_EQ(TfrmLeges::LegesTarief(1, 2, Dag(2024, 3, 15), 1), 0);
}

TEST_F(LegesTest, TheReceiptHandsItsAmountToTheLetter) {
  const QString bronnen = FDir.filePath(QStringLiteral("bron"));
  SetSetting(QStringLiteral("bronbestanden"), bronnen);
  ASSERT_TRUE(QDir().mkpath(bronnen));
  // An empty file is enough: the button looks for the template, and the recorder does not need its
  // contents.
  QFile bon(bronnen + QStringLiteral("/legesbon.rtf"));
  ASSERT_TRUE(bon.open(QIODevice::WriteOnly));
  bon.close();
  // The base amount may or may not be in the settings already, so the row is updated first and
  // inserted only if it turns out to be absent.
  Exec(QStringLiteral("update instelling set waarde = '100,00' where instellingid = 1907"));
  if (Count(QStringLiteral("select count(*) from instelling where instellingid = 1907")) == 0)
    Exec(QStringLiteral("insert into instelling (instellingid, naam, waarde) values (1907, 'basisbedrag_aw', '100,00')"));
  AddTarief(5, 1, Dag(2024, 1, 1), 2500);
  AddTarief(1, 1, Dag(2024, 1, 1), 4550);
  const int proces = AddProces(FSubject, 5);
  AddZaak(FSubject, QStringLiteral("AW-1"), 5);
  AddZaak(FSubject, QStringLiteral("DH-1"), 1);

  TfrmLeges dialog;
  WhenModal<TfrmLeges>([&](TfrmLeges* d) {
    EXPECT_TRUE(d->cmdLegesBon->isVisibleTo(d));
    // Without a permit kind the receipt stops with an error before anything reaches the recorder,
    // which is why three calls are counted at the end although the button is pressed four times.
    try {
      d->cmdLegesBonClick();
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Geen vergunning geselecteerd"));
    }
    KiesVergunning(d, QStringLiteral("Aanwezigheidsvergunning"), [](TfrmKiesItem* k) { KiesZaak(k, 0); });
    EXPECT_TRUE(d->txtAantalAutomaten->isVisibleTo(d));
    d->cbxSoortLeges->setCurrentIndex(0);
    d->txtAantalAutomaten->setValue(3);
    d->dtpStart->setDate(QDate(2024, 1, 1));
    d->dtpEind->setDate(QDate(2024, 7, 1));  // 182 days on: half a year
    // The amount field is still empty, so the receipt works it out: the base of 100.00 plus 3
    // machines at 25.00 makes 175.00, and half a year of that is 87.50. The letter gets it as
    // 87.5.
    d->cmdLegesBonClick();
    // An amount typed by the user goes before the calculation, so the second receipt carries 12.5.
    d->txtBedrag->SetValue(12.5);
    d->cmdLegesBonClick();
    // Back to 0, so that the next receipt is calculated again. This kind has neither a base amount
    // nor machines in its sum: the tariff of 4550 cents gives 45.5.
    d->txtBedrag->SetValue(0);
    KiesVergunning(d, QStringLiteral("Drank en Horeca"), [](TfrmKiesItem* k) { KiesZaak(k, 0); });
    d->cbxSoortLeges->setCurrentIndex(0);
    d->cmdLegesBonClick();
    // Producing a receipt does not depend on saving the fee, so the dialog can be cancelled
    // afterwards.
    d->cmdAnnuleren->click();
  });
  dialog.AddLeges(FSubject);
  ASSERT_EQ(FBonnen.Calls.size(), 3);
  EXPECT_EQ(FBonnen.Calls[0].Document, QStringLiteral("legesbon"));
  EXPECT_EQ(FBonnen.Calls[0].SubjectID, FSubject);
  EXPECT_EQ(FBonnen.Calls[0].ProcesID, proces);
  EXPECT_EQ(FBonnen.Calls[0].XML,
            QStringLiteral("<prints><leges><aleges><naam>Aanwezigheidsvergunning</naam><bedrag>87.5</bedrag></aleges>"
                           "</leges></prints>"));
  EXPECT_TRUE(FBonnen.Calls[1].XML.contains(QStringLiteral("<bedrag>12.5</bedrag>")));
  EXPECT_TRUE(FBonnen.Calls[2].XML.contains(QStringLiteral("<naam>Drank en Horeca</naam><bedrag>45.5</bedrag>")));
}

TEST_F(LegesTest, TheReceiptTemplateFollowsTheProductionSettings) {
  const QString bronnen = FDir.filePath(QStringLiteral("bron"));
  SetSetting(QStringLiteral("bronbestanden"), bronnen);
  ASSERT_TRUE(QDir().mkpath(bronnen));
  // Only a .docx template exists here, so the answer depends on the settings and not on an .rtf
  // file that happens to be present.
  QFile bon(bronnen + QStringLiteral("/legesbon.docx"));
  ASSERT_TRUE(bon.open(QIODevice::WriteOnly));
  bon.close();
  struct Geval {
    const char* Nieuw;
    const char* Docx;
    bool Zichtbaar;
  };
  // With the new production method on, the button is hidden although the template exists. With it
  // off, the extension setting decides: 'ja' accepts the .docx file, 'nee' does not, and the
  // button is hidden again.
  for (const Geval& g : {Geval{"ja", "ja", false}, Geval{"nee", "ja", true}, Geval{"nee", "nee", false}}) {
    SetSetting(QStringLiteral("gebruik_nieuwe_produktiemethode"), QString::fromLatin1(g.Nieuw));
    SetSetting(QStringLiteral("gebruik_van_docx_extensie"), QString::fromLatin1(g.Docx));
    TfrmLeges dialog;
    bool zichtbaar = false;
    WhenModal<TfrmLeges>([&](TfrmLeges* d) {
      zichtbaar = d->cmdLegesBon->isVisibleTo(d);
      d->cmdAnnuleren->click();
    });
    dialog.AddLeges(FSubject);
    EXPECT_EQ(zichtbaar, g.Zichtbaar) << g.Nieuw << g.Docx;
  }
}

TEST_F(LegesTest, RightsLockTheFields) {
  // Type 0 is an ordinary user and type 1, set further down, an administrator. The setting
  // alleen_leges_adm makes a difference for the first only.
  Exec(QStringLiteral("update gebruiker set gebruikertype = 0 where gebruikerid = 1"));
  // Opens a new dialog for each question and returns whether its fields can be edited. If one of
  // the three sampled fields is locked, the other three must be locked too, so a half-locked
  // dialog fails.
  auto open = [&] {
    TfrmLeges dialog;
    bool aan = false;
    WhenModal<TfrmLeges>([&](TfrmLeges* d) {
      aan = d->cbxVergunning->isEnabled() && d->txtBedrag->isEnabled() && d->chkLegesBetaald->isEnabled();
      if (!aan)
        EXPECT_FALSE(d->dtpStart->isEnabled() || d->cbxSoortLeges->isEnabled() || d->cbxBetaalwijze->isEnabled());
      d->cmdAnnuleren->click();
    });
    dialog.AddLeges(FSubject);
    return aan;
  };
  EXPECT_TRUE(open());
  SetSetting(QStringLiteral("alleen_leges_adm"), QStringLiteral("ja"));
  EXPECT_FALSE(open());
  Exec(QStringLiteral("update gebruiker set gebruikertype = 1 where gebruikerid = 1"));
  EXPECT_TRUE(open());

  // The municipal variant asks the department's workflow role 10 instead.
  Exec(QStringLiteral("insert into edge (edgeid, code) values (9001, 'edge_iaex1_0')"));
  // The user is still an administrator at this point, yet the dialog is locked: in this variant
  // the role of department 7 counts and the user type no longer helps.
  modDataParent->SetAfdelingNR(7);
  EXPECT_FALSE(open());
  Exec(QStringLiteral("insert into wfroleinstantie (instantienr, wfrolenr) values (7, 10)"));
  EXPECT_TRUE(open());
}

// OK reads the right to change fees again: withdrawn on another workstation
// while the dialog was open ("alleen_leges_adm" set, or in the municipal
// variant the department's role 10 taken), nothing is saved and the dialog
// stays; given back, the next OK saves.
TEST_F(LegesTest, OkReadsTheRightAgain) {
  // As type 0 the user depends on the setting in the first case. Department 7 is the one whose
  // role is taken and given back in the second.
  Exec(QStringLiteral("update gebruiker set gebruikertype = 0, instantienr = 7 where gebruikerid = 1"));
  SetSetting(QStringLiteral("alleen_leges_adm"), QStringLiteral("nee"));
  AddZaak(FSubject, QStringLiteral("DH-1"), 1);
  // The withdrawals stand for another workstation, which cannot see rows that are still
  // uncommitted here.
  ZavDatabase->CommitRetaining();
  const TElders elders(*FDb);
  const QString instelling = TElders::InstellingSql(QStringLiteral("alleen_leges_adm"));
  // The order matters: the second case adds the edge row for the municipal variant and does not
  // remove it, so the case about the setting has to run first.
  const struct {
    const char* Wat;
    const char* Voor;  // makes the municipal variant
    QString Neem, Geef;
    const char* Weigering;
  } cases[] = {
      {"the setting", nullptr, instelling.arg("ja"), instelling.arg("nee"),
       "U bent niet bevoegd deze actie uit te voeren (instelling alleen_leges_adm)."},
      {"role 10", "insert into edge (edgeid, code) values (9001, 'edge_iaex1_0')",
       QStringLiteral("delete from wfroleinstantie where wfrolenr = 10"),
       QStringLiteral("insert into wfroleinstantie (instantienr, wfrolenr) values (7, 10)"),
       "U bent niet bevoegd deze actie uit te voeren (afdeling heeft verkeerde rol)."},
  };
  int bedrag = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Wat);
    // Giving the role before the dialog opens lets it start with editable fields, so that the
    // withdrawal happens while it is open.
    if (c.Voor) {
      Exec(QLatin1String(c.Voor));
      Exec(c.Geef);
      modDataParent->SetAfdelingNR(7);
      ZavDatabase->CommitRetaining();
    }
    // bedrag goes up here, before the dialog uses it: the first case enters 1 and looks for 100
    // cents, the second enters 2 and looks for 200. Each count therefore sees the fee of its own
    // round only.
    const QString opgeslagen = QStringLiteral("select count(*) from leges where subjectnr = %1 and waarde = %2")
                                   .arg(FSubject)
                                   .arg(++bedrag * 100);
    TfrmLeges dialog;
    WhenModal<TfrmLeges>([&](TfrmLeges* d) {
      KiesVergunning(d, QStringLiteral("Drank en Horeca"), [](TfrmKiesItem* k) { KiesZaak(k, 0); });
      d->cbxSoortLeges->setCurrentIndex(0);
      d->cbxSoortLegesChange();
      d->txtBedrag->SetValue(bedrag);
      // Confirms that the right was there on opening, so the refusal below can come only from
      // reading it again at OK.
      ASSERT_TRUE(d->txtBedrag->isEnabled());
      elders(c.Neem);
      FNotes->Clear();
      d->cmdOK->click();
      EXPECT_EQ(FNotes->Texts(), QStringList{QString::fromUtf8(c.Weigering)});
      EXPECT_TRUE(d->isVisible());

      // The same dialog is used again with its entries intact; the second OK must close it without
      // a message.
      elders(c.Geef);
      FNotes->Clear();
      d->cmdOK->click();
      EXPECT_TRUE(FNotes->Messages.isEmpty());
    });
    ASSERT_EQ(dialog.AddLeges(FSubject), mrOk);
    dialog.SaveNewLeges();
    // Exactly one row means that the refused OK left nothing behind and the accepted one was saved
    // once.
    EXPECT_EQ(CommittedInt(opgeslagen), 1);
  }
}

// The changed fee's write reads the right once more: withdrawn on another
// workstation after the dialog's OK (the setting "alleen_leges_adm" set
// for a user who is no administrator, or the code the dossier has the
// dialog read), the fee stays as it was; given back, the write goes.
TEST_F(LegesTest, AChangedFeeIsWrittenOnlyWithTheRightAtTheWrite) {
  Exec(QStringLiteral("update gebruiker set gebruikertype = 0 where gebruikerid = 1"));
  Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (1, 'bt5', 1)"));
  SetSetting(QStringLiteral("alleen_leges_adm"), QStringLiteral("nee"));
  // The stored 1000 cents differs from the amounts entered below, 11 and 12 and so on, so each
  // accepted write is visible as a change.
  const int id = AddLeges(1, 1, Dag(2024, 1, 1), 0, 1000);
  ZavDatabase->CommitRetaining();
  const TElders elders(*FDb);
  // The %1 is left open for the status, so that the same statement can serve to withdraw the code
  // and to give it back.
  const std::vector<TIntrekking> cases =
      LegesIntrekkingen(QStringLiteral("update gebruikerrechten set status = %1 where gebruikernr = 1"));
  const QString waarde = QStringLiteral("select waarde from leges where legesid = %1").arg(id);
  int bedrag = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Wat);
    TfrmLeges dialog;
    // Has to be set before the dialog is used. It adds a check on code bt5 to the dialog's own
    // check on the setting, and losing either one must stop the write.
    dialog.ControleerRecht = [] { ControleerCode(QStringLiteral("bt5")); };
    WhenModal<TfrmLeges>([&](TfrmLeges* d) {
      d->txtBedrag->SetValue(++bedrag);
      d->cmdOK->click();
    });
    ASSERT_EQ(dialog.ChangeLeges(FSubject, id), mrOk);
    // Read after OK but before the withdrawal, because closing the dialog does not write the fee
    // yet.
    const int voor = CommittedInt(waarde);
    elders(c.Neem);
    try {
      dialog.UpdateLeges();
      ADD_FAILURE() << "written without the right";
    } catch (const std::exception& e) {
      EXPECT_EQ(ExceptionMessage(e), QString::fromUtf8(c.Weigering));
    }
    // Commits after the refusal on purpose: had UpdateLeges changed the row before raising its
    // error, the change would now be stored and the next check would find it.
    ZavDatabase->CommitRetaining();
    EXPECT_EQ(CommittedInt(waarde), voor);

    elders(c.Geef);
    // The refused dialog still holds its values, so the write can simply be repeated: in the first
    // round 11 is stored as 1100 cents.
    dialog.UpdateLeges();
    EXPECT_EQ(CommittedInt(waarde), bedrag * 100);
  }
}

TEST_F(LegesTest, Screenshot) {
  AddZaak(FSubject, QStringLiteral("DH-1"), 1);
  TfrmLeges dialog;
  // Starts false and is checked after the dialog has closed, so the test also fails if the
  // callback never took the picture.
  bool opgeslagen = false;
  WhenModal<TfrmLeges>([&](TfrmLeges* d) {
    KiesVergunning(d, QStringLiteral("Drank en Horeca"), [](TfrmKiesItem* k) { KiesZaak(k, 0); });
    d->cbxSoortLeges->setCurrentIndex(0);
    d->txtBedrag->SetValue(45.5);
    opgeslagen = SaveScreenshot(*d, QStringLiteral("permits-fees.png"));
    d->cmdAnnuleren->click();
  });
  dialog.AddLeges(FSubject);
  EXPECT_TRUE(opgeslagen);
}

}  // namespace
