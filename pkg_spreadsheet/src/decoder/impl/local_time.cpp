#include "local_time.h"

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

// Probes of the zone lie on a grid of days. Changes of offset lie further apart than a day (four days at the
// closest on record), so between two probes a day apart with one offset there is none; and an offset is
// less than a day, so the instants that can show a wall-clock time lie within a day of it.
constexpr std::int64_t kProbeStep = 86400;
// How far apart two spans with one offset may lie for a look-up between them to probe the days between and
// join them: far enough for weekends and holidays, near enough that dates spread thinly cost a few probes.
constexpr std::int64_t kJoinReach = 8 * kProbeStep;
// Spans kept at most; past it they are forgotten and learnt again.
constexpr std::size_t kMaxSpans = 4096;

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

CivilTime civilFromEpochSeconds(std::int64_t seconds) {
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
  return CivilTime{yoe + era * 400 + (m <= 2),
                   static_cast<int>(m),
                   static_cast<int>(d),
                   static_cast<int>(rest / 3600),
                   static_cast<int>(rest / 60 % 60),
                   static_cast<int>(rest % 60)};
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

// "hh:mm:ss".
void appendTimeOfDay(std::string& out, const CivilTime& c) {
  appendDigits(out, c.hour, 2);
  out.push_back(':');
  appendDigits(out, c.minute, 2);
  out.push_back(':');
  appendDigits(out, c.second, 2);
}

std::string formatDateTime(const CivilTime& c, std::int64_t millis, std::int64_t micros, bool utc) {
  std::string out;
  out.reserve(32);
  appendYear(out, c.year);
  out.push_back('-');
  appendDigits(out, c.month, 2);
  out.push_back('-');
  appendDigits(out, c.day, 2);
  out.push_back('T');
  appendTimeOfDay(out, c);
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

// The zone's offset from UTC at `seconds`, or none when the system cannot break the time down.
std::optional<std::int64_t> offsetAt(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return std::nullopt;
  return static_cast<std::int64_t>(tm.tm_gmtoff);
}

// The first second in (from, to] for which `differs` holds, given that it holds at `to` and not at `from`.
template <typename Differs>
std::int64_t firstWhere(std::int64_t from, std::int64_t to, Differs differs) {
  while (to - from > 1) {
    const std::int64_t middle = from + (to - from) / 2;
    if (differs(middle)) {
      to = middle;
    } else {
      from = middle;
    }
  }
  return to;
}

std::string timeOfDayText(const CivilTime& local) {
  std::string out;
  out.reserve(8);
  appendTimeOfDay(out, local);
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

// Two digits into `field`, after ":" or not; where no digits follow, the scanner stays before its ":".
bool takeClockField(Scanner& s, std::int64_t& field) {
  const std::size_t before = s.pos;
  s.take(':');
  const auto value = s.digits(2);
  if (!value) {
    s.pos = before;
    return false;
  }
  field = *value;
  return true;
}

// The time: two hour digits, then optionally minute and second of two digits, each after ":" or not, and
// a fraction after "." or ",". Where no minute or second follows, the scanner stays before its ":".
bool parseTime(Scanner& s, IsoDateTime& iso) {
  const auto hour = s.digits(2);
  if (!hour) return false;
  iso.hour = *hour;
  if (!takeClockField(s, iso.minute) || !takeClockField(s, iso.second)) return true;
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

// Seconds since the epoch of the time the fields name on a clock at the text's offset from UTC (a local
// time names none, which gives seconds on its wall clock). Months past 12 roll into later years, and the
// other fields roll over by plain arithmetic.
std::int64_t fieldEpochSeconds(const IsoDateTime& iso) {
  const std::int64_t monthsFromJan = iso.month - 1;
  const std::int64_t y = iso.year + floorDiv(monthsFromJan, 12);
  const std::int64_t m = monthsFromJan - floorDiv(monthsFromJan, 12) * 12 + 1;
  return (daysFromCivil(y, m, 1) + iso.day - 1) * 86400 + iso.hour * 3600 + iso.minute * 60 + iso.second -
         iso.offsetMinutes * 60;
}

}  // namespace

std::optional<ZoneOffsets::Span> ZoneOffsets::at(std::int64_t seconds) {
  Span& recent = recent_[static_cast<std::size_t>(floorDiv(seconds, kProbeStep)) % recent_.size()];
  if (seconds >= recent.start && seconds < recent.end) return recent;
  if (spans_.size() >= kMaxSpans) spans_.clear();
  const auto after = spans_.upper_bound(seconds);
  const auto before = after == spans_.begin() ? spans_.end() : std::prev(after);
  if (before != spans_.end() && seconds < before->second.end) return recent = before->second;

  // The grid day around `seconds`, its ends read from the spans beside it where they cover them, otherwise
  // probed; one offset at both ends holds all day.
  const auto known = [&](std::int64_t t) -> std::optional<std::int64_t> {
    for (const auto side : {before, after}) {
      if (side != spans_.end() && t >= side->second.start && t < side->second.end) return side->second.offset;
    }
    return offsetAt(t);
  };
  const std::int64_t low = floorDiv(seconds, kProbeStep) * kProbeStep, high = low + kProbeStep;
  const std::optional<std::int64_t> lowOffset = known(low), highOffset = known(high);
  if (!lowOffset || !highOffset) {
    const std::optional<std::int64_t> offset = offsetAt(seconds);
    if (!offset) return std::nullopt;
    return Span{seconds, seconds + 1, *offset};
  }
  Span span{low, high + 1, *lowOffset};
  if (*highOffset != *lowOffset) {
    const std::int64_t change =
        firstWhere(low, high, [&](std::int64_t t) { return offsetAt(t) != lowOffset; });
    span = seconds < change ? Span{low, change, *lowOffset} : Span{change, high + 1, *highOffset};
  }
  // Spans stay apart, and join a span with the same offset a few days off when probes a step apart over the
  // days between agree with it (dates on weekdays only, say, leave such gaps).
  const auto uniformBetween = [&](std::int64_t from, std::int64_t to) {
    if (to - from > kJoinReach) return false;
    for (std::int64_t t = from + kProbeStep; t < to; t += kProbeStep) {
      if (offsetAt(t) != span.offset) return false;
    }
    return true;
  };
  if (before != spans_.end()) {
    span.start = std::max(span.start, before->second.end);
    if (before->second.offset == span.offset && uniformBetween(before->second.end - 1, span.start)) {
      span.start = before->second.start;
      spans_.erase(before);
    }
  }
  if (after != spans_.end()) {
    span.end = std::min(span.end, after->second.start);
    if (after->second.offset == span.offset && uniformBetween(span.end - 1, after->second.start)) {
      span.end = after->second.end;
      spans_.erase(after);
    }
  }
  spans_.emplace(span.start, span);
  return recent = span;
}

SerialClock::SerialClock() {
  // The system's breakdown reads the zone settings only when asked to.
  tzset();
}

std::optional<SerialClock::Instant> SerialClock::instantOf(std::int64_t wallSeconds) {
  // Mostly one offset holds from a day before the time to a day after it.
  const std::optional<ZoneOffsets::Span> around = zone_.at(wallSeconds);
  if (!around) return std::nullopt;
  if (around->start <= wallSeconds - kProbeStep && wallSeconds + kProbeStep < around->end) {
    return Instant{wallSeconds - around->offset, around->offset};
  }
  // Otherwise the offset before the one change of offset that can lie within a day of the time, and that
  // change.
  const std::optional<ZoneOffsets::Span> before = zone_.at(wallSeconds - kProbeStep);
  if (!before) return std::nullopt;
  for (std::int64_t change = before->end; change <= wallSeconds + kProbeStep;) {
    const std::optional<ZoneOffsets::Span> next = zone_.at(change);
    if (!next) return std::nullopt;
    if (next->offset == before->offset) {
      change = next->end;
      continue;
    }
    // The clock reads past the change once it shows a time it did not show before, which for a skip is the
    // end of the skipped times and for a repeat the end of the repeated ones; before that, the old offset
    // holds, which moves a skipped time forward by the skip.
    if (wallSeconds >= change + std::max(before->offset, next->offset)) {
      return Instant{wallSeconds - next->offset, next->offset};
    }
    const std::int64_t seconds = wallSeconds - before->offset;
    return Instant{seconds, seconds < change ? before->offset : next->offset};
  }
  return Instant{wallSeconds - before->offset, before->offset};
}

std::optional<CivilTime> SerialClock::localFields(std::int64_t epochSeconds) {
  const std::optional<ZoneOffsets::Span> span = zone_.at(epochSeconds);
  if (!span) return std::nullopt;
  return civilFromEpochSeconds(epochSeconds + span->offset);
}

CivilTime SerialClock::localAfter(std::optional<std::int64_t>& base, int year, int month, int day,
                                  const SerialNumber& serial, std::int64_t& total) {
  const std::int64_t elapsed = elapsedMs(serial);
  if (!base) {
    const std::optional<Instant> midnight = instantOf(daysFromCivil(year, month, day) * 86400);
    if (!midnight) outOfRange();
    base = midnight->seconds * 1000;
  }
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

std::optional<CivilTime> SerialClock::fieldsOf(const IsoDateTime& iso) {
  if (iso.year > kMaxDays / 365 + 1 || iso.year < -(kMaxDays / 365 + 1)) return std::nullopt;
  const std::int64_t fieldSeconds = fieldEpochSeconds(iso);
  std::int64_t epochSeconds = fieldSeconds, offset = 0;
  if (!iso.utc) {
    const std::optional<Instant> instant = instantOf(fieldSeconds);
    if (!instant) return std::nullopt;
    epochSeconds = instant->seconds;
    offset = instant->offset;
  }
  if (epochSeconds > kMaxEpochUs / 1000000 || epochSeconds < -kMaxEpochUs / 1000000) return std::nullopt;
  return civilFromEpochSeconds(epochSeconds + offset);
}

std::string SerialClock::isoDateTimeText(std::string_view text) {
  const std::optional<IsoDateTime> iso = parseIsoDateTime(text);
  const std::optional<CivilTime> fields = iso ? fieldsOf(*iso) : std::nullopt;
  if (!fields) throw FormatException("Invalid date format: " + text::quoteInput(text));
  return formatDateTime(*fields, iso->micros / 1000, iso->micros % 1000, iso->utc);
}

}  // namespace qv::detail
