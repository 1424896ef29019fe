#pragma once
// A delivered notification's title and body across the top of a window. It
// stays kShowDuration seconds, then fades out and removes itself; a tap runs
// its action and dismisses it at once.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/control.hpp"
#include "platform/ui/label.hpp"

namespace platform {

class Window;

class NotificationBannerView : public Control {
public:
    NotificationBannerView(std::u16string title, std::u16string body, std::function<void()> onTap);
    ~NotificationBannerView() override;

    static constexpr double kShowDuration = 4, kFadeDuration = 0.3, kMargin = 8;

    // Adds it across the top of `window`, as tall as its text; the time it stays starts now.
    void show(Window& window);
    // Fades out, then leaves its window; a second call does nothing.
    void dismiss();
    bool isDismissing() const { return dismissing_; }

    const Label& titleLabel() const { return *title_; }
    const Label& bodyLabel() const { return *body_; }

    void layoutSubviews() override;
    // The height the text needs at the given width.
    Size sizeThatFits(Size size) const override;

    std::string className() const override { return "NotificationBannerView"; }

private:
    std::shared_ptr<Label> title_, body_;
    std::function<void()> onTap_;
    bool dismissing_ = false;
};

}  // namespace platform
