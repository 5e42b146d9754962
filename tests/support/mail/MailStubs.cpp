/*
 * Two small mail servers, one speaking SMTP and one IMAP, each a scripted dialogue on top of the
 * same socket loop. Start opens the listening socket and a thread; Run accepts a connection, wraps
 * it in a TStubConnection and passes it to the protocol's Serve, which reads command lines and
 * answers until the peer leaves or the server stops. What Serve records is shared with the test's
 * thread under FLock. The settings and folders are read without that lock, so they have to be in
 * place before Start.
 */
#include "MailStubs.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <openssl/ssl.h>
#include <unistd.h>

#include <QHash>
#include <cerrno>
#include <stdexcept>

#include "uMailMessage.h"

namespace mailstub {

namespace {

// Bounds each wait in poll, so the loops get back to testing FStopping. Without a timeout, Stop
// would hang in join while a client stays silent.
constexpr int kPollMsecs = 50;

// Gives a listening descriptor that the caller must close; a failure throws with nothing left
// open.
int ListenOnLoopback(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) {
    ::close(fd);
    throw std::runtime_error("bind/listen");
  }
  // Binding to port 0 made the kernel pick a port, so the number has to be read back from the
  // socket.
  socklen_t length = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
  port = ntohs(addr.sin_port);
  return fd;
}

}  // namespace

// --- Connection ----------------------------------------------------------------

TStubConnection::~TStubConnection() {
  if (FSsl) {
    SSL_shutdown(FSsl);
    SSL_free(FSsl);
  }
}

// On failure FSsl goes back to null, so Tls() stays false and the destructor doesn't free the
// object a second time.
bool TStubConnection::StartTls(SSL_CTX* context) {
  FSsl = SSL_new(context);
  if (!FSsl || SSL_set_fd(FSsl, FFd) != 1 || SSL_accept(FSsl) != 1) {
    if (FSsl) SSL_free(FSsl);
    FSsl = nullptr;
    return false;
  }
  return true;
}

// Waits until at least one new byte is in FBuffer. False means the server stops, the peer closed
// the connection or reading failed.
bool TStubConnection::Fill() {
  while (!FStopping) {
    // Bytes that OpenSSL has already decrypted no longer show on the socket, so polling for them
    // could wait for data that has already arrived.
    if (!FSsl || SSL_pending(FSsl) == 0) {
      pollfd p{FFd, POLLIN, 0};
      const int ready = ::poll(&p, 1, kPollMsecs);
      if (ready < 0 && errno != EINTR) return false;
      // A timeout or an interrupted poll is no error: go round and look at FStopping again.
      if (ready <= 0) continue;
    }
    char buffer[65536];
    const ssize_t n = FSsl ? ssize_t(SSL_read(FSsl, buffer, int(sizeof buffer))) : ::recv(FFd, buffer, sizeof buffer, 0);
    if (FSsl && n <= 0 && SSL_get_error(FSsl, int(n)) == SSL_ERROR_WANT_READ) continue;
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // Lines already handed out are dropped here, once per read, rather than at each line. This
    // moves the offsets, which ReadLine has to correct.
    if (FStart > 0) {
      FBuffer.remove(0, FStart);
      FStart = 0;
    }
    FBuffer.append(buffer, n);
    return true;
  }
  return false;
}

bool TStubConnection::ReadLine(QByteArray& line) {
  qsizetype searchFrom = FStart;
  while (true) {
    const qsizetype end = FBuffer.indexOf("\r\n", searchFrom);
    if (end >= 0) {
      line = FBuffer.mid(FStart, end - FStart);
      FStart = end + 2;
      return true;
    }
    // Resumes at the last byte, since a CR may have come in without its LF. With "NOOP\r\nQUIT\r"
    // and FStart 6 the search resumes at 10; Fill then removes 6 bytes, and the correction below
    // makes it 4, where the CR now is.
    searchFrom = std::max(FStart, FBuffer.size() - 1);
    const qsizetype consumed = FStart;
    if (!Fill()) return false;
    searchFrom -= consumed - FStart;
  }
}

// Repeats until partial writes add up to the whole. A failed write is dropped silently; the
// dialogue ends when a later ReadLine fails.
void TStubConnection::Send(const QByteArray& bytes) {
  qsizetype sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = FSsl ? ssize_t(SSL_write(FSsl, bytes.constData() + sent, int(bytes.size() - sent)))
                           : ::send(FFd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    sent += n;
  }
}

// --- Server ----------------------------------------------------------------------

TLoopbackServer::TLoopbackServer() = default;

// Too late for a derived class: the thread calls its Serve and uses its members, so its own
// destructor must call Stop first. Stopping twice is harmless, as the thread is then no longer
// joinable and the descriptor is -1.
TLoopbackServer::~TLoopbackServer() { Stop(); }

// The socket listens before the thread exists, so a client may connect as soon as Start returns
// and waits in the backlog. FStopping is not reset, so a server runs once.
void TLoopbackServer::Start() {
  FListenFd = ListenOnLoopback(FPort);
  FThread = std::thread([this] { Run(); });
}

// The order matters: the flag ends Run, the join waits for it, and only then is the descriptor
// closed that Run polls.
void TLoopbackServer::Stop() {
  FStopping = true;
  if (FThread.joinable()) FThread.join();
  if (FListenFd >= 0) ::close(FListenFd);
  FListenFd = -1;
}

void TLoopbackServer::Run() {
  while (!FStopping) {
    pollfd p{FListenFd, POLLIN, 0};
    if (::poll(&p, 1, kPollMsecs) <= 0) continue;
    const int fd = ::accept4(FListenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Counted before Serve, so a connection whose TLS handshake fails counts too.
    ++FConnections;
    TStubConnection connection(fd, FStopping);
    Serve(connection);
    ::close(fd);
  }
}

// Binding finds a free number and closing gives it up again, so nothing reserves the port
// afterwards.
int ClosedPort() {
  int port = 0;
  const int fd = ListenOnLoopback(port);
  ::close(fd);
  return port;
}

// --- SMTP ----------------------------------------------------------------------------

namespace {

// The address between < and > of "MAIL FROM:<a@b>".
QByteArray EnvelopeAddress(const QByteArray& line) {
  // In "MAIL FROM:<a@b> SIZE=12" the brackets are at 10 and 14, which gives the 3 characters "a@b"
  // without the parameter. "<>" gives an empty address; without brackets the text after the first
  // colon is taken.
  const qsizetype open = line.indexOf('<');
  const qsizetype close = line.lastIndexOf('>');
  return open >= 0 && close > open ? line.mid(open + 1, close - open - 1) : line.mid(line.indexOf(':') + 1).trimmed();
}

}  // namespace

QList<TSmtpReceived> TSmtpStub::Messages() {
  std::lock_guard l(FLock);
  return FMessages;
}

QList<QByteArray> TSmtpStub::Commands() {
  std::lock_guard l(FLock);
  return FCommands;
}

void TSmtpStub::Serve(TStubConnection& c) {
  c.SendLine("220 stub.local ESMTP");
  TSmtpReceived current;
  QByteArray line;
  while (c.ReadLine(line)) {
    {
      // The lock is released before the reply goes out, so a slow client can't block a test that
      // calls Commands.
      std::lock_guard l(FLock);
      FCommands.append(line);
    }
    const QByteArray verb = line.left(4).toUpper();
    if (verb == "EHLO") {
      c.Send("250-stub.local\r\n250-8BITMIME\r\n250 SIZE 0\r\n");
    } else if (verb == "HELO") {
      c.SendLine("250 stub.local");
    } else if (verb == "MAIL") {
      current = TSmtpReceived();
      current.MailFrom = EnvelopeAddress(line);
      if (!RefuseSender.isEmpty() && current.MailFrom == RefuseSender)
        c.SendLine("550 5.7.1 Sender refused");
      else
        c.SendLine("250 2.1.0 Ok");
    } else if (verb == "RCPT") {
      const QByteArray address = EnvelopeAddress(line);
      if (!RefuseRecipient.isEmpty() && address == RefuseRecipient) {
        c.SendLine("550 5.1.1 Recipient refused");
      } else {
        current.Recipients.append(address);
        c.SendLine("250 2.1.5 Ok");
      }
    } else if (verb == "DATA") {
      c.SendLine("354 End data with <CR><LF>.<CR><LF>");
      int lines = 0;
      bool complete = false;
      while (c.ReadLine(line)) {
        // Tested before the dot-stuffing is undone: a data line ".." stands for "." and must not
        // end the message.
        if (line == ".") {
          complete = true;
          break;
        }
        // With 2, two lines are taken in and the third closes the connection without a reply or a
        // recorded message. A message of exactly two lines still completes, because its final "."
        // is tested first.
        if (DropAfterDataLines >= 0 && lines >= DropAfterDataLines) return;
        ++lines;
        if (line.startsWith('.')) line.remove(0, 1);
        // The 2 is for the CR LF that ReadLine took off: "abc" counts as 5.
        current.DataSize += line.size() + 2;
        if (KeepData) current.Data += line + "\r\n";
      }
      if (!complete) return;
      {
        // Stored before the 250 goes out, so a client that has seen the reply finds its message in
        // Messages.
        std::lock_guard l(FLock);
        FMessages.append(current);
      }
      c.SendLine("250 2.0.0 Ok: queued");
    } else if (verb == "RSET") {
      current = TSmtpReceived();
      c.SendLine("250 2.0.0 Ok");
    } else if (verb == "NOOP") {
      c.SendLine("250 2.0.0 Ok");
    } else if (verb == "QUIT") {
      c.SendLine("221 2.0.0 Bye");
      return;
    } else {
      c.SendLine("502 5.5.2 Command not recognized");
    }
  }
}

// --- IMAP ------------------------------------------------------------------------------

namespace {

// The words of a command: atoms, quoted strings (unescaped) and bracketed
// or parenthesised groups as one word.
QList<QByteArray> Words(const QByteArray& text) {
  // A space splits words only at depth 0: "FETCH 7 (UID BODY[HEADER])" gives "FETCH", "7" and
  // "(UID BODY[HEADER])". A quoted empty string still counts as a word, so arguments keep their
  // positions.
  QList<QByteArray> words;
  qsizetype i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    QByteArray word;
    if (text[i] == '"') {
      ++i;
      while (i < text.size() && text[i] != '"') {
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        word += text[i++];
      }
      ++i;
    } else {
      int depth = 0;
      while (i < text.size() && (text[i] != ' ' || depth > 0)) {
        if (text[i] == '(' || text[i] == '[') ++depth;
        if (text[i] == ')' || text[i] == ']') --depth;
        word += text[i++];
      }
    }
    words.append(word);
  }
  return words;
}

QByteArray HeaderBlock(const QByteArray& message) {
  // The 4 keeps the blank line that ends the header as part of the block. Without a blank line the
  // whole message counts as header.
  const qsizetype end = message.indexOf("\r\n\r\n");
  return end < 0 ? message : message.left(end + 4);
}

}  // namespace

QList<QByteArray> TImapStub::Commands() {
  std::lock_guard l(FLock);
  return FCommands;
}

// The thread may still be using FContext in a handshake, so it has to end before the context is
// freed.
TImapStub::~TImapStub() {
  Stop();
  if (FContext) SSL_CTX_free(FContext);
}

void TImapStub::UseTls(TTls Mode, EVP_PKEY* Key, X509* Cert) {
  FTls = Mode;
  if (Mode == kPlain) return;
  FContext = SSL_CTX_new(TLS_server_method());
  if (!FContext || SSL_CTX_use_certificate(FContext, Cert) != 1 || SSL_CTX_use_PrivateKey(FContext, Key) != 1)
    throw std::runtime_error("TLS context");
}

bool TImapStub::CredentialsInClear() {
  std::lock_guard l(FLock);
  return FCredentialsInClear;
}

void TImapStub::Serve(TStubConnection& c) {
  // Under implicit TLS the handshake comes before the greeting.
  if (FTls == kImplicit && !c.StartTls(FContext)) return;
  // Worked out anew at each call, so STARTTLS is no longer offered once the connection is
  // encrypted.
  const auto capabilities = [&]() -> QByteArray {
    return FTls == kStartTls && !c.Tls() ? "IMAP4rev1 STARTTLS" : "IMAP4rev1";
  };
  c.SendLine("* OK [CAPABILITY " + capabilities() + "] stub ready");
  // Points into Folders, which therefore must not change while the server runs.
  const TImapStubFolder* selected = nullptr;
  QByteArray line;
  while (c.ReadLine(line)) {
    const qsizetype space = line.indexOf(' ');
    const QByteArray tag = line.left(space);
    const QByteArray command = space < 0 ? QByteArray() : line.mid(space + 1);
    {
      std::lock_guard l(FLock);
      FCommands.append(command);
    }
    QList<QByteArray> words = Words(command);
    const QByteArray verb = words.isEmpty() ? QByteArray() : words.takeFirst().toUpper();
    auto ok = [&](const QByteArray& text = "completed") { c.SendLine(tag + " OK " + text); };
    auto no = [&](const QByteArray& text) { c.SendLine(tag + " NO " + text); };

    // Noted before the credentials are checked, so a rejected LOGIN counts, as does an
    // AUTHENTICATE, which is itself answered with BAD.
    if (verb == "LOGIN" || verb == "AUTHENTICATE") {
      std::lock_guard l(FLock);
      if (!c.Tls()) FCredentialsInClear = true;
    }
    if (verb == "CAPABILITY") {
      c.SendLine("* CAPABILITY " + capabilities());
      ok();
    } else if (verb == "STARTTLS" && FTls == kStartTls && !c.Tls()) {
      // This reply must leave in clear text, since the client starts its handshake after reading
      // it.
      ok("Begin TLS negotiation now");
      if (!c.StartTls(FContext)) return;
    } else if (verb == "LOGIN") {
      if (words.size() == 2 && words[0] == User && words[1] == Password)
        ok("LOGIN completed");
      else
        no("[AUTHENTICATIONFAILED] Invalid credentials");
    } else if (verb == "LIST") {
      for (const TImapStubFolder& folder : Folders)
        c.SendLine("* LIST () " + QuotedString(QByteArray(1, Delimiter)) + " " + QuotedString(folder.Name));
      ok("LIST completed");
    } else if (verb == "SELECT" || verb == "EXAMINE") {
      // A failed SELECT also drops the earlier selection; UID commands then get BAD until another
      // folder is selected.
      selected = nullptr;
      for (const TImapStubFolder& folder : Folders)
        if (!words.isEmpty() && folder.Name == words[0]) selected = &folder;
      if (!selected) {
        no("Mailbox doesn't exist");
        continue;
      }
      c.SendLine("* " + QByteArray::number(selected->Messages.size()) + " EXISTS");
      c.SendLine("* OK [UIDVALIDITY 1] UIDs valid");
      ok("[READ-WRITE] SELECT completed");
    } else if (verb == "UID" && !words.isEmpty() && selected) {
      const QByteArray sub = words.takeFirst().toUpper();
      if (sub == "SEARCH") {
        QByteArray found;
        const bool all = !words.isEmpty() && words[0].toUpper() == "ALL";
        // The second word is the text sought, whatever the key before it is called. With fewer
        // than two words the text is empty, which every subject contains.
        const QString text = words.size() >= 2 ? QString::fromUtf8(words[1]) : QString();
        for (const TImapStubMessage& m : selected->Messages) {
          const QString subject =
              DecodeHeaderText(MailHeaderValue(ParseMailHeaders(m.Content), QByteArrayLiteral("Subject")));
          if (all || subject.contains(text, Qt::CaseInsensitive)) found += " " + QByteArray::number(m.Uid);
        }
        c.SendLine("* SEARCH" + found);
        ok("SEARCH completed");
      } else if (sub == "FETCH" && words.size() >= 2) {
        // Takes a single uid; a set such as "1:5" converts to 0.
        const qint64 uid = words[0].toLongLong();
        int sequence = 0;
        const TImapStubMessage* message = nullptr;
        for (int i = 0; i < selected->Messages.size(); ++i)
          if (selected->Messages[i].Uid == uid) {
            message = &selected->Messages[i];
            sequence = i + 1;
          }
        // An unknown uid gets OK without data, not an error.
        if (message) {
          const QByteArray item = words[1].toUpper();
          const QByteArray start = "* " + QByteArray::number(sequence) + " FETCH (UID " + QByteArray::number(uid) + " ";
          if (item.contains("INTERNALDATE")) {
            c.SendLine(start + "INTERNALDATE " + QuotedString(message->InternalDate) + ")");
          } else if (item.startsWith("BODY")) {
            const QByteArray data = item.contains("HEADER") ? HeaderBlock(message->Content) : message->Content;
            // Taken from the bracket on, so a request for "BODY.PEEK[HEADER]" is answered as
            // "BODY[HEADER]".
            const QByteArray section = item.mid(item.indexOf('['));
            // The number in braces counts the bytes of data alone; the closing bracket and CR LF
            // after it belong to the response line.
            c.Send(start + "BODY" + section + " {" + QByteArray::number(data.size()) + "}\r\n" + data + ")\r\n");
          }
        }
        ok("FETCH completed");
      } else {
        c.SendLine(tag + " BAD Unknown UID command");
      }
    } else if (verb == "NOOP") {
      ok();
    } else if (verb == "LOGOUT") {
      c.SendLine("* BYE stub closing");
      ok("LOGOUT completed");
      return;
    } else {
      c.SendLine(tag + " BAD Unknown command");
    }
  }
}

// The fields go in as given, so a subject outside ASCII has to be encoded by the caller. Messages
// with the same Subject and From share a Message-ID, whatever their Body.
QByteArray MakeMessage(const QByteArray& From, const QByteArray& Subject, const QByteArray& Body) {
  return "From: " + From + "\r\nTo: vergunningen@gemeente.example\r\nSubject: " + Subject +
         "\r\nDate: Tue, 05 Mar 2024 10:15:00 +0100\r\nMessage-ID: <" + QByteArray::number(qHash(Subject + From)) +
         "@example>\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n" + Body + "\r\n";
}

}  // namespace mailstub
