/*
 * Checks formatting, parsing and calendar arithmetic mostly against one instant, kStamp, seen from
 * several time zones. The inputs are chosen where a careless conversion would show: a locale with
 * another calendar and other digits, a zone where the day has already changed, leap days and
 * instants before 1970. ScopedEnv puts environment variables back at the end of its scope, because
 * the environment is shared by the whole process.
 */
#include "platform/foundation/date.hpp"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <cstdlib>

#include "platform/foundation/text.hpp"

namespace platform {
namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copies the old value, since setenv may invalidate the pointer getenv returned. The name
        // is kept only as a pointer, so it must outlive this object; string literals do.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        // A variable that was not set before is removed again, as unset and empty are different
        // states.
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Midnight UTC of that day is 1431388800; 15:50:38 adds 57038 seconds.
constexpr Date kStamp{1431445838};   // 2015-05-12 15:50:38 UTC

TEST(Date, FixedFormatsRoundTripWhateverTheLocale) {
    ScopedEnv lang("LANG", "th_TH.UTF-8"), all("LC_ALL", "ar_EG.UTF-8");
    const icu::Locale previous = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    // A formatter that followed this default would write the Buddhist year 2558 for 2015, in Thai
    // digits.
    icu::Locale::setDefault(icu::Locale("th_TH@calendar=buddhist;numbers=thai"), status);

    const TimeZone berlin = *TimeZone::named("Europe/Berlin");
    struct Case { std::string pattern; TimeZone zone; std::u16string text; };
    // Tokyo is nine hours ahead, so 15:50 UTC is already 00:50 on the 13th there; Berlin in May is
    // two hours ahead.
    const Case cases[] = {
        {"yyyy-MM-dd", TimeZone::utc(), u"2015-05-12"},
        {"yyyy-MM-dd HHmmss", berlin, u"2015-05-12 175038"},
        {"yyyy-MM-dd HH:mm", *TimeZone::named("Asia/Tokyo"), u"2015-05-13 00:50"},
        {"yyyy-MM-dd, hh:mm:ss a", TimeZone::utc(), u"2015-05-12, 03:50:38 PM"},
        {"yyyyMMdd-HHmmss", TimeZone::utc(), u"20150512-155038"},
    };
    for (const Case& c : cases) {
        DateFormatter formatter = DateFormatter::fixed(c.pattern, c.zone);
        EXPECT_EQ(formatter.string(kStamp), c.text) << c.pattern;
        auto parsed = formatter.parse(c.text);
        ASSERT_TRUE(parsed) << c.pattern;
        // Compares texts, not instants: a pattern without a time parses to midnight, which is not
        // kStamp.
        EXPECT_EQ(formatter.string(*parsed), c.text) << c.pattern;
    }
    DateFormatter copy = DateFormatter::fixed("yyyy-MM-dd", TimeZone::utc());
    DateFormatter day = copy;
    EXPECT_EQ(day.parse(u"2015-05-12")->secondsSince1970, 1431388800);
    // Month 13 and 30 February would roll over in a lenient parser; the trailing "x" and the
    // trailing space are text left after the pattern has matched.
    for (std::u16string bad : {u"2015-05-12x", u"2015-13-01", u"2015-02-30", u"2015-05-12 ", u"15-05-12x", u""})
        EXPECT_FALSE(day.parse(bad)) << utf8(bad);

    icu::Locale::setDefault(previous, status);
}

TEST(Date, Iso8601UtcStamps) {
    // The .7 is dropped, not rounded up to second 39.
    EXPECT_EQ(iso8601Utc(Date{1431445838.7}), "2015-05-12T15:50:38Z");
    // Before 1970 the count is negative, and one second back must borrow through minute, hour, day
    // and year.
    EXPECT_EQ(iso8601Utc(Date{-1}), "1969-12-31T23:59:59Z");
    EXPECT_EQ(iso8601Utc(Date{951782400}), "2000-02-29T00:00:00Z");
    EXPECT_EQ(parseIso8601Utc("2015-05-12T15:50:38Z"), kStamp);
    EXPECT_EQ(parseIso8601Utc("2000-02-29T00:00:00Z"), Date{951782400});
    // 2015 has no 29 February, unlike 2000, and hour 24 is refused, not carried into the next day.
    for (std::string_view bad : {"2015-05-12T15:50:38", "2015-05-12 15:50:38Z", "2015-05-12T15:50:38.000Z",
                                 "2015-02-29T00:00:00Z", "2015-05-12T24:00:00Z", "2015-00-12T15:50:38Z", ""})
        EXPECT_FALSE(parseIso8601Utc(bad)) << bad;
}

TEST(Date, GregorianComponentsAndZones) {
    const TimeZone berlin = *TimeZone::named("Europe/Berlin");
    const DateComponents inBerlin{2015, 5, 12, 17, 50, 38};
    EXPECT_EQ(gregorian(kStamp, berlin), inBerlin);
    EXPECT_EQ(date(inBerlin, berlin), kStamp);
    EXPECT_EQ(gregorian(kStamp, TimeZone::utc()), (DateComponents{2015, 5, 12, 15, 50, 38}));
    EXPECT_EQ(date({2015, 13, 1, 0, 0, 0}, TimeZone::utc()), date({2016, 1, 1, 0, 0, 0}, TimeZone::utc()));
    EXPECT_EQ(berlin.secondsFromUtc(kStamp), 7200);
    // The same zone gives 3600 in winter and 7200 in May, so the offset depends on the instant
    // asked about.
    EXPECT_EQ(berlin.secondsFromUtc(Date{1420070400}), 3600);   // January
    EXPECT_FALSE(TimeZone::named("Nowhere/Nothing"));
    EXPECT_FALSE(TimeZone::named(""));

    ScopedEnv tz("TZ", "Asia/Tokyo");
    EXPECT_EQ(TimeZone::device().identifier(), "Asia/Tokyo");
    // No zone is passed, so the default argument asks TimeZone::device() at this call and picks up
    // the TZ set above.
    EXPECT_EQ(DateFormatter::fixed("HH:mm").string(kStamp), u"00:50");
}

}  // namespace
}  // namespace platform
