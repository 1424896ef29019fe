/*
 * Turns a file's bytes into one text and back, and makes new empty files for the system browser.
 * Loading stores the text and the encoding it was detected in as a pair, and saving encodes with
 * that same pair. Creation goes from the main thread to a background queue and back, and leaves a
 * mark in the shared string flags for the presentation that follows.
 */
#include "browser/document.hpp"

#include "platform/foundation/dispatch.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "shell/defaults_keys.hpp"
#include "support/shared_string_flags.hpp"

namespace browser {

Document::Document(platform::Url fileURL) : UIDocument(std::move(fileURL)) {}

platform::Result<platform::Bytes> Document::contentsForType(std::string_view) {
    // No text gives zero bytes without asking the encoder, while an empty text still goes through
    // it.
    if (!text_) return platform::Bytes();
    return platform::encodeText(*text_, encoding_, fileURL().path());
}

platform::Result<void> Document::loadFromContents(platform::BytesView contents, std::string_view) {
    auto decoded = platform::decodeTextDetecting(contents, fileURL().path());
    // Returning before either assignment keeps the earlier text and encoding together when a
    // reload fails.
    if (!decoded) return decoded.error();
    text_ = std::move(decoded->first);
    encoding_ = std::move(decoded->second);
    return {};
}

const platform::DateFormatter& Document::yyyyMMddHHmmssFormatter() {
    static const platform::DateFormatter formatter = platform::DateFormatter::fixed("yyyyMMdd-HHmmss");
    return formatter;
}

void Document::createDocument(std::function<void(std::shared_ptr<Document>)> completion) {
    // The defaults and the clock are the main thread's; only the file is made in the background.
    std::u16string extension =
        platform::UserDefaults::standard().string(shell::TextFileDefaultExtensionDefaultsAKey).value_or(u"nodewick");
    std::string name = platform::utf8(yyyyMMddHHmmssFormatter().string(platform::now())) + "." + platform::utf8(extension);
    std::string path = platform::path::append(platform::FileManager::shared().tmp(), name);
    // Set before the dispatch, so the mark is in place by the time the completion leads to an
    // import and a presentation.
    shell::sharedStringFlags().OpenNewCloudFile = shell::DoNotLaunchEditorValue;
    platform::dispatchBackground([path, completion = std::move(completion)] {
        // Not reported: the import of a file that is not there fails, and that is reported.
        (void)platform::FileManager().createFile(path, {}, true);
        platform::dispatchMain([path, completion] {
            auto document = std::make_shared<Document>(platform::Url::file(path));
            if (completion) completion(document);
        });
    });
}

}  // namespace browser
