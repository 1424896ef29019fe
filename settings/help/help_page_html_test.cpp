/*
 * Checks the HTML helpers of the help pages by comparing whole strings against small literals. The
 * cutting rules sit in one table, so a new rule is one more row there; the other tests cover the
 * template, the dark wrapper and the decoding of titles. One test starts from Markdown instead, so
 * that what the converter writes passes through the cutting as it does for a help page.
 */
#include "settings/help/help_page_html.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/text.hpp"
#include "support/string_helpers.hpp"

namespace settings {
namespace {

struct CutCase {
    std::string name;
    std::u16string html, prefix, introduction;
    std::vector<HelpSubheader> subheaders;
};

TEST(HelpPageHtml, CutsPagesAtTheirPrefixLines) {
    // A section's text is built as a line end plus the line, for each line after its heading, so a
    // heading followed by one paragraph gives "\n<p>x</p>". A carriage return and a line feed
    // count as two line ends: the empty line between them adds one "\n" and x adds another.
    const std::vector<CutCase> cases = {
        {"no heading: introduction only", u"<p>a</p>\n<p>b</p>\n", u"<h1>", u"<p>a</p>\n<p>b</p>", {}},
        {"heading first: no introduction", u"<h1>A</h1>\n<p>x</p>", u"<h1>", u"", {{u"A", u"\n<p>x</p>"}}},
        {"empty lines dropped before, kept inside", u"\n\n<p>i</p>\n\n<h1>A</h1>\n\n<p>x</p>", u"<h1>",
         u"<p>i</p>", {{u"A", u"\n\n<p>x</p>"}}},
        {"entity in a title", u"<h1>Tips &amp; Tricks</h1>", u"<h1>", u"", {{u"Tips & Tricks", u""}}},
        {"heading without its closing tag", u"<h1>x\n<h1>", u"<h1>", u"", {{u"x", u""}, {u"", u""}}},
        {"carriage return and line feed give an empty line", u"<h1>A</h1>\r\nx", u"<h1>", u"",
         {{u"A", u"\n\nx"}}},
        {"other headings stay in their section", u"<h1>A</h1>\n<h2>B</h2>", u"<h1>", u"",
         {{u"A", u"\n<h2>B</h2>"}}},
        {"second level", u"<p>i</p>\n<h2>B</h2>\n<p>y</p>", u"<h2>", u"<p>i</p>", {{u"B", u"\n<p>y</p>"}}},
        {"third level has no sections", u"none of this\n<h2>B</h2>\n<h1>C</h1>", u"none",
         u"none of this\n<h2>B</h2>\n<h1>C</h1>", {}},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        HelpPageOutline outline = cutIntoSections(c.html, c.prefix);
        EXPECT_EQ(platform::utf8(outline.introduction), platform::utf8(c.introduction));
        // A wrong count ends the test here, because the loop below reads both lists with one
        // index.
        ASSERT_EQ(outline.subheaders.size(), c.subheaders.size());
        for (std::size_t i = 0; i < c.subheaders.size(); ++i) {
            EXPECT_EQ(platform::utf8(outline.subheaders[i].title), platform::utf8(c.subheaders[i].title));
            EXPECT_EQ(platform::utf8(outline.subheaders[i].htmlText), platform::utf8(c.subheaders[i].htmlText));
        }
    }
}

TEST(HelpPageHtml, FillsEveryPlaceholderOfTheTemplate) {
    // The title stands twice in the template, so replacing the first match alone would fail.
    EXPECT_EQ(fillPageTemplate(u"<title>PAGE_TITLE</title>PAGE_BODY|PAGE_TITLE", u"Help", u"<p>x</p>"),
              u"<title>Help</title><p>x</p>|Help");
}

TEST(HelpPageHtml, DarkWrapperStylesTheBodyWithFontAndColour) {
    const platform::Font font = platform::Font::system(8);
    const std::u16string expected = u"<html>\n<head>\n<style type=\"text/css\">\nbody {font-family: \"" +
                                    platform::u16(font.familyName()) +
                                    u"\"; font-size: 8; color:#FFFFFF;}\n</style>\n</head>\n<body>B</body>\n</html>";
    EXPECT_EQ(platform::utf8(htmlFromBodyString(u"B", font, platform::Color::white(1))), platform::utf8(expected));

    // Channels are cut, not rounded; a grey gives its level three times.
    EXPECT_NE(htmlFromBodyString(u"", font, platform::Color::rgba(1, 0.5, 0)).find(u"color:#FF7F00;"),
              std::u16string::npos);
    // Half of 255 is 127.5, cut to 127, which is 7F; rounding would give 80.
    EXPECT_NE(htmlFromBodyString(u"", font, platform::Color::white(0.5)).find(u"color:#7F7F7F;"),
              std::u16string::npos);
}

TEST(HelpPageHtml, HeadingTitlesShowTheirTextWithEveryReferenceDecoded) {
    // The converter turns quotes, "--" and "..." into typographic references.
    std::optional<std::u16string> html =
        shell::markdownToHTML(u"# Say \"Tips & *Tricks*\" -- and more...\n\nBody.\n");
    ASSERT_TRUE(html);
    HelpPageOutline outline = cutIntoSections(*html, u"<h1>");
    ASSERT_EQ(outline.subheaders.size(), 1u) << platform::utf8(*html);
    EXPECT_EQ(outline.subheaders[0].title, u"Say \u201CTips & Tricks\u201D \u2013 and more\u2026")
        << platform::utf8(*html);

    // 65, hexadecimal 42 and 63 are A, B and c; 128512 is U+1F600. Zero and the lone surrogate
    // D800 become U+FFFD, while ZZ is no number and "&amp" without its semicolon no reference, so
    // both stay as written.
    const std::vector<std::pair<std::u16string, std::u16string>> cases{
        {u"<h1>A &lt;b&gt; &#65;&#x42;&#X63; &#128512;</h1>", u"A <b> ABc \U0001F600"},
        {u"<h1>&unknown; &amp &#xZZ; &#0; &#xD800;</h1>", u"&unknown; &amp &#xZZ; \uFFFD \uFFFD"},
        {u"<h2><a href=\"#x\">Link</a> <code>a&amp;b</code></h2>", u"Link a&b"},
        {u"a < b", u"a < b"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(plainTextOfHTML(in), out) << platform::utf8(in);
}

}  // namespace
}  // namespace settings
