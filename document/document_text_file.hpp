#pragma once
// Writing a document's text to its file: atomically (a crash or kill while
// writing leaves the old text or the new one, never a mix or an empty file)
// and in the encoding the file was read with, or in UTF-8 when that encoding
// cannot hold every character of the text.

#include <string_view>

#include "platform/foundation/error.hpp"
#include "platform/foundation/text_file.hpp"

namespace document {

// The encoding the text was written in.
platform::Result<platform::TextEncoding> writeDocumentText(std::string_view path, std::u16string_view text,
                                                           const platform::TextEncoding& encoding);

}  // namespace document
