#pragma once
// The first read of a long document file, away from the main thread: read,
// decoded and parsed there, the result handed to the main thread. Screens
// that ask for the same file while it is read share that read: a start with
// restored state or a URL asks for its document several times (at launch,
// as the scene connects, as its window is laid out, for the URL), and the
// file is opened and read once, and its text compressed as the known text
// once. The parse goes to the first asker still
// there; any other gets a tree of its own, parsed away from the main thread
// as well, a moment later.

#include <functional>
#include <optional>
#include <string>

#include "document/known_file_text.hpp"
#include "model/tree.hpp"
#include "platform/foundation/error.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/lifetime_token.hpp"
#include "platform/foundation/text_file.hpp"

namespace document {

struct LongFileRead {
    // The file as it was found before the read.
    platform::FileInfo info;
    platform::Result<std::u16string> text;
    platform::TextEncoding encoding;
    std::u16string lineEnding;
    std::optional<model::Tree::ParsedText> parsed;
    // The text kept as the file's last known text, made there too.
    std::optional<KnownFileText> known;
    // The parsed lines write the text as it stands (no line written otherwise than read).
    bool parsedWritesText = false;
};

// `done` runs on the main thread unless `alive` has expired by then; the text's
// line ends are normalized to LF, the file's own recorded in `lineEnding`.
void readLongFileAway(const std::string& path, const platform::TextEncoding& encoding,
                      platform::LifetimeToken::Watch alive, std::function<void(LongFileRead)> done);

}  // namespace document
