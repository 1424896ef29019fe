#pragma once
// A bar of items laid out left to right; flexible spaces share what is left.

#include <memory>
#include <vector>

#include "platform/ui/view.hpp"

namespace platform {

class BarButtonItem;

class UIToolbar : public View {
public:
    static constexpr double kHeight = 44, kMargin = 8;

    explicit UIToolbar(Rect frame = {});
    ~UIToolbar() override;

    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
    std::optional<Color> barTint;

    void layoutSubviews() override;
    void draw(Context& context, Rect dirty) override;
    std::string className() const override { return "UIToolbar"; }

private:
    std::vector<std::shared_ptr<BarButtonItem>> items_;
    std::vector<std::shared_ptr<View>> views_;
};

}  // namespace platform
