#include "outline_view/rl_text_suggestion_display_controller.hpp"

#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/ui/edit_menu.hpp"
#include "platform/ui/text_view.hpp"

namespace outline_view {

namespace {

constexpr std::string_view kShowSuggestions = "showSuggestions";
constexpr double kShowDelay = 0.2;

// Per platform context, as the one edit menu of a process.
// Weak, so that a controller going away (also while the context is torn
// down) needs no clearing.
struct ActiveSuggestionDisplay {
    std::weak_ptr<RLTextSuggestionDisplayController> controller;
};

ActiveSuggestionDisplay& activeSlot() {
    auto& context = platform::context();
    if (auto* slot = context.extension<ActiveSuggestionDisplay>()) return *slot;
    return context.setExtension(std::make_unique<ActiveSuggestionDisplay>());
}

}  // namespace

RLTextSuggestionDisplayController::~RLTextSuggestionDisplayController() {
    if (platform::hasContext()) platform::RunLoop::main().cancelPerforms(this);
}

RLTextSuggestionDisplayController* RLTextSuggestionDisplayController::activeTextSuggestionDisplayController() {
    return activeSlot().controller.lock().get();
}

void RLTextSuggestionDisplayController::setActiveTextSuggestionDisplayController(
    RLTextSuggestionDisplayController* controller) {
    activeSlot().controller = controller ? controller->weak_from_this() : std::weak_ptr<RLTextSuggestionDisplayController>();
}

platform::TextView* RLTextSuggestionDisplayController::textView() const {
    return dynamic_cast<platform::TextView*>(textView_.lock().get());
}

void RLTextSuggestionDisplayController::beginSuggestingForTextView(platform::TextView& textView) {
    textView_ = textView.weak_from_this();
    suggesting_ = true;
}

void RLTextSuggestionDisplayController::removeMenuItems() {
    platform::EditMenu& menu = platform::EditMenu::shared();
    // A menu that showed these names goes with them, rather than staying up with only the standard items.
    if (activeTextSuggestionDisplayController() == this) menu.setVisible(false, true);
    setActiveTextSuggestionDisplayController(nullptr);
    menu.setItems({});
}

void RLTextSuggestionDisplayController::reloadSuggestions(unsigned suggestionType, std::u16string query,
                                                          platform::Range range) {
    suggestionRange_ = range;
    suggestionType_ = suggestionType;
    suggestionQuery_ = std::move(query);
    removeMenuItems();
    // Rapid typing shows one menu, after the last change.
    platform::RunLoop& loop = platform::RunLoop::main();
    loop.cancelPerforms(this, kShowSuggestions);
    loop.performAfter(kShowDelay, {this, kShowSuggestions}, [this] { showSuggestions(); }, weak_from_this());
}

void RLTextSuggestionDisplayController::endSuggesting() {
    removeMenuItems();
    suggesting_ = false;
    textView_.reset();
}

void RLTextSuggestionDisplayController::showSuggestions() {
    std::optional<std::vector<RLTextSuggestionDisplayItem>> items;
    if (auto source = dataSource()) items = source->textSuggestionDisplayControllerItems(*this, suggestionType_, suggestionQuery_);
    if (!items) items = std::vector<RLTextSuggestionDisplayItem>{RLTextSuggestionDisplayItem(u"No DataSource Provided")};
    platform::TextView* view = textView();
    if (!suggesting_ || !view || items->empty()) return;
    std::vector<platform::EditMenu::Item> menuItems;
    for (const RLTextSuggestionDisplayItem& item : *items) {
        std::weak_ptr<RLTextSuggestionDisplayController> self = weak_from_this();
        menuItems.push_back({item.title(), [self, item] {
                                 auto controller = self.lock();
                                 // Only the items of the menu now showing complete a word.
                                 if (controller && controller.get() == activeTextSuggestionDisplayController() &&
                                     controller->isSuggesting())
                                     controller->textSuggestionDisplayItemTapped(item);
                             }});
    }
    setActiveTextSuggestionDisplayController(this);
    platform::EditMenu& menu = platform::EditMenu::shared();
    menu.setItems(std::move(menuItems), platform::EditMenu::Use::Completions);
    menu.setTargetRect(view->caretRect(static_cast<std::size_t>(view->selectedRange().location)), view);
    menu.setVisible(true, true);
}

void RLTextSuggestionDisplayController::textSuggestionDisplayItemTapped(const RLTextSuggestionDisplayItem& item) {
    platform::TextView* view = textView();
    if (!view) return;
    const std::u16string& text = view->text();
    const platform::Range range = suggestionRange_;
    // The word may have changed since the menu opened; a range beyond the text completes nothing.
    if (range.location == platform::kNotFound || range.location < 0 ||
        range.location + range.length > static_cast<std::int64_t>(text.size()))
        return;
    const auto end = static_cast<std::size_t>(range.location + range.length);
    std::u16string replacement = item.title();
    if (end >= text.size() || text[end] != u' ') replacement += u' ';
    // As typed, so that the row editor writes it into the item like any keystroke.
    view->replace(range, replacement);
}

}  // namespace outline_view
