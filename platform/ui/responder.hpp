#pragma once
// The responder chain: views, view controllers, windows and the application
// pass touches, actions and key commands up it, and one responder per window
// is first.

#include <memory>
#include <vector>

#include "platform/foundation/selector.hpp"
#include "platform/ui/key_command.hpp"
#include "platform/ui/touch.hpp"

namespace platform {

class UndoManager;
class View;
class Window;

class Responder {
public:
    Responder() = default;
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;
    virtual ~Responder();

    // View → its controller (for a root view) → superview …; window → application → app delegate.
    virtual Responder* nextResponder() const { return nullptr; }
    // The window this responder would be first responder of (none: it cannot be).
    virtual Window* responderWindow() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // Virtual, so that a responder can prepare itself (its keyboard, its
    // accessory) whichever way it is asked: a tap, a key command, a caller.
    virtual bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;
    // Text inputs run their editing callbacks here.
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}

    // Asked again for every key event.
    virtual std::vector<KeyCommand> keyCommands() const { return {}; }
    // Default: whether perform() would handle it is unknown, so false.
    virtual bool canPerformAction(Selector action, const void* sender) const;
    virtual bool perform(Selector, const void*) { return false; }
    // Default: the next responder's.
    virtual UndoManager* undoManager() const;
    virtual std::shared_ptr<View> inputAccessoryView() const { return nullptr; }

    // Default: passed to the next responder.
    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);

private:
    friend class Window;
    friend class View;
    // Ends this responder's time as first responder without asking it (a removal).
    void forceResign();
    Window* firstOf_ = nullptr;   // the window this is first responder of
    bool becoming_ = false;
};

}  // namespace platform
