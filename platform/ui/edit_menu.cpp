/*
 * Keeps the state of the edit menu: which commands it offers, whether it shows, and what a choice
 * does. Showing it settles a list of entries by asking the responder chain, from the key window's
 * first responder upwards, who can perform each action. An optional presenter draws the result,
 * and tap or choose closes the menu before carrying out the command. There is one menu per
 * platform context, made on first use.
 */
#include "platform/ui/edit_menu.hpp"

#include "platform/foundation/platform_context.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/standard_actions.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

struct StandardItem {
    const char16_t* title;
    Selector action;
};
// The order here is the order in the menu; custom items follow after these.
const StandardItem kStandardItems[] = {
    {u"Cut", action::Cut}, {u"Copy", action::Copy}, {u"Paste", action::Paste},
    {u"Select", action::Select}, {u"Select All", action::SelectAll},
};

}  // namespace

EditMenu& EditMenu::shared() {
    if (EditMenu* menu = ifMade()) return *menu;
    return context().setExtension(std::make_unique<EditMenu>());
}

// Lets callers look for the menu without creating it, and copes with there being no context.
EditMenu* EditMenu::ifMade() { return hasContext() ? context().extension<EditMenu>() : nullptr; }

void EditMenu::setItems(std::vector<Item> items, Use use) {
    items_ = std::move(items);
    use_ = use;
    if (!visible_) return;
    // Entries refer to custom items by index, so a visible menu must settle them again when the
    // items change. If none remain, the menu closes.
    entries_ = settleEntries();
    if (entries_.empty()) return setVisible(false, true);
    if (presenter_) presenter_->show(*this);
}

// The view is held as a plain pointer, so targetViewDidGoAway has to be told before the view is
// gone.
void EditMenu::setTargetRect(Rect rect, View* view) {
    targetRect_ = rect;
    targetView_ = view;
}

Responder* EditMenu::firstResponder() {
    UiContext* ui = UiContext::current();
    Window* key = ui ? ui->application().keyWindow() : nullptr;
    return key ? key->firstResponder() : nullptr;
}

Responder* EditMenu::performer(Selector action, const void* sender) {
    for (Responder* r = firstResponder(); r; r = r->nextResponder())
        if (r->canPerformAction(action, sender)) return r;
    return nullptr;
}

// A custom item without a selector is always offered, as it needs no responder; one with a
// selector appears only if somebody in the chain can perform it.
std::vector<EditMenu::Entry> EditMenu::settleEntries() const {
    std::vector<Entry> entries;
    for (const auto& standard : kStandardItems)
        if (performer(standard.action, this)) entries.push_back({standard.title, standard.action, std::nullopt});
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].selector.empty() || performer(items_[i].selector, this))
            entries.push_back({items_[i].title, {}, i});
    return entries;
}

void EditMenu::setVisible(bool visible, bool) {
    const bool wasVisible = visible_;
    if (visible) {
        entries_ = settleEntries();
        // Asking for a menu with nothing to offer leaves it hidden, and hides it if it was
        // showing.
        visible_ = !entries_.empty();
    } else {
        visible_ = false;
        entries_.clear();
    }
    if (!presenter_) return;
    if (visible_)
        presenter_->show(*this);
    else if (wasVisible)
        presenter_->hide();
}

bool EditMenu::tap(std::u16string_view title) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].title == title) return choose(i);
    return false;
}

bool EditMenu::choose(std::size_t index) {
    if (!visible_ || index >= entries_.size()) return false;
    // Copied, as is the item's action below, because closing the menu clears entries_ and the
    // action may itself replace the items.
    const Entry chosen = entries_[index];
    std::function<void()> run;
    Selector selector = chosen.standardAction;
    if (chosen.item && *chosen.item < items_.size()) {
        run = items_[*chosen.item].action;
        // An item's own action takes precedence; its selector is used only when it has none.
        if (!run) selector = items_[*chosen.item].selector;
    }
    setVisible(false, true);
    if (run) {
        run();
    } else if (!selector.empty()) {
        // Asked again: the chain may have changed since the menu showed.
        if (Responder* r = performer(selector, this)) r->perform(selector, this);
    }
    return true;
}

void EditMenu::targetViewDidGoAway(const View* view) {
    // News of a view other than the current target leaves the menu alone.
    if (view != targetView_) return;
    targetView_ = nullptr;
    setVisible(false, false);
}

}  // namespace platform
