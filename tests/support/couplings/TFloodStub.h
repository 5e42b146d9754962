#pragma once
// A loopback HTTP peer whose answers are made up while they are sent: a
// body of any size or without end, chunked or with its length announced, at
// full speed or a piece at a time. It counts the requests and what each
// answer handed to the connection, so a test can tell how much of an
// answer the client read before it stopped.
#include <QByteArray>
#include <QString>
#include <memory>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace couplingtest {

struct TFloodAnswer {
  int Status = 200;
  // The body's first bytes; the rest is 'x'.
  QByteArray Head;
  // Bytes of the whole body; -1: no end.
  qint64 Size = -1;
  // False: the length is announced (Size must not be -1).
  bool Chunked = true;
  // Above 0: a piece of PieceBytes after each pause of this many ms.
  int TrickleMs = 0;
  qint64 PieceBytes = 1;
};

class TFloodStub {
 public:
  TFloodStub();
  ~TFloodStub();
  TFloodStub(const TFloodStub&) = delete;
  TFloodStub& operator=(const TFloodStub&) = delete;

  QString Url() const;
  // Answers in order, one per request; the last one answers every further
  // request.
  void Queue(const TFloodAnswer& Answer);
  int RequestCount() const;
  // The body bytes handed to the connection, one entry per request.
  std::vector<qint64> Sent() const;

 private:
  // What the content providers share with the stub.
  struct TState;

  std::shared_ptr<TState> FState;
  std::unique_ptr<httplib::Server> FServer;
  std::thread FThread;
  int FPort = 0;
};

}  // namespace couplingtest
