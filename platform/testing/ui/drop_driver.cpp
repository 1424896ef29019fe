/*
 * Delivers a simulated drop to the window that holds the view, first converting the point from
 * view to window coordinates; a view without a window fails the test.
 */
#include "platform/testing/ui/drop_driver.hpp"

#include <gtest/gtest.h>

#include "platform/ui/view.hpp"
#include "platform/ui/window.hpp"

namespace platform {

bool simulateDrop(View& view, Point point, std::vector<DropItem> items) {
    Window* window = view.window();
    if (!window) {
        ADD_FAILURE() << "a drop on a view that is in no window";
        return false;
    }
    return DropInteraction::perform(*window, view.convert(point, window), std::move(items));
}

}  // namespace platform
