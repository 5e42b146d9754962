/*
 * Collects the engine's log lines in memory so that tests can search them. A capture hooks itself
 * up as the memo of the shared GlobalLog; its destructor unhooks the memo and clears the log
 * types, so a second capture must not start until the first is gone.
 */
#pragma once
// TEMPORARY stand-in until the shared capture lands in tests/support.
#include <QElapsedTimer>
#include <QStringList>
#include <mutex>
#include <gtest/gtest.h>

#include "uLog.h"

namespace testsupport {

class TLogCapture : public ILogMemo {
 public:
  explicit TLogCapture(TLogTypes Types = {ltStandard, ltError, ltDebug, ltEngine, ltImportant}) {
    GlobalLog->SetLogTypes(Types);
    GlobalLog->SetMemo(this);
  }
  ~TLogCapture() override {
    GlobalLog->SetMemo(nullptr);
    GlobalLog->SetLogTypes({});
  }
  int LineCount() const override { return 0; }
  void Clear() override {}
  void AppendText(const QString& text) override {
    std::lock_guard l(FLock);
    FLines.append(text);
  }
  void MoveCaretToEnd() override {}
  QStringList Lines() const {
    std::lock_guard l(FLock);
    return FLines;
  }
  bool Contains(const QString& Text) const { return Count(Text) > 0; }
  // Counts lines that contain Text, not occurrences: a line holding it twice adds one.
  int Count(const QString& Text) const {
    int n = 0;
    for (const QString& line : Lines())
      if (line.contains(Text)) ++n;
    return n;
  }

 private:
  mutable std::mutex FLock;
  QStringList FLines;
};

class TSingleThreadedLogEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    FreeGlobalLog();
    GlobalLog->SetLogToFile(false);
    GlobalLog->SetLogTypes({});
  }
};
// Being inline, this is one variable per program, so the environment is registered once however
// many files include the header.
inline const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new TSingleThreadedLogEnv);

class TTestDeadline {
 public:
  TTestDeadline() { FTimer.start(); }
  bool Expired() const { return FTimer.elapsed() > 20000; }

 private:
  QElapsedTimer FTimer;
};

}  // namespace testsupport
