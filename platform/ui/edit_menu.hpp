#pragma once
// The edit menu: the standard items the first responder's chain can perform
// (Cut, Copy, Paste, Select, Select All), then the custom items, shown at a
// target rectangle. A tapped item runs and hides the menu. A host draws it
// through its presenter.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/selector.hpp"
#include "platform/geometry/geometry.hpp"

namespace platform {

class EditMenu;
class Responder;
class View;

// The host's drawing of the menu: its own menu at the target rectangle. A
// choice goes back through EditMenu::choose, a close by the user (Escape, a
// click outside) through setVisible(false).
class EditMenuPresenter {
public:
    virtual ~EditMenuPresenter() = default;
    // The menu became visible, or its entries changed while it is.
    virtual void show(EditMenu& menu) = 0;
    virtual void hide() = 0;
};

class EditMenu {
public:
    struct Item {
        std::u16string title;
        std::function<void()> action;
        // When set, the item shows only while a responder from the first
        // responder upward can perform it; with no action, a tap performs it there.
        Selector selector = {};
    };
    // One entry as shown: a standard action or a custom item.
    struct Entry {
        std::u16string title;
        Selector standardAction;            // empty for a custom item
        std::optional<std::size_t> item;    // the index into items()
    };
    // What the items are: commands, or completions of the word being typed,
    // offered while the typing goes on (the keys stay with the text).
    enum class Use { Commands, Completions };

    // The installed context's, made on first use.
    static EditMenu& shared();
    static EditMenu* ifMade();

    void setItems(std::vector<Item> items, Use use = Use::Commands);
    const std::vector<Item>& items() const { return items_; }
    Use use() const { return use_; }
    // The rectangle is in the view's coordinates.
    void setTargetRect(Rect rect, View* view);
    Rect targetRect() const { return targetRect_; }
    View* targetView() const { return targetView_; }
    // Showing settles the entries from the current first responder; a menu
    // with no entry stays hidden.
    void setVisible(bool visible, bool animated);
    bool isVisible() const { return visible_; }
    const std::vector<Entry>& entries() const { return entries_; }

    // A tap on an entry (by title): runs it and hides the menu. False when
    // the menu is hidden or shows no such entry.
    bool tap(std::u16string_view title);
    // The same for the entry at `index` of entries().
    bool choose(std::size_t index);
    // A touch-down outside the menu hides it.
    void touchDownOutside() { setVisible(false, true); }
    // The target view goes away (it is no longer the first responder).
    void targetViewDidGoAway(const View* view);

    // Installed by the host; none: the menu is only the state above.
    void setPresenter(std::shared_ptr<EditMenuPresenter> presenter) { presenter_ = std::move(presenter); }

private:
    static Responder* firstResponder();
    static Responder* performer(Selector action, const void* sender);
    std::vector<Entry> settleEntries() const;

    std::vector<Item> items_;
    Use use_ = Use::Commands;
    std::shared_ptr<EditMenuPresenter> presenter_;
    Rect targetRect_;
    View* targetView_ = nullptr;
    bool visible_ = false;
    std::vector<Entry> entries_;
};

}  // namespace platform
