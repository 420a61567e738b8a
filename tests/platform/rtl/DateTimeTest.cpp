#include "platform/rtl/DateTime.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileRoutines.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace zud::rtl {
namespace {

int32_t Dos(int y, int mo, int d, int h, int mi, int s) {
  return static_cast<int32_t>((static_cast<uint32_t>(y - 1980) << 25) | (mo << 21) | (d << 16) | (h << 11) |
                              (mi << 5) | (s / 2));
}

TEST(DateTime, EncodesDaysSince18991230) {
  struct Case {
    int y, m, d;
    double value;
  } cases[] = {
      {1899, 12, 30, 0}, {1900, 1, 1, 2}, {1980, 1, 1, 29221}, {1996, 9, 1, 35309},
      {2000, 2, 29, 36585}, {1899, 12, 29, -1}, {9999, 12, 31, 2958465},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.value) << c.y << "-" << c.m << "-" << c.d;
    int y, m, d;
    DecodeDate(c.value, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
  }
  EXPECT_THROW(EncodeDate(2001, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDate(2000, 13, 1), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
}

TEST(DateTime, TimeIsTheFractionOfTheDay) {
  TDateTime t = EncodeTime(18, 30, 15, 250);
  EXPECT_NEAR(t, (18 * 3600 + 30 * 60 + 15.25) / 86400.0, 1e-12);
  int h, m, s, ms;
  DecodeTime(EncodeDate(2003, 4, 5) + t, h, m, s, ms);
  EXPECT_EQ(h * 10000000 + m * 100000 + s * 1000 + ms, 183015250);
}

TEST(DateTime, DosDateTimeConvertsBothWays) {
  EXPECT_EQ(FileDateToDateTime(Dos(1996, 9, 1, 0, 0, 0)), EncodeDate(1996, 9, 1));
  TDateTime v = FileDateToDateTime(Dos(2021, 12, 31, 23, 59, 58));
  EXPECT_EQ(DateTimeToFileDate(v), Dos(2021, 12, 31, 23, 59, 58));
  EXPECT_EQ(DateTimeToFileDate(EncodeDate(1979, 12, 31)), 0);  // before the DOS range
  // Fields that form no date or time: month 0, month 13, day 0, 30 as the seconds field (60 s), hour 24.
  for (int32_t bad : {0, Dos(2000, 13, 1, 0, 0, 0), Dos(2000, 2, 30, 0, 0, 0),
                      Dos(2000, 1, 1, 0, 0, 0) | 30, Dos(2000, 1, 1, 24, 0, 0)})
    EXPECT_THROW(FileDateToDateTime(bad), EConvertError) << std::hex << bad;
}

TEST(DateTime, FileDatesAreLocalDosDateTimes) {
  test::TempDir dir;
  std::string name = dir.write("f.txt", "x");
  int32_t age = Dos(2004, 6, 15, 13, 45, 20);
  EXPECT_EQ(FileSetDate(name, age), 0);
  EXPECT_EQ(FileAge(name), age);
  EXPECT_EQ(FileSetDate(name, Dos(2004, 13, 1, 0, 0, 0)), EINVAL);
  EXPECT_EQ(FileAge(dir.file("missing")), -1);
  EXPECT_EQ(FileAge(dir.path().string()), -1);
}

// Local DOS times just before and after a change to summer time, in the zones that TZ names one after
// the other: each second of a minute, each side of the change and each zone gets its own instant.
TEST(DateTime, UnixTimesFollowTheZoneAcrossAnOffsetChange) {
  struct Case {
    const char* zone;
    int32_t fileDate;
    std::time_t expected;
  };
  const Case cases[] = {
      {"Europe/Berlin", Dos(2021, 3, 28, 1, 59, 0), 1616893140},
      {"Europe/Berlin", Dos(2021, 3, 28, 1, 59, 58), 1616893198},
      {"Europe/Berlin", Dos(2021, 3, 28, 3, 0, 0), 1616893200},  // two seconds later, in summer time
      {"Asia/Tokyo", Dos(2021, 3, 28, 1, 59, 58), 1616864398},
      {"Europe/Berlin", Dos(2021, 3, 28, 1, 59, 58), 1616893198},
  };
  for (const Case& c : cases) {
    test::ScopedEnv zone("TZ", c.zone);
    std::time_t t = 0;
    EXPECT_TRUE(FileDateToUnixTime(c.fileDate, t));
    EXPECT_EQ(t, c.expected) << c.zone << " " << std::hex << c.fileDate;
  }
}

}  // namespace
}  // namespace zud::rtl
