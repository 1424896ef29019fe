#pragma once
// A top-level view: the root of a view tree, with a root view controller,
// one first responder, and a place in the application's window order.

#include <memory>
#include <optional>

#include "platform/ui/view.hpp"

namespace platform {

class UIViewController;
class WindowScene;

class Window : public View {
public:
    explicit Window(Rect frame);
    explicit Window(WindowScene& scene);   // framed to the scene's screen
    ~Window() override;

    std::shared_ptr<UIViewController> rootViewController() const { return root_; }
    // The old root's first responder resigns, its presentations are
    // dismissed without animation and its view leaves; the new root's view
    // fills the window; the old root lives until the turn ends.
    void setRootViewController(std::shared_ptr<UIViewController> controller);
    // A window never made key and visible gets no host window.
    void makeKeyAndVisible();
    bool isKey() const;
    bool isVisible() const { return visible_; }
    WindowScene* windowScene() const { return scene_; }
    void setWindowScene(WindowScene* scene) { scene_ = scene; }

    Responder* firstResponder() const { return firstResponder_; }
    // The responder becoming first while the one before it resigns: the
    // resigning one's callbacks see no first responder then.
    Responder* incomingFirstResponder() const { return incomingFirstResponder_; }
    // The desktop's Escape: the topmost shown view that closes on it closes
    // (false when none does); or the text input being edited resigns, and
    // the view that had the keys before it took them (the outline, for the
    // search field) has them again, unless the input's delegate ends the
    // editing its own way.
    bool closeTopmostOverlay();
    bool endEditingForEscape();

    const std::optional<Appearance>& overrideAppearance() const { return overrideAppearance_; }
    // Sends traitCollectionDidChange through the tree when the effective appearance changes.
    void setOverrideAppearance(std::optional<Appearance> appearance);
    Appearance effectiveAppearance() const;
    // The screen tells windows without an override.
    void screenAppearanceDidChange();

    // The bounds of the screen the window is on: the window itself when
    // each window is its own screen.
    Rect screenBounds() const;
    // The frame equals the screen's bounds.
    bool isFullScreen() const;

    Responder* nextResponder() const override;
    Window* responderWindow() const override { return const_cast<Window*>(this); }

    // The window's own layout and display passes (the end of every turn).
    void runLayoutPass();
    void runDisplayPass();

    std::string className() const override { return "Window"; }

private:
    friend class Responder;
    friend class View;
    std::shared_ptr<UIViewController> root_;
    Responder* firstResponder_ = nullptr;
    Responder* incomingFirstResponder_ = nullptr;
    // The first responder a text input took over from.
    std::weak_ptr<View> focusBeforeEditing_;
    std::optional<Appearance> overrideAppearance_;
    WindowScene* scene_ = nullptr;
    bool visible_ = false;
};

}  // namespace platform
