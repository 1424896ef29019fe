#pragma once
// The text last known to be in a document's file (read from it or written
// to it): the base of the merge with the file. It is read only when the file
// is compared or merged, so it is kept compressed (its UTF-8 in a zstd
// frame, for an outline's text about a third of its bytes, a tenth of the
// UTF-16 text); copies share the compressed bytes. With it, the
// file's stamp when it held the text: a file with the same stamp still
// holds it and need not be read again. Any write or replacement of a file
// gives it a new change time, which no program can set back; but a file
// system keeps its times only to a tick (a few milliseconds, or seconds),
// so a stamp taken within a second of the file's change time is not
// trusted: another write in the same tick would leave the same stamp.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/text_since_mark.hpp"
#include "platform/foundation/file_manager.hpp"

namespace document {

class KnownFileText {
public:
    KnownFileText() = default;
    explicit KnownFileText(std::u16string_view text);
    // Bytes that are the text in UTF-8 already (what a save wrote).
    static KnownFileText fromUTF8(std::string_view utf8);

    bool empty() const { return utf8Size_ == 0; }
    // The length of its UTF-8.
    std::size_t utf8Size() const { return utf8Size_; }
    // Whether `text` is this text.
    bool holds(std::u16string_view text) const;
    // Whether the file's bytes are this text's UTF-8, read and compared a piece at a time.
    bool isUTF8InFile(std::string_view path) const;
    std::u16string text() const;
    std::string utf8() const;
    // Its UTF-8 with the edits applied, decompressed a piece at a time, so
    // that only the new text is held whole; nullopt when it is too short for them.
    std::optional<std::string> utf8WithEdits(const std::vector<model::TextEdit>& edits) const;

    // The file held the text when it was so.
    void setFileStamp(const platform::FileInfo& file);
    bool isFileStamp(const platform::FileInfo& file) const;

private:
    std::shared_ptr<const std::string> compressed_;
    std::size_t utf8Size_ = 0;
    struct Stamp {
        std::int64_t mtimeNs, ctimeNs;
        std::uint64_t size;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    // Set only for a stamp taken long enough after the file's change time.
    std::optional<Stamp> stamp_;
};

}  // namespace document
