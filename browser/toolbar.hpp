#pragma once
// The pane's bottom bar: the current screen's tool items from left to right,
// with hidden flexible spaces sharing the free width between them. Off an
// iPad the first and last items reach the bar's edges through the padding
// while their images stay put.

#include <memory>
#include <string_view>
#include <vector>

#include "browser/bar.hpp"

namespace browser {

class Toolbar : public Bar {
public:
    // The layer key of the animated change of items.
    static constexpr std::string_view TransitionKey = "ToolbarTransition";
    static constexpr double kTransitionDuration = 0.4;

    Toolbar();

    // A hidden plain view whose autoresizing mask is exactly flexible width.
    static std::shared_ptr<platform::View> flexibleSpace();

    // Replaces the items. The first and the last item should be buttons: the
    // bar lays them out from the width and image insets they have now.
    void setToolbarItems(std::vector<std::shared_ptr<platform::View>> items);
    // The same, with a transition on the bar's layer when `animated`.
    void setToolbarItems(std::vector<std::shared_ptr<platform::View>> items, bool animated);
    const std::vector<std::shared_ptr<platform::View>>& toolbarItems() const { return toolbarItems_; }

    void layoutSubviews() override;

    std::string className() const override { return "Toolbar"; }

private:
    std::vector<std::shared_ptr<platform::View>> toolbarItems_;
    double leftWidth_ = 0;
    platform::EdgeInsets leftInsets_;
    double rightWidth_ = 0;
    platform::EdgeInsets rightInsets_;
};

}  // namespace browser
