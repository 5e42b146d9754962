#pragma once
// The base of the coupling tests: AppDbTest with the clock at 05-03-2024
// 14:07:09.123, GEN_STUFBGID set so the next reference number ends in 42,
// the transport's limits at one second (so a silent peer fails fast) and
// the log captured.
#include <memory>

#include "AppDbTest.h"
#include "TLogCapture.h"
#include "dmStUFbgVSKoppeling.h"

// The transport's limits for tests: connect and idle one second, with the
// CA bundle given (none: the system store). Restores the previous limits
// when it goes.
class TTestSoapLimits {
 public:
  explicit TTestSoapLimits(const QString& CaBundle = QString());
  ~TTestSoapLimits();

 private:
  struct TSaved;
  std::unique_ptr<TSaved> FSaved;
};

class CouplingDbTest : public AppDbTest {
 protected:
  // Writes the bytes to the file (made or replaced); returns its path.
  static QString WriteTestFile(const QString& Path, const QByteArray& Bytes);
  // The file's bytes; "(ontbreekt)" when it cannot be read.
  static QByteArray ReadTestFile(const QString& Path);

  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<TTestSoapLimits> FLimits;
  // Standard, error, debug and important lines; a test may put a capture
  // of other types in its place.
  std::unique_ptr<couplingtest::TLogCapture> FLog;
  // Installed as modStUFbgVSKoppeling.
  std::unique_ptr<TmodStUFbgVSKoppeling> FVSKoppeling;
};
