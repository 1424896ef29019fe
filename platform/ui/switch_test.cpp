#include "platform/ui/switch.hpp"

#include <gtest/gtest.h>

#include "platform/testing/ui/touch_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

class ValueControlTest : public UiTestContext {
protected:
    ValueControlTest() : window(std::make_shared<Window>(Rect(0, 0, 320, 480))), touches(*window, loop()) {
        window->makeKeyAndVisible();
    }
    std::shared_ptr<Window> window;
    TouchInjector touches;
};

TEST_F(ValueControlTest, SwitchFlipsOnTapAndNotFromCode) {
    auto toggle = std::make_shared<Switch>(Rect(10, 10, 0, 0));
    EXPECT_EQ(toggle->frame().size, Switch::kSize);
    window->addSubview(toggle);
    std::vector<bool> seen;
    toggle->addTarget(ControlEvent::ValueChanged, [&](Control& c) { seen.push_back(static_cast<Switch&>(c).on()); });
    toggle->setOn(true);
    EXPECT_TRUE(seen.empty());
    touches.tap({30, 20});
    EXPECT_EQ(seen, (std::vector<bool>{false}));
    toggle->setEnabled(false);
    touches.tap({30, 20});
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ValueControlTest, SliderFollowsTheDragAndClampsValues) {
    auto slider = std::make_shared<Slider>(Rect(0, 100, 228, 31));
    window->addSubview(slider);
    slider->setRange(0, 10);
    slider->setValue(20);
    EXPECT_EQ(slider->value(), 10);
    slider->setValue(0);
    int changes = 0;
    slider->addTarget(ControlEvent::ValueChanged, [&](Control&) { ++changes; });
    // The track runs from half a thumb in to half a thumb from the end: 200 points.
    touches.drag({{14, 115}, {114, 115}, {214, 115}}, 0.05);
    EXPECT_FLOAT_EQ(slider->value(), 10);
    EXPECT_EQ(changes, 2);

    slider->continuous = false;
    changes = 0;
    touches.drag({{214, 115}, {114, 115}}, 0.05);
    EXPECT_FLOAT_EQ(slider->value(), 5);
    EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace platform
