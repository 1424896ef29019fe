#pragma once
// The controller of an item's title field: it holds the item's path, shows its
// display name in the title bar and renames the item when the title is edited.
// Its item controller owns it and is its delegate.

#include <memory>
#include <string>

#include "shell/view_controller.hpp"

namespace browser {

class MenuView;
class PathViewController;
class PathViewWrapper;

// What the title controller tells its item controller.
class PathViewControllerDelegate {
public:
    virtual ~PathViewControllerDelegate() = default;
    // The menu a tap on the title opens; null for none.
    virtual MenuView* pathViewPopupMenuView(PathViewController& controller) = 0;
    // The title controller's title (the display name) changed.
    virtual void pathViewChangedTitle(PathViewController& controller) = 0;
    // Return was typed in the title field.
    virtual void pathViewReturnKeypressed(PathViewController& controller) = 0;
    // Around a change of the path the title controller holds.
    virtual void pathViewWillChangePath(PathViewController& controller, const std::string& from,
                                        const std::string& to) = 0;
    virtual void pathViewDidChangePath(PathViewController& controller, const std::string& from,
                                       const std::string& to) = 0;
};

class PathViewController : public shell::ViewController {
public:
    // The item's local path; empty before the first one is set.
    virtual const std::string& path() const = 0;
    // Stores the path and kind and shows the item's display name as the
    // title. A new path is announced to the delegate before and after.
    virtual void setPath(const std::string& path, bool isDirectory) = 0;
    // The controller's view: the title field under the popup-menu button.
    virtual std::shared_ptr<PathViewWrapper> pathViewWrapper() = 0;

    // Not owned; the item controller clears it before it goes away.
    PathViewControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(PathViewControllerDelegate* delegate) { delegate_ = delegate; }

private:
    PathViewControllerDelegate* delegate_ = nullptr;
};

}  // namespace browser
