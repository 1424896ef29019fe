/*
 * Prepares help pages: it cuts converted HTML into an introduction and titled sections, reduces
 * HTML to plain text, and wraps bodies in full pages. Cutting works line by line, and each heading
 * line passes through plainTextOfHTML to become a title, with its tags dropped and its character
 * references decoded. The two page builders insert their text as it stands, without escaping, so
 * callers have to pass valid HTML. The functions share no changing state.
 */
#include "settings/help/help_page_html.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <utility>

#include "platform/foundation/text.hpp"

namespace settings {

namespace {

// The range from line feed to carriage return also takes in vertical tab and form feed.
bool isLineEnd(char16_t c) {
    return (c >= u'\n' && c <= u'\r') || c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
}

bool isTrimmed(char16_t c) {
    return isLineEnd(c) || c == u' ' || c == u'\t' || c == u'\u00A0';
}

// The pieces are views into the given text, which must outlive them. Each line end counts singly,
// so a CR LF pair yields an empty line in between, and empty text yields one empty line.
std::vector<std::u16string_view> splitLines(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (isLineEnd(text[i])) {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    lines.push_back(text.substr(start));
    return lines;
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, since that would match at every
// position without end.
std::u16string replaceAll(std::u16string text, std::u16string_view from, std::u16string_view to) {
    for (std::size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::u16string headingTitle(std::u16string_view line) { return plainTextOfHTML(line); }

// The named references the Markdown converter writes (its punctuation among
// them) and those of HTML's Latin-1 and general punctuation sets.
std::optional<char32_t> namedReference(std::u16string_view name) {
    // Built once, on first use. Names are case-sensitive, as prime and Prime show.
    static const std::map<std::u16string_view, char32_t> names{
        {u"amp", U'&'},        {u"lt", U'<'},         {u"gt", U'>'},          {u"quot", U'"'},
        {u"apos", U'\''},      {u"nbsp", 0xA0},       {u"ndash", 0x2013},     {u"mdash", 0x2014},
        {u"hellip", 0x2026},   {u"lsquo", 0x2018},    {u"rsquo", 0x2019},     {u"sbquo", 0x201A},
        {u"ldquo", 0x201C},    {u"rdquo", 0x201D},    {u"bdquo", 0x201E},     {u"laquo", 0xAB},
        {u"raquo", 0xBB},      {u"lsaquo", 0x2039},   {u"rsaquo", 0x203A},    {u"copy", 0xA9},
        {u"reg", 0xAE},        {u"trade", 0x2122},    {u"deg", 0xB0},         {u"middot", 0xB7},
        {u"bull", 0x2022},     {u"frac14", 0xBC},     {u"frac12", 0xBD},      {u"frac34", 0xBE},
        {u"times", 0xD7},      {u"divide", 0xF7},     {u"plusmn", 0xB1},      {u"sect", 0xA7},
        {u"para", 0xB6},       {u"euro", 0x20AC},     {u"pound", 0xA3},       {u"yen", 0xA5},
        {u"cent", 0xA2},       {u"iexcl", 0xA1},      {u"iquest", 0xBF},      {u"shy", 0xAD},
        {u"larr", 0x2190},     {u"rarr", 0x2192},     {u"uarr", 0x2191},      {u"darr", 0x2193},
        {u"harr", 0x2194},     {u"prime", 0x2032},    {u"Prime", 0x2033},     {u"dagger", 0x2020},
        {u"Dagger", 0x2021},   {u"permil", 0x2030},   {u"ensp", 0x2002},      {u"emsp", 0x2003},
        {u"thinsp", 0x2009},   {u"zwnj", 0x200C},     {u"zwj", 0x200D},       {u"hearts", 0x2665},
    };
    auto found = names.find(name);
    if (found == names.end()) return std::nullopt;
    return found->second;
}

// The reference starting at `at` ("&...;") and its length, when it is one.
std::optional<std::pair<char32_t, std::size_t>> referenceAt(std::u16string_view html, std::size_t at) {
    const std::size_t end = html.find(u';', at);
    // The semicolon may be at most 12 places after the ampersand, so a stray ampersand in prose
    // does not pair up with a distant one. For "&amp;" the distance is 4, the body is "amp" and
    // the returned length is 5.
    if (end == std::u16string_view::npos || end - at > 12) return std::nullopt;
    std::u16string_view body = html.substr(at + 1, end - at - 1);
    if (body.empty()) return std::nullopt;
    if (body[0] != u'#') {
        if (auto c = namedReference(body)) return std::pair{*c, end - at + 1};
        return std::nullopt;
    }
    // "&#65;" and "&#x41;" both give 65: the x selects base 16 and is skipped along with the
    // number sign.
    const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
    std::u16string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (char16_t d : digits) {
        int digit = -1;
        if (d >= u'0' && d <= u'9') digit = d - u'0';
        else if (hex && d >= u'a' && d <= u'f') digit = d - u'a' + 10;
        else if (hex && d >= u'A' && d <= u'F') digit = d - u'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        // Checking after each digit also keeps the next multiplication within 32 bits, however
        // many digits follow.
        if (value > 0x10FFFF) return std::nullopt;
    }
    // No NUL and no lone surrogate: a broken reference shows as the replacement character.
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) value = 0xFFFD;
    return std::pair{static_cast<char32_t>(value), end - at + 1};
}

// Code points above FFFF become a surrogate pair: 1F600 less 10000 is F600, whose upper bits 3D
// give D83D and lower ten bits 200 give DE00. The value must not exceed 10FFFF.
void appendCodePoint(std::u16string& text, char32_t c) {
    if (c < 0x10000) {
        text.push_back(static_cast<char16_t>(c));
        return;
    }
    c -= 0x10000;
    text.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    text.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

std::u16string numberText(double value) {
    char buffer[32];
    // Whole sizes avoid %g, which would write 1000000 as 1e+06. Others keep up to six significant
    // digits, so 17.5 stays 17.5.
    if (value == std::floor(value)) std::snprintf(buffer, sizeof buffer, "%.0f", value);
    else std::snprintf(buffer, sizeof buffer, "%g", value);
    return platform::u16(buffer);
}

std::u16string hexText(const platform::Color& color) {
    const auto rgba = color.rgba().value_or(platform::Rgba{});
    // The fraction is cut off, not rounded: 0.5 gives 127, or 7F. Channels have to lie between 0
    // and 1 to fit two digits.
    auto channel = [](double c) { return static_cast<unsigned>(c * 255); };
    char buffer[16];
    // A grey's level stands for all three channels.
    std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", channel(rgba.red), channel(rgba.green), channel(rgba.blue));
    return platform::u16(buffer);
}

}  // namespace

// With the prefix "<h2>", the lines "a", "<h2>B</h2>" and "c" give the introduction "a" and one
// section titled "B" with the text "\nc". Passing kNoSubheaderPrefix turns the cutting off, and
// the whole page becomes introduction.
HelpPageOutline cutIntoSections(std::u16string_view html, std::u16string_view prefix) {
    HelpPageOutline outline;
    const bool hasSections = prefix != kNoSubheaderPrefix;
    for (std::u16string_view line : splitLines(html)) {
        if (hasSections && line.starts_with(prefix)) {
            outline.subheaders.push_back({headingTitle(line), {}});
        } else if (!outline.subheaders.empty()) {
            // Once a heading has been seen, every other line belongs to the latest section. Blank
            // lines are kept here, while the introduction drops them.
            auto& htmlText = outline.subheaders.back().htmlText;
            htmlText.push_back(u'\n');
            htmlText.append(line);
        } else if (!line.empty()) {
            outline.introduction.push_back(u'\n');
            outline.introduction.append(line);
        }
    }
    // This also removes the line feed put before the first line. Section texts are not trimmed and
    // keep theirs.
    auto& intro = outline.introduction;
    std::size_t first = 0, last = intro.size();
    while (first < last && isTrimmed(intro[first])) ++first;
    while (last > first && isTrimmed(intro[last - 1])) --last;
    intro = intro.substr(first, last - first);
    return outline;
}

// Decoded characters go straight to the result and are not scanned again, so "&lt;b&gt;" comes out
// as the text "<b>" and is not taken for a tag.
std::u16string plainTextOfHTML(std::u16string_view html) {
    std::u16string text;
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] == u'<') {
            const std::size_t close = html.find(u'>', i);
            // Without a closing bracket this is no tag, so the rest is copied as it stands,
            // references included.
            if (close == std::u16string_view::npos) {
                text.append(html.substr(i));
                break;
            }
            i = close + 1;
            continue;
        }
        // An ampersand that starts no known reference falls through and is copied like any other
        // character.
        if (html[i] == u'&')
            if (auto reference = referenceAt(html, i)) {
                appendCodePoint(text, reference->first);
                i += reference->second;
                continue;
            }
        text.push_back(html[i++]);
    }
    return text;
}

std::u16string fillPageTemplate(std::u16string_view pageTemplate, std::u16string_view title,
                                std::u16string_view body) {
    // The title goes in first, so PAGE_TITLE inside the body is left alone, whereas PAGE_BODY
    // inside the title would be filled in.
    return replaceAll(replaceAll(std::u16string(pageTemplate), u"PAGE_TITLE", title), u"PAGE_BODY", body);
}

// The font supplies the family and size, and the colour goes in as six hex digits, so its alpha is
// lost.
std::u16string htmlFromBodyString(std::u16string_view body, const platform::Font& textFont,
                                  const platform::Color& textColor) {
    std::u16string html = u"<html>\n<head>\n<style type=\"text/css\">\nbody {font-family: \"";
    html += platform::u16(textFont.familyName());
    html += u"\"; font-size: ";
    html += numberText(textFont.pointSize());
    html += u"; color:#";
    html += hexText(textColor);
    html += u";}\n</style>\n</head>\n<body>";
    html += body;
    html += u"</body>\n</html>";
    return html;
}

}  // namespace settings
