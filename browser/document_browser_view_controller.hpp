#pragma once
// The app's system document browser, its own delegate. Every window shows
// one first; what the user picks decides the window's mode and what the
// window shows next: a folder or document inside Documents opens the folder
// browser in a new hub, Documents first and then each folder down to it; any
// other document opens alone in a document screen over a platform document.
// It carries a settings button, follows the browser-style, tint, status-bar
// and file-extension settings, creates new empty documents, and on a tablet
// from system 13 opens a document in a new window.
//
// Its list follows what the file store and the sync do in the folder shown
// (items made, removed, renamed), and the folder itself when it moves or goes.
//
// A path that is gone (a restored window, the return from split view, a
// tapped alarm) opens the nearest folder still there inside Documents, and
// nothing elsewhere: it never opens as a single document. The mark of a
// created document ("DoNotLaunchEditor") is cleared by whatever comes of the
// creation: the presentation of the new file, a failed import, a failed
// creation.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/observer_token.hpp"
#include "platform/foundation/url.hpp"
#include "platform/graphics/color.hpp"
#include "platform/ui/ui_document_browser_view_controller.hpp"
#include "platform/ui/user_activity.hpp"

namespace platform {
struct Notification;
}

namespace shell {
class ApplicationViewController;
}

namespace browser {

// The tint without TintDocumentBrowserDefaultsKey.
platform::Color documentBrowserRed();

class DocumentBrowserViewController : public platform::UIDocumentBrowserViewController,
                                      private platform::DocumentBrowserDelegate {
public:
    static constexpr const char* kSettingsImage = "showSettings.png";
    // The "Open in a New Window" action: the bundle identifier and this suffix.
    static constexpr std::string_view kNewWindowSuffix = ".newWindow";
    // The cross-dissolve of a presentation.
    static constexpr double kFadeDuration = 0.4, kFadeDelay = 0.2;

    DocumentBrowserViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The tint again (the colour settings call it after their switch changed).
    void updateTintColor();
    // Shows the style the settings choose, at once ("Browser Style").
    void updateBrowserStyle();
    // The settings button: ends editing and presents the settings sheet.
    void showSettingsFromBrowser();
    // After set-up the stored setting; after setShowStatusBarD, whether the bar is hidden.
    bool showStatusBarD() const { return showStatusBarD_; }
    // Stores the setting and shows or hides the status bar, in one animation.
    void setShowStatusBarD(bool show);

    // The "openFile" activity of a new window for the document.
    platform::UserActivity openDetailUserActivity(const platform::Url& url) const;

    // Presents the folder or document at the URL in this browser's window,
    // which it is or is about to be the root of.
    void presentDocumentAtURL(const platform::Url& url);
    // The same for an alarm's document, with the search put into the opened
    // item's search field (and into each folder's on the way); the path is
    // taken as written, and a created document's mark is left alone.
    void openDocumentAtURL(const std::string& path, const std::u16string& searchString);

private:
    void didRequestCreation(platform::UIDocumentBrowserViewController&, ImportHandler importHandler) override;
    void didPick(platform::UIDocumentBrowserViewController&, std::vector<platform::Url> urls) override;
    void didImport(platform::UIDocumentBrowserViewController&, platform::Url from, platform::Url to) override;
    void failedToImport(platform::UIDocumentBrowserViewController&, platform::Url url, platform::Error error) override;

    void applyStyle();
    void openInNewWindow(const std::vector<platform::Url>& urls);
    // Makes the browser the root again, closing a single document shown over it.
    void becomeRoot();
    void presentItem(const std::string& path, bool resolveLinks, const std::optional<std::u16string>& search);
    void pathsChanged(const platform::Notification& notification);

    bool showStatusBarD_ = false;
    platform::ObserverToken pathsObserver_;
};

}  // namespace browser
