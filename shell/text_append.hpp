#pragma once
// Adds text at the end of a document without changing how it is kept: the
// file is read as the editor reads it (the platform's detection, else UTF-8)
// and written back whole, atomically, in that encoding with its byte-order
// mark. A missing file is made, in UTF-8, when its folder exists.

#include <string_view>

#include "platform/foundation/error.hpp"

namespace shell {

enum class AppendPlacement {
    AtTheEnd,      // right after the last character
    OnANewLine,    // after a line break, added when neither the file's text ends in one nor the text starts with one
};

// Fails, leaving the file as it was, when it cannot be read or written, when
// it is no regular file (a named pipe would hold the reader) or when its
// encoding cannot hold the text.
platform::Result<void> appendText(std::u16string_view text, std::string_view path,
                                  AppendPlacement placement = AppendPlacement::AtTheEnd);

}  // namespace shell
