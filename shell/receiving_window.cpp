/*
 * Puts a window's document browser in place as its root, and finds the controller from which
 * something further can be presented.
 */
#include "shell/receiving_window.hpp"

#include "shell/application_view_controller.hpp"
#include "shell/snapshot_fade.hpp"

namespace shell {

std::shared_ptr<platform::UIViewController> bringInDocumentBrowser(ReceivingWindow& target) {
    std::shared_ptr<platform::UIViewController> browser = target.documentBrowser();
    platform::Window* window = target.window();
    // Without a window the browser is still returned, so a result that is not null does not prove
    // it is on screen.
    if (!browser || !window) return browser;
    std::shared_ptr<platform::UIViewController> root = window->rootViewController();
    // The test for a root keeps a missing root from matching a missing hub.
    if (root && root == target.hub()) {
        bringInWithSnapshotFade(*window, browser, 0, 0);
        return browser;
    }
    if (target.showsEditorOverBrowser()) target.closePresentedEditor();
    if (window->rootViewController() != browser) window->setRootViewController(browser);
    return browser;
}

platform::UIViewController* topPresenter(platform::Window& window) {
    platform::UIViewController* presenter = window.rootViewController().get();
    // Stops below a controller that is being dismissed, as it is about to go.
    while (presenter && presenter->presentedViewController() && !presenter->presentedViewController()->isBeingDismissed())
        presenter = presenter->presentedViewController();
    return presenter;
}

}  // namespace shell
