#include "pkg_spreadsheet/src/decoder/impl/local_time.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>

#include "pkg_core/pkg_core.h"

namespace qv::detail {

// An ISO date-time as written: its fields as they stand (not yet rolled over), the fraction of the second in
// microseconds, and whether the text names UTC, with its offset from UTC in minutes.
struct IsoDateTime {
  std::int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::int64_t micros = 0;
  bool utc = false;
  std::int64_t offsetMinutes = 0;
};

namespace {

constexpr std::int64_t kMsPerDay = 86400000;
constexpr std::int64_t kMaxDays = 100000000;                // either side of 1970
constexpr std::int64_t kMaxEpochMs = kMaxDays * kMsPerDay;  // 8.64e15
constexpr std::int64_t kMaxEpochUs = kMaxEpochMs * 1000;    // 8.64e18, still within int64

using Civil = CivilTime;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t daysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
  y -= m <= 2;
  const std::int64_t era = floorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

Civil civilFromEpochSeconds(std::int64_t seconds) {
  const std::int64_t days = floorDiv(seconds, 86400);
  const std::int64_t rest = seconds - days * 86400;
  const std::int64_t z = days + 719468;
  const std::int64_t era = floorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp + (mp < 10 ? 3 : -9);
  return Civil{yoe + era * 400 + (m <= 2),
               static_cast<int>(m),
               static_cast<int>(d),
               static_cast<int>(rest / 3600),
               static_cast<int>(rest / 60 % 60),
               static_cast<int>(rest % 60)};
}

// Seconds since the epoch of a local wall-clock time; mktime settles gaps and out-of-range fields.
std::optional<std::int64_t> localToEpochSeconds(std::int64_t year, std::int64_t month, std::int64_t day,
                                                std::int64_t hour, std::int64_t minute, std::int64_t second) {
  std::tm tm{};
  tm.tm_year = static_cast<int>(year - 1900);
  tm.tm_mon = static_cast<int>(month - 1);
  tm.tm_mday = static_cast<int>(day);
  tm.tm_hour = static_cast<int>(hour);
  tm.tm_min = static_cast<int>(minute);
  tm.tm_sec = static_cast<int>(second);
  tm.tm_isdst = -1;
  tm.tm_wday = -1;  // mktime sets it on success; -1 is also a valid result, so this tells them apart
  const std::time_t result = std::mktime(&tm);
  if (tm.tm_wday == -1) return std::nullopt;
  return static_cast<std::int64_t>(result);
}

std::optional<Civil> epochSecondsToLocal(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return std::nullopt;
  return Civil{static_cast<std::int64_t>(tm.tm_year) + 1900,
               tm.tm_mon + 1,
               tm.tm_mday,
               tm.tm_hour,
               tm.tm_min,
               tm.tm_sec};
}

// `value` (not negative) in decimal, zero-padded to `width` digits.
void appendDigits(std::string& out, std::int64_t value, int width) {
  char digits[24];
  int length = 0;
  do {
    digits[length++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (int i = length; i < width; ++i) out.push_back('0');
  while (length > 0) out.push_back(digits[--length]);
}

void appendYear(std::string& out, std::int64_t year) {
  if (year >= -9999 && year <= 9999) {
    if (year < 0) out.push_back('-');
    appendDigits(out, year < 0 ? -year : year, 4);
  } else {
    out.push_back(year < 0 ? '-' : '+');
    appendDigits(out, year < 0 ? -year : year, 6);
  }
}

std::string formatDateTime(const Civil& c, std::int64_t millis, std::int64_t micros, bool utc) {
  std::string out;
  out.reserve(32);
  appendYear(out, c.year);
  out.push_back('-');
  appendDigits(out, c.month, 2);
  out.push_back('-');
  appendDigits(out, c.day, 2);
  out.push_back('T');
  appendDigits(out, c.hour, 2);
  out.push_back(':');
  appendDigits(out, c.minute, 2);
  out.push_back(':');
  appendDigits(out, c.second, 2);
  out.push_back('.');
  appendDigits(out, millis, 3);
  if (micros != 0) appendDigits(out, micros, 3);
  if (utc) out.push_back('Z');
  return out;
}

[[noreturn]] void outOfRange() { throw RangeError("Date value out of range"); }

// The serial's elapsed time in milliseconds, truncated toward zero.
std::int64_t elapsedMs(const SerialNumber& serial) {
  if (const auto* i = std::get_if<std::int64_t>(&serial)) {
    if (*i > kMaxDays * 2 || *i < -kMaxDays * 2) outOfRange();
    return *i * 24 * 3600 * 1000;
  }
  const double ms = std::get<double>(serial) * 24 * 3600 * 1000;
  if (!std::isfinite(ms) || std::fabs(ms) > static_cast<double>(kMaxEpochMs) * 2) outOfRange();
  return static_cast<std::int64_t>(std::trunc(ms));
}

// Epoch milliseconds of local midnight at the start of (year, month, day).
std::int64_t localMidnightMs(std::int64_t year, int month, int day) {
  const std::optional<std::int64_t> start = localToEpochSeconds(year, month, day, 0, 0, 0);
  if (!start) outOfRange();
  return *start * 1000;
}

// The zone's offset from UTC at `seconds`, or none when the system cannot break the time down.
std::optional<std::int64_t> offsetAt(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return std::nullopt;
  return static_cast<std::int64_t>(tm.tm_gmtoff);
}

std::string timeOfDayText(const Civil& local) {
  std::string out;
  out.reserve(8);
  appendDigits(out, local.hour, 2);
  out.push_back(':');
  appendDigits(out, local.minute, 2);
  out.push_back(':');
  appendDigits(out, local.second, 2);
  return out;
}

// A cursor over the ISO text.
struct Scanner {
  std::string_view text;
  std::size_t pos = 0;
  bool atEnd() const { return pos == text.size(); }
  bool take(char c) {
    if (pos < text.size() && text[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
  bool isDigit() const { return pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; }
  // Exactly `n` digits, or none.
  std::optional<std::int64_t> digits(std::size_t n) {
    if (pos + n > text.size()) return std::nullopt;
    std::int64_t value = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const char c = text[pos + i];
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    pos += n;
    return value;
  }
};

// The date: an optional sign, a year of four to six digits, then month and day of two digits each, with or
// without "-" between them. The year takes the most digits that leave a month and a day after it, so a
// compact date such as 20240131 gives its last four to them.
bool parseDate(Scanner& s, IsoDateTime& iso) {
  const bool negative = s.take('-');
  if (!negative) s.take('+');
  const std::size_t yearStart = s.pos;
  std::size_t digitRun = 0;
  while (yearStart + digitRun < s.text.size() && s.text[yearStart + digitRun] >= '0' &&
         s.text[yearStart + digitRun] <= '9') {
    ++digitRun;
  }
  std::int64_t year = 0;
  std::optional<std::int64_t> month, day;
  for (std::size_t yearDigits = std::min<std::size_t>(digitRun, 6); yearDigits >= 4 && !day; --yearDigits) {
    s.pos = yearStart;
    year = *s.digits(yearDigits);
    s.take('-');
    month = s.digits(2);
    if (!month) continue;
    s.take('-');
    day = s.digits(2);
  }
  if (!day) return false;
  iso.year = negative ? -year : year;
  iso.month = *month;
  iso.day = *day;
  return true;
}

// The time: two hour digits, then optionally minute and second of two digits, each after ":" or not, and
// a fraction after "." or ",". Where no minute or second follows, the scanner stays before its ":".
bool parseTime(Scanner& s, IsoDateTime& iso) {
  const auto hour = s.digits(2);
  if (!hour) return false;
  iso.hour = *hour;
  const std::size_t beforeMinute = s.pos;
  s.take(':');
  const auto minute = s.digits(2);
  if (!minute) {
    s.pos = beforeMinute;
    return true;
  }
  iso.minute = *minute;
  const std::size_t beforeSecond = s.pos;
  s.take(':');
  const auto second = s.digits(2);
  if (!second) {
    s.pos = beforeSecond;
    return true;
  }
  iso.second = *second;
  if (s.take('.') || s.take(',')) {
    if (!s.isDigit()) return false;
    // Digits past the sixth add nothing.
    for (std::int64_t scale = 100000; s.isDigit(); scale /= 10) iso.micros += (s.text[s.pos++] - '0') * scale;
  }
  return true;
}

// The zone: an optional blank, then "Z" (or "z"), or a sign with two hour digits and, when the text goes on,
// two minute digits after ":" or not.
bool parseZone(Scanner& s, IsoDateTime& iso) {
  s.take(' ');
  iso.utc = true;
  if (s.take('Z') || s.take('z')) return true;
  const bool minus = s.take('-');
  if (!minus && !s.take('+')) return false;
  const auto hours = s.digits(2);
  if (!hours) return false;
  std::int64_t minutes = 0;
  if (!s.atEnd()) {
    s.take(':');
    const auto m = s.digits(2);
    if (!m) return false;
    minutes = *m;
  }
  iso.offsetMinutes = (minus ? -1 : 1) * (*hours * 60 + minutes);
  return true;
}

// The whole text as a date, optionally followed by "T" or a blank, a time and a zone; none when any part
// has another form or something follows.
std::optional<IsoDateTime> parseIsoDateTime(std::string_view text) {
  Scanner s{text};
  IsoDateTime iso;
  if (!parseDate(s, iso)) return std::nullopt;
  if (s.atEnd()) return iso;
  if (!s.take('T') && !s.take(' ')) return std::nullopt;
  if (!parseTime(s, iso)) return std::nullopt;
  if (!s.atEnd() && !parseZone(s, iso)) return std::nullopt;
  if (!s.atEnd()) return std::nullopt;
  return iso;
}

// Seconds since the epoch of a time that names its offset from UTC. Months past 12 roll into later years,
// and the other fields roll over by plain arithmetic.
std::int64_t utcEpochSeconds(const IsoDateTime& iso) {
  const std::int64_t monthsFromJan = iso.month - 1;
  const std::int64_t y = iso.year + floorDiv(monthsFromJan, 12);
  const std::int64_t m = monthsFromJan - floorDiv(monthsFromJan, 12) * 12 + 1;
  return (daysFromCivil(y, m, 1) + iso.day - 1) * 86400 + iso.hour * 3600 + iso.minute * 60 + iso.second -
         iso.offsetMinutes * 60;
}

}  // namespace

std::optional<CivilTime> SerialClock::localFields(std::int64_t epochSeconds) {
  const std::int64_t day = floorDiv(epochSeconds, 86400);
  Day& entry = days_[static_cast<std::size_t>(day) % days_.size()];
  if (entry.day != day) {
    const auto first = offsetAt(day * 86400);
    const auto last = offsetAt(day * 86400 + 86399);
    entry = Day{day, first && last && *first == *last, first.value_or(0)};
  }
  if (entry.uniform) return civilFromEpochSeconds(epochSeconds + entry.offsetSeconds);
  return epochSecondsToLocal(epochSeconds);
}

CivilTime SerialClock::localAfter(std::optional<std::int64_t>& base, int year, int month, int day,
                                  const SerialNumber& serial, std::int64_t& total) {
  const std::int64_t elapsed = elapsedMs(serial);
  if (!base) base = localMidnightMs(year, month, day);
  total = *base + elapsed;
  if (total > kMaxEpochMs || total < -kMaxEpochMs) outOfRange();
  const std::optional<CivilTime> local = localFields(floorDiv(total, 1000));
  if (!local) outOfRange();
  return *local;
}

std::string SerialClock::dateTimeText(const SerialNumber& serial) {
  std::int64_t total = 0;
  const CivilTime local = localAfter(dateBaseMs_, 1899, 12, 30, serial, total);
  return formatDateTime(local, total - floorDiv(total, 1000) * 1000, 0, false);
}

std::string SerialClock::timeText(const SerialNumber& serial) {
  std::int64_t total = 0;
  return timeOfDayText(localAfter(timeBaseMs_, 0, 1, 1, serial, total));
}

std::string serialDateTimeText(const SerialNumber& serial) { return SerialClock().dateTimeText(serial); }

std::string serialTimeText(const SerialNumber& serial) { return SerialClock().timeText(serial); }

std::string isoDateTimeText(std::string_view text) { return SerialClock().isoDateTimeText(text); }

std::optional<std::int64_t> SerialClock::localToEpoch(std::int64_t year, std::int64_t month, std::int64_t day,
                                                      std::int64_t hour, std::int64_t minute,
                                                      std::int64_t second) {
  // Fields that roll over, and days whose offset changes, go to the system.
  const bool plain = month >= 1 && month <= 12 && day >= 1 && hour <= 23 && minute <= 59 && second <= 59 &&
                     (day <= 28 || day <= daysFromCivil(year + (month == 12), month % 12 + 1, 1) -
                                              daysFromCivil(year, month, 1));
  if (!plain) return localToEpochSeconds(year, month, day, hour, minute, second);
  const std::int64_t localDay = daysFromCivil(year, month, day);
  Day& entry = localDays_[static_cast<std::size_t>(localDay) % localDays_.size()];
  if (entry.day != localDay) {
    // The day is uniform when one offset holds at its local midnight and at its last second; the offset at
    // the same clock time in UTC is the first guess, the offset found at that guess's midnight the second.
    entry = Day{localDay, false, 0};
    std::optional<std::int64_t> guess = offsetAt(localDay * 86400);
    for (int attempt = 0; attempt < 2 && guess; ++attempt) {
      const std::int64_t midnight = localDay * 86400 - *guess;
      const auto first = offsetAt(midnight);
      const auto last = offsetAt(midnight + 86399);
      if (first == guess && last == guess) {
        entry = Day{localDay, true, *guess};
        break;
      }
      guess = first;
    }
  }
  if (!entry.uniform) return localToEpochSeconds(year, month, day, hour, minute, second);
  return localDay * 86400 + hour * 3600 + minute * 60 + second - entry.offsetSeconds;
}

std::optional<CivilTime> SerialClock::fieldsOf(const IsoDateTime& iso) {
  if (iso.year > kMaxDays / 365 + 1 || iso.year < -(kMaxDays / 365 + 1)) return std::nullopt;
  std::int64_t epochSeconds = 0;
  if (iso.utc) {
    epochSeconds = utcEpochSeconds(iso);
  } else {
    const auto local = localToEpoch(iso.year, iso.month, iso.day, iso.hour, iso.minute, iso.second);
    if (!local) return std::nullopt;
    epochSeconds = *local;
  }
  if (epochSeconds > kMaxEpochUs / 1000000 || epochSeconds < -kMaxEpochUs / 1000000) return std::nullopt;
  if (iso.utc) return civilFromEpochSeconds(epochSeconds);
  return localFields(epochSeconds);
}

std::string SerialClock::isoDateTimeText(std::string_view text) {
  const std::optional<IsoDateTime> iso = parseIsoDateTime(text);
  const std::optional<CivilTime> fields = iso ? fieldsOf(*iso) : std::nullopt;
  if (!fields) throw FormatException("Invalid date format: '" + std::string(text) + "'");
  return formatDateTime(*fields, iso->micros / 1000, iso->micros % 1000, iso->utc);
}

}  // namespace qv::detail
