#pragma once
// The root view controller of a window, in its role as the settings hub and
// theme: it registers the defaults of most settings, caches a handful of
// them as flags whose setters broadcast a change, and serves every view its
// fonts, line height and light and dark colours, cached until
// clearDefaultsCaches. Components read these from the application
// delegate's hub; the settings screens call that hub's setters, so other
// hubs keep the flags they loaded when they were made.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/view_controller.hpp"
#include "shell/theme.hpp"

namespace shell {

// Posted by the setters, with the hub as object and no user info.
inline constexpr std::string_view ShowFileExtensionsChangedNotification = "ShowFileExtensionsChangedNotification";
inline constexpr std::string_view ScrollsHeadingsChangedNotification = "ScrollsHeadingsChangedNotification";
inline constexpr std::string_view ShowIconBadgeNumberChangedNotification = "ShowIconBadgeNumberChangedNotification";
inline constexpr std::string_view AllCapsHeadingsChangedNotification = "AllCapsHeadingsChangedNotification";
inline constexpr std::string_view TextExpanderEnabledChangedNotification = "TextExpanderEnabledChangedNotification";
inline constexpr std::string_view SortByChangedNotification = "SortByChangedNotification";
inline constexpr std::string_view SortFoldersChangedNotification = "SortFoldersChangedNotification";

class ApplicationViewController : public platform::UIViewController, public Theme {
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

    // Adds the query to the saved searches under its own name.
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

private:
    enum class Derived { Project, High, Light, Italic };
    platform::Font derivedFont(Derived kind);
    platform::Color shade(double fraction, const platform::Color& paper, const platform::Color& ink,
                          std::map<float, platform::Color>& cache) const;
    platform::Color themeColor(std::optional<platform::Color>& cached, std::string_view key,
                               const platform::Color& builtIn);
    void post(std::string_view name);
    void loadSecondaryBrightness();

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
