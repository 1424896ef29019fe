#pragma once
// What a navigation bar shows while a controller is on top of its stack.

#include <memory>
#include <string>

namespace platform {

class BarButtonItem;

struct NavigationItem {
    std::u16string title;   // empty: the controller's title
    std::shared_ptr<BarButtonItem> leftItem, rightItem;
    bool hidesBackButton = false;
};

}  // namespace platform
