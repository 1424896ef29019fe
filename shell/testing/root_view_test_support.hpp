#pragma once
// The fixture of the root view's tests: panes that record their padding and
// layouts, and a root view controller that keeps the keyboard state the root
// view reports, installed in a key window the size of the screen.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/screen.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_view.hpp"
#include "shell/pane_view.hpp"
#include "shell/root_view_owner.hpp"
#include "shell/testing/hub_test_support.hpp"

namespace shell {

class RecordingPane : public PaneView {
public:
    platform::EdgeInsets padding() const override { return padding_; }
    void setPadding(platform::EdgeInsets padding) override {
        padding_ = padding;
        setNeedsLayout();
    }
    void layoutSubviews() override {
        ++layouts;
        if (onLayout) onLayout();
    }

    int layouts = 0;
    std::function<void()> onLayout;

private:
    platform::EdgeInsets padding_;
};

class RecordingRootViewController : public platform::UIViewController, public RootViewOwner {
public:
    void loadView() override { setView(std::make_shared<ApplicationView>(platform::Screen::main().bounds())); }

    double keyboardHeight() const override { return keyboardHeight_; }
    void setKeyboardHeight(double height) override { keyboardHeight_ = height; }
    bool isHardwareKeyboard() const override { return hardware_; }
    void setIsHardwareKeyboard(bool hardware) override { hardware_ = hardware; }
    bool isClosingKeyboard() const override { return closing_; }
    void setIsClosingKeyboard(bool closing) override { closing_ = closing; }
    bool animatingKeyboardOrDocumentFocusMode() const override { return animating_; }
    void setAnimatingKeyboardOrDocumentFocusMode(bool animating) override { animating_ = animating; }
    void hideKeyboard() override { ++hideKeyboardRequests; }

    int hideKeyboardRequests = 0;

private:
    double keyboardHeight_ = 0;
    bool hardware_ = false, closing_ = false, animating_ = false;
};

// A key window holding a root view controller whose view is the root view,
// with a recording primary pane.
class RootViewTest : public HubTest {
protected:
    explicit RootViewTest(std::string_view preset = "iphone8-12") : HubTest(preset) {}

    // Not in the constructor: a test may set defaults or the window mode first.
    void install(std::optional<platform::Rect> windowFrame = std::nullopt) {
        window = std::make_shared<platform::Window>(windowFrame.value_or(platform::Screen::main().bounds()));
        controller = std::make_shared<RecordingRootViewController>();
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
        root = std::dynamic_pointer_cast<ApplicationView>(controller->view());
        root->setPrimaryView(primary);
        settle();
    }
    void layOut() {
        root->setNeedsLayout();
        root->layoutIfNeeded();
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<RecordingRootViewController> controller;
    std::shared_ptr<ApplicationView> root;
    std::shared_ptr<RecordingPane> primary = std::make_shared<RecordingPane>();
    std::shared_ptr<RecordingPane> secondary = std::make_shared<RecordingPane>();
};

}  // namespace shell
