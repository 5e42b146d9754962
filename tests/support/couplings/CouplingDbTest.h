#pragma once
// The base of the coupling tests: AppDbTest with the clock at 05-03-2024
// 14:07:09.123, GEN_STUFBGID set so the next reference number ends in 42,
// the transport's own limits and the log captured.
#include <memory>

#include "AppDbTest.h"
#include "TLogCapture.h"
#include "dmStUFbgVSKoppeling.h"

// The transport's limits for tests, with the CA bundle given (none: the
// system store): the program's own, or for a test about a silent or slow
// peer connect and idle limits of one second, so that it fails fast. Any
// other test keeps the program's limits: on a busy machine a stub may well
// be silent for a second. Restores the previous limits when it goes.
class TTestSoapLimits {
 public:
  enum TKind { ProgramLimits, ShortStalls };
  explicit TTestSoapLimits(const QString& CaBundle = QString(), TKind Kind = ProgramLimits);
  explicit TTestSoapLimits(TKind Kind) : TTestSoapLimits(QString(), Kind) {}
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

  // For a test about a silent or slow peer: the short limits until the
  // test ends.
  void LimitStalls();

  std::unique_ptr<TTestSoapLimits> FLimits;
  // Standard, error, debug and important lines; a test may put a capture
  // of other types in its place.
  std::unique_ptr<couplingtest::TLogCapture> FLog;
  // Installed as modStUFbgVSKoppeling.
  std::unique_ptr<TmodStUFbgVSKoppeling> FVSKoppeling;
};
