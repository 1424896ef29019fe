#pragma once
// A rich-text engine for tests without the drawing back end: every line of
// the HTML that has text left once its tags are dropped becomes one line,
// `lineHeight` high, in the default style; a line holding <a href="..."> is
// a link as a whole. It keeps what it was asked to lay out.

#include <string>
#include <vector>

#include "platform/foundation/text.hpp"
#include "platform/graphics/rich_text_layout.hpp"

namespace platform {

class StubRichTextEngine final : public RichTextEngine {
public:
    double lineHeight = 20;

    struct Request {
        std::u16string html;
        double width;
    };
    mutable std::vector<Request> requests;

    RichTextLayout layOutHTML(std::u16string_view html, const RichTextDefaults& defaults, double width) const override {
        requests.push_back({std::u16string(html), width});
        RichTextLayout layout;
        std::size_t start = 0;
        while (start <= html.size()) {
            std::size_t end = html.find(u'\n', start);
            if (end == std::u16string_view::npos) end = html.size();
            std::u16string_view source = html.substr(start, end - start);
            std::u16string text;
            for (std::size_t i = 0; i < source.size(); ++i) {
                if (source[i] == u'<') {
                    std::size_t close = source.find(u'>', i);
                    if (close == std::u16string_view::npos) break;
                    i = close;
                } else {
                    text.push_back(source[i]);
                }
            }
            if (!text.empty()) {
                const double top = static_cast<double>(layout.lines.size()) * lineHeight;
                layout.lines.push_back({top, lineHeight, layout.runs.size(), 1});
                TextStyle style;
                style.font = defaults.font;
                style.color = defaults.color;
                layout.runs.push_back({text, style, {0, top + lineHeight * 0.8}});
                if (auto href = source.find(u"href=\""); href != std::u16string_view::npos) {
                    std::size_t from = href + 6, to = source.find(u'"', from);
                    layout.links.push_back({{{0, top}, {width, lineHeight}}, utf8(source.substr(from, to - from))});
                }
                if (!layout.plainText.empty()) layout.plainText += u'\n';
                layout.plainText += text;
            }
            start = end + 1;
        }
        layout.size = {width, static_cast<double>(layout.lines.size()) * lineHeight};
        return layout;
    }
};

}  // namespace platform
