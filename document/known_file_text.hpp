#pragma once
// The text last known to be in a document's file (read from it or written
// to it): the base of the merge with the file. Kept once, in UTF-8, which
// for an outline's mostly-ASCII text is half its UTF-16 size; a save away
// from the main thread shares it rather than copying it. With it, the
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

#include "platform/foundation/file_manager.hpp"

namespace document {

// Appends `text` in UTF-8, a lone surrogate as the replacement character, as platform::utf8 writes it.
void appendUTF8(std::string& out, std::u16string_view text);

class KnownFileText {
public:
    KnownFileText() = default;
    explicit KnownFileText(std::u16string_view text);
    // Bytes that are the text in UTF-8 already (what a save took), shared.
    static KnownFileText fromUTF8(std::shared_ptr<const std::string> utf8);

    bool empty() const { return utf8_->empty(); }
    // Whether `text` is this text, compared without building either in the other's form.
    bool holds(std::u16string_view text) const;
    std::u16string text() const;
    const std::string& utf8() const { return *utf8_; }

    // The file held the text when it was so.
    void setFileStamp(const platform::FileInfo& file);
    bool isFileStamp(const platform::FileInfo& file) const;

private:
    explicit KnownFileText(std::shared_ptr<const std::string> utf8) : utf8_(std::move(utf8)) {}
    std::shared_ptr<const std::string> utf8_ = std::make_shared<const std::string>();
    struct Stamp {
        std::int64_t mtimeNs, ctimeNs;
        std::uint64_t size;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    // Set only for a stamp taken long enough after the file's change time.
    std::optional<Stamp> stamp_;
};

}  // namespace document
