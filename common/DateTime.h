#pragma once
// Day-count date and time values and their conversion to Unix seconds.
//
// A date-time counts days since 1899-12-30 00:00:00; the time of day is the fraction.
// Values are wall-clock values: nothing here converts between time zones, ever.
// The count is linear also before 1899-12-30 (-1.25 is 1899-12-28 18:00).

#include <compare>
#include <cstdint>
#include <string>

namespace tidora {

// The server's "no date" in a Unix-seconds field. Always compared as a 64-bit value.
inline constexpr std::int64_t UnixNullDate = -292275055;

inline constexpr double UnixDateDelta = 25569.0;  // day 25569 is 1970-01-01
inline constexpr std::int64_t kMsPerDay = 86'400'000;
inline constexpr std::int64_t kSecondsPerDay = 86'400;

// Unix seconds that a date reader accepts: 0001-01-01 00:00:00 to 9999-12-31 23:59:59.
inline constexpr std::int64_t kMinUnixSeconds = -62'135'596'800;
inline constexpr std::int64_t kMaxUnixSeconds = 253'402'300'799;
// The same range as day counts: 0001-01-01 and the end of 9999-12-31 (10000-01-01).
inline constexpr double kFirstDay = -693'593.0;
inline constexpr double kEndDay = 2'958'466.0;

struct TDateTime {
  double Value = 0.0;
  constexpr TDateTime() = default;
  constexpr explicit TDateTime(double AValue) : Value(AValue) {}
  friend constexpr auto operator<=>(const TDateTime&, const TDateTime&) = default;
};

// A date: the same day count as TDateTime. Nothing truncates it to a whole day on its own.
struct TDate {
  double Value = 0.0;
  constexpr TDate() = default;
  constexpr explicit TDate(double AValue) : Value(AValue) {}
  constexpr explicit TDate(TDateTime ADateTime) : Value(ADateTime.Value) {}
  constexpr TDateTime AsDateTime() const { return TDateTime(Value); }
  friend constexpr auto operator<=>(const TDate&, const TDate&) = default;
};

// A time of day: the fraction alone (0.5 is 12:00).
struct TTime {
  double Value = 0.0;
  constexpr TTime() = default;
  constexpr explicit TTime(double AValue) : Value(AValue) {}
  constexpr TDateTime AsDateTime() const { return TDateTime(Value); }
  friend constexpr auto operator<=>(const TTime&, const TTime&) = default;
};

struct TDateTimeParts {
  int Year = 1899, Month = 12, Day = 30;
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// Calendar <-> day count (proleptic Gregorian). Arguments are not range-checked beyond
// what the arithmetic needs; callers pass calendar values.
TDateTime EncodeDateTime(int AYear,
                         int AMonth,
                         int ADay,
                         int AHour = 0,
                         int AMinute = 0,
                         int ASecond = 0,
                         int AMillisecond = 0);
TDate EncodeDate(int AYear, int AMonth, int ADay);
TTime EncodeTime(int AHour, int AMinute, int ASecond, int AMillisecond = 0);
TDateTimeParts DecodeDateTime(TDateTime AValue);

// The value in whole milliseconds since 1899-12-30, rounded to the nearest millisecond.
std::int64_t DateTimeToMilliseconds(TDateTime AValue);
TDateTime MillisecondsToDateTime(std::int64_t AMilliseconds);

// Unix seconds: both sides in whole milliseconds, the absolute difference divided by 1000
// with the remainder dropped, negative before 1970 (so 1969-12-31 23:59:59.500 gives 0).
// Saturated at kMinUnixSeconds and kMaxUnixSeconds outside the years 0001 to 9999.
std::int64_t DateTimeToUnix(TDateTime AValue);
// 1970-01-01 plus the seconds; exact for every whole second in the reader's range, and
// saturated at its ends (kMinUnixSeconds, kMaxUnixSeconds) beyond it.
TDateTime UnixToDateTime(std::int64_t ASeconds);

TDateTime DateOf(TDateTime AValue);  // the day, time of day 00:00
TTime TimeOf(TDateTime AValue);      // the time of day alone
TDateTime IncSecond(TDateTime AValue, std::int64_t ASeconds = 1);
TDateTime IncDay(TDateTime AValue, std::int64_t ADays = 1);
// Whole milliseconds between two values, fraction dropped, never negative.
std::int64_t MillisecondsBetween(TDateTime A, TDateTime B);

// Text forms. The terminal's regional formats: short date "dd.mm.yyyy", long time
// "hh:nn:ss" (no zone name).
std::string FormatYYYYMMDD(TDateTime AValue);
std::string DateToStr(TDateTime AValue);
std::string TimeToStr(TDateTime AValue);
std::string DateTimeToStr(TDateTime AValue);  // short date, a blank, long time

}  // namespace tidora
