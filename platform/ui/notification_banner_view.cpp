#include "platform/ui/notification_banner_view.hpp"

#include <algorithm>

#include "platform/foundation/run_loop.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

constexpr double kPaddingX = 12, kPaddingY = 8, kLineGap = 2;
constexpr std::string_view kDismissSelector = "dismiss";

}  // namespace

NotificationBannerView::NotificationBannerView(std::u16string title, std::u16string body, std::function<void()> onTap)
    : title_(std::make_shared<Label>()), body_(std::make_shared<Label>()), onTap_(std::move(onTap)) {
    setBackgroundColor(Color::dynamic(Color::white(0.96), Color::white(0.18)));
    layer().cornerRadius = 10;
    setAutoresizingMask(autoresizing::FlexibleWidth);
    title_->setFont(Font::boldSystem(15));
    title_->setText(std::move(title));
    body_->setFont(Font::system(15));
    body_->setNumberOfLines(3);
    body_->setText(std::move(body));
    for (const auto& label : {title_, body_}) {
        label->setUserInteractionEnabled(false);   // the banner takes the tap
        label->setBackgroundColor(std::nullopt);
        label->setOpaque(false);
        addSubview(label);
    }
    addTarget(ControlEvent::TouchUpInside, [this](Control&) {
        if (dismissing_) return;
        auto self = shared_from_this();   // the action may drop the last other reference
        dismiss();
        if (onTap_) onTap_();
    });
}

NotificationBannerView::~NotificationBannerView() { RunLoop::main().cancelPerforms(this); }

void NotificationBannerView::show(Window& window) {
    double width = std::max(0.0, window.bounds().size.width - 2 * kMargin);
    setFrame(Rect(kMargin, kMargin, width, sizeThatFits({width, 0}).height));
    window.addSubview(shared_from_this());
    RunLoop::main().performAfter(kShowDuration, PerformKey{this, kDismissSelector}, [this] { dismiss(); }, weak_from_this());
}

void NotificationBannerView::dismiss() {
    if (dismissing_) return;
    dismissing_ = true;
    RunLoop::main().cancelPerforms(this, kDismissSelector);
    setUserInteractionEnabled(false);
    std::weak_ptr<View> weak = weak_from_this();
    animation::animate(kFadeDuration, [this] { setAlpha(0); }, [weak](bool) {
        if (auto self = weak.lock(); self && self->superview()) self->removeFromSuperview();
    });
}

Size NotificationBannerView::sizeThatFits(Size size) const {
    double textWidth = std::max(0.0, size.width - 2 * kPaddingX);
    double height = 2 * kPaddingY + title_->sizeThatFits({textWidth, 0}).height;
    if (!body_->text().empty()) height += kLineGap + body_->sizeThatFits({textWidth, 0}).height;
    return {size.width, height};
}

void NotificationBannerView::layoutSubviews() {
    double textWidth = std::max(0.0, bounds().size.width - 2 * kPaddingX);
    double titleHeight = title_->sizeThatFits({textWidth, 0}).height;
    title_->setFrame(Rect(kPaddingX, kPaddingY, textWidth, titleHeight));
    double bodyTop = kPaddingY + titleHeight + kLineGap;
    body_->setFrame(Rect(kPaddingX, bodyTop, textWidth, std::max(0.0, bounds().size.height - kPaddingY - bodyTop)));
    body_->setHidden(body_->text().empty());
}

}  // namespace platform
