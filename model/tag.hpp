#pragma once
// One tag of a line's content: an at sign, a name and an optional value in
// parentheses ("@done", "@due(2026-12-15)"). Tag owns the tag syntax: the
// patterns that find tags and a line's trailing tag run, validation, the
// written form, the number value and the date format of tag values.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/date.hpp"
#include "platform/foundation/text.hpp"

namespace model {

class Section;

// Every tag in a text; group 1 is the name, group 2 the value.
inline constexpr std::u16string_view TagRegex = u"(?:^|\\s)@([^\\(\\s]*)(?:\\(([^\\)]+)\\))?";
// The run of tags that ends a text.
inline constexpr std::u16string_view TrailingTagsRegex = u"(?:(?:^|\\s)@([^\\(\\s]*)(\\([^\\)]*\\))?)+$";
inline constexpr std::u16string_view TagValidNameRegex = u"[^\\(\\s]*";
inline constexpr std::u16string_view TagValidValueRegex = u"(?:[^\\)]*)";

class Tag {
public:
    // Validates both parts: a name that does not match TagValidNameRegex
    // whole raises "InvalidTagName", a non-empty value that does not match
    // TagValidValueRegex raises "InvalidTagValue" (platform::Exception).
    // A null value is kept apart from the empty one.
    Tag(std::u16string name, std::optional<std::u16string> value);
    static Tag tagWithName(std::u16string name, std::optional<std::u16string> value);

    // One tag per match of TagRegex, left to right; an unmatched value is "".
    static std::vector<Tag> parseTagsInString(std::u16string_view string);
    // A match of TagRegex as views of the text: what parseTagsInString makes
    // a tag of, without making it.
    struct InText {
        std::u16string_view name, value;
        std::size_t end;   // where the search for the next one goes on
    };
    // The first match at or after `from`; nullopt when there is none.
    static std::optional<InText> nextInString(std::u16string_view string, std::size_t from);
    // The same in a text kept a byte a character (every one below U+0100).
    struct InBytes {
        std::string_view name, value;
        std::size_t end;
    };
    static std::optional<InBytes> nextInBytes(std::string_view bytes, std::size_t from);
    // The range of the trailing tag run, {kNotFound, 0} when there is none.
    // Within a range, the range's ends act as the text's start and end.
    static platform::Range parseTrailingTagsRangeInString(std::u16string_view string);
    static platform::Range parseTrailingTagsRangeInString(std::u16string_view string, platform::Range range);
    // The value itself when valid, else the text before its first ")".
    static std::u16string validateTagValue(std::u16string_view value);
    // "yyyy-MM-dd" in the POSIX locale and the Gregorian calendar, so that
    // dated values read the same in every locale.
    static const platform::DateFormatter& tagDateFormatter();

    const std::u16string& name() const { return name_; }
    const std::optional<std::u16string>& value() const { return value_; }
    // Free for the tag's users; the model never sets it.
    Section* section() const { return section_; }
    void setSection(Section* section) { section_ = section; }

    // The value as a decimal number with "." as separator; 0 when it is
    // null or not a number.
    double numberValue() const { return value_ ? numberValueOf(*value_) : 0; }
    static double numberValueOf(std::u16string_view value);
    // "@name(value)", or "@name" when the value is empty or null.
    std::u16string description() const;

    // Equal names and equal values (two null values are equal).
    bool isEqual(const Tag& other) const { return name_ == other.name_ && value_ == other.value_; }
    friend bool operator==(const Tag& a, const Tag& b) { return a.isEqual(b); }
    // The hash of the written form.
    std::size_t hash() const;

    // The content, a blank and the written form.
    std::u16string contentByAddingTag(std::u16string_view content) const;
    // The content without this tag's written form, where it stands as a tag
    // (after the content's start or white space, and ending where the tag
    // pattern ends it), together with one neighbouring blank; nullopt when
    // there is no such occurrence.
    std::optional<std::u16string> contentByRemovingTag(std::u16string_view content) const;

private:
    struct Parsed {};
    // Parsing only produces valid parts, so they skip validation.
    Tag(Parsed, std::u16string name, std::u16string value);

    Section* section_ = nullptr;
    std::u16string name_;
    std::optional<std::u16string> value_;
};

}  // namespace model

template <>
struct std::hash<model::Tag> {
    std::size_t operator()(const model::Tag& tag) const { return tag.hash(); }
};
