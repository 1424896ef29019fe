#pragma once
// The light base of the app's own screen controllers (navigation stack, item
// and text-field controllers). They live outside the platform's controller
// hierarchy: the navigation stack lists them, shows their views and sends
// their appearance calls itself, so the base keeps its own view, title and
// parent link.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/selector.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/view_controller.hpp"

namespace shell {

class ViewController : public platform::UIViewController {
public:
    ViewController();
    ~ViewController() override;

    // Made by loadView on first use; loadView runs once.
    std::shared_ptr<platform::View> view();
    // The view if it was made already; none otherwise.
    std::shared_ptr<platform::View> viewIfLoaded() const { return view_; }
    void setView(std::shared_ptr<platform::View> view);
    // A plain empty view; subclasses make their own.
    void loadView() override;

    const std::optional<std::u16string>& title() const { return title_; }
    std::u16string windowTitle() const override { return title_.value_or(platform::UIViewController::title); }
    // A title that differs from the stored one (none always differs) is stored
    // and passed on to the enclosing navigation stack.
    virtual void setTitle(const std::u16string& title);

    // Not owned; gone when the parent goes away.
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    void setParentViewController(const std::shared_ptr<ViewController>& parent) { parent_ = parent; }
    // The navigation stack overrides this.
    virtual bool isBrowserViewController() const { return false; }
    // The nearest ancestor, from the parent up, that is a navigation stack.
    std::shared_ptr<ViewController> browserViewController() const;

    // The buttons and flexible spaces of the pane's tool bar; item controllers
    // supply their own.
    virtual std::vector<std::shared_ptr<platform::View>> toolbarItems() const { return {}; }

    bool canPerformAction(platform::Selector action, const void* sender) const override;

private:
    std::shared_ptr<platform::View> view_;
    std::optional<std::u16string> title_;
    std::weak_ptr<ViewController> parent_;
};

}  // namespace shell
