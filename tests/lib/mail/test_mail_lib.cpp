#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include "MailStubs.h"
#include "MimeReader.h"
#include "TTestCa.h"
#include "uClock.h"
#include "uMailMessage.h"
#include "uMailTransport.h"

using namespace mailstub;

namespace {

// The buffer lives in memory and goes with this call; the returned QByteArray shares or copies its
// bytes and so outlives it. An exception from WriteMailMessage passes straight to the test.
QByteArray Written(const TMailMessage& message) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  WriteMailMessage(message, buffer);
  return buffer.data();
}

// Uses EXPECT_TRUE because the ASSERT macros need a function that returns void: a failed open is
// reported and the test goes on. QFile's destructor closes and flushes the file, so the content is
// on disk once the caller has the path.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content) {
  const QString path = dir.filePath(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
  return path;
}

TEST(MailMessage, DateHeaderUsesEnglishNamesAndTheOffset) {
  const QDateTime winter(QDate(2024, 3, 15), QTime(9, 5, 7), Qt::OffsetFromUTC, 3600);
  EXPECT_EQ(MailDateText(winter), "Fri, 15 Mar 2024 09:05:07 +0100");
  // The offset is -12600 seconds, and one sign covers hours and minutes together: -0330. The day
  // of the month is not padded here, "3 Dec", while hours, minutes and seconds are.
  const QDateTime west(QDate(2023, 12, 3), QTime(23, 0), Qt::OffsetFromUTC, -(3 * 3600 + 30 * 60));
  EXPECT_EQ(MailDateText(west), "Sun, 3 Dec 2023 23:00:00 -0330");
}

TEST(MailMessage, HeaderTextsRoundTripAndForeignEncodingsDecode) {
  // Plain ASCII, Latin letters with curly quotes, and a text beyond Latin-1. The last one holds
  // forty times U+00EB, 80 bytes in UTF-8, which cannot fit in one encoded word of at most 75
  // characters, so the encoder has to split it without cutting a character in two.
  const QString texts[] = {
      QStringLiteral("Advies vergunning 2024-0012"),
      QString::fromUtf8("Advies caf\u00E9 \u201Cde Po\u00EBzie\u201D"),
      QString::fromUtf8("\u0141\u00F3d\u017A ") + QString(40, QChar(0x00EB)) + QString::fromUtf8(" \U0001F600 einde"),
  };
  for (const QString& text : texts) {
    QByteArray encoded = EncodeHeaderText(text);
    // Splitting at the line feed leaves the carriage return on the line, so 77 means 76 characters
    // of text plus that one.
    for (const QByteArray& line : encoded.split('\n')) EXPECT_LE(line.size(), 77) << encoded.constData();
    // Takes out just the CRLF, as unfolding a header does. A blank that opened the next line stays
    // behind, and the decoder has to drop it between two encoded words or the text would gain
    // spaces.
    EXPECT_EQ(DecodeHeaderText(encoded.replace("\r\n", "")), text);
  }
  EXPECT_EQ(EncodeHeaderText("Gewoon ASCII"), "Gewoon ASCII");
  // Adjacent encoded words join without the blank between them; text
  // around them stays.
  EXPECT_EQ(DecodeHeaderText("Re: =?ISO-8859-1?Q?caf=E9_?= =?utf-8?b?w6s=?= klaar"),
            QString::fromUtf8("Re: caf\u00E9 \u00EB klaar"));
  // A single E9 byte at the end is not valid UTF-8 and no encoded word declares its character set;
  // it must still come out as one letter instead of a replacement character.
  EXPECT_EQ(DecodeHeaderText("Ruw caf\xE9"), QString::fromUtf8("Ruw caf\u00E9"));
}

TEST(MailMessage, QuotedPrintableKeepsLinesShortAndDecodesBack) {
  // Each piece forces one rule: the equals sign must be escaped, U+00EB takes two bytes, 200 times
  // x needs soft line breaks, and a blank stands right before a line break.
  const QString text = QString::fromUtf8("a=b \u00EB\n") + QString(200, QLatin1Char('x')) + QStringLiteral("\nspatie aan het eind \n.punt");
  const QByteArray encoded = EncodeQuotedPrintable(text);
  for (const QByteArray& line : encoded.split('\n')) EXPECT_LE(line.size(), 77);
  EXPECT_TRUE(encoded.startsWith("a=3Db =C3=AB\r\n"));
  // A blank at the end of a line may be stripped on the way, so it has to travel as =20.
  EXPECT_TRUE(encoded.contains("eind=20\r\n"));
  // A header and an empty line in front make the encoded text a complete part, so that ReadMime
  // undoes the encoding.
  const TMimePart part = ReadMime("Content-Transfer-Encoding: quoted-printable\r\n\r\n" + encoded);
  // Line feeds come back as CRLF, and the last line, which had no break, gains one. The replace
  // works in place, hence the copy of the constant text.
  EXPECT_EQ(QString::fromUtf8(part.Content), QString(text).replace("\n", "\r\n") + "\r\n");
}

TEST(MailMessage, SinglePartWithoutAttachmentsMultipartWithThem) {
  // Has to stay alive while the message is written: the Date header is compared with this clock
  // further on.
  TFixedClock clock(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
  QTemporaryDir dir;
  QByteArray binary;
  // 7 and 256 have no common factor, so i * 7 runs through every byte value, zero, CR and LF
  // included. An attachment treated as text anywhere would come back changed.
  for (int i = 0; i < 5000; ++i) binary += char(i * 7);
  const QString pdf = WriteFile(dir, "besluit.pdf", binary);
  const QString odd = WriteFile(dir, QString::fromUtf8("bijlage \u00EB \"1\".txt"), "tekst");

  TMailMessage message;
  message.From = "vergunningen@gemeente.example";
  message.To = QStringList{"a@example.nl", "b@example.nl"};
  message.Subject = "Besluit";
  message.Body = "Regel 1\nRegel 2";
  const TMimePart plain = ReadMime(Written(message));
  EXPECT_EQ(plain.ContentType, "text/plain");
  EXPECT_EQ(plain.Content, "Regel 1\r\nRegel 2\r\n");
  EXPECT_EQ(plain.Header("To"), "a@example.nl, b@example.nl");
  EXPECT_EQ(plain.Header("Cc"), "");
  EXPECT_EQ(plain.Header("MIME-Version"), "1.0");
  EXPECT_TRUE(plain.Header("Message-ID").startsWith("<"));
  EXPECT_EQ(plain.Header("Date"), MailDateText(clock.Now()));

  message.Attachments = QStringList{pdf, odd};
  const TMimePart mixed = ReadMime(Written(message));
  EXPECT_EQ(mixed.ContentType, "multipart/mixed");
  // An ASSERT, since the indexing below would run past the list if a part were missing.
  ASSERT_EQ(mixed.Parts.size(), 3);
  EXPECT_EQ(mixed.Parts[0].Content, "Regel 1\r\nRegel 2");  // the last line break belongs to the boundary
  // The bytes written to this file do not form a PDF, so the type has to come from the file name.
  EXPECT_EQ(mixed.Parts[1].ContentType, "application/pdf");
  EXPECT_EQ(mixed.Parts[1].FileName, "besluit.pdf");
  EXPECT_EQ(mixed.Parts[1].Content, binary);
  EXPECT_EQ(mixed.Parts[2].ContentType, "text/plain");
  EXPECT_EQ(mixed.Parts[2].FileName, QString::fromUtf8("bijlage \u00EB \"1\".txt"));
  EXPECT_EQ(mixed.Parts[2].Content, "tekst");

  // This file was not created. The writer must raise an error instead of producing a message that
  // lacks an attachment.
  message.Attachments = QStringList{dir.filePath("weg.pdf")};
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  EXPECT_THROW(WriteMailMessage(message, buffer), Exception);
}

TEST(MailMessage, LongAddressListsFoldAfterACommaAndReadBack) {
  TMailMessage message;
  // Each address is 26 or 27 characters, over 300 together, so the To header cannot stay on one
  // line.
  for (int i = 0; i < 12; ++i) message.To.append(QStringLiteral("afdeling%1@gemeente.example").arg(i));
  const QByteArray written = Written(message);
  const QByteArray headers = written.left(written.indexOf("\r\n\r\n"));
  for (const QByteArray& line : headers.split('\n')) EXPECT_LE(line.size(), 78);
  const QByteArray to = ReadMime(written).Header("To");
  // Unfolding may leave blanks after the commas. With all blanks removed, the split gives back the
  // twelve addresses in their order.
  EXPECT_EQ(QString::fromLatin1(to).remove(' ').split(','), message.To);
}

// Text outside ASCII is written as UTF-16 in base64 between & and -. For U+00E9 the bits
// 0000000011101001 fall into 000000, 001110 and 1001 padded to 100100, which are A, O and k:
// "&AOk-". The ampersand itself becomes "&-", and two such letters in a row share one run, as in
// "&AOsA6w-".
TEST(MailTransport, ModifiedUtf7NamesRoundTrip) {
  const struct {
    const char* name;
    const char* encoded;
  } cases[] = {
      {"Adviezen", "Adviezen"},
      {"A&B", "A&-B"},
      {"Caf\u00E9", "Caf&AOk-"},
      {"\u65E5\u672C\u8A9E", "&ZeVnLIqe-"},
      {"Postvak IN/\u00EB\u00EB", "Postvak IN/&AOsA6w-"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ImapUtf7Encode(QString::fromUtf8(c.name)), QByteArray(c.encoded)) << c.name;
    EXPECT_EQ(ImapUtf7Decode(c.encoded), QString::fromUtf8(c.name)) << c.encoded;
  }
}

// Gives each test its own message file. The ASSERT in SetUp makes GoogleTest skip the test body
// when the file cannot be created.
class SmtpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FMessage = FDir.filePath("bericht.eml");
    QFile file(FMessage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Lines that begin with a full stop must arrive unchanged: the transport
    // stuffs them and the server takes the stuffing off.
    FContent = "Subject: test\r\n\r\n.\r\n..twee\r\n.punt\r\nslot\r\n";
    file.write(FContent);
  }

  QTemporaryDir FDir;
  QString FMessage;
  // The exact bytes in the file. The body opens with a line holding just a full stop, which would
  // end the SMTP data early if it went out as it is.
  QByteArray FContent;
};

TEST_F(SmtpClientTest, EnvelopeAndDataArriveUnchanged) {
  TSmtpStub stub;
  stub.Start();
  TSmtpClient("127.0.0.1", stub.Port()).Send("van@example.nl", {"a@example.nl", "b@example.nl"}, FMessage);
  const QList<TSmtpReceived> got = stub.Messages();
  ASSERT_EQ(got.size(), 1);
  EXPECT_EQ(got[0].MailFrom, "van@example.nl");
  // The outer parentheses keep the macro from taking the comma inside the braces as a separator
  // between its own arguments.
  EXPECT_EQ(got[0].Recipients, (QList<QByteArray>{"a@example.nl", "b@example.nl"}));
  EXPECT_EQ(got[0].Data, FContent);
}

TEST_F(SmtpClientTest, FailuresTellWhetherAConnectionWasMade) {
  const struct {
    const char* name;
    QByteArray refuseSender;
    QByteArray refuseRecipient;
    int dropAfter;
    bool listening;
    bool connected;
  } cases[] = {
      {"refused connection", "", "", -1, false, false},
      {"refused sender", "van@example.nl", "", -1, true, true},
      {"refused recipient", "", "b@example.nl", -1, true, true},
      {"line dropped in the data", "", "", 1, true, true},
  };
  for (const auto& c : cases) {
    TSmtpStub stub;
    stub.RefuseSender = c.refuseSender;
    stub.RefuseRecipient = c.refuseRecipient;
    stub.DropAfterDataLines = c.dropAfter;
    stub.Start();
    // The stub runs in every row; for the refused connection the client is pointed at a closed
    // port instead.
    const int port = c.listening ? stub.Port() : ClosedPort();
    try {
      TSmtpClient("127.0.0.1", port).Send("van@example.nl", {"a@example.nl", "b@example.nl"}, FMessage);
      // Reports the row and lets the loop go on, where FAIL would leave the test.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const EMailTransportError& e) {
      EXPECT_EQ(e.Connected(), c.connected) << c.name;
      EXPECT_FALSE(e.Message().isEmpty()) << c.name;
    }
    // Holds for the dropped line too: data that was cut off halfway must not count as a received
    // message.
    EXPECT_TRUE(stub.Messages().isEmpty()) << c.name;
    // A refused recipient stops the send before any data goes.
    if (!c.refuseRecipient.isEmpty()) {
      // The refused address is the second of two, so one refusal is enough to keep the message
      // from both.
      EXPECT_FALSE(stub.Commands().contains("DATA")) << c.name;
    }
  }
}

// IMAP servers with TLS from a certificate authority of the test's own,
// which the mail clients trust while the fixture lives.
class ImapClient : public ::testing::Test {
 protected:
  // The bundle is a setting outside the fixture and would outlast it, which is why TearDown clears
  // it again.
  void SetUp() override { SetMailCaBundle(FCa.BundleFile()); }
  void TearDown() override { SetMailCaBundle(QString()); }
  void UseTls(TImapStub& stub, TImapStub::TTls mode) {
    FCerts.push_back(FCa.Issue(QStringLiteral("127.0.0.1")));
    stub.UseTls(mode, FCerts.back().Key, FCerts.back().Cert);
  }
  couplingtest::TTestCa FCa;
  std::vector<couplingtest::TKeyAndCert> FCerts;
};

TEST_F(ImapClient, ListSearchDateHeaderAndMessage) {
  TImapStub stub;
  UseTls(stub, TImapStub::kStartTls);
  const QByteArray reply = MakeMessage("Politie <politie@example.nl>", "RE: Advies 2024-0012");
  // Each message is a UID, its bytes and the server's date. The UIDs 7 and 9 differ from the
  // positions 1 and 2, so a client that mixed up the two would be caught. The second date has a
  // blank for the first digit of the day, as IMAP writes it.
  stub.Folders = {{"INBOX", {}},
                  {"INBOX/Caf&AOk-", {{7, reply, "05-Mar-2024 10:15:00 +0100"},
                                     {9, MakeMessage("x@example.nl", "Anders"), " 6-Mar-2024 08:00:00 +0000"}}}};
  stub.Start();
  TImapClient client(QStringLiteral("imap://127.0.0.1:%1").arg(stub.Port()), "advies", "geheim");
  const QList<TImapClient::TMailbox> boxes = client.ListMailboxes();
  ASSERT_EQ(boxes.size(), 2);
  // The name comes back in the server's own encoding and is passed on like that in the requests
  // below.
  EXPECT_EQ(boxes[1].Name, "INBOX/Caf&AOk-");
  EXPECT_EQ(boxes[1].Delimiter, QChar('/'));

  const QByteArray folder = "INBOX/Caf&AOk-";
  EXPECT_EQ(client.SearchSubject(folder, "2024-0012"), QList<qint64>{7});
  EXPECT_EQ(client.SearchSubject(folder, "quote\" and \\"), QList<qint64>{});
  // Both messages are returned although neither subject holds this letter. For a search text
  // outside ASCII the result is therefore a list of candidates, not of exact matches.
  EXPECT_EQ(client.SearchSubject(folder, QString::fromUtf8("\u00EB")), (QList<qint64>{7, 9}));
  // 10:15 at +0100 is 09:15 UTC. Both sides are in local time, so the test gives the same answer
  // in any time zone.
  EXPECT_EQ(client.InternalDate(folder, 7), QDateTime(QDate(2024, 3, 5), QTime(9, 15), Qt::UTC).toLocalTime());
  EXPECT_EQ(client.InternalDate(folder, 9), QDateTime(QDate(2024, 3, 6), QTime(8, 0), Qt::UTC).toLocalTime());
  // The 4 keeps the CRLF that ends the last header and the empty line after it.
  EXPECT_EQ(client.FetchHeader(folder, 7), reply.left(reply.indexOf("\r\n\r\n") + 4));
  QTemporaryDir dir;
  client.FetchMessage(folder, 7, dir.filePath("m.eml"));
  QFile file(dir.filePath("m.eml"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), reply);
  // One connection served every request.
  EXPECT_EQ(stub.Connections(), 1);
  EXPECT_TRUE(stub.Commands().contains(R"(UID SEARCH SUBJECT "quote\" and \\")"));
  EXPECT_TRUE(stub.Commands().contains("STARTTLS"));
  EXPECT_FALSE(stub.CredentialsInClear());
}

// A password goes only over TLS: imaps, or imap with STARTTLS; a server
// without it is refused before the password is sent, with a clear text.
TEST_F(ImapClient, APasswordIsSentOnlyOverTls) {
  struct TCase {
    const char* name;
    TImapStub::TTls tls;
    const char* scheme;
    const char* error;  // the start of the message; null: works
  };
  const TCase cases[] = {
      {"imaps", TImapStub::kImplicit, "imaps", nullptr},
      {"starttls", TImapStub::kStartTls, "imap", nullptr},
      {"no tls", TImapStub::kPlain, "imap", "De mailserver biedt geen beveiligde verbinding (STARTTLS) aan"},
      {"other scheme", TImapStub::kPlain, "pop3", "Het adres van de mailserver moet met imaps:// of imap:// beginnen"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TImapStub stub;
    stub.Folders = {{"INBOX", {}}};
    UseTls(stub, c.tls);
    stub.Start();
    TImapClient client(QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(c.scheme)).arg(stub.Port()), "advies",
                       "geheim");
    try {
      EXPECT_EQ(client.ListMailboxes().size(), 1);
      EXPECT_FALSE(c.error) << "no error";
    } catch (const EMailTransportError& e) {
      // Stops at an unexpected error: a row that should work has a null text, with nothing to
      // compare below.
      ASSERT_TRUE(c.error) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.error))) << e.Message().toStdString();
    }
    EXPECT_FALSE(stub.CredentialsInClear());
  }

  // A certificate from another authority is refused.
  couplingtest::TTestCa vreemd(QStringLiteral("Another CA"));
  const couplingtest::TKeyAndCert vals = vreemd.Issue(QStringLiteral("127.0.0.1"));
  TImapStub stub;
  stub.UseTls(TImapStub::kImplicit, vals.Key, vals.Cert);
  stub.Start();
  TImapClient client(QStringLiteral("imaps://127.0.0.1:%1").arg(stub.Port()), "advies", "geheim");
  EXPECT_THROW(client.ListMailboxes(), EMailTransportError);
  // The client broke off during the handshake, before any IMAP command and so before the login.
  EXPECT_TRUE(stub.Commands().isEmpty());
}

TEST_F(ImapClient, WrongPasswordAndUnknownServerRaise) {
  TImapStub stub;
  UseTls(stub, TImapStub::kImplicit);
  stub.Start();
  TImapClient wrong(QStringLiteral("imaps://127.0.0.1:%1").arg(stub.Port()), "advies", "fout");
  EXPECT_THROW(wrong.ListMailboxes(), EMailTransportError);
  TImapClient closed(QStringLiteral("imap://127.0.0.1:%1").arg(ClosedPort()), "advies", "geheim");
  try {
    closed.ListMailboxes();
    ADD_FAILURE() << "no error";
  } catch (const EMailTransportError& e) {
    // Nothing listens on the port, so the error must say that no connection was made.
    EXPECT_FALSE(e.Connected());
  }
}

}  // namespace
