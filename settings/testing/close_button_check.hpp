#pragma once
// The check every settings screen's test makes of its bar: the right item is
// the settings' Close button, titled "Close", in the Done style.

#include <gtest/gtest.h>

#include "platform/foundation/text.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/view_controller.hpp"

namespace settings {

inline ::testing::AssertionResult hasCloseButton(platform::UIViewController& screen) {
    const std::shared_ptr<platform::BarButtonItem>& item = screen.navigationItem().rightItem;
    if (!item) return ::testing::AssertionFailure() << "the screen has no right bar item";
    if (item->title != u"Close")
        return ::testing::AssertionFailure() << "the right bar item is \"" << platform::utf8(item->title) << "\"";
    if (item->style != platform::ItemStyle::Done)
        return ::testing::AssertionFailure() << "the Close button is not in the Done style";
    return ::testing::AssertionSuccess();
}

}  // namespace settings
