#pragma once
// The line endings of a document's text as read from its file. The outline
// reads every kind of line break and writes line feeds; a text holding
// carriage-return line feeds is read with each of them as one line feed, so
// the merge with the file compares like with like.

#include <string>
#include <string_view>

namespace document {

// "\r\n" when the text ends in CR LF; its last character when that is
// another line break (LF, VT, FF, CR, NEL, LS, PS); else "\n".
std::u16string lineEndingOfText(std::u16string_view text);

// Turns every CR LF of the text into LF.
void normalizeCarriageReturnLineFeeds(std::u16string& text);

}  // namespace document
