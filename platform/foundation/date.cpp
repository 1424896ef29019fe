/*
 * Converts points in time, held as seconds since 1970, to and from calendar fields, formatted text
 * and UTC timestamps. ICU supplies zone offsets, calendar fields and locale formats; it counts in
 * milliseconds, so values are scaled by kMsPerSecond on the way in and out. Zone and calendar
 * objects are cached per thread and reused between calls. The ISO 8601 functions at the end use
 * plain day arithmetic instead and need no ICU object.
 */
#include "platform/foundation/date.hpp"

#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace platform {
namespace {

constexpr double kMsPerSecond = 1000.0;

icu::UnicodeString icuString(std::string_view s) { return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size()))); }

std::string toUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// The canonical ICU identifier of a zone name, or "" when ICU does not know it.
std::string canonicalZone(std::string_view name) {
    if (name.empty()) return {};
    icu::UnicodeString canonical;
    UBool isSystem = false;
    UErrorCode status = U_ZERO_ERROR;
    icu::TimeZone::getCanonicalID(icuString(name), canonical, isSystem, status);
    if (U_FAILURE(status) || canonical.isEmpty()) return {};
    // Returns the spelling passed in; the canonical form serves only as proof that ICU knows the
    // name.
    return std::string(name);
}

// Zones are looked up often (every fixed-format date); keep one ICU object per name and thread.
const icu::TimeZone& icuZone(const std::string& identifier) {
    // Entries are not erased, so a returned reference stays valid for the life of the thread. It
    // must not be handed to another thread that may outlive this one.
    thread_local std::map<std::string, std::unique_ptr<icu::TimeZone>> zones;
    auto& zone = zones[identifier];
    if (!zone) zone.reset(icu::TimeZone::createTimeZone(icuString(identifier)));
    return *zone;
}

// gregorian() and date() share this calendar within a thread. It still holds the fields of the
// previous call, so a caller must set a time or clear it first, and must finish with it before
// asking for another zone.
icu::GregorianCalendar& calendarIn(const std::string& zone) {
    thread_local std::unique_ptr<icu::GregorianCalendar> calendar = [] {
        UErrorCode status = U_ZERO_ERROR;
        auto c = std::make_unique<icu::GregorianCalendar>(icu::Locale::getRoot(), status);
        assert(U_SUCCESS(status));
        return c;
    }();
    calendar->setTimeZone(icuZone(zone));
    return *calendar;
}

icu::DateFormat::EStyle icuStyle(DateFormatter::Style style) {
    switch (style) {
        case DateFormatter::Style::None: return icu::DateFormat::kNone;
        case DateFormatter::Style::Short: return icu::DateFormat::kShort;
        case DateFormatter::Style::Medium: return icu::DateFormat::kMedium;
        case DateFormatter::Style::Long: return icu::DateFormat::kLong;
        case DateFormatter::Style::Full: return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

// Days since 1970-01-01 <-> proleptic Gregorian civil dates (H. Hinnant's algorithms).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last, and grouped into eras of 400
    // years or 146097 days. For 1970-01-01, y becomes 1969, era 4, yoe 369 and doy 306, so doe is
    // 135080; 4 * 146097 + 135080 - 719468 gives 0.
    y -= m <= 2;
    // Division truncates toward zero, so 399 is subtracted first for negative years: -1 falls in
    // era -1 with yoe 399, never a negative yoe.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Reverses daysFromCivil(). Day 0 becomes 719468, giving era 4 and doe 135080, then yoe 369, doy
// 306 and mp 10, which is 1 January 1970.
void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days counted so far, so that dividing by 365 cannot run over into the
    // next year near an era's end.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year before, so the calendar year is one
    // higher.
    y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

}  // namespace

TimeZone TimeZone::device() {
    if (const char* tz = std::getenv("TZ")) {
        std::string_view name(tz);
        // POSIX permits a colon before the zone name, which ICU identifiers do not have.
        if (!name.empty() && name.front() == ':') name.remove_prefix(1);
        if (std::string id = canonicalZone(name); !id.empty()) return TimeZone(id);
    }
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    host->getID(id);
    std::string name = toUtf8(id);
    // A host zone that ICU reports but cannot resolve by name ends as UTC, so device() always
    // returns a zone.
    if (canonicalZone(name).empty()) return utc();
    return TimeZone(name);
}

TimeZone TimeZone::utc() { return TimeZone("UTC"); }

std::optional<TimeZone> TimeZone::named(std::string_view identifier) {
    std::string id = canonicalZone(identifier);
    if (id.empty()) return std::nullopt;
    return TimeZone(id);
}

double TimeZone::secondsFromUtc(Date at) const {
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The false argument says that the time is UTC, not local. The raw offset and daylight saving
    // come back separately in milliseconds and are added.
    icuZone(identifier_).getOffset(at.secondsSince1970 * kMsPerSecond, false, raw, dst, status);
    return (raw + dst) / kMsPerSecond;
}

DateComponents gregorian(Date date, TimeZone zone) {
    icu::GregorianCalendar& calendar = calendarIn(zone.identifier());
    UErrorCode status = U_ZERO_ERROR;
    // Rounds down, not toward zero, so that -0.5 belongs to 23:59:59 on 1969-12-31 in UTC and not
    // to the first second of 1970.
    calendar.setTime(std::floor(date.secondsSince1970) * kMsPerSecond, status);
    DateComponents c;
    // Years before 1 AD are counted astronomically (1 BC is year 0).
    int32_t year = calendar.get(UCAL_EXTENDED_YEAR, status);
    c.year = year;
    // ICU numbers months from 0; date() makes the opposite shift.
    c.month = calendar.get(UCAL_MONTH, status) + 1;
    c.day = calendar.get(UCAL_DATE, status);
    c.hour = calendar.get(UCAL_HOUR_OF_DAY, status);
    c.minute = calendar.get(UCAL_MINUTE, status);
    c.second = calendar.get(UCAL_SECOND, status);
    assert(U_SUCCESS(status));
    return c;
}

Date date(const DateComponents& c, TimeZone zone) {
    icu::GregorianCalendar& calendar = calendarIn(zone.identifier());
    // Drops every field left by an earlier call, including the milliseconds, which are not set
    // below.
    calendar.clear();
    calendar.set(UCAL_EXTENDED_YEAR, c.year);
    calendar.set(UCAL_MONTH, c.month - 1);
    // The calendar is lenient by default, so values out of range carry over: 32 January becomes 1
    // February.
    calendar.set(UCAL_DATE, c.day);
    calendar.set(UCAL_HOUR_OF_DAY, c.hour);
    calendar.set(UCAL_MINUTE, c.minute);
    calendar.set(UCAL_SECOND, c.second);
    UErrorCode status = U_ZERO_ERROR;
    UDate ms = calendar.getTime(status);
    assert(U_SUCCESS(status));
    return Date{ms / kMsPerSecond};
}

struct DateFormatter::Impl {
    // ICU formats keep working state, so one formatter is for one thread at a time.
    std::unique_ptr<icu::DateFormat> format;
};

DateFormatter::DateFormatter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Clones the ICU format, so the copies share no working state and may go to different threads. The
// source must not have been moved from, as its impl_ would then be null.
DateFormatter::DateFormatter(const DateFormatter& other)
    : impl_(std::make_unique<Impl>(Impl{std::unique_ptr<icu::DateFormat>(other.impl_->format->clone())})) {}
DateFormatter& DateFormatter::operator=(const DateFormatter& other) {
    // Makes the copy first and then move-assigns it, so a failed allocation leaves this formatter
    // as it was.
    if (this != &other) *this = DateFormatter(other);
    return *this;
}
// These are defaulted below the definition of Impl because destroying its unique_ptr needs the
// complete type.
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;
DateFormatter::~DateFormatter() = default;

DateFormatter DateFormatter::fixed(std::string pattern, TimeZone zone) {
    UErrorCode status = U_ZERO_ERROR;
    // The en_US_POSIX locale keeps the text independent of the user's language and region
    // settings.
    auto format = std::make_unique<icu::SimpleDateFormat>(icuString(pattern), icu::Locale("en_US_POSIX"), status);
    assert(U_SUCCESS(status));
    format->setTimeZone(icuZone(zone.identifier()));
    // Without this, parse() would accept a date such as 30 February and roll it into March.
    format->setLenient(false);
    return DateFormatter(std::make_unique<Impl>(Impl{std::move(format)}));
}

DateFormatter DateFormatter::display(Style date, Style time) {
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icuStyle(date), icuStyle(time), icu::Locale::getDefault()));
    assert(format);
    // Locale and zone are taken when the formatter is made; one that is kept does not follow a
    // later change of either.
    format->setTimeZone(icuZone(TimeZone::device().identifier()));
    return DateFormatter(std::make_unique<Impl>(Impl{std::move(format)}));
}

std::u16string DateFormatter::string(Date date) const {
    icu::UnicodeString out;
    impl_->format->format(date.secondsSince1970 * kMsPerSecond, out);
    return std::u16string(out.getBuffer(), static_cast<size_t>(out.length()));
}

std::optional<Date> DateFormatter::parse(std::u16string_view text) const {
    // Aliases the caller's buffer without copying; false says that it need not end in a null
    // character.
    icu::UnicodeString source(false, text.data(), static_cast<int32_t>(text.size()));
    icu::ParsePosition position(0);
    UDate ms = impl_->format->parse(source, position);
    // ICU accepts a matching beginning, so the position must also have reached the end: trailing
    // text makes the parse fail.
    if (position.getErrorIndex() >= 0 || position.getIndex() != source.length()) return std::nullopt;
    return Date{ms / kMsPerSecond};
}

std::string iso8601Utc(Date date) {
    const int64_t seconds = static_cast<int64_t>(std::floor(date.secondsSince1970));
    int64_t days = seconds / 86400, rest = seconds % 86400;
    // Before 1970 the remainder is negative. For -1 second, days is 0 and rest -1, which become -1
    // and 86399: 1969-12-31T23:59:59Z.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    int64_t y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<long long>(y), m, d,
                  static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
    return buffer;
}

std::optional<Date> parseIso8601Utc(std::string_view text) {
    // Each d stands for a digit and the other characters for themselves. Checking the whole shape
    // first lets field() convert without tests of its own.
    static constexpr std::string_view shape = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != shape.size()) return std::nullopt;
    for (size_t i = 0; i < shape.size(); ++i) {
        bool ok = shape[i] == 'd' ? (text[i] >= '0' && text[i] <= '9') : text[i] == shape[i];
        if (!ok) return std::nullopt;
    }
    auto field = [&](size_t at, size_t width) {
        int v = 0;
        for (size_t i = at; i < at + width; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    const int year = field(0, 4), month = field(5, 2), day = field(8, 2);
    const int hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
    // The month must be checked before it indexes kDays. A leap second written as 60 is refused.
    if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024-02-29 passes and 2023-02-29 does not; by the century rule 2000 has the day and 2100
    // lacks it.
    if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
    const int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return Date{static_cast<double>(days * 86400 + hour * 3600 + minute * 60 + second)};
}

}  // namespace platform
