#pragma once
// Every line the program's log writes while a capture lives, in order. The
// first capture of a test program makes the log single-threaded (its
// threads are joined and its silent stand-in writes straight to the
// capture), so lines arrive at once and in order. Lines may also come from
// threads of the code under test.
#include <QString>
#include <QStringList>
#include <mutex>

#include "uLog.h"

namespace testsupport {

class TLogCapture : public ILogMemo {
 public:
  explicit TLogCapture(TLogTypes Types = {ltStandard, ltError, ltDebug, ltEngine, ltImportant});
  ~TLogCapture() override;
  TLogCapture(const TLogCapture&) = delete;
  TLogCapture& operator=(const TLogCapture&) = delete;

  int LineCount() const override { return 0; }
  void Clear() override {}
  void AppendText(const QString& text) override;
  void MoveCaretToEnd() override {}

  // A copy of the lines so far.
  QStringList Lines() const;
  // Whether a line contains the text.
  bool Contains(const QString& Text) const;
  int Count(const QString& Text) const;
  void Reset();

  // Makes the program's log single-threaded and silent on disk; done by the
  // first capture, or by a test program's set-up.
  static void MakeLogSingleThreaded();

 private:
  mutable std::mutex FLock;
  QStringList FLines;
};

}  // namespace testsupport
