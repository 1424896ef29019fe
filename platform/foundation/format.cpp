/*
 * Builds the output in one left-to-right pass over the format string. Plain characters are copied;
 * each "%" is parsed into an optional argument position, a Spec and a conversion letter. The
 * chosen argument becomes text through describe, or digits through asSigned or asUnsigned and
 * unsignedDigits, and pad then brings it to the field width. Precision is applied to the digits
 * before the sign and the width are added.
 */
#include "platform/foundation/format.hpp"

#include <charconv>
#include <cstring>

#include "platform/foundation/text.hpp"

namespace platform {
namespace {

// A width of 0 pads nothing, and a precision of -1 means none was given, which pad must tell apart
// from an explicit 0.
struct Spec {
    bool zeroPad = false, leftAlign = false;
    int width = 0, precision = -1;
};

// Widens each byte to one UTF-16 unit, which is right only for ASCII such as the output of
// to_chars.
std::u16string ascii(const char* begin, const char* end) { return std::u16string(begin, end); }

std::u16string unsignedDigits(std::uint64_t v, int base, const Spec& spec) {
    // The longest result is the 20 decimal digits of the largest 64-bit value, so to_chars cannot
    // run out of room.
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v, base);
    std::string digits(buffer, end);
    if (base == 16)
        for (char& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Precision is a minimum digit count: 0xABCD with precision 6 gives "00ABCD", while a longer
    // number keeps all its digits.
    if (spec.precision >= 0 && static_cast<int>(digits.size()) < spec.precision)
        digits.insert(0, static_cast<size_t>(spec.precision) - digits.size(), '0');
    return ascii(digits.data(), digits.data() + digits.size());
}

// Doubles lose their fraction, and text gives 0, so callers test isText first.
std::int64_t asSigned(const FormatArg::Storage& s) {
    if (auto i = std::get_if<std::int64_t>(&s)) return *i;
    if (auto u = std::get_if<std::uint64_t>(&s)) return static_cast<std::int64_t>(*u);
    if (auto d = std::get_if<double>(&s)) return static_cast<std::int64_t>(*d);
    return 0;
}

std::uint64_t asUnsigned(const FormatArg::Storage& s) {
    if (auto u = std::get_if<std::uint64_t>(&s)) return *u;
    return static_cast<std::uint64_t>(asSigned(s));
}

// An object's description: text as it is, numbers as their shortest decimal form.
std::u16string describe(const FormatArg::Storage& s) {
    if (auto t = std::get_if<std::u16string>(&s)) return *t;
    if (auto t = std::get_if<std::string>(&s)) return u16(*t);
    // Room for the longest shortest-form double, 24 characters. Text has already returned, so one
    // of the three numeric branches fills r.
    char buffer[64];
    std::to_chars_result r{};
    if (auto i = std::get_if<std::int64_t>(&s)) r = std::to_chars(buffer, buffer + sizeof buffer, *i);
    if (auto u = std::get_if<std::uint64_t>(&s)) r = std::to_chars(buffer, buffer + sizeof buffer, *u);
    if (auto d = std::get_if<double>(&s)) r = std::to_chars(buffer, buffer + sizeof buffer, *d);
    return ascii(buffer, r.ptr);
}

bool isText(const FormatArg::Storage& s) {
    return std::holds_alternative<std::u16string>(s) || std::holds_alternative<std::string>(s);
}

// Width counts UTF-16 units, so an emoji outside the basic plane counts as two. Longer text is
// never cut.
std::u16string pad(std::u16string text, const Spec& spec, bool numeric) {
    if (static_cast<int>(text.size()) >= spec.width) return text;
    size_t fill = static_cast<size_t>(spec.width) - text.size();
    if (spec.leftAlign) return text.append(fill, u' ');
    // Zeros go after a minus sign: "-42" at width 5 becomes "-0042". A left-aligned field or a
    // given precision turns zero padding off.
    if (numeric && spec.zeroPad && spec.precision < 0) {
        size_t at = (!text.empty() && text[0] == u'-') ? 1 : 0;
        return text.insert(at, fill, u'0');
    }
    return text.insert(0, fill, u' ');
}

}  // namespace

std::u16string format(std::u16string_view fmt, std::initializer_list<FormatArg> args) {
    const FormatArg* argv = args.begin();
    const size_t argc = args.size();
    size_t nextArg = 0;
    std::u16string out;
    out.reserve(fmt.size() + 16 * argc);

    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != u'%') {
            out.push_back(fmt[i]);
            continue;
        }
        // Remembers the "%" so that an unknown conversion can be copied whole.
        const size_t start = i++;
        auto number = [&](size_t& k) {
            // Digits stop being taken once v reaches 100000, so the result is at most 999999 and
            // cannot overflow. No digits gives 0.
            int v = 0;
            while (k < fmt.size() && fmt[k] >= u'0' && fmt[k] <= u'9' && v < 100000) v = v * 10 + (fmt[k++] - u'0');
            return v;
        };
        if (i < fmt.size() && fmt[i] == u'%') {
            out.push_back(u'%');
            continue;
        }
        // Positional "%n$".
        size_t argIndex = SIZE_MAX;
        {
            // Reads ahead with k and moves i only when "$" follows. In "%02X" the trial reads 02,
            // finds no "$", and the same characters are parsed again as flag and width.
            size_t k = i;
            int n = number(k);
            if (k > i && k < fmt.size() && fmt[k] == u'$' && n > 0) {
                argIndex = static_cast<size_t>(n - 1);
                i = k + 1;
            }
        }
        Spec spec;
        for (; i < fmt.size() && (fmt[i] == u'0' || fmt[i] == u'-'); ++i) (fmt[i] == u'0' ? spec.zeroPad : spec.leftAlign) = true;
        spec.width = number(i);
        if (i < fmt.size() && fmt[i] == u'.') {
            ++i;
            spec.precision = number(i);
        }
        while (i < fmt.size() && fmt[i] == u'l') ++i;
        const char16_t conversion = i < fmt.size() ? fmt[i] : u'\0';
        if (std::u16string_view(u"@dusX").find(conversion) == std::u16string_view::npos || conversion == u'\0') {
            // Not a conversion of ours: keep the text.
            out.append(fmt.substr(start, (i < fmt.size() ? i + 1 : i) - start));
            if (i >= fmt.size()) break;
            continue;
        }
        // Text copied above and positional conversions take nothing from nextArg, so in "%2$@ %@"
        // the second conversion uses the first argument.
        if (argIndex == SIZE_MAX) argIndex = nextArg++;
        if (argIndex >= argc) continue;
        const FormatArg::Storage& arg = argv[argIndex].storage();
        switch (conversion) {
            case u'@':
            case u's': out += pad(describe(arg), spec, false); break;
            case u'd': {
                if (isText(arg)) {
                    out += pad(describe(arg), spec, false);
                    break;
                }
                std::int64_t v = asSigned(arg);
                // Negating in unsigned arithmetic also works for the smallest int64, whose
                // magnitude does not fit a signed value.
                std::u16string digits = unsignedDigits(v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v), 10, spec);
                if (v < 0) digits.insert(0, 1, u'-');
                out += pad(std::move(digits), spec, true);
                break;
            }
            case u'u':
            case u'X':
                if (isText(arg)) {
                    out += pad(describe(arg), spec, false);
                    break;
                }
                // Negative arguments wrap at 64 bits, whatever their original type: -1 with %X
                // gives sixteen F digits.
                out += pad(unsignedDigits(asUnsigned(arg), conversion == u'X' ? 16 : 10, spec), spec, true);
                break;
        }
    }
    return out;
}

}  // namespace platform
