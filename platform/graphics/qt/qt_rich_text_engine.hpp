#pragma once
// HTML laid out by the drawing library's rich text (the HTML subset it
// reads: headings, paragraphs, lists, links, emphasis, code), taken apart
// into styled runs on lines. Head content (<title>, <style>, <script>) is
// never laid out, wherever it stands; style sheets still apply. Needs the
// GUI application object (made when first used, if missing).

#include "platform/graphics/rich_text_layout.hpp"

namespace platform {

class QtRichTextEngine final : public RichTextEngine {
public:
    RichTextLayout layOutHTML(std::u16string_view html, const RichTextDefaults& defaults, double width) const override;
};

}  // namespace platform
