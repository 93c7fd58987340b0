// Date and time texts: serial numbers and ISO-8601 texts, in fixed time zones.
#include "pkg_spreadsheet/src/decoder/impl/local_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>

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

// Whether the system has the zone's data; without it the zone reads as UTC.
bool hasZone(const char* name) { return std::filesystem::exists(std::string("/usr/share/zoneinfo/") + name); }

TEST(LocalTimeTest, SkippedTimesMoveForwardWhateverCameBefore) {
  // Apia skipped 30 December 2011 (-10:00 to +14:00); Lord Howe went from +10:00 to +10:30 at midnight on
  // 1 March 1981, with no summer time on either side; Amsterdam skips 02:00 to 03:00 in spring. A skipped
  // time moves forward by the skip, and a repeated time keeps its text.
  struct Case {
    const char* zone;
    const char* text;
    const char* expected;
  };
  const std::vector<Case> cases{
      {"Pacific/Apia", "2011-12-30T00:15:00", "2011-12-31T00:15:00.000"},
      {"Pacific/Apia", "2011-12-30T23:59:59", "2011-12-31T23:59:59.000"},
      {"Pacific/Apia", "2011-12-29T23:59:59", "2011-12-29T23:59:59.000"},
      {"Pacific/Apia", "2011-12-31T00:00:00", "2011-12-31T00:00:00.000"},
      {"Australia/Lord_Howe", "1981-03-01T00:00:00", "1981-03-01T00:30:00.000"},
      {"Australia/Lord_Howe", "1981-03-01T00:15:00", "1981-03-01T00:45:00.000"},
      {"Australia/Lord_Howe", "1981-02-28T23:59:59", "1981-02-28T23:59:59.000"},
      {"Australia/Lord_Howe", "1981-03-01T00:30:00", "1981-03-01T00:30:00.000"},
      {"Europe/Amsterdam", "2018-03-25T02:30:00", "2018-03-25T03:30:00.000"},
      {"Europe/Amsterdam", "2018-10-28T02:30:00", "2018-10-28T02:30:00.000"},
  };
  // Cells met before the skipped one: none, times on either side of it by years and by hours, and a date
  // far off, in local time, as UTC and as serials.
  const std::vector<std::vector<std::string>> befores{
      {},
      {"2010-06-01T12:00:00"},
      {"2012-01-15T08:00:00", "1970-01-01T00:00:00"},
      {"1981-02-28T22:00:00", "2011-12-29T23:00:00", "1981-03-01T02:00:00", "2011-12-31T01:00:00"},
      {"1900-01-01", "2100-07-01T12:00:00Z", "serial 40000", "serial 0.25"},
  };
  for (const Case& c : cases) {
    if (!hasZone(c.zone)) GTEST_SKIP() << "no zone data for " << c.zone;
    const test::ScopedTimeZone zone(c.zone);
    for (const auto& before : befores) {
      SerialClock clock;
      for (const std::string& text : before) {
        if (text.rfind("serial ", 0) == 0) {
          clock.dateTimeText(std::stod(text.substr(7)));
        } else {
          clock.isoDateTimeText(text);
        }
      }
      EXPECT_EQ(clock.isoDateTimeText(c.text), c.expected)
          << c.zone << " " << c.text << " after " << before.size() << " cells";
      EXPECT_EQ(isoDateTimeText(c.text), c.expected) << c.zone << " " << c.text;
    }
  }
}

TEST(LocalTimeTest, ResultsDoNotDependOnOrder) {
  // Local texts and serials over two centuries around the changes of these zones, read by one clock in
  // order and by another in a shuffled order, agree; every span of one offset agrees with the system.
  for (const char* zoneName : {"Pacific/Apia", "Australia/Lord_Howe", "Africa/Freetown", "Europe/Amsterdam",
                               "America/Sao_Paulo", "UTC"}) {
    if (!hasZone(zoneName)) GTEST_SKIP() << "no zone data for " << zoneName;
    SCOPED_TRACE(zoneName);
    const test::ScopedTimeZone zone(zoneName);
    std::mt19937_64 random(7);
    std::vector<std::string> texts;
    std::vector<double> serials;
    std::vector<std::int64_t> instants;
    for (int i = 0; i < 4000; ++i) {
      // Seconds from 1900 to 2100, half of them within a week of 1939-09-03, 1981-03-01 or 2011-12-30.
      const std::int64_t centre = std::array<std::int64_t, 3>{-957139200, 352252800, 1325203200}[i % 3];
      const std::int64_t seconds = i % 2 ? centre + static_cast<std::int64_t>(random() % 1209600) - 604800
                                         : static_cast<std::int64_t>(random() % 6311433600) - 2208988800;
      instants.push_back(seconds);
      const std::time_t t = static_cast<std::time_t>(seconds);
      std::tm tm{};
      gmtime_r(&t, &tm);
      char text[32];
      std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
      texts.push_back(text);
      serials.push_back(static_cast<double>(seconds + 2209161600) / 86400);
    }
    SerialClock ordered;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      expected.push_back(ordered.isoDateTimeText(texts[i]) + " " + ordered.dateTimeText(serials[i]));
    }
    std::vector<std::size_t> order(texts.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    SerialClock shuffled;
    ZoneOffsets offsets;
    int mismatches = 0;
    for (const std::size_t i : order) {
      const std::string got = shuffled.isoDateTimeText(texts[i]) + " " + shuffled.dateTimeText(serials[i]);
      if (got != expected[i] && ++mismatches <= 5) ADD_FAILURE() << got << " against " << expected[i];
      const std::time_t t = static_cast<std::time_t>(instants[i]);
      std::tm tm{};
      localtime_r(&t, &tm);
      const auto span = offsets.at(instants[i]);
      ASSERT_TRUE(span);
      EXPECT_EQ(span->offset, tm.tm_gmtoff) << texts[i] << "Z";
      EXPECT_TRUE(span->start <= instants[i] && instants[i] < span->end) << texts[i] << "Z";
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
