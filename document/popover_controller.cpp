#include "document/popover_controller.hpp"

#include <algorithm>
#include <functional>

#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"

namespace document {
namespace {

class PopoverShield : public platform::View {
public:
    PopoverShield(platform::Rect frame, std::function<void()> onTap) : View(frame), onTap_(std::move(onTap)) {
        setAutoresizingMask(platform::autoresizing::FlexibleWidth | platform::autoresizing::FlexibleHeight);
    }
    // The touch stops here: nothing below the popover sees it.
    void touchesBegan(const platform::TouchSet&, const platform::Event&) override {}
    void touchesMoved(const platform::TouchSet&, const platform::Event&) override {}
    void touchesCancelled(const platform::TouchSet&, const platform::Event&) override {}
    void touchesEnded(const platform::TouchSet&, const platform::Event&) override {
        auto keep = shared_from_this();
        if (onTap_) onTap_();
    }
    std::string className() const override { return "PopoverShield"; }

private:
    std::function<void()> onTap_;
};

}  // namespace

PopoverController::PopoverController(std::shared_ptr<platform::UIViewController> content)
    : content_(std::move(content)) {}

PopoverController::~PopoverController() {
    removeShield();
    if (content_ && content_->popover().delegate == this) content_->popover().delegate = nullptr;
}

bool PopoverController::isPopoverVisible() const {
    return content_->presentingViewController() && !content_->isBeingDismissed();
}

bool PopoverController::presentFromBarButtonItem(platform::BarButtonItem& item, std::uint32_t arrowDirections,
                                                 bool animated) {
    platform::PopoverPresentation& popover = content_->popover();
    popover.barButtonItem = item.shared_from_this();
    popover.sourceView = nullptr;
    auto view = item.view();
    return presentIn(view ? view->window() : nullptr, arrowDirections, animated);
}

bool PopoverController::presentFromRect(platform::Rect rect, platform::View& inView, std::uint32_t arrowDirections,
                                        bool animated) {
    platform::PopoverPresentation& popover = content_->popover();
    popover.barButtonItem.reset();
    popover.sourceView = &inView;
    popover.sourceRect = rect;
    return presentIn(inView.window(), arrowDirections, animated);
}

bool PopoverController::presentIn(platform::Window* window, std::uint32_t arrowDirections, bool animated) {
    if (!window || !window->rootViewController() || content_->presentingViewController()) return false;
    platform::UIViewController* presenter = window->rootViewController().get();
    while (presenter->presentedViewController() && !presenter->presentedViewController()->isBeingDismissed())
        presenter = presenter->presentedViewController();
    content_->modalPresentationStyle = platform::PresentationStyle::Popover;
    content_->popover().permittedArrowDirections = arrowDirections;
    content_->popover().delegate = this;
    if (!presenter->present(content_, animated)) return false;

    removeShield();
    std::weak_ptr<PopoverController> weak = weak_from_this();
    shield_ = std::make_shared<PopoverShield>(window->bounds(), [weak] {
        if (auto self = weak.lock()) self->tappedOutside();
    });
    auto& shown = window->subviews();
    auto at = std::find(shown.begin(), shown.end(), content_->view());
    window->insertSubview(shield_, static_cast<std::size_t>(at - shown.begin()));
    return true;
}

void PopoverController::tappedOutside() {
    removeShield();
    if (!isPopoverVisible()) return;
    auto self = shared_from_this();
    content_->dismiss(true, [self] {
        if (self->delegate) self->delegate->popoverControllerDidDismissPopover(*self);
    });
}

void PopoverController::dismissPopover(bool animated) {
    removeShield();
    if (isPopoverVisible()) content_->dismiss(animated);
}

void PopoverController::removeShield() {
    if (shield_ && shield_->superview()) shield_->removeFromSuperview();
    shield_.reset();
}

}  // namespace document
