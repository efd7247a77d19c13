/*
 * Converts day-count values to and from calendar parts, Unix seconds and text. Nearly every path
 * goes through whole milliseconds since 1899-12-30: encoding builds that count and turns it into a
 * day fraction, decoding rounds back to it and splits it. Days are split off with floor division,
 * so the time of day stays non-negative before the base date too. The text functions all build on
 * DecodeDateTime.
 */
#include "common/DateTime.h"

#include <algorithm>

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace tidora {
namespace {

// Days since 1970-01-01 of a civil date (H. Hinnant's algorithm).
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years start in March here, which puts the leap day last; January and February count to the
  // year before.
  y -= m <= 2 ? 1 : 0;
  // Rounds down to a 400-year era of 146097 days, so yoe is 0 to 399 for negative years as well.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // With March as month 0, (153 * month + 2) / 5 gives the days before that month: 0 for March, 31
  // for April, 61 for May.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the number of days from 0000-03-01, where era 0 starts, to 1970-01-01.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t y;
  unsigned m, d;
};

// The inverse of DaysFromCivil, with the same March-based years and eras.
constexpr Civil CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365. On the last day of an era, doe 146096, this is
  // (146096 - 100 + 4 - 1) / 365 = 399; without the corrections it would be 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // January and February go back to the calendar year that follows their March-based year.
  return {y + (m <= 2 ? 1 : 0), m, d};
}

constexpr std::int64_t kUnixEpochDay = 25569;  // 1970-01-01 as a day count
constexpr std::int64_t kUnixEpochMs = kUnixEpochDay * kMsPerDay;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  // Integer division drops towards zero, so a negative inexact quotient goes one lower: -1 ms
  // belongs to day -1, not day 0.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

TDateTime EncodeDateTime(
    int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond, int AMillisecond) {
  const std::int64_t days =
      DaysFromCivil(AYear, static_cast<unsigned>(AMonth), static_cast<unsigned>(ADay)) +
      kUnixEpochDay;
  // Time parts are simply summed, so hour 24 carries over to midnight of the next day.
  const std::int64_t ms =
      ((static_cast<std::int64_t>(AHour) * 60 + AMinute) * 60 + ASecond) * 1000 + AMillisecond;
  return MillisecondsToDateTime(days * kMsPerDay + ms);
}

TDate EncodeDate(int AYear, int AMonth, int ADay) {
  return TDate(EncodeDateTime(AYear, AMonth, ADay));
}

TTime EncodeTime(int AHour, int AMinute, int ASecond, int AMillisecond) {
  const std::int64_t ms =
      ((static_cast<std::int64_t>(AHour) * 60 + AMinute) * 60 + ASecond) * 1000 + AMillisecond;
  // No wrap at a full day: 24:00:00 gives 1.0.
  return TTime(static_cast<double>(ms) / static_cast<double>(kMsPerDay));
}

TDateTimeParts DecodeDateTime(TDateTime AValue) {
  // Rounding comes before the split, so a value a fraction of a millisecond short of midnight
  // decodes as the next day at 00:00:00 and never as second 60.
  const std::int64_t ms = DateTimeToMilliseconds(AValue);
  const std::int64_t day = FloorDiv(ms, kMsPerDay);
  std::int64_t rest = ms - day * kMsPerDay;
  const Civil c = CivilFromDays(day - kUnixEpochDay);
  TDateTimeParts p;
  p.Year = static_cast<int>(c.y);
  p.Month = static_cast<int>(c.m);
  p.Day = static_cast<int>(c.d);
  p.Millisecond = static_cast<int>(rest % 1000);
  rest /= 1000;
  p.Second = static_cast<int>(rest % 60);
  rest /= 60;
  p.Minute = static_cast<int>(rest % 60);
  p.Hour = static_cast<int>(rest / 60);
  return p;
}

std::int64_t DateTimeToMilliseconds(TDateTime AValue) {
  // Rounds instead of truncating, because a stored day fraction can lie just below the millisecond
  // it stands for.
  return std::llround(AValue.Value * static_cast<double>(kMsPerDay));
}

TDateTime MillisecondsToDateTime(std::int64_t AMilliseconds) {
  // Whole days and the day's milliseconds apart, so the fraction keeps full precision.
  const std::int64_t day = FloorDiv(AMilliseconds, kMsPerDay);
  // For -108,000,000 ms the day is -2 and the rest 64,800,000, so the result is -2 + 0.75 = -1.25.
  const std::int64_t rest = AMilliseconds - day * kMsPerDay;
  return TDateTime(static_cast<double>(day) +
                   static_cast<double>(rest) / static_cast<double>(kMsPerDay));
}

std::int64_t DateTimeToUnix(TDateTime AValue) {
  // Saturated at the years 0001 and 9999 (NaN at the first), the range the readers take:
  // far outside it the milliseconds would not fit in 64 bits.
  const double value = AValue.Value;
  // Written as a negated >=, because NaN fails every ordered comparison and must leave here,
  // before the rounding to an integer.
  if (!(value >= kFirstDay)) return kMinUnixSeconds;
  if (value >= kEndDay) return kMaxUnixSeconds;
  const std::int64_t diff = DateTimeToMilliseconds(AValue) - kUnixEpochMs;
  const std::int64_t seconds = (diff < 0 ? -diff : diff) / 1000;
  return diff < 0 ? -seconds : seconds;
}

TDateTime UnixToDateTime(std::int64_t ASeconds) {
  // Saturated at the years 0001 and 9999: seconds * 1000 would overflow far beyond them.
  const std::int64_t seconds = std::clamp(ASeconds, kMinUnixSeconds, kMaxUnixSeconds);
  return MillisecondsToDateTime(seconds * 1000 + kUnixEpochMs);
}

TDateTime DateOf(TDateTime AValue) {
  // Floors to the day: -1.25 gives -2, where cutting the fraction would give -1, the following
  // day.
  return MillisecondsToDateTime(FloorDiv(DateTimeToMilliseconds(AValue), kMsPerDay) * kMsPerDay);
}

TTime TimeOf(TDateTime AValue) {
  const std::int64_t ms = DateTimeToMilliseconds(AValue);
  // The rest above the floored day, so -1.25 gives 0.75 (18:00) and not a negative time.
  const std::int64_t rest = ms - FloorDiv(ms, kMsPerDay) * kMsPerDay;
  return TTime(static_cast<double>(rest) / static_cast<double>(kMsPerDay));
}

TDateTime IncSecond(TDateTime AValue, std::int64_t ASeconds) {
  // Adding in whole milliseconds keeps repeated steps from gathering rounding errors of the day
  // fraction.
  return MillisecondsToDateTime(DateTimeToMilliseconds(AValue) + ASeconds * 1000);
}

TDateTime IncDay(TDateTime AValue, std::int64_t ADays) {
  return MillisecondsToDateTime(DateTimeToMilliseconds(AValue) + ADays * kMsPerDay);
}

std::int64_t MillisecondsBetween(TDateTime A, TDateTime B) {
  // Both sides in whole milliseconds first: a difference of day fractions loses one to rounding.
  const std::int64_t diff = DateTimeToMilliseconds(A) - DateTimeToMilliseconds(B);
  return diff < 0 ? -diff : diff;
}

std::string FormatYYYYMMDD(TDateTime AValue) {
  const TDateTimeParts p = DecodeDateTime(AValue);
  return fmt::format("{:04d}{:02d}{:02d}", p.Year, p.Month, p.Day);
}

std::string DateToStr(TDateTime AValue) {
  const TDateTimeParts p = DecodeDateTime(AValue);
  return fmt::format("{:02d}.{:02d}.{:04d}", p.Day, p.Month, p.Year);
}

std::string TimeToStr(TDateTime AValue) {
  const TDateTimeParts p = DecodeDateTime(AValue);
  // Milliseconds are dropped, not rounded: 08:00:59.999 gives "08:00:59".
  return fmt::format("{:02d}:{:02d}:{:02d}", p.Hour, p.Minute, p.Second);
}

std::string DateTimeToStr(TDateTime AValue) {
  // Both halves decode the same value with the same rounding, so date and time agree around
  // midnight.
  return DateToStr(AValue) + " " + TimeToStr(AValue);
}

}  // namespace tidora
