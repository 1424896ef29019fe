#include "browser/search_field_view_controller.hpp"

#include "browser/button.hpp"
#include "browser/item_view_controller.hpp"
#include "browser/searchbar.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/scroll_view.hpp"

namespace browser {
namespace {

constexpr std::string_view kNotifySelector = "notifiySearchFieldChangedAfterDelay:";

std::optional<platform::Image> searchImage(bool active) {
    return platform::Image::named(active ? "search_small_active.png" : "search_small.png");
}

}  // namespace

SearchFieldViewController::SearchFieldViewController() = default;

SearchFieldViewController::~SearchFieldViewController() { platform::RunLoop::main().cancelPerforms(this); }

void SearchFieldViewController::loadView() {
    auto field = std::make_shared<SearchView>();
    field->delegate = this;
    field->searchDelegate = this;
    field->setText(title().value_or(u""));
    field->updateLeftRightViews();
    setView(field);
    attachTextField(*field);
}

std::shared_ptr<SearchView> SearchFieldViewController::searchField() { return std::static_pointer_cast<SearchView>(view()); }

std::shared_ptr<platform::TextField> SearchFieldViewController::searchView() { return searchField(); }

std::shared_ptr<Button> SearchFieldViewController::beginSearchButton() {
    std::weak_ptr<platform::UIViewController> weak = weak_from_this();
    beginSearchButton_ = Button::buttonWithImage(
        searchImage(!searchField()->text().empty()), platform::localized(u"Search"), std::nullopt,
        [weak](platform::Control&) {
            if (auto self = std::static_pointer_cast<SearchFieldViewController>(weak.lock())) self->beginSearch();
        },
        {0, 15, 0, 15});
    return beginSearchButton_;
}

void SearchFieldViewController::setSearchButtonActive(bool active) {
    if (!beginSearchButton_) return;
    beginSearchButton_->setImage(searchImage(active));
    beginSearchButton_->setNeedsDisplay();
}

Searchbar* SearchFieldViewController::searchbar() const {
    // The pane puts the field into its search bar when it shows this screen.
    std::shared_ptr<platform::View> field = viewIfLoaded();
    return field ? dynamic_cast<Searchbar*>(field->superview()) : nullptr;
}

void SearchFieldViewController::setSearchbarHidden(bool hidden) {
    Searchbar* bar = searchbar();
    if (!bar) return;
    bar->setHidden(hidden);
    if (platform::View* pane = bar->superview()) pane->setNeedsLayout();
}

void SearchFieldViewController::updateSearchText(const std::u16string& text) {
    std::shared_ptr<SearchView> field = searchField();
    field->setText(text);
    field->updateLeftRightViews();
    setSearchbarHidden(text.empty());
    setSearchButtonActive(!text.empty());
}

void SearchFieldViewController::notifiySearchFieldChangedAfterDelay(double delay) {
    platform::RunLoop& loop = platform::RunLoop::main();
    loop.cancelPerforms(this);
    if (!searchField()->text().empty()) setSearchButtonActive(true);
    if (delay != 0) {
        loop.performAfter(delay, {this, kNotifySelector}, [this] { notifiySearchFieldChangedAfterDelay(0); });
        return;
    }
    if (delegate()) delegate()->searchViewTextDidChange(*this);
}

void SearchFieldViewController::handOverSearchTextAfterDelay(double delay) {
    platform::RunLoop& loop = platform::RunLoop::main();
    loop.cancelPerforms(this);
    if (!searchField()->text().empty()) setSearchButtonActive(true);
    loop.performAfter(delay, {this, kNotifySelector}, [this] {
        if (delegate()) delegate()->searchViewTextHandedOver(*this);
    });
}

void SearchFieldViewController::beginSearch() {
    Searchbar* bar = searchbar();
    if (bar && !bar->hidden()) {
        endSearch();
        return;
    }
    if (auto* item = dynamic_cast<ItemViewController*>(delegate()))
        if (std::shared_ptr<platform::ScrollView> content = item->scrollView())
            content->setContentOffset({0, -content->contentInset.top}, false);
    setSearchbarHidden(false);
    searchField()->becomeFirstResponder();
}

void SearchFieldViewController::endSearch() {
    updateSearchText(u"");
    notifiySearchFieldChangedAfterDelay(kNextTurn);
    setSearchbarHidden(true);
    std::shared_ptr<SearchView> field = searchField();
    if (!field->isFirstResponder()) return;
    field->resignFirstResponder();
    if (auto* item = dynamic_cast<ItemViewController*>(delegate())) item->view()->becomeFirstResponder();
}

bool SearchFieldViewController::shouldChange(platform::TextInput& input, platform::Range range, std::u16string_view text) {
    std::u16string after = input.text();
    after.replace(static_cast<std::size_t>(range.location), static_cast<std::size_t>(range.length), text);
    auto& field = static_cast<platform::TextField&>(input);
    field.setRightView(field.rightView(), after.empty() ? platform::ViewMode::Never : platform::ViewMode::Always);
    notifiySearchFieldChangedAfterDelay(kTypingDelay);
    return true;
}

bool SearchFieldViewController::shouldClear(platform::TextInput&) {
    notifiySearchFieldChangedAfterDelay(kNextTurn);
    return true;
}

bool SearchFieldViewController::shouldReturn(platform::TextInput& input) {
    notifiySearchFieldChangedAfterDelay(0);
    if (delegate()) delegate()->searchViewShouldReturn(static_cast<platform::TextField&>(input));
    if (input.isFirstResponder()) input.resignFirstResponder();
    return false;
}

bool SearchFieldViewController::escapePressed(platform::TextInput&) {
    endSearch();
    return true;
}

}  // namespace browser
