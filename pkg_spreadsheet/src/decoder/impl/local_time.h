// Date and time texts of decoded cells, in the local time zone of the process.
//
//   qv::detail::serialDateTimeText(2.5)        == "1900-01-01T12:00:00.000"
//   qv::detail::serialTimeText(0.75)           == "18:00:00"
//   qv::detail::isoDateTimeText("2024-01-31")  == "2024-01-31T00:00:00.000"
#pragma once

#include <array>
#include <cstdint>
#include <map>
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

// The local zone's offset from UTC, kept by span of time between two changes of offset. A span is learnt
// from the system's local-time breakdown at the ends of whole days (changes of offset on record lie at
// least four days apart), with a binary search for the second where the offset changes within a day;
// spans with one offset that meet or lie a few days apart join. Dates over a few spans cost about one probe
// per day they cover, once, and no more as they repeat in any order; the answers never depend on the order.
class ZoneOffsets {
 public:
  // Seconds since the epoch [start, end) with one offset from UTC, in seconds.
  struct Span {
    std::int64_t start = 0, end = 0, offset = 0;
  };
  // The span around `seconds`; none when the system cannot break that time down.
  std::optional<Span> at(std::int64_t seconds);

 private:
  std::map<std::int64_t, Span> spans_;  // disjoint, by start
  // The span last found around a day, by day modulo the size: most look-ups end here, without a search.
  std::array<Span, 64> recent_{};
};

// Converts serial numbers and ISO texts for one decoding, in the zone set when it starts. A local
// wall-clock time is settled without the system's stateful lookup by fields, so every answer is the same
// whatever was converted before: a time skipped by a change of offset moves forward by the change, and a
// time that occurs twice takes its first occurrence (in both, the offset in force before the change).
class SerialClock {
 public:
  SerialClock();
  std::string dateTimeText(const SerialNumber& serial);
  std::string timeText(const SerialNumber& serial);
  // As isoDateTimeText below.
  std::string isoDateTimeText(std::string_view text);

 private:
  // An instant, in seconds since the epoch, and the zone's offset at it.
  struct Instant {
    std::int64_t seconds = 0, offset = 0;
  };
  // The instant a local wall-clock time (seconds since 1970-01-01T00:00 on the local clock) names, settled
  // as the class comment says; none when the system cannot break the times around it down.
  std::optional<Instant> instantOf(std::int64_t wallSeconds);
  std::optional<CivilTime> localFields(std::int64_t epochSeconds);
  // The fields, in local time or in UTC as `iso` asks, of the time it names, fields out of range rolled
  // over; none when the time lies outside the range a date-time can hold.
  std::optional<CivilTime> fieldsOf(const IsoDateTime& iso);
  // The serial's elapsed time after `base` (local midnight of the given day, worked out on first use), as
  // local time; `total` receives the epoch milliseconds. Throws qv::RangeError out of range.
  CivilTime localAfter(std::optional<std::int64_t>& base, int year, int month, int day,
                       const SerialNumber& serial, std::int64_t& total);

  std::optional<std::int64_t> dateBaseMs_, timeBaseMs_;
  ZoneOffsets zone_;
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
