// Date and time texts of decoded cells, in the local time zone of the process.
//
//   qv::detail::serialDateTimeText(2.5)        == "1900-01-01T12:00:00.000"
//   qv::detail::serialTimeText(0.75)           == "18:00:00"
//   qv::detail::isoDateTimeText("2024-01-31")  == "2024-01-31T00:00:00.000"
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace qv::detail {

// A spreadsheet serial number: days since the start of 30 December 1899, read as an integer or a real.
using SerialNumber = std::variant<std::int64_t, double>;

// A date and wall-clock time, proleptic Gregorian.
struct CivilTime {
  std::int64_t year;
  int month, day, hour, minute, second;
};

struct IsoDateTime;

// Converts serial numbers and ISO texts for one decoding. The system's lookup of a local time by its fields
// rereads the zone settings on every call, so it runs only for the local midnights that serials start from
// and for times on days whose offset changes; every other conversion is arithmetic over the zone's offset
// on that day, found by a few local-time breakdowns once per day met.
class SerialClock {
 public:
  std::string dateTimeText(const SerialNumber& serial);
  std::string timeText(const SerialNumber& serial);
  // As isoDateTimeText below.
  std::string isoDateTimeText(std::string_view text);

 private:
  // Seconds since the epoch of a local wall-clock time, settled like the system's lookup (fields out of
  // range roll over, a time in a gap moves on); none when the system cannot represent it.
  std::optional<std::int64_t> localToEpoch(std::int64_t year, std::int64_t month, std::int64_t day,
                                           std::int64_t hour, std::int64_t minute, std::int64_t second);

  // The zone's offset over one UTC day, when it is the same all day; days with a change of offset take
  // the system's local-time breakdown second by second.
  struct Day {
    std::int64_t day = INT64_MIN;
    bool uniform = false;
    std::int64_t offsetSeconds = 0;
  };
  std::optional<CivilTime> localFields(std::int64_t epochSeconds);
  // The fields, in local time or in UTC as `iso` asks, of the time it names, fields out of range rolled
  // over; none when the time lies outside the range a date-time can hold.
  std::optional<CivilTime> fieldsOf(const IsoDateTime& iso);
  // The serial's elapsed time after `base` (local midnight of the given day, worked out on first use), as
  // local time; `total` receives the epoch milliseconds. Throws qv::RangeError out of range.
  CivilTime localAfter(std::optional<std::int64_t>& base, int year, int month, int day,
                       const SerialNumber& serial, std::int64_t& total);

  std::optional<std::int64_t> dateBaseMs_, timeBaseMs_;
  std::array<Day, 256> days_{};
  // By local day (days since 1970 of the local date): the same offset all local day, or not.
  std::array<Day, 1024> localDays_{};
};

// Local midnight of 30 December 1899 plus the serial's elapsed time (days x 86,400,000 ms, truncated toward
// zero), written "yyyy-mm-ddThh:mm:ss.mmm" in local time. Throws qv::RangeError when the result lies outside
// the +-100,000,000 days around 1970 that a date-time can hold, or the serial is not finite.
std::string serialDateTimeText(const SerialNumber& serial);

// The hour, minute and second of local midnight of 1 January of the year 0 plus the serial's elapsed time,
// written "hh:mm:ss". Throws like serialDateTimeText.
std::string serialTimeText(const SerialNumber& serial);

// Parses an ISO-8601 date or date-time ("2024-01-31", "2024-01-31T10:20:30.5", with "Z" or an offset for
// UTC) and writes it back as "yyyy-mm-ddThh:mm:ss.mmm", three more digits when there are microseconds, and
// "Z" for UTC; a value with an offset is written in UTC, one without in local time. Throws
// qv::FormatException when the text is not such a date.
std::string isoDateTimeText(std::string_view text);

}  // namespace qv::detail
