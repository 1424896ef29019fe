#pragma once
// Operations on strings shared by the sync engine, the editor and the help
// pages: reading text of unknown encoding, the sync's path key, word stepping,
// text statistics and Markdown.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/error.hpp"
#include "platform/foundation/text_file.hpp"

namespace shell {

// The file's text read with the platform's detection (text_file.hpp), else as
// UTF-8. usedEncoding receives the encoding the text was actually read with;
// error receives the last read's error. Both may be null.
std::optional<std::u16string> myStringWithContentsOfFile(std::string_view path, platform::TextEncoding* usedEncoding,
                                                         platform::Error* error);

// The sync engine's path key: lower-cased per character as Dropbox does, then NFC.
std::u16string normalizedDropboxPath(std::u16string_view path);
std::string normalizedDropboxPath(std::string_view path);   // UTF-8 in and out
bool isEqualToDropboxPath(std::string_view a, std::string_view b);

// The start of the next word after index (forward), or of the word that ends
// before index (backward). Whitespace, newlines, punctuation, control and
// unassigned characters separate words; the apostrophe belongs to words.
std::size_t nextWordFromIndex(std::u16string_view text, std::size_t index, bool forward);

// Counts paragraphs (an empty line is one), words holding a letter or digit,
// and UTF-16 units. Any out-parameter may be null.
void statistics(std::u16string_view text, std::size_t* paragraphs, std::size_t* words, std::size_t* characters);

// The Markdown text as HTML (discount, no flags); none when nothing is produced.
std::optional<std::u16string> markdownToHTML(std::u16string_view markdown);

}  // namespace shell
