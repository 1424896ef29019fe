#include "platform/ui/responder.hpp"

#include <utility>

#include "platform/ui/text_input.hpp"
#include "platform/ui/window.hpp"

namespace platform {

Responder::~Responder() {
    if (firstOf_ && firstOf_->firstResponder_ == this) firstOf_->firstResponder_ = nullptr;
}

bool Responder::isFirstResponder() const { return firstOf_ && firstOf_->firstResponder_ == this; }

bool Responder::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    Window* window = responderWindow();
    // A call re-entered from the resign callbacks of our own change.
    if (becoming_) return true;
    if (!canBecomeFirstResponder() || !window) return false;
    Responder* old = window->firstResponder_;
    if (old && !old->canResignFirstResponder()) return false;
    becoming_ = true;
    // Escape hands the keys back to where they were before the editing.
    if (dynamic_cast<TextInput*>(this) && !dynamic_cast<TextInput*>(old)) {
        auto* view = dynamic_cast<View*>(old);
        window->focusBeforeEditing_ = view ? view->weak_from_this() : std::weak_ptr<View>();
    }
    if (old) {
        window->firstResponder_ = nullptr;
        old->firstOf_ = nullptr;
        Responder* const outer = std::exchange(window->incomingFirstResponder_, this);
        old->didResignFirstResponder();
        window->incomingFirstResponder_ = outer;
    }
    // Someone else may have become first during those callbacks: they win.
    bool won = !window->firstResponder_ && responderWindow() == window;
    if (won) {
        window->firstResponder_ = this;
        firstOf_ = window;
    }
    becoming_ = false;
    if (won) didBecomeFirstResponder();
    return won;
}

bool Responder::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (!canResignFirstResponder()) return false;
    forceResign();
    return true;
}

void Responder::forceResign() {
    if (!isFirstResponder()) return;
    firstOf_->firstResponder_ = nullptr;
    firstOf_ = nullptr;
    didResignFirstResponder();
}

bool Responder::canPerformAction(Selector, const void*) const { return false; }

UndoManager* Responder::undoManager() const {
    Responder* next = nextResponder();
    return next ? next->undoManager() : nullptr;
}

void Responder::touchesBegan(const TouchSet& touches, const Event& event) {
    if (Responder* next = nextResponder()) next->touchesBegan(touches, event);
}
void Responder::touchesMoved(const TouchSet& touches, const Event& event) {
    if (Responder* next = nextResponder()) next->touchesMoved(touches, event);
}
void Responder::touchesEnded(const TouchSet& touches, const Event& event) {
    if (Responder* next = nextResponder()) next->touchesEnded(touches, event);
}
void Responder::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (Responder* next = nextResponder()) next->touchesCancelled(touches, event);
}

}  // namespace platform
