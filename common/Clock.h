#pragma once
// The one source of "now" for the whole system: token validity, receive stamps, the logger,
// clocking times and the window's clock labels all ask Now(). Tests swap in a TMockClock.

#include <atomic>
#include <cstdint>
#include <memory>

#include "common/DateTime.h"

namespace tidora {

class IClock {
 public:
  virtual ~IClock() = default;
  // The local wall-clock date-time.
  virtual TDateTime Now() const = 0;
};

// The machine's clock in the local time zone, to the millisecond.
class TSystemClock final : public IClock {
 public:
  TDateTime Now() const override;
};

// A clock that stands still until a test moves it. Safe to read from other threads.
class TMockClock final : public IClock {
 public:
  explicit TMockClock(TDateTime AStart = EncodeDateTime(2026, 12, 21, 8, 0, 0));
  TDateTime Now() const override;
  void Set(TDateTime AValue);
  void AdvanceMilliseconds(std::int64_t AMs);
  void AdvanceSeconds(std::int64_t ASeconds) { AdvanceMilliseconds(ASeconds * 1000); }
  void AdvanceMinutes(std::int64_t AMinutes) { AdvanceSeconds(AMinutes * 60); }
  void AdvanceDays(std::int64_t ADays) { AdvanceMilliseconds(ADays * kMsPerDay); }

 private:
  std::atomic<std::int64_t> FMilliseconds;
};

// The process-wide clock.
TDateTime Now();
// Replaces the process-wide clock; nullptr restores the system clock. Returns the previous one.
std::shared_ptr<IClock> SetClock(std::shared_ptr<IClock> AClock);

// Installs a clock for one scope (a test) and puts the previous one back afterwards.
class TScopedClock {
 public:
  explicit TScopedClock(std::shared_ptr<IClock> AClock) : FPrevious(SetClock(std::move(AClock))) {}
  ~TScopedClock() { SetClock(std::move(FPrevious)); }
  TScopedClock(const TScopedClock&) = delete;
  TScopedClock& operator=(const TScopedClock&) = delete;

 private:
  std::shared_ptr<IClock> FPrevious;
};

}  // namespace tidora
