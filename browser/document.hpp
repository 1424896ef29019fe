#pragma once
// The platform document of a single document picked in the system document
// browser: the whole file as one text, read with the encoding detection of
// the local documents and written back in the encoding it was read in. The
// platform document reads, writes, autosaves and closes it; one that did
// not open is never written. It also makes the new empty documents the
// system document browser asks for.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/date.hpp"
#include "platform/foundation/text_file.hpp"
#include "platform/ui/ui_document.hpp"

namespace browser {

class Document : public platform::UIDocument {
public:
    explicit Document(platform::Url fileURL);

    // Null until the document opened.
    const std::optional<std::u16string>& text() const { return text_; }
    void setText(std::optional<std::u16string> text) { text_ = std::move(text); }
    // What the file was read in and is saved in; UTF-8 before it was read.
    const platform::TextEncoding& encoding() const { return encoding_; }

    // The text in its encoding (no text: no bytes). A text the encoding
    // cannot hold fails the save, so the file keeps what it had.
    platform::Result<platform::Bytes> contentsForType(std::string_view type) override;
    // Fails, leaving the document closed, when no encoding reads the bytes.
    platform::Result<void> loadFromContents(platform::BytesView contents, std::string_view type) override;

    // "yyyyMMdd-HHmmss" in the POSIX locale and the device's time zone, made once.
    static const platform::DateFormatter& yyyyMMddHHmmssFormatter();

    // An empty file named after the current time with the extension for new
    // documents, made in the temporary folder on a background queue, and a
    // document for it (not opened), handed to the completion on the main
    // loop. Marks the next single-document presentation as one that opens
    // no editor ("DoNotLaunchEditor").
    static void createDocument(std::function<void(std::shared_ptr<Document>)> completion);

private:
    std::optional<std::u16string> text_;
    platform::TextEncoding encoding_ = platform::TextEncoding::UTF8;
};

}  // namespace browser
