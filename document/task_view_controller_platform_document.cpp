// The document controller's return to the system document browser, from a
// single document picked there, whose file goes back into its platform document.

#include "browser/browser_view.hpp"
#include "browser/browser_view_controller.hpp"
#include "browser/searchbar.hpp"
#include "browser/titlebar.hpp"
#include "document/task_view_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_controller.hpp"
#include "shell/application_hub.hpp"
#include "shell/application_view_controller.hpp"
#include "shell/snapshot_fade.hpp"
#include "support/shared_string_flags.hpp"

namespace document {
namespace {

constexpr double kReturnFadeDuration = 0.2, kReturnFadeDelay = 0.2;

bool usesScenes() { return platform::Application::shared().device().systemAtLeast(13); }

}  // namespace

void TaskViewController::saveToCloud() { file_.outlineChangedInPickedDocument(); }

// --- Returning to the system document browser ------------------------------------

void TaskViewController::goDBVC() {
    file_.handBack();
    shell::sharedStringFlags().DoNotReadAppleReminders = "DoNotReadAppleReminders";
    returnToDocumentBrowser();
}

void TaskViewController::goDBVCReturn(const void*) {
    file_.handBack();
    returnToDocumentBrowser();
}

void TaskViewController::dismissAVC() {
    file_.handBack();
    if (usesScenes()) dismissFromDocumentBrowser();
}

void TaskViewController::returnToDocumentBrowser() {
    if (usesScenes()) {
        dismissFromDocumentBrowser();
        return;
    }
    auto* app = dynamic_cast<shell::ApplicationController*>(platform::Application::shared().delegate());
    if (app && app->window() && app->documentBrowserViewController())
        shell::bringInWithSnapshotFade(*app->window(), app->documentBrowserViewController(), kReturnFadeDuration,
                                       kReturnFadeDelay);
    // The snapshot covers the pane as the document leaves it.
    leavePane();
}

void TaskViewController::dismissFromDocumentBrowser() {
    // The browser that presented this window's hub: the scene's first one, or the one a folder
    // screen's files-browser button brought back, which is another.
    const platform::View* shown = windowView();
    shell::ApplicationViewController* hub = shown ? shell::hubContaining(*shown) : nullptr;
    platform::NavigationController* sheet = hub ? hub->navigationController() : nullptr;
    platform::UIViewController* browser = sheet ? sheet->presentingViewController() : nullptr;
    if (!browser) {
        leavePane();
        return;
    }
    // The document shows until its sheet has gone.
    browser->dismiss(true, [this, alive = alive_.watch()] {
        if (!alive.expired()) leavePane();
    });
}

void TaskViewController::leavePane() {
    browser::BrowserViewController* stack = navigationStack();
    if (!stack || stack->currentItemViewController() != this) return;
    // The hub keeps its panes for the next document: they keep neither this
    // document's outline nor buttons that would act on it.
    if (std::shared_ptr<browser::BrowserView> pane = browserView()) {
        pane->titlebar()->setLeftButton(nullptr);
        pane->titlebar()->setRightButton(nullptr);
        pane->searchbar()->setRightButton(nullptr);
    }
    stack->pop(false);
}

}  // namespace document
