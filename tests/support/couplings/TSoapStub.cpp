/*
 * Runs a loopback HTTP or HTTPS server on its own thread and answers each POST from what the test
 * prepared. The handler reads the request, lets Choose pick an answer, records the request and
 * then sends the answer whole, streamed, broken off or not until the stub stops. FLock guards the
 * prepared answers, the recorded requests, the streaming settings and the stop flag, which the
 * test and server threads share.
 */
#include "TSoapStub.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <algorithm>
#include <stdexcept>

#include "TTestCa.h"

namespace couplingtest {

namespace {

std::string Std(const QString& Text) { return Text.toStdString(); }

const QByteArray kEmptyEnvelope =
    "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body/></s:Envelope>";

}  // namespace

// Names are put in lower case on receipt, so lowering the asked name makes the lookup
// case-insensitive. Of repeated headers the first one counts.
QString TStubRequest::Header(const QString& Name) const {
  const QString name = Name.toLower();
  for (const auto& [key, value] : Headers)
    if (key == name) return value;
  return QString();
}

// Tells a header sent with an empty value from one not sent, which Header cannot.
bool TStubRequest::HasHeader(const QString& Name) const {
  const QString name = Name.toLower();
  for (const auto& header : Headers)
    if (header.first == name) return true;
  return false;
}

QString TStubRequest::SoapAction() const {
  QString action = Header(QStringLiteral("SOAPAction"));
  // SOAP 1.1 clients send the action in quotes: "urn:a" with its quotes becomes urn:a. The size
  // check keeps a lone quote, which is both start and end, as it is.
  if (action.size() >= 2 && action.startsWith(QLatin1Char('"')) && action.endsWith(QLatin1Char('"')))
    action = action.mid(1, action.size() - 2);
  return action;
}

TStubAnswer TStubAnswer::Xml(const QByteArray& Body, int Status) {
  TStubAnswer answer;
  answer.Status = Status;
  answer.Body = Body;
  return answer;
}

TStubAnswer TStubAnswer::Text(const QString& Body, int Status) {
  TStubAnswer answer;
  answer.Status = Status;
  answer.Body = Body.toUtf8();
  answer.ContentType = QStringLiteral("text/plain; charset=utf-8");
  return answer;
}

TStubAnswer TStubAnswer::Empty(int Status) {
  TStubAnswer answer;
  answer.Status = Status;
  return answer;
}

TStubAnswer TStubAnswer::Silence() {
  TStubAnswer answer;
  answer.Silent = true;
  return answer;
}

TStubAnswer TStubAnswer::Dropped() {
  TStubAnswer answer;
  answer.DropLine = true;
  return answer;
}

TSoapStub::TSoapStub(const TTestCa* Ca, const QString& CertName) : FTls(Ca != nullptr) {
  FDefault = TStubAnswer::Xml(kEmptyEnvelope);
  if (Ca) {
    const TKeyAndCert keyAndCert = Ca->Issue(CertName);
    FServer = std::make_unique<httplib::SSLServer>(keyAndCert.Cert, keyAndCert.Key);
  } else {
    FServer = std::make_unique<httplib::Server>();
  }
  FServer->Post(".*", [this](const httplib::Request& req, httplib::Response& res,
                             const httplib::ContentReader& reader) {
    TStubRequest request;
    request.Time = std::chrono::steady_clock::now();
    request.Method = QString::fromStdString(req.method);
    request.Path = QString::fromStdString(req.path);
    request.Version = QString::fromStdString(req.version);
    for (const auto& [key, value] : req.headers)
      request.Headers.append({QString::fromStdString(key).toLower(), QString::fromStdString(value)});
    const bool streaming = [this, &req] {
      std::lock_guard l(FLock);
      // A limit of 0 or less streams every request once streaming is on. With a limit of 1000, a
      // Content-Length of 1000 is kept whole and 1001 is streamed; a request without a length is
      // kept whole too.
      if (!FStreaming || FStreamAbove <= 0) return FStreaming;
      const std::string length = req.get_header_value("Content-Length");
      return !length.empty() && std::stoll(length) > FStreamAbove;
    }();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const qint64 keepHead = [this] {
      std::lock_guard l(FLock);
      return FKeepHead;
    }();
    reader([&](const char* data, size_t length) {
      // With keepHead 10 and two pieces of 6 bytes, the first adds 6 and the second 4. Body then
      // holds 10 bytes, while Size says 12 and the hash covers all 12.
      if (streaming && request.Body.size() < keepHead)
        request.Body.append(data, qsizetype(std::min<qint64>(qint64(length), keepHead - request.Body.size())));
      if (streaming)
        hash.addData(QByteArrayView(data, qsizetype(length)));
      else
        request.Body.append(data, qsizetype(length));
      request.Size += qint64(length);
      return true;
    });
    if (streaming) request.Sha256 = hash.result().toHex();

    const TStubAnswer answer = Choose(request);
    {
      // Recorded before anything is sent, so a client that has its answer finds its request in
      // Requests(), and silent requests are listed as well. An Answer override does not see the
      // current request there yet.
      std::lock_guard l(FLock);
      FRequests.push_back(request);
    }
    if (answer.Silent) {
      // Holds this server thread until Stop, so the client's own timeout decides how long it
      // waits.
      WaitForStop();
      res.status = 503;
      return;
    }
    res.status = answer.Status;
    for (const auto& [key, value] : answer.Headers) res.set_header(Std(key).c_str(), Std(value));
    const std::string type = Std(answer.ContentType);
    if (answer.DropLine) {
      // The headers announce 1000 bytes and the provider fails at its first call, so the client
      // sees the connection end before the body is complete.
      res.set_content_provider(size_t(1000), type,
                               [](size_t, size_t, httplib::DataSink&) { return false; });
    } else if (answer.StreamSize > 0) {
      const std::string head = answer.StreamHead.toStdString();
      const std::string tail = answer.StreamTail.toStdString();
      const size_t size = size_t(answer.StreamSize);
      const size_t total = head.size() + size + tail.size();
      const int trickleMs = answer.TrickleMs;
      // The body is head, filler and tail in a row: with 3, 10 and 2 bytes, offsets 0-2 are head,
      // 3-12 filler and 13-14 tail. Each call writes from one part only, and the server calls
      // again with the next offset.
      const auto write = [this, head, tail, size, trickleMs](size_t offset, size_t length, httplib::DataSink& sink) {
        static const std::string block(64 * 1024, 'x');
        if (trickleMs > 0) {
          // A stopping stub ends the answer at once.
          std::unique_lock l(FLock);
          if (FStopped.wait_for(l, std::chrono::milliseconds(trickleMs), [this] { return FStopping; })) return false;
          // One byte per pause, so 100 bytes at 10 ms take about a second.
          length = 1;
        }
        if (offset < head.size()) return sink.write(head.data() + offset, std::min(length, head.size() - offset));
        if (offset < head.size() + size)
          return sink.write(block.data(), std::min({length, block.size(), head.size() + size - offset}));
        const size_t at = offset - head.size() - size;
        return sink.write(tail.data() + at, std::min(length, tail.size() - at));
      };
      if (answer.Chunked)
        res.set_chunked_content_provider(type, [write, total](size_t offset, httplib::DataSink& sink) {
          // A chunked provider is given no length, so the rest of the body is passed on and done()
          // closes it at the total.
          if (offset < total) return write(offset, total - offset, sink);
          sink.done();
          return true;
        });
      else
        res.set_content_provider(total, type, write);
    } else if (type.empty()) {
      // Filled directly, because set_content would also set a Content-Type header from the empty
      // type.
      res.body = answer.Body.toStdString();
    } else {
      res.set_content(answer.Body.toStdString(), type);
    }
  });

  FPort = FServer->bind_to_any_port("127.0.0.1");
  if (FPort <= 0) throw std::runtime_error("TSoapStub: no port");
  // The port is known before the thread starts, and waiting for is_running makes the stub ready
  // for requests when the constructor returns.
  FThread = std::thread([this] { FServer->listen_after_bind(); });
  while (!FServer->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A derived destructor may have called Stop already; the thread is then no longer joinable and the
// join is skipped.
TSoapStub::~TSoapStub() { Stop(); }

// The flag and the notification come first, because silent and trickling answers wait on them and
// the join would wait on those answers. Changing the flag under the lock means a thread about to
// wait cannot miss it.
void TSoapStub::Stop() {
  {
    std::lock_guard l(FLock);
    FStopping = true;
  }
  FStopped.notify_all();
  FServer->stop();
  if (FThread.joinable()) FThread.join();
}

void TSoapStub::WaitForStop() {
  std::unique_lock l(FLock);
  FStopped.wait(l, [this] { return FStopping; });
}

QString TSoapStub::Url(const QString& Path) const {
  return QStringLiteral("%1://127.0.0.1:%2%3").arg(FTls ? QStringLiteral("https") : QStringLiteral("http")).arg(FPort).arg(Path);
}

void TSoapStub::Queue(const TStubAnswer& Answer) {
  std::lock_guard l(FLock);
  FQueue.push_back(Answer);
}

void TSoapStub::AnswerPath(const QString& Path, const TStubAnswer& Answer) {
  std::lock_guard l(FLock);
  FByPath[Path] = Answer;
}

void TSoapStub::AnswerAction(const QString& SoapAction, const TStubAnswer& Answer) {
  std::lock_guard l(FLock);
  FByAction[SoapAction] = Answer;
}

// Read by the base Answer only, so a subclass that overrides Answer without calling it does not
// use this default.
void TSoapStub::AnswerDefault(const TStubAnswer& Answer) {
  std::lock_guard l(FLock);
  FDefault = Answer;
}

// A queued answer goes first, whatever the path, and is used once; answers by path and then by
// action stay in place. Answer is called after the lock is released, because the base version
// takes FLock itself and an override may call Requests().
TStubAnswer TSoapStub::Choose(const TStubRequest& Request) {
  {
    std::lock_guard l(FLock);
    if (!FQueue.empty()) {
      TStubAnswer answer = FQueue.front();
      FQueue.erase(FQueue.begin());
      return answer;
    }
    if (auto it = FByPath.find(Request.Path); it != FByPath.end()) return it->second;
    if (auto it = FByAction.find(Request.SoapAction()); it != FByAction.end()) return it->second;
  }
  return Answer(Request);
}

TStubAnswer TSoapStub::Answer(const TStubRequest&) {
  std::lock_guard l(FLock);
  return FDefault;
}

// Returns a copy, so the caller can go through it while new requests come in.
std::vector<TStubRequest> TSoapStub::Requests() const {
  std::lock_guard l(FLock);
  return FRequests;
}

int TSoapStub::RequestCount() const {
  std::lock_guard l(FLock);
  return int(FRequests.size());
}

TStubRequest TSoapStub::LastRequest() const {
  std::lock_guard l(FLock);
  return FRequests.empty() ? TStubRequest() : FRequests.back();
}

void TSoapStub::ClearRequests() {
  std::lock_guard l(FLock);
  FRequests.clear();
}

// Binds to port 0 so that the system picks a free port, reads the number back and closes the
// socket without listening. Connections to it are refused as long as no other program takes the
// port. The result is 0 when binding fails.
int TSoapStub::ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

}  // namespace couplingtest
