/*
 * Checks the documents list from the record behind a line up to the dialogs it opens: states,
 * buttons, sorting, mails, locking, removing and adding. The usual path is to write files and
 * rows, load them with Show, pick a line with Select, click, and then read database and folder
 * back. Answers to questions are given to FNotes and dialog actions to a TModalDriver before the
 * click, because the click does not return until they are used. CommittedInt stands beside Count
 * where a change must have been committed as well as made. A test that points a global such as
 * frmZAVMail at a local object sets it back to null before that object goes.
 */
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QTreeWidget>
#include <functional>

#include "Elders.h"
#include "AppDbTest.h"
#include "DocumentenLijstTest.h"
#include "MailStubs.h"
#include "TTestCa.h"
#include "uMailTransport.h"
#include "uOpener.h"
#include "uSavepointGuard.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "dmOutlookKoppeling.h"
#include "fmDocumentenLijst.h"
#include "fmEditStatusMail.h"
#include "uDossierDocumentSysteem.h"
#include "uInlog.h"
#include "WhileAsked.h"
#include "uKiesItem.h"
#include "uOpenPreviewDialog.h"
#include "uPdfPreview.h"
#include "uOpener.h"
#include "uStatusMail.h"
#include "uZAVMail.h"
#include "uZavDatabase.h"
#include "uZavDocument.h"

using apptest::Lit;
using doclisttest::DocumentenLijstTest;
using doclisttest::TModalDriver;

namespace {

// --- The record ---------------------------------------------------------------------------

TEST_F(DocumentenLijstTest, RecordTakesTheRunningCaseAndReadsItsExtension) {
  // The link between process and case runs both ways: the case row names the process, and the
  // process gets its zaaknr once the case exists. The second process stays without a case, so its
  // document has to come out with -1.
  const int zaak = ZavDatabase->GetAnyID("GEN_ZAAKID");
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, registratienummer, externezaaksleutel) values "
                      "(%1, %2, %3, 'REG-1', 'EXT-9')")
           .arg(zaak)
           .arg(FSubject)
           .arg(FProces));
  Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(zaak).arg(FProces));
  const int zonderZaak = AddProces(FSubject, 2);
  // The paths cover three readings of the extension: "Advies.MSG" with its Windows folder becomes
  // ".msg" in lower case, "mail.txt" counts as a message although it is no .msg, and "besluit.pdf"
  // does not.
  const struct {
    const char* pad;
    int proces;
    int zaak;
    const char* registratie;
    const char* extension;
    bool msg;
  } cases[] = {
      {"C:\\oud\\Advies.MSG", FProces, zaak, "REG-1", ".msg", true},
      {"mail.txt", FProces, zaak, "REG-1", ".txt", true},
      {"besluit.pdf", zonderZaak, -1, "", ".pdf", false},
  };
  for (const auto& c : cases) {
    // The document id is 1 in each pass, so the row of the pass before has to go first.
    Exec("delete from document");
    Exec(QStringLiteral("insert into document (documentid, subjectnr, procesnr, naam, pad) values (1, %1, %2, 'x', %3)")
             .arg(FSubject)
             .arg(c.proces)
             .arg(Lit(c.pad)));
    // The insert above names no zaaknr, so the case number in the record can only have come by way
    // of the process.
    TDataSetPtr q = ZavDatabase->OpenQuery("select * from document");
    TZavDocument doc(FSubject, *q, false);
    EXPECT_EQ(doc.ZaakNr, c.zaak) << c.pad;
    EXPECT_EQ(doc.Registratienummer, c.registratie) << c.pad;
    EXPECT_EQ(doc.Extension, c.extension) << c.pad;
    EXPECT_EQ(doc.IsMsg, c.msg) << c.pad;
    EXPECT_EQ(doc.Ges_BedrijfNr, -1);
  }

  // A snapshot row keeps its stored case and has no process or step.
  Exec(QStringLiteral("insert into ges_document (ges_documentid, ges_bedrijfnr, zaaknr, naam, pad) values (7, 3, 55, "
                      "'oud', 'oud.rtf')"));
  TDataSetPtr q = ZavDatabase->OpenQuery("select * from ges_document");
  TZavDocument ges(FSubject, *q, true);
  EXPECT_EQ(ges.DocumentID, 7);
  EXPECT_EQ(ges.ZaakNr, 55);
  EXPECT_EQ(ges.ProcesNr, -1);
  EXPECT_EQ(ges.StapNr, -1);
  EXPECT_EQ(ges.Ges_BedrijfNr, 3);

  // The row left by the last pass belongs to the process without a case, so the case number is put
  // into the record by hand before the lookup.
  q = ZavDatabase->OpenQuery("select * from document");
  TZavDocument doc(FSubject, *q, false);
  doc.ZaakNr = zaak;
  const struct {
    const char* systeem;
    const char* extern_;
  } systems[] = {{"ZsDms", "EXT-9"}, {"Ostv", "EXT-9"}, {"zsdms", "onbekend zaaksysteem"}, {"Corsa", "onbekend zaaksysteem"}};
  // One record is asked four times, so an earlier hit must not linger: "Ostv" still gives EXT-9,
  // and "zsdms" after it must give the fixed text. That pair also shows that the system's name is
  // compared with regard to case, since "ZsDms" does find the key.
  for (const auto& s : systems) {
    doc.FindExternZaakID(s.systeem);
    EXPECT_EQ(doc.ExternZaakID(), s.extern_) << s.systeem;
  }
}

// --- States ----------------------------------------------------------------------------------

TEST_F(DocumentenLijstTest, StatesFollowTheFileTheChecksumAndTheCoupling) {
  const QString same = File("gelijk.rtf");
  // One checksum serves three rows: it matches gelijk.rtf, differs from anders.rtf with its other
  // content, and belongs to weg.rtf, for which no file is written.
  const QString md5 = FParent->GetMD5(same);
  File("anders.rtf", "gewijzigd");
  File("open.rtf");
  File("mail.txt");
  // The .qvmail file of the same base name marks mail.txt as not yet sent. It gets no document row
  // of its own.
  File("mail.qvmail");
  Doc("gelijk.rtf", md5);
  Doc("anders.rtf", md5);
  Doc("open.rtf");
  Doc("weg.rtf", md5);
  Doc("weg-open.rtf");
  Doc("mail.txt", QString(), -1);
  // Without a coupling a matching checksum gives "afgesloten", a differing one "NIET OK", none at
  // all "OK", and a missing file "verwijderd". With a coupling a missing file that has a checksum
  // is taken to be in the other system, so weg.rtf changes from "verwijderd" to "In Corsa". The
  // file weg-open.rtf has no checksum and stays "verwijderd" throughout.
  const struct {
    const char* setting;
    QStringList states;  // gelijk, anders, open, weg, weg-open
  } cases[] = {
      {"", {"afgesloten", "NIET OK", "OK", "verwijderd", "verwijderd"}},
      {"corsa_koppeling", {"In Corsa", "Lokaal", "Lokaal", "In Corsa", "verwijderd"}},
      {"verseon_koppeling", {"In Verseon", "Lokaal", "Lokaal", "In Verseon", "verwijderd"}},
      {"edocs_koppeling", {"In eDocs", "Lokaal", "Lokaal", "In eDocs", "verwijderd"}},
      {"zsdms_externe_service_aan", {"In DMS", "Lokaal", "Lokaal", "In DMS", "verwijderd"}},
  };
  const QStringList names = {"gelijk.rtf", "anders.rtf", "open.rtf", "weg.rtf", "weg-open.rtf"};
  for (const auto& c : cases) {
    // Each pass writes all four settings, so the "ja" of the pass before is taken back. The empty
    // name matches none of them and turns every coupling off.
    for (const char* s : {"corsa_koppeling", "verseon_koppeling", "edocs_koppeling", "zsdms_externe_service_aan"})
      SetSetting(s, QLatin1String(s) == QLatin1String(c.setting) ? "ja" : "nee");
    Show();
    QStringList states;
    for (const QString& name : names) states.append(StatusOf(name));
    EXPECT_EQ(states, c.states) << c.setting;
    EXPECT_EQ(StatusOf("mail.txt"), "niet verzonden") << c.setting;
    // The unsent mail keeps its state and icon whichever coupling is on; 3 is its icon and 0 that
    // of an ordinary open document.
    EXPECT_EQ(FFrame->LineIcon(FFrame->lstvDocumenten->indexOfTopLevelItem(Line("mail.txt"))), 3);
    EXPECT_EQ(FFrame->LineIcon(FFrame->lstvDocumenten->indexOfTopLevelItem(Line("open.rtf"))), 0);
  }
}

// --- The frame -------------------------------------------------------------------------------

TEST_F(DocumentenLijstTest, CaptionsFollowTheFirstCouplingOn) {
  // The rows with two settings fix the precedence: Corsa goes before eDocs, and eDocs before the
  // DMS. Corsa is also the one coupling here that takes the remove button away.
  const struct {
    QStringList on;
    const char* lock;
    const char* release;
    bool remove;
  } cases[] = {
      {{}, "Vergrendelen", "Vrijgeven", true},
      {{"corsa_koppeling", "edocs_koppeling"}, "Upload Corsa", "Lokaal verw.", false},
      {{"edocs_koppeling", "zsdms_externe_service_aan"}, "Upload eDocs", "Lokaal verw.", true},
      {{"zsdms_externe_service_aan"}, "Upload DMS", "Lokaal verw.", true},
      {{"verseon_koppeling"}, "Upload Verseon", "Lokaal verw.", true},
  };
  for (const auto& c : cases) {
    for (const char* s : {"corsa_koppeling", "verseon_koppeling", "edocs_koppeling", "zsdms_externe_service_aan"})
      SetSetting(s, c.on.contains(QLatin1String(s)) ? "ja" : "nee");
    // UpdateUI is not called, so the captions have to be right after UpdateValues alone.
    FFrame->UpdateValues(FSubject, 1, 12, -1, true, false);
    EXPECT_EQ(FFrame->cmdDocVergrendelen->text(), c.lock);
    EXPECT_EQ(FFrame->cmdDocVrijgeven->text(), c.release);
    // The frame is never shown in this test, so isVisible would be false for any button; isHidden
    // tells whether the button itself was hidden.
    EXPECT_EQ(!FFrame->cmdRemoveDocument->isHidden(), c.remove) << c.lock;
  }
}

TEST_F(DocumentenLijstTest, ButtonsFollowRightsStateAndUser) {
  File("open.rtf");
  const QString locked = File("dicht.rtf");
  Doc("open.rtf");
  Doc("dicht.rtf", FParent->GetMD5(locked));
  // The first two rows differ in the line alone: open.rtf has no checksum and can be locked,
  // dicht.rtf has a matching one and can be released. In the third row "alleen_doc_vegen_adm"
  // takes removing and releasing from a normal user but leaves adding. Without the right "bt12"
  // nothing is offered, not even to an administrator.
  const struct {
    int userType;
    const char* right;
    const char* alleenAdm;
    const char* line;
    bool remove, lock, release, add;
  } cases[] = {
      {1, "bt12", "nee", "open.rtf", true, true, false, true},
      {1, "bt12", "nee", "dicht.rtf", true, false, true, true},
      {0, "bt12", "ja", "dicht.rtf", false, false, false, true},
      // A view-only user adds nothing either.
      {2, "bt12", "nee", "dicht.rtf", false, false, false, false},
      {1, "bt99", "nee", "open.rtf", false, false, false, false},
  };
  for (const auto& c : cases) {
    // There is no where clause, so the right is renamed wherever it stands and "bt99" really
    // leaves the user without "bt12".
    Exec(QStringLiteral("update gebruikerrechten set onderdeelnr = %1").arg(Lit(c.right)));
    SetSetting("alleen_doc_vegen_adm", c.alleenAdm);
    // This comes after the right and the setting have been written, because it ends in
    // CheckRights.
    SetUserType(c.userType);
    Show();
    EXPECT_FALSE(FFrame->cmdDocVergrendelen->isEnabled());  // nothing selected yet
    Select({c.line});
    const QString name = QStringLiteral("%1 %2 %3").arg(c.userType).arg(c.right, c.line);
    EXPECT_EQ(FFrame->cmdRemoveDocument->isEnabled(), c.remove) << name.toStdString();
    EXPECT_EQ(FFrame->cmdDocVergrendelen->isEnabled(), c.lock) << name.toStdString();
    EXPECT_EQ(FFrame->cmdDocVrijgeven->isEnabled(), c.release) << name.toStdString();
    EXPECT_EQ(FFrame->cmdAddDocument->isEnabled(), c.add) << name.toStdString();
  }

  // Adding waits for a running application when the area asks for one.
  Exec("update gebruikerrechten set onderdeelnr = 'bt12'");
  // The last row left the user an administrator without the right. It is given back with no new
  // call of CheckRights, so Show has to take it up by itself.
  Show();
  EXPECT_TRUE(FFrame->cmdAddDocument->isEnabled());
  SetSetting("doc_toevoegen_in_aanvraag", "ja");
  Show();
  EXPECT_FALSE(FFrame->cmdAddDocument->isEnabled());

  // "2 pdf" only in debug mode.
  EXPECT_TRUE(FFrame->cmd2Pdf->isHidden());
  FData->SetDebugMode(true);
  Show();
  EXPECT_FALSE(FFrame->cmd2Pdf->isHidden());
  FData->SetDebugMode(false);
}

TEST_F(DocumentenLijstTest, ColumnsSortTheListAndThePathTakesTheRest) {
  // Most orders name a second column to settle ties, so documents of one name follow their date.
  // The two captions with an empty order have no sorting of their own.
  const struct {
    const char* caption;
    const char* order;
  } cases[] = {{"Nummer", "DOCUMENTNUMMER"},    {"naam", "NAAM, DATUM"}, {"Beschrijving", "BESCHRIJVING, DATUM"},
               {"Datum", "DATUM, NAAM"},        {"Pad", "PAD, DATUM"},   {"Status", ""},
               {"Extern zaaknummer", ""}};
  for (const auto& c : cases) EXPECT_EQ(TsfmDocumentenLijst::SortOrderForCaption(c.caption), c.order) << c.caption;

  // Added in reverse, so the order of the rows is not already the order of the names.
  File("b.rtf");
  File("a.rtf");
  Doc("b.rtf");
  Doc("a.rtf");
  Show();
  FFrame->lstvDocumentenColumnClick(TsfmDocumentenLijst::colNaam);
  EXPECT_EQ(FFrame->Documents().first()->Naam, "a.rtf");
  // A click on a column without an order does not keep the name order of the click before: the
  // list goes back to date and then name.
  FFrame->lstvDocumentenColumnClick(TsfmDocumentenLijst::colStatus);
  EXPECT_EQ(FFrame->DocumentSortering(), "DATUM, NAAM");

  // The path column takes the width the other columns leave, at least 100.
  FFrame->resize(1200, 400);
  // Called by hand because Qt holds back the resize event of a widget that is not shown.
  FFrame->FrameResize();
  int others = 0;
  for (int c = 0; c < TsfmDocumentenLijst::colCount; ++c)
    if (c != TsfmDocumentenLijst::colPad && !FFrame->lstvDocumenten->isColumnHidden(c))
      others += FFrame->lstvDocumenten->columnWidth(c);
  // With the other visible columns at 700 together this is 1200 - 700 - 6 = 494. In a frame of 300
  // the rest falls below 100 as soon as the others take more than 194, and the minimum applies.
  EXPECT_EQ(FFrame->lstvDocumenten->columnWidth(TsfmDocumentenLijst::colPad), 1200 - others - 6);
  FFrame->resize(300, 400);
  FFrame->FrameResize();
  EXPECT_EQ(FFrame->lstvDocumenten->columnWidth(TsfmDocumentenLijst::colPad), 100);
}

TEST_F(DocumentenLijstTest, ASnapshotListHasNoPanelAndRestoresAllOrNothing) {
  // The number has to equal ges_bedrijfnr of the rows below, and Show(3) passes it on, so it is
  // set before both.
  FSnapshot = 40;
  Exec(QStringLiteral("insert into ges_document (ges_documentid, ges_bedrijfnr, produkttypenr, naam, pad, "
                      "documentnummer, beschrijving) values (%1, 40, 1, 'brief d''Hondt.rtf', 'brief d''Hondt.rtf', "
                      "'D-1', 'Brief aan d''Hondt')")
           .arg(101));
  // The id of -1 is what makes this row impossible to restore, while the row above is sound.
  Exec("insert into ges_document (ges_documentid, ges_bedrijfnr, produkttypenr, naam, pad) values (-1, 40, 1, 'kapot', "
       "'kapot.rtf')");
  Show(3);
  FFrame->show();
  EXPECT_TRUE(FFrame->pnlDocumenten->isHidden());
  EXPECT_EQ(Line("kapot")->foreground(0).color(), QColor(0, 128, 128));

  // The second line fails: nothing is restored, the first line neither.
  Select({"brief d'Hondt.rtf", "kapot"});
  // The answer is put ready first, since the question is both asked and answered inside the
  // trigger.
  FNotes->Answer(mrYes);
  FFrame->pmnuDitDocTerugzetten->trigger();
  EXPECT_EQ(Count("select count(*) from document"), 0);
  // Restoring a line also deletes its snapshot row, as the last check of this test shows, so
  // undoing has to bring back that delete as well as the insert.
  EXPECT_EQ(Count("select count(*) from ges_document"), 2);
  EXPECT_TRUE(FNotes->Texts().last().contains("ID van document lijkt -1")) << FNotes->Texts().join("|").toStdString();

  // Alone it is restored, its texts intact.
  Select({"brief d'Hondt.rtf"});
  FNotes->Answer(mrYes);
  FFrame->pmnuDitDocTerugzetten->trigger();
  // The apostrophe has passed through SQL twice by now, once into the snapshot and once into the
  // document.
  EXPECT_EQ(Text("select beschrijving from document"), "Brief aan d'Hondt");
  // The snapshot row was inserted without a process, so the number has to come from the subject.
  EXPECT_EQ(Int("select procesnr from document"), FProces);
  EXPECT_EQ(Count("select count(*) from ges_document"), 1);
}

// --- Advice mails ------------------------------------------------------------------------------

class AdviesMailTest : public DocumentenLijstTest {
 protected:
  // Provides departments 1 to 3 with their mail addresses and the file of the request. Document
  // rows and terms are left to each test, since these decide the state that is shown.
  void SetUp() override {
    DocumentenLijstTest::SetUp();
    for (int i = 1; i <= 3; ++i)
      Exec(QStringLiteral("insert into instantie (instantieid, regio, emailadres) values (%1, 'Instantie %1', "
                          "'i%1@example.nl')")
               .arg(i));
    File("advies.msg");
  }
  // The text has the form department.serial: "2.1" is the first request to department 2 and "1.2"
  // the second to department 1. A term counts as answered once einddd is filled. A process of -1
  // means the fixture's own.
  void Term(const QString& freeText, bool closed, int proces = -1) {
    const int id = ZavDatabase->GetAnyID("GEN_TERMIJNID");
    Exec(QStringLiteral("insert into termijn (termijnid, procesnr, termijnsoortnr, freetext, einddd) values (%1, %2, 5, "
                        "%3, %4)")
             .arg(id)
             .arg(proces == -1 ? FProces : proces)
             .arg(Lit(freeText), closed ? QStringLiteral("'2024-03-10'") : QStringLiteral("null")));
  }
};

TEST_F(AdviesMailTest, AnsweredOverAskedPerDepartment) {
  // The count goes by department and not by term, so 1.1 and 1.2, both closed, give "1/1" and not
  // "2/2". Texts without two numbers are passed over: of "1.1", "x.1", "2.zwei" and "2.1" the
  // first and last remain, which is one answer out of two. Where no usable term is left the line
  // shows its plain state, "OK".
  const struct {
    const char* name;
    QList<QPair<QString, bool>> terms;
    const char* state;
  } cases[] = {
      {"one of three", {{"1.1", true}, {"2.1", false}, {"3.1", false}}, "1/3"},
      {"two closed reminders to one", {{"1.1", true}, {"1.2", true}}, "1/1"},
      {"a bad text is skipped", {{"1.1", true}, {"x.1", false}, {"2.zwei", false}, {"2.1", false}}, "1/2"},
      {"only old requests", {{"oude adviesaanvraag 1.1", false}}, "OK"},
      {"no terms", {}, "OK"},
  };
  Doc("advies.msg");
  for (const auto& c : cases) {
    // The document row stays from pass to pass and the terms alone are replaced, so a change of
    // state can come from nothing else.
    Exec("delete from termijn");
    for (const auto& t : c.terms) Term(t.first, t.second);
    Show();
    EXPECT_EQ(StatusOf("advies.msg"), c.state) << c.name;
  }
}

// What the mailbox search finds is no screen's work: found while another
// screen's unit holds a change, the reply date is written once that unit
// has ended, so that its cancel takes nothing of it.
TEST_F(AdviesMailTest, AReplyFoundInTheMailboxWaitsForAnOpenUnitAndOutlivesItsCancel) {
  couplingtest::TTestCa ca;
  const couplingtest::TKeyAndCert cert = ca.Issue(QStringLiteral("127.0.0.1"));
  SetMailCaBundle(ca.BundleFile());
  mailstub::TImapStub imap;
  imap.UseTls(mailstub::TImapStub::kStartTls, cert.Key, cert.Cert);
  // Two things tie this message to term 2.1: the sender is the address of department 2, and the
  // subject carries the registration number of the case made below.
  imap.Folders = {{"INBOX",
                   {{3, mailstub::MakeMessage("i2@example.nl", "RE: Adviesaanvraag REG-7", "Akkoord."),
                     "05-Mar-2024 10:15:00 +0100"}}}};
  // Started before the settings are written, because "imap-server" contains the port on which the
  // stub listens.
  imap.Start();
  SetSetting("inbox_adviesaanvragen_doorzoeken", "ja");
  SetSetting("inbox_adviesaanvragen", "INBOX");
  SetSetting("imap-server", QStringLiteral("imap://127.0.0.1:%1").arg(imap.Port()));
  SetSetting("imap-gebruiker", "advies");
  SetSetting("imap-wachtwoord", "geheim");
  TmodOutlookKoppeling reader;
  modOutlookKoppeling = &reader;
  TOpenerRecorder opener;
  // Department 1 has answered and department 2 has not, so the line would read "1/2" without the
  // mailbox and "2/2" with the reply found in it.
  Term("1.1", true);
  Term("2.1", false);
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, registratienummer) values (77, %1, %2, 'REG-7')")
           .arg(FSubject)
           .arg(FProces));
  Exec(QStringLiteral("update proces set zaaknr = 77 where procesid = %1").arg(FProces));
  Doc("advies.msg");
  // The preparations are committed before the unit opens, which leaves the change to "gebied" as
  // the one thing pending when the reply is found.
  ZavDatabase->CommitRetaining();
  const QString antwoord = QStringLiteral("select count(*) from termijn where freetext = '2.1' and einddd is not null");
  const QString scherm = QStringLiteral("select count(*) from gebied where beschrijving = 'scherm'");

  auto eenheid = std::make_unique<TSavepointGuard>(*ZavDatabase);
  Exec(QStringLiteral("update gebied set beschrijving = 'scherm' where gebiedid = 1"));
  Show();
  // The line counts the reply at once, although the database does not hold its date yet. The two
  // checks together show that the write was put off and not lost from view.
  EXPECT_EQ(StatusOf("advies.msg"), "2/2");
  EXPECT_EQ(Count(antwoord), 0);
  eenheid->Rollback();
  // Its turn was queued as the unit ended: the event loop runs until then.
  bool beurt = false;
  QTimer::singleShot(0, [&] { beurt = true; });
  testsupport::RunEventsUntil([&] { return beurt; });
  // The date is in and the screen's change is out, so the write took place outside the unit that
  // was rolled back.
  EXPECT_EQ(Count(antwoord), 1);
  EXPECT_EQ(Count(scherm), 0);
  // The reader lives on this test's stack, so the global must not keep pointing at it.
  modOutlookKoppeling = nullptr;
  SetMailCaBundle(QString());
}

TEST_F(AdviesMailTest, ReminderMailsAllAnsweredAndTheDialog) {
  // All answered: the mailbox is not searched (it would fail loudly).
  TmodOutlookKoppeling reader;
  modOutlookKoppeling = &reader;
  SetSetting("inbox_adviesaanvragen_doorzoeken", "ja");
  SetSetting("inbox_adviesaanvragen", "INBOX");
  // Left empty so that a search cannot succeed, which turns each attempt into a message that can
  // be counted.
  SetSetting("imap-server", "");
  Term("1.1", true);
  Term("2.1", true);
  Doc("advies.msg");
  File("Rappel advies.msg");
  File("verslag.msg");
  Doc("Rappel advies.msg");
  Doc("verslag.msg");
  Show();
  EXPECT_EQ(StatusOf("advies.msg"), "2/2");
  // A reminder carries no count of its own but refers to the line of the request. The file
  // "verslag.msg" shows that being a .msg is not enough to be counted as a request.
  EXPECT_EQ(StatusOf("Rappel advies.msg"), "Zie boven");
  EXPECT_EQ(StatusOf("verslag.msg"), "OK");
  EXPECT_TRUE(FNotes->Texts().isEmpty()) << FNotes->Texts().join("|").toStdString();

  // One open: the mailbox is searched for the case's number, and its
  // failure shown.
  Exec("update termijn set einddd = null where freetext = '2.1'");
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, registratienummer) values (77, %1, %2, 'REG-7')")
           .arg(FSubject)
           .arg(FProces));
  Exec(QStringLiteral("update proces set zaaknr = 77 where procesid = %1").arg(FProces));
  Show();
  EXPECT_EQ(StatusOf("advies.msg"), "1/2");
  // Exactly one message: the first Show, with nothing open, added none, and this one searched
  // once.
  ASSERT_EQ(FNotes->Texts().size(), 1);
  EXPECT_TRUE(FNotes->Texts()[0].startsWith("Controle e-mail is mislukt."));
  modOutlookKoppeling = nullptr;

  // The dialog's OK writes the entered date to the department's last term,
  // committed with it.
  ZavDatabase->CommitRetaining();
  // The frame reaches the dialog through the global, so it has to be set before the button is
  // clicked.
  TfrmStatusMail dialog;
  frmStatusMail = &dialog;
  TModalDriver driver;
  // Lines()[1] is the second department's line, the one whose term was reopened above. The date of
  // 12 March differs from the 10 March that Term writes, so the counts below cannot hit an older
  // reply.
  driver.Then([&](QWidget*) {
    dialog.Lines()[1]->txtDateReply->setDate(QDate(2024, 3, 12));
    dialog.btnOK->click();
  });
  Select({"advies.msg"});
  EXPECT_TRUE(FFrame->cmdStatusMail->isEnabled());
  FFrame->cmdStatusMail->click();
  frmStatusMail = nullptr;
  EXPECT_EQ(Count("select count(*) from termijn where freetext = '2.1' and cast(einddd as date) = '2024-03-12'"), 1);
  // The same date is looked for among committed data, since the click must not leave it waiting in
  // the open transaction.
  EXPECT_EQ(CommittedInt("select count(*) from termijn where cast(einddd as date) = '2024-03-12'"), 1);
}

// --- Actions ---------------------------------------------------------------------------------------

TEST_F(DocumentenLijstTest, LockEditAndReleaseCycle) {
  // The apostrophe in the name goes along through checksum, lock file and SQL, so careless quoting
  // anywhere on that path would show.
  const QString path = File("brief d'Hondt.rtf");
  Doc("brief d'Hondt.rtf");
  Show();
  EXPECT_EQ(StatusOf("brief d'Hondt.rtf"), "OK");
  Select({"brief d'Hondt.rtf"});
  FFrame->cmdDocVergrendelen->click();
  EXPECT_EQ(StatusOf("brief d'Hondt.rtf"), "afgesloten");
  // Locking does two things: it stores the checksum, which gives the state, and it takes the
  // owner's write permission from the file.
  EXPECT_FALSE(QFileInfo(path).permissions() & QFile::WriteOwner);

  // The locked file cannot be written as it stands, so the permission is given back for a moment
  // to change the content. It is taken away again below, which leaves a file that is still
  // read-only but no longer matches its checksum.
  QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
  File("brief d'Hondt.rtf", "bewerkt");
  Show();
  EXPECT_EQ(StatusOf("brief d'Hondt.rtf"), "NIET OK");
  QFile::setPermissions(path, QFile::permissions(path) & ~QFile::WriteOwner);
  // The button is offered for "afgesloten" only; the action releases
  // whatever is selected.
  Select({"brief d'Hondt.rtf"});
  EXPECT_FALSE(FFrame->cmdDocVrijgeven->isEnabled());
  FFrame->cmdDocVrijgevenClick();
  EXPECT_EQ(StatusOf("brief d'Hondt.rtf"), "OK");
  // Releasing undoes both halves of the lock: the state is "OK" again and the file can be written.
  EXPECT_TRUE(QFileInfo(path).permissions() & QFile::WriteOwner);

  // A file that another program holds (LibreOffice's lock file beside it)
  // is not locked after Cancel.
  File(".~lock.brief d'Hondt.rtf#", "x");
  FNotes->Answer(mrCancel);
  Select({"brief d'Hondt.rtf"});
  FFrame->cmdDocVergrendelen->click();
  EXPECT_EQ(StatusOf("brief d'Hondt.rtf"), "OK");
  EXPECT_TRUE(FNotes->Texts().last().contains("is in gebruik"));
}

TEST_F(DocumentenLijstTest, UploadAndClearWithACoupling) {
  SetSetting("edocs_koppeling", "ja");
  const QString path = File("brief.rtf");
  const int id = Doc("brief.rtf");
  Show();
  EXPECT_EQ(StatusOf("brief.rtf"), "Lokaal");
  Select({"brief.rtf"});
  // With a coupling on, the lock button uploads instead. For document 12 the fake records
  // "Upload(12)" and returns "ext-12", which must end up in the row; after that the local file
  // goes and the state turns from "Lokaal" to "In eDocs".
  FFrame->cmdDocVergrendelen->click();
  EXPECT_TRUE(FSystemCalls.contains(QStringLiteral("Upload(%1)").arg(id)));
  EXPECT_EQ(Text(QStringLiteral("select externid from document where documentid = %1").arg(id)),
            QStringLiteral("ext-%1").arg(id));
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_EQ(StatusOf("brief.rtf"), "In eDocs");

  // Opening a document held by the system fetches it into the user's folder.
  FSystemCalls.clear();
  Select({"brief.rtf"});
  FFrame->lstvDocumentenDblClick();
  // The whole list is compared, so a second fetch or a request for the file list would fail here
  // too.
  EXPECT_EQ(FSystemCalls, QStringList{QStringLiteral("GetFile(%1)").arg(id)});
}

// A document deleted on its own undecided case takes the case along, and
// the log says so; one whose case another document still names leaves it.
TEST_F(DocumentenLijstTest, ADocumentDeletedTakesItsOwnUndecidedCaseAlong) {
  File("weg.rtf");
  // In the first pass weg.rtf is the last row to name the case; in the second blijft.rtf names it
  // as well. The file written above serves both passes, because removing a document leaves its
  // file.
  for (const bool tweede : {false, true}) {
    SCOPED_TRACE(tweede ? "with a second document" : "alone");
    const int zaak = ZavDatabase->GetAnyID("GEN_ZAAKID");
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, produkttypenr, registratienummer) values (%1, %2, 1, "
                        "'DOC-3')")
             .arg(zaak)
             .arg(FSubject));
    Doc("weg.rtf", QString(), -999, zaak);
    if (tweede) Doc("blijft.rtf", QString(), -999, zaak);
    // Document and case are committed beforehand, so the committed counts after the click tell
    // what the removal did and not what was never stored.
    ZavDatabase->CommitRetaining();
    Show();
    Select({"weg.rtf"});
    // Starts after the list has been loaded, so the capture covers the removal and nothing before
    // it.
    testsupport::TLogCapture log;
    FNotes->Answer(mrYes);
    FFrame->cmdRemoveDocument->click();
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document where naam = 'weg.rtf'")), 0);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where zaakid = %1").arg(zaak)), tweede ? 1 : 0);
    // The line in the log has to agree with the table in both directions: present when the case
    // went along, absent when it stayed.
    EXPECT_EQ(log.Contains(QStringLiteral("Zaak DOC-3 (zaakid %1), zonder besluit, is met de laatste rij die haar "
                                          "noemde verwijderd.")
                               .arg(zaak)),
              !tweede);
    Exec(QStringLiteral("delete from document"));
    Exec(QStringLiteral("delete from zaak"));
    ZavDatabase->CommitRetaining();
  }
}

TEST_F(DocumentenLijstTest, RemoveKeepsTheFileAndTheFolderIsForAdministrators) {
  const QString path = File("weg.rtf");
  Doc("weg.rtf");
  Show();
  Select({"weg.rtf"});
  FNotes->Answer(mrYes);
  FFrame->cmdRemoveDocument->click();
  EXPECT_EQ(FNotes->Messages[0].Text, "Weet u zeker dat u het document 'weg.rtf' wilt verwijderen?");
  EXPECT_EQ(Count("select count(*) from document"), 0);
  EXPECT_TRUE(QFile::exists(path));

  TOpenerRecorder opener;
  FFrame->pmnuFolder->trigger();
  EXPECT_EQ(opener.Opened, QStringList{FFolder});
  SetUserType(0);
  FNotes->Clear();
  FFrame->pmnuFolder->trigger();
  EXPECT_EQ(FNotes->Texts(), QStringList{"Alleen als u administrator rechten heeft kan de folder worden getoond."});
  // Still the one call made as administrator: the normal user got the message instead of the
  // folder, not besides it.
  EXPECT_EQ(opener.Opened.size(), 1);
}

// "Verwijderen" reads the user's code, "alleen_doc_vegen_adm" and the user's
// row (administrator, view-only) again when "Ja" is pressed: withdrawn on
// another workstation while the question was open, the document stays;
// given back, the next press removes it.
TEST_F(DocumentenLijstTest, RemovalReadsTheCodeAndTheSettingWhenConfirmed) {
  // A normal user may remove as long as the setting is "nee", which is the starting point for the
  // first three cases.
  SetSetting("alleen_doc_vegen_adm", "nee");
  SetUserType(0);
  File("weg.rtf");
  // Committed so that the changes made elsewhere do not run into rows this connection still holds.
  ZavDatabase->CommitRetaining();
  const TElders elders(*FDb);
  const QString instelling = TElders::InstellingSql(QStringLiteral("alleen_doc_vegen_adm"));
  const QString code = QStringLiteral("update gebruikerrechten set status = %1 where gebruikernr = 1 and onderdeelnr = 'bt12'");
  const QString type = QStringLiteral("update gebruiker set gebruikertype = %1 where gebruikerid = 1");
  // Neem withdraws the permission while the question is open, Geef gives it back, and Weigering is
  // the refusal expected in between. For "the administrator" Voor first turns the setting on and
  // makes the user an administrator, so that rank alone allows the removal; Na puts both back.
  const struct {
    const char* Wat;
    QString Neem, Geef;
    const char* Weigering;
    QStringList Voor, Na;  // around the case, as the user was when the window opened
  } cases[] = {
      {"the setting", instelling.arg("ja"), instelling.arg("nee"),
       "U bent niet bevoegd deze actie uit te voeren (instelling alleen_doc_vegen_adm).", {}, {}},
      {"the code", code.arg(0), code.arg(1),
       "U bent niet bevoegd deze actie uit te voeren (geen toestemming voor dit onderdeel).", {}, {}},
      {"the view-only flag", type.arg(2), type.arg(0),
       "U bent niet bevoegd deze actie uit te voeren (alleen inkijken).", {}, {}},
      {"the administrator", type.arg(0), type.arg(1),
       "U bent niet bevoegd deze actie uit te voeren (instelling alleen_doc_vegen_adm).",
       {instelling.arg("ja"), type.arg(1)}, {instelling.arg("nee"), type.arg(0)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Wat);
    for (const QString& sql : c.Voor) elders(sql);
    // Run after Voor, so that the login form knows the user's type as it was when the list opened.
    FInlog->CheckRights();
    const int id = Doc("weg.rtf");
    ZavDatabase->CommitRetaining();
    Show();
    Select({"weg.rtf"});
    // Asserted because a disabled button ignores click(), and then the document would stay for the
    // wrong reason.
    ASSERT_TRUE(FFrame->cmdRemoveDocument->isEnabled());
    TWhileAsked asked;
    // Runs between the question and its answer, so the button was enabled by rights that no longer
    // hold when "Ja" comes.
    asked.During([&] { elders(c.Neem); });
    FFrame->cmdRemoveDocument->click();
    // The order matters: first the question, then the refusal, which shows that the check comes
    // after the confirmation.
    EXPECT_EQ(asked.Texts(), (QStringList{"Weet u zeker dat u het document 'weg.rtf' wilt verwijderen?", c.Weigering}));
    // Looked at from both sides, so a delete that was made but not committed would be noticed as
    // well.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from document where documentid = %1").arg(id)), 1);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document where documentid = %1").arg(id)), 1);

    elders(c.Geef);
    asked.Clear();
    // There is no Show in between: the selection is still there, and the restored right has to be
    // found at the press itself.
    FFrame->cmdRemoveDocument->click();
    EXPECT_EQ(asked.Texts(), QStringList{"Weet u zeker dat u het document 'weg.rtf' wilt verwijderen?"});
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document where documentid = %1").arg(id)), 0);
    for (const QString& sql : c.Na) elders(sql);
  }
}

TEST_F(DocumentenLijstTest, OpenZaakFillsTheAddressOrSaysWhatIsMissing) {
  SetSetting("zsdms_externe_service_aan", "ja");
  SetSetting("zsdms_externe_leverancier", "Decos");
  TOpenerRecorder opener;
  Show();
  EXPECT_FALSE(FFrame->cmdOpenZaak->isHidden());
  // The button is shown but cannot be used, and the reason is on the label, whose hint is what the
  // following steps read.
  EXPECT_FALSE(FFrame->cmdOpenZaak->isEnabled());
  EXPECT_EQ(FFrame->lblHintForCmdOpenZaak->toolTip(), "Geen lopende zaak gevonden");

  // Adds a case for the subject; an empty key is stored as null, which is a case unknown to the
  // external system.
  auto zaak = [&](const QString& sleutel) {
    const int id = ZavDatabase->GetAnyID("GEN_ZAAKID");
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, produkttypenr, externezaaksleutel) values (%1, %2, 1, %3)")
             .arg(id)
             .arg(FSubject)
             .arg(sleutel.isEmpty() ? QStringLiteral("null") : Lit(sleutel)));
    return id;
  };
  const int eerste = zaak(QString());
  Show();
  EXPECT_EQ(FFrame->lblHintForCmdOpenZaak->toolTip(), "Geen externe zaak gevonden");
  Exec(QStringLiteral("update zaak set externezaaksleutel = 'Z-7' where zaakid = %1").arg(eerste));
  Show();
  EXPECT_EQ(FFrame->lblHintForCmdOpenZaak->toolTip(), "Open zaak Z-7 in DMS");
  EXPECT_TRUE(FFrame->cmdOpenZaak->isEnabled());

  // An address without the placeholder is refused like an empty one. In the last row the
  // placeholder occurs twice and both are replaced, which gives /Z-7?z=Z-7.
  const struct {
    const char* url;
    QString shown;
    QString opened;
  } cases[] = {
      {"", "Instelling zsdms_externe_url_zaak niet gevonden of is leeg.", ""},
      {"https://dms.example/zaak", "Instelling zsdms_externe_url_zaak moet \"{eZaakID}\" bevaten.", ""},
      {"https://dms.example/{eZaakID}?z={eZaakID}", "", "https://dms.example/Z-7?z=Z-7"},
  };
  for (const auto& c : cases) {
    FNotes->Clear();
    opener.Opened.clear();
    SetSetting("zsdms_externe_url_zaak", c.url);
    FFrame->cmdOpenZaakClick();
    EXPECT_EQ(FNotes->Texts(), c.shown.isEmpty() ? QStringList{} : QStringList{c.shown}) << c.url;
    EXPECT_EQ(opener.Opened, c.opened.isEmpty() ? QStringList{} : QStringList{c.opened}) << c.url;
  }

  // With two running cases there is no telling which to open, so the button is disabled although
  // both have a key.
  zaak("Z-8");
  Show();
  EXPECT_EQ(FFrame->lblHintForCmdOpenZaak->toolTip(), "Meerdere lopende zaken gevonden");
  EXPECT_FALSE(FFrame->cmdOpenZaak->isEnabled());
}

// Every button the list shows enabled takes a mouse click at its centre, as
// a user gives it: the click goes to the shown window at that point, and
// whatever lies there gets it. The list lies on a tab page, as in the
// dossier and in the person's own dossier, with the case coupling off, on
// without a case and on with one. The hint label of "Open zaak" lies over
// that button only where it is shown and disabled, never over "Toevoegen"
// while the button is hidden and never laid out; what lies at the centre of
// "Open zaak" shows its hint, enabled or not.
TEST_F(DocumentenLijstTest, EveryEnabledButtonTakesAMouseClickAtItsCentre) {
  SetSetting("zsdms_externe_leverancier", "Decos");
  Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (1, 'pt12', 1)"));
  File("brief.rtf");
  Doc("brief.rtf");
  QTabWidget venster;
  auto* pagina = new QWidget;
  auto* indeling = new QVBoxLayout(pagina);
  // The empty page comes first, so the list starts on a page that is not the current one, as it
  // would in a real window.
  venster.addTab(new QWidget, QStringLiteral("Algemeen"));
  venster.addTab(pagina, QStringLiteral("Documenten"));
  FFrame->setParent(pagina);
  indeling->addWidget(FFrame.get());
  // The frame is the fixture's: it leaves the window before the window goes.
  const auto los = qScopeGuard([&] { FFrame->setParent(nullptr); });
  venster.resize(1000, 400);
  venster.show();
  venster.setCurrentWidget(pagina);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&venster));
  // Only whether the click arrives is asked here, not what the buttons do.
  for (QPushButton* knop : FFrame->pnlDocumenten->findChildren<QPushButton*>())
    QObject::disconnect(knop, &QPushButton::clicked, FFrame.get(), nullptr);
  int zaken = 0;
  // Lijst is the list type given to Show. Zaak is the external key of the case to insert, and
  // empty means that no case is made; Hint is what the centre of "Open zaak" must show when that
  // button is visible.
  const struct {
    const char* Naam;
    int Lijst;
    const char* Dms;
    QString Zaak;
    QString Hint;
  } gevallen[] = {{"dossier, no case coupling", 1, "nee", {}, {}},
                  {"dossier, Open zaak without a case", 1, "ja", {}, "Geen lopende zaak gevonden"},
                  {"dossier, Open zaak", 1, "ja", "Z-7", "Open zaak Z-7 in DMS"},
                  {"person, no case coupling", 2, "nee", {}, {}},
                  {"person, Open zaak", 2, "ja", "Z-7", "Open zaak Z-7 in DMS"}};
  for (const auto& geval : gevallen) {
    SCOPED_TRACE(geval.Naam);
    SetSetting("zsdms_externe_service_aan", geval.Dms);
    Exec(QStringLiteral("delete from zaak"));
    if (!geval.Zaak.isEmpty())
      Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, produkttypenr, externezaaksleutel) values (%1, %2, 1, %3)")
               .arg(ZavDatabase->GetAnyID("GEN_ZAAKID"))
               .arg(FSubject)
               .arg(Lit(geval.Zaak)));
    FFrame->Initialize();
    Show(geval.Lijst);
    Select({"brief.rtf"});
    // Showing or hiding a button makes Qt lay out the panel later, through posted events. Without
    // this call the centres below would be those of the layout before.
    QApplication::processEvents();
    int geklikt = 0;
    for (QPushButton* knop : FFrame->pnlDocumenten->findChildren<QPushButton*>()) {
      const QPoint midden = knop->mapTo(&venster, knop->rect().center());
      // childAt returns the visible widget on top at that point, which is the one a user's click
      // would reach.
      QWidget* daar = venster.childAt(midden);
      if (knop == FFrame->cmdOpenZaak && knop->isVisible())
        EXPECT_EQ(daar ? daar->toolTip() : QString(), geval.Hint);
      // Buttons that cannot be clicked are left out of the count, which is why the lower bound
      // after the loop is needed.
      if (!knop->isVisible() || !knop->isEnabled()) {
        // A disabled "Open zaak" has its hint over it.
        if (knop == FFrame->cmdOpenZaak && knop->isVisible()) EXPECT_EQ(daar, FFrame->lblHintForCmdOpenZaak);
        continue;
      }
      QSignalSpy klik(knop, &QPushButton::clicked);
      // Sent to the window and not to the button: a click handed straight to the button would
      // arrive even with a label lying over it.
      QTest::mouseClick(venster.windowHandle(), Qt::LeftButton, {}, midden);
      EXPECT_EQ(klik.count(), 1) << knop->text().toStdString() << " caught by "
                                 << (daar ? daar->objectName().toStdString() : std::string("nothing"));
      ++geklikt;
    }
    // Guards against a pass in which nearly every button was disabled and the loop had next to
    // nothing to check.
    EXPECT_GE(geklikt, 3);
    EXPECT_EQ(FFrame->cmdOpenZaak->isVisible() && FFrame->cmdOpenZaak->isEnabled(), !geval.Zaak.isEmpty());
    zaken += FFrame->cmdOpenZaak->isVisible() ? 1 : 0;
  }
  // Three of the five rows have the coupling on, and in each of those the button must have been
  // visible.
  EXPECT_EQ(zaken, 3);
}

TEST_F(DocumentenLijstTest, StuurMailRegistersASentMailOnceAndACancelledOneNever) {
  mailstub::TSmtpStub smtp;
  smtp.Start();
  SetSetting("usesmtp", "ja");
  SetSetting("smtp-host", "127.0.0.1");
  // Read after Start, since the port is that of the running stub.
  SetSetting("smtp-port", QString::number(smtp.Port()));
  Exec("update gebruiker set emailadres = 'p.jansen@gemeente.example' where gebruikerid = 1");
  const int zaak = ZavDatabase->GetAnyID("GEN_ZAAKID");
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, registratienummer) values (%1, %2, "
                      "%3, 1, 'REG-1')")
           .arg(zaak)
           .arg(FSubject)
           .arg(FProces));
  Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(zaak).arg(FProces));
  // The process stands on a step past its start, so its case runs.
  Exec("insert into edge (edgeid, startstepnr, code) values (9901, 5, 'doclist_test')");
  Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr) values (9901, %1, 9901)").arg(FProces));
  TfrmZAVMail mail;
  frmZAVMail = &mail;
  // Another workstation's mail for this subject, sent a moment before.
  File("doclistmail.txt", "mail van een andere werkplek");
  Show();

  // An empty list is both reported and rejected: the click that opened the picker returns only
  // when it closes, so failing alone would leave the test waiting.
  auto pickCase = [](QWidget* w) {
    auto* kies = qobject_cast<TfrmKiesItem*>(w);
    ASSERT_TRUE(kies);
    if (kies->lbxOverzicht->count() == 0) {
      ADD_FAILURE() << "no running case offered";
      kies->reject();
      return;
    }
    kies->lbxOverzicht->setCurrentRow(0);
    kies->btnOK->click();
  };
  TModalDriver driver;
  // One click leads to two dialogs, and the actions are used up in this order: first the choice of
  // the case, then the mail itself.
  driver.Then(pickCase);
  driver.Then([&](QWidget*) {
    mail.txtTo->setText("advies@example.nl");
    mail.txtSubject->setText("Adviesaanvraag");
    mail.memBody->setPlainText("Graag uw advies.");
    mail.btnOK->click();
  });
  FFrame->cmdSendMail->click();
  ASSERT_EQ(smtp.Messages().size(), 1);
  EXPECT_EQ(Count("select count(*) from document"), 1);
  // Registered and committed at once: the process's counter is not held
  // for the other workstations until some later commit.
  EXPECT_EQ(CommittedInt("select count(*) from document"), 1);
  EXPECT_EQ(Text("select beschrijving from document"), "Adviesaanvraag");
  EXPECT_EQ(Int("select procesnr from document"), FProces);
  // Its own mail under a free name; the other's stays as it was, and
  // nothing else is left in the subject's folder.
  const QString pad = Text("select pad from document");
  // The plain name was taken by the other workstation's file, so the mail must move on to "(1)"
  // and not write over it.
  EXPECT_EQ(pad, "doclistmail (1).txt");
  QFile sent(FFolder + pad);
  ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
  EXPECT_TRUE(sent.readAll().contains("Subject: Adviesaanvraag"));
  QFile other(FFolder + "doclistmail.txt");
  ASSERT_TRUE(other.open(QIODevice::ReadOnly)) << "another workstation's mail was removed";
  EXPECT_EQ(other.readAll(), "mail van een andere werkplek");
  // Hidden and system files are listed too, so a leftover temporary file would show. The list is
  // compared as a whole, names and number alike.
  EXPECT_EQ(QDir(FFolder).entryList(QDir::Files | QDir::Hidden | QDir::System),
            (QStringList{"doclistmail (1).txt", "doclistmail.txt"}));

  // A cancelled mail after it registers nothing, though the earlier file
  // lay there.
  driver.Then(pickCase);
  driver.Then([&](QWidget*) {
    // Cancelling asks for confirmation, so the answer has to be ready before the button is
    // clicked.
    FNotes->Answer(mrYes);
    mail.cmdAnnuleren->click();
  });
  FFrame->cmdSendMail->click();
  // Still the row of the first mail: the file "doclistmail (1).txt" in the folder must not be
  // mistaken for the result of this second attempt.
  EXPECT_EQ(Count("select count(*) from document"), 1);
  EXPECT_EQ(smtp.Messages().size(), 1);
  EXPECT_EQ(QDir(FFolder).entryList(QDir::Files | QDir::Hidden | QDir::System),
            (QStringList{"doclistmail (1).txt", "doclistmail.txt"}));
  frmZAVMail = nullptr;
}

TEST_F(DocumentenLijstTest, DoubleClickOpensResendsOrShowsTheStatus) {
  TOpenerRecorder opener;
  File("besluit.pdf");
  Doc("besluit.pdf");
  Show();
  Select({"besluit.pdf"});
  FFrame->lstvDocumentenDblClick();
  EXPECT_EQ(opener.Opened, QStringList{FFolder + "besluit.pdf"});

  // An unsent mail goes back to the mail screen with its text.
  File("doclistmail.txt");
  // Holds the mail in a form that can be read back: address and subject on lines of their own,
  // then the text. The subject "Terug" stands in this file and not in the .txt, so finding it in
  // the screen shows which of the two was read.
  File("doclistmail.qvmail", "email: a@x.nl\nonderwerp: Terug\nTekst");
  Doc("doclistmail.txt");
  TfrmZAVMail mail;
  frmZAVMail = &mail;
  Show();
  EXPECT_EQ(StatusOf("doclistmail.txt"), "niet verzonden");
  TModalDriver driver;
  QString subject;
  driver.Then([&](QWidget*) {
    subject = mail.txtSubject->text();
    // Ends the dialog directly, without the question that the cancel button would ask.
    mail.done(mrCancel);
  });
  Select({"doclistmail.txt"});
  FFrame->lstvDocumentenDblClick();
  EXPECT_EQ(subject, "Terug");
  frmZAVMail = nullptr;
}

// A letter, the documents' folder and the case's address in the document
// management system through the desktop's opener: a failure is said when
// the opener ends, however late; nothing is said while it runs or when it
// ends well.
TEST_F(DocumentenLijstTest, ALetterTheFolderAndTheCaseSayTheDesktopsFailureWhenItComes) {
  using testsupport::TStubDesktopOpener;
  SetSetting("zsdms_externe_service_aan", "ja");
  SetSetting("zsdms_externe_leverancier", "Decos");
  SetSetting("zsdms_externe_url_zaak", "https://dms.example/zaak/{eZaakID}");
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, produkttypenr, externezaaksleutel) values (%1, %2, 1, 'Z-7')")
           .arg(ZavDatabase->GetAnyID("GEN_ZAAKID"))
           .arg(FSubject));
  File("besluit.pdf");
  Doc("besluit.pdf");
  Show();
  ASSERT_TRUE(FFrame->cmdOpenZaak->isEnabled());
  Select({"besluit.pdf"});
  const auto bestand = [](const QString& naam) { return QStringLiteral("Het bestand '%1' kon niet geopend worden.").arg(naam); };
  // Each row gives an action, the target the opener must receive and the message on failure. The
  // document and the folder share the wording for files, while the case has its own for an
  // address.
  const struct {
    std::function<void()> Open;
    QString Target, Message;
  } opens[] = {
      {[this] { FFrame->lstvDocumentenDblClick(); }, FFolder + "besluit.pdf", bestand(FFolder + "besluit.pdf")},
      {[this] { FFrame->pmnuFolder->trigger(); }, FFolder, bestand(FFolder)},
      {[this] { FFrame->cmdOpenZaak->click(); }, "https://dms.example/zaak/Z-7",
       "Het adres 'https://dms.example/zaak/Z-7' kon niet geopend worden."},
  };
  // The two endings differ in the exit code alone, so a message after "exit 0" would mean that the
  // code was not looked at.
  for (const QString ending : {"exit 3", "exit 0"}) {
    for (const auto& open : opens) {
      SCOPED_TRACE(open.Target.toStdString() + " " + ending.toStdString());
      TStubDesktopOpener xdg(TStubDesktopOpener::Held, ending);
      FNotes->Clear();
      open.Open();
      // The opener is a separate process, so its call has to be waited for before its target and
      // process id can be read.
      xdg.WaitForCalls(1);
      EXPECT_EQ(xdg.Opened(), QStringList{open.Target});
      EXPECT_TRUE(FNotes->Messages.isEmpty());
      xdg.Release();
      const qint64 pid = xdg.Pids()[0];
      // First the process has to be gone, then the events it left behind are delivered. Without
      // both, the check could come too early: a message would be missed after "exit 3", and
      // silence after "exit 0" would prove nothing.
      testsupport::RunEventsUntil([pid] { return !TStubDesktopOpener::ProcessExists(pid); });
      QCoreApplication::sendPostedEvents();
      EXPECT_EQ(FNotes->Texts(), ending == "exit 3" ? QStringList{open.Message} : QStringList());
    }
  }
}

// --- Adding through the picker ------------------------------------------------------------

void WritePdf(const QString& path) {
  // The painter is declared last and so ends first, which completes the page before the writer
  // closes the file. Having no further page, the result counts as one.
  QPdfWriter writer(path);
  QPainter painter(&writer);
  painter.drawText(100, 100, QStringLiteral("Besluit"));
}

TEST_F(DocumentenLijstTest, AddingTakesTheTypedDescriptionOrEachFilesName) {
  QTemporaryDir bron;
  for (const char* name : {"a.pdf", "b.txt", "c.rtf"}) {
    QFile file(bron.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  // The picker opens in this folder, which is why the files can be chosen below by bare name.
  SetSetting("toevoegen_documenten", bron.path());
  Show();
  TModalDriver driver;
  driver.Then([&](QWidget* w) {
    auto* picker = qobject_cast<TfrmOpenPreviewDialog*>(w);
    ASSERT_TRUE(picker);
    picker->SelectFiles({"c.rtf"});
    // A single file offers its own name as the description; the text typed over it is what counts
    // in the end.
    EXPECT_EQ(picker->txtAltName->text(), "c.rtf");
    // The entry at 3 is expected to give "Besluit", so that type and typed text together become
    // "Besluit vergunning".
    picker->cbxDocTypes->setCurrentIndex(3);
    picker->txtAltName->setText("vergunning");
    // The first entry of the list has to be the fixture's process, as the number read back from
    // the row shows.
    picker->cbxProceslijst->setCurrentIndex(0);
    picker->btnOK->click();
  });
  FFrame->cmdAddDocument->click();
  EXPECT_EQ(Text("select beschrijving from document"), "Besluit vergunning");
  EXPECT_EQ(Int("select procesnr from document"), FProces);
  EXPECT_EQ(FData->LastSelectedDirectory(), bron.path());

  // Three files without a process: each its own name, product type none,
  // and the empty document type gives "Toezicht".
  Exec("delete from document");
  driver.Then([&](QWidget* w) {
    auto* picker = qobject_cast<TfrmOpenPreviewDialog*>(w);
    picker->SelectFiles({"a.pdf", "b.txt", "c.rtf"});
    picker->cbxDocTypes->setCurrentIndex(7);
    EXPECT_EQ(picker->DocType(), "Toezicht");
    // With more than one file the typed text must not be used, since it would give all three the
    // same description.
    picker->txtAltName->setText("genegeerd");
    picker->btnOK->click();
  });
  FFrame->cmdAddDocument->click();
  TDataSetPtr q = ZavDatabase->OpenQuery("select beschrijving, produkttypenr from document order by naam");
  QStringList beschrijvingen;
  for (; !q->Eof(); q->Next()) {
    beschrijvingen.append(q->FieldByName("BESCHRIJVING").AsString());
    // No process was chosen this time, so there is no product type to take over and the column
    // must be null, not 0.
    EXPECT_TRUE(q->FieldByName("PRODUKTTYPENR").IsNull());
  }
  EXPECT_EQ(beschrijvingen, (QStringList{"Toezicht a.pdf", "Toezicht b.txt", "Toezicht c.rtf"}));
}

TEST_F(DocumentenLijstTest, PickerRefusesWithoutAProcessAndLetsGoOfAPdf) {
  QTemporaryDir bron;
  WritePdf(bron.filePath("besluit.pdf"));
  for (const char* name : {"notitie.txt", "scan.pcx"}) {
    QFile file(bron.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("geen beeld");
  }
  TfrmOpenPreviewDialog picker;
  picker.SetStartDirectory(bron.path());
  // Makes a product type obligatory, while no processes have been given to choose from. That is
  // what lets the OK further down be refused.
  picker.SetForceerProdukttype(true);
  picker.show();
  EXPECT_FALSE(picker.cbxProceslijst->isEnabled());

  picker.SelectFiles({"besluit.pdf"});
  // Page 1 holds the PDF view and page 2 is used for the text file and for the unreadable image.
  EXPECT_EQ(picker.PreviewPage(), 1);
  ASSERT_TRUE(picker.PdfViewer());
  EXPECT_EQ(picker.PdfViewer()->PageCount(), 1);
  picker.SelectFiles({"notitie.txt"});
  EXPECT_EQ(picker.PreviewPage(), 2);
  // The viewer has to be gone as soon as another file is chosen, not when the dialog closes, so
  // that the PDF is no longer held.
  EXPECT_EQ(picker.PdfViewer(), nullptr);
  picker.SelectFiles({"scan.pcx"});
  // The file has the name of an image but plain text inside, and choosing it must still work: the
  // selection stands and its full path is returned.
  EXPECT_EQ(picker.PreviewPage(), 2);
  EXPECT_EQ(picker.FileName(0), bron.filePath("scan.pcx"));

  picker.btnOK->click();
  // A refused OK leaves the dialog open with its selection, so the user can still correct the
  // choice or cancel.
  EXPECT_TRUE(picker.isVisible());
  EXPECT_EQ(FNotes->Texts(), QStringList{"Kies een vergunningsoort."});
  picker.btnAnnuleren->click();
  EXPECT_FALSE(picker.isVisible());
  EXPECT_EQ(picker.result(), int(QDialog::Rejected));
}

}  // namespace
