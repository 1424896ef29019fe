#include "document/menu_queries.hpp"

#include <array>

#include "model/query_parser.hpp"
#include "platform/foundation/text.hpp"

namespace document {
namespace {

bool isAsciiAlnum(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// The words the query language reads as keywords rather than values.
bool isKeyword(std::u16string_view word) {
    static constexpr std::array<std::u16string_view, 15> kKeywords = {
        u"or",   u"and",     u"not",   u"beginswith", u"contains", u"endswith", u"like", u"matches",
        u"line", u"project", u"index", u"content",    u"type",     u"level",    u"@"};
    const std::u16string folded = platform::lower(word);
    for (std::u16string_view keyword : kKeywords)
        if (folded == keyword) return true;
    return false;
}

// One plain word of the language that reads back as itself.
bool isPlainWord(std::u16string_view text) {
    if (text.empty() || isKeyword(text)) return false;
    for (char16_t c : text)
        if (!isAsciiAlnum(c) && c != u'-' && c != u'.' && c != u'_') return false;
    return text.front() != u'_';
}

// A tag name the language takes as an attribute ("@" followed by word characters).
bool isAttributeName(std::u16string_view name) {
    if (name.empty()) return false;
    for (char16_t c : name)
        if (!isAsciiAlnum(c) && c != u'_' && !(c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7)) return false;
    return true;
}

bool isInteger(std::u16string_view value) {
    std::size_t start = !value.empty() && (value[0] == u'-' || value[0] == u'+') ? 1 : 0;
    if (start == value.size()) return false;
    for (std::size_t i = start; i < value.size(); ++i)
        if (value[i] < u'0' || value[i] > u'9') return false;
    return true;
}

// One token: no blank, quote, parenthesis or comment that could join it to what follows.
bool isSingleToken(std::u16string_view query) {
    for (char16_t c : query)
        if (c <= 0x20 || c == u'"' || c == u'\'' || c == u'(' || c == u')' || c == u'/') return false;
    return !query.empty();
}

std::u16string grouped(const std::u16string& query) { return isSingleToken(query) ? query : u"(" + query + u")"; }

}  // namespace

std::u16string queryValueText(std::u16string_view text) {
    return isPlainWord(text) ? std::u16string(text) : model::QueryParser::quotedValue(text);
}

std::u16string tagRowQuery(std::u16string_view row) {
    const std::u16string_view tag = row.starts_with(u'@') ? row.substr(1) : row;
    const std::size_t open = tag.find(u'(');
    const std::size_t close = open == std::u16string_view::npos ? open : tag.find(u')', open);
    const std::u16string_view name = tag.substr(0, open);
    // A tag the language cannot spell as an attribute and value is looked for as written.
    if (!isAttributeName(name) || (open != std::u16string_view::npos && close == std::u16string_view::npos))
        return u"line contains " + model::QueryParser::quotedValue(row);
    if (open == std::u16string_view::npos) return u"@" + std::u16string(name);
    const std::u16string_view value = tag.substr(open + 1, close - open - 1);
    const std::u16string_view relation = isInteger(value) ? u" = " : u" contains ";
    return u"@" + std::u16string(name) + std::u16string(relation) + queryValueText(value);
}

std::u16string projectNameQuery(std::u16string_view name) { return u"project = " + queryValueText(name); }

std::u16string negatedRowQuery(std::u16string_view row, bool projectRow,
                               const std::optional<std::u16string>& currentQuery) {
    const std::u16string negated =
        u"not " + (!projectRow && row.starts_with(u'@') ? grouped(tagRowQuery(row)) : projectNameQuery(row));
    // A query that selects nothing in particular (blank, or not a query) adds nothing.
    if (!currentQuery || !model::QueryParser::sharedInstance().parse(*currentQuery)) return negated;
    return grouped(*currentQuery) + u" AND " + negated;
}

}  // namespace document
