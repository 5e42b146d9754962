// The SOAP transport against loopback peers: attempts and HTTP errors,
// headers and body bytes, answer decoding, MTOM, TLS and what is logged.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <functional>

#include "CouplingDbTest.h"
#include "RaisedMessage.h"
#include "TFloodStub.h"
#include "TLogCapture.h"
#include "TSoapStub.h"
#include "TTestCa.h"
#include "dmZAVIniFile.h"
#include "uQvSoapClient.h"
#include "uZavAssert.h"

using namespace couplingtest;

namespace {

const QString kAction = QStringLiteral("urn:test/Action");
const QString kEnvelope = QStringLiteral("<Envelope><Body><x>1</x></Body></Envelope>");

class SoapClientTest : public ::testing::Test {
 protected:
  TTestSoapLimits FLimits;
  TLogCapture FLog;
  TSoapStub FStub;
  QTemporaryDir FDir;

  // A file of the test's own folder with these bytes.
  QString WriteFile(const QString& Name, const QByteArray& Bytes) {
    const QString path = FDir.filePath(Name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bytes);
    return path;
  }

  // One request through a client of its own.
  QString Send(const QString& Request, int& ErrorCode, QString& ErrorMessage,
               const QString& Address = QString()) {
    TQvSoapClient client;
    client.SetServerAddress(Address.isEmpty() ? FStub.Url() : Address);
    client.SetSoapAction(kAction);
    return client.SendRequest(Request, ErrorCode, ErrorMessage);
  }
};

}  // namespace

TEST_F(SoapClientTest, HttpErrorsComeBackInErrorCodeAfterOneOrThreeAttempts) {
  struct Case {
    int Status;
    int Requests;
  };
  for (const Case c : {Case{404, 1}, Case{400, 1}, Case{500, 1}, Case{503, 3}}) {
    SCOPED_TRACE(c.Status);
    FStub.ClearRequests();
    FStub.AnswerDefault(TStubAnswer::Xml("<fault>nee</fault>", c.Status));
    int code = -1;
    QString message;
    const QString answer = Send(kEnvelope, code, message);
    EXPECT_EQ(answer, QString());
    EXPECT_EQ(code, c.Status);
    EXPECT_EQ(message, QStringLiteral("<fault>nee</fault>"));
    const auto requests = FStub.Requests();
    ASSERT_EQ(int(requests.size()), c.Requests);
    for (size_t i = 1; i < requests.size(); ++i)
      EXPECT_GE(requests[i].Time - requests[i - 1].Time, std::chrono::milliseconds(250));
  }
  EXPECT_EQ(FLog.Count(QStringLiteral("HTTP error 503: HTTP/1.1 503 Service Unavailable")), 3);
}

TEST_F(SoapClientTest, AFailureBelowHttpIsTriedThreeTimesThenRaisedWithTheAddress) {
  const TTestSoapLimits stalls(TTestSoapLimits::ShortStalls);
  struct Case {
    const char* Name;
    TStubAnswer Answer;
    bool Refused;
  };
  for (const Case& c : {Case{"refused", {}, true}, Case{"silent", TStubAnswer::Silence(), false},
                        Case{"dropped", TStubAnswer::Dropped(), false}}) {
    SCOPED_TRACE(c.Name);
    TSoapStub stub;
    stub.AnswerDefault(c.Answer);
    const QString address =
        c.Refused ? QStringLiteral("http://127.0.0.1:%1/service").arg(TSoapStub::ClosedPort()) : stub.Url();
    const int before = FLog.Count(QStringLiteral("Exception: "));
    const auto started = std::chrono::steady_clock::now();
    try {
      int code = 0;
      QString message;
      Send(kEnvelope, code, message, address);
      ADD_FAILURE() << "no error";
    } catch (const ESoapTransportError& e) {
      EXPECT_EQ(e.Address(), address);
      EXPECT_TRUE(e.Reason().startsWith(QStringLiteral("Geen verbinding: "))) << e.Reason().toStdString();
      EXPECT_GT(e.Reason().size(), QStringLiteral("Geen verbinding: ").size());
      EXPECT_EQ(e.Message(), address + QStringLiteral(": ") + e.Reason());
    }
    EXPECT_EQ(FLog.Count(QStringLiteral("Exception: ")) - before, 3);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
    if (!c.Refused) {
      EXPECT_EQ(stub.RequestCount(), 3);
    }
  }
}

TEST_F(SoapClientTest, ClassOperationsCheckTheirArgumentsAndRaiseHttpErrors) {
  EXPECT_TRUE(RaisedMessage([&] { TQvSoapClient::SimplySendRequest(FStub.Url(), kAction, QStringLiteral("<a><b></a>")); })
                  .startsWith(QStringLiteral("Error parsing XML (SoapMessage). Line: 1, pos: ")));
  EXPECT_EQ(RaisedMessage([&] { TQvSoapClient::SimplySendRequest(QString(), kAction, kEnvelope); }),
            QStringLiteral("ServerAddress not set."));
  EXPECT_EQ(RaisedMessage([&] { TQvSoapClient::SimplySendRequest(FStub.Url(), QString(), kEnvelope); }),
            QStringLiteral("SoapAction not set."));
  EXPECT_EQ(FStub.RequestCount(), 0);

  // The stream form sends what it is given.
  QByteArray bytes;
  TQvSoapClient::SimplySendRequest(FStub.Url(), kAction, QStringLiteral("<a><b></a>"), bytes);
  EXPECT_EQ(FStub.LastRequest().Body, QByteArray("<a><b></a>\r\n"));

  const QByteArray fault = "<soap:Envelope><soap:Body><soap:Fault>kapot</soap:Fault></soap:Body></soap:Envelope>";
  FStub.Queue(TStubAnswer::Xml(fault, 500));
  EXPECT_EQ(RaisedMessage([&] { TQvSoapClient::SimplySendRequest(FStub.Url(), kAction, kEnvelope); }),
            QString::fromUtf8(fault));
  FStub.Queue(TStubAnswer::Xml(fault, 500));
  EXPECT_EQ(RaisedMessage([&] { TQvSoapClient::SimplySendRequest(FStub.Url(), kAction, kEnvelope, bytes); }),
            QString::fromUtf8(fault));
  // Without content there is no fault to report: the status is the reason.
  for (int i = 0; i < 3; ++i) FStub.Queue(TStubAnswer::Empty(503));
  try {
    TQvSoapClient::SimplySendRequest(FStub.Url(), kAction, kEnvelope);
    ADD_FAILURE() << "no error";
  } catch (const ESoapTransportError& e) {
    EXPECT_EQ(e.Reason(), QStringLiteral("HTTP-fout 503 zonder inhoud"));
  }

  const QString file = WriteFile(QStringLiteral("a.bin"), "x");
  FStub.Queue(TStubAnswer::Xml("fout", 500));
  EXPECT_EQ(RaisedMessage([&] {
              TQvSoapClient::SimplySendMtomRequest(FStub.Url(), kAction, QStringLiteral("--B"), QStringLiteral("B"), file);
            }),
            QStringLiteral("Error 500: fout"));
}

TEST_F(SoapClientTest, AnEmptyActionIsSentOnlyWhenAllowed) {
  TSoapOptions options;
  options.AllowEmptySoapAction = true;
  TQvSoapClient::SimplySendRequest(FStub.Url(), QString(), kEnvelope, options);
  ASSERT_EQ(FStub.RequestCount(), 1);
  EXPECT_TRUE(FStub.LastRequest().HasHeader(QStringLiteral("SOAPAction")));
  EXPECT_EQ(FStub.LastRequest().Header(QStringLiteral("SOAPAction")), QStringLiteral("\"\""));
}

TEST_F(SoapClientTest, HeadersFollowTheVersionAndNothingCarriesOverToTheNextRequest) {
  const QString file = WriteFile(QStringLiteral("a.bin"), "x");
  // An environment proxy is never used.
  qputenv("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(TSoapStub::ClosedPort()).toLatin1());

  struct Case {
    const char* Name;
    QString Version;
    QString Boundary;
    QString ContentType;
    QString SoapAction;  // "-": no header
  };
  const Case cases[] = {
      {"soap 1.1", QStringLiteral("soap 1.1"), QString(), QStringLiteral("text/xml; charset=UTF-8"), QStringLiteral("\"urn:test/Action\"")},
      {"mtom", QStringLiteral("soap 1.1"), QStringLiteral("grens"),
       QStringLiteral("Multipart/Related; boundary=\"grens\"; type=\"application/xop+xml\"; start=\"%1\"; start-info=\"text/xml\"")
           .arg(MtomRootContentId),
       QStringLiteral("\"urn:test/Action\"")},
      {"soap 1.2", QStringLiteral("soap 1.2"), QString(),
       QStringLiteral("application/soap+xml; charset=UTF-8; action=\"urn:test/Action\""), QStringLiteral("-")},
      {"other", QStringLiteral("iets"), QString(), QStringLiteral("text/xml; charset=UTF-8"), QStringLiteral("\"urn:test/Action\"")},
  };
  // One client for all: each request carries only its own headers.
  TQvSoapClient client;
  client.SetServerAddress(FStub.Url());
  client.SetSoapAction(kAction);
  client.SetFileName(file);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    client.SetSoapVersion(c.Version);
    client.SetMIMEBoundary(c.Boundary);
    int code = 0;
    QString message;
    client.SendRequest(kEnvelope, code, message);
    ASSERT_EQ(code, 0);
    const TStubRequest r = FStub.LastRequest();
    EXPECT_EQ(r.Method, QStringLiteral("POST"));
    EXPECT_EQ(r.Version, QStringLiteral("HTTP/1.1"));
    EXPECT_EQ(r.Header(QStringLiteral("Content-Type")), c.ContentType);
    EXPECT_EQ(r.HasHeader(QStringLiteral("SOAPAction")), c.SoapAction != QLatin1String("-"));
    if (c.SoapAction != QLatin1String("-")) {
      EXPECT_EQ(r.Header(QStringLiteral("SOAPAction")), c.SoapAction);
    }
    EXPECT_EQ(r.Header(QStringLiteral("Cache-Control")), QStringLiteral("no-cache"));
    EXPECT_FALSE(r.HasHeader(QStringLiteral("Accept")));
    EXPECT_FALSE(r.HasHeader(QStringLiteral("Expect")));
    EXPECT_FALSE(r.HasHeader(QStringLiteral("Transfer-Encoding")));
    EXPECT_EQ(r.Header(QStringLiteral("Content-Length")).toLongLong(), r.Size);
  }
  qunsetenv("http_proxy");
}

TEST_F(SoapClientTest, TheBodyIsUtf8WithCrLfAfterEveryLine) {
  struct Case {
    QString Request;
    QByteArray Body;
  };
  const Case cases[] = {
      {QStringLiteral("a\nb\rc"), "a\r\nb\r\nc\r\n"},
      {QStringLiteral("a\r\nb\n"), "a\r\nb\r\n"},
      {QStringLiteral("a\n\nb"), "a\r\n\r\nb\r\n"},
      {QStringLiteral("<x>\u00E9\u20AC</x>"), "<x>\xC3\xA9\xE2\x82\xAC</x>\r\n"},
  };
  for (const Case& c : cases) {
    int code = 0;
    QString message;
    Send(c.Request, code, message);
    EXPECT_EQ(FStub.LastRequest().Body, c.Body);
  }
}

TEST_F(SoapClientTest, TextAnswersAreDecodedByTheHeaderElseTheDeclarationElseUtf8) {
  const QString name = QStringLiteral("Fr\u00E9d\u00E9rique");
  struct Case {
    const char* Name;
    QByteArray Body;
    QString ContentType;
  };
  const Case cases[] = {
      {"header", "<n>" + name.toLatin1() + "</n>", QStringLiteral("text/xml; charset=ISO-8859-1")},
      {"declaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><n>" + name.toLatin1() + "</n>",
       QStringLiteral("text/xml")},
      {"utf-8", "<n>" + name.toUtf8() + "</n>", QStringLiteral("text/xml")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TStubAnswer answer = TStubAnswer::Xml(c.Body);
    answer.ContentType = c.ContentType;
    FStub.Queue(answer);
    int code = 0;
    QString message;
    EXPECT_TRUE(Send(kEnvelope, code, message).contains(QStringLiteral("<n>") + name + QStringLiteral("</n>")));
  }
}

TEST_F(SoapClientTest, MtomSendsTheFileBytesUnchangedAndTheClosingDelimiter) {
  const QByteArray content("een\r\ntwee\0drie\r\n\xFF", 17);
  const QString file = WriteFile(QStringLiteral("bijlage.bin"), content);
  const QString head = QStringLiteral("--grens\nContent-Type: application/octetstream\n\n");
  const QByteArray expected = "--grens\r\nContent-Type: application/octetstream\r\n\r\n" + content + "\r\n--grens--\r\n";

  FStub.Queue(TStubAnswer::Empty(503));
  FStub.Queue(TStubAnswer::Xml("<ok/>"));
  EXPECT_EQ(TQvSoapClient::SimplySendMtomRequest(FStub.Url(), kAction, head, QStringLiteral("grens"), file),
            QStringLiteral("<ok/>"));
  const auto requests = FStub.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Body, expected);
  EXPECT_EQ(requests[1].Body, expected);
  EXPECT_EQ(FLog.Count(QStringLiteral("Attached file \"%1\". Not logging contents. Size: 17.").arg(file)), 1);
  EXPECT_FALSE(FLog.All().contains(QStringLiteral("drie")));

  FStub.ClearRequests();
  EXPECT_TRUE(RaisedMessage([&] {
                TQvSoapClient::SimplySendMtomRequest(FStub.Url(), kAction, head, QStringLiteral("grens"),
                                                     FDir.filePath(QStringLiteral("weg.bin")));
              }).startsWith(QStringLiteral("Cannot open file")));
  EXPECT_EQ(FStub.RequestCount(), 0);
}

namespace {

constexpr qint64 kMb = 1024 * 1024;

// An error answer of 100 MB, its body made while it is sent.
TFloodAnswer HugeErrorAnswer(int Status, bool Chunked) {
  TFloodAnswer answer;
  answer.Status = Status;
  answer.Head = "<fault>" + QByteArray(2100, 'f');
  answer.Size = 100 * kMb;
  answer.Chunked = Chunked;
  return answer;
}

}  // namespace

// An error answer is read at most to its first megabyte (the callers' fault
// is in there); the message quotes its start and its size.
TEST_F(SoapClientTest, AnErrorAnswerIsReadOnlyAtItsStartAndQuotedByStartAndSize) {
  const QString file = WriteFile(QStringLiteral("a.bin"), "x");
  const QString start = QStringLiteral("<fault>") + QString(1993, QLatin1Char('f'));
  const QString cut = QStringLiteral("... (foutantwoord van meer dan 1048576 bytes, ingekort)");
  TFloodAnswer whole = HugeErrorAnswer(500, false);
  whole.Size = whole.Head.size();
  struct Case {
    const char* Name;
    TFloodAnswer Answer;
    std::function<void(const QString&)> Send;
    QString Message;
    qsizetype ContentSize;
  };
  const auto text = [](const QString& Url) { TQvSoapClient::SimplySendRequest(Url, kAction, kEnvelope); };
  const auto stream = [](const QString& Url) {
    QByteArray bytes;
    TQvSoapClient::SimplySendRequest(Url, kAction, kEnvelope, bytes);
  };
  const Case cases[] = {
      {"text form, no length", HugeErrorAnswer(500, true), text, start + cut, kMb},
      {"stream form, length announced", HugeErrorAnswer(500, false), stream,
       start + QStringLiteral("... (foutantwoord van 104857600 bytes, ingekort)"), kMb},
      {"mtom form", HugeErrorAnswer(500, true),
       [&](const QString& Url) {
         TQvSoapClient::SimplySendMtomRequest(Url, kAction, QStringLiteral("--B"), QStringLiteral("B"), file);
       },
       QStringLiteral("Error 500: ") + start + cut, kMb},
      {"read whole, longer than the quote", whole, text,
       start + QStringLiteral("... (foutantwoord van 2107 bytes, ingekort)"), 2107},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TFloodStub peer;
    peer.Queue(c.Answer);
    const int logged = FLog.Lines().size();
    try {
      c.Send(peer.Url());
      ADD_FAILURE() << "no error";
    } catch (const EHttpError& e) {
      EXPECT_EQ(e.Message(), c.Message);
      EXPECT_EQ(e.Status(), 500);
      EXPECT_EQ(e.Content().size(), c.ContentSize);
      EXPECT_TRUE(e.Content().startsWith(QString::fromLatin1(c.Answer.Head)));
    }
    ASSERT_EQ(peer.RequestCount(), 1);
    EXPECT_LT(peer.Sent()[0], 50 * kMb);
    // The log quotes it as the message does.
    const QStringList lines = FLog.Lines().mid(logged);
    for (const QString& line : lines) EXPECT_LT(line.size(), 3000) << line.left(80).toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("HTTP error 500: HTTP/1.1 500 Internal Server Error\r\n") + start).size(), 1);
  }
}

// A 503 is tried three times, and each time only the start of the error
// answer is read.
TEST_F(SoapClientTest, A503IsTriedThreeTimesReadingOnlyTheStartOfEachErrorAnswer) {
  TFloodStub peer;
  peer.Queue(HugeErrorAnswer(503, true));
  TQvSoapClient client;
  client.SetServerAddress(peer.Url());
  client.SetSoapAction(kAction);
  int code = 0;
  QString message;
  client.SendRequest(kEnvelope, code, message);
  EXPECT_EQ(code, 503);
  EXPECT_EQ(message.size(), kMb);
  EXPECT_EQ(client.ErrorSize(), -1);
  ASSERT_EQ(peer.RequestCount(), 3);
  for (const qint64 sent : peer.Sent()) EXPECT_LT(sent, 50 * kMb);
  EXPECT_EQ(FLog.Count(QStringLiteral("HTTP error 503: ")), 3);
  for (const QString& line : FLog.Lines()) EXPECT_LT(line.size(), 3000) << line.left(80).toStdString();
}

TEST(SoapAddressTest, TheSecureHostAndDestinationComeFromTheAddress) {
  struct Case {
    QString Address;
    bool Secure;
    QString Host;
    QString Destination;
  };
  const Case cases[] = {
      {QStringLiteral("HTTPS://h:8443/x"), true, QStringLiteral("h"), QStringLiteral("h:8443")},
      {QStringLiteral("https://h"), true, QStringLiteral("h"), QStringLiteral("h")},
      {QStringLiteral("https://h/a/b:c"), true, QStringLiteral("h"), QStringLiteral("h")},
      {QStringLiteral("http://h:80/x"), false, QString(), QString()},
  };
  for (const Case& c : cases) {
    QString host, destination;
    EXPECT_EQ(TQvSoapClient::SecureHostAndDestination(c.Address, host, destination), c.Secure) << c.Address.toStdString();
    EXPECT_EQ(host, c.Host);
    EXPECT_EQ(destination, c.Destination);
  }
}

TEST(SoapTlsTest, OnlyAPeerTheTrustedCaSignedForThatNameIsAccepted) {
  TTestCa ca;
  TTestCa stranger(QStringLiteral("Another CA"));
  TTestSoapLimits limits(ca.BundleFile());
  TLogCapture log;
  {
    TSoapStub stub(&ca, QStringLiteral("127.0.0.1"));
    const QString address = stub.Url().replace(QStringLiteral("https://"), QStringLiteral("HTTPS://"));
    QByteArray bytes;
    TQvSoapClient::SimplySendRequest(address, kAction, kEnvelope, bytes);
    EXPECT_EQ(stub.RequestCount(), 1);
    EXPECT_EQ(log.Count(QStringLiteral("setting destination 127.0.0.1:%1 ").arg(stub.Port())), 1);
  }
  struct Case {
    const char* Name;
    const TTestCa* Ca;
    QString CertName;
  };
  for (const Case& c : {Case{"unknown CA", &stranger, QStringLiteral("127.0.0.1")},
                        Case{"other name", &ca, QStringLiteral("elders.example")}}) {
    SCOPED_TRACE(c.Name);
    TSoapStub stub(c.Ca, c.CertName);
    QByteArray bytes;
    EXPECT_THROW(TQvSoapClient::SimplySendRequest(stub.Url(), kAction, kEnvelope, bytes), ESoapTransportError);
    EXPECT_EQ(stub.RequestCount(), 0);
  }
}

TEST_F(SoapClientTest, SecretsAndAddressPasswordsNeverReachTheLog) {
  TSoapOptions options;
  options.LogSecrets = {QStringLiteral("a&b<")};
  FStub.AnswerDefault(TStubAnswer::Xml("<antwoord>a&amp;b&lt;</antwoord>"));
  const QString address = FStub.Url().replace(QStringLiteral("http://"), QStringLiteral("http://u:pw@"));
  QByteArray bytes;
  TQvSoapClient::SimplySendRequest(address, kAction, QStringLiteral("<x><w>a&amp;b&lt;</w><v>a&b<</v></x>"), bytes,
                                   options);
  TQvSoapClient::SimplySendRequest(address, kAction, QStringLiteral("<x/>"), options);
  EXPECT_EQ(FStub.RequestCount(), 2);
  EXPECT_EQ(FStub.LastRequest().Header(QStringLiteral("Authorization")), QStringLiteral("Basic dTpwdw=="));
  const QString log = FLog.All();
  EXPECT_TRUE(log.contains(QStringLiteral("<w>***</w><v>***</v>")));
  EXPECT_TRUE(log.contains(QStringLiteral("<antwoord>***</antwoord>")));
  EXPECT_FALSE(log.contains(QStringLiteral("a&")));
  EXPECT_TRUE(log.contains(QStringLiteral("http://u:***@127.0.0.1")));
  EXPECT_FALSE(log.contains(QStringLiteral("pw")));
}

namespace {

// A sink that keeps what it is given, or fails on the first bytes.
class TKeepingSink : public TSoapAnswerSink {
 public:
  explicit TKeepingSink(bool Fail = false) : FFail(Fail) {}
  void Restart() override {
    Bytes.clear();
    ++Restarts;
  }
  void Write(const char* Data, qsizetype Size) override {
    if (FFail) throw Exception(QStringLiteral("schijf vol"));
    Bytes.append(Data, Size);
  }
  QByteArray Bytes;
  int Restarts = 0;

 private:
  bool FFail;
};

}  // namespace

TEST_F(SoapClientTest, AFileGoesInsideTheMessageAsBase64MadeWhileSending) {
  // Every tail of a base64 group, and more than one read of libcurl.
  QByteArray lastBase64;
  for (const qsizetype size : {0, 1, 2, 3, 4, 200001}) {
    SCOPED_TRACE(size);
    QByteArray content(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) content[i] = char((i * 37 + i / 253) & 0xFF);
    const QString file = WriteFile(QStringLiteral("inhoud.bin"), content);
    FStub.ClearRequests();
    FStub.Queue(TStubAnswer::Empty(503));
    FStub.Queue(TStubAnswer::Xml("<ok/>"));
    EXPECT_EQ(TQvSoapClient::SimplySendRequestWithBase64File(FStub.Url(), kAction, QStringLiteral("<a>\n<b x=\"1\">"),
                                                             file, QStringLiteral("</b></a>")),
              QStringLiteral("<ok/>"));
    // The second attempt sends the same bytes again.
    const QByteArray expected = "<a>\r\n<b x=\"1\">" + content.toBase64() + "</b></a>\r\n";
    const auto requests = FStub.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Body, expected);
    EXPECT_EQ(requests[1].Body, expected);
    EXPECT_EQ(requests[1].Header(QStringLiteral("Content-Type")), QStringLiteral("text/xml; charset=UTF-8"));
    lastBase64 = content.toBase64();
  }
  // The file is named in the log, never written there.
  EXPECT_FALSE(FLog.All().contains(QString::fromLatin1(lastBase64.mid(1000, 40))));

  // A malformed message is refused before anything is sent, and so is a
  // missing file.
  FStub.ClearRequests();
  const QString file = WriteFile(QStringLiteral("x.bin"), "x");
  EXPECT_TRUE(RaisedMessage([&] {
                TQvSoapClient::SimplySendRequestWithBase64File(FStub.Url(), kAction, QStringLiteral("<a><b>"), file,
                                                               QStringLiteral("</a>"));
              }).startsWith(QStringLiteral("Error parsing XML (SoapMessage). Line: 1, pos: ")));
  EXPECT_TRUE(RaisedMessage([&] {
                TQvSoapClient::SimplySendRequestWithBase64File(FStub.Url(), kAction, QStringLiteral("<a>"),
                                                               FDir.filePath(QStringLiteral("weg.bin")),
                                                               QStringLiteral("</a>"));
              }).startsWith(QStringLiteral("Cannot open file")));
  EXPECT_EQ(FStub.RequestCount(), 0);
}

TEST_F(SoapClientTest, ASinkTakesTheAnswerWhileItArrivesAndItsFailureEndsTheCall) {
  FStub.Queue(TStubAnswer::Empty(503));
  FStub.Queue(TStubAnswer::Xml("<antwoord>ja</antwoord>"));
  TKeepingSink sink;
  TQvSoapClient::SimplySendRequestToSink(FStub.Url(), kAction, kEnvelope, sink);
  EXPECT_EQ(sink.Bytes, QByteArray("<antwoord>ja</antwoord>"));
  EXPECT_EQ(sink.Restarts, 2);

  // An error answer is no answer: it is raised as the text form raises it.
  FStub.Queue(TStubAnswer::Xml("<fout/>", 500));
  EXPECT_EQ(RaisedMessage([&] { TQvSoapClient::SimplySendRequestToSink(FStub.Url(), kAction, kEnvelope, sink); }),
            QStringLiteral("<fout/>"));
  EXPECT_TRUE(sink.Bytes.isEmpty());

  // A sink that fails ends the transfer; its exception reaches the caller
  // after libcurl returned, and no second attempt is made.
  FStub.ClearRequests();
  TKeepingSink failing(true);
  TStubAnswer big;
  big.StreamSize = 4 * 1024 * 1024;
  FStub.Queue(big);
  EXPECT_EQ(RaisedMessage([&] { TQvSoapClient::SimplySendRequestToSink(FStub.Url(), kAction, kEnvelope, failing); }),
            QStringLiteral("schijf vol"));
  EXPECT_EQ(FStub.RequestCount(), 1);
  EXPECT_EQ(RaisedMessage([&] {
              TQvSoapClient::SimplySendRequestToSink(FStub.Url(), kAction, QStringLiteral("<a>"), sink);
            }).left(35),
            QStringLiteral("Error parsing XML (SoapMessage). Li"));
  EXPECT_EQ(FStub.RequestCount(), 1);
}

TEST_F(SoapClientTest, AnAnswerPastTheCapOrACallPastTheTimeOutFailsAtOnceWithItsReason) {
  TSoapDefaults limits = TQvSoapClient::Defaults();
  limits.IdleTimeoutSecs = 30;
  limits.MaxAnswerBytes = 1000;
  limits.TotalTimeoutSecs = 1;
  TQvSoapClient::SetDefaults(limits);
  const QString tooLarge = QStringLiteral("Het antwoord is groter dan 1 MB (instelling koppeling_max_antwoord_mb)");
  TStubAnswer streamed;
  streamed.StreamSize = 5000;
  struct Case {
    const char* Name;
    TStubAnswer Answer;
    QString Reason;  // empty: the answer is taken
  };
  const Case cases[] = {
      {"at the cap", TStubAnswer::Xml(QByteArray(1000, 'a')), QString()},
      {"announced length past the cap", TStubAnswer::Xml(QByteArray(1001, 'a')), tooLarge},
      {"streamed past the cap", streamed, tooLarge},
      {"error answer past the cap", TStubAnswer::Xml(QByteArray(5000, 'e'), 503), tooLarge},
      {"silent peer", TStubAnswer::Silence(),
       QStringLiteral("Geen volledig antwoord binnen 1 seconden (instelling koppeling_max_duur_seconden)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FStub.ClearRequests();
    FStub.Queue(c.Answer);
    for (const bool stream : {false, true}) {
      if (stream) FStub.Queue(c.Answer);
      try {
        QByteArray bytes;
        if (stream)
          TQvSoapClient::SimplySendRequest(FStub.Url(), kAction, kEnvelope, bytes);
        else
          TQvSoapClient::SimplySendRequest(FStub.Url(), kAction, kEnvelope);
        EXPECT_TRUE(c.Reason.isEmpty()) << "no error";
      } catch (const ESoapTransportError& e) {
        EXPECT_EQ(e.Reason(), c.Reason);
      }
    }
    // One attempt each: a second would only repeat it.
    EXPECT_EQ(FStub.RequestCount(), 2);
  }
}

namespace {

// The limits a new database's settings give every coupling, against peers
// whose answer no Content-Length announces.
class SoapLimitSettingsTest : public CouplingDbTest {
 protected:
  void TearDown() override {
    // The limits are read once for every client: this test's settings must
    // not outlive it.
    TmodZavIniFile::InstellingenGewijzigd();
    CouplingDbTest::TearDown();
  }
  void Set(const QString& Name, const QString& Value) {
    SetSetting(Name, Value);
    TmodZavIniFile::InstellingenGewijzigd();
  }

  TSoapStub FStub;
};

}  // namespace

TEST_F(SoapLimitSettingsTest, AnAnswerInChunksIsRefusedOnceItPassesTheSettingsCap) {
  Set(SoapMaxAntwoordMbSetting, QStringLiteral("1"));
  const qint64 mb = 1024 * 1024;
  struct Case {
    const char* Name;
    qint64 Size;
    bool Refused;
  };
  for (const Case& c : {Case{"at the cap", mb, false}, Case{"one byte past", mb + 1, true},
                        Case{"far past", 3 * mb, true}}) {
    for (const bool toSink : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (toSink ? ", to a sink" : ", in memory"));
      FStub.ClearRequests();
      TStubAnswer answer;
      answer.StreamSize = c.Size;
      answer.Chunked = true;
      FStub.Queue(answer);
      TKeepingSink sink;
      QByteArray bytes;
      try {
        if (toSink)
          TQvSoapClient::SimplySendRequestToSink(FStub.Url(), kAction, kEnvelope, sink);
        else
          TQvSoapClient::SimplySendRequest(FStub.Url(), kAction, kEnvelope, bytes);
        EXPECT_FALSE(c.Refused) << "taken";
        EXPECT_EQ((toSink ? sink.Bytes : bytes).size(), c.Size);
      } catch (const ESoapTransportError& e) {
        EXPECT_TRUE(c.Refused) << e.Reason().toStdString();
        EXPECT_TRUE(e.Reason().startsWith(QLatin1String("Het antwoord is groter dan "))) << e.Reason().toStdString();
        EXPECT_TRUE(e.Reason().contains(QLatin1String("(instelling koppeling_max_antwoord_mb)")))
            << e.Reason().toStdString();
        // Refused while it arrives: no more than the cap was taken.
        EXPECT_LE(sink.Bytes.size(), mb);
      }
      // A refused answer is not asked for again.
      EXPECT_EQ(FStub.RequestCount(), 1);
    }
  }
}

TEST_F(SoapLimitSettingsTest, APeerThatTricklesWithinTheIdleLimitIsStoppedAtTheSettingsDuration) {
  // The idle limit never fires here: only the overall one can end the call.
  TSoapDefaults limits = TQvSoapClient::Defaults();
  limits.IdleTimeoutSecs = 30;
  TQvSoapClient::SetDefaults(limits);
  Set(SoapMaxDuurSecondenSetting, QStringLiteral("1"));
  TStubAnswer trickle;
  trickle.StreamSize = 40;
  trickle.TrickleMs = 200;  // 8 seconds in all
  FStub.Queue(trickle);
  const auto started = std::chrono::steady_clock::now();
  try {
    QByteArray bytes;
    TQvSoapClient::SimplySendRequest(FStub.Url(), kAction, kEnvelope, bytes);
    ADD_FAILURE() << "taken after " << bytes.size() << " bytes";
  } catch (const ESoapTransportError& e) {
    EXPECT_EQ(e.Reason(),
              QStringLiteral("Geen volledig antwoord binnen 1 seconden (instelling koppeling_max_duur_seconden)"));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_EQ(FStub.RequestCount(), 1);
}
