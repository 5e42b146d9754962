#pragma once
// A relay between the program and the loopback Firebird server that can
// make the link slow, as a home office over a VPN has it: each answer of
// the server is passed on a set time after it came, in its order; what the
// program sends passes at once. A connection that one side closes is
// closed on the other side too.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QtGlobal>

#include "Relay.h"

namespace programwindow {

class TSlowRelay : public testsupport::TRelayBase {
 public:
  TSlowRelay() { Start(); }
  ~TSlowRelay() override {
    Finish();
    for (const TPair& pair : FPairs)
      for (const int fd : {pair.Client, pair.Server})
        if (fd >= 0) ::close(fd);
  }

  // From now on, each answer of the server comes this much later.
  void SetDelayMs(int Ms) { FDelayMs = Ms; }

 private:
  using TClock = std::chrono::steady_clock;
  struct TPart {
    TClock::time_point Due;
    QByteArray Bytes;
  };
  struct TPair {
    int Client = -1;
    int Server = -1;
    std::deque<TPart> ToClient;
  };

  static bool WriteAll(int Fd, const char* Data, size_t Size) {
    for (size_t done = 0; done < Size;) {
      const ssize_t written = ::write(Fd, Data + done, Size - done);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      done += size_t(written);
    }
    return true;
  }
  static void Close(TPair& Pair) {
    for (int* fd : {&Pair.Client, &Pair.Server})
      if (*fd >= 0) {
        ::close(*fd);
        *fd = -1;
      }
    Pair.ToClient.clear();
  }
  void Run() override {
    for (;;) {
      // The answers that are due go on; the wait lasts until the next one.
      const TClock::time_point now = TClock::now();
      int timeout = 50;
      for (TPair& pair : FPairs) {
        while (!pair.ToClient.empty() && pair.ToClient.front().Due <= now) {
          const QByteArray& bytes = pair.ToClient.front().Bytes;
          if (!WriteAll(pair.Client, bytes.constData(), size_t(bytes.size()))) {
            Close(pair);
            break;
          }
          pair.ToClient.pop_front();
        }
        if (!pair.ToClient.empty()) {
          const auto left =
              std::chrono::duration_cast<std::chrono::milliseconds>(pair.ToClient.front().Due - now).count();
          timeout = qBound(0, int(left) + 1, timeout);
        }
      }
      std::vector<pollfd> polled{{FStop[0], POLLIN, 0}, {FListen, POLLIN, 0}};
      std::vector<std::pair<size_t, bool>> owners;  // pair and whether the client's end
      for (size_t i = 0; i < FPairs.size(); ++i) {
        if (FPairs[i].Client < 0) continue;
        polled.push_back({FPairs[i].Client, POLLIN, 0});
        owners.emplace_back(i, true);
        polled.push_back({FPairs[i].Server, POLLIN, 0});
        owners.emplace_back(i, false);
      }
      if (::poll(polled.data(), polled.size(), timeout) < 0 && errno != EINTR) return;
      if (polled[0].revents) return;
      if (polled[1].revents & POLLIN) {
        const int client = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
          const int server = ConnectToServer();
          if (server < 0) {
            ::close(client);
          } else {
            TPair pair;
            pair.Client = client;
            pair.Server = server;
            FPairs.push_back(std::move(pair));
          }
        }
      }
      for (size_t i = 2; i < polled.size(); ++i) {
        if (!polled[i].revents) continue;
        TPair& pair = FPairs[owners[i - 2].first];
        const bool fromClient = owners[i - 2].second;
        const int from = fromClient ? pair.Client : pair.Server;
        if (from < 0) continue;
        char buffer[65536];
        const ssize_t read = ::read(from, buffer, sizeof buffer);
        if (read <= 0) {
          Close(pair);
          continue;
        }
        const int delay = FDelayMs;
        if (fromClient) {
          if (!WriteAll(pair.Server, buffer, size_t(read))) Close(pair);
        } else if (delay <= 0 && pair.ToClient.empty()) {
          if (!WriteAll(pair.Client, buffer, size_t(read))) Close(pair);
        } else {
          pair.ToClient.push_back({TClock::now() + std::chrono::milliseconds(delay), QByteArray(buffer, read)});
        }
      }
    }
  }

  std::atomic<int> FDelayMs{0};
  std::vector<TPair> FPairs;
};

}  // namespace programwindow
