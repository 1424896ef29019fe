#pragma once
// The pane's title bar: an optional left button, the shown item's title and
// an optional right button. The buttons reach the bar's edges through the
// padding while their images stay put; the title stays centred.

#include <memory>

#include "browser/bar.hpp"

namespace browser {

class PathViewWrapper;

class Titlebar : public Bar {
public:
    Titlebar();

    // Shows the wrapper in place of the current one (or none); with
    // `becomeFirstResponder` the title is selected for editing.
    void setPathViewWrapper(const std::shared_ptr<PathViewWrapper>& wrapper, bool becomeFirstResponder);
    // The wrapper shown; the bar does not own it.
    std::shared_ptr<PathViewWrapper> pathViewWrapper() const { return pathViewWrapper_.lock(); }

    void setLeftButton(std::shared_ptr<platform::UIButton> button) { replaceEdgeButton(left_, std::move(button)); }
    const std::shared_ptr<platform::UIButton>& leftButton() const { return left_.button; }
    void setRightButton(std::shared_ptr<platform::UIButton> button) { replaceEdgeButton(right_, std::move(button)); }
    const std::shared_ptr<platform::UIButton>& rightButton() const { return right_.button; }

    void layoutSubviews() override;

    std::string className() const override { return "Titlebar"; }

private:
    std::weak_ptr<PathViewWrapper> pathViewWrapper_;
    EdgeButton left_, right_;
};

}  // namespace browser
