#pragma once
// Where the document's popup menus open: on an item of the installed tool
// bar, above it, centred or with one edge aligned, over the window's hub.

#include <cstddef>
#include <functional>
#include <memory>

namespace browser {
class MenuView;
}

namespace platform {
class View;
}

namespace document {

// The tool bar's items by index, as the menus find their anchors again.
inline constexpr std::size_t kProjectsToolbarItem = 0;
inline constexpr std::size_t kTagToolbarItem = 2;
inline constexpr std::size_t kActionsToolbarItem = 6;

// Relative positions of a menu to its anchor.
inline constexpr int kMenuAboveCentred = 0;
inline constexpr int kMenuAboveRightAligned = 3;
inline constexpr int kMenuAboveLeftAligned = 6;

// The document controller is the one implementation.
class MenuPlacement {
public:
    virtual ~MenuPlacement() = default;
    // The installed tool-bar item at the index; none while the pane shows no tool bar.
    virtual std::shared_ptr<platform::View> toolbarItem(std::size_t index) const = 0;
    // The menu's choice runs the action; the document is its target.
    virtual void anchorMenu(browser::MenuView& menu, std::size_t toolbarIndex, int relativePosition,
                            std::function<void(browser::MenuView&)> action) = 0;
    virtual void showMenu(browser::MenuView& menu) = 0;
    // A tap on a tool-bar button that only ended a pick of rows opens nothing.
    virtual bool consumeShiftKeySelection() = 0;
};

}  // namespace document
