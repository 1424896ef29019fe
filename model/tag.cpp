#include "model/tag.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/foundation/error.hpp"
#include "platform/foundation/regex.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/unit_blocks.hpp"

namespace model {

using platform::kNotFound;
using platform::Range;

namespace {

// The patterns are compiled once; they are constants, so failing is a bug.
platform::Regex compiled(std::u16string_view pattern) {
    auto regex = platform::Regex::make(pattern);
    if (!regex) throw platform::Exception("Invalid Pattern", platform::utf8(pattern));
    return std::move(regex.value());
}

// The two patterns that find tags are read by hand: a matcher per line
// costs more than the whole line. These give the patterns' own results:
// "\s" is ICU's, the White_Space characters, and "$" also matches before
// a line terminator that ends the text (all of them white space).
bool isPatternSpace(char16_t c) {
    if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    if (c < 0x85) return false;
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isLineTerminator(char16_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

// A character of a text kept in UTF-16 or a byte a character.
char16_t unitOf(char16_t c) { return c; }
char16_t unitOf(char c) { return static_cast<unsigned char>(c); }

// Where a name that starts at `from` ends: at "(", white space or `end`.
template <typename View>
std::size_t nameEnd(View text, std::size_t from, std::size_t end) {
    while (from < end && text[from] != '(' && !isPatternSpace(unitOf(text[from]))) ++from;
    return from;
}

// TagRegex: a tag starts at an "@" that begins the text or follows white
// space; its name runs to "(" or white space; a value needs at least one
// character before the first ")".
template <typename Found, typename View>
std::optional<Found> nextTag(View string, std::size_t from) {
    const std::size_t size = string.size();
    for (std::size_t at = string.find('@', from); at != View::npos; at = string.find('@', at + 1)) {
        if (at > 0 && !isPatternSpace(unitOf(string[at - 1]))) continue;
        const std::size_t name = nameEnd(string, at + 1, size);
        Found tag{string.substr(at + 1, name - at - 1), {}, name};
        if (name + 1 < size && string[name] == '(' && string[name + 1] != ')') {
            const std::size_t close = string.find(')', name + 2);
            if (close != View::npos) {
                tag.value = string.substr(name + 1, close - name - 1);
                tag.end = close + 1;
            }
        }
        return tag;
    }
    return std::nullopt;
}

const platform::Regex& validNameRegex() {
    static const platform::Regex regex = compiled(TagValidNameRegex);
    return regex;
}
const platform::Regex& validValueRegex() {
    static const platform::Regex regex = compiled(TagValidValueRegex);
    return regex;
}

// Whether the "(" at index opens a value as TagRegex reads one: at least one
// character other than ")" and then a ")".
bool opensValue(std::u16string_view content, std::size_t index) {
    if (index + 1 >= content.size() || content[index + 1] == u')') return false;
    return content.find(u')', index + 1) != std::u16string_view::npos;
}

}  // namespace

Tag::Tag(std::u16string name, std::optional<std::u16string> value) {
    if (!validNameRegex().matchesWhole(name))
        throw platform::Exception("InvalidTagName", "Invalid tag name: " + platform::utf8(name));
    if (value && !value->empty() && !validValueRegex().matchesWhole(*value))
        throw platform::Exception("InvalidTagValue", "Invalid tag value: " + platform::utf8(*value));
    name_ = std::move(name);
    value_ = std::move(value);
}

Tag::Tag(Parsed, std::u16string name, std::u16string value) : name_(std::move(name)), value_(std::move(value)) {}

Tag Tag::tagWithName(std::u16string name, std::optional<std::u16string> value) {
    return Tag(std::move(name), std::move(value));
}

std::optional<Tag::InText> Tag::nextInString(std::u16string_view string, std::size_t from) {
    return nextTag<InText>(string, from);
}

std::optional<Tag::InBytes> Tag::nextInBytes(std::string_view bytes, std::size_t from) {
    return nextTag<InBytes>(bytes, from);
}

std::vector<Tag> Tag::parseTagsInString(std::u16string_view string) {
    std::vector<Tag> tags;
    for (auto tag = nextInString(string, 0); tag; tag = nextInString(string, tag->end))
        tags.push_back(Tag(Parsed{}, std::u16string(tag->name), std::u16string(tag->value)));
    return tags;
}

Range Tag::parseTrailingTagsRangeInString(std::u16string_view string) {
    return parseTrailingTagsRangeInString(string, Range{0, static_cast<std::int64_t>(string.size())});
}

Range Tag::parseTrailingTagsRangeInString(std::u16string_view string, Range range) {
    const Range notFound{kNotFound, 0};
    if (range.location < 0 || range.location > static_cast<std::int64_t>(string.size())) return notFound;
    const auto begin = static_cast<std::size_t>(range.location);
    const std::size_t end = std::min(string.size(), begin + static_cast<std::size_t>(std::max<std::int64_t>(range.length, 0)));
    const std::size_t at = platform::unit_blocks::findAnyOf(string.data(), begin, end, u'@', u'@', u'@');
    if (at == end) return notFound;
    const std::size_t firstAt = at - begin;
    // A run starts at an "@" or at the white space just before one: nothing
    // before the first "@" but that one character can start or shape a run.
    const std::size_t scanFrom = firstAt > 0 ? begin + firstAt - 1 : begin;
    // TrailingTagsRegex read from the end: for every "@", where the run of
    // tags that starts there ends, trying as the pattern does first a value,
    // then a further tag, then the end of the text.
    constexpr std::size_t kNone = SIZE_MAX;
    thread_local std::vector<std::pair<std::size_t, std::size_t>> runs;   // "@" and run end, from the right
    runs.clear();
    auto runFrom = [&](std::size_t at) {
        if (!runs.empty() && runs.back().first == at) return runs.back().second;
        auto found = std::lower_bound(runs.begin(), runs.end(), at, [](const auto& run, std::size_t p) { return run.first > p; });
        return found != runs.end() && found->first == at ? found->second : kNone;
    };
    auto atEnd = [&](std::size_t at) {
        return at == end || (at + 1 == end && isLineTerminator(string[at])) ||
               (at + 2 == end && string[at] == u'\r' && string[at + 1] == u'\n');
    };
    auto continuing = [&](std::size_t at) {
        if (at + 1 < end && isPatternSpace(string[at]) && string[at + 1] == u'@') {
            const std::size_t next = runFrom(at + 1);
            if (next != kNone) return next;
        }
        return atEnd(at) ? at : kNone;
    };
    std::size_t stop = end;        // the first "(" or white space after the current character
    std::size_t stopClose = end;   // where `stop` is a "(", the first ")" after it
    std::size_t close = end;       // the first ")" after the current character
    std::size_t start = kNone, runEnd = 0;
    for (std::size_t at = end; at-- > scanFrom;) {
        const char16_t c = string[at];
        if (c == u'@') {
            const std::size_t found = stop < end && string[stop] == u'(' ? (stopClose < end ? continuing(stopClose + 1) : kNone)
                                                                         : continuing(stop);
            if (found != kNone) {
                runs.push_back({at, found});
                if (at == begin) start = at, runEnd = found;   // "^" before the "@"
            }
            continue;
        }
        if (c == u')') close = at;
        if (c == u'(') {
            stop = at;
            stopClose = close;
        } else if (isPatternSpace(c)) {
            stop = at;
            // White space before an "@" whose run reaches the end starts a run.
            if (at + 1 < end && string[at + 1] == u'@') {
                const std::size_t found = runFrom(at + 1);
                if (found != kNone) start = at, runEnd = found;
            }
        }
    }
    if (start == kNone) return notFound;
    return Range{static_cast<std::int64_t>(start), static_cast<std::int64_t>(runEnd - start)};
}

std::u16string Tag::validateTagValue(std::u16string_view value) {
    return std::u16string(value.substr(0, value.find(u')')));
}

const platform::DateFormatter& Tag::tagDateFormatter() {
    static const platform::DateFormatter formatter = platform::DateFormatter::fixed("yyyy-MM-dd");
    return formatter;
}

double Tag::numberValueOf(std::u16string_view value) { return platform::parseDecimalDot(value).value_or(0); }

std::u16string Tag::description() const {
    std::u16string written = u"@" + name_;
    if (value_ && !value_->empty()) written += u"(" + *value_ + u")";
    return written;
}

std::size_t Tag::hash() const { return std::hash<std::u16string>{}(description()); }

std::u16string Tag::contentByAddingTag(std::u16string_view content) const {
    return std::u16string(content) + u" " + description();
}

std::optional<std::u16string> Tag::contentByRemovingTag(std::u16string_view content) const {
    const std::u16string written = description();
    const bool hasValue = value_ && !value_->empty();
    const std::size_t length = written.size();
    for (std::size_t from = 0;;) {
        const std::size_t at = content.find(written, from);
        if (at == std::u16string_view::npos) return std::nullopt;
        from = at + 1;
        const std::size_t end = at + length;
        const bool startsTag = at == 0 || platform::isWhitespace(content[at - 1]);
        const bool followedByBlank = end < content.size() && platform::isWhitespace(content[end]);
        const bool endsTag = end == content.size() || followedByBlank ||
                             (!hasValue && content[end] == u'(' && !opensValue(content, end));
        if (!startsTag || !endsTag) continue;
        std::u16string result(content);
        if (at > 0)
            result.erase(at - 1, length + 1);
        else
            result.erase(0, length + (followedByBlank ? 1 : 0));
        return result;
    }
}

}  // namespace model
