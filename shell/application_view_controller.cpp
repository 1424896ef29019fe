/*
 * Registers the default settings, keeps some of them as fields, and answers requests for fonts,
 * line height and colours from caches filled on demand. Construction registers first and then
 * reads, because the fields take whatever the store answers at that moment. A theme request looks
 * in its cache, falls back to the stored setting, and then to a system font or built-in colour.
 * The derived fonts build on font(), and the shades on the paper and ink colours, so
 * clearDefaultsCaches drops them all together before it has the views ask again.
 */
#include "shell/application_view_controller.hpp"

#include <algorithm>
#include <cmath>

#include "platform/foundation/cloud_key_value_store.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/text.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/text_field.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/window.hpp"
#include "shell/color_defaults.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/refreshes_from_defaults.hpp"
#include "shell/saved_searches.hpp"

namespace shell {

using platform::Color;
using platform::Font;
using platform::UserDefaults;

namespace {

// Marks a platform context whose defaults the hub class has registered.
struct HubClassSetUp {};

// These constants serve twice, as the registered defaults and as the fallback of the colour
// getters when no stored colour can be read, so both routes give the same colour.
const Color kInk = Color::rgba(0.1, 0.1, 0.1, 1);
const Color kDarkInk = Color::rgba(1, 1, 1, 1);
const Color kPaper = Color::rgba(252 / 255.0, 251 / 255.0, 250 / 255.0, 1);
const Color kDarkPaper = Color::rgba(29 / 255.0, 31 / 255.0, 33 / 255.0, 1);
const Color kEditor = Color::rgba(0.862745, 0.0784313, 0.2352941, 1);
// Notes and projects in their own colour start as this grey.
const Color kExclusiveGrey = Color::rgba(0.1, 0.1, 0.1, 1);

// Without a UI context the answer is false, so set-up and line height then follow the values for a
// phone.
bool deviceIsPad() {
    platform::UiContext* ui = platform::UiContext::current();
    return ui && ui->device().idiom == platform::Idiom::Pad;
}

// Settings the platform read as single-precision floats.
double floatSetting(std::string_view key) {
    // The trip through float drops digits: a stored 1.1 comes back as about 1.1000000238. Compare
    // results with a tolerance, not with the double literal.
    return static_cast<double>(static_cast<float>(UserDefaults::standard().real(key)));
}

platform::Value colorValue(const Color& color) { return platform::Value(archivedColor(color)); }

// The key constants are string views, which do not convert to std::string implicitly, so the table
// entries need this explicit copy.
std::string key(std::string_view k) { return std::string(k); }

}  // namespace

// The fields are assigned directly, not through the setters, so making a hub neither writes the
// settings back nor posts a change.
ApplicationViewController::ApplicationViewController() {
    initialize();
    UserDefaults& defaults = UserDefaults::standard();
    showFileExtensions_ = defaults.boolean(ShowFileExtensionsDefaultsKey);
    scrollsHeadings_ = defaults.boolean(ScrollsHeadingsDefaultsKey);
    iconBadgeNumberEnabled_ = defaults.boolean(ShowIconBadgeNumberDefaultsKey);
    allCapsHeadings_ = defaults.boolean(AllCapsHeadingsDefaultsKey);
    textExpanderEnabled_ = defaults.boolean(TextExpanderEnabledDefaultsKey);
    sortBy_ = static_cast<std::uint64_t>(defaults.integer(SortByDefaultsKey));
    sortFolders_ = static_cast<std::uint64_t>(defaults.integer(SortFoldersDefaultsKey));
    showStatusBar_ = defaults.boolean(ShowStatusBarDefaultsKey);
    autocorrectionType_ = defaults.integer(AutocorrectionTypeDefaultsKey);
    loadSecondaryBrightness();
    // The badge belongs to the application and may still show a number, so a hub made while the
    // setting is off clears it.
    if (!iconBadgeNumberEnabled_) platform::Application::shared().iconBadgeNumber = 0;
}

ApplicationViewController::~ApplicationViewController() = default;

// The marker lives in the platform context, not in a static variable, so a fresh context gets its
// own registration. It is set before registering, so a nested call returns at once.
void ApplicationViewController::initialize() {
    platform::PlatformContext& context = platform::context();
    if (context.extension<HubClassSetUp>()) return;
    context.setExtension(std::make_unique<HubClassSetUp>());
    registerDefaults(context.defaults(), deviceIsPad());
}

void ApplicationViewController::registerDefaults(UserDefaults& defaults, bool isPad) {
    defaults.registerDefaults(platform::Dict{
        {key(AllCapsHeadingsDefaultsKey), true},
        {key(DarkNightKeyboard), false},
        {key(NightModeStatusBar), false},
        {key(ItalicFontForNotes), false},
        {key(FullFocusHideTitlebarMode), false},
        {key(DraggableScrollerDefaultsKey), true},
        {key(AutocorrectionTypeDefaultsKey), 0},
        {key(DocumentBrowserStyleDefaultsKey), 0},
        {key(SecondaryBrightnessDefaultsKey), 1.0},
        {key(FontSizeDefaultsKey), 16},
        {key(InkColorDefaultsKey), colorValue(kInk)},
        {key(DarkInkColorDefaultsKey), colorValue(kDarkInk)},
        {key(PaperColorDefaultsKey), colorValue(kPaper)},
        {key(DarkPaperColorDefaultsKey), colorValue(kDarkPaper)},
        {key(EditorColorDefaultsKey), colorValue(kEditor)},
        {key(DarkEditorColorDefaultsKey), colorValue(kEditor)},
        {key(ShowStatusBarDefaultsKey), true},
        {key(SaveQueryUsingSearchButton), true},
        {key(TintColorDefaultsKey), false},
        {key(TintDocumentBrowserDefaultsKey), false},
        {key(ShowFileExtensionsDefaultsKey), false},
        {key(TintDoneItems), true},
        {key(SystemDarkModeOption), true},
        {key(TagsDetectorKey), true},
        {key(LinksDetectorKey), true},
        {key(ColorForNotesExclusive), false},
        {key(DarkColorForNotesExclusive), false},
        {key(ColorForProjectsExclusive), false},
        {key(DarkColorForProjectsExclusive), false},
        {key(SortByDefaultsKey), 0},
        {key(FontNameDefaultsKey), u"SFUIText-Medium"},
        {key(TextFileDefaultExtensionDefaultsAKey), u"nodewick"},
        {key(ExtendedKeyboardDefaultsKey), isPad},
        {key(ExtendedKeyboardKeysDefaultsKey), u":-@()&\""},
        {key(ScrollsHeadingsDefaultsKey), false},
        {key(ShowIconBadgeNumberDefaultsKey), false},
    });
    // The two multiples depend on the device. The line height one feeds leading(): with a line
    // height of 20, 1.3 gives 26 points and 1.1 gives 22.
    defaults.registerDefaults(platform::Dict{{key(LineHeightMultipleDefaultsKey), isPad ? 1.3 : 1.1}});
    defaults.registerDefaults(platform::Dict{{key(SpaceMarginMultipleDefaultsKey), isPad ? 50.0 : 10.0}});

    // A flag switched on during a run gets its colour default only at the next
    // launch (or when a colour settings screen registers its own).
    const std::pair<std::string_view, std::string_view> exclusive[] = {
        {ColorForNotesExclusive, NoteColorDefaultsKey},
        {DarkColorForNotesExclusive, DarkNoteColorDefaultsKey},
        {ColorForProjectsExclusive, ProjectColorDefaultsKey},
        {DarkColorForProjectsExclusive, DarkProjectColorDefaultsKey},
    };
    // The table above gives all four flags a false default, so a grey is registered only for a
    // flag that a setting has turned on. The loop must stay after that table.
    for (const auto& [flag, colorKey] : exclusive)
        if (defaults.boolean(flag)) defaults.registerDefaults(platform::Dict{{key(colorKey), colorValue(kExclusiveGrey)}});
}

// Cached settings.

void ApplicationViewController::post(std::string_view name) {
    platform::NotificationCenter::defaultCenter().post(name, this);
}

// The field and the store are both updated before the post, so an observer that reads either one
// sees the new value. The other posting setters keep this order.
void ApplicationViewController::setShowFileExtensions(bool show) {
    showFileExtensions_ = show;
    UserDefaults::standard().set(ShowFileExtensionsDefaultsKey, show);
    post(ShowFileExtensionsChangedNotification);
}

void ApplicationViewController::setScrollsHeadings(bool scrolls) {
    scrollsHeadings_ = scrolls;
    UserDefaults::standard().set(ScrollsHeadingsDefaultsKey, scrolls);
    post(ScrollsHeadingsChangedNotification);
}

void ApplicationViewController::setIconBadgeNumberEnabled(bool enabled) {
    iconBadgeNumberEnabled_ = enabled;
    UserDefaults::standard().set(ShowIconBadgeNumberDefaultsKey, enabled);
    // Only switching off touches the badge here; switching on leaves the number to whoever reacts
    // to the notification.
    if (!enabled) platform::Application::shared().iconBadgeNumber = 0;
    post(ShowIconBadgeNumberChangedNotification);
}

void ApplicationViewController::setAllCapsHeadings(bool allCaps) {
    allCapsHeadings_ = allCaps;
    UserDefaults::standard().set(AllCapsHeadingsDefaultsKey, allCaps);
    post(AllCapsHeadingsChangedNotification);
}

void ApplicationViewController::setTextExpanderEnabled(bool enabled) {
    textExpanderEnabled_ = enabled;
    UserDefaults::standard().set(TextExpanderEnabledDefaultsKey, enabled);
    post(TextExpanderEnabledChangedNotification);
}

// The order is unsigned here but stored as a signed integer, and the constructor casts it back. No
// range check is made, so a stored -1 would load as the largest 64-bit value.
void ApplicationViewController::setSortBy(std::uint64_t order) {
    sortBy_ = order;
    UserDefaults::standard().set(SortByDefaultsKey, static_cast<long long>(order));
    post(SortByChangedNotification);
}

void ApplicationViewController::setSortFolders(std::uint64_t placement) {
    sortFolders_ = placement;
    UserDefaults::standard().set(SortFoldersDefaultsKey, static_cast<long long>(placement));
    post(SortFoldersChangedNotification);
}

void ApplicationViewController::setShowStatusBar(bool show) {
    showStatusBar_ = !show;
    platform::animation::begin("");
    // A second change during a running animation continues from what is on screen instead of
    // jumping to the end of the first.
    platform::animation::setBeginsFromCurrentState(true);
    UserDefaults::standard().set(ShowStatusBarDefaultsKey, show);
    platform::Application::shared().statusBarHidden = !show;
    auto hubView = view();
    hubView->setNeedsLayout();
    // Layout is forced before the commit so that the frame changes fall inside the animation
    // block. Left to the next layout pass, they would happen outside it.
    hubView->layoutIfNeeded();
    platform::animation::commit();
}

void ApplicationViewController::setAutocorrectionType(std::int64_t type) {
    autocorrectionType_ = type;
    UserDefaults::standard().set(AutocorrectionTypeDefaultsKey, static_cast<long long>(type));
    // The type is already in the field and the store, so views that re-read their settings during
    // this refresh pick up the new one.
    clearDefaultsCaches(true);
}

void ApplicationViewController::loadSecondaryBrightness() {
    secondaryBrightness_ = floatSetting(SecondaryBrightnessDefaultsKey);
}

// Every cache goes before any view is refreshed, because views refill the caches as they ask for
// fonts and colours. The cached flags, such as the sort order, are not re-read here.
void ApplicationViewController::clearDefaultsCaches(bool refresh) {
    lightShades_.clear();
    darkShades_.clear();
    font_.reset();
    projectFont_.reset();
    lightFont_.reset();
    highFont_.reset();
    italicFont_.reset();
    inkColor_.reset();
    darkInkColor_.reset();
    paperColor_.reset();
    darkPaperColor_.reset();
    editorColor_.reset();
    darkEditorColor_.reset();
    bullet_.reset();
    lineHeightMultiple_ = 0;
    // The brightness is loaded eagerly because shade() uses the field as it stands and has no
    // check for a missing value.
    loadSecondaryBrightness();
    // Without refresh, views keep the fonts and colours they already took until something else
    // makes them ask again.
    if (!refresh) return;
    for (platform::Window* window : platform::Application::shared().windows())
        refreshSelfAndSubviewsFromDefaults(*window);
    // A hub that is not shown is refreshed too, so it is right when it appears.
    if (auto hubView = viewIfLoaded(); hubView && !hubView->window()) refreshSelfAndSubviewsFromDefaults(*hubView);
}

// Builds no array, despite the name. A missing item, search controller or field only skips filling
// in the text; the query is saved in either case.
void ApplicationViewController::makeArrayFromSearch(const std::u16string& query) {
    platform::CloudMirroredDefaults store(UserDefaults::standard(), platform::CloudKeyValueStore::defaultStore());
    if (ItemController* item = currentItem(secondaryBrowser()))
        if (SearchFieldController* search = item->searchFieldController())
            if (std::shared_ptr<platform::TextField> field = search->searchView()) field->setText(query);
    addSavedSearch(store, query);
}

// Fonts.

Font ApplicationViewController::font() {
    // An unknown font name gives the system font at the stored size, so font() has a result even
    // when the chosen font is not installed.
    if (!font_) {
        UserDefaults& defaults = UserDefaults::standard();
        std::string name = platform::utf8(defaults.string(FontNameDefaultsKey).value_or(u""));
        double size = floatSetting(FontSizeDefaultsKey);
        auto named = Font::named(name, size);
        font_ = named ? *named : Font::system(size);
    }
    return *font_;
}

// Tries suffixes on the full font name, then on the part before its first hyphen, then the stored
// name alone, and takes the first font that exists. For "Helvetica-Light" as a project font,
// "Helvetica-Light-Bold" comes first, and later "Helvetica-Heavy" and "Helvetica-Bold".
Font ApplicationViewController::derivedFont(Derived kind) {
    struct Recipe {
        double extraPoints;
        std::vector<std::string_view> onName, onFamily;
    };
    // The rows are indexed by the value of Derived, so they must stay in the order Project, High,
    // Light, Italic. Within a row the order of suffixes is the order of preference.
    static const Recipe recipes[] = {
        {2,
         {"-Bold", "-BoldMT", "Bold", "BoldMT"},
         {"-Heavy", "Heavy", "-Bold", "-BoldMT", "Bold", "BoldMT", "-W6", "-Semibold", "-Wide"}},
        {0,
         {"-Semibold", "-Bold", "-BoldMT", "Semibold", "Bold", "BoldMT"},
         {"-Bold", "Bold", "-Semibold", "-BoldMT", "Semibold", "BoldMT"}},
        {0, {"-Light", "-Thin", "Light", "Thin"}, {"-Light", "-Thin", "Light", "Thin"}},
        {0, {"-Italic", "Italic"}, {"-Italic", "Italic"}},
    };
    const Recipe& recipe = recipes[static_cast<int>(kind)];
    Font base = font();
    // The size is cut to whole points after the addition: a base of 16.5 gives a project font of
    // 18 and a light font of 16, slightly smaller than the base.
    double size = std::trunc(base.pointSize() + recipe.extraPoints);
    std::string name = base.name();
    for (std::string_view suffix : recipe.onName)
        if (auto candidate = Font::named(name + std::string(suffix), size)) return *candidate;
    // A name without a hyphen has no separate family part, and its suffixes were already tried
    // above.
    if (auto hyphen = name.find('-'); hyphen != std::string::npos) {
        std::string family = name.substr(0, hyphen);
        for (std::string_view suffix : recipe.onFamily)
            if (auto candidate = Font::named(family + std::string(suffix), size)) return *candidate;
    }
    // The stored name can differ from the base font's name when font() fell back to the system
    // font.
    std::string stored = platform::utf8(UserDefaults::standard().string(FontNameDefaultsKey).value_or(u""));
    if (auto storedFont = Font::named(stored, size)) return *storedFont;
    // Callers use the derived fonts directly: rather than none, the base font at the derived size.
    return base.withSize(size);
}

Font ApplicationViewController::projectFont() {
    if (!projectFont_) projectFont_ = derivedFont(Derived::Project);
    return *projectFont_;
}

Font ApplicationViewController::highFont() {
    if (!highFont_) highFont_ = derivedFont(Derived::High);
    return *highFont_;
}

Font ApplicationViewController::lightFont() {
    if (!lightFont_) lightFont_ = derivedFont(Derived::Light);
    return *lightFont_;
}

Font ApplicationViewController::italicFont() {
    if (!italicFont_) italicFont_ = derivedFont(Derived::Italic);
    return *italicFont_;
}

// A multiple above 1 is dropped in landscape, except on a tablet in full screen, to fit more lines
// into the low height. With 1.1 and a line height of 20, a phone gets 22 points in portrait and 20
// in landscape. A multiple of 1 or less applies in both.
double ApplicationViewController::leading() {
    // Zero means not loaded, so a stored 0 would be read again on each call and give a leading of
    // 0.
    if (lineHeightMultiple_ == 0) lineHeightMultiple_ = floatSetting(LineHeightMultipleDefaultsKey);
    double multiple = lineHeightMultiple_;
    double lineHeight = font().lineHeight();
    if (multiple <= 1) return multiple * lineHeight;
    // Asking for the view only if loaded keeps a mere measurement from building it. A hub without
    // a view or window counts as full screen.
    auto hubView = viewIfLoaded();
    bool fullScreen = !hubView || !hubView->window() || hubView->window()->isFullScreen();
    if (deviceIsPad() && fullScreen) return multiple * lineHeight;
    if (platform::isLandscape(platform::Application::shared().statusBarOrientation())) return lineHeight;
    return multiple * lineHeight;
}

// Colours.

Color ApplicationViewController::themeColor(std::optional<Color>& cached, std::string_view colorKey,
                                            const Color& builtIn) {
    // The built-in colour is cached too, so a missing or unreadable setting is looked up once and
    // not on each call.
    if (!cached) cached = colorForDefaultsKey(colorKey).value_or(builtIn);
    return *cached;
}

Color ApplicationViewController::inkColor() { return themeColor(inkColor_, InkColorDefaultsKey, kInk); }
Color ApplicationViewController::darkInkColor() { return themeColor(darkInkColor_, DarkInkColorDefaultsKey, kDarkInk); }
Color ApplicationViewController::paperColor() { return themeColor(paperColor_, PaperColorDefaultsKey, kPaper); }
Color ApplicationViewController::darkPaperColor() {
    return themeColor(darkPaperColor_, DarkPaperColorDefaultsKey, kDarkPaper);
}
Color ApplicationViewController::editorColor() { return themeColor(editorColor_, EditorColorDefaultsKey, kEditor); }
Color ApplicationViewController::darkEditorColor() {
    return themeColor(darkEditorColor_, DarkEditorColorDefaultsKey, kEditor);
}

// Mixes paper towards ink: 0 gives the paper, 1 the ink. With a brightness of 1, a fraction of
// 0.5, paper red 0.988 and ink red 0.1, the red is 0.988 + 0.5 * (0.1 - 0.988) = 0.544. The result
// is opaque whatever the alpha of the two colours.
Color ApplicationViewController::shade(double fraction, const Color& paper, const Color& ink,
                                       std::map<float, Color>& cache) const {
    // Clamping keeps the mix between the two colours: a brightness of 1.5 and a fraction of 0.8
    // make 1.2, which becomes 1, the plain ink.
    double amount = std::clamp(secondaryBrightness_ * fraction, 0.0, 1.0);
    // The key holds the amount alone, not the colours, so each cache must serve one paper and ink
    // pair and be emptied when either changes. As a float it also lets amounts that differ by
    // rounding, such as 0.1 + 0.2 and 0.3, share an entry.
    float cacheKey = static_cast<float>(amount);
    if (auto hit = cache.find(cacheKey); hit != cache.end()) return hit->second;
    platform::Rgba p = paper.rgba().value_or(platform::Rgba{}), i = ink.rgba().value_or(platform::Rgba{});
    Color result = Color::rgba(p.red + amount * (i.red - p.red), p.green + amount * (i.green - p.green),
                               p.blue + amount * (i.blue - p.blue), 1);
    cache.emplace(cacheKey, result);
    return result;
}

// Light and dark shades use separate maps, since the same amount gives a different colour for each
// pair.
Color ApplicationViewController::inkColorByPercent(double fraction) {
    return shade(fraction, paperColor(), inkColor(), lightShades_);
}

Color ApplicationViewController::darkInkColorByPercent(double fraction) {
    return shade(fraction, darkPaperColor(), darkInkColor(), darkShades_);
}

// Fixed rather than read from a setting, so clearing the caches does not affect it.
Color ApplicationViewController::highlightColor() const { return Color::systemRed(); }

std::int64_t ApplicationViewController::keyboardAppearance() const {
    return UserDefaults::standard().boolean(DarkNightKeyboard) ? 1 : 0;
}

}  // namespace shell
