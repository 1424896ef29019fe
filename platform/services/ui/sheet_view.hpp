#pragma once
// The look of the platform's own sheets (print panel, share sheet): a
// title, a message, an optional accessory row, and one button per choice
// from top to bottom, on a rounded panel.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/label.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/view.hpp"

namespace platform {

class SheetView final : public View {
public:
    static constexpr double kWidth = 300, kMargin = 16, kButtonHeight = 44;

    SheetView();

    Label& titleLabel() { return *title_; }
    Label& messageLabel() { return *message_; }
    UIButton& addButton(std::u16string title, std::function<void()> action);
    const std::vector<std::shared_ptr<UIButton>>& buttons() const { return buttons_; }
    // A row between the message and the buttons, this high.
    void setAccessory(std::shared_ptr<View> accessory, double height);

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    std::string className() const override { return "SheetView"; }

private:
    double textHeight(const Label& label, double width) const;

    std::shared_ptr<Label> title_, message_;
    std::shared_ptr<View> accessory_;
    double accessoryHeight_ = 0;
    std::vector<std::shared_ptr<UIButton>> buttons_;
};

}  // namespace platform
