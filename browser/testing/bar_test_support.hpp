#pragma once
// Stand-ins the bars' tests share: side buttons with their own width and
// image insets, and a title wrapper that records the title bar's requests.

#include <memory>

#include "browser/path_view_wrapper.hpp"
#include "platform/ui/text_field.hpp"
#include "platform/ui/ui_button.hpp"

namespace browser {

inline std::shared_ptr<platform::UIButton> sideButton(double width, platform::EdgeInsets insets = {0, 5, 0, 5}) {
    auto button = std::make_shared<platform::UIButton>(platform::Rect(0, 0, width, 30));
    button->imageEdgeInsets = insets;
    return button;
}

class RecordingPathViewWrapper : public PathViewWrapper {
public:
    RecordingPathViewWrapper() : field_(std::make_shared<platform::TextField>()) {
        field_->setText(u"Inbox");
        addSubview(field_);
    }

    platform::TextField& pathView() override { return *field_; }
    void selectAllWithNoMenuController() override { ++quietSelections; }

    int quietSelections = 0;

private:
    std::shared_ptr<platform::TextField> field_;
};

}  // namespace browser
