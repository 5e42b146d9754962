#include "TLogCapture.h"

namespace couplingtest {

TLogCapture::TLogCapture(TLogTypes Types) {
  // From here on the log is the silent single-threaded one, which writes no
  // file but still feeds its memo.
  FreeGlobalLog();
  GlobalLog->SetLogToFile(false);
  GlobalLog->SetLogTypes(Types);
  GlobalLog->SetMemo(this);
}

TLogCapture::~TLogCapture() {
  GlobalLog->SetMemo(nullptr);
  GlobalLog->SetLogTypes({});
}

int TLogCapture::Count(const QString& Text) const {
  int count = 0;
  for (const QString& line : FLines)
    if (line.contains(Text)) ++count;
  return count;
}

}  // namespace couplingtest
