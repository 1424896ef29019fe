#pragma once
// The window that a URL, a user activity or a notification acts in, as the
// delegate that received it sees it: before system 13 the application
// delegate's one window, from 13 a scene's window. The handlers reach the
// window, its hub, its mode and its document browser through it.

#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/lifetime_token.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"

namespace shell {

class ApplicationViewController;

class ReceivingWindow {
public:
    virtual ~ReceivingWindow() = default;

    virtual platform::Window* window() const = 0;
    // The delegate's hub: the window's root in the folder browser.
    virtual std::shared_ptr<ApplicationViewController> hub() const = 0;
    // The delegate's system document browser; null when it has none.
    virtual std::shared_ptr<platform::UIViewController> documentBrowser() const = 0;
    // "LOCALDOC", "NEWCLOUD", or anything else while unset.
    virtual std::string mode() const = 0;
    virtual void setMode(std::string_view mode) = 0;
    // A scene's window shows a single document's editor over its browser:
    // closing it saves the document. The single window never does.
    virtual bool showsEditorOverBrowser() const { return false; }
    virtual void closePresentedEditor() {}

    // Expires with the target, for alerts that act on it later.
    platform::LifetimeToken::Watch lifetime() const { return alive_.watch(); }

private:
    platform::LifetimeToken alive_;
};

// A scene delegate, with the window that URLs and alarms act in.
class ReceivingScene {
public:
    virtual ~ReceivingScene() = default;
    virtual ReceivingWindow& receivingWindow() = 0;
};

// Brings the window's document browser in for a document to be shown: over
// the hub with an instant snapshot fade; a scene first closes an editor shown
// over its browser. Null when the delegate has no browser.
std::shared_ptr<platform::UIViewController> bringInDocumentBrowser(ReceivingWindow& target);

// The top of what the window's root presents (the root when nothing).
platform::UIViewController* topPresenter(platform::Window& window);

}  // namespace shell
