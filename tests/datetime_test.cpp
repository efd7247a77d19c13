/*
 * Pins down how TDateTime values, Unix seconds, calendar parts and text convert into one another,
 * and how Now() follows the installed clock. The conversion tests are pure value checks with
 * literal expectations or round trips, so they need no set-up and no order. The clock tests swap
 * in a mock clock for one scope, or compare the system clock with the C library's local time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "common/Clock.h"
#include "common/DateTime.h"

namespace tidora {
namespace {

TEST(DateTimeUnix, ExamplesAndRounding) {
  // No time zone is applied: midnight of that day is 1704067200, and 8 hours add 28800.
  EXPECT_EQ(DateTimeToUnix(EncodeDateTime(2024, 1, 1, 8, 0, 0)), 1704096000);
  EXPECT_EQ(UnixToDateTime(1704096000), EncodeDateTime(2024, 1, 1, 8, 0, 0));
  // Milliseconds are cut off, not rounded: 43200.999 gives 43200.
  EXPECT_EQ(DateTimeToUnix(EncodeDateTime(1970, 1, 1, 12, 0, 0, 999)), 43200);
  // The cut goes toward zero, so half a second before the epoch gives 0, where rounding down would
  // give -1.
  EXPECT_EQ(DateTimeToUnix(EncodeDateTime(1969, 12, 31, 23, 59, 59, 500)), 0);
  EXPECT_EQ(DateTimeToUnix(TDateTime(UnixDateDelta)), 0);
}

TEST(DateTimeUnix, RoundTripIsIdentityOverTheReaderRange) {
  for (std::int64_t s : {kMinUnixSeconds,
                         kMinUnixSeconds + 1,
                         UnixNullDate,
                         UnixNullDate + 1,
                         std::int64_t{-1},
                         std::int64_t{0},
                         std::int64_t{1},
                         std::int64_t{1704096000},
                         std::int64_t{2147483648},
                         kMaxUnixSeconds - 1,
                         kMaxUnixSeconds}) {
    EXPECT_EQ(DateTimeToUnix(UnixToDateTime(s)), s) << s;
  }
}

// Beyond the years 0001 to 9999 both ways saturate: the milliseconds would overflow.
TEST(DateTimeUnix, SaturatesOutsideTheReaderRange) {
  const std::int64_t kFar = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(UnixToDateTime(kFar), UnixToDateTime(kMaxUnixSeconds));
  // Negating the maximum always fits, so kFar serves for both directions.
  EXPECT_EQ(UnixToDateTime(-kFar), UnixToDateTime(kMinUnixSeconds));
  EXPECT_EQ(DateTimeToUnix(TDateTime(1e300)), kMaxUnixSeconds);
  EXPECT_EQ(DateTimeToUnix(TDateTime(-1e300)), kMinUnixSeconds);
  EXPECT_EQ(DateTimeToUnix(TDateTime(kEndDay)), kMaxUnixSeconds);
  // NaN compares false with every bound, so the result must be pinned down: it lands at the low
  // end.
  EXPECT_EQ(DateTimeToUnix(TDateTime(std::nan(""))), kMinUnixSeconds);
}

TEST(DateTimeUnix, CalendarEnds) {
  const TDateTimeParts first = DecodeDateTime(UnixToDateTime(kMinUnixSeconds));
  EXPECT_EQ(first.Year, 1);
  EXPECT_EQ(first.Month, 1);
  EXPECT_EQ(first.Day, 1);
  const TDateTimeParts last = DecodeDateTime(UnixToDateTime(kMaxUnixSeconds));
  EXPECT_EQ(last.Year, 9999);
  EXPECT_EQ(last.Hour * 3600 + last.Minute * 60 + last.Second, 86399);
  const TDateTimeParts nullDate = DecodeDateTime(UnixToDateTime(UnixNullDate));
  EXPECT_EQ(DateTimeToStr(UnixToDateTime(UnixNullDate)), "27.09.1960 04:29:05");
  EXPECT_EQ(nullDate.Year, 1960);
}

TEST(DateTimeParts, EncodeDecodeAndText) {
  EXPECT_DOUBLE_EQ(EncodeDateTime(1970, 1, 1).Value, 25569.0);
  EXPECT_DOUBLE_EQ(EncodeTime(18, 0, 0).Value, 0.75);
  // The time of day is added to the signed day number: -1 + 0.75 = -0.25.
  EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 18).Value, -0.25);
  const TDateTime t = EncodeDateTime(2026, 12, 19, 7, 5, 9, 250);
  EXPECT_EQ(FormatYYYYMMDD(t), "20261219");
  EXPECT_EQ(DateTimeToStr(t), "19.12.2026 07:05:09");
  EXPECT_EQ(DateOf(t), EncodeDateTime(2026, 12, 19));
  EXPECT_EQ(IncSecond(EncodeDateTime(2026, 12, 31, 23, 59, 59)), EncodeDateTime(2027, 1, 1));
  EXPECT_EQ(MillisecondsBetween(t, IncSecond(t, -2)), 2000);
  const TDateTime a = EncodeDateTime(2026, 12, 21, 9, 13, 27, 130);
  EXPECT_EQ(MillisecondsBetween(MillisecondsToDateTime(DateTimeToMilliseconds(a) + 250), a), 250);
}

TEST(Clock, MockClockDrivesNow) {
  auto clock = std::make_shared<TMockClock>(EncodeDateTime(2026, 1, 1, 23, 59, 30));
  // The test keeps its own pointer to the clock, so it can move the time that Now() reads.
  TScopedClock scoped(clock);
  EXPECT_EQ(Now(), EncodeDateTime(2026, 1, 1, 23, 59, 30));
  clock->AdvanceSeconds(45);
  EXPECT_EQ(Now(), EncodeDateTime(2026, 1, 2, 0, 0, 15));
  clock->AdvanceDays(1);
  EXPECT_EQ(DateOf(Now()), EncodeDateTime(2026, 1, 3));
}

TEST(Clock, SystemClockIsLocalWallTime) {
  const TDateTime now = TSystemClock().Now();
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  const TDateTimeParts p = DecodeDateTime(now);
  // Only year and hour are compared, since the two clocks are read one after the other and the
  // seconds may differ.
  EXPECT_EQ(p.Year, local.tm_year + 1900);
  EXPECT_EQ(p.Hour, local.tm_hour);
}

}  // namespace
}  // namespace tidora
