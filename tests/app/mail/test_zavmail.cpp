/*
 * Checks the mail screen from the text of a message up to what arrives at an SMTP stub. The first
 * tests call the parsing functions directly; the others follow one path, in which PrepMail reads
 * the command lines and settings into the form and SendMessage then sends, asks or opens the
 * screen. Settings must therefore be changed before PrepMail, and dialog actions and answers
 * queued before SendMessage, which blocks while the screen is open. Results are read from the
 * stub, the saved copy, the unsent file and the recorded notes.
 */
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "MailTestFixture.h"
#include "MimeReader.h"
#include "QvIntlist.h"
#include "TestSupport.h"
#include "dmDataParent.h"
#include "qvlibFiles.h"
#include "uCouplingServices.h"
#include "uMailMessage.h"
#include "uZAVMail.h"
#include "uZavDatabase.h"

using namespace mailstub;
using apptest::Lit;

namespace {

// The last line of the question shown for a warning; the warnings themselves stand above it.
const QString kMailToch = QStringLiteral("Mail toch versturen?");

// --- Command lines ----------------------------------------------------------------

TEST(MailCommands, ParseMessageReadsCommandsUntilTheFirstOtherLine) {
  const struct {
    const char* name;
    const char* message;
    const char* to;
    const char* cc;
    const char* bcc;
    const char* subject;
    const char* from;
    TZAVMailConfimation confirmation;
    const char* body;
  } cases[] = {
      {"empty", "", "", "", "", "", "", vmcBoth, ""},
      {"colon forms",
       "email: a@x.nl\nCC: c@x.nl\nbcc: b@x.nl\nOnderwerp: Advies\nfrom: ik@x.nl\nBeste,\n\nGroet",
       "a@x.nl", "c@x.nl", "b@x.nl", "Advies", "ik@x.nl", vmcBoth, "Beste,\n\nGroet"},
      {"equals forms keep their text", "email=a@x.nl\nonderwerp=Test\nbody", "email=a@x.nl", "", "", "onderwerp=Test",
       "", vmcBoth, "body"},
      {"emailadres counts as email", "emailadres: a@x.nl\nbody", "emailadres:a@x.nl", "", "", "", "", vmcBoth, "body"},
      {"a blank line ends the commands", "email: a@x.nl\n\ncc: c@x.nl\nbody", "a@x.nl", "", "", "", "", vmcBoth,
       "\ncc: c@x.nl\nbody"},
      {"from without @ is ignored", "from: niemand\nbody", "", "", "", "", "", vmcBoth, "body"},
      {"a later line overwrites", "onderwerp: een\nonderwerp: twee\nemail: a@x.nl\nemail: b@x.nl", "b@x.nl", "", "",
       "twee", "", vmcBoth, ""},
      {"confirm line", "confirm=outlook\nbody", "", "", "", "", "", vmcOutlook, "body"},
      {"CR LF line ends", "onderwerp: a\r\nregel 1\r\nregel 2\r\n", "", "", "", "a", "", vmcBoth, "regel 1\nregel 2"},
      {"commands only in the first lines", "body\nemail: a@x.nl", "", "", "", "", "", vmcBoth, "body\nemail: a@x.nl"},
  };
  for (const auto& c : cases) {
    const TZAVMailFields f = ParseMessage(QString::fromUtf8(c.message));
    EXPECT_EQ(f.To, c.to) << c.name;
    EXPECT_EQ(f.Cc, c.cc) << c.name;
    EXPECT_EQ(f.Bcc, c.bcc) << c.name;
    EXPECT_EQ(f.Subject, c.subject) << c.name;
    EXPECT_EQ(f.From, c.from) << c.name;
    EXPECT_EQ(f.Confirmation, c.confirmation) << c.name;
    EXPECT_EQ(f.Body, c.body) << c.name;
  }
}

TEST(MailCommands, ConfirmationAddressListsAndTails) {
  // Only the equals sign gives confirm a value; a colon, no value or an unknown one falls back to
  // vmcBoth. A line that begins with noconfirm means none whatever follows, so "NOCONFIRM=zav"
  // does not select ZAV.
  const struct {
    const char* line;
    TZAVMailConfimation mode;
  } confirmations[] = {
      {"confirm=outlook", vmcOutlook}, {"Confirm=ZAV", vmcZAV},       {"confirm= none ", vmcNone},
      {"noconfirm", vmcNone},          {"NOCONFIRM=zav", vmcNone},    {"confirm=iets", vmcBoth},
      {"confirm", vmcBoth},            {"confirm: outlook", vmcBoth},
  };
  for (const auto& c : confirmations) EXPECT_EQ(SetConfirmation(c.line), c.mode) << c.line;

  // Text without an "@" yields an empty list. Otherwise "[NONE]" entries, spaces and empty entries
  // go, and an address that differs only in case counts as a duplicate, of which the first
  // spelling stays.
  const struct {
    const char* value;
    const char* cleaned;
  } lists[] = {
      {"geen adres", ""},
      {"[NONE]", ""},
      {"[none]", ""},  // without "@" only the exact "[NONE]" counts
      {"a@x.nl, [NONE], A@X.NL, b@x.nl", "a@x.nl,b@x.nl"},
      {"[NONE],a@x.nl", "a@x.nl"},
      {" a@x.nl ,b @x.nl,", "a@x.nl,b@x.nl"},
  };
  for (const auto& c : lists) EXPECT_EQ(CleanAddressList(c.value), c.cleaned) << c.value;

  // Only separators at the end are cut; the comma between the two addresses stays. A text of
  // nothing but separators becomes empty.
  EXPECT_EQ(StripAddressTail("a@x.nl, b@x.nl;. ,"), "a@x.nl, b@x.nl");
  EXPECT_EQ(StripAddressTail(" ,;."), "");
}

TEST(MailCommands, OutcomeCollectsFatalAndWarnings) {
  // The outcome is 0 for a fatal error, 1 for a mail that can go and 2 for one that needs a
  // question first. A fatal address does not end the checks: the last row still gathers four
  // messages, for the address, the subject, the body and the attachment.
  const struct {
    const char* to;
    const char* subject;
    const char* body;
    QStringList attachments;
    int outcome;
    int messages;
  } cases[] = {
      {"a@x.nl", "s", "b", {}, 1, 0},
      {"a@x.nl", "", "b", {}, 2, 1},
      {"a@x.nl", "s", "", {}, 2, 1},
      {"a@x.nl", "s", "b", {"Attachment x.pdf niet gevonden."}, 2, 1},
      {"geen", "", "", {"Attachment x.pdf niet gevonden."}, 0, 4},
  };
  for (const auto& c : cases) {
    // A new list for each row, because SmtpOutcome reports through it and the size is compared
    // with that row alone.
    QStringList messages;
    EXPECT_EQ(SmtpOutcome(c.to, c.subject, c.body, c.attachments, messages), c.outcome) << c.to << c.subject;
    EXPECT_EQ(messages.size(), c.messages) << c.to << c.subject;
  }
}

// --- Sending through SMTP -------------------------------------------------------

using MailScreenTest = MailTest;

TEST_F(MailScreenTest, RecipientsSubjectAttachmentsAndTheSavedCopy) {
  // Large and full of control bytes, so the attachment comes back equal only if the transfer
  // encoding and its line breaks are undone exactly.
  const QByteArray pdf = QByteArray("%PDF-1.4\n") + QByteArray(70000, '\x07') + "\n%%EOF";
  const QByteArray letter = QString::fromUtf8("Geachte heer, \u00EB\n.\n").toUtf8();
  const int d1 = AddDocument(FSubject, "besluit.pdf", WriteFile("docs/besluit.pdf", pdf));
  const int d2 = AddDocument(FSubject, QString::fromUtf8("brief \u00EB.txt"), WriteFile(QString::fromUtf8("docs/brief \u00EB.txt"), letter));

  // Lets SendMessage send at once without showing the screen. No driver is needed then, as long as
  // nothing in the mail calls for a correction.
  FForm->SetDontOpen(true);
  FForm->PrepMail(FSubject, 0,
                  QString::fromUtf8("email: a@x.nl, b@x.nl\ncc: c@x.nl\nbcc: geheim@x.nl\nonderwerp: Advies Po\u00EBzie\n"
                                    "Beste,\n.\n..punten\nGroet"),
                  false);
  // PrepMail only lists the subject's documents; a document is sent when its line is ticked.
  for (int i = 0; i < FForm->lstvAttachments->topLevelItemCount(); ++i)
    FForm->lstvAttachments->topLevelItem(i)->setCheckState(0, Qt::Checked);
  FForm->SendMessage(FTarget);

  EXPECT_TRUE(FNotes->Texts().isEmpty()) << FNotes->Texts().join("|").toStdString();
  const QList<TSmtpReceived> got = FSmtp.Messages();
  ASSERT_EQ(got.size(), 1);
  // The message has no from line, so the sender is the address that SetUp gave to user 1.
  EXPECT_EQ(got[0].MailFrom, "p.jansen@gemeente.example");
  // The envelope names all four recipients, the Bcc address included. The checks below make sure
  // that this address appears nowhere in the message, neither as a header nor elsewhere in the
  // data.
  EXPECT_EQ(got[0].Recipients, (QList<QByteArray>{"a@x.nl", "b@x.nl", "c@x.nl", "geheim@x.nl"}));
  // The saved copy is exactly what the server received.
  EXPECT_EQ(ReadFile(FTarget), got[0].Data);

  const TMimePart mail = ReadMime(got[0].Data);
  EXPECT_EQ(mail.Header("To"), "a@x.nl, b@x.nl");
  EXPECT_EQ(mail.Header("Cc"), "c@x.nl");
  EXPECT_EQ(mail.Header("Bcc"), "");
  EXPECT_FALSE(got[0].Data.contains("geheim@x.nl"));
  EXPECT_EQ(DecodeHeaderText(mail.Header("Subject")), QString::fromUtf8("Advies Po\u00EBzie"));
  // The body comes first, followed by the attachments in the order of the list.
  ASSERT_EQ(mail.Parts.size(), 3);
  // In SMTP a line with a single dot ends the data, and a leading dot is doubled on the way. Both
  // kinds of line must arrive as they were typed.
  EXPECT_EQ(mail.Parts[0].Content, "Beste,\r\n.\r\n..punten\r\nGroet");
  EXPECT_EQ(mail.Parts[1].FileName, "besluit.pdf");
  EXPECT_EQ(mail.Parts[1].Content, pdf);
  EXPECT_EQ(mail.Parts[2].FileName, QString::fromUtf8("brief \u00EB.txt"));
  EXPECT_EQ(mail.Parts[2].Content, letter);
  EXPECT_EQ(FForm->SubjectLine(), QString::fromUtf8("Advies Po\u00EBzie"));
  EXPECT_EQ(FForm->result(), int(mrOk));
  (void)d1;
  (void)d2;
  // No temporary file is left beside the copy.
  EXPECT_EQ(QDir(QFileInfo(FTarget).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(MailScreenTest, ASecondMailCarriesNothingOfTheFirst) {
  AddDocument(FSubject, "besluit.pdf", WriteFile("docs/besluit.pdf", "pdf"));
  FForm->SetDontOpen(true);
  FForm->PrepMail(FSubject, 0, "email: a@x.nl\ncc: c@x.nl\nbcc: d@x.nl\nonderwerp: Eerste\nTekst", false);
  FForm->lstvAttachments->topLevelItem(0)->setCheckState(0, Qt::Checked);
  FForm->SendMessage(FTarget);

  const QString second = FParent->GetSubjectPath(FSubject) + "tweede.txt";
  // The same form is used again without a reset in between, so PrepMail itself has to clear the
  // copies, the ticks and the recipients of the first mail.
  FForm->PrepMail(FSubject, 0, "email: b@x.nl\nonderwerp: Tweede\nTekst", false);
  FForm->SendMessage(second);
  const QList<TSmtpReceived> got = FSmtp.Messages();
  ASSERT_EQ(got.size(), 2);
  EXPECT_EQ(got[1].Recipients, QList<QByteArray>{"b@x.nl"});
  const TMimePart mail = ReadMime(got[1].Data);
  // Without attachments the mail is a single text part and not a multipart message; a tick left
  // from the first mail would change this type.
  EXPECT_EQ(mail.ContentType, "text/plain");
  EXPECT_EQ(mail.Header("Cc"), "");
  EXPECT_EQ(mail.Header("Subject"), "Tweede");
  EXPECT_TRUE(FForm->SelectedAttachments().Count() == 0);
}

TEST_F(MailScreenTest, InvalidToWithMissingAttachmentIsOneFatalDialog) {
  // The row points to a file that is never written, which makes the attachment the missing one.
  AddDocument(FSubject, "weg.pdf", FDocs + "weg.pdf");
  FForm->SetDontOpen(true);
  // "geen adres" has no "@", which makes the address invalid and the outcome fatal.
  FForm->PrepMail(FSubject, 0, "email: geen adres\nonderwerp: x\nTekst", false);
  FForm->lstvAttachments->topLevelItem(0)->setCheckState(0, Qt::Checked);
  TDialogDriver driver(FForm.get());
  driver.Then([&] { FForm->done(mrCancel); });  // the screen opens for a correction
  FForm->SendMessage(FTarget);

  // Both problems stand in one message, so the user sees them together and not in two dialogs.
  ASSERT_EQ(FNotes->Messages.size(), 1);
  EXPECT_EQ(FNotes->Messages[0].Type, mtError);
  EXPECT_EQ(FNotes->Messages[0].Text, "Fatale fout: 'Naar:'-adres is geen geldig e-mail adres.\n"
                                      "Attachment weg.pdf niet gevonden.");
  EXPECT_EQ(FSmtp.Connections(), 0);
  EXPECT_FALSE(QFile::exists(FTarget));
  EXPECT_EQ(driver.Shown, 1);
}

// A missing subject or body is a warning: Yes sends the mail as it is, and No opens the screen for
// a correction.
TEST_F(MailScreenTest, EmptySubjectOrBodyAsksBeforeSending) {
  const struct {
    const char* message;
    int answer;
    bool sent;
  } cases[] = {
      {"email: a@x.nl\nTekst", mrNo, false},
      {"email: a@x.nl\nonderwerp: x", mrNo, false},
      {"email: a@x.nl\nTekst", mrYes, true},
      {"email: a@x.nl\nonderwerp: x", mrYes, true},
  };
  for (const auto& c : cases) {
    QFile::remove(FTarget);
    FNotes->Clear();
    // The stub keeps the mails of earlier rows, so only the difference counts for this one.
    const int before = int(FSmtp.Messages().size());
    FForm->SetDontOpen(true);
    FForm->PrepMail(FSubject, 0, c.message, false);
    FNotes->Answer(c.answer);
    TDialogDriver driver(FForm.get());
    // done() closes the screen without the question that the cancel button asks, so no second
    // answer is needed. After Yes the screen should not open, and no action is queued.
    if (!c.sent) driver.Then([&] { FForm->done(mrCancel); });
    FForm->SendMessage(FTarget);
    ASSERT_FALSE(FNotes->Messages.isEmpty()) << c.message;
    EXPECT_EQ(FNotes->Messages[0].Type, mtWarning) << c.message;
    EXPECT_TRUE(FNotes->Messages[0].Text.endsWith("\n" + kMailToch)) << c.message;
    EXPECT_EQ(int(FSmtp.Messages().size()) - before, c.sent ? 1 : 0) << c.message;
    EXPECT_EQ(QFile::exists(FTarget), c.sent) << c.message;
  }
}

TEST_F(MailScreenTest, RefusedConnectionAndRefusedRecipientLeaveNoFile) {
  // No server: the first text, and the direct send raises it to the caller.
  SetSetting("smtp-port", QString::number(ClosedPort()));
  FForm->SetDontOpen(true);
  FForm->PrepMail(FSubject, 0, "email: a@x.nl\nonderwerp: x\nTekst", false);
  try {
    FForm->SendMessage(FTarget);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    // With the screen switched off there is no place to show the error and go on, so the caller
    // gets the exception.
    EXPECT_EQ(e.Message(), "Het is niet gelukt verbinding met de mailserver te maken.");
  }
  EXPECT_FALSE(QFile::exists(FTarget));

  // A refused recipient on the shown screen: the second text, and the
  // screen stays open for a correction.
  FSmtp.Stop();
  TSmtpStub refusing;
  refusing.RefuseRecipient = "weg@x.nl";
  refusing.Start();
  SetSetting("smtp-port", QString::number(refusing.Port()));
  FForm->SetDontOpen(false);
  FForm->PrepMail(FSubject, 0, "email: weg@x.nl\nonderwerp: x\nTekst", false);
  TDialogDriver driver(FForm.get());
  bool stayed = false;
  // The click on OK tries to send and fails. The second action can only run at a later tick if the
  // form is still visible, so reaching it proves that the screen stayed open.
  driver.Then([&] { FForm->btnOK->click(); });
  driver.Then([&] {
    stayed = true;
    FForm->done(mrCancel);
  });
  FForm->SendMessage(FTarget);
  EXPECT_TRUE(stayed);
  ASSERT_EQ(FNotes->Messages.size(), 1);
  EXPECT_TRUE(FNotes->Messages[0].Text.startsWith("Het is niet gelukt de mail (geheel) te versturen. (melding: "))
      << FNotes->Messages[0].Text.toStdString();
  EXPECT_TRUE(FNotes->Messages[0].Text.endsWith(")"));
  EXPECT_FALSE(QFile::exists(FTarget));
  EXPECT_TRUE(refusing.Messages().isEmpty());
  // Not even an unsent mail is kept here, since done() goes round the cancel button and its
  // question.
  EXPECT_EQ(QDir(QFileInfo(FTarget).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

// A mail whose copy cannot be written is not sent, and says why in Dutch,
// with what to do: a full disk, a read-only folder, a folder that cannot be
// made (a file stands in its place).
TEST_F(MailScreenTest, AMailWhoseCopyCannotBeWrittenSaysWhyInDutch) {
  const QString vol = FDir.filePath("vol");
  const QString alleenLezen = FDir.filePath("alleen-lezen");
  const QString blok = FDir.filePath("blok");
  for (const QString& map : {vol, alleenLezen}) ASSERT_TRUE(QDir().mkpath(map));
  testsupport::TSmallDisk volle(vol);
  testsupport::TSmallDisk gelezen(alleenLezen);
  // Mounting needs rights that an ordinary run may lack. The test is then skipped and not failed.
  if (!volle.Mounted() || !gelezen.ReadOnly()) GTEST_SKIP() << "no small tmpfs can be mounted here (needs root)";
  volle.FillLeaving(0);
  // The temporary QFile closes at the end of the statement and leaves an empty file behind. A
  // folder of the same name can then not be made.
  QFile(blok).open(QIODevice::WriteOnly);
  const QList<std::pair<QString, QString>> gevallen{
      {vol, "de schijf is vol. Maak ruimte vrij in de map %1 en probeer het opnieuw."},
      {alleenLezen, "de map %1 kan alleen gelezen worden. Vraag de beheerder de map beschrijfbaar te maken en probeer "
                    "het opnieuw."},
      {blok, "de map %1 bestaat niet en kon niet gemaakt worden. Controleer of de map bereikbaar is en of de "
             "documentenmap in de instellingen klopt, en probeer het opnieuw."}};
  FForm->SetDontOpen(true);
  for (const auto& [map, reden] : gevallen) {
    SCOPED_TRACE(map.toStdString());
    const QString target = map + "/mail.txt";
    FForm->PrepMail(FSubject, 0, "email: a@x.nl\nonderwerp: x\nTekst", false);
    try {
      FForm->SendMessage(target);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      // The reason has a placeholder of its own, which is filled with the folder before the whole
      // text goes into the outer message.
      EXPECT_EQ(e.Message(), QStringLiteral("Het is niet gelukt de mail (geheel) te versturen. (melding: Bestand %1 kan "
                                            "niet geschreven worden: %2)")
                                 .arg(target, QString(reden).arg(map)));
    }
    EXPECT_FALSE(QFile::exists(target));
  }
  EXPECT_TRUE(FSmtp.Messages().isEmpty());
}

TEST_F(MailScreenTest, ConfirmationDecidesWhetherTheScreenShows) {
  // SetDontOpen is not called in this test, so the command line alone decides. An unknown value or
  // a bare confirm counts as vmcBoth and shows the screen, just as zav does.
  const struct {
    const char* line;
    bool screen;
  } cases[] = {
      {"confirm=outlook", false}, {"confirm=none", false}, {"noconfirm", false},
      {"confirm=zav", true},      {"confirm=iets", true},  {"confirm", true},
  };
  for (const auto& c : cases) {
    QFile::remove(FTarget);
    FForm->PrepMail(FSubject, 0, QString::fromUtf8(c.line) + "\nemail: a@x.nl\nonderwerp: x\nTekst", false);
    // Made anew for each row. Where the screen does not open, the queued click stays unused and
    // goes away with the driver, so it cannot act on a later row.
    TDialogDriver driver(FForm.get());
    driver.Then([&] { FForm->btnOK->click(); });
    FForm->SendMessage(FTarget);
    EXPECT_EQ(driver.Shown, c.screen ? 1 : 0) << c.line;
    // The mail goes out in every row; the screen only adds the click on OK.
    EXPECT_TRUE(QFile::exists(FTarget)) << c.line;
  }
}

TEST_F(MailScreenTest, SenderComesFromTheUserOrTheGeneralAddress) {
  const QString letOp = QStringLiteral(
      "Let op! Er is van u geen persoonlijk e-mailadres bekend. Het algemene e-mailadres "
      "(vergunningen@gemeente.example) zal in plaats daarvan gebruikt worden als afzenderadres.");
  // The user's own address is used if it is valid and the setting allows it, and otherwise the
  // general one. The notice appears only when the own address was wanted but is unusable: not when
  // the setting says no, in capitals here, and not when the message has its own from line.
  const struct {
    const char* own;
    const char* useOwn;
    const char* message;
    const char* from;
    bool told;
  } cases[] = {
      {"p.jansen@gemeente.example", "ja", "Tekst", "p.jansen@gemeente.example", false},
      {"geen adres", "ja", "Tekst", "vergunningen@gemeente.example", true},
      {"p.jansen@gemeente.example", "NEE", "Tekst", "vergunningen@gemeente.example", false},
      {"geen adres", "ja", "from: team@gemeente.example\nTekst", "team@gemeente.example", false},
  };
  for (const auto& c : cases) {
    FNotes->Clear();
    Exec("update gebruiker set emailadres = " + Lit(c.own) + " where gebruikerid = 1");
    SetSetting("gebruik_e-mailadres_gebruiker", c.useOwn);
    FForm->PrepMail(FSubject, 0, c.message, false);
    // PrepMail has already settled the sender and shown any notice, so nothing needs to be sent
    // here.
    EXPECT_EQ(FForm->From(), c.from) << c.own << c.useOwn;
    EXPECT_EQ(FNotes->Texts(), c.told ? QStringList{letOp} : QStringList{}) << c.own << c.useOwn;
  }
}

TEST_F(MailScreenTest, EmptyPortMeansTwentyFiveAndABadOneStopsBeforeSending) {
  SetSetting("smtp-port", "");
  FForm->PrepMail(FSubject, 0, "email: a@x.nl\nTekst", false);
  EXPECT_EQ(FForm->SmtpPort(), 25);

  SetSetting("smtp-port", "2x5");
  try {
    // The error comes from PrepMail, before SendMessage is reached, and its text must name the
    // setting to correct.
    FForm->PrepMail(FSubject, 0, "noconfirm\nemail: a@x.nl\nonderwerp: x\nTekst", false);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains("smtp-port")) << e.Message().toStdString();
  }
  EXPECT_EQ(FSmtp.Connections(), 0);
}

// --- Unsent mails ----------------------------------------------------------------

TEST_F(MailScreenTest, CancellingKeepsTheMessageExactlyAndASendRemovesIt) {
  // The unsent file stands beside the target, with the extension replaced: doclistmail.txt gives
  // doclistmail.qvmail.
  const QString unsent = UnsentMailFileName(FTarget);
  EXPECT_EQ(QFileInfo(unsent).fileName(), "doclistmail.qvmail");
  const struct {
    QString message;
    QByteArray bytes;
  } cases[] = {
      {QString::fromUtf8("email: a@x.nl\nonderwerp: Caf\u00E9\nTekst"), QByteArray("email: a@x.nl\nonderwerp: Caf\xE9\nTekst")},
      {QString::fromUtf8("email: a@x.nl\nonderwerp: \u0141\u00F3d\u017A\r\nTekst\r\n"),
       QString::fromUtf8("email: a@x.nl\nonderwerp: \u0141\u00F3d\u017A\r\nTekst\r\n").toUtf8()},
  };
  for (const auto& c : cases) {
    FForm->PrepMail(FSubject, 0, c.message, false);
    TDialogDriver driver(FForm.get());
    // The answer is set before the key is pressed, because Escape asks its question at once and
    // the recorder has to reply to it.
    FNotes->Answer(mrYes);
    driver.Then([&] { QTest::keyClick(FForm.get(), Qt::Key_Escape); });  // Escape is "Annuleren"
    FForm->SendMessage(FTarget);
    EXPECT_EQ(FForm->result(), int(mrCancel));
    EXPECT_EQ(FNotes->Messages.last().Text,
              "Weet u zeker dat u de mail niet wilt verzenden?\n"
              "Het programma gaat dan gewoon door, wijzigingen worden niet opgeslagen.");
    EXPECT_EQ(ReadFile(unsent), c.bytes);
    // Reading has to recognise which of the two encodings was used, so each message must come back
    // unchanged.
    EXPECT_EQ(ReadUnsentMail(unsent), c.message);
    EXPECT_FALSE(QFile::exists(FTarget));
  }

  // Reopened as unsent and sent: the unsent file goes.
  FForm->PrepMail(FSubject, 0, ReadUnsentMail(unsent), true);
  // isHidden is used because the form itself is not shown yet: isVisible would be false for the
  // label in either case.
  EXPECT_FALSE(FForm->lblNietVerzonden->isHidden());
  TDialogDriver driver(FForm.get());
  driver.Then([&] { FForm->btnOK->click(); });
  FForm->SendMessage(FTarget);
  EXPECT_TRUE(QFile::exists(FTarget));
  EXPECT_FALSE(QFile::exists(unsent));
}

TEST_F(MailScreenTest, CancelQuestionAnsweredNoKeepsTheScreenAndANewMailLeavesNoFile) {
  // An empty message, so cancelling leaves nothing worth keeping and no unsent file is made.
  FForm->PrepMail(FSubject, 0, QString(), false);
  TDialogDriver driver(FForm.get());
  bool stayed = false;
  // Answering No must bring the user back to the screen. The next action checks that at a later
  // tick and then cancels for good with Yes.
  driver.Then([&] {
    FNotes->Answer(mrNo);
    FForm->cmdAnnuleren->click();
  });
  driver.Then([&] {
    stayed = FForm->isVisible();
    FNotes->Answer(mrYes);
    FForm->cmdAnnuleren->click();
  });
  FForm->SendMessage(FTarget);
  EXPECT_TRUE(stayed);
  EXPECT_FALSE(QFile::exists(UnsentMailFileName(FTarget)));
  EXPECT_EQ(FSmtp.Connections(), 0);
}

TEST_F(MailScreenTest, WithoutSmtpNothingIsSentAndTheScreenStays) {
  SetSetting("usesmtp", "nee");
  // "noconfirm" would normally send without the screen. It opens here because nothing can be sent,
  // so the user can still cancel and keep the text as an unsent mail.
  FForm->PrepMail(FSubject, 0, "noconfirm\nemail: a@x.nl\nonderwerp: x\nTekst", false);
  TDialogDriver driver(FForm.get());
  driver.Then([&] {
    FNotes->Answer(mrYes);
    FForm->cmdAnnuleren->click();
  });
  FForm->SendMessage(FTarget);
  EXPECT_EQ(driver.Shown, 1);
  // The first note is the explanation; the question about cancelling comes after it.
  EXPECT_EQ(FNotes->Texts().first(),
            "Verzenden via Outlook is op dit systeem niet mogelijk. Zet de instelling usesmtp op ja en vul smtp-host in.");
  EXPECT_FALSE(QFile::exists(FTarget));
  EXPECT_TRUE(QFile::exists(UnsentMailFileName(FTarget)));
  EXPECT_EQ(FSmtp.Connections(), 0);
}

// --- Attachments ---------------------------------------------------------------------

TEST_F(MailScreenTest, AttachmentListFollowsTheCaseSwitchAndKeepsTicks) {
  const int zaak = ZavDatabase->GetAnyID("GEN_ZAAKID");
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr) values (%1, %2)").arg(zaak).arg(FSubject));
  // The names are chosen against the order of creation: a-ander.pdf is added later but must be
  // listed first once both are shown.
  const int inCase = AddDocument(FSubject, "b-zaak.pdf", FDocs + "b-zaak.pdf", zaak);
  const int other = AddDocument(FSubject, "a-ander.pdf", FDocs + "a-ander.pdf");
  const int persoon = ZavDatabase->GetAnyID("GEN_PERSOONID");
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voorletters) values (%1, 'Jansen', 'P.')").arg(persoon));
  Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, rolnr) values (%1, %2, 1)").arg(persoon).arg(FSubject));
  // A document of a person who is linked to the subject and not of the subject itself. It comes
  // from another table, with an id of its own.
  Exec(QStringLiteral("insert into documentp (documentpid, persoonnr, naam, pad) values (77, %1, 'paspoort.pdf', 'x')")
           .arg(persoon));

  // Reads the list as pairs of the id, kept in the user role of the first column, and the shown
  // name.
  auto items = [&] {
    QList<QPair<int, QString>> list;
    for (int i = 0; i < FForm->lstvAttachments->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = FForm->lstvAttachments->topLevelItem(i);
      list.append({item->data(0, Qt::UserRole).toInt(), item->text(0)});
    }
    return list;
  };
  FForm->PrepMail(FSubject, zaak, QString(), false);
  EXPECT_TRUE(FForm->chkCurrentZaakOnly->isChecked());
  EXPECT_FALSE(FForm->chkCurrentZaakOnly->isHidden());
  EXPECT_EQ(items(), (QList<QPair<int, QString>>{{inCase, "b-zaak.pdf"}}));
  // The third column shows the date that AddDocument stores, 2024-03-01, with the day first.
  EXPECT_EQ(FForm->lstvAttachments->topLevelItem(0)->text(2), "01-03-2024");
  FForm->lstvAttachments->topLevelItem(0)->setCheckState(0, Qt::Checked);

  FForm->chkCurrentZaakOnly->click();
  // A person's document has its id negated, so 77 becomes -77 and cannot be confused with a row of
  // the document table. Its name gets the person's name in front.
  EXPECT_EQ(items(), (QList<QPair<int, QString>>{{other, "a-ander.pdf"}, {inCase, "b-zaak.pdf"}, {-77, "P. Jansen: paspoort.pdf"}}));
  EXPECT_EQ(FForm->lstvAttachments->topLevelItem(1)->checkState(0), Qt::Checked);
  EXPECT_EQ(FForm->lstvAttachments->topLevelItem(0)->checkState(0), Qt::Unchecked);
  FForm->lstvAttachments->topLevelItem(2)->setCheckState(0, Qt::Checked);
  // The selection holds both kinds of id in one list, and the sign is what tells them apart.
  EXPECT_EQ(FForm->SelectedAttachments().Count(), 2);
  EXPECT_EQ(FForm->SelectedAttachments()[1], -77);

  // Without a case the switch is off and hidden.
  FForm->PrepMail(FSubject, 0, QString(), false);
  EXPECT_TRUE(FForm->chkCurrentZaakOnly->isHidden());
  // Case number 0 means no filter, so all three documents are listed. The ticks of the previous
  // mail are gone.
  EXPECT_EQ(items().size(), 3);
  EXPECT_EQ(FForm->SelectedAttachments().Count(), 0);
}

TEST_F(MailScreenTest, StagingCopiesAMatchingFileAndFetchesOtherwise) {
  SetSetting("edocs_koppeling", "ja");
  TCouplingRecorder couplings;
  const QString local = WriteFile("docs/besluit.pdf", "lokaal");
  // Taken from the real file, so the first row matches by content and not by a number written into
  // the test.
  const QString md5 = FParent->GetMD5(local);
  // The subject number in front keeps documents of the same name from different subjects apart in
  // this shared folder.
  const QString staged = UserAppDataFolder("zavedocs") + QString::number(FSubject) + "_besluit.pdf";
  // A local file is copied only if its checksum matches; otherwise the document is fetched.
  // Without an external id there is nothing to ask for, so the third row falls back on the local
  // copy despite the difference. The fourth has the right checksum but no file at its path, and is
  // fetched.
  const struct {
    const char* name;
    QString pad;
    QString checksum;
    QString externID;
    QByteArray content;
    bool fetched;
  } cases[] = {
      {"matching checksum", local, md5, "ext-1", "lokaal", false},
      {"differing checksum", local, "0000", "ext-1", "opgehaald", true},
      {"differing, no external id", local, "0000", "", "lokaal", false},
      {"missing file", FDocs + "weg/besluit.pdf", md5, "ext-1", "opgehaald", true},
  };
  for (const auto& c : cases) {
    // Every row ends at the same staged path, so a file left by the row before could pass for the
    // result of this one.
    QFile::remove(staged);
    couplings.Calls.clear();
    const int doc = AddDocument(FSubject, "besluit.pdf", c.pad, 0, c.externID, c.checksum);
    EXPECT_EQ(GetDocumentPath(doc, FSubject, 1), staged) << c.name;
    EXPECT_EQ(ReadFile(staged), c.content) << c.name;
    EXPECT_EQ(couplings.Calls.size(), c.fetched ? 1 : 0) << c.name;
    if (c.fetched) {
      // The fetch must be told to write straight to the staged path, which is also the path
      // returned.
      EXPECT_EQ(couplings.Calls.value(0), QStringLiteral("EDocs(1, ZAV).GetDocument(%1, ext-1, %2)").arg(doc).arg(staged))
          << c.name;
    }
  }

  // The ZS-DMS fetches through its own client.
  SetSetting("edocs_koppeling", "nee");
  SetSetting("zsdms_externe_service_aan", "ja");
  QFile::remove(staged);
  couplings.Calls.clear();
  const int dms = AddDocument(FSubject, "besluit.pdf", local, 0, "ext-2", "0000");
  EXPECT_EQ(GetDocumentPath(dms, FSubject, 1), staged);
  EXPECT_EQ(ReadFile(staged), "opgehaald");
  EXPECT_EQ(couplings.Calls, QStringList{QStringLiteral("ZsDms(1).GetDocument(%1, ext-2, %2)").arg(dms).arg(staged)});
  SetSetting("zsdms_externe_service_aan", "nee");

  // Without a coupled document system the local file is used as it is.
  const int doc = AddDocument(FSubject, "besluit.pdf", "C:\\oud\\besluit.pdf");
  EXPECT_EQ(GetDocumentPath(doc, FSubject, 1), FParent->GetSubjectPath(FSubject) + "besluit.pdf");
}

}  // namespace
