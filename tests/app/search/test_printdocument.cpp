// The print job: the sections of the "prints" document in their order, the
// letter's run-wide signals, what letter production is handed, and what
// happens when writing or production fails.
#include <QCheckBox>

#include "SearchFixture.h"
#include "dmProcesControl.h"
#include "dmXmlMotorHelper.h"
#include "uPrintDocument.h"
#include "uPrintStatus.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

namespace {

// Runs print jobs for one company with two board members and one terrace, and reads the result
// back from FLetters. Tests that need other data change it before calling Generate.
class PrintDocumentTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    subject = Bedrijf(QStringLiteral("Cafe De Kroon"));
    // A board member (role 4, with a surname infix) and a board member who
    // is no manager (role 7).
    Exec(QStringLiteral("insert into persoon (persoonid, voornaam, tussenvoegsel, achternaam) values (1, 'Jan', 'van', "
                        "'Dijk')"));
    Exec(QStringLiteral("insert into persoon (persoonid, voornaam, achternaam) values (2, 'Els', 'Bakker')"));
    // Person 1 gets role 4 and person 2 role 7, both for product type 1. That difference is what a
    // selection on managers could act on.
    Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (1, %1, 1, 4)").arg(subject));
    Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (2, %1, 1, 7)").arg(subject));
    Exec(QStringLiteral("insert into terras (terrasid, bedrijfnr, nummer, oppervlakte) values (1, %1, 1, 1250)")
             .arg(BedrijfID(subject)));
    // Makes the rows permanent before the test body, so a job that rolls back can't remove them.
    ZavDatabase->CommitRetaining();
  }

  // The names of the children of the document's root, in order.
  static QStringList Sections(const QString& xml) {
    // Only direct children of the root are listed, so nested elements such as the separate
    // bestuurder entries don't show up.
    TXmlDocument doc = TXmlDocument::create();
    doc.loadXML(xml);
    QStringList names;
    for (const TXmlNode& child : doc.documentElement().childNodes()) names.append(child.nodeName());
    return names;
  }
  static int Count(const QString& xml, const QString& xpath) {
    TXmlDocument doc = TXmlDocument::create();
    doc.loadXML(xml);
    return doc.selectNodes(xpath).length();
  }

  // ProcesID and XMLInfo keep their defaults, which gives a job without a process that builds its
  // own document. Tests set them afterwards when they need something else.
  TPrintDocument Job(TPrintInfos infos) const {
    TPrintDocument job;
    job.SubjectID = subject;
    job.Document = QStringLiteral("Status");
    job.PrintInfos = std::move(infos);
    return job;
  }

  int subject = 0;
};

}  // namespace

// The infos are passed in shuffled order, yet the sections come out in a fixed one: piGeschiedenis
// is given first and written last. The three board member infos end up in one bestuurders element,
// and piOpeningstijden alone yields three sections. piVergunninghouders and piLeges add no section
// here.
TEST_F(PrintDocumentTest, SectionsFollowTheTableAndTheBoardMembersShareOneElement) {
  TPrintDocument job = Job({piGeschiedenis, piVergunningen, piBestuurdersNietLeidinggevende, piBestuurders, piTerrassen,
                            piOpeningstijden, piRechtspersonen, piAlleBestuurders, piVergunninghouders, piLeges});
  job.StartedMRUFilename = QStringLiteral("status.mdl");
  job.Generate();
  ASSERT_EQ(FLetters.Calls.size(), 1);
  const TLetterRecorder::TCall& call = FLetters.Calls.first();
  EXPECT_EQ(call.Document, QStringLiteral("Status"));
  EXPECT_EQ(Sections(call.XML),
            (QStringList{QStringLiteral("bestuurders"), QStringLiteral("rechtspersonen"), QStringLiteral("openingstijden"),
                         QStringLiteral("openingstijden1"), QStringLiteral("openingstijden2"), QStringLiteral("terrassen"),
                         QStringLiteral("vergunningen"), QStringLiteral("geschiedenis")}));
  // All board members (both), then those of the board (unselected: both),
  // then those who are no manager (unselected: both).
  EXPECT_EQ(Count(call.XML, QStringLiteral("/prints/bestuurders/bestuurder")), 6);
  // Surname infixes are joined to the surname while the job writes.
  EXPECT_EQ(Count(call.XML, QStringLiteral("//bestuurder[achternaam='van Dijk']")), 3);
  // The switch belongs to a shared module, so a job that left it on would change the names in XML
  // written later by others.
  EXPECT_FALSE(modXmlMotorHelper->ConcatTussenVoegsel());
  // What production was told.
  EXPECT_EQ(call.SubjectID, subject);
  EXPECT_EQ(call.BedrijfID, BedrijfID(subject));
  EXPECT_EQ(call.SubPersoonID, -1);
  EXPECT_EQ(call.ProcesID, -1);
  EXPECT_EQ(call.HuidigGebied, 1);
  EXPECT_EQ(call.GebruikerID, 1);
  EXPECT_EQ(call.StartedMRUFilename, QStringLiteral("status.mdl"));
  // Three board member infos give a single signal. The order differs from that of the sections:
  // rechtspersoon comes first, and terras comes before openingstijden.
  EXPECT_EQ(call.Signals, (QStringList{QStringLiteral("rechtspersoon"), QStringLiteral("bestuurders"),
                                       QStringLiteral("terras"), QStringLiteral("openingstijden"),
                                       QStringLiteral("vergunningen"), QStringLiteral("geschiedenis")}));
  // The signals lived only while the letter was made, and never as rows.
  EXPECT_TRUE(modProcesControl->InteralSignals().isEmpty());
  // Signals of a job without a process stay in memory; the table must remain empty.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from signal")), 0);
}

// Prints twice from the same dialog, first with no box ticked and then with two, to show what each
// box adds. Even an empty selection still makes a letter.
TEST_F(PrintDocumentTest, StatusDialogWithoutBoxesGivesTheLegalFormSignalAndAnEmptyDocument) {
  frmPrintStatus = nullptr;
  TfrmPrintStatus dialog;
  dialog.SubjectID = subject;
  dialog.ProcesID = 77;  // the status letter never belongs to a process
  dialog.PrintIt();
  // Changed between the two prints, so the second must read the legal form anew: its first signal
  // turns from rechtspersoon into natuurlijkpersoon.
  Exec(QStringLiteral("update bedrijf set rechtsvormnr = 2 where subjectnr = %1").arg(subject));
  dialog.ckbBestuurders->setChecked(true);
  dialog.ckbNAW->setChecked(true);
  // The single board members box stands for two infos.
  EXPECT_EQ(dialog.PrintInfos(), (TPrintInfos{piBestuurders, piBestuurdersNietLeidinggevende, piNAW}));
  dialog.PrintIt();

  ASSERT_EQ(FLetters.Calls.size(), 2);
  EXPECT_EQ(FLetters.Calls[0].XML, QStringLiteral("<prints/>"));
  EXPECT_EQ(FLetters.Calls[0].Signals, QStringList{QStringLiteral("rechtspersoon")});
  EXPECT_EQ(FLetters.Calls[0].ProcesID, -1);
  EXPECT_EQ(FLetters.Calls[1].Signals,
            (QStringList{QStringLiteral("natuurlijkpersoon"), QStringLiteral("naw"), QStringLiteral("bestuurders")}));
  // piNAW adds a signal but no section, so bestuurders is the only child.
  EXPECT_EQ(Sections(FLetters.Calls[1].XML), QStringList{QStringLiteral("bestuurders")});
}

// With a process set, the job adds no run-wide signals and leaves the process's own signal rows as
// they were. With XMLInfo set, the caller's node is the document: piTerrassen is asked for, but no
// terrassen section appears.
TEST_F(PrintDocumentTest, JobWithAProcessLeavesItsSignalsAloneAndACallersNodeIsHandedOn) {
  const int proces = Proces(subject);
  Exec(QStringLiteral("insert into signal (signalid, procesnr, code) values (1, %1, 'leges')").arg(proces));
  TXmlDocument eigen = TXmlDocument::create();
  eigen.loadXML(QStringLiteral("<prints><leges><bedrag>12.50</bedrag></leges></prints>"));
  TPrintDocument job = Job({piTerrassen});
  job.ProcesID = proces;
  job.Document = QStringLiteral("Leges");
  job.XMLInfo = eigen.selectSingleNode(QStringLiteral("//prints"));
  job.Generate();
  ASSERT_EQ(FLetters.Calls.size(), 1);
  EXPECT_EQ(FLetters.Calls[0].XML, QStringLiteral("<prints><leges><bedrag>12.50</bedrag></leges></prints>"));
  EXPECT_TRUE(FLetters.Calls[0].Signals.isEmpty());
  EXPECT_EQ(FLetters.Calls[0].ProcesID, proces);
  EXPECT_EQ(Text(QStringLiteral("select list(code) from signal where procesnr = %1").arg(proces)), QStringLiteral("leges"));
}

// A failure in production doesn't reach the caller as an exception. Row 1 is written before the
// job and row 2 while the letter is being made; only row 1 may survive.
TEST_F(PrintDocumentTest, FailingProductionIsShownRolledBackAndTheJobGoesOn) {
  // Pending work of the caller is committed before production.
  Exec(QStringLiteral("insert into aantekening (aantekeningid, subjectnr, naam) values (1, %1, 'voor')").arg(subject));
  // Runs inside the production call, after the job's commit, so this insert falls in the part that
  // gets rolled back.
  FLetters.During = [this](const TLetterRecorder::TCall&) {
    Exec(QStringLiteral("insert into aantekening (aantekeningid, subjectnr, naam) values (2, %1, 'tijdens')").arg(subject));
  };
  FLetters.Fail = QStringLiteral("Sjabloon kapot");
  TPrintDocument job = Job({piNAW});
  job.Generate();
  // Two notes in this order: the error text itself, then the message that the program carries on.
  EXPECT_EQ(FNotes->Texts(),
            (QStringList{QStringLiteral("Programma zei: \rSjabloon kapot"),
                         QStringLiteral("Helaas kon het document niet gemaakt worden, het programma gaat desondanks door")}));
  EXPECT_EQ(FNotes->Messages[0].Type, mtError);
  // Had the job not committed first, the rollback would have taken 'voor' along too; without a
  // rollback, 'tijdens' would be listed as well.
  EXPECT_EQ(Text(QStringLiteral("select list(naam) from aantekening")), QStringLiteral("voor"));
  EXPECT_TRUE(modProcesControl->InteralSignals().isEmpty());
}

// A signal is put in place beforehand as a marker. It must still be there at the end, which shows
// that both checks come before the job touches the run-wide signals.
TEST_F(PrintDocumentTest, MissingSubjectOrDocumentStopsTheJobBeforeAnythingIsWritten) {
  modProcesControl->AddSignal(-1, QStringLiteral("eerder"));
  TPrintDocument zonderSubject = Job({piNAW});
  zonderSubject.SubjectID = -1;
  // Caught by hand because the message text is compared too; ADD_FAILURE covers the case where
  // nothing is thrown.
  try {
    zonderSubject.Generate();
    ADD_FAILURE() << "no assertion";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("PrintDocument heeft geen subjectid gekregen."));
  }
  TPrintDocument zonderDocument = Job({piNAW});
  zonderDocument.Document.clear();
  try {
    zonderDocument.Generate();
    ADD_FAILURE() << "no assertion";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("PrintDocument heeft geen document gekregen."));
  }
  EXPECT_TRUE(FLetters.Calls.isEmpty());
  EXPECT_EQ(modProcesControl->InteralSignals(), QStringList{QStringLiteral("eerder")});
}

// An error while writing the XML, unlike one in production, does reach the caller. The surname
// switch and the signals must be restored on that path as well, and production is never called.
TEST_F(PrintDocumentTest, FailingWriterLeavesTheSurnameSwitchOff) {
  // The premises writer orders by a column that is no longer there.
  Exec(QStringLiteral("alter table lokaliteit drop nummer"));
  // Commits the dropped column before the job runs its query on the table.
  ZavDatabase->CommitRetaining();
  TPrintDocument job = Job({piLokaliteiten});
  EXPECT_THROW(job.Generate(), EDatabaseError);
  EXPECT_FALSE(modXmlMotorHelper->ConcatTussenVoegsel());
  EXPECT_TRUE(FLetters.Calls.isEmpty());
  EXPECT_TRUE(modProcesControl->InteralSignals().isEmpty());
}
