// Starting a product's process for the intake, the front office's hidden
// use of the form, the confirmation (signals, appointment text, letter) and
// the registration of the case in the external case systems.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "AanvraagFixture.h"
#include "dmProcesControl.h"
#include "uAanvraag.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

using apptest::Lit;

namespace {

// Gives the message of the Exception that f throws, or an empty text when it throws nothing.
// Exceptions of other types pass through and fail the test.
QString Fout(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return QString();
}

// Joins the signal codes of a process in the order they were added, as in "dr,au,ov", so a
// comparison checks order and duplicates as well as presence.
QString Signalen(int proces) {
  return apptest::Text(
      QStringLiteral("select list(code, ',') from (select code from signal where procesnr = %1 order by signalid)").arg(proces));
}

}  // namespace

// Sets two processes side by side: product 1 has no case yet and must get one, while product 3 is
// running with case 70 and must keep that case with fresh data.
TEST_F(AanvraagTest, InsertProcesGivesANewCaseOrRenewsTheRunningOne) {
  int bedrijf = -1;
  const int subject = BestaandBedrijf(QStringLiteral("Cafe"), QStringLiteral("Markt"), 1, QString(), bedrijf);
  const int dh = AddProces(subject, 1);
  const int ex = AddProces(subject, 3);
  ZetLopend(ex, 3);
  // The old number and the January date are there to be overwritten; the checks below look for
  // both changes on this same row.
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, registratienummer, aanvraagdd) values "
                      "(70, %1, %2, 3, 'OUD', '2024-01-01')")
           .arg(subject)
           .arg(ex));
  Exec(QStringLiteral("update proces set zaaknr = 70 where procesid = %1").arg(ex));
  Open(subject, false, [&](TfrmAanvraag& f) {
    f.SetAfspraakDatum(QDateToDateTime(QDate(2024, 3, 21)));
    // The salutation is supplied with its apostrophe already doubled for SQL. The stored value has
    // a single one, in both contactpersoon and aanvraagnaam.
    f.Briefaanhef = QStringLiteral("heer D''Hondt");
    // This choice ends in "namelijk" and is completed by the free text; the two are stored as one
    // reason, joined by a space.
    f.cbxRedenAanvraag->setCurrentIndex(f.cbxRedenAanvraag->findText(QStringLiteral("overname met wijziging, namelijk")));
    f.txtReden->setText(QStringLiteral("nieuwe eigenaar"));
    f.InsertProces(1, QStringLiteral("iadr1_0-1a"), false, QStringLiteral("extra"), false);
    // The last argument marks a change of managers. It makes the stored reason "wijziging
    // beheerdersbijlage" instead of the one chosen on the form.
    f.InsertProces(3, QStringLiteral("iaex1_0-1a"), false, QString(), true);
  });
  const int nieuw = Int(QStringLiteral("select zaaknr from proces where procesid = %1").arg(dh));
  EXPECT_NE(nieuw, 0);
  // The fields are subject, process, product 1, initiator 1, user 7 (kUser) and the application
  // date, which equals the appointment date set above. Nothing follows the last bar because a case
  // made here has no external key.
  EXPECT_EQ(Text(QStringLiteral("select subjectnr || '|' || procesnr || '|' || produkttypenr || '|' || zaakinitiatornr || '|' "
                                "|| gebruikernr || '|' || cast(aanvraagdd as date) || '|' || coalesce(externezaaksleutel, '') "
                                "from zaak where zaakid = %1")
                     .arg(nieuw)),
            QStringLiteral("%1|%2|1|1|7|2024-03-21|").arg(subject).arg(dh));
  EXPECT_EQ(Text(QStringLiteral("select contactpersoon || '|' || aanvraagnaam || '|' || redenaanvraag from proces where "
                                "procesid = %1")
                     .arg(dh)),
            QStringLiteral("heer D'Hondt|heer D'Hondt|overname met wijziging, namelijk nieuwe eigenaar"));
  EXPECT_EQ(Signalen(dh), QStringLiteral("extra"));
  // The running case is renewed, not replaced; a change of managers names
  // its own reason.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where procesnr = %1").arg(ex)), 1);
  // The new registration number is not predicted; it is enough that it differs from the old one.
  EXPECT_EQ(Text(QStringLiteral("select cast(aanvraagdd as date) || '|' || case when registratienummer = 'OUD' then 'oud' else 'nieuw' end from zaak where zaakid = 70")),
            QStringLiteral("2024-03-21|nieuw"));
  EXPECT_EQ(Text(QStringLiteral("select redenaanvraag || '|' || zaaknr from proces where procesid = %1").arg(ex)),
            QStringLiteral("wijziging beheerdersbijlage|70"));
  // The first product took the application snapshot, the second only its documents.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from ges_bedrijf where bedrijfnr = %1 and huidig = 1").arg(bedrijf)), 1);
  EXPECT_EQ(Int(QStringLiteral("select isinaanvraag from subject where subjectid = %1").arg(subject)), 1);
}

// The third argument of InsertProces asks for a check without an update. Product 3 has a case and
// passes; product 1 has none, and as checking may not create one, the call must throw.
TEST_F(AanvraagTest, JustCheckingARunningCaseWritesOnlyAMissingSnapshot) {
  int bedrijf = -1;
  const int subject = BestaandBedrijf(QStringLiteral("Cafe"), QStringLiteral("Markt"), 1, QString(), bedrijf);
  const int ex = AddProces(subject, 3);
  ZetLopend(ex, 3);
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr) values (70, %1, %2, 3)").arg(subject).arg(ex));
  Exec(QStringLiteral("update proces set zaaknr = 70 where procesid = %1").arg(ex));
  const int dh = AddProces(subject, 1);
  Open(subject, false, [&](TfrmAanvraag& f) {
    // A signal code is passed on purpose: the empty signal table below shows that it is ignored
    // when just checking.
    f.InsertProces(3, QStringLiteral("iaex1_0-1a"), true, QStringLiteral("extra"), false);
    EXPECT_EQ(Fout([&] { f.InsertProces(1, QStringLiteral("iadr1_0-1a"), true, QString(), false); }),
              QStringLiteral("Geen zaakid na InsertProces. (uAanvraag)"));
  });
  // "leeg" stands for null here, so this proves that the contact person was left unwritten.
  EXPECT_EQ(Text(QStringLiteral("select coalesce(contactpersoon, 'leeg') from proces where procesid = %1").arg(ex)),
            QStringLiteral("leeg"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from signal")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where procesnr = %1").arg(dh)), 0);
  // The company had no snapshot before, so the single row was added by the check itself.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from ges_bedrijf where bedrijfnr = %1").arg(bedrijf)), 1);
}

// Follows a front office request through VerwerkAanvraag instead of the OK button. The data is
// written with the key supplied, but the letter, the external registration and the commit do not
// happen.
TEST_F(AanvraagTest, TheFrontOfficeWritesWithItsKeyAndLeavesLetterRegistrationAndCommitOut) {
  // The coupling is switched on so that the empty call list at the end means the front office
  // skipped it, not that it was disabled.
  SetSetting(QStringLiteral("zakenmagazijn_koppeling"), QStringLiteral("ja"));
  ZavDatabase->CommitRetaining();
  FForm->NavRequestFrontOffice = true;
  Open(-1, false, [&](TfrmAanvraag& f) {
    f.chkKeepInfo->setChecked(false);
    // This key must end up as externezaaksleutel on the case. Of the two names below, Briefhoofd
    // is stored as contact person of the subject and Briefaanhef as that of the process.
    f.OstvZaaksleutel = QStringLiteral("Z-9");
    f.Briefhoofd = QStringLiteral("de heer Dijk");
    f.Briefaanhef = QStringLiteral("heer Dijk");
    VulBedrijf(f);
    f.chkArtikel35->setChecked(true);
    f.VerwerkAanvraag();
  });
  const int subject = FForm->SubjectId;
  const int dh = Int(QStringLiteral("select procesid from proces where subjectnr = %1 and produkttypenr = 1").arg(subject));
  const int a35 = Int(QStringLiteral("select procesid from proces where subjectnr = %1 and produkttypenr = 9").arg(subject));
  EXPECT_EQ(Signalen(dh), QStringLiteral("aanvraag_via_fo"));
  // A liquor licence skips the data entry; the exemption does not.
  EXPECT_EQ(Text(QStringLiteral("select e.code from state s join edge e on e.edgeid = s.edgenr where s.procesnr = %1").arg(dh)),
            QStringLiteral("iadr1_1a-1b"));
  EXPECT_EQ(Text(QStringLiteral("select e.code from state s join edge e on e.edgeid = s.edgenr where s.procesnr = %1").arg(a35)),
            QStringLiteral("iaa35_0-1a"));
  // Initiator 2 marks the front office, where a counter intake has 1. The final date, 16 May, lies
  // 56 days after the appointment of 21 March: 10 days left in March, 30 in April and 16 in May.
  EXPECT_EQ(Text(QStringLiteral("select z.zaakinitiatornr || '|' || z.externezaaksleutel || '|' || p.eindtermijn || '|' || "
                                "p.contactpersoon from proces p join zaak z on z.zaakid = p.zaaknr where p.procesid = %1")
                     .arg(dh)),
            QStringLiteral("2|Z-9|2024-05-16 00:00:00.0000|heer Dijk"));
  EXPECT_EQ(Text(QStringLiteral("select eigenaar || '|' || melding || '|' || contactpersoon from subject where subjectid = %1")
                     .arg(subject)),
            QStringLiteral("Jan Smit|Zaak aangemeld door Front Office|de heer Dijk"));
  EXPECT_TRUE(FBrief.Calls.isEmpty());
  EXPECT_TRUE(FKoppeling->Calls.isEmpty());
  // The rows queried above are visible inside the open transaction, yet a committed read finds no
  // subject. Committing is left to the caller.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from subject")), 0);
}

// Covers two refusals in order: a blank trade name keeps the OK button disabled, and once the name
// is filled in, the absent key stops InsertProces.
TEST_F(AanvraagTest, TheFrontOfficeRefusesAnIncompleteFormOrAMissingKey) {
  FForm->NavRequestFrontOffice = true;
  Open(-1, false, [&](TfrmAanvraag& f) {
    VulBedrijf(f);
    f.txtHandelsNaam->clear();
    EXPECT_EQ(Fout([&] { f.VerwerkAanvraag(); }), QStringLiteral("Aanvraag incorrect: cmdOK staat uit."));
    // The first refusal comes before anything is stored, so no subject may exist at this point.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from subject")), 0);
    f.txtHandelsNaam->setText(QStringLiteral("Cafe"));
    EXPECT_EQ(Fout([&] { f.VerwerkAanvraag(); }), QStringLiteral("Geen OstvZaaksleutel in InsertProces. (uAanvraag)"));
  });
}

// The running case carries key ANDERS while the form brings Z-9, and InsertProces must refuse to
// mix them.
TEST_F(AanvraagTest, TheFrontOfficeFailsOnAnotherKeyAfterTheRestart) {
  int bedrijf = -1;
  const int subject = BestaandBedrijf(QStringLiteral("Cafe"), QStringLiteral("Markt"), 1, QString(), bedrijf);
  const int dh = AddProces(subject, 1);
  ZetLopend(dh, 1);
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, externezaaksleutel) values (70, %1, %2, "
                      "1, 'ANDERS')")
           .arg(subject)
           .arg(dh));
  FForm->NavRequestFrontOffice = true;
  Open(subject, false, [&](TfrmAanvraag& f) {
    f.OstvZaaksleutel = QStringLiteral("Z-9");
    EXPECT_EQ(Fout([&] { f.InsertProces(1, QStringLiteral("iadr1_1a-1b"), false, QStringLiteral("aanvraag_via_fo"), false); }),
              QStringLiteral("OstvZaaksleutel huidige zaak (ANDERS) komt niet overeen met FOstvZaaksleutel (Z-9) (uAanvraag)"));
  });
  // The process started on iadr1_0-1a, so the restart on the requested edge had already been done
  // when the keys were compared. The exception does not undo that step.
  EXPECT_EQ(Text(QStringLiteral("select e.code from state s join edge e on e.edgeid = s.edgenr where s.procesnr = %1").arg(dh)),
            QStringLiteral("iadr1_1a-1b"));
}

// Brings four processes together: product 3 is running, product 29 exists, and products 1 and 5
// are started by the confirmation. One letter must serve them all.
TEST_F(AanvraagTest, TheConfirmationMarksEveryProcessAndMakesTheAppointmentLetter) {
  int bedrijf = -1;
  // This is the address VulBedrijf types in, and the letter is expected to carry the id of this
  // existing company.
  const int subject = BestaandBedrijf(QStringLiteral("Cafe"), QStringLiteral("Kerkstraat"), 12, QStringLiteral("a"), bedrijf);
  const int ex = AddProces(subject, 3);
  ZetLopend(ex, 3);
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr) values (70, %1, %2, 3)").arg(subject).arg(ex));
  Exec(QStringLiteral("update proces set zaaknr = 70 where procesid = %1").arg(ex));
  // A process of another product: its box is ticked on loading.
  const int ov = AddProces(subject, 29);
  // A letter of an earlier run left "terras" behind, and was of product 3,
  // as the window is.
  modProcesControl->AddSignal(-1, QStringLiteral("terras"));
  FBrief.SetProduktTypeNr(3);
  modDataParent->SetCurrentProduktTypeID(3);
  Open(subject, false, [&](TfrmAanvraag& f) {
    VulBedrijf(f);
    f.chkAanwezigheid->setChecked(true);
    // Neither VulBedrijf nor this test ticks the box; it was set while loading, from the running
    // process of product 3.
    EXPECT_TRUE(f.chkExploitatie->isChecked());
    f.cmdOKClick();
  });
  const int dh = Int(QStringLiteral("select procesid from proces where subjectnr = %1 and produkttypenr = 1").arg(subject));
  const int au = Int(QStringLiteral("select procesid from proces where subjectnr = %1 and produkttypenr = 5").arg(subject));
  // The running Exploitatie adds no signal; every process gets the others.
  for (int proces : {dh, ex, au, ov}) EXPECT_EQ(Signalen(proces), QStringLiteral("dr,au,ov")) << proces;
  // The date is the one VulBedrijf sets. The test enters no time, so 10:00 comes from the form.
  EXPECT_EQ(Text(QStringLiteral("select temptext from proces where procesid = %1").arg(dh)),
            QStringLiteral("21 maart 2024, om 10:00"));
  ASSERT_EQ(FBrief.Calls.size(), 1);
  const TLetterRecorder::TCall& brief = FBrief.Calls.first();
  EXPECT_EQ(brief.Document, QStringLiteral("ia_f2_afspraak_bevestiging"));
  // The letter hangs on the new product 1 process, although product 3 was current before the form
  // opened.
  EXPECT_EQ(brief.ProcesID, dh);
  // Its tags read the product of its process.
  EXPECT_EQ(brief.ProduktTypeNr, 1);
  EXPECT_EQ(brief.SubjectID, subject);
  EXPECT_EQ(brief.BedrijfID, bedrijf);
  // For a company intake there is no person, which the letter call shows as -1.
  EXPECT_EQ(brief.SubPersoonID, -1);
  EXPECT_EQ(brief.GebruikerID, kUser);
  EXPECT_TRUE(brief.XML.contains(QStringLiteral("prints"))) << brief.XML.toStdString();
  // "><" would mean two tags with nothing between them, such as an element left empty.
  EXPECT_FALSE(brief.XML.contains(QStringLiteral("><"))) << brief.XML.toStdString();
  EXPECT_FALSE(brief.Signals.contains(QStringLiteral("terras")));
  // The "terras" planted before the run must be gone from the run-wide list too, not just from
  // this letter.
  EXPECT_TRUE(modProcesControl->InteralSignals().isEmpty());
  // Four processes with three signals apiece make 12, and the committed read shows that the
  // confirmation saved them.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from signal")), 12);
}

// A failing letter used to leave "terras" on the run-wide signals, where
// later letters found it.
TEST_F(AanvraagTest, AFailedLetterIsReportedTheIntakeIsCommittedAndTerrasIsGone) {
  // Makes the letter recorder fail with this text, which must come back in the message shown to
  // the user.
  FBrief.Fail = QStringLiteral("sjabloon ontbreekt");
  const int subject = NieuwBedrijf([](TfrmAanvraag& f) { f.chkTerras->setChecked(true); });
  ASSERT_EQ(FBrief.Calls.size(), 1);
  // The call is recorded although it fails, so the signal can be seen to have been present for the
  // letter and removed afterwards.
  EXPECT_TRUE(FBrief.Calls.first().Signals.contains(QStringLiteral("terras")));
  EXPECT_FALSE(modProcesControl->InteralSignals().contains(QStringLiteral("terras")));
  ASSERT_GE(FNotes->Messages.size(), 2);
  // The last two messages are compared, first the cause and then the reassurance, so earlier notes
  // do not disturb the check.
  EXPECT_EQ(FNotes->Messages.at(FNotes->Messages.size() - 2).Text, QStringLiteral("Programma zei : \rsjabloon ontbreekt"));
  EXPECT_EQ(FNotes->Messages.last().Text,
            QStringLiteral("Helaas kon het document niet gemaakt worden, het programma gaat desondanks door"));
  EXPECT_EQ(FForm->result(), int(QDialog::Accepted));
  // A plain NieuwBedrijf also gives two processes, as a later test counts, so ticking the terrace
  // box starts none of its own.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from proces where subjectnr = %1").arg(subject)), 2);
}

// Choosing a receipt confirmation instead of an appointment suppresses the letter but not the
// signals: "dr" is still written twice for the new subject.
TEST_F(AanvraagTest, AReceiptConfirmationMakesNoLetter) {
  const int subject = NieuwBedrijf([](TfrmAanvraag& f) { f.rbOntvangsbevestiging->setChecked(true); });
  EXPECT_TRUE(FBrief.Calls.isEmpty());
  EXPECT_EQ(Count(QStringLiteral("select count(*) from signal s join proces p on p.procesid = s.procesnr where p.subjectnr = "
                                 "%1 and s.code = 'dr'")
                      .arg(subject)),
            2);
}

// With both couplings on, the case number has to be fetched first, because the registration that
// follows passes it on as ZM-1.
TEST_F(AanvraagTest, TheCounterRegistersTheCaseExternally) {
  SetSetting(QStringLiteral("zakenmagazijn_koppeling"), QStringLiteral("ja"));
  SetSetting(QStringLiteral("edocs_koppeling"), QStringLiteral("ja"));
  const int subject = NieuwBedrijf();
  // There is one number and one registration for the whole intake, even though it starts two
  // processes. The 3 is the user's department, kAfdeling.
  EXPECT_EQ(FKoppeling->Calls, QStringList({QStringLiteral("Zakenmagazijn(1).NieuwZaaknummer(ZAV, 2024, 3)"),
                                            QStringLiteral("RegistreerZaak(1, Jan Smit, ZM-1)")}));
  EXPECT_EQ(Text(QStringLiteral("select externezaaksleutel from zaak where subjectnr = %1").arg(subject)), QStringLiteral("ZM-1"));
  // A person subject with a BSN gets its case created there.
  FKoppeling->Calls.clear();
  const int persoon = AddSubject(QStringLiteral("Jan Dijk"));
  Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr, voornaam, achternaam, bsnummer) values (8, %1, 'Jan', "
                      "'Dijk', '123456782')")
           .arg(persoon));
  // Here the existing person is used without VulBedrijf; ticking one product is enough to confirm
  // the intake.
  Open(persoon, false, [&](TfrmAanvraag& f) {
    f.chkEvenementen->setChecked(true);
    f.cmdOKClick();
  });
  // Compared with the company, one call is added between the number and the registration. It
  // receives the number just issued and the BSN; its middle argument is empty.
  EXPECT_EQ(FKoppeling->Calls, QStringList({QStringLiteral("Zakenmagazijn(1).NieuwZaaknummer(ZAV, 2024, 3)"),
                                            QStringLiteral("Zakenmagazijn(1).CreeerZaak(ZM-1, , 123456782)"),
                                            QStringLiteral("RegistreerZaak(1, Jan Smit, ZM-1)")}));
}

// Tries two ways for the registration to go wrong: the service throws, and then there is no
// service at all. In both cases the user sees a message and the intake is still accepted.
TEST_F(AanvraagTest, AFailingOrMissingRegistrationIsShownAndTheIntakeGoesOn) {
  SetSetting(QStringLiteral("zakenmagazijn_koppeling"), QStringLiteral("ja"));
  FKoppeling->FailWith = QStringLiteral("time-out");
  const int subject = NieuwBedrijf();
  EXPECT_EQ(FNotes->Messages.first().Text,
            QStringLiteral("Registratie zaak niet gelukt. Oorspronkelijke foutmelding: time-out"));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from proces where subjectnr = %1").arg(subject)), 2);
  // Dropping the recorder takes the coupling away, so the second intake gets "niet beschikbaar"
  // instead of the time-out. TearDown resets the same pointer again, which has no effect when it
  // is empty.
  FKoppeling.reset();
  // The next check reads the first message, so those of the first intake have to go.
  FNotes->Messages.clear();
  // Another street gives this company a different address from the one just entered.
  NieuwBedrijf([](TfrmAanvraag& f) { f.txtStraatNaam->setText(QStringLiteral("Dorpsplein")); });
  EXPECT_EQ(FNotes->Messages.first().Text,
            QStringLiteral("Registratie zaak niet gelukt. Oorspronkelijke foutmelding: Koppeling niet beschikbaar: "
                           "Zakenmagazijn"));
  EXPECT_EQ(FForm->result(), int(QDialog::Accepted));
}

// Checks that the shell's entry point reaches the form registered in SetUp, and that cancelling
// the form comes back as mrCancel.
TEST_F(AanvraagTest, StartAanvraagOpensTheIntake) {
  bool getoond = false;
  // Queued before the blocking call, this runs once the dialog's event loop turns. The flag is
  // checked afterwards because, if the dialog never opened, the expectations inside would simply
  // not run.
  QTimer::singleShot(0, [&] {
    getoond = FForm->isVisible();
    EXPECT_TRUE(FForm->Actief());
    FForm->cmdAnnuleren->click();
  });
  EXPECT_EQ(ShellStartAanvraag(-1), int(mrCancel));
  EXPECT_TRUE(getoond);
}

// The person is already registered under a surname while the request brings a full name in the
// trade name field. The surname must stay, the typed name goes to the subject's org_naam, and the
// telephone number is stored in both places.
TEST_F(AanvraagTest, TheFrontOfficeKeepsTheRegistersNameAndMarksANewPersonsStartValues) {
  const int subject = AddSubject(QStringLiteral("Jan van Dijk"));
  Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr, voornaam, tussenvoegsel, achternaam, straatnaam, "
                      "straatnummer) values (8, %1, 'Jan', 'van', 'Dijk', 'Dorpsweg', 4)")
           .arg(subject));
  FForm->NavRequestFrontOffice = true;
  Open(subject, false, [&](TfrmAanvraag& f) {
    // Marks the person as newly made, so the values typed here count as its start values, as the
    // org_ fields checked below show.
    f.NieuweSubPersoon = true;
    f.OstvZaaksleutel = QStringLiteral("Z-9");
    f.txtHandelsNaam->setText(QStringLiteral("J. van Dijk"));
    f.txtTelefoon->setText(QStringLiteral("0612"));
    f.chkEvenementen->setChecked(true);
    f.VerwerkAanvraag();
  });
  // The id is unchanged, so the intake was added to the existing subject.
  EXPECT_EQ(FForm->SubjectId, subject);
  EXPECT_EQ(Text(QStringLiteral("select achternaam || '|' || telefoonnummer from subpersoon")), QStringLiteral("Dijk|0612"));
  EXPECT_EQ(Text(QStringLiteral("select org_naam || '|' || org_telefoon from subject where subjectid = %1").arg(subject)),
            QStringLiteral("J. van Dijk|0612"));
}
