#include "shell/open_url_handler.hpp"

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/text.hpp"
#include "platform/services/snippets/snippet_app.hpp"
#include "shell/application_view_controller.hpp"
#include "shell/document_browser_provider.hpp"
#include "shell/dropbox_sign_in_return.hpp"
#include "shell/file_import.hpp"
#include "shell/url_actions.hpp"
#include "support/window_modes.hpp"

namespace shell {
namespace {

bool isSnippetCallback(const platform::Url& url) {
    return platform::lower(platform::u16(url.scheme)) == platform::u16(SnippetCallbackScheme);
}

// The screen of the document at `path` in the window's hub, when the hub is what the window shows.
ItemController* shownDocument(ReceivingWindow& target, const std::string& path) {
    std::shared_ptr<ApplicationViewController> hub = target.hub();
    platform::Window* window = target.window();
    if (!hub || !window || window->rootViewController() != hub) return nullptr;
    const platform::FileManager& files = platform::FileManager::shared();
    const std::optional<std::string> wanted = files.realpath(path);
    for (NavigationStack* stack : {hub->secondaryBrowser(), hub->primaryBrowser()}) {
        ItemController* item = stack ? stack->currentItemViewController() : nullptr;
        if (item && item->isFileViewController() && files.realpath(item->path()) == wanted) return item;
    }
    return nullptr;
}

void importInto(ReceivingWindow& target, const std::string& path, const OpenURLServices& services) {
    std::shared_ptr<platform::UIViewController> browser = bringInDocumentBrowser(target);
    DocumentBrowserProvider* provider = services.documentBrowser;
    std::weak_ptr<platform::UIViewController> weakBrowser = browser;
    FileImportSite site;
    site.presentDocument = [provider, weakBrowser](const std::string& imported) {
        if (auto shown = weakBrowser.lock(); shown && provider) provider->presentDocumentAtURL(*shown, imported);
    };
    site.presentAlert = [&target, alive = target.lifetime()](std::shared_ptr<platform::UIViewController> alert) {
        platform::Window* window = alive.expired() ? nullptr : target.window();
        if (platform::UIViewController* presenter = window ? topPresenter(*window) : nullptr)
            presenter->present(std::move(alert), false);
    };
    importFile(path, std::move(site));
}

bool performOwnAction(const platform::Url& url, ReceivingWindow& target, const OpenURLServices& services) {
    std::shared_ptr<ApplicationViewController> hub = target.hub();
    platform::Window* window = target.window();
    if (!hub || !window) return false;
    // The editor saves its document, in the mode it was opened in, before the window turns to the folder browser.
    if (target.showsEditorOverBrowser()) target.closePresentedEditor();
    if (target.mode() != WindowModeLocalDoc) target.setMode(WindowModeLocalDoc);
    if (window->rootViewController() != hub) window->setRootViewController(hub);
    return performUrlAction(parseUrlAction(url), *hub, {services.localRoot, services.defaultExtension});
}

}  // namespace

bool handleOpenURL(const platform::Url& url, ReceivingWindow& target, const OpenURLServices& services) {
    if (isSnippetCallback(url)) {
        platform::SnippetApp::current().receiveCallback(url);
        return true;
    }
    if (url.isFile()) {
        // Asked again for the document it shows, the window keeps that screen with its unsaved
        // typing and scroll position; only a change made on disk meanwhile is read.
        if (ItemController* shown = isOwnDocument(url.path()) ? shownDocument(target, url.path()) : nullptr) {
            if (shown->changedOnDisk()) shown->syncViewWithDisk(false);
            return true;
        }
        importInto(target, url.path(), services);
        return true;
    }
    if (handleDropboxSignInReturn(url, services.sync)) return true;
    return performOwnAction(url, target, services);
}

}  // namespace shell
