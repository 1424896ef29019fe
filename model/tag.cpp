#include "model/tag.hpp"

#include "platform/foundation/error.hpp"
#include "platform/foundation/regex.hpp"
#include "platform/foundation/text.hpp"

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

const platform::Regex& tagRegex() {
    static const platform::Regex regex = compiled(TagRegex);
    return regex;
}
const platform::Regex& trailingTagsRegex() {
    static const platform::Regex regex = compiled(TrailingTagsRegex);
    return regex;
}
const platform::Regex& validNameRegex() {
    static const platform::Regex regex = compiled(TagValidNameRegex);
    return regex;
}
const platform::Regex& validValueRegex() {
    static const platform::Regex regex = compiled(TagValidValueRegex);
    return regex;
}

std::u16string groupText(std::u16string_view text, Range group) {
    if (group.location == kNotFound) return {};
    return std::u16string(text.substr(group.location, group.length));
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

std::vector<Tag> Tag::parseTagsInString(std::u16string_view string) {
    std::vector<Tag> tags;
    if (string.find(u'@') == std::u16string_view::npos) return tags;
    for (const platform::Match& match : tagRegex().all(string))
        tags.push_back(Tag(Parsed{}, groupText(string, match.group(1)), groupText(string, match.group(2))));
    return tags;
}

Range Tag::parseTrailingTagsRangeInString(std::u16string_view string) {
    return parseTrailingTagsRangeInString(string, Range{0, static_cast<std::int64_t>(string.size())});
}

Range Tag::parseTrailingTagsRangeInString(std::u16string_view string, Range range) {
    const Range notFound{kNotFound, 0};
    if (range.location < 0 || range.location > static_cast<std::int64_t>(string.size())) return notFound;
    if (string.substr(range.location, range.length).find(u'@') == std::u16string_view::npos) return notFound;
    auto match = trailingTagsRegex().search(string, range, true);
    return match ? match->range() : notFound;
}

std::u16string Tag::validateTagValue(std::u16string_view value) {
    return std::u16string(value.substr(0, value.find(u')')));
}

const platform::DateFormatter& Tag::tagDateFormatter() {
    static const platform::DateFormatter formatter = platform::DateFormatter::fixed("yyyy-MM-dd");
    return formatter;
}

double Tag::numberValue() const {
    if (!value_) return 0;
    return platform::parseDecimalDot(*value_).value_or(0);
}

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
