#pragma once
// A relay between a test's connections and the loopback Firebird server,
// in a thread of its own: the server's answers can be held back (a server
// that stops answering) or its connections cut (a server that went away).
#include <atomic>
#include <cerrno>
#include <thread>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QtGlobal>

namespace testsupport {

// A relay on 127.0.0.1 to the test server, in a thread of its own. It
// passes each connection on; frozen, it takes new ones and answers nothing
// (a server that does not answer); stopped, it passes nothing on, on the
// connections it has either (a server that stopped answering after the
// login, or a network device that swallows its answers); cut, it closes
// the connections it has (a server that went away). A connection whose client goes stays
// open towards the server until the relay ends, as after a network that
// went away: the server keeps it, with what it holds.
// What every relay of the tests has: a listening end on a free port of
// 127.0.0.1, the thread that relays, and the pipe that ends that thread.
// A relay calls Start at the end of its constructor and Finish first in
// its destructor, so that its thread never sees its members half made or
// half gone.
class TRelayBase {
 public:
  TRelayBase() = default;
  TRelayBase(const TRelayBase&) = delete;
  TRelayBase& operator=(const TRelayBase&) = delete;
  quint16 Port() const { return FPort; }

 protected:
  virtual ~TRelayBase() {
    for (const int fd : {FListen, FStop[0], FStop[1]})
      if (fd >= 0) ::close(fd);
  }
  void Start() {
    FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (FListen < 0 || ::bind(FListen, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(FListen, 16) != 0 || ::getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    FPort = ntohs(address.sin_port);
    if (::pipe2(FStop, O_CLOEXEC) != 0) return;
    FThread = std::thread([this] { Run(); });
  }
  void Finish() {
    if (!FThread.joinable()) return;
    (void)!::write(FStop[1], "x", 1);
    FThread.join();
  }
  // Relays until FStop[0] is readable.
  virtual void Run() = 0;
  // A new connection to the test server; -1 when it cannot be made.
  static int ConnectToServer() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(3050);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
  }

  int FListen = -1;
  int FStop[2] = {-1, -1};

 private:
  quint16 FPort = 0;
  std::thread FThread;
};

class TRelay : public TRelayBase {
 public:
  TRelay() { Start(); }
  ~TRelay() override {
    Finish();
    for (const int fd : FOpen) ::close(fd);
  }
  void Freeze() { FFrozen = true; }
  void Stop() {
    FFrozen = true;
    FStopped = true;
  }
  void Cut() { FCut = true; }
  // The connections it has pass nothing on any more (a connection a network
  // device forgot), while new ones pass as before.
  void StopOpen() { FStopOpen = true; }
  // On the connections it has, the client's requests still reach the
  // server, but the server's answers are dropped (lost on their way back);
  // new connections pass as before.
  void DropOpenAnswers() { FDropOpen = true; }
  // The connections StopOpen held pass again, with what waited.
  void ResumeOpen() { FResumeOpen = true; }
  // Whether a request of StopOpen or DropOpenAnswers has taken effect.
  bool OpenHeld() const { return !FStopOpen && !FDropOpen; }

 private:
  void Run() override {
    // Pairs of the client's and the server's end; -1 where it went.
    std::vector<std::pair<int, int>> pairs;
    // The first pairs, held as StopOpen or DropOpenAnswers asked.
    size_t stoppedOpen = 0, droppingOpen = 0;
    for (;;) {
      if (FStopOpen.load()) {
        stoppedOpen = pairs.size();
        FStopOpen = false;
      }
      if (FResumeOpen.exchange(false)) stoppedOpen = 0;
      if (FDropOpen.load()) {
        droppingOpen = pairs.size();
        FDropOpen = false;
      }
      if (FCut.exchange(false)) {
        for (auto& [client, server] : pairs) {
          if (client >= 0) ::shutdown(client, SHUT_RDWR);
          if (server >= 0) ::shutdown(server, SHUT_RDWR);
          client = server = -1;
        }
      }
      std::vector<pollfd> polled{{FStop[0], POLLIN, 0}, {FListen, POLLIN, 0}};
      for (size_t p = stoppedOpen; p < pairs.size(); ++p)
        if (const auto& [client, server] = pairs[p]; client >= 0 && server >= 0 && !FStopped) {
          polled.push_back({client, POLLIN, 0});
          polled.push_back({server, POLLIN, 0});
        }
      // Stopped or cut from the test's thread: looked at every 50 ms.
      if (::poll(polled.data(), polled.size(), 50) < 0 && errno != EINTR) return;
      if (polled[0].revents) return;
      if (polled[1].revents & POLLIN) {
        const int client = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
          FOpen.push_back(client);
          const int server = FFrozen ? -1 : ConnectToServer();
          if (server >= 0) {
            FOpen.push_back(server);
            pairs.emplace_back(client, server);
          }
        }
      }
      for (size_t i = 2; i < polled.size(); ++i) {
        if (!polled[i].revents) continue;
        for (size_t p = 0; p < pairs.size(); ++p) {
          auto& [client, server] = pairs[p];
          const bool fromClient = polled[i].fd == client;
          if (!fromClient && polled[i].fd != server) continue;
          char buffer[65536];
          const ssize_t read = ::read(polled[i].fd, buffer, sizeof buffer);
          if (read <= 0) {
            // The client gone: its server end stays open, unread.
            if (fromClient) client = -1;
            else server = -1;
            break;
          }
          if (!fromClient && p < droppingOpen) break;
          const int to = fromClient ? server : client;
          for (ssize_t done = 0; done < read;) {
            const ssize_t written = ::write(to, buffer + done, size_t(read - done));
            if (written <= 0) break;
            done += written;
          }
          break;
        }
      }
    }
  }

  std::atomic<bool> FFrozen{false};
  std::atomic<bool> FStopped{false};
  std::atomic<bool> FCut{false};
  std::atomic<bool> FStopOpen{false};
  std::atomic<bool> FDropOpen{false};
  std::atomic<bool> FResumeOpen{false};
  std::vector<int> FOpen;  // every end made, closed when the relay ends
};

}  // namespace testsupport
