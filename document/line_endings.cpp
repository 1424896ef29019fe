/*
 * Reports which line break ends a text and rewrites CR LF pairs as line feeds in place; a caller
 * that needs both asks for the ending first, because the rewriting erases it.
 */
#include "document/line_endings.hpp"

namespace document {
namespace {

bool isNewline(char16_t c) {
    switch (c) {
    case u'\n': case u'\v': case u'\f': case u'\r': case u'\u0085': case u'\u2028': case u'\u2029':
        return true;
    default:
        return false;
    }
}

}  // namespace

std::u16string lineEndingOfText(std::u16string_view text) {
    if (text.empty() || !isNewline(text.back())) return u"\n";
    const char16_t last = text.back();
    if (last != u'\n' || text.size() == 1) return std::u16string(1, last);
    if (text[text.size() - 2] == u'\r') return u"\r\n";
    return u"\n";
}

void normalizeCarriageReturnLineFeeds(std::u16string& text) {
    std::size_t at = text.find(u"\r\n");
    if (at == std::u16string::npos) return;
    std::size_t out = at;
    // `out` never passes `in`, so no unread character is overwritten. In "a\r\r\nb" only the
    // second CR is dropped, leaving "a\r\nb".
    for (std::size_t in = at; in < text.size(); ++in) {
        if (text[in] == u'\r' && in + 1 < text.size() && text[in + 1] == u'\n') continue;
        text[out++] = text[in];
    }
    text.resize(out);
}

}  // namespace document
