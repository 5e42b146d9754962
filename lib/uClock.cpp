/*
 * Supplies the time and the random numbers from one replaceable source. Installed clocks are not
 * owned, so they must outlive their use.
 */
#include "uClock.h"

#include <QRandomGenerator>

namespace {

class TSystemClock : public IClock {
 public:
  QDateTime Now() override { return QDateTime::currentDateTime(); }
  quint64 Random64() override { return QRandomGenerator::system()->generate64(); }
};

TSystemClock gSystemClock;
IClock* gClock = &gSystemClock;

}  // namespace

IClock& Clock() { return *gClock; }

void SetClock(IClock* clock) { gClock = clock ? clock : &gSystemClock; }

QByteArray RandomBytes(int count) {
  QByteArray bytes;
  bytes.reserve(count);
  // Bytes are taken lowest first, and what is left of the last number is dropped: 16 bytes take
  // two draws.
  while (bytes.size() < count) {
    quint64 r = gClock->Random64();
    for (int i = 0; i < 8 && bytes.size() < count; ++i) {
      bytes.append(char(r & 0xff));
      r >>= 8;
    }
  }
  return bytes;
}

int RandomInt(int range) {
  if (range <= 0) return 0;
  return int(gClock->Random64() % quint64(range));
}

TFixedClock::TFixedClock(const QDateTime& now, quint64 seed)
    : FNow(now), FRandom(seed), FPrevious(gClock) {
  SetClock(this);
}

TFixedClock::~TFixedClock() {
  // A clock installed in the meantime stays in place.
  if (gClock == this) gClock = FPrevious;
}
