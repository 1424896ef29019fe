#pragma once
// Writes a tree's text to a file as the program saves a document: a UTF-8
// file from the tree's UTF-8 text, replacing the file whole; any other
// encoding through the text converter.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/tree.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/text_file.hpp"

inline platform::Result<void> writeAsSaved(std::string_view path, const model::Tree& tree,
                                           const platform::TextEncoding& encoding) {
    if (!(encoding == platform::TextEncoding::UTF8)) return platform::writeText(path, tree.textContent(), encoding, true);
    const std::string text = tree.textContentInUTF8();
    return platform::FileManager().writeAtomically(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}
