#pragma once
// The "Close" button every settings screen shows on the right of its bar:
// it closes the whole settings sheet the screen sits in.

#include <memory>

#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/view_controller.hpp"

namespace settings {

std::shared_ptr<platform::BarButtonItem> makeCloseButton(platform::UIViewController& screen);

}  // namespace settings
