#include "document/printed_text.hpp"

#include "model/section_printer.hpp"

namespace document {

namespace {

std::u16string printed(const std::vector<model::Section*>& shown, std::u16string_view tab, bool doubleLineEnds) {
    std::u16string lines;
    for (const model::Section* section : shown) model::SectionPrinter::printSelfToString(*section, lines);
    std::u16string text;
    text.reserve(lines.size() + lines.size() / 4);
    for (char16_t c : lines) {
        if (c == u'\t')
            text += tab;
        else if (c == u'\n' && doubleLineEnds)
            text += u"\n\n";
        else
            text += c;
    }
    return text;
}

}  // namespace

std::u16string printedPageText(const std::vector<model::Section*>& shown) { return printed(shown, u"   ", true); }

std::u16string printedMailText(const std::vector<model::Section*>& shown) { return printed(shown, u"    ", false); }

}  // namespace document
