/*
 * Each POST takes the next scripted answer, opens a byte counter for itself and gets a provider
 * that makes up the body piece by piece until its size is reached, the client goes away or the
 * stub stops. The handler and its providers reach the queue, the counters and the stop flag
 * through a shared pointer, not through the stub object. The mutex guards the queue and the
 * counters, because the test thread uses them while server threads answer.
 */
#include "TFloodStub.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>

namespace couplingtest {

struct TFloodStub::TState {
  std::mutex Lock;
  std::vector<TFloodAnswer> Queue;
  std::vector<qint64> Sent;
  std::atomic<bool> Stopping{false};

  // The last answer stays in the queue: queuing A and B gives A, B, B and so on. With nothing
  // queued the client gets a default TFloodAnswer, which is status 200 with an endless body. The
  // counter entry is added in both cases.
  TFloodAnswer Next() {
    std::lock_guard l(Lock);
    Sent.push_back(0);
    if (Queue.empty()) return TFloodAnswer();
    const TFloodAnswer answer = Queue.front();
    if (Queue.size() > 1) Queue.erase(Queue.begin());
    return answer;
  }
  void Count(size_t Request, qint64 Bytes) {
    std::lock_guard l(Lock);
    Sent[Request] += Bytes;
  }
};

namespace {

// The body's bytes from Offset, at most Max of them, into Out.
size_t BodyBytes(const TFloodAnswer& Answer, qint64 Offset, size_t Max, std::string& Out) {
  // With Size 100, Offset 90 and Max 65536 this gives 10 bytes; a negative Size leaves Max as the
  // only limit.
  qint64 n = qint64(Max);
  if (Answer.Size >= 0) n = std::min(n, Answer.Size - Offset);
  Out.assign(size_t(std::max<qint64>(n, 0)), 'x');
  const QByteArray& head = Answer.Head;
  // Copies just the part of Head that falls in this piece: with 5 head bytes and Offset 3, head[3]
  // and head[4] land at positions 0 and 1.
  for (qint64 i = Offset; i < qint64(head.size()) && i - Offset < n; ++i) Out[size_t(i - Offset)] = head[i];
  return Out.size();
}

}  // namespace

TFloodStub::TFloodStub() : FState(std::make_shared<TState>()), FServer(std::make_unique<httplib::Server>()) {
  const std::shared_ptr<TState> state = FState;
  FServer->Post(".*", [state](const httplib::Request&, httplib::Response& res) {
    const TFloodAnswer answer = state->Next();
    const size_t request = [&] {
      std::lock_guard l(state->Lock);
      return state->Sent.size() - 1;
    }();
    res.status = answer.Status;
    // No connection waits for a next request when the stub stops.
    res.set_header("Connection", "close");
    // One provider for both forms: it hands out the next piece from the
    // offset it keeps itself.
    auto offset = std::make_shared<qint64>(0);
    auto provide = [state, answer, request, offset](httplib::DataSink& sink) {
      // Returning false breaks the answer off, which is how an endless body comes to its end.
      if (state->Stopping) return false;
      // An announced length ends the calls by itself.
      if (answer.Chunked && answer.Size >= 0 && *offset >= answer.Size) {
        sink.done();
        return true;
      }
      size_t room = 64 * 1024;
      if (answer.TrickleMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(answer.TrickleMs));
        room = size_t(answer.PieceBytes);
      }
      std::string piece;
      const size_t n = BodyBytes(answer, *offset, room, piece);
      if (!sink.write(piece.data(), n)) return false;
      *offset += qint64(n);
      // Counted after the write succeeded, so a piece the connection refused is left out.
      state->Count(request, qint64(n));
      return true;
    };
    if (answer.Chunked)
      res.set_chunked_content_provider("text/xml; charset=utf-8",
                                       [provide](size_t, httplib::DataSink& sink) { return provide(sink); });
    else
      res.set_content_provider(size_t(answer.Size), "text/xml; charset=utf-8",
                               [provide](size_t, size_t, httplib::DataSink& sink) { return provide(sink); });
  });
  FPort = FServer->bind_to_any_port("127.0.0.1");
  if (FPort <= 0) throw std::runtime_error("TFloodStub: no port");
  // The port is bound before the thread starts and the constructor waits until the server runs, so
  // Url() is usable at once.
  FThread = std::thread([this] { FServer->listen_after_bind(); });
  while (!FServer->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TFloodStub::~TFloodStub() {
  // Set before stop(), so that providers still running give up and the join can finish.
  FState->Stopping = true;
  FServer->stop();
  if (FThread.joinable()) FThread.join();
}

QString TFloodStub::Url() const { return QStringLiteral("http://127.0.0.1:%1/service").arg(FPort); }

void TFloodStub::Queue(const TFloodAnswer& Answer) {
  std::lock_guard l(FState->Lock);
  FState->Queue.push_back(Answer);
}

int TFloodStub::RequestCount() const {
  std::lock_guard l(FState->Lock);
  return int(FState->Sent.size());
}

std::vector<qint64> TFloodStub::Sent() const {
  std::lock_guard l(FState->Lock);
  return FState->Sent;
}

}  // namespace couplingtest
