/*
 * Scans text with one regular expression per written form of link, phone number or date, then
 * merges the hits into one ordered list without overlaps. DataDetector::matches() runs the finders
 * for the requested types; each hands its patterns to collect(), whose accept callback refuses,
 * trims or converts a raw match before it is stored. The compiled patterns are the only state that
 * outlives a call, and pattern() guards them with a mutex.
 */
#include "platform/foundation/data_detector.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <map>
#include <mutex>

#include "platform/foundation/regex.hpp"

namespace platform {
namespace {

using Kind = DataDetectorMatch::Kind;

// The returned reference stays valid after the lock is released, because map nodes do not move and
// nothing is erased. A source must be a valid pattern, since the result of make is dereferenced
// directly.
const Regex& pattern(std::u16string_view source) {
    // Each pattern is compiled once; the compiled form is shared by threads.
    static std::map<std::u16string, Regex, std::less<>> compiled;
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    auto found = compiled.find(source);
    if (found == compiled.end()) found = compiled.emplace(std::u16string(source), *Regex::make(source, true)).first;
    return found->second;
}

// A host label: letters and digits, hyphens inside.
#define LABEL u"[\\p{L}\\p{N}](?:[\\p{L}\\p{N}\\-]*[\\p{L}\\p{N}])?"
#define URL_REST u"[^\\s<>\"]*"

constexpr std::u16string_view kSchemeURL = u"(?<![\\p{L}\\p{N}_])(?:https?://|ftp://|mailto:)[^\\s<>\"]+";
constexpr std::u16string_view kWWW =
    u"(?<![\\p{L}\\p{N}_@.\\-/])www\\." LABEL u"(?:\\." LABEL u")+(?::\\d+)?(?:[/?#]" URL_REST u")?";
// The lookahead makes the listed ending the last label: in "sub.example.co.uk" the "co" is refused
// because ".u" follows, and "uk" is taken. A dot that ends a sentence is still allowed.
constexpr std::u16string_view kBareHost =
    u"(?<![\\p{L}\\p{N}_@.\\-/:])(?:" LABEL u"\\.)+"
    u"(?:com|org|net|edu|gov|mil|int|info|biz|io|co|app|dev|me|de|uk|fr|ca|au|jp|nl|ch|at|eu|us|it|es|se|dk|fi|be|nz|ie)"
    u"(?![\\p{L}\\p{N}\\-@]|\\.[\\p{L}\\p{N}])(?::\\d+)?(?:[/?#]" URL_REST u")?";
// The part before the @ may hold dots but neither start nor end with one, and the domain needs a
// dot, so "x@y" does not match.
constexpr std::u16string_view kEmail =
    u"(?<![\\p{L}\\p{N}._%+\\-@])[\\p{L}\\p{N}_%+\\-](?:[\\p{L}\\p{N}._%+\\-]*[\\p{L}\\p{N}_%+\\-])?@(?:" LABEL
    u"\\.)+\\p{L}{2,}(?![\\p{L}\\p{N}\\-@])";
// One separator kind throughout (group 1), so that neighbouring numbers
// split by another kind stay apart.
constexpr std::u16string_view kPhone =
    u"(?<![\\p{L}\\p{N}_/=+.\\-])(?:\\+\\d{1,3}[ .\\-]?)?(?:\\(\\d{1,5}\\)[ .\\-]?)?\\d{1,15}(?:([ .\\-])\\d{2,15}(?:\\1\\d{2,15}){0,4})?"
    u"(?![\\p{L}\\p{N}_/\\-]|\\.\\d)";
constexpr std::u16string_view kYearFirstDate = u"(?<![\\d.\\-/])(\\d{4})[\\-/.](\\d{1,2})[\\-/.](\\d{1,2})(?![\\d\\-/]|\\.\\d)";
// Group 2 holds the first separator and \2 demands the same one again: 17.05.2024 matches,
// 17.05-2024 does not.
constexpr std::u16string_view kYearLastDate =
    u"(?<![\\d.\\-/])(\\d{1,2})([\\-/.])(\\d{1,2})\\2(\\d{4}|\\d{2})(?![\\d\\-/]|\\.\\d)";
// The month name is itself a capturing group, which shifts the numbering: the month is group 1 and
// the day group 2 in kMonthFirstDate, and the reverse in kDayFirstDate.
#define MONTH u"(jan(?:uary)?|feb(?:ruary)?|mar(?:ch)?|apr(?:il)?|may|june?|july?|aug(?:ust)?|sep(?:t(?:ember)?)?|oct(?:ober)?|nov(?:ember)?|dec(?:ember)?)"
// The word boundary after the day stops "May 2024" from being read as May 20.
constexpr std::u16string_view kMonthFirstDate =
    u"\\b" MONTH u"\\.?\\s+(\\d{1,2})(?:st|nd|rd|th)?\\b(?:,?\\s+\\d{4}\\b)?";
constexpr std::u16string_view kDayFirstDate = u"\\b(\\d{1,2})(?:st|nd|rd|th)?\\.?\\s+" MONTH u"\\b\\.?(?:\\s+\\d{4}\\b)?";

std::u16string_view slice(std::u16string_view text, Range r) {
    return text.substr(static_cast<std::size_t>(r.location), static_cast<std::size_t>(r.length));
}

// Callers pass captured groups of one or two digits, so n cannot overflow and an empty view does
// not arise.
int number(std::u16string_view digits) {
    int n = 0;
    for (char16_t c : digits) n = n * 10 + (c - u'0');
    return n;
}

// Sentence punctuation after a link is not part of it; a closing bracket is
// only when it closes one opened inside the link.
Range trimLink(std::u16string_view text, Range r) {
    while (r.length > 0) {
        char16_t last = text[static_cast<std::size_t>(r.location + r.length - 1)];
        if (std::u16string_view(u".,;:!?'\"").find(last) != std::u16string_view::npos) {
            --r.length;
            continue;
        }
        char16_t open = last == u')' ? u'(' : last == u']' ? u'[' : last == u'}' ? u'{' : 0;
        if (!open) break;
        std::u16string_view inside = slice(text, r);
        if (std::count(inside.begin(), inside.end(), open) >= std::count(inside.begin(), inside.end(), last)) break;
        --r.length;
    }
    return r;
}

// Works on UTF-8 bytes, so one character may give several escapes: é becomes %C3%A9. A % already
// followed by two hex digits is kept, which avoids escaping twice, while "100%" becomes "100%25".
std::string urlText(std::u16string_view written) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string raw = utf8(written), out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        auto c = static_cast<unsigned char>(raw[i]);
        auto isHex = [](char h) { return std::isxdigit(static_cast<unsigned char>(h)) != 0; };
        bool escape = c <= 0x20 || c >= 0x7F || std::string_view("\"<>\\^`{|}").find(char(c)) != std::string_view::npos ||
                      (c == '%' && !(i + 2 < raw.size() && isHex(raw[i + 1]) && isHex(raw[i + 2])));
        if (escape) {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        } else {
            out.push_back(char(c));
        }
    }
    return out;
}

// The day limit is 31 whatever the month, so this tests plausibility and not the calendar. A month
// of 0, which monthNumber() gives for an unknown name, is refused.
bool validDay(int month, int day) { return month >= 1 && month <= 12 && day >= 1 && day <= 31; }

// The matches of one pattern, each checked (and possibly changed) by
// `accept`; a refused match lets the search go on from its next character.
void collect(std::u16string_view text, std::u16string_view source,
             const std::function<std::optional<DataDetectorMatch>(const Match&)>& accept,
             std::vector<DataDetectorMatch>& into) {
    const Regex& regex = pattern(source);
    std::size_t from = 0;
    while (auto m = regex.searchFrom(text, from)) {
        Range r = m->range();
        if (auto found = accept(*m)) {
            into.push_back(std::move(*found));
            // The search resumes after the raw match even if accept shortened it. The minimum step
            // of 1 keeps an empty match from being found forever.
            from = static_cast<std::size_t>(r.location + std::max<int64_t>(r.length, 1));
        } else {
            from = static_cast<std::size_t>(r.location + 1);
        }
    }
}

void findLinks(std::u16string_view text, std::vector<DataDetectorMatch>& into) {
    // Builds an accept callback for one prefix. It refers to text without copying it, which holds
    // because collect() finishes with the callback before findLinks() returns.
    auto link = [&](std::u16string prefix) {
        return [&text, prefix = std::move(prefix)](const Match& m) -> std::optional<DataDetectorMatch> {
            Range r = trimLink(text, m.range());
            std::u16string_view written = slice(text, r);
            // A bare scheme names no resource.
            if (written.empty() || (written.back() == u'/' && written.find(u"://") == written.size() - 3)) return std::nullopt;
            if (lower(written) == u"mailto:") return std::nullopt;
            // The prefix goes into the URL only; the range still covers the text as written, less
            // what trimLink() removed.
            return DataDetectorMatch{Kind::Link, r, urlText(prefix + std::u16string(written)), {}};
        };
    };
    collect(text, kSchemeURL, link(u""), into);
    collect(text, kWWW, link(u"http://"), into);
    collect(text, kBareHost, link(u"http://"), into);
    collect(text, kEmail, link(u"mailto:"), into);
}

// Serves findDates() as a finder and findPhoneNumbers() as a veto, so both agree on what counts as
// a year-first date.
void findYearFirstDates(std::u16string_view text, std::vector<DataDetectorMatch>& into) {
    collect(text, kYearFirstDate, [&](const Match& m) -> std::optional<DataDetectorMatch> {
        if (!validDay(number(slice(text, m.group(2))), number(slice(text, m.group(3))))) return std::nullopt;
        return DataDetectorMatch{Kind::Date, m.range(), {}, {}};
    }, into);
}

// Ranges are half-open, so neighbours that merely touch, such as 0 to 3 and 3 to 5, do not
// overlap.
bool overlap(Range a, Range b) { return a.location < b.location + b.length && b.location < a.location + a.length; }

void findPhoneNumbers(std::u16string_view text, std::vector<DataDetectorMatch>& into) {
    // 2030-01-01 has a phone number's shape; where a year-first date stands, the text is that date.
    std::optional<std::vector<DataDetectorMatch>> dates;
    collect(text, kPhone, [&](const Match& m) -> std::optional<DataDetectorMatch> {
        std::u16string_view written = slice(text, m.range());
        auto digits = std::count_if(written.begin(), written.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
        // The pattern limits each group but not their sum, so the total is checked here: "123-456"
        // has six digits and is refused.
        if (digits < 7 || digits > 15) return std::nullopt;
        // The date scan runs once, at the first candidate with a fitting digit count; text without
        // one never pays for it.
        if (!dates) findYearFirstDates(text, dates.emplace());
        const auto isOnDate = [&](const DataDetectorMatch& date) { return overlap(date.range, m.range()); };
        if (std::any_of(dates->begin(), dates->end(), isOnDate)) return std::nullopt;
        return DataDetectorMatch{Kind::PhoneNumber, m.range(), {}, std::u16string(written)};
    }, into);
}

// Three letters identify a month, so "sept" and "September" both give 9. No hit gives 0.
int monthNumber(std::u16string_view name) {
    static constexpr std::array<std::u16string_view, 12> months = {u"jan", u"feb", u"mar", u"apr", u"may", u"jun",
                                                                 u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};
    std::u16string prefix = lower(name.substr(0, 3));
    for (std::size_t i = 0; i < months.size(); ++i)
        if (prefix == months[i]) return static_cast<int>(i) + 1;
    return 0;
}

void findDates(std::u16string_view text, std::vector<DataDetectorMatch>& into) {
    auto date = [](const Match& m) { return DataDetectorMatch{Kind::Date, m.range(), {}, {}}; };
    findYearFirstDates(text, into);
    collect(text, kYearLastDate, [&](const Match& m) -> std::optional<DataDetectorMatch> {
        // Group 2 is the separator, so the second number is group 3. With 17.05.2024 only the
        // day-first reading holds; 13/13/2024 fails both.
        int first = number(slice(text, m.group(1))), second = number(slice(text, m.group(3)));
        // Day first or month first: either reading will do.
        if (!validDay(second, first) && !validDay(first, second)) return std::nullopt;
        return date(m);
    }, into);
    collect(text, kMonthFirstDate, [&](const Match& m) -> std::optional<DataDetectorMatch> {
        if (!validDay(monthNumber(slice(text, m.group(1))), number(slice(text, m.group(2))))) return std::nullopt;
        return date(m);
    }, into);
    collect(text, kDayFirstDate, [&](const Match& m) -> std::optional<DataDetectorMatch> {
        if (!validDay(monthNumber(slice(text, m.group(2))), number(slice(text, m.group(1))))) return std::nullopt;
        return date(m);
    }, into);
}

}  // namespace

DataDetector::DataDetector(std::uint32_t types) : types_(types) {}

std::vector<DataDetectorMatch> DataDetector::matches(std::u16string_view text) const {
    std::vector<DataDetectorMatch> found;
    if (types_ & Link) findLinks(text, found);
    if (types_ & PhoneNumber) findPhoneNumbers(text, found);
    if (types_ & Date) findDates(text, found);
    // Equal ranges keep the order in which the finders added them: links, then phone numbers, then
    // dates.
    std::stable_sort(found.begin(), found.end(), [](const DataDetectorMatch& a, const DataDetectorMatch& b) {
        if (a.range.location != b.range.location) return a.range.location < b.range.location;
        return a.range.length > b.range.length;
    });
    std::vector<DataDetectorMatch> kept;
    int64_t end = 0;
    for (auto& match : found) {
        if (match.range.location < end) continue;
        end = match.range.location + match.range.length;
        kept.push_back(std::move(match));
    }
    return kept;
}

// Runs the full search, because the earliest match may come from whichever pattern is tried last.
std::optional<DataDetectorMatch> DataDetector::firstMatch(std::u16string_view text) const {
    auto all = matches(text);
    if (all.empty()) return std::nullopt;
    return std::move(all.front());
}

}  // namespace platform
