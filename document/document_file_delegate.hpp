#pragma once
// What the open document's file asks of the screen that shows it, and what it
// reports back: text to install in the outline, a write done, the file moved
// or gone, and what failed.

#include <optional>
#include <string>

#include "model/tree.hpp"
#include "platform/foundation/error.hpp"

namespace document {

// How text from the file goes into the outline.
enum class FileTextInstall {
    // The file and the outline are both empty: an empty outline, the search left alone.
    Empty,
    // The outline is built anew from the text, the search applied again.
    Replace,
    // The same, the row being typed in staying in editing.
    Merge,
};

class DocumentFileDelegate {
public:
    virtual ~DocumentFileDelegate() = default;

    // The path the document is shown under.
    virtual const std::string& filePath() const = 0;
    // The document's tree; none before the first load.
    virtual model::Tree* fileOutline() const = 0;
    // The file is a single document picked in the system document browser (its platform document).
    virtual bool filePicked() const = 0;
    // The user types in a row with the keyboard up: the file is merged then, not written.
    virtual bool userIsTyping() const = 0;
    // The document is on screen in its pane, where it can tell the user something.
    virtual bool fileShown() const = 0;

    // `parsed`, when given, is the text already parsed (the first read of a long file).
    virtual void installFileText(const std::u16string& text, std::optional<model::Tree::ParsedText> parsed,
                                 FileTextInstall how) = 0;
    // The file was read or written: its date is the one to remember.
    virtual void fileWritten() = 0;
    // The document goes on at `path`: a conflicted copy, or its file renamed on another device.
    virtual void fileMoved(const std::string& path) = 0;
    // The file is gone, or (with `why`) cannot be shown.
    virtual void fileGone(const std::optional<platform::Error>& why) = 0;
    // A write or read failed, or the file was saved otherwise than it was read.
    virtual void fileFailed(std::optional<std::u16string> title, std::u16string message) = 0;
    // A long first read runs away from the main thread (or has ended).
    virtual void fileLoading(bool loading) = 0;
};

}  // namespace document
