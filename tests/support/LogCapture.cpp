/*
 * Collects the lines of the global log in memory: while a TLogCapture lives it is the log's memo,
 * and FLock guards the list between AppendText and the readers.
 */
#include "LogCapture.h"

namespace testsupport {

void TLogCapture::MakeLogSingleThreaded() {
  static bool done = false;
  if (done) return;
  done = true;
  FreeGlobalLog();
  GlobalLog->SetLogToFile(false);
  GlobalLog->SetLogTypes({});
}

TLogCapture::TLogCapture(TLogTypes Types) {
  // Must come before SetLogTypes, because its first run clears the types.
  MakeLogSingleThreaded();
  GlobalLog->SetLogTypes(Types);
  GlobalLog->SetMemo(this);
}

TLogCapture::~TLogCapture() {
  GlobalLog->SetMemo(nullptr);
  GlobalLog->SetLogTypes({});
}

void TLogCapture::AppendText(const QString& text) {
  std::lock_guard lock(FLock);
  FLines.append(text);
}

QStringList TLogCapture::Lines() const {
  std::lock_guard lock(FLock);
  return FLines;
}

void TLogCapture::Reset() {
  std::lock_guard lock(FLock);
  FLines.clear();
}

bool TLogCapture::Contains(const QString& Text) const { return Count(Text) > 0; }

// Counts lines, not occurrences: a line holding the text twice adds 1.
int TLogCapture::Count(const QString& Text) const {
  std::lock_guard lock(FLock);
  int count = 0;
  for (const QString& line : FLines)
    if (line.contains(Text)) ++count;
  return count;
}

}  // namespace testsupport
