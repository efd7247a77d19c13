/*
 * Supplies the local date-time through one replaceable process-wide clock. With none installed,
 * the system clock answers. A mutex guards the pointer, and the mock keeps whole milliseconds in
 * an atomic, so it can be moved while other threads read it.
 */
#include "common/Clock.h"

#include <ctime>
#include <mutex>

#include <sys/time.h>

namespace tidora {
namespace {

std::mutex gClockMutex;
std::shared_ptr<IClock> gClock;  // empty: the system clock

const TSystemClock& SystemClock() {
  static const TSystemClock clock;
  return clock;
}

}  // namespace

TDateTime TSystemClock::Now() const {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  std::tm local{};
  ::localtime_r(&ts.tv_sec, &local);
  // The C library counts years from 1900 and months from 0; a leap second reported as 60 is held
  // at 59.
  return EncodeDateTime(local.tm_year + 1900,
                        local.tm_mon + 1,
                        local.tm_mday,
                        local.tm_hour,
                        local.tm_min,
                        local.tm_sec > 59 ? 59 : local.tm_sec,
                        static_cast<int>(ts.tv_nsec / 1'000'000));
}

TMockClock::TMockClock(TDateTime AStart) : FMilliseconds(DateTimeToMilliseconds(AStart)) {}

TDateTime TMockClock::Now() const {
  return MillisecondsToDateTime(FMilliseconds.load());
}

void TMockClock::Set(TDateTime AValue) {
  FMilliseconds.store(DateTimeToMilliseconds(AValue));
}

void TMockClock::AdvanceMilliseconds(std::int64_t AMs) {
  FMilliseconds.fetch_add(AMs);
}

TDateTime Now() {
  // The copied pointer keeps the clock alive if SetClock replaces it meanwhile, and its Now() runs
  // outside the lock.
  std::shared_ptr<IClock> clock;
  {
    std::lock_guard lock(gClockMutex);
    clock = gClock;
  }
  return clock ? clock->Now() : SystemClock().Now();
}

std::shared_ptr<IClock> SetClock(std::shared_ptr<IClock> AClock) {
  std::lock_guard lock(gClockMutex);
  std::shared_ptr<IClock> previous = std::move(gClock);
  gClock = std::move(AClock);
  return previous;
}

}  // namespace tidora
