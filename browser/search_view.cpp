#include "browser/search_view.hpp"

#include <algorithm>

#include "browser/button.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/key_command.hpp"
#include "platform/ui/label.hpp"
#include "shell/application_hub.hpp"
#include "shell/color_helpers.hpp"
#include "shell/defaults_keys.hpp"

namespace browser {
namespace {

// The editor colour a little darker, as the search field's caret; none when
// its components cannot be read.
std::optional<platform::Color> darkened(const platform::Color& color) {
    double r = 0, g = 0, b = 0, a = 1;
    if (!shell::red(color, &r, &g, &b, &a)) return std::nullopt;
    auto less = [](double c) { return std::max(0.0, c - 0.17); };
    return platform::Color::rgba(less(r), less(g), less(b), a);
}

}  // namespace

SearchView::SearchView() {
    returnKeyType = platform::ReturnKey::Search;
    border = platform::BorderStyle::None;
    autocapitalization = platform::Autocapitalization::None;
    autocorrectionType = 1;   // no autocorrection
    refreshFromDefaults();
}

void SearchView::refreshKeyboardAppearance() {
    keyboardAppearance = platform::UserDefaults::standard().boolean(shell::DarkNightKeyboard)
                             ? platform::KeyboardAppearance::Dark
                             : platform::KeyboardAppearance::Default;
}

void SearchView::refreshFromDefaults() {
    shell::ApplicationViewController& hub = shell::applicationHub();
    setFont(hub.font());
    refreshKeyboardAppearance();
    setTextColor(shell::dm_colorWithColorLight(hub.inkColor(), hub.darkInkColor()));
    setPlaceholder(platform::localized(u"Search"));
    const platform::Color halfInk = shell::dm_colorWithColorLight(hub.inkColorByPercent(0.5), hub.darkInkColorByPercent(0.5));
    placeholderColor = halfInk;
    for (const auto& subview : subviews())
        if (auto* label = dynamic_cast<platform::Label*>(subview.get())) label->setTextColor(halfInk);
    if (platform::UserDefaults::standard().boolean(shell::TintColorDefaultsKey)) {
        setTintColor(shell::dm_colorWithColorLight(hub.inkColor(), hub.darkInkColor()));
    } else {
        std::optional<platform::Color> light = darkened(hub.editorColor()), dark = darkened(hub.darkEditorColor());
        setTintColor(light ? std::optional(shell::dm_colorWithColorLight(*light, dark)) : std::nullopt);
    }
    updateLeftRightViews();
    sizeToFit();
}

void SearchView::updateLeftRightViews() {
    const bool hasText = !text().empty();
    // The buttons are the field's own subviews, so they never outlive it.
    auto clear = Button::buttonWithImage(
        platform::Image::named("clear.png"), platform::localized(u"Clear"), std::nullopt,
        [this](platform::Control&) { clearAndBecomeFirstResponder(); }, {0, 10, 0, 15});
    setRightView(clear, hasText ? platform::ViewMode::Always : platform::ViewMode::Never);
    auto begin = Button::buttonWithImage(
        platform::Image::named(hasText ? "search_small_active.png" : "search_small.png"),
        platform::localized(u"Begin Search"), std::nullopt, [this](platform::Control&) { becomeFirstResponder(); },
        hasText ? platform::EdgeInsets{0, 5, 0, 10} : platform::EdgeInsets{0, -5, 0, 10});
    setLeftView(begin, platform::ViewMode::Always);
}

void SearchView::clearAndBecomeFirstResponder() {
    if (delegate && !delegate->shouldClear(*this)) return;
    setText(u"");
    updateLeftRightViews();
    refreshKeyboardAppearance();
    becomeFirstResponder();
}

void SearchView::addSearchToSavedSearch() { shell::applicationHub().makeArrayFromSearch(text()); }

std::vector<platform::KeyCommand> SearchView::keyCommands() const {
    return {
        {u"E", platform::modifier::Command, kEndSearch, platform::localized(u"End Search")},
        {u"A", platform::modifier::Control, kAddSearchToSavedSearch, platform::localized(u"Add Search to Saved Search")},
    };
}

bool SearchView::canPerformAction(platform::Selector action, const void* sender) const {
    if (!isFirstResponder()) return false;
    return action == kEndSearch || action == kAddSearchToSavedSearch || TextField::canPerformAction(action, sender);
}

bool SearchView::perform(platform::Selector action, const void* sender) {
    if (action == kEndSearch) {
        if (searchDelegate) searchDelegate->endSearch();
        return true;
    }
    if (action == kAddSearchToSavedSearch) {
        addSearchToSavedSearch();
        return true;
    }
    return TextField::perform(action, sender);
}

void SearchView::didResignFirstResponder() {
    const bool empty = text().empty();
    TextField::didResignFirstResponder();
    if (empty && searchDelegate) searchDelegate->updateSearchText(u"");
    refreshKeyboardAppearance();
}

}  // namespace browser
