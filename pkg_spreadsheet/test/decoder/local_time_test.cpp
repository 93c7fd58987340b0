// Date and time texts: serial numbers and ISO-8601 texts, in fixed time zones.
#include "pkg_spreadsheet/src/decoder/impl/local_time.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <ctime>

#include "pkg_core/pkg_core.h"
#include "pkg_spreadsheet/test/decoder/test_archive.h"

namespace qv::detail {
namespace {

TEST(LocalTimeTest, IsoTextsRoundTrip) {
  const test::ScopedTimeZone zone("Europe/Amsterdam");
  const std::vector<std::pair<const char*, const char*>> cases{
      {"2024-01-31", "2024-01-31T00:00:00.000"},
      {"20240131", "2024-01-31T00:00:00.000"},
      {"2024-01-31T10:20", "2024-01-31T10:20:00.000"},
      {"2024-01-31 10:20:30,5", "2024-01-31T10:20:30.500"},
      {"2024-01-31T10:20:30.1234567", "2024-01-31T10:20:30.123456"},
      {"2024-01-31T10:20:30Z", "2024-01-31T10:20:30.000Z"},
      {"2024-01-31T01:00:00+02:00", "2024-01-30T23:00:00.000Z"},
      {"2024-01-31T01:00:00-0130", "2024-01-31T02:30:00.000Z"},
      {"2024-03-31T02:30:00", "2024-03-31T03:30:00.000"},  // inside the spring-forward gap
      {"2024-02-30", "2024-03-01T00:00:00.000"},           // fields roll over
      {"0900-06-01", "0900-06-01T00:00:00.000"},
      {"+012345-01-01T00:00:00Z", "+012345-01-01T00:00:00.000Z"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(isoDateTimeText(text), expected) << text;
  for (const char* bad : {"", "2024", "2024-1-31", "31-01-2024", "2024-01-31T", "2024-01-31T1", "2024-01-31X",
                          "2024-01-31T10:20:30.", "2024-01-31T10:20:30+2", "2024-01-31Z", "9999999-01-01"}) {
    EXPECT_THROW(isoDateTimeText(bad), FormatException) << bad;
  }
}

// The system's own answer for a local wall-clock time: its lookup by fields, then its breakdown.
std::string systemLocalText(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  std::tm local{};
  localtime_r(&t, &local);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000", &local);
  return text;
}

TEST(LocalTimeTest, OneClockMatchesTheSystemOnEveryDayOfTheYear) {
  // Zones with summer time at 02:00, at midnight (no local midnight that day), in half hours, and a zone
  // that skipped a whole day; one clock serves every text, as in a decoding.
  for (const char* zoneName : {"Europe/Amsterdam", "America/Sao_Paulo", "Australia/Lord_Howe", "Pacific/Apia",
                               "America/New_York", "UTC"}) {
    SCOPED_TRACE(zoneName);
    const test::ScopedTimeZone zone(zoneName);
    SerialClock clock;
    int mismatches = 0;
    for (int year : {2011, 2012, 2018}) {
      for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= 31; ++day) {
          for (const auto& [hour, minute, second] : std::vector<std::array<int, 3>>{
                   {0, 0, 0}, {0, 30, 0}, {1, 30, 0}, {2, 30, 15}, {3, 0, 0}, {12, 0, 0}, {23, 59, 59}}) {
            char text[32];
            std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute,
                          second);
            const std::string expected = systemLocalText(year, month, day, hour, minute, second);
            if (clock.isoDateTimeText(text) != expected && ++mismatches <= 5) {
              ADD_FAILURE() << text << " gives " << clock.isoDateTimeText(text) << ", the system "
                            << expected;
            }
          }
        }
      }
    }
  }
}

TEST(LocalTimeTest, SerialsOutsideTheDateRangeFail) {
  const test::ScopedTimeZone zone("UTC");
  EXPECT_EQ(serialDateTimeText(std::int64_t{2958465}), "9999-12-31T00:00:00.000");
  EXPECT_EQ(serialDateTimeText(0.5), "1899-12-30T12:00:00.000");
  EXPECT_EQ(serialTimeText(std::int64_t{-1}), "00:00:00");
  for (const SerialNumber serial :
       {SerialNumber{1e300}, SerialNumber{-1e12}, SerialNumber{std::int64_t{1} << 62},
        SerialNumber{std::numeric_limits<double>::quiet_NaN()},
        SerialNumber{std::numeric_limits<double>::infinity()}}) {
    EXPECT_THROW(serialDateTimeText(serial), RangeError);
    EXPECT_THROW(serialTimeText(serial), RangeError);
  }
}

}  // namespace
}  // namespace qv::detail
