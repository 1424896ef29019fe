#pragma once
// The HTML side of the help and privacy pages: cutting a page's HTML into
// its introduction and sections, filling the page template, and the wrapper
// that styles a dark page.

#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"

namespace settings {

// The prefix of the deepest pages: no line starts a section there.
inline constexpr std::u16string_view kNoSubheaderPrefix = u"none";

struct HelpSubheader {
    std::u16string title;
    std::u16string htmlText;
};

struct HelpPageOutline {
    std::u16string introduction;   // trimmed
    std::vector<HelpSubheader> subheaders;
};

// Lines beginning with prefix ("<h1>", "<h2>") start sections; the rest go to
// the last section, or, before the first, to the introduction when not empty.
HelpPageOutline cutIntoSections(std::u16string_view html, std::u16string_view prefix);

// The text an HTML fragment shows: tags dropped, character references
// (named, decimal and hexadecimal) decoded; an unknown or malformed one
// stays as written.
std::u16string plainTextOfHTML(std::u16string_view html);

// The template with every "PAGE_TITLE" and then every "PAGE_BODY" replaced.
std::u16string fillPageTemplate(std::u16string_view pageTemplate, std::u16string_view title,
                                std::u16string_view body);

// The body inside a page styled with the font's family and size and the
// colour as six hex digits.
std::u16string htmlFromBodyString(std::u16string_view body, const platform::Font& textFont,
                                  const platform::Color& textColor);

}  // namespace settings
