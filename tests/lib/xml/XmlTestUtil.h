#pragma once
// Readable QString output in failed expectations.
#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

// Turns a hang into a failure of its own: past Seconds the test program
// ends with a message naming the running test, before any outside time-out.
class TDeadline {
 public:
  explicit TDeadline(int Seconds) {
#if defined(__SANITIZE_ADDRESS__)
    // Sanitized code runs several times slower; ctest's time-out grows alike.
    Seconds *= 4;
#endif
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : std::string("test");
    FThread = std::thread([this, Seconds, name] {
      std::unique_lock<std::mutex> lock(FMutex);
      if (!FWake.wait_for(lock, std::chrono::seconds(Seconds), [this] { return FDone; })) {
        std::fprintf(stderr, "FAILED: %s did not finish within %d s\n", name.c_str(), Seconds);
        std::fflush(stderr);
        std::_Exit(1);
      }
    });
  }
  ~TDeadline() {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FDone = true;
    }
    FWake.notify_all();
    FThread.join();
  }
  TDeadline(const TDeadline&) = delete;
  TDeadline& operator=(const TDeadline&) = delete;

 private:
  std::mutex FMutex;
  std::condition_variable FWake;
  bool FDone = false;
  std::thread FThread;
};
