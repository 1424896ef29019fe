#pragma once
// What the folder browser's item controllers and container ask of a document's
// content view (the outline view), found on the content view by dynamic_cast:
// a content view that does not implement one of these simply never gets it.

#include <cstdint>

namespace browser {

// Sent by an item controller so that typing continues in the outline, e.g. on
// row 0 after Return in the title field.
class RowEditingContentView {
public:
    virtual ~RowEditingContentView() = default;
    // Places the shared row editor over the row and makes it first responder.
    virtual void beginFieldEditorForRow(std::uint64_t row) = 0;
};

// Sent by the container for taps in the margins beside the content.
class MarginTapContentView {
public:
    virtual ~MarginTapContentView() = default;
    // One finger: moves the row editor's caret one character before the selection
    // (left margin) or after it (right margin). `location` is the tap's vertical position.
    virtual void singleTapInMarginLocation(double location, bool isLeftMargin) = 0;
    // Two or more fingers lifted together: moves the caret to the start of the word
    // before (left) or after (right) the selection.
    virtual void doubleTapInMarginLocation(double location, bool isLeftMargin) = 0;
};

}  // namespace browser
