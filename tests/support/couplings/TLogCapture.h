#pragma once
// Every line the program's log writes while it lives, in order. The log is
// made single-threaded for the rest of the test binary, so lines arrive at
// once on the calling thread.
#include <QString>
#include <QStringList>

#include "uLog.h"

namespace couplingtest {

class TLogCapture : public ILogMemo {
 public:
  explicit TLogCapture(TLogTypes Types = {ltStandard, ltError, ltDebug, ltImportant});
  ~TLogCapture() override;
  TLogCapture(const TLogCapture&) = delete;
  TLogCapture& operator=(const TLogCapture&) = delete;

  int LineCount() const override { return int(FLines.size()); }
  void Clear() override {}
  void AppendText(const QString& text) override { FLines.append(text); }
  void MoveCaretToEnd() override {}

  const QStringList& Lines() const { return FLines; }
  QString All() const { return FLines.join(QLatin1Char('\n')); }
  // The number of lines holding the text.
  int Count(const QString& Text) const;

 private:
  QStringList FLines;
};

}  // namespace couplingtest
