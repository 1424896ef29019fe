#include "platform/foundation/value_conversions.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "platform/foundation/text.hpp"

namespace platform {
namespace {

bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v'; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

size_t skipSpace(std::u16string_view s) {
    size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    return i;
}

// The string's boolValue: spaces, an optional sign and zeros skipped, then
// "Y", "y", "T", "t" or a digit 1-9 is true.
bool stringBool(std::u16string_view s) {
    size_t i = skipSpace(s);
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
    while (i < s.size() && s[i] == u'0') ++i;
    if (i == s.size()) return false;
    char16_t c = s[i];
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

// The string's integerValue: the leading integer, saturated; 0 when there is none.
std::int64_t stringInteger(std::u16string_view s) {
    size_t i = skipSpace(s);
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    std::int64_t value = 0;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        int digit = s[i] - u'0';
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
            return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// The string's doubleValue: the leading decimal number; 0 when there is none.
double stringReal(std::u16string_view s) {
    size_t i = skipSpace(s);
    std::string ascii;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ascii += char(s[i++]);
    if (i >= s.size() || !(isDigit(s[i]) || s[i] == u'.')) return 0;   // no "inf" or "nan"
    for (; i < s.size() && s[i] < 0x80; ++i) ascii += char(s[i]);
    const char* begin = ascii.data() + (ascii[0] == '+' ? 1 : 0);
    double value = 0;
    auto [end, ec] = std::from_chars(begin, ascii.data() + ascii.size(), value);
    if (ec == std::errc::result_out_of_range) return ascii[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    return ec == std::errc() ? value : 0;
}

std::int64_t truncated(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

}  // namespace

bool boolValue(const std::optional<Value>& value) {
    if (!value) return false;
    if (auto b = value->asBool()) return *b;
    if (value->isNumber()) return *value->asReal() != 0;
    if (auto s = value->asString()) return stringBool(*s);
    return false;
}

std::int64_t integerValue(const std::optional<Value>& value) {
    if (!value) return 0;
    if (auto i = value->asInteger()) return *i;
    if (auto d = value->asReal()) return truncated(*d);
    if (auto s = value->asString()) return stringInteger(*s);
    return 0;
}

double realValue(const std::optional<Value>& value) {
    if (!value) return 0;
    if (auto d = value->asReal()) return *d;
    if (auto s = value->asString()) return stringReal(*s);
    return 0;
}

std::optional<std::u16string> stringValue(const std::optional<Value>& value) {
    if (!value) return std::nullopt;
    if (auto s = value->asString()) return *s;
    if (auto b = value->asBool()) return *b ? u"1" : u"0";
    if (auto i = value->asInteger()) return u16(std::to_string(*i));
    if (auto d = value->asReal()) {
        char buf[64];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *d);
        return u16(std::string_view(buf, size_t(end - buf)));
    }
    return std::nullopt;
}

}  // namespace platform
