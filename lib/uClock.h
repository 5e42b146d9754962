#pragma once
// The clock-and-chance seam: "now" and random numbers come from one
// injectable source, so deadlines, lock ages, retention and log rotation can
// be tested with a fixed time.
#include <QByteArray>
#include <QDateTime>
#include <random>

class IClock {
 public:
  virtual ~IClock() = default;
  // The current local date and time.
  virtual QDateTime Now() = 0;
  // A uniformly distributed random 64-bit number.
  virtual quint64 Random64() = 0;
};

IClock& Clock();
// Installs a clock (not owned); nullptr restores the system clock.
void SetClock(IClock* clock);

// Random bytes from the installed clock's source.
QByteArray RandomBytes(int count);
// A random integer in [0, range) from the installed source; 0 when range <= 0.
int RandomInt(int range);

// For tests: a clock that stands still until moved, with a seeded random
// source. Installs itself for its lifetime.
class TFixedClock : public IClock {
 public:
  explicit TFixedClock(const QDateTime& now, quint64 seed = 42);
  ~TFixedClock() override;
  QDateTime Now() override { return FNow; }
  quint64 Random64() override { return FRandom(); }
  void SetNow(const QDateTime& now) { FNow = now; }
  void AdvanceMSecs(qint64 msecs) { FNow = FNow.addMSecs(msecs); }
  void AdvanceDays(int days) { FNow = FNow.addDays(days); }

 private:
  QDateTime FNow;
  std::mt19937_64 FRandom;
  IClock* FPrevious;
};
