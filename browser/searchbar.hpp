#pragma once
// The pane's search bar: an optional left button, the search field centred
// vertically between the buttons, and an optional right button.

#include <memory>

#include "browser/bar.hpp"

namespace browser {

class Searchbar : public Bar {
public:
    Searchbar();

    // Shows the field in place of the current one (or none) and owns it.
    void setSearchView(std::shared_ptr<platform::View> searchView);
    const std::shared_ptr<platform::View>& searchView() const { return searchView_; }

    void setLeftButton(std::shared_ptr<platform::UIButton> button) { replaceEdgeButton(left_, std::move(button)); }
    const std::shared_ptr<platform::UIButton>& leftButton() const { return left_.button; }
    void setRightButton(std::shared_ptr<platform::UIButton> button) { replaceEdgeButton(right_, std::move(button)); }
    const std::shared_ptr<platform::UIButton>& rightButton() const { return right_.button; }

    void layoutSubviews() override;

    std::string className() const override { return "Searchbar"; }

private:
    std::shared_ptr<platform::View> searchView_;
    EdgeButton right_, left_;
};

}  // namespace browser
