#pragma once
// The tool-bar buttons of an open document as a shift key: while one is held
// down, touches on rows add them to the selection or take them out, and the
// tap that ends such a pick opens nothing.

#include <memory>
#include <vector>

#include "platform/ui/control.hpp"

namespace browser {
class Button;
}

namespace platform {
class View;
}

namespace document {

class ShiftKeyButtons {
public:
    // Listens to the buttons among the items, in place of the ones listened to before.
    void listen(const std::vector<std::shared_ptr<platform::View>>& toolbarItems);
    void stopListening();

    void down() { down_ = true; }
    void up() { down_ = false; }
    bool isDown() const { return down_; }
    bool selectionChanged() const { return selectionChanged_; }
    void setSelectionChanged(bool changed) { selectionChanged_ = changed; }
    // Whether the selection changed while a button was held; it is then forgotten.
    bool consumeSelection();

private:
    bool down_ = false;
    bool selectionChanged_ = false;
    struct Listener {
        std::weak_ptr<browser::Button> button;
        std::vector<platform::TargetToken> tokens;
    };
    std::vector<Listener> listeners_;
};

}  // namespace document
