/*
 * Checks how replies in an IMAP folder become reply dates of departments, and how a dialog shows
 * and edits those dates. A test serves folders from a stub, lets the reader search them for a case
 * number, and then looks at the returned count, the shown notes, the opened files and the log. The
 * reader and the tests share one list of departments, so results are read straight from its
 * objects.
 */
#include <QCoreApplication>
#include <QDateEdit>
#include <algorithm>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include "LogCapture.h"
#include "MailTestFixture.h"
#include "TTestCa.h"
#include "dmOutlookKoppeling.h"
#include "dmZAVIniFile.h"
#include "fmEditStatusMail.h"
#include "uMailTransport.h"
#include "uOpener.h"
#include "uStatusMail.h"

using namespace mailstub;

namespace {

const QString kUnknownSender = QStringLiteral("Kan niet bepalen van welke instantie het bericht afkomstig is.");
const QString kRegistratie = QStringLiteral("ZAV-2024-12");

// Sets up three departments, the last without an address, and a reader that works on them. The
// IMAP stub is not started here, because each test first chooses its folders.
class StatusMailTest : public MailTest {
 protected:
  void SetUp() override {
    MailTest::SetUp();
    // The setting is a path from the top with a comma between the levels, so this value means the
    // folder INBOX/Adviezen.
    SetSetting("inbox_adviesaanvragen", "INBOX,Adviezen");
    SetSetting("imap-gebruiker", "advies");
    SetSetting("imap-wachtwoord", "geheim");
    FPolitie = Department("1", "Politie", "politie@example.nl");
    FBrandweer = Department("2", "Brandweer", "brandweer@example.nl");
    FZonderAdres = Department("3", "Welstand", "");
    FReader.SetHuidigGebied(1);
    FReader.SetStatusMailList(&FList);
    // The account's password goes only over TLS: the server offers STARTTLS
    // with a certificate the test's own authority signed.
    SetMailCaBundle(FCa.BundleFile());
    FImap.UseTls(TImapStub::kStartTls, FCert.Key, FCert.Cert);
  }
  void TearDown() override {
    // Runs after every test of this fixture, so a login outside TLS fails the test even when its
    // own checks pass.
    EXPECT_FALSE(FImap.CredentialsInClear());
    SetMailCaBundle(QString());
    MailTest::TearDown();
  }

  // The tests keep this pointer to read DateReply later, so it must stay valid while further
  // departments are added.
  TStatusMailObject* Department(const QString& id, const QString& name, const QString& address) {
    TStatusMailObject* mail = FList.Add(id);
    mail->Name = name;
    mail->EmailAdres = address;
    return mail;
  }

  // Starts the server with the folders and points the area at it.
  void StartImap(const QList<TImapStubFolder>& folders) {
    FImap.Folders = folders;
    FImap.Start();
    // Written after Start, because the address needs the port the stub listens on.
    SetSetting("imap-server", QStringLiteral("imap://127.0.0.1:%1").arg(FImap.Port()));
  }

  // The date goes to the stub beside the message and not into MakeMessage, so a test can give two
  // replies with the same text different dates. The default is 09:15 in UTC.
  static TImapStubMessage Reply(qint64 uid, const QByteArray& from, const QByteArray& subject,
                                const QByteArray& date = "05-Mar-2024 10:15:00 +0100") {
    return {uid, MakeMessage(from, subject, "Advies: akkoord."), date};
  }

  // Expected moments are written in UTC and converted here, so the tests hold in whatever time
  // zone the machine uses.
  static TDateTime Local(const QDateTime& moment) { return QDateTimeToDateTime(moment.toLocalTime()); }

  couplingtest::TTestCa FCa;
  // Issued by FCa, so FCa must be declared above it: members are initialised in the order of their
  // declaration.
  couplingtest::TKeyAndCert FCert = FCa.Issue(QStringLiteral("127.0.0.1"));
  TImapStub FImap;
  TStatusMailList FList;
  // Holds a pointer to FList. Declared after it, the reader is destroyed first and the pointer
  // does not outlive the list.
  TmodOutlookKoppeling FReader;
  TOpenerRecorder FOpener;
  TStatusMailObject* FPolitie = nullptr;
  TStatusMailObject* FBrandweer = nullptr;
  TStatusMailObject* FZonderAdres = nullptr;
};

// Only messages 3 and 8 set a date, hence the count of 2. Message 5 is also from Politie, but the
// date of message 3 is already there and stays. Messages 6 and 7 have senders that match no
// department exactly, which gives the two notes. Messages 4 and 9 lack the exact case number and
// are passed over.
TEST_F(StatusMailTest, RepliesSetMissingDatesOfKnownSendersOnly) {
  const QList<TImapStubMessage> messages = {
      Reply(3, "Politie <politie@example.nl>", "RE: Adviesaanvraag ZAV-2024-12"),
      Reply(4, "brandweer@example.nl", "RE: Adviesaanvraag zav-2024-12"),  // another case: not ours
      Reply(5, "politie@example.nl", "RE: Rappel ZAV-2024-12", "07-Mar-2024 08:00:00 +0100"),
      Reply(6, "Brandweer <BRANDWEER@example.nl>", "RE: ZAV-2024-12"),  // address in another case
      Reply(7, "onbekend@example.nl", "Fwd: ZAV-2024-12"),
      Reply(8, "=?UTF-8?B?QnJhbmR3ZWVyIMOr?= <brandweer@example.nl>", "=?UTF-8?Q?Antwoord_ZAV-2024-12_=C3=AB?=",
            "06-Mar-2024 14:30:00 +0000"),
      Reply(9, "politie@example.nl", "Vergadering"),
  };
  StartImap({{"INBOX", {}}, {"INBOX/Adviezen", messages}});

  EXPECT_EQ(FReader.UpdateStatusMailList(kRegistratie), 2);
  EXPECT_EQ(FPolitie->DateReply, Local(QDateTime(QDate(2024, 3, 5), QTime(9, 15), Qt::UTC)));
  EXPECT_EQ(FBrandweer->DateReply, Local(QDateTime(QDate(2024, 3, 6), QTime(14, 30), Qt::UTC)));
  // A department without an address never takes an unknown sender's reply.
  EXPECT_EQ(FZonderAdres->DateReply, 0);
  EXPECT_EQ(FNotes->Texts(), (QStringList{kUnknownSender, kUnknownSender}));

  // Every reply about the case is opened for the user, as it was received.
  ASSERT_EQ(FOpener.Opened.size(), 5);
  // Opening depends on the subject alone: 5 is here though its date was not used, and 6 and 7
  // though their sender is unknown.
  const qint64 opened[] = {3, 5, 6, 7, 8};
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(FOpener.Opened[i].endsWith(QStringLiteral("statusmail_%1.eml").arg(opened[i]))) << i;
    const auto m = std::find_if(messages.begin(), messages.end(), [&](const auto& m) { return m.Uid == opened[i]; });
    EXPECT_EQ(ReadFile(FOpener.Opened[i]), m->Content) << i;
  }

  // A second look finds the dates set and counts nothing.
  FNotes->Clear();
  EXPECT_EQ(FReader.UpdateStatusMailList(kRegistratie), 0);
}

TEST_F(StatusMailTest, NoFolderSettingMeansNoConnection) {
  StartImap({{"INBOX", {Reply(3, "politie@example.nl", "ZAV-2024-12")}}});
  // Emptied after StartImap, with a matching reply waiting on a running server, so a connection
  // made regardless would be counted.
  SetSetting("inbox_adviesaanvragen", "");
  EXPECT_EQ(FReader.UpdateStatusMailList(kRegistratie), 0);
  EXPECT_EQ(FImap.Connections(), 0);
  EXPECT_TRUE(FNotes->Texts().isEmpty());
}

TEST_F(StatusMailTest, FailuresAreShownAndCountNothing) {
  StartImap({{"INBOX", {Reply(3, "politie@example.nl", "ZAV-2024-12")}}, {"INBOX/Adviezen", {}}});
  const QString failed = QStringLiteral("Controle e-mail is mislukt.\nOriginele melding: \n");
  const struct {
    const char* name;
    const char* setting;
    QString value;
    QString message;
  } cases[] = {
      {"unknown folder", "inbox_adviesaanvragen", "INBOX,Onbekend",
       failed + "De opgegeven mailbox (Onbekend) kan niet gevonden worden."},
      {"no server", "imap-server", "", failed + "De instelling imap-server is leeg; vul het adres van de mailserver in."},
  };
  // Each round spoils one setting and puts the old value back, so the next round fails for its own
  // reason only. The disconnect line must be logged on the failing path too.
  for (const auto& c : cases) {
    const QString before = TmodZavIniFile::InstellingByName(c.setting, 1);
    SetSetting(c.setting, c.value);
    FNotes->Clear();
    testsupport::TLogCapture log({ltDebug, ltError});
    EXPECT_EQ(FReader.UpdateStatusMailList(kRegistratie), 0) << c.name;
    EXPECT_EQ(FNotes->Texts(), QStringList{c.message}) << c.name;
    EXPECT_TRUE(log.Lines().contains("UpdateStatusMailList failed.")) << c.name;
    EXPECT_TRUE(log.Lines().contains("Disconnecting from outlook.")) << c.name;
    SetSetting(c.setting, before);
  }
  EXPECT_EQ(FPolitie->DateReply, 0);

  // A password the server refuses: the transport's text under the same
  // heading.
  SetSetting("imap-wachtwoord", "fout");
  FNotes->Clear();
  EXPECT_EQ(FReader.UpdateStatusMailList(kRegistratie), 0);
  ASSERT_EQ(FNotes->Messages.size(), 1);
  EXPECT_EQ(FNotes->Messages[0].Type, mtError);
  EXPECT_TRUE(FNotes->Messages[0].Text.startsWith(failed));
}

TEST_F(StatusMailTest, FolderPathFromTheTopWithQuotedAndForeignNames) {
  StartImap({{"INBOX", {}},
             {"INBOX/Adviezen", {}},
             {"INBOX/Advies &AOs-/2024", {Reply(3, "politie@example.nl", "ZAV-2024-12")}},
             {"Archief", {}}});
  // The first name matches INBOX in another case. The quotes keep the space inside the second
  // name, while the space after them separates it from 2024.
  SetSetting("inbox_adviesaanvragen", QString::fromUtf8("inbox, \"Advies \u00EB\" 2024"));
  testsupport::TLogCapture log({ltDebug, ltError});
  EXPECT_EQ(FReader.UpdateStatusMailList(kRegistratie), 1);
  const QStringList tree = {
      "Get Folder Adviesaanvragen.",
      "Nr of boxes: 2",
      "Box 1: INBOX",
      "  Nr of boxes: 2",
      "  Box 1: Adviezen",
      "    Nr of boxes: 0",
      QString::fromUtf8("  Box 2: Advies \u00EB"),
      "    Nr of boxes: 1",
      "    Box 1: 2024",
      "      Nr of boxes: 0",
      "Box 2: Archief",
      "  Nr of boxes: 0",
      "  Going in.",
      "  Selecting inbox",
      QString::fromUtf8("  Selecting Advies \u00EB"),
      "  Selecting 2024",
  };
  // The tree is compared as one unbroken run from its first line, so an extra or missing line in
  // between fails the test.
  const qsizetype start = log.Lines().indexOf("Get Folder Adviesaanvragen.");
  ASSERT_GE(start, 0);
  EXPECT_EQ(log.Lines().mid(start, tree.size()), tree);
  EXPECT_TRUE(log.Lines().contains("Looping through 1 emails."));
  EXPECT_TRUE(log.Lines().contains("Subject: ZAV-2024-12"));
  EXPECT_TRUE(log.Lines().contains("      From: politie@example.nl"));
}

TEST_F(StatusMailTest, AFailedDisplayIsShownAndTheReplyStillCounts) {
  StartImap({{"INBOX", {}}, {"INBOX/Adviezen", {Reply(3, "politie@example.nl", "ZAV-2024-12")}}});
  FOpener.Succeed = false;
  EXPECT_EQ(FReader.UpdateStatusMailList(kRegistratie), 1);
  // The desktop's verdict comes after the reading is done.
  EXPECT_TRUE(FNotes->Texts().isEmpty());
  // Delivers the queued result of the failed opening. Until then no note exists, which the check
  // above relies on.
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(FOpener.Opened.size(), 1);
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Het bestand '%1' kon niet geopend worden.").arg(FOpener.Opened[0])});
}

TEST_F(StatusMailTest, SenderIsTheLastKnownAddressBeforeTheSentLine) {
  EXPECT_EQ(FReader.FindKnownAddress("Van: x@y.nl; Politie <politie@example.nl>"), "politie@example.nl");
  EXPECT_EQ(FReader.FindKnownAddress("Van: POLITIE@example.nl"), "");
  // The address after the "Verzonden" line is known as well, but must not be taken: it is a
  // recipient and not the sender.
  EXPECT_EQ(FReader.FindSender({"Van: politie@example.nl", "Verzonden: dinsdag", "Aan: brandweer@example.nl"}),
            "politie@example.nl");
  EXPECT_EQ(FReader.FindSender({"Van: brandweer@example.nl", "Namens: iemand", "VERZONDEN: x"}), "");
  EXPECT_EQ(FNotes->Texts(), QStringList{kUnknownSender});
  // An empty sender must not match the department whose address is also empty.
  EXPECT_EQ(FReader.SetReplyDate("", 45000), 0);
  EXPECT_EQ(FZonderAdres->DateReply, 0);
}

// --- The dialog -------------------------------------------------------------------

TEST_F(StatusMailTest, DialogShowsALinePerDepartmentAndTakesDates) {
  // A TDateTime counts days, with the time as the fraction, so date and time can simply be added.
  FPolitie->DateReply = EncodeDate(2024, 3, 5) + EncodeTime(10, 15, 0, 0);
  TfrmStatusMail dialog;
  dialog.SetHuidigGebied(1);
  const QString saved = FDocs + "advies.msg";
  dialog.UpdateSbxStatusMailList(FSubject, saved, FList);
  // Filling again replaces the lines.
  dialog.UpdateSbxStatusMailList(FSubject, saved, FList);
  const QList<TsfmEditStatusMail*> lines = dialog.Lines();
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0]->objectName(), "editStatusMail0");
  EXPECT_EQ(lines[1]->lblSentTo->text(), "Brandweer");
  EXPECT_EQ(lines[0]->txtDateReply->date(), QDate(2024, 3, 5));
  EXPECT_EQ(lines[1]->txtDateReply->text().trimmed(), "");

  // An edit in a line reaches the department's object at once, without waiting for OK.
  lines[1]->txtDateReply->setDate(QDate(2024, 3, 8));
  EXPECT_EQ(FBrandweer->DateReply, EncodeDate(2024, 3, 8));

  dialog.btnOpenEmail->click();
  EXPECT_EQ(FOpener.Opened, QStringList{saved});

  // One driver serves both exec calls: the first action closes the first run with OK, and the
  // second waits in the queue until the dialog shows again.
  TDialogDriver driver(&dialog);
  driver.Then([&] { dialog.btnOK->click(); });
  driver.Then([&] { dialog.btnAnnuleren->click(); });
  EXPECT_EQ(dialog.exec(), int(mrOk));
  EXPECT_EQ(dialog.exec(), int(mrCancel));
}

}  // namespace
