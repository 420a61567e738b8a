#include "platform/rtl/DateTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/rtl/Exceptions.h"

namespace zud::rtl {
namespace {

constexpr int64_t kMSecsPerDay = 86400000;
constexpr int64_t kUnixEpochDay = 25569;  // 1970-01-01 as a TDateTime

bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days between 1970-01-01 and a date of the proleptic Gregorian calendar (era arithmetic on years
// that begin in March, so the leap day is the last day of the year).
int64_t DaysFromCivil(int64_t year, int month, int day) {
  year -= month <= 2;
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  int64_t yearOfEra = year - era * 400;
  int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  days += 719468;
  int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  int64_t dayOfEra = days - era * 146097;
  int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  int64_t mp = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
}

struct DosFields {
  int year, month, day, hour, minute, second;
};

DosFields SplitFileDate(int32_t fileDate) {
  auto v = static_cast<uint32_t>(fileDate);
  return {static_cast<int>((v >> 25) + 1980), static_cast<int>((v >> 21) & 0x0F), static_cast<int>((v >> 16) & 0x1F),
          static_cast<int>((v >> 11) & 0x1F), static_cast<int>((v >> 5) & 0x3F), static_cast<int>((v & 0x1F) * 2)};
}

int32_t JoinFileDate(int year, int month, int day, int hour, int minute, int second) {
  if (year < 1980 || year > 2107) return 0;
  uint32_t v = (static_cast<uint32_t>(year - 1980) << 25) | (static_cast<uint32_t>(month) << 21) |
               (static_cast<uint32_t>(day) << 16) | (static_cast<uint32_t>(hour) << 11) |
               (static_cast<uint32_t>(minute) << 5) | static_cast<uint32_t>(second / 2);
  return static_cast<int32_t>(v);
}

}  // namespace

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
  result = static_cast<TDateTime>(DaysFromCivil(year, month, day) + kUnixEpochDay);
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& result) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    return false;
  int64_t ms = ((hour * 60 + minute) * 60 + second) * 1000 + millisecond;
  result = static_cast<TDateTime>(ms) / kMSecsPerDay;
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime result;
  if (!TryEncodeDate(year, month, day, result)) throw EConvertError("Invalid argument to date encode");
  return result;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
  TDateTime result;
  if (!TryEncodeTime(hour, minute, second, millisecond, result)) throw EConvertError("Invalid argument to time encode");
  return result;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  CivilFromDays(static_cast<int64_t>(std::trunc(value)) - kUnixEpochDay, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond) {
  double fraction = std::fabs(value - std::trunc(value));
  int64_t ms = std::min<int64_t>(std::llround(fraction * kMSecsPerDay), kMSecsPerDay - 1);
  millisecond = static_cast<int>(ms % 1000);
  second = static_cast<int>(ms / 1000 % 60);
  minute = static_cast<int>(ms / 60000 % 60);
  hour = static_cast<int>(ms / 3600000);
}

TDateTime Now() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&t, &local);
  return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
         EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), static_cast<int>(ms));
}

TDateTime FileDateToDateTime(int32_t fileDate) {
  DosFields f = SplitFileDate(fileDate);
  return EncodeDate(f.year, f.month, f.day) + EncodeTime(f.hour, f.minute, f.second, 0);
}

int32_t DateTimeToFileDate(TDateTime value) {
  int year, month, day, hour, minute, second, ms;
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, minute, second, ms);
  return JoinFileDate(year, month, day, hour, minute, second);
}

int32_t UnixTimeToFileDate(std::time_t t) {
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return 0;
  return JoinFileDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                      std::min(local.tm_sec, 59));
}

bool FileDateToUnixTime(int32_t fileDate, std::time_t& t) {
  DosFields f = SplitFileDate(fileDate);
  TDateTime unused;
  if (!TryEncodeDate(f.year, f.month, f.day, unused) || !TryEncodeTime(f.hour, f.minute, f.second, 0, unused))
    return false;
  // mktime looks at the zone's file on every call. A zone changes its offset only on a whole minute, so
  // the start of the last local minute asked for, in the zone then named, answers for all its seconds.
  struct MinuteStart {
    int32_t minute = -1;
    std::optional<std::string> zone;
    std::time_t start = 0;
  };
  thread_local MinuteStart last;
  const int32_t minute = fileDate & ~int32_t{0x1F};
  const char* zone = std::getenv("TZ");
  if (last.minute != minute || last.zone.has_value() != (zone != nullptr) || (zone && *last.zone != zone)) {
    std::tm local{};
    local.tm_year = f.year - 1900;
    local.tm_mon = f.month - 1;
    local.tm_mday = f.day;
    local.tm_hour = f.hour;
    local.tm_min = f.minute;
    local.tm_isdst = -1;
    const std::time_t start = std::mktime(&local);
    if (start == static_cast<std::time_t>(-1)) return false;
    last = {minute, zone ? std::optional<std::string>(zone) : std::nullopt, start};
  }
  t = last.start + f.second;
  return true;
}

}  // namespace zud::rtl
