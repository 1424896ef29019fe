#pragma once
// The bar at the top of a navigation controller: the top controller's
// title in the middle, a left item or a Back item, and a right item.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/label.hpp"
#include "platform/ui/text_attributes.hpp"
#include "platform/ui/view.hpp"

namespace platform {

class BarButtonItem;

class NavigationBar : public View {
public:
    static constexpr double kHeight = 44, kMargin = 8;

    explicit NavigationBar(Rect frame = {});
    ~NavigationBar() override;

    std::optional<Color> barTint;
    TextAttributes titleAttributes;
    bool translucent = true;

    // The bar's contents for a new top controller.
    void show(std::u16string title, std::shared_ptr<BarButtonItem> left, std::shared_ptr<BarButtonItem> right);
    const std::u16string& title() const { return titleLabel_->text(); }
    Label& titleLabel() { return *titleLabel_; }
    // The left item shown: the top's own, or the Back item.
    BarButtonItem* leftItem() const { return left_.get(); }
    BarButtonItem* rightItem() const { return right_.get(); }

    void layoutSubviews() override;
    void draw(Context& context, Rect dirty) override;
    std::string className() const override { return "NavigationBar"; }

private:
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<BarButtonItem> left_, right_;
    std::shared_ptr<View> leftView_, rightView_;
};

}  // namespace platform
