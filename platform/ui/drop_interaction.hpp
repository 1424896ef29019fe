#pragma once
// Drops from other programs onto a view: the interaction attached to the
// view under the drop (or to its nearest ancestor that has one) asks its
// delegate whether it takes the items and what it proposes, then lets it
// perform the drop. The session hands out the items' texts on a later turn.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry/geometry.hpp"

namespace platform {

class DropInteraction;
class View;
class Window;

// One dropped item: its content type and its text (a URL's text for a URL).
struct DropItem {
    std::string type;
    std::u16string text;
    friend bool operator==(const DropItem&, const DropItem&) = default;
};

enum class DropOperation { Cancel, Forbidden, Copy, Move };

struct DropProposal {
    DropOperation operation = DropOperation::Cancel;
};

class DropSession {
public:
    DropSession(std::vector<DropItem> items, Point locationInWindow, const Window& window);

    const std::vector<DropItem>& items() const { return items_; }
    // Some item's type conforms to one of the types.
    bool hasItemsConforming(const std::vector<std::string>& types) const;
    // The items' texts, in order, on a later turn of the main loop.
    void loadStrings(std::function<void(std::vector<std::u16string>)> completion) const;
    Point location(const View* in) const;

private:
    std::vector<DropItem> items_;
    Point locationInWindow_;
    const Window* window_;
};

struct DropDelegate {
    virtual ~DropDelegate() = default;
    virtual bool canHandle(DropInteraction&, const DropSession&) { return true; }
    virtual DropProposal sessionDidUpdate(DropInteraction&, const DropSession&) { return {}; }
    virtual void performDrop(DropInteraction&, const DropSession&) = 0;
};

class DropInteraction {
public:
    // Attached to the view while both live; the owner keeps it, not the view.
    DropInteraction(View& view, DropDelegate& delegate);
    ~DropInteraction();
    DropInteraction(const DropInteraction&) = delete;
    DropInteraction& operator=(const DropInteraction&) = delete;

    std::shared_ptr<View> view() const { return view_.lock(); }
    DropDelegate& delegate() const { return delegate_; }

    // The interaction of the view, else of its nearest ancestor with one.
    static DropInteraction* forView(const View* view);

    // A drag over a point of the window: what the interaction there proposes
    // (Cancel when none takes the items).
    static DropProposal update(Window& window, Point point, const std::vector<DropItem>& items);
    // The drop itself; true when a delegate proposed a copy or move and performed it.
    static bool perform(Window& window, Point point, std::vector<DropItem> items);

private:
    std::weak_ptr<View> view_;
    DropDelegate& delegate_;
};

}  // namespace platform
