#pragma once
// A document's text file. Read with the encoding detection, and shown only
// when it is text: a file that no encoding reads, or that holds NUL bytes as
// no text file does, is not taken for a document (saving what it would show
// would overwrite the file's bytes). Written atomically (a crash or kill
// while writing leaves the old text or the new one, never a mix or an empty
// file) and in the encoding the file was read with, or in UTF-8 when that
// encoding cannot hold every character of the text.

#include <string>
#include <string_view>

#include "platform/foundation/error.hpp"
#include "platform/foundation/text_file.hpp"

namespace document {

// The file's text; `encoding` becomes the one it was read in, and keeps its
// value when the file is not read. The error of a file that is not text says
// so in words for the user; other errors are the file system's.
platform::Result<std::u16string> readDocumentText(std::string_view path, platform::TextEncoding& encoding);

// The encoding the text was written in.
platform::Result<platform::TextEncoding> writeDocumentText(std::string_view path, std::u16string_view text,
                                                           const platform::TextEncoding& encoding);

}  // namespace document
