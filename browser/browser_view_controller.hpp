#pragma once
// The navigation stack of one pane: the folder screens down to the shown
// folder and at most one document screen on top, the top one shown in the
// stack's BrowserView. Pushes and pops between beginUpdates and endUpdates
// change the pane once, with the transition of the last of them; after each
// change the title bar gets the Back button to the parent folder in a
// "LOCALDOC" window. The stack follows the file store's moves and has its
// shown item re-read itself when a change touches it, and it switches its
// window back to the system document browser.

#include <memory>
#include <string>
#include <vector>

#include "browser/item_view_controller.hpp"
#include "platform/foundation/observer_token.hpp"
#include "platform/geometry/edge_insets.hpp"
#include "shell/navigation_stack.hpp"

namespace platform {
struct Notification;
class UIViewController;
}  // namespace platform

namespace browser {

class BrowserView;

class BrowserViewController : public shell::NavigationStack {
public:
    // The Back button's image and its insets.
    static constexpr const char* kBackImage = "back.png";
    static constexpr platform::EdgeInsets kBackInsets{0, 5, 0, 10};

    // `documentBrowser` is the pane's own system document browser; none
    // leaves goFilesBrowser without effect.
    explicit BrowserViewController(std::shared_ptr<platform::UIViewController> documentBrowser = nullptr);
    ~BrowserViewController() override;

    // The view is a BrowserView whose headings scroll as the setting says.
    void loadView() override;
    std::shared_ptr<BrowserView> browserView();
    std::shared_ptr<shell::PaneView> paneView() override;

    ItemViewController* currentItemViewController() const override;
    std::vector<shell::ItemController*> itemViewControllers() const override;

    void beginUpdates() override;
    void endUpdates(bool editingPath) override;
    // Takes item controllers of the folder browser only.
    void push(std::shared_ptr<shell::ItemController> controller, bool animated) override;
    std::shared_ptr<shell::ItemController> pop(bool animated) override;
    // The transition the next outermost end shows.
    bool updatingIsPush() const { return updatingIsPush_; }
    bool updatingIsAnimated() const { return updatingIsAnimated_; }

    void setIsPrimaryBrowser(bool primary) override;
    void hideSearchbar() override;

    // Opens the current item's parent folder, animated, in the window's hub.
    void back();
    // Makes the pane's document browser the window's root, under a fading
    // picture of the screen as it was.
    void goFilesBrowser();
    const std::shared_ptr<platform::UIViewController>& documentBrowserViewController() const {
        return documentBrowserViewController_;
    }
    void setDocumentBrowserViewController(std::shared_ptr<platform::UIViewController> browser) {
        documentBrowserViewController_ = std::move(browser);
    }

    // "PathsChangedNotification": moves re-point every item on the stack; a
    // change that touches the shown item has it re-read itself, once.
    void pathsChangedNotification(const platform::Notification& notification);
    void scrollsHeadingsChanged();
    void toggleDocumentFocusModeAnimationWillStart();
    void toggleDocumentFocusModeAnimationDidStop(const platform::Notification& notification);

private:
    void showCurrentItem(bool editingPath);
    void updateBackButton();
    void rewriteMovedPaths(const std::string& from, const std::string& to);

    std::vector<std::shared_ptr<ItemViewController>> itemViewControllers_;
    bool updatingIsPush_ = false;
    bool updatingIsAnimated_ = false;
    unsigned updating_ = 0;
    std::shared_ptr<platform::UIViewController> documentBrowserViewController_;
    platform::ObserverToken pathsObserver_, scrollsHeadingsObserver_, focusWillStartObserver_, focusDidStopObserver_;
};

}  // namespace browser
