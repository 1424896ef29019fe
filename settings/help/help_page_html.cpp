#include "settings/help/help_page_html.hpp"

#include <cmath>
#include <cstdio>

#include "platform/foundation/text.hpp"

namespace settings {

namespace {

bool isLineEnd(char16_t c) {
    return (c >= u'\n' && c <= u'\r') || c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
}

bool isTrimmed(char16_t c) {
    return isLineEnd(c) || c == u' ' || c == u'\t' || c == u'\u00A0';
}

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

std::u16string replaceAll(std::u16string text, std::u16string_view from, std::u16string_view to) {
    for (std::size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::u16string headingTitle(std::u16string_view line) {
    // Drops the opening and closing tags: "<h1>" and "</h1>".
    if (line.size() < 9) return {};
    return replaceAll(std::u16string(line.substr(4, line.size() - 9)), u"&amp;", u"&");
}

std::u16string numberText(double value) {
    char buffer[32];
    if (value == std::floor(value)) std::snprintf(buffer, sizeof buffer, "%.0f", value);
    else std::snprintf(buffer, sizeof buffer, "%g", value);
    return platform::u16(buffer);
}

std::u16string hexText(const platform::Color& color) {
    const auto rgba = color.rgba().value_or(platform::Rgba{});
    auto channel = [](double c) { return static_cast<unsigned>(c * 255); };
    char buffer[16];
    // A grey's level stands for all three channels.
    std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", channel(rgba.red), channel(rgba.green), channel(rgba.blue));
    return platform::u16(buffer);
}

}  // namespace

HelpPageOutline cutIntoSections(std::u16string_view html, std::u16string_view prefix) {
    HelpPageOutline outline;
    const bool hasSections = prefix != kNoSubheaderPrefix;
    for (std::u16string_view line : splitLines(html)) {
        if (hasSections && line.starts_with(prefix)) {
            outline.subheaders.push_back({headingTitle(line), {}});
        } else if (!outline.subheaders.empty()) {
            auto& htmlText = outline.subheaders.back().htmlText;
            htmlText.push_back(u'\n');
            htmlText.append(line);
        } else if (!line.empty()) {
            outline.introduction.push_back(u'\n');
            outline.introduction.append(line);
        }
    }
    auto& intro = outline.introduction;
    std::size_t first = 0, last = intro.size();
    while (first < last && isTrimmed(intro[first])) ++first;
    while (last > first && isTrimmed(intro[last - 1])) --last;
    intro = intro.substr(first, last - first);
    return outline;
}

std::u16string fillPageTemplate(std::u16string_view pageTemplate, std::u16string_view title,
                                std::u16string_view body) {
    return replaceAll(replaceAll(std::u16string(pageTemplate), u"PAGE_TITLE", title), u"PAGE_BODY", body);
}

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
