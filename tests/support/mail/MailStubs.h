#pragma once
// Loopback mail servers for tests: an SMTP server that records what it
// receives and an IMAP server over messages held in memory. Each listens on
// 127.0.0.1 on a port the system chooses, serves its connections one after
// another in a thread of its own and stops when destroyed; nothing leaves
// the machine.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <thread>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;
typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace mailstub {

// One accepted connection, read line by line.
class TStubConnection {
 public:
  TStubConnection(int fd, const std::atomic<bool>& stopping) : FFd(fd), FStopping(stopping) {}
  ~TStubConnection();
  TStubConnection(const TStubConnection&) = delete;
  TStubConnection& operator=(const TStubConnection&) = delete;
  // The next line without its CR LF; false when the peer closed the line or
  // the server stops.
  bool ReadLine(QByteArray& line);
  void Send(const QByteArray& bytes);
  void SendLine(const QByteArray& line) { Send(line + "\r\n"); }
  // Goes over to TLS as the server side (the handshake is done here); false
  // when it fails.
  bool StartTls(SSL_CTX* context);
  bool Tls() const { return FSsl != nullptr; }

 private:
  bool Fill();
  int FFd;
  SSL* FSsl = nullptr;
  const std::atomic<bool>& FStopping;
  QByteArray FBuffer;
  qsizetype FStart = 0;
};

class TLoopbackServer {
 public:
  TLoopbackServer();
  virtual ~TLoopbackServer();
  TLoopbackServer(const TLoopbackServer&) = delete;
  TLoopbackServer& operator=(const TLoopbackServer&) = delete;

  // Starts listening; Port() is known from then on.
  void Start();
  // Stops and joins the thread (also done by the derived destructor).
  void Stop();
  int Port() const { return FPort; }
  int Connections() const { return FConnections; }

 protected:
  virtual void Serve(TStubConnection& connection) = 0;
  std::mutex FLock;

 private:
  void Run();
  int FListenFd = -1;
  int FPort = 0;
  std::atomic<bool> FStopping{false};
  std::atomic<int> FConnections{0};
  std::thread FThread;
};

// A port on 127.0.0.1 on which nothing listens (refused connections).
int ClosedPort();

struct TSmtpReceived {
  QByteArray MailFrom;
  QList<QByteArray> Recipients;
  // The message as sent, dot-stuffing undone, every line ending in CR LF.
  QByteArray Data;
  qint64 DataSize = 0;
};

class TSmtpStub : public TLoopbackServer {
 public:
  ~TSmtpStub() override { Stop(); }

  // Set before Start. An address given here is refused with 550.
  QByteArray RefuseSender;
  QByteArray RefuseRecipient;
  // Close the line after this many data lines (-1: never).
  int DropAfterDataLines = -1;
  // False: only the size of each message is kept (large messages).
  bool KeepData = true;

  QList<TSmtpReceived> Messages();
  // Every command line received, in order.
  QList<QByteArray> Commands();

 protected:
  void Serve(TStubConnection& connection) override;

 private:
  QList<TSmtpReceived> FMessages;
  QList<QByteArray> FCommands;
};

struct TImapStubMessage {
  qint64 Uid = 0;
  // The whole message (CR LF line ends).
  QByteArray Content;
  // INTERNALDATE as the server writes it: "05-Mar-2024 10:15:00 +0100".
  QByteArray InternalDate;
};

struct TImapStubFolder {
  // The full name as the server writes it (levels joined by the delimiter,
  // modified UTF-7).
  QByteArray Name;
  QList<TImapStubMessage> Messages;
};

class TImapStub : public TLoopbackServer {
 public:
  ~TImapStub() override;

  // How the connection is protected: not at all, after STARTTLS, or TLS from
  // the first byte (imaps).
  enum TTls { kPlain, kStartTls, kImplicit };
  // Set before Start: TLS with this key and certificate (copied).
  void UseTls(TTls Mode, EVP_PKEY* Key, X509* Cert);
  // Whether a LOGIN or AUTHENTICATE came over a connection without TLS.
  bool CredentialsInClear();

  // Set before Start.
  QByteArray User = "advies";
  QByteArray Password = "geheim";
  char Delimiter = '/';
  QList<TImapStubFolder> Folders;

  // Every command received without its tag, in order.
  QList<QByteArray> Commands();

 protected:
  void Serve(TStubConnection& connection) override;

 private:
  QList<QByteArray> FCommands;
  TTls FTls = kPlain;
  SSL_CTX* FContext = nullptr;
  bool FCredentialsInClear = false;
};

// A message with the given header fields (CR LF line ends).
QByteArray MakeMessage(const QByteArray& From, const QByteArray& Subject, const QByteArray& Body = "Zie bijlage.");

}  // namespace mailstub
