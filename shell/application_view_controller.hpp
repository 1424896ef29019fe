#pragma once
// The root view controller of a window. As the settings hub and theme it
// registers the defaults of most settings, caches a handful of them as flags
// whose setters broadcast a change, and serves every view its fonts, line
// height and light and dark colours, cached until clearDefaultsCaches.
// Components read these from the application delegate's hub; the settings
// screens call that hub's setters, so other hubs keep the flags they loaded
// when they were made.
//
// It also owns the window's two navigation stacks and builds the root view
// over their panes, opens folders and documents by path, makes new files and
// folders, starts searches, shows errors and the settings, hides the
// keyboard, keeps the keyboard state its root view reports, answers the
// platform's questions about orientation and undo and forwards rotation to
// the shown items.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/error.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/view_controller.hpp"
#include "shell/navigation_stack.hpp"
#include "shell/root_view_owner.hpp"
#include "shell/theme.hpp"

namespace shell {

class ApplicationView;

// Posted by the setters, with the hub as object and no user info.
inline constexpr std::string_view ShowFileExtensionsChangedNotification = "ShowFileExtensionsChangedNotification";
inline constexpr std::string_view ScrollsHeadingsChangedNotification = "ScrollsHeadingsChangedNotification";
inline constexpr std::string_view ShowIconBadgeNumberChangedNotification = "ShowIconBadgeNumberChangedNotification";
inline constexpr std::string_view AllCapsHeadingsChangedNotification = "AllCapsHeadingsChangedNotification";
inline constexpr std::string_view TextExpanderEnabledChangedNotification = "TextExpanderEnabledChangedNotification";
inline constexpr std::string_view SortByChangedNotification = "SortByChangedNotification";
inline constexpr std::string_view SortFoldersChangedNotification = "SortFoldersChangedNotification";
// Posted before a rotation with the hub as object and the target orientation
// (an integer) under ToOrientation.
inline constexpr std::string_view ApplicationViewWillRotateNotification = "ApplicationViewWillRotateNotification";
inline constexpr std::string_view ToOrientation = "ToOrientation";

class ApplicationViewController : public platform::UIViewController, public Theme, public RootViewOwner {
public:
    // Runs the class set-up first when this is the first hub of the context.
    ApplicationViewController();
    ~ApplicationViewController() override;

    // The class set-up: registers the defaults, once per platform context.
    static void initialize();
    // The registration itself, in its order: the main table, the two
    // device-dependent multiples, then the colours of the colour-exclusive
    // flags that read YES at this moment.
    static void registerDefaults(platform::UserDefaults& defaults, bool isPad);

    // Cached settings. A getter answers the cached field; a setter sets the
    // field, stores the value, does its extra step and posts its
    // notification, even when the value is unchanged.
    bool showFileExtensions() const { return showFileExtensions_; }
    void setShowFileExtensions(bool show);
    bool scrollsHeadings() const { return scrollsHeadings_; }
    void setScrollsHeadings(bool scrolls);
    bool iconBadgeNumberEnabled() const { return iconBadgeNumberEnabled_; }
    // Turned off, it clears the app icon badge at once.
    void setIconBadgeNumberEnabled(bool enabled);
    bool allCapsHeadings() const { return allCapsHeadings_; }
    void setAllCapsHeadings(bool allCaps);
    bool textExpanderEnabled() const { return textExpanderEnabled_; }
    void setTextExpanderEnabled(bool enabled);
    // 0 name ascending, 1 name descending, 2 date ascending, 3 date descending.
    std::uint64_t sortBy() const { return sortBy_; }
    void setSortBy(std::uint64_t order);
    // 0 folders first, 1 folders last, 2 mixed.
    std::uint64_t sortFolders() const { return sortFolders_; }
    void setSortFolders(std::uint64_t placement);
    // After initialisation the stored setting; after any setShowStatusBar,
    // whether the status bar is hidden (the container layout reads it so).
    bool showStatusBar() const { return showStatusBar_; }
    // Stores the setting, shows or hides the status bar and lays the hub's
    // view out again, inside one animation from the current state. Posts nothing.
    void setShowStatusBar(bool show);
    // 0 default, 1 off, 2 on.
    std::int64_t autocorrectionType() const { return autocorrectionType_; }
    // Stores the choice and makes every window re-read its settings. Posts nothing.
    void setAutocorrectionType(std::int64_t type);

    // Forgets every cached font, colour, shade, the bullet and the line-height
    // multiple, and re-reads the secondary brightness. With refresh, sends
    // refreshSelfAndSubviewsFromDefaults to every window, and to the hub's own
    // view when that is in no window.
    void clearDefaultsCaches(bool refresh);

    // Puts the query into the document pane's search field and adds it to
    // the saved searches under its own name.
    void makeArrayFromSearch(const std::u16string& query);

    // The theme (theme.hpp), cached until clearDefaultsCaches.
    platform::Font font() override;
    platform::Font projectFont() override;
    platform::Font highFont() override;
    platform::Font lightFont() override;
    platform::Font italicFont() override;
    double leading() override;
    platform::Color inkColor() override;
    platform::Color darkInkColor() override;
    platform::Color paperColor() override;
    platform::Color darkPaperColor() override;
    platform::Color editorColor() override;
    platform::Color darkEditorColor() override;
    platform::Color inkColorByPercent(double fraction) override;
    platform::Color darkInkColorByPercent(double fraction) override;
    platform::Color highlightColor() const override;
    // 0 default, 1 dark; read from the store on each call.
    std::int64_t keyboardAppearance() const;

    // The task bullet the row drawing builds and keeps here.
    const std::optional<platform::Image>& bullet() const { return bullet_; }
    void setBullet(std::optional<platform::Image> bullet) { bullet_ = std::move(bullet); }

    // The extension of new documents made through the system document
    // browser, read from its setting on first use; a different one is kept and stored.
    static std::u16string defaultTextFileTypeA();
    static void setDefaultTextFileTypeA(const std::u16string& extension);

    // The root view over the stacks' panes: the primary pane, and on a tablet
    // the document pane when the view is made in full screen (a view not yet
    // in a window counts as in full screen).
    void loadView() override;
    void viewDidLoad() override;
    // The hub's view; made on first use.
    ApplicationView& applicationView();

    // The main stack (folders, and documents on a phone or in a tablet window
    // not in full screen) and the document pane of a tablet window in full
    // screen; made on first use, null without a navigation factory.
    NavigationStack* primaryBrowser();
    NavigationStack* secondaryBrowser();
    // The open document's name, else the shown folder's.
    std::u16string windowTitle() const override;

    // Opens the folder or document at the path in this window's stacks;
    // true when it was opened. A missing path opens its nearest existing
    // folder inside the local root; a path outside it opens nothing. Not
    // while a folder is being opened. With editingPath the item's title
    // starts editing; with allowAutosync the item's folder is synced.
    bool openItem(const std::string& path, bool animated);
    bool openItem(const std::string& path, bool editingPath, bool allowAutosync, bool animated);
    // Make an "Untitled" file or folder in the open folder and open it with
    // its title editing; a failure is shown.
    void newFile();
    void newFolder();
    // Runs the search in the current item of the main stack, or of the document pane.
    void search(const std::u16string& text);
    void searchPad(const std::u16string& text);
    // An alert with the error's description and "OK"; none shows nothing.
    void presentError(const std::optional<platform::Error>& error);
    // Hides the keyboard and presents the settings sheet.
    void showSettings();
    // The name the item shows: its last component, without the extension for
    // a file while extensions are hidden, marked when it is the read-only inbox.
    std::u16string displayNameForPath(const std::string& path, bool isDirectory) const;
    // The shown items re-read themselves from disk (a document saves), and
    // the defaults are written through.
    void saveState();
    // The shown items' content views lay their rows out anew.
    void reloadData();
    // The hub takes the first responder, which ends editing in its window.
    void hideKeyboard() override;
    // Also has the keyboard let go of the input it serves, in whichever
    // window that is (the hub ends editing in its own window only).
    void hideKeyboardDarnIt();
    bool canBecomeFirstResponder() const override { return true; }
    // The open document's, looked for in the main stack and then the document pane.
    platform::UndoManager* undoManager() const override;

    // Rotation is never locked on a tablet window in full screen; elsewhere
    // the stored setting decides. The orientation is the stored one, 0 when none.
    bool lockOrientation() const;
    std::int64_t lockedOrientation() const;
    // Both ask the application delegate's hub.
    platform::OrientationMask supportedInterfaceOrientations() const override;
    bool shouldAutorotate(platform::Orientation orientation) const override;
    // Announces the rotation and passes it on to the shown items.
    void willRotate(platform::Orientation to, double duration) override;
    void didRotate(platform::Orientation from) override;

    // The device's biometrics can be evaluated now and are of that kind.
    bool isFaceIDSupported() const;
    bool isTouchIDSupported() const;

    // The window's keyboard state, as the root view reports it.
    double keyboardHeight() const override { return keyboardHeight_; }
    void setKeyboardHeight(double height) override { keyboardHeight_ = height; }
    bool isHardwareKeyboard() const override { return isHardwareKeyboard_; }
    void setIsHardwareKeyboard(bool hardware) override { isHardwareKeyboard_ = hardware; }
    bool isClosingKeyboard() const override { return isClosingKeyboard_; }
    void setIsClosingKeyboard(bool closing) override { isClosingKeyboard_ = closing; }
    bool animatingKeyboardOrDocumentFocusMode() const override { return animatingKeyboardOrDocumentFocusMode_; }
    void setAnimatingKeyboardOrDocumentFocusMode(bool animating) override {
        animatingKeyboardOrDocumentFocusMode_ = animating;
    }

private:
    enum class Derived { Project, High, Light, Italic };
    platform::Font derivedFont(Derived kind);
    platform::Color shade(double fraction, const platform::Color& paper, const platform::Color& ink,
                          std::map<float, platform::Color>& cache) const;
    platform::Color themeColor(std::optional<platform::Color>& cached, std::string_view key,
                               const platform::Color& builtIn);
    void post(std::string_view name);
    void loadSecondaryBrightness();

    // Navigation.
    void makeBrowsers();
    bool isInFullScreen() const;
    bool isNewCloudWindow() const;
    bool openFolder(const std::string& path, bool editingPath, bool allowAutosync, bool animated);
    bool openFile(const std::string& path, bool editingPath, bool allowAutosync, bool animated, bool fullScreen);
    // Replaces the document pane's item without animation.
    bool replaceDocumentInPane(const std::string& path, bool editingPath);
    // The stack's top screen is the document at the (standardized) path.
    static bool showsDocument(NavigationStack* stack, const std::string& path);
    void queueFolderSync(const std::string& folder, bool animated);
    void newItem(bool folder);
    void searchIn(NavigationStack* stack, const std::u16string& text);
    ItemController* currentItem(NavigationStack* stack) const;

    std::shared_ptr<NavigationStack> primaryBrowser_, secondaryBrowser_;
    bool browsersMade_ = false;
    bool disableOpenItems_ = false;
    bool isHardwareKeyboard_ = false, isClosingKeyboard_ = false, animatingKeyboardOrDocumentFocusMode_ = false;
    double keyboardHeight_ = 0;

    bool showFileExtensions_ = false, scrollsHeadings_ = false, iconBadgeNumberEnabled_ = false,
         allCapsHeadings_ = false, textExpanderEnabled_ = false, showStatusBar_ = false;
    std::uint64_t sortBy_ = 0, sortFolders_ = 0;
    std::int64_t autocorrectionType_ = 0;
    double secondaryBrightness_ = 1;

    std::optional<platform::Font> font_, projectFont_, highFont_, lightFont_, italicFont_;
    std::optional<platform::Color> inkColor_, darkInkColor_, paperColor_, darkPaperColor_, editorColor_,
        darkEditorColor_;
    double lineHeightMultiple_ = 0;   // 0: not loaded
    std::map<float, platform::Color> lightShades_, darkShades_;
    std::optional<platform::Image> bullet_;
};

}  // namespace shell
