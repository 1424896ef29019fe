// The document's tool bar and its search: the buttons with their taps and
// long presses, the query that narrows the rows to the matches with their
// ancestors, the search field that drives it, and saving a query on Return.

#include "browser/button.hpp"
#include "browser/browser_view.hpp"
#include "browser/menu_view.hpp"
#include "browser/searchbar.hpp"
#include "browser/toolbar.hpp"
#include "document/document_defaults.hpp"
#include "document/section_filter.hpp"
#include "document/task_view_controller.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/gesture_recognizer.hpp"
#include "shell/application_hub.hpp"
#include "shell/application_view_controller.hpp"
#include "shell/defaults_keys.hpp"

namespace document {

// --- Tool bar ----------------------------------------------------------------------

std::shared_ptr<browser::Button> TaskViewController::toolbarButton(const char* image, const char16_t* label,
                                                                   std::function<void()> tap,
                                                                   platform::EdgeInsets insets) const {
    return browser::Button::buttonWithImage(
        platform::Image::named(image), platform::localized(label), std::nullopt,
        [tap = std::move(tap), alive = alive_.watch()](platform::Control&) {
            if (!alive.expired()) tap();
        },
        insets);
}

std::vector<std::shared_ptr<platform::View>> TaskViewController::toolbarItems() const {
    // The buttons act on the controller; only making them is const.
    auto* self = const_cast<TaskViewController*>(this);
    auto longPress = [self, alive = alive_.watch()](browser::Button& button,
                                                     void (FilterMenus::*handler)(platform::GestureRecognizer&)) {
        auto recognizer = std::make_shared<platform::LongPressGestureRecognizer>();
        recognizer->action = [self, handler, alive](platform::GestureRecognizer& pressed) {
            if (!alive.expired()) (self->parts_.filterMenus.*handler)(pressed);
        };
        button.addGestureRecognizer(std::move(recognizer));
    };
    auto projects = toolbarButton("go.png", u"Projects", [self] { self->parts_.filterMenus.showProjects(); }, {0, 5, 0, 15});
    auto tags = toolbarButton("at.png", u"At", [self] { self->parts_.filterMenus.showTags(); }, {0, 15, 0, 15});
    if (platform::UserDefaults::standard().boolean(shell::LinksDetectorKey))
        longPress(*tags, &FilterMenus::linksOnLongPress);
    auto actions = toolbarButton("actions.png", u"Actions", [self] { self->parts_.actionsMenu.showActions(); }, {0, 15, 0, 5});
    longPress(*actions, &FilterMenus::recentsOnLongPress);
    return {projects, browser::Toolbar::flexibleSpace(), tags, browser::Toolbar::flexibleSpace(),
            searchViewController()->beginSearchButton(), browser::Toolbar::flexibleSpace(), actions};
}

std::shared_ptr<platform::View> TaskViewController::toolbarItem(std::size_t index) const {
    std::shared_ptr<browser::BrowserView> pane = browserView();
    if (!pane) return nullptr;
    const auto& items = pane->toolbar()->toolbarItems();
    return index < items.size() ? items[index] : nullptr;
}

void TaskViewController::anchorMenu(browser::MenuView& menu, std::size_t toolbarIndex, int relativePosition,
                                    std::function<void(browser::MenuView&)> action) {
    menu.setTarget(weak_from_this());
    menu.setAction(std::move(action));
    menu.setAnchorView(toolbarItem(toolbarIndex));
    menu.setAnchorRelativePosition(relativePosition);
}

void TaskViewController::showMenu(browser::MenuView& menu) {
    if (platform::UIViewController* root = presentingController()) menu.show(*root);
}

// --- Search --------------------------------------------------------------------------

void TaskViewController::setSectionSearchString(std::optional<std::u16string> search) {
    if (search == sectionSearchString_) return;
    sectionSearchString_ = std::move(search);
    updateSearch();
}

void TaskViewController::updateSearch() {
    auto outline = std::dynamic_pointer_cast<outline_view::DocumentTaskView>(viewIfLoaded());
    if (outline && outline->editedRow() != outline_view::kRowNotFound) outline->commitAndRemoveFieldEditor();
    if (!tree_) return;
    SectionFilter filter = filterSections(*tree_, sectionSearchString_);
    sections_.assign(std::move(filter.sections));
    if (!outline) return;
    outline->setPlaceholderText(filter.noResults ? platform::localized(u"No Results") : std::u16string());
    outline->reloadData();

    // A query from a menu, a saved search or a restore is shown in the field, the first row below the bar.
    std::shared_ptr<browser::SearchViewController> search = searchViewController();
    if (!sectionSearchString_ || !search || search->searchView()->text() == *sectionSearchString_) return;
    search->updateSearchText(*sectionSearchString_);
    if (std::shared_ptr<browser::BrowserView> pane = browserView()) {
        const platform::Rect bar = pane->searchbar()->frame();
        outline->setContentOffset({0, -(bar.origin.y + bar.size.height)}, true);
    }
}

void TaskViewController::searchViewTextDidChange(browser::SearchViewController& controller) {
    std::u16string text = controller.searchView()->text();
    // Without live search only clearing the field applies at once; the rest waits for Return.
    if (!platform::UserDefaults::standard().boolean(LiveSearchEnabledKey) && !text.empty()) return;
    setSectionSearchString(std::move(text));
}

void TaskViewController::searchViewTextHandedOver(browser::SearchViewController& controller) {
    setSectionSearchString(controller.searchView()->text());
}

void TaskViewController::searchViewShouldReturn(platform::TextField& field) {
    const std::u16string text = field.text();
    if (!platform::UserDefaults::standard().boolean(LiveSearchEnabledKey)) setSectionSearchString(text);
    // An empty field has no query worth keeping.
    if (platform::UserDefaults::standard().boolean(shell::SaveQueryUsingSearchButton) &&
        !platform::trimWhitespaceAndNewlines(text).empty())
        shell::applicationHub().makeArrayFromSearch(text);
}

void TaskViewController::bringSearch(const void*) {
    if (std::shared_ptr<browser::SearchViewController> search = searchViewController()) search->beginSearch();
}

}  // namespace document
