#pragma once
// Time zones, Gregorian calendar components and date formatting. Dates that
// go into files, tags and names use DateFormatter::fixed (POSIX locale,
// Gregorian calendar), so they read the same in every locale; only display
// text uses the user's locale.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.hpp"

namespace platform {

class TimeZone {
public:
    // The device's zone: $TZ when it names a zone, else the system's.
    static TimeZone device();
    static TimeZone utc();
    // An Olson name ("Europe/Berlin") or "UTC"/"GMT"; nullopt when unknown.
    static std::optional<TimeZone> named(std::string_view identifier);

    const std::string& identifier() const { return identifier_; }
    // Seconds east of UTC at that instant (daylight saving included).
    double secondsFromUtc(Date at) const;

    friend bool operator==(const TimeZone&, const TimeZone&) = default;

private:
    explicit TimeZone(std::string identifier) : identifier_(std::move(identifier)) {}
    std::string identifier_;
};

struct DateComponents {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

// Components in the Gregorian calendar (Julian before October 1582, as the
// formatters count too); date() carries out-of-range fields (month 13 is
// January of the next year).
DateComponents gregorian(Date date, TimeZone zone);
Date date(const DateComponents& components, TimeZone zone);

class DateFormatter {
public:
    enum class Style { None, Short, Medium, Long, Full };

    // A fixed pattern in ICU/Unicode syntax ("yyyy-MM-dd HH:mm").
    static DateFormatter fixed(std::string pattern, TimeZone zone = TimeZone::device());
    // The user's locale and the device zone, for display only.
    static DateFormatter display(Style date, Style time);

    DateFormatter(const DateFormatter&);
    DateFormatter& operator=(const DateFormatter&);
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;
    ~DateFormatter();

    std::u16string string(Date date) const;
    // Strict (not lenient): the text must match the pattern to its end; as in
    // ICU, leading whitespace is skipped. nullopt otherwise.
    std::optional<Date> parse(std::u16string_view text) const;

private:
    struct Impl;
    explicit DateFormatter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// ISO-8601 UTC stamps in whole seconds, "2015-05-12T15:50:38Z" (the
// Dropbox form), proleptic Gregorian. Formatting drops the fraction of a
// second; parsing takes exactly that form and nothing else.
std::string iso8601Utc(Date date);
std::optional<Date> parseIso8601Utc(std::string_view text);

}  // namespace platform
